#pragma once

#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::schema {

// Makes sure of the system tables the login and the settings load need, in this order:
// SUSR, SRWD, SUSRRWD, SCFG, SUSRJED, DCFG, CERT, and the working year's PDVN and FGOD
// (those two whatever the switch). The definitions run with the table-existence switch at
// `checkTableExist`; their results are not looked at (the load reports what it cannot read).
void ensureLoginTables(core::SyLibClsDataBase &db, int checkTableExist);

// Makes sure of the tables the forms read and write but never make themselves: SFRM, the
// saved grid layouts; before that, brings the trip, cash-slip and layout tables an older
// program made to their definitions (upgradeCompanyTables). The definitions run with the
// table-existence switch at `checkTableExist`; a failure is logged and shown, and the
// company still opens. Then the business year's tables (ensureOpenYearTables).
void ensureWorkTables(core::SyLibClsDataBase &db, int checkTableExist);

// Where table checking is off for the open company's session, the tables of its business
// year are made when its marker table ZDOK<year> is missing (all or none, as the year
// change makes them). When they cannot be made, the session runs with table checking on,
// so that every form makes its own, and the user is told (openYearTablesMissingText).
// Called by ensureWorkTables.
void ensureOpenYearTables(core::SyLibClsDataBase &db);
QString openYearTablesMissingText(int year);

// Installs the core's table links (core/engine/tablelinks.h): the saved grid layouts run
// the definition of "TABLE004" with no name, under the switch of the moment.
void installTableLinks();

} // namespace zorvu::schema
