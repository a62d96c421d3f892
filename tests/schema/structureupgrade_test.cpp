/*
 * Checks that opening a company brings tables of an older shape to their current definition
 * without losing rows, row keys or indexes. The tests make such a table with makeOlder() or by
 * hand, fill it, run ensureWorkTables() or upgradeCompanyTables(), and compare columns, indexes
 * and data through pinned(), hasIndex() and plain queries. A repeated run must find nothing to do,
 * and the list of shown messages tells whether the user was bothered. Further tests cover a change
 * that fails, a row-key index that repeated keys prevent, and the number of catalogue reads.
 * server() splits the expectations where the engines differ.
 */
#include <schema/engine/logintables.h>
#include <schema/engine/structureupgrade.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/appservices.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/goldencolumns.h>
#include "tablefixture.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

class StructureUpgrade : public zorvu::test::SchemaTableTest
{
protected:
    // Makes `table` as an older program did: the definition of `code` with the fields of
    // `older` in place of its own.
    void makeOlder(const QString &code, const QString &table, const TableStruct &older)
    {
        const TableDefinition *def = TableRegistry::instance().byCode(code);
        ASSERT_TRUE(def);
        // Starts from the current definition and swaps in the fields of `older` by name, so the
        // table differs in just those columns. A name the definition lacks is passed over without
        // a failure.
        TableStruct fields = definitionFields(*def, db().DatabaseProvider);
        for (auto &f : fields)
            for (const auto &o : older)
                if (f.name == o.name)
                    f = o;
        // The indexes are those the definition gives for this table name, so an index that is
        // missing after the upgrade was lost by the upgrade.
        ASSERT_TRUE(db().DatabaseTable_Create(table, fields, definitionIndexes(*def, table)));
    }

    bool hasIndex(const QString &table, const QString &name, const QString &columns)
    {
        // Name and column list must both match, the columns in index order and joined by "+".
        // Unreadable indexes are recorded as a failure of their own.
        IndexStruct indexes;
        EXPECT_TRUE(db().DatabaseTable_Indexes(table, &indexes));
        return std::any_of(indexes.cbegin(), indexes.cend(),
                           [&](const auto &i) { return i.name == name && i.columns == columns; });
    }

    ::testing::AssertionResult pinned(const QString &table, const QString &golden)
    {
        // `golden` names the recorded column set without a year, as PNEP for PNEP2024. An
        // unreadable table is reported by name rather than as a column mismatch.
        TableStruct columns;
        if (!db().DatabaseTable_Columns(table, &columns))
            return ::testing::AssertionFailure() << "cannot read " << table.toStdString();
        return zorvu::test::matchesGoldenColumns(golden, columns);
    }
};

