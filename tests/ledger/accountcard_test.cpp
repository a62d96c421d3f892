/*
 * Checks the account card from its calculation to its output: the sums before and inside the
 * period, the running balance on each line, and the same card as a work set, a printed report and
 * a workbook. Most cases store the standard lines with makeW5(), add or change a little, and build
 * the card from criteria taken from the fixture's members. Changing a member therefore affects
 * only cards built afterwards. Screen and print follow slightly different rules, so the use is
 * passed along and several cases compare the two. The balance rule is also tested alone, without a
 * database.
 */
#include "accountcardfixture.h"

#include <common/engine/xlsxreader.h>

#include <report/engine/reportdocument.h>

#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>

#include <QTemporaryDir>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;
using ledger::AccountCardUse;

namespace {

// Zero becomes an empty text and a negative amount keeps its sign, so "/200,00" means nothing on
// the debit side and 200 on the credit side. Thousands are separated by a dot, as in "1.100,00".
QString amount(core::Money m)
{
    return core::formatGridValue(QVariant::fromValue(m), core::FieldType::Currency,
                                 u"###,###,##0.00;;#;#"_s);
}

// "label debit/credit balance-debit/balance-credit", blanks for zero.
QString sumText(const ledger::AccountCardSum &s)
{
    // The label brings its own colon. An opening debit of 500 reads "Početno stanje: 500,00/
    // 500,00/": first the sums, then the balance, each with an empty credit side.
    return s.label + u' ' + amount(s.debit) + u'/' + amount(s.credit) + u' ' +
           amount(s.balance.debit) + u'/' + amount(s.balance.credit);
}

QStringList sumTexts(const std::vector<ledger::AccountCardSum> &sums)
{
    QStringList texts;
    for (const auto &s : sums)
        texts << sumText(s);
    return texts;
}

QString balanceText(const ledger::AccountCardLine &l)
{
    return amount(l.balance.debit) + u'/' + amount(l.balance.credit);
}

class AccountCardTest : public test::AccountCardFixture
{
protected:
    // Builds a card from the current state of the fixture. On failure it records the error and
    // returns an empty card, so the calling test goes on; tests that index into the lines or sums
    // assert the size first where it matters.
    ledger::AccountCard card(AccountCardUse use = AccountCardUse::Screen)
    {
        auto built = ledger::BuildAccountCard(db(), criteria(use));
        EXPECT_TRUE(built) << built.failure().detail.toStdString();
        return built ? built.value() : ledger::AccountCard{};
    }
};

// The running balance starts from everything before the period: 500 opening plus 300 - 200
// turnover is 600, the first line adds 100 for 700, and the second takes 900 away, leaving 200 on
// the credit side. The closing repeats the two summaries, then adds the period's turnover and the
// total: 500 + 300 + 100 = 900 debit against 200 + 900 = 1100 credit.
TEST_P(AccountCardTest, the_screen_card_sums_before_and_inside_the_period)
{
    makeW5();
    const ledger::AccountCard c = card();
    EXPECT_EQ(sumTexts(c.summaries),
              (QStringList{u"Početno stanje: 500,00/ 500,00/"_s,
                           u"Promet(01.01.2024-29.02.2024): 300,00/200,00 100,00/"_s}));
    ASSERT_EQ(c.lines.size(), 2u);
    EXPECT_EQ(c.lines[0].date, QDate(2024, 3, 5));
    EXPECT_EQ(balanceText(c.lines[0]), u"700,00/"_s);
    EXPECT_EQ(balanceText(c.lines[1]), u"/200,00"_s);
    EXPECT_EQ(sumTexts(c.closing),
              (QStringList{u"Početno stanje: 500,00/ 500,00/"_s,
                           u"Promet(01.01.2024-29.02.2024): 300,00/200,00 100,00/"_s,
                           u"Promet(01.03.2024-31.03.2024): 100,00/900,00 /800,00"_s,
                           u"Ukupno: 900,00/1.100,00 /200,00"_s}));
}

TEST_P(AccountCardTest, an_opening_line_inside_the_period_is_listed_and_summed_as_opening)
{
    makeW5();
    // Lies between the two standard lines of 5 and 15 March, so it must appear as the second of
    // three.
    line(u"PS"_s, QDate(2024, 3, 10), 40, 0);
    const ledger::AccountCard c = card();
    ASSERT_EQ(c.lines.size(), 3u);
    EXPECT_EQ(c.lines[1].kind, u"PS"_s);
    EXPECT_EQ(c.summaries.front().debit, core::Money::fromUnits(500)) << "only those before";
    // The closing counts all opening lines, 500 + 40, while the summary above the lines keeps 500.
    // The 40 stays out of the period's turnover, or it would be counted twice in the total of 940.
    EXPECT_EQ(sumText(c.closing.front()), u"Početno stanje: 540,00/ 540,00/"_s);
    EXPECT_EQ(sumText(c.closing[2]), u"Promet(01.03.2024-31.03.2024): 100,00/900,00 /800,00"_s);
    EXPECT_EQ(sumText(c.closing.back()), u"Ukupno: 940,00/1.100,00 /160,00"_s);
    EXPECT_EQ(balanceText(c.lines.back()), u"/160,00"_s);
}

TEST_P(AccountCardTest, equal_sums_of_opposite_sign_fill_one_side_on_screen_and_both_in_print)
{
    // Without the earlier lines the balance starts at zero, so the next line alone decides it: 50
    // - (-50) = 100.
    makeW5(false);
    line(u"IRA"_s, QDate(2024, 3, 5), 50, -50);
    EXPECT_EQ(balanceText(card().lines.front()), u"100,00/"_s);
    EXPECT_EQ(balanceText(card(AccountCardUse::Print).lines.front()), u"100,00/-100,00"_s);

    line(u"IRA"_s, QDate(2024, 3, 6), -200, 0);
    // The sums are now 50 - 200 = -150 debit and -50 credit. The debit is larger in size, so its
    // side takes the difference, -150 + 50 = -100, with its sign; it does not move to the credit
    // side as a positive 100.
    EXPECT_EQ(balanceText(card().lines.back()), u"-100,00/"_s);
}

// The screen adds the 50 of 31 December 2023 to the credit turnover, 200 + 50 = 250, although the
// label still starts at 01.01.2024. The print leaves the line out and keeps 200.
TEST_P(AccountCardTest, a_line_before_the_print_year_counts_on_screen_only)
{
    makeW5();
    line(u"IZV"_s, QDate(2023, 12, 31), 0, 50);
    const ledger::AccountCard screen = card();
    ASSERT_EQ(screen.summaries.size(), 2u);
    EXPECT_EQ(sumText(screen.summaries[1]),
              u"Promet(01.01.2024-29.02.2024): 300,00/250,00 50,00/"_s);
    const ledger::AccountCard printed = card(AccountCardUse::Print);
    ASSERT_EQ(printed.summaries.size(), 2u);
    EXPECT_EQ(sumText(printed.summaries[1]),
              u"Promet(01.01.2024-29.02.2024): 300,00/200,00 100,00/"_s);
}

TEST_P(AccountCardTest, a_kind_without_a_row_is_turnover_and_foreign_amounts_add_their_own)
{
    makeW5();
    // The last two numbers are the foreign debit and credit. The home debit of 10 raises the
    // earlier turnover from 300 to 310 although the kind XYZ is not defined; in foreign mode the
    // same line counts as 7.
    line(u"XYZ"_s, QDate(2024, 2, 1), 10, 0, 7, 0);
    const ledger::AccountCard c = card();
    EXPECT_EQ(c.summaries[1].debit, core::Money::fromUnits(310));
    EXPECT_EQ(card(AccountCardUse::Print).summaries[1].debit, core::Money::fromUnits(310));
    // From here the criteria ask for foreign amounts. The standard lines have none, so their sums
    // become zero, yet both summary rows are still present.
    m_foreign = true;
    const ledger::AccountCard foreign = card(AccountCardUse::Print);
    // Only the added line carries a foreign amount.
    ASSERT_EQ(foreign.summaries.size(), 2u);
    EXPECT_EQ(foreign.summaries[1].debit, core::Money::fromUnits(7));
    EXPECT_EQ(foreign.closing.back().credit, core::Money());
}

TEST_P(AccountCardTest, an_account_without_analytics_ignores_the_code_and_no_line_is_empty)
{
    makeW5();
    m_code = u"NIKOGA"_s;
    EXPECT_FALSE(card().anyLine) << "the code filters an analytic account";
    // With kind 0 the account has no analytics, so the unmatched code from above is ignored and
    // both lines return.
    m_kind = 0;
    EXPECT_EQ(card().lines.size(), 2u);
    // The period now ends before the card's start of 1 March, so no line can fall inside it.
    // anyLine still holds because it also covers the earlier lines, which is why a caller cannot
    // use it to tell whether lines is empty.
    m_to = QDate(2024, 2, 29);
    const ledger::AccountCard early = card();
    EXPECT_TRUE(early.anyLine);
    EXPECT_TRUE(early.lines.empty());
    EXPECT_EQ(early.summaries.size(), 2u) << "lines before the period still give summaries";
}

TEST_P(AccountCardTest, the_checks_stop_at_the_first_problem)
{
    makeW5();
    const struct
    {
        // Each row breaks one criterion and leaves the others valid, so the reported field can
        // only come from that one. The unknown code P999 yields a field but an empty message,
        // unlike the other rows.
        int year;
        QString account;
        std::optional<QString> code;
        bool oneCode;
        QDate from;
        QString field;
        QString message;
    } cases[] = {
        {2019, u"1200"_s, u"P001"_s, true, QDate(2024, 3, 1), u"tdbt_krit_kon"_s,
         u"Tabela prometa FPGP2019 nije pronađena u bazi podataka!"_s},
        {2024, u" "_s, u"P001"_s, true, QDate(2024, 3, 1), u"tdbt_krit_kon"_s,
         u"Broj konta mora biti popunjen!"_s},
        {2024, u"1200"_s, QString(), true, QDate(2024, 3, 1), u"tdbt_krit_ans"_s,
         u"Analitička šifra mora biti popunjena!"_s},
        {2024, u"1200"_s, u"P999"_s, false, QDate(2024, 3, 1), u"tdbt_krit_ans"_s, QString()},
        {2024, u"1200"_s, u"P001"_s, true, QDate(), u"tdbd_krit_raz_od"_s,
         u"Datum mora biti popunjen!"_s},
    };
    for (const auto &k : cases) {
        ledger::AccountCardCriteria c = criteria(AccountCardUse::Print);
        c.year = k.year;
        c.account = k.account;
        c.analytic = k.code;
        c.from = k.from;
        const core::Validation problem = ledger::validateAccountCard(db(), Year, c, k.oneCode);
        // A Validation that holds something is a problem, so true here means refused and the
        // EXPECT_FALSE checks below mean accepted.
        ASSERT_TRUE(problem) << k.message.toStdString();
        EXPECT_EQ(problem->field, k.field);
        EXPECT_EQ(problem->message, k.message);
    }
    ledger::AccountCardCriteria all = criteria(AccountCardUse::Print);
    // An analytic without a value means all codes and passes, while the case above with a present
    // but empty string is refused. The two must not be merged.
    all.analytic.reset();
    EXPECT_FALSE(ledger::validateAccountCard(db(), Year, all, true)) << "\"Sve\" needs no code";
    EXPECT_FALSE(ledger::validateAccountCard(db(), Year, criteria(AccountCardUse::Screen), false));
}

// Two summary rows and two lines make the four records. Summary rows leave date, kind and number
// empty.
TEST_P(AccountCardTest, the_work_set_holds_the_summary_rows_then_the_lines)
{
    makeW5();
    core::Recordset set;
    ASSERT_TRUE(ledger::openAccountCardWorkSet(set));
    ASSERT_TRUE(ledger::fillAccountCardWorkSet(set, card()));
    ASSERT_EQ(set.recordCount(), 4);
    QStringList rows;
    for (bool more = set.moveFirst(); more && !set.isEOF(); more = set.moveNext())
        rows << set.text(u"TMP_DAT"_s) + u'|' + set.text(u"TMP_ISP"_s) + u'|' +
                    set.text(u"TMP_RBR"_s) + u'|' + set.text(u"TMP_VPR"_s) + u'|' +
                    set.text(u"TMP_TXT"_s) + u'|' + amount(set.money(u"TMP_SDUG"_s));
    // TMP_SDUG holds the debit side of the balance, not the debit sum: the turnover row shows 300
    // - 200 = 100. It is blank in the last row because that balance is 200 on the credit side.
    EXPECT_EQ(rows, (QStringList{u"||||Početno stanje:|500,00"_s,
                                 u"||||Promet(01.01.2024-29.02.2024):|100,00"_s,
                                 u"05.03.2024|IRA|4||račun 4|700,00"_s,
                                 u"15.03.2024|IZV|5||izvod 5|"_s}));
}

TEST_P(AccountCardTest, the_print_shows_the_heading_the_lines_and_the_closing_summary)
{
    makeW5();
    report::ReportDocument doc(m_measurer);
    ledger::AccountCardHeading heading = w5Heading();
    const auto sheet = ledger::PrintAccountCard(doc, card(AccountCardUse::Print), heading);
    const QString text = documentText(doc);
    for (const QString &part :
         {u"Analitička kartica konta"_s, u"od 01.03.2024 do 31.03.2024"_s,
          u"HR-10000 Zagreb, Ilica 1"_s, u"OIB: 69435151530 PDVID: HR69435151530"_s, u"EUR"_s,
          u"Ukupno:"_s, u"1.100,00"_s})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
    EXPECT_FALSE(text.contains(u"(devizni iznosi)"_s));
    EXPECT_FALSE(text.contains(u"Sve analitičke šifre"_s));
    // Two summaries, two lines and the four closing rows.
    EXPECT_EQ(sheet.size(), 8u);

    // The heading and the criteria are set separately, so the flag for all codes goes together
    // with clearing m_code. The foreign flag changes only the heading here; m_foreign is untouched
    // and the amounts stay the same.
    heading.allCodes = true;
    heading.foreign = true;
    m_code.reset();
    ledger::PrintAccountCard(doc, card(AccountCardUse::Print), heading);
    const QString all = documentText(doc);
    EXPECT_TRUE(all.contains(u"Sve analitičke šifre"_s));
    EXPECT_TRUE(all.contains(u"(devizni iznosi)"_s));
    EXPECT_TRUE(all.contains(u"Anal.šifra"_s));
    // The document is the one printed to before, so this also shows that a new print replaces the
    // old content. With all codes there is no single partner whose address could head the card.
    EXPECT_FALSE(all.contains(u"Ilica"_s));
    EXPECT_EQ(all.count(u"P001"_s), 2) << "the partner code in row 2 of each line";
}

TEST_P(AccountCardTest, an_abort_leaves_the_closing_summary_out_and_no_line_prints_nothing)
{
    makeW5();
    report::ReportDocument doc(m_measurer);
    // The callback aborts as soon as it is first called, after the first line. What was printed
    // until then is still returned, but without the closing rows.
    const auto sheet = ledger::PrintAccountCard(doc, card(AccountCardUse::Print), w5Heading(),
                                                [&doc] { doc.abort(); });
    EXPECT_EQ(sheet.size(), 3u) << "two summaries and the first line";
    EXPECT_TRUE(doc.isAborted());

    report::ReportDocument empty(m_measurer);
    m_code = u"NIKOGA"_s;
    // With no matching line the result is empty, with no summary or closing rows.
    EXPECT_TRUE(ledger::PrintAccountCard(empty, card(AccountCardUse::Print), w5Heading()).empty());
    EXPECT_FALSE(documentText(empty).contains(u"Ukupno:"_s));
}

TEST_P(AccountCardTest, the_workbook_holds_every_row_with_texts_and_numbers)
{
    makeW5();
    line(u"IRA"_s, QDate(2024, 3, 20), 1, 0, 0, 0, u"O'Brien"_s);
    report::ReportDocument doc(m_measurer);
    const auto rows = ledger::PrintAccountCard(doc, card(AccountCardUse::Print), w5Heading());
    QTemporaryDir dir;
    // The test does not create the TEMP folder inside the temporary directory, so the writer has
    // to do it.
    const QString path = dir.filePath(u"TEMP/REPORT.xlsx"_s);
    ASSERT_TRUE(ledger::WriteAccountCardWorkbook(path, rows));
    auto sheet = common::readFirstWorksheet(path);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet.value().name, u"REPORT"_s);
    EXPECT_EQ(sheet.value().headings, ledger::accountCardSheetColumns());
    ASSERT_EQ(sheet.value().rows.size(), 9);
    // Row 4 follows two summaries and the two standard lines, as 20 March is the latest date. The
    // apostrophe checks that the text passes through the database and the workbook unchanged.
    const QStringList obrien = sheet.value().rows.at(4);
    EXPECT_EQ(obrien.at(12), u"O'Brien"_s);
    EXPECT_EQ(obrien.at(0), u"20.03.2024"_s);
    EXPECT_EQ(obrien.at(6), u"P001"_s);
    // A number cell reads back as "700", where a formatted text would give "700,00". Column 15 is
    // the debit balance of the first line; column 14 below is the credit sum.
    EXPECT_EQ(sheet.value().rows.at(2).at(15), u"700"_s) << "amounts are numbers";
    EXPECT_EQ(sheet.value().rows.last().at(12), u"Ukupno:"_s);
    EXPECT_EQ(sheet.value().rows.last().at(14), u"1100"_s);
}

