/*
 * Gives the lines of one article group their purchase price and value, by moving average, first in
 * first out or planned price. valueGroup seeds a GroupValuer's state with a starting price and
 * then feeds it the lines one after another. Under the first two methods a line is priced from
 * what the lines before it left in that state, so a changed order changes the results. Receipts
 * there feed the state and get no value of their own, while issues and returns are priced and then
 * booked. Decimals are rounded after every booking, so rounding residue has to be cleared
 * deliberately when stock runs out.
 */
#include "stockvaluation.h"

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

namespace {

using core::Decimal;

// Quantities are brought back to 3 places after each sum, so the equality tests between quantities
// further down compare like with like.
Decimal r3(const Decimal &v)
{
    return v.rounded(3, core::Rounding::HalfEven);
}

// Half to even: 0.125 becomes 0.12 and 0.135 becomes 0.14.
Decimal r2(const Decimal &v)
{
    return v.rounded(2, core::Rounding::HalfEven);
}

// a / b at `places`, half to even; the callers divide only by a quantity that is not 0.
Decimal quotient(const Decimal &a, const Decimal &b, int places)
{
    // A division that yields no result counts as 0 here, so a caller can't tell it from a real
    // zero.
    return Decimal::divide(a, b, places, core::Rounding::HalfEven).value_or(Decimal());
}

// Holds the running state of one group; a second group needs its own instance, or it would start
// from the first one's stock and layers.
class GroupValuer
{
public:
    GroupValuer(ValuationMethod method, int pricePlaces)
        : m_method(method)
        , m_pricePlaces(pricePlaces)
    {}

    // Open to valueGroup, which sets the starting prices before the first line and copies the
    // whole state out after the last.
    ValuationState state;

    // Returns nothing both for a line the method leaves unvalued and for an amount that does not
    // fit; `tooLarge` tells the two apart.
    std::optional<LineValue> value(const ValuationLine &line, bool *tooLarge)
    {
        // Leaves before any method runs, so an excluded line changes neither stock nor last price.
        if (line.excluded)
            return std::nullopt;
        std::optional<std::pair<Decimal, Decimal>> priced;
        switch (m_method) {
        case ValuationMethod::Average:
            priced = average(line);
            break;
        case ValuationMethod::Fifo:
            priced = fifo(line);
            break;
        case ValuationMethod::Planned:
            // The direction is not looked at, so receipts are valued here too, and the running
            // quantities stay as they were.
            priced = std::pair{state.planPrice, r2(state.planPrice * line.quantity)};
            break;
        case ValuationMethod::None:
            break;
        }
        if (!priced)
            return std::nullopt;
        // The state has already moved on at this point, so after `tooLarge` the caller has to drop
        // the group instead of continuing.
        const auto price = core::Money::fromDecimal(priced->first);
        const auto value = core::Money::fromDecimal(priced->second);
        if (!price || !value) {
            *tooLarge = true;
            return std::nullopt;
        }
        return LineValue{*price, *value};
    }

private:
    // The last price comes straight from a receipt and may have more places than the run's prices.
    Decimal rp(const Decimal &v) const
    {
        return v.rounded(m_pricePlaces, core::Rounding::HalfEven);
    }

