/*
 * Checks the work sets that the TmpRs builders return: their text fields, row counts, code order
 * and selected or complete texts. The fixed lists are run without a database under a chosen
 * working year, while the country list is read from a table on each of two engines. In both cases
 * a builder is called after the year or the table rows are in place, and the set it returns is
 * walked with the helpers column and shape. Walking moves the set's current row, so the order of
 * reads and rewinds inside a test matters.
 */
#include <codelists/engine/sy_tmprs.h>

#include <schema/engine/tableregistry.h>

#include <core/engine/appservices.h>
#include <core/engine/fieldtype.h>
#include <core/engine/sylibclserrorhandler.h>

#include <support/enginefixture.h>

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

using namespace zorvu;
using namespace zorvu::codelists::sy_tmprs;
using namespace Qt::Literals::StringLiterals;
using core::app;
using WorkSet = std::unique_ptr<core::Recordset>;

namespace {

// Every row of a field from the set's current row on, as the picker and the checks walk it.
QStringList column(core::Recordset &set, const QString &field)
{
    // The walk starts at the current row and leaves the set at EOF. A caller that wants to read or
    // search the set afterwards has to move it back first, and a caller that passes a set already
    // at EOF gets an empty list.
    QStringList values;
    for (; !set.isEOF(); set.moveNext())
        values << set.text(field);
    return values;
}

// The fields of a work set: name and size, all text.
QStringList shape(const core::Recordset &set)
{
    // A text field NZPDZEM_OZN of size 255 becomes "NZPDZEM_OZN 255". A field of another type gets
    // " not text" appended, so one string comparison covers name, size, type and field order.
    QStringList out;
    for (const core::RecordsetField &f : set.fields())
        out << u"%1 %2%3"_s.arg(f.name)
                   .arg(f.definedSize)
                   .arg(f.type == core::FieldType::Text ? QString() : u" not text"_s);
    return out;
}

// The builder is stored as a callable, not as a finished set, so the set is built inside the test
// body, after SetUp has chosen the working year.
struct Expected
{
    // Only labels the failure output; nothing is looked up by it.
    const char *builder;
    std::function<WorkSet()> build;
    QStringList fields;
    int rows;
    // Left empty for lists where only fields, count and order are checked.
    QString code; // a row looked up by its code ...
    QString name; // ... and its name
};

// A plain UTF-16 array, turned into a QString through its terminating null where the table is
// built.
const char16_t kField8Code3[] =
    u"Ostali mjeseci unutar obveznog osiguranja/korištenja prava po osnovi za koju je izvršen "
    u"obračun";

// Each list as built in working year 2024: its fields, its count of rows and one row.
std::vector<Expected> expectedLists()
{
    // The code field has to come first and the name field second, because the test takes them by
    // position. An entry with one field, such as NZPNAMPLA, must leave its code empty, or the
    // lookup would read a second field that does not exist.
    return {
        {"JOPPDT71",
         TmpRsJOPPDT71,
         {u"JOPPDT71_SIF 1"_s, u"JOPPDT71_NAZ 250"_s},
         5,
         u"4"_s,
         u"Podnositelj po osnovi isplaćenog primitka/osnovice za obračun doprinosa ima obvezu "
         "obračuna dodatnog doprinosa za mirovinsko osiguranje za staž osiguranja s povećanim "
         "trajanjem kada se 12 mjeseci računa kao 18 mjeseci"_s},
        {"JOPPDT8",
         TmpRsJOPPDT8,
         {u"JOPPDT8_SIF 1"_s, u"JOPPDT8_NAZ 250"_s},
         6,
         u"3"_s,
         QString::fromUtf16(kField8Code3)},
        {"JOPPDT9",
         TmpRsJOPPDT9,
         {u"JOPPDT9_SIF 1"_s, u"JOPPDT9_NAZ 250"_s},
         4,
         u"3"_s,
         u"Osiguranik prijavljen na polovicu punog radnog vremena radi njege djeteta s teškoćama "
         "u razvoju"_s},
        {"ISTORO", TmpRsISTORO, {u"ISTORO_SIF 1"_s, u"ISTORO_NAZ 40"_s}, 2, {}, {}},
        {"ISVROB",
         TmpRsISVROB,
         {u"ISVROB_SIF 1"_s, u"ISVROB_NAZ 40"_s},
         4,
         u"0"_s,
         u"Prazan obrazac"_s},
        {"ISVRPO", TmpRsISVRPO, {u"ISVRPO_SIF 2"_s, u"ISVRPO_NAZ 250"_s}, 18, u"99"_s, u"Drugo"_s},
        {"ISVRIS",
         TmpRsISVRIS,
         {u"ISVRIS_SIF 3"_s, u"ISVRIS_NAZ 40"_s},
         16,
         u"XXX"_s,
         u"Uvjeti isporuke drugačiji od gore"_s},
        {"ISMJIS", TmpRsISMJIS, {u"ISMJIS_SIF 1"_s, u"ISMJIS_NAZ 40"_s}, 3, {}, {}},
        {"ISVRPR",
         TmpRsISVRPR,
         {u"ISVRPR_SIF 1"_s, u"ISVRPR_NAZ 40"_s},
         8,
         u"7"_s,
         u"Fiksne prometne instalacije"_s},
        {"ISZEEU",
         TmpRsISZEEU,
         {u"ISZEEU_SIF 2"_s, u"ISZEEU_NAZ 40"_s},
         31,
         u"XI"_s,
         u"Ujedinjena Kraljevina (Sjeverna Irs"_s},
        {"ISZEWE",
         TmpRsISZEWE,
         {u"ISZEWE_SIF 2"_s, u"ISZEWE_NAZ 40"_s},
         245,
         u"XU"_s,
         u"Ujedinjena Kraljevina (bez Sjeverne"_s},
        {"NZPNAMPLA", TmpRsNZPNAMPLA, {u"NZPNAMPLA_SIF 255"_s}, 126, {}, {}},
    };
}

class WorkSets : public ::testing::Test
{
protected:
    // Tests that need another year overwrite this one before they call a builder.
    void SetUp() override { app().CurrentCompany->CompanyGod = u"2024"_s; }

