/*
 * Exercises the travel-order register with GoogleTest, from plain filter-text functions up to
 * whole windows driven by simulated keys and clicks. The fixture creates the year's tables, fills
 * them through one database connection and hands the application a second one, so a test can act
 * in a window and then check the stored rows by SQL. Replies to questions are queued before the
 * action that asks, and drivers for modal dialogs are set up before the action that opens them,
 * because that action blocks until the dialog closes. Screen, print and mail modules outside the
 * register are replaced by scoped entries that record their arguments. The rebuild, data check,
 * note and clone functions are also called directly where a test needs a failure or a stop that is
 * hard to reach through a window.
 */
#include "printfixture.h"

#include <travel/engine/orderregister.h>
#include <travel/engine/orderrepair.h>
#include <travel/forms/pn_e_pn0.h>
#include <travel/forms/pn_e_pn9.h>
#include <travel/forms/pn_r_pn.h>
#include <travel/forms/pn_u_chk.h>
#include <travel/forms/travelentries.h>

#include <schema/engine/tableregistry.h>

#include <pickers/forms/sy_brtra.h>

#include <common/engine/dataexport.h>

#include <common/forms/datagrid.h>
#include <common/forms/dateinput.h>
#include <common/forms/numberinput.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/transactionguard.h>
#include <core/engine/twips.h>

#include <support/enginefixture.h>
#include <support/testsupport.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QTemporaryDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <tuple>

using namespace zorvu;
using namespace zorvu::travel;
using namespace Qt::Literals::StringLiterals;
using printfixture::Values;

namespace {

// The SQL in the tests spells the year out in table names such as PNAL2024, and the dates are
// literal too, so changing this constant alone breaks them.
constexpr int Year = 2024;
const QString Locked = u"Operacija nije dozvoljena! Slog je zaključan."_s;

// Each part appears only when its criterion is set: no employee, month 0 and the country option
// All contribute nothing, and with none set the filter is empty. The month is a half-open range,
// so December runs from #2024-12-01# to before #2025-01-01# and has to roll into the next year. An
// empty country counts as domestic, which is why the foreign filter excludes both '' and 'HR'.
TEST(OrderRegisterFilter, joins_employee_month_and_country_parts)
{
    struct Case
    {
        std::optional<qint64> employee;
        int month;
        CountryFilter country;
        QString filter;
    };
    for (const Case &c : {
             Case{7, 10, CountryFilter::Domestic,
                  u"PNAL_ZAP = 7 AND PNAL_DAT >= #2024-10-01# AND PNAL_DAT < #2024-11-01# AND "
                  u"(PNAL_ZEM = '' OR PNAL_ZEM = 'HR')"_s},
             Case{{},
                  12,
                  CountryFilter::All,
                  u"PNAL_DAT >= #2024-12-01# AND PNAL_DAT < #2025-01-01#"_s},
             Case{{}, 0, CountryFilter::Foreign, u"(PNAL_ZEM <> '' AND PNAL_ZEM <> 'HR')"_s},
             Case{{}, 0, CountryFilter::All, QString()},
         })
        EXPECT_EQ(OrderListFilter(c.employee, c.month, Year, c.country), c.filter);
}

// The number is padded to four characters before the dash and the names are trimmed, so 7 becomes
// "7   - Horvat Ivan". Reading an entry back has to give the full number: taking only three
// characters would turn 1234 into 123. The entry without a choice reads back as no employee, but
// as 0 for the month, matching what OrderListFilter takes as unset.
TEST(OrderRegisterFilter, combo_entries_carry_the_whole_employee_number)
{
    EXPECT_EQ(EmployeeFilterItem(7, u" Horvat "_s, u"Ivan "_s), u"7   - Horvat Ivan"_s);
    EXPECT_EQ(EmployeeFilterItem(1234, u"Horvat"_s, u"Ivan"_s), u"1234 - Horvat Ivan"_s);
    EXPECT_EQ(EmployeeOfFilterItem(u"1234 - Horvat Ivan"_s), 1234);
    EXPECT_EQ(EmployeeOfFilterItem(u"7   - Horvat Ivan"_s), 7);
    EXPECT_EQ(EmployeeOfFilterItem(u"<Sve>"_s), std::nullopt);
    EXPECT_EQ(MonthOfFilterItem(u" 2 - Veljača"_s), 2);
    EXPECT_EQ(MonthOfFilterItem(u"10 - Listopad"_s), 10);
    EXPECT_EQ(MonthOfFilterItem(u"<Sve>"_s), 0);
}

// A company of working year 2024 on either engine with the register's tables, its database
// open as the process's company database.
class OrderRegister : public test::EngineTest
{
protected:
    // The base fixture goes first because it provides the services and db(). It can skip or fail
    // the test, and GoogleTest would still carry on here, so the early return keeps the rest from
    // using a database that is not there.
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &app = services().services();
        app.CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
        // From here on there are two connections: the helpers insert and read through db(), the
        // register works through CompanyDatabase. A change made in the register is therefore seen
        // by rows() only once it is committed.
        ASSERT_TRUE(openSecondConnection(*app.CompanyDatabase));
        app.CurrentCompany->CompanyGod = QString::number(Year);
        app.user.SessionUserLogin = u"ana"_s;
        schema::TableRunSettings settings;
        settings.CompanyGod = Year;
        // These codes create the tables that the tests share, with the year taken from the
        // settings. The payment slips are not among them; the note test creates that table itself.
        for (const char16_t *code : {u"TABLE110", u"TABLE166", u"TABLE220", u"TABLE321"})
            ASSERT_TRUE(schema::TableByCode(db(), QString::fromUtf16(code), QString(), settings));
    }

    // The order matters: the form works on the list, and the list reads through the company
    // connection, so they go in that sequence before the connection is closed. The checks on the
    // services cover a SetUp that returned early.
    void TearDown() override
    {
        m_form.reset();
        m_list.reset();
        if (core::AppServices::exists() && core::app().CompanyDatabase)
            core::app().CompanyDatabase->Connection_Close();
        EngineTest::TearDown();
    }

    void insert(const QString &table, const Values &values)
    {
        printfixture::insertRow(db(), table, values);
    }

    // Inserts one order, with an empty sub-number unless the caller gives one. The check for
    // PNAL_RBRADD keeps the column from being named twice in the insert. As each value is
    // prepended, the number added last ends up first.
    void order(int number, const QDate &date, Values more = {})
    {
        more.prepend({u"PNAL_DAT"_s, date});
        if (std::none_of(more.cbegin(), more.cend(),
                         [](const auto &v) { return v.first == u"PNAL_RBRADD"_s; }))
            more.prepend({u"PNAL_RBRADD"_s, u""_s});
        more.prepend({u"PNAL_RBR"_s, number});
        insert(u"PNAL2024"_s, more);
    }

    // An employee number without a matching call here is still usable in an order; several tests
    // rely on such an unknown employee. The OIB and mail address left out are passed on as null
    // strings.
    void employee(int number, const QString &surname, const QString &firstName,
                  const QString &oib = QString(), const QString &mail = QString())
    {
        insert(u"DZAP"_s, {{u"DZAP_MB"_s, number},
                           {u"DZAP_PRE"_s, surname},
                           {u"DZAP_IME"_s, firstName},
                           {u"DZAP_OIB"_s, oib},
                           {u"DZAP_EMA"_s, mail}});
    }

    // Returns one string per row with the columns joined by '|', for example "0|17|napomena". NULL
    // and empty text both come out as nothing between the bars, so this cannot tell them apart. A
    // query that fails marks the test as failed and gives an empty list.
    QStringList rows(const QString &sql)
    {
        QStringList result;
        QSqlQuery q(db().Connection());
        EXPECT_TRUE(q.exec(sql));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            result << row.join(u'|');
        }
        return result;
    }

    // Call it once per test: the form is built on m_list, and a second call would replace that
    // list while the first form still exists. The window is made active so that simulated keys
    // reach it as they would a user's window.
    pn_e_pn0 &open()
    {
        m_list = std::make_unique<core::Recordset>();
        // As the register's entry opens it: read as needed, shown first at its last row.
        EXPECT_TRUE(common::openRegisterList(*m_list, OrderListStatement(Year), true));
        EXPECT_TRUE(m_list->readsAsNeeded());
        m_form = std::make_unique<pn_e_pn0>(*m_list);
        m_form->show();
        QApplication::setActiveWindow(m_form.get());
        return *m_form;
    }

    // The orders the list shows, by number.
    QList<int> shown()
    {
        // Sorting makes the expectation independent of the list's order. The values are read by
        // view row, without moving the current record, so a test may check the current order
        // afterwards.
        QList<int> numbers;
        const int field = m_list->fieldIndex(u"PNAL_RBR"_s);
        for (int row = 0; row < m_list->viewRowCount(); ++row)
            numbers << m_list->valueAt(row, field).toInt();
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    // The register's buttons and keys act on the list's current record, so this chooses the order
    // for the next action. The assertion leaves only this helper, not the calling test, but it
    // still marks the test as failed.
    void goTo(int number)
    {
        m_list->moveFirst();
        while (!m_list->isEOF() && m_list->value(u"PNAL_RBR"_s).toInt() != number)
            m_list->moveNext();
        ASSERT_FALSE(m_list->isEOF()) << number;
    }

    // Sends a press and a release to the grid's view. Tests that care about the difference between
    // the two use QTest::keyPress directly.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(m_form->grid()->view(), k, m);
    }

    // Looks the button up by object name. If it is missing, the assertion returns before the null
    // pointer is used, though the calling test goes on.
    void click(const QString &name)
    {
        auto *button = m_form->findChild<QAbstractButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        // On the indicator: a short caption leaves the button's middle outside what it takes.
        QTest::mouseClick(button, Qt::LeftButton, {},
                          qobject_cast<QRadioButton *>(button) ? QPoint(6, button->height() / 2)
                                                               : button->rect().center());
    }

    // The prompts add up over the whole test, in order. Tests therefore compare the full list
    // while it is short and look at last() later on.
    QStringList prompts() { return services().messages().prompts(); }

    // Declared before the form, so that even without TearDown the form is destroyed first and the
    // list it works on outlives it.
    std::unique_ptr<core::Recordset> m_list;
    std::unique_ptr<pn_e_pn0> m_form;
};

