/*
 * Turns cells, array elements and recordset columns into exact decimals and the texts written from
 * them. decimalOf is the strict reader and yields nothing for a value that is no number, while
 * leadingNumber takes what it can from the front of a text; elementNumber chooses between them by
 * whether the variant holds a string.
 */
#include "edocumentvalues.h"

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices {

using core::Decimal;
using core::Money;

std::optional<Decimal> decimalOf(const QVariant &value)
{
    // A null of whatever type ends here as zero, so a null string never reaches the parser as
    // empty text.
    if (value.isNull())
        return Decimal();
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toDecimal();
    switch (value.typeId()) {
    case QMetaType::Float:
        return Decimal::fromFloatShortest(value.toFloat());
    case QMetaType::Double:
        return Decimal::fromDoubleShortest(value.toDouble());
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return Decimal::fromInt(value.toLongLong());
    default:
        return Decimal::parse(value.toString().trimmed());
    }
}

Decimal leadingNumber(const QString &text)
{
    // Each part of the pattern is optional, so it matches any text and at worst captures nothing:
    // " -12.50 kn" gives -12.50, "+7." gives 7 after the two trims, "12,5" stops at the comma with
    // 12.
    static const QRegularExpression number(u"^\\s*([-+]?\\d*(?:\\.\\d*)?)"_s);
    QString digits = number.match(text).captured(1);
    if (digits.startsWith(u'+'))
        digits.remove(0, 1);
    if (digits.endsWith(u'.'))
        digits.chop(1);
    return Decimal::parse(digits).value_or(Decimal());
}

QString amountText(const Decimal &value)
{
    // Rounding comes first, so the scale only pads: 2.345 becomes 2.35, -2.345 becomes -2.35, 5
    // becomes 5.00.
    return value.rounded(2, core::Rounding::HalfAwayFromZero).withScale(2).toString();
}

QString generalNumber(const Decimal &value)
{
    return value.normalized().toString();
}

namespace {

QString storedText(const QVariant &value, QString (*format)(const Decimal &))
{
    // Strings leave here unformatted, so "007" stays "007"; a typed null of another kind goes on
    // and is formatted as zero.
    if (!value.isValid() || value.typeId() == QMetaType::QString)
        return value.toString();
    const std::optional<Decimal> number = decimalOf(value);
    return number ? format(*number) : QString();
}

} // namespace

QString storedAmountText(const QVariant &value)
{
    return storedText(value, amountText);
}

QString storedRateText(const QVariant &value)
{
    return storedText(value, generalNumber);
}

Decimal elementNumber(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return leadingNumber(value.toString());
    return decimalOf(value).value_or(Decimal());
}

bool LineCells::has(const QString &name) const
{
    return m_rs.fieldIndex(name) >= 0;
}

std::optional<QString> LineCells::text(const QString &name) const
{
    if (!has(name))
        return std::nullopt;
    const QVariant v = m_rs.value(name);
    return v.isNull() ? QString() : v.toString();
}

std::optional<Decimal> LineCells::number(const QString &name) const
{
    // Nullopt has two causes here, an absent column or a cell that is no number; a null cell
    // counts as zero.
    if (!has(name))
        return std::nullopt;
    return decimalOf(m_rs.value(name));
}

core::Result<QStringList> lookUpRow(core::SyLibClsDataBase &db, const QString &statement,
                                    const QString &key, const QStringList &columns,
                                    const QString &failureText)
{
    core::Recordset rs;
    if (!rs.open(db, statement, {key}))
        return core::recordsetFailure(rs.lastError(), failureText);
    QStringList values;
    // Only the first row is read. Without one the loop still appends an empty text per column, so
    // a successful result can be indexed like `columns`.
    const bool found = rs.recordCount() > 0 && rs.moveFirst();
    for (const QString &column : columns)
        values << (found ? rs.text(column).trimmed() : QString());
    return values;
}

} // namespace zorvu::eservices
