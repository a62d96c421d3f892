/*
 * Checks the tables for travel orders and their code lists, from creation to the rows they start
 * with. The first tests create the tables and compare columns, indexes and refused rows; the later
 * ones follow the country and currency lists. A list is filled only in the run that creates its
 * table, so an existing list keeps its edits and even stays empty, and a run broken off halfway
 * must leave no table behind. Calling the seed function directly is different: it resets the list
 * to its built-in rows.
 */
#include <schema/engine/sy_table_init.h>
#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>
#include <schema/engine/traveltables.h>
#include <schema/engine/travelseeds.h>

#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/goldencolumns.h>
#include "tablefixture.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <map>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

// Adds nothing to the base fixture, but the separate type gives these tests a suite name of their
// own, which TEST_P and the instantiation at the end both refer to.
class TravelTables : public zorvu::test::SchemaTableTest
{
};

TEST_P(TravelTables, every_table_reads_back_as_pinned)
{
    // Column name, type, size and required flag of every column, in order, pinned by the
    // table's golden file.
    struct Case
    {
        QString code;
        QString table;
        // The golden name carries no year, so one golden file serves the table of any year:
        // PNAL2024 is compared with PNAL.
        QString golden;
        QString index;
        QString indexColumns;
        bool unique;
    };
    const Case cases[] = {
        {u"TABLE220"_s, u"PNAL2024"_s, u"PNAL"_s, u"PNAL20241"_s, u"PNAL_RBR+PNAL_RBRADD"_s, true},
        {u"TABLE257"_s, u"PNEP2024"_s, u"PNEP"_s, u"PNEP20241"_s, u"PNEP_ZAP+PNEP_DAT"_s, false},
        {u"TABLE224"_s, u"LOCC2024"_s, u"LOCC"_s, u"LOCC20241"_s, u"LOCC_ZAP+LOCC_VPS+LOCC_DAT"_s,
         false},
        {u"TABLE221"_s, u"PFBL2024"_s, u"PFBL"_s, u"PFBL20241"_s, u"PFBL_X+PFBL_FBL+PFBL_RBR"_s,
         true},
        {u"TABLE114"_s, u"DFBL"_s, u"DFBL"_s, u"DFBL1"_s, u"DFBL_SIF"_s, true},
        {u"TABLE169"_s, u"DVUI"_s, u"DVUI"_s, u"DVUI1"_s, u"DVUI_SIF"_s, true},
        {u"TABLE107"_s, u"DZEM"_s, u"DZEM"_s, u"DZEM1"_s, u"DZEM_OZN"_s, true},
        {u"TABLE108"_s, u"DVAL"_s, u"DVAL"_s, u"DVAL1"_s, u"DVAL_OZN"_s, true},
        {u"TABLE144"_s, u"DVTL"_s, u"DVTL"_s, u"DVTL1"_s, u"DVTL_OZN+DVTL_DAT"_s, false},
        {u"TABLE109"_s, u"DREL"_s, u"DREL"_s, u"DREL1"_s, u"DREL_SIF"_s, true},
        {u"TABLE110"_s, u"DZAP"_s, u"DZAP"_s, u"DZAP1"_s, u"DZAP_MB"_s, true},
        {u"TABLE118"_s, u"DVPS"_s, u"DVPS"_s, u"DVPS1"_s, u"DVPS_SIF"_s, true},
        {u"TABLE126"_s, u"DTXT"_s, u"DTXT"_s, u"DTXT1"_s, u"DTXT_SIF"_s, true},
        {u"TABLE120"_s, u"DKST"_s, u"DKST"_s, u"DKST1"_s, u"DKST_DAT"_s, true},
        {u"TABLE168"_s, u"DRNL"_s, u"DRNL"_s, u"DRNL1"_s, u"DRNL_SIF"_s, true},
    };
    // A definition without a case here would otherwise go unchecked, since the loop only sees the
    // listed ones.
    EXPECT_EQ(travelTableDefinitions().size(), std::size(cases));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        ASSERT_TRUE(run(c.code));
        TableStruct columns;
        ASSERT_TRUE(db().DatabaseTable_Columns(c.table, &columns));
        EXPECT_TRUE(zorvu::test::matchesGoldenColumns(c.golden, columns));
        IndexStruct indexes;
        ASSERT_TRUE(db().DatabaseTable_Indexes(c.table, &indexes));
        // The index is looked up by name because the order in which an engine lists its indexes is
        // not relied on. The ASSERT below has to come before the result is used, as the end
        // iterator must not be read.
        const auto found = std::find_if(indexes.cbegin(), indexes.cend(),
                                        [&](const auto &i) { return i.name == c.index; });
        ASSERT_NE(found, indexes.cend());
        EXPECT_EQ(found->columns, c.indexColumns);
        EXPECT_EQ(found->unique, c.unique);
    }
    EXPECT_TRUE(services().messages().shown.empty());
}

