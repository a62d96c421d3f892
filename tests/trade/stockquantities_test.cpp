/*
 * Checks the trade engine's stock, price, reservation and open order lookups against rows written
 * into database tables. The fixture creates two tables before each parameterised test; a test then
 * makes the further tables it needs, writes rows, calls a lookup and compares the decimal or money
 * result. Many rows are there only to be ignored, with quantities that would show up in a wrong
 * total. A missing table or row has to give a successful zero, not an error. Two tests need no
 * such rows: one copies settings from the open company, the other maps direction codes to signs.
 */
#include "tradefixture.h"

#include <trade/engine/stockquantities.h>

#include <schema/engine/tradeordertables.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>

#include <array>
#include <memory>

using namespace zorvu;
using namespace zorvu::core;
using namespace zorvu::trade;
using namespace Qt::Literals::StringLiterals;

namespace {

// Tests that write only PDOK lines or DCIJ rows rely on this setup alone. Those that write
// reservations, norms or supplier orders call make() for their tables first, which leaves
// missing_tables_and_rows_give_zero to run without them.
class StockQuantities : public test::TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        make({"TABLE242", "TABLE125"});
    }

    // Returns the stock of article A in unit 0001 as text. The setting picks the source: 2 sums
    // the year's turnover, 1 reads the price list row. Kind and number name the document being
    // entered, whose own lines are left out of the turnover sum.
    QString stock(const QString &kind = {}, int number = 0, std::int16_t setting = 2)
    {
        TradeSettings s = settings();
        s.DcfgTrgIzrzal = setting;
        const auto r = GetArticleStock(db(), s, u"0001"_s, kind, number, u"A"_s);
        // A failed lookup is recorded here and then gives an empty string, because r.value() may
        // only be read on success. EXPECT is used since ASSERT cannot return from a function that
        // has a result.
        EXPECT_TRUE(r.ok());
        return r.ok() ? r.value().toString() : QString();
    }
};

TEST_P(StockQuantities, turnover_signs_each_direction_and_counts_others_zero)
{
    // Pairs of direction and quantity. Directions 1 and 4 add, 2 and 3 subtract and 9 counts as
    // zero: 5 - 2 - 1 + 1 + 0 = 3.
    const std::pair<int, float> moves[] = {{1, 5}, {2, 2}, {3, 1}, {4, 1}, {9, 7}};
    int n = 0;
    // The running number makes each move a document of its own, UR1/1 to UR1/5, so leaving out
    // UR1/1 later removes just the receipt of 5.
    for (const auto &[direction, quantity] : moves)
        stockLine(u"UR1"_s, ++n, test::day(2024, 3, 1), direction, u"A"_s, quantity);
    // Neither this row nor the next may count: the first is for article B, the second for unit
    // 0002. Either one would lift the total from 3 to 53.
    stockLine(u"UR1"_s, 99, test::day(2024, 3, 1), 1, u"B"_s, 50);
    stockLine(u"UR1"_s, 98, test::day(2024, 3, 1), 1, u"A"_s, 50, {}, u"0002"_s);

    const auto r = GetStockFromTurnover(db(), Year, u"0001"_s, u"A"_s);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().toString(), u"3.000"_s);
    EXPECT_EQ(stock(), u"3.000"_s);
    // The document being entered is left out: UR1/1 was the receipt of 5. A document not yet
    // given a kind and number leaves out the rows that have none either.
    EXPECT_EQ(stock(u"UR1"_s, 1), u"-2.000"_s);
    // This receipt of 4 brings the turnover to 7. Asking with an empty kind and number 0 leaves it
    // out again, 7 - 4 = 3, while asking as UR1/1 keeps it and drops the 5, giving 2. The null
    // QString passed below has to match the empty text stored here.
    stockLine(u""_s, 0, test::day(2024, 3, 1), 1, u"A"_s, 4);
    EXPECT_EQ(stock(QString(), 0), u"3.000"_s);
    EXPECT_EQ(stock(u"UR1"_s, 1), u"2.000"_s);
}

