#pragma once

#include "orderheader.h"

#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>

#include <optional>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::travel {

// The look-ups of the travel-order header. Each reads committed data through `db` with bound
// values (codes padded or cut to their column's width); a failed read is a failure, never
// "not found".

// Whether the year's table holds an order with this number and sub-number.
core::Result<bool> OrderNumberTaken(core::SyLibClsDataBase &db, int year, qint64 number,
                                    const QString &subNumber);

// The employee as the order shows it: first name and surname, occupation, workplace.
struct EmployeeDisplay
{
    QString name;
    QString occupation;
    QString workplace;
};
// Nothing when no employee has that number.
core::Result<std::optional<EmployeeDisplay>> EmployeeOf(core::SyLibClsDataBase &db, qint64 number);

// The registered route `route` (its text as typed): its country code and its distance in km
// (nothing when null). Nothing when the route is not registered.
struct RouteInfo
{
    QString country;
    std::optional<core::Decimal> distance;
};
core::Result<std::optional<RouteInfo>> RouteOf(core::SyLibClsDataBase &db, const QString &route);

// The odometer a new order of `vehicle` starts from: from the vehicle's order with the highest
// number in the year (NextOrderOdometer), all 0 when it has none.
core::Result<OrderOdometer> VehicleOdometer(core::SyLibClsDataBase &db, int year,
                                            const QString &vehicle);

// What a new order starts with: from the year's last order (highest number) the next number,
// its vehicle, odometer and km price; number 1 and the rest empty in an empty year. The date
// is today's day and month in the working year either way.
struct NewOrderDefaults
{
    qint64 number = 1;
    QDate date;
    QString vehicle;
    OrderOdometer odometer;
    core::Money kmPrice;
};
// A country of the country register (`DZEM`): the currency of its per diem and the rate of one
// whole per diem in that currency (0 when not filled in). Nothing for an unknown code.
struct CountryPerDiem
{
    QString currency;
    core::Money rate;
};
core::Result<std::optional<CountryPerDiem>> CountryPerDiemOf(core::SyLibClsDataBase &db,
                                                             const QString &code);

// The exchange rate of one unit of a currency of the currency register (`DVAL`): its middle
// rate as published for its unit, divided by the unit (RatePerUnit). Nothing for an unknown
// code.
core::Result<std::optional<core::Decimal>> CurrencyRateOf(core::SyLibClsDataBase &db,
                                                          const QString &code);

// The two JOPPD code lists of an order line: the non-taxable receipt (`JOPPDTNPR`, 2
// characters) and the payment method (`JOPPDTNIO`, 1 character).
enum class JoppdList { NonTaxableReceipt, PaymentMethod };

// The check of a line's JOPPD code: nothing when its list holds the code (padded with blanks to
// the list's width), else the message for an empty or an unknown code.
core::Result<std::optional<QString>> JoppdCodeProblem(core::SyLibClsDataBase &db, JoppdList list,
                                                      const QString &code);

core::Result<NewOrderDefaults> NewOrderDefaultsOf(core::SyLibClsDataBase &db, int year,
                                                  const QDate &today);

} // namespace zorvu::travel
