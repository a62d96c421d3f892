/*
 * Checks how the open quantity of an article, received less issued, is worked out per transaction
 * identifier (ROST fields) and per batch (LOST fields). The tests store stock lines in the PDOK
 * table of a year, let the function under test fill an in-memory recordset, and compare its rows
 * as short strings, order included. Lines of the previous year count only while the current year
 * has no opening-stock line, so it matters when a test calls previousYear() and openingStock(). A
 * document being edited is passed as a recordset of current lines, which replace its stored ones.
 */
#include "tradefixture.h"

#include <trade/engine/openquantities.h>
#include <trade/engine/tradeworksets.h>

#include <core/engine/fieldtype.h>
#include <core/engine/sylibclsmsg.h>

#include <memory>

using namespace zorvu;
using namespace zorvu::core;
using namespace zorvu::trade;
using namespace Qt::Literals::StringLiterals;

namespace {

class OpenQuantities : public test::TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        if (IsSkipped())
            return;
        make({"TABLE242", "TABLE121", "TABLE103"});
        // openingStock() posts a line of this kind. The check whether opening stock is posted
        // needs RISP, which is why the failing-step test drops that table.
        insert(u"RISP"_s, {{u"RISP_SIF"_s, u"PS"_s}, {u"RISP_VRS"_s, 110}});
        insert(u"PART"_s, {{u"PART_SIF"_s, u"P1"_s}, {u"PART_NAZ"_s, u"Partner Jedan d.o.o."_s}});
    }

    // Adds PDOK2023 beside PDOK2024 by setting CompanyGod one year back. SetUp leaves this out
    // because one test needs the case in which the table does not exist. A failed ASSERT here
    // leaves only the helper, and the calling test goes on.
    void previousYear()
    {
        schema::TableRunSettings s;
        s.ScfgChecktableexist = 1;
        s.CompanyGod = Year - 1;
        ASSERT_TRUE(schema::TableByCode(db(), u"TABLE242"_s, QString(), s));
    }

    // A stock line of article A in unit 0001.
    void line(const QString &table, const QString &kind, int number, const QVariant &date,
              int direction, float quantity, test::Row more)
    {
        Recordset rs;
        // The condition is never true, so the set opens without rows and serves only to add one.
        ASSERT_TRUE(rs.open(db(), u"SELECT * FROM "_s + table + u" WHERE 1 = 0"_s, {},
                            LockType::Optimistic));
        // The new row is initialised before any value is set; the other way round, the initial
        // values could replace those of the test.
        ASSERT_TRUE(rs.addNew() && common::sy_util::InitRecordFields(rs));
        // PDOK_XX tells what the quantity does: 1 adds to the received quantity, 2 adds to the
        // issued one, and 3 takes it off the received one again.
        const std::pair<QString, QVariant> key[] = {
            {u"PDOK_JED"_s, u"0001"_s}, {u"PDOK_ISP"_s, kind},     {u"PDOK_RBR"_s, number},
            {u"PDOK_DAT"_s, date},      {u"PDOK_XX"_s, direction}, {u"PDOK_ART"_s, u"A"_s},
            {u"PDOK_KOL"_s, quantity},  {u"PDOK_VP"_s, u"R"_s},
        };
        for (const auto &[name, value] : key)
            ASSERT_TRUE(rs.setValue(name, value)) << name.toStdString();
        // These come after the key fields, so a test can also replace one of those.
        for (const auto &[name, value] : more)
            ASSERT_TRUE(rs.setValue(name, value)) << name.toStdString();
        ASSERT_TRUE(rs.update()) << rs.lastError().description.toStdString();
    }

    // The quantity is 0, so the line changes no total; its presence alone is what counts. The date
    // lies after the end dates that the transaction tests ask for.
    void openingStock() { line(u"PDOK2024"_s, u"PS"_s, 1, test::day(2024, 12, 31), 1, 0, {}); }

    static QVariant tr(const char *id) { return QString::fromLatin1(id); }

    // Each row of the set as "key received/issued/open", in the set's order.
    static QStringList listed(Recordset &rs, const QString &prefix, const QString &key)
    {
        QStringList out;
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
            out << rs.text(key) + u' ' + shown(rs.value(prefix + u"_UKOL"_s)) + u'/' +
                       shown(rs.value(prefix + u"_IKOL"_s)) + u'/' +
                       shown(rs.value(prefix + u"_SKOL"_s));
        return out;
    }

    std::unique_ptr<Recordset> transactions(const QDate &to, int itemMode = 0,
                                            const EditedDocument &document = {},
                                            const QString &id = {})
    {
        // The function under test fills a set that is already open, so it is opened here first.
        // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
        std::unique_ptr<Recordset> rs = TmpRs905();
        EXPECT_TRUE(rs && rs->openInMemory());
        EXPECT_TRUE(OtvoreneStavkeRost(*rs, db(), settings(), u"0001"_s, u"A"_s, to, id, itemMode,
                                       document));
        return rs;
    }

    // The current lines of a document being edited.
    static std::unique_ptr<Recordset> documentLines()
    {
        // The text fields hold 40 characters, enough for the article code of 25 that a later test
        // passes through. The caller owns the set and hands out only a plain pointer, so it must
        // keep the set until the call under test has returned.
        auto rs = std::make_unique<Recordset>();
        for (const char *name :
             {"PDOK_ART", "PDOK_TRID", "PDOK_LOT", "PDOK_JED", "PDOK_ISP", "PDOK_PAR", "PDOK_USR"})
            EXPECT_TRUE(rs->appendField(QString::fromLatin1(name), FieldType::Text, 40));
        for (const char *name : {"PDOK_RBR", "PDOK_POZ", "PDOK_XX"})
            EXPECT_TRUE(rs->appendField(QString::fromLatin1(name), FieldType::Integer));
        EXPECT_TRUE(rs->appendField(u"PDOK_DAT"_s, FieldType::Date));
        EXPECT_TRUE(rs->appendField(u"PDOK_KOL"_s, FieldType::Single));
        EXPECT_TRUE(rs->openInMemory());
        return rs;
    }

    // Unlike line(), this sets nothing but the given values, so fields a test does not name stay
    // as addNew() left them.
    static void addLine(Recordset &rs, test::Row values)
    {
        ASSERT_TRUE(rs.addNew());
        for (const auto &[name, value] : values)
            ASSERT_TRUE(rs.setValue(name, value)) << name.toStdString();
        ASSERT_TRUE(rs.update());
    }

    // The receipts and issues of the transaction example.
    void transactionExample()
    {
        const QString t = u"PDOK2024"_s;
        line(t, u"UR1"_s, 1, test::day(2024, 1, 10), 1, 10,
             {{u"PDOK_TRID"_s, tr("T1")},
              {u"PDOK_NC"_s, test::money("5.00")},
              {u"PDOK_PAR"_s, u"P1"_s},
              {u"PDOK_USR"_s, u"ana"_s}});
        // T2 is received with 4 and issued with 4 by 25 January, so it is the settled identifier
        // of the example.
        line(t, u"UR1"_s, 2, test::day(2024, 1, 15), 1, 4,
             {{u"PDOK_TRID"_s, tr("T2")}, {u"PDOK_NC"_s, test::money("6.00")}});
        line(t, u"IZD"_s, 1, test::day(2024, 1, 20), 2, 3, {{u"PDOK_TRID"_s, tr("T1")}});
        line(t, u"IZD"_s, 2, test::day(2024, 1, 25), 2, 4, {{u"PDOK_TRID"_s, tr("T2")}});
        // Direction 3 lowers what T1 received instead of raising what it issued. With the receipt
        // of 1 below, February gives 10 - 2 + 1 = 9 received, 3 issued and 6 open.
        line(t, u"UR1"_s, 3, test::day(2024, 2, 1), 3, 2,
             {{u"PDOK_TRID"_s, tr("T1")}, {u"PDOK_USR"_s, u"marko"_s}});
        line(t, u"UR1"_s, 4, test::day(2024, 2, 5), 1, 1,
             {{u"PDOK_TRID"_s, tr("T1")}, {u"PDOK_NC"_s, test::money("5.50")}});
    }
};

