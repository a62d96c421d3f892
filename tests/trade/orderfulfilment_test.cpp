/*
 * Checks two kinds of figures derived from documents: the reserved and ordered quantities in the
 * price list DCIJ, and the delivery slots on the supplier order lines in DOBPNAR. The tests store
 * documents, orders and receipts first, then call RefreshDocumentReservations or
 * LinkReceiptToSupplierOrders, and read the result back from the tables. Both calls must be
 * repeatable. A price list figure is replaced by a new total, while a slot belongs to one receipt
 * and is rewritten or freed when that receipt is linked again.
 */
#include "tradefixture.h"

#include <trade/engine/orderfulfilment.h>

using namespace zorvu;
using namespace zorvu::core;
using namespace zorvu::trade;
using namespace Qt::Literals::StringLiterals;

namespace {

class Reservations : public test::TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        if (IsSkipped())
            return;
        make({"TABLE121", "TABLE125", "TABLE235", "TABLE236"});
        // The flags of the kind choose the figure: PON keeps the reserved quantity DCIJ_REZ, NAR
        // the ordered one DCIJ_NAR.
        insert(u"RISP"_s, {{u"RISP_SIF"_s, u"PON"_s}, {u"RISP_REZERVACIJA"_s, 1}});
        insert(u"RISP"_s, {{u"RISP_SIF"_s, u"NAR"_s}, {u"RISP_NARUDZBA"_s, 1}});
        // Kind MSK reserves in its issuing unit 0009.
        insert(u"RISP"_s, {{u"RISP_SIF"_s, u"MSK"_s},
                           {u"RISP_REZERVACIJA"_s, 1},
                           {u"RISP_APRE"_s, 1},
                           {u"RISP_IJED"_s, u"0009"_s},
                           {u"RISP_UJED"_s, u"0001"_s}});
        // No total in these tests comes to 99, so reading 99.000 afterwards means that the row was
        // not touched.
        for (const char *article : {"M1", "R1", "A1", "G1", "S1", "U1"})
            insert(u"DCIJ"_s, {{u"DCIJ_JED"_s, u"0001"_s},
                               {u"DCIJ_ART"_s, QString::fromLatin1(article)},
                               {u"DCIJ_REZ"_s, 99.0F},
                               {u"DCIJ_NAR"_s, 99.0F}});
        // R1 has a row in both units, so a quantity written to the wrong one would show.
        insert(u"DCIJ"_s,
               {{u"DCIJ_JED"_s, u"0009"_s}, {u"DCIJ_ART"_s, u"R1"_s}, {u"DCIJ_REZ"_s, 99.0F}});
    }

    // Stores a document whose lines all have the same quantity. The first letter of the article
    // code becomes its PPIS_VP, so the code chosen by a test also decides whether the line can be
    // reserved. The header has both flags set for every kind, which leaves the choice of the
    // figure to the RISP row and the settings.
    void document(const QString &kind, int number, std::initializer_list<const char *> articles,
                  float quantity, const QString &unit = u"0001"_s)
    {
        insert(u"ZPIS2024"_s, {{u"ZPIS_JED"_s, unit},
                               {u"ZPIS_ISP"_s, kind},
                               {u"ZPIS_RBR"_s, number},
                               {u"ZPIS_REZERVACIJA"_s, 1},
                               {u"ZPIS_NARUDZBA"_s, 1}});
        int position = 0;
        for (const char *article : articles) {
            const QString code = QString::fromLatin1(article);
            insert(u"PPIS2024"_s, {{u"PPIS_JED"_s, unit},
                                   {u"PPIS_ISP"_s, kind},
                                   {u"PPIS_RBR"_s, number},
                                   {u"PPIS_POZ"_s, ++position},
                                   {u"PPIS_ART"_s, code},
                                   {u"PPIS_VP"_s, code.left(1)},
                                   {u"PPIS_KOL"_s, quantity}});
        }
    }

    // The settings are changed on a copy; 0 switches the figure off and 1 switches it on.
    TradeSettings with(std::int16_t reserve, std::int16_t order) const
    {
        TradeSettings s = settings();
        s.ScfgTrgvrezcij = reserve;
        s.ScfgTrgvnarcij = order;
        return s;
    }
};

