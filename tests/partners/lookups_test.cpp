/*
 * Checks the code behind the partner look-ups from both ends: the bytes each request sends to a
 * loopback stub, and the outcome read from the stub's answer. Three services are covered in turn:
 * VIES, the e-invoice intermediaries and the court and crafts register. Intermediary requests take
 * their settings from a SyLibEDokument, filled by hand in the plain tests and from the database in
 * the fixture that runs on the database engines. The FINA signer is registered for the whole
 * process, so a test that registers one clears it again with a null pointer.
 */
#include "../common/loopbackserver.h"

#include <partners/engine/intermediarylookup.h>
#include <partners/engine/registerlookup.h>
#include <partners/engine/vieslookup.h>

#include <schema/engine/tableregistry.h>

#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>
#include <report/forms/reportfonts.h>

#include <eservices/engine/cis20signer.h>
#include <eservices/engine/sylibedokument.h>

#include <partners/forms/sy_eracun_getsubjectinformation.h>

#include <common/engine/einvoicesettings.h>
#include <common/engine/sy_json.h>

#include <core/engine/appservices.h>
#include <core/engine/companysettings.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/enginefixture.h>

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace zorvu;
using namespace zorvu::partners;
using namespace Qt::Literals::StringLiterals;

namespace {

// The stub mostly speaks plain HTTP, which has to be allowed for the loopback address. The test CA
// file lets the TLS servers of the FINA tests be accepted, and ten seconds bound the wait for a
// stub that does not answer.
common::HttpOptions loopbackOptions()
{
    common::HttpOptions options;
    options.allowLoopbackHttp = true;
    options.timeoutSeconds = 10;
    options.caFile = test::testPki().caFile;
    return options;
}

// Returns no trailing slash. Tests add a path with or without a closing slash, which also
// exercises how the request URLs are joined.
QString plainBase(const test::LoopbackServer &server)
{
    return u"http://127.0.0.1:"_s + QString::number(server.port());
}

// The request line, the value of one header and the body of a request the stub kept.
QByteArray requestLine(const QByteArray &request)
{
    return request.left(request.indexOf("\r\n"));
}

// Finds a header by the line break before its name, so the same letters inside a value or a longer
// name do not match. The name is compared with its case. An absent header gives "(none)", which
// differs from one that is present but empty.
QByteArray headerOf(const QByteArray &request, const QByteArray &name)
{
    // The added 2 keeps the line break that ends the last header; without it, the end of that
    // header's value would not be found.
    const QByteArray head = request.left(request.indexOf("\r\n\r\n") + 2);
    const qsizetype at = head.indexOf("\r\n" + name + ": ");
    if (at < 0)
        return "(none)";
    // The 4 skips the line break before the name and the ": " after it. With "GET / HTTP/1.1"
    // ahead of "ApiKey: abc", the break is at 14 and the name has 6 letters, so the value starts
    // at 24.
    const qsizetype start = at + 4 + name.size();
    return head.mid(start, head.indexOf("\r\n", start) - start);
}

QByteArray bodyOf(const QByteArray &request)
{
    // The body starts after the blank line that ends the headers, which is 4 bytes long with both
    // line breaks.
    return request.mid(request.indexOf("\r\n\r\n") + 4);
}

// --- VIES ------------------------------------------------------------------------------

struct ViesCase
{
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char *name;
    int status;
    QByteArray answer;
    QString picture;
    // Stays empty where the answer decides neither yes nor no.
    QString validity;
};

// Carries no state of its own; it exists to bind the cases below to the test.
class ViesAnswers : public ::testing::TestWithParam<ViesCase>
{
};

TEST_P(ViesAnswers, one_get_without_a_body_and_the_answer_decides_the_picture)
{
    const ViesCase &c = GetParam();
    // The stub gives this one answer to whatever is asked, so the request is checked separately
    // through the copy it keeps.
    test::LoopbackServer server(test::LoopbackServer::answer(c.status, c.answer));
    const core::Result<ViesCheck> check =
        checkViesVatNumber(plainBase(server) + u"/taxation_customs/vies/rest-api/ms/"_s,
                           u"  ATU12345678 "_s, loopbackOptions());
    // A status of 500 is a successful result too, with the warning picture. Failure is kept for a
    // missing connection and for a 200 that is not JSON.
    ASSERT_TRUE(check) << check.failure().detail.toStdString();
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray request = server.requests().first();
    // The first two letters of the trimmed number become the country segment, and the rest follows
    // "/vat/".
    EXPECT_EQ(requestLine(request),
              "GET /taxation_customs/vies/rest-api/ms/AT/vat/U12345678 HTTP/1.1");
    EXPECT_TRUE(bodyOf(request).isEmpty());
    EXPECT_EQ(check.value().picture, c.picture);
    EXPECT_EQ(check.value().validityText, c.validity);
    // The raw answer is kept for the user to read, whatever its status.
    EXPECT_EQ(check.value().responseText, QString::fromUtf8(c.answer));
    // Fields are read from a 200 only. None of these answers has a request identifier, so it must
    // come out empty, without an error.
    if (c.status == 200) {
        EXPECT_EQ(check.value().country, u"AT"_s);
        EXPECT_TRUE(check.value().requestIdentifier.isEmpty());
    } else {
        EXPECT_TRUE(check.value().country.isEmpty());
    }
}

// The picture needs both members to agree. True with "VALID" gives YES, and false with "INVALID"
// gives NO. True with "MS_UNAVAILABLE" is only a warning, since the number was not really checked.
// The word is compared with its case, so "valid" is a warning as well.
INSTANTIATE_TEST_SUITE_P(
    Vies, ViesAnswers,
    ::testing::Values(
        ViesCase{"valid", 200,
                 R"({"isValid":true,"userError":"VALID","vatNumber":"U12345678","name":"X GmbH"})",
                 u"YES"_s, u"Da, PDV id. broj je valjan"_s},
        ViesCase{"invalid", 200, R"({"isValid":false,"userError":"INVALID"})", u"NO"_s,
                 u"Ne, PDV id. broj nije valjan"_s},
        ViesCase{"unavailable", 200, R"({"isValid":true,"userError":"MS_UNAVAILABLE"})",
                 u"WARNING"_s, QString()},
        ViesCase{"lowercase", 200, R"({"isValid":true,"userError":"valid"})", u"WARNING"_s,
                 QString()},
        ViesCase{"error", 500, "err", u"WARNING"_s, QString()}),
    [](const ::testing::TestParamInfo<ViesCase> &info) { return std::string(info.param.name); });

TEST(Vies, the_answers_fields_fill_the_inputs_with_the_country_before_the_number)
{
    test::LoopbackServer server(test::LoopbackServer::answer(
        200, R"({"isValid":true,"userError":"VALID","vatNumber":"U12345678","name":"X GmbH",
                "address":"Wien","requestDate":"2026-12-15+01:00"})"));
    // The base has no closing slash here, unlike in the test above, and must work just the same.
    const core::Result<ViesCheck> check =
        checkViesVatNumber(plainBase(server) + u"/ms"_s, u"ATU12345678"_s, loopbackOptions());
    ASSERT_TRUE(check);
    // AT from the asked number and U12345678 from the answer are joined again.
    EXPECT_EQ(check.value().vatNumber, u"ATU12345678"_s);
    EXPECT_EQ(check.value().name, u"X GmbH"_s);
    EXPECT_EQ(check.value().address, u"Wien"_s);
    // The date is passed on as text with its offset, neither parsed nor shifted.
    EXPECT_EQ(check.value().requestDate, u"2026-12-15+01:00"_s);
    EXPECT_EQ(check.value().userError, u"VALID"_s);
}

TEST(Vies, no_connection_or_an_answer_that_is_not_json_is_the_connection_error)
{
    test::LoopbackServer server(test::LoopbackServer::answer(200, "<html>"));
    // The first address answers with a page that is not JSON, the second has no listener. The user
    // reads the same text for both.
    for (const QString &base : {plainBase(server), u"http://127.0.0.1:1"_s}) {
        const core::Result<ViesCheck> check =
            checkViesVatNumber(base, u"ATU1"_s, loopbackOptions());
        ASSERT_FALSE(check);
        EXPECT_EQ(check.failure().userText,
                  u"Dogodila se greška kod spajanja na VIES bazu podataka!!!"_s);
    }
}

TEST(Vies, the_number_is_split_and_each_part_escaped_in_the_path)
{
    // Trimming leaves "DE 12/3", so the country is DE and the number is " 12/3" with its inner
    // blank. The blank becomes %20 and the slash %2F; left as it is, the slash would start another
    // path segment.
    EXPECT_EQ(viesRequestUrl(u"https://h/ms/"_s, splitViesVatNumber(u" DE 12/3 "_s)),
              u"https://h/ms/DE/vat/%2012%2F3"_s);
    // An empty number is not refused at this level: both parts are empty and their places in the
    // path stay empty. The missing slash after "ms" is added.
    EXPECT_EQ(viesRequestUrl(u"https://h/ms"_s, splitViesVatNumber(QString())),
              u"https://h/ms//vat/"_s);
}

TEST(Vies, the_confirmation_prints_seven_rows_and_an_empty_eighth_without_the_status_word)
{
    report::ReportFontMeasurer measurer;
    report::ReportDocument doc(measurer);
    buildViesPrint(doc,
                   {u"Da, PDV id. broj je valjan"_s, u"AT"_s, u"ATU12345678"_s, u"2026-12-15"_s,
                    u"X GmbH"_s, u"Wien"_s, QString(), u"VALID"_s},
                   report::ReportCompany{});
    // Collects body texts in the order the document holds them, leaving out other regions and
    // element kinds. Joined with a bar, they show each caption directly followed by its value.
    QStringList texts;
    for (const report::ReportPage &page : doc.pages())
        for (const report::ReportElement &e : page.elements)
            if (e.kind == report::ReportElementKind::Text && e.region == report::ReportRegion::Body)
                texts << e.text;
    const QString all = texts.join(u'|');
    EXPECT_TRUE(all.startsWith(
        u"Potvrđivanje VIES PDV id. broja|Valjanost:|Da, PDV id. broj je valjan|Država članica:|AT|PDV id. broj:|ATU12345678"_s))
        << all.toStdString();
    // The reference number is empty and must add no text element at all: even an empty one would
    // leave a bar at the end.
    EXPECT_TRUE(all.endsWith(u"Referentni broj:"_s)) << all.toStdString();
    // The bar-joined text is searched with its case, so the captions starting with "Valj" do not
    // count as the status word.
    EXPECT_FALSE(all.contains(u"VALID"_s));
    EXPECT_EQ(doc.pages().size(), 1u);
}

// --- E-invoice intermediaries ------------------------------------------------------------

TEST(EInvoiceProvider, the_first_flag_set_names_the_intermediary_editel_before_posta)
{
    // Flags are added one after the other and none is cleared, so each new answer shows which
    // intermediary comes before those already set: EPOSLOVANJE before FINA, FINA before EDITEL.
    core::CompanySettings settings;
    EXPECT_EQ(common::sy_util::GetEInvoiceProvider(settings), QString());
    settings.ScfgFirmaeditel = 1;
    settings.ScfgFirmapostaeracun = 1;
    EXPECT_EQ(common::sy_util::GetEInvoiceProvider(settings), u"EDITEL"_s);
    settings.ScfgFirmafinaeracun = 1;
    EXPECT_EQ(common::sy_util::GetEInvoiceProvider(settings), u"FINA"_s);
    // The value here is 2, not 1, and the answer stays FINA.
    settings.ScfgFirmamojeracun = 2;
    EXPECT_EQ(common::sy_util::GetEInvoiceProvider(settings), u"FINA"_s);
    settings.ScfgFirmaeposlovanje = 1;
    EXPECT_EQ(common::sy_util::GetEInvoiceProvider(settings), u"EPOSLOVANJE"_s);
}

// A complete MOJERACUN setting at `url`.
std::unique_ptr<eservices::SyLibEDokument> mojeRacun(const QString &url)
{
    // The same method name sets with an argument and reads without one. Tests start from this full
    // setting and empty single values to see which gap is reported.
    auto h = std::make_unique<eservices::SyLibEDokument>();
    h->ERacun_posrednik_naziv(u"MOJERACUN"_s);
    h->ERacun_mojeracun_id(u"u"_s);
    h->ERacun_mojeracun_pass(u"p"_s);
    h->ERacun_mojeracun_oib(u"69435151530"_s);
    h->ERacun_mojeracun_softwareid(u"Tervok-001"_s);
    h->ERacun_mojeracun_url(url);
    return h;
}

// A complete EPOSLOVANJE setting at `url`.
std::unique_ptr<eservices::SyLibEDokument> ePoslovanje(const QString &url)
{
    auto h = std::make_unique<eservices::SyLibEDokument>();
    h->ERacun_posrednik_naziv(u"EPOSLOVANJE"_s);
    h->ERacun_eposlovanje_id(u"u"_s);
    h->ERacun_eposlovanje_pass(u"p"_s);
    h->ERacun_eposlovanje_oib(u"69435151530"_s);
    // The software id is in capitals here, unlike the MOJERACUN one. Requests are compared byte by
    // byte, so the two must not be merged.
    h->ERacun_eposlovanje_softwareid(u"TERVOK-001"_s);
    h->ERacun_eposlovanje_url(url);
    // This intermediary also needs a key, which travels in the Authorization header and not in the
    // body.
    h->ERacun_eposlovanje_apikey(u"kljuc-123"_s);
    return h;
}

TEST(IntermediaryGuards, each_request_stops_at_its_first_missing_setting)
{
    // Messages about a missing setting end with this hint to the menu where it is entered.
    // Messages about a missing partner number do not, since that is typed in the window.
    const QString menu = u"\r\n(Menu->Matični podaci->Podaci o firmi->e-Račun)"_s;
    std::unique_ptr<eservices::SyLibEDokument> h = mojeRacun(u"https://x"_s);
    h->ERacun_mojeracun_id(QString());
    auto problem = checkIntermediaryRequest(IntermediaryRequest::SubjectInfoMojeRacun, *h, u"1"_s);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->message, u"Korisnički id za pristup servisu nije definiran!"_s + menu);
    // The id is put back before the password is removed, so that each check meets a single gap and
    // the message can be tied to it.
    h->ERacun_mojeracun_id(u"u"_s);
    h->ERacun_mojeracun_pass(QString());
    problem = checkIntermediaryRequest(IntermediaryRequest::AmsCheckMojeRacun, *h, u"1"_s);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->message, u"Korisniča lozinka za pristup servisu nije definiran!"_s + menu);
    h = mojeRacun(u"https://x"_s);
    // The settings are complete again and the partner's number is empty. The problem now also
    // names the input it belongs to.
    problem = checkIntermediaryRequest(IntermediaryRequest::AmsCheckMojeRacun, *h, QString());
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->message, u"ID e-računa nije definiran!"_s);
    EXPECT_EQ(problem->field, u"tdbt_krit_subjectvatid"_s);
    // The same gap gives another message for another kind of request.
    problem = checkIntermediaryRequest(IntermediaryRequest::SubjectInfoMojeRacun, *h, QString());
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->message, u"OIB partnera nije definiran!"_s);
    // No value means there is nothing to object to and the request may be sent.
    EXPECT_FALSE(checkIntermediaryRequest(IntermediaryRequest::SubjectInfoMojeRacun, *h, u"1"_s));

    // Nothing is set on this document, not even the address. The certificate file is asked for
    // first and, once it is there, its password.
    eservices::SyLibEDokument fina;
    problem = checkIntermediaryRequest(IntermediaryRequest::ReceiverListFina, fina, u"1"_s);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->message,
              u"Aplikacijski certifikat za pristup servisu nije definiran!"_s + menu);
    fina.ERacun_finaeracun_certifikatdatoteka(u"a.p12"_s);
    problem = checkIntermediaryRequest(IntermediaryRequest::ReceiverListFina, fina, u"1"_s);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->message,
              u"Lozinka aplikacijskog certifukata za pristup servisu nije definirana!"_s + menu);
}

