#pragma once

#include <QString>

class QSqlError;

namespace zorvu::core {
class SyLibClsDataBase;
struct SessionUser;
} // namespace zorvu::core

namespace zorvu::common::sy_util {

// The width logins and module codes of the user tables are bound at (core::boundKey).
inline constexpr int UserKeyWidth = 20;

// The running program's company database when it is open; null without services or while
// no company is open.
core::SyLibClsDataBase *OpenCompanyDatabase();

// Writes a password hash into the login's SUSR row. False when the statement failed (its
// error in *error when asked for); else the number of rows written goes to *rows.
bool StoreUserPasswordHash(core::SyLibClsDataBase &db, const QString &login, const QString &hash,
                           int *rows, QSqlError *error = nullptr);

// The checks below read the logged-in user (app().user) and the company database
// (app().CompanyDatabase). A refusal shows one message, style 48, titled with the program's
// title: "KONTROLA PRAVA KORISNIKA", CR LF, "Korisnik <login>-<name>" and the reason; the
// check then gives false. User type 0 (administrator) passes every check without a look.
// Logins and module codes are bound as keys UserKeyWidth characters wide.

enum class ModuleOperation { Read, Write, Delete };

// A login's right on a module: false when the login's SUSRRWD row for the module holds 0 in
// the operation's flag, and false too when SUSRRWD cannot be read; no row allows. No message.
bool HasModuleRight(core::SyLibClsDataBase &db, const QString &login, const QString &module,
                    ModuleOperation operation);
// The logged-in user's module rights on the company database.
bool HasModuleAccess(const QString &module);
bool HasModuleWriteRight(const QString &module);
bool HasModuleDeleteRight(const QString &module);

// The refusal text for the logged-in user and a reason such as " nema pravo pristupa!".
QString RightsRefusalText(const core::SessionUser &user, const QString &reason);

bool CheckAdminRight();
// Module may be empty (only the user's own read flag counts); the second text is not used.
bool CheckAccessRight(const QString &module, const QString &unused = QString());
// The creator login, when not empty, must be the user's own unless the user may edit other
// users' transactions.
bool CheckWriteRight(const QString &module, const QString &creatorLogin);
bool CheckDeleteRight(const QString &module, const QString &creatorLogin);
// Type 0, or type 1 with the edit-others right.
bool CheckUnlockRight();
// Type 0, or a user whose SUSR_NRK is 1: the right to change the posting period.
bool CheckPeriodChangeRight();

bool IsUserOperator();
bool IsUserCashier();
bool IsUserServiceman();
bool IsUserWeigher();

// Look-ups of a SUSR row on the company database; a login without a row (or a table that
// cannot be read) gives the stated result.
bool HasPeriodChangeRight(const QString &login);  // SUSR_NRK = 1
QString GetUserDisplayName(const QString &login); // SUSR_NAZ, else "Korisnik"
QString GetUserOib(const QString &login);
QString GetUserSbp(const QString &login);

// Fills the logged-in user from the login's SUSR row (its delete right from SUSR_PRD;
// edit-others and hide-purchase-price 0; the stored password only when it is a hash). A
// login without a row, or a table that cannot be read, leaves the user with that login and
// no rights at all (type -1, every flag 0) and gives false.
bool LoadLoggedInUser(const QString &login);

} // namespace zorvu::common::sy_util
