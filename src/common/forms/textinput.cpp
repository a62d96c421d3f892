#include "textinput.h"

namespace zorvu::common {

TextInput::TextInput(QWidget *parent)
    : QLineEdit(parent)
{}

void TextInput::focusInEvent(QFocusEvent *event)
{
    const bool selected = hasSelectedText();
    QLineEdit::focusInEvent(event);
    if (selected && !hasSelectedText())
        selectAll();
}

} // namespace zorvu::common
