#pragma once

#include "hours.h"

#include <core/engine/money.h>

#include <QDate>
#include <QTime>

#include <array>
#include <utility>

namespace zorvu::travel {

// Number of per-diem blocks of a travel order.
constexpr int PerDiemBlockCount = 7;

// Hours of one per-diem block from its departure (`DOD`, `VOD`) to its return (`DDO`, `VDO`),
// counted in whole minutes. Any empty date or time, or a span of 0 or less, gives 0.
Hours PerDiemBlockHours(const QDate &DOD, const QTime &VOD, const QDate &DDO, const QTime &VDO);

struct PerDiemDay
{
    core::Decimal perDiems; // a multiple of 0.5
    Hours carry;            // hours passed on to the next block
};

// Per diems of a total of hours: whole days of 24 hours, then for the rest r: below 8 hours
// nothing and r carried; from 8 to below 12 half a per diem and r - 8 carried; from 12 a whole
// one and nothing carried. The comparisons are exact, and within the range of Hours nothing
// here can overflow, so the per-diem counts cannot fail.
PerDiemDay PerDiemDayRule(const Hours &total);

// One block after its day rule: total hours (hours plus the carry in), carry out, per diems.
struct PerDiemBlock
{
    Hours UBS;
    Hours PBS;
    core::Decimal BRD;
};

// Blocks 2 and 3 under the domestic/foreign transfer of remaining hours: blocks 1 and 2 are the
// domestic part, block 3 the foreign part, and their remainders are pooled or moved as the
// transfer rule says. `carry1` is block 1's carry. With block 3 at 0 hours both blocks follow
// the plain day rule.
std::pair<PerDiemBlock, PerDiemBlock> PerDiemBlock3Variant(const Hours &BRS1, const Hours &BRS2,
                                                           const Hours &BRS3, const Hours &carry1);

// The seven blocks' hours (`BRS`) through the day rule in order 1 to 7, each block's total being
// its hours plus the previous block's carry. When `ScfgPnosttuzino` is 1 block 3 (and with it
// block 2) follows the transfer rule of PerDiemBlock3Variant.
std::array<PerDiemBlock, PerDiemBlockCount>
CountPerDiemBlocks(const std::array<Hours, PerDiemBlockCount> &BRS, int ScfgPnosttuzino);

} // namespace zorvu::travel