    // Constructed with the fixture, so before SetUp runs, and new for each test; messages
    // collected by one test do not reach the next.
    test::TestServices m_services;
};

TEST_F(WorkSets, each_list_has_its_text_fields_its_rows_sorted_by_code_and_stands_first)
{
    // The checks on position, order and lookup depend on their sequence: the position is read
    // while the set is untouched, then column runs it to EOF, and the lookup has to rewind it.
    for (const Expected &e : expectedLists()) {
        SCOPED_TRACE(e.builder);
        const WorkSet set = e.build();
        ASSERT_TRUE(set);
        EXPECT_EQ(shape(*set), e.fields);
        EXPECT_EQ(set->recordCount(), e.rows);
        EXPECT_EQ(set->absolutePosition(), 1);
        // Cuts the size off the expected shape: "JOPPDT71_SIF 1" gives "JOPPDT71_SIF".
        const QString code = e.fields.front().section(u' ', 0, 0);
        const QStringList codes = column(*set, code);
        // The comparison is strict, so a repeated code fails as well as a misplaced one. Codes
        // compare as text, by character value, which puts "99" before "XI".
        for (qsizetype i = 1; i < codes.size(); ++i)
            EXPECT_LT(codes.at(i - 1), codes.at(i)) << i;
        if (e.code.isEmpty())
            continue;
        const QString name = e.fields.at(1).section(u' ', 0, 0);
        // column has left the set at EOF, so it goes back to the first row before the search.
        ASSERT_TRUE(set->moveFirst());
        ASSERT_TRUE(set->find(code + u" = '"_s + e.code + u"'"_s));
        // A true result from find is not taken as a hit; the set must also stand on a row before
        // its name is read.
        ASSERT_FALSE(set->isEOF()) << e.code.toStdString();
        EXPECT_EQ(set->text(name), e.name);
    }
    // Checked once after the loop, so it covers the builds of all the lists together.
    EXPECT_TRUE(m_services.messages().shown.empty());
}

TEST_F(WorkSets, field_7_2_follows_the_working_year_as_a_number_at_build_time)
{
    // 2023 and 2024 are the two sides of the change: three codes before it, four from it on. A
    // year that is not a number, "godina", is expected to give the same list as 2023.
    const struct
    {
        const char16_t *year;
        QStringList codes;
        const char16_t *first;
    } cases[] = {
        {u"2023",
         {u"0"_s, u"1"_s, u"2"_s},
         u"Podnositelj nije obveznik posebnog doprinosa za poticanje zapošljavanja osoba s "
         u"invaliditetom"},
        {u"2024", {u"0"_s, u"1"_s, u"2"_s, u"3"_s}, u"Stjecatelj nema pravo na umanjenje"},
        {u"2030", {u"0"_s, u"1"_s, u"2"_s, u"3"_s}, u"Stjecatelj nema pravo na umanjenje"},
        {u"godina",
         {u"0"_s, u"1"_s, u"2"_s},
         u"Podnositelj nije obveznik posebnog doprinosa za poticanje zapošljavanja osoba s "
         u"invaliditetom"},
    };
    // Takes over the first set of the loop, the one for 2023, and outlives the builds for the
    // later years. column has left it at EOF, so it is moved to its last row, code 2, before the
    // final check.
    WorkSet kept;
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.year).toStdString());
        app().CurrentCompany->CompanyGod = QString::fromUtf16(c.year);
        WorkSet set = TmpRsJOPPDT72();
        ASSERT_TRUE(set);
        // Read before column, while the new set still stands on its first row; afterwards there
        // would be no current row to read.
        EXPECT_EQ(set->text(u"JOPPDT72_NAZ"_s), QString::fromUtf16(c.first));
        EXPECT_EQ(column(*set, u"JOPPDT72_SIF"_s), c.codes);
        if (!kept)
            kept = std::move(set);
    }
    // A set built in 2023 keeps the list of its year.
    kept->moveLast();
    EXPECT_EQ(kept->text(u"JOPPDT72_NAZ"_s),
              u"Podnositelj je obveznik posebnog doprinosa za poticanje zapošljavanja osoba s "
              "invaliditetom po stopi od 0,2%"_s);
}