TEST_P(OpenQuantities, transactions_net_receipts_and_issues_by_their_identifier)
{
    openingStock();
    transactionExample();

    auto january = transactions(QDate(2024, 1, 31));
    // T2 nets to 0 and is left out in mode 0; the February lines lie after the end date and do not
    // count yet.
    EXPECT_EQ(listed(*january, u"ROST"_s, u"ROST_TRID"_s), QStringList{u"T1 10.000/3.000/7.000"_s});
    january->moveFirst();
    EXPECT_EQ(shown(january->value(u"ROST_NC"_s)), u"5.00"_s);
    // The date is that of the receipt, not of the issue on 20 January.
    EXPECT_EQ(shown(january->value(u"ROST_DAT"_s)), u"10.01.2024"_s);
    EXPECT_EQ(january->text(u"ROST_NAP"_s), u"Partner Jedan d.o.o."_s);

    // Mode 2 keeps settled identifiers in the set and leaves the open quantity at 0: T1 shows
    // 0.000 although 10 - 3 is 7.
    auto kept = transactions(QDate(2024, 1, 31), 2);
    EXPECT_EQ(listed(*kept, u"ROST"_s, u"ROST_TRID"_s),
              (QStringList{u"T1 10.000/3.000/0.000"_s, u"T2 4.000/4.000/0.000"_s}));

    auto february = transactions(QDate(2024, 2, 28));
    EXPECT_EQ(listed(*february, u"ROST"_s, u"ROST_TRID"_s), QStringList{u"T1 9.000/3.000/6.000"_s});
    february->moveFirst();
    EXPECT_EQ(shown(february->value(u"ROST_NC"_s)), u"5.50"_s);
    EXPECT_EQ(february->text(u"ROST_USR"_s), u"marko"_s);

    // The identifier narrows the set to T2. Mode 2 is needed here, since mode 0 would drop T2 as
    // settled.
    EXPECT_EQ(listed(*transactions(QDate(2024, 2, 28), 2, {}, u"T2"_s), u"ROST"_s, u"ROST_TRID"_s),
              QStringList{u"T2 4.000/4.000/0.000"_s});
}