    std::optional<std::pair<Decimal, Decimal>> average(const ValuationLine &line)
    {
        ValuationState &s = state;
        const Decimal nv = line.value.toDecimal();
        // A receipt with price 0 still adds its quantity and value but keeps the earlier last
        // price.
        if (line.direction == 1) {
            if (!line.price.isZero())
                s.lastPrice = line.price.toDecimal();
            s.receivedQty = r3(s.receivedQty + line.quantity);
            s.receivedValue = r2(s.receivedValue + nv);
            s.stockQty = r3(s.stockQty + line.quantity);
            s.stockValue = r2(s.stockValue + nv);
            return std::nullopt;
        }
        const Decimal qty = r3(line.quantity);
        Decimal price, value;
        if (qty == r3(s.stockQty)) {
            // The whole stock goes, with its whole value: no residue stays on an empty stock.
            value = s.stockValue;
            price = qty.isZero() ? rp(s.lastPrice) : quotient(s.stockValue, qty, m_pricePlaces);
        } else if (s.stockQty > qty && s.stockQty > Decimal()) {
            // With 3 pieces worth 10.00 and 2 price places, issuing 1 costs 3.33 and leaves 2
            // worth 6.67. The next costs 3.34 and leaves 1 worth 3.33, which the branch above then
            // takes whole.
            price = quotient(s.stockValue, s.stockQty, m_pricePlaces);
            value = r2(qty * price);
        } else {
            // Not enough stock for an average, so the last price is used; the booking below may
            // take the stock under zero.
            value = r2(qty * s.lastPrice);
            price = rp(s.lastPrice);
        }
        // Direction 2 books an issue, 3 takes goods back out of the receipts and 4 takes them back
        // out of the issues. Any other direction is priced without being booked.
        switch (line.direction) {
        case 2:
            s.issuedQty = r3(s.issuedQty + qty);
            s.issuedValue = r2(s.issuedValue + value);
            s.stockQty = r3(s.stockQty - qty);
            s.stockValue = r2(s.stockValue - value);
            break;
        case 3:
            s.receivedQty = r3(s.receivedQty - qty);
            s.receivedValue = r2(s.receivedValue - value);
            s.stockQty = r3(s.stockQty - qty);
            s.stockValue = r2(s.stockValue - value);
            break;
        case 4:
            s.issuedQty = r3(s.issuedQty - qty);
            s.issuedValue = r2(s.issuedValue - value);
            s.stockQty = r3(s.stockQty + qty);
            s.stockValue = r2(s.stockValue + value);
            break;
        default:
            break;
        }
        return std::pair{price, value};
    }

    void fifoReceipt(const ValuationLine &line)
    {
        ValuationState &s = state;
        const Decimal qty = r3(line.quantity);
        const Decimal nv = r2(line.value.toDecimal());
        if (!s.layers.empty() && qty < Decimal()) {
            // A negative receipt corrects the last layer; what was already taken out of it
            // stays taken, so no quantity becomes available twice.
            FifoLayer &last = s.layers.back();
            last.quantity = r3(last.quantity + qty);
            last.value = r2(last.value + nv);
        } else {
            s.layers.push_back({qty, nv, Decimal(), Decimal()});
        }
        if (!line.price.isZero())
            s.lastPrice = line.price.toDecimal();
        s.receivedQty = r3(s.receivedQty + qty);
        s.receivedValue = r2(s.receivedValue + nv);
        // Stock is derived from the totals, not from the layers, so both totals must be booked
        // first.
        s.stockQty = r3(s.receivedQty - s.issuedQty);
        s.stockValue = r2(s.receivedValue - s.issuedValue);
    }

