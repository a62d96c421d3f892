/*
 * Tests message boxes from the style number to the button pressed. decodeMessageStyle turns the
 * number into captions, results, icon and default button. SyLibClsMsg then either answers from a
 * MessageScript, recording what it was asked, or shows the dialog that installMessageDialog has
 * given it. The dialog tests go through showOnDialog, whose callback acts on the open dialog and
 * has to close it, as MsgBox returns only then.
 */
#include <core/engine/appinfo.h>
#include <core/engine/sylibclsmsg.h>
#include <core/forms/formplacement.h>
#include <core/forms/sylibfrmmsg.h>

#include <support/testsupport.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// Looks at cmdButton_0 to cmdButton_3 and skips the hidden ones, so the captions come in the order
// of the buttons' numbers, not in tab order. The dialog must be on screen, or no button counts as
// visible.
QStringList visibleCaptions(QWidget *dialog)
{
    QStringList out;
    for (int i = 0; i < 4; ++i) {
        auto *b = dialog->findChild<QPushButton *>(u"cmdButton_%1"_s.arg(i));
        if (b && b->isVisible())
            out << b->text();
    }
    return out;
}

// The text has to match exactly, with the ampersand that marks the shortcut key, as in "&Da".
// Gives null when no visible button has it.
QPushButton *buttonWithText(QWidget *dialog, const QString &text)
{
    for (auto *b : dialog->findChildren<QPushButton *>()) {
        if (b->isVisible() && b->text() == text)
            return b;
    }
    return nullptr;
}

// Shows a message on the real dialog and lets `act` answer it.
int showOnDialog(const QString &prompt, int buttons, const QString &title,
                 std::function<void(QWidget *)> act)
{
    SyLibClsMsg service;
    installMessageDialog(service);
    // Has to be in place before MsgBox, which blocks until the dialog is closed and leaves no
    // later chance to act.
    const zorvu::test::ModalDriver answer(std::move(act));
    return service.MsgBox(prompt, buttons, title);
}

TEST(MessageStyle, decodes_help_default_icon_and_set)
{
    // 4 asks for Yes and No, and 256 makes the second button, index 1, the default. The tab order
    // starts from the default button.
    MessageStyle s = decodeMessageStyle(4 + 256);
    EXPECT_EQ(s.captions, QStringList({u"&Da"_s, u"&Ne"_s}));
    EXPECT_EQ(s.defaultButton, 1);
    EXPECT_EQ(s.tabOrder, (std::vector<int>{1, 0}));

    s = decodeMessageStyle(68);
    EXPECT_EQ(s.icon, MessageIcon::Information);
    EXPECT_EQ(s.results, (std::vector<int>{ResultYes, ResultNo}));

    // 16384 adds the help button to the plain OK. Its result of -1 is no answer, since pressing it
    // leaves the dialog open.
    s = decodeMessageStyle(16384);
    EXPECT_EQ(s.captions, QStringList({u"&U redu"_s, u"&Pomoć"_s}));
    EXPECT_EQ(s.results.back(), -1);

    // 2 picks the set of three buttons, 512 makes the third the default, index 2, and 16 gives the
    // stop icon.
    s = decodeMessageStyle(2 + 512 + 16);
    EXPECT_EQ(s.captions, QStringList({u"P&rekini"_s, u"Pono&vi"_s, u"&Zanemari"_s}));
    EXPECT_EQ(s.defaultButton, 2);
    EXPECT_EQ(s.icon, MessageIcon::Stop);

    // With 4096 added, neither buttons nor an icon are left, although 48 alone has both.
    s = decodeMessageStyle(4096 + 48);
    EXPECT_TRUE(s.captions.isEmpty());
    EXPECT_EQ(s.icon, MessageIcon::None);
}

