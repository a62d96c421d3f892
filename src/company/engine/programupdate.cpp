/*
 * Checks a server for a newer program and replaces the installed executable with it.
 * LoadUpdateSettings supplies the address and login, and checkVersion and update each open their
 * own UpdateSession, whose requests all go through perform. checkVersion keeps the version it
 * finds in m_offered, which update reads only for its closing message. The downloaded program
 * waits under a hidden name until VerifyFileSignature accepts it, then renames swap it in while
 * the old one stands by as a backup. Progress and errors reach the user through say; library and
 * system error texts go to the error log.
 */
#include "programupdate.h"

#include <common/engine/transferfailure.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/cryptoondemand.h>
#include <core/engine/inifile.h>
#include <core/engine/textfiles.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::company {

namespace {

const QString SettingsSection = u"UPDATE"_s;
// The built-in server login; the settings file may name another.
const QString DefaultUrl = u"https://update.tervok.hr"_s;
const QString DefaultUser = u"tervok"_s;
const QString DefaultPassword = u"hwp5807!tqmrLe#"_s;

// A transfer that failed for a reason without words of its own.
const QString TransferFailed = u"Veza s poslužiteljem nije uspjela."_s;

// Covers version.txt and the signature: 64 * 1024 = 65536 bytes, and a body of exactly that size
// still passes.
constexpr qint64 SmallFileLimit = 64 * 1024;
// 1073741824 bytes. VerifyFileSignature reads the downloaded program into memory whole, so this
// also bounds what that takes.
constexpr qint64 ProgramFileLimit = qint64(1) << 30;

bool replaceProgramFile(const QString &from, const QString &to)
{
    // std::filesystem::rename replaces an existing target file, which QFile::rename refuses to do;
    // the error_code overload turns a failure into false instead of an exception.
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(),
                            QFile::encodeName(to).toStdString(), ec);
    return !ec;
}

// The technical words of a failure (libcurl's, the system's) go to the error log; the update
// window shows a Croatian text in their place.
void logUpdateFailure(int number, const QString &detail, const QString &procedure)
{
    if (core::AppServices::exists() && core::app().ErrorLog)
        core::app().ErrorLog->Log(number, detail, core::executableName(), u"sy_update"_s, procedure,
                                  u"sy_update"_s, false);
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (host == u"::1"_s || host == u"[::1]"_s)
        return true;
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4 || parts.constFirst() != u"127"_s)
        return false;
    for (const QString &p : parts) {
        bool ok = false;
        const int n = p.toInt(&ok);
        if (!ok || n < 0 || n > 255)
            return false;
    }
    return true;
}

// Receives the body of one transfer. file and bytes are borrowed and may be null; with both null
// and the limit at 0, as in the header-only requests, any body byte is refused. written also
// counts the block that broke the limit, which is how perform and download tell an oversized body
// (written > limit) from a failed write (written <= limit).
struct Sink
{
    QIODevice *file = nullptr;
    QByteArray *bytes = nullptr;
    qint64 limit = 0;
    qint64 written = 0;
    bool failed = false;
};

// Returning fewer bytes than offered makes libcurl abort the transfer with a write error. The
// limit is checked before anything is stored: with a limit of 100, blocks of 60 and 50 bytes make
// 110, so the second is dropped whole.
size_t writeBlock(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const qint64 n = qint64(size * count);
    sink->written += n;
    if (sink->written > sink->limit) {
        sink->failed = true;
        return 0;
    }
    if (sink->file && sink->file->write(data, n) != n) {
        sink->failed = true;
        return 0;
    }
    if (sink->bytes)
        sink->bytes->append(data, n);
    return size_t(n);
}

// One server of the update: each request is its own transfer with the same login. A failure
// is logged under `procedure`.
class UpdateSession
{
public:
    UpdateSession(const UpdateServerSettings &settings, QString procedure)
        : m_settings(settings)
        , m_procedure(std::move(procedure))
    {}

    // Checks the address and that the server answers the login.
    bool open(QString *error)
    {
        const QUrl base(m_settings.url, QUrl::StrictMode);
        const QString scheme = base.scheme().toLower();
        // Plain http is taken only for a loopback host, because perform sends the login with Basic
        // authentication, which is readable on an unencrypted connection.
        if (!base.isValid() || base.host().isEmpty() ||
            !(scheme == u"https"_s || (scheme == u"http"_s && isLoopbackHost(base.host())))) {
            *error = u"neispravna adresa poslužitelja"_s;
            return false;
        }
        long status = 0;
        Sink sink;
        if (!perform(u"/"_s, true, &sink, &status, error))
            return false;
        // Only these two answers count as a refused login; a 404 for "/" still shows that the
        // server answered, and the file requests can go on.
        if (status == 401 || status == 403) {
            *error = u"poslužitelj je odbio prijavu (HTTP %1)"_s.arg(status);
            return false;
        }
        return true;
    }

