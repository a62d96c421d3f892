/*
 * Tests the weekly planner, the holiday calendar, the user list print and the system log, from
 * their plain rules up to the forms a user clicks. The rule tests call functions directly; the
 * rest run with a database through a fixture that prepares company, login and tables. Forms open
 * modally, so a test first sets up a ModalDriver with a callback, then opens the form, and the
 * callback does the clicking and checking while the opening call waits. Planner tests nest this:
 * the planner's callback opens a cell, settings or print dialog that has a driver of its own.
 * Results are checked both in the widgets and in the rows read back from the tables.
 */
#include "adminfixture.h"

#include <admin/engine/planner.h>
#include <admin/engine/plannerprint.h>
#include <admin/engine/systemlog.h>
#include <admin/engine/userlistprint.h>
#include <admin/engine/yearcalendar.h>
#include <admin/forms/adminentries.h>
#include <admin/forms/mp_e_user0.h>
#include <admin/forms/mp_i_kor.h>
#include <admin/forms/sy_kalendar.h>
#include <admin/forms/sy_rokovnik.h>
#include <admin/forms/sy_rokovnik_dog.h>
#include <admin/forms/sy_rokovnik_print.h>
#include <admin/forms/sy_syslog.h>

#include <report/engine/reportdocument.h>
#include <report/forms/reportroutes.h>

#include <common/forms/datagrid.h>

#include <core/engine/entryregistry.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsmsg.h>

#include <support/fixedmeasurer.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>
#include <QToolBar>

using namespace zorvu;
using namespace zorvu::admin;
using namespace Qt::Literals::StringLiterals;
using test::ModalDriver;

