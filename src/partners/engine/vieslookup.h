#pragma once

#include <common/engine/httpclient.h>

#include <core/engine/result.h>

#include <QString>

namespace zorvu::report {
class ReportDocument;
struct ReportCompany;
} // namespace zorvu::report

namespace zorvu::partners {

// The connection failure's text of the VAT-number check.
inline const QString ViesConnectionError =
    QStringLiteral("Dogodila se greška kod spajanja na VIES bazu podataka!!!");
// The text of an answer that is cut short or whose members are not of their kind.
inline const QString ViesMalformedAnswer =
    QStringLiteral("Odgovor VIES baze podataka nije ispravan!");

// A VAT identification number split for the check: the first two characters of the trimmed
// text and the rest; no other check.
struct ViesVatNumber
{
    QString country;
    QString number;
};
ViesVatNumber splitViesVatNumber(const QString &vatNumber);

// The check's address: the service's member-state address, the country code, "/vat/" and the
// number, both percent-encoded.
QString viesRequestUrl(const QString &baseUrl, const ViesVatNumber &vat);

// What the check shows. Picture "YES", "NO" or "WARNING"; the validity text only with "YES"
// and "NO"; the answer's fields (empty after a status other than 200).
struct ViesCheck
{
    int status = 0;
    QString responseText; // the raw answer
    QString picture;
    QString validityText;
    QString country;
    QString vatNumber; // country code followed by the answer's number
    QString requestDate;
    QString name;
    QString address;
    QString requestIdentifier; // not asked for: always empty
    QString userError;
};

// One GET (no body) to the service and its answer read. A failure (no connection, an answer
// that is not JSON) carries ViesConnectionError; any status is an answer.
core::Result<ViesCheck> checkViesVatNumber(const QString &baseUrl, const QString &vatNumber,
                                           const common::HttpOptions &options);

// The texts the confirmation prints, as the check window hands them on.
struct ViesPrintTexts
{
    QString isValid;
    QString country;
    QString vatNumber;
    QString requestDate;
    QString name;
    QString address;
    QString requestIdentifier;
    QString userError; // handed on, never printed
};

// The one-page confirmation (report "IZV200164"): the title, then a bordered table of eight
// rows, the last empty.
void buildViesPrint(report::ReportDocument &doc, const ViesPrintTexts &texts,
                    const report::ReportCompany &company);

} // namespace zorvu::partners
