#pragma once

namespace zorvu::core {

// SQLite's own sqlite3_step, loaded at the first call (sqliteondemand.cpp), or null where the
// library cannot be loaded: what a driver that shares the library resolves the name to.
void *sqliteLibraryStep();

} // namespace zorvu::core
