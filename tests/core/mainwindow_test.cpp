/*
 * Tests start-up, shutdown, the main window with its status panels, and the placement of forms, on
 * live Qt widgets. Tests that need the program's services hold a TestServices, and those with a
 * window create it before the window. The sy_util functions reach the window without being handed
 * it, and the tests read the outcome back through statusPanelText or child widgets found by object
 * name. First activation, work after the first paint and a queued close happen only while events
 * are processed, so those tests turn the event loop before they check.
 */
#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/companyopening.h>
#include <core/engine/qttranslations.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/statuspanels.h>
#include <core/forms/formplacement.h>
#include <core/forms/mainzorvu.h>

#include <support/testsupport.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(Version, shows_major_minor_and_revision)
{
    EXPECT_EQ(versionText(), u"5.26.220"_s);
    EXPECT_EQ(titleWithVersion(), u"Zorvu 5.26.220"_s);
}

TEST(StatusPanels, share_the_inner_width)
{
    // Collected by key, so the order of the panels does not matter. The shares are 5, 10, 10, 20,
    // 20 and 35 percent, which use up the whole 2000.
    std::map<QString, double> widths;
    for (const auto &p : statusPanelWidths(2000))
        widths[p.key] = p.width;
    EXPECT_EQ(widths[u"tv"_s], 100);
    EXPECT_EQ(widths[u"td"_s], 200);
    EXPECT_EQ(widths[u"us"_s], 200);
    EXPECT_EQ(widths[u"rk"_s], 400);
    EXPECT_EQ(widths[u"tg"_s], 400);
    EXPECT_EQ(widths[u"nf"_s], 700);

    // A panel whose text needs more than its share takes it from the company's panel.
    widths.clear();
    // The tg panel needs 150 more than its 400, so nf drops from 700 to 550. The tv panel needs
    // only 60 but keeps its share of 100: a need can raise a width, never lower it.
    for (const auto &p : statusPanelWidths(2000, {{u"tg"_s, 550}, {u"tv"_s, 60}}))
        widths[p.key] = p.width;
    EXPECT_EQ(widths[u"tg"_s], 550);
    EXPECT_EQ(widths[u"tv"_s], 100);
    EXPECT_EQ(widths[u"nf"_s], 550);
    // The excess of 4600 is far more than the 700 nf has to give, so its width stops at 0 instead
    // of going negative.
    for (const auto &p : statusPanelWidths(2000, {{u"rk"_s, 5000}})) {
        if (p.key == u"nf"_s) {
            EXPECT_EQ(p.width, 0);
        }
    }
}

// The year's panel of a narrow main window shows its whole text, the company's panel giving
// up the room it takes.
TEST(MainWindow, status_panels_are_as_wide_as_their_texts)
{
    // Declared before the window, so that the window is destroyed first, while the services still
    // exist.
    zorvu::test::TestServices t;
    mainzorvu window;
    window.resize(1070, 670);
    window.show();
    // The panel adds only the outer brackets. The "][" inside the text closes the year's pair and
    // opens the period's.
    sy_util::SetStatusPanel(u"tg"_s, u"2026][01.01.2026-31.12.2026"_s);
    sy_util::SetStatusPanel(u"rk"_s, u"01.01.2026-31.12.2026"_s);
    // Lets the layout take in the new texts before the widths are measured.
    QApplication::processEvents();
    for (const QString &key : {u"tg"_s, u"rk"_s, u"us"_s, u"td"_s, u"tv"_s}) {
        auto *panel = window.findChild<QLabel *>(key);
        ASSERT_NE(panel, nullptr) << key.toStdString();
        EXPECT_GE(panel->width(), panel->sizeHint().width())
            << key.toStdString() << ": " << panel->text().toStdString();
    }
    EXPECT_EQ(window.statusPanelText(u"tg"_s), u"[2026][01.01.2026-31.12.2026]"_s);
}

