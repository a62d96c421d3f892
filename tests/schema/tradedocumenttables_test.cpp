/*
 * Runs the trade documents' table codes against a real database and judges each definition by what
 * the engine reads back, not by what the definition says. A code goes through the dispatcher, the
 * table is made, and its columns, indexes and handling of rows are then compared with golden files
 * and expected cases. For the structure compare, a deliberately altered table is created first and
 * the dispatcher is run over it. Messages shown gather in the shared services during a test, so
 * checks on them depend on what ran before.
 */
#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/appservices.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>

#include <support/goldencolumns.h>
#include <support/testsupport.h>
#include "tablefixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

// The trade documents' codes with the tables they make in working year 2024.
const std::pair<QString, QString> kTradeTables[] = {
    {u"TABLE231"_s, u"ZNAB2024"_s}, {u"TABLE232"_s, u"PNAB2024"_s}, {u"TABLE233"_s, u"ZPRO2024"_s},
    {u"TABLE234"_s, u"PPRO2024"_s}, {u"TABLE235"_s, u"ZPIS2024"_s}, {u"TABLE236"_s, u"PPIS2024"_s},
    {u"TABLE239"_s, u"ZOTP2024"_s}, {u"TABLE240"_s, u"POTP2024"_s}, {u"TABLE121"_s, u"RISP"_s},
    {u"TABLE123"_s, u"DPOR"_s},     {u"TABLE125"_s, u"DCIJ"_s},     {u"TABLE142"_s, u"DCZP"_s},
    {u"TABLE242"_s, u"PDOK2024"_s}, {u"TABLE244"_s, u"PINV2024"_s}, {u"TABLE247"_s, u"PPRE2024"_s},
    {u"TABLE238"_s, u"PZAP2024"_s},
};

// Adds to the shared fixture what the compare tests need: settings with the compare switched on,
// and tables that differ from their definition in one chosen way.
class TradeDocumentTables : public zorvu::test::SchemaTableTest
{
protected:
    // The existence check stays on, so two runs differ in the structure compare alone; 0 gives the
    // same settings as a plain run.
    static TableRunSettings withStructure(int structure)
    {
        TableRunSettings s = settings(1);
        s.OptTableStructure = structure;
        return s;
    }

    QStringList tableNames()
    {
        QStringList names;
        EXPECT_TRUE(db().dialect().tableNames(db().Connection(), &names, nullptr));
        // Sorted because the tests compare whole lists written in alphabetical order, whatever
        // order the engine returns.
        names.sort();
        return names;
    }

    // Makes `table` from the definition of `code`, changed by `change`, without its indexes.
    void makeChanged(const QString &code, const QString &table,
                     const std::function<void(TableStruct &)> &change)
    {
        // A fatal assertion in this helper leaves the helper but not the calling test, which goes
        // on to its next step without the table.
        const TableDefinition *def = TableRegistry::instance().byCode(code);
        ASSERT_TRUE(def);
        // Column types depend on the engine, dates for one, so the provider is passed. The table
        // then differs from its definition by `change` alone, not by a type of the other engine.
        TableStruct fields = definitionFields(*def, db().DatabaseProvider);
        change(fields);
        // The empty index list is harmless to the compare cases: an altered table without indexes
        // can still pass as unchanged, as the extra column case shows.
        ASSERT_TRUE(db().DatabaseTable_Create(table, fields, {}));
    }
};

