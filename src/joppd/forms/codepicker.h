#pragma once

#include <functional>

class QLineEdit;

namespace zorvu::common {
class WorkForm;
}

namespace zorvu::joppd {

// A code input's picker on `form`: its drop-down button, F4, Alt+Down, and Enter while the
// input is empty run `open`; Enter in a filled input moves on as usual.
void attachCodePicker(common::WorkForm &form, QLineEdit *input, std::function<void()> open);

// As above, with `isBlank` deciding when Enter opens the picker instead of the empty text.
void attachCodePicker(common::WorkForm &form, QLineEdit *input, std::function<void()> open,
                      std::function<bool()> isBlank);

} // namespace zorvu::joppd
