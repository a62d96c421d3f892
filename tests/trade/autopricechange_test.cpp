/*
 * Checks the price-change record that WriteAutoPriceChangeRecord derives from a calculation. SetUp
 * lays down the unit, the kinds and the earlier stock, calculationLine() adds the new prices, and
 * write() runs the engine. The tests then read the results back from the stock lines and their
 * header (PDOK, ZDOK) and from the record lines and their header (PZAP, ZZAP). Several tests
 * change the calculation and write again, since a second run must bring the existing record into
 * line rather than add another.
 */
#include "tradefixture.h"

#include <trade/engine/autopricechange.h>

using namespace zorvu;
using namespace zorvu::core;
using namespace zorvu::trade;
using namespace Qt::Literals::StringLiterals;

namespace {

// A retail unit MP1 that keeps automatic records, its calculation kind PL naming the
// price-change kind ZPC, and article A received (10 at 8.00 / 10.00 / 12.50) and issued (3)
// before calculation PL/15.
class AutoPriceChangeRecord : public test::TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        make({"TABLE104", "TABLE121", "TABLE242", "TABLE241", "TABLE124"});
        // Type 5 together with PJED_APC = 1 lets the unit through; the gates test changes these
        // values one at a time.
        insert(u"PJED"_s, {{u"PJED_SIF"_s, u"MP1"_s}, {u"PJED_TIP"_s, 5}, {u"PJED_APC"_s, 1}});
        insert(u"RISP"_s, {{u"RISP_SIF"_s, u"PL"_s}, {u"RISP_APC"_s, u"ZPC"_s}});
        insert(u"DART"_s,
               {{u"DART_SIF"_s, u"A"_s}, {u"DART_NAZ"_s, u"Jabuke"_s}, {u"DART_JM"_s, u"kg"_s}});
        stockLine(u"UR1"_s, 1, test::day(2024, 2, 1), 1, u"A"_s, 10,
                  {{u"PDOK_NC"_s, test::money("8.00")},
                   {u"PDOK_CBP"_s, test::money("10.00")},
                   {u"PDOK_CSP"_s, test::money("12.50")}},
                  u"MP1"_s);
        // Leaves 10 - 3 = 7 on hand, the quantity behind the amounts expected for article A.
        stockLine(u"IZD"_s, 1, test::day(2024, 3, 1), 2, u"A"_s, 3,
                  {{u"PDOK_CSP"_s, test::money("12.50")}}, u"MP1"_s);
    }

    // Adds a line to calculation PL/15. Its quantity 5 and purchase price 9.00 are fixed on
    // purpose-made values that must not reach the record: the stock stays 7 and the purchase price
    // stays the earlier 8.00.
    void calculationLine(int position, const QString &article, const char *cbp, const char *csp,
                         const QString &vp = u"R"_s)
    {
        stockLine(u"PL"_s, 15, test::day(2024, 4, 1), 1, article, 5,
                  {{u"PDOK_POZ"_s, position},
                   {u"PDOK_NC"_s, test::money("9.00")},
                   {u"PDOK_CBP"_s, test::money(cbp)},
                   {u"PDOK_CSP"_s, test::money(csp)},
                   {u"PDOK_POR"_s, u"P25"_s},
                   {u"PDOK_STP"_s, 25.0F}},
                  u"MP1"_s, vp);
    }

    Status write()
    {
        Status s =
            WriteAutoPriceChangeRecord(db(), settings(), u"MP1"_s, u"PL"_s, 15, QDate(2024, 4, 1));
        // Puts the engine's own reason into the test output; the status is still returned for the
        // caller to assert on.
        if (!s)
            ADD_FAILURE() << s.failure().detail.toStdString();
        return s;
    }

    // The fields of the rows of `table` under ZPC/15, in position order, "|"-joined per row.
    QStringList rows(const QString &table, std::initializer_list<const char *> fields)
    {
        core::Recordset rs;
        // The column prefix is the table name without its year, so PDOK2024 gives PDOK_ and the
        // filter column PDOK_ISP.
        const QString p = table.left(4) + u'_';
        // Rows come in the order they were created, so the expected position numbers also prove
        // that positions rise in that order.
        EXPECT_TRUE(rs.open(db(), u"SELECT * FROM "_s + table + u" WHERE "_s + p +
                                      u"ISP = 'ZPC' ORDER BY AUTOID"_s));
        QStringList result;
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
            QStringList row;
            for (const char *f : fields)
                row << shown(rs.value(QString::fromLatin1(f)));
            result << row.join(u'|');
        }
        return result;
    }
};

