#include <trade/engine/stockvaluation.h>

#include <support/paramname.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zorvu;
using namespace zorvu::trade;
using namespace Qt::Literals::StringLiterals;

namespace {

core::Money m(const char *text)
{
    return core::Money::parse(QString::fromLatin1(text)).value();
}

core::Decimal q(const char *text)
{
    return core::Decimal::parse(QString::fromLatin1(text)).value();
}

// A line: movement, quantity, stored price and value; "q" marks a line of an excluded kind.
struct Line
{
    int direction;
    const char *quantity;
    const char *price = "0";
    const char *value = "0";
    bool excluded = false;
};

struct ValuationCase
{
    const char *name;
    ValuationMethod method;
    int pricePlaces;
    std::vector<Line> lines;
    // What each line gets, "price/value", or "-" for a line the method leaves alone.
    std::vector<std::string> expected;
    const char *endStock = nullptr; // "quantity/value" after the last line
    const char *planPrice = nullptr;
};

std::vector<ValuationLine> linesOf(const ValuationCase &c)
{
    std::vector<ValuationLine> lines;
    for (const Line &l : c.lines)
        lines.push_back({l.direction, q(l.quantity), m(l.price), m(l.value), l.excluded});
    return lines;
}

class StockValuation : public testing::TestWithParam<ValuationCase>
{
};

TEST_P(StockValuation, values_each_line_by_the_method)
{
    const ValuationCase &c = GetParam();
    GroupStart start;
    if (c.planPrice)
        start.planPrice = m(c.planPrice);
    const auto valued = valueGroup(c.method, linesOf(c), start, c.pricePlaces);
    ASSERT_TRUE(valued);
    std::vector<std::string> shown;
    for (const auto &line : valued.value().lines)
        shown.push_back(
            line
                ? (line->price.toPlain(c.pricePlaces) + u'/' + line->value.toPlain(2)).toStdString()
                : std::string("-"));
    EXPECT_EQ(shown, c.expected);
    if (c.endStock) {
        const ValuationState &end = valued.value().end;
        EXPECT_EQ((end.stockQty.rounded(0).toString() + u'/' + end.stockValue.rounded(2).toString())
                      .toStdString(),
                  std::string(c.endStock));
    }
}

// 2022 prices to 2 places, from 2023 to 4; values always to 2, halves to even.
INSTANTIATE_TEST_SUITE_P(
    Cases, StockValuation,
    testing::Values(
        ValuationCase{"average_whole_stock_2022",
                      ValuationMethod::Average,
                      2,
                      {{1, "3", "0", "10.00"}, {2, "3"}},
                      {"-", "3.33/10.00"}},
        ValuationCase{"average_whole_stock_2024",
                      ValuationMethod::Average,
                      4,
                      {{1, "3", "0", "10.00"}, {2, "3"}},
                      {"-", "3.3333/10.00"}},
        ValuationCase{"average_last_issue_takes_the_rest_2022",
                      ValuationMethod::Average,
                      2,
                      {{1, "3", "0", "10.00"}, {2, "1"}, {2, "2"}},
                      {"-", "3.33/3.33", "3.34/6.67"},
                      "0/0.00"},
        ValuationCase{"average_last_issue_takes_the_rest_2024",
                      ValuationMethod::Average,
                      4,
                      {{1, "3", "0", "10.00"}, {2, "1"}, {2, "2"}},
                      {"-", "3.3333/3.33", "3.3350/6.67"},
                      "0/0.00"},
        ValuationCase{
            "fifo_issue_spans_two_layers_2022",
            ValuationMethod::Fifo,
            2,
            {{1, "10", "10.00", "100.00"}, {1, "10", "12.00", "120.00"}, {2, "15"}, {2, "5"}},
            {"-", "-", "10.67/160.00", "12.00/60.00"},
            "0/0.00"},
        ValuationCase{
            "fifo_issue_spans_two_layers_2024",
            ValuationMethod::Fifo,
            4,
            {{1, "10", "10.00", "100.00"}, {1, "10", "12.00", "120.00"}, {2, "15"}, {2, "5"}},
            {"-", "-", "10.6667/160.00", "12.0000/60.00"}},
        // Issued beyond the stock: the shortage goes at the last price and the next issue
        // settles it at the newer receipt's cost.
        ValuationCase{
            "fifo_shortage_settled_by_next_issue",
            ValuationMethod::Fifo,
            2,
            {{1, "5", "10.00", "50.00"}, {2, "8"}, {1, "10", "12.00", "120.00"}, {2, "4"}},
            {"-", "10.00/80.00", "-", "13.50/54.00"},
            "3/36.00"},
        ValuationCase{
            "average_shortage_at_last_price",
            ValuationMethod::Average,
            2,
            {{1, "5", "10.00", "50.00"}, {2, "8"}, {1, "10", "12.00", "120.00"}, {2, "4"}},
            {"-", "10.00/80.00", "-", "12.86/51.44"},
            "3/38.56"},
        ValuationCase{"planned_price_replaces_the_receipt",
                      ValuationMethod::Planned,
                      4,
                      {{1, "4", "2.80", "11.20"}},
                      {"2.5000/10.00"},
                      nullptr,
                      "2.50"},
        // An excluded line (a quote) neither moves the stock nor is valued.
        ValuationCase{"excluded_line_is_left_out",
                      ValuationMethod::Average,
                      2,
                      {{1, "3", "0", "10.00"}, {2, "1", "9.99", "9.99", true}, {2, "3"}},
                      {"-", "-", "3.33/10.00"}},
        // An issue reversal is valued as an issue and goes back on stock.
        ValuationCase{"average_issue_reversal_returns_to_stock",
                      ValuationMethod::Average,
                      2,
                      {{1, "4", "2.50", "10.00"}, {2, "2"}, {4, "1"}},
                      {"-", "2.50/5.00", "2.50/2.50"},
                      "3/7.50"},
        // A negative receipt merged into the last layer keeps what was taken out of it: only
        // the 2 left of the first layer come at its cost, the rest from the newer receipt.
        ValuationCase{"fifo_negative_receipt_keeps_used_amounts",
                      ValuationMethod::Fifo,
                      2,
                      {{1, "10", "10.00", "100.00"},
                       {2, "6"},
                       {1, "-2", "10.00", "-20.00"},
                       {1, "10", "15.00", "150.00"},
                       {2, "5"}},
                      {"-", "10.00/60.00", "-", "-", "13.00/65.00"},
                      "7/105.00"},
        ValuationCase{"unknown_method_values_nothing",
                      ValuationMethod::None,
                      2,
                      {{1, "3", "0", "10.00"}, {2, "3"}},
                      {"-", "-"}}),
    [](const testing::TestParamInfo<ValuationCase> &info) {
        return test::caseName(info, info.param.name);
    });

TEST(StockValuationStart, issues_before_the_first_receipt_at_its_price_or_the_price_list)
{
    const std::vector<ValuationLine> lines{{2, q("2"), {}, {}, false},
                                           {1, q("5"), m("4.00"), m("20.00"), false}};
    const auto lookAhead = valueGroup(ValuationMethod::Average, lines, {m("9.00"), {}, false}, 2);
    ASSERT_TRUE(lookAhead);
    EXPECT_EQ(lookAhead.value().lines[0], (LineValue{m("4.00"), m("8.00")}));

    const std::vector<ValuationLine> noPrice{{2, q("2"), {}, {}, false}};
    const auto fromList = valueGroup(ValuationMethod::Average, noPrice, {m("9.00"), {}, false}, 2);
    ASSERT_TRUE(fromList);
    EXPECT_EQ(fromList.value().lines[0], (LineValue{m("9.00"), m("18.00")}));

    // A norm or composite article starts without a price and has its list price cleared.
    const auto composite = valueGroup(ValuationMethod::Average, noPrice, {m("9.00"), {}, true}, 2);
    ASSERT_TRUE(composite);
    EXPECT_TRUE(composite.value().clearPriceListPrice);
    EXPECT_EQ(composite.value().lines[0], (LineValue{m("0"), m("0")}));
}

} // namespace
