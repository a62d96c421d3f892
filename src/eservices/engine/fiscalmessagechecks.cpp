#include "fiscalmessagechecks.h"

#include "cissigner.h"

#include <common/engine/xmlvalidation.h>
#include <core/engine/appinfo.h>

#include <QDir>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <utility>

namespace zorvu::eservices {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString RequestNotValid = u"Zahtjev nije poslan: podaci nisu ispravni prema XSD šemi."_s;

// A signature in the place signing puts it (the request element's last child), without its
// values: the request is checked as it will go out. The schemas of 2024 require the signature.
const QByteArray SignatureStandIn =
    "<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><ds:SignedInfo>"
    "<ds:CanonicalizationMethod Algorithm=\"http://www.w3.org/2001/10/xml-exc-c14n#\"/>"
    "<ds:SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/>"
    "<ds:Reference URI=\"\"><ds:DigestMethod "
    "Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/><ds:DigestValue></ds:DigestValue>"
    "</ds:Reference></ds:SignedInfo><ds:SignatureValue></ds:SignatureValue></ds:Signature>";

QByteArray withSignatureStandIn(const QByteArray &element)
{
    const qsizetype end = element.lastIndexOf("</");
    if (end < 0)
        return element;
    return element.left(end) + SignatureStandIn + element.mid(end);
}

// A stand-in signature found out of place means the request element ends too early: what the
// schema expected there is what is missing.
void nameWhatTheSignatureFollows(common::sy_util::XmlProblem &problem)
{
    using Kind = common::sy_util::XmlProblem::Kind;
    if (problem.kind != Kind::Unexpected || problem.path.size() != 2 ||
        problem.path.back().name != u"Signature"_s)
        return;
    static const QRegularExpression expected(
        u"Expected is (?:one of )?\\( (?:\\{[^}]*\\})?([^ ,)]+)"_s);
    problem.kind = Kind::Missing;
    problem.path.back() = {expected.match(problem.reason).captured(1), 1};
    problem.reason.clear();
}

// The elements the schema expected where an unexpected one stands, in Croatian: what is most
// likely missing before it (" (očekuje se »RaspodjelaPdv«)"); empty when the schema named none.
QString expectedInstead(const common::sy_util::XmlProblem &problem)
{
    if (problem.kind != common::sy_util::XmlProblem::Kind::Unexpected)
        return {};
    static const QRegularExpression list(u"Expected is (?:one of )?\\( ([^)]*) \\)"_s);
    static const QRegularExpression namespaceUri(u"\\{[^}]*\\}"_s);
    QStringList names;
    for (QString name : list.match(problem.reason).captured(1).split(u", "_s, Qt::SkipEmptyParts)) {
        name.remove(namespaceUri);
        if (!name.isEmpty() && !names.contains(name))
            names << u'»' + name + u'«';
    }
    return names.isEmpty() ? QString() : u" (očekuje se "_s + names.join(u" ili "_s) + u')';
}

// The element as the request's reader knows it: its path below the request element, a repeated
// group with its place ("StavkaERacuna 2").
QString fiscalElementName(const common::sy_util::XmlProblem &problem)
{
    QStringList steps;
    for (std::size_t i = 1; i < problem.path.size(); ++i) {
        const auto &step = problem.path[i];
        if (step.name.isEmpty())
            continue;
        steps << (step.index > 1 ? step.name + u' ' + QString::number(step.index) : step.name);
    }
    if (steps.isEmpty() && !problem.path.empty())
        steps << problem.path.front().name;
    return steps.isEmpty() ? QString() : u"Element »"_s + steps.join(u'/') + u'«';
}

} // namespace

