#pragma once

#include <core/engine/money.h>

#include <QLineEdit>

#include <optional>
#include <utility>

namespace zorvu::common {

// A number input that may be empty and takes Croatian input: an optional minus, digits and
// one decimal comma ("-1327,5"). On leaving it shows the value with its number of decimals.
class NumberInput : public QLineEdit
{
    Q_OBJECT
public:
    explicit NumberInput(QWidget *parent = nullptr);

    // Places shown after the comma; -1 (the default) shows the value as typed.
    void setDecimals(int places);
    int decimals() const { return m_decimals; }
    void setAllowNegative(bool allow);
    // Refuses any keystroke that would take the value outside [minimum, maximum]; without a
    // range (the default) any value that fits the digits is taken.
    void setRange(const core::Decimal &minimum, const core::Decimal &maximum);

    // True when nothing (or a lone minus) is typed.
    bool isEmpty() const;
    // The value, or nothing when the input is empty or holds more digits than a number can
    // carry (isEmpty() tells the two apart: such a text is never read as empty or 0).
    std::optional<core::Decimal> value() const;
    // Shows the value rounded half to even to the decimals; nothing empties the input.
    void setValue(const std::optional<core::Decimal> &value);

private:
    void normalize();
    void updateValidator();

    int m_decimals = -1;
    bool m_allowNegative = true;
    std::optional<std::pair<core::Decimal, core::Decimal>> m_range;
};

} // namespace zorvu::common
