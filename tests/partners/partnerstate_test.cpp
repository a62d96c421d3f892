/*
 * Seeds a partner's ledger postings and trade lines in the database, runs the partner state
 * calculations on them and compares the resulting rows as text. Each case follows one path: post,
 * tradeLine or run write the input, an open...Set call prepares an in-memory recordset, a Build or
 * Load function fills it, and dump turns chosen columns into strings joined by "|". The order
 * matters, because the recordset has to be opened before it is filled, and BuildOpenItems takes
 * the recordset that BuildBalances has filled. The screen case needs no recordset of its own: it
 * calls the validation and ShowOpenItems directly and reads the footer texts.
 */
#include "partnerstatefixture.h"

#include <partners/engine/partnerstate.h>

#include <ledger/engine/sy_ufin.h>

#include <core/engine/appservices.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sylibclsmsg.h>

#include <support/paramname.h>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

// The order here fixes the cells of each expected row: account, its name, opening debit and
// credit, the year's debit and credit, then the resulting balance on its debit or credit side.
const QStringList BalanceColumns = {u"T901_KON"_s, u"T901_NKON"_s, u"T901_PSDUG"_s, u"T901_PSPOT"_s,
                                    u"T901_DUG"_s, u"T901_POT"_s,  u"T901_SDUG"_s,  u"T901_SPOT"_s};

class PartnerStateTest : public test::PartnerStateFixture
{
protected:
    // EXPECT is used instead of ASSERT because a GoogleTest ASSERT returns without a value and so
    // cannot stand in a function that returns rows. The failure text is streamed, and so read,
    // just when the build was not ok.
    QStringList balances(const ledger::OpenItemsSettings &s, int openItemsOption)
    {
        core::Recordset set;
        EXPECT_TRUE(partners::openBalanceSet(set));
        const core::Status built =
            partners::BuildBalances(db(), u"P001"_s, openItemsOption, s, set);
        EXPECT_TRUE(built.ok()) << built.failure().detail.toStdString();
        return dump(set, BalanceColumns);
    }

    // The braces start every box as false, so the listed ones alone are ticked. Boxes count from 0
    // for the working year backwards: with 2024 as the year, box 1 is 2023 and box 9 is 2015. The
    // index is not checked, so it must lie within YearBoxes.
    static partners::YearBoxes only(std::initializer_list<int> boxes)
    {
        partners::YearBoxes years{};
        for (const int box : boxes)
            years[std::size_t(box)] = true;
        return years;
    }
};

TEST_P(PartnerStateTest, balances_put_the_year_before_first_and_split_each_account_by_size)
{
    // Account 1201 has lines in both years and 1200 in the working year alone, which is what lets
    // the expected order show that the year before leads.
    post({.partner = u"P001"_s, .debit = "500.00", .account = u"1201"_s, .year = 2023});
    post({.partner = u"P001"_s, .credit = "20.00", .account = u"1201"_s, .year = 2023});
    post({.partner = u"P001"_s, .debit = "-100.00", .account = u"1200"_s});
    post({.partner = u"P001"_s, .credit = "50.00", .account = u"1200"_s});
    post({.partner = u"P001"_s, .debit = "10.00", .account = u"1201"_s});
    // Debit and credit cancel out here, yet the account must still be listed, with a zero balance.
    post({.partner = u"P001"_s, .debit = "30.00", .credit = "30.00", .account = u"4000"_s});
    // Another partner's posting on an account P001 also uses; it must not leak into the 1200 row.
    post({.partner = u"P002"_s, .debit = "999.00", .account = u"1200"_s});
    // 1201 gives 500 - 20 + 10 = 490 on the debit side. 1200 gives -100 - 50 = -150, which stays
    // in the debit column as a negative amount and does not move to the credit column as 150.
    EXPECT_EQ(balances(settings(), 0),
              (QStringList{u"1201|Kupci u inozemstvu|500.00|20.00|10.00|0.00|490.00|0.00"_s,
                           u"1200|Kupci u zemlji|0.00|0.00|-100.00|50.00|-150.00|0.00"_s,
                           u"4000|Troškovi|0.00|0.00|30.00|30.00|0.00|0.00"_s}));
}

