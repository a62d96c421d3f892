/*
 * Checks the rows that a newly made table starts with. A test runs a table procedure by its code,
 * which creates and fills the table, then reads the rows back as joined strings and compares them
 * whole. Most reads sort by AUTOID, so the expected lists pin the order of insertion as well as
 * the values. Two seed functions are also called directly, and those replace what the table held,
 * while running a procedure over a standing table leaves its rows alone.
 */
#include <schema/engine/sy_table_init.h>
#include <schema/engine/tableregistry.h>
#include <schema/engine/tradeseeds.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclsdatabase.h>

#include "tablefixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

class TradeSeeds : public zorvu::test::SchemaTableTest
{
protected:
    void TearDown() override
    {
        // An empty function takes away a clock fixed by a test. GoogleTest runs the teardown even
        // after a failed ASSERT, so a fixed time cannot carry over into the next test.
        setSeedClock({});
        SchemaTableTest::TearDown();
    }

    // The rows of a statement, each row's values joined by "|", a null read as "<null>".
    QStringList rows(const QString &sql)
    {
        QStringList result;
        QSqlQuery q(db().Connection());
        // ASSERT cannot be used in a function that returns a value, so a failing statement is only
        // recorded here. The query then has no rows and the result is an empty list.
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next()) {
            QStringList values;
            // The null check comes first because a null's toString() is empty text, which would
            // look the same as a stored empty string.
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.isNull(i) ? u"<null>"_s : q.value(i).toString());
            result << values.join(u'|');
        }
        return result;
    }
};

TEST_P(TradeSeeds, point_of_sale_keys_come_in_four_colour_blocks)
{
    ASSERT_TRUE(run(u"TABLE145"_s));
    // The two-digit padding makes text order equal number order: G09 sorts before G10.
    const QStringList keys = rows(u"SELECT DKEY_SIF, DKEY_BCK, DKEY_TXT, DKEY_ART, DKEY_KOL "
                                  "FROM DKEY ORDER BY DKEY_SIF"_s);
    ASSERT_EQ(keys.size(), 40);
    // One colour for each ten keys, picked by i / 10: G01 to G10 take the first, and G11, where i
    // is 10, takes the second.
    const int colours[] = {16757683, 11796403, 11796479, 11777023};
    for (int i = 0; i < 40; ++i) {
        const QString code = u'G' + QString::number(i + 1).rightJustified(2, u'0');
        // The first key reads "G01|16757683|||0": the text and the article are empty strings, not
        // nulls, and the last field is 0.
        EXPECT_EQ(keys[i], code + u'|' + QString::number(colours[i / 10]) + u"|||0"_s);
    }
    // Made again, an existing key table keeps what it has.
    ASSERT_TRUE(tryExec(u"DELETE FROM DKEY WHERE DKEY_SIF = 'G40'"_s));
    // With one of the forty rows gone, a second seeding would show in the count, which has to stay
    // at 39.
    EXPECT_TRUE(run(u"TABLE145"_s));
    EXPECT_EQ(count(db(), u"DKEY"_s), 39);
}

TEST_P(TradeSeeds, one_row_procedures_leave_the_other_fields_null)
{
    for (const auto &code : {u"TABLE837"_s, u"TABLE801"_s, u"TABLE802"_s})
        ASSERT_TRUE(run(code)) << code.toStdString();
    const QStringList goods =
        rows(u"SELECT VAGADART_SIF, VAGADART_NAZ, VAGADART_JM, VAGADART_POR, VAGADART_ZITO, "
             "VAGADART_AKT, VAGADART_USR FROM VAGADART ORDER BY AUTOID"_s);
    const char *names[] = {"Kukuruz vlažni", "Kukuruz suhi", "Soja",      "Uljana repica",
                           "Pšenica",        "Tritikal",     "Suncokret", "Ječam"};
    ASSERT_EQ(goods.size(), 8);
    // The code is the row's position counted from 1, so the first row reads "1|Kukuruz
    // vlažni|KG|P13|1|<null>|<null>". The last two fields are not given by the seed and must be
    // null, not 0 or empty.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(goods[i], QString::number(i + 1) + u'|' + QString::fromUtf8(names[i]) +
                                u"|KG|P13|1|<null>|<null>"_s);

    EXPECT_EQ(rows(u"SELECT ISNOME_SIF, ISNOME_NAZ, ISNOME_JM FROM ISNOME"_s),
              QStringList{u"01012100|Čistokrvni rasplodni konji|11"_s});

    const QStringList units =
        rows(u"SELECT ISJMJE_SIF, ISJMJE_NAZ, ISJMJE_TXT FROM ISJMJE ORDER BY AUTOID"_s);
    ASSERT_EQ(units.size(), 29);
    // The size together with the first and last row fixes both ends of the list; the checks below
    // look at single rows in between.
    EXPECT_EQ(units.first(), u"11|kom|broj komada"_s);
    EXPECT_EQ(units.last(), u"64|1000 kWh|tisuću kilovat sati"_s);
    // A leading blank stays; a trailing one is not stored.
    EXPECT_TRUE(units.contains(u"37| l alk. 100%|litra čistog (100%) alkohola"_s));
    EXPECT_TRUE(units.contains(u"52|kg H2O2|kilogram vodikovog peroksida"_s));
    EXPECT_TRUE(units.contains(u"53|kg K2O|kilogram kalijevog oksida"_s));
    EXPECT_TRUE(units.contains(u"61|TJ|teradžul (terajoule) (bruto kalorijska vrijednost)"_s));
}

