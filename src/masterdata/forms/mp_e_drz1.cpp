/*
 * Builds the country editor on top of the shared record editor: a spec names the layout, the table
 * and its key, and the class adds what the spec doesn't cover. The constructor hangs a currency
 * picker on one input, loadInputs tidies that same input once the base has filled it, and validate
 * hands the typed texts to validateCountry. The methods find their inputs by control name, so the
 * names in the layout and in the methods must stay equal.
 */
#include "mp_e_drz1.h"

#include "codeinput.h"
#include "registerlist.h"

#include <masterdata/engine/registerchecks.h>

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

namespace {

// The layout is static because nothing in it depends on a setting, so one build serves each editor
// made. The inputs from DZEM_OZN to DZEM_VDN have listOrder 1 to 6 and the confirm button 7; the
// two boxes and the cancel button have none.
common::RecordEditorSpec countryEditorSpec()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Title, .name = u"ElasticOne_Naslov"_s, .caption = u"zemlje"_s, .left = 0, .top = 0, .width = 11600, .height = 640},
        {.kind = K::Label, .name = u"lbl_zem_ozn"_s, .caption = u"Šifra zemlje (slovna):"_s, .left = 600, .top = 1100, .width = 3000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_zem_ozn"_s, .left = 3700, .top = 1060, .width = 900, .height = 315, .field = u"DZEM_OZN"_s, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_zem_sif"_s, .caption = u"Šifra zemlje (brojčana):"_s, .left = 600, .top = 1550, .width = 3000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_zem_sif"_s, .left = 3700, .top = 1510, .width = 900, .height = 315, .field = u"DZEM_SIF"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_zem_oz3"_s, .caption = u"Oznaka zemlje:"_s, .left = 600, .top = 2000, .width = 3000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_zem_oz3"_s, .left = 3700, .top = 1960, .width = 900, .height = 315, .field = u"DZEM_OZ3"_s, .listOrder = 3},
        {.kind = K::Label, .name = u"lbl_zem_naz"_s, .caption = u"Naziv zemlje:"_s, .left = 600, .top = 2450, .width = 3000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_zem_naz"_s, .left = 3700, .top = 2410, .width = 4000, .height = 315, .field = u"DZEM_NAZ"_s, .listOrder = 4},
        {.kind = K::Label, .name = u"lbl_zem_val"_s, .caption = u"Valuta:"_s, .left = 600, .top = 2900, .width = 3000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_zem_val"_s, .left = 3700, .top = 2860, .width = 1200, .height = 315, .field = u"DZEM_VAL"_s, .listOrder = 5},
        {.kind = K::Label, .name = u"lbl_zem_vdn"_s, .caption = u"Visina dnevnice:"_s, .left = 600, .top = 3350, .width = 3000, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_zem_vdn"_s, .left = 3700, .top = 3310, .width = 1800, .height = 315, .field = u"DZEM_VDN"_s, .format = u"2"_s, .listOrder = 6},
        {.kind = K::CheckBox, .name = u"chkb_zem_dom"_s, .caption = u"&Domicilna zemlja:"_s, .left = 600, .top = 3900, .width = 3000, .height = 285, .field = u"DZEM_DOM"_s},
        {.kind = K::CheckBox, .name = u"chkb_zem_eur"_s, .caption = u"&Član evropske unije:"_s, .left = 600, .top = 4300, .width = 3000, .height = 285, .field = u"DZEM_EUR"_s},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 4400, .top = 6900, .width = 1370, .height = 450, .listOrder = 7},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 5830, .top = 6900, .width = 1370, .height = 450},
    }};
    // clang-format on
    return {
        .name = u"mp_e_drz1"_s,
        .layout = layout,
        .module = u"200100"_s,
        .table = u"DZEM"_s,
        .keyField = u"DZEM_OZN"_s,
        .keyWidth = 3,
        .duplicateMessage = u"Šifra već postoji u evidenciji!"_s,
        .userField = u"DZEM_USR"_s,
    };
}

} // namespace

mp_e_drz1::mp_e_drz1(QWidget *parent)
    : RecordEditor(countryEditorSpec(), parent)
{
    auto *currency = control<QLineEdit>(u"tdbt_zem_val"_s);
    // The pointer is captured by value: a reference to the local variable would dangle once the
    // constructor has returned.
    addDropDownButton(currency, [currency] {
        // The rows are sorted by DVAL_SIF while the column named for the pick is DVAL_OZN, so the
        // sort order can change without touching the latter.
        pickCode(currency, u"DVAL"_s, u"SELECT * FROM DVAL ORDER BY DVAL_SIF"_s, u"DVAL_OZN"_s);
    });
}

int mp_e_drz1::Stavka_BrSif_Add(QWidget *parent)
{
    return addOnOwnList<mp_e_drz1>(u"TABLE107"_s, u"SELECT * FROM DZEM ORDER BY DZEM_OZN"_s,
                                   parent);
}

core::Validation mp_e_drz1::validate() const
{
    // The values go in by position: letter code, numeric code, name, currency. All are strings, so
    // two swapped by mistake would still compile. DZEM_OZ3, the amount and the boxes are not
    // passed to this check.
    return validateCountry({control<QLineEdit>(u"tdbt_zem_ozn"_s)->text(),
                            control<QLineEdit>(u"tdbt_zem_sif"_s)->text(),
                            control<QLineEdit>(u"tdbt_zem_naz"_s)->text(),
                            control<QLineEdit>(u"tdbt_zem_val"_s)->text()});
}

void mp_e_drz1::loadInputs(const core::Recordset &list)
{
    // The base has to run first: it fills the inputs, and trimming before it would only touch the
    // previous text.
    RecordEditor::loadInputs(list);
    auto *currency = control<QLineEdit>(u"tdbt_zem_val"_s);
    // A stored "EUR  " becomes "EUR" here; otherwise the padding would reach validate with the
    // rest of the text.
    currency->setText(currency->text().trimmed());
}

} // namespace zorvu::masterdata
