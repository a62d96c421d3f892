/*
 * Checks the program updater against a local HTTP server, then the update window and the about
 * window. A test puts a version text, a program and its signature on the server; checkVersion()
 * says whether something newer is offered, and update() fetches the program and replaces the
 * executable if the signature fits. The fixture keeps the private key and gives the updater the
 * public one, so a test can sign a download rightly, with a foreign key or not at all. Results
 * come back as Croatian messages through onMessage and lastMessage(), and the update window shows
 * them in its label.
 */
#include "httpfileserver.h"

#include <company/engine/programupdate.h>
#include <company/forms/sy_about.h>
#include <company/forms/sy_update.h>

#include <common/engine/shellexec.h>

#include <core/engine/appinfo.h>
#include <core/engine/textfiles.h>

#include <support/testsupport.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <gtest/gtest.h>

#include <memory>

using namespace zorvu::common;
using namespace zorvu::company;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString User = u"tervok"_s;
const QString Password = u"s3cret!pw"_s;
const QString VersionPath = u"/tervok/ftp/update/version.txt"_s;
const QString ExePath = u"/tervok/ftp/update/zorvu.EXE"_s;
// The version the cases are measured against: 5.27.1 is newer, 5.26.220 is the same.
const ProgramVersion Installed{5, 26, 220};

// A signing key made for the test; its public half is written where the updater reads it.
class SigningKey
{
public:
    // The null arguments select OpenSSL's default library context and properties. The pointer
    // carries EVP_PKEY_free, so the key is released with the object.
    SigningKey()
        : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free)
    {}

    // Signs in two calls: the first, with a null buffer, asks for the length (64 bytes for
    // Ed25519), and the second fills the buffer. The digest is left null because Ed25519 does its
    // own hashing and accepts none.
    QByteArray sign(const QByteArray &data) const
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
        size_t length = 0;
        EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, m_key.get());
        EVP_DigestSign(ctx.get(), nullptr, &length,
                       reinterpret_cast<const unsigned char *>(data.constData()),
                       size_t(data.size()));
        QByteArray signature(qsizetype(length), '\0');
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(data.constData()),
                       size_t(data.size()));
        return signature;
    }

    // Writes the key as PEM into a memory BIO and copies that to the file. BIO_get_mem_data lends
    // a pointer into the BIO's own buffer, so the bytes have to be written while the BIO is alive.
    void writePublicKey(const QString &path) const
    {
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
        PEM_write_bio_PUBKEY(bio.get(), m_key.get());
        char *data = nullptr;
        const long n = BIO_get_mem_data(bio.get(), &data);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data, n);
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key;
};

struct Update : ::testing::Test
{
    zorvu::test::HttpFileServer server{User, Password};
    QTemporaryDir programDir; // the program's folder (version.txt)
    QTemporaryDir binDir;     // where the executable stands
    QTemporaryDir keyDir;
    SigningKey key;
    QString exe;
    QString publicKey;
    QStringList messages;

    void SetUp() override
    {
        exe = binDir.filePath(u"zorvu"_s);
        QFile f(exe);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old program");
        f.close();
        // A program must be executable, and a later test checks that its replacement still is.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        publicKey = keyDir.filePath(u"update.pem"_s);
        // The key file has to exist before a test lets an updater check a signature.
        key.writePublicKey(publicKey);
    }

    // Builds an updater for the fixture's server, folders and key. Its callback appends to the
    // fixture's message list, so the updater must not outlive the test.
    std::unique_ptr<ProgramUpdate> updater(const QString &password = Password,
                                           ProgramVersion installed = Installed)
    {
        auto u =
            std::make_unique<ProgramUpdate>(UpdateServerSettings{server.baseUrl(), User, password},
                                            programDir.path(), exe, installed, publicKey);
        u->onMessage = [this](const QString &m) { messages << m; };
        return u;
    }

    QStringList binFiles() const
    {
        // Hidden files are listed too, so a leftover temporary file with a leading dot would show
        // up.
        return QDir(binDir.path()).entryList(QDir::Files | QDir::Hidden);
    }
};

