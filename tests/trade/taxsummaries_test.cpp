/*
 * Checks how tax is summed by group or rate, split again under the two price modes and written
 * back to invoice lines. Rows are collected in a SummaryArray, counted from 1, and most tests
 * compare its rows as joined text. Mode M keeps the total and takes the tax out of it, while mode
 * V keeps the base and works out the tax on top. Adjusting lines needs the summary of the lines as
 * they stand and a re-split target, and books the cent between them on one goods line. The last
 * two suites run on a database, for e-invoice categories and for a row that cannot be saved.
 */
#include "tradefixture.h"

#include <trade/engine/taxsummaries.h>

#include <core/engine/fieldtype.h>

using namespace zorvu;
using namespace zorvu::core;
using namespace zorvu::trade;
using namespace Qt::Literals::StringLiterals;

namespace {

using test::amount;

// Turns a cell into text by the type it holds, so the expected rows can be written as plain
// strings. A cell that was never set gives an empty string.
QString cell(const SummaryArray &a, int row, int column)
{
    const QVariant v = a.value(row, column);
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toPlain(2);
    // Rates are stored as float; the shortest decimal form prints 25 as "25" and keeps stray
    // binary digits out of the text.
    if (v.metaType().id() == QMetaType::Float)
        return Decimal::fromFloatShortest(v.toFloat()).toString();
    return v.toString();
}

// Each row as its cells joined by "|".
QStringList rowsOf(const SummaryArray &a)
{
    QStringList out;
    // Rows and columns of a SummaryArray count from 1, and rowCount() and columnCount() are
    // themselves valid positions.
    for (int r = 1; r <= a.rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= a.columnCount(); ++c)
            cells << cell(a, r, c);
        out << cells.join(u'|');
    }
    return out;
}

TEST(TaxSummary, adds_by_key_keeps_first_rate_and_skips_empty_calls)
{
    SummaryArray tax;
    // With no key and both amounts zero nothing is added, even though a rate is given.
    AddToTaxSummary(tax, u""_s, 25, Money(), Money());
    EXPECT_TRUE(tax.isEmpty());
    AddToTaxSummary(tax, u"P25"_s, 25, amount("10.00"), amount("2.50"));
    AddToTaxSummary(tax, u"P05"_s, 5, amount("1.00"), amount("0.05"));
    // The key exists already, so the amounts are added, 10.00 + 4.00 and 2.50 + 1.00, and the 13
    // is dropped in favour of the first rate.
    AddToTaxSummary(tax, u"P25"_s, 13, amount("4.00"), amount("1.00"));
    // An empty key is still a key of its own once there is an amount to add.
    AddToTaxSummary(tax, u""_s, 0, amount("3.00"), Money());
    EXPECT_EQ(rowsOf(tax),
              QStringList({u"P25|25|14.00|3.50"_s, u"P05|5|1.00|0.05"_s, u"|0|3.00|0.00"_s}));

    SummaryArray rate;
    // The rate is the key here, and 0 is a valid one: the call with zero amounts is skipped, but
    // 5.00 without tax makes a row.
    AddToRateSummary(rate, 0, Money(), Money());
    AddToRateSummary(rate, 0, amount("5.00"), Money());
    AddToRateSummary(rate, 13, amount("1.00"), amount("0.13"));
    AddToRateSummary(rate, 13, amount("2.00"), amount("0.26"));
    EXPECT_EQ(rowsOf(rate), QStringList({u"0|5.00|0.00"_s, u"13|3.00|0.39"_s}));

    SummaryArray extended;
    // The braces start all ten amounts at zero, which the first call below needs in order to be
    // skipped.
    std::array<Money, 10> amounts{};
    AddToExtendedSummary(extended, u""_s, 5, amounts);
    EXPECT_TRUE(extended.isEmpty());
    amounts[7] = amount("1.50");
    AddToExtendedSummary(extended, u""_s, 5, amounts);
    // The key is the same empty text, so this goes into the first row: the rate stays 5 and the
    // amount becomes 1.50 + 1.50 = 3.00.
    AddToExtendedSummary(extended, u""_s, 25, amounts);
    ASSERT_EQ(extended.rowCount(), 1);
    EXPECT_EQ(extended.columnCount(), 12);
    // Key and rate take columns 1 and 2 and the ten amounts columns 3 to 12, so amounts[7] is
    // found in column 10.
    EXPECT_EQ(cell(extended, 1, 2), u"5"_s);
    EXPECT_EQ(cell(extended, 1, 10), u"3.00"_s);

    SummaryArray counted, two, amounts1;
    for (const char *key : {"A", "B", "A"}) {
        AddToCountedSummary(counted, QString::fromLatin1(key), amount("1.25"));
        AddToTwoAmountSummary(two, QString::fromLatin1(key), amount("1.00"), amount("2.00"));
        // Unlike the summaries above, this one makes a row even when the amount is zero.
        AddToAmountSummary2(amounts1, QString::fromLatin1(key), Money());
    }
    EXPECT_EQ(rowsOf(counted), QStringList({u"A|2|2.50"_s, u"B|1|1.25"_s}));
    EXPECT_EQ(rowsOf(two), QStringList({u"A|2.00|4.00"_s, u"B|1.00|2.00"_s}));
    EXPECT_EQ(rowsOf(amounts1), QStringList({u"A|0.00"_s, u"B|0.00"_s}));
}

