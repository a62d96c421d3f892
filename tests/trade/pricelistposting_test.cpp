/*
 * Checks how posted documents change the price list DCIJ and, for price changes, the tax group in
 * DART. A test writes document lines straight into their yearly tables, usually puts a known row
 * into DCIJ, calls the posting function for one document and compares the resulting row as text.
 * The cases cover when a row is added, replaced or left alone, which columns each document type
 * carries, how composite articles follow their components, and what remains after a failure.
 * Several tests post the same document twice with changed data, so later expectations depend on
 * the row left by the earlier call.
 */
#include "tradefixture.h"

#include <trade/engine/pricelistposting.h>

using namespace zorvu;
using namespace zorvu::core;
using namespace zorvu::trade;
using namespace Qt::Literals::StringLiterals;

namespace {

class PriceListPosting : public test::TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        make({"TABLE125", "TABLE232", "TABLE259", "TABLE247", "TABLE238", "TABLE242", "TABLE124",
              "TABLE130"});
    }

    void purchaseLine(const QString &kind, int number, int position, const QString &article,
                      float quantity, test::Row prices)
    {
        core::Recordset rs;
        // The condition matches no row: the set is opened just for its columns, so that a record
        // can be added to it.
        ASSERT_TRUE(
            rs.open(db(), u"SELECT * FROM PNAB2024 WHERE 1 = 0"_s, {}, core::LockType::Optimistic));
        // InitRecordFields runs before the loops, so the values set below are the last ones
        // written to each field.
        ASSERT_TRUE(rs.addNew() && common::sy_util::InitRecordFields(rs));
        for (const auto &[name, value] : {std::pair<QString, QVariant>{u"PNAB_JED"_s, u"0001"_s},
                                          {u"PNAB_ISP"_s, kind},
                                          {u"PNAB_RBR"_s, number},
                                          {u"PNAB_POZ"_s, position},
                                          {u"PNAB_DAT"_s, test::day(2024, 3, 1)},
                                          {u"PNAB_VP"_s, u"R"_s},
                                          {u"PNAB_ART"_s, article},
                                          {u"PNAB_KOL"_s, quantity}})
            ASSERT_TRUE(rs.setValue(name, value));
        // These come after the fixed fields, so a caller may also override one of those.
        for (const auto &[name, value] : prices)
            ASSERT_TRUE(rs.setValue(name, value)) << name.toStdString();
        ASSERT_TRUE(rs.update()) << rs.lastError().description.toStdString();
    }

    // The line of the examples: 0001/UR1/5, 01.03.2024.
    void examplePurchase(float quantity = 2)
    {
        purchaseLine(u"UR1"_s, 5, 1, u"A"_s, quantity,
                     {{u"PNAB_NC"_s, test::money("7.50")},
                      {u"PNAB_CBP"_s, test::money("10.00")},
                      {u"PNAB_CSP"_s, test::money("12.50")},
                      {u"PNAB_CPN"_s, test::money("0.10")},
                      {u"PNAB_DSR"_s, 5.0F},
                      {u"PNAB_POR"_s, u"P25"_s},
                      {u"PNAB_STP"_s, 25.0F}});
    }

    // Adds a row in unit 0001 with DCIJ_NC 1.00 and DCIJ_CSP 2.00. The documents post other
    // amounts, so finding 1.00 and 2.00 afterwards means that the row was not touched.
    void priceListRow(const QString &article, const QVariant &date, const QString &kind,
                      const QVariant &number, test::Row more = {})
    {
        insert(u"DCIJ"_s, {{u"DCIJ_JED"_s, u"0001"_s},
                           {u"DCIJ_ART"_s, article},
                           {u"DCIJ_DAT"_s, date},
                           {u"DCIJ_ISP"_s, kind},
                           {u"DCIJ_RBR"_s, number},
                           {u"DCIJ_NC"_s, test::money("1.00")},
                           {u"DCIJ_CSP"_s, test::money("2.00")}});
        if (more.size() == 0)
            return;
        // The extra values go in through a second step because they may replace the 1.00 and 2.00
        // just stored. The row is found by article alone, so an article should have one row when
        // extras are given.
        core::Recordset rs;
        ASSERT_TRUE(rs.open(db(), u"SELECT * FROM DCIJ WHERE DCIJ_ART = ?"_s, {article},
                            core::LockType::Optimistic));
        rs.moveFirst();
        for (const auto &[name, value] : more)
            ASSERT_TRUE(rs.setValue(name, value));
        ASSERT_TRUE(rs.update());
    }

    // Joins the shown values with a bar in the order asked for. For an article without a row,
    // priceList() supplies the text "<no row>", which the tests compare directly.
    QString row(const QString &article, std::initializer_list<const char *> fields)
    {
        QStringList values;
        for (const char *f : fields)
            values << priceList(u"0001"_s, article, QString::fromLatin1(f));
        return values.join(u'|');
    }

    // The plain settings() let the selling prices through even when the last argument of a posting
    // is false; this variant closes that way, leaving the argument alone to decide.
    TradeSettings salesOff() const
    {
        TradeSettings s = settings();
        s.DcfgTrgAacij = 0;
        return s;
    }
};

