#pragma once

#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QString>

namespace zorvu::core {
class CompanySettings;
}

namespace zorvu::common::sy_util {

// The settings the changeover helpers read, as the login derives them. The conversion rate
// has no value of its own: it is the company's exact rate, taken by EuroSettingsOf (a rate
// left at 0 converts nothing).
struct EuroSettings
{
    int EuroChangeoverMode = 1;                              // 1: second amount shown
    QString EuroChangeoverDate = QStringLiteral("20230101"); // "yyyymmdd"; year used
    core::Decimal EuroConversionRate;                        // kuna for one euro
    int DcfgDrz = 1;                                         // 2 to 5: not Croatia
    QString DcfgVal = QStringLiteral("EUR");                 // home currency there
    QString CompanyGod;                                      // the open business year
};

// The open company's changeover settings, its conversion rate as the exact decimal it holds.
EuroSettings EuroSettingsOf(const core::CompanySettings &company, const QString &CompanyGod);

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
// euro year: euro to kuna) by the fixed rate, exactly, rounded to cents with a half cent going
// away from zero. 0 outside the window and for a rate of 0; a failure ("Iznos je prevelik.")
// when the converted amount does not fit.
core::Result<core::Money> ConvertToOtherCurrency(core::Money amount, const QString &year,
                                                 const EuroSettings &settings);
// "(1.327,23EUR)" in the window, empty outside; the conversion's failure when it fails.
core::Result<QString> FormatOtherCurrencyAmount(core::Money amount, const QString &year,
                                                const EuroSettings &settings);

// Rate texts, empty outside the window; the rate has five decimals ("7,53450").
QString GetConversionRateNote(const QString &year, const EuroSettings &settings);
QString GetConversionRateCaption(const QString &year, const EuroSettings &settings);
QString GetConversionRateText(const QString &year, const EuroSettings &settings);
QString GetConversionRateLine(const QString &year, const EuroSettings &settings);
QString GetConversionRateLineEn(const QString &year, const EuroSettings &settings);

// Rounds to `decimals` places (0 to 4) with halves going away from zero, on the decimal value;
// nullopt only at the edge of Money's range, where the rounded amount does not fit.
std::optional<core::Money> RoundHalfUp(core::Money amount, int decimals);

// The two rates of a tax group added in single precision.
float SumTaxRates(float rate1, float rate2);

} // namespace zorvu::common::sy_util
