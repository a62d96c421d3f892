#pragma once

// The rows a recordset and its clones share; private to the recordset's own files.

#include "recordset.h"

#include <QHash>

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
    bool server = false;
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

} // namespace zorvu::core
