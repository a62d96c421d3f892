#pragma once

namespace zorvu::common {

// Installs the desktop's opener (documents, folders, URLs) and the system's printer list
// for the shell helpers; the start-up calls it once.
void installDesktopShell();

} // namespace zorvu::common