    // Failed covers a broken transfer as well as a status other than 200 and 404, so a server
    // error is not reported as a missing file.
    enum class Found { Yes, No, Failed };
    Found exists(const QString &remotePath, QString *error)
    {
        long status = 0;
        Sink sink;
        if (!perform(remotePath, true, &sink, &status, error))
            return Found::Failed;
        if (status == 200)
            return Found::Yes;
        if (status == 404)
            return Found::No;
        *error = u"HTTP %1"_s.arg(status);
        return Found::Failed;
    }

    // To a temporary name beside `localPath`, put in place only once whole and on the disk.
    bool download(const QString &remotePath, const QString &localPath, qint64 limit, QString *error)
    {
        core::WholeFileWriter file(localPath);
        const auto unwritten = [&](const core::Status &written) {
            logUpdateFailure(written.failure().number, written.failure().detail, m_procedure);
            *error = u"datoteku nije moguće zapisati: "_s + localPath;
            if (core::isDiskFull(written.failure().number))
                *error += u" ("_s + core::DiskFullText + u')';
            return false;
        };
        if (const core::Status begun = file.begin(); !begun)
            return unwritten(begun);
        Sink sink;
        sink.file = &file;
        sink.limit = limit;
        long status = 0;
        // A transfer can finish with an error status, and that answer's body lands in the
        // temporary file too, so the commit needs both a finished transfer and status 200.
        if (perform(remotePath, false, &sink, &status, error) && status == 200) {
            if (const core::Status written = file.commit(); !written)
                return unwritten(written);
            return true;
        }
        // A sink that failed within its limit means the file refused the block, so the write's
        // failure replaces the transfer's text. An oversized body already has its text from
        // perform and is only cancelled.
        if (sink.failed && sink.written <= sink.limit)
            return unwritten(file.abandon(u"the download was not written"_s));
        file.cancel();
        // Still empty when the transfer finished with another status, which gives "HTTP 404" for
        // example. The caller must pass the text in empty, or an old one would hide the status.
        if (error->isEmpty())
            *error = u"HTTP %1"_s.arg(status);
        return false;
    }

    // Fetches a small body into memory. An empty body with status 200 comes back as an empty
    // array, not as nullopt; VerifyFileSignature refuses it as a signature.
    std::optional<QByteArray> fetch(const QString &remotePath, QString *error)
    {
        QByteArray bytes;
        Sink sink;
        sink.bytes = &bytes;
        sink.limit = SmallFileLimit;
        long status = 0;
        if (!perform(remotePath, false, &sink, &status, error))
            return std::nullopt;
        if (status != 200) {
            *error = u"HTTP %1"_s.arg(status);
            return std::nullopt;
        }
        return bytes;
    }

private:
    // Runs one request on a handle of its own. True means only that the transfer finished: a 404
    // also returns true, with its code in `status`, so each caller has to check that as well.
    bool perform(const QString &remotePath, bool headOnly, Sink *sink, long *status, QString *error)
    {
        // libcurl's global setup has to come before the first handle; call_once keeps it to one
        // run even when sessions start on several threads.
        static std::once_flag init;
        std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                 curl_easy_cleanup);
        if (!curl) {
            logUpdateFailure(0, u"curl_easy_init failed"_s, m_procedure);
            *error = TransferFailed;
            return false;
        }
        QString base = m_settings.url;
        // remotePath brings the leading slash: "host//" is cut to "host", and with "/" becomes
        // "host/" without a doubled slash.
        while (base.endsWith(u'/'))
            base.chop(1);
        const QByteArray url = QUrl(base + remotePath).toEncoded();
        const QByteArray user = m_settings.user.toUtf8();
        const QByteArray password = m_settings.password.toUtf8();
        const bool plain = QUrl(base).scheme().toLower() == u"http"_s;
        std::array<char, CURL_ERROR_SIZE> errorBuffer{};
        CURL *h = curl.get();
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        // Holds the transfer to the scheme of the configured address, so an https address is never
        // fetched over http.
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, plain ? "http" : "https");
        // A redirect is not followed, so the login goes to the configured address only; exists
        // reports such an answer as "HTTP 302", for example.
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
        // VERIFYPEER checks the certificate's chain and VERIFYHOST with 2 its name against the
        // host; one without the other does not establish which server answers.
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        // A proxy taken from the environment would look for these addresses on its own machine, so
        // a local server is reached directly.
        curl_easy_setopt(h, CURLOPT_NOPROXY, "127.0.0.1,::1,localhost");
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
        // Keeps libcurl from using signals for its timeouts; they act on the whole process and
        // disturb programs with several threads.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 20L);
        // Less than 1 byte per second for 60 seconds ends the transfer. No total time is set, so a
        // slow download that keeps moving can still finish.
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
        curl_easy_setopt(h, CURLOPT_NOBODY, headOnly ? 1L : 0L);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, writeBlock);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, sink);
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer.data());
        const CURLcode result = curl_easy_perform(h);
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, status);
        if (result == CURLE_OK)
            return true;
        // libcurl reports the refused block as a write error; the size text takes its place, and
        // nothing is logged because the connection itself worked.
        if (sink->failed && sink->written > sink->limit) {
            *error = u"datoteka je veća od dopuštenog"_s;
            return false;
        }
        // The buffer stays empty when libcurl has no details, and the code's general text is used
        // then. RemoveUserInfo below keeps a login written into the address out of the log.
        const QString words = QString::fromLocal8Bit(errorBuffer[0] ? errorBuffer.data()
                                                                    : curl_easy_strerror(result));
        logUpdateFailure(int(result),
                         words + u" ("_s + QUrl::fromEncoded(url).toString(QUrl::RemoveUserInfo) +
                             u')',
                         m_procedure);
        const QString text = common::transferFailureText(result);
        *error = text.isEmpty() ? TransferFailed : text;
        return false;
    }

    UpdateServerSettings m_settings;
    QString m_procedure;
};

} // namespace

