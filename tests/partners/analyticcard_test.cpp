/*
 * Posts ledger lines for partners and checks what the partners engine makes of them: the pick
 * list, the on-screen lines with totals and footers, the checks before a query or print, and the
 * printed card. The tests post through the fixture's card and post helpers, call the engine on the
 * fixture's database, and read back a record set or a laid-out report. Report tests compare the
 * text of the document's tables, so expected strings use Croatian number and date forms such as
 * 150,00 and 01.03.24. Balances run on from line to line, which makes the posting dates and
 * amounts at the top of a test the source of its expected figures.
 */
#include "analyticcardfixture.h"

#include <partners/engine/analyticcard.h>
#include <partners/engine/partnerpicklist.h>

#include <core/engine/recordset.h>

#include <QDateTime>

#include <support/paramname.h>

using namespace zorvu;
using namespace Qt::Literals::StringLiterals;
using partners::CardAmounts;

namespace {

// Adds helpers that turn a laid-out report back into text that can be compared. They are static
// and work only on the document passed in.
class AnalyticCardTest : public test::AnalyticCardFixture
{
protected:
    // The line and summary rows of the document: their first cell and the rest as one text.
    static QStringList rowsOf(const report::ReportDocument &doc)
    {
        QStringList rows;
        // Only one-row tables count, and the first cell decides: it starts with "Broj stavki", or
        // it has 8 characters with a dot at index 2, like "01.03.24". A column header starting
        // with "Datum" or an account heading such as "1200" fits neither and is left out. The
        // order is that of the document's tables.
        for (const report::ReportTableRecord &t : doc.tables())
            if (t.rows == 1 && (t.text(1, 1).startsWith(u"Broj stavki"_s) ||
                                (t.text(1, 1).size() == 8 && t.text(1, 1).at(2) == u'.')))
                rows << rowTexts(t, 1).join(u'|');
        return rows;
    }

    // A home-amount line row as rowsOf gives it: posting kind 1, no invoice, dates or texts.
    static QString homeLine(const QString &day, const QString &document, const QString &debit,
                            const QString &credit, const QString &balance)
    {
        // The row has 13 places: day, document, kind, seven empty ones, then debit, credit and
        // balance. The empty strings must stay, because each one still yields a separator in the
        // joined text.
        return QStringList{day,       document,  u"1"_s,    QString(), QString(),
                           QString(), QString(), QString(), QString(), QString(),
                           debit,     credit,    balance}
            .join(u'|');
    }

    // The first text element on any page that reads `text`, with its page.
    static std::pair<int, const report::ReportElement *> find(const report::ReportDocument &doc,
                                                              const QString &text, int skip = 0)
    {
        // The skip count drops only on an element that already matched kind and text, since &&
        // stops earlier for the others; skip 1 therefore gives the second match. The page returned
        // is a zero-based index, unlike the page number in a table record, which starts at 1. The
        // pointer refers into the document, which has to outlive its use.
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const report::ReportElement &e : doc.pages()[std::size_t(p)].elements)
                if (e.kind == report::ReportElementKind::Text && e.text == text && skip-- == 0)
                    return {p, &e};
        return {-1, nullptr};
    }
};

