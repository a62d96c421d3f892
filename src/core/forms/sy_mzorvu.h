#pragma once

#include <functional>

namespace zorvu::core {
class mainzorvu;
}

namespace zorvu::core::sy_mzorvu {

// The program's entry: splash, services, user defaults, colours, options, main window.
// `setupWindow` connects the libraries above the core to the main window before it is shown.
// Runs the event loop and returns the process's exit code.
int Main(const std::function<void(mainzorvu &)> &setupWindow = {});

} // namespace zorvu::core::sy_mzorvu