TEST_P(PriceListPosting, purchase_adds_a_row_without_selling_prices_when_the_sales_group_is_off)
{
    examplePurchase();
    ASSERT_TRUE(PostReceiptToPriceList(db(), salesOff(), u"0001"_s, u"UR1"_s, 5, false).ok());
    // Document, tax group and purchase price arrive, while the selling prices 10.00, 0.10 and
    // 12.50 and the discount 5 of the example line are stored as zero.
    EXPECT_EQ(row(u"A"_s, {"DCIJ_ISP", "DCIJ_RBR", "DCIJ_DAT", "DCIJ_POR", "DCIJ_STP", "DCIJ_NC",
                           "DCIJ_CBP", "DCIJ_CPN", "DCIJ_CSP", "DCIJ_DSR"}),
              u"UR1|5|01.03.2024|P25|25.000|7.50|0.00|0.00|0.00|0.000"_s);
    // The stamp is 14 characters long, the length of the form 20000101000000.
    EXPECT_EQ(priceList(u"0001"_s, u"A"_s, u"DCIJ_TIMESTAMP"_s).size(), 14);

    // Either switch lets the selling prices through.
    for (const bool argument : {true, false}) {
        // Without the delete the second round would update the row of the first, and its prices
        // could be left over from there.
        exec(db(), u"DELETE FROM DCIJ"_s);
        TradeSettings s = settings();
        // Exactly one of the two switches is on in each round, so either must be enough by itself.
        s.DcfgTrgAacij = argument ? 0 : 1;
        ASSERT_TRUE(PostReceiptToPriceList(db(), s, u"0001"_s, u"UR1"_s, 5, argument).ok());
        EXPECT_EQ(row(u"A"_s, {"DCIJ_CBP", "DCIJ_CPN", "DCIJ_CSP", "DCIJ_DSR"}),
                  u"10.00|0.10|12.50|5.000"_s);
    }
}