TEST_P(AnalyticCardTest, the_pick_list_offers_active_partners_in_the_order_of_the_code_kind)
{
    partner(u"9"_s, {}, 1, 0);
    partner(u"10"_s, {}, 1, 0);
    partner(u"A1"_s, {}, 1, 0);
    // The last argument is the activity mark: 0 and null are listed by default, while 1 shows up
    // only when ScfgPartshowneakt is 1.
    partner(u"NUL"_s, {}, 1, QVariant());
    partner(u"OFF"_s, {}, 1, 1);
    const auto codes = [&](const partners::PartnerPickSettings &s) {
        const std::unique_ptr<core::Recordset> rs = partners::OpenPartnerPickList(db(), s);
        QStringList out;
        // P001 is passed over because this test did not add it, so the lists hold only the
        // partners made above.
        for (bool more = rs->moveFirst(); more && !rs->isEOF(); more = rs->moveNext())
            if (rs->text(u"PART_SIF"_s) != u"P001"_s)
                out << rs->text(u"PART_SIF"_s);
        return out;
    };
    // A code that is no number sorts as 0, and an empty activity counts as active.
    EXPECT_EQ(codes({.DcfgTrgTipsifpar = 2}), (QStringList{u"A1"_s, u"NUL"_s, u"9"_s, u"10"_s}));
    // Without the numeric kind the codes sort as text, so "10" comes before "9" because '1' is
    // less than '9', and digits come before letters.
    EXPECT_EQ(codes({}), (QStringList{u"10"_s, u"9"_s, u"A1"_s, u"NUL"_s}));
    EXPECT_EQ(codes({.ScfgPartshowneakt = 1}),
              (QStringList{u"10"_s, u"9"_s, u"A1"_s, u"NUL"_s, u"OFF"_s}));

    const std::unique_ptr<core::Recordset> fixed =
        partners::OpenPartnerPickList(db(), {.DcfgTrgBrsifadd = 0});
    ASSERT_TRUE(fixed->isOpen());
    // With DcfgTrgBrsifadd at 0 the list has a fixed set of 14 columns and is read-only; at 1 it
    // carries more columns and can be edited under an optimistic lock.
    EXPECT_EQ(fixed->fields().size(), 14);
    EXPECT_EQ(fixed->lockType(), core::LockType::ReadOnly);
    const std::unique_ptr<core::Recordset> editable =
        partners::OpenPartnerPickList(db(), {.DcfgTrgBrsifadd = 1});
    EXPECT_EQ(editable->lockType(), core::LockType::Optimistic);
    EXPECT_GT(editable->fields().size(), 14);
}

TEST_P(AnalyticCardTest, the_screen_lists_the_period_lines_and_sorts_dates_by_day)
{
    // Only the lines of 5 and 1 March on the default account answer the query below. This one is a
    // day too early for a leap-year February to reach March, the one on 1201 belongs to another
    // account and the one for P002 to another partner, which leaves 100.00 debit, 40.00 credit and
    // two records.
    card(QDate(2024, 2, 28), "7.00", "0");
    card(QDate(2024, 3, 5), "100.00", "0");
    card(QDate(2024, 3, 1), "0", "40.00");
    card(QDate(2024, 3, 31), "0", "0.50", u"1201"_s);
    post({.partner = u"P002"_s, .debit = "9.00", .date = QDate(2024, 3, 2)});
    core::Recordset set;
    ASSERT_TRUE(partners::openPartnerCardWorkSet(set));
    const partners::PartnerCardQuery q{.year = 2024,
                                       .partner = u"P001"_s,
                                       .account = u"1200"_s,
                                       .from = QDate(2024, 3, 1),
                                       .to = QDate(2024, 3, 31)};
    const auto totals = partners::readPartnerCardLines(db(), q, set);
    ASSERT_TRUE(totals) << totals.failure().detail.toStdString();
    EXPECT_EQ(totals.value().debit.toPlain(2), u"100.00"_s);
    EXPECT_EQ(totals.value().credit.toPlain(2), u"40.00"_s);
    ASSERT_EQ(set.recordCount(), 2);
    // The 1 March line comes first although it was posted after the one of 5 March, so the lines
    // arrive by date and not in posting order.
    set.moveFirst();
    EXPECT_EQ(set.value(u"TMP_DAT"_s).toDateTime().date(), QDate(2024, 3, 1));
    EXPECT_TRUE(set.value(u"TMP_VAL"_s).isNull()) << "no due date shows nothing";
    EXPECT_EQ(set.text(u"TMP_ISP"_s), u"IRA"_s);

    // By day, not by the "dd.mm.yyyy" text that would put 01.03 before 28.02.
    card(QDate(2024, 2, 5), "1.00", "0");
    // The set is opened anew before each read so that lines of the earlier query do not stay in
    // it; the four days expected below leave no room for the two read before.
    ASSERT_TRUE(partners::openPartnerCardWorkSet(set));
    ASSERT_TRUE(partners::readPartnerCardLines(db(),
                                               {.year = 2024,
                                                .partner = u"P001"_s,
                                                .account = u"1200"_s,
                                                .from = QDate(2024, 1, 1),
                                                .to = QDate(2024, 12, 31)},
                                               set));
    // Sorted as text in descending order, the same days would come out as 28.02, 05.03, 05.02,
    // 01.03, which the expected list rules out.
    ASSERT_TRUE(set.setSort(u"TMP_DAT DESC"_s));
    QList<QDate> days;
    for (bool more = set.moveFirst(); more && !set.isEOF(); more = set.moveNext())
        days << set.value(u"TMP_DAT"_s).toDateTime().date();
    EXPECT_EQ(days, (QList<QDate>{QDate(2024, 3, 5), QDate(2024, 3, 1), QDate(2024, 2, 28),
                                  QDate(2024, 2, 5)}));

    // A from date after the to date reads nothing.
    ASSERT_TRUE(partners::openPartnerCardWorkSet(set));
    const auto none = partners::readPartnerCardLines(db(),
                                                     {.year = 2024,
                                                      .partner = u"P001"_s,
                                                      .account = u"1200"_s,
                                                      .from = QDate(2024, 4, 1),
                                                      .to = QDate(2024, 3, 1)},
                                                     set);
    // A reversed period is not a failure: the read succeeds with no records and a zero debit.
    ASSERT_TRUE(none);
    EXPECT_EQ(set.recordCount(), 0);
    EXPECT_TRUE(none.value().debit.isZero());
}

