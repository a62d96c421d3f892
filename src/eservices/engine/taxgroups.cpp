/*
 * Reads a tax group's two rates from the DPOR table and splits a tax amount between them in
 * proportion. The split calls the rate look-up first and passes its failure on; its arithmetic
 * uses checked operations, so an amount out of range comes back as a failure and not as a wrong
 * number.
 */
#include "taxgroups.h"

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices::sy_utrg {

namespace {

const QString TaxGroupReadFailed = u"Čitanje grupe poreza nije uspjelo!"_s;

// The rates are stored in single precision: their shortest decimal, so 5.5 stays 5.5.
core::Decimal storedRate(const QVariant &value)
{
    return value.isNull() ? core::Decimal() : core::Decimal::fromFloatShortest(value.toFloat());
}

} // namespace

core::Result<TaxGroupRates> GetTaxGroupRates(core::SyLibClsDataBase &db, const QString &code)
{
    core::Recordset rs;
    if (!rs.open(db, u"SELECT DPOR_SIF, DPOR_SP1, DPOR_SP2 FROM DPOR WHERE DPOR_SIF = ?"_s,
                 {core::boundKey(code, 3)}))
        return core::recordsetFailure(rs.lastError(), TaxGroupReadFailed);
    // An unknown group is no failure: both rates stay 0, which SplitTaxGroupAmount then treats as
    // a group without a second tax.
    if (rs.recordCount() == 0)
        return TaxGroupRates{};
    rs.moveFirst();
    return TaxGroupRates{storedRate(rs.value(u"DPOR_SP1"_s)), storedRate(rs.value(u"DPOR_SP2"_s))};
}

core::Result<TaxSplit> SplitTaxGroupAmount(core::SyLibClsDataBase &db, const QString &code,
                                           core::Money taxAmount)
{
    const core::Result<TaxGroupRates> rates = GetTaxGroupRates(db, code);
    if (!rates)
        return rates.failure();
    TaxSplit split{rates.value().sp1, rates.value().sp2, taxAmount, core::Money()};
    // Returning here also keeps the division below from a zero sum when both rates are 0.
    if (split.sp2.isZero())
        return split;
    const std::optional<core::Decimal> sum = core::Decimal::checkedAdd(split.sp1, split.sp2);
    const std::optional<core::Decimal> product =
        core::Decimal::checkedMul(taxAmount.toDecimal(), split.sp1);
    const std::optional<core::Decimal> first =
        sum && product ? core::Decimal::divide(*product, *sum, 2) : std::nullopt;
    const std::optional<core::Money> firstAmount =
        first ? core::Money::fromDecimal(*first) : std::nullopt;
    // The second part is the remainder, not a rounding of its own, so no cent is lost: 10.00 at
    // rates 25 and 3 gives 250 / 28 = 8.93 and 1.07.
    const std::optional<core::Money> second =
        firstAmount ? core::Money::checkedSub(taxAmount, *firstAmount) : std::nullopt;
    if (!second)
        return core::amountTooLarge(u"SplitTaxGroupAmount "_s + taxAmount.toPlain(4) + u" "_s +
                                    split.sp1.toString() + u" "_s + split.sp2.toString());
    split.first = *firstAmount;
    split.second = *second;
    return split;
}

} // namespace zorvu::eservices::sy_utrg
