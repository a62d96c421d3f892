/*
 * Checks the partner open-items list from the balance rule behind its totals to the printed pages
 * and the workbook. The plain tests at the top call pure functions. The database tests post ledger
 * lines, select partners and accounts for some criteria, build the list into a shared report
 * document and then look up its tables by the text of their first cell. Totals, the stop flag and
 * the workbook rows come back in the outcome, while titles, borders and cells are read from the
 * document. A test may build several times: the expected table and page counts rely on a new build
 * replacing the old content, so table pointers taken from the document must be used before the
 * next build.
 */
#include "openitemsfixture.h"

#include <partners/engine/balancesplit.h>
#include <partners/engine/openitemslist.h>

#include <core/engine/transactionguard.h>

#include <QDir>

using namespace zorvu;
using namespace zorvu::partners;
using namespace Qt::Literals::StringLiterals;

namespace {

using core::Money;

// The parse result is unwrapped at once, so pass only well-formed decimal text with a point, such
// as "-50.00".
Money m(const char *text)
{
    return Money::parse(QString::fromLatin1(text)).value();
}

// Crosses 8 rules with 9 amount pairs. The side with the larger absolute amount carries the
// balance, as that side minus the other: -20 / -50 goes to credit as -50 - (-20) = -30. The rule
// matters only when both amounts are equal in size but opposite in sign.
TEST(SplitBalance, each_rule_splits_a_balance_and_settles_a_tie_its_own_way)
{
    // The expected tie of each rule is spelled out here rather than taken from tieOf, so changing
    // the tie of one rule fails the test even if SplitBalance and tieOf still agree.
    const struct
    {
        BalanceRule rule;
        BalanceTie tie;
    } rules[] = {
        {BalanceRule::PartnerState, BalanceTie::DebitSide},
        {BalanceRule::OpenItemsScreen, BalanceTie::DebitSide},
        {BalanceRule::OpenItemsList, BalanceTie::PositiveSide},
        {BalanceRule::AnalyticCard, BalanceTie::DebitSide},
        {BalanceRule::IosStatement, BalanceTie::PositiveSide},
        {BalanceRule::BalanceConfirmation, BalanceTie::CreditSide},
        {BalanceRule::PaymentReminder, BalanceTie::PositiveSide},
        {BalanceRule::PaymentReminderSentence, BalanceTie::DebitSide},
    };
    // Debit, credit, then the two sides under a debit-side, credit-side and positive-side tie.
    const struct
    {
        // For 50 / -50 the difference is 100. A debit-side tie gives debit 50 - (-50) = 100, a
        // credit-side tie gives credit -50 - 50 = -100, and a positive-side tie takes whichever
        // side comes out above zero, here debit. For -50 / 50 that is credit.
        const char *debit, *credit;
        const char *debitTie[2];
        const char *creditTie[2];
        const char *positiveTie[2];
    } cases[] = {
        {"100.00", "30.00", {"70", "0"}, {"70", "0"}, {"70", "0"}},
        {"30.00", "100.00", {"0", "70"}, {"0", "70"}, {"0", "70"}},
        {"0", "0", {"0", "0"}, {"0", "0"}, {"0", "0"}},
        {"50.00", "50.00", {"0", "0"}, {"0", "0"}, {"0", "0"}},
        // A reversal as large as the amounts: equal in size, opposite in sign. The balance
        // stands on one side only.
        {"50.00", "-50.00", {"100", "0"}, {"0", "-100"}, {"100", "0"}},
        {"-50.00", "50.00", {"-100", "0"}, {"0", "100"}, {"0", "100"}},
        {"-50.00", "-50.00", {"0", "0"}, {"0", "0"}, {"0", "0"}},
        {"-20.00", "-50.00", {"0", "-30"}, {"0", "-30"}, {"0", "-30"}},
        {"0.0001", "0", {"0.0001", "0"}, {"0.0001", "0"}, {"0.0001", "0"}},
    };
    for (const auto &r : rules) {
        EXPECT_EQ(tieOf(r.rule), r.tie) << int(r.rule);
        for (const auto &c : cases) {
            // Chosen by the tie the table states, not by what tieOf returns, so a wrong tieOf
            // shows up in its own expectation and does not bend this one.
            const auto &want = r.tie == BalanceTie::DebitSide    ? c.debitTie
                               : r.tie == BalanceTie::CreditSide ? c.creditTie
                                                                 : c.positiveTie;
            const std::optional<BalanceSides> sides = SplitBalance(m(c.debit), m(c.credit), r.rule);
            // The result is dereferenced on the next line, so an empty one has to end the test
            // here.
            ASSERT_TRUE(sides);
            EXPECT_EQ(*sides, (BalanceSides{m(want[0]), m(want[1])}))
                << "rule " << int(r.rule) << ": " << c.debit << " / " << c.credit;
        }
    }
    // A difference beyond an amount's range is no balance.
    const Money top = Money::fromRaw(Money::MaxRaw);
    // top - (-1) is one unit of money above the largest raw value, so the result must be empty
    // rather than wrapped or clipped.
    EXPECT_FALSE(SplitBalance(top, m("-1"), BalanceRule::OpenItemsList));
    // The same at the negative end: -top - 1 falls below the range.
    EXPECT_FALSE(SplitBalance(-top, m("1"), BalanceRule::BalanceConfirmation));
    // Operands at the limit are accepted as long as their difference fits; here it is zero.
    EXPECT_TRUE(SplitBalance(top, top, BalanceRule::PartnerState));
}

// In the expected titles, kind 2 speaks of "računi" and kind 1 of "stavke", and mode 2 turns
// "Otvoreni" into "Dospjeli". Profile 23 changes the title only for kind 1 with mode 1; the last
// two cases pin that the other combinations tested keep their usual title.
TEST(OpenItemsListTitle, follows_item_kind_mode_and_profile)
{
    const struct
    {
        int kind, mode, profile;
        const char16_t *title;
    } cases[] = {
        {2, 1, 0, u"Otvoreni računi"},
        {2, 2, 0, u"Dospjeli računi"},
        {1, 2, 0, u"Dospjele stavke"},
        {1, 1, 0, u"Otvorene stavke"},
        {1, 1, 23, u"Izvod iz poslovnih knjiga"},
        {2, 1, 23, u"Otvoreni računi"},
        {1, 2, 23, u"Dospjele stavke"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(openItemsListTitle(c.kind, c.mode, c.profile), QString::fromUtf16(c.title))
            << c.kind << ' ' << c.mode << ' ' << c.profile;
}

// Adds to the ledger fixture the two steps of a run, selection and building, along with the
// document that the tests inspect afterwards.
class OpenItemsListTest : public test::OpenItemsListFixture
{
protected:
    // Selects first and hands that selection to the builder with the same criteria, settings and
    // opening option, since both steps must see the same years and accounts. The pages land in
    // m_doc; the return value carries totals, progress and, when `workbook` is set, the sheet
    // rows.
    core::Result<OpenItemsListOutcome> build(const OpenItemsListCriteria &c, int openingOption = 0,
                                             const OpenItemsListHooks &hooks = {},
                                             bool workbook = false)
    {
        const core::Result<OpenItemsListSelection> selected =
            selectOpenItemsPartners(db(), c, settings(), openingOption);
        // Records the failure but does not leave the function: gtest's ASSERT macros return void
        // and cannot be used here. The check below then passes the failure to the caller, whose
        // own ASSERT stops the test.
        EXPECT_TRUE(selected);
        if (!selected)
            return selected.failure();
        const OpenItemsListLook look{
            .header = u"Firma d.o.o."_s, .homeCurrency = u"EUR"_s, .workbook = workbook};
        return buildOpenItemsList(m_doc, db(), c, selected.value(), settings(), openingOption, look,
                                  hooks);
    }

    // Flattens a selection into one list to compare: partner codes in selection order, then the
    // accounts marked "konto ". Accounts are added only when some partner was found, so a
    // selection of nobody compares equal to an empty list.
    QStringList selectedCodes(const OpenItemsListCriteria &c, int openingOption)
    {
        const auto selected = selectOpenItemsPartners(db(), c, settings(), openingOption);
        // gtest evaluates the streamed message only when the expectation fails, so failure() is
        // not asked of a successful result.
        EXPECT_TRUE(selected) << selected.failure().detail.toStdString();
        QStringList codes;
        if (selected) {
            for (const ListPartner &p : selected.value().partners)
                codes << p.code;
            if (!selected.value().partners.empty())
                for (const ListAccount &a : selected.value().accounts)
                    codes << u"konto "_s + a.code;
        }
        return codes;
    }

    // The measurer is a member of the base class, so it is constructed before this document and
    // destroyed after it.
    report::ReportDocument m_doc{m_measurer};
};

// P001 has a line in 2024, P002 has one in 2023 only and P003 has none, so P003 must be missing
// from every case. The names run against the codes (Alfa is P002, Zeta is P001), which makes the
// two sort orders tell apart.
TEST_P(OpenItemsListTest, the_selection_takes_partners_with_ledger_lines_and_writes_nothing)
{
    partner(u"P001"_s, u"Zeta d.o.o."_s);
    partner(u"P002"_s, u"Alfa d.o.o."_s);
    partner(u"P003"_s, u"Beta d.o.o."_s);
    run(u"UPDATE PART SET PART_GRU = 'VIP', PART_VRN = 1 WHERE PART_SIF = 'P001'"_s);
    // An explicit NULL group, because the case with the group filter on and no group chosen must
    // find exactly the partners without one.
    run(u"UPDATE PART SET PART_GRU = NULL, PART_VRN = 0 WHERE PART_SIF = 'P002'"_s);
    post({.partner = u"P001"_s, .invoice = u"R-1"_s, .debit = "10.00"});
    // Without a posting date, `year` picks both the ledger table and the date, so this line goes
    // to FPGP2023 as of 15.01.2023. It is in reach only when the run reads the previous year too.
    post({.partner = u"P002"_s, .invoice = u"R-7"_s, .debit = "10.00", .year = 2023});
    // Taken after the UPDATE statements above, so a later difference can come only from the
    // selections.
    const QStringList before = partnerRows();

    // Starts every case from fresh default criteria, so one case's change cannot leak into the
    // next.
    const auto with = [](const std::function<void(OpenItemsListCriteria &)> &change) {
        OpenItemsListCriteria c = criteria();
        change(c);
        return c;
    };
    const struct
    {
        const char *name;
        OpenItemsListCriteria criteria;
        int openingOption;
        // The accounts follow the chart and not the postings: 1201 is expected although no line
        // uses it. Account 4000 lies inside the range 1200 to 4000 but has FKON_ANA 0, so it is
        // left out.
        QStringList codes;
    } cases[] = {
        {"no opening balance: both years", criteria(), 0, {u"P001"_s, u"P002"_s, u"konto 1200"_s}},
        {"an opening balance: the working year only", criteria(), -1, {u"P001"_s, u"konto 1200"_s}},
        {"by name",
         with([](auto &c) { c.sortByName = true; }),
         0,
         {u"P002"_s, u"P001"_s, u"konto 1200"_s}},
        {"a partner range",
         with([](auto &c) {
             c.partnerRange = true;
             c.partnerFrom = c.partnerTo = u"P002"_s;
         }),
         0,
         {u"P002"_s, u"konto 1200"_s}},
        {"a group",
         with([](auto &c) {
             c.groupFilter = true;
             c.group = u"VIP"_s;
         }),
         0,
         {u"P001"_s, u"konto 1200"_s}},
        {"no group chosen: the partners without one",
         with([](auto &c) { c.groupFilter = true; }),
         0,
         {u"P002"_s, u"konto 1200"_s}},
        {"a VAT status",
         with([](auto &c) {
             c.vatFilter = true;
             c.vatStatus = 1;
         }),
         0,
         {u"P001"_s, u"konto 1200"_s}},
        {"no VAT status chosen selects nobody", with([](auto &c) { c.vatFilter = true; }), 0, {}},
        {"every account kept by partner",
         with([](auto &c) { c.accountRange = false; }),
         -1,
         {u"P001"_s, u"konto 1200"_s, u"konto 1201"_s}},
        {"an account range",
         with([](auto &c) { c.accountTo = u"4000"_s; }),
         -1,
         {u"P001"_s, u"konto 1200"_s, u"konto 1201"_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(selectedCodes(c.criteria, c.openingOption), c.codes) << c.name;
    EXPECT_EQ(partnerRows(), before) << "the selection writes no partner";
}

// The due dates lie on both sides of 31.03.2024: 26.03. is 5 days past and 03.04. is 3 days ahead.
// The item's last cell counts the days past due, so the second one prints as -3.
TEST_P(OpenItemsListTest, the_totals_split_due_and_not_yet_due_items)
{
    partner(u"P001"_s, u"Alfa d.o.o."_s);
    post({.partner = u"P001"_s, .invoice = u"R-1"_s, .debit = "100.00", .due = asOf().addDays(-5)});
    post({.partner = u"P001"_s, .invoice = u"R-2"_s, .debit = "40.00", .due = asOf().addDays(3)});
    const auto built = build(criteria());
    ASSERT_TRUE(built);
    EXPECT_EQ(built.value().totals.count, 2);
    EXPECT_EQ(built.value().totals.due.debit, m("100"));
    EXPECT_EQ(built.value().totals.notDue.debit, m("40"));

    const auto items = tablesStarting(m_doc, u"15.01.24"_s);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->border, int(report::ReportBorderBoxRows));
    // "IRA/1" joins the document kind and the fixture's running number. The number counts postings
    // within one test, so adding a post() call before this one would change it.
    EXPECT_EQ(rowTexts(*items[0], 1),
              (QStringList{u"15.01.24"_s, u"IRA/1"_s, u"1"_s, u"R-1"_s, QString(),
                           asOf().addDays(-5).toString(u"dd.MM.yy"_s), QString(), u"100,00"_s,
                           QString(), u"5"_s}));
    EXPECT_EQ(items[1]->text(1, 10), u"-3"_s);

    const auto blocks = tablesStarting(m_doc, u"Broj stavki:"_s);
    ASSERT_EQ(blocks.size(), 2u) << "the partner's and the list's, no account's";
    // The first row sets the due amount beside the total of all items, 100 + 40 = 140; the second
    // row sets the amount not yet due beside the balance.
    EXPECT_EQ(rowTexts(*blocks[0], 1),
              (QStringList{u"Broj stavki: 2"_s, u"Dospjelo"_s, u"100,00"_s, u"Ukupno"_s,
                           u"140,00"_s, QString(), QString()}));
    EXPECT_EQ(rowTexts(*blocks[0], 2), (QStringList{u"Partner: P001"_s, u"Nedospjelo"_s, u"40,00"_s,
                                                    QString(), u"140,00"_s, QString(), QString()}))
        << "no saldo caption while the credit is zero";
    EXPECT_EQ(rowTexts(*blocks[1], 1),
              (QStringList{u"Broj stavki: 2"_s, u"Dospjelo"_s, u"100,00"_s, u"Sveukupno"_s,
                           u"140,00"_s, QString(), QString()}));
    // Unlike the partner's block, the list's block prints the "Saldo" caption even with a zero
    // credit total.
    EXPECT_EQ(rowTexts(*blocks[1], 2),
              (QStringList{QString(), u"Nedospjelo"_s, u"40,00"_s, u"Saldo"_s, u"140,00"_s,
                           QString(), QString()}));
    // Both blocks share one format: the due amount in cell 3 is plain, the total's caption and the
    // balance cells are bold, and the empty last cell stays plain.
    for (const auto *block : blocks) {
        EXPECT_EQ(block->border, int(report::ReportBorderBox));
        EXPECT_FALSE(block->cell(1, 3).bold);
        EXPECT_TRUE(block->cell(1, 4).bold);
        EXPECT_TRUE(block->cell(2, 6).bold);
        EXPECT_FALSE(block->cell(2, 7).bold);
    }
    const QString text = documentText(m_doc);
    EXPECT_TRUE(text.contains(u"SVEUKUPNO"_s));
    EXPECT_TRUE(text.contains(u"P001 - Alfa d.o.o."_s));
    EXPECT_FALSE(text.contains(u"Kupci u zemlji"_s)) << "one account: no account header";
}

// The due cell holds one signed net amount, 30 - 100 = -70, whereas the balance row has a column
// for each side and prints 70 without a sign under credit.
TEST_P(OpenItemsListTest, a_credit_balance_prints_its_minus_and_its_credit_saldo)
{
    partner(u"P002"_s, u"Beta d.o.o."_s);
    post({.partner = u"P002"_s, .invoice = u"R-9"_s, .debit = "30.00", .due = asOf().addDays(-10)});
    // The payment has no due date and is therefore counted as due. That is why the whole -70
    // stands under "Dospjelo" and the "Nedospjelo" cell is blank.
    post({.partner = u"P002"_s,
          .invoice = u"UPL"_s,
          .postingKind = 3,
          .credit = "100.00",
          .kind = u"IZV"_s});
    ASSERT_TRUE(build(criteria()));
    const auto blocks = tablesStarting(m_doc, u"Broj stavki:"_s);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(rowTexts(*blocks[0], 1),
              (QStringList{u"Broj stavki: 2"_s, u"Dospjelo"_s, u"-70,00"_s, u"Ukupno"_s, u"30,00"_s,
                           u"100,00"_s, QString()}));
    EXPECT_EQ(rowTexts(*blocks[0], 2), (QStringList{u"Partner: P002"_s, u"Nedospjelo"_s, QString(),
                                                    u"Saldo"_s, QString(), u"70,00"_s, QString()}));

    // A reversed payment as large as the invoice: the balance stands on the debit side only.
    partner(u"P003"_s, u"Gama d.o.o."_s);
    // Due on the list's own date, 0 days past, which already counts as due: the due amount below
    // is 50 - (-50) = 100, with both items in it.
    post({.partner = u"P003"_s, .invoice = u"R-5"_s, .debit = "50.00", .due = asOf()});
    post({.partner = u"P003"_s,
          .invoice = u"STORNO"_s,
          .postingKind = 3,
          .credit = "-50.00",
          .kind = u"IZV"_s});
    OpenItemsListCriteria reversal = criteria();
    // Narrows the run to P003; otherwise P002's items from the first half would enter the list
    // totals and the workbook rows.
    reversal.partnerRange = true;
    reversal.partnerFrom = reversal.partnerTo = u"P003"_s;
    const auto built = build(reversal, 0, {}, true);
    ASSERT_TRUE(built);
    const auto reversed = tablesStarting(m_doc, u"Broj stavki:"_s);
    ASSERT_EQ(reversed.size(), 2u);
    EXPECT_EQ(rowTexts(*reversed[0], 1),
              (QStringList{u"Broj stavki: 2"_s, u"Dospjelo"_s, u"100,00"_s, u"Ukupno"_s, u"50,00"_s,
                           u"-50,00"_s, QString()}));
    // The first three cells are left out, as this check concerns only the balance: debit 50
    // against credit -50 is a tie, and the list's positive-side rule puts 100 under debit.
    EXPECT_EQ(rowTexts(*reversed[0], 2).mid(3),
              (QStringList{u"Saldo"_s, u"100,00"_s, QString(), QString()}));
    const std::vector<company::ListWorkRow> &sheet = built.value().sheet;
    // Two items, then a total and a balance row for the partner, then the same two for the list.
    // Index 3 is therefore the partner's balance row.
    ASSERT_EQ(sheet.size(), 2u + 2u + 2u);
    EXPECT_EQ(sheet[3].texts.value(2), u"Saldo partner:"_s);
    EXPECT_EQ(sheet[3].amounts, (std::vector<double>{100.0, 0.0}));
}

// The three lines differ in account, kind and dates so that each filter at the end keeps a
// different set: R-1 has an invoice date but no due date, R-2 has neither, and R-3 has both.
TEST_P(OpenItemsListTest, several_accounts_head_and_subtotal_each_and_filters_drop_items)
{
    partner(u"P001"_s, u"Alfa d.o.o."_s);
    // Fills all the optional parts of the partner heading, so the expected text also fixes their
    // order and separators.
    run(u"UPDATE PART SET PART_OPI = 'podružnica', PART_MJE = 'Zagreb', PART_TEL = '01 234', "
        "PART_ISTA = 'B', PART_DSTA = ?, PART_NSTA = 'blokada' WHERE PART_SIF = 'P001'"_s,
        {QDateTime(QDate(2024, 2, 1), QTime(0, 0))});
    post({.partner = u"P001"_s,
          .invoice = u"R-1"_s,
          .debit = "10.00",
          .invoiceDate = QDate(2024, 1, 10)});
    post({.partner = u"P001"_s, .invoice = u"R-2"_s, .debit = "20.00", .account = u"1201"_s});
    post({.partner = u"P001"_s,
          .invoice = u"R-3"_s,
          .debit = "30.00",
          .due = QDate(2024, 3, 20),
          .invoiceDate = QDate(2024, 2, 10),
          .kind = u"URA"_s});
    OpenItemsListCriteria c = criteria();
    c.accountTo = u"1201"_s;
    ASSERT_TRUE(build(c));
    QString text = documentText(m_doc);
    EXPECT_TRUE(text.contains(u"P001 - Alfa d.o.o. podružnica - Zagreb - Tel: 01 234 - "
                              u"Status: B/01.02.2024/blokada"_s));
    EXPECT_TRUE(text.contains(u"1200 - Kupci u zemlji"_s));
    EXPECT_TRUE(text.contains(u"1201 - Kupci u inozemstvu"_s));
    const auto items = tablesStarting(m_doc, u"15.01.24"_s);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->text(1, 4), u"R-1"_s);
    EXPECT_EQ(items[0]->text(1, 10), u"0"_s) << "no due date: past no days, and due";
    QStringList labels;
    // Cell 1 of a block's second row tells whom the block totals: an account, the partner, or
    // nobody for the whole list. The collected labels thus prove the printing order as well.
    for (const auto *block : tablesStarting(m_doc, u"Broj stavki:"_s))
        labels << block->text(2, 1);
    EXPECT_EQ(labels,
              (QStringList{u"Konto: 1200"_s, u"Konto: 1201"_s, u"Partner: P001"_s, QString()}));

    // The invoice period drops items without an invoice date; the kind and the due-by date
    // drop the rest in turn.
    const struct
    {
        const char *name;
        std::function<void(OpenItemsListCriteria &)> change;
        int count;
    } filters[] = {
        {"period",
         [](auto &f) {
             // Only R-1, invoiced on 10.01., lies in January; R-3 is dated 10.02. and R-2 has no
             // invoice date.
             f.invoicePeriod = true;
             f.invoiceFrom = QDate(2024, 1, 1);
             f.invoiceTo = QDate(2024, 1, 31);
         },
         1},
        {"kind",
         [](auto &f) {
             // The trailing blank is deliberate: the chosen kind must still match the "URA" posted
             // with R-3.
             f.kindFilter = true;
             f.documentKind = u"URA "_s;
         },
         1},
        {"due by", [](auto &f) { f.dueBy = QDate(2024, 3, 10); }, 2},
        {"due by, later than every due date", [](auto &f) { f.dueBy = QDate(2024, 3, 25); }, 3},
    };
    for (const auto &f : filters) {
        // Each filter works on its own copy of the criteria, so the counts are for one filter at a
        // time and do not depend on the order of the table.
        OpenItemsListCriteria filtered = c;
        f.change(filtered);
        const auto built = build(filtered);
        ASSERT_TRUE(built) << f.name;
        EXPECT_EQ(built.value().totals.count, f.count) << f.name;
    }
}

TEST_P(OpenItemsListTest, the_page_top_names_the_title_and_every_criterion_in_force)
{
    partner(u"P001"_s, u"Alfa d.o.o."_s);
    partner(u"P003"_s, u"Gama d.o.o."_s);
    run(u"UPDATE PART SET PART_GRU = 'VIP', PART_VRN = 1 WHERE PART_SIF IN ('P001', 'P003')"_s);
    post({.partner = u"P001"_s,
          .invoice = u"R-1"_s,
          .debit = "10.00",
          .invoiceDate = QDate(2024, 1, 10)});
    // Returns the caption row and the value row of the criteria block. EXPECT does not leave the
    // lambda, so a missing block must yield an empty result before it is indexed.
    const auto labelsAndValues = [this] {
        const auto block = tablesStarting(m_doc, u"Partneri:"_s);
        EXPECT_EQ(block.size(), 1u);
        return block.empty()
                   ? std::vector<QStringList>{}
                   : std::vector<QStringList>{rowTexts(*block[0], 1), rowTexts(*block[0], 2)};
    };

    ASSERT_TRUE(build(criteria()));
    EXPECT_EQ(labelsAndValues(),
              (std::vector<QStringList>{{u"Partneri:"_s, u"Konto:"_s, u"Stanje na dan:"_s},
                                        {u"SVI"_s, u"1200"_s, u"31.03.2024"_s}}));
    const auto title = tablesStarting(m_doc, u"Otvorene stavke"_s);
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0]->rows, 1) << "no second title row for home amounts";
    EXPECT_EQ(title[0]->border, int(report::ReportBorderNone));

    // Turns the criteria on together. The block then grows from three columns to five, while group
    // and VAT status are added as extra lines inside the partner cell.
    OpenItemsListCriteria c = criteria();
    c.partnerRange = true;
    c.partnerFrom = u"P001"_s;
    c.partnerTo = u"P003"_s;
    // Switching the range off is enough to print "SVI"; accountFrom and accountTo still hold 1200
    // and must be ignored.
    c.accountRange = false;
    c.groupFilter = true;
    c.group = u"VIP"_s;
    c.vatFilter = true;
    c.vatStatus = 1;
    // The page top prints this text, not the number in vatStatus that the filter compares.
    c.vatText = u"R1"_s;
    c.invoicePeriod = true;
    c.invoiceFrom = QDate(2024, 1, 1);
    c.invoiceTo = QDate(2024, 1, 31);
    c.kindFilter = true;
    c.documentKind = u"IRA"_s;
    // Foreign amounts add a second row to the title table, which the first build, with home
    // amounts, must not have.
    c.amounts = OpenItemsAmounts::Foreign;
    ASSERT_TRUE(build(c));
    EXPECT_EQ(labelsAndValues(),
              (std::vector<QStringList>{
                  {u"Partneri:"_s, u"Konto:"_s, u"Stanje na dan:"_s, u"Samo računi iz razdoblja:"_s,
                   u"Samo računi vrste isprave:"_s},
                  {u"P001 - P003\r\nZa grupu partnera:VIP\r\nZa vrrstu računa:R1"_s, u"SVI"_s,
                   u"31.03.2024"_s, u"01.01.2024-31.01.2024"_s, u"IRA"_s}}));
    const auto foreignTitle = tablesStarting(m_doc, u"Otvorene stavke"_s);
    ASSERT_EQ(foreignTitle.size(), 1u);
    EXPECT_EQ(foreignTitle[0]->text(2, 1), u"(devizni iznosi)"_s);
}

// Runs one item through five layouts. Its home and foreign amounts differ, 10.00 and 12.50 USD, so
// a layout that takes the wrong one is noticed.
TEST_P(OpenItemsListTest, the_layouts_follow_orientation_and_amounts)
{
    partner(u"P001"_s, u"Alfa d.o.o."_s);
    post({.partner = u"P001"_s,
          .invoice = u"R-1"_s,
          .debit = "10.00",
          .foreignDebit = "12.50",
          .currency = u"USD"_s,
          .text = u"Roba"_s});
    // Looks in a table's last row, because with both amounts the column names stand in the second
    // header row. The match is on a whole cell, so longer captions do not count.
    const auto header = [this]() -> const report::ReportTableRecord * {
        for (const report::ReportTableRecord &t : m_doc.tables())
            if (rowTexts(t, t.rows).contains(u"Datum"_s))
                return &t;
        return nullptr;
    };
    const auto widths = [](const report::ReportTableRecord &t) {
        QStringList w;
        for (const QString &width : t.widths)
            w << width;
        return w.join(u',');
    };
    const struct
    {
        OpenItemsAmounts amounts;
        bool landscape;
        const char *widths;
        const char16_t *item; // the amount cells of the item row
    } cases[] = {
        {OpenItemsAmounts::Home, false, "10%,10%,4%,16%,10%,10%,6%,14%,14%,6%", u"10,00|"},
        {OpenItemsAmounts::Foreign, false, "10%,10%,4%,16%,10%,10%,6%,14%,14%,6%", u"12,50 USD|"},
        {OpenItemsAmounts::Home, true, "8%,8%,3%,14%,8%,8%,5%,21%,10%,10%,5%", u"Roba|10,00|"},
        {OpenItemsAmounts::Foreign, true, "8%,8%,3%,14%,8%,8%,5%,21%,10%,10%,5%",
         u"Roba|12,50 USD|"},
        // Both amounts are landscape whatever the orientation chosen.
        {OpenItemsAmounts::Both, false, "6%,7%,3%,12%,6%,6%,4%,16%,9%,9%,9%,9%,4%",
         u"Roba|10,00||12,50 USD|"},
    };
    for (const auto &c : cases) {
        OpenItemsListCriteria crit = criteria();
        crit.amounts = c.amounts;
        crit.landscape = c.landscape;
        ASSERT_TRUE(build(crit));
        const bool landscape = c.landscape || c.amounts == OpenItemsAmounts::Both;
        // Orientation is judged from the page size itself: a page wider than it is high is
        // landscape.
        EXPECT_EQ(m_doc.pages()[0].width > m_doc.pages()[0].height, landscape) << c.widths;
        const report::ReportTableRecord *h = header();
        ASSERT_TRUE(h) << c.widths;
        EXPECT_EQ(widths(*h), QString::fromLatin1(c.widths));
        EXPECT_EQ(h->border, int(report::ReportBorderBox));
        const auto item = tablesStarting(m_doc, u"15.01.24"_s);
        ASSERT_EQ(item.size(), 1u);
        const QStringList cells = rowTexts(*item[0], 1);
        // Drops the seven leading cells and the closing days cell. Of 10 portrait cells 2 remain,
        // debit and credit; of 11 landscape cells 3, with the text in front; of 13 with both
        // amounts 5. Empty cells still leave their separators.
        EXPECT_EQ(cells.mid(7, cells.size() - 8).join(u'|'), QString::fromUtf16(c.item))
            << c.widths;
        if (c.amounts == OpenItemsAmounts::Both) {
            ASSERT_EQ(h->rows, 2);
            EXPECT_EQ(h->text(1, 9), u"DOMICILNI IZNOSI"_s);
            // The caption covers columns 9 and 10, yet the next one is addressed as column 11: a
            // span does not renumber the cells behind it.
            EXPECT_EQ(h->cell(1, 9).span, 2);
            EXPECT_EQ(h->cell(1, 9).align, report::cellalign::C);
            EXPECT_EQ(h->text(1, 11), u"DEVIZNI IZNOSI"_s);
            // The home currency is named in the column header, while foreign items carry their own
            // code beside the amount, so the foreign header has none.
            EXPECT_EQ(h->text(2, 9), u"Duguje\r\nEUR"_s);
            EXPECT_EQ(h->text(2, 11), u"Duguje"_s);
            EXPECT_TRUE(documentText(m_doc).contains(u"(domicilni i devizni iznosi)"_s));
            const auto blocks = tablesStarting(m_doc, u"Broj stavki:"_s);
            ASSERT_FALSE(blocks.empty());
            EXPECT_EQ(blocks[0]->cols, 10);
        } else {
            EXPECT_EQ(h->rows, 1);
        }
    }
}

// Covers a run stopped after its first partner and then a full run with the same criteria. A stop
// is a successful result: the list still closes with its totals, which cover the partners printed
// so far.
TEST_P(OpenItemsListTest, a_partner_per_page_repeats_the_title_and_a_stop_still_totals)
{
    for (const QString &code : {u"P001"_s, u"P002"_s, u"P003"_s}) {
        partner(code, u"Partner "_s + code);
        post({.partner = code, .invoice = u"R-"_s + code, .debit = "10.00"});
    }
    OpenItemsListCriteria c = criteria();
    c.partnerPerPage = true;
    int starts = 0;
    const auto built = build(c, 0,
                             {.partnerStarts =
                                  [&](int i, int n) {
                                      // Progress is reported as a position counted from 1 and the
                                      // number of selected partners; that number stays 3 although
                                      // the run ends early.
                                      EXPECT_EQ(n, 3);
                                      EXPECT_EQ(i, ++starts);
                                  },
                              .keepGoing = [] { return false; }});
    ASSERT_TRUE(built);
    EXPECT_TRUE(built.value().stopped);
    EXPECT_EQ(built.value().partnersDone, 1);
    EXPECT_EQ(built.value().totals.count, 1);
    const QString text = documentText(m_doc);
    EXPECT_TRUE(text.contains(u"SVEUKUPNO"_s));
    EXPECT_FALSE(text.contains(u"P002"_s));
    const auto blocks = tablesStarting(m_doc, u"Broj stavki:"_s);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1]->text(1, 5), u"10,00"_s) << "the list totals cover partner 1 only";