namespace {

// ---- Rules without a database ------------------------------------------------------------

TEST(PlannerRules, table_name_takes_a_plain_login_and_folds_and_marks_any_other)
{
    // Spaces around the login are dropped and letters become upper case, so " ana " and "ana"
    // share one table. A login of letters, digits and underscores is used as it is, with no hash.
    EXPECT_EQ(plannerTableName(u" ana "_s, false), u"SROKANA"_s);
    // With the shared flag set the login plays no part: the name is plain SROK.
    EXPECT_EQ(plannerTableName(u"ana"_s, true), u"SROK"_s);
    EXPECT_EQ(plannerTableName(u"Ivo_2"_s, false), u"SROKIVO_2"_s);
    // The mark is the first six hex digits of the SHA-1 of the login after upper-casing, with its
    // apostrophe still in place. Hashing the folded form D_ANA would give logins that fold alike
    // the same mark.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(u"D'ANA"_s.toUtf8(), QCryptographicHash::Sha1).toHex().left(6));
    EXPECT_EQ(plannerTableName(u"d'ana"_s, false), u"SROKD_ANA_"_s + hash.toUpper());
    // Croatian letters fold; the hash tells "čok" from "cok".
    const QString cok = plannerTableName(u"čok"_s, false);
    EXPECT_TRUE(cok.startsWith(u"SROKCOK_"_s)) << cok.toStdString();
    // SROK is 4 characters, COK 3, the underscore 1 and the hash mark 6, so 14 in all.
    EXPECT_EQ(cok.size(), 4 + 3 + 1 + 6);
    // Both logins fold to COK, so only the hash part can differ. If it did not, two users would
    // write into one table.
    EXPECT_NE(cok, plannerTableName(u"ćok"_s, false));
    // The space and the semicolon each become an underscore, so no SQL punctuation gets into the
    // name. The prefix is 4 + 8 + 1 = 13 characters, and the hash that follows is left out of the
    // comparison.
    EXPECT_EQ(plannerTableName(u"x y;DROP"_s, false).left(13), u"SROKX_Y_DROP_"_s);
}

TEST(PlannerRules, week_starts_on_monday_and_week_one_holds_the_first_of_january)
{
    EXPECT_EQ(plannerWeekLine(QDate(2024, 1, 1)), u"Tjedan:1 / 01.01.2024 - 07.01.2024"_s);
    // A Sunday still belongs to the week begun six days before. Monday 18.03.2024 is day 78 of the
    // year, 77 days or 11 full weeks after Monday 01.01., hence week 12.
    EXPECT_EQ(plannerWeekLine(QDate(2024, 3, 24)), u"Tjedan:12 / 18.03.2024 - 24.03.2024"_s);
    // This is not ISO numbering, which would give 53 here. 01.01.2021 is a Friday, and its week
    // counts as week 1 though it begins in December; the Monday after, 04.01., is therefore
    // already in week 2.
    EXPECT_EQ(plannerWeekLine(QDate(2021, 1, 1)), u"Tjedan:1 / 28.12.2020 - 03.01.2021"_s);
    EXPECT_EQ(plannerWeekNumber(QDate(2021, 1, 4)), 2);
    // The list counts from 0 at Monday, so entry 3 is Thursday, 18 + 3 = 21.03. The name and the
    // date are parted by a CR LF pair.
    EXPECT_EQ(plannerDayHeadings(QDate(2024, 3, 18)).at(3), u"Čet\r\n21.03.2024"_s);
}

// The holiday names the calendar gives a date of `year`, joined by "+".
QString holidaysOn(int year, int month, int day)
{
    // A date may carry several holidays, so names are collected in the calendar's own order. With
    // none found the join gives an empty string, which compares equal to QString().
    QStringList names;
    for (const common::Holiday &h : yearCalendarHolidays(year))
        if (h.date == QDate(year, month, day))
            names << h.name;
    return names.join(u'+');
}

TEST(PlannerRules, calendar_holidays_follow_the_year_rules)
{
    // The rules change between 2019 and 2020: Dan državnosti moves from 25.06. to 30.05., 08.10.
    // stops being a holiday and 18.11. becomes one. Both sides of the change are checked.
    EXPECT_EQ(holidaysOn(2019, 6, 25), u"Dan državnosti"_s);
    EXPECT_EQ(holidaysOn(2019, 10, 8), u"Dan neovisnosti"_s);
    EXPECT_EQ(holidaysOn(2019, 4, 21), QString()); // Easter Sunday unmarked before 2020
    EXPECT_EQ(holidaysOn(2020, 5, 30), u"Dan državnosti"_s);
    EXPECT_TRUE(holidaysOn(2020, 11, 18).startsWith(u"Dan sjećanja"_s));
    EXPECT_EQ(holidaysOn(2020, 10, 8), QString());
    EXPECT_EQ(holidaysOn(2024, 3, 31), u"Uskrs"_s);
    EXPECT_EQ(holidaysOn(2024, 4, 1), u"Uskrsni ponedjeljak"_s);
    // Tijelovo falls 60 days after Easter: 31.03.2024 + 60 days is 30.05., the fixed date of Dan
    // državnosti. Both names must be kept, the movable one first.
    EXPECT_EQ(holidaysOn(2024, 5, 30), u"Tijelovo+Dan državnosti"_s);
    EXPECT_EQ(holidaysOn(2008, 3, 24), u"Uskrsni ponedjeljak"_s);
    EXPECT_EQ(holidaysOn(2008, 5, 22), u"Tijelovo"_s);
    // Movable holidays in every year, not only 2008 to 2035.
    EXPECT_EQ(holidaysOn(2036, 4, 14), u"Uskrsni ponedjeljak"_s);
    EXPECT_EQ(holidaysOn(2036, 6, 12), u"Tijelovo"_s);
    EXPECT_EQ(holidaysOn(2007, 4, 9), u"Uskrsni ponedjeljak"_s);
}

TEST(PlannerRules, log_tip_cuts_the_description_into_lines_of_one_hundred)
{
    // 250 characters are cut into 100 + 100 + 50. Each line ends with a newline, the last one too,
    // so the split gives a fourth, empty part.
    const QString text = QString(250, u'a');
    const QStringList lines = systemLogTip(text).split(u'\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].size(), 100);
    EXPECT_EQ(lines[1].size(), 100);
    EXPECT_EQ(lines[2].size(), 50);
    EXPECT_EQ(lines[3], QString());
    // An empty description gives an empty tip, without even a newline.
    EXPECT_EQ(systemLogTip(QString()), QString());
}

// ---- The planner on both engines ---------------------------------------------------------

const QDate Wednesday(2024, 3, 20);
// Colours are stored as one number with red in the lowest byte, then green, then blue: 83 + 33792
// + 15532032 = 15565907. QColor(83, 132, 237) is the same colour on the Qt side.
constexpr int Blue = 83 + 132 * 256 + 237 * 65536;

class PlannerTest : public test::AdminTest
{
protected:
    // Order matters here: the base prepares the services, then the company and login are set, and
    // the tables and entries follow, so a test body can open a form at once.
    void SetUp() override
    {
        AdminTest::SetUp();
        // A skip or a fatal failure in the base only returns from the base's SetUp, so it has to
        // be asked for here before the services are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &app = services().services();
        app.CurrentCompany->CompanyNaz = u"Test d.o.o."_s;
        // The spaces are there on purpose: the table name and the stored user must both come out
        // as "ana" without them.
        app.user.SessionUserLogin = u" ana "_s;
        make({"TABLE009", "TABLE127"});
        admin::installAdminEntries();
    }

    // Writes the planner's settings row, kept in DOBR under the code SROK. It has to be there
    // before the planner opens for the planner to start with these values.
    void setPlannerSettings(const QVariant &shared, const QVariant &height)
    {
        run(u"INSERT INTO DOBR (DOBR_SIF, DOBR_NAZ, DOBR_CHPZU, DOBR_CHKZT) VALUES (?, ?, ?, ?)"_s,
            {u"SROK"_s, u"Rokovnik"_s, shared, height});
    }

    // Opens the planner through its entry and runs `inside` on it.
    void inPlanner(const std::function<void(sy_rokovnik &)> &inside)
    {
        // The driver must exist before Form_Init, which does not return while the planner is open.
        // If an ASSERT inside `inside` fails, it leaves only that lambda, so the reject below
        // still closes the form and the test goes on to its end.
        const ModalDriver planner(u"sy_rokovnik"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            inside(*static_cast<sy_rokovnik *>(w));
            if (w->isVisible())
                static_cast<QDialog *>(w)->reject();
        });
        sy_rokovnik::Form_Init();
    }

    // A double click on `day`'s column (1 Monday) at `hour`, the dialog driven by `inDialog`.
    static void editCell(sy_rokovnik &planner, int day, int hour,
                         const std::function<void(sy_rokovnik_dog &)> &inDialog)
    {
        // Set up before the clicks, since the dialog they open is modal and only this callback can
        // answer it.
        ModalDriver dialog(u"sy_rokovnik_dog"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            inDialog(*static_cast<sy_rokovnik_dog *>(w));
        });
        QTableView *view = planner.grid()->view();
        // In the grid the row is the hour and the column the day. Column 0 holds the hours, so day
        // 1, Monday, needs no shift: day 3 at hour 10 is index(10, 3).
        const QModelIndex cell = view->model()->index(hour, day);
        // Clicks go to a point in the viewport. A row scrolled out of view has its rectangle
        // outside it, so the cell is brought into view before its rectangle is asked for.
        view->scrollTo(cell);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        // Without this a double click that opened no dialog would pass unnoticed, because the
        // checks inside `inDialog` would never run.
        EXPECT_TRUE(dialog.wait());
    }

