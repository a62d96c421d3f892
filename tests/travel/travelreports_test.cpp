/*
 * Checks the travel order reports (the book, the list per person and the cost report) from stored
 * rows to printed text. The fixture inserts employees and orders of 2024, opens the orders or
 * fills the work sets, prints them into one shared document and returns its table rows as strings
 * joined by "|". The expected rows thus fix column order, number format, grouping and totals
 * together. Because the document is a member that later builds use again, its tables must be
 * inspected before the next build. The criteria checks and caption functions come first and need
 * no database.
 */
#include <travel/engine/costsets.h>
#include <travel/engine/orderlists.h>
#include <travel/engine/travelreports.h>

#include <report/engine/reportdocument.h>
#include <report/forms/reportfonts.h>

#include <schema/engine/tableregistry.h>

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>

#include "printfixture.h"

#include <support/enginefixture.h>
#include <support/testsupport.h>

#include <gtest/gtest.h>

#include <functional>

using namespace zorvu;
using namespace zorvu::travel;
using namespace Qt::Literals::StringLiterals;
using printfixture::Values;

namespace {

// A case holds a flag for checking persons, the two person numbers and the two dates. Where
// several inputs are wrong at once, the expected field shows which check comes first: person 0
// with both dates empty must name the from-person input, not a date.
TEST(ReportCriteria, checks_run_in_their_order_and_name_the_input)
{
    const QDate d1(2024, 3, 1), d2(2024, 3, 2);
    struct Case
    {
        const char *what;
        ReportCriteriaInput input;
        // Field and message both stay empty for input that must pass.
        QString field;
        QString message;
    };
    const Case cases[] = {
        {"from-person 0 before any date",
         {true, 0, 3, {}, {}},
         u"tdbn_krit_zap_od"_s,
         u"Šifra osobe mora biti popunjena!"_s},
        {"empty from-person",
         {true, std::nullopt, 3, d1, d1},
         u"tdbn_krit_zap_od"_s,
         u"Šifra osobe mora biti popunjena!"_s},
        {"to-person below",
         {true, 5, 3, d1, d1},
         u"tdbn_krit_zap_do"_s,
         u"Šifra osobe mora biti jednaka ili veća od prethodne!"_s},
        {"empty from-date",
         {true, 1, 1, {}, d1},
         u"tdbd_krit_raz_od"_s,
         u"Datum mora biti popunjen!"_s},
        {"empty to-date",
         {false, 0, 0, d1, {}},
         u"tdbd_krit_raz_do"_s,
         u"Datum mora biti popunjen!"_s},
        {"to-date a day before",
         {false, 0, 0, d2, d1},
         u"tdbd_krit_raz_do"_s,
         u"Datum mora biti jednak ili veći od pretdodnog!"_s},
        {"the book ignores persons", {false, 0, 0, d1, d1}, QString(), QString()},
        {"equal persons and dates pass", {true, 5, 5, d1, d1}, QString(), QString()},
    };
    for (const Case &c : cases) {
        // The result is empty when the input passes, so it is turned into empty strings and one
        // comparison serves passing and refused cases alike.
        const core::Validation problem = CheckReportCriteria(c.input);
        EXPECT_EQ(problem ? problem->field : QString(), c.field) << c.what;
        EXPECT_EQ(problem ? problem->message : QString(), c.message) << c.what;
    }
    // Kind 2 is the calculation date and kind 3 the payout date. Kind 7, further down, still has
    // to give a date field to select by, the order date PNAL_DAT.
    EXPECT_EQ(PeriodCaption(PeriodKindOf(2)), u"Za razdoblje obračuna:"_s);
    EXPECT_EQ(PeriodLine(PeriodKindOf(3), d1, d2),
              u"za razdoblje isplate naloga od 01.03.2024 do 02.03.2024"_s);
    EXPECT_EQ(PeriodDateField(PeriodKindOf(7)), u"PNAL_DAT"_s);
    EXPECT_EQ(ProgressPercent(1, 8), 12); // 12.5 to the even 12
    EXPECT_EQ(ProgressPercent(3, 8), 38); // 37.5 to the even 38
    // A total of 0 must give 0 percent, not a division by zero.
    EXPECT_EQ(ProgressPercent(0, 0), 0);
}

// Every table row of a document as its cells joined by "|", trailing empty cells dropped.
QStringList rowsOf(const report::ReportDocument &doc)
{
    QStringList rows;
    for (const report::ReportTableRecord &t : doc.tables())
        for (int r = 1; r <= t.rows; ++r) {
            // Table cells are numbered from 1, unlike the list built here.
            QStringList cells;
            for (int c = 1; c <= t.cols; ++c)
                cells << t.text(r, c);
            // Just the tail is cut. Empty cells inside a row keep their "|", so a value still
            // shows its column, while a row of empty cells becomes an empty string. A cell holding
            // one blank is not empty and stays, as in the row of a person without a name.
            while (!cells.isEmpty() && cells.last().isEmpty())
                cells.removeLast();
            rows << cells.join(u'|');
        }
    return rows;
}

// Runs on a database chosen by the test parameter. The helpers book(), personList() and
// costReport() each go from criteria to printed rows; costSets() stops at the work sets, for tests
// that look into them or print them twice.
class TravelReports : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The base class may have skipped the test or failed to prepare the database. Without this
        // return the table calls below would still run, since a skip or fatal failure in the base
        // SetUp ends just that function.
        if (IsSkipped() || HasFatalFailure())
            return;
        schema::TableRunSettings settings;
        // The year must agree with the PNAL2024 table that order() writes to and with the 2024
        // passed to the open functions.
        settings.CompanyGod = 2024;
        for (const char16_t *code : {u"TABLE220", u"TABLE110", u"TABLE118", u"TABLE109"})
            ASSERT_TRUE(schema::TableByCode(db(), QString::fromUtf16(code), QString(), settings));
        m_doc.setOrientation(report::ReportOrientation::Landscape);
    }

    // Without an OIB the reports still print the label "OIB:" with nothing after it.
    void person(int number, const QString &firstName, const QString &surname,
                const QString &oib = QString())
    {
        printfixture::insertRow(db(), u"DZAP"_s,
                                {{u"DZAP_MB"_s, number},
                                 {u"DZAP_IME"_s, firstName},
                                 {u"DZAP_PRE"_s, surname},
                                 {u"DZAP_OIB"_s, oib}});
    }

    // The list is taken by value because the key columns are put in front of it. Nothing is
    // calculated here: amounts and the total PNAL_UPT are stored as given, so a test can make them
    // disagree on purpose.
    void order(int number, int person, const QDate &date, Values values = {})
    {
        values.prepend({u"PNAL_DAT"_s, date});
        values.prepend({u"PNAL_ZAP"_s, person});
        values.prepend({u"PNAL_RBRADD"_s, u""_s});
        values.prepend({u"PNAL_RBR"_s, number});
        printfixture::insertRow(db(), u"PNAL2024"_s, values);
    }

    // Builds a document with `pageBlock` at the top of every page.
    void build(const std::function<void()> &pageBlock, const std::function<core::Status()> &body)
    {
        // Connected before startDoc, so that no page start is missed and the first page gets its
        // block too.
        const auto top = QObject::connect(&m_doc, &report::ReportDocument::pageBegin, pageBlock);
        // Tests build several documents in a row and compare complete row lists, so starting again
        // has to drop the tables of the previous build.
        m_doc.startDoc();
        const core::Status s = body();
        m_doc.endDoc();
        // The handler refers to criteria that live only as long as the calling helper. Left
        // connected, it would run in the next build with dangling references and print a second
        // block on each page.
        QObject::disconnect(top);
        // The text after the check is evaluated only when the check fails, so failure() is not
        // asked of a successful status.
        EXPECT_TRUE(s.ok()) << s.failure().detail.toStdString();
    }

    // Orders are opened before the document starts, and the same criteria feed both the query and
    // the lines of the page block. EXPECT is used because ASSERT returns without a value and does
    // not compile in a function that returns one.
    QStringList book(const BookCriteria &criteria)
    {
        core::Recordset orders;
        const core::Status opened = OpenBook(db(), 2024, criteria, orders);
        EXPECT_TRUE(opened.ok()) << opened.failure().detail.toStdString();
        build([&] { PrintBookPageBlock(m_doc, criteria); },
              [&] { return PrintBookBody(m_doc, orders, criteria.kind); });
        return rowsOf(m_doc);
    }

    QStringList personList(const PersonListCriteria &criteria)
    {
        core::Recordset orders;
        const core::Status opened = OpenPersonOrders(db(), 2024, criteria, orders);
        EXPECT_TRUE(opened.ok()) << opened.failure().detail.toStdString();
        build([&] { PrintPersonPageBlock(m_doc, criteria); },
              [&] { return PrintPersonBody(m_doc, orders, criteria); });
        return rowsOf(m_doc);
    }

    // Also checks the progress callback: it has to be called, and its first step has to be 0.
    CostWorkSets costSets(const CostCriteria &criteria)
    {
        CostWorkSets sets;
        QList<int> steps;
        const core::Status filled =
            FillCostWorkSets(db(), 2024, criteria, sets, [&](int p) { steps << p; });
        EXPECT_TRUE(filled.ok()) << filled.failure().detail.toStdString();
        EXPECT_FALSE(steps.isEmpty());
        // value(0) gives 0 for an empty list as well, so this check means something only together
        // with the one before it.
        EXPECT_EQ(steps.value(0), 0);
        return sets;
    }

    QStringList costReport(const CostCriteria &criteria)
    {
        CostWorkSets sets = costSets(criteria);
        build([&] { PrintCostTitle(m_doc, criteria.dateFrom, criteria.dateTo); },
              [&] { return PrintCostBody(m_doc, sets, criteria.bySurname); });
        return rowsOf(m_doc);
    }

    // The whole of 2024 with the person, vehicle and route filters left unset. Tests copy it and
    // set just the filter they are about.
    static BookCriteria year(PeriodKind kind = PeriodKind::Issue)
    {
        return {kind, QDate(2024, 1, 1), QDate(2024, 12, 31), {}, {}, {}};
    }

    // Declared before m_doc, which is built from it. Members are constructed in this order and
    // destroyed in reverse, so the measurer outlives the document.
    report::ReportFontMeasurer m_measurer;
    report::ReportDocument m_doc{m_measurer};
};