TEST_P(PartnerStateTest, an_opening_balance_document_replaces_the_year_before)
{
    // This 500.00 has to disappear from the result: once 2024 holds PS documents, the opening
    // columns come from them and the lines of 2023 are not added on top.
    post({.partner = u"P001"_s, .debit = "500.00", .account = u"1201"_s, .year = 2023});
    post({.partner = u"P001"_s, .debit = "70.00", .kind = u"PS"_s});
    post({.partner = u"P001"_s, .credit = "5.00", .kind = u"PS"_s});
    post({.partner = u"P001"_s, .debit = "12.00", .kind = u"IRA"_s});
    // A kind the document kinds do not know counts as turnover.
    post({.partner = u"P001"_s, .credit = "2.00", .kind = u"XYZ"_s});
    // The precondition of the whole case: without a recognised opening balance the row below would
    // be built from 2023 instead.
    ASSERT_TRUE(ledger::sy_ufin::HasOpeningBalance(db(), 2024));
    // The PS lines fill the opening columns with 70 and 5, the other two kinds fill the turnover
    // with 12 and 2, and the balance is 70 - 5 + 12 - 2 = 75.
    EXPECT_EQ(balances(settings(), -1),
              QStringList{u"1200|Kupci u zemlji|70.00|5.00|12.00|2.00|75.00|0.00"_s});
}

TEST_P(PartnerStateTest, the_changeover_year_converts_each_kuna_line_of_the_year_before)
{
    // The 2022 ledger table has to be created before anything can be posted to that year.
    makeYear("TABLE202", 2022);
    post({.partner = u"P001"_s, .debit = "500.00", .year = 2022});
    post({.partner = u"P001"_s, .debit = "100.00", .year = 2022});
    post({.partner = u"P001"_s, .credit = "10.00", .year = 2023});
    ledger::OpenItemsSettings s = settings();
    // Moving the working year to 2023 makes 2022 the year before, so its lines are the ones
    // converted, while those of 2023 are taken as they stand.
    s.year = 2023;
    s.euroChangeoverYear = true;
    core::Recordset set;
    ASSERT_TRUE(partners::openBalanceSet(set));
    ASSERT_TRUE(partners::BuildBalances(db(), u"P001"_s, 0, s, set).ok());
    ASSERT_EQ(set.recordCount(), 1);
    // 500 / 7.5345 = 66.361404 and 100 / 7.5345 = 13.272281, each held at 4 places.
    EXPECT_EQ(set.money(u"T901_PSDUG"_s).toPlain(4), u"79.6337"_s);
    // The credit of 2023 is already in the new currency and keeps its 10.00; dividing it as well
    // would give about 1.33.
    EXPECT_EQ(set.money(u"T901_POT"_s).toPlain(2), u"10.00"_s);

    // A second set keeps the rows of the first build out of this check. With the 100 line deleted,
    // the opening debit is the single converted amount 66.3614, which the grid format shortens to
    // two places with a decimal comma. The value is read without moving first, so the build must
    // leave the set on a row.
    core::Recordset one;
    ASSERT_TRUE(partners::openBalanceSet(one));
    run(u"DELETE FROM FPGP2022 WHERE FPGP_DUG = 100"_s);
    ASSERT_TRUE(partners::BuildBalances(db(), u"P001"_s, 0, s, one).ok());
    EXPECT_EQ(core::formatGridValue(one.value(u"T901_PSDUG"_s), core::FieldType::Currency,
                                    u"###,###,##0.00;;#;#"_s),
              u"66,36"_s);
}

TEST_P(PartnerStateTest, open_items_list_each_account_with_its_total_and_skip_settled_ones)
{
    post({.partner = u"P001"_s,
          .invoice = u"R-1"_s,
          .debit = "100.00",
          .due = QDate(2024, 2, 1),
          .invoiceDate = QDate(2024, 1, 10)});
    post({.partner = u"P001"_s, .invoice = u"R-2"_s, .debit = "40.00", .invoiceDate = {}});
    post({.partner = u"P001"_s, .invoice = u"R-3"_s, .debit = "25.00", .account = u"1201"_s});
    // The payment carries the same invoice number and amount as the debit above, which settles R-3
    // and leaves account 1201 with nothing open.
    post({.partner = u"P001"_s,
          .invoice = u"R-3"_s,
          .postingKind = 3,
          .credit = "25.00",
          .account = u"1201"_s});
    core::Recordset balances;
    ASSERT_TRUE(partners::openBalanceSet(balances));
    ASSERT_TRUE(partners::BuildBalances(db(), u"P001"_s, 0, settings(), balances).ok());
    // The settled account still has its balance row; it drops out later, when the items are built
    // from these balances.
    ASSERT_EQ(balances.recordCount(), 2);
    core::Recordset items;
    ASSERT_TRUE(partners::openOpenItemSet(items));
    EXPECT_TRUE(partners::BuildOpenItems(db(), balances, 0, settings(), items));
    // The item without dates comes first: the calculation orders by document date.
    EXPECT_EQ(
        dump(items, {u"T902_KON"_s, u"T902_RAC"_s, u"T902_DVO"_s, u"T902_VAL"_s, u"T902_DUG"_s,
                     u"T902_POT"_s}),
        (QStringList{u"1200|R-2|||40.00|0.00"_s, u"1200|R-1|10.01.2024|01.02.2024|100.00|0.00"_s,
                     u"1200|UKUPNO:|||140.00|0.00"_s}));
    // R-2 has no due date: it is past no days.
    ASSERT_TRUE(items.setAbsolutePosition(1));
    EXPECT_EQ(items.value(u"T902_PRE"_s).toInt(), 0);
    ASSERT_TRUE(items.setAbsolutePosition(2));
    // Positions count from 1, so this is R-1, due on 1 February 2024. With the leap day, 59 days
    // later is 31 March 2024.
    EXPECT_EQ(items.value(u"T902_PRE"_s).toInt(), 59);
    ASSERT_TRUE(items.moveLast());
    // The total row is no item of its own and so shows no days overdue.
    EXPECT_EQ(items.value(u"T902_PRE"_s).toInt(), 0);
}

