#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::ledger {

// The renumbering's criteria: with `renumber` clear the run changes nothing.
struct RenumberCriteria
{
    bool renumber = false;
    QString desk{};
    QDate from{};
    int receiptsStart = 0;
    int paymentsStart = 0;
};

// The checks after the desk code's own (which shows its message): the date, then for
// receipts and payment slips in turn the start number above 0 and above the number of the
// latest slip of that kind and desk dated before the date; a start number is refused the same
// way when any number it would give equals the number of such an earlier slip. Fields:
// "tdbd_krit_rrbr_dat", "tdbn_krit_rrbr_prb_upl", "tdbn_krit_rrbr_prb_isp". Nothing to check
// with `renumber` clear.
core::Validation validateRenumbering(core::SyLibClsDataBase &db, int year,
                                     const RenumberCriteria &criteria);

// Gives the receipts, then the payment slips, of the desk dated on or after the date new
// numbers in date order (on one date in the order of their old numbers): first 910000 + n
// (920000 + n for payment slips), then the start number on. Only PFBL_RBR changes. One
// transaction: a failed write rolls everything back and fails with a Croatian text.
core::Status RenumberSlips(core::SyLibClsDataBase &db, int year, const RenumberCriteria &criteria);

} // namespace zorvu::ledger
