#pragma once

#include <core/engine/tabledef.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::schema {

// The process settings a definition run reads. Callers that must have their tables whatever
// the company says (login, year change, structure check) pass a copy with the switches on.
struct TableRunSettings
{
    int ScfgChecktableexist = 1; // 0: gated definitions return true without looking
    int OptTableStructure = 0;   // 1: an existing table is compared with its definition
    int ScfgVorakdimg = 0;       // 1: opens the gate of the image table alone
    int ScfgVorakdreg = 0;       // 1: the digital registry has a database of its own
    int ScfgFinfkon16 = 0;       // year from which the chart of accounts carries it in its name
    int CompanyGod = 0;          // working year, 1901..2998, for per-year table names
    bool quiet = false;          // true: a definition shows no message of its own; the
                                 // caller tells the user what came of the whole run

    // The running process's values: the workstation options (Table_Exist stands in for
    // the company's CHECKTABLEEXIST until the settings load replaces it) and the open
    // company's year.
    static TableRunSettings current();
};

// Who opens the gate of a definition.
enum class TableGate {
    Ungated,                 // checked on every call
    CheckTableExist,         // only while ScfgChecktableexist is 1 (or forced)
    CheckTableExistOrImages, // also while ScfgVorakdimg is 1
    DigitalRegistry,         // also while ScfgVorakdreg is 1: the registry's own database
                             // must get its table whatever the company switch says
};

// How the table's name is taken.
enum class TableNameRule {
    Fixed,            // always the base name; a given name is ignored
    PerYear,          // the given name, else the base name and the working year
    FixedUnlessGiven, // the given name, else the base name
    PreviousYear,     // the given name, else the base name and the year before the working year
    ChartOfAccounts,  // the given name, else the base name and the chart-of-accounts suffix
};

// What the dispatcher passes besides the database.
enum class TableArguments {
    Name,         // (db, name)
    NameAndForce, // (db, name, force); the dispatcher forces
    Force,        // (db, force); the dispatcher forces
};

// How a definition finishes after creating its missing table.
enum class TableCreation {
    Plain,            // the creation's result
    CheckedAgain,     // whether the table exists now
    WithMessage,      // a failed creation shows "Nije uspjelo kreiranje tabele!"
    SeededAfterCheck, // when the table exists now: run the seed, then true
    Seeded,           // when the creation succeeded: run the seed, then true
};

// A field's type code in definition data; DateField stands for the engine's date code.
inline constexpr int DateField = -1;

struct FieldEntry
{
    const char *name;
    int type;
    int size;
    int attributes;
};

// An index: its name is the table's actual name followed by the suffix ("1"). Index names
// are unique in the whole database, so two years' tables each name theirs after themselves.
struct IndexEntry
{
    const char *suffix;
    const char *columns;
    bool primary;
    bool unique;
};

// An error raised inside a definition's own steps (a seed or first-row writer).
struct TableError
{
    int number = 0;
    QString description;
    QString source;
};

// Fills a table just created: the database, the table's name and its year text (the last
// four characters of a given name, else the working year). An error returned ends the
// definition through its error path; a seed that handles its own failures returns nothing.
using SeedHook = std::function<std::optional<TableError>(
    core::SyLibClsDataBase &db, const QString &table, const QString &yearText)>;

// Settles, on every build of a field list, the type of a column that follows a company
// setting. The creation and the structure comparison build the same list, so a table made
// under another setting shows as changed; its column is never converted.
using FieldTypeHook = std::function<void(core::TableStruct &fields)>;

// One table of the schema, as data.
struct TableDefinition
{
    QString code;      // the dispatcher's code, exact case: "TABLE005", "Table953"
    QString procedure; // the name errors are logged under: tableProcedureName(code)
    QString baseName;  // "SCFG", "PNAL"
    TableNameRule nameRule = TableNameRule::Fixed;
    TableGate gate = TableGate::CheckTableExist;
    TableArguments arguments = TableArguments::Name;
    TableCreation creation = TableCreation::Plain;
    std::vector<FieldEntry> fields;
    std::vector<IndexEntry> indexes;
    // Fields that hold a secret (a password, a key). The mark decides: grids, the copy and the
    // exports ask common::IsSecretColumn, which reads these marks through the table links, and
    // a column of a table left unmarked is shown whatever its name.
    QStringList secretFields{};
    // False: a structure difference of an existing table is shown, and the table is used
    // all the same.
    bool structureVerdict = true;
    SeedHook seed;
    FieldTypeHook fieldTypes;
};

// The procedure name a table code's errors are logged under: "Table" and the code's number
// ("TABLE005" -> "Table005").
QString tableProcedureName(const QString &code);

// What is said of a table that could not be made because its disk is full: "Tabelu <table>
// nije moguće kreirati!" and core::DiskFullText on the line below.
QString tableNotMadeText(const QString &table);

// A field name made at run time (a prefix and a suffix), kept for the program's life: the
// definitions point into it. Equal names share one copy.
const char *madeName(const QByteArray &name);

// The table name a run uses: empty when none can be made (a per-year table without a name
// and without a working year in 1901..2998, or a name that is no valid table name). A passed
// name is taken in upper case, as the catalogue holds table names.
QString definitionTableName(const TableDefinition &def, const QString &name,
                            const TableRunSettings &settings);
// The definition's field list for a database (date fields take its engine's date code, a
// column under fieldTypes the type the setting gives now) and its index list for a table name.
core::TableStruct definitionFields(const TableDefinition &def, const QString &provider);
core::IndexStruct definitionIndexes(const TableDefinition &def, const QString &table);

// Runs the common sequence of a table-definition procedure: gate, name, lists, existence,
// structure comparison or creation with the definition's finish (the creation and its seed
// in one transaction). True when the table may be used. Errors go to the error log under
// the definition's procedure name and module "sy_table", shown, and give false. A table
// another connection made at the same moment counts as made, whatever the finish: it is
// used as it stands, not seeded again, and a notice tells the user so.
bool runTableDefinition(const TableDefinition &def, core::SyLibClsDataBase &db, const QString &name,
                        bool force, const TableRunSettings &settings);

} // namespace zorvu::schema