TEST_F(Update, version_file_decides_whether_an_update_is_offered)
{
    const QString newer = u"Nova verzija programa %1 je dostupna!"_s;
    const QString current = u"Najnovija verzija programa %1 već je instalirana na računalu!"_s;
    // Version parts compare as numbers: 5.26.1000 is newer than 5.26.999, though as text it would
    // sort before it. White space around the version is ignored. Text without three numbers, such
    // as "5.27" or "x.y.z", offers nothing, and the message then names the installed version.
    const struct
    {
        std::optional<QByteArray> file; // none: missing on the server
        ProgramVersion installed;
        QString message;
        bool offered;
    } cases[] = {
        {"5.27.1", Installed, newer.arg(u"5.27.1"_s), true},
        {"5.26.220", Installed, current.arg(u"5.26.220"_s), false},
        {"5.26.1000", {5, 26, 999}, newer.arg(u"5.26.1000"_s), true},
        {" 6.0.0 \r\n", Installed, newer.arg(u"6.0.0"_s), true},
        {"5.27", Installed, current.arg(u"5.26.220"_s), false},
        {"", Installed, current.arg(u"5.26.220"_s), false},
        {"x.y.z", Installed, current.arg(u"5.26.220"_s), false},
        {std::nullopt, Installed, current.arg(u"5.26.220"_s), false},
    };
    for (const auto &c : cases) {
        if (c.file)
            server.setFile(VersionPath, *c.file);
        else
            server.removeFile(VersionPath);
        // A version file left from an earlier check never counts.
        QFile stale(QDir(programDir.path()).filePath(u"version.txt"_s));
        // Were this 9.9.9 taken for the server's answer, the cases that expect no update would be
        // offered one.
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("9.9.9");
        stale.close();

        messages.clear();
        const std::optional<bool> offered = updater(Password, c.installed)->checkVersion();
        // A missing version file still counts as a completed check with the answer false; an empty
        // optional is kept for a failed connection, as the next test shows.
        ASSERT_TRUE(offered.has_value());
        EXPECT_EQ(*offered, c.offered) << c.message.toStdString();
        EXPECT_EQ(messages.constLast(), c.message);
        // Both sides are booleans: the message about the missing file must be there when the case
        // has no file, and absent otherwise. It comes before the final message, which is why that
        // one is read with constLast().
        EXPECT_EQ(messages.contains(u"Greška: Remote datoteka ne postoji - "_s + VersionPath),
                  !c.file);
    }
}

TEST_F(Update, refused_login_or_address_is_a_connection_failure_without_the_password)
{
    // Version 9.0.0 would be offered if the login were accepted, so the empty result comes from
    // the refusal.
    server.setFile(VersionPath, "9.0.0");
    const std::optional<bool> offered = updater(u"wrong"_s)->checkVersion();
    EXPECT_FALSE(offered.has_value());
    EXPECT_TRUE(messages.constLast().startsWith(u"Greška kod otvaranje konekcije: "_s));
    EXPECT_FALSE(messages.join(u'\n').contains(u"wrong"_s));

    // Plain http leaves this computer only over https.
    ProgramUpdate remote({u"http://example.org"_s, User, Password}, programDir.path(), exe,
                         Installed, publicKey);
    // This updater is built directly because updater() uses the local server's address. It has no
    // message callback, so its text is read from lastMessage().
    EXPECT_FALSE(remote.checkVersion().has_value());
    EXPECT_TRUE(remote.lastMessage().startsWith(u"Greška kod otvaranje konekcije: "_s));
}

TEST_F(Update, signed_program_replaces_the_old_one)
{
    const QByteArray program = "new program 5.27.1";
    server.setFile(VersionPath, "5.27.1");
    server.setFile(ExePath, program);
    // The signature is made over the exact bytes of the program and served under the same path
    // with .sig added.
    server.setFile(ExePath + u".sig"_s, key.sign(program));
    auto u = updater();
    ASSERT_EQ(u->checkVersion(), std::optional<bool>(true));
    ASSERT_TRUE(u->update());
    EXPECT_EQ(zorvu::test::readFileBytes(exe), program);
    // A freshly written file isn't executable by itself, so the updater has to see to the right
    // when it puts the new program in place.
    EXPECT_TRUE(QFileInfo(exe).isExecutable());
    EXPECT_EQ(binFiles(), QStringList{u"zorvu"_s}); // no backup, no temporary file
    EXPECT_TRUE(u->lastMessage().startsWith(u"Instalirana je nova verzija programa 5.27.1\n"
                                            u"1. Izađite i ponovno pokrenite program.\n"_s));
}

