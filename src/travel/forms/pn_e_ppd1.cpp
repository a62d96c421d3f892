/*
 * Edits one trip of the register, with most inputs tied to PNEP fields through the layout and
 * handled by the RecordEditor base. The form adds what the base lacks: defaults for a new or
 * copied trip, code pickers for employee, route and vehicle, and inputs that follow one another.
 * Changing the employee shows a name, changing the date moves departure and return, and changing
 * the route shows its places and may fill the distance. These reactions hang on textChanged, so
 * they also run when code fills the inputs. Before a save, validate gathers the inputs for
 * ValidateTrip.
 */
#include "pn_e_ppd1.h"

#include "savekey.h"

#include <travel/engine/orderlookups.h>
#include <travel/engine/trips.h>

#include <masterdata/forms/codeinput.h>

#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/numberinput.h>
#include <common/forms/timeinput.h>

#include <core/engine/recordset.h>

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

// The field entry ties an input to its column. The two read-only work boxes have none, since
// employeeChanged and routeChanged fill them. Rows are 345 twips apart: input tops run from 200
// for the employee to 200 + 18 * 345 = 6410 for the last cost description, with labels 40 lower. A
// new row in between means shifting the tops and the listOrder values of those after it.
common::RecordEditorSpec tripEditorSpec()
{
    using K = common::LayoutKind;
    // This must equal the name of the TabPage entry below, because the labels and inputs on the
    // page name it as their parent.
    const QString page = u"tab_opcenito"_s;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::TabPanel, .name = u"tabs_pnep"_s, .left = 120, .top = 120, .width = 11240, .height = 7140},
        {.kind = K::TabPage, .name = u"tab_opcenito"_s, .caption = u"&Općenito"_s, .parent = u"tabs_pnep"_s},
        {.kind = K::Label, .name = u"lbl_pnep_zap"_s, .caption = u"Zaposlenik:"_s, .left = 240, .top = 240, .width = 2700, .height = 285, .parent = page},
        {.kind = K::NumberInput, .name = u"tdbn_pnep_zap"_s, .left = 3000, .top = 200, .width = 1500, .height = 315, .parent = page, .field = u"PNEP_ZAP"_s, .format = u"0"_s, .listOrder = 1},
        {.kind = K::TextBox, .name = u"tdbt_work_iip"_s, .left = 4600, .top = 200, .width = 6000, .height = 315, .parent = page, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_pnep_dat"_s, .caption = u"Datum:"_s, .left = 240, .top = 585, .width = 2700, .height = 285, .parent = page},
        {.kind = K::DateInput, .name = u"tdbd_pnep_dat"_s, .left = 3000, .top = 545, .width = 1500, .height = 315, .parent = page, .field = u"PNEP_DAT"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_pnep_rel"_s, .caption = u"Relacija:"_s, .left = 240, .top = 930, .width = 2700, .height = 285, .parent = page},
        {.kind = K::TextBox, .name = u"tdbt_pnep_rel"_s, .left = 3000, .top = 890, .width = 3000, .height = 315, .parent = page, .field = u"PNEP_REL"_s, .listOrder = 3},
        {.kind = K::TextBox, .name = u"tdbt_work_nrel"_s, .left = 6100, .top = 890, .width = 4500, .height = 315, .parent = page, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_pnep_uda"_s, .caption = u"Udaljenost (km):"_s, .left = 240, .top = 1275, .width = 2700, .height = 285, .parent = page},
        {.kind = K::NumberInput, .name = u"tdbn_pnep_uda"_s, .left = 3000, .top = 1235, .width = 1500, .height = 315, .parent = page, .field = u"PNEP_UDA"_s, .format = u"0"_s, .listOrder = 4},
        {.kind = K::Label, .name = u"lbl_pnep_zad"_s, .caption = u"Zadatak:"_s, .left = 240, .top = 1620, .width = 2700, .height = 285, .parent = page},
        {.kind = K::TextBox, .name = u"tdbt_pnep_zad"_s, .left = 3000, .top = 1580, .width = 7600, .height = 315, .parent = page, .field = u"PNEP_ZAD"_s, .listOrder = 5},
        {.kind = K::Label, .name = u"lbl_pnep_vps"_s, .caption = u"Prijevozno sredstvo:"_s, .left = 240, .top = 1965, .width = 2700, .height = 285, .parent = page},
        {.kind = K::TextBox, .name = u"tdbt_pnep_vps"_s, .left = 3000, .top = 1925, .width = 3000, .height = 315, .parent = page, .field = u"PNEP_VPS"_s, .listOrder = 6},
        {.kind = K::Label, .name = u"lbl_pnep_pkmps"_s, .caption = u"Početno stanje brojila:"_s, .left = 240, .top = 2310, .width = 2700, .height = 285, .parent = page},
        {.kind = K::NumberInput, .name = u"tdbn_pnep_pkmps"_s, .left = 3000, .top = 2270, .width = 1500, .height = 315, .parent = page, .field = u"PNEP_PKMPS"_s, .format = u"0"_s, .listOrder = 7},
        {.kind = K::Label, .name = u"lbl_pnep_zkmps"_s, .caption = u"Završno stanje brojila:"_s, .left = 240, .top = 2655, .width = 2700, .height = 285, .parent = page},
        {.kind = K::NumberInput, .name = u"tdbn_pnep_zkmps"_s, .left = 3000, .top = 2615, .width = 1500, .height = 315, .parent = page, .field = u"PNEP_ZKMPS"_s, .format = u"0"_s, .listOrder = 8},
        {.kind = K::Label, .name = u"lbl_pnep_lkmps"_s, .caption = u"Lokalna vožnja:"_s, .left = 240, .top = 3000, .width = 2700, .height = 285, .parent = page},
        {.kind = K::NumberInput, .name = u"tdbn_pnep_lkmps"_s, .left = 3000, .top = 2960, .width = 1500, .height = 315, .parent = page, .field = u"PNEP_LKMPS"_s, .format = u"0"_s, .listOrder = 9},
        {.kind = K::Label, .name = u"lbl_pnep_vdn"_s, .caption = u"Visina dnevnice:"_s, .left = 240, .top = 3345, .width = 2700, .height = 285, .parent = page},
        {.kind = K::NumberInput, .name = u"tdbn_pnep_vdn"_s, .left = 3000, .top = 3305, .width = 1500, .height = 315, .parent = page, .field = u"PNEP_VDN"_s, .format = u"2"_s, .listOrder = 10},
        {.kind = K::Label, .name = u"lbl_pnep_vcg"_s, .caption = u"Cijena goriva (30%):"_s, .left = 240, .top = 3690, .width = 2700, .height = 285, .parent = page},
        {.kind = K::NumberInput, .name = u"tdbn_pnep_vcg"_s, .left = 3000, .top = 3650, .width = 1500, .height = 315, .parent = page, .field = u"PNEP_VCG"_s, .format = u"2"_s, .listOrder = 11},
        {.kind = K::Label, .name = u"lbl_pnep_dndod"_s, .caption = u"Datum odlaska:"_s, .left = 240, .top = 4035, .width = 2700, .height = 285, .parent = page},
        {.kind = K::DateInput, .name = u"tdbd_pnep_dndod"_s, .left = 3000, .top = 3995, .width = 1500, .height = 315, .parent = page, .field = u"PNEP_DNDOD"_s, .listOrder = 12},
        {.kind = K::Label, .name = u"lbl_pnep_dnddo"_s, .caption = u"Datum povratka:"_s, .left = 240, .top = 4380, .width = 2700, .height = 285, .parent = page},
        {.kind = K::DateInput, .name = u"tdbd_pnep_dnddo"_s, .left = 3000, .top = 4340, .width = 1500, .height = 315, .parent = page, .field = u"PNEP_DNDDO"_s, .listOrder = 13},
        {.kind = K::Label, .name = u"lbl_pnep_dnvod"_s, .caption = u"Vrijeme odlaska:"_s, .left = 240, .top = 4725, .width = 2700, .height = 285, .parent = page},
        {.kind = K::TimeInput, .name = u"tdbv_pnep_dnvod"_s, .left = 3000, .top = 4685, .width = 1500, .height = 315, .parent = page, .field = u"PNEP_DNVOD"_s, .listOrder = 14},
        {.kind = K::Label, .name = u"lbl_pnep_dnvdo"_s, .caption = u"Vrijeme dolaska:"_s, .left = 240, .top = 5070, .width = 2700, .height = 285, .parent = page},
        {.kind = K::TimeInput, .name = u"tdbv_pnep_dnvdo"_s, .left = 3000, .top = 5030, .width = 1500, .height = 315, .parent = page, .field = u"PNEP_DNVDO"_s, .listOrder = 15},
        {.kind = K::Label, .name = u"lbl_pnep_ot1iz"_s, .caption = u"Iznos troška (1):"_s, .left = 240, .top = 5415, .width = 2700, .height = 285, .parent = page},
        {.kind = K::NumberInput, .name = u"tdbn_pnep_ot1iz"_s, .left = 3000, .top = 5375, .width = 1500, .height = 315, .parent = page, .field = u"PNEP_OT1IZ"_s, .format = u"2"_s, .listOrder = 16},
        {.kind = K::Label, .name = u"lbl_pnep_ot1ot"_s, .caption = u"Opis troška (1):"_s, .left = 240, .top = 5760, .width = 2700, .height = 285, .parent = page},
        {.kind = K::TextBox, .name = u"tdbt_pnep_ot1ot"_s, .left = 3000, .top = 5720, .width = 3000, .height = 315, .parent = page, .field = u"PNEP_OT1OT"_s, .listOrder = 17},
        {.kind = K::Label, .name = u"lbl_pnep_ot2iz"_s, .caption = u"Iznos troška (2):"_s, .left = 240, .top = 6105, .width = 2700, .height = 285, .parent = page},
        {.kind = K::NumberInput, .name = u"tdbn_pnep_ot2iz"_s, .left = 3000, .top = 6065, .width = 1500, .height = 315, .parent = page, .field = u"PNEP_OT2IZ"_s, .format = u"2"_s, .listOrder = 18},
        {.kind = K::Label, .name = u"lbl_pnep_ot2ot"_s, .caption = u"Opis troška (2):"_s, .left = 240, .top = 6450, .width = 2700, .height = 285, .parent = page},
        {.kind = K::TextBox, .name = u"tdbt_pnep_ot2ot"_s, .left = 3000, .top = 6410, .width = 3000, .height = 315, .parent = page, .field = u"PNEP_OT2OT"_s, .listOrder = 19},
        {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 9300, .top = 7380, .width = 900, .height = 600, .listOrder = 20},
        {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 10320, .top = 7380, .width = 900, .height = 600},
    }};
    // clang-format on
    return {
        .name = u"pn_e_ppd1"_s,
        .widthTwips = 11600,
        .heightTwips = 8400,
        .layout = layout,
        .userField = u"PNEP_USR"_s,
    };
}