QByteArray fiscalRequestElement(const QByteArray &request)
{
    const QString soap = QString::fromUtf16(SoapEnvelopeNamespace);
    QXmlStreamReader reader(request);
    if (!reader.readNextStartElement())
        return {};
    if (reader.namespaceUri() != soap || reader.name() != u"Envelope"_s)
        return request;
    // The envelope's declarations go onto the request element, where its prefixes are used.
    QXmlStreamNamespaceDeclarations inherited = reader.namespaceDeclarations();
    QByteArray out;
    QXmlStreamWriter writer(&out);
    int depth = 0;
    bool inBody = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && depth == 0) {
            if (!inBody) {
                inBody = reader.namespaceUri() == soap && reader.name() == u"Body"_s;
                if (inBody)
                    inherited += reader.namespaceDeclarations();
                else
                    reader.skipCurrentElement();
                continue;
            }
            const QXmlStreamNamespaceDeclarations own = reader.namespaceDeclarations();
            for (const QXmlStreamNamespaceDeclaration &declaration : std::as_const(inherited)) {
                const bool redeclared = std::any_of(own.begin(), own.end(), [&](const auto &mine) {
                    return mine.prefix() == declaration.prefix();
                });
                if (redeclared)
                    continue;
                if (declaration.prefix().isEmpty())
                    writer.writeDefaultNamespace(declaration.namespaceUri().toString());
                else
                    writer.writeNamespace(declaration.namespaceUri().toString(),
                                          declaration.prefix().toString());
            }
        }
        if (!inBody)
            continue;
        if (reader.isStartElement()) {
            ++depth;
            writer.writeCurrentToken(reader);
        } else if (reader.isEndElement()) {
            if (depth == 0)
                break;
            writer.writeCurrentToken(reader);
            if (--depth == 0)
                break;
        } else if (depth > 0) {
            writer.writeCurrentToken(reader);
        }
    }
    return reader.hasError() ? QByteArray() : out;
}

core::Status checkFiscalRequest(const QByteArray &request, const QString &schemaFile)
{
    const QString xsdPath = QDir(core::resourcesFolder()).filePath(schemaFile);
    const QByteArray element = fiscalRequestElement(request);
    const common::sy_util::XmlValidation checked = common::sy_util::validateXml(
        element.isEmpty() ? request : withSignatureStandIn(element), xsdPath);
    if (!checked.schemaLoaded)
        return core::Failure{common::sy_util::schemaNotLoadedText(xsdPath),
                             u"schema not loaded: "_s + xsdPath};
    if (checked.problems.empty())
        return core::Status::success();
    QStringList lines{RequestNotValid};
    QStringList details;
    for (common::sy_util::XmlProblem problem : checked.problems) {
        details << problem.pathText() + u": "_s + problem.reason;
        nameWhatTheSignatureFollows(problem);
        // The checker's own English text goes to the detail only: the user reads Croatian.
        // The description still reads a length's limit out of it.
        lines << common::sy_util::describeXmlProblem(problem, fiscalElementName,
                                                     common::sy_util::XmlProblemReason::LeftOut) +
                     expectedInstead(problem);
    }
    return core::Failure{lines.join(u'\n'), u"request not valid: "_s + details.join(u"; "_s)};
}

FiscalAnswer readFiscalAnswer(const QString &answer, const QString &ns,
                              const QString &answerElement, const QStringList &statusElements,
                              const QStringList &statusValues)
{
    QXmlStreamReader reader(answer);
    int depthInside = 0;
    bool answered = false;
    bool status = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (depthInside > 0) {
                ++depthInside;
                if (!status && statusElements.contains(reader.name().toString())) {
                    const QString text =
                        reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                    --depthInside;
                    // An empty verdict (a JIR or a status without its text) is none.
                    status =
                        !text.isEmpty() && (statusValues.isEmpty() || statusValues.contains(text));
                }
            } else if (!answered && reader.name() == answerElement &&
                       (ns.isEmpty() || reader.namespaceUri() == ns)) {
                answered = true;
                depthInside = 1;
            }
        } else if (reader.isEndElement() && depthInside > 0) {
            --depthInside;
        }
    }
    // The whole text is read: an answer cut after its verdict is still no answer.
    if (reader.hasError())
        return FiscalAnswer::NotXml;
    return status ? FiscalAnswer::Readable : FiscalAnswer::NoStatus;
}

QString fiscalAnswerProblemText(FiscalAnswer state, int httpStatus)
{
    const QString http = httpStatus != 200 && httpStatus != 0
                             ? u" (HTTP "_s + QString::number(httpStatus) + u')'
                             : QString();
    switch (state) {
    case FiscalAnswer::Readable:
        return {};
    case FiscalAnswer::NotXml:
        return u"Odgovor porezne uprave nije ispravan XML dokument"_s + http + u'.';
    case FiscalAnswer::NoStatus:
        return u"Odgovor porezne uprave ne sadrži status zahtjeva"_s + http + u'.';
    }
    return {};
}

} // namespace zorvu::eservices
