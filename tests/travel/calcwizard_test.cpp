/*
 * Checks the travel wizard's calculations against tables of expected values. One sample trip to
 * Germany feeds the previews of hours and per diems as well as the split into per diem blocks, and
 * tests that need another trip change their own copy of it. The split is also carried on through
 * the block hours, the per diem count and the amount, so the wizard's blocks are tested together
 * with the editor's rule. Transport rows have their own input, varied by layout, route and price.
 * Expected values are written as text and parsed by the same helpers that build the inputs.
 */
#include "travelcases.h"

#include <travel/engine/calcwizard.h>
#include <travel/engine/orderamounts.h>
#include <travel/engine/perdiem.h>

#include <support/paramname.h>
#include <support/testsupport.h>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace zorvu::travel;
using namespace travelcases;
using namespace Qt::Literals::StringLiterals;

namespace {

// 12.03 07:30 to 14.03 20:00, abroad in Germany from 12.03 10:00 to 14.03 16:00.
WizardTrip tripToGermany()
{
    // The whole trip lasts 60.5 hours and the stretch abroad 54, which leaves 2.5 hours before the
    // border and 4 after it, 6.5 domestic hours together. The expected values below rest on these
    // numbers, so a changed date or time here changes them too.
    WizardTrip t;
    t.tuz_dod = date(u"12.03.2024");
    t.tuz_vod = time(u"07:30");
    t.tuz_ddo = date(u"14.03.2024");
    t.tuz_vdo = time(u"20:00");
    t.tuz_vdn = money(u"30");
    t.ino = true;
    t.ino_dod = date(u"12.03.2024");
    t.ino_vod = time(u"10:00");
    t.ino_ddo = date(u"14.03.2024");
    t.ino_vdo = time(u"16:00");
    t.ino_zem = u"DE"_s;
    t.ino_vdn = money(u"70");
    t.ino_val = u"EUR"_s;
    t.ino_tec = dec(u"1");
    return t;
}

// Selects the function under test: Trip calls CountTripHours, Foreign calls CountForeignHours.
enum class Recount { Trip, Foreign };

struct PreviewCase
{
    Recount recount;
    const char16_t *shownHours; // foreign hours for the trip recount, trip hours for the foreign
    int pooling;
    // Hours and per diems for the suk_, tuz_ and ino_ results. The hours of the last two add up to
    // the first, as in 6.5 + 54 = 60.5, but the per diems need not: without pooling a trip recount
    // gives 3 against 0 + 2.
    const char16_t *sukBrs, *sukBrd, *tuzBrs, *tuzBrd, *inoBrs, *inoBrd;
};

class Preview : public ::testing::TestWithParam<PreviewCase>
{
};

TEST_P(Preview, splits_hours_and_per_diems_into_domestic_and_foreign)
{
    const auto &c = GetParam();
    const WizardTrip trip = tripToGermany();
    // Each recount is handed the other part's hours, so shownHours means 54 foreign hours in one
    // row and 60.5 trip hours in another.
    const WizardPreview p = c.recount == Recount::Trip
                                ? CountTripHours(trip, hours(c.shownHours), c.pooling)
                                : CountForeignHours(trip, hours(c.shownHours), c.pooling);
    EXPECT_EQ(p.suk_brs, hours(c.sukBrs));
    EXPECT_EQ(p.suk_brd, dec(c.sukBrd));
    EXPECT_EQ(p.tuz_brs, hours(c.tuzBrs));
    EXPECT_EQ(p.tuz_brd, dec(c.tuzBrd));
    EXPECT_EQ(p.ino_brs, hours(c.inoBrs));
    EXPECT_EQ(p.ino_brd, dec(c.inoBrd));
}

// 60.5 hours are two days and a rest of 12.5, counted as 3; 54 are two days and a rest of 6,
// counted as 2; 6.5 alone count as 0. The foreign recount expects 1 domestic per diem with pooling
// off as well as on, while the trip recount expects it only with pooling on.
INSTANTIATE_TEST_SUITE_P(
    Table, Preview,
    ::testing::Values(
        // Before any foreign hours the domestic part takes the whole trip.
        PreviewCase{Recount::Trip, u"0", 0, u"60.5", u"3", u"60.5", u"3", u"0", u"0"},
        PreviewCase{Recount::Trip, u"54", 0, u"60.5", u"3", u"6.5", u"0", u"54", u"2"},
        // Pooled rests 6.5 + 6 reach 12: the domestic part, with the larger rest, gets the day.
        PreviewCase{Recount::Trip, u"54", 1, u"60.5", u"3", u"6.5", u"1", u"54", u"2"},
        PreviewCase{Recount::Foreign, u"60.5", 0, u"60.5", u"3", u"6.5", u"1", u"54", u"2"},
        PreviewCase{Recount::Foreign, u"60.5", 1, u"60.5", u"3", u"6.5", u"1", u"54", u"2"}),
    [](const auto &info) {
        return zorvu::test::caseName(info, info.param.recount == Recount::Trip ? "trip" : "foreign",
                                     info.param.pooling ? "pooled" : "");
    });

TEST(Preview, pools_the_rests_into_the_part_with_the_larger_or_equal_rest)
{
    struct Case
    {
        const char16_t *tripReturn, *foreign, *inoBrd, *tuzBrd;
    };
    // Trips of one day from 08:00; the rest of each part is its whole hours.
    const Case cases[] = {
        {u"20:00", u"7", u"1", u"0"},   // rests 7 + 5 = 12
        {u"20:00", u"6", u"1", u"0"},   // equal rests 6 + 6: the foreign part
        {u"17:00", u"5", u"0.5", u"0"}, // rests 5 + 4 = 9
        {u"15:00", u"4", u"0", u"0"},   // rests 4 + 3 = 7
    };
    // With a return at 20:00 the trip has 12 hours, so 7 foreign hours leave 5 domestic ones. The
    // pooled rest of 12 earns a whole per diem, 9 earns half and 7 earns none, and the smaller
    // part gets nothing.
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.tripReturn).toStdString() + " " +
                     QString::fromUtf16(c.foreign).toStdString());
        WizardTrip trip = tripToGermany();
        // Only the trip's own end moves to the first day. The foreign dates still reach 14.03, yet
        // the expected values follow the foreign hours passed as an argument.
        trip.tuz_ddo = trip.tuz_dod;
        trip.tuz_vod = time(u"08:00");
        trip.tuz_vdo = time(c.tripReturn);
        const WizardPreview pooled = CountTripHours(trip, hours(c.foreign), 1);
        EXPECT_EQ(pooled.ino_brd, dec(c.inoBrd));
        EXPECT_EQ(pooled.tuz_brd, dec(c.tuzBrd));
        // The same hours without pooling: no single rest here is above 7 hours, so neither part
        // earns anything. This shows that the per diems above come from the pooling alone.
        const WizardPreview apart = CountTripHours(trip, hours(c.foreign), 0);
        EXPECT_EQ(apart.ino_brd, dec(u"0"));
        EXPECT_EQ(apart.tuz_brd, dec(u"0"));
    }
}

