/*
 * Repairs a whole year's travel orders in bulk: new order numbers, linked odometer readings,
 * recomputed totals and missing employee names, and filled-in JOPPD codes. Each public function
 * checks the year's table name, begins a transaction, walks the rows in an updatable recordset and
 * commits last. A return before the commit destroys the guard uncommitted, so a failure part way
 * leaves the year as it was. RebuildOrders renumbers before it links the odometers, because the
 * odometer chain follows the order numbers.
 */
#include "orderrepair.h"

#include "orderheader.h"
#include "orderrecord.h"

#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>

#include <QSqlDatabase>
#include <QSqlError>

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

using core::Decimal;
using core::Failure;
using core::Money;

const QString RebuildFailed = u"Obnavljanje putnih naloga nije uspjelo."_s;
const QString CheckFailed = u"Provjera podataka nije uspjela."_s;

// Keeps null apart from 0: a null gives nothing, and the caller chooses what that means.
std::optional<Decimal> repairDecimalOf(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    // A float is converted as a float, since widening it first would bring in false digits: 0.1f
    // as a double reads 0.10000000149011612.
    if (v.metaType().id() == QMetaType::Float)
        return Decimal::fromFloatShortest(v.toFloat());
    return Decimal::fromDoubleShortest(v.toDouble());
}

Failure writeFailure(const core::Recordset &rs, const QString &userText)
{
    return core::recordsetFailure(rs.lastError(), userText);
}

// Opens a transaction on the connection every recordset of `db` writes through.
std::optional<Failure> begin(std::optional<core::TransactionGuard> &guard,
                             core::SyLibClsDataBase &db, const QString &userText)
{
    QSqlDatabase connection = db.Connection();
    // The guard is built in the caller's variable so that the transaction outlives this function.
    // The QSqlDatabase copy shares the connection, so its lastError is that of the failed start.
    guard.emplace(connection);
    if (!guard->isActive())
        return Failure{userText,
                       u"Transakcija se nije mogla započeti: "_s + connection.lastError().text()};
    return std::nullopt;
}

core::Status commit(core::TransactionGuard &guard, core::SyLibClsDataBase &db,
                    const QString &userText)
{
    if (!guard.commit())
        return Failure{userText, u"Transakcija se nije mogla potvrditi: "_s +
                                     db.Connection().lastError().text()};
    return {};
}

// The new numbers of a renumbering that an order outside the selection (dated before the
// from-date, or undated) already holds with an empty sub-number.
core::Result<QList<qint64>> takenNumbers(core::SyLibClsDataBase &db, const QString &table,
                                         const RebuildChoice &choice, int count)
{
    core::Recordset rs;
    // The range is inclusive: start 10 with 5 orders needs 10 to 14.
    const qint64 last = choice.startNumber + count - 1;
    // Undated orders need their own test because a comparison with NULL is not true in SQL. Orders
    // with a sub-number are no obstacle, since the renumbered ones get an empty sub-number and the
    // pair still differs.
    if (!rs.open(db,
                 u"SELECT PNAL_RBR FROM "_s + table +
                     u" WHERE (PNAL_DAT < ? OR PNAL_DAT IS NULL) AND PNAL_RBRADD = '' AND "
                     u"PNAL_RBR >= ? AND PNAL_RBR <= ? ORDER BY PNAL_RBR"_s,
                 {choice.renumberFrom, choice.startNumber, last}))
        return writeFailure(rs, RebuildFailed);
    QList<qint64> taken;
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
        taken << rs.value(0).toLongLong();
    return taken;
}

