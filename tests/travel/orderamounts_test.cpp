/*
 * Checks the travel order arithmetic without a form or database: per diems, kilometres, other
 * costs, totals, odometer readings and trip dates. Expected amounts are written as decimal text
 * and parsed by dec() and money(), so no binary rounding enters the comparison. Calls that should
 * succeed go through ok(), and calls that should leave the range go through expectTooLarge() with
 * the message for the user. Two rules run through the cases: halves round to the even digit, and
 * the company's euro settings decide whether an exchange rate divides or multiplies.
 */
#include "travelcases.h"

#include <travel/engine/orderamounts.h>
#include <travel/engine/orderheader.h>

#include <support/paramname.h>
#include <support/testsupport.h>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace zorvu::travel;
using namespace travelcases;
using namespace Qt::Literals::StringLiterals;

namespace {

// Amounts are kept as text for exact decimals, while the rate is a float so that the conversion
// from the stored type is tested as well.
struct PerDiemAmountCase
{
    const char16_t *perDiems, *rate;
    float exchangeRate; // a single-precision field
    int year;
    const char16_t *amount;
};

class PerDiemAmounts : public ::testing::TestWithParam<PerDiemAmountCase>
{
};

TEST_P(PerDiemAmounts, round_once_to_cents_half_to_even)
{
    const auto &c = GetParam();
    // fromFloatShortest takes the shortest decimal that identifies the float, so 1.078f enters as
    // 1.078 and not as its long binary expansion, which could tip a result lying on a half cent.
    EXPECT_EQ(ok(PerDiemAmount(dec(c.perDiems), money(c.rate),
                               Decimal::fromFloatShortest(c.exchangeRate), euroIn(c.year))),
              money(c.amount));
}

// 0.5 × 30.25 = 15.125 lies halfway and goes to the even cent, 15.12. For 2 × 55 = 110, a euro
// year gives 110 / 1.078 = 102.04 and an earlier year 110 × 1.078 = 118.58. A rate of 0 gives 0 in
// both directions, so the dividing branch must catch it before it divides.
INSTANTIATE_TEST_SUITE_P(
    Table, PerDiemAmounts,
    ::testing::Values(PerDiemAmountCase{u"1.5", u"70", 1.0f, 2024, u"105.00"},
                      PerDiemAmountCase{u"0.5", u"30.25", 1.0f, 2024, u"15.12"},
                      // USD per euro from the national bank's euro list: divided in a euro year.
                      PerDiemAmountCase{u"2", u"55", 1.078f, 2024, u"102.04"},
                      PerDiemAmountCase{u"2", u"55", 1.078f, 2023, u"102.04"},
                      // Kunas per dollar before the euro: multiplied.
                      PerDiemAmountCase{u"2", u"55", 1.078f, 2022, u"118.58"},
                      PerDiemAmountCase{u"2", u"55", 0.0f, 2024, u"0"},
                      PerDiemAmountCase{u"2", u"55", 0.0f, 2022, u"0"}),
    [](const auto &info) {
        // GoogleTest needs a distinct name for each case. Two rows share 2, 55 and 2024 and differ
        // just in the exchange rate, so these parts alone would not tell them apart; info is
        // passed along as well.
        return zorvu::test::caseName(info, info.param.perDiems, "at", info.param.rate,
                                     info.param.year);
    });

// The company's changeover settings, not a fixed year, decide whether a rate divides.
TEST(ForeignToHome, divides_only_in_the_company_euro_years)
{
    // The settings that select the direction, next to the amount expected for 110 at a rate of
    // 1.078.
    struct Case
    {
        int DcfgDrz;
        const char16_t *changeover;
        int year;
        const char16_t *amount;
    };
    // 118.58 means multiplied and 102.04 means divided. Setting 1 needs no date: it multiplies in
    // 2022 and divides in 2024. Setting 3 follows its own date, so 2025 still multiplies and 2026
    // divides. Setting 2 multiplies even in 2024.
    for (const Case &c : {Case{2, u"", 2024, u"118.58"}, Case{1, u"", 2024, u"102.04"},
                          Case{1, u"", 2022, u"118.58"}, Case{3, u"20260101", 2025, u"118.58"},
                          Case{3, u"20260101", 2026, u"102.04"}}) {
        // euroIn supplies settings for the year, and the two fields that vary here are then
        // overwritten.
        EuroSettings euro = euroIn(c.year);
        euro.DcfgDrz = c.DcfgDrz;
        euro.EuroChangeoverDate = QString::fromUtf16(c.changeover);
        EXPECT_EQ(ok(ForeignToHome(dec(u"110"), dec(u"1.078"), euro)), money(c.amount))
            << c.DcfgDrz << " " << c.year;
    }
}

TEST(RatePerUnit, divides_a_rate_quoted_for_many_units)
{
    // 36873 for 100 units is 368.73 for one, kept to six places. A per diem of 7500 then comes to
    // 7500 / 368.73 = 20.34.
    const Decimal huf = ok(RatePerUnit(dec(u"36873"), 100));
    EXPECT_EQ(huf.toString(), u"368.730000"_s);
    EXPECT_EQ(ok(PerDiemAmount(dec(u"1"), money(u"7500"), huf, euroIn(2024))), money(u"20.34"));
    EXPECT_EQ(ok(RatePerUnit(dec(u"7.5"), 100)).toString(), u"0.075000"_s);
    // Halves of the sixth place go to the even digit.
    EXPECT_EQ(ok(RatePerUnit(dec(u"0.000025"), 10)).toString(), u"0.000002"_s);
    // 0.000035 / 10 = 0.0000035 goes up to the even 4, while 0.0000025 above goes down to the even
    // 2.
    EXPECT_EQ(ok(RatePerUnit(dec(u"0.000035"), 10)).toString(), u"0.000004"_s);
    // Unit 1 (or a unit never filled in) keeps the single rate at its shortest decimal.
    const Decimal usd = ok(RatePerUnit(Decimal::fromFloatShortest(1.078f), 1));
    EXPECT_EQ(usd.rounded(6).toString(), u"1.078000"_s);
    // A unit of 0 counts as 1, so a row without a unit neither divides by zero nor loses its rate.
    EXPECT_EQ(ok(RatePerUnit(Decimal::fromFloatShortest(1.078f), 0)), dec(u"1.078"));
}

struct KmCase
{
    const char16_t *price, *km, *amount;
};

class KmAmounts : public ::testing::TestWithParam<KmCase>
{
};

TEST_P(KmAmounts, are_price_times_distance_to_cents)
{
    const auto &c = GetParam();
    EXPECT_EQ(ok(KmAmount(money(c.price), dec(c.km))), money(c.amount));
}

// 0.50 × 0.25 = 0.125 is the halfway case and goes down to 0.12; the other two products are whole
// cents.
INSTANTIATE_TEST_SUITE_P(Table, KmAmounts,
                         ::testing::Values(KmCase{u"0.40", u"125", u"50.00"},
                                           KmCase{u"0.50", u"0.25", u"0.12"},
                                           KmCase{u"0.30", u"410", u"123.00"}),
                         [](const auto &info) {
                             return zorvu::test::caseName(info, info.param.km, "km");
                         });

// home is the amount expected in the company's own currency; notPaid forces it to 0 whatever the
// amount and rate.
struct OtherCostCase
{
    const char16_t *amount;
    float exchangeRate;
    bool notPaid;
    int year;
    const char16_t *home;
};

class OtherCosts : public ::testing::TestWithParam<OtherCostCase>
{
};

TEST_P(OtherCosts, convert_at_the_row_rate_unless_not_paid_out)
{
    const auto &c = GetParam();
    EXPECT_EQ(ok(OtherCostAmount(money(c.amount), Decimal::fromFloatShortest(c.exchangeRate),
                                 c.notPaid, euroIn(c.year))),
              money(c.home));
}

// 0.125 and 0.135 round to 0.12 and 0.14, both to the even cent. In 2024 the rate divides, 60 /
// 1.0856 = 55.27; in 2022 it multiplies, 60 × 7.5345 = 452.07. The 40.00 row is not paid out and
// counts as 0, as does an amount whose rate is 0.
INSTANTIATE_TEST_SUITE_P(Table, OtherCosts,
                         ::testing::Values(OtherCostCase{u"25.50", 1.0f, false, 2024, u"25.50"},
                                           OtherCostCase{u"0.125", 1.0f, false, 2024, u"0.12"},
                                           OtherCostCase{u"0.135", 1.0f, false, 2024, u"0.14"},
                                           OtherCostCase{u"60", 1.0856f, false, 2024, u"55.27"},
                                           OtherCostCase{u"40.00", 1.0f, true, 2024, u"0"},
                                           OtherCostCase{u"60", 7.5345f, false, 2022, u"452.07"},
                                           OtherCostCase{u"60", 0.0f, false, 2024, u"0"}),
                         [](const auto &info) {
                             return zorvu::test::caseName(info, info.param.amount, info.param.year,
                                                          info.param.notPaid ? "not_paid" : "");
                         });

TEST(OrderTotals, add_every_line_and_subtract_the_advance)
{
    // Lines not set here count as zero. Amounts also sit in later slots, so a sum that stopped
    // after the first one would be noticed: 100 + 40 = 140, 50 and 25.50 + 4.50 = 30 make 220,
    // less the advance of 100 leaves 120.
    OrderLines lines;
    lines.DNIZD[0] = money(u"100.00");
    lines.DNIZD[6] = money(u"40.00");
    lines.PTIZ[0] = money(u"50.00");
    lines.OTIZ[0] = money(u"25.50");
    lines.OTIZ[5] = money(u"4.50");
    lines.PNAL_PJM = money(u"100");
    OrderTotalsResult t = ok(OrderTotals(lines));
    EXPECT_EQ(t.PNAL_UPT, money(u"220.00"));
    EXPECT_EQ(t.PNAL_UZI, money(u"120.00"));
    EXPECT_EQ(t.PNAL_DNUKIZ, money(u"140.00"));
    EXPECT_EQ(t.PNAL_PTUKIZ, money(u"50.00"));
    EXPECT_EQ(t.PNAL_OTUKIZ, money(u"30.00"));

    // An advance above the costs gives a negative balance, 220 - 300 = -80, which is not clamped
    // to zero.
    lines.PNAL_PJM = money(u"300");
    EXPECT_EQ(ok(OrderTotals(lines)).PNAL_UZI, money(u"-80.00"));
}

TEST(OrderTotals, round_the_stored_group_sums_to_cents)
{
    // Amounts loaded from old rows may hold four places; only the group sums are rounded.
    OrderLines lines;
    // 0.0025 + 0.0100 = 0.0125: the group is stored as 0.01, while the overall total keeps 0.0125.
    // The total therefore cannot be built from the rounded groups.
    lines.PTIZ[0] = money(u"0.0025");
    lines.PTIZ[1] = money(u"0.0100");
    const OrderTotalsResult t = ok(OrderTotals(lines));
    EXPECT_EQ(t.PNAL_PTUKIZ, money(u"0.01"));
    EXPECT_EQ(t.PNAL_UPT, money(u"0.0125"));
}

TEST(Odometer, follows_the_distances_both_ways)
{
    // The five distances not listed are zero. The same 300 km is added to a start of 10000 and
    // taken from an end of 10400.
    const std::array<Decimal, 7> distances{dec(u"150"), dec(u"150")};
    EXPECT_EQ(ok(EndOdometer(dec(u"10000"), distances)), dec(u"10300"));
    EXPECT_EQ(ok(StartOdometer(dec(u"10400"), distances)), dec(u"10100"));
    // Three places, the half to the even digit.
    const std::array<Decimal, 1> small{Decimal::fromFloatShortest(0.0005f)};
    // 100.001 + 0.0005 = 100.0015 rounds up to the even 100.002, while 100.0005 rounds down to
    // 100.000.
    EXPECT_EQ(ok(EndOdometer(dec(u"100.001"), small)).toString(), u"100.002"_s);
    EXPECT_EQ(ok(EndOdometer(dec(u"100"), small)).toString(), u"100.000"_s);
}

TEST(Odometer, next_order_starts_after_the_local_driving)
{
    // The previous end plus the local kilometres, 10250.5 + 12 = 10262.5, is both the start and
    // the provisional end of the next order, and the 12 is passed on.
    const OrderOdometer next = ok(NextOrderOdometer(dec(u"10250.5"), dec(u"12")));
    EXPECT_EQ(next.PNAL_PKMPS, dec(u"10262.5"));
    EXPECT_EQ(next.PNAL_ZKMPS, dec(u"10262.5"));
    EXPECT_EQ(next.PNAL_LKMPS, dec(u"12"));

    // Without a previous end the readings are 0, not 12: local driving is not counted from an
    // unknown odometer.
    const OrderOdometer noEnd = ok(NextOrderOdometer(std::nullopt, dec(u"12")));
    EXPECT_EQ(noEnd.PNAL_PKMPS, dec(u"0"));
    EXPECT_EQ(noEnd.PNAL_ZKMPS, dec(u"0"));
    EXPECT_EQ(noEnd.PNAL_LKMPS, dec(u"12"));

    // Missing local kilometres count as 0, so the next order starts at the previous end.
    const OrderOdometer noLocal =
        ok(NextOrderOdometer(Decimal::fromDoubleShortest(500.5), std::nullopt));
    EXPECT_EQ(noLocal.PNAL_PKMPS, dec(u"500.5"));
    EXPECT_EQ(noLocal.PNAL_LKMPS, dec(u"0"));
}

// 2^126: added to itself it leaves Decimal's 128-bit mantissa.
const Decimal Huge = Decimal::fromScaled(__int128(1) << 126, 0);

TEST(TravelAmounts, a_result_beyond_the_range_of_money_is_refused_not_zero)
{
    // The largest Money is a little over 922 trillion, about 9.22e14. The first product is 1e14 ×
    // 70 = 7e15, which Decimal holds but Money does not; the second overflows Decimal itself. Both
    // must give the same message.
    const char16_t *tooLarge = u"Iznos je prevelik.";
    // An enormous per-diem count times a daily amount, with the product inside Decimal and
    // beyond it.
    expectTooLarge(PerDiemAmount(dec(u"100000000000000"), money(u"70"), dec(u"1"), euroIn(2024)),
                   tooLarge);
    expectTooLarge(PerDiemAmount(Huge, money(u"70"), dec(u"1"), euroIn(2022)), tooLarge);
    // A foreign amount divided by a tiny euro-list rate, or multiplied by a huge kuna rate.
    expectTooLarge(ForeignToHome(dec(u"1000000"), dec(u"0.000000001"), euroIn(2024)), tooLarge);
    // 1000000 × 1000000000 = 1e15, just past the largest amount; the kilometre case below reaches
    // the same product.
    expectTooLarge(OtherCostAmount(money(u"1000000"), dec(u"1000000000"), false, euroIn(2022)),
                   tooLarge);
    expectTooLarge(KmAmount(money(u"1000000"), dec(u"1000000000")), tooLarge);
    // A rate is a number and not an amount, hence the other message. Keeping six places of 2^126 /
    // 100 would need a mantissa near 8.5e41, far beyond 128 bits.
    expectTooLarge(RatePerUnit(Huge, 100), u"Broj je prevelik.");
    // A rate not filled in yet still gives 0, and amounts at the edge still fit.
    EXPECT_EQ(ok(ForeignToHome(dec(u"1000000"), Decimal(), euroIn(2024))), Money());
    // This is the largest whole-cent amount that fits, so the range check must not reject the
    // edge.
    EXPECT_EQ(ok(KmAmount(money(u"922337203685477.58"), dec(u"1"))), money(u"922337203685477.58"));
}

TEST(OrderTotals, fail_when_a_sum_leaves_the_range_of_money)
{
    const Money max = Money::fromRaw(Money::MaxRaw);
    OrderLines lines;
    lines.DNIZD[0] = max;
    lines.DNIZD[1] = money(u"0.01");
    expectTooLarge(OrderTotals(lines), u"Iznos je prevelik.");
    // Each group fits, their total does not.
    lines.DNIZD[1] = Money();
    // The maximum sits in one group and one cent in another, so the overflow appears in the
    // overall total and not in a group.
    lines.PTIZ[0] = money(u"0.01");
    expectTooLarge(OrderTotals(lines), u"Iznos je prevelik.");
    // The total fits, less a negative advance it does not.
    lines.PTIZ[0] = Money();
    // Subtracting -0.01 adds a cent to a total already at the maximum, so the balance must be
    // checked separately from the total.
    lines.PNAL_PJM = money(u"-0.01");
    expectTooLarge(OrderTotals(lines), u"Iznos je prevelik.");
    lines.PNAL_PJM = money(u"0.01");
    // One raw unit of Money is 0.0001, so an advance of 0.01 takes 100 units off the maximum.
    EXPECT_EQ(ok(OrderTotals(lines)).PNAL_UZI, Money::fromRaw(Money::MaxRaw - 100));
}

TEST(Odometer, fails_when_the_distances_leave_the_range)
{
    const std::array<Decimal, 2> far{Huge, Huge};
    expectTooLarge(EndOdometer(dec(u"0"), far), u"Broj je prevelik.");
    // The start is found by subtraction, so a large negative reading is needed to leave the range
    // at the lower end.
    expectTooLarge(StartOdometer(-Huge, far), u"Broj je prevelik.");
    expectTooLarge(NextOrderOdometer(Huge, Huge), u"Broj je prevelik.");
    // A day count of 1e30 cannot be added to a date, so it is refused like an odometer overflow.
    expectTooLarge(TripDates({date(u"10.03.2024"), 1e30f, QDate()}, TripDateInput::TripDays),
                   u"Broj je prevelik.");
}

// left names the input the user has just left; it decides which of the other values is
// recalculated. Days are optional because they can be unknown.
struct TripDateCase
{
    const char16_t *departure;
    std::optional<float> days;
    const char16_t *ret;
    TripDateInput left;
    const char16_t *expectedReturn;
    std::optional<float> expectedDays;
};

class TripDateArithmetic : public ::testing::TestWithParam<TripDateCase>
{
};

// The departure must come back unchanged in each case; the calculation adjusts the return date and
// the days.
TEST_P(TripDateArithmetic, keeps_return_and_days_in_step)
{
    const auto &c = GetParam();
    const TripDateValues out = ok(TripDates({date(c.departure), c.days, date(c.ret)}, c.left));
    EXPECT_EQ(out.PNAL_DOD, date(c.departure));
    EXPECT_EQ(out.PNAL_DDO, date(c.expectedReturn));
    EXPECT_EQ(out.PNAL_DODDO, c.expectedDays);
}

// Both end days count, so return = departure + days - 1: 3 days from the 10th end on the 12th, and
// a return on the 14th makes 5 days. Zero days therefore give the 9th. A return before the
// departure is moved up to it, with 1 day. Without a departure, entering days clears the return
// and keeps the days, while leaving the departure field keeps the return and clears the days.
INSTANTIATE_TEST_SUITE_P(
    Table, TripDateArithmetic,
    ::testing::Values(TripDateCase{u"10.03.2024", 1.0f, u"", TripDateInput::Departure,
                                   u"10.03.2024", 1.0f},
                      TripDateCase{u"10.03.2024", 3.0f, u"10.03.2024", TripDateInput::TripDays,
                                   u"12.03.2024", 3.0f},
                      TripDateCase{u"10.03.2024", 1.0f, u"08.03.2024", TripDateInput::Return,
                                   u"10.03.2024", 1.0f},
                      TripDateCase{u"10.03.2024", 1.0f, u"14.03.2024", TripDateInput::Return,
                                   u"14.03.2024", 5.0f},
                      TripDateCase{u"10.03.2024", 0.0f, u"10.03.2024", TripDateInput::TripDays,
                                   u"09.03.2024", 0.0f},
                      TripDateCase{u"", 3.0f, u"12.03.2024", TripDateInput::TripDays, u"", 3.0f},
                      TripDateCase{u"", 3.0f, u"12.03.2024", TripDateInput::Departure,
                                   u"12.03.2024", std::nullopt}),
    [](const auto &info) {
        const auto left = info.param.left;
        return zorvu::test::caseName(info, "left",
                                     left == TripDateInput::Departure ? "departure"
                                     : left == TripDateInput::Return  ? "return"
                                                                      : "days");
    });

TEST(DateInWorkingYear, takes_today_into_the_working_year)
{
    // Day and month are kept and the year is replaced. 29 February does not exist in 2023, so it
    // moves to 1 March; in 2024 it stays as it is.
    EXPECT_EQ(DateInWorkingYear(2023, date(u"29.02.2024")), date(u"01.03.2023"));
    EXPECT_EQ(DateInWorkingYear(2024, date(u"29.02.2024")), date(u"29.02.2024"));
    EXPECT_EQ(DateInWorkingYear(2024, date(u"13.12.2026")), date(u"13.12.2024"));
}

} // namespace
