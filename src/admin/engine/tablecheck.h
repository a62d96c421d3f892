#pragma once

#include <core/engine/result.h>
#include <core/engine/tabledef.h>

#include <QDate>
#include <QString>
#include <QTime>

#include <functional>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::admin {

// The lines of the maintenance logs: a timed line "[hh:mm:ss]" + three blanks + the text, and
// a table line "[hh:mm:ss]" + five blanks + the table's name padded or cut to 20 + " [" + the
// difference code + "] potrebno je ažurirati!".
QString timedLogLine(const QTime &time, const QString &text);
QString tableUpdateLine(const QTime &time, const QString &table, const QString &code);

// The difference code of a table whose comparison could not be made: it counts as differing.
inline const QString UnreadableTableCode = QStringLiteral("?");

// The difference code of the company table `table` with `columns` (as the company's catalogue
// reads them) against the fresh copy of the same name in `work`; UnreadableTableCode when the
// copy cannot be read.
QString compareWithWorkCopy(core::SyLibClsDataBase &work, const QString &table,
                            const core::TableStruct &columns);

// What the table check tells its window while it runs.
struct TableCheckEvents
{
    std::function<void(int tables)> started;         // the number of tables in the company database
    std::function<void(const QString &table)> table; // the table being compared
    // A table that differs from its definition, with its difference code.
    std::function<void(const QString &table, const QString &code)> differs;
    // After each table; false stops the check there.
    std::function<bool()> step;
};

struct TableCheckResult
{
    enum class End {
        WorkNotOpened,    // the work database could not be made
        DefinitionFailed, // a definition failed in the work database
        Interrupted,      // the stop request ended it
        InSync,           // every known table agrees with its definition; the version stamped
        NotInSync,        // some table differs (or could not be compared)
    };
    End end = End::WorkNotOpened;
    int differing = 0;
    bool diskFull = false; // the definition that failed found the work database's disk full
};

// Compares every table of `company` that `catalogue` (mode 2) names with a fresh copy made
// from its definition in the day's work database ST<yymmdd>.MDB in `workFolder` (made anew),
// with both definition gates opened for its length. The company's catalogue is read once;
// per-day tables and tables the catalogue does not know are passed over, a name that is no
// valid table name too. A differing row gets TMP_SELTAB 1 and TMP_NAPTAB its code (every other
// row 0); a table that cannot be compared gets the code "?". The definitions show no message
// of their own: the first that fails ends the check (DefinitionFailed, with diskFull where its
// disk is full). When every table agrees the database is stamped with `programVersion`
// (StampDatabaseVersion).
TableCheckResult RunTableCheck(core::SyLibClsDataBase &company, core::Recordset &catalogue,
                               const QString &workFolder, const QDate &day,
                               const QString &programVersion, const TableCheckEvents &events);

// Sets the settings' DcfgVer to `version` and, when DCFG has a row, writes it into its
// DCFG_VER, whatever that held (a newer version too). Fails with the provider's words.
[[nodiscard]] core::Status StampDatabaseVersion(core::SyLibClsDataBase &db, const QString &version);

} // namespace zorvu::admin