// Returns null when the form has no number input of that name. The callers use the result
// unchecked, so the names they pass must match NumberInput entries in the layout.
common::NumberInput *numberIn(const QWidget *form, const QString &name)
{
    return form->findChild<common::NumberInput *>(name);
}

// An empty input counts as 0 and a fraction is cut towards zero, so 12.9 gives 12. Callers
// therefore cannot tell an empty input from a zero, and they treat both as "not given".
qint64 wholeOf(const common::NumberInput *input)
{
    const auto v = input->value();
    return v ? qint64(v->toDouble()) : 0;
}

} // namespace

// The list is kept by reference and must outlive the editor. The employee filter is kept as a
// value and is used only to prefill a new or copied trip.
pn_e_ppd1::pn_e_ppd1(core::Recordset &prsPNEP, std::optional<qint64> filterEmployee,
                     QWidget *parent)
    : RecordEditor(tripEditorSpec(), parent)
    , m_trips(prsPNEP)
    , m_filterEmployee(filterEmployee)
{
    setKeys({PageDownSaves(this)});
    // These boxes only show looked-up text, so neither Tab nor a click should put the cursor in
    // them.
    for (const char16_t *name : {u"tdbt_work_iip", u"tdbt_work_nrel"})
        control<QLineEdit>(QString::fromUtf16(name))->setFocusPolicy(Qt::NoFocus);
    auto *employee = control<common::NumberInput>(u"tdbn_pnep_zap"_s);
    auto *route = control<QLineEdit>(u"tdbt_pnep_rel"_s);
    auto *vehicle = control<QLineEdit>(u"tdbt_pnep_vps"_s);
    // Connected before any trip is loaded, so the name box is filled by the same path for a loaded
    // number as for a typed one.
    connect(employee, &QLineEdit::textChanged, this, &pn_e_ppd1::employeeChanged);
    connect(control<common::DateInput>(u"tdbd_pnep_dat"_s), &QLineEdit::textChanged, this,
            &pn_e_ppd1::dateChanged);
    connect(route, &QLineEdit::textChanged, this, &pn_e_ppd1::routeChanged);
    // The lambdas hold copies of the input pointers, not references to the constructor's locals,
    // so they stay usable after it returns. The last one tells when the input counts as empty: for
    // the employee that is 0, because clearInputs puts 0 there instead of a blank.
    masterdata::attachCodeInput(
        *this, employee,
        [employee] {
            masterdata::pickCode(employee, u"DZAP"_s, u"SELECT * FROM DZAP ORDER BY DZAP_MB"_s,
                                 u"DZAP_MB"_s);
        },
        [employee] { return wholeOf(employee) == 0; });
    // The route is a text code, so here an empty text, not a zero, means that nothing is entered.
    masterdata::attachCodeInput(
        *this, route,
        [route] {
            masterdata::pickCode(route, u"DREL"_s, u"SELECT * FROM DREL ORDER BY DREL_SIF"_s,
                                 u"DREL_SIF"_s);
        },
        [route] { return route->text().isEmpty(); });
    // The vehicle has a picker but no textChanged reaction, as no other input depends on it.
    masterdata::attachCodeInput(
        *this, vehicle,
        [vehicle] {
            masterdata::pickCode(vehicle, u"DVPS"_s, u"SELECT * FROM DVPS ORDER BY DVPS_SIF"_s,
                                 u"DVPS_SIF"_s);
        },
        [vehicle] { return vehicle->text().isEmpty(); });
}

