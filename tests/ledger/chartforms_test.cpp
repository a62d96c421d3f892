/*
 * Drives the chart of accounts windows with keys, clicks and filled inputs, and checks the result
 * in the grid, the prompts and the database. A modal window blocks the call that opens it, so a
 * ModalDriver with the window's name is set up first and its callback acts while the window is
 * open; other windows are shown and driven directly. Questions are answered in advance through
 * services().answer(), and prompts() tells what the user was shown. Tests seed accounts and
 * posting lines with plain SQL before they open a list on them.
 */
#include <ledger/forms/mp_e_fkon0.h>
#include <ledger/forms/mp_e_fkon1.h>
#include <ledger/forms/mp_e_fkon92.h>
#include <ledger/forms/sy_dbimport_rrifkppodxls.h>

#include <ledger/engine/chartofaccounts.h>

#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>
#include <report/forms/reportfonts.h>

#include <common/forms/datagrid.h>

#include <core/engine/recordset.h>
#include <core/engine/textfiles.h>

#include "../masterdata/masterdatafixture.h"

#include <support/workbookfixture.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <tuple>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;
using core::ResultNo;
using core::ResultYes;
using test::ModalDriver;

namespace {

// Adds to the base fixture the chart's tables, the seeding helpers and a way to show the register
// without its modal loop.
class ChartFormsTest : public test::MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE102", "TABLE108", "TABLE163", "TABLE164", "TABLE202", "TABLE204"});
    }

    // Type follows from the length, so "120" is stored with 0 and "1200" with 1. Every account is
    // active, with posting side 0.
    void account(const QString &number, int analytics = 0)
    {
        run(u"INSERT INTO FKON (FKON_SIF, FKON_NAZ, FKON_TIP, FKON_VRS, FKON_ANA, FKON_AKT) "
            u"VALUES (?, ?, ?, 0, ?, 0)"_s,
            {number, u"Konto "_s + number, number.size() >= 4 ? 1 : 0, analytics});
    }

    // Amounts are passed as text, so the test itself never turns 0.10 into a binary fraction. The
    // position counts up over all lines of a test, which keeps lines apart whose other key values
    // are the same.
    void line(const QString &table, const QString &account, const QString &debit,
              const QString &credit)
    {
        run(u"INSERT INTO "_s + table +
                u" (FPGP_ISP, FPGP_RBR, FPGP_POZ, FPGP_DAT, FPGP_VPR, FPGP_KON, FPGP_DUG, "
                u"FPGP_POT) VALUES ('TM', 1, ?, ?, 0, ?, ?, ?)"_s,
            {++m_position, QDate(2024, 1, 2), account, debit, credit});
    }

    // The form works on the list, so the list is declared first: members are destroyed in reverse
    // order and the form goes before it.
    struct Shown
    {
        core::Recordset list;
        std::unique_ptr<ledger::mp_e_fkon0> form;
    };

    // Opens the register step by step and without a modal loop, so the test keeps control: the
    // tables the member names are made sure of, the list is opened with the member's statement,
    // and the form is built on both.
    void show(Shown &shown)
    {
        // Kept in the fixture rather than in a local, so the description is still there for as
        // long as the test's form lives.
        m_member = ledger::mp_e_fkon0::member();
        ASSERT_TRUE(masterdata::ensureMemberTables(m_member.tableCodes));
        ASSERT_TRUE(common::openRegisterList(shown.list, m_member.spec.statement));
        shown.form = std::make_unique<ledger::mp_e_fkon0>(shown.list, m_member);
        shown.form->show();
        // Made active by hand, since keys and focus depend on the active window.
        QApplication::setActiveWindow(shown.form.get());
    }

    // What the grid shows in a row's column of that caption.
    static QString shown(const ledger::mp_e_fkon0 &form, int row, const QString &caption)
    {
        // The column is found by its caption, so the tests do not depend on the order of the
        // columns. A caption the grid lacks fails the test and gives an empty text.
        const common::DataGrid *grid = form.grid();
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->column(c).caption == caption)
                return grid->view()->model()->index(row, c).data().toString();
        ADD_FAILURE() << caption.toStdString();
        return {};
    }

    static void tool(ledger::mp_e_fkon0 &form, const QString &key)
    {
        QAction *action = form.toolAction(key);
        ASSERT_NE(action, nullptr) << key.toStdString();
        // Clicks the button itself instead of triggering the action, so the toolbar's own wiring
        // is part of the test.
        QTest::mouseClick(form.toolBar()->widgetForAction(action), Qt::LeftButton);
    }

    // Last position given to a posting line; line() raises it before use, so the first line gets
    // 1.
    int m_position = 0;
    masterdata::ListMember m_member;
};