TEST_F(WorkSets, every_joppd_text_is_the_official_one_in_code_order)
{
    // Common beginning of the texts for codes 1 to 4 of field 7.1; each adds its number of months,
    // from 14 to 18.
    const QString submitterLiable =
        u"Podnositelj po osnovi isplaćenog primitka/osnovice za obračun doprinosa ima obvezu "
        "obračuna dodatnog doprinosa za mirovinsko osiguranje za staž osiguranja s povećanim "
        "trajanjem kada se 12 mjeseci računa kao "_s;
    // Common beginning of codes 1 and 2 in the 2023 list, which differ only in the rate, 0,1% or
    // 0,2%.
    const QString disabilityLiable =
        u"Podnositelj je obveznik posebnog doprinosa za poticanje zapošljavanja osoba s "
        "invaliditetom po stopi od "_s;
    // Common ending of codes 1 to 3 of field 8, placed after the words that tell the months apart.
    const QString basis = u"osiguranja/korištenja prava po osnovi za koju je izvršen obračun"_s;
    const struct
    {
        const char *list;
        const char16_t *year;
        std::function<WorkSet()> build;
        // The position in the list is the code, so a text inserted in the middle shifts the codes
        // of those after it.
        QStringList texts; // codes 0, 1, 2, ...
    } cases[] = {
        {"JOPPDT71",
         u"2024",
         TmpRsJOPPDT71,
         {u"Podnositelj po osnovi isplaćenog primitka/obračunane naknade ili osnovice za obračun "
          "doprinosa nema obvezu obračuna dodatnog doprinosa za mirovinsko osiguranje za staž "
          "osiguranja s povećanim trajanjem"_s,
          submitterLiable + u"14 mjeseci"_s, submitterLiable + u"15 mjeseci"_s,
          submitterLiable + u"16 mjeseci"_s, submitterLiable + u"18 mjeseci"_s}},
        {"JOPPDT72",
         u"2024",
         TmpRsJOPPDT72,
         {u"Stjecatelj nema pravo na umanjenje"_s, u"Stjecatelj ima jednog poslodavca"_s,
          u"Za stjecatelja se koriste podaci Porezne uprave o iznosu umanjenja mjesečne osnovice"_s,
          u"Stjecatelj ima više poslodavaca i dostavlja izjavu o iznosima mjesečnih bruto plaća"_s}},
        {"JOPPDT72",
         u"2023",
         TmpRsJOPPDT72,
         {u"Podnositelj nije obveznik posebnog doprinosa za poticanje zapošljavanja osoba s "
          "invaliditetom"_s,
          disabilityLiable + u"0,1%"_s, disabilityLiable + u"0,2%"_s}},
        {"JOPPDT8",
         u"2024",
         TmpRsJOPPDT8,
         {u"Po osnovi isplaćenog primitka/obračunane naknade ili osnovice za obračun doprinosa ne "
          "postoji obveza prethodnog obveznog osiguranja ili utvrđivanja prava po toj osnovi"_s,
          u"Prvi mjesec obveznog "_s + basis, u"Zadnji mjesec obveznog "_s + basis,
          u"Ostali mjeseci unutar obveznog "_s + basis,
          u"Obvezno osiguranje/korištenje prava po osnovi za koju je izvršen obračun počinje i "
          "završava unutar jednog (izvještajnog) mjeseca"_s,
          u"Obveza doprinosa nastala nakon prestanka obveznog osiguranja i ne odnosi se na "
          "određeni mjesec proveden u tom osiguranju"_s}},
        {"JOPPDT9",
         u"2024",
         TmpRsJOPPDT9,
         {u"Osiguranik nema radno vrijeme"_s, u"Osiguranik prijavljen na puno radno vrijeme"_s,
          u"Osiguranik prijavljen na nepuno radno vrijeme"_s,
          u"Osiguranik prijavljen na polovicu punog radnog vremena radi njege djeteta s "
          "teškoćama u razvoju"_s}},
    };
    for (const auto &c : cases) {
        // The year belongs in the label because JOPPDT72 appears twice, once for each of its
        // lists.
        SCOPED_TRACE(std::string(c.list) + " " + QString::fromUtf16(c.year).toStdString());
        app().CurrentCompany->CompanyGod = QString::fromUtf16(c.year);
        const WorkSet set = c.build();
        ASSERT_TRUE(set);
        // Doubles as the prefix of the field names: "JOPPDT72" leads to JOPPDT72_SIF and
        // JOPPDT72_NAZ.
        const QString list = QString::fromLatin1(c.list);
        QStringList codes;
        // The expected codes are counted off from the texts: four texts give "0", "1", "2", "3". A
        // missing or surplus row therefore fails on the codes before the texts are compared.
        for (qsizetype code = 0; code < c.texts.size(); ++code)
            codes << QString::number(code);
        EXPECT_EQ(column(*set, list + u"_SIF"_s), codes);
        // The first walk ended at EOF; without the rewind the second would return no texts.
        ASSERT_TRUE(set->moveFirst());
        EXPECT_EQ(column(*set, list + u"_NAZ"_s), c.texts);
    }
}

