#pragma once

namespace zorvu::core::sy_mzorvu {

// The program's entry: splash, services, user defaults, colours, options, main window.
// Runs the event loop and returns the process's exit code.
int Main();

} // namespace zorvu::core::sy_mzorvu