TEST_P(StockQuantities, missing_tables_and_rows_give_zero)
{
    // Turnover is kept in a table per year, and nothing here creates the one for 2023. The lookup
    // must report success with zero so that callers need not tell a missing year from an empty
    // one.
    const auto noYear = GetStockFromTurnover(db(), 2023, u"0001"_s, u"A"_s);
    ASSERT_TRUE(noYear.ok());
    EXPECT_TRUE(noYear.value().isZero());
    EXPECT_EQ(stock({}, 0, 1), u"0.000"_s); // price list without a row
    // The receipt table for this day, T240301, is not created in this test, unlike in
    // point_of_sale_receipt_leaves_out_its_own_line.
    const auto pos =
        GetPosReceiptArticleQuantity(db(), QDate(2024, 3, 1), u"0001"_s, u"MP"_s, 1, 1, u"A"_s);
    ASSERT_TRUE(pos.ok());
    EXPECT_TRUE(pos.value().isZero());
    const auto open = GetOpenSupplierOrderQuantity(db(), u"A"_s);
    ASSERT_TRUE(open.ok());
    EXPECT_TRUE(open.value().isZero());
    const auto reserved = GetReservedQuantity(db(), Year, u"0001"_s, u"A"_s);
    ASSERT_TRUE(reserved.ok());
    EXPECT_TRUE(reserved.value().isZero());

    // Without the year's turnover the prices come from the price list.
    insert(u"DCIJ"_s, {{u"DCIJ_JED"_s, u"0001"_s},
                       {u"DCIJ_ART"_s, u"A"_s},
                       {u"DCIJ_NC"_s, test::money("4.20")},
                       {u"DCIJ_CBP"_s, test::money("7.99")},
                       {u"DCIJ_CSP"_s, test::money("9.99")}});
    // Only the year is changed on the copy, so the turnover lookup goes to 2023, for which no
    // table was made, and the prices have to come from the DCIJ row above.
    TradeSettings earlier = settings();
    earlier.year = 2023;
    const auto withTax = GetLastPriceWithTax(db(), earlier, u"0001"_s, u"A"_s, QDate(2023, 6, 1));
    const auto withoutTax =
        GetLastPriceWithoutTax(db(), earlier, u"0001"_s, u"A"_s, QDate(2023, 6, 1));
    const auto average = GetAveragePurchasePrice(db(), 2023, u"0001"_s, u"UR1"_s, 1, u"A"_s);
    ASSERT_TRUE(withTax.ok() && withoutTax.ok() && average.ok());
    // Joining the three prices lets one comparison show them all. The price with tax comes from
    // DCIJ_CSP, the one without from DCIJ_CBP and the average purchase price from DCIJ_NC; the
    // three stored values differ, so a mixed-up column is noticed.
    EXPECT_EQ(withTax.value().toPlain(2) + u'|' + withoutTax.value().toPlain(2) + u'|' +
                  average.value().toPlain(2),
              u"9.99|7.99|4.20"_s);
}

TEST_P(StockQuantities, price_list_setting_reads_the_row)
{
    insert(u"DCIJ"_s,
           {{u"DCIJ_JED"_s, u"0001"_s}, {u"DCIJ_ART"_s, u"A"_s}, {u"DCIJ_ZAL"_s, 12.5F}});
    // The turnover gives 4 while the price list row says 12.5, so the two results below show which
    // source each setting reads.
    stockLine(u"UR1"_s, 1, test::day(2024, 3, 1), 1, u"A"_s, 4);
    EXPECT_EQ(stock({}, 0, 1), u"12.500"_s);
    EXPECT_EQ(stock({}, 0, 2), u"4.000"_s);
}