    ASSERT_TRUE(build(c));
    // Three partners give exactly three pages, so the list totals share the last partner's page,
    // and nothing of the stopped run is left in the document.
    ASSERT_EQ(m_doc.pageCount(), 3);
    for (const report::ReportPage &page : m_doc.pages())
        EXPECT_TRUE(page.text().contains(u"Otvorene stavke"_s));
}

// The items of many partners are computed a few hundred partners together: each partner still
// prints its own items, on both sides of where one group of partners ends and the next begins.
TEST_P(OpenItemsListTest, many_partners_each_print_their_own_items)
{
    constexpr int Partners = 260;
    // LedgerLine keeps a bare pointer to its amount text, so the strings are held here while the
    // lines are posted.
    std::vector<std::string> amounts;
    for (int k = 0; k < Partners; ++k)
        amounts.push_back(std::to_string(1000 + k) + ".00");
    {
        // All 260 partners and their lines go into one transaction. It is committed within this
        // block, before the list is built.
        core::TransactionGuard guard(db().Connection());
        for (int k = 0; k < Partners; ++k) {
            // Padding to three digits makes the code order equal the numeric order, P000 to P259,
            // so page k belongs to partner k.
            const QString code = u"P%1"_s.arg(k, 3, 10, QChar(u'0'));
            partner(code, u"Partner "_s + code);
            post({.partner = code,
                  .invoice = u"R-"_s + code,
                  .debit = amounts[std::size_t(k)].c_str()});
        }
        ASSERT_TRUE(guard.commit());
    }
    OpenItemsListCriteria c = criteria();
    c.partnerPerPage = true;
    const auto built = build(c);
    ASSERT_TRUE(built);
    EXPECT_EQ(built.value().partnersPrinted, Partners);
    EXPECT_EQ(built.value().totals.count, Partners);
    ASSERT_EQ(m_doc.pageCount(), Partners);
    // Samples both ends and the pages around 250, where one group could hand over to the next.
    for (int k : {0, 1, 248, 249, 250, 251, Partners - 1}) {
        const QString page = m_doc.pages()[std::size_t(k)].text();
        EXPECT_TRUE(page.contains(u"P%1"_s.arg(k, 3, 10, QChar(u'0')))) << k;
        // Partner k owes 1000 + k, printed with a thousands point and a decimal comma: k = 249
        // gives "1.249,00". Since the amounts are all different, an item printed under the wrong
        // partner would be found.
        EXPECT_TRUE(page.contains(u"1.%1,00"_s.arg(k, 3, 10, QChar(u'0')))) << k;
    }
}