TEST_F(Update, bad_or_missing_downloads_leave_the_program_unchanged)
{
    const QByteArray program = "new program";
    // "corrupt" changes one letter under a signature made for the original, and "foreign
    // signature" leaves the bytes alone but signs them with another key. "cut short" carries the
    // right signature for the full body, and its expected text is just the common start of an
    // error message.
    const struct
    {
        const char *name;
        std::optional<QByteArray> body;
        bool cutShort;
        std::optional<QByteArray> signature;
        QString messageStart;
    } cases[] = {
        {"corrupt", QByteArray("new progrXm"), false, key.sign(program), u"Greška: potpis"_s},
        {"unsigned", program, false, std::nullopt, u"Greška: potpis"_s},
        {"foreign signature", program, false, SigningKey().sign(program), u"Greška: potpis"_s},
        {"cut short", program, true, key.sign(program), u"Greška: "_s},
        {"missing", std::nullopt, false, std::nullopt,
         u"Greška: FTP server - Datoteka nije pronađena"_s},
    };
    for (const auto &c : cases) {
        // Files of the previous case are removed first. Otherwise "unsigned" would find the valid
        // signature left by "corrupt", and the update would succeed.
        server.removeFile(ExePath);
        server.removeFile(ExePath + u".sig"_s);
        if (c.body)
            server.setFile(ExePath, *c.body, c.cutShort);
        if (c.signature)
            server.setFile(ExePath + u".sig"_s, *c.signature);
        auto u = updater();
        EXPECT_FALSE(u->update()) << c.name;
        EXPECT_TRUE(u->lastMessage().startsWith(c.messageStart))
            << c.name << ": " << u->lastMessage().toStdString();
        // The old bytes and a folder with nothing but the program show that a failed update leaves
        // neither a half-written program nor a backup behind.
        EXPECT_EQ(zorvu::test::readFileBytes(exe), QByteArray("old program")) << c.name;
        EXPECT_EQ(binFiles(), QStringList{u"zorvu"_s}) << c.name;
    }
}

// The owner's, group's and others' rights of a file (not the running user's view of them).
QFileDevice::Permissions ownerAndOthers(const QString &path)
{
    // QFile::permissions also reports the running user's rights as separate flags. Without the
    // mask they would spoil the comparison with the owner's two flags.
    const auto mask = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return QFile::permissions(path) & mask;
}

