#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>
#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::report {
class ReportDocument;
}

namespace zorvu::travel {

// What the locco statement selects: a person and a vehicle (nothing: all), both dates
// inclusive.
struct LoccoStatementCriteria
{
    std::optional<qint64> employee;
    std::optional<QString> vehicle;
    QDate from;
    QDate to;
};

// The criteria's date checks: both dates filled ("Datum mora biti popunjen!"), the date to not
// before the date from ("Datum mora biti jednak ili veći od pretdodnog!"). The problem names
// the date input to focus.
core::Validation ValidateStatementDates(const QDate &from, const QDate &to);

// One drive of the statement.
struct LoccoStatementLine
{
    qint64 employee = 0;
    QDate date;
    QString vehicle;
    double startKm = 0;
    double endKm = 0;
    QString route;
    QTime from;
    QTime to;
    double hours = 0;
    double km = 0;
    core::Money rate;
    core::Money amount;
    QString note;
};

// The drives of the year that meet the criteria, by person, vehicle, date and entry; every
// value bound (the vehicle code padded to its 80 places).
core::Result<std::vector<LoccoStatementLine>>
SelectLoccoDrives(core::SyLibClsDataBase &db, int year, const LoccoStatementCriteria &criteria);

// The analytic statement on `doc` (started and ended by the caller): each person from a new
// page under the heading "OBRAČUN LOCCO VOŽNJE" (repeated on every page of the person), one
// line per drive, "UKUPNO" with the kilometre and amount sums, and the signature line. An
// empty selection leaves one page with the heading and no lines. Persons' names are read
// with their number bound.
core::Status PrintLoccoAnalytic(report::ReportDocument &doc, core::SyLibClsDataBase &db,
                                const std::vector<LoccoStatementLine> &lines,
                                const LoccoStatementCriteria &criteria);
// The synthetic form: its title, the period and the column headings on one page.
void PrintLoccoSynthetic(report::ReportDocument &doc, const LoccoStatementCriteria &criteria);

} // namespace zorvu::travel
