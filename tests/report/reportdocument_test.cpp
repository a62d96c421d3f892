/*
 * Checks how ReportDocument turns paragraphs, tables, headers and footers into positioned page
 * elements, and how those pages come out as PDF, preview and print. Most tests build a small
 * document between startDoc and endDoc, then look up elements by kind or exact text and compare
 * their edges with positions worked out from paper, margins and column shares. PDF files are read
 * back with pdftotext. The preview tests use the document owned by ReportPreview, abort it with a
 * key event and answer its modal dialogs by code.
 */
#include <report/engine/reportdocument.h>
#include <report/forms/reportfonts.h>
#include <report/forms/reportpreview.h>
#include <report/forms/reportrender.h>

#include <support/testsupport.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace zorvu::report;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double A4Width = 11906;
constexpr double A4Height = 16838;

// A4 portrait, one-inch margins, 10-point Arial.
struct Doc
{
    ReportFontMeasurer measurer;
    ReportDocument doc{measurer};
    Doc()
    {
        doc.setPaperSize(9);
        doc.setMarginLeft(1440);
        doc.setMarginRight(1440);
        doc.setMarginTop(1440);
        doc.setMarginBottom(1440);
        doc.setFontSize(10);
    }
};

// The pointers lead into page.elements, so they hold only until the document's pages change, for
// instance by the next startDoc.
std::vector<const ReportElement *> elementsOf(const ReportPage &page, ReportElementKind kind)
{
    std::vector<const ReportElement *> out;
    for (const ReportElement &e : page.elements)
        if (e.kind == kind)
            out.push_back(&e);
    return out;
}

// Finds the first text element whose whole text is equal, or nullptr. A paragraph that wrapped is
// not found by its full text, since each line is an element of its own.
const ReportElement *textElement(const ReportPage &page, const QString &text)
{
    for (const ReportElement &e : page.elements)
        if (e.kind == ReportElementKind::Text && e.text == text)
            return &e;
    return nullptr;
}

// The text of a PDF, one entry per page, lines as they stand on the page (pdftotext -layout).
QStringList pdfPages(const QString &path)
{
    // An empty list means that pdftotext could not be started, ran over 30 seconds or failed; the
    // callers' checks of the page count catch that.
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, path, u"-"_s});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    // pdftotext ends each page with a form feed, so three pages split into four parts; the empty
    // last part is dropped below.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QStringList nonEmptyLines(const QString &text)
{
    QStringList out;
    for (const QString &l : text.split(u'\n'))
        if (!l.trimmed().isEmpty())
            out << l.trimmed();
    return out;
}

// A running header, a title, a 70-row table that runs over into page 2, and page 3 begun
// by hand; the footer is the page number.
void buildThreePages(ReportDocument &doc)
{
    // The bars separate the left, middle and right part; the middle one is empty here. %d becomes
    // the number of the page.
    doc.setHeader(u"Čistoća d.o.o.||Knjiga putnih naloga"_s);
    doc.setFooter(u"%d"_s);
    doc.startDoc();
    doc.paragraph(u"Popis naloga"_s);
    doc.setTableBorder(ReportBorderAll);
    doc.startTable();
    // Row 0 and column 0 stand for the whole table; real rows and columns count from 1. The size
    // of the table is set before its cells are filled.
    doc.setTableCell(ReportTableSetting::Cols, 0, 0, 3);
    doc.setTableCell(ReportTableSetting::Rows, 0, 0, 70);
    doc.setTableCell(ReportTableSetting::ColWidth, 0, 1, u"20%"_s);
    doc.setTableCell(ReportTableSetting::ColWidth, 0, 2, u"60%"_s);
    doc.setTableCell(ReportTableSetting::ColWidth, 0, 3, u"20%"_s);
    for (int r = 1; r <= 70; ++r) {
        doc.setTableCell(ReportTableSetting::Text, r, 1, u"N%1"_s.arg(r));
        doc.setTableCell(ReportTableSetting::Text, r, 2, u"Putovanje broj %1"_s.arg(r));
        doc.setTableCell(ReportTableSetting::Text, r, 3, u"%1,00"_s.arg(r * 10));
    }
    doc.endTable();
    // The table ends on page 2 and this call starts page 3. Paper, margins and font are left to
    // the caller, so the three pages hold only for settings under which 70 rows need two pages.
    doc.newPage();
    doc.paragraph(u"Kraj izvješća"_s);
    doc.endDoc();
}

