#pragma once

#include "tabledef.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

namespace zorvu::core {

// What differs between the file engine (SQLite) and the server engine (PostgreSQL): column
// types of the definition type codes (and back), the few SQL fragments the statements need,
// and reading the catalogue. One instance per engine kind; both are stateless.
//
// Identifiers are never quoted: PostgreSQL folds them to lower case, SQLite keeps them as
// written and compares them without regard to case. The catalogue reports table, column and
// index names in upper case.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    // "MSSQL" exactly selects the server engine; anything else the file engine.
    static const SqlDialect &forProvider(const QString &provider);
    // By the connection's driver: QPSQL is the server engine.
    static const SqlDialect &forConnection(const QSqlDatabase &db);
    static const SqlDialect &fileEngine();
    static const SqlDialect &serverEngine();

    virtual bool isServer() const = 0;
    // The date type code columns of this engine read back with: 7 file, 135 server.
    int dateType() const { return isServer() ? TypeCode::DateServer : TypeCode::DateFile; }

    // --- Table definitions -------------------------------------------------------------
    // The column as it stands in CREATE TABLE ("NAME type [NOT NULL]"); empty when the
    // column cannot be made (unknown type code, text size outside 1..255, bad name). A
    // column named exactly "AUTOID" of type 3 auto-increments.
    virtual QString columnDeclaration(const TableFieldDef &field) const = 0;
    // Statements that follow CREATE TABLE for one column (the server engine keeps a
    // non-text column's defined size as the column's comment).
    virtual QStringList columnStatements(const QString &table, const TableFieldDef &field) const;
    // The statement that makes one index definition over the given columns.
    virtual QString indexStatement(const QString &table, const TableIndexDef &index,
                                   const QStringList &columns) const = 0;

    // --- SQL fragments --------------------------------------------------------------------
    // A date constant for statement text built by the program (never for input).
    virtual QString dateLiteral(const QDate &date) const = 0;
    // Orders text codes by the number they start with ("10" after "9"; no digits give 0).
    virtual QString numericOrder(const QString &expression) const = 0;
    QString deleteAll(const QString &table) const;
    // Appended to a SELECT to keep its first n rows.
    QString topN(int n) const;
    virtual QString left(const QString &expression, int length) const = 0;
    QString substr(const QString &expression, int start, int length) const;
    // Joins texts; a null part counts as empty text on both engines.
    virtual QString concat(const QStringList &parts) const = 0;
    // A currency sum rounded to 4 places, so an exact zero compares as zero on both engines.
    QString currencySum(const QString &expression) const;
    QString currencyRound(const QString &expression) const;
    QString iif(const QString &condition, const QString &whenTrue, const QString &whenFalse) const;
    QString renameTable(const QString &oldName, const QString &newName) const;
    // After a table's rename: its indexes named after the old table name take the new name
    // in that place (SUSR1 of SUSR becomes T12345671), since index names are unique per
    // database and the table's new copy will want them back.
    virtual bool renameIndexes(QSqlDatabase &db, const QString &oldTable, const QString &newTable,
                               QSqlError *error) const = 0;

    // --- Catalogue ------------------------------------------------------------------------
    // Makes what the column types need in the database (the server engine's case-blind
    // text type and its widths). False with the error when that fails.
    virtual bool prepareCatalog(QSqlDatabase &db, QSqlError *error) const;
    // Looks a table up without regard to case. False only when the look-up failed;
    // `reported` is the table's name in upper case, or empty when there is none.
    virtual bool findTable(QSqlDatabase &db, const QString &name, QString *reported,
                           QSqlError *error) const = 0;
    // Every table's name, upper case, in catalogue order.
    virtual bool tableNames(QSqlDatabase &db, QStringList *names, QSqlError *error) const = 0;
    // The table's columns in column order with type code, size and attributes (2 or 0).
    // False when the table cannot be read (missing too).
    virtual bool readColumns(QSqlDatabase &db, const QString &table, TableStruct *columns,
                             QSqlError *error) const = 0;
    // The table's indexes: name, columns joined by "+", primary (server only), unique.
    virtual bool readIndexes(QSqlDatabase &db, const QString &table, IndexStruct *indexes,
                             QSqlError *error) const = 0;

protected:
    SqlDialect() = default;
};

// The error of a table that does not exist (number 3265, as the data layer reports it).
QSqlError missingTableError(const QString &name);

} // namespace zorvu::core
