/*
 * Drives the cash slip register and the editor it opens through their real widgets, then checks
 * what the user sees against the rows in PFBL2024. The fixture fills two desks with slips of three
 * kinds, and the tests filter, add, edit, delete, lock and post them, reading results back from
 * total boxes, grid cells, prompts and SQL. Modal windows block the call that opens them, so a
 * driver or a queued answer has to be in place before the action that raises the window. A few
 * engine functions for the list query, slip numbers and proposed dates are also called directly.
 * The suite runs once for each of two database engines.
 */
#include <ledger/forms/fb_e_fbl0.h>
#include <ledger/forms/fb_e_fbl1.h>
#include <ledger/forms/fb_k_isp.h>

#include <ledger/engine/cashslipentry.h>

#include <ledger/engine/cashslips.h>

#include <common/forms/datagrid.h>

#include <pickers/forms/sy_brtra.h>

#include <core/engine/recordset.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclscompany.h>

#include "../masterdata/masterdatafixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <common/forms/dateinput.h>
#include <common/forms/numberinput.h>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;
using core::ResultYes;

namespace {

// The expected figures in the tests are worked out from the five slips of SetUp, so a change to an
// amount, date or desk there shifts totals and row counts throughout the suite.
class SlipRegisterTest : public test::MasterDataTest
{
protected:
    void SetUp() override
    {
        // A skip or a fatal failure in the base SetUp only returns from that function, so the
        // state is asked for here before any table is touched.
        MasterDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE102", "TABLE103", "TABLE104", "TABLE164", "TABLE169", "TABLE114", "TABLE221"});
        // The register reaches its editor by the entries, as in the program.
        ledger::registerSlipEditorEntries();
        // The business year is the whole of 2024 but the posting period is March alone. Slips
        // dated in January are therefore inside the year and outside the posting period, which the
        // refused deletion relies on.
        auto &company = *services().services().CurrentCompany;
        company.CompanyGodROd = u"01.01.2024"_s;
        company.CompanyGodRDo = u"31.12.2024"_s;
        company.CompanyROd = u"01.03.2024"_s;
        company.CompanyRDo = u"31.03.2024"_s;
        run(u"INSERT INTO DFBL (DFBL_SIF, DFBL_NAZ, DFBL_VAL) VALUES ('BL1', 'Glavna', 'EUR')"_s);
        run(u"INSERT INTO DFBL (DFBL_SIF, DFBL_NAZ, DFBL_VAL) VALUES ('BL2', 'Druga', 'EUR')"_s);
        // Desk BL1 gets receipts of 100 and 50 (kind 1), a payment of 30 (kind 2) and an opening
        // amount of 200 (kind 3). BL2 has one receipt of 10, which must show up only when both
        // desks are added together.
        slip(1, u"BL1"_s, 1, QDate(2024, 3, 5), u"100.00"_s);
        slip(1, u"BL1"_s, 2, QDate(2024, 3, 6), u"50.00"_s);
        slip(2, u"BL1"_s, 1, QDate(2024, 1, 10), u"30.00"_s);
        slip(3, u"BL1"_s, 1, QDate(2024, 1, 1), u"200.00"_s);
        slip(1, u"BL2"_s, 1, QDate(2024, 3, 7), u"10.00"_s);
    }

    // Stores a slip directly, past the editor and its checks, with status 0, kind U01 and account
    // 1200. The table is fixed to 2024, so a date of another year would still land there. No
    // partner is set.
    void slip(int kind, const QString &desk, int number, const QDate &date, const QString &amount)
    {
        run(u"INSERT INTO PFBL2024 (PFBL_X, PFBL_FBL, PFBL_RBR, PFBL_DAT, PFBL_VUI, PFBL_KON, "
            u"PFBL_IZN, PFBL_STA) VALUES (?, ?, ?, ?, 'U01', '1200', ?, 0)"_s,
            {kind, desk, number, date, amount});
    }

    // The name must belong to an existing input, as the found pointer is used unchecked.
    static QString text(const ledger::fb_e_fbl0 &form, const QString &name)
    {
        return form.findChild<QLineEdit *>(name)->text();
    }

    // The order is receipts, payments, opening amount, balance; the expected lists in the tests
    // follow it.
    static QStringList totals(const ledger::fb_e_fbl0 &form)
    {
        return {text(form, u"tdbn_fbl_upl"_s), text(form, u"tdbn_fbl_isp"_s),
                text(form, u"tdbn_fbl_ps"_s), text(form, u"tdbn_fbl_sal"_s)};
    }

