// libxml2 is loaded at its first call rather than with the program: XML is read and written for
// the e-services, the workbooks and the schema checks, none of them before the first window, and
// linked the library was loaded and bound at every start-up. These are the libxml2 calls the
// program makes, each handing on to the library's own, the very copy xmlsec1 loads with it (one
// library of one name is loaded once in a process), so documents pass between them. Where
// libxml2 cannot be loaded a call fails as libxml2's own fails (no document, -1), and
// xmlLibraryMissingText says why.
//
// Some libxml2 names are variables, not functions: the program's xmlFree is a variable of ours
// whose function frees through the library's own xmlFree, read at each call as the library
// holds it; the per-thread error handler is reached through the library's functions that give
// its address, and without the library through a variable of ours that holds none.

#include "xml2ondemand.h"

#include <core/engine/ondemandlibrary.h>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>
#include <libxml/xmlstring.h>

#include <cstring>

namespace {

// The names in this list are the ones the wrappers below ask for through xml2Call, so a new
// wrapper goes together with a new entry here. The static is built at the first call, and C++
// makes threads that arrive together wait for that one construction.
zorvu::core::OnDemandLibrary &libxml2()
{
    // Never destroyed: a document may be freed by another static's destructor.
    // clang-format off
    static auto *library = new zorvu::core::OnDemandLibrary(
        ZORVU_LIBXML2_SONAME, "libxml2",
        {"xmlFree", "__xmlStructuredError", "__xmlStructuredErrorContext", "xmlAddChild",
         "xmlAddID", "xmlBufferContent", "xmlBufferCreate", "xmlBufferFree", "xmlBufferLength",
         "xmlCreatePushParserCtxt", "xmlCtxtGetLastError", "xmlCtxtReadMemory", "xmlCtxtUseOptions",
         "xmlDocDumpMemoryEnc", "xmlDocGetRootElement", "xmlFreeDoc", "xmlFreeParserCtxt",
         "xmlGetExternalEntityLoader", "xmlGetLineNo", "xmlHasProp", "xmlInitParser",
         "xmlNewInputFromFile", "xmlNewParserCtxt", "xmlNodeDump", "xmlNodeGetContent",
         "xmlNodeListGetString", "xmlParseChunk", "xmlReadMemory", "xmlSchemaFree",
         "xmlSchemaFreeParserCtxt", "xmlSchemaFreeValidCtxt", "xmlSchemaNewParserCtxt",
         "xmlSchemaNewValidCtxt", "xmlSchemaParse", "xmlSchemaSetParserStructuredErrors",
         "xmlSchemaSetValidStructuredErrors", "xmlSchemaValidateDoc", "xmlSetExternalEntityLoader",
         "xmlSetStructuredErrorFunc", "xmlStopParser", "xmlStrEqual", "xmlStrcmp"});
    // clang-format on
    return *library;
}

// `Function` is the type the caller claims for the symbol, and nothing here checks that claim. The
// wrappers take it with decltype from libxml2's own declaration, so a pointer type cannot drift
// from the header. Their null test on the result covers the missing library.
template <typename Function> Function xml2Call(const char *name)
{
    return libxml2().function<Function>(name);
}

// "xmlFree" names a variable in the library, so the lookup gives the address of a function
// pointer, not a function; hence the extra level of pointer.
void xml2Free(void *memory)
{
    // The address is looked up once and kept, while the pointer stored there is read at each call.
    // Both are tested: the first is null without the library, the second if the variable itself
    // holds nothing.
    static xmlFreeFunc *const libraryFree = xml2Call<xmlFreeFunc *>("xmlFree");
    if (libraryFree && *libraryFree)
        (*libraryFree)(memory);
}

// libxml2's comparison (a null text before any other), for names compared without the library.
int xml2Compare(const xmlChar *a, const xmlChar *b)
{
    // Also catches two null texts, which count as equal; the tests below then deal with exactly
    // one null.
    if (a == b)
        return 0;
    if (!a)
        return -1;
    if (!b)
        return 1;
    // strcmp compares bytes as unsigned char, which is what xmlChar is, so the cast does not alter
    // the order of texts beyond ASCII.
    return std::strcmp(reinterpret_cast<const char *>(a), reinterpret_cast<const char *>(b));
}

thread_local xmlStructuredErrorFunc t_xml2NoHandler = nullptr;
thread_local void *t_xml2NoContext = nullptr;

} // namespace

namespace zorvu::common {

QString xmlLibraryMissingText(QString *detail)
{
    return libxml2().missingText(detail);
}

} // namespace zorvu::common

