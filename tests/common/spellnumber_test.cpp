/*
 * Checks SpellNumber against a table that pairs amounts with their Croatian words, which are run
 * together without spaces. An amount goes through Decimal::parse first, and a failed parse ends
 * the test because the value is dereferenced next. The last check passes a Money, so that type has
 * to be accepted as well.
 */
#include <common/engine/spellnumber.h>

#include <gtest/gtest.h>

using namespace zorvu::common::sy_util;
using zorvu::core::Decimal;
using zorvu::core::Money;

namespace {

TEST(SpellNumber, writes_the_whole_part_in_croatian_words)
{
    // The fraction is dropped, not rounded, and the sign is not spoken: 1250.99 reads like 1250
    // and -0.75 reads "nula". A plain 0 and 1000000000000, one above 999999999999, come back as
    // digits.
    const struct
    {
        const char *amount;
        const char *words;
    } cases[] = {
        {"0", "0"},
        {"0.75", "nula"},
        {"-0.75", "nula"},
        {"12", "dvanaest"},
        {"21", "dvadesetjedan"},
        {"110", "stodeset"},
        {"600", "šesto"},
        {"1000", "jednatisuća"},
        {"1250.99", "jednatisućadvijestopedeset"},
        {"2000", "dvijetisuće"},
        {"15000", "petnaesttisuća"},
        {"20000", "dvadesettisuća"},
        {"21000", "dvadesetjednatisuća"},
        {"345678", "tristočetrdesetpettisućašestosedamdesetosam"},
        {"1000000", "jedanmilijun"},
        {"2000000", "dvamilijuna"},
        {"15000000", "petnaestmilijuna"},
        {"25000000", "dvadesetpetmilijuna"},
        {"100000000", "stomilijuna"},
        {"1000000000", "jednamilijarda"},
        {"11000000000", "jedanaestmilijardi"},
        {"2003004005", "dvijemilijardetrimilijunačetiritisućepet"},
        {"-45", "četrdesetpet"},
        {"999999999999", "devetstodevedesetdevetmilijardidevetstodevedesetdevetmilijuna"
                         "devetstodevedesetdevettisućadevetstodevedesetdevet"},
        {"1000000000000", "1000000000000"},
    };
    for (const auto &c : cases) {
        const auto value = Decimal::parse(QString::fromLatin1(c.amount));
        ASSERT_TRUE(value) << c.amount;
        EXPECT_EQ(SpellNumber(*value), QString::fromUtf8(c.words)) << c.amount;
    }
    EXPECT_EQ(SpellNumber(*Money::parse(QStringLiteral("1250.99"))),
              QStringLiteral("jednatisućadvijestopedeset"));
}

} // namespace
