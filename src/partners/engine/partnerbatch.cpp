/*
 * Two batch runs over the partner table PART, each writing inside one transaction. The status
 * change is a single UPDATE over a code range, so the database picks the rows. The kind update
 * first collects in memory what the ledger tables say about each partner code, folding the account
 * groups through KindAfterAccount, and only then opens its transaction and writes the kinds that
 * differ. A failure returns before the commit, so a run takes effect as a whole or not at all.
 */
#include "partnerbatch.h"

#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

#include <QHash>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

const QString StatusFailedText = u"Promjena statusa partnera nije uspjela."_s;
const QString KindFailedText = u"Ažuriranje vrste partnera nije uspjelo."_s;

// Partner codes as the tables compare them: without trailing blanks, letter case aside.
QString partnerKey(const QString &code)
{
    return core::rightTrimmed(code).toUpper();
}

} // namespace

QString StatusOfEntry(const QString &entry)
{
    // An entry that starts with a blank gives an empty status, because the one character taken is
    // then trimmed away.
    return entry.left(1).trimmed();
}

core::Result<int> ChangePartnerStatus(core::SyLibClsDataBase &db, const StatusChange &change)
{
    QSqlDatabase connection = db.Connection();
    core::TransactionGuard guard(connection);
    if (!guard.isActive())
        return core::transactionStepFailure(connection, StatusFailedText);
    core::SqlStatement q(db);
    // COALESCE on both sides makes a null status equal to an empty one, so an empty old status
    // also finds rows where PART_ISTA is null. The values below are bound in the order of the
    // question marks.
    if (!q.prepare(u"UPDATE PART SET PART_ISTA = COALESCE(?, ''), PART_DSTA = ? WHERE "
                   "PART_SIF >= COALESCE(?, '') AND PART_SIF <= COALESCE(?, '') AND "
                   "COALESCE(PART_ISTA, '') = COALESCE(?, '')"_s))
        return q.failure(StatusFailedText);
    const core::SqlDialect &dialect = db.dialect();
    q.addBindValue(change.newStatus);
    // An invalid date goes in as a null value, so the row does not keep the date of its earlier
    // status.
    q.addBindValue(dialect.bindValue(change.date.isValid() ? QVariant(change.date) : QVariant()));
    q.addBindValue(core::boundKey(change.fromCode, 10));
    q.addBindValue(core::boundKey(change.toCode, 10));
    q.addBindValue(change.oldStatus);
    if (!q.exec())
        return q.failure(StatusFailedText);
    const int changed = q.numRowsAffected();
    if (!guard.commit())
        return core::transactionStepFailure(connection, StatusFailedText);
    return changed;
}

// Folds one account at a time into the kind so far, in any order: -1, then 120 gives 1, then 220
// gives 0. Once 0 it stays 0.
int KindAfterAccount(int found, const QString &account)
{
    const QString group = account.left(3);
    if (group == u"120"_s)
        return found < 0 || found == 1 ? 1 : 0;
    if (group == u"220"_s)
        return found < 0 || found == 2 ? 2 : 0;
    return found;
}

core::Status UpdatePartnerKinds(core::SyLibClsDataBase &db, int year, int yearsBack,
                                const std::function<void(int)> &progress)
{
    // One statement per year gives every partner's distinct account groups of that year.
    QHash<QString, int> found;
    const core::SqlDialect &dialect = db.dialect();
    for (int i = 0; i <= yearsBack; ++i) {
        const QString lines = u"FPGP"_s + QString::number(year - i);
        if (!db.DatabaseTable_Exist(lines))
            continue;
        const QString group = dialect.left(u"FPGP_KON"_s, 3);
        core::Recordset rs;
        if (!rs.open(db, u"SELECT DISTINCT FPGP_ANS, "_s + group + u" AS KONTO FROM "_s + lines +
                             u" WHERE "_s + group + u" IN ('120', '220')"_s))
            return core::recordsetFailure(rs.lastError(), KindFailedText);
        for (bool more = rs.moveFirst(); more && !rs.isEOF(); more = rs.moveNext()) {
            const QString partner = partnerKey(rs.text(u"FPGP_ANS"_s));
            // The kind carries over between years: 120 in one year and 220 in another end as 0.
            found[partner] = KindAfterAccount(found.value(partner, -1), rs.text(u"KONTO"_s));
        }
    }

    core::Recordset partners;
    if (!partners.open(db, u"SELECT AUTOID, PART_SIF, PART_VRS FROM PART ORDER BY PART_SIF"_s))
        return core::recordsetFailure(partners.lastError(), KindFailedText);
    QSqlDatabase connection = db.Connection();
    core::TransactionGuard guard(connection);
    if (!guard.isActive())
        return core::transactionStepFailure(connection, KindFailedText);
    core::SqlStatement write(db);
    if (!write.prepare(u"UPDATE PART SET PART_VRS = ? WHERE AUTOID = ?"_s))
        return write.failure(KindFailedText);
    const int count = partners.recordCount();
    int done = 0;
    for (bool more = partners.moveFirst(); more && !partners.isEOF(); more = partners.moveNext()) {
        ++done;
        // Unchanged partners count too: with three partners the calls give 33, 67 and 100.
        if (progress)
            progress(int(std::lround(done * 100.0 / count)));
        const int kind = found.value(partnerKey(partners.text(u"PART_SIF"_s)), -1);
        const QVariant stored = partners.value(u"PART_VRS"_s);
        // A null kind would read as 0 through toInt, so it is tested apart; otherwise a partner
        // whose kind becomes 0 would keep the null.
        if (kind < 0 || (!stored.isNull() && stored.toInt() == kind))
            continue;
        write.addBindValue(kind);
        write.addBindValue(partners.value(u"AUTOID"_s));
        if (!write.exec())
            return write.failure(KindFailedText);
    }
    if (!guard.commit())
        return core::transactionStepFailure(connection, KindFailedText);
    return {};
}

} // namespace zorvu::partners