extern "C" {

// Code that writes xmlFree(p) calls through this variable. It is initialised with a constant
// address, so it is already set when constructors of other statics run.
xmlFreeFunc xmlFree = xml2Free;

// The header's xmlStructuredError macro dereferences the result, so a null address must not be
// returned; without the library the caller gets a variable that can be read and written.
xmlStructuredErrorFunc *__xmlStructuredError(void)
{
    // The pattern of the wrappers below: decltype uses the wrapper's own name for its type only,
    // and the pointer called is the library's. The static keeps the outcome of the first lookup, a
    // null included, so a failed one is not repeated. Here it keeps the function and not the
    // address that function returns, since that address differs from thread to thread.
    static const auto call = xml2Call<decltype(&__xmlStructuredError)>("__xmlStructuredError");
    return call ? call() : &t_xml2NoHandler;
}

void **__xmlStructuredErrorContext(void)
{
    static const auto call =
        xml2Call<decltype(&__xmlStructuredErrorContext)>("__xmlStructuredErrorContext");
    return call ? call() : &t_xml2NoContext;
}

// On success the tree owns `cur`. The library may merge a text node into its neighbour and free
// it, so go on with the returned node; after a null `cur` still belongs to the caller.
xmlNodePtr xmlAddChild(xmlNodePtr parent, xmlNodePtr cur)
{
    static const auto call = xml2Call<decltype(&xmlAddChild)>("xmlAddChild");
    return call ? call(parent, cur) : nullptr;
}

// Null is also the library's answer for an ID the document already has, so it does not by itself
// mean that the library is missing.
xmlIDPtr xmlAddID(xmlValidCtxtPtr ctxt, xmlDocPtr doc, const xmlChar *value, xmlAttrPtr attr)
{
    static const auto call = xml2Call<decltype(&xmlAddID)>("xmlAddID");
    return call ? call(ctxt, doc, value, attr) : nullptr;
}

// The text stays the buffer's: it must not be freed, and it ends with xmlBufferFree.
const xmlChar *xmlBufferContent(const xmlBuffer *buf)
{
    static const auto call = xml2Call<decltype(&xmlBufferContent)>("xmlBufferContent");
    return call ? call(buf) : nullptr;
}

xmlBufferPtr xmlBufferCreate(void)
{
    static const auto call = xml2Call<decltype(&xmlBufferCreate)>("xmlBufferCreate");
    return call ? call() : nullptr;
}

void xmlBufferFree(xmlBufferPtr buf)
{
    static const auto call = xml2Call<decltype(&xmlBufferFree)>("xmlBufferFree");
    if (call)
        call(buf);
}

// Goes with the null of xmlBufferContent: a caller that takes both sees an empty range.
int xmlBufferLength(const xmlBuffer *buf)
{
    static const auto call = xml2Call<decltype(&xmlBufferLength)>("xmlBufferLength");
    return call ? call(buf) : 0;
}

xmlParserCtxtPtr xmlCreatePushParserCtxt(xmlSAXHandlerPtr sax, void *user_data, const char *chunk,
                                         int size, const char *filename)
{
    static const auto call =
        xml2Call<decltype(&xmlCreatePushParserCtxt)>("xmlCreatePushParserCtxt");
    return call ? call(sax, user_data, chunk, size, filename) : nullptr;
}

// The library returns null for "no error recorded" too, so a null here is no proof that a parse
// succeeded.
xmlErrorPtr xmlCtxtGetLastError(void *ctx)
{
    static const auto call = xml2Call<decltype(&xmlCtxtGetLastError)>("xmlCtxtGetLastError");
    return call ? call(ctx) : nullptr;
}

xmlDocPtr xmlCtxtReadMemory(xmlParserCtxtPtr ctxt, const char *buffer, int size, const char *URL,
                            const char *encoding, int options)
{
    static const auto call = xml2Call<decltype(&xmlCtxtReadMemory)>("xmlCtxtReadMemory");
    return call ? call(ctxt, buffer, size, URL, encoding, options) : nullptr;
}

// The library answers 0 when it accepted every option, so -1 reads as a refusal to a caller that
// compares with 0.
int xmlCtxtUseOptions(xmlParserCtxtPtr ctxt, int options)
{
    static const auto call = xml2Call<decltype(&xmlCtxtUseOptions)>("xmlCtxtUseOptions");
    return call ? call(ctxt, options) : -1;
}

// Without the library neither out parameter is written, so the caller sets the pointer to null and
// the length to 0 before the call.
void xmlDocDumpMemoryEnc(xmlDocPtr out_doc, xmlChar **doc_txt_ptr, int *doc_txt_len,
                         const char *txt_encoding)
{
    static const auto call = xml2Call<decltype(&xmlDocDumpMemoryEnc)>("xmlDocDumpMemoryEnc");
    if (call)
        call(out_doc, doc_txt_ptr, doc_txt_len, txt_encoding);
}

xmlNodePtr xmlDocGetRootElement(const xmlDoc *doc)
{
    static const auto call = xml2Call<decltype(&xmlDocGetRootElement)>("xmlDocGetRootElement");
    return call ? call(doc) : nullptr;
}

// Frees the nodes with the document: a pointer from xmlDocGetRootElement or xmlHasProp is dead
// afterwards. Text from xmlNodeGetContent is a copy and lives on.
void xmlFreeDoc(xmlDocPtr cur)
{
    static const auto call = xml2Call<decltype(&xmlFreeDoc)>("xmlFreeDoc");
    if (call)
        call(cur);
}

// Does not free a document the context produced; that one is released with xmlFreeDoc.
void xmlFreeParserCtxt(xmlParserCtxtPtr ctxt)
{
    static const auto call = xml2Call<decltype(&xmlFreeParserCtxt)>("xmlFreeParserCtxt");
    if (call)
        call(ctxt);
}

// A null from here can be stored and handed back to xmlSetExternalEntityLoader, which does nothing
// either when the library is missing.
xmlExternalEntityLoader xmlGetExternalEntityLoader(void)
{
    static const auto call =
        xml2Call<decltype(&xmlGetExternalEntityLoader)>("xmlGetExternalEntityLoader");
    return call ? call() : nullptr;
}

long xmlGetLineNo(const xmlNode *node)
{
    static const auto call = xml2Call<decltype(&xmlGetLineNo)>("xmlGetLineNo");
    return call ? call(node) : -1;
}

xmlAttrPtr xmlHasProp(const xmlNode *node, const xmlChar *name)
{
    static const auto call = xml2Call<decltype(&xmlHasProp)>("xmlHasProp");
    return call ? call(node, name) : nullptr;
}

void xmlInitParser(void)
{
    static const auto call = xml2Call<decltype(&xmlInitParser)>("xmlInitParser");
    if (call)
        call();
}

xmlParserInputPtr xmlNewInputFromFile(xmlParserCtxtPtr ctxt, const char *filename)
{
    static const auto call = xml2Call<decltype(&xmlNewInputFromFile)>("xmlNewInputFromFile");
    return call ? call(ctxt, filename) : nullptr;
}

xmlParserCtxtPtr xmlNewParserCtxt(void)
{
    static const auto call = xml2Call<decltype(&xmlNewParserCtxt)>("xmlNewParserCtxt");
    return call ? call() : nullptr;
}

// Success is the number of bytes written, so test for -1 and not for zero.
int xmlNodeDump(xmlBufferPtr buf, xmlDocPtr doc, xmlNodePtr cur, int level, int format)
{
    static const auto call = xml2Call<decltype(&xmlNodeDump)>("xmlNodeDump");
    return call ? call(buf, doc, cur, level, format) : -1;
}

// The result is newly allocated and the caller releases it with xmlFree; the same holds for
// xmlNodeListGetString.
xmlChar *xmlNodeGetContent(const xmlNode *cur)
{
    static const auto call = xml2Call<decltype(&xmlNodeGetContent)>("xmlNodeGetContent");
    return call ? call(cur) : nullptr;
}

xmlChar *xmlNodeListGetString(xmlDocPtr doc, const xmlNode *list, int inLine)
{
    static const auto call = xml2Call<decltype(&xmlNodeListGetString)>("xmlNodeListGetString");
    return call ? call(doc, list, inLine) : nullptr;
}

// This function returns a parser error code with 0 for success, so the failure value is an error
// code instead of -1.
int xmlParseChunk(xmlParserCtxtPtr ctxt, const char *chunk, int size, int terminate)
{
    static const auto call = xml2Call<decltype(&xmlParseChunk)>("xmlParseChunk");
    return call ? call(ctxt, chunk, size, terminate) : XML_ERR_INTERNAL_ERROR;
}

xmlDocPtr xmlReadMemory(const char *buffer, int size, const char *URL, const char *encoding,
                        int options)
{
    static const auto call = xml2Call<decltype(&xmlReadMemory)>("xmlReadMemory");
    return call ? call(buffer, size, URL, encoding, options) : nullptr;
}

void xmlSchemaFree(xmlSchemaPtr schema)
{
    static const auto call = xml2Call<decltype(&xmlSchemaFree)>("xmlSchemaFree");
    if (call)
        call(schema);
}

void xmlSchemaFreeParserCtxt(xmlSchemaParserCtxtPtr ctxt)
{
    static const auto call =
        xml2Call<decltype(&xmlSchemaFreeParserCtxt)>("xmlSchemaFreeParserCtxt");
    if (call)
        call(ctxt);
}

void xmlSchemaFreeValidCtxt(xmlSchemaValidCtxtPtr ctxt)
{
    static const auto call = xml2Call<decltype(&xmlSchemaFreeValidCtxt)>("xmlSchemaFreeValidCtxt");
    if (call)
        call(ctxt);
}

xmlSchemaParserCtxtPtr xmlSchemaNewParserCtxt(const char *URL)
{
    static const auto call = xml2Call<decltype(&xmlSchemaNewParserCtxt)>("xmlSchemaNewParserCtxt");
    return call ? call(URL) : nullptr;
}

xmlSchemaValidCtxtPtr xmlSchemaNewValidCtxt(xmlSchemaPtr schema)
{
    static const auto call = xml2Call<decltype(&xmlSchemaNewValidCtxt)>("xmlSchemaNewValidCtxt");
    return call ? call(schema) : nullptr;
}

// Null also stands for a schema that could not be compiled. The parser context remains the
// caller's to free in either case.
xmlSchemaPtr xmlSchemaParse(xmlSchemaParserCtxtPtr ctxt)
{
    static const auto call = xml2Call<decltype(&xmlSchemaParse)>("xmlSchemaParse");
    return call ? call(ctxt) : nullptr;
}

// The context pointer comes last here and in xmlSchemaSetValidStructuredErrors, but first in
// xmlSetStructuredErrorFunc.
void xmlSchemaSetParserStructuredErrors(xmlSchemaParserCtxtPtr ctxt, xmlStructuredErrorFunc serror,
                                        void *ctx)
{
    static const auto call = xml2Call<decltype(&xmlSchemaSetParserStructuredErrors)>(
        "xmlSchemaSetParserStructuredErrors");
    if (call)
        call(ctxt, serror, ctx);
}

void xmlSchemaSetValidStructuredErrors(xmlSchemaValidCtxtPtr ctxt, xmlStructuredErrorFunc serror,
                                       void *ctx)
{
    static const auto call =
        xml2Call<decltype(&xmlSchemaSetValidStructuredErrors)>("xmlSchemaSetValidStructuredErrors");
    if (call)
        call(ctxt, serror, ctx);
}

// 0 means valid, a positive number an error in the document and a negative one a failure of the
// validation itself, so -1 cannot pass for a valid document.
int xmlSchemaValidateDoc(xmlSchemaValidCtxtPtr ctxt, xmlDocPtr instance)
{
    static const auto call = xml2Call<decltype(&xmlSchemaValidateDoc)>("xmlSchemaValidateDoc");
    return call ? call(ctxt, instance) : -1;
}

void xmlSetExternalEntityLoader(xmlExternalEntityLoader f)
{
    static const auto call =
        xml2Call<decltype(&xmlSetExternalEntityLoader)>("xmlSetExternalEntityLoader");
    if (call)
        call(f);
}

void xmlSetStructuredErrorFunc(void *ctx, xmlStructuredErrorFunc handler)
{
    static const auto call =
        xml2Call<decltype(&xmlSetStructuredErrorFunc)>("xmlSetStructuredErrorFunc");
    if (call)
        call(ctx, handler);
}

void xmlStopParser(xmlParserCtxtPtr ctxt)
{
    static const auto call = xml2Call<decltype(&xmlStopParser)>("xmlStopParser");
    if (call)
        call(ctxt);
}

// Turns the comparison into 1 for equal and 0 for different; two null texts give 1.
int xmlStrEqual(const xmlChar *str1, const xmlChar *str2)
{
    static const auto call = xml2Call<decltype(&xmlStrEqual)>("xmlStrEqual");
    return call ? call(str1, str2) : xml2Compare(str1, str2) == 0;
}

// Only the sign of the result has a meaning, in the library's answer and in the fallback's.
int xmlStrcmp(const xmlChar *str1, const xmlChar *str2)
{
    static const auto call = xml2Call<decltype(&xmlStrcmp)>("xmlStrcmp");
    return call ? call(str1, str2) : xml2Compare(str1, str2);
}

} // extern "C"
