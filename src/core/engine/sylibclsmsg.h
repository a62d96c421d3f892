#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace zorvu::core {

// Standard message results; Esc gives NoResult.
enum MessageResult : std::int16_t {
    NoResult = 0,
    ResultOk = 1,
    ResultCancel = 2,
    ResultAbort = 3,
    ResultRetry = 4,
    ResultIgnore = 5,
    ResultYes = 6,
    ResultNo = 7,
};

enum class MessageIcon { None, Stop, Question, Exclamation, Information };

// The style of a plain notice with the exclamation mark and an OK button.
inline constexpr int StyleExclamationOk = 48;

// The parts of a message's Buttons value: help flag, default button, icon and button set.
struct MessageStyle
{
    bool help = false;
    int defaultButton = 0; // index among the shown buttons
    MessageIcon icon = MessageIcon::None;
    QStringList captions;      // shown buttons, left to right, "&Pomoć" last when asked for
    std::vector<int> results;  // result of each caption; -1 for "&Pomoć", which does not close
    std::vector<int> tabOrder; // indexes of the buttons in focus order
};

// Reads a Buttons value the way the message dialog does; parts it cannot read leave no icon
// or no buttons (only Esc then closes the dialog).
MessageStyle decodeMessageStyle(int buttons);

struct MessageRequest
{
    QString prompt;
    int buttons = 0;
    QString title; // the caption actually shown (the executable's name when empty)
};

// Answers for the scripted mode of the message service: each message takes the next queued
// answer, or its default button's result when the queue is empty. Every message is recorded.
struct MessageScript
{
    std::deque<int> answers;
    std::vector<MessageRequest> shown;

    // The prompts shown so far, in order.
    QStringList prompts() const;
};

// The message service: every question and notice of the program goes through MsgBox, so
// engine code asks without knowing how the question is shown. The forms layer installs the
// program's own dialog as the presenter; tests install a script.
class SyLibClsMsg
{
public:
    using Presenter = std::function<int(const MessageRequest &)>;

    SyLibClsMsg() = default;

    // Shows the message and returns its result code; HelpFile and Context are accepted and
    // not used.
    std::int16_t MsgBox(const QString &Prompt, int Buttons = 0, const QString &Title = QString(),
                        const QString &HelpFile = QString(), int Context = 0);

    // Sounds the system beep some messages come with; the presenter's beeper sounds it, the
    // scripted mode stays silent.
    void Beep() const;

    // How many messages were asked for so far, shown or scripted: the form kit tells by it
    // whether a key or a click met a message on its way.
    std::uint64_t shownCount() const { return m_shownCount; }

    void setPresenter(Presenter presenter) { m_presenter = std::move(presenter); }
    void setBeeper(std::function<void()> beeper) { m_beeper = std::move(beeper); }
    // Scripted mode: no dialog; answers come from the script and every message is recorded.
    void setScript(std::shared_ptr<MessageScript> script) { m_script = std::move(script); }
    const std::shared_ptr<MessageScript> &script() const { return m_script; }

private:
    Presenter m_presenter;
    std::function<void()> m_beeper;
    std::shared_ptr<MessageScript> m_script;
    std::uint64_t m_shownCount = 0;
};

} // namespace zorvu::core