// The two heading rows of the book, as rowsOf() gives them. Each has 11 columns; the first one
// begins with "|" because its first cell is empty.
const QString Headings1 = u"|Datum|Datum|Datum||Vrsta|||Putni|Ostali|Ukupni"_s;
const QString Headings2 =
    u"Broj|naloga|obračuna|isplate|Osoba|prijev.sedstva|Mjesto|Dnevnice|troškovi|Troškovi|Troškovi"_s;

// The per diem, transport and other columns are sums over the numbered amount fields, but the last
// column is the stored total. Order 1 has 10.5 + 2 = 12.50, 3 + 1 = 4.00 and 0.25, which make
// 16.75, yet 99.00 is printed and carried into the totals.
TEST_P(TravelReports, book_groups_orders_by_month_with_subtotals_and_the_stored_total)
{
    person(40000, u"Ana "_s, u"Horvat"_s);
    order(1, 40000, QDate(2024, 1, 10),
          {{u"PNAL_DNIZD"_s, 10.5},
           {u"PNAL_DN2IZD"_s, 2.0},
           {u"PNAL_PT1IZ"_s, 3.0},
           {u"PNAL_PT7IZ"_s, 1.0},
           {u"PNAL_OT6IZ"_s, 0.25},
           {u"PNAL_UPT"_s, 99.0},
           {u"PNAL_VPS"_s, u"AUTO1"_s},
           {u"PNAL_REL"_s, u"Zagreb-Split"_s},
           {u"PNAL_DATOBR"_s, QDate(2024, 2, 1)}});
    // An order numbered 0 prints an empty number but still counts: January becomes 12.50 + 1000 =
    // 1.012,50 and 99 + 1000 = 1.099,00.
    order(0, 40000, QDate(2024, 1, 20), {{u"PNAL_DNIZD"_s, 1000.0}, {u"PNAL_UPT"_s, 1000.0}});
    // Person 55 has no employee row, so the name is the single blank between two empty names. The
    // negative amount is subtracted: 0.25 - 4 = -3,75 and 1099 - 4 = 1.095,00.
    order(3, 55, QDate(2024, 3, 5), {{u"PNAL_OT1IZ"_s, -4.0}, {u"PNAL_UPT"_s, -4.0}});
    // One day after the period ends; its 7.00 must not reach the final total.
    order(4, 40000, QDate(2025, 1, 1), {{u"PNAL_UPT"_s, 7.0}});

    const QStringList rows = book(year());
    // February has no order and therefore no heading or subtotal. Zero amounts print as empty
    // cells.
    const QStringList expected{
        u"Knjiga putnih naloga"_s,
        u"za razdoblje izdavanja naloga od 01.01.2024 do 31.12.2024"_s,
        Headings1,
        Headings2,
        u"MJESEC:  1"_s,
        u"1|10.01.2024|01.02.2024||Ana Horvat|AUTO1|Zagreb-Split|12,50|4,00|0,25|99,00"_s,
        u"|20.01.2024|||Ana Horvat|||1.000,00|||1.000,00"_s,
        u"UKUPNO ZA MJESEC:  1|1.012,50|4,00|0,25|1.099,00"_s,
        u"MJESEC:  3"_s,
        u"3|05.03.2024||| |||||-4,00|-4,00"_s,
        u"UKUPNO ZA MJESEC:  3|||-4,00|-4,00"_s,
        u"UKUPNO|1.012,50|4,00|-3,75|1.095,00"_s,
    };
    EXPECT_EQ(rows, expected);

    // The calculation date groups and orders by its own month.
    const QStringList byCalculation = book(year(PeriodKind::Calculation));
    EXPECT_TRUE(byCalculation.contains(u"MJESEC:  2"_s)) << byCalculation.join(u'\n').toStdString();
    EXPECT_EQ(byCalculation.value(1),
              u"za razdoblje obračuna naloga od 01.01.2024 do 31.12.2024"_s);
    // Order 1 alone has a calculation date. The four rows of the page block are followed by the
    // month, the order, the subtotal and the final total.
    EXPECT_EQ(byCalculation.size(), 4 + 4);
}

