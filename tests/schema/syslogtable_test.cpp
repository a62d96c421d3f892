/*
 * Checks two system tables, the per-year log SYSL and the grid layouts SFRM, as TABLE009 and
 * TABLE004 make them. The tests contrast how the existence-check setting acts: at 0 the log is
 * still made and the layouts are not. Columns and indexes are then compared, the index through the
 * shared expectOnePlainIndex(), and rows are inserted to show which nulls and repeats the tables
 * accept.
 */
#include <core/engine/tabledef.h>

#include <support/goldencolumns.h>
#include "tablefixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// The system tables have one index each, neither primary nor unique.
class SystemTableTest : public zorvu::test::SchemaTableTest
{
protected:
    void expectOnePlainIndex(const QString &table, const QString &name, const QString &columns)
    {
        IndexStruct indexes;
        ASSERT_TRUE(db().DatabaseTable_Indexes(table, &indexes));
        // Fatal, because the lines below read the first element. It also rules out a second index.
        ASSERT_EQ(indexes.size(), 1u);
        EXPECT_EQ(indexes[0].name, name);
        EXPECT_EQ(indexes[0].columns, columns);
        EXPECT_FALSE(indexes[0].primary);
        EXPECT_FALSE(indexes[0].unique);
    }
};

class SyslogTable : public SystemTableTest
{
};

TEST_P(SyslogTable, per_year_log_is_made_with_its_columns_and_index)
{
    // Made on every call, whatever the existence-check setting says.
    ASSERT_TRUE(run(u"TABLE009"_s, QString(), 0));
    ASSERT_TRUE(exists(u"SYSL2024"_s));

    struct Column
    {
        QString name;
        int type;
        int size;
    };
    const Column expected[] = {
        {u"SYSL_MODUL"_s, TypeCode::Text, 20},     {u"SYSL_SUSR"_s, TypeCode::Text, 20},
        {u"SYSL_NUSR"_s, TypeCode::Text, 40},      {u"SYSL_DATUM"_s, TypeCode::Text, 20},
        {u"SYSL_CMD"_s, TypeCode::Text, 20},       {u"SYSL_ID"_s, TypeCode::Text, 25},
        {u"SYSL_NAPOMENA"_s, TypeCode::Text, 120}, {u"SYSL_TXT"_s, TypeCode::Memo, 0},
    };
    TableStruct columns;
    ASSERT_TRUE(db().DatabaseTable_Columns(u"SYSL2024"_s, &columns));
    ASSERT_EQ(columns.size(), std::size(expected));
    // Compared by position, so the column order counts too. Names go to upper case because an
    // engine may report them in lower case.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(columns[i].name.toUpper(), expected[i].name);
        EXPECT_EQ(columns[i].type, expected[i].type);
        // The size of the memo column is not compared.
        if (expected[i].type == TypeCode::Text) {
            EXPECT_EQ(columns[i].size, expected[i].size);
        }
        EXPECT_EQ(columns[i].attributes, FieldAttr::Nullable);
    }

    expectOnePlainIndex(u"SYSL2024"_s, u"SYSL20241"_s, u"SYSL_MODUL"_s);

    // Every column may stay empty, and one module may log many rows.
    EXPECT_TRUE(tryExec(u"INSERT INTO SYSL2024 (SYSL_MODUL) VALUES ('FIN')"_s));
    EXPECT_TRUE(tryExec(u"INSERT INTO SYSL2024 (SYSL_MODUL) VALUES ('FIN')"_s));
    EXPECT_TRUE(tryExec(u"INSERT INTO SYSL2024 (SYSL_CMD) VALUES ('X')"_s));
    EXPECT_TRUE(services().messages().shown.empty());
}

TEST_P(SyslogTable, a_given_year_name_makes_that_table_and_a_second_call_keeps_it)
{
    ASSERT_TRUE(run(u"TABLE009"_s, u"SYSL2023"_s));
    ASSERT_TRUE(exists(u"SYSL2023"_s));
    // The given name replaces the one for the working year; it is not made in addition to it.
    EXPECT_FALSE(exists(u"SYSL2024"_s));
    ASSERT_TRUE(tryExec(u"INSERT INTO SYSL2023 (SYSL_MODUL) VALUES ('FIN')"_s));
    // The row put in before this call must still be there after it, which a table dropped and made
    // anew would not give.
    ASSERT_TRUE(run(u"TABLE009"_s, u"SYSL2023"_s));
    EXPECT_EQ(column(u"SELECT SYSL_MODUL FROM SYSL2023"_s), QStringList{u"FIN"_s});
    IndexStruct indexes;
    ASSERT_TRUE(db().DatabaseTable_Indexes(u"SYSL2023"_s, &indexes));
    // The second call must not add an index either. Its name follows the table: SYSL2023 gives
    // SYSL20231.
    ASSERT_EQ(indexes.size(), 1u);
    EXPECT_EQ(indexes[0].name, u"SYSL20231"_s);
}

ZORVU_ENGINE_TESTS(SyslogTable);

class GridLayoutTable : public SystemTableTest
{
};

TEST_P(GridLayoutTable, is_gated_and_made_with_its_columns_and_index)
{
    // Gated: with the existence check off nothing is looked at.
    ASSERT_TRUE(run(u"TABLE004"_s, QString(), 0));
    // run() reported success although no table was made, so its result alone does not tell whether
    // the table exists.
    EXPECT_FALSE(exists(u"SFRM"_s));
    ASSERT_TRUE(run(u"TABLE004"_s));
    TableStruct columns;
    ASSERT_TRUE(db().DatabaseTable_Columns(u"SFRM"_s, &columns));
    EXPECT_TRUE(zorvu::test::matchesGoldenColumns(u"SFRM"_s, columns));

    expectOnePlainIndex(u"SFRM"_s, u"SFRM1"_s, u"SFRM_SIF+SFRM_POZ"_s);

    // A layout key is required; a position may repeat.
    EXPECT_FALSE(tryExec(u"INSERT INTO SFRM (SFRM_POZ) VALUES (0)"_s));
    EXPECT_TRUE(tryExec(u"INSERT INTO SFRM (SFRM_SIF, SFRM_POZ) VALUES ('PNAL', 0)"_s));
    // Same key and position as the row before; a unique index would reject it.
    EXPECT_TRUE(tryExec(u"INSERT INTO SFRM (SFRM_SIF, SFRM_POZ) VALUES ('PNAL', 0)"_s));
}

ZORVU_ENGINE_TESTS(GridLayoutTable);

} // namespace
