/*
 * Prepares a company database with a few fixed rows and lets tests add rows, query them and open
 * register lists on it. Setup rows, insert() and rows() go through the base fixture's db(), while
 * the application services hold a second connection of their own. The list recordset lives in the
 * fixture, so it has to be released before that second connection closes.
 */
#pragma once

#include <schema/engine/tableregistry.h>

#include <common/engine/registerlist.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>

#include <support/enginefixture.h>
#include <support/testsupport.h>

#include <QApplication>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zorvu::test {

// A company on either engine in working year 2025, open as the process's company database,
// with the registers and the year's order, trip and locco tables; two employees, two routes
// and two vehicles.
class TravelRegisterTest : public EngineTest
{
protected:
    // Feeds both the company's working year and the settings for creating the tables, so the two
    // agree.
    static constexpr int Year = 2025;

    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp does not end this function by itself, so it is
        // tested before the services are touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &app = services().services();
        // The object must exist first, because the next line dereferences it to open the
        // connection.
        app.CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
        ASSERT_TRUE(openSecondConnection(*app.CompanyDatabase));
        core::SyLibClsCompany &company = *app.CurrentCompany;
        company.CompanyGod = QString::number(Year);
        company.CompanyNaz = QStringLiteral("Firma d.o.o.");
        company.CompanyMje = QStringLiteral("Zagreb");
        company.CompanyGodROd = company.CompanyROd = QStringLiteral("01.01.2025");
        company.CompanyGodRDo = company.CompanyRDo = QStringLiteral("31.12.2025");
        app.user.SessionUserLogin = QStringLiteral("ana");
        app.settings.DcfgPnRelacija = 1;
        app.settings.DcfgVal = QStringLiteral("EUR");
        schema::TableRunSettings settings;
        settings.CompanyGod = Year;
        // The ASSERT inside the loop ends SetUp at the first table that cannot be created, and the
        // code in the message tells which one it was.
        for (const char *code :
             {"TABLE220", "TABLE257", "TABLE224", "TABLE110", "TABLE109", "TABLE118"})
            ASSERT_TRUE(schema::TableByCode(db(), QString::fromLatin1(code), QString(), settings))
                << code;
        // The numbers 7, 12 and 1234 order differently as numbers and as text: text order gives
        // 12, 1234, 7.
        insert(QStringLiteral("DZAP"), {{QStringLiteral("DZAP_MB"), 7},
                                        {QStringLiteral("DZAP_IME"), QStringLiteral("Ivan")},
                                        {QStringLiteral("DZAP_PRE"), QStringLiteral("Horvat")}});
        insert(QStringLiteral("DZAP"), {{QStringLiteral("DZAP_MB"), 12},
                                        {QStringLiteral("DZAP_IME"), QStringLiteral("Ana")},
                                        {QStringLiteral("DZAP_PRE"), QStringLiteral("Kovač")}});
        insert(QStringLiteral("DZAP"), {{QStringLiteral("DZAP_MB"), 1234},
                                        {QStringLiteral("DZAP_IME"), QStringLiteral("Marko")},
                                        {QStringLiteral("DZAP_PRE"), QStringLiteral("Šimić")}});
        insert(QStringLiteral("DREL"),
               {{QStringLiteral("DREL_SIF"), QStringLiteral("ZG-ST")},
                {QStringLiteral("DREL_NAZ"), QStringLiteral("Zagreb Split")},
                {QStringLiteral("DREL_OD"), QStringLiteral("Zagreb")},
                {QStringLiteral("DREL_DO"), QStringLiteral("Split")},
                {QStringLiteral("DREL_UDA"), 240}});
        // A 40-character code, with DREL_NAZ left out so that the column keeps whatever the table
        // gives it by default.
        insert(QStringLiteral("DREL"), {{QStringLiteral("DREL_SIF"), QString(40, u'R')},
                                        {QStringLiteral("DREL_OD"), QStringLiteral("Osijek")},
                                        {QStringLiteral("DREL_DO"), QStringLiteral("Pula")},
                                        {QStringLiteral("DREL_UDA"), 500}});
        // Both vehicles carry the same name, so only the code tells them apart.
        for (const char *code : {"ZG-1", "ZG-2"})
            insert(QStringLiteral("DVPS"), {{QStringLiteral("DVPS_SIF"), QString::fromLatin1(code)},
                                            {QStringLiteral("DVPS_NAZ"), QStringLiteral("Škoda")}});
    }

    // GoogleTest calls this even when SetUp stopped early, so nothing set there may be taken for
    // granted.
    void TearDown() override
    {
        // The recordset goes before the connection it reads from; as a plain member it would
        // outlive the close below.
        m_list.reset();
        if (core::AppServices::exists() && core::app().CompanyDatabase)
            core::app().CompanyDatabase->Connection_Close();
        EngineTest::TearDown();
    }

    // Pairs names and placeholders by position, so the binding loop must walk the list in the same
    // order as the first loop.
    void insert(const QString &table, const QList<std::pair<QString, QVariant>> &values)
    {
        QStringList names;
        QStringList marks;
        for (const auto &v : values) {
            names << v.first;
            marks << QStringLiteral("?");
        }
        QSqlQuery q(db().Connection());
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(table, names.join(u','), marks.join(u','))));
        for (const auto &v : values)
            q.addBindValue(v.second);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    // Turns each row into one text with cells split by "|", so a test can compare a whole result
    // with a string list. NULL and empty text both give an empty cell: 7, Ivan, NULL becomes
    // "7|Ivan|".
    QStringList rows(const QString &sql)
    {
        QStringList result;
        QSqlQuery q(db().Connection());
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            result << row.join(u'|');
        }
        return result;
    }

    // A list recordset as the register opens it: updatable on the company database, read as
    // needed, from its last row where the register shows that first.
    core::Recordset &openList(const QString &statement, bool atEnd = false)
    {
        // Replaces the recordset of an earlier call, so a reference returned before is no longer
        // valid after this line.
        m_list = std::make_unique<core::Recordset>();
        EXPECT_TRUE(common::openRegisterList(*m_list, statement, atEnd));
        EXPECT_TRUE(m_list->readsAsNeeded());
        return *m_list;
    }

    // Makes inserts into `table` fail from now on.
    void refuseInserts(const QString &table)
    {
        // PostgreSQL needs a function behind the trigger, while SQLite takes the body inline. The
        // function and trigger names are fixed, so call this once per database.
        if (server()) {
            exec(db(), QStringLiteral("CREATE FUNCTION refuse_row() RETURNS trigger AS $$ BEGIN "
                                      "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"));
            exec(db(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 FOR EACH ROW "
                                      "EXECUTE FUNCTION refuse_row()")
                           .arg(table));
        } else {
            // ABORT undoes the failing statement but keeps earlier changes of the open
            // transaction; the PostgreSQL exception above blocks further statements until a
            // rollback.
            exec(db(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                           .arg(table));
        }
    }

    // Each byte of the log becomes one Latin-1 character, whatever the file's encoding, so ASCII
    // parts are what can be matched reliably.
    QString errorLog() const
    {
        return QString::fromLatin1(readFileBytes(core::app().ErrorLog->LogFile()));
    }

    QStringList prompts() { return services().messages().prompts(); }

    // Waits until the window is active, since Qt gives the keyboard focus only to widgets of the
    // active window.
    template <typename W> static void show(W *form)
    {
        form->show();
        QApplication::setActiveWindow(form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    }

    // Owned here so that the reference from openList() stays valid for the rest of the test body.
    std::unique_ptr<core::Recordset> m_list;
};

} // namespace zorvu::test
