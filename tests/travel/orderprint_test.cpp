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

using namespace zorvu;
using namespace zorvu::travel;
using namespace Qt::Literals::StringLiterals;
using report::ReportTableRecord;

namespace {

using Values = QList<std::pair<QString, QVariant>>;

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

TEST(RegisterPrintCall, gives_the_form_init_arguments_of_each_register_button)
{
    const QDate day(2024, 3, 5);
    const core::EntryCall print = RegisterPrintCall(RegisterPrint::Order, 1, 7, day, 25);
    EXPECT_EQ(print.entry, u"pn_i_pn_obr1.Form_Init"_s);
    EXPECT_EQ(print.arguments, (QVariantList{0, 7, day, day, 25, 25, false, QString()}));
    const core::EntryCall blank = RegisterPrintCall(RegisterPrint::BlankForm, 2, 7, day, 25);
    EXPECT_EQ(blank.entry, u"pn_i_pn_obr2.Form_Init"_s);
    EXPECT_EQ(blank.arguments, (QVariantList{2, 0, 0, 0, 0, 0, false, QString()}));
    const QString file = OrderPdfPath(u"/prog"_s, 2024, 25);
    EXPECT_EQ(file, u"/prog/TEMP/PNAL-2024-25.pdf"_s);
    const core::EntryCall mail = RegisterPrintCall(RegisterPrint::Mail, 2, 7, day, 25, file);
    EXPECT_EQ(mail.arguments, (QVariantList{0, 7, day, day, 25, 25, true, file}));
}

TEST(OrderCriteria, fills_empty_inputs_and_months_with_the_working_year)
{
    const OrderSelection empty =
        SelectionOf(2024, true, std::nullopt, QDate(), QDate(), std::nullopt, std::nullopt);
    EXPECT_FALSE(empty.employee);
    EXPECT_EQ(empty.dateFrom, QDate(2024, 1, 1));
    EXPECT_EQ(empty.dateTo, QDate(2024, 12, 31));
    EXPECT_EQ(empty.numberFrom, 1);
    EXPECT_EQ(empty.numberTo, 999999);
    EXPECT_FALSE(SelectionOf(2024, false, 7, {}, {}, 3, 4).employee);
    EXPECT_EQ(SelectionOf(2024, true, 7, {}, {}, 3, 4).employee, 7);
    EXPECT_EQ(MonthPeriod(2024, 2), std::pair(QDate(2024, 2, 1), QDate(2024, 2, 29)));
    EXPECT_EQ(MonthPeriod(2023, 2), std::pair(QDate(2023, 2, 1), QDate(2023, 2, 28)));
    EXPECT_EQ(MonthPeriod(2024, 12), std::pair(QDate(2024, 12, 1), QDate(2024, 12, 31)));
}

// An order document that records the calls of the four cost sections.
class RecordingDocument : public OrderDocument
{
public:
    using OrderDocument::OrderDocument;
    QStringList calls;
    core::Status PrintPerDiems() override { return note(u"PerDiems"_s); }
    core::Status PrintTransportCosts() override { return note(u"Transport"_s); }
    core::Status PrintVehicleBlock() override { return note(u"Vehicle"_s); }
    core::Status PrintOtherCosts() override { return note(u"Other"_s); }

private:
    core::Status note(const QString &name)
    {
        calls << name;
        return {};
    }
};

const QStringList OneOrderSections{u"PerDiems"_s, u"Transport"_s, u"Vehicle"_s, u"Other"_s};

// A company on either engine with its order, employee, vehicle and route tables; orders are
// printed on a report document as the print form prints them.
class OrderPrint : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        makeTables(2024);
        insert(u"DZAP"_s, {{u"DZAP_MB"_s, 7},
                           {u"DZAP_IME"_s, u" Ana "_s},
                           {u"DZAP_PRE"_s, u"Horvat"_s},
                           {u"DZAP_ZAN"_s, u"vozač"_s},
                           {u"DZAP_MPR"_s, u"Split"_s},
                           {u"DZAP_RMJ"_s, u"skladište"_s}});
    }

    void makeTables(int year)
    {
        m_year = year;
        schema::TableRunSettings settings;
        settings.CompanyGod = year;
        for (const char16_t *code : {u"TABLE220", u"TABLE110", u"TABLE118", u"TABLE109"})
            ASSERT_TRUE(schema::TableByCode(db(), QString::fromUtf16(code), QString(), settings));
    }

    void insert(const QString &table, const Values &values)
    {
        printfixture::insertRow(db(), table, values);
    }

    void order(int number, Values values = {})
    {
        bool dated = false;
        for (const auto &v : values)
            dated = dated || v.first == u"PNAL_DAT"_s;
        if (!dated)
            values.prepend({u"PNAL_DAT"_s, QDate(m_year, 3, 5)});
        values.prepend({u"PNAL_RBRADD"_s, u""_s});
        values.prepend({u"PNAL_RBR"_s, number});
        insert(u"PNAL%1"_s.arg(m_year), values);
    }

    OrderPrintSetup setup(OrderLayout layout) const
    {
        OrderPrintSetup s;
        s.layout = layout;
        s.year = m_year;
        s.companyName = u"Tvrtka d.o.o.  "_s;
        s.companyStreet = u"Ilica 1"_s;
        s.companyPostalCode = u"10000"_s;
        s.companyPlace = u"Zagreb "_s;
        s.DcfgPnIrb = m_irb;
        s.DcfgVal = u"EUR"_s;
        s.euro = EuroSettings(core::CompanySettings(), m_year);
        return s;
    }

    // Prints the selection (every order of the year by default) in `layout`.
    core::Status print(OrderLayout layout, int pages = BothPages, int mode = 0,
                       std::optional<OrderSelection> selection = std::nullopt)
    {
        m_printer = std::make_unique<RecordingDocument>(m_doc, db(), setup(layout));
        m_printer->Pages = pages;
        m_printer->PrintMode = mode;
        if (mode != BlankFormMode) {
            const core::Status opened = m_printer->OpenOrders(selection.value_or(
                SelectionOf(m_year, false, {}, {}, {}, std::nullopt, std::nullopt)));
            if (!opened)
                return opened;
        }
        m_doc.startDoc();
        const core::Status body = m_printer->PrintOrders();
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
                    found.push_back(&t);
                    break;
                }
        return found;
    }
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
        for (int r = 1; r <= t.rows; ++r)
            texts << t.text(r, col);
        return texts;
    }

    int m_year = 2024;
    int m_irb = 1;
    report::ReportFontMeasurer m_measurer;
    report::ReportDocument m_doc{m_measurer};
    std::unique_ptr<RecordingDocument> m_printer;
};

