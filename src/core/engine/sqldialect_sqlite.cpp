// The file engine: SQLite, one file per company.

#include "sqldialect.h"

#include "sqldialect_p.h"
#include "sqliterows.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlField>
#include <QVariant>

#include <map>
#include <utility>
#include <vector>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;
using namespace dialect;

namespace {

// A column as pragma_table_info gives it: the declared type name, with "(size)" when a size
// was given, read back through the type map; an unknown type is 0.
TableFieldDef catalogueColumn(const QString &name, const QString &declaredType, int notNull)
{
    // The lazy first group leaves trailing blanks out of the name, and the size group is optional:
    // "VARCHAR(30)" gives "VARCHAR" and 30, "TEXT" gives "TEXT" and no size. A form with two
    // numbers, such as "numeric(19,4)", does not match at all and ends as type 0, size 0.
    static const QRegularExpression declared(
        u"^\\s*([A-Za-z ]*?)\\s*(?:\\(\\s*(\\d+)\\s*\\))?\\s*$"_s);
    // A wide table declares few distinct types: each is read once a thread.
    thread_local QHash<QString, std::pair<int, int>> readTypes;
    // The key is the declared text as written, so "VARCHAR(30)" and "VARCHAR(40)" are two entries.
    // The cache belongs to the thread and needs no lock; a declared text means the same in every
    // database, so nothing has to be cleared when another file is opened.
    auto known = readTypes.constFind(declaredType);
    if (known == readTypes.constEnd()) {
        const auto m = declared.match(declaredType);
        const QString typeName = m.captured(1).toUpper();
        // 0 stays when no entry of the map bears the name; fieldsOfDescribed tests for it to keep
        // the driver's type instead. A missing size group converts to 0, which columnDeclaration
        // reads as "no size written".
        int type = 0;
        for (const auto &e : kTypeMap)
            if (typeName == QLatin1String(e.fileName))
                type = e.code;
        known = readTypes.insert(declaredType, {type, m.captured(2).toInt()});
    }
    TableFieldDef column;
    column.name = name.toUpper();
    column.type = known->first;
    column.size = known->second;
    // The schema knows only NOT NULL or not, so just these two attribute values can come back,
    // whatever other non-nullable attribute the column was declared with.
    column.attributes = notNull ? FieldAttr::Required : FieldAttr::Nullable;
    return column;
}

bool fail(QSqlError *error, const QString &text)
{
    // An error already set is kept: a caller can pass the error of a failed step through here, and
    // the general text fills in only when that step left none.
    if (error && !error->isValid())
        *error = QSqlError(text, QString(), QSqlError::StatementError);
    // Returning false lets a caller write "return fail(...)" or put the call at the end of an ||
    // chain.
    return false;
}

// Makes the index `name`, whose statement as stored is `statement`, again as `newName`
// (SQLite cannot rename an index). False, with nothing changed, when the statement does not
// start as an index statement of that name; false with the error when a step failed.
bool recreateIndexAs(QSqlDatabase &db, const QString &name, const QString &statement,
                     const QString &newName, QSqlError *error)
{
    // The second group takes an opening quote if there is one and \2 demands the same after the
    // name, so both INDEX SUSR1 and INDEX "SUSR1" match. The name is escaped because it stands
    // inside a pattern.
    const QRegularExpression head(u"^(\\s*CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+)(\"?)"_s +
                                      QRegularExpression::escape(name) + u"\\2"_s,
                                  QRegularExpression::CaseInsensitiveOption);
    QString recreate = statement;
    const auto match = head.match(recreate);
    // No error is set here: renameIndexes takes that as "leave this index alone", while
    // renameIndex turns it into an error of its own. An empty statement, from an index that was
    // not found, ends here too.
    if (!match.hasMatch())
        return false;
    // Only the head is replaced, up to and including the old name with its quotes; the table, the
    // columns and UNIQUE stay as stored. "CREATE UNIQUE INDEX SUSR1 ON ..." with the new name
    // T12345671 becomes "CREATE UNIQUE INDEX T12345671 ON ...".
    recreate.replace(match.capturedStart(), match.capturedLength(), match.captured(1) + newName);
    SqlStatement q(db);
    // The drop comes first, so that a new name differing from the old one only in case is free. If
    // the second statement fails, the index is already gone, and rolling back the caller's
    // transaction is what restores it.
    if (!q.exec(u"DROP INDEX "_s + name) || !q.exec(recreate)) {
        if (error)
            *error = q.lastError();
        return false;
    }
    return true;
}

class FileDialect final : public SqlDialect
{
public:
    bool isServer() const override { return false; }

