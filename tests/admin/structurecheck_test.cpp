/*
 * Tests the check that compares company tables with their definitions and alters, makes, rebuilds
 * or drops them, first through the engine calls and then through the window the menu opens. One
 * fixture lays down tables as an older program would have left them and checks them one at a time
 * or as a run over a catalogue whose marked rows choose the tables. The second fixture builds on
 * it, adding a main window, scripted answers to prompts and drivers for modal dialogs. Outcomes
 * are read back from the database, the catalogue row, the stored version and the prompts. Both
 * fixtures run with the database engine as parameter.
 */
#include "adminfixture.h"

#include <admin/engine/databaserestore.h>
#include <admin/engine/structurecheck.h>
#include <admin/engine/tablelistprint.h>
#include <admin/forms/adminentries.h>
#include <admin/forms/sy_dbstr.h>

#include <company/engine/companylistprint.h>
#include <company/forms/sylibfrmcompanyprint.h>
#include <report/engine/reportdocument.h>
#include <report/forms/reportpreview.h>
#include <report/forms/reportroutes.h>

#include <common/engine/dataexport.h>
#include <common/forms/datagrid.h>
#include <core/engine/appinfo.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>
#include <core/forms/mainzorvu.h>

#include <support/smalldisk.h>
#include <support/testsupport.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <schema/engine/tablecatalogue.h>

#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {
namespace {

using core::FieldAttr::Nullable;
using core::FieldAttr::Required;
namespace T = core::TypeCode;
using Result = TableCheckOutcome::Result;

// Holds what a single-table check needs beside the company database: an open work database and the
// run settings. The helpers read structure back through the dialect rather than through the
// checker, so a test compares the outcome reported with what the engine really holds.
class StructureCheckTest : public test::AdminTest
{
protected:
    void SetUp() override
    {
        // A fatal failure or skip in the base SetUp returns only from that function, so both are
        // asked for here before its services are used.
        AdminTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The work database lies in the program folder of the test's own services. The
        // single-table checks share it; the whole-run tests pass a folder and let the run open its
        // own.
        work.DatabasePath = QDir(services().programFolder()).filePath(u"WORK"_s);
        work.DatabaseName = u"ST000101.MDB"_s;
        ASSERT_TRUE(work.Connection_Open());
        settings.ScfgChecktableexist = 1;
        settings.OptTableStructure = 1;
        // The year of the fixture goes into the settings for single checks. The run tests set
        // CompanyGod on the current company instead, as runStructureCheck is not handed these
        // settings.
        settings.CompanyGod = Year;
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the work file is closed while the base
        // fixture's services and folder still stand.
        work.Connection_Close();
        AdminTest::TearDown();
    }

    core::SyLibClsDataBase &company() { return *core::app().CompanyDatabase; }
    QStringList prompts() { return services().messages().prompts(); }

    // DZEM as an older program left it: a memo name, a narrower currency, the home flag as
    // text, a column since dropped, no key index, and the newer columns missing.
    void makeOldCountries(bool withKey = false)
    {
        // Each column stands for one case of the comparison. DZEM_SIF is written in small letters
        // on purpose, to show that names are matched without regard to case, and DZEM_VAL has size
        // 1 where the definition has 3.
        const core::TableStruct columns{
            {u"AUTOID"_s, T::Integer, 0, Required},  {u"DZEM_OZN"_s, T::Text, 3, Required},
            {u"dzem_sif"_s, T::Text, 3, Nullable},   {u"DZEM_NAZ"_s, T::Memo, 0, Nullable},
            {u"DZEM_VAL"_s, T::Text, 1, Nullable},   {u"DZEM_DOM"_s, T::Text, 5, Nullable},
            {u"DZEM_STARO"_s, T::Text, 5, Nullable},
        };
        // Left empty without the key, which lets a test insert the same DZEM_OZN twice and so
        // provoke a rebuild that has to fail.
        core::IndexStruct indexes;
        if (withKey)
            indexes.push_back({u"DZEM1"_s, u"DZEM_OZN"_s, false, true});
        ASSERT_TRUE(company().DatabaseTable_Create(u"DZEM"_s, columns, indexes));
    }

    // The home flag is a variant so that a test can bind a null as well as a text. The other
    // columns get fixed values, DZEM_STARO among them, so the column to be dropped is not an empty
    // one.
    void addOldCountry(const QString &code, const QVariant &home)
    {
        run(u"INSERT INTO DZEM (DZEM_OZN, DZEM_SIF, DZEM_NAZ, DZEM_VAL, DZEM_DOM, DZEM_STARO) "
            "VALUES (?, '191', 'Hrvatska', 'E', ?, 'x')"_s,
            {code, home});
    }