TEST_P(ChartFormsTest, synthetic_rows_are_bold_and_the_caption_counts_the_rows)
{
    for (const QString &n : {u"1"_s, u"12"_s, u"120"_s, u"1200"_s})
        account(n);
    Shown s;
    show(s);
    EXPECT_EQ(s.form->windowTitle(), u"Kontni plan"_s);
    EXPECT_EQ(s.form->grid()->caption(), u"Rec: 4"_s);
    const QAbstractItemModel *model = s.form->grid()->view()->model();
    // Sorted by number, the three shorter accounts stand in rows 0 to 2 and are synthetic: bold in
    // 10 points. 1200 in row 3 is analytic: plain in 9 points.
    for (int row = 0; row < 4; ++row) {
        const QFont font = model->index(row, 0).data(Qt::FontRole).value<QFont>();
        EXPECT_EQ(font.bold(), row < 3) << row;
        EXPECT_EQ(font.pointSizeF(), row < 3 ? 10 : 9) << row;
    }
}

// In a company whose analytics kinds the register makes as it opens, a new account shows its
// kind's name as the register shows it after reopening.
TEST_P(ChartFormsTest, a_new_accounts_analytics_shows_the_kinds_name_in_a_new_company)
{
    // A statement that changes the schema cannot be prepared on the server, so it runs at once.
    QSqlQuery drop(db().Connection());
    // The base fixture has already made this table. Without it the register has to create the
    // kinds itself, as in a company opened for the first time.
    ASSERT_TRUE(drop.exec(u"DROP TABLE FANA"_s)) << drop.lastError().text().toStdString();
    QString analytics;
    // The drivers are nested like the windows: this callback runs while Form_Init is blocked, and
    // the inner one while F9 is blocked by the editor. Each has to exist before the call that
    // opens its window.
    const ModalDriver chart(u"mp_e_fkon0"_s, [&](QWidget *w) {
        auto &form = *static_cast<ledger::mp_e_fkon0 *>(w);
        QApplication::setActiveWindow(w);
        const ModalDriver add(u"mp_e_fkon1"_s, [](QWidget *e) {
            e->findChild<QLineEdit *>(u"tdbt_fkon_sif"_s)->setText(u"1200"_s);
            e->findChild<QLineEdit *>(u"tdbt_fkon_naz"_s)->setText(u"Kupci"_s);
            e->findChild<QComboBox *>(u"cbox_fkon_tip"_s)->setCurrentIndex(1);
            e->findChild<QComboBox *>(u"cbox_fkon_vrs"_s)->setCurrentIndex(0);
            e->findChild<QComboBox *>(u"cbox_fkon_ana"_s)->setCurrentIndex(1);
            // Shift+F2 saves and closes the editor. If the save was refused the window is still
            // open, and rejecting it lets the test fail instead of waiting forever.
            QTest::keyClick(e, Qt::Key_F2, Qt::ShiftModifier);
            if (e->isVisible())
                static_cast<QDialog *>(e)->reject();
        });
        QTest::keyClick(form.grid()->view(), Qt::Key_F9);
        EXPECT_TRUE(add.done());
        EXPECT_EQ(prompts(), QStringList());
        // Read while the register is open, since the form is not available once Form_Init has
        // returned.
        analytics = shown(form, form.list().currentViewRow(), u"Analitika"_s);
        static_cast<QDialog *>(w)->reject();
    });
    ledger::mp_e_fkon0::Form_Init();
    EXPECT_TRUE(chart.done());
    EXPECT_EQ(rows(u"SELECT FKON_SIF, FKON_ANA FROM FKON"_s), QStringList{u"1200|1"_s});
    // Entry 1 of the box is stored as FKON_ANA 1, and the grid has to turn that code into the name
    // from the newly made table.
    EXPECT_EQ(analytics, u"partneri"_s);
}

