#include "loopbackserver.h"

#include <common/engine/httpclient.h>
#include <common/engine/sy_json.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace zorvu;
using namespace zorvu::common;
using namespace Qt::Literals::StringLiterals;

namespace {

// Trusts the CA that signed the loopback server's certificate. Without caFile a handshake with
// that server fails, as the certificate test below shows with default options.
HttpOptions trustingTestCa()
{
    HttpOptions options;
    options.caFile = test::testPki().caFile;
    options.timeoutSeconds = 10;
    return options;
}

// The path is appended as it stands, so a caller passes it already percent-encoded and with its
// leading slash.
QString tlsUrl(const test::LoopbackServer &server, const QString &path)
{
    return u"https://127.0.0.1:"_s + QString::number(server.port()) + path;
}

// The values fill LoopbackTls by position: certificate, key, CA for client certificates, and
// whether a client must present one. The CA that issued the server's certificate also judges the
// clients.
test::LoopbackTls serverTls(bool requireClient)
{
    const test::TestPki &pki = test::testPki();
    return {pki.serverCertificate, pki.serverKey, pki.caFile, requireClient};
}

TEST(HttpClient, sends_method_headers_and_a_body_also_with_get_and_gives_status_and_body)
{
    // testPki() gives empty paths when a certificate could not be made. Stopping here names that
    // cause instead of a confusing handshake error later.
    ASSERT_FALSE(test::testPki().caFile.isEmpty()) << "openssl could not make the test CA";
    test::LoopbackServer server(
        [](const QByteArray &) { return test::LoopbackServer::answer(404, "ništa"); },
        serverTls(false));
    HttpRequest request;
    request.method = u"GET"_s;
    request.url = tlsUrl(server, u"/a/%C5%A0ibenik%20d.o.o."_s);
    request.headers = {{"Authorization", "tajni-kljuc"}, {"Content-Type", "application/json"}};
    request.body = R"({"a":"b"})";
    const core::Result<HttpResponse> answer = SendHttpRequest(request, trustingTestCa());
    ASSERT_TRUE(answer) << answer.failure().detail.toStdString();
    EXPECT_EQ(answer.value().status, 404);
    EXPECT_EQ(answer.value().text(), u"ništa"_s);
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray sent = server.requests().first();
    EXPECT_TRUE(sent.startsWith("GET /a/%C5%A0ibenik%20d.o.o. HTTP/1.1\r\n")) << sent.data();
    EXPECT_TRUE(sent.contains("\r\nAuthorization: tajni-kljuc\r\n"));
    EXPECT_TRUE(sent.endsWith("\r\n\r\n{\"a\":\"b\"}"));
    // With an Expect header a client may hold back its body until an interim answer comes, and
    // LoopbackServer answers just once, after the whole request.
    EXPECT_FALSE(sent.contains("Expect:"));
}

TEST(HttpClient, refuses_what_would_leave_the_machine_unprotected)
{
    test::LoopbackServer server(test::LoopbackServer::answer(200, "{}"));
    const QString plain = u"http://127.0.0.1:"_s + QString::number(server.port()) + u"/x"_s;
    HttpOptions options;
    // Plain http only to a literal loopback address, and only when allowed.
    for (const QString &url : {plain, u"http://localhost:1/x"_s, u"http://example.com/x"_s,
                               u"ftp://127.0.0.1/x"_s, u"kriva adresa"_s}) {
        HttpRequest request;
        request.url = url;
        // The plain loopback address is tried with the permission off, the others with it on. So
        // the first fails for want of permission and the rest fail in spite of it.
        options.allowLoopbackHttp = url != plain;
        EXPECT_FALSE(SendHttpRequest(request, options)) << url.toStdString();
    }
    // Zero connections shows that the refusal came before any connect. This has to be read before
    // the permitted request below, which does connect.
    EXPECT_EQ(server.connections(), 0);
    options.allowLoopbackHttp = true;
    HttpRequest request;
    request.url = plain;
    EXPECT_TRUE(SendHttpRequest(request, options));
}

TEST(HttpClient, checks_the_servers_certificate_against_the_system_store_and_the_ca_file)
{
    test::LoopbackServer server(
        [](const QByteArray &) { return test::LoopbackServer::answer(200, "{}"); },
        serverTls(false));
    HttpRequest request;
    request.url = tlsUrl(server, u"/"_s);
    const core::Result<HttpResponse> unknownCa = SendHttpRequest(request, HttpOptions());
    ASSERT_FALSE(unknownCa);
    // The server records a request after a completed handshake, so an empty list means the client
    // broke off before sending anything.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(SendHttpRequest(request, trustingTestCa()));
}

TEST(HttpClient, presents_the_pkcs12_client_certificate_and_never_names_its_password)
{
    test::LoopbackServer server(
        [](const QByteArray &) { return test::LoopbackServer::answer(200, "ok"); },
        serverTls(true));
    const test::TestPki &pki = test::testPki();
    HttpRequest request;
    request.method = u"POST"_s;
    request.url = tlsUrl(server, u"/fina"_s);
    request.body = "<a/>";

    const core::Result<HttpResponse> without = SendHttpRequest(request, trustingTestCa());
    EXPECT_FALSE(without);

    // The stranger's file opens with the same password but comes from another CA, so the issuer is
    // what fails here, not the password.
    request.clientCertificateFile = pki.strangerPkcs12;
    request.clientCertificatePassword = pki.clientPassword;
    EXPECT_FALSE(SendHttpRequest(request, trustingTestCa()));

    request.clientCertificateFile = pki.clientPkcs12;
    request.clientCertificatePassword = u"kriva-lozinka"_s;
    const core::Result<HttpResponse> wrongPassword = SendHttpRequest(request, trustingTestCa());
    ASSERT_FALSE(wrongPassword);
    // Both the technical detail and the text for the user are searched, since either could carry
    // the password into a log or a message.
    EXPECT_FALSE(wrongPassword.failure().detail.contains(u"kriva-lozinka"_s));
    EXPECT_FALSE(wrongPassword.failure().userText.contains(u"kriva-lozinka"_s));
    // Covers the three attempts so far: no certificate, a foreign issuer and a wrong password all
    // ended before a request was read.
    EXPECT_TRUE(server.requests().isEmpty());

    request.clientCertificatePassword = pki.clientPassword;
    const core::Result<HttpResponse> accepted = SendHttpRequest(request, trustingTestCa());
    ASSERT_TRUE(accepted) << accepted.failure().detail.toStdString();
    EXPECT_EQ(accepted.value().text(), u"ok"_s);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests().first().startsWith("POST /fina HTTP/1.1\r\n"));
}

