/*
 * Adds up the analytic ledger lines by partner and stores the result in PART, and answers whether
 * a partner has such lines. sumYear reads one year into totals by partner code;
 * ComputePartnerLedgerStates merges the year before and the working year into one map of states
 * and then writes the map. Reading and adding finish before the transaction opens, so an overflow
 * or read failure leaves PART untouched. analyticLinesStatement builds the queries for both uses,
 * which keeps their idea of an analytic line the same.
 */
#include "partnerledger.h"

#include "sy_ufin.h"

#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

#include <QHash>

#include <map>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

const QString StateFailureText = u"Izračun stanja partnera nije uspio."_s;

// The analytic lines of one year's ledger: partner, document kind and the two amounts.
QString analyticLinesStatement(int year, const QString &chartSuffix, const QString &columns,
                               const QString &where = QString())
{
    const QString lines = u"FPGP"_s + QString::number(year);
    const QString chart = u"FKON"_s + chartSuffix;
    // The condition on FKON_ANA drops lines whose account is not in the chart, as the join leaves
    // it NULL for them. `where` is appended as it stands and so has to begin with " AND "; with
    // two tables joined, a column name found in both needs its table prefix.
    return u"SELECT "_s + columns + u" FROM "_s + lines + u" LEFT JOIN "_s + chart + u" ON "_s +
           lines + u".FPGP_KON = "_s + chart + u".FKON_SIF WHERE "_s + chart + u".FKON_ANA = 1"_s +
           where;
}

struct YearTotals
{
    core::Money openingDebit, openingCredit, turnoverDebit, turnoverCredit;
};

// Leaves `sum` as it was when the result does not fit.
bool addTo(core::Money &sum, core::Money amount)
{
    const std::optional<core::Money> total = core::Money::checkedAdd(sum, amount);
    if (!total)
        return false;
    sum = *total;
    return true;
}

// Sums one year's analytic lines by partner code; with
// `openingKind` the "PS" lines go to the opening columns, otherwise every line does.
core::Result<std::map<QString, YearTotals>> sumYear(core::SyLibClsDataBase &db, int year,
                                                    const QString &chartSuffix, bool openingKind,
                                                    const std::function<void(int)> &progress)
{
    core::Recordset rs;
    if (!rs.open(db, analyticLinesStatement(year, chartSuffix,
                                            u"FPGP_ANS, FPGP_ISP, FPGP_DUG, FPGP_POT"_s) +
                         u" ORDER BY FPGP_ANS"_s))
        return core::recordsetFailure(rs.lastError(), StateFailureText);
    std::map<QString, YearTotals> totals;
    const int count = rs.recordCount();
    int read = 0;
    int shown = -1;
    for (bool more = rs.moveFirst(); more && !rs.isEOF(); more = rs.moveNext()) {
        // Trailing blanks are cut so that differently padded codes share one entry.
        const QString partner = core::rightTrimmed(rs.text(u"FPGP_ANS"_s));
        YearTotals &t = totals[partner];
        // Without `openingKind` the line's kind is not looked at and the turnover columns stay
        // zero.
        const bool opening = !openingKind || rs.text(u"FPGP_ISP"_s).trimmed() == u"PS"_s;
        if (!addTo(opening ? t.openingDebit : t.turnoverDebit, rs.money(u"FPGP_DUG"_s)) ||
            !addTo(opening ? t.openingCredit : t.turnoverCredit, rs.money(u"FPGP_POT"_s)))
            return core::amountTooLarge(u"FPGP"_s + QString::number(year) + u' ' + partner);
        ++read;
        // Reported when the whole percentage changes: 3 rows give 33, 67 and 100. `shown` starts
        // at -1 so that a first value of 0 is reported too.
        const int percent = count > 0 ? int(std::lround(read * 100.0 / count)) : 100;
        if (progress && percent != shown)
            progress(shown = percent);
    }
    return totals;
}

} // namespace

// Compares without signs but subtracts with them: 100 and 250 give {0, 150}, while -300 and 100
// give {-400, 0}.
std::optional<Balance> balanceOf(core::Money debit, core::Money credit)
{
    const auto magnitude = [](core::Money m) { return m < core::Money() ? -m : m; };
    if (magnitude(debit) < magnitude(credit)) {
        const auto rest = core::Money::checkedSub(credit, debit);
        return rest ? std::optional(Balance{core::Money(), *rest}) : std::nullopt;
    }
    const auto rest = core::Money::checkedSub(debit, credit);
    return rest ? std::optional(Balance{*rest, core::Money()}) : std::nullopt;
}