TEST_P(TravelReports, book_filters_are_bound_values_and_each_adds_its_line)
{
    person(12, u"Ivo"_s, u"Ban"_s);
    // The apostrophe would end a text literal if the route were pasted into the SQL, so this row
    // is found only when the value is bound or quoted properly.
    order(1, 12, QDate(2024, 1, 10), {{u"PNAL_VPS"_s, u"AUTO1"_s}, {u"PNAL_REL"_s, u"O'Brien"_s}});
    order(2, 12, QDate(2024, 1, 11), {{u"PNAL_VPS"_s, u"AUTO2"_s}, {u"PNAL_REL"_s, u"O'Brien"_s}});
    order(3, 13, QDate(2024, 1, 12), {{u"PNAL_VPS"_s, u"AUTO1"_s}, {u"PNAL_REL"_s, u"Rijeka"_s}});
    // 49 characters whose first 40 equal the route stored with order 4.
    const QString longRoute = QString(40, u'R') + u"-nastavak"_s;
    order(4, 13, QDate(2024, 1, 13), {{u"PNAL_REL"_s, QString(40, u'R')}});

    // Picks order lines by a January date directly followed by a cell border. The period line also
    // contains "01.01.2024", but a blank follows there, so it does not match.
    auto numbers = [](const QStringList &rows) {
        QStringList n;
        for (const QString &r : rows)
            if (r.contains(u".01.2024|"_s))
                n << r.section(u'|', 0, 0);
        return n;
    };
    BookCriteria vehicle = year();
    // Trailing blanks do not hinder the match with the stored "AUTO1", while the criteria line
    // prints the text as it was entered.
    vehicle.vehicle = u"AUTO1  "_s;
    QStringList rows = book(vehicle);
    EXPECT_EQ(numbers(rows), (QStringList{u"1"_s, u"3"_s}));
    EXPECT_EQ(rows.value(2), u"za vrstu prijevoznog sredstva = AUTO1  "_s);

    BookCriteria all = year();
    // The filters are combined with "and": order 2 shares person and route but has another
    // vehicle, order 3 shares the vehicle alone, so order 1 remains.
    all.person = 12;
    all.vehicle = u"AUTO1"_s;
    all.route = u"O'Brien"_s;
    rows = book(all);
    EXPECT_EQ(numbers(rows), QStringList{u"1"_s});
    EXPECT_EQ(rows.mid(1, 4),
              (QStringList{u"za razdoblje izdavanja naloga od 01.01.2024 do 31.12.2024"_s,
                           u"za osobu = 12"_s, u"za vrstu prijevoznog sredstva = AUTO1"_s,
                           u"za relaciju = O'Brien"_s}));

    // A person number beyond 16 bits filters as well.
    person(40000, u"Ana"_s, u"Horvat"_s);
    order(5, 40000, QDate(2024, 1, 14));
    BookCriteria big = year();
    big.person = 40000;
    rows = book(big);
    EXPECT_EQ(numbers(rows), QStringList{u"5"_s});
    EXPECT_EQ(rows.value(2), u"za osobu = 40000"_s);

    // A route is compared cut to 40 characters.
    BookCriteria route = year();
    route.route = longRoute;
    EXPECT_EQ(numbers(book(route)), QStringList{u"4"_s});
}

