/*
 * Checks the per-diem arithmetic in three steps that build on one another: the span between
 * departure and return, the rule that turns hours into half and whole days, and the blocks that
 * pass their rest on to the next one. The tables hold plain text values, which helpers turn into
 * exact hours and decimals before they are compared. The single tests cover the edges: conversion
 * to and from single precision, refused values and spans close to the 64-bit limit.
 */
#include "travelcases.h"

#include <travel/engine/perdiem.h>

#include <support/paramname.h>
#include <support/testsupport.h>

#include <gtest/gtest.h>

#include <limits>

using namespace zorvu::travel;
using namespace travelcases;
using namespace Qt::Literals::StringLiterals;

namespace {

struct BlockHoursCase
{
    const char16_t *dod, *vod, *ddo, *vdo;
    std::int64_t minutes;
};

class BlockHours : public ::testing::TestWithParam<BlockHoursCase>
{
};

// The span is end minus start in whole minutes: 08:00 to 20:00 on the next day is 24 + 12 hours,
// hence 36 * 60. A return that lies before the departure, by time (12:00 to 10:00) or by date (2
// March to 1 March), gives 0 and not a negative span.
TEST_P(BlockHours, counts_whole_minutes_between_departure_and_return)
{
    const auto &c = GetParam();
    EXPECT_EQ(PerDiemBlockHours(date(c.dod), time(c.vod), date(c.ddo), time(c.vdo)),
              Hours::fromMinutes(c.minutes));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlockHours,
    ::testing::Values(BlockHoursCase{u"01.03.2024", u"08:00", u"01.03.2024", u"19:30",
                                     11 * 60 + 30},
                      BlockHoursCase{u"01.03.2024", u"08:00", u"02.03.2024", u"20:00", 36 * 60},
                      BlockHoursCase{u"01.03.2024", u"10:20", u"01.03.2024", u"12:00", 100},
                      BlockHoursCase{u"01.03.2024", u"12:00", u"01.03.2024", u"10:00", 0},
                      BlockHoursCase{u"02.03.2024", u"08:00", u"01.03.2024", u"20:00", 0},
                      BlockHoursCase{u"01.03.2024", u"", u"01.03.2024", u"12:00", 0},
                      BlockHoursCase{u"01.03.2024", u"08:00", u"", u"12:00", 0}),
    [](const auto &info) { return zorvu::test::caseName(info, info.param.minutes, "min"); });

TEST(BlockHours, writes_the_single_value_only_at_the_end)
{
    const Hours h =
        PerDiemBlockHours(date(u"01.03.2024"), time(u"10:20"), date(u"01.03.2024"), time(u"12:00"));
    // 100 minutes are 1.666... hours, which no decimal holds exactly. Rounding is left to the
    // conversion, here to six places and to the single nearest to 5/3, so that sums of spans stay
    // exact.
    EXPECT_EQ(h.toHours(6).value().toString(), QStringLiteral("1.666667"));
    EXPECT_EQ(h.toSingle(), 5.0f / 3.0f);
}

struct DayRuleCase
{
    const char16_t *total, *perDiems, *carry;
};

class DayRule : public ::testing::TestWithParam<DayRuleCase>
{
};

// Whole 24-hour days come off first and the remainder decides: below 8 hours it is only carried,
// from 8 it adds half a day and carries what exceeds 8, from 12 it adds a whole day and carries
// nothing. So 34 hours are one day and 10 hours, which gives 1.5 and a carry of 2.
TEST_P(DayRule, gives_half_days_from_8_and_whole_days_from_12_hours)
{
    const auto &c = GetParam();
    const PerDiemDay day = PerDiemDayRule(hours(c.total));
    EXPECT_EQ(day.perDiems, dec(c.perDiems));
    EXPECT_EQ(day.carry, hours(c.carry));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DayRule,
    ::testing::Values(DayRuleCase{u"7.5", u"0", u"7.5"}, DayRuleCase{u"8", u"0.5", u"0"},
                      DayRuleCase{u"11.5", u"0.5", u"3.5"}, DayRuleCase{u"12", u"1", u"0"},
                      DayRuleCase{u"24", u"1", u"0"}, DayRuleCase{u"31.5", u"1", u"7.5"},
                      DayRuleCase{u"34", u"1.5", u"2"}, DayRuleCase{u"36", u"2", u"0"}),
    [](const auto &info) { return zorvu::test::caseName(info, info.param.total, "h"); });

// Blocks 1 to 4 (blocks 5 to 7 without hours); "a/b/c/d" per column.
struct BlocksCase
{
    // `hours` are the block's own. `totals` also hold the carry of the block before and, with the
    // transfer on, hours moved from block 3 to block 2.
    std::array<const char16_t *, 4> hours;
    int transfer;
    std::array<const char16_t *, 4> totals, perDiems, carries;
};

class Blocks : public ::testing::TestWithParam<BlocksCase>
{
};

TEST_P(Blocks, carry_the_rest_from_block_to_block)
{
    const auto &c = GetParam();
    std::array<Hours, PerDiemBlockCount> brs{};
    for (int k = 0; k < 4; ++k)
        brs[k] = hours(c.hours[k]);
    const auto blocks = CountPerDiemBlocks(brs, c.transfer);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(blocks[k].UBS, hours(c.totals[k]));
        EXPECT_EQ(blocks[k].BRD, dec(c.perDiems[k]));
        EXPECT_EQ(blocks[k].PBS, hours(c.carries[k]));
    }
    // The last carry runs on through the empty blocks 5 to 7.
    for (int k = 4; k < PerDiemBlockCount; ++k)
        EXPECT_EQ(blocks[k].PBS, blocks[3].PBS);
}

