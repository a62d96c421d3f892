#pragma once

#include <core/engine/result.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zorvu::eservices {

// The tax administration's published schemas the fiscal requests are checked against, relative
// to the resources folder: the service of 2012 and the e-fiscalization and e-reporting services
// of 2024 (one folder, as they import the same signature schema).
inline const QString FiscalSchema2012File =
    QStringLiteral("SYSTEM/XSD/FISKALIZACIJA/FiskalizacijaSchema.xsd");
inline const QString EFiskalizacijaSchemaFile =
    QStringLiteral("SYSTEM/XSD/FISKALIZACIJA/eFiskalizacijaSchema.xsd");
inline const QString EIzvjestavanjeSchemaFile =
    QStringLiteral("SYSTEM/XSD/FISKALIZACIJA/eIzvjestavanjeSchema.xsd");

// Checks a request as it is built, before it is signed, against the shipped schema of
// `schemaFile` (relative to the resources folder): the request element itself, the root of a
// 2012 request or the first element inside the body of a SOAP envelope. The signature that the
// signing adds is the one thing the request may still lack. Fails with a Croatian text whose
// first line says the request was not sent and whose further lines name each failing element
// (the schema checker's English in the failure's detail only), or with the text that the
// schema could not be loaded.
core::Status checkFiscalRequest(const QByteArray &request, const QString &schemaFile);

// The request element of a SOAP envelope (the first element inside its body) as a document of
// its own, the namespaces it uses declared on it; the text itself when it is no envelope; empty
// when it is not well-formed.
QByteArray fiscalRequestElement(const QByteArray &request);

// What a service's answer gives to read: a verdict, or why there is none.
enum class FiscalAnswer {
    Readable, // well-formed, with the answer element and its status
    NotXml,   // not well-formed XML (an HTML page of a proxy, a cut answer, nothing)
    NoStatus, // well-formed, but the answer element or its status is missing
};

// The answer's state: its answer element is the first element of local name `answerElement`
// (in namespace `ns` when that is not empty); it has a status when, inside it, one of
// `statusElements` stands (by local name) whose text is one of `statusValues` (any text but an
// empty one when that list is empty).
FiscalAnswer readFiscalAnswer(const QString &answer, const QString &ns,
                              const QString &answerElement, const QStringList &statusElements,
                              const QStringList &statusValues = {});

// The Croatian text for an answer that gives no verdict, with its HTTP status when that was not
// 200; empty for a readable one.
QString fiscalAnswerProblemText(FiscalAnswer state, int httpStatus);

} // namespace zorvu::eservices