    std::optional<std::pair<Decimal, Decimal>> fifo(const ValuationLine &line)
    {
        ValuationState &s = state;
        if (line.direction == 1) {
            fifoReceipt(line);
            return std::nullopt;
        }
        // Walks the layers oldest first until the quantity is covered. A shortage layer has a
        // negative remainder, so passing it enlarges `toCover` and takes its provisional value
        // back out. Say 2 pieces were short at 5.00, then 10 came in for 60.00: issuing 3 gives
        // -10.00 for the shortage plus 5 pieces at 6.00, so 20.00. Both issues together then cost
        // 30.00 for 5 pieces.
        Decimal toCover = r3(line.quantity);
        Decimal value;
        for (FifoLayer &layer : s.layers) {
            if (toCover.isZero())
                break;
            const Decimal rem = layer.remaining();
            if (rem.isZero())
                continue;
            if (rem > toCover) {
                // At the layer's unit cost; a shortage layer (quantity 0) counts as one piece.
                const Decimal per = layer.quantity.isZero() ? Decimal::fromInt(1) : layer.quantity;
                const Decimal part = quotient(toCover * layer.value, per, 2);
                value = r2(value + part);
                layer.usedQty = r3(layer.usedQty + toCover);
                layer.usedValue = r2(layer.usedValue + part);
                toCover = Decimal();
            } else if (rem == toCover) {
                // `stockQty` and `stockValue` still stand as before this line. When the rest to
                // cover is the whole stock, its whole value goes, so no rounding residue stays
                // behind.
                value = s.stockQty == toCover ? s.stockValue
                                              : r2(value + r2(layer.value - layer.usedValue));
                layer.usedQty = layer.quantity;
                layer.usedValue = layer.value;
                toCover = Decimal();
            } else {
                value = r2(value + r2(layer.value - layer.usedValue));
                toCover = r3(toCover - rem);
                layer.usedQty = layer.quantity;
                layer.usedValue = layer.value;
            }
        }
        if (!toCover.isZero()) {
            // Not enough on stock: the shortage is valued at the last price for now and settled
            // by the next line that takes goods out, at the cost of the newer layers.
            const Decimal provisional = r2(toCover * s.lastPrice);
            value = r2(value + provisional);
            s.layers.push_back({Decimal(), Decimal(), r3(toCover), provisional});
        }
        // Derived from the summed value, so an issue spread over several layers gets their blended
        // price.
        const Decimal price =
            line.quantity.isZero() ? s.lastPrice : quotient(value, line.quantity, m_pricePlaces);
        switch (line.direction) {
        case 2:
            s.issuedQty = r3(s.issuedQty + line.quantity);
            s.issuedValue = r2(s.issuedValue + value);
            break;
        case 3:
            s.receivedQty = r3(s.receivedQty - line.quantity);
            s.receivedValue = r2(s.receivedValue - value);
            break;
        case 4:
            s.issuedQty = r3(s.issuedQty - line.quantity);
            s.issuedValue = r2(s.issuedValue - value);
            break;
        default:
            break;
        }
        s.stockQty = r3(s.receivedQty - s.issuedQty);
        s.stockValue = r2(s.receivedValue - s.issuedValue);
        return std::pair{price, value};
    }

    ValuationMethod m_method;
    int m_pricePlaces;
};

} // namespace

ValuationMethod valuationMethodOf(const QString &text)
{
    // The four characters are cut before trimming: "Plan 2" gives PLAN, but " FIFO" with a leading
    // space gives FIF and so None.
    const QString method = text.left(4).trimmed().toUpper();
    if (method == u"PROS"_s)
        return ValuationMethod::Average;
    if (method == u"FIFO"_s)
        return ValuationMethod::Fifo;
    if (method == u"PLAN"_s)
        return ValuationMethod::Planned;
    return ValuationMethod::None;
}

QString valuationMethodText(int PJED_MNV)
{
    switch (PJED_MNV) {
    case 2:
        return u"FIFO"_s;
    case 3:
        return u"PLAN"_s;
    default:
        return u"PROS"_s;
    }
}

core::Result<GroupValuation> valueGroup(ValuationMethod method,
                                        const std::vector<ValuationLine> &lines,
                                        const GroupStart &start, int pricePlaces)
{
    GroupValuer valuer(method, pricePlaces);
    GroupValuation result;
    // Before its first priced receipt the group issues at that receipt's price.
    for (const ValuationLine &line : lines)
        if (line.direction == 1 && !line.price.isZero()) {
            valuer.state.lastPrice = line.price.toDecimal();
            break;
        }
    // The price list steps in when the group has no receipt with a price.
    if (valuer.state.lastPrice.isZero() && start.priceListPrice)
        valuer.state.lastPrice = start.priceListPrice->toDecimal();
    if (start.planPrice)
        valuer.state.planPrice = start.planPrice->toDecimal();
    // Such a group starts without a last price, so issues before its first priced receipt that
    // find no stock are valued at 0. The flag is raised just when there is a price-list price
    // other than 0 to clear.
    if (!valuer.state.lastPrice.isZero() && start.firstIsComposite) {
        valuer.state.lastPrice = Decimal();
        result.clearPriceListPrice = start.priceListPrice && !start.priceListPrice->isZero();
    }
    result.lines.reserve(lines.size());
    for (const ValuationLine &line : lines) {
        bool tooLarge = false;
        // Unvalued lines get an empty entry as well, which keeps the result's indexes equal to
        // those of `lines`.
        result.lines.push_back(valuer.value(line, &tooLarge));
        if (tooLarge)
            return core::amountTooLarge(u"Nabavna vrijednost ne stane u iznos."_s);
    }
    result.end = valuer.state;
    return result;
}

} // namespace zorvu::trade