TEST(HttpClient, a_server_that_does_not_answer_in_time_is_a_failure)
{
    test::LoopbackServer server([](const QByteArray &) {
        // Sleeps well past the client's limit of one second. The server's destructor joins this
        // thread, so the test still lasts until the sleep is over.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        return test::LoopbackServer::answer(200, "{}");
    });
    HttpRequest request;
    request.url = u"http://127.0.0.1:"_s + QString::number(server.port()) + u"/spor"_s;
    HttpOptions options;
    options.allowLoopbackHttp = true;
    options.timeoutSeconds = 1;
    const core::Result<HttpResponse> answer = SendHttpRequest(request, options);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.failure().userText, u"Servis nije odgovorio u 1 sekundi."_s);
}

TEST(HttpClient, path_pieces_are_percent_encoded_as_utf8)
{
    // Š is the bytes C5 A0 in UTF-8, hence %C5%A0. A slash inside a piece becomes %2F, so it
    // cannot start a new path level, and a trailing blank is kept as %20.
    const std::pair<QString, QString> cases[] = {
        {u"Šibenik d.o.o."_s, u"%C5%A0ibenik%20d.o.o."_s},
        {u"U12345678"_s, u"U12345678"_s},
        {u"a/b?c#d"_s, u"a%2Fb%3Fc%23d"_s},
        {u"12345678903 "_s, u"12345678903%20"_s},
        {QString(), QString()},
    };
    for (const auto &[text, encoded] : cases)
        EXPECT_EQ(EncodePathPiece(text), encoded) << text.toStdString();
}

TEST(HttpClient, json_members_read_as_text_give_truth_values_and_numbers_their_words)
{
    // 20000.00 loses its trailing zeros on reading and comes back as 20000. Null, a nested object
    // and a missing member give the same empty text, so a caller cannot tell them apart this way.
    const JsonValue answer = sy_json::ParseJson(
        uR"({"t":true,"f":false,"n":null,"x":"tekst","d":20000.00,"o":{"a":"b"}})"_s);
    ASSERT_NE(answer.object(), nullptr);
    const JsonObject &o = *answer.object();
    EXPECT_EQ(JsonMemberText(o.Item(u"t"_s)), u"true"_s);
    EXPECT_EQ(JsonMemberText(o.Item(u"f"_s)), u"false"_s);
    EXPECT_EQ(JsonMemberText(o.Item(u"n"_s)), QString());
    EXPECT_EQ(JsonMemberText(o.Item(u"x"_s)), u"tekst"_s);
    EXPECT_EQ(JsonMemberText(o.Item(u"d"_s)), u"20000"_s);
    EXPECT_EQ(JsonMemberText(o.Item(u"o"_s)), QString());
    EXPECT_EQ(JsonMemberText(o.Item(u"nema"_s)), QString());
}

} // namespace
