/*
 * Checks the travel-order print in two stages: plain functions first, then whole documents printed
 * from real tables. The document tests create the tables of one year, insert order rows, print
 * into an in-memory report document and read back its recorded tables by cell text, page, width,
 * font and border. The printer is a recording subclass that notes which cost sections ran and can
 * silence them. Settings such as layout profile, route variant or PDF mode are fixture members
 * that must be set before a print, because each print builds a new printer from them. Lookups read
 * the latest print.
 */
#include <travel/engine/orderprint.h>

#include <report/engine/reportdocument.h>
#include <report/forms/reportfonts.h>

#include <schema/engine/tableregistry.h>

#include <core/engine/appservices.h>
#include <core/engine/companysettings.h>
#include <core/engine/sylibclsdatabase.h>

#include "printfixture.h"

#include <support/enginefixture.h>
#include <support/testsupport.h>

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <array>
#include <tuple>

using namespace zorvu;
using namespace zorvu::travel;
using namespace Qt::Literals::StringLiterals;
using report::ReportTableRecord;

namespace {

using Values = QList<std::pair<QString, QVariant>>;

// The ten letters are five pairs of capital and small ones. The cases cover a replacement, the
// same text with the flag off, punctuation and other accented letters that must pass through
// unchanged, and a mixed name where the plain letters around them stay.
TEST(TransliterateForPdf, replaces_the_ten_croatian_letters_only_in_pdf_mode)
{
    struct Case
    {
        QString text;
        bool pdf;
        QString expected;
    };
    for (const Case &c : {
             Case{u"ŽŠĐĆČ žšđćč"_s, true, u"ZSDCC zsdcc"_s},
             Case{u"ŽŠĐĆČ žšđćč"_s, false, u"ŽŠĐĆČ žšđćč"_s},
             Case{u"[@]{\\}^~ Ö ü Ł"_s, true, u"[@]{\\}^~ Ö ü Ł"_s},
             Case{u"Đurđa Ćosić"_s, true, u"Durda Cosic"_s},
         })
        EXPECT_EQ(TransliterateForPdf(c.text, c.pdf), c.expected) << c.text.toStdString();
}

// The second argument picks the entry: 1 leads to obr1 and 2 to obr2, while the argument list
// keeps the same eight positions. The comparison is by position, so swapping two arguments of
// equal value would go unnoticed only for the repeated date and the repeated number.
TEST(RegisterPrintCall, gives_the_form_init_arguments_of_each_register_button)
{
    const QDate day(2024, 3, 5);
    const core::EntryCall print = RegisterPrintCall(RegisterPrint::Order, 1, 7, day, 25);
    EXPECT_EQ(print.entry, u"pn_i_pn_obr1.Form_Init"_s);
    // Date and number each appear twice because the form takes ranges; equal bounds narrow them to
    // the one order, here 25 on 5 March 2024.
    EXPECT_EQ(print.arguments, (QVariantList{0, 7, day, day, 25, 25, false, QString()}));
    const core::EntryCall blank = RegisterPrintCall(RegisterPrint::BlankForm, 2, 7, day, 25);
    EXPECT_EQ(blank.entry, u"pn_i_pn_obr2.Form_Init"_s);
    // The employee, day and number passed in are dropped: a blank form gets zeros in their place,
    // and its leading 2 stands where a real order has 0.
    EXPECT_EQ(blank.arguments, (QVariantList{2, 0, 0, 0, 0, 0, false, QString()}));
    const QString file = OrderPdfPath(u"/prog"_s, 2024, 25);
    // The year comes before the number in the file name, so equal numbers of different years get
    // different files.
    EXPECT_EQ(file, u"/prog/TEMP/PNAL-2024-25.pdf"_s);
    const core::EntryCall mail = RegisterPrintCall(RegisterPrint::Mail, 2, 7, day, 25, file);
    // Mailing uses the same selection as printing order 25; what differs is the flag, now true,
    // and the file path in the last position.
    EXPECT_EQ(mail.arguments, (QVariantList{0, 7, day, day, 25, 25, true, file}));
}

// Missing dates become the first and last day of the year, missing numbers become 1 and 999999. An
// employee counts only when the flag is set as well, so both the flag and the value have to be
// tested.
TEST(OrderCriteria, fills_empty_inputs_and_months_with_the_working_year)
{
    const OrderSelection empty =
        SelectionOf(2024, true, std::nullopt, QDate(), QDate(), std::nullopt, std::nullopt);
    EXPECT_FALSE(empty.employee);
    EXPECT_EQ(empty.dateFrom, QDate(2024, 1, 1));
    EXPECT_EQ(empty.dateTo, QDate(2024, 12, 31));
    EXPECT_EQ(empty.numberFrom, 1);
    EXPECT_EQ(empty.numberTo, 999999);
    // Employee 7 is given but the flag is off, so the selection must come back without an
    // employee; the next line turns the flag on and expects the 7.
    EXPECT_FALSE(SelectionOf(2024, false, 7, {}, {}, 3, 4).employee);
    EXPECT_EQ(SelectionOf(2024, true, 7, {}, {}, 3, 4).employee, 7);
    // The last day of a month depends on the year: February ends on the 29th in 2024 and on the
    // 28th in 2023. December is tested too, since a calculation through the following month would
    // have to cross into the next year.
    EXPECT_EQ(MonthPeriod(2024, 2), std::pair(QDate(2024, 2, 1), QDate(2024, 2, 29)));
    EXPECT_EQ(MonthPeriod(2023, 2), std::pair(QDate(2023, 2, 1), QDate(2023, 2, 28)));
    EXPECT_EQ(MonthPeriod(2024, 12), std::pair(QDate(2024, 12, 1), QDate(2024, 12, 31)));
}

// An order document that records the calls of the four cost sections; with `sections` off
// they print nothing, so the order loop's pages can be counted on their own.
class RecordingDocument : public OrderDocument
{
public:
    using OrderDocument::OrderDocument;
    // Holds the section names in call order, including calls whose printing is switched off. Each
    // print uses a new object, so the list covers one print.
    QStringList calls;
    // Copied from the fixture before the orders are printed. When false, an override still records
    // its call but returns a successful status, so the order loop carries on as if the section had
    // printed.
    bool sections = true;
    // The four overrides follow one pattern: record first, then either hand over to the base
    // section and return its status or report success. Returning the base status matters, as a
    // failing section must still stop the order loop.
    core::Status PrintPerDiems() override
    {
        return note(u"PerDiems"_s) ? OrderDocument::PrintPerDiems() : core::Status();
    }
    core::Status PrintTransportCosts() override
    {
        return note(u"Transport"_s) ? OrderDocument::PrintTransportCosts() : core::Status();
    }
    core::Status PrintVehicleBlock() override
    {
        return note(u"Vehicle"_s) ? OrderDocument::PrintVehicleBlock() : core::Status();
    }
    core::Status PrintOtherCosts() override
    {
        return note(u"Other"_s) ? OrderDocument::PrintOtherCosts() : core::Status();
    }

private:
    // Records the call; true when the section is to print.
    bool note(const QString &name)
    {
        calls << name;
        return sections;
    }
};

// The order of names is the call order expected for one order; tests of several orders add the
// list to itself once per order.
const QStringList OneOrderSections{u"PerDiems"_s, u"Transport"_s, u"Vehicle"_s, u"Other"_s};

// A company on either engine with its order, employee, vehicle and route tables; orders are
// printed on a report document as the print form prints them.
class OrderPrint : public test::EngineTest
{
protected:
    // Leaves each test with the tables of 2024 and employee 7. Tests that need another year call
    // makeTables again with it.
    void SetUp() override
    {
        EngineTest::SetUp();
        // The base set-up can skip the test or fail without throwing, and control then returns
        // here. Going on would use a database connection that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        makeTables(2024);
        // The blanks around the first name are deliberate test data: the order page is expected to
        // show "Ana Horvat" with a single blank between the names.
        insert(u"DZAP"_s, {{u"DZAP_MB"_s, 7},
                           {u"DZAP_IME"_s, u" Ana "_s},
                           {u"DZAP_PRE"_s, u"Horvat"_s},
                           {u"DZAP_ZAN"_s, u"vozač"_s},
                           {u"DZAP_MPR"_s, u"Split"_s},
                           {u"DZAP_RMJ"_s, u"skladište"_s}});
    }

    // Besides creating the tables, this switches the fixture to the year: order() writes to that
    // year's order table, and setup() and print() take their year from the same member. It must
    // therefore run before orders of that year are inserted.
    void makeTables(int year)
    {
        m_year = year;
        schema::TableRunSettings settings;
        settings.CompanyGod = year;
        // A failed ASSERT leaves just this function, not the calling test, so a test goes on after
        // a table that could not be made; the failure is still reported.
        for (const char16_t *code : {u"TABLE220", u"TABLE110", u"TABLE118", u"TABLE109"})
            ASSERT_TRUE(schema::TableByCode(db(), QString::fromUtf16(code), QString(), settings));
    }

    void insert(const QString &table, const Values &values)
    {
        printfixture::insertRow(db(), table, values);
    }

    // Writes one row into the order table of the current year. The caller names just the columns
    // its case is about; number and date are filled in here.
    void order(int number, Values values = {})
    {
        bool dated = false;
        for (const auto &v : values)
            dated = dated || v.first == u"PNAL_DAT"_s;
        // The default date, 5 March of the current year, is added only when the caller gave none;
        // otherwise the insert would name the same column twice. Its place inside the year lets
        // the default selection find the order.
        if (!dated)
            values.prepend({u"PNAL_DAT"_s, QDate(m_year, 3, 5)});
        values.prepend({u"PNAL_RBRADD"_s, u""_s});
        values.prepend({u"PNAL_RBR"_s, number});
        insert(u"PNAL%1"_s.arg(m_year), values);
    }

