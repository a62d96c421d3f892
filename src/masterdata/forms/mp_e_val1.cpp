/*
 * Sets up the currency editor as data for the common record editor. The spec ties inputs to DVAL
 * columns, names the key and holds the layout; the class adds the check of the inputs and the
 * numbers shown in a new or loaded record. Both number steps run the base version first and then
 * go over the same list of input names.
 */
#include "mp_e_val1.h"

#include "registerlist.h"

#include <masterdata/engine/currencies.h>

#include <common/forms/numberinput.h>

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

namespace {

// The unit comes first and the three rates after it. clearInputs relies on that order to tell them
// apart, so a name put in front of the unit would change which input starts at 1.
const QStringList &numberInputs()
{
    static const QStringList names{u"tdbn_val_jed"_s, u"tdbn_val_ktec"_s, u"tdbn_val_stec"_s,
                                   u"tdbn_val_ptec"_s};
    return names;
}

// The layout is static and built on the first call only, so nothing that varies by caller can go
// into it; addCaption goes into the spec, which is made anew on each call.
common::RecordEditorSpec currencyEditorSpec(const QString &addCaption)
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Title, .name = u"ElasticOne_Naslov"_s, .caption = u"valute"_s, .left = 0, .top = 0, .width = 11600, .height = 640},
        {.kind = K::Label, .name = u"lbl_val_ozn"_s, .caption = u"Oznaka valute*"_s, .left = 600, .top = 1100, .width = 3000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_val_ozn"_s, .left = 3700, .top = 1060, .width = 900, .height = 315, .field = u"DVAL_OZN"_s, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_val_sif"_s, .caption = u"Šifra valute*"_s, .left = 600, .top = 1550, .width = 3000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_val_sif"_s, .left = 3700, .top = 1510, .width = 900, .height = 315, .field = u"DVAL_SIF"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_val_naz"_s, .caption = u"Naziv valute*"_s, .left = 600, .top = 2000, .width = 3000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_val_naz"_s, .left = 3700, .top = 1960, .width = 3000, .height = 315, .field = u"DVAL_NAZ"_s, .listOrder = 3},
        {.kind = K::Label, .name = u"lbl_val_jed"_s, .caption = u"Obrač.jedinica"_s, .left = 600, .top = 2450, .width = 3000, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_val_jed"_s, .left = 3700, .top = 2410, .width = 1500, .height = 315, .field = u"DVAL_JED"_s, .format = u"0"_s, .listOrder = 4},
        {.kind = K::Label, .name = u"lbl_val_ktec"_s, .caption = u"Kupovni tečaj"_s, .left = 600, .top = 2900, .width = 3000, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_val_ktec"_s, .left = 3700, .top = 2860, .width = 1800, .height = 315, .field = u"DVAL_KTEC"_s, .format = u"6"_s, .listOrder = 5},
        {.kind = K::Label, .name = u"lbl_val_stec"_s, .caption = u"Srednji tečaj"_s, .left = 600, .top = 3350, .width = 3000, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_val_stec"_s, .left = 3700, .top = 3310, .width = 1800, .height = 315, .field = u"DVAL_STEC"_s, .format = u"6"_s, .listOrder = 6},
        {.kind = K::Label, .name = u"lbl_val_ptec"_s, .caption = u"Prodajni tečaj"_s, .left = 600, .top = 3800, .width = 3000, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_val_ptec"_s, .left = 3700, .top = 3760, .width = 1800, .height = 315, .field = u"DVAL_PTEC"_s, .format = u"6"_s, .listOrder = 7},
        {.kind = K::CheckBox, .name = u"chkb_val_dom"_s, .caption = u"&Domicilna valuta"_s, .left = 600, .top = 4350, .width = 3000, .height = 285, .field = u"DVAL_DOM"_s},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 4400, .top = 6900, .width = 1370, .height = 450, .listOrder = 8},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 5830, .top = 6900, .width = 1370, .height = 450},
    }};
    // clang-format on
    return {
        .name = u"mp_e_val1"_s,
        .layout = layout,
        .module = u"200100"_s,
        .table = u"DVAL"_s,
        .keyField = u"DVAL_OZN"_s,
        .keyWidth = 3,
        .duplicateMessage = u"Šifra postoji u evidenciji!"_s,
        .userField = u"DVAL_USR"_s,
        .addCaption = addCaption,
    };
}

} // namespace

mp_e_val1::mp_e_val1(QWidget *parent, const QString &addCaption)
    : RecordEditor(currencyEditorSpec(addCaption), parent)
{}

// The statement sorts by DVAL_OZN, which is also the spec's key field.
int mp_e_val1::Stavka_BrSif_Add(QWidget *parent)
{
    return addOnOwnList<mp_e_val1>(u"TABLE108"_s, u"SELECT * FROM DVAL ORDER BY DVAL_OZN"_s, parent,
                                   u"Dodavanje valute"_s);
}

core::Validation mp_e_val1::validate() const
{
    // An empty unit reaches the check as 0.0, so validateCurrency can't tell it from a typed 0.
    const std::optional<core::Decimal> unit =
        control<common::NumberInput>(u"tdbn_val_jed"_s)->value();
    return validateCurrency(control<QLineEdit>(u"tdbt_val_ozn"_s)->text(),
                            control<QLineEdit>(u"tdbt_val_sif"_s)->text(),
                            control<QLineEdit>(u"tdbt_val_naz"_s)->text(),
                            unit ? unit->toDouble() : 0.0);
}

void mp_e_val1::clearInputs()
{
    // The base goes first, so the defaults set here come last and stand.
    RecordEditor::clearInputs();
    control<common::NumberInput>(u"tdbn_val_jed"_s)->setValue(core::Decimal::fromInt(1));
    // mid(1) skips the unit at index 0, which has just been set to 1, and leaves the three rates.
    for (const QString &rate : numberInputs().mid(1))
        control<common::NumberInput>(rate)->setValue(core::Decimal());
}

void mp_e_val1::loadInputs(const core::Recordset &list)
{
    // The row's values must be in the inputs before the empty ones can be found.
    RecordEditor::loadInputs(list);
    // A unit or rate the table leaves empty shows as 1.
    for (const QString &name : numberInputs()) {
        // The test below is for a missing value, not for zero: with unit 100, an empty buying rate
        // and a middle rate of 0, the inputs show 100, 1 and 0.
        auto *input = control<common::NumberInput>(name);
        if (!input->value())
            input->setValue(core::Decimal::fromInt(1));
    }
}

} // namespace zorvu::masterdata
