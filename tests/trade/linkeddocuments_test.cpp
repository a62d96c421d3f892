/*
 * Tests the pass that carries purchase values from stock lines into the documents linked to them:
 * invoices, transfers, delivery notes, work orders and production orders. A test fills the tables
 * through the fixture's helpers, runs the pass or one of its costing functions with a progress
 * object, and reads the results back as joined amounts. The headers steer the pass, since the
 * reference in ZDOK_BPI tells what a document is linked to, and the stock lines supply the values.
 * The progress object can also press stop at a chosen check, which shows what is kept and what is
 * rolled back.
 */
#include "purchasevaluefixture.h"

#include <trade/engine/linkeddocuments.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/transactionguard.h>

#include <support/paramname.h>

#include <vector>

using namespace zorvu;
using namespace zorvu::trade;
using namespace Qt::Literals::StringLiterals;

namespace {

// The window as the pass sees it: its lines without stamps and a stop pressed during a
// chosen yield or check of the running flag.
class PassProgress : public PurchaseValueProgress
{
public:
    QStringList lines;
    // Counts over the whole life of the object, so a progress reused for a second pass goes on
    // from the earlier count.
    int checks = 0;
    // The count is raised before it is compared, so the first check is number 1 and 0 never
    // matches. A test that sets this has to count header polls and line checks together.
    int stopAtCheck = 0; // 0: never
    bool isRunning = true;

    void appendLine(const QString &line) override
    {
        lines << test::PurchaseValueTest::unstamped(line);
    }
    void replaceLastLine(const QString &line) override
    {
        // A replacement can arrive before the first line, and last() needs a list that is not
        // empty.
        if (lines.isEmpty())
            lines << QString();
        lines.last() = test::PurchaseValueTest::unstamped(line);
    }
    void setBar(int) override {}
    void yield() override {}
    bool running() const override
    {
        // The interface makes running() const, yet the check has to be counted, hence the cast. It
        // is valid because the tests create their progress objects non-const. Once the flag falls
        // nothing here raises it again, so later checks also answer false.
        auto *self = const_cast<PassProgress *>(this);
        if (++self->checks == stopAtCheck)
            self->isRunning = false;
        return isRunning;
    }
};

class LinkedDocumentsTest : public test::PurchaseValueTest
{
protected:
    using Row = std::vector<std::pair<QString, QVariant>>;

    void SetUp() override
    {
        PurchaseValueTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before more tables are made.
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE127", "TABLE234", "TABLE240", "TABLE247", "TABLE248", "TABLE249", "TABLE861",
              "TABLE862", "TABLE863"});
    }

    // Inserts one row through a recordset that is opened on no rows: WHERE 1 = 0 gives the columns
    // without data. InitRecordFields runs before the values are set, so the values given by the
    // caller win. The ASSERTs leave just this helper; after a failed insert the test is marked as
    // failed but goes on.
    void add(const QString &table, const Row &values)
    {
        core::Recordset rs;
        ASSERT_TRUE(rs.open(db(), u"SELECT * FROM "_s + table + u" WHERE 1 = 0"_s, {},
                            core::LockType::Optimistic));
        ASSERT_TRUE(rs.addNew() && common::sy_util::InitRecordFields(rs));
        for (const auto &[name, value] : values)
            ASSERT_TRUE(rs.setValue(name, value)) << name.toStdString();
        ASSERT_TRUE(rs.update()) << rs.lastError().description.toStdString();
    }

    // A stock line of document (unit, kind, number) at a position.
    void stock(const QString &kind, int number, int position, const QString &vp,
               const QString &article, float quantity, const char *price, const char *value,
               Row extra = {})
    {
        // Unit 01, the day 1 February 2024 and PDOK_XX 2 are the same for all lines made here. A
        // line in another unit, such as 02 or 05, or a receipt that should count for the price on
        // a date (PDOK_XX 1), has to go in through add().
        Row row{{u"PDOK_JED"_s, u"01"_s},
                {u"PDOK_ISP"_s, kind},
                {u"PDOK_RBR"_s, number},
                {u"PDOK_POZ"_s, position},
                {u"PDOK_DAT"_s, day(2024, 2, 1)},
                {u"PDOK_XX"_s, 2},
                {u"PDOK_VP"_s, vp},
                {u"PDOK_ART"_s, article},
                {u"PDOK_KOL"_s, quantity},
                {u"PDOK_NC"_s, amount(price)},
                {u"PDOK_NV"_s, amount(value)}};
        // The extras go last and add() sets the values in order, so an extra that names a column
        // listed above replaces its value.
        row.insert(row.end(), extra.begin(), extra.end());
        add(u"PDOK2024"_s, row);
    }

    // Writes the header that the pass walks. The reference is a bare word, such as "RAC" or "PRE",
    // when the document itself is the linked one, or a word and a key, such as "RNL 01/RNL/1",
    // when it points to another document.
    void document(const QString &kind, int number, const QString &reference)
    {
        add(u"ZDOK2024"_s, {{u"ZDOK_JED"_s, u"01"_s},
                            {u"ZDOK_ISP"_s, kind},
                            {u"ZDOK_RBR"_s, number},
                            {u"ZDOK_DAT"_s, day(2024, 2, 1)},
                            {u"ZDOK_BPI"_s, reference}});
    }

    // The extra columns carry the flags that the consignment tests and the excluded-kind test turn
    // on.
    void kind(const QString &code, int type, Row extra = {})
    {
        Row row{{u"RISP_SIF"_s, code}, {u"RISP_TIP"_s, type}};
        row.insert(row.end(), extra.begin(), extra.end());
        add(u"RISP"_s, row);
    }

    // The range covers all of 2024, so the January receipt and the February stock lines both lie
    // inside it. Tests that ask for mode 2 also name the one document to work on.
    PurchaseValueRequest request(int mode = 0) const
    {
        PurchaseValueRequest r;
        r.unit = u"01"_s;
        r.from = QDate(2024, 1, 1);
        r.to = QDate(2024, 12, 31);
        r.method = u"PROS"_s;
        r.mode = mode;
        return r;
    }

    // Runs the linked-document pass alone, without the rest of RunCalculation. The document kinds
    // are loaded into the run first, and a failure there is returned at once, so that it can't
    // pass for a run that found nothing to do.
    core::Result<RunEnd> pass(PassProgress &progress, const PurchaseValueRequest &r,
                              const TradeSettings &s)
    {
        PurchaseValueRun run(db(), s, r, progress);
        if (core::Status st = run.loadDocumentKinds(); !st)
            return st.failure();
        return UpdateLinkedDocuments(run);
    }
    core::Result<RunEnd> pass(PassProgress &progress, const PurchaseValueRequest &r)
    {
        return pass(progress, r, settings());
    }
    // The progress object dies with the call and its lines with it; a test that checks the log
    // passes its own.
    core::Result<RunEnd> pass()
    {
        PassProgress progress;
        return pass(progress, request());
    }

    // Sets the year and leaves the rest at its defaults. Tests of the consignment setting or of a
    // profile change a copy of this.
    static TradeSettings settings()
    {
        TradeSettings s;
        s.year = Year;
        return s;
    }

    // A receipt in unit 01 on 10.01. that gives `article` its retail price: P25, 8.00 without
    // and 10.00 with VAT.
    void retailReceipt(const QString &article)
    {
        // The day lies before the 1 February of the stock lines, so this is the receipt in force
        // on their date. A line of 2.5 pieces then gets 2.5 × 8.00 = 20.00 without and 2.5 × 10.00
        // = 25.00 with VAT.
        add(u"PDOK2024"_s, {{u"PDOK_JED"_s, u"01"_s},
                            {u"PDOK_ISP"_s, u"PRI"_s},
                            {u"PDOK_RBR"_s, 9},
                            {u"PDOK_DAT"_s, day(2024, 1, 10)},
                            {u"PDOK_XX"_s, 1},
                            {u"PDOK_ART"_s, article},
                            {u"PDOK_POR"_s, u"P25"_s},
                            {u"PDOK_STP"_s, 25.0f},
                            {u"PDOK_CBP"_s, amount("8.00")},
                            {u"PDOK_CSP"_s, amount("10.00")}});
    }

    // "VBP/VSP" of the rows of `table` (prefix "PPRE_" or "PDOK_") that `whereAndOrder` picks.
    QStringList retailValues(const QString &table, const QString &p, const QString &whereAndOrder)
    {
        // The arrays own the column names that the pointers below refer to, so they have to live
        // until amounts() has returned.
        const QByteArray vbp = (p + u"VBP"_s).toLatin1();
        const QByteArray vsp = (p + u"VSP"_s).toLatin1();
        return amounts(u"SELECT "_s + p + u"VBP,"_s + p + u"VSP FROM "_s + table + u" WHERE "_s +
                           whereAndOrder,
                       {{vbp.constData(), 2}, {vsp.constData(), 2}});
    }

    // Gives "price/value" for each row, the price to four places and the value to two. The order
    // is that of AUTOID, so the expected lists follow the order in which a test inserted its rows.
    // The temporaries behind constData() live until the end of the return expression; keeping
    // those pointers in a variable first would leave them dangling.
    QStringList priceValue(const QString &table, const QString &prefix,
                           const QString &where = u"1 = 1"_s)
    {
        return amounts(u"SELECT "_s + prefix + u"NC,"_s + prefix + u"NV FROM "_s + table +
                           u" WHERE "_s + where + u" ORDER BY AUTOID"_s,
                       {{(prefix + u"NC"_s).toLatin1().constData(), 4},
                        {(prefix + u"NV"_s).toLatin1().constData(), 2}});
    }
};

