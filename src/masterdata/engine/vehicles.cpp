/*
 * Reads the vehicle table to propose a new code, to fill the owner filter and the value lists, and
 * to build the list statement for a chosen owner. The owner filter works as a round trip:
 * vehicleOwnerFilterEntries writes the owner code into the first ten characters of an entry, and
 * vehicleListQuery cuts the same ten out again. Both must therefore keep to OwnerWidth.
 */
#include "vehicles.h"

#include <common/engine/textconversion.h>

#include <core/engine/identifiers.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/sqlstatement.h>

#include <QSqlError>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

namespace {

constexpr int CodeWidth = 20;
constexpr int OwnerWidth = 10;

} // namespace

core::Result<QString> proposeVehicleCode(core::SyLibClsDataBase &db)
{
    core::SqlStatement q(db);
    if (!q.exec(u"SELECT MAX(DVPS_SIF) AS DVPS_SIF FROM DVPS"_s))
        return q.failure(u"Otvaranje baze podataka nije uspjelo!"_s);
    // MAX over an empty table still yields one row, holding NULL, so an empty register goes on
    // with an empty text just as a missing row does.
    const QString largest = q.next() ? q.value(0).toString() : QString();
    const QString next = common::sy_util::IncrementCode(largest, CodeWidth);
    return next.trimmed().isEmpty() ? u"0001"_s : core::rightTrimmed(next);
}

QString vehicleOwnerName(core::SyLibClsDataBase &db, const QString &ownerCode)
{
    if (ownerCode.trimmed().isEmpty())
        return QString();
    core::SqlStatement q(db);
    q.prepare(u"SELECT PART_SIF, PART_NAZ FROM PART WHERE PART_SIF = ?"_s);
    q.addBindValue(core::boundKey(ownerCode, OwnerWidth));
    if (!q.exec() || !q.next())
        return QString();
    return q.value(1).toString().left(80);
}

QStringList vehicleOwnerFilterEntries(core::SyLibClsDataBase &db)
{
    QStringList entries{QString::fromUtf16(AllOwners)};
    core::SqlStatement q(db);
    if (!q.exec(u"SELECT DISTINCT DVPS_PAR, DVPS_NPAR FROM DVPS ORDER BY DVPS_PAR"_s))
        return entries;
    // The code is padded or cut to exactly ten characters: owner "12" gives "12", eight blanks,
    // "-" and the name.
    while (q.next())
        entries << q.value(0).toString().leftJustified(OwnerWidth, u' ', true) + u'-' +
                       q.value(1).toString();
    return entries;
}

VehicleListQuery vehicleListQuery(const QString &filterEntry)
{
    if (filterEntry.startsWith(QString::fromUtf16(AllOwners)))
        return {u"SELECT * FROM DVPS ORDER BY DVPS_SIF"_s, {}};
    return {u"SELECT * FROM DVPS WHERE DVPS_PAR = ? ORDER BY DVPS_SIF"_s,
            {core::boundKey(filterEntry.left(OwnerWidth), OwnerWidth)}};
}

QStringList distinctVehicleValues(core::SyLibClsDataBase &db, const QString &column)
{
    QStringList values;
    // A column name cannot be bound as a parameter and is joined into the statement text, so a
    // name that fails the check gives an empty list before any SQL is built.
    if (!core::isValidColumnName(column))
        return values;
    core::SqlStatement q(db);
    if (!q.exec(u"SELECT DISTINCT "_s + column + u" FROM DVPS ORDER BY "_s + column))
        return values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

} // namespace zorvu::masterdata
