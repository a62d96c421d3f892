/*
 * Makes payroll tables from their definition codes in a real database and reads back what is left
 * there: first the column shapes and indexes, then the rows that the seeds write. Seeding happens
 * when a table is created and never again, so a test sets up whatever a seed reads (business
 * units, the open company, the clock) before the run that creates the table. Expected content is
 * pinned as whole rows in the order of AUTOID, which also fixes the order of writing. Several
 * tests prepare awkward states, such as a duplicate code, a column of another type or a second
 * database, and check both the result and what is reported.
 */
#include <schema/engine/payrollseeds.h>
#include <schema/engine/sy_table_init.h>
#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/goldencolumns.h>
#include "tablefixture.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

// Helpers holding an ASSERT return void, because a fatal gtest assertion leaves the function with
// a plain return. It leaves just the helper, so a test that cannot go on without the helper's work
// wraps the call in ASSERT_NO_FATAL_FAILURE.
class PayrollTables : public zorvu::test::SchemaTableTest
{
protected:
    void TearDown() override
    {
        // The seed clock is not part of the fixture object. A fixed time set by one test would
        // otherwise go into the timestamps written by the tests after it.
        setSeedClock({});
        SchemaTableTest::TearDown();
    }

    // One string per row with the columns joined by '|'. An empty column leaves nothing between
    // two bars, so "A||B" has an empty middle column and a bar at the end means that the last
    // column is empty.
    QStringList rows(const QString &sql) { return statementRows(db(), sql); }

    // One value of the row whose key column holds `key`.
    QVariant valueOf(const QString &table, const QString &column, const QString &keyColumn,
                     const QVariant &key)
    {
        QSqlQuery q(db().Connection());
        // Names are joined into the text since a placeholder can stand for a value but not for a
        // table or column. The key is bound and may be a number or a text, whichever the key
        // column holds: 2 for ODTPRI_SIF, "19" for ODVOSI_SIF.
        EXPECT_TRUE(q.prepare(u"SELECT "_s + column + u" FROM "_s + table + u" WHERE "_s +
                              keyColumn + u" = ?"_s));
        q.addBindValue(key);
        EXPECT_TRUE(q.exec());
        return q.next() ? q.value(0) : QVariant(u"<none>"_s);
    }

    // Business units as the company keeps them: code, name, street, postal code, place.
    void addUnit(const QString &code, const QString &name, const QString &street,
                 const QString &postalCode, const QString &place, int inactive = 0)
    {
        QSqlQuery q(db().Connection());
        // Eight columns are filled from six placeholders: the country 'HR' and the user 'ana' are
        // fixed in the statement. PJED has to exist already, so tests run TABLE104 first.
        ASSERT_TRUE(
            q.prepare(u"INSERT INTO PJED (PJED_SIF, PJED_NAZ, PJED_ULI, PJED_DRZ, PJED_PTT, "
                      "PJED_MJE, PJED_AKT, PJED_USR) VALUES (?, ?, ?, 'HR', ?, ?, ?, 'ana')"_s));
        // Binding goes by position, so this list must keep the order of the placeholders. The
        // postal code is the fourth value although its column is the fifth.
        for (const QVariant &v : {QVariant(code), QVariant(name), QVariant(street),
                                  QVariant(postalCode), QVariant(place), QVariant(inactive)})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
    }

    // Makes `table` from the definition `code` with `columnName` of another type, as an
    // older program may have left it.
    void makeWithColumnType(const QString &code, const QString &table, const QString &columnName,
                            int type)
    {
        const TableDefinition *def = TableRegistry::instance().byCode(code);
        ASSERT_TRUE(def);
        // Starting from the definition's own fields for the engine under test leaves the changed
        // type as the one difference that a structure check can find.
        TableStruct fields = definitionFields(*def, db().DatabaseProvider);
        for (auto &f : fields)
            if (f.name == columnName)
                f.type = type;
        ASSERT_TRUE(db().DatabaseTable_Create(table, fields, definitionIndexes(*def, table)));
    }

    static TableRunSettings checkingStructure()
    {
        // A copy of the fixture's settings with the structure comparison turned on. With the plain
        // settings an existing table is accepted without a look at its columns.
        TableRunSettings check = settings();
        check.OptTableStructure = 1;
        return check;
    }

    QString errorLog()
    {
        // Each byte becomes one character, so ASCII phrases such as "no row" can be searched for.
        // Accented text would match only in a log that is Latin-1 itself.
        return QString::fromLatin1(zorvu::test::readFileBytes(app().ErrorLog->LogFile()));
    }

    // The open company whose name and account the payment-order templates take.
    void openCompany(const QString &year)
    {
        // The templates copy these values while they are being written, so this has to come before
        // the run that makes the contributions.
        auto &company = *app().CurrentCompany;
        company.CompanyNaz = u"Firma d.o.o."_s;
        company.CompanyUli = u"Ilica 1"_s;
        company.CompanyPtt = u"10000"_s;
        company.CompanyMje = u"Zagreb"_s;
        company.CompanyRac = u"2360000-1101234567"_s;
        // Written in groups of four on purpose of the check: the templates are expected to hold it
        // without spaces, as HR1210010051863000160, which is 21 characters.
        company.CompanyIban = u"HR12 1001 0051 8630 0016 0"_s;
        // The year decides the currency of the templates: 2022 gives HRK, 2023 and 2024 give the
        // label in DcfgVal.
        company.CompanyGod = year;
        app().settings.ScfgChecktableexist = 1;
        app().settings.DcfgVal = u"EUR"_s;
    }
};

