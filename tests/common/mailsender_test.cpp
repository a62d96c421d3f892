/*
 * Exercises the way from workstation options to a delivered mail against servers on 127.0.0.1.
 * Options become MailSettings, a MailMessage becomes MIME text that a decoder reads back, and
 * SendMail takes both over the SMTP or the web road while reporting its progress to a row sink.
 * The tests judge a run by its return value, the rows collected, and what the server received.
 * Each server has to be up before its port can go into the settings. The web tests also share a
 * token file on disk, which SendMail reads and may rewrite.
 */
#include "loopbackserver.h"
#include "smtptestserver.h"

#include <common/engine/mailsender.h>
#include <core/engine/workstationoptions.h>
#include <support/testsupport.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSettings>
#include <QTimeZone>

using namespace zorvu;
using namespace zorvu::common;
using namespace Qt::Literals::StringLiterals;

namespace {

QString writeFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    // The path is returned even when the file could not be opened for writing. Such a problem
    // shows up later, in the test that attaches the path, because an attachment that cannot be
    // read makes the build fail.
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Bytes of every value, including NUL and high bytes, and longer than one base64 line.
QByteArray pdfBytes()
{
    QByteArray bytes = "%PDF-1.4\n";
    // 700 rounds go through 0 to 255 twice and then on to 187. With the 9 bytes of the header that
    // makes 709 bytes, or 948 base64 characters ending in two padding signs, so both line wrapping
    // and padding are exercised.
    for (int i = 0; i < 700; ++i)
        bytes += char(i % 256);
    return bytes;
}

// Callers without an attachment pass an empty QString, which still puts one empty entry in the
// list. The tests rely on the builder skipping such entries. Subject and body carry letters
// outside ASCII, so a message that skipped encoding or used the wrong charset would not decode to
// the same text.
MailMessage sampleMessage(const QString &attachment)
{
    MailMessage message;
    message.senderAddress = u"ivo.duric@firma.hr"_s;
    message.recipientAddress = u"ana@example.hr"_s;
    message.subject = u"Putni nalog č ćžšđ ČĆŽŠĐ i još malo teksta da naslov bude dug"_s;
    message.body = u"Poštovana,\r\nu prilogu je nalog.\r\nLp, Ivo Đurić"_s;
    message.attachments = {attachment};
    return message;
}

// Collects what SendMail reports. The sink captures the address of this object, so the object must
// stay where it is and outlive every use of the sink. Rows are appended and not cleared between
// runs, which is why tests that send more than once mostly take a fresh object for each run.
struct Rows
{
    QList<MailStatusRow> rows;
    MailRowSink sink()
    {
        return [this](const MailStatusRow &row) { rows.append(row); };
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &row : rows)
            out << row.text;
        return out;
    }
};

TEST(MailHelpers, encode_base64_and_draw_random_texts_as_given)
{
    // Six bytes fill two base64 groups exactly, while two bytes need one padding sign. The 100
    // byte input gives 136 characters, long enough that an encoder wrapping its lines at 76 would
    // put in a line break.
    EXPECT_EQ(EncBase64("foobar"), u"Zm9vYmFy"_s);
    EXPECT_EQ(EncBase64("fo"), u"Zm8="_s);
    EXPECT_EQ(EncBase64(QByteArray(100, 'x')).contains(u'\n'), false);

    const QString drawn = GenerateRandomString(200);
    EXPECT_EQ(drawn.size(), 200);
    EXPECT_TRUE(QRegularExpression(u"^[A-Za-z0-9]+$"_s).match(drawn).hasMatch())
        << drawn.toStdString();

    // Checks that both bounds can be drawn, not only that they are respected. With even draws, the
    // chance that 5000 rounds miss one given value out of 62 is about e to the power of -81, so
    // this does not fail by bad luck.
    bool low = false;
    bool high = false;
    for (int i = 0; i < 5000; ++i) {
        const int n = RandomNumber(1, 62);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 62);
        low = low || n == 1;
        high = high || n == 62;
    }
    EXPECT_TRUE(low && high);
    EXPECT_EQ(mailStatusTime(QTime(7, 5, 3, 42)), u"[07:05:03:042]"_s);
}