TEST_P(PriceListPosting, purchase_updates_an_existing_row_by_date_quantity_and_own_document)
{
    // The number is set right in six places: five blanks and the 5.
    EXPECT_EQ(priceListDocumentKey(u"0001"_s, u"UR1"_s, 5), u"0001UR1     5"_s);
    struct Case
    {
        const char *name;
        QVariant rowDate;
        QString rowKind;
        QVariant rowNumber;
        float quantity;
        bool updated;
    };
    // The purchase is dated 01.03.2024. A row dated later blocks it, unless the row belongs to the
    // same document UR1/5 or has no number; an equal, earlier or empty date lets it through. A
    // quantity of 0 or less blocks the update in each case tried, even for the document's own row.
    const Case cases[] = {
        {"later row of another document", test::day(2024, 3, 10), u"UR2"_s, 9, 2, false},
        {"later row of this document", test::day(2024, 3, 10), u"UR1"_s, 5, 2, true},
        {"later row without a number", test::day(2024, 3, 10), u"UR2"_s, QVariant(), 2, true},
        {"earlier row", test::day(2024, 2, 1), u"UR2"_s, 9, 2, true},
        {"same day", test::day(2024, 3, 1), u"UR2"_s, 9, 2, true},
        {"row without a date", QVariant(), u"UR2"_s, 9, 2, true},
        {"quantity 0", test::day(2024, 2, 1), u"UR2"_s, 9, 0, false},
        {"quantity 0, this document", test::day(2024, 3, 10), u"UR1"_s, 5, 0, false},
        {"negative quantity", QVariant(), u"UR2"_s, 9, -1, false},
    };
    for (const Case &c : cases) {
        // Both tables are emptied so that a case sees one purchase line and one price-list row,
        // not those of the case before.
        exec(db(), u"DELETE FROM DCIJ"_s);
        exec(db(), u"DELETE FROM PNAB2024"_s);
        examplePurchase(c.quantity);
        priceListRow(u"A"_s, c.rowDate, c.rowKind, c.rowNumber);
        ASSERT_TRUE(PostReceiptToPriceList(db(), settings(), u"0001"_s, u"UR1"_s, 5, false).ok());
        // An updated row shows the purchase. Otherwise the row must still show its own kind and
        // date together with 1.00 and 2.00.
        EXPECT_EQ(row(u"A"_s, {"DCIJ_ISP", "DCIJ_DAT", "DCIJ_NC", "DCIJ_CSP"}),
                  c.updated
                      ? u"UR1|01.03.2024|7.50|12.50"_s
                      : c.rowKind + u'|' + test::TradeTest::shown(c.rowDate) + u"|1.00|2.00"_s)
            << c.name;
    }
    // A missing row is added whatever the quantity.
    exec(db(), u"DELETE FROM DCIJ"_s);
    // PNAB2024 still holds the line of the last case, with quantity -1. The quantity therefore
    // guards the update of a row but not its creation.
    ASSERT_TRUE(PostReceiptToPriceList(db(), settings(), u"0001"_s, u"UR1"_s, 5, false).ok());
    EXPECT_EQ(row(u"A"_s, {"DCIJ_NC"}), u"7.50"_s);
}

