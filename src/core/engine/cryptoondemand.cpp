// libcrypto (OpenSSL) is loaded at its first call rather than with the program: the program
// hashes passwords at a login, checks the signature of a program update and reads and signs
// with the fiscal certificate, none of them before the first window, and linked the library was
// loaded and bound at every start-up. These are the libcrypto calls the program makes, each
// handing on to the library's own. The copy is the one xmlsec1's OpenSSL part and Qt's TLS
// load by the same name (one library of one name is loaded once in a process), so a provider
// loaded here serves their signatures too. Where libcrypto cannot be loaded a call fails as
// OpenSSL's own fails (null, 0), a comparison never finds two texts equal, a secret is still
// wiped, and cryptoMissingText says why.

#include "cryptoondemand.h"

#include "ondemandlibrary.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstring>

namespace {

// The object is made at the first call and shared by all the wrappers below. The list holds the
// same names as those wrappers, so a new wrapper needs its name added here too.
zorvu::core::OnDemandLibrary &libcrypto()
{
    // Never destroyed: a key may be freed by another static's destructor.
    // clang-format off
    static auto *library = new zorvu::core::OnDemandLibrary(
        ZORVU_LIBCRYPTO_SONAME, "libcrypto (OpenSSL)",
        {"ASN1_INTEGER_to_BN", "ASN1_STRING_to_UTF8", "ASN1_TIME_to_tm", "BIO_ctrl", "BIO_free",
         "BIO_new", "BIO_new_mem_buf", "BIO_s_mem", "BIO_s_secmem", "BN_bn2dec", "BN_free",
         "CRYPTO_free", "CRYPTO_memcmp", "ERR_clear_error", "ERR_error_string_n", "ERR_get_error",
         "EVP_DigestSignFinal", "EVP_DigestSignInit", "EVP_DigestSignUpdate", "EVP_DigestVerify",
         "EVP_DigestVerifyInit", "EVP_MD_CTX_free", "EVP_MD_CTX_new", "EVP_PKEY_free",
         "EVP_PKEY_get_base_id", "EVP_sha1", "EVP_sha256", "OPENSSL_cleanse", "OPENSSL_sk_pop_free",
         "OSSL_PROVIDER_load", "PEM_read_bio_PUBKEY", "PEM_write_bio_PKCS8PrivateKey",
         "PEM_write_bio_X509", "PKCS12_free", "PKCS12_parse", "PKCS5_PBKDF2_HMAC", "RAND_bytes",
         "SHA256", "X509_NAME_ENTRY_get_data", "X509_NAME_get_entry", "X509_NAME_get_index_by_NID",
         "X509_NAME_print_ex", "X509_check_private_key", "X509_free", "X509_get0_notAfter",
         "X509_get0_serialNumber", "X509_get_issuer_name", "X509_get_subject_name", "d2i_PKCS12"});
    // clang-format on
    return *library;
}

// The pointer type comes from OpenSSL's own declaration through decltype, but the name is a plain
// string the compiler cannot compare with it. A wrong string would call another function through
// the wrong signature. Wrappers keep the result in a local static, so a function is looked up
// once, and a null result also stays for the rest of the process.
template <typename Function> Function cryptoCall(const char *name)
{
    return libcrypto().function<Function>(name);
}

// The missing library's text as OpenSSL's error text gives it, cut to the buffer.
void copyCryptoMissingText(char *buffer, size_t size)
{
    // A size of 0 has to leave here, as size - 1 below would wrap round to the largest size_t.
    if (!buffer || size == 0)
        return;
    const char *text = libcrypto().userTextUtf8();
    // One byte is kept for the terminator: a text of 10 bytes in a buffer of 8 is cut to 7, and
    // the zero goes to index 7.
    const size_t length = std::min(std::strlen(text), size - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

} // namespace

namespace zorvu::core {

QString cryptoMissingText(QString *detail)
{
    return libcrypto().missingText(detail);
}

} // namespace zorvu::core

extern "C" {

// With a null bn the library allocates the number, and the caller releases it with BN_free.
BIGNUM *ASN1_INTEGER_to_BN(const ASN1_INTEGER *ai, BIGNUM *bn)
{
    static const auto call = cryptoCall<decltype(&ASN1_INTEGER_to_BN)>("ASN1_INTEGER_to_BN");
    return call ? call(ai, bn) : nullptr;
}

int ASN1_STRING_to_UTF8(unsigned char **out, const ASN1_STRING *in)
{
    static const auto call = cryptoCall<decltype(&ASN1_STRING_to_UTF8)>("ASN1_STRING_to_UTF8");
    // The result is a length, and 0 is the proper length of an empty string, so failure has to be
    // negative. `out` is not written then.
    return call ? call(out, in) : -1;
}

int ASN1_TIME_to_tm(const ASN1_TIME *s, struct tm *tm)
{
    static const auto call = cryptoCall<decltype(&ASN1_TIME_to_tm)>("ASN1_TIME_to_tm");
    return call ? call(s, tm) : 0;
}

// Several BIO operations in OpenSSL's headers, BIO_get_mem_data among them, are macros over this
// call. On the 0 fallback nothing is stored through parg, so a caller's pointer keeps its earlier
// value.
long BIO_ctrl(BIO *bp, int cmd, long larg, void *parg)
{
    static const auto call = cryptoCall<decltype(&BIO_ctrl)>("BIO_ctrl");
    return call ? call(bp, cmd, larg, parg) : 0;
}

int BIO_free(BIO *a)
{
    static const auto call = cryptoCall<decltype(&BIO_free)>("BIO_free");
    return call ? call(a) : 0;
}

BIO *BIO_new(const BIO_METHOD *type)
{
    static const auto call = cryptoCall<decltype(&BIO_new)>("BIO_new");
    return call ? call(type) : nullptr;
}

// The library reads straight from buf without copying it, so the buffer must outlive the BIO. A
// negative len means the text ends at its zero byte.
BIO *BIO_new_mem_buf(const void *buf, int len)
{
    static const auto call = cryptoCall<decltype(&BIO_new_mem_buf)>("BIO_new_mem_buf");
    return call ? call(buf, len) : nullptr;
}

const BIO_METHOD *BIO_s_mem(void)
{
    static const auto call = cryptoCall<decltype(&BIO_s_mem)>("BIO_s_mem");
    return call ? call() : nullptr;
}

const BIO_METHOD *BIO_s_secmem(void)
{
    static const auto call = cryptoCall<decltype(&BIO_s_secmem)>("BIO_s_secmem");
    return call ? call() : nullptr;
}

// The returned text belongs to the caller and is released with OPENSSL_free, a macro that ends in
// CRYPTO_free below.
char *BN_bn2dec(const BIGNUM *a)
{
    static const auto call = cryptoCall<decltype(&BN_bn2dec)>("BN_bn2dec");
    return call ? call(a) : nullptr;
}

void BN_free(BIGNUM *a)
{
    static const auto call = cryptoCall<decltype(&BN_free)>("BN_free");
    // Doing nothing is enough without the library, because the number could only have come from
    // it. The same holds for the other free functions here.
    if (call)
        call(a);
}

// file and line are filled in by the OPENSSL_free macro, which is why they appear in the
// signature.
void CRYPTO_free(void *ptr, const char *file, int line)
{
    static const auto call = cryptoCall<decltype(&CRYPTO_free)>("CRYPTO_free");
    if (call)
        call(ptr, file, line);
}

int CRYPTO_memcmp(const void *in_a, const void *in_b, size_t len)
{
    static const auto call = cryptoCall<decltype(&CRYPTO_memcmp)>("CRYPTO_memcmp");
    // Zero means equal here, unlike the calls around it where 0 is failure. A fallback of 0 would
    // make any two hashes match.
    return call ? call(in_a, in_b, len) : 1;
}

void ERR_clear_error(void)
{
    static const auto call = cryptoCall<decltype(&ERR_clear_error)>("ERR_clear_error");
    if (call)
        call();
}

void ERR_error_string_n(unsigned long e, char *buf, size_t len)
{
    static const auto call = cryptoCall<decltype(&ERR_error_string_n)>("ERR_error_string_n");
    if (call)
        call(e, buf, len);
    else
        copyCryptoMissingText(buf, len);
}

unsigned long ERR_get_error(void)
{
    static const auto call = cryptoCall<decltype(&ERR_get_error)>("ERR_get_error");
    // Zero is also OpenSSL's sign for an empty error queue, so a loop that drains the queue ends
    // at once.
    return call ? call() : 0;
}

// OpenSSL lets this be called with a null sigret to learn the length first. The fallback leaves
// siglen unwritten, so it may be used only after a result of 1.
int EVP_DigestSignFinal(EVP_MD_CTX *ctx, unsigned char *sigret, size_t *siglen)
{
    static const auto call = cryptoCall<decltype(&EVP_DigestSignFinal)>("EVP_DigestSignFinal");
    return call ? call(ctx, sigret, siglen) : 0;
}

int EVP_DigestSignInit(EVP_MD_CTX *ctx, EVP_PKEY_CTX **pctx, const EVP_MD *type, ENGINE *e,
                       EVP_PKEY *pkey)
{
    static const auto call = cryptoCall<decltype(&EVP_DigestSignInit)>("EVP_DigestSignInit");
    return call ? call(ctx, pctx, type, e, pkey) : 0;
}

int EVP_DigestSignUpdate(EVP_MD_CTX *ctx, const void *data, size_t dsize)
{
    static const auto call = cryptoCall<decltype(&EVP_DigestSignUpdate)>("EVP_DigestSignUpdate");
    return call ? call(ctx, data, dsize) : 0;
}

// A result of 1 means the signature matches; 0 is a mismatch and other values are errors. The
// fallback therefore reads as a signature that did not verify, and callers should compare with 1.
int EVP_DigestVerify(EVP_MD_CTX *ctx, const unsigned char *sigret, size_t siglen,
                     const unsigned char *tbs, size_t tbslen)
{
    static const auto call = cryptoCall<decltype(&EVP_DigestVerify)>("EVP_DigestVerify");
    return call ? call(ctx, sigret, siglen, tbs, tbslen) : 0;
}

int EVP_DigestVerifyInit(EVP_MD_CTX *ctx, EVP_PKEY_CTX **pctx, const EVP_MD *type, ENGINE *e,
                         EVP_PKEY *pkey)
{
    static const auto call = cryptoCall<decltype(&EVP_DigestVerifyInit)>("EVP_DigestVerifyInit");
    return call ? call(ctx, pctx, type, e, pkey) : 0;
}

void EVP_MD_CTX_free(EVP_MD_CTX *ctx)
{
    static const auto call = cryptoCall<decltype(&EVP_MD_CTX_free)>("EVP_MD_CTX_free");
    if (call)
        call(ctx);
}

EVP_MD_CTX *EVP_MD_CTX_new(void)
{
    static const auto call = cryptoCall<decltype(&EVP_MD_CTX_new)>("EVP_MD_CTX_new");
    return call ? call() : nullptr;
}

void EVP_PKEY_free(EVP_PKEY *pkey)
{
    static const auto call = cryptoCall<decltype(&EVP_PKEY_free)>("EVP_PKEY_free");
    if (call)
        call(pkey);
}

int EVP_PKEY_get_base_id(const EVP_PKEY *pkey)
{
    static const auto call = cryptoCall<decltype(&EVP_PKEY_get_base_id)>("EVP_PKEY_get_base_id");
    // EVP_PKEY_NONE equals no real key type, so a caller's test for, say, EVP_PKEY_RSA fails as it
    // does for an unsuitable key.
    return call ? call(pkey) : EVP_PKEY_NONE;
}

const EVP_MD *EVP_sha1(void)
{
    static const auto call = cryptoCall<decltype(&EVP_sha1)>("EVP_sha1");
    return call ? call() : nullptr;
}

// The digest description belongs to the library and is not freed by the caller.
const EVP_MD *EVP_sha256(void)
{
    static const auto call = cryptoCall<decltype(&EVP_sha256)>("EVP_sha256");
    return call ? call() : nullptr;
}

void OPENSSL_cleanse(void *ptr, size_t len)
{
    static const auto call = cryptoCall<decltype(&OPENSSL_cleanse)>("OPENSSL_cleanse");
    if (call)
        call(ptr, len);
    else
        explicit_bzero(ptr, len);
}

// The typed macros such as sk_X509_pop_free lead here. func is called for the elements before the
// stack itself is freed.
void OPENSSL_sk_pop_free(OPENSSL_STACK *st, void (*func)(void *))
{
    static const auto call = cryptoCall<decltype(&OPENSSL_sk_pop_free)>("OPENSSL_sk_pop_free");
    if (call)
        call(st, func);
}

// Loading a provider explicitly stops OpenSSL from loading its default provider by itself, so a
// caller that still needs the usual algorithms must load "default" as well.
OSSL_PROVIDER *OSSL_PROVIDER_load(OSSL_LIB_CTX *libctx, const char *name)
{
    static const auto call = cryptoCall<decltype(&OSSL_PROVIDER_load)>("OSSL_PROVIDER_load");
    return call ? call(libctx, name) : nullptr;
}

EVP_PKEY *PEM_read_bio_PUBKEY(BIO *bp, EVP_PKEY **x, pem_password_cb *cb, void *u)
{
    static const auto call = cryptoCall<decltype(&PEM_read_bio_PUBKEY)>("PEM_read_bio_PUBKEY");
    return call ? call(bp, x, cb, u) : nullptr;
}

// With a null enc the key is written unencrypted. When kstr is given, it is the passphrase and the
// callback is not asked.
int PEM_write_bio_PKCS8PrivateKey(BIO *bp, const EVP_PKEY *x, const EVP_CIPHER *enc,
                                  const char *kstr, int klen, pem_password_cb *cb, void *u)
{
    static const auto call =
        cryptoCall<decltype(&PEM_write_bio_PKCS8PrivateKey)>("PEM_write_bio_PKCS8PrivateKey");
    return call ? call(bp, x, enc, kstr, klen, cb, u) : 0;
}

int PEM_write_bio_X509(BIO *out, const X509 *x)
{
    static const auto call = cryptoCall<decltype(&PEM_write_bio_X509)>("PEM_write_bio_X509");
    return call ? call(out, x) : 0;
}

void PKCS12_free(PKCS12 *a)
{
    static const auto call = cryptoCall<decltype(&PKCS12_free)>("PKCS12_free");
    if (call)
        call(a);
}

// On success the caller owns the key, the certificate and the further certificates, freed with
// EVP_PKEY_free, X509_free and OPENSSL_sk_pop_free. The fallback writes none of the outputs, so
// they should start as null.
int PKCS12_parse(PKCS12 *p12, const char *pass, EVP_PKEY **pkey, X509 **cert, STACK_OF(X509) * *ca)
{
    static const auto call = cryptoCall<decltype(&PKCS12_parse)>("PKCS12_parse");
    return call ? call(p12, pass, pkey, cert, ca) : 0;
}

// Success is 1. On 0 from the fallback, out still holds its earlier bytes and must not be stored
// or compared as a hash.
int PKCS5_PBKDF2_HMAC(const char *pass, int passlen, const unsigned char *salt, int saltlen,
                      int iter, const EVP_MD *digest, int keylen, unsigned char *out)
{
    static const auto call = cryptoCall<decltype(&PKCS5_PBKDF2_HMAC)>("PKCS5_PBKDF2_HMAC");
    return call ? call(pass, passlen, salt, saltlen, iter, digest, keylen, out) : 0;
}

int RAND_bytes(unsigned char *buf, int num)
{
    static const auto call = cryptoCall<decltype(&RAND_bytes)>("RAND_bytes");
    // The buffer is left as it was on this 0, so its bytes are not random and the result has to be
    // checked before they are used.
    return call ? call(buf, num) : 0;
}

// With a null md the library returns a static buffer of its own, which the next such call
// overwrites.
unsigned char *SHA256(const unsigned char *d, size_t n, unsigned char *md)
{
    static const auto call = cryptoCall<decltype(&SHA256)>("SHA256");
    return call ? call(d, n, md) : nullptr;
}

ASN1_STRING *X509_NAME_ENTRY_get_data(const X509_NAME_ENTRY *ne)
{
    static const auto call =
        cryptoCall<decltype(&X509_NAME_ENTRY_get_data)>("X509_NAME_ENTRY_get_data");
    return call ? call(ne) : nullptr;
}

// Takes the index found by X509_NAME_get_index_by_NID; the entry then goes to
// X509_NAME_ENTRY_get_data and its string to ASN1_STRING_to_UTF8. The entry stays part of the name
// and is not freed.
X509_NAME_ENTRY *X509_NAME_get_entry(const X509_NAME *name, int loc)
{
    static const auto call = cryptoCall<decltype(&X509_NAME_get_entry)>("X509_NAME_get_entry");
    return call ? call(name, loc) : nullptr;
}

int X509_NAME_get_index_by_NID(const X509_NAME *name, int nid, int lastpos)
{
    static const auto call =
        cryptoCall<decltype(&X509_NAME_get_index_by_NID)>("X509_NAME_get_index_by_NID");
    // Index 0 is a valid first entry, so not found is -1. A search also starts with lastpos -1,
    // since it looks after that position.
    return call ? call(name, nid, lastpos) : -1;
}

int X509_NAME_print_ex(BIO *out, const X509_NAME *nm, int indent, unsigned long flags)
{
    static const auto call = cryptoCall<decltype(&X509_NAME_print_ex)>("X509_NAME_print_ex");
    return call ? call(out, nm, indent, flags) : -1;
}

int X509_check_private_key(const X509 *x509, const EVP_PKEY *pkey)
{
    static const auto call =
        cryptoCall<decltype(&X509_check_private_key)>("X509_check_private_key");
    return call ? call(x509, pkey) : 0;
}

void X509_free(X509 *a)
{
    static const auto call = cryptoCall<decltype(&X509_free)>("X509_free");
    if (call)
        call(a);
}

// The time lies inside the certificate: it is not freed and is valid only while the certificate
// is.
const ASN1_TIME *X509_get0_notAfter(const X509 *x)
{
    static const auto call = cryptoCall<decltype(&X509_get0_notAfter)>("X509_get0_notAfter");
    return call ? call(x) : nullptr;
}

const ASN1_INTEGER *X509_get0_serialNumber(const X509 *x)
{
    static const auto call =
        cryptoCall<decltype(&X509_get0_serialNumber)>("X509_get0_serialNumber");
    return call ? call(x) : nullptr;
}

// Despite the missing "get0" this too returns a pointer into the certificate, not a copy, so it
// must not be freed. The subject name below follows the same rule.
X509_NAME *X509_get_issuer_name(const X509 *a)
{
    static const auto call = cryptoCall<decltype(&X509_get_issuer_name)>("X509_get_issuer_name");
    return call ? call(a) : nullptr;
}

X509_NAME *X509_get_subject_name(const X509 *a)
{
    static const auto call = cryptoCall<decltype(&X509_get_subject_name)>("X509_get_subject_name");
    return call ? call(a) : nullptr;
}

// On success the library moves *in past the bytes it read, so callers pass a copy of their data
// pointer and keep the original. The result is released with PKCS12_free.
PKCS12 *d2i_PKCS12(PKCS12 **a, const unsigned char **in, long len)
{
    static const auto call = cryptoCall<decltype(&d2i_PKCS12)>("d2i_PKCS12");
    return call ? call(a, in, len) : nullptr;
}

} // extern "C"