// The result is stored first, so the expression runs once and value() is read after success is
// known. The ASSERT returns from the surrounding function, which therefore has to return void. A
// run that was stopped or halted fails here too, as it did not end as Completed.
#define EXPECT_DONE(result)                                                                        \
    do {                                                                                           \
        const auto r_ = (result);                                                                  \
        ASSERT_TRUE(r_) << r_.failure().detail.toStdString();                                      \
        EXPECT_EQ(r_.value(), RunEnd::Completed);                                                  \
    } while (false)

// --- price on a date ------------------------------------------------------------------------

TEST_P(LinkedDocumentsTest, the_price_on_a_date_walks_the_receipts_to_one_with_a_price)
{
    // The fallback differs from the receipts in tax group, rate and amounts (P05 and 5 against P25
    // and 25), so an answer mixed from both sources would show.
    const PriceOnDate caller{u"P05"_s,
                             core::Decimal::fromInt(5),
                             core::Money::fromUnits(1),
                             core::Money::fromUnits(2),
                             core::Money(),
                             core::Money::fromUnits(3)};
    // The net price gets the same amount as the gross one, because these cases do not look at the
    // net price.
    const auto receipt = [&](const QString &article, const QVariant &date, const char *nc,
                             const char *csp) {
        add(u"PDOK2024"_s, {{u"PDOK_JED"_s, u"01"_s},
                            {u"PDOK_ISP"_s, u"PRI"_s},
                            {u"PDOK_DAT"_s, date},
                            {u"PDOK_XX"_s, 1},
                            {u"PDOK_ART"_s, article},
                            {u"PDOK_POR"_s, u"P25"_s},
                            {u"PDOK_STP"_s, 25.0f},
                            {u"PDOK_NC"_s, amount(nc)},
                            {u"PDOK_CBP"_s, amount(csp)},
                            {u"PDOK_CSP"_s, amount(csp)}});
    };
    receipt(u"A1"_s, day(2024, 3, 1), "7.00", "10.00");
    receipt(u"A1"_s, day(2024, 6, 1), "8.00", "12.00");
    receipt(u"A2"_s, day(2024, 3, 1), "7.00", "0");
    receipt(u"A2"_s, day(2024, 6, 1), "8.00", "12.00");
    // An issue is no receipt.
    add(u"PDOK2024"_s, {{u"PDOK_JED"_s, u"01"_s},
                        {u"PDOK_DAT"_s, day(2024, 4, 1)},
                        {u"PDOK_XX"_s, 2},
                        {u"PDOK_ART"_s, u"A1"_s},
                        {u"PDOK_CSP"_s, amount("99.00")}});
    struct Case
    {
        const char *article;
        QDate date;
        const char *purchase, *gross;
    };
    // For 15 April A1 takes the receipt of 1 March, not the issue of 1 April at 99.00, which is
    // nearer. 15 February lies before both receipts, so the search turns forward and ends at 1
    // March again. A2 has a gross price of 0 on 1 March, so it moves on to 1 June, and the
    // purchase price comes from that same receipt: 8.00, not 7.00.
    for (const Case &c : {Case{"A1", QDate(2024, 4, 15), "7.00", "10.00"},
                          Case{"A1", QDate(2024, 2, 15), "7.00", "10.00"},
                          Case{"A1", QDate(2024, 7, 1), "8.00", "12.00"},
                          Case{"A2", QDate(2024, 4, 15), "8.00", "12.00"}}) {
        const auto answer =
            GetPriceOnDate(db(), Year, u"01"_s, QString::fromLatin1(c.article), c.date, caller);
        ASSERT_TRUE(answer) << answer.failure().detail.toStdString();
        EXPECT_EQ(answer.value().taxGroup, u"P25"_s) << c.article;
        EXPECT_EQ(answer.value().taxRate, core::Decimal::fromInt(25)) << c.article;
        EXPECT_EQ(answer.value().purchase.toPlain(2), QString::fromLatin1(c.purchase))
            << c.article << " " << c.date.toString().toStdString();
        EXPECT_EQ(answer.value().gross.toPlain(2), QString::fromLatin1(c.gross)) << c.article;
    }
    // Neither receipt nor price-list row: the caller's own values.
    const auto none = GetPriceOnDate(db(), Year, u"01"_s, u"B9"_s, QDate(2024, 4, 15), caller);
    ASSERT_TRUE(none);
    EXPECT_EQ(none.value(), caller);
}

TEST_P(LinkedDocumentsTest, the_price_list_answers_without_receipts_and_a_2022_company_keeps_kuna)
{
    const PriceOnDate caller{u"P13"_s,
                             core::Decimal::fromInt(13),
                             core::Money::fromUnits(1),
                             core::Money::fromUnits(2),
                             core::Money(),
                             core::Money::fromUnits(3)};
    // The row is given no DCIJ_DAT, so the first question meets a price without a day and still
    // has to take it.
    add(u"DCIJ"_s, {{u"DCIJ_JED"_s, u"01"_s},
                    {u"DCIJ_ART"_s, u"C1"_s},
                    {u"DCIJ_POR"_s, u"P25"_s},
                    {u"DCIJ_STP"_s, 25.0f},
                    {u"DCIJ_NC"_s, amount("6.00")},
                    {u"DCIJ_CBP"_s, amount("8.00")},
                    {u"DCIJ_CSP"_s, amount("10.00")}});
    const auto listed = GetPriceOnDate(db(), Year, u"01"_s, u"C1"_s, QDate(2024, 4, 15), caller);
    ASSERT_TRUE(listed) << listed.failure().detail.toStdString();
    EXPECT_EQ(listed.value().taxGroup, u"P25"_s);
    EXPECT_EQ(listed.value().net.toPlain(2), u"8.00"_s);
    EXPECT_EQ(listed.value().gross.toPlain(2), u"10.00"_s);
    // The empty date got the zero date, which still reads as no date.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM DCIJ WHERE DCIJ_DAT IS NULL"_s), QStringList{u"0"_s});

    // A 2022 company asking about a row of euro prices keeps its own.
    run(u"UPDATE DCIJ SET DCIJ_DAT = ?"_s, {day(2023, 1, 1)});
    const auto euro = GetPriceOnDate(db(), 2022, u"01"_s, u"C1"_s, QDate(2022, 6, 1), caller);
    ASSERT_TRUE(euro);
    EXPECT_EQ(euro.value(), caller);
    const auto later = GetPriceOnDate(db(), 2023, u"01"_s, u"C1"_s, QDate(2023, 6, 1), caller);
    ASSERT_TRUE(later);
    EXPECT_EQ(later.value().gross.toPlain(2), u"10.00"_s);
}

// --- production work orders -----------------------------------------------------------------

class ProductionOrderTest : public LinkedDocumentsTest
{
protected:
    // Order 01/PRS/1 issuing on 01/IZD/<n> and receiving on 01/PRI/<n>, one item of `article`
    // with identifier X1.
    void order(const QString &kind, int number, const QString &article)
    {
        // The I_ columns name the issue and the U_ columns the receipt. Both reuse the order's
        // number, which keeps several orders in one test apart although their items share the
        // identifier X1.
        add(u"PRZZRNL2024"_s, {{u"PRZZRNL_JED"_s, u"01"_s},
                               {u"PRZZRNL_ISP"_s, kind},
                               {u"PRZZRNL_RBR"_s, number},
                               {u"PRZZRNL_I_JED"_s, u"01"_s},
                               {u"PRZZRNL_I_ISP"_s, u"IZD"_s},
                               {u"PRZZRNL_I_RBR"_s, number},
                               {u"PRZZRNL_U_JED"_s, u"01"_s},
                               {u"PRZZRNL_U_ISP"_s, u"PRI"_s},
                               {u"PRZZRNL_U_RBR"_s, number}});
        add(u"PRZPRNLS2024"_s, {{u"PRZPRNLS_JED"_s, u"01"_s},
                                {u"PRZPRNLS_ISP"_s, kind},
                                {u"PRZPRNLS_RBR"_s, number},
                                {u"PRZPRNLS_POZ"_s, 1},
                                {u"PRZPRNLS_TRID"_s, u"X1"_s},
                                {u"PRZPRNLS_ART"_s, article}});
    }
    void component(const QString &kind, int number, const QString &article, float quantity)
    {
        add(u"PRZPRNLP2024"_s, {{u"PRZPRNLP_JED"_s, u"01"_s},
                                {u"PRZPRNLP_ISP"_s, kind},
                                {u"PRZPRNLP_RBR"_s, number},
                                {u"PRZPRNLP_TRID"_s, u"X1"_s},
                                {u"PRZPRNLP_ART"_s, article},
                                {u"PRZPRNLP_KOL"_s, quantity}});
    }
    // Ties a stock line to the order item with the same identifier. The overload below adds the
    // value with VAT, by which a dismantled item is shared out among the received lines.
    static Row trid() { return {{u"PDOK_TRID"_s, u"X1"_s}}; }
    static Row trid(const char *vsp)
    {
        return {{u"PDOK_TRID"_s, u"X1"_s}, {u"PDOK_VSP"_s, amount(vsp)}};
    }

