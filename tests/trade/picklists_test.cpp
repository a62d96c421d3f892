/*
 * Checks which rows the article and partner pick lists offer, in what order, with which columns,
 * and whether they accept changes. A test stores its own articles, prices or partners through the
 * small insert helpers, opens a list with a PickListSettings value and reads the codes back in
 * view order. The same settings object is altered between openings, so the order of statements
 * inside a test matters.
 */
#include "tradefixture.h"

#include <trade/engine/picklists.h>

#include <memory>

using namespace zorvu;
using namespace zorvu::core;
using namespace zorvu::trade;
using namespace Qt::Literals::StringLiterals;

namespace {

class PickLists : public test::TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        make({"TABLE124", "TABLE125", "TABLE103"}); // DART, DCIJ, PART
    }

    void article(const QString &code, int inactive = 0, int noic = 0)
    {
        insert(u"DART"_s, {{u"DART_SIF"_s, code},
                           {u"DART_NAZ"_s, u"Artikl "_s + code},
                           {u"DART_AKT"_s, inactive},
                           {u"DART_NOIC"_s, noic}});
    }

    void partner(const QString &code, int kind, int wasteRole = 0)
    {
        insert(u"PART"_s, {{u"PART_SIF"_s, code},
                           {u"PART_NAZ"_s, u"Partner "_s + code},
                           {u"PART_VRS"_s, kind},
                           {u"PART_OTPAD_PARSTR"_s, wasteRole}});
    }

    // Reads the rows in view order, so one comparison checks filter and sort together. EXPECT_TRUE
    // does not stop the helper; the loop therefore tests isOpen() again, and a list that failed to
    // open yields no codes.
    static QStringList codes(Recordset &rs, const QString &field = u"DART_SIF"_s)
    {
        QStringList values;
        EXPECT_TRUE(rs.isOpen());
        for (int row = 0; rs.isOpen() && row < rs.viewRowCount(); ++row)
            values << rs.valueAt(row, rs.fieldIndex(field)).toString();
        return values;
    }
};

TEST_P(PickLists, numeric_codes_order_by_their_leading_digits_and_a_letter_code_stays)
{
    for (const QString &code : {u"100"_s, u"2"_s, u"10"_s, u"A7"_s, u"3B"_s})
        article(code);
    PickListSettings s;
    // With 2 the leading digits compare as numbers: 2, 3 from 3B, 10, 100, while A7 has none and
    // comes first. With 1, further down, the order is plain text, so 10 and 100 stand before 2.
    s.DcfgTrgTipsifart = 2;
    for (const int editing : {0, 1}) {
        s.DcfgTrgBrsifaddArt = std::int16_t(editing);
        auto all = OpenArticlePickList(db(), s);
        EXPECT_EQ(codes(*all), (QStringList{u"A7"_s, u"2"_s, u"3B"_s, u"10"_s, u"100"_s}))
            << "editing " << editing;
    }
    auto stock = OpenArticleStockPickList(db(), s, u"0001"_s, true);
    // No DCIJ row is stored in this test, so five codes mean that articles without a price-list
    // row are still listed.
    EXPECT_EQ(codes(*stock).size(), 5);
    s.DcfgTrgTipsifart = 1;
    EXPECT_EQ(codes(*OpenArticlePickList(db(), s)),
              (QStringList{u"10"_s, u"100"_s, u"2"_s, u"3B"_s, u"A7"_s}));
}

TEST_P(PickLists, an_empty_mark_counts_as_active_and_marked_rows_follow_the_settings)
{
    article(u"A1"_s);
    article(u"A2"_s, 1);
    article(u"A3"_s, 0, 1);
    article(u"A4"_s);
    // The helper can only store numbers, so the empty marks are set afterwards. A4 must then
    // behave like A1 in each list below.
    exec(db(), u"UPDATE DART SET DART_AKT = NULL, DART_NOIC = NULL WHERE DART_SIF = 'A4'"_s);
    PickListSettings s;
    EXPECT_EQ(codes(*OpenArticlePickList(db(), s)), (QStringList{u"A1"_s, u"A3"_s, u"A4"_s}));
    s.ScfgDartshowneakt = 1;
    EXPECT_EQ(codes(*OpenArticlePickList(db(), s)).size(), 4);
    // The last argument leaves out DART_NOIC articles: A3 is missing although the setting now lets
    // the inactive A2 through. The two filters work independently, as the call with false shows by
    // bringing A3 back.
    EXPECT_EQ(codes(*OpenArticleStockPickList(db(), s, u"0001"_s, true)),
              (QStringList{u"A1"_s, u"A2"_s, u"A4"_s}));
    s.ScfgDartshowneakt = 0;
    EXPECT_EQ(codes(*OpenArticleStockPickList(db(), s, u"0001"_s, true)),
              (QStringList{u"A1"_s, u"A4"_s}));
    EXPECT_EQ(codes(*OpenArticleStockPickList(db(), s, u"0001"_s, false)),
              (QStringList{u"A1"_s, u"A3"_s, u"A4"_s}));
    // Inactive and DART_NOIC articles are never offered with prices, whatever the setting.
    s.ScfgDartshowneakt = 1;
    EXPECT_EQ(codes(*OpenArticlePricePickList(db(), s, u"0001"_s, 1)),
              (QStringList{u"A1"_s, u"A4"_s}));
}