    // A failed read is recorded but does not stop the test; the caller then gets whatever was
    // filled in, usually caught by its own ASSERT on a column.
    core::TableStruct columnsOf(const QString &table)
    {
        core::TableStruct columns;
        QSqlError error;
        EXPECT_TRUE(
            company().dialect().readColumns(company().Connection(), table, &columns, &error));
        return columns;
    }
    // Finds a column by name in any case, or gives null. The pointer leads into the caller's
    // vector: with a temporary, as in column(columnsOf(...), ...)->size, it holds only to the end
    // of that full expression and must not be stored.
    const core::TableFieldDef *column(const core::TableStruct &columns, const QString &name)
    {
        for (const auto &c : columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }
    core::IndexStruct indexesOf(const QString &table)
    {
        core::IndexStruct indexes;
        QSqlError error;
        EXPECT_TRUE(
            company().dialect().readIndexes(company().Connection(), table, &indexes, &error));
        return indexes;
    }
    QVariant valueOf(const QString &sql)
    {
        QSqlQuery q(company().Connection());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant(u"<none>"_s);
    }
    // The catalogue of `year` with only the rows of `codes` marked; null when a mark fails.
    std::unique_ptr<core::Recordset> markedCatalogue(const QString &year, const QStringList &codes)
    {
        // Built for the given year without touching the fixture's settings. A null result is
        // passed on by the loop below, whose condition fails at once, so callers assert the
        // pointer before use.
        std::unique_ptr<core::Recordset> catalogue =
            schema::BuildTableCatalogue(2, company(), core::FkonSettings{year, 0});
        // Writes 0 as well as 1, so that marks the catalogue may start with do not bring other
        // tables into the run. Each row is updated before the move to the next.
        for (bool more = catalogue && catalogue->moveFirst(); more && !catalogue->isEOF();
             more = catalogue->moveNext()) {
            (void)catalogue->setValue(u"TMP_SELTAB"_s,
                                      codes.contains(catalogue->text(u"TMP_SIFTAB"_s)) ? 1 : 0);
            if (!catalogue->update())
                return nullptr;
        }
        return catalogue;
    }
    // Checks one table directly, with no catalogue, version stamp or confirmation involved. By
    // default both options used in these tests are off, so a table of equal structure is left
    // alone.
    TableCheckOutcome check(const QString &code, const QString &table,
                            StructureCheckOptions options = {})
    {
        return CheckTable(company(), work, code, table, options, settings);
    }

    // Opened in SetUp and closed in TearDown; a test that calls check() relies on it being open.
    core::SyLibClsDataBase work;
    schema::TableRunSettings settings;
};

// Takes one old table through every kind of difference at once, then checks it a second time to
// show that the result is stable.
TEST_P(StructureCheckTest, an_old_table_is_altered_to_its_definition_with_its_rows)
{
    makeOldCountries();
    addOldCountry(u"HR"_s, u"1"_s);
    // The second row has a null home flag, so the change from text to number also meets a value
    // that has nothing to convert.
    addOldCountry(u"DE"_s, QVariant());

    const TableCheckOutcome outcome = check(u"TABLE107"_s, u"DZEM"_s);
    EXPECT_EQ(outcome.result, Result::DoneChanged) << outcome.message.toStdString();
    EXPECT_EQ(outcome.checked(), 1);
    EXPECT_EQ(outcome.changed(), 1);
    // N is the note where columns were missing. The test of a widened text gets S for a mere
    // difference in width, and a check that finds the structure equal leaves the note empty.
    EXPECT_EQ(outcome.note, u"N"_s);

    const core::TableStruct columns = columnsOf(u"DZEM"_s);
    ASSERT_TRUE(column(columns, u"DZEM_USR"_s));
    // Both rows are counted, so the added text column holds an empty text and not null; the next
    // line shows the same for an added number column and 0.
    EXPECT_EQ(valueOf(u"SELECT COUNT(*) FROM DZEM WHERE DZEM_USR = ''"_s).toInt(), 2);
    EXPECT_EQ(valueOf(u"SELECT COUNT(*) FROM DZEM WHERE DZEM_VDN = 0"_s).toInt(), 2);
    EXPECT_FALSE(column(columns, u"DZEM_STARO"_s)) << "a column no longer defined is dropped";
    ASSERT_TRUE(column(columns, u"DZEM_VAL"_s));
    // The size goes from 1 to 3 while the value E stays, so the column was altered or copied, not
    // made anew.
    EXPECT_EQ(column(columns, u"DZEM_VAL"_s)->size, 3);
    EXPECT_EQ(valueOf(u"SELECT DZEM_VAL FROM DZEM WHERE DZEM_OZN = 'HR'"_s).toString(), u"E"_s);
    ASSERT_TRUE(column(columns, u"DZEM_DOM"_s));
    EXPECT_EQ(column(columns, u"DZEM_DOM"_s)->type, T::SmallInt);
    // The old column held the text '1'. Reading 1 from a SmallInt column shows that the value was
    // converted and not reset to 0.
    EXPECT_EQ(valueOf(u"SELECT DZEM_DOM FROM DZEM WHERE DZEM_OZN = 'HR'"_s).toInt(), 1);
    // The definition has a text here, but a memo can hold the same values, so this difference
    // alone does not count as one to repair.
    EXPECT_EQ(column(columns, u"DZEM_NAZ"_s)->type, T::Memo) << "memo against text stays";
    EXPECT_EQ(valueOf(u"SELECT DZEM_NAZ FROM DZEM WHERE DZEM_OZN = 'DE'"_s).toString(),
              u"Hrvatska"_s);
    EXPECT_TRUE(column(columns, u"DZEM_SIF"_s)) << "a name in other case is the same column";
    EXPECT_EQ(count(company(), u"DZEM"_s), 2);
    // PJED is not the table checked. Its single row is expected after a successful rebuild here
    // and after a failed one in the tests below.
    EXPECT_EQ(count(company(), u"PJED"_s), 1);
    EXPECT_EQ(indexesOf(u"DZEM"_s).size(), 1u) << "the lost key index is made again";

    // The altered table reads back as the definition makes it: a second check changes nothing.
    const TableCheckOutcome again = check(u"TABLE107"_s, u"DZEM"_s);
    // Guards against a definition that the engine reports back in another form: such a column
    // would look different on each check and the table would be altered without end.
    EXPECT_EQ(again.result, Result::DoneUnchanged);
    EXPECT_EQ(again.note, QString());
    // The numbering goes on after the rows kept.
    run(u"INSERT INTO DZEM (DZEM_OZN) VALUES ('AT')"_s);
    // The insert gives no AUTOID although the column is required, so the table has to supply the
    // number itself. The count going from 2 to 3 shows that the altered table still does.
    EXPECT_EQ(count(company(), u"DZEM"_s), 3);
}

// Follows a table that is absent, one that is present but empty, and one with rows, the last two
// with the option to drop empty tables.
TEST_P(StructureCheckTest, a_missing_table_is_made_with_its_seeds_and_an_empty_one_may_be_dropped)
{
    // The table does not exist yet. Making it is reported as unchanged, since there was no old
    // structure to alter, and its 33 seed rows come with it.
    EXPECT_EQ(check(u"TABLE107"_s, u"DZEM"_s).result, Result::DoneUnchanged);
    EXPECT_EQ(count(company(), u"DZEM"_s), 33);

    make({"TABLE108"});
    // Making the table may bring seeds along, as DZEM shows, so its rows are deleted to have it
    // really empty before the option is tried.
    run(u"DELETE FROM DVAL"_s);
    const TableCheckOutcome dropped =
        check(u"TABLE108"_s, u"DVAL"_s, {.dropEmptyTables = true, .checkValues = false});
    // A dropped table counts as checked but not as changed, so code that reads these counters
    // cannot tell a drop from an equal structure.
    EXPECT_EQ(dropped.checked(), 1);
    EXPECT_EQ(dropped.changed(), 0);
    EXPECT_FALSE(company().DatabaseTable_Exist2(company().Connection(), u"DVAL"_s));

    // A table with a row goes on to the comparison.
    EXPECT_EQ(check(u"TABLE107"_s, u"DZEM"_s, {.dropEmptyTables = true}).result,
              Result::DoneUnchanged);
    EXPECT_EQ(count(company(), u"DZEM"_s), 33);
}

// Shows that checkValues rebuilds a table whose structure already agrees with the definition, and
// what becomes of nulls and seeds on the way.
TEST_P(StructureCheckTest, the_content_option_rebuilds_the_table_with_empty_values_for_nulls)
{
    make({"TABLE107"});
    run(u"DELETE FROM DZEM"_s);
    // Only the key is given, which leaves the columns without a default null. One row also makes
    // the later count telling: 1 if the row alone was carried over, 34 if the 33 seeds had come
    // back beside it.
    run(u"INSERT INTO DZEM (DZEM_OZN) VALUES ('XX')"_s);

    const TableCheckOutcome outcome = check(u"TABLE107"_s, u"DZEM"_s, {.checkValues = true});
    EXPECT_EQ(outcome.result, Result::DoneChanged) << outcome.message.toStdString();
    EXPECT_EQ(count(company(), u"DZEM"_s), 1) << "the seeds do not come back beside old rows";
    EXPECT_EQ(valueOf(u"SELECT DZEM_DOM FROM DZEM"_s).toInt(), 0);
    EXPECT_EQ(valueOf(u"SELECT DZEM_NAZ FROM DZEM"_s), QVariant(u""_s));
    // Asked in SQL because a null and an empty QString compare equal in Qt, so the comparison in
    // the line above could not tell them apart with certainty.
    EXPECT_EQ(valueOf(u"SELECT COUNT(*) FROM DZEM WHERE DZEM_NAZ IS NULL"_s).toInt(), 0);
    EXPECT_EQ(indexesOf(u"DZEM"_s).size(), 1u);

    run(u"DELETE FROM DZEM"_s);
    // The same option on an emptied table. With no old rows to carry over, the seeds of the
    // definition stay in the rebuilt table.
    EXPECT_EQ(check(u"TABLE107"_s, u"DZEM"_s, {.checkValues = true}).result, Result::DoneChanged);
    EXPECT_EQ(count(company(), u"DZEM"_s), 33) << "an empty table takes the seeds";
}

// Pins down that a rebuild is all or nothing: a failure late in the work, at the unique index, has
// to leave the old table in place.
TEST_P(StructureCheckTest, a_failed_rebuild_leaves_the_table_rows_and_indexes_as_they_were)
{
    // Made without the key index, otherwise the second HR row could not be inserted at all.
    makeOldCountries();
    // Two rows with one key: the definition's unique index cannot be made over them.
    addOldCountry(u"HR"_s, u"1"_s);
    addOldCountry(u"HR"_s, u"2"_s);
    // Taken before the check, so that the later comparison covers the whole structure, the old
    // column DZEM_STARO and the narrow DZEM_VAL included.
    const core::TableStruct before = columnsOf(u"DZEM"_s);

    const TableCheckOutcome outcome = check(u"TABLE107"_s, u"DZEM"_s, {.checkValues = true});
    // A failed table counts neither as checked nor as changed, which is what later leaves both
    // marks of its catalogue row at 0.
    EXPECT_EQ(outcome.result, Result::Failed);
    EXPECT_EQ(outcome.checked(), 0);
    EXPECT_EQ(outcome.changed(), 0);
    EXPECT_FALSE(outcome.message.isEmpty());
    EXPECT_EQ(columnsOf(u"DZEM"_s), before);
    EXPECT_EQ(count(company(), u"DZEM"_s), 2);
    EXPECT_EQ(count(company(), u"PJED"_s), 1);
    // makeOldCountries made no index, so one found here would be a remnant of the failed rebuild.
    EXPECT_TRUE(indexesOf(u"DZEM"_s).empty());
    QStringList tables;
    QSqlError error;
    ASSERT_TRUE(company().dialect().tableNames(company().Connection(), &tables, &error));
    // Matches T and seven more characters, eight in all, the form of a table name used during a
    // rebuild. A day table such as T230101 has only six after the T and does not match.
    EXPECT_EQ(tables.filter(QRegularExpression(u"^T[A-Z0-9]{7}$"_s)), QStringList())
        << "no half-made table is left";
}

// Runs the engine over a catalogue twice, once to the end and once stopped at its first question,
// and compares what happens to the stored version.
TEST_P(StructureCheckTest, a_run_checks_the_marked_rows_and_stamps_the_version_only_when_clean)
{
    // The version is kept in DCFG, so the run needs that table with a row to stamp. The seeds are
    // replaced by one row of known version.
    make({"TABLE132"});
    run(u"DELETE FROM DCFG"_s);
    run(u"INSERT INTO DCFG (DCFG_SIF, DCFG_VER) VALUES ('1', '5.26.100')"_s);
    makeOldCountries();
    addOldCountry(u"HR"_s, u"1"_s);
    core::app().CurrentCompany->CompanyGod = u"2023"_s;

    // TABLE245 is the one catalogue row that stands for all the day tables of the year, so two
    // marked rows lead to one country table and 366 day tables.
    const std::unique_ptr<core::Recordset> catalogue =
        markedCatalogue(u"2023"_s, {u"TABLE107"_s, u"TABLE245"_s});
    ASSERT_TRUE(catalogue);
    const QString folder = QDir(services().programFolder()).filePath(u"RUN"_s);
    QDir().mkpath(folder);
    // The last argument is asked as the run proceeds; true lets it go on and false interrupts it.
    // The date decides the name of the work file, not the year of the day tables.
    const StructureRunResult result = runStructureCheck(*catalogue, folder, QDate(2026, 12, 16), {},
                                                        u"5.26.220"_s, [](int) { return true; });
    EXPECT_TRUE(result.workOpened);
    EXPECT_FALSE(result.interrupted);
    EXPECT_EQ(result.failedTables, 0) << result.failures.join(u'\n').toStdString();
    EXPECT_TRUE(result.stamped);
    EXPECT_EQ(valueOf(u"SELECT DCFG_VER FROM DCFG"_s).toString(), u"5.26.220"_s);
    // The name is ST, then year, month and day in two digits each: 2026-12-16 gives ST261216.MDB.
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(u"ST261216.MDB"_s)));
    // The count of days is fixed at 366. In 2023, which has 365, the last one falls on 2024-01-01,
    // so T240101 exists while T240102 does not.
    EXPECT_TRUE(company().DatabaseTable_Exist2(company().Connection(), u"T230101"_s));
    EXPECT_TRUE(company().DatabaseTable_Exist2(company().Connection(), u"T240101"_s))
        << "366 days from the first of January";
    EXPECT_FALSE(company().DatabaseTable_Exist2(company().Connection(), u"T240102"_s));
    // The run has moved through the recordset, so the row is looked up again before its results
    // are read.
    ASSERT_TRUE(catalogue->find(u"TMP_SIFTAB = 'TABLE107'"_s));
    EXPECT_EQ(catalogue->value(u"TMP_CHKTAB"_s).toInt(), 1);
    EXPECT_EQ(catalogue->value(u"TMP_STRTAB"_s).toInt(), 1);
    EXPECT_EQ(catalogue->text(u"TMP_NAPTAB"_s), u"N"_s);

