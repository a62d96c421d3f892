/*
 * Checks the run that recalculates purchase prices and values of stock lines, updates document
 * headers and records up to which date a unit has been calculated. A test stores lines in date
 * order, builds a request for a period or a single document, and starts the run with a progress
 * object that records its messages and can ask it to stop. Results are read back from the
 * database, because stops and failures must keep finished article groups and undo the one under
 * way. The end of the file covers the date check, the setting of that date and the proposed
 * period.
 */
#include "purchasevaluefixture.h"

#include <trade/engine/purchasevalue.h>

#include <core/engine/entryregistry.h>

#include <support/paramname.h>

#include <functional>

using namespace zorvu;
using namespace zorvu::trade;
using namespace Qt::Literals::StringLiterals;

namespace {

// The window as the run sees it: its lines without their stamps, the bar's values, and a stop
// pressed during the yield of a chosen item.
class RecordedProgress : public PurchaseValueProgress
{
public:
    // Holds what the window would show at the end: a replaced line leaves no trace of its earlier
    // text.
    QStringList lines;
    std::vector<int> bars;
    int yields = 0;
    int stopAtYield = 0; // 0: never
    bool isRunning = true;

    void appendLine(const QString &line) override
    {
        lines << test::PurchaseValueTest::unstamped(line);
    }
    void replaceLastLine(const QString &line) override
    {
        // last() needs an element, so a replacement on an empty list first creates the line it
        // replaces.
        if (lines.isEmpty())
            lines << QString();
        lines.last() = test::PurchaseValueTest::unstamped(line);
    }
    void setBar(int percent) override { bars.push_back(percent); }
    void yield() override
    {
        // The counter is raised before the comparison and is therefore at least 1, which is why 0
        // can mean no stop. With 5, the fifth call makes running() return false.
        if (++yields == stopAtYield)
            isRunning = false;
    }
    bool running() const override { return isRunning; }
};

class PurchaseValueRunTest : public test::PurchaseValueTest
{
protected:
    TradeSettings settings(int year = Year) const
    {
        TradeSettings s;
        s.year = year;
        return s;
    }

    // Defaults to the whole of 2024 for unit 01. The linked documents are off, so the second of
    // the three passes is left out unless a test asks for it.
    PurchaseValueRequest request(const QDate &from = QDate(2024, 1, 1),
                                 const QDate &to = QDate(2024, 12, 31))
    {
        PurchaseValueRequest r;
        r.unit = u"01"_s;
        r.from = from;
        r.to = to;
        r.method = u"PROS"_s;
        r.linkedDocuments = false;
        return r;
    }

