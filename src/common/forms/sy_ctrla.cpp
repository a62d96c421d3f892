/*
 * Turns the Qt events of a form's controls into the signals of a single list, with numeric key
 * codes and twips. Add gives each control a sy_ctrli sink, which watches it through event filters
 * and connections and calls the list's Raise methods; those emit the signals and colour the
 * control in focus. Key codes travel by reference, so after a signal the sink reads the value back
 * and passes the key on, replaces it or drops it. Handlers may remove controls while an event is
 * being reported, so sinks are detached at once and deleted later.
 */
#include "sy_ctrla.h"

#include "formbuilder.h"

#include <core/engine/appservices.h>
#include <core/engine/twips.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kUp = 38;
constexpr int kDown = 40;
constexpr int kF10 = 121;

struct KeyPair
{
    int qt;
    int code;
};

// Both lookups take the first match, so order matters where a code appears twice: 13 turns back
// into Return, not the keypad's Enter, and 9 into Tab, not Backtab.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},    {Qt::Key_Escape, 27},  {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},   {Qt::Key_Backspace, 8}, {Qt::Key_Space, 32},   {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},      {Qt::Key_Home, 36},    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},       {Qt::Key_Right, 39},    {Qt::Key_Down, 40},    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},   {Qt::Key_Shift, 16},    {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
};

bool forwardsEvents(ControlKind kind)
{
    // A control of kind Other can be in the list and be found there, but it raises no events.
    return kind != ControlKind::Other;
}

bool isTextKind(ControlKind kind)
{
    // These are the kinds for which a left mouse release also counts as a click; see the mouse
    // branch of eventFilter.
    switch (kind) {
    case ControlKind::TextBox:
    case ControlKind::TextInput:
    case ControlKind::NumberInput:
    case ControlKind::DateInput:
    case ControlKind::TimeInput:
        return true;
    default:
        return false;
    }
}

int mouseButtonOf(Qt::MouseButtons buttons)
{
    // The buttons are added up as bits, so left and right held together give 3.
    int b = 0;
    if (buttons & Qt::LeftButton)
        b |= 1;
    if (buttons & Qt::RightButton)
        b |= 2;
    if (buttons & Qt::MiddleButton)
        b |= 4;
    return b;
}

// Controls whose focus colouring and focus events the list leaves out.
bool skipsFocusHandling(QWidget *control)
{
    // Read-only state is asked anew on each focus change, so it may be switched while the form is
    // open.
    const ControlKind kind = controlKind(control);
    if (kind == ControlKind::CommandButton)
        return true;
    const bool readOnlyKind = kind == ControlKind::TextInput || kind == ControlKind::NumberInput ||
                              kind == ControlKind::DateInput;
    return readOnlyKind && isReadOnlyInput(control);
}

QColor focusColor()
{
    // Without application services the colour comes from default-constructed options.
    const core::WorkstationOptions defaults;
    const int bgr = core::AppServices::exists() ? core::app().options.OptUnosBackcolor
                                                : defaults.OptUnosBackcolor;
    return colorFromBgr(bgr);
}

} // namespace

int keyCodeOf(int qtKey)
{
    // Qt's values for letters and digits are their ASCII codes, so they need no table.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    // Function keys run without gaps in both numberings: F1 is 112, F10 is 121 and F24 is 135.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    for (const KeyPair &k : kKeys) {
        if (k.qt == qtKey)
            return k.code;
    }
    // 0 stands for a key without a code; handleKey then raises no KeyDown for it, and handleKeyUp
    // no KeyUp.
    return 0;
}

