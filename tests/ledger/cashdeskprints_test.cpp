/*
 * Tests the printed cash desk slips, the cash journal with its workbook, and the check of the
 * journal criteria. The database tests share one path: desks and slips are stored, a read function
 * collects them, a print function draws them into a ReportDocument, and the test reads the pages
 * and tables of that document back as text and positions. The print function for the journal also
 * returns its rows, which are compared directly and then written to the workbook. Amount texts and
 * criteria checks need no database and run from value tables.
 */
#include "cashdeskfixture.h"

#include <ledger/engine/cashdeskprints.h>

#include <company/engine/companylistprint.h>

#include <report/engine/reportdocument.h>

#include <common/engine/spellnumber.h>
#include <common/engine/textconversion.h>
#include <common/engine/xlsxreader.h>

#include <QTemporaryDir>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid amount with a dot before
// the cents, such as 1234.56.
core::Money money(const char *text)
{
    return *core::Money::parse(QString::fromLatin1(text));
}

// The figure is compared whole, the words only by their end, so a case need not repeat the full
// spelling of a large number.
struct AmountCase
{
    // Becomes part of the test name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char *name;
    const char *amount;
    QString figure;
    QString wordsEnd; // how the words row ends
};

class SlipAmountTest : public ::testing::TestWithParam<AmountCase>
{
};

TEST_P(SlipAmountTest, writes_the_figure_and_the_cents_of_the_words_row)
{
    const AmountCase &c = GetParam();
    const core::Money amount = money(c.amount);
    EXPECT_EQ(ledger::slipAmountFigure(amount, u"EUR"_s), c.figure);
    const QString words = ledger::slipAmountWords(amount, u"EUR"_s);
    EXPECT_TRUE(words.endsWith(c.wordsEnd))
        << words.toStdString() << " / " << c.wordsEnd.toStdString();
}

// What a zero amount gives for the figure as well as for the words: fifty underscores and no
// currency.
const QString Fifty(50, u'_');

// The cents are two characters wide, but a single digit is filled with a blank and not a zero:
// 0.05 ends in " 5/100", with two blanks after the i, while 3.00 ends in "00/100". The figure row
// pads with a zero instead, =0,05.
INSTANTIATE_TEST_SUITE_P(
    Amounts, SlipAmountTest,
    ::testing::Values(AmountCase{"thousands", "1234.56", u"=1.234,56 EUR"_s,
                                 u"tridesetcetiri i 56/100 EUR"_s},
                      AmountCase{"half", "0.50", u"=0,50 EUR"_s, u"0 i 50/100 EUR"_s},
                      AmountCase{"five_cents", "0.05", u"=0,05 EUR"_s, u"0 i  5/100 EUR"_s},
                      AmountCase{"whole", "3.00", u"=3,00 EUR"_s, u" i 00/100 EUR"_s},
                      AmountCase{"zero", "0", Fifty, Fifty}),
    [](const auto &info) { return std::string(info.param.name); });

// Compares the whole words row, where the table above checks only its end. The table cases run
// under the prefix Amounts/, so this plain test can use the same suite name.
TEST(SlipAmountTest, words_below_one_are_exactly_zero)
{
    EXPECT_EQ(ledger::slipAmountWords(money("0.50"), u"EUR"_s), u"0 i 50/100 EUR"_s);
    EXPECT_EQ(ledger::slipAmountWords(money("0.05"), u"KN"_s), u"0 i  5/100 KN"_s);
    // The whole part is cut, never rounded up, and spelt as the printer takes it.
    EXPECT_EQ(ledger::slipAmountWords(money("1234.99"), u"EUR"_s),
              common::sy_util::ConvertForPrinter(common::sy_util::SpellNumber(money("1234"))) +
                  u" i 99/100 EUR"_s);
}

class CashDeskPrintTest : public test::CashDeskTest
{
protected:
    // Must stay above m_doc: members are initialised in the order of declaration, and the document
    // is built from the measurer.
    test::CardMeasurer m_measurer;
    report::ReportDocument m_doc{m_measurer};

