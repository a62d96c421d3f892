#pragma once

#include "sy_table_init.h"

#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::schema {

// One-row procedures of the payroll code-list seeds: each adds one row started from the
// empty values of the table's fields, sets the values given, the active mark 0 and the user
// "admin" (the working-time codes: an empty user and the time of writing). False when the
// row was left out.

// An income type of ODTPRI. The position text is taken and stored nowhere; the note is cut
// to 255 characters.
bool AddPayrollIncomeTypeRow(SeedTable &rs, int code, const QString &name, int type, int hours,
                             int amount, const QString &amountKind, int performance,
                             float coefficient, int uomr, int uzzs, int reducedContributions,
                             float contributionCoefficient, const QString &position,
                             const QString &recipientMark, const QString &receiptMark,
                             const QString &note);
// A contribution of ODTDOP with the payee data of its payment order.
bool AddPayrollContributionRow(SeedTable &rs, int code, const QString &name, int kind, float rate,
                               const QString &templateCode, const QString &payeeName,
                               const QString &payeePlace, const QString &payeeAddress,
                               const QString &payeeAccount, const QString &payeeIban,
                               const QString &model, const QString &referenceStart,
                               const QString &purpose, const QString &description);
// A personal tax allowance of ODTOLA.
bool AddTaxAllowanceRow(SeedTable &rs, int code, const QString &name, float coefficient);
// A working-time code of ODSRVD with the income type it counts as (0: none).
bool AddWorkingTimeCodeRow(SeedTable &rs, int position, const QString &name, const QString &mark,
                           int incomeType);

// The seeds: each empties its table, writes its built-in rows in their fixed order and
// returns true; a row that fails is left out and the others go on.
bool SeedPayrollIncomeTypes(core::SyLibClsDataBase &db); // ODTPRI, 46 income types
// ODTDOP, 4 contributions (IBAN made from the account), then in ODTNZP of the same database
// a payment-order template for each contribution whose template is missing (looked up by the
// code padded to 20): payer the open company, currency "HRK" before working year 2023 and
// the home currency from then on. A value its field refuses leaves only that field empty.
bool SeedPayrollContributions(core::SyLibClsDataBase &db);
bool SeedTaxAllowances(core::SyLibClsDataBase &db);           // ODTOLA, 14 coefficients
bool SeedAllowancesAndDeductions(core::SyLibClsDataBase &db); // ODTNIO, sick leave of the fund
// The lists of the contribution report: ODVOBR (14), ODVOBV (15), ODVOSI (29), ODVSTA (6).
bool SeedCalculationKinds(core::SyLibClsDataBase &db);
bool SeedObligorKinds(core::SyLibClsDataBase &db);
bool SeedInsuranceBases(core::SyLibClsDataBase &db);
bool SeedServicePeriodKinds(core::SyLibClsDataBase &db);
bool SeedWorkingTimeCodes(core::SyLibClsDataBase &db); // ODSRVD, 21 codes

// The seeds above by name, as the table definitions run them.
SeedList payrollCodeListSeeds();

} // namespace zorvu::schema
