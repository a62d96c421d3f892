#pragma once

#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/enginefixture.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

namespace zorvu::test {

// A company database on either engine in working year 2024, open as the process's company
// database, with the tables a test names made from their definitions.
class MasterDataTest : public EngineTest
{
protected:
    static constexpr int Year = 2024;

    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &app = services().services();
        app.CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
        ASSERT_TRUE(openSecondConnection(*app.CompanyDatabase));
        app.CurrentCompany->CompanyGod = QString::number(Year);
        app.user.SessionUserLogin = QStringLiteral("ana");
        app.settings.DcfgTrgBrsifadd = 1;
        app.settings.DcfgPnRelacija = 2;
    }

    void TearDown() override
    {
        if (core::AppServices::exists() && core::app().CompanyDatabase)
            core::app().CompanyDatabase->Connection_Close();
        EngineTest::TearDown();
    }

    void make(std::initializer_list<const char *> codes)
    {
        schema::TableRunSettings settings;
        settings.CompanyGod = Year;
        for (const char *code : codes)
            ASSERT_TRUE(schema::TableByCode(db(), QString::fromLatin1(code), QString(), settings))
                << code;
    }

    // Runs a statement with bound values; it must succeed.
    void run(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(db().Connection());
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString() << q.lastError().text().toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // The rows of a statement, each row's values joined by "|".
    QStringList rows(const QString &sql)
    {
        QStringList result;
        QSqlQuery q(db().Connection());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            result << row.join(u'|');
        }
        return result;
    }

    QStringList prompts() { return services().messages().prompts(); }

    // Every UPDATE of `table` fails (optionally only of the rows `when` names), as a full disk
    // or a lost link would part-way through a save.
    void failUpdatesOf(const QString &table, const QString &when = QString())
    {
        if (server()) {
            exec(db(),
                 QStringLiteral("CREATE FUNCTION fail_update() RETURNS trigger AS $$ BEGIN "
                                "RAISE EXCEPTION 'injected failure'; END $$ LANGUAGE plpgsql"));
            exec(db(), QStringLiteral("CREATE TRIGGER fail_update BEFORE UPDATE ON %1 FOR EACH ROW "
                                      "%2 EXECUTE FUNCTION fail_update()")
                           .arg(table, when.isEmpty() ? QString()
                                                      : QStringLiteral("WHEN (") + when + u')'));
        } else {
            exec(db(),
                 QStringLiteral("CREATE TRIGGER fail_update BEFORE UPDATE ON %1 %2 "
                                "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                     .arg(table, when.isEmpty() ? QString() : QStringLiteral("WHEN ") + when));
        }
    }
};

} // namespace zorvu::test
