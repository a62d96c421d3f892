#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zorvu::core {
class Recordset;
}

namespace zorvu::report {
class ReportDocument;
}

namespace zorvu::travel {

// What the travel-order reports share: the period kind, the criteria checks, the sums of an
// order and the few table shapes every report prints.

// The order date a book or per-person list selects and groups by.
enum class PeriodKind { Issue = 1, Calculation = 2, Payout = 3 };

// 2 the calculation date, 3 the payout date, anything else the issue date.
PeriodKind PeriodKindOf(int pvar_raz_tip);
// "PNAL_DAT", "PNAL_DATOBR" or "PNAL_DATISP".
QString PeriodDateField(PeriodKind kind);
// The book's label of the period row: "Za razdoblje izdavanja:" ...
QString PeriodCaption(PeriodKind kind);
// "za razdoblje izdavanja naloga od 01.01.2024 do 31.12.2024" ...
QString PeriodLine(PeriodKind kind, const QDate &from, const QDate &to);

// The person range the per-person reports open with.
inline constexpr qint64 FirstPersonDefault = 1;
inline constexpr qint64 LastPersonDefault = 999999;

// The criteria as the panel holds them; an empty number input counts as 0.
struct ReportCriteriaInput
{
    bool personRange = false; // the per-person reports check their person range
    std::optional<qint64> personFrom;
    std::optional<qint64> personTo;
    QDate dateFrom;
    QDate dateTo;
};

// The first criterion that stops the report, named by its input: the person range, then the
// from-date, the to-date (which must be filled too) and their order.
core::Validation CheckReportCriteria(const ReportCriteriaInput &criteria);

// The sums of the current order of a set holding the order's fields: per diems (seven
// blocks), transport (seven rows), other costs (six rows), the stored total and the
// per-diem hours. A null amount counts as 0.
struct OrderSums
{
    core::Money perDiems;
    core::Money transport;
    core::Money otherCosts;
    core::Money total;
    double hours = 0;
};
[[nodiscard]] core::Result<OrderSums> SumsOfOrder(const core::Recordset &orders);

// Running sums of the four amounts and the hours.
struct ReportSums
{
    core::Money perDiems;
    core::Money transport;
    core::Money otherCosts;
    core::Money total;
    double hours = 0;

    [[nodiscard]] core::Status add(const OrderSums &order);
    // The four amounts in the amount format.
    QStringList amountCells() const;
};

// Adds `amount` to `total`; the failure "Iznos je prevelik." when the sum does not fit.
[[nodiscard]] core::Status AddMoney(core::Money &total, const core::Money &amount);

// Print patterns of the reports.
inline constexpr const char16_t *AmountPattern = u"###,###,##0.00;;#;#";
inline constexpr const char16_t *WholeHoursPattern = u"###,###,##0;;#;#";
inline constexpr const char16_t *CountPattern = u"###,###,##0.0;;#;#";
inline constexpr const char16_t *RatePattern = u"###,###,##0.0000;;#;#";
inline constexpr const char16_t *NumberPattern = u"#####0";
inline constexpr const char16_t *OrderNumberPattern = u"#####0;#;#";

QString AmountText(const core::Money &amount);
// A field of the current row in a print pattern; empty for a null.
QString FieldText(const core::Recordset &rs, const QString &field, const QString &pattern = {});
// A date field as "dd.mm.yyyy"; empty for no date.
QString DateText(const core::Recordset &rs, const QString &field);

// "Ana Horvat   Šifra:12   OIB:12345678903"
QString PersonLabel(const QString &name, qint64 person, const QString &oib);
// First name and surname, each trimmed, joined by one blank.
QString DisplayName(const QString &firstName, const QString &surname);

// Table shapes. Every body element is a table of its own, ruled on all sides while it is laid
// out (border 7) and the border back at 0 after it, so consecutive lines read as one grid.

// A one-row framed table of 8 points from a column format ("<+5%|^7%|>9%": "<" left, "^"
// centre, ">" right, the width in percent of the page); the cells are set one by one, so a
// text may hold any character. `fill` a BGR background of every cell, -1 none.
void PrintFramedRow(report::ReportDocument &doc, const QString &format, const QStringList &cells,
                    bool bold = false, int fill = -1);
// The same row appended to the open table; a second row is joined to the one above (no rule
// between them).
void AddFramedRow(report::ReportDocument &doc, const QString &format, const QStringList &cells,
                  bool bold = false, int fill = -1);
// The title of a page block: one centred cell of 14 points with a rule below.
void PrintReportTitle(report::ReportDocument &doc, const QString &title);
// Centred lines of 10 points without rules (an empty text an empty row).
void PrintCentredLines(report::ReportDocument &doc, const QStringList &lines);

// One column of a two-row heading: width, alignment code, the two texts and how many columns
// the first-row text covers.
struct HeadingColumn
{
    QString width;
    int align = 0;
    QString top;
    QString bottom;
    int topSpan = 1;
};
// A framed two-row heading of 8 points, its second row joined to the first; `tableLine` the
// further table-line setting 1 held while it is laid out (0 after).
void PrintHeadingTable(report::ReportDocument &doc, const std::vector<HeadingColumn> &columns,
                       int tableLine = 0);

} // namespace zorvu::travel
