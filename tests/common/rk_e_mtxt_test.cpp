// The plain-text editor dialog on a caller's one-line input: accepted by its keys and button,
// cancelled by every other way out, never longer than the input takes.

#include <common/forms/commonentries.h>
#include <common/forms/rk_e_mtxt.h>
#include <common/forms/textinput.h>

#include <core/engine/entryregistry.h>
#include <core/forms/formplacement.h>

#include <support/testsupport.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <functional>

using namespace zorvu;
using namespace zorvu::common;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each test gets a fresh caller with 20 characters of text and room for 250. Most dialogs are
// shown without exec(), so a test goes on at once and can drive the dialog and then check the
// caller.
class PlainTextDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The limit goes in before the text, since QLineEdit cuts text longer than its current
        // maximum.
        caller.setMaxLength(250);
        caller.setText(u"Molimo potvrdu salda"_s);
    }

    // Types at the caret as it stands; a test that cares where the text lands moves the caret
    // first.
    static void typeInto(rk_e_mtxt &dialog, const QString &text)
    {
        dialog.editor()->setFocus();
        QTest::keyClicks(dialog.editor(), text);
    }

    // Declared ahead of the caller, so the services are set up before it and torn down after it.
    test::TestServices t;
    QLineEdit caller;
};

TEST_F(PlainTextDialog, shows_the_callers_text_and_its_length_in_the_caption)
{
    rk_e_mtxt dialog(&caller);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), u"Unos teksta (250)"_s);
    EXPECT_EQ(dialog.editor()->toPlainText(), u"Molimo potvrdu salda"_s);
    // QApplication::focusWidget() answers only for the active window, so the dialog is made active
    // before the focus is checked.
    QApplication::setActiveWindow(&dialog);
    EXPECT_EQ(QApplication::focusWidget(), dialog.editor());

    QLineEdit unlimited;
    unlimited.setMaxLength(0);
    // This dialog is never shown: the caption must be ready as soon as the constructor returns.
    rk_e_mtxt open(&unlimited);
    EXPECT_EQ(open.windowTitle(), u"Unos teksta (0)"_s);
}

TEST_F(PlainTextDialog, page_down_shift_f2_and_the_button_write_the_text_back)
{
    const std::function<void(rk_e_mtxt &)> accepts[] = {
        [](rk_e_mtxt &d) {
            // Page Down in the text neither moves the caret nor scrolls: it accepts.
            const int caret = d.editor()->textCursor().position();
            // Press and release are sent apart so the caret can be compared between them. It was
            // put at the start of the text beforehand, so a move down or to the end would show.
            QTest::keyPress(d.editor(), Qt::Key_PageDown);
            EXPECT_EQ(d.editor()->textCursor().position(), caret);
            QTest::keyRelease(d.editor(), Qt::Key_PageDown);
        },
        [](rk_e_mtxt &d) { QTest::keyClick(d.editor(), Qt::Key_F2, Qt::ShiftModifier); },
        [](rk_e_mtxt &d) { d.control<QAbstractButton>(u"cmdb_uredu"_s)->click(); },
    };
    // Counts 1, 2, 3: it makes the typed text differ by round and names the round in a failure.
    int round = 0;
    for (const auto &accept : accepts) {
        // Set again for each round, because the accepted round before it has written its own text
        // back.
        caller.setText(u"Početak"_s);
        rk_e_mtxt dialog(&caller);
        dialog.show();
        const QString typed = u" i nastavak %1"_s.arg(++round);
        // No caret move comes first, so the result "Početak i nastavak 1" also needs the dialog to
        // open with the caret at the end of the text.
        typeInto(dialog, typed);
        // Accepting must hand back the whole text, wherever the caret is.
        dialog.editor()->moveCursor(QTextCursor::Start);
        accept(dialog);
        EXPECT_FALSE(dialog.isVisible()) << round;
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << round;
        EXPECT_EQ(caller.text(), u"Početak"_s + typed) << round;
    }
}