    static void pressTool(QWidget *form, const QString &key)
    {
        // Tools are found by object name, not by caption, and triggered without the mouse. The
        // search ends at the first match, so one press gives one action; a wrong key fails the
        // test instead of doing nothing.
        for (QAction *a : form->findChildren<QAction *>())
            if (a->objectName() == key) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no tool " << key.toStdString();
    }

    static void typeText(QWidget *dialog, const QString &text)
    {
        // An ASSERT is possible here because the helper returns void; it ends the helper only, not
        // the test that called it.
        auto *edit = dialog->findChild<QLineEdit *>(u"tdbt_CellTekst"_s);
        ASSERT_NE(edit, nullptr);
        // The text goes in as key presses, as a user's would, and not by setText. The old text is
        // selected and deleted first, or the new text would be added to it.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    QStringList entries(const QString &table)
    {
        // Each row comes back as its values joined by "|", in date and hour order, so a test can
        // compare a whole table with a list of strings. A table name cannot be a bound parameter,
        // so it is put into the statement itself.
        return rows(u"SELECT SROK_DAT, SROK_SAT, SROK_TXT, SROK_BCK, SROK_USR FROM "_s + table +
                    u" ORDER BY SROK_DAT, SROK_SAT"_s);
    }
};

TEST_P(PlannerTest, saves_deletes_and_cancels_a_cell_of_the_users_own_planner)
{
    inPlanner([&](sy_rokovnik &planner) {
        // With no settings row the planner takes the user's own table and a row height of 580.
        EXPECT_EQ(planner.windowTitle(), u"Rokovnik(SROKANA)"_s);
        EXPECT_EQ(planner.settings().shownRowHeight(), 580);
        planner.FillWeek(Wednesday);
        EXPECT_EQ(planner.findChild<QLabel *>(u"LabelRokovnikWeek"_s)->text(),
                  u"Tjedan:12 / 18.03.2024 - 24.03.2024"_s);

        editCell(planner, 3, 10, [](sy_rokovnik_dog &dialog) {
            typeText(&dialog, u"x"_s);
            QTest::mouseClick(dialog.findChild<QPushButton *>(u"arbtn_CellBckColor_0"_s),
                              Qt::LeftButton);
            pressTool(&dialog, u"tbsave"_s);
        });
        // Day 3 of the week from 18.03. is 20.03., and hour 10 is stored as "10:00". The date is
        // kept as year, month, day without separators, so its text order is also its date order.
        EXPECT_EQ(entries(u"SROKANA"_s), QStringList{u"20240320|10:00|x|%1|ana"_s.arg(Blue)});
        EXPECT_EQ(planner.week().cellText(3, 10), u"x"_s);
        // The cell is drawn on its colour, and its text over it in another.
        const QModelIndex saved = planner.grid()->view()->model()->index(10, 3);
        EXPECT_EQ(saved.data(Qt::DisplayRole).toString(), u"x"_s);
        EXPECT_EQ(saved.data(Qt::BackgroundRole).value<QColor>(), QColor(83, 132, 237));
        EXPECT_NE(saved.data(Qt::ForegroundRole).value<QColor>(), QColor(83, 132, 237));

        // A colour chosen, then "Odustani": nothing changes.
        editCell(planner, 3, 10, [](sy_rokovnik_dog &dialog) {
            EXPECT_EQ(dialog.findChild<QLineEdit *>(u"tdbt_CellTekst"_s)->text(), u"x"_s);
            EXPECT_EQ(dialog.shownColor(), Blue);
            QTest::mouseClick(dialog.findChild<QPushButton *>(u"arbtn_CellBckColor_8"_s),
                              Qt::LeftButton);
            pressTool(&dialog, u"tbclose"_s);
        });
        EXPECT_EQ(entries(u"SROKANA"_s), QStringList{u"20240320|10:00|x|%1|ana"_s.arg(Blue)});
        EXPECT_EQ(planner.week().cellColor(3, 10), Blue);
        // The planner keeps the last answer of the cell dialog in this field: "C" stands there
        // after a cancel, "U" after a save.
        EXPECT_EQ(planner.findChild<QLineEdit *>(u"TdbtRokovnikCellAkcija"_s)->text(), u"C"_s);

        // The close box answers as "Odustani" does, not with the answer before.
        editCell(planner, 3, 10, [](sy_rokovnik_dog &dialog) {
            typeText(&dialog, u"y"_s);
            dialog.close();
        });
        EXPECT_EQ(planner.findChild<QLineEdit *>(u"TdbtRokovnikCellAkcija"_s)->text(), u"C"_s);
        EXPECT_EQ(entries(u"SROKANA"_s).size(), 1);

        editCell(planner, 3, 10,
                 [](sy_rokovnik_dog &dialog) { pressTool(&dialog, u"tbdelete"_s); });
        // Deleting removes the row from the table; it does not leave an empty entry behind. The
        // cell then shows white, the colour of a cell without a row.
        EXPECT_EQ(entries(u"SROKANA"_s), QStringList());
        EXPECT_EQ(planner.week().cellColor(3, 10), PlannerWhite);

        // The hour column has no day: a double click there opens nothing.
        QTableView *view = planner.grid()->view();
        const QModelIndex hourCell = view->model()->index(10, 0);
        // The driver waits 300 ms at most. Should a dialog open after all, it is rejected, so the
        // test fails instead of hanging.
        ModalDriver none(
            u"sy_rokovnik_dog"_s, [](QWidget *w) { static_cast<QDialog *>(w)->reject(); },
            std::chrono::milliseconds(300));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(hourCell).center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                           view->visualRect(hourCell).center());
        // Lets events still queued from the double click run, so a dialog opened late is also seen
        // before stop() tells whether one came.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_FALSE(none.stop());
    });
}