TEST_P(PriceListPosting, assembly_and_reassignment_lines_post_their_own_columns)
{
    // Assembly records carry no discount; a re-assignment posts its receiving side, its
    // invoice price into both invoice prices.
    insert(u"PSAS2024"_s, {{u"PSAS_JED"_s, u"0001"_s},
                           {u"PSAS_ISP"_s, u"SAS"_s},
                           {u"PSAS_RBR"_s, 1},
                           {u"PSAS_DAT"_s, test::day(2024, 3, 1)},
                           {u"PSAS_ART"_s, u"A"_s},
                           {u"PSAS_KOL"_s, 1.0F},
                           {u"PSAS_BFC"_s, test::money("5.00")},
                           {u"PSAS_NFC"_s, test::money("4.50")},
                           {u"PSAS_NC"_s, test::money("4.00")},
                           {u"PSAS_CSP"_s, test::money("6.00")}});
    // The issuing side, 0009/IZL/8 with article X, carries a price of 99.00 that must not reach
    // the price list. The document is posted by its PPRE_U_ key, 0001/PRI/2.
    insert(u"PPRE2024"_s, {{u"PPRE_JED"_s, u"0009"_s},
                           {u"PPRE_ISP"_s, u"IZL"_s},
                           {u"PPRE_RBR"_s, 8},
                           {u"PPRE_ART"_s, u"X"_s},
                           {u"PPRE_NC"_s, test::money("99.00")},
                           {u"PPRE_U_JED"_s, u"0001"_s},
                           {u"PPRE_U_ISP"_s, u"PRI"_s},
                           {u"PPRE_U_RBR"_s, 2},
                           {u"PPRE_U_DAT"_s, test::day(2024, 3, 5)},
                           {u"PPRE_U_ART"_s, u"B"_s},
                           {u"PPRE_U_KOL"_s, 3.0F},
                           {u"PPRE_U_FC"_s, test::money("2.20")},
                           {u"PPRE_U_NC"_s, test::money("2.10")},
                           {u"PPRE_U_CSP"_s, test::money("3.00")},
                           {u"PPRE_U_DSR"_s, 4.0F}});
    // A gets a row with discount 2 beforehand, so that the assembly updates it; B has none and is
    // added.
    priceListRow(u"A"_s, QVariant(), u"UR2"_s, 9, {{u"DCIJ_DSR"_s, 2.0F}});
    ASSERT_TRUE(PostAssemblyToPriceList(db(), settings(), u"0001"_s, u"SAS"_s, 1, false).ok());
    ASSERT_TRUE(PostReassignmentToPriceList(db(), settings(), u"0001"_s, u"PRI"_s, 2, false).ok());
    const auto fields = {"DCIJ_ISP", "DCIJ_RBR", "DCIJ_DAT", "DCIJ_BFC",
                         "DCIJ_NFC", "DCIJ_NC",  "DCIJ_CSP", "DCIJ_DSR"};
    // The discount stays 2.000 because the assembly line brings none, while the other columns are
    // replaced.
    EXPECT_EQ(row(u"A"_s, fields), u"SAS|1|01.03.2024|5.00|4.50|4.00|6.00|2.000"_s);
    // PPRE_U_FC 2.20 appears twice, as DCIJ_BFC and as DCIJ_NFC.
    EXPECT_EQ(row(u"B"_s, fields), u"PRI|2|05.03.2024|2.20|2.20|2.10|3.00|4.000"_s);
    EXPECT_EQ(priceList(u"0009"_s, u"X"_s, u"DCIJ_NC"_s), u"<no row>"_s);

    // Neither takes a line of quantity 0 into an existing row.
    exec(db(), u"UPDATE PSAS2024 SET PSAS_KOL = 0, PSAS_NC = 1"_s);
    // The prices are set to 1 along with the quantity 0, so a wrongly posted line would show as
    // 1.00.
    exec(db(), u"UPDATE PPRE2024 SET PPRE_U_KOL = 0, PPRE_U_NC = 1"_s);
    ASSERT_TRUE(PostAssemblyToPriceList(db(), settings(), u"0001"_s, u"SAS"_s, 1, false).ok());
    ASSERT_TRUE(PostReassignmentToPriceList(db(), settings(), u"0001"_s, u"PRI"_s, 2, false).ok());
    // The two values are joined without a separator: 4.00 for A and 2.10 for B.
    EXPECT_EQ(row(u"A"_s, {"DCIJ_NC"}) + row(u"B"_s, {"DCIJ_NC"}), u"4.002.10"_s);
}

TEST_P(PriceListPosting, document_without_lines_changes_nothing)
{
    priceListRow(u"A"_s, QVariant(), u"UR2"_s, 9);
    // No line is stored for this document in either table. Finding nothing to post is a success,
    // not a failure, even with the last argument true.
    ASSERT_TRUE(PostReceiptToPriceList(db(), settings(), u"0001"_s, u"UR1"_s, 5, true).ok());
    ASSERT_TRUE(PostStockDocumentToPriceList(db(), settings(), u"0001"_s, u"UR1"_s, 5, true).ok());
    EXPECT_EQ(row(u"A"_s, {"DCIJ_ISP", "DCIJ_NC"}), u"UR2|1.00"_s);
    EXPECT_EQ(count(db(), u"DCIJ"_s), 1);
}

