#pragma once

#include "sy_table_init.h"

#include <core/engine/result.h>

#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::schema {

// One-row procedures of the seeds: each adds one row started from the empty values of the
// table's fields. False when the row was left out.
// A bank of DBAN: active (DBAN_AKT 0), written by "admin".
bool AddBankRow(SeedTable &rs, const QString &code, const QString &name, const QString &bic,
                const QString &vbdi, const QString &street, const QString &country,
                const QString &postalCode, const QString &place, const QString &oib,
                const QString &web);
// A unit of measure of DJMJ with its e-invoice code (empty where it has none); the time of
// writing goes to DJMJ_TIMESTAMP.
bool AddUnitOfMeasureRow(SeedTable &rs, const QString &code, const QString &name,
                         const QString &eInvoiceCode);

// The seeds: each empties its table, writes its built-in rows in their fixed order and
// returns true; a row that fails is left out and the others go on.
bool SeedBanks(core::SyLibClsDataBase &db);              // DBAN, 21 Croatian banks
bool SeedPaymentMethods(core::SyLibClsDataBase &db);     // DVPL, 9 methods
bool SeedUnitsOfMeasure(core::SyLibClsDataBase &db);     // DJMJ, 19 units
bool SeedPartnerRatingBands(core::SyLibClsDataBase &db); // DRTG, 6 bands of days overdue
bool SeedAnalyticsKinds(core::SyLibClsDataBase &db);     // FANA, kind 1 "partneri"
// DCFG: one settings row with every setting at zero or empty. No table definition runs it.
bool SeedCompanyConfiguration(core::SyLibClsDataBase &db);
// Ignores its database and returns true.
bool ReturnTrue(core::SyLibClsDataBase &db);

// Adds the bank `code` to DBAN of `db`, or changes the name, BIC, VBDI and address of the
// bank of that code; its OIB, web address, active mark and user stay. The code is bound,
// without its trailing blanks. One row written; a failure (no table, a code or value too
// long for its field) is returned and nothing is written.
core::Status UpsertBank(core::SyLibClsDataBase &db, const QString &code, const QString &name,
                        const QString &bic, const QString &vbdi, const QString &street,
                        const QString &country, const QString &postalCode, const QString &place);
// The same on the open company's database.
core::Status UpsertBank(const QString &code, const QString &name, const QString &bic,
                        const QString &vbdi, const QString &street, const QString &country,
                        const QString &postalCode, const QString &place);

// The seeds above by name, as the table definitions run them.
SeedList masterDataSeeds();

} // namespace zorvu::schema
