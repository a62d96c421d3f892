/*
 * Describes the cash-desk form as data and adds the few steps that data cannot express. The layout
 * binds each input to its DFBL field, the constructor fills the paper formats and attaches the
 * currency and account pickers, and clearInputs puts proposals into an emptied form. On OK the
 * code and the name are trimmed before the base editor's Pohrani takes over. Controls are found by
 * their layout names, so a name changed in the layout must be changed wherever control() asks for
 * it.
 */
#include "mp_e_fbl1.h"

#include "cashdeskregisters.h"

#include <ledger/engine/cashdesks.h>
#include <ledger/engine/chartofaccounts.h>

#include <masterdata/forms/codeinput.h>
#include <masterdata/forms/registerlist.h>

#include <codelists/engine/sy_array.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

// The layout is built on the first call and reused by later editors, so nothing that differs
// between companies may go into it. Enter order follows listOrder: code, name, currency, account,
// paper format, OK.
common::RecordEditorSpec cashDeskEditorSpec()
{
    using K = common::LayoutKind;
    // One string both names the tab page and serves as parent of the inputs on it; the two must
    // stay equal or the inputs lose their page.
    const QString tab = u"tab_opc"_s;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Title, .name = u"ElasticOne_Naslov"_s, .caption = u"blagajne"_s, .left = 0, .top = 0, .width = 11600, .height = 630},
        {.kind = K::Label, .name = u"lbl_dfbl_sif"_s, .caption = u"Šifra blagajne*: . . . . . . . . . . . . . . . . . . . . "_s, .left = 240, .top = 840, .width = 3400, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_dfbl_sif"_s, .left = 3760, .top = 800, .width = 900, .height = 315, .field = u"DFBL_SIF"_s, .listOrder = 1},
        {.kind = K::CheckBox, .name = u"chkb_dfbl_akt"_s, .caption = u"&Neaktivna"_s, .left = 5000, .top = 800, .width = 1800, .height = 315, .field = u"DFBL_AKT"_s},
        {.kind = K::Label, .name = u"lbl_dfbl_naz"_s, .caption = u"Naziv blagajne: . . . . . . . . . . . . . . . . . . . . "_s, .left = 240, .top = 1240, .width = 3400, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_dfbl_naz"_s, .left = 3760, .top = 1200, .width = 4500, .height = 315, .field = u"DFBL_NAZ"_s, .listOrder = 2},
        {.kind = K::TabPanel, .name = u"TabOne1"_s, .left = 120, .top = 1700, .width = 11240, .height = 5000},
        {.kind = K::TabPage, .name = tab, .caption = u"&Općenito"_s, .parent = u"TabOne1"_s},
        {.kind = K::Label, .name = u"lbl_dfbl_val"_s, .caption = u"Valuta: . . . . . . . . . . . . . . . . . . . . "_s, .left = 240, .top = 340, .width = 3280, .height = 285, .parent = tab},
        {.kind = K::TextBox, .name = u"tdbt_dfbl_val"_s, .left = 3640, .top = 300, .width = 900, .height = 315, .parent = tab, .field = u"DFBL_VAL"_s, .listOrder = 3},
        {.kind = K::Label, .name = u"lbl_dfbl_kon"_s, .caption = u"Konto: . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . "_s, .left = 240, .top = 740, .width = 3280, .height = 285, .parent = tab},
        {.kind = K::TextBox, .name = u"tdbt_dfbl_kon"_s, .left = 3640, .top = 700, .width = 1500, .height = 315, .parent = tab, .field = u"DFBL_KON"_s, .listOrder = 4},
        {.kind = K::Label, .name = u"lbl_dfbl_for"_s, .caption = u"Format papira:"_s, .left = 240, .top = 1140, .width = 3280, .height = 285, .parent = tab},
        {.kind = K::ComboBox, .name = u"cbox_dfbl_for"_s, .left = 3640, .top = 1100, .width = 2400, .height = 315, .parent = tab, .field = u"DFBL_FOR"_s, .format = u"index"_s, .listOrder = 5},
        {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 4400, .top = 6900, .width = 1370, .height = 450, .listOrder = 6},
        {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 5830, .top = 6900, .width = 1370, .height = 450},
    }};
    // clang-format on
    return {
        .name = u"mp_e_fbl1"_s,
        .layout = layout,
        .table = u"DFBL"_s,
        .keyField = u"DFBL_SIF"_s,
        .keyWidth = CashDeskCodeWidth,
        .duplicateMessage = u"Šifra postoji u evidenciji!"_s,
        .userField = u"DFBL_USR"_s,
    };
}

} // namespace

