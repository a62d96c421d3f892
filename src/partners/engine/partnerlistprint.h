#pragma once

#include "partnerlist.h"

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace zorvu::core {
class Recordset;
class SqlDialect;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::report {
class ReportDocument;
struct ReportCompany;
} // namespace zorvu::report

namespace zorvu::partners {

enum class PartnerListSort { Code, Name, Place, Group };
enum class PartnerListLayout { Short, Extended, Addresses };

// The criteria of the partner list print as the panel holds them. A filter whose switch is
// off takes no part; the texts are what the criteria block prints beside each filter.
struct PartnerListCriteria
{
    bool codeRange = false;
    QString codeFrom{};
    QString codeTo{};
    bool groupFilter = false;
    QString group{};
    bool kindFilter = false;
    int kind = -1; // list position of PartnerKindList (-1: none chosen)
    QString kindText{};
    bool vatFilter = false;
    int vatStatus = -1; // list position of the VAT-status combo (-1: none chosen)
    QString vatText{};
    bool onlyActive = false;
    bool onlyWeb = false;
    bool onlyEInvoice = false;
    PartnerListSort sort = PartnerListSort::Code;
    PartnerListLayout layout = PartnerListLayout::Short;
};

// The check of "&U redu": an empty code bound of a range ("Šifra partnera mora biti
// popunjena!", on `tdbt_krit_par_od` then `tdbt_krit_par_do`); a kind or VAT status filter
// without a choice only takes the user to its combo (no message).
core::Validation ValidatePartnerListCriteria(const PartnerListCriteria &criteria);

// The list's statement with every value bound: the code range compared as text, the group,
// the kind (positions 1 and 2; position 0, customer and supplier, takes every kind), the VAT
// status, the three switches, then the order. `numericCodes` (numeric partner codes) orders
// the codes by their number on the file engine; the server engine orders them as text.
BoundStatement BuildListQuery(const PartnerListCriteria &criteria, const core::SqlDialect &sql,
                              bool numericCodes);

// Opens the selection read-only into `rows`; fails with "Otvaranje baze podataka nije
// uspjelo!" and the detail.
core::Status OpenPartnerList(core::Recordset &rows, core::SyLibClsDataBase &db,
                             const PartnerListCriteria &criteria, bool numericCodes);

// The distinct partner groups in their order, for the group combo; none when PART cannot be
// read. A blank group (Null or empty) is left out, or with `keepBlank` stands first as one
// empty entry.
QStringList PartnerGroups(core::SyLibClsDataBase &db, bool keepBlank = false);

// The columns of the workbook copy, and one printed partner's row of it: the IBAN column
// always holds PART_IBAN, whatever the list shows.
QStringList PartnerWorkbookHeader();
QStringList PartnerWorkbookRow(const core::Recordset &rows, int row);

// Writes the printed partners' rows (every cell a text) under PartnerWorkbookHeader to the
// list prints' work file at `path`, through company::WriteListWorkFile: whole or not at all,
// a failure carrying only a detail for the error log.
core::Status WritePartnerListWorkbook(const QString &path, const std::vector<QStringList> &rows);

// The look of a table the partner prints set cell by cell (so no text is read as a column
// format): border code, font, fill (BGR, -1 none), alignment, rows 2 and on joined to row 1
// (no rule between), and per-row font sizes where they differ.
struct CellTableLook
{
    int border = 7;
    double fontSize = 6;
    bool bold = false;
    int fill = -1;
    int align = 6; // left, middle
    bool joinRows = false;
    std::vector<double> rowSizes{};
};
void PrintCellTable(report::ReportDocument &doc, const QStringList &widths,
                    const std::vector<QStringList> &rows, const CellTableLook &look);

// How the list is drawn beside its criteria.
struct PartnerListLook
{
    bool showIban = false; // the account column shows PART_IBAN under "IBAN", else PART_ZRN
    QString header{};      // the page header of the two lists (the address labels have none)
    QString footer{};
};

// Draws the list (report "IZV100163") into `doc` between startDoc and endDoc: lists 1 and 2
// with the title, the criteria on the first page, the column header on every page, the
// partner blocks and the group captions of the sort; layout 3 as address labels two across
// with no header or footer. Returns the workbook rows of the printed partners, in order (none
// for an empty selection).
std::vector<QStringList> PrintPartnerList(report::ReportDocument &doc, const core::Recordset &rows,
                                          const PartnerListCriteria &criteria,
                                          const PartnerListLook &look);

} // namespace zorvu::partners