// With no current row there is nothing to copy, so the call becomes a plain add. The dialog's
// result is passed on, and the register compares it with QDialog::Accepted to decide whether to
// move to the saved trip.
int pn_e_ppd1::Stavka_Clone(core::Recordset &prsPNEP)
{
    return prsPNEP.currentViewRow() < 0 ? Stavka_Add(prsPNEP) : Stavka_Copy(prsPNEP);
}

// The base clears first and the defaults go in after it; in the other order they would be wiped.
// Numbers start at 0, dates at today and times at midnight.
void pn_e_ppd1::clearInputs()
{
    RecordEditor::clearInputs();
    const QDate today = QDate::currentDate();
    for (const char16_t *name : {u"tdbn_pnep_zap", u"tdbn_pnep_uda", u"tdbn_pnep_pkmps",
                                 u"tdbn_pnep_zkmps", u"tdbn_pnep_lkmps", u"tdbn_pnep_vdn",
                                 u"tdbn_pnep_vcg", u"tdbn_pnep_ot1iz", u"tdbn_pnep_ot2iz"})
        numberIn(this, QString::fromUtf16(name))->setValue(core::Decimal());
    control<common::DateInput>(u"tdbd_pnep_dat"_s)->setDate(today);
    // Setting the trip date already moves these two through dateChanged, but only if its text
    // really changed. Setting them here as well makes them today in either case.
    for (const char16_t *name : {u"tdbd_pnep_dndod", u"tdbd_pnep_dnddo"})
        control<common::DateInput>(QString::fromUtf16(name))->setDate(today);
    for (const char16_t *name : {u"tdbv_pnep_dnvod", u"tdbv_pnep_dnvdo"})
        control<common::TimeInput>(QString::fromUtf16(name))->setTime(QTime(0, 0));
    // In the other modes the employee is left at 0 here, and the prefill below is skipped.
    if (mode() != common::EditorMode::Add && mode() != common::EditorMode::Copy)
        return;
    // The filtered employee comes first, then the one in the list's current row. With the filter
    // on 12 the input gets 12; without a filter and with 7 in the current row it gets 7; with
    // neither it stays at 0.
    qint64 employee = m_filterEmployee.value_or(0);
    if (employee == 0 && m_trips.currentViewRow() >= 0)
        employee = m_trips.value(u"PNEP_ZAP"_s).toLongLong();
    // Setting the number also triggers employeeChanged, which shows the name when the text
    // changes.
    numberIn(this, u"tdbn_pnep_zap"_s)->setValue(core::Decimal::fromInt(employee));
}

