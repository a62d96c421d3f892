#pragma once

#include <core/engine/result.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

struct x509_st;
struct evp_pkey_st;
struct stack_st_X509;

namespace zorvu::eservices {

// An application certificate with its private key and the chain the file carried. An empty
// object (the default) holds nothing and signs nothing. The key never leaves the object but as
// a signature, or as PEM handed straight to the XML signer in memory.
class FiscalCertificate
{
public:
    FiscalCertificate();
    ~FiscalCertificate();
    FiscalCertificate(const FiscalCertificate &) = delete;
    FiscalCertificate &operator=(const FiscalCertificate &) = delete;

    // Reads a PKCS#12 file with its password; older files (RC2, 3DES) open too. Fails when the
    // file cannot be read, the password is wrong or the file holds no certificate and key. The
    // password appears in no failure text.
    static core::Result<std::shared_ptr<const FiscalCertificate>>
    fromPkcs12File(const QString &path, const QString &password);

    bool hasPrivateKey() const { return m_key != nullptr && m_certificate != nullptr; }
    x509_st *certificate() const { return m_certificate; }
    evp_pkey_st *privateKey() const { return m_key; }

    QString subjectCommonName() const;
    QString issuerCommonName() const;
    QDateTime notAfter() const;
    // The issuer as an RFC 2253 name and the serial number in decimal, as XML signatures
    // name a certificate.
    QString issuerNameRfc2253() const;
    QString serialNumberDecimal() const;

    // The certificate as PEM; the key as unencrypted PKCS#8 PEM (for the XML signer only).
    QByteArray certificatePem() const;
    QByteArray privateKeyPem() const;

    // RSA with SHA-1 over `data` with the private key: the signature's bytes.
    core::Result<QByteArray> signSha1(const QByteArray &data) const;

private:
    x509_st *m_certificate = nullptr;
    evp_pkey_st *m_key = nullptr;
    stack_st_X509 *m_chain = nullptr;
};

// Loads OpenSSL's default and legacy providers once, so that PKCS#12 files made with the
// older algorithms open; the default stays available to everything else.
void loadLegacyCryptoProviders();

} // namespace zorvu::eservices