int qtKeyOf(int keyCode)
{
    // The reverse of keyCodeOf, with the same ranges: 112 to 135 are F1 to F24.
    if ((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9'))
        return keyCode;
    if (keyCode >= 112 && keyCode <= 135)
        return Qt::Key_F1 + (keyCode - 112);
    for (const KeyPair &k : kKeys) {
        if (k.code == keyCode)
            return k.qt;
    }
    return Qt::Key_unknown;
}

int shiftStateOf(Qt::KeyboardModifiers modifiers)
{
    // Shift is 1, Ctrl 2 and Alt 4, so Ctrl+Shift gives 3. Navigation compares the result with 0
    // and ignores keys with any of the three.
    int s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= 1;
    if (modifiers & Qt::ControlModifier)
        s |= 2;
    if (modifiers & Qt::AltModifier)
        s |= 4;
    return s;
}

// --- sink ---

void sy_ctrli::AttachControl(QWidget *control, sy_ctrla *owner)
{
    m_control = control;
    m_owner = owner;
    // The kind is determined once, here, and decides both the connections below and how events are
    // handled later.
    m_kind = controlKind(control);
    if (!forwardsEvents(m_kind))
        return;
    control->installEventFilter(this);
    // Mouse events of scrolling controls arrive at their viewport.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control)) {
        m_viewport = area->viewport();
        m_viewport->installEventFilter(this);
    }

    // detach removes only the event filters. These connections stay until the sink is deleted, and
    // the owner test silences them in the meantime.
    const auto change = [this] {
        if (m_owner && m_control)
            m_owner->RaiseChange(m_control);
    };
    const auto click = [this] {
        if (m_owner && m_control)
            m_owner->RaiseClick(m_control);
    };
    switch (m_kind) {
    case ControlKind::TextBox:
    case ControlKind::NumberInput:
    case ControlKind::DateInput:
    case ControlKind::TimeInput:
        connect(static_cast<QLineEdit *>(control), &QLineEdit::textChanged, this, change);
        break;
    // A text input may be built on any of three editor classes, so the class is tested at run
    // time; the kinds above are cast to QLineEdit directly.
    case ControlKind::TextInput:
        if (auto *e = qobject_cast<QLineEdit *>(control))
            connect(e, &QLineEdit::textChanged, this, change);
        else if (auto *e = qobject_cast<QPlainTextEdit *>(control))
            connect(e, &QPlainTextEdit::textChanged, this, change);
        else if (auto *e = qobject_cast<QTextEdit *>(control))
            connect(e, &QTextEdit::textChanged, this, change);
        break;
    case ControlKind::ComboBox: {
        auto *combo = static_cast<QComboBox *>(control);
        // Typing in the edit field is a change, while choosing another entry is a click. The index
        // signal also fires when code sets the index, so that raises Click too.
        connect(combo, &QComboBox::editTextChanged, this, change);
        connect(combo, &QComboBox::currentIndexChanged, this, click);
        // The drop-down list lives in a popup window of its own.
        if (QWidget *container = combo->view()->parentWidget(); container && container != combo) {
            m_popup = container;
            container->installEventFilter(this);
        }
        break;
    }
    case ControlKind::ListBox:
        // QListWidget reports its current row itself. Any other view is followed through the
        // selection model it has at this moment, so its model must be set before the control is
        // added.
        if (auto *list = qobject_cast<QListWidget *>(control))
            connect(list, &QListWidget::currentRowChanged, this, click);
        else if (auto *view = qobject_cast<QAbstractItemView *>(control);
                 view && view->selectionModel())
            connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, click);
        break;
    case ControlKind::CommandButton:
        connect(static_cast<QPushButton *>(control), &QPushButton::clicked, this, click);
        break;
    case ControlKind::Other:
        break;
    }
}

void sy_ctrli::detach()
{
    // The owner is cleared first. Events and signals that still reach the sink before its deletion
    // then find no owner and are ignored.
    m_owner = nullptr;
    if (m_control)
        m_control->removeEventFilter(this);
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    if (m_popup)
        m_popup->removeEventFilter(this);
}

