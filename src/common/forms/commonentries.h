#pragma once

namespace zorvu::common {

// Connects this library to the program: the desktop's opener and the system's printer list
// for the shell helpers.
void installCommonEntries();

} // namespace zorvu::common