// The orders sit on both sides of each limit. Orders 1 and 2 are on the first and last day of
// October and order 4 on 1 November, just outside. Order 7 is on 29 February and order 8 on 1
// March.
TEST_P(OrderRegister, combos_and_country_option_filter_the_list)
{
    employee(7, u"Horvat"_s, u"Ivan"_s);
    employee(1234, u"Horvat"_s, u"Ivan"_s);
    // An empty country, which the domestic option has to accept together with HR.
    order(1, QDate(2024, 10, 1), {{u"PNAL_ZAP"_s, 7}, {u"PNAL_ZEM"_s, u""_s}});
    order(2, QDate(2024, 10, 31), {{u"PNAL_ZAP"_s, 7}, {u"PNAL_ZEM"_s, u"HR"_s}});
    order(3, QDate(2024, 10, 15), {{u"PNAL_ZAP"_s, 7}, {u"PNAL_ZEM"_s, u"AT"_s}});
    order(4, QDate(2024, 11, 1), {{u"PNAL_ZAP"_s, 7}, {u"PNAL_ZEM"_s, u"HR"_s}});
    order(5, QDate(2024, 10, 2), {{u"PNAL_ZAP"_s, 1234}, {u"PNAL_ZEM"_s, u"HR"_s}});
    // Employee 123 has no DZAP row and shares the first three digits of 1234. It shows up if a
    // filter ever cuts the number short.
    order(6, QDate(2024, 2, 1), {{u"PNAL_ZAP"_s, 123}, {u"PNAL_ZEM"_s, u"HR"_s}});
    order(7, QDate(2024, 2, 29), {{u"PNAL_ZAP"_s, 1234}, {u"PNAL_ZEM"_s, u"SI"_s}});
    order(8, QDate(2024, 3, 1), {{u"PNAL_ZAP"_s, 1234}, {u"PNAL_ZEM"_s, u"HR"_s}});
    pn_e_pn0 &form = open();
    auto *people = form.findChild<QComboBox *>(u"cbox_filter_zap"_s);
    auto *months = form.findChild<QComboBox *>(u"cbox_filter_mje"_s);
    ASSERT_TRUE(people && months);
    EXPECT_EQ(people->itemText(0), u"<Sve>"_s);
    EXPECT_EQ(people->itemText(1), u"7   - Horvat Ivan"_s);
    EXPECT_EQ(people->itemText(2), u"1234 - Horvat Ivan"_s);
    // Twelve months and the "<Sve>" entry.
    EXPECT_EQ(months->count(), 13);
    EXPECT_EQ(shown().size(), 8);

    // Employee 7, October and domestic together leave orders 1 and 2: order 3 is in AT, order 4 is
    // in November and order 5 belongs to 1234.
    people->setCurrentIndex(1);
    months->setCurrentIndex(months->findText(u"10 - Listopad"_s));
    click(u"obtn_filter_zemlja_tuz"_s);
    EXPECT_EQ(shown(), (QList<int>{1, 2}));

    people->setCurrentIndex(0);
    months->setCurrentIndex(months->findText(u" 2 - Veljača"_s));
    click(u"obtn_filter_zemlja_all"_s);
    EXPECT_EQ(shown(), (QList<int>{6, 7}));

    // With every month and employee allowed, the foreign option keeps AT and SI. Order 1 has an
    // empty country and stays out.
    months->setCurrentIndex(0);
    click(u"obtn_filter_zemlja_ino"_s);
    EXPECT_EQ(shown(), (QList<int>{3, 7}));

    // 1234 is filtered as itself, never as 123.
    click(u"obtn_filter_zemlja_all"_s);
    people->setCurrentIndex(2);
    EXPECT_EQ(shown(), (QList<int>{5, 7, 8}));

    // The grid's filter row takes over: the combos go back to "<Sve>" and are disabled.
    QAction *filter = form.toolAction(u"tbfilter_off"_s);
    ASSERT_NE(filter, nullptr);
    QTest::mouseClick(form.toolBar()->widgetForAction(filter), Qt::LeftButton);
    EXPECT_EQ(people->currentIndex(), 0);
    EXPECT_FALSE(people->isEnabled());
    // All eight orders are back, so taking over also dropped the combo filter that had left 5, 7
    // and 8.
    EXPECT_EQ(shown().size(), 8);
}