    // Stopped before its first row: nothing is stamped.
    run(u"UPDATE DCFG SET DCFG_VER = '5.26.100'"_s);
    // The same catalogue and folder are used once more, with a callback that refuses at once. The
    // version was set back by the line above, so a stamp would show as 5.26.220.
    const StructureRunResult stopped = runStructureCheck(
        *catalogue, folder, QDate(2026, 12, 16), {}, u"5.26.220"_s, [](int) { return false; });
    EXPECT_TRUE(stopped.interrupted);
    EXPECT_FALSE(stopped.stamped);
    EXPECT_EQ(valueOf(u"SELECT DCFG_VER FROM DCFG"_s).toString(), u"5.26.100"_s);
}

// DVTL as an older program left it: its user column ten characters, not twenty.
TEST_P(StructureCheckTest, a_widened_text_keeps_its_values_and_the_content_option_keeps_null_dates)
{
    // Apart from the width of DVTL_USR the columns agree with the definition, so any change
    // reported comes from that column alone. The date type is asked of the dialect because it
    // differs between engines.
    const core::TableStruct columns{
        {u"AUTOID"_s, T::Integer, 0, Required},
        {u"DVTL_OZN"_s, T::Text, 3, Required},
        {u"DVTL_DAT"_s, company().dialect().dateType(), 0, Nullable},
        {u"DVTL_TEC"_s, T::Single, 0, Nullable},
        {u"DVTL_USR"_s, T::Text, 10, Nullable},
    };
    ASSERT_TRUE(company().DatabaseTable_Create(
        u"DVTL"_s, columns, {{u"DVTL1"_s, u"DVTL_OZN+DVTL_DAT"_s, false, false}}));
    // DVTL_DAT and DVTL_TEC are left out and so stay null; the content check further down treats
    // the two differently.
    run(u"INSERT INTO DVTL (DVTL_OZN, DVTL_USR) VALUES ('EUR', 'ana')"_s);

    const TableCheckOutcome widened = check(u"TABLE144"_s, u"DVTL"_s);
    EXPECT_EQ(widened.result, Result::DoneChanged) << widened.message.toStdString();
    // S where the only difference is the width of an existing column, against N for the old DZEM
    // with its missing columns.
    EXPECT_EQ(widened.note, u"S"_s);
    ASSERT_TRUE(column(columnsOf(u"DVTL"_s), u"DVTL_USR"_s));
    EXPECT_EQ(column(columnsOf(u"DVTL"_s), u"DVTL_USR"_s)->size, 20);
    EXPECT_EQ(valueOf(u"SELECT DVTL_USR FROM DVTL"_s).toString(), u"ana"_s);
    EXPECT_EQ(check(u"TABLE144"_s, u"DVTL"_s).note, QString()) << "reads back as created";

    // An equal structure is rebuilt all the same: null numbers 0, null dates stay null.
    const TableCheckOutcome rebuilt = check(u"TABLE144"_s, u"DVTL"_s, {.checkValues = true});
    EXPECT_EQ(rebuilt.result, Result::DoneChanged) << rebuilt.message.toStdString();
    // The result says changed, yet the note is empty: the rebuild came from the content option and
    // not from a difference in structure.
    EXPECT_EQ(rebuilt.note, QString());
    EXPECT_EQ(valueOf(u"SELECT COUNT(*) FROM DVTL WHERE DVTL_TEC = 0"_s).toInt(), 1);
    // A number has 0 to stand for nothing, but a date has no such value, so its null is carried
    // over as it is.
    EXPECT_EQ(valueOf(u"SELECT COUNT(*) FROM DVTL WHERE DVTL_DAT IS NULL"_s).toInt(), 1);
    EXPECT_EQ(valueOf(u"SELECT DVTL_USR FROM DVTL"_s).toString(), u"ana"_s);
    EXPECT_EQ(indexesOf(u"DVTL"_s).size(), 1u);
}

