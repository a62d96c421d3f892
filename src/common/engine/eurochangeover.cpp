/*
 * Answers year questions around the change from kuna to euro and produces the second amount and
 * the rate texts shown then. The year tests all start from the changeover year and the given year,
 * or the open business year when none is given. The conversion and the rate texts are limited to a
 * two-year window, the year before the changeover and the changeover year itself, and to mode 1.
 * No state is kept: everything comes from the settings passed in.
 */
#include "eurochangeover.h"

#include <core/engine/companysettings.h>

using namespace Qt::Literals::StringLiterals;
using zorvu::core::Decimal;
using zorvu::core::Money;
using zorvu::core::Result;
using zorvu::core::Rounding;

namespace zorvu::common::sy_util {

namespace {

bool isOtherCountry(const EuroSettings &s)
{
    return s.DcfgDrz >= 2 && s.DcfgDrz <= 5;
}

QString effectiveYear(const QString &year, const EuroSettings &s)
{
    return year.isEmpty() ? s.CompanyGod : year;
}

// The changeover year, or empty when no year test can be true.
QString changeoverYear(const EuroSettings &s)
{
    // A date in the settings wins over the country rule: "20230101" gives "2023" in any country.
    if (!s.EuroChangeoverDate.isEmpty())
        return s.EuroChangeoverDate.left(4);
    return isOtherCountry(s) ? QString() : u"2023"_s;
}

// The numeric value a year text starts with (leading digits; 0 when none).
int yearNumber(const QString &year)
{
    // The limit is tested before each multiplication, so the value cannot pass 1000009 and a long
    // digit string does not overflow the int. "2022/1" gives 2022.
    int value = 0;
    for (const QChar c : year.trimmed()) {
        if (c < u'0' || c > u'9' || value > 100000)
            break;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// With changeover year 2023 and mode 1, the years 2022 and 2023 are inside, 2021 and 2024 outside.
bool inWindow(const QString &year, const EuroSettings &s)
{
    return s.EuroChangeoverMode == 1 &&
           (IsYearBeforeEuro(year, s) || IsEuroChangeoverYear(year, s));
}

QString rateText(const EuroSettings &s)
{
    return s.EuroConversionRate.toCroatian(5, false);
}

} // namespace

EuroSettings EuroSettingsOf(const core::CompanySettings &company, const QString &CompanyGod)
{
    return EuroSettings{company.EuroChangeoverMode,
                        company.EuroChangeoverDate,
                        company.EuroConversionRate,
                        company.DcfgDrz,
                        company.DcfgVal,
                        CompanyGod};
}

bool IsPreEuroYear(const QString &year, const EuroSettings &settings)
{
    const QString y = changeoverYear(settings);
    // The years are compared as texts, which matches their numeric order only while both have four
    // digits. An empty year with an empty business year sorts before "2023" and so counts as
    // before the euro.
    return !y.isEmpty() && effectiveYear(year, settings) < y;
}

bool IsEuroYear(const QString &year, const EuroSettings &settings)
{
    const QString y = changeoverYear(settings);
    return !y.isEmpty() && effectiveYear(year, settings) >= y;
}

bool IsYearBeforeEuro(const QString &year, const EuroSettings &settings)
{
    const QString y = changeoverYear(settings);
    // The year is turned into a number to add one, then back into text: "2022" becomes "2023" and
    // matches a changeover in 2023.
    return !y.isEmpty() && QString::number(yearNumber(effectiveYear(year, settings)) + 1) == y;
}

bool IsEuroChangeoverYear(const QString &year, const EuroSettings &settings)
{
    const QString y = changeoverYear(settings);
    return !y.isEmpty() && effectiveYear(year, settings) == y;
}

QString GetOtherCurrencyCode(const QString &year, const EuroSettings &settings)
{
    if (settings.EuroChangeoverMode != 1)
        return {};
    // The window is not tested here, so with mode 1 a year such as 2025 also gives HRK.
    return IsYearBeforeEuro(year, settings) ? u"EUR"_s : u"HRK"_s;
}

QString GetHomeCurrencyCode(const QString &year, const EuroSettings &settings)
{
    if (isOtherCountry(settings))
        return settings.DcfgVal;
    // A year text without leading digits reads as 0 and therefore gives HRK.
    return yearNumber(effectiveYear(year, settings)) >= 2023 ? u"EUR"_s : u"HRK"_s;
}

Result<Money> ConvertToOtherCurrency(Money amount, const QString &year,
                                     const EuroSettings &settings)
{
    const Decimal &rate = settings.EuroConversionRate;
    // The zero test also protects the division below.
    if (!inWindow(year, settings) || rate.isZero())
        return Money();
    // With a rate of 7.5345, 10000.00 kuna in 2022 give 1327.2281, rounded to 1327.23 euro. Back
    // in 2023, 1327.23 euro give 10000.014435, rounded to 10000.01 kuna, so converting there and
    // back need not return the first amount.
    const bool toEuro = IsYearBeforeEuro(year, settings);
    std::optional<Decimal> converted;
    if (toEuro)
        converted = Decimal::divide(amount.toDecimal(), rate, 2, Rounding::HalfAwayFromZero);
    else if (const auto product = Decimal::checkedMul(amount.toDecimal(), rate))
        converted = product->rounded(2, Rounding::HalfAwayFromZero);
    // An overflow in the arithmetic and a result too large for Money both end up empty here and
    // share one failure.
    const auto money = converted ? Money::fromDecimal(*converted) : std::nullopt;
    if (!money)
        return core::amountTooLarge(u"%1 %2 %3 (tečaj konverzije)"_s.arg(
            amount.toPlain(4), toEuro ? u"/"_s : u"*"_s, rate.toString()));
    return *money;
}

Result<QString> FormatOtherCurrencyAmount(Money amount, const QString &year,
                                          const EuroSettings &settings)
{
    // Outside the window the conversion returns 0, which would be printed as a real amount; this
    // test gives an empty text instead. A zero rate inside the window still prints a zero amount.
    if (!inWindow(year, settings))
        return QString();
    const Result<Money> converted = ConvertToOtherCurrency(amount, year, settings);
    if (!converted)
        return converted.failure();
    const QString code = IsYearBeforeEuro(year, settings) ? u"EUR"_s : u"HRK"_s;
    return u"("_s + converted.value().toCroatian(2) + code + u")"_s;
}

QString GetConversionRateNote(const QString &year, const EuroSettings &settings)
{
    if (!inWindow(year, settings))
        return {};
    return u"(1 EUR = "_s + rateText(settings) + u" HRK)"_s;
}

QString GetConversionRateCaption(const QString &year, const EuroSettings &settings)
{
    if (!inWindow(year, settings))
        return {};
    return u"Fiksni tečaj konverzije:"_s;
}

QString GetConversionRateText(const QString &year, const EuroSettings &settings)
{
    if (!inWindow(year, settings))
        return {};
    return u"1 EUR = "_s + rateText(settings) + u" HRK"_s;
}

QString GetConversionRateLine(const QString &year, const EuroSettings &settings)
{
    if (!inWindow(year, settings))
        return {};
    return u"Fiksni tečaj konverzije: 1 EUR = "_s + rateText(settings) + u" HRK"_s;
}

QString GetConversionRateLineEn(const QString &year, const EuroSettings &settings)
{
    if (!inWindow(year, settings))
        return {};
    return u"Fixed conversion rate: 1 EUR = "_s + rateText(settings) + u" HRK"_s;
}

std::optional<Money> RoundHalfUp(Money amount, int decimals)
{
    // Negative halves also move away from zero: to two places, 2.345 becomes 2.35 and -2.345
    // becomes -2.35.
    return amount.rounded(decimals, Rounding::HalfAwayFromZero);
}

float SumTaxRates(float rate1, float rate2)
{
    return rate1 + rate2;
}

} // namespace zorvu::common::sy_util
