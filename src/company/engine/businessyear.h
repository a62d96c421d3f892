#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace zorvu::company {

// A business year as typed: exactly four digits, 1901 to 2998; anything else gives nothing,
// so no per-year table is ever named by a short or foreign text.
std::optional<int> parseBusinessYear(const QString &text);

// A business year's range covers exactly one year: it ends the day before the same date of
// the next year (365 or 366 days, both ends included).
bool isWholeYearRange(const QDate &from, const QDate &to);

// The home currency after a year change: countries 2 to 5 keep theirs; otherwise "EUR" from
// 2023 on, else "KN".
QString homeCurrencyForYear(int year, int country, const QString &current);

// The JOPPD form version of a year: 2 from 2024 on, else 1.
int joppdFormVersionForYear(int year);

} // namespace zorvu::company
