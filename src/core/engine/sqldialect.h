#pragma once

#include "directrows.h"
#include "fieldtype.h"
#include "money.h"
#include "tabledef.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSqlField;
class QSqlQuery;
class QSqlRecord;

namespace zorvu::core {

class SqlStatement;

// How a key condition compares the stored value with the given one.
enum class KeyMatch {
    // The stored value itself, to find one row again: text with its case and blanks, amounts
    // to four places, singles within their own precision, dates to the second.
    Exact,
    // As a key compares: text as the column compares it (case-blind) and without trailing
    // blanks; singles and amounts within the same whole hundredth, cut down as the old
    // engine's INT(key * 100); dates to the second.
    Key,
};

// What differs between the file engine (SQLite) and the server engine (PostgreSQL): column
// types of the definition type codes (and back, for tables and for statements' results),
// the SQL fragments the statements need, the form values are bound in, how a row is found
// again, and reading the catalogue. One instance per engine kind (sqldialect_sqlite.cpp,
// sqldialect_postgres.cpp); both are stateless.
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
    // The statement that makes one index definition over the given columns. `rowKey`: the
    // table has an AUTOID column, which the server engine's indexes then carry beside their
    // columns, so that a read of the keys in an index's order needs no row of the table (the
    // file engine's indexes carry the row id, which AUTOID is, anyway).
    virtual QString indexStatement(const QString &table, const TableIndexDef &index,
                                   const QStringList &columns, bool rowKey = false) const = 0;
    // The statement that gives the AUTOID of `table` a unique index, so that a row is found by
    // its key without reading the table; empty on the file engine, whose AUTOID is the row id.
    // The catalogue does not report that index (readIndexes), as it does not the row id.
    virtual QString rowKeyIndexStatement(const QString &table) const;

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

    // A comparison of a text column with one bound value that ignores letter case, the
    // Croatian letters included: `sql` holds one "?" for `value`. SQLite's NOCASE folds ASCII
    // only, and the server's text type folds by the catalog's character type (ASCII only under
    // C), so on both engines a value holding a Croatian letter is compared through one fold of
    // both sides (a value without one keeps the plain, indexed comparison, which then finds
    // the same rows).
    struct BoundCondition
    {
        QString sql;
        QVariant value;
    };
    BoundCondition caseBlindEquals(const QString &column, const QString &value) const;
    // `expression` folded to capitals as the filter language folds text: upper() and then the
    // Croatian letters, alike on both engines whatever their upper() makes of those.
    // The same SQL on both engines, so it needs no dialect at hand.
    static QString caseBlindFold(const QString &expression);
    // The escape character of the LIKE patterns the program builds ("... LIKE ? ESCAPE '!'").
    static constexpr char16_t LikeEscape = u'!';

    // After a table's rename: its indexes named after the old table name take the new name
    // in that place (SUSR1 of SUSR becomes T12345671), since index names are unique per
    // database and the table's new copy will want them back.
    virtual bool renameIndexes(QSqlDatabase &db, const QString &oldTable, const QString &newTable,
                               QSqlError *error) const = 0;
    // Gives columns of an existing table another type code, width or required mark in place
    // (each of `columns` names a column of the table with the type, size and attributes it is
    // to have; a column made required must hold no null), its rows, other columns and
    // indexes kept. A required mark is only ever added, never taken away. ALTER COLUMN ...
    // TYPE and SET NOT NULL on the server engine, a rebuild of the table on the file engine,
    // which cannot change a column's type. Runs inside the caller's transaction. False with
    // the error when a step failed.
    virtual bool changeColumnTypes(QSqlDatabase &db, const QString &table,
                                   const TableStruct &columns, QSqlError *error) const = 0;
    // Gives the index `oldName` of `table` the name `newName`, its columns and kind kept
    // (ALTER INDEX ... RENAME on the server engine; the file engine makes it again under the
    // new name). Runs inside the caller's transaction. False with the error when it failed.
    virtual bool renameIndex(QSqlDatabase &db, const QString &table, const QString &oldName,
                             const QString &newName, QSqlError *error) const = 0;

