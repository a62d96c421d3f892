#pragma once

#include <QHash>
#include <QtGlobal>

class QEvent;
class QObject;

namespace zorvu::common {

// What has come up over the forms so far: the messages asked for (shown or scripted) and the
// modal windows shown. A key or a click during whose handling this changed has met a message
// or another window on its way.
struct Interruptions
{
    quint64 windows = 0;
    quint64 messages = 0;
    const void *messageService = nullptr; // compared, never followed
    friend bool operator==(const Interruptions &, const Interruptions &) = default;
};
Interruptions currentInterruptions();

// Which window received the press of each key and mouse button, and what had come up by
// then, over every window of the program. Once watching, it counts every modal window shown;
// the form kit hands it the key and mouse events it sees and asks it whether a press came to
// the form itself with nothing come up since.
class InputLedger
{
public:
    static InputLedger &instance();

    // Starts counting the modal windows shown (once; the form kit calls it as its first form
    // is shown).
    void watch();

    // Takes in a key or mouse button press or release sent to `receiver`, a widget; true for
    // a press not seen before. The same event handed in again (by another form, or on its way
    // up the parents) changes nothing.
    bool note(QObject *receiver, QEvent *event);

    // Whether the last press of `key` came to `window` and nothing came up since.
    bool keyPressIsCurrent(int key, const QObject *window) const;
    // Whether the last press of `button` came to `window`, was not spent and nothing came up
    // since.
    bool buttonPressIsCurrent(int button, const QObject *window) const;
    // Whether the press of `button` just before the last one, within a double click's time
    // (its first click), went to a window other than `window`.
    bool buttonPressFollowsOtherWindow(int button, const QObject *window) const;
    // Marks the last press of `button` spent: its release acts on nothing.
    void spendButtonPress(int button);
    bool buttonPressIsSpent(int button) const;

    quint64 modalWindowsShown() const { return m_windows; }

private:
    InputLedger() = default;
    friend class ModalWindowCounter;

    // Windows are compared, never followed: a record may outlive its window.
    struct Press
    {
        const QObject *window = nullptr;
        Interruptions at{};
        quint64 timestamp = 0;
        bool released = false;
        bool spent = false;
        const QObject *windowBefore = nullptr;
    };

    QHash<int, Press> m_keys;
    QHash<int, Press> m_buttons;
    quint64 m_windows = 0;
    bool m_watching = false;
};

} // namespace zorvu::common