TEST_P(AnalyticCardTest, the_screen_checks_come_in_their_order)
{
    // This query passes every check, and each case below spoils a copy of it, so a reported
    // problem comes from the fields that the case changed.
    const partners::PartnerCardQuery full{.year = 2024,
                                          .partner = u"P001"_s,
                                          .account = u"1200"_s,
                                          .from = QDate(2024, 1, 1),
                                          .to = QDate(2024, 12, 31)};
    struct Case
    {
        partners::PartnerCardQuery q;
        const char16_t *field;
        const char16_t *message;
    };
    // Works on a copy, so one case cannot leak its change into the next.
    auto with = [&](auto change) {
        partners::PartnerCardQuery q = full;
        change(q);
        return q;
    };
    // The first four cases break two things at once and expect the message of the check that comes
    // first. Together they fix the order: ledger table of the year, partner, account, from date,
    // to date. The last case breaks only the to date, as nothing follows it.
    const Case cases[] = {
        {with([](auto &q) {
             q.year = 2019;
             q.partner.clear();
         }),
         u"tdbt_krit_par", u"Tabela prometa FPGP2019 nije pronađena u bazi podataka!"},
        {with([](auto &q) {
             // A partner code of blanks alone counts as not filled in.
             q.partner = u"  "_s;
             q.account.clear();
         }),
         u"tdbt_krit_par", u"Šifra partnera mora biti popunjena!"},
        {with([](auto &q) {
             q.account.clear();
             q.from = QDate();
         }),
         u"tdbt_krit_kon", u"Broj konta mora biti popunjen!"},
        {with([](auto &q) {
             q.from = QDate();
             q.to = QDate();
         }),
         u"tdbd_krit_raz_od", u"Datum mora biti popunjen!"},
        {with([](auto &q) { q.to = QDate(); }), u"tdbd_krit_raz_do", u"Datum mora biti popunjen!"},
    };
    for (const Case &c : cases) {
        const core::Validation problem = partners::validatePartnerCardQuery(db(), 2024, c.q);
        // The result must hold a problem before its field and message are read through the arrow.
        ASSERT_TRUE(problem) << QString::fromUtf16(c.message).toStdString();
        EXPECT_EQ(problem->field, QString::fromUtf16(c.field));
        EXPECT_EQ(problem->message, QString::fromUtf16(c.message));
    }
    // An empty result means that the query may run, so false is the good outcome here.
    EXPECT_FALSE(partners::validatePartnerCardQuery(db(), 2024, full));
    EXPECT_FALSE(
        partners::validatePartnerCardQuery(db(), 2024, with([](auto &q) { q.year = 2023; })))
        << "the year before exists";
}