TEST_P(StructureUpgrade, company_opening_widens_trip_and_cash_slip_tables_in_place)
{
    // Both tables get one text column narrower than the definition has it: PNEP_REL at 20 and
    // PFBL_JED at 4.
    makeOlder(u"TABLE257"_s, u"PNEP2024"_s,
              {{u"PNEP_REL"_s, TypeCode::Text, 20, FieldAttr::Nullable}});
    makeOlder(u"TABLE221"_s, u"PFBL2024"_s,
              {{u"PFBL_JED"_s, TypeCode::Text, 4, FieldAttr::Nullable}});
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(tryExec(u"INSERT INTO PNEP2024 (PNEP_ZAP, PNEP_DAT, PNEP_REL) VALUES ("_s +
                            QString::number(i) + u", "_s +
                            db().dialect().dateLiteral({2024, 5, i}) + u", 'ZG-ST')"_s));
    // Leaves keys 1 and 2 in use while 3 has already been given out, which the AUTOID check
    // further down depends on.
    ASSERT_TRUE(tryExec(u"DELETE FROM PNEP2024 WHERE PNEP_ZAP = 3"_s));
    ASSERT_TRUE(tryExec(u"INSERT INTO PFBL2024 (PFBL_X, PFBL_FBL, PFBL_RBR, PFBL_DAT, PFBL_VUI, "
                        "PFBL_KON, PFBL_JED) VALUES (1, 'G01', 1, "_s +
                        db().dialect().dateLiteral({2024, 5, 1}) + u", 'U01', '1000', '0001')"_s));
    const TableDefinition *trips = TableRegistry::instance().byCode(u"TABLE257"_s);
    // Proves the starting state: without an outdated column the step below would have nothing to
    // widen and the test would show nothing.
    ASSERT_EQ(outdatedColumns(db(), *trips, u"PNEP2024"_s).size(), 1u);

    // The table switch is 0 here, and the widening has to happen regardless.
    ensureWorkTables(db(), 0);

    EXPECT_TRUE(pinned(u"PNEP2024"_s, u"PNEP"_s));
    EXPECT_TRUE(pinned(u"PFBL2024"_s, u"PFBL"_s));
    EXPECT_EQ(column(u"SELECT PNEP_REL FROM PNEP2024 ORDER BY AUTOID"_s),
              (QStringList{u"ZG-ST"_s, u"ZG-ST"_s}));
    EXPECT_EQ(column(u"SELECT PFBL_JED FROM PFBL2024"_s), QStringList{u"0001"_s});
    // The index is called after the table, year included: PNEP2024 gives PNEP20241. An index left
    // with the name of some other table would fail here.
    EXPECT_TRUE(hasIndex(u"PNEP2024"_s, u"PNEP20241"_s, u"PNEP_ZAP+PNEP_DAT"_s));
    EXPECT_TRUE(hasIndex(u"PFBL2024"_s, u"PFBL20241"_s, u"PFBL_X+PFBL_FBL+PFBL_RBR"_s));

    // The wider route is stored whole, and a deleted row's number is not given again.
    const QString route = QString(40, u'R');
    ASSERT_TRUE(tryExec(u"INSERT INTO PNEP2024 (PNEP_ZAP, PNEP_DAT, PNEP_REL) VALUES (9, "_s +
                        db().dialect().dateLiteral({2024, 6, 1}) + u", '"_s + route + u"')"_s));
    EXPECT_EQ(column(u"SELECT PNEP_REL FROM PNEP2024 WHERE PNEP_ZAP = 9"_s), QStringList{route});
    // Keys 1 to 3 were handed out before the upgrade. A counter restarted from the highest
    // surviving key, 2, would give 3 here.
    EXPECT_EQ(column(u"SELECT AUTOID FROM PNEP2024 WHERE PNEP_ZAP = 9"_s), QStringList{u"4"_s});
    ASSERT_TRUE(tryExec(u"INSERT INTO PFBL2024 (PFBL_X, PFBL_FBL, PFBL_RBR, PFBL_DAT, PFBL_VUI, "
                        "PFBL_KON, PFBL_JED) VALUES (1, 'G01', 2, "_s +
                        db().dialect().dateLiteral({2024, 5, 2}) +
                        u", 'U01', '1000', '0001234567')"_s));

    // A second opening finds nothing to change.
    EXPECT_TRUE(outdatedColumns(db(), *trips, u"PNEP2024"_s).empty());
    EXPECT_TRUE(upgradeCompanyTables(db()));
    // The two rows that outlived the deletion and the one added after the upgrade.
    EXPECT_EQ(count(db(), u"PNEP2024"_s), 3);
    EXPECT_TRUE(services().messages().shown.empty());
}