TEST_P(Reservations, stock_articles_get_their_whole_reserved_quantity_again_and_again)
{
    document(u"PON"_s, 1, {"M1", "R1", "A1", "G1", "S1", "U1", "X1"}, 4);
    document(u"PON"_s, 2, {"R1"}, 1.5F);
    // The second run shows that the total is set and not added: M1 stays at 4 and does not grow to
    // 8.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(RefreshDocumentReservations(db(), with(1, 0), u"0001"_s, u"PON"_s, 1));
        for (const char *article : {"M1", "A1", "G1"})
            EXPECT_EQ(priceList(u"0001"_s, QString::fromLatin1(article), u"DCIJ_REZ"_s), u"4.000"_s)
                << article;
        // Only document 1 is refreshed, yet R1 also includes the 1.5 of document 2: the total for
        // an article of the document spans the other documents too, 4 + 1.5 = 5.5.
        EXPECT_EQ(priceList(u"0001"_s, u"R1"_s, u"DCIJ_REZ"_s), u"5.500"_s);
        // A composite or a service keeps its row as it was; an article without a row gets none.
        EXPECT_EQ(priceList(u"0001"_s, u"S1"_s, u"DCIJ_REZ"_s), u"99.000"_s);
        EXPECT_EQ(priceList(u"0001"_s, u"U1"_s, u"DCIJ_REZ"_s), u"99.000"_s);
        EXPECT_EQ(priceList(u"0001"_s, u"X1"_s, u"DCIJ_REZ"_s), u"<no row>"_s);
        // A reserving kind leaves the ordered quantity alone.
        EXPECT_EQ(priceList(u"0001"_s, u"M1"_s, u"DCIJ_NAR"_s), u"99.000"_s);
        EXPECT_EQ(priceList(u"0001"_s, u"M1"_s, u"DCIJ_TIMESTAMP"_s).size(), 14);
    }
}

TEST_P(Reservations, settings_kinds_and_issuing_units_decide_what_is_kept)
{
    document(u"PON"_s, 1, {"M1"}, 4);
    document(u"NAR"_s, 1, {"M1"}, 2);
    document(u"MSK"_s, 1, {"R1"}, 3);
    // Both settings 0: nothing changes.
    ASSERT_TRUE(RefreshDocumentReservations(db(), with(0, 0), u"0001"_s, u"PON"_s, 1));
    ASSERT_TRUE(RefreshDocumentReservations(db(), with(0, 0), u"0001"_s, u"NAR"_s, 1));
    EXPECT_EQ(priceList(u"0001"_s, u"M1"_s, u"DCIJ_REZ"_s), u"99.000"_s);
    EXPECT_EQ(priceList(u"0001"_s, u"M1"_s, u"DCIJ_NAR"_s), u"99.000"_s);
    // The ordering setting alone keeps DCIJ_NAR for an ordering kind only.
    ASSERT_TRUE(RefreshDocumentReservations(db(), with(0, 1), u"0001"_s, u"PON"_s, 1));
    EXPECT_EQ(priceList(u"0001"_s, u"M1"_s, u"DCIJ_REZ"_s), u"99.000"_s);
    ASSERT_TRUE(RefreshDocumentReservations(db(), with(0, 1), u"0001"_s, u"NAR"_s, 1));
    // The 4 of the PON document stays out although its header is flagged as ordering too; with it
    // the figure would be 6.
    EXPECT_EQ(priceList(u"0001"_s, u"M1"_s, u"DCIJ_NAR"_s), u"2.000"_s);
    // A kind without a RISP row changes nothing.
    document(u"ZZZ"_s, 1, {"G1"}, 7);
    // Both settings are on, so only the absent RISP row can be what keeps G1 at 99.
    ASSERT_TRUE(RefreshDocumentReservations(db(), with(1, 1), u"0001"_s, u"ZZZ"_s, 1));
    EXPECT_EQ(priceList(u"0001"_s, u"G1"_s, u"DCIJ_REZ"_s), u"99.000"_s);
    // An issuing kind keeps the quantity in the price list of its issuing unit.
    ASSERT_TRUE(RefreshDocumentReservations(db(), with(1, 0), u"0001"_s, u"MSK"_s, 1));
    EXPECT_EQ(priceList(u"0001"_s, u"R1"_s, u"DCIJ_REZ"_s), u"99.000"_s);
    EXPECT_NE(priceList(u"0009"_s, u"R1"_s, u"DCIJ_REZ"_s), u"99.000"_s);
}

ZORVU_ENGINE_TESTS(Reservations);