TEST_P(ChartFormsTest, a_year_from_the_settings_year_on_lists_that_years_chart)
{
    // member() reads the working year and the setting on each call, so both can be changed between
    // two calls without opening a window. With the setting at 2020, the year 2019 keeps FKON and
    // 2021 lists FKON2020.
    auto &app = services().services();
    app.settings.ScfgFinfkon16 = 2020;
    for (const auto &[year, caption, table] :
         {std::tuple{u"2019"_s, u"Kontni plan"_s, u"FKON"_s},
          std::tuple{u"2021"_s, u"Kontni plan(FKON2020)"_s, u"FKON2020"_s}}) {
        app.CurrentCompany->CompanyGod = year;
        const masterdata::ListMember member = ledger::mp_e_fkon0::member();
        EXPECT_EQ(member.spec.caption, caption) << year.toStdString();
        EXPECT_EQ(member.spec.statement, u"SELECT * FROM "_s + table + u" ORDER BY FKON_SIF"_s)
            << year.toStdString();
    }
}

TEST_P(ChartFormsTest, the_filter_row_finds_accounts_by_their_start)
{
    for (const QString &n : {u"12"_s, u"120"_s, u"3120"_s})
        account(n);
    Shown s;
    show(s);
    // Despite its key, this button brings the filter row on. The list narrows while text is typed,
    // with no key needed to confirm.
    tool(*s.form, u"tbfilter_off"_s);
    QLineEdit *box = s.form->grid()->filterEditor(0);
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box, u"12"_s);
    EXPECT_EQ(s.list.recordCount(), 2) << "3120 holds 12 but does not begin with it";
}

// With the match set to "contains", 12 finds all three accounts; with "begins with" it finds 12
// and 120 but not 3120. The expected counts of 3 and 2 tell the two apart.
TEST_P(ChartFormsTest, the_filter_buttons_drop_down_chooses_the_match_and_starts_the_row_empty)
{
    for (const QString &n : {u"12"_s, u"120"_s, u"3120"_s})
        account(n);
    Shown s;
    show(s);
    // The choices hang on the tool button's own menu, not on the action, so the widget has to be
    // fetched from the toolbar. The entries are then found by object name.
    auto *button = qobject_cast<QToolButton *>(
        s.form->toolBar()->widgetForAction(s.form->toolAction(u"tbfilter_off"_s)));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->menu(), nullptr);
    QAction *contains = button->menu()->findChild<QAction *>(u"SADRZI"_s);
    ASSERT_NE(contains, nullptr);
    EXPECT_EQ(contains->text(), u"Tekst sadrži..."_s);
    contains->trigger();
    QLineEdit *box = s.form->grid()->filterEditor(0);
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box, u"12"_s);
    EXPECT_EQ(s.list.recordCount(), 3) << "every account holds 12";
    // Choosing again while the row is on starts it empty.
    QAction *begins = button->menu()->findChild<QAction *>(u"POCIMA"_s);
    ASSERT_NE(begins, nullptr);
    EXPECT_EQ(begins->text(), u"Tekst počima s..."_s);
    begins->trigger();
    // Fetched again, because choosing a match starts the row anew and the earlier pointer should
    // not be relied on.
    box = s.form->grid()->filterEditor(0);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().isEmpty());
    // An empty row filters nothing, so all three accounts are back before the next text is typed.
    EXPECT_EQ(s.list.recordCount(), 3);
    QTest::keyClicks(box, u"12"_s);
    EXPECT_EQ(s.list.recordCount(), 2);
}

