#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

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

// The document of one form: the header row and its page B rows (any order; written by
// position). UTF-8 text.
QByteArray composeJoppdXml(const core::Recordset &header, const core::Recordset &rows,
                           const XmlCompiler &compiler, const QString &documentId,
                           const QDateTime &now);

// Reads the form `ident` of `year` and writes its document to `path` whole (a temporary file
// renamed). False, with nothing written, when the form is missing or has no page B row
// while its kind is neither 4 nor 8. Fails when a table cannot be read or the file written.
[[nodiscard]] core::Result<bool> writeJoppdXml(core::SyLibClsDataBase &db, int year,
                                               const QString &ident, const XmlCompiler &compiler,
                                               const QString &path, const QString &documentId,
                                               const QDateTime &now);

} // namespace zorvu::joppd
