/*
 * Drives the card's screen form and its print form the way a user does, with clicks, keys and
 * combo box choices, and checks what they show, ask, log and print. Each test posts its lines
 * first, opens a form on them and presses cmdb_uredu, which runs the checks and then the read or
 * the build. The forms take the business year and options from the application services, so a test
 * sets those before it makes the form. Replies to message boxes are likewise set before the click
 * that raises them, and the prompts pile up over a whole test.
 */
#include "analyticcardfixture.h"

#include <partners/forms/kd_i_akp.h>
#include <partners/forms/kd_p_akp.h>
#include <partners/forms/partnerentries.h>
#include <partners/forms/partnerregister.h>

#include <schema/engine/tableregistry.h>

#include <report/forms/reportpreview.h>
#include <report/forms/reportroutes.h>

#include <pickers/forms/sy_brsif.h>

#include <common/forms/datagrid.h>
#include <common/forms/dateinput.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsmsg.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;

namespace {

bool recordPdfViewer(const QString &)
{
    // Reports success without starting a program, so the PDF test opens no viewer.
    return true;
}

class AnalyticCardFormsTest : public test::AnalyticCardFixture
{
protected:
    void SetUp() override
    {
        AnalyticCardFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The business year is held as dd.MM.yyyy text. It is set to the calendar year 2024 here,
        // and a test that needs another year overwrites it before making its form.
        auto &company = *services().services().CurrentCompany;
        company.CompanyGodROd = u"01.01.2024"_s;
        company.CompanyGodRDo = u"31.12.2024"_s;
    }

    QStringList prompts() { return services().messages().prompts(); }

    template <typename W = QLineEdit> static W *child(QWidget *form, const QString &name)
    {
        // Looks the control up by both its class and its object name. A miss is recorded as a
        // failure but does not end the test, and the caller gets null.
        auto *w = form->findChild<W *>(name);
        EXPECT_TRUE(w) << name.toStdString();
        return w;
    }
    static QString text(QWidget *form, const QString &name) { return child(form, name)->text(); }
    static QDate date(QWidget *form, const QString &name)
    {
        return child<common::DateInput>(form, name)->date();
    }
    static void click(QWidget *form, const QString &name)
    {
        QTest::mouseClick(child<QPushButton>(form, name), Qt::LeftButton);
    }
    static QAction *tool(partners::kd_i_akp &form, const QString &key)
    {
        // Toolbar actions are found by object name, and a name the toolbar doesn't have gives
        // null.
        return form.toolBar()->findChild<QAction *>(key);
    }
    // A key as the user types it: at the control that has the focus.
    static void key(QWidget *form, int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The focus can be nowhere or in another window, and then the key goes to the form itself.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == form ? focus : form, Qt::Key(k), modifiers);
    }

    void makeYear(int year)
    {
        // The year reaches the table definition through the settings, so the same table code gives
        // a table for whichever year is asked. Call it before posting lines into that year.
        schema::TableRunSettings settings;
        settings.CompanyGod = year;
        ASSERT_TRUE(schema::TableByCode(db(), u"TABLE202"_s, QString(), settings));
    }

    QString errorLog()
    {
        // Reads the file afresh on each call, so a test sees what was logged up to that moment.
        return QString::fromUtf8(
            test::readFileBytes(QDir(services().programFolder()).filePath(u"ERRORLOG.TXT"_s)));
    }
};