TEST_P(OrderPrint, selects_by_person_dates_and_numbers_every_bound_inclusive)
{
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

TEST_P(OrderPrint, begins_every_order_on_a_new_page_and_leaves_no_empty_last_page)
{
    for (int n : {1, 2, 3})
        order(n, {{u"PNAL_ZAP"_s, 7}});
    ASSERT_TRUE(print(OrderLayout::One).ok());
    EXPECT_EQ(m_doc.pageCount(), 3);
    const auto titles = tablesWith(u"NALOG"_s);
    ASSERT_EQ(titles.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(titles[i]->page, i + 1);
    EXPECT_EQ(tablesWith(u"IZVJEŠĆE S PUTA"_s).back()->page, 3);
    EXPECT_EQ(m_printer->calls, OneOrderSections + OneOrderSections + OneOrderSections);

    // No order selected: an empty document, no section called.
    ASSERT_TRUE(
        print(OrderLayout::One, BothPages, 0, SelectionOf(2024, false, {}, {}, {}, 500, 600)).ok());
    EXPECT_TRUE(m_doc.tables().empty());
    EXPECT_TRUE(m_printer->calls.isEmpty());
}

TEST_P(OrderPrint, layout_two_prints_the_chosen_pages_of_each_order)
{
    order(1, {{u"PNAL_ZAP"_s, 7}});
    order(2, {{u"PNAL_ZAP"_s, 7}});
    struct Case
    {
        int pages;
        int pageCount;
        int orderPages;
        int statements;
    };
    for (const Case &c :
         {Case{BothPages, 4, 2, 2}, Case{FirstPageOnly, 2, 2, 0}, Case{SecondPageOnly, 2, 0, 2}}) {
        ASSERT_TRUE(print(OrderLayout::Two, c.pages).ok());
        EXPECT_EQ(m_doc.pageCount(), c.pageCount) << c.pages;
        const auto titles = tablesWith(u"PUTNI NALOG"_s);
        const auto statements = tablesWith(u"Datum obračuna:"_s);
        EXPECT_EQ(int(titles.size()), c.orderPages) << c.pages;
        ASSERT_EQ(int(statements.size()), c.statements) << c.pages;
        EXPECT_EQ(m_printer->calls.size(), c.statements * 4) << c.pages;
        // Each statement on a page of its own, after its order page when both print.
        for (int i = 0; i < c.statements; ++i)
            EXPECT_EQ(statements[i]->page, c.pages == BothPages ? 2 * i + 2 : i + 1);
    }
}

TEST_P(OrderPrint, blank_form_prints_one_order_with_empty_values_and_looks_nothing_up)
{
    order(1, {{u"PNAL_ZAP"_s, 7}, {u"PNAL_PJM"_s, 50.0}, {u"PNAL_VPS"_s, u"AUTO1"_s}});
    exec(db(), u"DROP TABLE DZAP"_s);
    exec(db(), u"DROP TABLE DVPS"_s);

    ASSERT_TRUE(print(OrderLayout::Two, BothPages, BlankFormMode).ok());
    EXPECT_EQ(m_doc.pageCount(), 2);
    EXPECT_EQ(m_printer->calls, OneOrderSections);
    EXPECT_EQ(table(u"Broj"_s).text(1, 2), u" "_s);
    EXPECT_EQ(table(u"Određujem da"_s).text(1, 2), u" "_s);
    EXPECT_EQ(table(u"Odobravam upotrebu"_s).text(1, 2), u" "_s);
    EXPECT_EQ(table(u"Odobravam isplatu predujma u IZNOSU od"_s).text(1, 2), u" "_s);
    EXPECT_EQ(table(u"Putovanje može trajati"_s).text(1, 2), u" "_s);
    EXPECT_EQ(table(u"OBRAČUN PUTNOG NALOGA "_s + QString(10, u' ')).text(1, 1), QString());
    const ReportTableRecord &totals = table(u"SVEUKUPNI TROŠKOVI (I+II+III)"_s);
    EXPECT_EQ(column(totals, 3), (QStringList{QString(), QString(), QString()}));
    EXPECT_TRUE(m_printer->AdvanceTotal.isZero());
    EXPECT_EQ(table(u"likvidator"_s).text(1, 1), QString(40, u'_'));
    EXPECT_EQ(tablesWith(u"M.P."_s).front()->text(1, 1), QString());

    ASSERT_TRUE(print(OrderLayout::One, BothPages, BlankFormMode).ok());
    EXPECT_EQ(m_doc.pageCount(), 1);
    const ReportTableRecord &company = table(u"NALOG"_s);
    for (const auto &[r, c] : {std::pair{2, 1}, {3, 1}, {4, 1}, {2, 3}, {4, 3}})
        EXPECT_EQ(company.text(r, c), QString()) << r << "," << c;
    EXPECT_EQ(company.text(1, 1), u"trgovačko društvo - ustanova"_s);
    EXPECT_EQ(table(u"ime i prezime"_s).text(2, 1), QString());
}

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
    EXPECT_EQ(m_printer->PerDiemTotal, core::Money::fromUnits(100));
    EXPECT_EQ(m_printer->TransportTotal, core::Money::fromUnits(50));
}

TEST_P(OrderPrint, totals_repeat_the_amounts_in_the_other_currency_in_the_year_before_the_euro)
{
    makeTables(2022);
    order(1, {{u"PNAL_DNIZD"_s, 100.0}, {u"PNAL_PT1IZ"_s, 50.0}, {u"PNAL_PJM"_s, 200.0}});
    order(2, {{u"PNAL_DNIZD"_s, 100.0}, {u"PNAL_PJM"_s, 0.0}});
    const auto only = [](qint64 n) { return SelectionOf(2022, false, {}, {}, {}, n, n); };

    ASSERT_TRUE(print(OrderLayout::One, BothPages, 0, only(1)).ok());
    const ReportTableRecord &totals = table(u"SVEUKUPNI TROŠKOVI (I+II+III)"_s);
    EXPECT_EQ(totals.widths, (std::vector<QString>{u"68%"_s, u"16%"_s, u"16%"_s}));
    EXPECT_EQ(column(totals, 2), (QStringList{u"19,91 EUR"_s, u"26,54 EUR"_s, u"-6,64 EUR"_s}));
    const ReportTableRecord &note = table(u"Razdoblje uvođenja eura"_s);
    EXPECT_EQ(column(note, 1), (QStringList{u"Razdoblje uvođenja eura"_s,
                                            u"Fiksni tečaj konverzije:1EUR=7,53450KN"_s}));
    EXPECT_EQ(note.cell(1, 1).fontSize, 7);
    EXPECT_EQ(note.cell(2, 1).fontSize, 7);
    EXPECT_EQ(note.border, int(report::ReportBorderNone));

    // A zero advance: layout 1 writes no amount and no code, layout 2 both.
    ASSERT_TRUE(print(OrderLayout::One, BothPages, 0, only(2)).ok());
    EXPECT_EQ(table(u"ISPLAĆENI PREDUJAM"_s).text(2, 2), u" "_s);
    ASSERT_TRUE(print(OrderLayout::Two, BothPages, 0, only(2)).ok());
    EXPECT_EQ(table(u"ISPLAĆENI PREDUJAM"_s).text(2, 2), u"0,00 EUR"_s);

    // The blank form keeps the note but no middle column.
    ASSERT_TRUE(print(OrderLayout::One, BothPages, BlankFormMode).ok());
    EXPECT_EQ(table(u"SVEUKUPNI TROŠKOVI (I+II+III)"_s).widths[1], u"0%"_s);
    EXPECT_EQ(tablesWith(u"Razdoblje uvođenja eura"_s).size(), 1u);
}

TEST_P(OrderPrint, prints_the_number_with_its_year_or_ten_blanks_and_the_days_of_the_trip)
{
    order(25, {{u"PNAL_DAT"_s, QDate(2024, 3, 5)},
               {u"PNAL_DOD"_s, QDate(2024, 3, 6)},
               {u"PNAL_DDO"_s, QDate(2024, 3, 6)}});
    ASSERT_TRUE(print(OrderLayout::Two).ok());
    EXPECT_EQ(table(u"Broj"_s).text(1, 2), u"25/2024"_s);
    EXPECT_EQ(table(u"Putovanje može trajati"_s).text(1, 2), u"1"_s);
    EXPECT_EQ(tablesWith(u"OBRAČUN PUTNOG NALOGA: 25/2024"_s).size(), 1u);
    EXPECT_EQ(table(u"službeno otputuje dana"_s).text(1, 2), u"06.03.2024. godine"_s);
    ASSERT_TRUE(print(OrderLayout::One).ok());
    EXPECT_EQ(table(u"NALOG"_s).text(4, 3), u"25"_s);
    EXPECT_EQ(table(u"NALOG"_s).text(2, 3), u", 05.03.2024"_s);

    exec(db(), u"UPDATE PNAL2024 SET PNAL_DDO = PNAL_DAT"_s);
    m_irb = 0;
    ASSERT_TRUE(print(OrderLayout::Two).ok());
    EXPECT_EQ(table(u"Broj"_s).text(1, 2), QString(10, u' '));
    EXPECT_EQ(table(u"Putovanje može trajati"_s).text(1, 2), u"0"_s);
    EXPECT_EQ(tablesWith(u"OBRAČUN PUTNOG NALOGA: "_s + QString(10, u' ')).size(), 1u);
    ASSERT_TRUE(print(OrderLayout::One).ok());
    EXPECT_EQ(table(u"NALOG"_s).text(4, 3), QString(10, u' '));
}

TEST_P(OrderPrint, layout_two_names_a_registered_vehicle_and_prints_free_text_as_typed)
{
    insert(u"DVPS"_s, {{u"DVPS_SIF"_s, u"AUTO1"_s}, {u"DVPS_NAZ"_s, u"Službeni auto"_s}});
    order(1, {{u"PNAL_VPS"_s, u"AUTO1"_s}});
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
    EXPECT_EQ(people[0]->cell(2, 1).fill, core::rgb(225, 225, 225));
    EXPECT_EQ(people[0]->cell(2, 2).fill, -1);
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

TEST_P(OrderPrint, an_amount_that_overflows_stops_the_body_at_its_order)
{
    order(1, {{u"PNAL_PT1IZ"_s, 900000000000000.0}, {u"PNAL_PT2IZ"_s, 900000000000000.0}});
    order(2);
    const core::Status body = print(OrderLayout::One);
    ASSERT_FALSE(body.ok());
    EXPECT_EQ(body.failure().userText, u"Iznos je prevelik."_s);
    // The first order page printed before its sums stays; nothing follows.
    EXPECT_EQ(m_doc.pageCount(), 1);
    EXPECT_EQ(tablesWith(u"NALOG"_s).size(), 1u);
    EXPECT_TRUE(tablesWith(u"SVEUKUPNI TROŠKOVI (I+II+III)"_s).empty());
    EXPECT_TRUE(m_printer->calls.isEmpty());
}

ZORVU_ENGINE_TESTS(OrderPrint);

} // namespace
