#pragma once

#include <QDate>
#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::trade {

// Whether the business unit (PJED) is open on `day` at `time` ("hh:mm"): inside the weekday's
// first interval, or its second when PJED_FISRVRTIP is 1; on a public holiday the holiday
// intervals count as well. Times compare as text, both ends included; an interval whose
// fields the table lacks contains every time. A unit not found, without defined hours
// (PJED_FISRVRDEF not 1) or whose read fails is open, and so is any unit on an invalid day.
bool IsUnitOpenAt(core::SyLibClsDataBase &db, const QString &unit, const QDate &day,
                  const QString &time);

} // namespace zorvu::trade
