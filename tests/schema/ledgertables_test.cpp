/*
 * Creates ledger, side-book and VAT tables by their codes and reads them back from the database,
 * comparing columns, indexes, names, rows and messages with values written out here. Most tests go
 * through the fixture's run(); where the working year or a flag decides the outcome, they change a
 * copy of settings() and call TableByCode themselves. The two tests over pinned cases share
 * expectPinned, which checks one creation against a golden column list and the listed indexes.
 * Within a test the database is shared by its cases, so tables, rows and shown messages from an
 * earlier case are still there for the next unless the test clears them.
 */
#include <schema/engine/ledgertables.h>
#include <schema/engine/sidebooktables.h>
#include <schema/engine/sy_table_init.h>
#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>
#include <schema/engine/vattables.h>

#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/goldencolumns.h>
#include "tablefixture.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <tuple>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

// An index a table must have after creation. The read-back name is matched without regard to case.
struct PinnedIndex
{
    QString name;
    // Upper case and joined with plus signs in key order. The text read from the database is
    // upper-cased before the comparison but this one is not, so a lower-case letter here would not
    // match.
    QString columns;
    // True for a primary key as well as for a unique index.
    bool unique;
};

// One creation and what must read back. Table and golden name differ for per-year tables: FZGP2024
// and FZGP2023 are both held against the list FZGP, so their columns must not depend on the year.
struct PinnedTable
{
    QString code;
    // Empty leaves the choice to the definition: TABLE202 then makes FPGP2024, while given
    // FPGP2019 it makes that table.
    QString name; // passed to the definition
    QString table;
    QString golden;
    // Indexes that must be present. Others on the table go unnoticed, which is why the FPGP2019
    // case can name one index where the FPGP2024 case names three.
    std::vector<PinnedIndex> indexes;
};

class LedgerTables : public zorvu::test::SchemaTableTest
{
protected:
    // Runs the case and compares columns with the golden file and indexes with the case.
    void expectPinned(const PinnedTable &c)
    {
        // The checks below sit on the same lines for all cases, so a failure needs the code and
        // table to tell which one it was.
        SCOPED_TRACE(c.code.toStdString() + " " + c.table.toStdString());
        // An ASSERT returns from this helper alone; the loop in the calling test goes on with its
        // next case.
        ASSERT_TRUE(run(c.code, c.name));
        EXPECT_TRUE(zorvu::test::matchesGoldenColumns(c.golden, columnsOf(c.table)));
        IndexStruct indexes;
        ASSERT_TRUE(db().DatabaseTable_Indexes(c.table, &indexes));
        for (const auto &pinned : c.indexes) {
            // Looked up by name because the order in which the indexes are read back is not part
            // of what is pinned.
            const auto found = std::find_if(indexes.cbegin(), indexes.cend(), [&](const auto &i) {
                return i.name.compare(pinned.name, Qt::CaseInsensitive) == 0;
            });
            // Must stop here, since the checks that follow dereference the iterator.
            ASSERT_NE(found, indexes.cend()) << pinned.name.toStdString();
            EXPECT_EQ(found->columns.toUpper(), pinned.columns);
            // Either flag will do, so a case holds whether the key is reported as primary or as
            // unique.
            EXPECT_EQ(found->unique || found->primary, pinned.unique) << pinned.name.toStdString();
        }
    }
};