struct BlockFillCase
{
    const char16_t *zob, *dod, *vod, *ddo, *vdo, *val, *vdn, *tec;
};

// Uses EXPECT throughout, so one run reports every field of the block that differs.
void expectBlock(const PerDiemBlockFill &b, const BlockFillCase &c)
{
    EXPECT_EQ(b.ZOB, QString::fromUtf16(c.zob));
    EXPECT_EQ(b.DOD, date(c.dod));
    EXPECT_EQ(b.VOD, time(c.vod));
    EXPECT_EQ(b.DDO, date(c.ddo));
    EXPECT_EQ(b.VDO, time(c.vdo));
    EXPECT_EQ(b.VAL, QString::fromUtf16(c.val));
    EXPECT_EQ(b.VDN, money(c.vdn));
    EXPECT_EQ(b.TEC, dec(c.tec));
}

TEST(WizardSplit, puts_the_foreign_stretch_between_two_domestic_blocks)
{
    const auto blocks = WizardBlocks(tripToGermany(), u"EUR"_s);
    // An ASSERT, because the lines below index the blocks and must not run on a shorter list.
    ASSERT_EQ(blocks.size(), 3u);
    // Domestic to the border, domestic from the border back, then the foreign stretch.
    expectBlock(blocks[0],
                {u"HR", u"12.03.2024", u"07:30", u"12.03.2024", u"10:00", u"EUR", u"30", u"1"});
    expectBlock(blocks[1],
                {u"HR", u"14.03.2024", u"16:00", u"14.03.2024", u"20:00", u"EUR", u"30", u"1"});
    expectBlock(blocks[2],
                {u"DE", u"12.03.2024", u"10:00", u"14.03.2024", u"16:00", u"EUR", u"70", u"1"});
}

