#pragma once

#include <core/engine/result.h>

#include <QString>

class QSqlDatabase;

namespace zorvu::core {
class SqlStatement;
}

namespace zorvu::admin {

// The failures of a settings editor's save. The user reads "Postavke nisu spremljene." (or
// another workstation's lock or change); the detail goes to the error log.
core::Failure settingsNotSaved(const QString &detail);
// A statement that failed: a wait for another workstation's lock says so, anything else is an
// unsaved setting, marked when the link to the server went with it.
core::Failure settingsNotSaved(const core::SqlStatement &q, const QString &what);
// A transaction step that failed.
core::Failure settingsNotSaved(const QSqlDatabase &conn, const QString &what);
// A setting another workstation changed (core::RowChangedText) or removed
// (core::RowDeletedText) since the editor showed it.
core::Failure settingsChangedSince(const QString &what);
core::Failure settingsDeletedSince(const QString &what);

} // namespace zorvu::admin
