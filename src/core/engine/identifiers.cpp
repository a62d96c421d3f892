/*
 * Decides which years, table, column and catalog names may be put into statements, and builds the
 * names that carry a year, a date or a run's random tag. The checks are layered: the company
 * catalog check rests on the catalog check and the run form check, and a per-year name passes both
 * the year and the table check before it is returned. The functions keep no state apart from
 * patterns compiled once, and a name that cannot be formed comes back empty.
 */
#include "identifiers.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::core {

bool isWorkingYear(int year)
{
    return year >= FirstWorkingYear && year <= LastWorkingYear;
}

std::optional<int> parseWorkingYear(const QString &text)
{
    // The length is tested first, so "24" or " 2024" fails here and toInt sees only four plain
    // digits, which cannot overflow.
    if (text.size() != 4)
        return std::nullopt;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int year = text.toInt();
    return isWorkingYear(year) ? std::optional<int>(year) : std::nullopt;
}

bool isValidTableName(const QString &name)
{
    // anchoredPattern ties the match to the very end of the text; a plain "$" would also accept a
    // name followed by a line break.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"[A-Z][A-Z0-9_]*"_s));
    return pattern.match(name).hasMatch();
}

bool isValidColumnName(const QString &name)
{
    // [A-Za-z][A-Za-z0-9_]*, checked by hand: writes ask it of every column they name.
    const auto letter = [](char16_t c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    };
    if (name.isEmpty() || !letter(name.front().unicode()))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (!letter(u) && !(u >= u'0' && u <= u'9') && u != u'_')
            return false;
    }
    return true;
}

bool isValidIndexName(const QString &name)
{
    return isValidColumnName(name);
}

bool isCatalogIdentifier(const QString &name)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"[A-Za-z_][A-Za-z0-9_]{0,62}"_s));
    return pattern.match(name).hasMatch();
}

bool isReservedCatalogName(const QString &name)
{
    for (const QString &reserved : {u"template0"_s, u"template1"_s, u"postgres"_s})
        if (name.compare(reserved, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isValidCatalogName(const QString &name)
{
    return isCatalogIdentifier(name) && !isReservedCatalogName(name);
}

QString newRunTag()
{
    // A small random number has fewer than 16 hexadecimal digits, so zeros fill it up on the left;
    // isRunCatalogName counts on the fixed length.
    return QString::number(QRandomGenerator::global()->generate64(), 16)
        .rightJustified(RunTagLength, u'0');
}

QString runCatalogStem(const QString &catalog)
{
    const QString mark = u"_zorvu_"_s;
    // 63 less the 16 of the tag and the 7 of the mark leaves 40 characters of the catalog's name.
    return catalog.left(63 - RunTagLength - mark.size()) + mark;
}

bool isRunCatalogName(const QString &name)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u".*_zorvu_[0-9a-f]{"_s +
                                            QString::number(RunTagLength) + u'}'),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

bool isCompanyCatalogName(const QString &name)
{
    return isValidCatalogName(name) && !isRunCatalogName(name);
}

QString perYearTableName(const QString &base, int year)
{
    if (!isWorkingYear(year))
        return QString();
    const QString name = base + QString::number(year);
    return isValidTableName(name) ? name : QString();
}

QStringList perYearTableNames(const QString &base, int year, int earlierYears)
{
    QStringList tables;
    // From 1902 with five earlier years, only 1902 and 1901 give names; the loop still runs
    // through the others.
    for (int back = 0; back <= std::clamp(earlierYears, 0, 100); ++back)
        if (const QString table = perYearTableName(base, year - back); !table.isEmpty())
            tables << table;
    return tables;
}

QString dayTableName(const QDate &day)
{
    return day.isValid() ? u'T' + day.toString(u"yyMMdd") : QString();
}

QDate dayTableDate(const QString &table)
{
    static const QRegularExpression pattern(u"^T([0-9]{2})([0-9]{2})([0-9]{2})$"_s);
    const QRegularExpressionMatch m = pattern.match(table);
    if (!m.hasMatch())
        return QDate();
    // Digits that form no date, as in "T241301" with its month 13, give an invalid QDate here.
    return QDate(2000 + m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QString GetFkonSuffix(const QString &year, const FkonSettings &settings)
{
    const QString text = year.isEmpty() ? settings.CompanyGod : year;
    // The year's numeric value is its leading digits, as a numeric reading of text gives.
    const QString trimmed = text.trimmed();
    // Nine digits at most keep the number within an int. "2019/1" reads as 2019, and text without
    // leading digits reads as 0.
    qsizetype digits = 0;
    while (digits < trimmed.size() && digits < 9 && trimmed[digits].isDigit())
        ++digits;
    const int value = trimmed.left(digits).toInt();
    // With the setting 2018, the year 2019 gives "2018" and 2017 gives an empty suffix.
    if (settings.ScfgFinfkon16 > 2016 && value >= settings.ScfgFinfkon16)
        return QString::number(settings.ScfgFinfkon16).rightJustified(4, u'0');
    return QString();
}

} // namespace zorvu::core
