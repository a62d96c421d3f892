/*
 * Drives the partner windows through simulated clicks and keys and checks what they show, ask,
 * print and hand to other windows. Windows opened modally block their caller, so a test first sets
 * up a ModalDriver for the window's name, then triggers the opening; the driver's callback works
 * on the open window and ends with Escape to let the caller go on. Other tests build a form on the
 * stack and call show, which does not block. Prompts are answered from answers given in advance
 * and collected in a list, which the tests use to prove that a message came once or not at all.
 */
#include "partnerstatefixture.h"

#include <partners/engine/partnertradeprint.h>
#include <partners/forms/kd_p_osp.h>
#include <partners/forms/partnerstatewindow.h>
#include <partners/forms/partnerentries.h>
#include <partners/forms/partnerregister.h>

#include <report/engine/reportdocument.h>
#include <report/forms/printwindow.h>

#include <common/forms/datagrid.h>
#include <common/forms/dateinput.h>
#include <common/forms/keyedtoolbar.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <support/paramname.h>
#include <support/testsupport.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

class PartnerStateFormsTest : public test::PartnerStateFixture
{
protected:
    QStringList prompts() { return services().messages().prompts(); }

    // The name and the type W must both match, or the result is null. That is reported by name,
    // but the pointer is still returned, and callers use it at once.
    template <typename W = QWidget> static W *child(QWidget *form, const QString &name)
    {
        auto *w = form->findChild<W *>(name);
        EXPECT_TRUE(w) << name.toStdString();
        return w;
    }
    // For push buttons only, since the lookup asks for that type; check boxes and radio buttons
    // are handled separately in the tests.
    static void click(QWidget *form, const QString &name)
    {
        QTest::mouseClick(child<QPushButton>(form, name), Qt::LeftButton);
    }

    // The partner list on P001, as the partner register hands it over.
    std::unique_ptr<core::Recordset> partnerList()
    {
        // The state window is built on this list and takes the partner from its current row, hence
        // the move to the first. Callers keep the pointer in a local declared before the form, so
        // the list outlives the form that refers to it.
        auto list = std::make_unique<core::Recordset>();
        EXPECT_TRUE(list->open(db(), u"SELECT * FROM PART ORDER BY PART_SIF"_s));
        EXPECT_TRUE(list->moveFirst());
        return list;
    }

    // An entry of another window, recording the arguments of each call.
    struct FakeEntry
    {
        // The handler captures this, so an object of this type must stay where it was built and
        // must not be copied or moved.
        FakeEntry(const QString &name)
            : entry(name, [this](const QVariantList &args) { calls << args; })
        {}
        // Declared before the entry so that it is built first and destroyed last; the handler then
        // has a live list to append to for as long as it is registered.
        QList<QVariantList> calls;
        core::ScopedEntry entry;
    };
};