    core::Result<RunEnd> runWith(const PurchaseValueRequest &r, RecordedProgress &progress)
    {
        return RunCalculation(db(), settings(), r, progress);
    }
};

TEST_P(PurchaseValueRunTest, a_unit_without_lines_runs_every_pass_and_records_the_period_end)
{
    RecordedProgress progress;
    const auto ended = runWith(request(QDate(2024, 1, 1), QDate(2024, 6, 30)), progress);
    ASSERT_TRUE(ended) << ended.failure().detail.toStdString();
    EXPECT_EQ(ended.value(), RunEnd::Completed);
    // The messages go from 1/3 straight to 3/3, because pass 2 was not asked for.
    EXPECT_EQ(
        progress.lines,
        (QStringList{u"Početak obračuna."_s, u"Obračun nabavne vrijednosti završen (1/3)..."_s,
                     u"Ažuriranje zaglavlja isprava završeno (3/3)..."_s, u"Kraj obračuna."_s}));
    // The text is the date, a bar and the document. A run for a period leaves the part after the
    // bar empty.
    EXPECT_EQ(calculatedTo(u"01"_s), u"30.06.2024|"_s);

    // With the linked documents asked for, pass 2 finds no header and says it is done.
    PurchaseValueRequest linked = request();
    linked.linkedDocuments = true;
    RecordedProgress second;
    ASSERT_TRUE(runWith(linked, second));
    // Index 0 is the start message and index 1 the end of pass 1, so pass 2 reports at index 2.
    EXPECT_EQ(second.lines.at(2), u"Ažuriranje vezanih isprava završeno (2/3)..."_s);
    EXPECT_EQ(calculatedTo(u"01"_s), u"31.12.2024|"_s);
}

TEST_P(PurchaseValueRunTest, the_bar_moves_by_half_even_shares_of_the_lines)
{
    for (int i = 1; i <= 8; ++i)
        line(u"01"_s, u"PRI"_s, i, day(2024, 1, i), 1, u"A%1"_s.arg(i), 1, "1.00", "1.00");
    RecordedProgress progress;
    ASSERT_TRUE(runWith(request(), progress));
    // Pass 1 starts at 0 and moves after each of its 8 lines.
    const std::vector<int> firstPass(progress.bars.begin() + 1, progress.bars.begin() + 10);
    // The exact shares are 12.5, 37.5, 62.5 and 87.5 at the odd lines; half to even makes them 12,
    // 38, 62 and 88. The slice skips the one value set before pass 1 and takes its 0 and eight
    // moves.
    EXPECT_EQ(firstPass, (std::vector<int>{0, 12, 25, 38, 50, 62, 75, 88, 100}));
}

TEST_P(PurchaseValueRunTest, a_stop_keeps_committed_groups_and_rolls_back_the_one_under_way)
{
    unit(u"09"_s, 1, day(2024, 3, 31));
    line(u"09"_s, u"PRI"_s, 1, day(2024, 1, 2), 1, u"A1"_s, 3, "0", "10.00");
    line(u"09"_s, u"IZD"_s, 1, day(2024, 1, 3), 2, u"A1"_s, 3);
    line(u"09"_s, u"PRI"_s, 2, day(2024, 1, 2), 1, u"A2"_s, 4, "2.00", "8.00");
    line(u"09"_s, u"IZD"_s, 2, day(2024, 1, 3), 2, u"A2"_s, 1);
    line(u"09"_s, u"IZD"_s, 3, day(2024, 1, 4), 2, u"A2"_s, 1);
    PurchaseValueRequest r = request();
    r.unit = u"09"_s;
    RecordedProgress progress;
    // There is one yield for each line, in the order A1, A1, A2, A2, A2.
    progress.stopAtYield = 5; // on the second issue of A2, after its first was written
    const auto ended = runWith(r, progress);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended.value(), RunEnd::Stopped);
    // A1 was finished before the stop, so its issue keeps 10.00 / 3 = 3.3333. In A2 both issues
    // are back at zero, including the one already written.
    EXPECT_EQ(values(u"A1"_s), (QStringList{u"0.0000/10.00"_s, u"3.3333/10.00"_s}));
    EXPECT_EQ(values(u"A2"_s), (QStringList{u"2.0000/8.00"_s, u"0.0000/0.00"_s, u"0.0000/0.00"_s}));
    EXPECT_EQ(progress.lines.last(), u"Obračun nabavne vrijednosti u toku (1/3)..."_s);
    // A stopped run is a successful result with its own end value, but the date recorded for the
    // unit must not move.
    EXPECT_EQ(calculatedTo(u"09"_s), u"31.03.2024|"_s);
}

