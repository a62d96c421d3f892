/*
 * Runs table procedures by their codes and checks what stands in the database afterwards: table
 * names, indexes, accepted and refused rows, messages and log lines. One shared list of cases
 * feeds the read-back test, the test with creation switched off and the catalogue test, so a table
 * is described once for all three. The remaining tests pick single tables to show how a name is
 * chosen, how a changed structure is reported and how a failed creation is told to the user. The
 * expected names assume working year 2024 unless a test sets another.
 */
#include <schema/engine/tabledefinition.h>
#include <schema/engine/tablecatalogue.h>
#include <schema/engine/tableregistry.h>
#include <schema/engine/tradetables.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/testsupport.h>
#include "tablefixture.h"

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

class TradeTables : public zorvu::test::SchemaTableTest
{
protected:
    // Gives the type code of a column as read back from the database. The name is compared with
    // its case, and a missing column gives -1, so a comparison with a real type code fails instead
    // of passing unnoticed.
    int columnType(const QString &table, const QString &name)
    {
        for (const auto &c : columnsOf(table))
            if (c.name == name)
                return c.type;
        return -1;
    }
};

// Table, as made in working year 2024 with an empty name, its one index's columns and
// whether the index is unique.
struct TradeTableCase
{
    QString code;
    QString table;
    // Column names joined by "+" in key order: "DEAN_ART+DEAN_EAN" is one index over two columns,
    // not two indexes.
    QString indexColumns;
    bool unique;
};