    // The master data the editor looks up: kind U01, an analytic account and a synthetic
    // one, partner 1, cost centre MTZAGREB01.
    void masterData()
    {
        run(u"INSERT INTO DVUI (DVUI_SIF, DVUI_NAZ, DVUI_KON) VALUES "
            u"('U01', 'Naplata računa', '1200')"_s);
        // 1200 is flagged analytic and 12 is not. Since 12 is also the beginning of 1200, a
        // look-up by prefix would mix the two up.
        run(u"INSERT INTO FKON (FKON_SIF, FKON_NAZ, FKON_TIP, FKON_ANA) VALUES "
            u"('1200', 'Kupci', 1, 1)"_s);
        run(u"INSERT INTO FKON (FKON_SIF, FKON_NAZ, FKON_TIP, FKON_ANA) VALUES "
            u"('12', 'Potraživanja', 0, 0)"_s);
        run(u"INSERT INTO PART (PART_SIF, PART_NAZ) VALUES ('1', 'Kupac d.o.o.')"_s);
        // The cost centre table is not among those SetUp makes, so it has to be created before the
        // insert.
        make({"TABLE106"});
        run(u"INSERT INTO MJTR (MJTR_SIF, MJTR_NAZ) VALUES ('MTZAGREB01', 'Zagreb')"_s);
    }

    // Runs `act` in the slip editor the register opens with `open`.
    void inEditor(ledger::fb_e_fbl0 &form, void (ledger::fb_e_fbl0::*open)(),
                  const std::function<void(QWidget *)> &act)
    {
        // The driver is set up first because the opening call returns only once the editor has
        // closed. A successful save closes the editor itself; in the other cases it is rejected
        // here, or the test would hang.
        const test::ModalDriver driver(u"fb_e_fbl1"_s, [&](QWidget *w) {
            act(w);
            if (w->isVisible())
                static_cast<QDialog *>(w)->reject();
        });
        (form.*open)();
        // Fails if the editor never appeared, in which case the checks inside `act` would have
        // been silently left out. The prompts so far are printed to show what got in the way.
        EXPECT_TRUE(driver.done()) << prompts().join(u'/').toStdString();
    }

    // Sets the text in one go, which raises the change signal but no key or focus events; checks
    // made on leaving an input need real keys and focus. A missing input ends only this helper,
    // and the calling test runs on.
    static void type(QWidget *w, const QString &name, const QString &text)
    {
        auto *input = w->findChild<QLineEdit *>(name);
        ASSERT_NE(input, nullptr) << name.toStdString();
        input->setText(text);
    }

