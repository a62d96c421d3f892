/*
 * Records where each key and mouse button was last pressed, together with a snapshot of how many
 * messages and modal windows had come up by then. A later question compares that snapshot with a
 * fresh one, and any difference means something came between the press and now. The modal count
 * comes from an event filter on the application, installed by watch; presses and releases arrive
 * through note. One record is kept per key or button, so a new press overwrites the last.
 */
#include "inputledger.h"

#include <core/engine/appservices.h>
#include <core/engine/sylibclsmsg.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace zorvu::common {

// Counts the modal windows shown, once each however many forms watch.
class ModalWindowCounter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            const auto *widget = static_cast<const QWidget *>(watched);
            // The show event reaches child widgets too, so only a window that is itself modal is
            // counted.
            if (widget->isWindow() && widget->isModal())
                ++InputLedger::instance().m_windows;
        }
        // The event is only counted and goes on to its receiver.
        return false;
    }
};

Interruptions currentInterruptions()
{
    Interruptions now;
    now.windows = InputLedger::instance().modalWindowsShown();
    // Without a message service the count stays 0 and the pointer null, so a service that appears
    // or is exchanged later also makes two snapshots differ.
    if (core::AppServices::exists() && core::app().MessageService) {
        now.messages = core::app().MessageService->shownCount();
        now.messageService = core::app().MessageService.get();
    }
    return now;
}

InputLedger &InputLedger::instance()
{
    static InputLedger ledger;
    return ledger;
}

void InputLedger::watch()
{
    // A call before the application object exists leaves the flag unset, so a later call can still
    // install the filter.
    if (m_watching || !qApp)
        return;
    m_watching = true;
    qApp->installEventFilter(new ModalWindowCounter(qApp));
}

bool InputLedger::note(QObject *receiver, QEvent *event)
{
    if (!receiver->isWidgetType())
        return false;
    const QObject *window = static_cast<QWidget *>(receiver)->window();
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        Press &press = m_keys[key->key()];
        // A press met again on its way up keeps what it found when it came; a key the tests
        // send carries no time, so a new press is known by the release before it.
        if (press.window == window && press.timestamp == key->timestamp() && !press.released)
            return false;
        // Assigning a whole new record also clears `released`, `spent` and `windowBefore` from the
        // press before.
        press = {window, currentInterruptions(), key->timestamp()};
        return true;
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        // Auto-repeat sends releases while the key is still held down; those must not end the
        // press.
        if (!key->isAutoRepeat())
            if (const auto found = m_keys.find(key->key()); found != m_keys.end())
                found->released = true;
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        Press &press = m_buttons[int(mouse->button())];
        if (press.window == window && press.timestamp == mouse->timestamp() && !press.released)
            return false;
        // Has to be worked out before the record is overwritten. With an interval of 400 ms, a
        // click in one window at 1000 and the next in another at 1200 keep the first window as
        // `windowBefore`; a next click at 1500 keeps none.
        const bool withinDoubleClick =
            press.window &&
            mouse->timestamp() - press.timestamp <= quint64(QApplication::doubleClickInterval());
        const QObject *before = withinDoubleClick ? press.window : nullptr;
        press = {window, currentInterruptions(), mouse->timestamp()};
        press.windowBefore = before;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        if (const auto found = m_buttons.find(int(mouse->button())); found != m_buttons.end())
            found->released = true;
        return false;
    }
    default:
        return false;
    }
}

bool InputLedger::keyPressIsCurrent(int key, const QObject *window) const
{
    const auto found = m_keys.constFind(key);
    // A press taken when two modal windows had been shown stops being current once a third
    // appears, even after that one is closed, because the counts do not go down.
    return found != m_keys.cend() && found->window == window && found->at == currentInterruptions();
}

bool InputLedger::buttonPressIsCurrent(int button, const QObject *window) const
{
    const auto found = m_buttons.constFind(button);
    return found != m_buttons.cend() && found->window == window && !found->spent &&
           found->at == currentInterruptions();
}

bool InputLedger::buttonPressFollowsOtherWindow(int button, const QObject *window) const
{
    const auto found = m_buttons.constFind(button);
    // A null `windowBefore` means no earlier click was close enough in time, and the answer is
    // then false.
    return found != m_buttons.cend() && found->windowBefore && found->windowBefore != window;
}

void InputLedger::spendButtonPress(int button)
{
    // The mark lasts until the next press of the button replaces the record; a button never
    // pressed has nothing to mark.
    if (const auto found = m_buttons.find(button); found != m_buttons.end())
        found->spent = true;
}

bool InputLedger::buttonPressIsSpent(int button) const
{
    const auto found = m_buttons.constFind(button);
    return found != m_buttons.cend() && found->spent;
}

} // namespace zorvu::common
