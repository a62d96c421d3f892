/*
 * Checks how an amount is divided between the two rates of a tax group, against a real database
 * table that each test fills with three groups. The fixture creates and fills DPOR, and
 * expectSplit compares the rates and both parts for one code and amount. The other tests look at
 * the rates alone and at the difference between an unknown group, which gives zero rates, and a
 * table that cannot be read, which is a failure.
 */
#include <eservices/engine/taxgroups.h>

#include <schema/engine/tableregistry.h>
#include <schema/engine/tabledefinition.h>

#include <support/enginefixture.h>

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices {
namespace {

using core::Money;

class TaxGroupSplit : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base only leaves the base's own function, so it has to be
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Has to come before the inserts, which need the DPOR table.
        ASSERT_TRUE(
            schema::TableByCode(db(), u"TABLE123"_s, QString(), schema::TableRunSettings{}));
        addGroup(u"25"_s, 25.0f, 3.0f);
        addGroup(u"25A"_s, 13.0f, 0.5f);
        addGroup(u"5"_s, 5.0f, 0.0f);
    }

    void addGroup(const QString &code, float sp1, float sp2)
    {
        QSqlQuery q(db().Connection());
        q.prepare(u"INSERT INTO DPOR (DPOR_SIF, DPOR_SP1, DPOR_SP2) VALUES (?, ?, ?)"_s);
        q.addBindValue(code);
        q.addBindValue(sp1);
        q.addBindValue(sp2);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    // The text must be a valid amount, as the parsed result is used unchecked.
    static Money money(const char16_t *text) { return *Money::parse(QString::fromUtf16(text)); }

    void expectSplit(const QString &code, const char16_t *amount, const char16_t *sp1,
                     const char16_t *sp2, const char16_t *first, const char16_t *second)
    {
        const auto split = sy_utrg::SplitTaxGroupAmount(db(), code, money(amount));
        // Stops before value() is called on a failed result.
        ASSERT_TRUE(split) << split.failure().detail.toStdString();
        // Rates are compared as text, so "25" also fixes how they are written, while the parts are
        // compared as Money.
        EXPECT_EQ(split.value().sp1.toString(), QString::fromUtf16(sp1)) << code.toStdString();
        EXPECT_EQ(split.value().sp2.toString(), QString::fromUtf16(sp2)) << code.toStdString();
        EXPECT_EQ(split.value().first, money(first)) << code.toStdString();
        EXPECT_EQ(split.value().second, money(second)) << code.toStdString();
    }
};

TEST_P(TaxGroupSplit, splits_by_the_groups_rates_on_decimal_values)
{
    // The first part is the amount × sp1 / (sp1 + sp2), rounded to cents: 10.00 × 25 / 28 = 8.928…
    // gives 8.93. The second is what is left, 1.07, so the parts add up to the amount.
    expectSplit(u"25"_s, u"10.00", u"25", u"3", u"8.93", u"1.07");
    expectSplit(u"25"_s, u"-10.00", u"25", u"3", u"-8.93", u"-1.07");
    // 0.14 × 25 / 28 is exactly 0.125: the tie goes to the even cent.
    expectSplit(u"25"_s, u"0.14", u"25", u"3", u"0.12", u"0.02");
    // Cents survive large amounts: 1 234 567.89 × 25 / 28 = 1 102 292.758…
    expectSplit(u"25"_s, u"1234567.89", u"25", u"3", u"1102292.76", u"132275.13");
    // With a second rate of zero, or no group at all, the whole amount goes to the first part.
    expectSplit(u"5"_s, u"10.00", u"5", u"0", u"10.00", u"0");
    expectSplit(u"XX"_s, u"10.00", u"0", u"0", u"10.00", u"0");
    // The code is cut to the key's three characters.
    expectSplit(u"25AB"_s, u"10.00", u"13", u"0.5", u"9.63", u"0.37");
}

TEST_P(TaxGroupSplit, rates_of_a_group_and_of_an_unknown_one)
{
    const auto rates = sy_utrg::GetTaxGroupRates(db(), u"25A"_s);
    ASSERT_TRUE(rates);
    EXPECT_EQ(rates.value().sp1.toString(), u"13"_s);
    EXPECT_EQ(rates.value().sp2.toString(), u"0.5"_s);
    // An unknown group is a successful result with zero rates, so callers can't tell it from a
    // group whose rates are both zero.
    const auto none = sy_utrg::GetTaxGroupRates(db(), u"99"_s);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none.value().sp1.isZero());
    EXPECT_TRUE(none.value().sp2.isZero());
}

TEST_P(TaxGroupSplit, an_unreadable_table_is_a_failure_not_a_missing_group)
{
    exec(db(), u"DROP TABLE DPOR"_s);
    EXPECT_FALSE(sy_utrg::GetTaxGroupRates(db(), u"25"_s));
    EXPECT_FALSE(sy_utrg::SplitTaxGroupAmount(db(), u"25"_s, money(u"10.00")));
}

// GoogleTest runs TEST_P bodies only for an instantiated suite, so the tests above depend on this
// line.
ZORVU_ENGINE_TESTS(TaxGroupSplit);

} // namespace
} // namespace zorvu::eservices