// Built on the first call and then shared by reference, so callers may loop over it freely but
// cannot change it. A table with a year in its name is listed with 2024 already attached.
const std::vector<TradeTableCase> &tradeTableCases()
{
    static const std::vector<TradeTableCase> tables = {
        {u"TABLE150"_s, u"DPGR"_s, u"DPGR_SIF"_s, true},
        {u"TABLE160"_s, u"DPPG"_s, u"DPPG_SIF"_s, true},
        {u"TABLE170"_s, u"DGSA"_s, u"DGSA_SIF"_s, true},
        {u"TABLE139"_s, u"DEAN"_s, u"DEAN_ART+DEAN_EAN"_s, false},
        {u"TABLE136"_s, u"ENAL"_s, u"ENAL_LINE1"_s, false},
        {u"TABLE130"_s, u"DNOR"_s, u"DNOR_SIF"_s, false},
        {u"TABLE187"_s, u"FISSZB"_s, u"FISSZB_PPPID+FISSZB_PACKAGINGID"_s, false},
        {u"TABLE141"_s, u"DUGO"_s, u"DUGO_SIF"_s, true},
        {u"TABLE147"_s, u"DRZP"_s, u"DRZP_PAR+DRZP_SIF"_s, true},
        {u"TABLE162"_s, u"DKPR"_s, u"DKPR_SIF"_s, true},
        {u"TABLE133"_s, u"DPPP"_s, u"DPPP_JED"_s, false},
        {u"TABLE149"_s, u"DSTO"_s, u"DSTO_SIF"_s, true},
        {u"TABLE161"_s, u"DWKA"_s, u"DWKA_SIF"_s, true},
        {u"TABLE180"_s, u"DWAT"_s, u"DWAT_SIF"_s, true},
        {u"TABLE181"_s, u"DWAP"_s, u"DWAP_ATR+DWAP_TERM"_s, false},
        {u"TABLE182"_s, u"DWAA"_s, u"DWAA_ART+DWAA_ATR+DWAA_TERM"_s, false},
        {u"TABLE183"_s, u"DWOZ"_s, u"DWOZ_SIF"_s, true},
        {u"TABLE184"_s, u"DWOA"_s, u"DWOA_ART+DWOA_OZN"_s, false},
        {u"TABLE185"_s, u"DWAS"_s, u"DWAS_WEB_KEY"_s, false},
        {u"TABLE237"_s, u"ZZAP2024"_s, u"ZZAP_JED+ZZAP_ISP+ZZAP_RBR"_s, true},
        {u"TABLE243"_s, u"ZINV2024"_s, u"ZINV_JED+ZINV_RBR"_s, true},
        {u"TABLE246"_s, u"ZPRE2024"_s, u"ZPRE_JED+ZPRE_ISP+ZPRE_RBR"_s, true},
        {u"TABLE250"_s, u"SRNL2024"_s, u"SRNL_JED+SRNL_ISP+SRNL_RBR+SRNL_BLR"_s, false},
        {u"TABLE253"_s, u"KPRC2024"_s, u"KPRC_JED+KPRC_ISP+KPRC_RBR"_s, false},
        {u"TABLE254"_s, u"ZIOT2024"_s, u"ZIOT_JED+ZIOT_ISP+ZIOT_RBR"_s, true},
        {u"TABLE255"_s, u"PIOT2024"_s, u"PIOT_JED+PIOT_ISP+PIOT_RBR"_s, false},
        {u"TABLE256"_s, u"PSBR2024"_s, u"PSBR_JED+PSBR_ISP+PSBR_RBR+PSBR_ART"_s, false},
        {u"TABLE260"_s, u"MINV"_s, u"MINV_LISTA+MINV_SIFART"_s, false},
        {u"TABLE271"_s, u"UITZAK2024"_s, u"UITZAK_X+UITZAK_RBR"_s, true},
        {u"TABLE272"_s, u"UITJCD2024"_s, u"UITJCD_X+UITJCD_ZAK"_s, false},
        {u"TABLE273"_s, u"UITPLA2024"_s, u"UITPLA_X+UITPLA_ZAK"_s, false},
        {u"TABLE281"_s, u"ZAKZZAK2024"_s, u"ZAKZZAK_JED+ZAKZZAK_ISP+ZAKZZAK_RBR"_s, true},
        {u"TABLE283"_s, u"ZAKIZAK2024"_s, u"ZAKIZAK_JED+ZAKIZAK_ISP+ZAKIZAK_RBR+ZAKIZAK_POZ"_s,
         false},
        {u"TABLE285"_s, u"ZAKZNAR2024"_s, u"ZAKZNAR_PAR+ZAKZNAR_RBR"_s, true},
        {u"TABLE286"_s, u"ZAKPNAR2024"_s, u"ZAKPNAR_PAR+ZAKPNAR_RBR"_s, false},
        {u"TABLE293"_s, u"DOBZNAR"_s, u"DOBZNAR_RBR"_s, true},
        {u"TABLE291"_s, u"ZKOMKPR2024"_s, u"ZKOMKPR_KPR+ZKOMKPR_RBR"_s, true},
        {u"TABLE292"_s, u"PKOMKPR2024"_s, u"PKOMKPR_KPR+PKOMKPR_RBR"_s, false},
        {u"TABLE871"_s, u"KNTNAR2024"_s, u"KNTNAR_RBR"_s, true},
        {u"TABLE872"_s, u"KNTDOK2024"_s, u"KNTDOK_NAR+KNTDOK_VDOK"_s, false},
        {u"TABLE873"_s, u"KNTPLA2024"_s, u"KNTPLA_NAR"_s, false},
    };
    return tables;
}

TEST_P(TradeTables, every_table_reads_back_as_pinned)
{
    // Comparing the counts makes a definition added without a case here fail, where the loop alone
    // would pass over it.
    EXPECT_EQ(tradeTableDefinitions().size(), tradeTableCases().size());
    // Every index stands on both engines, the non-unique ones included.
    for (const auto &c : tradeTableCases()) {
        SCOPED_TRACE(c.code.toStdString());
        expectPinnedTable(c.code, c.table, c.indexColumns, c.unique);
    }
    // Creating every listed table must stay silent; one message from any of them fails the test.
    EXPECT_TRUE(services().messages().shown.empty());
}