TEST_P(AnalyticCardTest, the_footers_give_the_balance_to_the_larger_side)
{
    struct Case
    {
        int debit, credit;
        const char16_t *debitFooter, *creditFooter;
    };
    // Each footer has two lines: the side's total, then the balance if that side is larger and
    // 0,00 otherwise. For 100 and 40 the difference of 60 stands under debit; for 40 and 100 it
    // stands under credit. Equal sides, as in 75 and 75, show 0,00 under both.
    const Case cases[] = {
        {100, 40, u"100,00\n60,00", u"40,00\n0,00"},
        {40, 100, u"40,00\n0,00", u"100,00\n60,00"},
        {75, 75, u"75,00\n0,00", u"75,00\n0,00"},
        {0, 0, u"0,00\n0,00", u"0,00\n0,00"},
    };
    for (const Case &c : cases) {
        const auto footers = partners::partnerCardFooters(
            {core::Money::fromUnits(c.debit), core::Money::fromUnits(c.credit)});
        ASSERT_TRUE(footers);
        EXPECT_EQ(footers->debit, QString::fromUtf16(c.debitFooter)) << c.debit << '/' << c.credit;
        EXPECT_EQ(footers->credit, QString::fromUtf16(c.creditFooter))
            << c.debit << '/' << c.credit;
    }
}

TEST_P(AnalyticCardTest, lines_before_the_period_open_the_block_and_its_first_day_is_in_it)
{
    // The first two lines lie before 1 March and merge into one opening row, 100 + 50 = 150. The
    // line dated 1 March is already inside the period.
    card(QDate(2024, 1, 15), "100.00", "0");
    card(QDate(2024, 2, 29), "50.00", "0");
    card(QDate(2024, 3, 1), "0", "30.00");
    card(QDate(2024, 3, 20), "10.00", "0");
    post({.partner = u"P001"_s, .debit = "500.00", .year = 2023, .date = QDate(2023, 12, 31)});
    report::ReportDocument doc(m_measurer);
    const auto built = build(doc, march());
    ASSERT_TRUE(built) << built.failure().detail.toStdString();
    EXPECT_EQ(built.value().blocks, 1);
    // The balance starts from the opening row: 150 - 30 = 120, then 120 + 10 = 130. The period row
    // counts its own two lines with 10 and 30 but shows the running balance, and the total row
    // adds the opening debit, 150 + 10 = 160, for four lines. The number in IRA/3 follows the
    // order of posting, so the two earlier lines used up 1 and 2.
    EXPECT_EQ(rowsOf(doc),
              (QStringList{
                  u"Broj stavki: 2|Promet do 01.03.2024|150,00||150,00"_s,
                  homeLine(u"01.03.24"_s, u"IRA/3"_s, QString(), u"30,00"_s, u"120,00"_s),
                  homeLine(u"20.03.24"_s, u"IRA/4"_s, u"10,00"_s, QString(), u"130,00"_s),
                  u"Broj stavki: 2|Promet za razdoblje od 01.03.2024 do 31.03.2024|10,00|30,00|"
                  u"130,00"_s,
                  u"Broj stavki: 4|Ukupno|160,00|30,00|130,00"_s,
              }));
    const QString text = documentText(doc);
    for (const QString &part : {u"Analitička kartica partnera"_s, u"od 01.03.2024 do 31.03.2024"_s,
                                u"Kupac d.o.o."_s, u"HR-10000 Zagreb, Ilica 1"_s,
                                u"OIB: 69435151530 PDVID: HR69435151530"_s, u"Kupci u zemlji"_s})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
    EXPECT_FALSE(text.contains(u"500,00"_s)) << "the ledger of another year is not read";
    // A card with home amounts only fits an upright page; the variant with both amounts is the one
    // that turns it.
    EXPECT_EQ(doc.orientation(), report::ReportOrientation::Portrait);
}

