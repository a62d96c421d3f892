/*
 * Checks the stock of one article split by the value of an attribute, as sy_rk_atrib builds it.
 * Each test books movements through move(), then rows() runs the calculation into an in-memory
 * work set and flattens it to text. The expected strings therefore fix the sums, the signs and the
 * row order together.
 */
#include "tradefixture.h"

#include <trade/engine/attributestock.h>
#include <trade/engine/tradeworksets.h>

#include <memory>

using namespace zorvu;
using namespace zorvu::core;
using namespace zorvu::trade;
using namespace Qt::Literals::StringLiterals;

namespace {

class AttributeStock : public test::TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        // A skip in the base SetUp only leaves that function, so without this return the table
        // would still be made.
        if (IsSkipped())
            return;
        make({"TABLE242"});
    }

    void move(int number, int day, int direction, float quantity, const QString &value,
              const QString &kind = u"UR1"_s)
    {
        stockLine(kind, number, test::day(2024, 5, day), direction, u"A"_s, quantity,
                  {{u"PDOK_A01"_s, value}, {u"PDOK_USR"_s, u"u%1"_s.arg(number)}});
    }

    // Each row as "value received/issued/balance", in the set's order.
    QStringList rows(int attribute = 1, const QString &kind = {}, int number = 0)
    {
        std::unique_ptr<Recordset> rs = TmpRs921();
        EXPECT_TRUE(rs && rs->openInMemory());
        EXPECT_TRUE(sy_rk_atrib(*rs, db(), Year, u"0001"_s, u"A"_s, QDate(2024, 5, 31), attribute,
                                u"0001"_s, kind, number));
        QStringList out;
        for (rs->moveFirst(); !rs->isEOF(); rs->moveNext())
            out << rs->text(u"ROAT_A01"_s) + u' ' + shown(rs->value(u"ROAT_ULAZ"_s)) + u'/' +
                       shown(rs->value(u"ROAT_IZLAZ"_s)) + u'/' +
                       shown(rs->value(u"ROAT_STANJE"_s));
        return out;
    }
};

TEST_P(AttributeStock, quantities_per_value_by_direction_up_to_the_day)
{
    move(1, 2, 1, 10, u"X"_s);
    move(2, 3, 2, 4, u"X"_s);
    // The blanks around X are dropped in grouping: receipts 10 + 5 and issues 4 + 1 give 15/5/10.
    move(3, 4, 1, 5, u" X "_s);
    move(4, 1, 2, 3, u"Y"_s);
    // Directions 3 and 4 count as negative receipt and negative issue, so Z ends at -2 and O'Neil
    // at +1; direction 9 below gives a row of zeros.
    move(5, 6, 3, 2, u"Z"_s);
    move(6, 7, 4, 1, u"O'Neil"_s);
    move(7, 8, 9, 7, u"Q"_s);
    move(8, 31, 2, 1, u"X"_s); // on the day: counted
    stockLine(u"UR1"_s, 9, test::day(2024, 6, 1), 1, u"A"_s, 50, {{u"PDOK_A01"_s, u"X"_s}});
    stockLine(u"UR1"_s, 10, test::day(2024, 5, 1), 1, u"B"_s, 50, {{u"PDOK_A01"_s, u"X"_s}});

    // Y leads although it was booked fourth, because its movement has the earliest day.
    EXPECT_EQ(rows(), (QStringList{u"Y 0.000/3.000/-3.000"_s, u"X 15.000/5.000/10.000"_s,
                                   u"Z -2.000/0.000/-2.000"_s, u"O'Neil 0.000/-1.000/1.000"_s,
                                   u"Q 0.000/0.000/0.000"_s}));
    // The document being edited is left out.
    EXPECT_EQ(rows(1, u"UR1"_s, 3).at(1), u"X 10.000/5.000/5.000"_s);
    // The identity is the latest receipt's.
    std::unique_ptr<Recordset> rs = TmpRs921();
    ASSERT_TRUE(rs && rs->openInMemory());
    ASSERT_TRUE(sy_rk_atrib(*rs, db(), Year, u"0001"_s, u"A"_s, QDate(2024, 5, 31), 1, {}, {}, 0));
    ASSERT_TRUE(rs->find(u"ROAT_A01 = 'X'"_s));
    // Document 8 is later but is an issue, so receipt 3 still supplies number and user.
    EXPECT_EQ(rs->value(u"ROAT_RBR"_s).toInt(), 3);
    EXPECT_EQ(rs->text(u"ROAT_USR"_s), u"u3"_s);
    EXPECT_EQ(rs->text(u"ROAT_A06"_s), QString());
}

TEST_P(AttributeStock, an_attribute_outside_one_to_five_adds_nothing)
{
    move(1, 2, 1, 10, u"X"_s);
    EXPECT_TRUE(rows(0).isEmpty());
    EXPECT_TRUE(rows(6).isEmpty());
    // move() fills only PDOK_A01, so the X here is carried from the receipt, not the value grouped
    // by.
    EXPECT_EQ(rows(2), QStringList{u"X 10.000/0.000/10.000"_s});
}

ZORVU_ENGINE_TESTS(AttributeStock);

} // namespace