TEST_P(StructureUpgrade, company_opening_widens_the_reported_invoice_number_in_place)
{
    // A batch line as an older program made it, with the invoice number as text of 4.
    makeOlder(u"TABLE759"_s, u"EIZVPIBR2024"_s,
              {{u"EIZVPIBR_ZPRO_RBR"_s, TypeCode::Text, 4, FieldAttr::Nullable}});
    // 9999 fills the old width of 4, so a value at the limit goes through the change as well as a
    // short one.
    for (const auto &number : {u"1"_s, u"9999"_s})
        ASSERT_TRUE(tryExec(u"INSERT INTO EIZVPIBR2024 (EIZVPIBR_ID, EIZVPIBR_ZPRO_RBR) VALUES "
                            "('B1', '"_s +
                            number + u"')"_s));
    const TableDefinition *lines = TableRegistry::instance().byCode(u"TABLE759"_s);
    ASSERT_TRUE(lines);
    // Confirms that one column, the narrowed one, counts as outdated before the step runs.
    ASSERT_EQ(outdatedColumns(db(), *lines, u"EIZVPIBR2024"_s).size(), 1u);

    ensureWorkTables(db(), 0);
    EXPECT_TRUE(pinned(u"EIZVPIBR2024"_s, u"EIZVPIBR"_s));
    EXPECT_EQ(column(u"SELECT EIZVPIBR_ZPRO_RBR FROM EIZVPIBR2024 ORDER BY AUTOID"_s),
              (QStringList{u"1"_s, u"9999"_s}));
    EXPECT_TRUE(hasIndex(u"EIZVPIBR2024"_s, u"EIZVPIBR20241"_s, u"EIZVPIBR_ID+AUTOID"_s));
    // Ten characters, well past the old width of 4; reading them back shows that nothing is cut.
    ASSERT_TRUE(tryExec(u"INSERT INTO EIZVPIBR2024 (EIZVPIBR_ID, EIZVPIBR_ZPRO_RBR) VALUES "
                        "('B2', '1234567890')"_s));
    EXPECT_EQ(column(u"SELECT EIZVPIBR_ZPRO_RBR FROM EIZVPIBR2024 WHERE EIZVPIBR_ID = 'B2'"_s),
              QStringList{u"1234567890"_s});

    // A second opening finds nothing to change.
    EXPECT_TRUE(outdatedColumns(db(), *lines, u"EIZVPIBR2024"_s).empty());
    EXPECT_TRUE(upgradeCompanyTables(db()));
    EXPECT_EQ(count(db(), u"EIZVPIBR2024"_s), 3);
    EXPECT_TRUE(services().messages().shown.empty());
}