    // Calls the costing function directly, with no document header and without loading the
    // document kinds. The order is found by its key 01/PRS/number alone, and the flag, not the
    // kind, decides whether it is costed as assembly or as dismantling.
    core::Result<RunEnd> cost(bool assembly, int number, PassProgress &progress)
    {
        const PurchaseValueRequest r = request();
        PurchaseValueRun run(db(), settings(), r, progress);
        return assembly ? CostAssemblyOrder(run, u"01"_s, u"PRS"_s, number)
                        : CostDismantlingOrder(run, u"01"_s, u"PRS"_s, number);
    }
    core::Result<RunEnd> cost(bool assembly, int number)
    {
        PassProgress progress;
        return cost(assembly, number, progress);
    }
};

TEST_P(ProductionOrderTest, an_assembly_item_is_worth_its_issued_components)
{
    order(u"PRS"_s, 1, u"T1"_s);
    stock(u"IZD"_s, 1, 1, u"R"_s, u"C1"_s, 1, "12.50", "12.50", trid());
    stock(u"IZD"_s, 1, 2, u"R"_s, u"C2"_s, 2.3f, "3.2609", "7.50", trid());
    // The two issued lines are worth 12.50 + 7.50 = 20.00. Spread over the 4 pieces received here
    // that is 5.00 each, and both this line and the order's item end at 5.00/20.00.
    stock(u"PRI"_s, 1, 1, u"R"_s, u"T1"_s, 4, "0", "0", trid());
    // Both components are of article C2, so the quantity alone decides which one takes the values
    // of the issued line of 2.3.
    component(u"PRS"_s, 1, u"C2"_s, 2.299f);
    component(u"PRS"_s, 1, u"C2"_s, 2.3f);
    EXPECT_DONE(cost(true, 1));
    EXPECT_EQ(priceValue(u"PDOK2024"_s, u"PDOK_"_s, u"PDOK_ISP = 'PRI'"_s),
              QStringList{u"5.0000/20.00"_s});
    EXPECT_EQ(priceValue(u"PRZPRNLS2024"_s, u"PRZPRNLS_"_s), QStringList{u"5.0000/20.00"_s});
    // The component of 2.3 takes the line's values, the one of 2.299 does not.
    EXPECT_EQ(priceValue(u"PRZPRNLP2024"_s, u"PRZPRNLP_"_s),
              (QStringList{u"0.0000/0.00"_s, u"3.2609/7.50"_s}));

    // A received quantity of 0 gives the total at price 0.
    order(u"PRS"_s, 2, u"T2"_s);
    stock(u"IZD"_s, 2, 1, u"R"_s, u"C1"_s, 1, "12.50", "12.50", trid());
    stock(u"IZD"_s, 2, 2, u"R"_s, u"C2"_s, 1, "7.50", "7.50", trid());
    // The line starts at 1.00/1.00 to show that it is overwritten. There is no quantity to divide
    // by, so the price becomes 0 while the value keeps the whole 12.50 + 7.50.
    stock(u"PRI"_s, 2, 1, u"R"_s, u"T2"_s, 0, "1.00", "1.00", trid());
    EXPECT_DONE(cost(true, 2));
    EXPECT_EQ(priceValue(u"PDOK2024"_s, u"PDOK_"_s, u"PDOK_ART = 'T2'"_s),
              QStringList{u"0.0000/20.00"_s});
    EXPECT_EQ(priceValue(u"PRZPRNLS2024"_s, u"PRZPRNLS_"_s, u"PRZPRNLS_ART = 'T2'"_s),
              QStringList{u"0.0000/20.00"_s});
}

TEST_P(ProductionOrderTest, a_dismantled_item_is_shared_by_value_with_vat)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<float, const char *>> received; // quantity, value with VAT
        QStringList expected;
    };
    // In by_share the values with VAT add up to 100.00, as much as the item is worth, so 60.00
    // earns 60.00, which is 30.00 for each of 2 pieces; the line without a quantity gets its 10.00
    // at price 0. In thirds each line gets 100.00 / 3 = 33.3333, and 33.3333 / 3 pieces is
    // 11.1111. In no_vat the total to share by is 0, so the lines get 0 in place of their 9.00.
    const std::vector<Case> cases = {
        {"by_share",
         {{2, "60.00"}, {3, "30.00"}, {0, "10.00"}},
         {u"30.0000/60.00"_s, u"10.0000/30.00"_s, u"0.0000/10.00"_s}},
        {"thirds",
         {{3, "1.00"}, {3, "1.00"}, {3, "1.00"}},
         {u"11.1111/33.33"_s, u"11.1111/33.33"_s, u"11.1111/33.33"_s}},
        {"no_vat", {{1, "0"}, {1, "0"}}, {u"0.0000/0.00"_s, u"0.0000/0.00"_s}},
    };
    int number = 0;
    for (const Case &c : cases) {
        // The rows of earlier cases stay in the tables, so each case has its own order number and
        // the queries below filter by it.
        ++number;
        order(u"PRS"_s, number, u"T1"_s);
        stock(u"IZD"_s, number, 1, u"R"_s, u"T1"_s, 1, "100.00", "100.00", trid());
        int position = 0;
        for (const auto &[quantity, vsp] : c.received) {
            ++position;
            stock(u"PRI"_s, number, position, u"R"_s, u"C%1"_s.arg(position), quantity, "9.00",
                  "9.00", trid(vsp));
        }
        EXPECT_DONE(cost(false, number));
        EXPECT_EQ(priceValue(u"PDOK2024"_s, u"PDOK_"_s,
                             u"PDOK_ISP = 'PRI' AND PDOK_RBR = "_s + QString::number(number)),
                  c.expected)
            << c.name;
        // The item takes the value it was issued at, 100.00 for 1 piece, however the received
        // lines share it. That holds in the no_vat case as well, where they get nothing.
        EXPECT_EQ(priceValue(u"PRZPRNLS2024"_s, u"PRZPRNLS_"_s,
                             u"PRZPRNLS_RBR = "_s + QString::number(number)),
                  QStringList{u"100.0000/100.00"_s})
            << c.name;
    }
    // The share is kept to the amount's four places.
    EXPECT_EQ(amounts(u"SELECT PDOK_NV FROM PDOK2024 WHERE PDOK_ISP = 'PRI' AND PDOK_RBR = 2"_s,
                      {{"PDOK_NV", 4}}),
              (QStringList{u"33.3333"_s, u"33.3333"_s, u"33.3333"_s}));
}

TEST_P(ProductionOrderTest, the_stop_finishes_the_item_under_way_and_touches_no_other)
{
    order(u"PRS"_s, 1, u"T1"_s);
    add(u"PRZPRNLS2024"_s, {{u"PRZPRNLS_JED"_s, u"01"_s},
                            {u"PRZPRNLS_ISP"_s, u"PRS"_s},
                            {u"PRZPRNLS_RBR"_s, 1},
                            {u"PRZPRNLS_POZ"_s, 2},
                            {u"PRZPRNLS_TRID"_s, u"X2"_s},
                            {u"PRZPRNLS_ART"_s, u"T2"_s}});
    stock(u"IZD"_s, 1, 1, u"R"_s, u"C1"_s, 1, "2.00", "2.00", trid());
    // The second issued line belongs to item X2 and is worth 3.00, a value that would appear on
    // that item if the stop came too late.
    stock(u"IZD"_s, 1, 2, u"R"_s, u"C1"_s, 1, "3.00", "3.00", {{u"PDOK_TRID"_s, u"X2"_s}});
    PassProgress progress;
    // The first check lets the first item through, and the second check brings the stop before the
    // second item. The first keeps its 2.00, at price 0, since the order has no received line
    // whose quantity could divide it.
    progress.stopAtCheck = 2;
    const auto ended = cost(true, 1, progress);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended.value(), RunEnd::Stopped);
    EXPECT_EQ(priceValue(u"PRZPRNLS2024"_s, u"PRZPRNLS_"_s),
              (QStringList{u"0.0000/2.00"_s, u"0.0000/0.00"_s}));
}

// --- the pass over the headers --------------------------------------------------------------

