/*
 * Lists and checks the trips of a year and turns the listed ones into travel orders. The creation
 * walks the trip recordset inside a transaction: for each trip it looks up the route, adds an
 * order row, fills it from the trip and the calculated amounts, saves it and writes the order's
 * number back into the trip. The trip and order recordsets share one connection, which is what
 * lets a single rollback undo both sides. The helpers between them carry failures upward as
 * results, and the loop stops at the first one.
 */
#include "trips.h"

#include "orderrecord.h"
#include "tripcalc.h"

#include <codelists/engine/codechecks.h>

#include <common/engine/datehelpers.h>

#include <core/engine/identifiers.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

#include <QDateTime>
#include <QSqlError>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

// The general message of a failed creation; what exactly went wrong travels beside it as the
// detail.
const QString CreationFailed = u"Kreiranje putnih naloga nije uspjelo."_s;

// Writes a date literal for the recordset filter, year first, so day and month cannot be swapped:
// 5 March 2024 becomes #2024-03-05#.
QString tripFilterDate(const QDate &date)
{
    return u"#"_s + date.toString(u"yyyy-MM-dd"_s) + u"#"_s;
}

core::FieldProblem tripProblem(const char16_t *field, const char16_t *message = u"")
{
    return core::FieldProblem{QString::fromUtf16(field), QString::fromUtf16(message)};
}

// A null becomes an invalid date, which TripOrderCalc takes as 0 hours instead of counting from
// some default day.
QDate tripDateOf(const QVariant &v)
{
    return v.isNull() ? QDate() : v.toDateTime().date();
}

// A stored time of day; a time never entered, or stored as 00:00 (the zero date), is 00:00.
QTime tripTimeOf(const QVariant &v)
{
    // QTime(0, 0) is a valid midnight, not a null time. A trip without a stored time therefore
    // still gets its hours from the dates, where a null QTime would make TripOrderCalc count 0.
    return v.isNull() ? QTime(0, 0) : v.toDateTime().time();
}

core::Failure creationFailure(const QString &detail)
{
    return core::Failure{CreationFailed, detail};
}

} // namespace

QString TripTableName(int year)
{
    return core::perYearTableName(u"PNEP"_s, year);
}

// An invalid year gives an empty statement rather than one with a missing table name, so the
// caller has to test for it before opening.
QString TripListStatement(int year)
{
    const QString table = TripTableName(year);
    return table.isEmpty() ? QString()
                           : u"SELECT * FROM "_s + table + u" ORDER BY PNEP_ZAP,PNEP_DAT"_s;
}

// Employee 7 and month 2 of 2024 give "PNEP_ZAP = 7 AND PNEP_DAT >= #2024-02-01# AND PNEP_DAT <
// #2024-03-01#". A month outside 1 to 12 adds no date condition, and for December the upper bound
// moves on to 1 January of the next year.
QString TripListFilter(std::optional<qint64> employee, int month, int year)
{
    QStringList parts;
    if (employee)
        parts << u"PNEP_ZAP = "_s + QString::number(*employee);
    if (month >= 1 && month <= 12) {
        const QDate first(year, month, 1);
        // Up to the next month's first day, so a stored time of day cannot drop the last day.
        parts << u"PNEP_DAT >= "_s + tripFilterDate(first) + u" AND PNEP_DAT < "_s +
                     tripFilterDate(first.addMonths(1));
    }
    return parts.join(u" AND "_s);
}

namespace {

// Has three outcomes: a failure when the read fails, an empty optional when the code is not in the
// register, and the route otherwise. It takes the connection itself so that the order creation can
// read on the one its transaction runs on.
core::Result<std::optional<TripRoute>> routeOn(const QSqlDatabase &connection, const QString &route)
{
    core::Recordset rs;
    if (!rs.open(connection, u"SELECT * FROM DREL WHERE DREL_SIF = ?"_s,
                 {core::boundKey(route, 40)}))
        return core::recordsetFailure(rs.lastError(), u"Čitanje relacije nije uspjelo."_s);
    if (rs.recordCount() == 0)
        return std::optional<TripRoute>();
    rs.moveFirst();
    TripRoute found;
    // Only trailing blanks are cut from the name, while the two places below lose blanks on both
    // sides.
    found.name = core::rightTrimmed(rs.text(u"DREL_NAZ"_s));
    found.from = rs.text(u"DREL_OD"_s).trimmed();
    found.to = rs.text(u"DREL_DO"_s).trimmed();
    // The conversion to int drops the fraction, so 12.7 becomes 12; a null counts as 0.
    found.distance = rs.isNull(u"DREL_UDA"_s) ? 0 : int(rs.value(u"DREL_UDA"_s).toDouble());
    return std::optional<TripRoute>(found);
}

} // namespace