// Builds the expected progress lines from text and image number. In the outcomes tested here 1
// goes with information and 2 with an error. UTF-16 literals keep the Croatian letters intact.
QList<ProgressLine> lines(std::initializer_list<std::pair<const char16_t *, int>> items)
{
    QList<ProgressLine> out;
    for (const auto &[text, image] : items)
        out.append({QString::fromUtf16(text), image});
    return out;
}

TEST(IntermediaryRequests, mojeracun_subject_information_posts_the_members_in_order)
{
    // One unit has its id as a string and the other as a number; both must be printed alike.
    test::LoopbackServer server(test::LoopbackServer::answer(
        200,
        R"({"responseType":"SubjectGeneralInformation","responseContent":{"vatNumber":"12345678903",
        "name":"P d.o.o.","email":"a@b.hr","businessUnits":[{"name":"PJ1","businessUnitId":"1"},
        {"name":"PJ2","businessUnitId":2}]}})"));
    // The company's OIB comes before the partner's. The two are the same kind of text, so a swap
    // would compile; the body check below catches it.
    const IntermediaryOutcome outcome = runIntermediaryRequest(
        IntermediaryRequest::SubjectInfoMojeRacun, *mojeRacun(plainBase(server)), u"69435151530"_s,
        u"12345678903"_s, loopbackOptions());
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray request = server.requests().first();
    EXPECT_EQ(requestLine(request), "POST /apis/v2/getsubjectgeneralinformation HTTP/1.1");
    EXPECT_EQ(headerOf(request, "Content-Type"), "application/json; charset:utf-8");
    // Compared as text, so the order of the members counts as well as their values.
    EXPECT_EQ(
        bodyOf(request),
        R"({"Username":"u","Password":"p","CompanyId":"69435151530","SoftwareId":"Tervok-001","SubjectVatNumber":"12345678903"})");
    // The units are announced with their number, two here, then get a line each, and "Kraj."
    // closes a list that was read to its end.
    EXPECT_EQ(outcome.lines, lines({{u"vatNumber: 12345678903", 1},
                                    {u"name: P d.o.o.", 1},
                                    {u"email: a@b.hr", 1},
                                    {u"businessUnits:  2", 1},
                                    {u"name: PJ1;id: 1", 1},
                                    {u"name: PJ2;id: 2", 1},
                                    {u"Kraj.", 1}}));
    // The address is also returned apart from the lines, so a caller need not pick it out of the
    // text.
    EXPECT_EQ(outcome.email, u"a@b.hr"_s);
    EXPECT_FALSE(outcome.failed);
}

