/*
 * Checks the stock figure DCIJ_ZAL that the price list keeps for an article in a unit. One way of
 * updating it applies the difference between an old and a new quantity, signed by the type of the
 * document kind; the other recomputes it from the stored stock lines. Rows are seeded with an old
 * timestamp, so a test can tell a row that was not written from one that was written with the same
 * stock. Further cases cover missing rows, rollback of a whole run and the lookup of the sign
 * itself.
 */
#include "tradefixture.h"

#include <trade/engine/priceliststock.h>

using namespace zorvu;
using namespace zorvu::core;
using namespace zorvu::trade;
using namespace Qt::Literals::StringLiterals;

namespace {

class PriceListStock : public test::TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        make({"TABLE125", "TABLE242", "TABLE124", "TABLE123", "TABLE121"});
        insert(u"DART"_s, {{u"DART_SIF"_s, u"A"_s}, {u"DART_POR"_s, u"P25"_s}});
        insert(u"DART"_s, {{u"DART_SIF"_s, u"N"_s}});
        // P25 has a rate of 25, which must reach added rows of A through the article's group; N
        // has no group to look up.
        insert(u"DPOR"_s,
               {{u"DPOR_SIF"_s, u"P25"_s}, {u"DPOR_SP1"_s, 25.0F}, {u"DPOR_SP2"_s, 0.0F}});
    }

    void stockRow(const QString &article, float stock)
    {
        insert(u"DCIJ"_s, {{u"DCIJ_JED"_s, u"0001"_s},
                           {u"DCIJ_ART"_s, article},
                           {u"DCIJ_ZAL"_s, stock},
                           {u"DCIJ_TIMESTAMP"_s, u"20000101000000"_s}});
    }

    QString stockOf(const QString &article) { return priceList(u"0001"_s, article, u"DCIJ_ZAL"_s); }
};

TEST_P(PriceListStock, changes_are_signed_by_the_kind_type)
{
    struct Case
    {
        int type;
        const char *stock;
        bool touched;
    };
    const Case cases[] = {{1, "5.000", true},  {2, "15.000", true},  {4, "5.000", true},
                          {3, "15.000", true}, {0, "10.000", false}, {7, "10.000", false}};
    for (const Case &c : cases) {
        exec(db(), u"DELETE FROM DCIJ"_s);
        stockRow(u"A"_s, 10);
        // A change holds unit, article, old quantity and new quantity. From 5 to 0 the difference
        // is -5: type 1 adds it, 10 - 5 = 5, and type 2 subtracts it, 10 + 5 = 15.
        ASSERT_TRUE(ApplyStockChangesToPriceList(db(), {{u"0001"_s, u"A"_s, 5, 0}}, c.type).ok());
        EXPECT_EQ(stockOf(u"A"_s), QString::fromLatin1(c.stock)) << c.type;
        // For types 0 and 7 the old stamp must survive, which shows that an existing row is not
        // written at all.
        EXPECT_EQ(priceList(u"0001"_s, u"A"_s, u"DCIJ_TIMESTAMP"_s) != u"20000101000000"_s,
                  c.touched)
            << c.type;
    }
}

TEST_P(PriceListStock, equal_quantities_an_empty_article_and_a_rounded_away_change_write_nothing)
{
    stockRow(u"A"_s, 10);
    // The third change is 0.0004, which is 0.000 at the three decimals of the stock. The second
    // has a real difference of 4 but no article, so no row may be added for it.
    ASSERT_TRUE(ApplyStockChangesToPriceList(db(),
                                             {{u"0001"_s, u"A"_s, 3, 3},
                                              {u"0001"_s, u""_s, 0, 4},
                                              {u"0001"_s, u"A"_s, 1.0F, 1.0004F}},
                                             1)
                    .ok());
    EXPECT_EQ(stockOf(u"A"_s), u"10.000"_s);
    EXPECT_EQ(priceList(u"0001"_s, u"A"_s, u"DCIJ_TIMESTAMP"_s), u"20000101000000"_s);
    EXPECT_EQ(count(db(), u"DCIJ"_s), 1);
    ASSERT_TRUE(ApplyStockChangesToPriceList(db(), {}, 1).ok());
}

TEST_P(PriceListStock, a_missing_row_is_added_with_the_articles_tax_group)
{
    ASSERT_TRUE(
        ApplyStockChangesToPriceList(
            db(),
            {{u"0001"_s, u"A"_s, 0, 4}, {u"0001"_s, u"N"_s, 0, 1.5F}, {u"0001"_s, u"X"_s, 0, 2}}, 2)
            .ok());
    const auto fields = [&](const QString &article) {
        return QStringList{stockOf(article), priceList(u"0001"_s, article, u"DCIJ_POR"_s),
                           priceList(u"0001"_s, article, u"DCIJ_STP"_s)}
            .join(u'|');
    };
    // Type 2 turns the new quantity 4 into -4.000, since a missing row counts as stock 0.
    EXPECT_EQ(fields(u"A"_s), u"-4.000|P25|25.000"_s);
    EXPECT_EQ(fields(u"N"_s), u"-1.500||0.000"_s); // article without a tax group
    EXPECT_EQ(fields(u"X"_s), u"-2.000||0.000"_s); // no such article
    EXPECT_EQ(priceList(u"0001"_s, u"A"_s, u"DCIJ_TIMESTAMP"_s).size(), 14);

    // A kind without stock effect still adds the row, with stock 0.
    ASSERT_TRUE(ApplyStockChangesToPriceList(db(), {{u"0002"_s, u"A"_s, 0, 4}}, 0).ok());
    EXPECT_EQ(priceList(u"0002"_s, u"A"_s, u"DCIJ_ZAL"_s), u"0.000"_s);
}