TEST_P(AnalyticCardTest, every_account_makes_a_block_in_account_order_with_its_own_rows)
{
    card(QDate(2024, 3, 10), "20.00", "0", u"2200"_s); // inside the period
    card(QDate(2024, 2, 10), "5.00", "0", u"2200"_s);  // and before it
    card(QDate(2024, 1, 10), "30.00", "0", u"1201"_s); // before the period only
    card(QDate(2024, 3, 2), "12.00", "0", u"1200"_s);  // inside the period only
    card(QDate(2024, 3, 3), "0", "2.00", u"1200"_s);
    partners::PartnerCardCriteria all = march();
    // The account is emptied along with setting the flag, so the blocks cannot come from an
    // account left in the criteria.
    all.allAccounts = true;
    all.account.clear();
    report::ReportDocument doc(m_measurer);
    const auto built = build(doc, all);
    ASSERT_TRUE(built);
    EXPECT_EQ(built.value().blocks, 3);

    QStringList accounts;
    // An account heading is recognised by its shape, one row of two cells with the account number
    // in the first.
    for (const report::ReportTableRecord &t : doc.tables())
        if (t.rows == 1 && t.cols == 2)
            accounts << t.text(1, 1);
    EXPECT_EQ(accounts, (QStringList{u"1200"_s, u"1201"_s, u"2200"_s}));
    // The lines before the period decide which summary rows a block gets. Without them there is
    // only the total; with them there is an opening row, a period row and the total. Account 2200
    // has both kinds: 5 before the period and 20 in it give a balance of 25. In the period row of
    // 1201 the amounts are empty rather than 0,00, while the balance of 30 is carried over.
    EXPECT_EQ(rowsOf(doc),
              (QStringList{
                  // 1200: every line inside the period, so the total row only.
                  homeLine(u"02.03.24"_s, u"IRA/4"_s, u"12,00"_s, QString(), u"12,00"_s),
                  homeLine(u"03.03.24"_s, u"IRA/5"_s, QString(), u"2,00"_s, u"10,00"_s),
                  u"Broj stavki: 2|Ukupno|12,00|2,00|10,00"_s,
                  // 1201: every line before it, so a period row of no lines.
                  u"Broj stavki: 1|Promet do 01.03.2024|30,00||30,00"_s,
                  u"Broj stavki: 0|Promet za razdoblje od 01.03.2024 do 31.03.2024|||30,00"_s,
                  u"Broj stavki: 1|Ukupno|30,00||30,00"_s,
                  u"Broj stavki: 1|Promet do 01.03.2024|5,00||5,00"_s,
                  homeLine(u"10.03.24"_s, u"IRA/1"_s, u"20,00"_s, QString(), u"25,00"_s),
                  u"Broj stavki: 1|Promet za razdoblje od 01.03.2024 do 31.03.2024|20,00||"
                  u"25,00"_s,
                  u"Broj stavki: 2|Ukupno|25,00||25,00"_s,
              }));

    // Two empty lines of the body's type stand between a block's total and the next block.
    const auto [page1, total] = find(doc, u"Ukupno"_s);
    // The first match of the partner code belongs to the first block, so one is skipped to reach
    // the heading of the block after the first total.
    const auto [page2, next] = find(doc, u"P001"_s, 1);
    ASSERT_TRUE(total && next);
    // Vertical positions can be compared only within one page.
    ASSERT_EQ(page1, page2);
    const double line10 = m_measurer.lineHeight(report::ReportFont{u"Arial"_s, 10});
    const double line7 = m_measurer.lineHeight(report::ReportFont{u"Arial"_s, 7});
    // The distance runs from the top of the total row to the top of the next heading, so it covers
    // the total's own line in size 7 as well as the two empty lines in size 10.
    EXPECT_GE(next->rect.y - total->rect.y, 2 * line10 + line7);
}

