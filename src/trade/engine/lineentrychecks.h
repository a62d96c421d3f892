#pragma once

#include "tradebasics.h"

#include <core/engine/money.h>

#include <QString>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::trade {

// The checks a document form asks before it accepts a line's value. Each returns whether the
// entry may go on: a refusal shows its message with OK and gives false, a question asks Yes or
// No and gives true only on Yes. Messages go through the message service with the program's
// title; numbers in them in Croatian separators. The switching settings count 1 as refuse,
// 3 as ask and anything else as no check.

// Stock before + quantity x the direction's sign, rounded to 3 places, below 0 (and below the
// stock before): refused under DcfgTrgNegzal 1, asked under 3.
bool CheckNegativeStock(const TradeSettings &settings, const QString &article, int direction,
                        float stockBefore, float quantity);
// A price without tax below the purchase price: refused under ScfgTrgnegruc 1, asked under 3.
bool CheckNegativeMargin(const TradeSettings &settings, core::Money purchasePrice,
                         core::Money priceWithoutTax);
// A changed price (the old one not 0): refused under 1, asked under 3, by DcfgTrgPromcijul for
// incoming and DcfgTrgPromcijiz for outgoing documents.
bool CheckPriceChangeIn(const TradeSettings &settings, core::Money oldPrice, core::Money newPrice);
bool CheckPriceChangeOut(const TradeSettings &settings, core::Money oldPrice, core::Money newPrice);
// Deleting a price: refused under DcfgTrgPromcijul 1.
bool CheckPriceDeletion(const TradeSettings &settings);
// Percentages (10 is 10 %): a given discount above the allowed one asks, naming whether it is
// also above the margin; an allowed discount of 0 sets no limit.
bool CheckAllowedDiscount(float marginPercent, float allowedDiscount, float givenDiscount);
// Asks when the article's discount-ban mark is not 0.
bool CheckDiscountBan(float banMark);
// Asks when another line of `lines` holds `article` in `articleField` (as text, exact); mode 2
// compares every line, any other mode leaves out the line the set stands on. The set's
// position is not moved.
bool CheckDuplicateArticle(const QString &article, const core::Recordset &lines,
                           const QString &articleField, int mode);
// Asks when the quantity has a fraction and the unit of measure (DJMJ) takes whole numbers
// only; a failed read asks nothing.
bool CheckWholeQuantity(core::SyLibClsDataBase &db, float quantity, const QString &unit);
// The GS1 check digit of an EAN-13, EAN-8 or UPC-A code (a longer code by its first 13
// characters): refused with the right code when the last digit is wrong. A code shorter
// than 8 characters must end in 0; an empty code is false without a message.
bool CheckBarcode(const QString &code);
// From business year 2023 a returnable article carries its return fee (0.07 in 2023 and 2024,
// 0.10 from 2025): asks when the fee entered differs.
bool CheckReturnFee(const TradeSettings &settings, core::Money fee);
// (selling / purchase - 1) x 100, not rounded; 0 when the purchase price is 0.
float MarginPercent(core::Money purchasePrice, core::Money sellingPrice);

} // namespace zorvu::trade
