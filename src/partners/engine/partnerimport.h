#pragma once

#include <core/engine/result.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace zorvu::common {
struct XlsxSheet;
}

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::partners {

// The module whose write right a partner import needs.
inline constexpr char16_t PartnerModule[] = u"200103";

// A column definition as the import reads it: the n-th in order fills from sheet column n.
struct ImportDefinition
{
    QString field{};
    int type = 0;
    int size = 0;
};

// The definitions of `table` by ordinal, then field name. None fails with "Definicija polja
// za import nije definirana!".
core::Result<QList<ImportDefinition>> readImportDefinitions(core::SyLibClsDataBase &db,
                                                            const QString &table);

// Fills `preview` (in memory, one field per definition, typed by it) with the sheet's rows,
// sheet column n into field n. Refused without a `PART_SIF` definition ("Definicija polja za
// import ne sadrži šifru partnera (PART_SIF)!"); a sheet with more columns than definitions,
// or a value its field cannot take (type or size), fails the load.
core::Status loadPartnerPreview(core::Recordset &preview,
                                const QList<ImportDefinition> &definitions,
                                const common::XlsxSheet &sheet);

// What an import did: the rows that could not be written, each failure's detail for the log.
struct ImportOutcome
{
    int failed = 0;
    QStringList failures{};
};

// Writes the preview into `PART` by partner code: an existing partner takes the preview's
// fields (but AUTOID and the code), a new code is added with every other field empty; a
// partner without a delivery address gets "001" from its own name and address. A row without
// a code counts as failed. Each row is its own transaction, so a failed row leaves nothing half
// written and the next row runs.
ImportOutcome importPartners(core::SyLibClsDataBase &db, core::Recordset &preview);

// The final message of an import: the success text when nothing failed, otherwise the
// failure text, CR LF, "Broj neuspjelih: " and the count.
QString importOutcomeText(const ImportOutcome &outcome, const QString &success,
                          const QString &withErrors);

// One row of an e-invoice recipients workbook: sheet columns B to E.
struct EInvoiceRecipient
{
    QString oib{};
    QString name{};
    QString mail{};
    QString status{};
};

QList<EInvoiceRecipient> eInvoiceRecipients(const common::XlsxSheet &sheet);

// Marks every partner whose `PART_OIB` equals a row's OIB exactly (as read: no trimming) as
// an e-invoice partner with the row's address (cut to 255; `PART_EMA`, cut to 50, only when
// it was empty). Rows whose address sy_util::IsValidEmail rejects are skipped. Each row is
// its own transaction.
ImportOutcome importEInvoiceRecipients(core::SyLibClsDataBase &db,
                                       const QList<EInvoiceRecipient> &recipients);

} // namespace zorvu::partners