TEST(MessageService, scripted_mode_answers_from_the_queue_and_records_every_message)
{
    SyLibClsMsg service;
    auto script = std::make_shared<MessageScript>();
    script->answers = {ResultNo};
    service.setScript(script);
    EXPECT_EQ(service.MsgBox(u"Pitanje?"_s, 36, u"Naslov"_s), ResultNo);
    // An empty queue answers with the default button.
    EXPECT_EQ(service.MsgBox(u"Drugo?"_s, 4 + 256), ResultNo);
    // The queue is still empty, and a style without a button set has only OK to fall back on.
    EXPECT_EQ(service.MsgBox(u"Obavijest"_s, 48), ResultOk);
    ASSERT_EQ(script->shown.size(), 3u);
    EXPECT_EQ(script->shown[0].title, u"Naslov"_s);
    EXPECT_EQ(script->shown[0].buttons, 36);
    // The second message was given no title, so the program's name is recorded for it.
    EXPECT_EQ(script->shown[1].title, executableName());
    EXPECT_EQ(script->prompts(), QStringList({u"Pitanje?"_s, u"Drugo?"_s, u"Obavijest"_s}));
}

TEST(MessageService, beep_sounds_through_the_beeper_and_never_when_scripted)
{
    SyLibClsMsg service;
    service.Beep(); // no beeper installed: nothing to sound
    int beeps = 0;
    service.setBeeper([&beeps] { ++beeps; });
    service.Beep();
    EXPECT_EQ(beeps, 1);
    // With a script set the beeper stays installed but silent, so the count remains 1.
    service.setScript(std::make_shared<MessageScript>());
    service.Beep();
    EXPECT_EQ(beeps, 1);
}

