/*
 * Edits a copy of a caller's rich text box in a modal dialog and hands the text back only when it
 * is accepted and was changed. The constructor clones the document, builds the button row and
 * connects it; caret and selection changes then run selectionUpdate, which mirrors the formats
 * under the selection in the buttons and the font label. Formatting travels the other way: the
 * toggle buttons and the font dialog build a partial character format that is merged into the
 * selection. FontChoice serves both directions, an unset field meaning "mixed" when read from the
 * selection and "leave as it is" when applied.
 */
#include "rk_e_rtxt.h"

#include "formbuilder.h"
#include "rk_e_mtxt.h"
#include "storedrichtext.h"

#include <core/engine/appservices.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

namespace {

// In the form's design units, like the positions given to pictureButton: neighbours 420 apart
// leave a gap of 45, and a step of 480 separates the groups.
constexpr int RowButtonWidth = 375;
constexpr int RowButtonHeight = 315;

// The character formats a selection spans, or the caret's own when nothing is selected.
QList<QTextCharFormat> selectionFormats(const QTextCursor &cursor)
{
    // With no selection the caret's format counts, the one that newly typed text takes.
    if (!cursor.hasSelection())
        return {cursor.charFormat()};
    QList<QTextCharFormat> out;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (QTextBlock block = cursor.document()->findBlock(start);
         block.isValid() && block.position() < end; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Both ends are half-open: for a selection 5 to 10, a fragment covering 0 to 5 or
            // starting at 10 is left out, while one covering 4 to 6 counts.
            if (fragment.position() + fragment.length() > start && fragment.position() < end)
                out.append(fragment.charFormat());
        }
    }
    // A selection over empty paragraphs holds no fragments; the caret's format keeps the list from
    // being empty, for which sharedValue would report "mixed".
    if (out.isEmpty())
        out.append(cursor.charFormat());
    return out;
}

// The value every element shares, or nothing when they differ.
template <typename T, typename F>
std::optional<T> sharedValue(const QList<QTextCharFormat> &formats, F value)
{
    // Unset until the first element is read. Sizes 10, 10, 12 end at the third with nothing, while
    // 10, 10 give 10.
    std::optional<T> shared;
    for (const QTextCharFormat &format : formats) {
        const T v = value(format);
        if (shared && *shared != v)
            return std::nullopt;
        shared = v;
    }
    return shared;
}

QToolButton *pictureButton(QWidget *parent, const QString &name, const QString &icon,
                           const QString &fallback, const QString &tip, int left, bool checkable)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setCheckable(checkable);
    // A desktop theme need not have the icon; the button then shows its fallback letter instead of
    // staying blank.
    const QIcon picture = QIcon::fromTheme(icon);
    if (picture.isNull())
        button->setText(fallback);
    else
        button->setIcon(picture);
    FormBuilder::place(button, left, 0, RowButtonWidth, RowButtonHeight);
    return button;
}

} // namespace