    // Footer labels count from 1 while the tab widget counts from 0, so tab index 0 goes with
    // footer 1.
    static QString footer(const ledger::fb_e_fbl0 &form, int tab)
    {
        return form.findChild<QLabel *>(u"lbl_footer_izn"_s + QString::number(tab))->text();
    }
};

TEST_P(SlipRegisterTest, the_totals_cover_the_desks_year_whatever_the_period)
{
    ledger::fb_e_fbl0 form;
    form.show();
    auto *desk = form.findChild<QComboBox *>(u"cbox_filter_isp"_s);
    EXPECT_EQ(desk->currentText(), u"BL1-Glavna(EUR)"_s);
    // The balance is the opening amount plus receipts less payments: 200 + 150 - 30 = 320.
    EXPECT_EQ(totals(form), (QStringList{u"150,00"_s, u"30,00"_s, u"200,00"_s, u"320,00"_s}));
    EXPECT_EQ(form.list().recordCount(), 2);
    EXPECT_TRUE(footer(form, 1).endsWith(u"150,00"_s));

    // The first entry takes in both desks: receipts become 150 + 10 = 160 and the balance 200 +
    // 160 - 30 = 330.
    desk->setCurrentIndex(0);
    EXPECT_EQ(text(form, u"tdbn_fbl_upl"_s), u"160,00"_s);
    EXPECT_EQ(text(form, u"tdbn_fbl_sal"_s), u"330,00"_s);
    EXPECT_TRUE(footer(form, 1).endsWith(u"160,00"_s));

    desk->setCurrentIndex(1);
    auto *period = form.findChild<QComboBox *>(u"cbox_filter_razdoblje"_s);
    // February has no slips, so the list empties while the balance stays at 320: the period
    // narrows the rows and not the totals.
    period->setCurrentText(u"Mjesec (02/2024)"_s);
    EXPECT_EQ(form.list().recordCount(), 0);
    EXPECT_EQ(text(form, u"tdbn_fbl_sal"_s), u"320,00"_s);
    period->setCurrentText(u"Mjesec (03/2024)"_s);
    EXPECT_EQ(form.list().recordCount(), 2);

    // Each tab lists its own kind.
    form.findChild<QTabWidget *>(u"TabOne1"_s)->setCurrentIndex(1);
    EXPECT_EQ(form.list().recordCount(), 0) << "the payment is dated in January";
    // The first period entry reaches back to January and brings the payment into view.
    period->setCurrentIndex(0);
    EXPECT_EQ(form.list().recordCount(), 1);
    EXPECT_TRUE(footer(form, 2).endsWith(u"30,00"_s));
}

TEST_P(SlipRegisterTest, a_month_ends_on_its_last_day_and_values_are_bound)
{
    // The desk code carries a quote to show that it travels as a value and not inside the
    // statement text. 2024 is a leap year, so February has to end on the 29th.
    const ledger::SlipListQuery february =
        ledger::slipListQuery(u"PFBL2024"_s, ledger::SlipKind::Receipt, u"B'1"_s,
                              {.span = ledger::SlipPeriod::Span::Month, .month = 2}, 2024);
    EXPECT_FALSE(february.statement.contains(u"B'1"_s));
    EXPECT_EQ(february.values, (QVariantList{1, u"B'1"_s, QDate(2024, 2, 1), QDate(2024, 2, 29)}));
    core::Recordset rows;
    // The statement is also run, so that the engine under test has to accept it; no desk has this
    // code, hence no rows.
    EXPECT_TRUE(rows.open(db(), february.statement, february.values));
    EXPECT_EQ(rows.recordCount(), 0);
}

TEST_P(SlipRegisterTest, deleting_lowers_its_own_total_and_a_closed_period_refuses)
{
    ledger::fb_e_fbl0 form;
    form.show();
    // The last receipt in the list is the one of 50; the amount is asserted first because the
    // totals below depend on which slip goes.
    form.list().moveLast();
    ASSERT_EQ(form.list().money(u"PFBL_IZN"_s), core::Money::fromUnits(50));
    // The answer is queued before the deletion, which asks its question while it runs.
    services().answer({ResultYes});
    form.Isprava_Del();
    EXPECT_EQ(prompts().last(), u"Jeste li sigurni da želite obrisati uplatnicu?"_s);
    // Receipts fall to 150 - 50 = 100 and the balance to 200 + 100 - 30 = 270, while payments and
    // the opening amount stay.
    EXPECT_EQ(totals(form), (QStringList{u"100,00"_s, u"30,00"_s, u"200,00"_s, u"270,00"_s}));
    EXPECT_TRUE(footer(form, 1).endsWith(u"100,00"_s));
    EXPECT_EQ(count(db(), u"PFBL2024"_s), 4);

    // The payment is dated in January, before the posting period.
    form.findChild<QTabWidget *>(u"TabOne1"_s)->setCurrentIndex(1);
    ASSERT_EQ(form.list().recordCount(), 1);
    // Exactly one more prompt may come: the refusal. A confirmation asked before it would make
    // two.
    const qsizetype asked = prompts().size();
    form.Isprava_Del();
    ASSERT_EQ(prompts().size(), asked + 1);
    EXPECT_TRUE(prompts().last().startsWith(u"DATUM ISPRAVE NIJE U OKVIRU RAZDOBLJA KNJIŽENJA!"_s));
    EXPECT_EQ(count(db(), u"PFBL2024"_s), 4);
    EXPECT_EQ(text(form, u"tdbn_fbl_isp"_s), u"30,00"_s);
}

TEST_P(SlipRegisterTest, locking_marks_exactly_the_marked_rows_and_a_locked_slip_is_not_edited)
{
    slip(1, u"BL1"_s, 3, QDate(2024, 3, 8), u"1.00"_s);
    slip(1, u"BL1"_s, 4, QDate(2024, 3, 9), u"1.00"_s);
    // Slip 4 gets a status other than 0 and 1 and is left unmarked, so a lock that reached beyond
    // the marked rows would overwrite the 2.
    run(u"UPDATE PFBL2024 SET PFBL_STA = 2 WHERE PFBL_FBL = 'BL1' AND PFBL_RBR = 4"_s);
    ledger::fb_e_fbl0 form;
    form.show();
    QApplication::setActiveWindow(&form);
    common::DataGrid *grid = form.grid(0);
    ASSERT_EQ(form.list().recordCount(), 4);
    QTableView *view = grid->view();
    // Gives the centre of a row's first cell in viewport coordinates, which is why the clicks go
    // to the viewport and not to the view.
    const auto row = [view](int r) {
        return view->visualRect(view->model()->index(r, 0)).center();
    };
    // With Ctrl held, each click adds its row to the marked ones instead of replacing them.
    for (const int r : {0, 1, 2})
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, row(r));
    ASSERT_EQ(grid->selBookmarks().size(), 3);
    form.Isprava_Lock();
    EXPECT_EQ(rows(u"SELECT PFBL_RBR, PFBL_STA FROM PFBL2024 WHERE PFBL_X = 1 AND "
                   u"PFBL_FBL = 'BL1' ORDER BY PFBL_RBR"_s),
              (QStringList{u"1|1"_s, u"2|1"_s, u"3|1"_s, u"4|2"_s}));
    // Column 8 shows the status. The value 1 has a word of its own, while 2 appears as the bare
    // number.
    EXPECT_EQ(view->model()->index(3, 8).data().toString(), u"2"_s);
    EXPECT_EQ(view->model()->index(0, 8).data().toString(), u"zaključan"_s);