// With 10, 5, 50 and 6 hours and no transfer, block 1 carries 2, block 2 has 7 and earns nothing,
// and block 3 gets 57. With the transfer, block 2 takes 2 hours from block 3: 9 earn a half day
// and carry 1, and block 3 has 50 - 2 + 1 = 49. Nothing moves where block 2 already has 11 hours,
// or would only reach 6 + 1.
INSTANTIATE_TEST_SUITE_P(
    Table, Blocks,
    ::testing::Values(
        BlocksCase{{u"10", u"5", u"50", u"6"},
                   0,
                   {u"10", u"7", u"57", u"7"},
                   {u"0.5", u"0", u"2.5", u"0"},
                   {u"2", u"7", u"1", u"7"}},
        BlocksCase{{u"10", u"5", u"50", u"6"},
                   1,
                   {u"10", u"9", u"49", u"7"},
                   {u"0.5", u"0.5", u"2", u"0"},
                   {u"2", u"1", u"1", u"7"}},
        BlocksCase{{u"5", u"6", u"30", u"0"},
                   1,
                   {u"5", u"11", u"33", u"1"},
                   {u"0", u"0.5", u"1.5", u"0"},
                   {u"5", u"3", u"1", u"1"}},
        BlocksCase{{u"3", u"4", u"58", u"0"},
                   1,
                   {u"3", u"9", u"57", u"1"},
                   {u"0", u"0.5", u"2.5", u"0"},
                   {u"3", u"1", u"1", u"1"}},
        BlocksCase{{u"6", u"0", u"9", u"0"},
                   1,
                   {u"6", u"6", u"15", u"0"},
                   {u"0", u"0", u"1", u"0"},
                   {u"6", u"6", u"0", u"0"}},
        // A setting other than 1 leaves the transfer off.
        BlocksCase{{u"3", u"4", u"58", u"0"},
                   2,
                   {u"3", u"7", u"65", u"0"},
                   {u"0", u"0", u"3", u"0"},
                   {u"3", u"7", u"0", u"0"}},
        // Transfer on and block 3 without hours: blocks 2 and 3 follow the plain rule.
        BlocksCase{{u"10", u"5", u"0", u"2"},
                   1,
                   {u"10", u"7", u"7", u"9"},
                   {u"0.5", u"0", u"0", u"0.5"},
                   {u"2", u"7", u"7", u"1"}}),
    [](const auto &info) { return zorvu::test::caseName(info, "transfer", info.param.transfer); });

