#pragma once

#include <core/engine/money.h>

#include <QString>

namespace zorvu::common::sy_util {

// The settings the changeover helpers read, as the login derives them, with their defaults.
struct EuroSettings
{
    int EuroChangeoverMode = 1;                              // 1: second amount shown
    QString EuroChangeoverDate = QStringLiteral("20230101"); // "yyyymmdd"; year used
    double EuroConversionRate = 7.5345;                      // kuna for one euro
    int DcfgDrz = 1;                                         // 2 to 5: not Croatia
    QString DcfgVal = QStringLiteral("EUR");                 // home currency there
    QString CompanyGod;                                      // the open business year
};

// Year arguments are four-digit texts; an empty text means settings.CompanyGod.
// The changeover year Y is the first four characters of EuroChangeoverDate (2023 when empty
// in Croatia; in countries 2 to 5 an empty date makes every year test false).
bool IsPreEuroYear(const QString &year, const EuroSettings &settings);
bool IsEuroYear(const QString &year, const EuroSettings &settings);
bool IsYearBeforeEuro(const QString &year, const EuroSettings &settings);     // Y - 1
bool IsEuroChangeoverYear(const QString &year, const EuroSettings &settings); // Y

// "EUR" in the last kuna year, "HRK" otherwise; empty unless EuroChangeoverMode is 1.
QString GetOtherCurrencyCode(const QString &year, const EuroSettings &settings);
// DcfgVal for countries 2 to 5; else "EUR" from 2023 on and "HRK" before (fixed year).
QString GetHomeCurrencyCode(const QString &year, const EuroSettings &settings);

// The second amount in the changeover window (the last kuna year: kuna to euro; the first
// euro year: euro to kuna) by the fixed rate, rounded to cents with a half cent going away
// from zero. 0 outside the window and for a rate of 0.
core::Money ConvertToOtherCurrency(core::Money amount, const QString &year,
                                   const EuroSettings &settings);
// "(1.327,23EUR)" in the window, empty outside.
QString FormatOtherCurrencyAmount(core::Money amount, const QString &year,
                                  const EuroSettings &settings);

// Rate texts, empty outside the window; the rate has five decimals ("7,53450").
QString GetConversionRateNote(const QString &year, const EuroSettings &settings);
QString GetConversionRateCaption(const QString &year, const EuroSettings &settings);
QString GetConversionRateText(const QString &year, const EuroSettings &settings);
QString GetConversionRateLine(const QString &year, const EuroSettings &settings);
QString GetConversionRateLineEn(const QString &year, const EuroSettings &settings);

// Rounds to `decimals` places (0 to 4) with halves going away from zero, on the decimal value.
core::Money RoundHalfUp(core::Money amount, int decimals);

// The two rates of a tax group added in single precision.
float SumTaxRates(float rate1, float rate2);

} // namespace zorvu::common::sy_util
