/*
 * Exercises the pictures of menu and toolbar commands, first by asking the look-up functions
 * directly, then through a real main window whose children are found by object name. The QIcon
 * theme is process-wide, so the fixture saves it, points it at the program's own theme for the
 * test and puts it back. The window tests also cover the menu look option, taken from the shared
 * services on window activation, and the version history file that a menu command hands to the
 * viewer. The last test looks at the splash logo.
 */
#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/commandpictures.h>
#include <core/engine/maincommands.h>
#include <core/engine/textfiles.h>
#include <core/forms/commandicons.h>
#include <core/forms/mainzorvu.h>
#include <core/forms/sy_start.h>

#include <support/testsupport.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// The pictures come from the program's own theme, whatever desktop the tests run on.
class CommandPictures : public ::testing::Test
{
protected:
    // Both old values are saved before either setter runs, because the setters overwrite the only
    // copy QIcon keeps.
    void SetUp() override
    {
        m_paths = QIcon::themeSearchPaths();
        m_theme = QIcon::themeName();
        QIcon::setThemeSearchPaths({QString::fromUtf16(IconThemeFolder)});
        QIcon::setThemeName(QString::fromUtf16(IconThemeName));
    }
    // Googletest runs this even after a failed ASSERT, so a broken test does not leave its theme
    // to the next one.
    void TearDown() override
    {
        QIcon::setThemeSearchPaths(m_paths);
        QIcon::setThemeName(m_theme);
    }

    // A themed icon can be non-null and still have nothing to paint, so a 16 pixel pixmap is asked
    // for as well.
    static bool drawable(const QIcon &icon) { return !icon.isNull() && !icon.pixmap(16).isNull(); }

private:
    QStringList m_paths;
    QString m_theme;
};

TEST_F(CommandPictures, every_command_has_a_picture_in_the_default_theme)
{
    QStringList commands;
    for (const MenuCommand &line : mainMenuCommands()) {
        // The menu bar's own menus and the separators carry no picture.
        if (!line.isSeparator() && !line.parent.isEmpty())
            commands << line.name;
    }
    for (const ToolbarCommand &button : toolbarCommands()) {
        if (!button.key.isEmpty())
            commands << button.key;
    }
    for (const char16_t *panel : {u"nf", u"tg", u"rk", u"us"})
        commands << QString::fromUtf16(panel);
    for (const QString &command : std::as_const(commands)) {
        SCOPED_TRACE(command.toStdString());
        EXPECT_FALSE(commandIconName(command).isEmpty());
        EXPECT_TRUE(drawable(commandIcon(command)));
    }
    for (const PanelNode &node : panelNodes()) {
        SCOPED_TRACE(node.key.toStdString());
        EXPECT_TRUE(drawable(panelNodeIcon(node.picture)));
    }
    EXPECT_TRUE(commandIconName(u"mnuFirma"_s).isEmpty());
    EXPECT_TRUE(commandIconName(u"td"_s).isEmpty());
}

