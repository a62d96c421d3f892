/*
 * Supplies the starting rows of the country table DZEM and the currency table DVAL and the
 * functions that write them. Two constant lists hold the data, and SeedCountries and
 * SeedCurrencies each open a SeedTable on their table, walk the matching list, turn its C strings
 * into QString and pass every row to an Add function, which binds the values to column names.
 * travelSeeds() offers both under their names, so that a table definition can refer to a seed by
 * text. The column names must stay those of the DZEM and DVAL definitions.
 */
#include "travelseeds.h"

#include <core/engine/sylibclsdatabase.h>

namespace zorvu::schema {

using namespace Qt::Literals::StringLiterals;
using core::Money;

namespace {

// Both names must equal the base names in the table definitions that carry these seeds, since the
// rows are written to the table named here.
const QString kCountries = u"DZEM"_s;
const QString kCurrencies = u"DVAL"_s;

} // namespace

// The countries as they stand since 2026: the euro is the home currency; Latvia, Lithuania,
// Malta and Bulgaria pay in euros, Romania in RON, Bosnia and Herzegovina in BAM; the United
// Kingdom has left the European Union. Only the home country has a per-diem amount; the user
// fills in the others.
const std::vector<CountryRow> &builtInCountries()
{
    // The values follow the member order of CountryRow, and the two ints are domestic first, then
    // eu; swapped, they would still compile. Montenegro shows that currency and membership are
    // separate: EUR, yet eu is 0. Numeric codes are text to keep leading zeros: "070" as an int
    // literal would be octal, 56.
    static const std::vector<CountryRow> rows = {
        {"HR", "191", "HRV", "HRVATSKA", "EUR", 1, 1, Money::fromUnits(30)},
        {"BA", "070", "BIH", "BOSNA I HERCEGOVINA", "BAM", 0, 0, Money()},
        {"RS", "688", "SRB", "SRBIJA", "RSD", 0, 0, Money()},
        {"ME", "499", "MNE", "CRNA GORA", "EUR", 0, 0, Money()},
        {"MK", "807", "MKD", "MAKEDONIJA", "MKD", 0, 0, Money()},
        {"EU", "978", "EEZ", "EUROPSKA UNIJA", "EUR", 0, 1, Money()},
        {"BE", "056", "BEL", "BELGIJA", "EUR", 0, 1, Money()},
        {"FR", "250", "FRA", "FRANCUSKA", "EUR", 0, 1, Money()},
        {"IT", "380", "ITA", "ITALIJA", "EUR", 0, 1, Money()},
        {"LU", "442", "LUX", "LUXEMBURG", "EUR", 0, 1, Money()},
        {"NL", "528", "NLD", "NIZOZEMSKA", "EUR", 0, 1, Money()},
        {"DE", "276", "DEU", "NJEMAČKA", "EUR", 0, 1, Money()},
        {"DK", "208", "DNK", "DANSKA", "EUR", 0, 1, Money()},
        {"IE", "372", "IRL", "IRSKA", "EUR", 0, 1, Money()},
        {"GB", "826", "GBR", "VELIKA BRITANIJA", "GBP", 0, 0, Money()},
        {"GR", "300", "GRC", "GRČKA", "EUR", 0, 1, Money()},
        {"PT", "620", "PRT", "PORTUGAL", "EUR", 0, 1, Money()},
        {"ES", "724", "ESP", "ŠPANJOLSKA", "EUR", 0, 1, Money()},
        {"AT", "040", "AUT", "AUSTRIJA", "EUR", 0, 1, Money()},
        {"FI", "246", "FIN", "FINSKA", "EUR", 0, 1, Money()},
        {"SE", "752", "SWE", "ŠVEDSKA", "SEK", 0, 1, Money()},
        {"CZ", "203", "CZE", "ČEŠKA", "CZK", 0, 1, Money()},
        {"CY", "196", "CYP", "CIPAR", "EUR", 0, 1, Money()},
        {"EE", "233", "EST", "ESTONIJA", "EUR", 0, 1, Money()},
        {"LV", "428", "LVA", "LETONIJA", "EUR", 0, 1, Money()},
        {"LT", "440", "LTU", "LITVA", "EUR", 0, 1, Money()},
        {"HU", "348", "HUN", "MADŽARSKA", "HUF", 0, 1, Money()},
        {"MT", "470", "MLT", "MALTA", "EUR", 0, 1, Money()},
        {"PL", "616", "POL", "POLJSKA", "PLN", 0, 1, Money()},
        {"SK", "703", "SVK", "SLOVAČKA", "EUR", 0, 1, Money()},
        {"SI", "705", "SVN", "SLOVENIJA", "EUR", 0, 1, Money()},
        {"BG", "100", "BGR", "BUGARSKA", "EUR", 0, 1, Money()},
        {"RO", "642", "ROU", "RUMUNJSKA", "RON", 0, 1, Money()},
    };
    return rows;
}

// The currencies as the euro rate list quotes them: every currency per one unit, the euro
// the home currency; the kuna stays for the years before 2023.
const std::vector<CurrencyRow> &builtInCurrencies()
{
    // The last two numbers are unit and domestic, and just the EUR row has domestic 1. Letter
    // codes must not repeat, because DVAL_OZN is the table's key.
    static const std::vector<CurrencyRow> rows = {
        {"AUD", "036", "Australija", 1, 0}, {"BAM", "977", "Bosna i Hercegovina", 1, 0},
        {"CAD", "124", "Kanada", 1, 0},     {"CHF", "756", "Švicarska", 1, 0},
        {"CZK", "203", "Češka", 1, 0},      {"DKK", "208", "Danska", 1, 0},
        {"EUR", "978", "EMU", 1, 1},        {"GBP", "826", "Velika Britanija", 1, 0},
        {"HUF", "348", "Mađarska", 1, 0},   {"JPY", "392", "Japan", 1, 0},
        {"KN", "191", "Hrvatska", 1, 0},    {"NOK", "578", "Norveška", 1, 0},
        {"PLN", "985", "Poljska", 1, 0},    {"SEK", "752", "Švedska", 1, 0},
        {"USD", "840", "SAD", 1, 0},
    };
    return rows;
}

bool AddCountryRow(SeedTable &rs, const QString &letterCode, const QString &numericCode,
                   const QString &iso3, const QString &name, const QString &currency, int domestic,
                   int eu, Money perDiem)
{
    // Money is a type of this program, so it is wrapped with QVariant::fromValue, while the
    // strings and ints convert by themselves.
    return rs.addRow({{u"DZEM_OZN"_s, letterCode},
                      {u"DZEM_SIF"_s, numericCode},
                      {u"DZEM_OZ3"_s, iso3},
                      {u"DZEM_NAZ"_s, name},
                      {u"DZEM_VAL"_s, currency},
                      {u"DZEM_DOM"_s, domestic},
                      {u"DZEM_EUR"_s, eu},
                      {u"DZEM_VDN"_s, QVariant::fromValue(perDiem)},
                      {u"DZEM_USR"_s, u"ADMIN"_s}},
                     false);
}

bool AddCurrencyRow(SeedTable &rs, const QString &letterCode, const QString &isoNumber,
                    const QString &name, int unit, int domestic, const QString &user)
{
    // The three rates start at 1, while DVAL_TEC and DVAL_DAT are not passed at all. The closing
    // flag is the opposite of the one for countries, so the two Add functions cannot share one
    // call without carrying it along.
    return rs.addRow({{u"DVAL_OZN"_s, letterCode},
                      {u"DVAL_SIF"_s, isoNumber},
                      {u"DVAL_NAZ"_s, name},
                      {u"DVAL_JED"_s, unit},
                      {u"DVAL_DOM"_s, domestic},
                      {u"DVAL_KTEC"_s, 1},
                      {u"DVAL_STEC"_s, 1},
                      {u"DVAL_PTEC"_s, 1},
                      {u"DVAL_USR"_s, user}},
                     true);
}

bool SeedCountries(core::SyLibClsDataBase &db)
{
    SeedTable rs(db, kCountries);
    // Codes are plain ASCII, so Latin-1 reads them correctly. Names need fromUtf8: the first
    // letter of "ČEŠKA" is two bytes, which Latin-1 would turn into two wrong characters.
    for (const auto &c : builtInCountries())
        AddCountryRow(rs, QString::fromLatin1(c.letterCode), QString::fromLatin1(c.numericCode),
                      QString::fromLatin1(c.iso3), QString::fromUtf8(c.name),
                      QString::fromLatin1(c.currency), c.domestic, c.eu, c.perDiem);
    return true;
}

bool SeedCurrencies(core::SyLibClsDataBase &db)
{
    SeedTable rs(db, kCurrencies);
    for (const auto &c : builtInCurrencies())
        AddCurrencyRow(rs, QString::fromLatin1(c.letterCode), QString::fromLatin1(c.isoNumber),
                       QString::fromUtf8(c.name), c.unit, c.domestic, QString());
    return true;
}

SeedList travelSeeds()
{
    // The names must match, letter for letter, the seed names given in the table definitions. The
    // lambdas fit both functions to the common seed signature and drop its text argument, which
    // neither seed needs.
    return {
        {u"SeedCountries"_s,
         [](core::SyLibClsDataBase &db, const QString &) { return SeedCountries(db); }},
        {u"SeedCurrencies"_s,
         [](core::SyLibClsDataBase &db, const QString &) { return SeedCurrencies(db); }},
    };
}

} // namespace zorvu::schema