// All cases share one database. TABLE202 is run twice under two names, and TABLE201 and TABLE203
// make the same kind of table for 2024 and 2023, so the per-year names must keep them apart.
TEST_P(LedgerTables, every_table_reads_back_as_defined)
{
    // The golden files were written from the tables' documented field lists, not read off this
    // program.
    const PinnedTable cases[] = {
        {u"TABLE101"_s, {}, u"FISP"_s, u"FISP"_s, {{u"FISP1"_s, u"FISP_SIF"_s, true}}},
        {u"TABLE102"_s, {}, u"FKON"_s, u"FKON"_s, {{u"FKON1"_s, u"FKON_SIF"_s, true}}},
        {u"TABLE201"_s,
         {},
         u"FZGP2024"_s,
         u"FZGP"_s,
         {{u"FZGP20241"_s, u"FZGP_ISP+FZGP_RBR"_s, true}}},
        {u"TABLE202"_s,
         {},
         u"FPGP2024"_s,
         u"FPGP"_s,
         {{u"FPGP20241"_s, u"FPGP_ISP+FPGP_RBR"_s, false},
          {u"FPGP20242"_s, u"FPGP_KON+FPGP_ANS"_s, false},
          {u"FPGP20243"_s, u"FPGP_RAC+FPGP_ANS"_s, false}}},
        {u"TABLE203"_s,
         {},
         u"FZGP2023"_s,
         u"FZGP"_s,
         {{u"FZGP20231"_s, u"FZGP_ISP+FZGP_RBR"_s, true}}},
        {u"TABLE204"_s,
         {},
         u"FPGP2023"_s,
         u"FPGP"_s,
         {{u"FPGP20231"_s, u"FPGP_ISP+FPGP_RBR"_s, false},
          {u"FPGP20232"_s, u"FPGP_KON+FPGP_ANS"_s, false},
          {u"FPGP20233"_s, u"FPGP_RAC+FPGP_ANS"_s, false}}},
        {u"TABLE202"_s,
         u"FPGP2019"_s,
         u"FPGP2019"_s,
         u"FPGP"_s,
         {{u"FPGP20191"_s, u"FPGP_ISP+FPGP_RBR"_s, false}}},
        {u"TABLE164"_s, {}, u"FANS"_s, u"FANS"_s, {{u"FANS1"_s, u"FANS_ANA+FANS_SIF"_s, true}}},
        {u"TABLE129"_s, {}, u"DSKF"_s, u"DSKF"_s, {{u"DSKF1"_s, u"DSKF_JED+DSKF_ISP"_s, true}}},
        {u"TABLE186"_s, {}, u"DSKFP"_s, u"DSKFP"_s, {{u"DSKFP1"_s, u"DSKFP_KEY"_s, false}}},
        {u"TABLE156"_s, {}, u"DZSK"_s, u"DZSK"_s, {{u"DZSK1"_s, u"DZSK_SIF"_s, true}}},
        {u"TABLE157"_s, {}, u"DPSK"_s, u"DPSK"_s, {{u"DPSK1"_s, u"DPSK_SIF"_s, false}}},
        {u"TABLE119"_s, {}, u"DPBL"_s, u"DPBL"_s, {{u"DPBL1"_s, u"DPBL_RBR+DPBL_POZ"_s, true}}},
        {u"TABLE205"_s,
         {},
         u"DREG2024"_s,
         u"DREG"_s,
         {{u"DREG20241"_s, u"DREG_TIP+DREG_ID+DREG_ORDER"_s, false}}},
        {u"TABLE206"_s, {}, u"KPIO2024"_s, u"KPIO"_s, {{u"KPIO20241"_s, u"KPIO_DAT"_s, false}}},
        {u"TABLE215"_s,
         {},
         u"FZKM2024"_s,
         u"FZKM"_s,
         {{u"FZKM20241"_s, u"FZKM_ISP+FZKM_RBR"_s, true}}},
        {u"TABLE216"_s,
         {},
         u"FDKM2024"_s,
         u"FDKM"_s,
         {{u"FDKM20241"_s, u"FDKM_ISP+FDKM_RBR"_s, false}}},
        {u"TABLE217"_s,
         {},
         u"FKKM2024"_s,
         u"FKKM"_s,
         {{u"FKKM20241"_s, u"FKKM_ISP+FKKM_RBR"_s, false}}},
        {u"TABLE883"_s,
         {},
         u"FZVK2024"_s,
         u"FZVK"_s,
         {{u"FZVK20241"_s, u"FZVK_ISP+FZVK_RBR"_s, true}}},
        {u"TABLE884"_s,
         {},
         u"FPVK2024"_s,
         u"FPVK"_s,
         {{u"FPVK20241"_s, u"FPVK_ISP+FPVK_RBR"_s, false}}},
        {u"TABLE225"_s,
         {},
         u"KZOK2024"_s,
         u"KZOK"_s,
         {{u"KZOK20241"_s, u"KZOK_ISP+KZOK_RBR"_s, true}}},
        {u"TABLE226"_s,
         {},
         u"KPOK2024"_s,
         u"KPOK"_s,
         {{u"KPOK20241"_s, u"KPOK_ISP+KPOK_RBR"_s, false}}},
        {u"TABLE227"_s,
         {},
         u"KUOK2024"_s,
         u"KUOK"_s,
         {{u"KUOK20241"_s, u"KUOK_ISP+KUOK_RBR+KUOK_POZ"_s, false}}},
        {u"TABLE228"_s,
         {},
         u"KOOK2024"_s,
         u"KOOK"_s,
         {{u"KOOK20241"_s, u"KOOK_ISP+KOOK_RBR+KOOK_POZ"_s, false}}},
        {u"TABLE882"_s,
         {},
         u"OPZP2024"_s,
         u"OPZP"_s,
         {{u"OPZP20241"_s, u"OPZP_RBR+OPZP_KUPAC_REDBR+OPZP_RACUN_REDBR"_s, false}}},
        {u"TABLE222"_s, {}, u"PNZP"_s, u"PNZP"_s, {{u"PNZP1"_s, u"AUTOID"_s, true}}},
        {u"TABLE223"_s, {}, u"PN14"_s, u"PN14"_s, {{u"PN141"_s, u"AUTOID"_s, true}}},
        {u"TABLE901"_s, {}, u"T901"_s, u"T901"_s, {{u"T9011"_s, u"T901_PAR+T901_KON"_s, true}}},
        {u"TABLE902"_s,
         {},
         u"T902"_s,
         u"T902"_s,
         {{u"T9021"_s, u"T902_PAR+T902_KON+T902_RAC"_s, false}}},
        {u"TABLE903"_s, {}, u"T903"_s, u"T903"_s, {{u"T9031"_s, u"T903_PAR"_s, false}}},
        {u"TABLE904"_s, {}, u"T904"_s, u"T904"_s, {{u"T9041"_s, u"T904_PAR"_s, false}}},
    };
    for (const auto &c : cases)
        expectPinned(c);
    // Checked once after the loop: a message from any case fails the test here, without telling
    // which case showed it.
    EXPECT_TRUE(services().messages().shown.empty());
}