TEST(WizardSplit, fills_block_1_alone_for_a_domestic_trip)
{
    WizardTrip trip = tripToGermany();
    // The foreign dates, country and rate stay filled in, so the single block shows that the flag
    // alone decides whether the trip is split.
    trip.ino = false;
    const auto blocks = WizardBlocks(trip, u"EUR"_s);
    ASSERT_EQ(blocks.size(), 1u);
    expectBlock(blocks[0],
                {u"HR", u"12.03.2024", u"07:30", u"14.03.2024", u"20:00", u"EUR", u"30", u"1"});
}

struct SplitCase
{
    int transfer;
    std::array<const char16_t *, 3> perDiems, amounts;
};

class WizardSplitAmounts : public ::testing::TestWithParam<SplitCase>
{
};

// Takes the blocks the wizard writes, works out their hours from the dates and times, and counts
// and prices them as the editor would.
TEST_P(WizardSplitAmounts, follow_the_editor_rule_over_the_written_blocks)
{
    const auto &c = GetParam();
    const auto fill = WizardBlocks(tripToGermany(), u"EUR"_s);
    // Sized for all the editor's blocks; those after the wizard's three keep their initial value.
    std::array<Hours, PerDiemBlockCount> brs{};
    for (int k = 0; k < 3; ++k)
        brs[k] = PerDiemBlockHours(fill[k].DOD, fill[k].VOD, fill[k].DDO, fill[k].VDO);
    const auto blocks = CountPerDiemBlocks(brs, c.transfer);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(blocks[k].BRD, dec(c.perDiems[k]));
        EXPECT_EQ(ok(PerDiemAmount(blocks[k].BRD, fill[k].VDN, fill[k].TEC, euroIn(2024))),
                  money(c.amounts[k]));
    }
}

// The blocks last 2.5, 4 and 54 hours, and both settings give 3 per diems in all. Transfer 0 puts
// all of them on the foreign block, 3 x 70 = 210.00; transfer 1 gives one to the second domestic
// block and two to the foreign one, 30.00 and 140.00.
INSTANTIATE_TEST_SUITE_P(
    Table, WizardSplitAmounts,
    ::testing::Values(SplitCase{0, {u"0", u"0", u"3"}, {u"0", u"0", u"210.00"}},
                      SplitCase{1, {u"0", u"1", u"2"}, {u"0", u"30.00", u"140.00"}}),
    [](const auto &info) { return zorvu::test::caseName(info, "transfer", info.param.transfer); });

struct TransportCase
{
    int layout;
    bool routeFound;
    const char16_t *price;
    // Expected rows: 0, 1 or 2; the first row's texts, "-" for a text left alone.
    int rows;
    const char16_t *rn, *ro, *rd, *vp, *amount, *npr, *nio;
};

class WizardTransport : public ::testing::TestWithParam<TransportCase>
{
};

// Keeps apart a text the wizard leaves alone, "-" here and nullopt in the row, and one it sets to
// an empty string.
std::optional<QString> text(const char16_t *t)
{
    const QString s = QString::fromUtf16(t);
    return s == u"-"_s ? std::nullopt : std::optional<QString>(s);
}