TEST_P(AutoPriceChangeRecord, revalues_the_stock_on_hand_in_both_forms)
{
    calculationLine(1, u"A"_s, "12.00", "15.00");
    ASSERT_TRUE(write().ok());

    // The kind ZPC is not in RISP after SetUp; the engine has to create it with this title, VRS
    // and TIP.
    EXPECT_EQ(
        valueOf(u"SELECT * FROM RISP WHERE RISP_SIF = 'ZPC'"_s, u"RISP_NAZ"_s).toString() + u'|' +
            valueOf(u"SELECT * FROM RISP WHERE RISP_SIF = 'ZPC'"_s, u"RISP_VRS"_s).toString() +
            u'|' +
            valueOf(u"SELECT * FROM RISP WHERE RISP_SIF = 'ZPC'"_s, u"RISP_TIP"_s).toString(),
        u"AUTOMATSKI ZAPISNIK O PROMJENI CIJENA|113|1"_s);
    // The stock line moves value only: quantity 0.000 and purchase value 0.00, with 7 * (12.00 -
    // 10.00) = 14.00 without tax and 7 * (15.00 - 12.50) = 17.50 with tax.
    const QStringList stock = {u"MP1|ZPC|15|1|01.04.2024|1|R|A|0.000|8.00|0.00|12.00|14.00|15.00|"
                               u"17.50|ivo"_s};
    const auto stockFields = {"PDOK_JED", "PDOK_ISP", "PDOK_RBR", "PDOK_POZ",
                              "PDOK_DAT", "PDOK_XX",  "PDOK_VP",  "PDOK_ART",
                              "PDOK_KOL", "PDOK_NC",  "PDOK_NV",  "PDOK_CBP",
                              "PDOK_VBP", "PDOK_CSP", "PDOK_VSP", "PDOK_USR"};
    EXPECT_EQ(rows(u"PDOK2024"_s, stockFields), stock);
    // The header repeats the totals of the lines and takes the calculation's date.
    EXPECT_EQ(rows(u"ZDOK2024"_s,
                   {"ZDOK_BPI", "ZDOK_DAT", "ZDOK_DPI", "ZDOK_VBP", "ZDOK_VSP", "ZDOK_STA"}),
              QStringList{u"ZPC:MP1/ZPC/15|01.04.2024|01.04.2024|14.00|17.50|1"_s});
    const auto recordFields = {"PZAP_POZ",     "PZAP_ART",     "PZAP_NART",    "PZAP_JART",
                               "PZAP_KOL",     "PZAP_OLD_NC",  "PZAP_OLD_NV",  "PZAP_NEW_NV",
                               "PZAP_OLD_CBP", "PZAP_OLD_VBP", "PZAP_OLD_CSP", "PZAP_OLD_VSP",
                               "PZAP_NEW_CBP", "PZAP_NEW_VBP", "PZAP_NEW_CSP", "PZAP_NEW_VSP",
                               "PZAP_NEW_POR"};
    // The record shows both sides for the 7 held: 70.00 becomes 84.00 without tax and 87.50
    // becomes 105.00 with tax, while the purchase value stays 7 * 8.00 = 56.00.
    const QStringList record = {u"1|A|Jabuke|kg|7.000|8.00|56.00|56.00|10.00|70.00|12.50|87.50|"
                                u"12.00|84.00|15.00|105.00|P25"_s};
    EXPECT_EQ(rows(u"PZAP2024"_s, recordFields), record);
    // The text points back to the calculation PL/15, not to the record's own kind.
    EXPECT_EQ(rows(u"ZZAP2024"_s, {"ZZAP_TXT", "ZZAP_DAT", "ZZAP_STA", "ZZAP_USR"}),
              QStringList{u"KAL:MP1/PL/15|01.04.2024|1|ivo"_s});

    // The calculation saved again (new AUTOIDs, after the record's own line): the same record.
    exec(db(), u"DELETE FROM PDOK2024 WHERE PDOK_ISP = 'PL'"_s);
    calculationLine(1, u"A"_s, "12.00", "15.00");
    ASSERT_TRUE(write().ok());
    EXPECT_EQ(rows(u"PDOK2024"_s, stockFields), stock);
    EXPECT_EQ(rows(u"PZAP2024"_s, recordFields), record);
    EXPECT_EQ(count(db(), u"ZDOK2024"_s), 1);
    // PL and ZPC: the second run finds the kind and does not insert it again.
    EXPECT_EQ(count(db(), u"RISP"_s), 2);

    // The price with VAT back at the last receipt's: lines and headers go.
    exec(db(), u"DELETE FROM PDOK2024 WHERE PDOK_ISP = 'PL'"_s);
    // The price without tax still differs, 12.00 against 10.00, so it is the price with tax that
    // decides whether an article is recorded.
    calculationLine(1, u"A"_s, "12.00", "12.50");
    ASSERT_TRUE(write().ok());
    EXPECT_EQ(count(db(), u"PDOK2024 WHERE PDOK_ISP = 'ZPC'"_s), 0);
    EXPECT_EQ(count(db(), u"PZAP2024"_s), 0);
    EXPECT_EQ(count(db(), u"ZDOK2024"_s), 0);
    EXPECT_EQ(count(db(), u"ZZAP2024"_s), 0);
}

