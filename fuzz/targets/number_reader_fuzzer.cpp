// Feeds arbitrary text to the number and amount readers: plain and Croatian decimals, amounts,
// and the typed values a recordset field takes (the path of imports). What is read writes and
// reads back exactly; an amount or whole number is taken only within its type's range, never
// wrapped or cut, and a binary number only when finite and within its type. Any crash, hang or
// sanitizer report is a failure.
#include "scratch.h"

#include <core/engine/fieldtype.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;
using core::Decimal;
using core::Money;

namespace {

void decimalReadsBack(const std::optional<Decimal> &d)
{
    if (!d)
        return;
    const auto back = Decimal::parse(d->toString());
    if (!back || !(*back == *d) || back->scale() != d->scale())
        fuzz::broken();
    const auto croatian = Decimal::parseCroatian(d->toCroatian(d->scale()));
    if (!croatian || !(*croatian == *d))
        fuzz::broken();
}

void amountReadsBack(const std::optional<Decimal> &d, const std::optional<Money> &m)
{
    // An amount is its decimal rounded to four places, or nothing when that does not fit.
    if (m.has_value() != (d && Money::fromDecimal(*d).has_value()))
        fuzz::broken();
    if (!m)
        return;
    if (!(m->toDecimal() == d->rounded(Money::Scale)) || m->raw() < -Money::MaxRaw)
        fuzz::broken();
    if (Money::parse(m->toPlain(Money::Scale)) != m || Money::parseCroatian(m->toCroatian(4)) != m)
        fuzz::broken();
}

std::unique_ptr<core::Recordset> typedSet()
{
    namespace F = core::FieldType;
    auto rs = std::make_unique<core::Recordset>();
    rs->appendField(u"IZN"_s, F::Currency);
    rs->appendField(u"N"_s, F::Integer);
    rs->appendField(u"M"_s, F::SmallInt);
    rs->appendField(u"X"_s, F::Double);
    rs->appendField(u"S"_s, F::Single);
    if (!rs->openInMemory() || !rs->addNew())
        fuzz::broken();
    return rs;
}

// A value a field took is one its type holds.
void fieldTakesOnlyWhatFits(core::Recordset &rs, const QString &text)
{
    if (rs.setValue(u"IZN"_s, text) && rs.value(u"IZN"_s).value<Money>().raw() < -Money::MaxRaw)
        fuzz::broken();
    if (rs.setValue(u"N"_s, text)) {
        const qlonglong n = rs.value(u"N"_s).toLongLong();
        if (n < std::numeric_limits<std::int32_t>::min() ||
            n > std::numeric_limits<std::int32_t>::max())
            fuzz::broken();
    }
    if (rs.setValue(u"M"_s, text)) {
        const qlonglong n = rs.value(u"M"_s).toLongLong();
        if (n < std::numeric_limits<std::int16_t>::min() ||
            n > std::numeric_limits<std::int16_t>::max())
            fuzz::broken();
    }
    // Checked here: the undefined-behaviour sanitizer does not report a double converted to a
    // float that cannot hold it.
    if (rs.setValue(u"X"_s, text) && !std::isfinite(rs.value(u"X"_s).toDouble()))
        fuzz::broken();
    if (rs.setValue(u"S"_s, text)) {
        const double x = rs.value(u"S"_s).toDouble();
        if (!(std::abs(x) <= double(std::numeric_limits<float>::max())))
            fuzz::broken();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::unique_ptr<core::Recordset> rs = typedSet();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const std::optional<Decimal> plain = Decimal::parse(text);
    decimalReadsBack(plain);
    amountReadsBack(plain, Money::parse(text));
    const std::optional<Decimal> croatian = Decimal::parseCroatian(text);
    decimalReadsBack(croatian);
    amountReadsBack(croatian, Money::parseCroatian(text));
    if (plain) {
        // Exact arithmetic on what was read: checked results are exact or refused.
        if (const auto sum = Decimal::checkedAdd(*plain, *plain))
            if (!(*sum == *Decimal::checkedMul(*plain, Decimal::fromInt(2))))
                fuzz::broken();
        (void)Decimal::divide(*plain, Decimal::fromInt(3), 6);
    }
    fieldTakesOnlyWhatFits(*rs, text);
    return 0;
}