// The table pins how the port, the SSL option and the API option combine. Port 465 means implicit
// TLS even with the SSL option at 0, while port 587 with SSL at 1 means required STARTTLS. API
// value 1 chooses the web road, but 2 leaves the mail on SMTP.
TEST(MailSettingsFromOptions, choose_road_tls_and_login_from_the_options)
{
    struct Case
    {
        int port, ssl, aut, api;
        MailTls tls;
        bool authenticate, web;
    };
    const Case cases[] = {
        {25, 0, 0, 0, MailTls::None, false, false},
        {587, 1, 1, 0, MailTls::StartTlsRequired, true, false},
        {465, 1, 1, 0, MailTls::Implicit, true, false},
        {465, 0, 0, 2, MailTls::Implicit, false, false},
        {25, 0, 0, 1, MailTls::None, false, true},
    };
    for (const Case &c : cases) {
        core::WorkstationOptions options;
        options.OptEmailServerSmtp = u"mail.firma.hr"_s;
        // The option fields are narrower than the int columns of the table. All values in the
        // table fit in 16 bits, so the casts lose nothing and the port can be compared with the
        // original number below.
        options.OptEmailServerPort = std::int16_t(c.port);
        options.OptEmailServerSsl = std::int16_t(c.ssl);
        options.OptEmailServerAut = std::int16_t(c.aut);
        options.OptGoogleGmailApiInd = std::int16_t(c.api);
        const MailSettings settings = mailSettingsFromOptions(options);
        EXPECT_EQ(settings.smtp.tls, c.tls) << c.port << ' ' << c.ssl;
        EXPECT_EQ(settings.smtp.authenticate, c.authenticate);
        EXPECT_EQ(settings.webRoad, c.web) << c.api;
        EXPECT_EQ(settings.smtp.port, c.port);
    }
}

