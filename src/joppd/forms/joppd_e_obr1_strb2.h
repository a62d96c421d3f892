#pragma once

#include <common/forms/workform.h>

#include <core/engine/money.h>
#include <core/engine/recordset.h>

#include <memory>

class QLineEdit;

namespace zorvu::joppd {

// One page B row of the list's work list: added, edited, or inserted after the current row
// (the rows from its position on move up by one). It never writes the database; the list
// saves the rows. The person code brings the employee's data, boxes 13.3 and 16.2 follow the
// amounts for the receipt codes that have a formula, and the save checks every box in order.
class joppd_e_obr1_strb2 : public common::WorkForm
{
    Q_OBJECT

public:
    enum class Mode { Add, Edit, Insert };

    joppd_e_obr1_strb2(core::Recordset &forms, core::Recordset &work, Mode mode,
                       QWidget *parent = nullptr);
    ~joppd_e_obr1_strb2() override;

    // Each shows the editor modally; Accepted when the row was saved.
    static int Stavka_Add(core::Recordset &forms, core::Recordset &work, QWidget *parent = nullptr);
    static int Stavka_Edit(core::Recordset &forms, core::Recordset &work,
                           QWidget *parent = nullptr);
    static int Stavka_Ins(core::Recordset &forms, core::Recordset &work, QWidget *parent = nullptr);

    bool Pohrani();

protected:
    void onOk() override { Pohrani(); }
    void onActivate() override;

private:
    void Stavka_Clear();
    void Stavka_Read();
    bool Stavka_Write();
    void personChanged();
    void computeIncome();
    void computePayout();
    void openPicker(QLineEdit *input, const QString &listCode);
    core::Money amount(const QString &field) const;
    void setAmount(const QString &field, core::Money value);
    QString text(const QString &field) const;
    QLineEdit *input(const QString &field) const;
    bool failCheck(const QString &field);

    core::Recordset &m_forms;
    core::Recordset &m_work;
    Mode m_mode;
    int m_year = 0;
    bool m_loading = false;
    std::unique_ptr<core::Recordset> m_list71, m_list72, m_list8, m_list9;
};

} // namespace zorvu::joppd
