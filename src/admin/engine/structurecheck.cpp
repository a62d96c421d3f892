/*
 * Brings the tables of a company in line with the definitions behind its catalogue rows.
 * runStructureCheck opens a scratch work database, then calls CheckTable for each selected row.
 * CheckTable makes a missing table directly; for an existing one it runs the same definition in
 * the work database, compares the two and changes the real table by statements or by a rebuild
 * with its rows. The work database has to be open before the first CheckTable, and
 * MaintenanceGates keeps the global creation settings raised until the run returns. Alterations
 * and rebuilds run in a transaction, and each outcome is written back to the catalogue row.
 */
#include "structurecheck.h"

#include "databaserestore.h"

#include <schema/engine/tableregistry.h>
#include <schema/engine/tradeordertables.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/companylock.h>
#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/textfiles.h>
#include <core/engine/transactionguard.h>

#include <QDir>
#include <QFile>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

const QString Module = u"sy_dbstr"_s;
constexpr int DayTablesPerYear = 366;

using Result = TableCheckOutcome::Result;

// The arguments change places here: the outcome holds the note (the differences found) before the
// message.
TableCheckOutcome failed(const QString &message, const QString &note = QString())
{
    return {Result::Failed, note, message};
}

// Existing columns of these types keep their type and size: columnCommands suppresses both
// commands when the old column is one of them.
bool isOldKeptType(int type)
{
    return core::isDateType(type) || type == core::TypeCode::Memo || type == core::TypeCode::Binary;
}

