#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QString>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::pickers {

// The refusal of a correction on an item that is not a payment (posting kind 3 or 4).
QString invoiceCorrectionRefusal();
// Whether the current open item may have its invoice number corrected: a payment.
bool isCorrectablePayment(const core::Recordset &items);

// The typed new invoice number: empty is refused (field "tdbt_work_rac").
core::Validation invoiceNumberProblem(const QString &typed);

// Corrects the invoice number of the current open item (FOST_* fields): its ledger line in
// FPGP and the year of FOST_DAT, found by FPGP_ISP, FPGP_RBR, FPGP_POZ, FPGP_KON, FPGP_ANS
// and the old FPGP_RAC (the first such line only), gets the new number exactly as typed and
// is committed; only then does the item's row get it too. A number equal to the old one
// runs no statement. A year outside 1901 to 2998, a missing table, no matching line or a
// refused write, or no open database, leave the ledger and the row as they were and give a failure.
core::Status correctInvoiceNumber(core::SyLibClsDataBase *db, core::Recordset &items,
                                  const QString &newNumber);

} // namespace zorvu::pickers