// The base has to load the row first, because the loop below looks at what it left in the time
// inputs.
void pn_e_ppd1::loadInputs(const core::Recordset &list)
{
    RecordEditor::loadInputs(list);
    // A time stored as midnight reads back as no time at all.
    for (const char16_t *name : {u"tdbv_pnep_dnvod", u"tdbv_pnep_dnvdo"}) {
        auto *time = control<common::TimeInput>(QString::fromUtf16(name));
        // An input left empty by the load is shown as 00:00, so a row with no time and a row with
        // midnight look the same in the editor.
        if (time->isEmpty())
            time->setTime(QTime(0, 0));
    }
}

// Runs on each change of the text, so a number that matches no employee blanks the name box until
// one does.
void pn_e_ppd1::employeeChanged()
{
    auto *name = control<QLineEdit>(u"tdbt_work_iip"_s);
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // Without a database the second branch builds a successful but empty result of the same type,
    // so the line below can handle a closed database, a failed query and an unknown employee in
    // one test.
    const auto found =
        db ? EmployeeOf(*db, wholeOf(numberIn(this, u"tdbn_pnep_zap"_s)))
           : core::Result<std::optional<EmployeeDisplay>>(std::optional<EmployeeDisplay>());
    // Two levels are tested in order: whether the query succeeded, then whether it found an
    // employee. Reading the name without both would touch a missing value.
    name->setText(found && found.value() ? found.value()->name : QString());
}