TEST_P(TravelTables, travel_order_columns_are_generated_in_place)
{
    ASSERT_TRUE(run(u"TABLE220"_s));
    // A second table under a passed name shows that the columns do not depend on the year and that
    // the index name follows the table: PNAL2023 has PNAL20231.
    ASSERT_TRUE(run(u"TABLE220"_s, u"PNAL2023"_s));
    for (const auto &[table, index] :
         {std::pair{u"PNAL2024"_s, u"PNAL20241"_s}, std::pair{u"PNAL2023"_s, u"PNAL20231"_s}}) {
        TableStruct columns;
        ASSERT_TRUE(db().DatabaseTable_Columns(table, &columns));
        // This has to stop the test on a mismatch, because the positions below are used as indexes
        // up to 244.
        ASSERT_EQ(columns.size(), 244u);
        // Positions count from 1 and mark the edges of the repeated blocks. PNAL_DNZOB at 23 and
        // PNAL_DN2ZOB at 38 are 15 apart, and six more blocks of 15 from 38 end at 127. The PT
        // columns fill 128 to 183, which is 56 places or seven times eight, and the OT columns
        // fill 184 to 231, which is 48 or six times eight. A column lost or added inside a block
        // shifts every later pin.
        const std::map<int, QString> pinned = {
            {1, u"AUTOID"_s},
            {23, u"PNAL_DNZOB"_s},
            {36, u"PNAL_DNJOPPD_OZNNPR"_s},
            {38, u"PNAL_DN2ZOB"_s},
            {127, u"PNAL_DN7JOPPD_OZNNIO"_s},
            {128, u"PNAL_PT1RO"_s},
            {183, u"PNAL_PT7JOPPD_OZNNIO"_s},
            {184, u"PNAL_OT1OT"_s},
            {231, u"PNAL_OT6NEISP"_s},
            {232, u"PNAL_UPT"_s},
            {244, u"PNAL_USR"_s},
        };
        for (const auto &[position, name] : pinned)
            EXPECT_EQ(columns[position - 1].name, name) << position;
        const int dateCode = server() ? 135 : 7;
        // Counting by type catches a date column generated as something else, which the pinned
        // names would not show.
        EXPECT_EQ(std::count_if(columns.cbegin(), columns.cend(),
                                [&](const auto &c) { return c.type == dateCode; }),
                  33);
        IndexStruct indexes;
        ASSERT_TRUE(db().DatabaseTable_Indexes(table, &indexes));
        EXPECT_TRUE(std::any_of(indexes.cbegin(), indexes.cend(),
                                [&](const auto &i) { return i.name == index; }));
    }
}