TEST(IntermediaryRequests, answers_that_are_refusals_or_not_json_show_one_error_line)
{
    // An error line and "failed" are separate facts. A refusal that could be understood gives the
    // line alone; a 200 that is not JSON sets the flag as well.
    struct Case
    {
        int status;
        QByteArray body;
        QList<ProgressLine> expected;
        bool failed;
    };
    // An ErrorResponse shows its own message. JSON of another type, or without one, is shown as it
    // came, and so is the body of a 403. None of them gets the closing "Kraj." line.
    const Case cases[] = {
        {200, R"({"responseType":"ErrorResponse","responseContent":{"message":"X"}})",
         lines({{u"X", 2}}), false},
        {200, R"({"responseType":"Other"})", lines({{uR"({"responseType":"Other"})", 2}}), false},
        {200, "{}", lines({{u"{}", 2}}), false},
        {200, "nije json", lines({{u"nije json", 2}}), true},
        {403, "Zabranjeno", lines({{u"Zabranjeno", 2}}), false},
    };
    for (const Case &c : cases) {
        test::LoopbackServer server(test::LoopbackServer::answer(c.status, c.body));
        const IntermediaryOutcome outcome = runIntermediaryRequest(
            IntermediaryRequest::SubjectInfoMojeRacun, *mojeRacun(plainBase(server)),
            u"69435151530"_s, u"1"_s, loopbackOptions());
        EXPECT_EQ(outcome.lines, c.expected) << c.body.toStdString();
        EXPECT_EQ(outcome.failed, c.failed) << c.body.toStdString();
        // No refusal may leave an address behind for the caller to take over.
        EXPECT_TRUE(outcome.email.isEmpty());
    }
}

