#pragma once

#include <core/engine/result.h>

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::masterdata {

// The code a new vehicle is offered: the largest DVPS_SIF (text order) counted up in its
// last run of digits at width 20, or "0001" when there is none or it holds no digit.
[[nodiscard]] core::Result<QString> proposeVehicleCode(core::SyLibClsDataBase &db);

// The owner's name from the partner register (PART_NAZ, first 80 characters); empty when no
// partner has the code (looked up padded to 10) or the read fails.
QString vehicleOwnerName(core::SyLibClsDataBase &db, const QString &ownerCode);

// The owner filter of the vehicle list: "<Sve>", then one entry per distinct owner, the code
// padded to 10, "-" and the name.
QStringList vehicleOwnerFilterEntries(core::SyLibClsDataBase &db);
inline constexpr char16_t AllOwners[] = u"<Sve>";

// The list statement of an owner filter entry and its bound values: every vehicle for
// "<Sve>", else those of the entry's owner (its first 10 characters).
struct VehicleListQuery
{
    QString statement;
    QVariantList params;
};
VehicleListQuery vehicleListQuery(const QString &filterEntry);

// The distinct values of a vehicle text column in order (the make and model lists).
QStringList distinctVehicleValues(core::SyLibClsDataBase &db, const QString &column);

} // namespace zorvu::masterdata
