/*
 * Checks how table codes lead to definitions and how running a definition creates, seeds, compares
 * or refuses a table. The first two tests need no database: they compare the code list with the
 * registry and derive table and index names from a base name and a working year. The others run on
 * the fixture's connection, mostly by building a small PROBA definition, altering one property and
 * running it with chosen settings, then reading back columns, indexes, rows and recorded messages.
 * Steps within a test build on each other, because tables and messages left by one call decide
 * what the next call finds.
 */
#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>
#include <schema/engine/sy_table_init.h>

#include <core/engine/sqldialect.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>

#include <support/enginefixture.h>

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

// Fields and indexes stay empty here, which is enough for name checks; a test that creates a table
// has to fill in the fields itself.
TableDefinition definition(const QString &code, const QString &base, TableNameRule rule,
                           TableGate gate = TableGate::CheckTableExist)
{
    TableDefinition def;
    def.code = code;
    // The last three characters of the code are reused, so TABLE777 gives Table777. Tests search
    // messages for that mixed-case form, which tells the procedure name apart from the code.
    def.procedure = u"Table"_s + code.right(3);
    def.baseName = base;
    def.nameRule = rule;
    def.gate = gate;
    return def;
}

TEST(TableDispatch, table_codes_are_the_dispatch_list_in_exact_case)
{
    const QStringList &codes = dispatchTableCodes();
    // The exact count makes an added or dropped code show up even when the ends of the list stay
    // the same.
    EXPECT_EQ(codes.size(), 362);
    EXPECT_EQ(codes.front(), u"TABLE001"_s);
    EXPECT_EQ(codes.back(), u"Table956"_s);
    EXPECT_TRUE(codes.contains(u"TABLE952"_s));
    EXPECT_TRUE(codes.contains(u"Table953"_s));
    // Case is part of a code: Table953 is in the list while TABLE953 is not, and TABLE001 is while
    // table001 is not.
    for (const auto &notCode :
         {u"TABLE953"_s, u"TABLE245"_s, u"TABLE111"_s, u"TABLE308"_s, u"table001"_s})
        EXPECT_FALSE(codes.contains(notCode)) << notCode.toStdString();
    // Every registered definition answers to one of the codes, and every code has one.
    for (const auto &def : TableRegistry::instance().definitions())
        EXPECT_TRUE(codes.contains(def.code)) << def.code.toStdString();
    // Together with the loop above this covers both directions, so neither a definition without a
    // code nor a code without a definition can slip in.
    for (const auto &code : codes)
        EXPECT_TRUE(TableRegistry::instance().byCode(code)) << code.toStdString();
    // No code or seed name is given twice: the second one would silently never run.
    EXPECT_EQ(TableRegistry::instance().duplicateCodes(), QStringList{});
    EXPECT_EQ(duplicateSeedNames(), QStringList{});
}