TEST_P(PriceListPosting, stock_document_passes_over_services_and_keeps_the_purchase_price_at_zero)
{
    priceListRow(u"A"_s, test::day(2024, 1, 1), u"UR2"_s, 9);
    // Quantity 0 with a price of 6.00. Unlike a purchase, a stock document still updates the row,
    // and just DCIJ_NC is held back.
    stockLine(u"MSK"_s, 3, test::day(2024, 4, 1), 1, u"A"_s, 0,
              {{u"PDOK_NC"_s, test::money("6.00")},
               {u"PDOK_CSP"_s, test::money("8.00")},
               {u"PDOK_POR"_s, u"P13"_s},
               {u"PDOK_STP"_s, 13.0F}});
    // The last argument marks the line as type U, a service. Its quantity is 5, so the type and
    // not the quantity must be what keeps U1 out.
    stockLine(u"MSK"_s, 3, test::day(2024, 4, 1), 1, u"U1"_s, 5,
              {{u"PDOK_NC"_s, test::money("6.00")}}, u"0001"_s, u"U"_s);
    ASSERT_TRUE(PostStockDocumentToPriceList(db(), settings(), u"0001"_s, u"MSK"_s, 3, false).ok());
    // DCIJ_NC keeps its 1.00, whereas the document, tax group and selling price are those of the
    // line.
    EXPECT_EQ(row(u"A"_s, {"DCIJ_ISP", "DCIJ_RBR", "DCIJ_DAT", "DCIJ_POR", "DCIJ_STP", "DCIJ_NC",
                           "DCIJ_CSP"}),
              u"MSK|3|01.04.2024|P13|13.000|1.00|8.00"_s);
    EXPECT_EQ(priceList(u"0001"_s, u"U1"_s, u"DCIJ_NC"_s), u"<no row>"_s);

    // The same document is posted again, now with pieces, and this time the 6.00 is taken.
    exec(db(), u"UPDATE PDOK2024 SET PDOK_KOL = 2"_s);
    ASSERT_TRUE(PostStockDocumentToPriceList(db(), settings(), u"0001"_s, u"MSK"_s, 3, false).ok());
    EXPECT_EQ(row(u"A"_s, {"DCIJ_NC"}), u"6.00"_s);
}

TEST_P(PriceListPosting, price_change_moves_the_tax_group_even_when_its_date_leaves_the_row)
{
    insert(u"DART"_s, {{u"DART_SIF"_s, u"A"_s}, {u"DART_POR"_s, u"P13"_s}});
    insert(u"DART"_s, {{u"DART_SIF"_s, u"B"_s}, {u"DART_POR"_s, u"P05"_s}});
    // Dated 01.06.2024 and owned by document 1, so the line of document 2 dated 01.05.2024 may not
    // replace it.
    priceListRow(u"A"_s, test::day(2024, 6, 1), u"ZPC"_s, 1, {{u"DCIJ_DSR"_s, 3.0F}});
    const auto line = [&](int position, const QString &article, const QString &oldGroup,
                          const QString &newGroup, float discount) {
        insert(u"PZAP2024"_s, {{u"PZAP_JED"_s, u"0001"_s},
                               {u"PZAP_ISP"_s, u"ZPC"_s},
                               {u"PZAP_RBR"_s, 2},
                               {u"PZAP_POZ"_s, position},
                               {u"PZAP_DAT"_s, test::day(2024, 5, 1)},
                               {u"PZAP_VP"_s, u"R"_s},
                               {u"PZAP_ART"_s, article},
                               {u"PZAP_OLD_POR"_s, oldGroup},
                               {u"PZAP_NEW_POR"_s, newGroup},
                               {u"PZAP_NEW_STP"_s, 25.0F},
                               {u"PZAP_NEW_NC"_s, test::money("3.00")},
                               {u"PZAP_NEW_CSP"_s, test::money("4.00")},
                               {u"PZAP_NEW_DSR"_s, discount}});
    };
    // A changes from P13 to P25 with discount 0; B keeps its group and brings discount 7. B has no
    // price-list row, so its line adds one.
    line(1, u"A"_s, u"P13"_s, u"P25"_s, 0);
    line(2, u"B"_s, u"P05"_s, u"P05"_s, 7);
    TradeSettings s = settings();
    s.DcfgTrgDsr = 1;
    ASSERT_TRUE(PostPriceChangeToPriceList(db(), s, u"0001"_s, u"ZPC"_s, 2, false).ok());
    EXPECT_EQ(valueOf(u"SELECT DART_POR FROM DART WHERE DART_SIF = 'A'"_s, u"DART_POR"_s),
              u"P25"_s);
    // The row is left as it was, with an empty tax group, although DART already holds P25. The two
    // writes are decided separately: the date check covers the price-list row and not the article.
    EXPECT_EQ(row(u"A"_s, {"DCIJ_DAT", "DCIJ_POR", "DCIJ_NC"}), u"01.06.2024||1.00"_s);
    // A new row takes the purchase price as its invoice prices too, and the discount.
    EXPECT_EQ(row(u"B"_s, {"DCIJ_POR", "DCIJ_BFC", "DCIJ_NFC", "DCIJ_NC", "DCIJ_CSP", "DCIJ_DSR"}),
              u"P05|3.00|3.00|3.00|4.00|7.000"_s);

    // A later line: the row follows, a discount of 0 never clears the one it has.
    exec(db(), u"DELETE FROM PZAP2024 WHERE PZAP_POZ = 2"_s);
    {
        // The block ends the life of this set before the posting reads the table. After the delete
        // one line is left, so moveFirst() lands on the line of A.
        core::Recordset rs;
        ASSERT_TRUE(rs.open(db(), u"SELECT * FROM PZAP2024"_s, {}, core::LockType::Optimistic));
        rs.moveFirst();
        ASSERT_TRUE(rs.setValue(u"PZAP_DAT"_s, test::day(2024, 7, 1)) && rs.update());
    }
    ASSERT_TRUE(PostPriceChangeToPriceList(db(), s, u"0001"_s, u"ZPC"_s, 2, false).ok());
    // July is later than June, so the row is replaced. DCIJ_BFC stays 0.00: the purchase price
    // fills the invoice prices of an added row but not those of an existing one.
    EXPECT_EQ(row(u"A"_s, {"DCIJ_DAT", "DCIJ_POR", "DCIJ_BFC", "DCIJ_NC", "DCIJ_CSP", "DCIJ_DSR"}),
              u"01.07.2024|P25|0.00|3.00|4.00|3.000"_s);
}

