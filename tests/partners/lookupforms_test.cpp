/*
 * Drives the partner look-up windows through their child widgets and checks what the user would
 * see. A stub HTTP server on the loopback address plays the remote service, and the tests point a
 * setting at its port before the form acts, so the forms send real requests. TestServices holds
 * those settings and collects the message prompts, which is why it is created ahead of the forms.
 * Widgets are found by object name, so renaming one in a form breaks these tests. The register
 * tests share one server and one set of settings through a fixture.
 */
#include "../common/loopbackserver.h"

#include <partners/forms/sy_eracun_ams_check.h>
#include <partners/forms/sy_eracun_getsubjectinformation.h>
#include <partners/forms/sy_pondi_business_entities.h>
#include <partners/forms/sy_vies_validation.h>
#include <partners/forms/sy_vies_validation_print.h>

#include <report/forms/reportrender.h>

#include <common/engine/einvoicesettings.h>

#include <support/testsupport.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace zorvu;
using namespace zorvu::partners;
using namespace Qt::Literals::StringLiterals;

namespace {

// Returns no trailing slash, so callers append their own path. The port comes from the running
// stub, so the server has to exist first.
QString base(const test::LoopbackServer &server)
{
    return u"http://127.0.0.1:"_s + QString::number(server.port());
}

// Gets the text by having pdftotext write to its standard output ("-" as the target). A tool that
// is missing, fails or runs past 30 seconds gives an empty string, on which the caller's checks
// for expected captions fail.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, path, u"-"_s});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ViesWindow, shows_the_answer_the_warning_or_the_connection_error)
{
    test::TestServices services;
    // The stub knows one number, asked as country AT and number U12345678. The blank at the end of
    // the pattern closes the path, so a longer number does not match. Other requests get a 500
    // with the body "err".
    test::LoopbackServer server([](const QByteArray &request) {
        if (request.contains("/AT/vat/U12345678 "))
            return test::LoopbackServer::answer(
                200,
                R"({"isValid":true,"userError":"VALID","vatNumber":"U12345678","name":"X GmbH"})");
        return test::LoopbackServer::answer(500, "err", "text/plain");
    });
    services.services().settings.ScfgViesurl = base(server) + u"/ms/"_s;

    // The blanks around the number must be trimmed before it is split. Were they kept, the path
    // would not match the stub's pattern and the 500 would come back.
    sy_vies_validation valid(u"  ATU12345678 "_s);
    valid.ValidateVatNumber();
    EXPECT_EQ(valid.findChild<QLabel *>(u"pbox_vies_isvalid"_s)->property("pictureKey").toString(),
              u"YES"_s);
    EXPECT_EQ(valid.findChild<QLabel *>(u"label_vies_isvalid"_s)->text(),
              u"Da, PDV id. broj je valjan"_s);
    // The answer carries U12345678 without its country; the input shows it with AT put back in
    // front.
    EXPECT_EQ(valid.findChild<QLineEdit *>(u"tdbt_vies_vatnumber"_s)->text(), u"ATU12345678"_s);
    EXPECT_EQ(valid.findChild<QLineEdit *>(u"tdbt_vies_name"_s)->text(), u"X GmbH"_s);
    EXPECT_EQ(valid.printTexts().userError, u"VALID"_s);

    // DE1 is unknown to the stub. A 500 still counts as an answer: the window shows the warning
    // picture and the raw body, and leaves the answer's fields empty.
    sy_vies_validation refused(u"DE1"_s);
    refused.ValidateVatNumber();
    EXPECT_EQ(
        refused.findChild<QLabel *>(u"pbox_vies_isvalid"_s)->property("pictureKey").toString(),
        u"WARNING"_s);
    EXPECT_EQ(refused.findChild<QPlainTextEdit *>(u"RichTextBox1"_s)->toPlainText(), u"err"_s);
    EXPECT_TRUE(refused.findChild<QLineEdit *>(u"tdbt_vies_country"_s)->text().isEmpty());

    // An answer cut short or with members of the wrong kind is said to be malformed.
    for (const QByteArray &answer : {QByteArray(R"({"isValid":true,"userError":"VAL)"),
                                     QByteArray(R"({"isValid":"da","userError":"VALID"})"),
                                     QByteArray(R"({"isValid":true,"name":["X"]})")}) {
        // Each round has its own server on its own port, so the setting is pointed anew before the
        // form is made. The answer is captured by value because the handler keeps its own copy.
        test::LoopbackServer odd(
            [answer](const QByteArray &) { return test::LoopbackServer::answer(200, answer); });
        services.services().settings.ScfgViesurl = base(odd) + u"/ms/"_s;
        sy_vies_validation malformed(u"ATU12345678"_s);
        malformed.ValidateVatNumber();
        EXPECT_EQ(malformed.findChild<QLabel *>(u"label_vies_isvalid_msg"_s)->text(),
                  u"Odgovor VIES baze podataka nije ispravan!"_s)
            << answer.constData();
        // The name stays empty in all three rounds, also where "isValid" itself was readable: a
        // malformed answer is not shown in part.
        EXPECT_TRUE(malformed.findChild<QLineEdit *>(u"tdbt_vies_name"_s)->text().isEmpty());
    }

    // Nothing is expected to listen on port 1, so the connection is refused. That has its own
    // message, different from the one for a malformed answer.
    services.services().settings.ScfgViesurl = u"http://127.0.0.1:1/ms/"_s;
    sy_vies_validation closed(u"ATU1"_s);
    closed.ValidateVatNumber();
    EXPECT_EQ(closed.findChild<QLabel *>(u"label_vies_isvalid_msg"_s)->text(),
              u"Dogodila se greška kod spajanja na VIES bazu podataka!!!"_s);
    EXPECT_TRUE(closed.findChild<QLabel *>(u"label_vies_isvalid"_s)->text().isEmpty());
}

TEST(ViesWindow, the_printed_confirmation_reads_back_from_its_pdf)
{
    test::TestServices services;
    sy_vies_validation_print print({u"Da, PDV id. broj je valjan"_s, u"AT"_s, u"ATU12345678"_s,
                                    u"2026-12-15"_s, u"X GmbH"_s, u"Wien"_s, QString(),
                                    u"VALID"_s});
    // The window is not shown in this test, so this call has to build the document before
    // writeReportPdf takes it.
    print.RunReport();
    const QString path = services.programFolder() + u"/vies.pdf"_s;
    ASSERT_TRUE(report::writeReportPdf(print.document(), path));
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(u"Potvrđivanje VIES PDV id. broja"_s)) << text.toStdString();
    // indexOf gives -1 for a missing text. A first position of at least 0 and a last one beyond it
    // therefore prove both captions present and in order.
    const qsizetype first = text.indexOf(u"Valjanost:"_s);
    const qsizetype last = text.indexOf(u"Referentni broj:"_s);
    EXPECT_GE(first, 0);
    EXPECT_GT(last, first);
    for (const QString &caption : {u"Država članica:"_s, u"PDV id. broj:"_s,
                                   u"Datum primitka zahtjeva:"_s, u"X GmbH"_s, u"Wien"_s})
        EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
    // The status word is handed over as the eighth text but must not be printed. The comparison
    // minds case, so "Valjanost" and "valjan" do not disturb it.
    EXPECT_FALSE(text.contains(u"VALID"_s));
}

