/*
 * Checks a travel order's editor record and writes it to the table of its year. ValidateOrder and
 * SaveOrder are separate steps: the save does not repeat the checks, so a caller has to run
 * ValidateOrder first. SaveOrder works out the totals from the record's line amounts, settles the
 * number, fetches or adds the row and fills it field by field through storedValue. When the
 * transaction switch is on, one guard spans the number search, the write and the commit, and a
 * failure on the way returns before the commit.
 */
#include "ordersave.h"

#include "orderrecord.h"

#include <codelists/engine/codechecks.h>

#include <common/engine/datehelpers.h>
#include <common/engine/userrights.h>

#include <core/engine/recordset.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

#include <QDateTime>

#include <cstdint>
#include <limits>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

using core::Decimal;
using core::FieldProblem;
using core::Result;

constexpr qint64 LastOrderNumber = 999999;
const QString SaveFailed = u"Spremanje putnog naloga nije uspjelo."_s;

// A null gives an invalid QDate, which the isValid tests in ValidateOrder rely on. Dropping the
// time makes two moments of one day compare as equal dates.
QDate savedDateOf(const core::Recordset &record, const QString &field)
{
    const QVariant v = record.value(field);
    return v.isNull() ? QDate() : v.toDateTime().date();
}

Decimal savedDecimalOf(const core::Recordset &record, const QString &field)
{
    const QVariant v = record.value(field);
    if (v.isNull())
        return Decimal();
    // A float 0.1 widened to double is about 0.1000000015 and would compare as more than a double
    // 0.1. The shortest decimal of the float itself is 0.1, so equal odometer readings stay equal
    // in ValidateOrder.
    if (v.metaType().id() == QMetaType::Float)
        return Decimal::fromFloatShortest(v.toFloat());
    return Decimal::fromDoubleShortest(v.toDouble());
}

bool blank(const core::Recordset &record, const QString &field)
{
    return record.text(field).trimmed().isEmpty();
}

core::Failure saveFailure(const QString &detail)
{
    return core::Failure{SaveFailed, detail};
}

// The value a field of the stored row gets: the record's, except for what the save itself
// decides.
QVariant storedValue(const OrderField &f, const core::Recordset &record, const OrderSave &save,
                     qint64 number, const OrderTotalsResult &totals)
{
    // The map holds pointers to members, not amounts, so it is built once and still reads the
    // totals passed in with each call.
    static const QHash<QString, core::Money OrderTotalsResult::*> sums = {
        {u"PNAL_UPT"_s, &OrderTotalsResult::PNAL_UPT},
        {u"PNAL_UZI"_s, &OrderTotalsResult::PNAL_UZI},
        {u"PNAL_DNUKIZ"_s, &OrderTotalsResult::PNAL_DNUKIZ},
        {u"PNAL_PTUKIZ"_s, &OrderTotalsResult::PNAL_PTUKIZ},
        {u"PNAL_OTUKIZ"_s, &OrderTotalsResult::PNAL_OTUKIZ},
    };
    // When adding, the number may be higher than the one in the record, so the record's own value
    // must not be stored.
    if (f.name == u"PNAL_RBR")
        return number;
    if (f.name == u"PNAL_ZAPIIP")
        return save.employeeName.left(f.size);
    if (f.name == u"PNAL_STA")
        return 0;
    if (f.name == u"PNAL_USR")
        return save.userLogin.left(f.size);
    if (const auto sum = sums.constFind(f.name); sum != sums.constEnd())
        return QVariant::fromValue(totals.*(*sum));
    for (int b = 1; b <= 7; ++b) {
        const QString prefix = PerDiemPrefix(b);
        if (!f.name.startsWith(prefix + u"JOPPD_"_s))
            continue;
        // Every block with a country is paid like block 1; the codes are typed there only.
        if (blank(record, prefix + u"ZOB"_s))
            return QString();
        // Replacing the block's prefix with PNAL_DN names block 1's field of the same suffix. For
        // block 1 itself that is the field being stored.
        return record.text(u"PNAL_DN"_s + f.name.mid(prefix.size()));
    }
    const QVariant v = record.value(f.name);
    // The cut comes before the trim, so blanks that the cut leaves at the end go too: with a width
    // of 5, "Novi Sad" becomes "Novi " and then "Novi".
    if (f.type == core::FieldType::Text && f.size > 0)
        return core::rightTrimmed(v.toString().left(f.size));
    return v;
}