class SupplierOrders : public test::TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        if (IsSkipped())
            return;
        make({"TABLE232", "TABLE293", "TABLE294"});
    }

    // Stores an open order, with status 0 and lines numbered from 1. An article may appear on more
    // than one line, which the sharing tests rely on.
    void order(int number, std::initializer_list<std::pair<const char *, float>> lines)
    {
        insert(u"DOBZNAR"_s, {{u"DOBZNAR_RBR"_s, number}, {u"DOBZNAR_STA"_s, 0}});
        int position = 0;
        for (const auto &[article, quantity] : lines)
            insert(u"DOBPNAR"_s, {{u"DOBPNAR_RBR"_s, number},
                                  {u"DOBPNAR_POZ"_s, ++position},
                                  {u"DOBPNAR_ART"_s, QString::fromLatin1(article)},
                                  {u"DOBPNAR_KOL"_s, quantity}});
    }

    // PNAB_DOBZNAR names the supplier order that the line delivers; 0 names none.
    void receiptLine(int number, const char *article, float quantity, int order,
                     const QVariant &date = test::day(2024, 5, 2))
    {
        insert(u"PNAB2024"_s, {{u"PNAB_JED"_s, u"0001"_s},
                               {u"PNAB_ISP"_s, u"UR1"_s},
                               {u"PNAB_RBR"_s, number},
                               {u"PNAB_DAT"_s, date},
                               {u"PNAB_ART"_s, QString::fromLatin1(article)},
                               {u"PNAB_KOL"_s, quantity},
                               {u"PNAB_DOBZNAR"_s, order}});
    }

    // Works on the receipt lines as they are stored, so it has to be called after each change to
    // them.
    void link(int number)
    {
        ASSERT_TRUE(LinkReceiptToSupplierOrders(db(), settings(), u"0001"_s, u"UR1"_s, number));
    }

    // The order line's five slots as "reference quantity" (a free one as "-") and its total.
    QString slots(int order, int position)
    {
        Recordset rs;
        EXPECT_TRUE(rs.open(db(),
                            u"SELECT * FROM DOBPNAR WHERE DOBPNAR_RBR = ? AND "
                            u"DOBPNAR_POZ = ?"_s,
                            {order, position}));
        rs.moveFirst();
        QStringList parts;
        for (int slot = 1; slot <= 5; ++slot) {
            const QString field = u"DOBPNAR_I0"_s + QString::number(slot);
            // The reference and not the quantity shows whether a slot is taken, because a receipt
            // of 0 holds a slot too. It is made of unit, kind, number and year, as in
            // 0001/UR1/25/2024, so a receipt can find its own slot again.
            const QString ref = rs.text(field + u'I');
            parts << (ref.isEmpty() ? u"-"_s : ref + u' ' + shown(rs.value(field + u'K')));
        }
        // The total is read from its stored column and not added up here, so the tests check that
        // the two agree.
        return parts.join(u", "_s) + u" = "_s + shown(rs.value(u"DOBPNAR_IUKK"_s));
    }

    int status(int order)
    {
        return valueOf(u"SELECT DOBZNAR_STA FROM DOBZNAR WHERE DOBZNAR_RBR = %1"_s.arg(order),
                       u"DOBZNAR_STA"_s)
            .toInt();
    }
};

TEST_P(SupplierOrders, receipts_fill_slots_and_complete_the_order)
{
    order(7, {{"A", 10}, {"B", 5}});
    receiptLine(25, "A", 10, 7);
    receiptLine(25, "B", 3, 7);
    link(25);
    EXPECT_EQ(slots(7, 1), u"0001/UR1/25/2024 10.000, -, -, -, - = 10.000"_s);
    EXPECT_EQ(slots(7, 2), u"0001/UR1/25/2024 3.000, -, -, -, - = 3.000"_s);
    EXPECT_EQ(shown(valueOf(u"SELECT DOBPNAR_I01D FROM DOBPNAR WHERE DOBPNAR_POZ = 1"_s,
                            u"DOBPNAR_I01D"_s)),
              u"02.05.2024"_s);
    // A has all of its 10, but B only 3 of 5, and one incomplete line keeps the whole order open.
    EXPECT_EQ(status(7), 0);

    receiptLine(26, "B", 2, 7);
    link(26);
    EXPECT_EQ(slots(7, 2), u"0001/UR1/25/2024 3.000, 0001/UR1/26/2024 2.000, -, -, - = 5.000"_s);
    EXPECT_EQ(status(7), 1);

    // Saving receipt 25 again gives the same slots and totals.
    link(25);
    EXPECT_EQ(slots(7, 1), u"0001/UR1/25/2024 10.000, -, -, -, - = 10.000"_s);
    EXPECT_EQ(slots(7, 2), u"0001/UR1/25/2024 3.000, 0001/UR1/26/2024 2.000, -, -, - = 5.000"_s);
    EXPECT_EQ(status(7), 1);
}

