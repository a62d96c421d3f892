/*
 * Turns a finished report into RTF by building one QTextDocument and handing it to RtfWriter.
 * reportRtf goes page by page: it sets table cells apart from free texts, gathers the texts into
 * lines and puts a table in just before the first line below it, with rtfTable filling the cells.
 * One cursor and one first-block flag run through the whole document, so blocks must be added in
 * output order. writeReportRtf makes its checks before it calls reportRtf.
 */
#include "reportrtf.h"

#include <report/engine/reportdocument.h>

#include <common/forms/rtfwriter.h>

#include <core/engine/heldfiles.h>
#include <core/engine/textfiles.h>

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <map>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::report {

namespace {

// Texts whose tops lie closer than this stand on one line of the page.
constexpr double RtfSameLineTwips = 20;

QTextCharFormat rtfCharFormat(const QString &family, double pointSize, bool bold)
{
    QTextCharFormat format;
    format.setFontFamilies({family});
    if (pointSize > 0)
        format.setFontPointSize(pointSize);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return format;
}

// `rows` holds the table's rows found on one page, and they close up: rows 5, 6 and 9 of the
// record become rows 0, 1 and 2 here.
void rtfTable(QTextCursor &cursor, const ReportTableRecord &record, const std::set<int> &rows)
{
    if (rows.empty() || record.cols <= 0)
        return;
    QTextTableFormat format;
    format.setCellPadding(2);
    format.setBorder(record.border != 0 ? 1 : 0);
    QTextTable *table = cursor.insertTable(int(rows.size()), record.cols, format);
    int at = 0;
    for (const int row : rows) {
        for (int col = 1; col <= record.cols; ++col) {
            const ReportTableCell &cell = record.cell(row, col);
            if (cell.covered)
                continue;
            QTextCursor inCell = table->cellAt(at, col - 1).firstCursorPosition();
            inCell.insertText(cell.text, rtfCharFormat(u"Arial"_s, cell.fontSize, cell.bold));
            // A span that runs past the last column is cut: in a table of 5 columns, column 4 with
            // a span of 3 merges min(3, 2) = 2 cells.
            if (cell.span > 1)
                table->mergeCells(at, col - 1, 1, std::min(cell.span, record.cols - col + 1));
        }
        ++at;
    }
    // insertTable leaves the cursor in the first cell; without this step the next block would land
    // inside the table.
    cursor.movePosition(QTextCursor::End);
}

} // namespace

QString reportRtf(const ReportDocument &document)
{
    QTextDocument text;
    QTextCursor cursor(&text);
    bool firstBlock = true;
    const auto newBlock = [&](bool pageBreak) {
        QTextBlockFormat block;
        if (pageBreak)
            block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        // A new QTextDocument already holds one empty block, so the first call formats that one;
        // inserting would leave a blank paragraph on top.
        if (firstBlock)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        firstBlock = false;
    };
    const std::vector<ReportTableRecord> &tables = document.tables();
    for (std::size_t p = 0; p < document.pages().size(); ++p) {
        const ReportPage &page = document.pages()[p];
        std::vector<const ReportElement *> texts;
        std::map<int, std::set<int>> tableRows; // table number: its rows on this page
        std::map<int, double> tableTop;
        for (const ReportElement &e : page.elements) {
            if (e.kind != ReportElementKind::Text)
                continue;
            if (e.table > 0) {
                tableRows[e.table].insert(e.tableRow);
                auto [it, added] = tableTop.emplace(e.table, e.rect.y);
                if (!added)
                    it->second = std::min(it->second, e.rect.y);
                continue;
            }
            texts.push_back(&e);
        }
        std::stable_sort(texts.begin(), texts.end(), [](const auto *a, const auto *b) {
            return a->rect.y < b->rect.y || (a->rect.y == b->rect.y && a->rect.x < b->rect.x);
        });
        bool pageBreak = p > 0;
        std::size_t next = 0;
        // Called before each line and once more at the page end. A table already put is known by
        // its missing entry in tableRows, since tableTop keeps its own.
        const auto putTablesAbove = [&](double y) {
            // Tables in the order of their tops, each before the first line below it.
            std::vector<std::pair<double, int>> order;
            for (const auto &[number, top] : tableTop)
                order.emplace_back(top, number);
            std::sort(order.begin(), order.end());
            for (const auto &[top, number] : order) {
                if (top > y || !tableRows.contains(number))
                    continue;
                // Table numbers count from 1, so table 1 is tables[0]; a number without a record
                // puts nothing out and its rows are dropped.
                if (number >= 1 && std::size_t(number) <= tables.size()) {
                    newBlock(pageBreak);
                    pageBreak = false;
                    rtfTable(cursor, tables[std::size_t(number) - 1], tableRows[number]);
                }
                tableRows.erase(number);
            }
        };
        while (next < texts.size()) {
            const double lineTop = texts[next]->rect.y;
            putTablesAbove(lineTop);
            newBlock(pageBreak);
            pageBreak = false;
            bool firstOnLine = true;
            // Tops are measured from the line's first text, not from the one before: with a first
            // top of 100, 119 still joins and 120 starts a new line.
            while (next < texts.size() && texts[next]->rect.y - lineTop < RtfSameLineTwips) {
                const ReportElement &e = *texts[next++];
                if (!firstOnLine)
                    cursor.insertText(u"\t"_s);
                cursor.insertText(e.text,
                                  rtfCharFormat(e.font.family, e.font.pointSize, e.font.bold));
                firstOnLine = false;
            }
        }
        // Tables below the last line are still waiting; the limit one past the page height also
        // takes a top right at the bottom edge.
        putTablesAbove(page.height + 1);
        if (pageBreak)
            newBlock(true); // an empty page keeps its place
    }
    return common::RtfWriter::write(text);
}

core::Status writeReportRtf(const ReportDocument &document, const QString &path)
{
    if (core::Status target = core::checkWriteTarget(path); !target)
        return target;
    if (document.isGenerating() || document.isAborted() || document.pageCount() == 0)
        return core::fileWriteFailure(path, 0, u"no finished document"_s);
    return core::writeFileAtomically(path, reportRtf(document).toLatin1(),
                                     core::FileAccess::OwnerOnly);
}

} // namespace zorvu::report