bool sy_ctrli::eventFilter(QObject *watched, QEvent *event)
{
    // While deliver sends a replacement key, that event passes through this filter as well.
    // Letting it through keeps the key from being raised again, which could go on without end.
    if (m_replaying || !m_control || !m_owner)
        return false;
    // Only the showing of the popup is reported, as DropDown; its other events pass untouched.
    if (watched == m_popup) {
        if (event->type() == QEvent::Show)
            m_owner->RaiseDropDown(m_control);
        return false;
    }
    switch (event->type()) {
    case QEvent::FocusIn: {
        // m_focused pairs the two focus events. After a popup closes or the window becomes active
        // again, the control gets a FocusIn without having reported a loss, and this test drops
        // it.
        if (watched != m_control || m_focused)
            return false;
        m_focused = true;
        m_owner->RaiseGotFocus(m_control);
        return false;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Opening a drop-down or switching windows does not leave the control.
        if (watched != m_control || !m_focused || reason == Qt::PopupFocusReason ||
            reason == Qt::ActiveWindowFocusReason)
            return false;
        m_focused = false;
        m_owner->RaiseLostFocus(m_control);
        return false;
    }
    // Keys count only when they arrive at the control itself, not at its viewport. A true result
    // stops the event here.
    case QEvent::KeyPress:
        return watched == m_control && handleKey(static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease:
        return watched == m_control && handleKeyUp(static_cast<QKeyEvent *>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        // Mouse events on a combo box are not reported; its clicks come from index changes
        // instead.
        if (m_kind == ControlKind::ComboBox)
            return false;
        auto *me = static_cast<QMouseEvent *>(event);
        // For a move, button() is always none, so the buttons held down are used. Press and
        // release name the one button that changed.
        int button =
            mouseButtonOf(event->type() == QEvent::MouseMove ? me->buttons() : me->button());
        int shift = shiftStateOf(me->modifiers());
        const QPointF at = me->position();
        // Multiplying the factor for one pixel keeps the fraction of the position: at 15 twips per
        // pixel, 10.5 pixels become 157.5.
        float x = float(core::pixelsToTwips(1) * at.x());
        float y = float(core::pixelsToTwips(1) * at.y());
        if (event->type() == QEvent::MouseButtonPress)
            m_owner->RaiseMouseDown(m_control, button, shift, x, y);
        else if (event->type() == QEvent::MouseMove)
            m_owner->RaiseMouseMove(m_control, button, shift, x, y);
        else {
            m_owner->RaiseMouseUp(m_control, button, shift, x, y);
            // Text inputs have no clicked signal, so the left release stands in for it. Control
            // and owner are tested again because the MouseUp handler may have removed the control.
            if (isTextKind(m_kind) && me->button() == Qt::LeftButton && m_control && m_owner)
                m_owner->RaiseClick(m_control);
        }
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // Returning false afterwards leaves the double click to the control, so its own reaction
        // still happens.
        if (m_kind != ControlKind::CommandButton)
            m_owner->RaiseDblClick(m_control);
        return false;
    default:
        return false;
    }
}

void sy_ctrli::deliver(int qtKey, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent replacement(QEvent::KeyPress, qtKey, modifiers, text);
    // The flag must cover the whole call. sendEvent returns only after the event has been handled,
    // so it can be reset straight afterwards.
    m_replaying = true;
    QCoreApplication::sendEvent(m_control, &replacement);
    m_replaying = false;
}

// One key press is the form's key-down and, for a key that types a character, its key
// press. Setting either to 0 swallows the key; changing it sends the changed key on instead.
bool sy_ctrli::handleKey(QKeyEvent *event)
{
    // A handler may destroy the control, so a guarded pointer is kept and tested after each signal
    // before the control is used again.
    QPointer<QWidget> control = m_control;
    const int code = keyCodeOf(event->key());
    const int shift = shiftStateOf(event->modifiers());
    if (code != 0) {
        int keyCode = code;
        int keyShift = shift;
        if (m_kind == ControlKind::ListBox || m_kind == ControlKind::ComboBox) {
            // Every other key stays with the list, so the arrows move inside it, unless the
            // form moves along its controls on them.
            const bool arrow = (code == kDown || code == kUp) && shift == 0 &&
                               m_kind == ControlKind::ComboBox && m_owner->arrowsLeaveComboBoxes();
            if ((code == kEnter && shift == 0) || arrow)
                m_owner->RaiseKeyDown(control, keyCode, keyShift);
        } else if (m_kind == ControlKind::TextInput && code == kEscape) {
            // Escape in a text input is announced as F10, in a separate variable. What a handler
            // writes there is not read back, so it cannot change or swallow the Escape itself.
            int f10 = kF10;
            m_owner->RaiseKeyDown(control, f10, keyShift);
        } else {
            m_owner->RaiseKeyDown(control, keyCode, keyShift);
        }
        // True ends the event: the control is gone or off the list, or the handler set the code to
        // 0. No KeyPress follows either.
        if (!control || !m_owner || keyCode == 0)
            return true;
        // A key that moved the focus away is spent.
        QWidget *now = control->window()->focusWidget();
        // Without this, an Enter that moved the focus would still act in the control just left.
        // Focus inside the control, such as a combo box's editor, does not count as having moved.
        if (now && now != control && !control->isAncestorOf(now))
            return true;
        // Only a changed key code is acted on; a changed shift value is not, as the replacement
        // carries the modifiers of the real event.
        if (keyCode != code) {
            // Letters and digits need text to type anything. A code changed from 65 to 66 is
            // delivered as key B with the text "B"; one changed to 40 goes out as Down without
            // text.
            const bool typed =
                (keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9');
            deliver(qtKeyOf(keyCode), event->modifiers(),
                    typed ? QString(QChar(keyCode)) : QString());
            return true;
        }
    }
    const QString text = event->text();
    // Keys without text, such as arrows and function keys, raise no KeyPress and go on to the
    // control.
    if (text.isEmpty())
        return false;
    // Only the first character of the text is offered to handlers.
    const int original = text.at(0).unicode();
    int keyAscii = original;
    m_owner->RaiseKeyPress(control, keyAscii);
    if (!control || !m_owner || keyAscii == 0)
        return true;
    if (keyAscii != original) {
        // Printable ASCII keys carry their upper-case character as key; others only text.
        const int key = keyAscii >= 32 && keyAscii < 127 ? QChar(keyAscii).toUpper().unicode()
                        : keyAscii < 32                  ? qtKeyOf(keyAscii)
                                                         : int(Qt::Key_unknown);
        // If a handler turns a comma (44) into a full stop (46), the control receives key 46 with
        // the text "."; changing "a" to "b" (98) sends key 66 with the text "b".
        deliver(key, event->modifiers(), QString(QChar(keyAscii)));
        return true;
    }
    return false;
}

bool sy_ctrli::handleKeyUp(QKeyEvent *event)
{
    // List and combo boxes raise no KeyUp at all, not even for Enter, which does raise KeyDown.
    if (m_kind == ControlKind::ListBox || m_kind == ControlKind::ComboBox)
        return false;
    const int code = keyCodeOf(event->key());
    if (code == 0)
        return false;
    int keyCode = code;
    int shift = shiftStateOf(event->modifiers());
    m_owner->RaiseKeyUp(m_control, keyCode, shift);
    // Setting the code to 0 swallows the release; any other change is ignored, since no
    // replacement is sent here.
    return keyCode == 0 && m_control;
}

// --- list ---

sy_ctrla::sy_ctrla(QObject *parent)
    : QObject(parent)
{}

sy_ctrla::~sy_ctrla()
{
    // The sinks are children of the list and are deleted only after this body, when the entries
    // are already gone. Detaching stops them from calling the list in between.
    for (Entry &e : m_entries)
        e.sink->detach();
}

void sy_ctrla::Add(QWidget *control)
{
    if (!control)
        return;
    // The background is noted before the duplicate test, so adding a listed control again
    // refreshes the remembered colour without a second sink. White is stored as "BCK:16777215",
    // and RaiseLostFocus reads it back.
    setControlTag(control, u"BCK:"_s + QString::number(bgrFromColor(backColor(control))));
    if (indexOf(control) >= 0)
        return;
    auto *sink = new sy_ctrli(this);
    sink->AttachControl(control, this);
    // A control that goes away leaves the list.
    const auto gone = connect(control, &QObject::destroyed, this, [this, sink] {
        // The entry is searched by its sink because positions shift when others are removed.
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].sink == sink) {
                // This erases the entry being looked at, so the loop must not continue. The
                // position is raised by one because Remove counts from 1.
                Remove(int(i) + 1);
                return;
            }
        }
    });
    m_entries.push_back({control, sink, gone});
}

