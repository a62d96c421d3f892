#include "travelfixture.h"

#include <travel/forms/pn_e_pn0.h>
#include <travel/forms/pn_e_pn1.h>
#include <travel/forms/travelentries.h>

#include <common/forms/datagrid.h>

#include <core/engine/entryregistry.h>
#include <core/engine/sqlstatement.h>

#include <support/testsupport.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

using namespace zorvu;
using namespace zorvu::travel;
using namespace Qt::Literals::StringLiterals;

namespace {

// A company open on a PostgreSQL server of the test's own, which the test stops and starts
// under it: the shared test server and the tests beside it never notice.
class LinkOutage : public test::TravelRegisterTest
{
protected:
    void SetUp() override
    {
        ZORVU_REQUIRE_OWN_PG();
        m_server = std::make_unique<test::OwnPgServer>(m_serverSettings, m_passwordLogins);
        ASSERT_EQ(m_server->start(), QString());
        TravelRegisterTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        insert(u"PNAL2025"_s, {{u"PNAL_RBR"_s, 1},
                               {u"PNAL_RBRADD"_s, u""_s},
                               {u"PNAL_DAT"_s, QDateTime(QDate(Year, 3, 1), QTime(0, 0))},
                               {u"PNAL_MJE"_s, u"Zagreb"_s},
                               {u"PNAL_ZAP"_s, 7},
                               {u"PNAL_VPS"_s, u"ZG-1"_s},
                               {u"PNAL_REL"_s, u"ZG-ST"_s},
                               {u"PNAL_ZEM"_s, u"HR"_s},
                               {u"PNAL_DOD"_s, QDateTime(QDate(Year, 3, 10), QTime(0, 0))},
                               {u"PNAL_DDO"_s, QDateTime(QDate(Year, 3, 11), QTime(0, 0))}});
    }

    void TearDown() override
    {
        m_editor.reset();
        TravelRegisterTest::TearDown();
        m_server.reset();
    }

    void stopServer() { ASSERT_EQ(m_server->stop(), QString()); }
    void startServer() { ASSERT_EQ(m_server->start(), QString()); }

    // The editor on the register's set, on its first order, as F4 opens it.
    pn_e_pn1 &editOrder()
    {
        core::Recordset &orders =
            openList(u"SELECT * FROM PNAL2025 ORDER BY PNAL_RBR,PNAL_RBRADD"_s, true);
        m_editor = std::make_unique<pn_e_pn1>(orders, pn_e_pn1::EditMode, false);
        show(m_editor.get());
        return *m_editor;
    }

    // The stored place of the order, read through the gate like the program's own statements:
    // the test's connection lost its link with the restart too.
    QString storedPlace()
    {
        core::SqlStatement q(db());
        EXPECT_TRUE(q.exec(u"SELECT PNAL_MJE FROM PNAL2025"_s)) << q.errorText().toStdString();
        return q.next() ? q.value(0).toString() : QString();
    }

    QString text(const QString &input) const
    {
        return m_editor->findChild<QLineEdit *>(input)->text();
    }
    void type(const QString &input, const QString &value)
    {
        m_editor->findChild<QLineEdit *>(input)->setText(value);
    }

    // The save refused with `message` alone, the editor still open with `typed` as its place.
    void expectKept(const QString &message, const QString &typed)
    {
        EXPECT_EQ(prompts(), QStringList{message});
        EXPECT_TRUE(m_editor->isVisible());
        EXPECT_EQ(text(u"tdbt_pnal_mje"_s), typed);
    }

    // The next save of the open editor stores `place` without a word and closes the editor.
    void expectNextSaveStores(const QString &place)
    {
        services().messages().shown.clear();
        EXPECT_TRUE(m_editor->Pohrani()) << prompts().join(u'|').toStdString();
        EXPECT_FALSE(m_editor->isVisible());
        EXPECT_EQ(storedPlace(), place);
    }

    // The server process of the company's own session, for a wait until it has ended.
    int companySession()
    {
        core::SqlStatement q(*core::app().CompanyDatabase);
        EXPECT_TRUE(q.exec(u"SELECT pg_backend_pid()"_s) && q.next())
            << q.errorText().toStdString();
        return q.value(0).toInt();
    }
    // Waits until the server process `pid` has ended (it ends a session whose link is gone
    // once it reads from it, rolling back what it had not committed).
    bool sessionEnded(int pid)
    {
        return test::waitUntil(
            [&] {
                QSqlQuery q(admin().Connection());
                q.prepare(u"SELECT 1 FROM pg_stat_activity WHERE pid = ?"_s);
                q.addBindValue(pid);
                return q.exec() && !q.next();
            },
            std::chrono::seconds(20));
    }