QString ProgramVersion::text() const
{
    return u"%1.%2.%3"_s.arg(major).arg(minor).arg(revision);
}

std::optional<ProgramVersion> ParseVersionText(const QString &text)
{
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() < 3)
        return std::nullopt;
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok || numbers[i] < 0)
            return std::nullopt;
    }
    return ProgramVersion{numbers[0], numbers[1], numbers[2]};
}

bool IsNewerVersion(const ProgramVersion &offered, const ProgramVersion &installed)
{
    // The tuples compare from left to right as numbers, so 2.10.0 is newer than 2.9.5, where a
    // text comparison would say the opposite. Equal versions are not newer.
    return std::tie(offered.major, offered.minor, offered.revision) >
           std::tie(installed.major, installed.minor, installed.revision);
}

QString UpdateSettingsFilePath(const QString &programFolder)
{
    return core::findFileCaseBlind(programFolder, u"Update.dat"_s);
}

QString UpdatePublicKeyPath()
{
    return QDir(core::resourcesFolder()).filePath(u"SYSTEM/UPDATE/update-signing.pem"_s);
}

// Falls back key by key: a file that names only Url still gets the built-in user and password. A
// missing file is first created with the defaults and then read like any other.
UpdateServerSettings LoadUpdateSettings(const QString &programFolder)
{
    const QString path = UpdateSettingsFilePath(programFolder);
    constexpr auto OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    constexpr auto OthersRights = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                  QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!QFile::exists(path)) {
        const QStringList lines = {u"["_s + SettingsSection + u']', u"Url="_s + DefaultUrl,
                                   u"User="_s + DefaultUser, u"Password="_s + DefaultPassword};
        // Owner-only before the login is written into it; a folder that cannot take it leaves
        // the defaults below for this run.
        (void)core::writeLineFile(path, lines, core::FileAccess::OwnerOnly);
    } else if (QFile::permissions(path) & OthersRights) {
        // The file holds the login, so rights of the group or others are taken away: mode 0644
        // becomes 0600, while a file that is already 0600 is left alone.
        QFile::setPermissions(path, OwnerOnly);
    }
    core::IniDocument ini;
    // A file that cannot be read leaves the defaults below for this run; it is never written.
    (void)ini.load(path);
    UpdateServerSettings s;
    s.url =
        ini.contains(SettingsSection, u"Url"_s) ? ini.value(SettingsSection, u"Url"_s) : DefaultUrl;
    s.user = ini.contains(SettingsSection, u"User"_s) ? ini.value(SettingsSection, u"User"_s)
                                                      : DefaultUser;
    s.password = ini.contains(SettingsSection, u"Password"_s)
                     ? ini.value(SettingsSection, u"Password"_s)
                     : DefaultPassword;
    return s;
}

