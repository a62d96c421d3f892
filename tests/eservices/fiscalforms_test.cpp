/*
 * Drives the fiscalization windows as a user would, with a loopback server in place of the tax
 * service and certificates from the test PKI. Each window test stores its rows and settings first,
 * sets up a ModalDriver for the window, and then opens it through the entry registry. That call
 * returns only after the driver's callback has closed the window, so results are carried out in
 * captured variables and checked afterwards. The premises tests also count the rows in SFPP, which
 * gets one only for an accepted message. The last test needs no window and checks two text
 * helpers.
 */
#include "fiscalpki.h"

#include "../common/loopbackserver.h"

#include <eservices/engine/fiscalforms.h>
#include <eservices/forms/eserviceentries.h>
#include <eservices/forms/sy_cispurh.h>
#include <eservices/forms/sy_cispurh_trg.h>

#include <common/forms/controlprops.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <schema/engine/tableregistry.h>

#include <support/enginefixture.h>
#include <support/testsupport.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices {
namespace {

// The echo service: answers with the text of the request's echo.
QByteArray echoAnswer(const QByteArray &request)
{
    // The search text is 12 characters long and leaves out the namespace prefix, so adding 12
    // lands on the first character after the opening tag. The text then runs to the next closing
    // tag.
    const qsizetype open = request.indexOf("EchoRequest>") + 12;
    const QByteArray text = request.mid(open, request.indexOf("</", open) - open);
    return test::LoopbackServer::answer(
        200,
        "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<soapenv:Body><tns:EchoResponse xmlns:tns=\"http://www.apis-it.hr/fin/2012/types/f73\">" +
            text + "</tns:EchoResponse></soapenv:Body></soapenv:Envelope>",
        "text/xml");
}

// The service's answer to premises it took.
const QByteArray PremisesAccepted =
    "<tns:PoslovniProstorOdgovor xmlns:tns=\"http://www.apis-it.hr/fin/2012/types/f73\">"
    "<tns:Zaglavlje><tns:IdPoruke>x</tns:IdPoruke></tns:Zaglavlje>"
    "</tns:PoslovniProstorOdgovor>";

// The port comes from the running server, so the server must outlive each use of the address.
QString loopback(const test::LoopbackServer &server)
{
    return u"http://127.0.0.1:"_s + QString::number(server.port()) + u'/';
}

// The fiscalization forms over the process's company database on both engines.
class FiscalForms : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp(), so it has to
        // be asked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(fiscalPki().made);
        core::AppServices &app = core::app();
        app.CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
        // The application's company database gets a connection of its own, apart from the one db()
        // uses for the test's statements.
        ASSERT_TRUE(openSecondConnection(*app.CompanyDatabase));
        ASSERT_TRUE(ensureFiscalPremisesTables(db()));
        // The tests open the windows by entry name, which works only once the entries are
        // registered.
        installEserviceEntries();
    }

    void TearDown() override
    {
        // The company database is released before the base fixture is torn down. SetUp() may have
        // ended early, so the services are not taken for granted.
        if (core::AppServices::exists())
            core::app().CompanyDatabase.reset();
        EngineTest::TearDown();
    }

    // Binds the values to the question marks in order. A failed ASSERT leaves only this helper;
    // the test itself goes on and is marked as failed.
    void run(const QString &statement, const QVariantList &values = {})
    {
        QSqlQuery q(db().Connection());
        ASSERT_TRUE(q.prepare(statement)) << q.lastError().text().toStdString();
        for (const QVariant &value : values)
            q.addBindValue(value);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    // The 2012 certificate of the test PKI as the certificate settings keep it.
    void storeCertificate(int hasPrivateKey)
    {
        // The store number is fixed at 1, and the seven values fill the remaining columns in
        // order. hasPrivateKey is only the stored flag: the same certificate file is named whether
        // it is 0 or 1.
        run(u"INSERT INTO CERT (CERT_FPC_STORE, CERT_FPC_FILENAME, CERT_FPC_FILEKEY, "
            u"CERT_FPC_SUBJECT, CERT_FPC_SUBJECTNAME, CERT_FPC_SUBJECTNAME_OIB, "
            u"CERT_FPC_VALIDTODATE, CERT_FPC_HASPRIVATEKEY) VALUES (1, ?, ?, ?, ?, ?, ?, ?)"_s,
            {fiscalPki().path(u"app.p12"_s), FiscalPassword, u"FISKAL 1"_s,
             u"FISKAL 1, Tvrtka d.o.o."_s, u"12345678903"_s,
             QDateTime(QDate(2027, 3, 1), QTime(0, 0)), hasPrivateKey});
    }

    void storeUnit(const QString &code, int inactive, const QVariant &startDate)
    {
        // The start date is bound before the inactive flag, the reverse of the parameter order,
        // because PJED_RVRDPP comes before PJED_AKT in the column list. An inactive value of 1
        // marks the unit as closed.
        run(u"INSERT INTO PJED (PJED_SIF, PJED_NAZ, PJED_ULI, PJED_KBR, PJED_PTT, PJED_MJE, "
            u"PJED_RVR, PJED_RVRDPP, PJED_AKT, PJED_FISDEF) VALUES (?, 'Trgovina', 'Ilica', "
            u"'12', '10000', 'Zagreb', 'Pon-Pet 08-20', ?, ?, 0)"_s,
            {code, startDate, inactive});
    }

    int premisesRows()
    {
        QSqlQuery q(db().Connection());
        EXPECT_TRUE(q.exec(u"SELECT COUNT(*) FROM SFPP"_s));
        // Without a row the count is -1, so a failed query cannot pass for an empty table.
        return q.next() ? q.value(0).toInt() : -1;
    }
};