TEST(TableDefinitionNames, name_rules_and_working_year)
{
    TableDefinition perYear = definition(u"TABLE220"_s, u"PNAL"_s, TableNameRule::PerYear);
    TableDefinition fixed = definition(u"TABLE005"_s, u"SCFG"_s, TableNameRule::Fixed);
    // With this rule the base name is a default: no name gives SROK, a given name such as
    // SROKADMIN replaces it. The fixed rule ignores the given name altogether.
    TableDefinition unlessGiven =
        definition(u"TABLE011"_s, u"SROK"_s, TableNameRule::FixedUnlessGiven);
    TableRunSettings settings;
    settings.CompanyGod = 2025;
    struct Case
    {
        const TableDefinition *def;
        QString name;
        int year;
        QString table;
    };
    // An empty expected table means that no name can be made. For the per-year rule, years 0, 1900
    // and 2999 give nothing, while 1901 is accepted and gives PNAL1901. A given name wins over the
    // working year, so PNAL2023 stays 2023 under 2025, but text that is not a plain table name is
    // refused as a whole, not cut down to its valid beginning.
    const Case cases[] = {
        {&perYear, QString(), 2025, u"PNAL2025"_s},
        {&perYear, u"PNAL2023"_s, 2025, u"PNAL2023"_s},
        {&perYear, QString(), 0, QString()},
        {&perYear, QString(), 1900, QString()},
        {&perYear, QString(), 2999, QString()},
        {&perYear, QString(), 1901, u"PNAL1901"_s},
        {&perYear, u"pnal2023"_s, 2025, u"PNAL2023"_s}, // any case, as the catalogue holds it
        {&perYear, u"PNAL2023; DROP TABLE SUSR"_s, 2025, QString()},
        {&fixed, u"DRUGO"_s, 2025, u"SCFG"_s},
        {&unlessGiven, QString(), 2025, u"SROK"_s},
        {&unlessGiven, u"SROKADMIN"_s, 2025, u"SROKADMIN"_s},
    };
    for (const auto &c : cases) {
        // One settings object serves all rows, so the year has to be set before each call or the
        // previous row's year would be used.
        settings.CompanyGod = c.year;
        EXPECT_EQ(definitionTableName(*c.def, c.name, settings), c.table) << c.name.toStdString();
    }
    // The index definition holds just the suffix "1"; the full name is the actual table name plus
    // that suffix. PNAL2025 gives PNAL20251 and PNAL2023 gives PNAL20231, so the year tables get
    // distinct index names.
    perYear.indexes = {{"1", "PNAL_BRN", true, true}};
    EXPECT_EQ(definitionIndexes(perYear, u"PNAL2025"_s).front().name, u"PNAL20251"_s);
    EXPECT_EQ(definitionIndexes(perYear, u"PNAL2023"_s).front().name, u"PNAL20231"_s);
}

// Shared ground for the tests that need a database: settings with a fixed working year, a sample
// definition, and a search through the messages the fixture's services have recorded.
class TableDefinitions : public zorvu::test::EngineTest
{
protected:
    // A check of 0 closes the gate for definitions that ask for it, and a structure of 1 has an
    // existing table compared with its definition. The defaults therefore create missing tables
    // and leave existing ones uncompared.
    TableRunSettings settings(int check = 1, int structure = 0)
    {
        TableRunSettings s;
        s.ScfgChecktableexist = check;
        s.OptTableStructure = structure;
        s.CompanyGod = 2025;
        return s;
    }

    // Its index becomes PROBA1, a name the failed-creation tests rely on. Tests also address the
    // fields by position, so changing their order here changes what those tests alter.
    static TableDefinition sample(TableGate gate = TableGate::CheckTableExist)
    {
        TableDefinition def = definition(u"TABLE777"_s, u"PROBA"_s, TableNameRule::Fixed, gate);
        def.fields = {{"AUTOID", TypeCode::Integer, 0, FieldAttr::Required},
                      {"PROBA_SIF", TypeCode::Text, 10, FieldAttr::Required},
                      {"PROBA_DAT", DateField, 0, FieldAttr::Nullable}};
        def.indexes = {{"1", "PROBA_SIF", true, true}};
        return def;
    }

    // Looks at the whole recorded list, so a message from an earlier step of the same test also
    // counts as a match.
    bool shownContains(const QString &text)
    {
        for (const auto &m : services().messages().shown)
            if (m.prompt.contains(text))
                return true;
        return false;
    }
};

