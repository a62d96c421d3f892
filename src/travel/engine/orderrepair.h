#pragma once

#include <core/engine/result.h>

#include <QDate>
#include <QString>

#include <functional>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::travel {

// What the rebuild of the year's orders does: renumber the orders from a date on in date
// order from a start number, and chain every vehicle's odometer from a date on.
struct RebuildChoice
{
    bool renumber = false;
    QDate renumberFrom;
    qint64 startNumber = 0;
    bool odometer = false;
    QDate odometerFrom;
};

// The lowest first temporary number of the renumbering, which keeps the key unique while
// numbers move; the temporary numbers start above the table's highest number when that is more.
inline constexpr qint64 TemporaryOrderNumber = 900001;

// Renumbers (orders dated from renumberFrom, ordered by date, number and sub-number, get
// startNumber, startNumber + 1, ... and an empty sub-number, through temporary numbers from
// 900001 or above the table's highest number) and then chains the odometers (per vehicle,
// orders from odometerFrom in number order: the first keeps its start, each later one starts
// at the previous end plus the previous local kilometres; the end is the start plus the seven
// transport distances).
// `step` is told "Obnavljanje rednih brojeva." and "Obnavljanje kilometraže." as each part
// starts. One transaction: a new number that an order outside the selection already has, or
// any failure, changes nothing.
core::Status RebuildOrders(core::SyLibClsDataBase &db, int year, const RebuildChoice &choice,
                           const std::function<void(const QString &)> &step);

// The data check's first pass over the year's orders, in one transaction: an empty stored
// employee name becomes "<first name> <surname>" of DZAP cut to 40 characters, and the per-diem,
// transport and other-cost totals become the sums of their amounts rounded to 2 places (an
// empty amount counts as 0) where they differ. The number of orders changed.
core::Result<int> CheckOrderTotals(core::SyLibClsDataBase &db, int year);

// The second pass, in one transaction: a per-diem block with a country but no non-taxable
// code gets "17" and the payment method "4". Before each order `proceed` is given the
// progress (0 to 100); when it answers false the pass stops and keeps what it has done.
// True when every order was seen.
core::Result<bool> CheckOrderJoppdCodes(core::SyLibClsDataBase &db, int year,
                                        const std::function<bool(int percent)> &proceed);

} // namespace zorvu::travel
