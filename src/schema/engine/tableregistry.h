#pragma once

#include "tabledefinition.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace zorvu::schema {

// Every table definition of the schema, found by its table code (exact case). Built once
// from the definition lists of the schema's parts.
class TableRegistry
{
public:
    static const TableRegistry &instance();

    const TableDefinition *byCode(const QString &code) const;
    const std::vector<TableDefinition> &definitions() const { return m_definitions; }
    // Codes given by more than one definition list (the first one given is kept); a sound
    // schema has none, which the tests check.
    const QStringList &duplicateCodes() const { return m_duplicateCodes; }

private:
    TableRegistry();

    std::vector<TableDefinition> m_definitions;
    QHash<QString, std::size_t> m_byCode;
    QStringList m_duplicateCodes;
};

// The dispatcher's table codes, in order: "TABLE001" ... "TABLE952", "Table953" ...
// "Table956" (362 codes; compared exactly).
const QStringList &dispatchTableCodes();

// Runs the definition of a table code on db, as its procedure would be called: with the
// name, or with the name and force true ("TABLE214", "TABLE219"), or force true alone
// ("TABLE134", "TABLE135"). A text that is not a table code (letter case and blanks count)
// runs nothing and gives true. A table code whose definition is not part of the program
// gives false and an error-log entry, never a silent true.
bool TableByCode(core::SyLibClsDataBase &db, const QString &code, const QString &name,
                 const TableRunSettings &settings = TableRunSettings::current());

// One row for TablesByCode: a table code and the table's name.
struct TableCodeRow
{
    QString code;
    QString name;
};

// Runs TableByCode for every row, in order, inside one transaction, so creating the
// missing tables of a company costs one commit. True when every row gave true.
bool TablesByCode(core::SyLibClsDataBase &db, const std::vector<TableCodeRow> &rows,
                  const TableRunSettings &settings = TableRunSettings::current());

} // namespace zorvu::schema