void pn_e_ppd1::dateChanged()
{
    const QDate date = control<common::DateInput>(u"tdbd_pnep_dat"_s)->date();
    // A half-typed date is not valid, and the departure and return dates keep their values until
    // it is complete.
    if (!date.isValid())
        return;
    // Both dates follow each valid change and lose what they held: changing the trip date to 5
    // March sets departure and return to 5 March. A trip of several days therefore needs its
    // return date entered after the trip date.
    for (const char16_t *name : {u"tdbd_pnep_dndod", u"tdbd_pnep_dnddo"})
        control<common::DateInput>(QString::fromUtf16(name))->setDate(date);
}

// Shows the places of the entered route. A closed database, a failed query and an unknown code
// each clear the box and leave the distance as it is.
void pn_e_ppd1::routeChanged()
{
    auto *places = control<QLineEdit>(u"tdbt_work_nrel"_s);
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db) {
        places->clear();
        return;
    }
    // As with the employee, the result has two levels, a query that may fail and a route that may
    // not exist, and both are checked before the value is used.
    const auto route = TripRouteOf(*db, control<QLineEdit>(u"tdbt_pnep_rel"_s)->text());
    if (!route || !route.value()) {
        places->clear();
        return;
    }
    places->setText(TripRouteText(*route.value()));
    auto *distance = numberIn(this, u"tdbn_pnep_uda"_s);
    // The route's distance goes in only while the input is 0 or empty, so a distance already there
    // is kept. With 0 in the input and a route of 120 km it becomes 120; with 95 already entered
    // it stays 95, even if the route is changed again.
    if (wholeOf(distance) == 0)
        distance->setValue(core::Decimal::fromInt(route.value()->distance));
}

// Only collects the inputs and returns ValidateTrip's verdict; it changes neither the form nor the
// list. The distance, meter readings, rate, fuel price and costs are not handed over, so a rule
// about them would first need new members in TripInput.
core::Validation pn_e_ppd1::validate() const
{
    TripInput trip;
    // An empty employee input arrives as 0, so the check sees no difference between the two.
    trip.employee = wholeOf(numberIn(this, u"tdbn_pnep_zap"_s));
    trip.date = control<common::DateInput>(u"tdbd_pnep_dat"_s)->date();
    trip.route = control<QLineEdit>(u"tdbt_pnep_rel"_s)->text();
    trip.vehicle = control<QLineEdit>(u"tdbt_pnep_vps"_s)->text();
    trip.departure = control<common::DateInput>(u"tdbd_pnep_dndod"_s)->date();
    trip.arrival = control<common::DateInput>(u"tdbd_pnep_dnddo"_s)->date();
    // The times are passed apart from their dates, so any comparison of departure with arrival has
    // to combine the four values. An untouched time in a new trip arrives as 00:00, not as an
    // invalid time.
    trip.departureTime = control<common::TimeInput>(u"tdbv_pnep_dnvod"_s)->time();
    trip.arrivalTime = control<common::TimeInput>(u"tdbv_pnep_dnvdo"_s)->time();
    return ValidateTrip(trip);
}

} // namespace zorvu::travel
