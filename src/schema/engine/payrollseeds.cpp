/*
 * Fills freshly made payroll and asset tables with their first rows. Municipalities get one fixed
 * row, while the two unit tables share a routine that makes sure of PJED, reads it whole and then
 * writes. payrollUnitSeeds lists the seeds under the names by which the table definitions ask for
 * them, and a failure travels back as a TableError carrying the seed's name.
 */
#include "payrollseeds.h"

#include "tableregistry.h"

#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sqlstatement.h>

#include <QSqlError>
#include <QSqlRecord>

#include <vector>

namespace zorvu::schema {

using namespace Qt::Literals::StringLiterals;
using core::SyLibClsDataBase;

namespace {

TableError seedFailure(const QString &description, const QString &seed)
{
    return TableError{-1, description, seed};
}

// A column of the current row as text; a missing column or a null value is the empty text.
QString textOf(const core::SqlStatement &q, const QString &column)
{
    // The position is looked up first, so a column that an older PJED lacks reads as empty text
    // and does not stop the copy.
    const int at = q.record().indexOf(column);
    return at < 0 ? QString() : q.value(at).toString();
}

// Copies the business units into `table`, whose columns carry the same mnemonics as PJED's
// under the table's own prefix.
std::optional<TableError> copyBusinessUnits(SyLibClsDataBase &db, const QString &table,
                                            const QString &seed)
{
    SeedTable rs(db, table);
    if (!rs.isOpen())
        return seedFailure(rs.lastError(), seed);
    // Without PJED the seed still counts as successful, and the new table simply stays empty.
    if (!TableByCode(db, u"TABLE104"_s, QString(), seedDependencySettings()))
        return std::nullopt;

    // The units are read whole before the first row is written.
    std::vector<SeedValues> units;
    {
        core::SqlStatement q(db);
        q.setForwardOnly(true);
        if (!q.exec(u"SELECT * FROM PJED"_s))
            return seedFailure(q.lastError().text(), seed);
        while (q.next()) {
            SeedValues unit;
            for (const auto &suffix :
                 {u"_SIF"_s, u"_NAZ"_s, u"_ULI"_s, u"_DRZ"_s, u"_PTT"_s, u"_MJE"_s, u"_USR"_s}) {
                const QString column = table + suffix;
                // The target's own width decides the cut: a street of 50 characters keeps 30 in
                // ODTJED_ULI and all 50 in TOSJ_ULI.
                unit.append({column, rs.fitted(column, textOf(q, u"PJED"_s + suffix))});
            }
            // The mark is stored as a number, and empty or non-numeric text becomes 0.
            unit.append({table + u"_AKT"_s, textOf(q, u"PJED_AKT"_s).toInt()});
            units.push_back(std::move(unit));
        }
    }
    for (const SeedValues &unit : units)
        if (!rs.addRow(unit, true))
            return seedFailure(rs.lastError(), seed);
    return std::nullopt;
}

} // namespace

TableRunSettings seedDependencySettings()
{
    // This is a copy, so the switch set below does not reach the process's own settings.
    TableRunSettings settings = TableRunSettings::current();
    settings.ScfgChecktableexist = 1;
    return settings;
}

std::optional<TableError> SeedMunicipalities(SyLibClsDataBase &db)
{
    SeedTable rs(db, u"ODTOPC"_s);
    // The tax rates, the note and the timestamp keep their empty values.
    if (!rs.isOpen() || !rs.addRow({{u"ODTOPC_SIF"_s, u"000"_s},
                                    {u"ODTOPC_NAZ"_s, u"NEMA OPĆINE"_s},
                                    {u"ODTOPC_DRZSIF"_s, u"000"_s},
                                    {u"ODTOPC_RSMSIF"_s, u"0000"_s},
                                    {u"ODTOPC_JOPPDSIF"_s, u"00000"_s},
                                    {u"ODTOPC_PRZ"_s, 0.0f},
                                    {u"ODTOPC_ZRN"_s, u""_s},
                                    {u"ODTOPC_IBAN"_s, u""_s},
                                    {u"ODTOPC_AKT"_s, 0},
                                    {u"ODTOPC_USR"_s, u"admin"_s},
                                    {u"ODTOPC_TIMESTAMP"_s, u""_s}},
                                   true))
        return seedFailure(rs.lastError(), u"SeedMunicipalities"_s);
    return std::nullopt;
}

std::optional<TableError> SeedPayrollUnits(SyLibClsDataBase &db)
{
    return copyBusinessUnits(db, u"ODTJED"_s, u"SeedPayrollUnits"_s);
}

std::optional<TableError> SeedAssetUnits(SyLibClsDataBase &db)
{
    return copyBusinessUnits(db, u"TOSJ"_s, u"SeedAssetUnits"_s);
}

ReportingSeedList payrollUnitSeeds()
{
    using Seed = std::optional<TableError> (*)(SyLibClsDataBase &);
    // These names must equal the seed texts in the table definitions, letter for letter.
    const std::pair<const char *, Seed> seeds[] = {
        {"SeedMunicipalities", &SeedMunicipalities},
        {"SeedPayrollUnits", &SeedPayrollUnits},
        {"SeedAssetUnits", &SeedAssetUnits},
    };
    ReportingSeedList list;
    for (const auto &entry : seeds) {
        const Seed seed = entry.second;
        // The function pointer is captured by value because the array ends with this call. The
        // table name handed in is ignored, as each seed knows its table.
        list.emplace_back(QString::fromLatin1(entry.first),
                          [seed](SyLibClsDataBase &db, const QString &) { return seed(db); });
    }
    return list;
}

} // namespace zorvu::schema