TEST(TaxSummary, array_appends_finds_and_sorts_stably_as_text)
{
    SummaryArray a;
    for (const char *key : {"b", "a", "b", "10", "9"}) {
        const int row = a.appendRow(2);
        ASSERT_TRUE(a.setValue(row, 1, QString::fromLatin1(key)));
        // The second column keeps the order of insertion, which shows after sorting whether equal
        // keys stayed in place.
        ASSERT_TRUE(a.setValue(row, 2, row));
    }
    EXPECT_EQ(a.findRow(1, u"b"_s), 1);
    // Searching respects case and returns 0 for no match, which cannot be taken for a row because
    // rows start at 1.
    EXPECT_EQ(a.findRow(1, u"B"_s), 0);
    // There are five rows; writing to a sixth is refused and does not extend the array.
    EXPECT_FALSE(a.setValue(6, 1, 1));
    a.appendColumn();
    EXPECT_EQ(a.columnCount(), 3);
    // Text order puts "10" before "9", and the two rows with "b" keep their order, 1 before 3. The
    // trailing bar in each expected row is the empty third column.
    a.sortByColumnAsText(1);
    EXPECT_EQ(rowsOf(a), QStringList({u"10|4|"_s, u"9|5|"_s, u"a|2|"_s, u"b|1|"_s, u"b|3|"_s}));
}

// One amount pair before and after re-splitting. The same numbers must come out of the tax
// summary, the rate summary and the work table.
struct ResplitCase
{
    const char *name;
    const char *mode;
    float rate;
    const char *base, *tax;
    const char *newBase, *newTax;
};

class Resplit : public testing::TestWithParam<ResplitCase>
{
};

// In mode M the total is kept: 8.13 + 2.04 = 10.17, of which 25 / 125 or 20 % is 2.034, so the tax
// is 2.03 and the base 8.14. A rate of -100 would divide by zero, and there the whole total
// becomes the base. In mode V the base stays: 25 % of 2.10 is 0.525, which rounds to the even
// 0.52.
TEST_P(Resplit, splits_base_and_tax_by_price_mode)
{
    const ResplitCase &c = GetParam();
    SummaryArray tax, rate;
    AddToTaxSummary(tax, u"P"_s, c.rate, amount(c.base), amount(c.tax));
    AddToRateSummary(rate, c.rate, amount(c.base), amount(c.tax));
    ResplitTaxSummary(tax, QString::fromLatin1(c.mode));
    ResplitRateSummary(rate, QString::fromLatin1(c.mode));
    // Base and tax are in columns 3 and 4 of a tax summary but in 2 and 3 of a rate summary, which
    // has no separate key column.
    EXPECT_EQ(cell(tax, 1, 3) + u' ' + cell(tax, 1, 4),
              QString::fromLatin1(c.newBase) + u' ' + QString::fromLatin1(c.newTax));
    EXPECT_EQ(cell(rate, 1, 2) + u' ' + cell(rate, 1, 3),
              QString::fromLatin1(c.newBase) + u' ' + QString::fromLatin1(c.newTax));

    Recordset work;
    ASSERT_TRUE(work.appendField(u"TMP_STP"_s, FieldType::Single) &&
                work.appendField(u"TMP_OSN"_s, FieldType::Currency) &&
                work.appendField(u"TMP_IZN"_s, FieldType::Currency) && work.openInMemory());
    ASSERT_TRUE(work.addNew() && work.setValue(u"TMP_STP"_s, c.rate) &&
                work.setValue(u"TMP_OSN"_s, QVariant::fromValue(amount(c.base))) &&
                work.setValue(u"TMP_IZN"_s, QVariant::fromValue(amount(c.tax))) && work.update());
    ASSERT_TRUE(ResplitTaxWorkTable(work, QString::fromLatin1(c.mode)));
    // Goes back to the one row before reading it, so the check does not depend on where the
    // re-split left the cursor.
    work.moveFirst();
    EXPECT_EQ(work.money(u"TMP_OSN"_s).toPlain(2), QString::fromLatin1(c.newBase));
    EXPECT_EQ(work.money(u"TMP_IZN"_s).toPlain(2), QString::fromLatin1(c.newTax));
}

