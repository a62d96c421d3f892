/*
 * Opens a PKCS#12 file with OpenSSL and keeps its key, certificate and chain in one object that
 * frees them at the end. fromPkcs12File does all the checking and hands out a shared const object;
 * the accessors then derive names, expiry, serial number, PEM text and RSA-SHA1 signatures from
 * the held pointers. Without a certificate or key the accessors return empty values, whereas
 * signing returns a failure.
 */
#include "fiscalcertificate.h"

#include <core/engine/cryptoondemand.h>
#include <core/engine/heldfiles.h>

#include <QFile>
#include <QTimeZone>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <mutex>

namespace zorvu::eservices {

using namespace Qt::Literals::StringLiterals;

namespace {

// Takes the oldest queued error, usually the root cause, and drops the rest so they can't be
// reported for a later call. The queue belongs to the thread, so call this right after the failing
// function, on the same thread.
QString fiscalOpenSslError()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return u"no OpenSSL error"_s;
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    return QString::fromLatin1(buffer);
}

QString fiscalNameEntry(const X509_NAME *name, int nid)
{
    if (!name)
        return QString();
    // Starting after -1 searches from the beginning, so a name with several entries of this kind
    // yields its first.
    const int index = X509_NAME_get_index_by_NID(name, nid, -1);
    if (index < 0)
        return QString();
    const ASN1_STRING *value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    unsigned char *utf8 = nullptr;
    // Converts whichever ASN.1 string type the entry uses into a newly allocated UTF-8 buffer,
    // which must go back through OPENSSL_free once copied.
    const int length = ASN1_STRING_to_UTF8(&utf8, value);
    if (length < 0)
        return QString();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(utf8), length);
    OPENSSL_free(utf8);
    return text;
}

QByteArray fiscalBioBytes(BIO *bio)
{
    // The pointer refers to memory the BIO still owns, so the bytes are copied before the caller's
    // BIO is freed.
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return QByteArray(data, qsizetype(length));
}

} // namespace

void loadLegacyCryptoProviders()
{
    // Concurrent first callers wait until both loads have been tried; later calls do nothing. The
    // provider handles are not kept, so the providers stay loaded for the process.
    static std::once_flag once;
    std::call_once(once, [] {
        // Loading one provider by name stops the default from loading by itself: both.
        OSSL_PROVIDER_load(nullptr, "default");
        OSSL_PROVIDER_load(nullptr, "legacy");
    });
}

FiscalCertificate::FiscalCertificate() = default;

FiscalCertificate::~FiscalCertificate()
{
    // These functions accept null, so an object that was never filled, or only partly, is
    // destroyed the same way. The chain call frees the certificates along with their stack.
    X509_free(m_certificate);
    EVP_PKEY_free(m_key);
    sk_X509_pop_free(m_chain, X509_free);
}

core::Result<std::shared_ptr<const FiscalCertificate>>
FiscalCertificate::fromPkcs12File(const QString &path, const QString &password)
{
    const QString failureText = u"Certifikat se ne može učitati iz datoteke "_s + path + u"."_s;
    QString missingDetail;
    // Has to come before the first OpenSSL call, since without libcrypto none of them can run.
    if (const QString missing = core::cryptoMissingText(&missingDetail); !missing.isEmpty())
        return core::Failure{missing, u"libcrypto could not be loaded: "_s + missingDetail};
    if (core::Status refused = core::checkReadSource(path); !refused)
        return core::withCause(failureText, refused.failure());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return core::Failure{failureText, u"cannot read "_s + path + u": "_s + file.errorString()};
    const QByteArray bytes = file.readAll();
    // PKCS#12 files are often encrypted with old algorithms such as RC2-40, which OpenSSL 3 keeps
    // in its legacy provider, so this must precede the parse. Clearing the queue afterwards keeps
    // leftover errors out of the failure details below.
    loadLegacyCryptoProviders();
    ERR_clear_error();
    // d2i_PKCS12 advances the pointer it is given, hence a separate cursor.
    const unsigned char *cursor = reinterpret_cast<const unsigned char *>(bytes.constData());
    PKCS12 *p12 = d2i_PKCS12(nullptr, &cursor, long(bytes.size()));
    if (!p12)
        return core::Failure{failureText, u"not a PKCS#12 file: "_s + fiscalOpenSslError()};
    // Created before parsing so that the destructor releases whatever PKCS12_parse has stored, on
    // the failing returns too.
    auto certificate = std::make_shared<FiscalCertificate>();
    QByteArray secret = password.toUtf8();
    const int parsed = PKCS12_parse(p12, secret.constData(), &certificate->m_key,
                                    &certificate->m_certificate, &certificate->m_chain);
    // The UTF-8 copy of the password is wiped before the result is examined, so the error returns
    // below leave none behind. The parsed key and certificates don't depend on p12 and outlive it.
    OPENSSL_cleanse(secret.data(), size_t(secret.size()));
    PKCS12_free(p12);
    if (parsed != 1)
        return core::Failure{failureText,
                             u"PKCS12_parse of "_s + path + u": "_s + fiscalOpenSslError()};
    if (!certificate->hasPrivateKey())
        return core::Failure{failureText, path + u" holds no certificate with its private key"_s};
    if (X509_check_private_key(certificate->m_certificate, certificate->m_key) != 1)
        return core::Failure{failureText,
                             path + u": the private key does not match the certificate"_s};
    return std::shared_ptr<const FiscalCertificate>(std::move(certificate));
}

