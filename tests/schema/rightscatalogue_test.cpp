/*
 * Checks how the table of rights, SRWD, gets its 33 catalogue rows: once when the table is
 * created, and again whenever RebuildRightsCatalogue is called. A plain run of the definition
 * leaves an existing table alone, even an empty one, while a rebuild replaces whatever is there.
 * The tests spoil or empty the table first, so that the rows found afterwards can come only from
 * the call being tested. A rebuild that fails has to leave the old rows in place.
 */
#include <schema/engine/rightscatalogue.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/appservices.h>
#include <core/engine/passwords.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/enginefixture.h>

#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

class RightsCatalogueTest : public zorvu::test::EngineTest
{
protected:
    static TableRunSettings settings()
    {
        TableRunSettings s;
        s.ScfgChecktableexist = 0; // the user tables are not gated
        return s;
    }

    static QString grantsOf(SyLibClsDataBase &db, const QString &module)
    {
        QSqlQuery q(db.Connection());
        // The columns are taken by position, so the result depends on the table's column order:
        // parent, module and text first, then fifteen grant flags, 18 values in all.
        q.prepare(u"SELECT * FROM SRWD WHERE SRWD_MOD = ?"_s);
        q.addBindValue(module);
        if (!q.exec() || !q.next())
            return u"missing"_s;
        QStringList values;
        for (int i = 0; i < 18; ++i)
            values << q.value(i).toString();
        return values.join(u',');
    }

    static QStringList modulesWhere(SyLibClsDataBase &db, const QString &condition)
    {
        QSqlQuery q(db.Connection());
        QStringList modules;
        // A failed query returns a marker and not an empty list. One caller expects no modules at
        // all, and a misspelt column would otherwise pass there.
        if (!q.exec(u"SELECT SRWD_MOD FROM SRWD WHERE "_s + condition + u" ORDER BY SRWD_MOD"_s))
            return {u"query failed"_s};
        while (q.next())
            modules << q.value(0).toString();
        return modules;
    }
};

TEST_P(RightsCatalogueTest, fresh_database_gets_the_user_tables_and_only_srwd_has_rows)
{
    for (const auto &code : {u"TABLE001"_s, u"TABLE002"_s, u"TABLE003"_s, u"TABLE012"_s})
        ASSERT_TRUE(TableByCode(db(), code, QString(), settings())) << code.toStdString();
    EXPECT_EQ(count(db(), u"SUSR"_s), 0);
    EXPECT_EQ(count(db(), u"SRWD"_s), 33);
    EXPECT_EQ(count(db(), u"SUSRRWD"_s), 0);
    EXPECT_EQ(count(db(), u"SUSRJED"_s), 0);

    // SUSR_PAS holds a whole salted hash on both engines (the server enforces widths).
    const QString hash = HashPassword(u"tajna"_s);
    QSqlQuery q(db().Connection());
    q.prepare(u"INSERT INTO SUSR (SUSR_LOG, SUSR_PAS) VALUES (?, ?)"_s);
    q.addBindValue(u"ana"_s);
    // The hash is written and read back unchanged. A column too narrow for it would refuse it or
    // cut it, and a password could then no longer be checked.
    q.addBindValue(hash);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec(u"SELECT SUSR_PAS FROM SUSR"_s) && q.next());
    EXPECT_EQ(q.value(0).toString(), hash);
}

TEST_P(RightsCatalogueTest, existing_empty_srwd_is_not_refilled)
{
    ASSERT_TRUE(TableByCode(db(), u"TABLE002"_s, QString(), settings()));
    exec(db(), u"DELETE FROM SRWD"_s);
    EXPECT_TRUE(TableByCode(db(), u"TABLE002"_s, QString(), settings()));
    // The run succeeds without writing anything: the seed belongs to creating the table, not to
    // finding it empty.
    EXPECT_EQ(count(db(), u"SRWD"_s), 0);
}