TEST_P(TravelReports, book_prints_its_page_block_on_every_page_and_alone_when_empty)
{
    BookCriteria criteria = year();
    // No order belongs to person 77. The title, criteria and headings still appear, without a
    // month or a final total.
    criteria.person = 77;
    EXPECT_EQ(book(criteria),
              (QStringList{u"Knjiga putnih naloga"_s,
                           u"za razdoblje izdavanja naloga od 01.01.2024 do 31.12.2024"_s,
                           u"za osobu = 77"_s, Headings1, Headings2}));
    EXPECT_EQ(m_doc.pageCount(), 1);

    // Spreads 120 orders of 1,00 over the twelve months, ten to each; n = 12 falls in January
    // because 12 % 12 is 0. The date has to stay within the year for the final total to be 120,00.
    for (int n = 1; n <= 120; ++n)
        order(n, 1, QDate(2024, 1 + n % 12, 1), {{u"PNAL_UPT"_s, 1.0}});
    book(year());
    // At least three pages, so the block is also checked on a page that is neither first nor last.
    ASSERT_GT(m_doc.pageCount(), 2);
    for (int page = 1; page <= m_doc.pageCount(); ++page) {
        // The pointers refer into the document and hold only until it is built again.
        std::vector<const report::ReportTableRecord *> tables;
        for (const auto &t : m_doc.tables())
            if (t.page == page)
                tables.push_back(&t);
        // The tables at 0, 1 and 2 are read below, so a shorter page has to stop the test here.
        ASSERT_GE(tables.size(), 3u) << page;
        EXPECT_EQ(tables[0]->text(1, 1), u"Knjiga putnih naloga"_s) << page;
        EXPECT_EQ(tables[0]->border, int(report::ReportBorderBottom));
        EXPECT_EQ(tables[1]->text(1, 1),
                  u"za razdoblje izdavanja naloga od 01.01.2024 do 31.12.2024"_s);
        // Row 2, column 6 lies in the second heading row, which shows that both heading rows
        // belong to one table.
        EXPECT_EQ(tables[2]->text(2, 6), u"prijev.sedstva"_s) << page;
        EXPECT_EQ(tables[2]->lineSettings[0], 14);
        EXPECT_TRUE(tables[2]->joined[1]);
    }
    EXPECT_EQ(rowsOf(m_doc).last(), u"UKUPNO||||120,00"_s);
}

