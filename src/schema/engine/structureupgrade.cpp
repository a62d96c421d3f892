/*
 * Brings tables of an opened company in line with their current definitions. The catalogue is read
 * once; for the definitions in kUpgradedCodes, column and index differences are worked out from it
 * and applied table by table, each in its own transaction, then checked by a fresh read. After
 * that every table in the catalogue that lacks a row-key index gets one. A failure is logged and
 * makes the result false, but the remaining tables are still handled.
 */
#include "structureupgrade.h"

#include "tableregistry.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/identifiers.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/transactionguard.h>
#include <core/engine/sqlstatement.h>

#include <QSqlError>

#include <algorithm>
#include <utility>
#include <vector>

namespace zorvu::schema {

using namespace Qt::Literals::StringLiterals;

namespace {

// The definitions whose older tables the company opening brings up to date.
constexpr const char *kUpgradedCodes[] = {"TABLE257", "TABLE221", "TABLE004", "TABLE759"};

// Shown as well as logged: the company opens all the same, and a table left narrower than
// the program writes would cut what the user types without a word.
void logUpgradeFailure(const QString &table, const QString &detail)
{
    if (core::AppServices::exists() && core::app().ErrorLog)
        core::app().ErrorLog->Log(
            -1,
            (table.isEmpty() ? u"Nadogradnja tabela"_s : u"Nadogradnja tabele "_s + table) +
                u" nije uspjela: "_s + detail,
            core::programTitle(), table, u"UpgradeTableStructure"_s, u"sy_table"_s, true);
}

// True when `column` of `table` holds no null; false too when it cannot be read.
bool holdsNoNull(core::SyLibClsDataBase &db, const QString &table, const QString &column)
{
    // The names are joined into the statement as text and cannot be bound as values, so they are
    // checked first.
    if (!core::isValidTableName(table) || !core::isValidColumnName(column))
        return false;
    core::SqlStatement q(db);
    return q.exec(u"SELECT COUNT(*) FROM "_s + table + u" WHERE "_s + column + u" IS NULL"_s) &&
           q.next() && q.value(0).toLongLong() == 0;
}

// The tables of the database that a definition names: its base name, or for a per-year
// definition the base name followed by a working year.
QStringList tablesOf(const TableDefinition &def, const QStringList &tables)
{
    // The comparison is exact, including case.
    if (def.nameRule != TableNameRule::PerYear)
        return tables.contains(def.baseName) ? QStringList{def.baseName} : QStringList();
    // For the base FZKM, the table FZKM2024 leaves 2024 to be parsed as a year; a name that only
    // begins the same way is passed over.
    QStringList names;
    for (const QString &table : tables)
        if (table.startsWith(def.baseName) &&
            core::parseWorkingYear(table.mid(def.baseName.size())))
            names << table;
    return names;
}

} // namespace

namespace {

// Returns the new form of each column that must change. Columns missing from the table and columns
// unknown to the definition are not reported.
core::TableStruct outdatedOf(core::SyLibClsDataBase &db, const TableDefinition &def,
                             const QString &table, const core::TableStruct &existing)
{
    core::TableStruct outdated;
    for (const auto &wanted : definitionFields(def, db.DatabaseProvider)) {
        for (const auto &column : existing) {
            if (column.name.compare(wanted.name, Qt::CaseInsensitive) != 0)
                continue;
            // Two different date types count as equal, so a date column is not converted merely
            // for its kind.
            const bool otherType = column.type != wanted.type && !(core::isDateType(column.type) &&
                                                                   core::isDateType(wanted.type));
            // Only a text that is too short counts: 40 against a wanted 80 is a reason to change,
            // 120 against 80 is not.
            const bool narrower =
                !otherType && wanted.type == core::TypeCode::Text && column.size < wanted.size;
            // The query stands last, so the table is searched for nulls only when the definition
            // requires a value and the column still allows none.
            const bool mayRequire = wanted.attributes != core::FieldAttr::Nullable &&
                                    column.attributes == core::FieldAttr::Nullable &&
                                    holdsNoNull(db, table, column.name);
            if (otherType || narrower || mayRequire) {
                core::TableFieldDef changed = wanted;
                // A column that holds nulls keeps its own attribute; asking for a required one
                // would make the whole change fail. A column already required is not loosened
                // either.
                changed.attributes = mayRequire ? wanted.attributes : column.attributes;
                outdated.push_back(changed);
            }
        }
    }
    return outdated;
}

// Pairs each wrong index name with the right one, old name first. An index counts as the same when
// its uniqueness and its columns, in the same order, agree.
std::vector<std::pair<QString, QString>>
misnamedOf(const TableDefinition &def, const QString &table, const core::IndexStruct &existing)
{
    const auto named = [&](const QString &name) {
        return std::any_of(existing.cbegin(), existing.cend(), [&](const auto &i) {
            return i.name.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    const core::IndexStruct wantedIndexes = definitionIndexes(def, table);
    const auto wantedName = [&](const QString &name) {
        return std::any_of(wantedIndexes.cbegin(), wantedIndexes.cend(), [&](const auto &i) {
            return i.name.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    std::vector<std::pair<QString, QString>> renames;
    for (const auto &wanted : wantedIndexes) {
        if (wanted.primary || named(wanted.name))
            continue;
        for (const auto &index : existing) {
            // An old index can serve one rename only; without this, two wanted indexes on the same
            // columns would both claim it.
            const bool taken = std::any_of(renames.cbegin(), renames.cend(),
                                           [&](const auto &r) { return r.first == index.name; });
            // An index whose present name is itself wanted by the definition is left alone, or the
            // rename would take it from its rightful place.
            if (!index.primary && !taken && !wantedName(index.name) &&
                index.unique == wanted.unique &&
                index.columns.compare(wanted.columns, Qt::CaseInsensitive) == 0) {
                renames.emplace_back(index.name, wanted.name);
                break;
            }
        }
    }
    return renames;
}

// Makes the changes found for `table` in one transaction and checks the table again.
bool applyUpgrade(core::SyLibClsDataBase &db, const TableDefinition &def, const QString &table,
                  const core::TableStruct &columns,
                  const std::vector<std::pair<QString, QString>> &renames)
{
    // Nothing to change is the quick way out, with no transaction and no second reading.
    if (columns.empty() && renames.empty())
        return true;
    core::TransactionGuard transaction(db.Connection());
    QSqlError error;
    bool done =
        columns.empty() || db.dialect().changeColumnTypes(db.Connection(), table, columns, &error);
    // After the first failure the remaining renames are skipped, so the error still describes what
    // went wrong.
    for (const auto &[from, to] : renames)
        done = done && db.dialect().renameIndex(db.Connection(), table, from, to, &error);
    if (!done) {
        transaction.rollback();
        logUpgradeFailure(table, error.text());
        return false;
    }
    if (!transaction.commit()) {
        logUpgradeFailure(table, db.Connection().lastError().text());
        return false;
    }
    // Reads the database anew, as the dialect may report success without the table matching. The
    // commit has already happened, so a mismatch here is reported but not undone.
    if (!outdatedColumns(db, def, table).empty() || !misnamedIndexes(db, def, table).empty()) {
        logUpgradeFailure(table, u"tabela ni nakon promjene ne odgovara definiciji."_s);
        return false;
    }
    return true;
}

// Gives the AUTOID of `table` the index the table engine gives every new table, in a
// transaction of its own. A table whose keys repeat cannot have it: that is logged and shown,
// and the next opening tries again.
bool indexRowKey(core::SyLibClsDataBase &db, const QString &table)
{
    // An empty statement means that the dialect has nothing to run for this table, which counts as
    // success.
    const QString statement = db.dialect().rowKeyIndexStatement(table);
    if (statement.isEmpty())
        return true;
    core::TransactionGuard transaction(db.Connection());
    core::SqlStatement q(db);
    if (!q.exec(statement)) {
        const QString detail = q.lastError().text();
        transaction.rollback();
        logUpgradeFailure(table, detail);
        return false;
    }
    if (!transaction.commit()) {
        logUpgradeFailure(table, db.Connection().lastError().text());
        return false;
    }
    return true;
}

} // namespace

// A table whose columns cannot be read gives an empty result, the same as one that is up to date.
core::TableStruct outdatedColumns(core::SyLibClsDataBase &db, const TableDefinition &def,
                                  const QString &table)
{
    core::TableStruct existing;
    if (!db.DatabaseTable_Columns(table, &existing))
        return {};
    return outdatedOf(db, def, table, existing);
}

std::vector<std::pair<QString, QString>>
misnamedIndexes(core::SyLibClsDataBase &db, const TableDefinition &def, const QString &table)
{
    core::IndexStruct existing;
    if (!db.DatabaseTable_Indexes(table, &existing))
        return {};
    return misnamedOf(def, table, existing);
}

// Both differences are read before anything changes; passing them on empty makes the call succeed
// at once.
bool upgradeTableStructure(core::SyLibClsDataBase &db, const TableDefinition &def,
                           const QString &table)
{
    return applyUpgrade(db, def, table, outdatedColumns(db, def, table),
                        misnamedIndexes(db, def, table));
}

bool upgradeCompanyTables(core::SyLibClsDataBase &db)
{
    // One read of the whole catalogue, however many years the company holds.
    std::vector<core::SqlDialect::CatalogueTable> catalogue;
    QSqlError error;
    if (!db.dialect().readCatalogue(db.Connection(), &catalogue, &error)) {
        logUpgradeFailure(QString(), error.text());
        return false;
    }
    return upgradeCompanyTables(db, catalogue);
}

bool upgradeCompanyTables(core::SyLibClsDataBase &db,
                          const std::vector<core::SqlDialect::CatalogueTable> &catalogue)
{
    // Keeps the order of the catalogue, so a position in this list is also a position there.
    QStringList tables;
    for (const auto &table : catalogue)
        tables << table.name;
    bool all = true;
    for (const char *code : kUpgradedCodes) {
        const TableDefinition *def = TableRegistry::instance().byCode(QString::fromLatin1(code));
        if (!def) {
            // A missing definition costs only its own tables; the loop goes on with the next code.
            logUpgradeFailure(QString::fromLatin1(code), u"Definicija tabele nije dostupna."_s);
            all = false;
            continue;
        }
        for (const QString &name : tablesOf(*def, tables)) {
            // The name was taken from this same list, so indexOf always finds it.
            const auto &table = catalogue[std::size_t(tables.indexOf(name))];
            // The call stands before the and with all; the other way round, one failure would keep
            // every later table from being upgraded.
            all = applyUpgrade(db, *def, name, outdatedOf(db, *def, name, table.columns),
                               misnamedOf(*def, name, table.indexes)) &&
                  all;
        }
    }
    // Covers the whole catalogue, not just the upgraded codes, and relies on what was read before
    // the upgrades above.
    for (const auto &table : catalogue)
        if (!table.rowKeyIndexed)
            all = indexRowKey(db, table.name) && all;
    return all;
}

} // namespace zorvu::schema
