#pragma once

namespace zorvu::common {

// Connects this library to the program: the desktop's opener and the system's printer list
// for the shell helpers, and the e-mail form's entry.
void installCommonEntries();

} // namespace zorvu::common