TEST_P(AutoPriceChangeRecord, lines_are_renumbered_and_the_surplus_deleted)
{
    // A quantity and price chosen so that both values end in half a cent: 2.5 * 0.25 = 0.625 and,
    // at the new price, 2.5 * 0.35 = 0.875.
    stockLine(u"UR1"_s, 2, test::day(2024, 2, 1), 1, u"B"_s, 2.5F,
              {{u"PDOK_CSP"_s, test::money("0.25")}}, u"MP1"_s);
    stockLine(u"UR1"_s, 3, test::day(2024, 2, 1), 1, u"C"_s, 0, {}, u"MP1"_s); // nothing held
    stockLine(u"IZD"_s, 2, test::day(2024, 2, 1), 2, u"D"_s, 2, {}, u"MP1"_s); // more out than in
    calculationLine(1, u"A"_s, "12.00", "15.00");
    calculationLine(2, u"S"_s, "1.00", "1.25", u"U"_s); // a service is never looked at
    calculationLine(3, u"C"_s, "1.00", "1.25");
    calculationLine(4, u"B"_s, "0.28", "0.35");
    calculationLine(5, u"D"_s, "0.80", "1.00");
    ASSERT_TRUE(write().ok());
    EXPECT_EQ(rows(u"PDOK2024"_s, {"PDOK_POZ", "PDOK_ART", "PDOK_VSP"}),
              (QStringList{u"1|A|17.50"_s, u"2|B|0.26"_s, u"3|D|-2.00"_s}));
    EXPECT_EQ(rows(u"PZAP2024"_s, {"PZAP_POZ", "PZAP_ART", "PZAP_NART", "PZAP_KOL", "PZAP_OLD_VSP",
                                   "PZAP_NEW_VSP"}),
              (QStringList{u"1|A|Jabuke|7.000|87.50|105.00"_s, u"2|B||2.500|0.62|0.88"_s,
                           u"3|D||-2.000|0.00|-2.00"_s}));
    // 17.50 + 0.26 - 2.00 = 15.76.
    EXPECT_EQ(rows(u"ZDOK2024"_s, {"ZDOK_VSP"}), QStringList{u"15.76"_s});

    // With A gone the record shrinks from three lines to two: B and D move up, the third line
    // disappears, and the header falls to 0.26 - 2.00 = -1.74.
    exec(db(), u"DELETE FROM PDOK2024 WHERE PDOK_ISP = 'PL' AND PDOK_ART = 'A'"_s);
    ASSERT_TRUE(write().ok());
    EXPECT_EQ(rows(u"PDOK2024"_s, {"PDOK_POZ", "PDOK_ART", "PDOK_VSP"}),
              (QStringList{u"1|B|0.26"_s, u"2|D|-2.00"_s}));
    EXPECT_EQ(rows(u"PZAP2024"_s, {"PZAP_POZ", "PZAP_ART"}), (QStringList{u"1|B"_s, u"2|D"_s}));
    EXPECT_EQ(rows(u"ZDOK2024"_s, {"ZDOK_VSP"}), QStringList{u"-1.74"_s});
}