TEST_P(AnalyticCardTest, the_line_rows_keep_the_cells_their_variant_sets)
{
    post({.partner = u"P001"_s,
          .invoice = u"R-1|2"_s,
          .debit = "100.00",
          .due = QDate(2024, 4, 1),
          .invoiceDate = QDate(2024, 3, 4),
          .foreignDebit = "13.27",
          .currency = u"USD"_s,
          .text = u"Opis | s crtom"_s,
          .date = QDate(2024, 3, 4)});
    // This line has no foreign amounts and no currency; the part on both amounts further down
    // needs it to show how the foreign balance carries on.
    post({.partner = u"P001"_s, .credit = "10.00", .date = QDate(2024, 3, 6)});

    report::ReportDocument home(m_measurer);
    ASSERT_TRUE(build(home, march()));
    // The line row is found by its day in the first cell, which is unique here because the second
    // line has another date.
    auto lines = tablesStarting(home, u"04.03.24"_s);
    ASSERT_EQ(lines.size(), 1u);
    const report::ReportTableRecord &row = *lines[0];
    EXPECT_EQ(row.border, report::ReportBorderBoxColumns);
    EXPECT_EQ(row.cols, 13);
    EXPECT_EQ(row.text(1, 4), u"R-1|2"_s) << "a separator in a text stays in its cell";
    EXPECT_EQ(row.text(1, 5), u"04.03.24"_s);
    EXPECT_EQ(row.text(1, 6), u"01.04.24"_s);
    EXPECT_EQ(row.text(1, 9), u"Opis | s crtom"_s);
    // In the home variant the text runs over columns 9 and 10. The foreign variant needs column 10
    // for the currency, so there the same cell spans one column.
    EXPECT_EQ(row.cell(1, 9).span, 2);
    EXPECT_EQ(row.cell(1, 1).fontSize, 7);
    EXPECT_EQ(row.cell(1, 2).fontSize, 6);
    EXPECT_EQ(row.cell(1, 9).fontSize, 6);
    EXPECT_EQ(row.widths.front(), u"7%"_s);
    // The caption names the home currency, which is the same for the whole column. The foreign
    // caption below has none, since there each line states its own.
    EXPECT_EQ(tablesStarting(home, u"Datum"_s).front()->text(1, 11), u"Duguje\r\nEUR"_s);

    report::ReportDocument foreign(m_measurer);
    ASSERT_TRUE(build(foreign, march(CardAmounts::Foreign)));
    const report::ReportTableRecord &f = *tablesStarting(foreign, u"04.03.24"_s).front();
    // From the tenth text on, the row holds currency, debit, credit and balance.
    EXPECT_EQ(rowTexts(f, 1).mid(9), (QStringList{u"USD"_s, u"13,27"_s, QString(), u"13,27"_s}));
    EXPECT_EQ(f.cell(1, 10).fontSize, 6);
    EXPECT_EQ(f.cell(1, 9).span, 1);
    EXPECT_EQ(tablesStarting(foreign, u"Datum"_s).front()->text(1, 11), u"Duguje"_s);
    EXPECT_TRUE(documentText(foreign).contains(u"(devizni iznosi)"_s));
    EXPECT_EQ(foreign.orientation(), report::ReportOrientation::Portrait);

    report::ReportDocument both(m_measurer);
    ASSERT_TRUE(build(both, march(CardAmounts::Both)));
    EXPECT_EQ(both.orientation(), report::ReportOrientation::Landscape);
    EXPECT_GT(both.pages().front().width, both.pages().front().height);
    EXPECT_TRUE(documentText(both).contains(u"(domicilni i devizni iznosi)"_s));
    const auto heads = tablesStarting(both, QString());
    // The header is picked by its shape, two rows by 17 columns, because an empty start text does
    // not single it out.
    const report::ReportTableRecord *header = nullptr;
    for (const report::ReportTableRecord *t : heads)
        if (t->rows == 2 && t->cols == 17)
            header = t;
    ASSERT_TRUE(header);
    EXPECT_EQ(header->border, report::ReportBorderAll);
    EXPECT_EQ(header->text(1, 10), u"DOMICILNI IZNOSI"_s);
    // The two group captions cover columns 10 to 13 and 14 to 17, which accounts for the last
    // eight of the 17 columns.
    EXPECT_EQ(header->cell(1, 10).span, 4);
    EXPECT_EQ(header->text(1, 14), u"DEVIZNI IZNOSI"_s);
    EXPECT_EQ(header->cell(1, 14).span, 4);
    EXPECT_EQ(header->text(2, 13), u"Saldo\r\nEUR"_s);
    EXPECT_EQ(header->text(2, 17), u"Saldo"_s);
    // The second line has no foreign amounts: its foreign balance repeats the first's.
    const report::ReportTableRecord &second = *tablesStarting(both, u"06.03.24"_s).front();
    // The home balance is 100 - 10 = 90. The foreign side has no currency, debit or credit on this
    // line, only the balance.
    EXPECT_EQ(rowTexts(second, 1).mid(9),
              (QStringList{QString(), QString(), u"10,00"_s, u"90,00"_s, QString(), QString(),
                           QString(), u"13,27"_s}));
    EXPECT_EQ(second.cell(1, 14).fontSize, 6);
    // The summary row has nine cells: count, caption, three home amounts, an empty cell, then
    // three foreign amounts. Both lines lie inside the period, so the total is the only summary
    // row.
    EXPECT_EQ(rowTexts(*tablesStarting(both, u"Broj stavki: 2"_s).front(), 1),
              (QStringList{u"Broj stavki: 2"_s, u"Ukupno"_s, u"100,00"_s, u"10,00"_s, u"90,00"_s,
                           QString(), u"13,27"_s, QString(), u"13,27"_s}));
}

