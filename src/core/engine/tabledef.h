#pragma once

#include "identifiers.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zorvu::core {

// Column type codes of a table definition. Both date codes name the same kind of column;
// a column reads back with the date code of its engine (7 file, 135 server).
namespace TypeCode {
constexpr int Text = 202;       // text, size = maximum characters (1 to 255)
constexpr int Memo = 203;       // long text
constexpr int Binary = 205;     // long binary data
constexpr int SmallInt = 2;     // 16-bit integer
constexpr int Integer = 3;      // 32-bit integer; AUTOID
constexpr int Single = 4;       // single-precision floating point
constexpr int Double = 5;       // double-precision floating point
constexpr int Currency = 6;     // fixed point, four decimal places
constexpr int DateFile = 7;     // date and time, file engine
constexpr int DateServer = 135; // date and time, server engine
} // namespace TypeCode

// Column attributes: 2 accepts null, 0 required. 1 (the old engine's "fixed" flag) is
// created as required.
namespace FieldAttr {
constexpr int Required = 0;
constexpr int Fixed = 1;
constexpr int Nullable = 2;
} // namespace FieldAttr

// One column of a table definition: name, type code, defined size, attributes.
struct TableFieldDef
{
    QString name;
    int type = 0;
    int size = 0;
    int attributes = FieldAttr::Required;

    bool operator==(const TableFieldDef &) const = default;
};

// One index of a table definition: its name, its columns joined by "+" in key order, and
// the primary-key and unique flags.
struct TableIndexDef
{
    QString name;
    QString columns;
    bool primary = false;
    bool unique = false;

    bool operator==(const TableIndexDef &) const = default;
};

// A table's fields in column order and its indexes, in definition order.
using TableStruct = std::vector<TableFieldDef>;
using IndexStruct = std::vector<TableIndexDef>;

// The date type code for a provider kind: 135 for "MSSQL" exactly, else 7.
int dateTypeCode(const QString &provider);
bool isDateType(int type);

// The column names of an index's column list: split at every "+". Any other separator is
// part of a (then non-existent) column name.
QStringList indexColumns(const QString &columns);

// The text without its trailing blanks; a tab or a line break stays part of it.
QString rightTrimmed(const QString &text);

// A code key as it is bound into a statement: padded or cut to the column's width, then
// stripped of trailing blanks (stored texts carry none). Leading blanks stay.
QString boundKey(const QString &code, int width);

} // namespace zorvu::core
