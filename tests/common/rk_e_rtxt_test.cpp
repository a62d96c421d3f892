/*
 * Checks the dialog that edits the rich text of a caller's QTextEdit: a cancelled edit leaves the
 * box alone, an accepted one is copied back, and accepting without an edit writes nothing. The
 * fixture fills the box and keeps its HTML; a test opens a dialog on it, selects by character
 * position, clicks buttons by name and reads the outcome from the editor or the box. Further tests
 * cover placement, paragraph alignment, the state of the buttons and font label, the clipboard and
 * the font dialog. Buttons act on the current selection, so it is set before them. The clipboard
 * belongs to the whole application, so tests that paste fill it first.
 */
#include <common/forms/rk_e_rtxt.h>

#include <core/forms/formplacement.h>

#include <support/testsupport.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace zorvu;
using namespace zorvu::common;
using namespace Qt::Literals::StringLiterals;

namespace {

class RichTextDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests count on these positions: "Prvi" is [0, 4), the bold "drugi" [5, 10), "treći"
        // [11, 16), and the second paragraph starts at 17.
        box.setHtml(u"<p>Prvi <b>drugi</b> treći</p><p>Četvrti red</p>"_s);
        // Taken from the box, not from the string above: Qt writes a whole HTML document with its
        // own styles, so only its own output can be compared with later output.
        before = box.toHtml();
    }

    // Selects characters [from, to) of the editor.
    static void select(rk_e_rtxt &dialog, int from, int to)
    {
        // textCursor() gives a copy, so nothing changes in the editor until it is set back. The
        // first setPosition moves the anchor too, the second leaves it; equal positions give a
        // bare caret.
        QTextCursor cursor = dialog.editor()->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        dialog.editor()->setTextCursor(cursor);
    }

    static QAbstractButton *button(rk_e_rtxt &dialog, const QString &name)
    {
        return dialog.control<QAbstractButton>(name);
    }

    // Bold, cut and paste edits, as a user would make them.
    static void edit(rk_e_rtxt &dialog)
    {
        select(dialog, 0, 4);
        // The button toggles: "Prvi" starts out plain, so this click makes it bold. On a text
        // where it is bold already, the same click would clear it.
        button(dialog, u"chkBold"_s)->click();
        select(dialog, 5, 10);
        button(dialog, u"cmdCut"_s)->click();
        button(dialog, u"cmdPaste"_s)->click();
        button(dialog, u"cmdPaste"_s)->click();
        // Goes in at the caret behind the second paste, so the first paragraph ends up as "Prvi
        // drugidruginovo treći".
        dialog.editor()->insertPlainText(u"novo"_s);
    }

    test::TestServices t;
    QTextEdit box;
    QString before;
};

