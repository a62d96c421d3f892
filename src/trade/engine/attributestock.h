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

// The article's stock in the unit up to `upTo`, one row of `rs` (a TmpRs921 set, opened) per
// value of attribute `attribute` (1 to 5; any other number adds nothing): received, issued and
// the balance. Receipts are taken first, then the other movements, each in date order, so a
// row shows its latest receipt (or, never received, its first movement). The lines of the
// document being edited (`currentUnit`, `currentKind`, `currentNumber`; no document when the
// kind is empty) are left out. Values are compared trimmed. The set comes back sorted by
// ROAT_DAT on its first row. A failed read is logged ("sy_rk_atrib"), shown and returned.
core::Status sy_rk_atrib(core::Recordset &rs, core::SyLibClsDataBase &db, int year,
                         const QString &unit, const QString &article, const QDate &upTo,
                         int attribute, const QString &currentUnit, const QString &currentKind,
                         int currentNumber);

} // namespace zorvu::trade
