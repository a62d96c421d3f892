/*
 * Checks the payroll code lists, employee tables and calculation tables: their columns and index,
 * their seed rows, the rows they accept and what happens when making them goes wrong. Tables are
 * normally made by code through run or TableByCode. Where a test must watch or break the seeding,
 * it copies a registered definition, wraps its seed hook and passes the copy to
 * runTableDefinition, so the registry itself stays unchanged. The list of expected shapes serves
 * the golden-file test and the run with the existence check off.
 */
#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>

#include <support/goldencolumns.h>
#include <support/testsupport.h>
#include "tablefixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

// The expected shape of one table, found by its code.
struct PayrollTable
{
    QString code;
    QString table;
    std::size_t columns;
    // Several columns are joined by a plus sign: ODODJE_OBR+ODODJE_DJE stands for one index over
    // both, named ODODJE1.
    QString index; // the columns of the one index "<table>1"
    // This decides whether rows may repeat: ODTRVD with a primary key refuses a second (5, 1),
    // while ODTPPD with a plain index stores the pair twice.
    bool primary;  // a primary key, else a plain index
};

// Every payroll code list, employee table and calculation table with its shape.
const PayrollTable kPayrollTables[] = {
    {u"TABLE311"_s, u"ODVOBR"_s, 3, u"ODVOBR_SIF"_s, true},
    {u"TABLE312"_s, u"ODVOBV"_s, 3, u"ODVOBV_SIF"_s, true},
    {u"TABLE313"_s, u"ODVOSI"_s, 3, u"ODVOSI_SIF"_s, true},
    {u"TABLE314"_s, u"ODVSTA"_s, 3, u"ODVSTA_SIF"_s, true},
    {u"TABLE302"_s, u"ODTPRI"_s, 25, u"ODTPRI_SIF"_s, true},
    {u"TABLE303"_s, u"ODTDOP"_s, 25, u"ODTDOP_SIF"_s, true},
    {u"TABLE304"_s, u"ODTOLA"_s, 7, u"ODTOLA_SIF"_s, true},
    {u"TABLE307"_s, u"ODTNIO"_s, 18, u"ODTNIO_SIF"_s, true},
    {u"TABLE310"_s, u"ODTGRU"_s, 8, u"ODTGRU_SIF"_s, true},
    {u"TABLE315"_s, u"ODNZNI"_s, 8, u"ODNZNI_SIF"_s, false},
    {u"TABLE340"_s, u"ODSRVD"_s, 8, u"ODSRVD_POZ"_s, false},
    {u"TABLE322"_s, u"ODTPPD"_s, 27, u"ODTPPD_DJE+ODTPPD_PRI"_s, false},
    {u"TABLE323"_s, u"ODTDPD"_s, 6, u"ODTDPD_DJE+ODTDPD_DOP"_s, false},
    {u"TABLE324"_s, u"ODTOPD"_s, 5, u"ODTOPD_DJE+ODTOPD_OLA"_s, false},
    {u"TABLE327"_s, u"ODTNPD"_s, 15, u"ODTNPD_DJE+ODTNPD_NIO"_s, false},
    {u"TABLE328"_s, u"ODTKPD"_s, 17, u"ODTKPD_DJE+ODTKPD_SIFKRE"_s, false},
    {u"TABLE330"_s, u"ODDPPJ"_s, 8, u"ODDPPJ_JED+ODDPPJ_BPHR"_s, false},
    {u"TABLE336"_s, u"ODHZZOZZNR"_s, 9, u"ODHZZOZZNR_DJE"_s, false},
    {u"TABLE337"_s, u"ODOEGO"_s, 11, u"ODOEGO_DJE+ODOEGO_GOD+ODOEGO_TIP"_s, false},
    {u"TABLE338"_s, u"ODTRVD"_s, 9, u"ODTRVD_DJE+ODTRVD_DAN"_s, true},
    {u"TABLE339"_s, u"ODORVD"_s, 33, u"ODORVD_DJE+ODORVD_GOD+ODORVD_MJE+ODORVD_DAN"_s, true},
    {u"TABLE361"_s, u"ODODJE"_s, 100, u"ODODJE_OBR+ODODJE_DJE"_s, true},
    {u"TABLE362"_s, u"ODOPPD"_s, 30, u"ODOPPD_OBR+ODOPPD_DJE+ODOPPD_PRI"_s, false},
    {u"TABLE363"_s, u"ODODPD"_s, 8, u"ODODPD_OBR+ODODPD_DJE+ODODPD_DOP"_s, false},
    {u"TABLE364"_s, u"ODODPDP"_s, 8, u"ODODPDP_OBR+ODODPDP_DJE+ODODPDP_PRI+ODODPDP_DOP"_s, false},
    {u"TABLE366"_s, u"ODOUPD"_s, 8, u"ODOUPD_OBR+ODOUPD_DJE"_s, true},
    {u"TABLE367"_s, u"ODONPD"_s, 16, u"ODONPD_OBR+ODONPD_DJE+ODONPD_NIO"_s, false},
    {u"TABLE368"_s, u"ODOKPD"_s, 9, u"ODOKPD_OBR+ODOKPD_DJE+ODOKPD_KRE"_s, false},
    {u"TABLE369"_s, u"ODONZP"_s, 42, u"ODONZP_OBR+ODONZP_SIF"_s, true},
    {u"TABLE379"_s, u"ODUNZP"_s, 42, u"ODUNZP_OBR+ODUNZP_SIF"_s, true},
    {u"TABLE389"_s, u"ODANZP"_s, 42, u"ODANZP_OBR+ODANZP_SIF"_s, true},
    {u"TABLE349"_s, u"ODSNZP"_s, 42, u"ODSNZP_OBR+ODSNZP_SIF"_s, true},
    {u"TABLE371"_s, u"ODUDJE"_s, 34, u"ODUDJE_OBR+ODUDJE_DJE"_s, true},
    {u"TABLE381"_s, u"ODADJE"_s, 34, u"ODADJE_OBR+ODADJE_DJE"_s, true},
    {u"TABLE341"_s, u"ODSDJE"_s, 34, u"ODSDJE_OBR+ODSDJE_DJE"_s, true},
    {u"TABLE373"_s, u"ODUDPD"_s, 6, u"ODUDPD_OBR+ODUDPD_DJE+ODUDPD_DOP"_s, false},
    {u"TABLE383"_s, u"ODADPD"_s, 6, u"ODADPD_OBR+ODADPD_DJE+ODADPD_DOP"_s, false},
    {u"TABLE377"_s, u"ODUNPD"_s, 8, u"ODUNPD_OBR+ODUNPD_DJE+ODUNPD_NIO"_s, false},
    {u"TABLE387"_s, u"ODANPD"_s, 8, u"ODANPD_OBR+ODANPD_DJE+ODANPD_NIO"_s, false},
    {u"TABLE347"_s, u"ODSNPD"_s, 8, u"ODSNPD_OBR+ODSNPD_DJE+ODSNPD_NIO"_s, false},
};