// Compares without case and returns null when there is no such column. The pointer leads into
// `columns`, so it must not be used after that list is changed or gone.
const core::TableFieldDef *columnNamed(const core::TableStruct &columns, const QString &name)
{
    const auto found = std::find_if(columns.cbegin(), columns.cend(), [&](const auto &c) {
        return c.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == columns.cend() ? nullptr : &*found;
}

// The empty value of a type as statement text; empty where the column stays null.
QString emptyLiteral(int type)
{
    // ValueOrEmpty covers the same types with values to bind instead of statement text. A type
    // added here belongs there too, or copied seed rows and altered rows would get different
    // defaults.
    switch (type) {
    case core::TypeCode::Text:
    case core::TypeCode::Memo:
        return u"''"_s;
    case core::TypeCode::SmallInt:
    case core::TypeCode::Integer:
    case core::TypeCode::Single:
    case core::TypeCode::Double:
    case core::TypeCode::Currency:
        return u"0"_s;
    default:
        return QString();
    }
}

// The numbering column is known by its name alone, whatever its type. The steps that fill in empty
// values pass it by, since a 0 in every row would spoil the numbering.
bool isAutoId(const core::TableFieldDef &field)
{
    return field.name.compare(u"AUTOID"_s, Qt::CaseInsensitive) == 0;
}

// Runs one statement; false with the failure text in `why`.
bool run(core::SyLibClsDataBase &db, const QString &sql, QString *why)
{
    // `why` must point to a string; it is written only on failure, so text already there survives
    // a success.
    core::SqlStatement q(db);
    if (q.exec(sql))
        return true;
    *why = q.errorText();
    return false;
}

// TABLE245 stands for a family of tables, one per day, and has a definition of its own outside the
// registry's lookup. The result may be null for other codes, which definitionIndexesOf checks.
const schema::TableDefinition *definitionOf(const QString &code)
{
    if (code == u"TABLE245"_s)
        return &schema::dayTableDefinition();
    return schema::TableRegistry::instance().byCode(code);
}

// A code without a definition gives an empty list, so CheckTable then finds no index to make.
core::IndexStruct definitionIndexesOf(const QString &code, const QString &table)
{
    const schema::TableDefinition *def = definitionOf(code);
    return def ? schema::definitionIndexes(*def, table) : core::IndexStruct{};
}

// The indexes of `indexes` that `table` does not hold (by name, without case); primary keys
// count as held when the table has one.
core::IndexStruct missingIndexes(core::SyLibClsDataBase &db, const QString &table,
                                 const core::IndexStruct &indexes)
{
    core::IndexStruct held;
    QSqlError error;
    // When the indexes cannot be read, none is reported missing: making them blindly could collide
    // with ones that are there.
    if (!db.dialect().readIndexes(db.Connection(), table, &held, &error))
        return {};
    core::IndexStruct missing;
    for (const auto &index : indexes) {
        // An index counts as held by name, by being the primary key, or by covering the same
        // columns with the same uniqueness. A unique index on A,B under another name therefore
        // satisfies a unique one on A,B, but not one on B,A, because the column lists are compared
        // as text.
        const bool found = std::any_of(held.cbegin(), held.cend(), [&](const auto &h) {
            return h.name.compare(index.name, Qt::CaseInsensitive) == 0 ||
                   (index.primary && h.primary) ||
                   (h.columns.compare(index.columns, Qt::CaseInsensitive) == 0 &&
                    h.unique == index.unique);
        });
        if (!found)
            missing.push_back(index);
    }
    return missing;
}

// Stops at the first index that fails and leaves the earlier ones in place, so the caller needs a
// transaction to undo them.
bool makeIndexes(core::SyLibClsDataBase &db, const QString &table, const core::IndexStruct &indexes,
                 bool rowKey, QString *why)
{
    for (const auto &index : indexes) {
        const QStringList columns = core::indexColumns(index.columns);
        const bool valid = core::isValidIndexName(index.name) &&
                           std::all_of(columns.cbegin(), columns.cend(),
                                       [](const QString &c) { return core::isValidColumnName(c); });
        // Names go into the statement text unquoted by any binding, so they are checked before the
        // statement is built. With an invalid name run() is not reached and `why` stays empty,
        // which is how the next test knows to supply a message naming the index.
        if (!valid || !run(db, db.dialect().indexStatement(table, index, columns, rowKey), why)) {
            if (why->isEmpty())
                *why = u"Indeks se ne može kreirati: "_s + index.name;
            return false;
        }
    }
    return true;
}

bool hasAutoId(const core::TableStruct &columns)
{
    return std::any_of(columns.cbegin(), columns.cend(), isAutoId);
}

// The table's columns read back; the date code of `db` for a date column read elsewhere.
bool readColumns(core::SyLibClsDataBase &from, const QString &table, core::TableStruct *columns,
                 const core::SqlDialect &target)
{
    QSqlError error;
    if (!from.dialect().readColumns(from.Connection(), table, columns, &error))
        return false;
    // Without this a date column read from the work file would carry the file engine's date code
    // into a declaration made for `db`.
    for (auto &column : *columns)
        if (core::isDateType(column.type))
            column.type = target.dateType();
    return true;
}

// The server's identity of AUTOID continues after the highest number the rows hold.
bool continueRowNumbers(core::SyLibClsDataBase &db, const QString &table, QString *why)
{
    if (!db.isServerEngine())
        return true;
    // The last argument, false, makes the number itself the next one handed out. With a highest
    // AUTOID of 57 the sequence is set to 58 and the next row gets 58; with no rows COALESCE gives
    // 0 and numbering starts at 1.
    return run(db,
               u"SELECT setval(pg_get_serial_sequence('"_s + table.toLower() +
                   u"', 'autoid'), COALESCE((SELECT MAX(AUTOID) FROM "_s + table +
                   u"), 0) + 1, false)"_s,
               why);
}

// Copies the rows of `table` in `work` (the seeds its creation wrote) into `table` of `db`.
bool copySeedRows(core::SyLibClsDataBase &db, core::SyLibClsDataBase &work, const QString &table,
                  const core::TableStruct &target, QString *why)
{
    core::SqlStatement read(work);
    if (!read.exec(u"SELECT * FROM "_s + table)) {
        *why = read.errorText();
        return false;
    }
    while (read.next()) {
        const QSqlRecord record = read.record();
        QStringList names;
        QStringList marks;
        QVariantList values;
        for (const auto &column : target) {
            // Left out of the insert, so that `db` numbers the seed rows itself.
            if (isAutoId(column))
                continue;
            // A column the work row lacks gives -1 and is treated as null. ValueOrEmpty then makes
            // it 0 or an empty text, and leaves other types null.
            const int at = record.indexOf(column.name);
            names << column.name;
            marks << u"?"_s;
            values << db.dialect().columnValue(
                ValueOrEmpty(column.type, at < 0 ? QVariant() : record.value(at)));
        }
        core::SqlStatement insert(db);
        insert.prepare(u"INSERT INTO "_s + table + u" ("_s + names.join(u',') + u") VALUES ("_s +
                       marks.join(u',') + u')');
        for (const QVariant &value : std::as_const(values))
            insert.addBindValue(value);
        if (!insert.exec()) {
            *why = insert.errorText();
            return false;
        }
    }
    return true;
}

// Makes `table` of `db` again with the columns `target` and the indexes `indexes`, inside the
// caller's transaction: a new table under a free temporary name, the rows copied over by
// column name (a column the old table lacks takes its empty value; with `fillNulls` every null
// of a number or text as well), the old table dropped, the new one renamed, the indexes made.
// `seedsFrom`: when the old table held no rows, the new one takes the rows of the same table
// there.
bool rebuildTable(core::SyLibClsDataBase &db, const QString &table, const core::TableStruct &target,
                  const core::IndexStruct &indexes, bool fillNulls,
                  core::SyLibClsDataBase *seedsFrom, QString *why)
{
    const core::SqlDialect &dialect = db.dialect();
    core::TableStruct old;
    QSqlError error;
    if (!dialect.readColumns(db.Connection(), table, &old, &error)) {
        *why = error.text();
        return false;
    }
    // The name is put into several statements as text, so it has to pass the same check as a real
    // table name.
    const QString temp = db.DatabaseTable_GetTempName();
    if (!core::isValidTableName(temp)) {
        *why = u"Privremeni naziv tabele se ne može dobiti."_s;
        return false;
    }
    QStringList declarations;
    QStringList after;
    QStringList names;
    QStringList sources;
    for (const auto &column : target) {
        const QString declaration = dialect.columnDeclaration(column);
        if (declaration.isEmpty()) {
            *why = u"Stupac se ne može kreirati: "_s + column.name;
            return false;
        }
        declarations << declaration;
        // Built for the temporary name because these statements run right after the CREATE, before
        // the rename.
        after << dialect.columnStatements(temp, column);
        const core::TableFieldDef *from = columnNamed(old, column.name);
        // `names` and `sources` grow in step, one source expression for each inserted column. With
        // `fillNulls` an integer column QTY is copied as COALESCE(QTY, 0), while a date column,
        // which has no empty literal, is copied as it is.
        const QString empty = emptyLiteral(column.type);
        if (from) {
            names << column.name;
            sources << ((fillNulls && !empty.isEmpty() && !isAutoId(column))
                            ? u"COALESCE("_s + from->name + u", "_s + empty + u')'
                            : from->name);
        } else if (!isAutoId(column) && !empty.isEmpty()) {
            // The column is new, so the literal itself is selected for every old row. A new AUTOID
            // or date column is left out of both lists: the first is numbered by the database, the
            // second stays null.
            names << column.name;
            sources << empty;
        }
    }
    // Counted while the old table still exists, because the decision about seed rows comes after
    // it has been dropped. The inner block ends the counting statement before that drop.
    qint64 rowsBefore = 0;
    {
        core::SqlStatement count(db);
        if (!count.exec(u"SELECT COUNT(*) FROM "_s + table) || !count.next()) {
            *why = count.errorText();
            return false;
        }
        rowsBefore = count.value(0).toLongLong();
    }
    QStringList statements{u"CREATE TABLE "_s + temp + u" ("_s + declarations.join(u", "_s) + u')'};
    statements << after;
    if (!names.isEmpty())
        statements << u"INSERT INTO "_s + temp + u" ("_s + names.join(u", "_s) + u") SELECT "_s +
                          sources.join(u", "_s) + u" FROM "_s + table;
    // The drop frees the name for the rename. It comes after the copy, and the statements stop at
    // the first failure, so a failed copy never reaches the drop.
    statements << u"DROP TABLE "_s + table << dialect.renameTable(temp, table);
    for (const QString &statement : std::as_const(statements))
        if (!run(db, statement, why))
            return false;
    // Indexes are made only now, because the old table's indexes held the same names until it was
    // dropped.
    const bool rowKey = hasAutoId(target);
    if (rowKey && !dialect.rowKeyIndexStatement(table).isEmpty() &&
        !run(db, dialect.rowKeyIndexStatement(table), why))
        return false;
    if (!makeIndexes(db, table, indexes, rowKey, why))
        return false;
    // Rows the table already had take precedence: seeds are copied only into a table that was
    // empty before the rebuild.
    if (rowsBefore == 0 && seedsFrom && !copySeedRows(db, *seedsFrom, table, target, why))
        return false;
    // Last of all, so that the highest number is taken over both the copied rows and the seeds.
    return !rowKey || continueRowNumbers(db, table, why);
}

void logFailure(const QString &table, const QString &detail, const QString &procedure)
{
    // Does nothing without application services, an error log or a detail, so callers need not
    // test for them.
    if (core::AppServices::exists() && core::app().ErrorLog && !detail.isEmpty())
        core::app().ErrorLog->Log(0, table + u": "_s + detail, core::programTitle(), Module,
                                  procedure, Module, false);
}

QString tableFailedText(const QString &table)
{
    return u"Tabela "_s + table + u" nije promijenjena: promjena strukture nije uspjela."_s;
}

} // namespace

// Compares by column name and returns one-letter commands: N adds, T changes the type, S the size,
// A the attributes, D drops. Commands for the new columns come first in their order, then the
// drops; one column can get T, S and A together.
std::vector<ColumnCommand> columnCommands(const core::TableStruct &oldColumns,
                                          const core::TableStruct &newColumns, bool server)
{
    std::vector<ColumnCommand> commands;
    for (core::TableFieldDef column : newColumns) {
        // The definition was read from the work file, so its date code is replaced in this copy
        // and the commands carry the server's.
        if (server && column.type == core::TypeCode::DateFile)
            column.type = core::TypeCode::DateServer;
        const core::TableFieldDef *old = columnNamed(oldColumns, column.name);
        if (!old) {
            commands.push_back({u'N', column});
            continue;
        }
        // Two date codes are the same type here, since they differ only by the engine that stores
        // them.
        const bool otherType = old->type != column.type &&
                               !(core::isDateType(old->type) && core::isDateType(column.type));
        bool type = otherType;
        bool size = otherType || old->size != column.size;
        const bool attributes = otherType || old->attributes != column.attributes;
        // Suppresses T and S but not A. A Memo column now defined as Text yields only A, so its
        // content is not converted, while Text 30 becoming Text 50 yields S alone.
        if (isOldKeptType(old->type))
            type = size = false;
        if (type)
            commands.push_back({u'T', column});
        if (size && column.type == core::TypeCode::Text)
            commands.push_back({u'S', column});
        if (attributes)
            commands.push_back({u'A', column});
    }
    for (const auto &old : oldColumns)
        if (!columnNamed(newColumns, old.name))
            commands.push_back({u'D', old});
    return commands;
}

QVariant ValueOrEmpty(int targetType, const QVariant &value)
{
    // A value that is not null passes unchanged, even when its type is not the target's; no
    // conversion takes place here.
    if (!value.isNull())
        return value;
    switch (targetType) {
    case core::TypeCode::SmallInt:
    case core::TypeCode::Integer:
        return 0;
    case core::TypeCode::Single:
        return 0.0f;
    case core::TypeCode::Double:
    case core::TypeCode::Currency:
        return 0.0;
    case core::TypeCode::Text:
    case core::TypeCode::Memo:
        return QString(u""_s);
    default:
        return QVariant();
    }
}

std::optional<QDate> dayTableDate(const QString &name)
{
    // The qualification matters: without core:: this function would call itself.
    QDate date = core::dayTableDate(name);
    if (!date.isValid())
        return std::nullopt;
    // Two-digit years from 30 on are of the last century.
    if (date.year() >= 2030)
        date = date.addYears(-100);
    return date;
}

bool runCatalogueDefinition(core::SyLibClsDataBase &db, const QString &code, const QString &name,
                            const schema::TableRunSettings &settings)
{
    if (code == u"TABLE245"_s) {
        // The day comes from the table's name; a name that holds no date returns false before the
        // definition is run.
        const std::optional<QDate> day = dayTableDate(name);
        return day && schema::Table245(db, QDateTime(*day, QTime(0, 0)), settings);
    }
    return schema::TableByCode(db, code, name, settings);
}

// Expects `work` to hold the table of the same name as its definition makes it. All changes
// succeed together or are rolled back; the failure carries a fixed text for the user and the cause
// as detail, which CheckTable logs.
core::Status AlterTableStructure(core::SyLibClsDataBase &db, const QString &table,
                                 core::SyLibClsDataBase &work, const core::IndexStruct &indexes)
{
    const auto failure = [&](const QString &detail) {
        return core::Status(core::Failure{.userText = tableFailedText(table), .detail = detail});
    };
    if (!core::isValidTableName(table))
        return failure(u"Naziv tabele nije ispravan."_s);
    const core::SqlDialect &dialect = db.dialect();
    core::TableStruct old;
    core::TableStruct wanted;
    QSqlError error;
    if (!dialect.readColumns(db.Connection(), table, &old, &error) ||
        !readColumns(work, table, &wanted, dialect))
        return failure(u"Stupci tabele se ne mogu pročitati. "_s + error.text());
    const std::vector<ColumnCommand> commands = columnCommands(old, wanted, db.isServerEngine());
    // Checked for every command before the transaction starts, as the names are joined into ALTER
    // and UPDATE statements.
    for (const auto &c : commands)
        if (!core::isValidColumnName(c.column.name))
            return failure(u"Naziv stupca nije ispravan: "_s + c.column.name);

    core::TransactionGuard transaction(db.Connection());
    if (!transaction.isActive())
        return failure(db.Connection().lastError().text());
    QString why;
    bool done = true;
    // The file engine can add a plain nullable column by statement; other changes need the rebuild
    // below. A counts as harmless because no statement is run for it. An empty command list also
    // passes, and then only the commit is left to do.
    const bool onlyNullableAdds =
        std::all_of(commands.cbegin(), commands.cend(), [](const ColumnCommand &c) {
            return c.command == u'A' || (c.command == u'N' && !isAutoId(c.column) &&
                                         c.column.attributes == core::FieldAttr::Nullable);
        });
    if (db.isServerEngine() || onlyNullableAdds) {
        core::TableStruct changed;
        for (const auto &[command, column] : commands) {
            if (!done)
                break;
            if (command == u'N') {
                // A required column is added in three steps, because existing rows would break NOT
                // NULL at once. For a required integer: ADD COLUMN as nullable, UPDATE to 0, then
                // SET NOT NULL.
                core::TableFieldDef added = column;
                const bool required =
                    !isAutoId(column) && column.attributes != core::FieldAttr::Nullable;
                if (required)
                    added.attributes = core::FieldAttr::Nullable;
                done = run(db,
                           u"ALTER TABLE "_s + table + u" ADD COLUMN "_s +
                               dialect.columnDeclaration(added),
                           &why);
                const QString empty = emptyLiteral(column.type);
                if (done && !isAutoId(column) && !empty.isEmpty())
                    done =
                        run(db, u"UPDATE "_s + table + u" SET "_s + column.name + u" = "_s + empty,
                            &why);
                if (done && required)
                    done = run(db,
                               u"ALTER TABLE "_s + table + u" ALTER COLUMN "_s + column.name +
                                   u" SET NOT NULL"_s,
                               &why);
                // The numbering column brings an index of its own on engines whose dialect gives a
                // statement for it.
                if (done && isAutoId(column) && !dialect.rowKeyIndexStatement(table).isEmpty())
                    done = run(db, dialect.rowKeyIndexStatement(table), &why);
                for (const QString &statement : dialect.columnStatements(table, column))
                    done = done && run(db, statement, &why);
            } else if (command == u'D') {
                done = run(db, u"ALTER TABLE "_s + table + u" DROP COLUMN "_s + column.name, &why);
            } else if (command == u'T' || command == u'S') {
                // Attributes alone are not changed: the column keeps its required mark.
                core::TableFieldDef to = column;
                to.attributes = core::FieldAttr::Nullable;
                // T and S can both come for one column. Each carries the complete new definition,
                // so the first entry already holds the new type and size and a second would repeat
                // the change.
                if (!columnNamed(changed, to.name))
                    changed.push_back(to);
            }
        }
        // Type and size changes are gathered and made in one call, after the adds and drops.
        if (done && !changed.empty() &&
            !dialect.changeColumnTypes(db.Connection(), table, changed, &error)) {
            done = false;
            why = error.text();
        }
    } else {
        // The file engine changes a type, a size, a drop or a required or numbering column
        // by making the table again with its rows.
        core::TableStruct target;
        // Walking the wanted columns gives the new table the definition's order, and a column to
        // be dropped disappears simply by not being visited.
        for (const auto &column : wanted) {
            const core::TableFieldDef *from = columnNamed(old, column.name);
            if (!from) {
                target.push_back(column);
                continue;
            }
            // Starts from the old definition, so attributes survive. A required Text 30 that is
            // wanted as a nullable Text 50 becomes a required Text 50.
            core::TableFieldDef kept = *from;
            for (const auto &[command, changed] : commands)
                if ((command == u'T' || command == u'S') &&
                    changed.name.compare(column.name, Qt::CaseInsensitive) == 0) {
                    kept.type = changed.type;
                    kept.size = changed.size;
                }
            target.push_back(kept);
        }
        // Values are copied as they are, without filling nulls and without seeds. The indexes have
        // to be passed along because the old ones go with the dropped table.
        done = rebuildTable(db, table, target, indexes, false, nullptr, &why);
    }
    if (done && !transaction.commit()) {
        done = false;
        // Read before the rollback below makes its own call on the same connection.
        why = db.Connection().lastError().text();
    }
    if (!done) {
        transaction.rollback();
        return failure(why);
    }
    return {};
}

// Handles one table in one database. The order matters: an empty table may be dropped first, a
// missing one is made directly, and only a table that exists before and after goes through the
// work database and the comparison.
TableCheckOutcome CheckTable(core::SyLibClsDataBase &db, core::SyLibClsDataBase &work,
                             const QString &code, const QString &table,
                             const StructureCheckOptions &options,
                             const schema::TableRunSettings &settings)
{
    if (!core::isValidTableName(table))
        return failed(u"Naziv tabele nije ispravan: "_s + table);
    const bool exists = db.DatabaseTable_Exist2(db.Connection(), table);

    if (options.dropEmptyTables && exists) {
        // A count that could not be taken is not zero: the table is dropped only when the count
        // succeeded and found no rows. A dropped table is not made again in this call.
        const std::optional<qint64> rows = countTableRows(db, table);
        if (rows && *rows < 1) {
            QString why;
            if (!run(db, u"DROP TABLE "_s + table, &why)) {
                logFailure(table, why, u"CheckTable"_s);
                return failed(u"Tabela "_s + table + u" se ne može obrisati."_s);
            }
            return {Result::DoneUnchanged, {}, {}};
        }
    }
    if (!exists) {
        // A table the definition could not make is not called done.
        runCatalogueDefinition(db, code, table, settings);
        if (!db.DatabaseTable_Exist2(db.Connection(), table))
            return failed(u"Tabela "_s + table + u" se ne može kreirati."_s);
        return {Result::DoneUnchanged, {}, {}};
    }
    // The definition makes a model of the table under the same name in the work database. Without
    // that model there is nothing to compare with, so a failure ends here with the real table
    // untouched.
    if (!runCatalogueDefinition(work, code, table, settings) ||
        !work.DatabaseTable_Exist2(work.Connection(), table))
        return failed(u"Tabela "_s + table + u" se ne može kreirati u radnoj bazi."_s);

    // An empty note means that no difference was found. It is also returned with failures, so the
    // catalogue row shows what should have changed.
    const QString note =
        work.DatabaseTable_NewStructure(db.Connection(), table, work.Connection(), table);
    const core::IndexStruct indexes = definitionIndexesOf(code, table);

    // This option rebuilds the table whatever the comparison said. Unlike AlterTableStructure it
    // takes the model's columns complete with their attributes, fills nulls of numbers and texts,
    // and gives an empty table the seeds the definition wrote in `work`. The result counts as
    // changed even when the note is empty.
    if (options.checkValues) {
        core::TableStruct target;
        if (!readColumns(work, table, &target, db.dialect()))
            return failed(tableFailedText(table), note);
        core::TransactionGuard transaction(db.Connection());
        QString why;
        bool done = transaction.isActive() &&
                    rebuildTable(db, table, target, indexes, true, &work, &why) &&
                    transaction.commit();
        if (!done) {
            transaction.rollback();
            logFailure(table, why, u"CheckTable"_s);
            return failed(tableFailedText(table), note);
        }
        return {Result::DoneChanged, note, {}};
    }

    bool changed = false;
    if (!note.isEmpty()) {
        const core::Status altered = AlterTableStructure(db, table, work, indexes);
        if (!altered) {
            logFailure(table, altered.failure().detail, u"AlterTableStructure"_s);
            return failed(altered.failure().userText, note);
        }
        changed = true;
    }
    // An index the definition has and the table lost is made again.
    const core::IndexStruct missing = missingIndexes(db, table, indexes);
    if (!missing.empty()) {
        core::TableStruct columns;
        QSqlError error;
        // The columns are needed only to tell makeIndexes whether the table has an AUTOID.
        db.dialect().readColumns(db.Connection(), table, &columns, &error);
        core::TransactionGuard transaction(db.Connection());
        QString why;
        if (!makeIndexes(db, table, missing, hasAutoId(columns), &why) || !transaction.commit()) {
            transaction.rollback();
            logFailure(table, why, u"CheckTable"_s);
            return failed(u"Indeksi tabele "_s + table + u" se ne mogu kreirati."_s, note);
        }
        changed = true;
    }
    return {changed ? Result::DoneChanged : Result::DoneUnchanged, note, {}};
}

// Turns a version into twelve digits, four for each of the first three parts, so that comparing
// text orders like comparing numbers: 2.5.13 gives 000200050013 and 2.5 gives 000200050000. A part
// that is missing or not a number counts as 0, a fourth is ignored, and the ordering holds for
// parts up to 9999.
QString versionGateText(const QString &version)
{
    const QStringList parts = version.trimmed().split(u'.');
    QString text;
    for (int i = 0; i < 3; ++i) {
        const int number = i < parts.size() ? parts[i].trimmed().toInt() : 0;
        text += QString::number(number).rightJustified(4, u'0');
    }
    return text;
}

bool structureCheckAllowed(const QString &programVersion, const QString &databaseVersion)
{
    return versionGateText(programVersion) >= versionGateText(databaseVersion);
}

// One name per day: 5 March 2024 gives ST240305.MDB.
QString workDatabaseName(const QDate &day)
{
    return u"ST"_s + day.toString(u"yyMMdd"_s) + u".MDB"_s;
}

bool openWorkDatabase(core::SyLibClsDataBase &work, const QString &folder, const QDate &day)
{
    // Today's work database is made afresh; an earlier day's stays.
    work.DatabaseProvider = u"ACCESS"_s;
    work.DatabasePath = folder;
    work.DatabaseName = workDatabaseName(day);
    const QString workFile = QDir(folder).filePath(work.DatabaseName);
    // A run that has the day's file open (another company's kept in the same folder, another
    // workstation's) holds its lock: its file is left alone, and this run has none. The lock
    // file stays, so that every run locks the same one.
    core::Result<core::CompanyLock> own =
        core::CompanyLock::take(workFile, core::CompanyLock::Mode::Exclusive);
    if (!own)
        return false;
    // The companion files go together with the database, because a journal left from the old file
    // must not be applied to the new one.
    for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s, u"-journal"_s})
        QFile::remove(workFile + suffix);
    // The lock passes to `work` and so outlasts this function; kept in `own` it would end on
    // return, while the database is still in use.
    core::handOverCompanyLock(work, std::move(own.value()));
    return work.Connection_Open() && work.isOpen();
}