    bool edited = false;
    // Stands in for the editor's entry, so an attempt to open it sets the flag instead of raising
    // a modal window that would block the test.
    const core::ScopedEntry editor(u"fb_e_fbl1.Isprava_Edit"_s,
                                   [&](const QVariantList &) { edited = true; });
    form.list().moveFirst();
    QTest::keyClick(view, Qt::Key_F4);
    EXPECT_EQ(prompts().last(), u"Operacija nije dozvoljena! Slog je zaključan."_s);
    EXPECT_FALSE(edited);

    // Locking takes the write right; unlocking the administrator's.
    auto &user = services().services().user;
    // A user of type 1 without the write right is refused the lock. With the right given back,
    // unlocking slip 1 must still leave its status at 1.
    user.SessionUserType = 1;
    user.SessionUserCanWrite = 0;
    form.list().moveLast();
    form.Isprava_Lock();
    EXPECT_TRUE(prompts().last().startsWith(u"KONTROLA PRAVA KORISNIKA"_s));
    user.SessionUserCanWrite = 1;
    form.list().moveFirst();
    form.Isprava_Unlock();
    EXPECT_EQ(rows(u"SELECT PFBL_STA FROM PFBL2024 WHERE PFBL_X = 1 AND PFBL_FBL = 'BL1' AND "
                   u"PFBL_RBR = 1"_s),
              QStringList{u"1"_s});
}

// The posting opened from the register locks the slips it posts: the register shows them so
// at once, and refuses to edit them.
TEST_P(SlipRegisterTest, the_list_shows_the_posted_slips_locked_when_the_posting_closes)
{
    // Ties the entry to the real posting form, so the toolbar action below runs the whole path
    // from register to posting and back.
    const core::ScopedEntry posting(u"fb_k_isp.Form_Init"_s, [](const QVariantList &) {
        ledger::fb_k_isp::Form_Init(nullptr);
    });
    // SetUp gives the desks no account; BL1 receives one before the posting runs.
    run(u"UPDATE DFBL SET DFBL_KON = '1020' WHERE DFBL_SIF = 'BL1'"_s);
    ledger::fb_e_fbl0 form;
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_EQ(form.list().recordCount(), 2);
    QTableView *view = form.grid(0)->view();
    EXPECT_EQ(view->model()->index(0, 8).data().toString(), u"u obradi"_s);
    // Fills in the desk and the month, queues the Yes, starts the posting and then closes the
    // form. The Yes must be queued before the click on OK, because the question comes up during
    // that click.
    const test::ModalDriver postingRun(u"fb_k_isp"_s, [this](QWidget *w) {
        w->findChild<QLineEdit *>(u"tdbt_krit_fbl"_s)->setText(u"BL1"_s);
        w->findChild<common::DateInput *>(u"tdbd_krit_raz_od"_s)->setDate(QDate(2024, 3, 1));
        w->findChild<common::DateInput *>(u"tdbd_krit_raz_do"_s)->setDate(QDate(2024, 3, 31));
        services().answer({ResultYes});
        QTest::mouseClick(w->findChild<QPushButton *>(u"cmdb_krit_ok"_s), Qt::LeftButton);
        QTest::mouseClick(w->findChild<QPushButton *>(u"cmdb_proc_cancel"_s), Qt::LeftButton);
    });
    form.toolBar()->findChild<QAction *>(u"tbpostfin"_s)->trigger();
    EXPECT_TRUE(postingRun.done());
    // The database is checked before the grid, so a failure tells whether the posting or the
    // refresh of the list went wrong.
    ASSERT_EQ(rows(u"SELECT PFBL_STA, PFBL_FIN FROM PFBL2024 WHERE PFBL_X = 1 AND "
                   u"PFBL_FBL = 'BL1' ORDER BY PFBL_RBR"_s),
              (QStringList{u"1|BL1/65"_s, u"1|BL1/66"_s}));
    // No filter is touched and nothing is reloaded by hand: the open register must show the new
    // status in column 8 and the posting reference in column 11 by itself.
    for (const int row : {0, 1}) {
        EXPECT_EQ(view->model()->index(row, 8).data().toString(), u"zaključan"_s) << row;
        EXPECT_TRUE(view->model()->index(row, 11).data().toString().startsWith(u"BL1/"_s));
    }
    bool edited = false;
    const core::ScopedEntry editor(u"fb_e_fbl1.Isprava_Edit"_s,
                                   [&](const QVariantList &) { edited = true; });
    QTest::keyClick(view, Qt::Key_F4);
    EXPECT_EQ(prompts().last(), u"Operacija nije dozvoljena! Slog je zaključan."_s);
    EXPECT_FALSE(edited);
}