core::Status ComputePartnerLedgerStates(core::SyLibClsDataBase &db, int year,
                                        const QString &chartSuffix,
                                        const std::function<void(int)> &progress)
{
    const bool opening = sy_ufin::HasOpeningBalance(db, year);
    std::map<QString, PartnerLedgerState> states;
    const auto tooLarge = [](const QString &partner) {
        return core::amountTooLarge(u"Stanje partnera "_s + partner);
    };

    if (!opening && db.DatabaseTable_Exist(u"FPGP"_s + QString::number(year - 1))) {
        auto before = sumYear(db, year - 1, chartSuffix, false, progress);
        if (!before)
            return before.failure();
        for (const auto &[partner, t] : before.value()) {
            const std::optional<Balance> b = balanceOf(t.openingDebit, t.openingCredit);
            if (!b)
                return tooLarge(partner);
            states[partner] = {t.openingDebit, t.openingCredit, {}, {}, b->debit, b->credit};
        }
    }

    auto current = sumYear(db, year, chartSuffix, true, progress);
    if (!current)
        return current.failure();
    for (const auto &[partner, t] : current.value()) {
        // Creates a zero state for a partner without lines in the year before.
        PartnerLedgerState &s = states[partner];
        const auto debit = core::Money::checkedAdd(t.openingDebit, t.turnoverDebit);
        const auto credit = core::Money::checkedAdd(t.openingCredit, t.turnoverCredit);
        // The two years are balanced separately and their sides added, not netted again: 100 debit
        // from the year before and 40 credit now stay as 100 and 40.
        const std::optional<Balance> b =
            debit && credit ? balanceOf(*debit, *credit) : std::nullopt;
        if (!b || !addTo(s.openingDebit, t.openingDebit) ||
            !addTo(s.openingCredit, t.openingCredit) || !addTo(s.turnoverDebit, t.turnoverDebit) ||
            !addTo(s.turnoverCredit, t.turnoverCredit) || !addTo(s.balanceDebit, b->debit) ||
            !addTo(s.balanceCredit, b->credit))
            return tooLarge(partner);
    }

    QSqlDatabase connection = db.Connection();
    core::TransactionGuard guard(connection);
    if (!guard.isActive())
        return core::transactionStepFailure(connection, StateFailureText);
    core::SqlStatement zero(db);
    // Clears partners without lines too, which is why all-zero states can be skipped in the loop
    // below.
    if (!zero.exec(u"UPDATE PART SET PART_PSDUG = 0, PART_PSPOT = 0, PART_DUG = 0, "
                   "PART_POT = 0, PART_SDUG = 0, PART_SPOT = 0"_s))
        return zero.failure(StateFailureText);
    core::SqlStatement write(db);
    if (!write.prepare(u"UPDATE PART SET PART_PSDUG = ?, PART_PSPOT = ?, PART_DUG = ?, "
                       "PART_POT = ?, PART_SDUG = ?, PART_SPOT = ? WHERE PART_SIF = ?"_s))
        return write.failure(StateFailureText);
    const core::SqlDialect &dialect = db.dialect();
    for (const auto &[partner, s] : states) {
        if (s == PartnerLedgerState{})
            continue;
        // Values are bound by position, so this order has to match the SET list, with the partner
        // code last for the WHERE.
        for (const core::Money &m : {s.openingDebit, s.openingCredit, s.turnoverDebit,
                                     s.turnoverCredit, s.balanceDebit, s.balanceCredit})
            write.addBindValue(dialect.columnValue(QVariant::fromValue(m)));
        write.addBindValue(partner);
        if (!write.exec())
            return write.failure(StateFailureText);
    }
    // Until this commit succeeds neither the zeroing nor the new values are kept.
    if (!guard.commit())
        return core::transactionStepFailure(connection, StateFailureText);
    return {};
}

core::Result<bool> PartnerHasAnalyticLines(core::SyLibClsDataBase &db, int year,
                                           const QString &chartSuffix, const QString &partner)
{
    core::SqlStatement q(db);
    q.setForwardOnly(true);
    const QString lines = u"FPGP"_s + QString::number(year);
    // One row is enough to answer, so the statement is cut to the first. The partner code is bound
    // as given, without the trimming sumYear does. A missing ledger table comes back as a failure,
    // not as false.
    if (!q.prepare(analyticLinesStatement(year, chartSuffix, lines + u".AUTOID"_s,
                                          u" AND "_s + lines + u".FPGP_ANS = ?"_s) +
                   db.dialect().topN(1)))
        return q.failure(u"Provjera prometa partnera nije uspjela."_s);
    q.addBindValue(partner);
    if (!q.exec())
        return q.failure(u"Provjera prometa partnera nije uspjela."_s);
    return q.next();
}

} // namespace zorvu::ledger