TEST(StatusPanels, write_texts_with_their_placeholders)
{
    const struct
    {
        const char16_t *key, *text, *shown;
    } cases[] = {
        {u"nf", u"", u"[????????????????????]"},
        {u"nf", u" - ", u"[????????????????????]"},
        {u"nf", u"Acme - /data/acme", u"[Acme - /data/acme]"},
        {u"tg", u"", u"[????]"},
        {u"tg", u"2024][01.01.2024-31.12.2024", u"[2024][01.01.2024-31.12.2024]"},

        {u"rk", u"01.03.2024-31.03.2024", u"[01.03.2024-31.03.2024]"},
        {u"us", u"ana", u"ana"},
    };
    // A lone "-" is a period with neither end known, shown as ten question marks, the length of a
    // date, on each side.
    const QString unknownPeriod = u'[' + QString(10, u'?') + u'-' + QString(10, u'?') + u']';
    EXPECT_EQ(statusPanelText(u"rk"_s, u"-"_s), unknownPeriod);
    for (const auto &c : cases)
        EXPECT_EQ(statusPanelText(QString::fromUtf16(c.key), QString::fromUtf16(c.text)),
                  QString::fromUtf16(c.shown));
    // The td panel has a share of the width, yet this function gives it no text, just as for an
    // unknown key. The result is null, not merely empty.
    EXPECT_TRUE(statusPanelText(u"td"_s, u"x"_s).isNull());
    EXPECT_TRUE(statusPanelText(u"zz"_s, u"x"_s).isNull());
}

TEST(StartUp, creates_the_services_the_error_log_and_the_helper_database)
{
    zorvu::test::TestServices t;
    EXPECT_TRUE(QFileInfo::exists(t.programFolder() + u"/ERRORLOG.TXT"_s));
    EXPECT_TRUE(QFileInfo::exists(t.programFolder() + u"/PELSI.MDB"_s));
    EXPECT_TRUE(t.services().TempDatabase->isOpen());
    EXPECT_FALSE(t.services().CompanyDatabase->isOpen());
    EXPECT_EQ(t.services().user.SessionUserLogin, u"admin"_s);
    EXPECT_EQ(t.services().user.SessionUserType, 0);
    // The colour is packed into one number, with 107 in the lowest byte, 162 in the next and 198
    // in the third.
    EXPECT_EQ(t.services().UiColor1, 107 + 162 * 256 + 198 * 65536);
    EXPECT_EQ(t.services().options.OptCurDir, t.programFolder());
}

TEST(StartUp, qt_dialogs_speak_croatian)
{
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    // The English text first proves that no translator is active yet, so the change below can come
    // only from the one installed here.
    ASSERT_EQ(cancel(), u"Cancel"_s);
    QTranslator *croatian = installQtTranslations();
    ASSERT_NE(croatian, nullptr) << "Qt's Croatian translations (qtbase_hr) are not installed";
    EXPECT_EQ(cancel(), u"Odustani"_s);
    // A translator acts on the whole application, so it is taken out again for the tests that
    // follow.
    QCoreApplication::removeTranslator(croatian);
    delete croatian;
}

TEST(MainWindow, starts_without_a_company)
{
    zorvu::test::TestServices t;
    mainzorvu window;
    EXPECT_EQ(window.windowTitle(), u"Zorvu 5.26.220 []"_s);
    EXPECT_EQ(window.statusPanelText(u"nf"_s), u"[????????????????????]"_s);
    EXPECT_EQ(window.statusPanelText(u"tg"_s), u"[][-]"_s);
    EXPECT_EQ(window.statusPanelText(u"rk"_s),
              u'[' + QString(10, u'?') + u'-' + QString(10, u'?') + u']');
    // The same shares apply in twips: 35 percent of 40000 is 14000 and 5 percent is 2000.
    window.resizeStatusPanels(40000);
    EXPECT_EQ(window.statusPanelWidthTwips(u"nf"_s), 14000);
    EXPECT_EQ(window.statusPanelWidthTwips(u"tv"_s), 2000);

    sy_util::SetStatusPanel(u"us"_s, u"Ana Anić"_s);
    EXPECT_EQ(window.statusPanelText(u"us"_s), u"Ana Anić"_s);
    sy_util::ShowMdiToolbar(2);
    // The window is never shown here, so isVisible would be false either way. isVisibleTo tells
    // whether the toolbar would appear along with its window.
    EXPECT_FALSE(window.findChild<QToolBar *>(u"tbar_mdi"_s)->isVisibleTo(&window));
    sy_util::ShowMdiToolbar(1);
    EXPECT_TRUE(window.findChild<QToolBar *>(u"tbar_mdi"_s)->isVisibleTo(&window));
}