TEST_P(PurchaseValueRunTest, excluded_kinds_and_lines_before_the_period_are_left_as_stored)
{
    // RISP_NOKUR 1 takes the kind PON out of the calculation; IZD is stored with 0 so that it
    // takes part.
    insert(u"RISP"_s, {{u"RISP_SIF"_s, u"PON"_s}, {u"RISP_NOKUR"_s, 1}});
    insert(u"RISP"_s, {{u"RISP_SIF"_s, u"IZD"_s}, {u"RISP_NOKUR"_s, 0}});
    line(u"01"_s, u"PRI"_s, 1, day(2024, 2, 1), 1, u"A1"_s, 3, "0", "10.00");
    line(u"01"_s, u"PON"_s, 1, day(2024, 2, 2), 2, u"A1"_s, 1, "1.11", "1.11");
    line(u"01"_s, u"IZD"_s, 1, day(2024, 2, 3), 2, u"A1"_s, 3);
    // A January issue of B1 that the replay would value otherwise.
    line(u"01"_s, u"PRI"_s, 2, day(2024, 1, 5), 1, u"B1"_s, 2, "5.00", "10.00");
    line(u"01"_s, u"IZD"_s, 2, day(2024, 1, 6), 2, u"B1"_s, 1, "4.00", "4.00");
    line(u"01"_s, u"IZD"_s, 3, day(2024, 2, 6), 2, u"B1"_s, 1);

    RecordedProgress progress;
    ASSERT_TRUE(runWith(request(QDate(2024, 2, 1), QDate(2024, 2, 29)), progress));
    // PON keeps its 1.11 and does not disturb the average: the issue of 3 pieces still takes 10.00
    // / 3 = 3.3333.
    EXPECT_EQ(values(u"A1"_s),
              (QStringList{u"0.0000/10.00"_s, u"1.1100/1.11"_s, u"3.3333/10.00"_s}));
    // The replay from January values B1 at 10.00 / 2 = 5.00. The January issue lies before the
    // period and keeps its 4.00, yet the February issue takes 5.00 and not the 6.00 that would
    // remain after the stored value. The difference is reported, not corrected.
    EXPECT_EQ(values(u"B1"_s),
              (QStringList{u"5.0000/10.00"_s, u"4.0000/4.00"_s, u"5.0000/5.00"_s}));
    // The position is asserted before use, since the next check slices the list from the line
    // after it.
    const qsizetype reported =
        progress.lines.indexOf(u"Artikl:B1 - razlika nabavne vrijednost. Izvedite obračun od "
                               u"početka godine."_s);
    ASSERT_GE(reported, 0) << progress.lines.join(u'\n').toStdString();
    // The running line written again after the report is the one the pass's end replaces.
    EXPECT_EQ(progress.lines.mid(reported + 1, 2),
              (QStringList{u"Obračun nabavne vrijednosti završen (1/3)..."_s,
                           u"Ažuriranje zaglavlja isprava završeno (3/3)..."_s}));
}

TEST_P(PurchaseValueRunTest,
       headers_take_the_exact_sum_of_their_lines_and_right_ones_are_not_written)
{
    line(u"01"_s, u"PRI"_s, 1, day(2024, 1, 2), 1, u"A1"_s, 1, "10.00", "10.00");
    line(u"01"_s, u"PRI"_s, 1, day(2024, 1, 2), 1, u"A2"_s, 1, "5.25", "5.25");
    header(u"01"_s, u"PRI"_s, 1, "0");
    line(u"01"_s, u"PRI"_s, 2, day(2024, 1, 2), 1, u"A3"_s, 1, "7.00", "7.00");
    header(u"01"_s, u"PRI"_s, 2, "7.00");
    // The exact sum is 1.005 + 2.005 = 3.01. Rounding each line to two places first would give
    // 3.00 by half to even, so the amounts have to be added unrounded.
    line(u"01"_s, u"PRI"_s, 3, day(2024, 1, 2), 1, u"A4"_s, 1, "1.005", "1.005");
    line(u"01"_s, u"PRI"_s, 3, day(2024, 1, 2), 1, u"A5"_s, 1, "2.005", "2.005");
    header(u"01"_s, u"PRI"_s, 3, "0");
    // The header already right must not be written.
    failUpdatesOf(u"ZDOK2024"_s, server() ? u"OLD.zdok_rbr = 2"_s : u"OLD.ZDOK_RBR = 2"_s);

    RecordedProgress progress;
    const auto ended = runWith(request(), progress);
    ASSERT_TRUE(ended) << ended.failure().detail.toStdString();
    EXPECT_EQ(amounts(u"SELECT ZDOK_NV FROM ZDOK2024 ORDER BY ZDOK_RBR"_s, {{"ZDOK_NV", 4}}),
              (QStringList{u"15.2500"_s, u"7.0000"_s, u"3.0100"_s}));
}

