#pragma once

#include <core/engine/companysettings.h>
#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>

class QSqlDatabase;

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::admin {

// The countries of the system options, in list order; the stored DcfgDrz is the position
// plus one. Any stored value other than 2 to 6 shows (and saves) as the first.
QStringList systemOptionCountries();
int countryPosition(int storedCountry);
// The currency a chosen country proposes: "KM", "DKK", "SEK", else "EUR".
QString currencyOfCountry(int country);
// The year the new chart of accounts proposes when its box is ticked: 2017 up to that
// business year, else the business year.
int newChartYear(int businessYear);

// What the save checks before anything changes: the chosen country (its DcfgDrz, 0 when
// none is chosen), the cash-desk kind and receipt numbering (-1 when none is chosen), the
// packaging and pieces boxes, and the new chart of accounts.
struct SystemOptionsCheck
{
    int country = 1;
    int posKind = 0;
    int posNumbering = 0;
    bool packaging = false;
    bool pieces = false;
    bool newChart = false;
    int newChartYear = 0;
};
// The first failing check with its message and the control to focus; nothing when the
// options may be saved.
core::Validation checkSystemOptions(const SystemOptionsCheck &check);

// The fiscal mode follows the cash-desk kind just chosen: a non-fiscal BiH kind clears a
// fiscal mode, the Croatian kind sets one, and the non-fiscal kind under a fiscal mode
// becomes the Croatian kind.
void applyFiscalMode(core::CompanySettings &settings);

// The SCFG keys the editor writes, in the order written, with their texts.
QList<QPair<QString, QString>> systemScfgValues(const core::CompanySettings &settings);
// The DCFG columns the editor writes, each once, with their values.
QList<QPair<QString, QVariant>> systemDcfgValues(const core::CompanySettings &settings);

// The settings rows that stood when an editor read the options: the SCFG keys (upper case)
// and whether DCFG had its row. Fails with "Postavke nisu spremljene." when they cannot be read.
struct SystemOptionRows
{
    QSet<QString> keys;
    bool wideRow = false;
};
core::Result<SystemOptionRows> storedSystemOptionRows(core::SyLibClsDataBase &db);

// Writes the SCFG keys and DCFG columns whose value differs from `asRead` (the settings the
// editor showed), in one transaction: a missing key is added in upper case, a DCFG row added
// when the table has none takes every value. A key or column another workstation changed
// since (its stored value is not the one shown) fails the save with core::RowChangedText; a
// key or the DCFG row that `storedWhenRead` had and that is gone since, with
// core::RowDeletedText. On failure nothing is written ("Postavke nisu spremljene.", the
// database's text in the detail).
core::Status saveSystemOptions(core::SyLibClsDataBase &db, const core::CompanySettings &settings,
                               const core::CompanySettings &asRead,
                               const SystemOptionRows *storedWhenRead = nullptr);

// Writes one SCFG key inside the caller's transaction, as an editor that showed `shown` saves
// `value`: a key the user left alone (value == shown) or that already holds the value is not
// written; one that another workstation changed since fails with core::RowChangedText; a key
// gone since it was shown (`storedWhenShown`) with core::RowDeletedText; a missing key is
// added in upper case. The key's rows stay locked to the end of the transaction.
core::Status writeScfgKeyAsShown(QSqlDatabase &conn, const QString &key, const QString &value,
                                 const QString &shown, bool storedWhenShown);

// The separate images ("DIMG") or digital-register ("DREG") database when its box is newly
// ticked: set up from the company database and opened. Already on, unticked, or opened:
// success. Otherwise the failure names the database (`firstLine`) and why it did not open.
core::Status openSeparateDatabase(bool ticked, int storedSetting, core::SyLibClsDataBase &derived,
                                  const core::SyLibClsDataBase &company, const QString &suffix,
                                  const QString &firstLine);

} // namespace zorvu::admin