TEST_P(StockQuantities, average_purchase_price_of_the_years_receipts)
{
    // One run of receipts, each a quantity with its total value, and the average price expected
    // from them.
    struct Case
    {
        std::vector<std::pair<float, const char *>> receipts;
        const char *expected;
    };
    // The average is total value over total quantity, to 2 places: (10.00 + 60.00) / 40 = 1.75 and
    // (3.30 + 8.40) / 10 = 1.17. It is weighted by quantity, not a mean of the row prices, which
    // would give 1.50 in the first case.
    const Case cases[] = {
        {{{10, "10.00"}, {30, "60.00"}}, "1.75"},
        {{{3, "3.30"}, {7, "8.40"}}, "1.17"},
        {{}, "4.20"},                            // no receipt: the price list's DCIJ_NC
        {{{5, "10.00"}, {-5, "-9.00"}}, "1.80"}, // quantities sum to 0: the last row's price
    };
    for (const Case &c : cases) {
        // The cases share one database, so both tables are emptied first; receipts left from an
        // earlier case would enter the next average.
        exec(db(), u"DELETE FROM PDOK2024"_s);
        exec(db(), u"DELETE FROM DCIJ"_s);
        insert(u"DCIJ"_s, {{u"DCIJ_JED"_s, u"0001"_s},
                           {u"DCIJ_ART"_s, u"A"_s},
                           {u"DCIJ_NC"_s, test::money("4.20")}});
        int n = 0;
        for (const auto &[quantity, value] : c.receipts) {
            const auto price = Money::parse(QString::fromLatin1(value)).value();
            // The row's own unit price, value over quantity to 2 places. It decides the last case,
            // where 5 and -5 cancel: the last row gives -9.00 / -5 = 1.80. The quotient is
            // dereferenced unchecked, so a quantity in the table above must not be 0.
            const auto nc = Money::fromDecimal(
                *Decimal::divide(price.toDecimal(), Decimal::fromFloatShortest(quantity), 2));
            stockLine(u"UR1"_s, ++n, test::day(2024, 3, 1), 1, u"A"_s, quantity,
                      {{u"PDOK_NV"_s, QVariant::fromValue(price)},
                       {u"PDOK_NC"_s, QVariant::fromValue(*nc)}});
        }
        // An issue and the document being entered never count.
        stockLine(u"IZD"_s, 1, test::day(2024, 3, 2), 2, u"A"_s, 1,
                  {{u"PDOK_NV"_s, test::money("100")}});
        // This receipt belongs to the document named in the call below, UR9/7. If it counted, the
        // first case would give 170 / 140, about 1.21, in place of 1.75, and the case without
        // receipts would not fall back to the price list.
        stockLine(u"UR9"_s, 7, test::day(2024, 3, 2), 1, u"A"_s, 100,
                  {{u"PDOK_NV"_s, test::money("100")}});
        const auto r = GetAveragePurchasePrice(db(), Year, u"0001"_s, u"UR9"_s, 7, u"A"_s);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value().toPlain(2), QString::fromLatin1(c.expected)) << c.expected;
    }
}

