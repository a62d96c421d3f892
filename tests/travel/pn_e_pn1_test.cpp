/*
 * Drives the travel order editor through its widgets, much as a user would, and checks both what
 * the inputs show and what reaches the PNAL2025 table. One fixture prepares the company database
 * and the register's recordset the editor opens on; a second one adds countries, currencies and
 * codes for the calculation pages and the wizard. The helpers write values straight into the
 * inputs, and `leave` moves the focus to set off the reactions that wait for it. Modal windows
 * block the call that opens them, so a driver is set up before that call.
 */
#include <common/engine/registerlist.h>
#include <travel/engine/orderheader.h>
#include <travel/engine/orderrecord.h>
#include <travel/engine/orderregister.h>
#include <travel/forms/pn_e_pn1.h>
#include <travel/forms/pn_e_pn2.h>
#include <travel/forms/travelentries.h>

#include <pickers/forms/sy_brsif.h>

#include <schema/engine/tableregistry.h>

#include <common/forms/datagrid.h>
#include <common/forms/dateinput.h>
#include <common/forms/numberinput.h>
#include <common/forms/timeinput.h>
#include <common/forms/sy_ctrla.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/twips.h>

#include <support/enginefixture.h>
#include <support/testsupport.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

using namespace zorvu;
using namespace zorvu::travel;
using namespace Qt::Literals::StringLiterals;
using core::Decimal;

namespace {

// The year is also part of names written out further down, PNAL2025 and OrderListStatement(2025),
// so those have to change together with this value.
constexpr int Year = 2025;

// Both lists are compared position by position: a column added to TABLE220 or moved in it needs
// the same change at the same place in OrderRecord. The sizes are asserted before the loop,
// because one counter indexes both lists.
TEST(OrderRecord, lists_every_field_of_the_order_table_with_its_input)
{
    const schema::TableDefinition *def = schema::TableRegistry::instance().byCode(u"TABLE220"_s);
    ASSERT_NE(def, nullptr);
    const std::vector<OrderField> &record = OrderRecord();
    ASSERT_EQ(record.size(), 244u);
    ASSERT_EQ(record.size(), def->fields.size());
    for (std::size_t i = 0; i < record.size(); ++i)
        EXPECT_EQ(record[i].name, QString::fromLatin1(def->fields[i].name));
    struct Expected
    {
        const char16_t *field, *input, *caption;
        int size;
    };
    // The text fields in this sample carry a length, such as 80 for PNAL_REL, while the numbers,
    // the time and the checkbox have 0. A field can belong to the record without having an input:
    // PNAL_ZAPIIP is such a one, and the save fills it with the employee's name.
    for (const Expected &e : {
             Expected{u"PNAL_RBR", u"tdbn_pnal_rbr", u"Redni broj*:", 0},
             Expected{u"PNAL_REL", u"tdbt_pnal_rel", u"službeno putuje u mjesto*:", 80},
             Expected{u"PNAL_DN2ZOB", u"tdbt_pnal_dn2zob", u"Zemlja:", 3},
             Expected{u"PNAL_DNTEC", u"tdbn_pnal_dntec", u"tecaj:", 0},
             Expected{u"PNAL_DN7TEC", u"tdbn_pnal_dn7tec", u"tečaj:", 0},
             Expected{u"PNAL_DN3VOD", u"tdbv_pnal_dn3vod", u"", 0},
             Expected{u"PNAL_DNJOPPD_OZNNPR", u"tdbt_pnal_dnjoppd_oznnpr", u"15.1.onp", 2},
             Expected{u"PNAL_DN2JOPPD_OZNNPR", u"", u"", 2},
             Expected{u"PNAL_PT7JOPPD_OZNNIO", u"tdbt_pnal_pt7joppd_oznnio", u"", 1},
             Expected{u"PNAL_OT1NEISP", u"chkb_pnal_ot1neisp", u"Neispl.", 0},
             Expected{u"PNAL_ZAPIIP", u"", u"", 40},
             Expected{u"PNAL_VDN", u"", u"", 0},
         }) {
        const OrderField *f = OrderRecordField(QString::fromUtf16(e.field));
        // Asserted, because the lines below dereference it; the name in the message tells which
        // entry of the table is missing.
        ASSERT_NE(f, nullptr) << QString::fromUtf16(e.field).toStdString();
        EXPECT_EQ(f->input, QString::fromUtf16(e.input));
        EXPECT_EQ(f->caption, QString::fromUtf16(e.caption));
        EXPECT_EQ(f->size, e.size) << f->name.toStdString();
    }
}

// A company on either engine in working year 2025 with the order, employee and route
// tables, open as the process's company database.
class TravelOrderEditor : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or a fatal failure in the base set-up only returns from that call. Without this
        // check the code below would go on with services or a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &app = services().services();
        app.CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
        // The company database gets a connection of its own, apart from the one behind db(). What
        // a test reads through db() is therefore what the editor has really committed, and a
        // transaction that stays open on one side can block the other.
        ASSERT_TRUE(openSecondConnection(*app.CompanyDatabase));
        core::SyLibClsCompany &company = *app.CurrentCompany;
        company.CompanyGod = QString::number(Year);
        company.CompanyMje = u"Zagreb"_s;
        company.CompanyGodROd = company.CompanyROd = u"01.01.2025"_s;
        company.CompanyGodRDo = company.CompanyRDo = u"31.12.2025"_s;
        app.user.SessionUserLogin = u"ana"_s;
        // The route layout the tests start from. A test that needs the other layout sets 2 before
        // it opens the editor.
        app.settings.DcfgPnRelacija = 1;
        schema::TableRunSettings settings;
        settings.CompanyGod = Year;
        // The working year in `settings` goes into the creation of the tables; the order table of
        // that year is the PNAL2025 the tests fill and query.
        for (const char16_t *code : {u"TABLE220", u"TABLE110", u"TABLE109"})
            ASSERT_TRUE(schema::TableByCode(db(), QString::fromUtf16(code), QString(), settings));
        // The one employee in the register. Orders with number 40000 show and store "Ana Horvat";
        // another number, such as 41, stands for an unknown employee.
        insert(u"DZAP"_s, {{u"DZAP_MB"_s, 40000},
                           {u"DZAP_IME"_s, u"Ana"_s},
                           {u"DZAP_PRE"_s, u"Horvat"_s},
                           {u"DZAP_ZAN"_s, u"vozač"_s}});
    }

    void TearDown() override
    {
        // The register set goes first, while the connections are still open, then the company
        // connection, and the base fixture comes last because it takes down what the others rest
        // on. The checks on the services are needed because this also runs after a set-up that
        // stopped early.
        m_register.reset();
        if (core::AppServices::exists() && core::app().CompanyDatabase)
            core::app().CompanyDatabase->Connection_Close();
        EngineTest::TearDown();
    }

    // Values are bound, but the table and column names go into the statement as they are, so they
    // must be fixed names from the test. A failed assertion ends only this helper: the calling
    // test goes on and fails later on the row it misses.
    void insert(const QString &table, const QList<std::pair<QString, QVariant>> &values)
    {
        QStringList names;
        QStringList marks;
        for (const auto &v : values) {
            names << v.first;
            marks << u"?"_s;
        }
        QSqlQuery q(db().Connection());
        ASSERT_TRUE(q.prepare(
            u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, names.join(u','), marks.join(u','))));
        for (const auto &v : values)
            q.addBindValue(v.second);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    void insertOrder(int number, QList<std::pair<QString, QVariant>> values = {},
                     const QString &subNumber = QString())
    {
        // A null QString would be bound as SQL NULL, so a sub-number that was not passed is
        // replaced before binding. The number is prepended last and thus stands first; a caller
        // must not pass either of the two columns again in `values`, or the column would appear
        // twice in the INSERT.
        values.prepend({u"PNAL_RBRADD"_s, subNumber.isEmpty() ? u""_s : subNumber});
        values.prepend({u"PNAL_RBR"_s, number});
        insert(u"PNAL2025"_s, values);
    }

    // Gives each row as its columns joined by '|', which lets a test compare a whole result in one
    // go. NULL and empty text look the same in it, so a test that has to tell them apart asks with
    // IS NULL in the statement. A failed query is reported and gives an empty list.
    QStringList rows(const QString &sql)
    {
        QStringList result;
        QSqlQuery q(db().Connection());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            result << row.join(u'|');
        }
        return result;
    }

    // The register's list, as its entry opens it: read as needed, shown first at its last row.
    core::Recordset &registerSet()
    {
        // Each call replaces the set of the call before. An editor that was opened on the earlier
        // set must therefore be finished before the next one is opened; looking at its window is
        // all that is left to do with it.
        m_register = std::make_unique<core::Recordset>();
        EXPECT_TRUE(common::openRegisterList(*m_register, OrderListStatement(2025), true));
        EXPECT_TRUE(m_register->readsAsNeeded());
        return *m_register;
    }

    // The editor on the register's set, shown and active; edit modes work on the set's first
    // row.
    std::unique_ptr<pn_e_pn1> open(int mode = pn_e_pn1::AddMode, bool fixedHours = false)
    {
        core::Recordset &rs = registerSet();
        auto form = std::make_unique<pn_e_pn1>(rs, mode, fixedHours);
        form->show();
        // The tests ask for hasFocus() and send keys, and in Qt a widget has the focus only in the
        // active window. Without the wait those checks would depend on how fast the window comes
        // up.
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }

    QStringList prompts() { return services().messages().prompts(); }

    // Has to outlive the editors, which are handed a reference to it. They are locals of the test
    // bodies and so are gone by the time TearDown resets it.
    std::unique_ptr<core::Recordset> m_register;
};

common::NumberInput *num(QWidget *form, const QString &name)
{
    auto *input = form->findChild<common::NumberInput *>(name);
    // Not an ASSERT, since the function returns a value; the name is in the log before the caller
    // uses the pointer.
    EXPECT_NE(input, nullptr) << name.toStdString();
    return input;
}

// The value of a number input as plain text ("530.5"); "" when it is empty.
QString valueOf(QWidget *form, const QString &name)
{
    const auto v = num(form, name)->value();
    // Normalizing drops trailing zeros, so an entry of 0.40 reads "0.4" here. Checks on the number
    // itself use this, while checks on how it is displayed use textOf, which gives "1,078000"
    // where this gives "1.078".
    return v ? v->normalized().toString() : QString();
}

QString textOf(QWidget *form, const QString &name)
{
    // Works for date, time, number and text inputs alike, because they are all line edits
    // underneath. It returns what the user sees, such as "10.03.2025" for a date.
    auto *edit = form->findChild<QLineEdit *>(name);
    EXPECT_NE(edit, nullptr) << name.toStdString();
    return edit ? edit->text() : QString();
}

void setText(QWidget *form, const QString &name, const QString &text)
{
    // Sets the text without giving the input the focus. Reactions to a changed text run at once,
    // as with the route that fetches its country; those tied to leaving the input need a call of
    // `leave` afterwards.
    form->findChild<QLineEdit *>(name)->setText(text);
}

void setNumber(QWidget *form, const QString &name, const char *value)
{
    num(form, name)->setValue(Decimal::parse(QString::fromLatin1(value)));
}

void setDate(QWidget *form, const QString &name, const QDate &date)
{
    form->findChild<common::DateInput *>(name)->setDate(date);
}

// Picks, in the open code list `w`, the row whose `field` holds `value`; returns the list's code.
QString pickRow(QWidget *w, const QString &field, const QString &value)
{
    // The cast holds because the callers run this from a driver that waits for a window named
    // sy_brsif. A value that is not in the list leaves the set at its end instead of looping on.
    // The list's code is read before the pick, which finishes the window's work.
    auto *p = static_cast<pickers::sy_brsif *>(w);
    const QString list = p->listCode();
    core::Recordset &rs = p->recordset();
    for (rs.moveFirst(); !rs.isEOF() && rs.text(field) != value;)
        rs.moveNext();
    p->grid()->view()->setFocus();
    p->Record_Pick();
    return list;
}

// Gives the input the focus and then takes it away again, as the user leaving it would.
void leave(QWidget *form, const QString &name, const QString &next = u"tdbt_pnal_mje"_s)
{
    // The input must have had the focus to be able to lose it, so it gets it first, and the event
    // loop runs after each step so that queued reactions are done before the test looks. `next`
    // must be another input, one that can take the focus on the page in view; hence the
    // calculation pages pass a neighbour of their own.
    form->findChild<QWidget *>(name)->setFocus();
    QApplication::processEvents();
    form->findChild<QWidget *>(next)->setFocus();
    QApplication::processEvents();
}