TEST_P(TableDefinitions, scfg_definition_reads_back_as_defined)
{
    // Two things are shown at once: SCFG is made although the check setting is 0, and the name
    // passed in is ignored because this definition has a fixed one.
    ASSERT_TRUE(TableByCode(db(), u"TABLE005"_s, u"IGNORIRANO"_s, settings(0)));
    EXPECT_FALSE(db().DatabaseTable_Exist2(db().Connection(), u"IGNORIRANO"_s));
    TableStruct columns;
    ASSERT_TRUE(db().DatabaseTable_Columns(u"SCFG"_s, &columns));
    EXPECT_EQ(columns,
              (TableStruct{{u"SCFG_SIFRA"_s, 202, 20, 0}, {u"SCFG_VALUE"_s, 202, 250, 0}}));
    IndexStruct indexes;
    ASSERT_TRUE(db().DatabaseTable_Indexes(u"SCFG"_s, &indexes));
    EXPECT_EQ(indexes, (IndexStruct{{u"SCFG1"_s, u"SCFG_SIFRA"_s, false, false}}));
    // Not unique: a key may occur twice.
    QSqlQuery q(db().Connection());
    // The two keys differ only in case. Where text is compared without regard to case they are
    // equal, and a unique index would then refuse the second row.
    EXPECT_TRUE(q.exec(u"INSERT INTO SCFG (SCFG_SIFRA, SCFG_VALUE) VALUES ('A', '1')"_s));
    EXPECT_TRUE(q.exec(u"INSERT INTO SCFG (SCFG_SIFRA, SCFG_VALUE) VALUES ('a', '2')"_s));
}

TEST_P(TableDefinitions, dispatcher_runs_only_exact_codes)
{
    struct Case
    {
        QString code;
        bool result;
        bool scfgMade;
    };
    // An unknown code also returns true, so the result alone can't show whether anything ran; the
    // existence of SCFG does. The exact code has to come last, because once it has made the table
    // the rows expecting no SCFG would fail.
    const Case cases[] = {
        {u"table005"_s, true, false}, {u" TABLE005"_s, true, false}, {u"TABLE245"_s, true, false},
        {u"TABLE953"_s, true, false}, {u"Table953"_s, true, false},  {u"TABLE005"_s, true, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TableByCode(db(), c.code, QString(), settings()), c.result)
            << c.code.toStdString();
        EXPECT_EQ(db().DatabaseTable_Exist2(db().Connection(), u"SCFG"_s), c.scfgMade)
            << c.code.toStdString();
    }
}

TEST_P(TableDefinitions, gate_and_structure_option)
{
    const TableDefinition gated = sample();
    // A closed gate is not an error: the call returns true and makes nothing, so callers can't
    // take true as proof that the table exists.
    EXPECT_TRUE(runTableDefinition(gated, db(), QString(), false, settings(0)));
    EXPECT_FALSE(db().DatabaseTable_Exist2(db().Connection(), u"PROBA"_s));
    const TableDefinition ungated = sample(TableGate::Ungated);
    EXPECT_TRUE(runTableDefinition(ungated, db(), QString(), false, settings(0)));
    EXPECT_TRUE(db().DatabaseTable_Exist2(db().Connection(), u"PROBA"_s));

    // PROBA already exists with three columns, so this fourth field makes the definition differ
    // from the stored table. It is ignored with the structure option at 0 and refused at 1.
    TableDefinition wider = sample();
    wider.fields.push_back({"PROBA_NAP", TypeCode::Text, 40, FieldAttr::Nullable});
    EXPECT_TRUE(runTableDefinition(wider, db(), QString(), false, settings(1, 0)));
    EXPECT_TRUE(services().messages().shown.empty());
    // The second round shows that a refusal does not add the missing column, since the same
    // difference is found again, and that the message is shown for each call: one after the first,
    // two after the second.
    for (int call = 1; call <= 2; ++call) {
        EXPECT_FALSE(runTableDefinition(wider, db(), QString(), false, settings(1, 1)));
        EXPECT_EQ(services().messages().shown.size(), std::size_t(call));
    }
    // Another size or nullability still passes.
    TableDefinition resized = sample();
    // Position 1 is PROBA_SIF, going from size 10 to 40, and position 2 is PROBA_DAT, going from
    // nullable to required.
    resized.fields[1].size = 40;
    resized.fields[2].attributes = FieldAttr::Required;
    EXPECT_TRUE(runTableDefinition(resized, db(), QString(), false, settings(1, 1)));
}

