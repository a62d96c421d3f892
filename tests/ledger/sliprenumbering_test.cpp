#include "cashdeskfixture.h"

#include <ledger/engine/sliprenumbering.h>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

class SlipRenumberingTest : public test::CashDeskTest
{
protected:
    void SetUp() override
    {
        CashDeskTest::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so it has to be
        // tested here before desks are made.
        if (IsSkipped() || HasFatalFailure())
            return;
        makeDesks();
    }

    ledger::RenumberCriteria from(const QDate &date, int receipts, int payments = 1)
    {
        return {.renumber = true,
                .desk = u"BL1"_s,
                .from = date,
                .receiptsStart = receipts,
                .paymentsStart = payments};
    }

    // Joins field and message so that one comparison covers both; accepted criteria give an empty
    // string.
    QString refusal(const ledger::RenumberCriteria &c)
    {
        const core::Validation v = ledger::validateRenumbering(db(), Year, c);
        return v ? v->field + u' ' + v->message : QString();
    }
};

TEST_P(SlipRenumberingTest, renumbers_from_the_date_in_date_order_and_leaves_the_rest)
{
    slip(1, u"BL1"_s, 1, QDate(2024, 1, 5), u"1"_s);
    slip(1, u"BL1"_s, 7, QDate(2024, 1, 20), u"1"_s);
    slip(1, u"BL1"_s, 2, QDate(2024, 2, 1), u"1"_s);
    slip(1, u"BL1"_s, 5, QDate(2024, 2, 1), u"1"_s);
    slip(2, u"BL1"_s, 9, QDate(2024, 3, 1), u"1"_s);
    slip(2, u"BL1"_s, 4, QDate(2024, 1, 18), u"1"_s);
    slip(3, u"BL1"_s, 3, QDate(2024, 1, 20), u"1"_s);
    slip(1, u"BL2"_s, 7, QDate(2024, 1, 20), u"1"_s);

    // The three receipts from 20 January on become 10 to 12, and payments 4 and 9 become 3 and 4
    // by date. Kind 3 and desk BL2 have slips in the same period that must keep their numbers.
    const auto criteria = from(QDate(2024, 1, 15), 10, 3);
    EXPECT_EQ(refusal(criteria), QString());
    ASSERT_TRUE(ledger::RenumberSlips(db(), Year, criteria).ok());
    EXPECT_EQ(numbers(u"BL1"_s, 1),
              (QStringList{u"1@05.01"_s, u"10@20.01"_s, u"11@01.02"_s, u"12@01.02"_s}));
    EXPECT_EQ(numbers(u"BL1"_s, 2), (QStringList{u"3@18.01"_s, u"4@01.03"_s}));
    EXPECT_EQ(numbers(u"BL1"_s, 3), QStringList{u"3@20.01"_s});
    EXPECT_EQ(numbers(u"BL2"_s, 1), QStringList{u"7@20.01"_s});

    // A cleared box changes nothing.
    ledger::RenumberCriteria off = from(QDate(2024, 1, 1), 50, 50);
    off.renumber = false;
    EXPECT_EQ(refusal(off), QString());
    ASSERT_TRUE(ledger::RenumberSlips(db(), Year, off).ok());
    EXPECT_EQ(numbers(u"BL1"_s, 2), (QStringList{u"3@18.01"_s, u"4@01.03"_s}));
}

