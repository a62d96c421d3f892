#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace zorvu::common::sy_util {

// The open company's business year and posting period as the company object keeps them:
// texts "dd.mm.yyyy" and the year as four digits.
struct CompanyPeriods
{
    QString CompanyGod;
    QString CompanyGodROd; // first day of the business year
    QString CompanyGodRDo; // last day of the business year
    QString CompanyROd;    // first day of the posting period
    QString CompanyRDo;    // last day of the posting period
};

// Date literals for statements that must carry a date in their text; prefer binding the
// QDate itself. Both engines read the zero-filled ISO form, so the result does not depend
// on a date order: '2024-12-31' on the file engine (the text a bound QDate is stored as)
// and DATE '2024-12-31' on the server engine. The time of day is dropped.
QString FormatSqlDateFor(const QDate &date, const QString &providerKind);
// The same for the open company's engine (the file engine when no company database exists).
QString FormatSqlDate(const QDate &date);
// The quoted ISO literal '2024-12-31', the same on both engines.
QString FormatSqlDateIso(const QDate &date);

// True when the document date may be used. With checkYear the date must lie within the
// business year first; then within the posting period, both ends included. Only the
// calendar day counts (a time on the last day of the period passes). A refusal shows its
// two-line message (style 48, the program's title) and returns false; an unreadable period
// text refuses too.
bool CheckDocumentDate(const QDate &date, bool checkYear, const CompanyPeriods &periods);
bool CheckDocumentDate(const QDateTime &date, bool checkYear, const CompanyPeriods &periods);
// The same against the open company's business year and posting period.
bool CheckDocumentDate(const QDate &date, bool checkYear);
bool CheckDocumentDate(const QDateTime &date, bool checkYear);
// The periods of the open company (all empty when there is none).
CompanyPeriods OpenCompanyPeriods();

// Today in the business year; 1 January of a later business year, 31 December of an
// earlier one.
QDate GetDefaultDocumentDate(const QString &companyGod, const QDate &today = QDate::currentDate());

bool IsLeapYear(const QDate &date);
// True only for 31 December at midnight: a time of day makes it unequal.
bool IsLastDayOfYear(const QDateTime &date);

// "123" + "/" + "24": appends separator and year (digits 2 or 4) unless the number already
// ends with them. A date value that holds no date (null, empty, not a date) gives an empty
// year, so the separator alone is appended. An empty number stays empty.
QString AddYearSuffix(const QString &number, const QVariant &date, const QString &separator,
                      int digits);
// Removes a trailing separator + year, as built by AddYearSuffix; else the number unchanged.
QString RemoveYearSuffix(const QString &number, const QVariant &date, const QString &separator,
                         int digits);

} // namespace zorvu::common::sy_util
