#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace zorvu::common {

// The kinds of input control the control list and the navigation tell apart. A
// QPlainTextEdit or QTextEdit counts as a multi-line masked text input.
enum class ControlKind {
    TextBox,       // QLineEdit
    ListBox,       // QListView, QListWidget
    ComboBox,      // QComboBox
    TextInput,     // TextInput, or a multi-line text
    NumberInput,   // NumberInput
    DateInput,     // DateInput
    TimeInput,     // TimeInput
    CommandButton, // QPushButton
    Other,
};

ControlKind controlKind(const QWidget *control);
bool isMultiLineText(const QWidget *control);
// False for a control without a read-only state.
bool isReadOnlyInput(const QWidget *control);
// Selects the whole text of a text control; does nothing for other controls.
void selectAllText(QWidget *control);

// The control's background colour (its base colour for inputs, lists and combo boxes, its
// button colour for buttons, its window colour otherwise).
QColor backColor(const QWidget *control);
void setBackColor(QWidget *control, const QColor &color);

// The free text every control carries for its form ("Tag"), a dynamic property.
QString controlTag(const QWidget *control);
void setControlTag(QWidget *control, const QString &tag);
// The index of a control-array member, -1 for a plain control ("Index" property).
int controlIndex(const QWidget *control);
void setControlIndex(QWidget *control, int index);

// Gives the control the focus when it is enabled (a disabled control keeps none), bringing
// its tab page forward first.
void focusIfEnabled(QWidget *control);
// Disables an input and paints its background in the button colour, or enables it with its
// normal background.
void setGreyed(QWidget *input, bool greyed);

// The hourglass pointer for the life of the object.
class BusyPointer
{
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

} // namespace zorvu::common