TEST_P(WizardTransport, writes_rows_by_layout_route_and_price)
{
    const auto &c = GetParam();
    WizardTransportInput in;
    in.DcfgPnRelacija = c.layout;
    // Without a route the member stays unset, and the expected texts come from PNAL_REL and
    // PNAL_MJE instead.
    if (c.routeFound)
        in.route = WizardRoute{u"Zagreb"_s, u"Split"_s, u"Zagreb - Split"_s};
    in.PNAL_REL = u"ST"_s;
    in.PNAL_MJE = u"Varaždin"_s;
    in.PNAL_VPS = u"V1"_s;
    in.PNAL_UDA = dec(u"410");
    in.PNAL_VCG = money(c.price);

    const auto rows = ok(WizardTransportRows(in));
    ASSERT_EQ(int(rows.size()), c.rows);
    // With no rows expected there is no first row to look at.
    if (c.rows == 0)
        return;
    const TransportRowFill &r = rows[0];
    EXPECT_EQ(r.row, 1);
    EXPECT_EQ(r.RN, text(c.rn));
    EXPECT_EQ(r.RO, text(c.ro));
    EXPECT_EQ(r.RD, text(c.rd));
    EXPECT_EQ(r.VP, text(c.vp));
    EXPECT_EQ(r.RA, dec(u"410"));
    EXPECT_EQ(r.IZ, money(c.amount));
    EXPECT_EQ(r.JOPPD_OZNNPR, QString::fromUtf16(c.npr));
    EXPECT_EQ(r.JOPPD_OZNNIO, QString::fromUtf16(c.nio));
    if (c.rows == 2) {
        // The way back swaps from and to, with the same kilometres, amount and codes.
        const TransportRowFill &back = rows[1];
        EXPECT_EQ(back.row, 2);
        EXPECT_EQ(back.RO, r.RD);
        EXPECT_EQ(back.RD, r.RO);
        EXPECT_EQ(back.VP, r.VP);
        EXPECT_EQ(back.RA, r.RA);
        EXPECT_EQ(back.IZ, r.IZ);
        EXPECT_EQ(back.JOPPD_OZNNPR, r.JOPPD_OZNNPR);
        EXPECT_EQ(back.JOPPD_OZNNIO, r.JOPPD_OZNNIO);
    }
}

// Layout 2 gives one row with the route as a single text, layout 1 a row each way with from, to
// and vehicle. The amount is 410 x 0.30 = 123.00. A zero price with a route still gives rows, at
// 0.00 and with empty codes, while a zero price without a route gives none.
INSTANTIATE_TEST_SUITE_P(
    Table, WizardTransport,
    ::testing::Values(
        TransportCase{2, true, u"0.30", 1, u"Zagreb - Split", u"-", u"-", u"-", u"123.00", u"17",
                      u"4"},
        TransportCase{2, true, u"0", 1, u"Zagreb - Split", u"-", u"-", u"-", u"0.00", u"", u""},
        TransportCase{1, false, u"0", 0, u"", u"", u"", u"", u"", u"", u""},
        TransportCase{2, false, u"0", 0, u"", u"", u"", u"", u"", u"", u""},
        TransportCase{2, false, u"0.30", 1, u"ST", u"-", u"-", u"-", u"123.00", u"17", u"4"},
        TransportCase{1, true, u"0.30", 2, u"-", u"Zagreb", u"Split", u"V1", u"123.00", u"17",
                      u"4"},
        TransportCase{1, true, u"0", 2, u"-", u"Zagreb", u"Split", u"V1", u"0.00", u"", u""},
        TransportCase{1, false, u"0.30", 2, u"-", u"Varaždin", u"ST", u"V1", u"123.00", u"17",
                      u"4"}),
    [](const auto &info) {
        return zorvu::test::caseName(info, "layout", info.param.layout,
                                     info.param.routeFound ? "route" : "no_route", info.param.rows,
                                     "rows");
    });

TEST(WizardTransport, an_amount_beyond_the_range_writes_no_rows)
{
    // The price is accepted as input; it is the product, 410 times 100000000000000, that goes
    // beyond the range and must come back as an error instead of rows.
    WizardTransportInput in;
    in.PNAL_REL = u"ST"_s;
    in.PNAL_UDA = dec(u"410");
    in.PNAL_VCG = money(u"100000000000000");
    expectTooLarge(WizardTransportRows(in), u"Iznos je prevelik.");
}

} // namespace