TEST_P(LinkedDocumentsTest, a_sales_line_pairs_with_invoice_lines_of_its_quantity_one_to_one)
{
    struct Case
    {
        float invoiced;
        bool updated;
    };
    int number = 0;
    // The stock line has 2 pieces. 2.0004 and 1.9996 are equally far from 2, yet the first pairs
    // and the second does not, because the far decimals are cut off rather than rounded: one still
    // begins with 2, the other with 1.99.
    for (const Case &c : {Case{2.0004f, true}, Case{1.9996f, false}, Case{3, false}}) {
        ++number;
        document(u"RAC"_s, number, u"RAC"_s);
        stock(u"RAC"_s, number, 1, u"R"_s, u"A1"_s, 2, "10.00", "20.00");
        add(u"PPRO2024"_s, {{u"PPRO_JED"_s, u"01"_s},
                            {u"PPRO_ISP"_s, u"RAC"_s},
                            {u"PPRO_RBR"_s, number},
                            {u"PPRO_POZ"_s, 1},
                            {u"PPRO_VP"_s, u"R"_s},
                            {u"PPRO_ART"_s, u"A1"_s},
                            {u"PPRO_KOL"_s, c.invoiced}});
    }
    // Two invoice lines of the same article and quantity each take their own stock line.
    ++number;
    document(u"POS"_s, number, u"POS"_s);
    stock(u"POS"_s, number, 1, u"R"_s, u"A"_s, 2, "4.00", "8.00");
    stock(u"POS"_s, number, 2, u"R"_s, u"A"_s, 2, "5.00", "10.00");
    for (int position : {1, 2})
        add(u"PPRO2024"_s, {{u"PPRO_JED"_s, u"01"_s},
                            {u"PPRO_ISP"_s, u"POS"_s},
                            {u"PPRO_RBR"_s, number},
                            {u"PPRO_POZ"_s, position},
                            {u"PPRO_VP"_s, u"R"_s},
                            {u"PPRO_ART"_s, u"A"_s},
                            {u"PPRO_KOL"_s, 2.0f}});
    // A composite article sold: its components at its position give its value.
    ++number;
    document(u"RAC"_s, number, u"RAC"_s);
    // The composite has no value of its own on stock. Its components at position 1 are worth 3.00
    // + 4.50 = 7.50, and over the 2 sold that is 3.75 each. D3 names K1 too but stands at position
    // 2, so its 9.00 stays out.
    stock(u"RAC"_s, number, 1, u"S"_s, u"K1"_s, 2, "0", "0");
    stock(u"RAC"_s, number, 1, u"R"_s, u"D1"_s, 2, "1.50", "3.00", {{u"PDOK_NOR"_s, u"K1"_s}});
    // The reference to the composite is blind to letter case, as the engines compare text.
    stock(u"RAC"_s, number, 1, u"R"_s, u"D2"_s, 1, "4.50", "4.50", {{u"PDOK_NOR"_s, u"k1"_s}});
    stock(u"RAC"_s, number, 2, u"R"_s, u"D3"_s, 1, "9.00", "9.00", {{u"PDOK_NOR"_s, u"K1"_s}});
    add(u"PPRO2024"_s, {{u"PPRO_JED"_s, u"01"_s},
                        {u"PPRO_ISP"_s, u"RAC"_s},
                        {u"PPRO_RBR"_s, number},
                        {u"PPRO_POZ"_s, 1},
                        {u"PPRO_VP"_s, u"S"_s},
                        {u"PPRO_ART"_s, u"K1"_s},
                        {u"PPRO_KOL"_s, 2.0f}});

    PassProgress progress;
    EXPECT_DONE(pass(progress, request()));
    // The list follows insertion: the three quantity cases, the two equal POS lines and last the
    // composite. The two POS lines get 8.00 and 10.00; if both had taken the first stock line,
    // 8.00 would appear twice.
    EXPECT_EQ(priceValue(u"PPRO2024"_s, u"PPRO_"_s),
              (QStringList{u"10.0000/20.00"_s, u"0.0000/0.00"_s, u"0.0000/0.00"_s, u"4.0000/8.00"_s,
                           u"5.0000/10.00"_s, u"3.7500/7.50"_s}));
    // A document's status line replaces the one before it, so five documents leave a single entry,
    // that of the last.
    EXPECT_EQ(progress.lines, QStringList{u"PRODAJA:01/RAC/5"_s});
}

TEST_P(LinkedDocumentsTest, a_stop_inside_a_document_rolls_it_back_and_keeps_the_ones_before)
{
    for (int number : {1, 2}) {
        document(u"RAC"_s, number, u"RAC"_s);
        for (int position : {1, 2}) {
            stock(u"RAC"_s, number, position, u"R"_s, u"A%1"_s.arg(position), 1, "2.00", "2.00");
            add(u"PPRO2024"_s, {{u"PPRO_JED"_s, u"01"_s},
                                {u"PPRO_ISP"_s, u"RAC"_s},
                                {u"PPRO_RBR"_s, number},
                                {u"PPRO_POZ"_s, position},
                                {u"PPRO_VP"_s, u"R"_s},
                                {u"PPRO_ART"_s, u"A%1"_s.arg(position)},
                                {u"PPRO_KOL"_s, 1.0f}});
        }
    }
    PassProgress progress;
    progress.stopAtCheck = 6; // the second line of the second invoice, after each header's poll
    const auto ended = pass(progress, request());
    ASSERT_TRUE(ended) << ended.failure().detail.toStdString();
    EXPECT_EQ(ended.value(), RunEnd::Stopped);
    EXPECT_EQ(
        priceValue(u"PPRO2024"_s, u"PPRO_"_s),
        (QStringList{u"2.0000/2.00"_s, u"2.0000/2.00"_s, u"0.0000/0.00"_s, u"0.0000/0.00"_s}));
    // The status line goes on naming invoice 2, although its values were taken back: it was shown
    // before the stop, and a rollback reaches the tables, not the log.
    EXPECT_EQ(progress.lines, QStringList{u"PRODAJA:01/RAC/2"_s});

    // Headers of no linked source read no running flag, but a stop among them ends the pass
    // stopped, not done.
    run(u"DELETE FROM ZDOK2024"_s);
    document(u"IZD"_s, 1, u"XYZ"_s);
    document(u"IZD"_s, 2, QString());
    PassProgress quiet;
    quiet.stopAtCheck = 1;
    const auto stopped = pass(quiet, request());
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped.value(), RunEnd::Stopped);
    EXPECT_TRUE(quiet.lines.isEmpty());
}

TEST_P(LinkedDocumentsTest, references_name_their_order_by_a_checked_key)
{
    const auto key = parseDocumentKey(u"01/PRN/3"_s);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->unit, u"01"_s);
    EXPECT_EQ(key->kind, u"PRN"_s);
    EXPECT_EQ(key->number, 3);
    // The number part has to be a number from end to end: text after the digits makes the whole
    // key invalid instead of leaving 0. A key of two parts is refused as well.
    EXPECT_FALSE(parseDocumentKey(u"01/R/0 OR 1=1"_s));
    EXPECT_FALSE(parseDocumentKey(u"01/R"_s));
    // Rounding to three places would turn 2.3009 into 2.301 and part this pair, while cutting
    // leaves 2.300. A tolerance is not the rule either, as 2.299 is only 0.001 away from 2.3 and
    // is still another quantity. The negative pair agrees once its last digits are gone.
    EXPECT_TRUE(sameQuantity(core::Decimal::fromFloatShortest(2.3f),
                             core::Decimal::fromFloatShortest(2.3009f)));
    EXPECT_FALSE(sameQuantity(core::Decimal::fromFloatShortest(2.3f),
                              core::Decimal::fromFloatShortest(2.299f)));
    EXPECT_TRUE(sameQuantity(core::Decimal::fromFloatShortest(-1.0001f),
                             core::Decimal::fromFloatShortest(-1.0005f)));

    // A dismantling order named by a stock document is costed in the pass.
    add(u"PRZZRNL2024"_s, {{u"PRZZRNL_JED"_s, u"01"_s},
                           {u"PRZZRNL_ISP"_s, u"PRN"_s},
                           {u"PRZZRNL_RBR"_s, 3},
                           {u"PRZZRNL_I_JED"_s, u"01"_s},
                           {u"PRZZRNL_I_ISP"_s, u"IZD"_s},
                           {u"PRZZRNL_I_RBR"_s, 3}});
    add(u"PRZPRNLS2024"_s, {{u"PRZPRNLS_JED"_s, u"01"_s},
                            {u"PRZPRNLS_ISP"_s, u"PRN"_s},
                            {u"PRZPRNLS_RBR"_s, 3},
                            {u"PRZPRNLS_TRID"_s, u"X1"_s},
                            {u"PRZPRNLS_ART"_s, u"T1"_s}});
    // The order names no receiving document, so there are no lines to share the 40.00 among. The
    // item is costed all the same, at 40.00 for 1 piece.
    stock(u"IZD"_s, 3, 1, u"R"_s, u"T1"_s, 1, "40.00", "40.00", {{u"PDOK_TRID"_s, u"X1"_s}});
    document(u"IZD"_s, 3, u"PRZRRNL 01/PRN/3"_s);
    // A work order whose number is not a number touches nothing.
    add(u"PRNL2024"_s, {{u"PRNL_JED"_s, u"01"_s},
                        {u"PRNL_ISP"_s, u"R"_s},
                        {u"PRNL_RBR"_s, 0},
                        {u"PRNL_I_KOL"_s, 1.0f},
                        {u"PRNL_I_NV"_s, amount("5.00")}});
    // The row above has the number 0, so a key read only as far as its digits would find it. Its
    // 5.00 is the marker: it has to come out unchanged, while the pass still completes and costs
    // the order of the other header.
    document(u"IZD"_s, 4, u"RNL 01/R/0 OR 1=1"_s);
    EXPECT_DONE(pass());
    EXPECT_EQ(priceValue(u"PRZPRNLS2024"_s, u"PRZPRNLS_"_s), QStringList{u"40.0000/40.00"_s});
    EXPECT_EQ(amounts(u"SELECT PRNL_I_NV FROM PRNL2024"_s, {{"PRNL_I_NV", 2}}),
              QStringList{u"5.00"_s});
}

