#pragma once

#include "tradebasics.h"

#include <core/engine/result.h>

#include <QDate>
#include <QString>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::trade {

// The document being edited: its stored lines are left out and its current lines (`lines`,
// rows with PDOK_ fields) taken instead. No document when `kind` is empty; an empty `unit`
// is the unit asked about.
struct EditedDocument
{
    QString unit;
    QString kind;
    int number = 0;
    core::Recordset *lines = nullptr;
};

// How much of each receipt transaction (PDOK_TRID) of the article in the unit is open up to
// `toDate`, one row of `rs` (a TmpRs905 set, opened; rows already in it take part) per
// transaction. While the working year has no opening stock posted (a line of a kind of class
// RISP_VRS 110) the whole previous year is read as well. Receipts are merged before the other
// lines, so a row shows its earliest receipt and the last receipt's price. `itemMode` 2 keeps
// every transaction with its totals; otherwise only those whose received and issued quantities
// differ at 3 decimals stay, with the open quantity. An empty `transactionId` takes every
// transaction. Sorted by ROST_DAT,ROST_TRID on the first row. A failing step is logged
// ("OtvoreneStavkeRost"), shown, and the others still run; the first failure is returned.
core::Status OtvoreneStavkeRost(core::Recordset &rs, core::SyLibClsDataBase &db,
                                const TradeSettings &settings, const QString &unit,
                                const QString &article, const QDate &toDate,
                                const QString &transactionId, int itemMode,
                                const EditedDocument &document = {});

// The same per batch (a TmpRs906 set): a stored line carries up to eight batches in PDOK_A01
// to PDOK_A08 (code in characters 1 to 20, quantity in thousandths in 21 to 32), a line
// without any its whole quantity under the empty code. Sorted by LOST_DAT,LOST_LOT, newest
// first under DcfgKor 1. Failures are logged as "OtvoreneStavkePlot".
// The carry-over variant reads as OtvoreneStavkeRost does; the window variant reads the
// working year only, from the fifth receipt counted from the last.
core::Status OtvoreneStavkePlotPrijenos(core::Recordset &rs, core::SyLibClsDataBase &db,
                                        const TradeSettings &settings, const QString &unit,
                                        const QString &article, const QDate &toDate, int itemMode,
                                        const EditedDocument &document = {});
core::Status OtvoreneStavkePlot(core::Recordset &rs, core::SyLibClsDataBase &db,
                                const TradeSettings &settings, const QString &unit,
                                const QString &article, const QDate &toDate, int itemMode,
                                const EditedDocument &document = {});

} // namespace zorvu::trade
