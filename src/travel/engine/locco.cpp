/*
 * Names a year's drive table, builds the list's statement and filter text from it, and reads,
 * checks and writes single drives. The vehicle filter is a round trip: VehicleFilterItem pads a
 * code into an entry and VehicleOfFilterItem cuts it out again for LoccoListFilter. Status and
 * note changes both go through writeCurrent, which works on the current row of the caller's
 * recordset, so that row must be chosen beforehand. Nothing is kept here between calls.
 */
#include "locco.h"

#include "orderregister.h"

#include <codelists/engine/codechecks.h>

#include <common/engine/datehelpers.h>

#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

#include <QDateTime>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

const QString LoccoWriteFailed = u"Spremanje locco vožnje nije uspjelo."_s;

// Takes the shortest decimal of the single-precision value, so a stored 0.1 becomes 0.1 and not
// 0.100000001. Null counts as 0.
core::Decimal loccoDecimalOf(const QVariant &v)
{
    return v.isNull() ? core::Decimal() : core::Decimal::fromFloatShortest(v.toFloat());
}

// Null stays a null QTime, which keeps a time not filled in apart from midnight.
QTime loccoTimeOf(const QVariant &v)
{
    return v.isNull() ? QTime() : v.toDateTime().time();
}

core::Status writeCurrent(core::Recordset &list, const QString &field, const QVariant &value)
{
    // A negative view row means there is no current row, so nothing is written.
    if (list.currentViewRow() < 0)
        return core::Failure{LoccoWriteFailed, u"Nema tekuće locco vožnje."_s};
    if (!list.setValue(field, value) || !list.update()) {
        // The failure is built from lastError before cancelUpdate runs, so it describes the failed
        // write and not the cancel that drops the pending value.
        const core::Failure failure = core::recordsetFailure(list.lastError(), LoccoWriteFailed);
        list.cancelUpdate();
        return failure;
    }
    return {};
}

} // namespace

QString LoccoTableName(int year)
{
    return core::perYearTableName(u"LOCC"_s, year);
}

QString LoccoListStatement(int year)
{
    // An empty table name is passed on as an empty statement, so no SQL without a table is built.
    const QString table = LoccoTableName(year);
    return table.isEmpty()
               ? QString()
               : u"SELECT * FROM "_s + table + u" ORDER BY LOCC_ZAP,LOCC_VPS,LOCC_DAT"_s;
}

QString VehicleFilterItem(const QString &code, const QString &make)
{
    // The width of 20 is shared with VehicleOfFilterItem and must change in both: "ZG1" gets 17
    // blanks, and the first 20 characters trimmed give "ZG1" back.
    return core::rightTrimmed(code).leftJustified(20, u' ') + u" - "_s + make.trimmed();
}

std::optional<QString> VehicleOfFilterItem(const QString &item)
{
    if (item == QString::fromUtf16(AllItems) || item.isEmpty())
        return std::nullopt;
    return item.left(20).trimmed();
}

core::Result<QStringList> VehicleFilterItems(core::SyLibClsDataBase &db)
{
    core::Recordset rs;
    if (!rs.open(db, u"SELECT DVPS_SIF,DVPS_NAZ FROM DVPS ORDER BY DVPS_SIF"_s))
        return core::recordsetFailure(rs.lastError(), u"Čitanje matičnih podataka nije uspjelo."_s);
    QStringList items{QString::fromUtf16(AllItems)};
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
        items << VehicleFilterItem(rs.text(u"DVPS_SIF"_s), rs.text(u"DVPS_NAZ"_s));
    return items;
}

QString LoccoListFilter(std::optional<qint64> employee, const std::optional<QString> &vehicle)
{
    QStringList parts;
    if (employee)
        parts << u"LOCC_ZAP = "_s + QString::number(*employee);
    if (vehicle) {
        // The filter is plain text without parameters, so a quote in the code is doubled to stay
        // inside the literal: A'B becomes 'A''B'.
        QString literal = *vehicle;
        literal.replace(u"'"_s, u"''"_s);
        parts << u"LOCC_VPS = '"_s + literal + u"'"_s;
    }
    return parts.join(u" AND "_s);
}