TEST_P(LinkedDocumentsTest, a_transfer_carries_its_values_and_refreshes_retail_prices)
{
    kind(u"MSK"_s, 2);
    document(u"MSK"_s, 1, u"PRE"_s);
    stock(u"MSK"_s, 1, 1, u"R"_s, u"A1"_s, 10, "5.00", "50.00");
    stock(u"MSK"_s, 1, 2, u"R"_s, u"A2"_s, 2.5f, "4.00", "10.00");
    const auto transferLine = [&](int position, const QString &article, float quantity,
                                  const char *costs, float rate) {
        add(u"PPRE2024"_s, {{u"PPRE_JED"_s, u"01"_s},
                            {u"PPRE_ISP"_s, u"MSK"_s},
                            {u"PPRE_RBR"_s, 1},
                            {u"PPRE_POZ"_s, position},
                            {u"PPRE_DAT"_s, day(2024, 2, 1)},
                            {u"PPRE_VP"_s, u"R"_s},
                            {u"PPRE_ART"_s, article},
                            {u"PPRE_KOL"_s, quantity},
                            {u"PPRE_U_JED"_s, u"02"_s},
                            {u"PPRE_U_ISP"_s, u"MUL"_s},
                            {u"PPRE_U_RBR"_s, 1},
                            {u"PPRE_U_POZ"_s, position},
                            {u"PPRE_U_ART"_s, article},
                            {u"PPRE_U_IZT"_s, amount(costs)},
                            {u"PPRE_U_SZT"_s, rate}});
    };
    transferLine(1, u"A1"_s, 10, "5.00", 10);
    transferLine(2, u"A2"_s, 2.5f, "0", 0);
    // The receiving unit has a stock row for position 1 alone. The transfer line of A2 has to get
    // its values without such a counterpart.
    add(u"PDOK2024"_s, {{u"PDOK_JED"_s, u"02"_s},
                        {u"PDOK_ISP"_s, u"MUL"_s},
                        {u"PDOK_RBR"_s, 1},
                        {u"PDOK_POZ"_s, 1},
                        {u"PDOK_ART"_s, u"A1"_s},
                        {u"PDOK_KOL"_s, 10.0f}});
    // The retail price of A2 on the transfer's day.
    retailReceipt(u"A2"_s);

    // "Onvtrid?:" ticked: the purchase values only.
    PurchaseValueRequest r = request();
    r.noRetailRefresh = true;
    PassProgress progress;
    EXPECT_DONE(pass(progress, r));
    EXPECT_EQ(progress.lines, QStringList{u"PREZADUŽIVANJE:01/MSK/1"_s});
    // First the sending price and the receiving price before costs, then the values of both, and
    // last the receiving price and value with costs.
    const auto transferValues = [&] {
        return amounts(u"SELECT PPRE_NC,PPRE_U_FC,PPRE_NV,PPRE_U_FV,PPRE_U_NC,PPRE_U_NV FROM "
                       u"PPRE2024 ORDER BY PPRE_POZ"_s,
                       {{"PPRE_NC", 2},
                        {"PPRE_U_FC", 2},
                        {"PPRE_NV", 2},
                        {"PPRE_U_FV", 2},
                        {"PPRE_U_NC", 2},
                        {"PPRE_U_NV", 2}});
    };
    EXPECT_EQ(transferValues(), (QStringList{u"5.00/5.00/50.00/50.00/5.50/55.00"_s,
                                             u"4.00/4.00/10.00/10.00/4.00/10.00"_s}));
    // The receiving unit takes the goods in without the dependent costs.
    EXPECT_EQ(priceValue(u"PDOK2024"_s, u"PDOK_"_s, u"PDOK_JED = '02'"_s),
              QStringList{u"5.0000/50.00"_s});
    // The filter on unit and kind keeps the receipt of A2 and the row of unit 02 out, as they
    // share PDOK2024 with the transfer's own lines.
    const auto retail = [&](const QString &table, const QString &p) {
        return retailValues(
            table, p, p + u"JED = '01' AND "_s + p + u"ISP = 'MSK' ORDER BY "_s + p + u"POZ"_s);
    };
    EXPECT_EQ(retail(u"PPRE2024"_s, u"PPRE_"_s), (QStringList{u"0.00/0.00"_s, u"0.00/0.00"_s}));
    const auto totals = [&] {
        return amounts(u"SELECT ZDOK_NV,ZDOK_VBP,ZDOK_VPN,ZDOK_VSP FROM ZDOK2024"_s,
                       {{"ZDOK_NV", 2}, {"ZDOK_VBP", 2}, {"ZDOK_VPN", 2}, {"ZDOK_VSP", 2}});
    };
    // The header is totalled together with the retail refresh. With the refresh turned off even
    // ZDOK_NV stays at 0, although the lines have their purchase values by now.
    EXPECT_EQ(totals(), QStringList{u"0.00/0.00/0.00/0.00"_s});

    // Not ticked: A2 takes its price on the day; A1 has none and keeps its own.
    EXPECT_DONE(pass(progress, request()));
    EXPECT_EQ(retail(u"PPRE2024"_s, u"PPRE_"_s), (QStringList{u"0.00/0.00"_s, u"20.00/25.00"_s}));
    EXPECT_EQ(retail(u"PDOK2024"_s, u"PDOK_"_s), (QStringList{u"0.00/0.00"_s, u"20.00/25.00"_s}));
    EXPECT_EQ(rows(u"SELECT PPRE_POR FROM PPRE2024 ORDER BY PPRE_POZ"_s),
              (QStringList{QString(), u"P25"_s}));
    // The purchase total is 50.00 + 10.00 = 60.00 from both lines. The retail totals come from A2
    // alone, 2.5 × 8.00 = 20.00 and 2.5 × 10.00 = 25.00, because A1 found no price.
    EXPECT_EQ(totals(), QStringList{u"60.00/20.00/0.00/25.00"_s});
}

class WorkOrderTest : public LinkedDocumentsTest
{
protected:
    // Work order 01/RNL/<number> of `type`; its materials on 01/IZR/<number>, its products on
    // 01/PRR/<number>, named by the material document's reference.
    void workOrder(int number, int type)
    {
        // The order's type lives in this row, while the header written below belongs to the
        // material document. The pass reaches the order through that header's reference, so the
        // order and the product document need no header of their own.
        add(u"ZRNL2024"_s, {{u"ZRNL_JED"_s, u"01"_s},
                            {u"ZRNL_ISP"_s, u"RNL"_s},
                            {u"ZRNL_RBR"_s, number},
                            {u"ZRNL_TIP"_s, type}});
        document(u"IZR"_s, number, u"RNL 01/RNL/%1"_s.arg(number));
    }
    // One row has a material side (I_) and a product side (U_). In the type 1 tests both sides
    // name the product, and the stock lines of the materials point to it through PDOK_NOR. In the
    // type 2 test the material side names the material itself, as the stock lines do.
    void orderLine(int number, int position, const QString &material, float used,
                   const QString &product, float made, const char *costs = "0")
    {
        add(u"PRNL2024"_s, {{u"PRNL_JED"_s, u"01"_s},
                            {u"PRNL_ISP"_s, u"RNL"_s},
                            {u"PRNL_RBR"_s, number},
                            {u"PRNL_POZ"_s, position},
                            {u"PRNL_I_JED"_s, u"01"_s},
                            {u"PRNL_I_ISP"_s, u"IZR"_s},
                            {u"PRNL_I_RBR"_s, number},
                            {u"PRNL_I_ART"_s, material},
                            {u"PRNL_I_KOL"_s, used},
                            {u"PRNL_U_JED"_s, u"01"_s},
                            {u"PRNL_U_ISP"_s, u"PRR"_s},
                            {u"PRNL_U_RBR"_s, number},
                            {u"PRNL_U_ART"_s, product},
                            {u"PRNL_U_KOL"_s, made},
                            {u"PRNL_U_IZT"_s, amount(costs)}});
    }
    // Here the value comes before the price, the other way round from priceValue(). The three
    // pairs are the material used, the product before costs and the product with costs.
    QStringList orderValues()
    {
        return amounts(u"SELECT PRNL_I_NV,PRNL_I_NC,PRNL_U_FV,PRNL_U_FC,PRNL_U_NV,PRNL_U_NC "
                       u"FROM PRNL2024 ORDER BY PRNL_RBR,PRNL_POZ"_s,
                       {{"PRNL_I_NV", 2},
                        {"PRNL_I_NC", 4},
                        {"PRNL_U_FV", 2},
                        {"PRNL_U_FC", 4},
                        {"PRNL_U_NV", 2},
                        {"PRNL_U_NC", 4}});
    }
};