// The register's list as its entry opens it (read as needed) and the same list read whole
// show the same rows in the same order, with the same totals, last row and finds, for the
// combos' filters, filter-row filters and heading sorts, over several pages of orders
// stored out of key order.
TEST_P(OrderRegister, the_list_read_as_needed_shows_what_a_whole_read_shows)
{
    // The carriers differ in letter case and Croatian letters, and one is null. That is where a
    // comparison done by the database and one done in memory could most easily disagree.
    const QString carriers[] = {u"Šimić d.o.o."_s, u"čistoća"_s, u"ZAGREB"_s, u"zagreb"_s,
                                QString()};
    const QString countries[] = {u""_s, u"HR"_s, u"AT"_s, u"SI"_s};
    {
        // One transaction around the 300 inserts. It has to be committed before the lists below
        // are opened, since they read through the other connection.
        core::TransactionGuard guard(db().Connection());
        for (int i = 0; i < 300; ++i) {
            // 37 and 300 have no common factor, so each number from 1 to 300 comes up exactly once
            // but out of order: i = 0 gives 1, i = 1 gives 38, i = 9 gives 34.
            const int number = (i * 37) % 300 + 1;
            // 2024 has 366 days, so the remainder keeps each date inside the year. i = 34 gives
            // 374 % 366 = 8, which is 9 January. The amounts further down are multiples of 25.5
            // from 0 to 306.
            order(number, QDate(Year, 1, 1).addDays((i * 11) % 366),
                  {{u"PNAL_ZAP"_s, 1 + i % 7},
                   {u"PNAL_ZEM"_s, countries[i % 4]},
                   {u"PNAL_TERET"_s, carriers[i % 5]},
                   {u"PNAL_UPT"_s, db().dialect().bindValue(QVariant::fromValue(
                                       *core::Money::parse(QString::number(i % 13 * 25.5))))}});
        }
        ASSERT_TRUE(guard.commit());
    }
    // The same statement is opened twice. The list read whole serves as the reference for the one
    // read as needed, and the two readsAsNeeded checks make sure that two different ways of
    // reading are really compared.
    core::Recordset asNeeded;
    ASSERT_TRUE(common::openRegisterList(asNeeded, OrderListStatement(Year), true));
    ASSERT_TRUE(asNeeded.readsAsNeeded());
    core::Recordset whole;
    ASSERT_TRUE(whole.open(*core::app().CompanyDatabase, OrderListStatement(Year), {},
                           core::LockType::Optimistic));
    ASSERT_FALSE(whole.readsAsNeeded());

    // What a user can observe of a list under one filter and sort. The defaulted comparison takes
    // in each field, although the test compares them one by one for clearer failure messages.
    struct Shown
    {
        QStringList rows;
        core::Money total;
        QString last;
        QList<int> found;
        bool operator==(const Shown &) const = default;
    };
    // Walks the view rows, then the last record, then the finds, so the list's position is changed
    // on return. The rows include AUTOID, which shows a different order even where the visible
    // cells are equal.
    const auto shownBy = [](core::Recordset &rs) {
        Shown shown;
        for (int row = 0; row < rs.viewRowCount(); ++row) {
            QStringList cells;
            for (const char16_t *field : {u"AUTOID", u"PNAL_RBR", u"PNAL_ZAP", u"PNAL_DAT",
                                          u"PNAL_ZEM", u"PNAL_TERET", u"PNAL_UPT"})
                cells << rs.valueAt(row, rs.fieldIndex(QString::fromUtf16(field))).toString();
            shown.rows << cells.join(u'|');
            shown.total =
                core::Money::checkedAdd(
                    shown.total, rs.valueAt(row, rs.fieldIndex(u"PNAL_UPT"_s)).value<core::Money>())
                    .value();
        }
        // Under a filter or sort the last record is not the highest number, so this checks that
        // moveLast follows the view.
        if (rs.moveLast())
            shown.last = rs.text(u"PNAL_RBR"_s);
        rs.moveFirst();
        // The first find may hit the current record. The later calls pass 1 to start beyond the
        // last hit; without it the loop would find the same record forever.
        for (bool hit = rs.find(u"PNAL_TERET LIKE 'zag*' AND PNAL_ZAP = 3"_s); hit;
             hit = rs.find(u"PNAL_TERET LIKE 'zag*' AND PNAL_ZAP = 3"_s, 1))
            shown.found << rs.absolutePosition();
        return shown;
    };
    // Where rows is -1 the count is not checked by number. The others follow from the remainders
    // above: employee 7 has i % 7 = 6, which happens 42 times below 300. Each of the five carriers
    // has 60 orders, so 'zagreb' gives 120 because it matches ZAGREB as well, and NULL or '' gives
    // 60.
    const struct
    {
        QString filter;
        QString sort;
        int rows; // how many the filter keeps
    } cases[] = {
        {QString(), QString(), 300},
        {OrderListFilter(7, 0, Year, CountryFilter::All), QString(), 42},
        {OrderListFilter(std::nullopt, 3, Year, CountryFilter::Foreign), u"PNAL_DAT DESC"_s, -1},
        {OrderListFilter(3, 10, Year, CountryFilter::Domestic), QString(), -1},
        {u"PNAL_TERET LIKE '*ČIST*'"_s, u"PNAL_UPT ASC"_s, 60},
        {u"PNAL_TERET = 'zagreb'"_s, u"PNAL_TERET DESC"_s, 120},
        {u"PNAL_TERET = NULL OR PNAL_TERET = ''"_s, QString(), 60},
        {u"PNAL_UPT >= 102 AND PNAL_ZEM <> 'AT'"_s, u"PNAL_ZAP ASC"_s, -1},
        {u"PNAL_UPT > 100.25"_s, u"PNAL_TERET ASC"_s, -1},
        {QString(), u"PNAL_TERET ASC"_s, 300},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.filter + u" / "_s + c.sort).toStdString());
        // Both lists are reused from case to case, so each case has to set the filter and the
        // sort, also when they are empty, to get rid of the previous ones.
        for (core::Recordset *rs : {&asNeeded, &whole}) {
            ASSERT_TRUE(rs->setFilter(c.filter)) << rs->lastError().description.toStdString();
            ASSERT_TRUE(rs->setSort(c.sort)) << rs->lastError().description.toStdString();
        }
        if (c.rows >= 0) {
            EXPECT_EQ(whole.recordCount(), c.rows);
        }
        // Two empty lists would compare equal and prove nothing, so each filter has to keep at
        // least one order.
        EXPECT_GT(whole.recordCount(), 0);
        const Shown expected = shownBy(whole);
        const Shown got = shownBy(asNeeded);
        EXPECT_EQ(got.rows, expected.rows);
        EXPECT_EQ(got.total, expected.total);
        EXPECT_EQ(got.last, expected.last);
        EXPECT_EQ(got.found, expected.found);
        // Checked after the walk over all rows: the list has to let go of pages it has read, or a
        // long year would end up in memory as a whole.
        EXPECT_LE(asNeeded.pagesHeld(), core::Recordset::PagesHeld);

        // The list's export writes the same file either way.
        QTemporaryDir folder;
        // Filled in the order of the loop, the list read as needed first. The folder is new for
        // each case, so no export can be mistaken for an earlier one.
        QByteArray files[2];
        int i = 0;
        for (core::Recordset *rs : {&asNeeded, &whole}) {
            const QString path = folder.filePath(u"lista%1.txt"_s.arg(i));
            const auto written =
                common::sy_util::ExportRecordset(*rs, common::sy_util::ExportableFields(*rs),
                                                 common::sy_util::ExportFormat::Txt, path, u"PN"_s);
            ASSERT_TRUE(written) << written.failure().detail.toStdString();
            // The export writes the rows the filter keeps, not the whole table.
            EXPECT_EQ(written.value(), whole.recordCount());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            files[i++] = file.readAll();
        }
        EXPECT_EQ(files[0], files[1]);
    }
}

TEST_P(OrderRegister, sub_number_and_category_cells_show_progress_and_category_colours)
{
    // Category 3 gets the colour number 255, which is expected below as QColor(255, 0, 0): red
    // sits in the lowest byte.
    insert(u"DSIF"_s, {{u"DSIF_VRS"_s, u"PNAL"_s}, {u"DSIF_SIF"_s, u"3"_s}, {u"DSIF_BCK"_s, 255}});
    const QDate d(2024, 5, 1);
    // The three orders cover the progress states: both PNAL_DATOBR and PNAL_DATISP set shows blue,
    // only PNAL_DATOBR shows magenta, neither shows white. Category 9 has no DSIF row and 0 stands
    // for no category.
    order(1, d, {{u"PNAL_DATOBR"_s, d}, {u"PNAL_DATISP"_s, d}, {u"PNAL_COLOR"_s, 3}});
    order(2, d, {{u"PNAL_DATOBR"_s, d}, {u"PNAL_COLOR"_s, 9}});
    order(3, d, {{u"PNAL_COLOR"_s, 0}, {u"PNAL_STA"_s, 1}});
    pn_e_pn0 &form = open();
    const common::DataGrid &grid = *form.grid();
    int sub = -1, category = -1, status = -1;
    // The columns are found by their field, so the test does not depend on where the layout places
    // them. An index that stays at -1 means the field is not in the grid.
    for (int c = 0; c < grid.columnCount(); ++c) {
        const QString field = grid.column(c).dataField;
        sub = field == u"PNAL_RBRADD"_s ? c : sub;
        category = field == u"PNAL_COLOR"_s ? c : category;
        status = field == u"PNAL_STA"_s ? c : status;
    }
    ASSERT_GE(sub, 0);
    const common::DataGridDisplayRules *rules = grid.displayRules();
    ASSERT_NE(rules, nullptr);
    const auto patch = [&](int row, int column) {
        return rules->cellPatchColor(grid, row, column);
    };
    EXPECT_EQ(patch(0, sub), QColor(0, 0, 255));
    EXPECT_EQ(patch(1, sub), QColor(255, 0, 255));
    EXPECT_EQ(patch(2, sub), QColor(255, 255, 255));
    EXPECT_EQ(patch(0, category), QColor(255, 0, 0));
    EXPECT_EQ(patch(1, category), QColor(255, 0, 255)) << "a category without an entry";
    // A category of 0 shows as an empty cell, not as a zero.
    EXPECT_EQ(rules->cellText(grid, 2, category, u"0"_s), QString());
    EXPECT_EQ(rules->cellText(grid, 2, status, u"1"_s), u"zaključan"_s);
    // An empty status reads the same as an open order.
    EXPECT_EQ(rules->cellText(grid, 0, status, QString()), u"u obradi"_s);

    // The status picture, served to the view: open and locked differ, other cells have none.
    const auto picture = [&](int row, int column) {
        const QVariant v = grid.view()->model()->index(row, column).data(Qt::DecorationRole);
        return v.value<QIcon>().pixmap(16, 16).toImage();
    };
    EXPECT_FALSE(picture(0, status).isNull());
    EXPECT_FALSE(picture(2, status).isNull());
    EXPECT_NE(picture(0, status), picture(2, status));
    EXPECT_EQ(picture(0, status), picture(1, status)) << "both open";
    EXPECT_TRUE(picture(0, sub).isNull());
}

// The toolbar and button captions are compared as complete lists, so adding, renaming or moving a
// button means changing the expectation here. The ampersands are part of the captions and mark the
// shortcut letters.
TEST_P(OrderRegister, window_takes_the_main_window_height_with_its_toolbar_and_buttons_in_order)
{
    // Set before open(), because the form takes its height while it is being built and shown. The
    // value is in twips, hence the conversion below.
    services().services().MainWindowHeight = 9000;
    pn_e_pn0 &form = open();
    EXPECT_EQ(form.height(), core::twipsToPixels(9000)) << "no margin below the main window";

    QStringList captions;
    for (QAction *a : form.toolBar()->actions())
        if (!a->isSeparator() && !a->text().isEmpty())
            captions << a->text();
    EXPECT_EQ(captions,
              (QStringList{u"&Zatvori"_s, u"&Filter"_s, u"&Obnova"_s, u"Prvi"_s, u"Prethodni"_s,
                           u"Slijedeći"_s, u"Zadnji"_s, u"Export"_s, u"Import"_s, u"Pomoć"_s}));

    // findChildren follows the object tree, not the screen, so the buttons are sorted by their
    // vertical position to check the order a user sees.
    QList<QPushButton *> side;
    for (QPushButton *b : form.findChildren<QPushButton *>())
        if (b->objectName().startsWith(u"cmdb_isprava_"_s))
            side << b;
    std::sort(side.begin(), side.end(),
              [](const QPushButton *a, const QPushButton *b) { return a->y() < b->y(); });
    QStringList order;
    for (const QPushButton *b : side)
        order << b->text();
    EXPECT_EQ(order, (QStringList{u"&Dodaj [F9]"_s, u"&Kloniraj [F2]"_s,
                                  u"&Ispravi/Obračunaj [F4]"_s, u"&Obriši [F8]"_s, u"&Napomena"_s,
                                  u"&Ispiši [F5]"_s, u"&Ispiši prazan nalog"_s,
                                  u"&Pošalji PDF na e-mail adresu"_s, u"&Kreiranje JOPPD obrasca"_s,
                                  u"&Zaključaj nalog"_s, u"&Otključaj nalog"_s}));
}