TEST_F(WorkSets, world_countries_sort_the_statistical_codes_into_code_order)
{
    const WorkSet set = TmpRsISZEWE();
    ASSERT_TRUE(set);
    const QStringList codes = column(*set, u"ISZEWE_SIF"_s);
    ASSERT_EQ(codes.size(), 245);
    // Compares a window of neighbours, the middle codes plus one on each side. For QA with three
    // middle codes that is five entries, QA, QP, QR, QV, RO, so a stray code between them fails
    // too. EXPECT keeps going, so the other windows are still checked after a failure.
    auto between = [&](const QString &before, const QStringList &middle, const QString &after) {
        const qsizetype at = codes.indexOf(before);
        EXPECT_GE(at, 0) << before.toStdString();
        EXPECT_EQ(codes.mid(at, middle.size() + 2),
                  QStringList{before} + middle + QStringList{after})
            << before.toStdString();
    };
    between(u"QA"_s, {u"QP"_s, u"QR"_s, u"QV"_s}, u"RO"_s);
    between(u"XC"_s, {u"XI"_s}, u"XK"_s);
    between(u"XS"_s, {u"XU"_s}, u"YE"_s);
    EXPECT_EQ(codes.last(), u"ZW"_s);

    ASSERT_TRUE(set->moveFirst());
    ASSERT_TRUE(set->find(u"ISZEWE_SIF = 'QV'"_s));
    // The expected name stops in the middle of a word after 35 characters, although the field is
    // 40 wide; the shortened text is what the list holds.
    EXPECT_EQ(set->text(u"ISZEWE_NAZ"_s), u"Zemlje i teritoriji koji nisu naved"_s);
}

TEST_F(WorkSets, payment_purposes_start_with_the_empty_row_and_keep_code_and_name_whole)
{
    const WorkSet set = TmpRsNZPNAMPLA();
    ASSERT_TRUE(set);
    const QStringList rows = column(*set, u"NZPNAMPLA_SIF"_s);
    ASSERT_EQ(rows.size(), 126);
    // Qt treats a null and an empty QString as equal here, so the check holds for either form.
    EXPECT_EQ(rows.first(), QString());
    // Together with the check on the first row this rules out a second blank row further down.
    EXPECT_EQ(rows.count(QString()), 1);
    // Code and name share the single field, joined by " - ", unlike the lists with separate _SIF
    // and _NAZ fields.
    EXPECT_TRUE(rows.contains(u"CDCD - Gotovinska isplata"_s));
    EXPECT_TRUE(rows.contains(u"WTER - Račun za vodu"_s));
}