// Runs the font dialog and returns only what the user decided: fields left alone stay unset, so a
// mixed selection keeps its differences. Cancelling returns nothing at all, which differs from
// accepting without a change, where a FontChoice with no field set comes back.
std::optional<FontChoice> chooseFont(QWidget *parent, const FontChoice &start)
{
    QDialog dialog(parent);
    dialog.setObjectName(u"cdlg_font"_s);
    dialog.setWindowTitle(u"Font"_s);
    auto *form = new QFormLayout(&dialog);
    auto *family = new QFontComboBox(&dialog);
    family->setObjectName(u"cboFontName"_s);
    family->setFontFilters(QFontComboBox::ScalableFonts);
    // An empty family means the selection mixes faces, so no entry is preselected.
    if (start.family.isEmpty())
        family->setCurrentIndex(-1);
    else
        family->setCurrentFont(QFont(start.family));
    auto *size = new QDoubleSpinBox(&dialog);
    size->setObjectName(u"txtFontSize"_s);
    // Zero stands for mixed sizes. As the range's minimum it is shown through the special value
    // text, which makes the box look blank.
    size->setRange(0, 400);
    size->setDecimals(1);
    size->setSpecialValueText(u" "_s);
    size->setValue(start.pointSize);
    form->addRow(u"Font:"_s, family);
    form->addRow(u"Veličina:"_s, size);

    struct Effect
    {
        QCheckBox *box;
        // Kept so that the state at closing can be compared with the one at opening.
        std::optional<bool> start;
    };
    const auto effect = [&dialog, form](const QString &name, const QString &caption,
                                        std::optional<bool> value) {
        auto *box = new QCheckBox(caption, &dialog);
        box->setObjectName(name);
        // Only a mixed effect gets the third state, so the user can go back to "leave as it is"; a
        // uniform one just switches between on and off.
        box->setTristate(!value.has_value());
        box->setCheckState(!value ? Qt::PartiallyChecked : (*value ? Qt::Checked : Qt::Unchecked));
        form->addRow(box);
        return Effect{box, value};
    };
    const Effect bold = effect(u"fntBold"_s, u"Podebljano"_s, start.bold);
    const Effect italic = effect(u"fntItalic"_s, u"Kurziv"_s, start.italic);
    const Effect underline = effect(u"fntUnderline"_s, u"Podcrtano"_s, start.underline);
    const Effect strike = effect(u"fntStrikeThru"_s, u"Precrtano"_s, start.strikeOut);

    // Stays unset unless a colour is picked; cancelling the colour dialog yields an invalid
    // colour, which keeps an earlier pick.
    std::optional<QColor> chosenColor;
    auto *color = new QPushButton(u"Boja..."_s, &dialog);
    color->setObjectName(u"cmdColor"_s);
    form->addRow(color);
    QObject::connect(color, &QPushButton::clicked, &dialog, [&] {
        const QColor picked =
            QColorDialog::getColor(start.color.value_or(QColor(Qt::black)), &dialog);
        if (picked.isValid())
            chosenColor = picked;
    });

    // Connected after the start values are filled in, so that filling them does not count as the
    // user's choice. A size that the single decimal rounds for display is likewise not written
    // back unless it is edited.
    bool familyTouched = false;
    bool sizeTouched = false;
    QObject::connect(family, &QFontComboBox::currentFontChanged, &dialog,
                     [&familyTouched] { familyTouched = true; });
    QObject::connect(size, &QDoubleSpinBox::valueChanged, &dialog,
                     [&sizeTouched] { sizeTouched = true; });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;

    FontChoice chosen;
    // Touching decides here, not comparison: a face changed and then changed back is still
    // returned and applied to the whole selection.
    if (familyTouched && family->currentIndex() >= 0)
        chosen.family = family->currentFont().family();
    if (sizeTouched && size->value() > 0)
        chosen.pointSize = size->value();
    const auto changed = [](const Effect &e) -> std::optional<bool> {
        const Qt::CheckState state = e.box->checkState();
        if (state == Qt::PartiallyChecked)
            return std::nullopt;
        const bool on = state == Qt::Checked;
        // An unset start equals neither true nor false, so a mixed effect that the user settles is
        // returned whichever way it goes. Start true and still checked gives unset; start true and
        // now unchecked gives false; start unset and now unchecked gives false as well.
        return e.start == on ? std::nullopt : std::optional<bool>(on);
    };
    chosen.bold = changed(bold);
    chosen.italic = changed(italic);
    chosen.underline = changed(underline);
    chosen.strikeOut = changed(strike);
    chosen.color = chosenColor;
    return chosen;
}