TEST(ReportDocument, three_page_document_keeps_every_table_row_and_writes_the_pdf)
{
    Doc d;
    buildThreePages(d.doc);
    // An ASSERT, because the loops below index pages 0 to 2.
    ASSERT_EQ(d.doc.pageCount(), 3);
    EXPECT_FALSE(d.doc.isAborted());

    // Each row of the table stands whole on exactly one page, in order, on pages 1 and 2.
    std::map<int, std::set<int>> pagesOfRow;
    std::vector<int> lastRowOfPage(3, 0);
    for (int p = 0; p < 3; ++p) {
        for (const ReportElement &e : d.doc.pages()[p].elements) {
            // Tables count from 1 in the order they are printed; this document has one.
            if (e.table != 1 || e.kind != ReportElementKind::Text)
                continue;
            pagesOfRow[e.tableRow].insert(p);
            // Equal row numbers are fine, since the three cells of a row follow one another.
            EXPECT_GE(e.tableRow, lastRowOfPage[p]) << "rows out of order on page " << p + 1;
            lastRowOfPage[p] = std::max(lastRowOfPage[p], e.tableRow);
            EXPECT_LE(e.rect.y + e.rect.height, A4Height - 1440)
                << "row " << e.tableRow << " runs past the margin";
        }
    }
    // With this count and the one-page check after it, no row is lost and none is split.
    ASSERT_EQ(pagesOfRow.size(), 70u);
    for (const auto &[row, pages] : pagesOfRow)
        EXPECT_EQ(pages.size(), 1u) << "row " << row << " split over pages";
    EXPECT_GT(lastRowOfPage[0], 1);
    EXPECT_LT(lastRowOfPage[0], 70);
    // The first row missing from page 1 must open page 2: had page 1 ended with row 50, row 51
    // would have to be found at page index 1.
    EXPECT_EQ(*pagesOfRow[lastRowOfPage[0] + 1].begin(), 1);
    EXPECT_EQ(lastRowOfPage[1], 70);
    // The start value 0 is still there, so page 3 holds no table text.
    EXPECT_EQ(lastRowOfPage[2], 0);
    for (int p = 0; p < 3; ++p) {
        const QString text = d.doc.pages()[p].text();
        // text() puts each header part on a line of its own and leaves no line for the empty
        // middle part. In the PDF below both parts stand on one line, hence the startsWith and
        // endsWith there.
        EXPECT_TRUE(text.startsWith(u"Čistoća d.o.o.\nKnjiga putnih naloga\n"_s))
            << text.left(80).toStdString();
        EXPECT_TRUE(text.endsWith(u'\n' + QString::number(p + 1)));
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(u"knjiga.pdf"_s);
    const zorvu::core::Status pdf = writeReportPdf(d.doc, path);
    ASSERT_TRUE(pdf) << pdf.failure().detail.toStdString();
    const QStringList pages = pdfPages(path);
    ASSERT_EQ(pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        const QStringList lines = nonEmptyLines(pages[p]);
        ASSERT_GE(lines.size(), 3) << pages[p].toStdString();
        EXPECT_TRUE(lines.first().startsWith(u"Čistoća d.o.o."_s)) << pages[p].toStdString();
        EXPECT_TRUE(lines.first().endsWith(u"Knjiga putnih naloga"_s)) << pages[p].toStdString();
        EXPECT_EQ(lines.last(), QString::number(p + 1)) << pages[p].toStdString();
    }
    // The space after the 1 keeps rows 10 to 19 from matching.
    EXPECT_TRUE(pages[0].contains(u"Putovanje broj 1 "_s));
    EXPECT_TRUE(pages[1].contains(u"Putovanje broj 70"_s));
    EXPECT_TRUE(pages[2].contains(u"Kraj izvješća"_s));
    // Nothing under the name with .tmp may be left beside the finished file.
    EXPECT_FALSE(QFile::exists(path + u".tmp"_s));
}

TEST(ReportDocument, aborted_or_unfinished_document_writes_no_pdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"prekid.pdf"_s);
    Doc d;
    d.doc.startDoc();
    d.doc.paragraph(u"Prva stranica"_s);
    // endDoc has not run yet, so the document is still being built and must be refused.
    EXPECT_FALSE(writeReportPdf(d.doc, path)) << "written while still being built";
    d.doc.abort();
    // After abort() new pages and text are ignored, so the page count below stays at 1.
    d.doc.newPage();
    d.doc.paragraph(u"Nakon prekida"_s);
    d.doc.endDoc();
    EXPECT_TRUE(d.doc.isAborted());
    EXPECT_EQ(d.doc.pageCount(), 1);
    // endDoc reaches the complete state even for an aborted document, so the state alone doesn't
    // tell whether the pages may be written; isAborted() does.
    EXPECT_EQ(d.doc.generationState(), int(ReportStateComplete));
    EXPECT_FALSE(writeReportPdf(d.doc, path));
    EXPECT_FALSE(QFile::exists(path));

    // An older file of that name stays as it was.
    {
        // The inner block closes the file, so its bytes are on disk before the next attempt.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stari");
    }
    EXPECT_FALSE(writeReportPdf(d.doc, path));
    EXPECT_EQ(zorvu::test::readFileBytes(path), QByteArray("stari"));
    // The failed attempt must not leave a second file in the directory either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"prekid.pdf"_s});

    // The next document starts afresh.
    d.doc.startDoc();
    d.doc.paragraph(u"Nova"_s);
    d.doc.endDoc();
    EXPECT_FALSE(d.doc.isAborted());
    const zorvu::core::Status pdf = writeReportPdf(d.doc, path);
    EXPECT_TRUE(pdf) << pdf.failure().detail.toStdString();
    EXPECT_TRUE(zorvu::test::readFileBytes(path).startsWith("%PDF"));
}

