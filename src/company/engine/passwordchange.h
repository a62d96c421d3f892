#pragma once

#include <core/engine/result.h>

#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
struct SessionUser;
} // namespace zorvu::core

namespace zorvu::company {

enum class PasswordChange {
    Mismatch, // the two inputs differ (blanks and letter case count): nothing stored
    NoRow,    // the login has no SUSR row: nothing stored
    Stored,   // the row holds the new password's hash; the session took it too
};

// Stores `newPassword` as the logged-in user's password when `repeated` equals it exactly.
// The table keeps only a salted hash, and so does the session. A row the database refuses to
// write is a failure ("Promjena lozinke nije uspjela!", the database's error as detail); the
// session then keeps its password.
[[nodiscard]] core::Result<PasswordChange> changeUserPassword(core::SyLibClsDataBase &db,
                                                              core::SessionUser &user,
                                                              const QString &newPassword,
                                                              const QString &repeated);

// The number of users whose passwords could be changed: SUSR is made sure of through its
// table definition first. A table that cannot be made or read is a failure ("Otvaranje
// tabele SUSR nije uspjelo!").
[[nodiscard]] core::Result<int> usersForPasswordChange(core::SyLibClsDataBase &db);

} // namespace zorvu::company