TEST_P(ChartFormsTest, balances_count_each_accounts_own_lines)
{
    // Five accounts make each one a step of 20 percent on the progress bar.
    for (const QString &n : {u"1"_s, u"12"_s, u"120"_s, u"1200"_s, u"1300"_s})
        account(n);
    line(u"FPGP2024"_s, u"1200"_s, u"100.00"_s, u"0"_s);
    line(u"FPGP2024"_s, u"1200"_s, u"0"_s, u"30.00"_s);
    line(u"FPGP2024"_s, u"12"_s, u"5.00"_s, u"0"_s);
    // No account in the chart has this number, so the line must show up in no row and cause no
    // error.
    line(u"FPGP2024"_s, u"9999"_s, u"7.00"_s, u"0"_s);
    // In binary fractions 0.10 + 0.20 - 0.30 leaves a tiny remainder instead of zero. The empty
    // balance in the grid and the zero in the table show that none is kept.
    line(u"FPGP2024"_s, u"1300"_s, u"0.10"_s, u"0"_s);
    line(u"FPGP2024"_s, u"1300"_s, u"0.20"_s, u"0"_s);
    line(u"FPGP2024"_s, u"1300"_s, u"0"_s, u"0.30"_s);
    Shown s;
    show(s);
    auto *bar = s.form->findChild<QProgressBar *>(u"ProgressBar1"_s);
    ASSERT_NE(bar, nullptr);
    QList<int> steps;
    // Records every value the bar takes, since it is hidden again by the time the click returns.
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) { steps << value; });
    // The question comes up during the click, so its answer has to be waiting beforehand.
    services().answer({ResultYes});
    tool(*s.form, u"tbgraph"_s);
    EXPECT_EQ(steps, (QList<int>{0, 20, 40, 60, 80, 100})) << "a step for each account";
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(prompts(), QStringList{u"Prikaži kolone financijskog stanja konta?"_s});
    const auto amounts = [&](int row) {
        return QStringList{shown(*s.form, row, u"Duguje"_s), shown(*s.form, row, u"Potražuje"_s),
                           shown(*s.form, row, u"Saldo"_s)};
    };
    // Three empty texts: account 1 has no lines of its own, and those of 12 and 1200 are not added
    // up into it.
    EXPECT_EQ(amounts(0), QStringList(3)); // 1
    // The zero credit is shown as an empty cell, not as 0,00, while the balance equals the debit.
    EXPECT_EQ(amounts(1), (QStringList{u"5,00"_s, QString(), u"5,00"_s}));
    EXPECT_EQ(amounts(2), QStringList(3)); // 120
    EXPECT_EQ(amounts(3), (QStringList{u"100,00"_s, u"30,00"_s, u"70,00"_s}));
    EXPECT_EQ(amounts(4), (QStringList{u"0,30"_s, u"0,30"_s, QString()}));
    // Compared as a number, because the engines may write a zero differently.
    EXPECT_EQ(rows(u"SELECT FKON_SAL FROM FKON WHERE FKON_SIF = '1300'"_s).value(0).toDouble(), 0);
}

TEST_P(ChartFormsTest, an_account_with_turnover_of_the_working_year_stays)
{
    account(u"1200"_s);
    account(u"1300"_s);
    line(u"FPGP2024"_s, u"1200"_s, u"1"_s, u"0"_s);
    line(u"FPGP2023"_s, u"1300"_s, u"1"_s, u"0"_s);
    Shown s;
    show(s);
    // The list stands on its first row, 1200, which has a line in 2024. F8 is refused with a
    // message and no question, so no answer is prepared.
    QTest::keyClick(s.form->grid()->view(), Qt::Key_F8);
    EXPECT_EQ(prompts(),
              QStringList{u"Brisanje konta nije dozvoljeno!\r\nKonto postoji u prometu!"_s});
    EXPECT_EQ(count(db(), u"FKON"_s), 2);

    // Moving the list also moves the row that F8 acts on. 1300 has a line in 2023 only, so after
    // the question it is deleted.
    s.list.moveLast();
    services().answer({ResultYes});
    QTest::keyClick(s.form->grid()->view(), Qt::Key_F8);
    EXPECT_EQ(rows(u"SELECT FKON_SIF FROM FKON"_s), QStringList{u"1200"_s});
}

TEST_P(ChartFormsTest, a_copy_needs_a_new_number_and_keeps_every_other_field)
{
    account(u"1200"_s, 1);
    // Known values for the user and the stamp make it visible whether the copy took them over or
    // got new ones.
    run(u"UPDATE FKON SET FKON_KOM = 1, FKON_USR = 'ivo', FKON_TIMESTAMP = '20200101000000'"_s);
    core::Recordset list;
    ASSERT_TRUE(common::openRegisterList(list, u"SELECT * FROM FKON ORDER BY FKON_SIF"_s));
    ledger::mp_e_fkon1 editor;
    int result = -1;
    const ModalDriver copy(u"mp_e_fkon1"_s, [&](QWidget *w) {
        auto *number = w->findChild<QLineEdit *>(u"tdbt_fkon_sif"_s);
        // The copy opens with the number of its source, so the first save is refused as a
        // duplicate and the window stays open for the new number.
        QTest::keyClick(w, Qt::Key_F2, Qt::ShiftModifier);
        EXPECT_EQ(prompts().value(0), u"Konto postoji u evidenciji!"_s);
        number->setText(u"1201"_s);
        QTest::keyClick(w, Qt::Key_F2, Qt::ShiftModifier);
    });
    // Returns only when the editor closes, so everything in the callback above happens inside this
    // call.
    result = editor.Stavka_Copy(list);
    EXPECT_TRUE(copy.done());
    EXPECT_EQ(result, QDialog::Accepted);
    const QStringList saved = rows(u"SELECT FKON_SIF, FKON_NAZ, FKON_TIP, FKON_ANA, FKON_KOM, "
                                   u"FKON_USR FROM FKON ORDER BY FKON_SIF"_s);
    // The copy takes over name, type, analytics and FKON_KOM, but it is written under its own
    // user; the source keeps "ivo".
    EXPECT_EQ(saved, (QStringList{u"1200|Konto 1200|1|1|1|ivo"_s, u"1201|Konto 1200|1|1|1|ana"_s}));
    EXPECT_NE(rows(u"SELECT FKON_TIMESTAMP FROM FKON WHERE FKON_SIF = '1201'"_s).value(0),
              u"20200101000000"_s);
}