TEST(BuildMailMessage, decodes_to_the_same_texts_and_bytes)
{
    test::TempHome home;
    const QByteArray pdf = pdfBytes();
    MailMessage message = sampleMessage(writeFile(home.path(), u"PNAL-2024-2.pdf"_s, pdf));
    message.attachments << QString() << writeFile(home.path(), u"izvješće 3.pdf"_s, "abc");
    message.copyToSender = true;
    message.readReceipt = true;
    // A fixed time with a fixed offset of 3600 seconds makes the Date header predictable on any
    // machine: 14:07:09 is written as local time followed by +0100, whatever the time zone of the
    // computer.
    const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone(3600));

    // The same message is built for both roads. The flag is false for the web road and true for
    // SMTP, and only the SMTP form is expected to carry the copy and receipt headers asked for
    // above.
    const auto web = BuildMailMessage(message, false, now);
    const auto smtp = BuildMailMessage(message, true, now);
    ASSERT_TRUE(web.ok() && smtp.ok());

    // Splitting at the line feed leaves the carriage return on each line, so the limit of 77
    // stands for 76 visible characters plus that one byte.
    for (const QByteArray &line : smtp.value().split('\n'))
        EXPECT_LE(line.size(), 77) << line.constData();

    // Long plain subjects and long file names stay within the line too, and decode whole.
    MailMessage longer = sampleMessage(writeFile(
        home.path(), u"Obračun putnih troškova za službeni put u Čakovec i Đakovo.pdf"_s, "x"));
    // This subject is plain ASCII, so its letters alone give no reason to encode it. It has 77
    // characters, 86 with the header name in front, so it must be broken over lines, and the
    // decoded text shows that the break adds or loses nothing.
    longer.subject =
        u"Putni nalog broj 2024-17 za sluzbeni put u Zagreb, Split i Osijek s povratkom"_s;
    const auto longSmtp = BuildMailMessage(longer, true, now);
    ASSERT_TRUE(longSmtp.ok());
    for (const QByteArray &line : longSmtp.value().split('\n'))
        EXPECT_LE(line.size(), 77) << line.constData();
    const QJsonObject longDecoded = test::decodeMail(longSmtp.value());
    EXPECT_EQ(longDecoded[u"subject"_s].toString(), longer.subject);
    EXPECT_EQ(longDecoded[u"attachments"_s].toArray()[0][u"filename"_s].toString(),
              u"Obračun putnih troškova za službeni put u Čakovec i Đakovo.pdf"_s);
    EXPECT_TRUE(smtp.value().contains("Date: Tue, 5 Mar 2024 14:07:09 +0100\r\n"));
    EXPECT_TRUE(smtp.value().endsWith("--granica-1--\r\n"));

    const QJsonObject decoded = test::decodeMail(smtp.value());
    ASSERT_FALSE(decoded.contains(u"error"_s)) << decoded[u"error"_s].toString().toStdString();
    EXPECT_EQ(decoded[u"subject"_s].toString(), message.subject);
    EXPECT_EQ(decoded[u"text"_s].toString(), message.body);
    EXPECT_EQ(decoded[u"textcharset"_s].toString(), u"utf-8"_s);
    EXPECT_EQ(decoded[u"boundary"_s].toString(), u"granica-1"_s);
    EXPECT_EQ(decoded[u"cc"_s].toString(), message.senderAddress);
    EXPECT_EQ(decoded[u"dnt"_s].toString(), message.senderAddress);
    EXPECT_EQ(decoded[u"rrt"_s].toString(), message.senderAddress);
    // The domain of the message id comes from the sender address, and the display name in From is
    // the part before its at sign. A message has no separate field for the sender's name in these
    // tests.
    EXPECT_TRUE(decoded[u"messageid"_s].toString().endsWith(u"1@firma.hr>"_s));
    EXPECT_EQ(decoded[u"from"_s].toString(), u"\"ivo.duric\" <ivo.duric@firma.hr>"_s);
    const QJsonArray attachments = decoded[u"attachments"_s].toArray();
    ASSERT_EQ(attachments.size(), 2); // the empty middle row leaves no gap
    EXPECT_EQ(attachments[0][u"filename"_s].toString(), u"PNAL-2024-2.pdf"_s);
    // The decoder hands attachments over as base64 because JSON text cannot carry arbitrary bytes.
    // Decoding before the comparison checks the content itself, including the NUL and high bytes.
    EXPECT_EQ(QByteArray::fromBase64(attachments[0][u"base64"_s].toString().toLatin1()), pdf);
    EXPECT_EQ(attachments[1][u"filename"_s].toString(), u"izvješće 3.pdf"_s);

    // The web road writes neither the copy nor the receipt headers.
    const QJsonObject plain = test::decodeMail(web.value());
    EXPECT_EQ(plain[u"cc"_s].toString(), QString());
    EXPECT_EQ(plain[u"dnt"_s].toString(), QString());
    EXPECT_EQ(plain[u"subject"_s].toString(), message.subject);
}

// A line break in a header value would let the rest of the value start a header of its own, here
// an extra Bcc recipient. Both CRLF and a bare line feed must be refused, in the subject as well
// as in the recipient.
TEST(BuildMailMessage, refuses_line_breaks_in_headers_and_unreadable_attachments)
{
    test::TempHome home;
    MailMessage message = sampleMessage(QString());
    message.subject = u"Nalog\r\nBcc: svi@example.hr"_s;
    EXPECT_FALSE(BuildMailMessage(message, true, QDateTime::currentDateTime()).ok());
    message = sampleMessage(QString());
    message.recipientAddress = u"ana@example.hr\nBcc: x@y.hr"_s;
    EXPECT_FALSE(BuildMailMessage(message, true, QDateTime::currentDateTime()).ok());

    // Nothing writes this file, so the path names a missing attachment. Unlike an empty entry,
    // which is skipped, it must fail the whole build, and with number 53, so that a mail does not
    // go out without its document.
    message = sampleMessage(home.file(u"nema.pdf"_s));
    const auto missing = BuildMailMessage(message, true, QDateTime::currentDateTime());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.failure().number, 53);
}