    // Gives settings for a company in the year 2024. The year stands in two places, here and in
    // the euro part, and a test that moves to another year has to change both.
    ledger::SlipPrintSettings settings(const ledger::SlipDesk &desk)
    {
        ledger::SlipPrintSettings s{.desk = desk,
                                    .companyName = u"Zorvu d.o.o."_s,
                                    .companyStreet = u"Ilica 1"_s,
                                    .companyPostcode = u"10000"_s,
                                    .companyPlace = u"Zagreb"_s,
                                    .year = u"2024"_s};
        s.euro.CompanyGod = u"2024"_s;
        return s;
    }

    std::vector<ledger::CashSlip> slips(int kind, const QString &desk, int first = 1,
                                        int last = 999999)
    {
        // The default number range 1 to 999999 takes in all slips the tests store. A failed read
        // marks the test as failed but returns an empty list, so value() is never called on an
        // error.
        auto read = ledger::readPrintSlips(db(), Year, kind, desk, first, last);
        EXPECT_TRUE(read.ok());
        return read.ok() ? read.value() : std::vector<ledger::CashSlip>{};
    }

    // The text of a table cell of the document that holds `first` in its first column.
    QString cellBeside(const QString &first, int col, int occurrence = 0)
    {
        // Table rows and columns count from 1. The && chain lowers occurrence only on a row whose
        // first cell matches, so 0 returns the first match and 1 the second, counted across all
        // tables.
        for (const report::ReportTableRecord &t : m_doc.tables())
            for (int r = 1; r <= t.rows; ++r)
                if (t.text(r, 1) == first && occurrence-- == 0)
                    return t.text(r, col);
        // A text no cell holds, so a missing row can be told from a cell that is there but empty.
        return u"<none>"_s;
    }

    // The top of every line of text on `page` that reads `text`.
    std::vector<double> topsOf(int page, const QString &text)
    {
        // Pages count from 0, and at() throws for a page that was not printed. The text must match
        // the whole element, and the tops come in the order the elements are stored.
        std::vector<double> tops;
        for (const report::ReportElement &e : m_doc.pages().at(std::size_t(page)).elements)
            if (e.kind == report::ReportElementKind::Text && e.text == text)
                tops.push_back(e.rect.y);
        return tops;
    }

    // Puts a row into one string: the fourth text, then receipt and payment with two decimals and
    // a dot. These are the values of the returned rows, not the page texts, which show 1000.00 as
    // 1.000,00.
    QStringList journalTexts(const std::vector<ledger::JournalSheetRow> &rows)
    {
        QStringList out;
        for (const auto &r : rows)
            out << r.texts.value(3) + u'|' + r.receipt.toPlain(2) + u'|' + r.payment.toPlain(2);
        return out;
    }
};

// Both desks get three receipts. Two to a page makes two pages for BL1, the second half filled;
// one to a page makes three for BL2.
TEST_P(CashDeskPrintTest, a_format_1_desk_puts_two_slips_on_a_page_and_format_2_one)
{
    makeDesks();
    desk(u"BL1"_s, 1, u"EUR"_s);
    desk(u"BL2"_s, 2, u"EUR"_s);
    for (const QString &d : {u"BL1"_s, u"BL2"_s})
        for (int n = 1; n <= 3; ++n)
            slip(1, d, n, QDate(2024, 1, n), u"10.00"_s);

    const ledger::SlipDesk bl1 = ledger::lookUpSlipDesk(db(), u"BL1"_s, u"EUR"_s);
    ASSERT_EQ(bl1.format, 1);
    // Set before printing, since the expected place of the second slip is worked out from this
    // margin.
    m_doc.setMarginTop(720);
    ledger::PrintSlips(m_doc, slips(1, u"BL1"_s), settings(bl1));
    ASSERT_EQ(m_doc.pageCount(), 2);
    EXPECT_EQ(m_doc.paperSize(), 9);
    EXPECT_EQ(m_doc.font().family, u"Courier New"_s);
    // The company name is printed once per slip, so counting it on a page counts the slips there.
    const std::vector<double> names = topsOf(0, u"Zorvu d.o.o."_s);
    ASSERT_EQ(names.size(), 2u);
    // The middle of the sheet, moved down by the top margin. The name of the second slip has to
    // start no higher than this and less than 400 units below it.
    const double lowerHalf = 720 + m_doc.paperHeight() / 2;
    EXPECT_GE(names[1], lowerHalf);
    EXPECT_LT(names[1], lowerHalf + 400);
    EXPECT_EQ(topsOf(1, u"Zorvu d.o.o."_s).size(), 1u);
    // The title row has an empty first cell, so it is found by searching for an empty text.
    EXPECT_EQ(cellBeside(QString(), 2, 0), u"U P L A T N I C A  br.  1"_s);

    // A fresh document, so that the page count covers the slips of BL2 alone.
    report::ReportDocument other(m_measurer);
    ledger::PrintSlips(other, slips(1, u"BL2"_s),
                       settings(ledger::lookUpSlipDesk(db(), u"BL2"_s, u"EUR"_s)));
    EXPECT_EQ(other.pageCount(), 3);
}

