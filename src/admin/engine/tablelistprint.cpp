/*
 * Turns the table catalogue into a numbered list and puts that list out as a printed document or
 * as a workbook. tableListLines reads, sorts and formats the rows once into strings;
 * BuildTableListDocument and WriteTableListWorkbook both take those finished lines, so the two
 * outputs show the same numbers and order. The document needs startDoc before its first table and
 * endDoc after its last, and each table's settings go between startTable and endTable.
 */
#include "tablelistprint.h"

#include <company/engine/companylistprint.h>

#include <report/engine/reportdocument.h>

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

constexpr double ListFontSize = 8.25;

// Prints one text as a borderless table of a single full-width cell. Cells count from 1, while
// settings given at row 0 and column 0 are for the table as a whole.
void singleColumn(report::ReportDocument &doc, const QString &text, bool bold)
{
    doc.setTableBorder(report::ReportBorderNone);
    doc.startTable();
    doc.setTableCell(report::ReportTableSetting::Rows, 0, 0, 1);
    doc.setTableCell(report::ReportTableSetting::Cols, 0, 0, 1);
    doc.setTableCell(report::ReportTableSetting::ColWidth, 0, 1, u"100%"_s);
    doc.setTableCell(report::ReportTableSetting::FontSize, 0, 0, ListFontSize);
    doc.setTableCell(report::ReportTableSetting::FontBold, 0, 0, bold);
    doc.setTableCell(report::ReportTableSetting::Text, 1, 1, text);
    doc.endTable();
}

} // namespace

std::vector<TableListLine> tableListLines(const core::Recordset &catalogue)
{
    struct Row
    {
        QString name;
        QString description;
        double rows = 0;
    };
    std::vector<Row> rows;
    const std::unique_ptr<core::Recordset> all = catalogue.clone();
    if (all) {
        // The filter is cleared on the clone, so rows hidden in the window are listed too.
        all->setFilter(QString());
        for (bool more = all->moveFirst(); more && !all->isEOF(); more = all->moveNext())
            rows.push_back({all->text(u"TMP_NAZTAB"_s), all->text(u"TMP_OPITAB"_s),
                            all->value(u"TMP_RNOTAB"_s).toDouble()});
    }
    // Names are compared by character code, so capitals come before small letters whatever the
    // locale. Rows with equal names keep the order in which the catalogue gave them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return a.name < b.name; });
    std::vector<TableListLine> lines;
    int number = 0;
    for (const Row &row : rows)
        lines.push_back({QString::number(++number) + u'.', row.name, row.description,
                         QString::number(qRound64(row.rows))});
    return lines;
}

QString tableListDatabaseName(const core::SyLibClsDataBase &db)
{
    if (db.isServerEngine())
        return db.DatabaseDataSource + u" ("_s + db.DatabaseInitCatalog + u')';
    return db.databaseFilePath();
}

void BuildTableListDocument(report::ReportDocument &doc, const QString &databaseName,
                            const std::vector<TableListLine> &lines)
{
    doc.startDoc();
    singleColumn(doc, u"Baza podataka:"_s, false);
    singleColumn(doc, databaseName, true);
    doc.setFontSize(ListFontSize);
    doc.paragraph(u" "_s);

    doc.setTableBorder(report::ReportBorderBoxColumns);
    doc.startTable();
    // Two rows are added for the title and the column heading: three lines make a table of 5 rows,
    // with the data in rows 3 to 5. This sum and the starting row of the loop below must change
    // together.
    const int rows = int(lines.size()) + 2;
    doc.setTableCell(report::ReportTableSetting::Rows, 0, 0, rows);
    doc.setTableCell(report::ReportTableSetting::Cols, 0, 0, 4);
    const QStringList widths{u"10%"_s, u"20%"_s, u"50%"_s, u"20%"_s};
    for (int c = 0; c < 4; ++c)
        doc.setTableCell(report::ReportTableSetting::ColWidth, 0, c + 1, widths.at(c));
    doc.setTableCell(report::ReportTableSetting::FontSize, 0, 0, ListFontSize);
    // Row 0 applies the alignment to the whole fourth column, which holds the record counts.
    doc.setTableCell(report::ReportTableSetting::Align, 0, 4, int(report::ReportAlignRightMiddle));
    doc.setTableCell(report::ReportTableSetting::Text, 1, 1, u"Popis tabela:"_s);
    const QStringList header{u"Redni broj"_s, u"Naziv tabele"_s, u"Opis tabele"_s,
                             u"Broj zapisa"_s};
    for (int c = 0; c < 4; ++c)
        doc.setTableCell(report::ReportTableSetting::Text, 2, c + 1, header.at(c));
    // The colour is packed as one byte for each component. All three are 225, a light grey that
    // comes out the same whichever end red is stored at. Column 0 shades the heading row across
    // its full width.
    doc.setTableCell(report::ReportTableSetting::BackColor, 2, 0, 225 + 225 * 256 + 225 * 65536);
    int r = 3;
    for (const TableListLine &line : lines) {
        const QStringList cells{line.number, line.name, line.description, line.rows};
        for (int c = 0; c < 4; ++c)
            doc.setTableCell(report::ReportTableSetting::Text, r, c + 1, cells.at(c));
        ++r;
    }
    doc.endTable();
    doc.endDoc();
}

core::Status WriteTableListWorkbook(const QString &path, const std::vector<TableListLine> &lines)
{
    // The workbook gets the same strings as the print, so its first column holds "1." with the
    // point and not a bare number.
    std::vector<company::ListWorkRow> rows;
    for (const TableListLine &line : lines)
        rows.push_back({.texts = {line.number, line.name, line.description, line.rows}});
    // The headings stand in the order of the texts above, and a column added to one must be added
    // to the other at the same place.
    return company::WriteListWorkFile(
        path, {u"RedniBroj"_s, u"NazivTabele"_s, u"OpisTabele"_s, u"BrojZapisa"_s}, rows);
}

} // namespace zorvu::admin
