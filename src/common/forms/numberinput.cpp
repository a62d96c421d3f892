/*
 * A line edit that admits only Croatian number text while typing and converts between that text
 * and a Decimal. Its sign, decimals and range settings are built into a validator, so each setter
 * replaces the validator after storing its value. When editing finishes, normalize reads the text
 * through value() and rewrites it with the number of decimals to show.
 */
#include "numberinput.h"

#include <QRegularExpressionValidator>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

namespace {

// Croatian number text ("-1327,5", "12,", ",5") read as a Decimal; nothing for an empty text
// or one too long to read.
std::optional<core::Decimal> parseCroatian(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == u"-"_s)
        return std::nullopt;
    QString plain = t;
    plain.replace(u',', u'.');
    if (plain.endsWith(u'.'))
        plain.chop(1);
    // "-,5" has become "-.5" by now and gets its zero at the point: "-0.5". "12," has already lost
    // its point and is read as "12".
    if (plain.startsWith(u'.') || plain.startsWith(u"-."_s))
        plain.insert(plain.indexOf(u'.'), u'0');
    return core::Decimal::parse(plain);
}

// The pattern check plus, when a range is set, a refusal of any text beyond it.
class RangeValidator : public QRegularExpressionValidator
{
public:
    RangeValidator(const QRegularExpression &re,
                   std::optional<std::pair<core::Decimal, core::Decimal>> range, QObject *parent)
        : QRegularExpressionValidator(re, parent)
        , m_range(std::move(range))
    {}

    State validate(QString &input, int &pos) const override
    {
        const State state = QRegularExpressionValidator::validate(input, pos);
        if (state == Invalid || !m_range)
            return state;
        // With a range of 0 to 100, "100" keeps the pattern's state, while "101" is Invalid and
        // the keystroke is refused. An empty text or a lone minus has no value to compare and
        // stays allowed; other text that gives no number is refused.
        const auto v = parseCroatian(input);
        if (!v) {
            const QString t = input.trimmed();
            return t.isEmpty() || t == u"-"_s ? state : Invalid;
        }
        return (*v < m_range->first || m_range->second < *v) ? Invalid : state;
    }

private:
    std::optional<std::pair<core::Decimal, core::Decimal>> m_range;
};

} // namespace

NumberInput::NumberInput(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    updateValidator();
    connect(this, &QLineEdit::editingFinished, this, &NumberInput::normalize);
}

void NumberInput::setDecimals(int places)
{
    m_decimals = places;
    updateValidator();
    normalize();
}

void NumberInput::setAllowNegative(bool allow)
{
    m_allowNegative = allow;
    updateValidator();
}

void NumberInput::setRange(const core::Decimal &minimum, const core::Decimal &maximum)
{
    m_range = std::make_pair(minimum, maximum);
    updateValidator();
}

void NumberInput::updateValidator()
{
    // With a minus allowed and two decimals the pattern is ^-?[0-9]*(,[0-9]{0,2})?$, which also
    // takes unfinished text such as "-" or "12,". Zero decimals admit no comma at all.
    const QString sign = m_allowNegative ? u"-?"_s : QString();
    const QString fraction = m_decimals == 0  ? QString()
                             : m_decimals < 0 ? u"(,[0-9]*)?"_s
                                              : u"(,[0-9]{0,%1})?"_s.arg(m_decimals);
    setValidator(new RangeValidator(
        QRegularExpression(u"^"_s + sign + u"[0-9]*"_s + fraction + u"$"_s), m_range, this));
}

bool NumberInput::isEmpty() const
{
    const QString t = text().trimmed();
    return t.isEmpty() || t == u"-"_s;
}

std::optional<core::Decimal> NumberInput::value() const
{
    return parseCroatian(text());
}

void NumberInput::setValue(const std::optional<core::Decimal> &value)
{
    if (!value) {
        setText(QString());
        return;
    }
    // A negative setting means the value's own scale decides how many places are shown.
    const int places = m_decimals >= 0 ? m_decimals : value->scale();
    setText(value->toCroatian(places, false));
}

void NumberInput::normalize()
{
    if (isEmpty()) {
        if (!text().isEmpty())
            setText(QString());
        return;
    }
    // A number too long to read stays as typed, for OK to refuse.
    const auto v = value();
    if (!v)
        return;
    const QString shown = v->toCroatian(m_decimals >= 0 ? m_decimals : v->scale(), false);
    // Setting an equal text again would still move the cursor and clear the undo history.
    if (shown != text())
        setText(shown);
}

} // namespace zorvu::common
