/*
 * Parses the typed side of a search and tests row values against it. A ValueMatch is built once
 * from the field type, operator and typed text: its constructor folds or parses the text and fixes
 * a kind, and matches() then converts a row's value to that kind and compares. The parsing helpers
 * give nothing, or an invalid date, for text they cannot read, which leaves the criterion invalid.
 */
#include "pickermatch.h"

#include <core/engine/fieldtype.h>
#include <core/engine/listcollator.h>
#include <core/engine/recordsetfilter.h>

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace zorvu::pickers {

using namespace Qt::Literals::StringLiterals;
namespace FieldType = core::FieldType;
using core::Decimal;

// The whole text must equal an operator, case included, so "like" or " =" gives nothing.
std::optional<MatchOp> matchOpOf(const QString &text)
{
    static const std::pair<const char16_t *, MatchOp> ops[] = {{u">=", MatchOp::GreaterOrEqual},
                                                               {u"<=", MatchOp::LessOrEqual},
                                                               {u"LIKE", MatchOp::Contains},
                                                               {u"=", MatchOp::Equal},
                                                               {u"<>", MatchOp::NotEqual},
                                                               {u">", MatchOp::Greater},
                                                               {u"<", MatchOp::Less}};
    for (const auto &[name, op] : ops)
        if (text == QStringView(name))
            return op;
    return std::nullopt;
}

std::optional<Decimal> leadingNumber(const QString &text)
{
    // Text behind the number is ignored: "12,50 kn" is captured as 12 and 50 and rebuilt as
    // "12.50", with a point whichever sign was typed.
    static const QRegularExpression number(u"^\\s*([+-]?[0-9]+)(?:[.,]([0-9]+))?"_s);
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QString plain = m.captured(1);
    if (m.hasCaptured(2))
        plain += u'.' + m.captured(2);
    return Decimal::parse(plain);
}

QDate typedDate(const QString &text)
{
    QString t = text.trimmed();
    if (t.endsWith(u'.'))
        t.chop(1);
    // The first form that yields a valid date wins; the separators tell them apart, so "3/4/2020"
    // is 4 March while "3.4.2020" is 3 April.
    for (const QString &form : {u"d.M.yyyy"_s, u"yyyy-M-d"_s, u"M/d/yyyy"_s}) {
        const QDate date = QDate::fromString(t, form);
        if (date.isValid())
            return date;
    }
    return QDate();
}

namespace {

// A stored number as an exact decimal: money as it is, binary numbers by their shortest
// decimal, whole numbers and texts by their digits.
std::optional<Decimal> numberOf(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<core::Money>())
        return v.value<core::Money>().toDecimal();
    // The shortest decimal turns a stored 0.1 into exactly 0.1, so it equals a typed 0.1 despite
    // its binary tail.
    if (v.metaType().id() == QMetaType::Float)
        return Decimal::fromFloatShortest(v.toFloat());
    if (v.metaType().id() == QMetaType::Double)
        return Decimal::fromDoubleShortest(v.toDouble());
    return leadingNumber(v.toString());
}

// Text as an ordered value of the sorted list: compared by its collation, not its code units.
struct CollatedText
{
    // Both members are references, so a CollatedText must not outlive its text and collator;
    // matches() builds and uses them inside one expression.
    const QString &text;
    const QCollator &collator;

    bool operator==(const CollatedText &other) const
    {
        return collator.compare(text, other.text) == 0;
    }
    bool operator<(const CollatedText &other) const
    {
        return collator.compare(text, other.text) < 0;
    }
};

template <typename T> bool ordered(MatchOp op, const T &a, const T &b)
{
    // T needs just == and <, which is what CollatedText offers; the other operators are derived by
    // swapping or negating.
    switch (op) {
    case MatchOp::Equal:
        return a == b;
    case MatchOp::NotEqual:
        return !(a == b);
    case MatchOp::Less:
        return a < b;
    case MatchOp::Greater:
        return b < a;
    case MatchOp::LessOrEqual:
        return !(b < a);
    case MatchOp::GreaterOrEqual:
        return !(a < b);
    default:
        return false;
    }
}

} // namespace

ValueMatch::ValueMatch(int fieldType, MatchOp op, const QString &typed)
    : m_op(op)
{
    const bool textual = op == MatchOp::Contains || op == MatchOp::BeginsWith;
    switch (fieldType) {
    case FieldType::Text:
        m_kind = Kind::Text;
        m_text = textual ? typed.toUpper() : core::foldForCompare(typed);
        // matches() dereferences the collator for the comparing operators alone, so Contains and
        // BeginsWith go without it.
        if (!textual)
            m_collator = core::listCollator();
        m_valid = true;
        return;
    case FieldType::Memo:
        // A long text is searched for the value anywhere, whatever the operator.
        m_kind = Kind::Text;
        m_op = MatchOp::Contains;
        m_text = typed.toUpper();
        m_valid = true;
        return;
    case FieldType::Date:
    case FieldType::Timestamp:
        m_date = typedDate(typed);
        m_valid = !textual && m_date.isValid();
        m_kind = m_valid ? Kind::Date : Kind::Never;
        return;
    case FieldType::Binary:
        // Kind::Never and m_valid false remain from the member initialisers, so a binary field
        // meets no row.
        return;
    default:
        if (const auto number = leadingNumber(typed); number && !textual) {
            m_kind = Kind::Number;
            m_number = *number;
            m_valid = true;
        }
        return;
    }
}

bool ValueMatch::matches(const QVariant &value) const
{
    // A null field meets no criterion, not even NotEqual.
    if (!m_valid || value.isNull())
        return false;
    switch (m_kind) {
    case Kind::Text: {
        const QString folded = core::foldForCompare(value.toString());
        if (m_op == MatchOp::Contains)
            return folded.contains(m_text);
        if (m_op == MatchOp::BeginsWith)
            return folded.startsWith(m_text);
        return ordered(m_op, CollatedText{folded, *m_collator}, CollatedText{m_text, *m_collator});
    }
    case Kind::Number: {
        const auto number = numberOf(value);
        return number && ordered(m_op, *number, m_number);
    }
    case Kind::Date: {
        // The time of day is dropped: a timestamp of 15.01.2020 13:45 equals a typed 15.01.2020.
        const QDate date = value.toDateTime().date();
        return date.isValid() && ordered(m_op, date, m_date);
    }
    case Kind::Never:
        break;
    }
    return false;
}

} // namespace zorvu::pickers
