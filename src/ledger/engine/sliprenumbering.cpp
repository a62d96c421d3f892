/*
 * Renumbers one cash desk's receipts and payment slips dated from a given day on, after checking
 * that the chosen start numbers fit. The check and the run go through the same table of kinds and
 * the same ordered query, so both split the slips by date in the same way. RenumberSlips repeats
 * none of the checks, so validateRenumbering has to pass first with the same year and criteria.
 */
#include "sliprenumbering.h"

#include "cashdeskprints.h"

#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

#include <QList>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

constexpr int RenumberDeskWidth = 3;
const QString RenumberFailed = u"Obnavljanje rednih brojeva nije uspjelo."_s;

// The kind is matched against PFBL_X. The code that picks a start number tests only for kind 1 and
// gives paymentsStart to anything else, so a further row here would need its own choice there.
struct RenumberKind
{
    int kind;
    int temporaryBase;
    const char16_t *startField;
    const char16_t *emptyStart;
    const char16_t *startTooLow;
};

// clang-format off
constexpr RenumberKind RenumberKinds[] = {
    {1, 910000, u"tdbn_krit_rrbr_prb_upl", u"Početni redni broj uplatnice mora biti popunjen!", u"Početni redni broj uplatnice mora biti veći!"},
    {2, 920000, u"tdbn_krit_rrbr_prb_isp", u"Početni redni broj naloga mora biti popunjen!", u"Početni redni broj isplatnice mora biti veći!"},
};
// clang-format on

// The numbers of the kind's slips of the desk, earlier (before the date) or from the date on,
// in date order and on one date by number; AUTOID with them for the later ones.
core::Result<QList<std::pair<int, QVariant>>> renumberSlipsOf(core::SyLibClsDataBase &db, int year,
                                                              const RenumberCriteria &c, int kind,
                                                              bool earlier)
{
    core::SqlStatement q(db);
    q.setForwardOnly(true);
    // Only the comparison differs between the two halves, so they never overlap: a slip dated
    // exactly c.from counts as later and gets a new number.
    const QString sql = u"SELECT PFBL_RBR,AUTOID FROM "_s + slipTableName(year) +
                        u" WHERE PFBL_X = ? AND PFBL_FBL = ? AND PFBL_DAT "_s +
                        (earlier ? u"<"_s : u">="_s) +
                        u" ? ORDER BY PFBL_DAT,PFBL_X,PFBL_FBL,PFBL_RBR"_s;
    if (!q.prepare(sql))
        return q.failure(RenumberFailed);
    q.addBindValue(kind);
    q.addBindValue(core::boundKey(c.desk, RenumberDeskWidth));
    q.addBindValue(c.from);
    if (!q.exec())
        return q.failure(RenumberFailed);
    // The rows are read out in full first, because the caller goes on to change PFBL_RBR, one of
    // the columns this query sorts by.
    QList<std::pair<int, QVariant>> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1)});
    return rows;
}

} // namespace

core::Validation validateRenumbering(core::SyLibClsDataBase &db, int year,
                                     const RenumberCriteria &c)
{
    if (!c.renumber)
        return std::nullopt;
    if (!c.from.isValid())
        return core::FieldProblem{u"tdbd_krit_rrbr_dat"_s, u"Datum mora biti popunjen!"_s};
    for (const RenumberKind &k : RenumberKinds) {
        const QString field = QString::fromUtf16(k.startField);
        const int start = k.kind == 1 ? c.receiptsStart : c.paymentsStart;
        if (start <= 0)
            return core::FieldProblem{field, QString::fromUtf16(k.emptyStart)};
        const auto earlier = renumberSlipsOf(db, year, c, k.kind, true);
        const auto later = renumberSlipsOf(db, year, c, k.kind, false);
        if (!earlier || !later)
            return core::FieldProblem{field, RenumberFailed};
        // Without earlier slips there is nothing to collide with, so a start above 0 is enough.
        if (earlier.value().isEmpty())
            continue;
        // The latest earlier slip bounds the start; an earlier slip with a higher number
        // inside the new range would meet one of the new numbers in the middle of the run.
        const qint64 lastNew = qint64(start) + later.value().size() - 1;
        // With start 50 and three later slips the new numbers are 50 to 52: earlier slips ending
        // in 49 pass, but a 51 among them is refused. Without later slips lastNew is 49, the range
        // is empty and only this first test counts.
        bool meets = earlier.value().constLast().first >= start;
        for (const auto &[number, id] : earlier.value())
            meets = meets || (number >= start && number <= lastNew);
        if (meets)
            return core::FieldProblem{field, QString::fromUtf16(k.startTooLow)};
    }
    return std::nullopt;
}

core::Status RenumberSlips(core::SyLibClsDataBase &db, int year, const RenumberCriteria &c)
{
    if (!c.renumber)
        return {};
    // Both kinds share this guard, so a failure among the payment slips also takes back the
    // receipts already renumbered.
    core::TransactionGuard guard(db.Connection());
    if (!guard.isActive())
        return core::transactionStepFailure(db.Connection(), RenumberFailed);
    core::SqlStatement update(db);
    if (!update.prepare(u"UPDATE "_s + slipTableName(year) +
                        u" SET PFBL_RBR = ? WHERE AUTOID = ?"_s))
        return update.failure(RenumberFailed);
    for (const RenumberKind &k : RenumberKinds) {
        const auto slips = renumberSlipsOf(db, year, c, k.kind, false);
        if (!slips)
            return slips.failure();
        const int start = k.kind == 1 ? c.receiptsStart : c.paymentsStart;
        // Temporary numbers first, so no new number meets an old one of the same desk.
        for (const int base : {k.temporaryBase + 1, start}) {
            // Slips 5, 6, 7 with start 6 become 910001 to 910003 and then 6, 7, 8; written
            // directly, the first would take 6 while the second still held it. Both passes walk
            // the list read before any write, so the order stays the same.
            int next = base;
            for (const auto &[number, id] : slips.value()) {
                update.addBindValue(next++);
                update.addBindValue(id);
                if (!update.exec())
                    return update.failure(RenumberFailed);
            }
        }
    }
    if (!guard.commit())
        return core::transactionStepFailure(db.Connection(), RenumberFailed);
    return {};
}

} // namespace zorvu::ledger
