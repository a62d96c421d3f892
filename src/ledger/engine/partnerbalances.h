#pragma once

#include "openitems.h"

#include <core/engine/money.h>

#include <QDate>
#include <QString>

#include <cstdint>

namespace zorvu::core {
class SyLibClsDataBase;
}

// One figure about a partner each, read from the company database; nothing is written. A
// failure of the function's own statements is logged under the function's name and the module
// "sy_ufin", shown, and gives 0; a failed open-items calculation leaves its set empty, so the
// sum over it is 0 as well.
namespace zorvu::ledger::sy_ufin {

// The size of the partner's ledger balance (the larger side less the other) over FPGP<year>
// on `account` (empty: every account), without a date limit. Without an opening balance the
// previous year's totals count too: in the changeover year divided by 7.5345 and rounded to
// cents, otherwise as they stand. Totals are summed by the database, rounded to 4 places.
core::Money StanjePartnera(const QString &partner, const QString &account,
                           std::int16_t openingBalanceMode, core::SyLibClsDataBase &db,
                           const OpenItemsSettings &settings);

// The partner's due debt on account 1200 (the account argument is not used) today: debit less
// credit of the due open items. Customer profile 14 counts an invoice row only from its fourth
// day past due; payment rows always count.
core::Money StanjePartneraDospjeloDugovanje(const QString &partner, const QString &unusedAccount,
                                            std::int16_t openingBalanceMode,
                                            core::SyLibClsDataBase &db,
                                            const OpenItemsSettings &settings);

// The partner's advance invoices (PPRO<year> lines of kind "Z"): the year's own and those of up
// to five years before, back to the first year without a table. Amounts of 2022 and earlier
// are divided by 7.5345 from 2023 on, each held at 4 places; the total is rounded to cents.
core::Money StanjePartneraOtvoreniPredujmovi(const QString &partner, core::SyLibClsDataBase &db,
                                             const OpenItemsSettings &settings);

// Debit less credit of the partner's open items up to `toDate` on `account`, or on every
// account kept by partner (FKON_ANA 1) when it is empty.
core::Money StanjeKupca(const QString &partner, const QString &account, const QDate &toDate,
                        std::int16_t itemMode, std::int16_t openingBalanceMode,
                        core::SyLibClsDataBase &db, const OpenItemsSettings &settings);

// a × c / b in single precision; 0 when b is 0.
float ScaleByRatio(float a, float b, float c);

} // namespace zorvu::ledger::sy_ufin
