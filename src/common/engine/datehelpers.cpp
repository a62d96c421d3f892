/*
 * Checks document dates against the company's periods, writes dates as SQL literals and handles
 * the year at the end of document numbers. The CheckDocumentDate overloads all lead to the one
 * that takes a QDate and the periods, which leaves the comparison and the message to
 * withinOrRefuse. Those without periods read them from the open company through OpenCompanyPeriods
 * at each call, so a change of company takes effect at once. AddYearSuffix and RemoveYearSuffix
 * build their suffix in the same way through yearText, so one can undo the other.
 */
#include "datehelpers.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sqldialect.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common::sy_util {

namespace {

// "dd.mm.yyyy" read by position (day 1-2, month 4-5, year 7-10); invalid when the pieces
// do not make a calendar date.
QDate periodDay(const QString &text)
{
    // Text after the tenth character and the separators themselves are not looked at: "31-12-2024
    // x" reads as 31 December 2024. A shorter text such as "1.1.2024" is refused.
    if (text.size() < 10)
        return {};
    bool okDay = false;
    bool okMonth = false;
    bool okYear = false;
    const int day = text.mid(0, 2).toInt(&okDay);
    const int month = text.mid(3, 2).toInt(&okMonth);
    const int year = text.mid(6, 4).toInt(&okYear);
    if (!okDay || !okMonth || !okYear)
        return {};
    return QDate(year, month, day);
}

QString shownDay(const QDate &day, const QString &text)
{
    // An unreadable period shows its raw text in the message, so the user sees what the company
    // data holds.
    return day.isValid() ? day.toString(u"dd.MM.yyyy"_s) : text;
}

bool withinOrRefuse(const QDate &date, const QString &firstText, const QString &lastText,
                    const QString &headline, const QString &caption)
{
    const QDate first = periodDay(firstText);
    const QDate last = periodDay(lastText);
    // All three dates must be valid, so a missing document date is refused with the same message
    // as one outside the period.
    if (date.isValid() && first.isValid() && last.isValid() && date >= first && date <= last)
        return true;
    core::app().MessageService->MsgBox(headline + u"\r\n"_s + caption + shownDay(first, firstText) +
                                           u'-' + shownDay(last, lastText),
                                       core::StyleExclamationOk, core::programTitle());
    return false;
}

QString yearText(const QVariant &date, int digits)
{
    QDate d;
    if (date.typeId() == QMetaType::QDate)
        d = date.toDate();
    else if (date.typeId() == QMetaType::QDateTime)
        d = date.toDateTime().date();
    else if (date.typeId() == QMetaType::QString)
        d = QDate::fromString(date.toString().trimmed(), u"dd.MM.yyyy"_s);
    if (!d.isValid())
        return {};
    // The zero fill keeps the width fixed: 2005 gives "05", not "5". Any `digits` other than 2
    // gives the four-digit year.
    if (digits == 2)
        return u"%1"_s.arg(d.year() % 100, 2, 10, QChar(u'0'));
    return u"%1"_s.arg(d.year(), 4, 10, QChar(u'0'));
}

} // namespace

QString FormatSqlDateFor(const QDate &date, const QString &providerKind)
{
    // The word stands without quotes, so the statement gets a real null and not a text.
    if (!date.isValid())
        return u"NULL"_s;
    return core::SqlDialect::forProvider(providerKind).dateLiteral(date);
}

QString FormatSqlDate(const QDate &date)
{
    // The services are tested before app() is asked for the database, so the function also works
    // before they are set up.
    const bool haveCompany = core::AppServices::exists() && core::app().CompanyDatabase;
    return FormatSqlDateFor(date, haveCompany ? core::app().CompanyDatabase->DatabaseProvider
                                              : u"ACCESS"_s);
}

QString FormatSqlDateIso(const QDate &date)
{
    if (!date.isValid())
        return u"NULL"_s;
    return u"'"_s + date.toString(Qt::ISODate) + u"'"_s;
}

// The posting period is tested in either case; checkYear only adds the business year before it. A
// refusal by the first test returns at once, so the user gets one message, not two.
bool CheckDocumentDate(const QDate &date, bool checkYear, const CompanyPeriods &periods)
{
    if (checkYear && !withinOrRefuse(date, periods.CompanyGodROd, periods.CompanyGodRDo,
                                     u"DATUM ISPRAVE NIJE U OKVIRU RAZDOBLJA POSLOVNE GODINE!"_s,
                                     u"Razdoblje poslovne godine: "_s))
        return false;
    return withinOrRefuse(date, periods.CompanyROd, periods.CompanyRDo,
                          u"DATUM ISPRAVE NIJE U OKVIRU RAZDOBLJA KNJIŽENJA!"_s,
                          u"Dozvoljeno razdoblje knjiženja: "_s);
}

bool CheckDocumentDate(const QDateTime &date, bool checkYear, const CompanyPeriods &periods)
{
    return CheckDocumentDate(date.date(), checkYear, periods);
}

bool CheckDocumentDate(const QDate &date, bool checkYear)
{
    return CheckDocumentDate(date, checkYear, OpenCompanyPeriods());
}

bool CheckDocumentDate(const QDateTime &date, bool checkYear)
{
    return CheckDocumentDate(date.date(), checkYear, OpenCompanyPeriods());
}

CompanyPeriods OpenCompanyPeriods()
{
    // With no company the five texts are empty, periodDay cannot read them, and CheckDocumentDate
    // then refuses every date.
    if (!core::AppServices::exists() || !core::app().CurrentCompany)
        return {};
    const core::SyLibClsCompany &c = *core::app().CurrentCompany;
    // The values are matched to the members of CompanyPeriods by position. All are texts, so a
    // swapped pair would still compile.
    return {c.CompanyGod, c.CompanyGodROd, c.CompanyGodRDo, c.CompanyROd, c.CompanyRDo};
}

QDate GetDefaultDocumentDate(const QString &companyGod, const QDate &today)
{
    // With today 15.03.2024, "2023" gives 31.12.2023 and "2025" gives 01.01.2025. A text that is
    // no number reads as year 0, for which QDate has no valid date.
    const int year = companyGod.trimmed().toInt();
    if (year == today.year())
        return today;
    if (year > today.year())
        return QDate(year, 1, 1);
    return QDate(year, 12, 31);
}

bool IsLeapYear(const QDate &date)
{
    return date.isValid() && QDate::isLeapYear(date.year());
}

bool IsLastDayOfYear(const QDateTime &date)
{
    return date.isValid() && date.time() == QTime(0, 0) &&
           date.date() == QDate(date.date().year(), 12, 31);
}

QString AddYearSuffix(const QString &number, const QVariant &date, const QString &separator,
                      int digits)
{
    if (number.isEmpty())
        return {};
    // Only this exact ending counts as present: with a date in 2024, "/" and 2 digits, "123/24"
    // stays, while "123/23" becomes "123/23/24".
    const QString suffix = separator + yearText(date, digits);
    return number.endsWith(suffix) ? number : number + suffix;
}

QString RemoveYearSuffix(const QString &number, const QVariant &date, const QString &separator,
                         int digits)
{
    if (number.isEmpty())
        return {};
    // The date, separator and digits must be those used when the suffix was added. One suffix at
    // most is removed, so "123/24/24" becomes "123/24".
    const QString suffix = separator + yearText(date, digits);
    return number.endsWith(suffix) ? number.left(number.size() - suffix.size()) : number;
}

} // namespace zorvu::common::sy_util