// Google Test makes a new fixture object for each test, so server, rows and settings start fresh
// and no message from another test is counted. The server starts with its construction, before
// SetUp reads its port. A failed assertion in SetUp keeps the test body from running.
class SmtpRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.startError().isEmpty()) << server.startError().toStdString();
        settings.smtp.server = u"127.0.0.1"_s;
        settings.smtp.port = server.port();
        settings.smtp.timeoutSeconds = 20;
    }

    test::TempHome home;
    test::SmtpTestServer server;
    MailSettings settings;
    Rows rows;
};

TEST_F(SmtpRoad, delivers_to_recipient_and_sender_with_the_attachment)
{
    const QByteArray pdf = pdfBytes();
    MailMessage message = sampleMessage(writeFile(home.path(), u"PNAL-2024-2.pdf"_s, pdf));
    message.copyToSender = true;

    ASSERT_TRUE(SendMail(message, settings, rows.sink()));
    EXPECT_EQ(rows.texts(),
              (QStringList{u"Početak."_s, u"Slanje e-mail poruke u toku..."_s,
                           u"Slanje e-mail poruke uspješno završeno."_s, u"Kraj."_s}));
    for (const auto &row : rows.rows) {
        // Every row of a successful run carries picture 1. The failure rows in the tests below
        // carry 2, so the picture tells the outcome without reading the text.
        EXPECT_EQ(row.picture, 1);
        EXPECT_TRUE(QRegularExpression(u"^\\[\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d\\]$"_s)
                        .match(row.time)
                        .hasMatch());
    }
    const auto delivered = server.messages();
    ASSERT_EQ(delivered.size(), 1);
    const QJsonObject decoded = test::decodeMail(delivered.first());
    // These two values are the SMTP envelope, not headers. A mail server delivers by the envelope,
    // so the copy reaches the sender only if the address is given there too; the Cc header alone
    // would merely show it.
    EXPECT_EQ(decoded[u"mailfrom"_s].toString(), u"ivo.duric@firma.hr"_s);
    EXPECT_EQ(decoded[u"rcptto"_s].toString(), u"ana@example.hr, ivo.duric@firma.hr"_s);
    EXPECT_EQ(decoded[u"cc"_s].toString(), u"ivo.duric@firma.hr"_s);
    EXPECT_EQ(decoded[u"subject"_s].toString(), message.subject);
    EXPECT_EQ(decoded[u"text"_s].toString(), message.body);
    const QJsonArray attachments = decoded[u"attachments"_s].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0][u"filename"_s].toString(), u"PNAL-2024-2.pdf"_s);
    EXPECT_EQ(QByteArray::fromBase64(attachments[0][u"base64"_s].toString().toLatin1()), pdf);
}

TEST_F(SmtpRoad, never_logs_in_or_sends_without_tls_when_tls_or_login_is_asked)
{
    settings.smtp.authenticate = true;
    settings.smtp.user = u"ivo"_s;
    settings.smtp.password = u"tajna-lozinka"_s;
    // The fixture leaves the TLS setting at its default and the server speaks plain SMTP, so
    // asking for a login has to end in the failure row. The password must not appear in the text
    // of that row either.
    EXPECT_FALSE(SendMail(sampleMessage(QString()), settings, rows.sink()));
    ASSERT_EQ(rows.rows.size(), 3);
    EXPECT_EQ(rows.rows[2].picture, 2);
    EXPECT_TRUE(rows.rows[2].text.startsWith(u"Error "_s));
    EXPECT_FALSE(rows.texts().join(u' ').contains(u"tajna-lozinka"_s));

    // A server that offers no STARTTLS gets nothing when TLS is required, not even the login.
    settings.smtp.tls = MailTls::StartTlsRequired;
    Rows required;
    EXPECT_FALSE(SendMail(sampleMessage(QString()), settings, required.sink()));
    // Both attempts used this one server, so the empty list covers the run with the login asked
    // for as well as the run with TLS required.
    EXPECT_TRUE(server.messages().isEmpty());
    ASSERT_EQ(required.rows.size(), 3);
    EXPECT_FALSE(required.texts().join(u' ').contains(u"tajna-lozinka"_s));
}

