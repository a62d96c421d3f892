#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace zorvu::core {
struct RecordsetField;
}

namespace zorvu::common {

// The widest value an input must show whole, or an empty text where nothing says what it
// holds: a date or time input by its format, a masked text by its mask, a list by its widest
// item, and an input of `field` by the field: a text as its width of the widest capital, a
// number as its digits in the widest digit with the input's decimals; at most twelve
// characters, the decimal comma counted.
QString widestValue(const QWidget *input, const core::RecordsetField *field);

// The width (pixels) `input`, a one-line input or a list, needs to show `value` whole beside
// the buttons at its ends.
int widthShowing(const QWidget *input, const QString &value);

// Widens every input of `form` placed by coordinates that is narrower than its widest value
// (`widest`, empty: none) needs, never the text. What stands to its right on its row makes
// room: it moves right, or gives up width it does not need to show whole (a label beyond its
// caption, an input beyond its own widest value); a container that runs out of room widens
// in turn, up to the form.
void widenToValues(QWidget *form, const std::function<QString(const QWidget *)> &widest);

} // namespace zorvu::common
