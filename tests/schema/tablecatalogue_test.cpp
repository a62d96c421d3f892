/*
 * Checks the table catalogue, a record set whose rows give code, name and description of the
 * tables a company uses. BuildTableCatalogue() fills it for a working year, in mode 2 also with
 * earlier years found in the database, and WalkTableCatalogue() goes through it and makes the
 * tables whose codes the registry knows. rowsOf() copies the set into plain rows, so that
 * namesOf() and indexOfName() can search without moving its cursor. The last test calls
 * TableByCode() directly to check the names of the classification tables and their indexes.
 */
#include <schema/engine/tablecatalogue.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/enginefixture.h>

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;
using zorvu::core::FkonSettings;

namespace {

struct Row
{
    QString code;
    QString name;
    QString description;
};

std::vector<Row> rowsOf(Recordset &set)
{
    // Goes through the whole set and leaves the cursor on the first row, so a caller that needs
    // its position must note it beforehand.
    std::vector<Row> rows;
    for (set.moveFirst(); !set.isEOF(); set.moveNext())
        rows.push_back(
            {set.text(u"TMP_SIFTAB"_s), set.text(u"TMP_NAZTAB"_s), set.text(u"TMP_OPITAB"_s)});
    set.moveFirst();
    return rows;
}

QStringList namesOf(const std::vector<Row> &rows, const QString &code)
{
    // Keeps row order and repeats. A row with an empty name still adds an empty entry, so an
    // absent row and a nameless one give different lists.
    QStringList names;
    for (const auto &row : rows)
        if (row.code == code)
            names << row.name;
    return names;
}

qsizetype indexOfName(const std::vector<Row> &rows, const QString &name)
{
    // Gives the first match, with upper and lower case told apart, and -1 when no row has the
    // name. Callers must rule out -1 before using it as an index.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name)
            return qsizetype(i);
    return -1;
}

class TableCatalogueTest : public zorvu::test::EngineTest
{
};

TEST_P(TableCatalogueTest, mode_1_rows_names_and_the_conditional_chart)
{
    struct Case
    {
        QString year;
        int finfkon16;
        int rows;
        QString suffixName; // the chart of a suffix, empty when none
    };
    // The chart with a suffix appears once the working year has reached finfkon16: with 2017 the
    // years 2017 and 2024 have it and 2016 does not, while 0 gives none. It adds one row to the
    // 357.
    const Case cases[] = {
        {u"2024"_s, 0, 357, QString()},
        {u"2017"_s, 2017, 358, u"FKON2017"_s},
        {u"2024"_s, 2017, 358, u"FKON2017"_s},
        {u"2016"_s, 2017, 357, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year.toStdString() + " / " + std::to_string(c.finfkon16));
        auto catalogue = BuildTableCatalogue(1, db(), FkonSettings{c.year, c.finfkon16});
        ASSERT_TRUE(catalogue);
        EXPECT_EQ(catalogue->recordCount(), c.rows);
        // The set comes back standing on its first row, so a caller may read at once.
        EXPECT_EQ(catalogue->absolutePosition(), 1);
        const auto rows = rowsOf(*catalogue);
        const qsizetype fkon = indexOfName(rows, u"FKON"_s);
        ASSERT_GE(fkon, 0);
        EXPECT_EQ(rows[std::size_t(fkon)].description, u"Kontni plan"_s);
        if (c.suffixName.isEmpty()) {
            EXPECT_EQ(namesOf(rows, u"TABLE102"_s), QStringList{u"FKON"_s});
        } else {
            // The extra chart has to stand directly after FKON, under the same code.
            const Row &next = rows[std::size_t(fkon + 1)];
            EXPECT_EQ(next.code, u"TABLE102"_s);
            EXPECT_EQ(next.name, c.suffixName);
            EXPECT_EQ(next.description, u"Kontni plan(2017)"_s);
        }
        const int year = c.year.toInt();
        EXPECT_EQ(namesOf(rows, u"TABLE220"_s), QStringList{u"PNAL"_s + c.year});
        // These two codes name the table of the year before: for 2024 they give FZGP2023 and
        // FPGP2023.
        EXPECT_EQ(namesOf(rows, u"TABLE203"_s), QStringList{u"FZGP"_s + QString::number(year - 1)});
        EXPECT_EQ(namesOf(rows, u"TABLE204"_s), QStringList{u"FPGP"_s + QString::number(year - 1)});
    }
}

TEST_P(TableCatalogueTest, a_year_outside_the_working_years_names_no_per_year_table)
{
    // One year that is not a number and two that lie below the first working year, 1901.
    for (const QString &year : {u"20X4"_s, u"1900"_s, u"0"_s}) {
        SCOPED_TRACE(year.toStdString());
        auto catalogue = BuildTableCatalogue(1, db(), FkonSettings{year, 0});
        ASSERT_TRUE(catalogue);
        const auto rows = rowsOf(*catalogue);
        // The row stays in the catalogue with an empty name; a list without entries would mean
        // that the row is gone. SCFG has no year in its name and keeps it.
        EXPECT_EQ(namesOf(rows, u"TABLE220"_s), QStringList{QString()});
        EXPECT_EQ(namesOf(rows, u"TABLE203"_s), QStringList{QString()});
        EXPECT_EQ(namesOf(rows, u"TABLE005"_s), QStringList{u"SCFG"_s});
    }
    // The first working year has no year before it to name.
    auto first = BuildTableCatalogue(1, db(), FkonSettings{u"1901"_s, 0});
    ASSERT_TRUE(first);
    const auto rows = rowsOf(*first);
    // 1901 is itself a working year, so PNAL gets its name, while the table of the year before
    // would need 1900 and stays nameless.
    EXPECT_EQ(namesOf(rows, u"TABLE220"_s), QStringList{u"PNAL1901"_s});
    EXPECT_EQ(namesOf(rows, u"TABLE203"_s), QStringList{QString()});
}

TEST_P(TableCatalogueTest, every_row_carries_the_constant_columns_and_the_telling_texts)
{
    auto catalogue = BuildTableCatalogue(1, db(), FkonSettings{u"2024"_s, 0});
    ASSERT_EQ(catalogue->recordCount(), 357);
    for (catalogue->moveFirst(); !catalogue->isEOF(); catalogue->moveNext()) {
        const QString code = catalogue->text(u"TMP_SIFTAB"_s);
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(catalogue->text(u"TMP_DBATAB"_s), u"VORAK"_s);
        // A null would also read as 0.0, so the null check after it is needed to tell the two
        // apart.
        EXPECT_EQ(catalogue->value(u"TMP_RNOTAB"_s).toDouble(), 0.0);
        EXPECT_FALSE(catalogue->isNull(u"TMP_RNOTAB"_s));
        EXPECT_EQ(catalogue->value(u"TMP_CHKTAB"_s), QVariant(0));
        EXPECT_EQ(catalogue->value(u"TMP_STRTAB"_s), QVariant(0));
        EXPECT_EQ(catalogue->value(u"TMP_SELTAB"_s), QVariant(code == u"TABLE245"_s ? 0 : 1));
        EXPECT_TRUE(catalogue->isNull(u"TMP_NAPTAB"_s));
        EXPECT_FALSE(catalogue->text(u"TMP_OPITAB"_s).isEmpty());
    }

    // The loop has left the cursor past the last row, which does no harm because rowsOf() starts
    // from the first row itself.
    const auto rows = rowsOf(*catalogue);
    EXPECT_EQ(rows.front().code, u"TABLE001"_s);
    // This code is written in mixed case and compared as it stands; the set of codes further down
    // tells case apart as well.
    EXPECT_EQ(rows.back().code, u"Table956"_s);
    // Looked up by name, with code and description checked after that. Names with a year carry
    // 2024, except those of TABLE203 and TABLE204, which take 2023. Descriptions such as SFRNXXXX
    // keep the XXXX and do not get the year.
    const Row telling[] = {
        {u"TABLE002"_s, u"SRWD"_s, u"Korisnička prava"_s},
        {u"TABLE003"_s, u"SUSRRWD"_s, u"Korisnička prava"_s},
        {u"TABLE012"_s, u"SUSRJED"_s, u"Korisnička prava"_s},
        {u"TABLE005"_s, u"SCFG"_s, u"Konfiguracija"_s},
        {u"TABLE132"_s, u"DCFG"_s, u"Konfiguracija"_s},
        {u"TABLE006"_s, u"SFPP"_s, u"SFPP"_s},
        {u"TABLE007"_s, u"SFRN2024"_s, u"SFRNXXXX"_s},
        {u"TABLE015"_s, u"SFPNP2024"_s, u"SFPNPXXXX"_s},
        {u"TABLE016"_s, u"SFERN2024"_s, u"SFERNXXXX"_s},
        {u"TABLE116"_s, u"DPNP"_s, u"Putni nalozi"_s},
        {u"TABLE201"_s, u"FZGP2024"_s, u"Temeljnice - zaglavlje"_s},
        {u"TABLE203"_s, u"FZGP2023"_s, u"Temeljnice - zaglavlje"_s},
        {u"TABLE204"_s, u"FPGP2023"_s, u"Temeljnice - pozicije"_s},
        {u"TABLE206"_s, u"KPIO2024"_s, u"Knjiga potraživanja i obveza"_s},
        {u"TABLE220"_s, u"PNAL2024"_s, u"Putni nalozi"_s},
        {u"TABLE224"_s, u"LOCC2024"_s, u"Locco vožnja"_s},
        {u"TABLE245"_s, u"TYYMMDD"_s, u"POS - pozicije"_s},
        {u"TABLE301"_s, u"ODTOPC"_s, u"Općine"_s},
        {u"TABLE313"_s, u"ODVOSI"_s, u"Vrste osnova osiguranja"_s},
        {u"TABLE858"_s, u"JOPPDPOBR2024"_s, u"JOPPD obrazac - pozicije"_s},
        {u"Table956"_s, u"GDPRKOOP"_s, u"GDPR - Šifrarnik kategorija obrada osobnih podataka"_s},
        // The form-period tables and the annual-statement templates.
        {u"TABLE331"_s, u"ODOBIDIR2024"_s, u"Obrazac ID - izaslani radnici"_s},
        {u"TABLE332"_s, u"ODOBIDPP2024"_s, u"Obrazac ID - pod.plaća"_s},
        {u"TABLE333"_s, u"ODOBIDVR2024"_s, u"Obrazac ID - volonteri"_s},
        {u"TABLE395"_s, u"ODOSPL2024"_s, u"Obrazac SPL"_s},
        {u"TABLE396"_s, u"ODOBID2024"_s, u"Obrazac ID"_s},
        {u"TABLE397"_s, u"ODOBIDD2024"_s, u"Obrazac IDD"_s},
        {u"TABLE398"_s, u"ODOBIPP2024"_s, u"Obrazac IPP"_s},
        {u"TABLE399"_s, u"ODOBIPP12024"_s, u"Obrazac IPP-1"_s},
        {u"TABLE891"_s, u"INODOHZ2024"_s, u"INO-DOH obrazac - zaglavlje"_s},
        {u"TABLE881"_s, u"OPZZ2024"_s, u"Obrazac OPZ-STAT"_s},
        {u"TABLE229"_s, u"PPOZ2024"_s, u"Obrazac PPO"_s},
        {u"TABLE212"_s, u"ZPZO2024"_s, u"Obrazac PDV-S/Obrazac ZP"_s},
        {u"TABLE143"_s, u"TBMP"_s, u"Bilanca"_s},
        {u"TABLE146"_s, u"TRDG"_s, u"Račun dobiti i gubitka"_s},
        {u"TABLE113"_s, u"TGFI"_s, u"Obrazac GFI-POD"_s},
    };
    for (const auto &t : telling) {
        const qsizetype at = indexOfName(rows, t.name);
        ASSERT_GE(at, 0) << t.name.toStdString();
        EXPECT_EQ(rows[std::size_t(at)].code, t.code);
        EXPECT_EQ(rows[std::size_t(at)].description, t.description);
    }

    // Every dispatcher code has its row, except the work tables and two tables made only
    // where they are used; "TABLE245" is the one row that is no dispatcher code.
    QSet<QString> codes;
    // Gathered as a set, so a code that has several rows counts once and the order does not matter
    // in the comparison.
    for (const auto &row : rows)
        codes.insert(row.code);
    QSet<QString> expected(dispatchTableCodes().cbegin(), dispatchTableCodes().cend());
    for (const auto &code :
         {u"TABLE153"_s, u"TABLE160"_s, u"TABLE901"_s, u"TABLE902"_s, u"TABLE903"_s, u"TABLE904"_s})
        expected.remove(code);
    expected.insert(u"TABLE245"_s);
    EXPECT_EQ(codes, expected);
}

TEST_P(TableCatalogueTest, mode_2_adds_the_earlier_years_the_database_holds)
{
    // Six tables of earlier years, of which four are to get a row. A single odd column is enough
    // for them to be listed, so it is the name that decides and not the layout.
    for (const auto &table :
         {u"PNAL2023"_s, u"PNAL2022"_s, u"PNAL2020"_s, u"FZGP2023"_s, u"KPIO2023"_s, u"SFRN2023"_s})
        exec(db(), u"CREATE TABLE "_s + table + u" (X INTEGER)"_s);

    auto catalogue = BuildTableCatalogue(2, db(), FkonSettings{u"2024"_s, 0});
    const auto rows = rowsOf(*catalogue);
    EXPECT_EQ(rows.size(), 357u + 4u); // PNAL2023, PNAL2022, FZGP2023, SFRN2023
    // Earlier years follow the row of the current year directly, newest first, and take over its
    // code and description.
    const qsizetype pnal = indexOfName(rows, u"PNAL2024"_s);
    ASSERT_GE(pnal, 0);
    EXPECT_EQ(rows[std::size_t(pnal + 1)].name, u"PNAL2023"_s);
    EXPECT_EQ(rows[std::size_t(pnal + 2)].name, u"PNAL2022"_s);
    EXPECT_EQ(rows[std::size_t(pnal + 2)].code, u"TABLE220"_s);
    EXPECT_EQ(rows[std::size_t(pnal + 2)].description, u"Putni nalozi"_s);
    // PNAL2020 exists but has no PNAL2021 beside it, and it is left out.
    EXPECT_EQ(indexOfName(rows, u"PNAL2020"_s), -1);
    // FZGP2023 is now listed twice, as an earlier year of TABLE201 and as the regular name of
    // TABLE203, so these checks go by code.
    EXPECT_EQ(namesOf(rows, u"TABLE201"_s), (QStringList{u"FZGP2024"_s, u"FZGP2023"_s}));
    EXPECT_EQ(namesOf(rows, u"TABLE203"_s), QStringList{u"FZGP2023"_s});
    // KPIO2023 is in the database and still gets no row.
    EXPECT_EQ(namesOf(rows, u"TABLE206"_s), QStringList{u"KPIO2024"_s});
    EXPECT_EQ(namesOf(rows, u"TABLE007"_s), (QStringList{u"SFRN2024"_s, u"SFRN2023"_s}));

    // Mode 1 reads no table list.
    EXPECT_EQ(BuildTableCatalogue(1, db(), FkonSettings{u"2024"_s, 0})->recordCount(), 357);
}

TEST_P(TableCatalogueTest, earlier_year_step_matches_names_in_upper_case)
{
    auto catalogue = BuildTableCatalogue(1, db(), FkonSettings{u"2024"_s, 0});
    // Puts the cursor on LOCC2024, the row whose earlier years are in the list handed over below.
    ASSERT_TRUE(catalogue->find(u"TMP_NAZTAB = 'LOCC2024'"_s));
    ASSERT_FALSE(catalogue->isEOF());
    const int before = catalogue->recordCount();
    // The lower-case locc2023 is matched and stored in upper case. LOCC2021, with no LOCC2022 in
    // the list, adds nothing. Afterwards the cursor stands on the new row, which the two reads
    // below rely on.
    AddEarlierYearCatalogueRows(*catalogue, {u"locc2023"_s, u"LOCC2021"_s}, u"2024"_s);
    EXPECT_EQ(catalogue->recordCount(), before + 1);
    EXPECT_EQ(catalogue->text(u"TMP_NAZTAB"_s), u"LOCC2023"_s);
    EXPECT_EQ(catalogue->text(u"TMP_SIFTAB"_s), u"TABLE224"_s);
    // Without a table list nothing is added.
    AddEarlierYearCatalogueRows(*catalogue, {}, u"2024"_s);
    EXPECT_EQ(catalogue->recordCount(), before + 1);
}

TEST_P(TableCatalogueTest, walk_of_mode_1_makes_every_registered_table_with_its_indexes)
{
    // The option is set before the settings are taken, because current() picks it up; the
    // assertion below confirms that it arrived as 0.
    services().services().options.OptTableExist = 0;
    TableRunSettings settings = TableRunSettings::current();
    settings.CompanyGod = 2024;
    ASSERT_EQ(settings.ScfgChecktableexist, 0);

    auto catalogue = BuildTableCatalogue(1, db(), FkonSettings{u"2024"_s, 0});
    const CatalogueWalkResult result = WalkTableCatalogue(db(), *catalogue, settings);

    EXPECT_TRUE(result.failedTables.isEmpty()) << result.failedTables.join(u' ').toStdString();
    // Tables are made in the walk even though the check is off, and the option has to read 0 when
    // the walk is over.
    EXPECT_EQ(services().services().options.OptTableExist, 0);
    EXPECT_FALSE(result.unregisteredCodes.contains(u"TABLE245"_s));
    // One code without a definition is enough to make the overall result false.
    EXPECT_EQ(result.allUsable, result.unregisteredCodes.isEmpty());

    const auto &registry = TableRegistry::instance();
    int made = 0;
    QSet<QString> unregistered;
    for (const auto &row : rowsOf(*catalogue)) {
        if (row.code == u"TABLE245"_s)
            continue;
        SCOPED_TRACE(row.code.toStdString() + " " + row.name.toStdString());
        // Splits the rows by what the registry knows: a known code must have its table and
        // indexes, and an unknown one must be in the reported list.
        if (const TableDefinition *def = registry.byCode(row.code)) {
            EXPECT_TRUE(db().DatabaseTable_Exist(row.name));
            EXPECT_FALSE(result.unregisteredCodes.contains(row.code));
            // The creation passes over an index statement that fails; none may have failed.
            IndexStruct indexes;
            EXPECT_TRUE(db().DatabaseTable_Indexes(row.name, &indexes));
            QStringList names;
            for (const auto &index : indexes)
                names << index.name;
            // Goes from the definition to the table, so a missing index fails and an additional
            // one would pass.
            for (const auto &index : definitionIndexes(*def, row.name))
                EXPECT_TRUE(names.contains(index.name)) << index.name.toStdString();
            ++made;
        } else {
            unregistered.insert(row.code);
        }
    }
    // Without this, a registry that knew none of the codes would let the loop pass with no table
    // checked.
    EXPECT_GT(made, 0);
    EXPECT_EQ(QSet<QString>(result.unregisteredCodes.cbegin(), result.unregisteredCodes.cend()),
              unregistered);
    EXPECT_EQ(result.unregisteredCodes.size(), unregistered.size()); // each code once
    // The classification tables are among those made.
    for (const auto &table : {u"DPTT"_s, u"DZSNKD"_s, u"DZSKPD"_s})
        EXPECT_TRUE(db().DatabaseTable_Exist(table)) << table.toStdString();
}

TEST_P(TableCatalogueTest, classification_tables_take_given_names_and_own_index_names)
{
    TableRunSettings closed;
    closed.ScfgChecktableexist = 0;
    // With the check off the call succeeds and makes nothing, so true does not mean that the table
    // is there.
    EXPECT_TRUE(TableByCode(db(), u"TABLE190"_s, QString(), closed));
    EXPECT_FALSE(db().DatabaseTable_Exist(u"DZSNKD"_s));

    TableRunSettings open;
    open.ScfgChecktableexist = 1;
    struct Case
    {
        QString code;
        QString name;
        QString table;
        QString index;
    };
    // The index name is the actual table name followed by 1, so DZSNKD2 gets DZSNKD21. TABLE189
    // takes no name from the caller: DPTT2 is handed in and DPTT is made.
    const Case cases[] = {
        {u"TABLE190"_s, QString(), u"DZSNKD"_s, u"DZSNKD1"_s},
        {u"TABLE190"_s, u"DZSNKD2"_s, u"DZSNKD2"_s, u"DZSNKD21"_s},
        {u"TABLE191"_s, QString(), u"DZSKPD"_s, u"DZSKPD1"_s},
        {u"TABLE191"_s, u"DZSKPD9"_s, u"DZSKPD9"_s, u"DZSKPD91"_s},
        {u"TABLE189"_s, u"DPTT2"_s, u"DPTT"_s, u"DPTT1"_s}, // fixed name
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        EXPECT_TRUE(TableByCode(db(), c.code, c.name, open));
        EXPECT_TRUE(db().DatabaseTable_Exist(c.table));
        IndexStruct indexes;
        ASSERT_TRUE(db().DatabaseTable_Indexes(c.table, &indexes));
        // Fatal, because front() must not be called on an empty list.
        ASSERT_EQ(indexes.size(), 1u);
        EXPECT_EQ(indexes.front().name, c.index);
        EXPECT_FALSE(indexes.front().unique);
    }
    // The name that was passed over must not have led to a second table.
    EXPECT_FALSE(db().DatabaseTable_Exist(u"DPTT2"_s));

    // A code that repeats in the classification is stored twice.
    exec(db(), u"INSERT INTO DZSNKD2 (DZSNKD_SIF) VALUES ('01.11')"_s);
    // Same code as the row before; with a unique index this insert would be refused and the count
    // below would be 1.
    exec(db(), u"INSERT INTO DZSNKD2 (DZSNKD_SIF) VALUES ('01.11')"_s);
    EXPECT_EQ(count(db(), u"DZSNKD2"_s), 2);
}

ZORVU_ENGINE_TESTS(TableCatalogueTest);

} // namespace
