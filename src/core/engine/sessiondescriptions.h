#pragma once

// What a company's session knows of the structure of its tables: the columns of each table
// as the catalogue gave them, and the description of each statement a set has read. Kept with
// the connection (a child of its driver, so it goes when the company closes or the connection
// is opened anew) and shared by every read on it, whole or as needed: a small read repeated in
// a loop asks the catalogue nothing once its table was described.

#include "fieldtype.h"
#include "tabledef.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QSqlRecord;

namespace zorvu::core {

class SessionDescriptions final : public QObject
{
    Q_OBJECT

public:
    // The descriptions of the connection's session; made at first use.
    static SessionDescriptions &of(const QSqlDatabase &db);
    // Those already made; null when none were.
    static SessionDescriptions *find(const QSqlDatabase &db);

    // A statement's description: its fields, the column sets of its table that hold every
    // row apart (SqlDialect::uniqueColumnSets), the structure stamp of that table when it was
    // read (empty where none was taken), and what its result looked like (resultShape).
    struct Statement
    {
        QString table; // upper case; empty for a statement on no one table
        QString stamp;
        QList<RecordsetField> fields;
        std::vector<QStringList> uniqueKeys;
        QByteArray shape;
    };
    const Statement *statement(const QString &text) const;
    void keepStatement(const QString &text, Statement description);
    void forgetStatement(const QString &text);

    // The columns of a table (upper-case name) as the catalogue read them; null when not
    // read yet in this session, an empty list where the table could not be read.
    const TableStruct *columns(const QString &table) const;
    void keepColumns(const QString &table, TableStruct columns);

    // Everything known of `table`: its columns and every statement on it.
    void forgetTable(const QString &table);
    // Everything: the structure of some table changed, or may have.
    void forgetAll();

private:
    explicit SessionDescriptions(QObject *driver);

    QHash<QString, Statement> m_statements;
    QHash<QString, TableStruct> m_columns;
};

// What a read's result looks like as far as the driver tells it: each column's name and type,
// in order, and the table it comes from where the driver names one in every result
// (`tablesNamed`; else the engine's own type of each, as the server's driver names no table in
// a result it streams). Two reads of one statement with the same shape read the same columns
// of the same tables, so the one's description serves the other (a column's text width aside,
// which a list checks by its table's structure stamp).
QByteArray resultShape(const QSqlRecord &record, bool tablesNamed);

// Drops every description the connection's session holds, as when the company opens anew.
void forgetDescriptions(const QSqlDatabase &db);

} // namespace zorvu::core