TEST_P(PriceListPosting, composite_prices_are_the_sums_of_their_rounded_components)
{
    TradeSettings s = settings();
    s.ScfgTrgprocijsloart = 2;
    // K consists of 0.5 A and 2 B; L consists of 1 A and is given no price-list row.
    insert(u"DNOR"_s, {{u"DNOR_SIF"_s, u"K"_s}, {u"DNOR_ART"_s, u"A"_s}, {u"DNOR_KOL"_s, 0.5F}});
    insert(u"DNOR"_s, {{u"DNOR_SIF"_s, u"K"_s}, {u"DNOR_ART"_s, u"B"_s}, {u"DNOR_KOL"_s, 2.0F}});
    insert(u"DNOR"_s, {{u"DNOR_SIF"_s, u"L"_s}, {u"DNOR_ART"_s, u"A"_s}, {u"DNOR_KOL"_s, 1.0F}});
    // B is priced in the list already, while A gets its prices from the purchase. The sums for K
    // therefore need both the line just posted and a stored row.
    priceListRow(u"B"_s, QVariant(), u"UR2"_s, 9,
                 {{u"DCIJ_NC"_s, test::money("3.3333")},
                  {u"DCIJ_CBP"_s, test::money("4.10")},
                  {u"DCIJ_CSP"_s, test::money("5.125")}});
    priceListRow(u"K"_s, QVariant(), u"UR2"_s, 9);
    purchaseLine(u"UR1"_s, 5, 1, u"A"_s, 1,
                 {{u"PNAB_NC"_s, test::money("1.2345")},
                  {u"PNAB_CBP"_s, test::money("2.00")},
                  {u"PNAB_CSP"_s, test::money("2.25")}});

    // Off unless the setting is 2.
    TradeSettings off = settings();
    off.ScfgTrgprocijsloart = 1;
    ASSERT_TRUE(PostReceiptToPriceList(db(), off, u"0001"_s, u"UR1"_s, 5, false).ok());
    // With the setting at 1 the purchase is posted, but K keeps the values it was stored with.
    EXPECT_EQ(row(u"K"_s, {"DCIJ_NC", "DCIJ_CBP", "DCIJ_CSP"}), u"1.00|0.00|2.00"_s);

    ASSERT_TRUE(PostReceiptToPriceList(db(), s, u"0001"_s, u"UR1"_s, 5, false).ok());
    // Each component is rounded to two places before adding. DCIJ_NC: 0.61725 gives 0.62 and
    // 6.6666 gives 6.67, together 7.29, where rounding the plain sum 7.28385 would give 7.28.
    // DCIJ_CSP: 1.125 gives 1.12, half to even, plus 10.25 makes 11.37.
    EXPECT_EQ(row(u"K"_s, {"DCIJ_NC", "DCIJ_CBP", "DCIJ_CSP"}), u"7.29|9.20|11.37"_s);
    // A composite without a price-list row in the unit gets none.
    EXPECT_EQ(row(u"L"_s, {"DCIJ_NC"}), u"<no row>"_s);

    // A price change of a component recomputes its composites too: 0.62 + 6.00,
    // 1.00 + 9.60, 1.12 + 12.00.
    insert(u"PZAP2024"_s, {{u"PZAP_JED"_s, u"0001"_s},
                           {u"PZAP_ISP"_s, u"ZPC"_s},
                           {u"PZAP_RBR"_s, 3},
                           {u"PZAP_POZ"_s, 1},
                           {u"PZAP_DAT"_s, test::day(2024, 4, 1)},
                           {u"PZAP_VP"_s, u"R"_s},
                           {u"PZAP_ART"_s, u"B"_s},
                           {u"PZAP_NEW_NC"_s, test::money("3.00")},
                           {u"PZAP_NEW_CBP"_s, test::money("4.80")},
                           {u"PZAP_NEW_CSP"_s, test::money("6.00")}});
    ASSERT_TRUE(PostPriceChangeToPriceList(db(), s, u"0001"_s, u"ZPC"_s, 3, false).ok());
    EXPECT_EQ(row(u"K"_s, {"DCIJ_NC", "DCIJ_CBP", "DCIJ_CSP"}), u"6.62|10.60|13.12"_s);
}

