#pragma once

#include "../masterdata/masterdatafixture.h"

#include <admin/engine/users.h>

#include <QSqlError>
#include <QSqlQuery>

namespace zorvu::test {

// Makes every insert into `table` of `db` fail (`server`: a PostgreSQL catalog), until
// dropInsertFailureOn.
inline void failEveryInsertIntoOn(core::SyLibClsDataBase &db, bool server, const QString &table)
{
    QSqlQuery q(db.Connection());
    if (server) {
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE OR REPLACE FUNCTION fail_insert() RETURNS "
                                          "trigger AS $$ BEGIN RAISE EXCEPTION 'injected "
                                          "failure'; END $$ LANGUAGE plpgsql")))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER fail_insert BEFORE INSERT ON %1 "
                                          "FOR EACH ROW EXECUTE FUNCTION fail_insert()")
                               .arg(table)))
            << q.lastError().text().toStdString();
    } else {
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER fail_insert BEFORE INSERT ON %1 "
                                          "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                               .arg(table)))
            << q.lastError().text().toStdString();
    }
}

inline void dropInsertFailureOn(core::SyLibClsDataBase &db, bool server, const QString &table)
{
    QSqlQuery q(db.Connection());
    const QString sql = server ? QStringLiteral("DROP TRIGGER fail_insert ON %1").arg(table)
                               : QStringLiteral("DROP TRIGGER fail_insert");
    ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
}

// A company database with the user, rights, unit and cash-register tables (the rights
// catalogue seeded as its table is made) and one business unit "01".
class AdminTest : public MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE001", "TABLE002", "TABLE003", "TABLE012", "TABLE104", "TABLE128"});
        run(QStringLiteral("INSERT INTO PJED (PJED_SIF, PJED_NAZ) VALUES (?, ?)"),
            {QStringLiteral("01"), QStringLiteral("Središnjica")});
    }

    // The administrator every test's session stands beside.
    void addAdministrator(const QString &login = QStringLiteral("admin"))
    {
        TestUser admin{login, QStringLiteral("Glavni Administrator")};
        admin.type = 0;
        ASSERT_EQ(insertTestUser(db(), admin), QString());
    }

    int rowsOf(const QString &table, const QString &loginField, const QString &login)
    {
        QSqlQuery q(db().Connection());
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, loginField));
        q.addBindValue(login);
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }

    // Makes every insert into `table` fail.
    void failEveryInsertInto(const QString &table) { failEveryInsertIntoOn(db(), server(), table); }

    // Makes every insert into SUSRRWD after the 19th of one login fail, as a full disk or a
    // lost connection would in the middle of a save.
    void failTwentiethRightsInsert()
    {
        // DDL runs unprepared: the server does not prepare it.
        if (server()) {
            exec(db(),
                 QStringLiteral(
                     "CREATE FUNCTION fail_twentieth() RETURNS trigger AS $$ BEGIN "
                     "IF (SELECT COUNT(*) FROM susrrwd WHERE susrrwd_usr = NEW.susrrwd_usr) >= 19 "
                     "THEN RAISE EXCEPTION 'injected failure'; END IF; RETURN NEW; END $$ "
                     "LANGUAGE plpgsql"));
            exec(db(), QStringLiteral("CREATE TRIGGER fail_twentieth BEFORE INSERT ON susrrwd "
                                      "FOR EACH ROW EXECUTE FUNCTION fail_twentieth()"));
        } else {
            exec(db(),
                 QStringLiteral(
                     "CREATE TRIGGER fail_twentieth BEFORE INSERT ON SUSRRWD WHEN (SELECT COUNT(*) "
                     "FROM SUSRRWD WHERE SUSRRWD_USR = NEW.SUSRRWD_USR) >= 19 "
                     "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
        }
    }
};

} // namespace zorvu::test
