#pragma once

#include <core/engine/result.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::ledger {

// The texts a slip keeps of its from/to-whom and description boxes.
inline constexpr int SlipTextWidth = 40;

// The number a new slip of `kind` and `desk` proposes: the highest of the year plus 1 (gaps
// are not filled), 1 for the first or when the table cannot be read.
int nextSlipNumber(core::SyLibClsDataBase &db, const QString &slipTable, int kind,
                   const QString &desk);

// The date a new slip proposes: today's day and month in the business year, as a calendar
// date (29 February of a year without it is 1 March); an opening balance takes 1 January.
QDate proposedSlipDate(int kind, int businessYear, const QDate &today);

// A kind of receipt or payment as the slip editor proposes it.
struct KindProposal
{
    QString account{};
    QString description{};
};
// The kind with this code (padded to its width), or nothing; every value bound.
std::optional<KindProposal> lookUpReceiptPaymentKind(core::SyLibClsDataBase &db,
                                                     const QString &code);

// The account facts the slip editor follows: type and analytics kind, 0 and 0 for an account
// the chart does not hold.
struct AccountFacts
{
    int type = 0;
    int analytics = 0;
};
AccountFacts lookUpAccountFacts(core::SyLibClsDataBase &db, const QString &chartTable,
                                const QString &account);

// The name of the analytic code under an account's analytics kind: a partner for kind 1,
// else a code of that kind; nothing when not found or for kind 0.
std::optional<QString> lookUpAnalyticName(core::SyLibClsDataBase &db, int analytics,
                                          const QString &code);

// The distinct earlier texts of a field (PFBL_TKO or PFBL_ZA) of the kind, in order.
QStringList slipTextHistory(core::SyLibClsDataBase &db, const QString &slipTable, int kind,
                            const QString &field);

} // namespace zorvu::ledger