    QString columnDeclaration(const TableFieldDef &field) const override
    {
        const TypeMapEntry *entry = entryForCode(field.type);
        // An empty text is the refusal; changeColumnTypes tests for it before it touches the
        // table.
        if (!entry || !isValidColumnName(field.name) || !textSizeValid(field))
            return QString();
        // The type must read exactly INTEGER for the column to become the row id itself, so no
        // size is added. AUTOINCREMENT makes SQLite remember the last number in sqlite_sequence,
        // so numbers of deleted rows are not given again.
        if (isAutoId(field))
            return field.name + u" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"_s;
        QString type = QLatin1String(entry->fileName);
        // The size goes into the declared type because the schema has no other place for it;
        // SQLite does not enforce it. catalogueColumn takes it out again.
        if (field.size > 0)
            type += u'(' + QString::number(field.size) + u')';
        QString text = field.name + u' ' + type;
        // Any attribute other than Nullable makes the column NOT NULL.
        if (field.attributes != FieldAttr::Nullable)
            text += u" NOT NULL"_s;
        // The collation belongs to the column, so plain comparisons, ordering and unique indexes
        // on it ignore ASCII case without each statement asking for it. exactTextEquals has to
        // override it.
        if (field.type == TypeCode::Text || field.type == TypeCode::Memo)
            text += u" COLLATE NOCASE"_s;
        return text;
    }

    QString indexStatement(const QString &table, const TableIndexDef &index,
                           const QStringList &columns, bool) const override
    {
        // The primary key of a definition is a unique index of its own name; AUTOID, when
        // present, is the table's rowid key, which every index carries.
        const bool unique = index.primary || index.unique;
        return (unique ? u"CREATE UNIQUE INDEX "_s : u"CREATE INDEX "_s) + index.name + u" ON "_s +
               table + u" ("_s + joinColumns(columns) + u')';
    }

    QString dateLiteral(const QDate &date) const override
    {
        // Dates are stored as text, and in year-month-day order text compares as the dates do.
        return u'\'' + date.toString(u"yyyy-MM-dd"_s) + u'\'';
    }

    QString numericOrder(const QString &expression) const override
    {
        // SQLite's cast reads the leading digits and drops the rest: "10A" gives 10, "ABC" gives
        // 0. Codes with the same leading number, such as "9" and "9A", tie.
        return u"CAST("_s + expression + u" AS INTEGER)"_s;
    }

    QString left(const QString &expression, int length) const override
    {
        // substr counts from 1, and a text shorter than the length comes back whole.
        return u"substr("_s + expression + u", 1, "_s + QString::number(length) + u')';
    }

    QString concat(const QStringList &parts) const override
    {
        QStringList wrapped;
        // In SQLite a || with one null side is null, so a single empty column would wipe out the
        // whole text. Each part is wrapped by itself; the outer brackets keep the result one
        // operand in a larger expression.
        for (const auto &p : parts)
            wrapped << u"ifnull("_s + p + u", '')"_s;
        return u'(' + wrapped.join(u" || "_s) + u')';
    }

    bool findTable(QSqlDatabase &db, const QString &name, QString *reported,
                   QSqlError *error) const override
    {
        SqlStatement q(db);
        // A missing table is not a failure: the method still returns true and leaves the reported
        // name empty. Callers that need the table go through findExistingTable.
        q.prepare(
            u"SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"_s);
        q.addBindValue(name);
        if (!runQuery(q, error))
            return false;
        *reported = q.next() ? q.value(0).toString().toUpper() : QString();
        return true;
    }

    bool tableNames(QSqlDatabase &db, QStringList *names, QSqlError *error) const override
    {
        SqlStatement q(db);
        // SQLite's own tables, such as sqlite_sequence, are left out. readCatalogue filters and
        // orders in the same way, so both give the tables in one order.
        q.prepare(u"SELECT name FROM sqlite_master WHERE type = 'table' "
                  "AND name NOT LIKE 'sqlite_%' ORDER BY rowid"_s);
        if (!runQuery(q, error))
            return false;
        // Cleared only once the query has run, so a failed read leaves the caller's list as it
        // was.
        names->clear();
        while (q.next())
            names->append(q.value(0).toString().toUpper());
        return true;
    }