TEST_P(StockQuantities, last_price_up_to_a_day)
{
    // The price list prices differ from those of the receipts below, so a result tells which
    // source it came from.
    insert(u"DCIJ"_s, {{u"DCIJ_JED"_s, u"0001"_s},
                       {u"DCIJ_ART"_s, u"A"_s},
                       {u"DCIJ_CSP"_s, test::money("9.99")},
                       {u"DCIJ_CBP"_s, test::money("7.99")}});
    stockLine(u"UR1"_s, 1, test::day(2024, 3, 1), 1, u"A"_s, 1,
              {{u"PDOK_CSP"_s, test::money("10.00")}, {u"PDOK_CBP"_s, test::money("8.00")}});
    stockLine(u"UR1"_s, 2, test::day(2024, 6, 1), 1, u"A"_s, 1,
              {{u"PDOK_CSP"_s, test::money("12.00")}, {u"PDOK_CBP"_s, test::money("9.60")}});
    // A later row of the same day wins the tie; an issue is no receipt.
    stockLine(u"UR1"_s, 3, test::day(2024, 6, 1), 1, u"A"_s, 1,
              {{u"PDOK_CSP"_s, test::money("12.50")}, {u"PDOK_CBP"_s, test::money("10.00")}});
    // Dated after the last receipt and priced at 99.00, so it would win for 30 June if issues were
    // taken into account.
    stockLine(u"IZD"_s, 1, test::day(2024, 6, 2), 2, u"A"_s, 1,
              {{u"PDOK_CSP"_s, test::money("99.00")}});
    struct Case
    {
        QDate day;
        std::int16_t setting;
        const char *withTax;
        const char *withoutTax;
    };
    // On 31 May only the March receipt is in reach. On 1 February there is none yet, so the price
    // list answers. On 30 June two receipts of 1 June compete and the later row, 12.50, wins. With
    // setting 1 the price list is used although a receipt exists.
    const Case cases[] = {
        {QDate(2024, 5, 31), 2, "10.00", "8.00"},
        {QDate(2024, 2, 1), 2, "9.99", "7.99"},
        {QDate(2024, 6, 30), 2, "12.50", "10.00"},
        {QDate(2024, 5, 31), 1, "9.99", "7.99"},
    };
    for (const Case &c : cases) {
        TradeSettings s = settings();
        s.DcfgTrgIzrzal = c.setting;
        const auto with = GetLastPriceWithTax(db(), s, u"0001"_s, u"A"_s, c.day);
        const auto without = GetLastPriceWithoutTax(db(), s, u"0001"_s, u"A"_s, c.day);
        ASSERT_TRUE(with.ok() && without.ok());
        EXPECT_EQ(with.value().toPlain(2), QString::fromLatin1(c.withTax))
            << c.day.toString().toStdString();
        EXPECT_EQ(without.value().toPlain(2), QString::fromLatin1(c.withoutTax));
    }
    // Article B has neither a receipt nor a price list row, which gives a successful zero price.
    const auto none = GetLastPriceWithTax(db(), settings(), u"0001"_s, u"B"_s, QDate(2024, 6, 30));
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none.value().isZero());
}

