#pragma once

#include "result.h"

#include <QString>

namespace zorvu::core {

struct SessionUser;

// Stored user passwords: "pbkdf2-sha256$<iterations>$<salt>$<hash>" with a random 16-byte
// salt and a 32-byte PBKDF2-HMAC-SHA256 key, both in base64 (90 characters in all). Empty when
// no hash could be made (libcrypto missing, cryptoMissingText): never store it.
QString HashPassword(const QString &password);
bool IsPasswordHash(const QString &stored);
// True when the password matches the stored value: a hash, or a plain value left in an old
// row (which the caller then re-stores hashed). Compared in constant time either way; false
// whenever libcrypto is missing.
bool VerifyPassword(const QString &password, const QString &stored);

// The built-in administrator's password is an installation setting with the default
// "vel481576", kept hashed in the owner-only file AdminPassword.dat of the program folder.
// Customer profiles 12 and 51 log in with "/12" or "/51" appended to it.
QString builtInAdminPasswordDefault();
QString builtInAdminPasswordSuffix(int DcfgKor);
QString adminPasswordFile(const QString &programFolder);
// The stored hash; a missing file is written with the default's hash first. Fails when the
// file cannot be looked at or read whole (fileIsThere, fileReadFailure, the file named);
// empty when it holds no hash.
[[nodiscard]] Result<QString> readBuiltInAdminPasswordHash(const QString &programFolder);
// The same, empty when the file cannot be read or holds no hash (then no password opens the
// built-in administrator); a failed read goes to the error log.
QString BuiltInAdminPasswordHash(const QString &programFolder);
// Replaces the setting (file written whole, owner-only); the write's failure (naming the
// file, a full disk) leaves the old setting as it was.
[[nodiscard]] Status SetBuiltInAdminPassword(const QString &programFolder, const QString &password);
// True when `typed` is the built-in password of the customer profile DcfgKor.
bool IsBuiltInAdminPassword(const QString &programFolder, const QString &typed, int DcfgKor);
// True when the session is the built-in administrator logged in with the base password (the
// login leaves the setting's hash as the session's password, never the password itself).
bool SessionIsBuiltInAdmin(const SessionUser &user, const QString &programFolder);

} // namespace zorvu::core
