#pragma once

#include <QLineEdit>

namespace zorvu::common {

// The masked text input of the forms: a one-line text with an optional input mask
// (QLineEdit's mask syntax). Keeps a selection made on entering it even when the mask moves
// the cursor.
class TextInput : public QLineEdit
{
    Q_OBJECT
public:
    explicit TextInput(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
};

} // namespace zorvu::common