// Orders are grouped by person and sorted by date inside a group, so order 2 of 5 January comes
// before order 1 of 1 February. A code pair is printed only when both its parts are filled.
TEST_P(TravelReports, per_person_detailed_list_heads_each_person_and_adds_joppd_lines)
{
    person(12, u"Ana"_s, u"Horvat"_s, u"12345678903"_s);
    person(20, u"Ivo"_s, u"Ban"_s);
    // Both per diem blocks carry 17 and 4, and the pair is printed twice as "17/4;17/4", since
    // equal pairs are not merged. The other cost has 19 without a second part and adds nothing.
    order(1, 12, QDate(2024, 2, 1),
          {{u"PNAL_DNIZD"_s, 10.0},
           {u"PNAL_DNJOPPD_OZNNPR"_s, u"17"_s},
           {u"PNAL_DNJOPPD_OZNNIO"_s, u"4"_s},
           {u"PNAL_DN2JOPPD_OZNNPR"_s, u"17"_s},
           {u"PNAL_DN2JOPPD_OZNNIO"_s, u"4"_s},
           {u"PNAL_PT1JOPPD_OZNNPR"_s, u"18"_s},
           {u"PNAL_PT1JOPPD_OZNNIO"_s, u"1"_s},
           {u"PNAL_OT1JOPPD_OZNNPR"_s, u"19"_s},
           {u"PNAL_UPT"_s, 10.0}});
    // Only the second part of a pair is filled, so this order gets no code row although codes are
    // switched on.
    order(2, 12, QDate(2024, 1, 5), {{u"PNAL_OT2JOPPD_OZNNIO"_s, u"1"_s}, {u"PNAL_UPT"_s, 5.0}});
    order(3, 20, QDate(2024, 1, 6), {{u"PNAL_PT1IZ"_s, 2.0}, {u"PNAL_UPT"_s, 2.0}});
    // Person 30 is above the range 1 to 20. If it were taken, the final total would be 1.017,00
    // and not 17,00.
    order(4, 30, QDate(2024, 1, 7), {{u"PNAL_UPT"_s, 1000.0}});

    PersonListCriteria c{PeriodKind::Issue, QDate(2024, 1, 1), QDate(2024, 12, 31), 1, 20};
    c.joppd = true;
    const QStringList rows = personList(c);
    const QStringList expected{
        u"PUTNI NALOZI PO OSOBAMA"_s,
        u"za razdoblje izdavanja naloga od 01.01.2024 do 31.12.2024"_s,
        QString(),
        u"Broj|Datum|Datum|Datum||Vrsta|||Putni|Ostali|Ukupni"_s,
        u"naloga|naloga|obračuna|isplate|Osoba|prijev.sredstva|Mjesto|Dnevnice|troškovi|Troškovi|Troškovi"_s,
        u"Ana Horvat   Šifra:12   OIB:12345678903"_s,
        u"2|05.01.2024|||Ana Horvat||||||5,00"_s,
        u"1|01.02.2024|||Ana Horvat|||10,00|||10,00"_s,
        u"|||||||JOPPD:17/4;17/4|JOPPD:18/1"_s,
        u"UKUPNO ZA Ana Horvat|10,00|||15,00"_s,
        u"Ivo Ban   Šifra:20   OIB:"_s,
        u"3|06.01.2024|||Ivo Ban||||2,00||2,00"_s,
        u"UKUPNO ZA Ivo Ban||2,00||2,00"_s,
        u"UKUPNO|10,00|2,00||17,00"_s,
    };
    EXPECT_EQ(rows, expected);
    // The JOPPD row belongs to its order's table, joined to the order line.
    const auto &tables = m_doc.tables();
    // The heading table also has two rows and 11 columns, so the text in column 8 is what tells an
    // order with codes apart.
    const auto withCodes = std::find_if(tables.begin(), tables.end(), [](const auto &t) {
        return t.rows == 2 && t.cols == 11 && t.text(2, 8).startsWith(u"JOPPD"_s);
    });
    // The iterator is dereferenced below, which is not allowed for end().
    ASSERT_NE(withCodes, tables.end());
    EXPECT_TRUE(withCodes->joined[1]);
    EXPECT_EQ(withCodes->lineSettings[0], 0);

    // Without the box no code row.
    c.joppd = false;
    EXPECT_FALSE(personList(c).join(u'\n').contains(u"JOPPD:"_s));
}

// The summary adds up a person's orders before rounding the hours: 1000.4 + 0.4 = 1000.8 prints as
// 1.001. Rounding each value first would give 1.000.
TEST_P(TravelReports, per_person_summary_prints_one_line_per_person_in_the_range)
{
    person(12, u"Ana"_s, u"Horvat"_s, u"12345678903"_s);
    person(20, u"Ivo"_s, u"Ban"_s);
    order(1, 12, QDate(2024, 2, 1),
          {{u"PNAL_DNBRS"_s, 1000.4},
           {u"PNAL_DN2BRS"_s, 0.4},
           {u"PNAL_DNIZD"_s, 10.0},
           {u"PNAL_UPT"_s, 10.0}});
    // Adds 1.50 to the same person, so both orders end up in one line: 10.00 + 1.50 = 11,50.
    order(2, 12, QDate(2024, 2, 2), {{u"PNAL_OT1IZ"_s, 1.5}, {u"PNAL_UPT"_s, 1.5}});
    order(3, 20, QDate(2024, 2, 3), {{u"PNAL_PT1IZ"_s, 2.0}, {u"PNAL_UPT"_s, 2.0}});
    // Persons 21 and 11 lie just outside the range 12 to 20, while 12 and 20 themselves are
    // printed. Both limits are inclusive.
    order(4, 21, QDate(2024, 2, 3), {{u"PNAL_UPT"_s, 500.0}});
    order(5, 11, QDate(2024, 2, 3), {{u"PNAL_UPT"_s, 500.0}});

    PersonListCriteria c{PeriodKind::Issue, QDate(2024, 1, 1), QDate(2024, 12, 31), 12, 20};
    c.summary = true;
    EXPECT_EQ(personList(c),
              (QStringList{u"PUTNI NALOZI PO OSOBAMA (sintetika)"_s,
                           u"za razdoblje izdavanja naloga od 01.01.2024 do 31.12.2024"_s,
                           QString(), u"|||PUTNI|OSTALI|UKUPNI"_s,
                           u"OSOBA|SATI|DNEVNICE|TROŠKOVI|TROŠKOVI|TROŠKOVI"_s,
                           u"Ana Horvat   Šifra:12   OIB:12345678903|1.001|10,00||1,50|11,50"_s,
                           u"Ivo Ban   Šifra:20   OIB:|||2,00||2,00"_s,
                           u"UKUPNO|1.001|10,00|2,00|1,50|13,50"_s}));
    EXPECT_EQ(m_doc.tables().at(2).lineSettings[0], 21);

    // Outside the range the page block stands alone.
    c.personFrom = c.personTo = 99;
    // Title, period, an empty row and two heading rows; no final total is printed without orders.
    EXPECT_EQ(personList(c).size(), 5);
}