    // Reads the fixture members at the moment of the print, so a test changes m_kor, m_irb or
    // m_relacija first and prints afterwards.
    OrderPrintSetup setup(OrderLayout layout) const
    {
        OrderPrintSetup s;
        s.layout = layout;
        s.year = m_year;
        // The trailing blanks here and in the place are on purpose: the printed company block is
        // expected to show "Tvrtka d.o.o." and "10000 Zagreb" without them.
        s.companyName = u"Tvrtka d.o.o.  "_s;
        s.companyStreet = u"Ilica 1"_s;
        s.companyPostalCode = u"10000"_s;
        s.companyPlace = u"Zagreb "_s;
        s.DcfgPnIrb = m_irb;
        s.DcfgVal = u"EUR"_s;
        s.DcfgKor = m_kor;
        s.DcfgPnRelacija = m_relacija;
        // The euro settings follow from the year alone, as the company settings are defaults. That
        // is how the tests for 2022 and 2023 get a second currency while those for 2024 do not.
        s.euro = EuroSettings(core::CompanySettings(), m_year);
        return s;
    }

    // Prints the selection (every order of the year by default) in `layout`.
    core::Status print(OrderLayout layout, int pages = BothPages, int mode = 0,
                       std::optional<OrderSelection> selection = std::nullopt)
    {
        // A new printer for each print starts with an empty call list and fresh totals. It stays
        // alive after the print so that tests can read both.
        m_printer = std::make_unique<RecordingDocument>(m_doc, db(), setup(layout));
        m_printer->Pages = pages;
        m_printer->PrintMode = mode;
        m_printer->PdfOutput = m_pdf;
        m_printer->sections = m_sections;
        // A blank form has no order to select, so no recordset is opened. This also lets the
        // blank-form tests run with other tables dropped.
        if (mode != BlankFormMode) {
            const core::Status opened = m_printer->OpenOrders(selection.value_or(
                SelectionOf(m_year, false, {}, {}, {}, std::nullopt, std::nullopt)));
            // This return comes before the document is started, so after a failed selection m_doc
            // still holds the previous print.
            if (!opened)
                return opened;
        }
        // Starting the document discards what the last print recorded. Pointers and references to
        // its tables, as handed out by the lookups below, must not be used after this point.
        m_doc.startDoc();
        const core::Status body = m_printer->PrintOrders();
        // The document is closed even when the body failed, and the status is returned afterwards.
        // Tests of failures rely on it to inspect the pages printed up to that point.
        m_doc.endDoc();
        return body;
    }

    // The tables holding a cell of exactly this text, in document order.
    std::vector<const ReportTableRecord *> tablesWith(const QString &text) const
    {
        std::vector<const ReportTableRecord *> found;
        for (const ReportTableRecord &t : m_doc.tables())
            for (const auto &row : t.cells)
                if (std::any_of(row.begin(), row.end(),
                                [&](const auto &c) { return c.text == text; })) {
                    // One matching row is enough; leaving the row loop here keeps a table with the
                    // same text in several rows from being counted twice, which would upset the
                    // tests that count titles.
                    found.push_back(&t);
                    break;
                }
        return found;
    }
    // Gives the first table with the text. If there is none, the test is marked as failed and an
    // empty record is returned, because EXPECT does not stop the caller and taking the front of an
    // empty list would be undefined.
    const ReportTableRecord &table(const QString &text) const
    {
        const auto found = tablesWith(text);
        static const ReportTableRecord none;
        EXPECT_FALSE(found.empty()) << text.toStdString();
        return found.empty() ? none : *found.front();
    }
    QStringList column(const ReportTableRecord &t, int col) const
    {
        QStringList texts;
        // Rows and columns of a recorded table are counted from 1, unlike the vectors of widths
        // and joined flags, which start at 0.
        for (int r = 1; r <= t.rows; ++r)
            texts << t.text(r, col);
        return texts;
    }

    // Prints order `number` alone.
    core::Status printOne(OrderLayout layout, qint64 number)
    {
        // Both number bounds are inclusive, so giving the same number twice selects exactly that
        // order.
        return print(layout, BothPages, 0, SelectionOf(m_year, false, {}, {}, {}, number, number));
    }

    // The table printed right after the one holding `text`.
    const ReportTableRecord &tableAfter(const QString &text) const
    {
        const int number = table(text).number; // counted from 1: the next table's index
        static const ReportTableRecord none;
        // Fails when the table found is the last of the document. The check is repeated in the
        // return because an EXPECT lets the function continue, and the index would then lie past
        // the end.
        EXPECT_LT(number, int(m_doc.tables().size())) << text.toStdString();
        return number < int(m_doc.tables().size()) ? m_doc.tables()[std::size_t(number)] : none;
    }

    // One case of a cost table (transport or other costs): the route variant (transport
    // only), the order printed, the rows and the cells the table should show.
    struct CostCase
    {
        // Appended to each failed check, so that a failure inside the loop tells which case it
        // belongs to.
        const char *what;
        // Goes into m_relacija for transport tables: 1 for separate from and to columns, 2 for one
        // description column. Cases of other costs set 0 and do not use it.
        int variant;
        OrderLayout layout;
        qint64 number;
        // Counts all rows: headings, spacers and values. A table without extra lines has 10,
        // namely two heading rows and four pairs of spacer and value.
        int rows;
        double size; // of the heading cells
        // Row, column and expected text, counted from 1. Cells that must stay empty are listed
        // too, mainly to prove that the total does not appear in an earlier row.
        std::vector<std::tuple<int, int, QString>> cells;
    };

    // The checks every cost table shares: its heading bar, its size and cells, and the total
    // in exactly one row, the last (large, bold, right-aligned, joined to its spacer); a zero
    // total of layout 1 prints nothing.
    const ReportTableRecord &checkCostTable(const QString &title, const CostCase &c, int cols) const
    {
        // The title sits in a bar that is a table of its own; the cost table follows directly
        // after it, which is why the body is found through tableAfter and not by its own text.
        const ReportTableRecord &bar = table(title);
        EXPECT_EQ(bar.text(1, 2), u"UKUPNO"_s) << c.what;
        EXPECT_EQ(bar.text(2, 2), u"EUR"_s) << c.what;
        // Index 1 is the second row of the bar, which must be joined to the first. The size is
        // tested before the index so that a wrong bar gives a failed check and not a read past the
        // end.
        EXPECT_TRUE(bar.joined.size() == 2 && bar.joined[1]) << c.what;
        const ReportTableRecord &t = tableAfter(title);
        EXPECT_EQ(t.rows, c.rows) << c.what;
        EXPECT_EQ(t.cols, cols) << c.what;
        for (const auto &[row, col, text] : c.cells)
            EXPECT_EQ(t.text(row, col), text) << c.what << " (" << row << "," << col << ")";
        // Counts filled cells in the last column over every row, headings included, so that column
        // must have no heading text either.
        int totals = 0;
        for (int r = 1; r <= t.rows; ++r)
            totals += t.text(r, cols).isEmpty() ? 0 : 1;
        EXPECT_LE(totals, 1) << c.what;
        // At most one filled cell together with a filled last row proves that the total stands in
        // the last row and nowhere else. For layout 1 the last row may be empty, so there the
        // expected cells of the case settle it.
        if (c.layout == OrderLayout::Two) {
            EXPECT_FALSE(t.text(t.rows, cols).isEmpty()) << c.what;
        }
        EXPECT_EQ(t.cell(t.rows, cols).fontSize, 10) << c.what;
        EXPECT_TRUE(t.cell(t.rows, cols).bold) << c.what;
        EXPECT_EQ(t.cell(t.rows, cols).align, int(report::ReportAlignRightMiddle)) << c.what;
        EXPECT_TRUE(t.joined[std::size_t(t.rows - 1)]) << c.what;
        return t;
    }

