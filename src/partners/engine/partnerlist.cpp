/*
 * Builds the partner list's SQL from its filters, supplies the data shown with the list and
 * deletes its current partner. PartnerListStatement returns text and values separately, and each
 * condition that holds a "?" adds its values at the same moment, so both stay in the same order.
 * DeletePartner works through the list recordset's own connection, so that the dependent rows and
 * the partner go in one transaction.
 */
#include "partnerlist.h"

#include <common/engine/registerkey.h>

#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

const QString DeleteFailedText = u"Brisanje partnera nije uspjelo!"_s;

// "%text%" for LIKE ... ESCAPE '!': the pattern characters of the text stand for themselves.
QString containsPattern(const QString &text)
{
    // The escape sign is escaped as well, otherwise a typed "!" would change the meaning of the
    // next character: "5%!" becomes "%5!%!!%".
    const QChar escape(core::SqlDialect::LikeEscape);
    QString pattern = u"%"_s;
    for (const QChar c : text) {
        if (c == escape || c == u'%' || c == u'_')
            pattern += escape;
        pattern += c;
    }
    return pattern + u'%';
}

} // namespace

BoundStatement PartnerListStatement(const core::SqlDialect &dialect, const PartnerListQuery &query)
{
    QStringList conditions;
    QVariantList values;
    if (!query.name.isEmpty()) {
        const QString like = u" LIKE "_s + core::SqlDialect::caseBlindFold(u"?"_s) +
                             u" ESCAPE '"_s + QChar(core::SqlDialect::LikeEscape) + u'\'';
        conditions << u"("_s + core::SqlDialect::caseBlindFold(u"PART_NAZ"_s) + like + u" OR "_s +
                          core::SqlDialect::caseBlindFold(u"PART_OPI"_s) + like + u')';
        // Bound twice, once for the name and once for the description.
        values << containsPattern(query.name) << containsPattern(query.name);
    }
    // Entry 0 adds no condition. In the waste register's case any entry above 1 selects kind 2.
    if (query.kindEntry > 0) {
        // A partner without a person kind counts as a legal person.
        if (query.wasteKinds)
            conditions << (query.kindEntry == 1
                               ? u"(PART_OTPAD_PARSTR IS NULL OR PART_OTPAD_PARSTR <= 1)"_s
                               : u"PART_OTPAD_PARSTR = 2"_s);
        else {
            conditions << u"PART_VRS = ?"_s;
            values << query.kindEntry;
        }
    }
    // A null mark counts as active, so it has to be tested apart: in SQL a null compared with 1 is
    // not true.
    if (query.activity == PartnerActivity::Active)
        conditions << u"(PART_AKT IS NULL OR PART_AKT <> 1)"_s;
    else if (query.activity == PartnerActivity::Inactive)
        conditions << u"PART_AKT = 1"_s;
    QString sql = u"SELECT * FROM PART"_s;
    if (!conditions.isEmpty())
        sql += u" WHERE "_s + conditions.join(u" AND "_s);
    // With numeric order code 9 comes before 10; as text "10" comes before "9".
    sql += u" ORDER BY "_s +
           (query.numericCodes ? dialect.numericOrder(u"PART_SIF"_s) : u"PART_SIF"_s);
    if (query.descending)
        sql += u" DESC"_s;
    return {sql, values};
}

QString PartnerEmptyListStatement()
{
    // Relies on no partner having this code; the result has PART's columns but no rows.
    return u"SELECT * FROM PART WHERE PART_SIF = 'XYZXYZXYZX' ORDER BY PART_SIF"_s;
}

QStringList PartnerKindFilterItems(bool wasteKinds)
{
    if (wasteKinds)
        return {u"<Svi>"_s, u"1 - Pravne osobe"_s, u"2 - Fizičke osobe"_s};
    return {u"<Svi>"_s, u"1 - Kupci"_s, u"2 - Dobavljači"_s};
}

core::Result<QHash<QString, qint64>> PartnerGroupColours(core::SyLibClsDataBase &db)
{
    core::Recordset rs;
    if (!rs.open(db, u"SELECT DSIF_SIF, DSIF_BCK FROM DSIF WHERE DSIF_VRS = ? ORDER BY DSIF_SIF"_s,
                 {u"PART_GRU"_s}))
        return core::recordsetFailure(rs.lastError(), u"Grupe partnera nisu pročitane."_s);
    QHash<QString, qint64> colours;
    // The keys have no trailing blanks, so a group code has to be right-trimmed before it is
    // looked up here.
    for (bool more = rs.moveFirst(); more && !rs.isEOF(); more = rs.moveNext())
        colours.insert(core::rightTrimmed(rs.text(u"DSIF_SIF"_s)),
                       rs.value(u"DSIF_BCK"_s).toLongLong());
    return colours;
}

core::Result<bool> PartnerHasStockDocuments(core::SyLibClsDataBase &db, int year,
                                            const QString &partner)
{
    // The year is part of the table's name, which cannot be bound: 2024 reads ZDOK2024.
    return common::keyExists(db, u"ZDOK"_s + QString::number(year), u"ZDOK_PAR"_s, partner, 10);
}

core::Status DeletePartner(core::Recordset &list)
{
    // Without a current row nothing is deleted, and this counts as success.
    if (list.currentViewRow() < 0)
        return {};
    // Read before any deletion, while the current row still exists.
    const QString partner = core::rightTrimmed(list.text(u"PART_SIF"_s));
    QSqlDatabase connection = list.database();
    core::TransactionGuard guard(connection);
    if (!guard.isActive())
        return core::transactionStepFailure(connection, DeleteFailedText);
    // The dependent rows go first; a return on any failure leaves the guard uncommitted.
    for (const QString &sql :
         {u"DELETE FROM DZRN WHERE DZRN_PAR = ?"_s, u"DELETE FROM DAOT WHERE DAOT_PAR = ?"_s}) {
        core::SqlStatement q(connection);
        if (!q.prepare(sql))
            return q.failure(DeleteFailedText);
        q.addBindValue(partner);
        if (!q.exec())
            return q.failure(DeleteFailedText);
    }
    if (!list.deleteRecord())
        return core::recordsetFailure(list.lastError(), DeleteFailedText);
    if (!guard.commit())
        return core::transactionStepFailure(connection, DeleteFailedText);
    return {};
}

} // namespace zorvu::partners
