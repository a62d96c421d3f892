#include "passwordchange.h"

#include "userrights.h"

#include <core/engine/appservices.h>
#include <core/engine/passwords.h>
#include <core/engine/sylibclsdatabase.h>

namespace zorvu::common {

PasswordChange changeUserPassword(core::SyLibClsDataBase &db, core::SessionUser &user,
                                  const QString &newPassword, const QString &repeated)
{
    if (newPassword != repeated)
        return PasswordChange::Mismatch;
    const QString hash = core::HashPassword(newPassword);
    int rows = 0;
    if (!sy_util::StoreUserPasswordHash(db, user.SessionUserLogin, hash, &rows))
        return PasswordChange::Failed;
    if (rows < 1)
        return PasswordChange::NoRow;
    user.SessionUserPassword = hash;
    return PasswordChange::Stored;
}

} // namespace zorvu::common
