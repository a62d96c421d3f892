/*
 * Operates the on-screen text and number keypads through their own buttons and checks the text,
 * the cursor and the returned result. Keys are found by tag and special buttons by object name,
 * then clicked with simulated mouse events, so the widgets' real signal handling is exercised.
 * Some tests hold a keypad as a plain window and look at it between clicks. Others call the static
 * Run, where a ModalDriver set up beforehand works the dialog while Run waits. Each test creates
 * its TestServices before any widget.
 */
#include <common/forms/controlprops.h>
#include <common/forms/numberinput.h>
#include <common/forms/sy_alfnumtas.h>
#include <common/forms/sy_numtas.h>
#include <common/forms/textinput.h>

#include <support/testsupport.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvu::common;
using namespace Qt::Literals::StringLiterals;

namespace {

// The character keys share one object name, so the tag is what tells them apart. Gives nullptr
// when no key carries the tag.
QPushButton *keyByTag(QWidget *keypad, const QString &tag)
{
    for (auto *key : keypad->findChildren<QPushButton *>(u"cmdb_cmd_key"_s))
        if (controlTag(key) == tag)
            return key;
    return nullptr;
}

void press(QWidget *keypad, const QString &tag)
{
    QPushButton *key = keyByTag(keypad, tag);
    // ASSERT leaves this helper alone; the calling test goes on after a missing key, with the
    // failure recorded.
    ASSERT_NE(key, nullptr) << tag.toStdString();
    QTest::mouseClick(key, Qt::LeftButton);
}

void pressNamed(QWidget *keypad, const QString &name)
{
    auto *button = keypad->findChild<QPushButton *>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

TEST(AlphanumericKeypad, keys_insert_at_the_cursor_without_replacing_a_selection)
{
    zorvu::test::TestServices services;
    struct Case
    {
        QString text;
        int cursor;
        int selectFrom; // -1: no selection
        QString key;    // a tag, or the name of a special key
        QString result;
        int cursorAfter;
    };
    // Letters go in front of a selection: "bc" fully selected plus A gives "abc" with the cursor
    // at 1. The space bar differs and replaces the selection, leaving a single blank. Backspace
    // takes the last character wherever the cursor stands, so "abc" with the cursor at 0 becomes
    // "ab" with the cursor at 2. The null key and the Alt/Ctrl button change nothing.
    const Case cases[] = {
        {u"bc"_s, 1, -1, u"vbKeyA"_s, u"bac"_s, 2},
        {u"bc"_s, 0, 0, u"vbKeyA"_s, u"abc"_s, 1},
        {u"ab"_s, 2, -1, u"vbKeyČ"_s, u"abč"_s, 3},
        {u"ab"_s, 1, -1, u"vbKeyNumpad7"_s, u"a7b"_s, 2},
        {u"ab"_s, 2, -1, u"vbKeyNavodnik"_s, u"ab'"_s, 3},
        {u"ab"_s, 2, -1, u"vbKeyNull"_s, u"ab"_s, 2},
        {u"abc"_s, 0, -1, u"cmdb_backspace"_s, u"ab"_s, 2},
        {QString(), 0, -1, u"cmdb_backspace"_s, QString(), 0},
        {u"bc"_s, 0, 0, u"cmdb_space"_s, u" "_s, 1},
        {u"bc"_s, 1, -1, u"cmdb_altctrl"_s, u"bc"_s, 1},
    };
    for (const auto &c : cases) {
        sy_alfnumtas keypad(u"Test"_s, c.text, QString());
        keypad.show();
        auto *input = keypad.findChild<TextInput *>(u"tdbt_alfnum"_s);
        ASSERT_NE(input, nullptr);
        // The selection runs from selectFrom to the end of the text, and setSelection leaves the
        // cursor at its end. The cursor column is not used for these cases.
        if (c.selectFrom >= 0)
            input->setSelection(c.selectFrom, int(c.text.size()) - c.selectFrom);
        else
            input->setCursorPosition(c.cursor);
        if (c.key.startsWith(u"vbKey"_s))
            press(&keypad, c.key);
        else
            pressNamed(&keypad, c.key);
        EXPECT_EQ(input->text(), c.result) << c.key.toStdString() << " on " << c.text.toStdString();
        EXPECT_EQ(input->cursorPosition(), c.cursorAfter) << c.key.toStdString();
    }
}

TEST(AlphanumericKeypad, caps_lock_is_the_keyboards_own_state)
{
    zorvu::test::TestServices services;
    sy_alfnumtas keypad(u"Test"_s, QString(), QString());
    keypad.show();
    auto *input = keypad.findChild<TextInput *>(u"tdbt_alfnum"_s);
    auto *capsBox = keypad.findChild<QCheckBox *>(u"chkb_capslock"_s);
    EXPECT_FALSE(capsBox->isChecked());
    pressNamed(&keypad, u"cmdb_capslock"_s);
    EXPECT_TRUE(capsBox->isChecked());
    // Caps Lock also rewrites the labels: letter keys turn to capitals while digit keys keep
    // theirs.
    EXPECT_EQ(keyByTag(&keypad, u"vbKeyŠ"_s)->text(), u"Š"_s);
    EXPECT_EQ(keyByTag(&keypad, u"vbKeyNumpad1"_s)->text(), u"1"_s);
    press(&keypad, u"vbKeyŠ"_s);
    press(&keypad, u"vbKeyQ"_s);
    pressNamed(&keypad, u"cmdb_capslock"_s);
    press(&keypad, u"vbKeyQ"_s);
    // Two keys were pressed with Caps Lock on and one after it went off, so the last letter is
    // small.
    EXPECT_EQ(input->text(), u"ŠQq"_s);
    EXPECT_EQ(keyByTag(&keypad, u"vbKeyQ"_s)->text(), u"q"_s);
    EXPECT_FALSE(capsBox->isChecked());

    // The keyboard's own Caps Lock key switches the on-screen keys too.
    QTest::keyClick(input, Qt::Key_CapsLock);
    EXPECT_TRUE(capsBox->isChecked());
    press(&keypad, u"vbKeyA"_s);
    EXPECT_EQ(input->text(), u"ŠQqA"_s);
    EXPECT_EQ(keyByTag(&keypad, u"vbKeyA"_s)->text(), u"A"_s);
}

TEST(AlphanumericKeypad, ok_returns_the_edited_text_and_cancel_the_old_one)
{
    zorvu::test::TestServices services;
    struct Case
    {
        QString button;
        QString result;
    };
    // The dialog starts with "staro" and gets one letter at its end. Confirming gives "staroa",
    // cancelling gives back "staro".
    for (const Case &c : {Case{u"&U redu"_s, u"staroa"_s}, Case{u"&Odustani"_s, u"staro"_s}}) {
        bool masked = false;
        // Must exist before Run is called, since Run does not return until the dialog is closed.
        // The echo mode is read in here for the same reason: the dialog is open now.
        const zorvu::test::ModalDriver answer([&c, &masked](QWidget *w) {
            auto *input = w->findChild<TextInput *>(u"tdbt_alfnum"_s);
            masked = input->echoMode() == QLineEdit::Password;
            input->setCursorPosition(int(input->text().size()));
            press(w, u"vbKeyA"_s);
            for (auto *b : w->findChildren<QPushButton *>())
                if (b->text() == c.button)
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        // The "*" as the last argument is what puts the input into password mode.
        EXPECT_EQ(sy_alfnumtas::Run(u"Lozinka:"_s, u"staro"_s, u"*"_s), c.result);
        EXPECT_TRUE(masked);
    }
}

TEST(Keypads, enter_confirms_and_escape_cancels_from_the_keyboard)
{
    zorvu::test::TestServices services;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        const bool confirms = key != Qt::Key_Escape;
        const zorvu::test::ModalDriver text([key](QWidget *w) {
            auto *input = w->findChild<TextInput *>(u"tdbt_alfnum"_s);
            // Moves behind the existing "a" so that the typed letter gives "ab" whatever cursor
            // position the dialog opens with.
            input->setCursorPosition(int(input->text().size()));
            press(w, u"vbKeyB"_s);
            QTest::keyClick(input, key);
            w->close(); // a key that did nothing must not leave the test waiting
        });
        EXPECT_EQ(sy_alfnumtas::Run(u"Test"_s, u"a"_s, QString()), confirms ? u"ab"_s : u"a"_s)
            << key;
        const zorvu::test::ModalDriver number([key](QWidget *w) {
            press(w, u"vbKeySubtract"_s);
            QTest::keyClick(w->findChild<NumberInput *>(u"tdbn_num"_s), key);
            w->close();
        });
        // The sign key turns 2.5 into -2.5, which Return and Enter keep and Escape drops. These
        // values are exact in binary, so comparing floats for equality holds.
        EXPECT_EQ(sy_numtas::Run(u"Broj"_s, 2.5f), confirms ? -2.5f : 2.5f) << key;
    }
}

TEST(NumericKeypad, sign_clear_and_typed_digits)
{
    zorvu::test::TestServices services;
    sy_numtas keypad(u"Broj"_s, 12.5f);
    keypad.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&keypad));
    auto *input = keypad.findChild<NumberInput *>(u"tdbn_num"_s);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->text(), u"12,5"_s);
    press(&keypad, u"vbKeySubtract"_s);
    EXPECT_EQ(input->text(), u"-12,5"_s);
    press(&keypad, u"vbKeySubtract"_s);
    EXPECT_EQ(input->text(), u"12,5"_s);
    // Minus flips the sign each time, as the two presses above show, while plus makes the number
    // positive: from -12,5 it leads back to 12,5.
    press(&keypad, u"vbKeySubtract"_s);
    press(&keypad, u"vbKeyAdd"_s);
    EXPECT_EQ(input->text(), u"12,5"_s);
    press(&keypad, u"vbKeyC"_s);
    EXPECT_EQ(input->text(), u"0"_s);