TEST_F(PlainTextDialog, every_way_of_cancelling_leaves_the_caller_as_it_was)
{
    const std::function<void(rk_e_mtxt &)> cancels[] = {
        [](rk_e_mtxt &d) { d.close(); },
        [](rk_e_mtxt &d) { QTest::keyClick(d.editor(), Qt::Key_Escape); },
        [](rk_e_mtxt &d) { QTest::keyClick(d.editor(), Qt::Key_F10, Qt::ShiftModifier); },
        [](rk_e_mtxt &d) { d.control<QAbstractButton>(u"cmdb_odustani"_s)->click(); },
        // Page Down with a modifier is no acceptance.
        [](rk_e_mtxt &d) {
            QTest::keyClick(d.editor(), Qt::Key_PageDown, Qt::ControlModifier);
            // The dialog must still be open here; closing it afterwards lets this entry meet the
            // same checks as the others.
            EXPECT_TRUE(d.isVisible());
            d.close();
        },
    };
    for (const auto &cancel : cancels) {
        rk_e_mtxt dialog(&caller);
        dialog.show();
        // The 8 characters fit within the 250, so the editor really differs from the caller when
        // the cancel comes.
        typeInto(dialog, u" izmjena"_s);
        cancel(dialog);
        EXPECT_FALSE(dialog.isVisible());
        // Rejected is also the result of a QDialog nobody has closed, so it proves a cancel only
        // together with the visibility check before it.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(caller.text(), u"Molimo potvrdu salda"_s);
    }
}

TEST_F(PlainTextDialog, the_text_never_grows_past_the_callers_maximum)
{
    caller.setMaxLength(10);
    caller.setText(u"12345678"_s);
    rk_e_mtxt dialog(&caller);
    dialog.show();
    // 8 of 10 characters are taken: "a" and "b" go in, "c" and "d" are refused.
    typeInto(dialog, u"abcd"_s);
    EXPECT_EQ(dialog.editor()->toPlainText(), u"12345678ab"_s);
    // Inserts without key events: the limit must hold for the document itself, not just for
    // typing.
    dialog.editor()->insertPlainText(u"xyz"_s);
    EXPECT_EQ(dialog.editor()->toPlainText(), u"12345678ab"_s);

    // Typed or pasted inside the text, only what has no room is refused: the end stays.
    caller.setText(u"12345678"_s);
    rk_e_mtxt inside(&caller);
    inside.show();
    QTextCursor caret = inside.editor()->textCursor();
    caret.setPosition(2);
    inside.editor()->setTextCursor(caret);
    // With room for two at position 2, "ab" goes in and "cd" is dropped; "345678" moves along
    // instead of losing its end.
    inside.editor()->insertPlainText(u"abcd"_s);
    EXPECT_EQ(inside.editor()->toPlainText(), u"12ab345678"_s);
    // The caret stands behind what was taken, 2 + 2, not behind the four characters offered.
    EXPECT_EQ(inside.editor()->textCursor().position(), 4);
    typeInto(inside, u"x"_s);
    EXPECT_EQ(inside.editor()->toPlainText(), u"12ab345678"_s);
    inside.editor()->setFocus();
    QTest::keyClick(inside.editor(), Qt::Key_Backspace);
    // Backspace takes out the "b" and leaves 9 characters. The line break counts as one and fills
    // the tenth place, so "y" and "z" find no room.
    QTest::keyClick(inside.editor(), Qt::Key_Return);
    QTest::keyClicks(inside.editor(), u"yz"_s);
    EXPECT_EQ(inside.editor()->toPlainText(), u"12a\n345678"_s);
}

// An input bound to a field takes that field's width, which its rule keeps rather than its
// maximum length: the dialog shows and keeps to the same width.
TEST_F(PlainTextDialog, a_bound_input_gives_its_field_width)
{
    QLineEdit bound;
    capStoredLength(&bound, 12);
    // The rest of the test means something only if the width was taken, hence an ASSERT.
    ASSERT_EQ(storedLengthOf(&bound), 12);
    bound.setText(u"Napomena"_s);
    rk_e_mtxt dialog(&bound);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), u"Unos teksta (12)"_s);
    // "Napomena" has 8 of the 12 characters, so " za " fills the field and "kupca" is refused.
    typeInto(dialog, u" za kupca"_s);
    EXPECT_EQ(dialog.editor()->toPlainText(), u"Napomena za "_s);
    QTest::keyClick(dialog.editor(), Qt::Key_F2, Qt::ShiftModifier);
    // The blank at the end is handed back too: accepting does not trim.
    EXPECT_EQ(bound.text(), u"Napomena za "_s);
}

