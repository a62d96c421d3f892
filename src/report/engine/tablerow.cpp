/*
 * Prints one table row by translating "|"-separated strings into cell settings of a borderless
 * one-row table. The column format decides how many cells there are; texts and font sizes are
 * matched to them by position, and surplus ones are ignored. The document's own border setting is
 * put back at the end.
 */
#include "tablerow.h"

#include "reportdocument.h"

#include <core/engine/textfiles.h>

#include <QStringList>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::report {

void PrintTableRow(ReportDocument &doc, const QString &columnFormat, const QString &texts,
                   const QString &fontSizes)
{
    const QStringList columns = core::SplitQuoted(columnFormat, u"|"_s);
    if (columns.isEmpty())
        return;
    const QStringList cells = core::SplitQuoted(texts, u"|"_s);
    const QStringList sizes = core::SplitQuoted(fontSizes, u"|"_s);
    // One percent of the printable width, rounded to two decimals: a width of 9638 gives 96.38, so
    // "30%" becomes 2891.4.
    const double unit = std::round(doc.bodyWidth() / 100.0 * 100.0) / 100.0;

    const int savedBorder = doc.tableBorder();
    doc.setTableBorder(ReportBorderNone);
    doc.startTable();
    doc.setTableCell(ReportTableSetting::Rows, 0, 0, 1);
    doc.setTableCell(ReportTableSetting::Cols, 0, 0, int(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        QString width = columns.at(c).trimmed();
        int align = ReportAlignLeftMiddle;
        if (width.startsWith(u'<') || width.startsWith(u'>') || width.startsWith(u'^')) {
            if (width.startsWith(u'>'))
                align = ReportAlignRightMiddle;
            else if (width.startsWith(u'^'))
                align = ReportAlignCenterMiddle;
            width.remove(0, 1);
        }
        width.remove(u'%');
        const double percent = width.trimmed().toDouble();
        // Table columns count from 1, the split lists from 0.
        const int col = c + 1;
        doc.setTableCell(ReportTableSetting::ColWidth, 0, col, QString::number(percent * unit));
        doc.setTableCell(ReportTableSetting::Align, 1, col, align);
        // A size that is not a number converts to 0 and so leaves the current font size.
        if (c < sizes.size() && sizes.at(c).trimmed().toDouble() > 0)
            doc.setTableCell(ReportTableSetting::FontSize, 1, col,
                             sizes.at(c).trimmed().toDouble());
        if (c < cells.size())
            doc.setTableCell(ReportTableSetting::Text, 1, col, cells.at(c));
    }
    doc.endTable();
    doc.setTableBorder(savedBorder);
}

} // namespace zorvu::report