// Accepts the file only when the signature matches its exact bytes under the given public key;
// every other outcome returns false with its own text. `error` may be null and is written only on
// failure.
bool VerifyFileSignature(const QString &path, const QByteArray &signature,
                         const QString &publicKeyPath, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Stands before the OpenSSL calls, so a text from cryptoMissingText ends the check before any
    // of them runs.
    if (const QString missing = core::cryptoMissingText(); !missing.isEmpty())
        return fail(missing);
    QFile keyFile(publicKeyPath);
    if (!keyFile.open(QIODevice::ReadOnly))
        return fail(u"javni ključ nije pronađen: "_s + publicKeyPath);
    const QByteArray pem = keyFile.readAll();
    // The BIO reads from the memory of pem without copying it, so pem must stay alive and
    // unchanged until the key is read.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())),
                                                  BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
    if (!key)
        return fail(u"javni ključ nije ispravan"_s);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logUpdateFailure(0, path + u": "_s + file.errorString(), u"VerifyFileSignature"_s);
        return fail(u"datoteku nije moguće pročitati: "_s + path);
    }
    // Read whole because the one-shot EVP_DigestVerify below takes all the data in a single call,
    // the form Ed25519 and Ed448 need.
    const QByteArray data = file.readAll();
    if (signature.isEmpty())
        return fail(u"potpis je prazan"_s);

    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    const int type = EVP_PKEY_get_base_id(key.get());
    // Ed25519 and Ed448 do their own hashing, and OpenSSL requires a null digest for them; other
    // keys, such as RSA, are checked over SHA-256.
    const EVP_MD *digest =
        (type == EVP_PKEY_ED25519 || type == EVP_PKEY_ED448) ? nullptr : EVP_sha256();
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, digest, nullptr, key.get()) != 1)
        return fail(u"provjera potpisa nije moguća"_s);
    const int verified = EVP_DigestVerify(
        ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
        size_t(signature.size()), reinterpret_cast<const unsigned char *>(data.constData()),
        size_t(data.size()));
    // OpenSSL returns 1 for a match, 0 for a mismatch and possibly a negative value for an error,
    // so a test for non-zero would accept errors.
    if (verified != 1)
        return fail(u"potpis ne odgovara datoteci"_s);
    return true;
}

ProgramUpdate::ProgramUpdate(UpdateServerSettings settings, QString programFolder,
                             QString executablePath, ProgramVersion installed,
                             QString publicKeyPath)
    : m_settings(std::move(settings))
    , m_programFolder(std::move(programFolder))
    , m_executable(std::move(executablePath))
    , m_installed(installed)
    , m_publicKey(std::move(publicKeyPath))
{}

void ProgramUpdate::say(const QString &text)
{
    // Set before the callback runs, so a listener that reads the last message finds the current
    // one; with no listener the text is only kept.
    m_lastMessage = text;
    if (onMessage)
        onMessage(text);
}

// Gives nullopt only when the session cannot be opened; otherwise the answer is whether m_offered
// is newer than m_installed.
std::optional<bool> ProgramUpdate::checkVersion()
{
    m_offered = ProgramVersion();
    const QString local = QDir(m_programFolder).filePath(u"version.txt"_s);
    say(u"Otvaranje konekcije u toku..."_s);
    // Removed before connecting, so that a version left by an earlier check is not read below as
    // this one's answer.
    QFile::remove(local);

    UpdateSession session(m_settings, u"Form_Activate"_s);
    QString error;
    if (!session.open(&error)) {
        say(u"Greška kod otvaranje konekcije: "_s + error);
        return std::nullopt;
    }
    say(u"Konekcija uspješno otvorena."_s);
    const QString remote = QString::fromUtf16(RemoteFolder) + u"version.txt"_s;
    switch (session.exists(remote, &error)) {
    case UpdateSession::Found::No:
        say(u"Greška: Remote datoteka ne postoji - "_s + remote);
        break;
    case UpdateSession::Found::Failed:
        say(u"Greška: "_s + error);
        break;
    case UpdateSession::Found::Yes:
        say(u"Download datoteke u toku..."_s);
        if (session.download(remote, local, SmallFileLimit, &error))
            say(u"Download datoteke version.txt završen."_s);
        else
            say(u"Greška: "_s + error);
        break;
    }
    say(u"Konekcija zatvorena."_s);

    QString text;
    QFile file(local);
    if (file.open(QIODevice::ReadOnly))
        text = QString::fromLatin1(file.readAll()).trimmed();
    // The file is read whichever branch ran above. When it is absent or holds no version,
    // ParseVersionText gives nothing and m_offered keeps its reset value.
    if (const auto offered = ParseVersionText(text))
        m_offered = *offered;
    if (IsNewerVersion(m_offered, m_installed)) {
        say(u"Nova verzija programa "_s + m_offered.text() + u" je dostupna!"_s);
        return true;
    }
    say(u"Najnovija verzija programa "_s + m_installed.text() +
        u" već je instalirana na računalu!"_s);
    return false;
}