TEST_P(TableDefinitions, per_year_definition_with_force_opens_the_gate)
{
    TableDefinition def = sample();
    def.baseName = u"FGOD"_s;
    def.nameRule = TableNameRule::PerYear;
    def.arguments = TableArguments::NameAndForce;
    def.fields = {{"FGOD_GODROD", TypeCode::Text, 10, FieldAttr::Nullable}};
    def.indexes = {{"1", "FGOD_GODROD", false, false}};
    // The same definition is run twice with the check setting at 0. Without force nothing is made;
    // with force the gate opens and FGOD2025 is created from the working year.
    EXPECT_TRUE(runTableDefinition(def, db(), QString(), false, settings(0)));
    EXPECT_FALSE(db().DatabaseTable_Exist2(db().Connection(), u"FGOD2025"_s));
    EXPECT_TRUE(runTableDefinition(def, db(), QString(), true, settings(0)));
    EXPECT_TRUE(runTableDefinition(def, db(), u"FGOD2023"_s, true, settings(0)));
    IndexStruct indexes;
    ASSERT_TRUE(db().DatabaseTable_Indexes(u"FGOD2023"_s, &indexes));
    ASSERT_EQ(indexes.size(), 1u);
    // The suffix goes on the name actually used, FGOD2023, and not on the name the working year
    // 2025 would give.
    EXPECT_EQ(indexes[0].name, u"FGOD20231"_s);
    EXPECT_TRUE(db().DatabaseTable_Exist2(db().Connection(), u"FGOD2025"_s));

    // Without a working year the name cannot be made: logged under the procedure, false.
    TableRunSettings noYear = settings(1);
    noYear.CompanyGod = 0;
    EXPECT_FALSE(runTableDefinition(def, db(), QString(), true, noYear));
    EXPECT_TRUE(shownContains(u"Table777"_s));
}

TEST_P(TableDefinitions, non_text_sizes_are_kept_and_the_row_key_carries_none)
{
    TableDefinition def = sample();
    // AUTOID is given size 3 on purpose: it must read back as 0, while the other integer field
    // keeps its 6.
    def.fields = {{"AUTOID", TypeCode::Integer, 3, FieldAttr::Required},
                  {"PROBA_SIF", TypeCode::Text, 10, FieldAttr::Required},
                  {"PROBA_IZN", TypeCode::Currency, 8, FieldAttr::Nullable},
                  {"PROBA_RBR", TypeCode::Integer, 6, FieldAttr::Nullable},
                  {"PROBA_OPI", TypeCode::Memo, 800, FieldAttr::Nullable}};
    ASSERT_TRUE(runTableDefinition(def, db(), QString(), false, settings()));
    TableStruct columns;
    ASSERT_TRUE(db().DatabaseTable_Columns(u"PROBA"_s, &columns));
    std::vector<int> sizes;
    for (const auto &c : columns)
        sizes.push_back(c.size);
    EXPECT_EQ(sizes, (std::vector<int>{0, 10, 8, 6, 800}));
}

