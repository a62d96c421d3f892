#pragma once

#include <QLineEdit>

namespace zorvu::common {

// Why `text` cannot stand in a one-line text input: a NUL (no database column or file takes
// it) or a line break (the value is one line); empty when it can. The message is the user's.
QString singleLineTextProblem(const QString &text);

// Makes `input` refuse what singleLineTextProblem refuses: a paste, a drop or an insert that
// would bring it in leaves the text as it was, and the user is told why. Text the program
// sets is not checked here; the form's OK is.
void refuseLineBreaksAndNul(QLineEdit *input);

// Makes `input` take no more than `width` characters besides the surrounding blanks a save
// trims: a typed or pasted edit that would go beyond is refused, a paste with the reason. Text
// the program sets is kept and checked by the save. An input with a validator of its own takes
// `width` as its maximum length.
void capStoredLength(QLineEdit *input, int width);
// The most characters `input` takes: the width `capStoredLength` gave it, else its maximum
// length (0 for none).
int storedLengthOf(const QLineEdit *input);

// The masked text input of the forms: a one-line text with an optional input mask
// (QLineEdit's mask syntax) that refuses NUL and line breaks. Keeps a selection made on
// entering it even when the mask moves the cursor.
class TextInput : public QLineEdit
{
    Q_OBJECT
public:
    explicit TextInput(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
};

} // namespace zorvu::common
