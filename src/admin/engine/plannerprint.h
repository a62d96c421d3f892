#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <vector>

namespace zorvu::core {
class Recordset;
}

namespace zorvu::report {
class ReportDocument;
}

namespace zorvu::admin {

// The report code of the planner print.
inline const QString PlannerPrintReportCode = QStringLiteral("IZV200164");

// One hour of a printed week: its label and each day's text and colour (BGR), Monday first.
struct PlannerPrintRow
{
    QString hour;
    std::array<QString, 7> texts;
    std::array<int, 7> colors{};
};

// The rows of a week work set (crTmpRokovnik) in its order, as they stand now.
std::vector<PlannerPrintRow> plannerPrintRows(const core::Recordset &workSet);

// The captions of the day boxes: "Pon, 18.03.2024" ... "Ned, 24.03.2024".
std::array<QString, 7> plannerDayCaptions(const QDate &monday);

// The body of the print of the week of `monday` (header, footer and page set up by the
// caller): the whole week as one table under "ROKOVNIK" and the week line, or, with
// `wholeWeek` false, each day whose box is set in `days` (Monday first) on a page of its own.
// A cell is printed on its colour; a system colour (negative value) prints on white.
void BuildPlannerPrint(report::ReportDocument &doc, const QDate &monday,
                       const std::vector<PlannerPrintRow> &rows, bool wholeWeek,
                       const std::array<bool, 7> &days);

} // namespace zorvu::admin
