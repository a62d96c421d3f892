#pragma once

#include "purchasevalue.h"

#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::trade {

// Pass 2 of the purchase-value calculation: carries the stock lines' purchase values into the
// documents the period's stock documents come from (sales invoices and receipts, transfers and
// their retail prices, work orders, consignment delivery notes, production work orders). It
// reads the run's headers itself, calls `run.poll()` before each one and looks at
// `run.running()` before each line; each header is written in its own transaction, which a
// stop inside it rolls back. Ends Completed (also when it finds no header), Stopped, or Halted
// when it stops the run on its own (mode 2, a work-order material without a purchase price:
// the work order is committed first, then the user is told).
[[nodiscard]] core::Result<RunEnd> UpdateLinkedDocuments(PurchaseValueRun &run);

// The tax group and prices of an article in a unit as they stood on a day.
struct PriceOnDate
{
    QString taxGroup{};
    core::Decimal taxRate{};
    core::Money purchase{};
    core::Money net{};       // price without VAT
    core::Money returnFee{}; // return fee per unit
    core::Money gross{};     // price with VAT

    bool operator==(const PriceOnDate &) const = default;
};

// The last receipt of the article in the unit on or before `date`; when that one (or none) has
// a price with VAT, the walk goes on to the first later receipt that has one. Without receipts
// the price-list row (an empty DCIJ_DAT gets the zero date written); without that, or in
// business year 2022 for a row dated 2023 or later (euro prices), the caller's own values.
[[nodiscard]] core::Result<PriceOnDate> GetPriceOnDate(core::SyLibClsDataBase &db, int year,
                                                       const QString &unit, const QString &article,
                                                       const QDate &date,
                                                       const PriceOnDate &caller);

// A production work order's purchase values from its valued stock lines, item line by item
// line while the run is running (Stopped otherwise). Assembly: an item is worth the sum of its
// issued components. Dismantling: the issued item's value is shared over its received
// components by their value with VAT. Each changed stock line also updates its component line.
// Writes in the caller's transaction.
[[nodiscard]] core::Result<RunEnd> CostAssemblyOrder(PurchaseValueRun &run, const QString &unit,
                                                     const QString &kind, int number);
[[nodiscard]] core::Result<RunEnd> CostDismantlingOrder(PurchaseValueRun &run, const QString &unit,
                                                        const QString &kind, int number);

// The key "unit/kind/number" a stock document's reference names; nullopt when it has fewer
// than three parts or the number is not a whole number.
struct DocumentKey
{
    QString unit{};
    QString kind{};
    int number = 0;
};
std::optional<DocumentKey> parseDocumentKey(const QString &text);

// Whether two quantities agree to three decimals, cut off: ⌊1000 × a⌋ = ⌊1000 × b⌋.
bool sameQuantity(const core::Decimal &a, const core::Decimal &b);

// The texts of the pass.
namespace linkedtext {
inline const QString Sales = QStringLiteral("PRODAJA:");
inline const QString Transfer = QStringLiteral("PREZADUŽIVANJE:");
inline const QString WorkOrder = QStringLiteral("RADNI NALOG:");
inline const QString DeliveryNote = QStringLiteral("OTPREMNICA:");
inline const QString NoMaterialPrice =
    QStringLiteral("Neki od artikala u normativu nemaju nabavnu cijenu.");
} // namespace linkedtext

} // namespace zorvu::trade