TEST_P(SupplierOrders, a_receipt_is_shared_over_the_order_lines_of_its_article)
{
    order(8, {{"A", 5}, {"A", 5}});
    receiptLine(1, "A", 5, 8);
    link(1);
    EXPECT_EQ(slots(8, 1), u"0001/UR1/1/2024 5.000, -, -, -, - = 5.000"_s);
    EXPECT_EQ(slots(8, 2), u"-, -, -, -, - = 0.000"_s);
    EXPECT_EQ(status(8), 0);
    receiptLine(2, "A", 5, 8);
    link(2);
    EXPECT_EQ(slots(8, 2), u"0001/UR1/2/2024 5.000, -, -, -, - = 5.000"_s);
    EXPECT_EQ(status(8), 1);

    // More than ordered goes to the last line, which is then over-delivered.
    order(9, {{"A", 2}, {"A", 2}});
    receiptLine(3, "A", 7, 9);
    link(3);
    EXPECT_EQ(slots(9, 1), u"0001/UR1/3/2024 2.000, -, -, -, - = 2.000"_s);
    EXPECT_EQ(slots(9, 2), u"0001/UR1/3/2024 5.000, -, -, -, - = 5.000"_s);
    // An over-delivered line does not count as complete, so the order stays open.
    EXPECT_EQ(status(9), 0);
}

TEST_P(SupplierOrders, full_lines_pass_their_share_on_and_removed_links_are_released)
{
    // With 100 ordered on each line, receipts of 1 use up the five slots long before the quantity.
    order(4, {{"A", 100}, {"A", 100}});
    for (int n = 1; n <= 5; ++n)
        receiptLine(n, "A", 1, 4);
    for (int n = 1; n <= 5; ++n)
        link(n);
    EXPECT_TRUE(slots(4, 1).endsWith(u"= 5.000"_s)) << slots(4, 1).toStdString();
    // Line 1 has no free slot: the sixth receipt goes to line 2.
    receiptLine(6, "A", 1, 4);
    link(6);
    EXPECT_EQ(slots(4, 2), u"0001/UR1/6/2024 1.000, -, -, -, - = 1.000"_s);

    // A receipt whose lines no longer name the order frees its slot.
    exec(db(), u"UPDATE PNAB2024 SET PNAB_DOBZNAR = 0 WHERE PNAB_RBR = 6"_s);
    // The receipt no longer names order 4, so its old slot can be found only by the reference
    // stored in it.
    link(6);
    EXPECT_EQ(slots(4, 2), u"-, -, -, -, - = 0.000"_s);
    // ... and so does one whose lines are all gone.
    exec(db(), u"DELETE FROM PNAB2024 WHERE PNAB_RBR = 5"_s);
    link(5);
    // Counting the dash works because these references and quantities contain no minus sign; the
    // one found is the freed slot.
    EXPECT_EQ(slots(4, 1).count(u"-"_s), 1);
    EXPECT_TRUE(slots(4, 1).endsWith(u"= 4.000"_s)) << slots(4, 1).toStdString();
}

TEST_P(SupplierOrders, a_quantity_of_zero_or_below_goes_whole_to_the_first_free_line)
{
    order(5, {{"A", 5}, {"A", 5}});
    receiptLine(1, "A", -2, 5);
    receiptLine(2, "A", 0, 5);
    link(1);
    link(2);
    EXPECT_EQ(slots(5, 1), u"0001/UR1/1/2024 -2.000, 0001/UR1/2/2024 0.000, -, -, - = -2.000"_s);
    EXPECT_EQ(slots(5, 2), u"-, -, -, -, - = 0.000"_s);
    EXPECT_EQ(status(5), 0);
}

TEST_P(SupplierOrders, without_the_header_table_the_slots_are_still_recorded)
{
    order(6, {{"A", 3}});
    // order() writes to this table as well, so it can be dropped only afterwards.
    exec(db(), u"DROP TABLE DOBZNAR"_s);
    receiptLine(1, "A", 3, 6);
    // link() expects success, so a status that cannot be stored must not make the call fail, even
    // though 3 of 3 would complete the order.
    link(1);
    EXPECT_EQ(slots(6, 1), u"0001/UR1/1/2024 3.000, -, -, -, - = 3.000"_s);
}

ZORVU_ENGINE_TESTS(SupplierOrders);

} // namespace