// The retail share is rounded to 4 places first (13 % gives 11.5044), as retail bookkeeping
// does, so 100 000.00 at 13 % carries 11 504.40 tax rather than 11 504.42.
INSTANTIATE_TEST_SUITE_P(
    Cases, Resplit,
    testing::Values(ResplitCase{"retail_unchanged", "M", 25, "100.00", "25.00", "100.00", "25.00"},
                    ResplitCase{"retail_moves_a_cent", "M", 25, "8.13", "2.04", "8.14", "2.03"},
                    ResplitCase{"retail_minus_hundred", "M", -100, "10.00", "2.00", "12.00",
                                "0.00"},
                    ResplitCase{"retail_share_at_four_places", "M", 13, "88495.58", "11504.42",
                                "88495.60", "11504.40"},
                    ResplitCase{"wholesale_half_up", "V", 13, "2.20", "0.00", "2.20", "0.29"},
                    ResplitCase{"wholesale_half_to_even", "V", 25, "2.10", "9.99", "2.10", "0.52"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TaxSummary, empty_summaries_are_left_alone_and_differ_by_tax_column)
{
    SummaryArray empty;
    ResplitTaxSummary(empty, u"M"_s);
    EXPECT_TRUE(empty.isEmpty());
    // Two summaries without rows compare as equal and give no error.
    EXPECT_FALSE(TaxSummariesDiffer(empty, empty).value());

    SummaryArray a, b;
    AddToTaxSummary(a, u"P25"_s, 25, amount("16.28"), amount("4.06"));
    AddToTaxSummary(b, u"P25"_s, 25, amount("16.27"), amount("4.06"));
    // The bases differ by a cent but the taxes are equal, and only the tax column decides.
    EXPECT_FALSE(TaxSummariesDiffer(a, b).value());
    // A zero base with a tax of 0.01 is not an empty call, so the tax of b rises to 4.07 against
    // 4.06.
    AddToTaxSummary(b, u"P25"_s, 25, Money(), amount("0.01"));
    EXPECT_TRUE(TaxSummariesDiffer(a, b).value());
    // Summaries with different numbers of rows cannot be compared row by row, which is an error
    // and not an answer of "different".
    EXPECT_FALSE(TaxSummariesDiffer(a, empty).ok());
}

// Document lines of a sales invoice in memory, PPRO_PCBP a double as in its table.
class LineTax : public testing::Test
{
protected:
    // The fields have to be declared before the recordset is opened in memory; line() then fills
    // all twelve.
    void SetUp() override
    {
        const std::pair<const char16_t *, int> fields[] = {
            {u"PPRO_POR", FieldType::Text},     {u"PPRO_VP", FieldType::Text},
            {u"PPRO_KOL", FieldType::Single},   {u"PPRO_PVBP", FieldType::Currency},
            {u"PPRO_PCBP", FieldType::Double},  {u"PPRO_IR", FieldType::Currency},
            {u"PPRO_VBP", FieldType::Currency}, {u"PPRO_CBP", FieldType::Currency},
            {u"PPRO_IP", FieldType::Currency},  {u"PPRO_VPN", FieldType::Currency},
            {u"PPRO_VSP", FieldType::Currency}, {u"PPRO_CSP", FieldType::Currency},
        };
        for (const auto &[name, type] : fields)
            ASSERT_TRUE(lines.appendField(QString::fromUtf16(name), type, 10));
        ASSERT_TRUE(lines.openInMemory());
    }

    // Adds one line, using vbp for both value and unit price without tax and vsp for both with
    // tax. That fits a quantity of 1; the test with quantity 0 relies on the prices being stored
    // on their own.
    void line(const QString &kind, const QString &group, float quantity, const char *vbp,
              const char *ip, const char *vsp, const char *ir = "0")
    {
        ASSERT_TRUE(lines.addNew());
        const std::pair<QString, QVariant> values[] = {
            {u"PPRO_POR"_s, group},
            {u"PPRO_VP"_s, kind},
            {u"PPRO_KOL"_s, quantity},
            {u"PPRO_PVBP"_s, QVariant::fromValue(amount(vbp))},
            {u"PPRO_PCBP"_s, amount(vbp).toDouble()},
            {u"PPRO_IR"_s, QVariant::fromValue(amount(ir))},
            {u"PPRO_VBP"_s, QVariant::fromValue(amount(vbp))},
            {u"PPRO_CBP"_s, QVariant::fromValue(amount(vbp))},
            {u"PPRO_IP"_s, QVariant::fromValue(amount(ip))},
            {u"PPRO_VPN"_s, QVariant::fromValue(Money())},
            {u"PPRO_VSP"_s, QVariant::fromValue(amount(vsp))},
            {u"PPRO_CSP"_s, QVariant::fromValue(amount(vsp))},
        };
        for (const auto &[name, value] : values)
            ASSERT_TRUE(lines.setValue(name, value));
        ASSERT_TRUE(lines.update());
    }

    // The line's amounts as "PVBP PCBP IR VBP CBP IP VSP CSP".
    QString amounts(int position)
    {
        // EXPECT is used because ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(lines.setAbsolutePosition(position));
        QStringList out;
        for (const char *f : {"PVBP", "PCBP", "IR", "VBP", "CBP", "IP", "VSP", "CSP"}) {
            const QString name = u"PPRO_"_s + QString::fromLatin1(f);
            // PPRO_PCBP is a double and prints without trailing zeros, so 1.10 appears as "1.1" in
            // the expected text while the money fields keep two places.
            out << (name == u"PPRO_PCBP"_s
                        ? Decimal::fromDoubleShortest(lines.value(name).toDouble()).toString()
                        : lines.money(name).toPlain(2));
        }
        return out.join(u' ');
    }

    // Sums the lines into a line summary and re-splits a copy of it as the target.
    void adjust(const QString &mode)
    {
        SummaryArray lineSummary;
        // One rate serves all lines, so a test that needs another one sets the member before
        // calling this.
        for (lines.moveFirst(); !lines.isEOF(); lines.moveNext())
            AddToTaxSummary(lineSummary, lines.text(u"PPRO_POR"_s), rate,
                            lines.money(u"PPRO_VBP"_s), lines.money(u"PPRO_IP"_s));
        // The target starts as a copy so that lineSummary keeps the sums of the lines as stored;
        // the adjustment is the difference between the two.
        SummaryArray target = lineSummary;
        ResplitTaxSummary(target, mode);
        ASSERT_TRUE(AdjustInvoiceLineTax(lines, target, lineSummary, mode));
    }

    float rate = 25;
    Recordset lines;
};

TEST_F(LineTax, retail_difference_goes_onto_the_first_goods_line_base)
{
    line(u"R"_s, u"P25"_s, 1, "8.14", "2.03", "10.17");
    line(u"R"_s, u"P25"_s, 1, "8.14", "2.03", "10.17");
    adjust(u"M"_s);
    // The lines add up to 16.28 and 4.06, in total 20.34. A fifth of that is 4.068, so the target
    // is 16.27 and 4.07. The first line gives up a cent of base and takes a cent of tax, and its
    // value with tax stays 10.17.
    EXPECT_EQ(amounts(1), u"8.13 8.13 0.00 8.13 8.13 2.04 10.17 10.17"_s);
    EXPECT_EQ(amounts(2), u"8.14 8.14 0.00 8.14 8.14 2.03 10.17 10.17"_s);
}

TEST_F(LineTax, packaging_line_is_passed_over_and_discount_takes_the_difference)
{
    line(u"A"_s, u"P25"_s, 1, "8.14", "2.03", "10.17");
    line(u"R"_s, u"P25"_s, 1, "8.14", "2.03", "10.17", "1.00");
    adjust(u"M"_s);
    EXPECT_EQ(amounts(1), u"8.14 8.14 0.00 8.14 8.14 2.03 10.17 10.17"_s);
    // The first line is of kind A and stays as it was. The second one carries a discount, so the
    // cent is added there, 1.00 to 1.01, and the price before discount remains 8.14 while the
    // value after it drops to 8.13.
    EXPECT_EQ(amounts(2), u"8.14 8.14 1.01 8.13 8.13 2.04 10.17 10.17"_s);
}

TEST_F(LineTax, wholesale_moves_tax_and_value_with_tax)
{
    rate = 13;
    line(u"R"_s, u"P13"_s, 1, "1.10", "0.14", "1.24");
    line(u"R"_s, u"P13"_s, 1, "1.10", "0.14", "1.24");
    adjust(u"V"_s);
    // 13 % of the summed base 2.20 is 0.286, so the target tax is 0.29 against 0.28 on the lines.
    // In mode V the base is fixed, so the missing cent raises both the tax and the value with tax
    // of the first line.
    EXPECT_EQ(amounts(1), u"1.10 1.1 0.00 1.10 1.10 0.15 1.25 1.25"_s);
    EXPECT_EQ(amounts(2), u"1.10 1.1 0.00 1.10 1.10 0.14 1.24 1.24"_s);
}

TEST_F(LineTax, zero_quantity_keeps_prices_and_group_without_goods_keeps_difference)
{
    // With a quantity of 0 no unit price can be worked out from a value, so the values move to
    // 8.13 while the unit prices PCBP and CBP stay at 8.14.
    line(u"R"_s, u"P25"_s, 0, "8.14", "2.03", "10.17");
    line(u"R"_s, u"P25"_s, 0, "8.14", "2.03", "10.17");
    line(u"A"_s, u"P05"_s, 1, "0.10", "0.00", "0.10");
    SummaryArray lineSummary, target;
    AddToTaxSummary(lineSummary, u"P25"_s, 25, amount("16.28"), amount("4.06"));
    AddToTaxSummary(lineSummary, u"P05"_s, 5, amount("0.10"), amount("0.00"));
    AddToTaxSummary(target, u"P25"_s, 25, amount("16.27"), amount("4.07"));
    // The target asks for a cent more tax in P05, but that group has only a line of kind A. The
    // cent stays unbooked, and the call below still succeeds.
    AddToTaxSummary(target, u"P05"_s, 5, amount("0.10"), amount("0.01"));
    ASSERT_TRUE(AdjustInvoiceLineTax(lines, target, lineSummary, u"M"_s));
    EXPECT_EQ(amounts(1), u"8.13 8.14 0.00 8.13 8.14 2.04 10.17 10.17"_s);
    EXPECT_EQ(amounts(3), u"0.10 0.1 0.00 0.10 0.10 0.00 0.10 0.10"_s);

    // A line summary without the target's rows gives no difference to book, so the call reports
    // failure.
    SummaryArray shorter;
    EXPECT_FALSE(AdjustInvoiceLineTax(lines, target, shorter, u"M"_s));
}

class EInvoiceRegrouping : public test::TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        // A skip in the base SetUp returns only from that function. Without this check the code
        // below would go on to create tables for a test that is not going to run.
        if (IsSkipped())
            return;
        make({"TABLE123"});
        // "P25B" is looked up by its first 3 characters, as the column holds them.
        for (const auto &[group, category] : {std::pair{"P25", "S"}, {"P13", "S"}, {"P05", "AA"}})
            insert(u"DPOR"_s, {{u"DPOR_SIF"_s, QString::fromLatin1(group)},
                               {u"DPOR_ERACUNHRTKN1"_s, QString::fromLatin1(category)}});
    }
};

