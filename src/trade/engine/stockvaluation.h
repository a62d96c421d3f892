#pragma once

#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QString>

#include <optional>
#include <vector>

namespace zorvu::trade {

// How a business unit values its stock: moving average ("PROS"), first in first out ("FIFO")
// or the planned price of its price list ("PLAN").
enum class ValuationMethod { Average, Fifo, Planned, None };

// The method of a method text (its first four characters, "PROS", "FIFO", "PLAN"); None for
// any other text: such a run values nothing.
ValuationMethod valuationMethodOf(const QString &text);
// The text of a unit's PJED_MNV: 2 "FIFO", 3 "PLAN", anything else "PROS".
QString valuationMethodText(int PJED_MNV);

// One receipt layer of the FIFO method: quantities to 3 places, values to 2.
struct FifoLayer
{
    core::Decimal quantity{};
    core::Decimal value{};
    core::Decimal usedQty{};
    core::Decimal usedValue{};

    core::Decimal remaining() const { return (quantity - usedQty).rounded(3); }
};

// The running state of one article group, all zero at its start.
struct ValuationState
{
    core::Decimal lastPrice{}; // latest receipt price that is not 0, else the look-ahead or DCIJ_NC
    core::Decimal planPrice{}; // DCIJ_NC2
    core::Decimal receivedQty{}, receivedValue{};
    core::Decimal issuedQty{}, issuedValue{};
    core::Decimal stockQty{}, stockValue{};
    std::vector<FifoLayer> layers;
};

// A stock line as the valuation reads it: its movement (PDOK_XX), its quantity (PDOK_KOL as
// its shortest decimal), its stored purchase price and value, and whether its document kind is
// left out of the calculation (quotes, orders: it neither moves the stock nor is valued).
struct ValuationLine
{
    int direction = 0;
    core::Decimal quantity{};
    core::Money price{};
    core::Money value{};
    bool excluded = false;
};

// The purchase price and value the method gives a line.
struct LineValue
{
    core::Money price{};
    core::Money value{};
    bool operator==(const LineValue &) const = default;
};

// What a group starts from: the unit's price-list row of the article, when it has one, and
// whether the group's first line is a production norm or a composite article ("N", "S").
struct GroupStart
{
    std::optional<core::Money> priceListPrice{}; // DCIJ_NC
    std::optional<core::Money> planPrice{};      // DCIJ_NC2
    bool firstIsComposite = false;
};

// The valuation of one article group.
struct GroupValuation
{
    // One entry per line, in order: the values the line should hold, or nothing for a line the
    // method does not value (a receipt under "PROS" and "FIFO", an excluded line, method None).
    std::vector<std::optional<LineValue>> lines;
    // The group starts from a norm or composite article with a purchase price: its price-list
    // purchase price is to be cleared.
    bool clearPriceListPrice = false;
    ValuationState end{};
};

// Values the lines of one article group (one unit, one article, in the run's order) by
// `method`. Quantities round to 3 places, values to 2, prices to `pricePlaces` (2, or 4 from
// business year 2023), all half to even. A value too large for an amount is a failure.
[[nodiscard]] core::Result<GroupValuation> valueGroup(ValuationMethod method,
                                                      const std::vector<ValuationLine> &lines,
                                                      const GroupStart &start, int pricePlaces);

} // namespace zorvu::trade
