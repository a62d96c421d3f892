#pragma once

#include <common/engine/xmlvalidation.h>

#include <core/engine/fieldproblem.h>
#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::joppd {

inline const QString JoppdNamespace =
    QStringLiteral("http://e-porezna.porezna-uprava.hr/sheme/zahtjevi/ObrazacJOPPD/v1-1");
inline const QString MetadataNamespace =
    QStringLiteral("http://e-porezna.porezna-uprava.hr/sheme/Metapodaci/v2-0");
// The schema file, relative to the shipped resources folder.
inline const QString JoppdSchemaFile = QStringLiteral("SYSTEM/XSD/JOPPD/ObrazacJOPPD-v1-1.xsd");
inline const QString NoFormRows = QStringLiteral("Greška - nema slogova");
inline const QString XmlWriteFailed = QStringLiteral("Zapis XML datoteke nije uspio!");
inline const QString XmlNotValid =
    QStringLiteral("XML datoteka nije zapisana: podaci nisu ispravni prema XSD šemi.");

// An amount as the file carries it: two decimals (halves away from zero), "." as separator,
// no grouping, whatever the locale: 1234.5 gives "1234.50".
QString xmlAmount(core::Money amount);
// A stored number rounded to a whole number ("###0").
QString xmlWholeNumber(const QVariant &value);
// The document identifier: a GUID's 32 hexadecimal digits (hyphens and braces ignored) in
// lower case, in groups of 8-4-4-4-12.
QString documentIdentifier(const QString &guid);

// "JOPPD_<id>_<identifier>.XML", both trimmed.
QString joppdXmlFileName(const QString &companyId, const QString &ident);
// The folder the file goes to: TMP under the company folder, whose case is kept.
QString joppdXmlFolder(const QString &companyPath);

// Who compiled the form: written into the metadata author and the page A signature.
struct XmlCompiler
{
    QString firstName;
    QString lastName;
};

// What the export window asks of its inputs before it writes: the first empty one of the
// submitter's name, OIB, activity code, place, street and house number, the compiler's first
// and last name, telephone and e-mail, and the tax office code.
struct XmlHeaderInputs
{
    QString obvNaz, obvOib, obvSdj, obvMje, obvUlc, obvKbr;
    QString obrIme, obrPre, obrPtel, obrEmail;
    QString ispNipu, ispSipu;
};
core::Validation validateXmlHeaderInputs(const XmlHeaderInputs &inputs);

// What the header tab of the export window puts into the document besides the compiler: the
// submitter's name (when the form names a firm, not a person), OIB, place, street, house
// number and e-mail. A blank one leaves the form's own value.
struct XmlSubmitter
{
    QString naz, oib, mje, ulc, kbr, email;
};

// The document of one form: the header row and its page B rows (any order; written by
// position). UTF-8 text beginning with its XML declaration; an optional element whose field
// holds no value is left out.
QByteArray composeJoppdXml(const core::Recordset &header, const core::Recordset &rows,
                           const XmlCompiler &compiler, const QString &documentId,
                           const QDateTime &now, const XmlSubmitter &submitter = {});

// The field of a schema problem as the forms name it: the header tab's input, the form
// header's field, a page A box or a page B row (by its position and name) and box, with the
// captions of the business year `year`.
QString joppdFieldName(const common::sy_util::XmlProblem &problem, int year);

// The document checked against the schema set at `xsdPath`: its problems in Croatian, one a
// line; empty when it is valid.
QStringList joppdXmlProblems(const QByteArray &document, const QString &xsdPath, int year);

struct XmlWriteOutcome
{
    bool written = false;
    QStringList problems; // why a composed document was not written, one a line
};

// Reads the form `ident` of `year`, composes its document and checks it against the schema
// at `xsdPath`; only a valid document is written to `path`, whole (a temporary file renamed)
// and owner-only (0600). Not written and without problems when the form is missing or has no
// page B row while its kind is neither 4 nor 8; not written, with the problems, when the
// document fails the schema. Fails when a table cannot be read (XmlWriteFailed) or the file
// written (XmlWriteFailed above the file's own failure: its name and a full disk); the file at
// `path` then stays as it was.
[[nodiscard]] core::Result<XmlWriteOutcome>
writeJoppdXml(core::SyLibClsDataBase &db, int year, const QString &ident,
              const XmlCompiler &compiler, const XmlSubmitter &submitter, const QString &path,
              const QString &documentId, const QDateTime &now, const QString &xsdPath);

// The validation command: the file checked against the schema and the outcome shown, the
// reasons in Croatian naming the fields. True when the file is valid.
bool validateJoppdXmlFile(const QString &path, const QString &xsdPath, int year);

} // namespace zorvu::joppd