// The side whose sum is larger in size takes the difference, so 30 against 100 gives 70 credit and
// -100 against 0 stays -100 debit. When the sizes are equal but the signs differ, as with 50 and
// -50, the screen shows 100 on the debit side only and the print adds -100 on the credit side.
TEST(AccountCardBalance, the_print_fills_both_sides_only_when_equal_in_size)
{
    using core::Money;
    const struct
    {
        int debit, credit;
        int screenDebit, screenCredit, printDebit, printCredit;
    } cases[] = {{100, 30, 70, 0, 70, 0},
                 {30, 100, 0, 70, 0, 70},
                 {50, 50, 0, 0, 0, 0},
                 {50, -50, 100, 0, 100, -100},
                 {-100, 0, -100, 0, -100, 0}};
    for (const auto &c : cases) {
        const Money d = Money::fromUnits(c.debit);
        const Money p = Money::fromUnits(c.credit);
        const auto screen = ledger::accountCardBalance(d, p, AccountCardUse::Screen);
        const auto print = ledger::accountCardBalance(d, p, AccountCardUse::Print);
        // Both calls return results that may be empty, so they are checked before being
        // dereferenced.
        ASSERT_TRUE(screen && print);
        EXPECT_EQ(screen->debit, Money::fromUnits(c.screenDebit)) << c.debit << "/" << c.credit;
        EXPECT_EQ(screen->credit, Money::fromUnits(c.screenCredit)) << c.debit << "/" << c.credit;
        EXPECT_EQ(print->debit, Money::fromUnits(c.printDebit)) << c.debit << "/" << c.credit;
        EXPECT_EQ(print->credit, Money::fromUnits(c.printCredit)) << c.debit << "/" << c.credit;
    }
}

ZORVU_ENGINE_TESTS(AccountCardTest);

} // namespace