// Each definition is run once and its table is then read back from the database, so the comparison
// is with what the engine really stored and not with the definition in memory.
TEST_P(PayrollTables, tables_read_back_as_pinned)
{
    struct Case
    {
        QString code;
        QString table;
        int columns;
        int dates;
        // Column names in key order, joined by '+' when there are several, as in
        // ODZORS_IDENT+ODZORS_IDENTADD. They are compared as one text, so a changed order fails
        // too.
        QString indexColumns;
        bool key; // primary and unique, else a plain index
    };
    const Case cases[] = {
        {u"TABLE300"_s, u"ODTJED"_s, 10, 0, u"ODTJED_SIF"_s, true},
        {u"TABLE301"_s, u"ODTOPC"_s, 17, 0, u"ODTOPC_SIF"_s, true},
        {u"TABLE305"_s, u"ODTPOR"_s, 35, 0, u"ODTPOR_SIF"_s, true},
        {u"TABLE306"_s, u"ODTPRZ"_s, 22, 0, u"ODTPRZ_SIF"_s, true},
        {u"TABLE309"_s, u"ODTNZP"_s, 43, 2, u"ODTNZP_SIF"_s, true},
        {u"TABLE321"_s, u"ODTDJE"_s, 146, 15, u"ODTDJE_SIF"_s, true},
        {u"TABLE329"_s, u"ODTOSO"_s, 99, 10, u"ODTDJE_SIF"_s, true},
        {u"TABLE351"_s, u"ODOPAR"_s, 44, 3, u"ODOPAR_RBR"_s, true},
        {u"TABLE352"_s, u"ODUPAR"_s, 25, 3, u"ODUPAR_RBR"_s, true},
        {u"TABLE353"_s, u"ODAPAR"_s, 25, 3, u"ODAPAR_RBR"_s, true},
        {u"TABLE354"_s, u"ODSPAR"_s, 25, 3, u"ODSPAR_RBR"_s, true},
        {u"TABLE302"_s, u"ODTPRI"_s, 25, 0, u"ODTPRI_SIF"_s, true},
        {u"TABLE303"_s, u"ODTDOP"_s, 25, 0, u"ODTDOP_SIF"_s, true},
        {u"TABLE304"_s, u"ODTOLA"_s, 7, 0, u"ODTOLA_SIF"_s, true},
        {u"TABLE307"_s, u"ODTNIO"_s, 18, 0, u"ODTNIO_SIF"_s, true},
        {u"TABLE311"_s, u"ODVOBR"_s, 3, 0, u"ODVOBR_SIF"_s, true},
        {u"TABLE312"_s, u"ODVOBV"_s, 3, 0, u"ODVOBV_SIF"_s, true},
        {u"TABLE313"_s, u"ODVOSI"_s, 3, 0, u"ODVOSI_SIF"_s, true},
        {u"TABLE314"_s, u"ODVSTA"_s, 3, 0, u"ODVSTA_SIF"_s, true},
        {u"TABLE340"_s, u"ODSRVD"_s, 8, 0, u"ODSRVD_POZ"_s, false},
        {u"TABLE400"_s, u"TOSJ"_s, 9, 0, u"TOSJ_SIF"_s, true},
        {u"TABLE391"_s, u"ODZORS2024"_s, 25, 1, u"ODZORS_IDENT+ODZORS_IDENTADD"_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        const bool perYear = c.code == u"TABLE391"_s;
        // The second argument asks for another table name. These definitions have to ignore it and
        // make their own table, which the check for DRUGO after the loop confirms. The yearly
        // table gets an empty name and must arrive at ODZORS2024 by itself.
        ASSERT_TRUE(run(c.code, perYear ? QString() : u"DRUGO"_s));
        TableStruct columns;
        ASSERT_TRUE(db().DatabaseTable_Columns(c.table, &columns));
        EXPECT_EQ(int(columns.size()), c.columns);
        // Catches a date column that was created as some other type, which the column total alone
        // would not show: ODTDJE must have 15 dates among its 146 columns.
        EXPECT_EQ(std::count_if(columns.cbegin(), columns.cend(),
                                [](const auto &f) { return isDateType(f.type); }),
                  c.dates);
        // A primary key's column reads back required on both engines, whatever its definition
        // says (the golden file holds it so).
        if (c.table == u"ODTNZP"_s) {
            // The whole attribute value is compared, so an additional flag on the column would
            // fail as well.
            EXPECT_EQ(columns.at(1).attributes, FieldAttr::Required);
        }
        // The yearly table is compared under its base name ODZORS, which keeps the golden columns
        // independent of the year.
        EXPECT_TRUE(zorvu::test::matchesGoldenColumns(perYear ? u"ODZORS"_s : c.table, columns));
        // The index is named after the table with a 1 added: ODTJED gives ODTJED1, and the yearly
        // table gives ODZORS20241.
        const auto found = indexNamed(c.table, c.table + u'1');
        ASSERT_TRUE(found);
        EXPECT_EQ(found->columns, c.indexColumns);
        EXPECT_EQ(found->unique, c.key);
        // Whether the index is the primary one is compared on the server alone. On the other
        // engine uniqueness is the whole check of the key.
        if (server()) {
            EXPECT_EQ(found->primary, c.key);
        }
    }
    EXPECT_FALSE(exists(u"DRUGO"_s));

    // The other persons are read with the employees' column names.
    TableStruct others;
    ASSERT_TRUE(db().DatabaseTable_Columns(u"ODTOSO"_s, &others));
    // Gives the column's place in the table, or the number of columns when no column has that
    // name. A result equal to others.size() therefore means "not there".
    const auto position = [&others](const QString &name) {
        return std::find_if(others.cbegin(), others.cend(),
                            [&](const auto &f) { return f.name == name; }) -
               others.cbegin();
    };
    EXPECT_EQ(position(u"ODTOSO_SIF"_s), qsizetype(others.size()));
    // at() throws for a name that was not found, where operator[] would read past the end.
    EXPECT_EQ(others.at(std::size_t(position(u"ODTDJE_PRE"_s))).size, 20);
    EXPECT_LT(position(u"ODTDJE_SEL"_s), position(u"ODTDJE_AKT"_s));
    // Just the key and one text are given, so the insert passes only while the remaining columns
    // can be left out.
    EXPECT_TRUE(tryExec(u"INSERT INTO ODTOSO (ODTDJE_SIF, ODTDJE_PRE) VALUES (7, 'Horvat')"_s));
    EXPECT_EQ(column(u"SELECT ODTDJE_PRE FROM ODTOSO WHERE ODTDJE_SIF = 7"_s),
              QStringList{u"Horvat"_s});
}

TEST_P(PayrollTables, structure_check_sees_amounts_of_the_wrong_type)
{
    ASSERT_NO_FATAL_FAILURE(
        makeWithColumnType(u"TABLE329"_s, u"ODTOSO"_s, u"ODTDJE_OPBPL"_s, TypeCode::Double));
    const TableRunSettings check = checkingStructure();
    // The table stands and can be read, but OPBPL is a Double where the definition has another
    // type, and with the check on that difference is enough for a refusal.
    EXPECT_FALSE(TableByCode(db(), u"TABLE329"_s, QString(), check));
    // Without the check the table is used as it is; ODTDJE made by its definition passes.
    EXPECT_TRUE(TableByCode(db(), u"TABLE329"_s, QString(), settings()));
    ASSERT_TRUE(run(u"TABLE321"_s));
    // The table was just made by its own definition, so a refusal here would mean that the types
    // read back from this engine do not compare equal to the ones asked for.
    EXPECT_TRUE(TableByCode(db(), u"TABLE321"_s, QString(), check));
}

TEST_P(PayrollTables, a_new_municipality_list_holds_the_no_municipality_row)
{
    ASSERT_TRUE(run(u"TABLE301"_s));
    // There is no WHERE and no ORDER BY: the single expected string also says that this is the
    // only row. The two bars at its end are the empty ODTOPC_NAP and ODTOPC_TIMESTAMP.
    EXPECT_EQ(rows(u"SELECT ODTOPC_SIF, ODTOPC_NAZ, ODTOPC_DRZSIF, ODTOPC_RSMSIF, ODTOPC_JOPPDSIF, "
                   "ODTOPC_PRZ, ODTOPC_ZRN, ODTOPC_IBAN, ODTOPC_AKT, ODTOPC_USR, ODTOPC_PORST1, "
                   "ODTOPC_NAP, ODTOPC_TIMESTAMP FROM ODTOPC"_s),
              QStringList{u"000|NEMA OPĆINE|000|0000|00000|0|||0|admin|0||"_s});
    // The tax and surtax lists and the templates start empty.
    for (const auto &[code, table] :
         {std::pair{u"TABLE305"_s, u"ODTPOR"_s}, std::pair{u"TABLE306"_s, u"ODTPRZ"_s},
          std::pair{u"TABLE309"_s, u"ODTNZP"_s}}) {
        ASSERT_TRUE(run(code));
        EXPECT_EQ(count(db(), table), 0) << table.toStdString();
    }
}

TEST_P(PayrollTables, business_units_are_copied_whole_in_the_order_read)
{
    // The units are copied while ODTJED and TOSJ are created, so PJED and its rows must be there
    // before either of those runs.
    ASSERT_TRUE(run(u"TABLE104"_s));
    addUnit(u"0001"_s, u"Uprava"_s, u"Ilica 1"_s, u"10000"_s, u"Zagreb"_s);
    // Postal code, street and place longer than the payroll or asset unit's fields.
    addUnit(u"0002"_s, QString(40, u'N'), u"Ulica kneza Branimira, stambeno naselje 12"_s,
            u"D-80331"_s, u"München-Schwabing-West, Bayern, DE"_s, 1);
    addUnit(u"0003"_s, u"Skladište"_s, u"Put 3"_s, u"21000"_s, u"Split"_s);

    ASSERT_TRUE(run(u"TABLE300"_s));
    ASSERT_TRUE(run(u"TABLE400"_s));
    // Longer texts are cut and the row is kept. The street stops after 30 characters at "stamben",
    // the postal code after 5 at "D-803" and the place after 30 at "Bayern", with ü counted as one
    // character. Unit 0002 is inactive and is copied all the same, with its 1.
    EXPECT_EQ(
        rows(u"SELECT ODTJED_SIF, ODTJED_NAZ, ODTJED_ULI, ODTJED_DRZ, ODTJED_PTT, ODTJED_MJE, "
             "ODTJED_JOPPD_OPCRAD, ODTJED_AKT, ODTJED_USR FROM ODTJED ORDER BY AUTOID"_s),
        (QStringList{
            u"0001|Uprava|Ilica 1|HR|10000|Zagreb||0|ana"_s,
            u"0002|"_s + QString(40, u'N') +
                u"|Ulica kneza Branimira, stamben|HR|D-803|München-Schwabing-West, Bayern||1|ana"_s,
            u"0003|Skladište|Put 3|HR|21000|Split||0|ana"_s,
        }));
    // The same units meet other widths here: the street of 42 characters stays whole, while the
    // place is cut after 20, at "München-Schwabing-We".
    EXPECT_EQ(rows(u"SELECT TOSJ_SIF, TOSJ_NAZ, TOSJ_ULI, TOSJ_PTT, TOSJ_MJE, TOSJ_AKT FROM TOSJ "
                   "ORDER BY AUTOID"_s),
              (QStringList{
                  u"0001|Uprava|Ilica 1|10000|Zagreb|0"_s,
                  u"0002|"_s + QString(40, u'N') +
                      u"|Ulica kneza Branimira, stambeno naselje 12|D-803|München-Schwabing-We|1"_s,
                  u"0003|Skladište|Put 3|21000|Split|0"_s,
              }));
    // Cutting a text is not reported to the user.
    EXPECT_TRUE(services().messages().shown.empty());
}

TEST_P(PayrollTables, without_business_units_the_unit_lists_start_empty)
{
    // The seed makes the business units' table itself.
    ASSERT_TRUE(run(u"TABLE300"_s));
    EXPECT_TRUE(exists(u"PJED"_s));
    ASSERT_TRUE(run(u"TABLE400"_s));
    // Both runs succeeded, so an empty list is a finished state and not the trace of a failed
    // copy.
    EXPECT_EQ(count(db(), u"ODTJED"_s), 0);
    EXPECT_EQ(count(db(), u"TOSJ"_s), 0);
}

TEST_P(PayrollTables, a_unit_copy_that_fails_ends_its_definition_under_its_own_name)
{
    // Business units kept without their key: two with one code cannot both be copied.
    ASSERT_TRUE(tryExec(u"CREATE TABLE PJED (AUTOID INTEGER, PJED_SIF VARCHAR(4), "
                        "PJED_NAZ VARCHAR(40), PJED_AKT SMALLINT)"_s));
    ASSERT_TRUE(
        tryExec(u"INSERT INTO PJED (PJED_SIF, PJED_NAZ, PJED_AKT) VALUES ('0001', 'A', 0)"_s));
    ASSERT_TRUE(
        tryExec(u"INSERT INTO PJED (PJED_SIF, PJED_NAZ, PJED_AKT) VALUES ('0001', 'B', 0)"_s));

    EXPECT_FALSE(run(u"TABLE300"_s));
    EXPECT_FALSE(run(u"TABLE400"_s));
    // The municipalities' seed cannot fail on a table just made: a stand-in reports for it.
    {
        // The replacement is found by the seed's name when TABLE301 runs and lasts until the end
        // of this block.
        ScopedSeedReplacement failing(
            u"SeedMunicipalities"_s,
            ReportingSeedProcedure([](SyLibClsDataBase &, const QString &) {
                // A held TableError means failure, and an empty optional would mean success. Its
                // text "no row" is looked for in the log below.
                return std::optional(TableError{3, u"no row"_s, u"SeedMunicipalities"_s});
            }));
        EXPECT_FALSE(run(u"TABLE301"_s));
    }
    const QString log = errorLog();
    const QStringList shown = services().messages().prompts();
    for (const QString &procedure : {u"Table300"_s, u"Table301"_s, u"Table400"_s}) {
        SCOPED_TRACE(procedure.toStdString());
        // The report names the definition's procedure and not the seed inside it: the line for
        // TABLE300 is "The executing procedure was Table300 in sy_table."
        const QString line = u"The executing procedure was "_s + procedure + u" in sy_table."_s;
        // Exactly one line per failure is wanted in the log and one message on the screen, so a
        // report made both by the seed and by its definition would fail here.
        EXPECT_EQ(log.count(line), 1) << log.toStdString();
        EXPECT_EQ(shown.filter(line).size(), 1) << shown.join(u'\n').toStdString();
    }
    EXPECT_TRUE(log.contains(u"no row"_s));
    // The lists stay to be made and filled by a later run.
    EXPECT_FALSE(exists(u"ODTJED"_s));
    // A table left behind would count as an existing one at the next run and would never get its
    // rows.
    EXPECT_FALSE(exists(u"ODTOPC"_s));
    EXPECT_FALSE(exists(u"TOSJ"_s));

    // Run by name, the seed reports the failure as false; the ordinary seeds keep passing
    // over a row that fails.
    ASSERT_TRUE(db().DatabaseTable_Create(
        u"ODTJED"_s,
        definitionFields(*TableRegistry::instance().byCode(u"TABLE300"_s), db().DatabaseProvider),
        {{u"ODTJED1"_s, u"ODTJED_SIF"_s, true, true}}));
    // The pointer is null for a name that is not registered, hence the assertion before it is
    // called.
    const SeedProcedure *byName = findSeed(u"SeedPayrollUnits"_s);
    ASSERT_TRUE(byName);
    EXPECT_FALSE((*byName)(db(), QString()));
    // The two forms have opposite senses: called by name the seed returns false for a failure,
    // called directly it returns an optional that holds a value.
    EXPECT_TRUE(SeedPayrollUnits(db()).has_value());
    // Without its table the municipalities' seed reports that too.
    EXPECT_TRUE(SeedMunicipalities(db()).has_value());
}

TEST_P(PayrollTables, an_existing_list_is_never_seeded_again)
{
    ASSERT_TRUE(run(u"TABLE104"_s));
    // ODTJED and TOSJ take their rows from PJED. Without a unit both would start empty and the
    // check for more than zero rows would fail.
    addUnit(u"0001"_s, u"Uprava"_s, u"Ilica 1"_s, u"10000"_s, u"Zagreb"_s);
    const std::pair<QString, QString> seeded[] = {
        {u"TABLE300"_s, u"ODTJED"_s}, {u"TABLE301"_s, u"ODTOPC"_s}, {u"TABLE302"_s, u"ODTPRI"_s},
        {u"TABLE303"_s, u"ODTDOP"_s}, {u"TABLE304"_s, u"ODTOLA"_s}, {u"TABLE307"_s, u"ODTNIO"_s},
        {u"TABLE311"_s, u"ODVOBR"_s}, {u"TABLE312"_s, u"ODVOBV"_s}, {u"TABLE313"_s, u"ODVOSI"_s},
        {u"TABLE314"_s, u"ODVSTA"_s}, {u"TABLE340"_s, u"ODSRVD"_s}, {u"TABLE400"_s, u"TOSJ"_s},
    };
    for (const auto &[code, table] : seeded) {
        SCOPED_TRACE(table.toStdString());
        ASSERT_TRUE(run(code));
        // The count after the first run is the measure for the second, so this test does not
        // depend on how many rows each list has.
        const int seededRows = count(db(), table);
        EXPECT_GT(seededRows, 0);
        // A list with its rows, then an emptied one: neither is filled again.
        ASSERT_TRUE(run(code));
        EXPECT_EQ(count(db(), table), seededRows);
        ASSERT_TRUE(tryExec(u"DELETE FROM "_s + table));
        // The table is empty but still exists. Existence alone decides about seeding, so rows that
        // a user deleted do not come back.
        ASSERT_TRUE(run(code));
        EXPECT_EQ(count(db(), table), 0);
    }
}

TEST_P(PayrollTables, income_types_hold_their_codes_and_coefficients)
{
    ASSERT_TRUE(run(u"TABLE302"_s));
    const QStringList codes = column(u"SELECT ODTPRI_SIF FROM ODTPRI ORDER BY AUTOID"_s);
    ASSERT_EQ(codes.size(), 46);
    // contains() on the list compares whole strings, so 7 is not found because 57 might be there.
    for (const int absent :
         {7, 8, 9, 10, 14, 15, 16, 17, 18, 19, 20, 27, 30, 40, 45, 46, 47, 50, 64})
        EXPECT_FALSE(codes.contains(QString::number(absent))) << absent;
    // Asks for the exceptions: a row comes back when its type differs from its code, so an empty
    // result is the pass.
    EXPECT_TRUE(rows(u"SELECT ODTPRI_SIF FROM ODTPRI WHERE ODTPRI_TIP <> ODTPRI_SIF"_s).isEmpty());
    // 1.4 has no exact binary form. Narrowing the value to float gives the same rounding as the
    // literal, whether the driver returns a float or a double.
    EXPECT_EQ(valueOf(u"ODTPRI"_s, u"ODTPRI_KFC"_s, u"ODTPRI_SIF"_s, 2).toFloat(), 1.4f);
    EXPECT_EQ(valueOf(u"ODTPRI"_s, u"ODTPRI_KFC"_s, u"ODTPRI_SIF"_s, 13).toFloat(), 2.0f);
    EXPECT_EQ(valueOf(u"ODTPRI"_s, u"ODTPRI_UOZDKFC"_s, u"ODTPRI_SIF"_s, 60).toFloat(), 0.75f);
    EXPECT_EQ(valueOf(u"ODTPRI"_s, u"ODTPRI_UOZDKFC"_s, u"ODTPRI_SIF"_s, 4).toFloat(), 1.2f);
    EXPECT_EQ(rows(u"SELECT ODTPRI_NAZ, ODTPRI_NAP, ODTPRI_JOPPD_OZNSPO, ODTPRI_JOPPD_OZNPOD "
                   "FROM ODTPRI WHERE ODTPRI_SIF = 62"_s),
              QStringList{u"POTPORA/SKRAĆENO RADNO VRIJEME|Primici po osnovi potpore za očuvanje "
                          "radnih mjesta/skraćivanje radnog vremena Hrvatskog zavoda za "
                          "zapošljavanje|0000|0013"_s});
    EXPECT_EQ(column(u"SELECT ODTPRI_SIF FROM ODTPRI WHERE ODTPRI_NAP <> '' ORDER BY AUTOID"_s),
              QStringList{u"62"_s});
    // The position texts are stored nowhere.
    EXPECT_EQ(rows(u"SELECT DISTINCT ODTPRI_IP1, ODTPRI_ORSOO, ODTPRI_IP1NP1, ODTPRI_IUMOZDMO1 "
                   "FROM ODTPRI"_s),
              QStringList{u"||0|0"_s});
    // Hours or an amount on every row but the years of service; a percentage on two.
    EXPECT_EQ(column(u"SELECT ODTPRI_SIF FROM ODTPRI WHERE ODTPRI_RSAT + ODTPRI_RIZN <> 1"_s),
              QStringList{u"49"_s});
    EXPECT_EQ(column(u"SELECT ODTPRI_SIF FROM ODTPRI WHERE ODTPRI_TIZN = 'P' ORDER BY AUTOID"_s),
              (QStringList{u"44"_s, u"48"_s}));
    // DISTINCT folds equal rows into one, so a single expected string speaks for the whole list.
    // One row with another value would add a second string.
    EXPECT_EQ(
        rows(u"SELECT DISTINCT ODTPRI_AKT, ODTPRI_USR, ODTPRI_RUCI, ODTPRI_UOMR, ODTPRI_UZZS, "
             "ODTPRI_TIMESTAMP FROM ODTPRI"_s),
        QStringList{u"0|admin|0|1|1|"_s});
}

TEST_P(PayrollTables, contributions_make_their_missing_payment_templates)
{
    openCompany(u"2022"_s);
    ASSERT_TRUE(run(u"TABLE303"_s));
    // Contributions 1 and 3 both name DOP.1, so these four rows lead to three templates below. The
    // ODTDOP_NZP_PBOVD value comes back at the head of ODTNZP_PPNB: 8168 gives "8168-&OIB&-&JO&",
    // where the marks between ampersands are stored as they stand.
    EXPECT_EQ(rows(u"SELECT ODTDOP_SIF, ODTDOP_NAZ, ODTDOP_TIP, ODTDOP_STO, ODTDOP_NZP, "
                   "ODTDOP_NZP_PNAZ, ODTDOP_NZP_PADR, ODTDOP_NZP_PZRN, ODTDOP_NZP_PIBAN, "
                   "ODTDOP_NZP_PMJE, ODTDOP_NZP_PMOD, ODTDOP_NZP_PBOVD, ODTDOP_NZP_SOPL, "
                   "ODTDOP_NZP_OPIS, ODTDOP_USR FROM ODTDOP ORDER BY AUTOID"_s),
              (QStringList{
                  u"1|DOPRINOS ZA MIO I STUP|1|15|DOP.1|DRŽAVNI PRORAČUN REPUBLIKE HRVATSKE||"
                  "1001005-1863000160|HR1210010051863000160|ZAGREB|68|8168||"
                  "DOPRINOS ZA MIO I STUP|admin"_s,
                  u"2|DOPRINOS ZA MIO II STUP|2|5|DOP.2|DOPR.ZA  MIROV.OSIG. ZA STAROST NA "
                  "TEMELJU IND.KAPIT.ŠTEDNJE||1001005-1700036001|HR7610010051700036001|ZAGREB|"
                  "68|2283||DOPRINOS ZA MIO II STUP|admin"_s,
                  u"3|DOPRINOS ZA MIO I STUP|1|20|DOP.1|DRŽAVNI PRORAČUN REPUBLIKE HRVATSKE||"
                  "1001005-1863000160|HR1210010051863000160|ZAGREB|68|8168||"
                  "DOPRINOS ZA MIO I STUP|admin"_s,
                  u"51|DOPRINOS ZA ZDRAVSTVENO OSIGURANJE|3|16.5|DOP.51|HRVATSKI ZAVOD ZA "
                  "ZDRAVSTVENO OSIGURANJE-OBVEZNO ZDRAV. OSIGURANJE||1001005-1550100001|"
                  "HR6510010051550100001|ZAGREB|68|8486||DOPRINOS ZA ZDRAV. OSIGURANJE|admin"_s,
              }));
    // The template table was made for the templates: the payer is the open company, the
    // payee the contribution's.
    EXPECT_EQ(rows(u"SELECT ODTNZP_SIF, ODTNZP_GRU, ODTNZP_VPNZP, ODTNZP_PPNB, ODTNZP_UNAZ, "
                   "ODTNZP_UADR, ODTNZP_UKBR, ODTNZP_UPTT, ODTNZP_UMJE, ODTNZP_UIBAN, "
                   "ODTNZP_UZRN, ODTNZP_UDMOD, ODTNZP_UMOD, ODTNZP_UPNB, ODTNZP_PIBAN, "
                   "ODTNZP_PNAZ, ODTNZP_PADR, ODTNZP_PKBR, ODTNZP_PPTT, ODTNZP_PMJE, "
                   "ODTNZP_PZRN, ODTNZP_PDMOD, ODTNZP_PMOD, ODTNZP_OPIS, ODTNZP_HNZP, "
                   "ODTNZP_VNZP, ODTNZP_SEL, ODTNZP_AKT, ODTNZP_USR FROM ODTNZP ORDER BY AUTOID"_s),
              (QStringList{
                  u"DOP.1|DOP|HRK|8168-&OIB&-&JO&|Firma d.o.o.|Ilica 1||10000|Zagreb|"
                  "HR1210010051863000160|2360000-1101234567|HR|99||HR1210010051863000160|"
                  "DRŽAVNI PRORAČUN REPUBLIKE HRVATSKE||||ZAGREB|1001005-1863000160|HR|68|"
                  "DOPRINOS ZA MIO I STUP|0|1|0|0|"_s,
                  u"DOP.2|DOP|HRK|2283-&OIB&-&JO&|Firma d.o.o.|Ilica 1||10000|Zagreb|"
                  "HR1210010051863000160|2360000-1101234567|HR|99||HR7610010051700036001|"
                  "DOPR.ZA  MIROV.OSIG. ZA STAROST NA TEMELJU IND.KAPIT.ŠTEDNJE||||ZAGREB|"
                  "1001005-1700036001|HR|68|DOPRINOS ZA MIO II STUP|0|1|0|0|"_s,
                  u"DOP.51|DOP|HRK|8486-&OIB&-&JO&|Firma d.o.o.|Ilica 1||10000|Zagreb|"
                  "HR1210010051863000160|2360000-1101234567|HR|99||HR6510010051550100001|"
                  "HRVATSKI ZAVOD ZA ZDRAVSTVENO OSIGURANJE-OBVEZNO ZDRAV. OSIGURANJE||||"
                  "ZAGREB|1001005-1550100001|HR|68|DOPRINOS ZA ZDRAV. OSIGURANJE|0|1|0|0|"_s,
              }));
    // A null does not equal 0 in SQL, so a count of three proves that the zero amount was written
    // into each template. The date is the opposite case and has to stay null.
    EXPECT_EQ(column(u"SELECT COUNT(*) FROM ODTNZP WHERE ODTNZP_IZNOS = 0"_s), QStringList{u"3"_s});
    EXPECT_EQ(column(u"SELECT COUNT(*) FROM ODTNZP WHERE ODTNZP_DVAL IS NULL"_s),
              QStringList{u"3"_s});
}

TEST_P(PayrollTables, templates_take_the_home_currency_from_2023_and_keep_existing_ones)
{
    openCompany(u"2023"_s);
    // Whatever the home currency's label is, not a fixed "EUR".
    app().settings.DcfgVal = u"XEU"_s;
    ASSERT_TRUE(run(u"TABLE309"_s));
    // Puts a user's own DOP.2 in place before the contributions look for their templates. This
    // needs the template table, which is why TABLE309 is run first.
    ASSERT_TRUE(tryExec(u"INSERT INTO ODTNZP (ODTNZP_SIF, ODTNZP_GRU, ODTNZP_PPNB) "
                        "VALUES ('DOP.2', 'MOJA', 'vlastiti')"_s));
    ASSERT_TRUE(run(u"TABLE303"_s));
    // DOP.2 keeps its group and text, and even its empty currency is not filled in. It comes first
    // because it was inserted before the run, and just the two missing templates follow it.
    EXPECT_EQ(rows(u"SELECT ODTNZP_SIF, ODTNZP_GRU, ODTNZP_VPNZP, ODTNZP_PPNB FROM ODTNZP "
                   "ORDER BY AUTOID"_s),
              (QStringList{u"DOP.2|MOJA||vlastiti"_s, u"DOP.1|DOP|XEU|8168-&OIB&-&JO&"_s,
                           u"DOP.51|DOP|XEU|8486-&OIB&-&JO&"_s}));
}

TEST_P(PayrollTables, templates_are_written_into_a_template_table_of_another_shape)
{
    ASSERT_NO_FATAL_FAILURE(
        makeWithColumnType(u"TABLE309"_s, u"ODTNZP"_s, u"ODTNZP_SZB"_s, TypeCode::Integer));
    // Makes sure that the check really refuses this table. Otherwise the success further down
    // would prove nothing.
    ASSERT_FALSE(TableByCode(db(), u"TABLE309"_s, QString(), checkingStructure()));
    // Drops what the refusal above may have shown, so that the last expectation speaks of the
    // TABLE303 run alone.
    services().messages().shown.clear();

    openCompany(u"2024"_s);
    // Here the check is on in the application's own options, not in a copy of the settings. The
    // contributions must still write into the template table although it does not match its
    // definition.
    app().options.OptTableStructure = 1;
    ASSERT_TRUE(run(u"TABLE303"_s));
    EXPECT_EQ(column(u"SELECT ODTNZP_SIF FROM ODTNZP ORDER BY AUTOID"_s),
              (QStringList{u"DOP.1"_s, u"DOP.2"_s, u"DOP.51"_s}));
    EXPECT_TRUE(services().messages().shown.empty())
        << services().messages().prompts().join(u'\n').toStdString();
}

TEST_P(PayrollTables, a_value_its_field_refuses_leaves_only_that_field_empty)
{
    openCompany(u"2023"_s);
    // A foreign IBAN longer than the template's field, and a currency label longer than its.
    app().CurrentCompany->CompanyIban = u"DE89 3704 0044 0532 0130 00"_s;
    // Four letters, where the labels that the other tests store have three. The IBAN above has 22
    // characters without its spaces, one more than the Croatian one.
    app().settings.DcfgVal = u"EURO"_s;
    ASSERT_TRUE(run(u"TABLE303"_s));
    // Unlike the units' texts, these values are not cut: ODTNZP_VPNZP and ODTNZP_UIBAN stay empty,
    // seen as the three bars after the code. The rest of the row is written, and so are all three
    // templates.
    EXPECT_EQ(rows(u"SELECT ODTNZP_SIF, ODTNZP_VPNZP, ODTNZP_UIBAN, ODTNZP_UNAZ, ODTNZP_UZRN, "
                   "ODTNZP_PIBAN, ODTNZP_OPIS FROM ODTNZP ORDER BY AUTOID"_s),
              (QStringList{
                  u"DOP.1|||Firma d.o.o.|2360000-1101234567|HR1210010051863000160|"
                  "DOPRINOS ZA MIO I STUP"_s,
                  u"DOP.2|||Firma d.o.o.|2360000-1101234567|HR7610010051700036001|"
                  "DOPRINOS ZA MIO II STUP"_s,
                  u"DOP.51|||Firma d.o.o.|2360000-1101234567|HR6510010051550100001|"
                  "DOPRINOS ZA ZDRAV. OSIGURANJE"_s,
              }));
}

TEST_P(PayrollTables, contributions_made_in_another_database_keep_their_templates_there)
{
    openCompany(u"2024"_s);
    app().CompanyDatabase = std::make_unique<SyLibClsDataBase>();
    ASSERT_TRUE(openSecondConnection(*app().CompanyDatabase));
    // Makes an empty template table on the first database too. Templates sent to the wrong side
    // would have a place to land there and would be counted at the end.
    ASSERT_TRUE(run(u"TABLE309"_s));

    SyLibClsDataBase &other = otherDatabase();
    // The database is passed in directly, since the contributions have to follow it and not the
    // application's open company database.
    ASSERT_TRUE(TableByCode(other, u"TABLE303"_s, QString(), settings()));
    EXPECT_EQ(count(other, u"ODTDOP"_s), 4);
    EXPECT_EQ(
        statementRows(other, u"SELECT ODTNZP_SIF, ODTNZP_VPNZP FROM ODTNZP ORDER BY AUTOID"_s),
        (QStringList{u"DOP.1|EUR"_s, u"DOP.2|EUR"_s, u"DOP.51|EUR"_s}));
    EXPECT_EQ(count(db(), u"ODTNZP"_s), 0);
    // Destroys the second connection object here, before the fixture's own TearDown runs.
    app().CompanyDatabase.reset();
}

TEST_P(PayrollTables, allowance_and_contribution_report_lists_hold_their_rows)
{
    struct Case
    {
        QString code;
        QString table;
        int rows;
    };
    const Case cases[] = {
        {u"TABLE304"_s, u"ODTOLA"_s, 14}, {u"TABLE307"_s, u"ODTNIO"_s, 1},
        {u"TABLE311"_s, u"ODVOBR"_s, 14}, {u"TABLE312"_s, u"ODVOBV"_s, 15},
        {u"TABLE313"_s, u"ODVOSI"_s, 29}, {u"TABLE314"_s, u"ODVSTA"_s, 6},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(run(c.code));
        EXPECT_EQ(count(db(), c.table), c.rows) << c.table.toStdString();
    }
    EXPECT_EQ(valueOf(u"ODTOLA"_s, u"ODTOLA_KFC"_s, u"ODTOLA_SIF"_s, 22).toFloat(), 0.7f);
    EXPECT_EQ(valueOf(u"ODTOLA"_s, u"ODTOLA_KFC"_s, u"ODTOLA_SIF"_s, 30).toFloat(), 6.0f);
    EXPECT_EQ(rows(u"SELECT DISTINCT ODTOLA_AKT, ODTOLA_USR, ODTOLA_TIMESTAMP FROM ODTOLA"_s),
              QStringList{u"0|admin|"_s});
    EXPECT_EQ(rows(u"SELECT ODTNIO_SIF, ODTNIO_NAZ, ODTNIO_TIP, ODTNIO_IZN, ODTNIO_STA, "
                   "ODTNIO_AKT, ODTNIO_USR FROM ODTNIO"_s),
              QStringList{u"22|BOLOVANJE NA TERET FONDA|1|0|0|0|admin"_s});
    // These codes are texts, so the key is passed as one.
    EXPECT_EQ(valueOf(u"ODVOSI"_s, u"ODVOSI_NAZ"_s, u"ODVOSI_SIF"_s, u"19"_s).toString(),
              u"Za osobu za plaću, ostala primanja koja se smatraju plaćom ili drugi dohodak ~ija "
              "je ukupna osnovica u toj godini viša od propisane najviše godišnje osnovice"_s);
    EXPECT_EQ(
        valueOf(u"ODVOSI"_s, u"ODVOSI_NAZ"_s, u"ODVOSI_SIF"_s, u"51"_s).toString(),
        u"Za osiguranika za vrijeme korištenja obveznog porodnog dopusta ... na teret HZZO-a"_s);
    EXPECT_EQ(column(u"SELECT ODVSTA_SIF FROM ODVSTA ORDER BY AUTOID"_s),
              (QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
    // Read in the order of writing, so the first and last codes also pin where the list begins and
    // ends. As texts they keep the leading zero of "00".
    const QStringList calculations = column(u"SELECT ODVOBR_SIF FROM ODVOBR ORDER BY AUTOID"_s);
    EXPECT_EQ(calculations.first(), u"00"_s);
    EXPECT_EQ(calculations.last(), u"99"_s);
    EXPECT_FALSE(calculations.contains(u"02"_s));
    EXPECT_EQ(valueOf(u"ODVOBV"_s, u"ODVOBV_NAZ"_s, u"ODVOBV_SIF"_s, u"13"_s).toString(),
              u"poslodavac radnika za poslove u kućanstvu"_s);
}

TEST_P(PayrollTables, working_time_codes_carry_their_income_types_and_the_time_of_writing)
{
    // Must be set before the run, because the seed takes the time while it writes. Month, day,
    // hour, minute and second are all below ten, so the expected 20250304050607 also proves that
    // they are padded to two digits.
    setSeedClock([] { return QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)); });
    ASSERT_TRUE(run(u"TABLE340"_s));
    const QStringList all = rows(u"SELECT ODSRVD_POZ, ODSRVD_OZN, ODSRVD_PRI FROM ODSRVD "
                                 "ORDER BY AUTOID"_s);
    ASSERT_EQ(all.size(), 21);
    EXPECT_EQ(all.first(), u"1|BRS|1"_s);
    EXPECT_EQ(all.last(), u"21|SIR|0"_s);
    // Four of the 21 codes point to an income type, and the rest hold 0.
    EXPECT_EQ(rows(u"SELECT ODSRVD_POZ, ODSRVD_PRI FROM ODSRVD WHERE ODSRVD_PRI <> 0 "
                   "ORDER BY ODSRVD_POZ"_s),
              (QStringList{u"1|1"_s, u"12|31"_s, u"13|38"_s, u"15|21"_s}));
    // One distinct row means that all 21 share the same timestamp. The user is empty here, where
    // the other lists have "admin".
    EXPECT_EQ(rows(u"SELECT DISTINCT ODSRVD_AKT, ODSRVD_USR, ODSRVD_TIMESTAMP FROM ODSRVD"_s),
              QStringList{u"0||20250304050607"_s});
    EXPECT_EQ(valueOf(u"ODSRVD"_s, u"ODSRVD_NAZ"_s, u"ODSRVD_POZ"_s, 16).toString(),
              u"Rodiljni i rod.dopust"_s);
}

// TEST_P only describes the tests. They run once the suite is instantiated with its parameters,
// here the engines.
ZORVU_ENGINE_TESTS(PayrollTables);

} // namespace
