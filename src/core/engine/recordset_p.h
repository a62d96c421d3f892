#pragma once

// The rows a recordset and its clones share; private to the recordset's own files.

#include "recordset.h"

#include "sqldialect.h"

#include <QDateTime>
#include <QHash>

#include <optional>

namespace zorvu::core {

struct RecordsetRow
{
    std::vector<QVariant> values;
    bool deleted = false;
};

struct RecordsetData
{
    QList<RecordsetField> fields;
    QHash<QString, int> byName; // upper-case name -> index
    std::vector<RecordsetRow> rows;
    bool open = false;
    bool inMemory = true;
    const SqlDialect *dialect = nullptr; // of the connection; none for an in-memory set
    LockType lock = LockType::ReadOnly;
    QSqlDatabase db;
    QString statement;
    QVariantList params;
    QString table; // the table an Optimistic set writes to
    int autoId = -1;

    void indexNames()
    {
        byName.clear();
        for (int i = 0; i < fields.size(); ++i)
            byName.insert(fields.at(i).name.toUpper(), i);
    }
};

// A date, or a date and time, from the texts the engines store and the program writes:
// "yyyy-mm-dd" with an optional time, "d.m.yyyy" with an optional time.
std::optional<QDateTime> dateFromText(const QString &text);

// Dates of one read, by their text: building a local date and time asks the system's time
// zone every time, and a list holds few distinct dates.
using DateCache = QHash<QString, QVariant>;

// A value read from the database, in the form the set holds for the field's type: the old
// engines' zero date 30.12.1899 reads as no date, a stored double amount as its exact
// decimal at four places.
QVariant normalize(const QVariant &v, int type, DateCache *dates = nullptr);

} // namespace zorvu::core