// Saves the two global settings and raises them to 1 for as long as the object lives, so it has to
// be a named local in the function that does the work.
MaintenanceGates::MaintenanceGates()
{
    core::AppServices &app = core::app();
    m_checkTableExist = app.settings.ScfgChecktableexist;
    m_tableStructure = app.options.OptTableStructure;
    app.settings.ScfgChecktableexist = 1;
    app.options.OptTableStructure = 1;
}

// Sets both values itself as well, so the returned copy keeps them at 1 even after the gates are
// gone.
schema::TableRunSettings MaintenanceGates::runSettings() const
{
    schema::TableRunSettings settings = schema::TableRunSettings::current();
    settings.ScfgChecktableexist = 1;
    settings.OptTableStructure = 1;
    return settings;
}

// Puts the saved values back on every way out of the scope, including the early return when the
// work database cannot be opened.
MaintenanceGates::~MaintenanceGates()
{
    core::AppServices &app = core::app();
    app.settings.ScfgChecktableexist = m_checkTableExist;
    app.options.OptTableStructure = m_tableStructure;
}

// Images and the digital register may live in databases of their own, used only when the setting
// is 1 and the database is open. Everything else falls back to the company database, which has to
// exist because it is dereferenced without a test.
core::SyLibClsDataBase &catalogueRowDatabase(const QString &code)
{
    core::AppServices &app = core::app();
    if (code == u"TABLE178"_s && app.settings.ScfgVorakdimg == 1 && app.ImageDatabase &&
        app.ImageDatabase->isOpen())
        return *app.ImageDatabase;
    if (code == u"TABLE205"_s && app.settings.ScfgVorakdreg == 1 && app.DigitalRegisterDatabase &&
        app.DigitalRegisterDatabase->isOpen())
        return *app.DigitalRegisterDatabase;
    return *app.CompanyDatabase;
}

