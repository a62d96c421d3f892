#pragma once

#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::eservices {

// A number held in a cell or an array element (Money, a binary number taking its shortest
// decimal, or decimal text with a point); 0 for a null value, nullopt when it is no number.
std::optional<core::Decimal> decimalOf(const QVariant &value);

// The number a text starts with: blanks, an optional sign, digits and a decimal point; 0
// when it starts with none.
core::Decimal leadingNumber(const QString &text);

// Two decimals, halves away from zero, "." whatever the locale.
QString amountText(const core::Decimal &value);

// A number with as many decimals as it has: 25, 5.5.
QString generalNumber(const core::Decimal &value);

// An array element as it is stored: text unchanged; a number held as one (Money, a binary
// number) as an amount or, for rates, in general form; "" for a value that is neither.
QString storedAmountText(const QVariant &value);
QString storedRateText(const QVariant &value);

// The number an array element holds: text by its leading number, a number as it is; 0 for
// anything else.
core::Decimal elementNumber(const QVariant &value);

// A line's cells by name; a column the recordset lacks reads as missing.
class LineCells
{
public:
    explicit LineCells(const core::Recordset &rs)
        : m_rs(rs)
    {}
    bool has(const QString &name) const;
    std::optional<QString> text(const QString &name) const;
    std::optional<core::Decimal> number(const QString &name) const;

private:
    const core::Recordset &m_rs;
};

// One row of a look-up by a bound key: the named columns' texts, trimmed, empty without a row.
// A statement that cannot run fails with `failureText`.
core::Result<QStringList> lookUpRow(core::SyLibClsDataBase &db, const QString &statement,
                                    const QString &key, const QStringList &columns,
                                    const QString &failureText);

} // namespace zorvu::eservices
