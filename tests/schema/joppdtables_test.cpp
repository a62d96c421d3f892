/*
 * Checks the JOPPD tables and the code lists that are filled when their tables are made.
 * makeLists() runs the five list definitions, and the tests compare the stored rows with fixed
 * counts, codes and wording, or with the built-in rows the lists are filled from. The yearly
 * tables JOPPDZOBR and JOPPDPOBR are checked for columns and keys. The remaining tests cover when
 * a definition does nothing: the table already exists, the existence check is switched off, or the
 * gate is closed.
 */
#include <schema/engine/joppdseeds.h>
#include <schema/engine/joppdtables.h>
#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/appservices.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/goldencolumns.h>
#include "tablefixture.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

// The order matters to the check of incomplete texts, which collects its findings list by list.
const QStringList kLists = {u"JOPPDTPIZ"_s, u"JOPPDTSPO"_s, u"JOPPDTPOD"_s, u"JOPPDTNPR"_s,
                            u"JOPPDTNIO"_s};

class JoppdTables : public zorvu::test::SchemaTableTest
{
protected:
    // The code and text of one row of a list.
    QString text(const QString &table, const QString &code)
    {
        QSqlQuery q(db().Connection());
        q.prepare(u"SELECT "_s + table + u"_NAZ FROM "_s + table + u" WHERE "_s + table +
                  u"_SIF = ?"_s);
        // The codes of JOPPDTPIZ are numbers, those of the other lists are text, where "05" must
        // keep its leading zero.
        q.addBindValue(table == u"JOPPDTPIZ"_s ? QVariant(code.toInt()) : QVariant(code));
        EXPECT_TRUE(q.exec());
        return q.next() ? q.value(0).toString() : u"<none>"_s;
    }

    // The lists are made one by one. ASSERT leaves only this helper, so the calling test goes on
    // after a failure here.
    void makeLists()
    {
        for (const auto &code :
             {u"TABLE851"_s, u"TABLE852"_s, u"TABLE853"_s, u"TABLE854"_s, u"TABLE855"_s})
            ASSERT_TRUE(run(code)) << code.toStdString();
    }
};