TEST_P(TravelTables, keys_accept_and_refuse_rows)
{
    for (const auto &code :
         {u"TABLE220"_s, u"TABLE221"_s, u"TABLE224"_s, u"TABLE257"_s, u"TABLE107"_s, u"TABLE114"_s})
        ASSERT_TRUE(run(code)) << code.toStdString();
    const QString date = db().dialect().dateLiteral(QDate(2024, 3, 5));
    // Only PFBL_X is left open. It is the first part of the key, so number 5 of '001' can be
    // stored under 1 and under 2, but not twice under 1.
    const QString slip = u"INSERT INTO PFBL2024 (PFBL_X, PFBL_FBL, PFBL_RBR, PFBL_DAT, PFBL_VUI, "
                         "PFBL_KON) VALUES (%1, '001', 5, "_s +
                         date + u", '01', '1020')"_s;
    struct Case
    {
        QString sql;
        bool stored;
    };
    // The cases build on each other, since stored rows stay. For PNAL2024 the pairs 7 with '' and
    // 7 with 'a' are different keys, the second 7 with 'a' is refused, and a null in either half
    // is refused, while an empty string counts as a value. The PFBL2024 row with the free number 6
    // fails because PFBL_KON is not given. LOCC2024 takes the same row twice because its index is
    // not unique.
    const Case cases[] = {
        {u"INSERT INTO PNAL2024 (PNAL_RBR, PNAL_RBRADD) VALUES (7, '')"_s, true},
        {u"INSERT INTO PNAL2024 (PNAL_RBR, PNAL_RBRADD) VALUES (7, 'a')"_s, true},
        {u"INSERT INTO PNAL2024 (PNAL_RBR, PNAL_RBRADD) VALUES (7, 'a')"_s, false},
        {u"INSERT INTO PNAL2024 (PNAL_RBR, PNAL_RBRADD) VALUES (NULL, 'b')"_s, false},
        {u"INSERT INTO PNAL2024 (PNAL_RBR, PNAL_RBRADD) VALUES (8, NULL)"_s, false},
        {slip.arg(1), true},
        {slip.arg(2), true},
        {slip.arg(1), false},
        {u"INSERT INTO PFBL2024 (PFBL_X, PFBL_FBL, PFBL_RBR, PFBL_DAT, PFBL_VUI) VALUES "
         "(1, '001', 6, "_s +
             date + u", '01')"_s,
         false},
        {u"INSERT INTO LOCC2024 (LOCC_ZAP, LOCC_VPS, LOCC_DAT) VALUES (3, 'A', "_s + date + u")"_s,
         true},
        {u"INSERT INTO LOCC2024 (LOCC_ZAP, LOCC_VPS, LOCC_DAT) VALUES (3, 'A', "_s + date + u")"_s,
         true},
        {u"INSERT INTO PNEP2024 (PNEP_ZAP, PNEP_DAT) VALUES (3, "_s + date + u")"_s, true},
        {u"INSERT INTO PNEP2024 (PNEP_ZAP, PNEP_DAT) VALUES (3, NULL)"_s, false},
        {u"INSERT INTO DZEM (DZEM_OZN, DZEM_NAZ) VALUES (NULL, 'NIGDJE')"_s, false},
        {u"INSERT INTO DFBL (DFBL_SIF) VALUES (NULL)"_s, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tryExec(c.sql), c.stored) << c.sql.toStdString();
}

TEST_P(TravelTables, closed_gate_creates_nothing)
{
    // The loop goes over the definitions themselves, so a table added later is covered without a
    // change here. The run reports true although it creates nothing.
    for (const auto &def : travelTableDefinitions())
        EXPECT_TRUE(run(def.code, QString(), 0)) << def.code.toStdString();
    QStringList tables;
    ASSERT_TRUE(db().dialect().tableNames(db().Connection(), &tables, nullptr));
    EXPECT_TRUE(tables.isEmpty()) << tables.join(u' ').toStdString();
}

TEST_P(TravelTables, failed_creation_gives_false_and_only_two_tables_speak)
{
    // An index already holding the table's name makes its creation fail on both engines.
    ASSERT_TRUE(tryExec(u"CREATE TABLE BLOK (A INTEGER)"_s));
    for (const auto &def : travelTableDefinitions()) {
        // The blocking index needs exactly the name that the run will choose, so it is worked out
        // from the same settings and an empty name.
        const QString table = definitionTableName(def, QString(), settings());
        SCOPED_TRACE(table.toStdString());
        ASSERT_TRUE(tryExec(u"CREATE INDEX "_s + table + u" ON BLOK (A)"_s));
        // Cleared for each table, so the count below belongs to this run alone.
        services().messages().shown.clear();
        EXPECT_FALSE(run(def.code));
        // Every failed creation returns false, but only these two tables also tell the user; for
        // the others the caller has nothing but the return value to go by.
        const bool speaks = def.code == u"TABLE168"_s || def.code == u"TABLE169"_s;
        ASSERT_EQ(services().messages().shown.size(), speaks ? 1u : 0u);
        if (speaks) {
            EXPECT_EQ(services().messages().shown[0].prompt, u"Nije uspjelo kreiranje tabele!"_s);
        }
        EXPECT_FALSE(exists(table));
    }
}

TEST_P(TravelTables, new_company_gets_countries_and_currencies_of_today)
{
    ASSERT_TRUE(run(u"TABLE107"_s));
    ASSERT_TRUE(run(u"TABLE108"_s));
    EXPECT_EQ(count(db(), u"DZEM"_s), 33);
    EXPECT_EQ(column(u"SELECT DZEM_OZN FROM DZEM WHERE DZEM_DOM = 1"_s), QStringList{u"HR"_s});
    // One row in the whole list has an allowance other than 0, and the next check shows that it is
    // HR with 30. The value is compared as a number because its text form may differ between
    // engines.
    EXPECT_EQ(column(u"SELECT DZEM_VDN FROM DZEM WHERE DZEM_VDN <> 0"_s).size(), 1);
    EXPECT_EQ(column(u"SELECT DZEM_VDN FROM DZEM WHERE DZEM_OZN = 'HR'"_s).value(0).toDouble(),
              30.0);
    EXPECT_EQ(column(u"SELECT DZEM_OZN FROM DZEM WHERE DZEM_EUR = 0 ORDER BY AUTOID"_s),
              (QStringList{u"BA"_s, u"RS"_s, u"ME"_s, u"MK"_s, u"GB"_s}));
    EXPECT_EQ(column(u"SELECT DISTINCT DZEM_USR FROM DZEM"_s), QStringList{u"ADMIN"_s});
    EXPECT_EQ(column(u"SELECT DZEM_NAZ FROM DZEM WHERE DZEM_OZN = 'DE'"_s),
              QStringList{u"NJEMAČKA"_s});
    EXPECT_EQ(column(u"SELECT DZEM_OZN FROM DZEM ORDER BY AUTOID"_s).join(u','),
              u"HR,BA,RS,ME,MK,EU,BE,FR,IT,LU,NL,DE,DK,IE,GB,GR,PT,ES,AT,FI,SE,CZ,CY,EE,LV,LT,"
              "HU,MT,PL,SK,SI,BG,RO"_s);
    // None of these currency codes may be used by a country, and the check after it names the
    // codes that six of the countries carry instead.
    EXPECT_EQ(column(u"SELECT DZEM_OZN FROM DZEM WHERE DZEM_VAL IN "
                     "('KM', 'LVL', 'LTL', 'MTL', 'BGL', 'ROL', 'KN')"_s),
              QStringList());
    EXPECT_EQ(column(u"SELECT DZEM_OZN || ':' || DZEM_VAL FROM DZEM WHERE DZEM_OZN IN "
                     "('BA', 'LV', 'LT', 'MT', 'BG', 'RO') ORDER BY AUTOID"_s),
              (QStringList{u"BA:BAM"_s, u"LV:EUR"_s, u"LT:EUR"_s, u"MT:EUR"_s, u"BG:EUR"_s,
                           u"RO:RON"_s}));

    EXPECT_EQ(count(db(), u"DVAL"_s), 15);
    EXPECT_EQ(column(u"SELECT DVAL_OZN || ':' || DVAL_SIF FROM DVAL WHERE DVAL_DOM = 1"_s),
              QStringList{u"EUR:978"_s});
    // KN is still in the currency list but is no longer the domestic one, which is EUR alone.
    EXPECT_EQ(column(u"SELECT DVAL_DOM FROM DVAL WHERE DVAL_OZN = 'KN'"_s), QStringList{u"0"_s});
    // Selects rows that break the shared defaults, so an empty result means that every row keeps
    // them. The IS NULL tests are needed because a comparison with null is not true in SQL, and a
    // null would slip through the other conditions.
    EXPECT_EQ(
        column(u"SELECT DVAL_OZN FROM DVAL WHERE DVAL_JED <> 1 OR DVAL_KTEC <> 1 OR "
               "DVAL_STEC <> 1 OR DVAL_PTEC <> 1 OR DVAL_TEC <> 0 OR DVAL_DAT <> '' OR "
               "DVAL_USR <> '' OR DVAL_DAT IS NULL OR DVAL_USR IS NULL OR DVAL_TEC IS NULL"_s),
        QStringList());
    EXPECT_EQ(column(u"SELECT DVAL_NAZ FROM DVAL WHERE DVAL_OZN = 'CHF'"_s),
              QStringList{u"Švicarska"_s});
}

TEST_P(TravelTables, existing_lists_are_never_seeded_again)
{
    ASSERT_TRUE(run(u"TABLE107"_s));
    // One changed value and one deleted row make a reseeding visible: the count has to be 33 - 1 =
    // 32 and HR has to keep 45.
    ASSERT_TRUE(tryExec(u"UPDATE DZEM SET DZEM_VDN = 45 WHERE DZEM_OZN = 'HR'"_s));
    ASSERT_TRUE(tryExec(u"DELETE FROM DZEM WHERE DZEM_OZN = 'RO'"_s));
    ASSERT_TRUE(run(u"TABLE107"_s));
    EXPECT_EQ(count(db(), u"DZEM"_s), 32);
    EXPECT_EQ(column(u"SELECT DZEM_VDN FROM DZEM WHERE DZEM_OZN = 'HR'"_s).value(0).toDouble(),
              45.0);

    // An existing empty list stays empty.
    const TableDefinition *def = TableRegistry::instance().byCode(u"TABLE108"_s);
    ASSERT_TRUE(def);
    // Created straight from the definition, past the procedure, so the table exists with its index
    // but without rows when the procedure first meets it.
    ASSERT_TRUE(db().DatabaseTable_Create(u"DVAL"_s, definitionFields(*def, db().DatabaseProvider),
                                          definitionIndexes(*def, u"DVAL"_s)));
    ASSERT_TRUE(run(u"TABLE108"_s));
    // The number of rows plays no part: what counts is whether the run created the table.
    EXPECT_EQ(count(db(), u"DVAL"_s), 0);
}

TEST_P(TravelTables, seed_countries_resets_the_list)
{
    ASSERT_TRUE(run(u"TABLE107"_s));
    ASSERT_TRUE(tryExec(u"INSERT INTO DZEM (DZEM_OZN, DZEM_NAZ, DZEM_USR) VALUES "
                        "('XX', 'NEKA ZEMLJA', 'ana')"_s));
    ASSERT_TRUE(tryExec(u"UPDATE DZEM SET DZEM_VDN = 45 WHERE DZEM_OZN = 'HR'"_s));
    // Unlike a run of the procedure, the direct call empties the list first: the added XX
    // disappears and HR goes back from 45 to 30.
    EXPECT_TRUE(SeedCountries(db()));
    EXPECT_EQ(count(db(), u"DZEM"_s), 33);
    EXPECT_EQ(column(u"SELECT DZEM_OZN FROM DZEM WHERE DZEM_OZN = 'XX'"_s), QStringList());
    EXPECT_EQ(column(u"SELECT DZEM_VDN FROM DZEM WHERE DZEM_OZN = 'HR'"_s).value(0).toDouble(),
              30.0);
    // Without its table a seed adds nothing and still reports true.
    ASSERT_TRUE(tryExec(u"DROP TABLE DZEM"_s));
    EXPECT_TRUE(SeedCountries(db()));
    EXPECT_FALSE(exists(u"DZEM"_s));
}

// A type of its own, so that EXPECT_THROW is met only by the exception thrown in this test and not
// by an error from the code under test.
struct SimulatedKill
{
};

TEST_P(TravelTables, a_run_broken_off_in_the_seed_leaves_no_half_list)
{
    {
        // As a killed process: ten countries written, then the run stops.
        ScopedSeedReplacement brokenOff(
            u"SeedCountries"_s, [](SyLibClsDataBase &seedDb, const QString &) -> bool {
                // Real rows are written through the same helpers as in a normal seeding, so there
                // is something that has to be undone when the run stops.
                SeedTable rs(seedDb, u"DZEM"_s);
                for (int i = 0; i < 10; ++i) {
                    const CountryRow &c = builtInCountries().at(std::size_t(i));
                    EXPECT_TRUE(AddCountryRow(
                        rs, QString::fromLatin1(c.letterCode), QString::fromLatin1(c.numericCode),
                        QString::fromLatin1(c.iso3), QString::fromUtf8(c.name),
                        QString::fromLatin1(c.currency), c.domestic, c.eu, c.perDiem));
                }
                // Leaves the seed by an exception and not by returning false, so the creating code
                // gets no result to act on.
                throw SimulatedKill{};
            });
        EXPECT_THROW(run(u"TABLE107"_s), SimulatedKill);
    }
    // The table must be gone together with its ten rows. Had it stayed, the next run would have
    // found it standing and never added the missing 23 countries.
    EXPECT_FALSE(exists(u"DZEM"_s));
    ASSERT_TRUE(run(u"TABLE107"_s));
    EXPECT_EQ(count(db(), u"DZEM"_s), 33);
}

TEST_P(TravelTables, seed_rows_follow_the_convention)
{
    ASSERT_TRUE(
        db().DatabaseTable_Create(u"PROBA"_s,
                                  {{u"AUTOID"_s, TypeCode::Integer, 0, FieldAttr::Required},
                                   {u"PROBA_SIF"_s, TypeCode::Text, 3, FieldAttr::Required},
                                   {u"PROBA_N"_s, TypeCode::Integer, 0, FieldAttr::Nullable},
                                   {u"PROBA_T"_s, TypeCode::Text, 10, FieldAttr::Nullable},
                                   {u"PROBA_TIMESTAMP"_s, TypeCode::Text, 20, FieldAttr::Nullable}},
                                  {{u"PROBA1"_s, u"PROBA_SIF"_s, true, true}}));
    // This row must be missing at the end, which shows that filling a table through SeedTable
    // removes what was there before.
    ASSERT_TRUE(tryExec(u"INSERT INTO PROBA (PROBA_SIF) VALUES ('OLD')"_s));
    setSeedClock([] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); });
    {
        SeedTable rs(db(), u"PROBA"_s);
        ASSERT_TRUE(rs.isOpen());
        // With true as the second argument the fields not named are filled with defaults: the
        // number becomes 0 and the text becomes empty.
        EXPECT_TRUE(rs.addRow({{u"PROBA_SIF"_s, u"A"_s}}, true));
        // The second 'A' breaks the unique index. The refusal returns false and does not stop the
        // seeding, since B is still added after it.
        EXPECT_FALSE(rs.addRow({{u"PROBA_SIF"_s, u"A"_s}}, true)); // refused: left out
        // With false the unnamed number stays null. The text keeps its trailing blank, and the
        // timestamp is set in both modes without being named.
        EXPECT_TRUE(rs.addRow({{u"PROBA_SIF"_s, u"B"_s}, {u"PROBA_T"_s, u"x "_s}}, false));
    }
    setSeedClock({});
    // Joining text with a null gives null in standard SQL, which would hide the whole row, so
    // nulls are first turned into the word 'null'. Row A then reads "A/0//20260102030405", and B
    // has "null" in place of the 0.
    EXPECT_EQ(column(u"SELECT PROBA_SIF || '/' || COALESCE(CAST(PROBA_N AS VARCHAR(5)), 'null') "
                     "|| '/' || COALESCE(PROBA_T, 'null') || '/' || PROBA_TIMESTAMP FROM PROBA "
                     "ORDER BY PROBA_SIF"_s),
              (QStringList{u"A/0//20260102030405"_s, u"B/null/x /20260102030405"_s}));
}

ZORVU_ENGINE_TESTS(TravelTables);

} // namespace