TEST_P(TradeTables, with_the_existence_check_off_nothing_is_made)
{
    // The last argument, 0, switches the existence check off. The procedure then reports true
    // although it made nothing, so a true result alone does not prove that the table exists.
    for (const auto &c : tradeTableCases())
        EXPECT_TRUE(run(c.code, QString(), 0)) << c.code.toStdString();
    // The code lists that come with rows stay unmade and so unseeded until a run with the
    // check on.
    for (const auto &code :
         {u"TABLE122"_s, u"TABLE145"_s, u"TABLE155"_s, u"TABLE159"_s, u"TABLE274"_s})
        EXPECT_TRUE(run(code, u"X"_s, 0)) << code.toStdString();
    // One look at the whole database covers all the runs above, including those that were given
    // the name "X".
    EXPECT_TRUE(tableNames().isEmpty()) << tableNames().join(u' ').toStdString();
}

TEST_P(TradeTables, names_follow_each_tables_rule)
{
    struct Case
    {
        QString code;
        QString name;
        int year;
        QString table;
    };
    // Three rules are covered. TABLE237 and TABLE871 use a passed name as it is, even one ending
    // in another year, and TABLE237 without a name adds the working year: ZZAP2024. TABLE260 also
    // takes a passed name but has no year, so 2024 and 2025 both give MINV. TABLE150 and TABLE274
    // ignore the passed "X" and keep their fixed names.
    const Case cases[] = {
        {u"TABLE237"_s, QString(), 2024, u"ZZAP2024"_s},
        {u"TABLE237"_s, u"ZZAPX"_s, 2024, u"ZZAPX"_s},
        {u"TABLE871"_s, u"KNTNAR2023"_s, 2024, u"KNTNAR2023"_s},
        {u"TABLE260"_s, QString(), 2024, u"MINV"_s},
        {u"TABLE260"_s, QString(), 2025, u"MINV"_s},
        {u"TABLE260"_s, u"MINVX"_s, 2025, u"MINVX"_s},
        {u"TABLE293"_s, QString(), 2024, u"DOBZNAR"_s},
        {u"TABLE293"_s, QString(), 2025, u"DOBZNAR"_s},
        {u"TABLE150"_s, u"X"_s, 2024, u"DPGR"_s},
        {u"TABLE160"_s, QString(), 2024, u"DPPG"_s},
        {u"TABLE274"_s, u"X"_s, 2024, u"TIPL"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.code + u' ' + c.name + u' ' + QString::number(c.year)).toStdString());
        // Fresh settings for each case keep one case's year from reaching the next.
        TableRunSettings s = settings();
        s.CompanyGod = c.year;
        ASSERT_TRUE(TableByCode(db(), c.code, c.name, s));
        EXPECT_TRUE(exists(c.table));
        // The index is named after the actual table with a 1 added, so ZZAP2024 has ZZAP20241 and
        // ZZAPX has ZZAPX1. Comparing the whole list also rules out a second index.
        EXPECT_EQ(indexNames(c.table), QStringList{c.table + u'1'});
    }
    // The payment instruments ignore the name passed and get their ten rows.
    EXPECT_EQ(column(u"SELECT COUNT(*) FROM TIPL"_s), QStringList{u"10"_s});
    // The eleven cases leave nine tables, because MINV and DOBZNAR are each asked for twice and
    // the second run finds them standing. No table named X may appear.
    EXPECT_EQ(tableNames(),
              (QStringList{u"DOBZNAR"_s, u"DPGR"_s, u"DPPG"_s, u"KNTNAR2023"_s, u"MINV"_s,
                           u"MINVX"_s, u"TIPL"_s, u"ZZAP2024"_s, u"ZZAPX"_s}));
}

TEST_P(TradeTables, payment_instruments_keep_the_rows_of_a_table_that_stands)
{
    ASSERT_TRUE(run(u"TABLE274"_s));
    // The table is left with one built-in row and given one of the user's own. A reseeding would
    // bring back the nine deleted rows or drop the new one, and either would change the list read
    // below.
    ASSERT_TRUE(tryExec(u"DELETE FROM TIPL WHERE TIPL_SIF <> '10'"_s));
    ASSERT_TRUE(tryExec(u"INSERT INTO TIPL (TIPL_SIF, TIPL_NAZ) VALUES ('30', 'Vlastiti')"_s));
    EXPECT_TRUE(run(u"TABLE274"_s, u"TIPL"_s));
    EXPECT_EQ(column(u"SELECT TIPL_SIF FROM TIPL ORDER BY TIPL_SIF"_s),
              (QStringList{u"10"_s, u"30"_s}));
}

