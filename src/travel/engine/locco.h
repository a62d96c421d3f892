#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::travel {

// The year's table of locco drives ("LOCC2025"); empty for a year that is no working year.
QString LoccoTableName(int year);
// The locco register's list: every drive of the year by employee, vehicle and date.
QString LoccoListStatement(int year);

// A vehicle of the vehicle filter: the code padded with blanks to 20 places, " - " and the
// trimmed make.
QString VehicleFilterItem(const QString &code, const QString &make);
// The vehicle code of a filter entry (its first 20 characters, trimmed); nothing for "<Sve>".
std::optional<QString> VehicleOfFilterItem(const QString &item);
// "<Sve>" and one entry per vehicle of DVPS in code order.
core::Result<QStringList> VehicleFilterItems(core::SyLibClsDataBase &db);

// The list's filter text (the recordset's filter language) for the employee and vehicle
// filters; the code goes in as one quoted literal. Empty: no filter.
QString LoccoListFilter(std::optional<qint64> employee, const std::optional<QString> &vehicle);

// What a new drive of a vehicle starts from: the vehicle's latest drive by date (of one date,
// the last entered), read with the code bound.
struct PreviousDrive
{
    QString LOCC_REL;
    QTime LOCC_VOD;
    QTime LOCC_VDO;
    core::Decimal LOCC_BRS;
    core::Decimal LOCC_UKM;
    core::Decimal LOCC_ZKM;
    core::Money LOCC_VCG;
};
core::Result<std::optional<PreviousDrive>> PreviousDriveOf(core::SyLibClsDataBase &db, int year,
                                                           const QString &vehicle);

// What the locco editor checks before a save.
struct DriveInput
{
    qint64 employee = 0;
    QString vehicle;
    QDate date;
    QString route;
};
// The checks in order: employee, vehicle (their own messages), the document date in the
// business year and the posting period, a route ("Relacija mora biti unešena!"). The problem
// names the LOCC field to focus.
core::Validation ValidateDrive(const DriveInput &drive);

// The status of a drive as a number; an empty status counts as open (0).
int DriveStatusOf(const QVariant &LOCC_STA);
// Sets the current drive's status (0 open, 1 locked) and writes the row.
core::Status SetDriveStatus(core::Recordset &list, int status);
// Writes the first 80 characters of `note` as the current drive's note.
core::Status SaveDriveNote(core::Recordset &list, const QString &note);

} // namespace zorvu::travel