    bool readColumns(QSqlDatabase &db, const QString &table, TableStruct *columns,
                     QSqlError *error) const override
    {
        QString reported;
        if (!findExistingTable(*this, db, table, &reported, error))
            return false;
        SqlStatement q(db);
        q.prepare(u"SELECT name, type, \"notnull\" FROM pragma_table_info(?) ORDER BY cid"_s);
        q.addBindValue(reported);
        if (!runQuery(q, error))
            return false;
        columns->clear();
        while (q.next())
            columns->push_back(
                catalogueColumn(q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()));
        return true;
    }

    QString structureStampColumn(const QString &table, QVariantList *binds) const override
    {
        // The table's own definition: every change of its columns rewrites it, and it belongs
        // to the file itself, whatever file the connection opened.
        *binds << table;
        // A subquery that finds no row gives NULL, so a missing table yields no stamp text rather
        // than an error. describeTable relies on the table's name being the single value appended
        // to the binds.
        return u"(SELECT sql FROM sqlite_master WHERE type = 'table' AND lower(name) = "
               "lower(?))"_s;
    }

    bool readIndexes(QSqlDatabase &db, const QString &table, IndexStruct *indexes,
                     QSqlError *error) const override
    {
        QString reported;
        if (!findExistingTable(*this, db, table, &reported, error))
            return false;
        SqlStatement list(db);
        // Origin 'c' keeps the indexes made by CREATE INDEX; those SQLite makes itself for a
        // UNIQUE or PRIMARY KEY constraint are left out.
        list.prepare(
            u"SELECT name, \"unique\" FROM pragma_index_list(?) WHERE origin = 'c' ORDER BY name"_s);
        list.addBindValue(reported);
        if (!runQuery(list, error))
            return false;
        indexes->clear();
        while (list.next()) {
            TableIndexDef index;
            index.name = list.value(0).toString();
            index.unique = list.value(1).toInt() != 0;
            indexes->push_back(index);
        }
        // The names are collected and this read is closed before each index is asked for its
        // columns with a query of its own.
        list.finish();
        // A failure part way returns false with the list already partly filled, so the caller must
        // not use it then.
        for (auto &index : *indexes) {
            SqlStatement info(db);
            info.prepare(u"SELECT name FROM pragma_index_info(?) ORDER BY seqno"_s);
            info.addBindValue(index.name);
            if (!runQuery(info, error))
                return false;
            QStringList columns;
            while (info.next())
                columns << info.value(0).toString().toUpper();
            // The columns follow their place in the index: A then B gives "A+B", which is not the
            // same index as "B+A".
            index.columns = columns.join(u'+');
            // Turned to capitals only now, after the name as stored has served as the bound value
            // above.
            index.name = index.name.toUpper();
        }
        return true;
    }

    bool readCatalogue(QSqlDatabase &db, std::vector<CatalogueTable> *tables,
                       QSqlError *error) const override
    {
        // Cleared before anything runs, unlike in readColumns: after a failure the list is empty
        // or incomplete.
        tables->clear();
        std::map<QString, std::size_t> at; // upper-case name -> position
        {
            SqlStatement q(db);
            q.prepare(u"SELECT m.name, c.name, c.type, c.\"notnull\" FROM sqlite_master m "
                      "JOIN pragma_table_info(m.name) c WHERE m.type = 'table' "
                      "AND m.name NOT LIKE 'sqlite_%' ORDER BY m.rowid, c.cid"_s);
            if (!runQuery(q, error))
                return false;
            while (q.next()) {
                catalogueEntry(tables, &at, q.value(0).toString().toUpper())
                    .columns.push_back(catalogueColumn(q.value(1).toString(), q.value(2).toString(),
                                                       q.value(3).toInt()));
            }
        }
        SqlStatement q(db);
        // The rows of one index must come together and in column order, because the loop below
        // compares a row only with the last index it added.
        q.prepare(u"SELECT m.name, i.name, i.\"unique\", c.name FROM sqlite_master m "
                  "JOIN pragma_index_list(m.name) i JOIN pragma_index_info(i.name) c "
                  "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%' AND i.origin = 'c' "
                  "ORDER BY m.rowid, i.name, c.seqno"_s);
        if (!runQuery(q, error))
            return false;
        while (q.next()) {
            // A table the first statement did not give has no entry to hang its indexes on, and
            // its rows are passed over.
            const auto known = at.find(q.value(0).toString().toUpper());
            if (known == at.end())
                continue;
            IndexStruct &indexes = (*tables)[known->second].indexes;
            const QString name = q.value(1).toString().toUpper();
            const QString column = q.value(3).toString().toUpper();
            // The first row of an index opens it and later rows add their column: (SUSR1, A) and
            // (SUSR1, B) become one index over "A+B". Primary stays false, as a definition's
            // primary key is stored here as a plain unique index.
            if (indexes.empty() || indexes.back().name != name)
                indexes.push_back({name, column, false, q.value(2).toInt() != 0});
            else
                indexes.back().columns += u'+' + column;
        }
        // rowKeyIndexed is left at its default of true, which holds here because AUTOID is the row
        // id.
        return true;
    }