TEST_P(PurchaseValueRunTest,
       one_document_recalculates_its_articles_in_every_unit_by_that_units_method)
{
    unit(u"02"_s, 2); // FIFO
    // The unit needs a recorded date later than the request's end, because this run can only move
    // the date back.
    run(u"UPDATE PJED SET PJED_ONV = ? WHERE PJED_SIF = '01'"_s, {day(2024, 3, 31)});
    line(u"01"_s, u"PRI"_s, 7, day(2024, 1, 2), 1, u"A1"_s, 3, "0", "10.00");
    line(u"01"_s, u"IZD"_s, 1, day(2024, 1, 3), 2, u"A1"_s, 3);
    line(u"02"_s, u"PRI"_s, 1, day(2024, 1, 2), 1, u"A1"_s, 10, "10.00", "100.00");
    line(u"02"_s, u"PRI"_s, 2, day(2024, 1, 3), 1, u"A1"_s, 10, "12.00", "120.00");
    line(u"02"_s, u"IZD"_s, 1, day(2024, 1, 4), 2, u"A1"_s, 15);
    // Another article and another document of unit 01, both wrong, stay as they are.
    line(u"01"_s, u"PRI"_s, 8, day(2024, 1, 2), 1, u"B1"_s, 1, "0", "4.00");
    line(u"01"_s, u"IZD"_s, 2, day(2024, 1, 3), 2, u"B1"_s, 1);
    header(u"01"_s, u"PRI"_s, 7, "0");
    header(u"01"_s, u"PRI"_s, 8, "0");
    header(u"01"_s, u"IZD"_s, 1, "0");

    PurchaseValueRequest r = request(QDate(2024, 1, 1), QDate(2024, 2, 15));
    // Mode 2 works from one document, here 01/PRI/7: its article A1 is recalculated, in unit 02 as
    // well, although the request names unit 01.
    r.mode = 2;
    r.documentUnit = u"01"_s;
    r.documentKind = u"PRI"_s;
    r.documentNumber = 7;
    RecordedProgress progress;
    const auto ended = runWith(r, progress);
    ASSERT_TRUE(ended) << ended.failure().detail.toStdString();
    // Unit 01 uses the average, 10.00 / 3 = 3.3333. Unit 02 uses FIFO: 10 pieces at 10.00 and 5 at
    // 12.00 make 160.00, or 10.6667 each; an average of 11.00 would have given 165.00.
    EXPECT_EQ(values(u"A1"_s),
              (QStringList{u"0.0000/10.00"_s, u"3.3333/10.00"_s, u"10.0000/100.00"_s,
                           u"12.0000/120.00"_s, u"10.6667/160.00"_s}));
    EXPECT_EQ(values(u"B1"_s), (QStringList{u"0.0000/4.00"_s, u"0.0000/0.00"_s}));
    // Sorted by kind, the headers are IZD 1, PRI 7 and PRI 8. Just the header of the chosen
    // document is written; that of IZD 1 stays 0.00 although its line changed.
    EXPECT_EQ(
        amounts(u"SELECT ZDOK_NV FROM ZDOK2024 ORDER BY ZDOK_ISP,ZDOK_RBR"_s, {{"ZDOK_NV", 2}}),
        (QStringList{u"0.00"_s, u"10.00"_s, u"0.00"_s}));
    // The end of the period, 15.02.2024, replaces the later 31.03.2024, and the document that
    // caused it is noted after the bar.
    EXPECT_EQ(calculatedTo(u"01"_s), u"15.02.2024|01/PRI/7"_s);

    // The date only moves back: a unit calculated to 10.01.2024 keeps it.
    run(u"UPDATE PJED SET PJED_ONV = ?, PJED_ONV2 = '' WHERE PJED_SIF = '01'"_s,
        {day(2024, 1, 10)});
    RecordedProgress again;
    ASSERT_TRUE(runWith(r, again));
    // The part after the bar was cleared before this run and stays empty, so the document is not
    // recorded either when the date is kept.
    EXPECT_EQ(calculatedTo(u"01"_s), u"10.01.2024|"_s);
}

