#include "xmlvalidation.h"

#include <core/engine/appservices.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <limits>
#include <memory>
#include <mutex>

namespace zorvu::common::sy_util {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Failed = u"VALIDACIJA DATOTEKE NIJE USPJELA!"_s;
const QString CrLf = u"\r\n"_s;

// The folder the external entity loader may read from while a schema loads; empty while the
// instance document is read, so nothing outside is ever fetched then.
thread_local QString t_allowedFolder;

xmlParserInputPtr folderOnlyLoader(const char *url, const char *id, xmlParserCtxtPtr context)
{
    Q_UNUSED(id);
    if (url == nullptr || t_allowedFolder.isEmpty())
        return nullptr;
    const QString text = QString::fromUtf8(url);
    QString path;
    const QUrl asUrl(text);
    if (asUrl.scheme() == u"file"_s)
        path = asUrl.toLocalFile();
    else if (asUrl.scheme().isEmpty() || QFileInfo(text).isAbsolute())
        // Resolved include paths may come percent-encoded ("a%20b").
        path = QFileInfo::exists(text) ? text : QUrl::fromPercentEncoding(text.toUtf8());
    else
        return nullptr; // http, ftp and any other scheme
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(t_allowedFolder + u'/'))
        return nullptr;
    return xmlNewInputFromFile(context, QFile::encodeName(canonical).constData());
}

struct FirstError
{
    bool seen = false;
    int code = 0;
    QString reason;
    int line = 0;
    int column = 0;
    QString nodeName;
    bool nodeIsElement = false;
};

void collectFirstError(void *userData, xmlErrorPtr error)
{
    auto *first = static_cast<FirstError *>(userData);
    if (first == nullptr || error == nullptr || first->seen || error->level < XML_ERR_ERROR)
        return;
    first->seen = true;
    first->code = error->code;
    first->reason = QString::fromUtf8(error->message).trimmed();
    first->line = error->line;
    first->column = error->int2;
    if (error->node != nullptr) {
        const auto *node = static_cast<const xmlNode *>(error->node);
        if (node->type == XML_ELEMENT_NODE && node->name != nullptr) {
            first->nodeIsElement = true;
            first->nodeName = QString::fromUtf8(reinterpret_cast<const char *>(node->name));
            if (node->ns != nullptr && node->ns->prefix != nullptr)
                first->nodeName =
                    QString::fromUtf8(reinterpret_cast<const char *>(node->ns->prefix)) + u':' +
                    first->nodeName;
        }
        if (first->line <= 0)
            first->line = int(xmlGetLineNo(node));
    }
}

// Installs the folder-only entity loader and the error collector for one validation and puts
// the previous ones back afterwards.
class SafeParsing
{
public:
    explicit SafeParsing(FirstError *errors)
        : m_previousLoader(xmlGetExternalEntityLoader())
        , m_previousHandler(xmlStructuredError)
        , m_previousContext(xmlStructuredErrorContext)
    {
        xmlSetExternalEntityLoader(folderOnlyLoader);
        xmlSetStructuredErrorFunc(errors, collectFirstError);
    }
    ~SafeParsing()
    {
        t_allowedFolder.clear();
        xmlSetExternalEntityLoader(m_previousLoader);
        xmlSetStructuredErrorFunc(m_previousContext, m_previousHandler);
    }
    SafeParsing(const SafeParsing &) = delete;
    SafeParsing &operator=(const SafeParsing &) = delete;

private:
    xmlExternalEntityLoader m_previousLoader;
    xmlStructuredErrorFunc m_previousHandler;
    void *m_previousContext;
};

