/*
 * Replaces the session user's password hash in the database, then in the session object. The
 * session is touched last, so a mismatch, a failed write or a write that hit no row leaves it
 * holding the old hash.
 */
#include "passwordchange.h"

#include "userrights.h"

#include <core/engine/appservices.h>
#include <core/engine/passwords.h>
#include <core/engine/sylibclsdatabase.h>

#include <QSqlError>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

core::Result<PasswordChange> changeUserPassword(core::SyLibClsDataBase &db,
                                                core::SessionUser &user,
                                                const QString &newPassword,
                                                const QString &repeated)
{
    if (newPassword != repeated)
        return PasswordChange::Mismatch;
    const QString hash = core::HashPassword(newPassword);
    int rows = 0;
    QSqlError error;
    if (!sy_util::StoreUserPasswordHash(db, user.SessionUserLogin, hash, &rows, &error))
        return core::Failure{u"Promjena lozinke nije uspjela!"_s,
                             u"SUSR ("_s + user.SessionUserLogin + u"): "_s + error.text()};
    // The statement ran but matched no user row; this is reported as its own outcome, not as a
    // database failure.
    if (rows < 1)
        return PasswordChange::NoRow;
    user.SessionUserPassword = hash;
    return PasswordChange::Stored;
}

} // namespace zorvu::common
