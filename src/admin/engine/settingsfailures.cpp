/*
 * Builds the failures that a settings save hands back, each with a text for the user and a detail
 * naming what was being saved. The overloads for a statement and for a connection put the
 * database's error text into the detail, go through the plain overload for the common text, and
 * pass the result to core::withLinkState with the connection concerned.
 */
#include "settingsfailures.h"

#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>

#include <QSqlDatabase>
#include <QSqlError>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

constexpr int SettingsExclamation = 48;

} // namespace

core::Failure settingsNotSaved(const QString &detail)
{
    return core::Failure{u"Postavke nisu spremljene."_s, detail, 0, SettingsExclamation};
}

core::Failure settingsNotSaved(const core::SqlStatement &q, const QString &what)
{
    // Tested first, so that a wait ended by a lock returns here with the locked-record text
    // instead of the general one.
    if (core::lockWaitEnded(q))
        return core::Failure{core::RecordLockedText, what + u": "_s + q.lastError().text(), 0,
                             SettingsExclamation};
    core::Failure failure = settingsNotSaved(what + u": "_s + q.lastError().text());
    failure.linkLost = q.linkLost();
    return core::withLinkState(failure, q.database());
}

core::Failure settingsNotSaved(const QSqlDatabase &conn, const QString &what)
{
    return core::withLinkState(settingsNotSaved(what + u": "_s + conn.lastError().text()), conn);
}

core::Failure settingsChangedSince(const QString &what)
{
    return core::Failure{core::RowChangedText, what + u": changed since the editor read it"_s, 0,
                         SettingsExclamation};
}

core::Failure settingsDeletedSince(const QString &what)
{
    return core::Failure{core::RowDeletedText, what + u": deleted since the editor read it"_s, 0,
                         SettingsExclamation};
}

} // namespace zorvu::admin
