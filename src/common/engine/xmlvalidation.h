#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

struct _xmlDoc;

namespace zorvu::common::sy_util {

// One problem the schema check found, at most one per element.
struct XmlProblem
{
    enum class Kind {
        Malformed,  // the text is not well-formed XML
        Missing,    // a required child is absent; `path` names the missing child
        Unexpected, // an element stands where the schema allows none
        Empty,      // a value is required and the element is empty
        TooShort,
        TooLong,
        OutOfRange,
        Invalid, // pattern, list of values, type or digits
        Other,
    };
    Kind kind = Kind::Other;
    int code = 0; // libxml2's error code
    int line = 0;
    int column = 0;
    qint64 filePos = 0;
    // The element's local names from the root down, each with its place among the siblings of
    // the same name (1 for the first).
    struct Step
    {
        QString name;
        int index = 1;
    };
    std::vector<Step> path;
    QString value; // the element's text when it holds no elements
    // The texts of the simple elements beside the failing one (for a missing child, of its
    // parent's elements), by local name: where a row of a list is named by its own fields.
    QHash<QString, QString> record;
    QString reason; // libxml2's English text

    QString elementName() const { return path.empty() ? QString() : path.back().name; }
    // The local names of the path, joined by "/" without the indexes.
    QString pathText() const;
};

struct XmlValidation
{
    bool schemaLoaded = false;
    std::vector<XmlProblem> problems;
    bool isValid() const { return schemaLoaded && problems.empty(); }
};

// Validates a document held in memory against an XSD: every problem, in document order, at
// most one per element. Parsing is safe as for ValidateXmlFile. `sourceName` only names the
// document in libxml2's texts. The schema's includes and imports are read from `schemaRoot`
// and below when given (a set whose main schema includes "../common/..."), else from the
// XSD's own folder.
XmlValidation validateXml(const QByteArray &document, const QString &xsdPath,
                          const QString &sourceName = QString(),
                          const QString &schemaRoot = QString());

// The text for a schema `validateXml` could not load: that libxml2 is missing where it is, else
// that the XSD file could not be loaded.
QString schemaNotLoadedText(const QString &xsdPath);

// An outside document read into a libxml2 tree as safely as the validation reads it: no
// network, no DTD loading, no entity substitution, nothing fetched from outside. Null, with the
// parser's first error in `problem` when given, when the text is not well-formed.
using XmlDocument = std::unique_ptr<_xmlDoc, void (*)(_xmlDoc *)>;
XmlDocument parseXmlSafely(const QByteArray &document, XmlProblem *problem = nullptr);

// The field a problem concerns, as the user knows it ("Stranica B, redak 2 – 3. Šifra
// općine/grada rada").
using XmlFieldNamer = std::function<QString(const XmlProblem &)>;

// Whether a problem's description ends with libxml2's English text in brackets.
enum class XmlProblemReason { InBrackets, LeftOut };

// The problem in Croatian on one line: the field, what is wrong, then libxml2's English text
// in brackets as detail unless it is left out. Without a namer the element's own name stands
// for the field. A value is quoted up to 60 characters, a longer one cut there with "…", in
// the detail too.
QString describeXmlProblem(const XmlProblem &problem, const XmlFieldNamer &namer = {},
                           XmlProblemReason reason = XmlProblemReason::InBrackets);

// Validates an XML file against an XSD and shows the outcome through the message service
// (information on success, exclamation with the first error's line and column otherwise).
// Parsing is safe: no DTD loading, no entity expansion, no network; the schema's includes
// and imports are read only from the XSD's own folder. With a namer the reason is given in
// Croatian and every further problem follows on a line of its own. True when the file is
// valid.
bool ValidateXmlFile(const QString &xmlPath, const QString &xsdPath,
                     const XmlFieldNamer &namer = {});

} // namespace zorvu::common::sy_util
