#pragma once

#include "sylibedokument.h"

#include <core/engine/result.h>

#include <QByteArray>
#include <QString>

#include <memory>

struct _xmlNode;

namespace zorvu::eservices {

// The largest received file the reader loads; e-invoices with their embedded PDFs stay far
// below it.
inline constexpr qint64 MaxReceivedEInvoiceBytes = 64LL * 1024 * 1024;

// A received e-invoice read from memory: a bare UBL Invoice or CreditNote, or an intermediary's
// OutgoingInvoicesData or OutgoingDocumentsData envelope, into a new model with its own lines
// recordset (PPOS_ columns). Parsed safely: no network, no DTD, no entity substitution.
// `path` only names the file in the load failure's text ("... Učitavanje datoteke <path> nije
// uspjelo!"). A value that does not read as a number fails with the element named.
[[nodiscard]] core::Result<std::unique_ptr<SyLibEDokument>>
readReceivedEInvoice(const QByteArray &document, const QString &path);

namespace sy_util {

// Reads the file (at most MaxReceivedEInvoiceBytes) into a new model and replaces `doc` with
// it. On failure `doc` stays as it was, the failure is shown (the parser's code, reason,
// position, line and column when it names them) and the answer is false. An attachment's
// `filename` is kept as text only: a caller saving it uses a sanitised base name in a folder
// of its own choosing.
bool ReadReceivedEInvoice(const QString &path, std::unique_ptr<SyLibEDokument> &doc);

// Reads one UBL invoice element into `doc`: header, parties, payment, charges, tax total with
// its breakdown from index 0, totals, attachments and a new lines recordset of its InvoiceLine
// children. Fails on a value that does not read as a number; `doc` then holds what was read.
[[nodiscard]] core::Status ReadUblInvoiceNode(const _xmlNode *node, SyLibEDokument &doc);

} // namespace sy_util

} // namespace zorvu::eservices