TEST_P(PlannerTest, a_cell_changed_meanwhile_by_another_connection_is_not_overwritten)
{
    // The table is made here, before the planner opens, so that a row can be put in first.
    ASSERT_TRUE(schema::TableByCode(db(), u"TABLE011"_s, u"SROKANA"_s));
    run(u"INSERT INTO SROKANA (SROK_DAT, SROK_SAT, SROK_TXT, SROK_BCK, SROK_USR) "
        "VALUES (?, ?, ?, ?, ?)"_s,
        {u"20240320"_s, u"10:00"_s, u"staro"_s, 0, u"ana"_s});
    inPlanner([&](sy_rokovnik &planner) {
        planner.FillWeek(Wednesday);
        // A colour of 0 is drawn as stored, and opens in the dialog as white.
        EXPECT_EQ(planner.week().cellColor(3, 10), 0);
        const QModelIndex black = planner.grid()->view()->model()->index(10, 3);
        EXPECT_EQ(black.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::black));
        EXPECT_NE(black.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        // The change must come after FillWeek: the planner then still holds "staro" while the
        // table holds "drugi", which is what the save has to notice.
        core::SyLibClsDataBase other;
        ASSERT_TRUE(openSecondConnection(other));
        QSqlQuery q(other.Connection());
        ASSERT_TRUE(q.exec(u"UPDATE SROKANA SET SROK_TXT = 'drugi' WHERE SROK_SAT = '10:00'"_s));
        editCell(planner, 3, 10, [](sy_rokovnik_dog &dialog) {
            EXPECT_EQ(dialog.shownColor(), PlannerWhite);
            typeText(&dialog, u"moje"_s);
            pressTool(&dialog, u"tbsave"_s);
        });
        // The save is refused with one message, and the row keeps the other connection's text and
        // the old colour 0.
        EXPECT_EQ(services().messages().prompts(), QStringList{core::RowChangedText});
        EXPECT_EQ(entries(u"SROKANA"_s), QStringList{u"20240320|10:00|drugi|0|ana"_s});

        // The week is read again: the other user's entry shows, and the next save starts
        // from it instead of being refused once more.
        EXPECT_EQ(planner.week().cellText(3, 10), u"drugi"_s);
        EXPECT_EQ(planner.findChild<QLabel *>(u"LabelRokovnikWeek"_s)->text(),
                  u"Tjedan:12 / 18.03.2024 - 24.03.2024"_s);
        editCell(planner, 3, 10, [](sy_rokovnik_dog &dialog) {
            EXPECT_EQ(dialog.findChild<QLineEdit *>(u"tdbt_CellTekst"_s)->text(), u"drugi"_s);
            typeText(&dialog, u"moje"_s);
            pressTool(&dialog, u"tbsave"_s);
        });
        // Prompts add up over the test, so the same single entry means the second save raised
        // none.
        EXPECT_EQ(services().messages().prompts(), QStringList{core::RowChangedText});
        // The colour is now 16777215 and no longer 0: the dialog opened the stored 0 as white, and
        // the save wrote what the dialog showed.
        EXPECT_EQ(entries(u"SROKANA"_s),
                  QStringList{u"20240320|10:00|moje|%1|ana"_s.arg(PlannerWhite)});
    });
}

TEST_P(PlannerTest, a_dialog_left_without_an_answer_never_repeats_the_answer_before)
{
    // Two neighbouring entries are stored, one to delete and one to save next. They have no user,
    // so the last field stays empty until the planner saves the row.
    ASSERT_TRUE(schema::TableByCode(db(), u"TABLE011"_s, u"SROKANA"_s));
    for (const QString &hour : {u"10:00"_s, u"11:00"_s})
        run(u"INSERT INTO SROKANA (SROK_DAT, SROK_SAT, SROK_TXT, SROK_BCK) VALUES (?, ?, ?, ?)"_s,
            {u"20240320"_s, hour, u"sat "_s + hour, Blue});
    inPlanner([&](sy_rokovnik &planner) {
        planner.FillWeek(Wednesday);
        editCell(planner, 3, 10,
                 [](sy_rokovnik_dog &dialog) { pressTool(&dialog, u"tbdelete"_s); });
        EXPECT_EQ(entries(u"SROKANA"_s), QStringList{u"20240320|11:00|sat 11:00|%1|"_s.arg(Blue)});

        // Shift+F2, the form's OK, saves the next cell; it does not delete it as the
        // answer before did.
        editCell(planner, 3, 11, [](sy_rokovnik_dog &dialog) {
            typeText(&dialog, u"novo"_s);
            QTest::keyClick(&dialog, Qt::Key_F2, Qt::ShiftModifier);
        });
        EXPECT_EQ(planner.findChild<QLineEdit *>(u"TdbtRokovnikCellAkcija"_s)->text(), u"U"_s);
        // Only the text was typed, so the stored Blue is kept, and the save fills in the user the
        // row lacked.
        EXPECT_EQ(entries(u"SROKANA"_s), QStringList{u"20240320|11:00|novo|%1|ana"_s.arg(Blue)});
    });
}