TEST_P(PurchaseValueRunTest, with_time_order_an_issue_entered_earlier_in_the_day_goes_first)
{
    line(u"01"_s, u"PRI"_s, 1, day(2024, 1, 2), 1, u"A1"_s, 1, "4.00", "4.00");
    line(u"01"_s, u"PRI"_s, 2, day(2024, 1, 3), 1, u"A1"_s, 2, "5.00", "10.00");
    line(u"01"_s, u"IZD"_s, 1, day(2024, 1, 3), 2, u"A1"_s, 1);
    // The issue was entered at 09:00, the receipt of the same day at 10:00.
    run(u"UPDATE PDOK2024 SET PDOK_TIME = CASE WHEN PDOK_XX = 1 THEN '10:00:00' ELSE "
        u"'09:00:00' END WHERE PDOK_RBR = 2 OR PDOK_ISP = 'IZD'"_s);
    const QString issue = u"SELECT PDOK_NC,PDOK_NV FROM PDOK2024 WHERE PDOK_ISP = 'IZD'"_s;
    RecordedProgress byKind;
    ASSERT_TRUE(runWith(request(), byKind));
    // Receipts first within the day: the issue takes the average of 3 pieces worth 14.00.
    EXPECT_EQ(amounts(issue, {{"PDOK_NC", 4}, {"PDOK_NV", 2}}), QStringList{u"4.6667/4.67"_s});

    TradeSettings timed = settings();
    timed.ScfgTrguzdoktime = 1;
    RecordedProgress byTime;
    // Called directly because runWith() uses the plain settings, where time order is off. By time
    // the issue comes before the day's receipt and sees one piece at 4.00.
    ASSERT_TRUE(RunCalculation(db(), timed, request(), byTime));
    EXPECT_EQ(amounts(issue, {{"PDOK_NC", 4}, {"PDOK_NV", 2}}), QStringList{u"4.0000/4.00"_s});
}

TEST_P(PurchaseValueRunTest, with_time_order_a_line_without_a_time_comes_first_on_both_engines)
{
    line(u"01"_s, u"PRI"_s, 1, day(2024, 1, 2), 1, u"A1"_s, 1, "4.00", "4.00");
    line(u"01"_s, u"PRI"_s, 2, day(2024, 1, 3), 1, u"A1"_s, 2, "5.00", "10.00");
    line(u"01"_s, u"IZD"_s, 1, day(2024, 1, 3), 2, u"A1"_s, 1);
    // The receipts get a time and the issue gets NULL. Databases differ in where they sort NULL,
    // so the order must be made explicit for both engines to agree.
    run(u"UPDATE PDOK2024 SET PDOK_TIME = CASE WHEN PDOK_XX = 1 THEN '10:00:00' ELSE NULL END"_s);
    TradeSettings timed = settings();
    timed.ScfgTrguzdoktime = 1;
    RecordedProgress progress;
    ASSERT_TRUE(RunCalculation(db(), timed, request(), progress));
    // Before the day's receipt: the issue takes the one piece on stock.
    EXPECT_EQ(amounts(u"SELECT PDOK_NC,PDOK_NV FROM PDOK2024 WHERE PDOK_ISP = 'IZD'"_s,
                      {{"PDOK_NC", 4}, {"PDOK_NV", 2}}),
              QStringList{u"4.0000/4.00"_s});
}