QDateTime day(int d, int m, int y = Year)
{
    // Day first, then month: day(3, 5) is 3 May at midnight.
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// With an empty table the order gets number 1, the company's place and one day. After order 41/B
// the next number is 42, without the sub-number, and the vehicle's data come along: the start
// reading is the last end reading plus its distance, 500.5 + 30 = 530.5. The end reading starts at
// the same value, as no route is entered yet.
TEST_P(TravelOrderEditor, a_new_order_starts_from_the_last_order_of_the_year)
{
    {
        // The scope closes the first editor before an order is inserted and the second editor gets
        // a new register set.
        auto form = open();
        EXPECT_EQ(valueOf(form.get(), u"tdbn_pnal_rbr"_s), u"1"_s);
        EXPECT_EQ(textOf(form.get(), u"tdbt_pnal_rbradd"_s), QString());
        EXPECT_EQ(textOf(form.get(), u"tdbt_pnal_mje"_s), u"Zagreb"_s);
        EXPECT_EQ(form->findChild<common::DateInput *>(u"tdbd_pnal_dat"_s)->date(),
                  DateInWorkingYear(Year, QDate::currentDate()));
        EXPECT_EQ(valueOf(form.get(), u"tdbn_pnal_doddo"_s), u"1"_s);
        EXPECT_EQ(form->windowTitle(), u"Dodavanje putnog naloga..."_s);
    }
    insertOrder(41,
                {{u"PNAL_VPS"_s, u"V1"_s},
                 {u"PNAL_ZKMPS"_s, 500.5},
                 {u"PNAL_LKMPS"_s, 30.0},
                 {u"PNAL_VCG"_s, 0.40}},
                u"B"_s);
    auto form = open();
    EXPECT_EQ(valueOf(form.get(), u"tdbn_pnal_rbr"_s), u"42"_s);
    EXPECT_EQ(textOf(form.get(), u"tdbt_pnal_rbradd"_s), QString());
    EXPECT_EQ(textOf(form.get(), u"tdbt_pnal_vps"_s), u"V1"_s);
    EXPECT_EQ(valueOf(form.get(), u"tdbn_pnal_pkmps"_s), u"530.5"_s);
    EXPECT_EQ(valueOf(form.get(), u"tdbn_pnal_zkmps"_s), u"530.5"_s);
    EXPECT_EQ(valueOf(form.get(), u"tdbn_pnal_lkmps"_s), u"30"_s);
    EXPECT_EQ(valueOf(form.get(), u"tdbn_pnal_vcg"_s), u"0.4"_s);
    EXPECT_TRUE(form->findChild<QWidget *>(u"tdbn_pnal_rbr"_s)->hasFocus());
}

// The stored row is incomplete on purpose. Loading fills the gaps that can be derived: days 0
// becomes 3, since 3 to 5 May counts both ends, and a rate of 0 becomes 1 in block 2, which has a
// departure date, but not in block 1, which has none. Stored amounts stay as they are, and an
// empty place is not replaced by the company's, as it would be in a new order.
TEST_P(TravelOrderEditor, loading_an_order_applies_its_fixes)
{
    insertOrder(7, {{u"PNAL_MJE"_s, QString()},
                    {u"PNAL_ZAP"_s, 40000},
                    {u"PNAL_DODDO"_s, 0.0},
                    {u"PNAL_DOD"_s, day(3, 5)},
                    {u"PNAL_DDO"_s, day(5, 5)},
                    {u"PNAL_DN2ZOB"_s, u"DE"_s},
                    {u"PNAL_DN2DOD"_s, day(3, 5)},
                    {u"PNAL_DN2TEC"_s, 0.0},
                    {u"PNAL_DN2IZD"_s, 12.5},
                    {u"PNAL_DN3DOD"_s, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
                    {u"PNAL_DN3DDO"_s, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
                    {u"PNAL_OT1OT"_s, u"parking"_s},
                    {u"PNAL_OT1IZV"_s, 50.0},
                    {u"PNAL_OT1TEC"_s, 1.0},
                    {u"PNAL_OT1IZ"_s, 50.0},
                    {u"PNAL_OT1NEISP"_s, 1}});
    auto form = open(pn_e_pn1::EditMode);
    QWidget *f = form.get();
    EXPECT_EQ(f->windowTitle(), u"Ispravak putnog naloga..."_s);
    EXPECT_EQ(textOf(f, u"tdbt_pnal_mje"_s), QString());
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_doddo"_s), u"3"_s);
    EXPECT_EQ(textOf(f, u"tdbt_pnal_dnjoppd_oznnpr"_s), u"17"_s);
    EXPECT_EQ(textOf(f, u"tdbt_pnal_dnjoppd_oznnio"_s), u"4"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dn2tec"_s), u"1"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dn2izd"_s), u"12.5"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dntec"_s), u"0"_s) << "block 1 has no departure date";
    // 30.12.1899 is the zero day of the stored dates, so it means "no date" and must not show up
    // as one.
    EXPECT_EQ(textOf(f, u"tdbd_pnal_dn3dod"_s), QString());
    EXPECT_EQ(textOf(f, u"tdbd_pnal_dn3ddo"_s), QString());
    EXPECT_TRUE(f->findChild<QCheckBox *>(u"chkb_pnal_ot1neisp"_s)->isChecked());
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_ot1iz"_s), u"50"_s) << "a stored row keeps its amount";
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_ot1izv"_s), u"50"_s);
    EXPECT_EQ(textOf(f, u"tdbt_work_iip"_s), u"Ana Horvat"_s);
    EXPECT_EQ(form->rememberedCountryCode(2), u"DE"_s);
    // Number and sub-number identify the stored order, so editing locks them and the focus starts
    // at the date instead.
    EXPECT_FALSE(f->findChild<QWidget *>(u"tdbn_pnal_rbr"_s)->isEnabled());
    EXPECT_FALSE(f->findChild<QWidget *>(u"tdbt_pnal_rbradd"_s)->isEnabled());
    EXPECT_TRUE(f->findChild<QWidget *>(u"tdbd_pnal_dat"_s)->hasFocus());
}

TEST_P(TravelOrderEditor, control_list_keys_time_lists_and_size)
{
    // The width is in twips and set before the editor opens, which places itself by it: left edge
    // at 2400, so 20000 - 2400 = 17600 remain up to the right edge.
    services().services().MainWindowWidth = 20000;
    auto form = open();
    EXPECT_EQ(form->controlList()->Count(), 182);
    EXPECT_EQ(form->pos().x(), core::twipsToPixels(2400));
    // To the main window's right edge, the window's frame included.
    EXPECT_EQ(form->frameGeometry().width(), core::twipsToPixels(17600));

    auto *list = form->findChild<QComboBox *>(u"cbox_pnal_dn4vdo"_s);
    ASSERT_NE(list, nullptr);
    // Half-hour steps from 00:00 to 23:30 are 48 entries, at index 0 to 47; 23:59 is added as the
    // last one so that a trip can end with the day.
    EXPECT_EQ(list->count(), 49);
    EXPECT_EQ(list->itemText(1), u"00:30"_s);
    EXPECT_EQ(list->itemText(48), u"23:59"_s);

    QWidget *rbr = form->findChild<QWidget *>(u"tdbn_pnal_rbr"_s);
    rbr->setFocus();
    // Up from the first input wraps round to the OK button, the other end of the key order.
    QTest::keyClick(rbr, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), form->okButton());
    // The read-only amount between the last exchange rate and OK is passed over.
    QWidget *rate = form->findChild<QWidget *>(u"tdbn_pnal_ot6tec"_s);
    rate->setFocus();
    QTest::keyClick(rate, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->okButton());
    // Without fixed hours the hours are computed: read-only and passed over.
    EXPECT_TRUE(num(form.get(), u"tdbn_pnal_dn3brs"_s)->isReadOnly());
    QWidget *back = form->findChild<QWidget *>(u"cbox_pnal_dnvdo"_s);
    back->setFocus();
    QTest::keyClick(back, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), u"tdbn_pnal_dnvdn"_s);
    form->reject();

    insertOrder(3);
    auto shifted = open(pn_e_pn1::EditMode, true);
    // Fixed hours put 28 more entries into the control list, because inputs that are otherwise
    // computed can then be typed. A new input in the editor changes both this count and the 182
    // above.
    EXPECT_EQ(shifted->controlList()->Count(), 210);
    EXPECT_FALSE(num(shifted.get(), u"tdbn_pnal_dn3brs"_s)->isReadOnly());
}

TEST_P(TravelOrderEditor, route_layout_follows_the_company_setting)
{
    services().services().settings.DcfgPnRelacija = 2;
    auto form = open();
    // isHidden() tells whether the input itself was hidden by the layout. isVisible() would be
    // false for both inputs here, since their page is not in front yet.
    EXPECT_FALSE(form->findChild<QWidget *>(u"tdbt_pnal_pt1rn"_s)->isHidden());
    EXPECT_TRUE(form->findChild<QWidget *>(u"tdbt_pnal_pt1ro"_s)->isHidden());
    EXPECT_EQ(form->findChild<QLabel *>(u"lbl_pnal_uda"_s)->text(), u"udaljenost (km):"_s);
    form->findChild<QTabWidget *>(u"tabone_pnal"_s)->setCurrentIndex(1);
    EXPECT_TRUE(form->findChild<QPushButton *>(u"cmdb_obracun"_s)->isEnabled());
    form->findChild<QTabWidget *>(u"tabone_pnal_obr"_s)->setCurrentIndex(1);
    // Bringing a page to the front also moves the focus to its first input, which depends on the
    // layout: with setting 2 it is the description of the first route.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), u"tdbt_pnal_pt1rn"_s);
}

TEST_P(TravelOrderEditor, header_reactions_look_up_the_registers)
{
    insertOrder(12);
    // Order 5 is older than order 12 but is the one with vehicle V2, so the readings below can
    // only come from a lookup by vehicle and not from the latest order.
    insertOrder(5, {{u"PNAL_VPS"_s, u"V2"_s}, {u"PNAL_ZKMPS"_s, 10250.5}, {u"PNAL_LKMPS"_s, 12.0}});
    insert(u"DREL"_s,
           {{u"DREL_SIF"_s, u"Beč"_s}, {u"DREL_ZEM"_s, u"AT"_s}, {u"DREL_UDA"_s, 350.0}});
    auto form = open();
    QWidget *f = form.get();

    // Number 12 exists without a sub-number, so leaving the pair brings the message and returns
    // the focus to the number. With sub-number A the pair 12/A is free and no second message
    // comes.
    setNumber(f, u"tdbn_pnal_rbr"_s, "12");
    leave(f, u"tdbt_pnal_rbradd"_s);
    EXPECT_EQ(prompts(), QStringList{u"Jednaki broj putnog naloga već postoji u evidenciji."_s});
    EXPECT_TRUE(f->findChild<QWidget *>(u"tdbn_pnal_rbr"_s)->hasFocus());
    setText(f, u"tdbt_pnal_rbradd"_s, u"A"_s);
    leave(f, u"tdbt_pnal_rbradd"_s);
    EXPECT_EQ(prompts().size(), 1);

    // A known route brings its country, and its distance where there is none yet; an unknown one
    // falls back to HR and 0. The 120 typed by hand therefore survives the change back to the
    // known route, whose own distance is 350. The last text has an apostrophe, which must reach
    // the lookup as data: it ends like any unknown route instead of breaking the statement.
    setText(f, u"tdbt_pnal_rel"_s, u"Beč"_s);
    EXPECT_EQ(textOf(f, u"tdbt_pnal_zem"_s), u"AT"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_uda"_s), u"350"_s);
    setText(f, u"tdbt_pnal_rel"_s, u"Graz"_s);
    EXPECT_EQ(textOf(f, u"tdbt_pnal_zem"_s), u"HR"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_uda"_s), u"0"_s);
    setNumber(f, u"tdbn_pnal_uda"_s, "120");
    setText(f, u"tdbt_pnal_rel"_s, u"Beč"_s);
    EXPECT_EQ(textOf(f, u"tdbt_pnal_zem"_s), u"AT"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_uda"_s), u"120"_s);
    setText(f, u"tdbt_pnal_rel"_s, u"O'Hare"_s);
    EXPECT_EQ(textOf(f, u"tdbt_pnal_zem"_s), u"HR"_s);

    // Start and end reading are both the vehicle's last end plus its last distance: 10250.5 + 12 =
    // 10262.5.
    setText(f, u"tdbt_pnal_vps"_s, u"V2"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_pkmps"_s), u"10262.5"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_zkmps"_s), u"10262.5"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_lkmps"_s), u"12"_s);

    setNumber(f, u"tdbn_pnal_zap"_s, "40000");
    EXPECT_EQ(textOf(f, u"tdbt_work_iip"_s), u"Ana Horvat"_s);
    EXPECT_EQ(textOf(f, u"tdbt_work_zan"_s), u"vozač"_s);
    // An unknown employee clears the name, so that the one found before does not stay beside the
    // wrong number.
    setNumber(f, u"tdbn_pnal_zap"_s, "41");
    EXPECT_EQ(textOf(f, u"tdbt_work_iip"_s), QString());

    // Departure, return and days are kept in step, with both ends counted. An empty return takes
    // the departure date, which is one day; three days from 10 March end on 12 March.
    setDate(f, u"tdbd_pnal_dod"_s, QDate(Year, 3, 10));
    setText(f, u"tdbd_pnal_ddo"_s, QString());
    leave(f, u"tdbd_pnal_dod"_s);
    EXPECT_EQ(textOf(f, u"tdbd_pnal_ddo"_s), u"10.03.2025"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_doddo"_s), u"1"_s);
    setNumber(f, u"tdbn_pnal_doddo"_s, "3");
    leave(f, u"tdbn_pnal_doddo"_s);
    EXPECT_EQ(textOf(f, u"tdbd_pnal_ddo"_s), u"12.03.2025"_s);

    // Leaving the price per kilometre works out the route again: 125 * 0.40 = 50. That is also the
    // total, and the payout is the total less 20.
    setNumber(f, u"tdbn_pnal_pt1ra"_s, "125");
    setNumber(f, u"tdbn_pnal_vcg"_s, "0.40");
    setNumber(f, u"tdbn_pnal_pjm"_s, "20");
    leave(f, u"tdbn_pnal_vcg"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_pt1iz"_s), u"50"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_upt"_s), u"50"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_uzi"_s), u"30"_s);
}

// An order that passes every check, for the cases that break one thing.
void fillValidOrder(QWidget *f)
{
    // The route must come before the country, because setting the route writes the country as
    // well. The order number is not touched: a new order already has one, and a test that needs
    // another sets it after this call. The route and vehicle V1 need not exist in any register for
    // the order to be valid.
    setText(f, u"tdbt_pnal_mje"_s, u"Split"_s);
    setNumber(f, u"tdbn_pnal_zap"_s, "40000");
    setText(f, u"tdbt_pnal_vps"_s, u"V1"_s);
    setText(f, u"tdbt_pnal_rel"_s, u"Rijeka"_s);
    setText(f, u"tdbt_pnal_zem"_s, u"HR"_s);
    setDate(f, u"tdbd_pnal_dat"_s, QDate(Year, 3, 1));
    setDate(f, u"tdbd_pnal_dod"_s, QDate(Year, 3, 10));
    setDate(f, u"tdbd_pnal_ddo"_s, QDate(Year, 3, 11));
}

TEST_P(TravelOrderEditor, save_checks_refuse_and_write_nothing)
{
    // One broken input with the message it must bring and the input that must get the focus. The
    // change is applied to an order that is otherwise valid, so a different message points to a
    // check that runs too early or is missing.
    struct Case
    {
        std::function<void(QWidget *)> breakIt;
        QString message;
        QString focus;
    };
    const std::vector<Case> cases = {
        {[](QWidget *f) { setNumber(f, u"tdbn_pnal_rbr"_s, "0"); },
         u"Redni broj mora biti veći od nule!"_s, u"tdbn_pnal_rbr"_s},
        {[](QWidget *f) { setText(f, u"tdbt_pnal_mje"_s, QString()); },
         u"Mjesto mora biti popunjeno!"_s, u"tdbt_pnal_mje"_s},
        {[](QWidget *f) { setNumber(f, u"tdbn_pnal_zap"_s, "0"); },
         u"Obvezan je ispravan unos šifre zaposlenika."_s, u"tdbn_pnal_zap"_s},
        {[](QWidget *f) { setDate(f, u"tdbd_pnal_ddo"_s, QDate(Year, 3, 9)); },
         u"Datum povratka mora biti isti ili veći od datuma polaska!"_s, u"tdbd_pnal_ddo"_s},
        {[](QWidget *f) {
             setNumber(f, u"tdbn_pnal_pkmps"_s, "10100");
             setNumber(f, u"tdbn_pnal_zkmps"_s, "10000");
         },
         u"Završno stanje brojila mora biti veće ili jednako početnom stanju brojila!"_s,
         u"tdbn_pnal_zkmps"_s},
    };
    for (const Case &c : cases) {
        services().messages().shown.clear();
        auto form = open();
        fillValidOrder(form.get());
        c.breakIt(form.get());
        // The check switches to the page of its input.
        form->findChild<QTabWidget *>(u"tabone_pnal"_s)->setCurrentIndex(1);
        QApplication::processEvents();
        EXPECT_FALSE(form->Pohrani());
        EXPECT_EQ(prompts(), QStringList{c.message});
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focus) << c.message.toStdString();
        EXPECT_TRUE(form->isVisible());
        // Closes the refused editor without a save, so that the next case starts with a new one on
        // a fresh register set.
        form->reject();
    }
    EXPECT_EQ(count(db(), u"PNAL2025"_s), 0);
}

// Times of day are kept on 30.12.1899, so 00:00 is stored as that day's midnight: it must
// show as 00:00 and survive a save, while a time never entered stays empty.
TEST_P(TravelOrderEditor, a_stored_midnight_time_shows_and_is_saved_again)
{
    const QDate zero(1899, 12, 30);
    insertOrder(8, {{u"PNAL_MJE"_s, u"Split"_s},
                    {u"PNAL_DAT"_s, day(2, 6)},
                    {u"PNAL_ZAP"_s, 40000},
                    {u"PNAL_DOD"_s, day(2, 6)},
                    {u"PNAL_DDO"_s, day(3, 6)},
                    {u"PNAL_DNVOD"_s, QDateTime(zero, QTime(0, 0))},
                    {u"PNAL_DNVDO"_s, QDateTime(zero, QTime(8, 30))}});
    {
        auto form = open(pn_e_pn1::EditMode);
        QWidget *f = form.get();
        // Finds the input through the field's entry in the order record, so the test names columns
        // and not widgets.
        const auto timeOf = [f](const char16_t *field) {
            auto *input = f->findChild<common::TimeInput *>(
                OrderRecordField(QString::fromUtf16(field))->input);
            EXPECT_NE(input, nullptr);
            return input ? input->time() : QTime();
        };
        EXPECT_EQ(timeOf(u"PNAL_DNVOD"), QTime(0, 0));
        EXPECT_EQ(timeOf(u"PNAL_DNVDO"), QTime(8, 30));
        // An invalid QTime is "no time", whereas QTime(0, 0) is valid. Testing the time against
        // midnight would mix up the two.
        EXPECT_FALSE(timeOf(u"PNAL_DN2VOD").isValid()) << "never entered";
        fillValidOrder(f);
        EXPECT_TRUE(form->Pohrani()) << prompts().join(u'|').toStdString();
    }
    // Asks in SQL, because a NULL and an empty text would look the same in the joined rows. The
    // one row found has kept both times, midnight included, and has no time where none was
    // entered.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM PNAL2025 WHERE PNAL_RBR = 8 AND PNAL_DNVOD IS NOT NULL "
                   u"AND PNAL_DNVDO IS NOT NULL AND PNAL_DN2VOD IS NULL"_s),
              QStringList{u"1"_s});
}

// The typed number 12 is taken and so is 13, so the save moves on to 14 without a message and
// shows it in the input. The input is never left in this test, hence the duplicate message of the
// header does not come up. A route of 90 characters is cut to the 80 its column holds.
TEST_P(TravelOrderEditor, saving_takes_the_first_free_number_and_writes_every_field)
{
    insertOrder(12);
    insertOrder(13);
    {
        auto form = open();
        QWidget *f = form.get();
        fillValidOrder(f);
        setNumber(f, u"tdbn_pnal_rbr"_s, "12");
        setText(f, u"tdbt_pnal_rel"_s, QString(90, u'R'));
        // Set again after the route, since an unknown route has just written the country.
        setText(f, u"tdbt_pnal_zem"_s, u"HR"_s);
        setText(f, u"tdbt_pnal_dnjoppd_oznnpr"_s, u"17"_s);
        setText(f, u"tdbt_pnal_dnjoppd_oznnio"_s, u"4"_s);
        setText(f, u"tdbt_pnal_dn3zob"_s, u"DE"_s);
        setNumber(f, u"tdbn_pnal_ot1izv"_s, "40");
        setNumber(f, u"tdbn_pnal_ot1tec"_s, "1");
        // The amount is written directly, as nothing here leaves the row's inputs to have it
        // worked out. It feeds the sums below: total 40, and 40 - 15 = 25 to pay out.
        num(f, u"tdbn_pnal_ot1iz"_s)->setValue(Decimal::fromInt(40));
        setNumber(f, u"tdbn_pnal_pjm"_s, "15");
        EXPECT_TRUE(form->Pohrani());
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(valueOf(f, u"tdbn_pnal_rbr"_s), u"14"_s);
        EXPECT_EQ(prompts(), QStringList());
        // The register shows the row after the one that was current.
        EXPECT_EQ(m_register->recordCount(), 3);
        EXPECT_EQ(m_register->absolutePosition(), 2);
    }
    // The codes 17 and 4 are typed once for the per diems but stored by block. Block 3 has a
    // country and gets them; blocks 1 and 4 have none and stay empty, even though block 1's
    // columns are those of the typed inputs. Name, status and user are filled by the save.
    EXPECT_EQ(rows(u"SELECT PNAL_RBR, PNAL_RBRADD, PNAL_ZAP, PNAL_ZAPIIP, PNAL_STA, PNAL_USR, "
                   u"PNAL_DNJOPPD_OZNNPR, PNAL_DN3JOPPD_OZNNPR, PNAL_DN3JOPPD_OZNNIO, "
                   u"PNAL_DN4JOPPD_OZNNPR, PNAL_DN4JOPPD_OZNNIO, PNAL_ZEM FROM PNAL2025 "
                   u"WHERE PNAL_RBR = 14"_s),
              QStringList{u"14||40000|Ana Horvat|0|ana||17|4|||HR"_s});
    EXPECT_EQ(rows(u"SELECT PNAL_REL FROM PNAL2025 WHERE PNAL_RBR = 14"_s),
              QStringList{QString(80, u'R')});
    QSqlQuery sums(db().Connection());
    ASSERT_TRUE(sums.exec(u"SELECT PNAL_UPT, PNAL_UZI, PNAL_OTUKIZ FROM PNAL2025 "
                          u"WHERE PNAL_RBR = 14"_s));
    ASSERT_TRUE(sums.next());
    EXPECT_DOUBLE_EQ(sums.value(0).toDouble(), 40.0);
    EXPECT_DOUBLE_EQ(sums.value(1).toDouble(), 25.0);
    EXPECT_DOUBLE_EQ(sums.value(2).toDouble(), 40.0);
    sums.finish(); // an open read would keep this connection's view of the table

    // Numbers are taken per pair of number and sub-number. 12/A is free although 12 exists, so
    // this order keeps its number and does not move on.
    auto form = open();
    fillValidOrder(form.get());
    setNumber(form.get(), u"tdbn_pnal_rbr"_s, "12");
    setText(form.get(), u"tdbt_pnal_rbradd"_s, u"A"_s);
    EXPECT_TRUE(form->Pohrani());
    EXPECT_EQ(rows(u"SELECT PNAL_RBR, PNAL_RBRADD FROM PNAL2025 ORDER BY PNAL_RBR, PNAL_RBRADD"_s),
              (QStringList{u"12|"_s, u"12|A"_s, u"13|"_s, u"14|"_s}));
}

// In the mode with fixed hours an amount typed by hand counts as it is. It is saved here without
// having been left, so the totals of 100 show that the save itself adds up again. The save also
// takes over the order for the current user and sets the status from 1 back to 0.
TEST_P(TravelOrderEditor, hand_typed_per_diem_amounts_reach_the_stored_totals)
{
    insertOrder(3, {{u"PNAL_MJE"_s, u"Split"_s},
                    {u"PNAL_DAT"_s, day(1, 3)},
                    {u"PNAL_ZAP"_s, 40000},
                    {u"PNAL_VPS"_s, u"V1"_s},
                    {u"PNAL_REL"_s, u"Pula"_s},
                    {u"PNAL_ZEM"_s, u"HR"_s},
                    {u"PNAL_DOD"_s, day(2, 3)},
                    {u"PNAL_DDO"_s, day(2, 3)},
                    {u"PNAL_USR"_s, u"ivo"_s},
                    {u"PNAL_STA"_s, 1}});
    auto form = open(pn_e_pn1::EditMode, true);
    setNumber(form.get(), u"tdbn_pnal_dnizd"_s, "100");
    EXPECT_TRUE(form->Pohrani());
    QSqlQuery q(db().Connection());
    ASSERT_TRUE(q.exec(u"SELECT PNAL_UPT, PNAL_DNUKIZ, PNAL_USR, PNAL_STA FROM PNAL2025"_s));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 100.0);
    EXPECT_EQ(q.value(2).toString(), u"ana"_s);
    EXPECT_EQ(q.value(3).toInt(), 0);
    // Still one row: the edit has updated order 3 and not added another.
    EXPECT_FALSE(q.next());
}

TEST_P(TravelOrderEditor, a_failed_save_rolls_back_logs_and_keeps_the_editor_open)
{
    services().services().settings.ScfgTransmod = 1;
    // Each engine is made to refuse the INSERT in its own way. On PostgreSQL the exception leaves
    // the transaction unusable until it is rolled back. On SQLite, RAISE(ABORT) undoes only the
    // statement and leaves the transaction open. In both cases the editor has to roll back itself,
    // or its next save would fail or hold a lock.
    if (server()) {
        exec(db(), u"CREATE FUNCTION refuse_order() RETURNS trigger AS $$ BEGIN "
                   u"RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"_s);
        exec(db(), u"CREATE TRIGGER refuse BEFORE INSERT ON PNAL2025 FOR EACH ROW "
                   u"EXECUTE FUNCTION refuse_order()"_s);
    } else {
        exec(db(), u"CREATE TRIGGER refuse BEFORE INSERT ON PNAL2025 "
                   u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    }
    auto form = open();
    fillValidOrder(form.get());
    setNumber(form.get(), u"tdbn_pnal_rbr"_s, "5");
    EXPECT_FALSE(form->Pohrani());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(textOf(form.get(), u"tdbt_pnal_mje"_s), u"Split"_s);
    EXPECT_EQ(count(db(), u"PNAL2025"_s), 0);
    // The log names the procedure and the form for the maintainer, while the user gets one general
    // message.
    const QString log = QString::fromLatin1(test::readFileBytes(core::app().ErrorLog->LogFile()));
    EXPECT_TRUE(log.contains(u"Pohrani"_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"pn_e_pn1"_s));
    EXPECT_EQ(prompts(), QStringList{u"Spremanje putnog naloga nije uspjelo."_s});

    // With the cause gone the same editor saves: its connection was not left inside the failed
    // transaction, and the row is committed, as the test's own connection sees it.
    if (server()) {
        // A transaction left open would hold the table; fail instead of waiting for it.
        exec(db(), u"SET lock_timeout = 5000"_s);
        // PostgreSQL names the table when a trigger is dropped; SQLite takes the trigger's name
        // alone.
        exec(db(), u"DROP TRIGGER refuse ON PNAL2025"_s);
    } else {
        exec(db(), u"DROP TRIGGER refuse"_s);
    }
    EXPECT_TRUE(form->Pohrani()) << prompts().join(u'|').toStdString();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(rows(u"SELECT PNAL_RBR, PNAL_MJE FROM PNAL2025"_s), QStringList{u"5|Split"_s});
    // The one message is that of the failed attempt; the second save has added none.
    EXPECT_EQ(prompts().size(), 1);
}

TEST_P(TravelOrderEditor, the_last_order_number_taken_fails_the_save)
{
    // 999999 is the highest number an order can have. With it taken there is no next one to move
    // to, so the save must fail and keep the typed number instead of wrapping round or overwriting
    // the stored order.
    insertOrder(999999);
    auto form = open();
    fillValidOrder(form.get());
    setNumber(form.get(), u"tdbn_pnal_rbr"_s, "999999");
    EXPECT_FALSE(form->Pohrani());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(valueOf(form.get(), u"tdbn_pnal_rbr"_s), u"999999"_s);
    EXPECT_EQ(count(db(), u"PNAL2025"_s), 1);
    EXPECT_TRUE(QString::fromLatin1(test::readFileBytes(core::app().ErrorLog->LogFile()))
                    .contains(u"Pohrani"_s));
}

TEST_P(TravelOrderEditor, closing_asks_only_after_the_user_changed_something)
{
    auto untouched = open();
    // The values a new order starts with are set by the editor and do not count as changes, so
    // Escape closes it without a question.
    QTest::keyClick(untouched->findChild<QWidget *>(u"tdbn_pnal_rbr"_s), Qt::Key_Escape);
    EXPECT_FALSE(untouched->isVisible());
    EXPECT_EQ(prompts(), QStringList());

    auto form = open();
    auto *task = form->findChild<QPlainTextEdit *>(u"tdbt_pnal_zad"_s);
    task->setFocus();
    // Typed as key presses, since the question on closing is about what the user changed.
    QTest::keyClicks(task, u"sastanak"_s);
    // The answer is queued before the key press, because the question comes up while that key is
    // being handled.
    services().answer({core::ResultNo});
    QTest::keyClick(task, Qt::Key_Escape);
    EXPECT_EQ(prompts(), QStringList{u"Nalog je mjenjan\nŽelit li spremiti promjene?"_s});
    EXPECT_EQ(services().messages().shown.back().buttons, 68);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(count(db(), u"PNAL2025"_s), 0);
}

// A NUL reaches no engine: one-line inputs refuse it as it comes, and a multi-line text that
// holds one stops the save, also when it comes from the question on Cancel.
TEST_P(TravelOrderEditor, a_nul_in_the_order_text_is_refused_and_nothing_is_written)
{
    const QString refusal =
        u"Upisani tekst sadrži nedozvoljeni znak (NUL). Uklonite ga i pokušajte ponovo."_s;
    const QString nul(QChar(u'\0'));
    auto form = open();
    fillValidOrder(form.get());
    auto *place = form->findChild<QLineEdit *>(u"tdbt_pnal_mje"_s);
    place->setFocus();
    // With the cursor at the end and nothing selected, a paste would append. That "Split" stays
    // unchanged shows that the pasted text is refused as a whole, and not just freed of its NUL.
    place->end(false);
    QApplication::clipboard()->setText(u"-"_s + nul + u"Stobreč"_s);
    QTest::keyClick(place, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(place->text(), u"Split"_s);
    EXPECT_EQ(prompts(), QStringList{refusal});

    auto *task = form->findChild<QPlainTextEdit *>(u"tdbt_pnal_zad"_s);
    task->setFocus();
    QTest::keyClicks(task, u"sastanak"_s);
    // Inserted by code, so the NUL gets into the document without a key press or paste and only
    // the save is left to stop it.
    task->insertPlainText(nul);
    services().messages().shown.clear();
    QTest::keyClick(task, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(prompts(), QStringList{refusal});
    EXPECT_EQ(QApplication::focusWidget(), task);
    services().messages().shown.clear();
    // Yes on the question runs the same save and so the same check. The editor has to stay open
    // after the refusal, otherwise the text would be lost although the user chose to keep it.
    services().answer({core::ResultYes});
    QTest::keyClick(task, Qt::Key_Escape);
    EXPECT_EQ(prompts(),
              (QStringList{u"Nalog je mjenjan\nŽelit li spremiti promjene?"_s, refusal}));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(count(db(), u"PNAL2025"_s), 0);

    // Without the NUL the same editor saves, so the refusals have left nothing behind in it.
    task->setPlainText(u"sastanak"_s);
    services().messages().shown.clear();
    QTest::keyClick(task, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(prompts(), QStringList());
    EXPECT_EQ(rows(u"SELECT PNAL_MJE, PNAL_ZAD FROM PNAL2025"_s), QStringList{u"Split|sastanak"_s});
}

// gtest joins a suite with its parameters when the program starts, not where this line stands. The
// tests of this fixture that follow further down therefore run as well and need no second line.
ZORVU_ENGINE_TESTS(TravelOrderEditor);

// The per-diem pages: countries "DE" (EUR, 70), "US" (USD, 55) and "HR" (EUR, 30), currencies
// EUR 1 and USD 1.0780, and the order's trip from `from` to `to`.
class TravelOrderPerDiems : public TravelOrderEditor
{
protected:
    void SetUp() override
    {
        TravelOrderEditor::SetUp();
        // The same check as in the base: an ASSERT that ends the base's SetUp does not end this
        // one.
        if (IsSkipped() || HasFatalFailure())
            return;
        schema::TableRunSettings settings;
        settings.CompanyGod = Year;
        for (const char16_t *code : {u"TABLE107", u"TABLE108", u"TABLE854", u"TABLE855"})
            ASSERT_TRUE(schema::TableByCode(db(), QString::fromUtf16(code), QString(), settings));
        QSqlQuery q(db().Connection());
        // Creating the tables may already put rows into them. They are emptied so that the rates
        // and codes below are the only ones and unknown codes such as XX or 99 are really unknown.
        for (const char16_t *table : {u"DZEM", u"DVAL", u"JOPPDTNPR", u"JOPPDTNIO"})
            ASSERT_TRUE(q.exec(u"DELETE FROM "_s + QString::fromUtf16(table)));
        for (const char16_t *code : {u"17", u"18"})
            insert(u"JOPPDTNPR"_s, {{u"JOPPDTNPR_SIF"_s, QString::fromUtf16(code)}});
        for (const char16_t *code : {u"1", u"4"})
            insert(u"JOPPDTNIO"_s, {{u"JOPPDTNIO_SIF"_s, QString::fromUtf16(code)}});
        // The letter code also serves as DZEM_SIF here, because these tests look countries up by
        // their letters; the test of the code lists adds a country where the two differ.
        for (const auto &[code, currency, rate] :
             {std::tuple{u"DE"_s, u"EUR"_s, 70}, std::tuple{u"US"_s, u"USD"_s, 55},
              std::tuple{u"HR"_s, u"EUR"_s, 30}})
            insert(u"DZEM"_s, {{u"DZEM_OZN"_s, code},
                               {u"DZEM_SIF"_s, code},
                               {u"DZEM_VAL"_s, currency},
                               {u"DZEM_VDN"_s, rate}});
        insert(u"DVAL"_s, {{u"DVAL_OZN"_s, u"EUR"_s},
                           {u"DVAL_SIF"_s, u"978"_s},
                           {u"DVAL_JED"_s, 1},
                           {u"DVAL_STEC"_s, 1.0}});
        insert(u"DVAL"_s, {{u"DVAL_OZN"_s, u"USD"_s},
                           {u"DVAL_SIF"_s, u"840"_s},
                           {u"DVAL_JED"_s, 1},
                           {u"DVAL_STEC"_s, 1.078}});
        // Transfer off and a home currency of EUR are the starting point. Tests that need
        // something else change the settings before they open the editor or set off the reaction.
        core::app().settings.ScfgPnosttuzino = 0;
        core::app().settings.DcfgVal = u"EUR"_s;
    }

    std::unique_ptr<pn_e_pn1> openTrip(const QDate &from, const QDate &to)
    {
        auto form = open();
        // The trip's dates have to be in place before a block gets its country, because the block
        // takes its own dates from them. The second page then comes to the front so that its
        // inputs can take the focus.
        setDate(form.get(), u"tdbd_pnal_dod"_s, from);
        setDate(form.get(), u"tdbd_pnal_ddo"_s, to);
        form->findChild<QTabWidget *>(u"tabone_pnal"_s)->setCurrentIndex(1);
        return form;
    }

    // Runs the calculation wizard from the editor's button; `drive` works it while it is open.
    static bool runWizard(QWidget *editor, const std::function<void(QWidget *)> &drive)
    {
        // The driver must exist before the click: the wizard is modal, so click() returns only
        // once it is closed. `drive` therefore has to end the wizard itself, by OK or by reject,
        // and a result of false means that it never got to run to its end.
        const test::ModalDriver wizard(u"pn_e_pn2"_s, drive);
        editor->findChild<QPushButton *>(u"cmdb_obracun"_s)->click();
        return wizard.done();
    }

    // The time input beside `list` takes the entry `time` of the half-hour list.
    static void pick(QWidget *form, const QString &list, const QString &time)
    {
        auto *box = form->findChild<QComboBox *>(list);
        // setCurrentIndex alone is not a choice by the user, and Qt sends `activated` only for
        // such a choice. The signal is sent by hand to set off the copy into the time input.
        // findText gives -1 for a time that is not in the list, which the assertion catches.
        const int index = box->findText(time);
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
};

TEST_P(TravelOrderPerDiems, a_country_fills_its_block_and_the_hours_give_the_amount)
{
    auto form = openTrip(QDate(Year, 3, 1), QDate(Year, 3, 2));
    QWidget *f = form.get();
    // Leaving the country fills the block: the dates from the trip, and currency, daily rate and
    // exchange rate from the registers. From 08:00 to 20:00 on the next day are 36 hours, one day
    // and 12 hours more, so 2 per diems, and 2 * 70 / 1 = 140.
    setText(f, u"tdbt_pnal_dnzob"_s, u"DE"_s);
    leave(f, u"tdbt_pnal_dnzob"_s, u"tdbd_pnal_dndod"_s);
    EXPECT_EQ(textOf(f, u"tdbd_pnal_dndod"_s), u"01.03.2025"_s);
    EXPECT_EQ(textOf(f, u"tdbd_pnal_dnddo"_s), u"02.03.2025"_s);
    EXPECT_EQ(textOf(f, u"tdbt_pnal_dnval"_s), u"EUR"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dnvdn"_s), u"70"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dntec"_s), u"1"_s);

    pick(f, u"cbox_pnal_dnvod"_s, u"08:00"_s);
    EXPECT_TRUE(f->findChild<QWidget *>(u"tdbv_pnal_dnvod"_s)->hasFocus());
    pick(f, u"cbox_pnal_dnvdo"_s, u"20:00"_s);
    EXPECT_EQ(textOf(f, u"tdbv_pnal_dnvdo"_s), u"20:00"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dnbrs"_s), u"36"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dnubs"_s), u"36"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dnbrd"_s), u"2"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dnizd"_s), u"140"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_upt"_s), u"140"_s);

    // Another country: its rate shows in the amount once the exchange rate is left.
    setText(f, u"tdbt_pnal_dnzob"_s, u"US"_s);
    leave(f, u"tdbt_pnal_dnzob"_s, u"tdbd_pnal_dndod"_s);
    EXPECT_EQ(textOf(f, u"tdbn_pnal_dntec"_s), u"1,078000"_s);
    // Still the amount of the country before. Only leaving the exchange rate works it out anew: 2
    // * 55 / 1.078 = 102.04.
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dnizd"_s), u"140"_s);
    leave(f, u"tdbn_pnal_dntec"_s, u"tdbd_pnal_dndod"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dnizd"_s), u"102.04"_s);

    // An unknown country: the message, the focus back, the block as it was.
    setText(f, u"tdbt_pnal_dnzob"_s, u"XX"_s);
    leave(f, u"tdbt_pnal_dnzob"_s, u"tdbd_pnal_dndod"_s);
    EXPECT_EQ(prompts(), QStringList{u"Oznaka zemlje ne postoji u matičnim podacima!"_s});
    EXPECT_TRUE(f->findChild<QWidget *>(u"tdbt_pnal_dnzob"_s)->hasFocus());
    EXPECT_EQ(textOf(f, u"tdbt_pnal_dnval"_s), u"USD"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dnvdn"_s), u"55"_s);

    // A currency typed letter by letter has no rate until its code is whole.
    QStringList rates;
    auto *currency = f->findChild<QLineEdit *>(u"tdbt_pnal_dnval"_s);
    currency->clear();
    for (const QString &typed : {u"E"_s, u"EU"_s, u"EUR"_s}) {
        // Each text replaces the one before and is looked up as it stands. Only the full code
        // finds a rate; for "E" and "EU" it must be 0, so that the USD rate does not linger.
        currency->setText(typed);
        rates << valueOf(f, u"tdbn_pnal_dntec"_s);
    }
    EXPECT_EQ(rates, (QStringList{u"0"_s, u"0"_s, u"1"_s}));

    // Emptying the only country clears the block and offers the wizard again.
    setText(f, u"tdbt_pnal_dnzob"_s, QString());
    leave(f, u"tdbt_pnal_dnzob"_s, u"tdbd_pnal_dndod"_s);
    for (const char *cleared : {"tdbd_pnal_dndod", "tdbv_pnal_dnvdo", "tdbt_pnal_dnval"})
        EXPECT_EQ(textOf(f, QString::fromLatin1(cleared)), QString()) << cleared;
    for (const char *zero : {"tdbn_pnal_dnbrs", "tdbn_pnal_dnbrd", "tdbn_pnal_dntec",
                             "tdbn_pnal_dnizd", "tdbn_pnal_upt"})
        EXPECT_EQ(valueOf(f, QString::fromLatin1(zero)), u"0"_s) << zero;
    EXPECT_TRUE(f->findChild<QWidget *>(u"cmdb_obracun"_s)->isEnabled());
}

// Block 1 has 10 hours, which earn half a day and carry 2. Block 2 starts where block 1 ends, at
// 14:30 on the same day, and its 5 hours make 7 with the carry. The later steps change block 1 and
// then the end of block 2, to show that a change passes on to the blocks after it without touching
// their inputs.
TEST_P(TravelOrderPerDiems, every_hour_count_carries_through_all_blocks_in_order)
{
    auto form = openTrip(QDate(Year, 3, 3), QDate(Year, 3, 3));
    QWidget *f = form.get();
    setText(f, u"tdbt_pnal_dnzob"_s, u"HR"_s);
    leave(f, u"tdbt_pnal_dnzob"_s, u"tdbd_pnal_dndod"_s);
    setText(f, u"tdbv_pnal_dnvod"_s, u"04:30"_s);
    setText(f, u"tdbv_pnal_dnvdo"_s, u"14:30"_s);
    leave(f, u"tdbv_pnal_dnvdo"_s, u"tdbd_pnal_dndod"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dnbrs"_s), u"10"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dnpbs"_s), u"2"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dnbrd"_s), u"0.5"_s);

    setText(f, u"tdbt_pnal_dn2zob"_s, u"DE"_s);
    leave(f, u"tdbt_pnal_dn2zob"_s, u"tdbd_pnal_dndod"_s);
    EXPECT_EQ(textOf(f, u"tdbd_pnal_dn2dod"_s), u"03.03.2025"_s);
    EXPECT_EQ(textOf(f, u"tdbv_pnal_dn2vod"_s), u"14:30"_s);
    EXPECT_EQ(textOf(f, u"tdbd_pnal_dn2ddo"_s), u"03.03.2025"_s);
    setText(f, u"tdbv_pnal_dn2vdo"_s, u"19:30"_s);
    leave(f, u"tdbv_pnal_dn2vdo"_s, u"tdbd_pnal_dndod"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dn2brs"_s), u"5"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dn2ubs"_s), u"7"_s);

    // Block 1 grows to 12 hours: its carry is gone, and block 2 follows at once.
    setText(f, u"tdbv_pnal_dnvod"_s, u"02:30"_s);
    leave(f, u"tdbv_pnal_dnvod"_s, u"tdbd_pnal_dndod"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dnbrd"_s), u"1"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dnizd"_s), u"30"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dn2ubs"_s), u"5"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dn2brd"_s), u"0"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dn2pbs"_s), u"5"_s);

    // A return date before the departure takes the departure date; a span below 0 is 0 hours.
    setDate(f, u"tdbd_pnal_dn2ddo"_s, QDate(Year, 3, 1));
    leave(f, u"tdbd_pnal_dn2ddo"_s, u"tdbd_pnal_dndod"_s);
    EXPECT_EQ(textOf(f, u"tdbd_pnal_dn2ddo"_s), u"03.03.2025"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dn2brs"_s), u"5"_s);
    // 10:00 lies before the block's departure at 14:30. Dates are corrected, but a time is left as
    // typed and only the hours go to 0.
    setText(f, u"tdbv_pnal_dn2vdo"_s, u"10:00"_s);
    leave(f, u"tdbv_pnal_dn2vdo"_s, u"tdbd_pnal_dndod"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dn2brs"_s), u"0"_s);

    // Emptying block 1 leaves block 2 as it stands, and the wizard stays closed to it.
    setText(f, u"tdbt_pnal_dnzob"_s, QString());
    leave(f, u"tdbt_pnal_dnzob"_s, u"tdbd_pnal_dn2dod"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dnbrs"_s), u"0"_s);
    EXPECT_EQ(textOf(f, u"tdbd_pnal_dn2dod"_s), u"03.03.2025"_s);
    EXPECT_EQ(textOf(f, u"tdbt_pnal_dn2zob"_s), u"DE"_s);
    EXPECT_FALSE(f->findChild<QWidget *>(u"cmdb_obracun"_s)->isEnabled());
}

// With fixed hours the stored 7 are taken as typed: a later return date would give more by the
// clock but must not overwrite them. Typing 36 works the block out at once, without leaving the
// input: 2 per diems at 70 and a rate of 1 make 140, in the block and in the total.
TEST_P(TravelOrderPerDiems, hand_typed_hours_run_only_their_block)
{
    insertOrder(3, {{u"PNAL_DOD"_s, day(1, 3)},
                    {u"PNAL_DDO"_s, day(2, 3)},
                    {u"PNAL_DNZOB"_s, u"DE"_s},
                    {u"PNAL_DNDOD"_s, day(1, 3)},
                    {u"PNAL_DNDDO"_s, day(2, 3)},
                    {u"PNAL_DNVDN"_s, 70.0},
                    {u"PNAL_DNVAL"_s, u"EUR"_s},
                    {u"PNAL_DNTEC"_s, 1.0},
                    {u"PNAL_DNBRS"_s, 7.0}});
    auto form = open(pn_e_pn1::EditMode, true);
    QWidget *f = form.get();
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dnbrs"_s), u"7"_s);
    setDate(f, u"tdbd_pnal_dnddo"_s, QDate(Year, 3, 5));
    leave(f, u"tdbd_pnal_dnddo"_s, u"tdbd_pnal_dndod"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dnbrs"_s), u"7"_s);
    auto *hours = f->findChild<QLineEdit *>(u"tdbn_pnal_dnbrs"_s);
    // The hours are on the second page, and an input takes the focus only when its page is in
    // front.
    f->findChild<QTabWidget *>(u"tabone_pnal"_s)->setCurrentIndex(1);
    hours->setFocus();
    hours->clear();
    QTest::keyClicks(hours, u"36"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dnbrd"_s), u"2"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dnizd"_s), u"140"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_upt"_s), u"140"_s);
}

ZORVU_ENGINE_TESTS(TravelOrderPerDiems);

// Distance, amount and odometer are linked. A distance of 125 at 0.40 gives 50 and moves the end
// reading from 10000 to 10125. Later the link runs the other way: an end reading typed by hand
// moves the start reading, so that the difference stays the sum of the distances.
TEST_P(TravelOrderPerDiems, transport_rows_follow_distances_and_the_odometer)
{
    core::app().settings.DcfgPnRelacija = 2;
    auto form = openTrip(QDate(Year, 3, 1), QDate(Year, 3, 2));
    QWidget *f = form.get();
    f->findChild<QTabWidget *>(u"tabone_pnal_obr"_s)->setCurrentIndex(1);
    setNumber(f, u"tdbn_pnal_vcg"_s, "0.40");
    setNumber(f, u"tdbn_pnal_pkmps"_s, "10000");
    setText(f, u"tdbt_pnal_pt1rn"_s, u"Zagreb - Split"_s);
    setNumber(f, u"tdbn_pnal_pt1ra"_s, "125");
    leave(f, u"tdbn_pnal_pt1ra"_s, u"tdbt_pnal_pt1rn"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_pt1iz"_s), u"50"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_upt"_s), u"50"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_zkmps"_s), u"10125"_s);

    // Row 1 is raised to 150 first. The end reading then follows each key in row 2: 10000 + 150 +
    // 1, + 15 and + 150.
    setNumber(f, u"tdbn_pnal_pt1ra"_s, "150");
    auto *second = f->findChild<QLineEdit *>(u"tdbn_pnal_pt2ra"_s);
    second->setFocus();
    second->clear();
    QStringList ends;
    for (const QChar key : u"150"_s) {
        QTest::keyClicks(second, QString(key));
        ends << valueOf(f, u"tdbn_pnal_zkmps"_s);
    }
    EXPECT_EQ(ends, (QStringList{u"10151"_s, u"10165"_s, u"10300"_s}));
    // With 300 km in the rows, an end of 10400 puts the start at 10100.
    setNumber(f, u"tdbn_pnal_zkmps"_s, "10400");
    leave(f, u"tdbn_pnal_zkmps"_s, u"tdbt_pnal_pt1rn"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_pkmps"_s), u"10100"_s);

    // A row whose description is emptied loses its codes, distance and amount.
    setText(f, u"tdbt_pnal_pt3rn"_s, u"Split - Zadar"_s);
    setText(f, u"tdbt_pnal_pt3joppd_oznnpr"_s, u"17"_s);
    setText(f, u"tdbt_pnal_pt3joppd_oznnio"_s, u"4"_s);
    setNumber(f, u"tdbn_pnal_pt3ra"_s, "80");
    // Leaving the description works out the row although its distance was only set by code: 80 *
    // 0.40 = 32. The end reading goes to 10400 + 80.
    leave(f, u"tdbt_pnal_pt3rn"_s, u"tdbt_pnal_pt1rn"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_pt3iz"_s), u"32"_s);
    const QString total = valueOf(f, u"tdbn_pnal_upt"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_zkmps"_s), u"10480"_s);
    setText(f, u"tdbt_pnal_pt3rn"_s, QString());
    leave(f, u"tdbt_pnal_pt3rn"_s, u"tdbt_pnal_pt1rn"_s);
    EXPECT_EQ(textOf(f, u"tdbt_pnal_pt3joppd_oznnpr"_s), QString());
    EXPECT_EQ(textOf(f, u"tdbt_pnal_pt3joppd_oznnio"_s), QString());
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_pt3ra"_s), u"0"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_pt3iz"_s), u"0"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_zkmps"_s), u"10400"_s);
    // The total is compared with the one noted before, so the check holds whatever the other rows
    // add: just the 32 of the emptied row may go. Both texts come from valueOf and so have a plain
    // decimal point that parse can read.
    EXPECT_EQ(Decimal::parse(total)->toDouble() - 32.0,
              Decimal::parse(valueOf(f, u"tdbn_pnal_upt"_s))->toDouble());
    EXPECT_EQ(textOf(f, u"tdbt_pnal_pt1rn"_s), u"Zagreb - Split"_s);
}

// Follows four rows through the running total. Parking adds 25.50, the hotel 60 / 1.078 = 55.66,
// which makes 81.16, and the taxi 40, which makes 121.16. Each row shows a different rule: the
// home currency as default, a foreign currency, the box for costs not paid out, and a missing home
// currency.
TEST_P(TravelOrderPerDiems, other_costs_follow_their_currency_and_the_not_paid_box)
{
    auto form = openTrip(QDate(Year, 3, 1), QDate(Year, 3, 2));
    QWidget *f = form.get();
    f->findChild<QTabWidget *>(u"tabone_pnal_obr"_s)->setCurrentIndex(2);
    const QString next = u"tdbt_pnal_ot6ot"_s;
    // A described cost without a currency is in the home currency.
    setText(f, u"tdbt_pnal_ot1ot"_s, u"parking"_s);
    leave(f, u"tdbt_pnal_ot1ot"_s, next);
    EXPECT_EQ(textOf(f, u"tdbt_pnal_ot1val"_s), u"EUR"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_ot1tec"_s), u"1"_s);
    setNumber(f, u"tdbn_pnal_ot1izv"_s, "25.50");
    leave(f, u"tdbn_pnal_ot1izv"_s, next);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_ot1iz"_s), u"25.5"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_upt"_s), u"25.5"_s);

    // A currency typed letter by letter has a rate only when whole; the amount follows.
    setText(f, u"tdbt_pnal_ot2ot"_s, u"hotel"_s);
    setNumber(f, u"tdbn_pnal_ot2izv"_s, "60.00");
    auto *currency = f->findChild<QLineEdit *>(u"tdbt_pnal_ot2val"_s);
    currency->setFocus();
    QStringList rates, amounts;
    for (const QChar key : u"USD"_s) {
        // Typed key by key, so the row passes through "U" and "US". There the rate is 0 and so is
        // the amount; a rate kept from an earlier state would show a wrong amount in between.
        QTest::keyClicks(currency, QString(key));
        rates << valueOf(f, u"tdbn_pnal_ot2tec"_s);
        amounts << valueOf(f, u"tdbn_pnal_ot2iz"_s);
    }
    EXPECT_EQ(rates, (QStringList{u"0"_s, u"0"_s, u"1.078"_s}));
    EXPECT_EQ(amounts, (QStringList{u"0"_s, u"0"_s, u"55.66"_s}));
    EXPECT_EQ(textOf(f, u"tdbn_pnal_ot2tec"_s), u"1,078000"_s);
    leave(f, u"tdbt_pnal_ot2ot"_s, next);
    EXPECT_EQ(textOf(f, u"tdbt_pnal_ot2val"_s), u"USD"_s) << "a row with a currency keeps it";
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_upt"_s), u"81.16"_s);

    // Not paid out: counted 0 while ticked, its amount back when unticked.
    setText(f, u"tdbt_pnal_ot3ot"_s, u"taksi"_s);
    leave(f, u"tdbt_pnal_ot3ot"_s, next);
    setNumber(f, u"tdbn_pnal_ot3izv"_s, "40");
    leave(f, u"tdbn_pnal_ot3izv"_s, next);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_upt"_s), u"121.16"_s);
    auto *notPaid = f->findChild<QCheckBox *>(u"chkb_pnal_ot3neisp"_s);
    // The box takes only the counted amount out, not the 40 in the row's own currency, which is
    // why a second click can bring it back.
    notPaid->click();
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_ot3iz"_s), u"0"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_upt"_s), u"81.16"_s);
    notPaid->click();
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_ot3iz"_s), u"40"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_upt"_s), u"121.16"_s);

    // A ticked row whose description is emptied is emptied in full.
    notPaid->click();
    setText(f, u"tdbt_pnal_ot3joppd_oznnpr"_s, u"17"_s);
    setText(f, u"tdbt_pnal_ot3joppd_oznnio"_s, u"4"_s);
    setText(f, u"tdbt_pnal_ot3ot"_s, QString());
    leave(f, u"tdbt_pnal_ot3ot"_s, next);
    EXPECT_FALSE(notPaid->isChecked());
    for (const char *empty :
         {"tdbt_pnal_ot3joppd_oznnpr", "tdbt_pnal_ot3joppd_oznnio", "tdbt_pnal_ot3val"})
        EXPECT_EQ(textOf(f, QString::fromLatin1(empty)), QString()) << empty;
    for (const char *zero : {"tdbn_pnal_ot3izv", "tdbn_pnal_ot3tec", "tdbn_pnal_ot3iz"})
        EXPECT_EQ(valueOf(f, QString::fromLatin1(zero)), u"0"_s) << zero;
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_upt"_s), u"81.16"_s);

    // Without a home currency the currency text stays empty, yet the amount follows rate 1.
    core::app().settings.DcfgVal = QString();
    setNumber(f, u"tdbn_pnal_ot4izv"_s, "30");
    leave(f, u"tdbn_pnal_ot4izv"_s, next);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_ot4iz"_s), u"0"_s);
    setText(f, u"tdbt_pnal_ot4ot"_s, u"cestarina"_s);
    leave(f, u"tdbt_pnal_ot4ot"_s, next);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_ot4tec"_s), u"1"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_ot4iz"_s), u"30"_s);
}

// Every code of a line is checked when left and picked from its list.
TEST_P(TravelOrderPerDiems, joppd_codes_are_checked_and_picked)
{
    auto form = openTrip(QDate(Year, 3, 1), QDate(Year, 3, 2));
    QWidget *f = form.get();
    const QString receiptUnknown =
        u"Oznaka oznake neoporezivog primitka ne postoji u matičnim podacima!"_s;
    const QString paymentUnknown = u"Oznaka načina isplate ne postoji u matičnim podacima!"_s;
    struct Case
    {
        int page;
        QString input, code, message;
    };
    // Receipt and payment codes come from two registers. Code 4 exists only among the payment
    // codes, so it is refused as a receipt code in the second case, while 17 is accepted. Clearing
    // a code is allowed too and brings no message.
    const std::vector<Case> cases = {
        {0, u"tdbt_pnal_dnjoppd_oznnpr"_s, u"99"_s, receiptUnknown},
        {1, u"tdbt_pnal_pt7joppd_oznnpr"_s, u"4"_s, receiptUnknown},
        {2, u"tdbt_pnal_ot1joppd_oznnio"_s, u"9"_s, paymentUnknown},
        {2, u"tdbt_pnal_ot1joppd_oznnpr"_s, u"17"_s, QString()},
        {1, u"tdbt_pnal_pt1joppd_oznnio"_s, u"4"_s, QString()},
        {0, u"tdbt_pnal_dnjoppd_oznnio"_s, QString(), QString()},
    };
    // A row without a description is emptied, codes and all, when its description is left.
    setText(f, u"tdbt_pnal_ot1ot"_s, u"parking"_s);
    for (const Case &c : cases) {
        services().messages().shown.clear();
        f->findChild<QTabWidget *>(u"tabone_pnal_obr"_s)->setCurrentIndex(c.page);
        setText(f, c.input, c.code);
        auto *input = f->findChild<QWidget *>(c.input);
        input->setFocus();
        QApplication::processEvents();
        f->findChild<QWidget *>(u"tdbt_pnal_dnzob"_s)->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(prompts(), c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << c.input.toStdString();
        // A refused code takes the focus back to its input and an accepted one lets it go, so the
        // focus is expected exactly where a message is.
        EXPECT_EQ(input->hasFocus(), !c.message.isEmpty()) << c.input.toStdString();
        EXPECT_EQ(textOf(f, c.input), c.code) << "the typed code stays";
        setText(f, c.input, QString());
    }

    // A pick writes the code and Enter moves on to the row's amount in currency.
    f->findChild<QTabWidget *>(u"tabone_pnal_obr"_s)->setCurrentIndex(2);
    auto *payment = f->findChild<QLineEdit *>(u"tdbt_pnal_ot2joppd_oznnio"_s);
    payment->setFocus();
    QString list;
    // Set up before F4, because the list is modal and the key press returns only after the pick
    // has closed it. What the pick does to the focus may come later through the event loop, hence
    // the wait further down instead of a direct check.
    const test::ModalDriver picker(
        u"sy_brsif"_s, [&](QWidget *w) { list = pickRow(w, u"JOPPDTNIO_SIF"_s, u"4"_s); });
    QTest::keyClick(payment, Qt::Key_F4);
    EXPECT_TRUE(picker.done());
    EXPECT_EQ(list, u"JOPPDTNIO"_s);
    EXPECT_EQ(payment->text(), u"4"_s);
    EXPECT_TRUE(test::waitUntil(
        [&] { return f->focusWidget() && f->focusWidget()->objectName() == u"tdbn_pnal_ot2izv"; }));
}

// The trip runs from 07:30 on 12 March to 20:00 on 14 March, with 10:00 on the first day to 16:00
// on the last one abroad. The wizard makes three blocks of it: 2.5 hours at home on the way out, 4
// hours at home on the way back, and 54 hours in DE. The block abroad stands last although it lies
// in the middle, so the carry runs through both home blocks first. The route adds 410 * 0.30 =
// 123.
TEST_P(TravelOrderPerDiems, the_wizard_splits_a_trip_abroad_into_blocks_and_rows)
{
    core::app().settings.DcfgPnRelacija = 2;
    insert(u"DREL"_s, {{u"DREL_SIF"_s, u"ZG-MU"_s},
                       {u"DREL_OD"_s, u"Zagreb"_s},
                       {u"DREL_DO"_s, u"München"_s},
                       {u"DREL_NAZ"_s, u"Zagreb - München"_s},
                       {u"DREL_UDA"_s, 410.0}});
    struct Case
    {
        int transfer;
        QStringList perDiems, amounts;
        const char16_t *total;
    };
    // Without transfer 2.5 and 4 hours earn nothing, and DE gets 54 + 6.5 = 60.5 hours, which are
    // 3 per diems: 3 * 70 + 123 = 333. With transfer the second home block takes the 6 hours that
    // DE has beyond two whole days: 6.5 + 6 = 12.5 earn one at 30, DE keeps 48 hours and 2 per
    // diems, and 30 + 140 + 123 = 293.
    for (const Case &c : {Case{0, {u"0"_s, u"0"_s, u"3"_s}, {u"0"_s, u"0"_s, u"210"_s}, u"333"},
                          Case{1, {u"0"_s, u"1"_s, u"2"_s}, {u"0"_s, u"30"_s, u"140"_s}, u"293"}}) {
        SCOPED_TRACE(c.transfer);
        core::app().settings.ScfgPnosttuzino = c.transfer;
        auto form = openTrip(QDate(Year, 3, 12), QDate(Year, 3, 14));
        QWidget *f = form.get();
        setNumber(f, u"tdbn_pnal_vcg"_s, "0.30");
        setText(f, u"tdbt_pnal_rel"_s, u"ZG-MU"_s);
        QStringList opened, preview;
        bool foreignClosed = false;
        int listed = 0;
        // The wizard is read and filled while it is open, but the values are only collected here
        // and compared after it has closed. `opened` is what the wizard offers before the first
        // entry, and the foreign inputs have to be locked until the box for them is ticked.
        const bool ran = runWizard(f, [&](QWidget *w) {
            for (const char *name :
                 {"tdbd_work_tuz_dod", "tdbd_work_tuz_ddo", "tdbv_work_tuz_vod",
                  "tdbv_work_tuz_vdo", "tdbt_work_tuz_joppd_oznnpr", "tdbt_work_tuz_joppd_oznnio"})
                opened << textOf(w, QString::fromLatin1(name));
            opened << valueOf(w, u"tdbn_work_tuz_vdn"_s);
            listed = static_cast<common::WorkForm *>(w)->controlList()->Count();
            foreignClosed = !w->findChild<QWidget *>(u"tdbt_work_ino_zem"_s)->isEnabled() &&
                            !w->findChild<QWidget *>(u"cbox_work_ino_vdo"_s)->isEnabled();
            pick(w, u"cbox_work_tuz_vod"_s, u"07:30"_s);
            pick(w, u"cbox_work_tuz_vdo"_s, u"20:00"_s);
            w->findChild<QCheckBox *>(u"chkb_work_ino"_s)->click();
            setText(w, u"tdbt_work_ino_zem"_s, u"DE"_s);
            pick(w, u"cbox_work_ino_vod"_s, u"10:00"_s);
            pick(w, u"cbox_work_ino_vdo"_s, u"16:00"_s);
            for (const char *name : {"suk_brs", "ino_brs", "suk_brd", "ino_brd", "tuz_brd"})
                preview << valueOf(w, u"tdbn_work_"_s + QString::fromLatin1(name));
            preview << textOf(w, u"tdbt_work_ino_val"_s) << valueOf(w, u"tdbn_work_ino_vdn"_s)
                    << valueOf(w, u"tdbn_work_ino_tec"_s);
            w->findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
        });
        ASSERT_TRUE(ran);
        EXPECT_EQ(opened, (QStringList{u"12.03.2025"_s, u"14.03.2025"_s, u"00:00"_s, u"00:00"_s,
                                       u"17"_s, u"4"_s, u"30"_s}));
        EXPECT_TRUE(foreignClosed);
        EXPECT_EQ(listed, 16);
        // The whole trip has 60.5 hours and 3 per diems, the part abroad 54 hours and 2, and home
        // gets the difference of 1. The preview does not depend on the transfer setting, so both
        // cases expect the same.
        EXPECT_EQ(preview, (QStringList{u"60.5"_s, u"54"_s, u"3"_s, u"2"_s, u"1"_s, u"EUR"_s,
                                        u"70"_s, u"1"_s}));

        QStringList countries, perDiems, amounts;
        for (const char *dn : {"dn", "dn2", "dn3"}) {
            const QString block = QString::fromLatin1(dn);
            countries << textOf(f, u"tdbt_pnal_"_s + block + u"zob"_s);
            perDiems << valueOf(f, u"tdbn_pnal_"_s + block + u"brd"_s);
            amounts << valueOf(f, u"tdbn_pnal_"_s + block + u"izd"_s);
        }
        EXPECT_EQ(countries, (QStringList{u"HR"_s, u"HR"_s, u"DE"_s}));
        EXPECT_EQ(perDiems, c.perDiems);
        EXPECT_EQ(amounts, c.amounts);
        EXPECT_EQ(textOf(f, u"tdbd_pnal_dnddo"_s), u"12.03.2025"_s);
        EXPECT_EQ(textOf(f, u"tdbv_pnal_dnvdo"_s), u"10:00"_s);
        // The second home block begins on the last day, after the stay abroad, and ends with the
        // trip.
        EXPECT_EQ(textOf(f, u"tdbd_pnal_dn2dod"_s), u"14.03.2025"_s);
        EXPECT_EQ(textOf(f, u"tdbv_pnal_dn2vdo"_s), u"20:00"_s);
        EXPECT_EQ(textOf(f, u"tdbt_pnal_dnjoppd_oznnpr"_s), u"17"_s);
        EXPECT_EQ(textOf(f, u"tdbt_pnal_pt1rn"_s), u"Zagreb - München"_s);
        EXPECT_EQ(valueOf(f, u"tdbn_pnal_pt1ra"_s), u"410"_s);
        EXPECT_EQ(valueOf(f, u"tdbn_pnal_pt1iz"_s), u"123"_s);
        EXPECT_EQ(textOf(f, u"tdbt_pnal_pt1joppd_oznnpr"_s), u"17"_s);
        EXPECT_EQ(textOf(f, u"tdbt_pnal_pt1joppd_oznnio"_s), u"4"_s);
        EXPECT_EQ(valueOf(f, u"tdbn_pnal_upt"_s), QString::fromUtf16(c.total));
        EXPECT_EQ(form->findChild<common::DateInput *>(u"tdbd_pnal_datobr"_s)->date(),
                  DateInWorkingYear(Year, QDate::currentDate()));
        // With the blocks filled the wizard is locked, so that it cannot overwrite them; emptying
        // the countries opens it again.
        EXPECT_FALSE(f->findChild<QWidget *>(u"cmdb_obracun"_s)->isEnabled());
    }
}

TEST_P(TravelOrderPerDiems, the_wizard_refuses_a_trip_it_cannot_split)
{
    // Departure and return are on the same day, so a clock time alone decides whether the return
    // lies before the departure.
    auto form = openTrip(QDate(Year, 3, 12), QDate(Year, 3, 12));
    QWidget *f = form.get();
    // What to change in a freshly opened wizard, the message OK must then bring, and the input
    // that must get the focus. The cases share one editor, which works only because a refused
    // wizard writes nothing back to it.
    struct Case
    {
        std::function<void(QWidget *)> change;
        QString message, focus;
    };
    // Writes the day as text in the inputs' own format, as a user would type it.
    const auto date = [](int d) { return QDate(Year, 3, d).toString(u"dd.MM.yyyy"_s); };
    const std::vector<Case> cases = {
        {[](QWidget *w) { setText(w, u"tdbd_work_tuz_dod"_s, QString()); },
         u"Datum odlaska na put mora biti popunjen!"_s, u"tdbd_work_tuz_dod"_s},
        {[](QWidget *w) { setText(w, u"tdbd_work_tuz_ddo"_s, QString()); },
         u"Datum dolaska s puta mora biti popunjen!"_s, u"tdbd_work_tuz_ddo"_s},
        {[&](QWidget *w) { setText(w, u"tdbd_work_tuz_ddo"_s, date(11)); },
         u"Datum povratka mora biti isti ili veći od datuma odlaska!"_s, u"tdbd_work_tuz_ddo"_s},
        {[](QWidget *w) {
             w->findChild<QCheckBox *>(u"chkb_work_ino"_s)->click();
             setText(w, u"tdbd_work_ino_dod"_s, QString());
         },
         u"Datum odlaska na put mora biti popunjen!"_s, u"tdbd_work_ino_dod"_s},
        {[&](QWidget *w) {
             w->findChild<QCheckBox *>(u"chkb_work_ino"_s)->click();
             setText(w, u"tdbd_work_ino_ddo"_s, date(11));
         },
         u"Datum ulaska u zemlju mora biti isti ili veći od datuma izlaska!"_s,
         u"tdbd_work_ino_ddo"_s},
        {[](QWidget *w) {
             w->findChild<QCheckBox *>(u"chkb_work_ino"_s)->click();
             pick(w, u"cbox_work_ino_vod"_s, u"10:00"_s);
             pick(w, u"cbox_work_ino_vdo"_s, u"08:00"_s);
         },
         u"Vrijeme ulaza u zemlju mora biti isto ili veće od vremena izlaza iz zemlje!"_s,
         u"tdbv_work_ino_vdo"_s},
        {[](QWidget *w) {
             pick(w, u"cbox_work_tuz_vod"_s, u"10:00"_s);
             pick(w, u"cbox_work_tuz_vdo"_s, u"08:00"_s);
         },
         u"Vrijeme povratka mora biti isto ili veće od vremena odlaska!"_s, u"tdbv_work_tuz_vdo"_s},
        {[](QWidget *w) { setText(w, u"tdbt_work_tuz_joppd_oznnio"_s, QString()); },
         u"Obvezan je ispravan unos oznake načina isplate."_s, u"tdbt_work_tuz_joppd_oznnio"_s},
        {[](QWidget *w) { setText(w, u"tdbt_work_tuz_joppd_oznnpr"_s, u"99"_s); },
         u"Oznaka oznake neoporezivog primitka ne postoji u matičnim podacima!"_s,
         u"tdbt_work_tuz_joppd_oznnpr"_s},
        {[](QWidget *w) {
             w->findChild<QCheckBox *>(u"chkb_work_ino"_s)->click();
             setText(w, u"tdbd_work_ino_ddo"_s, QString());
         },
         u"Datum izlaska iz zemlje mora biti popunjen!"_s, u"tdbd_work_ino_ddo"_s},
        {[](QWidget *w) {
             w->findChild<QCheckBox *>(u"chkb_work_ino"_s)->click();
             setText(w, u"tdbt_work_ino_zem"_s, u"XX"_s);
         },
         u"Oznaka zemlje ne postoji u matičnim podacima!"_s, u"tdbt_work_ino_zem"_s},
        {[](QWidget *w) {
             w->findChild<QCheckBox *>(u"chkb_work_ino"_s)->click();
             setText(w, u"tdbt_work_ino_zem"_s, u"DE"_s);
             setText(w, u"tdbt_work_ino_val"_s, u"XYZ"_s);
         },
         u"Oznaka valute ne postoji u matičnim podacima!"_s, u"tdbt_work_ino_val"_s},
    };
    for (const Case &c : cases) {
        services().messages().shown.clear();
        bool open = false;
        QString focus;
        ASSERT_TRUE(runWizard(f, [&](QWidget *w) {
            c.change(w);
            w->findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
            // Noted before reject() closes the window, since the wizard is gone once runWizard
            // returns. Without that reject the modal loop would not end and the test would hang.
            open = w->isVisible();
            focus = w->focusWidget() ? w->focusWidget()->objectName() : QString();
            static_cast<QDialog *>(w)->reject();
        }));
        EXPECT_EQ(prompts(), QStringList{c.message});
        EXPECT_TRUE(open) << c.message.toStdString();
        EXPECT_EQ(focus, c.focus);
    }
    // A read that fails on OK is reported and leaves the editor as it was.
    QSqlQuery q(db().Connection());
    // With the table renamed the read on OK fails with an SQL error, which is something else than
    // finding no row. The name is put back before the first assertion on the outcome, so that a
    // failure there does not leave the database without its route table.
    ASSERT_TRUE(q.exec(u"ALTER TABLE DREL RENAME TO DREL_AWAY"_s));
    services().messages().shown.clear();
    bool open = false;
    const bool ran = runWizard(f, [&](QWidget *w) {
        w->findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
        open = w->isVisible();
        static_cast<QDialog *>(w)->reject();
    });
    ASSERT_TRUE(q.exec(u"ALTER TABLE DREL_AWAY RENAME TO DREL"_s));
    ASSERT_TRUE(ran);
    EXPECT_EQ(prompts(), QStringList{u"Čitanje matičnih podataka nije uspjelo."_s});
    EXPECT_TRUE(open);
    // Nothing reached the editor.
    EXPECT_EQ(textOf(f, u"tdbt_pnal_dnzob"_s), QString());
    EXPECT_EQ(textOf(f, u"tdbd_pnal_datobr"_s), QString());
    EXPECT_TRUE(f->findChild<QWidget *>(u"cmdb_obracun"_s)->isEnabled());
}

// Where no year is a euro year (another country without a changeover date) a foreign amount
// is multiplied; a rate quoted for many units reaches the blocks as the rate of one unit.
TEST_P(TravelOrderPerDiems, rates_per_unit_multiply_where_no_year_is_a_euro_year)
{
    // The settings come before the editor opens, as they decide how it converts: multiply here,
    // divide in the tests above. SEK is quoted at 114.55 for 10 units, so the rate of one unit is
    // 11.455.
    core::app().settings.DcfgDrz = 2;
    core::app().settings.EuroChangeoverDate = QString();
    insert(u"DVAL"_s, {{u"DVAL_OZN"_s, u"SEK"_s},
                       {u"DVAL_SIF"_s, u"752"_s},
                       {u"DVAL_JED"_s, 10},
                       {u"DVAL_STEC"_s, 114.55}});
    insert(u"DZEM"_s, {{u"DZEM_OZN"_s, u"SE"_s},
                       {u"DZEM_SIF"_s, u"SE"_s},
                       {u"DZEM_VAL"_s, u"SEK"_s},
                       {u"DZEM_VDN"_s, 900}});
    auto form = openTrip(QDate(Year, 3, 1), QDate(Year, 3, 2));
    QWidget *f = form.get();
    setText(f, u"tdbt_pnal_dnzob"_s, u"US"_s);
    leave(f, u"tdbt_pnal_dnzob"_s, u"tdbd_pnal_dndod"_s);
    pick(f, u"cbox_pnal_dnvod"_s, u"08:00"_s);
    pick(f, u"cbox_pnal_dnvdo"_s, u"20:00"_s);
    // 36 hours are 2 per diems, and 2 * 55 * 1.078 = 118.58. Dividing would give the 102.04 seen
    // in a euro year.
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_dnizd"_s), u"118.58"_s);
    setText(f, u"tdbt_pnal_ot1ot"_s, u"hotel"_s);
    setText(f, u"tdbt_pnal_ot1val"_s, u"SEK"_s);
    EXPECT_EQ(valueOf(f, u"tdbn_pnal_ot1tec"_s), u"11.455"_s) << "a typed other-cost currency";

    // A currency picked from the wizard's list gets its rate of one unit as well.
    {
        auto picking = openTrip(QDate(Year, 3, 12), QDate(Year, 3, 14));
        QString picked;
        bool listed = false;
        // Two modal windows are nested here: the wizard's driver sets up a second one for the list
        // before it presses F4. DE first brings EUR, so the SEK and its rate can only come from
        // the pick. The events are processed before the input is read, to let the reaction to the
        // pick finish.
        ASSERT_TRUE(runWizard(picking.get(), [&](QWidget *w) {
            w->findChild<QCheckBox *>(u"chkb_work_ino"_s)->click();
            setText(w, u"tdbt_work_ino_zem"_s, u"DE"_s);
            auto *currency = w->findChild<QLineEdit *>(u"tdbt_work_ino_val"_s);
            currency->setFocus();
            const test::ModalDriver picker(
                u"sy_brsif"_s, [](QWidget *pw) { pickRow(pw, u"DVAL_OZN"_s, u"SEK"_s); });
            QTest::keyClick(currency, Qt::Key_F4);
            listed = picker.done();
            QApplication::processEvents();
            picked = textOf(w, u"tdbt_work_ino_val"_s) + u' ' + valueOf(w, u"tdbn_work_ino_tec"_s);
            static_cast<QDialog *>(w)->reject();
        }));
        EXPECT_TRUE(listed);
        EXPECT_EQ(picked, u"SEK 11.455"_s);
    }

    auto trip = openTrip(QDate(Year, 3, 12), QDate(Year, 3, 14));
    QString rate;
    // Here the country brings the currency. The rate has to be that of one unit already in the
    // wizard, and it is carried unchanged into block 3, where the part abroad goes.
    ASSERT_TRUE(runWizard(trip.get(), [&](QWidget *w) {
        w->findChild<QCheckBox *>(u"chkb_work_ino"_s)->click();
        setText(w, u"tdbt_work_ino_zem"_s, u"SE"_s);
        rate = valueOf(w, u"tdbn_work_ino_tec"_s);
        w->findChild<QPushButton *>(u"cmdb_uredu"_s)->click();
    }));
    EXPECT_EQ(rate, u"11.455"_s);
    EXPECT_EQ(textOf(trip.get(), u"tdbn_pnal_dn3tec"_s), u"11,455000"_s);
}

} // namespace

// The entries the order register calls open the editor on the recordset they are handed.
TEST_P(TravelOrderEditor, the_register_entries_open_the_editor_on_the_passed_set)
{
    // The entries are called by name through the registry, so they have to be installed first. The
    // stored order's place, Pula, tells the modes apart: editing loads it, while a new order shows
    // the company's Zagreb. The longer control list of 210 shows that the third entry opens with
    // fixed hours.
    installTravelEntries();
    insertOrder(3, {{u"PNAL_MJE"_s, u"Pula"_s}});
    struct Case
    {
        QString entry;
        QString caption;
        QString place; // the order's place as loaded: a new order starts from the company's
        int listEntries;
    };
    const std::vector<Case> cases = {
        {u"pn_e_pn1.Isprava_Add"_s, u"Dodavanje putnog naloga..."_s, u"Zagreb"_s, 182},
        {u"pn_e_pn1.Isprava_Edit"_s, u"Ispravak putnog naloga..."_s, u"Pula"_s, 182},
        {u"pn_e_pn1.Isprava_ShiftEdit"_s, u"Ispravak putnog naloga..."_s, u"Pula"_s, 210},
    };
    for (const Case &c : cases) {
        core::Recordset &rs = registerSet();
        QString caption, place;
        // Starts at -1, a count no list can have, so the check fails if the driver never reached
        // the editor.
        int listEntries = -1;
        const test::ModalDriver editor(u"pn_e_pn1"_s, [&](QWidget *w) {
            auto *form = static_cast<pn_e_pn1 *>(w);
            caption = w->windowTitle();
            place = textOf(w, u"tdbt_pnal_mje"_s);
            listEntries = form->controlList()->Count();
            form->reject();
        });
        EXPECT_TRUE(
            core::EntryRegistry::instance().call({c.entry, {QVariant::fromValue<QObject *>(&rs)}}));
        EXPECT_TRUE(editor.done()) << c.entry.toStdString();
        EXPECT_EQ(caption, c.caption) << c.entry.toStdString();
        EXPECT_EQ(place, c.place) << c.entry.toStdString();
        EXPECT_EQ(listEntries, c.listEntries) << c.entry.toStdString();
    }
}

// The other-cost rows: one "Neispl." heading over the boxes, and the rate caption of rows
// 2 to 6 readable between the currency and the rate.
TEST_P(TravelOrderEditor, other_cost_captions_stand_clear_of_their_inputs)
{
    auto form = open();
    // Both tabs have to be switched and the events processed first. A label on a page behind
    // another one is not visible, and its geometry is not final before the layout has run.
    form->findChild<QTabWidget *>(u"tabone_pnal"_s)->setCurrentIndex(1);
    form->findChild<QTabWidget *>(u"tabone_pnal_obr"_s)->setCurrentIndex(2);
    QApplication::processEvents();
    int unpaid = 0;
    for (QLabel *label : form->findChildren<QLabel *>())
        unpaid += label->text() == u"Neispl."_s && label->isVisible();
    EXPECT_EQ(unpaid, 1);
    for (int r = 2; r <= 6; ++r) {
        auto *caption = form->findChild<QLabel *>(u"lbl_pnal_ot%1tec"_s.arg(r));
        ASSERT_NE(caption, nullptr) << r;
        EXPECT_EQ(caption->text(), u"tečaj:"_s);
        EXPECT_TRUE(caption->isVisible());
        // A label narrower than its size hint would have its text cut off. The overlap check
        // compares geometry(), which is relative to the parent, so it is only meaningful as long
        // as caption and inputs share one parent widget.
        EXPECT_GE(caption->width(), caption->sizeHint().width()) << "row " << r;
        const QRect box = caption->geometry();
        for (const QString &input : {u"tdbt_pnal_ot%1val"_s, u"tdbn_pnal_ot%1tec"_s})
            EXPECT_FALSE(box.intersects(form->findChild<QWidget *>(input.arg(r))->geometry()))
                << input.arg(r).toStdString();
    }
}

// F4, or Enter in an empty input, opens the input's list; the picked row's code (for a
// country its letter code, not its number) goes into the input and its reactions follow.
TEST_P(TravelOrderPerDiems, the_code_lists_open_from_their_inputs)
{
    // The country's letter code and its number differ here, unlike in the fixture's rows. If the
    // list wrote the number into the input, the test would find 040 instead of AT.
    insert(u"DZEM"_s, {{u"DZEM_OZN"_s, u"AT"_s}, {u"DZEM_SIF"_s, u"040"_s}});
    insert(u"DREL"_s,
           {{u"DREL_SIF"_s, u"Beč"_s}, {u"DREL_ZEM"_s, u"AT"_s}, {u"DREL_UDA"_s, 350.0}});
    struct Case
    {
        QString input;
        Qt::Key key;
        QString keyField, keyValue;
        // Pairs of input name and text that must show after the pick. They include inputs that
        // follow from the picked one, such as the country of a route or the name of an employee.
        QList<std::pair<QString, QString>> expected;
    };
    const std::vector<Case> cases = {
        {u"tdbt_pnal_rel"_s,
         Qt::Key_Return,
         u"DREL_SIF"_s,
         u"Beč"_s,
         {{u"tdbt_pnal_rel"_s, u"Beč"_s}, {u"tdbt_pnal_zem"_s, u"AT"_s}}},
        {u"tdbt_pnal_zem"_s, Qt::Key_F4, u"DZEM_SIF"_s, u"040"_s, {{u"tdbt_pnal_zem"_s, u"AT"_s}}},
        {u"tdbn_pnal_zap"_s,
         Qt::Key_Return,
         u"DZAP_MB"_s,
         u"40000"_s,
         {{u"tdbt_work_iip"_s, u"Ana Horvat"_s}}},
    };
    for (const Case &c : cases) {
        auto form = open();
        QWidget *f = form.get();
        QWidget *input = f->findChild<QWidget *>(c.input);
        ASSERT_NE(input, nullptr) << c.input.toStdString();
        input->setFocus();
        QString list;
        const test::ModalDriver picker(
            u"sy_brsif"_s, [&](QWidget *w) { list = pickRow(w, c.keyField, c.keyValue); });
        QTest::keyClick(input, c.key);
        EXPECT_TRUE(picker.done()) << c.input.toStdString();
        // For these registers the four letters before the underscore of a column are also the code
        // of the list.
        EXPECT_EQ(list, c.keyField.left(4));
        QApplication::processEvents();
        for (const auto &[name, text] : c.expected)
            EXPECT_EQ(textOf(f, name), text)
                << c.input.toStdString() << " -> " << name.toStdString();
        // The distance is a number, so it is compared by value and not by its displayed text like
        // the others.
        if (c.input == u"tdbt_pnal_rel") {
            EXPECT_EQ(valueOf(f, u"tdbn_pnal_uda"_s), u"350"_s);
        }
        // A pick counts as a change by the user, just like typing, and so would bring up the
        // question on closing.
        EXPECT_TRUE(form->isChangedByUser());
        form->reject();
    }

    // Enter in an input that holds a code moves on instead of opening the list.
    auto form = open();
    auto *route = form->findChild<QLineEdit *>(u"tdbt_pnal_rel"_s);
    route->setText(u"Graz"_s);
    route->setFocus();
    // This driver expects to find nothing. Should a list open after all, it closes it, so the test
    // fails instead of hanging in the modal window; stop() then tells whether it had anything to
    // do within its 300 milliseconds.
    test::ModalDriver nothing([](QWidget *w) { w->close(); }, std::chrono::milliseconds(300));
    QTest::keyClick(route, Qt::Key_Return);
    EXPECT_FALSE(nothing.stop()) << "a filled input must not open its list";
    EXPECT_FALSE(route->hasFocus());
}