TEST_P(OrderRegister, clone_copies_the_order_under_the_next_number)
{
    services().services().settings.ScfgTransmod = 1;
    // The source has a sub-number, dates, an amount, a status of 1 and a note, so that a field
    // forgotten by the clone shows up as a difference.
    order(5, QDate(2024, 4, 2),
          {{u"PNAL_RBRADD"_s, u"A"_s},
           {u"PNAL_DATOBR"_s, QDate(2024, 4, 5)},
           {u"PNAL_PJM"_s, 100},
           {u"PNAL_STA"_s, 1},
           {u"PNAL_NAP"_s, u"bilješka"_s}});
    // Order 12 makes the next number 13. Without it, a clone that merely added one to its source
    // would pass with 6.
    order(12, QDate(2024, 4, 9));
    pn_e_pn0 &form = open();
    Q_UNUSED(form)
    goTo(5);
    // The answer is queued before the key, since the question is asked while the key is being
    // handled. After No the table still has its two orders.
    services().answer({core::ResultNo});
    key(Qt::Key_F2);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM PNAL2024"_s), QStringList{u"2"_s});
    services().answer({core::ResultYes});
    key(Qt::Key_F2);
    EXPECT_EQ(prompts().last(), u"Jeste li sigurni da želite klonirati putni nalog?"_s);
    const QStringList copy = rows(u"SELECT PNAL_RBRADD, PNAL_DAT, PNAL_DATOBR, PNAL_PJM, PNAL_STA, "
                                  u"PNAL_NAP FROM PNAL2024 WHERE PNAL_RBR = 13"_s);
    const QStringList source = rows(u"SELECT PNAL_RBRADD, PNAL_DAT, PNAL_DATOBR, PNAL_PJM, "
                                    u"PNAL_STA, PNAL_NAP FROM PNAL2024 WHERE PNAL_RBR = 5"_s);
    ASSERT_EQ(copy.size(), 1);
    // The status is compared too: the clone of a locked order is locked itself.
    EXPECT_EQ(copy, source);
    // The clone becomes the current record, ready for editing.
    EXPECT_EQ(m_list->value(u"PNAL_RBR"_s).toInt(), 13);
}

