#pragma once

#include "sylibedokument.h"

#include <common/engine/xmlvalidation.h>

#include <core/engine/result.h>

#include <QByteArray>
#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::eservices {

inline const QString UblInvoiceNamespace =
    QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:Invoice-2");
inline const QString HrExtensionNamespace =
    QStringLiteral("urn:mfin.gov.hr:schema:xsd:HRExtensionAggregateComponents-1");
// EN 16931, compliant with the Croatian CIUS 2025 and conformant with its extension.
inline const QString HrCustomizationId =
    QStringLiteral("urn:cen.eu:en16931:2017#compliant#urn:mfin.gov.hr:cius-2025:1.0"
                   "#conformant#urn:mfin.gov.hr:ext-2025:1.0");
// The invoice schema with the Croatian overlay, relative to the shipped resources folder.
inline const QString Ubl21InvoiceSchemaFile =
    QStringLiteral("SYSTEM/XSD/UBL21HR/maindoc/UBL-Invoice-2.1.xsd");

inline const QString InvoiceNotValid =
    QStringLiteral("E-račun nije zapisan: podaci nisu ispravni prema XSD šemi.");
inline const QString InvoiceWriteFailed = QStringLiteral("Zapis XML datoteke nije uspio!");

// What the invoice writer reads of the open company besides the model.
struct UblSettings
{
    int accountingMethod = 1;         // CompanyOrac as a number: 0 outside VAT, 2 by payments
    int vatDateRule = 0;              // ScfgPdvdatumknjizenja: 2 dates VAT by the supply
    bool keepsConsumptionTax = false; // DcfgTrgPnp checked
    CleanerSettings cleaner;
    // The open company's values; the defaults without process services.
    static UblSettings current();
};

// The invoice as UTF-8 XML. The lines' tax categories, units and EANs are looked up in
// DPOR, DJMJ and DART on `db` (keys bound); the lines recordset is walked to its end. Fails
// when a look-up cannot be read, an amount does not fit or the XML cannot be written.
[[nodiscard]] core::Result<QByteArray> composeUbl21Invoice(const SyLibEDokument &doc,
                                                           const UblSettings &settings,
                                                           core::SyLibClsDataBase *db);

// Composes the invoice, checks it against the schema set of `xsdPath` and writes it, whole and
// only when valid, to the model's folder and file name. The failure's detail names the first
// schema problem (element with its prefix, line and reason) or the write error.
[[nodiscard]] core::Status writeUbl21Invoice(const SyLibEDokument &doc, const UblSettings &settings,
                                             core::SyLibClsDataBase *db, const QString &xsdPath);

// The folder and file name joined; a folder given with "\" separators is read with "/".
QString ublOutputPath(const QString &folder, const QString &fileName);

// The folder of a UBL schema set: its main schemas under maindoc/ include ../common/.
QString ublSchemaRoot(const QString &xsdPath);

// A schema problem for the error log: the path from the root, the line and libxml2's reason,
// with the namespaces written as the document's prefixes ("cbc:IssueDate").
QString ublProblemDetail(const common::sy_util::XmlProblem &problem);

} // namespace zorvu::eservices
