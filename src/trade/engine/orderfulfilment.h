#pragma once

#include "tradebasics.h"

#include <core/engine/result.h>

#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::trade {

// Run after a trade document has been saved, each in one transaction; a failure rolls back,
// goes to the error log (module "sy_utrg") and is returned.

// For every stock article ("M", "R", "A", "G") on the auxiliary document (PPIS<yyyy>), the
// article's whole reserved and ordered quantity in the unit is stored into its existing DCIJ
// row (DCIJ_REZ under ScfgTrgvrezcij 1 for a reserving kind, DCIJ_NAR under ScfgTrgvnarcij 1
// for an ordering kind). A kind with RISP_APRE 1 keeps them in its issuing unit RISP_IJED.
core::Status RefreshDocumentReservations(core::SyLibClsDataBase &db, const TradeSettings &settings,
                                         const QString &unit, const QString &kind, int number);

// Records the purchase document's (PNAB<yyyy>) lines that name a supplier order in the five
// delivery slots of the order's lines (DOBPNAR): first every slot naming the document is
// released, then each linked line's quantity is shared over the order's lines of its article,
// each taking at most its open quantity and the last taking the rest, one slot per share.
// DOBPNAR_IUKK stays the sum of the slots; an order whose lines are all delivered in full is
// marked completed (DOBZNAR_STA 1), never reopened.
core::Status LinkReceiptToSupplierOrders(core::SyLibClsDataBase &db, const TradeSettings &settings,
                                         const QString &unit, const QString &kind, int number);

// "unit/kind/number/year" of a receipt line, as the delivery slots name it.
QString receiptReference(const QString &unit, const QString &kind, int number, int year);

} // namespace zorvu::trade
