/*
 * Operates the rk_o_onv window with clicks and keys and judges a run by what it leaves behind:
 * progress lines, prompts, the unit's date in PJED and the amounts in the stock lines. Some tests
 * construct the form themselves and start it by its button. Others go through the entry registry,
 * where installTradeEntries() must come before the call; there a ModalDriver works the open
 * window, or a mode argument makes the entry run and close unaided. Stops are delivered by
 * zero-delay timers that fire while the run yields to the event loop.
 */
#include "purchasevaluefixture.h"

#include <trade/forms/rk_o_onv.h>
#include <trade/forms/tradeentries.h>

#include <common/forms/dateinput.h>

#include <core/engine/entryregistry.h>
#include <core/engine/sylibclsmsg.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace zorvu;
using namespace zorvu::trade;
using namespace Qt::Literals::StringLiterals;

namespace {

// Adds the form's further tables and the widget helpers to the calculation fixture. Widgets are
// found by object name, so renaming one in the form shows up only when the tests run.
class PurchaseValueFormTest : public test::PurchaseValueTest
{
protected:
    void SetUp() override
    {
        PurchaseValueTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Placed after the guard, so no table is made when the base SetUp was skipped or failed.
        make({"TABLE246", "TABLE247", "TABLE248", "TABLE249", "TABLE250"});
    }