    bool renameIndexes(QSqlDatabase &db, const QString &oldTable, const QString &newTable,
                       QSqlError *error) const override
    {
        // SQLite cannot rename an index: it is made again under the new name.
        SqlStatement list(db);
        // The table already bears its new name, so its indexes are looked up under that one.
        // Indexes SQLite made itself have no statement and could not be made again from it.
        list.prepare(u"SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                     "AND tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL"_s);
        list.addBindValue(newTable);
        if (!runQuery(list, error))
            return false;
        // Copied out first, since the loop below drops indexes and the read of sqlite_master must
        // be over by then.
        std::vector<std::pair<QString, QString>> indexes;
        while (list.next())
            indexes.emplace_back(list.value(0).toString(), list.value(1).toString());
        list.finish();
        for (const auto &[name, statement] : indexes) {
            // A name read back from the catalogue goes into a statement: check it first.
            if (!isValidIndexName(name) || !name.startsWith(oldTable, Qt::CaseInsensitive))
                continue;
            // What follows the old table name is kept: with SUSR as the old name, mid(4) of SUSR1
            // leaves "1", which goes behind the new name.
            const QString renamed = newTable + name.mid(oldTable.size()).toUpper();
            if (!isValidTableName(renamed))
                continue;
            // A statement of another shape is left as it is.
            QSqlError failed;
            // A local error tells the two kinds of false apart: still invalid means the statement
            // was not recognised and the loop goes on, valid means a step failed and the work
            // stops. Indexes renamed before that stay so until the caller rolls back.
            if (!recreateIndexAs(db, name, statement, renamed, &failed) && failed.isValid()) {
                if (error)
                    *error = failed;
                return false;
            }
        }
        return true;
    }

    bool renameIndex(QSqlDatabase &db, const QString &table, const QString &oldName,
                     const QString &newName, QSqlError *error) const override
    {
        // Both names go into statement text as they are, so they are checked before anything runs.
        if (!isValidIndexName(oldName) || !isValidTableName(newName))
            return fail(error, u"Indeks se ne može preimenovati: "_s + oldName);
        SqlStatement q(db);
        q.prepare(u"SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE "
                  "NOCASE AND tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL"_s);
        q.addBindValue(oldName);
        q.addBindValue(table);
        if (!runQuery(q, error))
            return false;
        // An index that is not found, or belongs to another table, leaves this empty;
        // recreateIndexAs then refuses it and the error below is reported.
        const QString statement = q.next() ? q.value(0).toString() : QString();
        q.finish();
        // When a step failed, its own error is already set and fail keeps it; the general text
        // appears only when the statement was not found or not recognised.
        return recreateIndexAs(db, oldName, statement, newName, error) ||
               fail(error, u"Indeks se ne može preimenovati: "_s + oldName);
    }

    bool changeColumnTypes(QSqlDatabase &db, const QString &table, const TableStruct &columns,
                           QSqlError *error) const override
    {
        // SQLite keeps a column's declared type in the table's statement: the table is made
        // again under its name with the new types and the rows are copied over.
        const QString old = table + u"_ZAMJENA"_s;
        // The old rows wait under a second name during the rebuild. If a table of that name
        // already exists, nothing is started, since the rename would collide with it.
        QString reported;
        TableStruct fields;
        if (!isValidTableName(table) || !findTable(db, old, &reported, error) ||
            !reported.isEmpty() || !readColumns(db, table, &fields, error))
            return fail(error, u"Tabela se ne može obnoviti: "_s + table);
        QStringList declarations;
        QStringList names;
        // All columns are declared anew, the unchanged ones from what the catalogue gave. A name
        // in the list that matches no column of the table has no effect.
        for (auto &field : fields) {
            for (const auto &changed : columns)
                if (changed.name.compare(field.name, Qt::CaseInsensitive) == 0) {
                    field.type = changed.type;
                    field.size = changed.size;
                    // Type and size are taken over as given, but a Nullable mark is ignored, so a
                    // required column stays required.
                    if (changed.attributes != FieldAttr::Nullable)
                        field.attributes = changed.attributes;
                }
            declarations << columnDeclaration(field);
            names << field.name;
            // A column whose stored type is not in the type map also ends here. Nothing has been
            // changed yet at this point.
            if (declarations.last().isEmpty())
                return fail(error, u"Stupac se ne može promijeniti: "_s + field.name);
        }

        // The indexes as they were made, and the last number AUTOID gave.
        QStringList indexes;
        // Read before the rename, because SQLite rewrites the table name inside stored index
        // statements when a table is renamed. As read here they name the original table and can be
        // run unchanged on its new copy.
        QVariant lastNumber;
        {
            // The block ends both reads before the table is renamed and dropped, which SQLite
            // refuses while a statement is still reading.
            SqlStatement q(db);
            q.prepare(u"SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                      "COLLATE NOCASE AND sql IS NOT NULL"_s);
            q.addBindValue(table);
            if (!runQuery(q, error))
                return false;
            while (q.next())
                indexes << q.value(0).toString();
            // Run without runQuery because a failure is one of the expected answers here and must
            // not end as an error.
            SqlStatement seq(db);
            seq.prepare(u"SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"_s);
            seq.addBindValue(table);
            // A table without AUTOID leaves no sqlite_sequence behind: then there is none.
            if (seq.exec() && seq.next())
                lastNumber = seq.value(0);
        }
        // The same list serves the INSERT and its SELECT, so each value lands in the column of its
        // own name.
        const QString list = names.join(u", "_s);
        // The order is fixed: the rename frees the table's name, the copy fills the new table, and
        // the drop takes the old one away with its indexes. Values take the affinity of the new
        // types as they are inserted, and a null in a column made required fails the copy.
        QStringList statements = {
            renameTable(table, old),
            u"CREATE TABLE "_s + table + u" ("_s + declarations.join(u", "_s) + u')',
            u"INSERT INTO "_s + table + u" ("_s + list + u") SELECT "_s + list + u" FROM "_s + old,
            u"DROP TABLE "_s + old,
        };
        // Index names are unique in the file and the old table holds them until it is dropped, so
        // the indexes come last. Building them after the copy also spares updating them row by
        // row.
        statements << indexes;
        // A failure part way leaves the steps before it done; the caller's transaction has to be
        // rolled back to get the old table back.
        for (const auto &statement : std::as_const(statements)) {
            SqlStatement q(db);
            if (!q.exec(statement)) {
                if (error)
                    *error = q.lastError();
                return false;
            }
        }
        // Dropping the old table removed its entry in sqlite_sequence, and the copy only counted
        // up to the highest AUTOID still present.
        if (lastNumber.isValid()) {
            // Numbers of rows deleted before stay used.
            SqlStatement q(db);
            // sqlite_sequence has no unique key on the name, so the entry the copy made is deleted
            // before the new one is written.
            q.prepare(u"DELETE FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"_s);
            q.addBindValue(table);
            SqlStatement keep(db);
            // The larger of the two numbers is kept: with 50 given last and 42 the highest row
            // left, 50 is stored and the next row gets 51. For an empty table the ifnull turns the
            // missing maximum into 0, since max() with a null argument would give null.
            keep.prepare(u"INSERT INTO sqlite_sequence (name, seq) SELECT ?, max(?, "
                         "ifnull((SELECT max(AUTOID) FROM "_s +
                         table + u"), 0))"_s);
            keep.addBindValue(table);
            keep.addBindValue(lastNumber);
            if (!runQuery(q, error) || !runQuery(keep, error))
                return false;
        }
        return true;
    }

    void prepareRead(QSqlQuery &query) const override
    {
        // Forward only: the driver then keeps no second copy of every row.
        query.setForwardOnly(true);
    }

    std::unique_ptr<DirectRows> directRows(QSqlQuery &query) const override
    {
        return sqliteDirectRows(query);
    }

    std::unique_ptr<DirectRows> runPrepared(QSqlQuery &query, const QVariantList &params,
                                            QSqlError *error) const override
    {
        return sqliteRunPrepared(query, params, error);
    }

    std::optional<QList<RecordsetField>> describeUnrun(QSqlDatabase &,
                                                       const QString &statement) const override;
    std::optional<QList<RecordsetField>> describeTable(QSqlDatabase &db, const QString &table,
                                                       QString *stamp) const override;
    static QList<RecordsetField>
    fieldsOfDescribed(const std::vector<SqliteResultColumn> &described);

    // SQLite lets several statements be open on one connection, so a look-up does not disturb the
    // result being read.
    bool queriesWhileReading() const override { return true; }

    bool isLockWait(const QSqlError &error) const override
    {
        // SQLITE_BUSY (5) and SQLITE_LOCKED (6), extended codes included.
        bool ok = false;
        // SQLite keeps the primary code in the low byte of an extended one: 517 & 0xff is 5, a
        // busy database. An error without a numeric code leaves ok false and does not count as a
        // wait.
        const int code = error.nativeErrorCode().toInt(&ok);
        return ok && ((code & 0xff) == 5 || (code & 0xff) == 6);
    }

    QString returningClause(const QString &) const override { return QString(); }
    QString rowLockClause() const override { return QString(); }
    QString transactionBegin() const override { return u"BEGIN IMMEDIATE"_s; }

protected:
    QString resultName(const QSqlField &field) const override { return field.name(); }

    // SQLite's own schema in memory answers without a statement, and always as the file now
    // stands.
    std::optional<TableFieldDef> resultColumn(QSqlDatabase &db, const QString &table,
                                              const QString &column) const override
    {
        SqliteColumn found;
        // Three answers: no value means the schema could not be asked this way, and the base class
        // looks the column up through the catalogue; false means there is no such column; true
        // means it was found.
        const std::optional<bool> known = sqliteColumnOf(db, table, column, &found);
        if (!known)
            return SqlDialect::resultColumn(db, table, column);
        if (!*known)
            return std::nullopt;
        // Goes through the same mapping as readColumns, so a result's column and a table's
        // definition agree on type and size.
        return catalogueColumn(column, found.declaredType, found.notNull);
    }

    // A value the catalogue cannot name: the type the driver gives it (from the declared
    // type where SQLite knows one, else from the first row's value).
    int driverType(const QSqlField &field, int *size) const override
    {
        *size = 0;
        return typeOfDriverType(field.metaType().id());
    }

    static int typeOfDriverType(int metaType)
    {
        // Whole numbers of 32 and 64 bits share one type, since SQLite's integers have no declared
        // width to tell them by. Whatever is not listed, an unknown type included, counts as text.
        switch (metaType) {
        case QMetaType::Short:
            return FieldType::SmallInt;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return FieldType::Integer;
        case QMetaType::Float:
            return FieldType::Single;
        case QMetaType::Double:
            return FieldType::Double;
        case QMetaType::Bool:
            return FieldType::Boolean;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return FieldType::Timestamp;
        case QMetaType::QByteArray:
            return FieldType::Binary;
        default:
            return FieldType::Text;
        }
    }

    // SQLite keeps a currency column as a binary double.
    QVariant moneyValue(const Money &amount) const override { return amount.toDouble(); }

    QString exactTextEquals(const QString &column) const override
    {
        // Overrides the column's NOCASE for this one comparison, so "abc" does not find "ABC".
        return column + u" = ? COLLATE BINARY"_s;
    }

    // Dates are stored as text: compared as points in time cut to the second, so
    // "2024-01-15" finds "2024-01-15 00:00:00" and "2024-01-15 10:00:00.250" finds its second.
    QString dateEquals(const QString &column, const QVariant &bound,
                       QVariantList &binds) const override
    {
        // One "?" and one appended value; the order of the binds must follow the order of the
        // conditions in the statement. A stored text that strftime cannot read as a date gives
        // NULL and matches nothing.
        binds << bound;
        return u"strftime('%Y-%m-%d %H:%M:%S', "_s + column +
               u") = strftime('%Y-%m-%d %H:%M:%S', ?)"_s;
    }

    QString noDate(const QString &column) const override
    {
        // %f writes the seconds with three decimals, so 00:00:00.250 on that day still counts as a
        // value, while a bare "1899-12-30" reads as midnight and counts as no date.
        return u"("_s + column + u" IS NULL OR strftime('%Y-%m-%d %H:%M:%f', "_s + column +
               u") = '1899-12-30 00:00:00.000')"_s;
    }

    QString rowIdentity() const override { return u"rowid"_s; }
};

// The type the driver gives a column of no row by its declared type (none: no type).
int driverTypeOfDeclared(const QString &declared)
{
    // These names have to give what Qt's SQLite driver gives for them, or a statement described
    // without a run would get other types than the same statement run. A column with no declared
    // type, such as a computed one, ends as text in typeOfDriverType.
    if (declared.isEmpty())
        return QMetaType::UnknownType;
    const QString name = declared.toLower();
    if (name == "integer"_L1 || name == "int"_L1)
        return QMetaType::Int;
    // Apart from numeric, names are compared whole: "numeric(19,4)" is a double, but "double(8)"
    // falls through to text. For a stored column the catalogue's type replaces this one
    // afterwards.
    if (name == "double"_L1 || name == "float"_L1 || name == "real"_L1 ||
        name.startsWith("numeric"_L1))
        return QMetaType::Double;
    if (name == "blob"_L1)
        return QMetaType::QByteArray;
    if (name == "boolean"_L1 || name == "bool"_L1)
        return QMetaType::Bool;
    return QMetaType::QString;
}

// The fields of a result SQLite described, as describeResult reads the driver's description
// of the statement run without a row.
QList<RecordsetField>
FileDialect::fieldsOfDescribed(const std::vector<SqliteResultColumn> &described)
{
    QList<RecordsetField> fields;
    fields.reserve(qsizetype(described.size()));
    for (const SqliteResultColumn &c : described) {
        RecordsetField field;
        field.name = c.name;
        // The driver's type is the starting value, and it is the final one for a computed column
        // or a stored one whose type the map does not know.
        field.type = typeOfDriverType(driverTypeOfDeclared(c.declaredType));
        field.definedSize = 0;
        if (c.stored) {
            const TableFieldDef stored =
                catalogueColumn(c.name, c.stored->declaredType, c.stored->notNull);
            if (stored.type != 0) {
                field.type = stored.type;
                // Only text reports a width; a size declared on another type is left out of the
                // description.
                field.definedSize = stored.type == TypeCode::Text ? stored.size : 0;
            }
            // Set even when the type was not recognised, as the required mark and the table do not
            // depend on the type map.
            field.nullable = stored.attributes == FieldAttr::Nullable;
            field.baseTable = c.table.toUpper();
            field.baseColumn = stored.name;
        }
        fields.append(field);
    }
    return fields;
}

std::optional<QList<RecordsetField>> FileDialect::describeUnrun(QSqlDatabase &db,
                                                                const QString &statement) const
{
    const auto described = sqliteDescribe(db, statement);
    if (!described)
        return std::nullopt;
    return fieldsOfDescribed(*described);
}

std::optional<QList<RecordsetField>>
FileDialect::describeTable(QSqlDatabase &db, const QString &table, QString *stamp) const
{
    // The stamp read beside the columns where its only parameter is the table's name.
    QVariantList binds;
    // Without a stamp to fill, the binds stay empty and the check below chooses the plain
    // description.
    const QString stampColumn = stamp ? structureStampColumn(table, &binds) : QString();
    // The joint read passes on just the table's name, so it can serve only a stamp column with
    // exactly that one parameter.
    const bool together = binds.size() == 1 && binds.front() == QVariant(table);
    const auto described = together ? sqliteDescribeTable(db, table, stampColumn, stamp)
                                    : sqliteDescribeTable(db, table);
    if (!described)
        return std::nullopt;
    // Asked separately only once the columns are known; if the table could not be described, this
    // step is not reached.
    if (stamp && !together)
        *stamp = structureStamp(db, table);
    return fieldsOfDescribed(*described);
}

} // namespace

const SqlDialect &SqlDialect::fileEngine()
{
    // Built at the first call, which C++ guards against two threads at once, and kept until the
    // program ends, so references to it may be held. It has no fields, so sharing it needs no
    // lock.
    static const FileDialect engine;
    return engine;
}

} // namespace zorvu::core
