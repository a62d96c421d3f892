/*
 * Turns the hours of a travel order's blocks into per diems. CountPerDiemBlocks walks the blocks
 * in order and hands each block's carry to the next, so a block's result depends on those before
 * it. The day rule does the counting everywhere; the transfer variant only changes which hours
 * reach it for blocks 2 and 3.
 */
#include "perdiem.h"

namespace zorvu::travel {

using core::Decimal;

namespace {

const Hours Eight = Hours::fromMinutes(8 * 60);
const Hours Twelve = Hours::fromMinutes(12 * 60);

PerDiemBlock evaluate(const Hours &total)
{
    const PerDiemDay day = PerDiemDayRule(total);
    return PerDiemBlock{total, day.carry, day.perDiems};
}

} // namespace

Hours PerDiemBlockHours(const QDate &DOD, const QTime &VOD, const QDate &DDO, const QTime &VDO)
{
    const auto minutes = MinutesBetween(DOD, VOD, DDO, VDO);
    return minutes && *minutes > 0 ? Hours::fromMinutes(*minutes) : Hours();
}

// For 33 hours the rest is 9, which gives 1.5 per diems and carries 1 hour.
PerDiemDay PerDiemDayRule(const Hours &total)
{
    const Hours rest = total.restOfDay();
    const Decimal whole = Decimal::fromInt(total.wholeDays());
    if (rest < Eight)
        return {whole, rest};
    if (rest < Twelve)
        return {whole + Decimal::fromScaled(5, 1), rest - Eight};
    return {whole + Decimal::fromInt(1), Hours()};
}

std::pair<PerDiemBlock, PerDiemBlock> PerDiemBlock3Variant(const Hours &BRS1, const Hours &BRS2,
                                                           const Hours &BRS3, const Hours &carry1)
{
    if (BRS3.isZero()) {
        const PerDiemBlock second = evaluate(BRS2 + carry1);
        return {second, evaluate(BRS3 + second.PBS)};
    }

    // Domestic remainder from the hours of blocks 1 and 2, without their carries; foreign
    // remainder from block 3's hours alone.
    const Hours domestic = PerDiemDayRule(BRS1 + BRS2).carry;
    Hours foreign = PerDiemDayRule(BRS3).carry;
    const Hours foreignRest = BRS3.restOfDay();
    const bool foreignHalfDay = foreignRest >= Eight && foreignRest < Twelve;

    // A foreign half day already holds 8 hours plus its remainder, so 4 hours of pooled remainders
    // bring it to the 12 of a whole per diem.
    const Hours threshold = foreignHalfDay ? Hours::fromMinutes(4 * 60) : Eight;
    if (domestic <= foreign && domestic + foreign >= threshold) {
        // The domestic rest is carried forward into the foreign block.
        const PerDiemBlock second = evaluate(BRS2 + carry1);
        return {second, evaluate(BRS3 + second.PBS)};
    }
    // The foreign rest moves back into the domestic part, unless even then it stays below 8.
    if (BRS2 + carry1 + foreign < Eight)
        foreign = Hours();
    // The hours added to block 2 are taken off block 3, so none counts twice. With 6 and 5 hours
    // and no carry, block 2 totals 11 and carries 3, and block 3 is left with 5 + 3 - 5 = 3.
    const PerDiemBlock second = evaluate(BRS2 + carry1 + foreign);
    return {second, evaluate(BRS3 + second.PBS - foreign)};
}

std::array<PerDiemBlock, PerDiemBlockCount>
CountPerDiemBlocks(const std::array<Hours, PerDiemBlockCount> &BRS, int ScfgPnosttuzino)
{
    std::array<PerDiemBlock, PerDiemBlockCount> blocks;
    Hours carry;
    for (int k = 0; k < PerDiemBlockCount; ++k) {
        if (k == 2 && ScfgPnosttuzino == 1) {
            const auto [second, third] =
                PerDiemBlock3Variant(BRS[0], BRS[1], BRS[2], blocks[0].PBS);
            // Replaces the plain result that the previous pass stored for block 2.
            blocks[1] = second;
            blocks[2] = third;
        } else {
            blocks[k] = evaluate(BRS[k] + carry);
        }
        carry = blocks[k].PBS;
    }
    return blocks;
}

} // namespace zorvu::travel
