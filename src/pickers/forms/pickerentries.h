#pragma once

namespace zorvu::pickers {

// Connects the code-list picker to the forms of the libraries below this one (the e-mail
// form's standard texts), which cannot name it themselves.
void installPickerEntries();

} // namespace zorvu::pickers