// One table that cannot be rebuilt fails alone: the run goes on to the next, and the database
// keeps its version. The day tables of a leap working year are its 366 days. Today's work file
// is made afresh, an earlier day's stays.
TEST_P(StructureCheckTest, a_failed_table_leaves_the_version_and_the_run_goes_on)
{
    // TABLE132 is DCFG, where the version is kept. TABLE108 is made beforehand so that the run
    // meets an existing table right after the one that fails.
    make({"TABLE132", "TABLE108"});
    run(u"DELETE FROM DCFG"_s);
    run(u"INSERT INTO DCFG (DCFG_SIF, DCFG_VER) VALUES ('1', '5.26.100')"_s);
    // The version is also kept in memory. Both copies start equal, and both are read after the
    // run, since a stamp in only one of them would leave them apart.
    core::app().settings.DcfgVer = u"5.26.100"_s;
    makeOldCountries();
    // Two rows with one key: the definition's unique index cannot be made over them.
    addOldCountry(u"HR"_s, u"1"_s);
    addOldCountry(u"HR"_s, u"2"_s);
    core::app().CurrentCompany->CompanyGod = u"2024"_s;

    const QString folder = QDir(services().programFolder()).filePath(u"RUN"_s);
    QDir().mkpath(folder);
    const QString today = QDir(folder).filePath(u"ST261216.MDB"_s);
    const QString yesterday = QDir(folder).filePath(u"ST261215.MDB"_s);
    // Both files get text that is no database. A file made afresh can then be told from one left
    // alone by its first bytes. Each QFile closes as its turn of the loop ends, before the run
    // opens the folder.
    for (const QString &file : {today, yesterday}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an earlier run");
    }

    const std::unique_ptr<core::Recordset> catalogue =
        markedCatalogue(u"2024"_s, {u"TABLE107"_s, u"TABLE108"_s, u"TABLE245"_s});
    ASSERT_TRUE(catalogue);
    // The content option makes the run rebuild TABLE107, where the two HR rows clash on the unique
    // index, and also TABLE108, whose structure needs no change.
    const StructureRunResult result =
        runStructureCheck(*catalogue, folder, QDate(2026, 12, 16), {.checkValues = true},
                          u"5.26.220"_s, [](int) { return true; });
    EXPECT_TRUE(result.workOpened);
    EXPECT_FALSE(result.interrupted);
    // Exactly one failure: neither the table after it nor the day tables are drawn into it, yet
    // that one is enough to hold back the stamp.
    EXPECT_EQ(result.failedTables, 1) << result.failures.join(u'\n').toStdString();
    EXPECT_FALSE(result.stamped);
    EXPECT_EQ(valueOf(u"SELECT DCFG_VER FROM DCFG"_s).toString(), u"5.26.100"_s);
    EXPECT_EQ(core::app().settings.DcfgVer, u"5.26.100"_s);

    ASSERT_TRUE(catalogue->find(u"TMP_SIFTAB = 'TABLE107'"_s));
    // Both marks stay at 0 for the failed table, so the catalogue shows which one still needs
    // work.
    EXPECT_EQ(catalogue->value(u"TMP_CHKTAB"_s).toInt(), 0);
    EXPECT_EQ(catalogue->value(u"TMP_STRTAB"_s).toInt(), 0);
    EXPECT_EQ(count(company(), u"DZEM"_s), 2);
    EXPECT_EQ(count(company(), u"PJED"_s), 1);
    ASSERT_TRUE(catalogue->find(u"TMP_SIFTAB = 'TABLE108'"_s));
    EXPECT_EQ(catalogue->value(u"TMP_CHKTAB"_s).toInt(), 1) << "the run went on";
    EXPECT_EQ(catalogue->value(u"TMP_STRTAB"_s).toInt(), 1);

    // The first day, the leap day and the last day. With 366 days from 2024-01-01 the run ends
    // exactly on 2024-12-31, where the same count in 2023 reached into the next January.
    for (const char *day : {"T240101", "T240229", "T241231"})
        EXPECT_TRUE(
            company().DatabaseTable_Exist2(company().Connection(), QString::fromLatin1(day)))
            << day;
    EXPECT_FALSE(company().DatabaseTable_Exist2(company().Connection(), u"T250101"_s));
    ASSERT_TRUE(catalogue->find(u"TMP_SIFTAB = 'TABLE245'"_s));
    // The day tables share one catalogue row, and its table name is rewritten as the run goes
    // through them, so afterwards it shows the last one.
    EXPECT_EQ(catalogue->text(u"TMP_NAZTAB"_s), u"T241231"_s) << "the last day checked";

    // This is the text every SQLite 3 file begins with. It applies on the server engine too, as
    // the work database is a file there as well.
    EXPECT_TRUE(test::readFileBytes(today).startsWith("SQLite format 3"))
        << "today's work file is made afresh";
    EXPECT_EQ(test::readFileBytes(yesterday), QByteArray("an earlier run"));
}

// Covers the plain functions behind the run, which need no database and therefore no fixture or
// engine parameter.
TEST(StructureVersionGate, compares_three_parts_as_four_digit_texts)
{
    // The program's version comes first, the database's second. A program older than the database
    // may not run the check; an equal version or a database with none may.
    EXPECT_FALSE(structureCheckAllowed(u"5.26.220"_s, u"5.26.221"_s));
    EXPECT_TRUE(structureCheckAllowed(u"5.26.220"_s, u"5.26.220"_s));
    EXPECT_TRUE(structureCheckAllowed(u"5.26.220"_s, QString()));
    // Compared as plain text, 26 would come before 9. Padded to four digits the parts are 0026 and
    // 0009, which sort as numbers do.
    EXPECT_TRUE(structureCheckAllowed(u"5.26.220"_s, u"5.9.999"_s)) << "26 after 9, as numbers";
    // Each part takes four digits and a missing one counts as 0: 5, 26 and nothing give 0005, 0026
    // and 0000.
    EXPECT_EQ(versionGateText(u"5.26"_s), u"000500260000"_s);
    EXPECT_EQ(workDatabaseName(QDate(2024, 1, 15)), u"ST240115.MDB"_s);
    // Two digits of the year have to be given a century: 29 is read as 2029 and 30 as 1930, so the
    // window turns between these two.
    EXPECT_EQ(dayTableDate(u"T290101"_s), QDate(2029, 1, 1));
    EXPECT_EQ(dayTableDate(u"T300101"_s), QDate(1930, 1, 1));
    // Month 13 makes no date, and the result is then empty rather than an invalid QDate, so a
    // caller can tell a day table from another name of the same shape.
    EXPECT_EQ(dayTableDate(u"T231301"_s), std::nullopt);
}

// Two runs of one day in one folder: the second is refused the work database the first has
// open and leaves it as it is; once the first has closed it, the next run makes it afresh.
TEST_P(StructureCheckTest, a_run_leaves_alone_the_work_database_another_run_has_open)
{
    // The behaviour does not depend on the company's engine, so running it once, with the file
    // engine, is enough.
    if (server())
        GTEST_SKIP() << "the work database is a file on either engine";
    const QString folder = services().programFolder();
    const QDate day(2024, 1, 15);
    core::SyLibClsDataBase first;
    ASSERT_TRUE(openWorkDatabase(first, folder, day));
    // PRVI serves as a marker: as long as it is there, the file is the one the first run made.
    exec(first, u"CREATE TABLE PRVI (A INTEGER)"_s);
    exec(first, u"INSERT INTO PRVI VALUES (1)"_s);
    core::SyLibClsDataBase second;
    EXPECT_FALSE(openWorkDatabase(second, folder, day));
    // Written after the refusal, to show that the first connection still has a usable file and
    // that the second attempt neither removed nor replaced it.
    exec(first, u"INSERT INTO PRVI VALUES (2)"_s);
    EXPECT_EQ(count(first, u"PRVI"_s), 2);
    first.Connection_Close();
    // Read from the file itself after the close, so both rows are known to have reached the disk
    // and not just the first connection's view.
    EXPECT_EQ(test::valueInDatabaseFile(QDir(folder).filePath(workDatabaseName(day)),
                                        u"SELECT COUNT(*) FROM PRVI"_s),
              2);
    // The same object that was refused opens now, so a refusal leaves it fit for another attempt.
    ASSERT_TRUE(openWorkDatabase(second, folder, day));
    EXPECT_FALSE(second.DatabaseTable_Exist2(second.Connection(), u"PRVI"_s)) << "made afresh";
    second.Connection_Close();
}

// Tests written with TEST_P run only for a suite that is instantiated. The derived fixture further
// down is a suite of its own and needs its own line.
ZORVU_ENGINE_TESTS(StructureCheckTest);