TEST_P(TableDefinitions, a_type_hook_decides_at_every_build_and_never_converts_a_column)
{
    // The hook captures this variable by reference and reads it at each call, so changing it later
    // changes the definition's field types without rebuilding the definition. It must outlive the
    // uses of the hook.
    int setting = 6;
    TableDefinition def = sample();
    def.fields.push_back({"PROBA_CIJ", TypeCode::Currency, 8, FieldAttr::Nullable});
    // The hook gets the complete field list and may rewrite it. This one changes the last entry,
    // so PROBA_CIJ has to remain the last field pushed.
    def.fieldTypes = [&setting](TableStruct &fields) {
        fields.back().type = setting == 6 ? TypeCode::Double : TypeCode::Currency;
        fields.back().size = 0;
    };
    EXPECT_EQ(definitionFields(def, u"ACCESS"_s).back().type, TypeCode::Double);
    setting = 4;
    // The hook also sets the size, so the 8 given above comes out as 0 even when the type stays
    // Currency.
    EXPECT_EQ(definitionFields(def, u"ACCESS"_s).back(),
              (TableFieldDef{u"PROBA_CIJ"_s, TypeCode::Currency, 0, FieldAttr::Nullable}));

    setting = 6;
    // The first run creates the column as Double. The second compares it with a definition that
    // still says Double and passes, so the later refusal can come only from the changed setting.
    ASSERT_TRUE(runTableDefinition(def, db(), QString(), false, settings(1, 1)));
    EXPECT_TRUE(runTableDefinition(def, db(), QString(), false, settings(1, 1)));
    setting = 4;
    // From here the definition says Currency while the stored column is Double. Without the
    // structure option this passes silently; with it the call is refused with one message, and the
    // column stays as it was.
    EXPECT_TRUE(runTableDefinition(def, db(), QString(), false, settings(1, 0)));
    EXPECT_FALSE(runTableDefinition(def, db(), QString(), false, settings(1, 1)));
    ASSERT_EQ(services().messages().shown.size(), 1u);
    EXPECT_EQ(services().messages().shown[0].prompt,
              u"Došlo je do promjene strukture tabele u bazi podataka!\r\nNaziv tabele: PROBA"_s);
    TableStruct columns;
    ASSERT_TRUE(db().DatabaseTable_Columns(u"PROBA"_s, &columns));
    EXPECT_EQ(columns.back().type, TypeCode::Double);
}

TEST_P(TableDefinitions, seed_runs_once_on_the_new_table_in_one_unit_with_it)
{
    TableDefinition def = sample();
    def.creation = TableCreation::SeededAfterCheck;
    QStringList calls;
    bool fail = true;
    // The insert goes through the connection handed to the seed, so that it belongs to the same
    // unit as the creation. The error is returned after the insert, which means that both a new
    // table and a new row have to be undone.
    def.seed = [&](SyLibClsDataBase &seedDb, const QString &table,
                   const QString &year) -> std::optional<TableError> {
        calls << table + u'/' + year;
        QSqlQuery q(seedDb.Connection());
        q.exec(u"INSERT INTO "_s + table + u" (PROBA_SIF) VALUES ('A')"_s);
        if (fail)
            return TableError{13, u"Tip podatka ne odgovara"_s, u"SeedProba"_s};
        return std::nullopt;
    };
    EXPECT_FALSE(runTableDefinition(def, db(), QString(), false, settings()));
    EXPECT_TRUE(shownContains(u"Table777"_s));
    EXPECT_FALSE(db().DatabaseTable_Exist2(db().Connection(), u"PROBA"_s)); // no empty table left

    fail = false;
    EXPECT_TRUE(runTableDefinition(def, db(), QString(), false, settings()));
    EXPECT_TRUE(runTableDefinition(def, db(), QString(), false, settings()));
    // Three runs give two seed calls: the failed one and the one that succeeded. The third run
    // finds the table and does not seed. A count of 1 also shows that the row from the failed
    // attempt did not survive.
    EXPECT_EQ(calls, (QStringList{u"PROBA/2025"_s, u"PROBA/2025"_s}));
    EXPECT_EQ(count(db(), u"PROBA"_s), 1);
}