TEST(ReportDocument, border_codes_draw_their_rules)
{
    // The outer sides are one rule each for the whole table, while the rule between the two
    // columns is drawn once per row. ReportBorderAll thus gives 2 + 3 = 5 vertical rules and, for
    // three rows, 4 horizontal ones. Joining the second row takes away one horizontal rule and
    // leaves the vertical ones alone. The code 12 in the last entry draws nothing.
    const struct
    {
        int border;
        bool joinSecondRow;
        int horizontal, vertical;
    } cases[] = {
        // A table of three rows and two columns.
        {ReportBorderNone, false, 0, 0},
        {ReportBorderBottom, false, 1, 0},
        {ReportBorderAllToo, false, 4, 5},
        {ReportBorderTopBottom, false, 2, 0},
        {ReportBorderBox, false, 2, 2},
        {ReportBorderColumns, false, 0, 3},
        {ReportBorderColumnsTopBottom, false, 2, 3},
        {ReportBorderAll, false, 4, 5},
        {ReportBorderAll, true, 3, 5},
        {ReportBorderBoxRows, false, 4, 2},
        {ReportBorderBoxRows, true, 3, 2},
        {ReportBorderBoxColumns, false, 2, 5},
        {ReportBorderBelowHeader, false, 1, 0},
        {ReportBorderRows, false, 2, 0},
        {ReportBorderRuleAbove, false, 1, 0},
        {12, false, 0, 0},
    };
    for (const auto &c : cases) {
        // A fresh document for each case, so no border or row setting carries over.
        Doc d;
        d.doc.startDoc();
        d.doc.setTableBorder(c.border);
        d.doc.startTable();
        d.doc.setTableCell(ReportTableSetting::Cols, 0, 0, 2);
        d.doc.setTableCell(ReportTableSetting::Rows, 0, 0, 3);
        d.doc.setTableCell(ReportTableSetting::Text, 0, 0, u"x"_s);
        if (c.joinSecondRow)
            d.doc.setTableCell(ReportTableSetting::RowJoined, 2, 0, true);
        d.doc.endTable();
        d.doc.endDoc();
        int horizontal = 0, vertical = 0;
        // A horizontal rule is a Line element of height 0; any other Line is counted as vertical.
        for (const ReportElement *e : elementsOf(d.doc.pages()[0], ReportElementKind::Line))
            (e->rect.height == 0 ? horizontal : vertical)++;
        EXPECT_EQ(horizontal, c.horizontal)
            << "border " << c.border << " joined " << c.joinSecondRow;
        EXPECT_EQ(vertical, c.vertical) << "border " << c.border << " joined " << c.joinSecondRow;
    }
}