TEST_P(SlipRegisterTest, a_new_slip_takes_the_next_number_and_a_date_of_the_business_year)
{
    // The numbers are now 1, 5 and 2, with 2 stored last. The next number is the highest plus one,
    // 6; counting the slips would give 4 and following the last one stored would give 3.
    run(u"UPDATE PFBL2024 SET PFBL_RBR = 5 WHERE PFBL_X = 1 AND PFBL_FBL = 'BL1' AND "
        u"PFBL_RBR = 2"_s);
    slip(1, u"BL1"_s, 2, QDate(2024, 3, 6), u"1.00"_s);
    EXPECT_EQ(ledger::nextSlipNumber(db(), u"PFBL2024"_s, 1, u"BL1"_s), 6);
    // Numbers run separately for each desk and kind: BL2 has a receipt but no payment, so its
    // first payment is number 1.
    EXPECT_EQ(ledger::nextSlipNumber(db(), u"PFBL2024"_s, 2, u"BL2"_s), 1);
    // The proposal keeps today's day and month in the business year. 29 February does not exist in
    // 2023 and becomes 1 March; an opening slip (kind 3) takes 1 January whatever the day.
    EXPECT_EQ(ledger::proposedSlipDate(1, 2023, QDate(2024, 2, 29)), QDate(2023, 3, 1));
    EXPECT_EQ(ledger::proposedSlipDate(3, 2023, QDate(2024, 2, 29)), QDate(2023, 1, 1));
    EXPECT_EQ(ledger::proposedSlipDate(2, 2024, QDate(2026, 7, 14)), QDate(2024, 7, 14));

    ledger::fb_e_fbl0 form;
    form.show();
    inEditor(form, &ledger::fb_e_fbl0::Isprava_Add, [&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"Dodavanje stavke..."_s);
        EXPECT_EQ(w->findChild<QLabel *>(u"label_naslov"_s)->text(), u"U P L A T N I C A"_s);
        EXPECT_EQ(w->findChild<QComboBox *>(u"cbox_pfbl_fbl"_s)->currentText(), u"BL1"_s);
        EXPECT_EQ(w->findChild<common::NumberInput *>(u"tdbn_pfbl_rbr"_s)->text(), u"6"_s);
    });
}

TEST_P(SlipRegisterTest, the_kind_fills_account_and_description_and_a_synthetic_account_is_refused)
{
    masterData();
    ledger::fb_e_fbl0 form;
    form.show();
    inEditor(form, &ledger::fb_e_fbl0::Isprava_Add, [&](QWidget *w) {
        // The code U01 brings account 1200 and the kind's name as description. Because 1200 is
        // analytic, the partner input opens as well.
        type(w, u"tdbt_pfbl_vui"_s, u"U01"_s);
        EXPECT_EQ(w->findChild<QLineEdit *>(u"tdbt_pfbl_kon"_s)->text(), u"1200"_s);
        EXPECT_EQ(w->findChild<QComboBox *>(u"cbox_pfbl_za"_s)->currentText(), u"Naplata računa"_s);
        EXPECT_TRUE(w->findChild<QLineEdit *>(u"tdbt_pfbl_ans"_s)->isEnabled());
        // A longer code is no kind, whatever it begins with.
        type(w, u"tdbt_pfbl_vui"_s, u"U012"_s);
        EXPECT_TRUE(w->findChild<QLineEdit *>(u"tdbt_pfbl_kon"_s)->text().isEmpty());
        EXPECT_TRUE(w->findChild<QComboBox *>(u"cbox_pfbl_za"_s)->currentText().isEmpty());
        type(w, u"tdbt_pfbl_vui"_s, u"U01"_s);
        // The text begins with a valid account but is not one, so the partner input must close;
        // cutting it to the account's length would wrongly find 1200.
        type(w, u"tdbt_pfbl_kon"_s, u"1200    X"_s);
        EXPECT_FALSE(w->findChild<QLineEdit *>(u"tdbt_pfbl_ans"_s)->isEnabled());
        type(w, u"tdbt_pfbl_kon"_s, u"1200"_s);
        // A quote is only looked up, never part of a statement.
        type(w, u"tdbt_pfbl_vui"_s, u"U'1"_s);
        EXPECT_TRUE(w->findChild<QLineEdit *>(u"tdbt_pfbl_kon"_s)->text().isEmpty());

        // Focus events reach the inputs only in the active window, and the account's type is
        // checked when the focus leaves it.
        QApplication::setActiveWindow(w);
        auto *account = w->findChild<QLineEdit *>(u"tdbt_pfbl_kon"_s);
        account->setFocus();
        // The unknown kind has just emptied the account, so these keys leave exactly 12 in it.
        QTest::keyClicks(account, u"12"_s);
        EXPECT_FALSE(w->findChild<QLineEdit *>(u"tdbt_pfbl_ans"_s)->isEnabled());
        w->findChild<QLineEdit *>(u"tdbt_pfbl_ans"_s)->parentWidget()->setFocus();
        w->findChild<common::NumberInput *>(u"tdbn_pfbl_izn"_s)->setFocus();
        // It is the first prompt of the test: the wrong codes set earlier were cleared without a
        // message.
        EXPECT_EQ(prompts().value(0), u"Tip konta nije analitički!"_s);
        EXPECT_TRUE(account->text().isEmpty());
    });
}