TEST_P(PriceListPosting, a_failure_rolls_the_whole_posting_back_and_is_logged)
{
    // The article table is missing, so the tax group of the second line cannot be moved.
    exec(db(), u"DROP TABLE DART"_s);
    priceListRow(u"A"_s, QVariant(), u"UR2"_s, 9);
    for (int position : {1, 2})
        insert(u"PZAP2024"_s, {{u"PZAP_JED"_s, u"0001"_s},
                               {u"PZAP_ISP"_s, u"ZPC"_s},
                               {u"PZAP_RBR"_s, 4},
                               {u"PZAP_POZ"_s, position},
                               {u"PZAP_DAT"_s, test::day(2024, 5, 1)},
                               {u"PZAP_VP"_s, u"R"_s},
                               {u"PZAP_ART"_s, position == 1 ? u"A"_s : u"B"_s},
                               {u"PZAP_OLD_POR"_s, position == 1 ? u"P25"_s : u"P13"_s},
                               {u"PZAP_NEW_POR"_s, u"P25"_s},
                               {u"PZAP_NEW_NC"_s, test::money("3.00")}});
    const Status s = PostPriceChangeToPriceList(db(), settings(), u"0001"_s, u"ZPC"_s, 4, false);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.failure().userText, u"Ažuriranje cjenika nije uspjelo!"_s);
    // The row of A is back at its stored values and B was not added, so the first line did not
    // survive the failure of the second.
    EXPECT_EQ(row(u"A"_s, {"DCIJ_ISP", "DCIJ_NC"}), u"UR2|1.00"_s);
    EXPECT_EQ(count(db(), u"DCIJ"_s), 1);
    const QByteArray log = errorLog();
    // The log must name the function called and the module, so that a failed posting can be traced
    // to its origin.
    EXPECT_TRUE(log.contains("PostPriceChangeToPriceList"));
    EXPECT_TRUE(log.contains("sy_utrg"));
}

ZORVU_ENGINE_TESTS(PriceListPosting);

} // namespace