TEST(ReportDocument, cell_settings_address_table_row_column_and_cell)
{
    Doc d;
    d.doc.startDoc();
    d.doc.startTable();
    d.doc.setTableCell(ReportTableSetting::Cols, 0, 0, 3);
    d.doc.setTableCell(ReportTableSetting::Rows, 0, 0, 2);
    d.doc.setTableCell(ReportTableSetting::ColWidth, 0, 1, u"84%"_s);
    // A column of 0% takes no room, so column 3 starts where column 1 ends.
    d.doc.setTableCell(ReportTableSetting::ColWidth, 0, 2, u"0%"_s);
    d.doc.setTableCell(ReportTableSetting::ColWidth, 0, 3, u"16%"_s);
    d.doc.setTableCell(ReportTableSetting::FontSize, 0, 0, 10.0);
    d.doc.setTableCell(ReportTableSetting::FontBold, 0, 0, true);
    // Settings for the whole table come first, and later calls override them for a row or a cell:
    // cell (1, 3) gets size 7, row 2 is aligned left and cell (2, 1) loses its bold face.
    d.doc.setTableCell(ReportTableSetting::Align, 0, 0, int(ReportAlignRightMiddle));
    d.doc.setTableCell(ReportTableSetting::Text, 1, 1, u"SVEUKUPNO"_s);
    d.doc.setTableCell(ReportTableSetting::Text, 1, 3, u"1.250,00"_s);
    d.doc.setTableCell(ReportTableSetting::FontSize, 1, 3, 7.0);
    // Row 0 with a real column addresses that column in all rows, including row 3, which is added
    // further down.
    d.doc.setTableCell(ReportTableSetting::BackColor, 0, 1, 0xE1E1E1);
    d.doc.setTableCell(ReportTableSetting::Text, 2, 1, u"PREDUJAM"_s);
    d.doc.setTableCell(ReportTableSetting::Align, 2, 0, int(ReportAlignLeftTop));
    d.doc.setTableCell(ReportTableSetting::FontBold, 2, 1, false);
    // Rows added after the whole-table settings take them too.
    d.doc.setTableCell(ReportTableSetting::Rows, 0, 0, 3);
    d.doc.setTableCell(ReportTableSetting::Text, 3, 3, u"zadnji"_s);
    d.doc.endTable();
    d.doc.endDoc();
    const ReportPage &page = d.doc.pages()[0];
    const double body = A4Width - 2 * 1440;
    // 1440 + 9026 * 0.84 = 9021.84; less the cell padding of 60, right-aligned text in column 1
    // ends near 8962.
    const double col1Right = 1440 + body * 0.84;
    const double tableRight = 1440 + body;

    const ReportElement *total = textElement(page, u"SVEUKUPNO"_s);
    ASSERT_TRUE(total);
    EXPECT_NEAR(total->rect.x + total->rect.width, col1Right - 60, 1); // right-aligned in column 1
    EXPECT_TRUE(total->font.bold);
    EXPECT_EQ(total->font.pointSize, 10.0);
    const ReportElement *amount = textElement(page, u"1.250,00"_s);
    ASSERT_TRUE(amount);
    EXPECT_NEAR(amount->rect.x + amount->rect.width, tableRight - 60, 1);
    EXPECT_EQ(amount->font.pointSize, 7.0);
    const ReportElement *advance = textElement(page, u"PREDUJAM"_s);
    ASSERT_TRUE(advance);
    EXPECT_NEAR(advance->rect.x, 1440 + 60, 1); // row 2 re-aligned left
    EXPECT_FALSE(advance->font.bold);
    const ReportElement *last = textElement(page, u"zadnji"_s);
    ASSERT_TRUE(last);
    // Row 3 was added after the whole-table settings and has none of its own, so bold and right
    // alignment prove that it took them over.
    EXPECT_TRUE(last->font.bold);
    EXPECT_NEAR(last->rect.x + last->rect.width, tableRight - 60, 1);

    const auto fills = elementsOf(page, ReportElementKind::Fill);
    ASSERT_EQ(fills.size(), 3u); // column 1 of each row
    for (const ReportElement *f : fills) {
        EXPECT_EQ(f->tableColumn, 1);
        EXPECT_EQ(f->color, 0xE1E1E1);
        EXPECT_NEAR(f->rect.width, body * 0.84, 1);
    }
}

