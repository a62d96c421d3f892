#pragma once

#include <common/forms/registerform.h>

namespace zorvu::partners {

// "Definicija polja za import": the column definitions of one target table, stored row by
// row as they change: add and edit in mp_e_dxls2, delete with its question, move a field
// assignment up or down (the ordinals stay) and renumber the ordinals 0, 1, 2 in the list's
// order.
class mp_e_dxls1 : public common::RegisterForm
{
    Q_OBJECT

public:
    mp_e_dxls1(core::Recordset &list, const QString &table, QWidget *parent = nullptr);

    // The general read right, `DXLS`, then the definitions of `table` modally.
    static int Form_Init(const QString &table, QWidget *parent = nullptr);

    void moveDefinition(bool up);
    void renumber();

protected:
    std::unique_ptr<common::RecordEditor> createEditor() override;
    void popupItem(const QString &key) override;

private:
    QString m_table;
};

} // namespace zorvu::partners