// The window as the menu opens it, on the company database in its own folder.
class StructureWindowTest : public StructureCheckTest
{
protected:
    void SetUp() override
    {
        // The older tables, the work database and the settings of the base fixture are reused;
        // only what the window reads from the application is added.
        StructureCheckTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &app = services().services();
        app.user.SessionUserType = 0;
        app.CurrentCompany->CompanyNaz = u"Abc d.o.o."_s;
        // With a file engine the company's path is the folder of its database file. On a server
        // there is no such folder, so the program folder takes its place, and the run puts its
        // work database there.
        app.CurrentCompany->CompanyPath =
            company().isServerEngine() ? services().programFolder() : company().DatabasePath;
        make({"TABLE132"});
        run(u"DELETE FROM DCFG"_s);
        // The stored version and the one in memory are set alike and low, so the window allows the
        // run and a stamp is easy to see.
        run(u"INSERT INTO DCFG (DCFG_SIF, DCFG_VER) VALUES ('1', '1.0.0')"_s);
        app.settings.DcfgVer = u"1.0.0"_s;
        installAdminEntries();
        // Built after the company, the version and the menu entries are in place;
        // RefreshCompanyState then brings the window in line with them.
        m_window = std::make_unique<core::mainzorvu>();
        m_window->RefreshCompanyState();
    }
    void TearDown() override
    {
        // The window is destroyed first, while the connections and services it refers to still
        // exist.
        m_window.reset();
        StructureCheckTest::TearDown();
    }

    // `alone`: the test's own second connection is closed first, as the run needs the
    // database alone.
    void openFromMenu(const std::function<void(sy_dbstr *)> &steps, bool alone = true)
    {
        // A second connection of the test would count as another user and have the run refused.
        // The test of that refusal passes false to keep it open.
        if (alone)
            db().Connection_Close();
        // Set up before the menu item is triggered, because the trigger opens a modal dialog and
        // does not return until that closes. The driver acts from within the dialog's own event
        // loop.
        const test::ModalDriver dialog(
            u"sy_dbstr"_s,
            [&](QWidget *w) {
                auto *form = qobject_cast<sy_dbstr *>(w);
                ASSERT_NE(form, nullptr);
                steps(form);
                // An ASSERT that fails in steps returns only from that function, so control still
                // comes here. Closing the window ends the modal loop; without it the trigger below
                // would hang until the driver's time is up.
                if (w->isVisible())
                    QTest::keyClick(w, Qt::Key_Escape);
            },
            std::chrono::seconds(60));
        QAction *item = m_window->findChild<QAction *>(u"mnuFirma_Baza_Structure"_s);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), u"&Struktura baze (structure)"_s);
        item->trigger();
        // Without this a menu item that opened nothing would let a test pass with none of its
        // steps run.
        EXPECT_TRUE(dialog.done());
    }
    // click() on a disabled button does nothing, so the state is asserted first to give a clear
    // failure. The asserts leave only this function, and the caller goes on.
    static void press(QWidget *w, const QString &name)
    {
        auto *button = w->findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        button->click();
    }

    std::unique_ptr<core::mainzorvu> m_window;
};

// The whole way of a user: mark a table, confirm, run, and read the result in the window, the
// prompts and the database.
TEST_P(StructureWindowTest, the_menu_run_repairs_the_marked_tables_and_stamps_the_version)
{
    makeOldCountries(true);
    addOldCountry(u"HR"_s, u"1"_s);
    addOldCountry(u"DE"_s, u"0"_s);
    // One answer for the one question the run asks before it starts. The prompt count at the end
    // shows that no second one was needed.
    services().answer({core::ResultYes});

    openFromMenu([&](sy_dbstr *w) {
        EXPECT_EQ(w->windowTitle(), u"Baza podataka"_s);
        EXPECT_EQ(w->findChild<QLabel *>(u"label_oldver"_s)->text(),
                  u"Verzija baze podataka: 1.0.0"_s);
        // The window's own recordset, not a copy: marks set here are what the run reads, and its
        // current row moves as the run proceeds.
        core::Recordset &rows = *w->catalogue();
        // Only DZEM is checked: the rest of the schema is left to the engine tests.
        press(w, u"cmdb_unselect"_s);
        ASSERT_TRUE(rows.find(u"TMP_SIFTAB = 'TABLE107'"_s));
        (void)rows.setValue(u"TMP_SELTAB"_s, 1);
        ASSERT_TRUE(rows.update());
        press(w, u"cmdb_change_structure"_s);
        // The run takes place inside the click, so by the time press returns it is over and its
        // results can be read.
        EXPECT_FALSE(w->running());
        ASSERT_TRUE(rows.find(u"TMP_SIFTAB = 'TABLE107'"_s));
        EXPECT_EQ(rows.value(u"TMP_CHKTAB"_s).toInt(), 1);
        EXPECT_EQ(rows.value(u"TMP_STRTAB"_s).toInt(), 1);
        EXPECT_EQ(rows.text(u"TMP_NAPTAB"_s), u"N"_s);
        // The label follows the stamp at once, without the window being opened again.
        EXPECT_EQ(w->findChild<QLabel *>(u"label_oldver"_s)->text(),
                  u"Verzija baze podataka: "_s + core::versionText());

        // "Označi sve" marks every row, hidden ones too, but the day tables' row.
        press(w, u"cmdb_select"_s);
        // A clone has its own position, so walking through it leaves the window's current row
        // where it was for the row count below.
        const std::unique_ptr<core::Recordset> all = rows.clone();
        for (bool more = all->moveFirst(); more && !all->isEOF(); more = all->moveNext())
            EXPECT_EQ(all->value(u"TMP_SELTAB"_s).toInt(),
                      all->text(u"TMP_SIFTAB"_s) == u"TABLE245"_s ? 0 : 1);
        press(w, u"cmdb_recno"_s);
        EXPECT_TRUE(w->findChild<QLabel *>(u"label_brojslogova"_s)->text().startsWith(u"#REC:"_s));
    });
    EXPECT_EQ(prompts().value(0).left(30), u"Ova operacija provjerava i mij"_s);
    EXPECT_EQ(prompts().size(), 1) << "a clean run says nothing more";
    EXPECT_EQ(count(company(), u"DZEM"_s), 2);
    EXPECT_EQ(count(company(), u"PJED"_s), 1);
    EXPECT_EQ(valueOf(u"SELECT COUNT(*) FROM DZEM WHERE DZEM_USR = ''"_s).toInt(), 2);
    EXPECT_EQ(valueOf(u"SELECT DCFG_VER FROM DCFG"_s).toString(), core::versionText());
    // The run closes the company's connection to have the database to itself, so this shows that
    // the application can go on working with it afterwards.
    EXPECT_TRUE(company().isOpen()) << "the company is opened again";
}

// The counterpart to the other window tests: the test's own connection is left open, by the false
// passed at the end, and plays the other user.
TEST_P(StructureWindowTest, a_run_is_refused_while_another_holds_the_database_open)
{
    makeOldCountries();
    addOldCountry(u"HR"_s, u"1"_s);
    services().answer({core::ResultYes});
    openFromMenu(
        [&](sy_dbstr *w) {
            press(w, u"cmdb_unselect"_s);
            ASSERT_TRUE(w->catalogue()->find(u"TMP_SIFTAB = 'TABLE107'"_s));
            (void)w->catalogue()->setValue(u"TMP_SELTAB"_s, 1);
            ASSERT_TRUE(w->catalogue()->update());
            press(w, u"cmdb_change_structure"_s);
            EXPECT_EQ(w->catalogue()->value(u"TMP_CHKTAB"_s).toInt(), 0);
            // A refusal has to leave the window ready for a new attempt once the other user is
            // gone.
            EXPECT_TRUE(w->findChild<QPushButton *>(u"cmdb_change_structure"_s)->isEnabled());
        },
        false);
    // Index 0 is the confirmation answered with Yes; the refusal comes after it, so the database
    // is looked at only once the user has agreed.
    EXPECT_EQ(prompts().value(1), DatabaseHeldOpenText);
    EXPECT_FALSE(column(columnsOf(u"DZEM"_s), u"DZEM_USR"_s)) << "nothing is changed";
    EXPECT_EQ(valueOf(u"SELECT DCFG_VER FROM DCFG"_s).toString(), u"1.0.0"_s);
    EXPECT_TRUE(company().isOpen());
}