QLineEdit *field(QWidget *form, const QString &name)
{
    auto *input = form->findChild<QLineEdit *>(name);
    EXPECT_NE(input, nullptr) << name.toStdString();
    return input;
}

QString picture(QWidget *form, const QString &button)
{
    // The property is empty until the button's test has ended, and then holds "OK" or "NOK".
    return form->findChild<QPushButton *>(button)->property("picture").toString();
}

// Runs `check` on the CIS test window once its three tests have ended. They run one after the
// other as the window opens, each letting window messages run as it ends, so the check waits
// for the window's own loop.
void whenCisTestsEnd(QWidget *form, std::function<void(QWidget *)> check)
{
    // The form owns the timer and is also the connection's context, so polling ends with the
    // window.
    auto *poll = new QTimer(form);
    QObject::connect(poll, &QTimer::timeout, form, [form, poll, check = std::move(check)] {
        // The echo is the last of the three tests, so its picture marks the end of them all.
        if (picture(form, u"cmdb_cisecho"_s).isEmpty())
            return;
        // Stopped before the check runs, because the check lets events through and another timeout
        // would start it a second time.
        poll->stop();
        check(form);
    });
    poll->start(20);
}

TEST_P(FiscalForms, the_cis_test_runs_its_three_tests_once_and_again_by_its_buttons)
{
    // The flag 0 makes the certificate test fail although the row itself is complete.
    storeCertificate(0);
    test::LoopbackServer page(test::LoopbackServer::answer(200, "<html/>", "text/html"));
    test::LoopbackServer cis(echoAnswer);
    core::app().options.OptCisInternetTestUrl = loopback(page);
    core::app().settings.DcfgFisCisPurl = QString();
    bool checked = false;
    // Runs inside the window's modal loop. It closes the window with Esc at its end, without which
    // the call that opened it would not return.
    const auto checks = [&](QWidget *form) {
        EXPECT_EQ(picture(form, u"cmdb_internet"_s), u"OK"_s);
        EXPECT_EQ(field(form, u"tdbt_internet_status"_s)->text(), u"U redu"_s);
        // The certificate has no private key: failed, whatever its subject.
        EXPECT_EQ(picture(form, u"cmdb_aplcert"_s), u"NOK"_s);
        EXPECT_EQ(field(form, u"tdbt_aplcert_apl_subjectname"_s)->text(), QString());
        EXPECT_EQ(field(form, u"tdbt_aplcert_apl_subjectname_oib"_s)->text(), QString());
        // No service address: nothing answers.
        EXPECT_EQ(picture(form, u"cmdb_cisecho"_s), u"NOK"_s);
        EXPECT_EQ(field(form, u"tdbt_cisecho_url"_s)->text(), QString());
        EXPECT_EQ(field(form, u"tdbt_cisecho_echoresponse"_s)->text(), QString());
        // The time is filled in even for a failed echo. Twelve characters fit the form
        // "00:00:00:000".
        EXPECT_EQ(field(form, u"tdbt_cisecho_echoresponsetime"_s)->text().size(), 12);
        EXPECT_EQ(page.connections(), 1);

        QTest::keyClick(form, Qt::Key_F2, Qt::ShiftModifier);
        EXPECT_TRUE(form->isVisible());

        // Another window and back: nothing runs again.
        QWidget other;
        other.show();
        other.activateWindow();
        form->activateWindow();
        QTest::qWait(50);
        // The count of page connections shows whether the tests ran again: it stays at 1 after the
        // window is activated anew.
        EXPECT_EQ(page.connections(), 1);

        // The address is set while the window is open, so the button has to read it at the press
        // and not keep the empty one from the start.
        core::app().settings.DcfgFisCisPurl = loopback(cis);
        // The text as it stands when the button is pressed goes out, and the echo comes back.
        test::typeInto(field(form, u"tdbt_cisecho_echorequest"_s), u"Proba 2"_s);
        QTest::mouseClick(form->findChild<QPushButton *>(u"cmdb_cisecho"_s), Qt::LeftButton);
        // The result is read right after the click, so the echo must have finished before the
        // click returns.
        EXPECT_EQ(picture(form, u"cmdb_cisecho"_s), u"OK"_s);
        EXPECT_EQ(field(form, u"tdbt_cisecho_echoresponse"_s)->text(), u"Proba 2"_s);
        EXPECT_EQ(field(form, u"tdbt_cisecho_url"_s)->text(), loopback(cis));
        EXPECT_EQ(form->findChild<QPushButton *>(u"cmdb_cisecho"_s)->text(), QString());
        EXPECT_EQ(cis.requests().size(), 1);
        // A failed EXPECT does not stop the test, so the list is checked before first() is called
        // on it.
        EXPECT_TRUE(!cis.requests().isEmpty() &&
                    cis.requests().first().contains(">Proba 2</tns:EchoRequest>"));
        checked = true;
        QTest::keyClick(form, Qt::Key_Escape);
    };
    // The driver has to exist before the window opens, because the call below blocks until the
    // window closes.
    const test::ModalDriver driver(u"sy_cispurh"_s,
                                   [&](QWidget *form) { whenCisTestsEnd(form, checks); });
    ASSERT_TRUE(core::EntryRegistry::instance().call({u"sy_cispurh.Form_Init"_s, {1}}));
    // Without this flag the test would pass even if the window never appeared and no check ran.
    EXPECT_TRUE(checked);
}