TEST_P(StockQuantities, reserved_and_ordered_quantities_follow_kinds_headers_and_norms)
{
    make({"TABLE121", "TABLE235", "TABLE236", "TABLE130"});
    insert(u"RISP"_s, {{u"RISP_SIF"_s, u"PON"_s}, {u"RISP_REZERVACIJA"_s, 1}});
    insert(u"RISP"_s, {{u"RISP_SIF"_s, u"NAR"_s}, {u"RISP_NARUDZBA"_s, 1}});
    // A transfer kind issued from 0001 reserves in its receiving unit 0009.
    insert(u"RISP"_s, {{u"RISP_SIF"_s, u"MSK"_s},
                       {u"RISP_REZERVACIJA"_s, 1},
                       {u"RISP_APRE"_s, 1},
                       {u"RISP_IJED"_s, u"0001"_s},
                       {u"RISP_UJED"_s, u"0009"_s}});
    // The kind has neither flag set, so its lines must stay out even though its header below sets
    // both.
    insert(u"RISP"_s, {{u"RISP_SIF"_s, u"RAC"_s}});
    // Writes a document header with its own reservation and order flags. A line counts only if
    // both its kind and its header carry the flag in question.
    const auto header = [&](const QString &unit, const QString &kind, int number, int reserves,
                            int orders) {
        insert(u"ZPIS2024"_s, {{u"ZPIS_JED"_s, unit},
                               {u"ZPIS_ISP"_s, kind},
                               {u"ZPIS_RBR"_s, number},
                               {u"ZPIS_REZERVACIJA"_s, reserves},
                               {u"ZPIS_NARUDZBA"_s, orders}});
    };
    const auto line = [&](const QString &unit, const QString &kind, int number,
                          const QString &article, const QString &vp, float quantity) {
        insert(u"PPIS2024"_s, {{u"PPIS_JED"_s, unit},
                               {u"PPIS_ISP"_s, kind},
                               {u"PPIS_RBR"_s, number},
                               {u"PPIS_ART"_s, article},
                               {u"PPIS_VP"_s, vp},
                               {u"PPIS_KOL"_s, quantity}});
    };
    header(u"0001"_s, u"PON"_s, 1, 1, 0);
    header(u"0001"_s, u"PON"_s, 2, 0, 0);
    header(u"0001"_s, u"NAR"_s, 1, 0, 1);
    header(u"0009"_s, u"MSK"_s, 1, 1, 0);
    header(u"0001"_s, u"MSK"_s, 2, 1, 0);
    header(u"0001"_s, u"RAC"_s, 1, 1, 1);
    line(u"0001"_s, u"PON"_s, 1, u"A"_s, u"R"_s, 4);
    line(u"0001"_s, u"PON"_s, 2, u"A"_s, u"R"_s, 3);  // header flag 0
    line(u"0001"_s, u"PON"_s, 3, u"A"_s, u"R"_s, 50); // no header
    // K is not the article asked for, but its norm below uses 2 of A for each K, so this line
    // reserves 3 * 2 = 6 of A.
    line(u"0001"_s, u"PON"_s, 1, u"K"_s, u"S"_s, 3);
    line(u"0001"_s, u"RAC"_s, 1, u"A"_s, u"R"_s, 70); // kind reserves nothing
    line(u"0001"_s, u"NAR"_s, 1, u"A"_s, u"R"_s, 1.5F);
    line(u"0009"_s, u"MSK"_s, 1, u"A"_s, u"R"_s, 0.25F);
    line(u"0001"_s, u"MSK"_s, 2, u"A"_s, u"R"_s, 800); // not the receiving unit
    insert(u"DNOR"_s, {{u"DNOR_SIF"_s, u"K"_s}, {u"DNOR_ART"_s, u"A"_s}, {u"DNOR_KOL"_s, 2.0F}});
    // Another component of the same norm; its 5 per K must not be added to the need for A.
    insert(u"DNOR"_s, {{u"DNOR_SIF"_s, u"K"_s}, {u"DNOR_ART"_s, u"B"_s}, {u"DNOR_KOL"_s, 5.0F}});

    const auto reserved = GetReservedQuantity(db(), Year, u"0001"_s, u"A"_s);
    ASSERT_TRUE(reserved.ok());
    // The sum is 4 from PON/1, 6 through the norm of K and 0.25 from the transfer held in unit
    // 0009, which counts for 0001 because that is the kind's issuing unit.
    EXPECT_EQ(reserved.value().toString(), u"10.250"_s);
    // Orders go by their own pair of flags, so only the 1.5 of NAR/1 is left.
    const auto ordered = GetOrderedQuantity(db(), Year, u"0001"_s, u"A"_s);
    ASSERT_TRUE(ordered.ok());
    EXPECT_EQ(ordered.value().toString(), u"1.500"_s);
}

TEST_P(StockQuantities, open_supplier_orders_over_every_unit)
{
    make({"TABLE294"});
    // Pairs of ordered and delivered quantity. The open amount is the plain difference, so a
    // surplus delivery lowers the total: (10 - 4) + (5 - 5) + (2 - 3.5) = 4.5.
    const std::pair<float, float> lines[] = {{10, 4}, {5, 5}, {2, 3.5F}};
    for (const auto &[ordered, delivered] : lines)
        insert(u"DOBPNAR"_s, {{u"DOBPNAR_ART"_s, u"A"_s},
                              {u"DOBPNAR_KOL"_s, ordered},
                              {u"DOBPNAR_IUKK"_s, delivered}});
    insert(u"DOBPNAR"_s, {{u"DOBPNAR_ART"_s, u"B"_s}, {u"DOBPNAR_KOL"_s, 100.0F}});
    // The call takes no unit, and the rows above set none.
    const auto r = GetOpenSupplierOrderQuantity(db(), u"A"_s);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().toString(), u"4.500"_s);
}