    // The editor on the first order with a new place typed, the server taking three seconds
    // over each change of an order at the moment `trigger` (made with that name) runs. The
    // company's session, for a wait until it has ended.
    int slowSave(const QString &trigger)
    {
        services().services().settings.ScfgTransmod = 1;
        exec(db(), u"CREATE FUNCTION slow_row() RETURNS trigger AS $$ BEGIN PERFORM "
                   u"pg_sleep(3); RETURN NEW; END $$ LANGUAGE plpgsql"_s);
        exec(db(), u"CREATE "_s + trigger + u" FOR EACH ROW EXECUTE FUNCTION slow_row()"_s);
        editOrder();
        const int session = companySession();
        type(u"tdbt_pnal_mje"_s, u"Sesvete"_s);
        services().messages().shown.clear();
        return session;
    }

    // The settings of the test's server, for a fixture that needs others.
    QStringList m_serverSettings;
    bool m_passwordLogins = false;
    std::unique_ptr<test::OwnPgServer> m_server;
    std::unique_ptr<pn_e_pn1> m_editor;
};

const QString LinkBroken =
    u"Veza s bazom podataka je prekinuta. Promjena nije spremljena; pokušajte ponovo."_s;

TEST_P(LinkOutage, after_a_server_restart_the_register_an_order_and_its_save_work_at_once)
{
    installTravelEntries();
    stopServer();
    startServer();
    int listed = -1;
    const test::ModalDriver registerForm(u"pn_e_pn0"_s, [&](QWidget *w) {
        auto *form = static_cast<pn_e_pn0 *>(w);
        listed = form->list().recordCount();
        QTest::keyClick(form->grid()->view(), Qt::Key_Escape);
    });
    EXPECT_TRUE(core::EntryRegistry::instance().call({u"pn_e_pn0.Form_Init"_s, {}}));
    EXPECT_TRUE(registerForm.done());
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(prompts(), QStringList());

    stopServer();
    startServer();
    pn_e_pn1 &editor = editOrder();
    EXPECT_EQ(text(u"tdbt_pnal_mje"_s), u"Zagreb"_s);
    EXPECT_EQ(text(u"tdbt_work_iip"_s), u"Ivan Horvat"_s);

    stopServer();
    startServer();
    type(u"tdbt_pnal_mje"_s, u"Sesvete"_s);
    EXPECT_TRUE(editor.Pohrani()) << prompts().join(u'|').toStdString();
    EXPECT_EQ(storedPlace(), u"Sesvete"_s);
    EXPECT_EQ(prompts(), QStringList());
}

// With the save in one transaction and without: during the outage nothing is written, the
// user reads why and keeps what they typed; once the server is back the same editor saves.
TEST_P(LinkOutage, a_save_during_the_outage_writes_nothing_and_the_next_try_saves)
{
    for (const int oneTransaction : {1, 0}) {
        SCOPED_TRACE(oneTransaction);
        services().services().settings.ScfgTransmod = oneTransaction;
        const QString place = oneTransaction ? u"Sesvete"_s : u"Velika Gorica"_s;
        pn_e_pn1 &editor = editOrder();
        type(u"tdbt_pnal_mje"_s, place);
        stopServer();
        services().messages().shown.clear();
        EXPECT_FALSE(editor.Pohrani());
        expectKept(LinkBroken, place);

        startServer();
        EXPECT_NE(storedPlace(), place);
        expectNextSaveStores(place);
    }
}

// Every server process of the company's catalog stops, as a hung server: its links stay up and
// nothing answers. The save by the editor's OK button gives up within the program's wait
// (shortened here; its real value is at most a minute, tests/core), says the link broke and
// keeps what was typed; once the server runs again the same button saves.
TEST_P(LinkOutage, a_save_the_stopped_server_leaves_unanswered_ends_within_the_wait)
{
    constexpr std::chrono::milliseconds Wait{1500};
    const test::ShortServerWait shorter(Wait);
    pn_e_pn1 &editor = editOrder();
    auto *ok = editor.findChild<QPushButton *>(u"cmdb_uredu"_s);
    ASSERT_NE(ok, nullptr);
    type(u"tdbt_pnal_mje"_s, u"Sesvete"_s);
    services().messages().shown.clear();
    QElapsedTimer waited;
    {
        const test::StoppedServerSessions stopped(admin(), db().DatabaseInitCatalog);
        ASSERT_GE(stopped.count(), 2u) << "the company's session and the test's";
        waited.start();
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_LT(waited.elapsed(), Wait.count() + 5000);
        expectKept(LinkBroken, u"Sesvete"_s);
    }
    EXPECT_EQ(storedPlace(), u"Zagreb"_s);
    services().messages().shown.clear();
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(prompts(), QStringList());
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(storedPlace(), u"Sesvete"_s);
}

// The server stops answering in the middle of the save's transaction (its write waits on the
// server): the save gives up, and when the server finishes the statement and finds the link
// gone, it rolls the transaction back: nothing of the save is stored.
TEST_P(LinkOutage, a_save_whose_write_the_server_leaves_unanswered_stores_nothing)
{
    constexpr std::chrono::milliseconds Wait{1000};
    const test::ShortServerWait shorter(Wait);
    const int session = slowSave(u"TRIGGER slow BEFORE UPDATE ON PNAL2025"_s);
    pn_e_pn1 &editor = *m_editor;
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(editor.Pohrani());
    EXPECT_LT(waited.elapsed(), 3000) << "given up before the server answered";
    expectKept(LinkBroken, u"Sesvete"_s);

    ASSERT_TRUE(sessionEnded(session));
    EXPECT_EQ(storedPlace(), u"Zagreb"_s);
    exec(db(), u"DROP TRIGGER slow ON PNAL2025"_s);
    expectNextSaveStores(u"Sesvete"_s);
}

// The server stops answering while it commits the save (a check deferred to the commit waits):
// the save gives up, and the server, finishing the commit, stores the change all the same. The
// user is not told that nothing was stored, but that it is not known, so as not to store it
// twice; the editor keeps what was typed.
TEST_P(LinkOutage, a_save_whose_commit_the_server_leaves_unanswered_says_the_outcome_is_unknown)
{
    constexpr std::chrono::milliseconds Wait{1000};
    const test::ShortServerWait shorter(Wait);
    const int session = slowSave(
        u"CONSTRAINT TRIGGER slow AFTER UPDATE ON PNAL2025 DEFERRABLE INITIALLY DEFERRED"_s);
    pn_e_pn1 &editor = *m_editor;
    EXPECT_FALSE(editor.Pohrani());
    expectKept(u"Veza s bazom podataka prekinuta je dok je poslužitelj potvrđivao promjenu, pa "
               u"nije poznato je li spremljena. Prije ponovnog spremanja osvježite podatke i "
               u"provjerite je li promjena već zapisana."_s,
               u"Sesvete"_s);

    ASSERT_TRUE(sessionEnded(session));
    EXPECT_EQ(storedPlace(), u"Sesvete"_s) << "the server finished the commit";
    // Saved again as the user was not told to, the change is not stored twice: the order as the
    // editor read it is no longer the stored one, and the save says so.
    exec(db(), u"DROP TRIGGER slow ON PNAL2025"_s);
    services().messages().shown.clear();
    EXPECT_FALSE(editor.Pohrani());
    expectKept(core::RowChangedText, u"Sesvete"_s);
}

INSTANTIATE_TEST_SUITE_P(Server, LinkOutage, ::testing::Values(test::Engine::Server),
                         [](const auto &) { return "postgres"; });

// A server of few connections that checks passwords, for the company's own login.
class LinkRefusals : public LinkOutage
{
protected:
    LinkRefusals()
    {
        m_serverSettings = {u"max_connections=12"_s};
        m_passwordLogins = true;
    }

