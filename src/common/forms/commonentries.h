#pragma once

namespace zorvu::core {
class mainzorvu;
}

namespace zorvu::common {

// Connects this library's forms to the program: the login dialog, the desktop's opener, the
// company choice and creation, and every entry the menus call (about, update, posting
// period, password change, administrator lock).
void installCommonEntries(core::mainzorvu &window);

} // namespace zorvu::common