core::Status renumber(core::SyLibClsDataBase &db, const QString &table, const RebuildChoice &choice)
{
    core::Recordset rs;
    // This sort decides the new sequence: by date, and for equal dates by old number and
    // sub-number.
    if (!rs.open(db,
                 u"SELECT * FROM "_s + table +
                     u" WHERE PNAL_DAT >= ? ORDER BY PNAL_DAT,PNAL_RBR,PNAL_RBRADD"_s,
                 {choice.renumberFrom}, core::LockType::Optimistic))
        return writeFailure(rs, RebuildFailed);
    const int count = rs.recordCount();
    if (count == 0)
        return {};
    // Checked before the first write. Orders inside the selection do not matter, because they all
    // give up their numbers.
    const auto taken = takenNumbers(db, table, choice, count);
    if (!taken)
        return taken.failure();
    if (!taken.value().isEmpty())
        return Failure{u"Redni broj %1 već ima putni nalog s datumom prije datuma obnove. "
                       u"Obnova nije izvedena."_s.arg(taken.value().first()),
                       u"Novi brojevi se preklapaju s postojećim nalozima."_s};
    // The temporary numbers lie above every number of the table, so no order, not even one
    // left at 900001 or above by an earlier run, stands in their way.
    core::Recordset highest;
    if (!highest.open(db, u"SELECT MAX(PNAL_RBR) FROM "_s + table))
        return writeFailure(highest, RebuildFailed);
    const qint64 temporary =
        std::max(TemporaryOrderNumber, highest.isEOF() ? 0 : highest.value(0).toLongLong() + 1);
    // Two passes keep numbers from meeting. If the orders by date hold 2 and 1 and the start is 1,
    // giving the first order 1 at once would clash with the second; instead both move to the
    // temporary range and then take 1 and 2.
    for (const qint64 first : {temporary, choice.startNumber}) {
        qint64 number = first;
        // Both passes rely on rs keeping the row order it was opened with, although PNAL_RBR
        // changes under it.
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext(), ++number)
            if (!rs.setValue(u"PNAL_RBR"_s, number) || !rs.setValue(u"PNAL_RBRADD"_s, u""_s) ||
                !rs.update())
                return writeFailure(rs, RebuildFailed);
    }
    return {};
}

core::Status chainVehicle(core::SyLibClsDataBase &db, const QString &table, const QVariant &vehicle,
                          const QDate &from)
{
    core::Recordset rs;
    const bool none = vehicle.isNull() || vehicle.toString().isEmpty();
    // Orders without a vehicle, whether stored empty or null, are one chain of their own.
    const QString where = none ? u"(PNAL_VPS = '' OR PNAL_VPS IS NULL)"_s : u"PNAL_VPS = ?"_s;
    QVariantList params;
    if (!none)
        params << vehicle;
    params << from;
    if (!rs.open(db,
                 u"SELECT * FROM "_s + table + u" WHERE "_s + where +
                     u" AND PNAL_DAT >= ? ORDER BY PNAL_RBR"_s,
                 params, core::LockType::Optimistic))
        return writeFailure(rs, RebuildFailed);
    if (rs.isEOF())
        return {};
    rs.moveFirst();
    // The chain starts from the reading stored in the vehicle's first order on or after the given
    // date; the start readings of the orders behind it are overwritten.
    Decimal start = repairDecimalOf(rs.value(u"PNAL_PKMPS"_s)).value_or(Decimal());
    for (; !rs.isEOF(); rs.moveNext()) {
        std::array<Decimal, 7> distances;
        // An empty distance counts as none, so an order with fewer than seven trips needs no
        // special case.
        for (int i = 0; i < 7; ++i)
            distances[i] =
                repairDecimalOf(rs.value(TransportPrefix(i + 1) + u"RA"_s)).value_or(Decimal());
        const auto end = EndOdometer(start, distances);
        if (!end)
            return end.failure();
        if (!rs.setValue(u"PNAL_PKMPS"_s, start.toDouble()) ||
            !rs.setValue(u"PNAL_ZKMPS"_s, end.value().toDouble()) || !rs.update())
            return writeFailure(rs, RebuildFailed);
        // PNAL_LKMPS is passed on without a default, unlike the distances, so a null reaches
        // NextOrderOdometer as nothing and not as 0.
        const auto next =
            NextOrderOdometer(end.value(), repairDecimalOf(rs.value(u"PNAL_LKMPS"_s)));
        if (!next)
            return next.failure();
        start = next.value().PNAL_PKMPS;
    }
    return {};
}

