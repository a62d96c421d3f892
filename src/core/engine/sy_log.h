#pragma once

#include "companysettings.h"
#include "result.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>

namespace zorvu::core {

class SyLibClsCompany;
class SyLibClsDataBase;

// --- The settings load, step by step ---------------------------------------------------
// Each reads on `db` and fills `settings` (and the open company's header values); none
// shows a message. A statement that fails is passed over: its settings keep their values.

// Makes sure CERT holds a row (one row of empty values is added when it has none). False,
// with the database's error text, when CERT cannot be read or written.
bool ensureCertificateRow(SyLibClsDataBase &db, QString *error);
// Reads every SCFG row in key order into the key settings; of two rows with one key the
// one read last wins.
void loadKeySettings(SyLibClsDataBase &db, CompanySettings &settings);
// Reads the first DCFG row into the column settings and the company's header values; when
// the table has no row, writes one from the current settings and the company's header
// values (each cut to its column's width) and changes nothing in memory.
void loadWideRow(SyLibClsDataBase &db, CompanySettings &settings, SyLibClsCompany &company);
// The rest of the load after the wide row: the year's VAT method and business-year range,
// the external accounting service's completeness, the home currency by year and country,
// the JOPPD form version and the corrections of the point-of-sale and customer-profile
// settings.
void loadYearAndDerivedValues(SyLibClsDataBase &db, CompanySettings &settings,
                              SyLibClsCompany &company);
// Steps after the base tables: reset (with the workstation option Table_Exist), CERT, SCFG,
// DCFG, the year's tables and the derived values. False only when CERT fails (`error`).
// `newDatabaseVersion`, given for a database whose tables this program has just made, is the
// version a DCFG row made now carries (DcfgVer); a row already there keeps its own.
bool loadCompanySettings(SyLibClsDataBase &db, CompanySettings &settings, SyLibClsCompany &company,
                         int optTableExist, QString *error,
                         const QString &newDatabaseVersion = QString());

// --- Settings editors ------------------------------------------------------------------
// Stores one key setting: every SCFG row of the key is replaced by one row holding `value`
// (one transaction), then the key's setting takes it by its conversion. False, nothing
// changed, when the write fails (`error` holds the database's text).
bool saveKeySetting(SyLibClsDataBase &db, CompanySettings &settings, const QString &key,
                    const QString &value, QString *error);
// Stores columns of the DCFG row (one UPDATE, one transaction) and sets the settings that
// read them; header columns also set the company's values. False, nothing changed, when a
// column name is not valid, the table has no row or the write fails.
bool saveWideRowValues(SyLibClsDataBase &db, CompanySettings &settings, SyLibClsCompany &company,
                       const QList<QPair<QString, QVariant>> &values, QString *error);
// As saveWideRowValues, but the row is written only while its `asRead` columns still hold the
// values an editor read (a NULL read must still be NULL): another workstation's change in
// between writes nothing and fails with RowChangedText, a row gone with RowDeletedText. Any
// other failure carries `userText`, the lock text or the lost-link mark.
[[nodiscard]] Result<void> saveWideRowValuesAsRead(SyLibClsDataBase &db, CompanySettings &settings,
                                                   SyLibClsCompany &company,
                                                   const QList<QPair<QString, QVariant>> &values,
                                                   const QList<QPair<QString, QVariant>> &asRead,
                                                   const QString &userText);

namespace sy_log {

// What the settings load needs from the layers above the engine. The table steps and the
// login are parts of the program, not options: the load refuses to open a company while one
// of them is missing.
struct LoginHooks
{
    // Makes sure of the system tables of users, settings and the year (the nine table
    // definitions), with the table-existence switch at `checkTableExist`.
    std::function<void(SyLibClsDataBase &db, int checkTableExist)> ensureBaseTables;
    // Makes sure, once the company's settings are loaded, of the tables the forms read and
    // write but never make (the saved grid layouts), with the switch at `checkTableExist`.
    std::function<void(SyLibClsDataBase &db, int checkTableExist)> ensureWorkTables;
    // The login dialog: true when a user logged in, false when it was cancelled.
    std::function<bool(SyLibClsDataBase &db, const CompanySettings &settings)> login;
    // Shows (true) and removes (false) the busy pointer.
    std::function<void(bool busy)> busyPointer;
};

// Installs the hooks for the process; returns the ones installed before.
LoginHooks setLoginHooks(LoginHooks hooks);
// The name of the first step missing from the installed hooks ("Izrada osnovnih tabela",
// "Izrada radnih tabela", "Prijava korisnika" when `loginAsked`); empty when none is.
QString missingLoginStep(bool loginAsked);

// Loads the open company's settings from CompanyDatabase into the process settings and,
// unless p_log is -1, runs the login. True with p_log -1, else true when a user logged in.
// A failure before the settings are read is logged, shown, and gives false; so is a missing
// table step, or a missing login when one is asked for, before anything is read.
bool sy_login_susr(int p_log);

} // namespace sy_log

} // namespace zorvu::core