TEST_P(RightsCatalogueTest, rebuild_writes_exactly_the_catalogue_rows)
{
    ASSERT_TRUE(TableByCode(db(), u"TABLE002"_s, QString(), settings()));
    // A second row for module 110000 that the catalogue does not have. It makes 34 rows, so a
    // rebuild that did not clear the table first would show in the counts.
    exec(db(),
         u"INSERT INTO SRWD (SRWD_PID, SRWD_MOD, SRWD_TXT) VALUES ('1', '110000', 'staro')"_s);

    // The second pass starts from a correct table and must end with the same 33 rows. A rebuild
    // that only added rows would give 66.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(RebuildRightsCatalogue(db()));
        EXPECT_EQ(count(db(), u"SRWD"_s), 33);
        QSqlQuery q(db().Connection());
        ASSERT_TRUE(q.exec(u"SELECT COUNT(DISTINCT SRWD_MOD) FROM SRWD"_s) && q.next());
        // 33 rows with 33 different modules means that no module is listed twice.
        EXPECT_EQ(q.value(0).toInt(), 33);
    }
    EXPECT_EQ(grantsOf(db(), u"110000"_s),
              u"110000,110000,Putni nalozi,1,1,1,1,1,1,0,0,0,0,0,0,0,0,0"_s);
    EXPECT_EQ(grantsOf(db(), u"210000"_s),
              u"200000,210000,Servis/Nalozi,1,1,1,1,1,1,1,0,0,1,1,1,0,0,0"_s);
    EXPECT_EQ(grantsOf(db(), u"200302"_s),
              u"200000,200302,Prodaja/Računi,1,1,1,1,1,1,1,0,0,1,0,0,0,0,0"_s);
    EXPECT_EQ(modulesWhere(db(), u"SRWD_PR4_R = 1 OR SRWD_PR4_W = 1 OR SRWD_PR4_D = 1"_s),
              (QStringList{u"920000"_s, u"920832"_s}));
    // The first six flags are 1 on each row and so add up to 6. A row that lacks one of them gives
    // 5 and would be listed.
    EXPECT_EQ(modulesWhere(db(), u"SRWD_PR0_R + SRWD_PR0_W + SRWD_PR0_D + SRWD_PR1_R + "
                                 u"SRWD_PR1_W + SRWD_PR1_D <> 6"_s),
              QStringList());

    // The written order is the catalogue's: row 2 is the travel orders' own module.
    const auto &rows = rightsCatalogueRows();
    // Stops the test before rows[1] and back() are used on a list of another size.
    ASSERT_EQ(rows.size(), 33u);
    EXPECT_EQ(rows[1].module, u"110000"_s);
    EXPECT_EQ(rows.back().text, u"Serijalizacija lijekova"_s);
}

TEST_P(RightsCatalogueTest, rebuild_works_on_the_database_passed)
{
    SyLibClsDataBase &other = otherDatabase();
    ASSERT_TRUE(TableByCode(db(), u"TABLE002"_s, QString(), settings()));
    // Both tables are emptied before the rebuild. The 33 rows can then come only from it, and the
    // 0 on the first database shows that it was not touched.
    exec(db(), u"DELETE FROM SRWD"_s);
    ASSERT_TRUE(TableByCode(other, u"TABLE002"_s, QString(), settings()));
    EXPECT_EQ(count(other, u"SRWD"_s), 33);
    exec(other, u"DELETE FROM SRWD"_s);

    ASSERT_TRUE(RebuildRightsCatalogue(other));
    EXPECT_EQ(count(other, u"SRWD"_s), 33);
    EXPECT_EQ(count(db(), u"SRWD"_s), 0);
}

TEST_P(RightsCatalogueTest, failed_rebuild_keeps_the_old_rows_and_is_logged)
{
    // A table of an older shape: the inserts fail on the missing grant columns.
    exec(
        db(),
        u"CREATE TABLE SRWD (SRWD_PID VARCHAR(20), SRWD_MOD VARCHAR(20), SRWD_TXT VARCHAR(255))"_s);
    exec(db(), u"INSERT INTO SRWD (SRWD_PID, SRWD_MOD, SRWD_TXT) VALUES ('1', '1', 'staro')"_s);

    EXPECT_FALSE(RebuildRightsCatalogue(db()));
    // Clearing and writing have to stand or fall together: the old row is still there after the
    // inserts have failed.
    EXPECT_EQ(count(db(), u"SRWD"_s), 1);
    QFile log(app().ErrorLog->LogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("RebuildRightsCatalogue"));
    // The failure goes to the log and to the return value, and no message is shown, so telling the
    // user is left to the caller.
    EXPECT_TRUE(services().messages().shown.empty());
}

// Gives the tests above the engines they run on; without an instantiation gtest runs none of them.
ZORVU_ENGINE_TESTS(RightsCatalogueTest);

} // namespace
