/*
 * Validates XML documents against XSD schemas with libxml2, or just parses them, and turns what
 * libxml2 reports into Croatian messages. A SafeParsing guard comes first; loadSchema then reads
 * the schema set with one folder open to the entity loader, and validateWith parses and checks the
 * document with that folder shut again. Errors arrive in collectProblem while libxml2 works and
 * gather as XmlProblem entries in a Collector, which describeXmlProblem can word afterwards.
 * libxml2 holds a plain pointer to the Collector, so it is declared before the guard and outlives
 * it.
 */
#include "xmlvalidation.h"

#include "xml2ondemand.h"

#include <core/engine/appservices.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace zorvu::common::sy_util {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Failed = u"VALIDACIJA DATOTEKE NIJE USPJELA!"_s;
const QString CrLf = u"\r\n"_s;

// The folder the external entity loader may read from while a schema loads; empty while the
// instance document is read, so nothing outside is ever fetched then.
thread_local QString t_allowedFolder;

// Called by libxml2 for an external file it wants to read; a null result refuses the file. With
// "/s/xsd" allowed, "/s/xsd/../other/a.xsd" resolves to "/s/other/a.xsd" and is refused.
xmlParserInputPtr folderOnlyLoader(const char *url, const char *id, xmlParserCtxtPtr context)
{
    Q_UNUSED(id);
    if (url == nullptr || t_allowedFolder.isEmpty())
        return nullptr;
    const QString text = QString::fromUtf8(url);
    QString path;
    // QUrl reads a Windows path such as "C:/a.xsd" as having the scheme "c", which is why an
    // absolute path is accepted beside an empty scheme.
    const QUrl asUrl(text);
    if (asUrl.scheme() == u"file"_s)
        path = asUrl.toLocalFile();
    else if (asUrl.scheme().isEmpty() || QFileInfo(text).isAbsolute())
        // Resolved include paths may come percent-encoded ("a%20b").
        path = QFileInfo::exists(text) ? text : QUrl::fromPercentEncoding(text.toUtf8());
    else
        return nullptr; // http, ftp and any other scheme
    // Resolves "..", "." and symbolic links, so the comparison below sees where the file really
    // lies. The result is empty for a file that does not exist.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The added slash keeps a sibling folder out: "/s/xsd2/a.xsd" starts with "/s/xsd" but not
    // with "/s/xsd/".
    if (canonical.isEmpty() || !canonical.startsWith(t_allowedFolder + u'/'))
        return nullptr;
    return xmlNewInputFromFile(context, QFile::encodeName(canonical).constData());
}

QString utf8(const xmlChar *text)
{
    return text == nullptr ? QString() : QString::fromUtf8(reinterpret_cast<const char *>(text));
}