TEST_P(OpenQuantities, tenths_net_to_zero_and_the_edited_document_is_replaced)
{
    openingStock();
    line(u"PDOK2024"_s, u"UR1"_s, 1, test::day(2024, 1, 10), 1, 1, {{u"PDOK_TRID"_s, tr("T1")}});
    // 0.1F has no exact binary value, so plainly adding ten of them misses 1 by a tiny amount. The
    // set must still treat T1 as settled and come out empty.
    for (int n = 1; n <= 10; ++n)
        line(u"PDOK2024"_s, u"IZD"_s, n, test::day(2024, 1, 11), 2, 0.1F,
             {{u"PDOK_TRID"_s, tr("T1")}});
    EXPECT_EQ(transactions(QDate(2024, 1, 31))->recordCount(), 0);

    // Issue IZD 1 is being edited to 0.5: its stored 0.1 gives way to the current line. An
    // empty document unit is the unit asked about.
    auto lines = documentLines();
    addLine(*lines, {{u"PDOK_ART"_s, u"A"_s},
                     {u"PDOK_TRID"_s, u"T1"_s},
                     {u"PDOK_XX"_s, 2},
                     {u"PDOK_KOL"_s, 0.5F},
                     {u"PDOK_JED"_s, u"0001"_s}});
    // This line has the same identifier but another article, so it must not count; otherwise 8.4
    // would be issued instead of 1.4.
    addLine(*lines, {{u"PDOK_ART"_s, u"B"_s},
                     {u"PDOK_TRID"_s, u"T1"_s},
                     {u"PDOK_XX"_s, 2},
                     {u"PDOK_KOL"_s, 7.0F}});
    // Nine stored issues of 0.1 remain and the current line adds 0.5: 0.9 + 0.5 = 1.4 issued, and
    // 1 - 1.4 = -0.4 open.
    auto edited = transactions(QDate(2024, 1, 31), 0, {QString(), u"IZD"_s, 1, lines.get()});
    EXPECT_EQ(listed(*edited, u"ROST"_s, u"ROST_TRID"_s), QStringList{u"T1 1.000/1.400/-0.400"_s});
}

