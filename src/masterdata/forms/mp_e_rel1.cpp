/*
 * Builds the route editor in one of two shapes, chosen by a company setting at construction. The
 * spec holds the inputs of both shapes, some at the same place on the page, and the constructor
 * then shows one set and hides the other. A country code is looked up in the register as soon as
 * its input loses the focus, apart from the check that validate makes through validateRoute. The
 * lookup opens a message box, which moves the focus itself, so a flag keeps it from starting again
 * while it runs.
 */
#include "mp_e_rel1.h"

#include "codeinput.h"

#include <masterdata/engine/registerchecks.h>

#include <common/engine/userrights.h>
#include <common/forms/numberinput.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>

#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

namespace {

// Gives the description shape when the application services don't exist. That test must stay
// first: the short circuit keeps core::app() from being asked for settings in that case.
bool descriptionLayout()
{
    return !core::AppServices::exists() || core::app().settings.DcfgPnRelacija == 2;
}

// The inputs stand on one page; the layout setting decides which of departure and
// destination or the description is shown and where the country and distance go.
common::RecordEditorSpec routeEditorSpec(bool description)
{
    using K = common::LayoutKind;
    constexpr int First = 700; // the departure's or description's top on the page
    // With a description one row precedes the country, otherwise two: the country stands at 700 +
    // 500 = 1200 or 700 + 1000 = 1700, and the distance 500 lower, at 1700 or 2200. The listOrder
    // values below follow suit, running to 5 or to 6, with 0 for the inputs of the shape not
    // shown.
    const int countryTop = First + (description ? 500 : 1000);
    const int distanceTop = First + (description ? 1000 : 1500);
    // The layout is not static as in the other editors, since this caption, the tops and the order
    // differ with the setting.
    const QString distanceCaption =
        description
            ? u"Udaljenost (km) . . . . . . . . . . . . . . . . . . . . . . . . ."_s
            : u"Udaljen.u jednom smjeru (km) . . . . . . . . . . . . . . . . . . . . . . . . ."_s;
    // clang-format off
    common::FormLayout layout{0, 0, {
        {.kind = K::TabPanel, .name = u"tabs_rel"_s, .left = 120, .top = 120, .width = 11240, .height = 6200},
        {.kind = K::TabPage, .name = u"tab_osnovno"_s, .caption = u"&Osnovno"_s, .parent = u"tabs_rel"_s},
        {.kind = K::Label, .name = u"lbl_rel_sif"_s, .caption = u"Šifra relacije (mjesto)*"_s, .left = 240, .top = 240, .width = 3600, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextBox, .name = u"tdbt_rel_sif"_s, .left = 3900, .top = 200, .width = 4200, .height = 315, .parent = u"tab_osnovno"_s, .field = u"DREL_SIF"_s, .listOrder = 1},
        {.kind = K::CheckBox, .name = u"chkb_rel_akt"_s, .caption = u"&Neaktivna"_s, .left = 8300, .top = 220, .width = 1800, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::Label, .name = u"lbl_rel_od"_s, .caption = u"Relacija od"_s, .left = 240, .top = First + 40, .width = 3600, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextBox, .name = u"tdbt_rel_od"_s, .left = 3900, .top = First, .width = 4200, .height = 315, .parent = u"tab_osnovno"_s, .field = u"DREL_OD"_s, .listOrder = description ? 0 : 2},
        {.kind = K::Label, .name = u"lbl_rel_do"_s, .caption = u"do"_s, .left = 240, .top = First + 540, .width = 3600, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextBox, .name = u"tdbt_rel_do"_s, .left = 3900, .top = First + 500, .width = 4200, .height = 315, .parent = u"tab_osnovno"_s, .field = u"DREL_DO"_s, .listOrder = description ? 0 : 3},
        {.kind = K::Label, .name = u"lbl_rel_naz"_s, .caption = u"Opis relacije"_s, .left = 240, .top = First + 40, .width = 3600, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextBox, .name = u"tdbt_rel_naz"_s, .left = 3900, .top = First, .width = 6900, .height = 315, .parent = u"tab_osnovno"_s, .field = u"DREL_NAZ"_s, .listOrder = description ? 2 : 0},
        {.kind = K::Label, .name = u"lbl_rel_zem"_s, .caption = u"Zemlja"_s, .left = 240, .top = countryTop + 40, .width = 3600, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::TextBox, .name = u"tdbt_rel_zem"_s, .left = 3900, .top = countryTop, .width = 1200, .height = 315, .parent = u"tab_osnovno"_s, .field = u"DREL_ZEM"_s, .listOrder = description ? 3 : 4},
        {.kind = K::Label, .name = u"lbl_rel_uda"_s, .caption = distanceCaption, .left = 240, .top = distanceTop + 40, .width = 3600, .height = 285, .parent = u"tab_osnovno"_s},
        {.kind = K::NumberInput, .name = u"tdbn_rel_uda"_s, .left = 3900, .top = distanceTop, .width = 1800, .height = 315, .parent = u"tab_osnovno"_s, .field = u"DREL_UDA"_s, .listOrder = description ? 4 : 5},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 4400, .top = 6900, .width = 1370, .height = 450, .listOrder = description ? 5 : 6},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 5830, .top = 6900, .width = 1370, .height = 450},
    }};
    // clang-format on
    return {
        .name = u"mp_e_rel1"_s,
        .layout = std::move(layout),
        .table = u"DREL"_s,
        .keyField = u"DREL_SIF"_s,
        .keyWidth = 40,
        .duplicateMessage = u"Šifra već postoji u evidenciji!"_s,
        .userField = u"DREL_USR"_s,
    };
}

} // namespace