// True for an element without child elements, an empty one included. Attributes are not in
// `children`, so they do not count.
bool isSimple(const xmlNode *node)
{
    for (const xmlNode *c = node->children; c != nullptr; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            return false;
    return true;
}

QString textOf(const xmlNode *node)
{
    // libxml2 allocates this text; it is converted to a QString first and then released with
    // xmlFree.
    xmlChar *content = xmlNodeGetContent(node);
    const QString text = utf8(content);
    xmlFree(content);
    return text;
}

// Climbs from the element to the root and stops at the document node, which is no element. Indexes
// start at 1 and count earlier siblings of the same name: in <A><B/><C/><B/></A> the last element
// gets A 1, B 2.
std::vector<XmlProblem::Step> pathOf(const xmlNode *node)
{
    std::vector<XmlProblem::Step> steps;
    for (const xmlNode *n = node; n != nullptr && n->type == XML_ELEMENT_NODE; n = n->parent) {
        int index = 1;
        for (const xmlNode *s = n->prev; s != nullptr; s = s->prev)
            if (s->type == XML_ELEMENT_NODE && xmlStrEqual(s->name, n->name))
                ++index;
        steps.insert(steps.begin(), XmlProblem::Step{utf8(n->name), index});
    }
    return steps;
}

QHash<QString, QString> recordOf(const xmlNode *parent)
{
    // Stays empty for the root element's parent, which is the document. Of several simple children
    // with one name the last value remains, as insert replaces the earlier one.
    QHash<QString, QString> record;
    if (parent == nullptr || parent->type != XML_ELEMENT_NODE)
        return record;
    for (const xmlNode *c = parent->children; c != nullptr; c = c->next)
        if (c->type == XML_ELEMENT_NODE && isSimple(c))
            record.insert(utf8(c->name), textOf(c));
    return record;
}

// The first name of "Expected is ( {ns}Name, ... )" in a content error.
QString expectedName(const QString &reason)
{
    // Skips a namespace in braces and stops at a blank, comma or bracket: "Expected is (
    // {urn:x}Name, ..." gives "Name". A text without this phrase gives an empty name.
    static const QRegularExpression expected(u"Expected is \\( (?:\\{[^}]*\\})?([^ ,)]+)"_s);
    return expected.match(reason).captured(1);
}

XmlProblem::Kind kindOf(int code, const QString &reason, const QString &value)
{
    using K = XmlProblem::Kind;
    // Codes outside the schema validation range come from the parser, so the document itself could
    // not be read properly.
    if (code < XML_SCHEMAV_NOROOT || code > XML_SCHEMAV_MISC)
        return K::Malformed;
    switch (code) {
    case XML_SCHEMAV_ELEMENT_CONTENT:
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_4:
        // libxml2 uses the same code for a child that is absent and one that is out of place; only
        // its text tells them apart.
        return reason.contains(u"Missing child"_s) ? K::Missing : K::Unexpected;
    case XML_SCHEMAV_CVC_MINLENGTH_VALID:
        // An empty value is reported as not filled in, here and for the ranges and formats below.
        // An empty element that breaks a pattern becomes Empty, while "abc" breaking it becomes
        // Invalid.
        return value.isEmpty() ? K::Empty : K::TooShort;
    case XML_SCHEMAV_CVC_MAXLENGTH_VALID:
        // No test for an empty value is needed: an empty text cannot exceed a maximum length.
        return K::TooLong;
    case XML_SCHEMAV_CVC_MININCLUSIVE_VALID:
    case XML_SCHEMAV_CVC_MAXINCLUSIVE_VALID:
    case XML_SCHEMAV_CVC_MINEXCLUSIVE_VALID:
    case XML_SCHEMAV_CVC_MAXEXCLUSIVE_VALID:
        return value.isEmpty() ? K::Empty : K::OutOfRange;
    case XML_SCHEMAV_CVC_LENGTH_VALID:
    case XML_SCHEMAV_CVC_TOTALDIGITS_VALID:
    case XML_SCHEMAV_CVC_FRACTIONDIGITS_VALID:
    case XML_SCHEMAV_CVC_PATTERN_VALID:
    case XML_SCHEMAV_CVC_ENUMERATION_VALID:
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_1:
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_2:
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_3:
    case XML_SCHEMAV_CVC_FACET_VALID:
        return value.isEmpty() ? K::Empty : K::Invalid;
    default:
        return K::Other;
    }
}

// Gathers the problems of one parse or validation: at most one per element, and of a
// document that is not well formed only the first.
struct Collector
{
    // Not owned. While it is null, collectProblem does not look up positions, as during the
    // loading of a schema, whose errors do not refer to the document.
    const QByteArray *bytes = nullptr;
    std::vector<XmlProblem> problems;
    // Elements that already have a problem, kept as bare addresses for comparison. They mean
    // something only while the document lives.
    std::set<const void *> nodes;
};

// The column and file position of a problem: libxml2 gives the column of parse errors; for a
// validation error the element's start tag is looked up on its line.
void locate(const QByteArray &bytes, XmlProblem &problem, const QString &tagName)
{
    problem.filePos = 0;
    if (problem.line <= 0)
        return;
    qint64 lineStart = 0;
    QByteArrayView lineBytes;
    // Lines are counted from 1 by their '\n'. If the document has fewer lines than asked for, the
    // loop ends with lineStart at its end and lineBytes empty.
    for (int line = 1; lineStart < bytes.size(); ++line) {
        const qsizetype end = bytes.indexOf('\n', lineStart);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (line == problem.line) {
            lineBytes = QByteArrayView(bytes).sliced(lineStart, next - lineStart);
            break;
        }
        lineStart = next;
    }
    const QString lineText = QString::fromUtf8(lineBytes);
    // Reached with no column mainly for validation errors. The column found is 1-based, so a tag
    // at index 2 of its line gets column 3.
    if (problem.column <= 0 && !tagName.isEmpty()) {
        const qsizetype at = lineText.indexOf(u'<' + tagName);
        if (at >= 0)
            problem.column = int(at + 1);
    }
    // With a line start of 10 and column 3 the position is 13, counted from 1. A problem without a
    // column gets the first position of its line.
    problem.filePos = lineStart + qMax(problem.column, 1);
}

// libxml2 calls this in the middle of its work, and the error belongs to the library, so whatever
// is needed later is copied into an XmlProblem here.
void collectProblem(void *userData, xmlErrorPtr error)
{
    auto *collector = static_cast<Collector *>(userData);
    // Warnings lie below XML_ERR_ERROR and are dropped; errors and fatal errors go on.
    if (collector == nullptr || error == nullptr || error->level < XML_ERR_ERROR)
        return;
    const auto *node = static_cast<const xmlNode *>(error->node);
    // An error in an attribute is charged to its element, so the path, the record and the limit of
    // one problem per element work the same way for it.
    if (node != nullptr && node->type == XML_ATTRIBUTE_NODE)
        node = node->parent;
    if (node != nullptr && node->type != XML_ELEMENT_NODE)
        node = nullptr;
    XmlProblem problem;
    problem.code = error->code;
    problem.reason = QString::fromUtf8(error->message).trimmed();
    problem.line = error->line;
    problem.column = error->int2;
    QString tagName;
    if (node != nullptr) {
        if (problem.line <= 0)
            problem.line = int(xmlGetLineNo(node));
        problem.path = pathOf(node);
        // For an element with children the content would be the joined text of its whole subtree,
        // so the value is left unset.
        if (isSimple(node))
            problem.value = textOf(node);
        // locate searches the source text, where the tag carries its prefix, for example
        // "ns:Name"; the path uses the bare name.
        tagName = utf8(node->name);
        if (node->ns != nullptr && node->ns->prefix != nullptr)
            tagName = utf8(node->ns->prefix) + u':' + tagName;
    }
    // Has to follow the value above, because kindOf tells an empty value from a wrong one by it.
    problem.kind = kindOf(problem.code, problem.reason, problem.value);
    if (problem.kind == XmlProblem::Kind::Malformed) {
        // After the first break in the document's form, further parser errors are mostly
        // consequences of it, so they are dropped.
        for (const XmlProblem &p : collector->problems)
            if (p.kind == XmlProblem::Kind::Malformed)
                return;
    } else if (node != nullptr && !collector->nodes.insert(node).second) {
        // libxml2 can report one bad value twice, first for the facet it breaks and then for its
        // type. The first report is kept.
        return;
    }
    if (node != nullptr) {
        // An absent child is reported on its parent. So the parent's own children are the record,
        // and the child's name is added to the path: A/B without its C becomes A/B/C. The parent's
        // text is no value of the child and is cleared.
        if (problem.kind == XmlProblem::Kind::Missing) {
            problem.record = recordOf(node);
            problem.path.push_back({expectedName(problem.reason), 1});
            problem.value.clear();
        } else {
            // For other kinds the record is made of the element and its siblings, the fields
            // entered together with it.
            problem.record = recordOf(node->parent);
        }
    }
    if (collector->bytes != nullptr)
        locate(*collector->bytes, problem, tagName);
    collector->problems.push_back(std::move(problem));
}

// Installs the folder-only entity loader and the problem collector for one validation and
// puts the previous ones back afterwards.
class SafeParsing
{
public:
    // The previous loader, handler and context are read in the initialisers, before the body
    // replaces them. The handler is kept per thread by libxml2, so the guard has to be destroyed
    // on the thread that created it.
    explicit SafeParsing(Collector *collector)
        : m_previousLoader(xmlGetExternalEntityLoader())
        , m_previousHandler(xmlStructuredError)
        , m_previousContext(xmlStructuredErrorContext)
    {
        static std::once_flag init;
        std::call_once(init, [] { xmlInitParser(); });
        xmlSetExternalEntityLoader(folderOnlyLoader);
        xmlSetStructuredErrorFunc(collector, collectProblem);
    }
    ~SafeParsing()
    {
        t_allowedFolder.clear();
        xmlSetExternalEntityLoader(m_previousLoader);
        // The context comes first in this call, unlike the order in which the members are
        // declared.
        xmlSetStructuredErrorFunc(m_previousContext, m_previousHandler);
    }
    // A copy would put the previous handlers back a second time, possibly over those of a later
    // guard.
    SafeParsing(const SafeParsing &) = delete;
    SafeParsing &operator=(const SafeParsing &) = delete;

private:
    xmlExternalEntityLoader m_previousLoader;
    xmlStructuredErrorFunc m_previousHandler;
    void *m_previousContext;
};

using SchemaPtr = std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)>;

