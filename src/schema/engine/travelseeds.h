#pragma once

#include "sy_table_init.h"

#include <core/engine/money.h>

#include <QString>

#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::schema {

// One built-in country of DZEM.
struct CountryRow
{
    const char *letterCode; // DZEM_OZN
    const char *numericCode;
    const char *iso3;
    const char *name; // UTF-8
    const char *currency;
    int domestic;
    int eu;
    core::Money perDiem;
};

// One built-in currency of DVAL.
struct CurrencyRow
{
    const char *letterCode; // DVAL_OZN
    const char *isoNumber;
    const char *name; // UTF-8
    int unit;
    int domestic;
};

// The built-in rows, in the order the seeds write them.
const std::vector<CountryRow> &builtInCountries();
const std::vector<CurrencyRow> &builtInCurrencies();

// Adds one country row to DZEM (user "ADMIN"); false when the row was left out.
bool AddCountryRow(SeedTable &rs, const QString &letterCode, const QString &numericCode,
                   const QString &iso3, const QString &name, const QString &currency, int domestic,
                   int eu, core::Money perDiem);
// Adds one currency row to DVAL: empty record fields, the three rates 1, the given user.
bool AddCurrencyRow(SeedTable &rs, const QString &letterCode, const QString &isoNumber,
                    const QString &name, int unit, int domestic, const QString &user);

// Empty DZEM and fill it with the built-in countries; also the countries list's reset.
bool SeedCountries(core::SyLibClsDataBase &db);
// Empty DVAL and fill it with the built-in currencies.
bool SeedCurrencies(core::SyLibClsDataBase &db);

// "SeedCountries" and "SeedCurrencies" by name.
SeedList travelSeeds();

} // namespace zorvu::schema