TEST_P(StructureUpgrade, an_old_layout_table_is_brought_to_its_definition)
{
    // SFRM as the grid layouts made it before it had a definition: whole numbers, a nullable
    // key and an index of its own. A key left null keeps the key column nullable; the rest
    // is brought to the definition all the same.
    for (const bool nullKey : {false, true}) {
        SCOPED_TRACE(nullKey ? "a null key" : "no null key");
        // The second pass must start from the old layout again, not from the table the first pass
        // has upgraded.
        ASSERT_TRUE(tryExec(u"DROP TABLE IF EXISTS SFRM"_s));
        ASSERT_TRUE(db().DatabaseTable_Create(
            u"SFRM"_s,
            {{u"SFRM_SIF"_s, TypeCode::Text, 20, FieldAttr::Nullable},
             {u"SFRM_POZ"_s, TypeCode::Integer, 4, FieldAttr::Nullable},
             {u"SFRM_CAP"_s, TypeCode::Text, 125, FieldAttr::Nullable},
             {u"SFRM_FLD"_s, TypeCode::Text, 125, FieldAttr::Nullable},
             {u"SFRM_WIDTH"_s, TypeCode::Integer, 4, FieldAttr::Nullable},
             {u"SFRM_ALIGN"_s, TypeCode::Integer, 4, FieldAttr::Nullable},
             {u"SFRM_NFORMAT"_s, TypeCode::Text, 20, FieldAttr::Nullable},
             {u"SFRM_FCOLOR"_s, TypeCode::Integer, 4, FieldAttr::Nullable},
             {u"SFRM_BCOLOR"_s, TypeCode::Integer, 4, FieldAttr::Nullable}},
            {{u"SFRM_SIFPOZ"_s, u"SFRM_SIF+SFRM_POZ"_s}}));
        ASSERT_TRUE(tryExec(u"INSERT INTO SFRM (SFRM_SIF, SFRM_POZ, SFRM_CAP, SFRM_FLD, "
                            "SFRM_WIDTH, SFRM_ALIGN) VALUES ('PART', 1, 'Naziv', 'PART_NAZ', "
                            "2400, 2)"_s));
        // SFRM_SIF is left out and so null. A required key column could not hold this row, hence
        // the different expectations below.
        if (nullKey) {
            ASSERT_TRUE(tryExec(u"INSERT INTO SFRM (SFRM_POZ) VALUES (0)"_s));
        }

        ensureWorkTables(db(), 1);

        TableStruct columns;
        ASSERT_TRUE(db().DatabaseTable_Columns(u"SFRM"_s, &columns));
        ASSERT_EQ(columns.size(), 9u);
        // The recorded columns have a required key, so they fit only the pass without a null. In
        // the other pass columns are checked by position: 0 is the key, 1 is SFRM_POZ and 5 is
        // SFRM_ALIGN.
        if (!nullKey) {
            EXPECT_TRUE(pinned(u"SFRM"_s, u"SFRM"_s));
        } else {
            EXPECT_EQ(columns[0].attributes, FieldAttr::Nullable);
            EXPECT_EQ(columns[1].type, TypeCode::Single);
            EXPECT_EQ(columns[5].type, TypeCode::SmallInt);
            EXPECT_EQ(count(db(), u"SFRM"_s), 2);
        }
        // Looks the row up by its numbers, so position 1 and width 2400 must have come through the
        // change along with the text.
        EXPECT_EQ(column(u"SELECT SFRM_FLD FROM SFRM WHERE SFRM_POZ = 1 AND SFRM_WIDTH = 2400"_s),
                  QStringList{u"PART_NAZ"_s});
        EXPECT_TRUE(hasIndex(u"SFRM"_s, u"SFRM1"_s, u"SFRM_SIF+SFRM_POZ"_s));
        // The old index has to be replaced; both side by side would still pass the check above.
        EXPECT_FALSE(hasIndex(u"SFRM"_s, u"SFRM_SIFPOZ"_s, u"SFRM_SIF+SFRM_POZ"_s));

        // A second opening finds nothing to change.
        const TableDefinition *layouts = TableRegistry::instance().byCode(u"TABLE004"_s);
        // Holds in the null-key pass too: a key that has to stay nullable does not count as
        // outdated, or each opening would try the same change again.
        EXPECT_TRUE(outdatedColumns(db(), *layouts, u"SFRM"_s).empty());
        EXPECT_TRUE(misnamedIndexes(db(), *layouts, u"SFRM"_s).empty());
        EXPECT_TRUE(services().messages().shown.empty());
    }
}