// Adds two ways round the usual path: putting a table in place with a structure of the test's
// choosing, and writing a row through Recordset instead of plain SQL.
class PayrollCalculationTables : public zorvu::test::SchemaTableTest
{
protected:
    // Makes `table` from the definition of `code` without `column`, with its indexes.
    void makeWithout(const QString &code, const QString &table, const QString &column)
    {
        const TableDefinition *def = TableRegistry::instance().byCode(code);
        // A fatal check leaves only the function it stands in, so after a failure here the calling
        // test carries on without the table.
        ASSERT_TRUE(def);
        TableStruct fields = definitionFields(*def, db().DatabaseProvider);
        // The name must match exactly. A column that the definition does not have removes nothing,
        // and the table would then be made complete.
        fields.erase(std::remove_if(fields.begin(), fields.end(),
                                    [&](const auto &f) { return f.name == column; }),
                     fields.end());
        // The table is created directly, so a later TableByCode meets it as one that already
        // exists.
        ASSERT_TRUE(db().DatabaseTable_Create(table, fields, definitionIndexes(*def, table)));
    }

    // Adds one row through the record layer; false when a value or the row is refused.
    bool addRow(const QString &table, const std::vector<std::pair<QString, QVariant>> &values)
    {
        Recordset rs;
        // The new row is begun only if the recordset opened, and nothing is pending yet when
        // either step fails, so there is nothing to cancel.
        if (!rs.open(db(), u"SELECT * FROM "_s + table, {}, LockType::Optimistic) || !rs.addNew())
            return false;
        for (const auto &[name, value] : values)
            if (!rs.setValue(name, value)) {
                // A refused value, such as '00' for the one-character ODVSTA_SIF, drops the row
                // begun by addNew so that no half-filled row stays pending.
                rs.cancelUpdate();
                return false;
            }
        // Keys and required columns are judged when the row is written, so a row whose values were
        // all taken can still be refused here.
        if (rs.update())
            return true;
        rs.cancelUpdate();
        return false;
    }
};