rk_e_rtxt::rk_e_rtxt(QTextEdit *box, const QString &fontName, int fontSize, QWidget *parent)
    : WorkForm({.name = u"rk_e_rtxt"_s,
                .caption = u"Unos teksta (rtf)"_s,
                .placement = FormPlacement::None,
                .widthTwips = 11600,
                .heightTwips = 8200},
               parent)
    , m_box(box)
{
    pictureButton(this, u"cmdCut"_s, u"edit-cut"_s, u"X"_s, u"Cut"_s, 0, false);
    pictureButton(this, u"cmdCopy"_s, u"edit-copy"_s, u"C"_s, u"Copy"_s, 420, false);
    pictureButton(this, u"cmdPaste"_s, u"edit-paste"_s, u"V"_s, u"Paste"_s, 840, false);
    pictureButton(this, u"cmdDelete"_s, u"edit-delete"_s, u"D"_s, u"Delete"_s, 1260, false);
    pictureButton(this, u"chkBold"_s, u"format-text-bold"_s, u"B"_s, u"Bold"_s, 1740, true);
    pictureButton(this, u"chkItalic"_s, u"format-text-italic"_s, u"I"_s, u"Italic"_s, 2160, true);
    pictureButton(this, u"chkUnderline"_s, u"format-text-underline"_s, u"U"_s, u"Underline"_s, 2580,
                  true);
    pictureButton(this, u"chkStrikeThru"_s, u"format-text-strikethrough"_s, u"S"_s,
                  u"Strikethrough"_s, 3000, true);
    FormBuilder builder(this);
    m_fontLabel = builder.add<QLabel>(u"lblFontColor"_s, 3480, 0, 1815, RowButtonHeight);
    // Without it the Window colour that selectionUpdate sets in the label's palette would not be
    // painted.
    m_fontLabel->setAutoFillBackground(true);
    m_fontLabel->setAlignment(Qt::AlignCenter);
    pictureButton(this, u"cmdFontColor"_s, u"preferences-desktop-font"_s, u"F"_s,
                  u"Font and color"_s, 5280, false);
    pictureButton(this, u"cmdLeft"_s, u"format-justify-left"_s, u"L"_s, u"Left justify"_s, 5760,
                  false);
    pictureButton(this, u"cmdCenter"_s, u"format-justify-center"_s, u"C"_s, u"Center"_s, 6180,
                  false);
    pictureButton(this, u"cmdRight"_s, u"format-justify-right"_s, u"R"_s, u"Right justify"_s, 6600,
                  false);
    m_editor = builder.add<QTextEdit>(u"rtxt_rtxt"_s, 60, 315, 11220, 6645);
    QPushButton *ok = makeOkPictureButton(this);
    QPushButton *cancel = makeCancelPictureButton(this);
    FormBuilder::place(ok, 4000, 7400, 1695, 400);
    FormBuilder::place(cancel, 5800, 7400, 1695, 400);
    wireOkCancel(ok, cancel);
    listControls({ok});

    // The editor works on a copy: the caller's box changes only on OK.
    if (m_box) {
        // setDocument takes no ownership, so the clone is made a child of the editor and is
        // destroyed with it.
        m_editor->setDocument(m_box->document()->clone(m_editor));
        // The caret's format belongs to the box rather than to its document, so the clone does not
        // bring it along.
        m_editor->setCurrentCharFormat(m_box->currentCharFormat());
    }
    // An empty name or a size of 0 keeps the box's own default. The default font shows only where
    // the text sets no font properties of its own.
    QFont font = m_editor->document()->defaultFont();
    if (!fontName.isEmpty())
        font.setFamily(fontName);
    if (fontSize != 0)
        font.setPointSize(fontSize);
    m_editor->document()->setDefaultFont(font);
    // Comes after the set-up, because onOk takes the modified flag as the sign that the user
    // edited something.
    m_editor->document()->setModified(false);

    // Nothing is selected yet; selectionUpdate enables these three as soon as something is.
    for (const QString &name : {u"cmdCut"_s, u"cmdCopy"_s, u"cmdDelete"_s})
        control(name)->setEnabled(false);
    const auto click = [this](const QString &name, auto slot) {
        connect(control<QAbstractButton>(name), &QAbstractButton::clicked, this, slot);
    };
    click(u"cmdCut"_s, [this] { cmdCut_Click(); });
    click(u"cmdCopy"_s, [this] { cmdCopy_Click(); });
    click(u"cmdPaste"_s, [this] { cmdPaste_Click(); });
    click(u"cmdDelete"_s, [this] { cmdDelete_Click(); });
    click(u"cmdFontColor"_s, [this] { cmdFontColor_Click(); });
    click(u"cmdLeft"_s, [this] { setAlignment(Qt::AlignLeft); });
    click(u"cmdCenter"_s, [this] { setAlignment(Qt::AlignHCenter); });
    click(u"cmdRight"_s, [this] { setAlignment(Qt::AlignRight); });
    for (const QString &name :
         {u"chkBold"_s, u"chkItalic"_s, u"chkUnderline"_s, u"chkStrikeThru"_s}) {
        auto *box = control<QAbstractButton>(name);
        // clicked is raised by the user's click but not by setChecked, so mirroring the
        // selection's state in the buttons does not format the text.
        connect(box, &QAbstractButton::clicked, this, [this, box] { checkBoxClicked(box); });
    }
    // Both signals are needed: a caret moved without a selection raises only the second, yet may
    // land in text of another format.
    connect(m_editor, &QTextEdit::selectionChanged, this, &rk_e_rtxt::selectionUpdate);
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &rk_e_rtxt::selectionUpdate);
    // Page Down alone saves, as Shift+F2 does, from any control of the dialog.
    setKeys({{Qt::Key_PageDown, Qt::NoModifier, KeyPhase::Release, [this] { this->ok(); }}});
}

