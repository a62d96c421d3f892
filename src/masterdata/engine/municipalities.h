#pragma once

#include "codechange.h"

#include <core/engine/fieldproblem.h>
#include <core/engine/recordset.h>
#include <core/engine/result.h>

#include <QString>

#include <optional>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::masterdata {

// Codes derived from a municipality's 3-digit state code.
QString rsmCode(const QString &stateCode);   // code + its mod-11 digit
QString joppdCode(const QString &stateCode); // "0" + code + the same digit
// "1001005-17" + code + "1200" + the MOD 11,10 digit of "17" + code + "1200"
QString budgetAccount(const QString &stateCode);
// The IBAN of an 18-character account "bbbbbbb-aaaaaaaaaa" (bank code and account number).
QString ibanFromAccount(const QString &account);
// Both control digits right, the dash in place, 18 characters.
bool isValidAccount(const QString &account);

// The payroll key of a municipality code ("018" gives 18); none when the trimmed code is not
// all digits.
std::optional<int> municipalityNumber(const QString &code);

// What the municipality editor saves.
struct MunicipalityValues
{
    QString code;
    QString name;
    QString stateCode;
    QString rsmCode;
    QString joppdCode;
    double lowerRate = 0;
    double higherRate = 0;
    double surtax = 0;
    QString account;
    QString iban;
    QString note;
    bool inactive = false;
};

// The company settings the checks and companions follow.
struct MunicipalityRules
{
    int installationCountry = 1; // DcfgDrz
    bool accountShown = true;    // DcfgNzpIban other than 1
    bool surtaxRows = true;      // JoppdFormVersion other than 2 (before 2024)
    int year = 0;                // the business year
};

MunicipalityRules currentMunicipalityRules();

// The editor's checks, in order (the code must also be a number for the payroll keys); the
// problem names the field at fault.
core::Validation validateMunicipality(const MunicipalityValues &values,
                                      const MunicipalityRules &rules);

// The companion rows of a municipality as its editor read them when it loaded: each row's
// values, empty for a row that did not stand then.
struct CompanionsAsRead
{
    QString code;
    core::RowSnapshot incomeTax;
    core::RowSnapshot surtax;
    core::RowSnapshot incomeTaxTemplate;
    core::RowSnapshot surtaxTemplate;
};
// Reads them for `code` (a code that is not a number has no payroll rows).
core::Result<CompanionsAsRead> readCompanions(core::SyLibClsDataBase &db, const QString &code);

// Brings the income-tax row, the surtax row (before 2024) and their payment-order templates
// in step with a saved municipality: missing ones are made, an existing one gets only its
// rates, note or account. Runs inside the caller's transaction. With `asRead` (of the same
// code) a row is written only while it still holds what the editor read: a row changed or
// added since fails with core::RowChangedText, one deleted since with core::RowDeletedText.
core::Status storeMunicipalityCompanions(core::SyLibClsDataBase &db,
                                         const MunicipalityValues &values,
                                         const MunicipalityRules &rules,
                                         const CompanionsAsRead *asRead = nullptr);

// The employees that name the municipality as residence or work place.
core::Result<bool> municipalityInUse(core::SyLibClsDataBase &db, const QString &code);

// Deletes the income-tax row, the "POR." template, the surtax row, the "PRZ." template and
// the municipality row (by AUTOID when given, else by code), in one transaction.
core::Status deleteMunicipality(core::SyLibClsDataBase &db, const QString &code,
                                const QVariant &autoId);

// The payroll rates shown for a municipality: those of its income-tax and surtax rows.
struct PayrollRates
{
    std::optional<double> lowerRate;
    std::optional<double> higherRate;
    std::optional<double> surtax;
    QString note;
};
PayrollRates payrollRates(core::SyLibClsDataBase &db, const QString &code);

// The municipality code change: the payroll tables' references, then the row and its
// templates (with the references to them) when the new code is free.
const CodeChangeMember &municipalityCodeChange();

} // namespace zorvu::masterdata