int sy_ctrla::indexOf(const QWidget *control) const
{
    // The result counts from 0, with -1 for a control not in the list; the public methods count
    // from 1.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].control == control)
            return int(i);
    }
    return -1;
}

QWidget *sy_ctrla::Item(int index) const
{
    // Out-of-range positions give null, so a caller may pass a computed position and test the
    // result.
    if (index < 1 || index > Count())
        return nullptr;
    return m_entries[size_t(index - 1)].control;
}

void sy_ctrla::Remove(QWidget *control)
{
    const int i = indexOf(control);
    if (i >= 0)
        Remove(i + 1);
}

void sy_ctrla::Remove(int index)
{
    if (index < 1 || index > Count())
        return;
    // The reference points into the vector, so erasing the entry has to be the last step.
    Entry &e = m_entries[size_t(index - 1)];
    // Otherwise the control's later destruction would still start the search for an entry that has
    // gone.
    disconnect(e.destroyedConnection);
    // The sink may be the one reporting the event that led here: it goes once that is done.
    e.sink->detach();
    e.sink->deleteLater();
    m_entries.erase(m_entries.begin() + (index - 1));
}

int sy_ctrla::Count() const
{
    return int(m_entries.size());
}

QList<QWidget *> sy_ctrla::controls() const
{
    // The result is a separate list, so it can be walked while controls are added or removed.
    QList<QWidget *> out;
    for (const Entry &e : m_entries)
        out.append(e.control);
    return out;
}