core::Status chainOdometers(core::SyLibClsDataBase &db, const QString &table, const QDate &from)
{
    core::Recordset vehicles;
    // Vehicles are taken from the whole table, not just from the date on; chainVehicle ends at
    // once for one without orders in the range.
    if (!vehicles.open(db, u"SELECT DISTINCT PNAL_VPS FROM "_s + table))
        return writeFailure(vehicles, RebuildFailed);
    // DISTINCT delivers an empty vehicle and a null one as two rows, but chainVehicle treats both
    // as one chain, so the second is skipped.
    bool noneDone = false;
    for (vehicles.moveFirst(); !vehicles.isEOF(); vehicles.moveNext()) {
        const QVariant vehicle = vehicles.value(0);
        if (vehicle.isNull() || vehicle.toString().isEmpty()) {
            if (noneDone)
                continue;
            noneDone = true;
        }
        if (core::Status s = chainVehicle(db, table, vehicle, from); !s)
            return s;
    }
    return {};
}

Money amountOf(const core::Recordset &rs, const QString &field)
{
    return rs.isNull(field) ? Money() : rs.money(field);
}

} // namespace

core::Status RebuildOrders(core::SyLibClsDataBase &db, int year, const RebuildChoice &choice,
                           const std::function<void(const QString &)> &step)
{
    const QString table = OrderTableName(year);
    if (table.isEmpty())
        return Failure{RebuildFailed, u"Radna godina %1 nije valjana."_s.arg(year)};
    std::optional<core::TransactionGuard> guard;
    if (auto failed = begin(guard, db, RebuildFailed))
        return *failed;
    // Both repairs share one transaction, so a failure in the odometer chain also undoes the
    // renumbering.
    if (choice.renumber) {
        step(u"Obnavljanje rednih brojeva."_s);
        if (core::Status s = renumber(db, table, choice); !s)
            return s;
    }
    if (choice.odometer) {
        step(u"Obnavljanje kilometraže."_s);
        if (core::Status s = chainOdometers(db, table, choice.odometerFrom); !s)
            return s;
    }
    return commit(*guard, db, RebuildFailed);
}