// Pins the tables that are filled on creation. A seed that failed would make run() false, so the
// layout check has to be cut loose from the seeds.
TEST_P(LedgerTables, seeded_tables_read_back_as_defined)
{
    // Their named seeds stand in for this test, so the lists are checked whichever seeds the
    // program has.
    const char *const seeds[] = {"SeedAnalyticsKinds", "SeedGfiPodTemplate",
                                 "SeedBalanceSheetTemplate", "SeedProfitAndLossTemplate",
                                 "SeedOpzFormPeriods"};
    // Kept in a vector so the replacements outlive the loop that makes them and are still in force
    // while the cases run.
    std::vector<std::unique_ptr<ScopedSeedReplacement>> quiet;
    // The replacement writes nothing and reports success, which is enough for the creation to
    // count as done.
    for (const char *seed : seeds)
        quiet.push_back(std::make_unique<ScopedSeedReplacement>(
            QString::fromLatin1(seed), [](SyLibClsDataBase &, const QString &) { return true; }));
    const PinnedTable cases[] = {
        {u"TABLE163"_s, {}, u"FANA"_s, u"FANA"_s, {{u"FANA1"_s, u"FANA_SIF"_s, true}}},
        {u"TABLE113"_s, {}, u"TGFI"_s, u"TGFI"_s, {{u"TGFI1"_s, u"TGFI_SIF"_s, true}}},
        {u"TABLE143"_s, {}, u"TBMP"_s, u"TBMP"_s, {{u"TBMP1"_s, u"TBMP_SIF"_s, true}}},
        {u"TABLE146"_s, {}, u"TRDG"_s, u"TRDG"_s, {{u"TRDG1"_s, u"TRDG_SIF"_s, true}}},
        {u"TABLE881"_s, {}, u"OPZZ2024"_s, u"OPZZ"_s, {{u"OPZZ20241"_s, u"OPZZ_RBR"_s, true}}},
    };
    for (const auto &c : cases)
        expectPinned(c);
}