TEST(ReportDocument, spans_and_format_rows_place_cells)
{
    Doc d;
    const double body = A4Width - 2 * 1440;
    d.doc.startDoc();
    d.doc.setTableBorder(ReportBorderAll);
    d.doc.startTable();
    d.doc.setTableCell(ReportTableSetting::Cols, 0, 0, 3);
    d.doc.setTableCell(ReportTableSetting::Rows, 0, 0, 1);
    // Cell (1, 1) covers columns 1 and 2. No widths are set, so each column is a third of the
    // body.
    d.doc.setTableCell(ReportTableSetting::ColSpan, 1, 1, 2);
    d.doc.setTableCell(ReportTableSetting::Align, 1, 1, int(ReportAlignCenterMiddle));
    d.doc.setTableCell(ReportTableSetting::Text, 1, 1, u"RELACIJA"_s);
    d.doc.setTableCell(ReportTableSetting::Text, 1, 3, u"iznos"_s);
    d.doc.endTable();
    // No open table: the row is a table of its own, printed at once below the first.
    d.doc.addTableRow(u"<+20%|^+30%|>+50%"_s, QString(), u"lijevo|sredina|desno"_s);
    // In an open table the header text adds a row of its own before the body row.
    d.doc.startTable();
    d.doc.addTableRow(u"<50%|>50%"_s, u"Naziv|Iznos"_s, u"Dnevnica|30,00"_s);
    EXPECT_EQ(d.doc.tableRows(), 2);
    // Both counts come from the one addTableRow call: two format columns, and a header row plus a
    // body row.
    EXPECT_EQ(d.doc.tableCols(), 2);
    d.doc.endTable();
    d.doc.endDoc();
    const ReportPage &page = d.doc.pages()[0];

    const ReportElement *spanned = textElement(page, u"RELACIJA"_s);
    ASSERT_TRUE(spanned);
    // Two thirds of the body are covered, so the centre lies one third in: 1440 + 9026 / 3 =
    // 4448.67.
    EXPECT_NEAR(spanned->rect.x + spanned->rect.width / 2, 1440 + body / 3,
                1); // centre of columns 1-2
    int firstTableVerticals = 0;
    // The border setting also applies to the two later tables, so rules that start below the
    // spanned text are left out of the count.
    for (const ReportElement *e : elementsOf(page, ReportElementKind::Line))
        if (e->rect.width == 0 && e->rect.y < spanned->rect.y + spanned->rect.height)
            ++firstTableVerticals;
    EXPECT_EQ(firstTableVerticals, 3); // two sides and one inner rule, none inside the span

    const ReportElement *left = textElement(page, u"lijevo"_s);
    const ReportElement *middle = textElement(page, u"sredina"_s);
    const ReportElement *right = textElement(page, u"desno"_s);
    ASSERT_TRUE(left && middle && right);
    EXPECT_NEAR(left->rect.x, 1440 + 60, 1);
    // The middle column starts after 20% and is 30% wide, so its centre is at 20 + 15 = 35% of the
    // body.
    EXPECT_NEAR(middle->rect.x + middle->rect.width / 2, 1440 + body * 0.35, 1);
    EXPECT_NEAR(right->rect.x + right->rect.width, 1440 + body - 60, 1);
    EXPECT_GT(left->rect.y, spanned->rect.y);
    // The row added without an open table counts as table 2, and its place below the first table
    // shows that it was printed after it.
    EXPECT_EQ(left->table, 2);
    const ReportElement *heading = textElement(page, u"Iznos"_s);
    const ReportElement *amount = textElement(page, u"30,00"_s);
    ASSERT_TRUE(heading && amount);
    EXPECT_EQ(heading->tableRow, 1);
    EXPECT_EQ(amount->tableRow, 2);
    EXPECT_NEAR(amount->rect.x + amount->rect.width, 1440 + body - 60, 1);
}