core::Result<std::optional<TripRoute>> TripRouteOf(core::SyLibClsDataBase &db, const QString &route)
{
    return routeOn(db.Connection(), route);
}

QString TripRouteText(const TripRoute &route)
{
    return route.from + u" - "_s + route.to;
}

// Stops at the first problem, so the order of the tests decides which field gets the focus when
// several are wrong.
core::Validation ValidateTrip(const TripInput &trip)
{
    // The range is tested before the cast below, since a number beyond 32 bits would otherwise be
    // narrowed to another value and could pass as a different employee.
    if (trip.employee < std::numeric_limits<std::int32_t>::min() ||
        trip.employee > std::numeric_limits<std::int32_t>::max() ||
        !codelists::sy_util::CheckEmployeeNumber(std::int32_t(trip.employee)))
        return tripProblem(u"PNEP_ZAP");
    if (!common::sy_util::CheckDocumentDate(trip.date, true))
        return tripProblem(u"PNEP_DAT");
    if (!codelists::sy_util::CheckRouteName(trip.route))
        return tripProblem(u"PNEP_REL");
    if (!codelists::sy_util::CheckVehicleCode(trip.vehicle))
        return tripProblem(u"PNEP_VPS");
    if (!trip.departure.isValid())
        return tripProblem(u"PNEP_DNDOD", u"Datum odlaska mora biti popunjen!");
    if (!trip.arrival.isValid())
        return tripProblem(u"PNEP_DNDDO", u"Datum dolaska mora biti popunjen!");
    // Both dates are known to be valid here, so the comparison is meaningful; a return on the day
    // of departure passes.
    if (trip.arrival < trip.departure)
        return tripProblem(u"PNEP_DNDDO",
                           u"Datum dolaska mora biti isti ili veći od datuma odlaska!");
    if (!trip.departureTime.isValid())
        return tripProblem(u"PNEP_DNVOD", u"Vrijeme odlaska mora biti popunjeno!");
    if (!trip.arrivalTime.isValid())
        return tripProblem(u"PNEP_DNVDO", u"Vrijeme dolaska mora biti popunjeno!");
    return std::nullopt;
}

