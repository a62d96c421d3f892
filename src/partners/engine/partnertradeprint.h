#pragma once

#include <QString>

namespace zorvu::core {
class Recordset;
}

namespace zorvu::report {
class ReportDocument;
}

// The purchase and sales prints of the partner state window: the lines the window gathered,
// each page headed by its title, the partner's block and the column headings.
namespace zorvu::partners {

enum class TradePrintKind { Purchases, Sales };

struct TradePrintPartner
{
    QString code{};
    QString name{};
    QString street{};
    QString postcode{};
    QString place{};
    QString telephone{};
};

struct TradePrintLook
{
    QString header{};     // the page header
    QString footer{};     // the page footer
    int headerBorder = 0; // OptIspisBorderHeader: the column headings' border
    int detailBorder = 0; // OptIspisBorderDetails: each line's border
};

// The partner's block from a PART row (PART_SIF, PART_NAZ, PART_ULI, PART_PTT, PART_MJE,
// PART_TEL of its current row).
TradePrintPartner tradePrintPartner(const core::Recordset &partners);

// The whole document: A4, purchases landscape; text and page header at 10 points, the page
// footer at 6; every page topped by the title, the partner block and the headings; then one row
// a line of `lines` (T903 or T904) from its first row in its current order and filter: quantities
// "###,###,##0.000;;#;#", prices "###,###,##0.00;;#;#" (zero prints nothing). No totals.
void BuildTradePrint(report::ReportDocument &doc, TradePrintKind kind,
                     const TradePrintPartner &partner, core::Recordset &lines,
                     const TradePrintLook &look);

} // namespace zorvu::partners