    // A miss is reported with the name, but the null pointer is still returned and most callers
    // dereference it at once. Both the object name and the widget type T must therefore match the
    // form.
    template <typename T> static T *child(QWidget &form, const QString &name)
    {
        T *found = form.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    static QStringList shownLines(QWidget &form)
    {
        // The time stamps differ from run to run; with them removed the lines can be compared with
        // fixed texts.
        auto *list = child<QListWidget>(form, u"lbox_proc"_s);
        QStringList lines;
        for (int i = 0; i < list->count(); ++i)
            lines << unstamped(list->item(i)->text());
        return lines;
    }

    // The run takes place inside the click, so when this returns the run has ended and its results
    // can be read. A disabled button would take no click.
    static void start(QWidget &form)
    {
        QTest::mouseClick(child<QPushButton>(form, u"cmdb_krit_ok"_s), Qt::LeftButton);
    }

    // Five lines of article A1 in unit 01, so a run yields a few times.
    void someLines()
    {
        // Five pieces worth 10.00 make 2.00 apiece. The loop issues one piece on each day from 3
        // to 6 January, which leaves one in stock.
        line(u"01"_s, u"PRI"_s, 1, day(2024, 1, 2), 1, u"A1"_s, 5, "0", "10.00");
        for (int i = 1; i <= 4; ++i)
            line(u"01"_s, u"IZD"_s, i, day(2024, 1, 2 + i), 2, u"A1"_s, 1);
    }
};

TEST_P(PurchaseValueFormTest, each_unit_proposes_its_period_method_and_onvtrid_box)
{
    // Calculated to 15.03, so the proposed period starts the day after, on 16.03.
    unit(u"02"_s, 2, day(2024, 3, 15));
    // The day after 31.12.2024 lies outside the working year, so the start is held at the year's
    // last day.
    unit(u"03"_s, 3, day(2024, 12, 31));
    // The day after 31.12.2023 is 01.01.2024, the same start as for a unit without a date. Its
    // type 1, where the others have 5, is what ticks the onvtrid box.
    unit(u"04"_s, 1, day(2023, 12, 31), 1);
    // Set before the form is constructed, because the preselected unit is checked without any
    // further action.
    services().services().settings.DcfgTrgMalDefjed = u"03"_s;
    rk_o_onv form;
    form.show();
    auto *units = child<QComboBox>(form, u"cbox_krit_jed"_s);
    ASSERT_EQ(units->count(), 4);
    EXPECT_EQ(units->itemText(0), u"01   - Jedinica 01"_s);
    EXPECT_EQ(units->currentIndex(), 2); // the default unit
    EXPECT_TRUE(child<QCheckBox>(form, u"chkb_krit_avi"_s)->isChecked());
    EXPECT_TRUE(child<QGroupBox>(form, u"fram_proc"_s)->isHidden());

    struct Expected
    {
        QDate from, to;
        QString method;
        bool onvtrid;
    };
    const Expected expected[] = {
        {QDate(2024, 1, 1), QDate(2024, 12, 31), u"PROS"_s, false},
        {QDate(2024, 3, 16), QDate(2024, 12, 31), u"FIFO"_s, false},
        {QDate(2024, 12, 31), QDate(2024, 12, 31), u"PLAN"_s, false},
        {QDate(2024, 1, 1), QDate(2024, 12, 31), u"PROS"_s, true},
    };
    for (int i = 0; i < 4; ++i) {
        // The end is put back first, so what is checked below does not depend on the unit before.
        // The index starts at 2 and goes 0, 1, 2, 3: no round picks the entry already current, so
        // the selection really changes.
        child<common::DateInput>(form, u"tdbd_krit_raz_do"_s)->setDate(QDate(2024, 12, 31));
        units->setCurrentIndex(i);
        EXPECT_EQ(child<common::DateInput>(form, u"tdbd_krit_raz_od"_s)->date(), expected[i].from)
            << i;
        EXPECT_EQ(child<common::DateInput>(form, u"tdbd_krit_raz_do"_s)->date(), expected[i].to)
            << i;
        EXPECT_EQ(child<QLineEdit>(form, u"tdbt_krit_mnv"_s)->text(), expected[i].method) << i;
        EXPECT_EQ(child<QCheckBox>(form, u"chkb_krit_onvtrid"_s)->isChecked(), expected[i].onvtrid)
            << i;
    }

    // "Sve" closes the unit list; "=" opens it again.
    child<QComboBox>(form, u"cbox_jed_tip"_s)->setCurrentIndex(1);
    EXPECT_FALSE(units->isEnabled());
    // With the list closed no unit stays selected, hence -1.
    EXPECT_EQ(units->currentIndex(), -1);
    child<QComboBox>(form, u"cbox_jed_tip"_s)->setCurrentIndex(0);
    EXPECT_TRUE(units->isEnabled());
}

TEST_P(PurchaseValueFormTest, a_typed_end_before_the_start_is_refused_on_the_end)
{
    rk_o_onv form;
    form.show();
    // QApplication::focusWidget(), checked below, reports a widget only while one of the
    // application's windows is active.
    QApplication::setActiveWindow(&form);
    child<common::DateInput>(form, u"tdbd_krit_raz_od"_s)->setDate(QDate(2024, 5, 1));
    // One day before the start is the smallest reversed period.
    child<common::DateInput>(form, u"tdbd_krit_raz_do"_s)->setDate(QDate(2024, 4, 30));
    start(form);
    // A reversed period gets the message that the date must be filled in, and the focus goes to
    // the end date, not the start.
    EXPECT_EQ(prompts(), QStringList{u"Datum mora biti popunjen!"_s});
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(form, u"tdbd_krit_raz_do"_s));
    EXPECT_TRUE(child<QGroupBox>(form, u"fram_proc"_s)->isHidden());
    // Together with the hidden progress frame, the missing date shows that no run began.
    EXPECT_EQ(calculatedTo(u"01"_s), u"|"_s);
}

TEST_P(PurchaseValueFormTest, the_entry_runs_a_unit_through_its_controls)
{
    trade::installTradeEntries();
    // The checks live in the callback. Without this flag the test would pass even if the window
    // never opened.
    bool ran = false;
    // The driver must exist before the call, since the call does not return until the modal window
    // closes.
    test::ModalDriver driver(u"rk_o_onv"_s, [&](QWidget *window) {
        EXPECT_EQ(window->windowTitle(), u"Obračun nabavne vrijednosti"_s);
        // With the box off the second pass is left out, so the expected lines go from (1/3)
        // straight to (3/3).
        child<QCheckBox>(*window, u"chkb_krit_avi"_s)->setChecked(false);
        start(*window);
        EXPECT_EQ(shownLines(*window),
                  (QStringList{
                      u"Početak obračuna."_s, u"Obračun nabavne vrijednosti završen (1/3)..."_s,
                      u"Ažuriranje zaglavlja isprava završeno (3/3)..."_s, u"Kraj obračuna."_s}));
        auto *button = child<QPushButton>(*window, u"cmdb_proc_cancel"_s);
        EXPECT_EQ(button->text(), u"&Novi obračun"_s);
        // The window is as tall as the screen allows and the progress takes the height won.
        auto *frame = child<QGroupBox>(*window, u"fram_proc"_s);
        EXPECT_FALSE(frame->isHidden());
        // At most a small margin may remain below the frame, and below the button inside it, or
        // the extra height went to waste.
        EXPECT_LT(window->height() - frame->geometry().bottom(), 20);
        EXPECT_LT(frame->height() - button->geometry().bottom(), 40);
        EXPECT_LT(child<QListWidget>(*window, u"lbox_proc"_s)->geometry().bottom(),
                  child<QProgressBar>(*window, u"pbar_proc"_s)->y());
        EXPECT_EQ(window->focusWidget(), button);
        ran = true;
        // Closes the window; until then the registry call below stays blocked.
        QTest::keyClick(window, Qt::Key_Escape);
    });
    ASSERT_TRUE(core::EntryRegistry::instance().call({u"rk_o_onv.Form_Init"_s, {}}));
    EXPECT_TRUE(ran);
    // The unit has no stock lines, yet a completed run still moves its date to the end of the
    // proposed period.
    EXPECT_EQ(calculatedTo(u"01"_s), u"31.12.2024|"_s);
}

TEST_P(PurchaseValueFormTest, the_linked_documents_box_decides_whether_invoice_lines_are_valued)
{
    make({"TABLE234"});
    trade::installTradeEntries();
    // A receipt of 2 at 20.00 and an invoice selling them.
    line(u"01"_s, u"PRI"_s, 1, day(2024, 1, 5), 1, u"A1"_s, 2, "10.00", "20.00");
    // Selling both pieces of the receipt takes its full value: 2 at 10.0000 is 20.00, the amount
    // the linked invoice line should receive.
    line(u"01"_s, u"RAC"_s, 1, day(2024, 2, 1), 2, u"A1"_s, 2);
    // Written out in place of header(), which leaves ZDOK_BPI blank. Unit, kind and number (01,
    // RAC, 1) agree in the stock line, this header and the PPRO2024 line, and so tie the three
    // together.
    insert(u"ZDOK2024"_s, {{u"ZDOK_JED"_s, u"01"_s},
                           {u"ZDOK_ISP"_s, u"RAC"_s},
                           {u"ZDOK_RBR"_s, 1},
                           {u"ZDOK_DAT"_s, day(2024, 2, 1)},
                           {u"ZDOK_BPI"_s, u"RAC"_s}});
    insert(u"PPRO2024"_s, {{u"PPRO_JED"_s, u"01"_s},
                           {u"PPRO_ISP"_s, u"RAC"_s},
                           {u"PPRO_RBR"_s, 1},
                           {u"PPRO_POZ"_s, 1},
                           {u"PPRO_VP"_s, u"R"_s},
                           {u"PPRO_ART"_s, u"A1"_s},
                           {u"PPRO_KOL"_s, 2.0f}});
    const auto invoiceLine = [&] {
        // No condition is needed, as the table holds just the one line added above.
        return amounts(u"SELECT PPRO_NC,PPRO_NV FROM PPRO2024"_s, {{"PPRO_NC", 4}, {"PPRO_NV", 2}});
    };
    // The run without the box comes first: the line must still be at zero afterwards. In the other
    // order it would already carry the amounts of the linked run.
    for (const bool linked : {false, true}) {
        // The first run leaves the unit calculated to 31.12.2024. Without the reset the second
        // would be offered only that last day, and the January and February lines would fall
        // before its start.
        run(u"UPDATE PJED SET PJED_ONV = NULL WHERE PJED_SIF = '01'"_s);
        test::ModalDriver driver(u"rk_o_onv"_s, [&](QWidget *window) {
            child<QCheckBox>(*window, u"chkb_krit_avi"_s)->setChecked(linked);
            start(*window);
            // The line for the second pass appears exactly when the box is ticked.
            EXPECT_EQ(shownLines(*window).contains(runtext::Pass2Done), linked);
            QTest::keyClick(window, Qt::Key_Escape);
        });
        ASSERT_TRUE(core::EntryRegistry::instance().call({u"rk_o_onv.Form_Init"_s, {}}));
        EXPECT_EQ(invoiceLine(), QStringList{linked ? u"10.0000/20.00"_s : u"0.0000/0.00"_s})
            << linked;
    }
}

TEST_P(PurchaseValueFormTest, closing_is_refused_while_running_the_stop_ends_and_a_new_run_resets)
{
    someLines();
    // A known earlier date makes it visible below that a stopped run left it alone, while the
    // proposed period still starts on 01.01.2024.
    run(u"UPDATE PJED SET PJED_ONV = ? WHERE PJED_SIF = '01'"_s, {day(2023, 12, 31)});
    rk_o_onv form;
    form.show();
    bool runningAtEsc = false;
    bool openAfterEsc = false;
    // The run yields after each line: Esc and then the stop arrive in the middle of it.
    QTimer::singleShot(0, &form, [&] {
        // Outcomes are stored in flags and checked after start() returns. That running() is true
        // here proves the timer fired during the run and not after it.
        runningAtEsc = form.running();
        QTest::keyClick(&form, Qt::Key_Escape);
        // Shift+F2 is the kit's OK, which this window has not.
        QTest::keyClick(&form, Qt::Key_F2, Qt::ShiftModifier);
        // Read after both keys and before the stop, so it covers Esc and Shift+F2 together.
        openAfterEsc = form.isVisible();
        QTest::mouseClick(child<QPushButton>(form, u"cmdb_proc_cancel"_s), Qt::LeftButton);
    });
    start(form);
    EXPECT_TRUE(runningAtEsc);
    EXPECT_TRUE(openAfterEsc);
    EXPECT_FALSE(form.running());
    // The last line is still the one for the first pass under way: a stopped run adds neither the
    // line for its completion nor the closing line.
    EXPECT_EQ(shownLines(form).last(), u"Obračun nabavne vrijednosti u toku (1/3)..."_s);
    auto *button = child<QPushButton>(form, u"cmdb_proc_cancel"_s);
    EXPECT_EQ(button->text(), u"&Novi obračun"_s);
    // A new run cannot be started directly; the criteria stay locked until the button that now
    // reads "&Novi obračun" is pressed.
    EXPECT_FALSE(child<QWidget>(form, u"cmdb_krit_ok"_s)->isEnabled());
    EXPECT_EQ(calculatedTo(u"01"_s), u"31.12.2023|"_s);

    // The same button serves as stop during a run and as reset afterwards. This click starts
    // nothing: it hides and empties the progress, restores the stop caption and frees the
    // criteria.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(child<QGroupBox>(form, u"fram_proc"_s)->isHidden());
    EXPECT_EQ(child<QListWidget>(form, u"lbox_proc"_s)->count(), 0);
    EXPECT_EQ(button->text(), u"&Prekid"_s);
    EXPECT_FALSE(button->isEnabled());
    for (const char *name : {"cbox_jed_tip", "cbox_krit_jed", "tdbd_krit_raz_od",
                             "tdbd_krit_raz_do", "chkb_krit_avi", "cmdb_krit_ok"})
        EXPECT_TRUE(child<QWidget>(form, QString::fromLatin1(name))->isEnabled()) << name;
    QTest::keyClick(&form, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_TRUE(form.isVisible());
    // The same key that was refused during the run closes the window now that it is idle.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

TEST_P(PurchaseValueFormTest, with_every_unit_a_stop_ends_only_the_unit_under_way)
{
    someLines();
    unit(u"02"_s, 2);
    // Two pieces worth 6.00 cost 3.00 each, so the issue of one on the next line should come out
    // as 3.0000/3.00.
    line(u"02"_s, u"PRI"_s, 1, day(2024, 1, 2), 1, u"B1"_s, 2, "3.00", "6.00");
    line(u"02"_s, u"IZD"_s, 1, day(2024, 1, 3), 2, u"B1"_s, 1);
    rk_o_onv form;
    form.show();
    child<QComboBox>(form, u"cbox_jed_tip"_s)->setCurrentIndex(1);
    // An end other than the year's last day shows that the date typed in is the one stored for the
    // unit.
    child<common::DateInput>(form, u"tdbd_krit_raz_do"_s)->setDate(QDate(2024, 6, 30));
    // The stop comes in the first unit's run.
    QTimer::singleShot(0, &form, [&] {
        // The timer fires once, during unit 01. That unit keeps no date, while the round goes on
        // and completes unit 02.
        QTest::mouseClick(child<QPushButton>(form, u"cmdb_proc_cancel"_s), Qt::LeftButton);
    });
    start(form);
    EXPECT_EQ(calculatedTo(u"01"_s), u"|"_s);
    EXPECT_EQ(calculatedTo(u"02"_s), u"30.06.2024|"_s);
    EXPECT_EQ(values(u"B1"_s), (QStringList{u"3.0000/6.00"_s, u"3.0000/3.00"_s}));
    // Unlike a stop with a single unit, the round still finishes with its normal closing line.
    EXPECT_EQ(shownLines(form).last(), u"Kraj obračuna."_s);
    EXPECT_EQ(child<QComboBox>(form, u"cbox_krit_jed"_s)->currentIndex(), -1);
}

TEST_P(PurchaseValueFormTest, the_unit_list_holds_the_users_own_units_when_there_are_any)
{
    unit(u"02"_s, 1);
    unit(u"03"_s, 1);
    {
        // SUSRJED has no rows for these units yet, so the list offers all three. The block ends
        // this form before the rows are added, and a new one is built to load the list again.
        rk_o_onv form;
        EXPECT_EQ(child<QComboBox>(form, u"cbox_krit_jed"_s)->count(), 3);
    }
    // The first row belongs to the user the form runs under, the second to somebody else. Only
    // unit 03 may be listed, so another user's row neither adds a unit nor lifts the restriction.
    insert(u"SUSRJED"_s, {{u"SUSRJED_USR"_s, u"ana"_s}, {u"SUSRJED_JED"_s, u"03"_s}});
    insert(u"SUSRJED"_s, {{u"SUSRJED_USR"_s, u"ivo"_s}, {u"SUSRJED_JED"_s, u"02"_s}});
    rk_o_onv form;
    auto *units = child<QComboBox>(form, u"cbox_krit_jed"_s);
    // ASSERT, because the next line reads entry 0 and needs it to exist.
    ASSERT_EQ(units->count(), 1);
    EXPECT_EQ(units->itemText(0), u"03   - Jedinica 03"_s);
}

TEST_P(PurchaseValueFormTest, a_database_fault_is_logged_shown_and_leaves_the_window_closable)
{
    someLines();
    run(u"UPDATE PJED SET PJED_ONV = ? WHERE PJED_SIF = '01'"_s, {day(2023, 12, 31)});
    // Makes the run fail when it stores its result in the stock lines, after the window has opened
    // normally.
    failUpdatesOf(u"PDOK2024"_s);
    rk_o_onv form;
    form.show();
    start(form);
    EXPECT_EQ(prompts(), QStringList{u"Obračun nabavne vrijednosti nije uspio!"_s});
    // One fault gives one prompt and one log entry, and the entry names the procedure and the
    // form.
    EXPECT_EQ(errorLog().count("An unexpected error occured."), 1);
    EXPECT_TRUE(errorLog().contains("The executing procedure was RunCalculation in rk_o_onv."));
    // The date does not move on failure, so the next run covers the same period again.
    EXPECT_EQ(calculatedTo(u"01"_s), u"31.12.2023|"_s);
    // A failed run ends in the same state as a stopped one, so the window can be reset or closed.
    EXPECT_EQ(child<QPushButton>(form, u"cmdb_proc_cancel"_s)->text(), u"&Novi obračun"_s);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

TEST_P(PurchaseValueFormTest, with_every_unit_a_failure_ends_the_round_with_one_message)
{
    someLines();
    unit(u"02"_s, 1, day(2023, 12, 31));
    line(u"02"_s, u"PRI"_s, 1, day(2024, 1, 2), 1, u"B1"_s, 2, "3.00", "6.00");
    line(u"02"_s, u"IZD"_s, 1, day(2024, 1, 3), 2, u"B1"_s, 1);
    // The fault would hit either unit, since both have lines to store. A single prompt and a
    // single log entry therefore mean that the round ended at the first failure, whereas a stop
    // lets it go on to the next unit.
    failUpdatesOf(u"PDOK2024"_s);
    rk_o_onv form;
    form.show();
    child<QComboBox>(form, u"cbox_jed_tip"_s)->setCurrentIndex(1);
    start(form);
    EXPECT_EQ(prompts(), QStringList{u"Obračun nabavne vrijednosti nije uspio!"_s});
    EXPECT_EQ(errorLog().count("An unexpected error occured."), 1);
    EXPECT_EQ(calculatedTo(u"02"_s), u"31.12.2023|"_s);
    EXPECT_EQ(child<QComboBox>(form, u"cbox_krit_jed"_s)->currentIndex(), -1);
}

TEST_P(PurchaseValueFormTest, mode_one_after_a_failure_does_not_say_how_far_it_calculated)
{
    someLines();
    failUpdatesOf(u"PDOK2024"_s);
    trade::installTradeEntries();
    // The second argument is the mode, the third the unit, and the last tells whether to ask
    // before running. No ModalDriver is set up, so the call has to close the window itself even
    // though the run fails.
    ASSERT_TRUE(core::EntryRegistry::instance().call(
        {u"rk_o_onv.Form_Init"_s, {1, 1, u"01"_s, QString(), 0, QDate(2024, 7, 1), false}}));
    // The list must match exactly: the failure message stands alone, without the one naming the
    // date reached.
    EXPECT_EQ(prompts(), QStringList{u"Obračun nabavne vrijednosti nije uspio!"_s});
    EXPECT_EQ(calculatedTo(u"01"_s), u"|"_s);
}

TEST_P(PurchaseValueFormTest, mode_two_starts_from_the_year_and_closes)
{
    // Calculated to 31.03, the window proposes 01.04; the document's run goes back to 01.01
    // and so stores the January issue instead of reporting it.
    run(u"UPDATE PJED SET PJED_ONV = ? WHERE PJED_SIF = '01'"_s, {day(2024, 3, 31)});
    // Three pieces worth 10.00 give a price of 3.3333 to four places, and the issue of all three
    // takes the whole 10.00. The receipt keeps its stored price of 0, as only the issue is priced.
    line(u"01"_s, u"PRI"_s, 7, day(2024, 1, 2), 1, u"A1"_s, 3, "0", "10.00");
    line(u"01"_s, u"IZD"_s, 1, day(2024, 1, 3), 2, u"A1"_s, 3);
    trade::installTradeEntries();
    // In mode 2 the fourth and fifth arguments name the document, here receipt PRI number 7
    // entered above.
    ASSERT_TRUE(core::EntryRegistry::instance().call(
        {u"rk_o_onv.Form_Init"_s, {1, 2, u"01"_s, u"PRI"_s, 7, QDate(2024, 1, 2), false}}));
    // Nothing is asked or reported in this mode, not even the date reached.
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(u'\n').toStdString();
    EXPECT_EQ(values(u"A1"_s), (QStringList{u"0.0000/10.00"_s, u"3.3333/10.00"_s}));
    // The proposed end is the year's last day, later than 31.03: the date stays.
    EXPECT_EQ(calculatedTo(u"01"_s), u"31.03.2024|"_s);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_P(PurchaseValueFormTest, mode_one_runs_the_unit_says_how_far_and_closes)
{
    someLines();
    trade::installTradeEntries();
    // Asked first and refused, nothing opens.
    services().answer({core::ResultNo});
    ASSERT_TRUE(core::EntryRegistry::instance().call(
        {u"rk_o_onv.Form_Init"_s, {1, 1, u"01"_s, QString(), 0, QDate(2024, 7, 1), true}}));
    EXPECT_EQ(prompts(),
              QStringList{u"Jeste li sigurni da želite obračunati nabavnu vrijednost?"_s});
    EXPECT_EQ(calculatedTo(u"01"_s), u"|"_s);
    // Prompts accumulate; cleared here, the next comparison sees only those of the second call.
    services().messages().shown.clear();

    ASSERT_TRUE(core::EntryRegistry::instance().call(
        {u"rk_o_onv.Form_Init"_s, {1, 1, u"01"_s, QString(), 0, QDate(2024, 7, 1), false}}));
    // The date passed in is 01.07.2024, yet the run goes to the end of the year, and that is the
    // date reported and stored.
    EXPECT_EQ(prompts(), QStringList{u"Nabavna vrijednost obračunata do: 31.12.2024"_s});
    EXPECT_EQ(calculatedTo(u"01"_s), u"31.12.2024|"_s);
    // Entry 0 is the receipt, so this is the first issue: 10.00 over five pieces gives 2.00.
    EXPECT_EQ(values(u"A1"_s).at(1), u"2.0000/2.00"_s);
}

} // namespace

// TEST_P bodies do not run until their suite is instantiated with parameters, so a new suite needs
// a line like this too.
ZORVU_ENGINE_TESTS(PurchaseValueFormTest);
