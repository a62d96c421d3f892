#pragma once

#include <core/engine/money.h>

#include <QCollator>
#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace zorvu::pickers {

// How a typed value meets a field's values, decided in code on the rows already read: the
// typed text is never turned into a filter or find expression, so an apostrophe, "%", "*" or
// "_" is just a character, and numbers compare as numbers whatever the workstation writes.
enum class MatchOp {
    Equal,
    NotEqual,
    Less,
    Greater,
    LessOrEqual,
    GreaterOrEqual,
    Contains,
    BeginsWith
};

// The operator of a find dialog's text (">=", "<=", "LIKE", "=", "<>", ">", "<"); LIKE is
// Contains. Nothing for any other text.
std::optional<MatchOp> matchOpOf(const QString &text);

// The number a typed text starts with (a point or a comma before its decimals, a sign
// allowed); nothing when it starts with none.
std::optional<core::Decimal> leadingNumber(const QString &text);
// A typed date: "dd.mm.yyyy" (a final point allowed), "yyyy-mm-dd" or "mm/dd/yyyy".
QDate typedDate(const QString &text);

// A typed value against one field. Text compares without regard to case and trailing
// blanks (Croatian letters folded), and orders ("<", ">=", ...) by the Croatian collation the
// recordset sorts with, so a seek or find lands where the sorted list shows the value; a memo
// is always searched anywhere in its text; numbers and dates compare by value. A value that does
// not fit the field's type (a number field and "abc", a date field and "15.01.20") makes a
// criterion that is not valid: it meets no row.
class ValueMatch
{
public:
    ValueMatch(int fieldType, MatchOp op, const QString &typed);

    bool isValid() const { return m_valid; }
    bool matches(const QVariant &value) const;

private:
    enum class Kind { Text, Number, Date, Never };

    Kind m_kind = Kind::Never;
    MatchOp m_op = MatchOp::Equal;
    bool m_valid = false;
    QString m_text;
    std::optional<QCollator> m_collator; // text compared by an operator, not contained
    core::Decimal m_number;
    QDate m_date;
};

} // namespace zorvu::pickers