TEST_P(TravelReports, surnames_sort_in_croatian_order_on_both_engines)
{
    // Person numbers follow this mixed order, so sorting by number cannot pass. Comparing plain
    // character codes cannot either: Č and Ć have higher codes than Z and would land after Zorić,
    // while Croatian places them right after C.
    const QStringList surnames{u"Zorić"_s, u"Čolak"_s, u"Cvitan"_s, u"Ćosić"_s, u"Horvat"_s};
    for (int i = 0; i < surnames.size(); ++i) {
        person(i + 1, u"Ana"_s, surnames.at(i));
        // The cost report selects a per diem line by its departure date PNAL_DNDOD; the person
        // list works from the order date. One row serves both reports.
        order(i + 1, i + 1, QDate(2024, 3, 1),
              {{u"PNAL_DNDOD"_s, QDate(2024, 3, 1)}, {u"PNAL_UPT"_s, 1.0}});
    }
    // Person 9 has no employee row, which gives the nameless first entry in both reports.
    order(9, 9, QDate(2024, 3, 1), {{u"PNAL_DNDOD"_s, QDate(2024, 3, 1)}});
    const QStringList expected{u"Ana Cvitan"_s, u"Ana Čolak"_s, u"Ana Ćosić"_s, u"Ana Horvat"_s,
                               u"Ana Zorić"_s};

    PersonListCriteria c{PeriodKind::Issue, QDate(2024, 1, 1), QDate(2024, 12, 31), 1, 999999};
    c.summary = true;
    c.bySurname = true;
    // Takes the text before the number label from each person heading, without trimming, so the
    // single blank of the nameless person survives.
    const auto namesOf = [](const QStringList &rows) {
        QStringList names;
        for (const QString &row : rows)
            if (row.contains(u"   Šifra:"_s))
                names << row.left(row.indexOf(u"   Šifra:"_s));
        return names;
    };
    const QStringList names = namesOf(personList(c));
    // A person missing from the employees has no name and comes first.
    EXPECT_EQ(names, QStringList{u" "_s} + expected);

    // The cost report prints the surname first.
    QStringList costNames{u" "_s};
    // Drops the four characters of "Ana " and puts the first name last: "Ana Cvitan" becomes
    // "Cvitan Ana".
    for (const QString &name : expected)
        costNames << name.mid(4) + u" Ana"_s;
    EXPECT_EQ(namesOf(costReport({1, 999999, QDate(2024, 3, 1), QDate(2024, 3, 31), true})),
              costNames);
}

