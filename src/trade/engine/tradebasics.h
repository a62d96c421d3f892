#pragma once

#include <core/engine/money.h>
#include <core/engine/result.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <cstdint>

namespace zorvu::core {
class Recordset;
} // namespace zorvu::core

namespace zorvu::trade {

using core::Decimal;
using core::Money;
using core::Status;

// What the trade procedures read of the open company: its working year and user, and the
// settings that switch their rules. `current()` takes them from the process services; tests
// and callers with another company fill it themselves.
struct TradeSettings
{
    int year = 0;                         // CompanyGod, for the per-year tables
    QString user{};                       // SessionUserLogin, written into _USR fields
    std::int16_t DcfgTrgIzrzal = 2;       // 2: stock and last prices from the turnover
    std::int16_t DcfgTrgAacij = 1;        // not 0: documents also set selling prices
    std::int16_t DcfgTrgDsr = 0;          // 1: price changes carry the allowed discount
    std::int16_t ScfgTrgprocijsloart = 0; // 2: postings recompute composite articles
    std::int16_t ScfgTrgvrezcij = 0;      // 1: keep DCIJ_REZ
    std::int16_t ScfgTrgvnarcij = 0;      // 1: keep DCIJ_NAR
    std::int16_t DcfgKor = 0;             // customer profile; 1 lists batches newest first
    // The line-entry checks: 1 refuses, 3 asks, anything else lets the entry go on.
    std::int16_t DcfgTrgNegzal = 2;    // negative stock
    std::int16_t ScfgTrgnegruc = 2;    // price below the purchase price
    std::int16_t DcfgTrgPromcijul = 2; // price change on incoming documents, price deletion
    std::int16_t DcfgTrgPromcijiz = 2; // price change on outgoing documents
    std::array<QString, 8> DcfgTrgA{}; // labels of the line attributes DcfgTrgA01 to A08
    // The purchase-value calculation.
    std::int16_t ScfgTrguzdoktime = 0; // 1: a day's stock lines in the order of their time
    std::int16_t DcfgTrgKomisija = 0;  // 1: delivery notes feed a consignment depot
    QString DcfgTrgMalDefjed{};        // the default business unit

    static TradeSettings current();
};

// The stock effect of a movement direction (PDOK_XX, PPOS_XX, RISP_TIP): 1 and 4 add (+1),
// 2 and 3 take off (-1), anything else counts 0.
int StockSign(int direction);

// Article kinds whose lines hold stock and a price-list row: "M", "R", "A", "G", "P".
bool isPriceListKind(const QString &kind);

// A code as statements bind it: padded or cut to `width`, then without trailing blanks.
QString codeKey(const QString &code, int width);

// `base` and the working year ("PDOK2024"); empty without a working year.
QString tradeYearTable(const QString &base, int year);

// DCIJ_TIMESTAMP: the local time as "yyyyMMddHHmmss".
QString priceListTimestamp();

// A single-precision value as its shortest decimal; a null or unreadable value is 0.
core::Decimal singleOf(const QVariant &value);
// A decimal written into a single-precision column.
float toSingle(const core::Decimal &value);
// x rounded to `places`, half to even.
core::Decimal roundTo(const core::Decimal &value, int places);
// R2(quantity x price): the exact product rounded once to 2 places, half to even; nullopt when
// it does not fit an amount.
std::optional<core::Money> valueAt(const core::Decimal &quantity, core::Money price);

// An amount field of the current row: a currency as it is, a double (PPRO_PCBP) as its
// shortest decimal at 4 places; null or unreadable is 0.
core::Money amountField(const core::Recordset &rows, const QString &name);
// Writes an amount in the field's own type (currency, or a double for PPRO_PCBP).
[[nodiscard]] bool setAmountField(core::Recordset &rows, const QString &name, core::Money amount);

// Opens `sql` with `params` on db. When `table` does not exist the set stays closed and the
// read counts nothing, as the procedures' reads of a table not made yet do. A failed statement
// on an existing table is a failure (`userText` for the user).
core::Status openTradeRead(core::Recordset &rows, core::SyLibClsDataBase &db, const QString &table,
                           const QString &sql, const QVariantList &params, const QString &userText);

// Rows written by the procedures: each a failure with `userText` when the recordset refuses.
// A new row starts with every field at its empty value.
core::Status addEmptyRow(core::Recordset &rows, const QString &userText);
core::Status setRowValue(core::Recordset &rows, const QString &name, const QVariant &value,
                         const QString &userText);
core::Status saveRow(core::Recordset &rows, const QString &userText);
// The DCIJ row of the unit and article, updatable; no row when there is none.
core::Status openPriceListRowForUpdate(core::Recordset &row, core::SyLibClsDataBase &db,
                                       const QString &unit, const QString &article);

// Writes `failure` to the error log under the procedure's name and module "sy_utrg", shown to
// the user when `showUser`; gives it back for the caller.
core::Failure logTradeFailure(const QString &procedure, core::Failure failure,
                              bool showUser = false);

// The day after `day` at midnight: "date <= day" is bound as "date < dayAfter(day)", which also
// holds for a stored time of day.
QVariant dayAfter(const QDate &day);

// Runs `body` (a callable giving a Status) in one transaction on db: committed when it
// succeeds, rolled back when it fails or the commit does; `userText` for a failed begin or
// commit.
template <typename Body>
core::Status inTradeTransaction(core::SyLibClsDataBase &db, const QString &userText, Body body)
{
    core::TransactionGuard guard(db.Connection());
    if (!guard.isActive())
        return core::transactionStepFailure(db.Connection(), userText);
    if (core::Status s = body(); !s)
        return s;
    if (!guard.commit())
        return core::transactionStepFailure(db.Connection(), userText);
    return {};
}

inline const QString PriceListUpdateFailed = QStringLiteral("Ažuriranje cjenika nije uspjelo!");
inline const QString TradeReadFailed = QStringLiteral("Čitanje prometa artikala nije uspjelo!");

} // namespace zorvu::trade