TEST_P(SlipRenumberingTest, refuses_start_numbers_that_would_meet_earlier_slips)
{
    slip(1, u"BL1"_s, 1, QDate(2024, 1, 5), u"1"_s);
    slip(1, u"BL1"_s, 7, QDate(2024, 1, 20), u"1"_s);
    slip(2, u"BL1"_s, 50, QDate(2024, 1, 5), u"1"_s);
    slip(2, u"BL1"_s, 20, QDate(2024, 1, 10), u"1"_s);
    // Thirty payments lie in the period, so a run starting at n takes n to n + 29: 21 reaches no.
    // 50, while 51 ends at 80 and is free.
    for (int n = 0; n < 30; ++n)
        slip(2, u"BL1"_s, 100 + n, QDate(2024, 2, 1).addDays(n), u"1"_s);

    const QString receipts =
        u"tdbn_krit_rrbr_prb_upl Početni redni broj uplatnice mora biti veći!"_s;
    const QString payments =
        u"tdbn_krit_rrbr_prb_isp Početni redni broj isplatnice mora biti veći!"_s;
    // A start of 0 counts as not filled in, and receipt start 1 meets the earlier receipt no. 1,
    // while 2 is accepted.
    const struct
    {
        ledger::RenumberCriteria criteria;
        QString refusal;
    } cases[] = {
        {from(QDate(2024, 1, 15), 1, 51), receipts},
        {from(QDate(2024, 1, 15), 0, 51),
         u"tdbn_krit_rrbr_prb_upl Početni redni broj uplatnice mora biti popunjen!"_s},
        {from(QDate(2024, 1, 15), 2, 0),
         u"tdbn_krit_rrbr_prb_isp Početni redni broj naloga mora biti popunjen!"_s},
        {from(QDate(), 2, 51), u"tdbd_krit_rrbr_dat Datum mora biti popunjen!"_s},
        // The latest earlier payment slip is no. 20, but no. 50 lies among 21 to 50.
        {from(QDate(2024, 1, 15), 2, 21), payments},
        {from(QDate(2024, 1, 15), 2, 20), payments},
        {from(QDate(2024, 1, 15), 2, 51), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(refusal(c.criteria), c.refusal) << c.criteria.paymentsStart;
}

TEST_P(SlipRenumberingTest, a_collision_in_the_run_rolls_everything_back)
{
    // An earlier receipt holds a temporary number: the first pass meets it at once.
    slip(1, u"BL1"_s, 910001, QDate(2024, 1, 5), u"1"_s);
    slip(1, u"BL1"_s, 3, QDate(2024, 1, 10), u"1"_s);
    slip(1, u"BL1"_s, 8, QDate(2024, 1, 20), u"1"_s);
    // The single receipt in the period would become 4, which no earlier slip holds, so validation
    // passes and the clash is left to the run.
    const auto first = from(QDate(2024, 1, 15), 4, 1);
    ASSERT_EQ(refusal(first), QString());
    const core::Status outcome = ledger::RenumberSlips(db(), Year, first);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.failure().userText, u"Obnavljanje rednih brojeva nije uspjelo."_s);
    EXPECT_EQ(numbers(u"BL1"_s, 1), (QStringList{u"3@10.01"_s, u"8@20.01"_s, u"910001@05.01"_s}));

    // The payment slips meet one after the receipts were renumbered: those go back too.
    run(u"DELETE FROM PFBL2024 WHERE PFBL_RBR = 910001"_s);
    slip(2, u"BL1"_s, 920001, QDate(2024, 1, 5), u"1"_s);
    slip(2, u"BL1"_s, 1, QDate(2024, 1, 10), u"1"_s);
    slip(2, u"BL1"_s, 2, QDate(2024, 1, 20), u"1"_s);
    // Receipt 8 would become 4 without trouble, so finding it as 8 afterwards shows that both
    // kinds are undone together.
    const auto second = from(QDate(2024, 1, 15), 4, 3);
    ASSERT_EQ(refusal(second), QString());
    ASSERT_FALSE(ledger::RenumberSlips(db(), Year, second).ok());
    EXPECT_EQ(numbers(u"BL1"_s, 1), (QStringList{u"3@10.01"_s, u"8@20.01"_s}));
    EXPECT_EQ(numbers(u"BL1"_s, 2), (QStringList{u"1@10.01"_s, u"2@20.01"_s, u"920001@05.01"_s}));
}

ZORVU_ENGINE_TESTS(SlipRenumberingTest);

} // namespace
