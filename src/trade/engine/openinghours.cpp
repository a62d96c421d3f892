#include "openinghours.h"

#include "tradebasics.h"

#include <common/engine/publicholidays.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

namespace {

// Field mnemonics of the days, Monday first, then the public holiday.
constexpr const char16_t *kOpeningDays[] = {u"PON", u"UTO", u"SRI", u"CET",
                                            u"PET", u"SUB", u"NED", u"BLA"};
constexpr int OpeningHolidayIndex = 7;

bool insideOpeningInterval(const core::Recordset &unit, int dayIndex, const QString &interval,
                           const QString &time)
{
    const QString stem = u"PJED_FISRVR"_s + QString::fromUtf16(kOpeningDays[dayIndex]);
    const QString from = stem + u"OD"_s + interval;
    const QString to = stem + u"DO"_s + interval;
    if (unit.fieldIndex(from) < 0 || unit.fieldIndex(to) < 0)
        return true;
    return unit.text(from) <= time && time <= unit.text(to);
}

bool openOnDay(const core::Recordset &unit, int dayIndex, bool twoIntervals, const QString &time)
{
    return insideOpeningInterval(unit, dayIndex, QString(), time) ||
           (twoIntervals && insideOpeningInterval(unit, dayIndex, u"2"_s, time));
}

} // namespace

bool IsUnitOpenAt(core::SyLibClsDataBase &db, const QString &unit, const QDate &day,
                  const QString &time)
{
    core::Recordset rs;
    if (!rs.open(db, u"SELECT * FROM PJED WHERE PJED_SIF = ?"_s, {codeKey(unit, 4)}) ||
        rs.recordCount() == 0)
        return true;
    rs.moveFirst();
    if (rs.value(u"PJED_FISRVRDEF"_s).toInt() != 1)
        return true;
    // Without a valid day there is no weekday whose hours could be read, and an interval that
    // cannot be read counts as containing the time.
    if (!day.isValid())
        return true;
    const bool twoIntervals = rs.value(u"PJED_FISRVRTIP"_s).toInt() == 1;
    // Only the listed holidays count: a Saturday or Sunday keeps its own hours.
    const bool holiday = common::sy_util::GetPublicHolidays(day.year()).holidayOn(day) != nullptr;
    return openOnDay(rs, day.dayOfWeek() - 1, twoIntervals, time) ||
           (holiday && openOnDay(rs, OpeningHolidayIndex, twoIntervals, time));
}

} // namespace zorvu::trade