TEST_P(PayrollCalculationTables, every_table_reads_back_as_its_golden_file_with_its_index)
{
    for (const auto &t : kPayrollTables) {
        // Names the table code in each failure message raised within this turn of the loop,
        // including those from the fixture's helper.
        SCOPED_TRACE(t.code.toStdString());
        expectPinnedTable(t.code, t.table, t.index, t.primary);
        EXPECT_EQ(columnsOf(t.table).size(), t.columns);
    }
    EXPECT_TRUE(services().messages().shown.empty());

    // Columns the calculations reach by their type.
    const std::vector<PinnedColumn> pinned = {
        {u"ODODJE"_s, 47, {u"ODODJE_POR"_s, TypeCode::Integer, 0, FieldAttr::Nullable}},
        {u"ODODJE"_s, 99, {u"ODODJE_TXT"_s, TypeCode::Memo, 800, FieldAttr::Nullable}},
        {u"ODTPRI"_s, 2, {u"ODTPRI_SIF"_s, TypeCode::SmallInt, 0, FieldAttr::Required}},
        {u"ODVSTA"_s, 2, {u"ODVSTA_SIF"_s, TypeCode::Text, 1, FieldAttr::Required}},
        {u"ODVOBR"_s, 2, {u"ODVOBR_SIF"_s, TypeCode::Text, 2, FieldAttr::Required}},
        {u"ODONZP"_s, 2, {u"ODONZP_OBR"_s, TypeCode::Text, 7, FieldAttr::Required}},
        {u"ODSNZP"_s, 3, {u"ODSNZP_SIF"_s, TypeCode::Text, 20, FieldAttr::Required}},
    };
    // Positions count from one here and the column list from zero, so 15 to 21 are read at 14 to
    // 20.
    for (std::size_t position = 15; position <= 21; ++position)
        EXPECT_EQ(columnsOf(u"ODODJE"_s).at(position - 1).type, TypeCode::Double) << position;
    expectPinnedColumns(pinned);

    const auto &registry = TableRegistry::instance();
    // Two definitions sharing a code would make the lookup by code ambiguous; the message lists
    // the codes concerned.
    EXPECT_TRUE(registry.duplicateCodes().isEmpty())
        << registry.duplicateCodes().join(u' ').toStdString();
    // The procedure name is built from the last three digits of the code, so TABLE361 must be
    // registered with Table361. This is the name that appears in the error log when a run fails.
    for (const auto &t : kPayrollTables)
        EXPECT_EQ(registry.byCode(t.code)->procedure, u"Table"_s + t.code.right(3));
}

// Row counts are the measure: lists with a seed must hold exactly its rows, and ODTGRU and ODNZNI,
// which have none, must stay at 0.
TEST_P(PayrollCalculationTables, code_lists_are_seeded_once_and_the_others_start_empty)
{
    struct Case
    {
        QString code;
        QString table;
        int rows;
    };
    const Case cases[] = {
        {u"TABLE311"_s, u"ODVOBR"_s, 14}, {u"TABLE312"_s, u"ODVOBV"_s, 15},
        {u"TABLE313"_s, u"ODVOSI"_s, 29}, {u"TABLE314"_s, u"ODVSTA"_s, 6},
        {u"TABLE302"_s, u"ODTPRI"_s, 46}, {u"TABLE303"_s, u"ODTDOP"_s, 4},
        {u"TABLE304"_s, u"ODTOLA"_s, 14}, {u"TABLE307"_s, u"ODTNIO"_s, 1},
        {u"TABLE340"_s, u"ODSRVD"_s, 21}, {u"TABLE310"_s, u"ODTGRU"_s, 0},
        {u"TABLE315"_s, u"ODNZNI"_s, 0},
    };
    // The first pass makes and fills the tables, the second finds them in place. The same counts
    // must hold both times, so ODVOBR stays at 14 rows.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto &c : cases) {
            ASSERT_TRUE(run(c.code)) << c.code.toStdString();
            EXPECT_EQ(count(db(), c.table), c.rows) << c.table.toStdString() << " pass " << pass;
        }
    EXPECT_EQ(column(u"SELECT ODTDOP_SIF FROM ODTDOP ORDER BY ODTDOP_SIF"_s),
              (QStringList{u"1"_s, u"2"_s, u"3"_s, u"51"_s}));
    EXPECT_EQ(column(u"SELECT ODTNIO_SIF FROM ODTNIO"_s), QStringList{u"22"_s});
    // The expected positions run 1 to 21 in number order. If the column sorted as text, 10 would
    // come before 2 and the comparison would fail.
    QStringList positions;
    for (int p = 1; p <= 21; ++p)
        positions << QString::number(p);
    EXPECT_EQ(column(u"SELECT ODSRVD_POZ FROM ODSRVD ORDER BY ODSRVD_POZ"_s), positions);

    // An emptied list stays empty.
    ASSERT_TRUE(tryExec(u"DELETE FROM ODTOLA"_s));
    EXPECT_TRUE(run(u"TABLE304"_s));
    EXPECT_EQ(count(db(), u"ODTOLA"_s), 0);
}