TEST_F(PlainTextDialog, the_main_window_sets_its_height_and_a_wide_one_its_left_and_width)
{
    // A screen that holds the main window, as the real one does.
    core::setScreenSize(QSize(1600, 1000));
    // Set before the dialog is made, which takes its placement from them. The left of 3600 and the
    // width of 12000 together come to the main window's 15600; the height is its 6120 less 120.
    t.services().MainWindowWidth = 15600;
    t.services().MainWindowHeight = 6120;
    rk_e_mtxt dialog(&caller);
    dialog.show();
    EXPECT_EQ(dialog.width(), core::scaledTwips(&dialog, 12000));
    EXPECT_EQ(dialog.height(), core::scaledTwips(&dialog, 6000));
    EXPECT_EQ(dialog.x(), core::scaledTwips(&dialog, 3600));
    // The text fills the dialog above its buttons.
    EXPECT_EQ(dialog.editor()->width(), dialog.width() - core::scaledTwips(&dialog, 480));
    EXPECT_EQ(dialog.editor()->height(), dialog.height() - core::scaledTwips(&dialog, 1000));

    // On a screen narrower than that, the dialog gives up width rather than pass its edge.
    core::setScreenSize(QSize(900, 700));
    rk_e_mtxt narrow(&caller);
    narrow.show();
    // Pixels count from 0, so 899 is the last column of a 900-pixel screen. The frame counts as
    // well, not just the dialog's inside.
    EXPECT_LE(narrow.frameGeometry().right(), 899);
    // Only the width gives way; the left edge stays where the wide main window puts it.
    EXPECT_EQ(narrow.x(), core::scaledTwips(&narrow, 3600));
    // The screen size is not part of the fixture, so it is cleared here rather than left at 900 x
    // 700 for the next test.
    core::setScreenSize({});
}

TEST_F(PlainTextDialog, the_entry_opens_it_on_the_callers_input)
{
    installCommonEntries();
    // The driver has to be in place before the call, which returns only once the dialog is closed.
    // The cast relies on the driver handing over the widget of the name it was given.
    const test::ModalDriver driver(u"rk_e_mtxt"_s, [](QWidget *w) {
        auto *dialog = static_cast<rk_e_mtxt *>(w);
        dialog->editor()->setPlainText(u"Novi tekst"_s);
        QTest::keyClick(dialog->editor(), Qt::Key_F2, Qt::ShiftModifier);
    });
    core::EntryRegistry::instance().callForResult(
        {u"rk_e_mtxt.Isprava_Mtxt_Edit"_s, {QVariant::fromValue<QObject *>(&caller)}});
    // Shows that the dialog did open and the steps above ran.
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(caller.text(), u"Novi tekst"_s);
}

TEST_F(PlainTextDialog, a_multi_line_caller_gets_its_lines_back_and_takes_any_length)
{
    QPlainTextEdit memo;
    memo.setPlainText(u"Prvi red"_s);
    {
        rk_e_mtxt dialog(&memo);
        dialog.show();
        // For a multi-line caller 0 in the caption means no limit, as the 300 characters typed
        // further down show.
        EXPECT_EQ(dialog.windowTitle(), u"Unos teksta (0)"_s);
        EXPECT_EQ(dialog.editor()->toPlainText(), u"Prvi red"_s);
        dialog.editor()->moveCursor(QTextCursor::End);
        // Return makes a new line in the text; it does not press a button.
        QTest::keyClick(dialog.editor(), Qt::Key_Return);
        typeInto(dialog, u"Drugi red"_s);
        QTest::keyClick(dialog.editor(), Qt::Key_Escape);
        EXPECT_EQ(memo.toPlainText(), u"Prvi red"_s) << "cancelled";
    }
    rk_e_mtxt dialog(&memo);
    dialog.show();
    dialog.editor()->moveCursor(QTextCursor::End);
    QTest::keyClick(dialog.editor(), Qt::Key_Return);
    // Longer than the 250 of the fixture's one-line input, so a limit applied here by mistake
    // would cut it.
    typeInto(dialog, QString(300, u'x'));
    QTest::keyClick(dialog.editor(), Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(memo.toPlainText(), u"Prvi red\n"_s + QString(300, u'x'));
}

} // namespace