TEST(MainWindow, user_panel_shows_the_login_while_a_company_is_open)
{
    zorvu::test::TestServices t;
    mainzorvu window;
    // The start-up's default login is nobody's work yet.
    EXPECT_EQ(window.statusPanelText(u"us"_s), QString());

    const QString folder = t.programFolder() + u"/acme"_s;
    const CompanyEntry acme{u"Acme"_s, folder,    u"ACCESS"_s, folder + u"/VORAK.MDB"_s,
                            QString(), QString(), QString(),   u"0"_s,
                            QString()};
    CompanyOpening::Hooks hooks;
    // Takes the place of a login dialog: it sets the session's user and reports success, which
    // lets openEntry go on.
    hooks.login = [] {
        app().user.SessionUserLogin = u"ana"_s;
        return true;
    };
    // The panel's text follows the session only through this refresh. The hook refers to the
    // window, which therefore has to outlive the opening.
    hooks.refresh = [&window] { window.RefreshCompanyState(); };
    CompanyOpening opening(hooks);
    ASSERT_TRUE(opening.openEntry(acme));
    EXPECT_EQ(window.statusPanelText(u"us"_s), u"ana"_s);

    // Queued before the close, because a scripted message takes its answer at the moment it is
    // asked.
    t.answer({ResultOk});
    ASSERT_TRUE(opening.closeOpenCompany());
    EXPECT_EQ(window.statusPanelText(u"us"_s), QString());
}

TEST(MainWindow, first_activation_runs_the_company_choice_once)
{
    zorvu::test::TestServices t;
    mainzorvu window;
    int choices = 0;
    window.setCompanyChoiceEntry([&] { ++choices; });
    window.show();
    window.activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(window.companyChoiceDone(), 2000);
    // Dropping the active window makes the next call a second, real activation, which must not run
    // the choice again.
    QApplication::setActiveWindow(nullptr);
    window.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(choices, 1);
    EXPECT_TRUE(window.companyChoiceDone());
}

// The program's start opens the helper database once the main window has drawn itself, before
// the company choice that follows the first paint.
TEST(StartUp, helper_database_opens_after_the_first_paint_before_the_company_choice)
{
    zorvu::test::TestServices t;
    // TestServices has already started everything with the helper database open. Shutting down and
    // deleting the file gives a start on which the database is still missing.
    t.services().shutDownServices();
    QFile::remove(t.programFolder() + u"/PELSI.MDB"_s);
    t.services().startServices(AppServices::HelperDatabase::Later);
    ASSERT_TRUE(t.services().TempDatabase);
    EXPECT_FALSE(t.services().TempDatabase->isOpen());
    EXPECT_FALSE(QFileInfo::exists(t.programFolder() + u"/PELSI.MDB"_s));

    mainzorvu window;
    int choices = 0;
    // Records the state at the very moment of the choice. Checked only afterwards, an open
    // database would not prove which of the two came first.
    bool openAtChoice = false;
    window.setCompanyChoiceEntry([&] {
        ++choices;
        openAtChoice = t.services().TempDatabase->isOpen();
    });
    window.afterFirstPaint([&t] { t.services().openHelperDatabase(); });
    window.show();
    window.activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(choices, 1, 2000);
    EXPECT_TRUE(openAtChoice);
    EXPECT_TRUE(QFileInfo::exists(t.programFolder() + u"/PELSI.MDB"_s));

    // Once painted, later work runs at the next turn of the event loop.
    int later = 0;
    window.afterFirstPaint([&later] { ++later; });
    EXPECT_EQ(later, 0);
    QTRY_COMPARE_WITH_TIMEOUT(later, 1, 2000);

    // Opening again, or after the services are shut down, does nothing.
    t.services().openHelperDatabase();
    EXPECT_TRUE(t.services().TempDatabase->isOpen());
    // This call is still waiting when the services shut down and runs in processEvents, with
    // TempDatabase already gone. It must neither fail nor bring the database back.
    window.afterFirstPaint([&t] { t.services().openHelperDatabase(); });
    t.services().shutDownServices();
    QApplication::processEvents();
    EXPECT_FALSE(t.services().TempDatabase);
}