TEST_P(StructureUpgrade, a_widening_that_cannot_finish_changes_nothing_and_is_shown)
{
    makeOlder(u"TABLE257"_s, u"PNEP2024"_s,
              {{u"PNEP_REL"_s, TypeCode::Text, 20, FieldAttr::Nullable}});
    ASSERT_TRUE(tryExec(u"INSERT INTO PNEP2024 (PNEP_ZAP, PNEP_DAT) VALUES (1, "_s +
                        db().dialect().dateLiteral({2024, 5, 1}) + u")"_s));
    // The server cannot change a column a view reads; the file engine cannot take the name
    // its copy needs.
    ASSERT_TRUE(tryExec(server() ? u"CREATE VIEW PNEP2024_POGLED AS SELECT PNEP_REL FROM PNEP2024"_s
                                 : u"CREATE TABLE PNEP2024_ZAMJENA (A INTEGER)"_s));

    ensureWorkTables(db(), 0);

    const TableDefinition *trips = TableRegistry::instance().byCode(u"TABLE257"_s);
    // The column is still narrow, and the row and the index are still there. A change that stopped
    // halfway, for example after dropping the index, would show in one of these three checks.
    EXPECT_EQ(outdatedColumns(db(), *trips, u"PNEP2024"_s).size(), 1u);
    EXPECT_EQ(count(db(), u"PNEP2024"_s), 1);
    EXPECT_TRUE(hasIndex(u"PNEP2024"_s, u"PNEP20241"_s, u"PNEP_ZAP+PNEP_DAT"_s));
    // The user is told once, with the table's name.
    ASSERT_EQ(services().messages().shown.size(), 1u);
    EXPECT_TRUE(services().messages().shown[0].prompt.contains(u"Nadogradnja tabele PNEP2024"_s))
        << services().messages().shown[0].prompt.toStdString();
    // The failure also has to reach the error log, not just the user.
    EXPECT_TRUE(QString::fromLatin1(zorvu::test::readFileBytes(app().ErrorLog->LogFile()))
                    .contains(u"UpgradeTableStructure"_s));
}

TEST_P(StructureUpgrade, an_older_tables_row_key_gets_its_index_once_at_company_opening)
{
    ASSERT_TRUE(run(u"TABLE257"_s, u"PNEP2023"_s));
    ASSERT_TRUE(run(u"TABLE257"_s, u"PNEP2024"_s));
    const auto rowKeyIndexed = [&](const QString &table) {
        // Asks the catalogue afresh on each call, so it sees an index made or dropped since the
        // last one.
        std::vector<SqlDialect::CatalogueTable> catalogue;
        EXPECT_TRUE(db().dialect().readCatalogue(db().Connection(), &catalogue, nullptr));
        const auto it = std::find_if(catalogue.cbegin(), catalogue.cend(),
                                     [&](const auto &t) { return t.name == table; });
        EXPECT_NE(it, catalogue.cend()) << table.toStdString();
        // The check above does not stop the lambda, so the end iterator must be ruled out before
        // it is followed.
        return it != catalogue.cend() && it->rowKeyIndexed;
    };
    const auto rowKeyIndexes = [&](const QString &table) {
        // For the server only, as pg_indexes is PostgreSQL's own view, where unquoted names are
        // kept in lower case. The pattern has no wildcard at its end, so an index with further
        // columns after autoid is not counted.
        return column(u"SELECT indexname FROM pg_indexes WHERE tablename = '"_s + table.toLower() +
                      u"' AND indexdef LIKE '%btree (autoid)'"_s);
    };
    if (server()) {
        // As an older program left them: without the index, one of them with a key twice.
        for (const QString &table : {u"PNEP2023"_s, u"PNEP2024"_s}) {
            const QStringList names = rowKeyIndexes(table);
            // A new table comes with exactly one such index; dropping it gives the older state.
            ASSERT_EQ(names.size(), 1) << table.toStdString();
            ASSERT_TRUE(tryExec(u"DROP INDEX "_s + names[0]));
            EXPECT_FALSE(rowKeyIndexed(table));
        }
        // Key 5 twice is what prevents the index on this table; PNEP2024 gets no repeated key and
        // so can have it.
        ASSERT_TRUE(tryExec(u"INSERT INTO PNEP2023 (AUTOID, PNEP_ZAP, PNEP_DAT) VALUES "
                            "(5, 1, DATE '2023-05-01'), (5, 2, DATE '2023-05-02')"_s));
    }
    // Taken before the upgrade for the comparison below. Within this test the name hides the
    // function definitionIndexes().
    const IndexStruct definitionIndexes = [&] {
        IndexStruct indexes;
        EXPECT_TRUE(db().DatabaseTable_Indexes(u"PNEP2024"_s, &indexes));
        return indexes;
    }();

    // The table whose keys repeat cannot have it: said once, naming the table; the other
    // table gets it all the same.
    EXPECT_EQ(upgradeCompanyTables(db()), !server());
    EXPECT_TRUE(rowKeyIndexed(u"PNEP2024"_s));
    EXPECT_EQ(rowKeyIndexed(u"PNEP2023"_s), !server());
    IndexStruct after;
    ASSERT_TRUE(db().DatabaseTable_Indexes(u"PNEP2024"_s, &after));
    // The row-key index must not show up among the table's listed indexes, or it would look like
    // one the definition does not know.
    EXPECT_EQ(after, definitionIndexes);
    if (!server()) {
        EXPECT_TRUE(services().messages().shown.empty()); // AUTOID is the row id
        return;
    }
    ASSERT_EQ(services().messages().shown.size(), 1u);
    EXPECT_TRUE(services().messages().shown[0].prompt.contains(u"PNEP2023"_s))
        << services().messages().shown[0].prompt.toStdString();

    // Once the keys are mended, the next opening makes it; one after that makes no second.
    ASSERT_TRUE(tryExec(u"DELETE FROM PNEP2023 WHERE PNEP_ZAP = 2"_s));
    EXPECT_TRUE(upgradeCompanyTables(db()));
    EXPECT_TRUE(upgradeCompanyTables(db()));
    EXPECT_TRUE(rowKeyIndexed(u"PNEP2023"_s));
    EXPECT_EQ(rowKeyIndexes(u"PNEP2023"_s).size(), 1);
    EXPECT_EQ(rowKeyIndexes(u"PNEP2024"_s).size(), 1);
    // Still the one message from the first run: neither later opening had anything to report.
    EXPECT_EQ(services().messages().shown.size(), 1u);
}