// The purchase lines of one article form a run within a year: the name of its first row is
// repeated on the rows that follow, and a new year starts again with its own name.
TEST_P(PartnerStateTest, purchases_take_the_checked_years_oldest_first_and_a_run_keeps_its_name)
{
    makeYear("TABLE232", 2022);
    // Document kinds are stored padded to three characters, while the expected document text is
    // "PR/7", so the padding has to be dropped when the two parts are joined.
    tradeLine(u"PNAB2022"_s, u"PR "_s, 7, QDate(2022, 5, 1), u"A1"_s, u"Vijak staro ime"_s,
              {{u"KOL"_s, 2}, {u"NC"_s, 3}});
    tradeLine(u"PNAB2024"_s, u"PR "_s, 12, QDate(2024, 3, 2), u"A1"_s, u"Vijak"_s,
              {{u"KOL"_s, 0}, {u"NC"_s, 5}});
    // This line comes second in the 2024 run of A1, so it is expected under the name "Vijak" and
    // not "Vijak novi".
    tradeLine(u"PNAB2024"_s, u"UL "_s, 13, QDate(2024, 3, 9), u"A1"_s, u"Vijak novi"_s,
              {{u"KOL"_s, 1}, {u"NC"_s, 6}});
    // Dated before every A1 line of 2024 but after the one of 2022. That it still comes ahead of
    // both years shows the article ranks before the year. With no price given, its cell reads
    // 0.00.
    tradeLine(u"PNAB2024"_s, u"PR "_s, 14, QDate(2024, 1, 9), u"A0"_s, u"Matica"_s);
    const QStringList columns = {u"T903_ART"_s, u"T903_NART"_s, u"T903_ISP"_s, u"T903_DAT"_s,
                                 u"T903_NC"_s};
    ledger::OpenItemsSettings s = settings();
    struct Case
    {
        partners::YearBoxes years;
        int profile;
        QStringList rows;
    };
    // The third case repeats the boxes of the first with profile 2, which drops the UL document
    // and keeps the PR ones.
    const Case cases[] = {
        {only({0}),
         0,
         {u"A0|Matica|PR/14|09.01.2024|0.00"_s, u"A1|Vijak|PR/12|02.03.2024|5.00"_s,
          u"A1|Vijak|UL/13|09.03.2024|6.00"_s}},
        // Box 10 stands for every year; 2019 to 2021 have no table and are skipped quietly.
        {only({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
         0,
         {u"A0|Matica|PR/14|09.01.2024|0.00"_s, u"A1|Vijak staro ime|PR/7|01.05.2022|3.00"_s,
          u"A1|Vijak|PR/12|02.03.2024|5.00"_s, u"A1|Vijak|UL/13|09.03.2024|6.00"_s}},
        {only({0}), 2, {u"A0|Matica|PR/14|09.01.2024|0.00"_s, u"A1|Vijak|PR/12|02.03.2024|5.00"_s}},
    };
    // The settings object is shared by the rounds and just its profile changes, while each round
    // fills a fresh set so that rows cannot pile up.
    for (const Case &c : cases) {
        s.DcfgKor = std::int16_t(c.profile);
        core::Recordset set;
        ASSERT_TRUE(partners::openPurchaseSet(set));
        ASSERT_TRUE(partners::LoadPurchases(db(), u"P001"_s, c.years, s, set).ok());
        EXPECT_EQ(dump(set, columns), c.rows) << c.profile;
    }
    EXPECT_TRUE(services().messages().prompts().isEmpty());
}

TEST_P(PartnerStateTest, sales_leave_out_invoiced_delivery_notes_and_keep_every_invoice_line)
{
    // Two delivery note headers: note 1 carries invoice R-5, so both of its lines must vanish,
    // while the empty invoice field of note 2 keeps it in the list.
    run(u"INSERT INTO ZOTP2024 (ZOTP_JED, ZOTP_ISP, ZOTP_RBR, ZOTP_DAT, ZOTP_RAC) VALUES "
        "('01', 'OTP', 1, '2024-02-01', 'R-5'), ('01', 'OTP', 2, '2024-02-02', '')"_s);
    tradeLine(u"POTP2024"_s, u"OTP"_s, 1, QDate(2024, 2, 1), u"B1"_s, u"Daska"_s, {{u"CSP"_s, 10}});
    tradeLine(u"POTP2024"_s, u"OTP"_s, 1, QDate(2024, 2, 1), u"B2"_s, u"Letva"_s, {{u"CSP"_s, 11}});
    tradeLine(u"POTP2024"_s, u"OTP"_s, 2, QDate(2024, 2, 2), u"B1"_s, u"Daska"_s, {{u"CSP"_s, 12}});
    // A note without a header stays.
    tradeLine(u"POTP2024"_s, u"OTP"_s, 3, QDate(2024, 2, 3), u"B1"_s, u"Daska"_s, {{u"CSP"_s, 13}});
    tradeLine(u"PPRO2024"_s, u"RAC"_s, 5, QDate(2024, 2, 5), u"B1"_s, u"Daska"_s, {{u"CSP"_s, 10}});
    // An advance, with line kind Z, stays among the sales; the invoices are not filtered by line
    // kind.
    tradeLine(u"PPRO2024"_s, u"RAC"_s, 6, QDate(2024, 2, 6), u"Z"_s, u"Predujam"_s,
              {{u"CSP"_s, 50}}, u"Z"_s);
    core::Recordset set;
    ASSERT_TRUE(partners::openTradeLineSet(set, u"T904"_s));
    ASSERT_TRUE(partners::LoadSales(db(), u"P001"_s, only({0}), settings(), set).ok());
    // Rows go by article first. Within B1 the two remaining notes come before the invoice, and the
    // prices 12 and 13 confirm that note 1, at 10, is gone.
    EXPECT_EQ(dump(set, {u"T904_ART"_s, u"T904_ISP"_s, u"T904_CSP"_s}),
              (QStringList{u"B1|OTP/2|12.00"_s, u"B1|OTP/3|13.00"_s, u"B1|RAC/5|10.00"_s,
                           u"Z|RAC/6|50.00"_s}));

    core::Recordset auxiliary;
    // The same call opens the sales and the auxiliary set; the prefix passed in decides the column
    // names.
    ASSERT_TRUE(partners::openTradeLineSet(auxiliary, u"T907"_s));
    tradeLine(u"PPIS2024"_s, u"PON"_s, 1, QDate(2024, 2, 5), u"B1"_s, u"Daska"_s, {{u"CBP"_s, 8}});
    ASSERT_TRUE(
        partners::LoadAuxiliaryDocuments(db(), u"P001"_s, only({0}), settings(), auxiliary).ok());
    EXPECT_EQ(dump(auxiliary, {u"T907_ART"_s, u"T907_ISP"_s, u"T907_CBP"_s}),
              QStringList{u"B1|PON/1|8.00"_s});
}

TEST_P(PartnerStateTest, advances_run_their_balance_oldest_year_first_and_show_by_date)
{
    makeYear("TABLE234", 2023);
    // What a line adds to the balance is VSP less MPVSP. Here that is 100 - 0 = 100, shown as a
    // charge.
    tradeLine(u"PPRO2023"_s, u"RAC"_s, 9, QDate(2023, 12, 30), u"Z"_s, u"Predujam 1"_s,
              {{u"VSP"_s, 100}, {u"MPVSP"_s, 0}}, u"Z"_s);
    // Written before RAC/1 although dated later, so the expected order cannot come from the order
    // of insertion. It adds 40 - 40 = 0.
    tradeLine(u"PPRO2024"_s, u"RAC"_s, 2, QDate(2024, 3, 1), u"Z"_s, u"Predujam 3"_s,
              {{u"VSP"_s, 40}, {u"MPVSP"_s, 40}}, u"Z"_s);
    tradeLine(u"PPRO2024"_s, u"RAC"_s, 1, QDate(2024, 2, 1), u"Z"_s, u"Storno"_s,
              {{u"VSP"_s, 0}, {u"MPVSP"_s, 30}}, u"Z"_s);
    // An ordinary line of kind R; its 500 must stay out of the advances.
    tradeLine(u"PPRO2024"_s, u"RAC"_s, 3, QDate(2024, 1, 1), u"A"_s, u"Roba"_s, {{u"VSP"_s, 500}});
    core::Recordset set;
    ASSERT_TRUE(partners::openAdvanceSet(set));
    ASSERT_TRUE(partners::LoadAdvances(db(), u"P001"_s, only({0, 1}), settings(), set).ok());
    // The balance runs 100, then 100 - 30 = 70, then 70 + 0 = 70. The negative difference of RAC/1
    // goes to the other amount column with its sign kept.
    EXPECT_EQ(dump(set, {u"T906_DAT"_s, u"T906_ISP"_s, u"T906_ZAD"_s, u"T906_RAZ"_s, u"T906_SAL"_s,
                         u"T906_NAP"_s}),
              (QStringList{u"30.12.2023|RAC/9|100.00|0.00|100.00|Predujam 1"_s,
                           u"01.02.2024|RAC/1|0.00|-30.00|70.00|Storno"_s,
                           u"01.03.2024|RAC/2|0.00|0.00|70.00|Predujam 3"_s}));
}

TEST_P(PartnerStateTest, the_open_items_screen_checks_and_footers)
{
    struct Check
    {
        partners::OpenItemsScreenQuery query;
        const char16_t *field;
        const char16_t *message;
    };
    // The order of the checks is tested too: the second query lacks both account and date, and the
    // account is the one reported. A partner of one blank counts as empty.
    const Check checks[] = {
        {{.partner = u" "_s, .account = u"1200"_s, .asOf = asOf()},
         u"tdbt_krit_par",
         u"Šifra partnera mora biti popunjena!"},
        {{.partner = u"P001"_s, .account = QString(), .asOf = QDate()},
         u"tdbt_krit_kon",
         u"Broj konta mora biti popunjen!"},
        {{.partner = u"P001"_s, .account = u"1200"_s, .asOf = QDate()},
         u"tdbd_krit_dan",
         u"Datum mora biti popunjen!"},
    };
    for (const Check &c : checks) {
        const core::Validation problem = partners::validateOpenItemsScreen(c.query);
        // The result is dereferenced next, so the case has to stop here if no problem was
        // reported.
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->field, QString::fromUtf16(c.field));
        EXPECT_EQ(problem->message, QString::fromUtf16(c.message));
    }
    EXPECT_FALSE(partners::validateOpenItemsScreen(
        {.partner = u"P001"_s, .account = u"1200"_s, .asOf = asOf()}));

    // Joins both footers into one string, or gives "none" when there are none, so that missing
    // footers cannot be mistaken for zero totals.
    const auto footers = [&](bool invoicesOnly) {
        const partners::OpenItemsScreen shown =
            partners::ShowOpenItems(db(),
                                    {.partner = u"P001"_s,
                                     .account = u"1200"_s,
                                     .asOf = asOf(),
                                     .invoicesOnly = invoicesOnly},
                                    0, settings());
        EXPECT_TRUE(shown.items);
        return shown.footers ? shown.footers->debit + u" / "_s + shown.footers->credit : u"none"_s;
    };
    EXPECT_EQ(footers(false), u"0,00\n0,00 / 0,00\n0,00"_s);
    post({.partner = u"P001"_s, .invoice = u"R-1"_s, .debit = "100.00"});
    post({.partner = u"P001"_s, .invoice = u"U-1"_s, .postingKind = 3, .credit = "40.00"});
    // Each footer holds two lines, the column's sum above and the balance below. 100 - 40 = 60
    // falls on the debit side, so the lower credit line is zero.
    EXPECT_EQ(footers(false), u"100,00\n60,00 / 40,00\n0,00"_s);
    // Invoices only leave the payment out.
    EXPECT_EQ(footers(true), u"100,00\n100,00 / 0,00\n0,00"_s);
    run(u"UPDATE FPGP2024 SET FPGP_DUG = -150 WHERE FPGP_RAC = 'R-1'"_s);
    run(u"UPDATE FPGP2024 SET FPGP_POT = 50 WHERE FPGP_RAC = 'U-1'"_s);
    // -150 - 50 = -200 stays under the debit as a negative amount, the same rule the balances
    // follow.
    EXPECT_EQ(footers(false), u"-150,00\n-200,00 / 50,00\n0,00"_s);
}

} // namespace

// GoogleTest runs TEST_P cases just for suites that are given parameters, so the suite has to be
// named. It must happen in this file, as the class sits in an unnamed namespace.
ZORVU_ENGINE_TESTS(PartnerStateTest);