mp_e_fbl1::mp_e_fbl1(QWidget *parent)
    : RecordEditor(cashDeskEditorSpec(), parent)
{
    // The layout binds this combo as "index", so the order in which the formats are added matters
    // for the stored value and must remain that of the list.
    auto *format = control<QComboBox>(u"cbox_dfbl_for"_s);
    const codelists::CodeListArray formats = codelists::sy_array::PaperFormatList();
    for (int row = formats.lowerBound(1); row <= formats.upperBound(1); ++row)
        format->addItem(formats.text(row));
    // Both pickers open on the drop-down request only: Enter in an empty input moves on.
    auto *currency = control<QLineEdit>(u"tdbt_dfbl_val"_s);
    // The lambdas outlive the constructor, so the input is captured as a pointer by value; a
    // reference to the local variable would dangle.
    masterdata::attachCodeInput(
        *this, currency,
        [currency] {
            masterdata::pickCode(currency, u"DVAL"_s, u"SELECT * FROM DVAL ORDER BY DVAL_SIF"_s,
                                 u"DVAL_OZN"_s);
        },
        [] { return false; });
    attachAccountPicker(*this, control<QLineEdit>(u"tdbt_dfbl_kon"_s));
}

int mp_e_fbl1::Stavka_BrSif_Add(QWidget *parent)
{
    // The desk's account and currency pickers need their tables; a failure is left to them.
    masterdata::ensureMemberTables({u"TABLE102"_s, u"TABLE108"_s});
    return masterdata::addOnOwnList<mp_e_fbl1>(u"TABLE114"_s,
                                               u"SELECT * FROM DFBL ORDER BY DFBL_SIF"_s, parent);
}

// Only the desk code is tested here; the name, currency, account and paper format are not looked
// at by this method. The text is taken as it stands in the input, which onOk has trimmed
// beforehand.
core::Validation mp_e_fbl1::validate() const
{
    return validateCashDesk(control<QLineEdit>(u"tdbt_dfbl_sif"_s)->text());
}

void mp_e_fbl1::clearInputs()
{
    // The base clears first; called last, it would wipe the proposals set below.
    RecordEditor::clearInputs();
    // A new desk starts on the first paper format instead of on no choice.
    control<QComboBox>(u"cbox_dfbl_for"_s)->setCurrentIndex(0);
    int country = 0;
    int year = 0;
    // Country and year stay 0 when the application services do not exist. The year is also 0
    // without an open company or when its year text is not a number, and the currency is then
    // proposed for that 0.
    if (core::AppServices::exists()) {
        const core::AppServices &app = core::app();
        country = app.settings.DcfgDrz;
        year = app.CurrentCompany ? app.CurrentCompany->CompanyGod.toInt() : 0;
    }
    control<QLineEdit>(u"tdbt_dfbl_val"_s)->setText(proposedCashDeskCurrency(country, year));
}

void mp_e_fbl1::onOk()
{
    // The code and the name are kept without the blanks around them, so every look-up that
    // pads the code finds it; the duplicate look-up sees the code as it will be stored.
    for (const QString &name : {u"tdbt_dfbl_sif"_s, u"tdbt_dfbl_naz"_s}) {
        // The trimmed text is written back into the input, so " 01 " is seen, checked and saved as
        // "01".
        auto *input = control<QLineEdit>(name);
        input->setText(input->text().trimmed());
    }
    // Comes after the loop, because the save has to work on the trimmed inputs.
    Pohrani();
}

} // namespace zorvu::ledger
