#pragma once

#include "tradebasics.h"

#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>

#include <array>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::trade {

// The quantities and last prices of an article in a business unit, read from the price list
// DCIJ or the year's stock turnover PDOK<yyyy>. Quantities are exact decimals at 3 places,
// prices amounts; a table that does not exist (yet) counts as no rows. A failed read of an
// existing table is returned as a failure. None of them writes or opens a transaction.

// The signed sum of the article's turnover in the unit, each movement rounded to 3 places.
core::Result<core::Decimal> GetStockFromTurnover(core::SyLibClsDataBase &db, int year,
                                                 const QString &unit, const QString &article);
// The stock by DcfgTrgIzrzal: 2 the turnover without the lines of the given document (kind
// and number), otherwise DCIJ_ZAL (0 without a row).
core::Result<core::Decimal> GetArticleStock(core::SyLibClsDataBase &db,
                                            const TradeSettings &settings, const QString &unit,
                                            const QString &kind, int number,
                                            const QString &article);
// The article's signed quantity on the other lines of a point-of-sale receipt (day table
// T<yymmdd>): every line of the receipt but `line`.
core::Result<core::Decimal> GetPosReceiptArticleQuantity(core::SyLibClsDataBase &db,
                                                         const QDate &day, const QString &unit,
                                                         const QString &kind, int number, int line,
                                                         const QString &article);
// The quantity on auxiliary documents of reserving (ordering) kinds whose header counts as
// reserving (ordering), the article's share of composite articles "S" included.
core::Result<core::Decimal> GetReservedQuantity(core::SyLibClsDataBase &db, int year,
                                                const QString &unit, const QString &article);
core::Result<core::Decimal> GetOrderedQuantity(core::SyLibClsDataBase &db, int year,
                                               const QString &unit, const QString &article);
// Ordered less delivered over every supplier-order line of the article (DOBPNAR).
core::Result<core::Decimal> GetOpenSupplierOrderQuantity(core::SyLibClsDataBase &db,
                                                         const QString &article);
// The year's receipts' value over their quantity, to 2 places, without the given document;
// DCIJ_NC when there is no receipt, the last receipt's price when the quantities sum to 0.
core::Result<core::Money> GetAveragePurchasePrice(core::SyLibClsDataBase &db, int year,
                                                  const QString &unit, const QString &kind,
                                                  int number, const QString &article);
// The price of the latest receipt up to `day` (a tie on the day goes to the row written last)
// under DcfgTrgIzrzal 2, else and without such a receipt the price-list price; 0 without any.
core::Result<core::Money> GetLastPriceWithTax(core::SyLibClsDataBase &db,
                                              const TradeSettings &settings, const QString &unit,
                                              const QString &article, const QDate &day);
core::Result<core::Money> GetLastPriceWithoutTax(core::SyLibClsDataBase &db,
                                                 const TradeSettings &settings, const QString &unit,
                                                 const QString &article, const QDate &day);
// The signed turnover of each of the article's ten variants (PDOK_V01..PDOK_V10); element 0
// is variant 1.
core::Result<std::array<core::Decimal, 10>> GetStockByVariant(core::SyLibClsDataBase &db, int year,
                                                              const QString &unit,
                                                              const QString &article);

} // namespace zorvu::trade