// Makes all sixteen tables in one database and leaves them there, because the pinned columns
// further down are read from the same tables.
TEST_P(TradeDocumentTables, every_table_reads_back_as_its_golden_file_with_its_indexes)
{
    struct Index
    {
        QString name;
        QString columns;
        bool primary; // made unique as well
    };
    struct Case
    {
        QString code;
        QString table;
        // Stated apart from the golden file, so a golden file that lost a column does not pass
        // unnoticed.
        std::size_t columns;
        // List these in order of name: the indexes read back are sorted by name and compared pair
        // by pair.
        std::vector<Index> indexes;
    };
    const Case cases[] = {
        {u"TABLE231"_s,
         u"ZNAB2024"_s,
         81,
         {{u"ZNAB20241"_s, u"ZNAB_JED+ZNAB_ISP+ZNAB_RBR"_s, true}}},
        {u"TABLE232"_s,
         u"PNAB2024"_s,
         87,
         {{u"PNAB20241"_s, u"PNAB_JED+PNAB_ISP+PNAB_RBR"_s, false}}},
        {u"TABLE233"_s,
         u"ZPRO2024"_s,
         103,
         {{u"ZPRO20241"_s, u"ZPRO_JED+ZPRO_ISP+ZPRO_RBR"_s, true}}},
        {u"TABLE234"_s,
         u"PPRO2024"_s,
         66,
         {{u"PPRO20241"_s, u"PPRO_JED+PPRO_ISP+PPRO_RBR"_s, false}}},
        {u"TABLE235"_s,
         u"ZPIS2024"_s,
         84,
         {{u"ZPIS20241"_s, u"ZPIS_JED+ZPIS_ISP+ZPIS_RBR"_s, true}}},
        {u"TABLE236"_s,
         u"PPIS2024"_s,
         66,
         {{u"PPIS20241"_s, u"PPIS_JED+PPIS_ISP+PPIS_RBR"_s, false}}},
        {u"TABLE239"_s,
         u"ZOTP2024"_s,
         72,
         {{u"ZOTP20241"_s, u"ZOTP_JED+ZOTP_ISP+ZOTP_RBR"_s, true}}},
        {u"TABLE240"_s,
         u"POTP2024"_s,
         66,
         {{u"POTP20241"_s, u"POTP_JED+POTP_ISP+POTP_RBR"_s, false}}},
        {u"TABLE121"_s, u"RISP"_s, 60, {{u"RISP1"_s, u"RISP_SIF"_s, true}}},
        {u"TABLE123"_s, u"DPOR"_s, 38, {{u"DPOR1"_s, u"DPOR_SIF"_s, true}}},
        {u"TABLE125"_s, u"DCIJ"_s, 33, {{u"DCIJ1"_s, u"DCIJ_JED+DCIJ_ART"_s, true}}},
        {u"TABLE142"_s, u"DCZP"_s, 31, {{u"DCZP1"_s, u"DCZP_PAR+DCZP_ART"_s, true}}},
        {u"TABLE242"_s,
         u"PDOK2024"_s,
         54,
         {{u"PDOK20241"_s, u"PDOK_JED+PDOK_ISP+PDOK_RBR"_s, false},
          {u"PDOK20242"_s, u"PDOK_JED+PDOK_ART+PDOK_DAT"_s, false}}},
        {u"TABLE244"_s, u"PINV2024"_s, 98, {{u"PINV20241"_s, u"PINV_JED+PINV_RBR"_s, false}}},
        {u"TABLE247"_s,
         u"PPRE2024"_s,
         98,
         {{u"PPRE20241"_s, u"PPRE_JED+PPRE_ISP+PPRE_RBR"_s, false}}},
        {u"TABLE238"_s,
         u"PZAP2024"_s,
         38,
         {{u"PZAP20241"_s, u"PZAP_JED+PZAP_ISP+PZAP_RBR"_s, false}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        ASSERT_TRUE(run(c.code));
        const TableStruct columns = columnsOf(c.table);
        EXPECT_EQ(columns.size(), c.columns);
        // Golden files of per-year tables carry no year: ZNAB2024 is checked against ZNAB, while
        // RISP keeps its whole name.
        const QString golden = c.table.endsWith(u"2024"_s) ? c.table.chopped(4) : c.table;
        EXPECT_TRUE(zorvu::test::matchesGoldenColumns(golden, columns));
        IndexStruct indexes;
        ASSERT_TRUE(db().DatabaseTable_Indexes(c.table, &indexes));
        // Has to be fatal, since the loop below uses one counter for both lists and would run past
        // the shorter one.
        ASSERT_EQ(indexes.size(), c.indexes.size());
        // Matters for PDOK2024, the one table here with two indexes: PDOK20241 must meet the first
        // expected entry and PDOK20242 the second.
        std::sort(indexes.begin(), indexes.end(),
                  [](const auto &a, const auto &b) { return a.name < b.name; });
        for (std::size_t i = 0; i < indexes.size(); ++i) {
            EXPECT_EQ(indexes[i].name, c.indexes[i].name);
            EXPECT_EQ(indexes[i].columns, c.indexes[i].columns);
            // The file engine keeps a primary key as a unique index of its name.
            EXPECT_EQ(indexes[i].primary, c.indexes[i].primary && server());
            // Uniqueness is expected on both engines, unlike the primary mark. In these cases an
            // index is either a key, and so unique, or plain and open to repeated values.
            EXPECT_EQ(indexes[i].unique, c.indexes[i].primary);
        }
    }
    // Making a table is silent: sixteen creations must leave no message behind.
    EXPECT_TRUE(services().messages().shown.empty());

    // Columns the trade module reaches by their place or their borrowed names.
    const std::vector<PinnedColumn> pinned = {
        {u"PNAB2024"_s, 14, {u"PNAB_NART"_s, TypeCode::Memo, 800, FieldAttr::Nullable}},
        {u"PNAB2024"_s, 68, {u"DCIJ_ISP"_s, TypeCode::Text, 3, FieldAttr::Nullable}},
        {u"POTP2024"_s, 9, {u"POTP_PRI"_s, TypeCode::Text, 10, FieldAttr::Nullable}},
        {u"PPIS2024"_s, 62, {u"PPIS_PICTURE"_s, TypeCode::Text, 120, FieldAttr::Nullable}},
        {u"ZOTP2024"_s, 71, {u"SLOG_SEL"_s, TypeCode::SmallInt, 0, FieldAttr::Nullable}},
        {u"PPRE2024"_s, 48, {u"PPRE_U_JED"_s, TypeCode::Text, 4, FieldAttr::Required}},
        {u"DCZP"_s, 5, {u"DCZP_RBR"_s, TypeCode::Integer, 6, FieldAttr::Nullable}},
    };
    // Places count from 1, so place 14 of PNAB2024 is element 13 of the columns read back. Name,
    // type, size and attribute are compared together; inserting a column earlier in a definition
    // shifts the place and fails here.
    expectPinnedColumns(pinned);

    // The document kinds and tax groups stand in the registry once, under their own codes.
    const auto &registry = TableRegistry::instance();
    // A code given to two definitions would leave it open which one a lookup by code returns.
    EXPECT_TRUE(registry.duplicateCodes().isEmpty())
        << registry.duplicateCodes().join(u' ').toStdString();
    for (const auto &[code, table] : kTradeTables) {
        const TableDefinition *def = registry.byCode(code);
        ASSERT_TRUE(def) << code.toStdString();
        // The procedure name is built from the last three characters of the code: TABLE231 must
        // carry Table231. Error log entries name the procedure this way.
        EXPECT_EQ(def->procedure, u"Table"_s + code.right(3));
        // TABLE121 alone has this off. Its effect shows in the compare test below, where a changed
        // RISP is reported and the call still answers true.
        EXPECT_EQ(def->structureVerdict, code != u"TABLE121"_s) << code.toStdString();
    }
}

// A name passed replaces the one built from working year 2024, and the index names follow it by
// adding their number: ZPRO2023 gets ZPRO20231.
TEST_P(TradeDocumentTables, a_name_passed_names_a_per_year_table_and_its_indexes)
{
    ASSERT_TRUE(run(u"TABLE233"_s, u"ZPRO2023"_s));
    EXPECT_TRUE(indexNamed(u"ZPRO2023"_s, u"ZPRO20231"_s));
    ASSERT_TRUE(run(u"TABLE242"_s, u"PDOK2023"_s));
    EXPECT_TRUE(indexNamed(u"PDOK2023"_s, u"PDOK20231"_s));
    EXPECT_TRUE(indexNamed(u"PDOK2023"_s, u"PDOK20232"_s));
    // A fixed name ignores the name passed.
    ASSERT_TRUE(run(u"TABLE121"_s, u"XYZ"_s));
    // The whole list is compared, which also proves that neither XYZ nor a 2024 table was made on
    // the side.
    EXPECT_EQ(tableNames(), (QStringList{u"PDOK2023"_s, u"RISP"_s, u"ZPRO2023"_s}));
}

TEST_P(TradeDocumentTables, date_columns_follow_the_database_passed)
{
    // The open company names the other engine; the database passed decides.
    app().CompanyDatabase = std::make_unique<SyLibClsDataBase>();
    // The company's database needs a working connection of its own; otherwise a failure could come
    // from the connection and not from the choice of date type.
    ASSERT_TRUE(openSecondConnection(*app().CompanyDatabase));
    // The provider is set to the engine the test is not running on, so a definition that asked the
    // open company would pick the wrong date type.
    app().CompanyDatabase->DatabaseProvider = server() ? u"ACCESS"_s : u"MSSQL"_s;
    // The result is kept and asserted after the company database is released, because a fatal
    // assertion here would leave the test with that connection still set.
    const bool made = run(u"TABLE123"_s) && run(u"TABLE247"_s);
    app().CompanyDatabase.reset();
    ASSERT_TRUE(made);
    // The expected type follows the engine under test: the server type on a server, the file type
    // otherwise.
    const int date = server() ? TypeCode::DateServer : TypeCode::DateFile;
    for (const auto &[table, column] :
         {std::pair{u"DPOR"_s, u"DPOR_DVA"_s}, std::pair{u"PPRE2024"_s, u"PPRE_U_DAT"_s}}) {
        const TableStruct columns = columnsOf(table);
        const auto it = std::find_if(columns.cbegin(), columns.cend(),
                                     [&](const auto &c) { return c.name == column; });
        // Fatal, since the next line reads through the iterator and a missing column leaves it at
        // the end.
        ASSERT_NE(it, columns.cend()) << column.toStdString();
        EXPECT_EQ(it->type, date) << column.toStdString();
    }
}

// Sends rows to the finished tables to see that keys and required columns are enforced by the
// engine itself, beyond how they read back.
TEST_P(TradeDocumentTables, keys_accept_and_refuse_rows)
{
    for (const auto &code : {u"TABLE231"_s, u"TABLE232"_s, u"TABLE233"_s, u"TABLE125"_s,
                             u"TABLE242"_s, u"TABLE244"_s, u"TABLE238"_s})
        ASSERT_TRUE(run(code)) << code.toStdString();
    // Date literals are written differently by the engines, so the dialect supplies the text.
    const QString date = db().dialect().dateLiteral(QDate(2024, 3, 5));
    // %1 is the document number and %2 the partner with its own quotes, which lets a case pass a
    // bare NULL.
    const QString header = u"INSERT INTO ZNAB2024 (ZNAB_JED, ZNAB_ISP, ZNAB_RBR, ZNAB_DAT, "
                           "ZNAB_PAR) VALUES ('0001', 'UFA', %1, "_s +
                           date + u", %2)"_s;
    const QString line = u"INSERT INTO PNAB2024 (PNAB_JED, PNAB_ISP, PNAB_RBR, PNAB_DAT, PNAB_XX, "
                         "PNAB_POZ, PNAB_VP, PNAB_ART) VALUES ('0001', 'UFA', 1, "_s +
                         date + u", 1, %1, 'R', 'A1')"_s;
    const QString movement =
        u"INSERT INTO PDOK2024 (PDOK_JED, PDOK_ISP, PDOK_RBR, PDOK_BLR, PDOK_DAT, PDOK_XX, "
        "PDOK_POZ, PDOK_VP, PDOK_ART) VALUES ('0001', 'PRI', 1, 0, "_s +
        date + u", 1, 1, 'R', 'A1')"_s;
    // %1 and %2 go together: one adds the column name, the other its value. Both empty leaves
    // PZAP_NART out of the statement.
    const QString priceChange =
        u"INSERT INTO PZAP2024 (PZAP_JED, PZAP_ISP, PZAP_RBR, PZAP_DAT, PZAP_XX, PZAP_POZ, "
        "PZAP_VP, PZAP_ART, PZAP_JART%1) VALUES ('0001', 'ZAP', 1, "_s +
        date + u", 1, 1, 'R', 'A1', 'KOM'%2)"_s;
    struct Case
    {
        QString sql;
        bool stored;
    };
    // The order counts, as later rows meet the earlier ones. Header 1 is stored; header 1 with
    // partner P2 repeats the key 0001, UFA, 1 and is refused; header 2 has a new key but a null
    // partner and is refused for that. The lines and movements repeat their document number freely
    // because their indexes are not unique.
    const Case cases[] = {
        {header.arg(u"1"_s, u"'P1'"_s), true},
        {header.arg(u"1"_s, u"'P2'"_s), false},
        {header.arg(u"2"_s, u"NULL"_s), false},
        {line.arg(1), true},
        {line.arg(2), true},
        {line.arg(3), true},
        {u"INSERT INTO ZPRO2024 (ZPRO_JED, ZPRO_ISP, ZPRO_RBR, ZPRO_DAT) VALUES ('0001', 'IRA', "
         "1, "_s +
             date + u')',
         true},
        {u"INSERT INTO DCIJ (DCIJ_JED, DCIJ_ART) VALUES ('0001', 'A1')"_s, true},
        {u"INSERT INTO DCIJ (DCIJ_JED, DCIJ_ART) VALUES ('0001', 'A1')"_s, false},
        {movement, true},
        {movement, true},
        {u"INSERT INTO PINV2024 (PINV_JED, PINV_RBR, PINV_DAT) VALUES ('0001', 1, "_s + date + u')',
         true},
        {priceChange.arg(u", PZAP_NART"_s, u", 'Artikl'"_s), true},
        {priceChange.arg(QString(), QString()), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tryExec(c.sql), c.stored) << c.sql.toStdString();
    // Three lines differ in position, while the two movements are identical statements; both sets
    // must be stored in full.
    EXPECT_EQ(count(db(), u"PNAB2024"_s), 3);
    EXPECT_EQ(count(db(), u"PDOK2024"_s), 2);
}

// The type of one price column depends on a setting read when the table is made, so each case sets
// it first and makes a table of its own.
TEST_P(TradeDocumentTables, sales_price_follows_the_wholesale_decimals_when_made)
{
    struct Case
    {
        int decimals;
        QString table;
        int type;
    };
    // Six decimals give a double, while 4, 0 and 5 give a currency. The case of 5 shows that
    // having more than four is not enough.
    const Case cases[] = {
        {6, u"PPRO2025"_s, TypeCode::Double},
        {4, u"PPRO2026"_s, TypeCode::Currency},
        {0, u"PPRO2027"_s, TypeCode::Currency},
        {5, u"PPRO2028"_s, TypeCode::Currency},
    };
    for (const auto &c : cases) {
        app().settings.DcfgTrgBrdecmje = std::int16_t(c.decimals);
        ASSERT_TRUE(run(u"TABLE234"_s, c.table));
        // Element 27 is the 28th column, PPRO_PCBP. The whole definition is compared, so its size
        // and nullability must stay the same under either type.
        EXPECT_EQ(columnsOf(c.table).at(27),
                  (TableFieldDef{u"PPRO_PCBP"_s, c.type, 0, FieldAttr::Nullable}))
            << c.decimals;
    }
    EXPECT_TRUE(services().messages().shown.empty());

    // Made under 6 and looked at under 4: a change is reported, the column stays.
    app().settings.DcfgTrgBrdecmje = 4;
    // PPRO2025 holds a double while the definition now asks for a currency, so the compare answers
    // false. It reports the difference and does not alter the table.
    EXPECT_FALSE(TableByCode(db(), u"TABLE234"_s, u"PPRO2025"_s, withStructure(1)));
    EXPECT_EQ(services().messages().prompts(),
              QStringList{u"Došlo je do promjene strukture tabele u bazi podataka!\r\n"
                          "Naziv tabele: PPRO2025"_s});
    EXPECT_EQ(columnsOf(u"PPRO2025"_s).at(27).type, TypeCode::Double);
    // PPRO2026 was made under 4 and still fits its definition, so the same compare passes.
    EXPECT_TRUE(TableByCode(db(), u"TABLE234"_s, u"PPRO2026"_s, withStructure(1)));
}

// Creates an altered table, runs its code over it and checks two separate outcomes: the answer
// returned and the message shown.
TEST_P(TradeDocumentTables, structure_compare_of_the_document_kinds_and_tax_groups)
{
    // Builds a change that drops one column. The inner function keeps its own copy of the name,
    // since it is called long after this one has returned. A name not in the definition would
    // remove nothing, and the table would then compare as unchanged.
    const auto without = [](const QString &name) {
        return [name](TableStruct &fields) {
            fields.erase(std::remove_if(fields.begin(), fields.end(),
                                        [&](const auto &f) { return f.name == name; }),
                         fields.end());
        };
    };
    struct Case
    {
        QString what;
        QString code;
        QString table;
        std::function<void(TableStruct &)> change;
        int structure;
        // Independent of `message`: RISP without a column gives a message and still true.
        bool result;
        bool message;
    };
    // Of these changes only a missing column is reported. A column more, or one widened to 60,
    // passes quietly, and with the compare off even the missing column does.
    const Case cases[] = {
        {u"a missing column"_s, u"TABLE123"_s, u"DPOR"_s, without(u"DPOR_WEBID"_s), 1, false, true},
        {u"kinds used all the same"_s, u"TABLE121"_s, u"RISP"_s, without(u"RISP_SPACING"_s), 1,
         true, true},
        {u"an extra column"_s, u"TABLE123"_s, u"DPOR"_s,
         [](TableStruct &f) {
             f.push_back({u"DPOR_DODATNO"_s, TypeCode::Text, 10, 2});
         },
         1, true, false},
        {u"a wider column"_s, u"TABLE123"_s, u"DPOR"_s, [](TableStruct &f) { f.at(2).size = 60; },
         1, true, false},
        {u"the compare off"_s, u"TABLE123"_s, u"DPOR"_s, without(u"DPOR_WEBID"_s), 0, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        // Messages pile up over the cases, so without this an earlier prompt would be counted
        // against a later case.
        services().messages().shown.clear();
        makeChanged(c.code, c.table, c.change);
        EXPECT_EQ(TableByCode(db(), c.code, QString(), withStructure(c.structure)), c.result);
        const QStringList expected{
            u"Došlo je do promjene strukture tabele u bazi podataka!\r\nNaziv tabele: "_s +
            c.table};
        EXPECT_EQ(services().messages().prompts(), c.message ? expected : QStringList());
        // Four of the five cases use DPOR. A table left behind would make the next creation fail.
        ASSERT_TRUE(tryExec(u"DROP TABLE "_s + c.table));
    }
}

// True here does not mean that the table exists: with the check off every code answers true and
// the database stays empty.
TEST_P(TradeDocumentTables, with_the_existence_check_off_nothing_is_made)
{
    for (const auto &[code, table] : kTradeTables)
        EXPECT_TRUE(run(code, QString(), 0)) << code.toStdString();
    EXPECT_TRUE(tableNames().isEmpty()) << tableNames().join(u' ').toStdString();
}

TEST_P(TradeDocumentTables, an_error_is_logged_under_the_procedure_s_own_name)
{
    // The price agreements' own definition with a step that fails after the creation.
    TableDefinition def = *TableRegistry::instance().byCode(u"TABLE142"_s);
    // Set on a copy, so the definition in the registry stays as it is for the other tests. This
    // kind of creation brings the seed step into play.
    def.creation = TableCreation::Seeded;
    // Stands for a failing step: it returns an error with number, text and source instead of
    // touching the database.
    def.seed = [](SyLibClsDataBase &, const QString &, const QString &) {
        return std::optional(TableError{13, u"Type mismatch"_s, u"sy_table"_s});
    };
    // The altered copy is run directly, because the dispatcher would look up the registered
    // definition by its code.
    EXPECT_FALSE(runTableDefinition(def, db(), QString(), false, settings(1)));
    const QString log = QString::fromLatin1(zorvu::test::readFileBytes(app().ErrorLog->LogFile()));
    // One entry exactly, under the procedure name of the definition and the source given in the
    // error. The user must see it once too, as the next check shows.
    EXPECT_EQ(log.count(u"The executing procedure was Table142 in sy_table."_s), 1)
        << log.toStdString();
    EXPECT_EQ(services().messages().prompts().filter(u"Table142"_s).size(), 1);
}

ZORVU_ENGINE_TESTS(TradeDocumentTables);

} // namespace