TEST(ReportDocument, paragraphs_wrap_inside_the_margins_and_follow_alignment)
{
    Doc d;
    // Set before startDoc, the orientation already applies to the first page, whose width is then
    // the long side of A4.
    d.doc.setOrientation(ReportOrientation::Landscape);
    d.doc.startDoc();
    ASSERT_EQ(d.doc.pages()[0].width, A4Height);
    QString longText;
    // Numbered words, so that a lost, doubled or swapped word at a line break shows when the lines
    // are joined again.
    for (int i = 0; i < 60; ++i)
        longText += u"riječ%1 "_s.arg(i);
    d.doc.paragraph(longText.trimmed());
    d.doc.paragraph(u" "_s);
    d.doc.setTextAlign(ReportAlignCenterMiddle);
    d.doc.paragraph(u"Sredina"_s);
    d.doc.setTextAlign(ReportAlignRightTop);
    d.doc.paragraph(u"Desno"_s);
    d.doc.endDoc();
    const ReportPage &page = d.doc.pages()[0];
    const auto texts = elementsOf(page, ReportElementKind::Text);
    ASSERT_GE(texts.size(), 4u);
    QStringList words;
    double previousY = -1;
    int wrapped = 0;
    for (const ReportElement *e : texts) {
        EXPECT_GE(e->rect.x, 1440 - 0.5);
        EXPECT_LE(e->rect.x + e->rect.width, A4Height - 1440 + 0.5);
        EXPECT_GT(e->rect.y, previousY);
        previousY = e->rect.y;
        // Lines break between words, so each line of the long text starts with this prefix.
        if (e->text.startsWith(u"riječ"_s)) {
            ++wrapped;
            words += e->text.split(u' ');
        }
    }
    EXPECT_GE(wrapped, 2);
    EXPECT_EQ(words.join(u' '), longText.trimmed()); // nothing lost at the breaks
    const ReportElement *centre = textElement(page, u"Sredina"_s);
    const ReportElement *right = textElement(page, u"Desno"_s);
    ASSERT_TRUE(centre && right);
    // Both side margins are 1440, so the centre of the body is also the centre of the page, 8419.
    EXPECT_NEAR(centre->rect.x + centre->rect.width / 2, A4Height / 2, 1);
    // Paragraphs run right up to the margin, without the padding of 60 that table cells have.
    EXPECT_NEAR(right->rect.x + right->rect.width, A4Height - 1440, 1);
    // The blank paragraph left an empty line between the long text and "Sredina".
    const double lh = d.measurer.lineHeight(d.doc.font());
    // From the last wrapped line, one line height leads to the blank line and a second one to
    // "Sredina". The long text is printed first, so texts[wrapped - 1] is its last line.
    EXPECT_NEAR(centre->rect.y - texts[wrapped - 1]->rect.y, 2 * lh, 1);
}

TEST(ReportDocument, events_give_running_headings_and_header_font_sizes)
{
    Doc d;
    d.doc.setHeader(u"Lijevo|Sredina|Stranica: %d"_s);
    d.doc.setFooter(u"IZV100562|Napomena|"_s);
    // The handlers below switch the size to 8 while a header and footer are made and back to 10
    // afterwards. The page elements must therefore show 8, and headerFont() must give 10 at the
    // end.
    d.doc.setHeaderFontSize(10);
    std::vector<int> states;
    int headings = 0;
    QObject::connect(&d.doc, &ReportDocument::generationStateChanged,
                     [&](int s) { states.push_back(s); });
    QObject::connect(&d.doc, &ReportDocument::beforeHeaderFooter,
                     [&] { d.doc.setHeaderFontSize(8); });
    QObject::connect(&d.doc, &ReportDocument::afterHeaderFooter,
                     [&] { d.doc.setHeaderFontSize(10); });
    QObject::connect(&d.doc, &ReportDocument::pageBegin, [&] {
        ++headings;
        // Later pages begin in the middle of the row loop below, so the handler puts the border
        // back; otherwise the rows after the first page break would be printed with the heading's
        // border.
        const int border = d.doc.tableBorder();
        d.doc.setTableBorder(ReportBorderBottom);
        d.doc.addTableRow(u"^100%"_s, QString(), u"Knjiga putnih naloga"_s);
        d.doc.setTableBorder(border);
    });
    d.doc.startDoc();
    // The state changes within startDoc itself, and once only.
    EXPECT_EQ(states, std::vector<int>{ReportStateGenerating});
    d.doc.setTableBorder(ReportBorderAll);
    for (int i = 1; i <= 120; ++i)
        d.doc.addTableRow(u"<50%|>50%"_s, QString(), u"red %1|%1"_s.arg(i));
    d.doc.endDoc();
    EXPECT_EQ(states, (std::vector<int>{ReportStateGenerating, ReportStateComplete}));
    ASSERT_GE(d.doc.pageCount(), 2);
    // pageBegin must fire exactly once for each page, the first one included.
    EXPECT_EQ(headings, d.doc.pageCount());
    EXPECT_EQ(d.doc.headerFont().pointSize, 10);

    // Header parts end at the margin itself, 11906 - 1440 = 10466, without cell padding.
    const double right = A4Width - 1440;
    for (int p = 0; p < d.doc.pageCount(); ++p) {
        const ReportPage &page = d.doc.pages()[p];
        const ReportElement *heading = textElement(page, u"Knjiga putnih naloga"_s);
        ASSERT_TRUE(heading) << "page " << p + 1;
        const ReportElement *number = textElement(page, u"Stranica: %1"_s.arg(p + 1));
        ASSERT_TRUE(number) << "page " << p + 1;
        EXPECT_EQ(number->region, ReportRegion::Header);
        EXPECT_EQ(number->font.pointSize, 8);
        EXPECT_NEAR(number->rect.x + number->rect.width, right, 1);
        const ReportElement *code = textElement(page, u"IZV100562"_s);
        ASSERT_TRUE(code);
        EXPECT_EQ(code->region, ReportRegion::Footer);
        // The heading is the first body line, below the header; every body row stays above the
        // footer.
        for (const ReportElement &e : page.elements) {
            if (e.kind != ReportElementKind::Text || e.region != ReportRegion::Body)
                continue;
            // Equality is allowed because the heading is itself one of the body texts visited
            // here.
            EXPECT_GE(e.rect.y, heading->rect.y);
            EXPECT_GT(e.rect.y, number->rect.y + number->rect.height);
            EXPECT_LT(e.rect.y + e.rect.height, code->rect.y);
        }
    }
}