TEST_P(EInvoiceRegrouping, merges_rows_of_equal_category_and_rate_only)
{
    SummaryArray summary;
    AddToTaxSummary(summary, u"P25"_s, 25, amount("100.00"), amount("25.00"));
    AddToTaxSummary(summary, u"P05"_s, 5, amount("20.00"), amount("1.00"));
    AddToTaxSummary(summary, u"P25B"_s, 25, amount("50.00"), amount("12.50"));
    // X has no row in DPOR. It is kept with an empty category, which sorts before AA and S.
    AddToTaxSummary(summary, u"X"_s, 0, amount("7.00"), Money());
    GroupTaxSummaryByEInvoiceCategory(db(), summary);
    // P25 and P25B share category S and rate 25, so they merge under the first key: 100.00 + 50.00
    // and 25.00 + 12.50. The category becomes a fifth column, and the rows are ordered by it.
    EXPECT_EQ(rowsOf(summary), QStringList({u"X|0|7.00|0.00|"_s, u"P05|5|20.00|1.00|AA"_s,
                                            u"P25|25|150.00|37.50|S"_s}));

    SummaryArray rates;
    AddToTaxSummary(rates, u"P25"_s, 25, amount("100.00"), amount("25.00"));
    AddToTaxSummary(rates, u"P13"_s, 13, amount("50.00"), amount("6.50"));
    AddToTaxSummary(rates, u"P05"_s, 5, amount("20.00"), amount("1.00"));
    GroupTaxSummaryByEInvoiceCategory(db(), rates);
    // P25 and P13 share category S, but their rates differ, so both rows remain. They keep the
    // order in which they were added, since sorting looks at the category alone.
    EXPECT_EQ(rowsOf(rates), QStringList({u"P05|5|20.00|1.00|AA"_s, u"P25|25|100.00|25.00|S"_s,
                                          u"P13|13|50.00|6.50|S"_s}));

    SummaryArray empty;
    GroupTaxSummaryByEInvoiceCategory(db(), empty);
    EXPECT_TRUE(empty.isEmpty());
    // The category column is not added to an empty summary either.
    EXPECT_EQ(empty.columnCount(), 0);
}