TEST_P(OrderRegister, shift_f12_opens_the_column_layout_editor_of_pnal_when_released)
{
    order(5, QDate(2024, 4, 2));
    open();
    QWidget *view = m_form->grid()->view();
    QString key;
    // Reads the key of the layout being edited before rejecting the dialog, because the dialog is
    // gone once the key event returns.
    const auto close = [&key](QWidget *w) {
        key = w->findChild<QLineEdit *>(u"tdbt_sfrm_sif"_s)->text();
        static_cast<QDialog *>(w)->reject();
    };
    // Waits 300 milliseconds for a dialog that must not come. The press is sent without its
    // release, and stop() tells whether a dialog turned up meanwhile.
    test::ModalDriver onPress(u"rk_e_sfrm"_s, close, std::chrono::milliseconds(300));
    QTest::keyPress(view, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_FALSE(onPress.stop());
    const test::ModalDriver onRelease(u"rk_e_sfrm"_s, close);
    QTest::keyClick(view, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_TRUE(onRelease.done());
    EXPECT_EQ(key, u"PNAL"_s);
}

TEST_P(OrderRegister, locked_orders_refuse_edit_and_delete_and_lock_rights_hold)
{
    order(1, QDate(2024, 4, 2), {{u"PNAL_STA"_s, 1}});
    // The two entries stand in for the edit form while they are in scope and count the calls, so a
    // refused edit can be told from one that opened.
    int edits = 0;
    core::ScopedEntry edit(u"pn_e_pn1.Isprava_Edit"_s, [&edits](const QVariantList &) { ++edits; });
    core::ScopedEntry shiftEdit(u"pn_e_pn1.Isprava_ShiftEdit"_s,
                                [&edits](const QVariantList &) { ++edits; });
    open();
    key(Qt::Key_F4);
    key(Qt::Key_F4, Qt::ShiftModifier);
    key(Qt::Key_F8);
    // F4, Shift+F4 and F8 each give the same refusal, and for the delete it takes the place of the
    // question.
    EXPECT_EQ(prompts(), (QStringList{Locked, Locked, Locked}));
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM PNAL2024"_s), QStringList{u"1"_s});

    auto &user = services().services().user;
    // Unlocking and locking need different rights. User type 1 may not unlock and type 0 may,
    // while locking asks only for the right to write, so type 1 succeeds at the end.
    user.SessionUserType = 1;
    user.SessionUserName = u"Ana Anić"_s;
    click(u"cmdb_isprava_unlock"_s);
    EXPECT_TRUE(prompts().last().contains(u"nema administratorska prava!"_s));
    EXPECT_EQ(rows(u"SELECT PNAL_STA FROM PNAL2024"_s), QStringList{u"1"_s});

    user.SessionUserType = 0;
    click(u"cmdb_isprava_unlock"_s);
    EXPECT_EQ(rows(u"SELECT PNAL_STA FROM PNAL2024"_s), QStringList{u"0"_s});

    user.SessionUserType = 1;
    user.SessionUserCanWrite = 0;
    click(u"cmdb_isprava_lock"_s);
    EXPECT_TRUE(prompts().last().contains(u"nema pravo upisivanja!"_s));
    EXPECT_EQ(rows(u"SELECT PNAL_STA FROM PNAL2024"_s), QStringList{u"0"_s});

    user.SessionUserCanWrite = 1;
    click(u"cmdb_isprava_lock"_s);
    EXPECT_EQ(rows(u"SELECT PNAL_STA FROM PNAL2024"_s), QStringList{u"1"_s});
}

TEST_P(OrderRegister, print_blank_print_and_joppd_go_through_their_entries)
{
    order(4, QDate(2024, 6, 3), {{u"PNAL_ZAP"_s, 7}});
    QList<QVariantList> prints;
    QList<QVariantList> joppd;
    // Records the arguments and answers true, which the caller takes as a completed print.
    core::ScopedEntry print(u"pn_i_pn_obr2.Form_Init"_s, [&prints](const QVariantList &a) {
        prints << a;
        return QVariant(true);
    });
    core::ScopedEntry creation(u"joppd_e_obr9_zorvu.Form_Init"_s,
                               [&joppd](const QVariantList &a) { joppd << a; });
    // The setting picks the print entry: 2 leads to pn_i_pn_obr2, which is the one replaced above.
    // The mail test leaves the setting alone and gets pn_i_pn_obr1.
    services().services().settings.DcfgPnObrazac = 2;
    open();
    key(Qt::Key_F5);
    click(u"cmdb_isprava_printbianco"_s);
    click(u"cmdb_isprava_joppd"_s);
    ASSERT_EQ(prints.size(), 2);
    // A print of the current order is a range of one: the date and the number are each passed as
    // both start and end. The blank print below differs in its first argument, 2 instead of 0, and
    // passes no employee.
    EXPECT_EQ(prints[0],
              (QVariantList{0, 7, QDate(2024, 6, 3), QDate(2024, 6, 3), 4, 4, false, QString()}));
    EXPECT_EQ(prints[1].value(0).toInt(), 2);
    EXPECT_EQ(prints[1].value(1).toInt(), 0);
    ASSERT_EQ(joppd.size(), 1);
    EXPECT_EQ(joppd[0].value(0).toFloat(), 4.0f);
    EXPECT_EQ(joppd[0].value(1).toString(), u"PUTNI TROŠKOVI"_s);
}

// The mail action's fakes: the print writes the file it is given, the mail form records its
// arguments.
struct MailFakes
{
    // These fields come before the entries, whose functions write to them through this. The struct
    // must therefore stay where it was created.
    QList<QVariantList> prints;
    QList<QVariantList> mails;
    bool olderFileSeen = false;
    bool ownerOnlyWhileWriting = false;
    // Set to false, the print answers an invalid value and leaves the file as it found it.
    bool writes = true;
    core::ScopedEntry print{u"pn_i_pn_obr1.Form_Init"_s, [this](const QVariantList &a) {
                                prints << a;
                                // Argument 7 is the path of the PDF. The size and the permissions
                                // are taken before the file is opened for writing, since they are
                                // meant to show what the mail action prepared.
                                QFile file(a.value(7).toString());
                                olderFileSeen = file.size() > 0;
                                const QFileDevice::Permissions mode = file.permissions();
                                ownerOnlyWhileWriting =
                                    file.exists() &&
                                    !(mode & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                              QFileDevice::ReadOther | QFileDevice::WriteOther));
                                if (!writes)
                                    return QVariant();
                                if (!file.open(QIODevice::WriteOnly))
                                    return QVariant(false);
                                file.write("%PDF-1.4 nalog");
                                return QVariant(true);
                            }};
    core::ScopedEntry mail{u"sy_email_send.Email_Send"_s, [this](const QVariantList &a) {
                               mails << a;
                               return QVariant(true);
                           }};
};

TEST_P(OrderRegister, mail_writes_the_owner_only_pdf_and_opens_the_mail_form)
{
    employee(7, u"Horvat"_s, u"Ivan"_s, u"12345678901"_s, u"ivan@example.hr"_s);
    order(15, QDate(2024, 3, 8), {{u"PNAL_ZAP"_s, 7}});
    services().services().options.OptEmailUserSignature = u"Pozdrav"_s;
    // The name is made of the year and the order number, so mailing the same order again leads to
    // the same path.
    const QString path = QDir(services().programFolder()).filePath(u"TEMP/PNAL-2024-15.pdf"_s);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    {
        // The block closes the file before the mail action runs, so its five bytes are on disk
        // when the action meets it.
        QFile older(path);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("staro");
    }
    MailFakes fakes;
    open();
    click(u"cmdb_isprava_email"_s);
    ASSERT_EQ(fakes.prints.size(), 1);
    EXPECT_FALSE(fakes.olderFileSeen) << "the older file is removed first";
    EXPECT_TRUE(fakes.ownerOnlyWhileWriting) << "owner-only before the print writes";
    // Argument 6 is false for a print from the register and true here, where the result goes to
    // the path in argument 7.
    EXPECT_EQ(fakes.prints[0].value(6).toBool(), true);
    EXPECT_EQ(fakes.prints[0].value(7).toString(), path);
    const QFileDevice::Permissions mode = QFile::permissions(path);
    EXPECT_TRUE(mode.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(mode & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                         QFileDevice::WriteOther));
    ASSERT_EQ(fakes.mails.size(), 1);
    // The name is put together as first name and surname, the reverse of the filter combo. The
    // address comes from DZAP and the signature from the user's options.
    EXPECT_EQ(fakes.mails[0], (QVariantList{u"Ivan Horvat"_s, u"ivan@example.hr"_s,
                                            u"Ivan Horvat"_s, path, QString(), QString(), false,
                                            false, QString(), u"Pozdrav"_s, QString(), false}));

    // A print that answers nothing and leaves the file empty mails nothing.
    fakes.writes = false;
    click(u"cmdb_isprava_email"_s);
    EXPECT_EQ(fakes.prints.size(), 2);
    EXPECT_EQ(fakes.mails.size(), 1);
    EXPECT_EQ(prompts().last(), u"PDF datoteka putnog naloga nije napravljena."_s);
}

TEST_P(OrderRegister, mail_address_comes_from_payroll_only_by_a_real_oib)
{
    // Employee 7 has no OIB, employee 8 has one but no address of its own.
    employee(7, u"Horvat"_s, u"Ivan"_s);
    employee(8, u"Kovač"_s, u"Ana"_s, u"12345678901"_s);
    // A payroll employee without an OIB must never lend its address to one without.
    insert(
        u"ODTDJE"_s,
        {{u"ODTDJE_SIF"_s, 1}, {u"ODTDJE_OIB"_s, u""_s}, {u"ODTDJE_EMA"_s, u"tudji@example.hr"_s}});
    insert(u"ODTDJE"_s, {{u"ODTDJE_SIF"_s, 2},
                         {u"ODTDJE_OIB"_s, u"12345678901"_s},
                         {u"ODTDJE_EMA"_s, u"prvi@example.hr"_s}});
    insert(u"ODTDJE"_s, {{u"ODTDJE_SIF"_s, 3},
                         {u"ODTDJE_OIB"_s, u"12345678901"_s},
                         {u"ODTDJE_EMA"_s, u"drugi@example.hr"_s}});
    order(1, QDate(2024, 3, 8), {{u"PNAL_ZAP"_s, 7}});
    order(2, QDate(2024, 3, 9), {{u"PNAL_ZAP"_s, 8}});
    MailFakes fakes;
    open();
    goTo(1);
    click(u"cmdb_isprava_email"_s);
    goTo(2);
    click(u"cmdb_isprava_email"_s);
    ASSERT_EQ(fakes.mails.size(), 2);
    EXPECT_EQ(fakes.mails[0].value(1).toString(), QString());
    EXPECT_EQ(fakes.mails[1].value(1).toString(), u"drugi@example.hr"_s);
    // The address found is also written back to DZAP for employee 8, while employee 7 stays
    // without one.
    EXPECT_EQ(rows(u"SELECT DZAP_MB, DZAP_EMA FROM DZAP ORDER BY DZAP_MB"_s),
              (QStringList{u"7|"_s, u"8|drugi@example.hr"_s}));
}

// The question is asked each time; No leaves both orders in place and Yes removes the current one
// only.
TEST_P(OrderRegister, delete_asks_and_removes_the_order)
{
    order(1, QDate(2024, 4, 2));
    order(2, QDate(2024, 4, 3));
    open();
    goTo(2);
    services().answer({core::ResultNo});
    key(Qt::Key_F8);
    EXPECT_EQ(prompts(), QStringList{u"Jeste li sigurni da želite obrisati putni nalog?"_s});
    services().answer({core::ResultYes});
    key(Qt::Key_F8);
    EXPECT_EQ(rows(u"SELECT PNAL_RBR FROM PNAL2024"_s), QStringList{u"1"_s});
}

// A long year opens on its last order. A delete in its middle, far from the rows read at the
// list's ends, takes the order out of the list with a neighbour current, and a refresh after
// another user's new order keeps the current order.
TEST_P(OrderRegister, a_long_year_opens_at_its_last_order_and_delete_and_refresh_keep_the_place)
{
    {
        core::TransactionGuard guard(db().Connection());
        // 37 and 200 have no common factor, so the numbers 2 to 201 each occur once, stored out of
        // order. Number 1 is left free for the order that is added later.
        for (int i = 0; i < 200; ++i)
            order((i * 37) % 200 + 2, QDate(Year, 1, 1).addDays(i % 300));
        ASSERT_TRUE(guard.commit());
    }
    pn_e_pn0 &form = open();
    ASSERT_EQ(m_list->recordCount(), 200);
    // View rows count from 0, so the last of 200 orders is row 199, and as the list runs by number
    // from 2 it holds 201.
    EXPECT_EQ(m_list->currentViewRow(), 199);
    EXPECT_EQ(m_list->value(u"PNAL_RBR"_s).toInt(), 201);
    // The last order shows whole as the grid's current and marked row once the register stands
    // at its own size.
    ASSERT_TRUE(test::waitUntil([&form] { return form.isActiveWindow(); }));
    // Lets pending layout and scroll events finish; the row's place in the viewport is only final
    // after them.
    QApplication::processEvents();
    QTableView *view = form.grid()->view();
    const QModelIndex last = view->model()->index(199, 0);
    EXPECT_EQ(view->currentIndex().row(), 199);
    EXPECT_TRUE(view->selectionModel()->isRowSelected(199, {}));
    EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(last)))
        << view->visualRect(last).y() << '+' << view->visualRect(last).height() << " in "
        << view->viewport()->height();

    goTo(100);
    services().answer({core::ResultYes});
    key(Qt::Key_F8);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM PNAL2024 WHERE PNAL_RBR = 100"_s), QStringList{u"0"_s});
    EXPECT_EQ(m_list->recordCount(), 199);
    EXPECT_FALSE(shown().contains(100));
    // Either neighbour is accepted; what matters is that the list does not jump to one of its
    // ends.
    const int neighbour = m_list->value(u"PNAL_RBR"_s).toInt();
    EXPECT_TRUE(neighbour == 99 || neighbour == 101) << neighbour;

    // After the delete, order 150 is in view row 147. The new order 1 sorts in front and moves it
    // to row 148, so a refresh that kept the row number would land on 149.
    goTo(150);
    // Inserted through db() and not through the register's connection, so the open list knows
    // nothing of it until RequeryList.
    order(1, QDate(Year, 1, 1));
    form.RequeryList();
    EXPECT_EQ(m_list->recordCount(), 200);
    EXPECT_EQ(m_list->value(u"PNAL_RBR"_s).toInt(), 150);
}

TEST_P(OrderRegister, a_delete_whose_transaction_cannot_begin_is_not_called_a_failure)
{
    if (server())
        GTEST_SKIP() << "only SQLite refuses a second BEGIN";
    services().services().settings.ScfgTransmod = 1;
    order(1, QDate(2024, 4, 2));
    order(2, QDate(2024, 4, 3));
    open();
    goTo(2);
    // A transaction already open on the connection: the delete's own one cannot begin.
    QSqlDatabase company = core::app().CompanyDatabase->Connection();
    ASSERT_TRUE(company.transaction());
    services().answer({core::ResultYes});
    key(Qt::Key_F8);
    // The delete ran inside this outer transaction. It has to be committed before rows() can see
    // the result from the other connection.
    ASSERT_TRUE(company.commit());
    // The question is the only prompt: no failure message follows, and order 2 is in fact gone.
    EXPECT_EQ(prompts(), QStringList{u"Jeste li sigurni da želite obrisati putni nalog?"_s});
    EXPECT_EQ(rows(u"SELECT PNAL_RBR FROM PNAL2024"_s), QStringList{u"1"_s});
}

