#include "passwordchange.h"

#include <core/engine/appservices.h>
#include <core/engine/passwords.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

PasswordChange changeUserPassword(core::SyLibClsDataBase &db, core::SessionUser &user,
                                  const QString &newPassword, const QString &repeated)
{
    if (newPassword != repeated)
        return PasswordChange::Mismatch;
    const QString hash = core::HashPassword(newPassword);
    QSqlQuery q(db.Connection());
    q.prepare(u"UPDATE SUSR SET SUSR_PAS = ? WHERE SUSR_LOG = ?"_s);
    q.addBindValue(hash);
    q.addBindValue(core::boundKey(user.SessionUserLogin, 20));
    if (!q.exec())
        return PasswordChange::Failed;
    if (q.numRowsAffected() < 1)
        return PasswordChange::NoRow;
    user.SessionUserPassword = hash;
    return PasswordChange::Stored;
}

} // namespace zorvu::common