TEST_P(AnalyticCardFormsTest, f7_in_the_partner_list_shows_the_card_and_its_print_fills_the_preview)
{
    card(QDate(2024, 3, 5), "100.00", "0");
    card(QDate(2024, 3, 6), "0", "40.00");
    partners::installPartnerEntries();
    // The expectations inside the nested callbacks run only if their windows open. These flags,
    // checked at the end, make a window that never came up fail the test.
    bool printed = false;
    bool shown = false;
    // A modal window holds up the call that opens it, so the driver for each window has to exist
    // before the key that brings it up. That is why the three drivers nest: list, then screen,
    // then print.
    const test::ModalDriver list(u"mp_e_part0"_s, [&](QWidget *w) {
        auto &partners = *static_cast<partners::mp_e_part0 *>(w);
        // F7 needs a partner row to work on, so the list must have its one record first.
        ASSERT_TRUE(test::waitUntil([&] { return partners.list().recordCount() == 1; }));
        const test::ModalDriver screen(u"kd_p_akp"_s, [&](QWidget *s) {
            auto &form = *static_cast<partners::kd_p_akp *>(s);
            EXPECT_EQ(form.windowTitle(), u"Analitička kartica partnera - pregled"_s);
            EXPECT_EQ(text(s, u"tdbt_krit_par"_s), u"P001"_s);
            EXPECT_EQ(text(s, u"tdbt_krit_npar"_s), u"Kupac d.o.o."_s);
            EXPECT_EQ(text(s, u"tdbt_krit_kon"_s), u"1200"_s);
            EXPECT_EQ(text(s, u"tdbt_krit_nkon"_s), u"Kupci u zemlji"_s);
            EXPECT_EQ(form.workSet().recordCount(), 2);
            // Each footer holds two lines, the total and the balance. Debit 100 less credit 40
            // leaves 60, which stands on the debit side, so the credit side shows 40,00 and then
            // 0,00.
            EXPECT_EQ(form.footerText(u"TMP_DUG"_s), u"100,00\n60,00"_s);
            EXPECT_EQ(form.footerText(u"TMP_POT"_s), u"40,00\n0,00"_s);
            EXPECT_EQ(form.footerText(u"TMP_TXT"_s), u"Ukupno:\nSaldo:"_s);
            // The caption tells the state: "Novi upit" means the lines are shown and the criteria
            // are locked, "Prikaži" means the criteria can be edited.
            EXPECT_EQ(child<QPushButton>(s, u"cmdb_uredu"_s)->text(), u"&Novi upit"_s);
            EXPECT_FALSE(child(s, u"tdbt_krit_par"_s)->isEnabled());
            const test::ModalDriver print(u"kd_i_akp"_s, [&](QWidget *p) {
                auto &window = *static_cast<partners::kd_i_akp *>(p);
                EXPECT_EQ(window.windowTitle(), u"Analitička kartica partnera - ispis"_s);
                EXPECT_TRUE(window.criteriaShown());
                EXPECT_EQ(child<QComboBox>(p, u"cbox_krit_god"_s)->currentText(), u"2024"_s);
                EXPECT_EQ(text(p, u"tdbt_krit_par"_s), u"P001"_s);
                EXPECT_EQ(text(p, u"tdbt_krit_kon"_s), u"1200"_s);
                EXPECT_EQ(date(p, u"tdbd_krit_raz_od"_s), QDate(2024, 1, 1));
                EXPECT_EQ(date(p, u"tdbd_krit_raz_do"_s), QDate(2024, 12, 31));
                // Both outputs stay off until a card has been built, since there is nothing to
                // export or print before that.
                EXPECT_FALSE(tool(window, u"tbpdf"_s)->isEnabled());
                EXPECT_FALSE(tool(window, u"tbprint"_s)->isEnabled());
                click(p, u"cmdb_uredu"_s);
                EXPECT_FALSE(window.criteriaShown());
                EXPECT_TRUE(window.preview()->isVisible());
                // This text hides the outer flag of the same name inside this block; the flag
                // itself is set further down, after the print window has closed.
                const QString shown = documentText(window.document());
                EXPECT_TRUE(shown.contains(u"Broj stavki: 2"_s));
                EXPECT_TRUE(shown.contains(u"Ukupno"_s));
                EXPECT_TRUE(tool(window, u"tbpdf"_s)->isEnabled());
                EXPECT_TRUE(tool(window, u"tbprint"_s)->isEnabled());
                printed = true;
                // Closes the print window, which lets the Shift+F5 call below return.
                QTest::keyClick(p, Qt::Key_Escape);
            });
            key(s, Qt::Key_F5, Qt::ShiftModifier);
            // Checked only after the key call has returned, when the driver has had its chance to
            // run.
            EXPECT_TRUE(print.done());
            shown = true;
            QTest::keyClick(s, Qt::Key_Escape);
        });
        QTest::keyClick(partners.grid()->view(), Qt::Key_F7);
        EXPECT_TRUE(screen.done());
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // The list is opened by its registered entry name, as another module would open it. The whole
    // chain of windows above runs within this call, so the flags are final once it returns.
    EXPECT_TRUE(core::EntryRegistry::instance().call({u"mp_e_part0.Form_Init"_s, {}}));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(printed);
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(u'\n').toStdString();
}

TEST_P(AnalyticCardFormsTest, the_year_rule_follows_the_business_year_and_a_month_its_month)
{
    // A business year that crosses the calendar year, July to June, tells the two period rules
    // apart; with January to December both would give the same dates.
    auto &company = *services().services().CurrentCompany;
    company.CompanyGod = u"2023"_s;
    company.CompanyGodROd = u"01.07.2023"_s;
    company.CompanyGodRDo = u"30.06.2024"_s;
    {
        partners::kd_p_akp screen(0, u"P001"_s, u"1200"_s);
        screen.show();
        // The screen opens on the calendar year of the working year.
        EXPECT_EQ(date(&screen, u"tdbd_krit_raz_od"_s), QDate(2023, 1, 1));
        EXPECT_EQ(date(&screen, u"tdbd_krit_raz_do"_s), QDate(2023, 12, 31));
        auto *year = child<QComboBox>(&screen, u"cbox_krit_god"_s);
        // The list of years begins ten years before the working year: 2023 gives 2013.
        EXPECT_EQ(year->itemText(0), u"2013"_s);
        year->setCurrentText(u"2021"_s);
        // Choosing a year moves the business year's days and months to it. The end falls in the
        // following year, as it does in the company's own dates, so 2021 runs from 01.07.2021 to
        // 30.06.2022.
        EXPECT_EQ(date(&screen, u"tdbd_krit_raz_od"_s), QDate(2021, 7, 1));
        EXPECT_EQ(date(&screen, u"tdbd_krit_raz_do"_s), QDate(2022, 6, 30));
        year->setCurrentText(u"2023"_s);
        // Going back to 2023 gives the business period and not the calendar one the screen opened
        // with, because the choice applies the rule and the opening does not.
        EXPECT_EQ(date(&screen, u"tdbd_krit_raz_od"_s), QDate(2023, 7, 1));
        EXPECT_EQ(date(&screen, u"tdbd_krit_raz_do"_s), QDate(2024, 6, 30));
    }
    {
        // Opened with the screen's earlier year and period, and no period at all.
        partners::kd_i_akp print(u"2021"_s, u"P001"_s, QString(), QDate(2021, 7, 1),
                                 QDate(2022, 6, 30));
        print.show();
        EXPECT_EQ(child<QComboBox>(&print, u"cbox_krit_god"_s)->currentText(), u"2021"_s);
        // The account was passed in empty, yet the field holds 1200.
        EXPECT_EQ(text(&print, u"tdbt_krit_kon"_s), u"1200"_s);
        EXPECT_EQ(date(&print, u"tdbd_krit_raz_do"_s), QDate(2022, 6, 30));
        // Null dates make the print window work out the period from its year, by the business year
        // rule and not the calendar one the screen opens with.
        partners::kd_i_akp defaults(u"2023"_s, u"P001"_s, u"1200"_s, QDate(), QDate());
        EXPECT_EQ(date(&defaults, u"tdbd_krit_raz_od"_s), QDate(2023, 7, 1));
        EXPECT_EQ(date(&defaults, u"tdbd_krit_raz_do"_s), QDate(2024, 6, 30));
    }
    // Back to a calendar business year before the next window is made, so that the month choices
    // are checked on plain January to December years.
    company.CompanyGod = u"2024"_s;
    company.CompanyGodROd = u"01.01.2024"_s;
    company.CompanyGodRDo = u"31.12.2024"_s;
    partners::kd_i_akp print(u"2024"_s, u"P001"_s, u"1200"_s, QDate(), QDate());
    print.show();
    auto *year = child<QComboBox>(&print, u"cbox_krit_god"_s);
    auto *period = child<QComboBox>(&print, u"cbox_raz_tip"_s);
    year->setCurrentText(u"2023"_s);
    EXPECT_EQ(period->currentText(), u"Od/Do"_s);
    // "Od/Do" for a free period, plus one entry for each of the twelve months.
    EXPECT_EQ(period->count(), 13);
    period->setCurrentText(u"03/2023"_s);
    EXPECT_EQ(date(&print, u"tdbd_krit_raz_od"_s), QDate(2023, 3, 1));
    EXPECT_EQ(date(&print, u"tdbd_krit_raz_do"_s), QDate(2023, 3, 31));
    // The month entries carry their year, so the year has to be chosen before "02/2024" can be
    // picked.
    year->setCurrentText(u"2024"_s);
    period->setCurrentText(u"02/2024"_s);
    EXPECT_EQ(date(&print, u"tdbd_krit_raz_od"_s), QDate(2024, 2, 1));
    // The last day comes from the calendar: 2024 is a leap year, so February ends on the 29th.
    EXPECT_EQ(date(&print, u"tdbd_krit_raz_do"_s), QDate(2024, 2, 29));
}

TEST_P(AnalyticCardFormsTest,
       the_screen_checks_stop_in_their_order_and_a_missing_year_changes_nothing)
{
    card(QDate(2024, 3, 5), "100.00", "0");
    partners::kd_p_akp form(0, QString(), QString());
    form.show();
    // Without an active window QApplication has no focus widget, and the focus checks below would
    // have nothing to look at.
    QApplication::setActiveWindow(&form);
    auto *show = child<QPushButton>(&form, u"cmdb_uredu"_s);
    auto *year = child<QComboBox>(&form, u"cbox_krit_god"_s);
    // No table exists for 2019. Partner and account are empty too, so the one prompt that follows
    // shows that the table is checked before them.
    year->setCurrentText(u"2019"_s);
    services().answer({core::ResultOk});
    click(&form, u"cmdb_uredu"_s);
    EXPECT_EQ(prompts(), QStringList{u"Tabela prometa FPGP2019 nije pronađena u bazi podataka!"_s});
    EXPECT_EQ(show->text(), u"&Prikaži"_s);
    EXPECT_EQ(form.workSet().recordCount(), 0);
    // The period follows the chosen year even though the year has no table; it is the caption and
    // the lines that stay as they were.
    EXPECT_EQ(date(&form, u"tdbd_krit_raz_od"_s), QDate(2019, 1, 1));

    year->setCurrentText(u"2024"_s);
    // One failed check: the message expected, the control that should get the focus, and the
    // repair that lets the next click reach the following check.
    struct Step
    {
        const char16_t *message;
        const char16_t *focus;
        std::function<void()> mend;
    };
    const Step steps[] = {
        {u"Šifra partnera mora biti popunjena!", u"tdbt_krit_par",
         [&] { child(&form, u"tdbt_krit_par"_s)->setText(u"P001"_s); }},
        {u"Broj konta mora biti popunjen!", u"tdbt_krit_kon",
         [&] {
             // The start date is emptied together with this repair, because choosing 2024 had
             // filled it and the date check would otherwise pass unseen.
             child(&form, u"tdbt_krit_kon"_s)->setText(u"1200"_s);
             child<common::DateInput>(&form, u"tdbd_krit_raz_od"_s)->setDate(QDate());
         }},
        {u"Datum mora biti popunjen!", u"tdbd_krit_raz_od",
         [&] {
             child<common::DateInput>(&form, u"tdbd_krit_raz_od"_s)->setDate(QDate(2024, 1, 1));
         }},
    };
    for (const Step &step : steps) {
        services().answer({core::ResultOk});
        click(&form, u"cmdb_uredu"_s);
        // Prompts are never cleared during the test, so the newest one is the last in the list.
        EXPECT_EQ(prompts().last(), QString::fromUtf16(step.message));
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        // The focus may sit on an editor inside the named control, so a widget within it counts as
        // well. The second lookup runs only when the names differ.
        EXPECT_TRUE(focus->objectName() == QString::fromUtf16(step.focus) ||
                    child(&form, QString::fromUtf16(step.focus))->isAncestorOf(focus))
            << focus->objectName().toStdString();
        EXPECT_EQ(show->text(), u"&Prikaži"_s);
        step.mend();
    }
    // With the last gap repaired the same click passes the checks and reads the one posted line.
    click(&form, u"cmdb_uredu"_s);
    EXPECT_EQ(show->text(), u"&Novi upit"_s);
    EXPECT_EQ(form.workSet().recordCount(), 1);
    // One prompt for the missing table and three for the steps; the click that succeeded added
    // none.
    EXPECT_EQ(prompts().size(), 4);

    // Back to the criteria: the footers go, the lines stay.
    click(&form, u"cmdb_uredu"_s);
    EXPECT_EQ(show->text(), u"&Prikaži"_s);
    EXPECT_TRUE(form.footerText(u"TMP_DUG"_s).isEmpty());
    EXPECT_TRUE(child(&form, u"tdbt_krit_par"_s)->isEnabled());
}

TEST_P(AnalyticCardFormsTest, the_grid_sorts_dates_by_day_shows_them_as_text_and_minus_in_red)
{
    // The dates are chosen so that sorting by day and sorting by text differ. As text 01.03.2024
    // would come before 05.02.2024, by day it comes last.
    card(QDate(2024, 3, 1), "0", "-5.00");
    card(QDate(2024, 2, 5), "100.00", "0");
    // A line with both amounts zero, used below to check that zero shows as an empty cell.
    card(QDate(2024, 2, 10), "0", "0");
    // An account not kept by partner has no name, and its lines are listed all the same.
    card(QDate(2024, 4, 1), "7.00", "0", u"4000"_s);
    {
        // With 1 as its first argument the screen has its lines as soon as it is shown. The tests
        // that pass 0 have to click cmdb_uredu for them.
        partners::kd_p_akp other(1, u"P001"_s, u"4000"_s);
        other.show();
        EXPECT_TRUE(text(&other, u"tdbt_krit_nkon"_s).isEmpty());
        EXPECT_EQ(other.workSet().recordCount(), 1);
        // Debit 7 with no credit gives the same figure twice, as total and as balance.
        EXPECT_EQ(other.footerText(u"TMP_DUG"_s), u"7,00\n7,00"_s);
    }
    partners::kd_p_akp form(1, u"P001"_s, u"1200"_s);
    form.show();
    auto *grid = child<common::DataGrid>(&form, u"TDBGrid1"_s);
    ASSERT_EQ(form.workSet().recordCount(), 3);
    // Reads the first column through the model, so the dates come as displayed text and in the
    // order the grid currently has.
    const auto shownDates = [&] {
        QStringList texts;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            texts << grid->model()->index(row, 0).data().toString();
        return texts;
    };
    QHeaderView *header = grid->view()->horizontalHeader();
    // A point five pixels inside the first heading, at half its height. The click must go to the
    // header's viewport, which is the widget that takes the mouse in a Qt item view.
    const QPoint datum(header->sectionViewportPosition(0) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, datum);
    EXPECT_EQ(shownDates(), (QStringList{u"05.02.2024"_s, u"10.02.2024"_s, u"01.03.2024"_s}));
    // Equal cache keys mean the very same picture, so no pixels have to be compared. Ascending
    // order carries COLDOWN and descending order COLUP.
    EXPECT_EQ(grid->column(0).headingPicture.cacheKey(),
              pickers::sy_brsif::columnPicture(u"COLDOWN"_s).cacheKey());
    // A second click on the same heading turns the order round.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, datum);
    EXPECT_EQ(shownDates(), (QStringList{u"01.03.2024"_s, u"10.02.2024"_s, u"05.02.2024"_s}));
    EXPECT_EQ(grid->column(0).headingPicture.cacheKey(),
              pickers::sy_brsif::columnPicture(u"COLUP"_s).cacheKey());
    // Row 0 is now 01.03.2024 with its credit of -5: red; the zero line shows nothing.
    EXPECT_EQ(grid->model()->index(0, 11).data().toString(), u"-5,00"_s);
    EXPECT_EQ(grid->displayRules()->cellTextColor(*grid, 0, 11), QColor(255, 0, 0));
    // Row 2 is 05.02.2024 with its debit of 100. An invalid colour means the rule leaves the
    // cell's colour alone.
    EXPECT_FALSE(grid->displayRules()->cellTextColor(*grid, 2, 10).isValid());
    // Row 1 is the zero line of 10.02.2024.
    EXPECT_TRUE(grid->model()->index(1, 10).data().toString().isEmpty());
    // The credit total is -5, while the balance is a debit one (100 less -5), so the credit side
    // of the balance shows 0,00.
    EXPECT_EQ(form.footerText(u"TMP_POT"_s), u"-5,00\n0,00"_s);

    // The filter bar's button turns, and turning it back empties the filter.
    QToolBar *bar = child<QToolBar>(&form, u"Toolbar1"_s);
    // The action's object name changes with its state, so it has to be looked up again after each
    // trigger; the old name no longer finds it.
    bar->findChild<QAction *>(u"tbfilter_off"_s)->trigger();
    EXPECT_TRUE(bar->findChild<QAction *>(u"tbfilter_on"_s));
    bar->findChild<QAction *>(u"tbfilter_on"_s)->trigger();
    EXPECT_TRUE(bar->findChild<QAction *>(u"tbfilter_off"_s));
    EXPECT_EQ(form.workSet().recordCount(), 3);
}

TEST_P(AnalyticCardFormsTest, a_failing_read_is_logged_and_shown_and_nothing_is_called_complete)
{
    card(QDate(2024, 3, 5), "100.00", "0");
    partners::kd_p_akp form(0, u"P001"_s, u"1200"_s);
    form.show();
    // The table goes away only after the screen has opened on its year, so the click fails in the
    // read itself and raises the read message, not the one about a missing table.
    exec(db(), u"DROP TABLE FPGP2024"_s);
    services().answer({core::ResultOk});
    click(&form, u"cmdb_uredu"_s);
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_EQ(prompts().front(), u"Čitanje analitičke kartice partnera nije uspjelo."_s);
    // After a failed read the screen stays with its criteria and shows no totals, so a part of the
    // card can't be taken for the whole.
    EXPECT_EQ(child<QPushButton>(&form, u"cmdb_uredu"_s)->text(), u"&Prikaži"_s);
    EXPECT_TRUE(form.footerText(u"TMP_DUG"_s).isEmpty());
    // The log entry names both the routine that failed and the form it belongs to.
    EXPECT_TRUE(errorLog().contains(u"ShowCard"_s));
    EXPECT_TRUE(errorLog().contains(u"kd_p_akp"_s));

    partners::kd_i_akp print(u"2024"_s, u"P001"_s, u"1200"_s, QDate(), QDate());
    print.show();
    // The print window raises a prompt of its own, so it needs a reply of its own.
    services().answer({core::ResultOk});
    click(&print, u"cmdb_uredu"_s);
    EXPECT_EQ(prompts().last(), u"Čitanje analitičke kartice partnera nije uspjelo."_s);
    EXPECT_TRUE(errorLog().contains(u"PrintCardBlocks"_s));
    EXPECT_TRUE(errorLog().contains(u"kd_i_akp"_s));
    // What was printed stays: the page with its title.
    EXPECT_TRUE(documentText(print.document()).contains(u"Analitička kartica partnera"_s));
}

TEST_P(AnalyticCardFormsTest,
       the_print_shows_the_home_currency_of_its_year_and_both_amounts_landscape)
{
    // The 2022 table must be there before the line of 2022 is posted.
    makeYear(2022);
    card(QDate(2022, 5, 5), "10.00", "0");
    card(QDate(2023, 5, 5), "20.00", "0");
    // Croatia went over from the kuna to the euro at the start of 2023, so the two years on either
    // side of that date must print different home currencies.
    for (const auto &[year, currency] : {std::pair{u"2022"_s, u"HRK"_s}, {u"2023"_s, u"EUR"_s}}) {
        // Opened on 2024 each time, so the currency in the heading can only follow the year chosen
        // afterwards.
        partners::kd_i_akp print(u"2024"_s, u"P001"_s, u"1200"_s, QDate(), QDate());
        print.show();
        // Asks whether the control itself is hidden within the form, whatever the state of the
        // window around it.
        EXPECT_FALSE(child<QComboBox>(&print, u"cbox_krit_valuta"_s)->isVisibleTo(&print));
        // Choosing the year sets its period.
        child<QComboBox>(&print, u"cbox_krit_god"_s)->setCurrentText(year);
        click(&print, u"cmdb_uredu"_s);
        // If a check stopped the build, the criteria are still shown and the prompts in the
        // failure text say which one it was.
        ASSERT_FALSE(print.criteriaShown()) << prompts().join(u'\n').toStdString();
        const auto headers = tablesStarting(print.document(), u"Datum"_s);
        ASSERT_FALSE(headers.empty()) << year.toStdString();
        EXPECT_EQ(headers.front()->text(1, 11), u"Duguje\r\n"_s + currency);
        EXPECT_EQ(print.document().orientation(), report::ReportOrientation::Portrait);
    }

    card(QDate(2024, 5, 5), "30.00", "0");
    // Set before the window is made. The choice of amounts that stayed hidden in the loop above is
    // now offered.
    services().services().settings.DcfgFinUdev = 1;
    partners::kd_i_akp print(u"2024"_s, u"P001"_s, u"1200"_s, QDate(), QDate());
    print.show();
    auto *amounts = child<QComboBox>(&print, u"cbox_krit_valuta"_s);
    EXPECT_TRUE(amounts->isVisibleTo(&print));
    amounts->setCurrentText(u"Domicilni i devizni iznosi"_s);
    click(&print, u"cmdb_uredu"_s);
    // Home and foreign amounts side by side turn the page to landscape; home amounts alone kept it
    // portrait in the loop above.
    EXPECT_EQ(print.document().orientation(), report::ReportOrientation::Landscape);
    EXPECT_TRUE(documentText(print.document()).contains(u"DOMICILNI IZNOSI"_s));
}

TEST_P(AnalyticCardFormsTest, every_account_skips_the_account_check_and_a_wrong_partner_stops)
{
    card(QDate(2024, 3, 5), "100.00", "0");
    // A line on a second account, so a card over all accounts has two to show.
    card(QDate(2024, 3, 6), "1.00", "0", u"2200"_s);
    partners::kd_i_akp print(u"2024"_s, u"X9"_s, u"1200"_s, QDate(), QDate());
    print.show();
    QApplication::setActiveWindow(&print);
    services().answer({core::ResultOk});
    click(&print, u"cmdb_uredu"_s);
    EXPECT_EQ(prompts(), QStringList{u"Šifra partnera ne postoji u matičnim podacima!"_s});
    EXPECT_TRUE(print.criteriaShown());
    // The rejected field gets the focus back, ready to be corrected.
    EXPECT_EQ(QApplication::focusWidget(), child(&print, u"tdbt_krit_par"_s));

    child(&print, u"tdbt_krit_par"_s)->setText(u"P001"_s);
    auto *account = child(&print, u"tdbt_krit_kon"_s);
    // "Sve" takes every account, so the account field is emptied and locked.
    child<QComboBox>(&print, u"cbox_kon_tip"_s)->setCurrentText(u"Sve"_s);
    EXPECT_TRUE(account->text().isEmpty());
    EXPECT_FALSE(account->isEnabled());
    click(&print, u"cmdb_uredu"_s);
    ASSERT_FALSE(print.criteriaShown());
    // Still only the partner's prompt from before: the empty account raised none, although it
    // would stop a card for a single account.
    EXPECT_EQ(prompts().size(), 1);
    const QString shown = documentText(print.document());
    EXPECT_TRUE(shown.contains(u"Kupci u zemlji"_s));
    EXPECT_TRUE(shown.contains(u"Dobavljači"_s));

    // "Opcije" brings the criteria back with their values, the outputs waiting.
    tool(print, u"tbopcije"_s)->trigger();
    EXPECT_TRUE(print.criteriaShown());
    EXPECT_FALSE(tool(print, u"tbpdf"_s)->isEnabled());
    EXPECT_FALSE(tool(print, u"tbprint"_s)->isEnabled());
    EXPECT_EQ(text(&print, u"tdbt_krit_par"_s), u"P001"_s);
    // The old card is thrown away together with the preview, so the outputs stay off until the
    // next build.
    EXPECT_TRUE(print.document().tables().empty());
}

TEST_P(AnalyticCardFormsTest, esc_during_the_build_stops_after_the_current_line_and_closes)
{
    // Enough lines that a stop after the first one can't be mistaken for a card that ran to its
    // end.
    for (int day = 1; day <= 20; ++day)
        card(QDate(2024, 3, day), "1.00", "0");
    partners::kd_i_akp print(u"2024"_s, u"P001"_s, u"1200"_s, QDate(), QDate());
    print.show();
    // The Esc waits in the queue until the build lets input through after its first line.
    QCoreApplication::postEvent(&print,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    click(&print, u"cmdb_uredu"_s);
    // The click returns only when the build has ended. The window is closed by then, but the
    // object is still there, so its document can be read.
    EXPECT_FALSE(print.building());
    EXPECT_FALSE(print.isVisible());
    EXPECT_EQ(tablesStarting(print.document(), u"0"_s).size(), 1u) << "one line row";
    // The totals are left out of a stopped card; they would cover only part of the lines.
    EXPECT_FALSE(documentText(print.document()).contains(u"Ukupno"_s));
}

TEST_P(AnalyticCardFormsTest, the_pdf_goes_by_the_workstation_route_and_holds_the_card)
{
    card(QDate(2024, 3, 5), "100.00", "0");
    // Has to be set before the window is made, because the caption of the export action shows the
    // route.
    services().services().options.OptIspisExportPdf = 2;
    partners::kd_i_akp print(u"2024"_s, u"P001"_s, u"1200"_s, QDate(), QDate());
    print.show();
    EXPECT_EQ(tool(print, u"tbpdf"_s)->text(), u"Izvoz(pdf2)"_s);
    click(&print, u"cmdb_uredu"_s);
    ASSERT_FALSE(print.criteriaShown());
    const QString pdf = QDir(services().programFolder()).filePath(u"kartica.pdf"_s);
    // The opener is shared by the whole program, so it is put back below before any check that
    // could leave the test early.
    report::setPdfViewerOpener(&recordPdfViewer);
    {
        // This driver names no window, so the cast below makes sure that the one it got is the
        // file dialog.
        const test::ModalDriver save([&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            ASSERT_TRUE(dialog);
            // The dialog proposes a name beginning with the report's code. The test then replaces
            // it with a full path in its own program folder.
            EXPECT_TRUE(dialog->findChild<QLineEdit *>()->text().startsWith(u"IZV100361"_s));
            dialog->selectFile(pdf);
            // QFileDialog keeps accept() protected, so it is called by name through the
            // meta-object system.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        // Returns once the save dialog is closed, so the file can be looked for right after it.
        tool(print, u"tbpdf"_s)->trigger();
    }
    report::setPdfViewerOpener(nullptr);
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess pdftotext;
    // The "-" sends the text to standard output. The pdftotext program has to be on the search
    // path.
    pdftotext.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    // Also false when the program could not be started, so a missing tool ends the test here.
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString shown = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(shown.contains(u"Analitička kartica partnera"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"Ukupno"_s));
}

} // namespace

// TEST_P bodies run only for the parameters their suite is instantiated with, which is left to
// this line.
ZORVU_ENGINE_TESTS(AnalyticCardFormsTest);