    // --- Reading, binding and finding rows --------------------------------------------------
    // Sets up a query that reads a recordset's rows: forward only, so that the driver keeps
    // no second copy of the result.
    virtual void prepareRead(QSqlQuery &query) const = 0;
    // Sets up a query that reads one page of a list (a few dozen rows), the rows a filter keeps
    // up to the pages a list holds, or the keys alone of a list's rows: as prepareRead, but
    // where the driver can hold so small or narrow a result whole, it does, so that directRows
    // reads it.
    virtual void preparePageRead(QSqlQuery &query) const { prepareRead(query); }
    // The rows of `query`, which ran a SELECT just now (exec() true, next() not called yet),
    // read straight from the engine's client library; null where this driver's results cannot
    // be read so, the caller then reading query.next() as before. The query outlives the rows
    // and is not used while they are read.
    virtual std::unique_ptr<DirectRows> directRows(QSqlQuery &query) const;
    // Runs the read `query` was prepared with (set up as prepareRead sets it up, not run yet),
    // `params` bound to its "?" marks, and gives its rows read straight from the engine's client
    // library, which reads as directRows does; the query is left prepared and is not used
    // while the rows are. Null with `error` untouched where the engine leaves this to the
    // driver (the caller then binds and runs the query itself); null with `error` set where
    // the read could not be run.
    virtual std::unique_ptr<DirectRows> runPrepared(QSqlQuery &query, const QVariantList &params,
                                                    QSqlError *error) const;
    // The fields of `statement`'s result as describeResult gives them for the statement run,
    // asked of the engine's client library without a run; nullopt where it cannot be asked
    // so, the caller then running the statement with no row to read.
    virtual std::optional<QList<RecordsetField>> describeUnrun(QSqlDatabase &db,
                                                               const QString &statement) const;
    // The fields of "SELECT * FROM `table`" as describeUnrun gives them, read from the table's
    // own definition without that statement; nullopt where the engine cannot tell them so.
    // Where `stamp` is given and the fields are told, it is set to structureStamp(db, table)
    // as read in the same statement.
    virtual std::optional<QList<RecordsetField>>
    describeTable(QSqlDatabase &db, const QString &table, QString *stamp) const;
    // Runs `reads` at one moment of the database, the server working on all but the first
    // while the first's rows are read here. The second is the long one (a count): where the
    // server takes a second link, it runs on that link beside the first. Each statement's rows
    // go to its visitor; a visitor called again is given the rows of a new reading, which
    // replace those it was given before. True when all ran and were taken; false with `error`
    // when one failed or a visitor refused its rows; nullopt, with nothing run, where the engine
    // does not read so (the file engine runs its statements in this process, one after the
    // other) or the connection is not at rest (a transaction or a read open on it).
    virtual std::optional<bool>
    readTogether(QSqlDatabase &db, const std::vector<TogetherRead> &reads, QSqlError *error) const
    {
        Q_UNUSED(db);
        Q_UNUSED(reads);
        Q_UNUSED(error);
        return std::nullopt;
    }
    // Whether other statements may run on the connection while a forward-only result is
    // still being read (the catalogue look-ups of describeResult). Where they may not (the
    // streamed result would be lost), a statement is described before its rows are read.
    virtual bool queriesWhileReading() const = 0;
    // The fields of an executed statement. A column that comes straight from a table (by
    // its table and name) reads its type code, text width and nullability back from the
    // catalogue, through the same type map as the definitions, with its table and column in
    // upper case; any other value (computed, or renamed by AS) takes the type the driver
    // reports and belongs to no table.
    QList<RecordsetField> describeResult(QSqlDatabase &db, const QSqlRecord &record) const;
    // A value in the form it is bound to a statement: null stays null; money as its exact
    // text on the server engine, a double on the file engine; a date (or a date and time at
    // midnight) as "yyyy-MM-dd", another date and time as "yyyy-MM-dd HH:mm:ss"; a float as a
    // double; any other value as it is.
    QVariant bindValue(const QVariant &value) const;
    // A value in the form it is written into a column (the values of an INSERT, the SET of an
    // UPDATE): as bindValue, but money as its exact decimal text on both engines, so that an
    // amount never passes through a binary double on its way to the driver. The file engine's
    // currency columns have numeric affinity and store such text as a number.
    QVariant columnValue(const QVariant &value) const;
    // A condition that `column` (of field type `type`) holds `value`, its parameters appended
    // to `binds`; a null value finds NULL, and in a date column also the old engines' zero
    // date 30.12.1899 (with any time of day), which reads as no date. Import and recordset
    // find rows through it alike.
    QString keyCondition(const QString &column, int type, const QVariant &value, KeyMatch match,
                         QVariantList &binds) const;
    // WHERE text that picks the first row of `table` meeting `conditions`, by the engine's
    // own row identity (a table without a key may hold identical rows).
    QString firstRowWhere(const QString &table, const QString &conditions) const;
    // Appended to an INSERT to read the new row's auto-increment `column` back; empty where
    // the driver's last insert id gives it.
    virtual QString returningClause(const QString &column) const = 0;
    // Appended to a SELECT run inside a transaction whose rows are compared before they are
    // written: holds them until the transaction ends, so no other workstation writes between
    // the compare and the write. Empty for the file engine: its transactions take the write
    // lock of the whole file as they begin (writeTransactionBegin).
    virtual QString rowLockClause() const = 0;
    // The statement a transaction begins with: the file engine's takes the file's write lock
    // at once, waiting for another connection's write as a single statement does (a
    // transaction that read first would be refused its write at once, without waiting); empty
    // where the driver's own begin serves (the server locks rows as they are written).
    virtual QString transactionBegin() const = 0;
    // True when `error` ended a statement that waited for a row or table another connection
    // holds: the file engine's busy or locked database, the server's lock time-out.
    virtual bool isLockWait(const QSqlError &error) const = 0;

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
    // A text that changes whenever the columns of `table` change (added, dropped, renamed, or
    // given another type, width, required mark or stored size), and where uniqueColumnSets
    // names any, its indexes; so that a description read from the catalogue may be kept while
    // it holds. Empty when the table cannot be looked up.
    QString structureStamp(QSqlDatabase &db, const QString &table) const;
    // The same text as a column of a statement ("(SELECT …)"), its values appended to `binds`:
    // a list asks for it in the statement that counts its rows.
    virtual QString structureStampColumn(const QString &table, QVariantList *binds) const = 0;
    // The column sets of `table` that no two rows share: those of a unique index over plain
    // columns that covers every row and is checked at once. Empty where an order need not ask:
    // the file engine's indexes end with the row id, so an order ending with it costs nothing.
    virtual std::vector<QStringList> uniqueColumnSets(QSqlDatabase &db, const QString &table) const
    {
        Q_UNUSED(db);
        Q_UNUSED(table);
        return {};
    }
    // The table's indexes: name, columns joined by "+", primary (server only), unique.
    virtual bool readIndexes(QSqlDatabase &db, const QString &table, IndexStruct *indexes,
                             QSqlError *error) const = 0;

