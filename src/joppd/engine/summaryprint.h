#pragma once

#include <core/engine/result.h>

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}
namespace zorvu::report {
class ReportDocument;
}

namespace zorvu::joppd {

// The summary's criteria: a filter that is not set holds nothing; the period always stands.
struct SummaryCriteria
{
    int year = 0; // business year
    std::optional<QString> unit;
    std::optional<int> person;
    QDate from;
    QDate to;
    std::optional<QString> kind; // the chosen kind entry, e.g. "3 - dodatak izvornom izvješću"
    std::optional<QString> recipient;  // 6.1
    std::optional<QString> receipt;    // 6.2
    std::optional<QString> nonTaxable; // 15.1
    std::optional<QString> payment;    // 16.1
};

// The kinds the summary filters by, in the order of its list.
QStringList summaryKindTexts();
// The first and the last day of `month` in `year`.
std::pair<QDate, QDate> summaryMonth(int year, int month);

// One collected page B row: its fields by the suffix after "JOPPDPOBR_" ("IDENT", "POZ",
// "OIBDJE", ...), and the date of its form (invalid when the form is gone).
struct SummaryRow
{
    QHash<QString, QVariant> values;
    QDate formDate;
    QVariant value(const QString &suffix) const { return values.value(suffix); }
    QString text(const QString &suffix) const;
};

// The page B rows of the business year whose identifier's report label lies between those of
// the two dates and that pass every set filter, sorted by OIB, identifier and position.
// `progress` hears the share of the rows read (0..100).
[[nodiscard]] core::Result<std::vector<SummaryRow>>
loadSummaryRows(core::SyLibClsDataBase &db, const SummaryCriteria &criteria,
                const std::function<void(int)> &progress = {});

// Draws the summary between the document's start and end: the title, the criteria table, the
// caption band, one group per OIB with its recipient table, rows and "Ukupno", and
// "Sveukupno". Fails when a name or an address cannot be read; what was drawn stays.
[[nodiscard]] core::Status drawSummary(report::ReportDocument &doc, core::SyLibClsDataBase &db,
                                       const SummaryCriteria &criteria,
                                       const std::vector<SummaryRow> &rows);

} // namespace zorvu::joppd