TEST_P(FiscalForms, a_certificate_with_its_key_passes_with_holder_oib_and_validity)
{
    storeCertificate(1);
    // Mode 1 looks at the 2012 set, which storeCertificate() fills.
    const CertificateTest passed = applicationCertificateTest(&db(), 1);
    EXPECT_TRUE(passed.passed);
    EXPECT_EQ(passed.holder, u"FISKAL 1, Tvrtka d.o.o."_s);
    EXPECT_EQ(passed.oib, u"12345678903"_s);
    // The stored date of 1 March 2027 comes back as day.month.year text.
    EXPECT_EQ(passed.validTo, u"01.03.2027"_s);
    // The 2024 set is empty, and no other mode has one.
    EXPECT_FALSE(applicationCertificateTest(&db(), 2).passed);
    EXPECT_FALSE(applicationCertificateTest(&db(), 3).passed);
}

TEST_P(FiscalForms, premises_checks_stop_before_the_question)
{
    storeCertificate(1);
    // The unit has no start date while the certificate is in order, so the missing date is the one
    // thing that can stop the sending.
    storeUnit(u"01"_s, 0, QVariant());
    bool checked = false;
    const test::ModalDriver driver(u"sy_cispurh_trg"_s, [&](QWidget *form) {
        EXPECT_EQ(field(form, u"tdbt_work_oznaka"_s)->text(), u"01"_s);
        EXPECT_EQ(field(form, u"tdbt_work_datumpocetkaprimjene"_s)->text(), QString());
        EXPECT_EQ(field(form, u"tdbt_cert_subjectname_oib"_s)->text(), u"12345678903"_s);
        QTest::mouseClick(form->findChild<QPushButton *>(u"cmdb_krit_ok"_s), Qt::LeftButton);
        // The list must hold this one message, which also proves that the question before sending
        // was not asked.
        EXPECT_EQ(services().messages().prompts(),
                  QStringList{u"Datum početka primjene mora biti unešen!"_s});
        // The log is still hidden, as sending never began.
        EXPECT_TRUE(form->findChild<QTreeWidget *>(u"lview_proc"_s)->isHidden());
        // Nothing is saved here, so Shift+F2 does not close the window; Esc does.
        QTest::keyClick(form, Qt::Key_F2, Qt::ShiftModifier);
        EXPECT_TRUE(form->isVisible());
        checked = true;
        QTest::keyClick(form, Qt::Key_Escape);
    });
    ASSERT_TRUE(core::EntryRegistry::instance().call({u"sy_cispurh_trg.Form_Init"_s, {u"01"_s}}));
    EXPECT_TRUE(checked);
    EXPECT_EQ(premisesRows(), 0);
}