// Writes the sheet rows to a file and has a separate reader load it, so both the file format and
// the cell types are checked. The values arrive as Python repr: text in quotes, numbers bare, an
// empty cell as None.
TEST_P(OpenItemsListTest, the_workbook_rows_read_back_as_a_spreadsheet)
{
    // The apostrophe tests the escaping of names; repr switches to double quotes for such text,
    // which explains the expected string below.
    partner(u"P001"_s, u"O'Brien d.o.o."_s);
    partner(u"P002"_s, u"Beta d.o.o."_s);
    post({.partner = u"P001"_s,
          .invoice = u"R-1"_s,
          .debit = "100.00",
          .due = QDate(2024, 3, 1),
          .invoiceDate = QDate(2024, 2, 1),
          .foreignDebit = "110.00",
          .currency = u"USD"_s});
    post({.partner = u"P001"_s, .invoice = u"R-2"_s, .debit = "20.00", .account = u"1201"_s});
    post({.partner = u"P002"_s, .invoice = u"R-3"_s, .credit = "5.00"});
    OpenItemsListCriteria c = criteria();
    c.accountTo = u"1201"_s;
    c.amounts = OpenItemsAmounts::Foreign;
    const auto built = build(c, 0, {}, true);
    ASSERT_TRUE(built);
    const QString path = QDir(services().programFolder()).filePath(u"TEMP/REPORT.xlsx"_s);
    ASSERT_TRUE(writeOpenItemsWorkbook(path, c.amounts, built.value().sheet));
    const QStringList read = workbookAsRead(path);
    // The sheet name, the header row, three items, a total and a balance row for each of the two
    // partners, and the same pair for the list: 11 lines. Index 1 is the header and items start at
    // index 2.
    ASSERT_EQ(read.size(), 1 + 1 + 3 + 2 * 2 + 2);
    EXPECT_EQ(read[0], u"REPORT"_s);
    const auto row = [&read](int i) { return read[i].split(u'\t'); };
    EXPECT_EQ(row(1).size(), 17);
    EXPECT_EQ(row(1).first(), u"'SifraPartnera'"_s);
    EXPECT_EQ(row(1).last(), u"'Dana'"_s);
    EXPECT_EQ(row(2).mid(0, 5), (QStringList{u"'P001'"_s, u"'1200'"_s, u"\"O'Brien d.o.o.\""_s,
                                             u"'15.01.2024'"_s, u"'IRA/1'"_s}));
    EXPECT_EQ(row(2).mid(7, 2), (QStringList{u"'01.02.2024'"_s, u"'01.03.2024'"_s}));
    // From 01.03. to 31.03. is 30 days.
    EXPECT_EQ(row(2).mid(11, 6),
              (QStringList{u"100"_s, u"0"_s, u"110"_s, u"0"_s, u"'USD'"_s, u"'30'"_s}))
        << "amounts are numbers, a zero reads 0, the days are text";
    EXPECT_EQ(row(3).mid(0, 3), (QStringList{u"None"_s, u"None"_s, u"None"_s}))
        << "the partner's identity in its first row only, across its accounts";
    EXPECT_EQ(row(4)[2], u"'Ukupno partner:'"_s);
    // Both accounts enter the partner's total, 100 + 20 = 120, with no subtotal row per account in
    // the sheet.
    EXPECT_EQ(row(4).mid(11, 2), (QStringList{u"120"_s, u"0"_s}));
    EXPECT_EQ(row(5)[2], u"'Saldo partner:'"_s);
    EXPECT_EQ(row(5).mid(11, 2), (QStringList{u"120"_s, u"0"_s}));
    EXPECT_EQ(row(6)[0], u"'P002'"_s);
    EXPECT_EQ(row(9)[2], u"'Sveukupno:'"_s);
    EXPECT_EQ(row(9).mid(11, 4), (QStringList{u"120"_s, u"5"_s, u"110"_s, u"0"_s}));
    EXPECT_EQ(row(10)[2], u"'Saldo:'"_s);
    // The balance is taken separately for each kind of amount: home 120 - 5 = 115 under debit,
    // foreign 110 - 0 = 110.
    EXPECT_EQ(row(10).mid(11, 4), (QStringList{u"115"_s, u"0"_s, u"110"_s, u"0"_s}));

    // Home amounts only: fourteen columns.
    c.amounts = OpenItemsAmounts::Home;
    const auto home = build(c, 0, {}, true);
    ASSERT_TRUE(home);
    // Writes to the same path again, so the column count read next shows this sheet and not the
    // earlier one with 17 columns.
    ASSERT_TRUE(writeOpenItemsWorkbook(path, c.amounts, home.value().sheet));
    EXPECT_EQ(workbookAsRead(path).value(1).split(u'\t').size(), 14);
}

// gtest runs TEST_P bodies only for a suite instantiated with parameters, so this line must name
// the fixture class; the two plain TEST cases at the top do not depend on it.
ZORVU_ENGINE_TESTS(OpenItemsListTest);

} // namespace
