/*
 * Takes payments out of the VAT book in two ways. ClearDocumentPaymentsInVatBook empties the slots
 * that refer to one ledger document, in whichever rows they occur, and totals those rows again.
 * ClearInvoicePaymentsInVatBook rebuilds the slots of one invoice's row from the payment lines in
 * the ledger and then, as the settings ask, brings the receipts and turnover books into line. Both
 * leave the thirteenth slot as it is but count it in PDVK_9UKI, and both return true when the year
 * has no VAT book.
 */
#include "vatbookclearing.h"

#include "receiptsbook.h"
#include "turnoverbook.h"
#include "vatbookslots.h"

#include <core/engine/appservices.h>
#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/tabledef.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>

#include <QStringList>

namespace zorvu::ledger::sy_ufin {

using namespace Qt::StringLiterals;

namespace {

// The VAT book of `year` when it exists; empty otherwise.
QString vatBookTable(core::SyLibClsDataBase &db, int year)
{
    const QString table = core::perYearTableName(u"PDVK"_s, year);
    return db.DatabaseTable_Exist2(db.Connection(), table) ? table : QString();
}

// The key of a VAT-book row, its thirteen slots and their total.
QString slotColumns()
{
    // clearDocumentSlots works on a set holding just these columns, so a field it comes to need
    // has to be added here.
    QStringList columns = {u"AUTOID"_s, u"PDVK_X"_s, u"PDVK_TISP"_s, u"PDVK_TRBR"_s,
                           u"PDVK_TPOZ"_s};
    for (int slot = 1; slot <= VatBookSlotCount; ++slot)
        for (char part : {'D', 'I', 'N', 'V'})
            columns << vatSlotField(slot, part);
    columns << u"PDVK_9UKI"_s;
    return columns.join(u',');
}

// Empties the matching slots where they stand, without moving the others up: if the document owns
// slot 2 of three, slots 1 and 3 keep their places. The total is then formed afresh from the
// slots, not reduced by the amounts removed.
bool clearDocumentSlots(core::Recordset &row, const QString &prefix)
{
    for (int slot = 1; slot <= VatBookRebuiltSlots; ++slot)
        if (row.text(vatSlotField(slot, 'V')).startsWith(prefix) && !clearVatSlot(row, slot))
            return false;
    const auto total = vatSlotTotal(row);
    if (!total)
        return false;
    // Half to even means that 10.125 becomes 10.12 and 10.135 becomes 10.14.
    const auto cents = total->roundedHalfEven(2);
    if (!cents)
        return false;
    // The total is set only when it differs from the stored one.
    if (*cents != row.money(u"PDVK_9UKI"_s) &&
        !row.setValue(u"PDVK_9UKI"_s, QVariant::fromValue(*cents)))
        return false;
    return row.update();
}

// Fills slots 1 to 12 of the current row of `vatRow` from the invoice's payment lines.
bool refillSlots(core::SyLibClsDataBase &db, int year, core::Recordset &vatRow, int book,
                 VatShareCodes shareCodes)
{
    // All twelve are emptied first, so an invoice with fewer payments than before keeps none of
    // the old ones.
    for (int slot = 1; slot <= VatBookRebuiltSlots; ++slot)
        if (!clearVatSlot(vatRow, slot))
            return false;
    // The sum starts from the thirteenth slot, which is not rebuilt: with 20.00 there and payments
    // of 50.00 and 30.00, PDVK_9UKI becomes 100.00.
    core::Money total = vatRow.money(vatSlotField(VatBookSlotCount, 'I'));

    const QString ledger = core::perYearTableName(u"FPGP"_s, year);
    core::Recordset lines;
    // Without a ledger table the set stays closed and the loop below does not run, so the row is
    // saved with empty slots and the thirteenth slot's amount as its total.
    if (db.DatabaseTable_Exist2(db.Connection(), ledger)) {
        const auto &dialect = core::SqlDialect::forConnection(db.Connection());
        if (!lines.open(db,
                        u"SELECT FPGP_ISP,FPGP_RBR,FPGP_POZ,FPGP_DAT,FPGP_VPL,FPGP_DUG,FPGP_POT "
                        u"FROM "_s +
                            ledger + u" WHERE "_s + dialect.left(u"FPGP_ANS"_s, 10) +
                            u" = ? AND "_s + dialect.left(u"FPGP_RAC"_s, 20) +
                            u" = ? AND FPGP_VPR = ? ORDER BY FPGP_DAT,FPGP_RBR,FPGP_POZ"_s,
                        {core::boundKey(vatRow.text(u"PDVK_PAR"_s), 10),
                         core::boundKey(vatRow.text(u"PDVK_RAC"_s), 20),
                         book == IncomingInvoiceBook ? 3 : 4}))
            return false;
    }
    // The slot number moves on only after a line is written, so lines with a zero amount leave no
    // gap. The upper bound keeps the loop from running into the thirteenth slot.
    int slot = 1;
    for (bool more = lines.isOpen() && lines.moveFirst(); more && slot <= VatBookRebuiltSlots;
         more = lines.moveNext() && !lines.isEOF()) {
        // Incoming invoices are paid on the debit side (posting kind 3) and outgoing ones on the
        // credit side (kind 4), so the column has to match the kind chosen in the query.
        const core::Money amount =
            lines.money(book == IncomingInvoiceBook ? u"FPGP_DUG"_s : u"FPGP_POT"_s);
        if (amount.isZero())
            continue;
        VatBookSlot paid;
        paid.date = lines.value(u"FPGP_DAT"_s).toDateTime();
        paid.amount = amount;
        paid.method = std::int16_t(lines.value(u"FPGP_VPL"_s).toInt());
        paid.reference =
            LedgerLineReference(lines.text(u"FPGP_ISP"_s), lines.value(u"FPGP_RBR"_s).toLongLong(),
                                lines.value(u"FPGP_POZ"_s).toLongLong());
        // A missing or negative share code becomes 0. With ZeroOnOutgoing any other code on an
        // outgoing invoice does too: a 2 turns into 0 there but stays 2 on an incoming one.
        const QVariant share = vatRow.value(vatSlotShareField(slot));
        const bool zeroShare = share.isNull() || share.toInt() < 0 ||
                               (shareCodes == VatShareCodes::ZeroOnOutgoing &&
                                book == OutgoingInvoiceBook && share.toInt() != 0);
        // An overflowing sum fails here, before the slot is written.
        const auto sum = core::Money::checkedAdd(total, amount);
        if (!sum || !writeVatSlot(vatRow, slot, paid) ||
            (zeroShare && !vatRow.setValue(vatSlotShareField(slot), 0)))
            return false;
        total = *sum;
        ++slot;
    }
    return vatRow.setValue(u"PDVK_9UKI"_s, QVariant::fromValue(total)) && vatRow.update();
}

} // namespace

bool ClearDocumentPaymentsInVatBook(core::SyLibClsDataBase &db, int year, const QString &kind,
                                    qint64 number)
{
    const QString table = vatBookTable(db, year);
    if (table.isEmpty())
        return true;
    const QString prefix = LedgerDocumentPrefix(kind, number);
    const auto &dialect = core::SqlDialect::forConnection(db.Connection());
    // Each slot adds one condition and one value, so the placeholders and the bound values stay in
    // step. Comparing the first characters for equality, not with LIKE, keeps a % or _ in the
    // prefix from acting as a wildcard.
    QStringList conditions;
    QVariantList values;
    for (int slot = 1; slot <= VatBookRebuiltSlots; ++slot) {
        conditions << dialect.left(vatSlotField(slot, 'V'), int(prefix.size())) + u" = ?"_s;
        values << prefix;
    }

    core::TransactionGuard guard(db.Connection());
    core::Recordset rows;
    if (!guard.isActive() || !rows.open(db,
                                        u"SELECT "_s + slotColumns() + u" FROM "_s + table +
                                            u" WHERE "_s + conditions.join(u" OR "_s),
                                        values, core::LockType::Optimistic))
        return false;
    // A row is returned once even if several of its slots match, since clearDocumentSlots goes
    // through all of them. The receipts and turnover books are not updated on this path.
    for (bool more = rows.moveFirst(); more && !rows.isEOF(); more = rows.moveNext())
        if (!clearDocumentSlots(rows, prefix))
            return false;
    return guard.commit();
}

bool ClearInvoicePaymentsInVatBook(core::SyLibClsDataBase &db, int year, const QString &partner,
                                   const QString &invoice, std::int16_t postingKind,
                                   VatShareCodes shareCodes)
{
    const QString table = vatBookTable(db, year);
    if (table.isEmpty())
        return true;
    // Posting kinds 1 and 3 belong to the incoming book, and any other value is taken as outgoing.
    const int book =
        postingKind == 1 || postingKind == 3 ? IncomingInvoiceBook : OutgoingInvoiceBook;
    const auto &dialect = core::SqlDialect::forConnection(db.Connection());

    // The book updates called below open guards of their own inside this one, so a failure in the
    // turnover book also undoes the slots and the receipts book.
    core::TransactionGuard guard(db.Connection());
    core::Recordset vatRow;
    if (!guard.isActive() ||
        !vatRow.open(db,
                     u"SELECT * FROM "_s + table + u" WHERE "_s + dialect.left(u"PDVK_PAR"_s, 10) +
                         u" = ? AND "_s + dialect.left(u"PDVK_RAC"_s, 20) +
                         u" = ? AND PDVK_X = ? ORDER BY PDVK_TISP,PDVK_TRBR,PDVK_TPOZ"_s,
                     {core::boundKey(partner, 10), core::boundKey(invoice, 20), book},
                     core::LockType::Optimistic))
        return false;
    // Without a matching row nothing has been written, so there is nothing to commit. If several
    // rows match, only the first in document order is rebuilt.
    if (!vatRow.moveFirst())
        return true;
    // Has to come before the two books, because both take the payments from the slots of this same
    // row.
    if (!refillSlots(db, year, vatRow, book, shareCodes))
        return false;
    const auto &settings = core::app().settings;
    if (settings.DcfgPdvAkpii == 1 && !UpdateReceiptsExpenditureBook(db, year, vatRow, false))
        return false;
    if (settings.ScfgFinirafinkpr == 1 && !UpdateTurnoverBook(db, year, vatRow))
        return false;
    return guard.commit();
}

} // namespace zorvu::ledger::sy_ufin