TEST_P(FiscalForms, premises_without_a_certificate_show_it_red_and_stop_with_its_message)
{
    // The start date is set here, so the date check passes and the missing certificate is what
    // stops the form.
    storeUnit(u"01"_s, 0, QDate(2026, 2, 1));
    bool checked = false;
    const test::ModalDriver driver(u"sy_cispurh_trg"_s, [&](QWidget *form) {
        for (const QString &name : {u"tdbt_cert_subjectname"_s, u"tdbt_cert_subjectname_oib"_s,
                                    u"tdbt_cert_validtodate"_s}) {
            EXPECT_EQ(field(form, name)->text(), QString()) << name.toStdString();
            EXPECT_EQ(common::backColor(field(form, name)), QColor(255, 0, 0))
                << name.toStdString();
        }
        // The street is a field that has nothing to do with the certificate; it shows that the red
        // is not given to the whole form.
        EXPECT_NE(common::backColor(field(form, u"tdbt_work_ulica"_s)), QColor(255, 0, 0));
        QTest::mouseClick(form->findChild<QPushButton *>(u"cmdb_krit_ok"_s), Qt::LeftButton);
        EXPECT_EQ(services().messages().prompts(),
                  QStringList{u"Fiskalizacija - Aplikacijski certifikat nije pronađen "
                              u"(Menu->Matični podaci->Podaci o firmi->Digitalni certifikati)."_s});
        checked = true;
        QTest::keyClick(form, Qt::Key_Escape);
    });
    ASSERT_TRUE(core::EntryRegistry::instance().call({u"sy_cispurh_trg.Form_Init"_s, {u"01"_s}}));
    EXPECT_TRUE(checked);
}