TEST_P(PickLists, unit_prices_come_from_the_chosen_price_list_and_a_missing_row_stays_empty)
{
    article(u"A1"_s);
    article(u"A2"_s);
    insert(u"DCIJ"_s, {{u"DCIJ_JED"_s, u"0001"_s},
                       {u"DCIJ_ART"_s, u"A1"_s},
                       {u"DCIJ_CBP"_s, test::money("10")},
                       {u"DCIJ_CSP"_s, test::money("12.5")},
                       {u"DCIJ_CBP2"_s, test::money("8")},
                       {u"DCIJ_CSP2"_s, test::money("10")}});
    // A price for A2 in another unit. If the join ignored the unit, 99 would appear in row 1 of
    // the list for 0001.
    insert(
        u"DCIJ"_s,
        {{u"DCIJ_JED"_s, u"0002"_s}, {u"DCIJ_ART"_s, u"A2"_s}, {u"DCIJ_CBP"_s, test::money("99")}});
    PickListSettings s;
    auto first = OpenArticlePricePickList(db(), s, u"0001"_s, 1);
    auto second = OpenArticlePricePickList(db(), s, u"0001"_s, 2);
    const auto price = [](Recordset &rs, int row, const QString &field) {
        return rs.valueAt(row, rs.fieldIndex(field));
    };
    EXPECT_EQ(price(*first, 0, u"DCIJ_CBP"_s).value<Money>(), test::amount("10"));
    // Price list 2 is stored in DCIJ_CBP2 and DCIJ_CSP2 but is read under the names of list 1, so
    // a caller uses the same fields for either.
    EXPECT_EQ(price(*second, 0, u"DCIJ_CBP"_s).value<Money>(), test::amount("8"));
    EXPECT_EQ(price(*second, 0, u"DCIJ_CSP"_s).value<Money>(), test::amount("10"));
    EXPECT_TRUE(price(*first, 1, u"DCIJ_CBP"_s).isNull()) << "A2 has no row in unit 0001";
    EXPECT_EQ(codes(*first, u"DART_SIF"_s), (QStringList{u"A1"_s, u"A2"_s}));
    // A negative index means that the set has no such column.
    EXPECT_LT(first->fieldIndex(u"DART_SBP"_s), 0);
    s.ScfgTrgpesticidi = 1;
    auto pesticides = OpenArticlePricePickList(db(), s, u"0001"_s, 1);
    EXPECT_GE(pesticides->fieldIndex(u"DART_SZBPACKID"_s), 0);
    EXPECT_TRUE(pesticides->isOpen());
}

TEST_P(PickLists, partner_lists_take_their_kind_and_open_read_only_without_editing)
{
    // Kind 0 keeps P0 out of the customer and supplier lists; its PART_OTPAD_PARSTR of 2 brings it
    // into the waste list.
    partner(u"P0"_s, 0, 2);
    partner(u"P1"_s, 1);
    partner(u"P2"_s, 2);
    PickListSettings s;
    EXPECT_EQ(codes(*OpenCustomerPickList(db(), s), u"PART_SIF"_s), QStringList{u"P1"_s});
    EXPECT_EQ(codes(*OpenSupplierPickList(db(), s), u"PART_SIF"_s), QStringList{u"P2"_s});
    EXPECT_EQ(codes(*OpenWastePartnerPickList(db(), s), u"PART_SIF"_s), QStringList{u"P0"_s});

    // Editable: every column, and a change is written.
    auto editable = OpenCustomerPickList(db(), s);
    EXPECT_GE(editable->fieldIndex(u"PART_VRS"_s), 0);
    ASSERT_TRUE(editable->moveFirst());
    // The && runs update() only after setValue() succeeded, so both steps have to work.
    EXPECT_TRUE(editable->setValue(u"PART_NAZ"_s, u"Novi naziv"_s) && editable->update());

    // Fixed: only the list's columns, and the set refuses changes.
    s.DcfgTrgBrsifadd = 0;
    s.DcfgTrgBrsifaddArt = 0;
    auto fixed = OpenCustomerPickList(db(), s);
    EXPECT_EQ(fixed->fieldCount(), 14);
    EXPECT_LT(fixed->fieldIndex(u"PART_VRS"_s), 0);
    ASSERT_TRUE(fixed->moveFirst());
    // Passes whether the refusal comes from setValue() or from update().
    EXPECT_FALSE(fixed->setValue(u"PART_NAZ"_s, u"X"_s) && fixed->update());
    article(u"A1"_s);
    auto articles = OpenArticlePickList(db(), s);
    // The counts pin the fixed column lists; adding or removing a column there means changing
    // these numbers.
    EXPECT_EQ(articles->fieldCount(), 17);
    EXPECT_EQ(OpenArticleStockPickList(db(), s, u"0001"_s, true)->fieldCount(), 31);
}

TEST_P(PickLists, a_list_whose_table_is_missing_opens_empty)
{
    exec(db(), u"DROP TABLE PART"_s);
    // The opener still returns an object when the query fails, so a caller must look at isOpen()
    // and not at the pointer.
    auto customers = OpenCustomerPickList(db(), PickListSettings{});
    EXPECT_FALSE(customers->isOpen());
    EXPECT_EQ(customers->viewRowCount(), 0);
}

ZORVU_ENGINE_TESTS(PickLists);

} // namespace