TEST_P(PayrollCalculationTables, a_creation_that_leaves_no_table_gives_false_and_seeds_nothing)
{
    // A table cannot take the name of an existing index.
    ASSERT_TRUE(tryExec(u"CREATE TABLE BLOK (A INTEGER)"_s));
    // The indexes occupy the names of one list that has a seed and one that has none, so both
    // kinds of creation are seen to fail.
    ASSERT_TRUE(tryExec(u"CREATE INDEX ODVOBR ON BLOK (A)"_s));
    ASSERT_TRUE(tryExec(u"CREATE INDEX ODNZNI ON BLOK (A)"_s));
    // The list's own definition, its seed counted.
    TableDefinition def = *TableRegistry::instance().byCode(u"TABLE311"_s);
    // Taken before the hook is replaced; a wrapper that called def.seed instead would end up
    // calling itself.
    const SeedHook realSeed = def.seed;
    int seeded = 0;
    // Counts each call and passes it on unchanged. It refers to local variables, so the changed
    // definition must not be used beyond this test.
    def.seed = [&](SyLibClsDataBase &seedDb, const QString &table,
                   const QString &year) -> std::optional<TableError> {
        ++seeded;
        return realSeed(seedDb, table, year);
    };
    // The changed copy is run first, to show that the seed is not even called; the registered
    // definitions follow through the ordinary path.
    EXPECT_FALSE(runTableDefinition(def, db(), QString(), false, settings(1)));
    EXPECT_EQ(seeded, 0);
    EXPECT_FALSE(run(u"TABLE311"_s));
    EXPECT_FALSE(exists(u"ODVOBR"_s));
    EXPECT_FALSE(run(u"TABLE315"_s));
    EXPECT_FALSE(exists(u"ODNZNI"_s));
    // Comparing the whole list shows that no table was left behind under any other name either.
    EXPECT_EQ(tableNames(), QStringList{u"BLOK"_s});
}

// Rows already written must not survive a failed seed. A half-filled list left in place would
// count as existing, and later runs would never complete it.
TEST_P(PayrollCalculationTables, a_seed_broken_off_leaves_no_list_and_the_next_run_fills_it)
{
    // The income types' own definition, broken off once its seed has written rows.
    TableDefinition def = *TableRegistry::instance().byCode(u"TABLE302"_s);
    const SeedHook realSeed = def.seed;
    int written = 0;
    // Lets the real seed finish, notes how many rows are there, and only then reports an error. An
    // error from the real seed is passed on before the count, which leaves written at 0 and fails
    // the check below.
    def.seed = [&](SyLibClsDataBase &seedDb, const QString &table,
                   const QString &year) -> std::optional<TableError> {
        if (auto error = realSeed(seedDb, table, year))
            return error;
        written = count(seedDb, table);
        return TableError{3197, u"Prekinuto"_s, u"SeedPayrollIncomeTypes"_s};
    };
    EXPECT_FALSE(runTableDefinition(def, db(), QString(), false, settings(1)));
    // Proves that rows had really been written before the break, so the missing table afterwards
    // is the result of an undone creation and not of a seed that never ran.
    EXPECT_GT(written, 10);
    EXPECT_FALSE(exists(u"ODTPRI"_s));
    const QString log = QString::fromLatin1(zorvu::test::readFileBytes(app().ErrorLog->LogFile()));
    // The log must name the procedure of the definition, Table302, although the error itself
    // carries SeedPayrollIncomeTypes, and it must do so only once.
    EXPECT_EQ(log.count(u"The executing procedure was Table302 in sy_table."_s), 1)
        << log.toStdString();

    // This run uses the registered definition, whose seed was never replaced, and finds the name
    // free again, so the full 46 rows are written.
    ASSERT_TRUE(run(u"TABLE302"_s));
    EXPECT_EQ(count(db(), u"ODTPRI"_s), 46);
}