TEST(SmtpRoadTls, logs_in_over_tls_and_a_wrong_password_delivers_nothing)
{
    test::TempHome home;
    for (const auto tls :
         {test::SmtpTestServer::Tls::StartTls, test::SmtpTestServer::Tls::Implicit}) {
        test::SmtpTestServer server(tls, u"ivo"_s, u"tajna-lozinka"_s);
        ASSERT_TRUE(server.startError().isEmpty()) << server.startError().toStdString();
        MailSettings settings;
        settings.smtp.server = u"127.0.0.1"_s;
        settings.smtp.port = server.port();
        settings.smtp.timeoutSeconds = 20;
        settings.smtp.caFile = server.caFile();
        settings.smtp.tls = tls == test::SmtpTestServer::Tls::Implicit ? MailTls::Implicit
                                                                       : MailTls::StartTlsRequired;
        settings.smtp.authenticate = true;
        settings.smtp.user = u"ivo"_s;

        // The wrong password goes first, against the same server as the right one. The single
        // message counted at the end then belongs to the second run, and the refused one left
        // nothing behind.
        settings.smtp.password = u"kriva-lozinka"_s;
        Rows refused;
        EXPECT_FALSE(SendMail(sampleMessage(QString()), settings, refused.sink()));
        ASSERT_EQ(refused.rows.size(), 3);
        EXPECT_EQ(refused.rows[2].picture, 2);
        EXPECT_TRUE(server.messages().isEmpty());

        settings.smtp.password = u"tajna-lozinka"_s;
        Rows rows;
        EXPECT_TRUE(SendMail(sampleMessage(QString()), settings, rows.sink()))
            << rows.texts().join(u" | "_s).toStdString();
        EXPECT_EQ(server.messages().size(), 1);
        // Both passwords end in the same word, so one search covers the wrong and the right one,
        // in the failure text as well as in the progress rows.
        for (const Rows *each : {&refused, &rows})
            EXPECT_FALSE(each->texts().join(u' ').contains(u"lozinka"_s));
    }
}

// Messages whose sender, recipient or subject would add header lines of their own.
QList<MailMessage> messagesWithLineBreaks()
{
    QList<MailMessage> out;
    for (int field = 0; field < 3; ++field) {
        for (const QString &inject : {u"\r\nBcc: svi@example.hr"_s, u"\nBcc: svi@example.hr"_s}) {
            MailMessage message = sampleMessage(QString());
            // The reference points into the local message, so the break has to be appended before
            // the message is copied into the list. Three fields with two kinds of line break give
            // six messages.
            QString &value = field == 0   ? message.senderAddress
                             : field == 1 ? message.recipientAddress
                                          : message.subject;
            value += inject;
            out << message;
        }
    }
    return out;
}

// The size check guards the index 2 below: two progress rows come first, then the failure. A fatal
// assertion leaves only this helper, so the caller goes on with its next message.
void expectFailureRow(const Rows &rows, const MailMessage &message)
{
    ASSERT_EQ(rows.rows.size(), 3) << message.senderAddress.toStdString();
    EXPECT_EQ(rows.rows[2].picture, 2);
    EXPECT_TRUE(rows.rows[2].text.startsWith(u"Error "_s)) << rows.rows[2].text.toStdString();
}