TEST_F(RichTextDialog, every_way_of_cancelling_leaves_the_callers_box_as_it_was)
{
    const std::function<void(rk_e_rtxt &)> cancels[] = {
        [](rk_e_rtxt &d) { button(d, u"cmdb_odustani"_s)->click(); },
        [](rk_e_rtxt &d) { QTest::keyClick(d.editor(), Qt::Key_Escape); },
        [](rk_e_rtxt &d) { QTest::keyClick(d.editor(), Qt::Key_F10, Qt::ShiftModifier); },
        [](rk_e_rtxt &d) { d.close(); },
    };
    for (const auto &cancel : cancels) {
        rk_e_rtxt dialog(&box, QString(), 0);
        dialog.show();
        edit(dialog);
        // Without a real change in the editor the check of the box would pass whatever the cancel
        // did.
        ASSERT_NE(dialog.editor()->toHtml(), before);
        cancel(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // The box is not filled again between rounds, so a cancel that leaked its edits would fail
        // the later rounds as well.
        EXPECT_EQ(box.toHtml(), before);
    }
}

TEST_F(RichTextDialog, the_main_window_sets_its_height_and_a_wide_one_its_left_and_width)
{
    // In both cases the height is the main window's less 120. At 15600 wide the left of 3600 and
    // the width of 12000 add up to the main window's width; at 12000 the dialog is 400 narrower
    // than it and does not start at 3600.
    const struct
    {
        int mainWidth;
        int mainHeight;
        int width; // twips
        int height;
        int left; // twips; -1: right-placed, not moved
    } cases[] = {
        {15600, 6120, 12000, 6000, 3600},
        {12000, 7120, 11600, 7000, -1},
    };
    // A screen that holds the main window, as the real one does.
    core::setScreenSize(QSize(1600, 1000));
    for (const auto &c : cases) {
        // The dialog takes its size from these, so they are set before it is made.
        t.services().MainWindowWidth = c.mainWidth;
        t.services().MainWindowHeight = c.mainHeight;
        rk_e_rtxt dialog(&box, QString(), 0);
        dialog.show();
        EXPECT_EQ(dialog.width(), core::scaledTwips(&dialog, c.width)) << c.mainWidth;
        EXPECT_EQ(dialog.height(), core::scaledTwips(&dialog, c.height)) << c.mainWidth;
        // For -1 no exact left is expected, only that it is not the one a wide main window gives.
        if (c.left >= 0)
            EXPECT_EQ(dialog.x(), core::scaledTwips(&dialog, c.left));
        else
            EXPECT_NE(dialog.x(), core::scaledTwips(&dialog, 3600));
    }
    // Cleared so that the next test does not run on this one's screen.
    core::setScreenSize({});
}

TEST_F(RichTextDialog, alignment_buttons_align_the_current_paragraph)
{
    rk_e_rtxt dialog(&box, QString(), 0);
    dialog.show();
    // A bare caret: aligning a paragraph needs no selection.
    select(dialog, 2, 2);
    // Left comes last because the paragraph starts out left-aligned: in this order every click has
    // something to change.
    for (const auto &[name, alignment] :
         {std::pair{u"cmdRight"_s, Qt::AlignRight}, std::pair{u"cmdCenter"_s, Qt::AlignHCenter},
          std::pair{u"cmdLeft"_s, Qt::AlignLeft}}) {
        button(dialog, name)->click();
        // The mask drops the vertical flags, which may share the value with the horizontal ones.
        EXPECT_EQ(dialog.editor()->textCursor().blockFormat().alignment() &
                      Qt::AlignHorizontal_Mask,
                  alignment)
            << name.toStdString();
        // The other paragraph keeps its own alignment.
        EXPECT_EQ(dialog.editor()->document()->lastBlock().blockFormat().alignment() &
                      Qt::AlignHorizontal_Mask,
                  Qt::AlignLeft);
    }
}

TEST_F(RichTextDialog, page_down_and_shift_f2_copy_the_edits_back)
{
    for (const auto &[key, modifiers] :
         {std::pair{Qt::Key_PageDown, Qt::NoModifier}, std::pair{Qt::Key_F2, Qt::ShiftModifier}}) {
        // Filled anew for each key: the first round leaves "Prvi" bold in the box, and the bold
        // click in edit() would then clear it and fail the last check.
        box.setHtml(u"<p>Prvi <b>drugi</b> treći</p>"_s);
        rk_e_rtxt dialog(&box, QString(), 0);
        dialog.show();
        edit(dialog);
        const QString edited = dialog.editor()->toPlainText();
        QTest::keyClick(dialog.editor(), key, modifiers);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Plain text alone would not notice lost formats, so the first fragment, "Prvi", is also
        // checked for the bold that edit() gave it.
        EXPECT_EQ(box.toPlainText(), edited);
        EXPECT_TRUE(
            QTextCursor(box.document()).block().begin().fragment().charFormat().font().bold());
    }
    // Page Down with a modifier does nothing.
    rk_e_rtxt dialog(&box, QString(), 0);
    dialog.show();
    QTest::keyClick(dialog.editor(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(RichTextDialog, ok_without_an_edit_hands_nothing_back)
{
    // Cleared here so that the flag checked at the end tells only what the dialog did.
    box.document()->setModified(false);
    rk_e_rtxt dialog(&box, QString(), 0);
    dialog.show();
    QTest::keyClick(dialog.editor(), Qt::Key_F2, Qt::ShiftModifier);
    // Nothing to copy back is still an acceptance, not a cancel.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The caller can keep its stored text as it was.
    EXPECT_FALSE(box.document()->isModified());
    EXPECT_EQ(box.toHtml(), before);
}

TEST_F(RichTextDialog, the_selection_sets_the_boxes_buttons_and_font_label)
{
    rk_e_rtxt dialog(&box, QString(), 0);
    dialog.show();
    auto *bold = button(dialog, u"chkBold"_s);

    // A caret without a selection has nothing to cut, copy or delete; a single selected character
    // is enough to enable all three.
    select(dialog, 2, 2);
    for (const QString &name : {u"cmdCut"_s, u"cmdCopy"_s, u"cmdDelete"_s})
        EXPECT_FALSE(button(dialog, name)->isEnabled()) << name.toStdString();
    select(dialog, 2, 3);
    for (const QString &name : {u"cmdCut"_s, u"cmdCopy"_s, u"cmdDelete"_s})
        EXPECT_TRUE(button(dialog, name)->isEnabled()) << name.toStdString();

    // "Prvi drugi": partly bold shows the box clear; ticking it makes all of it bold.
    select(dialog, 0, 10);
    EXPECT_FALSE(bold->isChecked());
    bold->click();
    // The format answers true, false or, for a mixed selection, nullopt, so this also shows that
    // no part stayed plain.
    EXPECT_EQ(dialog.selectionFormat().bold, std::optional<bool>(true));
    select(dialog, 6, 8);
    EXPECT_TRUE(bold->isChecked());

    struct Case
    {
        QString family;
        double size;
        QColor color;
        QString caption;
        QColor background;
    };
    // 10.5 points is captioned as 10. The light yellow gets a black background and the darker red
    // a white one, so the sample stays readable.
    const Case cases[] = {
        {u"Arial"_s, 10.5, QColor(200, 200, 10), u"Arial 10"_s, Qt::black},
        {u"Verdana"_s, 10, QColor(200, 0, 0), u"Verdana 10"_s, Qt::white},
    };
    for (const Case &c : cases) {
        select(dialog, 0, 4);
        QTextCharFormat format;
        format.setFontFamilies({c.family});
        format.setFontPointSize(c.size);
        format.setForeground(c.color);
        dialog.editor()->mergeCurrentCharFormat(format);
        // A shorter range inside the word just formatted: the selection changes, which the label
        // follows, while its format stays uniform.
        select(dialog, 0, 3);
        const auto *label = dialog.control<QLabel>(u"lblFontColor"_s);
        EXPECT_EQ(label->text(), c.caption);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), c.color);
        EXPECT_EQ(label->palette().color(QPalette::Window), c.background);
    }
    // Mixed sizes show the face alone; mixed faces and colours show nothing, black on white.
    QTextCharFormat bigger;
    bigger.setFontPointSize(14);
    // "Pr" stays at 10 points and "vi" becomes 14, both still in Verdana from the last case.
    select(dialog, 2, 4);
    dialog.editor()->mergeCurrentCharFormat(bigger);
    select(dialog, 0, 4);
    EXPECT_EQ(dialog.control<QLabel>(u"lblFontColor"_s)->text(), u"Verdana"_s);
    // Now takes in " dru", which has neither the Verdana nor the red, so no face or colour is
    // common to the whole.
    select(dialog, 0, 8);
    const auto *label = dialog.control<QLabel>(u"lblFontColor"_s);
    EXPECT_EQ(label->text(), QString());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(RichTextDialog, the_clipboard_carries_rich_and_plain_text)
{
    rk_e_rtxt dialog(&box, QString(), 0);
    dialog.show();
    select(dialog, 5, 10);
    button(dialog, u"cmdCut"_s)->click();
    // The data belongs to the clipboard, so it is read before anything else is put there.
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasHtml());
    EXPECT_EQ(data->text(), u"drugi"_s);
    EXPECT_FALSE(dialog.editor()->toPlainText().contains(u"drugi"_s));

    // Rich text keeps its bold.
    select(dialog, 0, 0);
    button(dialog, u"cmdPaste"_s)->click();
    // The paste went in at the very start, so the first five characters are the "drugi" that was
    // cut.
    select(dialog, 0, 5);
    EXPECT_EQ(dialog.selectionFormat().bold, std::optional<bool>(true));

    // Plain text goes in as text; a picture puts nothing in.
    QApplication::clipboard()->setText(u"običan"_s);
    select(dialog, 0, 0);
    button(dialog, u"cmdPaste"_s)->click();
    // "običan" goes in ahead of the "drugi" pasted before it.
    EXPECT_TRUE(dialog.editor()->toPlainText().startsWith(u"običandrugi"_s));
    const QString kept = dialog.editor()->toPlainText();
    QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    button(dialog, u"cmdPaste"_s)->click();
    EXPECT_EQ(dialog.editor()->toPlainText(), kept);
}

TEST_F(RichTextDialog, the_font_dialog_changes_only_what_the_user_set)
{
    rk_e_rtxt dialog(&box, QString(), 0);
    dialog.show();
    QTextCharFormat big;
    big.setFontPointSize(16);
    big.setFontFamilies({u"Courier New"_s});
    // "Pr" gets another face and size than the rest; with the bold "drugi" the selection below is
    // mixed in all three.
    select(dialog, 0, 2);
    dialog.editor()->mergeCurrentCharFormat(big);

    // "Prvi drugi": mixed faces, sizes and weights. Cancel changes nothing, the caret ends
    // at the selection's end.
    select(dialog, 0, 10);
    const QString mixed = dialog.editor()->toHtml();
    {
        // The click returns only when the font dialog has closed, so the driver must be waiting
        // before it. The block ends this driver before the next one is made for the same dialog
        // name.
        const test::ModalDriver cancel(u"cdlg_font"_s,
                                       [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        button(dialog, u"cmdFontColor"_s)->click();
    }
    EXPECT_EQ(dialog.editor()->toHtml(), mixed);
    EXPECT_FALSE(dialog.editor()->textCursor().hasSelection());
    EXPECT_EQ(dialog.editor()->textCursor().position(), 10);

    // OK with only italic ticked: italic everywhere, faces and sizes stay mixed.
    select(dialog, 0, 10);
    {
        // The selection is gone after the cancelled round, which is why it was made again before
        // this one.
        const test::ModalDriver italic(u"cdlg_font"_s, [](QWidget *w) {
            // The one control touched: whatever the user leaves alone must not be written over the
            // mixed text.
            w->findChild<QCheckBox *>(u"fntItalic"_s)->setCheckState(Qt::Checked);
            static_cast<QDialog *>(w)->accept();
        });
        button(dialog, u"cmdFontColor"_s)->click();
    }
    select(dialog, 0, 10);
    const FontChoice after = dialog.selectionFormat();
    EXPECT_EQ(after.italic, std::optional<bool>(true));
    // Still mixed: nullopt for the weight, an empty family and a size of 0 each mean that the
    // selection has no single value.
    EXPECT_EQ(after.bold, std::nullopt);
    EXPECT_EQ(after.family, QString());
    EXPECT_EQ(after.pointSize, 0);
}

} // namespace