void rk_e_rtxt::Isprava_Rtxt_Edit(QTextEdit *pvar_rtxt, const QString &pvar_fontname,
                                  int pvar_fontsize, QWidget *parent)
{
    runFormEntry(u"rk_e_rtxt"_s, u"Isprava_Rtxt_Edit"_s, [&] {
        // Without an explicit parent the dialog belongs to the window of the caller's box. A null
        // box opens an empty editor whose text goes nowhere, since onOk checks for it.
        rk_e_rtxt dialog(pvar_rtxt, pvar_fontname, pvar_fontsize,
                         parent ? parent : (pvar_rtxt ? pvar_rtxt->window() : nullptr));
        dialog.exec();
    });
}

void rk_e_rtxt::onOk()
{
    // An untouched copy hands nothing back, so the caller can keep its stored text as it was;
    // an edited one goes back whole, its pictures with it.
    if (m_box && m_editor->document()->isModified())
        copyRichText(*m_editor->document(), m_box->document());
    accept();
}

void rk_e_rtxt::onActivate()
{
    // Later activations change nothing, so a dialog the user has moved or resized stays where it
    // is.
    if (m_activated)
        return;
    m_activated = true;
    // Sized by the main window only here: the form's own size is set when it is first shown.
    placeTextEditorDialog(this);
    // The constructor connects the signals after loading the document, so the first state of the
    // buttons and the label has to be read here.
    selectionUpdate();
    m_editor->setFocus();
}