TEST(ReportDocument, pictures_and_barcodes_are_drawable_items)
{
    Doc d;
    d.doc.startDoc();
    // Four bytes are no complete picture: the test is about the element stored on the page, and
    // nothing is painted here.
    d.doc.drawPicture(QByteArray("\x89PNG", 4), {1440, 1440, 2880, 1440});
    d.doc.drawBarcode(QByteArrayLiteral("HRVHUB30"), u"PDF417"_s, {1440, 3000, 4000, 1200});
    d.doc.endDoc();
    const auto images = elementsOf(d.doc.pages()[0], ReportElementKind::Image);
    const auto codes = elementsOf(d.doc.pages()[0], ReportElementKind::Barcode);
    ASSERT_EQ(images.size(), 1u);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(images[0]->rect.width, 2880);
    // The barcode data is also kept as the element's text.
    EXPECT_EQ(codes[0]->text, u"HRVHUB30"_s);
    EXPECT_EQ(codes[0]->symbology, u"PDF417"_s);
}

TEST(ReportFonts, windows_faces_map_to_installed_metric_faces)
{
    const struct
    {
        const char16_t *asked, *installed;
    } cases[] = {
        {u"Arial", u"Liberation Sans"},
        {u"Courier New", u"Liberation Mono"},
        {u"Times New Roman", u"Liberation Serif"},
        {u"Tahoma", u"DejaVu Sans"},
        {u"Verdana", u"DejaVu Sans"},
    };
    for (const auto &c : cases) {
        const QString asked = QString::fromUtf16(c.asked);
        EXPECT_EQ(reportFontFamily(asked), QString::fromUtf16(c.installed));
        // QFontInfo tells which face Qt really uses, not the one asked for, so this fails where
        // the mapped font is not installed.
        const QFontInfo info(reportQFont(ReportFont{asked, 10, false}));
        EXPECT_EQ(info.family(), QString::fromUtf16(c.installed))
            << "not installed: " << asked.toStdString();
    }
    ReportFontMeasurer m;
    EXPECT_GT(m.textWidth({u"Arial"_s, 10, true}, u"SVEUKUPNO"_s),
              m.textWidth({u"Arial"_s, 10, false}, u"SVEUKUPNO"_s));
    // Width must grow in step with the point size; a difference of 2 is left for rounding.
    EXPECT_NEAR(m.textWidth({u"Arial"_s, 20, false}, u"abc"_s),
                2 * m.textWidth({u"Arial"_s, 10, false}, u"abc"_s), 2);
}