TEST_P(TableDefinitions, failed_creation_variants)
{
    // A table cannot take the name of an existing index.
    ASSERT_TRUE(runTableDefinition(sample(), db(), QString(), false, settings()));
    // PROBA1 is already the name of the index on PROBA. The clash's own indexes are removed, so
    // the table name is the only thing that can make the creation fail.
    TableDefinition clash = sample();
    clash.baseName = u"PROBA1"_s;
    clash.indexes.clear();

    // These four ways of creating fail with false and no message. A seed is set for all of them,
    // including the two that are not seeded, to show that it does not run when there is no table
    // to fill.
    for (const auto creation : {TableCreation::Plain, TableCreation::CheckedAgain,
                                TableCreation::Seeded, TableCreation::SeededAfterCheck}) {
        clash.creation = creation;
        bool seeded = false;
        clash.seed = [&](SyLibClsDataBase &, const QString &,
                         const QString &) -> std::optional<TableError> {
            seeded = true;
            return std::nullopt;
        };
        EXPECT_FALSE(runTableDefinition(clash, db(), QString(), false, settings()));
        EXPECT_FALSE(seeded);
    }
    EXPECT_TRUE(services().messages().shown.empty());
    // Only the creation kind changes, so the message seen below comes from that choice. The count
    // of 1 relies on the loop above having shown nothing.
    clash.creation = TableCreation::WithMessage;
    EXPECT_FALSE(runTableDefinition(clash, db(), QString(), false, settings()));
    ASSERT_EQ(services().messages().shown.size(), 1u);
    EXPECT_EQ(services().messages().shown[0].prompt, u"Nije uspjelo kreiranje tabele!"_s);
    EXPECT_EQ(services().messages().shown[0].buttons, 48);
}

TEST_P(TableDefinitions, failed_creation_inside_a_transaction_keeps_the_other_tables)
{
    ASSERT_TRUE(runTableDefinition(sample(), db(), QString(), false, settings()));
    TableDefinition clash = sample();
    clash.baseName = u"PROBA1"_s; // the name of PROBA's index
    // DRUGA gets an index named DRUGA1, which clashes with nothing, so its creation can fail only
    // if the earlier failure has spoiled the open transaction.
    TableDefinition other = sample();
    other.baseName = u"DRUGA"_s;
    {
        // On some database engines a failed statement makes the rest of the transaction unusable.
        // The failed creation therefore has to be undone by itself, leaving the outer transaction
        // able to create DRUGA and commit it.
        zorvu::core::TransactionGuard transaction(db().Connection());
        EXPECT_FALSE(runTableDefinition(clash, db(), QString(), false, settings()));
        EXPECT_TRUE(runTableDefinition(other, db(), QString(), false, settings()));
        EXPECT_TRUE(transaction.commit());
    }
    EXPECT_TRUE(db().DatabaseTable_Exist2(db().Connection(), u"DRUGA"_s));
}

TEST_P(TableDefinitions, a_table_another_connection_makes_meanwhile_is_used_as_made_and_told)
{
    const TableCreation variants[] = {TableCreation::Plain, TableCreation::CheckedAgain,
                                      TableCreation::WithMessage, TableCreation::Seeded,
                                      TableCreation::SeededAfterCheck};
    for (std::size_t i = 0; i < std::size(variants); ++i) {
        TableDefinition def = sample();
        // Each variant gets its own table, PROBAA to PROBAE, because the tables of earlier rounds
        // remain and would otherwise be found as already existing.
        def.baseName = u"PROBA"_s + QChar(u'A' + int(i));
        def.creation = variants[i];
        const bool seeded = def.creation == TableCreation::Seeded ||
                            def.creation == TableCreation::SeededAfterCheck;
        def.seed = [](SyLibClsDataBase &seedDb, const QString &table,
                      const QString &) -> std::optional<TableError> {
            QSqlQuery q(seedDb.Connection());
            // A failed insert is reported as an error, so a second seeding that the database
            // refuses would make the run return false instead of passing unnoticed.
            if (!q.exec(u"INSERT INTO "_s + table + u" (PROBA_SIF) VALUES ('A')"_s))
                return TableError{1, q.lastError().text(), u"SeedProba"_s};
            return std::nullopt;
        };
        const std::string label = def.baseName.toStdString();
        // The prompts are compared as a whole list below, so messages from the previous variant
        // have to go first.
        services().messages().shown.clear();

        // This connection's creation, with its first row, is under way while the other runs.
        std::optional<TransactionGuard> first(std::in_place, db().Connection());
        ASSERT_TRUE(runTableDefinition(def, db(), QString(), false, settings())) << label;
        // Stays false if the second connection can't be opened, so that case fails the test
        // instead of looking like a success.
        bool otherResult = false;
        // The second connection is opened inside the thread because a Qt SQL connection may be
        // used only in the thread that created it.
        std::thread other([&] {
            SyLibClsDataBase second;
            if (openSecondConnection(second))
                otherResult = runTableDefinition(def, second, QString(), false, settings());
        });
        // The wait has to come before the commit. If the first transaction ended too early, the
        // other run would simply find a finished table and the collision would not be exercised.
        letOtherConnectionBlock();
        // An expectation is used here and not an assertion: leaving the function before the join
        // would destroy a running thread object, which ends the whole program.
        EXPECT_TRUE(first->commit()) << label;
        first.reset();
        // The thread writes otherResult and uses def by reference, so neither may be read for the
        // result or go out of scope until it has finished.
        other.join();

        EXPECT_TRUE(otherResult) << label;
        // One row for the seeded kinds means that the second run did not seed again; the others
        // must stay empty although a seed is set for them too.
        EXPECT_EQ(count(db(), def.baseName), seeded ? 1 : 0) << label;
        const QString told =
            u"Tabelu "_s + def.baseName + u" je u isto vrijeme kreirao drugi korisnik."_s;
        EXPECT_EQ(services().messages().prompts(), QStringList{told}) << label;
        // A failed expectation above does not stop the test, so the list may be empty here and
        // taking its last element would be undefined.
        if (!services().messages().shown.empty()) {
            EXPECT_EQ(services().messages().shown.back().buttons, 64) << label;
        }
    }
}

