#include "loopbackserver.h"

#include <common/engine/webutil.h>
#include <support/testsupport.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace zorvu;
using namespace zorvu::common::sy_util;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray httpAnswer(const QByteArray &body, bool withLength = true,
                      const QByteArray &status = "200 OK")
{
    QByteArray answer = "HTTP/1.1 " + status + "\r\nConnection: close\r\n";
    if (withLength)
        answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return answer + "\r\n" + body;
}

DownloadOptions loopback(qint64 maxBytes = 1024)
{
    DownloadOptions options;
    options.allowLoopbackHttp = true;
    options.maxBytes = maxBytes;
    options.timeoutSeconds = 10;
    return options;
}

TEST(DownloadUrlToFile, writes_the_whole_answer_from_an_allowed_address)
{
    test::TestServices services;
    test::LoopbackServer server(httpAnswer("sadržaj datoteke"));
    const QString path = QDir(services.programFolder()).filePath(u"out.bin"_s);
    const QString url = u"http://127.0.0.1:%1/version.txt"_s.arg(server.port());
    EXPECT_TRUE(DownloadUrlToFile(url, path, loopback()));
    EXPECT_EQ(test::readFileBytes(path), QByteArray("sadržaj datoteke"));
    EXPECT_TRUE(services.messages().shown.empty());
}

TEST(DownloadUrlToFile, refusals_leave_no_file_and_the_old_file_untouched)
{
    test::TestServices services;
    const QByteArray big(2000, 'x');
    test::LoopbackServer sized(httpAnswer(big));
    test::LoopbackServer unsized(httpAnswer(big, false));
    test::LoopbackServer missing(httpAnswer("not here", true, "404 Not Found"));
    const QString base = u"http://127.0.0.1:%1/f"_s;
    struct Case
    {
        QString url;
        DownloadOptions options;
        QString message;
    };
    const Case cases[] = {
        {u"http://example.com/f"_s, loopback(), u"https"_s},
        {u"ftp://127.0.0.1/f"_s, loopback(), u"https"_s},
        {u"file:///etc/passwd"_s, loopback(), u"https"_s},
        {base.arg(sized.port()), DownloadOptions(), u"https"_s}, // loopback not allowed
        {base.arg(sized.port()), loopback(), u"1024 bajtova"_s},
        {base.arg(unsized.port()), loopback(), u"1024 bajtova"_s},
        {base.arg(missing.port()), loopback(), u"InternetOpenUrl"_s},
        {QString(), loopback(), u"Invalid procedure call or argument"_s},
    };
    const QString fresh = QDir(services.programFolder()).filePath(u"fresh.bin"_s);
    const QString kept = QDir(services.programFolder()).filePath(u"kept.bin"_s);
    {
        QFile old(kept);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    for (const Case &c : cases) {
        services.messages().shown.clear();
        EXPECT_FALSE(DownloadUrlToFile(c.url, fresh, c.options)) << c.url.toStdString();
        EXPECT_FALSE(QFile::exists(fresh)) << c.url.toStdString();
        EXPECT_FALSE(DownloadUrlToFile(c.url, kept, c.options)) << c.url.toStdString();
        EXPECT_EQ(test::readFileBytes(kept), QByteArray("old")) << c.url.toStdString();
        ASSERT_EQ(services.messages().shown.size(), 2u) << c.url.toStdString();
        EXPECT_TRUE(services.messages().shown[0].prompt.contains(c.message))
            << services.messages().shown[0].prompt.toStdString();
    }
    EXPECT_EQ(QDir(services.programFolder()).entryList({u"*.bin*"_s}, QDir::Files),
              QStringList({u"kept.bin"_s}));
}

// An address may carry a user name and password: a failure names the address without them.
TEST(FetchUrl, failures_never_show_or_log_the_address_password)
{
    test::LoopbackServer missing(httpAnswer("not here", true, "500 Internal Server Error"));
    const QString urls[] = {
        u"http://ana:tajna@127.0.0.1:%1/f"_s.arg(missing.port()), // the server's status
        u"http://ana:tajna@127.0.0.1:1/f"_s,                      // nothing answers
        u"http://ana:tajna@example.com/f"_s,                      // refused
    };
    for (const QString &url : urls) {
        const auto answer = FetchUrl(url, loopback());
        ASSERT_FALSE(answer) << url.toStdString();
        EXPECT_FALSE(answer.failure().userText.contains(u"tajna"_s))
            << answer.failure().userText.toStdString();
        EXPECT_FALSE(answer.failure().detail.contains(u"tajna"_s))
            << answer.failure().detail.toStdString();
    }
}

TEST(CreateGuid, gives_32_upper_case_hex_digits)
{
    const QRegularExpression pattern(u"^[0-9A-F]{32}$"_s);
    const QString a = CreateGuid();
    const QString b = CreateGuid();
    EXPECT_TRUE(pattern.match(a).hasMatch()) << a.toStdString();
    EXPECT_TRUE(pattern.match(b).hasMatch()) << b.toStdString();
    EXPECT_NE(a, b);
}

TEST(IsValidEmail, follows_the_at_and_dot_rules)
{
    const std::pair<QString, bool> cases[] = {
        {u"ana@primjer.hr"_s, true},   {u"ana.horvat@mail.primjer.hr"_s, true},
        {u"ana.primjer.hr"_s, false},  {u"ana@.hr"_s, false},
        {u"ana@primjer"_s, false},     {u"ana@primjer..hr"_s, false},
        {u"ana@primjer.hr."_s, false}, {u"a@b.c"_s, true},
    };
    for (const auto &[address, valid] : cases)
        EXPECT_EQ(IsValidEmail(address), valid) << address.toStdString();
}

TEST(IsEuCountry, compares_the_first_two_characters_with_the_member_codes)
{
    const std::pair<QString, bool> cases[] = {
        {u"DE123456789"_s, true}, {u"HR12345678903"_s, false}, {u"GB1"_s, true}, {u"EL1"_s, true},
        {u"GR1"_s, false},        {u"de1"_s, false},           {u"SK"_s, true},  {QString(), false},
    };
    for (const auto &[text, member] : cases)
        EXPECT_EQ(IsEuCountry(text), member) << text.toStdString();
}

} // namespace
