/*
 * Spells the whole part of an amount in Croatian words, written as one string without blanks.
 * SpellNumber cuts off the fraction and the sign, splits the rest into four groups of three digits
 * and joins what spellGroup returns for each, from the milliards down to the units. spellGroup
 * picks its words from constant tables indexed by digit value. The Money overload converts to
 * Decimal and follows the same path.
 */
#include "spellnumber.h"

#include <array>

using namespace Qt::Literals::StringLiterals;
using zorvu::core::Decimal;
using zorvu::core::Money;

namespace zorvu::common::sy_util {

namespace {

// Index = value; 0 has no word.
const std::array<QString, 20> &unitWords()
{
    static const std::array<QString, 20> words = {
        QString(),     u"jedan"_s,     u"dva"_s,        u"tri"_s,       u"četiri"_s,
        u"pet"_s,      u"šest"_s,      u"sedam"_s,      u"osam"_s,      u"devet"_s,
        u"deset"_s,    u"jedanaest"_s, u"dvanaest"_s,   u"trinaest"_s,  u"četrnaest"_s,
        u"petnaest"_s, u"šesnaest"_s,  u"sedamnaest"_s, u"osamnaest"_s, u"devetnaest"_s,
    };
    return words;
}

const std::array<QString, 10> &tensWords()
{
    // Index 0 is empty here and in the hundreds table, so spellGroup can append a digit's word
    // without testing for zero.
    static const std::array<QString, 10> words = {
        QString(),    u"deset"_s,    u"dvadeset"_s,   u"trideset"_s,  u"četrdeset"_s,
        u"pedeset"_s, u"šezdeset"_s, u"sedamdeset"_s, u"osamdeset"_s, u"devedeset"_s,
    };
    return words;
}

const std::array<QString, 10> &hundredsWords()
{
    static const std::array<QString, 10> words = {
        QString(),   u"sto"_s,   u"dvijesto"_s, u"tristo"_s,  u"četiristo"_s,
        u"petsto"_s, u"šesto"_s, u"sedamsto"_s, u"osamsto"_s, u"devetsto"_s,
    };
    return words;
}

// The words of a group of milliards, millions or thousands: the forms for a last digit of
// 1 to 4, and the ending after any other last digit and after the teens.
struct GroupWords
{
    std::array<QString, 5> oneToFour; // index 1..4
    QString plural;
};

const std::array<GroupWords, 3> &groupWords()
{
    // The order must match the `group` numbers 0 to 2 of spellGroup.
    static const std::array<GroupWords, 3> words = {{
        {{QString(), u"jednamilijarda"_s, u"dvijemilijarde"_s, u"trimilijarde"_s,
          u"četirimilijarde"_s},
         u"milijardi"_s},
        {{QString(), u"jedanmilijun"_s, u"dvamilijuna"_s, u"trimilijuna"_s, u"četirimilijuna"_s},
         u"milijuna"_s},
        {{QString(), u"jednatisuća"_s, u"dvijetisuće"_s, u"tritisuće"_s, u"četiritisuće"_s},
         u"tisuća"_s},
    }};
    return words;
}

// One group of three digits; `group` 0 to 2 are milliards, millions, thousands, 3 the units.
QString spellGroup(int value, int group)
{
    // Without this return 1000000 would also get the plural word of the thousands.
    if (value == 0)
        return {};
    const int hundreds = value / 100;
    const int tens = value / 10 % 10;
    const int last = value % 10;
    QString out = hundredsWords()[hundreds];
    const bool unitsGroup = group == 3;
    // 10 to 19 have words of their own and take the plural: 212 as thousands gives dvijesto,
    // dvanaest, tisuća, not the form for a last digit of 2.
    if (tens == 1) {
        out += unitWords()[10 + last];
        if (!unitsGroup)
            out += groupWords()[group].plural;
        return out;
    }
    out += tensWords()[tens];
    if (unitsGroup)
        out += unitWords()[last];
    else if (last >= 1 && last <= 4)
        out += groupWords()[group].oneToFour[last];
    else
        out += unitWords()[last] + groupWords()[group].plural;
    return out;
}

} // namespace

QString SpellNumber(const Decimal &value)
{
    if (value.isZero())
        return u"0"_s;
    // The whole part of the absolute value, the fraction cut off.
    const __int128 scale = [&] {
        __int128 p = 1;
        for (int i = 0; i < value.scale(); ++i)
            p *= 10;
        return p;
    }();
    __int128 whole = value.mantissa() / scale;
    if (whole < 0)
        whole = -whole;
    if (whole == 0)
        return u"nula"_s;
    constexpr long long Limit = 1000000000000LL;
    // Tested before the narrowing to 64 bits; it also keeps the milliards group at 999 or less, so
    // the hundreds index stays within its table.
    if (whole >= Limit)
        return Decimal::fromScaled(whole, 0).toString();
    const long long n = static_cast<long long>(whole);
    // 1250 splits into 0, 0, 1 and 250, which give jednatisuća, dvijesto and pedeset.
    const int groups[4] = {int(n / 1000000000LL), int(n / 1000000 % 1000), int(n / 1000 % 1000),
                           int(n % 1000)};
    QString out;
    for (int g = 0; g < 4; ++g)
        out += spellGroup(groups[g], g);
    return out;
}

QString SpellNumber(Money value)
{
    return SpellNumber(value.toDecimal());
}

} // namespace zorvu::common::sy_util