// The order is locked from the start, so each save below also shows that the lock does not cover
// the note window.
TEST_P(OrderRegister, note_saves_category_slip_and_note_even_on_a_locked_order)
{
    insert(u"DSIF"_s, {{u"DSIF_VRS"_s, u"PNAL"_s}, {u"DSIF_SIF"_s, u"3"_s}, {u"DSIF_BCK"_s, 255}});
    order(1, QDate(2024, 4, 2), {{u"PNAL_STA"_s, 1}, {u"PNAL_COLOR"_s, 0}});
    schema::TableRunSettings settings;
    settings.CompanyGod = Year;
    ASSERT_TRUE(schema::TableByCode(db(), u"TABLE221"_s, QString(), settings));
    int id = 0;
    // The tuples are desk, kind and number. Kind 2 is what the picker is expected to offer, so the
    // last slip must be missing from it. Number 17 occurs at two desks, which shows that the
    // offered list is not reduced to distinct numbers.
    for (const auto &[desk, kind, number] :
         {std::tuple{u"001"_s, 2, 5}, {u"001"_s, 2, 17}, {u"002"_s, 2, 17}, {u"001"_s, 1, 17}})
        insert(u"PFBL2024"_s, {{u"AUTOID"_s, ++id},
                               {u"PFBL_X"_s, kind},
                               {u"PFBL_FBL"_s, desk},
                               {u"PFBL_RBR"_s, number},
                               {u"PFBL_DAT"_s, QDate(2024, 4, 1)},
                               {u"PFBL_VUI"_s, u"EUR"_s},
                               {u"PFBL_KON"_s, u"1020"_s}});
    open();
    // Longer than what is stored: the check below expects the first 250 characters.
    const QString longNote(300, u'n');
    QColor window, categoryThree;
    // Runs while the click further down is blocked in the dialog, so the checks on the window's
    // state have to be made in here.
    const test::ModalDriver note(u"pn_e_pn9"_s, [&](QWidget *w) {
        auto *form = static_cast<pn_e_pn9 *>(w);
        auto *category = w->findChild<QLineEdit *>(u"tdbt_pnal_color"_s);
        // The stored category 0 is shown as an empty field.
        EXPECT_EQ(category->text(), QString());
        window = form->swatchColor();
        QTest::keyClicks(category, u"3"_s);
        categoryThree = form->swatchColor();
        category->clear();
        // A letter is not a category: after the save the column holds 0.
        QTest::keyClicks(category, u"x"_s);
        // The slip comes from the payment-slip picker, which offers payment slips only.
        QStringList offered;
        // A second driver inside the first, created before the drop-down is triggered because the
        // picker blocks as well.
        const test::ModalDriver picker(u"sy_brtra"_s, [&](QWidget *p) {
            auto *slips = static_cast<pickers::sy_brtra *>(p);
            core::Recordset &rs = slips->recordset();
            for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
                offered << rs.value(u"PFBL_FBL"_s).toString().trimmed() + u'/' +
                               rs.value(u"PFBL_X"_s).toString() + u'/' +
                               rs.value(u"PFBL_RBR"_s).toString();
            // First and then next makes 001/2/17 the current slip, and Return takes it. Only its
            // number, 17, goes into the note window.
            slips->toolAction(u"IDFIRST"_s)->trigger();
            slips->toolAction(u"IDNEXT"_s)->trigger();
            QTest::keyClick(slips->grid()->view(), Qt::Key_Return);
        });
        w->findChild<QAction *>(u"tdbt_pnal_bla_dropdown"_s)->trigger();
        EXPECT_TRUE(picker.done());
        EXPECT_EQ(offered, (QStringList{u"001/2/5"_s, u"001/2/17"_s, u"002/2/17"_s}));
        EXPECT_EQ(w->findChild<QLineEdit *>(u"tdbt_pnal_bla"_s)->text(), u"17"_s);
        w->findChild<QLineEdit *>(u"tdbt_pnal_nap"_s)->setText(longNote);
        QTest::mouseClick(w->findChild<QPushButton *>(u"cmdb_uredu"_s), Qt::LeftButton);
    });
    click(u"cmdb_isprava_nap"_s);
    ASSERT_TRUE(note.done());
    EXPECT_EQ(categoryThree, QColor(255, 0, 0));
    EXPECT_NE(window, categoryThree);
    EXPECT_EQ(rows(u"SELECT PNAL_COLOR, PNAL_BLA, PNAL_NAP FROM PNAL2024"_s),
              QStringList{u"0|17|"_s + longNote.left(250)});

    // Changes the category and then leaves by the cancel button; the stored value has to stay 0.
    const test::ModalDriver cancelled(u"pn_e_pn9"_s, [](QWidget *w) {
        w->findChild<QLineEdit *>(u"tdbt_pnal_color"_s)->setText(u"3"_s);
        QTest::mouseClick(w->findChild<QPushButton *>(u"cmdb_odustani"_s), Qt::LeftButton);
    });
    click(u"cmdb_isprava_nap"_s);
    ASSERT_TRUE(cancelled.done());
    EXPECT_EQ(rows(u"SELECT PNAL_COLOR FROM PNAL2024"_s), QStringList{u"0"_s});

    // Page Down saves as OK does, once it is released.
    const test::ModalDriver paged(u"pn_e_pn9"_s, [](QWidget *w) {
        auto *category = w->findChild<QLineEdit *>(u"tdbt_pnal_color"_s);
        category->setText(u"3"_s);
        // A press without a release, after which the window must still be open. The full key click
        // that follows brings the release that saves and closes.
        QTest::keyPress(category, Qt::Key_PageDown);
        EXPECT_TRUE(w->isVisible()) << "the press alone saves nothing";
        QTest::keyClick(category, Qt::Key_PageDown);
    });
    click(u"cmdb_isprava_nap"_s);
    ASSERT_TRUE(paged.done());
    EXPECT_EQ(rows(u"SELECT PNAL_COLOR FROM PNAL2024"_s), QStringList{u"3"_s});
}

TEST_P(OrderRegister, a_note_field_the_list_refuses_leaves_the_others_stored)
{
    order(1, QDate(2024, 4, 2), {{u"PNAL_COLOR"_s, 0}});
    // A list without the category: that field is refused, the slip and the note are stored.
    core::Recordset list;
    ASSERT_TRUE(list.open(db(),
                          u"SELECT AUTOID, PNAL_RBR, PNAL_RBRADD, PNAL_BLA, PNAL_NAP "
                          u"FROM PNAL2024 ORDER BY PNAL_RBR"_s,
                          {}, core::LockType::Optimistic, core::Fetch::AsNeeded));
    list.moveFirst();
    // The three values are category, slip and note. The refused category comes first, so the test
    // also shows that the fields after it are still written.
    const core::Status saved = SaveOrderNote(list, {u"3"_s, u"17"_s, u"napomena"_s});
    ASSERT_FALSE(saved.ok());
    // The failure names the refused field, so the user can be told which part was not saved.
    EXPECT_TRUE(saved.failure().detail.contains(u"PNAL_COLOR"_s));
    EXPECT_EQ(rows(u"SELECT PNAL_COLOR, PNAL_BLA, PNAL_NAP FROM PNAL2024"_s),
              QStringList{u"0|17|napomena"_s});
}

// The rebuild dialog, shown without blocking; the options are ticked through their boxes.
struct Rebuild
{
    pn_r_pn form;
    // Shown without a modal loop, so a test can set the criteria step by step. It needs the
    // fixture's services, so create it inside a test.
    Rebuild()
    {
        form.show();
        QApplication::setActiveWindow(&form);
    }
    // The click toggles the box: a second call on the same dialog switches renumbering off again.
    // The point lies on the box's indicator.
    void renumber(const QDate &from, int start)
    {
        QTest::mouseClick(form.findChild<QCheckBox *>(u"chkb_krit_rrbr"_s), Qt::LeftButton, {},
                          QPoint(6, 6));
        form.findChild<common::DateInput *>(u"tdbd_krit_rrbr_dat"_s)->setDate(from);
        form.findChild<common::NumberInput *>(u"tdbn_krit_rrbr_prb"_s)
            ->setValue(core::Decimal::fromInt(start));
    }
    void odometer(const QDate &from)
    {
        QTest::mouseClick(form.findChild<QCheckBox *>(u"chkb_krit_rkm"_s), Qt::LeftButton, {},
                          QPoint(6, 6));
        form.findChild<common::DateInput *>(u"tdbd_krit_rkm_dat"_s)->setDate(from);
    }
    // A run whose criteria hold asks for confirmation, so the answer has to be queued before the
    // call. When a criterion is missing, the prompt about it comes first and no answer is needed.
    void run()
    {
        QTest::mouseClick(form.findChild<QPushButton *>(u"cmdb_krit_ok"_s), Qt::LeftButton);
    }
    QStringList lines()
    {
        QStringList result;
        auto *list = form.findChild<QListWidget *>(u"lbox_proc"_s);
        for (int i = 0; i < list->count(); ++i)
            result << list->item(i)->text();
        return result;
    }
    // The button changes to "&Kraj" once a run has ended, whether it succeeded or failed.
    QString stopCaption() { return form.findChild<QPushButton *>(u"cmdb_proc_cancel"_s)->text(); }
};