    // Selects the 0 that the clear key left, so that the first digit takes its place. The decimal
    // key types a comma.
    input->selectAll();
    for (const auto &tag :
         {u"vbKeyNumpad7"_s, u"vbKeyDecimal"_s, u"vbKeyNumpad2"_s, u"vbKeyNumpad5"_s})
        press(&keypad, tag);
    EXPECT_EQ(input->text(), u"7,25"_s);
    // Return as an on-screen key confirms, and the text 7,25 becomes the number 7.25.
    press(&keypad, u"vbKeyReturn"_s);
    EXPECT_EQ(keypad.result(), 7.25f);
}

TEST(NumericKeypad, cancel_returns_the_old_number)
{
    zorvu::test::TestServices services;
    const zorvu::test::ModalDriver cancel([](QWidget *w) {
        // Clearing first makes the input differ from the start value, so getting -3.75 back proves
        // that cancel discards the edit.
        press(w, u"vbKeyC"_s);
        pressNamed(w, u"cmdOdustani"_s);
    });
    EXPECT_EQ(sy_numtas::Run(u"Broj"_s, -3.75f), -3.75f);
    // The counterpart: plus makes -3.75 positive and OK keeps it.
    const zorvu::test::ModalDriver confirm([](QWidget *w) {
        press(w, u"vbKeyAdd"_s);
        pressNamed(w, u"cmdURedu"_s);
    });
    EXPECT_EQ(sy_numtas::Run(u"Broj"_s, -3.75f), 3.75f);
}

} // namespace