TEST_P(CashDeskPrintTest, an_unknown_desk_prints_underscores_and_the_home_currency)
{
    makeDesks();
    slip(2, u"XX"_s, 4, QDate(2024, 5, 2), u"12.30"_s, u"gorivo"_s, QStringLiteral(""));
    // XX was never stored as a desk, so the lookup falls back to format 0 and to the currency
    // given as its last argument. The slip is still printed, with that currency after the amount.
    const ledger::SlipDesk unknown = ledger::lookUpSlipDesk(db(), u"XX"_s, u"HRK"_s);
    EXPECT_EQ(unknown.format, 0);
    EXPECT_EQ(unknown.currency, u"HRK"_s);
    ledger::SlipPrintSettings s = settings(unknown);
    s.profile = 51;
    ledger::PrintSlips(m_doc, slips(2, u"XX"_s), s);
    const report::ReportTableRecord &accounts = m_doc.tables().at(0);
    EXPECT_EQ(accounts.text(1, 2), u"Na teret konta: __________"_s);
    EXPECT_EQ(accounts.text(2, 2), u"U korist konta: __________"_s);
    EXPECT_EQ(cellBeside(u"na"_s, 3), u"=12,30 HRK"_s);
    EXPECT_EQ(cellBeside(u"kome"_s, 3), u"Ivo Ivić"_s);
    EXPECT_EQ(cellBeside(u"za"_s, 3), u"gorivo"_s);
    EXPECT_EQ(cellBeside(u"Zagreb, 02.05.2024"_s, 1), u"Zagreb, 02.05.2024"_s);
    // Customer profile 51 writes the recipient over the third signature line.
    EXPECT_EQ(cellBeside(u"likvidirao"_s, 5), u"uplatitelj/primatelj"_s);
    EXPECT_EQ(m_doc.tables().back().text(2, 5), u"Ivo Ivić"_s);
}