TEST(IntermediaryRequests, eposlovanje_business_units_are_a_get_with_key_and_body)
{
    test::LoopbackServer server([](const QByteArray &request) {
        // The key stands alone in the header, with no scheme word before it. A request with
        // another key gets a 401.
        if (headerOf(request, "Authorization") != "kljuc-123")
            return test::LoopbackServer::answer(401, "Unauthorized", "text/plain");
        return test::LoopbackServer::answer(
            200, R"([{"name":"Sjedište","code":"HR99:0001"},{"name":"Skladište","code":"7"}])");
    });
    const std::unique_ptr<eservices::SyLibEDokument> h = ePoslovanje(plainBase(server));
    IntermediaryOutcome outcome =
        runIntermediaryRequest(IntermediaryRequest::BusinessUnitsEPoslovanje, *h, u"69435151530"_s,
                               u"12345678903"_s, loopbackOptions());
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray request = server.requests().first();
    // The partner's OIB is in the path and the company's in the body, although this is a GET.
    EXPECT_EQ(requestLine(request), "GET /api/v2/businessunits/12345678903 HTTP/1.1");
    EXPECT_EQ(headerOf(request, "Content-Type"), "application/json");
    EXPECT_EQ(bodyOf(request), R"({"CompanyVatId":"69435151530","Software":"TERVOK-001"})");
    // A code with a colon is cut to the part after it, so "HR99:0001" gives 0001. A code without
    // one, such as "7", is taken whole.
    EXPECT_EQ(outcome.lines, lines({{u"Poslovne jedinice:", 1},
                                    {u"name: Sjedište;id: 0001", 1},
                                    {u"name: Skladište;id: 7", 1},
                                    {u"Kraj.", 1}}));

    // The same settings object is used again with one value changed, so the different outcome
    // comes from the key alone.
    h->ERacun_eposlovanje_apikey(u"krivi"_s);
    outcome = runIntermediaryRequest(IntermediaryRequest::BusinessUnitsEPoslovanje, *h,
                                     u"69435151530"_s, u"12345678903"_s, loopbackOptions());
    EXPECT_EQ(outcome.lines, lines({{u"Unauthorized", 2}}));
}

TEST(IntermediaryRequests, the_ams_checks_post_their_bodies_and_read_what_they_need)
{
    // One stub serves both intermediaries and tells them apart by the request line. The second
    // gets a 200 whose body is not JSON, on purpose.
    test::LoopbackServer server([](const QByteArray &request) {
        if (requestLine(request).startsWith("POST /api/v2/ams/check"))
            return test::LoopbackServer::answer(
                200, R"({"schema":"9934","identifier":"12345678903","publishedOnAms":true})");
        return test::LoopbackServer::answer(200, "nebitno");
    });
    IntermediaryOutcome outcome = runIntermediaryRequest(
        IntermediaryRequest::AmsCheckEPoslovanje, *ePoslovanje(plainBase(server)), u"69435151530"_s,
        u"12345678903"_s, loopbackOptions());
    // The answer has no "mpsEndpoint", yet its line appears with an empty value and does not stop
    // the reading.
    EXPECT_EQ(outcome.lines, lines({{u"schema: 9934", 1},
                                    {u"identifier: 12345678903", 1},
                                    {u"publishedOnAms: true", 1},
                                    {u"mpsEndpoint: ", 1},
                                    {u"Kraj.", 1}}));
    outcome = runIntermediaryRequest(IntermediaryRequest::AmsCheckMojeRacun,
                                     *mojeRacun(plainBase(server)), u"69435151530"_s,
                                     u"12345678903"_s, loopbackOptions());
    // This check goes by the status alone: the body is unreadable as JSON and the partner still
    // counts as published.
    EXPECT_EQ(outcome.lines, lines({{u"publishedOnAms: True", 1}, {u"Kraj.", 1}}));
    // The stub keeps requests in order of arrival, so index 0 is the EPOSLOVANJE check and index 1
    // the MOJERACUN one.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(bodyOf(server.requests()[0]), R"({"schema":"9934","identifier":"12345678903"})");
    EXPECT_EQ(headerOf(server.requests()[0], "Authorization"), "kljuc-123");
    EXPECT_EQ(requestLine(server.requests()[1]), "POST /api/mps/check HTTP/1.1");
    EXPECT_EQ(
        bodyOf(server.requests()[1]),
        R"({"Username":"u","Password":"p","CompanyId":"69435151530","SoftwareId":"Tervok-001","identifierType":"0","identifierValue":"12345678903"})");
}

