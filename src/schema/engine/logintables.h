#pragma once

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::schema {

// Makes sure of the system tables the login and the settings load need, in this order:
// SUSR, SRWD, SUSRRWD, SCFG, SUSRJED, DCFG, CERT, and the working year's PDVN and FGOD
// (those two whatever the switch). The definitions run with the table-existence switch at
// `checkTableExist`; their results are not looked at (the load reports what it cannot read).
void ensureLoginTables(core::SyLibClsDataBase &db, int checkTableExist);

// Installs ensureLoginTables as the settings load's base-table step, keeping the other
// login hooks.
void installLoginTables();

} // namespace zorvu::schema