TEST(UpdateSettings, defaults_are_written_owner_only_and_read_back)
{
    QTemporaryDir dir;
    // The folder is empty, so this first load has to create the settings file with the defaults as
    // well as return them.
    const UpdateServerSettings s = LoadUpdateSettings(dir.path());
    const QString path = UpdateSettingsFilePath(dir.path());
    EXPECT_EQ(s.user, u"tervok"_s);
    EXPECT_EQ(s.password, u"hwp5807!tqmrLe#"_s);
    EXPECT_TRUE(s.url.startsWith(u"https://"_s));
    EXPECT_EQ(ownerAndOthers(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[UPDATE]\r\nUrl=https://drugi.example\r\nUser=netko\r\nPassword=x\r\n");
    f.close();
    // Opens the file to group and others, so the last check shows that loading narrows the rights
    // of an existing file too, and not just of one it creates.
    f.setPermissions(f.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    const UpdateServerSettings t = LoadUpdateSettings(dir.path());
    EXPECT_EQ(t.url, u"https://drugi.example"_s);
    EXPECT_EQ(t.user, u"netko"_s);
    EXPECT_EQ(ownerAndOthers(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(Update, update_window_shows_the_check_and_enables_the_button)
{
    zorvu::test::TestServices services;
    server.setFile(VersionPath, "5.27.1");
    // The window takes over the updater, which still reports into the fixture's list; the fixture
    // outlives the window.
    sy_update window(updater());
    auto *button = window.findChild<QPushButton *>(u"cmdb_update"_s);
    auto *label = window.findChild<QLabel *>(u"label_update_msg"_s);
    ASSERT_TRUE(button && label);
    EXPECT_EQ(window.windowTitle(), u"Informacija o novoj verziji programa..."_s);
    // The check is called directly, without showing the window, so its result can be read on the
    // next line.
    window.runVersionCheck();
    EXPECT_EQ(label->text(), u"Nova verzija programa 5.27.1 je dostupna!"_s);
    EXPECT_TRUE(button->isEnabled());

    // Equal to the installed version, so the button has to go off again: it follows the latest
    // check and doesn't stay enabled from an earlier one.
    server.setFile(VersionPath, "5.26.220");
    window.runVersionCheck();
    EXPECT_FALSE(button->isEnabled());

    // "&Zatvori" and Esc close it.
    window.show();
    QTest::mouseClick(window.findChild<QPushButton *>(u"cmdb_odustani"_s), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// A port of this computer nobody listens on.
int closedPort()
{
    // Listening without a port number lets the system pick a free one. The number is read before
    // the probe is destroyed, and its destruction closes the port again.
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
    return probe.serverPort();
}

TEST_F(Update, unreachable_server_is_told_in_croatian_and_libcurls_words_go_to_the_log)
{
    zorvu::test::TestServices services;
    const int port = closedPort();
    // The first address refuses the connection on this computer. The second can't be resolved,
    // since the .invalid domain is reserved for names that don't exist.
    const struct
    {
        QString url;
        QString logged; // libcurl's words
    } cases[] = {
        {u"http://127.0.0.1:%1"_s.arg(port), u"127.0.0.1 port %1"_s.arg(port)},
        // Where no name server answers, the look-up runs out of time instead.
        {u"https://zorvu-update.invalid"_s, u"zorvu-update.invalid"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        auto u = std::make_unique<ProgramUpdate>(UpdateServerSettings{c.url, User, Password},
                                                 programDir.path(), exe, Installed, publicKey);
        sy_update window(std::move(u));
        auto *label = window.findChild<QLabel *>(u"label_update_msg"_s);
        ASSERT_TRUE(label);
        window.show();
        // Its activation runs the check.
        EXPECT_TRUE(zorvu::test::waitUntil(
            [label] { return label->text().startsWith(u"Greška"_s); }, std::chrono::seconds(30)));
        const QString prefix = u"Greška kod otvaranje konekcije: "_s;
        EXPECT_TRUE(label->text() == prefix + u"Poslužitelj nije dostupan."_s ||
                    label->text() == prefix + u"Poslužitelj nije odgovorio na vrijeme."_s)
            << label->text().toStdString();
        // The failure is told in the window's label alone, without a message box.
        EXPECT_TRUE(services.messages().shown.empty());
        // The log is kept in Windows-1250, so it is converted before text is searched in it.
        const QString log = zorvu::core::fromWindows1250(
            zorvu::test::readFileBytes(services.services().ErrorLog->LogFile()));
        EXPECT_TRUE(log.contains(c.logged)) << log.toStdString();
        EXPECT_FALSE(log.contains(Password)) << "the login stays out of the log";
        window.close();
    }
}

TEST(AboutWindow, shows_title_versions_and_reports_a_failed_link)
{
    zorvu::test::TestServices services;
    // With an empty opener every link fails to open, so the test reaches the error message without
    // starting a browser.
    setDesktopOpener({});
    sy_about about(u"5.26.200"_s);
    EXPECT_EQ(about.windowTitle(), u"O programu"_s);
    EXPECT_EQ(about.findChild<QLabel *>(u"label_title"_s)->text(), zorvu::core::programTitle());
    EXPECT_EQ(about.findChild<QLabel *>(u"label_verzijaprograma"_s)->text(),
              u"Verzija programa: "_s + zorvu::core::versionText());
    EXPECT_EQ(about.findChild<QLabel *>(u"label_verzijabaze"_s)->text(),
              u"Verzija baze podataka: 5.26.200"_s);
    // Without a distributor's logo in the program folder: the program's own.
    EXPECT_FALSE(about.findChild<QLabel *>(u"image_logo"_s)->pixmap().isNull());

    about.openLink(about.findChild<QLabel *>(u"label_web"_s));
    // Stops the test when nothing was shown, since front() on an empty list is undefined.
    ASSERT_EQ(services.messages().shown.size(), 1u);
    const auto &shown = services.messages().shown.front();
    EXPECT_EQ(shown.prompt, u"Greška kod otvaranja 'https://www.tervok.hr'.\r\n\r\n"
                            u"[No application is associated with this file type.]"_s);
    EXPECT_EQ(shown.buttons, 48);

    // "&U redu" and Esc close it.
    about.show();
    QTest::mouseClick(about.findChild<QPushButton *>(u"cmdb_uredu"_s), Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    about.show();
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

} // namespace
