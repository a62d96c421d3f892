/*
 * Tests the calculations behind trips and local drives without a database or a form. Trip cases
 * fill a record, pass it to TripOrderCalc with a layout number and compare hours, per diems and
 * amounts exactly; the local drive cases do the same for hours, kilometres and price. Besides
 * plain results they fix the rounding, the treatment of missing times and the message given when a
 * value no longer fits.
 */
#include "travelcases.h"

#include <travel/engine/tripcalc.h>

#include <support/paramname.h>
#include <support/testsupport.h>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace zorvu::travel;
using namespace travelcases;

namespace {

// Departure date and time, then return date and time, followed by the expected hours and per
// diems. An empty text stands for a time that is not filled in.
struct TripCase
{
    const char16_t *dod, *vod, *ddo, *vdo;
    int hours;
    // Kept as text so that 0.5 reaches the decimal type exactly.
    const char16_t *perDiems;
};

class TripPerDiems : public ::testing::TestWithParam<TripCase>
{
};

// Only the hour parts are subtracted, so 07:30 to 19:45 is 12. Each full 24 hours gives one per
// diem; of the rest, 12 hours give 1, 8 to 11 give 0.5 and 7 give 0. Thus 58 hours are 2 days and
// 10 hours, or 2.5. A missing departure time gives 0 hours and no error.
TEST_P(TripPerDiems, count_whole_hours_and_carry_nothing)
{
    const auto &c = GetParam();
    TripRecord trip;
    trip.PNEP_DNDOD = date(c.dod);
    trip.PNEP_DNVOD = time(c.vod);
    trip.PNEP_DNDDO = date(c.ddo);
    trip.PNEP_DNVDO = time(c.vdo);
    const TripOrderAmounts a = ok(TripOrderCalc(trip, 2));
    EXPECT_EQ(a.PNAL_DNBRS, Hours::fromMinutes(c.hours * 60));
    EXPECT_EQ(a.PNAL_DNBRD, dec(c.perDiems));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TripPerDiems,
    ::testing::Values(TripCase{u"10.03.2024", u"07:30", u"10.03.2024", u"19:45", 12, u"1"},
                      TripCase{u"10.03.2024", u"08:00", u"10.03.2024", u"16:00", 8, u"0.5"},
                      TripCase{u"10.03.2024", u"08:00", u"10.03.2024", u"15:00", 7, u"0"},
                      TripCase{u"10.03.2024", u"08:00", u"12.03.2024", u"18:00", 58, u"2.5"},
                      TripCase{u"10.03.2024", u"22:00", u"11.03.2024", u"06:00", 8, u"0.5"},
                      // Minutes never count: 08:59 to 16:58 is 8 hours, 07:00 to 18:59 is 11.
                      TripCase{u"10.03.2024", u"08:59", u"10.03.2024", u"16:58", 8, u"0.5"},
                      TripCase{u"10.03.2024", u"07:00", u"10.03.2024", u"18:59", 11, u"0.5"},
                      TripCase{u"10.03.2024", u"", u"10.03.2024", u"18:00", 0, u"0"}),
    [](const auto &info) { return zorvu::test::caseName(info, info.param.hours, "h"); });

// A trip from 10.03.2024 08:00 to the return day at 18:00.
TripRecord tripReturning(const char16_t *returnDay)
{
    // Returning on the 12th makes 58 hours and 2.5 per diems, on the 11th 34 hours and 1.5.
    TripRecord trip;
    trip.PNEP_DNDOD = date(u"10.03.2024");
    trip.PNEP_DNVOD = time(u"08:00");
    trip.PNEP_DNDDO = date(returnDay);
    trip.PNEP_DNVDO = time(u"18:00");
    return trip;
}

// Layout 1 counts the transport amount twice, layout 2 once. With 2.5 x 26.54 = 66.35 and 120 x
// 0.40 = 48.00, layout 1 gives 66.35 + 96.00 + 10.00 = 172.35. Layout 2, with 5.00 more in other
// costs, gives 129.35.
TEST(TripTotal, adds_the_way_back_in_the_there_and_back_layout)
{
    TripRecord trip = tripReturning(u"12.03.2024");
    trip.PNEP_VDN = money(u"26.54");
    trip.PNEP_VCG = money(u"0.40");
    trip.PNEP_UDA = 120;
    trip.PNEP_OT1IZ = money(u"10.00");

    const TripOrderAmounts there = ok(TripOrderCalc(trip, 1));
    EXPECT_EQ(there.PNAL_DNIZD, money(u"66.35"));
    EXPECT_EQ(there.transportRow, money(u"48.00"));
    EXPECT_EQ(there.PNAL_UPT, money(u"172.35"));

    trip.PNEP_OT2IZ = money(u"5.00");
    EXPECT_EQ(ok(TripOrderCalc(trip, 2)).PNAL_UPT, money(u"129.35"));
}

TEST(TripTotal, an_amount_or_total_beyond_the_range_is_refused)
{
    TripRecord trip = tripReturning(u"12.03.2024"); // 2.5 per diems
    // The rate itself still fits; multiplied by 2.5 it does not.
    trip.PNEP_VDN = money(u"900000000000000");
    expectTooLarge(TripOrderCalc(trip, 2), u"Iznos je prevelik.");
    // Each amount fits; the way back counted twice does not.
    trip.PNEP_VDN = Money();
    trip.PNEP_VCG = money(u"500000000000000");
    trip.PNEP_UDA = 1;
    EXPECT_EQ(ok(TripOrderCalc(trip, 2)).PNAL_UPT, money(u"500000000000000"));
    expectTooLarge(TripOrderCalc(trip, 1), u"Iznos je prevelik.");
}

TEST(TripTotal, rounds_the_per_diem_amount_half_to_even)
{
    TripRecord trip = tripReturning(u"11.03.2024"); // 34 h: 1.5 per diems
    trip.PNEP_VDN = money(u"26.55");                // 39.825
    // 39.825 lies exactly between two cents and goes to the even 39.82; rounding half up would
    // give 39.83. The next rate gives 39.81 exactly and needs no rounding.
    EXPECT_EQ(ok(TripOrderCalc(trip, 2)).PNAL_DNIZD, money(u"39.82"));
    trip.PNEP_VDN = money(u"26.54");
    EXPECT_EQ(ok(TripOrderCalc(trip, 2)).PNAL_DNIZD, money(u"39.81"));
}

struct LoccoHoursCase
{
    const char16_t *from, *to;
    int minutes;
};

class LoccoHoursTable : public ::testing::TestWithParam<LoccoHoursCase>
{
};

// Minutes count here, unlike in the trip calculation. An end before the start is not taken as the
// next day: 23:00 to 01:00 gives 0, as does a missing time.
TEST_P(LoccoHoursTable, count_minutes_within_one_day)
{
    const auto &c = GetParam();
    EXPECT_EQ(LoccoHours(time(c.from), time(c.to)), Hours::fromMinutes(c.minutes));
}

INSTANTIATE_TEST_SUITE_P(Table, LoccoHoursTable,
                         ::testing::Values(LoccoHoursCase{u"08:00", u"10:30", 150},
                                           LoccoHoursCase{u"07:45", u"08:15", 30},
                                           LoccoHoursCase{u"22:00", u"23:59", 119},
                                           LoccoHoursCase{u"23:00", u"01:00", 0},
                                           LoccoHoursCase{u"", u"10:00", 0}),
                         [](const auto &info) {
                             return zorvu::test::caseName(info, info.param.from, "to",
                                                          info.param.to);
                         });

TEST(LoccoAmount, follows_kilometres_from_the_start_odometer)
{
    // The end reading is 12000 + 37 = 12037 and the amount 37 x 0.50 = 18.50.
    const LoccoResult r = ok(LoccoAmount({dec(u"12000"), dec(u"37"), money(u"0.50")}));
    EXPECT_EQ(r.LOCC_ZKM, dec(u"12037"));
    EXPECT_EQ(r.LOCC_IZN, money(u"18.50"));
    // An end typed below the start gives negative kilometres and a negative amount.
    const Decimal km = ok(LoccoKm(dec(u"12000"), dec(u"11990")));
    EXPECT_EQ(km, dec(u"-10"));
    EXPECT_EQ(ok(LoccoAmount({dec(u"12000"), km, money(u"0.50")})).LOCC_IZN, money(u"-5.00"));
}

TEST(LoccoAmount, kilometres_or_amounts_beyond_the_range_are_refused)
{
    // Two to the power of 126 fits a signed 128-bit number, but twice that does not. Both the
    // distance from -huge to huge and the sum huge + huge reach it.
    const Decimal huge = Decimal::fromScaled(__int128(1) << 126, 0);
    expectTooLarge(LoccoKm(-huge, huge), u"Broj je prevelik.");
    expectTooLarge(LoccoAmount({huge, huge, money(u"0.50")}), u"Broj je prevelik.");
    // The kilometres fit as a number, but half of them is too much for money, hence the other
    // message.
    expectTooLarge(LoccoAmount({dec(u"0"), dec(u"10000000000000000"), money(u"0.50")}),
                   u"Iznos je prevelik.");
}

} // namespace