TEST_P(WorkOrderTest, a_type_1_line_costs_its_product_and_warns_of_a_material_without_price)
{
    workOrder(1, 1);
    orderLine(1, 1, u"P1"_s, 4, u"P1"_s, 2, "1.00");
    stock(u"IZR"_s, 1, 1, u"R"_s, u"M1"_s, 2, "5.00", "10.00", {{u"PDOK_NOR"_s, u"P1"_s}});
    stock(u"IZR"_s, 1, 1, u"R"_s, u"M2"_s, 2, "1.25", "2.50", {{u"PDOK_NOR"_s, u"P1"_s}});
    // A service line is no material.
    stock(u"IZR"_s, 1, 1, u"U"_s, u"S1"_s, 1, "9.00", "9.00", {{u"PDOK_NOR"_s, u"P1"_s}});
    stock(u"PRR"_s, 1, 1, u"R"_s, u"P1"_s, 2, "0", "0");
    PassProgress progress;
    EXPECT_DONE(pass(progress, request()));
    // The materials are worth 10.00 + 2.50 = 12.50; the service's 9.00 is not in it. 12.50 / 4
    // used is 3.125 and is stored as 3.12, so this price has two places and the half is not
    // carried up. The 2 pieces made cost 12.50 / 2 = 6.25 each, and with costs of 1.00 the value
    // is 13.50, or 6.75 each. The product's stock line takes the values with costs.
    EXPECT_EQ(orderValues(), QStringList{u"12.50/3.1200/12.50/6.2500/13.50/6.7500"_s});
    EXPECT_EQ(priceValue(u"PDOK2024"_s, u"PDOK_"_s, u"PDOK_ISP = 'PRR'"_s),
              QStringList{u"6.7500/13.50"_s});
    EXPECT_EQ(progress.lines, QStringList{u"RADNI NALOG:01/RNL/1"_s});

    // A material without a price is reported; in mode 2 the run stops before pass 3 and
    // records nothing.
    run(u"UPDATE PDOK2024 SET PDOK_NC = ? WHERE PDOK_ART = 'M2'"_s, {QVariant(0.0)});
    PassProgress second;
    // In a run over the whole range the warning is one more line in the log: the run completes and
    // no message is shown.
    EXPECT_DONE(pass(second, request()));
    EXPECT_EQ(second.lines,
              (QStringList{u"RADNI NALOG:01/RNL/1"_s, u"Za artikl M2 nabavna cijena = 0 ???"_s}));
    EXPECT_TRUE(prompts().isEmpty());

    // The unit is already marked as calculated to 31 December, while the request below ends on 30
    // June. If the run recorded its end, this date would change, so finding it untouched at the
    // end shows that nothing was recorded.
    run(u"UPDATE PJED SET PJED_ONV = ? WHERE PJED_SIF = '01'"_s, {day(2024, 12, 31)});
    PurchaseValueRequest one = request(2);
    // This test goes through RunCalculation and so asks for the linked documents by this flag. The
    // pass() helper calls their update itself, and the requests given to it leave the flag alone.
    one.linkedDocuments = true;
    one.to = QDate(2024, 6, 30);
    one.documentUnit = u"01"_s;
    one.documentKind = u"IZR"_s;
    one.documentNumber = 1;
    PassProgress third;
    const auto ended = RunCalculation(db(), settings(), one, third);
    ASSERT_TRUE(ended) << ended.failure().detail.toStdString();
    // Halted is a third way to end, beside Completed and Stopped: here the data ends the run, not
    // the user, whose running flag is still up.
    EXPECT_EQ(ended.value(), RunEnd::Halted);
    EXPECT_EQ(prompts(), QStringList{linkedtext::NoMaterialPrice});
    EXPECT_FALSE(third.lines.contains(runtext::Pass3));
    EXPECT_FALSE(third.lines.contains(runtext::Pass2Done));
    EXPECT_EQ(calculatedTo(u"01"_s), u"31.12.2024|"_s);
}

TEST_P(WorkOrderTest, a_type_2_order_gives_its_first_line_and_first_product_line_the_total)
{
    workOrder(2, 2);
    orderLine(2, 1, u"M1"_s, 1, u"P1"_s, 4);
    orderLine(2, 2, u"M2"_s, 2, u"P1"_s, 4);
    orderLine(2, 3, u"M3"_s, 3, u"P1"_s, 4);
    stock(u"IZR"_s, 2, 1, u"R"_s, u"M1"_s, 1, "10.00", "10.00");
    stock(u"IZR"_s, 2, 2, u"R"_s, u"M2"_s, 2, "10.00", "20.00");
    stock(u"IZR"_s, 2, 3, u"R"_s, u"M3"_s, 3, "10.00", "30.00");
    // The product document's lines entered out of position order.
    stock(u"PRR"_s, 2, 2, u"R"_s, u"P1"_s, 1, "0", "0");
    stock(u"PRR"_s, 2, 1, u"R"_s, u"P1"_s, 4, "0", "0");
    EXPECT_DONE(pass());
    // The materials add up to 10.00 + 20.00 + 30.00 = 60.00, which is 15.00 for each of the 4
    // pieces made. All three lines name the same product, so putting the total on each of them
    // would count it three times. Every line still gets the value of its own material.
    EXPECT_EQ(orderValues(), (QStringList{u"10.00/10.0000/60.00/15.0000/60.00/15.0000"_s,
                                          u"20.00/10.0000/0.00/0.0000/0.00/0.0000"_s,
                                          u"30.00/10.0000/0.00/0.0000/0.00/0.0000"_s}));
    // Position 1 takes the 60.00 although it was inserted second, and its quantity of 4 gives the
    // 15.00. Position 2 stays at 0.
    EXPECT_EQ(amounts(u"SELECT PDOK_NC,PDOK_NV FROM PDOK2024 WHERE PDOK_ISP = 'PRR' ORDER BY "
                      u"PDOK_POZ"_s,
                      {{"PDOK_NC", 4}, {"PDOK_NV", 2}}),
              (QStringList{u"15.0000/60.00"_s, u"0.0000/0.00"_s}));

    // DOBR_CHANV 1: the materials are valued again, the products are left alone.
    add(u"DOBR"_s, {{u"DOBR_SIF"_s, u"RNL"_s}, {u"DOBR_CHANV"_s, 1}});
    // The stock line's value changes but its price stays at 10.00, and the order line still comes
    // to 14.00, so that price is worked out from the value and the quantity. Had the product been
    // costed again, the total of 14.00 + 20.00 + 30.00 = 64.00 would have given 16.00 a piece
    // instead of 15.00.
    run(u"UPDATE PDOK2024 SET PDOK_NV = ? WHERE PDOK_ART = 'M1'"_s, {QVariant(14.0)});
    EXPECT_DONE(pass());
    EXPECT_EQ(orderValues().first(), u"14.00/14.0000/60.00/15.0000/60.00/15.0000"_s);
    EXPECT_EQ(priceValue(u"PDOK2024"_s, u"PDOK_"_s, u"PDOK_ISP = 'PRR' AND PDOK_POZ = 1"_s),
              QStringList{u"15.0000/60.00"_s});
}

TEST_P(WorkOrderTest, an_order_of_another_type_is_left_and_one_without_a_type_is_of_type_1)
{
    workOrder(3, 3);
    document(u"IZR"_s, 4, u"RNL 01/RNL/4"_s); // no ZRNL row
    // Both orders get the same rows, so the difference in the result comes from the type. Order 3
    // keeps its zeros on the order line and on the product, and the log does not name it either.
    for (int number : {3, 4}) {
        orderLine(number, 1, u"P1"_s, 1, u"P1"_s, 1);
        stock(u"IZR"_s, number, 1, u"R"_s, u"M1"_s, 1, "5.00", "5.00", {{u"PDOK_NOR"_s, u"P1"_s}});
        stock(u"PRR"_s, number, 1, u"R"_s, u"P1"_s, 1, "0", "0");
    }
    PassProgress progress;
    EXPECT_DONE(pass(progress, request()));
    EXPECT_EQ(orderValues(), (QStringList{u"0.00/0.0000/0.00/0.0000/0.00/0.0000"_s,
                                          u"5.00/5.0000/5.00/5.0000/5.00/5.0000"_s}));
    EXPECT_EQ(priceValue(u"PDOK2024"_s, u"PDOK_"_s, u"PDOK_ISP = 'PRR'"_s),
              (QStringList{u"0.0000/0.00"_s, u"5.0000/5.00"_s}));
    EXPECT_EQ(progress.lines, QStringList{u"RADNI NALOG:01/RNL/4"_s});
}

TEST_P(WorkOrderTest, a_material_without_a_price_on_any_line_halts_a_one_document_run)
{
    workOrder(5, 1);
    orderLine(5, 1, u"P1"_s, 1, u"P1"_s, 1);
    orderLine(5, 2, u"P2"_s, 1, u"P2"_s, 1);
    stock(u"IZR"_s, 5, 1, u"R"_s, u"M1"_s, 1, "0", "0", {{u"PDOK_NOR"_s, u"P1"_s}});
    stock(u"IZR"_s, 5, 2, u"R"_s, u"M2"_s, 1, "3.00", "3.00", {{u"PDOK_NOR"_s, u"P2"_s}});
    PurchaseValueRequest one = request(2);
    one.documentUnit = u"01"_s;
    one.documentKind = u"IZR"_s;
    one.documentNumber = 5;
    // The message is shown, with no transaction left open behind it.
    core::SyLibClsMsg &service = *core::app().MessageService;
    // Remembers the message script in use and puts it back when the test ends, also when an ASSERT
    // leaves early. `script` is initialised from `service`, so `service` has to stay declared
    // before it. The presenter is removed first in the destructor, because it refers to this
    // object and must not outlive it.
    struct Shown
    {
        core::SyLibClsMsg &service;
        std::shared_ptr<core::MessageScript> script = service.script();
        QStringList messages{}; // text, buttons, title, open transactions
        ~Shown()
        {
            service.setPresenter({});
            service.setScript(script);
        }
    } shown{service};
    // With the script taken away, the message reaches the presenter below, which can look at the
    // state of the connection while the message is up.
    service.setScript(nullptr);
    service.setPresenter([&](const core::MessageRequest &request) {
        // The depth has to be read in here. Once the pass has returned, it would no longer tell
        // whether a transaction was open while the user was being asked. The expected text ends in
        // 0 for that reason.
        shown.messages << u"%1|%2|%3|%4"_s.arg(request.prompt)
                              .arg(request.buttons)
                              .arg(request.title)
                              .arg(core::TransactionGuard::depth(db().Connection()));
        return 1;
    });
    PassProgress progress;
    const auto ended = pass(progress, one);
    ASSERT_TRUE(ended) << ended.failure().detail.toStdString();
    EXPECT_EQ(ended.value(), RunEnd::Halted);
    EXPECT_EQ(shown.messages, QStringList{linkedtext::NoMaterialPrice + u"|48|"_s +
                                          core::programTitle() + u"|0"_s});
    // The order is stored before the run halts; the later line's price does not lift the stop.
    EXPECT_EQ(orderValues(), (QStringList{u"0.00/0.0000/0.00/0.0000/0.00/0.0000"_s,
                                          u"3.00/3.0000/3.00/3.0000/3.00/3.0000"_s}));
    EXPECT_EQ(progress.lines,
              (QStringList{u"RADNI NALOG:01/RNL/5"_s, u"Za artikl M1 nabavna cijena = 0 ???"_s}));
}