// The schema set, its includes and imports read from the XSD's own folder only, or from
// `schemaRoot` when given (a set whose main schema includes "../common/...").
SchemaPtr loadSchema(const QString &xsdPath, Collector &collector,
                     const QString &schemaRoot = QString())
{
    const QFileInfo xsdInfo(xsdPath);
    // Must be canonical, since folderOnlyLoader compares it with canonical paths. It is empty if
    // the folder does not exist, and then no schema is loaded. For "/s/a/main.xsd" including
    // "../common/t.xsd" the root has to be "/s".
    t_allowedFolder = schemaRoot.isEmpty() ? xsdInfo.absoluteDir().canonicalPath()
                                           : QDir(schemaRoot).canonicalPath();
    SchemaPtr schema(nullptr, xmlSchemaFree);
    if (xsdInfo.isFile() && !t_allowedFolder.isEmpty()) {
        std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
            xmlSchemaNewParserCtxt(QFile::encodeName(xsdInfo.canonicalFilePath()).constData()),
            xmlSchemaFreeParserCtxt);
        if (parser) {
            xmlSchemaSetParserStructuredErrors(parser.get(), collectProblem, &collector);
            schema.reset(xmlSchemaParse(parser.get()));
        }
    }
    // Shuts the folder before a document is read, whether the schema loaded or not.
    t_allowedFolder.clear();
    // Drops the schema's own problems, so a caller learns of a failure only by the null result. It
    // also forgets the schema's node addresses, which the document's nodes might get again.
    collector = Collector();
    return schema;
}