TEST_P(FiscalForms, the_premises_toolbar_opens_the_cis_test_of_the_2012_service)
{
    storeUnit(u"01"_s, 0, QDate(2026, 2, 1));
    // Nothing listens at these addresses; the echo's address tells the mode.
    core::app().options.OptCisInternetTestUrl = u"http://127.0.0.1:1/"_s;
    // The two addresses differ only in their path, so the text in the echo's address field tells
    // which service was chosen.
    core::app().settings.DcfgFisCisPurl = u"http://127.0.0.1:1/2012"_s;
    core::app().settings.DcfgFisCis20Purl = u"http://127.0.0.1:1/2024"_s;
    QString echoUrl;
    const test::ModalDriver premises(u"sy_cispurh_trg"_s, [&](QWidget *form) {
        // The second driver is created inside the first one's callback, before the toolbar click,
        // because that click blocks until the inner window closes. done() then tells that the
        // inner window was really driven.
        const test::ModalDriver cis(u"sy_cispurh"_s, [&](QWidget *cisForm) {
            whenCisTestsEnd(cisForm, [&echoUrl](QWidget *tested) {
                echoUrl = field(tested, u"tdbt_cisecho_url"_s)->text();
                QTest::keyClick(tested, Qt::Key_Escape);
            });
        });
        QTest::mouseClick(form->findChild<QToolButton *>(u"tbcispurh"_s), Qt::LeftButton);
        EXPECT_TRUE(cis.done());
        QTest::keyClick(form, Qt::Key_Escape);
    });
    ASSERT_TRUE(core::EntryRegistry::instance().call({u"sy_cispurh_trg.Form_Init"_s, {u"01"_s}}));
    // The premises window must pass on the 2012 service even though an address for 2024 is set as
    // well.
    EXPECT_EQ(echoUrl, u"http://127.0.0.1:1/2012"_s);
}

// Sends the premises of unit 01 (inactive) to a stub answering `answer` with `status`; the
// log's rows and the request the stub saw.
struct PremisesSend
{
    // Texts from column 2 of the log, in the order of the rows.
    QStringList log;
    // Picture numbers from the first column's user data, one for each log text.
    QList<int> pictures;
    QByteArray request;
};

