#include "businessyear.h"

#include <core/engine/identifiers.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::company {

std::optional<int> parseBusinessYear(const QString &text)
{
    return core::parseWorkingYear(text);
}

bool isWholeYearRange(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid())
        return false;
    // Exactly one year from the start: a plain count of 365 or 366 days would let a leap
    // year end a day early (01.01.2024-30.12.2024 counts 365 days).
    return to == from.addYears(1).addDays(-1);
}

QString homeCurrencyForYear(int year, int country, const QString &current)
{
    if (country >= 2 && country <= 5)
        return current;
    return year >= 2023 ? u"EUR"_s : u"KN"_s;
}

int joppdFormVersionForYear(int year)
{
    return year >= 2024 ? 2 : 1;
}

} // namespace zorvu::company
