/*
 * Proposes, looks up and checks the master data of cash desks and receipt/payment kinds, reading
 * the database without writing to it. The functions keep no state between calls and need no order
 * among themselves. The validators return the first problem they meet, and an empty result means
 * accepted. A failed read surfaces differently: the desk look-up folds it into "not found", the
 * kind check turns it into a problem on the account field, and the in-use query returns a Failure.
 */
#include "cashdesks.h"

#include "chartofaccounts.h"

#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

QString proposedCashDeskCurrency(int country, int businessYear)
{
    if (country == 3)
        return u"EUR"_s;
    if (country == 2)
        return u"KM"_s;
    // The year matters only once the country has not decided: country 2 in 2024 still gives "KM",
    // while country 1 gives "KN" for 2022 and "EUR" for 2023.
    return businessYear >= 2023 ? u"EUR"_s : u"KN"_s;
}

std::optional<CashDeskRow> lookUpCashDesk(core::SyLibClsDataBase &db, const QString &code)
{
    core::Recordset rs;
    if (!rs.open(db,
                 u"SELECT DFBL_SIF,DFBL_NAZ,DFBL_FOR,DFBL_VAL,DFBL_KON FROM DFBL WHERE "
                 u"DFBL_SIF = ?"_s,
                 {core::boundKey(code, CashDeskCodeWidth)}) ||
        !rs.moveFirst() || rs.isEOF())
        return std::nullopt;
    // Reads from the recordset's current row, so it may run only after moveFirst has succeeded.
    // Only trailing blanks go: "A  " becomes "A", while " A" stays.
    const auto text = [&rs](const QString &field) {
        QString value = rs.text(field);
        while (value.endsWith(u' '))
            value.chop(1);
        return value;
    };
    return CashDeskRow{.code = text(u"DFBL_SIF"_s),
                       .name = text(u"DFBL_NAZ"_s),
                       .format = rs.value(u"DFBL_FOR"_s).toInt(),
                       .currency = text(u"DFBL_VAL"_s),
                       .account = text(u"DFBL_KON"_s)};
}

core::Validation validateCashDesk(const QString &code)
{
    if (code.trimmed().isEmpty())
        return core::FieldProblem{u"DFBL_SIF"_s, u"Šifra blagajne mora biti popunjena!"_s, 48};
    return std::nullopt;
}

core::Validation validateReceiptPaymentKind(core::SyLibClsDataBase &db, const QString &chartTable,
                                            const QString &code, const QString &description,
                                            const QString &account)
{
    if (code.trimmed().isEmpty())
        return core::FieldProblem{u"DVUI_SIF"_s, u"Šifra mora biti popunjena!"_s, 48};
    if (description.isEmpty())
        return core::FieldProblem{u"DVUI_NAZ"_s, u"Opis mora biti popunjen!"_s, 48};
    if (account.isEmpty())
        return std::nullopt;
    // Comes last because it alone needs the database; the earlier refusals cost no query.
    const core::Result<bool> known = chartHolds(db, chartTable, account);
    // Two levels of answer: the read may have failed, or it ran and found no account. The failure
    // must be tested before value() is used.
    if (!known)
        return core::FieldProblem{u"DVUI_KON"_s, known.failure().userText, 48};
    if (!known.value())
        return core::FieldProblem{u"DVUI_KON"_s, u"Broj konta ne postoji u matičnim podacima!"_s,
                                  48};
    return std::nullopt;
}

core::Result<bool> receiptPaymentKindInUse(core::SyLibClsDataBase &db, const QString &slipTable,
                                           const QString &code)
{
    // A table name cannot be bound as a parameter and is joined into the SQL text, so it has to
    // pass this check first.
    if (!core::isValidTableName(slipTable))
        return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                             u"slip table name "_s + slipTable};
    core::SqlStatement q(db);
    // One matching row already answers the question, so the dialect's row limit spares reading the
    // rest.
    if (!q.prepare(u"SELECT PFBL_VUI FROM "_s + slipTable + u" WHERE PFBL_VUI = ?"_s +
                   db.dialect().topN(1)))
        return q.failure(u"Otvaranje baze podataka nije uspjelo!"_s);
    q.addBindValue(core::boundKey(code, ReceiptPaymentKindWidth));
    if (!q.exec())
        return q.failure(u"Otvaranje baze podataka nije uspjelo!"_s);
    // No row is a successful false, not a failure.
    return q.next();
}

} // namespace zorvu::ledger