// Stands in for the e-document signer: the request names what it was given.
class FakeSigner : public common::FinaReceiverListSigner
{
public:
    // The second argument is left unnamed and unrecorded. The returned XML holds both OIBs, so the
    // posted body shows that the signer's text was sent unchanged.
    core::Result<QString> receiverListRequest(const QString &file, const QString &,
                                              const QString &companyOib,
                                              const QString &partnerOib) override
    {
        calls.append(file + u'|' + companyOib + u'|' + partnerOib);
        return u"<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"urn:s\"><b>"_s + companyOib +
               u"-"_s + partnerOib + u"</b></soap:Envelope>"_s;
    }
    QStringList calls;
};

TEST(IntermediaryRequests, fina_posts_the_signers_xml_with_the_application_certificate)
{
    const test::TestPki &pki = test::testPki();
    ASSERT_FALSE(pki.clientPkcs12.isEmpty());
    // The answer is a SOAP envelope with namespace prefixes. Its status code and text are drawn
    // out into a single line, "AckStatusCode:10;AckStatusText:OK".
    test::LoopbackServer server(
        [](const QByteArray &) {
            return test::LoopbackServer::answer(
                200,
                "<s:Envelope xmlns:s=\"urn:s\" xmlns:iwsc=\"urn:i\"><s:Body><iwsc:MessageAck>"
                "<iwsc:AckStatusCode>10</iwsc:AckStatusCode><iwsc:AckStatusText>OK"
                "</iwsc:AckStatusText></iwsc:MessageAck></s:Body></s:Envelope>",
                "text/xml");
        },
        {pki.serverCertificate, pki.serverKey, pki.caFile, true});
    eservices::SyLibEDokument h;
    h.ERacun_finaeracun_url(u"https://127.0.0.1:"_s + QString::number(server.port()));
    h.ERacun_finaeracun_certifikatdatoteka(pki.clientPkcs12);
    h.ERacun_finaeracun_certifikatlozinka(pki.clientPassword);

    // Cleared first, so that a signer left by an earlier test cannot change the result. Without
    // one the request ends in an error line before the network is touched.
    common::registerFinaReceiverListSigner(nullptr);
    IntermediaryOutcome outcome =
        runIntermediaryRequest(IntermediaryRequest::ReceiverListFina, h, u"69435151530"_s,
                               u"12345678903"_s, loopbackOptions());
    EXPECT_EQ(outcome.lines, lines({{u"Potpisna komponenta za FINA servis nije dostupna!", 2}}));
    EXPECT_TRUE(server.requests().isEmpty());

    // The test keeps its own shared pointer, so the recorded calls can still be read after the
    // registration is cleared.
    auto signer = std::make_shared<FakeSigner>();
    common::registerFinaReceiverListSigner(signer);
    outcome = runIntermediaryRequest(IntermediaryRequest::ReceiverListFina, h, u"69435151530"_s,
                                     u"12345678903"_s, loopbackOptions());
    // Cleared before the checks, so that a fatal one cannot leave the fake registered for later
    // tests.
    common::registerFinaReceiverListSigner(nullptr);
    EXPECT_EQ(outcome.lines, lines({{u"AckStatusCode:10;AckStatusText:OK", 1}}));
    EXPECT_EQ(signer->calls, QStringList{pki.clientPkcs12 + u"|69435151530|12345678903"_s});
    // One request in total, since the run without a signer sent none.
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray request = server.requests().first();
    EXPECT_EQ(requestLine(request),
              "POST /B2BFinaInvoiceWebService/services/B2BFinaInvoiceWebService HTTP/1.1");
    EXPECT_EQ(headerOf(request, "Content-Type"), "text/xml");
    EXPECT_EQ(bodyOf(request), "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"urn:s\"><b>"
                               "69435151530-12345678903</b></soap:Envelope>");
}

// The settings and the partner, read on both engines.
class IntermediarySettingsTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base class ends only the base's own SetUp, so it has to
        // be asked for here. Going on would use a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        schema::TableRunSettings settings;
        settings.CompanyGod = 2024;
        // The tests insert into SCFG, CERT and PART, so the tables must be in place first.
        for (const char *code : {"TABLE005", "TABLE165", "TABLE103"})
            ASSERT_TRUE(schema::TableByCode(db(), QString::fromLatin1(code), QString(), settings));
    }

    // Binds the values to the question marks in their order. A fatal failure here ends this helper
    // but not the test that called it, so the message carries the statement to show which one
    // failed.
    void run(const QString &sql, const QVariantList &values)
    {
        QSqlQuery q(db().Connection());
        ASSERT_TRUE(q.prepare(sql));
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString();
    }

    void scfg(const QString &key, const QString &value)
    {
        run(u"INSERT INTO SCFG (SCFG_SIFRA, SCFG_VALUE) VALUES (?, ?)"_s, {key, value});
    }
};