TEST_P(PayrollCalculationTables, widths_and_keys_accept_and_refuse_rows)
{
    for (const auto &code : {u"TABLE311"_s, u"TABLE314"_s, u"TABLE338"_s, u"TABLE339"_s,
                             u"TABLE322"_s, u"TABLE315"_s, u"TABLE340"_s, u"TABLE369"_s})
        ASSERT_TRUE(run(code)) << code.toStdString();
    // The seeded rows are removed so that they cannot collide with the keys used below or add to
    // the counts.
    ASSERT_TRUE(tryExec(u"DELETE FROM ODVOBR"_s));
    ASSERT_TRUE(tryExec(u"DELETE FROM ODVSTA"_s));
    ASSERT_TRUE(tryExec(u"DELETE FROM ODSRVD"_s));

    // Through the record layer, which holds a text to its column's width.
    EXPECT_FALSE(addRow(u"ODVSTA"_s, {{u"ODVSTA_SIF"_s, u"00"_s}}));
    EXPECT_TRUE(addRow(u"ODVOBR"_s, {{u"ODVOBR_SIF"_s, u"00"_s}}));
    EXPECT_EQ(column(u"SELECT ODVOBR_SIF FROM ODVOBR"_s), QStringList{u"00"_s});
    EXPECT_EQ(count(db(), u"ODVSTA"_s), 0);

    struct Case
    {
        QString sql;
        bool stored;
    };
    // '2024-01' has seven characters and so fills ODONZP_OBR exactly.
    const QString order = u"INSERT INTO ODONZP (ODONZP_OBR, ODONZP_SIF) VALUES ('2024-01', "
                          "'DOP.1')"_s;
    // The cases run in this order on the same tables, so a repeat is refused only after its first
    // row was stored. ODNZNI takes rows without a ODNZNI_SIF and rows repeating 'A', since its
    // index is no key, whereas ODONZP refuses a repeated pair as well as a row without ODONZP_SIF.
    const Case cases[] = {
        {u"INSERT INTO ODTRVD (ODTRVD_DJE, ODTRVD_DAN) VALUES (5, 1)"_s, true},
        {u"INSERT INTO ODTRVD (ODTRVD_DJE, ODTRVD_DAN) VALUES (5, 1)"_s, false},
        {u"INSERT INTO ODORVD (ODORVD_DJE, ODORVD_GOD, ODORVD_MJE, ODORVD_DAN) "
         "VALUES (5, 2024, 3, 1)"_s,
         true},
        {u"INSERT INTO ODORVD (ODORVD_DJE, ODORVD_GOD, ODORVD_MJE, ODORVD_DAN) "
         "VALUES (5, 2024, 3, 1)"_s,
         false},
        {u"INSERT INTO ODTPPD (ODTPPD_DJE, ODTPPD_PRI) VALUES (5, 1)"_s, true},
        {u"INSERT INTO ODTPPD (ODTPPD_DJE, ODTPPD_PRI) VALUES (5, 1)"_s, true},
        {u"INSERT INTO ODNZNI (ODNZNI_OBRACUN) VALUES (1)"_s, true},
        {u"INSERT INTO ODNZNI (ODNZNI_OBRACUN) VALUES (2)"_s, true},
        {u"INSERT INTO ODNZNI (ODNZNI_SIF, ODNZNI_OBRACUN) VALUES ('A', 1)"_s, true},
        {u"INSERT INTO ODNZNI (ODNZNI_SIF, ODNZNI_OBRACUN) VALUES ('A', 2)"_s, true},
        {u"INSERT INTO ODSRVD (ODSRVD_POZ, ODSRVD_OZN) VALUES (1, 'BRS')"_s, true},
        {u"INSERT INTO ODSRVD (ODSRVD_POZ, ODSRVD_OZN) VALUES (1, 'SZR')"_s, true},
        {order, true},
        {order, false},
        {u"INSERT INTO ODONZP (ODONZP_OBR) VALUES ('2024-02')"_s, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tryExec(c.sql), c.stored) << c.sql.toStdString();
    // The counts confirm both sides: repeats under a plain index were kept, as with the four
    // ODNZNI rows, and ODONZP holds only the first of its three inserts.
    EXPECT_EQ(count(db(), u"ODTPPD"_s), 2);
    EXPECT_EQ(count(db(), u"ODNZNI"_s), 4);
    EXPECT_EQ(count(db(), u"ODSRVD"_s), 2);
    EXPECT_EQ(count(db(), u"ODONZP"_s), 1);
}

TEST_P(PayrollCalculationTables, names_given_and_names_ignored)
{
    // TABLE311 and TABLE379 are given X and must ignore it, TABLE336 must follow the name it is
    // given, and TABLE337 gets none and uses its own.
    ASSERT_TRUE(TableByCode(db(), u"TABLE311"_s, u"X"_s, settings(1)));
    ASSERT_TRUE(run(u"TABLE336"_s, u"ODHZZ2"_s));
    ASSERT_TRUE(run(u"TABLE337"_s, QString()));
    ASSERT_TRUE(run(u"TABLE379"_s, u"X"_s));
    // The expected list is in name order, not in the order of creation. Since it is compared
    // whole, it also shows that neither X nor ODHZZOZZNR was made.
    EXPECT_EQ(tableNames(), (QStringList{u"ODHZZ2"_s, u"ODOEGO"_s, u"ODUNZP"_s, u"ODVOBR"_s}));
    // The index follows the name the table was given, so ODHZZ2 carries ODHZZ21.
    EXPECT_EQ(indexNames(u"ODHZZ2"_s), QStringList{u"ODHZZ21"_s});
    EXPECT_EQ(indexNames(u"ODOEGO"_s), QStringList{u"ODOEGO1"_s});
    EXPECT_EQ(indexNames(u"ODUNZP"_s), QStringList{u"ODUNZP1"_s});
    // The seed has to reach the table under the name actually used, not the one passed in.
    EXPECT_EQ(count(db(), u"ODVOBR"_s), 14);
    // The columns keep their own prefix under another table name.
    EXPECT_TRUE(zorvu::test::matchesGoldenColumns(u"ODHZZOZZNR"_s, columnsOf(u"ODHZZ2"_s)));
}

TEST_P(PayrollCalculationTables, structure_compare_and_the_closed_gate)
{
    // ODODJE stands with 99 of its 100 columns. With the comparison off this goes unnoticed and
    // without a prompt; with it on, the same table is refused under its name.
    makeWithout(u"TABLE361"_s, u"ODODJE"_s, u"ODODJE_GOP_RPRI"_s);
    EXPECT_TRUE(TableByCode(db(), u"TABLE361"_s, QString(), settings(1, 0)));
    EXPECT_TRUE(services().messages().prompts().isEmpty());
    EXPECT_FALSE(TableByCode(db(), u"TABLE361"_s, QString(), settings(1, 1)));
    EXPECT_EQ(services().messages().prompts(),
              QStringList{u"Došlo je do promjene strukture tabele u bazi podataka!\r\n"
                          "Naziv tabele: ODODJE"_s});
    // The expected prompt is cleared away, so that the empty check further down speaks only of
    // what comes after it.
    services().messages().shown.clear();

    // An existing empty list matches its definition and is not filled.
    const TableDefinition *incomeTypes = TableRegistry::instance().byCode(u"TABLE302"_s);
    // Made straight from the full definition but without its seed, so the table is right in
    // structure and has no rows.
    ASSERT_TRUE(db().DatabaseTable_Create(u"ODTPRI"_s,
                                          definitionFields(*incomeTypes, db().DatabaseProvider),
                                          definitionIndexes(*incomeTypes, u"ODTPRI"_s)));
    EXPECT_TRUE(TableByCode(db(), u"TABLE302"_s, QString(), settings(1, 1)));
    EXPECT_EQ(count(db(), u"ODTPRI"_s), 0);
    EXPECT_TRUE(services().messages().shown.empty());

    // With the existence check off nothing is looked at, made or seeded.
    ASSERT_TRUE(tryExec(u"DROP TABLE ODODJE"_s));
    ASSERT_TRUE(tryExec(u"DROP TABLE ODTPRI"_s));
    // The 0 switches the existence check off. The answer is then true although no table exists, so
    // a true result tells a caller that a table is there only when the check was on.
    for (const auto &t : kPayrollTables)
        EXPECT_TRUE(run(t.code, QString(), 0)) << t.code.toStdString();
    EXPECT_TRUE(tableNames().isEmpty()) << tableNames().join(u' ').toStdString();
}

// The suite gets its parameters here; without an instantiation none of the TEST_P bodies above
// would run.
ZORVU_ENGINE_TESTS(PayrollCalculationTables);

} // namespace