TEST_P(SlipRegisterTest, a_save_cuts_the_texts_keeps_the_cost_centre_and_a_taken_number_stays)
{
    masterData();
    ledger::fb_e_fbl0 form;
    form.show();
    form.findChild<QTabWidget *>(u"TabOne1"_s)->setCurrentIndex(1);
    // 55 characters are more than the 40 that are kept, as the stored row shows.
    const QString person = QString(55, u'x');
    inEditor(form, &ledger::fb_e_fbl0::Isprava_Add, [&](QWidget *w) {
        // Desk BL1 already has payment 1, so 2 is proposed.
        EXPECT_EQ(w->findChild<common::NumberInput *>(u"tdbn_pfbl_rbr"_s)->text(), u"2"_s);
        w->findChild<common::DateInput *>(u"tdbd_pfbl_dat"_s)->setDate(QDate(2024, 3, 20));
        type(w, u"tdbt_pfbl_vui"_s, u"U01"_s);
        type(w, u"tdbt_pfbl_ans"_s, u"1"_s);
        w->findChild<QComboBox *>(u"cbox_pfbl_tko"_s)->setEditText(person);
        type(w, u"tdbt_pfbl_mjt"_s, u"MTZAGREB01"_s);
        w->findChild<common::NumberInput *>(u"tdbn_pfbl_izn"_s)->setText(u"12,50"_s);
        // Shift+F2 saves the slip; the editor then closes on its own.
        QTest::keyClick(w, Qt::Key_F2, Qt::ShiftModifier);
    });
    // The name is cut to 40 characters, while the ten-character cost centre code is kept whole.
    EXPECT_EQ(rows(u"SELECT PFBL_TKO, PFBL_JED, PFBL_ANS, PFBL_USR FROM PFBL2024 WHERE "
                   u"PFBL_X = 2 AND PFBL_RBR = 2"_s),
              QStringList{QString(40, u'x') + u"|MTZAGREB01|1|ana"_s});
    // 30,00 + 12,50 = 42,50, brought up to date without reopening the register.
    EXPECT_EQ(text(form, u"tdbn_fbl_isp"_s), u"42,50"_s);

    // Number 1 is taken: the store is refused, nothing is printed and the editor stays.
    form.findChild<QTabWidget *>(u"TabOne1"_s)->setCurrentIndex(0);
    const QStringList before = totals(form);
    bool printed = false;
    const core::ScopedEntry print(u"fb_i_isp.Form_Init"_s,
                                  [&](const QVariantList &) { printed = true; });
    // Has to be read inside the callback, since `inEditor` rejects a window that is still open
    // straight afterwards.
    bool stayedOpen = false;
    inEditor(form, &ledger::fb_e_fbl0::Isprava_Add, [&](QWidget *w) {
        w->findChild<common::NumberInput *>(u"tdbn_pfbl_rbr"_s)->setText(u"1"_s);
        w->findChild<common::DateInput *>(u"tdbd_pfbl_dat"_s)->setDate(QDate(2024, 3, 20));
        type(w, u"tdbt_pfbl_vui"_s, u"U01"_s);
        type(w, u"tdbt_pfbl_ans"_s, u"1"_s);
        w->findChild<common::NumberInput *>(u"tdbn_pfbl_izn"_s)->setText(u"5"_s);
        // Printing is asked for on purpose; without the tick, the absence of a print would prove
        // nothing about the refusal.
        w->findChild<QCheckBox *>(u"chkb_work_ispis"_s)->setChecked(true);
        const qsizetype asked = prompts().size();
        QTest::keyClick(w, Qt::Key_F2, Qt::ShiftModifier);
        EXPECT_GT(prompts().size(), asked) << "the refusal is shown";
        stayedOpen = w->isVisible();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(printed);
    EXPECT_EQ(totals(form), before);
    EXPECT_EQ(form.list().recordCount(), 2);
    // Five slips from SetUp and the payment saved above; the refused receipt added none.
    EXPECT_EQ(count(db(), u"PFBL2024"_s), 6);
}

TEST_P(SlipRegisterTest, editing_an_amount_moves_the_totals_by_the_change)
{
    masterData();
    // SetUp stores the slips on an analytic account without a partner; this gives them one before
    // the editor opens.
    run(u"UPDATE PFBL2024 SET PFBL_ANS = '1'"_s);
    ledger::fb_e_fbl0 form;
    form.show();
    form.list().moveFirst();
    inEditor(form, &ledger::fb_e_fbl0::Isprava_Edit, [&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"Ispravak stavke"_s);
        EXPECT_FALSE(w->findChild<QComboBox *>(u"cbox_pfbl_fbl"_s)->isEnabled());
        auto *amount = w->findChild<common::NumberInput *>(u"tdbn_pfbl_izn"_s);
        EXPECT_EQ(amount->value(), core::Decimal::fromInt(100));
        amount->setText(u"80"_s);
        QTest::keyClick(w, Qt::Key_F2, Qt::ShiftModifier);
    });
    // The change is 80 - 100 = -20, so receipts go from 150 to 130 and the balance from 320 to
    // 300.
    EXPECT_EQ(text(form, u"tdbn_fbl_upl"_s), u"130,00"_s);
    EXPECT_EQ(text(form, u"tdbn_fbl_sal"_s), u"300,00"_s);
    EXPECT_TRUE(footer(form, 1).endsWith(u"130,00"_s));
}

// Partner 1's ledger on 1200 up to 31.03.2024: R-1 1000,00 less 400,00 paid, R-2 250,00, a
// payment of 50,00 on no invoice, 30,00 on R-3; R-4 of April lies past the posting period.
TEST_P(SlipRegisterTest, the_invoice_look_up_offers_the_partners_open_items_and_fills_the_slip)
{
    masterData();
    make({"TABLE101", "TABLE202", "TABLE204"});
    // Amounts are kept as text and bound that way, so no binary fraction comes in between.
    struct Line
    {
        const char *doc;
        int number;
        QDate date;
        int kind;
        const char *invoice;
        const char *debit;
        const char *credit;
        const char *text;
    };
    const Line lines[] = {
        {"IRA", 10, QDate(2024, 1, 10), 2, "R-1", "1000.00", "0", "Račun R-1"},
        {"IRA", 11, QDate(2024, 3, 16), 2, "R-2", "250.00", "0", "Račun R-2"},
        {"BL1", 46, QDate(2024, 2, 15), 4, "R-1", "0", "400.00", ""},
        {"IZV", 3, QDate(2024, 3, 5), 4, "", "0", "50.00", ""},
        {"IZV", 4, QDate(2024, 3, 20), 4, "R-3", "0", "30.00", ""},
        {"IRA", 12, QDate(2024, 4, 2), 2, "R-4", "999.00", "0", ""},
    };
    // The description goes through UTF-8 because it holds a Croatian letter; the other texts are
    // plain ASCII.
    for (const Line &l : lines)
        run(u"INSERT INTO FPGP2024 (FPGP_ISP, FPGP_RBR, FPGP_POZ, FPGP_DAT, FPGP_VPR, FPGP_KON, "
            u"FPGP_ANS, FPGP_RAC, FPGP_DVO, FPGP_VAL, FPGP_TXT, FPGP_DUG, FPGP_POT) "
            u"VALUES (?, ?, 1, ?, ?, '1200', '1', ?, ?, ?, ?, ?, ?)"_s,
            {QString::fromLatin1(l.doc), l.number, l.date, l.kind, QString::fromLatin1(l.invoice),
             l.date, l.date.addDays(30), QString::fromUtf8(l.text), QString::fromLatin1(l.debit),
             QString::fromLatin1(l.credit)});

    // Picks the item of `invoice` in the open-invoice picker the invoice input's Enter opens;
    // gives the number of items offered.
    const auto pick = [](QWidget *w, const QString &invoice) {
        // Stays at -1 if no picker opens, which no expected count can match.
        qsizetype offered = -1;
        const test::ModalDriver picker(u"sy_brtra"_s, [&](QWidget *p) {
            auto *brtra = static_cast<pickers::sy_brtra *>(p);
            core::Recordset &items = brtra->recordset();
            offered = items.recordCount();
            for (bool more = items.moveFirst(); more && !items.isEOF(); more = items.moveNext())
                if (items.text(u"FOST_RAC"_s) == invoice) {
                    brtra->Record_Pick();
                    return;
                }
            // An invoice that is not offered fails the test, and the picker is still closed, as it
            // would otherwise block the key press that opened it.
            ADD_FAILURE() << "no item " << invoice.toStdString();
            brtra->reject();
        });
        auto *input = w->findChild<QLineEdit *>(u"tdbt_pfbl_rac"_s);
        QApplication::setActiveWindow(w);
        input->setFocus();
        QTest::keyClick(input, Qt::Key_Return);
        EXPECT_TRUE(picker.done());
        return offered;
    };

    ledger::fb_e_fbl0 form;
    form.show();
    inEditor(form, &ledger::fb_e_fbl0::Isprava_Add, [&](QWidget *w) {
        type(w, u"tdbt_pfbl_kon"_s, u"1200"_s);
        type(w, u"tdbt_pfbl_ans"_s, u"1"_s);
        // Four items are open: R-1, R-2, the payment on no invoice and the one on R-3. R-4 is
        // dated 2 April, after the posting period ends on 31 March.
        EXPECT_EQ(pick(w, u"R-1"_s), 4);
        EXPECT_EQ(w->findChild<QLineEdit *>(u"tdbt_pfbl_rac"_s)->text(), u"R-1"_s);
        EXPECT_EQ(w->findChild<QComboBox *>(u"cbox_pfbl_za"_s)->currentText(), u"Račun R-1"_s);
        // 1000 - 400 = 600 is still open on R-1.
        EXPECT_EQ(w->findChild<common::NumberInput *>(u"tdbn_pfbl_izn"_s)->text(), u"600,00"_s);
    });

    // A payment slip takes the item's open credit.
    form.findChild<QTabWidget *>(u"TabOne1"_s)->setCurrentIndex(1);
    inEditor(form, &ledger::fb_e_fbl0::Isprava_Add, [&](QWidget *w) {
        // The invoice input stays closed until an account and a partner are given, as there is
        // nobody to look up items for.
        EXPECT_FALSE(w->findChild<QLineEdit *>(u"tdbt_pfbl_rac"_s)->isEnabled());
        type(w, u"tdbt_pfbl_kon"_s, u"1200"_s);
        type(w, u"tdbt_pfbl_ans"_s, u"1"_s);
        // The empty text finds the payment that names no invoice; its open credit of 50 becomes
        // the amount of the slip.
        EXPECT_EQ(pick(w, QString()), 4);
        EXPECT_EQ(w->findChild<common::NumberInput *>(u"tdbn_pfbl_izn"_s)->text(), u"50,00"_s);
    });
}

// The ledger lost a column the open-items calculation reads: the invoice look-up says so once,
// in Croatian, and offers no empty picker as if the partner had nothing open.
TEST_P(SlipRegisterTest, a_failed_invoice_look_up_is_said_once_and_offers_nothing)
{
    masterData();
    make({"TABLE101", "TABLE202", "TABLE204"});
    // Partner 1 really has an open invoice of 1000, so an empty picker would be a false statement
    // and not merely an unhelpful one.
    run(u"INSERT INTO FPGP2024 (FPGP_ISP, FPGP_RBR, FPGP_POZ, FPGP_DAT, FPGP_VPR, FPGP_KON, "
        u"FPGP_ANS, FPGP_RAC, FPGP_DUG, FPGP_POT) "
        u"VALUES ('IRA', 10, 1, ?, 2, '1200', '1', 'R-1', 1000, 0)"_s,
        {QDate(2024, 1, 10)});
    // Dropped after the insert, so the ledger line exists and only the calculation that reads the
    // column fails.
    exec(db(), u"ALTER TABLE FPGP2024 DROP COLUMN FPGP_DTEC"_s);

    ledger::fb_e_fbl0 form;
    form.show();
    inEditor(form, &ledger::fb_e_fbl0::Isprava_Add, [&](QWidget *w) {
        type(w, u"tdbt_pfbl_kon"_s, u"1200"_s);
        type(w, u"tdbt_pfbl_ans"_s, u"1"_s);
        const int before = int(prompts().size());
        // Closes a picker that should not come, so a wrong opening ends in a failed check and not
        // in a hanging test.
        test::ModalDriver picker(u"sy_brtra"_s,
                                 [](QWidget *p) { static_cast<QDialog *>(p)->reject(); });
        auto *input = w->findChild<QLineEdit *>(u"tdbt_pfbl_rac"_s);
        QApplication::setActiveWindow(w);
        input->setFocus();
        QTest::keyClick(input, Qt::Key_Return);
        EXPECT_FALSE(picker.stop()) << "no picker";
        // Comparing the whole tail of the prompts proves both the wording and that it was said
        // once.
        EXPECT_EQ(prompts().mid(before), QStringList{u"Izračun otvorenih stavki nije uspio."_s});
        const core::Recordset *items = static_cast<ledger::fb_e_fbl1 *>(w)->openItems();
        EXPECT_TRUE(!items || items->recordCount() == 0);
        EXPECT_TRUE(input->text().isEmpty());
    });
    // The user's message stays general; the log in the program folder must name the partner and
    // the account the look-up failed for.
    const QString log = QString::fromLatin1(
        test::readFileBytes(QDir(services().programFolder()).filePath(u"ERRORLOG.TXT"_s)));
    EXPECT_TRUE(log.contains(u"LookUpOpenInvoices, partner 1, konto 1200: "_s))
        << log.toStdString();
}

// Each test runs on the file engine and on the server, and the engine's name becomes part of the
// test name.
INSTANTIATE_TEST_SUITE_P(Engines, SlipRegisterTest,
                         ::testing::Values(test::Engine::File, test::Engine::Server),
                         test::engineName);

} // namespace
