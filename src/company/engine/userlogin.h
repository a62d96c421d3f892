#pragma once

#include <core/engine/result.h>

#include <QString>

#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
struct SessionUser;
} // namespace zorvu::core

namespace zorvu::company {

// One row of the login's user list (text columns trimmed, null numbers 0; a null type -1).
struct LoginUserRow
{
    QString login;
    QString password; // as stored: a hash, or a plain value of an old row
    QString name;
    QString oib;
    int type = -1;
    int canRead = 0;
    int canWrite = 0;
    int canDelete = 0;
    int canEditOthers = 0;
    int hidesPurchasePrice = 0;
    int inactive = 0;
};

// The module code a user needs to log in.
inline constexpr auto LoginModuleCode = u"110000";

// The company's active users (SUSR_AKT <> 1, so a null flag is not listed) by login: in
// numeric order when every login is a number, else in text order. False when SUSR cannot be
// read.
bool LoadLoginUsers(core::SyLibClsDataBase &db, std::vector<LoginUserRow> *rows);
// True only when SUSR can be read and holds no row at all (a new company).
bool UsersTableIsEmpty(core::SyLibClsDataBase &db);
// The number of rows of SUSR; a failure ("Otvaranje tabele SUSR nije uspjelo!") when the
// table cannot be read.
[[nodiscard]] core::Result<int> CountUsers(core::SyLibClsDataBase &db);

// The logged-in user of a company without users: "admin", type 0, every right.
void SetImplicitAdministrator(core::SessionUser &user);

enum class LoginResult {
    EmptyLogin,    // nothing typed; no message
    BuiltInAdmin,  // the built-in administrator
    LoggedIn,      // a user of the list
    UnknownLogin,  // "Korisničko ime ne postoji u bazi podataka!"
    WrongPassword, // "Lozinka ne postoji ili nije točno upisana!"
    Inactive,      // "Korisnik nije aktivan!"
    ModuleRefused, // the module right "110000" is refused
};

// The user check of the login's OK: the built-in administrator of the customer profile
// DcfgKor first, then the login (trimmed, cut to 20) in the list, its password, its active
// flag and its module right. Refusals are shown (style 64) and leave the logged-in user as
// it was, except that a refused module right empties its login. Success fills app().user;
// a plain password of an old row is then stored hashed (a failure to store it is logged and
// the login still succeeds). The session never keeps a password in clear.
LoginResult CheckLoginUser(core::SyLibClsDataBase &db, const std::vector<LoginUserRow> &users,
                           const QString &login, const QString &password, int DcfgKor);

// The warning text when the program's version is newer than the database's (DcfgVer,
// "major.minor.revision"; anything else counts as 0.0.0); empty otherwise.
QString databaseVersionWarning(const QString &programVersion, const QString &DcfgVer);
// Shows that warning for the running program (style 48, no title); never stops anything.
void CheckDatabaseVersion(const QString &DcfgVer);

} // namespace zorvu::company