TEST_P(CashDeskPrintTest, the_changeover_year_before_prints_the_dual_amount_and_the_rate)
{
    makeDesks();
    desk(u"BLK"_s, 1, u"KN"_s);
    slip(1, u"BLK"_s, 1, QDate(2024, 1, 5), u"753.45"_s);
    ledger::SlipPrintSettings s = settings(ledger::lookUpSlipDesk(db(), u"BLK"_s, u"EUR"_s));
    // The slip itself is dated 2024, so the second amount follows from the year in the settings
    // and not from the date of the slip.
    s.year = u"2022"_s;
    s.euro.CompanyGod = u"2022"_s;
    s.euro.EuroChangeoverMode = 1;
    s.euro.EuroConversionRate = *core::Decimal::parse(u"7.5345"_s);
    ledger::PrintSlips(m_doc, slips(1, u"BLK"_s), s);
    // 753.45 divided by the rate 7.5345 is exactly 100.00. The asterisk points to the note with
    // the rate, which is printed with five decimals.
    EXPECT_EQ(cellBeside(u"na"_s, 3), u"=753,45 KN     (100,00 EUR)*"_s);
    EXPECT_TRUE(m_doc.pages().at(0).text().contains(u"*Fiksni tečaj konverzije:1EUR=7,53450KN"_s));

    // Outside the window, a zero amount has underscores in both amount rows and no note.
    report::ReportDocument later(m_measurer);
    run(u"UPDATE PFBL2024 SET PFBL_IZN = 0"_s);
    ledger::PrintSlips(later, slips(1, u"BLK"_s),
                       settings(ledger::lookUpSlipDesk(db(), u"BLK"_s, u"EUR"_s)));
    // In the table that starts with "na", row 1 holds the figure and row 3 the words.
    for (const report::ReportTableRecord &t : later.tables())
        if (t.text(1, 1) == u"na"_s) {
            EXPECT_EQ(t.text(1, 3), Fifty);
            EXPECT_EQ(t.text(3, 3), Fifty);
        }
    EXPECT_FALSE(later.pages().at(0).text().contains(u"Fiksni"_s));
}

TEST_P(CashDeskPrintTest, the_journal_of_two_months_has_month_blocks_and_the_closing_block)
{
    makeW4();
    const ledger::JournalCriteria c{u"BL1"_s, QDate(2024, 2, 1), QDate(2024, 3, 31)};
    const auto read = ledger::readJournalSlips(db(), Year, c);
    ASSERT_TRUE(read.ok());
    const auto rows = ledger::PrintCashJournal(
        m_doc, read.value(), c, ledger::lookUpJournalDesk(db(), u"BL1"_s), Year, 0, 8);
    ASSERT_TRUE(rows.ok());
    // The closing block carries the sums on: 500 at the start plus 200 less 120 gives 580. Adding
    // receipts of 300 + 50 = 350 and taking off payments of 1000 leaves -70, which is shown as 70
    // in the payment column, not as a negative receipt. Month headings carry zero in both amounts.
    EXPECT_EQ(
        journalTexts(rows.value()),
        (QStringList{u"MJESEC:  2|0.00|0.00"_s, u"svrha|300.00|0.00"_s,
                     u"UKUPNO ZA MJESEC:  2|300.00|0.00"_s, u"MJESEC:  3|0.00|0.00"_s,
                     u"svrha|0.00|1000.00"_s, u"O'Brien|50.00|0.00"_s,
                     u"UKUPNO ZA MJESEC:  3|50.00|1000.00"_s,
                     u"Početno stanje 01.01.2024|500.00|0.00"_s,
                     u"Promet blagajne do 01.02.2024|200.00|120.00"_s,
                     u"Saldo do 01.02.2024|580.00|0.00"_s, u"Ukupni primitak|350.00|0.00"_s,
                     u"Ukupni izdatak|0.00|1000.00"_s, u"Saldo na dan 31.03.2024|0.00|70.00"_s}));
    EXPECT_EQ(rows.value().at(1).texts,
              (QStringList{u"03.02.2024"_s, u"UPL-2"_s, u"1200"_s, u"svrha"_s}));

    // What the pages show: the heading, the body lines and the closing block.
    const QString page = m_doc.pages().at(0).text();
    EXPECT_TRUE(page.contains(u"Blagajnički dnevnik"_s));
    EXPECT_TRUE(page.contains(u"od 01.02.2024 do 31.03.2024"_s));
    EXPECT_TRUE(page.contains(u"Blagajna: BL1 - Glavna blagajna"_s));
    // An empty line stands between the months and after the last month's total: those steps
    // are a blank line taller than the step from one slip line to the next.
    const auto top = [&](const QString &text) {
        // Returns -1 for a text that is not on the page, and the first top if there are several.
        const std::vector<double> tops = topsOf(0, text);
        return tops.empty() ? -1.0 : tops.front();
    };
    // ISP-2 and UPL-3 are neighbouring slips of March, so their distance is one line. The later
    // checks use one and a half lines as the limit: more means an empty line lies between, less
    // means none does.
    const double step = top(u"UPL-3"_s) - top(u"ISP-2"_s);
    ASSERT_GT(step, 0);
    EXPECT_GT(top(u"MJESEC:  3"_s) - top(u"UKUPNO ZA MJESEC:  2"_s), step * 3 / 2);
    EXPECT_GT(top(u"Početno stanje 01.01.2024"_s) - top(u"UKUPNO ZA MJESEC:  3"_s), step * 3 / 2);
    EXPECT_LT(top(u"UKUPNO ZA MJESEC:  3"_s) - top(u"UPL-3"_s), step * 3 / 2);
    // Slip lines have receipt and payment in columns 5 and 6, with a zero left empty. In month
    // totals the same amounts stand in columns 2 and 3.
    EXPECT_EQ(cellBeside(u"03.02.2024"_s, 5), u"300,00"_s);
    EXPECT_EQ(cellBeside(u"03.02.2024"_s, 6), QString());
    EXPECT_EQ(cellBeside(u"10.03.2024"_s, 6), u"1.000,00"_s);
    EXPECT_EQ(cellBeside(u"UKUPNO ZA MJESEC:  3"_s, 2), u"50,00"_s);
    EXPECT_EQ(cellBeside(u"UKUPNO ZA MJESEC:  3"_s, 3), u"1.000,00"_s);
    const report::ReportTableRecord &closing = m_doc.tables().back();
    // The same 8 that was passed as the last argument of PrintCashJournal.
    EXPECT_EQ(closing.border, 8);
    const QStringList expected[] = {
        {u"Početno stanje 01.01.2024"_s, u"500,00"_s, QString()},
        {u"Promet blagajne do 01.02.2024"_s, u"200,00"_s, u"120,00"_s},
        {u"Saldo do 01.02.2024"_s, u"580,00"_s, QString()},
        {u"Ukupni primitak"_s, u"350,00"_s, QString()},
        {u"Ukupni izdatak"_s, QString(), u"1.000,00"_s},
        {u"Saldo na dan 31.03.2024"_s, QString(), u"70,00"_s},
    };
    // Table rows count from 1 and the array from 0, hence r - 1. Streaming r names the failing
    // row.
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ((QStringList{closing.text(r, 3), closing.text(r, 4), closing.text(r, 5)}),
                  expected[r - 1])
            << r;
}