TEST_F(SmtpRoad, header_line_breaks_end_in_the_failure_row_and_send_nothing)
{
    for (const MailMessage &message : messagesWithLineBreaks()) {
        Rows each;
        EXPECT_FALSE(SendMail(message, settings, each.sink()));
        expectFailureRow(each, message);
    }
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST(SmtpRoadTls, delivers_over_starttls_and_implicit_tls_only_to_a_trusted_certificate)
{
    test::TempHome home;
    for (const auto tls :
         {test::SmtpTestServer::Tls::StartTls, test::SmtpTestServer::Tls::Implicit}) {
        test::SmtpTestServer server(tls);
        ASSERT_TRUE(server.startError().isEmpty()) << server.startError().toStdString();
        MailSettings settings;
        settings.smtp.server = u"127.0.0.1"_s;
        settings.smtp.port = server.port();
        settings.smtp.timeoutSeconds = 20;
        settings.smtp.tls = tls == test::SmtpTestServer::Tls::Implicit ? MailTls::Implicit
                                                                       : MailTls::StartTlsRequired;
        // The system's authorities do not know the test certificate: nothing is sent.
        Rows refused;
        EXPECT_FALSE(SendMail(sampleMessage(QString()), settings, refused.sink()));
        EXPECT_TRUE(server.messages().isEmpty());

        // Only the CA file changes between the two runs. That the second one succeeds shows the
        // first was stopped by the certificate check and not by the address, the port or the TLS
        // mode.
        settings.smtp.caFile = server.caFile();
        Rows rows;
        EXPECT_TRUE(SendMail(sampleMessage(QString()), settings, rows.sink()))
            << rows.texts().join(u" | "_s).toStdString();
        EXPECT_EQ(server.messages().size(), 1);
    }
}

TEST(SmtpRoadFailure, a_closed_port_ends_in_the_failure_row)
{
    MailSettings settings;
    settings.smtp.server = u"127.0.0.1"_s;
    settings.smtp.port = test::freeLoopbackPort();
    Rows rows;
    EXPECT_FALSE(SendMail(sampleMessage(QString()), settings, rows.sink()));
    ASSERT_EQ(rows.rows.size(), 3);
    EXPECT_EQ(rows.rows[0].text, u"Početak."_s);
    EXPECT_EQ(rows.rows[1].text, u"Slanje e-mail poruke u toku..."_s);
    // After the number and the line break the row must go on with some visible text, so a failed
    // connection has to give its reason. Compare the refused web send, whose last row ends right
    // after the line break.
    EXPECT_TRUE(QRegularExpression(u"^Error \\d+ sending mail\\.\r\n\\S"_s)
                    .match(rows.rows[2].text)
                    .hasMatch())
        << rows.rows[2].text.toStdString();
    EXPECT_EQ(rows.rows[2].picture, 2);
}

// The status holds the code and its reason phrase, such as "200 OK". The length is counted in
// bytes from the body, and the close header tells the client not to expect a second answer on the
// same connection.
QByteArray httpAnswer(const QByteArray &status, const QByteArray &body)
{
    return "HTTP/1.1 " + status +
           "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

// The body starts after the four bytes of the blank line that ends the head. The request must
// contain that blank line: without it the search gives -1 and the result would start at byte 3.
QByteArray requestBody(const QByteArray &request)
{
    return request.mid(request.indexOf("\r\n\r\n") + 4);
}

class WebRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        storePath = home.file(u"tokens.ini"_s);
        QSettings store(storePath, QSettings::IniFormat);
        store.setValue(u"Tokens/GOOGLE_CLIENT_ID"_s, u"klijent"_s);
        // The plus and ampersand here, and the slash in the refresh token, have a meaning of their
        // own in forms or URLs. They are there so that a request body written without percent
        // encoding differs from the expected one.
        store.setValue(u"Tokens/GOOGLE_CLIENT_SECRET"_s, u"a+b&c"_s);
        store.setValue(u"Tokens/GOOGLE_REFRESH_TOKEN"_s, u"osvjezi/1"_s);
        store.setValue(u"Tokens/GOOGLE_USER_TOKEN"_s, u"staro"_s);
        // Writes the values to disk now, since the code under test opens the file by its path and
        // does not share this object.
        store.sync();
    }

    // The URLs contain the port, so the server must exist before the settings are made. They are
    // plain http, which SendMail refuses unless the loopback permission is set.
    MailSettings settingsFor(const test::LoopbackServer &server) const
    {
        MailSettings settings;
        settings.webRoad = true;
        settings.tokenStorePath = storePath;
        settings.web.allowLoopbackHttp = true;
        settings.web.tokenUrl = u"http://127.0.0.1:%1/token"_s.arg(server.port());
        settings.web.sendUrl =
            u"http://127.0.0.1:%1/gmail/v1/users/me/messages/send"_s.arg(server.port());
        settings.web.timeoutSeconds = 20;
        return settings;
    }

    test::TempHome home;
    QString storePath;
    Rows rows;
};

