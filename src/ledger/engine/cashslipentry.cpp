#include "cashslipentry.h"

#include "cashdesks.h"
#include "chartofaccounts.h"

#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

// Partner codes and the codes of the other analytics kinds.
constexpr int AnalyticCodeWidth = 10;

// Reads the first row of a bound statement; an unreadable statement finds nothing, so a
// typed apostrophe or a missing table only leaves the inputs as they were.
bool readSlipLookUp(core::Recordset &row, core::SyLibClsDataBase &db, const QString &statement,
                    const QVariantList &values)
{
    return row.open(db, statement, values) && row.recordCount() > 0 && row.moveFirst();
}

// The value a typed code looks up in a field of `width`; a code longer than the field is no
// code of it, so "U012" does not find "U01" while it is being typed.
std::optional<QString> slipKey(const QString &code, int width)
{
    const QString key = core::boundKey(code, int(code.size()));
    if (key.size() > width)
        return std::nullopt;
    return key;
}

} // namespace

int nextSlipNumber(core::SyLibClsDataBase &db, const QString &slipTable, int kind,
                   const QString &desk)
{
    if (!core::isValidTableName(slipTable))
        return 1;
    core::Recordset row;
    if (!readSlipLookUp(row, db,
                        u"SELECT MAX(PFBL_RBR) AS LAST_RBR FROM "_s + slipTable +
                            u" WHERE PFBL_X = ? AND PFBL_FBL = ?"_s,
                        {kind, core::boundKey(desk, CashDeskCodeWidth)}))
        return 1;
    const QVariant last = row.value(u"LAST_RBR"_s);
    return last.isNull() ? 1 : last.toInt() + 1;
}

QDate proposedSlipDate(int kind, int businessYear, const QDate &today)
{
    if (kind == 3)
        return QDate(businessYear, 1, 1);
    const QDate date(businessYear, today.month(), today.day());
    // A day the year does not have runs on into the next month, as a calendar date does.
    return date.isValid() ? date : QDate(businessYear, today.month(), 1).addDays(today.day() - 1);
}

std::optional<KindProposal> lookUpReceiptPaymentKind(core::SyLibClsDataBase &db,
                                                     const QString &code)
{
    const std::optional<QString> key = slipKey(code, ReceiptPaymentKindWidth);
    core::Recordset row;
    if (!key || !readSlipLookUp(row, db,
                                u"SELECT DVUI_SIF,DVUI_NAZ,DVUI_KON FROM DVUI WHERE DVUI_SIF = ?"_s,
                                {*key}))
        return std::nullopt;
    return KindProposal{row.text(u"DVUI_KON"_s), row.text(u"DVUI_NAZ"_s)};
}

AccountFacts lookUpAccountFacts(core::SyLibClsDataBase &db, const QString &chartTable,
                                const QString &account)
{
    const std::optional<QString> key = slipKey(account, AccountNumberWidth);
    core::Recordset row;
    if (!key || !core::isValidTableName(chartTable) ||
        !readSlipLookUp(row, db,
                        u"SELECT FKON_SIF,FKON_TIP,FKON_ANA FROM "_s + chartTable +
                            u" WHERE FKON_SIF = ?"_s,
                        {*key}))
        return {};
    return {row.value(u"FKON_TIP"_s).toInt(), row.value(u"FKON_ANA"_s).toInt()};
}

std::optional<QString> lookUpAnalyticName(core::SyLibClsDataBase &db, int analytics,
                                          const QString &code)
{
    const std::optional<QString> key = slipKey(code, AnalyticCodeWidth);
    if (!key)
        return std::nullopt;
    core::Recordset row;
    if (analytics == 1) {
        if (readSlipLookUp(row, db, u"SELECT PART_SIF,PART_NAZ FROM PART WHERE PART_SIF = ?"_s,
                           {*key}))
            return row.text(u"PART_NAZ"_s);
    } else if (analytics >= 2) {
        if (readSlipLookUp(row, db,
                           u"SELECT FANS_ANA,FANS_SIF,FANS_NAZ FROM FANS WHERE FANS_ANA = ? AND "
                           u"FANS_SIF = ?"_s,
                           {analytics, *key}))
            return row.text(u"FANS_NAZ"_s);
    }
    return std::nullopt;
}

QStringList slipTextHistory(core::SyLibClsDataBase &db, const QString &slipTable, int kind,
                            const QString &field)
{
    QStringList texts;
    if (!core::isValidTableName(slipTable) || (field != u"PFBL_TKO"_s && field != u"PFBL_ZA"_s))
        return texts;
    core::Recordset rows;
    if (!rows.open(db,
                   u"SELECT DISTINCT "_s + field + u" FROM "_s + slipTable +
                       u" WHERE PFBL_X = ? ORDER BY "_s + field,
                   {kind}))
        return texts;
    for (bool more = rows.moveFirst(); more && !rows.isEOF(); more = rows.moveNext())
        texts << rows.text(field);
    return texts;
}

} // namespace zorvu::ledger
