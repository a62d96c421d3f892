#pragma once

#include "tradebasics.h"

#include <core/engine/result.h>

#include <QDate>
#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::trade {

// Writes the automatic price-change record of a calculation (unit, kind, number) in a retail
// or catering unit that keeps one (PJED_TIP 5 or 6, PJED_APC 1) under the price-change kind
// its document kind names (RISP_APC): for each stock-keeping line whose price with VAT differs
// from the last receipt's before the calculation, and of which the unit held a quantity, a
// stock line of quantity 0 carrying the change of value (PDOK<yyyy>, header ZDOK<yyyy>) and a
// record line with old and new prices and values (PZAP<yyyy>, header ZZAP<yyyy>). Values are
// quantity x price rounded once to 2 places, half to even. A rerun rewrites the record in
// place and removes what no longer qualifies. Every date written is `recordDate`. Runs in one
// transaction: a failure rolls back, is logged and returned; a unit or kind outside the gates
// writes nothing and succeeds.
core::Status WriteAutoPriceChangeRecord(core::SyLibClsDataBase &db, const TradeSettings &settings,
                                        const QString &unit, const QString &kind, int number,
                                        const QDate &recordDate);

} // namespace zorvu::trade