// The country list of payment orders reads the company's country table on either engine.
class CountryWorkSet : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal assertion in the base SetUp only returns from that function, so its
        // outcome is tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Rows are written through db(), while the builder is tested against CompanyDatabase, so
        // that connection has to be open as well.
        ASSERT_TRUE(openSecondConnection(*app().CompanyDatabase));
        ASSERT_TRUE(schema::TableByCode(db(), u"TABLE107"_s, QString()));
        // Starts each test without countries, which the check for a lone empty row relies on.
        exec(u"DELETE FROM DZEM"_s);
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp was skipped or failed, so neither the services
        // nor the connection can be taken for granted. The connection is closed before the base
        // class cleans up.
        if (core::AppServices::exists() && app().CompanyDatabase)
            app().CompanyDatabase->Connection_Close();
        EngineTest::TearDown();
    }

    // Values are bound by position, in the order of the question marks. A failed assertion leaves
    // only this helper, so a test body wraps its calls in ASSERT_NO_FATAL_FAILURE to stop as well.
    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(db().Connection());
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
};

TEST_P(CountryWorkSet, an_empty_row_then_each_country_padded_to_three_and_sorted_by_code)
{
    {
        // With no countries in the table the list still has its one empty row. The inner scope
        // releases this set before the inserts begin.
        const WorkSet empty = TmpRsNZPDZEM();
        ASSERT_TRUE(empty);
        EXPECT_EQ(shape(*empty), QStringList{u"NZPDZEM_OZN 255"_s});
        EXPECT_EQ(column(*empty, u"NZPDZEM_OZN"_s), QStringList{QString()});
    }
    const QString insert = u"INSERT INTO DZEM (DZEM_OZN, DZEM_NAZ, DZEM_SIF) VALUES (?, ?, ?)"_s;
    // Inserted in name order against code order, so only the final sort gives code order.
    ASSERT_NO_FATAL_FAILURE(exec(insert, {u"HR"_s, u"Hrvatska"_s, u"191"_s}));
    ASSERT_NO_FATAL_FAILURE(exec(insert, {u"DE"_s, u"Njemačka"_s, u"276"_s}));
    ASSERT_NO_FATAL_FAILURE(exec(insert, {u"AUT"_s, u"Austrija"_s, u"040"_s}));
    const WorkSet set = TmpRsNZPDZEM();
    ASSERT_TRUE(set);
    // The code is padded to three characters before " - " is added, so "DE" gives two spaces
    // before the hyphen and "AUT" one. DZEM_SIF, filled by the inserts, does not appear in the
    // rows.
    EXPECT_EQ(
        column(*set, u"NZPDZEM_OZN"_s),
        (QStringList{QString(), u"AUT - Austrija"_s, u"DE  - Njemačka"_s, u"HR  - Hrvatska"_s}));
    EXPECT_TRUE(services().messages().shown.empty());
}

TEST_P(CountryWorkSet, a_closed_connection_is_logged_shown_and_gives_no_set)
{
    // Closed after SetUp has prepared everything, so the connection is the only thing that differs
    // from the other test.
    app().CompanyDatabase->Connection_Close();
    EXPECT_FALSE(TmpRsNZPDZEM());
    // Has to be an assertion that stops the test, since front() on an empty list would be
    // undefined.
    ASSERT_EQ(services().messages().shown.size(), 1u);
    EXPECT_TRUE(services().messages().shown.front().prompt.contains(
        u"Veza s bazom podataka tvrtke nije otvorena."_s))
        << services().messages().shown.front().prompt.toStdString();
    // The same failure must also reach the error log, with the names of the function and of its
    // module in the entry.
    QFile log(app().ErrorLog->LogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray entry = log.readAll();
    EXPECT_TRUE(entry.contains("TmpRsNZPDZEM")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("sy_tmprs")) << entry.toStdString();
}

// Runs both CountryWorkSet tests once per engine, four runs in all, with engineName supplying the
// suffix of each run's name.
INSTANTIATE_TEST_SUITE_P(Engines, CountryWorkSet,
                         ::testing::Values(test::Engine::File, test::Engine::Server),
                         test::engineName);

} // namespace