TEST_P(OpenQuantities, the_previous_year_counts_until_the_opening_stock_is_posted)
{
    // No previous-year table: nothing to add and nothing to report.
    line(u"PDOK2024"_s, u"IZD"_s, 1, test::day(2024, 1, 5), 2, 2, {{u"PDOK_TRID"_s, tr("T0")}});
    EXPECT_EQ(listed(*transactions(QDate(2024, 1, 31)), u"ROST"_s, u"ROST_TRID"_s),
              QStringList{u"T0 0.000/2.000/-2.000"_s});
    EXPECT_TRUE(services().messages().prompts().isEmpty());

    previousYear();
    line(u"PDOK2023"_s, u"UR1"_s, 9, test::day(2023, 12, 30), 1, 5, {{u"PDOK_TRID"_s, tr("T0")}});
    auto carried = transactions(QDate(2024, 1, 31));
    EXPECT_EQ(listed(*carried, u"ROST"_s, u"ROST_TRID"_s), QStringList{u"T0 5.000/2.000/3.000"_s});
    carried->moveFirst();
    // The date too is taken from the receipt of the previous year.
    EXPECT_EQ(shown(carried->value(u"ROST_DAT"_s)), u"30.12.2023"_s);

    // An opening-stock line of any date shuts the previous year out.
    openingStock();
    EXPECT_EQ(listed(*transactions(QDate(2024, 1, 31)), u"ROST"_s, u"ROST_TRID"_s),
              QStringList{u"T0 0.000/2.000/-2.000"_s});
}

TEST_P(OpenQuantities, a_failing_step_is_logged_and_shown_and_the_rest_still_runs)
{
    previousYear();
    line(u"PDOK2023"_s, u"UR1"_s, 9, test::day(2023, 12, 30), 1, 5, {{u"PDOK_TRID"_s, tr("T0")}});
    line(u"PDOK2024"_s, u"UR1"_s, 1, test::day(2024, 1, 5), 1, 2, {{u"PDOK_TRID"_s, tr("T1")}});
    // Only the opening-stock check loses its table; both PDOK tables stay readable, so T1 can
    // still be listed. T0 would appear as well if the previous year were read.
    exec(db(), u"DROP TABLE RISP"_s);
    // The set is made here and not by transactions(), because that helper expects the call to
    // succeed.
    std::unique_ptr<Recordset> rs = TmpRs905();
    ASSERT_TRUE(rs && rs->openInMemory());
    EXPECT_FALSE(
        OtvoreneStavkeRost(*rs, db(), settings(), u"0001"_s, u"A"_s, QDate(2024, 1, 31), {}, 0));
    // A failed check counts as posted: the previous year is not read.
    EXPECT_EQ(listed(*rs, u"ROST"_s, u"ROST_TRID"_s), QStringList{u"T1 2.000/0.000/2.000"_s});
    EXPECT_EQ(services().messages().prompts().size(), 1);
    EXPECT_TRUE(errorLog().contains("OtvoreneStavkeRost"));
    EXPECT_TRUE(errorLog().contains("sy_utrg"));

    // The batch variants log under their own name.
    std::unique_ptr<Recordset> lots = TmpRs906();
    ASSERT_TRUE(lots && lots->openInMemory());
    EXPECT_FALSE(OtvoreneStavkePlotPrijenos(*lots, db(), settings(), u"0001"_s, u"A"_s,
                                            QDate(2024, 1, 31), 0));
    // The one line read has no batch slots filled, so it ends up in a single row.
    EXPECT_EQ(lots->recordCount(), 1);
    // Each failing call shows one message, so the count rises from 1 to 2.
    EXPECT_EQ(services().messages().prompts().size(), 2);
    EXPECT_TRUE(errorLog().contains("OtvoreneStavkePlot"));
}

