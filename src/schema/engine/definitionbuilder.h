#pragma once

// Shorthands for writing table definitions as data: the type and attribute codes by name,
// one builder for a whole definition and the expansion of repeated field groups.

#include "tabledefinition.h"

#include <QByteArray>
#include <QList>

#include <initializer_list>

namespace zorvu::schema::defs {

inline constexpr int Text = core::TypeCode::Text;
inline constexpr int Memo = core::TypeCode::Memo;
inline constexpr int Binary = core::TypeCode::Binary;
inline constexpr int SmallInt = core::TypeCode::SmallInt;
inline constexpr int Integer = core::TypeCode::Integer;
inline constexpr int Single = core::TypeCode::Single;
inline constexpr int Double = core::TypeCode::Double;
inline constexpr int Currency = core::TypeCode::Currency;
inline constexpr int Date = DateField;
inline constexpr int Required = core::FieldAttr::Required;
inline constexpr int Nullable = core::FieldAttr::Nullable;

// Appends fields to a list begun elsewhere.
inline void append(std::vector<FieldEntry> &fields, std::initializer_list<FieldEntry> more)
{
    fields.insert(fields.end(), more.begin(), more.end());
}

// A number of one or two digits as two ("05").
inline QByteArray twoDigits(int n)
{
    return QByteArray::number(n).rightJustified(2, '0');
}

// A field or table name of a prefix and a name ("PNAL_" + "DAT"), kept for the program's run.
inline const char *joined(const QByteArray &prefix, const QByteArray &name)
{
    return madeName(prefix + name);
}

// What a definition is besides its fields and indexes; the defaults are the common case
// (gated by the existence switch, named by its base name, plain finish, no seed).
struct TableShape
{
    TableNameRule nameRule = TableNameRule::Fixed;
    TableGate gate = TableGate::CheckTableExist;
    TableCreation creation = TableCreation::Plain;
    TableArguments arguments = TableArguments::Name;
    bool structureVerdict = true; // false: a changed structure is shown, the table still used
    const char *seed = nullptr;   // a seed registered by name (seedHook)
};

// A whole definition: `code` as the dispatcher spells it ("TABLE105"), `base` the table's
// base name.
TableDefinition makeTable(const char *code, const char *base, const TableShape &shape,
                          std::vector<FieldEntry> fields, std::vector<IndexEntry> indexes);

// Appends `group` once for each prefix, each field named prefix + the group's name.
void appendRepeated(std::vector<FieldEntry> &fields, const std::vector<FieldEntry> &group,
                    std::initializer_list<const char *> prefixes);

// Appends `count` fields of one type named `prefix` and the numbers 1 to `count`, each
// written with `digits` digits and only its last `digits` kept: ("V", 10, 2) gives V01 to
// V10, ("EDL", 10, 1) gives EDL1 to EDL9 and then EDL0.
void appendNumbered(std::vector<FieldEntry> &fields, const char *prefix, int count, int digits,
                    int type, int size, int attributes = Nullable);

// Appends, for each position 1 to `count`, the field `prefix` "POZ" nn "_" `name` (POZ01_ART),
// one field of the same name after the other.
void appendPositions(std::vector<FieldEntry> &fields, const char *prefix, int count,
                     const char *name, int type, int size);

// The key of a document numbered by business unit, document kind and number, required.
const std::vector<FieldEntry> &documentKeyFields();

// One party's block of a payment order and of its template (payer and payee share it):
// account holder, address, account, model and reference number, without their prefix.
// The account and the IBAN take the widths given; the other fields are the same everywhere.
std::vector<FieldEntry> paymentPartyFields(int accountWidth = 30, int ibanWidth = 30);

} // namespace zorvu::schema::defs
