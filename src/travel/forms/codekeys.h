#pragma once

#include <masterdata/forms/codeinput.h>

#include <common/forms/workform.h>

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>

#include <functional>

namespace zorvu::travel {

// Page Down alone, on its release, which saves in the trip editor and the drive's note
// dialog as Shift+F2 does.
inline common::FormKey PageDownSaves(common::WorkForm *form)
{
    return {Qt::Key_PageDown, Qt::NoModifier, common::KeyPhase::Release, [form] { form->ok(); }};
}

// A code input of the trip and locco forms: its drop-down button opens the code list, and so
// does Enter while `isEmpty` holds (a filled input moves on along the control list).
class CodeKeys : public QObject
{
public:
    static void attach(QLineEdit *input, std::function<bool()> isEmpty, std::function<void()> open)
    {
        masterdata::addDropDownButton(input, open);
        input->installEventFilter(new CodeKeys(input, std::move(isEmpty), std::move(open)));
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                           modifiers == Qt::NoModifier;
        const bool dropDown = (key->key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
                              (key->key() == Qt::Key_Down && modifiers == Qt::AltModifier);
        if (!dropDown && !(enter && m_isEmpty()))
            return false;
        m_open();
        return true;
    }

private:
    CodeKeys(QLineEdit *input, std::function<bool()> isEmpty, std::function<void()> open)
        : QObject(input)
        , m_isEmpty(std::move(isEmpty))
        , m_open(std::move(open))
    {}

    std::function<bool()> m_isEmpty;
    std::function<void()> m_open;
};

// Runs an action when the user leaves an input (not when the window loses the focus).
class FocusOutHook : public QObject
{
public:
    // The hook belongs to the input; its owner deletes it first when the action must not
    // outlive the owner (an input loses its focus while its window is destroyed).
    static FocusOutHook *attach(QWidget *input, std::function<void()> left)
    {
        auto *hook = new FocusOutHook(input, std::move(left));
        input->installEventFilter(hook);
        return hook;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_left();
        }
        return false;
    }

private:
    FocusOutHook(QWidget *input, std::function<void()> left)
        : QObject(input)
        , m_left(std::move(left))
    {}

    std::function<void()> m_left;
};

} // namespace zorvu::travel