// The fields listed here keep their stored values on an edit, and on a new row the save sets
// nothing in them.
bool written(const OrderField &f)
{
    static const QStringList kept = {u"AUTOID"_s, u"PNAL_VDN"_s, u"PNAL_COLOR"_s, u"PNAL_BLA"_s,
                                     u"PNAL_NAP"_s};
    return !kept.contains(f.name);
}

// The first number at or above `typed` that no order with `subNumber` holds.
Result<qint64> firstFreeNumber(core::SyLibClsDataBase &db, const QString &table, qint64 typed,
                               const QString &subNumber)
{
    core::Recordset taken;
    if (!taken.open(db,
                    u"SELECT PNAL_RBR FROM "_s + table +
                        u" WHERE PNAL_RBRADD = ? AND PNAL_RBR >= ? ORDER BY PNAL_RBR"_s,
                    {subNumber, typed}))
        return core::recordsetFailure(taken.lastError(), SaveFailed);
    // Walks the taken numbers in ascending order and stops at the first gap. With 5 typed and 5, 6
    // and 8 taken, number goes to 6, then 7, and the 8 ends the loop with 7 free. The ORDER BY is
    // essential, since an unsorted 8 would end the search too early.
    qint64 number = typed;
    for (bool more = taken.moveFirst(); more && !taken.isEOF(); more = taken.moveNext()) {
        const qint64 n = taken.value(0).toLongLong();
        if (n > number)
            break;
        if (n == number)
            ++number;
    }
    return number;
}

} // namespace

// The arrays count from 0 and the field prefixes from 1, so index 0 holds block 1. SaveOrder
// passes the result to OrderTotals, so the stored sums follow the line amounts and not any totals
// the record carries.
OrderLines OrderLinesOf(const core::Recordset &record)
{
    OrderLines lines;
    for (int i = 0; i < 7; ++i) {
        lines.DNIZD[i] = record.money(PerDiemPrefix(i + 1) + u"IZD"_s);
        lines.PTIZ[i] = record.money(TransportPrefix(i + 1) + u"IZ"_s);
    }
    for (int i = 0; i < 6; ++i)
        lines.OTIZ[i] = record.money(OtherCostPrefix(i + 1) + u"IZ"_s);
    lines.PNAL_PJM = record.money(u"PNAL_PJM"_s);
    return lines;
}

// The first check that fails ends the run, so the order of the checks decides which problem the
// user sees. An empty FieldProblem is still a refusal; only nullopt lets the order through.
core::Validation ValidateOrder(const core::Recordset &record)
{
    const auto problem = [](const char16_t *field, const char16_t *message = u"") {
        return FieldProblem{QString::fromUtf16(field), QString::fromUtf16(message), 48};
    };
    if (!common::sy_util::CheckWriteRight(QString(), QString()))
        return FieldProblem{};
    // An empty date skips the year and period check here and is refused further down, after the
    // number and the place.
    const QDate date = savedDateOf(record, u"PNAL_DAT"_s);
    if (date.isValid() && !common::sy_util::CheckDocumentDate(date, true))
        return FieldProblem{};
    if (record.value(u"PNAL_RBR"_s).toLongLong() <= 0)
        return problem(u"PNAL_RBR", u"Redni broj mora biti veći od nule!");
    if (blank(record, u"PNAL_MJE"_s))
        return problem(u"PNAL_MJE", u"Mjesto mora biti popunjeno!");
    if (!date.isValid())
        return problem(u"PNAL_DAT");
    // The range is tested before the cast because narrowing would wrap: 4294967297 would become 1
    // and be checked as employee 1.
    const qint64 employee = record.value(u"PNAL_ZAP"_s).toLongLong();
    if (employee < std::numeric_limits<std::int32_t>::min() ||
        employee > std::numeric_limits<std::int32_t>::max() ||
        !codelists::sy_util::CheckEmployeeNumber(std::int32_t(employee)))
        return problem(u"PNAL_ZAP");
    if (blank(record, u"PNAL_VPS"_s))
        return problem(u"PNAL_VPS", u"Vrsta prijevoznog sredstva mora biti unešena!");
    if (blank(record, u"PNAL_REL"_s))
        return problem(u"PNAL_REL", u"Relacija mora biti unešena!");
    if (blank(record, u"PNAL_ZEM"_s))
        return problem(u"PNAL_ZEM", u"Zemlja putovanja mora biti unešena!");
    const QDate departure = savedDateOf(record, u"PNAL_DOD"_s);
    if (!departure.isValid())
        return problem(u"PNAL_DOD", u"Datum polaska mora biti popunjen!");
    const QDate ret = savedDateOf(record, u"PNAL_DDO"_s);
    if (!ret.isValid())
        return problem(u"PNAL_DDO", u"Datum povratka mora biti popunjen!");
    if (ret < departure)
        return problem(u"PNAL_DDO", u"Datum povratka mora biti isti ili veći od datuma polaska!");
    if (savedDecimalOf(record, u"PNAL_ZKMPS"_s) < savedDecimalOf(record, u"PNAL_PKMPS"_s))
        return problem(u"PNAL_ZKMPS", u"Završno stanje brojila mora biti veće ili jednako "
                                      u"početnom stanju brojila!");
    return std::nullopt;
}

