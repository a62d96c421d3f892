/*
 * Hashes and checks passwords with PBKDF2, and keeps the built-in administrator's hash in a file
 * of the program folder. HashPassword writes the scheme, iteration count, salt and key into one
 * text, and VerifyPassword reads the count and salt back from that text to derive the key again.
 * The administrator's functions build on these two: the hash is read from the file at each check,
 * so a changed setting takes effect without a restart. Failures on the way end as an empty hash,
 * which the checks treat as no match.
 */
#include "passwords.h"

#include "appinfo.h"
#include "appservices.h"
#include "sylibclserrorhandler.h"
#include "textfiles.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kScheme = u"pbkdf2-sha256"_s;
// New hashes use this count, while old ones are checked with the count stored in them, so it can
// change without making them useless. kKeyBytes cannot: VerifyPassword refuses a stored key of
// another length.
constexpr int kIterations = 310000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// Far above what the program writes; keeps a forged row from stalling the login.
constexpr int kMaxIterations = 10000000;

// Gives the 32-byte key, or an empty array when the derivation fails; callers tell failure by that
// emptiness.
QByteArray derive(const QByteArray &password, const QByteArray &salt, int iterations)
{
    QByteArray key(kKeyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), kKeyBytes,
                          reinterpret_cast<unsigned char *>(key.data())) != 1)
        return QByteArray();
    return key;
}

bool equalConstantTime(const QByteArray &a, const QByteArray &b)
{
    // CRYPTO_memcmp needs equal lengths, so the sizes are compared first; that step does return
    // early on a difference.
    return a.size() == b.size() &&
           CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

// Digests of equal length, so two texts compare in a time that does not tell their length.
QByteArray sha256(const QByteArray &data)
{
    QByteArray digest(SHA256_DIGEST_LENGTH, '\0');
    SHA256(reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()),
           reinterpret_cast<unsigned char *>(digest.data()));
    return digest;
}

} // namespace

QString HashPassword(const QString &password)
{
    QByteArray salt(kSaltBytes, '\0');
    // A fresh salt for each call gives the same password a different text every time, so a
    // password is checked through VerifyPassword, not by hashing it again and comparing the texts.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1)
        return QString();
    const QByteArray key = derive(password.toUtf8(), salt, kIterations);
    if (key.isEmpty())
        return QString();
    // The base64 alphabet has no '$', so splitting at it gives back exactly these four parts.
    return kScheme + u'$' + QString::number(kIterations) + u'$' +
           QString::fromLatin1(salt.toBase64()) + u'$' + QString::fromLatin1(key.toBase64());
}

// Looks only at the shape: four parts, the first being the scheme. The count, salt and key are
// checked in VerifyPassword.
bool IsPasswordHash(const QString &stored)
{
    const QStringList parts = stored.split(u'$');
    return parts.size() == 4 && parts[0] == kScheme;
}

bool VerifyPassword(const QString &password, const QString &stored)
{
    if (!IsPasswordHash(stored))
        return equalConstantTime(sha256(password.toUtf8()), sha256(stored.toUtf8()));
    const QStringList parts = stored.split(u'$');
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    // Requiring the full key length also covers a failed derive() below: its empty result can
    // never equal 32 bytes.
    if (salt.isEmpty() || expected.size() != kKeyBytes)
        return false;
    return equalConstantTime(derive(password.toUtf8(), salt, iterations), expected);
}

QString builtInAdminPasswordDefault()
{
    return u"vel481576"_s;
}

QString builtInAdminPasswordSuffix(int DcfgKor)
{
    if (DcfgKor == 12)
        return u"/12"_s;
    if (DcfgKor == 51)
        return u"/51"_s;
    return QString();
}

QString adminPasswordFile(const QString &programFolder)
{
    return programFolder + u"/AdminPassword.dat"_s;
}

Result<QString> readBuiltInAdminPasswordHash(const QString &programFolder)
{
    const QString path = adminPasswordFile(programFolder);
    // Only a file that is surely missing is written with the default.
    const Result<bool> there = fileIsThere(path);
    if (!there)
        return there.failure();
    if (!there.value()) {
        const QString hash = HashPassword(builtInAdminPasswordDefault());
        // A folder that cannot be written still has the default, for this run.
        (void)writeFileAtomically(path, hash.toLatin1() + '\n', FileAccess::OwnerOnly);
        return hash;
    }
    const Result<QByteArray> bytes = readWholeFile(path);
    if (!bytes)
        return bytes.failure();
    // Only the first line within the first 256 bytes counts, which is ample for a 90-character
    // hash; trimming drops the line end of a file edited by hand.
    const QString hash =
        QString::fromLatin1(bytes.value().left(256).split('\n').value(0)).trimmed();
    return IsPasswordHash(hash) ? hash : QString();
}

QString BuiltInAdminPasswordHash(const QString &programFolder)
{
    const Result<QString> hash = readBuiltInAdminPasswordHash(programFolder);
    if (hash)
        return hash.value();
    // This can run where no services or error log exist; the failure then shows only as the empty
    // result.
    if (AppServices::exists() && app().ErrorLog)
        app().ErrorLog->Log(-1, hash.failure().userText + u' ' + hash.failure().detail,
                            programTitle(), u"BuiltInAdminPasswordHash"_s,
                            u"BuiltInAdminPasswordHash"_s, u"passwords"_s, false);
    return QString();
}

Status SetBuiltInAdminPassword(const QString &programFolder, const QString &password)
{
    const QString hash = HashPassword(password);
    // Checked before the write, so a failed hash leaves the existing file untouched.
    if (hash.isEmpty())
        return unexpectedFailure(u"the password could not be hashed"_s);
    return writeFileAtomically(adminPasswordFile(programFolder), hash.toLatin1() + '\n',
                               FileAccess::OwnerOnly);
}

bool IsBuiltInAdminPassword(const QString &programFolder, const QString &typed, int DcfgKor)
{
    // For profile 12, "abc/12" is checked as "abc", and "abc" alone is refused. Other profiles
    // have an empty suffix, which every text ends with, so the whole text is checked.
    const QString suffix = builtInAdminPasswordSuffix(DcfgKor);
    if (!typed.endsWith(suffix))
        return false;
    const QString hash = BuiltInAdminPasswordHash(programFolder);
    return !hash.isEmpty() && VerifyPassword(typed.chopped(suffix.size()), hash);
}

bool SessionIsBuiltInAdmin(const SessionUser &user, const QString &programFolder)
{
    if (user.SessionUserLogin != u"admin"_s || user.SessionUserPassword.isEmpty())
        return false;
    // The session holds the hash text itself, so the two texts are compared directly. Once the
    // setting is replaced, the new salt changes the text and an older session no longer matches.
    const QString hash = BuiltInAdminPasswordHash(programFolder);
    return !hash.isEmpty() &&
           equalConstantTime(user.SessionUserPassword.toLatin1(), hash.toLatin1());
}

} // namespace zorvu::core
