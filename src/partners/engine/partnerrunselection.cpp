/*
 * Supplies the SQL condition, the account list and the input checks that narrow a run over
 * partners. The condition is a text to be placed in a statement on PART, since its subqueries
 * refer to PART.PART_SIF. The accounts are read into a plain list, and the checks stop at the
 * first problem.
 */
#include "partnerrunselection.h"

#include <ledger/engine/chartofaccounts.h>

#include <codelists/engine/codechecks.h>

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

QString ledgerActivityCondition(core::SyLibClsDataBase &db,
                                const ledger::OpenItemsSettings &settings, int openingOption)
{
    QStringList exists;
    for (const int year : {settings.year - 1, settings.year}) {
        // With working year 2024 and option -1 only FPGP2024 is looked for; with another option
        // FPGP2023 comes first.
        if (year == settings.year - 1 && openingOption == -1)
            continue;
        const QString table = u"FPGP"_s + QString::number(year);
        if (db.DatabaseTable_Exist(table))
            exists << u"EXISTS (SELECT 1 FROM "_s + table + u" WHERE "_s + table +
                          u".FPGP_ANS = PART.PART_SIF)"_s;
    }
    // The parentheses hold the OR together when a caller joins the text to other conditions with
    // AND.
    return exists.isEmpty() ? u"1 = 0"_s : u'(' + exists.join(u" OR "_s) + u')';
}

core::Result<QStringList> partnerAccounts(core::SyLibClsDataBase &db,
                                          const ledger::OpenItemsSettings &settings,
                                          bool oneAccount, const QString &account)
{
    QString sql = u"SELECT FKON_SIF FROM FKON"_s + settings.chartSuffix + u" WHERE "_s;
    QVariantList values;
    if (oneAccount) {
        // The suffix is part of a table name and cannot be bound, while the account is the
        // statement's one parameter.
        sql += u"FKON_SIF = ? AND "_s;
        values << core::boundKey(account, ledger::AccountNumberWidth);
    }
    sql += u"FKON_ANA = 1 ORDER BY FKON_SIF"_s;
    core::Recordset rs;
    if (!rs.open(db, sql, values, core::LockType::ReadOnly))
        return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                             rs.lastError().description};
    QStringList accounts;
    // An account that is not in the chart, or has FKON_ANA other than 1, gives an empty list,
    // which counts as success.
    for (bool more = rs.moveFirst(); more && !rs.isEOF(); more = rs.moveNext())
        accounts << rs.text(u"FKON_SIF"_s);
    return accounts;
}

core::Validation validatePartnerRun(bool partnerRange, const QString &partnerFrom,
                                    const QString &partnerTo, bool oneAccount,
                                    const QString &account, const QDate &asOf)
{
    if (partnerRange) {
        if (!codelists::sy_util::CheckPartnerCode(partnerFrom, false))
            return core::FieldProblem{u"tdbt_krit_par_od"_s, QString()};
        if (!codelists::sy_util::CheckPartnerCode(partnerTo, false))
            return core::FieldProblem{u"tdbt_krit_par_do"_s, QString()};
    }
    if (oneAccount && !codelists::sy_util::CheckAccountNumber(account, false))
        return core::FieldProblem{u"tdbt_krit_kon"_s, QString()};
    if (!asOf.isValid())
        return core::FieldProblem{u"tdbd_krit_dan"_s, u"Datum mora biti popunjen!"_s};
    return std::nullopt;
}

} // namespace zorvu::partners