// Returns true only once the new program stands at m_executable; each earlier exit says its reason
// first. From the signature check on, those exits also remove the waiting download.
bool ProgramUpdate::update()
{
    say(u"Otvaranje konekcije u toku..."_s);
    UpdateSession session(m_settings, u"cmdb_update_Click"_s);
    QString error;
    if (!session.open(&error)) {
        say(u"Greška kod otvaranje konekcije: "_s + error);
        return false;
    }
    say(u"Konekcija uspješno otvorena."_s);

    const QFileInfo exe(m_executable);
    QString baseName = exe.fileName();
    // The server's file carries the executable's own name with an upper-case ending: "App.exe" and
    // "App" both ask for "App.EXE".
    if (baseName.endsWith(u".exe"_s, Qt::CaseInsensitive))
        baseName.chop(4);
    const QString remoteName = baseName + u".EXE"_s;
    const QString remote = QString::fromUtf16(RemoteFolder) + remoteName;
    say(remoteName);

    switch (session.exists(remote, &error)) {
    case UpdateSession::Found::No:
        say(u"Greška: FTP server - Datoteka nije pronađena"_s);
        return false;
    case UpdateSession::Found::Failed:
        say(u"Greška: "_s + error);
        return false;
    case UpdateSession::Found::Yes:
        break;
    }

    say(u"Download "_s + remoteName + u" u toku..."_s);
    // The new program stands beside the old one under a hidden name until it is verified.
    const QString incoming = exe.absoluteDir().filePath(u"."_s + exe.fileName() + u".new"_s);
    if (!session.download(remote, incoming, ProgramFileLimit, &error)) {
        say(u"Greška: "_s + error);
        return false;
    }
    const std::optional<QByteArray> signature = session.fetch(remote + u".sig"_s, &error);
    // The order matters: the signature is dereferenced only when fetch returned one. It is
    // expected beside the program, as "App.EXE.sig" for "App.EXE".
    if (!signature || !VerifyFileSignature(incoming, *signature, m_publicKey, &error)) {
        QFile::remove(incoming);
        say(u"Greška: potpis nove verzije programa nije ispravan ("_s + error + u")."_s);
        return false;
    }
    say(u"Download datoteke "_s + remoteName + u" završen."_s);

    // Set before the swap, so the file can be run from the moment it takes the program's name. The
    // old program's rights are carried over; where there is none, the owner gets read, write and
    // execute.
    QFile::setPermissions(incoming, exe.exists()
                                        ? QFile::permissions(m_executable)
                                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
    // "App.exe" is kept as "App.exe(1)". Windows lets a running program be renamed but not
    // deleted, so the backup can outlast the removal at the end, and the next update clears it
    // here.
    const QString backup = m_executable + u"(1)"_s;
    QFile::remove(backup);
    // The old program moves aside instead of being overwritten, so it can be put back. Both
    // renames stay inside its folder and do not cross file systems, where a rename would fail.
    if (exe.exists() && !replaceProgramFile(m_executable, backup)) {
        QFile::remove(incoming);
        say(u"Greška: program nije moguće zamijeniti."_s);
        return false;
    }
    if (!replaceProgramFile(incoming, m_executable)) {
        // The old program goes back only when its place is empty and the backup exists, so that a
        // failed second rename does not leave the folder without a program.
        if (!QFile::exists(m_executable) && QFile::exists(backup))
            replaceProgramFile(backup, m_executable);
        QFile::remove(incoming);
        say(u"Greška: program nije moguće zamijeniti."_s);
        return false;
    }
    QFile::remove(backup);

    ProgramVersion installed = m_offered;
    // m_offered is 0.0.0 when no check has found a version; version.txt in the program folder then
    // supplies the number, and without a readable one the message shows 0.0.0. Only the text
    // depends on this, as the swap is already done.
    if (installed.major == 0 && installed.minor == 0 && installed.revision == 0) {
        QFile file(QDir(m_programFolder).filePath(u"version.txt"_s));
        if (file.open(QIODevice::ReadOnly))
            installed = ParseVersionText(QString::fromLatin1(file.readAll())).value_or(installed);
    }
    say(u"Instalirana je nova verzija programa "_s + installed.text() + u"\n"_s +
        u"1. Izađite i ponovno pokrenite program.\n"_s +
        u"2. Nakon pokretanja programa potrebno je izvršiti usklađenje baze podataka "
        u"(Firma->Baza podataka->Struktura baze podataka->Provjera tabela)."_s);
    return true;
}

} // namespace zorvu::company
