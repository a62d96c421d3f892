#include "travelfixture.h"

#include <travel/forms/pn_e_pn0.h>
#include <travel/forms/pn_e_pn1.h>
#include <travel/forms/travelentries.h>

#include <common/forms/datagrid.h>

#include <core/engine/entryregistry.h>
#include <core/engine/sqlstatement.h>

#include <support/testsupport.h>

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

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
        if (!test::OwnPgServer::available()) {
            if (qEnvironmentVariableIsSet("ZORVU_TEST_PG_REQUIRED"))
                FAIL() << "the test script gives no server programs";
            GTEST_SKIP() << "no PostgreSQL server programs";
        }
        m_server = std::make_unique<test::OwnPgServer>();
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

    std::unique_ptr<test::OwnPgServer> m_server;
    std::unique_ptr<pn_e_pn1> m_editor;
};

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
        EXPECT_EQ(prompts(), QStringList{u"Veza s bazom podataka je prekinuta. Promjena nije "
                                         u"spremljena; pokušajte ponovo."_s});
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(text(u"tdbt_pnal_mje"_s), place);

        startServer();
        EXPECT_NE(storedPlace(), place);
        services().messages().shown.clear();
        EXPECT_TRUE(editor.Pohrani()) << prompts().join(u'|').toStdString();
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(storedPlace(), place);
    }
}

INSTANTIATE_TEST_SUITE_P(Server, LinkOutage, ::testing::Values(test::Engine::Server),
                         [](const auto &) { return "postgres"; });

} // namespace