TEST_P(AnalyticCardTest, from_page_two_the_column_header_follows_the_title_with_short_captions)
{
    // Three lines a day for 31 days make 93, enough to push the card onto a second page, which is
    // asserted before the second header is read.
    for (int day = 1; day <= 31; ++day)
        for (int n = 0; n < 3; ++n)
            card(QDate(2024, 3, day), "1.00", "0");
    report::ReportDocument doc(m_measurer);
    ASSERT_TRUE(build(doc, march()));
    ASSERT_GE(doc.pageCount(), 2);
    std::vector<const report::ReportTableRecord *> headers = tablesStarting(doc, u"Datum"_s);
    // One header per page is expected, so the lists can be read by page: entry 0 is page 1 with
    // dotted captions, entry 1 is page 2 with the shorter ones.
    ASSERT_EQ(int(headers.size()), doc.pageCount());
    EXPECT_EQ(headers[0]->page, 1);
    EXPECT_EQ(headers[0]->text(1, 7), u"M.T."_s);
    EXPECT_EQ(headers[0]->text(1, 8), u"Kom."_s);
    EXPECT_EQ(headers[1]->page, 2);
    EXPECT_EQ(headers[1]->text(1, 7), u"MT"_s);
    EXPECT_EQ(headers[1]->text(1, 8), u"Kom"_s);
    // Every page opens with the title.
    const auto titles = tablesStarting(doc, u"Analitička kartica partnera"_s);
    ASSERT_EQ(int(titles.size()), doc.pageCount());
    for (std::size_t i = 0; i < titles.size(); ++i)
        EXPECT_EQ(titles[i]->page, int(i) + 1);
}