TEST(MessageDialog, escape_gives_zero_even_for_yes_no)
{
    // Neither button here is a cancel button, yet Escape closes the dialog, with a result that
    // differs from No.
    const int result = showOnDialog(u"Jeste li sigurni?"_s, 68, u"Zorvu"_s, [](QWidget *dialog) {
        EXPECT_EQ(visibleCaptions(dialog), QStringList({u"&Da"_s, u"&Ne"_s}));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(result, NoResult);
}

TEST(MessageDialog, cancel_button_gives_two)
{
    // 33 is 1 for OK and Cancel plus 32 for the icon.
    const int result = showOnDialog(u"U redu?"_s, 33, u"Zorvu"_s, [](QWidget *dialog) {
        QTest::mouseClick(buttonWithText(dialog, u"&Odustani"_s), Qt::LeftButton);
    });
    EXPECT_EQ(result, ResultCancel);
}

TEST(MessageDialog, second_default_button_has_the_focus_and_enter_presses_it)
{
    QString focused;
    const int result = showOnDialog(u"Brisati?"_s, 4 + 256, u"Zorvu"_s, [&](QWidget *dialog) {
        // The dialog moves the focus to its default button once its event loop runs.
        ASSERT_TRUE(zorvu::test::waitUntil([dialog] {
            return dialog->isAncestorOf(QApplication::focusWidget());
        })) << "the message dialog never took the focus";
        auto *f = qobject_cast<QPushButton *>(QApplication::focusWidget());
        focused = f ? f->text() : QString();
        // The key goes to the focused widget, not to the dialog, so it is the default button
        // itself that takes Enter.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(focused, u"&Ne"_s);
    EXPECT_EQ(result, ResultNo);
}

TEST(MessageDialog, help_button_does_not_close)
{
    bool stillOpen = false;
    const int result = showOnDialog(u"Pomoć?"_s, 16384, u"Zorvu"_s, [&](QWidget *dialog) {
        EXPECT_EQ(visibleCaptions(dialog), QStringList({u"&U redu"_s, u"&Pomoć"_s}));
        QTest::mouseClick(buttonWithText(dialog, u"&Pomoć"_s), Qt::LeftButton);
        // Read between the two clicks: after help the dialog must still be there, and only OK then
        // lets MsgBox return.
        stillOpen = dialog->isVisible();
        QTest::mouseClick(buttonWithText(dialog, u"&U redu"_s), Qt::LeftButton);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, ResultOk);
}

TEST(MessageDialog, empty_title_shows_the_program_name)
{
    QString caption;
    showOnDialog(u"Tekst"_s, 0, QString(), [&](QWidget *dialog) {
        caption = dialog->windowTitle();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(caption, executableName());
    // Without this check, two empty names would also pass as equal.
    EXPECT_FALSE(caption.isEmpty());
}

TEST(MessageDialog, sizes_itself_to_the_text_and_buttons)
{
    SyLibFrmMsg dialog;
    dialog.prepare(u"a\nb\nc"_s, 48, u"Zorvu"_s);
    auto *label = dialog.findChild<QLabel *>(u"lbText"_s);
    // The label's width depends on the font, so both outcomes are allowed for. The inner width is
    // the label's plus 840, with the label counted as at least 840, which gives the minimum of
    // 1680.
    const int labelTwips = label->width() * 15;
    // A narrow label: the single button decides the width.
    if (labelTwips < 840) {
        EXPECT_EQ(dialog.innerWidthTwips(), 1680);
    } else {
        EXPECT_EQ(dialog.innerWidthTwips(), labelTwips + 840);
    }
    EXPECT_TRUE(dialog.findChild<QLabel *>(u"IconImage_2"_s)->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.findChild<QLabel *>(u"IconImage_0"_s)->isVisibleTo(&dialog));

    // Preparing the same dialog again reuses its label, so the pointer found above still holds.
    dialog.prepare(QString(60, u'x'), 48, u"Zorvu"_s);
    const int wide = label->width() * 15;
    ASSERT_GE(wide, 840);
    EXPECT_EQ(dialog.innerWidthTwips(), 120 + 480 + 120 + wide + 120);
    EXPECT_EQ(dialog.innerHeightTwips(), 240 + qMax(480, label->height() * 15) + 240 + 415 + 120);
}

// A message wider or taller than the screen stays on it: a long line goes on in the next one,
// nothing of it lost, and a text taller than the screen scrolls.
TEST(MessageDialog, a_message_larger_than_the_screen_wraps_and_scrolls_inside_it)
{
    const QSize screen(640, 480);
    setScreenSize(screen);
    // The words can be broken at their blanks, while the token has none and must be cut in the
    // middle to fit.
    const QString words = QStringList(40, u"Element 'P5' nije valjan"_s).join(u"; "_s);
    const QString token = u"{http://e-porezna.porezna-uprava.hr/sheme/zahtjevi/ObrazacJOPPD/"_s +
                          QString(120, u'x') + u'}';
    const QString wide = u"Datoteka nije ispravna:\n"_s + words + u'\n' + token;
    const QString tall = QStringList(200, u"redak"_s).join(u'\n');
    for (const QString &prompt : {wide, tall}) {
        QString shown;
        bool inside = false;
        bool scrolls = false;
        showOnDialog(prompt, 48, u"Zorvu"_s, [&](QWidget *dialog) {
            shown = dialog->findChild<QLabel *>(u"lbText"_s)->text();
            inside = QRect(QPoint(0, 0), screen).contains(dialog->frameGeometry());
            auto *area = dialog->findChild<QScrollArea *>();
            scrolls = area && area->verticalScrollBar()->isVisible();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        EXPECT_TRUE(inside) << prompt.left(20).toStdString();
        // Wrapping may only add line breaks. Any other character lost, even the blank at which a
        // line was broken, would show up here.
        EXPECT_EQ(QString(shown).remove(u'\n'), QString(prompt).remove(u'\n'));
        EXPECT_EQ(scrolls, prompt == tall);
        if (prompt == wide) {
            // The prompt has two line breaks of its own, so at least five must be shown.
            EXPECT_GT(shown.count(u'\n'), prompt.count(u'\n') + 2);
        }
    }
    // The screen size set above would otherwise stay in force for the tests that follow.
    setScreenSize({});
}

} // namespace