    // One table of the whole catalogue: its name in upper case, its columns and indexes as
    // readColumns and readIndexes give them, and whether its AUTOID (when it has one) is found
    // by an index (always on the file engine, where it is the row id).
    struct CatalogueTable
    {
        QString name;
        TableStruct columns;
        IndexStruct indexes;
        bool rowKeyIndexed = true;
    };
    // Every table of the database in catalogue order (as tableNames), read with one statement
    // for the columns of all tables and one for their indexes, however many tables there are.
    // False with the error when the catalogue could not be read.
    virtual bool readCatalogue(QSqlDatabase &db, std::vector<CatalogueTable> *tables,
                               QSqlError *error) const = 0;

    // Called with the text of every statement the dialects run to read the catalogue (none is
    // called by default): what a diagnosis, or a test, needs to see how often the catalogue
    // is asked. Returns the observer it replaces.
    using CatalogueObserver = std::function<void(const QString &statement)>;
    static CatalogueObserver setCatalogueObserver(CatalogueObserver observer);

    // A condition that `column` holds no date: NULL or the old engines' zero date, midnight of
    // 30.12.1899. A time of day is stored on that day too, so any other time there is a value.
    virtual QString noDate(const QString &column) const = 0;

protected:
    SqlDialect() = default;

    // A result column's name: as the statement wrote it.
    virtual QString resultName(const QSqlField &field) const = 0;
    // The column `column` of `table` as the catalogue holds it (name in upper case, type code,
    // text width, required mark), for describeResult; nullopt where the table or the column is
    // not found. The server engine reads a table's columns once a session (SessionDescriptions).
    virtual std::optional<TableFieldDef> resultColumn(QSqlDatabase &db, const QString &table,
                                                      const QString &column) const;
    // The type code of a value the catalogue cannot name, with a text width where known.
    virtual int driverType(const QSqlField &field, int *size) const = 0;
    virtual QVariant moneyValue(const Money &amount) const = 0;
    // "<column> = ?" comparing text exactly, letter case included.
    virtual QString exactTextEquals(const QString &column) const = 0;
    // A condition that the date or date and time in `column` falls in the same second as
    // `bound` (as bindValue gives it), its parameters appended to `binds`: a stored fraction of
    // a second, which the bound value does not carry, does not keep a row from being found.
    virtual QString dateEquals(const QString &column, const QVariant &bound,
                               QVariantList &binds) const = 0;
    virtual QString rowIdentity() const = 0;
};

inline const QString RecordLockedText =
    QStringLiteral("Zapis je zaključan od drugog korisnika. Pokušajte ponovo.");
// True when `error` ended a statement on `db` (or `statement`) that waited for a row or table
// another connection holds.
bool lockWaitEnded(const QSqlDatabase &db, const QSqlError &error);
bool lockWaitEnded(const SqlStatement &statement);

// bindValue of the server engine (server true) or of the file engine.
QVariant bindable(const QVariant &v, bool server);

// The error of a table that does not exist (number 3265, as the data layer reports it).
QSqlError missingTableError(const QString &name);

} // namespace zorvu::core
