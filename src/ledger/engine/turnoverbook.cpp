/*
 * Keeps the turnover book in step with one VAT-book row by rewriting or deleting the book rows
 * that carry its reference. Both operations first ask turnoverTableFor whether there is anything
 * to do, and an empty name ends them with true. They build the reference from the row's current
 * PDVK_TISP, PDVK_TRBR and PDVK_TPOZ, so rows booked under earlier values of these fields are not
 * found.
 */
#include "turnoverbook.h"

#include "bookrows.h"
#include "vatbookslots.h"

#include <common/engine/recordhelpers.h>
#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>

#include <vector>

namespace zorvu::ledger::sy_ufin {

using namespace Qt::StringLiterals;

namespace {

// The book table of `year` when the VAT-book row has turnover rows and the table exists;
// empty otherwise.
QString turnoverTableFor(core::SyLibClsDataBase &db, int year, const core::Recordset &vatRow)
{
    // The set is tested for being open and on a row before PDVK_X is read from it.
    if (!vatRow.isOpen() || vatRow.currentViewRow() < 0 ||
        vatRow.value(u"PDVK_X"_s).toInt() == IncomingInvoiceBook)
        return {};
    const QString table = core::perYearTableName(u"KPRO"_s, year);
    return db.DatabaseTable_Exist2(db.Connection(), table) ? table : QString();
}

QString turnoverReferenceOf(const core::Recordset &vatRow)
{
    return TurnoverReference(vatRow.text(u"PDVK_TISP"_s), vatRow.value(u"PDVK_TRBR"_s).toLongLong(),
                             vatRow.value(u"PDVK_TPOZ"_s).toLongLong());
}

bool writeTurnoverRow(core::Recordset &row, const QString &reference, const QString &partner,
                      const VatBookSlot &slot)
{
    // A slot without a valid date gets the empty value that fits the KPRO_DAT field.
    const QVariant date =
        slot.date.isValid()
            ? QVariant(slot.date)
            : common::sy_util::GetEmptyFieldValue(row.field(row.fieldIndex(u"KPRO_DAT"_s)));
    // A slot reference R and partner P give "R - P", and without a reference just "P". The cut to
    // 120 characters below takes from the end, so the partner's name is shortened first.
    const QString text =
        (slot.reference.isEmpty() ? QString() : slot.reference + u" - "_s) + partner;
    // Method 1 is cash and every other value goes to KPRO_OST. A cash payment of 120.00 gives
    // KPRO_GOT 120.00, KPRO_OST 0 and KPRO_SUK 120.00, so the first two always add up to the
    // third.
    const bool cash = slot.method == 1;
    return row.setValue(u"KPRO_DAT"_s, date) && row.setValue(u"KPRO_TEM"_s, reference) &&
           row.setValue(u"KPRO_TXT"_s, text.left(120)) &&
           row.setValue(u"KPRO_GOT"_s, QVariant::fromValue(cash ? slot.amount : core::Money())) &&
           row.setValue(u"KPRO_OST"_s, QVariant::fromValue(cash ? core::Money() : slot.amount)) &&
           row.setValue(u"KPRO_SUK"_s, QVariant::fromValue(slot.amount));
}

} // namespace

bool UpdateTurnoverBook(core::SyLibClsDataBase &db, int year, const core::Recordset &vatRow)
{
    const QString table = turnoverTableFor(db, year, vatRow);
    if (table.isEmpty())
        return true;
    const QString reference = turnoverReferenceOf(vatRow);
    const QString partner = vatRow.text(u"PDVK_NPAR"_s);
    // Unpaid slots are skipped and the rest close up: with slots 1 and 3 paid, the book gets two
    // rows, numbered 0 and 1 below.
    std::vector<VatBookSlot> paid;
    for (int slot = 1; slot <= VatBookSlotCount; ++slot)
        if (VatBookSlot value = readVatSlot(vatRow, slot); value.isPaid())
            paid.push_back(std::move(value));

    // Declared before the record set, so on an early return the set is destroyed first and the
    // guard last.
    core::TransactionGuard guard(db.Connection());
    core::Recordset book;
    return guard.isActive() &&
           book.open(db,
                     u"SELECT * FROM "_s + table +
                         u" WHERE KPRO_TEM = ? ORDER BY KPRO_TEM,KPRO_DAT,AUTOID"_s,
                     {reference}, core::LockType::Optimistic) &&
           rewriteRows(book, int(paid.size()),
                       [&](core::Recordset &row, int i) {
                           return writeTurnoverRow(row, reference, partner, paid[std::size_t(i)]);
                       }) &&
           guard.commit();
}

bool DeleteTurnoverBookRows(core::SyLibClsDataBase &db, int year, const core::Recordset &vatRow)
{
    const QString table = turnoverTableFor(db, year, vatRow);
    if (table.isEmpty())
        return true;
    // Finding no rows is no failure: the DELETE then removes nothing and the commit still follows.
    core::TransactionGuard guard(db.Connection());
    core::SqlStatement statement(db);
    if (!guard.isActive() ||
        !statement.prepare(u"DELETE FROM "_s + table + u" WHERE KPRO_TEM = ?"_s))
        return false;
    statement.addBindValue(turnoverReferenceOf(vatRow));
    return statement.exec() && guard.commit();
}

} // namespace zorvu::ledger::sy_ufin