TEST_P(PlannerTest, settings_choose_the_shared_table_and_the_row_height)
{
    // Shared is 1, which chooses SROK. A height of 0 counts as not set, so 580 is used.
    setPlannerSettings(1, 0);
    inPlanner([&](sy_rokovnik &planner) {
        EXPECT_EQ(planner.windowTitle(), u"Rokovnik(SROK)"_s);
        EXPECT_EQ(planner.table(), u"SROK"_s);
        EXPECT_EQ(planner.settings().shownRowHeight(), 580);
        // The height is in twips, 1440 to the inch, while the view works in pixels, so the
        // converted value is compared.
        EXPECT_EQ(planner.grid()->view()->verticalHeader()->defaultSectionSize(),
                  core::twipsToPixels(580));
        EXPECT_TRUE(planner.findChild<QPushButton *>(u"CmdbRokovnikPostavke"_s)->isEnabled());
    });
    // No cell was edited, so opening the shared planner must not have added a row.
    EXPECT_EQ(count(db(), u"SROK"_s), 0);
}

TEST_P(PlannerTest, postavke_opens_the_settings_and_the_planner_follows_them)
{
    inPlanner([&](sy_rokovnik &planner) {
        EXPECT_EQ(planner.table(), u"SROKANA"_s);
        // The settings form is modal as well, so its driver is ready before the button is clicked.
        // Shift+F2 is its OK.
        const ModalDriver settings(u"rk_e_set"_s, [](QWidget *w) {
            auto *shared = w->findChild<QCheckBox *>(u"chkb_srok_chpzu"_s);
            ASSERT_NE(shared, nullptr);
            QTest::mouseClick(shared, Qt::LeftButton);
            QTest::keyClick(w, Qt::Key_F2, Qt::ShiftModifier);
        });
        QTest::mouseClick(planner.findChild<QPushButton *>(u"CmdbRokovnikPostavke"_s),
                          Qt::LeftButton);
        // The open planner changes to the shared table at once, without being closed and opened
        // again.
        EXPECT_EQ(planner.windowTitle(), u"Rokovnik(SROK)"_s);
        EXPECT_EQ(planner.settings().shared, 1);
    });
    EXPECT_EQ(rows(u"SELECT DOBR_CHPZU FROM DOBR WHERE DOBR_SIF = 'SROK'"_s), QStringList{u"1"_s});
    EXPECT_EQ(count(db(), u"SROK"_s), 0);
}

TEST_P(PlannerTest, an_unusual_login_gets_a_table_of_its_own_that_keeps_its_entries)
{
    // The planner takes its table from the login when it opens, so the login set in SetUp is
    // replaced before inPlanner.
    services().services().user.SessionUserLogin = u"d'ana"_s;
    const QString table = plannerTableName(u"d'ana"_s, false);
    ASSERT_TRUE(table.startsWith(u"SROKD_ANA_"_s));
    inPlanner([&](sy_rokovnik &planner) {
        EXPECT_EQ(planner.table(), table);
        planner.FillWeek(Wednesday);
        editCell(planner, 5, 9, [](sy_rokovnik_dog &dialog) {
            typeText(&dialog, u"sastanak"_s);
            pressTool(&dialog, u"tbsave"_s);
        });
        // Going a week on and back must bring the entry to the same cell again.
        planner.NextWeek();
        planner.PreviousWeek();
        EXPECT_EQ(planner.week().cellText(5, 9), u"sastanak"_s);
    });
    // Day 5 is Friday 22.03. and hour 9 is stored as "09:00". No colour was chosen, so white,
    // 16777215, is saved. The user is kept as typed, with the apostrophe, though the table name
    // folds it.
    EXPECT_EQ(entries(table), QStringList{u"20240322|09:00|sastanak|16777215|d'ana"_s});
}

TEST_P(PlannerTest, a_week_over_the_new_year_shows_both_years)
{
    ASSERT_TRUE(schema::TableByCode(db(), u"TABLE011"_s, u"SROK"_s));
    // For the week of 01.01.2025 these are its Monday, its Sunday and the Monday after: the first
    // and last days that must show, and one that must not.
    for (const auto &[day, text] :
         {std::pair{u"20241230"_s, u"stara"_s}, std::pair{u"20250105"_s, u"nova"_s},
          std::pair{u"20250106"_s, u"izvan"_s}})
        run(u"INSERT INTO SROK (SROK_DAT, SROK_SAT, SROK_TXT, SROK_BCK) VALUES (?, ?, ?, ?)"_s,
            {day, u"08:00"_s, text, Blue});
    // The hour lacks its leading zero and so matches no cell. Tuesday at 8 must stay empty and
    // white, as checked below.
    run(u"INSERT INTO SROK (SROK_DAT, SROK_SAT, SROK_TXT, SROK_BCK) VALUES (?, ?, ?, ?)"_s,
        {u"20241231"_s, u"8:00"_s, u"krivi sat"_s, Blue});
    PlannerWeek week;
    // A week can be filled without the form. The date given is a Wednesday, and the week goes back
    // to its Monday, in the year before.
    ASSERT_TRUE(week.fill(db(), u"SROK"_s, QDate(2025, 1, 1)));
    EXPECT_EQ(week.monday(), QDate(2024, 12, 30));
    EXPECT_EQ(week.cellText(1, 8), u"stara"_s);
    EXPECT_EQ(week.cellText(7, 8), u"nova"_s);
    EXPECT_EQ(week.cellText(2, 8), QString());
    EXPECT_EQ(week.cellColor(2, 8), PlannerWhite);

    // The planner's print of the same week: whole, and by the days chosen.
    std::vector<PlannerPrintRow> rows = plannerPrintRows(*week.workSet());
    const test::FixedMeasurer measurer;
    report::ReportDocument doc(measurer);
    BuildPlannerPrint(doc, week.monday(), rows, true, {});
    ASSERT_EQ(doc.tables().size(), 3u);
    // The third table holds the week itself: one column for the hours and seven for the days, with
    // 24 rows. Rows and columns count from 1, so hour 8 is row 9 and Monday is column 2, giving
    // cell(9, 2).
    const report::ReportTableRecord &body = doc.tables()[2];
    EXPECT_EQ(body.cols, 8);
    EXPECT_EQ(body.rows, 24);
    EXPECT_EQ(body.text(1, 1), u"00:00"_s);
    EXPECT_EQ(body.text(24, 1), u"23:00"_s);
    EXPECT_EQ(body.text(9, 2), u"stara"_s);
    EXPECT_EQ(body.cell(9, 2).fill, Blue);
    EXPECT_EQ(body.cell(9, 3).fill, PlannerWhite);
    EXPECT_EQ(doc.tables()[0].text(1, 1), u"ROKOVNIK"_s);
    // The print is handed the Monday, 30.12.2024, so the week is numbered in 2024: 364 days after
    // 01.01. is 52 full weeks, hence 53. Numbered from 01.01.2025 the same week would be 1.
    EXPECT_EQ(doc.tables()[0].text(2, 1), u"Tjedan:53 / 30.12.2024 - 05.01.2025"_s);
}