TEST_P(WorkOrderTest, a_stop_inside_a_transfer_or_a_work_order_rolls_that_document_back)
{
    // A work order finished before the stop, then a transfer stopped at its second line.
    workOrder(1, 1);
    orderLine(1, 1, u"P1"_s, 1, u"P1"_s, 1);
    stock(u"IZR"_s, 1, 1, u"R"_s, u"M1"_s, 1, "5.00", "5.00", {{u"PDOK_NOR"_s, u"P1"_s}});
    kind(u"MSK"_s, 2);
    document(u"MSK"_s, 1, u"PRE"_s);
    for (int position : {1, 2}) {
        stock(u"MSK"_s, 1, position, u"R"_s, u"A1"_s, 1, "2.00", "2.00");
        add(u"PPRE2024"_s, {{u"PPRE_JED"_s, u"01"_s},
                            {u"PPRE_ISP"_s, u"MSK"_s},
                            {u"PPRE_RBR"_s, 1},
                            {u"PPRE_POZ"_s, position},
                            {u"PPRE_VP"_s, u"R"_s},
                            {u"PPRE_ART"_s, u"A1"_s},
                            {u"PPRE_KOL"_s, 1.0f},
                            {u"PPRE_U_JED"_s, u"02"_s},
                            {u"PPRE_U_ISP"_s, u"MUL"_s},
                            {u"PPRE_U_RBR"_s, 1},
                            {u"PPRE_U_POZ"_s, position},
                            {u"PPRE_U_ART"_s, u"A1"_s}});
        // The receiving unit has a stock row for both positions, so the rollback can be seen in
        // PDOK2024 as well as in PPRE2024.
        add(u"PDOK2024"_s, {{u"PDOK_JED"_s, u"02"_s},
                            {u"PDOK_ISP"_s, u"MUL"_s},
                            {u"PDOK_RBR"_s, 1},
                            {u"PDOK_POZ"_s, position},
                            {u"PDOK_ART"_s, u"A1"_s},
                            {u"PDOK_KOL"_s, 1.0f}});
    }
    PassProgress progress;
    progress.stopAtCheck = 5; // poll, the order's line, poll, the transfer's first and second
    const auto ended = pass(progress, request());
    ASSERT_TRUE(ended) << ended.failure().detail.toStdString();
    // The work order was finished in its own transaction and keeps its 5.00. The transfer's first
    // line had passed check 4 before the stop came at check 5, and it is taken back in both
    // tables.
    EXPECT_EQ(ended.value(), RunEnd::Stopped);
    EXPECT_EQ(orderValues(), QStringList{u"5.00/5.0000/5.00/5.0000/5.00/5.0000"_s});
    EXPECT_EQ(priceValue(u"PPRE2024"_s, u"PPRE_"_s),
              (QStringList{u"0.0000/0.00"_s, u"0.0000/0.00"_s}));
    EXPECT_EQ(priceValue(u"PDOK2024"_s, u"PDOK_"_s, u"PDOK_JED = '02'"_s),
              (QStringList{u"0.0000/0.00"_s, u"0.0000/0.00"_s}));
    EXPECT_EQ(progress.lines, QStringList{u"PREZADUŽIVANJE:01/MSK/1"_s});

    // A work order stopped at its second line keeps neither line nor product.
    workOrder(2, 1);
    for (int position : {1, 2}) {
        orderLine(2, position, u"P1"_s, 1, u"P1"_s, 1);
        stock(u"IZR"_s, 2, position, u"R"_s, u"M1"_s, 1, "4.00", "4.00",
              {{u"PDOK_NOR"_s, u"P1"_s}});
        stock(u"PRR"_s, 2, position, u"R"_s, u"P1"_s, 1, "0", "0");
    }
    // The request is narrowed to the new material document, so the transfer and the finished order
    // are not walked again, and the new progress counts its first check at this document's header.
    PurchaseValueRequest one = request(2);
    one.documentUnit = u"01"_s;
    one.documentKind = u"IZR"_s;
    one.documentNumber = 2;
    PassProgress second;
    second.stopAtCheck = 3; // poll, first line, second line
    const auto stopped = pass(second, one);
    ASSERT_TRUE(stopped) << stopped.failure().detail.toStdString();
    EXPECT_EQ(stopped.value(), RunEnd::Stopped);
    // The first line would have been worth 4.00 on both sides. Zeros on both lines show that a
    // work order, like a transfer, is stored whole or not at all.
    EXPECT_EQ(amounts(u"SELECT PRNL_I_NV,PRNL_U_NV FROM PRNL2024 WHERE PRNL_RBR = 2"_s,
                      {{"PRNL_I_NV", 2}, {"PRNL_U_NV", 2}}),
              (QStringList{u"0.00/0.00"_s, u"0.00/0.00"_s}));
    EXPECT_EQ(priceValue(u"PDOK2024"_s, u"PDOK_"_s, u"PDOK_ISP = 'PRR' AND PDOK_RBR = 2"_s),
              (QStringList{u"0.0000/0.00"_s, u"0.0000/0.00"_s}));
}

TEST_P(LinkedDocumentsTest, a_transfer_of_an_excluded_kind_keeps_its_retail_prices)
{
    // Two transfers alike but for their kind; the second kind is one of quotes and orders.
    kind(u"MSK"_s, 2);
    // RISP_NOKUR is the one thing that sets this kind apart from MSK, so a difference in the
    // results below has to come from it.
    kind(u"MSP"_s, 2, {{u"RISP_NOKUR"_s, 1}});
    for (const QString &k : {u"MSK"_s, u"MSP"_s}) {
        document(k, 1, u"PRE"_s);
        stock(k, 1, 1, u"R"_s, u"A2"_s, 2.5f, "4.00", "10.00");
        add(u"PPRE2024"_s, {{u"PPRE_JED"_s, u"01"_s},
                            {u"PPRE_ISP"_s, k},
                            {u"PPRE_RBR"_s, 1},
                            {u"PPRE_POZ"_s, 1},
                            {u"PPRE_DAT"_s, day(2024, 2, 1)},
                            {u"PPRE_VP"_s, u"R"_s},
                            {u"PPRE_ART"_s, u"A2"_s},
                            {u"PPRE_KOL"_s, 2.5f}});
    }
    retailReceipt(u"A2"_s);
    EXPECT_DONE(pass());
    // Both carry their purchase values; only the first is priced again and re-totalled.
    EXPECT_EQ(priceValue(u"PPRE2024"_s, u"PPRE_"_s),
              (QStringList{u"4.0000/10.00"_s, u"4.0000/10.00"_s}));
    // The filter on the two kinds keeps out the receipt that supplies the retail price. Sorting by
    // kind puts MSK before MSP, as in the expected pairs.
    const auto retail = [&](const QString &table, const QString &p) {
        return retailValues(table, p, p + u"ISP IN ('MSK', 'MSP') ORDER BY "_s + p + u"ISP"_s);
    };
    EXPECT_EQ(retail(u"PPRE2024"_s, u"PPRE_"_s), (QStringList{u"20.00/25.00"_s, u"0.00/0.00"_s}));
    EXPECT_EQ(retail(u"PDOK2024"_s, u"PDOK_"_s), (QStringList{u"20.00/25.00"_s, u"0.00/0.00"_s}));
    // The MSK header takes 2.5 × 4.00 = 10.00 and the retail totals of its line. The MSP header
    // stays at 0 even for the purchase value, although its line has 10.00.
    EXPECT_EQ(
        amounts(u"SELECT ZDOK_NV,ZDOK_VBP,ZDOK_VPN,ZDOK_VSP FROM ZDOK2024 ORDER BY ZDOK_ISP"_s,
                {{"ZDOK_NV", 2}, {"ZDOK_VBP", 2}, {"ZDOK_VPN", 2}, {"ZDOK_VSP", 2}}),
        (QStringList{u"10.00/20.00/0.00/25.00"_s, u"0.00/0.00/0.00/0.00"_s}));
}