TEST_F(WebRoad, refreshes_the_token_then_sends_the_message_as_json)
{
    // One server plays both services and chooses by the request line. The blank after the path
    // keeps a longer path with the same beginning from matching. The responder runs on the
    // server's thread, while SendMail blocks this one.
    test::LoopbackServer server([](const QByteArray &request) {
        return request.startsWith("POST /token ")
                   ? httpAnswer("200 OK", R"({"access_token":"abc","expires_in":3599})")
                   : httpAnswer("200 OK", R"({"id":"poslano-1"})");
    });
    const QByteArray pdf = pdfBytes();
    const MailMessage message = sampleMessage(writeFile(home.path(), u"PNAL-2024-2.pdf"_s, pdf));

    ASSERT_TRUE(SendMail(message, settingsFor(server), rows.sink()));
    EXPECT_EQ(rows.texts(),
              (QStringList{u"Početak."_s, u"Slanje e-mail poruke u toku..."_s,
                           u"{\"id\":\"poslano-1\"}"_s,
                           u"Slanje e-mail poruke uspješno završeno."_s, u"Kraj."_s}));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].contains("Content-Type: application/x-www-form-urlencoded\r\n"));
    // The form is compared byte for byte, so the order of the fields counts too. The slash becomes
    // %2F, the plus %2B and the ampersand %26; unescaped, the ampersand would end the secret after
    // "a+b".
    EXPECT_EQ(requestBody(requests[0]), "refresh_token=osvjezi%2F1&client_id=klijent"
                                        "&client_secret=a%2Bb%26c&grant_type=refresh_token");
    EXPECT_EQ(MailTokenStore(storePath).accessToken(), u"abc"_s);
    // In Qt's permission flags the mask 0x0077 covers read, write and execute for group and
    // others. None of them may be set once the new token has been stored, as the file also holds
    // the client secret.
    EXPECT_EQ(QFile::permissions(storePath) & 0x0077, QFileDevice::Permissions());

    ASSERT_TRUE(requests[1].startsWith("POST /gmail/v1/users/me/messages/send "));
    EXPECT_TRUE(requests[1].contains("Authorization: Bearer abc\r\n"));
    EXPECT_TRUE(requests[1].contains("Content-Type: application/json\r\n"));
    // The pattern fixes the exact layout of the body, with its blanks and the closing line break.
    // The character class has minus and underscore but no plus or slash, so standard base64 would
    // fail here when those signs occur.
    const QRegularExpressionMatch raw =
        QRegularExpression(u"^\\{ \"raw\" : \"([A-Za-z0-9_=-]+)\" \\}\r\n$"_s)
            .match(QString::fromLatin1(requestBody(requests[1])));
    ASSERT_TRUE(raw.hasMatch()) << requestBody(requests[1]).left(200).constData();
    const QByteArray sent =
        QByteArray::fromBase64(raw.captured(1).toLatin1(), QByteArray::Base64UrlEncoding);
    const QJsonObject decoded = test::decodeMail(sent);
    EXPECT_EQ(decoded[u"boundary"_s].toString(), u"granica-1"_s);
    EXPECT_EQ(decoded[u"subject"_s].toString(), message.subject);
    const QJsonArray attachments = decoded[u"attachments"_s].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(QByteArray::fromBase64(attachments[0][u"base64"_s].toString().toLatin1()), pdf);
}