// An empty result means the table is absent, wrongly named or could not be counted. Callers must
// keep that apart from 0, on which CheckTable may drop the table.
std::optional<qint64> countTableRows(core::SyLibClsDataBase &db, const QString &table)
{
    if (!core::isValidTableName(table) || !db.DatabaseTable_Exist2(db.Connection(), table))
        return std::nullopt;
    core::SqlStatement q(db);
    if (!q.exec(u"SELECT COUNT(*) AS BROJSLOGOVA FROM "_s + table) || !q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

// Here 0 also stands for a database that is closed or whose table names cannot be read.
int countDatabaseTables(core::SyLibClsDataBase &db)
{
    QStringList names;
    QSqlError error;
    return db.isOpen() && db.dialect().tableNames(db.Connection(), &names, &error)
               ? int(names.size())
               : 0;
}

StructureRunResult runStructureCheck(core::Recordset &catalogue, const QString &workFolder,
                                     const QDate &day, const StructureCheckOptions &options,
                                     const QString &programVersion,
                                     const StructureRunProgress &progress)
{
    StructureRunResult result;
    core::AppServices &app = core::app();
    // Declared before the settings are taken and kept to the end of the function, so that code
    // reading the global settings during the run sees the raised values too.
    const MaintenanceGates gates;
    schema::TableRunSettings settings = gates.runSettings();
    // The run says once what came of it, not a message for every table.
    settings.quiet = true;

    core::SyLibClsDataBase work;
    // Returns with workOpened still unset, before any mark in the catalogue has been cleared.
    if (!openWorkDatabase(work, workFolder, day))
        return result;
    result.workOpened = true;

    {
        // The marks of an earlier run are cleared through a clone with no filter, which reaches
        // rows the caller's filter hides and leaves the caller's own filter alone. Rows already at
        // zero are not written.
        const std::unique_ptr<core::Recordset> all = catalogue.clone();
        all->setFilter(QString());
        for (bool more = all->moveFirst(); more && !all->isEOF(); more = all->moveNext())
            if (all->value(u"TMP_CHKTAB"_s).toInt() != 0 ||
                all->value(u"TMP_STRTAB"_s).toInt() != 0) {
                (void)all->setValue(u"TMP_CHKTAB"_s, 0);
                (void)all->setValue(u"TMP_STRTAB"_s, 0);
                (void)all->update();
            }
    }

    core::SyLibClsDataBase &company = *app.CompanyDatabase;
    // Whether a table that failed found a disk full: the company file's, or the work
    // database's, where every table is made first.
    const auto diskFull = [&](const core::SyLibClsDataBase &db) {
        // A server's disk cannot be looked at from here, so for a server database only the work
        // file's disk is tested.
        return (!db.isServerEngine() && core::diskFullAt(db.databaseFilePath())) ||
               core::diskFullAt(work.databaseFilePath());
    };
    // Records the outcome in the catalogue row; false when a full disk ends the run here.
    const auto record = [&](const TableCheckOutcome &outcome, const QString &table,
                            const core::SyLibClsDataBase &db) {
        (void)catalogue.setValue(u"TMP_CHKTAB"_s, outcome.checked());
        (void)catalogue.setValue(u"TMP_STRTAB"_s, outcome.changed());
        (void)catalogue.setValue(u"TMP_NAPTAB"_s, outcome.note);
        (void)catalogue.update();
        if (outcome.result != Result::Failed)
            return true;
        ++result.failedTables;
        // A full disk is reported by the table's name in diskFullAt instead of as one more line in
        // the failures, and ends the run, since the tables after it would fail the same way.
        if (diskFull(db)) {
            result.diskFullAt = table;
            return false;
        }
        result.failures << table + u": "_s + outcome.message;
        return true;
    };

    const int rows = catalogue.recordCount();
    int number = 0;
    bool stop = false;
    for (bool more = catalogue.moveFirst(); more && !catalogue.isEOF() && !stop;
         more = catalogue.moveNext()) {
        ++number;
        // Asked before the row is touched, so a stop leaves finished rows finished. The figure
        // counts completed rows: at the third of 8 it is 2 * 100 / 8 = 25.
        if (progress && !progress(rows > 0 ? (number - 1) * 100 / rows : 0)) {
            stop = true;
            break;
        }
        if (catalogue.value(u"TMP_SELTAB"_s).toInt() == 0)
            continue;
        const QString code = catalogue.text(u"TMP_SIFTAB"_s);
        if (code == u"TABLE245"_s) {
            // The single catalogue row stands for the day tables of the company's year. A year
            // that is not a number becomes 0, which gives an invalid date and skips the loop.
            const QDate first(app.CurrentCompany->CompanyGod.toInt(), 1, 1);
            for (int offset = 0; offset < DayTablesPerYear && first.isValid(); ++offset) {
                const QString table = core::dayTableName(first.addDays(offset));
                (void)catalogue.setValue(u"TMP_NAZTAB"_s, table);
                if (!record(CheckTable(company, work, code, table, options, settings), table,
                            company))
                    break;
                // The percentage does not move within the row; the call is there so that the user
                // can stop between two days. The lower bound of 1 keeps the division from failing
                // on a zero count.
                if (progress && !progress((number - 1) * 100 / std::max(rows, 1))) {
                    stop = true;
                    break;
                }
            }
            // The break above leaves only the day loop, so a full disk has to be tested again to
            // leave the catalogue loop.
            if (!result.diskFullAt.isEmpty())
                break;
            continue;
        }
        const QString table = catalogue.text(u"TMP_NAZTAB"_s);
        core::SyLibClsDataBase &own = catalogueRowDatabase(code);
        TableCheckOutcome outcome;
        bool ownFailed = false;
        if (&own != &company) {
            // A table with a database of its own is checked there first, and the company database
            // is checked as well.
            outcome = CheckTable(own, work, code, table, options, settings);
            ownFailed = outcome.result == Result::Failed;
        }
        TableCheckOutcome inCompany = CheckTable(company, work, code, table, options, settings);
        // The row has one outcome for both checks. A failure in the separate database replaces a
        // success in the company's, so it is not hidden; when both fail, the company's message
        // stays.
        if (ownFailed && inCompany.result != Result::Failed)
            inCompany = outcome;
        if (!record(inCompany, table, ownFailed ? own : company))
            break;
    }
    // Set only by the user's stop. A run ended by a full disk is told by diskFullAt and has at
    // least one failed table.
    result.interrupted = stop;
    catalogue.moveFirst();
    work.Connection_Close();

    // The version is written only after a run that reached its end without a failed table, so a
    // partial run does not mark the database as up to date.
    if (!result.interrupted && result.failedTables == 0) {
        core::SqlStatement read(company);
        if (read.exec(u"SELECT DCFG_VER FROM DCFG"_s) && read.next()) {
            const bool differs = read.value(0).toString() != programVersion;
            // Ends the read of DCFG before the same table is updated.
            read.finish();
            core::SqlStatement write(company);
            write.prepare(u"UPDATE DCFG SET DCFG_VER = ?"_s);
            write.addBindValue(programVersion);
            // When the stored version already equals the program's, the update is not run and the
            // database still counts as stamped. Otherwise the write has to succeed before the
            // version held in memory follows.
            result.stamped = !differs || write.exec();
            if (result.stamped)
                app.settings.DcfgVer = programVersion;
        }
    }
    return result;
}

} // namespace zorvu::admin
