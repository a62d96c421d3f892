#pragma once

#include "sylibedokument.h"
#include "ublrulechecks.h"

#include <common/engine/xmlvalidation.h>

#include <core/engine/result.h>

#include <QByteArray>
#include <QString>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::eservices {

inline const QString HrExtensionNamespace =
    QStringLiteral("urn:mfin.gov.hr:schema:xsd:HRExtensionAggregateComponents-1");
// EN 16931, compliant with the Croatian CIUS 2025 and conformant with its extension.
inline const QString HrCustomizationId =
    QStringLiteral("urn:cen.eu:en16931:2017#compliant#urn:mfin.gov.hr:cius-2025:1.0"
                   "#conformant#urn:mfin.gov.hr:ext-2025:1.0");
// The invoice schema with the Croatian overlay, relative to the shipped resources folder.
inline const QString Ubl21InvoiceSchemaFile =
    QStringLiteral("SYSTEM/XSD/UBL21HR/maindoc/UBL-Invoice-2.1.xsd");
inline const QString Ubl21CreditNoteSchemaFile =
    QStringLiteral("SYSTEM/XSD/UBL21HR/maindoc/UBL-CreditNote-2.1.xsd");

inline const QString InvoiceNotValid =
    QStringLiteral("E-račun nije zapisan: podaci nisu ispravni prema XSD šemi.");
inline const QString InvoiceWriteFailed = QStringLiteral("Zapis XML datoteke nije uspio!");
// Heads the list of the rules a document breaks, one a line, each naming its field.
inline const QString InvoiceRulesBroken =
    QStringLiteral("E-račun nije zapisan: podaci ne zadovoljavaju pravila e-računa.");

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

// Composes the invoice, checks it against the rules of ublRules() that the model's values can
// break (the KPD 2025 codes from the resources folder) and against the schema set of `xsdPath`,
// and writes it, whole and only when it passes, to the model's folder and file name. A broken
// rule fails with InvoiceRulesBroken and a line per rule naming its field, the rule ids in the
// detail; a schema problem with its element, line and reason in the detail.
[[nodiscard]] core::Status writeUbl21Invoice(const SyLibEDokument &doc, const UblSettings &settings,
                                             core::SyLibClsDataBase *db, const QString &xsdPath);

// A credit note's sign: +1 when the first line's document kind (PPRO_ISP, key bound) has
// RISP_TIP 4, otherwise -1, also without lines or without a row in RISP. Moves the lines to
// their first row. Fails when RISP cannot be read.
[[nodiscard]] core::Result<int> creditNoteSign(core::SyLibClsDataBase *db, core::Recordset *lines);

// The credit note as UTF-8 XML: the invoice's document with the credit note's header (a type
// a credit note may not carry is written as 381), payment means and lines, and the amounts of
// its standard parts multiplied by creditNoteSign(). Fails as composeUbl21Invoice and when the
// sign cannot be read.
[[nodiscard]] core::Result<QByteArray> composeUbl21CreditNote(const SyLibEDokument &doc,
                                                              const UblSettings &settings,
                                                              core::SyLibClsDataBase *db);
// As writeUbl21Invoice, against the CreditNote schema of the set.
[[nodiscard]] core::Status writeUbl21CreditNote(const SyLibEDokument &doc,
                                                const UblSettings &settings,
                                                core::SyLibClsDataBase *db, const QString &xsdPath);

// Writes a composed document, whole, to the model's folder and file name; fails without a
// file name, or when the file cannot be written (InvoiceWriteFailed above the file's own
// failure: its name and a full disk), an earlier file then as it was.
[[nodiscard]] core::Status writeModelFile(const SyLibEDokument &doc, const QByteArray &document);
// The open company's database for the model's own writers; null without one.
core::SyLibClsDataBase *modelDatabase();
// True for success; a failure goes to the error log under the writer's procedure name.
bool logModelFailure(const core::Status &written, const QString &procedure);

// The folder and file name joined; a folder given with "\" separators is read with "/".
QString ublOutputPath(const QString &folder, const QString &fileName);

// The folder of a UBL schema set: its main schemas under maindoc/ include ../common/.
QString ublSchemaRoot(const QString &xsdPath);

// A schema problem for the error log: the path from the root, the line and libxml2's reason,
// with the namespaces written as the document's prefixes ("cbc:IssueDate").
QString ublProblemDetail(const common::sy_util::XmlProblem &problem);

} // namespace zorvu::eservices