TEST_P(ChartFormsTest, a_book_without_its_kind_is_book_one_unless_the_company_keeps_two)
{
    // 0 is a company with one book, 1 a company with two. The same entry, with no book chosen, is
    // saved in the first pass and refused in the second.
    for (const int additional : {0, 1}) {
        services().services().settings.DcfgKpiKpid = std::int16_t(additional);
        // Both passes enter 4000, so the account saved by the first would otherwise stop the
        // second as a duplicate.
        run(u"DELETE FROM FKON"_s);
        core::Recordset list;
        ASSERT_TRUE(common::openRegisterList(list, u"SELECT * FROM FKON ORDER BY FKON_SIF"_s));
        ledger::mp_e_fkon1 editor;
        const ModalDriver add(u"mp_e_fkon1"_s, [&](QWidget *w) {
            w->findChild<QLineEdit *>(u"tdbt_fkon_sif"_s)->setText(u"4000"_s);
            w->findChild<QLineEdit *>(u"tdbt_fkon_naz"_s)->setText(u"Troškovi"_s);
            w->findChild<QComboBox *>(u"cbox_fkon_tip"_s)->setCurrentIndex(1);
            w->findChild<QComboBox *>(u"cbox_fkon_vrs"_s)->setCurrentIndex(0);
            w->findChild<QComboBox *>(u"cbox_fkon_ana"_s)->setCurrentIndex(0);
            w->findChild<QCheckBox *>(u"chkb_fkon_kpi"_s)->setChecked(true);
            w->findChild<QComboBox *>(u"cbox_fkon_kpigkdugpot"_s)->setCurrentIndex(0);
            w->findChild<QComboBox *>(u"cbox_fkon_kpikpipriizd"_s)->setCurrentIndex(1);
            w->findChild<QComboBox *>(u"cbox_fkon_kpikpinacpla"_s)->setCurrentIndex(2);
            // Enter passes over the book choice of a company that keeps only the one book,
            // and over the group inputs outside the group profile.
            QApplication::setActiveWindow(w);
            // A widget on a hidden page cannot take the focus, so the page has to be in front
            // before Enter is tried.
            auto *tabs = w->findChild<QTabWidget *>(u"TabOne1"_s);
            tabs->setCurrentWidget(w->findChild<QWidget *>(u"tab_kpi"_s));
            auto *side = w->findChild<QComboBox *>(u"cbox_fkon_kpigkdugpot"_s);
            side->setFocus();
            QTest::keyClick(side, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(),
                      w->findChild<QComboBox *>(additional ? u"cbox_fkon_kpikpix"_s
                                                           : u"cbox_fkon_kpikpipriizd"_s));
            auto *payment = w->findChild<QComboBox *>(u"cbox_fkon_kpikpinacpla"_s);
            payment->setFocus();
            QTest::keyClick(payment, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), w->findChild<QPushButton *>(u"cmdb_uredu"_s));
            QTest::keyClick(w, Qt::Key_F2, Qt::ShiftModifier);
            // In the second pass the save is refused and the editor stays open; without this,
            // Stavka_Add would never return.
            if (w->isVisible())
                static_cast<QDialog *>(w)->reject();
        });
        editor.Stavka_Add(list);
        EXPECT_TRUE(add.done());
        if (additional == 0) {
            // The stored codes are the box positions plus one: 0, 1 and 2 become 1, 2 and 3. The
            // leading 1 is the book filled in by default.
            EXPECT_EQ(rows(u"SELECT FKON_KPIKPIX, FKON_KPIGKDUGPOT, FKON_KPIKPIPRIIZD, "
                           u"FKON_KPIKPINACPLA FROM FKON"_s),
                      QStringList{u"1|1|2|3"_s});
        } else {
            // Nothing was stored, and the message names the missing choice.
            EXPECT_EQ(prompts().last(), u"Knjiga mora biti definirana?"_s);
            EXPECT_EQ(count(db(), u"FKON"_s), 0);
        }
    }
}