core::Result<int> CheckOrderTotals(core::SyLibClsDataBase &db, int year)
{
    const QString table = OrderTableName(year);
    if (table.isEmpty())
        return Failure{CheckFailed, u"Radna godina %1 nije valjana."_s.arg(year)};
    std::optional<core::TransactionGuard> guard;
    if (auto failed = begin(guard, db, CheckFailed))
        return *failed;
    core::Recordset rs;
    if (!rs.open(db, u"SELECT * FROM "_s + table, {}, core::LockType::Optimistic))
        return writeFailure(rs, CheckFailed);
    // A total field and the amount fields whose sum it holds.
    struct Group
    {
        QString total;
        QStringList amounts;
    };
    std::array<Group, 3> groups;
    groups[0].total = u"PNAL_DNUKIZ"_s;
    groups[1].total = u"PNAL_PTUKIZ"_s;
    groups[2].total = u"PNAL_OTUKIZ"_s;
    for (int i = 1; i <= 7; ++i) {
        groups[0].amounts << PerDiemPrefix(i) + u"IZD"_s;
        groups[1].amounts << TransportPrefix(i) + u"IZ"_s;
        if (i <= 6)
            groups[2].amounts << OtherCostPrefix(i) + u"IZ"_s;
    }
    int changed = 0;
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
        bool dirty = false;
        // A stored name is kept even if the register has another by now. Only a missing one is
        // filled in, and an employee not found in DZAP leaves it empty without a failure.
        if (rs.text(u"PNAL_ZAPIIP"_s).isEmpty() && !rs.isNull(u"PNAL_ZAP"_s)) {
            core::Recordset employee;
            if (!employee.open(db,
                               u"SELECT DZAP_MB,DZAP_PRE,DZAP_IME FROM DZAP WHERE DZAP_MB = ?"_s,
                               {rs.value(u"PNAL_ZAP"_s).toLongLong()}))
                return writeFailure(employee, CheckFailed);
            if (!employee.isEOF()) {
                const QString name = employee.text(u"DZAP_IME"_s).trimmed() + u' ' +
                                     employee.text(u"DZAP_PRE"_s).trimmed();
                if (!rs.setValue(u"PNAL_ZAPIIP"_s, name.left(40)))
                    return writeFailure(rs, CheckFailed);
                dirty = true;
            }
        }
        for (const Group &group : groups) {
            Money sum;
            for (const QString &amount : group.amounts) {
                // An overflow is caught here instead of being stored as a total; it ends the check
                // and undoes the corrections made so far.
                const auto added = Money::checkedAdd(sum, amountOf(rs, amount));
                if (!added)
                    return Failure{CheckFailed, u"Zbroj iznosa je prevelik."_s};
                sum = *added;
            }
            // A tie goes to the even cent: 10.125 becomes 10.12 and 10.135 becomes 10.14. When
            // rounding gives no value, the unrounded sum is used.
            const Money rounded = sum.roundedHalfEven(2).value_or(sum);
            // A null total is written even when the sum is 0, so it counts as a change.
            if (rs.isNull(group.total) || rs.money(group.total) != rounded) {
                if (!rs.setValue(group.total, QVariant::fromValue(rounded)))
                    return writeFailure(rs, CheckFailed);
                dirty = true;
            }
        }
        // Untouched orders are not written, so the result counts the orders that needed a
        // correction, each once however many fields changed.
        if (dirty) {
            if (!rs.update())
                return writeFailure(rs, CheckFailed);
            ++changed;
        }
    }
    if (core::Status s = commit(*guard, db, CheckFailed); !s)
        return s.failure();
    return changed;
}

core::Result<bool> CheckOrderJoppdCodes(core::SyLibClsDataBase &db, int year,
                                        const std::function<bool(int percent)> &proceed)
{
    const QString table = OrderTableName(year);
    if (table.isEmpty())
        return Failure{CheckFailed, u"Radna godina %1 nije valjana."_s.arg(year)};
    std::optional<core::TransactionGuard> guard;
    if (auto failed = begin(guard, db, CheckFailed))
        return *failed;
    core::Recordset rs;
    if (!rs.open(db, u"SELECT * FROM "_s + table, {}, core::LockType::Optimistic))
        return writeFailure(rs, CheckFailed);
    const int count = rs.recordCount();
    int index = 0;
    bool whole = true;
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext(), ++index) {
        // The percentage covers the orders already done, so 3 orders report 0, 33 and 66, and 100
        // is not reached.
        if (!proceed(count > 0 ? index * 100 / count : 0)) {
            whole = false;
            break;
        }
        bool dirty = false;
        for (int block = 1; block <= 7; ++block) {
            const QString prefix = PerDiemPrefix(block);
            // A block is filled in just when its JOPPD_OZNNPR is empty and its ZOB is not, so a
            // code already entered there stays. For block 2 the fields are PNAL_DN2JOPPD_OZNNPR
            // and PNAL_DN2ZOB.
            if (!rs.text(prefix + u"JOPPD_OZNNPR"_s).isEmpty() ||
                rs.text(prefix + u"ZOB"_s).isEmpty())
                continue;
            if (!rs.setValue(prefix + u"JOPPD_OZNNPR"_s, u"17"_s) ||
                !rs.setValue(prefix + u"JOPPD_OZNNIO"_s, u"4"_s))
                return writeFailure(rs, CheckFailed);
            dirty = true;
        }
        if (dirty && !rs.update())
            return writeFailure(rs, CheckFailed);
    }
    // A stop keeps the orders already checked.
    if (core::Status s = commit(*guard, db, CheckFailed); !s)
        return s.failure();
    // False tells the caller that proceed stopped the walk before the last order, not that
    // anything failed.
    return whole;
}

} // namespace zorvu::travel