TEST_P(TradeSeeds, code_lists_start_with_their_built_in_rows)
{
    for (const auto &code : {u"TABLE155"_s, u"TABLE159"_s, u"TABLE274"_s, u"TABLE402"_s})
        ASSERT_TRUE(run(code)) << code.toStdString();
    // The closing "|" with nothing after it means the user field holds an empty string; a null
    // would read "<null>". The table checked next has ADMIN there.
    EXPECT_EQ(rows(u"SELECT DLOK_SIF, DLOK_NAZ, DLOK_AKT, DLOK_USR FROM DLOK ORDER BY AUTOID"_s),
              (QStringList{u"K|Kuhinja|0|"_s, u"S|Šank|0|"_s}));
    EXPECT_EQ(rows(u"SELECT DPRS_SIF, DPRS_NAZ, DPRS_USR FROM DPRS"_s),
              QStringList{u"1|Prostor|ADMIN"_s});

    const QStringList instruments =
        rows(u"SELECT TIPL_SIF, TIPL_NAZ, TIPL_AKT, TIPL_USR FROM TIPL ORDER BY AUTOID"_s);
    ASSERT_EQ(instruments.size(), 10);
    EXPECT_EQ(instruments.first(), u"10|Doznaka|0|ADMIN"_s);
    // Insertion order, not code order, decides the position, so the ninth and tenth rows are
    // pinned one by one.
    EXPECT_EQ(instruments.at(8), u"23|povrat strane gotovine|0|ADMIN"_s);
    EXPECT_EQ(instruments.last(), u"24|Povrat gotovine u kunama|0|ADMIN"_s);

    const QStringList kinds = rows(u"SELECT TOSI_SIF, TOSI_NAZ, TOSI_VRS, TOSI_SYS, TOSI_AKT, "
                                   "TOSI_USR FROM TOSI ORDER BY AUTOID"_s);
    ASSERT_EQ(kinds.size(), 11);
    EXPECT_EQ(kinds.first(), u"PS|Početno stanje|110|1|0|"_s);
    EXPECT_EQ(kinds.at(8), u"KOA|Konačni obračun obračun amortizacije|191|1|0|"_s);
    EXPECT_EQ(kinds.last(), u"GOR|Godišnji obračun revalorizacije|192|1|0|"_s);
}

TEST_P(TradeSeeds, article_groups_only_with_consumption_tax)
{
    // This fixed time has to come back as 20250304050607 in every seeded row's timestamp.
    setSeedClock([] { return QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)); });
    AppServices &app = services().services();
    // With the setting at 0 the procedure still makes the table but leaves it empty.
    app.settings.DcfgTrgPnp = 0;
    ASSERT_TRUE(run(u"TABLE122"_s));
    EXPECT_EQ(count(db(), u"DGRU"_s), 0);

    // A second database is needed because DGRU now stands in the first one, and a standing table
    // is not seeded. The same procedure can be seen creating it under the other setting only where
    // it does not exist yet.
    SyLibClsDataBase &other = otherDatabase();
    app.settings.DcfgTrgPnp = 1;
    ASSERT_TRUE(TableByCode(other, u"TABLE122"_s, QString(), settings()));
    QStringList groups;
    QSqlQuery q(other.Connection());
    ASSERT_TRUE(q.exec(u"SELECT DGRU_SIF, DGRU_NAZ, DGRU_KLA, DGRU_AKT, DGRU_TIMESTAMP FROM DGRU "
                       "ORDER BY AUTOID"_s));
    while (q.next())
        groups << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' +
                      q.value(2).toString() + u'|' + q.value(3).toString() + u'|' +
                      q.value(4).toString();
    const QString stamp = u"|0|20250304050607"_s;
    EXPECT_EQ(groups, (QStringList{u"100|VINA|1"_s + stamp, u"200|ŽESTOKA PIĆA|2"_s + stamp,
                                   u"300|PIVO|3"_s + stamp, u"400|BEZALKOHOLNA PIĆA|4"_s + stamp,
                                   u"500|TOPLI NAPICI|6"_s + stamp, u"600|CIGARETE|5"_s + stamp,
                                   u"800|HRANA|6"_s + stamp, u"900|MATERIJAL|6"_s + stamp}));
    // The company's setting does not reach an existing table.
    EXPECT_TRUE(run(u"TABLE122"_s));
    // The setting is still 1 at this point, so the empty table shows that seeding depends on
    // creation and not on finding no rows.
    EXPECT_EQ(count(db(), u"DGRU"_s), 0);
}

