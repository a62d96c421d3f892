#pragma once

// The program's start-up to the first paint of its main window, beside a bare Qt main window.

namespace zorvu::bench {

// Starts the program (offscreen, on a program folder of its own, ending at the first paint)
// and the bare window in alternating rounds and prints both lines: a start on a folder the
// warm-up made, and the first start in an empty folder.
void measureStartup();

} // namespace zorvu::bench