namespace {

// Sets the fields of one new order from the current trip; the first field refused stops it.
core::Status fillOrder(core::Recordset &order, const core::Recordset &trip, qint64 number,
                       const TripOrderSettings &settings, const std::optional<TripRoute> &route)
{
    // The trip is read once into this record, which feeds both the calculation and the fields
    // copied below, so the order's amounts match the rates and distance stored beside them. A
    // failed calculation returns before any field of the order is set.
    TripRecord values;
    values.PNEP_DNDOD = tripDateOf(trip.value(u"PNEP_DNDOD"_s));
    values.PNEP_DNVOD = tripTimeOf(trip.value(u"PNEP_DNVOD"_s));
    values.PNEP_DNDDO = tripDateOf(trip.value(u"PNEP_DNDDO"_s));
    values.PNEP_DNVDO = tripTimeOf(trip.value(u"PNEP_DNVDO"_s));
    values.PNEP_VDN = trip.money(u"PNEP_VDN"_s);
    values.PNEP_VCG = trip.money(u"PNEP_VCG"_s);
    values.PNEP_UDA = trip.value(u"PNEP_UDA"_s).toInt();
    values.PNEP_OT1IZ = trip.money(u"PNEP_OT1IZ"_s);
    values.PNEP_OT2IZ = trip.money(u"PNEP_OT2IZ"_s);
    const core::Result<TripOrderAmounts> amounts = TripOrderCalc(values, settings.DcfgPnRelacija);
    if (!amounts)
        return amounts.failure();
    const TripOrderAmounts &a = amounts.value();
    const auto money = [](const core::Money &m) { return QVariant::fromValue(m); };
    const auto copy = [&trip](const QString &field) { return trip.value(field); };
    // Hours that yield no single-precision value are stored as 0 rather than null.
    const auto single = [](const std::optional<float> &v) {
        return v ? QVariant(*v) : QVariant(0.0f);
    };
    // Times are stored on the zero date, as the editor stores them.
    const auto time = [](const QTime &t) { return QVariant(QDateTime(QDate(1899, 12, 30), t)); };
    // A trip whose route is not in the register still gets its order, with empty places.
    const QString from = route ? route->from : QString();
    const QString to = route ? route->to : QString();
    // Layout 2 has one transport row carrying the route's name, the others two rows with places.
    // This must agree with TripOrderCalc, which counts the transport amount once or twice by the
    // same setting.
    const bool routeName = settings.DcfgPnRelacija == 2;

    // The values are gathered first and written by one loop at the end, so clipping to the column
    // width and error reporting apply to them all alike.
    std::vector<std::pair<QString, QVariant>> fields = {
        {u"PNAL_RBR"_s, number},
        {u"PNAL_MJE"_s, settings.place},
        {u"PNAL_DAT"_s, copy(u"PNEP_DAT"_s)},
        {u"PNAL_ZAP"_s, copy(u"PNEP_ZAP"_s)},
        {u"PNAL_REL"_s, trip.text(u"PNEP_REL"_s)},
        {u"PNAL_UDA"_s, float(values.PNEP_UDA)},
        {u"PNAL_ZAD"_s, trip.text(u"PNEP_ZAD"_s)},
        {u"PNAL_DOD"_s, copy(u"PNEP_DNDOD"_s)},
        {u"PNAL_DDO"_s, copy(u"PNEP_DNDDO"_s)},
        {u"PNAL_VPS"_s, trip.text(u"PNEP_VPS"_s)},
        {u"PNAL_PKMPS"_s, trip.value(u"PNEP_PKMPS"_s).toDouble()},
        {u"PNAL_ZKMPS"_s, trip.value(u"PNEP_ZKMPS"_s).toDouble()},
        {u"PNAL_LKMPS"_s, trip.value(u"PNEP_LKMPS"_s).toDouble()},
        {u"PNAL_VDN"_s, money(values.PNEP_VDN)},
        {u"PNAL_VCG"_s, money(values.PNEP_VCG)},
        {u"PNAL_PJM"_s, money(core::Money())},
        {u"PNAL_DNDOD"_s, copy(u"PNEP_DNDOD"_s)},
        {u"PNAL_DNVOD"_s, time(values.PNEP_DNVOD)},
        {u"PNAL_DNDDO"_s, copy(u"PNEP_DNDDO"_s)},
        {u"PNAL_DNVDO"_s, time(values.PNEP_DNVDO)},
        {u"PNAL_DNBRS"_s, single(a.PNAL_DNBRS.toSingle())},
        {u"PNAL_DNBRD"_s, a.PNAL_DNBRD.toString()},
        {u"PNAL_DNVDN"_s, money(values.PNEP_VDN)},
        {u"PNAL_DNVAL"_s, settings.DcfgVal},
        {u"PNAL_DNIZD"_s, money(a.PNAL_DNIZD)},
        // A domestic block with its rate and codes, so the JOPPD creation finds its per diems.
        {u"PNAL_DNZOB"_s, u"HR"_s},
        {u"PNAL_DNTEC"_s, 1},
        {u"PNAL_DNJOPPD_OZNNPR"_s, u"17"_s},
        {u"PNAL_DNJOPPD_OZNNIO"_s, u"4"_s},
    };
    // The two JOPPD codes go only on a transport row that has an amount.
    const bool paid = !a.transportRow.isZero();
    const auto transport = [&](int row, const QString &rowFrom, const QString &rowTo) {
        const QString p = TransportPrefix(row);
        if (routeName)
            fields.push_back({p + u"RN"_s, route ? route->name : QString()});
        else {
            fields.push_back({p + u"RO"_s, rowFrom});
            fields.push_back({p + u"RD"_s, rowTo});
            fields.push_back({p + u"VP"_s, trip.text(u"PNEP_VPS"_s)});
        }
        fields.push_back({p + u"RA"_s, float(values.PNEP_UDA)});
        fields.push_back({p + u"IZ"_s, money(a.transportRow)});
        if (paid) {
            fields.push_back({p + u"JOPPD_OZNNPR"_s, u"17"_s});
            fields.push_back({p + u"JOPPD_OZNNIO"_s, u"4"_s});
        }
    };
    transport(1, from, to);
    // The return row swaps the places: for a route from Zagreb to Split, row 1 reads Zagreb to
    // Split and row 2 Split to Zagreb.
    if (!routeName)
        transport(2, to, from);
    for (int row = 1; row <= 2; ++row) {
        const QString p = OtherCostPrefix(row);
        const QString text = trip.text(u"PNEP_OT%1OT"_s.arg(row));
        const core::Money amount = trip.money(u"PNEP_OT%1IZ"_s.arg(row));
        fields.push_back({p + u"OT"_s, text});
        // A cost row with neither amount nor text gets no currency, rate or source amount, yet its
        // final amount is still written as 0. A row with text alone gets them too.
        if (!amount.isZero() || !text.trimmed().isEmpty()) {
            fields.push_back({p + u"IZV"_s, money(amount)});
            fields.push_back({p + u"VAL"_s, settings.DcfgVal});
            fields.push_back({p + u"TEC"_s, 1});
        }
        fields.push_back({p + u"IZ"_s, money(amount)});
    }
    fields.push_back({u"PNAL_UPT"_s, money(a.PNAL_UPT)});
    fields.push_back({u"PNAL_UZI"_s, money(a.PNAL_UPT)});
    fields.push_back({u"PNAL_STA"_s, 0});
    fields.push_back({u"PNAL_USR"_s, settings.user});
    for (const auto &[field, value] : fields) {
        QVariant v = value;
        const int index = order.fieldIndex(field);
        // Text is cut to the column's defined size before it is set: 45 characters for a column of
        // 40 keep the first 40, and blanks left at the end are then trimmed. A field the recordset
        // does not know skips this step and goes to setValue as it is.
        if (index >= 0 && order.field(index).type == core::FieldType::Text &&
            order.field(index).definedSize > 0)
            v = core::rightTrimmed(v.toString().left(order.field(index).definedSize));
        if (!order.setValue(field, v))
            return creationFailure(field + u": "_s + order.lastError().description);
    }
    return {};
}

} // namespace