// A session the server still lists as it ends (a tool just done, a link just closed) is not
// another user: the run waits the moment it takes to go.
TEST_P(StructureWindowTest, a_session_ending_as_the_run_begins_does_not_refuse_it)
{
    if (!server())
        GTEST_SKIP() << "a company file has no sessions";
    const std::optional<test::PgServer> pg = test::testPgServer();
    ASSERT_TRUE(pg);
    // PostgreSQL folds unquoted names to lower case, while psql and the datname column take the
    // name as it is written.
    const QString catalog = company().DatabaseInitCatalog.toLower();
    makeOldCountries(true);
    addOldCountry(u"HR"_s, u"1"_s);
    services().answer({core::ResultYes});
    openFromMenu([&](sy_dbstr *w) {
        press(w, u"cmdb_unselect"_s);
        ASSERT_TRUE(w->catalogue()->find(u"TMP_SIFTAB = 'TABLE107'"_s));
        (void)w->catalogue()->setValue(u"TMP_SELTAB"_s, 1);
        ASSERT_TRUE(w->catalogue()->update());

        QProcess ending;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Passed in the child's environment, so that psql does not stop to ask for a password.
        env.insert(u"PGPASSWORD"_s, pg->password);
        ending.setProcessEnvironment(env);
        // pg_sleep(0.5) holds the session open for half a second: long enough to be listed as the
        // run begins, short enough to end while the run waits.
        ending.start(u"psql"_s, {u"-h"_s, pg->host, u"-p"_s, QString::number(pg->port), u"-U"_s,
                                 pg->user, u"-d"_s, catalog, u"-c"_s, u"SELECT pg_sleep(0.5)"_s});
        ASSERT_TRUE(ending.waitForStarted());
        bool listed = false;
        // Starting the process does not mean it has connected. Up to 200 looks with 10 ms between
        // them give it about two seconds to appear in the server's list.
        for (int wait = 0; wait < 200 && !listed; ++wait) {
            listed = valueOf(u"SELECT COUNT(*) FROM pg_stat_activity WHERE datname = '"_s +
                             catalog + u"' AND application_name = 'psql'"_s)
                         .toInt() > 0;
            if (!listed)
                QThread::msleep(10);
        }
        ASSERT_TRUE(listed) << "the other session is on the catalog as the run begins";
        press(w, u"cmdb_change_structure"_s);
        // Gone by now, its end seen while the run let the window's events in.
        (void)ending.waitForFinished();
        // The result of waitForFinished is ignored because it is false for a process that has
        // already ended. The exit status and code tell whether the session closed by itself.
        EXPECT_EQ(ending.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(ending.exitCode(), 0) << ending.readAllStandardError().toStdString();
        ASSERT_TRUE(w->catalogue()->find(u"TMP_SIFTAB = 'TABLE107'"_s));
        EXPECT_EQ(w->catalogue()->value(u"TMP_CHKTAB"_s).toInt(), 1);
    });
    // Only the confirmation was shown, so the waiting was silent and no refusal appeared.
    EXPECT_EQ(prompts().size(), 1) << prompts().join(u'|').toStdString();
    EXPECT_TRUE(column(columnsOf(u"DZEM"_s), u"DZEM_USR"_s));
    EXPECT_EQ(valueOf(u"SELECT DCFG_VER FROM DCFG"_s).toString(), core::versionText());
}

TEST_P(StructureWindowTest, a_newer_database_disables_the_run)
{
    // Set in memory only; DCFG still holds 1.0.0. The window therefore takes the version for its
    // decision from the settings.
    services().services().settings.DcfgVer = u"999.0.0"_s;
    openFromMenu([&](sy_dbstr *w) {
        EXPECT_FALSE(w->findChild<QPushButton *>(u"cmdb_change_structure"_s)->isEnabled());
    });
}

// "&Prekid" during the run over the day tables: the day in hand is finished, no other is
// begun, the window cannot be closed meanwhile, and the database keeps its version.
TEST_P(StructureWindowTest, prekid_ends_the_run_after_the_current_table_and_keeps_the_version)
{
    // With 2023 the first day table is T230101, the name the watcher below waits for.
    services().services().CurrentCompany->CompanyGod = u"2023"_s;
    services().answer({core::ResultYes});
    openFromMenu([&](sy_dbstr *w) {
        core::Recordset &rows = *w->catalogue();
        press(w, u"cmdb_unselect"_s);
        ASSERT_TRUE(rows.find(u"TMP_SIFTAB = 'TABLE245'"_s));
        (void)rows.setValue(u"TMP_SELTAB"_s, 1);
        ASSERT_TRUE(rows.update());
        auto *stop = w->findChild<QPushButton *>(u"cmdb_prekid"_s);
        auto *close = w->findChild<QPushButton *>(u"cmdb_zatvori"_s);
        // There is nothing to stop yet; the button is enabled only while a run is going on.
        EXPECT_FALSE(stop->isEnabled());

        bool pressed = false;
        bool stayedOpen = false;
        bool closeDisabled = false;
        // A timer with interval 0 fires whenever events are processed. During the run that happens
        // only when the run itself lets them in, which is how the test gets to act in the middle
        // of it.
        QTimer watcher;
        watcher.setInterval(0);
        watcher.callOnTimeout([&] {
            // Once the first day's table is done, as the run lets the window's events in.
            if (pressed || !w->running() || rows.text(u"TMP_NAZTAB"_s) != u"T230101"_s ||
                rows.value(u"TMP_CHKTAB"_s).toInt() != 1)
                return;
            // Set before the keys and clicks, as these can process events and bring the timer in
            // again.
            pressed = true;
            // Escape and close() are both tried, since either could end the window while the run
            // still uses its catalogue.
            QTest::keyClick(w, Qt::Key_Escape);
            w->close();
            stayedOpen = w->isVisible();
            closeDisabled = !close->isEnabled();
            ASSERT_TRUE(stop->isEnabled());
            QTest::mouseClick(stop, Qt::LeftButton);
        });
        watcher.start();
        press(w, u"cmdb_change_structure"_s);
        // Stopped as soon as the run is over, as its callback refers to locals of this function.
        watcher.stop();

        EXPECT_TRUE(pressed);
        EXPECT_TRUE(stayedOpen) << "the window stays while the run is busy";
        EXPECT_TRUE(closeDisabled);
        EXPECT_FALSE(w->running());
        EXPECT_FALSE(stop->isEnabled());
        EXPECT_TRUE(close->isEnabled());
        ASSERT_TRUE(rows.find(u"TMP_SIFTAB = 'TABLE245'"_s));
        // The row still carries the first day's name, so no later day was begun after the button
        // was pressed.
        EXPECT_EQ(rows.text(u"TMP_NAZTAB"_s), u"T230101"_s);
        EXPECT_EQ(w->findChild<QLabel *>(u"label_oldver"_s)->text(),
                  u"Verzija baze podataka: 1.0.0"_s);
    });
    // The version stays, and the user is told so.
    EXPECT_EQ(prompts().mid(1), QStringList{u"Provjera tabela je prekinuta.\r\n"
                                            u"Verzija baze podataka nije promijenjena."_s});
    // The day in hand was finished and is kept: an interrupted run does not undo the tables it has
    // made.
    EXPECT_TRUE(company().DatabaseTable_Exist2(company().Connection(), u"T230101"_s));
    EXPECT_FALSE(company().DatabaseTable_Exist2(company().Connection(), u"T230102"_s));
    EXPECT_EQ(valueOf(u"SELECT DCFG_VER FROM DCFG"_s).toString(), u"1.0.0"_s);
    EXPECT_TRUE(company().isOpen()) << "the company is opened again";
}

// The run with its content check on a company whose disk fills midway (the company file's, or on
// the server the folder of the work database): the first table it cannot make ends the run,
// said once with the reason; no later table is touched, the tables keep their rows and the
// database its version.
TEST_P(StructureWindowTest, a_run_whose_disk_fills_stops_at_the_first_table_and_says_so_once)
{
    test::SmallDisk disk(services().programFolder() + u"/mali"_s, 2048);
    // A small disk cannot be set up on every machine; its reason for that is shown as the reason
    // for the skip.
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    makeOldCountries(true);
    addOldCountry(u"HR"_s, u"1"_s);
    addOldCountry(u"DE"_s, u"0"_s);
    make({"TABLE108"});
    // Counted before the run, as DCFG is itself among the marked tables that must come through
    // untouched.
    const int dcfgRows = count(company(), u"DCFG"_s);
    auto &app = services().services();
    if (server()) {
        app.CurrentCompany->CompanyPath = disk.folder();
    } else {
        // Brings all pages from the write-ahead log into the main file and empties the log. The
        // copy below takes the main file alone and would otherwise lack recent rows.
        exec(company(), u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        company().Connection_Close();
        ASSERT_TRUE(QFile::copy(company().databaseFilePath(), disk.folder() + u"/VORAK.MDB"_s));
        // The company is pointed at the copy and opened again, so that the run and the later
        // counts both work on the small disk.
        company().DatabasePath = disk.folder();
        company().DatabaseName = u"VORAK.MDB"_s;
        ASSERT_TRUE(company().Connection_Open());
    }
    services().answer({core::ResultYes});
    const QStringList marked{u"TABLE003"_s, u"TABLE012"_s, u"TABLE107"_s,
                             u"TABLE108"_s, u"TABLE110"_s, u"TABLE132"_s};
    // Filled in the window and compared after it has closed. Each entry has the form code:mark,
    // such as TABLE003:1 for a table that was checked.
    QStringList order; // the marked codes in the catalogue's order
    openFromMenu([&](sy_dbstr *w) {
        core::Recordset &rows = *w->catalogue();
        press(w, u"cmdb_unselect"_s);
        for (const QString &code : marked) {
            // Each search starts from the first row, so the order of the codes above need not
            // follow that of the catalogue.
            rows.moveFirst();
            ASSERT_TRUE(rows.find(u"TMP_SIFTAB = '"_s + code + u"'"_s)) << code.toStdString();
            (void)rows.setValue(u"TMP_SELTAB"_s, 1);
            ASSERT_TRUE(rows.update());
        }
        // With the content option each table is rebuilt even where its structure agrees, so every
        // marked table needs room on the disk.
        w->findChild<QCheckBox *>(u"chkb_check_value"_s)->setChecked(true);
        // The disk fills as the run comes to the countries' table.
        bool filled = false;
        QTimer watcher;
        watcher.setInterval(0);
        // Acts when the run's current row is TABLE107, so the tables before it are made with room
        // to spare. If fill() does not succeed, the next event tries again.
        watcher.callOnTimeout([&] {
            if (!filled && w->running() && rows.text(u"TMP_SIFTAB"_s) == u"TABLE107"_s)
                filled = disk.fill();
        });
        watcher.start();
        press(w, u"cmdb_change_structure"_s);
        watcher.stop();
        EXPECT_TRUE(filled);
        // Read through a clone from first to last, which gives the catalogue's own order and
        // ignores the order in which the rows were marked.
        const std::unique_ptr<core::Recordset> all = rows.clone();
        for (bool more = all->moveFirst(); more && !all->isEOF(); more = all->moveNext())
            if (marked.contains(all->text(u"TMP_SIFTAB"_s)))
                order << all->text(u"TMP_SIFTAB"_s) + u':' +
                             QString::number(all->value(u"TMP_CHKTAB"_s).toInt());
    });
    // Before the countries every marked table was done; from them on none.
    EXPECT_EQ(order, (QStringList{u"TABLE003:1"_s, u"TABLE012:1"_s, u"TABLE107:0"_s,
                                  u"TABLE108:0"_s, u"TABLE110:0"_s, u"TABLE132:0"_s}));
    // The confirmation is skipped by mid(1). What remains is a single message that names the
    // table, says the run was stopped and that the version stays.
    EXPECT_EQ(prompts().mid(1), QStringList{schema::tableNotMadeText(u"DZEM"_s) +
                                            u"\r\nProvjera tabela je prekinuta.\r\n"
                                            u"Verzija baze podataka nije promijenjena."_s});
    ASSERT_TRUE(company().isOpen());
    // The table at which the disk filled keeps both its old rows, so the failed rebuild did not
    // replace it.
    EXPECT_EQ(count(company(), u"DZEM"_s), 2);
    EXPECT_EQ(count(company(), u"PJED"_s), 1);
    EXPECT_EQ(count(company(), u"DCFG"_s), dcfgRows);
    EXPECT_EQ(valueOf(u"SELECT DCFG_VER FROM DCFG"_s).toString(), u"1.0.0"_s);
}

// "&Export ->" writes the current row's table through the export wizard, "&Import <-" appends
// a file's rows to it and counts them; a file that is no rowset is said to be unreadable.
TEST_P(StructureWindowTest, export_and_import_carry_a_tables_rows_through_a_file)
{
    make({"TABLE107"});
    // Taken before the export; the same number is expected after the import and in the window's
    // row count.
    const int countries = count(company(), u"DZEM"_s);
    ASSERT_GT(countries, 0);
    const QString file = QDir(services().programFolder()).filePath(u"DZEM.xml"_s);
    const QString junk = QDir(services().programFolder()).filePath(u"junk.xml"_s);
    {
        // The inner block closes the file and so writes its text out before the import reads it.
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no rows here");
    }
    // Answers the administrator question with yes for this test. It is a global setting, so the
    // last line of the test clears it again.
    common::sy_util::SetAdministratorLock([] { return true; });
    // Makes the steps for one file chooser. The path is captured by value, because the function
    // returned is run later, from the dialog's event loop.
    const auto pickFile = [](const QString &path) {
        return [path](QWidget *d) {
            auto *dialog = qobject_cast<QFileDialog *>(d);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), u"Učitaj podatke iz XML datoteke"_s);
            dialog->selectFile(path);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        };
    };
    openFromMenu(
        [&](sy_dbstr *w) {
            core::Recordset &rows = *w->catalogue();
            ASSERT_TRUE(rows.find(u"TMP_SIFTAB = 'TABLE107'"_s));
            QString proposed;
            {
                const test::ModalDriver wizard(u"sy_dbexport"_s, [&](QWidget *e) {
                    // Read before the field is overwritten below, since the proposed name is
                    // checked after the wizard has closed.
                    proposed = e->findChild<QLineEdit *>(u"tdbt_export_filename"_s)->text();
                    // The wizard exports the columns moved to its second list, so one is picked
                    // and sent over before going on.
                    e->findChild<QListWidget *>(u"listbox1"_s)->setCurrentRow(0);
                    e->findChild<QPushButton *>(u"cmdb_send_lb1lb2"_s)->click();
                    e->findChild<QLineEdit *>(u"tdbt_export_filename"_s)->setText(file);
                    services().answer({core::ResultYes});
                    e->findChild<QPushButton *>(u"cmdb_next"_s)->click();
                    QTest::keyClick(e, Qt::Key_Escape);
                });
                press(w, u"cmdb_export"_s);
                EXPECT_TRUE(wizard.done());
            }
            EXPECT_EQ(QFileInfo(proposed).completeBaseName(), u"DZEM"_s);
            ASSERT_TRUE(QFileInfo::exists(file));

            // The table is emptied, so the rows counted after the import can only come from the
            // file.
            run(u"DELETE FROM DZEM"_s);
            {
                const test::ModalDriver chooser(pickFile(file));
                services().answer({core::ResultYes});
                press(w, u"cmdb_import"_s);
                EXPECT_TRUE(chooser.done());
            }
            EXPECT_EQ(count(company(), u"DZEM"_s), countries);
            EXPECT_EQ(rows.text(u"TMP_SIFTAB"_s), u"TABLE107"_s);
            // The window's count for the current row is refreshed by the import itself, with no
            // press on the counting button.
            EXPECT_EQ(rows.value(u"TMP_RNOTAB"_s).toInt(), countries);

            // Earlier prompts are left out of the comparison, so the failed import is shown to say
            // this one thing and nothing else.
            const qsizetype asked = prompts().size();
            {
                const test::ModalDriver chooser(pickFile(junk));
                press(w, u"cmdb_import"_s);
                EXPECT_TRUE(chooser.done());
            }
            EXPECT_EQ(prompts().mid(asked),
                      QStringList{u"Datoteku "_s + junk + u" nije moguće pročitati!"_s});
            EXPECT_EQ(count(company(), u"DZEM"_s), countries);
            EXPECT_TRUE(w->findChild<QPushButton *>(u"cmdb_import"_s)->isEnabled());
        },
        false);
    common::sy_util::SetAdministratorLock({});
}