// Per diem lines are chosen by the departure date of their own block, transport and other costs by
// the departure date PNAL_DOD of the order. Order 1 departs on 29 February, so it gives two per
// diem lines for March but neither its transport amount nor its parking cost.
TEST_P(TravelReports, cost_sets_take_lines_by_their_dates_and_content)
{
    person(12, u"Ana"_s, u"Horvat"_s, u"12345678903"_s);
    // Block 1 departs before the period, block 2 on its first day, block 3 on its last.
    order(1, 12, QDate(2024, 2, 20),
          {{u"PNAL_DOD"_s, QDate(2024, 2, 29)},
           {u"PNAL_DNDOD"_s, QDate(2024, 2, 29)},
           {u"PNAL_DNDDO"_s, QDate(2024, 3, 1)},
           {u"PNAL_DN2DOD"_s, QDate(2024, 3, 1)},
           {u"PNAL_DN3DOD"_s, QDateTime(QDate(2024, 3, 31), QTime(23, 0))},
           {u"PNAL_DN3IZD"_s, 7.5},
           {u"PNAL_DN3JOPPD_OZNNPR"_s, u"17"_s},
           {u"PNAL_PT1IZ"_s, 5.0},
           {u"PNAL_OT1OT"_s, u"Parking"_s}});
    // Departing in the period: the empty transport row 1 is left out, the row of blanks kept.
    order(2, 12, QDate(2024, 3, 2),
          {{u"PNAL_DOD"_s, QDate(2024, 3, 1)},
           {u"PNAL_PT1RO"_s, u"Zagreb"_s},
           {u"PNAL_PT1RD"_s, u"Split"_s},
           {u"PNAL_PT2RO"_s, u"Split"_s},
           {u"PNAL_PT2RD"_s, u"Zadar"_s},
           {u"PNAL_PT3RA"_s, 12.5},
           {u"PNAL_OT1OT"_s, u"Parking"_s},
           {u"PNAL_OT1IZV"_s, 20.0},
           {u"PNAL_OT1NEISP"_s, 1},
           {u"PNAL_OT1IZ"_s, 0.0},
           {u"PNAL_OT2IZ"_s, 3.0}});
    // Writes a description of one blank straight into the table. That blank is all that keeps
    // transport row 2, since its two places do not count as content: row 1 has places too and is
    // left out.
    exec(db(), u"UPDATE PNAL2024 SET PNAL_PT2RN = ' ' WHERE PNAL_RBR = 2"_s);
    // Outside the person range nothing is taken.
    order(3, 13, QDate(2024, 3, 2),
          {{u"PNAL_DOD"_s, QDate(2024, 3, 1)},
           {u"PNAL_DNDOD"_s, QDate(2024, 3, 1)},
           {u"PNAL_PT1IZ"_s, 5.0}});

    CostWorkSets sets = costSets({1, 12, QDate(2024, 3, 1), QDate(2024, 3, 31), false});
    core::Recordset &perDiems = *sets.perDiems;
    // Blocks 2 and 3 of order 1. Block 3 departs on 31 March at 23:00, so the last day counts up
    // to its end, not up to midnight at its start.
    ASSERT_EQ(perDiems.recordCount(), 2);
    EXPECT_EQ(perDiems.fieldCount(), 24);
    EXPECT_EQ(sets.transport->fieldCount(), 17);
    EXPECT_EQ(sets.otherCosts->fieldCount(), 17);
    perDiems.moveFirst();
    // Sorted by departure: block 2 comes first. It has no amount, which shows that a date in the
    // period is enough for a per diem line.
    EXPECT_EQ(perDiems.value(u"TMP_DNDOD"_s).toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(perDiems.text(u"TMP_ZAP_PRE"_s), u"Horvat"_s);
    EXPECT_EQ(perDiems.text(u"TMP_ZAP_OIB"_s), u"12345678903"_s);
    EXPECT_EQ(perDiems.money(u"TMP_DNIZD"_s), core::Money());
    // Accepts either an invalid value or an invalid date, because both mean that the order has no
    // calculation date.
    EXPECT_FALSE(perDiems.value(u"TMP_DATOBR"_s).isValid() &&
                 perDiems.value(u"TMP_DATOBR"_s).toDate().isValid());
    perDiems.moveNext();
    // Raw money has four decimals: 7.5 is 75000.
    EXPECT_EQ(perDiems.money(u"TMP_DNIZD"_s), core::Money::fromRaw(75000));
    EXPECT_EQ(perDiems.text(u"TMP_DNJOPPD_OZNNPR"_s), u"17"_s);
    EXPECT_EQ(perDiems.value(u"TMP_RBR"_s).toInt(), 1);

    core::Recordset &transport = *sets.transport;
    // Row 2 with the blank description and row 3 with its amount of 12.5.
    ASSERT_EQ(transport.recordCount(), 2);
    transport.moveFirst();
    // The description of blanks took the row; the work set keeps text without trailing blanks.
    EXPECT_EQ(transport.text(u"TMP_PTRO"_s) + transport.text(u"TMP_PTRD"_s) +
                  transport.text(u"TMP_PTRN"_s),
              u"SplitZadar"_s);
    transport.moveNext();
    EXPECT_FLOAT_EQ(transport.value(u"TMP_PTRA"_s).toFloat(), 12.5f);

    core::Recordset &other = *sets.otherCosts;
    ASSERT_EQ(other.recordCount(), 2);
    other.moveFirst();
    EXPECT_EQ(other.text(u"TMP_OTOT"_s), u"Parking"_s);
    EXPECT_EQ(other.value(u"TMP_OTNEISP"_s).toInt(), 1);
    EXPECT_EQ(other.money(u"TMP_OTIZ"_s), core::Money());
    EXPECT_EQ(other.money(u"TMP_OTIZV"_s), core::Money::fromUnits(20));

    // The printed row: "1" under "neisp." and an empty home-currency amount.
    build([&] { PrintCostTitle(m_doc, QDate(2024, 3, 1), QDate(2024, 3, 31)); },
          [&] { return PrintCostBody(m_doc, sets, false); });
    // The last two cells are the order number and the order date 02.03.2024, not the departure on
    // 01.03.2024.
    EXPECT_TRUE(rowsOf(m_doc).contains(u"Parking|1|20,00||||||2|02.03.2024"_s))
        << rowsOf(m_doc).join(u'\n').toStdString();
}

// In the printed rows a section is a title, two more rows, the lines and a total. With two per
// diem lines, Ana's total stands at ana + 6 and the next title at ana + 7; Ivo has one line, so
// his total is at ivo + 5. A change in the number of rows shifts all these offsets.
TEST_P(TravelReports, cost_report_totals_each_person_and_counts_a_person_with_transport_only)
{
    person(12, u"Ana"_s, u"Horvat"_s, u"12345678903"_s);
    person(14, u"Ivo"_s, u"Ban"_s);
    person(16, u"Eva"_s, u"Kos"_s);
    order(1, 12, QDate(2024, 3, 2),
          {{u"PNAL_DOD"_s, QDate(2024, 3, 1)},
           {u"PNAL_DNDOD"_s, QDate(2024, 3, 1)},
           {u"PNAL_DNVOD"_s, QDateTime(QDate(1899, 12, 30), QTime(7, 30))},
           {u"PNAL_DNBRS"_s, 1200.0},
           {u"PNAL_DNBRD"_s, 1.5},
           {u"PNAL_DNIZD"_s, 40.0},
           {u"PNAL_DNTEC"_s, 1.0},
           {u"PNAL_DN2DOD"_s, QDate(2024, 3, 2)},
           {u"PNAL_DN2IZD"_s, 10.0},
           {u"PNAL_PT1RN"_s, u"Zagreb-Split"_s},
           {u"PNAL_PT1RA"_s, 100.0},
           {u"PNAL_PT1IZ"_s, 30.0},
           {u"PNAL_OT1OT"_s, u"Taksi"_s},
           {u"PNAL_OT1IZ"_s, 5.0}});
    order(2, 14, QDate(2024, 3, 3),
          {{u"PNAL_DOD"_s, QDate(2024, 3, 3)},
           {u"PNAL_DNDOD"_s, QDate(2024, 3, 3)},
           {u"PNAL_DNIZD"_s, 20.0}});
    order(
        3, 16, QDate(2024, 3, 4),
        {{u"PNAL_DOD"_s, QDate(2024, 3, 4)}, {u"PNAL_PT1RN"_s, u"Bus"_s}, {u"PNAL_PT1IZ"_s, 7.0}});

    // Printed by person number, 12, 14, 16. By surname, Ban would come before Horvat.
    const QStringList rows = costReport({1, 999999, QDate(2024, 3, 1), QDate(2024, 3, 31), false});
    // Gives -1 for a missing row; the ordered checks below stop the test before such an index is
    // used.
    const auto at = [&](const QString &row) { return rows.indexOf(row); };
    EXPECT_EQ(rows.value(0), u"DNEVNICE, PUTNI I OSTALI TROŠKOVI PO OSOBAMA"_s);
    EXPECT_EQ(rows.value(1), u"za razdoblje od 01.03.2024 do 31.03.2024"_s);
    const int ana = at(u"Horvat Ana   Šifra:12   OIB:12345678903"_s);
    const int ivo = at(u"Ban Ivo   Šifra:14   OIB:"_s);
    const int eva = at(u"Kos Eva   Šifra:16   OIB:"_s);
    ASSERT_GE(ana, 0) << rows.join(u'\n').toStdString();
    ASSERT_GT(ivo, ana);
    ASSERT_GT(eva, ivo);
    EXPECT_EQ(rows.value(ana + 1), u"DNEVNICE"_s);
    // The arrival is not filled: its date prints as an empty cell but its time as 00:00.
    EXPECT_EQ(rows.value(ana + 4),
              u"01.03.2024|07:30||00:00|1.200,00|1,5||||1,0000|40,00|||1|02.03.2024"_s);
    // The amounts 40 and 10 of both blocks make 50,00. The hours come from the first block alone.
    EXPECT_EQ(rows.value(ana + 6), u"Ukupno:|1.200,00||50,00"_s);
    EXPECT_EQ(rows.value(ana + 7), u"PUTNI TROŠKOVI"_s);
    EXPECT_EQ(rows.value(ana + 10), u"Zagreb-Split|100,00|30,00|||1|02.03.2024"_s);
    EXPECT_EQ(rows.value(ana + 11), u"Ukupno:|100,00|30,00"_s);
    EXPECT_EQ(rows.value(ana + 15), u"Taksi|0||||5,00|||1|02.03.2024"_s);
    EXPECT_EQ(rows.value(ana + 16), u"Ukupno:|5,00"_s);
    // Ivo has no transport: the section stands with an empty total.
    EXPECT_EQ(rows.value(ivo + 5), u"Ukupno:|||20,00"_s);
    EXPECT_EQ(rows.value(ivo + 9), u"Ukupno:"_s);
    // Eva has transport costs only and is printed and counted.
    EXPECT_EQ(rows.value(eva + 4), u"Ukupno:"_s);
    EXPECT_EQ(rows.value(eva + 8), u"Bus||7,00|||3|04.03.2024"_s);
    const int all = at(u"SVEUKUPNO"_s);
    ASSERT_GT(all, eva);
    // Per diems 50 + 20 = 70, transport 30 + 7 = 37 and other costs 5 give 112,00. Eva's 7,00 is
    // in there although she has no per diem line.
    EXPECT_EQ(rows.mid(all + 1),
              (QStringList{u"Dnevnice:|1.200,00||70,00"_s, u"Putni troškovi:|100,00|37,00"_s,
                           u"Ostali troškovi:|5,00"_s, u"Ukupno:|112,00"_s}));
    const auto grey = std::find_if(m_doc.tables().begin(), m_doc.tables().end(),
                                   [](const auto &t) { return t.text(1, 1) == u"SVEUKUPNO"_s; });
    ASSERT_NE(grey, m_doc.tables().end());
    EXPECT_EQ(grey->cell(1, 1).fill, 0xDDDDDD);

    // Printing the same sets again (a rebuild) gives every person and the same totals.
    const CostCriteria march{1, 999999, QDate(2024, 3, 1), QDate(2024, 3, 31), false};
    // Filled once and printed twice, so printing must neither use up the sets nor depend on where
    // an earlier pass left them.
    CostWorkSets sets = costSets(march);
    const auto print = [&] {
        build([&] { PrintCostTitle(m_doc, march.dateFrom, march.dateTo); },
              [&] { return PrintCostBody(m_doc, sets, march.bySurname); });
        return rowsOf(m_doc);
    };
    EXPECT_EQ(print(), rows);
    EXPECT_EQ(print(), rows);

    // Nothing in the period: only the title block.
    m_doc.startDoc();
    // No order departs in May. The three rows are the title block; the "SVEUKUPNO" part is left
    // out as well.
    EXPECT_EQ(costReport({1, 999999, QDate(2024, 5, 1), QDate(2024, 5, 31), false}).size(), 3);
}

// Tests written with TEST_P run only once their suite is instantiated, which happens here.
ZORVU_ENGINE_TESTS(TravelReports);

} // namespace
