/*
 * Edits one locco drive and keeps its dependent inputs in step while the user types. The
 * constructor wires the inputs to handlers: start and kilometres give the end reading, a changed
 * end gives the kilometres, kilometres and rate give the amount, and the two times give the hours.
 * Because textChanged also fires when code sets a value, the handlers trigger one another, and the
 * flags m_settingEnd and m_settingHours stop them from running back. For a new drive clearInputs()
 * sets the defaults and vehicleChanged() proposes the values of the vehicle's previous drive.
 * validate() hands the main fields to ValidateDrive().
 */
#include "locc_e_lv1.h"

#include <travel/engine/locco.h>
#include <travel/engine/orderlookups.h>
#include <travel/engine/orderregister.h>
#include <travel/engine/tripcalc.h>

#include <masterdata/forms/codeinput.h>

#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/inputhelpers.h>
#include <common/forms/numberinput.h>
#include <common/forms/timeinput.h>

#include <core/engine/recordset.h>

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

using core::Decimal;

// The rest of the code finds its controls by the names given here, so a name changed in the layout
// must be changed in the control<>() calls as well. Entries without a field, such as the
// employee's name and the half-hour lists, are not bound to a column.
common::RecordEditorSpec driveEditorSpec()
{
    using K = common::LayoutKind;
    // The hours input shows two places; the exact hours travel in the hidden bound input.
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Label, .name = u"lbl_locc_zap"_s, .caption = u"Djelatnik*......................"_s, .left = 360, .top = 300, .width = 3000, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_locc_zap"_s, .left = 3480, .top = 260, .width = 1500, .height = 315, .field = u"LOCC_ZAP"_s, .format = u"0"_s, .listOrder = 1},
        {.kind = K::TextBox, .name = u"tdbt_work_iip"_s, .left = 5100, .top = 260, .width = 5800, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_locc_vps"_s, .caption = u"Vozilo*........................."_s, .left = 360, .top = 700, .width = 3000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_locc_vps"_s, .left = 3480, .top = 660, .width = 3000, .height = 315, .field = u"LOCC_VPS"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_locc_dat"_s, .caption = u"Datum*.........................."_s, .left = 360, .top = 1100, .width = 3000, .height = 285},
        {.kind = K::DateInput, .name = u"tdbd_locc_dat"_s, .left = 3480, .top = 1060, .width = 1500, .height = 315, .field = u"LOCC_DAT"_s, .listOrder = 3},
        {.kind = K::Label, .name = u"lbl_locc_rel"_s, .caption = u"Relacija........................"_s, .left = 360, .top = 1500, .width = 3000, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_locc_rel"_s, .left = 3480, .top = 1460, .width = 7420, .height = 315, .field = u"LOCC_REL"_s, .listOrder = 4},
        {.kind = K::Label, .name = u"lbl_locc_vod"_s, .caption = u"Vrijeme od......................"_s, .left = 360, .top = 1900, .width = 3000, .height = 285},
        {.kind = K::TimeInput, .name = u"tdbv_locc_vod"_s, .left = 3480, .top = 1860, .width = 1000, .height = 315, .field = u"LOCC_VOD"_s, .listOrder = 5},
        {.kind = K::ComboBox, .name = u"cbox_locc_vod"_s, .left = 4560, .top = 1860, .width = 1100, .height = 315, .listOrder = 6},
        {.kind = K::Label, .name = u"lbl_locc_vdo"_s, .caption = u"Vrijeme do......................"_s, .left = 360, .top = 2300, .width = 3000, .height = 285},
        {.kind = K::TimeInput, .name = u"tdbv_locc_vdo"_s, .left = 3480, .top = 2260, .width = 1000, .height = 315, .field = u"LOCC_VDO"_s, .listOrder = 7},
        {.kind = K::ComboBox, .name = u"cbox_locc_vdo"_s, .left = 4560, .top = 2260, .width = 1100, .height = 315, .listOrder = 8},
        {.kind = K::Label, .name = u"lbl_locc_brs"_s, .caption = u"Broj sati......................."_s, .left = 360, .top = 2700, .width = 3000, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_locc_brs"_s, .left = 3480, .top = 2660, .width = 1500, .height = 315, .format = u"2"_s, .listOrder = 9},
        {.kind = K::NumberInput, .name = u"tdbn_work_brs"_s, .left = 5100, .top = 2660, .width = 0, .height = 0, .field = u"LOCC_BRS"_s},
        {.kind = K::Label, .name = u"lbl_locc_pkm"_s, .caption = u"Početno stanje brojila.........."_s, .left = 360, .top = 3100, .width = 3000, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_locc_pkm"_s, .left = 3480, .top = 3060, .width = 1500, .height = 315, .field = u"LOCC_PKM"_s, .format = u"0"_s, .listOrder = 10},
        {.kind = K::Label, .name = u"lbl_locc_zkm"_s, .caption = u"Završno stanje brojila.........."_s, .left = 360, .top = 3500, .width = 3000, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_locc_zkm"_s, .left = 3480, .top = 3460, .width = 1500, .height = 315, .field = u"LOCC_ZKM"_s, .format = u"0"_s, .listOrder = 11},
        {.kind = K::Label, .name = u"lbl_locc_ukm"_s, .caption = u"Prijeđeno KM...................."_s, .left = 360, .top = 3900, .width = 3000, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_locc_ukm"_s, .left = 3480, .top = 3860, .width = 1500, .height = 315, .field = u"LOCC_UKM"_s, .format = u"0"_s, .listOrder = 12},
        {.kind = K::Label, .name = u"lbl_locc_vcg"_s, .caption = u"Trošak po kilometru............."_s, .left = 360, .top = 4300, .width = 3000, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_locc_vcg"_s, .left = 3480, .top = 4260, .width = 1500, .height = 315, .field = u"LOCC_VCG"_s, .format = u"2"_s, .listOrder = 13},
        {.kind = K::Label, .name = u"lbl_locc_izn"_s, .caption = u"Iznos naknade..................."_s, .left = 360, .top = 4700, .width = 3000, .height = 285},
        {.kind = K::NumberInput, .name = u"tdbn_locc_izn"_s, .left = 3480, .top = 4660, .width = 1500, .height = 315, .field = u"LOCC_IZN"_s, .format = u"2"_s, .listOrder = 14},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 8100, .top = 7300, .width = 1370, .height = 450, .listOrder = 15},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 9530, .top = 7300, .width = 1370, .height = 450},
    }};
    // clang-format on
    return {
        .name = u"locc_e_lv1"_s,
        .widthTwips = 11600,
        .heightTwips = 8400,
        .layout = layout,
        .userField = u"LOCC_USR"_s,
    };
}

// "00:00", "00:30" ... "23:30" and last "23:59".
QStringList halfHours()
{
    QStringList items;
    // Gives 48 entries, the last for 1410 minutes, which is 23:30; 90 minutes, for example, become
    // "01:30".
    for (int minutes = 0; minutes < 24 * 60; minutes += 30)
        items << QTime(0, 0).addSecs(minutes * 60).toString(u"HH:mm"_s);
    // QTime has no 24:00 and would wrap round to 00:00, so the end of the day is offered as 23:59.
    items << u"23:59"_s;
    return items;
}

// An empty input counts as zero, so the calculations need no separate case for it.
Decimal valueIn(const common::NumberInput *input)
{
    return input->value().value_or(Decimal());
}

} // namespace

locc_e_lv1::locc_e_lv1(core::Recordset &prsLOCC, const LoccoFilters &filters, QWidget *parent)
    : RecordEditor(driveEditorSpec(), parent)
    , m_drives(prsLOCC)
    , m_filters(filters)
{
    // The name is filled in by employeeChanged(), so the input is kept out of the focus.
    control<QLineEdit>(u"tdbt_work_iip"_s)->setFocusPolicy(Qt::NoFocus);
    control<QWidget>(u"tdbn_work_brs"_s)->hide();
    auto *employee = control<common::NumberInput>(u"tdbn_locc_zap"_s);
    auto *vehicle = control<QLineEdit>(u"tdbt_locc_vps"_s);
    auto *route = control<QLineEdit>(u"tdbt_locc_rel"_s);
    // textChanged fires for values set by code too, so the handlers below also run for defaults
    // and proposals, and the name lookup runs at each keystroke: typing 123 looks up 1, 12 and
    // 123.
    connect(employee, &QLineEdit::textChanged, this, &locc_e_lv1::employeeChanged);
    connect(vehicle, &QLineEdit::textChanged, this, &locc_e_lv1::vehicleChanged);
    connect(control<QLineEdit>(u"tdbn_locc_pkm"_s), &QLineEdit::textChanged, this,
            &locc_e_lv1::startChanged);
    connect(control<QLineEdit>(u"tdbn_locc_zkm"_s), &QLineEdit::textChanged, this,
            &locc_e_lv1::endChanged);
    connect(control<QLineEdit>(u"tdbn_locc_ukm"_s), &QLineEdit::textChanged, this,
            &locc_e_lv1::kmChanged);
    connect(control<QLineEdit>(u"tdbn_locc_vcg"_s), &QLineEdit::textChanged, this,
            &locc_e_lv1::rateChanged);
    // Typed hours stand as typed; hours loaded or counted show rounded to two places.
    auto *shown = control<common::NumberInput>(u"tdbn_locc_brs"_s);
    auto *exact = control<common::NumberInput>(u"tdbn_work_brs"_s);
    // textEdited fires for typing alone. With textChanged here, a value set by code and shown with
    // two places could come back into the exact input and cost it its further decimals.
    connect(shown, &QLineEdit::textEdited, this,
            [shown, exact] { exact->setValue(shown->value()); });
    // Carries hours that reach the exact input in other ways to the visible one. While setHours()
    // runs it stays out, as that method sets both inputs itself.
    connect(exact, &QLineEdit::textChanged, this, [this, shown, exact] {
        if (!m_settingHours)
            shown->setValue(exact->value());
    });
    // The last lambda tells when the input counts as empty. For the employee that is the number
    // zero, which valueIn() also gives for an input with no text.
    masterdata::attachCodeInput(
        *this, employee,
        [employee] {
            masterdata::pickCode(employee, u"DZAP"_s, u"SELECT * FROM DZAP ORDER BY DZAP_MB"_s,
                                 u"DZAP_MB"_s);
        },
        [employee] { return valueIn(employee).isZero(); });
    masterdata::attachCodeInput(
        *this, vehicle,
        [vehicle] {
            masterdata::pickCode(vehicle, u"DVPS"_s, u"SELECT * FROM DVPS ORDER BY DVPS_SIF"_s,
                                 u"DVPS_SIF"_s);
        },
        [vehicle] { return vehicle->text().isEmpty(); });
    masterdata::attachCodeInput(
        *this, route,
        [route] {
            masterdata::pickCode(route, u"DREL"_s, u"SELECT * FROM DREL ORDER BY DREL_SIF"_s,
                                 u"DREL_SIF"_s);
        },
        [route] { return route->text().isEmpty(); });
    for (const auto &[listName, timeName] : {std::pair{u"cbox_locc_vod"_s, u"tdbv_locc_vod"_s},
                                             std::pair{u"cbox_locc_vdo"_s, u"tdbv_locc_vdo"_s}}) {
        auto *list = control<QComboBox>(listName);
        auto *time = control<common::TimeInput>(timeName);
        list->addItems(halfHours());
        list->setCurrentIndex(0);
        common::sy_util::StretchComboList(this, list);
        // activated comes from a choice by the user, not from setCurrentIndex() above, so setting
        // up the list does not write 00:00 into the time. It also comes when the same entry is
        // chosen again.
        connect(list, &QComboBox::activated, this, [this, list, time] {
            time->setText(list->currentText());
            // The hours are counted at once, since the time was set by code and the user has not
            // yet left its input.
            Obracun_sati();
            time->setFocus();
        });
        // A typed time is counted when its input is left, not at each key, so a half-typed time
        // gives no hours. Leaving either time input also replaces hours that were typed by hand.
        onFocusLeft(time, [this] { Obracun_sati(); });
    }
}

// The order matters: the zeros come first and the vehicle after them, because setting the vehicle
// of a new drive fills in the proposal, which later zeros would wipe out.
void locc_e_lv1::clearInputs()
{
    RecordEditor::clearInputs();
    for (const char16_t *name : {u"tdbn_locc_zap", u"tdbn_locc_pkm", u"tdbn_locc_zkm",
                                 u"tdbn_locc_ukm", u"tdbn_locc_vcg", u"tdbn_locc_izn"})
        control<common::NumberInput>(QString::fromUtf16(name))->setValue(Decimal());
    setHours(Decimal());
    const bool rows = m_drives.currentViewRow() >= 0;
    // The register's filter wins over its current row, and an empty list gives zero. With the
    // filter on 12 and the current row on employee 30 the default is 12; without a filter it is
    // 30. The vehicle follows the same rule, with an empty text at the end.
    qint64 employee = 0;
    if (m_filters.employee)
        employee = *m_filters.employee;
    else if (rows)
        employee = m_drives.value(u"LOCC_ZAP"_s).toLongLong();
    control<common::NumberInput>(u"tdbn_locc_zap"_s)->setValue(Decimal::fromInt(employee));
    QString vehicle;
    if (m_filters.vehicle)
        vehicle = *m_filters.vehicle;
    else if (rows)
        vehicle = m_drives.text(u"LOCC_VPS"_s);
    // QLineEdit sends no textChanged when it is given the text it already holds, so in that case
    // the handler has to be called directly.
    auto *input = control<QLineEdit>(u"tdbt_locc_vps"_s);
    // The proposal runs for the default vehicle also when the input holds it already.
    if (input->text() == vehicle)
        vehicleChanged();
    else
        input->setText(vehicle);
    control<common::DateInput>(u"tdbd_locc_dat"_s)->setDate(QDate::currentDate());
}

void locc_e_lv1::employeeChanged()
{
    auto *name = control<QLineEdit>(u"tdbt_work_iip"_s);
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // The number goes through a double, which holds whole numbers exactly up to 2^53.
    const qint64 number =
        qint64(valueIn(control<common::NumberInput>(u"tdbn_locc_zap"_s)).toDouble());
    // Without a database the result is a success with no employee, so the line below needs a
    // single test for both cases.
    const auto found =
        db ? EmployeeOf(*db, number)
           : core::Result<std::optional<EmployeeDisplay>>(std::optional<EmployeeDisplay>());
    // An unknown number and a failed lookup both just empty the name; no message appears while the
    // user is still typing.
    name->setText(found && found.value() ? found.value()->name : QString());
}

void locc_e_lv1::vehicleChanged()
{
    // The proposal is for new drives only. In an edit, the vehicle's text changing would otherwise
    // overwrite the stored drive with values of another one.
    if (mode() != common::EditorMode::Add)
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const auto previous =
        PreviousDriveOf(*db, CurrentWorkingYear(), control<QLineEdit>(u"tdbt_locc_vps"_s)->text());
    // A failed read is reported and leaves the inputs as they are. A vehicle with no previous
    // drive is not a failure: the optional is empty and the inputs below are cleared.
    if (!previous) {
        report(previous.failure(), u"tdbt_locc_vps_Change"_s);
        return;
    }
    const std::optional<PreviousDrive> &drive = previous.value();
    control<QLineEdit>(u"tdbt_locc_rel"_s)->setText(drive ? drive->LOCC_REL : QString());
    control<common::TimeInput>(u"tdbv_locc_vod"_s)->setTime(drive ? drive->LOCC_VOD : QTime());
    control<common::TimeInput>(u"tdbv_locc_vdo"_s)->setTime(drive ? drive->LOCC_VDO : QTime());
    setHours(drive ? drive->LOCC_BRS : Decimal());
    control<common::NumberInput>(u"tdbn_locc_ukm"_s)->setValue(drive ? drive->LOCC_UKM : Decimal());
    // The new drive starts where the previous one ended: after an end reading of 15300 the start
    // is 15300. The end is not set here, as the handlers of the kilometres and the start work it
    // out, and the one that runs last sees both new values.
    control<common::NumberInput>(u"tdbn_locc_pkm"_s)->setValue(drive ? drive->LOCC_ZKM : Decimal());
    control<common::NumberInput>(u"tdbn_locc_vcg"_s)
        ->setValue(drive ? drive->LOCC_VCG.toDecimal() : Decimal());
    // If neither kilometres nor rate changed their text, no handler has run, and an amount typed
    // earlier would still stand; this call replaces it.
    recountAmount();
}

// Sets the exact and the visible hours together. The visible input is set directly because no
// signal comes when the exact text stays the same, for instance when zero is set over zero.
void locc_e_lv1::setHours(const std::optional<Decimal> &hours)
{
    m_settingHours = true;
    control<common::NumberInput>(u"tdbn_work_brs"_s)->setValue(hours);
    control<common::NumberInput>(u"tdbn_locc_brs"_s)->setValue(hours);
    m_settingHours = false;
}

void locc_e_lv1::Obracun_sati()
{
    const Hours hours = LoccoHours(control<common::TimeInput>(u"tdbv_locc_vod"_s)->time(),
                                   control<common::TimeInput>(u"tdbv_locc_vdo"_s)->time());
    // When the times give no usable number of hours, both inputs go to zero instead of keeping the
    // old hours.
    setHours(hours.toHours(5).value_or(Decimal()));
}

// The signal is handled inside setValue(), so the flag is up exactly while endChanged() is called.
// Without it the end just worked out would be turned back into kilometres, and those into an end
// again.
void locc_e_lv1::setEnd(const Decimal &end)
{
    m_settingEnd = true;
    control<common::NumberInput>(u"tdbn_locc_zkm"_s)->setValue(end);
    m_settingEnd = false;
}

void locc_e_lv1::startChanged()
{
    // The rate is left at its default because only the end reading is taken from the result. A
    // failed calculation leaves the old end in place.
    const auto end =
        LoccoAmount({valueIn(control<common::NumberInput>(u"tdbn_locc_pkm"_s)),
                     valueIn(control<common::NumberInput>(u"tdbn_locc_ukm"_s)), core::Money()});
    if (end)
        setEnd(end.value().LOCC_ZKM);
}

void locc_e_lv1::endChanged()
{
    if (m_settingEnd)
        return;
    // Reached when the end was changed by something other than setEnd(), such as typing. Setting
    // the kilometres then runs kmChanged(), which brings the amount up to date, so it is not
    // recounted here.
    const auto km = LoccoKm(valueIn(control<common::NumberInput>(u"tdbn_locc_pkm"_s)),
                            valueIn(control<common::NumberInput>(u"tdbn_locc_zkm"_s)));
    if (km)
        control<common::NumberInput>(u"tdbn_locc_ukm"_s)->setValue(km.value());
}

// Kilometres feed both results, the end reading and the amount. A changed start moves only the
// end, which is why startChanged() does not recount the amount.
void locc_e_lv1::kmChanged()
{
    startChanged();
    recountAmount();
}

void locc_e_lv1::rateChanged()
{
    recountAmount();
}

void locc_e_lv1::recountAmount()
{
    // The rate is cut to four places before it becomes Money, so 0.43217 counts as 0.4322. A rate
    // that Money cannot take is replaced by the default Money.
    const auto rate = core::Money::fromDecimal(
        valueIn(control<common::NumberInput>(u"tdbn_locc_vcg"_s)).rounded(4));
    const auto result = LoccoAmount({valueIn(control<common::NumberInput>(u"tdbn_locc_pkm"_s)),
                                     valueIn(control<common::NumberInput>(u"tdbn_locc_ukm"_s)),
                                     rate.value_or(core::Money())});
    // The amount has no handler of its own, so one typed by hand stands until the kilometres or
    // the rate change again. A failed calculation leaves it as it was.
    if (result)
        control<common::NumberInput>(u"tdbn_locc_izn"_s)
            ->setValue(result.value().LOCC_IZN.toDecimal());
}

core::Validation locc_e_lv1::validate() const
{
    DriveInput drive;
    // Converted just as in employeeChanged(), so the number checked is the one whose name is
    // shown; an empty input is checked as zero.
    drive.employee = qint64(valueIn(control<common::NumberInput>(u"tdbn_locc_zap"_s)).toDouble());
    drive.vehicle = control<QLineEdit>(u"tdbt_locc_vps"_s)->text();
    drive.date = control<common::DateInput>(u"tdbd_locc_dat"_s)->date();
    drive.route = control<QLineEdit>(u"tdbt_locc_rel"_s)->text();
    // Hours, readings, rate and amount are not passed on, so they play no part in this check.
    return ValidateDrive(drive);
}

} // namespace zorvu::travel