// An Esc already waiting when the document is built closes the window: the building lets no
// event through, where Esc would only stop the building.
TEST(ViesWindow, an_esc_waiting_while_the_document_is_built_closes_the_window)
{
    test::TestServices services;
    sy_vies_validation_print print({u"Da, PDV id. broj je valjan"_s, u"AT"_s, u"ATU12345678"_s,
                                    u"2026-12-15"_s, u"X GmbH"_s, u"Wien"_s, QString(),
                                    u"VALID"_s});
    print.show();
    ASSERT_TRUE(print.isVisible());
    // Queued after the build the window queued on being shown.
    QCoreApplication::postEvent(&print,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(&print,
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    // Posted events are delivered once the event loop runs, which waiting does for up to two
    // seconds. Checking visibility right after posting would still find the window open.
    EXPECT_TRUE(test::waitUntil([&] { return !print.isVisible(); }, std::chrono::seconds(2)));
    // Pages exist after the close, so the Esc did not cut the building short.
    EXPECT_GT(print.document().pageCount(), 0);
}

TEST(IntermediaryWindows, without_an_intermediary_both_check_buttons_stay_disabled)
{
    test::TestServices services;
    auto &settings = services.services().settings;
    settings.ScfgFirmaeditel = 1;
    settings.ScfgFirmapostaeracun = 1;
    // With both flags set EDITEL comes before the other one. Clearing both gives the empty name
    // that the two windows below are opened with.
    EXPECT_EQ(common::sy_util::GetEInvoiceProvider(), u"EDITEL"_s);
    settings.ScfgFirmaeditel = 0;
    settings.ScfgFirmapostaeracun = 0;
    const QString none = common::sy_util::GetEInvoiceProvider();
    EXPECT_EQ(none, QString());

    sy_eracun_ams_check ams(none, {u"P1"_s, u"Partner"_s, u"1"_s});
    ams.LoadIntermediarySettings();
    EXPECT_FALSE(ams.findChild<QPushButton *>(u"cmdb_krit_ams_check"_s)->isEnabled());
    sy_eracun_getsubjectinformation info(none, {u"P1"_s, u"Partner"_s, u"1"_s});
    info.LoadIntermediarySettings();
    EXPECT_FALSE(info.findChild<QPushButton *>(u"cmdb_krit_getsubjectinformation"_s)->isEnabled());
    // The partner's name reaches its input even though there is no intermediary to ask.
    EXPECT_EQ(info.findChild<QLineEdit *>(u"tdbt_krit_subjectname"_s)->text(), u"Partner"_s);

    // FINA has a subject-information request but no AMS check.
    sy_eracun_ams_check finaAms(u"FINA"_s, {u"P1"_s, u"Partner"_s, u"1"_s});
    finaAms.LoadIntermediarySettings();
    EXPECT_FALSE(finaAms.findChild<QPushButton *>(u"cmdb_krit_ams_check"_s)->isEnabled());
    sy_eracun_getsubjectinformation finaInfo(u"FINA"_s, {u"P1"_s, u"Partner"_s, u"1"_s});
    finaInfo.LoadIntermediarySettings();
    EXPECT_TRUE(
        finaInfo.findChild<QPushButton *>(u"cmdb_krit_getsubjectinformation"_s)->isEnabled());
}

TEST(IntermediaryWindows, a_missing_user_id_is_said_and_nothing_is_sent)
{
    test::TestServices services;
    sy_eracun_getsubjectinformation form(u"MOJERACUN"_s, {u"P1"_s, u"Partner"_s, u"12345678903"_s});
    form.LoadIntermediarySettings();
    auto *check = form.findChild<QPushButton *>(u"cmdb_krit_getsubjectinformation"_s);
    // An intermediary with a missing setting still enables the button; the gap is reported on the
    // click. Only an unsupported or empty intermediary disables it.
    ASSERT_TRUE(check->isEnabled());
    check->click();
    EXPECT_EQ(services.messages().prompts(),
              QStringList{u"Korisnički id za pristup servisu nije definiran!\r\n"
                          u"(Menu->Matični podaci->Podaci o firmi->e-Račun)"_s});
    // isHidden is asked because the form is not shown: isVisible would be false for its children
    // in any case, while isHidden tells whether the list itself was hidden.
    EXPECT_TRUE(form.findChild<QTreeWidget *>(u"lview_proc"_s)->isHidden());
    EXPECT_TRUE(check->isEnabled());
    // The result keeps its two places, both empty, when nothing was sent.
    EXPECT_EQ(form.result(), (QStringList{QString(), QString()}));
}

// Gives each register test a fresh stub, with the address and key already in the settings. The
// services are declared before the server, so they are built first and destroyed last.
class RegisterWindow : public ::testing::Test
{
protected:
    RegisterWindow()
        : server([this](const QByteArray &request) { return respond(request); })
    {
        services.services().settings.ScfgSudregurl = base(server) + u"/api/"_s;
        services.services().settings.ScfgSudregapikey = u"kljuc"_s;
    }

    // A name search gets the same two names whatever was typed. One OIB is known, and its null
    // "headquatersAddress" beside a filled "address" forces the fallback. The rest gets a 404
    // whose text the refused search expects as its message.
    QByteArray respond(const QByteArray &request)
    {
        if (request.startsWith("GET /api/business-entities/find/"))
            return test::LoopbackServer::answer(200, R"(["Šibenik d.o.o.","Šibenik obrt"])");
        if (request.startsWith("GET /api/business-entities/oib/12345678903 "))
            return test::LoopbackServer::answer(
                200, R"({"oib":"12345678903","shortName":"N","legalFromShort":"d.o.o.",
                "headquatersAddress":null,"address":"Ulica 1","active":false,"zip":"22000",
                "city":"Šibenik","emailAddress":"n@n.hr"})");
        return test::LoopbackServer::answer(404, "Nije pronađeno", "text/plain");
    }

    test::TestServices services;
    test::LoopbackServer server;
};

TEST_F(RegisterWindow, a_name_search_needs_three_characters_and_sends_the_name_escaped)
{
    sy_pondi_business_entities form;
    auto *name = form.findChild<QLineEdit *>(u"tdbt_krit_naz"_s);
    auto *search = form.findChild<QPushButton *>(u"cmdb_krit_naz"_s);
    // Three characters are typed but two remain after trimming, so the search stops before a
    // request is sent and the button keeps its caption.
    name->setText(u"Ab "_s);
    search->click();
    EXPECT_EQ(services.messages().prompts(),
              QStringList{u"Potrebno je upisati minimalno tri znaka!\r\n"_s});
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(search->text(), u"Pretraži"_s);

    name->setText(u"Šibenik d.o.o."_s);
    search->click();
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray request = server.requests().first();
    // The letter Š is sent as its two UTF-8 bytes, %C5%A0, and the blank as %20, while the dots
    // stay as they are.
    EXPECT_TRUE(request.startsWith("GET /api/business-entities/find/%C5%A0ibenik%20d.o.o. "));
    EXPECT_TRUE(request.contains("\r\nApiKey: kljuc\r\n"));
    EXPECT_EQ(search->text(), u"Novi upit"_s);
    EXPECT_FALSE(name->isEnabled());

    // The same button has two roles. After a search it reads "Novi upit" and the input is locked;
    // the next click unlocks the input and restores the caption.
    search->click();
    EXPECT_TRUE(name->isEnabled());
    EXPECT_EQ(search->text(), u"Pretraži"_s);
}

TEST_F(RegisterWindow, an_oib_look_up_shows_the_entity_and_hands_over_fourteen_texts)
{
    sy_pondi_business_entities form;
    auto *oib = form.findChild<QLineEdit *>(u"tdbt_krit_oib"_s);
    auto *search = form.findChild<QPushButton *>(u"cmdb_krit_oib"_s);
    // Ten digits are one short of an OIB, so the window answers by itself.
    oib->setText(u"1234567890"_s);
    search->click();
    EXPECT_EQ(services.messages().prompts(),
              QStringList{u"Potrebno je upisati ispravan OIB!\r\n"_s});
    EXPECT_TRUE(server.requests().isEmpty());

    oib->setText(u"12345678903"_s);
    search->click();
    const auto text = [&form](const char16_t *input) {
        return form.findChild<QLineEdit *>(QString::fromUtf16(input))->text();
    };
    // The shown name joins "N" and "d.o.o." with a blank. The street comes from "address" because
    // the headquarters address is null.
    EXPECT_EQ(text(u"tdbt_sudreg_skracena_tvrtka_ime"), u"N d.o.o."_s);
    EXPECT_EQ(text(u"tdbt_sudreg_sjediste_ulica"), u"Ulica 1"_s);
    EXPECT_EQ(text(u"tdbt_sudreg_status"), u"0-neaktivan"_s);
    // An inactive entity is marked by a red input background as well as by its text.
    EXPECT_EQ(form.findChild<QLineEdit *>(u"tdbt_sudreg_status"_s)->palette().color(QPalette::Base),
              QColor(255, 0, 0));
    EXPECT_EQ(search->text(), u"Novi upit"_s);
    auto *take = form.findChild<QPushButton *>(u"cmdb_krit_oib_preuzmi"_s);
    EXPECT_FALSE(take->isHidden());
    take->click();
    // The texts exist once the take-over button was clicked. The check is fatal because the next
    // line dereferences the optional.
    ASSERT_TRUE(form.taken());
    const QStringList taken = *form.taken();
    ASSERT_EQ(taken.size(), 14);
    EXPECT_EQ(taken[0], u"12345678903"_s);
    EXPECT_EQ(taken[3], u"N d.o.o."_s);
    EXPECT_EQ(taken[4], u"Ulica 1"_s);
    EXPECT_EQ(taken[10], u"22000"_s);
    EXPECT_EQ(taken[12], u"Šibenik"_s);
    EXPECT_EQ(taken[13], u"n@n.hr"_s);
    // These places have no value in the stub's answer and must stay empty, not shift the later
    // ones. The failure text counts from 1.
    for (int empty : {5, 6, 8, 11})
        EXPECT_TRUE(taken[empty].isEmpty()) << empty + 1;
}

TEST_F(RegisterWindow, a_refused_search_shows_the_services_text_and_keeps_the_window)
{
    sy_pondi_business_entities form;
    // Eleven characters pass the window's own check, so here it is the service that refuses.
    form.findChild<QLineEdit *>(u"tdbt_krit_oib"_s)->setText(u"99999999999"_s);
    form.findChild<QPushButton *>(u"cmdb_krit_oib"_s)->click();
    EXPECT_EQ(services.messages().prompts(), QStringList{u"Nije pronađeno"_s});
    EXPECT_TRUE(form.findChild<QPushButton *>(u"cmdb_krit_oib_preuzmi"_s)->isHidden());
    // After a refusal the take-over button stays hidden and there is nothing to hand over.
    EXPECT_FALSE(form.taken());
}

} // namespace