// Checks the year, opens the transaction, finds the next free number, then handles the trips one
// by one, and commits at the end only if none failed.
core::Result<int>
CreateOrdersFromTrips(core::Recordset &trips, const TripOrderSettings &settings,
                      const std::function<void(int percent, const QString &line)> &progress)
{
    const QString table = OrderTableName(settings.year);
    if (table.isEmpty())
        return creationFailure(u"Radna godina %1 nije valjana."_s.arg(settings.year));
    QSqlDatabase connection = trips.database();
    core::TransactionGuard guard(connection);
    if (!guard.isActive())
        return creationFailure(connection.lastError().text());

    core::Recordset highest;
    if (!highest.open(connection, u"SELECT MAX(PNAL_RBR) FROM "_s + table))
        return core::recordsetFailure(highest.lastError(), CreationFailed);
    highest.moveFirst();
    // MAX over an empty table returns one row holding null, which converts to 0, so the first
    // order of a year gets number 1.
    qint64 number = highest.isEOF() ? 0 : highest.value(0).toLongLong();
    core::Recordset orders;
    // No order lies above the highest number, so this opens an empty set with the table's columns,
    // used just for adding rows without loading the existing orders.
    if (!orders.open(connection, u"SELECT * FROM "_s + table + u" WHERE PNAL_RBR > ?"_s, {number},
                     core::LockType::Optimistic))
        return core::recordsetFailure(orders.lastError(), CreationFailed);

    const core::Recordset::Bookmark current = trips.bookmark();
    const int count = trips.recordCount();
    int made = 0;
    // A failure in the loop is kept here and leaves by break, not return, so that restoring the
    // list's row and the rollback below happen on every such path.
    core::Status failed;
    for (trips.moveFirst(); !trips.isEOF(); trips.moveNext()) {
        ++number;
        // Only a failed read stops the run; an unknown route comes back as an empty optional and
        // is passed on to fillOrder.
        const auto route = routeOn(connection, trips.text(u"PNEP_REL"_s));
        if (!route) {
            failed = route.failure();
            break;
        }
        if (!orders.addNew()) {
            failed = core::recordsetFailure(orders.lastError(), CreationFailed);
            break;
        }
        if (const core::Status filled = fillOrder(orders, trips, number, settings, route.value());
            !filled) {
            // The half-filled new row is dropped before leaving, so the recordset holds no pending
            // edit when the transaction is rolled back.
            orders.cancelUpdate();
            failed = filled;
            break;
        }
        if (!orders.update()) {
            failed = core::recordsetFailure(orders.lastError(), CreationFailed);
            orders.cancelUpdate();
            break;
        }
        // The note is written after the order has been saved, so the number it names is that of a
        // row already in the table.
        if (!trips.setValue(u"PNEP_NAP"_s, u"PN: "_s + QString::number(number)) ||
            !trips.update()) {
            failed = core::recordsetFailure(trips.lastError(), CreationFailed);
            trips.cancelUpdate();
            break;
        }
        ++made;
        if (progress)
            progress(count > 0 ? made * 100 / count : 100,
                     u"Putovanje: "_s +
                         tripDateOf(trips.value(u"PNEP_DAT"_s)).toString(u"dd.MM.yyyy"_s) +
                         u" ==> Putni nalog: "_s + QString::number(number));
    }
    // Done before the outcome is looked at, so the list returns to its row after success and
    // failure alike.
    if (current > 0)
        trips.setBookmark(current);
    if (!failed) {
        guard.rollback();
        return failed.failure();
    }
    // The orders count as made only once the commit succeeds; until then the number in `made` is
    // provisional.
    if (!guard.commit())
        return creationFailure(connection.lastError().text());
    return made;
}

} // namespace zorvu::travel