TEST_P(FiscalForms, premises_go_out_closed_and_only_a_clean_answer_is_logged_in_sfpp)
{
    storeCertificate(1);
    storeUnit(u"01"_s, 1, QDate(2026, 2, 1));
    // The server's handler captures this by reference, so assigning a new value later changes what
    // the next send gets back. The first answer is an error reported inside an HTTP 200.
    QByteArray answer =
        "<tns:PoslovniProstorOdgovor xmlns:tns=\"http://www.apis-it.hr/fin/2012/"
        "types/f73\"><tns:Greske><tns:Greska><tns:SifraGreske>s005</tns:SifraGreske>"
        "<tns:PorukaGreske>Neispravan OIB</tns:PorukaGreske></tns:Greska>"
        "</tns:Greske></tns:PoslovniProstorOdgovor>";
    test::LoopbackServer cis(
        [&](const QByteArray &) { return test::LoopbackServer::answer(200, answer, "text/xml"); });
    core::app().settings.DcfgFisCisPurl = loopback(cis);
    const auto send = [&](const QString &mark) {
        PremisesSend sent;
        // The reply to the question has to be waiting before the click, since the click asks it
        // and goes straight on to sending.
        services().answer({6});
        const test::ModalDriver driver(u"sy_cispurh_trg"_s, [&](QWidget *w) {
            auto &form = *static_cast<sy_cispurh_trg *>(w);
            // The closing mark "Z" follows from the unit being stored as inactive.
            EXPECT_EQ(field(&form, u"tdbt_work_oznakazatvaranja"_s)->text(), u"Z"_s);
            EXPECT_EQ(field(&form, u"tdbt_work_datumpocetkaprimjene"_s)->text(), u"01.02.2026"_s);
            EXPECT_EQ(field(&form, u"tdbt_work_specnamj"_s)->text(), QString());
            // A different mark is typed for each send. It goes into the request in place of the
            // unit's code "01".
            test::typeInto(field(&form, u"tdbt_work_oznaka"_s), mark);
            QTest::mouseClick(form.findChild<QPushButton *>(u"cmdb_krit_ok"_s), Qt::LeftButton);
            auto *log = form.findChild<QTreeWidget *>(u"lview_proc"_s);
            for (int i = 0; i < log->topLevelItemCount(); ++i) {
                sent.log.append(log->topLevelItem(i)->text(2));
                sent.pictures.append(log->topLevelItem(i)->data(0, Qt::UserRole).toInt());
            }
            auto *close = form.findChild<QPushButton *>(u"cmdb_proc_prekid"_s);
            // The button reads "&Zatvori" once the run has ended, and pressing it then closes the
            // window. The start button stays disabled, so one window sends once.
            EXPECT_EQ(close->text(), u"&Zatvori"_s);
            EXPECT_FALSE(form.findChild<QPushButton *>(u"cmdb_krit_ok"_s)->isEnabled());
            QTest::mouseClick(close, Qt::LeftButton);
        });
        EXPECT_TRUE(
            core::EntryRegistry::instance().call({u"sy_cispurh_trg.Form_Init"_s, {u"01"_s}}));
        // The server collects the requests of all three sends, so the last one belongs to this
        // send.
        if (!cis.requests().isEmpty())
            sent.request = cis.requests().last();
        return sent;
    };

    PremisesSend failed = send(u"POSL1"_s);
    ASSERT_FALSE(failed.log.isEmpty());
    // The service's own message is added to the general text, without its error code.
    EXPECT_EQ(failed.log.last(), u"Greška - Slanje xml zahtjeva nije uspjelo. Neispravan OIB"_s);
    EXPECT_EQ(failed.pictures.last(), 2);
    EXPECT_TRUE(failed.request.contains("<tns:OznakaZatvaranja>Z</tns:OznakaZatvaranja>"));
    EXPECT_EQ(premisesRows(), 0);

    // A proxy's page of HTTP 200 is no answer of the service.
    answer = "<html><body>Prijava";
    // The body is also cut off before its closing tags, so it cannot be read as XML at all.
    const PremisesSend unread = send(u"POSL2"_s);
    ASSERT_FALSE(unread.log.isEmpty());
    EXPECT_EQ(unread.log.last(), u"Greška - Slanje xml zahtjeva nije uspjelo. Odgovor porezne "
                                 u"uprave nije ispravan XML dokument."_s);
    EXPECT_EQ(premisesRows(), 0);

    answer = PremisesAccepted;
    const QDate today = QDate::currentDate();
    PremisesSend done = send(u"POSLOV12"_s);
    // The whole log is compared, so an extra, missing or reordered step fails.
    EXPECT_EQ(done.log, (QStringList{u"Početak."_s, u"Priprema podataka o poslovnom prostoru..."_s,
                                     u"Slanje xml zahtjeva o poslovnom prostoru..."_s,
                                     u"Slanje xml zahtjeva uspješno završeno."_s, u"Kraj."_s}));
    EXPECT_TRUE(done.request.contains("<tns:OznPoslProstora>POSLOV12</tns:OznPoslProstora>"));
    QSqlQuery q(db().Connection());
    ASSERT_TRUE(
        q.exec(u"SELECT SFPP_PJED_SIF, SFPP_OZNAKA, SFPP_DATUMSLANJA, "
               u"SFPP_OZNAKAZATVARANJA, SFPP_DATUMPOCETKAPRIMJENE, SFPP_ULICA FROM SFPP"_s));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"01"_s);
    // The request carried all eight characters of "POSLOV12", while the row holds the first six.
    EXPECT_EQ(q.value(1).toString(), u"POSLOV"_s);
    // The day may change between sending and checking, so the date taken before the send and the
    // date now are both accepted.
    EXPECT_TRUE(q.value(2).toString() == today.toString(u"yyyyMMdd"_s) ||
                q.value(2).toString() == QDate::currentDate().toString(u"yyyyMMdd"_s));
    EXPECT_EQ(q.value(3).toString(), u"Z"_s);
    EXPECT_EQ(q.value(4).toString(), u"01.02.2026"_s);
    EXPECT_EQ(q.value(5).toString(), u"Ilica"_s);
    // Three sends leave exactly one row, the one for the accepted answer.
    EXPECT_FALSE(q.next());
}