TEST_P(PlannerTest, the_print_by_days_gives_a_page_a_chosen_day)
{
    ASSERT_TRUE(schema::TableByCode(db(), u"TABLE011"_s, u"SROKANA"_s));
    run(u"INSERT INTO SROKANA (SROK_DAT, SROK_SAT, SROK_TXT, SROK_BCK) VALUES (?, ?, ?, ?)"_s,
        {u"20240322"_s, u"14:00"_s, u"petak"_s, Blue});
    inPlanner([&](sy_rokovnik &planner) {
        planner.FillWeek(Wednesday);
        const ModalDriver print(u"sy_rokovnik_print"_s, [&](QWidget *w) {
            auto &form = *static_cast<sy_rokovnik_print *>(w);
            EXPECT_TRUE(form.wholeWeekOption()->isChecked());
            // The day boxes are off while the whole week is chosen, so the option by days has to
            // be set before they can be clicked.
            EXPECT_FALSE(form.dayBox(3)->isEnabled());
            EXPECT_EQ(form.dayBox(3)->text(), u"Sri, 20.03.2024"_s);
            form.byDaysOption()->setChecked(true);
            // Friday is clicked before Wednesday, yet the pages must come in the order of the
            // days, not of the clicks.
            QTest::mouseClick(form.dayBox(5), Qt::LeftButton);
            QTest::mouseClick(form.dayBox(3), Qt::LeftButton);
            QTest::mouseClick(form.findChild<QPushButton *>(u"cmdb_uredu"_s), Qt::LeftButton);
            const report::ReportDocument &doc = form.document();
            ASSERT_EQ(doc.pageCount(), 2);
            EXPECT_TRUE(doc.pages()[0].text().contains(u"ROKOVNIK"_s));
            EXPECT_TRUE(doc.pages()[0].text().contains(u"Sri, 20.03.2024"_s));
            EXPECT_TRUE(doc.pages()[1].text().contains(u"Pet, 22.03.2024"_s));
            EXPECT_TRUE(doc.pages()[1].text().contains(u"petak"_s));

            // No day checked: no page of content.
            QTest::mouseClick(form.dayBox(5), Qt::LeftButton);
            QTest::mouseClick(form.dayBox(3), Qt::LeftButton);
            form.cmdb_uredu_Click();
            for (const report::ReportPage &page : doc.pages())
                EXPECT_FALSE(page.text().contains(u"ROKOVNIK"_s));
            static_cast<QDialog *>(w)->reject();
        });
        QTest::mouseClick(planner.findChild<QPushButton *>(u"CmdbRokovnikPrint"_s), Qt::LeftButton);
    });
}

TEST_P(PlannerTest, without_an_open_company_the_planner_does_not_open)
{
    // An empty company name is how the planner sees that no company is open.
    services().services().CurrentCompany->CompanyNaz.clear();
    ModalDriver planner(
        u"sy_rokovnik"_s, [](QWidget *w) { static_cast<QDialog *>(w)->reject(); },
        std::chrono::milliseconds(300));
    sy_rokovnik::Form_Init();
    EXPECT_FALSE(planner.stop());
}

// ---- Calendar ----------------------------------------------------------------------------

