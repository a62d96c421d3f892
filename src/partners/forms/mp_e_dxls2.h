#pragma once

#include <common/forms/recordeditor.h>

class QComboBox;

namespace zorvu::partners {

// The editor of one column definition: the workbook column's ordinal (0 to 100) and the
// target table's column it fills, chosen from the table's own columns with their type code
// and size as the data layer reads them back.
class mp_e_dxls2 : public common::RecordEditor
{
    Q_OBJECT

public:
    mp_e_dxls2(const QString &table, int proposed, QWidget *parent = nullptr);

    static int Stavka_Add(core::Recordset &list, const QString &table, QWidget *parent = nullptr);
    static int Stavka_Edit(core::Recordset &list, const QString &table, QWidget *parent = nullptr);

protected:
    core::Validation validate() const override;
    void clearInputs() override;
    void loadInputs(const core::Recordset &list) override;
    core::Status storeUnbound(core::Recordset &list) override;

private:
    int typedColumn() const;

    QString m_table;
    QComboBox *m_columns = nullptr;
    QComboBox *m_fields = nullptr;
    int m_proposed = 0;
};

} // namespace zorvu::partners
