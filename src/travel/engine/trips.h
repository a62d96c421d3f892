#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::travel {

// The year's table of trips ("PNEP2025"); empty for a year that is no working year.
QString TripTableName(int year);
// The trip register's list: every trip of the year by employee and date.
QString TripListStatement(int year);

// The trip list's filter text (the recordset's filter language) for the employee and month
// combos: the employee's number, the month of the working year as a range of calendar days.
// Empty: no filter.
QString TripListFilter(std::optional<qint64> employee, int month, int year);

// A route of the route register as trips use it; the code is looked up padded to its 40
// characters and bound.
struct TripRoute
{
    QString name; // DREL_NAZ
    QString from; // DREL_OD, trimmed
    QString to;   // DREL_DO, trimmed
    int distance = 0;
};
core::Result<std::optional<TripRoute>> TripRouteOf(core::SyLibClsDataBase &db,
                                                   const QString &route);
// "<from> - <to>", the text the trip editor shows beside the route.
QString TripRouteText(const TripRoute &route);

// What the trip editor checks before a save.
struct TripInput
{
    qint64 employee = 0;
    QDate date;
    QString route;
    QString vehicle;
    QDate departure;
    QDate arrival;
    QTime departureTime;
    QTime arrivalTime;
};

// The trip's checks in their order: employee, document date in the business year and the
// posting period, route, vehicle (each check shows its own message: the problem then has no
// text), departure and return dates, return not before departure, both times. The problem
// names the PNEP field to focus.
core::Validation ValidateTrip(const TripInput &trip);

// What the creation of orders from trips writes besides the trips' own values.
struct TripOrderSettings
{
    int year = 0;
    int DcfgPnRelacija = 1;
    QString DcfgVal; // home currency
    QString place;   // the company's place
    QString user;    // who creates
};

// Makes one travel order per row in view of `trips` (the trip list, its filter in force), in
// list order, numbered from the year's highest order number + 1; each trip gets the note
// "PN: <number>". Each step reports its progress (percent) and line ("Putovanje: <date> ==>
// Putni nalog: <n>"). The orders and notes are written in one transaction on the list's
// connection: a failure undoes them all (the caller reads the list again) and names the
// database's error. The number of orders made. The list returns to the row that was current.
core::Result<int>
CreateOrdersFromTrips(core::Recordset &trips, const TripOrderSettings &settings,
                      const std::function<void(int percent, const QString &line)> &progress);

} // namespace zorvu::travel