mp_e_rel1::mp_e_rel1(QWidget *parent)
    : RecordEditor(routeEditorSpec(descriptionLayout()), parent)
{
    // This must agree with the value the spec was built with. The description and the departure
    // share one top, so showing the wrong set would leave inputs overlapping or a gap on the page.
    const bool description = descriptionLayout();
    for (const QString &name :
         {u"tdbt_rel_od"_s, u"lbl_rel_od"_s, u"tdbt_rel_do"_s, u"lbl_rel_do"_s})
        control(name)->setVisible(!description);
    // Only the inputs are disabled as well as hidden; the labels take no typing.
    for (const QString &name : {u"tdbt_rel_od"_s, u"tdbt_rel_do"_s})
        control(name)->setEnabled(!description);
    for (const QString &name : {u"tdbt_rel_naz"_s, u"lbl_rel_naz"_s})
        control(name)->setVisible(description);
    control(u"tdbt_rel_naz"_s)->setEnabled(description);

    auto *country = control<QLineEdit>(u"tdbt_rel_zem"_s);
    addDropDownButton(country, [country] {
        pickCode(country, u"DZEM"_s, u"SELECT * FROM DZEM ORDER BY DZEM_SIF"_s, u"DZEM_OZN"_s);
    });
    // This runs on leaving the input, however the code got there, by typing or from the picker.
    onFocusLeft(country, [this] { checkCountryOnLeave(); });
}

core::Validation mp_e_rel1::validate() const
{
    const auto *distance = control<common::NumberInput>(u"tdbn_rel_uda"_s);
    // An empty distance is checked as zero. Departure, destination and description are not passed,
    // so this check is the same for both shapes.
    return validateRoute({control<QLineEdit>(u"tdbt_rel_sif"_s)->text(),
                          control<QLineEdit>(u"tdbt_rel_zem"_s)->text(),
                          distance->value().value_or(core::Decimal())});
}

void mp_e_rel1::checkCountryOnLeave()
{
    auto *country = control<QLineEdit>(u"tdbt_rel_zem"_s);
    // An empty code is let through here, and so is a focus loss while the editor isn't visible,
    // when a message about its input would be out of place.
    if (m_checkingCountry || !isVisible() || country->text().isEmpty())
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // Without an open database the code can't be looked up and is left as typed.
    if (!db || countryExists(*db, country->text()))
        return;
    // Both the message box and focusControl move the focus, which can bring this method up again.
    // The flag stays set until both are done, so one wrong code gives one message.
    m_checkingCountry = true;
    core::app().MessageService->MsgBox(u"Šifra zemlje ne postoji u matičnim podacima!"_s, 64,
                                       core::programTitle());
    // Emptying comes before the focus returns: on the next leave the empty test above ends the
    // check, so the user isn't held in the input.
    country->clear();
    focusControl(country);
    m_checkingCountry = false;
}

} // namespace zorvu::masterdata