TEST_P(JoppdTables, tables_read_back_as_pinned)
{
    struct Case
    {
        QString code;
        QString name;
        QString table;
        QString golden;
        QString indexColumns;
        bool unique;
    };
    // An empty name gives the table of the working year, a passed name such as JOPPDZOBR2023 its
    // own year. The code lists have no year: TABLE851 ignores the passed DRUGO and still makes
    // JOPPDTPIZ.
    const Case cases[] = {
        {u"TABLE857"_s, QString(), u"JOPPDZOBR2024"_s, u"JOPPDZOBR"_s, u"JOPPDZOBR_IDENT"_s, true},
        {u"TABLE857"_s, u"JOPPDZOBR2023"_s, u"JOPPDZOBR2023"_s, u"JOPPDZOBR"_s,
         u"JOPPDZOBR_IDENT"_s, true},
        {u"TABLE858"_s, QString(), u"JOPPDPOBR2024"_s, u"JOPPDPOBR"_s,
         u"JOPPDPOBR_IDENT+JOPPDPOBR_POZ"_s, false},
        {u"TABLE851"_s, u"DRUGO"_s, u"JOPPDTPIZ"_s, u"JOPPDTPIZ"_s, u"JOPPDTPIZ_SIF"_s, true},
        {u"TABLE852"_s, QString(), u"JOPPDTSPO"_s, u"JOPPDTSPO"_s, u"JOPPDTSPO_SIF"_s, true},
        {u"TABLE853"_s, QString(), u"JOPPDTPOD"_s, u"JOPPDTPOD"_s, u"JOPPDTPOD_SIF"_s, true},
        {u"TABLE854"_s, QString(), u"JOPPDTNPR"_s, u"JOPPDTNPR"_s, u"JOPPDTNPR_SIF"_s, true},
        {u"TABLE855"_s, QString(), u"JOPPDTNIO"_s, u"JOPPDTNIO"_s, u"JOPPDTNIO_SIF"_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        ASSERT_TRUE(run(c.code, c.name));
        TableStruct columns;
        ASSERT_TRUE(db().DatabaseTable_Columns(c.table, &columns));
        EXPECT_TRUE(zorvu::test::matchesGoldenColumns(c.golden, columns));
        IndexStruct indexes;
        ASSERT_TRUE(db().DatabaseTable_Indexes(c.table, &indexes));
        // Searches by name, the table's name with 1 appended, so the check does not depend on the
        // order or number of indexes.
        const auto found = std::find_if(indexes.cbegin(), indexes.cend(),
                                        [&](const auto &i) { return i.name == c.table + u'1'; });
        ASSERT_NE(found, indexes.cend());
        EXPECT_EQ(found->columns, c.indexColumns);
        EXPECT_EQ(found->unique, c.unique);
    }
    EXPECT_FALSE(exists(u"DRUGO"_s));

    // The identifier 240311 may occur once among the forms, so the second insert must fail.
    const QString ident = u"INSERT INTO JOPPDZOBR2024 (JOPPDZOBR_IDENT) VALUES ('240311')"_s;
    EXPECT_TRUE(tryExec(ident));
    EXPECT_FALSE(tryExec(ident));
    // The index on the lines is not unique: the same identifier and position go in twice. A line
    // without its identifier is refused.
    const QString line =
        u"INSERT INTO JOPPDPOBR2024 (JOPPDPOBR_IDENT, JOPPDPOBR_POZ) VALUES ('240311', 1)"_s;
    EXPECT_TRUE(tryExec(line));
    EXPECT_TRUE(tryExec(line));
    EXPECT_FALSE(tryExec(u"INSERT INTO JOPPDPOBR2024 (JOPPDPOBR_POZ) VALUES (2)"_s));
}

TEST_P(JoppdTables, new_lists_hold_the_official_rows)
{
    makeLists();
    struct Case
    {
        QString table;
        int rows;
        int marked;
        int groups;
    };
    // `marked` counts rows with _AKT = 1 and `groups` counts codes that are ranges, such as
    // 0001-0019. JOPPDTPOD has 22 ranges but 20 marked rows.
    const Case cases[] = {
        {u"JOPPDTPIZ"_s, 14, 0, 0}, {u"JOPPDTSPO"_s, 110, 20, 20}, {u"JOPPDTPOD"_s, 244, 20, 22},
        {u"JOPPDTNPR"_s, 75, 0, 0}, {u"JOPPDTNIO"_s, 8, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        EXPECT_EQ(count(db(), c.table), c.rows);
        EXPECT_EQ(
            column(u"SELECT AUTOID FROM "_s + c.table + u" WHERE "_s + c.table + u"_AKT = 1"_s)
                .size(),
            c.marked);
        // The text match with LIKE is left out for JOPPDTPIZ, whose codes are numbers.
        if (c.table != u"JOPPDTPIZ"_s) {
            EXPECT_EQ(column(u"SELECT AUTOID FROM "_s + c.table + u" WHERE "_s + c.table +
                             u"_SIF LIKE '%-%'"_s)
                          .size(),
                      c.groups);
        }
        // The user field is the empty text on every row.
        EXPECT_EQ(
            column(u"SELECT DISTINCT COALESCE("_s + c.table + u"_USR, 'null') FROM "_s + c.table),
            QStringList{QString(u""_s)});
    }
    QStringList submitters, nonTaxable;
    for (int i = 1; i <= 14; ++i)
        submitters << QString::number(i);
    // This list starts with a one-digit 0 and goes on with 01 to 74, which makes its 75 rows.
    nonTaxable << u"0"_s;
    for (int i = 1; i <= 74; ++i)
        nonTaxable << QString::number(i).rightJustified(2, u'0');
    EXPECT_EQ(column(u"SELECT JOPPDTPIZ_SIF FROM JOPPDTPIZ ORDER BY AUTOID"_s), submitters);
    EXPECT_EQ(column(u"SELECT JOPPDTNPR_SIF FROM JOPPDTNPR ORDER BY AUTOID"_s), nonTaxable);
    EXPECT_EQ(column(u"SELECT JOPPDTNIO_SIF FROM JOPPDTNIO ORDER BY AUTOID"_s).join(u""_s),
              u"01234567"_s);
    // These are the two ranges without the mark, the difference between 22 and 20 above.
    EXPECT_EQ(column(u"SELECT JOPPDTPOD_SIF FROM JOPPDTPOD WHERE JOPPDTPOD_SIF LIKE '%-%' AND "
                     "JOPPDTPOD_AKT = 0 ORDER BY AUTOID"_s),
              (QStringList{u"0041-0049"_s, u"0061-0069"_s}));
}

TEST_P(JoppdTables, group_headings_stand_above_their_codes)
{
    makeLists();
    const auto firstCodes = [&](const QString &table, int n) {
        QStringList codes;
        QSqlQuery q(db().Connection());
        // Runs the statement that joppdCodeListStatement builds, so it is its ORDER BY that is
        // tested and not the order of insertion.
        EXPECT_TRUE(q.exec(joppdCodeListStatement(db().dialect(), table)));
        // The size is tested before next(), so no further row is fetched once n codes are there.
        while (codes.size() < n && q.next())
            codes << q.value(table + u"_SIF"_s).toString();
        return codes;
    };
    // 0001-0299, 0001-0019 and 0001 share their first four characters. Among such equals the wider
    // range comes first, then the narrower one, then the single code, so a heading is above what
    // it covers.
    EXPECT_EQ(firstCodes(u"JOPPDTSPO"_s, 4),
              (QStringList{u"0000"_s, u"0001-0299"_s, u"0001-0019"_s, u"0001"_s}));
    EXPECT_EQ(firstCodes(u"JOPPDTPOD"_s, 3), (QStringList{u"0000"_s, u"0001-0019"_s, u"0001"_s}));
    EXPECT_TRUE(joppdCodeListStatement(db().dialect(), u"JOPPDTPOD"_s)
                    .contains(u"substr(JOPPDTPOD_SIF, 1, 4)"_s));
}

TEST_P(JoppdTables, texts_are_the_official_wording)
{
    makeLists();
    struct Case
    {
        QString table;
        QString code;
        QString text;
    };
    // Some rows have no real description but must be there: 0000 has its own code as text and 05
    // says Brisano.
    const Case cases[] = {
        {u"JOPPDTSPO"_s, u"5002"_s,
         u"Osiguranik upućen na službeni put u inozemstvo u trajanju do 30 dana"_s},
        {u"JOPPDTSPO"_s, u"0000"_s, u"0000"_s},
        {u"JOPPDTNPR"_s, u"05"_s, u"Brisano"_s},
        {u"JOPPDTPOD"_s, u"5810"_s,
         u"Obveza doprinosa prema izabranoj višoj osnovici za obračun doprinosa (koeficijent 1,5)"_s},
        {u"JOPPDTPIZ"_s, u"14"_s, u"Poslodavac digitalna radna platforma"_s},
        {u"JOPPDTNIO"_s, u"4"_s, u"Isplata u gotovini"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(c.table, c.code), c.text) << c.code.toStdString();
    EXPECT_TRUE(
        text(u"JOPPDTNPR"_s, u"17"_s)
            .startsWith(u"Naknade prijevoznih troškova i noćenja na službenom putovanju"_s));
    // Longer official texts are kept cut at 250 characters, a closing blank included.
    EXPECT_EQ(text(u"JOPPDTNPR"_s, u"01"_s).size(), 250);
    const QString cut = text(u"JOPPDTNPR"_s, u"01"_s);
    // Entry 1 is code 01, as the list starts with 0. Comparing with the built-in row, which also
    // ends in a blank, shows that the column neither trims nor cuts the text further.
    EXPECT_EQ(cut, joppdBuiltInRows(u"JOPPDTNPR"_s).at(1).text);
    EXPECT_TRUE(cut.endsWith(u' '));
}

// A plain TEST without a database: it looks only at the built-in rows.
TEST(JoppdListData, rows_whose_text_is_incomplete)
{
    // Rows no source gives a text for, and rows of which only the opening words are known.
    QStringList empty;
    for (const auto &table : kLists)
        for (const auto &row : joppdBuiltInRows(table))
            if (row.text.isEmpty())
                empty << table + u' ' + row.code;
    // Pins the gaps in list order and then row order. Filling in one of these texts means removing
    // its entry here.
    EXPECT_EQ(empty, (QStringList{u"JOPPDTPOD 0014"_s, u"JOPPDTPOD 4056"_s, u"JOPPDTPOD 4057"_s,
                                  u"JOPPDTNPR 74"_s}));

    struct Opening
    {
        QString table;
        QString code;
        QString words;
    };
    const Opening openings[] = {
        {u"JOPPDTNPR"_s, u"17"_s,
         u"Naknade prijevoznih troškova i noćenja na službenom putovanju u visini stvarnih "
         "izdataka i dnevnice do propisanog iznosa"_s},
        {u"JOPPDTPOD"_s, u"0301-0319"_s,
         u"Mirovine koje isplaćuje HZMO, a koje ne podliježu obvezi posebnog doprinosa"_s},
        {u"JOPPDTPOD"_s, u"0321-0329"_s,
         u"Mirovine koje isplaćuje HZMO, a koje podliježu obvezi posebnog doprinosa"_s},
        {u"JOPPDTPOD"_s, u"0501-0539"_s,
         u"Obveze doprinosa po osnovi rada u drugoj državi članici Europske unije"_s},
    };
    for (const auto &o : openings) {
        const auto rows = joppdBuiltInRows(o.table);
        const auto it = std::find_if(rows.cbegin(), rows.cend(),
                                     [&](const auto &r) { return r.code == o.code; });
        ASSERT_NE(it, rows.cend()) << o.code.toStdString();
        // Compared for equality, not as a beginning: the rows hold just these words, so a fuller
        // text has to be entered here as well.
        EXPECT_EQ(it->text, o.words) << o.code.toStdString();
    }
}

TEST_P(JoppdTables, existing_list_is_kept_and_a_dropped_one_comes_back)
{
    makeLists();
    // Leaves three of the 75 rows. If the definition seeded an existing table again, the count
    // after the next run would not stay at 3.
    ASSERT_TRUE(tryExec(u"DELETE FROM JOPPDTNPR WHERE JOPPDTNPR_SIF NOT IN ('0', '01', '17')"_s));
    ASSERT_TRUE(run(u"TABLE854"_s));
    EXPECT_EQ(count(db(), u"JOPPDTNPR"_s), 3);

    // The refresh: drop, then run the definition as the process runs it, check switched on.
    auto &options = app().options;
    // With the option at 0 the definition returns true but makes nothing, so a true result alone
    // does not prove that the table exists.
    options.OptTableExist = 0;
    ASSERT_TRUE(db().DatabaseTable_Delete(u"JOPPDTNPR"_s));
    ASSERT_TRUE(TableByCode(db(), u"TABLE854"_s, QString()));
    EXPECT_FALSE(exists(u"JOPPDTNPR"_s));
    {
        // Switches the check on for this block and puts the old value back at its end; the 0
        // expected after the block confirms that.
        ScopedTableExistCheck check;
        ASSERT_TRUE(TableByCode(db(), u"TABLE854"_s, QString()));
    }
    EXPECT_EQ(options.OptTableExist, 0);
    EXPECT_EQ(count(db(), u"JOPPDTNPR"_s), 75);

    // A creation that leaves no table: false, nothing seeded.
    ASSERT_TRUE(db().DatabaseTable_Delete(u"JOPPDTNIO"_s));
    ASSERT_TRUE(tryExec(u"CREATE TABLE BLOK (A INTEGER)"_s));
    // An index now holds the name JOPPDTNIO, so the table cannot be created under it.
    ASSERT_TRUE(tryExec(u"CREATE INDEX JOPPDTNIO ON BLOK (A)"_s));
    EXPECT_FALSE(run(u"TABLE855"_s));
    EXPECT_FALSE(exists(u"JOPPDTNIO"_s));
}

TEST_P(JoppdTables, closed_gate_creates_nothing)
{
    // A 0 as the last argument closes the gate. That counts as success, not as an error, so the
    // proof is the empty list of tables in the whole database.
    for (const auto &code : {u"TABLE851"_s, u"TABLE852"_s, u"TABLE853"_s, u"TABLE854"_s,
                             u"TABLE855"_s, u"TABLE857"_s, u"TABLE858"_s})
        EXPECT_TRUE(run(code, QString(), 0)) << code.toStdString();
    QStringList tables;
    ASSERT_TRUE(db().dialect().tableNames(db().Connection(), &tables, nullptr));
    EXPECT_TRUE(tables.isEmpty()) << tables.join(u' ').toStdString();
}

// A TEST_P body runs only for parameters supplied by an instantiation of its suite, so the suite
// name here must match the fixture's.
ZORVU_ENGINE_TESTS(JoppdTables);

} // namespace
