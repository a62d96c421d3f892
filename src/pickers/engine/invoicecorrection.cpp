/*
 * Replaces the invoice number of a payment in the ledger table of its year and then in the open
 * item itself. isCorrectablePayment and invoiceNumberProblem are separate checks that
 * correctInvoiceNumber does not repeat, so the caller runs them first. The ledger change is
 * committed before the item is touched, which is why a failure after that point is reported
 * differently from the earlier ones.
 */
#include "invoicecorrection.h"

#include <common/engine/textconversion.h>

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

#include <QDateTime>

namespace zorvu::pickers {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString NotCorrected = u"Broj računa nije ispravljen: stavka glavne knjige nije pronađena!"_s;

constexpr int FirstYear = 1901;
constexpr int LastYear = 2998;

// A key as the ledger line holds it: cut to its column's width, without trailing blanks.
QString keyOf(const core::Recordset &items, const QString &field, int width)
{
    return core::rightTrimmed(common::sy_util::PadRight(items.text(field), width));
}

core::Status notCorrected(const QString &detail)
{
    // The fixed text is the same for every refusal; only the detail tells the causes apart.
    return core::Failure{NotCorrected, detail};
}

} // namespace

QString invoiceCorrectionRefusal()
{
    return u"Ispravak broja računa dozvoljen samo za stavke plaćanja (VP=3 ili VP=4)!"_s;
}

bool isCorrectablePayment(const core::Recordset &items)
{
    const QVariant kind = items.value(u"FOST_VPR"_s);
    return !kind.isNull() && (kind.toInt() == 3 || kind.toInt() == 4);
}

core::Validation invoiceNumberProblem(const QString &typed)
{
    if (typed.isEmpty())
        return core::FieldProblem{u"tdbt_work_rac"_s, u"Novi broj računa mora biti popunjen!"_s};
    return std::nullopt;
}

core::Status correctInvoiceNumber(core::SyLibClsDataBase *db, core::Recordset &items,
                                  const QString &newNumber)
{
    if (items.currentViewRow() < 0)
        return notCorrected(u"no current open item"_s);
    const QString oldNumber = items.text(u"FOST_RAC"_s);
    // The comparison is exact, so a change of letter case or of blanks alone still counts as a new
    // number.
    if (newNumber == oldNumber)
        return core::Status::success();
    const QDateTime dated = items.value(u"FOST_DAT"_s).toDateTime();
    // A null or invalid date becomes year 0, which the range check below refuses along with real
    // years out of range.
    const int year = dated.isValid() ? dated.date().year() : 0;
    if (year < FirstYear || year > LastYear)
        return notCorrected(u"open item without a ledger year: "_s + QString::number(year));
    // An item dated in 2024 leads to the table FPGP2024. A table name cannot be bound as a
    // parameter, so it is joined into the statement from the checked year.
    const QString table = u"FPGP"_s + QString::number(year);
    if (!db || !db->isOpen())
        return notCorrected(u"no company database is open"_s);
    if (!db->DatabaseTable_Exist2(db->Connection(), table))
        return notCorrected(u"no ledger-line table "_s + table);

    // The early returns below contain no rollback of their own; they leave the unfinished
    // transaction to this guard. The recordset is declared after it and is therefore destroyed
    // first.
    core::TransactionGuard transaction(db->Connection());
    if (!transaction.isActive())
        return notCorrected(u"the ledger transaction could not begin"_s);
    core::Recordset line;
    const bool opened =
        line.open(*db,
                  u"SELECT * FROM "_s + table +
                      u" WHERE FPGP_ISP = ? AND FPGP_RBR = ? AND FPGP_POZ = ? AND FPGP_KON = ?"
                      u" AND FPGP_ANS = ? AND FPGP_RAC = ?"_s,
                  {keyOf(items, u"FOST_ISP"_s, 3), items.value(u"FOST_RBR"_s).toInt(),
                   items.value(u"FOST_POZ"_s).toInt(), keyOf(items, u"FOST_KON"_s, 8),
                   keyOf(items, u"FOST_ANS"_s, 10), keyOf(items, u"FOST_RAC"_s, 20)},
                  core::LockType::Optimistic);
    if (!opened)
        return notCorrected(line.lastError().description);
    if (line.recordCount() == 0)
        return notCorrected(u"no line of "_s + table + u" holds the open item"_s);
    // Several lines may match the six keys; only the first is changed.
    line.moveFirst();
    if (!line.setValue(u"FPGP_RAC"_s, newNumber) || !line.update()) {
        // The error text is taken before cancelUpdate, which could replace it. It may be empty
        // when the value was refused, and a text about the width stands in for it then.
        const QString why = line.lastError().description;
        line.cancelUpdate();
        return notCorrected(why.isEmpty() ? u"the new number does not fit FPGP_RAC"_s : why);
    }
    if (!transaction.commit())
        return notCorrected(u"the ledger line could not be committed"_s);

    // The ledger is already committed here and can no longer be rolled back, so the failure says
    // that the two now differ instead of claiming that nothing was corrected.
    if (!items.setValue(u"FOST_RAC"_s, newNumber) || !items.update()) {
        items.cancelUpdate();
        return core::unexpectedFailure(u"the ledger line of "_s + table +
                                       u" holds the new number, the open item could not: "_s +
                                       items.lastError().description);
    }
    return core::Status::success();
}

} // namespace zorvu::pickers