TEST_P(CashDeskPrintTest, a_journal_inside_one_month_has_no_month_blocks)
{
    makeW4();
    const ledger::JournalCriteria c{u"BL1"_s, QDate(2024, 3, 1), QDate(2024, 3, 31)};
    const auto rows =
        ledger::PrintCashJournal(m_doc, ledger::readJournalSlips(db(), Year, c).value(), c,
                                 ledger::lookUpJournalDesk(db(), u"BL1"_s), Year, 0, 8);
    ASSERT_TRUE(rows.ok());
    const QStringList texts = journalTexts(rows.value());
    EXPECT_EQ(texts.filter(u"MJESEC"_s), QStringList());
    // The two March slips come first, so the closing block starts at index 2. February now counts
    // as earlier turnover: receipts 200 + 300 = 500, payments 120, and 500 + 500 - 120 = 880.
    EXPECT_EQ(texts.mid(2, 3), (QStringList{u"Početno stanje 01.01.2024|500.00|0.00"_s,
                                            u"Promet blagajne do 01.03.2024|500.00|120.00"_s,
                                            u"Saldo do 01.03.2024|880.00|0.00"_s}));

    // No slip up to the to date: nothing drawn, no rows.
    report::ReportDocument empty(m_measurer);
    const ledger::JournalCriteria none{u"BL1"_s, QDate(2023, 1, 1), QDate(2023, 12, 31)};
    const auto nothing = ledger::PrintCashJournal(
        empty, ledger::readJournalSlips(db(), Year, none).value(), none, {}, Year, 0, 8);
    // An empty journal is a success with no rows, not an error.
    ASSERT_TRUE(nothing.ok());
    EXPECT_TRUE(nothing.value().empty());
    EXPECT_TRUE(empty.tables().empty());
}