TEST(Blocks, count_minutes_exactly_where_single_hours_lose_a_half_day)
{
    // 8 h 20 min and 7 h 40 min: as singles block 2's total is 7.9999995 and earns nothing.
    std::array<Hours, PerDiemBlockCount> brs{};
    brs[0] =
        PerDiemBlockHours(date(u"01.03.2024"), time(u"06:00"), date(u"01.03.2024"), time(u"14:20"));
    brs[1] =
        PerDiemBlockHours(date(u"01.03.2024"), time(u"14:20"), date(u"01.03.2024"), time(u"22:00"));
    // In minutes: 500 is 480 plus a carry of 20, and 460 + 20 is exactly 480, the 8 hours that
    // earn the half day.
    const auto blocks = CountPerDiemBlocks(brs, 0);
    EXPECT_EQ(blocks[0].PBS, Hours::fromMinutes(20));
    EXPECT_EQ(blocks[1].UBS, hours(u"8"));
    EXPECT_EQ(blocks[1].BRD, dec(u"0.5"));
    EXPECT_EQ(blocks[1].PBS, Hours());
    EXPECT_EQ(blocks[1].UBS.toSingle(), 8.0f);
}

TEST(Blocks, take_typed_and_stored_single_hours_at_their_shortest_decimal)
{
    // Fixed hours typed as 7.5 and 0.5, and a stored carry of 7.9999995 that stays short of 8.
    EXPECT_EQ(
        PerDiemDayRule(Hours::fromSingle(7.5f).value() + Hours::fromSingle(0.5f).value()).perDiems,
        dec(u"0.5"));
    EXPECT_EQ(PerDiemDayRule(Hours::fromSingle(7.9999995f).value()).perDiems, dec(u"0"));
}

TEST(Hours, refuse_typed_or_stored_hours_beyond_their_range)
{
    EXPECT_FALSE(Hours::fromSingle(3e38f));
    EXPECT_FALSE(Hours::fromSingle(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(Hours::fromSingle(std::numeric_limits<float>::quiet_NaN()));
    // Times 60 this is 6 * 10^19 minutes, beyond a signed 64-bit count in either direction.
    EXPECT_FALSE(Hours::fromHours(dec(u"1000000000000000000")));
    EXPECT_FALSE(Hours::fromHours(dec(u"-1000000000000000000")));
    // Up to 2^63 - 1 minutes, as many as counted minutes can be.
    EXPECT_EQ(Hours::fromHours(dec(u"153722867280912930")),
              Hours::fromMinutes(9223372036854775800));
    EXPECT_FALSE(Hours::fromHours(dec(u"153722867280912931")));
}

TEST(DayRule, counts_the_largest_spans_without_overflow)
{
    // Two of the largest spans: their whole days times 1440 minutes no longer fit 64 bits.
    const Hours largest = Hours::fromMinutes(std::numeric_limits<std::int64_t>::max());
    // 734 minutes (12 h 14 min) and 1087 minutes (18 h 7 min) are both past the 12-hour mark, so
    // each adds one to the whole days and leaves no carry.
    const PerDiemDay day = PerDiemDayRule(largest + largest); // 734 minutes after whole days
    EXPECT_EQ(day.perDiems, dec(u"12810238940076078"));
    EXPECT_EQ(day.carry, Hours());
    const PerDiemDay one = PerDiemDayRule(largest); // 1087 minutes after whole days
    EXPECT_EQ(one.perDiems, dec(u"6405119470038039"));
    // The largest count is 7 minutes past the whole hour, and 7 / 60 rounds to 0.12.
    EXPECT_EQ(largest.toHours(2).value().toString(), u"153722867280912930.12"_s);
}

} // namespace
