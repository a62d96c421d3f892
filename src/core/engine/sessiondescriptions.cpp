/*
 * Holds what a session has learned of its tables and statements in two hashes, on an object
 * parented to the connection's driver, so the driver is both its owner and the place it is looked
 * up. A read asks for the kept entry first and, where it gets null, describes the table or
 * statement itself and hands the result back to be kept. A change of structure has to be followed
 * by one of the forget calls, since nothing here notices it.
 */
#include "sessiondescriptions.h"

#include "preparedqueries.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

// Enough for every statement and table a session reads; a session that reads more starts over.
constexpr qsizetype MostKept = 4096;

} // namespace

SessionDescriptions::SessionDescriptions(QObject *driver)
    : QObject(driver)
{}

SessionDescriptions *SessionDescriptions::find(const QSqlDatabase &db)
{
    QSqlDriver *driver = db.driver();
    return driver ? driver->findChild<SessionDescriptions *>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

SessionDescriptions &SessionDescriptions::of(const QSqlDatabase &db)
{
    if (SessionDescriptions *held = find(db))
        return *held;
    // A connection always has a driver, if an invalid one: the descriptions go with it.
    return *new SessionDescriptions(db.driver());
}

const SessionDescriptions::Statement *SessionDescriptions::statement(const QString &text) const
{
    const auto kept = m_statements.constFind(text);
    return kept == m_statements.constEnd() ? nullptr : &*kept;
}

// Inserting, clearing and removing all end the life of pointers given out by statement(), which
// point into the hash; fetch the entry again afterwards.
void SessionDescriptions::keepStatement(const QString &text, Statement description)
{
    // At the limit the whole hash is emptied, not one entry, even when the text is already held
    // and would only be replaced.
    if (m_statements.size() >= MostKept)
        m_statements.clear();
    m_statements.insert(text, std::move(description));
}

void SessionDescriptions::forgetStatement(const QString &text)
{
    m_statements.remove(text);
}

const TableStruct *SessionDescriptions::columns(const QString &table) const
{
    const auto kept = m_columns.constFind(table);
    return kept == m_columns.constEnd() ? nullptr : &*kept;
}

void SessionDescriptions::keepColumns(const QString &table, TableStruct columns)
{
    if (m_columns.size() >= MostKept)
        m_columns.clear();
    m_columns.insert(table, std::move(columns));
}

void SessionDescriptions::forgetTable(const QString &table)
{
    m_columns.remove(table);
    // A statement with an empty table may read any table, this one too, so it goes as well.
    m_statements.removeIf([&table](const QHash<QString, Statement>::iterator &kept) {
        return kept->table.isEmpty() || kept->table == table;
    });
}

void SessionDescriptions::forgetAll()
{
    m_columns.clear();
    m_statements.clear();
}

// The separators keep neighbouring parts apart: an int column ID of table T gives ID, 0x1f, 2,
// 0x1f, T, 0x1e, while a column without a table name leaves that part empty.
QByteArray resultShape(const QSqlRecord &record, bool tablesNamed)
{
    QByteArray shape;
    shape.reserve(record.count() * 24);
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        shape += field.name().toUtf8();
        shape += '\x1f';
        shape += QByteArray::number(field.metaType().id());
        shape += '\x1f';
        if (tablesNamed)
            shape += field.tableName().toUtf8();
        else
            shape += QByteArray::number(field.typeID());
        shape += '\x1e';
    }
    return shape;
}

void forgetDescriptions(const QSqlDatabase &db)
{
    if (SessionDescriptions *held = SessionDescriptions::find(db))
        held->forgetAll();
    // A statement prepared before may read the table as it was.
    dropPreparedQueries(db);
}

} // namespace zorvu::core