TEST(ReportPreview, shows_the_pages_and_escape_aborts_the_building)
{
    ReportPreview preview;
    preview.resize(800, 600);
    preview.show();
    QStringList captions;
    for (QAction *a : preview.toolBar()->actions())
        if (!a->isSeparator())
            captions << a->text();
    EXPECT_EQ(captions, (QStringList{u"Prva stranica"_s, u"Prethodna stranica"_s,
                                     u"Sljedeća stranica"_s, u"Zadnja stranica"_s, u"Povećaj"_s,
                                     u"Smanji"_s, u"Širina stranice"_s, u"Cijela stranica"_s}));

    ReportDocument &doc = preview.document();
    doc.setPaperSize(9);
    doc.setZoom(75);
    doc.setStatusText(u"Kreiranje izvješća u toku..."_s);
    EXPECT_EQ(preview.findChild<QLabel *>(u"vsp_status"_s)->text(),
              u"Kreiranje izvješća u toku..."_s);
    buildThreePages(doc);
    EXPECT_EQ(preview.previewWidget()->pageCount(), 3);
    // The zoom of 75% was set before the building and must still hold once the pages are shown.
    EXPECT_DOUBLE_EQ(preview.previewWidget()->zoomFactor(), 0.75);
    preview.findChild<QAction *>(u"vsp_last"_s)->trigger();
    EXPECT_EQ(preview.previewWidget()->currentPage(), 3);

    // Esc pressed while page 2 is built stops the building there.
    QObject::connect(&doc, &ReportDocument::pageBegin, &preview, [&] {
        // The key event is posted, not sent, so it waits in the queue. The loop below never runs
        // the event queue itself, so the abort can only arrive if building a page handles events.
        // postEvent takes ownership of the event, hence the plain new.
        if (doc.pageCount() == 2)
            QCoreApplication::postEvent(
                &preview, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    doc.startDoc();
    // The limit of 10 ends the loop even if the abort never comes; the page count below would then
    // be wrong.
    for (int i = 0; i < 10 && !doc.isAborted(); ++i)
        doc.newPage();
    doc.endDoc();
    EXPECT_TRUE(doc.isAborted());
    EXPECT_EQ(doc.pageCount(), 2);
    QTemporaryDir dir;
    EXPECT_FALSE(preview.writePdf(dir.filePath(u"a.pdf"_s)));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"a.pdf"_s)));
    EXPECT_FALSE(preview.printDocument()); // no print dialog for an aborted document
}

} // namespace

namespace {

TEST(ReportPreview, print_dialog_prints_the_pages_and_page_setup_gives_the_paper)
{
    ReportPreview preview;
    preview.show();
    ReportDocument &doc = preview.document();
    doc.setPaperSize(9);
    buildThreePages(doc);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tisak.pdf"_s);
    // Printing into a PDF file lets the test run without a real printer and read the pages back.
    preview.printer().setOutputFormat(QPrinter::PdfFormat);
    preview.printer().setOutputFileName(path);

    // The driver has to exist before printDocument is called, because the call opens a modal
    // dialog and waits for it to be closed.
    const zorvu::test::ModalDriver cancelPrint(
        [](QWidget *w) { QMetaObject::invokeMethod(w, "reject"); });
    EXPECT_FALSE(preview.printDocument());
    // A cancelled dialog must not even create the output file.
    EXPECT_FALSE(QFile::exists(path));
    const zorvu::test::ModalDriver confirmPrint(
        [](QWidget *w) { QMetaObject::invokeMethod(w, "accept"); });
    EXPECT_TRUE(preview.printDocument());
    const QStringList printed = pdfPages(path);
    ASSERT_EQ(printed.size(), 3);
    // The third page carries the running header too, so it was printed whole and not just its
    // body.
    EXPECT_TRUE(nonEmptyLines(printed[2]).first().startsWith(u"Čistoća d.o.o."_s));

    // The paper confirmed in the page set-up is the paper of code 0 at the next build.
    preview.printer().setPageSize(QPageSize(QPageSize::A5));
    const zorvu::test::ModalDriver confirmSetup(
        [](QWidget *w) { QMetaObject::invokeMethod(w, "accept"); });
    // Confirm the set-up before the next startDoc: with paper code 0 the page size is taken from
    // the printer.
    EXPECT_TRUE(preview.pageSetup());
    doc.setPaperSize(0);
    doc.startDoc();
    doc.endDoc();
    // A5 is 148 x 210 mm, about 8391 x 11906 twips. A document without content still has one page,
    // so pages()[0] exists.
    EXPECT_NEAR(doc.pages()[0].width, 8391, 5);
    EXPECT_NEAR(doc.pages()[0].height, 11906, 5);
}

} // namespace
