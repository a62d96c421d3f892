#pragma once

namespace zorvu::core {
class mainzorvu;
}

namespace zorvu::schema {

// Connects this library to the program: the base tables the login makes sure of, and the
// business-year change the menus and the status bar call.
void installSchemaEntries(core::mainzorvu &window);

} // namespace zorvu::schema