TEST_P(OrderRegister, rebuild_renumbers_by_date_from_the_start_number)
{
    // By date the orders stand as 2/A, 3 and 1, so they become 1, 2 and 3. The sub-number A is
    // cleared along the way.
    order(1, QDate(2024, 3, 3));
    order(2, QDate(2024, 3, 1), {{u"PNAL_RBRADD"_s, u"A"_s}});
    order(3, QDate(2024, 3, 2));
    {
        Rebuild r;
        r.renumber(QDate(2024, 1, 1), 1);
        services().answer({core::ResultYes});
        r.run();
        EXPECT_EQ(r.lines(),
                  (QStringList{u"Početak obnavljanja naloga."_s, u"Obnavljanje rednih brojeva."_s,
                               u"Kraj obnavljanja putnih naloga."_s}));
        EXPECT_EQ(r.stopCaption(), u"&Kraj"_s);
    }
    // The engines return a date column with or without a time part, so the time is cut off before
    // comparing.
    EXPECT_EQ(rows(u"SELECT PNAL_RBR, PNAL_RBRADD, PNAL_DAT FROM PNAL2024 ORDER BY PNAL_RBR"_s)
                  .join(u' ')
                  .remove(u"T00:00:00"_s)
                  .remove(u".000"_s),
              u"1||2024-03-01 2||2024-03-02 3||2024-03-03"_s);

    // From June on with 50: earlier orders keep their numbers.
    order(4, QDate(2024, 6, 10));
    // Dated before order 4 despite its higher number, so it gets 50 and order 4 gets 51.
    order(5, QDate(2024, 6, 2));
    {
        Rebuild r;
        r.renumber(QDate(2024, 6, 1), 50);
        services().answer({core::ResultYes});
        r.run();
    }
    EXPECT_EQ(rows(u"SELECT PNAL_RBR FROM PNAL2024 ORDER BY PNAL_DAT"_s),
              (QStringList{u"1"_s, u"2"_s, u"3"_s, u"50"_s, u"51"_s}));

    // A start number that an earlier order holds changes nothing.
    const QStringList before =
        rows(u"SELECT PNAL_RBR, PNAL_RBRADD FROM PNAL2024 ORDER BY AUTOID"_s);
    {
        Rebuild r;
        // The order of 2 March already has number 2 and lies before the starting date, so it would
        // not be renumbered and the two would clash.
        r.renumber(QDate(2024, 6, 1), 2);
        services().answer({core::ResultYes});
        r.run();
        // The closing line stays away after a failure, but the button still changes and the dialog
        // is no longer running, so it can be closed.
        EXPECT_FALSE(r.lines().contains(u"Kraj obnavljanja putnih naloga."_s));
        EXPECT_EQ(r.stopCaption(), u"&Kraj"_s);
        EXPECT_FALSE(r.form.running());
    }
    EXPECT_TRUE(prompts().last().startsWith(u"Redni broj 2 već ima putni nalog"_s));
    EXPECT_EQ(rows(u"SELECT PNAL_RBR, PNAL_RBRADD FROM PNAL2024 ORDER BY AUTOID"_s), before);
}

TEST_P(OrderRegister, rebuild_clears_leftover_temporary_numbers_and_a_late_failure_changes_nothing)
{
    // Left at 900001 by an interrupted run and dated after an order that moves first.
    order(1, QDate(2024, 3, 1));
    order(900001, QDate(2024, 3, 5));
    RebuildChoice choice;
    choice.renumber = true;
    choice.renumberFrom = QDate(2024, 1, 1);
    choice.startNumber = 1;
    const auto noSteps = [](const QString &) {};
    const core::Status first = RebuildOrders(db(), Year, choice, noSteps);
    ASSERT_TRUE(first.ok()) << first.failure().detail.toStdString();
    EXPECT_EQ(rows(u"SELECT PNAL_RBR FROM PNAL2024 ORDER BY PNAL_DAT"_s),
              (QStringList{u"1"_s, u"2"_s}));

    // The second number no longer fits the field: the temporary numbers are already written
    // when the rebuild fails, and all of it is undone.
    const QStringList before =
        rows(u"SELECT PNAL_RBR, PNAL_RBRADD FROM PNAL2024 ORDER BY AUTOID"_s);
    // The first order takes 2147483647, the largest 32-bit value. The second would need
    // 2147483648, so the failure comes only after work has been done.
    choice.startNumber = std::numeric_limits<qint32>::max();
    const core::Status late = RebuildOrders(db(), Year, choice, noSteps);
    EXPECT_FALSE(late.ok());
    // A depth of 0 shows that the rebuild ended its transaction on the way out; an open one would
    // catch later writes on this connection.
    EXPECT_EQ(core::TransactionGuard::depth(db().Connection()), 0);
    EXPECT_EQ(rows(u"SELECT PNAL_RBR, PNAL_RBRADD FROM PNAL2024 ORDER BY AUTOID"_s), before);
}

TEST_P(OrderRegister, rebuild_checks_its_criteria_and_chains_odometers_per_vehicle)
{
    // The end reading is the start plus the trips: 1000 + 120 + 120 = 1240. The 15 kilometres in
    // PNAL_LKMPS are not part of it but come before the vehicle's next order, which starts at
    // 1255.
    order(10, QDate(2024, 2, 1),
          {{u"PNAL_VPS"_s, u"ZG-1"_s},
           {u"PNAL_PKMPS"_s, 1000},
           {u"PNAL_PT1RA"_s, 120},
           {u"PNAL_PT2RA"_s, 120},
           {u"PNAL_LKMPS"_s, 15}});
    // The start of 0 is replaced by 1255 from the order before, and 80 more give 1335.
    order(11, QDate(2024, 2, 5),
          {{u"PNAL_VPS"_s, u"ZG-1"_s}, {u"PNAL_PKMPS"_s, 0}, {u"PNAL_PT1RA"_s, 80}});
    // Without a vehicle the order belongs to no chain: it keeps its own start of 500 and only gets
    // its end, 530.
    order(12, QDate(2024, 2, 6),
          {{u"PNAL_VPS"_s, u""_s}, {u"PNAL_PKMPS"_s, 500}, {u"PNAL_PT7RA"_s, 30}});
    {
        Rebuild r;
        r.renumber(QDate(), 1);
        r.form.findChild<common::DateInput *>(u"tdbd_krit_rrbr_dat"_s)->setDate(QDate());
        r.run();
        // Unticks renumbering, since each call toggles the box, so that the odometer's own date
        // check is the one that answers next.
        r.renumber(QDate(), 0);
        r.odometer(QDate());
        r.form.findChild<common::DateInput *>(u"tdbd_krit_rkm_dat"_s)->setDate(QDate());
        r.run();
        EXPECT_EQ(prompts(),
                  QStringList{u"Datum mora biti popunjen!"_s} << u"Datum mora biti popunjen!"_s);
        // Unticks the odometer box so that the next call ticks it again, this time with a date.
        r.odometer(QDate());
        r.odometer(QDate(2024, 1, 1));
        services().answer({core::ResultYes});
        r.run();
        EXPECT_EQ(r.lines(),
                  (QStringList{u"Početak obnavljanja naloga."_s, u"Obnavljanje kilometraže."_s,
                               u"Kraj obnavljanja putnih naloga."_s}));
    }
    EXPECT_EQ(rows(u"SELECT PNAL_RBR, PNAL_PKMPS, PNAL_ZKMPS FROM PNAL2024 ORDER BY PNAL_RBR"_s),
              (QStringList{u"10|1000|1240"_s, u"11|1255|1335"_s, u"12|500|530"_s}));

    // With nothing ticked the run is still confirmed and goes from the opening line straight to
    // the closing one.
    Rebuild nothing;
    services().answer({core::ResultYes});
    nothing.run();
    EXPECT_EQ(nothing.lines(), (QStringList{u"Početak obnavljanja naloga."_s,
                                            u"Kraj obnavljanja putnih naloga."_s}));

    Rebuild noStart;
    // A start number of 0 counts as not filled in. The run stops before any line is written.
    noStart.renumber(QDate(2024, 1, 1), 0);
    noStart.run();
    EXPECT_EQ(prompts().last(), u"Početni redni broj naloga mora biti popunjen!"_s);
    EXPECT_TRUE(noStart.lines().isEmpty());
}

TEST_P(OrderRegister, a_stopped_code_pass_keeps_the_orders_it_has_checked)
{
    for (int number : {1, 2, 3})
        order(number, QDate(2024, 5, number), {{u"PNAL_DNZOB"_s, u"AT"_s}});
    int asked = 0;
    // Stopped before the second order: the first one's codes stay.
    const auto done = CheckOrderJoppdCodes(db(), Year, [&](int) { return ++asked < 2; });
    // A stop is not an error: the status is ok and only the value tells that the pass is
    // incomplete.
    ASSERT_TRUE(done.ok());
    EXPECT_FALSE(done.value()) << "a stopped pass is not complete";
    QStringList codes = rows(u"SELECT PNAL_DNJOPPD_OZNNPR, PNAL_DNJOPPD_OZNNIO FROM PNAL2024"_s);
    // The query has no order of its own. After sorting, "17|4" comes before "|", because the digit
    // has the lower character code.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (QStringList{u"17|4"_s, u"|"_s, u"|"_s}));
    EXPECT_EQ(core::TransactionGuard::depth(db().Connection()), 0);
}