QString sy_ctrla::ControlName(int index) const
{
    return ControlName(Item(index));
}

QString sy_ctrla::ControlName(QWidget *control) const
{
    // Null and unlisted controls give an empty name, which also covers an index out of range in
    // the overload above.
    if (!control || indexOf(control) < 0)
        return QString();
    // A member of a control array with the object name "txt" and index 2 is called "txt(2)"; a
    // negative index means no array, and the plain object name is used.
    const int arrayIndex = controlIndex(control);
    if (arrayIndex >= 0)
        return control->objectName() + u'(' + QString::number(arrayIndex) + u')';
    return control->objectName();
}

void sy_ctrla::RaiseChange(QWidget *control)
{
    Q_EMIT Change(control);
}

void sy_ctrla::RaiseClick(QWidget *control)
{
    Q_EMIT Click(control);
}

void sy_ctrla::RaiseDblClick(QWidget *control)
{
    Q_EMIT DblClick(control);
}

void sy_ctrla::RaiseGotFocus(QWidget *control)
{
    if (skipsFocusHandling(control))
        return;
    // Selection and colour are set before the signal, so a GotFocus handler sees the final state
    // and can still override either.
    selectAllText(control);
    setBackColor(control, focusColor());
    Q_EMIT GotFocus(control);
}

void sy_ctrla::RaiseLostFocus(QWidget *control)
{
    if (skipsFocusHandling(control))
        return;
    // The original background comes from the tag Add wrote. If the tag has been replaced or holds
    // no number after "BCK:", the control turns white. Colour is restored before LostFocus, so a
    // handler can set another.
    const QString tag = controlTag(control);
    bool ok = false;
    const int bgr = tag.startsWith(u"BCK:"_s) ? tag.mid(4).toInt(&ok) : 0;
    setBackColor(control, ok ? colorFromBgr(bgr) : QColor(Qt::white));
    Q_EMIT LostFocus(control);
}

void sy_ctrla::RaiseKeyPress(QWidget *control, int &KeyAscii)
{
    // The value is passed by reference, so a handler must be connected directly for its change to
    // be back when the sink reads it.
    Q_EMIT KeyPress(control, KeyAscii);
}

void sy_ctrla::RaiseKeyDown(QWidget *control, int &KeyCode, int &Shift)
{
    // handleKey reads KeyCode after this returns; HandleNavigationKey's wrapper uses that to
    // swallow an Enter that pressed a button.
    Q_EMIT KeyDown(control, KeyCode, Shift);
}

void sy_ctrla::RaiseKeyUp(QWidget *control, int &KeyCode, int &Shift)
{
    Q_EMIT KeyUp(control, KeyCode, Shift);
}

void sy_ctrla::RaiseMouseDown(QWidget *control, int &Button, int &Shift, float &X, float &Y)
{
    // Mouse values are also references, but the sink does not read them back, so a changed value
    // reaches only handlers called later for the same signal.
    Q_EMIT MouseDown(control, Button, Shift, X, Y);
}

void sy_ctrla::RaiseMouseUp(QWidget *control, int &Button, int &Shift, float &X, float &Y)
{
    Q_EMIT MouseUp(control, Button, Shift, X, Y);
}

void sy_ctrla::RaiseMouseMove(QWidget *control, int &Button, int &Shift, float &X, float &Y)
{
    Q_EMIT MouseMove(control, Button, Shift, X, Y);
}

void sy_ctrla::RaiseScroll(QWidget *control)
{
    Q_EMIT Scroll(control);
}

void sy_ctrla::RaiseDropDown(QWidget *control)
{
    // The focus colour is set here without the checks of RaiseGotFocus, and the text is not
    // selected.
    setBackColor(control, focusColor());
    Q_EMIT DropDown(control);
}

} // namespace zorvu::common