// Nullopt when the validation could not even start (no memory).
std::optional<std::vector<XmlProblem>> validateWith(xmlSchema *schema, const QByteArray &bytes,
                                                    const QString &sourceName, Collector &collector)
{
    collector = Collector();
    collector.bytes = &bytes;
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(),
                                                                         xmlFreeParserCtxt);
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validator(
        xmlSchemaNewValidCtxt(schema), xmlSchemaFreeValidCtxt);
    // libxml2 takes the size as an int, so a document above 2 147 483 647 bytes ends here as well,
    // before the cast below.
    if (!context || !validator || bytes.size() > std::numeric_limits<int>::max())
        return std::nullopt;
    xmlSchemaSetValidStructuredErrors(validator.get(), collectProblem, &collector);
    // No entity substitution, no DTD loading, no network; the document is read from memory,
    // so the entity loader has nothing at all to fetch.
    const int options = XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlCtxtReadMemory(context.get(), bytes.constData(), int(bytes.size()),
                          QFile::encodeName(sourceName).constData(), nullptr, options),
        xmlFreeDoc);
    // A document that could not be parsed is not validated; its parse errors are already in the
    // collector.
    const bool valid = doc && xmlSchemaValidateDoc(validator.get(), doc.get()) == 0;
    std::vector<XmlProblem> problems = std::move(collector.problems);
    // Clears the pointer to the bytes and the node addresses before both go out of use; the
    // problems have been moved out above.
    collector = Collector();
    // Keeps the rule callers rely on: an empty list means a valid document. A failure libxml2
    // reported nothing about gets an entry of its own.
    if (!valid && problems.empty()) {
        XmlProblem unknown;
        unknown.code = -1;
        unknown.reason = u"validation failed"_s;
        problems.push_back(unknown);
    }
    return problems;
}

void show(const QString &text, int style)
{
    // exists() is asked first, so without the application's services the text is silently left
    // out.
    if (core::AppServices::exists() && core::app().MessageService)
        core::app().MessageService->MsgBox(text, style, QString());
}

// "2 znaka", "5 znakova", "21 znak".
QString characters(const QString &count)
{
    const int n = count.toInt();
    const int last = n % 10;
    const int lastTwo = n % 100;
    // 11 ends in 1 but takes "znakova", while 21 and 101 take "znak".
    if (last == 1 && lastTwo != 11)
        return count + u" znak"_s;
    // 22 takes "znaka"; 12, 13 and 14 are excepted and take "znakova".
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return count + u" znaka"_s;
    return count + u" znakova"_s;
}