QString FiscalCertificate::subjectCommonName() const
{
    return m_certificate ? fiscalNameEntry(X509_get_subject_name(m_certificate), NID_commonName)
                         : QString();
}

QString FiscalCertificate::issuerCommonName() const
{
    return m_certificate ? fiscalNameEntry(X509_get_issuer_name(m_certificate), NID_commonName)
                         : QString();
}

QDateTime FiscalCertificate::notAfter() const
{
    if (!m_certificate)
        return QDateTime();
    struct tm time
    {
    };
    if (ASN1_TIME_to_tm(X509_get0_notAfter(m_certificate), &time) != 1)
        return QDateTime();
    // struct tm counts years from 1900 and months from 0, so 126, 0, 31 is 31 January 2026.
    // ASN1_TIME_to_tm delivers GMT, hence the UTC zone.
    return QDateTime(QDate(time.tm_year + 1900, time.tm_mon + 1, time.tm_mday),
                     QTime(time.tm_hour, time.tm_min, time.tm_sec), QTimeZone::utc());
}

QString FiscalCertificate::issuerNameRfc2253() const
{
    if (!m_certificate)
        return QString();
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    // RFC 2253 order puts the last name entry first. Clearing ESC_MSB leaves letters beyond ASCII
    // as UTF-8: "č" stays readable instead of becoming \C4\8D.
    if (!bio || X509_NAME_print_ex(bio.get(), X509_get_issuer_name(m_certificate), 0,
                                   XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB) < 0)
        return QString();
    return QString::fromUtf8(fiscalBioBytes(bio.get()));
}

QString FiscalCertificate::serialNumberDecimal() const
{
    if (!m_certificate)
        return QString();
    // Serial numbers can be far longer than 64 bits, so the conversion goes through a BIGNUM; the
    // bytes 01 00 give "256".
    std::unique_ptr<BIGNUM, decltype(&BN_free)> number(
        ASN1_INTEGER_to_BN(X509_get0_serialNumber(m_certificate), nullptr), BN_free);
    char *text = number ? BN_bn2dec(number.get()) : nullptr;
    if (!text)
        return QString();
    const QString serial = QString::fromLatin1(text);
    OPENSSL_free(text);
    return serial;
}

QByteArray FiscalCertificate::certificatePem() const
{
    if (!m_certificate)
        return QByteArray();
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    if (!bio || PEM_write_bio_X509(bio.get(), m_certificate) != 1)
        return QByteArray();
    return fiscalBioBytes(bio.get());
}

QByteArray FiscalCertificate::privateKeyPem() const
{
    if (!m_key)
        return QByteArray();
    // The memory BIO uses OpenSSL's secure heap where that is enabled. With a null cipher the
    // PKCS#8 text is written unencrypted, so the returned bytes are as secret as the key itself.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_secmem()), BIO_free);
    if (!bio ||
        PEM_write_bio_PKCS8PrivateKey(bio.get(), m_key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return QByteArray();
    return fiscalBioBytes(bio.get());
}

core::Result<QByteArray> FiscalCertificate::signSha1(const QByteArray &data) const
{
    const QString failureText = u"Potpisivanje certifikatom nije uspjelo."_s;
    if (!hasPrivateKey())
        return core::Failure{failureText, u"no certificate with a private key is loaded"_s};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    size_t length = 0;
    // `data` is the full message, not a digest: the context hashes it with SHA-1 and then signs.
    // The final call with a null buffer only reports the largest possible signature size, 256
    // bytes for a 2048-bit RSA key.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha1(), nullptr, m_key) != 1 ||
        EVP_DigestSignUpdate(context.get(), data.constData(), size_t(data.size())) != 1 ||
        EVP_DigestSignFinal(context.get(), nullptr, &length) != 1)
        return core::Failure{failureText, u"RSA-SHA1: "_s + fiscalOpenSslError()};
    QByteArray signature(qsizetype(length), '\0');
    if (EVP_DigestSignFinal(context.get(), reinterpret_cast<unsigned char *>(signature.data()),
                            &length) != 1)
        return core::Failure{failureText, u"RSA-SHA1: "_s + fiscalOpenSslError()};
    // The second final call sets the length actually written, which may be below the reported
    // maximum, so the surplus is cut off.
    signature.resize(qsizetype(length));
    return signature;
}

} // namespace zorvu::eservices
