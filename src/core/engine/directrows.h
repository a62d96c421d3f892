#pragma once

// A read statement's rows taken straight from the engine's own client library once the Qt
// driver has run the statement: the driver's copy of every value (and, on the file engine, its
// conversion of every text to UTF-16 and back) is what a long list spends most of its reading on.

#include "money.h"

#include <QByteArrayView>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace zorvu::core {

class PackedRows;

class DirectRows
{
public:
    virtual ~DirectRows() = default;
    // Moves to the next row (the first on the first call): false after the last row and when a
    // row could not be read, error() then telling why.
    virtual bool next() = 0;
    // The current row's value of `column`, in the form QSqlQuery::value gives it for the same
    // statement, set up as SqlDialect::prepareRead (or preparePageRead) sets it up: the same
    // type and the same value, a null of the same type.
    virtual QVariant value(int column) const = 0;
    // Adds the current row's value of `column` to `into` (PackedRows::begin) as what
    // normalize() makes of value(column) for a field of `type`, without making that value
    // first; false, adding nothing, where the value is not one of the plain cases this does.
    virtual bool pack(int column, int type, PackedRows &into) const
    {
        Q_UNUSED(column);
        Q_UNUSED(type);
        Q_UNUSED(into);
        return false;
    }
    // Sets `into` to the current row's value of `column` where that is a text, as value()
    // gives it: a text one of the rows just before held in the same column as the very same
    // text, made once. False, `into` untouched, where the column holds no text or one not read so.
    virtual bool text(int column, QString &into) const
    {
        Q_UNUSED(column);
        Q_UNUSED(into);
        return false;
    }
    // The current row's value of `column` as the UTF-8 bytes value() makes its text of, where
    // the column holds text and the value is not null; valid until the next row. Nullopt
    // otherwise, or where the bytes are not the text's (value() reading them otherwise).
    virtual std::optional<QByteArrayView> utf8Text(int column) const
    {
        Q_UNUSED(column);
        return std::nullopt;
    }
    // The current row's value of `column` as normalize() makes of value(column) for a field of
    // `type`, a number or yes/no, where the value is a number or none; nullopt for the other
    // cases, which value() reads.
    virtual std::optional<QVariant> number(int column, int type) const
    {
        Q_UNUSED(column);
        Q_UNUSED(type);
        return std::nullopt;
    }
    // The current row's value of `column` as the amount normalize() makes of value(column)
    // for a currency field, 0 where that is no value; nullopt where the value is not one of
    // the plain cases this reads.
    virtual std::optional<Money> amount(int column) const
    {
        Q_UNUSED(column);
        return std::nullopt;
    }
    // Valid when a row could not be read: the driver's words and native code, so that the
    // callers tell a lock wait or a lost link as they do for the driver's own errors.
    virtual QSqlError error() const = 0;
};

// A statement read with others at one moment of the database (SqlDialect::readTogether): its
// text, the values of its "?" marks, and the visitor its rows go to, which reads them (next,
// value, pack) and says whether they were as expected.
struct TogetherRead
{
    QString statement;
    QVariantList binds;
    std::function<bool(DirectRows &)> rows;
};

} // namespace zorvu::core