QString quoted(const QString &value)
{
    return u"»"_s + value + u"«"_s;
}

// A value as a message quotes it: whole up to 60 characters, else its first 60 and "…", so a
// value of megabytes never makes a message of megabytes.
QString valueInPart(const QString &value)
{
    // Counted in UTF-16 units. If units 60 and 61 form one character, 59 units are kept before the
    // ellipsis.
    constexpr qsizetype MostQuoted = 60;
    if (value.size() <= MostQuoted)
        return value;
    // A character beyond the basic plane is kept whole or left out, never halved.
    const qsizetype cut = value.at(MostQuoted - 1).isHighSurrogate() ? MostQuoted - 1 : MostQuoted;
    return value.left(cut) + u'…';
}

QString quotedValue(const QString &value)
{
    return quoted(valueInPart(value));
}

// libxml2's text quotes a value it refuses by pattern, enumeration or type whole (up to the
// 64 000 bytes it formats), as given or with its blanks collapsed: cut there as well.
QString reasonWithValueInPart(const XmlProblem &p)
{
    QString reason = p.reason;
    // The quotes are part of the search, so the same text elsewhere in the reason stays. A value
    // short enough to be quoted whole is skipped.
    for (const QString &value : {p.value, p.value.simplified()})
        if (const QString part = valueInPart(value); part != value)
            reason.replace(u'\'' + value + u'\'', u'\'' + part + u'\'');
    return reason;
}

} // namespace

QString XmlProblem::pathText() const
{
    QStringList names;
    // The indexes are left out, so two siblings of one name give the same text.
    for (const Step &step : path)
        names << step.name;
    return names.join(u'/');
}

XmlValidation validateXml(const QByteArray &document, const QString &xsdPath,
                          const QString &sourceName, const QString &schemaRoot)
{
    Collector collector;
    SafeParsing guard(&collector);
    XmlValidation result;
    const SchemaPtr schema = loadSchema(xsdPath, collector, schemaRoot);
    // An empty problem list means a valid document only when schemaLoaded is set; this return
    // leaves the list empty too.
    if (!schema)
        return result;
    result.schemaLoaded = true;
    auto problems = validateWith(schema.get(), document, sourceName, collector);
    if (!problems) {
        XmlProblem memory;
        memory.code = -1;
        memory.reason = u"out of memory"_s;
        result.problems.push_back(memory);
    } else {
        result.problems = std::move(*problems);
    }
    return result;
}

QString schemaNotLoadedText(const QString &xsdPath)
{
    // Asked first, because without the library no schema can load and naming the XSD file would
    // mislead the user.
    const QString missing = xmlLibraryMissingText();
    return missing.isEmpty() ? u"Učitavanje XSD datoteke "_s + xsdPath + u" nije uspjelo!"_s
                             : missing;
}

QString describeXmlProblem(const XmlProblem &p, const XmlFieldNamer &namer, XmlProblemReason reason)
{
    using K = XmlProblem::Kind;
    // The namer may give the field a name of its own; an empty answer falls back to the element's
    // name, and without an element to the file as a whole.
    QString field = namer ? namer(p) : QString();
    if (field.isEmpty())
        field =
            p.elementName().isEmpty() ? u"XML datoteka"_s : u"Element "_s + quoted(p.elementName());
    QString text;
    switch (p.kind) {
    case K::Malformed:
        text = u"XML datoteka nije ispravno oblikovana (linija "_s + QString::number(p.line) + u')';
        break;
    case K::Missing:
        text = field + u": podatak nedostaje"_s;
        break;
    case K::Unexpected:
        text = field + u": podatak nije na predviđenom mjestu"_s;
        break;
    case K::Empty:
        text = field + u": podatak nije upisan"_s;
        break;
    case K::TooShort: {
        // The limit is taken from libxml2's English text: "minimum length of '5'" adds "(najmanje
        // 5 znakova)". If the text does not match, the bracket is left out.
        static const QRegularExpression minimum(u"minimum length of '(\\d+)'"_s);
        const QString least = minimum.match(p.reason).captured(1);
        text = field + u": "_s + quotedValue(p.value) + u" je prekratko"_s +
               (least.isEmpty() ? QString() : u" (najmanje "_s + characters(least) + u')');
        break;
    }
    case K::TooLong: {
        static const QRegularExpression maximum(u"maximum length of '(\\d+)'"_s);
        const QString most = maximum.match(p.reason).captured(1);
        text = field + u": "_s + quotedValue(p.value) + u" je predugo"_s +
               (most.isEmpty() ? QString() : u" (najviše "_s + characters(most) + u')');
        break;
    }
    case K::OutOfRange:
        text =
            field + u": vrijednost "_s + quotedValue(p.value) + u" je izvan dopuštenog raspona"_s;
        break;
    case K::Invalid:
        text = field + u": vrijednost "_s + quotedValue(p.value) + u" nije ispravna"_s;
        break;
    case K::Other:
        text = field + u": podatak nije u skladu s XSD šemom"_s;
        break;
    }
    if (reason == XmlProblemReason::LeftOut || p.reason.isEmpty())
        return text;
    return text + u" ["_s + reasonWithValueInPart(p) + u']';
}