TEST_F(CommandPictures, main_window_shows_them_and_applies_the_menu_look)
{
    // Declared before the window, so that the services outlive it.
    zorvu::test::TestServices t;
    mainzorvu window;
    int enabled = 0;
    for (const MenuCommand &line : mainMenuCommands()) {
        if (line.isSeparator() || line.parent.isEmpty())
            continue;
        auto *action = window.findChild<QAction *>(line.name);
        ASSERT_TRUE(action) << line.name.toStdString();
        if (!action->isEnabled())
            continue;
        ++enabled;
        EXPECT_TRUE(drawable(action->icon())) << line.name.toStdString();
    }
    // Disabled commands were passed over, so this count keeps the loop from passing with next to
    // nothing checked.
    EXPECT_GT(enabled, 10);
    auto *toolbar = window.findChild<QToolBar *>(u"tbar_mdi"_s);
    for (QAction *button : toolbar->actions()) {
        if (button->isSeparator())
            continue;
        EXPECT_TRUE(drawable(button->icon())) << button->objectName().toStdString();
    }
    EXPECT_EQ(toolbar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    auto *user = window.findChild<StatusPanel *>(u"us"_s);
    ASSERT_TRUE(user);
    EXPECT_TRUE(drawable(user->picture()));
    EXPECT_TRUE(window.findChild<StatusPanel *>(u"td"_s)->picture().isNull());

    window.setCompanyChoiceEntry([] {});
    auto *choice = window.findChild<QAction *>(u"mnuFirma_Izbor"_s);
    auto *menu = window.findChild<QMenu *>(u"mnuFirma"_s);
    // Pairs an option value with the look it must give: 1 turns on pictures only, 4 adds the
    // Tahoma 8.5 font and the style sheet colour, and 7 looks the same as 0.
    const struct
    {
        int option;
        bool pictures;
        bool custom;
    } looks[] = {{0, false, false}, {1, true, false}, {4, true, true}, {7, false, false}};
    for (const auto &look : looks) {
        SCOPED_TRACE(look.option);
        t.services().options.OptVlmp = look.option;
        // The look is applied on every activation of the main window.
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(&window, &activation);
        EXPECT_EQ(window.menuLook().on, look.pictures);
        EXPECT_EQ(choice->isIconVisibleInMenu(), look.pictures);
        // Font and size are joined into one truth value; a plain look may still use Tahoma, as
        // long as the size is not 8.5 too.
        EXPECT_EQ(menu->font().family() == u"Tahoma"_s && menu->font().pointSizeF() == 8.5,
                  look.custom);
        EXPECT_EQ(menu->styleSheet().contains(u"rgb(255, 232, 166)"_s), look.custom);
    }
}

TEST_F(CommandPictures, version_history_is_the_shipped_file_handed_to_the_viewer)
{
    zorvu::test::TestServices t;
    mainzorvu window;
    QStringList opened;
    window.setDocumentOpener([&opened](const QString &path) {
        opened << path;
        return true;
    });
    window.findChild<QAction *>(u"mnuPomoc_History"_s)->trigger();
    ASSERT_EQ(opened.size(), 1);
    // Canonical paths ignore links and dot segments but are empty for a missing file; two missing
    // files would match, which the check for non-empty bytes below excludes.
    EXPECT_EQ(QFileInfo(opened.front()).canonicalFilePath(),
              QFileInfo(QDir(resourcesFolder()).filePath(u"LUSTEB.TXT"_s)).canonicalFilePath());

    // Windows-1250 with CR LF, in Croatian, naming the running version.
    const QByteArray bytes = zorvu::test::readFileBytes(opened.front());
    ASSERT_FALSE(bytes.isEmpty());
    // Each LF must belong to a CR LF pair: "a\r\nb\n" would count 2 against 1.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    const QString text = fromWindows1250(bytes);
    EXPECT_FALSE(text.contains(QChar(0xFFFD)));
    EXPECT_EQ(toWindows1250(text), bytes);
    EXPECT_TRUE(text.startsWith(u"ZORVU - POVIJEST VERZIJA PROGRAMA\r\n"_s));
    // Ties the shipped text to the build: raising the version without naming it in the file fails
    // here.
    EXPECT_TRUE(text.contains(u"Verzija "_s + versionText())) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Početni prozor"_s));
}

TEST_F(CommandPictures, splash_shows_the_program_logo_without_a_distributor_logo)
{
    EXPECT_FALSE(programLogo(QSize(400, 91)).isNull());
    QTemporaryDir empty;
    // The folder passed in is empty, so the logo shown cannot come from a file there.
    sy_start splash(1, empty.path());
    auto *logo = splash.findChild<QLabel *>(u"imgLogo"_s);
    ASSERT_TRUE(logo);
    EXPECT_FALSE(logo->pixmap().isNull());
}

} // namespace