// Checks long column lists by their length and by names at chosen places. The places sit at the
// seams: in DSKF, 42 is still a DSKF_N_ column and 43 the first DSKF_P_ one, so a column dropped
// or added within a run shows up at the next seam.
TEST_P(LedgerTables, patterned_lists_hold_their_positions)
{
    struct Case
    {
        QString code;
        QString table;
        std::size_t count;
        // Positions count from 1, as in a written field list.
        std::map<int, QString> positions;
    };
    // The numbers follow from the repeats. In KPIO the column ending in IP01 is at 11 and IP13,
    // twelve pairs later, at 11 + 2 * 12 = 35; the second half starts at 36 and ends its pairs at
    // 36 + 28 = 64, just as 7 + 28 = 35 in the first.
    const Case cases[] = {
        {u"TABLE129"_s,
         u"DSKF"_s,
         117,
         {{7, u"DSKF_N_UDOB"_s},
          {8, u"DSKF_N_XDOB"_s},
          {9, u"DSKF_N_KDOB"_s},
          {42, u"DSKF_N_KOBVPOR"_s},
          {43, u"DSKF_P_UKUP"_s},
          {84, u"DSKF_P_KNAPKAR"_s},
          {85, u"DSKF_P_UNAPLATA"_s},
          {86, u"DSKF_PI_UZR"_s},
          {101, u"DSKF_PU_UZR"_s},
          {115, u"DSKF_PU_KZVPN"_s},
          {117, u"DSKF_USR"_s}}},
        {u"TABLE206"_s,
         u"KPIO2024"_s,
         66,
         {{7, u"KPIO_POT_DOK"_s},
          {10, u"KPIO_POT_DP01"_s},
          {11, u"KPIO_POT_IP01"_s},
          {35, u"KPIO_POT_IP13"_s},
          {36, u"KPIO_OBV_DOK"_s},
          {64, u"KPIO_OBV_IP13"_s},
          {66, u"KPIO_USR"_s}}},
        {u"TABLE222"_s,
         u"PNZP"_s,
         42,
         {{9, u"PNZP_UPAR"_s}, {20, u"PNZP_UPNB"_s}, {21, u"PNZP_PPAR"_s}, {32, u"PNZP_PPNB"_s}}},
        {u"TABLE223"_s,
         u"PN14"_s,
         39,
         {{3, u"PN14_01_NN1"_s},
          {10, u"PN14_02_MBR"_s},
          {16, u"PN14_06_TBA"_s},
          {37, u"PN14_18_MID"_s},
          {39, u"PN14_USR"_s}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        ASSERT_TRUE(run(c.code));
        const TableStruct columns = columnsOf(c.table);
        // Has to be an ASSERT: the positions below index the list directly, and position 117 reads
        // element 116.
        ASSERT_EQ(columns.size(), c.count);
        for (const auto &[position, name] : c.positions)
            EXPECT_EQ(columns[std::size_t(position - 1)].name, name) << position;
    }
}

// The suffix comes from the setting and not from the working year: with the setting at 2017, both
// 2017 and 2024 use FKON2017. Years before the setting, and the settings 2016 and 0, use plain
// FKON.
TEST_P(LedgerTables, chart_of_accounts_takes_its_name_from_the_company_setting)
{
    struct Case
    {
        int year;
        int finfkon16;
        QString table;
        // Table name followed by 1, so the index name moves with the suffix.
        QString index;
    };
    // The first two cases are the boundary: 2016 is before the setting 2017 and gives FKON, 2017
    // reaches it and gives FKON2017.
    const Case cases[] = {
        {2016, 2017, u"FKON"_s, u"FKON1"_s},
        {2017, 2017, u"FKON2017"_s, u"FKON20171"_s},
        {2024, 2017, u"FKON2017"_s, u"FKON20171"_s},
        {2024, 2016, u"FKON"_s, u"FKON1"_s},
        {2024, 0, u"FKON"_s, u"FKON1"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + " " + std::to_string(c.finfkon16));
        // A fresh copy for each case, so the year and setting of one do not leak into the next.
        TableRunSettings s = settings();
        s.CompanyGod = c.year;
        s.ScfgFinfkon16 = c.finfkon16;
        ASSERT_TRUE(TableByCode(db(), u"TABLE102"_s, QString(), s));
        IndexStruct indexes;
        ASSERT_TRUE(db().DatabaseTable_Indexes(c.table, &indexes));
        // Later cases find a table made by an earlier one, so this also shows that a repeated call
        // adds no second index.
        ASSERT_EQ(indexes.size(), 1u);
        EXPECT_EQ(indexes[0].name.toUpper(), c.index);
    }
    // The whole catalogue is compared, because the checks above would not notice an extra table
    // such as FKON2024. Sorting makes the joined text independent of the order in which names are
    // listed.
    QStringList tables;
    ASSERT_TRUE(db().dialect().tableNames(db().Connection(), &tables, nullptr));
    tables.sort();
    EXPECT_EQ(tables.join(u' ').toUpper(), u"FKON FKON2017"_s);
    // A given name is used as it is.
    ASSERT_TRUE(run(u"TABLE102"_s, u"FKON2030"_s));
    // Comes after the catalogue check, since it adds a third table.
    EXPECT_TRUE(exists(u"FKON2030"_s));
}

// Header and line tables of the year before are named from the working year less one: 2024 gives
// FZGP2023 and FPGP2023.
TEST_P(LedgerTables, previous_year_tables_follow_the_working_year)
{
    struct Case
    {
        int year;
        QString header;
        QString lines;
    };
    // 1902 is the lowest working year that still works here, as it leads to 1901.
    const Case cases[] = {
        {2024, u"FZGP2023"_s, u"FPGP2023"_s},
        {1902, u"FZGP1901"_s, u"FPGP1901"_s},
    };
    for (const auto &c : cases) {
        TableRunSettings s = settings();
        s.CompanyGod = c.year;
        EXPECT_TRUE(TableByCode(db(), u"TABLE203"_s, QString(), s));
        EXPECT_TRUE(TableByCode(db(), u"TABLE204"_s, QString(), s));
        EXPECT_TRUE(exists(c.header)) << c.header.toStdString();
        EXPECT_TRUE(exists(c.lines)) << c.lines.toStdString();
    }
    // No year before the first working year: an error, not a table.
    TableRunSettings s = settings();
    // One step below the boundary: 1901 - 1 = 1900, which must be refused and leave no FPGP1900
    // behind.
    s.CompanyGod = 1901;
    EXPECT_FALSE(TableByCode(db(), u"TABLE204"_s, QString(), s));
    EXPECT_FALSE(exists(u"FPGP1900"_s));
}

// Runs the definitions of the three lists with the gate closed. A creation held back by the gate
// is no failure: run() must still give true.
TEST_P(LedgerTables, closed_gate_creates_only_the_work_tables)
{
    std::vector<TableDefinition> all = ledgerTableDefinitions();
    // The loop takes each list by value because the elements of an initializer list are const; the
    // copy can then be moved from.
    for (auto lists : {sideBookTableDefinitions(), vatTableDefinitions()})
        std::move(lists.begin(), lists.end(), std::back_inserter(all));
    // Fails as soon as a definition joins or leaves one of the lists, so that the expected tables
    // below are looked at again.
    ASSERT_EQ(all.size(), 44u);
    for (const auto &def : all)
        EXPECT_TRUE(run(def.code, QString(), 0)) << def.code.toStdString();
    QStringList tables;
    ASSERT_TRUE(db().dialect().tableNames(db().Connection(), &tables, nullptr));
    tables.sort();
    // The four work tables are made in spite of the gate, and nothing else is.
    EXPECT_EQ(tables.join(u' ').toUpper(), u"T901 T902 T903 T904"_s);
}

// TABLE205 has a flag of its own that opens it while the general check is at 0. The calls name the
// other database, and the company database must stay untouched.
TEST_P(LedgerTables, digital_registry_is_made_in_its_own_database_while_checks_are_off)
{
    SyLibClsDataBase &registry = otherDatabase();
    TableRunSettings s = settings(0);
    ASSERT_TRUE(TableByCode(registry, u"TABLE205"_s, QString(), s));
    EXPECT_FALSE(registry.DatabaseTable_Exist(u"DREG2024"_s)); // gate closed

    // From here on the flag is the one difference from the call above that made nothing.
    s.ScfgVorakdreg = 1;
    ASSERT_TRUE(TableByCode(registry, u"TABLE205"_s, QString(), s));
    ASSERT_TRUE(TableByCode(registry, u"TABLE205"_s, u"DREG2023"_s, s));
    EXPECT_FALSE(exists(u"DREG2024"_s)); // not in the company database
    for (const auto &[table, index] :
         {std::pair{u"DREG2024"_s, u"DREG20241"_s}, std::pair{u"DREG2023"_s, u"DREG20231"_s}}) {
        // Declared inside the loop, so the size check counts the indexes of this table alone.
        IndexStruct indexes;
        ASSERT_TRUE(registry.DatabaseTable_Indexes(table, &indexes)) << table.toStdString();
        ASSERT_EQ(indexes.size(), 1u);
        EXPECT_EQ(indexes[0].name.toUpper(), index);
        EXPECT_EQ(indexes[0].columns.toUpper(), u"DREG_TIP+DREG_ID+DREG_ORDER"_s);
        EXPECT_FALSE(indexes[0].unique);
    }
    // Only the other gated definitions stay closed.
    EXPECT_TRUE(TableByCode(registry, u"TABLE202"_s, QString(), s));
    // The call above gave true without making the table: the flag opens the registry and not
    // TABLE202.
    EXPECT_FALSE(registry.DatabaseTable_Exist(u"FPGP2024"_s));
}

// Covers a failing creation for four definitions, a work table among them. Each must give false,
// but a message is expected from TABLE205 alone.
TEST_P(LedgerTables, failed_creation_gives_false_and_only_the_registry_speaks)
{
    // An index already holding the table's name makes its creation fail on both engines.
    ASSERT_TRUE(tryExec(u"CREATE TABLE BLOK (A INTEGER)"_s));
    for (const auto &[code, table] :
         {std::pair{u"TABLE205"_s, u"DREG2024"_s}, std::pair{u"TABLE202"_s, u"FPGP2024"_s},
          std::pair{u"TABLE164"_s, u"FANS"_s}, std::pair{u"TABLE901"_s, u"T901"_s}}) {
        SCOPED_TRACE(table.toStdString());
        ASSERT_TRUE(tryExec(u"CREATE INDEX "_s + table + u" ON BLOK (A)"_s));
        // TABLE205 comes first and leaves a message behind; without clearing, the next codes would
        // be blamed for it.
        services().messages().shown.clear();
        EXPECT_FALSE(run(code));
        // An index of this very name exists at this point, so the check must look for tables and
        // not for any object so named.
        EXPECT_FALSE(exists(table));
        const bool speaks = code == u"TABLE205"_s;
        // An ASSERT, because the prompt of the first message is read next.
        ASSERT_EQ(services().messages().shown.size(), speaks ? 1u : 0u);
        if (speaks) {
            EXPECT_EQ(services().messages().shown[0].prompt, u"Nije uspjelo kreiranje tabele!"_s);
        }
    }
}

// Builds the table by hand with one column short, then runs the definition over it with the
// structure check off and on.
TEST_P(LedgerTables, changed_structure_is_reported_and_left_alone)
{
    const TableDefinition *def = TableRegistry::instance().byCode(u"TABLE202"_s);
    ASSERT_NE(def, nullptr);
    // Starting from the definition's own fields for this engine makes the dropped column the
    // single difference.
    TableStruct fields = definitionFields(*def, db().DatabaseProvider);
    fields.erase(std::remove_if(fields.begin(), fields.end(),
                                [](const auto &f) { return f.name == u"FPGP_ERID"_s; }),
                 fields.end());
    // Guards against a removal that matched nothing, which would leave a complete table and no
    // change to report.
    ASSERT_EQ(fields.size(), 28u);
    // Made without indexes, so that the last check can tell whether a run added them.
    ASSERT_TRUE(db().DatabaseTable_Create(u"FPGP2024"_s, fields, {}));

    TableRunSettings s = settings();
    // With the check off, the existing table is accepted as it is and nothing is shown.
    s.OptTableStructure = 0;
    EXPECT_TRUE(TableByCode(db(), u"TABLE202"_s, QString(), s));
    EXPECT_TRUE(services().messages().shown.empty());
    // Same table and same call: the option alone turns the result to false and brings the message.
    s.OptTableStructure = 1;
    EXPECT_FALSE(TableByCode(db(), u"TABLE202"_s, QString(), s));
    ASSERT_EQ(services().messages().shown.size(), 1u);
    EXPECT_EQ(
        services().messages().shown[0].prompt,
        u"Došlo je do promjene strukture tabele u bazi podataka!\r\nNaziv tabele: FPGP2024"_s);
    // Still 28 columns and no index after both calls: the change is told to the user, and the
    // table is neither altered nor completed.
    EXPECT_EQ(columnsOf(u"FPGP2024"_s).size(), 28u);
    IndexStruct indexes;
    ASSERT_TRUE(db().DatabaseTable_Indexes(u"FPGP2024"_s, &indexes));
    EXPECT_TRUE(indexes.empty());
}

// Sends plain INSERT statements to the new tables to see which rows their keys and required fields
// let in.
TEST_P(LedgerTables, keys_accept_and_refuse_rows)
{
    for (const auto &code : {u"TABLE129"_s, u"TABLE119"_s, u"TABLE201"_s, u"TABLE883"_s,
                             u"TABLE884"_s, u"TABLE901"_s, u"TABLE222"_s})
        ASSERT_TRUE(run(code)) << code.toStdString();
    // The literal is put into the SQL text, so it has to be written in the form of the engine
    // under test.
    const QString date = db().dialect().dateLiteral(QDate(2024, 3, 5));
    struct Case
    {
        QString sql;
        bool stored;
    };
    // The order matters: a refused duplicate depends on the row stored before it. The third DSKF
    // row, for one, is refused because 'URA' is already there for unit '01' and the key ignores
    // case.
    const Case cases[] = {
        {u"INSERT INTO DSKF (DSKF_JED, DSKF_ISP) VALUES ('01', 'URA')"_s, true},
        {u"INSERT INTO DSKF (DSKF_JED, DSKF_ISP) VALUES ('01', 'IRA')"_s, true},
        {u"INSERT INTO DSKF (DSKF_JED, DSKF_ISP) VALUES ('01', 'ura')"_s, false}, // case-blind
        {u"INSERT INTO DSKF (DSKF_JED) VALUES ('02')"_s, false},                  // key required
        {u"INSERT INTO DPBL (DPBL_RBR, DPBL_POZ) VALUES (1, 1)"_s, true},
        {u"INSERT INTO DPBL (DPBL_RBR, DPBL_POZ) VALUES (1, 1)"_s, false},
        {u"INSERT INTO DPBL (DPBL_RBR) VALUES (2)"_s, false},
        {u"INSERT INTO FZGP2024 (FZGP_ISP, FZGP_RBR, FZGP_DAT) VALUES ('TM', 1, "_s + date + u")"_s,
         true},
        {u"INSERT INTO FZGP2024 (FZGP_ISP, FZGP_RBR, FZGP_DAT) VALUES ('TM', 1, "_s + date + u")"_s,
         false},
        {u"INSERT INTO FZVK2024 (FZVK_ISP, FZVK_RBR, FZVK_DAT) VALUES ('VK', 1, "_s + date + u")"_s,
         false}, // the note is required
        {u"INSERT INTO FZVK2024 (FZVK_ISP, FZVK_RBR, FZVK_DAT, FZVK_NAP) VALUES ('VK', 1, "_s +
             date + u", '')"_s,
         true},
        {u"INSERT INTO FPVK2024 (FPVK_ISP, FPVK_RBR, FPVK_POZ) VALUES ('VK', 1, 1)"_s, true},
        {u"INSERT INTO T901 (T901_PAR, T901_KON) VALUES ('P1', '1200')"_s, true},
        {u"INSERT INTO T901 (T901_PAR, T901_KON) VALUES ('P1', '1200')"_s, false},
        {u"INSERT INTO PNZP (PNZP_SIF) VALUES ('A')"_s, true},
        {u"INSERT INTO PNZP (PNZP_SIF) VALUES ('A')"_s, true}, // keyed by AUTOID alone
    };
    // An EXPECT, so the statements after a wrong one still run; as they build on each other, read
    // the first failure first.
    for (const auto &c : cases)
        EXPECT_EQ(tryExec(c.sql), c.stored) << c.sql.toStdString();
}

// Replaces each named seed with one that notes the table it is handed, then creates the table
// twice. One noted call proves both that the seed is wired to the definition and that an existing
// table is left alone.
TEST_P(LedgerTables, named_seeds_run_on_the_new_table_only)
{
    struct Case
    {
        QString code;
        QString seed;
        QString name;
        QString table;
    };
    // OPZZ2019 and PPOZ2014 are given names, while ZPZO2024 is made from the working year; in each
    // case the seed must receive the name of the table really made.
    const Case cases[] = {
        {u"TABLE163"_s, u"SeedAnalyticsKinds"_s, {}, u"FANA"_s},
        {u"TABLE113"_s, u"SeedGfiPodTemplate"_s, {}, u"TGFI"_s},
        {u"TABLE143"_s, u"SeedBalanceSheetTemplate"_s, {}, u"TBMP"_s},
        {u"TABLE146"_s, u"SeedProfitAndLossTemplate"_s, {}, u"TRDG"_s},
        {u"TABLE881"_s, u"SeedOpzFormPeriods"_s, u"OPZZ2019"_s, u"OPZZ2019"_s},
        {u"TABLE212"_s, u"SeedPdvsZpFormMonths"_s, {}, u"ZPZO2024"_s},
        {u"TABLE229"_s, u"SeedPpoFormPeriods"_s, u"PPOZ2014"_s, u"PPOZ2014"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        // Declared outside the inner block because the replacement writes to it by reference and
        // must be gone first.
        QStringList calls;
        {
            ScopedSeedReplacement seed(c.seed, [&calls](SyLibClsDataBase &, const QString &t) {
                calls << t;
                return true;
            });
            ASSERT_TRUE(run(c.code, c.name));
            ASSERT_TRUE(run(c.code, c.name)); // exists now: not seeded again
        }
        // A fixed table's seed is handed the fixed name, a per-year one its actual name.
        EXPECT_EQ(calls, QStringList{c.table});
        EXPECT_TRUE(exists(c.table));
    }
}

// When the seed cannot be found, the creation as a whole fails: the result is false, no table
// remains and the message names the seed. A table left behind would count as existing on the next
// run and stay unfilled.
TEST_P(LedgerTables, a_seed_the_program_lacks_leaves_no_table)
{
    for (const auto &[code, seed, table] :
         {std::tuple{u"TABLE163"_s, u"SeedAnalyticsKinds"_s, u"FANA"_s},
          std::tuple{u"TABLE143"_s, u"SeedBalanceSheetTemplate"_s, u"TBMP"_s},
          std::tuple{u"TABLE881"_s, u"SeedOpzFormPeriods"_s, u"OPZZ2024"_s}}) {
        SCOPED_TRACE(table.toStdString());
        // An empty procedure makes the look-up by this name come out as if there were no such
        // seed.
        ScopedSeedReplacement missing(seed, SeedProcedure());
        // Cleared so that the search below sees the messages of this case and no others.
        services().messages().shown.clear();
        EXPECT_FALSE(run(code));
        EXPECT_FALSE(exists(table));
        EXPECT_TRUE(shown(u"Nepoznata procedura punjenja: "_s + seed));
    }
}

// Runs with the program's real seed, unlike the tests above that replace it.
TEST_P(LedgerTables, new_analytics_table_holds_the_partner_kind_once)
{
    // Asked first, so that an unregistered seed is reported as such and not as a failed creation.
    ASSERT_NE(findSeed(u"SeedAnalyticsKinds"_s), nullptr);
    ASSERT_TRUE(run(u"TABLE163"_s));
    EXPECT_EQ(column(u"SELECT FANA_SIF FROM FANA"_s), QStringList{u"1"_s});
    EXPECT_EQ(column(u"SELECT FANA_NAZ FROM FANA"_s), QStringList{u"partneri"_s});
    EXPECT_EQ(column(u"SELECT FANA_USR FROM FANA"_s), QStringList{u"ADMIN"_s});
    // Empties the table but keeps it. The next run finds it there and must not bring the partner
    // kind back.
    ASSERT_TRUE(tryExec(db().dialect().deleteAll(u"FANA"_s)));
    ASSERT_TRUE(run(u"TABLE163"_s));
    EXPECT_EQ(count(db(), u"FANA"_s), 0);
}

// The text is dated the last day of the year before the table's: OPZZ2024 holds 31.12.2023.
TEST_P(LedgerTables, new_opz_table_holds_the_state_of_the_year_before)
{
    ASSERT_NE(findSeed(u"SeedOpzFormPeriods"_s), nullptr);
    ASSERT_TRUE(run(u"TABLE881"_s));
    EXPECT_EQ(column(u"SELECT OPZZ_NAZ FROM OPZZ2024"_s),
              QStringList{u"OBRAZAC OPZ - STANJE NA DAN 31.12.2023"_s});
}

// Instantiates the suite; TEST_P bodies do not run without parameters to run them with.
ZORVU_ENGINE_TESTS(LedgerTables);

} // namespace