TEST(MainWindow, close_request_answered_no_or_escape_keeps_running)
{
    zorvu::test::TestServices t;
    mainzorvu window;
    window.show();
    // One answer for each close below: No for the first, and for the second the result that Escape
    // gives.
    t.answer({ResultNo, NoResult});
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(t.services().TempDatabase->isOpen());
    ASSERT_EQ(t.messages().shown.size(), 2u);
    EXPECT_EQ(t.messages().shown[0].prompt,
              u"Jeste li sigurni da želite prekinuti rad programa?"_s);
    // 68 is 4 for the Yes and No buttons plus 64 for the information icon.
    EXPECT_EQ(t.messages().shown[0].buttons, 68);
    EXPECT_EQ(t.messages().shown[0].title, u"Zorvu"_s);
}

TEST(MainWindow, close_request_answered_yes_shuts_down_and_exits_with_zero)
{
    zorvu::test::TestServices t;
    // Created on the heap because WA_DeleteOnClose makes Qt delete the window once its close is
    // accepted.
    auto *window = new mainzorvu;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // The script is kept on its own, since the shutdown removes MessageService and the recorded
    // messages are read after that.
    auto script = t.services().MessageService->script();
    script->answers.push_back(ResultYes);
    // Queued so that the close happens inside exec. Closing beforehand would ask for an exit while
    // no loop is running, and exec would then go on until the deadline.
    QMetaObject::invokeMethod(
        window, [window] { window->close(); }, Qt::QueuedConnection);
    // A close that does not end the event loop fails here instead of hanging the run.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.callOnTimeout([] {
        ADD_FAILURE() << "closing the main window did not end the event loop";
        QCoreApplication::exit(-1);
    });
    deadline.start(zorvu::test::ModalDriver::defaultDeadline);
    const int code = QApplication::exec();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(script->shown.size(), 1u);
    EXPECT_FALSE(t.services().TempDatabase);
    EXPECT_FALSE(t.services().MessageService);
}

TEST(FormPlacement, places_forms_by_the_screen)
{
    // In the design font a twip is a fifteenth of a pixel on a 96 dpi screen.
    QWidget form;
    QFont font = form.font();
    font.setPointSizeF(8.25);
    form.setFont(font);
    ASSERT_EQ(form.logicalDpiX(), 96);
    // 3000 by 1500 twips, at 15 to the pixel, make 200 by 100 pixels.
    sy_util::SizeForm(&form, 3000, 1500, true);
    EXPECT_EQ(form.size(), QSize(200, 100));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    sy_util::PlaceFormRight(&form);
    // QRect::right is the last column inside the frame, so one is added to get its outer edge,
    // which stays 16 pixels short of the screen's.
    EXPECT_EQ(form.frameGeometry().right() + 1, screen.width() - 16);
    EXPECT_EQ(form.y(), 0);
    sy_util::CenterForm(&form);
    EXPECT_EQ(form.x(), (screen.width() - form.frameGeometry().width()) / 2);
    sy_util::CenterFormBottom(&form);
    EXPECT_EQ(form.y(), screen.height() - form.frameGeometry().height() - 27);

    // The minimum-size rule widens what is too small and leaves the rest.
    sy_util::SizeForm(&form, 4500, 600, false);
    // 4500 twips are 300 pixels, more than the present 200, so the width grows. 600 twips are only
    // 40, so the height stays at 100.
    EXPECT_EQ(form.size(), QSize(300, 100));
}

} // namespace
