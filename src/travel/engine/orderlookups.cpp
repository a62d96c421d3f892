/*
 * Looks up what is needed while an order is filled in: whether a number is taken, data on
 * employees, routes, vehicles, countries, currencies and codes, and the defaults of a new order.
 * Each function opens its own recordset with bound values, so nothing is shared between calls.
 * Reads of orders go through openOrders, which picks the table of the year, while register reads
 * go straight to openRead. For an employee, route, country or currency, a missing row is an empty
 * optional and not a failure.
 */
#include "orderlookups.h"

#include "orderamounts.h"
#include "orderrecord.h"

#include <codelists/engine/codecheck.h>

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

using core::Decimal;
using core::Result;

const QString LookupReadFailed = u"Čitanje putnih naloga nije uspjelo."_s;
const QString LookupRegisterReadFailed = u"Čitanje matičnih podataka nije uspjelo."_s;

// The `true` says no more than that the read worked; callers test the Result itself and take the
// rows from `rs`.
Result<bool> openRead(core::Recordset &rs, core::SyLibClsDataBase &db, const QString &sql,
                      const QVariantList &params, const QString &userText)
{
    if (!rs.open(db, sql, params))
        return core::recordsetFailure(rs.lastError(), userText);
    return true;
}

// Reads `select` + " FROM PNAL<year>" + `rest` from the year's orders.
Result<bool> openOrders(core::Recordset &rs, core::SyLibClsDataBase &db, int year,
                        const QString &select, const QString &rest, const QVariantList &params)
{
    const QString table = OrderTableName(year);
    // An invalid year ends here, before its empty table name could become part of a statement.
    if (table.isEmpty())
        return core::Failure{LookupReadFailed, u"Radna godina %1 nije valjana."_s.arg(year)};
    return openRead(rs, db, select + u" FROM "_s + table + rest, params, LookupReadFailed);
}

std::optional<Decimal> lookupDecimalOf(const QVariant &v)
{
    // Null must stay apart from 0 for NextOrderOdometer: with 12 local kilometres, a null end
    // gives a start of 0, while an end of 0 gives 12.
    if (v.isNull())
        return std::nullopt;
    // A float widened to double shows digits nobody entered: 0.1 becomes 0.10000000149011612. The
    // shortest form of the float itself gives 0.1 back.
    if (v.metaType().id() == QMetaType::Float)
        return Decimal::fromFloatShortest(v.toFloat());
    return Decimal::fromDoubleShortest(v.toDouble());
}

} // namespace

// A number is taken only together with its sub-number: an order 12 with "A" does not block 12 with
// "B".
Result<bool> OrderNumberTaken(core::SyLibClsDataBase &db, int year, qint64 number,
                              const QString &subNumber)
{
    core::Recordset rs;
    const auto opened = openOrders(rs, db, year, u"SELECT PNAL_RBR,PNAL_RBRADD"_s,
                                   u" WHERE PNAL_RBR = ? AND PNAL_RBRADD = ? "
                                   u"ORDER BY PNAL_RBR,PNAL_RBRADD"_s,
                                   {number, core::boundKey(subNumber, 1)});
    if (!opened)
        return opened.failure();
    return rs.recordCount() > 0;
}

Result<std::optional<EmployeeDisplay>> EmployeeOf(core::SyLibClsDataBase &db, qint64 number)
{
    core::Recordset rs;
    const auto opened = openRead(rs, db, u"SELECT * FROM DZAP WHERE DZAP_MB = ?"_s, {number},
                                 LookupRegisterReadFailed);
    if (!opened)
        return opened.failure();
    // The fields below are read from the row the recordset stands on after opening, so the case
    // without a row has to leave first.
    if (rs.recordCount() == 0)
        return std::optional<EmployeeDisplay>();
    // Both names are trimmed on the right, so stored padding does not widen the gap between them.
    return std::optional<EmployeeDisplay>(EmployeeDisplay{
        core::rightTrimmed(rs.text(u"DZAP_IME"_s)) + u' ' +
            core::rightTrimmed(rs.text(u"DZAP_PRE"_s)),
        rs.text(u"DZAP_ZAN"_s),
        rs.text(u"DZAP_RMJ"_s),
    });
}

Result<std::optional<RouteInfo>> RouteOf(core::SyLibClsDataBase &db, const QString &route)
{
    core::Recordset rs;
    const auto opened = openRead(rs, db, u"SELECT * FROM DREL WHERE DREL_SIF = ?"_s,
                                 {core::boundKey(route, 80)}, LookupRegisterReadFailed);
    if (!opened)
        return opened.failure();
    if (rs.recordCount() == 0)
        return std::optional<RouteInfo>();
    // A route without a distance keeps nullopt, which the caller can tell from a distance of 0.
    return std::optional<RouteInfo>(RouteInfo{core::rightTrimmed(rs.text(u"DREL_ZEM"_s)),
                                              lookupDecimalOf(rs.value(u"DREL_UDA"_s))});
}

Result<OrderOdometer> VehicleOdometer(core::SyLibClsDataBase &db, int year, const QString &vehicle)
{
    core::Recordset rs;
    // The descending order puts the vehicle's highest order number first, and only that row is
    // read. The number decides which order is the previous one, not its date.
    const auto opened =
        openOrders(rs, db, year, u"SELECT PNAL_RBR,PNAL_ZKMPS,PNAL_LKMPS"_s,
                   u" WHERE PNAL_VPS = ? ORDER BY PNAL_RBR DESC"_s, {core::boundKey(vehicle, 80)});
    if (!opened)
        return opened.failure();
    // A vehicle without orders in this year is a normal case and starts with default readings.
    if (rs.recordCount() == 0)
        return OrderOdometer{};
    return NextOrderOdometer(lookupDecimalOf(rs.value(u"PNAL_ZKMPS"_s)),
                             lookupDecimalOf(rs.value(u"PNAL_LKMPS"_s)));
}