TEST_P(OpenQuantities, an_article_code_of_25_characters_is_kept_whole)
{
    const QString code = u"ARTIKL-0123456789-ABCDEFG"_s;
    ASSERT_EQ(code.size(), 25);
    // Nothing is stored for this article, so the single row in each set can come only from this
    // line.
    auto lines = documentLines();
    addLine(*lines, {{u"PDOK_ART"_s, code},
                     {u"PDOK_TRID"_s, u"T9"_s},
                     {u"PDOK_LOT"_s, u"L9"_s},
                     {u"PDOK_XX"_s, 1},
                     {u"PDOK_KOL"_s, 2.0F}});
    // Both calls below share this document and its pointer, so the lines have to outlive them
    // both.
    const EditedDocument document{u"0001"_s, u"UR1"_s, 9, lines.get()};

    std::unique_ptr<Recordset> rs = TmpRs905();
    ASSERT_TRUE(rs && rs->openInMemory());
    EXPECT_TRUE(OtvoreneStavkeRost(*rs, db(), settings(), u"0001"_s, code, QDate(2024, 1, 31), {},
                                   0, document));
    ASSERT_EQ(rs->recordCount(), 1);
    rs->moveFirst();
    EXPECT_EQ(rs->text(u"ROST_ART"_s), code);

    std::unique_ptr<Recordset> lots = TmpRs906();
    ASSERT_TRUE(lots && lots->openInMemory());
    EXPECT_TRUE(OtvoreneStavkePlot(*lots, db(), settings(), u"0001"_s, code, QDate(2024, 1, 31), 0,
                                   document));
    ASSERT_EQ(lots->recordCount(), 1);
    lots->moveFirst();
    EXPECT_EQ(lots->text(u"LOST_ART"_s), code);
}

// Reuses the tables and line helpers of OpenQuantities and adds those for batches. The tests of
// the base fixture belong to its own suite and do not run again here.
class OpenBatches : public OpenQuantities
{
protected:
    // Builds the text of one batch slot: the code padded to 20 characters, then the quantity in
    // thousandths, right-aligned in 12. For example, L1 with 2000 is "L1", 26 blanks and "2000",
    // which counts as 2.000.
    static QVariant slot(const char *code, int thousandths)
    {
        return QString::fromLatin1(code).leftJustified(20) +
               QString::number(thousandths).rightJustified(12);
    }

    QStringList batches(bool window, int itemMode = 0, std::int16_t profile = 0,
                        const QDate &to = QDate(2024, 12, 31), const EditedDocument &document = {})
    {
        // The profile is set on a copy, so it holds for this call only.
        TradeSettings s = settings();
        s.DcfgKor = profile;
        std::unique_ptr<Recordset> rs = TmpRs906();
        EXPECT_TRUE(rs && rs->openInMemory());
        // Both functions have the same signature and can be called through one pointer. A function
        // pointer carries no default arguments, so the call has to pass them all.
        const auto run = window ? OtvoreneStavkePlot : OtvoreneStavkePlotPrijenos;
        EXPECT_TRUE(run(*rs, db(), s, u"0001"_s, u"A"_s, to, itemMode, document));
        QStringList out;
        for (rs->moveFirst(); !rs->isEOF(); rs->moveNext())
            out << u"%1 %2"_s.arg(rs->text(u"LOST_LOT"_s), shown(rs->value(u"LOST_SKOL"_s)));
        return out;
    }
};