TEST_P(PriceListStock, refresh_takes_the_stock_from_the_turnover)
{
    stockLine(u"UR1"_s, 1, test::day(2024, 3, 1), 1, u"A"_s, 5);
    stockLine(u"IZD"_s, 1, test::day(2024, 3, 2), 2, u"A"_s, 2);
    stockLine(u"UR1"_s, 1, test::day(2024, 3, 1), 1, u"B"_s, 7);
    stockRow(u"A"_s, 10);
    // A is asked for twice and must still end at 5 - 2 = 3: the turnover replaces the stored 10
    // and is not added to it. B has no row and gets one, while S1, of type U, is skipped.
    ASSERT_TRUE(RefreshPriceListStock(db(), settings(),
                                      {{u"0001"_s, u"A"_s, u"R"_s},
                                       {u"0001"_s, u"A"_s, u"R"_s},
                                       {u"0001"_s, u"B"_s, u"M"_s},
                                       {u"0001"_s, u"S1"_s, u"U"_s}})
                    .ok());
    EXPECT_EQ(stockOf(u"A"_s), u"3.000"_s);
    EXPECT_EQ(stockOf(u"B"_s), u"7.000"_s);
    EXPECT_EQ(stockOf(u"S1"_s), u"<no row>"_s);
}

TEST_P(PriceListStock, a_failed_write_is_returned)
{
    exec(db(), u"DROP TABLE DCIJ"_s);
    const Status s = ApplyStockChangesToPriceList(db(), {{u"0001"_s, u"A"_s, 0, 4}}, 1);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.failure().userText, u"Ažuriranje cjenika nije uspjelo!"_s);
}

TEST_P(PriceListStock, a_failure_part_way_rolls_the_whole_run_back_and_is_logged)
{
    // Article A's row is changed first; the new row of Z is then refused.
    stockRow(u"A"_s, 10);
    // The refusal has to hit the second change, so that A's update has already been made and must
    // be undone.
    refuseRow(u"DCIJ"_s, u"DCIJ_ART"_s, u"Z"_s);
    Status s = ApplyStockChangesToPriceList(
        db(), {{u"0001"_s, u"A"_s, 5, 0}, {u"0001"_s, u"Z"_s, 0, 1}}, 1);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.failure().userText, u"Ažuriranje cjenika nije uspjelo!"_s);
    EXPECT_EQ(stockOf(u"A"_s), u"10.000"_s);
    EXPECT_EQ(priceList(u"0001"_s, u"A"_s, u"DCIJ_TIMESTAMP"_s), u"20000101000000"_s);

    // The refresh needs its own stock lines: A would become 3 and Z would need the refused row.
    // Seeing 10 again proves the rollback for this function too.
    stockLine(u"UR1"_s, 1, test::day(2024, 3, 1), 1, u"A"_s, 3);
    stockLine(u"UR1"_s, 1, test::day(2024, 3, 1), 1, u"Z"_s, 1);
    s = RefreshPriceListStock(db(), settings(),
                              {{u"0001"_s, u"A"_s, u"R"_s}, {u"0001"_s, u"Z"_s, u"R"_s}});
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(stockOf(u"A"_s), u"10.000"_s);
    EXPECT_EQ(count(db(), u"DCIJ"_s), 1);

    const QByteArray log = errorLog();
    EXPECT_TRUE(log.contains("ApplyStockChangesToPriceList"));
    EXPECT_TRUE(log.contains("RefreshPriceListStock"));
    EXPECT_TRUE(log.contains("sy_utrg"));
}

TEST_P(PriceListStock, kind_sign_follows_its_type)
{
    // These signs agree with the stock movements tested above: 1 and 4 follow the difference, 2
    // and 3 reverse it.
    const std::pair<int, int> kinds[] = {{1, 1}, {2, -1}, {3, -1}, {4, 1}, {5, 0}};
    for (const auto &[type, sign] : kinds) {
        const QString code = u"K"_s + QString::number(type);
        insert(u"RISP"_s, {{u"RISP_SIF"_s, code}, {u"RISP_TIP"_s, type}});
        EXPECT_EQ(GetDocumentKindStockSign(db(), code), sign) << type;
    }
    // An unknown kind has no effect on stock rather than being an error.
    EXPECT_EQ(GetDocumentKindStockSign(db(), u"NEMA"_s), 0);
}

ZORVU_ENGINE_TESTS(PriceListStock);

TEST(PriceListStockMembers, clear_six_inputs_sets_each_given_input_to_zero)
{
    QVariant a = 5, b = u"x"_s, c = 1.5, d, e = -1, f = 7;
    // The fourth pointer is null and must be tolerated; d is not passed at all, so it stays
    // invalid and is left out of the loop.
    ClearSixInputs(&a, &b, &c, nullptr, &e, &f);
    for (const QVariant *v : {&a, &b, &c, &e, &f})
        EXPECT_EQ(*v, QVariant(0));
    EXPECT_FALSE(d.isValid());
    EmptyProcedure(u"0001"_s, u"x"_s);
}

} // namespace