TEST_P(TradeTables, keys_accept_and_refuse_rows)
{
    for (const auto &code :
         {u"TABLE237"_s, u"TABLE243"_s, u"TABLE246"_s, u"TABLE250"_s, u"TABLE161"_s,
          u"TABLE180"_s, u"TABLE181"_s, u"TABLE183"_s, u"TABLE147"_s, u"TABLE133"_s,
          u"TABLE139"_s, u"TABLE130"_s, u"TABLE136"_s, u"TABLE187"_s, u"TABLE170"_s,
          u"TABLE149"_s, u"TABLE293"_s, u"TABLE871"_s, u"TABLE254"_s, u"TABLE255"_s})
        ASSERT_TRUE(run(code)) << code.toStdString();
    // The engines write date constants differently, so the literal comes from the dialect and is
    // built into the statements as text.
    const QString date = db().dialect().dateLiteral(QDate(2024, 5, 6));
    const QString priceChange =
        u"INSERT INTO ZZAP2024 (ZZAP_JED, ZZAP_ISP, ZZAP_RBR, ZZAP_DAT) VALUES "_s;
    // The number and the first of the two range dates are left open. This lets one case put NULL
    // into ZINV_KRPROOD while the other dates stay valid, so only that field can be the reason for
    // the refusal.
    const QString stocktaking = u"INSERT INTO ZINV2024 (ZINV_JED, ZINV_RBR, ZINV_DAT, "
                                "ZINV_KRPROOD, ZINV_KRPRODO) VALUES ('0001', %1, "_s +
                                date + u", %2, "_s + date + u')';
    const QString workOrderLine = u"INSERT INTO SRNL2024 (SRNL_JED, SRNL_ISP, SRNL_RBR, "
                                  "SRNL_BLR) VALUES ('0001', 'RN', 5, 1)"_s;
    const QString plantProduct =
        u"INSERT INTO FISSZB (FISSZB_pppId, FISSZB_packagingId) VALUES (7, 3)"_s;
    struct Case
    {
        QString sql;
        // Whether the statement is expected to succeed; false means that the engine has to refuse
        // it.
        bool stored;
    };
    // The order matters: rows stay in the tables, so a later case is refused as a duplicate of an
    // earlier one. Price change 1 is stored, 2 is stored, 1 again is refused, and 3 is refused for
    // its missing date although its number is free. In DWKA 'a1' is refused after 'A1', so the key
    // ignores case. In DRZP the second row differs only in DRZP_GIA, which is not part of the key,
    // and is refused too.
    const Case cases[] = {
        {priceChange + u"('0001', 'ZPC', 1, "_s + date + u')', true},
        {priceChange + u"('0001', 'ZPC', 2, "_s + date + u')', true},
        {priceChange + u"('0001', 'ZPC', 1, "_s + date + u')', false},
        {priceChange + u"('0001', 'ZPC', 3, NULL)"_s, false},
        {stocktaking.arg(u"1"_s, date), true},
        {stocktaking.arg(u"1"_s, date), false},
        {stocktaking.arg(u"2"_s, u"NULL"_s), false},
        {u"INSERT INTO ZPRE2024 (ZPRE_JED, ZPRE_ISP, ZPRE_RBR, ZPRE_DAT, ZPRE_U_JED, "
         "ZPRE_U_ISP, ZPRE_U_RBR) VALUES ('0001', 'PRE', 1, "_s +
             date + u", '0002', 'PRE', 1)"_s,
         true},
        {u"INSERT INTO ZPRE2024 (ZPRE_JED, ZPRE_ISP, ZPRE_RBR, ZPRE_DAT) VALUES "
         "('0001', 'PRE', 2, "_s +
             date + u')',
         false},
        // Work-order lines carry no key: the same line twice, and lines without one.
        {workOrderLine, true},
        {workOrderLine, true},
        {u"INSERT INTO SRNL2024 (SRNL_I_ART) VALUES ('A1')"_s, true},
        {u"INSERT INTO SRNL2024 (SRNL_I_ART) VALUES ('A1')"_s, true},
        {u"INSERT INTO DWKA (DWKA_SIF, DWKA_NAZ) VALUES ('A1', 'Alati')"_s, true},
        {u"INSERT INTO DWKA (DWKA_SIF, DWKA_NAZ) VALUES ('a1', 'Drugi')"_s, false},
        {u"INSERT INTO DWKA (DWKA_NAZ) VALUES ('Bez šifre')"_s, false},
        {u"INSERT INTO DWAT (DWAT_SIF) VALUES ('BOJA')"_s, true},
        {u"INSERT INTO DWAT (DWAT_SIF) VALUES ('BOJA')"_s, false},
        {u"INSERT INTO DWAT (DWAT_NAZ) VALUES ('Bez šifre')"_s, false},
        {u"INSERT INTO DWOZ (DWOZ_NAZ) VALUES ('Bez šifre')"_s, false},
        {u"INSERT INTO DWAP (DWAP_ATR, DWAP_TERM) VALUES ('BOJA', 'CRVENA')"_s, true},
        {u"INSERT INTO DWAP (DWAP_ATR, DWAP_TERM) VALUES ('BOJA', 'CRVENA')"_s, true},
        {u"INSERT INTO DRZP (DRZP_PAR, DRZP_GIA, DRZP_SIF) VALUES ('P1', 'A', 'ART1')"_s, true},
        {u"INSERT INTO DRZP (DRZP_PAR, DRZP_GIA, DRZP_SIF) VALUES ('P1', 'G', 'ART1')"_s, false},
        {u"INSERT INTO DRZP (DRZP_PAR, DRZP_GIA, DRZP_SIF) VALUES ('P1', 'A', 'ART2')"_s, true},
        {u"INSERT INTO DPPP (DPPP_TIP, DPPP_JED) VALUES ('1', '0001')"_s, true},
        {u"INSERT INTO DPPP (DPPP_TIP, DPPP_JED) VALUES ('1', '0001')"_s, true},
        {u"INSERT INTO DEAN (DEAN_ART, DEAN_EAN) VALUES ('A1', '385')"_s, true},
        {u"INSERT INTO DEAN (DEAN_ART, DEAN_EAN) VALUES ('A1', '385')"_s, true},
        {u"INSERT INTO DNOR (DNOR_SIF, DNOR_ART) VALUES ('MENI', 'A1')"_s, true},
        {u"INSERT INTO DNOR (DNOR_SIF, DNOR_ART) VALUES ('MENI', 'A1')"_s, true},
        {u"INSERT INTO ENAL (ENAL_LINE1) VALUES ('Etiketa')"_s, true},
        {u"INSERT INTO ENAL (ENAL_LINE1) VALUES ('Etiketa')"_s, true},
        {u"INSERT INTO ENAL (ENAL_LINE2) VALUES ('Bez prvog retka')"_s, false},
        {plantProduct, true},
        {plantProduct, true},
        {u"INSERT INTO DGSA (DGSA_SIF) VALUES ('G1')"_s, true},
        {u"INSERT INTO DGSA (DGSA_SIF) VALUES ('G1')"_s, false},
        {u"INSERT INTO DSTO (DSTO_SIF, DSTO_PRS) VALUES ('S1', '1')"_s, true},
        {u"INSERT INTO DSTO (DSTO_SIF, DSTO_PRS) VALUES ('S1', '2')"_s, false},
        {u"INSERT INTO DOBZNAR (DOBZNAR_RBR) VALUES (1)"_s, true},
        {u"INSERT INTO DOBZNAR (DOBZNAR_RBR) VALUES (1)"_s, false},
        {u"INSERT INTO DOBZNAR (DOBZNAR_PAR) VALUES ('P1')"_s, false},
        {u"INSERT INTO KNTNAR2024 (KNTNAR_PAR) VALUES ('P1')"_s, false},
        {u"INSERT INTO ZIOT2024 (ZIOT_JED, ZIOT_ISP, ZIOT_RBR, ZIOT_DAT) VALUES "
         "('0001', 'IOT', 1, "_s +
             date + u')',
         false}, // the territory is required
        {u"INSERT INTO PIOT2024 (PIOT_JED, PIOT_ISP, PIOT_RBR, PIOT_DAT, PIOT_POZ, PIOT_VP, "
         "PIOT_ART, PIOT_NART, PIOT_JART) VALUES ('0001', 'IOT', 1, "_s +
             date + u", 1, 'A', 'A1', 'Artikl', 'KOM')"_s,
         true},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the printed statement tells which
    // one it was.
    for (const auto &c : cases)
        EXPECT_EQ(tryExec(c.sql), c.stored) << c.sql.toStdString();
    // The plant-protection products read back in upper case, found whatever case is asked.
    EXPECT_EQ(column(u"SELECT fisszb_PPPID FROM FISSZB WHERE FISSZB_PACKAGINGID = 3"_s),
              (QStringList{u"7"_s, u"7"_s}));
}

TEST_P(TradeTables, date_fields_take_the_engines_date_code)
{
    for (const auto &code : {u"TABLE237"_s, u"TABLE141"_s, u"TABLE183"_s})
        ASSERT_TRUE(run(code)) << code.toStdString();
    // The same definition yields a different column type on each kind of engine, so the expected
    // code has to follow the engine under test.
    const int expected = server() ? TypeCode::DateServer : TypeCode::DateFile;
    EXPECT_EQ(columnType(u"ZZAP2024"_s, u"ZZAP_DAT"_s), expected);
    EXPECT_EQ(columnType(u"DUGO"_s, u"DUGO_DDOS"_s), expected);
    EXPECT_EQ(columnType(u"DWOZ"_s, u"DWOZ_VOD"_s), expected);
}

TEST_P(TradeTables, a_changed_structure_is_shown_and_the_table_kept)
{
    // DPGR lacks its name column; DPPG has a wider code and a column of its own.
    const auto &registry = TableRegistry::instance();
    // The fields are taken from the real definition for the current provider, so the column
    // removed below is the only difference that a comparison can find.
    TableStruct subgroups =
        definitionFields(*registry.byCode(u"TABLE150"_s), db().DatabaseProvider);
    std::erase_if(subgroups, [](const auto &f) { return f.name == u"DPGR_NAZ"_s; });
    // Made without indexes on purpose: the last check of this test uses that to show that no later
    // run added one.
    ASSERT_TRUE(db().DatabaseTable_Create(u"DPGR"_s, subgroups, {}));
    TableStruct subSubgroups =
        definitionFields(*registry.byCode(u"TABLE160"_s), db().DatabaseProvider);
    // Position 0 is AUTOID, so position 1 is the code column.
    subSubgroups[1].size = 30;
    subSubgroups.push_back({u"DPPG_DOD"_s, TypeCode::Text, 5, FieldAttr::Nullable});
    ASSERT_TRUE(db().DatabaseTable_Create(u"DPPG"_s, subSubgroups, {}));
    TableRunSettings compare = settings();
    // The structure is not compared yet, so the table with the missing column passes and the run
    // reports true.
    EXPECT_TRUE(TableByCode(db(), u"TABLE150"_s, QString(), compare));
    compare.OptTableStructure = 1;
    // With the comparison on, a column that the definition has and the table lacks gives false.
    // The passed "X" changes nothing, since this table's name is fixed.
    EXPECT_FALSE(TableByCode(db(), u"TABLE150"_s, u"X"_s, compare));
    // A wider column and an extra one do not count as a change: the run gives true and shows no
    // message.
    EXPECT_TRUE(TableByCode(db(), u"TABLE160"_s, QString(), compare));
    // The fiscal packaging table's mixed-case names match what the engine reads back.
    ASSERT_TRUE(run(u"TABLE187"_s));
    EXPECT_TRUE(TableByCode(db(), u"TABLE187"_s, QString(), compare));
    // Three runs were made with the comparison on, and only the one for DPGR may have spoken.
    ASSERT_EQ(services().messages().shown.size(), 1u);
    EXPECT_EQ(services().messages().shown[0].prompt,
              u"Došlo je do promjene strukture tabele u bazi podataka!\r\nNaziv tabele: DPGR"_s);
    // The column count and the empty index list show that the table was reported but not altered.
    EXPECT_EQ(columnsOf(u"DPGR"_s).size(), 4u);
    EXPECT_TRUE(indexNames(u"DPGR"_s).isEmpty());
}

TEST_P(TradeTables, failures_speak_only_where_they_should)
{
    // An index already holding the label table's name makes its creation fail.
    ASSERT_TRUE(tryExec(u"CREATE TABLE BLOK (A INTEGER)"_s));
    ASSERT_TRUE(tryExec(u"CREATE INDEX ENAL ON BLOK (A)"_s));
    EXPECT_FALSE(run(u"TABLE136"_s));
    // ASSERT is needed because the next lines read the first message, which does not exist in an
    // empty list.
    ASSERT_EQ(services().messages().shown.size(), 1u);
    EXPECT_EQ(services().messages().shown[0].prompt, u"Nije uspjelo kreiranje tabele!"_s);
    EXPECT_EQ(services().messages().shown[0].buttons, 48);
    EXPECT_EQ(services().messages().shown[0].title, programTitle());
    EXPECT_FALSE(exists(u"ENAL"_s));

    // A per-year table without a working year has no name: logged under its procedure.
    services().messages().shown.clear();
    TableRunSettings noYear = settings();
    // Year 0 leaves nothing to add to the base name, and no name is passed either, so the
    // procedure cannot tell which table to make and returns false.
    noYear.CompanyGod = 0;
    EXPECT_FALSE(TableByCode(db(), u"TABLE872"_s, QString(), noYear));
    const QString log = QString::fromLatin1(zorvu::test::readFileBytes(app().ErrorLog->LogFile()));
    const QString line = u"The executing procedure was Table872 in sy_table."_s;
    // The failure has to be written once to the log and shown once to the user, with the same
    // procedure line in both.
    EXPECT_EQ(log.count(line), 1) << log.toStdString();
    EXPECT_EQ(services().messages().prompts().filter(line).size(), 1);
    // The failed creation above was only shown to the user, so its procedure must not appear in
    // the log.
    EXPECT_EQ(log.count(u"Table136"_s), 0);
}

TEST_P(TradeTables, the_catalogue_holds_every_table_but_the_sub_subgroups)
{
    // The catalogue is built for the same year as the cases, so its table names can be compared
    // directly, year included.
    auto catalogue = BuildTableCatalogue(1, db(), FkonSettings{u"2024"_s, 0});
    for (const auto &c : tradeTableCases()) {
        SCOPED_TRACE(c.code.toStdString());
        // Back to the first row before each search, so the result does not depend on where the
        // search before it stopped.
        ASSERT_TRUE(catalogue->moveFirst());
        catalogue->find(u"TMP_SIFTAB = '"_s + c.code + u'\'');
        // A search that ends past the last row found nothing. That is expected for TABLE160 and
        // for no other case.
        EXPECT_EQ(catalogue->isEOF(), c.code == u"TABLE160"_s);
        // Past the end there is no current row to read a name from.
        if (!catalogue->isEOF()) {
            EXPECT_EQ(catalogue->text(u"TMP_NAZTAB"_s), c.table);
        }
    }
}

ZORVU_ENGINE_TESTS(TradeTables);

} // namespace
