#pragma once

// Shared by the dialect's own files (sqldialect*.cpp): the one type map and the small
// catalogue helpers both engines use.

#include "sqldialect.h"

#include <QLatin1StringView>
#include <QSqlQuery>

#include <map>
#include <vector>

namespace zorvu::core::dialect {

// The one map between definition type codes and column types, read both ways. The file
// engine keeps the declared name (with "(size)" when a size is given) in its schema, so a
// column reads back exactly; every text name holds CHAR or TEXT for text affinity. The
// server engine's text of width n is the domain ztext<n> over the case-blind citext.
struct TypeMapEntry
{
    int code;
    const char *fileName;      // declared type name on SQLite
    const char *serverName;    // type in CREATE TABLE on PostgreSQL
    const char *serverCatalog; // pg_type.typname it reads back as
};

inline constexpr TypeMapEntry kTypeMap[] = {
    {TypeCode::Text, "VARCHAR", "ztext", "ztext"},
    {TypeCode::Memo, "TEXT", "citext", "citext"},
    {TypeCode::Binary, "BLOB", "bytea", "bytea"},
    {TypeCode::SmallInt, "SMALLINT", "smallint", "int2"},
    {TypeCode::Integer, "INTEGER", "integer", "int4"},
    {TypeCode::Single, "FLOAT", "real", "float4"},
    {TypeCode::Double, "DOUBLE", "double precision", "float8"},
    {TypeCode::Currency, "CURRENCY", "numeric(19,4)", "numeric"},
    {TypeCode::DateFile, "DATETIME", "timestamp", "timestamp"},
};

inline constexpr int kMaxTextWidth = 255;
inline constexpr QLatin1StringView kTextDomainPrefix("ztext");

const TypeMapEntry *entryForCode(int code);
bool isAutoId(const TableFieldDef &field);
bool textSizeValid(const TableFieldDef &field);
QString joinColumns(const QStringList &columns);
SqlDialect::CatalogueObserver &catalogueObserver();
// Runs a prepared catalogue statement, telling the catalogue observer first.
bool runQuery(QSqlQuery &query, QSqlError *error);
// The catalogue's name of an existing table; false, with the missing-table error 3265, when
// there is none.
bool findExistingTable(const SqlDialect &dialect, QSqlDatabase &db, const QString &table,
                       QString *reported, QSqlError *error);
// The entry of `table` (upper case) in a whole-catalogue read, appended at the end when the read
// meets it first; `at` maps names to positions.
SqlDialect::CatalogueTable &catalogueEntry(std::vector<SqlDialect::CatalogueTable> *tables,
                                           std::map<QString, std::size_t> *at,
                                           const QString &table);

} // namespace zorvu::core::dialect