Result<qint64> SaveOrder(core::SyLibClsDataBase &db, const core::Recordset &record,
                         const OrderSave &save, qint64 *lastTried)
{
    const QString table = OrderTableName(save.year);
    if (table.isEmpty() || OrderRecord().empty())
        return saveFailure(u"Tablica putnih naloga za godinu %1 nije definirana."_s.arg(save.year));
    // The sums are worked out before a transaction begins, so a failure here leaves nothing
    // started in the database.
    const auto totals = OrderTotals(OrderLinesOf(record));
    if (!totals)
        return totals.failure();
    const qint64 typed = record.value(u"PNAL_RBR"_s).toLongLong();
    // The same key goes to the number search and to the row lookup, so both speak of the same
    // sub-number.
    const QString subNumber = core::boundKey(record.text(u"PNAL_RBRADD"_s), 1);
    // Set before any database work, so the caller has a number to show even when the transaction
    // or the search fails. It is replaced once a free number is known.
    if (lastTried)
        *lastTried = typed;

    std::optional<core::TransactionGuard> guard;
    if (save.inTransaction) {
        // Without a transaction the header and its rows would be written one by one.
        guard.emplace(db.Connection());
        if (!guard->isActive())
            return core::asSaveFailure(core::transactionStepFailure(db.Connection(), SaveFailed));
    }

    qint64 number = typed;
    if (save.adding) {
        const auto free = firstFreeNumber(db, table, typed, subNumber);
        if (!free)
            return free.failure();
        number = free.value();
        // The search itself has no upper limit: with 999999 typed and taken it gives 1000000. The
        // caller is then told 999999, the last number allowed, and the save fails just below.
        if (lastTried)
            *lastTried = std::min(number, LastOrderNumber);
        if (number > LastOrderNumber)
            return core::Failure{u"Nema slobodnog rednog broja putnog naloga do 999999."_s,
                                 u"%1: od broja %2 nema slobodnog broja"_s.arg(table).arg(typed)};
    }

    // On an edit this fetches the row to change. When adding, the number was just found free, so
    // the query serves to give addNew the table's columns.
    core::Recordset row;
    if (!row.open(db, u"SELECT * FROM "_s + table + u" WHERE PNAL_RBR = ? AND PNAL_RBRADD = ?"_s,
                  {number, subNumber}, core::LockType::Optimistic))
        return core::recordsetFailure(row.lastError(), SaveFailed);
    if (save.adding) {
        if (!row.addNew())
            return core::recordsetFailure(row.lastError(), SaveFailed);
    } else if (save.asRead.isEmpty()) {
        // Without the snapshot from loading, updateAsRead would have nothing to compare the stored
        // row with, so an edit that lacks it is refused before any field is set.
        return saveFailure(
            u"%1: nalog %2%3 nije učitan prije spremanja"_s.arg(table).arg(number).arg(subNumber));
    } else if (row.recordCount() == 0) {
        return core::Failure{
            core::RowDeletedText,
            u"%1: nalog %2%3 više ne postoji"_s.arg(table).arg(number).arg(subNumber)};
    }
    for (const OrderField &f : OrderRecord()) {
        // A field of the definition that this year's table does not have is skipped instead of
        // failing the save.
        if (!written(f) || row.fieldIndex(f.name) < 0)
            continue;
        if (!row.setValue(f.name, storedValue(f, record, save, number, totals.value())))
            return saveFailure(f.name + u": "_s + row.lastError().description);
    }
    // The row read just now only finds the stored row; what is checked is what the editor
    // loaded, so a change made since by another workstation is not overwritten.
    if (!(save.adding ? row.update() : row.updateAsRead(save.asRead)))
        return core::recordsetFailure(row.lastError(), SaveFailed);
    // Without a guard there is nothing to commit and the update above already ended the save. With
    // one, the number may be returned only after the commit succeeds.
    if (guard && !guard->commit()) {
        core::Failure failure =
            core::asSaveFailure(core::transactionStepFailure(db.Connection(), SaveFailed));
        failure.detail = table + u": "_s + failure.detail;
        return failure;
    }
    return number;
}

} // namespace zorvu::travel
