#include "../partners/partnersfixture.h"

#include <ledger/engine/partnerledger.h>
#include <ledger/engine/sy_ufin.h>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

class PartnerLedgerTest : public test::PartnersTest
{
protected:
    // Accounts 1200 and 2200 analytic, 4000 not; P1 and P2 posted in 2023 and 2024.
    void postTwoYears()
    {
        makeLedger();
        for (const char *code : {"P1", "P2", "P3"})
            partner(QString::fromLatin1(code));
        account(u"1200"_s, 1);
        account(u"2200"_s, 1);
        account(u"4000"_s, 0);
        line(2023, u"P1"_s, u"1200"_s, 100, 0);
        line(2023, u"P1"_s, u"1200"_s, 0, 30);
        line(2023, u"P2"_s, u"2200"_s, 0, 200);
        line(2024, u"P1"_s, u"1200"_s, 0, 50);
        line(2024, u"P1"_s, u"4000"_s, 999, 0);
        line(2024, u"P2"_s, u"2200"_s, 150, 0);
        line(2024, u"P9"_s, u"1200"_s, 5, 0); // a code no partner has
    }
};

TEST_P(PartnerLedgerTest, the_state_adds_the_year_before_and_the_working_year)
{
    postTwoYears();
    // Stale values of an earlier run are zeroed first.
    run(u"UPDATE PART SET PART_DUG = 7, PART_SPOT = 7 WHERE PART_SIF = 'P3'"_s);
    std::vector<int> progress;
    ASSERT_TRUE(ledger::ComputePartnerLedgerStates(db(), Year, QString(),
                                                   [&](int p) { progress.push_back(p); }));
    EXPECT_EQ(state(u"P1"_s), u"100.00/30.00 0.00/50.00 70.00/50.00"_s);
    EXPECT_EQ(state(u"P2"_s), u"0.00/200.00 150.00/0.00 150.00/200.00"_s);
    EXPECT_EQ(state(u"P3"_s), u"0.00/0.00 0.00/0.00 0.00/0.00"_s);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
}

TEST_P(PartnerLedgerTest, an_opening_document_keeps_the_year_before_out)
{
    postTwoYears();
    EXPECT_FALSE(ledger::sy_ufin::HasOpeningBalance(db(), Year));
    run(u"INSERT INTO FISP (FISP_SIF, FISP_TIP) VALUES ('PS', 0)"_s);
    EXPECT_FALSE(ledger::sy_ufin::HasOpeningBalance(db(), Year)) << "no line of the kind yet";
    line(2024, u"P1"_s, u"1200"_s, 70, 0, u"PS"_s);
    EXPECT_TRUE(ledger::sy_ufin::HasOpeningBalance(db(), Year));
    ASSERT_TRUE(ledger::ComputePartnerLedgerStates(db(), Year, QString()));
    EXPECT_EQ(state(u"P1"_s), u"70.00/0.00 0.00/50.00 20.00/0.00"_s);
    EXPECT_EQ(state(u"P2"_s), u"0.00/0.00 150.00/0.00 150.00/0.00"_s);
    // A year without a ledger table has no opening document.
    EXPECT_FALSE(ledger::sy_ufin::HasOpeningBalance(db(), 1999));
    // Nor a company without document kinds, and no statement fails: a transaction open around
    // the look-up goes on (a failed statement would end it on the server).
    // The server prepares no DROP: the statement runs as it stands.
    QSqlQuery drop(db().Connection());
    ASSERT_TRUE(drop.exec(u"DROP TABLE FISP"_s)) << drop.lastError().text().toStdString();
    ASSERT_TRUE(db().Connection().transaction());
    EXPECT_FALSE(ledger::sy_ufin::HasOpeningBalance(db(), Year));
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM PART"_s).size(), 1);
    EXPECT_TRUE(db().Connection().commit());
}

TEST_P(PartnerLedgerTest, a_failed_computation_writes_nothing)
{
    postTwoYears();
    ASSERT_TRUE(ledger::ComputePartnerLedgerStates(db(), Year, QString()));
    // A chart that is not there: the state stays as the last run left it.
    const core::Status failed = ledger::ComputePartnerLedgerStates(db(), Year, u"2030"_s);
    ASSERT_FALSE(failed);
    EXPECT_FALSE(failed.failure().userText.isEmpty());
    EXPECT_EQ(state(u"P1"_s), u"100.00/30.00 0.00/50.00 70.00/50.00"_s);
}

TEST_P(PartnerLedgerTest, only_analytic_lines_of_the_working_year_mark_a_partner_as_posted)
{
    postTwoYears();
    const auto posted = [&](const QString &code) {
        const core::Result<bool> r = ledger::PartnerHasAnalyticLines(db(), Year, QString(), code);
        EXPECT_TRUE(r);
        return r && r.value();
    };
    EXPECT_TRUE(posted(u"P1"_s));
    line(2024, u"P3"_s, u"4000"_s, 1, 0);
    line(2023, u"P3"_s, u"1200"_s, 1, 0);
    line(2024, u"P3"_s, u"9999"_s, 1, 0); // an account the chart lacks
    EXPECT_FALSE(posted(u"P3"_s));
}

TEST(PartnerBalance, the_larger_side_keeps_the_difference)
{
    using core::Money;
    const struct
    {
        int debit, credit, balanceDebit, balanceCredit;
    } cases[] = {{100, 30, 70, 0}, {30, 100, 0, 70}, {50, 50, 0, 0}, {-20, 10, -30, 0}};
    for (const auto &c : cases) {
        const auto b = ledger::balanceOf(Money::fromUnits(c.debit), Money::fromUnits(c.credit));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->debit, Money::fromUnits(c.balanceDebit)) << c.debit << "/" << c.credit;
        EXPECT_EQ(b->credit, Money::fromUnits(c.balanceCredit)) << c.debit << "/" << c.credit;
    }
}

ZORVU_ENGINE_TESTS(PartnerLedgerTest);

} // namespace