TEST_P(OpenBatches, slots_split_a_line_into_batches)
{
    openingStock();
    const QString t = u"PDOK2024"_s;
    line(t, u"UR1"_s, 1, test::day(2024, 3, 1), 1, 5,
         {{u"PDOK_A01"_s, slot("L1", 2000)}, {u"PDOK_A02"_s, slot("L2", 3000)}});
    line(t, u"IZD"_s, 1, test::day(2024, 3, 2), 2, 2.5F,
         {{u"PDOK_A01"_s, slot("L1", 1500)}, {u"PDOK_A02"_s, slot("L2", 1000)}});
    // Without any slot the whole quantity goes to the empty batch code, which gives its -1.000.
    line(t, u"IZD"_s, 2, test::day(2024, 3, 3), 2, 1, {});
    // A quantity that is no number counts 0.
    line(t, u"IZD"_s, 3, test::day(2024, 3, 4), 2, 1,
         {{u"PDOK_A01"_s, QString(u"L2"_s.leftJustified(20) + u"x12"_s)}});
    // L1 is 2 - 1.5 = 0.5 and L2 is 3 - 1 = 2. The unreadable slot of issue 3 leaves L2 alone, and
    // its line quantity of 1 does not move to the empty code either. With a single receipt the
    // window cuts nothing off, so both variants agree.
    for (const bool window : {false, true})
        EXPECT_EQ(batches(window), (QStringList{u" -1.000"_s, u"L1 0.500"_s, u"L2 2.000"_s}));

    // A document line's batch is found however it is padded; its stored lines give way.
    auto lines = documentLines();
    addLine(*lines, {{u"PDOK_ART"_s, u"A"_s},
                     {u"PDOK_LOT"_s, u"L1   "_s},
                     {u"PDOK_XX"_s, 2},
                     {u"PDOK_KOL"_s, 0.25F}});
    // Without the stored slots of issue 1, L1 is 2 - 0.25 = 1.75 and L2 is back at its full 3.
    EXPECT_EQ(batches(false, 0, 0, QDate(2024, 12, 31), {u"0001"_s, u"IZD"_s, 1, lines.get()}),
              (QStringList{u" -1.000"_s, u"L1 1.750"_s, u"L2 3.000"_s}));
}

TEST_P(OpenBatches, the_window_starts_at_the_fifth_receipt_from_the_end)
{
    const QString t = u"PDOK2024"_s;
    // The pointer from constData() belongs to a temporary that lives until the whole line() call
    // ends, and slot() has built its own text by then.
    for (int n = 1; n <= 6; ++n)
        line(t, u"UR1"_s, n, test::day(2024, 4, n), 1, 10,
             {{u"PDOK_A01"_s, slot(QByteArray("B" + QByteArray::number(n)).constData(), 10000)}});
    line(t, u"IZD"_s, 1, test::day(2024, 4, 7), 2, 4, {{u"PDOK_A01"_s, slot("B1", 4000)}});

    // The fifth receipt from the end is number 2 of 2 April, so the receipt of B1 falls outside.
    // Its issue of 7 April lies inside and leaves -4. Without the window B1 has 10 - 4 = 6.
    EXPECT_EQ(batches(true), (QStringList{u"B2 10.000"_s, u"B3 10.000"_s, u"B4 10.000"_s,
                                          u"B5 10.000"_s, u"B6 10.000"_s, u"B1 -4.000"_s}));
    EXPECT_EQ(batches(false), (QStringList{u"B1 6.000"_s, u"B2 10.000"_s, u"B3 10.000"_s,
                                           u"B4 10.000"_s, u"B5 10.000"_s, u"B6 10.000"_s}));
    // With profile 1 the list starts at B6 instead of B1.
    EXPECT_EQ(batches(false, 0, 1).first(), u"B6 10.000"_s);
    // Every batch kept, the empty code of the unused slots too.
    EXPECT_EQ(batches(false, 2).size(), 7);
    // Receipts of the document being edited do not count towards the five.
    EXPECT_EQ(batches(true, 0, 0, QDate(2024, 12, 31), {u"0001"_s, u"UR1"_s, 6, nullptr}).first(),
              u"B1 6.000"_s);
}

ZORVU_ENGINE_TESTS(OpenQuantities);
// A parameterised suite runs only when it is instantiated, and the derived fixture is a suite of
// its own.
ZORVU_ENGINE_TESTS(OpenBatches);

} // namespace