// Describes the selection as the font dialog and the label need it: a family that differs comes
// out empty, a differing size as 0, and differing effects or colours unset. A bold word next to a
// plain one, both in 12 points, gives bold unset and pointSize 12.
FontChoice rk_e_rtxt::selectionFormat() const
{
    const QList<QTextCharFormat> formats = selectionFormats(m_editor->textCursor());
    const QFont base = m_editor->document()->defaultFont();
    // Fragments store only the properties set on them; resolving against the default font fills in
    // the rest, so unformatted text compares equal to text given the same font explicitly.
    const auto font = [&base](const QTextCharFormat &f) { return f.font().resolve(base); };
    FontChoice choice;
    choice.family = sharedValue<QString>(formats, [&](const QTextCharFormat &f) {
                        return font(f).family();
                    }).value_or(QString());
    choice.pointSize = sharedValue<double>(formats, [&](const QTextCharFormat &f) {
                           return font(f).pointSizeF();
                       }).value_or(0);
    choice.bold =
        sharedValue<bool>(formats, [&](const QTextCharFormat &f) { return font(f).bold(); });
    choice.italic =
        sharedValue<bool>(formats, [&](const QTextCharFormat &f) { return font(f).italic(); });
    choice.underline =
        sharedValue<bool>(formats, [&](const QTextCharFormat &f) { return font(f).underline(); });
    choice.strikeOut =
        sharedValue<bool>(formats, [&](const QTextCharFormat &f) { return font(f).strikeOut(); });
    // Text without a colour of its own counts as black, so it does not make a selection of
    // explicitly black text look mixed.
    const std::optional<QRgb> color = sharedValue<QRgb>(formats, [](const QTextCharFormat &f) {
        return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().rgb()
                                                           : QColor(Qt::black).rgb();
    });
    if (color)
        choice.color = QColor(*color);
    return choice;
}

void rk_e_rtxt::selectionUpdate()
{
    // Makes checkBoxClicked return at once while the buttons are being set from the selection.
    m_ready = false;
    const QList<QTextCharFormat> formats = selectionFormats(m_editor->textCursor());
    const QFont base = m_editor->document()->defaultFont();
    const FontChoice shown = selectionFormat();
    // A mixed effect shows as off, so the first click on its button turns the effect on for the
    // whole selection.
    control<QAbstractButton>(u"chkBold"_s)->setChecked(shown.bold.value_or(false));
    control<QAbstractButton>(u"chkItalic"_s)->setChecked(shown.italic.value_or(false));
    control<QAbstractButton>(u"chkStrikeThru"_s)->setChecked(shown.strikeOut.value_or(false));
    control<QAbstractButton>(u"chkUnderline"_s)->setChecked(shown.underline.value_or(false));
    const bool selected = m_editor->textCursor().hasSelection();
    for (const QString &name : {u"cmdCut"_s, u"cmdCopy"_s, u"cmdDelete"_s})
        control(name)->setEnabled(selected);

    // The face alone when the sizes differ, nothing when the faces do.
    const bool sizesAgree = sharedValue<double>(formats, [&base](const QTextCharFormat &f) {
                                return f.font().resolve(base).pointSizeF();
                            }).has_value();
    QString caption;
    if (!shown.family.isEmpty())
        caption = sizesAgree
                      ? shown.family + u' ' + QString::number(qint64(std::floor(shown.pointSize)))
                      : shown.family;
    m_fontLabel->setText(caption);
    QColor text(Qt::black);
    QColor back(Qt::white);
    if (shown.color) {
        text = *shown.color;
        // Puts a contrasting ground behind the sample: red (255, 0, 0) sums to 255 and gets white,
        // yellow (255, 255, 0) sums to 510 and gets black. Mixed colours stay black on white.
        back =
            text.red() + text.green() + text.blue() <= 400 ? QColor(Qt::white) : QColor(Qt::black);
    }
    QPalette palette = m_fontLabel->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Window, back);
    m_fontLabel->setPalette(palette);
    m_ready = true;
}

void rk_e_rtxt::checkBoxClicked(QAbstractButton *box)
{
    if (!m_ready)
        return;
    // The click has already toggled the button, so its state is the one wanted for the text.
    const bool on = box->isChecked();
    QTextCharFormat format;
    if (box->objectName() == "chkBold"_L1)
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    else if (box->objectName() == "chkItalic"_L1)
        format.setFontItalic(on);
    else if (box->objectName() == "chkUnderline"_L1)
        format.setFontUnderline(on);
    else
        format.setFontStrikeOut(on);
    // Merging changes just the property set above and leaves the others, mixed ones included.
    // Without a selection it takes effect on what is typed next.
    m_editor->mergeCurrentCharFormat(format);
    m_editor->setFocus();
}