TEST_P(StockQuantities, point_of_sale_receipt_leaves_out_its_own_line)
{
    schema::TableRunSettings s;
    s.CompanyGod = Year;
    // Creates the receipt table of this one day. Its name carries the date as two-digit year,
    // month and day, which is why the rows below go to T240301.
    ASSERT_TRUE(schema::Table245(db(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)), s));
    const auto line = [&](int receipt, int blr, int xx, float quantity, const QString &article) {
        insert(u"T240301"_s, {{u"PPOS_JED"_s, u"0001"_s},
                              {u"PPOS_ISP"_s, u"MP"_s},
                              {u"PPOS_RBR"_s, receipt},
                              {u"PPOS_BLR"_s, blr},
                              {u"PPOS_DAT"_s, test::day(2024, 3, 1)},
                              {u"PPOS_XX"_s, xx},
                              {u"PPOS_ART"_s, article},
                              {u"PPOS_KOL"_s, quantity}});
    };
    line(1, 1, 2, 2, u"A"_s);
    line(1, 2, 2, 3, u"A"_s);
    line(1, 3, 4, 1, u"A"_s);
    line(1, 4, 2, 9, u"B"_s);
    line(2, 1, 2, 9, u"A"_s);
    const auto r =
        GetPosReceiptArticleQuantity(db(), QDate(2024, 3, 1), u"0001"_s, u"MP"_s, 1, 2, u"A"_s);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().toString(), u"-1.000"_s);
}

TEST_P(StockQuantities, variants_are_summed_with_their_direction)
{
    stockLine(u"UR1"_s, 1, test::day(2024, 3, 1), 1, u"A"_s, 5,
              {{u"PDOK_V01"_s, 3.0F}, {u"PDOK_V10"_s, 2.0F}});
    stockLine(u"IZD"_s, 1, test::day(2024, 3, 2), 2, u"A"_s, 1.25F,
              {{u"PDOK_V01"_s, 1.0F}, {u"PDOK_V10"_s, 0.25F}});
    // Direction 7 has no sign, so the 8 in variant 2 comes out as zero.
    stockLine(u"XXX"_s, 1, test::day(2024, 3, 2), 7, u"A"_s, 1, {{u"PDOK_V02"_s, 8.0F}});
    const auto r = GetStockByVariant(db(), Year, u"0001"_s, u"A"_s);
    ASSERT_TRUE(r.ok());
    // The result is indexed from 0, so PDOK_V01 is at [0] and PDOK_V10 at [9]: 3 - 1 = 2 and 2 -
    // 0.25 = 1.75.
    EXPECT_EQ(r.value()[0].toString(), u"2.000"_s);
    EXPECT_TRUE(r.value()[1].isZero());
    EXPECT_EQ(r.value()[9].toString(), u"1.750"_s);
}

TEST_P(StockQuantities, settings_are_those_of_the_open_company)
{
    AppServices &app = services().services();
    // The year is read from the current company, so one has to exist before current() is called.
    // It is held there as text and arrives in the settings as a number.
    app.CurrentCompany = std::make_unique<SyLibClsCompany>();
    app.CurrentCompany->CompanyGod = u"2023"_s;
    app.user.SessionUserLogin = u"marko"_s;
    app.settings.DcfgTrgIzrzal = 1;
    app.settings.DcfgTrgAacij = 0;
    app.settings.DcfgTrgDsr = 1;
    app.settings.ScfgTrgprocijsloart = 2;
    const TradeSettings s = TradeSettings::current();
    EXPECT_EQ(s.year, 2023);
    EXPECT_EQ(s.user, u"marko"_s);
    // The outer parentheses keep the commas of the array types and braces from splitting the
    // macro's arguments.
    EXPECT_EQ(
        (std::array<int, 4>{s.DcfgTrgIzrzal, s.DcfgTrgAacij, s.DcfgTrgDsr, s.ScfgTrgprocijsloart}),
        (std::array<int, 4>{1, 0, 1, 2}));
}

TEST(StockSign, receipts_and_issue_reversals_add)
{
    // Codes outside 1 to 4, a negative one included, give 0, so such a row leaves the stock as it
    // is.
    const std::pair<int, int> cases[] = {{1, 1}, {4, 1}, {2, -1}, {3, -1}, {0, 0}, {5, 0}, {-1, 0}};
    for (const auto &[direction, sign] : cases)
        EXPECT_EQ(StockSign(direction), sign) << direction;
}

// A TEST_P body runs only once its suite is instantiated, so the tests above depend on this line.
ZORVU_ENGINE_TESTS(StockQuantities);

} // namespace
