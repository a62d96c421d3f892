/*
 * Checks how document lines are condensed by goods group. SetUp assigns articles to groups, line()
 * inserts invoice lines, and openLines() loads them into the set handed to GroupLinesByGoodsGroup.
 * The function returns a new set, which rowsOf() turns into text, and the caller's set has to come
 * through untouched. Lines merge when they share a group, a tax rate and prices.
 */
#include "tradefixture.h"

#include <trade/engine/goodsgroups.h>

using namespace zorvu;
using namespace zorvu::core;
using namespace zorvu::trade;
using namespace Qt::Literals::StringLiterals;

namespace {

class GoodsGroups : public test::TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        if (IsSkipped())
            return;
        make({"TABLE124", "TABLE170", "TABLE234"});
        exec(db(), u"DELETE FROM DGSA"_s);
        insert(u"DGSA"_s, {{u"DGSA_SIF"_s, u"G1"_s}, {u"DGSA_NAZ"_s, u"Pića"_s}});
        // Covers three situations: articles in the named group G1, M9 in a group that has no DGSA
        // row, and N with no group at all. Spelling out std::pair once fixes the element type for
        // the bare braces after it.
        for (const auto &[article, group] :
             {std::pair{"A1", "G1"}, {"A2", "G1"}, {"A3", "G1"}, {"M9", "G9"}, {"N", ""}})
            insert(u"DART"_s, {{u"DART_SIF"_s, QString::fromLatin1(article)},
                               {u"DART_SN"_s, QString::fromLatin1(group)}});
    }

    // Rate and prices without tax are fixed, so priceWithTax is the one price a test can use to
    // keep lines apart. The value is taken as given, not worked out from the quantity.
    void line(int position, const char *article, float quantity, const char *value,
              const char *priceWithTax = "12.50")
    {
        insert(u"PPRO2024"_s, {{u"PPRO_JED"_s, u"0001"_s},
                               {u"PPRO_ISP"_s, u"300"_s},
                               {u"PPRO_RBR"_s, 1},
                               {u"PPRO_DAT"_s, test::day(2024, 3, 1)},
                               {u"PPRO_XX"_s, 2},
                               {u"PPRO_POZ"_s, position},
                               {u"PPRO_VP"_s, u"R"_s},
                               {u"PPRO_ART"_s, QString::fromLatin1(article)},
                               {u"PPRO_NART"_s, u"Artikl "_s + QString::fromLatin1(article)},
                               {u"PPRO_STP"_s, 25.0f},
                               {u"PPRO_PCBP"_s, test::money("10.00")},
                               {u"PPRO_CBP"_s, test::money("10.00")},
                               {u"PPRO_CSP"_s, test::money(priceWithTax)},
                               {u"PPRO_KOL"_s, quantity},
                               {u"PPRO_VBP"_s, test::money(value)},
                               {u"PPRO_IP"_s, test::money("0.25")}});
    }

    // Call it after the lines are inserted, since the set is read here.
    void openLines()
    {
        ASSERT_TRUE(lines.open(db(), u"SELECT * FROM PPRO2024 ORDER BY PPRO_POZ"_s));
    }

    // The result's rows as "POZ ART NART KOL VBP IP group/name".
    static QStringList rowsOf(Recordset &rs)
    {
        QStringList out;
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
            out << u"%1 %2 %3 %4 %5 %6 %7/%8"_s.arg(
                rs.value(u"PPRO_POZ"_s).toString(), rs.text(u"PPRO_ART"_s), rs.text(u"PPRO_NART"_s),
                shown(rs.value(u"PPRO_KOL"_s)), shown(rs.value(u"PPRO_VBP"_s)),
                shown(rs.value(u"PPRO_IP"_s)), rs.text(u"PPOZ_DGSA_SIF"_s),
                rs.text(u"PPOZ_DGSA_NAZ"_s));
        return out;
    }

    // A member, so that a test can still look at the caller's set after grouping.
    Recordset lines;
};

TEST_P(GoodsGroups, merges_lines_of_a_group_with_equal_rate_and_prices)
{
    // The gaps in the positions show that the result is numbered afresh from 1.
    line(4, "A1", 1, "10.00");
    line(5, "N", 1, "10.00");
    line(7, "A2", 2, "20.00");
    line(9, "N", 1, "10.00");
    line(12, "A3", 3, "30.00");
    openLines();
    // Puts the caller on a row other than the first, so a cursor that is moved and not restored
    // would show up below.
    ASSERT_TRUE(lines.setAbsolutePosition(2));
    auto grouped = GroupLinesByGoodsGroup(db(), u"PRO"_s, lines);
    ASSERT_TRUE(grouped) << grouped.failure().detail.toStdString();
    Recordset &result = *grouped.value();
    EXPECT_EQ(result.absolutePosition(), 1);
    // A1, A2 and A3 become one row at A1's place: quantity 1 + 2 + 3 = 6, value 60.00 and 3 * 0.25
    // = 0.75. It keeps article A1 but takes the group's name. The two N lines are equal in
    // everything but position, yet stay apart for want of a group.
    EXPECT_EQ(rowsOf(result), QStringList({u"1 A1 Pića 6.000 60.00 0.75 G1/Pića"_s,
                                           u"2 N Artikl N 1.000 10.00 0.25 /"_s,
                                           u"3 N Artikl N 1.000 10.00 0.25 /"_s}));
    // A result row stands for no stored line, so it has no AUTOID.
    EXPECT_TRUE(result.isNull(u"AUTOID"_s));
    EXPECT_EQ(result.field(result.fieldCount() - 1).name, u"PPOZ_DGSA_NAZ"_s);

    // The caller's set keeps its rows, values and place.
    EXPECT_EQ(lines.recordCount(), 5);
    EXPECT_EQ(lines.absolutePosition(), 2);
    lines.moveFirst();
    EXPECT_EQ(shown(lines.value(u"PPRO_KOL"_s)), u"1.000"_s);
}

TEST_P(GoodsGroups, different_price_or_missing_group_keeps_lines_apart)
{
    line(3, "A1", 1, "10.00");
    // One cent less with tax than the line before is enough to prevent the merge.
    line(8, "A2", 2, "20.00", "12.49");
    line(9, "M9", 1, "10.00");
    openLines();
    auto grouped = GroupLinesByGoodsGroup(db(), u"PRO"_s, lines);
    ASSERT_TRUE(grouped);
    // A line that merges with nothing keeps its own name even when its group has one. M9 shows its
    // group code with an empty group name.
    EXPECT_EQ(rowsOf(*grouped.value()), QStringList({u"1 A1 Artikl A1 1.000 10.00 0.25 G1/Pića"_s,
                                                     u"2 A2 Artikl A2 2.000 20.00 0.25 G1/Pića"_s,
                                                     u"3 M9 Artikl M9 1.000 10.00 0.25 G9/"_s}));
}

TEST_P(GoodsGroups, empty_set_gives_empty_result_and_other_family_fails)
{
    openLines();
    auto grouped = GroupLinesByGoodsGroup(db(), u"PIS"_s, lines);
    ASSERT_TRUE(grouped);
    EXPECT_EQ(grouped.value()->recordCount(), 0);
    // The group fields are there even without rows, so a reader can rely on them.
    EXPECT_GE(grouped.value()->fieldIndex(u"PPOZ_DGSA_SIF"_s), 0);
    EXPECT_FALSE(GroupLinesByGoodsGroup(db(), u"NAB"_s, lines));
}

ZORVU_ENGINE_TESTS(GoodsGroups);

} // namespace