TEST_P(AnalyticCardTest, a_card_without_lines_is_one_page_with_its_title)
{
    // The only line is on account 1201, which the criteria do not ask for, so the card finds
    // nothing to print.
    card(QDate(2024, 3, 2), "1.00", "0", u"1201"_s);
    report::ReportDocument doc(m_measurer);
    const auto built = build(doc, march());
    ASSERT_TRUE(built);
    EXPECT_EQ(built.value().blocks, 0);
    EXPECT_EQ(doc.pageCount(), 1);
    // The title is the only table: with no block there is no column header and no total row
    // either. The build still succeeds.
    ASSERT_EQ(doc.tables().size(), 1u);
    EXPECT_EQ(doc.tables().front().text(1, 1), u"Analitička kartica partnera"_s);
}

TEST_P(AnalyticCardTest, a_stop_ends_the_card_after_the_printed_line)
{
    card(QDate(2024, 2, 1), "3.00", "0");
    card(QDate(2024, 3, 2), "1.00", "0");
    card(QDate(2024, 3, 3), "2.00", "0");
    report::ReportDocument doc(m_measurer);
    int asked = 0;
    // The first call already answers no, since 1 < 1 is false. It is asked once the first line of
    // the period has been printed; the opening row before it does not lead to a question.
    const auto built = build(doc, march(), {.keepGoing = [&] { return ++asked < 1; }});
    // A stop counts as success and is reported through the stopped flag.
    ASSERT_TRUE(built);
    EXPECT_TRUE(built.value().stopped);
    EXPECT_EQ(asked, 1);
    // The printed line keeps its proper balance, 3 + 1 = 4. The line of 3 March, the period row
    // and the total row are left out.
    EXPECT_EQ(rowsOf(doc),
              (QStringList{u"Broj stavki: 1|Promet do 01.03.2024|3,00||3,00"_s,
                           homeLine(u"02.03.24"_s, u"IRA/2"_s, u"1,00"_s, QString(), u"4,00"_s)}));
    EXPECT_FALSE(doc.isGenerating()) << "the document is ended";
}

TEST_P(AnalyticCardTest, the_print_checks_the_partner_and_the_account_unless_every_account)
{
    // The answers are queued up front for the prompts that the checks raise through the services.
    services().answer({core::ResultOk, core::ResultOk, core::ResultOk});
    partners::PartnerCardCriteria c = march();
    c.partner = u"X9"_s;
    EXPECT_EQ(partners::validatePartnerCardPrint(db(), 2024, c)->field, u"tdbt_krit_par"_s);
    c = march();
    c.account = u"9999"_s;
    EXPECT_EQ(partners::validatePartnerCardPrint(db(), 2024, c)->field, u"tdbt_krit_kon"_s);
    // The unknown account 9999 stays in the criteria, so passing here shows that the account is
    // not looked up when every account is printed.
    c.allAccounts = true;
    EXPECT_FALSE(partners::validatePartnerCardPrint(db(), 2024, c));
    // The dates are still checked when every account is printed.
    c.to = QDate();
    EXPECT_EQ(partners::validatePartnerCardPrint(db(), 2024, c)->field, u"tdbd_krit_raz_do"_s);
    // Only the unknown partner and the unknown account raised a prompt, in the order of the calls.
    // The empty to date was reported through its field and added nothing to this list.
    EXPECT_EQ(services().messages().prompts(),
              (QStringList{u"Šifra partnera ne postoji u matičnim podacima!"_s,
                           u"Broj konta ne postoji u matičnim podacima!"_s}));
}

} // namespace

// GoogleTest runs TEST_P bodies only for a suite instantiated with parameters, so the suite name
// is handed over here, after its tests are defined.
ZORVU_ENGINE_TESTS(AnalyticCardTest);
