#pragma once

#include "travelreports.h"

#include <core/engine/result.h>

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::report {
class ReportDocument;
}

namespace zorvu::travel {

// The book of travel orders and the travel orders per person: both list the working year's
// orders whose date of the period kind lies in the period, one line per order.

// What the book selects; a filter is active when it holds a value.
struct BookCriteria
{
    PeriodKind kind = PeriodKind::Issue;
    QDate dateFrom;
    QDate dateTo;
    std::optional<qint64> person;
    std::optional<QString> vehicle; // as entered; compared cut to 80 characters
    std::optional<QString> route;   // as entered; compared cut to 40 characters
};

// Opens the book's orders with their persons' names in one statement, every filter a bound
// value: by the period's date, then by number.
[[nodiscard]] core::Status OpenBook(core::SyLibClsDataBase &db, int year,
                                    const BookCriteria &criteria, core::Recordset &orders);
// The top of every page: title, period, a line per active filter, the column headings.
void PrintBookPageBlock(report::ReportDocument &doc, const BookCriteria &criteria);
// Month groups, each opened by "MJESEC:  n" and closed by its subtotal, then "UKUPNO".
// Nothing for an empty set.
[[nodiscard]] core::Status PrintBookBody(report::ReportDocument &doc, core::Recordset &orders,
                                         PeriodKind kind);

// What the per-person list selects and how it prints.
struct PersonListCriteria
{
    PeriodKind kind = PeriodKind::Issue;
    QDate dateFrom;
    QDate dateTo;
    qint64 personFrom = FirstPersonDefault;
    qint64 personTo = LastPersonDefault;
    bool summary = false;   // "Sintetički": one line per person
    bool bySurname = false; // "Prezime djelatnika"
    bool joppd = false;     // the detailed form's JOPPD line under each order
};

// Opens the orders of the persons in the range with the person's name and OIB joined, every
// value bound; ordered by person number, or by surname and first name in Croatian
// alphabetical order (empty names first) on either engine, then by date and number.
[[nodiscard]] core::Status OpenPersonOrders(core::SyLibClsDataBase &db, int year,
                                            const PersonListCriteria &criteria,
                                            core::Recordset &orders);
void PrintPersonPageBlock(report::ReportDocument &doc, const PersonListCriteria &criteria);
[[nodiscard]] core::Status PrintPersonBody(report::ReportDocument &doc, core::Recordset &orders,
                                           const PersonListCriteria &criteria);

// The JOPPD texts of the current order: per diems (blocks 1 to 7), transport (rows 1 to 7)
// and other costs (rows 1 to 6), each "JOPPD:" and the pairs of the lines holding both codes
// ("JOPPD:17/4;17/4"), empty when no line holds both.
std::array<QString, 3> JoppdTexts(const core::Recordset &orders);

} // namespace zorvu::travel
