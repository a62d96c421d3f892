#pragma once

#include "tabledef.h"

#include <QString>

namespace zorvu::core {

// Field type codes of a recordset: the table definitions' codes, and yes/no for values that
// only a statement's result can hold.
namespace FieldType {
constexpr int SmallInt = TypeCode::SmallInt;
constexpr int Integer = TypeCode::Integer;
constexpr int Single = TypeCode::Single;
constexpr int Double = TypeCode::Double;
constexpr int Currency = TypeCode::Currency;
constexpr int Date = TypeCode::DateFile;
constexpr int Boolean = 11;
constexpr int Timestamp = TypeCode::DateServer;
constexpr int Text = TypeCode::Text;
constexpr int Memo = TypeCode::Memo;
constexpr int Binary = TypeCode::Binary;
} // namespace FieldType

// A field of a recordset: a column of a statement's result, or one declared for a set in
// memory.
struct RecordsetField
{
    QString name;
    int type = FieldType::Text;
    int definedSize = 0; // characters of a text field; 0 when unknown
    bool nullable = true;
    bool autoIncrement = false; // AUTOID: given by the database, never written
    QString baseTable;          // the table a column comes from; empty for computed values
    QString baseColumn;
};

} // namespace zorvu::core
