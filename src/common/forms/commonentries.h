#pragma once

namespace zorvu::common {

// Connects this library to the program: the desktop's opener and the system's printer list
// for the shell helpers, the e-mail form's entry and the plain-text editor dialog's.
void installCommonEntries();

} // namespace zorvu::common