TEST_P(TableDefinitions, core_tables_read_back_as_defined)
{
    struct Case
    {
        QString code;
        QString table;
        std::size_t columns;
    };
    // The column counts are written out because the comparison with the definition can't notice a
    // field lost from the definition itself: both sides would shrink together.
    const Case cases[] = {
        {u"TABLE001"_s, u"SUSR"_s, 15},    {u"TABLE003"_s, u"SUSRRWD"_s, 7},
        {u"TABLE005"_s, u"SCFG"_s, 2},     {u"TABLE012"_s, u"SUSRJED"_s, 2},
        {u"TABLE132"_s, u"DCFG"_s, 254},   {u"TABLE165"_s, u"CERT"_s, 59},
        {u"TABLE214"_s, u"PDVN2024"_s, 1}, {u"TABLE219"_s, u"FGOD2024"_s, 2},
    };
    TableRunSettings run = settings();
    // Matches the year in PDVN2024 and FGOD2024, so the names passed in are also those the working
    // year gives.
    run.CompanyGod = 2024;
    for (const auto &c : cases) {
        ASSERT_TRUE(TableByCode(db(), c.code, c.table, run)) << c.code.toStdString();
        const TableDefinition *def = TableRegistry::instance().byCode(c.code);
        ASSERT_TRUE(def);
        TableStruct columns;
        ASSERT_TRUE(db().DatabaseTable_Columns(c.table, &columns));
        EXPECT_EQ(columns.size(), c.columns) << c.code.toStdString();
        EXPECT_EQ(columns, definitionFields(*def, db().DatabaseProvider)) << c.code.toStdString();
        IndexStruct indexes;
        ASSERT_TRUE(db().DatabaseTable_Indexes(c.table, &indexes));
        ASSERT_EQ(indexes.size(), 1u) << c.code.toStdString();
        EXPECT_EQ(indexes[0].name, c.table + u'1');
    }
    // A second run finds every table and changes nothing.
    run.OptTableStructure = 1;
    for (const auto &c : cases)
        EXPECT_TRUE(TableByCode(db(), c.code, c.table, run)) << c.code.toStdString();
    EXPECT_TRUE(services().messages().shown.empty());
}