// Runs the import four times from one window: answered with no, without the right to delete,
// stopped while reading, and finally completed. The first three must leave 9999 as the only
// account.
TEST_P(ChartFormsTest,
       the_import_asks_needs_both_rights_is_not_closed_while_it_runs_and_a_stop_keeps_the_chart)
{
    account(u"9999"_s);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"plan.xlsx"_s);
    ASSERT_TRUE(test::writeWorkbook(
        path,
        {{u"RRIF"_s, {{u"Račun"_s, u"Naziv"_s}, {1200.0, u"Kupci"_s}, {u"1 2 0"_s, u"X"_s}}}}));
    core::Recordset list;
    ASSERT_TRUE(common::openRegisterList(list, u"SELECT * FROM FKON ORDER BY FKON_SIF"_s));
    ledger::sy_dbimport_rrifkppodxls form(list);
    form.show();
    // Chooses the file and shows its preview. The workbook has three rows, but the heading is not
    // listed, which leaves two items.
    const auto load = [&] {
        form.findChild<QLineEdit *>(u"tdbt_file"_s)->setText(path);
        form.preview();
        EXPECT_EQ(form.findChild<QTreeWidget *>(u"lview_file"_s)->topLevelItemCount(), 2);
        EXPECT_TRUE(form.findChild<QPushButton *>(u"cmdb_import"_s)->isEnabled());
    };
    load();
    services().answer({ResultNo});
    form.import();
    EXPECT_EQ(rows(u"SELECT FKON_SIF FROM FKON"_s), QStringList{u"9999"_s});

    auto &user = services().services().user;
    // This user type is held to the rights. The import replaces the chart, so the right to write
    // is not enough while the right to delete is missing.
    user.SessionUserType = 1;
    user.SessionUserCanDelete = 0;
    user.SessionUserCanWrite = 1;
    load();
    services().answer({ResultYes});
    form.import();
    EXPECT_TRUE(prompts().last().startsWith(u"KONTROLA PRAVA KORISNIKA"_s));
    EXPECT_EQ(rows(u"SELECT FKON_SIF FROM FKON"_s), QStringList{u"9999"_s});

    // The two rights stay as they were; a user of type 0 is not held to them, as the completed
    // import at the end shows.
    user.SessionUserType = 0;
    load();
    // The workbook is read again by the import: a large one put in its place and its read
    // stopped by "&Prekid" once the progress shows deletes and writes nothing.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(test::writeLargeWorkbook(path, 60'000, 13, 1000));
    services().answer({ResultYes});
    int ticks = 0;
    // import() handles events while it reads, so this timer fires inside the call and can act as
    // the user would.
    QTimer reading;
    QObject::connect(&reading, &QTimer::timeout, &form, [&] {
        auto *bar = form.findChild<QProgressBar *>(u"ProgressBar1"_s);
        // The order of the conditions matters: a tick counts only while the file is being read and
        // the bar is visible. The stop is pressed from the third such tick on, once the bar has
        // left 0, so the read is certainly under way.
        if (!form.reading() || !bar->isVisible() || ++ticks < 3 || bar->value() == 0)
            return;
        EXPECT_FALSE(form.findChild<QPushButton *>(u"cmdb_zatvori"_s)->isEnabled());
        form.findChild<QPushButton *>(u"cmdb_proc_prekid"_s)->click();
    });
    reading.start(5);
    form.import();
    reading.stop();
    // Shows that the timer did reach the read. Had the file been read too quickly, the checks
    // below would prove nothing about a stop.
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(prompts().last(), u"Učitavanje datoteke je prekinuto!"_s);
    EXPECT_EQ(rows(u"SELECT FKON_SIF FROM FKON"_s), QStringList{u"9999"_s});
    // After a stop the window has to be ready for another import: open, no longer busy and with
    // its button enabled.
    EXPECT_TRUE(form.findChild<QPushButton *>(u"cmdb_import"_s)->isEnabled());
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.busy());

    // The large workbook still lies at this path, so the small one is written again before the
    // last run.
    ASSERT_TRUE(test::writeWorkbook(
        path,
        {{u"RRIF"_s, {{u"Račun"_s, u"Naziv"_s}, {1200.0, u"Kupci"_s}, {u"1 2 0"_s, u"X"_s}}}}));
    load();
    // Esc while the chart is written leaves the window open; the workbook's read is over by
    // then (Esc during the read would stop it).
    services().answer({ResultYes});
    // Noted inside the timer, because only the state at that moment tells whether Esc was ignored.
    bool stayedOpen = false;
    bool pressed = false;
    QTimer writing;
    // Busy but no longer reading means that the chart is being written. With an interval of 0 the
    // timer fires at every pass of the event loop, and `pressed` limits it to one key.
    QObject::connect(&writing, &QTimer::timeout, &form, [&] {
        if (pressed || !form.busy() || form.reading())
            return;
        pressed = true;
        QTest::keyClick(&form, Qt::Key_Escape);
        stayedOpen = form.isVisible();
    });
    writing.start(0);
    form.import();
    writing.stop();
    // Without this the test could pass although the writing phase was never caught.
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(prompts().last(), u"Uvoz podataka uspješno završen!"_s);
    EXPECT_EQ(rows(u"SELECT FKON_SIF FROM FKON ORDER BY FKON_SIF"_s),
              (QStringList{u"120"_s, u"1200"_s}));
    // The caller's list was opened on one account, and the import has to refresh it.
    EXPECT_EQ(list.recordCount(), 2);
}

