#pragma once

#include "tradebasics.h"

#include <core/engine/result.h>

#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::trade {

// Posting a saved trade document into the price list DCIJ: each line, in position order,
// sets the row of its unit and article (a missing row is added) by its kind's rule, copying
// the document, date, tax group and prices; the selling prices and allowed discount only when
// `updateSellingPrices` is on or DcfgTrgAacij is not 0. Purchases and price changes then
// recompute the composite articles of the document's articles (ScfgTrgprocijsloart 2), and a
// price change moves a changed tax group into DART_POR. Stock quantities are not touched.
// Each runs in one transaction: a failure rolls it all back, is logged and returned.
core::Status PostReceiptToPriceList(core::SyLibClsDataBase &db, const TradeSettings &settings,
                                    const QString &unit, const QString &kind, int number,
                                    bool updateSellingPrices);
core::Status PostAssemblyToPriceList(core::SyLibClsDataBase &db, const TradeSettings &settings,
                                     const QString &unit, const QString &kind, int number,
                                     bool updateSellingPrices);
core::Status PostReassignmentToPriceList(core::SyLibClsDataBase &db, const TradeSettings &settings,
                                         const QString &unit, const QString &kind, int number,
                                         bool updateSellingPrices);
core::Status PostPriceChangeToPriceList(core::SyLibClsDataBase &db, const TradeSettings &settings,
                                        const QString &unit, const QString &kind, int number,
                                        bool updateSellingPrices);
core::Status PostStockDocumentToPriceList(core::SyLibClsDataBase &db, const TradeSettings &settings,
                                          const QString &unit, const QString &kind, int number,
                                          bool updateSellingPrices);

// The 13-character key of the document that set a row: the unit padded to 4, the kind padded
// to 3 and the number right-aligned in 6 ("0001UR1     5").
QString priceListDocumentKey(const QString &unit, const QString &kind, int number);

} // namespace zorvu::trade