TEST_P(PurchaseValueRunTest, a_failure_rolls_back_the_group_under_way_and_records_nothing)
{
    run(u"UPDATE PJED SET PJED_ONV = ? WHERE PJED_SIF = '01'"_s, {day(2024, 3, 31)});
    line(u"01"_s, u"PRI"_s, 1, day(2024, 1, 2), 1, u"A1"_s, 3, "0", "10.00");
    line(u"01"_s, u"IZD"_s, 1, day(2024, 1, 3), 2, u"A1"_s, 3);
    line(u"01"_s, u"PRI"_s, 2, day(2024, 1, 2), 1, u"A2"_s, 2, "0", "8.00");
    line(u"01"_s, u"IZD"_s, 2, day(2024, 1, 3), 2, u"A2"_s, 1);
    line(u"01"_s, u"IZD"_s, 3, day(2024, 1, 4), 2, u"A2"_s, 1);
    // The refused line is the second issue of A2. By then A1 is committed and the first issue of
    // A2 has been written, so both outcomes can be seen.
    failUpdatesOf(u"PDOK2024"_s, server() ? u"OLD.pdok_rbr = 3"_s : u"OLD.PDOK_RBR = 3"_s);

    RecordedProgress progress;
    const auto ended = runWith(request(), progress);
    // Unlike a stop, this is a failure: the caller gets a message and no end value.
    ASSERT_FALSE(ended);
    EXPECT_EQ(ended.failure().userText, u"Obračun nabavne vrijednosti nije uspio!"_s);
    EXPECT_EQ(values(u"A1"_s), (QStringList{u"0.0000/10.00"_s, u"3.3333/10.00"_s}));
    EXPECT_EQ(values(u"A2"_s), (QStringList{u"0.0000/8.00"_s, u"0.0000/0.00"_s, u"0.0000/0.00"_s}));
    EXPECT_EQ(calculatedTo(u"01"_s), u"31.03.2024|"_s);
}

TEST_P(PurchaseValueRunTest, the_calculated_up_to_date_is_checked_and_only_moves_back_unforced)
{
    run(u"UPDATE PJED SET PJED_ONV = ? WHERE PJED_SIF = '01'"_s, {day(2024, 6, 30)});
    unit(u"02"_s, 1);
    QList<core::EntryCall> opened;
    // While this object lives, a call to the entry point is recorded in opened with its arguments,
    // so the test can tell whether the calculation window was asked for.
    core::ScopedEntry entry(u"rk_o_onv.Form_Init"_s, [&](const QVariantList &a) {
        opened.append({u"rk_o_onv.Form_Init"_s, a});
    });

    // The recorded date itself still counts as calculated, so nothing is asked.
    EXPECT_TRUE(sy_utrg::CheckPurchaseValueDate(db(), u"01"_s, QDate(2024, 6, 30)));
    EXPECT_TRUE(prompts().isEmpty());
    // The answers are used up in order: No for the first question, Yes for the second.
    services().answer({core::ResultNo, core::ResultYes});
    EXPECT_FALSE(sy_utrg::CheckPurchaseValueDate(db(), u"01"_s, QDate(2024, 7, 1)));
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_EQ(prompts().at(0),
              u"Nabavna vrijednost obračunata do: 30.06.2024\r\nZa točnu nabavnu "
              u"vrijednost/cijenu potrebno je izvesti obračun nabavne vrijednosti\r\nIzvedi "
              u"obračun nabavne vrijednosti?"_s);
    EXPECT_TRUE(opened.isEmpty());
    // Yes opens the window, but the check still returns false: the caller must not go on as if the
    // value were already right.
    EXPECT_FALSE(sy_utrg::CheckPurchaseValueDate(db(), u"01"_s, QDate(2024, 7, 1)));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).arguments,
              (QVariantList{1, 1, u"01"_s, QString(), 0, QDate(2024, 7, 1), false}));
    // A blank unit and an unknown one are refused with different messages, and neither reaches the
    // question.
    EXPECT_FALSE(sy_utrg::CheckPurchaseValueDate(db(), u" "_s, QDate(2024, 7, 1)));
    EXPECT_EQ(prompts().last(), u"Obvezan je ispravan unos šifre poslovne jedinice."_s);
    EXPECT_FALSE(sy_utrg::CheckPurchaseValueDate(db(), u"77"_s, QDate(2024, 7, 1)));
    EXPECT_EQ(prompts().last(), u"Šifra poslovne jedinice ne postoji u matičnim podacima!"_s);

    // Keeping the earlier date is a success: the call returns ok although nothing changes.
    ASSERT_TRUE(sy_utrg::SetPurchaseValueDate(db(), u"01"_s, QDate(2024, 7, 31), u"x"_s, false));
    EXPECT_EQ(calculatedTo(u"01"_s), u"30.06.2024|"_s);
    ASSERT_TRUE(sy_utrg::SetPurchaseValueDate(db(), u"01"_s, QDate(2024, 5, 31), u"x"_s, false));
    EXPECT_EQ(calculatedTo(u"01"_s), u"31.05.2024|x"_s);
    // Unit 02 has no date yet. Unforced, it stays empty, as there is nothing to move back; the
    // forced call below is what sets a first date.
    ASSERT_TRUE(sy_utrg::SetPurchaseValueDate(db(), u"02"_s, QDate(2024, 5, 31), u"x"_s, false));
    EXPECT_EQ(calculatedTo(u"02"_s), u"|"_s);
    ASSERT_TRUE(sy_utrg::SetPurchaseValueDate(db(), u"02"_s, QDate(2024, 8, 31), QString(), true));
    EXPECT_EQ(calculatedTo(u"02"_s), u"31.08.2024|"_s);
}

