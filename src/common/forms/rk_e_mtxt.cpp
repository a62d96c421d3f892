#include "rk_e_mtxt.h"

#include "formbuilder.h"
#include "formlayout.h"
#include "textinput.h"

#include <core/engine/appservices.h>
#include <core/forms/formplacement.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

namespace {

constexpr int EditorWidthTwips = 11600;
constexpr int EditorHeightTwips = 8200;

QString editorCaption(int maximum)
{
    return u"Unos teksta ("_s + QString::number(maximum) + u')';
}

// The caller's maximum length as the caption shows it (a line edit's own default is 32767): a
// bound input takes its field's width, which its rule holds rather than its maximum length.
int maximumOf(const QLineEdit *control)
{
    return storedLengthOf(control);
}

} // namespace

void placeTextEditorDialog(QWidget *dialog)
{
    int widthTwips = EditorWidthTwips;
    if (core::AppServices::exists()) {
        const auto &app = core::app();
        if (app.MainWindowWidth - 3600 > widthTwips)
            widthTwips = app.MainWindowWidth - 3600;
        if (app.MainWindowHeight > 120)
            dialog->resize(core::scaledTwips(dialog, widthTwips),
                           core::scaledTwips(dialog, app.MainWindowHeight - 120));
    }
    core::sy_util::PlaceFormRight(dialog);
    if (widthTwips > EditorWidthTwips)
        dialog->move(core::scaledTwips(dialog, 3600), dialog->y());
    // The window frame comes on top of the main window's width: what would pass the screen's
    // right edge is taken off the width, so the whole dialog stays on the screen.
    const int overflow = dialog->frameGeometry().right() - core::screenGeometry(dialog).right();
    if (overflow > 0)
        dialog->resize(dialog->width() - overflow, dialog->height());
}

void placeTextEditorButtons(WorkForm *dialog)
{
    QWidget *accept = dialog->okButton();
    QWidget *cancel = dialog->cancelButton();
    if (!accept || !cancel)
        return;
    const int top = dialog->height() - core::scaledTwips(dialog, 600);
    const int gap = core::scaledTwips(dialog, 30);
    accept->move(dialog->width() / 2 - accept->width() - gap, top);
    cancel->move(dialog->width() / 2 + gap, top);
}

rk_e_mtxt::rk_e_mtxt(QLineEdit *caller, QWidget *parent)
    : WorkForm({.name = u"rk_e_mtxt"_s,
                .caption = editorCaption(maximumOf(caller)),
                .placement = FormPlacement::None,
                .widthTwips = EditorWidthTwips,
                .heightTwips = EditorHeightTwips},
               parent)
    , m_control(caller)
    , m_maximum(maximumOf(caller))
{
    setUp(m_control ? m_control->text() : QString());
}

rk_e_mtxt::rk_e_mtxt(QPlainTextEdit *caller, QWidget *parent)
    : WorkForm({.name = u"rk_e_mtxt"_s,
                .caption = editorCaption(0),
                .placement = FormPlacement::None,
                .widthTwips = EditorWidthTwips,
                .heightTwips = EditorHeightTwips},
               parent)
    , m_plainControl(caller)
{
    setUp(m_plainControl ? m_plainControl->toPlainText() : QString());
}

void rk_e_mtxt::setUp(const QString &text)
{
    using K = LayoutKind;
    // clang-format off
    static const FormLayout layout{EditorWidthTwips, EditorHeightTwips, {
        {.kind = K::MemoInput, .name = u"tdbt_mtxt"_s, .left = 240, .top = 240, .width = 11120, .height = 7200},
        {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 3975, .top = 7600, .width = 1770, .height = 450},
        {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 5830, .top = 7600, .width = 1770, .height = 450},
    }};
    // clang-format on
    buildLayout(layout);
    m_editor = control<QPlainTextEdit>(u"tdbt_mtxt"_s);
    // Tab is typed into the text, as Enter is: the dialog's text is the user's to lay out.
    m_editor->setTabChangesFocus(false);
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    m_editor->setPlainText(text);
    m_editor->moveCursor(QTextCursor::End);
    m_shown = m_editor->toPlainText();
    connect(m_editor, &QPlainTextEdit::textChanged, this, &rk_e_mtxt::keepWithinMaximum);
    // Page Down alone accepts, from the text as from anywhere; its press moves nothing.
    setKeys({{Qt::Key_PageDown, Qt::NoModifier, KeyPhase::Release, [this] { ok(); }}});
    bindKeys(m_editor, {{Qt::Key_PageDown, Qt::NoModifier, KeyPhase::Press, {}}});
}

void rk_e_mtxt::Isprava_Mtxt_Edit(QLineEdit *pvar_mtxt, QWidget *parent)
{
    runFormEntry(u"rk_e_mtxt"_s, u"Isprava_Mtxt_Edit"_s, [&] {
        rk_e_mtxt dialog(pvar_mtxt, parent ? parent : (pvar_mtxt ? pvar_mtxt->window() : nullptr));
        dialog.exec();
    });
}

void rk_e_mtxt::Isprava_Mtxt_Edit(QPlainTextEdit *pvar_mtxt, QWidget *parent)
{
    runFormEntry(u"rk_e_mtxt"_s, u"Isprava_Mtxt_Edit"_s, [&] {
        rk_e_mtxt dialog(pvar_mtxt, parent ? parent : (pvar_mtxt ? pvar_mtxt->window() : nullptr));
        dialog.exec();
    });
}

void rk_e_mtxt::keepWithinMaximum()
{
    const QString text = m_editor->toPlainText();
    const qsizetype excess = m_maximum > 0 ? text.size() - m_maximum : 0;
    if (excess <= 0) {
        m_shown = text;
        return;
    }
    // What was typed or pasted past the limit is cut back where it went in, as a one-line
    // input does: the text around it stays whole, the caret after what was kept.
    qsizetype prefix = 0;
    const qsizetype common = qMin(text.size(), m_shown.size());
    while (prefix < common && text.at(prefix) == m_shown.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < common - prefix &&
           text.at(text.size() - 1 - suffix) == m_shown.at(m_shown.size() - 1 - suffix))
        ++suffix;
    qsizetype end = text.size() - suffix;
    if (end - prefix < excess)
        end = text.size();
    const QSignalBlocker quiet(m_editor);
    QTextCursor cursor(m_editor->document());
    cursor.setPosition(int(end - excess));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_editor->setTextCursor(cursor);
    m_shown = m_editor->toPlainText();
}

void rk_e_mtxt::AcceptText()
{
    if (m_control)
        m_control->setText(m_editor->toPlainText());
    if (m_plainControl)
        m_plainControl->setPlainText(m_editor->toPlainText());
    accept();
}

void rk_e_mtxt::CloseEditor()
{
    reject();
}

void rk_e_mtxt::onOk()
{
    AcceptText();
}

void rk_e_mtxt::onActivate()
{
    if (m_activated)
        return;
    m_activated = true;
    placeTextEditorDialog(this);
    if (m_editor->isEnabled())
        m_editor->setFocus();
}

void rk_e_mtxt::layOutFrames()
{
    if (!m_editor)
        return;
    const int px240 = core::scaledTwips(this, 240);
    m_editor->setGeometry(px240, px240, qMax(0, width() - core::scaledTwips(this, 480)),
                          qMax(0, height() - core::scaledTwips(this, 1000)));
    placeTextEditorButtons(this);
}

} // namespace zorvu::common