// The column and file position of an error: libxml2 gives the column of parse errors; for a
// validation error the element's start tag is looked up on its line.
void locate(const QByteArray &bytes, FirstError &error, qint64 &filePos)
{
    filePos = 0;
    if (error.line <= 0)
        return;
    qint64 lineStart = 0;
    QByteArrayView lineBytes;
    for (int line = 1; lineStart < bytes.size(); ++line) {
        const qsizetype end = bytes.indexOf('\n', lineStart);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (line == error.line) {
            lineBytes = QByteArrayView(bytes).sliced(lineStart, next - lineStart);
            break;
        }
        lineStart = next;
    }
    const QString lineText = QString::fromUtf8(lineBytes);
    if (error.column <= 0 && error.nodeIsElement) {
        const qsizetype at = lineText.indexOf(u'<' + error.nodeName);
        if (at >= 0)
            error.column = int(at + 1);
    }
    filePos = lineStart + qMax(error.column, 1);
}

void show(const QString &text, int style)
{
    if (core::AppServices::exists() && core::app().MessageService)
        core::app().MessageService->MsgBox(text, style, QString());
}

} // namespace

bool ValidateXmlFile(const QString &xmlPath, const QString &xsdPath)
{
    static std::once_flag init;
    std::call_once(init, [] { xmlInitParser(); });

    FirstError errors;
    SafeParsing guard(&errors);

    const QFileInfo xsdInfo(xsdPath);
    t_allowedFolder = xsdInfo.absoluteDir().canonicalPath();
    std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> schema(nullptr, xmlSchemaFree);
    if (xsdInfo.isFile() && !t_allowedFolder.isEmpty()) {
        std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
            xmlSchemaNewParserCtxt(QFile::encodeName(xsdInfo.canonicalFilePath()).constData()),
            xmlSchemaFreeParserCtxt);
        if (parser) {
            xmlSchemaSetParserStructuredErrors(parser.get(), collectFirstError, &errors);
            schema.reset(xmlSchemaParse(parser.get()));
        }
    }
    t_allowedFolder.clear();
    if (!schema) {
        show(CrLf + u"Učitavanje XSD datoteke "_s + xsdPath + u" nije uspjelo!"_s + CrLf + Failed +
                 CrLf + CrLf,
             48);
        return false;
    }

    errors = FirstError();
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(),
                                                                         xmlFreeParserCtxt);
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validator(
        xmlSchemaNewValidCtxt(schema.get()), xmlSchemaFreeValidCtxt);
    if (!context || !validator) {
        show(CrLf + u"Nedovoljno memorije za validaciju."_s + CrLf + Failed + CrLf, 48);
        return false;
    }
    xmlSchemaSetValidStructuredErrors(validator.get(), collectFirstError, &errors);

    QFile source(xmlPath);
    if (!source.open(QIODevice::ReadOnly) || source.size() > std::numeric_limits<int>::max()) {
        show(CrLf + u"Datoteku "_s + xmlPath + u" nije moguće pročitati!"_s + CrLf + Failed + CrLf,
             48);
        return false;
    }
    const QByteArray bytes = source.readAll();
    source.close();

    // No entity substitution, no DTD loading, no network; the document is read from memory,
    // so the entity loader has nothing at all to fetch.
    const int options = XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlCtxtReadMemory(context.get(), bytes.constData(), int(bytes.size()),
                          QFile::encodeName(xmlPath).constData(), nullptr, options),
        xmlFreeDoc);
    const bool valid = doc && xmlSchemaValidateDoc(validator.get(), doc.get()) == 0 && !errors.seen;

    if (valid) {
        show(CrLf + u"XML datoteka je validirana prema važećoj XSD šemi."_s + CrLf +
                 u"XML datoteka je ispravna!"_s + CrLf,
             64);
        return true;
    }
    if (!errors.seen) {
        errors.code = -1;
        errors.reason = u"validation failed"_s;
    }
    qint64 filePos = 0;
    locate(bytes, errors, filePos);
    show(CrLf + u"ErrorCode:"_s + QString::number(errors.code) + CrLf + u"Reason:"_s +
             errors.reason + CrLf + u"FilePos:"_s + QString::number(filePos) + CrLf + u"Linija:"_s +
             QString::number(errors.line) + CrLf + u"Kolona:"_s + QString::number(errors.column) +
             CrLf + CrLf + Failed + CrLf,
         48);
    return false;
}

} // namespace zorvu::common::sy_util
