// xmlsec1 and its OpenSSL part are loaded at the first signature rather than with the program:
// only fiscalization signs, and with libxslt beside them they made a start-up bind some
// thousand symbols it never calls. These are the xmlsec1 calls the program makes, each handing
// on to the library's own; where the libraries cannot be loaded the set-up fails as xmlsec1's
// own does (xmlSecInit gives -1), and xmlSecurityMissingText says why.

#include "xmlsecondemand.h"

#include <core/engine/ondemandlibrary.h>

#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>

namespace {

using zorvu::core::OnDemandLibrary;

// Builds the handle for the core library once, at the first call, and hands out the same object
// afterwards. The names listed here are the ones the wrappers below ask for through xmlsecCall, so
// a new core wrapper needs its name added here as well.
OnDemandLibrary &xmlsecCore()
{
    // The object is never deleted, so it outlives the static destructors and a signing context or
    // key released late in the program's exit still finds it.
    static auto *library = new OnDemandLibrary(
        ZORVU_XMLSEC_SONAME, "xmlsec1",
        {"xmlSecCheckVersionExt", "xmlSecDSigCtxCreate", "xmlSecDSigCtxDestroy",
         "xmlSecDSigCtxSign", "xmlSecInit", "xmlSecKeyDestroy", "xmlSecTmplKeyInfoAddX509Data",
         "xmlSecTmplReferenceAddTransform", "xmlSecTmplSignatureAddReference",
         "xmlSecTmplSignatureCreate", "xmlSecTmplSignatureCreateNsPref",
         "xmlSecTmplSignatureEnsureKeyInfo", "xmlSecTmplX509DataAddCertificate",
         "xmlSecTmplX509DataAddIssuerSerial", "xmlSecTmplX509IssuerSerialAddIssuerName",
         "xmlSecTmplX509IssuerSerialAddSerialNumber", "xmlSecTransformEnvelopedGetKlass",
         "xmlSecTransformExclC14NGetKlass"});
    return *library;
}

// The counterpart of xmlsecCore for the OpenSSL part: key and certificate loading, its own
// initialisation, and the digest and signature algorithms. Its names are looked up through
// xmlsecOpenSslCall; asking for one of them through xmlsecCall would address the wrong library.
OnDemandLibrary &xmlsecOpenSsl()
{
    static auto *library = new OnDemandLibrary(
        ZORVU_XMLSEC_OPENSSL_SONAME, "xmlsec1-openssl",
        {"xmlSecOpenSSLAppInit", "xmlSecOpenSSLAppKeyCertLoadMemory",
         "xmlSecOpenSSLAppKeyLoadMemory", "xmlSecOpenSSLInit",
         "xmlSecOpenSSLTransformRsaSha1GetKlass", "xmlSecOpenSSLTransformRsaSha256GetKlass",
         "xmlSecOpenSSLTransformSha1GetKlass", "xmlSecOpenSSLTransformSha256GetKlass"});
    return *library;
}

// Function is the pointer type the wrapper takes from the xmlsec header with decltype, so
// arguments and result follow the declaration. The name is a plain string the compiler can't
// compare with that type, so the two must be kept alike by hand.
template <typename Function> Function xmlsecCall(const char *name)
{
    return xmlsecCore().function<Function>(name);
}

template <typename Function> Function xmlsecOpenSslCall(const char *name)
{
    return xmlsecOpenSsl().function<Function>(name);
}

} // namespace

namespace zorvu::eservices {

// Tries both libraries, the core one first, and gives the user text of the first that does not
// load; an empty string means both are loaded. The detail is written only on failure, so the
// caller's string keeps its old content on success, and null may be passed for it.
QString xmlSecurityMissingText(QString *detail)
{
    for (OnDemandLibrary *library : {&xmlsecCore(), &xmlsecOpenSsl()}) {
        if (!library->load()) {
            if (detail)
                *detail = library->detail();
            return library->userText();
        }
    }
    return QString();
}

} // namespace zorvu::eservices