void rk_e_rtxt::setAlignment(Qt::Alignment alignment)
{
    // Alignment belongs to paragraphs, so a partly selected paragraph is aligned as a whole.
    m_editor->setAlignment(alignment);
    m_editor->setFocus();
}

void rk_e_rtxt::applyChoice(const FontChoice &choice)
{
    // Starts without properties and receives only the fields that are set. A choice holding just
    // bold = false removes bold and leaves differing faces, sizes and colours alone.
    QTextCharFormat format;
    if (!choice.family.isEmpty())
        format.setFontFamilies({choice.family});
    if (choice.pointSize > 0)
        format.setFontPointSize(choice.pointSize);
    if (choice.bold)
        format.setFontWeight(*choice.bold ? QFont::Bold : QFont::Normal);
    if (choice.italic)
        format.setFontItalic(*choice.italic);
    if (choice.underline)
        format.setFontUnderline(*choice.underline);
    if (choice.strikeOut)
        format.setFontStrikeOut(*choice.strikeOut);
    if (choice.color)
        format.setForeground(*choice.color);
    // When no field was set, the document is not touched.
    if (!format.properties().isEmpty())
        m_editor->mergeCurrentCharFormat(format);
}

void rk_e_rtxt::cmdFontColor_Click()
{
    const std::optional<FontChoice> chosen = chooseFont(this, selectionFormat());
    if (chosen)
        applyChoice(*chosen);
    // Runs after a cancelled dialog too: the selection is dropped and the caret goes to its end,
    // so a selection from 3 to 8 leaves the caret at 8.
    QTextCursor cursor = m_editor->textCursor();
    cursor.setPosition(cursor.selectionEnd());
    m_editor->setTextCursor(cursor);
    m_editor->setFocus();
}

void rk_e_rtxt::cmdCopy_Click()
{
    // Replaces the clipboard without checking for a selection; it relies on selectionUpdate
    // keeping the button disabled when there is none.
    const QTextCursor cursor = m_editor->textCursor();
    const QTextDocumentFragment selection = cursor.selection();
    auto *data = new QMimeData;
    // Offered in two forms, so that a plain-text target can take the text and cmdPaste_Click can
    // restore the formatting. The clipboard takes ownership of the data object.
    data->setHtml(selection.toHtml());
    data->setText(selection.toPlainText());
    QApplication::clipboard()->setMimeData(data);
    m_editor->setFocus();
}

void rk_e_rtxt::cmdCut_Click()
{
    // Copying has to come first, because deleting removes the selection it reads.
    cmdCopy_Click();
    cmdDelete_Click();
}

void rk_e_rtxt::cmdPaste_Click()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QTextCursor cursor = m_editor->textCursor();
    // HTML is preferred because it keeps the formatting; a clipboard with neither form inserts
    // nothing. Either insertion replaces the current selection.
    if (data && data->hasHtml())
        cursor.insertFragment(QTextDocumentFragment::fromHtml(data->html()));
    else if (data && data->hasText())
        cursor.insertText(data->text());
    m_editor->setFocus();
}

void rk_e_rtxt::cmdDelete_Click()
{
    // textCursor() returns a copy, but it edits the same document, so the removal shows in the
    // editor.
    m_editor->textCursor().removeSelectedText();
    m_editor->setFocus();
}

void rk_e_rtxt::resizeEvent(QResizeEvent *event)
{
    WorkForm::resizeEvent(event);
    // Covers a resize that arrives before the constructor has made the editor.
    if (!m_editor)
        return;
    // Leaves room for the buttons: at the design height of 8200 the editor starts at 315 and is
    // 7200 high, ending at 7515, and the buttons begin at 7600. The lower bound keeps a very low
    // window from giving a negative height.
    m_editor->resize(width(), qMax(0, height() - core::scaledTwips(this, 1000)));
    placeTextEditorButtons(this);
}

} // namespace zorvu::common