TEST_P(CashDeskPrintTest, the_journal_workbook_holds_every_row_with_amounts_as_numbers)
{
    makeW4();
    const ledger::JournalCriteria c{u"BL1"_s, QDate(2024, 2, 1), QDate(2024, 3, 31)};
    const auto rows = ledger::PrintCashJournal(
        m_doc, ledger::readJournalSlips(db(), Year, c).value(), c, {}, Year, 0, 8);
    ASSERT_TRUE(rows.ok());
    QTemporaryDir dir;
    // filePath only builds the name. The folder TEMP is not created here, so the writer has to
    // create it.
    const QString path = dir.filePath(u"TEMP/REPORT.xlsx"_s);
    ASSERT_TRUE(ledger::WriteCashJournalWorkbook(path, rows.value()).ok());
    const auto sheet = common::readFirstWorksheet(path);
    ASSERT_TRUE(sheet.ok());
    EXPECT_EQ(sheet.value().headings, (QStringList{u"Datum"_s, u"Stavka"_s, u"Konto"_s, u"Opis"_s,
                                                   u"Primitak"_s, u"Izdatak"_s, u"Knjizeno"_s}));
    const auto &cells = sheet.value().rows;
    // Two month headings, three slips, two month totals and six closing rows. The column headings
    // are not counted.
    ASSERT_EQ(cells.size(), 13);
    EXPECT_EQ(cells.at(5).at(3), u"O'Brien"_s);
    EXPECT_EQ(cells.back().mid(3, 3), (QStringList{u"Saldo na dan 31.03.2024"_s, u"0"_s, u"70"_s}));
}

// An empty field marks criteria that must be accepted; the message is then not looked at.
struct JournalCheck
{
    const char *name;
    QString desk;
    QDate from;
    QDate to;
    QString field;
    QString message;
};

class JournalCheckTest : public ::testing::TestWithParam<JournalCheck>
{
};

TEST_P(JournalCheckTest, refuses_in_order)
{
    const JournalCheck &c = GetParam();
    const core::Validation v = ledger::validateCashJournal({c.desk, c.from, c.to});
    if (c.field.isEmpty()) {
        EXPECT_FALSE(v.has_value());
        return;
    }
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->field, c.field);
    EXPECT_EQ(v->message, c.message);
}

// A desk of one blank counts as missing. The end may equal the start, as in one_day, but
// 29.02.2024 is one day before 01.03.2024 and is refused on the end field.
INSTANTIATE_TEST_SUITE_P(
    Checks, JournalCheckTest,
    ::testing::Values(JournalCheck{"no_desk", u" "_s, QDate(2024, 1, 1), QDate(2024, 1, 2),
                                   u"tdbt_krit_fbl"_s, u"Šifra blagajne mora biti popunjena!"_s},
                      JournalCheck{"no_from", u"BL1"_s, QDate(), QDate(2024, 1, 2),
                                   u"tdbd_krit_raz_od"_s, u"Datum mora biti popunjen!"_s},
                      JournalCheck{"no_to", u"BL1"_s, QDate(2024, 1, 1), QDate(),
                                   u"tdbd_krit_raz_do"_s, u"Datum mora biti popunjen!"_s},
                      JournalCheck{"to_before_from", u"BL1"_s, QDate(2024, 3, 1),
                                   QDate(2024, 2, 29), u"tdbd_krit_raz_do"_s,
                                   u"Datum mora biti jednak ili veći od pretdodnog!"_s},
                      JournalCheck{"one_day", u"BL1"_s, QDate(2024, 3, 1), QDate(2024, 3, 1),
                                   QString(), QString()}),
    [](const auto &info) { return std::string(info.param.name); });

ZORVU_ENGINE_TESTS(CashDeskPrintTest);

} // namespace
