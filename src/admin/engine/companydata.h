#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/recordset.h>
#include <core/engine/result.h>
#include <core/engine/sylibclscompany.h>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace zorvu::core {
class CompanySettings;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::admin {

// The company's identity as the company data editor keeps it: the DCFG columns it edits, the
// court-register and pension-insurance keys of SCFG, the year's VAT method (PDVN<yyyy>) and,
// through the open-company object, Details.stf.

// The SCFG keys the editor owns, in the order it adds them.
const QStringList &companyRegisterKeys();

// The DCFG columns the editor writes, in the order it writes them.
const QStringList &companyDcfgColumns();

// The characters a text column of DCFG holds by its definition; 0 for any other column.
int companyColumnWidth(const QString &column);

// What the editor read when it loaded: the DCFG row (none when the table had no row), the
// SCFG keys (a key without a row is missing) and the year's VAT method (none when PDVN<yyyy>
// had no row).
struct CompanyDataAsRead
{
    std::optional<QHash<QString, QVariant>> dcfg; // by upper-case column, as stored
    QHash<QString, QString> keys;                 // the keys that had a row, by key
    std::optional<QString> vatMethod;
};

// Reads what the editor shows; a read that fails leaves its part as missing (the editor's
// load goes on with what it could read). `year` is the company's business year ("2024").
// `dcfgRow`, when given, is left open on DCFG (read-only) for the editor's binder.
CompanyDataAsRead readCompanyData(core::SyLibClsDataBase &db, const QString &year,
                                  core::Recordset *dcfgRow = nullptr);

// The values the save checks, as the inputs hold them. `methodIndex` and `periodIndex` are the
// VAT lists' selections (-1 for none).
struct CompanyDataChecks
{
    QString name;
    int methodIndex = -1;
    int periodIndex = -1;
    QString giroAccount;
    QString iban;
    QString oib;
    QString vatNumber;
    int installationCountry = 1;
    QString year;
};

// The save's tests in their order; the problem's field is the input to focus
// ("tdbt_dcfg_firma_naz", "cbox_dcfg_firma_orac", ...).
core::Validation validateCompanyData(const CompanyDataChecks &checks);

// What one save writes: every DCFG column of companyDcfgColumns() and every key of
// companyRegisterKeys() with the value the inputs give, and the company's header values.
struct CompanyDataInput
{
    QHash<QString, QVariant> dcfg; // by upper-case column
    QHash<QString, QString> keys;  // by key
    // The open-company properties the save sets, with their values.
    std::vector<std::pair<QString core::SyLibClsCompany::*, QString>> header;
};

// Saves the company data:
// - the DCFG columns whose value differs from the one read, while each still holds it (a row
//   made meanwhile by the login's rules when the table has none), the five SCFG keys as
//   writeScfgKeyAsShown does, and the year's VAT method (added when the year table has no
//   row), in one transaction: another workstation's change fails with core::RowChangedText or
//   core::RowDeletedText, any other failure with "Podaci o firmi nisu spremljeni."; nothing
//   is written then;
// - then Details.stf through `company` (its values refused before the transaction when a line
//   file cannot hold them);
// - then, on success, `settings` and `company` take the values written.
// `settings` and `company` are changed only when the database part succeeded; `asRead` then
// holds what is stored, so a save again after a failed header file compares with it.
core::Status saveCompanyData(core::SyLibClsDataBase &db, core::CompanySettings &settings,
                             core::SyLibClsCompany &company, const CompanyDataInput &input,
                             CompanyDataAsRead &asRead);

// What the court register's answer (14 texts: 1 OIB, 2 MBS, 3 name, 4 short name, 5 street,
// 6 house number, ..., 11 postal code, 12 settlement code, 13 settlement, 14 e-mail) puts
// into the editor: nothing when it holds no OIB (nothing was taken over). An empty postal code
// is looked up in DPTT by the settlement's name in upper case, and stays empty without one.
struct RegisterTakeOver
{
    QString oib;
    QString name;
    QString street;
    QString country;
    QString postcode;
    QString place;
    QString email;
};
std::optional<RegisterTakeOver> companyRegisterTakeOver(core::SyLibClsDataBase &db,
                                                        const QStringList &entity);

// --- Extra bank accounts ----------------------------------------------------------------

// The owner key of the company's own accounts in DZRN: thirty "0".
QString companyAccountOwner();

// A new working list of accounts: DZRN_BAN, DZRN_ZRN, DZRN_IBAN (text 30 each).
bool makeCompanyAccountList(core::Recordset &list);

// The owner's stored rows as the list read them: their AUTOID order and values.
struct StoredAccounts
{
    std::vector<core::RowSnapshot> rows;
};

// Fills a fresh working list with the owner's rows (bank code order, then AUTOID) and gives
// them as read. Fails when DZRN cannot be read.
core::Result<StoredAccounts> loadCompanyAccounts(core::SyLibClsDataBase &db, const QString &owner,
                                                 core::Recordset &list);

// Makes the owner's rows the working list in bank-code order, in one transaction: the stored
// rows are overwritten in their order (keeping their AUTOID), missing ones appended, surplus
// ones deleted, every row with DZRN_USR `login`. Refused, nothing written, when the owner's
// rows are not the ones `asRead` holds (core::RowChangedText) or a write fails.
core::Status saveCompanyAccounts(core::SyLibClsDataBase &db, const QString &owner,
                                 core::Recordset &list, const StoredAccounts &asRead,
                                 const QString &login);

// The checks of one account in order: the bank code (an empty one passes; an unknown one
// "Šifra banke ne postoji u matičnim podacima!"), then, outside installation countries 2 to
// 5, the giro account and the IBAN. Reads DBAN only.
struct CompanyAccountInput
{
    QString bank;
    QString account;
    QString iban;
    int installationCountry = 1;
};
core::Validation validateCompanyAccount(core::SyLibClsDataBase &db, const CompanyAccountInput &in);

} // namespace zorvu::admin