TEST_P(TradeSeeds, trade_document_kinds_replace_every_kind)
{
    ASSERT_TRUE(run(u"TABLE121"_s));
    // A row of the user's own, there to show that the direct call clears the table first: the
    // result has exactly 26 rows and starts with PS.
    ASSERT_TRUE(tryExec(u"INSERT INTO RISP (RISP_SIF, RISP_NAZ) VALUES ('XYZ', 'Vlastita')"_s));
    EXPECT_TRUE(SeedTradeDocumentKinds(db()));
    const QStringList kinds = rows(u"SELECT RISP_SIF, RISP_NAZ, RISP_VRS, RISP_TIP, RISP_PAR, "
                                   "RISP_NOKUR, RISP_AKT, RISP_SYS, RISP_USR, RISP_OPI "
                                   "FROM RISP ORDER BY AUTOID"_s);
    ASSERT_EQ(kinds.size(), 26);
    EXPECT_EQ(kinds.first(), u"PS|Početno stanje|110|1|0|0|0|1||"_s);
    EXPECT_EQ(kinds.at(15), u"133|Kalo,Rastep,Lom|133|3|1|0|0|1||"_s);
    EXPECT_EQ(kinds.at(18), u"149|Ostala storno razduženja|149|4|0|0|0|1||"_s);
    EXPECT_EQ(kinds.at(19), u"PON|Ponuda|191|2|1|1|0|1||"_s);
    EXPECT_EQ(kinds.last(), u"ODJ|Odjava komisije|199|2|1|1|0|1||"_s);
    // PON stands at index 19 and ODJ at index 25, so these seven kinds are exactly the tail of the
    // list.
    EXPECT_EQ(rows(u"SELECT RISP_SIF FROM RISP WHERE RISP_NOKUR = 1 ORDER BY AUTOID"_s),
              (QStringList{u"PON"_s, u"PRN"_s, u"OTC"_s, u"RCN"_s, u"NAR"_s, u"UPT"_s, u"ODJ"_s}));
}

TEST_P(TradeSeeds, document_kind_settings_replace_every_kind)
{
    // DOBR as far as the seed writes it.
    TableStruct fields = {{u"AUTOID"_s, TypeCode::Integer, 0, 0},
                          {u"DOBR_SIF"_s, TypeCode::Text, 10, 0},
                          {u"DOBR_NAZ"_s, TypeCode::Text, 40, 2},
                          {u"DOBR_TIP"_s, TypeCode::Integer, 0, 2}};
    for (const char *memo : {"DOBR_HRTF", "DOBR_BRTF", "DOBR_FRTF"})
        fields.push_back({QString::fromLatin1(memo), TypeCode::Memo, 0, 2});
    for (const char *size :
         {"DOBR_HRTFW", "DOBR_HRTFH", "DOBR_BRTFW", "DOBR_BRTFH", "DOBR_FRTFW", "DOBR_FRTFH"})
        fields.push_back({QString::fromLatin1(size), TypeCode::Single, 0, 2});
    for (const char *text : {"DOBR_DEFJED", "DOBR_DEFISP", "DOBR_DEFIJED", "DOBR_DEFIISP",
                             "DOBR_DEFUJED", "DOBR_DEFUISP", "DOBR_USR"})
        fields.push_back({QString::fromLatin1(text), TypeCode::Text, 20, 2});
    fields.push_back({u"DOBR_DEFAPRE"_s, TypeCode::SmallInt, 0, 2});
    // The table is created straight from the field list, with no indexes, so this test covers the
    // seed function alone and no table procedure.
    ASSERT_TRUE(db().DatabaseTable_Create(u"DOBR"_s, fields, {}));
    ASSERT_TRUE(tryExec(u"INSERT INTO DOBR (DOBR_SIF) VALUES ('R1')"_s));

    EXPECT_TRUE(SeedDocumentKindSettings(db()));
    EXPECT_EQ(rows(u"SELECT DOBR_SIF, DOBR_NAZ FROM DOBR ORDER BY AUTOID"_s),
              (QStringList{u"KAL|Kalkulacije"_s, u"ZPC|Zapisnik o promjeni cijena"_s,
                           u"RAC|Račun"_s, u"PRE|Prezaduzenje"_s, u"PON|Ponuda"_s,
                           u"PRN|Predračun"_s, u"NAR|Narudžbenica"_s, u"RNL|Radni nalog"_s}));
    // DISTINCT folds the eight rows into one only if they agree in every listed column. The single
    // line therefore proves the shared defaults, with empty strings and zeros where a null would
    // have read "<null>".
    EXPECT_EQ(rows(u"SELECT DISTINCT DOBR_TIP, DOBR_HRTF, DOBR_HRTFW, DOBR_HRTFH, DOBR_BRTFW, "
                   "DOBR_BRTFH, DOBR_FRTFW, DOBR_FRTFH, DOBR_DEFJED, DOBR_DEFUISP, DOBR_USR, "
                   "DOBR_DEFAPRE FROM DOBR"_s),
              QStringList{u"0||12240|2160|12240|1440|12240|1440||||0"_s});
}

// TEST_P only defines test bodies; GoogleTest runs them once the suite is instantiated with
// parameters.
ZORVU_ENGINE_TESTS(TradeSeeds);

} // namespace
