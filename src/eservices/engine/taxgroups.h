#pragma once

#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::eservices::sy_utrg {

// A tax group's two rates in percent: VAT and the consumption tax; both 0 for an unknown group.
struct TaxGroupRates
{
    core::Decimal sp1;
    core::Decimal sp2;
};

// A line's tax amount split between the group's two taxes; first + second is the amount.
struct TaxSplit
{
    core::Decimal sp1;
    core::Decimal sp2;
    core::Money first;
    core::Money second;
};

// The rates of the group `code` (padded or cut to 3 characters, bound) from DPOR. Fails only
// when the table cannot be read.
[[nodiscard]] core::Result<TaxGroupRates> GetTaxGroupRates(core::SyLibClsDataBase &db,
                                                           const QString &code);

// The group's rates and the split of `taxAmount`: first = amount × SP1 / (SP1 + SP2) rounded
// half to even to the cent on the decimal values, second = the rest; with SP2 = 0 (or an
// unknown group) the whole amount is the first part. Fails when DPOR cannot be read.
[[nodiscard]] core::Result<TaxSplit>
SplitTaxGroupAmount(core::SyLibClsDataBase &db, const QString &code, core::Money taxAmount);

} // namespace zorvu::eservices::sy_utrg