TEST_P(PlannerTest, the_calendar_marks_and_names_the_holidays_of_the_year_shown)
{
    const ModalDriver calendar(u"sy_kalendar"_s, [](QWidget *w) {
        auto &form = *static_cast<sy_kalendar *>(w);
        EXPECT_EQ(form.year(), 2024);
        EXPECT_EQ(form.findChild<QLabel *>(u"label_godina"_s)->text(), u"2024"_s);
        const QTextCharFormat both = form.calendar()->dateTextFormat(QDate(2024, 5, 30));
        // Both holidays of the day are named in the tip, one to a line, in the order
        // yearCalendarHolidays gives them.
        EXPECT_EQ(both.toolTip(), u"Tijelovo\nDan državnosti"_s);
        EXPECT_EQ(both.foreground().color(), QColor(255, 0, 0));
        // Five clicks go from 2024 to 2019, a year under the older holiday rules.
        QTest::mouseClick(form.findChild<QPushButton *>(u"cmdb_previous"_s), Qt::LeftButton);
        QTest::mouseClick(form.findChild<QPushButton *>(u"cmdb_previous"_s), Qt::LeftButton);
        QTest::mouseClick(form.findChild<QPushButton *>(u"cmdb_previous"_s), Qt::LeftButton);
        QTest::mouseClick(form.findChild<QPushButton *>(u"cmdb_previous"_s), Qt::LeftButton);
        QTest::mouseClick(form.findChild<QPushButton *>(u"cmdb_previous"_s), Qt::LeftButton);
        EXPECT_EQ(form.year(), 2019);
        EXPECT_EQ(form.calendar()->dateTextFormat(QDate(2019, 10, 8)).toolTip(),
                  u"Dan neovisnosti"_s);
        // The marks of the year left behind must be gone, or they would pile up from year to year.
        EXPECT_EQ(form.calendar()->dateTextFormat(QDate(2024, 5, 30)).toolTip(), QString());
        // The calendar is held to the year shown, and the selected day moves into that year with
        // it.
        EXPECT_EQ(form.calendar()->minimumDate(), QDate(2019, 1, 1));
        EXPECT_EQ(form.calendar()->maximumDate(), QDate(2019, 12, 31));
        EXPECT_EQ(form.calendar()->selectedDate().year(), 2019);
        // Escape closes the form, which lets the entry call below return; no reject is needed
        // here.
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    });
    // The form is opened by its registered name, with its arguments as a list, which works because
    // SetUp installed the entries.
    ASSERT_TRUE(core::EntryRegistry::instance().call({u"sy_kalendar.Form_Init"_s, {0}}));
}

// ---- User list print ---------------------------------------------------------------------

TEST_P(PlannerTest, the_user_list_prints_flags_in_login_order_and_no_password)
{
    test::TestUser ivo{u"ivo"_s, u"Ivo Ivić"_s};
    ivo.read = 1;
    ivo.write = 0;
    ivo.del = 1;
    ivo.inactive = 1;
    // An unusual word, so that finding "tajna" in a print can only mean the password got there.
    ivo.password = u"tajna-lozinka"_s;
    ASSERT_EQ(test::insertTestUser(db(), ivo), QString());
    // Added after ivo but expected first: the order comes from the login, not from the order of
    // insertion.
    addAdministrator();
    auto lines = readUserListLines(db());
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines.value().size(), 2u);
    EXPECT_EQ(lines.value()[0].login, u"admin"_s);
    EXPECT_EQ(lines.value()[0].type, u"0 - Administrator"_s);
    const UserListLine &line = lines.value()[1];
    // A right of 1 prints as "D" and of 0 as "N", while the inactive flag of 1 prints as "-".
    EXPECT_EQ(QStringList({line.read, line.write, line.del, line.inactive}),
              QStringList({u"D"_s, u"N"_s, u"D"_s, u"-"_s}));

    // Through the user register's print, as the user opens it.
    core::Recordset list;
    ASSERT_TRUE(list.open(db().Connection(), u"SELECT * FROM SUSR ORDER BY SUSR_LOG"_s, {},
                          core::LockType::Optimistic));
    mp_e_user0 users(list);
    users.show();
    const ModalDriver print(u"mp_i_kor"_s, [&](QWidget *w) {
        auto &form = *static_cast<mp_i_kor *>(w);
        // The document is produced while the form is already open. Reading before it has finished
        // could find no page, or only part of one.
        ASSERT_TRUE(test::waitUntil(
            [&] { return form.document().pageCount() > 0 && !form.document().isGenerating(); }));
        const QString text = form.document().pages()[0].text();
        EXPECT_TRUE(text.contains(u"Korisnici"_s));
        EXPECT_TRUE(text.contains(u"Korisničko ime"_s));
        EXPECT_FALSE(text.contains(u"Lozinka"_s));
        EXPECT_FALSE(text.contains(u"tajna"_s));
        EXPECT_LT(text.indexOf(u"admin"_s), text.indexOf(u"ivo"_s)) << text.toStdString();

        // The PDF a user saves holds no password either.
        const QString pdf = services().programFolder() + u"/korisnici.pdf"_s;
        ASSERT_TRUE(report::PrintToCutePdfFile(*form.preview(), pdf));
        // The saved file is read back with the pdftotext program, "-" sending its text to standard
        // output. The program has to be installed: if it cannot start, waitForFinished returns
        // false and the check fails.
        QProcess p;
        p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        ASSERT_TRUE(p.waitForFinished(20000));
        const QString pdfText = QString::fromUtf8(p.readAllStandardOutput());
        // These two show that text was really extracted; without them an empty output would pass
        // the two checks after them.
        EXPECT_TRUE(pdfText.contains(u"Korisničko ime"_s));
        EXPECT_TRUE(pdfText.contains(u"ivo"_s));
        EXPECT_FALSE(pdfText.contains(u"tajna"_s));
        EXPECT_FALSE(pdfText.contains(u"Lozinka"_s));
        static_cast<QDialog *>(w)->reject();
    });
    // Shift+F5 in the list opens the print, so the driver above has to be in place by now.
    QTest::keyClick(users.grid()->view(), Qt::Key_F5, Qt::ShiftModifier);
}

TEST_P(PlannerTest, an_empty_user_list_prints_its_heading_only)
{
    const test::FixedMeasurer measurer;
    report::ReportDocument doc(measurer);
    // No users are passed: the document must still have one page, with the column headings on it.
    BuildUserListDocument(doc, {}, 8, 0);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.pages()[0].text().contains(u"Korisničko ime"_s));
    EXPECT_EQ(doc.tables().size(), 2u);
}

