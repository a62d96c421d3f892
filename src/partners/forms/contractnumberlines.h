#pragma once

#include <common/forms/recordeditor.h>

namespace zorvu::partners {

// The extra contract numbers as multi-line text, one number a line. Its save replaces every
// row of the caller's set by the lines in order (an empty line an empty number, which the
// list drops at its OK); an empty text saves nothing and keeps the editor open.
class mp_e_part_bugo1 : public common::RecordEditor
{
    Q_OBJECT

public:
    explicit mp_e_part_bugo1(QWidget *parent = nullptr);

    static int Stavka_Edit(const QString &p_par, core::Recordset &p_rs, QWidget *parent = nullptr);

protected:
    core::Validation validate() const override;
    void clearInputs() override;
    void loadInputs(const core::Recordset &list) override;
    void onOk() override;

private:
    QString m_text;
    core::Recordset *m_numbers = nullptr;
};

} // namespace zorvu::partners
