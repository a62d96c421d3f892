#include "codepicker.h"

#include <masterdata/forms/codeinput.h>

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace zorvu::joppd {

namespace {

class PickerKeys : public QObject
{
public:
    PickerKeys(QLineEdit *input, std::function<void()> open, std::function<bool()> isBlank)
        : QObject(input)
        , m_input(input)
        , m_open(std::move(open))
        , m_isBlank(std::move(isBlank))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_input || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool dropDown = key->key() == Qt::Key_F4 && modifiers == Qt::NoModifier;
        const bool emptyEnter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                                modifiers == Qt::NoModifier && m_isBlank();
        if (!dropDown && !emptyEnter)
            return false;
        m_open();
        return true;
    }

private:
    QLineEdit *m_input;
    std::function<void()> m_open;
    std::function<bool()> m_isBlank;
};

} // namespace

void attachCodePicker(QLineEdit *input, std::function<void()> open)
{
    attachCodePicker(input, std::move(open), [input] { return input->text().isEmpty(); });
}

void attachCodePicker(QLineEdit *input, std::function<void()> open, std::function<bool()> isBlank)
{
    masterdata::addDropDownButton(input, open);
    input->installEventFilter(new PickerKeys(input, std::move(open), std::move(isBlank)));
}

} // namespace zorvu::joppd