bool ValidateXmlFile(const QString &xmlPath, const QString &xsdPath, const XmlFieldNamer &namer)
{
    Collector collector;
    SafeParsing guard(&collector);
    const SchemaPtr schema = loadSchema(xsdPath, collector);
    // The schema is loaded before the XML file is opened, so if both are unusable only the schema
    // is reported.
    if (!schema) {
        show(CrLf + schemaNotLoadedText(xsdPath) + CrLf + Failed + CrLf + CrLf, 48);
        return false;
    }

    QFile source(xmlPath);
    // The size is tested before readAll, so a file too large for libxml2's int is not brought into
    // memory.
    if (!source.open(QIODevice::ReadOnly) || source.size() > std::numeric_limits<int>::max()) {
        show(CrLf + u"Datoteku "_s + xmlPath + u" nije moguće pročitati!"_s + CrLf + Failed + CrLf,
             48);
        return false;
    }
    const QByteArray bytes = source.readAll();
    source.close();

    const auto problems = validateWith(schema.get(), bytes, xmlPath, collector);
    if (!problems) {
        show(CrLf + u"Nedovoljno memorije za validaciju."_s + CrLf + Failed + CrLf, 48);
        return false;
    }
    if (problems->empty()) {
        show(CrLf + u"XML datoteka je validirana prema važećoj XSD šemi."_s + CrLf +
                 u"XML datoteka je ispravna!"_s + CrLf,
             64);
        return true;
    }
    const XmlProblem &first = problems->front();
    QString text = CrLf + u"ErrorCode:"_s + QString::number(first.code) + CrLf + u"Reason:"_s +
                   (namer ? describeXmlProblem(first, namer) : reasonWithValueInPart(first)) +
                   CrLf + u"FilePos:"_s + QString::number(first.filePos) + CrLf + u"Linija:"_s +
                   QString::number(first.line) + CrLf + u"Kolona:"_s +
                   QString::number(first.column) + CrLf;
    // Starts at 1 because the first problem is already in the text. Without a namer only that
    // first one is shown.
    if (namer)
        for (std::size_t i = 1; i < problems->size(); ++i)
            text += describeXmlProblem((*problems)[i], namer) + CrLf;
    show(text + CrLf + Failed + CrLf, 48);
    return false;
}

// Parses without a schema, so no folder is opened and the entity loader refuses what it is asked
// for. `problem` is written only when the result is null.
XmlDocument parseXmlSafely(const QByteArray &document, XmlProblem *problem)
{
    Collector collector;
    collector.bytes = &document;
    const SafeParsing safe(&collector);
    XmlDocument doc(nullptr, xmlFreeDoc);
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(),
                                                                         xmlFreeParserCtxt);
    // A document too large or a missing context leaves `doc` null with nothing collected, and the
    // problem then starts from a default XmlProblem.
    if (context && document.size() <= std::numeric_limits<int>::max())
        doc.reset(xmlCtxtReadMemory(context.get(), document.constData(), int(document.size()),
                                    nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_NOWARNING));
    if (!doc && problem != nullptr) {
        *problem = collector.problems.empty() ? XmlProblem() : collector.problems.front();
        // A code of 0 would read as success, so a failure without a code of its own gets -1.
        if (problem->code == 0)
            problem->code = -1;
    }
    return doc;
}

} // namespace zorvu::common::sy_util