TEST_P(TableDefinitions, year_tables_get_the_open_company_s_first_row_once)
{
    // A reference to the shared company, not a copy. The first rows are filled from these values
    // when the tables are created, so they have to be set before the calls below.
    auto &company = *services().services().CurrentCompany;
    company.CompanyGod = u"2024"_s;
    company.CompanyGodROd = u"01.01.2024"_s;
    company.CompanyGodRDo = u"31.12.2024"_s;
    company.CompanyOrac = u"1"_s;
    TableRunSettings closed = settings(0);
    closed.CompanyGod = 2024;

    // The dispatcher forces the gate; a named year other than the working one is made too.
    ASSERT_TRUE(TableByCode(db(), u"TABLE219"_s, u"FGOD2025"_s, closed));
    ASSERT_TRUE(TableByCode(db(), u"TABLE214"_s, QString(), closed));
    // The value is changed between the two calls so that a second write would be visible: the row
    // read at the end must still hold 1 and be the only one.
    company.CompanyOrac = u"2"_s;
    ASSERT_TRUE(TableByCode(db(), u"TABLE214"_s, QString(), closed)); // exists: nothing written
    EXPECT_TRUE(TableByCode(db(), u"TABLE165"_s, QString(), closed)); // gated, not made
    EXPECT_FALSE(db().DatabaseTable_Exist2(db().Connection(), u"CERT"_s));

    QSqlQuery q(db().Connection());
    ASSERT_TRUE(q.exec(u"SELECT FGOD_GODROD, FGOD_GODRDO FROM FGOD2025"_s));
    ASSERT_TRUE(q.next());
    // The row follows the open company and not the table name: FGOD2025 holds the dates of 2024.
    EXPECT_EQ(q.value(0).toString(), u"01.01.2024"_s);
    EXPECT_EQ(q.value(1).toString(), u"31.12.2024"_s);
    EXPECT_FALSE(q.next());
    ASSERT_TRUE(q.exec(u"SELECT PDVN_ORAC FROM PDVN2024"_s));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"1"_s);
    EXPECT_FALSE(q.next());
}

TEST_P(TableDefinitions, users_table_lacking_a_field_is_refused_with_the_structure_option)
{
    const TableDefinition *def = TableRegistry::instance().byCode(u"TABLE001"_s);
    ASSERT_TRUE(def);
    TableStruct fields = definitionFields(*def, db().DatabaseProvider);
    std::erase_if(fields, [](const TableFieldDef &f) { return f.name == u"SUSR_POTPIS"_s; });
    // The table is built by hand from the real definition minus one field, so that the missing
    // column is the only difference the comparison can find.
    ASSERT_TRUE(db().DatabaseTable_Create(u"SUSR"_s, fields, definitionIndexes(*def, u"SUSR"_s)));
    EXPECT_TRUE(TableByCode(db(), u"TABLE001"_s, QString(), settings(0, 0)));
    // The check setting is 0 in both calls, so it does not hold back the comparison of an existing
    // users table; the structure option alone decides.
    EXPECT_FALSE(TableByCode(db(), u"TABLE001"_s, QString(), settings(0, 1)));
    ASSERT_EQ(services().messages().shown.size(), 1u);
    EXPECT_TRUE(services().messages().shown[0].prompt.endsWith(u"Naziv tabele: SUSR"_s));
}

TEST_P(TableDefinitions, many_tables_are_made_in_one_call)
{
    // TABLE245 is not among the dispatch codes. It is passed over without making the call fail,
    // and the row after it is still carried out.
    const std::vector<TableCodeRow> rows = {{u"TABLE245"_s, u"T241231"_s},
                                            {u"TABLE005"_s, u"SCFG"_s}};
    EXPECT_TRUE(TablesByCode(db(), rows, settings()));
    EXPECT_TRUE(db().DatabaseTable_Exist2(db().Connection(), u"SCFG"_s));
    // One table that cannot be made (a name of blanks is no table name) makes the call false.
    EXPECT_FALSE(
        TablesByCode(db(), {{u"TABLE005"_s, QString()}, {u"TABLE207"_s, u"   "_s}}, settings()));
}

// Parameterized tests run only once their suite has been instantiated, so the cases above depend
// on this line.
ZORVU_ENGINE_TESTS(TableDefinitions);

} // namespace