TEST_P(IntermediarySettingsTest, each_intermediary_takes_its_keys_and_defaults_for_missing_rows)
{
    scfg(u"FIRMAMOJERACUNID"_s, u"korisnik"_s);
    scfg(u"FIRMAMOJERACUNPASS"_s, u"tajna"_s);
    // This key only begins like the id's key. The id must still read "korisnik", which shows that
    // keys are matched whole.
    scfg(u"FIRMAMOJERACUNIDX"_s, u"ne"_s);
    scfg(u"FIRMAEPOSLOVANJEID"_s, u"e"_s);
    scfg(u"FIRMAEPOSLOVANJEAPIK"_s, u"k"_s);
    scfg(u"FIRMAEPOSLOVANJEURL"_s, u"https://ep.test"_s);
    scfg(u"FIRMAFINAERACUNURL"_s, u"https://fina.test"_s);
    scfg(u"FIRMAFINAERACUNPJ"_s, u"PJ1"_s);
    // FINA's certificate file and password are read from CERT and not from SCFG.
    run(u"INSERT INTO CERT (CERT_FINA_FILENAME, CERT_FINA_FILEKEY) VALUES (?, ?)"_s,
        {u"/cert/fina.p12"_s, u"lozinka"_s});

    // A new document for each intermediary, so that a value loaded for one cannot pass for a value
    // of the next.
    auto h = std::make_unique<eservices::SyLibEDokument>();
    LoadIntermediarySettings(db(), u"MOJERACUN"_s, u"69435151530"_s, *h);
    EXPECT_EQ(h->ERacun_posrednik_naziv(), u"MOJERACUN"_s);
    EXPECT_EQ(h->ERacun_mojeracun_id(), u"korisnik"_s);
    EXPECT_EQ(h->ERacun_mojeracun_pass(), u"tajna"_s);
    EXPECT_EQ(h->ERacun_mojeracun_oib(), u"69435151530"_s);
    EXPECT_EQ(h->ERacun_mojeracun_softwareid(), u"Tervok-001"_s);
    // No address row was written for this intermediary, so the default is taken. The EPOSLOVANJE
    // address below has a row and is taken from it.
    EXPECT_EQ(h->ERacun_mojeracun_url(), MojeRacunDefaultUrl);

    h = std::make_unique<eservices::SyLibEDokument>();
    LoadIntermediarySettings(db(), u"EPOSLOVANJE"_s, u"69435151530"_s, *h);
    EXPECT_EQ(h->ERacun_eposlovanje_id(), u"e"_s);
    // A missing password has no default: it stays empty, for the check before the request to
    // report.
    EXPECT_EQ(h->ERacun_eposlovanje_pass(), QString());
    EXPECT_EQ(h->ERacun_eposlovanje_softwareid(), u"TERVOK-001"_s);
    EXPECT_EQ(h->ERacun_eposlovanje_url(), u"https://ep.test"_s);
    EXPECT_EQ(h->ERacun_eposlovanje_apikey(), u"k"_s);
    EXPECT_EQ(h->ERacun_eposlovanje_oib(), u"69435151530"_s);
    // Rows of another intermediary are in the table but must not be loaded.
    EXPECT_TRUE(h->ERacun_mojeracun_id().isEmpty());

    h = std::make_unique<eservices::SyLibEDokument>();
    LoadIntermediarySettings(db(), u"FINA"_s, u"69435151530"_s, *h);
    EXPECT_EQ(h->ERacun_finaeracun_url(), u"https://fina.test"_s);
    EXPECT_EQ(h->ERacun_finaeracun_pj(), u"PJ1"_s);
    EXPECT_EQ(h->ERacun_finaeracun_certifikatdatoteka(), u"/cert/fina.p12"_s);
    EXPECT_EQ(h->ERacun_finaeracun_certifikatlozinka(), u"lozinka"_s);

    h = std::make_unique<eservices::SyLibEDokument>();
    LoadIntermediarySettings(db(), u"EDITEL"_s, u"69435151530"_s, *h);
    EXPECT_EQ(h->ERacun_posrednik_naziv(), u"EDITEL"_s);
    // For EDITEL the name is set and neither of the other intermediaries' default addresses slips
    // in.
    EXPECT_TRUE(h->ERacun_mojeracun_url().isEmpty() && h->ERacun_eposlovanje_url().isEmpty());
}

TEST_P(IntermediarySettingsTest, a_partner_without_name_or_oib_is_read_by_its_code)
{
    // Codes are stored as the editors store them: without trailing blanks.
    run(u"INSERT INTO PART (PART_SIF, PART_NAZ, PART_OIB) VALUES (?, ?, ?)"_s,
        {u"P1"_s, u"Partner d.o.o."_s, u"12345678903"_s});
    // The empty name is enough to have the partner read. The row then wins for both values, so the
    // given OIB 999 is replaced too.
    IntermediaryPartner known{u"P1"_s, QString(), u"999"_s};
    completeIntermediaryPartner(db(), known);
    EXPECT_EQ(known.name, u"Partner d.o.o."_s);
    EXPECT_EQ(known.oib, u"12345678903"_s);
    // The empty OIB asks for a read, but there is no row P2. The given name must survive and the
    // OIB stay empty.
    IntermediaryPartner unknown{u"P2"_s, u"Ime"_s, QString()};
    completeIntermediaryPartner(db(), unknown);
    EXPECT_EQ(unknown.name, u"Ime"_s);
    EXPECT_EQ(unknown.oib, QString());
}