// The print from the window, with its grid filtered to five rows: every catalogue row, the
// headings, and the workbook copy only when the workstation makes one.
TEST_P(StructureWindowTest, the_print_from_the_window_lists_every_row_in_its_pdf_and_workbook)
{
    // The workbook has a fixed place, so a copy from an earlier pass would look like a new one;
    // each pass removes it first.
    const QString workFile = company::CompanyListWorkFile(services().programFolder());
    for (const int workbook : {1, 0}) {
        SCOPED_TRACE(workbook);
        services().services().options.OptIspisCreateXls = workbook;
        QFile::remove(workFile);
        QString text;
        QStringList names;
        bool xlsEnabled = false;
        openFromMenu(
            [&](sy_dbstr *w) {
                core::Recordset &rows = *w->catalogue();
                // The names are collected from a clone before the filter is set, as the printed
                // list is to be compared with the whole catalogue.
                const std::unique_ptr<core::Recordset> all = rows.clone();
                for (bool more = all->moveFirst(); more && !all->isEOF(); more = all->moveNext())
                    names << all->text(u"TMP_NAZTAB"_s);
                ASSERT_TRUE(rows.setFilter(u"TMP_SIFTAB = 'TABLE107' OR TMP_SIFTAB = 'TABLE108' OR "
                                           u"TMP_SIFTAB = 'TABLE109' OR TMP_SIFTAB = 'TABLE110' OR "
                                           u"TMP_SIFTAB = 'TABLE118'"_s));
                ASSERT_EQ(rows.recordCount(), 5);
                // The window builds its list as it becomes active: what the user does with it
                // waits for the finished list.
                std::function<void(company::syLibFrmCompanyPrint *)> useList =
                    [&](company::syLibFrmCompanyPrint *form) {
                        // While the document is still being made, the function puts itself off by
                        // 10 ms and returns, so the event loop can go on. It is a std::function so
                        // that it can name itself, and the form as context drops the timer if the
                        // form goes.
                        if (form->preview()->document().isGenerating()) {
                            QTimer::singleShot(10, form, [&, form] { useList(form); });
                            return;
                        }
                        form->buildDocument();
                        xlsEnabled = form->toolAction(u"tbxls"_s)->isEnabled();
                        const QString pdf = QDir(services().programFolder()).filePath(u"tab.pdf"_s);
                        EXPECT_TRUE(report::PrintToCutePdfFile(*form->preview(), pdf));
                        // Turns the PDF back into text on standard output, so that the test reads
                        // what was really printed and not the data it was made from.
                        QProcess p2t;
                        p2t.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
                        EXPECT_TRUE(p2t.waitForFinished(20000));
                        text = QString::fromUtf8(p2t.readAllStandardOutput());
                        QTest::keyClick(form, Qt::Key_Escape);
                    };
                const test::ModalDriver print(u"sy_dbstr_print"_s, [&](QWidget *p) {
                    auto *form = qobject_cast<company::syLibFrmCompanyPrint *>(p);
                    ASSERT_NE(form, nullptr);
                    useList(form);
                });
                press(w, u"cmdb_print"_s);
                EXPECT_TRUE(print.done());
                EXPECT_EQ(rows.recordCount(), 5) << "the window's filter stays";
            },
            false);
        ASSERT_GT(names.size(), 300);
        EXPECT_TRUE(text.contains(u"Baza podataka:"_s));
        EXPECT_TRUE(text.contains(u"Popis tabela:"_s));
        // A heading or name may be broken over two lines in the table; simplified() turns line
        // breaks into single spaces so that it is still found.
        const QString words = text.simplified();
        for (const QString &heading :
             {u"Redni broj"_s, u"Naziv tabele"_s, u"Opis tabele"_s, u"Broj zapisa"_s})
            EXPECT_TRUE(words.contains(heading)) << heading.toStdString();
        EXPECT_TRUE(words.contains(u"1."_s));
        // The last row's number equals the number of rows, so the five rows of the window's filter
        // did not limit the print.
        EXPECT_TRUE(words.contains(QString::number(names.size()) + u'.'))
            << "numbered through every row";
        // Missing names are gathered first, so a failure shows all of them in one message.
        QStringList missing;
        for (const QString &name : std::as_const(names))
            if (!words.contains(name))
                missing << name;
        EXPECT_EQ(missing, QStringList());
        EXPECT_EQ(xlsEnabled, workbook == 1);
        // The file was removed at the start of the pass, so with the option at 0 its absence shows
        // that none was written.
        EXPECT_EQ(QFileInfo::exists(workFile), workbook == 1);
        if (workbook == 1) {
            // An xlsx file is a zip archive; -p writes the two parts to standard output, where the
            // sheet's name and the shared texts can be searched.
            QProcess unzip;
            unzip.start(u"unzip"_s,
                        {u"-p"_s, workFile, u"xl/workbook.xml"_s, u"xl/sharedStrings.xml"_s});
            ASSERT_TRUE(unzip.waitForFinished(10000));
            const QString parts = QString::fromUtf8(unzip.readAllStandardOutput());
            EXPECT_TRUE(parts.contains(u"name=\"REPORT\""_s));
            for (const QString &heading :
                 {u"RedniBroj"_s, u"NazivTabele"_s, u"OpisTabele"_s, u"BrojZapisa"_s})
                EXPECT_TRUE(parts.contains(heading)) << heading.toStdString();
        }
    }
}