TEST_P(OrderRegister, data_check_fills_names_totals_and_codes_once)
{
    employee(7, u"Horvat"_s, u"Ivan"_s);
    // Each gap has one thing to fill it: the name comes from employee 7, the total from 48 + 48 =
    // 96, and the first pair of codes from the country AT. The second pair is already set to 18
    // and 1 and must survive.
    order(1, QDate(2024, 5, 2),
          {{u"PNAL_ZAP"_s, 7},
           {u"PNAL_ZAPIIP"_s, u""_s},
           {u"PNAL_PT1IZ"_s, 48},
           {u"PNAL_PT2IZ"_s, 48},
           {u"PNAL_PTUKIZ"_s, 0},
           {u"PNAL_DNZOB"_s, u"AT"_s},
           {u"PNAL_DN2ZOB"_s, u"AT"_s},
           {u"PNAL_DN2JOPPD_OZNNPR"_s, u"18"_s},
           {u"PNAL_DN2JOPPD_OZNNIO"_s, u"1"_s}});
    // Employee 99 does not exist and the country is empty, so neither a name nor codes can be
    // derived.
    order(2, QDate(2024, 5, 3), {{u"PNAL_ZAP"_s, 99}, {u"PNAL_DNZOB"_s, u""_s}});
    // The checks below address these columns by position: 1 is the name, 2 the total, and from 4
    // on come the four codes.
    const QString columns = u"SELECT PNAL_RBR, PNAL_ZAPIIP, PNAL_PTUKIZ, PNAL_DNUKIZ, "
                            u"PNAL_DNJOPPD_OZNNPR, PNAL_DNJOPPD_OZNNIO, PNAL_DN2JOPPD_OZNNPR, "
                            u"PNAL_DN2JOPPD_OZNNIO FROM PNAL2024 ORDER BY PNAL_RBR"_s;
    const auto start = [](pn_u_chk &form) {
        form.show();
        QTest::mouseClick(form.findChild<QPushButton *>(u"cmdb_krit_uredu"_s), Qt::LeftButton);
    };
    const auto lines = [](pn_u_chk &form) {
        QStringList result;
        auto *list = form.findChild<QListWidget *>(u"lbox_proc"_s);
        for (int i = 0; i < list->count(); ++i)
            result << list->item(i)->text();
        return result;
    };
    QStringList first;
    {
        pn_u_chk form;
        start(form);
        EXPECT_EQ(lines(form), (QStringList{u"Početak provjere podataka."_s,
                                            u"Provjera podataka u tabeli PNAL2024"_s,
                                            u"Provjera podataka završena."_s}));
        EXPECT_FALSE(form.findChild<QLabel *>(u"pbox_krit_pnal"_s)->isHidden());
        first = rows(columns);
    }
    ASSERT_EQ(first.size(), 2);
    // Compared as a number, since the text of an amount may have a different count of decimals on
    // each engine.
    const QString money = first[0].section(u'|', 2, 2);
    EXPECT_EQ(money.toDouble(), 96.0);
    EXPECT_EQ(first[0].section(u'|', 1, 1), u"Ivan Horvat"_s);
    EXPECT_EQ(first[0].section(u'|', 4), u"17|4|18|1"_s);
    EXPECT_EQ(first[1].section(u'|', 1, 1), QString()) << "an unknown employee keeps no name";
    EXPECT_EQ(first[1].section(u'|', 4), u"|||"_s);

    {
        pn_u_chk again;
        start(again);
    }
    // A second run has to leave each value as the first one left it, so the check can be repeated
    // at will.
    EXPECT_EQ(rows(columns), first);

    // A stop during the code pass: the order it stopped at and the rest keep their codes.
    order(3, QDate(2024, 5, 4), {{u"PNAL_DNZOB"_s, u"SI"_s}});
    pn_u_chk stopped;
    stopped.show();
    auto *stop = stopped.findChild<QPushButton *>(u"cmdb_proc_prekid"_s);
    // The click on the start button returns only when the check is over. The stop is therefore
    // queued beforehand and takes effect when the check lets events through.
    QMetaObject::invokeMethod(
        stop, [stop] { stop->click(); }, Qt::QueuedConnection);
    QTest::mouseClick(stopped.findChild<QPushButton *>(u"cmdb_krit_uredu"_s), Qt::LeftButton);
    EXPECT_FALSE(lines(stopped).contains(u"Provjera podataka završena."_s));
    EXPECT_TRUE(stopped.findChild<QLabel *>(u"pbox_krit_pnal"_s)->isHidden());
    EXPECT_EQ(stop->text(), u"&Kraj"_s);
    // Order 3 has a country that would yield codes, so an empty column shows that the pass ended
    // before it.
    EXPECT_EQ(rows(u"SELECT PNAL_DNJOPPD_OZNNPR FROM PNAL2024 WHERE PNAL_RBR = 3"_s),
              QStringList{QString()});
    // After a run the same button closes the window.
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_FALSE(stopped.isVisible());
}

TEST_P(OrderRegister, entries_open_the_register_and_the_rebuild_rereads_it)
{
    order(1, QDate(2024, 4, 2));
    installTravelEntries();
    auto &entries = core::EntryRegistry::instance();
    int rebuildOpened = 0;
    int shownAfter = -1;
    // Has to exist before the entry is called, because the register opens modally and the call
    // returns only when it is closed.
    const test::ModalDriver registerForm(u"pn_e_pn0"_s, [&](QWidget *w) {
        auto *form = static_cast<pn_e_pn0 *>(w);
        EXPECT_EQ(w->windowTitle(), u"Evidencija putnih naloga"_s);
        QAction *rebuild = form->toolAction(u"tbrefresh"_s);
        ASSERT_NE(rebuild, nullptr);
        EXPECT_EQ(rebuild->text(), u"&Obnova"_s);
        // Only the administrator passes the lock.
        services().services().user.SessionUserType = 1;
        // Takes no form name, so it reacts to whatever dialog might open within 300 milliseconds.
        // For user type 1 none should.
        test::ModalDriver refused([](QWidget *d) { d->close(); }, std::chrono::milliseconds(300));
        QTest::mouseClick(form->toolBar()->widgetForAction(rebuild), Qt::LeftButton);
        EXPECT_FALSE(refused.stop());
        services().services().user.SessionUserType = 0;
        // Added behind the register's back, so the list can only show it after being read again.
        order(2, QDate(2024, 4, 3));
        const test::ModalDriver dialog(u"pn_r_pn"_s, [&](QWidget *d) {
            ++rebuildOpened;
            // Escape leaves the rebuild without running it. The count below rises to 2 all the
            // same, so the list is read again however the dialog ends.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(form->toolBar()->widgetForAction(rebuild), Qt::LeftButton);
        shownAfter = form->list().recordCount();
        // Closes the register; without this the entry call would not return.
        QTest::keyClick(form->grid()->view(), Qt::Key_Escape);
    });
    EXPECT_TRUE(entries.call({u"pn_e_pn0.Form_Init"_s, {}}));
    EXPECT_TRUE(registerForm.done());
    EXPECT_EQ(rebuildOpened, 1);
    EXPECT_EQ(shownAfter, 2) << "the list is read again after the rebuild";

    const test::ModalDriver check(u"pn_u_chk"_s, [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"Provjera podataka"_s);
        EXPECT_TRUE(w->findChild<QCheckBox *>(u"chkb_krit_pnal"_s)->isChecked());
        QTest::mouseClick(w->findChild<QPushButton *>(u"cmdb_krit_odustani"_s), Qt::LeftButton);
    });
    EXPECT_TRUE(entries.call({u"pn_u_chk.Form_Init"_s, {}}));
    EXPECT_TRUE(check.done());
}

TEST_P(OrderRegister, a_clone_that_cannot_be_stored_rolls_back_and_says_why)
{
    order(5, QDate(2024, 4, 2));
    core::Recordset readOnly;
    // Opened without the optimistic lock type the other lists ask for, so the clone cannot add its
    // record and has to fail.
    ASSERT_TRUE(readOnly.open(db(), OrderListStatement(Year)));
    readOnly.moveFirst();
    const auto cloned = CloneOrder(db(), Year, readOnly, true);
    ASSERT_FALSE(cloned.ok());
    // The failure carries two texts: a fixed sentence for the user, and a detail with the cause,
    // which only has to be present.
    EXPECT_EQ(cloned.failure().userText, u"Spremanje putnog naloga nije uspjelo."_s);
    EXPECT_FALSE(cloned.failure().detail.isEmpty());
    EXPECT_EQ(core::TransactionGuard::depth(db().Connection()), 0);
    EXPECT_EQ(rows(u"SELECT PNAL_RBR FROM PNAL2024"_s), QStringList{u"5"_s});
    // The connection takes a new transaction: nothing was left open.
    core::TransactionGuard after(db().Connection());
    EXPECT_TRUE(after.isActive());
}

// A TEST_P suite runs only once it is instantiated, which happens here for the whole fixture.
ZORVU_ENGINE_TESTS(OrderRegister);

} // namespace