TEST_P(AutoPriceChangeRecord, units_and_kinds_outside_the_gates_write_nothing)
{
    calculationLine(1, u"A"_s, "12.00", "15.00");
    struct Case
    {
        const char *name;
        const char *statement;
    };
    // Each statement breaks one condition and leaves the others met, so a failing case points to
    // its gate.
    const Case cases[] = {
        {"wholesale unit", "UPDATE PJED SET PJED_TIP = 4"},
        {"unit without records", "UPDATE PJED SET PJED_APC = 0"},
        {"no such unit", "DELETE FROM PJED"},
        {"kind without a price-change kind", "UPDATE RISP SET RISP_APC = ''"},
        {"no such kind", "DELETE FROM RISP"},
    };
    for (const Case &c : cases) {
        // Both tables are rebuilt before each case, otherwise the damage done by the previous one
        // would also stop the write.
        exec(db(), u"DELETE FROM PJED"_s);
        exec(db(), u"DELETE FROM RISP"_s);
        insert(u"PJED"_s, {{u"PJED_SIF"_s, u"MP1"_s}, {u"PJED_TIP"_s, 5}, {u"PJED_APC"_s, 1}});
        insert(u"RISP"_s, {{u"RISP_SIF"_s, u"PL"_s}, {u"RISP_APC"_s, u"ZPC"_s}});
        exec(db(), QString::fromLatin1(c.statement));
        // A closed gate is a normal outcome: the call succeeds and simply writes nothing.
        ASSERT_TRUE(write().ok()) << c.name;
        EXPECT_EQ(count(db(), u"RISP WHERE RISP_SIF = 'ZPC'"_s), 0) << c.name;
        EXPECT_EQ(count(db(), u"PDOK2024 WHERE PDOK_ISP = 'ZPC'"_s), 0) << c.name;
        EXPECT_EQ(count(db(), u"ZZAP2024"_s), 0) << c.name;
    }
}

TEST_P(AutoPriceChangeRecord, a_failure_rolls_back_and_is_returned)
{
    calculationLine(1, u"A"_s, "12.00", "15.00");
    // Without the header table the write cannot finish, which shows whether the kind and the lines
    // are undone with it.
    exec(db(), u"DROP TABLE ZDOK2024"_s);
    // Called directly because write() would report this expected failure as a test failure.
    const Status s =
        WriteAutoPriceChangeRecord(db(), settings(), u"MP1"_s, u"PL"_s, 15, QDate(2024, 4, 1));
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(count(db(), u"RISP WHERE RISP_SIF = 'ZPC'"_s), 0);
    EXPECT_EQ(count(db(), u"PDOK2024 WHERE PDOK_ISP = 'ZPC'"_s), 0);
    const QByteArray log = errorLog();
    // The log has to name both the entry point and the inner routine.
    EXPECT_TRUE(log.contains("WriteAutoPriceChangeRecord"));
    EXPECT_TRUE(log.contains("sy_utrg"));
}

ZORVU_ENGINE_TESTS(AutoPriceChangeRecord);

} // namespace
