#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace zorvu::common::sy_util {

// Years, months and days between two dates.
struct DateSpanResult
{
    int years = 0;
    int months = 0;
    int days = 0;
    friend bool operator==(const DateSpanResult &, const DateSpanResult &) = default;
};

// Days of the date's month (Gregorian leap years); 0 for an invalid date.
int GetDaysInMonth(const QDate &date);

// A full "dd.mm.yyyy" text from a typed one: the day (characters 1-2), month (4-5) and year
// (7-10) the text supplies, where in range, over today's day and month and the business year
// `companyGod`. Not checked as a calendar date: "31.02" stays 31.02.
QString CompleteDateText(const QString &text, const QString &companyGod,
                         const QDate &today = QDate::currentDate());

// Span by the 30-day rule, days counted inclusively (a date to itself is 0, 0, 1).
// 0, 0, 0 when a date is missing or `to` lies before `from`.
DateSpanResult DateSpan(const QDate &from, const QDate &to);

// Span by the real lengths of the months involved; a whole calendar month counts as one
// month (01.01-31.01 is 0, 1, 0). 0, 0, 0 when a date is missing or `to` lies before `from`.
DateSpanResult DateSpanByMonthLength(const QDate &from, const QDate &to);

// Always 1; the two arguments are ignored.
int AlwaysOne(const QVariant &, const QVariant &);

} // namespace zorvu::common::sy_util