// Tests the list and the workbook directly, without opening the window.
TEST_P(StructureWindowTest, the_print_lists_every_row_sorted_whatever_the_filter)
{
    const std::unique_ptr<core::Recordset> catalogue =
        schema::BuildTableCatalogue(2, company(), core::FkonSettings{u"2024"_s, 0});
    ASSERT_TRUE(catalogue->setFilter(u"TMP_SIFTAB = 'TABLE107'"_s));
    // The lines are made from a filtered catalogue and still hold every row, while the count below
    // shows that the filter itself was not disturbed.
    const std::vector<TableListLine> lines = tableListLines(*catalogue);
    EXPECT_EQ(catalogue->recordCount(), 1) << "the window's filter stays";
    ASSERT_GT(lines.size(), 300u);
    EXPECT_EQ(lines.front().number, u"1."_s);
    EXPECT_EQ(lines.front().rows, u"0"_s);
    // Neighbours may be equal but not descending, so the list is in order of name as QString
    // compares it.
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_LE(lines[i - 1].name, lines[i].name);
    const QString path = QDir(services().programFolder()).filePath(u"TEMP/REPORT.xlsx"_s);
    ASSERT_TRUE(WriteTableListWorkbook(path, lines).ok());
    EXPECT_TRUE(QFileInfo::exists(path));
}

// The print asks to be maximized; where no window manager does so, it stands at its normal size.
TEST_P(StructureWindowTest, the_print_from_the_window_is_whole_without_a_window_manager)
{
    // Gives the main window's height as the full screen, converted to twips, the unit this setting
    // is kept in.
    services().services().MainWindowHeight = core::pixelsToTwips(core::screenGeometry().height());
    // Stands until the print window has been examined. An empty text is the good result, so a
    // window that never opened cannot pass for one.
    QString shown = u"not opened"_s;
    openFromMenu(
        [&](sy_dbstr *w) {
            const test::ModalDriver print(u"sy_dbstr_print"_s, [&](QWidget *p) {
                auto *form = qobject_cast<company::syLibFrmCompanyPrint *>(p);
                ASSERT_NE(form, nullptr);
                // Waits for both the request to be maximized and the finished document, as the
                // size is to be judged in the window's final state.
                EXPECT_TRUE(test::waitUntil([form] {
                    return form->isMaximized() && !form->preview()->document().isGenerating();
                }));
                // Returns a description of what is not wholly visible, which the final comparison
                // then shows in its failure message.
                shown = test::notWholeWithoutWindowManager(form);
                QTest::keyClick(form, Qt::Key_Escape);
            });
            press(w, u"cmdb_print"_s);
            EXPECT_TRUE(print.done());
        },
        false);
    EXPECT_EQ(shown, QString());
}

ZORVU_ENGINE_TESTS(StructureWindowTest);

} // namespace
} // namespace zorvu::admin
