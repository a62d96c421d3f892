#pragma once

#include <functional>

class QLineEdit;

namespace zorvu::joppd {

// A code input's picker: its drop-down button, F4, and Enter while the input is empty run
// `open`; Enter in a filled input moves on as usual.
void attachCodePicker(QLineEdit *input, std::function<void()> open);

// As above, with `isBlank` deciding when Enter opens the picker instead of the empty text.
void attachCodePicker(QLineEdit *input, std::function<void()> open, std::function<bool()> isBlank);

} // namespace zorvu::joppd