struct PeriodCase
{
    const char *name;
    // An invalid QDate means that the unit has not been calculated yet.
    QDate calculatedTo;
    QDate from;
    QDate to;
};

class ProposedPeriod : public testing::TestWithParam<PeriodCase>
{
};

TEST_P(ProposedPeriod, starts_after_the_calculated_date_inside_the_year)
{
    const PeriodCase &c = GetParam();
    // The second argument is the wanted end and the third the business year that limits the start.
    const auto [from, to] = proposedPeriod(c.calculatedTo, QDate(2024, 12, 31), 2024);
    EXPECT_EQ(from, c.from);
    EXPECT_EQ(to, c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProposedPeriod,
    testing::Values(
        PeriodCase{"never", QDate(), QDate(2024, 1, 1), QDate(2024, 12, 31)},
        PeriodCase{"mid_year", QDate(2024, 3, 15), QDate(2024, 3, 16), QDate(2024, 12, 31)},
        PeriodCase{"year_end", QDate(2024, 12, 31), QDate(2024, 12, 31), QDate(2024, 12, 31)},
        PeriodCase{"previous_year", QDate(2023, 12, 31), QDate(2024, 1, 1), QDate(2024, 12, 31)},
        PeriodCase{"zero_date", QDate(1899, 12, 30), QDate(2024, 1, 1), QDate(2024, 12, 31)}),
    [](const testing::TestParamInfo<PeriodCase> &info) {
        return test::caseName(info, info.param.name);
    });

TEST(ProposedPeriodEnd, an_end_before_the_start_moves_to_the_start)
{
    // The start becomes 11.05.2024, after the wanted end of 01.02.2024. The end is pulled up to
    // it, giving a period of one day rather than a reversed one.
    const auto [from, to] = proposedPeriod(QDate(2024, 5, 10), QDate(2024, 2, 1), 2024);
    EXPECT_EQ(from, QDate(2024, 5, 11));
    EXPECT_EQ(to, QDate(2024, 5, 11));
}

} // namespace

ZORVU_ENGINE_TESTS(PurchaseValueRunTest);