// A refused refresh does not end the run: the send still goes out with the old token, which may
// yet be valid. The server's answer to the send becomes a row of its own before the failure row,
// which makes four rows.
TEST_F(WebRoad, a_refused_refresh_keeps_the_stored_token_and_a_refused_send_fails)
{
    test::LoopbackServer server([](const QByteArray &request) {
        return request.startsWith("POST /token ")
                   ? httpAnswer("401 Unauthorized", R"({"error":"invalid_grant"})")
                   : httpAnswer("400 Bad Request", R"({"error":{"code":400}})");
    });
    EXPECT_FALSE(SendMail(sampleMessage(QString()), settingsFor(server), rows.sink()));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[1].contains("Authorization: Bearer staro\r\n"));
    EXPECT_EQ(MailTokenStore(storePath).accessToken(), u"staro"_s);
    ASSERT_EQ(rows.rows.size(), 4);
    EXPECT_EQ(rows.rows[2].text, u"{\"error\":{\"code\":400}}"_s);
    EXPECT_EQ(rows.rows[2].picture, 2);
    EXPECT_EQ(rows.rows[3].text, u"Error 0 sending mail.\r\n"_s);
    EXPECT_EQ(rows.rows[3].picture, 2);
}

TEST_F(WebRoad, a_token_answer_that_is_not_json_stops_before_the_send)
{
    test::LoopbackServer server(httpAnswer("200 OK", "nije json"));
    EXPECT_FALSE(SendMail(sampleMessage(QString()), settingsFor(server), rows.sink()));
    // One request means that the run ended at the token answer. This differs from a refresh
    // refused with 401, after which the send is still tried with the stored token.
    EXPECT_EQ(server.requests().size(), 1);
    ASSERT_EQ(rows.rows.size(), 3);
    EXPECT_TRUE(rows.rows[2].text.startsWith(u"Error 424 sending mail.\r\n"_s));
    // Members without an access token store an empty one, which the service then refuses.
    test::LoopbackServer members([](const QByteArray &request) {
        return request.startsWith("POST /token ") ? httpAnswer("200 OK", R"({"scope":"x"})")
                                                  : httpAnswer("401 Unauthorized", "{}");
    });
    EXPECT_FALSE(SendMail(sampleMessage(QString()), settingsFor(members), rows.sink()));
    // An answer that parses as JSON replaces the stored token even when it names none. The old
    // token must then be gone from the file and from the header of the second request.
    EXPECT_EQ(MailTokenStore(storePath).accessToken(), QString());
    ASSERT_EQ(members.requests().size(), 2);
    EXPECT_TRUE(members.requests()[1].contains("Authorization: Bearer"));
    EXPECT_FALSE(members.requests()[1].contains("staro"));
}

// The server would grant a new token, so a refresh made before the header check would be seen
// twice: as a connection and as a changed token in the file. Both are checked after all six
// messages.
TEST_F(WebRoad, header_line_breaks_stop_before_any_request)
{
    test::LoopbackServer server(httpAnswer("200 OK", R"({"access_token":"abc"})"));
    for (const MailMessage &message : messagesWithLineBreaks()) {
        Rows each;
        EXPECT_FALSE(SendMail(message, settingsFor(server), each.sink()));
        expectFailureRow(each, message);
    }
    EXPECT_EQ(server.connections(), 0);
    EXPECT_EQ(MailTokenStore(storePath).accessToken(), u"staro"_s);
}

TEST_F(WebRoad, plain_http_is_refused_unless_loopback_is_allowed)
{
    test::LoopbackServer server(httpAnswer("200 OK", R"({"access_token":"abc"})"));
    MailSettings settings = settingsFor(server);
    settings.web.allowLoopbackHttp = false;
    EXPECT_FALSE(SendMail(sampleMessage(QString()), settings, rows.sink()));
    // Counting connections is stricter than counting requests. The refusal has to come before the
    // socket is opened, so neither the client secret nor the tokens travel over plain http.
    EXPECT_EQ(server.connections(), 0);
}

} // namespace