TEST_P(PartnerStateFormsTest, f3_in_the_partner_list_shows_the_state_and_its_buttons_call_by_entry)
{
    post({.partner = u"P001"_s,
          .invoice = u"R-1"_s,
          .debit = "100.00",
          .due = QDate(2024, 2, 1),
          .invoiceDate = QDate(2024, 1, 10)});
    // Account 1201 gets an invoice and its full payment, so it has a balance row but no open
    // items, which the print buttons are tested against further down.
    post({.partner = u"P001"_s, .invoice = u"R-9"_s, .debit = "25.00", .account = u"1201"_s});
    post({.partner = u"P001"_s,
          .invoice = u"R-9"_s,
          .postingKind = 3,
          .credit = "25.00",
          .account = u"1201"_s});
    // The entries must exist before the list is opened by name at the end. The fakes come
    // afterwards and record the calls that would open other windows.
    partners::installPartnerEntries();
    FakeEntry osp(u"kd_i_osp.Form_Init"_s);
    FakeEntry opo(u"kd_i_opo.Form_Init"_s);
    FakeEntry card(u"kd_p_akp.Form_Init"_s);
    // An ASSERT that fails inside a driver callback leaves just that callback. This flag is set at
    // the end of the inner one, so checking it later proves that the callback ran through.
    bool shown = false;
    const test::ModalDriver list(u"mp_e_part0"_s, [&](QWidget *w) {
        auto &partners = *static_cast<partners::mp_e_part0 *>(w);
        // F3 works on the partner in the list, so the row has to be loaded before the key is sent.
        ASSERT_TRUE(test::waitUntil([&] { return partners.list().recordCount() == 1; }));
        // Set up before F3 is pressed, because that key press does not return until the state
        // window has closed.
        const test::ModalDriver state(u"mp_e_part91"_s, [&](QWidget *s) {
            auto &form = *static_cast<partners::mp_e_part91 *>(s);
            EXPECT_EQ(form.windowTitle(), u"Stanje partnera"_s);
            EXPECT_EQ(child<QLineEdit>(s, u"tdbt_work_spar"_s)->text(), u"P001"_s);
            EXPECT_EQ(child<QLineEdit>(s, u"tdbt_work_npar"_s)->text(), u"Kupac d.o.o."_s);
            EXPECT_EQ(child<QLineEdit>(s, u"tdbt_work_mpar"_s)->text(), u"Zagreb"_s);
            EXPECT_EQ(child<QLineEdit>(s, u"tdbt_work_tpar"_s)->text(), u"01 2345 678"_s);
            EXPECT_EQ(dump(form.balances(), {u"T901_KON"_s, u"T901_SDUG"_s}),
                      (QStringList{u"1200|100.00"_s, u"1201|0.00"_s}));
            auto *tabs = child<QTabWidget>(s, u"TabOne1"_s);
            EXPECT_EQ(tabs->count(), 7);
            // The tab control wears the interface colour.
            EXPECT_EQ(tabs->palette().color(QPalette::Window), QColor(107, 162, 198));
            EXPECT_EQ(tabs->tabText(6), u"&Bilješke"_s);
            // The card button passes the account of the current balances row, so the row is set to
            // 1200 first.
            ASSERT_TRUE(form.balances().moveFirst());
            click(s, u"cmdb_sta_akp"_s);
            ASSERT_EQ(card.calls.size(), 1);
            EXPECT_EQ(card.calls[0], (QVariantList{1, u"P001"_s, u"1200"_s}));

            // The open items follow the current balances row: 1201 is settled and shows
            // nothing, so the prints do nothing.
            ASSERT_TRUE(form.balances().moveLast());
            tabs->setCurrentIndex(1);
            auto *accounts = child<QComboBox>(s, u"cbox_konto"_s);
            EXPECT_EQ(accounts->count(), 2);
            EXPECT_EQ(accounts->currentText(), u"1201     - Kupci u inozemstvu"_s);
            EXPECT_EQ(form.openItems().viewRowCount(), 0);
            click(s, u"cmdb_ost_ost"_s);
            click(s, u"cmdb_ost_opo"_s);
            EXPECT_TRUE(osp.calls.isEmpty());
            EXPECT_TRUE(opo.calls.isEmpty());

            // Qt emits activated for a user's choice and not for setCurrentIndex, so the signal is
            // sent by hand to make the window react.
            accounts->setCurrentIndex(0);
            Q_EMIT accounts->activated(0);
            // Two rows for one invoice: R-1 itself and the total line of its account.
            EXPECT_EQ(form.openItems().viewRowCount(), 2);
            click(s, u"cmdb_ost_ost"_s);
            click(s, u"cmdb_ost_opo"_s);
            ASSERT_EQ(osp.calls.size(), 1);
            // The account chosen in the box is what reaches the print, and the unset date is
            // passed as an empty QVariant.
            EXPECT_EQ(osp.calls[0], (QVariantList{u"P001"_s, u"1200"_s, QVariant(), 1, 1}));
            ASSERT_EQ(opo.calls.size(), 1);
            EXPECT_EQ(opo.calls[0],
                      (QVariantList{3, u"P001"_s, u"1200"_s, QVariant(), false, QString()}));
            shown = true;
            QTest::keyClick(s, Qt::Key_Escape);
        });
        QTest::keyClick(partners.grid()->view(), Qt::Key_F3);
        EXPECT_TRUE(state.done());

        // Takes the place of the real open items screen that installPartnerEntries registered, so
        // the click records its arguments and opens nothing.
        FakeEntry items(u"kd_p_osp.Form_Init"_s);
        click(w, u"cmdb_sta_osp"_s);
        ASSERT_EQ(items.calls.size(), 1);
        EXPECT_EQ(items.calls[0], (QVariantList{1, u"P001"_s, u"1200"_s}));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // Opens the list by name and blocks until the callback above has sent Escape; the checks after
    // it depend on that.
    EXPECT_TRUE(core::EntryRegistry::instance().call({u"mp_e_part0.Form_Init"_s, {}}));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(u'\n').toStdString();
}

TEST_P(PartnerStateFormsTest, turnover_tabs_load_their_checked_years_and_box_ten_ticks_all)
{
    // The 2024 table comes from the fixture, but the advance of 2023 needs its own year table
    // first.
    makeYear("TABLE234", 2023);
    tradeLine(u"PPRO2023"_s, u"RAC"_s, 9, QDate(2023, 12, 30), u"Z"_s, u"Predujam"_s,
              {{u"VSP"_s, 100}}, u"Z"_s);
    tradeLine(u"PPRO2024"_s, u"RAC"_s, 1, QDate(2024, 2, 1), u"Z"_s, u"Storno"_s,
              {{u"MPVSP"_s, 30}}, u"Z"_s);
    tradeLine(u"PPRO2024"_s, u"RAC"_s, 2, QDate(2024, 3, 1), u"Z"_s, u"Nula"_s, {}, u"Z"_s);
    const std::unique_ptr<core::Recordset> list = partnerList();
    partners::mp_e_part91 form(*list);
    form.show();
    auto *tabs = child<QTabWidget>(&form, u"TabOne1"_s);
    tabs->setCurrentIndex(5);
    // Two rows mean that on first showing the working year alone is loaded; the advance of 2023 is
    // still missing.
    EXPECT_EQ(form.turnover(partners::mp_e_part91::Advances).recordCount(), 2);
    auto *box10 = child<QCheckBox>(&form, u"chkb_krit_avans_god10"_s);
    // Ten boxes run backwards from 2024, so the tenth is 2024 - 9 = 2015. The names count from 1
    // while the engine's year boxes count from 0.
    EXPECT_EQ(box10->text(), u"2015"_s);
    // A check box reacts on its indicator and label, not across its whole width, so the click goes
    // near the left edge at half height.
    QTest::mouseClick(box10, Qt::LeftButton, {}, QPoint(4, box10->height() / 2));
    for (int k = 1; k <= 10; ++k)
        EXPECT_TRUE(
            child<QCheckBox>(&form, u"chkb_krit_avans_god"_s + QString::number(k))->isChecked())
            << k;
    // Unticking box 10 leaves the others.
    QTest::mouseClick(box10, Qt::LeftButton, {}, QPoint(4, box10->height() / 2));
    EXPECT_TRUE(child<QCheckBox>(&form, u"chkb_krit_avans_god2"_s)->isChecked());
    // Boxes 1 to 9 are still ticked and include 2023. The balance runs 100, then 100 - 30 = 70,
    // then 70 + 0 = 70 for the line without amounts. The ticked years without a table must not
    // raise a prompt.
    click(&form, u"cmdb_krit_avans_uredu"_s);
    EXPECT_EQ(dump(form.turnover(partners::mp_e_part91::Advances), {u"T906_SAL"_s}),
              (QStringList{u"100.00"_s, u"70.00"_s, u"70.00"_s}));
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(u'\n').toStdString();

    // The filter row of the turnover grids, and the heading sort.
    QToolBar *bar = form.toolBar();
    ASSERT_TRUE(common::findToolAction(bar, u"tbfilter_off"_s));
    // The action's name tells the present state: tbfilter_off is found while the filter rows are
    // hidden, and triggering it shows them and leaves tbfilter_on in its place. One trigger
    // affects several turnover grids, so a second grid is checked as well.
    common::findToolAction(bar, u"tbfilter_off"_s)->trigger();
    EXPECT_TRUE(form.grid(5)->filterBar());
    EXPECT_TRUE(form.grid(2)->filterBar());
    ASSERT_TRUE(common::findToolAction(bar, u"tbfilter_on"_s));
    // Column 4 of the advances grid is the balance. The first click on a heading sorts ascending
    // and a second on the same heading turns the order round.
    Q_EMIT form.grid(5)->headClick(4);
    EXPECT_EQ(form.turnover(partners::mp_e_part91::Advances).sort(), u"T906_SAL ASC"_s);
    Q_EMIT form.grid(5)->headClick(4);
    EXPECT_EQ(form.turnover(partners::mp_e_part91::Advances).sort(), u"T906_SAL DESC"_s);
    // "Prikaži" hides the filter row again.
    click(&form, u"cmdb_krit_avans_uredu"_s);
    EXPECT_FALSE(form.grid(5)->filterBar());
    EXPECT_TRUE(common::findToolAction(bar, u"tbfilter_off"_s));
}

// A company that keeps no delivery notes or auxiliary documents has no such year tables: their
// tabs list nothing, every time they are shown, and say nothing.
TEST_P(PartnerStateFormsTest, tabs_of_documents_the_company_never_kept_show_empty_lists)
{
    // The fixture has created these tables, so they are dropped before the window is opened.
    for (const QString &table : {u"POTP2024"_s, u"ZOTP2024"_s, u"PPIS2024"_s})
        exec(db(), u"DROP TABLE "_s + table);
    const std::unique_ptr<core::Recordset> list = partnerList();
    partners::installPartnerEntries();
    bool shown = false;
    const test::ModalDriver state(u"mp_e_part91"_s, [&](QWidget *s) {
        auto &form = *static_cast<partners::mp_e_part91 *>(s);
        auto *tabs = child<QTabWidget>(s, u"TabOne1"_s);
        // Tab 3 is visited twice, with tab 4 between, because a later showing must behave like the
        // first.
        for (const int tab : {3, 4, 3}) {
            tabs->setCurrentIndex(tab);
            const auto kind =
                tab == 3 ? partners::mp_e_part91::Sales : partners::mp_e_part91::Auxiliary;
            // An empty list must still be an open recordset bound to its grid, not a closed one
            // left over from a failed load.
            EXPECT_TRUE(form.turnover(kind).isOpen()) << tab;
            EXPECT_EQ(form.turnover(kind).recordCount(), 0) << tab;
            EXPECT_EQ(form.grid(tab)->recordset(), &form.turnover(kind)) << tab;
        }
        // Asking for the list by its button goes through the same missing tables and must stay
        // silent too.
        click(s, u"cmdb_krit_pro_uredu"_s);
        EXPECT_EQ(form.turnover(partners::mp_e_part91::Sales).recordCount(), 0);
        shown = true;
        QTest::keyClick(s, Qt::Key_Escape);
    });
    partners::mp_e_part91::Form_Init(*list);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(u'\n').toStdString();
}

// A ledger the open-items calculation cannot read (a column it reads is gone) while the
// balances still can: the balances show, and the failure is said once, not once an account
// nor again on each activation.
TEST_P(PartnerStateFormsTest, a_failed_open_items_calculation_is_said_once)
{
    post({.partner = u"P001"_s, .invoice = u"R-1"_s, .debit = "100.00"});
    // A second account with an open item, so that a message given once per account would show up
    // as two prompts.
    post({.partner = u"P001"_s, .invoice = u"R-9"_s, .debit = "25.00", .account = u"1201"_s});
    // Dropped after posting and before the window opens, so the ledger has its lines but the
    // calculation can no longer read them.
    exec(db(), u"ALTER TABLE FPGP2024 DROP COLUMN FPGP_DTEC"_s);
    const std::unique_ptr<core::Recordset> list = partnerList();
    bool shown = false;
    const test::ModalDriver state(u"mp_e_part91"_s, [&](QWidget *s) {
        auto &form = *static_cast<partners::mp_e_part91 *>(s);
        EXPECT_EQ(dump(form.balances(), {u"T901_KON"_s, u"T901_SDUG"_s}),
                  (QStringList{u"1200|100.00"_s, u"1201|25.00"_s}));
        EXPECT_EQ(form.openItems().recordCount(), 0);
        auto *tabs = child<QTabWidget>(s, u"TabOne1"_s);
        // Showing the open items tab and leaving it again must not repeat the message; the prompt
        // count is checked after the window has closed.
        tabs->setCurrentIndex(1);
        tabs->setCurrentIndex(0);
        shown = true;
        QTest::keyClick(s, Qt::Key_Escape);
    });
    partners::mp_e_part91::Form_Init(*list);
    EXPECT_TRUE(shown);
    EXPECT_EQ(prompts(), QStringList{u"Izračun otvorenih stavki nije uspio."_s});
}

// Opened from the partner register, which fills the screen, the window covers the register's
// side buttons whole: no strip of them shows at its right edge.
TEST_P(PartnerStateFormsTest, the_window_covers_the_registers_side_buttons)
{
    // One small and one large screen, since the window's place is worked out from the screen size.
    for (const QSize size : {QSize(1070, 670), QSize(1600, 1000)}) {
        core::setScreenSize(size);
        // The main window height is kept in twips, so the pixel height, less 60, is converted
        // first.
        core::app().MainWindowHeight = core::pixelsToTwips(size.height() - 60);
        partners::installPartnerEntries();
        int covered = 0;
        const test::ModalDriver list(u"mp_e_part0"_s, [&](QWidget *w) {
            auto &partners = *static_cast<partners::mp_e_part0 *>(w);
            ASSERT_TRUE(test::waitUntil([&] { return partners.list().recordCount() == 1; }));
            const test::ModalDriver state(u"mp_e_part91"_s, [&](QWidget *s) {
                // The frame is in screen coordinates and includes the border, so each button is
                // mapped to the screen as well before the two are compared.
                const QRect window = s->frameGeometry();
                for (QPushButton *button : w->findChildren<QPushButton *>()) {
                    // Hidden buttons leave nothing to be covered and would only distort the check.
                    if (!button->isVisible())
                        continue;
                    const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
                    EXPECT_TRUE(window.contains(place))
                        << size.width() << " " << button->objectName().toStdString() << " at "
                        << place.x() << ".." << place.right() << ", window to " << window.right();
                    // Counted so that the test cannot pass merely because no visible button was
                    // found.
                    ++covered;
                }
                QTest::keyClick(s, Qt::Key_Escape);
            });
            QTest::keyClick(partners.grid()->view(), Qt::Key_F3);
            EXPECT_TRUE(state.done());
            QTest::keyClick(w, Qt::Key_Escape);
        });
        EXPECT_TRUE(core::EntryRegistry::instance().call({u"mp_e_part0.Form_Init"_s, {}}));
        EXPECT_GT(covered, 0) << size.width();
    }
    // Replaces the size set in the last round, which would otherwise stay in force for tests that
    // run later.
    core::setScreenSize({});
}

TEST_P(PartnerStateFormsTest, notes_delete_only_after_yes_and_nothing_on_an_empty_list)
{
    const std::unique_ptr<core::Recordset> list = partnerList();
    partners::mp_e_part91 form(*list);
    form.show();
    // The notes are driven by keys further down, and key handling in Qt depends on an active
    // window.
    QApplication::setActiveWindow(&form);
    child<QTabWidget>(&form, u"TabOne1"_s)->setCurrentIndex(6);
    EXPECT_EQ(form.notes().recordCount(), 0);
    // With no note to delete, the button must not even ask.
    click(&form, u"cmdb_krit_biljeske_del"_s);
    EXPECT_TRUE(prompts().isEmpty());

    // A note of another partner: it must not be listed for P001 and has to survive the deletion
    // below.
    run(u"INSERT INTO DBIL (DBIL_SIF, DBIL_DAT, DBIL_PAR, DBIL_NPAR, DBIL_MTXT, DBIL_USR) VALUES "
        "('202403021200_P002', '2024-03-02 12:00:00', 'P002', 'Drugi', 'Tuđa', 'ana')"_s);
    {
        // Fills in the dialog that F9 opens and confirms it; the confirming click closes it, so no
        // Escape is needed.
        const test::ModalDriver note(u"mp_e_part93"_s, [&](QWidget *d) {
            EXPECT_EQ(d->windowTitle(), u"Dodavanje bilješke..."_s);
            d->findChild<common::DateInput *>(u"tdbd_dbil_dat"_s)->setDate(QDate(2024, 3, 5));
            d->findChild<QPlainTextEdit *>(u"tdbt_dbil_mtxt"_s)->setPlainText(u"Nazvati"_s);
            QTest::mouseClick(d->findChild<QAbstractButton *>(u"cmdb_uredu"_s), Qt::LeftButton);
        });
        QTest::keyClick(form.grid(6)->view(), Qt::Key_F9);
        EXPECT_TRUE(note.done());
    }
    ASSERT_EQ(form.notes().recordCount(), 1);
    EXPECT_EQ(form.notes().text(u"DBIL_MTXT"_s), u"Nazvati"_s);
    // The answer has to be in place before the key is pressed, because the question is asked and
    // answered while that key press is being handled.
    services().answer({core::ResultNo});
    QTest::keyClick(form.grid(6)->view(), Qt::Key_F8);
    EXPECT_EQ(prompts(), QStringList{u"Jeste li sigurni da želite obrisati bilješku?"_s});
    // Both notes are still there after No: the new one of P001 and the one of P002.
    EXPECT_EQ(rows(u"SELECT DBIL_PAR FROM DBIL ORDER BY DBIL_PAR"_s).size(), 2);
    services().answer({core::ResultYes});
    // Deletes through the button this time, where F8 was used above; both ask first.
    click(&form, u"cmdb_krit_biljeske_del"_s);
    EXPECT_EQ(rows(u"SELECT DBIL_PAR FROM DBIL ORDER BY DBIL_PAR"_s), QStringList{u"P002"_s});
    EXPECT_EQ(form.notes().recordCount(), 0);
}

TEST_P(PartnerStateFormsTest, the_open_items_screen_shows_at_once_in_mode_one_and_checks_in_order)
{
    {
        // Mode 1 with partner and account given runs the query by itself once the window is shown,
        // so the test waits for the button's caption to change. Nothing is posted yet, and an
        // empty result still has zero footers. The block destroys this form before the postings
        // are made.
        partners::kd_p_osp form(1, u"P001"_s, u"1200"_s);
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(test::waitUntil(
            [&] { return child<QPushButton>(&form, u"cmdb_uredu"_s)->text() == u"&Novi upit"_s; }));
        EXPECT_EQ(child<QLineEdit>(&form, u"tdbt_krit_npar"_s)->text(), u"Kupac d.o.o."_s);
        EXPECT_EQ(child<QLineEdit>(&form, u"tdbt_krit_nkon"_s)->text(), u"Kupci u zemlji"_s);
        EXPECT_EQ(form.footerText(u"FOST_DUG"_s), u"0,00\n0,00"_s);
        EXPECT_EQ(form.footerText(u"FOST_POT"_s), u"0,00\n0,00"_s);
        // While a result is on display the criteria are locked.
        EXPECT_FALSE(child<QLineEdit>(&form, u"tdbt_krit_par"_s)->isEnabled());
    }
    post({.partner = u"P001"_s, .invoice = u"R-1"_s, .debit = "100.00"});
    post({.partner = u"P001"_s, .invoice = u"U-1"_s, .postingKind = 3, .credit = "40.00"});
    partners::kd_p_osp form(0, QString(), QString());
    form.show();
    QApplication::setActiveWindow(&form);
    // Emptied so that the third check has something to report.
    child<common::DateInput>(&form, u"tdbd_krit_dan"_s)->setDate(QDate());
    struct Step
    {
        const char16_t *message;
        const char16_t *focus;
        std::function<void()> mend;
    };
    // Each step names the message expected next and then fills the field it complains about, so
    // the following click gets one check further.
    const Step steps[] = {
        {u"Šifra partnera mora biti popunjena!", u"tdbt_krit_par",
         [&] { child<QLineEdit>(&form, u"tdbt_krit_par"_s)->setText(u"P001"_s); }},
        {u"Broj konta mora biti popunjen!", u"tdbt_krit_kon",
         [&] { child<QLineEdit>(&form, u"tdbt_krit_kon"_s)->setText(u"1200"_s); }},
        {u"Datum mora biti popunjen!", u"tdbd_krit_dan",
         [&] { child<common::DateInput>(&form, u"tdbd_krit_dan"_s)->setDate(asOf()); }},
    };
    for (const Step &step : steps) {
        services().answer({core::ResultOk});
        click(&form, u"cmdb_uredu"_s);
        EXPECT_EQ(prompts().last(), QString::fromUtf16(step.message));
        // After a failed check the button still offers to show, so the screen has not gone over to
        // a result.
        EXPECT_EQ(child<QPushButton>(&form, u"cmdb_uredu"_s)->text(), u"&Prikaži"_s);
        step.mend();
    }
    // Remembered to prove that the click with all criteria filled asks nothing more.
    const int asked = int(prompts().size());
    child<QRadioButton>(&form, u"optb_krit_rac"_s)->setChecked(true);
    click(&form, u"cmdb_uredu"_s);
    EXPECT_EQ(prompts().size(), asked);
    ASSERT_TRUE(form.items());
    // Just the invoice is counted: the payment is left out by the chosen option, and there is no
    // total row as in the state window's list.
    EXPECT_EQ(form.items()->recordCount(), 1);
    EXPECT_EQ(form.footerText(u"FOST_DUG"_s), u"100,00\n100,00"_s);
    // The item has no due date: its cell stays empty and it is past no days.
    const QAbstractItemModel *shown =
        form.findChild<common::DataGrid *>(u"TDBGrid1"_s)->view()->model();
    EXPECT_EQ(shown->index(0, 6).data().toString(), QString());
    EXPECT_EQ(shown->index(0, 10).data().toString(), u"0"_s);
    // With a result on display the first click goes back to the criteria; the option can then be
    // changed and the second click runs the query again.
    click(&form, u"cmdb_uredu"_s);
    child<QRadioButton>(&form, u"optb_krit_sta"_s)->setChecked(true);
    click(&form, u"cmdb_uredu"_s);
    // With the payment included the balance is 100 - 40 = 60, on the debit side.
    EXPECT_EQ(form.footerText(u"FOST_DUG"_s), u"100,00\n60,00"_s);
    EXPECT_EQ(form.footerText(u"FOST_POT"_s), u"40,00\n0,00"_s);
}

// The ledger lost a column the open-items calculation reads: the screen the partner register
// opens says so once, in Croatian, and stays on its criteria with no rows and no totals.
TEST_P(PartnerStateFormsTest, a_failed_open_items_screen_is_said_once_and_lists_nothing)
{
    post({.partner = u"P001"_s, .invoice = u"R-1"_s, .debit = "100.00"});
    // The posting is made first, since the table is changed under it.
    exec(db(), u"ALTER TABLE FPGP2024 DROP COLUMN FPGP_DTEC"_s);
    partners::installPartnerEntries();
    bool shown = false;
    const test::ModalDriver screen(u"kd_p_osp"_s, [&](QWidget *w) {
        auto &form = *static_cast<partners::kd_p_osp *>(w);
        QApplication::setActiveWindow(w);
        // The query starts after the window is shown, so the prompt has to be waited for.
        ASSERT_TRUE(test::waitUntil([&] { return !prompts().isEmpty(); }));
        EXPECT_EQ(prompts(), QStringList{u"Izračun otvorenih stavki nije uspio."_s});
        EXPECT_EQ(child<QPushButton>(w, u"cmdb_uredu"_s)->text(), u"&Prikaži"_s);
        EXPECT_TRUE(child<QLineEdit>(w, u"tdbt_krit_par"_s)->isEnabled());
        // A failed calculation still leaves an empty recordset bound to the grid, so the lookups
        // here have something to read.
        ASSERT_TRUE(form.items());
        EXPECT_EQ(form.items()->recordCount(), 0);
        EXPECT_EQ(form.findChild<common::DataGrid *>(u"TDBGrid1"_s)->recordset(), form.items());
        // Empty text, not "0,00": zero totals would claim that the partner owes nothing.
        EXPECT_EQ(form.footerText(u"FOST_DUG"_s), QString());
        EXPECT_EQ(form.footerText(u"FOST_POT"_s), QString());
        // Asked again, it says it again, once.
        click(w, u"cmdb_uredu"_s);
        EXPECT_EQ(prompts().size(), 2);
        EXPECT_EQ(form.items()->recordCount(), 0);
        shown = true;
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_TRUE(
        core::EntryRegistry::instance().call({u"kd_p_osp.Form_Init"_s, {1, u"P001"_s, u"1200"_s}}));
    EXPECT_TRUE(shown);
    // The prompt stays general, while the log in the program folder names the screen, partner and
    // account.
    const QString log = QString::fromLatin1(
        test::readFileBytes(QDir(services().programFolder()).filePath(u"ERRORLOG.TXT"_s)));
    EXPECT_TRUE(log.contains(u"kd_p_osp, partner P001, konto 1200: "_s)) << log.toStdString();
}

TEST_P(PartnerStateFormsTest, the_purchases_tab_prints_its_lines_with_a_small_footer)
{
    tradeLine(u"PNAB2024"_s, u"PR "_s, 12, QDate(2024, 3, 2), u"A1"_s, u"Vijak"_s,
              {{u"KOL"_s, 2}, {u"NC"_s, 5}});
    tradeLine(u"PNAB2024"_s, u"PR "_s, 14, QDate(2024, 3, 4), u"A2"_s, u"Matica"_s,
              {{u"KOL"_s, 1}, {u"NC"_s, 1}});
    // Dated between the two PR lines but of kind UL, so profile 2 has to leave it out of both the
    // tab and the print.
    tradeLine(u"PNAB2024"_s, u"UL "_s, 13, QDate(2024, 3, 3), u"A1"_s, u"Vijak"_s,
              {{u"KOL"_s, 1}, {u"NC"_s, 6}});
    // Customer profile 2 lists the purchase documents proper only.
    services().services().settings.DcfgKor = 2;
    const std::unique_ptr<core::Recordset> list = partnerList();
    partners::mp_e_part91 form(*list);
    form.show();
    child<QTabWidget>(&form, u"TabOne1"_s)->setCurrentIndex(2);
    core::Recordset &lines = form.turnover(partners::mp_e_part91::Purchases);
    EXPECT_EQ(dump(lines, {u"T903_ISP"_s}), (QStringList{u"PR/12"_s, u"PR/14"_s}));
    // Moved off the first row on purpose; otherwise the position check at the end would prove
    // nothing.
    ASSERT_TRUE(lines.moveLast());
    const test::ModalDriver print(u"mp_i_part913"_s, [&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"Prodaja - ispis"_s);
        report::ReportDocument &doc = static_cast<report::PrintWindow *>(w)->document();
        // The pages are not ready the moment the window opens, so wait before taking the first
        // one.
        ASSERT_TRUE(test::waitUntil([&] { return doc.pageCount() > 0; }));
        const report::ReportPage &page = doc.pages().front();
        EXPECT_TRUE(page.text().contains(u"NABAVA ARTIKALA ZA PARTNERA"_s));
        EXPECT_TRUE(page.text().contains(u"Matica"_s));
        // The page header keeps the size of the text, the footer is printed small.
        QSet<double> header;
        QSet<double> footer;
        for (const report::ReportElement &e : page.elements) {
            if (e.region == report::ReportRegion::Header)
                header.insert(e.font.pointSize);
            else if (e.region == report::ReportRegion::Footer)
                footer.insert(e.font.pointSize);
        }
        EXPECT_EQ(header, QSet<double>{10});
        EXPECT_EQ(footer, QSet<double>{6});
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // Does not return until the callback has closed the print window.
    click(&form, u"cmdb_krit_nab_print"_s);
    EXPECT_TRUE(print.done());
    // Closing the print puts the lines back on their first row.
    EXPECT_EQ(lines.absolutePosition(), 1);
}

TEST_P(PartnerStateFormsTest, the_purchase_print_repeats_its_page_top_and_leaves_zero_cells_empty)
{
    core::Recordset lines;
    ASSERT_TRUE(partners::openPurchaseSet(lines));
    // 120 lines are enough to run over the first page. They are numbered A000 to A119, and the
    // first has zero quantity and price while the rest have 2.5 and 3.
    for (int i = 0; i < 120; ++i) {
        ASSERT_TRUE(lines.addNew());
        ASSERT_TRUE(lines.setValue(u"T903_ART"_s, u"A%1"_s.arg(i, 3, 10, QChar(u'0'))));
        ASSERT_TRUE(lines.setValue(u"T903_KOL"_s, i == 0 ? 0.0f : 2.5f));
        ASSERT_TRUE(lines.setValue(u"T903_NC"_s,
                                   QVariant::fromValue(core::Money::fromUnits(i == 0 ? 0 : 3))));
        ASSERT_TRUE(lines.update());
    }
    const std::unique_ptr<core::Recordset> list = partnerList();
    report::ReportDocument doc(m_measurer);
    // The document is built directly, without a window, from the partner's row and the lines
    // above.
    partners::BuildTradePrint(doc, partners::TradePrintKind::Purchases,
                              partners::tradePrintPartner(*list), lines, {});
    ASSERT_GT(doc.pageCount(), 1);
    // The title, partner, postal code with place, and column heading must be on every page, not
    // just on the first.
    for (const report::ReportPage &page : doc.pages()) {
        EXPECT_TRUE(page.text().contains(u"NABAVA ARTIKALA ZA PARTNERA"_s));
        EXPECT_TRUE(page.text().contains(u"Kupac d.o.o."_s));
        EXPECT_TRUE(page.text().contains(u"10000 Zagreb"_s));
        EXPECT_TRUE(page.text().contains(u"Nab.cijena"_s));
    }
    const auto first = tablesStarting(doc, u"A000"_s);
    ASSERT_EQ(first.size(), 1u);
    // In the line's row, cell 5 is the quantity and cell 10 the purchase price. Zero prints as
    // nothing in both, while A001 below shows 2,500 with three places and 3,00 with two.
    EXPECT_EQ(first[0]->text(1, 5), QString());
    EXPECT_EQ(first[0]->text(1, 10), QString());
    const auto second = tablesStarting(doc, u"A001"_s);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->text(1, 5), u"2,500"_s);
    EXPECT_EQ(second[0]->text(1, 10), u"3,00"_s);
    // Building the print walks through all lines and must put the set back on its first row.
    EXPECT_TRUE(lines.absolutePosition() == 1);
}

} // namespace

// Names the suite so that its TEST_P cases get parameters and run.
ZORVU_ENGINE_TESTS(PartnerStateFormsTest);