Result<std::optional<CountryPerDiem>> CountryPerDiemOf(core::SyLibClsDataBase &db,
                                                       const QString &code)
{
    core::Recordset rs;
    const auto opened = openRead(rs, db,
                                 u"SELECT DZEM_SIF,DZEM_OZN,DZEM_VAL,DZEM_VDN FROM DZEM "
                                 u"WHERE DZEM_OZN = ?"_s,
                                 {core::boundKey(code, 3)}, LookupRegisterReadFailed);
    if (!opened)
        return opened.failure();
    if (rs.recordCount() == 0)
        return std::optional<CountryPerDiem>();
    return std::optional<CountryPerDiem>(
        CountryPerDiem{core::rightTrimmed(rs.text(u"DZEM_VAL"_s)), rs.money(u"DZEM_VDN"_s)});
}

Result<std::optional<Decimal>> CurrencyRateOf(core::SyLibClsDataBase &db, const QString &code)
{
    core::Recordset rs;
    const auto opened = openRead(rs, db,
                                 u"SELECT DVAL_OZN,DVAL_SIF,DVAL_JED,DVAL_STEC FROM DVAL "
                                 u"WHERE DVAL_OZN = ?"_s,
                                 {core::boundKey(code, 3)}, LookupRegisterReadFailed);
    if (!opened)
        return opened.failure();
    if (rs.recordCount() == 0)
        return std::optional<Decimal>();
    // A null rate goes in as 0, and so does a null unit count through toInt. If RatePerUnit
    // refuses the values, the caller gets its failure, distinct from the empty optional for an
    // unknown currency.
    const auto rate = RatePerUnit(lookupDecimalOf(rs.value(u"DVAL_STEC"_s)).value_or(Decimal()),
                                  rs.value(u"DVAL_JED"_s).toInt());
    if (!rate)
        return rate.failure();
    return std::optional<Decimal>(rate.value());
}

// The result reads the other way round from the lookups above: an empty optional means the code
// was found, a text is the message to show, and a failure means the check could not be made.
Result<std::optional<QString>> JoppdCodeProblem(core::SyLibClsDataBase &db, JoppdList list,
                                                const QString &code)
{
    // The messages are those of the shared code check, so the editor, the wizard and every
    // other form say the same about one code.
    const bool receipt = list == JoppdList::NonTaxableReceipt;
    const codelists::CodeCheck *check =
        codelists::findCodeCheck(receipt ? QLatin1StringView("CheckJoppdNonTaxableReceiptCode")
                                         : QLatin1StringView("CheckJoppdPaymentMethodCode"));
    // Both names must stay known to findCodeCheck, since the messages below are read through this
    // pointer.
    Q_ASSERT(check);
    // An empty code gets its own message and needs no database read.
    if (code.isEmpty())
        return std::optional<QString>(QString::fromUtf16(check->keys[0].emptyMessage));
    core::Recordset rs;
    const auto opened =
        receipt ? openRead(rs, db, u"SELECT JOPPDTNPR_SIF FROM JOPPDTNPR WHERE JOPPDTNPR_SIF = ?"_s,
                           {core::boundKey(code, 2)}, LookupRegisterReadFailed)
                : openRead(rs, db, u"SELECT JOPPDTNIO_SIF FROM JOPPDTNIO WHERE JOPPDTNIO_SIF = ?"_s,
                           {core::boundKey(code, 1)}, LookupRegisterReadFailed);
    if (!opened)
        return opened.failure();
    if (rs.recordCount() > 0)
        return std::optional<QString>();
    return std::optional<QString>(QString::fromUtf16(check->notFound));
}

Result<NewOrderDefaults> NewOrderDefaultsOf(core::SyLibClsDataBase &db, int year,
                                            const QDate &today)
{
    NewOrderDefaults defaults;
    // Set before the read, so a year without orders still returns its date along with the initial
    // values of the other fields.
    defaults.date = DateInWorkingYear(year, today);
    core::Recordset rs;
    const auto opened =
        openOrders(rs, db, year, u"SELECT PNAL_RBR,PNAL_VPS,PNAL_ZKMPS,PNAL_LKMPS,PNAL_VCG"_s,
                   u" ORDER BY PNAL_RBR"_s, {});
    if (!opened)
        return opened.failure();
    if (rs.recordCount() == 0)
        return defaults;
    // The rows are in ascending number order, so the last one holds the highest number; after
    // order 41 the proposal is 42.
    rs.moveLast();
    defaults.number = rs.value(u"PNAL_RBR"_s).toLongLong() + 1;
    // Vehicle, odometer and price per kilometre come from the same last order, so the proposed
    // readings belong to the proposed vehicle.
    defaults.vehicle = rs.text(u"PNAL_VPS"_s);
    const auto odometer = NextOrderOdometer(lookupDecimalOf(rs.value(u"PNAL_ZKMPS"_s)),
                                            lookupDecimalOf(rs.value(u"PNAL_LKMPS"_s)));
    // A reading that does not fit fails the whole call, so the caller gets no partly filled
    // defaults.
    if (!odometer)
        return odometer.failure();
    defaults.odometer = odometer.value();
    defaults.kmPrice = rs.money(u"PNAL_VCG"_s);
    return defaults;
}

} // namespace zorvu::travel