TEST_P(ChartFormsTest, the_number_change_says_what_it_did_and_runs_a_list)
{
    // The change of a number goes through these tables of the year as well, so they have to exist.
    make({"TABLE114", "TABLE208", "TABLE215", "TABLE221", "TABLE225", "TABLE226", "TABLE403"});
    account(u"1200"_s);
    account(u"1300"_s);
    account(u"9999"_s);
    line(u"FPGP2024"_s, u"1200"_s, u"1"_s, u"0"_s);
    core::Recordset list;
    ASSERT_TRUE(common::openRegisterList(list, u"SELECT * FROM FKON ORDER BY FKON_SIF"_s));
    ledger::mp_e_fkon92 form(list);
    form.show();
    // The form takes the old number from the row its list stands on, here the first.
    EXPECT_EQ(form.findChild<QLineEdit *>(u"tdbt_krit_oldsif"_s)->text(), u"1200"_s);
    form.findChild<QLineEdit *>(u"tdbt_krit_newsif"_s)->setText(u"1201"_s);
    services().answer({ResultYes});
    EXPECT_TRUE(form.ChangeAccountNumber(false));
    EXPECT_EQ(prompts().last(), u"Broj konta 1200 promjenjen u 1201"_s);
    // The list is read again and stands on the renamed account, so the caller does not lose its
    // place.
    EXPECT_EQ(list.text(u"FKON_SIF"_s), u"1201"_s);
    EXPECT_EQ(rows(u"SELECT FPGP_KON FROM FPGP2024"_s), QStringList{u"1201"_s});

    QTemporaryDir dir;
    const QString path = dir.filePath(u"konta.txt"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first line names the fields. The next continues from the change above, 1200 to 1201 to
    // 1202, and 7777 is in no chart.
    file.write("POLJE1\tPOLJE2\r\n1201\t1202\r\n7777\t1300\r\n");
    file.close();
    form.findChild<QLineEdit *>(u"tdbt_tabela_ascii_file"_s)->setText(path);
    form.readList();
    auto *lines = form.findChild<QTreeWidget *>(u"lview_tabela_ascii_file"_s);
    ASSERT_EQ(lines->topLevelItemCount(), 3);
    // The heading line is listed and marked like any other number the chart lacks, which is why
    // there are three items.
    EXPECT_EQ(lines->topLevelItem(0)->text(2), u"GREŠKA - stara šifra nije pronađen u datoteci"_s);
    EXPECT_EQ(lines->topLevelItem(1)->text(2), QString());
    // One answer is prepared for the whole list, not one for each line.
    services().answer({ResultYes});
    form.applyList();
    // Only the line without a mark was carried out: 1201 became 1202 in the chart and in the
    // posting lines. The marked ones change nothing and do not stop the run.
    EXPECT_EQ(rows(u"SELECT FPGP_KON FROM FPGP2024"_s), QStringList{u"1202"_s});
    EXPECT_EQ(rows(u"SELECT FKON_SIF FROM FKON ORDER BY FKON_SIF"_s),
              (QStringList{u"1202"_s, u"1300"_s, u"9999"_s}));
    EXPECT_EQ(prompts().last(), u"Import podataka uspješno završen!"_s);
}

TEST_P(ChartFormsTest, the_print_breaks_classes_by_page_or_by_a_blank_line)
{
    for (const QString &n : {u"1"_s, u"12"_s, u"120"_s, u"1200"_s, u"2"_s, u"2200"_s})
        account(n);
    // This name hides the fixture's rows() for the rest of the test.
    core::Recordset rows;
    ASSERT_TRUE(ledger::openChartSelection(rows, db(), u"FKON"_s, {}).ok());
    report::ReportFontMeasurer measurer;
    for (const bool newPage : {true, false}) {
        report::ReportDocument doc(measurer);
        // The same recordset is printed three times in this test, so each print has to begin at
        // the first row by itself.
        ledger::buildChartPrint(doc, rows, {.classOnNewPage = newPage}, false,
                                report::ReportCompany{});
        // Two classes, 1 and 2, give two pages with a page for each class and a single page
        // otherwise.
        ASSERT_EQ(doc.pageCount(), newPage ? 2 : 1);
        const QStringList lines = doc.pages().front().text().split(u'\n');
        const qsizetype heading = lines.indexOf(u"Opis konta"_s);
        ASSERT_GE(heading, 0) << lines.join(u'|').toStdString();
        // The first class follows the heading at once.
        EXPECT_EQ(lines.at(heading + 1), u"1 - Konto 1"_s) << lines.join(u'|').toStdString();
        // The first page shows class 2 only when the classes are not split over pages.
        EXPECT_EQ(lines.contains(u"2 - Konto 2"_s), !newPage);
        // Gives the upper edge of a text on the first page, or -1 if it is not there. The text is
        // trimmed because account rows are indented with blanks.
        const auto top = [&doc](const QString &text) {
            for (const report::ReportElement &e : doc.pages().front().elements)
                if (e.kind == report::ReportElementKind::Text && e.text.trimmed() == text)
                    return e.rect.y;
            return -1.0;
        };
        if (!newPage) {
            // One blank line between the classes: the step from the last account of class 1
            // to class 2 is larger than a row's own.
            const double row = top(u"1200 - Konto 1200"_s) - top(u"120 - Konto 120"_s);
            const double gap = top(u"2 - Konto 2"_s) - top(u"1200 - Konto 1200"_s);
            // A blank line should make the step about twice a row's height; 1.5 leaves room for
            // differences in the layout and still rules out a plain row step.
            EXPECT_GT(gap, row * 1.5);
        }
    }
    // Account rows: indent, size and weight by the length of the number.
    report::ReportDocument doc(measurer);
    ledger::buildChartPrint(doc, rows, {}, true, report::ReportCompany{});
    std::vector<std::tuple<QString, double, bool>> looks;
    // Each account row is a table of three columns. The heading has three as well and is left out
    // by its text.
    for (const report::ReportTableRecord &table : doc.tables())
        if (table.cols == 3 && table.text(1, 1) != u"Broj konta"_s)
            looks.emplace_back(table.text(1, 1), table.cell(1, 1).fontSize, table.cell(1, 1).bold);
    ASSERT_GE(looks.size(), 4u);
    // Size falls from 10 to 9 to 7 points with the first three lengths. Three and four digits
    // share the size and differ by the indent, 10 or 18 blanks that are part of the text, and by
    // the weight.
    EXPECT_EQ(looks[0], std::make_tuple(u"1 - Konto 1"_s, 10.0, true));
    EXPECT_EQ(looks[1], std::make_tuple(u"12 - Konto 12"_s, 9.0, true));
    EXPECT_EQ(looks[2], std::make_tuple(QString(10, u' ') + u"120 - Konto 120"_s, 7.0, true));
    EXPECT_EQ(looks[3], std::make_tuple(QString(18, u' ') + u"1200 - Konto 1200"_s, 7.0, false));
}

// Each window test runs once on each engine, with the engine's name in the name of the test.
INSTANTIATE_TEST_SUITE_P(Engines, ChartFormsTest,
                         ::testing::Values(test::Engine::File, test::Engine::Server),
                         test::engineName);

} // namespace
