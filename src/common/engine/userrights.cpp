/*
 * Decides what the logged-in user may do and turns a refusal into one message box. The checks read
 * the session user shared through app().user, which LoadLoggedInUser has to fill first, and let
 * type 0 through before anything else. For access, writing and deleting the user's own flag is
 * tested next, then for changes who created the record, and last the module's SUSRRWD row in the
 * company database. The look-ups underneath show no message and answer a table that cannot be read
 * with false or a fallback text.
 */
#include "userrights.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/passwords.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <optional>

namespace zorvu::common::sy_util {

using namespace Qt::Literals::StringLiterals;

namespace {

core::SessionUser &user()
{
    return core::app().user;
}

// Gives false every time, so a check can show the message and refuse in one return statement.
bool refuseRight(const QString &reason)
{
    core::app().MessageService->MsgBox(RightsRefusalText(user(), reason), 48, core::programTitle());
    return false;
}

// The first row's value of one SUSR column for a login; nothing when there is no row or
// the table cannot be read.
std::optional<QVariant> userColumn(const QString &login, const QString &column)
{
    core::SyLibClsDataBase *db = OpenCompanyDatabase();
    if (!db)
        return std::nullopt;
    QSqlQuery q(db->Connection());
    q.setForwardOnly(true);
    // A column name cannot be a bound parameter, so it is joined into the statement. The callers
    // pass fixed names; text from outside must not reach `column`.
    q.prepare(u"SELECT SUSR_LOG,"_s + column + u" FROM SUSR WHERE SUSR_LOG = ?"_s);
    q.addBindValue(core::boundKey(login, UserKeyWidth));
    if (!q.exec() || !q.next())
        return std::nullopt;
    // Index 1, because SUSR_LOG stands first in the SELECT.
    return q.value(1);
}

// No row, an unreadable table and a NULL column all end as the same empty text.
QString userText(const QString &login, const QString &column)
{
    const auto value = userColumn(login, column);
    return value ? value->toString() : QString();
}

// A record without a creator counts as the user's own. The comparison is exact, blanks and case
// included, while the session login is stored trimmed.
bool ownRecord(const QString &creatorLogin)
{
    return creatorLogin.isEmpty() || user().SessionUserCanEditOthers == 1 ||
           creatorLogin == user().SessionUserLogin;
}

// With no open company database the answer is no, although on an open one a missing SUSRRWD row
// means yes.
bool companyModuleRight(const QString &module, ModuleOperation operation)
{
    core::SyLibClsDataBase *db = OpenCompanyDatabase();
    return db && HasModuleRight(*db, user().SessionUserLogin, module, operation);
}

} // namespace

// The pointer is only borrowed: app().CompanyDatabase stays the owner, so callers must not delete
// it.
core::SyLibClsDataBase *OpenCompanyDatabase()
{
    if (!core::AppServices::exists())
        return nullptr;
    core::SyLibClsDataBase *db = core::app().CompanyDatabase.get();
    return db && db->isOpen() ? db : nullptr;
}

// A login without a row is no failure: the UPDATE runs, true comes back and *rows is 0, so a
// caller has to look at both. On false *rows is left as it was; `rows` must not be null.
bool StoreUserPasswordHash(core::SyLibClsDataBase &db, const QString &login, const QString &hash,
                           int *rows, QSqlError *error)
{
    QSqlQuery q(db.Connection());
    q.prepare(u"UPDATE SUSR SET SUSR_PAS = ? WHERE SUSR_LOG = ?"_s);
    q.addBindValue(hash);
    q.addBindValue(core::boundKey(login, UserKeyWidth));
    if (!q.exec()) {
        if (error)
            *error = q.lastError();
        return false;
    }
    *rows = q.numRowsAffected();
    return true;
}

bool HasModuleRight(core::SyLibClsDataBase &db, const QString &login, const QString &module,
                    ModuleOperation operation)
{
    QSqlQuery q(db.Connection());
    q.setForwardOnly(true);
    q.prepare(u"SELECT SUSRRWD_R, SUSRRWD_W, SUSRRWD_D FROM SUSRRWD "
              u"WHERE SUSRRWD_USR = ? AND SUSRRWD_MOD = ?"_s);
    q.addBindValue(core::boundKey(login, UserKeyWidth));
    q.addBindValue(core::boundKey(module, UserKeyWidth));
    if (!q.exec())
        return false;
    if (!q.next())
        return true;
    // The enum value is the column index: Read 0 takes SUSRRWD_R, Write 1 SUSRRWD_W, Delete 2
    // SUSRRWD_D. The enum and the SELECT must keep the same order.
    const QVariant flag = q.value(int(operation));
    // A NULL flag allows, just as a missing row does: R = 1, W = 0, D = NULL permits reading and
    // deleting but not writing.
    return flag.isNull() || flag.toInt() != 0;
}

bool HasModuleAccess(const QString &module)
{
    return companyModuleRight(module, ModuleOperation::Read);
}

bool HasModuleWriteRight(const QString &module)
{
    return companyModuleRight(module, ModuleOperation::Write);
}

bool HasModuleDeleteRight(const QString &module)
{
    return companyModuleRight(module, ModuleOperation::Delete);
}

// Nothing is put between the name and the reason, so the reason must bring its own leading blank:
// login "OP1" without a name gives "Korisnik OP1 nema pravo brisanja!".
QString RightsRefusalText(const core::SessionUser &user, const QString &reason)
{
    QString text = u"KONTROLA PRAVA KORISNIKA\r\nKorisnik "_s + user.SessionUserLogin;
    if (!user.SessionUserName.isEmpty())
        text += u'-' + user.SessionUserName;
    return text + reason;
}

bool CheckAdminRight()
{
    return user().SessionUserType == 0 || refuseRight(u" nema administratorska prava!"_s);
}

bool CheckAccessRight(const QString &module, const QString &)
{
    if (user().SessionUserType == 0)
        return true;
    if (user().SessionUserCanRead != 1)
        return refuseRight(u" nema pravo pristupa!"_s);
    // The module comes last, so a user already refused by the personal flag costs no query.
    if (module.isEmpty() || HasModuleAccess(module))
        return true;
    return refuseRight(u" nema pravo pristupa!"_s);
}

bool CheckWriteRight(const QString &module, const QString &creatorLogin)
{
    if (user().SessionUserType == 0)
        return true;
    if (user().SessionUserCanWrite != 1)
        return refuseRight(u" nema pravo upisivanja!"_s);
    // Tested before the module so that the message names the other user's record as the cause.
    if (!ownRecord(creatorLogin))
        return refuseRight(u" nema pravo upisivanja - transakciju kreirao drugi korisnik!"_s);
    if (module.isEmpty() || HasModuleWriteRight(module))
        return true;
    return refuseRight(u" nema pravo upisivanja!"_s);
}

// Follows the steps of CheckWriteRight with the delete flags; the right to write is not consulted.
bool CheckDeleteRight(const QString &module, const QString &creatorLogin)
{
    if (user().SessionUserType == 0)
        return true;
    if (user().SessionUserCanDelete != 1)
        return refuseRight(u" nema pravo brisanja!"_s);
    if (!ownRecord(creatorLogin))
        return refuseRight(u" nema pravo brisanja - transakciju kreirao drugi korisnik!"_s);
    if (module.isEmpty() || HasModuleDeleteRight(module))
        return true;
    return refuseRight(u" nema pravo brisanja!"_s);
}

bool CheckUnlockRight()
{
    if (user().SessionUserType == 0 ||
        (user().SessionUserType == 1 && user().SessionUserCanEditOthers == 1))
        return true;
    return refuseRight(u" nema dodjeljena prava za otključavanja transakcija!"_s);
}

// SUSR_NRK is read from the table at each call, so a change there counts without a new login,
// unlike the flags held in the session.
bool CheckPeriodChangeRight()
{
    if (user().SessionUserType == 0 || HasPeriodChangeRight(user().SessionUserLogin))
        return true;
    return refuseRight(u" nema pravo promjene razdoblja knjiženja!"_s);
}

bool IsUserOperator()
{
    return user().SessionUserType == 1;
}

bool IsUserCashier()
{
    return user().SessionUserType == 2;
}

bool IsUserServiceman()
{
    return user().SessionUserType == 3;
}

bool IsUserWeigher()
{
    return user().SessionUserType == 4;
}

bool HasPeriodChangeRight(const QString &login)
{
    const auto value = userColumn(login, u"SUSR_NRK"_s);
    return value && !value->isNull() && value->toInt() == 1;
}

QString GetUserDisplayName(const QString &login)
{
    const QString name = userText(login, u"SUSR_NAZ"_s);
    return name.isEmpty() ? u"Korisnik"_s : name;
}

QString GetUserOib(const QString &login)
{
    return userText(login, u"SUSR_OIB"_s);
}

QString GetUserSbp(const QString &login)
{
    return userText(login, u"SUSR_SBP"_s);
}

bool LoadLoggedInUser(const QString &login)
{
    core::SessionUser &u = user();
    // `u` is the shared session user itself. It is emptied before the first query, so neither
    // early return below can leave the previous user's rights in force.
    u = core::SessionUser{};
    u.SessionUserLogin = login.trimmed();
    u.SessionUserType = -1;
    u.SessionUserCanRead = 0;
    u.SessionUserCanWrite = 0;
    u.SessionUserCanDelete = 0;
    u.SessionUserCanEditOthers = 0;
    u.SessionUserHidesPurchasePrice = 0;

    core::SyLibClsDataBase *db = OpenCompanyDatabase();
    if (!db)
        return false;
    QSqlQuery q(db->Connection());
    q.setForwardOnly(true);
    q.prepare(u"SELECT SUSR_LOG, SUSR_PAS, SUSR_NAZ, SUSR_OIB, SUSR_TYP, SUSR_PRR, SUSR_PRW, "
              u"SUSR_PRD FROM SUSR WHERE SUSR_LOG = ?"_s);
    q.addBindValue(core::boundKey(login, UserKeyWidth));
    if (!q.exec() || !q.next())
        return false;
    const QString stored = q.value(1).toString().trimmed();
    u.SessionUserLogin = q.value(0).toString().trimmed();
    u.SessionUserPassword = core::IsPasswordHash(stored) ? stored : QString();
    u.SessionUserName = q.value(2).toString().trimmed();
    u.SessionUserOib = q.value(3).toString().trimmed();
    // A row without a type is nobody's administrator.
    u.SessionUserType = q.value(4).isNull() ? -1 : q.value(4).toInt();
    // A NULL flag becomes 0 here and the checks ask for exactly 1, so NULL refuses, the opposite
    // of a NULL module flag in HasModuleRight.
    u.SessionUserCanRead = q.value(5).toInt();
    u.SessionUserCanWrite = q.value(6).toInt();
    u.SessionUserCanDelete = q.value(7).toInt();
    return true;
}

} // namespace zorvu::common::sy_util