TEST_P(StructureUpgrade, the_work_table_step_reads_the_catalogue_once_however_many_years)
{
    // The statements asked of the catalogue by the work-table and structure steps, with the
    // table switch on.
    const auto catalogueStatements = [&] {
        int statements = 0;
        // The observer holds a reference to a local variable, so the former one is put back before
        // the lambda returns; a later catalogue statement would otherwise write to a variable that
        // is gone.
        const auto previous =
            SqlDialect::setCatalogueObserver([&statements](const QString &) { ++statements; });
        ensureWorkTables(db(), 1);
        SqlDialect::setCatalogueObserver(previous);
        return statements;
    };
    // Makes two tables a year, both ends included. A failed ASSERT inside a lambda leaves only the
    // lambda, and the test goes on.
    const auto addYears = [&](int from, int to) {
        for (int year = from; year <= to; ++year) {
            ASSERT_TRUE(run(u"TABLE257"_s, u"PNEP"_s + QString::number(year)));
            ASSERT_TRUE(run(u"TABLE221"_s, u"PFBL"_s + QString::number(year)));
        }
    };
    addYears(2020, 2024);
    ensureWorkTables(db(), 1); // makes SFRM
    ASSERT_TRUE(db().DatabaseTable_Exist(u"SFRM"_s));
    // Measured with 5 years, that is 10 per-year tables, and again below with 50 years and 100
    // tables. A step that asked table by table would need far more statements the second time.
    const int fiveYears = catalogueStatements();
    addYears(1975, 2019);
    // One statement for the columns of every table, one for their indexes.
    EXPECT_EQ(fiveYears, 2);
    EXPECT_EQ(catalogueStatements(), fiveYears);
    EXPECT_TRUE(services().messages().shown.empty());

    // A company without the layouts table still gets it from the same step.
    ASSERT_TRUE(db().DatabaseTable_Delete(u"SFRM"_s));
    ensureWorkTables(db(), 1);
    EXPECT_TRUE(db().DatabaseTable_Exist(u"SFRM"_s));
}

ZORVU_ENGINE_TESTS(StructureUpgrade);

} // namespace
