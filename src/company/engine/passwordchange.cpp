/*
 * Changes the logged-in user's password by comparing the two inputs, hashing the new one, updating
 * the user's row and only then the session, and counts the users once their table is ensured.
 */
#include "passwordchange.h"

#include "userlogin.h"

#include <schema/engine/tableregistry.h>

#include <common/engine/userrights.h>

#include <core/engine/appservices.h>
#include <core/engine/cryptoondemand.h>
#include <core/engine/passwords.h>
#include <core/engine/sylibclsdatabase.h>

#include <QSqlError>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::company {

core::Result<PasswordChange> changeUserPassword(core::SyLibClsDataBase &db, core::SessionUser &user,
                                                const QString &newPassword, const QString &repeated)
{
    if (newPassword != repeated)
        return PasswordChange::Mismatch;
    const QString hash = core::HashPassword(newPassword);
    // No hash could be made: storing the empty text would leave the empty password.
    if (hash.isEmpty()) {
        QString detail;
        // The text from cryptoMissingText, when there is one, replaces the general message; the
        // detail names the login in either case.
        const QString missing = core::cryptoMissingText(&detail);
        return core::Failure{missing.isEmpty() ? u"Promjena lozinke nije uspjela!"_s : missing,
                             u"SUSR ("_s + user.SessionUserLogin +
                                 u"): lozinka nije izračunata "_s + detail};
    }
    int rows = 0;
    QSqlError error;
    if (!common::sy_util::StoreUserPasswordHash(db, user.SessionUserLogin, hash, &rows, &error))
        return core::Failure{u"Promjena lozinke nije uspjela!"_s,
                             u"SUSR ("_s + user.SessionUserLogin + u"): "_s + error.text()};
    // The statement can succeed and still touch no row, so the count is checked apart from the
    // error. The session must keep its old hash then, or it would no longer match the table.
    if (rows < 1)
        return PasswordChange::NoRow;
    user.SessionUserPassword = hash;
    return PasswordChange::Stored;
}

core::Result<int> usersForPasswordChange(core::SyLibClsDataBase &db)
{
    if (!schema::TableByCode(db, u"TABLE001"_s, QString()))
        return core::Failure{u"Otvaranje tabele SUSR nije uspjelo!"_s,
                             u"SUSR: tabela nije napravljena (TABLE001)"_s};
    return CountUsers(db);
}

} // namespace zorvu::company