// ---- System log --------------------------------------------------------------------------

class SystemLogTest : public PlannerTest
{
protected:
    // Writes one row to the log table of 2024. The date is stored as text with the day first,
    // which decides the order the list shows.
    void addEntry(const QString &module, const QString &user, const QString &date,
                  const QString &text = QString())
    {
        run(u"INSERT INTO SYSL2024 (SYSL_MODUL, SYSL_SUSR, SYSL_NUSR, SYSL_DATUM, SYSL_CMD, "
            "SYSL_TXT) VALUES (?, ?, ?, ?, ?, ?)"_s,
            {module, user, u"Ime"_s, date, u"Edit"_s, text});
    }
};

TEST_P(SystemLogTest, shows_the_modules_entries_by_user_and_date_text)
{
    addEntry(u"110000"_s, u"ivo"_s, u"15.01.2024T10:00:00"_s);
    addEntry(u"110000"_s, u"ivo"_s, u"02.03.2024T09:00:00"_s, QString(250, u'z'));
    addEntry(u"110000"_s, u"ana"_s, u"20.05.2024T08:00:00"_s);
    // Belongs to another module, so it must not appear in the list opened for 110000.
    addEntry(u"120000"_s, u"ana"_s, u"01.01.2024T08:00:00"_s);
    services().services().user.SessionUserType = 0;
    const ModalDriver log(u"sy_syslog"_s, [&](QWidget *w) {
        auto &form = *static_cast<sy_syslog *>(w);
        core::Recordset *list = form.grid()->recordset();
        ASSERT_NE(list, nullptr);
        QStringList shown;
        for (int r = 0; r < list->viewRowCount(); ++r)
            shown << list->valueAt(r, list->fieldIndex(u"SYSL_SUSR"_s)).toString() + u' ' +
                         list->valueAt(r, list->fieldIndex(u"SYSL_DATUM"_s)).toString().left(10);
        // Dates are ordered as text: "02.03.2024" comes before "15.01.2024" because "0" sorts
        // before "1", though March is later than January.
        EXPECT_EQ(shown,
                  (QStringList{u"ana 20.05.2024"_s, u"ivo 02.03.2024"_s, u"ivo 15.01.2024"_s}));
        // Row 1 is ivo's entry of 02.03., the one with 250 characters, so its tip has lines of
        // 100, 100 and 50.
        const QModelIndex description = form.grid()->view()->model()->index(1, 7);
        const QStringList tip = description.data(Qt::ToolTipRole).toString().split(u'\n');
        ASSERT_GE(tip.size(), 3);
        EXPECT_EQ(tip[0].size(), 100);
        EXPECT_EQ(tip[2].size(), 50);

        // The filter row narrows the list; hiding it clears the filter.
        pressTool(w, u"tbfilter_off"_s);
        ASSERT_TRUE(form.grid()->filterBar());
        form.grid()->setFilterText(1, u"ivo"_s);
        // The text was set by code and not typed, so the signal that makes the form filter is
        // emitted by hand. Column 1 is the user, and ivo has two of the three entries.
        Q_EMIT form.grid()->filterChange(1, u"ivo"_s);
        EXPECT_EQ(list->viewRowCount(), 2);
        pressTool(w, u"tbfilter_on"_s);
        EXPECT_EQ(list->viewRowCount(), 3);
        static_cast<QDialog *>(w)->reject();
    });
    ASSERT_TRUE(core::EntryRegistry::instance().call({u"sy_syslog.Form_Init"_s, {u"110000"_s}}));
}

TEST_P(SystemLogTest, is_refused_to_a_non_administrator)
{
    // User type 0 is the administrator, as the user list prints it; 1 must be stopped with one
    // message before the form opens.
    services().services().user.SessionUserType = 1;
    ModalDriver log(
        u"sy_syslog"_s, [](QWidget *w) { static_cast<QDialog *>(w)->reject(); },
        std::chrono::milliseconds(300));
    sy_syslog::Form_Init(u"110000"_s);
    EXPECT_FALSE(log.stop());
    ASSERT_EQ(services().messages().prompts().size(), 1);
    EXPECT_TRUE(services().messages().prompts()[0].contains(u"nema administratorska prava!"_s));
}

TEST_P(SystemLogTest, without_the_years_log_reports_the_error_and_stays_closed)
{
    // The log table is chosen by the company's year. For 2023 there is none, so opening fails
    // while reading the data.
    services().services().CurrentCompany->CompanyGod = u"2023"_s;
    services().services().user.SessionUserType = 0;
    ModalDriver log(
        u"sy_syslog"_s, [](QWidget *w) { static_cast<QDialog *>(w)->reject(); },
        std::chrono::milliseconds(300));
    sy_syslog::Form_Init(u"110000"_s);
    EXPECT_FALSE(log.stop());
    EXPECT_EQ(services().messages().prompts().size(), 1);
    QFile errors(services().programFolder() + u"/ERRORLOG.TXT"_s);
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    const QByteArray logged = errors.readAll();
    // The error file must name both the form and the method that failed, besides the one message
    // the user sees.
    EXPECT_TRUE(logged.contains("sy_syslog"));
    EXPECT_TRUE(logged.contains("Form_Init"));
}

} // namespace

// A TEST_P runs only once its suite is instantiated, and a derived fixture does not take over its
// base's tests, so each of the two suites needs its own line.
ZORVU_ENGINE_TESTS(PlannerTest);
ZORVU_ENGINE_TESTS(SystemLogTest);