extern "C" {

// This shows the pattern of the wrappers below. The function has the name and C linkage of the
// header's declaration, so callers bind to it at link time without linking xmlsec1. The pointer is
// looked up once, on the first call, and kept; a null result is kept too, so a later call does not
// look again. Here -1 differs from the 1 that xmlsec1 gives for a matching version.
int xmlSecCheckVersionExt(int major, int minor, int subminor, xmlSecCheckVersionMode mode)
{
    static const auto call = xmlsecCall<decltype(&xmlSecCheckVersionExt)>("xmlSecCheckVersionExt");
    return call ? call(major, minor, subminor, mode) : -1;
}

xmlSecDSigCtxPtr xmlSecDSigCtxCreate(xmlSecKeysMngrPtr keysMngr)
{
    static const auto call = xmlsecCall<decltype(&xmlSecDSigCtxCreate)>("xmlSecDSigCtxCreate");
    return call ? call(keysMngr) : nullptr;
}

// Nothing is left unreleased when the pointer is null, as xmlSecDSigCtxCreate then has no library
// to make a context with.
void xmlSecDSigCtxDestroy(xmlSecDSigCtxPtr dsigCtx)
{
    static const auto call = xmlsecCall<decltype(&xmlSecDSigCtxDestroy)>("xmlSecDSigCtxDestroy");
    if (call)
        call(dsigCtx);
}

// Fills the digest and signature values into the template node, so the template has to be
// complete, with its references and key info, before this call. Without the library it gives -1,
// xmlsec1's own failure value, and the template stays unsigned.
int xmlSecDSigCtxSign(xmlSecDSigCtxPtr dsigCtx, xmlNodePtr tmpl)
{
    static const auto call = xmlsecCall<decltype(&xmlSecDSigCtxSign)>("xmlSecDSigCtxSign");
    return call ? call(dsigCtx, tmpl) : -1;
}

// Has to succeed before the other xmlsec1 calls, xmlSecOpenSSLInit included, so a library that
// can't be loaded shows up here, before a template is built.
int xmlSecInit(void)
{
    static const auto call = xmlsecCall<decltype(&xmlSecInit)>("xmlSecInit");
    return call ? call() : -1;
}

void xmlSecKeyDestroy(xmlSecKeyPtr key)
{
    static const auto call = xmlsecCall<decltype(&xmlSecKeyDestroy)>("xmlSecKeyDestroy");
    if (call)
        call(key);
}

// The node returned is the parent that xmlSecTmplX509DataAddCertificate and
// xmlSecTmplX509DataAddIssuerSerial take; null means that nothing was added.
xmlNodePtr xmlSecTmplKeyInfoAddX509Data(xmlNodePtr keyInfoNode)
{
    static const auto call =
        xmlsecCall<decltype(&xmlSecTmplKeyInfoAddX509Data)>("xmlSecTmplKeyInfoAddX509Data");
    return call ? call(keyInfoNode) : nullptr;
}

// Transforms run in the order they are added, so the enveloped one belongs before the
// canonicalization, while the signature can still be cut out of the node set.
xmlNodePtr xmlSecTmplReferenceAddTransform(xmlNodePtr referenceNode, xmlSecTransformId transformId)
{
    static const auto call =
        xmlsecCall<decltype(&xmlSecTmplReferenceAddTransform)>("xmlSecTmplReferenceAddTransform");
    return call ? call(referenceNode, transformId) : nullptr;
}

xmlNodePtr xmlSecTmplSignatureAddReference(xmlNodePtr signNode, xmlSecTransformId digestMethodId,
                                           const xmlChar *id, const xmlChar *uri,
                                           const xmlChar *type)
{
    static const auto call =
        xmlsecCall<decltype(&xmlSecTmplSignatureAddReference)>("xmlSecTmplSignatureAddReference");
    return call ? call(signNode, digestMethodId, id, uri, type) : nullptr;
}

xmlNodePtr xmlSecTmplSignatureCreate(xmlDocPtr doc, xmlSecTransformId c14nMethodId,
                                     xmlSecTransformId signMethodId, const xmlChar *id)
{
    static const auto call =
        xmlsecCall<decltype(&xmlSecTmplSignatureCreate)>("xmlSecTmplSignatureCreate");
    return call ? call(doc, c14nMethodId, signMethodId, id) : nullptr;
}

// Differs from xmlSecTmplSignatureCreate only in the namespace prefix given to the signature's
// elements. As there, the new node is not yet in the document's tree, and the caller has to insert
// it.
xmlNodePtr xmlSecTmplSignatureCreateNsPref(xmlDocPtr doc, xmlSecTransformId c14nMethodId,
                                           xmlSecTransformId signMethodId, const xmlChar *id,
                                           const xmlChar *nsPrefix)
{
    static const auto call =
        xmlsecCall<decltype(&xmlSecTmplSignatureCreateNsPref)>("xmlSecTmplSignatureCreateNsPref");
    return call ? call(doc, c14nMethodId, signMethodId, id, nsPrefix) : nullptr;
}

// Returns the key info node the signature already has or adds one, so calling it twice does not
// make a second.
xmlNodePtr xmlSecTmplSignatureEnsureKeyInfo(xmlNodePtr signNode, const xmlChar *id)
{
    static const auto call =
        xmlsecCall<decltype(&xmlSecTmplSignatureEnsureKeyInfo)>("xmlSecTmplSignatureEnsureKeyInfo");
    return call ? call(signNode, id) : nullptr;
}

xmlNodePtr xmlSecTmplX509DataAddCertificate(xmlNodePtr x509DataNode)
{
    static const auto call =
        xmlsecCall<decltype(&xmlSecTmplX509DataAddCertificate)>("xmlSecTmplX509DataAddCertificate");
    return call ? call(x509DataNode) : nullptr;
}

// The node returned is the one that takes the issuer name and the serial number through the two
// calls below.
xmlNodePtr xmlSecTmplX509DataAddIssuerSerial(xmlNodePtr x509DataNode)
{
    static const auto call = xmlsecCall<decltype(&xmlSecTmplX509DataAddIssuerSerial)>(
        "xmlSecTmplX509DataAddIssuerSerial");
    return call ? call(x509DataNode) : nullptr;
}

xmlNodePtr xmlSecTmplX509IssuerSerialAddIssuerName(xmlNodePtr x509IssuerSerialNode,
                                                   const xmlChar *issuerName)
{
    static const auto call = xmlsecCall<decltype(&xmlSecTmplX509IssuerSerialAddIssuerName)>(
        "xmlSecTmplX509IssuerSerialAddIssuerName");
    return call ? call(x509IssuerSerialNode, issuerName) : nullptr;
}

xmlNodePtr xmlSecTmplX509IssuerSerialAddSerialNumber(xmlNodePtr x509IssuerSerialNode,
                                                     const xmlChar *serial)
{
    static const auto call = xmlsecCall<decltype(&xmlSecTmplX509IssuerSerialAddSerialNumber)>(
        "xmlSecTmplX509IssuerSerialAddSerialNumber");
    return call ? call(x509IssuerSerialNode, serial) : nullptr;
}

// A null transform id equals xmlSecTransformIdUnknown, so the missing library appears as an
// unknown transform.
xmlSecTransformId xmlSecTransformEnvelopedGetKlass(void)
{
    static const auto call =
        xmlsecCall<decltype(&xmlSecTransformEnvelopedGetKlass)>("xmlSecTransformEnvelopedGetKlass");
    return call ? call() : nullptr;
}

xmlSecTransformId xmlSecTransformExclC14NGetKlass(void)
{
    static const auto call =
        xmlsecCall<decltype(&xmlSecTransformExclC14NGetKlass)>("xmlSecTransformExclC14NGetKlass");
    return call ? call() : nullptr;
}

int xmlSecOpenSSLAppInit(const char *config)
{
    static const auto call =
        xmlsecOpenSslCall<decltype(&xmlSecOpenSSLAppInit)>("xmlSecOpenSSLAppInit");
    return call ? call(config) : -1;
}

// Attaches a certificate to a key that is already loaded, so xmlSecOpenSSLAppKeyLoadMemory comes
// first; signing can then write that certificate into the X509 data.
int xmlSecOpenSSLAppKeyCertLoadMemory(xmlSecKeyPtr key, const xmlSecByte *data, xmlSecSize dataSize,
                                      xmlSecKeyDataFormat format)
{
    static const auto call = xmlsecOpenSslCall<decltype(&xmlSecOpenSSLAppKeyCertLoadMemory)>(
        "xmlSecOpenSSLAppKeyCertLoadMemory");
    return call ? call(key, data, dataSize, format) : -1;
}

// The key returned belongs to the caller, who releases it with xmlSecKeyDestroy unless a signing
// context has taken it over. Null stands both for a missing library and for data or a password the
// library rejects.
xmlSecKeyPtr xmlSecOpenSSLAppKeyLoadMemory(const xmlSecByte *data, xmlSecSize dataSize,
                                           xmlSecKeyDataFormat format, const char *pwd,
                                           void *pwdCallback, void *pwdCallbackCtx)
{
    static const auto call = xmlsecOpenSslCall<decltype(&xmlSecOpenSSLAppKeyLoadMemory)>(
        "xmlSecOpenSSLAppKeyLoadMemory");
    return call ? call(data, dataSize, format, pwd, pwdCallback, pwdCallbackCtx) : nullptr;
}

// Registers the OpenSSL transforms and key types with the core library, so it comes after
// xmlSecInit and before signing.
int xmlSecOpenSSLInit(void)
{
    static const auto call = xmlsecOpenSslCall<decltype(&xmlSecOpenSSLInit)>("xmlSecOpenSSLInit");
    return call ? call() : -1;
}

xmlSecTransformId xmlSecOpenSSLTransformRsaSha1GetKlass(void)
{
    static const auto call = xmlsecOpenSslCall<decltype(&xmlSecOpenSSLTransformRsaSha1GetKlass)>(
        "xmlSecOpenSSLTransformRsaSha1GetKlass");
    return call ? call() : nullptr;
}

// A signature method, for the signMethodId of the template; the plain SHA ones below are digest
// methods, for the references.
xmlSecTransformId xmlSecOpenSSLTransformRsaSha256GetKlass(void)
{
    static const auto call = xmlsecOpenSslCall<decltype(&xmlSecOpenSSLTransformRsaSha256GetKlass)>(
        "xmlSecOpenSSLTransformRsaSha256GetKlass");
    return call ? call() : nullptr;
}

xmlSecTransformId xmlSecOpenSSLTransformSha1GetKlass(void)
{
    static const auto call = xmlsecOpenSslCall<decltype(&xmlSecOpenSSLTransformSha1GetKlass)>(
        "xmlSecOpenSSLTransformSha1GetKlass");
    return call ? call() : nullptr;
}

xmlSecTransformId xmlSecOpenSSLTransformSha256GetKlass(void)
{
    static const auto call = xmlsecOpenSslCall<decltype(&xmlSecOpenSSLTransformSha256GetKlass)>(
        "xmlSecOpenSSLTransformSha256GetKlass");
    return call ? call() : nullptr;
}

} // extern "C"
