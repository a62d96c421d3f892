#pragma once

#include <core/engine/result.h>

#include <QDate>
#include <QString>

#include <functional>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::partners {

// A status change of a code range: every partner from `fromCode` to `toCode` (compared as
// text) whose status is `oldStatus` (empty: without a status) gets `newStatus` and `date`.
struct StatusChange
{
    QString fromCode, toCode;
    QString oldStatus, newStatus; // one character, or empty
    QDate date;
};

// The status of a status list entry: its first character ("P - Predopomena" gives "P").
QString StatusOfEntry(const QString &entry);

// Writes the status change in one transaction; the status note PART_NSTA stays. The number
// of partners changed; on a failure none is.
core::Result<int> ChangePartnerStatus(core::SyLibClsDataBase &db, const StatusChange &change);

// The kind the ledger gives a partner from the accounts it was posted on: a "120" account
// (by its first three characters) makes a customer (1), a "220" account a supplier (2), both
// make 0; `found` is -1 while neither was seen.
int KindAfterAccount(int found, const QString &account);

// Sets every partner's kind (PART_VRS) from its ledger lines of FPGP<year> and the
// `yearsBack` years before (a year without a ledger table is passed over); a partner with no
// line on such an account keeps its kind. One transaction: on a failure nothing is written.
// `progress` hears the share of partners done (0-100) as the run goes.
core::Status UpdatePartnerKinds(core::SyLibClsDataBase &db, int year, int yearsBack,
                                const std::function<void(int)> &progress = {});

} // namespace zorvu::partners