TEST_P(LinkedDocumentsTest, a_delivery_note_to_a_consignment_depot_carries_its_values)
{
    // Unit 05 and kind KPR lead from the note 01/OTK/1 to the depot's document 05/KPR/1, which has
    // the same number.
    kind(u"OTK"_s, 2,
         {{u"RISP_KIKDEF"_s, 1},
          {u"RISP_KIKDOK"_s, 1},
          {u"RISP_KIKJED"_s, u"05"_s},
          {u"RISP_KIKISP"_s, u"KPR"_s}});
    kind(u"KPR"_s, 1);
    // This kind has none of the consignment columns. Its documents get the same rows as those of
    // OTK, so they show that the setting alone does not carry values.
    kind(u"OTX"_s, 2);
    for (const QString &k : {u"OTK"_s, u"OTX"_s}) {
        document(k, 1, u"OTP"_s);
        stock(k, 1, 1, u"R"_s, u"A1"_s, 2, "3.00", "6.00");
        // Two equal rows stand against one stock line. The second has to stay at 0, or the 6.00
        // would be counted twice.
        for (int i = 0; i < 2; ++i)
            add(u"POTP2024"_s, {{u"POTP_JED"_s, u"01"_s},
                                {u"POTP_ISP"_s, k},
                                {u"POTP_RBR"_s, 1},
                                {u"POTP_POZ"_s, i + 1},
                                {u"POTP_VP"_s, u"R"_s},
                                {u"POTP_ART"_s, u"A1"_s},
                                {u"POTP_KOL"_s, 2.0f}});
    }
    add(u"PDOK2024"_s, {{u"PDOK_JED"_s, u"05"_s},
                        {u"PDOK_ISP"_s, u"KPR"_s},
                        {u"PDOK_RBR"_s, 1},
                        {u"PDOK_POZ"_s, 1},
                        {u"PDOK_ART"_s, u"A1"_s},
                        {u"PDOK_KOL"_s, 2.0f}});
    // Without the consignment setting nothing moves.
    EXPECT_DONE(pass());
    EXPECT_EQ(priceValue(u"POTP2024"_s, u"POTP_"_s, u"POTP_NV <> 0"_s), QStringList());

    // The data is the same as in the pass before, which left zeros, so the values found below come
    // from this second run with the setting on.
    TradeSettings consignment = settings();
    consignment.DcfgTrgKomisija = 1;
    PassProgress progress;
    EXPECT_DONE(pass(progress, request(), consignment));
    // One stock line pairs with one delivery-note row; a kind without the flags is left.
    EXPECT_EQ(
        priceValue(u"POTP2024"_s, u"POTP_"_s),
        (QStringList{u"3.0000/6.00"_s, u"0.0000/0.00"_s, u"0.0000/0.00"_s, u"0.0000/0.00"_s}));
    EXPECT_EQ(priceValue(u"PDOK2024"_s, u"PDOK_"_s, u"PDOK_JED = '05'"_s),
              QStringList{u"3.0000/6.00"_s});
    EXPECT_EQ(progress.lines, QStringList{u"OTPREMNICA:01/OTK/1"_s});
}

TEST_P(LinkedDocumentsTest, a_return_from_the_depot_carries_into_the_delivery_note_it_names)
{
    kind(u"KVR"_s, 2);
    // The note's kind names KVR, the kind of the return, in RISP_KIKISP; KVR itself has no such
    // columns.
    kind(u"OTK"_s, 2,
         {{u"RISP_KIKDEF"_s, 1},
          {u"RISP_KIKDOK"_s, 1},
          {u"RISP_KIKJED"_s, u"05"_s},
          {u"RISP_KIKISP"_s, u"KVR"_s}});
    // The return is the one document with a header here. The pass gets to the delivery note
    // through the key in this reference.
    document(u"KVR"_s, 7, u"OTP 01/OTK/7"_s);
    stock(u"KVR"_s, 7, 1, u"R"_s, u"A1"_s, 1, "2.00", "2.00");
    // The note's own stock line is a target in this case, not a source. It starts at 0 and takes
    // the 2.00 from the return, just as the POTP2024 row does.
    stock(u"OTK"_s, 7, 1, u"R"_s, u"A1"_s, 1, "0", "0");
    add(u"POTP2024"_s, {{u"POTP_JED"_s, u"01"_s},
                        {u"POTP_ISP"_s, u"OTK"_s},
                        {u"POTP_RBR"_s, 7},
                        {u"POTP_VP"_s, u"R"_s},
                        {u"POTP_ART"_s, u"A1"_s},
                        {u"POTP_KOL"_s, 1.0f}});
    TradeSettings consignment = settings();
    consignment.DcfgTrgKomisija = 1;
    PassProgress progress;
    EXPECT_DONE(pass(progress, request(), consignment));
    EXPECT_EQ(priceValue(u"POTP2024"_s, u"POTP_"_s), QStringList{u"2.0000/2.00"_s});
    EXPECT_EQ(priceValue(u"PDOK2024"_s, u"PDOK_"_s, u"PDOK_ISP = 'OTK'"_s),
              QStringList{u"2.0000/2.00"_s});
    // The log names the delivery note that was updated, not the return that led to it.
    EXPECT_EQ(progress.lines, QStringList{u"OTPREMNICA:01/OTK/7"_s});
}

TEST_P(LinkedDocumentsTest, under_profile_59_a_transfer_takes_the_receiving_retail_prices)
{
    kind(u"MSK"_s, 3);
    document(u"MSK"_s, 1, u"PRE"_s);
    stock(u"MSK"_s, 1, 1, u"R"_s, u"A1"_s, 2, "3.00", "6.00");
    // The purchase columns already hold what the pass would write, 3.00 and 6.00, so the retail
    // columns are what changes. The six receiving amounts all differ, which would expose a mix-up
    // between columns. This test gives A1 no receipt and no price-list row, so the amounts below
    // come from the PPRE_U_ columns.
    add(u"PPRE2024"_s, {{u"PPRE_JED"_s, u"01"_s},
                        {u"PPRE_ISP"_s, u"MSK"_s},
                        {u"PPRE_RBR"_s, 1},
                        {u"PPRE_POZ"_s, 1},
                        {u"PPRE_VP"_s, u"R"_s},
                        {u"PPRE_ART"_s, u"A1"_s},
                        {u"PPRE_KOL"_s, 2.0f},
                        {u"PPRE_NC"_s, amount("3.00")},
                        {u"PPRE_NV"_s, amount("6.00")},
                        {u"PPRE_U_FC"_s, amount("3.00")},
                        {u"PPRE_U_FV"_s, amount("6.00")},
                        {u"PPRE_U_CBP"_s, amount("4.00")},
                        {u"PPRE_U_VBP"_s, amount("8.00")},
                        {u"PPRE_U_CPN"_s, amount("0.10")},
                        {u"PPRE_U_VPN"_s, amount("0.20")},
                        {u"PPRE_U_CSP"_s, amount("5.00")},
                        {u"PPRE_U_VSP"_s, amount("10.00")}});
    TradeSettings profile = settings();
    profile.DcfgKor = 59;
    // pass() takes the progress by reference, so it needs a named object. The lambda makes one and
    // still leaves the macro a single expression.
    EXPECT_DONE([&] {
        PassProgress progress;
        return pass(progress, request(), profile);
    }());
    const auto retail = [&](const QString &table, const QString &p) {
        // Owns the column names that the c_str() pointers below refer to. It has to stay alive and
        // unchanged until amounts() has returned, as adding a name later could move the strings.
        std::vector<std::string> names;
        for (const char *f : {"CBP", "VBP", "CPN", "VPN", "CSP", "VSP"})
            names.push_back((p + QLatin1String(f)).toStdString());
        return amounts(u"SELECT * FROM "_s + table + u" WHERE "_s + p + u"ISP = 'MSK'"_s,
                       {{names[0].c_str(), 2},
                        {names[1].c_str(), 2},
                        {names[2].c_str(), 2},
                        {names[3].c_str(), 2},
                        {names[4].c_str(), 2},
                        {names[5].c_str(), 2}});
    };
    EXPECT_EQ(retail(u"PPRE2024"_s, u"PPRE_"_s), QStringList{u"4.00/8.00/0.10/0.20/5.00/10.00"_s});
    EXPECT_EQ(retail(u"PDOK2024"_s, u"PDOK_"_s), QStringList{u"4.00/8.00/0.10/0.20/5.00/10.00"_s});
    // With a single line the header repeats its values: for 2 pieces 2 × 3.00 = 6.00, 2 × 4.00 =
    // 8.00, 2 × 0.10 = 0.20 and 2 × 5.00 = 10.00.
    EXPECT_EQ(amounts(u"SELECT ZDOK_NV,ZDOK_VBP,ZDOK_VPN,ZDOK_VSP FROM ZDOK2024"_s,
                      {{"ZDOK_NV", 2}, {"ZDOK_VBP", 2}, {"ZDOK_VPN", 2}, {"ZDOK_VSP", 2}}),
              QStringList{u"6.00/8.00/0.20/10.00"_s});
}

} // namespace

// GoogleTest runs a TEST_P only for a suite that has been instantiated, and a derived fixture does
// not inherit this from its base. A new fixture class in this program therefore needs a line of
// its own here.
ZORVU_ENGINE_TESTS(LinkedDocumentsTest);
ZORVU_ENGINE_TESTS(ProductionOrderTest);
ZORVU_ENGINE_TESTS(WorkOrderTest);
