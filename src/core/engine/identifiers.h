#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorvu::core {

// The one place that says which names may go into a statement. Tables, indexes and columns
// are created unquoted, so a name is only ever letters, digits and "_"; a per-year table's
// name is its base name followed by a working year held as an integer.

// The working years a per-year table may be named by.
inline constexpr int FirstWorkingYear = 1901;
inline constexpr int LastWorkingYear = 2998;
bool isWorkingYear(int year);
// A year as typed: exactly four digits and a working year; anything else gives nothing.
std::optional<int> parseWorkingYear(const QString &text);

// Table names the engine puts into statements: ^[A-Z][A-Z0-9_]*$.
bool isValidTableName(const QString &name);
// Column and index names: a letter, then letters, digits or "_" (either case: "autoid" is a
// column, and the server reports index names in lower case).
bool isValidColumnName(const QString &name);
bool isValidIndexName(const QString &name);
// A server catalog name as it may go into a statement or a tool's arguments: a letter or "_"
// first, then letters, digits and "_", 63 characters at most (the server's identifier length).
bool isCatalogIdentifier(const QString &name);
// The catalogs the server keeps for itself, in any letter case: its templates "template0" and
// "template1" and its maintenance catalog "postgres". A company written into one of them would
// break the server (every new catalog copies template1).
bool isReservedCatalogName(const QString &name);
// A catalog the program creates, restores into or drops: an identifier the server does not
// reserve.
bool isValidCatalogName(const QString &name);

// The random part that sets the names of a run's own files and catalogs apart from a user's:
// RunTagLength lower-case hexadecimal digits, fresh on every call.
constexpr int RunTagLength = 16;
QString newRunTag();
// The catalogs a run makes for a moment are named <catalog>_zorvu_<run tag>, the catalog's name
// cut so that the whole stays within the server's 63 characters; this is that name without its
// tag.
QString runCatalogStem(const QString &catalog);
// Whether `name` has that form, in any letter case. The clearing of interrupted runs drops
// catalogs of that form, so no company's catalog may take it.
bool isRunCatalogName(const QString &name);
// A catalog a company may be made on or restored into: a valid one not of a run's form.
bool isCompanyCatalogName(const QString &name);

// `base` followed by `year` ("PNAL2024"); empty when the year is no working year or the
// result is no valid table name.
QString perYearTableName(const QString &base, int year);
// The tables of `year` and of the `earlierYears` years before it (taken as 0 to 100), newest
// first; a year whose name would be empty is left out.
QStringList perYearTableNames(const QString &base, int year, int earlierYears);
// A day's table: "T" and the date as yyMMdd ("T240131"); the century is not part of it, so
// 31.01.1924 and 31.01.2024 name one table. Empty for an invalid date.
QString dayTableName(const QDate &day);
// The day a day table's name stands for (its century taken as 2000): characters 2 and 3 the
// year, 4 and 5 the month, 6 and 7 the day. An invalid date where they are none ("T24ABCD").
QDate dayTableDate(const QString &table);

// The company values the chart-of-accounts suffix depends on; the caller passes them from the
// open company and its key settings.
struct FkonSettings
{
    QString CompanyGod;    // working year, four digits
    int ScfgFinfkon16 = 0; // year from which the chart carries that year in its name; 0 never
};

// The suffix of the chart-of-accounts table name (FKON + suffix) for a year (empty: the
// working year): the setting's year when it is above 2016 and the year is at or above it,
// otherwise empty.
QString GetFkonSuffix(const QString &year, const FkonSettings &settings);

} // namespace zorvu::core