    // Set by makeTables and read by order(), setup() and print().
    int m_year = 2024;
    // With 1 the order number is printed; with 0 ten blanks take its place.
    int m_irb = 1;
    // The profile number. The tests use 8, which changes the hours column of the per diems in
    // layout 1, and 51, which enlarges the vehicle row in layout 1.
    int m_kor = 0;
    // Route variant of the transport table: 1 gives six columns with from and to, 2 gives four
    // with a description.
    int m_relacija = 1;
    bool m_pdf = false;
    bool m_sections = true;
    // Must be declared before m_doc, since members are built in declaration order and the document
    // is constructed with this measurer.
    report::ReportFontMeasurer m_measurer;
    report::ReportDocument m_doc{m_measurer};
    // Declared after m_doc so that it is destroyed first; it is constructed with a reference to
    // that document.
    std::unique_ptr<RecordingDocument> m_printer;
};

// Opens the selection and reads its recordset without printing. The list is compared in sequence,
// so the cases also fix that orders come in ascending number.
TEST_P(OrderPrint, selects_by_person_dates_and_numbers_every_bound_inclusive)
{
    // Orders 1 and 2 lie on the first and last day of 2024 and must be found, which proves both
    // bounds inclusive. Orders 4 and 5 lie one day outside on either side and must be missing,
    // although they are stored in the same table.
    order(1, {{u"PNAL_ZAP"_s, 7}, {u"PNAL_DAT"_s, QDate(2024, 1, 1)}});
    order(2, {{u"PNAL_ZAP"_s, 8}, {u"PNAL_DAT"_s, QDate(2024, 12, 31)}});
    order(3, {{u"PNAL_ZAP"_s, 7}, {u"PNAL_DAT"_s, QDate(2024, 6, 15)}});
    order(4, {{u"PNAL_ZAP"_s, 7}, {u"PNAL_DAT"_s, QDate(2023, 12, 31)}});
    order(5, {{u"PNAL_ZAP"_s, 7}, {u"PNAL_DAT"_s, QDate(2025, 1, 1)}});
    struct Case
    {
        const char *what;
        OrderSelection selection;
        QStringList numbers;
    };
    const auto sel = [](bool one, std::optional<qint64> person, QDate from, QDate to,
                        std::optional<qint64> n1, std::optional<qint64> n2) {
        return SelectionOf(2024, one, person, from, to, n1, n2);
    };
    // The last case sets the employee flag without naming anyone: the condition then falls away
    // and all three orders of the year come back, instead of none.
    for (const Case &c : {
             Case{"defaults", sel(false, 0, {}, {}, 1, 999999), {u"1"_s, u"2"_s, u"3"_s}},
             Case{"one person", sel(true, 7, {}, {}, {}, {}), {u"1"_s, u"3"_s}},
             Case{"one day",
                  sel(false, {}, QDate(2024, 6, 15), QDate(2024, 6, 15), {}, {}),
                  {u"3"_s}},
             Case{"numbers", sel(false, {}, {}, {}, 2, 3), {u"2"_s, u"3"_s}},
             Case{"empty person under =",
                  sel(true, std::nullopt, {}, {}, {}, {}),
                  {u"1"_s, u"2"_s, u"3"_s}},
         }) {
        m_printer = std::make_unique<RecordingDocument>(m_doc, db(), setup(OrderLayout::One));
        ASSERT_TRUE(m_printer->OpenOrders(c.selection).ok()) << c.what;
        QStringList numbers;
        core::Recordset &rs = m_printer->orders();
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
            numbers << rs.text(u"PNAL_RBR"_s);
        EXPECT_EQ(numbers, c.numbers) << c.what;
    }
}

// Three orders must give exactly three pages, with title i on page i + 1. The page count catches a
// break after the last order, the title pages catch a missing break between two.
TEST_P(OrderPrint, begins_every_order_on_a_new_page_and_leaves_no_empty_last_page)
{
    m_sections = false; // the order loop's own pages
    for (int n : {1, 2, 3})
        order(n, {{u"PNAL_ZAP"_s, 7}});
    ASSERT_TRUE(print(OrderLayout::One).ok());
    EXPECT_EQ(m_doc.pageCount(), 3);
    const auto titles = tablesWith(u"NALOG"_s);
    // ASSERT and not EXPECT, because the loop below indexes the vector up to 2.
    ASSERT_EQ(titles.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(titles[i]->page, i + 1);
    EXPECT_EQ(tablesWith(u"IZVJEŠĆE S PUTA"_s).back()->page, 3);
    // Comparing the joined lists checks the sequence as well as the number: the four sections of
    // one order are finished before the next order begins.
    EXPECT_EQ(m_printer->calls, OneOrderSections + OneOrderSections + OneOrderSections);

    // No order selected: an empty document, no section called.
    ASSERT_TRUE(
        print(OrderLayout::One, BothPages, 0, SelectionOf(2024, false, {}, {}, {}, 500, 600)).ok());
    // An empty list here also shows that the three pages of the print before were dropped when the
    // new document started.
    EXPECT_TRUE(m_doc.tables().empty());
    EXPECT_TRUE(m_printer->calls.isEmpty());
}

// An order page and a statement page can be printed together or singly. With two orders that makes
// 2 × 2 = 4 pages for both and 2 pages for either one alone.
TEST_P(OrderPrint, layout_two_prints_the_chosen_pages_of_each_order)
{
    m_sections = false; // the order loop's own pages
    order(1, {{u"PNAL_ZAP"_s, 7}});
    order(2, {{u"PNAL_ZAP"_s, 7}});
    struct Case
    {
        int pages;
        int pageCount;
        int orderPages;
        // Also decides the expected section calls: the cost sections belong to the statement, so
        // there are four for each statement and none when only first pages print.
        int statements;
    };
    for (const Case &c :
         {Case{BothPages, 4, 2, 2}, Case{FirstPageOnly, 2, 2, 0}, Case{SecondPageOnly, 2, 0, 2}}) {
        ASSERT_TRUE(print(OrderLayout::Two, c.pages).ok());
        EXPECT_EQ(m_doc.pageCount(), c.pageCount) << c.pages;
        const auto titles = tablesWith(u"PUTNI NALOG"_s);
        const auto statements = tablesWith(u"Datum obračuna:"_s);
        EXPECT_EQ(int(titles.size()), c.orderPages) << c.pages;
        // Stops the test on a wrong count because the loop below indexes the statements. With both
        // pages, the second statement (i = 1) is expected on page 2 × 1 + 2 = 4; with second pages
        // alone, on page 2.
        ASSERT_EQ(int(statements.size()), c.statements) << c.pages;
        EXPECT_EQ(m_printer->calls.size(), c.statements * 4) << c.pages;
        // Each statement on a page of its own, after its order page when both print.
        for (int i = 0; i < c.statements; ++i)
            EXPECT_EQ(statements[i]->page, c.pages == BothPages ? 2 * i + 2 : i + 1);
    }
}

// Blank printing must ignore the stored orders completely. Order 1 exists with an employee, an
// advance and a vehicle, so that any value taken from it would show up in one of the cells below.
TEST_P(OrderPrint, blank_form_prints_one_order_with_empty_values_and_looks_nothing_up)
{
    m_sections = false; // the order loop's own pages
    order(1, {{u"PNAL_ZAP"_s, 7}, {u"PNAL_PJM"_s, 50.0}, {u"PNAL_VPS"_s, u"AUTO1"_s}});
    // With the employee and vehicle tables gone, any look-up in them would fail and turn the
    // status of the print into a failure.
    exec(db(), u"DROP TABLE DZAP"_s);
    exec(db(), u"DROP TABLE DVPS"_s);

    ASSERT_TRUE(print(OrderLayout::Two, BothPages, BlankFormMode).ok());
    EXPECT_EQ(m_doc.pageCount(), 2);
    EXPECT_EQ(m_printer->calls, OneOrderSections);
    // In layout 2 an empty field on the order page is a single blank, not an empty text, and the
    // comparison is exact.
    EXPECT_EQ(table(u"Broj"_s).text(1, 2), u" "_s);
    EXPECT_EQ(table(u"Određujem da"_s).text(1, 2), u" "_s);
    EXPECT_EQ(table(u"Odobravam upotrebu"_s).text(1, 2), u" "_s);
    EXPECT_EQ(table(u"Odobravam isplatu predujma u IZNOSU od"_s).text(1, 2), u" "_s);
    EXPECT_EQ(table(u"Putovanje može trajati"_s).text(1, 2), u" "_s);
    // The title keeps its place for the number as ten blanks. These blanks are part of the text
    // searched for, so the lookup itself already checks them.
    EXPECT_EQ(table(u"OBRAČUN PUTNOG NALOGA "_s + QString(10, u' ')).text(1, 1), QString());
    const ReportTableRecord &totals = table(u"SVEUKUPNI TROŠKOVI (I+II+III)"_s);
    EXPECT_EQ(column(totals, 3), (QStringList{QString(), QString(), QString()}));
    EXPECT_TRUE(m_printer->AdvanceTotal.isZero());
    // The signature line is forty underscores printed as text.
    EXPECT_EQ(table(u"likvidator"_s).text(1, 1), QString(40, u'_'));
    EXPECT_EQ(tablesWith(u"M.P."_s).front()->text(1, 1), QString());

    ASSERT_TRUE(print(OrderLayout::One, BothPages, BlankFormMode).ok());
    // Layout 1 holds order and statement on one page, even though both pages were asked for.
    EXPECT_EQ(m_doc.pageCount(), 1);
    const ReportTableRecord &company = table(u"NALOG"_s);
    for (const auto &[r, c] : {std::pair{2, 1}, {3, 1}, {4, 1}, {2, 3}, {4, 3}})
        EXPECT_EQ(company.text(r, c), QString()) << r << "," << c;
    // This caption is fixed text of the form and is printed on a blank one too, unlike the company
    // details below it.
    EXPECT_EQ(company.text(1, 1), u"trgovačko društvo - ustanova"_s);
    EXPECT_EQ(table(u"ime i prezime"_s).text(2, 1), QString());
}

// Costs are 60 + 40 + 50 = 150 in every case. An advance of 200 leaves 150 - 200 = -50 to be paid
// back, and an advance of 0 leaves the full 150. A zero advance is the one place where the layouts
// differ: empty in layout 1, "0,00" in layout 2.
TEST_P(OrderPrint, totals_set_the_advance_against_the_costs_in_each_layout)
{
    struct Case
    {
        OrderLayout layout;
        double advance;
        QStringList amounts;
    };
    int number = 0;
    for (const Case &c : {
             Case{OrderLayout::One, 200, {u"150,00"_s, u"200,00"_s, u"-50,00"_s}},
             Case{OrderLayout::Two, 200, {u"150,00"_s, u"200,00"_s, u"-50,00"_s}},
             Case{OrderLayout::One, 0, {u"150,00"_s, QString(), u"150,00"_s}},
             Case{OrderLayout::Two, 0, {u"150,00"_s, u"0,00"_s, u"150,00"_s}},
         }) {
        // Every case adds its own order and prints it alone, so the rows of earlier cases do not
        // enter its totals.
        ++number;
        order(number, {{u"PNAL_DNIZD"_s, 60.0},
                       {u"PNAL_DN3IZD"_s, 40.0},
                       {u"PNAL_PT1IZ"_s, 50.0},
                       {u"PNAL_PJM"_s, c.advance}});
        ASSERT_TRUE(
            print(c.layout, BothPages, 0, SelectionOf(2024, false, {}, {}, {}, number, number))
                .ok());
        const ReportTableRecord &totals = table(u"SVEUKUPNI TROŠKOVI (I+II+III)"_s);
        EXPECT_EQ(column(totals, 3), c.amounts) << number;
        EXPECT_EQ(column(totals, 1).last(), u"OSTAJE ZA ISPLATU/POVRAT"_s);
        EXPECT_EQ(totals.border, int(report::ReportBorderAll));
        EXPECT_TRUE(totals.cell(1, 3).bold);
        EXPECT_EQ(totals.cell(1, 3).align, int(report::ReportAlignRightMiddle));
        // No euro period in 2024: the middle column stays 0 % and no note prints.
        EXPECT_EQ(totals.widths, (std::vector<QString>{u"84%"_s, u"0%"_s, u"16%"_s}));
        EXPECT_EQ(column(totals, 2), (QStringList{QString(), QString(), QString()}));
        EXPECT_TRUE(tablesWith(u"Razdoblje uvođenja eura"_s).empty());
    }
    // Reads the printer of the last case. The per-diem total adds the amounts of two different
    // blocks, 60 + 40, and transport is kept apart from it.
    EXPECT_EQ(m_printer->PerDiemTotal, core::Money::fromUnits(100));
    EXPECT_EQ(m_printer->TransportTotal, core::Money::fromUnits(50));
}

// Covers three states of the middle column: amounts divided into euro in 2022, no column on the
// blank form, and amounts multiplied into kuna in 2023.
TEST_P(OrderPrint, totals_repeat_the_amounts_in_the_other_currency_in_the_year_before_the_euro)
{
    // Moves the fixture to 2022, so the orders below go to that year's table and the euro settings
    // are made for it.
    makeTables(2022);
    order(1, {{u"PNAL_DNIZD"_s, 100.0}, {u"PNAL_PT1IZ"_s, 50.0}, {u"PNAL_PJM"_s, 200.0}});
    order(2, {{u"PNAL_DNIZD"_s, 100.0}, {u"PNAL_PJM"_s, 0.0}});
    const auto only = [](qint64 n) { return SelectionOf(2022, false, {}, {}, {}, n, n); };

    ASSERT_TRUE(print(OrderLayout::One, BothPages, 0, only(1)).ok());
    const ReportTableRecord &totals = table(u"SVEUKUPNI TROŠKOVI (I+II+III)"_s);
    EXPECT_EQ(totals.widths, (std::vector<QString>{u"68%"_s, u"16%"_s, u"16%"_s}));
    // Each amount is divided by 7,5345 on its own: 150 gives 19,91, 200 gives 26,54 and -50 gives
    // -6,64. The last is not the difference of the rounded two, which would be -6,63, so the
    // remainder must be converted from its own amount.
    EXPECT_EQ(column(totals, 2), (QStringList{u"19,91 EUR"_s, u"26,54 EUR"_s, u"-6,64 EUR"_s}));
    const ReportTableRecord &note = table(u"Razdoblje uvođenja eura"_s);
    EXPECT_EQ(column(note, 1), (QStringList{u"Razdoblje uvođenja eura"_s,
                                            u"Fiksni tečaj konverzije:1EUR=7,53450KN"_s}));
    EXPECT_EQ(note.cell(1, 1).fontSize, 7);
    EXPECT_EQ(note.cell(2, 1).fontSize, 7);
    EXPECT_EQ(note.border, int(report::ReportBorderNone));

    // A zero advance: layout 1 writes no amount and no code, layout 2 both.
    ASSERT_TRUE(print(OrderLayout::One, BothPages, 0, only(2)).ok());
    // The currency code is left out together with the amount; a code standing alone would look
    // like a missing number.
    EXPECT_EQ(table(u"ISPLAĆENI PREDUJAM"_s).text(2, 2), u" "_s);
    ASSERT_TRUE(print(OrderLayout::Two, BothPages, 0, only(2)).ok());
    EXPECT_EQ(table(u"ISPLAĆENI PREDUJAM"_s).text(2, 2), u"0,00 EUR"_s);

    // The blank form keeps the note but no middle column.
    ASSERT_TRUE(print(OrderLayout::One, BothPages, BlankFormMode).ok());
    // A column width of 0% is how the table hides the middle column, which stays in the column
    // count.
    EXPECT_EQ(table(u"SVEUKUPNI TROŠKOVI (I+II+III)"_s).widths[1], u"0%"_s);
    EXPECT_EQ(tablesWith(u"Razdoblje uvođenja eura"_s).size(), 1u);

    // In the changeover year the euro amounts are multiplied into kuna; 10,00 × 7,5345 is
    // 75,345, whose half cent goes up as the changeover law rounds.
    makeTables(2023);
    order(1, {{u"PNAL_PT1IZ"_s, 10.0}, {u"PNAL_PJM"_s, 4.0}});
    ASSERT_TRUE(
        print(OrderLayout::One, BothPages, 0, SelectionOf(2023, false, {}, {}, {}, 1, 1)).ok());
    const ReportTableRecord &changeover = table(u"SVEUKUPNI TROŠKOVI (I+II+III)"_s);
    // The third column holds the amounts as entered, 10 - 4 = 6; the conversion affects the middle
    // column alone.
    EXPECT_EQ(column(changeover, 3), (QStringList{u"10,00"_s, u"4,00"_s, u"6,00"_s}));
    EXPECT_EQ(column(changeover, 2), (QStringList{u"75,35 HRK"_s, u"30,14 HRK"_s, u"45,21 HRK"_s}));
    EXPECT_EQ(tablesWith(u"Razdoblje uvođenja eura"_s).size(), 1u);
}

// Uses one order under two settings. Layout 2 shows the number with its year, layout 1 the number
// alone, and both fall back to ten blanks once m_irb is 0.
TEST_P(OrderPrint, prints_the_number_with_its_year_or_ten_blanks_and_the_days_of_the_trip)
{
    order(25, {{u"PNAL_DAT"_s, QDate(2024, 3, 5)},
               {u"PNAL_DOD"_s, QDate(2024, 3, 6)},
               {u"PNAL_DDO"_s, QDate(2024, 3, 6)}});
    ASSERT_TRUE(print(OrderLayout::Two).ok());
    EXPECT_EQ(table(u"Broj"_s).text(1, 2), u"25/2024"_s);
    // With the order dated 5 March and the trip on 6 March the expected duration is 1; once the
    // end date is moved back to the 5th further down, it is 0.
    EXPECT_EQ(table(u"Putovanje može trajati"_s).text(1, 2), u"1"_s);
    EXPECT_EQ(tablesWith(u"OBRAČUN PUTNOG NALOGA: 25/2024"_s).size(), 1u);
    EXPECT_EQ(table(u"službeno otputuje dana"_s).text(1, 2), u"06.03.2024. godine"_s);
    ASSERT_TRUE(print(OrderLayout::One).ok());
    EXPECT_EQ(table(u"NALOG"_s).text(4, 3), u"25"_s);
    // No place was given, so the text starts with the comma that would separate place and date.
    // With a place it reads like "Rijeka, 05.03.2024".
    EXPECT_EQ(table(u"NALOG"_s).text(2, 3), u", 05.03.2024"_s);

    // Changes the stored row directly. The next print opens the orders again and so sees the new
    // date.
    exec(db(), u"UPDATE PNAL2024 SET PNAL_DDO = PNAL_DAT"_s);
    m_irb = 0;
    ASSERT_TRUE(print(OrderLayout::Two).ok());
    EXPECT_EQ(table(u"Broj"_s).text(1, 2), QString(10, u' '));
    EXPECT_EQ(table(u"Putovanje može trajati"_s).text(1, 2), u"0"_s);
    EXPECT_EQ(tablesWith(u"OBRAČUN PUTNOG NALOGA: "_s + QString(10, u' ')).size(), 1u);
    ASSERT_TRUE(print(OrderLayout::One).ok());
    EXPECT_EQ(table(u"NALOG"_s).text(4, 3), QString(10, u' '));
}

// The vehicle field holds either the code of a registered vehicle or free text. A code is replaced
// by the vehicle's name; text without a matching row is printed as it is.
TEST_P(OrderPrint, layout_two_names_a_registered_vehicle_and_prints_free_text_as_typed)
{
    insert(u"DVPS"_s, {{u"DVPS_SIF"_s, u"AUTO1"_s}, {u"DVPS_NAZ"_s, u"Službeni auto"_s}});
    order(1, {{u"PNAL_VPS"_s, u"AUTO1"_s}});
    // The apostrophe would end a string literal if the value were put into the SQL text, so this
    // order also checks that the look-up can carry such a value.
    order(2, {{u"PNAL_VPS"_s, u"O'Brien"_s}});
    ASSERT_TRUE(print(OrderLayout::Two, FirstPageOnly).ok());
    const auto vehicles = tablesWith(u"Odobravam upotrebu"_s);
    ASSERT_EQ(vehicles.size(), 2u);
    EXPECT_EQ(vehicles[0]->text(1, 2), u"Službeni auto"_s);
    EXPECT_EQ(vehicles[1]->text(1, 2), u"O'Brien"_s);
    EXPECT_TRUE(vehicles[0]->cell(1, 2).bold);
    EXPECT_EQ(vehicles[0]->border, int(report::ReportBorderBottom));
    EXPECT_EQ(vehicles[0]->tableLine, 2);
}

// Three kinds of employee are printed in one run: a known one, a null one and number 99, for which
// there is no employee row. Neither of the last two may stop the print.
TEST_P(OrderPrint, order_page_shows_the_employee_and_an_order_without_one_prints_empty_fields)
{
    order(1, {{u"PNAL_ZAP"_s, 7}, {u"PNAL_MJE"_s, u"Rijeka "_s}, {u"PNAL_REL"_s, u"Osijek"_s}});
    order(2, {{u"PNAL_ZAP"_s, QVariant()}});
    order(3, {{u"PNAL_ZAP"_s, 99}});
    ASSERT_TRUE(print(OrderLayout::One).ok());
    const auto people = tablesWith(u"ime i prezime"_s);
    ASSERT_EQ(people.size(), 3u);
    EXPECT_EQ(people[0]->text(2, 1), u"Ana Horvat"_s);
    EXPECT_EQ(people[0]->text(2, 3), u"vozač"_s);
    EXPECT_EQ(people[0]->cell(1, 1).fontSize, 7);
    // Values are shown on a grey background. The narrow cell between two values has no fill, which
    // the record gives as -1.
    EXPECT_EQ(people[0]->cell(2, 1).fill, core::rgb(225, 225, 225));
    EXPECT_EQ(people[0]->cell(2, 2).fill, -1);
    // First and last name are joined by a blank, and that blank remains when both are empty. On
    // the blank form the same cell is completely empty.
    EXPECT_EQ(people[1]->text(2, 1), u" "_s);
    EXPECT_EQ(people[2]->text(2, 3), QString());
    const ReportTableRecord &company = *tablesWith(u"NALOG"_s).front();
    EXPECT_EQ(column(company, 1),
              (QStringList{u"trgovačko društvo - ustanova"_s, u"Tvrtka d.o.o."_s, u"Ilica 1"_s,
                           u"10000 Zagreb"_s}));
    EXPECT_EQ(company.text(2, 3), u"Rijeka, 05.03.2024"_s);
    EXPECT_EQ(company.widths, (std::vector<QString>{u"35%"_s, u"30%"_s, u"35%"_s}));
    EXPECT_TRUE(company.cell(4, 3).bold);
    EXPECT_EQ(company.cell(4, 3).fontSize, 12);
    EXPECT_EQ(tablesWith(u"u mjesto"_s).front()->text(2, 3), u"Osijek"_s);
}

// A cell expected at (row, column) of a table.
struct CellText
{
    int row;
    int col;
    QString text;
};

void expectCells(const ReportTableRecord &t, const std::vector<CellText> &cells, const char *what)
{
    for (const CellText &c : cells)
        EXPECT_EQ(t.text(c.row, c.col), c.text) << what << " (" << c.row << "," << c.col << ")";
}

// Builds a time as the order columns hold it: a date-time on 30 December 1899, day zero of OLE
// dates. The date part carries no meaning, so midnight is equal to the zero value itself.
QDateTime timeOfDay(int hour, int minute)
{
    return QDateTime(QDate(1899, 12, 30), QTime(hour, minute));
}

// Blocks other than the first appear only when they have hours, while the total adds the amounts
// of all blocks. The total is in the last row printed, whichever block that is.
TEST_P(OrderPrint, per_diems_print_blocks_with_hours_in_their_rows_and_the_total_once)
{
    // The total is 26,55 + 30 + 35 = 91,55. The 30 belongs to block 2, which is not shown, so the
    // visible amounts add up to less than the printed total.
    order(1, {{u"PNAL_DNZOB"_s, u"HR"_s},
              {u"PNAL_DNDOD"_s, QDate(2024, 3, 5)},
              {u"PNAL_DNVOD"_s, timeOfDay(8, 0)},
              {u"PNAL_DNDDO"_s, QDate(2024, 3, 6)},
              {u"PNAL_DNVDO"_s, timeOfDay(16, 30)},
              {u"PNAL_DNBRS"_s, 10.0},
              {u"PNAL_DNBRD"_s, 1.0},
              {u"PNAL_DNVDN"_s, 26.55},
              {u"PNAL_DNVAL"_s, u"EUR"_s},
              {u"PNAL_DNTEC"_s, 1.0},
              {u"PNAL_DNIZD"_s, 26.55},
              // Block 2: no hours, yet its amount is part of the total.
              {u"PNAL_DN2BRS"_s, 0.0},
              {u"PNAL_DN2ZOB"_s, u"SLO"_s},
              {u"PNAL_DN2IZD"_s, 30.0},
              {u"PNAL_DN3ZOB"_s, u"AUT"_s},
              {u"PNAL_DN3BRS"_s, 12.0},
              {u"PNAL_DN3BRD"_s, 0.5},
              {u"PNAL_DN3VDN"_s, 70.0},
              {u"PNAL_DN3VAL"_s, u"EUR"_s},
              {u"PNAL_DN3TEC"_s, 1.0},
              {u"PNAL_DN3IZD"_s, 35.0},
              // Blocks 5 to 7: Null and zero hours print nothing.
              {u"PNAL_DN5ZOB"_s, u"ITA"_s},
              {u"PNAL_DN6BRS"_s, 0.0},
              {u"PNAL_DN7BRS"_s, 0.0}});
    // Hours and clock times disagree on purpose in block 3: 12 hours stored, but 14:00 and 08:00
    // lie six hours apart on the clock. Profile 8 in layout 1 shows 06:00, layout 2 shows 12,00,
    // which tells the two sources apart.
    order(2, {{u"PNAL_DNBRS"_s, 8.5},
              {u"PNAL_DNVOD"_s, timeOfDay(8, 0)},
              {u"PNAL_DNVDO"_s, timeOfDay(16, 30)},
              {u"PNAL_DN3BRS"_s, 12.0},
              {u"PNAL_DN3VOD"_s, timeOfDay(14, 0)},
              {u"PNAL_DN3VDO"_s, timeOfDay(8, 0)}});
    // Block 1 is printed even with zero hours, unlike the later blocks, so this order still gives
    // the headings and one value row, four rows in all.
    order(3, {{u"PNAL_DNBRS"_s, 0.0}, {u"PNAL_DNZOB"_s, u"HR"_s}});
    // A departure at midnight is stored on the zero date, still a time entered. Block 2
    // lacks its return time; order 5 has both times but no hours.
    order(4, {{u"PNAL_DNBRS"_s, 8.0},
              {u"PNAL_DNVOD"_s, timeOfDay(0, 0)},
              {u"PNAL_DNVDO"_s, timeOfDay(8, 0)},
              {u"PNAL_DN2BRS"_s, 8.0},
              {u"PNAL_DN2VOD"_s, timeOfDay(6, 0)}});
    // Block 1 has both times but null hours. Profile 8 must leave the hours cell empty here
    // instead of showing the two hours between 07:00 and 09:00.
    order(5, {{u"PNAL_DNVOD"_s, timeOfDay(7, 0)}, {u"PNAL_DNVDO"_s, timeOfDay(9, 0)}});

    // The first print: the tables before the section keep the line settings at 0.
    ASSERT_TRUE(printOne(OrderLayout::One, 1).ok());
    const ReportTableRecord &bar = table(u"I. OBRAČUN DNEVNICA"_s);
    EXPECT_EQ(bar.widths, (std::vector<QString>{u"84%"_s, u"16%"_s}));
    expectCells(bar, {{1, 2, u"UKUPNO"_s}, {2, 1, QString()}, {2, 2, u"EUR"_s}}, "bar");
    EXPECT_EQ(bar.joined, (std::vector<bool>{false, true}));
    EXPECT_TRUE(bar.cell(1, 1).bold);
    EXPECT_FALSE(bar.cell(2, 2).bold);
    EXPECT_EQ(bar.cell(2, 2).align, int(report::ReportAlignRightMiddle));
    EXPECT_EQ(bar.border, int(report::ReportBorderAll));
    EXPECT_EQ(table(u"NALOG"_s).lineSettings, (std::array<int, 3>{0, 0, 0}));
    // The section changes the line settings and they stay changed: the report table at the end of
    // the document has the same values as the bar.
    EXPECT_EQ(bar.lineSettings, (std::array<int, 3>{1, 21, 21}));
    EXPECT_EQ(table(u"IZVJEŠĆE S PUTA"_s).lineSettings, (std::array<int, 3>{1, 21, 21}));

    const ReportTableRecord &blocks = table(u"zemlja"_s);
    EXPECT_EQ(blocks.cols, 12);
    // Rows 2, 4 and 6 are each joined to the row before them: the second heading line to the
    // first, and each value row to its spacer.
    EXPECT_EQ(blocks.joined, (std::vector<bool>{false, true, false, true, false, true}));
    EXPECT_EQ(blocks.cell(1, 2).span, 2);
    EXPECT_EQ(blocks.cell(1, 1).fontSize, 7.5);
    EXPECT_FALSE(blocks.cell(2, 1).bold);
    EXPECT_EQ(blocks.cell(2, 10).align, int(report::ReportAlignRightMiddle));
    EXPECT_EQ(blocks.cell(2, 9).align, int(report::ReportAlignCenterMiddle));
    // Rows 4 and 6 hold blocks 1 and 3. Both must look the same, although they are added at
    // different points of the table.
    for (int row : {4, 6}) {
        EXPECT_TRUE(blocks.cell(row, 1).bold) << row;
        EXPECT_EQ(blocks.cell(row, 1).fontSize, 8) << row;
        EXPECT_EQ(blocks.cell(row, 3).fontSize, 7.5) << row;
        EXPECT_EQ(blocks.cell(row, 11).align, int(report::ReportAlignRightMiddle)) << row;
        EXPECT_EQ(blocks.cell(row, 9).align, int(report::ReportAlignCenterMiddle)) << row;
    }
    EXPECT_EQ(blocks.cell(6, 12).fontSize, 10);
    EXPECT_TRUE(blocks.cell(6, 12).bold);

    struct Case
    {
        const char *what;
        OrderLayout layout;
        int profile;
        qint64 number;
        int rows;
        std::vector<CellText> cells;
    };
    // A null string. Qt treats null and empty strings as equal, so a cell passes with either.
    const QString none;
    // Row 5 holds block 2 in order 4 and stays empty in order 1, where block 2 has no hours; block
    // 3 is found in row 6. The row count of each case follows from the last block shown.
    for (const Case &c : {
             Case{"blocks 1 and 3, layout 1",
                  OrderLayout::One,
                  0,
                  1,
                  6,
                  {{2, 7, u"dnevnica"_s}, {2, 10, u"tečaj"_s}, {4, 1, u"HR"_s},
                   {4, 2, u"05.03.24"_s}, {4, 3, u"08:00"_s},  {4, 4, u"06.03.24"_s},
                   {4, 5, u"16:30"_s},    {4, 6, u"10,00"_s},  {4, 7, u"1,0"_s},
                   {4, 8, u"26,55"_s},    {4, 9, u"EUR"_s},    {4, 10, u"1,0000"_s},
                   {4, 11, u"26,55"_s},   {4, 12, none},       {5, 1, none},
                   {5, 11, none},         {6, 1, u"AUT"_s},    {6, 6, u"12,00"_s},
                   {6, 7, u"0,5"_s},      {6, 8, u"70,00"_s},  {6, 11, u"35,00"_s},
                   {6, 12, u"91,55"_s}}},
             Case{"blocks 1 and 3, layout 2",
                  OrderLayout::Two,
                  0,
                  1,
                  6,
                  {{2, 7, u"dnev."_s}, {4, 12, none}, {6, 12, u"91,55"_s}}},
             Case{"profile 8, layout 1: the time between the times of day",
                  OrderLayout::One,
                  8,
                  2,
                  6,
                  {{4, 6, u"08:30"_s}, {6, 6, u"06:00"_s}}},
             Case{"profile 8, layout 2: the hours",
                  OrderLayout::Two,
                  8,
                  2,
                  6,
                  {{4, 6, u"8,50"_s}, {6, 6, u"12,00"_s}}},
             Case{"block 1 with zero hours, layout 1",
                  OrderLayout::One,
                  0,
                  3,
                  4,
                  {{4, 1, u"HR"_s}, {4, 6, none}, {4, 12, none}}},
             Case{"block 1 with zero hours, layout 2",
                  OrderLayout::Two,
                  0,
                  3,
                  4,
                  {{4, 12, u"0,00"_s}}},
             Case{"midnight departure, profile 8, layout 1",
                  OrderLayout::One,
                  8,
                  4,
                  5,
                  {{4, 3, u"00:00"_s},
                   {4, 5, u"08:00"_s},
                   {4, 6, u"08:00"_s},
                   {5, 3, u"06:00"_s},
                   {5, 5, none},
                   {5, 6, none}}},
             Case{"midnight departure, layout 2",
                  OrderLayout::Two,
                  8,
                  4,
                  5,
                  {{4, 3, u"00:00"_s}, {4, 6, u"8,00"_s}, {5, 6, u"8,00"_s}}},
             Case{"profile 8 without hours, layout 1",
                  OrderLayout::One,
                  8,
                  5,
                  4,
                  {{4, 3, u"07:00"_s}, {4, 5, u"09:00"_s}, {4, 6, none}}},
         }) {
        // Must be set before the print, since the setup is built there from the member.
        m_kor = c.profile;
        ASSERT_TRUE(printOne(c.layout, c.number).ok()) << c.what;
        const ReportTableRecord &t = table(u"zemlja"_s);
        EXPECT_EQ(t.rows, c.rows) << c.what;
        expectCells(t, c.cells, c.what);
        EXPECT_EQ(t.cell(1, 1).fontSize, c.layout == OrderLayout::One ? 7.5 : 8) << c.what;
    }
}

TEST_P(OrderPrint, transport_rows_stand_in_every_other_row_with_the_total_in_the_last_one)
{
    order(1, {{u"PNAL_PT1RO"_s, u"Zagreb"_s},
              {u"PNAL_PT1RD"_s, u"Split"_s},
              {u"PNAL_PT1VP"_s, u"autobus"_s},
              {u"PNAL_PT1RA"_s, 12.5},
              {u"PNAL_PT1IZ"_s, 1234.5},
              {u"PNAL_PT2RA"_s, 150.0},
              {u"PNAL_PT2IZ"_s, 0.0},
              {u"PNAL_PT5RA"_s, 10.0},
              {u"PNAL_PT5IZ"_s, 5.0},
              {u"PNAL_PT6RO"_s, u"Rijeka"_s},
              {u"PNAL_PT6RD"_s, u"Pula"_s},
              {u"PNAL_PT7IZ"_s, 7.0}});
    order(
        2,
        {{u"PNAL_PT1IZ"_s, 20.0}, {u"PNAL_PT5RO"_s, u"Osijek"_s}, {u"PNAL_PT5RD"_s, u"Vukovar"_s}});
    // In the description variant the text itself counts as content, so this line extends the table
    // to row 12 although its amount is null.
    order(3, {{u"PNAL_PT5RN"_s, u"Čakovec - Varaždin"_s}});
    order(4);

    const QString none;
    // Both variants and both layouts are tried with and without added lines. Besides position and
    // total, the heading size is checked: it is 7.5 pt only for the description variant in layout
    // 1 with no line added, otherwise 8.
    for (const CostCase &c : {
             CostCase{"from/to: rows 5 and 7, not 6",
                      1,
                      OrderLayout::One,
                      1,
                      16,
                      8,
                      {{1, 1, u"RELACIJA"_s}, {2, 1, u"od"_s},       {2, 3, u"sredstva"_s},
                       {4, 1, u"Zagreb"_s},   {4, 2, u"Split"_s},    {4, 3, u"autobus"_s},
                       {4, 4, u"12,5"_s},     {4, 5, u"1.234,50"_s}, {4, 6, none},
                       {6, 4, u"150"_s},      {6, 5, none},          {10, 6, none},
                       {12, 4, u"10"_s},      {12, 5, u"5,00"_s},    {12, 6, none},
                       {13, 1, none},         {14, 1, none},         {14, 2, none},
                       {16, 5, u"7,00"_s},    {16, 6, u"1.246,50"_s}}},
             CostCase{"from/to: places alone are no content",
                      1,
                      OrderLayout::One,
                      2,
                      10,
                      8,
                      {{4, 5, u"20,00"_s}, {10, 6, u"20,00"_s}}},
             CostCase{"description: a description alone is content",
                      2,
                      OrderLayout::One,
                      3,
                      12,
                      8,
                      {{1, 1, u"RELACIJA"_s},
                       {2, 1, u"opis relacije"_s},
                       {2, 2, u"(u km)"_s},
                       {12, 1, u"Čakovec - Varaždin"_s},
                       {12, 2, none},
                       {12, 4, none},
                       {10, 4, none}}},
             CostCase{"description, layout 2: a zero total prints",
                      2,
                      OrderLayout::Two,
                      3,
                      12,
                      8,
                      {{12, 4, u"0,00"_s}, {10, 4, none}}},
             CostCase{"description: nothing added keeps 7.5 pt",
                      2,
                      OrderLayout::One,
                      4,
                      10,
                      7.5,
                      {{10, 4, none}}},
             CostCase{"from/to, layout 2: a zero total prints",
                      1,
                      OrderLayout::Two,
                      4,
                      10,
                      8,
                      {{10, 6, u"0,00"_s}}},
         }) {
        m_relacija = c.variant;
        ASSERT_TRUE(printOne(c.layout, c.number).ok()) << c.what;
        // The total is in the last column, so the shared check needs the column count of the
        // variant, 4 or 6.
        const ReportTableRecord &t =
            checkCostTable(u"II. OBRAČUN PRIJEVOZNIH TROŠKOVA"_s, c, c.variant == 2 ? 4 : 6);
        EXPECT_EQ(t.cell(1, 1).fontSize, c.size) << c.what;
        EXPECT_FALSE(t.cell(1, 1).bold) << c.what;
    }
}

// The text is made of code, name and registration joined by " - ", where missing parts are left
// out along with their separator. Readings follow in columns of their own.
TEST_P(OrderPrint, vehicle_block_names_the_vehicle_by_a_bound_look_up_and_its_readings)
{
    insert(u"DVPS"_s, {{u"DVPS_SIF"_s, u"AUTO1"_s},
                       {u"DVPS_NAZ"_s, u"Službeni auto"_s},
                       {u"DVPS_REG"_s, u"ZG-123-AB"_s}});
    // One vehicle has no registration and the next no name, so a missing part is tested at the end
    // and in the middle of the text.
    insert(u"DVPS"_s, {{u"DVPS_SIF"_s, u"AUTO2"_s}, {u"DVPS_NAZ"_s, u"Kombi"_s}});
    insert(u"DVPS"_s, {{u"DVPS_SIF"_s, u"O'B"_s}, {u"DVPS_REG"_s, u"ST-1-B"_s}});
    // A reading of zero prints as empty, and a whole number prints without decimals.
    order(1, {{u"PNAL_VPS"_s, u"AUTO1"_s}, {u"PNAL_PKMPS"_s, 0.0}, {u"PNAL_ZKMPS"_s, 12345.0}});
    // The blanks after the code must not prevent the vehicle from being found, and they do not
    // appear in the text.
    order(2, {{u"PNAL_VPS"_s, u"AUTO2  "_s}, {u"PNAL_PKMPS"_s, 100.5}});
    // No vehicle has this code, so it is printed alone; not finding a row is no failure. A look-up
    // that cannot run is one, as a later test shows.
    order(3, {{u"PNAL_VPS"_s, u"XYZ"_s}});
    order(4, {{u"PNAL_VPS"_s, u"O'B"_s}});
    order(5);
    struct Case
    {
        OrderLayout layout;
        int profile;
        qint64 number;
        QStringList cells;
        double size;
    };
    const QString none;
    // The first three cases print the same order and differ in font size alone: 10 pt needs both
    // profile 51 and layout 1, and either one without the other gives 8.
    for (const Case &c : {
             Case{OrderLayout::One,
                  0,
                  1,
                  {u"AUTO1 - Službeni auto - ZG-123-AB"_s, none, u"12345"_s, none},
                  8},
             Case{OrderLayout::One,
                  51,
                  1,
                  {u"AUTO1 - Službeni auto - ZG-123-AB"_s, none, u"12345"_s, none},
                  10},
             Case{OrderLayout::Two,
                  51,
                  1,
                  {u"AUTO1 - Službeni auto - ZG-123-AB"_s, none, u"12345"_s, none},
                  8},
             Case{OrderLayout::One, 0, 2, {u"AUTO2 - Kombi"_s, u"100,5"_s, none, none}, 8},
             Case{OrderLayout::Two, 0, 3, {u"XYZ"_s, none, none, none}, 8},
             Case{OrderLayout::One, 0, 4, {u"O'B - ST-1-B"_s, none, none, none}, 8},
             Case{OrderLayout::One, 0, 5, {none, none, none, none}, 8},
         }) {
        m_kor = c.profile;
        ASSERT_TRUE(printOne(c.layout, c.number).ok()) << c.number;
        const ReportTableRecord &heading = table(u"prijevozno sredstvo - stanje brojila"_s);
        EXPECT_EQ(heading.widths, (std::vector<QString>{u"62%"_s, u"10%"_s, u"12%"_s, u"16%"_s}));
        EXPECT_EQ(column(heading, 2), QStringList{u"početno"_s});
        EXPECT_EQ(column(heading, 3), QStringList{u"završno"_s});
        EXPECT_FALSE(heading.cell(1, 1).bold);
        // Heading and values are two separate tables, so the values are read from the one after
        // the heading.
        const ReportTableRecord &values = tableAfter(u"prijevozno sredstvo - stanje brojila"_s);
        EXPECT_EQ(values.rows, 1);
        QStringList cells;
        for (int col = 1; col <= 4; ++col)
            cells << values.text(1, col);
        EXPECT_EQ(cells, c.cells) << c.number;
        EXPECT_EQ(values.cell(1, 1).fontSize, c.size) << c.number << " " << c.profile;
        EXPECT_TRUE(values.cell(1, 4).bold);
        EXPECT_EQ(values.cell(1, 1).align, int(report::ReportAlignLeftMiddle));
        EXPECT_EQ(values.cell(1, 2).align, int(report::ReportAlignRightMiddle));
        EXPECT_EQ(values.border, int(report::ReportBorderAll));
    }
}

TEST_P(OrderPrint, other_costs_fill_four_boxes_add_lines_five_and_six_and_carry_the_total_once)
{
    order(1, {{u"PNAL_OT1OT"_s, u"Parking"_s},
              {u"PNAL_OT1IZV"_s, 100.0},
              {u"PNAL_OT1VAL"_s, u"USD"_s},
              {u"PNAL_OT1TEC"_s, 1.085},
              {u"PNAL_OT1IZ"_s, 92.17},
              {u"PNAL_OT6OT"_s, u"Cestarina"_s},
              {u"PNAL_OT6IZ"_s, 10.0}});
    order(2, {{u"PNAL_OT1IZ"_s, 5.0}, {u"PNAL_OT5OT"_s, u"Tunel"_s}, {u"PNAL_OT5IZ"_s, 0.0}});
    order(3);
    const QString none;
    for (const CostCase &c : {
             CostCase{"line 6 alone, layout 1",
                      0,
                      OrderLayout::One,
                      1,
                      14,
                      8,
                      {{2, 1, u"opis troška"_s},
                       {2, 3, u"valuta"_s},
                       {2, 4, u"tečaj"_s},
                       {4, 1, u"Parking"_s},
                       {4, 2, u"100,00"_s},
                       {4, 3, u"USD"_s},
                       {4, 4, u"1,085000"_s},
                       {4, 5, u"92,17"_s},
                       {4, 6, none},
                       {10, 6, none},
                       {11, 1, none},
                       {12, 1, none},
                       {12, 5, none},
                       {13, 1, none},
                       {14, 1, u"Cestarina"_s},
                       {14, 5, u"10,00"_s},
                       {14, 6, u"102,17"_s}}},
             CostCase{"line 6 alone, layout 2",
                      0,
                      OrderLayout::Two,
                      1,
                      14,
                      8,
                      {{2, 2, u"iznos troška"_s},
                       {4, 1, u"Parking"_s},
                       {4, 2, u"92,17"_s},
                       {12, 1, none},
                       {14, 2, u"10,00"_s},
                       {14, 3, u"102,17"_s}}},
             CostCase{"line 5 with a description and no amount",
                      0,
                      OrderLayout::One,
                      2,
                      12,
                      8,
                      {{12, 1, u"Tunel"_s}, {12, 5, none}, {12, 6, u"5,00"_s}, {10, 6, none}}},
             CostCase{"no other costs, layout 1", 0, OrderLayout::One, 3, 10, 7.5, {{10, 6, none}}},
             CostCase{
                 "no other costs, layout 2", 0, OrderLayout::Two, 3, 10, 8, {{10, 3, u"0,00"_s}}},
         }) {
        ASSERT_TRUE(printOne(c.layout, c.number).ok()) << c.what;
        const ReportTableRecord &t = checkCostTable(u"III. OBRAČUN OSTALIH TROŠKOVA"_s, c,
                                                    c.layout == OrderLayout::One ? 6 : 3);
        // The headings have 7.5 pt in layout 1 when no line is added, and 8 pt in the other cases.
        EXPECT_EQ(t.cell(2, 1).fontSize, c.size) << c.what;
        EXPECT_EQ(t.cell(t.rows, 1).align, int(report::ReportAlignLeftMiddle)) << c.what;
    }
    // In layout 1 the currency code is centred, the amounts and the rate right-aligned.
    ASSERT_TRUE(printOne(OrderLayout::One, 1).ok());
    const ReportTableRecord &t = tableAfter(u"III. OBRAČUN OSTALIH TROŠKOVA"_s);
    EXPECT_EQ(t.cell(4, 3).align, int(report::ReportAlignCenterMiddle));
    for (int col : {2, 4, 5, 6})
        EXPECT_EQ(t.cell(4, col).align, int(report::ReportAlignRightMiddle)) << col;
    EXPECT_EQ(t.cell(2, 6).align, int(report::ReportAlignCenterMiddle));
}

// No zero total may appear here, although layout 2 prints "0,00" for a real order without costs.
TEST_P(OrderPrint, blank_form_sections_show_headings_and_empty_boxes_without_totals)
{
    exec(db(), u"DROP TABLE DVPS"_s); // no look-up
    for (const OrderLayout layout : {OrderLayout::One, OrderLayout::Two}) {
        // Profile 51 would enlarge the vehicle row of a real order in layout 1; set here, it shows
        // that the blank form ignores it.
        m_kor = 51;
        ASSERT_TRUE(print(layout, BothPages, BlankFormMode).ok());
        const char *what = layout == OrderLayout::One ? "layout 1" : "layout 2";
        for (const QString &title :
             {u"I. OBRAČUN DNEVNICA"_s, u"II. OBRAČUN PRIJEVOZNIH TROŠKOVA"_s,
              u"III. OBRAČUN OSTALIH TROŠKOVA"_s}) {
            expectCells(table(title), {{1, 2, u"UKUPNO"_s}, {2, 2, u"EUR"_s}}, what);
            // Every value row below the headings is empty.
            const ReportTableRecord &t = tableAfter(title);
            // Starts at row 3 because the first two rows hold the headings. It runs through the
            // last row and column, which covers the place of the total.
            for (int r = 3; r <= t.rows; ++r)
                for (int col = 1; col <= t.cols; ++col)
                    EXPECT_EQ(t.text(r, col), QString())
                        << what << " " << title.toStdString() << " " << r << "," << col;
        }
        const ReportTableRecord &blocks = table(u"zemlja"_s);
        // Two heading rows, a spacer and one empty block: block 1 is printed on the blank form
        // too, so there is room to write.
        EXPECT_EQ(blocks.rows, 4);
        EXPECT_TRUE(blocks.joined[3]);
        EXPECT_TRUE(blocks.cell(4, 1).bold);
        EXPECT_EQ(tableAfter(u"II. OBRAČUN PRIJEVOZNIH TROŠKOVA"_s).rows, 10);
        EXPECT_EQ(tableAfter(u"III. OBRAČUN OSTALIH TROŠKOVA"_s).rows, 10);
        // The vehicle row: two lines for handwriting in layout 1, one in layout 2; never the
        // large profile size.
        const ReportTableRecord &vehicle = tableAfter(u"prijevozno sredstvo - stanje brojila"_s);
        for (int col = 1; col <= 4; ++col)
            EXPECT_EQ(vehicle.text(1, col), layout == OrderLayout::One ? u"\n"_s : QString())
                << what << " " << col;
        EXPECT_EQ(vehicle.cell(1, 1).fontSize, 8) << what;
    }
}

// Compares every cell of both heading rows, in each combination of layout, route variant and print
// or blank form, eight documents in all. The order used has no costs, so nothing but the settings
// can influence the headings.
TEST_P(OrderPrint, cost_tables_show_their_heading_rows_in_a_print_and_on_the_blank_form)
{
    struct Case
    {
        const char *what;
        QString title;
        int variant; // 0: either route variant
        int layout;  // 0: either layout
        QStringList row1, row2;
        std::vector<std::pair<int, int>> right; // right-aligned heading cells
    };
    const QString e;
    // The per-diem headings differ by layout in column 7 alone.
    const auto perDiems = [&e](int layout, const QString &count) {
        return Case{"per diems",
                    u"I. OBRAČUN DNEVNICA"_s,
                    0,
                    layout,
                    {e, u"ODLAZAK"_s, e, u"POVRATAK"_s, e, u"broj"_s, u"broj"_s, u"visina"_s, e, e,
                     u"iznos"_s, e},
                    {u"zemlja"_s, u"datum"_s, u"sat"_s, u"datum"_s, u"sat"_s, u"sati"_s, count,
                     u"dnevnice"_s, u"valuta"_s, u"tečaj"_s, u"dnevnice"_s, e},
                    {{1, 8}, {2, 8}, {1, 11}, {2, 11}, {1, 12}, {2, 12}, {2, 10}}};
    };
    const std::vector<Case> cases = {
        perDiems(1, u"dnevnica"_s),
        perDiems(2, u"dnev."_s),
        {"transport, from and to",
         u"II. OBRAČUN PRIJEVOZNIH TROŠKOVA"_s,
         1,
         0,
         {u"RELACIJA"_s, e, u"vrsta prijevoznog"_s, u"razred"_s, u"iznos"_s, e},
         {u"od"_s, u"do"_s, u"sredstva"_s, u"(u km)"_s, u"za prijevoz"_s, e},
         {{1, 5}, {2, 5}}},
        {"transport, description",
         u"II. OBRAČUN PRIJEVOZNIH TROŠKOVA"_s,
         2,
         0,
         {u"RELACIJA"_s, u"razred"_s, u"iznos"_s, e},
         {u"opis relacije"_s, u"(u km)"_s, u"za prijevoz"_s, e},
         {{1, 3}, {2, 3}}},
        {"other costs",
         u"III. OBRAČUN OSTALIH TROŠKOVA"_s,
         0,
         1,
         {e, e, e, e, e, e},
         {u"opis troška"_s, u"iznos troška"_s, u"valuta"_s, u"tečaj"_s, u"iznos troška"_s, e},
         {{2, 2}, {2, 4}, {2, 5}}},
        {"other costs",
         u"III. OBRAČUN OSTALIH TROŠKOVA"_s,
         0,
         2,
         {e, e, e},
         {u"opis troška"_s, u"iznos troška"_s, e},
         {{2, 2}}},
    };
    order(1);
    for (const int layout : {1, 2})
        for (const int variant : {1, 2})
            for (const bool blank : {false, true}) {
                m_relacija = variant;
                const auto l = OrderLayout(layout);
                ASSERT_TRUE((blank ? print(l, BothPages, BlankFormMode) : printOne(l, 1)).ok());
                for (const Case &c : cases) {
                    // Zero in a case means that it applies to both values, so a case is skipped
                    // only when it names a different variant or layout from the one printed.
                    if ((c.variant && c.variant != variant) || (c.layout && c.layout != layout))
                        continue;
                    const std::string what = std::string(c.what) + ", layout " +
                                             std::to_string(layout) + (blank ? ", blank" : "");
                    const ReportTableRecord &t = tableAfter(c.title);
                    // A wrong column count has to end the test, since the loop below uses the
                    // column number as an index into the expected lists.
                    ASSERT_EQ(t.cols, int(c.row2.size())) << what;
                    for (int col = 1; col <= t.cols; ++col) {
                        EXPECT_EQ(t.text(1, col), c.row1.at(col - 1)) << what << " 1," << col;
                        EXPECT_EQ(t.text(2, col), c.row2.at(col - 1)) << what << " 2," << col;
                        for (int row : {1, 2}) {
                            // The comparison works in both directions: listed cells must be
                            // right-aligned, and the cells not listed must not be.
                            const bool right = std::find(c.right.begin(), c.right.end(),
                                                         std::pair{row, col}) != c.right.end();
                            EXPECT_EQ(t.cell(row, col).align == report::ReportAlignRightMiddle,
                                      right)
                                << what << " alignment " << row << "," << col;
                        }
                    }
                }
            }
}

TEST_P(OrderPrint, a_vehicle_look_up_that_fails_ends_the_statement_with_a_failure)
{
    // Layout 1's order page does not read the vehicles, so the block's look-up is the first.
    order(1, {{u"PNAL_VPS"_s, u"OA1"_s}});
    exec(db(), u"DROP TABLE DVPS"_s);
    // The failed status travels from the section through the order loop to the caller. The
    // document is still closed, so the tables printed before the failure can be read below.
    EXPECT_FALSE(printOne(OrderLayout::One, 1).ok());
    // The heading table is the last one printed: no value row, no later section.
    EXPECT_EQ(table(u"prijevozno sredstvo - stanje brojila"_s).number, int(m_doc.tables().size()));
    // Later sections must not run after a failure; otherwise a statement would look complete with
    // its vehicle missing.
    EXPECT_TRUE(tablesWith(u"III. OBRAČUN OSTALIH TROŠKOVA"_s).empty());
}

// Only some texts are converted. Headings, places, descriptions, and the vehicle's name and
// registration lose the letters, while currency codes and the vehicle code keep them.
TEST_P(OrderPrint, pdf_mode_drops_the_croatian_letters_of_exactly_the_marked_texts)
{
    insert(u"DVPS"_s,
           {{u"DVPS_SIF"_s, u"ŠK1"_s}, {u"DVPS_NAZ"_s, u"Službeni"_s}, {u"DVPS_REG"_s, u"ŽU-1"_s}});
    // Each value contains at least one of the ten letters, so a text that is converted by mistake
    // or left out shows up in its cell.
    order(1, {{u"PNAL_DNZOB"_s, u"ČŠ"_s},
              {u"PNAL_DNBRS"_s, 8.0},
              {u"PNAL_DNVAL"_s, u"ŠKŽ"_s},
              {u"PNAL_PT1RO"_s, u"Čakovec"_s},
              {u"PNAL_PT1RD"_s, u"Šibenik"_s},
              {u"PNAL_PT1VP"_s, u"željeznica"_s},
              {u"PNAL_PT1IZ"_s, 5.0},
              {u"PNAL_VPS"_s, u"ŠK1"_s},
              {u"PNAL_OT1OT"_s, u"Cestarina Đakovo"_s},
              {u"PNAL_OT1VAL"_s, u"ČZK"_s},
              {u"PNAL_OT1IZ"_s, 3.0}});
    m_pdf = true;
    for (const OrderLayout layout : {OrderLayout::One, OrderLayout::Two}) {
        ASSERT_TRUE(printOne(layout, 1).ok());
        const char *what = layout == OrderLayout::One ? "layout 1" : "layout 2";
        const ReportTableRecord &blocks = table(u"zemlja"_s);
        // The country code ČŠ becomes CS while the currency code ŠKŽ in the same row stays, so the
        // conversion must work by field and not on the whole row.
        expectCells(blocks, {{2, 10, u"tecaj"_s}, {4, 1, u"CS"_s}, {4, 9, u"ŠKŽ"_s}}, what);
        // Titles are converted as well, so tables have to be looked up by the plain spelling here.
        // Texts such as "zemlja" have none of the letters and are found in either mode.
        expectCells(table(u"I. OBRACUN DNEVNICA"_s), {{1, 2, u"UKUPNO"_s}}, what);
        expectCells(
            tableAfter(u"II. OBRACUN PRIJEVOZNIH TROSKOVA"_s),
            {{2, 1, u"od"_s}, {4, 1, u"Cakovec"_s}, {4, 2, u"Sibenik"_s}, {4, 3, u"zeljeznica"_s}},
            what);
        expectCells(table(u"prijevozno sredstvo - stanje brojila"_s),
                    {{1, 2, u"pocetno"_s}, {1, 3, u"zavrsno"_s}}, what);
        // One cell holds both kinds: the code ŠK1 is unchanged, while name and registration are
        // converted before the parts are joined.
        expectCells(tableAfter(u"prijevozno sredstvo - stanje brojila"_s),
                    {{1, 1, u"ŠK1 - Sluzbeni - ZU-1"_s}}, what);
        const ReportTableRecord &other = tableAfter(u"III. OBRACUN OSTALIH TROSKOVA"_s);
        expectCells(
            other,
            {{2, 1, u"opis troska"_s}, {2, 2, u"iznos troska"_s}, {4, 1, u"Cestarina Dakovo"_s}},
            what);
        if (layout == OrderLayout::One)
            expectCells(other, {{2, 3, u"valuta"_s}, {2, 4, u"tecaj"_s}, {4, 3, u"ČZK"_s}}, what);
    }
}

// The failure comes from adding up an order's amounts, which happens after its order page is
// printed and before any cost section is called. An unchanged call list proves this sequence.
TEST_P(OrderPrint, an_amount_that_overflows_stops_the_body_at_its_order)
{
    // The two transport amounts add up to 1.800.000.000.000.000. Order 2 has no such amounts and
    // would print by itself, so a second page would mean that the loop went on after the failure.
    order(1, {{u"PNAL_PT1IZ"_s, 900000000000000.0}, {u"PNAL_PT2IZ"_s, 900000000000000.0}});
    order(2);
    const core::Status body = print(OrderLayout::One);
    // Must stop the test when the print succeeds, because the next line reads the failure from the
    // status.
    ASSERT_FALSE(body.ok());
    EXPECT_EQ(body.failure().userText, u"Iznos je prevelik."_s);
    // The first order page printed before its sums stays; nothing follows.
    EXPECT_EQ(m_doc.pageCount(), 1);
    EXPECT_EQ(tablesWith(u"NALOG"_s).size(), 1u);
    EXPECT_TRUE(tablesWith(u"SVEUKUPNI TROŠKOVI (I+II+III)"_s).empty());
    EXPECT_TRUE(m_printer->calls.isEmpty());
}

// Tests written with TEST_P run only when their suite is instantiated with parameters, so every
// document test above depends on this line.
ZORVU_ENGINE_TESTS(OrderPrint);

} // namespace
