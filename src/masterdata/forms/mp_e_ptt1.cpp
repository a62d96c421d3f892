/*
 * Supplies the postal place editor as a spec plus two small methods, leaving loading and the rest
 * of the editor's work to the shared base. The spec ties each input to a DPTT column, validate
 * reads three of those inputs back by their control names, and the static add method opens the
 * editor without a list from the caller. A renamed input must therefore be renamed in the layout
 * and in validate together.
 */
#include "mp_e_ptt1.h"

#include "registerlist.h"

#include <masterdata/engine/registerchecks.h>

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

namespace {

// Unlike the country and route specs, this one gives no table, key width, duplicate message or
// user column. Filling these in would bring in key settings made for registers whose code is
// unique, whereas here several rows may share a number.
common::RecordEditorSpec postalPlaceEditorSpec()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Title, .name = u"ElasticOne_Naslov"_s, .caption = u"naselja"_s, .left = 0, .top = 0, .width = 11600, .height = 640},
        {.kind = K::Label, .name = u"lbl_ptt_broj"_s, .caption = u"Broj pošt. ureda: . . . . . . . . . . . ."_s, .left = 600, .top = 1200, .width = 3000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_ptt_broj"_s, .left = 3700, .top = 1160, .width = 1200, .height = 315, .field = u"DPTT_BROJ"_s, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_ptt_naziv"_s, .caption = u"Naziv pošt. ureda: . . . . . . . . . . ."_s, .left = 600, .top = 1700, .width = 3000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_ptt_naziv"_s, .left = 3700, .top = 1660, .width = 5000, .height = 315, .field = u"DPTT_NAZIV"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_ptt_naselje"_s, .caption = u"Naselje: . . . . . . . . . . . . . . . . . ."_s, .left = 600, .top = 2200, .width = 3000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_ptt_naselje"_s, .left = 3700, .top = 2160, .width = 5000, .height = 315, .field = u"DPTT_NASELJE"_s, .listOrder = 3},
        {.kind = K::Label, .name = u"lbl_ptt_zupanija"_s, .caption = u"Županija: . . . . . . . . . . . . . . . . ."_s, .left = 600, .top = 2700, .width = 3000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_ptt_zupanija"_s, .left = 3700, .top = 2660, .width = 5000, .height = 315, .field = u"DPTT_ZUPANIJA"_s, .listOrder = 4},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 4400, .top = 6900, .width = 1370, .height = 450, .listOrder = 5},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 5830, .top = 6900, .width = 1370, .height = 450},
    }};
    // clang-format on
    return {
        .name = u"mp_e_ptt1"_s,
        .layout = layout,
        .module = u"200100"_s,
        .keyField = u"DPTT_BROJ"_s,
        .keyEditable = true,
    };
}

} // namespace

// The list's date (DPTT_DATUM) belongs to the init file: the editor neither shows nor writes
// it, so a changed place keeps its date and a new one has the empty date of every new row.
mp_e_ptt1::mp_e_ptt1(QWidget *parent)
    : RecordEditor(postalPlaceEditorSpec(), parent)
{}

int mp_e_ptt1::Stavka_BrSif_Add(QWidget *parent)
{
    // The order is by AUTOID, not by the number, so rows sharing a number still have a definite
    // order.
    return addOnOwnList<mp_e_ptt1>(u"TABLE189"_s, u"SELECT * FROM DPTT ORDER BY AUTOID"_s, parent);
}

core::Validation mp_e_ptt1::validate() const
{
    // Number, post office and settlement go in by position. The county is left out, so an empty
    // one can't fail this check.
    return validatePostalPlace({control<QLineEdit>(u"tdbt_ptt_broj"_s)->text(),
                                control<QLineEdit>(u"tdbt_ptt_naziv"_s)->text(),
                                control<QLineEdit>(u"tdbt_ptt_naselje"_s)->text()});
}

} // namespace zorvu::masterdata