    // Ends the company's session, as a restarted server or a dropped network does: the next
    // save opens a new link.
    void endCompanySession()
    {
        ASSERT_EQ(test::endServerSession(*core::app().CompanyDatabase, admin()), QString());
    }
};

// The link of the open company is restored at the save: a server whose connection slots are all
// taken, and one that no longer takes the login (its password was changed), each says so, and
// the editor keeps what was typed; once the server takes the link again the save stores.
TEST_P(LinkRefusals, a_save_says_a_full_server_and_a_refused_login_as_what_they_are)
{
    core::SyLibClsDataBase &company = *core::app().CompanyDatabase;
    const QString server = company.DatabaseDataSource;
    exec(admin(), u"CREATE ROLE zv_ana LOGIN SUPERUSER PASSWORD 'prva'"_s);
    company.DatabaseUser = u"zv_ana"_s;
    company.DatabasePass = u"prva"_s;
    ASSERT_TRUE(company.Connection_Open());
    pn_e_pn1 &editor = editOrder();

    type(u"tdbt_pnal_mje"_s, u"Sesvete"_s);
    endCompanySession();
    std::vector<std::unique_ptr<core::SyLibClsDataBase>> taken;
    while (taken.size() < 20) {
        auto slot = serverObject(u"postgres"_s);
        if (!slot->Connection_Open())
            break;
        taken.push_back(std::move(slot));
    }
    ASSERT_LT(taken.size(), 20u) << "the server took every link";
    services().messages().shown.clear();
    EXPECT_FALSE(editor.Pohrani());
    expectKept(u"Server baze podataka "_s + server +
                   u" nema slobodnih veza: sve su zauzete. Pokušajte ponovo malo kasnije ili "
                   u"zamolite administratora servera da poveća njihov broj.\r\n"
                   u"Promjena nije spremljena."_s,
               u"Sesvete"_s);
    taken.clear();

    exec(admin(), u"ALTER ROLE zv_ana PASSWORD 'druga'"_s);
    services().messages().shown.clear();
    EXPECT_FALSE(editor.Pohrani());
    expectKept(u"Server baze podataka "_s + server +
                   u" odbio je prijavu korisnika zv_ana: provjerite korisničko ime i lozinku."
                   u"\r\nPromjena nije spremljena."_s,
               u"Sesvete"_s);
    EXPECT_EQ(storedPlace(), u"Zagreb"_s);

    exec(admin(), u"ALTER ROLE zv_ana PASSWORD 'prva'"_s);
    expectNextSaveStores(u"Sesvete"_s);
}

INSTANTIATE_TEST_SUITE_P(Server, LinkRefusals, ::testing::Values(test::Engine::Server),
                         [](const auto &) { return "postgres"; });

} // namespace
