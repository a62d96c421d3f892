#pragma once

namespace zorvu::core {
class mainzorvu;
}

namespace zorvu::company {

// Connects this library to the program: every step of the settings load (base and work
// tables, the login dialog), the company choice and creation, and every entry the menus and
// the status bar call (about, update, business year, posting period, password change,
// administrator lock).
void installCompanyEntries(core::mainzorvu &window);

} // namespace zorvu::company
