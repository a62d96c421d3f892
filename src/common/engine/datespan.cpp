/*
 * Completes partly typed dates and measures the span between two dates in years, months and days.
 * Both span functions count the first and the last day and keep nothing between calls. They differ
 * in the length of a broken month: DateSpan takes 30 days, DateSpanByMonthLength the real length
 * of the starting month, so their results must not be mixed.
 */
#include "datespan.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common::sy_util {

namespace {

// The number a text starts with, read the way typed numbers are: blanks skipped, an optional
// sign, then digits up to the first other character ("5." is 5, "x" is 0).
int typedNumber(const QString &text)
{
    // Blanks are skipped between digits too, so "1 2" reads as 12. A sign counts only before the
    // first digit.
    long long value = 0;
    bool negative = false;
    bool started = false;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t')
            continue;
        if (!started && (c == u'-' || c == u'+')) {
            negative = c == u'-';
            started = true;
            continue;
        }
        // isDigit also accepts the digits of other scripts, for which the subtraction below would
        // give a wrong value.
        if (!c.isDigit() || c.unicode() > u'9')
            break;
        started = true;
        value = value * 10 + (c.unicode() - u'0');
        if (value > 1000000)
            break; // far outside every range the caller tests
    }
    return int(negative ? -value : value);
}

} // namespace

int GetDaysInMonth(const QDate &date)
{
    return date.daysInMonth(); // 0 for an invalid date
}

// Each part that is missing or out of range falls back on its own: "31.13" keeps day 31 but takes
// today's month. The year falls back to companyGod, not to today.
QString CompleteDateText(const QString &text, const QString &companyGod, const QDate &today)
{
    int day = today.day();
    int month = today.month();
    int year = companyGod.trimmed().toInt();
    if (text.size() > 1) {
        const int v = typedNumber(text.mid(0, 2));
        if (v >= 1 && v <= 31)
            day = v;
    }
    if (text.size() > 4) {
        const int v = typedNumber(text.mid(3, 2));
        if (v >= 1 && v <= 12)
            month = v;
    }
    if (text.size() > 9) {
        const int v = typedNumber(text.mid(6, 4));
        if (v >= 1900 && v <= 9999)
            year = v;
    }
    const QChar zero(u'0');
    return u"%1.%2.%3"_s.arg(day, 2, 10, zero).arg(month, 2, 10, zero).arg(year, 4, 10, zero);
}

DateSpanResult DateSpan(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid() || to < from)
        return {};
    int years = to.year() - from.year();
    int months = to.month() - from.month();
    int days = 0;
    if (to.month() < from.month()) {
        years -= 1;
        months += 12;
    }
    if (to.day() >= from.day()) {
        days = to.day() - from.day() + 1;
    } else {
        months -= 1;
        // A month is borrowed as 30 days: 20.11.2023 to 05.02.2024 gives 5 + 30 - 20 + 1 = 16 days
        // after 2 months.
        days = to.day() + 30 - from.day() + 1;
    }
    // The borrowed month can take the count below zero: 20.03.2023 to 10.03.2024 has 0 - 1 months,
    // which becomes 0 years and 11 months.
    if (months < 0) {
        years -= 1;
        months += 12;
    }
    if (years < 0)
        return {};
    return {years, months, days};
}

DateSpanResult DateSpanByMonthLength(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid() || to < from)
        return {};
    const int dimFrom = GetDaysInMonth(from);
    const int dimTo = GetDaysInMonth(to);
    // Counts only the months strictly between the two: 15.01.2024 to 10.03.2024 has one, and
    // `days` gets 17 + 10 = 27 from the ends. Dates in one month give -1.
    int wholeMonths = 0;
    if (to.year() > from.year())
        wholeMonths = 12 * (to.year() - from.year() - 1) + (12 - from.month()) + to.month() - 1;
    else
        wholeMonths = to.month() - from.month() - 1;
    int days = (dimFrom - from.day() + 1) + to.day();
    int years = int(std::floor(wholeMonths / 12.0));
    int months = wholeMonths % 12; // keeps the sign of the dividend
    // A starting month covered from its first day counts as a whole month, so its days move from
    // `days` to `months`.
    if (from.day() == 1) {
        months += 1;
        days -= dimFrom;
    }
    if (to.day() == dimTo) {
        months += 1;
        days -= dimTo;
    }
    if (days >= dimFrom) {
        months += 1;
        days -= dimFrom;
    }
    if (days < 0) {
        months -= 1;
        days += dimFrom;
    }
    if (months >= 12) {
        years += 1;
        months -= 12;
    } else if (months < 0) {
        years -= 1;
        months += 12;
    }
    // Within one month the floor above gives -1 years: 10.01. to 20.01. ends with 0 months and 11
    // days, and the years are set back to 0 here.
    if (years < 0)
        years = 0;
    return {years, months, days};
}

int AlwaysOne(const QVariant &, const QVariant &)
{
    return 1;
}

} // namespace zorvu::common::sy_util
