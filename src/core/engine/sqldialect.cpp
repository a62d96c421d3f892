#include "sqldialect.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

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

constexpr TypeMapEntry kTypeMap[] = {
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

constexpr int kMaxTextWidth = 255;
const QLatin1StringView kTextDomainPrefix("ztext");

const TypeMapEntry *entryForCode(int code)
{
    if (code == TypeCode::DateServer)
        code = TypeCode::DateFile;
    for (const auto &e : kTypeMap)
        if (e.code == code)
            return &e;
    return nullptr;
}

bool isAutoId(const TableFieldDef &field)
{
    return field.name == QLatin1String("AUTOID") && field.type == TypeCode::Integer;
}

bool textSizeValid(const TableFieldDef &field)
{
    return field.type != TypeCode::Text || (field.size >= 1 && field.size <= kMaxTextWidth);
}

bool runQuery(QSqlQuery &query, QSqlError *error)
{
    if (query.exec())
        return true;
    if (error)
        *error = query.lastError();
    return false;
}

// The catalogue's name of an existing table; false, with the missing-table error 3265, when
// there is none.
bool findExistingTable(const SqlDialect &dialect, QSqlDatabase &db, const QString &table,
                       QString *reported, QSqlError *error)
{
    if (!dialect.findTable(db, table, reported, error))
        return false;
    if (!reported->isEmpty())
        return true;
    if (error)
        *error = missingTableError(table);
    return false;
}

QString joinColumns(const QStringList &columns)
{
    return columns.join(u", "_s);
}

class FileDialect final : public SqlDialect
{
public:
    bool isServer() const override { return false; }

    QString columnDeclaration(const TableFieldDef &field) const override
    {
        const TypeMapEntry *entry = entryForCode(field.type);
        if (!entry || !isValidColumnName(field.name) || !textSizeValid(field))
            return QString();
        if (isAutoId(field))
            return field.name + u" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"_s;
        QString type = QLatin1String(entry->fileName);
        if (field.size > 0)
            type += u'(' + QString::number(field.size) + u')';
        QString text = field.name + u' ' + type;
        if (field.attributes != FieldAttr::Nullable)
            text += u" NOT NULL"_s;
        if (field.type == TypeCode::Text || field.type == TypeCode::Memo)
            text += u" COLLATE NOCASE"_s;
        return text;
    }

    QString indexStatement(const QString &table, const TableIndexDef &index,
                           const QStringList &columns) const override
    {
        // The primary key of a definition is a unique index of its own name; AUTOID, when
        // present, is the table's rowid key.
        const bool unique = index.primary || index.unique;
        return (unique ? u"CREATE UNIQUE INDEX "_s : u"CREATE INDEX "_s) + index.name + u" ON "_s +
               table + u" ("_s + joinColumns(columns) + u')';
    }

    QString dateLiteral(const QDate &date) const override
    {
        return u'\'' + date.toString(u"yyyy-MM-dd"_s) + u'\'';
    }

    QString numericOrder(const QString &expression) const override
    {
        return u"CAST("_s + expression + u" AS INTEGER)"_s;
    }

    QString left(const QString &expression, int length) const override
    {
        return u"substr("_s + expression + u", 1, "_s + QString::number(length) + u')';
    }

    QString concat(const QStringList &parts) const override
    {
        QStringList wrapped;
        for (const auto &p : parts)
            wrapped << u"ifnull("_s + p + u", '')"_s;
        return u'(' + wrapped.join(u" || "_s) + u')';
    }

    bool findTable(QSqlDatabase &db, const QString &name, QString *reported,
                   QSqlError *error) const override
    {
        QSqlQuery q(db);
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
        QSqlQuery q(db);
        q.prepare(u"SELECT name FROM sqlite_master WHERE type = 'table' "
                  "AND name NOT LIKE 'sqlite_%' ORDER BY rowid"_s);
        if (!runQuery(q, error))
            return false;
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
        QSqlQuery q(db);
        q.prepare(u"SELECT name, type, \"notnull\" FROM pragma_table_info(?) ORDER BY cid"_s);
        q.addBindValue(reported);
        if (!runQuery(q, error))
            return false;
        static const QRegularExpression declared(
            u"^\\s*([A-Za-z ]*?)\\s*(?:\\(\\s*(\\d+)\\s*\\))?\\s*$"_s);
        columns->clear();
        while (q.next()) {
            TableFieldDef column;
            column.name = q.value(0).toString().toUpper();
            const auto m = declared.match(q.value(1).toString());
            const QString typeName = m.captured(1).toUpper();
            column.size = m.captured(2).toInt();
            column.type = 0;
            for (const auto &e : kTypeMap)
                if (typeName == QLatin1String(e.fileName))
                    column.type = e.code;
            column.attributes = q.value(2).toInt() ? FieldAttr::Required : FieldAttr::Nullable;
            columns->push_back(column);
        }
        return true;
    }

    bool readIndexes(QSqlDatabase &db, const QString &table, IndexStruct *indexes,
                     QSqlError *error) const override
    {
        QString reported;
        if (!findExistingTable(*this, db, table, &reported, error))
            return false;
        QSqlQuery list(db);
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
        list.finish();
        for (auto &index : *indexes) {
            QSqlQuery info(db);
            info.prepare(u"SELECT name FROM pragma_index_info(?) ORDER BY seqno"_s);
            info.addBindValue(index.name);
            if (!runQuery(info, error))
                return false;
            QStringList columns;
            while (info.next())
                columns << info.value(0).toString().toUpper();
            index.columns = columns.join(u'+');
            index.name = index.name.toUpper();
        }
        return true;
    }

    bool renameIndexes(QSqlDatabase &db, const QString &oldTable, const QString &newTable,
                       QSqlError *error) const override
    {
        // SQLite cannot rename an index: it is made again under the new name.
        QSqlQuery list(db);
        list.prepare(u"SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                     "AND tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL"_s);
        list.addBindValue(newTable);
        if (!runQuery(list, error))
            return false;
        std::vector<std::pair<QString, QString>> indexes;
        while (list.next())
            indexes.emplace_back(list.value(0).toString(), list.value(1).toString());
        list.finish();
        for (const auto &[name, statement] : indexes) {
            // A name read back from the catalogue goes into a statement: check it first.
            if (!isValidIndexName(name) || !name.startsWith(oldTable, Qt::CaseInsensitive))
                continue;
            const QString renamed = newTable + name.mid(oldTable.size()).toUpper();
            if (!isValidTableName(renamed))
                continue;
            const QRegularExpression head(u"^(\\s*CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+)(\"?)"_s +
                                              QRegularExpression::escape(name) + u"\\2"_s,
                                          QRegularExpression::CaseInsensitiveOption);
            QString recreate = statement;
            const auto match = head.match(recreate);
            if (!match.hasMatch())
                continue;
            recreate.replace(match.capturedStart(), match.capturedLength(),
                             match.captured(1) + renamed);
            QSqlQuery q(db);
            if (!q.exec(u"DROP INDEX "_s + name) || !q.exec(recreate)) {
                if (error)
                    *error = q.lastError();
                return false;
            }
        }
        return true;
    }

};

class ServerDialect final : public SqlDialect
{
public:
    bool isServer() const override { return true; }

    QString columnDeclaration(const TableFieldDef &field) const override
    {
        const TypeMapEntry *entry = entryForCode(field.type);
        if (!entry || !isValidColumnName(field.name) || !textSizeValid(field))
            return QString();
        if (isAutoId(field))
            return field.name + u" integer GENERATED BY DEFAULT AS IDENTITY"_s;
        QString type = QLatin1String(entry->serverName);
        if (field.type == TypeCode::Text)
            type += QString::number(field.size);
        QString text = field.name + u' ' + type;
        if (field.attributes != FieldAttr::Nullable)
            text += u" NOT NULL"_s;
        return text;
    }

    QStringList columnStatements(const QString &table, const TableFieldDef &field) const override
    {
        // A text column's width is its type; any other defined size is kept as the comment.
        if (field.type == TypeCode::Text || field.size == 0 || columnDeclaration(field).isEmpty())
            return {};
        return {u"COMMENT ON COLUMN "_s + table + u'.' + field.name + u" IS '"_s +
                QString::number(field.size) + u'\''};
    }

    QString indexStatement(const QString &table, const TableIndexDef &index,
                           const QStringList &columns) const override
    {
        if (index.primary)
            return u"ALTER TABLE "_s + table + u" ADD CONSTRAINT "_s + index.name +
                   u" PRIMARY KEY ("_s + joinColumns(columns) + u')';
        return (index.unique ? u"CREATE UNIQUE INDEX "_s : u"CREATE INDEX "_s) + index.name +
               u" ON "_s + table + u" ("_s + joinColumns(columns) + u')';
    }

    QString dateLiteral(const QDate &date) const override
    {
        return u"DATE '"_s + date.toString(u"yyyy-MM-dd"_s) + u'\'';
    }

    QString numericOrder(const QString &expression) const override
    {
        return u"COALESCE(CAST(substring(CAST("_s + expression +
               u" AS text) from '^\\s*([0-9]+)') AS bigint), 0)"_s;
    }

    QString left(const QString &expression, int length) const override
    {
        return u"left("_s + expression + u", "_s + QString::number(length) + u')';
    }

    QString concat(const QStringList &parts) const override
    {
        return u"concat("_s + parts.join(u", "_s) + u')';
    }

    bool prepareCatalog(QSqlDatabase &db, QSqlError *error) const override
    {
        {
            QSqlQuery probe(db);
            probe.prepare(
                u"SELECT to_regtype('citext') IS NOT NULL AND to_regtype(?) IS NOT NULL"_s);
            probe.addBindValue(QString(kTextDomainPrefix) + QString::number(kMaxTextWidth));
            if (runQuery(probe, error) && probe.next() && probe.value(0).toBool())
                return true;
        }
        QSqlQuery q(db);
        if (!q.exec(u"CREATE EXTENSION IF NOT EXISTS citext"_s)) {
            if (error)
                *error = q.lastError();
            return false;
        }
        // Texts of width 1 to 255: case-blind, width enforced and read back from the name.
        const QString domains =
            u"DO $$ BEGIN FOR i IN 1.."_s + QString::number(kMaxTextWidth) +
            u" LOOP IF to_regtype('"_s + QString(kTextDomainPrefix) +
            u"' || i) IS NULL THEN EXECUTE format('CREATE DOMAIN "_s + QString(kTextDomainPrefix) +
            u"%s AS citext CHECK (char_length(VALUE) <= %s)', i, i); END IF; END LOOP; END $$"_s;
        if (!q.exec(domains)) {
            if (error)
                *error = q.lastError();
            return false;
        }
        return true;
    }

    bool findTable(QSqlDatabase &db, const QString &name, QString *reported,
                   QSqlError *error) const override
    {
        QSqlQuery q(db);
        q.prepare(u"SELECT c.relname FROM pg_class c WHERE c.relkind IN ('r', 'p') "
                  "AND c.relname = ? AND pg_table_is_visible(c.oid)"_s);
        q.addBindValue(name.toLower());
        if (!runQuery(q, error))
            return false;
        *reported = q.next() ? q.value(0).toString().toUpper() : QString();
        return true;
    }

    bool tableNames(QSqlDatabase &db, QStringList *names, QSqlError *error) const override
    {
        QSqlQuery q(db);
        q.prepare(
            u"SELECT c.relname FROM pg_class c WHERE c.relkind IN ('r', 'p') "
            "AND pg_table_is_visible(c.oid) AND c.relnamespace = current_schema()::regnamespace "
            "ORDER BY c.oid"_s);
        if (!runQuery(q, error))
            return false;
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
        QSqlQuery q(db);
        q.prepare(
            u"SELECT a.attname, t.typname, a.attnotnull, col_description(a.attrelid, a.attnum) "
            "FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
            "WHERE a.attrelid = to_regclass(?) AND a.attnum > 0 AND NOT a.attisdropped "
            "ORDER BY a.attnum"_s);
        q.addBindValue(table.toLower());
        if (!runQuery(q, error))
            return false;
        columns->clear();
        while (q.next()) {
            TableFieldDef column;
            column.name = q.value(0).toString().toUpper();
            const QString typeName = q.value(1).toString();
            column.type = 0;
            if (typeName.startsWith(kTextDomainPrefix)) {
                bool ok = false;
                const int width = typeName.mid(kTextDomainPrefix.size()).toInt(&ok);
                if (ok) {
                    column.type = TypeCode::Text;
                    column.size = width;
                }
            } else {
                for (const auto &e : kTypeMap)
                    if (typeName == QLatin1String(e.serverCatalog))
                        column.type = e.code == TypeCode::DateFile ? TypeCode::DateServer : e.code;
                column.size = q.value(3).toString().toInt();
            }
            column.attributes = q.value(2).toBool() ? FieldAttr::Required : FieldAttr::Nullable;
            columns->push_back(column);
        }
        return true;
    }

    bool readIndexes(QSqlDatabase &db, const QString &table, IndexStruct *indexes,
                     QSqlError *error) const override
    {
        QString reported;
        if (!findExistingTable(*this, db, table, &reported, error))
            return false;
        QSqlQuery q(db);
        q.prepare(
            u"SELECT i.relname, ix.indisprimary, ix.indisunique, "
            "array_to_string(ARRAY(SELECT a.attname FROM unnest(ix.indkey::int2[]) "
            "WITH ORDINALITY AS k(attnum, ord) JOIN pg_attribute a ON a.attrelid = ix.indrelid "
            "AND a.attnum = k.attnum ORDER BY k.ord), '+') "
            "FROM pg_index ix JOIN pg_class i ON i.oid = ix.indexrelid "
            "WHERE ix.indrelid = to_regclass(?) ORDER BY i.relname"_s);
        q.addBindValue(table.toLower());
        if (!runQuery(q, error))
            return false;
        indexes->clear();
        while (q.next()) {
            TableIndexDef index;
            index.name = q.value(0).toString().toUpper();
            index.primary = q.value(1).toBool();
            index.unique = q.value(2).toBool();
            index.columns = q.value(3).toString().toUpper();
            indexes->push_back(index);
        }
        return true;
    }

    bool renameIndexes(QSqlDatabase &db, const QString &oldTable, const QString &newTable,
                       QSqlError *error) const override
    {
        QSqlQuery list(db);
        list.prepare(u"SELECT i.relname FROM pg_index ix JOIN pg_class i ON i.oid = ix.indexrelid "
                     "WHERE ix.indrelid = to_regclass(?)"_s);
        list.addBindValue(newTable.toLower());
        if (!runQuery(list, error))
            return false;
        QStringList names;
        while (list.next())
            names << list.value(0).toString().toUpper();
        for (const auto &name : std::as_const(names)) {
            // A name read back from the catalogue goes into a statement: check it first.
            if (!isValidIndexName(name) || !name.startsWith(oldTable, Qt::CaseInsensitive))
                continue;
            const QString renamed = newTable + name.mid(oldTable.size());
            if (!isValidTableName(name) || !isValidTableName(renamed))
                continue;
            QSqlQuery q(db);
            if (!q.exec(u"ALTER INDEX "_s + name + u" RENAME TO "_s + renamed)) {
                if (error)
                    *error = q.lastError();
                return false;
            }
        }
        return true;
    }

};

} // namespace

QSqlError missingTableError(const QString &name)
{
    return QSqlError(u"Tabela "_s + name + u" ne postoji u bazi podataka."_s, QString(),
                     QSqlError::StatementError, u"3265"_s);
}

const SqlDialect &SqlDialect::fileEngine()
{
    static const FileDialect dialect;
    return dialect;
}

const SqlDialect &SqlDialect::serverEngine()
{
    static const ServerDialect dialect;
    return dialect;
}

const SqlDialect &SqlDialect::forProvider(const QString &provider)
{
    return provider == QLatin1String("MSSQL") ? serverEngine() : fileEngine();
}

const SqlDialect &SqlDialect::forConnection(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL") ? serverEngine() : fileEngine();
}

QStringList SqlDialect::columnStatements(const QString &, const TableFieldDef &) const
{
    return {};
}

QString SqlDialect::deleteAll(const QString &table) const
{
    return u"DELETE FROM "_s + table;
}

QString SqlDialect::topN(int n) const
{
    return u" LIMIT "_s + QString::number(n);
}

QString SqlDialect::substr(const QString &expression, int start, int length) const
{
    return u"substr("_s + expression + u", "_s + QString::number(start) + u", "_s +
           QString::number(length) + u')';
}

QString SqlDialect::currencySum(const QString &expression) const
{
    return u"ROUND(SUM("_s + expression + u"), 4)"_s;
}

QString SqlDialect::currencyRound(const QString &expression) const
{
    return u"ROUND("_s + expression + u", 4)"_s;
}

QString SqlDialect::iif(const QString &condition, const QString &whenTrue,
                        const QString &whenFalse) const
{
    return u"CASE WHEN "_s + condition + u" THEN "_s + whenTrue + u" ELSE "_s + whenFalse +
           u" END"_s;
}

QString SqlDialect::renameTable(const QString &oldName, const QString &newName) const
{
    return u"ALTER TABLE "_s + oldName + u" RENAME TO "_s + newName;
}

bool SqlDialect::prepareCatalog(QSqlDatabase &, QSqlError *) const
{
    return true;
}

} // namespace zorvu::core
