#pragma once

#include <common/forms/workform.h>

class QFrame;

namespace zorvu::core {
class Recordset;
}

namespace zorvu::travel {

// "Napomena...": the category (with its colour swatch and the category picker), the link to
// the cash-desk payment slip (through the transaction picker) and the note of the register's
// current order. It works on locked orders too.
class pn_e_pn9 : public common::WorkForm
{
    Q_OBJECT

public:
    pn_e_pn9(core::Recordset &list, QWidget *parent = nullptr);

    // Opens the dialog modally on the current row of the register's list.
    static void Isprava_ShiftEdit(core::Recordset &list, QWidget *parent = nullptr);

    // Saves the three fields into the current row and closes.
    void cmdStavkaUredu();
    // The swatch's colour: the category's, or the window's when it has none.
    QColor swatchColor() const;

protected:
    void onOk() override { cmdStavkaUredu(); }
    void onActivate() override;

private:
    void colourSwatch();
    void pickCategory();
    void pickPaymentSlip();

    core::Recordset &m_list;
    QFrame *m_swatch = nullptr;
};

} // namespace zorvu::travel