// The partner editor's FINA look-up as its window sends it: the receiver-list request signed
// with the application certificate, posted over TLS, and accepted by xmlsec1's own check.
TEST_P(IntermediarySettingsTest, the_fina_window_posts_a_receiver_list_request_that_verifies)
{
    const test::TestPki &pki = test::testPki();
    ASSERT_FALSE(pki.serverCertificate.isEmpty());
    // FINA's application certificates carry RSA keys: one made for the test.
    QTemporaryDir folder;
    // Runs openssl inside the temporary folder, so the plain file names below land there and go
    // away with it.
    const auto openssl = [&](const QStringList &arguments) {
        QProcess tool;
        tool.setWorkingDirectory(folder.path());
        tool.start(u"openssl"_s, arguments);
        return tool.waitForFinished(60000) && tool.exitCode() == 0;
    };
    const QString password = u"fina-test-7"_s;
    // Makes a self-signed certificate and an unencrypted key. The next step packs both into the
    // password-protected file that the settings point to.
    ASSERT_TRUE(openssl({u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s,
                         u"-keyout"_s, u"app.key"_s, u"-out"_s, u"app.pem"_s, u"-days"_s, u"30"_s,
                         u"-subj"_s, u"/C=HR/O=Firma d.o.o./CN=FINA APL"_s}));
    ASSERT_TRUE(
        openssl({u"pkcs12"_s, u"-export"_s, u"-inkey"_s, u"app.key"_s, u"-in"_s, u"app.pem"_s,
                 u"-passout"_s, u"pass:"_s + password, u"-out"_s, u"app.p12"_s}));
    test::LoopbackServer server(
        [](const QByteArray &) {
            return test::LoopbackServer::answer(
                200,
                "<s:Envelope xmlns:s=\"urn:s\" xmlns:iwsc=\"urn:i\"><s:Body><iwsc:MessageAck>"
                "<iwsc:AckStatusCode>10</iwsc:AckStatusCode><iwsc:AckStatusText>OK"
                "</iwsc:AckStatusText></iwsc:MessageAck></s:Body></s:Envelope>",
                "text/xml");
        },
        {pki.serverCertificate, pki.serverKey, QString(), false});
    scfg(u"FIRMAFINAERACUNURL"_s, u"https://127.0.0.1:"_s + QString::number(server.port()));
    run(u"INSERT INTO CERT (CERT_FINA_FILENAME, CERT_FINA_FILEKEY) VALUES (?, ?)"_s,
        {folder.filePath(u"app.p12"_s), password});
    // The window takes its database, company and CA file from the application's shared objects,
    // not from arguments, so they are set before it is made. The database is a second connection,
    // owned by the application until it is reset below.
    core::AppServices &app = core::app();
    app.CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
    ASSERT_TRUE(openSecondConnection(*app.CompanyDatabase));
    app.CurrentCompany->CompanyOib = u"69435151530"_s;
    app.options.OptHttpCafile = pki.caFile;
    // Registers the real signers, unlike the test with the fake one, so the posted signature can
    // be verified.
    eservices::registerEServiceSigners();

    // Declared outside the block, because the form and its list are gone before the lines are
    // checked.
    QStringList lines;
    {
        // The block destroys the form before the company database is closed further down.
        sy_eracun_getsubjectinformation form(u"FINA"_s,
                                             {u"P1"_s, u"Partner d.o.o."_s, u"12345678903"_s});
        form.LoadIntermediarySettings();
        auto *check = form.findChild<QPushButton *>(u"cmdb_krit_getsubjectinformation"_s);
        ASSERT_TRUE(check->isEnabled());
        check->click();
        auto *list = form.findChild<QTreeWidget *>(u"lview_proc"_s);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            lines.append(list->topLevelItem(i)->text(2));
    }
    // Takes back the process-wide signer and the connection, so later tests start without them.
    common::registerFinaReceiverListSigner(nullptr);
    app.CompanyDatabase.reset();
    EXPECT_EQ(lines.last(), u"AckStatusCode:10;AckStatusText:OK"_s);
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray request = server.requests().first();
    const QByteArray body = request.mid(request.indexOf("\r\n\r\n") + 4);
    // The supplier's header names the company and the message type, the filter the partner.
    EXPECT_TRUE(body.contains("<iwsc:SupplierID>9934:69435151530</iwsc:SupplierID>"));
    EXPECT_TRUE(body.contains("<iwsc:MessageType>50041</iwsc:MessageType>"));
    EXPECT_TRUE(body.contains("<grl:SearchField>OIB</grl:SearchField>"));
    EXPECT_TRUE(body.contains("<grl:SearchValue>12345678903</grl:SearchValue>"));
    // The password opens the certificate file locally and must not appear in what is sent.
    EXPECT_FALSE(body.contains(password.toUtf8()));

    // The skip comes this late so that all checks above have run even where the tool is missing.
    if (QStandardPaths::findExecutable(u"xmlsec1"_s).isEmpty())
        GTEST_SKIP() << "the xmlsec1 tool is not installed";
    // The body is written byte for byte as posted. Any change to the signed parts would make the
    // verification fail.
    QFile file(folder.filePath(u"request.xml"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(body);
    file.close();
    QProcess xmlsec;
    // The certificate signed itself, so it is also given as the root to check against. The id
    // option declares the message's "id" attribute as an XML ID; without it the signature's
    // reference to that element could not be resolved.
    xmlsec.start(
        u"xmlsec1"_s,
        {u"--verify"_s, u"--trusted-pem"_s, folder.filePath(u"app.pem"_s), u"--id-attr:id"_s,
         QString::fromUtf16(eservices::FinaGetReceiverListNamespace) + u":GetReceiverListMsg"_s,
         file.fileName()});
    ASSERT_TRUE(xmlsec.waitForFinished(60000));
    EXPECT_EQ(xmlsec.exitCode(), 0) << xmlsec.readAllStandardError().toStdString();
}

// Instantiates the parameterised tests for the database engines; without it gtest would have no
// parameter to run them with.
ZORVU_ENGINE_TESTS(IntermediarySettingsTest);

// --- Court and crafts register ----------------------------------------------------------

TEST(Register, a_search_needs_three_characters_or_an_eleven_character_oib)
{
    // The check returns a problem or nothing, so a true value here means that the search is
    // refused. "Ab " and " Ab " both count as two characters once trimmed.
    EXPECT_TRUE(checkRegisterSearch(RegisterPath::Find, u"Ab "_s));
    EXPECT_EQ(checkRegisterSearch(RegisterPath::Find, u" Ab "_s)->message,
              u"Potrebno je upisati minimalno tri znaka!\r\n"_s);
    EXPECT_FALSE(checkRegisterSearch(RegisterPath::Find, u"Abc"_s));
    EXPECT_EQ(checkRegisterSearch(RegisterPath::Oib, u"1234567890"_s)->message,
              u"Potrebno je upisati ispravan OIB!\r\n"_s);
    // Thirteen characters are typed, and the eleven left after trimming are accepted.
    EXPECT_FALSE(checkRegisterSearch(RegisterPath::Oib, u" 12345678903 "_s));
}

TEST(Register, each_request_is_a_get_with_the_key_and_the_text_escaped)
{
    test::LoopbackServer server(test::LoopbackServer::answer(200, R"(["A"])"));
    const core::Result<common::HttpResponse> answer =
        askRegister(plainBase(server) + u"/api"_s, u"abc123"_s, RegisterPath::Find,
                    u"Šibenik d.o.o."_s, loopbackOptions());
    ASSERT_TRUE(answer);
    ASSERT_EQ(server.requests().size(), 1);
    // The closing slash missing from "/api" is added. The name is sent as UTF-8 escapes with the
    // dots left alone.
    EXPECT_EQ(requestLine(server.requests().first()),
              "GET /api/business-entities/find/%C5%A0ibenik%20d.o.o. HTTP/1.1");
    EXPECT_EQ(headerOf(server.requests().first(), "ApiKey"), "abc123");
    // The inner blank is escaped at this level, not trimmed or refused; judging the text is the
    // earlier check's work.
    EXPECT_EQ(registerRequestUrl(u"https://r/"_s, RegisterPath::Oib, u"1 2"_s),
              u"https://r/business-entities/oib/1%202"_s);
    EXPECT_EQ(registerRequestUrl(u"https://r"_s, RegisterPath::Name, u"N"_s),
              u"https://r/business-entities/name/N"_s);
}

TEST(Register, the_name_list_is_cut_to_255_characters_and_needs_json)
{
    // The second name has 300 letters and must come out with 255. The short one before it shows
    // that cutting one entry leaves the list otherwise whole.
    const core::Result<QStringList> names =
        registerNames(uR"(["A d.o.o.", ")"_s + QString(300, u'x') + uR"("])"_s);
    ASSERT_TRUE(names);
    ASSERT_EQ(names.value().size(), 2);
    EXPECT_EQ(names.value()[1].size(), 255);
    EXPECT_FALSE(registerNames(u"nije json"_s));
}

// Applies one answer on top of an earlier state and returns the new one; the state comes in by
// value, so the caller's copy is unchanged. If the text is no JSON object the test is marked
// failed and the state is returned as it was, so no null pointer is followed.
RegisterEntity applied(const QString &json, RegisterEntity entity = {})
{
    const common::JsonValue value = common::sy_json::ParseJson(json);
    EXPECT_NE(value.object(), nullptr);
    if (value.object())
        applyRegisterEntity(*value.object(), entity);
    return entity;
}

TEST(Register, an_oib_answer_keeps_on_null_empties_on_missing_and_takes_fallbacks)
{
    RegisterEntity e = applied(
        uR"({"oib":"12345678903","shortName":"N","legalFromShort":"d.o.o.","headquatersAddress":null,
        "address":"Ulica 1","active":false,"country":"Hrvatska","city":"Split","zip":"21000",
        "foundingCapitalAmount":20000,"foundingCapitalCurrency":"EUR","datum_osnivanja":"2001-01-01"})"_s);
    EXPECT_EQ(e[0], u"12345678903"_s);
    // Joined from "shortName" and "legalFromShort" with a blank between them.
    EXPECT_EQ(e[3], u"N d.o.o."_s);
    // The headquarters address is null, so "address" fills this place.
    EXPECT_EQ(e[4], u"Ulica 1"_s);
    EXPECT_EQ(e[7], u"Hrvatska"_s);
    EXPECT_EQ(e[9], u"Split"_s);
    EXPECT_EQ(e[10], u"21000"_s);
    // The city serves two places, 9 and 12.
    EXPECT_EQ(e[12], u"Split"_s);
    // Amount and currency are joined into one text, the amount without decimals.
    EXPECT_EQ(e[17], u"20000 EUR"_s);
    EXPECT_EQ(e[19], u"2001-01-01"_s);
    // The boolean false is turned into a text of its own, and registerEntityInactive then reports
    // the entity as inactive.
    EXPECT_EQ(e[20], u"0-neaktivan"_s);
    EXPECT_TRUE(registerEntityInactive(e));

    // The fourteen texts handed over are a shorter list than the entity's places. Those with no
    // value stay in the list as empty texts, so the later positions hold.
    const QStringList result = registerResult(e);
    ASSERT_EQ(result.size(), 14);
    for (int empty : {5, 6, 8, 11})
        EXPECT_TRUE(result[empty].isEmpty()) << empty + 1;

    // A second entity: null members keep what the first left, missing ones empty.
    RegisterEntity second = applied(
        uR"({"oib":"2","mbs":null,"shortName":null,"legalFromShort":"j.d.o.o.","active":"true"})"_s,
        [] {
            // Stands for the state left by an entity looked up before: place 1 meets a null member
            // in the new answer, place 2 a missing one.
            RegisterEntity earlier;
            earlier[1] = u"MBS1"_s;
            earlier[2] = u"Stari naziv"_s;
            return earlier;
        }());
    // "mbs" is null and leaves MBS1 standing, while the member for place 2 is missing, so the old
    // name is emptied.
    EXPECT_EQ(second[1], u"MBS1"_s);
    EXPECT_EQ(second[2], QString());
    // With a null short name the legal form stands alone, with no blank before it.
    EXPECT_EQ(second[3], u"j.d.o.o."_s);
    // Here "active" is the string "true" and not a boolean. It is passed on as text and does not
    // count as inactive.
    EXPECT_EQ(second[20], u"true"_s);
    EXPECT_FALSE(registerEntityInactive(second));
}

} // namespace