core::Result<std::optional<PreviousDrive>> PreviousDriveOf(core::SyLibClsDataBase &db, int year,
                                                           const QString &vehicle)
{
    const QString table = LoccoTableName(year);
    if (table.isEmpty())
        return core::Failure{u"Čitanje locco vožnji nije uspjelo."_s,
                             u"Radna godina %1 nije valjana."_s.arg(year)};
    core::Recordset rs;
    // The newest date comes first and AUTOID settles equal dates, so the first row is the drive
    // wanted.
    if (!rs.open(db,
                 u"SELECT * FROM "_s + table +
                     u" WHERE LOCC_VPS = ? ORDER BY LOCC_DAT DESC, AUTOID DESC"_s,
                 {core::boundKey(vehicle, 80)}))
        return core::recordsetFailure(rs.lastError(), u"Čitanje locco vožnji nije uspjelo."_s);
    // A vehicle without drives is a success holding nullopt, which callers must tell apart from a
    // failed read.
    if (rs.recordCount() == 0)
        return std::optional<PreviousDrive>();
    rs.moveFirst();
    PreviousDrive drive;
    drive.LOCC_REL = rs.text(u"LOCC_REL"_s);
    drive.LOCC_VOD = loccoTimeOf(rs.value(u"LOCC_VOD"_s));
    drive.LOCC_VDO = loccoTimeOf(rs.value(u"LOCC_VDO"_s));
    drive.LOCC_BRS = loccoDecimalOf(rs.value(u"LOCC_BRS"_s));
    drive.LOCC_UKM = loccoDecimalOf(rs.value(u"LOCC_UKM"_s));
    drive.LOCC_ZKM = loccoDecimalOf(rs.value(u"LOCC_ZKM"_s));
    drive.LOCC_VCG = rs.money(u"LOCC_VCG"_s);
    return std::optional<PreviousDrive>(drive);
}

core::Validation ValidateDrive(const DriveInput &drive)
{
    // The range is tested before the cast to 32 bits; otherwise 4294967301 would wrap to 5 and be
    // checked as another employee.
    if (drive.employee < std::numeric_limits<std::int32_t>::min() ||
        drive.employee > std::numeric_limits<std::int32_t>::max() ||
        !codelists::sy_util::CheckEmployeeNumber(std::int32_t(drive.employee)))
        return core::FieldProblem{u"LOCC_ZAP"_s, QString()};
    if (!codelists::sy_util::CheckVehicleCode(drive.vehicle))
        return core::FieldProblem{u"LOCC_VPS"_s, QString()};
    if (!common::sy_util::CheckDocumentDate(drive.date, true))
        return core::FieldProblem{u"LOCC_DAT"_s, QString()};
    if (drive.route.trimmed().isEmpty())
        return core::FieldProblem{u"LOCC_REL"_s, u"Relacija mora biti unešena!"_s};
    return std::nullopt;
}

int DriveStatusOf(const QVariant &LOCC_STA)
{
    // Null and blank text are tested first; text that is not a number also ends as 0, since toInt
    // gives 0 for it.
    return LOCC_STA.isNull() || LOCC_STA.toString().trimmed().isEmpty() ? 0 : LOCC_STA.toInt();
}

core::Status SetDriveStatus(core::Recordset &list, int status)
{
    return writeCurrent(list, u"LOCC_STA"_s, status);
}

core::Status SaveDriveNote(core::Recordset &list, const QString &note)
{
    // The cut to 80 comes before the trim, so blanks left at the end by the cut are removed too.
    return writeCurrent(list, u"LOCC_NAP"_s, core::rightTrimmed(note.left(80)));
}

} // namespace zorvu::travel