ZORVU_ENGINE_TESTS(EInvoiceRegrouping);

// No tables are made here, because the test creates its own with a constraint that can refuse a
// row.
class ResplitWorkTable : public test::TradeTest
{
};

TEST_P(ResplitWorkTable, a_row_that_cannot_be_written_does_not_stop_the_rows_after_it)
{
    // The table refuses a tax of 2.00 or more, so the first row's new tax cannot be saved.
    exec(db(), u"CREATE TABLE TMPPOR (AUTOID %1 PRIMARY KEY, TMP_RBR INTEGER, TMP_STP REAL, "
               u"TMP_OSN NUMERIC(19,4), TMP_IZN NUMERIC(19,4) CHECK (TMP_IZN < 2))"_s.arg(
                   server() ? u"SERIAL"_s : u"INTEGER"_s));
    // AUTOID is not given, so the column has to number itself, and its type in the statement above
    // differs by engine for that reason. Mode V turns these bases into a tax of 2.00, which is
    // refused, and 1.00, which is accepted.
    exec(db(), u"INSERT INTO TMPPOR (TMP_RBR, TMP_STP, TMP_OSN, TMP_IZN) VALUES (1, 25, 8, 0), "
               u"(2, 25, 4, 0)"_s);
    Recordset work;
    // The order matters: the refused row has to come first to show that the row after it is still
    // written.
    ASSERT_TRUE(
        work.open(db(), u"SELECT * FROM TMPPOR ORDER BY TMP_RBR"_s, {}, LockType::Optimistic));
    // The failure is reported once the rows have been gone through, so false does not mean that
    // nothing was saved.
    EXPECT_FALSE(ResplitTaxWorkTable(work, u"V"_s));
    // In cents, an integer on both engines.
    const auto tax = [this](int row) {
        return valueOf(u"SELECT CAST(TMP_IZN * 100 AS INTEGER) AS C FROM TMPPOR WHERE "
                       u"TMP_RBR = %1"_s.arg(row),
                       u"C"_s)
            .toInt();
    };
    // The refused row keeps its stored tax of 0, while the second one holds 25 % of 4, which is
    // 1.00 or 100 cents.
    EXPECT_EQ(tax(1), 0);
    EXPECT_EQ(tax(2), 100);
}

ZORVU_ENGINE_TESTS(ResplitWorkTable);

} // namespace
