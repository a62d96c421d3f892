/*
 * Helps with typing and choosing in forms: completion from the database, drop-down lists sized to
 * the form, and a check for open work forms. Completion runs in two steps that share one flag. The
 * key reaction runs first and decides whether the coming text change may be completed; the change
 * then calls complete, which looks the typed text up and puts the found value in. Inputs either
 * get both steps wired by EnableAutoComplete or have their form call the two functions in that
 * order.
 */
#include "inputhelpers.h"

#include "controlprops.h"
#include "sy_ctrla.h"

#include <common/engine/recordhelpers.h>
#include <core/engine/appservices.h>
#include <core/forms/mainzorvu.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>

namespace zorvu::common::sy_util {

using namespace Qt::Literals::StringLiterals;

namespace {

// One flag for all inputs, set by the last key any of them reacted to; it stays until another key
// or SetAutoCompleteSuppressed changes it.
std::int16_t g_autoCompleteSuppressed = 0;

bool isSystemForm(const QWidget *form)
{
    return controlTag(form) == u"SYS"_s;
}

void stretch(QWidget *form, QComboBox *combo, bool full)
{
    if (!form || !combo)
        return;
    const int top = combo->mapTo(form, QPoint(0, 0)).y();
    // For a form 400 high and a combo box 20 high at y 100, 275 pixels are left below it, or 395
    // for the full list; with rows of 18 that gives 15 or 21 items.
    const int listHeight = full ? form->height() - 5 : form->height() - top - 5 - combo->height();
    // Qt gives -1 as the row hint of an empty list; the font height then serves as the row height,
    // and the divisor never gets below 1.
    const int rowHeight = std::max(1, combo->view() ? combo->view()->sizeHintForRow(0) : 0);
    combo->setMaxVisibleItems(
        std::max(1, listHeight / std::max(rowHeight, combo->fontMetrics().height())));
}

void complete(QLineEdit *input, const QString &statement, const QString &field,
              core::SyLibClsDataBase *db)
{
    if (!input || g_autoCompleteSuppressed == -1 || input->text().isEmpty())
        return;
    // Looked up at each completion, so a null `db` follows whichever company database is open at
    // that moment.
    core::SyLibClsDataBase *database = db ? db : core::app().CompanyDatabase.get();
    if (!database)
        return;
    const QString typed = input->text();
    // Kept from before the text is replaced, as the selection starts there: typed "Za" and found
    // "Zagreb" leave "greb" selected.
    const qsizetype typedLength = typed.size();
    const QString found = AutoCompleteLookup(*database, statement, field, typed);
    if (found.isEmpty())
        return;
    // QLineEdit::setText does not emit textEdited, so a completion does not set off another one.
    input->setText(found);
    // The completed tail is selected so that the next key replaces it.
    input->setSelection(int(std::min(typedLength, found.size())), int(found.size()));
}

void keyReaction(int keyCode, QLineEdit *input)
{
    switch (keyCode) {
    case 8:
    case 46:
        // Without this the text left after a deletion would be completed again at once, bringing
        // back what the user just removed.
        g_autoCompleteSuppressed = -1;
        break;
    case 9:
    case 13:
        if (input) {
            // Leaving the field accepts the proposed tail: it stays in the text, no longer
            // selected.
            input->deselect();
            input->setCursorPosition(int(input->text().size()));
        }
        g_autoCompleteSuppressed = -1;
        break;
    case 32:
        if (input) {
            // Space also accepts the tail. The cursor goes to the end with nothing selected, so
            // the space is added after the text instead of replacing the selection.
            if (input->hasSelectedText())
                input->setText(input->text());
            input->deselect();
            input->setCursorPosition(int(input->text().size()));
        }
        g_autoCompleteSuppressed = -1;
        break;
    default:
        g_autoCompleteSuppressed = 0;
        break;
    }
}

// Sees the keys of one input before the input does.
class AutoCompleteKeyFilter : public QObject
{
public:
    AutoCompleteKeyFilter(QLineEdit *input, QObject *parent)
        : QObject(parent)
        , m_input(input)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            keyReaction(keyCodeOf(key->key()), m_input);
        }
        // The key is only observed and still reaches the input, which then changes its text under
        // the flag just set.
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QLineEdit> m_input;
};

} // namespace

bool AreOnlySystemFormsOpen()
{
    QWidget *mainWindow = core::mainzorvu::instance();
    if (mainWindow) {
        const auto subWindows = core::mainzorvu::instance()->mdiArea()->subWindowList();
        for (const QMdiSubWindow *sub : subWindows) {
            // A subwindow with no form in it counts as a work form here.
            if (!sub->widget() || !isSystemForm(sub->widget()))
                return false;
        }
    }
    const auto windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        if (window == mainWindow || !window->isVisible())
            continue;
        const Qt::WindowType type = window->windowType();
        // Popups, tool tips and other helper windows are not forms and are passed over, as hidden
        // windows are above.
        if (type != Qt::Window && type != Qt::Dialog)
            continue;
        if (!isSystemForm(window))
            return false;
    }
    return true;
}

void StretchComboList(QWidget *form, QComboBox *combo)
{
    stretch(form, combo, false);
}

void StretchComboListFull(QWidget *form, QComboBox *combo)
{
    stretch(form, combo, true);
}

void ShowComboDropDown(QComboBox *combo, std::int16_t show)
{
    if (!combo)
        return;
    if (show != 0)
        combo->showPopup();
    else
        combo->hidePopup();
}

bool IsShiftKeyDown()
{
    // Asks for the state of the keyboard at this moment, not the one that came with the last event
    // handled.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

std::int16_t AutoCompleteSuppressed()
{
    return g_autoCompleteSuppressed;
}

void SetAutoCompleteSuppressed(std::int16_t value)
{
    g_autoCompleteSuppressed = value;
}

void AutoCompleteText(QLineEdit *input, const QString &statement, const QString &field,
                      core::SyLibClsDataBase *db)
{
    complete(input, statement, field, db);
}

void AutoCompleteTextKey(int keyCode, QLineEdit *input)
{
    keyReaction(keyCode, input);
}

void AutoCompleteCombo(QComboBox *combo, const QString &statement, const QString &field,
                       core::SyLibClsDataBase *db)
{
    if (combo && combo->isEditable())
        complete(combo->lineEdit(), statement, field, db);
}

void AutoCompleteComboKey(int keyCode, QComboBox *combo)
{
    // A combo box without an edit line still updates the shared flag; only the cursor and
    // selection steps fall away.
    keyReaction(keyCode, combo && combo->isEditable() ? combo->lineEdit() : nullptr);
}

void EnableAutoComplete(QLineEdit *input, const QString &statement, const QString &field,
                        core::SyLibClsDataBase *db)
{
    if (!input)
        return;
    // The filter belongs to the input and goes with it. Each call adds another filter and
    // connection, so an input should be wired once.
    input->installEventFilter(new AutoCompleteKeyFilter(input, input));
    // `db` is held as a bare pointer, so a database passed in must outlive the input.
    QObject::connect(input, &QLineEdit::textEdited, input,
                     [input, statement, field, db] { complete(input, statement, field, db); });
}

void EnableAutoComplete(QComboBox *combo, const QString &statement, const QString &field,
                        core::SyLibClsDataBase *db)
{
    if (!combo || !combo->isEditable())
        return;
    EnableAutoComplete(combo->lineEdit(), statement, field, db);
}

} // namespace zorvu::common::sy_util
