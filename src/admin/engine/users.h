#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/recordset.h>
#include <core/engine/result.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::admin {

// The width of logins in the user tables; every login is bound at it (core::boundKey).
inline constexpr int LoginWidth = 20;
inline constexpr int UnitCodeWidth = 4;
// User types (SUSR_TYP); type 0 passes every rights check.
inline constexpr int AdministratorType = 0;
inline constexpr int UserTypeCount = 5;
// The Failure::number of a refusal of the rules (such as taking away the last active
// administrator): a message for the user, not an error for the log. No database gives it.
inline constexpr int RefusedByRule = -2;

// One module or operation of a user's rights: its module (itself on a module's own row),
// its code and text, and the read, write and delete grants (1 grants, 0 withholds).
struct RightRow
{
    QString parent;
    QString module;
    QString text;
    int read = 0;
    int write = 0;
    int del = 0;
    bool operator==(const RightRow &) const = default;
};

// A user's rights as the editor holds them: the modules' own rows and the operations of
// every module, each in (module, code) order.
struct UserRights
{
    std::vector<RightRow> modules;
    std::vector<RightRow> operations;
};

// The user row as the editor gives it. `password` is what was typed: on a new user it is
// stored hashed (an empty one too); on a changed user an empty one keeps the stored hash.
struct UserInput
{
    QString login;
    QString password;
    int type = -1; // -1: none chosen
    QString name;
    QString oib;
    QString cardNumber;
    bool read = false;              // SUSR_PRR
    bool write = false;             // SUSR_PRW
    bool del = false;               // SUSR_PRD
    bool editOthers = false;        // SUSR_PRT
    bool periodChange = false;      // SUSR_NRK
    bool hidePurchasePrice = false; // SUSR_NNC
    QString signature;              // rich text, kept as written
    bool inactive = false;          // SUSR_AKT
};

// The defaults of a new user: type 0 with the read, write, delete and edit-others rights.
UserInput newUserDefaults();

// An administrator always has the read, write, delete and edit-others rights and sees
// purchase prices; the period-change right stays as chosen. Other types are left alone.
void forceAdministratorFlags(UserInput &user);

// The checks of a save, in order: the login, the OIB (only where the installation country
// and the business year ask for one, and only when one is typed), the type. The problem names
// the field SUSR_LOG, SUSR_OIB or SUSR_TYP.
core::Validation validateUser(const UserInput &user, int dcfgDrz, const QString &companyGod);

// Whether SUSR already holds the login (compared as the column compares, so "ANA" finds
// "ana").
core::Result<bool> loginExists(core::SyLibClsDataBase &db, const QString &login);

// The rights catalogue's defaults for a user type (another value takes type 0's).
core::Result<UserRights> catalogueRights(core::SyLibClsDataBase &db, int userType);
// The login's stored rights: only the rows it has.
core::Result<UserRights> storedRights(core::SyLibClsDataBase &db, const QString &login);
// The business units the login may use, in code order; none means every unit.
core::Result<QStringList> storedUnits(core::SyLibClsDataBase &db, const QString &login);

// The name of a business unit (PJED_NAZ), empty when there is no such unit.
core::Result<QString> businessUnitName(core::SyLibClsDataBase &db, const QString &code);

// A user's row, rights and units as the editor read them when it loaded the user.
struct UserAsRead
{
    core::RowSnapshot row;
    UserRights rights;
    QStringList units;
};

// Everything one save of the user editor writes.
struct UserSave
{
    UserInput user;
    UserRights rights;
    QStringList units;
    bool adding = false;
    QString sessionLogin; // written as SUSR_USR
    // Changing from the editor: the user as it loaded it, which the save checks is still
    // stored.
    std::optional<UserAsRead> asRead;
};

// Writes the user row (inserted when adding, else updated), then replaces the login's rights
// rows with one row per module and operation of `rights` and its unit rows with `units`, all
// in one transaction: on any failure nothing of it stays. An administrator's flags are forced
// first. Refused, with nothing written, when the save would leave the users without an active
// administrator ("Mora postojati barem jedan aktivni administrator!"), or when the stored row,
// rights or units of a changed user are no longer those of `asRead` (another
// workstation changed them: core::RowChangedText, or core::RowDeletedText for a deleted user):
// refusals numbered RefusedByRule; every other failure carries a detail for the error log.
core::Status saveUser(core::SyLibClsDataBase &db, const UserSave &save);

// Runs `runImport` (an import of rows into SUSR on db's connection) inside one transaction,
// then stores every password it left that is not yet a hash as the hash of its value, and
// keeps the result only when an active administrator remains: an import that takes away the
// last one, or fills an empty SUSR without one, is rolled back whole and refused with
// "Mora postojati barem jedan aktivni administrator!" (RefusedByRule). Any other failure
// rolls back too.
core::Status importUsers(core::SyLibClsDataBase &db, const std::function<void()> &runImport);

// Why the login's row may not be deleted by the session's user: the logged-in user, or the
// last active administrator. Empty when it may.
core::Result<QString> deleteRefusal(core::SyLibClsDataBase &db, const QString &login,
                                    const QString &sessionLogin);

// The number of rows of SUSR.
core::Result<int> userCount(core::SyLibClsDataBase &db);

} // namespace zorvu::admin