TEST_P(FiscalForms, an_esc_while_the_premises_go_out_only_clears_the_busy_mark)
{
    storeCertificate(1);
    storeUnit(u"01"_s, 0, QDate(2026, 2, 1));
    // Atomic because the server's handler reads the pointer while the test body sets it, and the
    // two need not run on the same thread.
    std::atomic<QWidget *> pressedOn{nullptr};
    test::LoopbackServer cis([&](const QByteArray &) {
        // The user presses Esc while the request is on its way.
        if (QWidget *form = pressedOn.load()) {
            // Posting is allowed from any thread and only queues the key, so the form meets it
            // when it next handles events. Qt takes ownership of a posted event, which is why each
            // one is created with new.
            QCoreApplication::postEvent(
                form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            QCoreApplication::postEvent(
                form, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        }
        return test::LoopbackServer::answer(200, PremisesAccepted, "text/xml");
    });
    core::app().settings.DcfgFisCisPurl = loopback(cis);
    services().answer({6});
    bool stayed = false;
    const test::ModalDriver driver(u"sy_cispurh_trg"_s, [&](QWidget *w) {
        auto &form = *static_cast<sy_cispurh_trg *>(w);
        // Set just before the click, so the handler has a window to press Esc on by the time the
        // request arrives.
        pressedOn = w;
        QTest::mouseClick(form.findChild<QPushButton *>(u"cmdb_krit_ok"_s), Qt::LeftButton);
        QCoreApplication::processEvents(); // whatever still waits is taken now
        // Kept in a variable outside the callback, because the window is gone when the result is
        // checked.
        stayed = form.isVisible();
        EXPECT_FALSE(form.isBusy());
        auto *log = form.findChild<QTreeWidget *>(u"lview_proc"_s);
        ASSERT_GT(log->topLevelItemCount(), 0);
        // The log still ends with its normal last line, so the key did not break off the run.
        EXPECT_EQ(log->topLevelItem(log->topLevelItemCount() - 1)->text(2), u"Kraj."_s);
        auto *close = form.findChild<QPushButton *>(u"cmdb_proc_prekid"_s);
        EXPECT_EQ(close->text(), u"&Zatvori"_s);
        // Now that nothing is running, Esc closes the window. If the earlier key had already
        // closed it, there would be nothing left to press on.
        if (stayed)
            QTest::keyClick(&form, Qt::Key_Escape);
    });
    ASSERT_TRUE(core::EntryRegistry::instance().call({u"sy_cispurh_trg.Form_Init"_s, {u"01"_s}}));
    EXPECT_TRUE(stayed);
    // One request and one row show that the key neither cancelled the sending nor caused a second
    // one.
    EXPECT_EQ(cis.requests().size(), 1);
    EXPECT_EQ(premisesRows(), 1);
}

ZORVU_ENGINE_TESTS(FiscalForms);

TEST(FiscalFormTexts, elapsed_time_and_the_special_purpose)
{
    // 3723004 milliseconds are 3600000 for one hour, 120000 for two minutes, 3000 for three
    // seconds and 4 left over.
    EXPECT_EQ(elapsedText(3723004), u"01:02:03:004"_s);
    EXPECT_EQ(elapsedText(0), u"00:00:00:000"_s);
    // Mode 1 gives the number with its outer blanks trimmed; mode 2 gives an empty text whatever
    // the number is.
    EXPECT_EQ(premisesSpecialPurpose(1, u" 12345678903 "_s), u"12345678903"_s);
    EXPECT_EQ(premisesSpecialPurpose(2, u"12345678903"_s), QString());
}

} // namespace
} // namespace zorvu::eservices
