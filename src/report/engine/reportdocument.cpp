/*
 * Lays out a report as pages of positioned elements, measured in twips. startDoc fixes the paper
 * and margins and opens the first page; paragraphs and tables then flow down from m_y and break
 * pages as needed, while text boxes, pictures, rich text and barcodes go where the caller's
 * rectangle puts them. A table is first collected as a list of settings and is laid out when
 * endTable runs. Signals sent while a page is being opened let handlers change the header or add
 * content, so layout code copies the settings it needs and checks building() after each break.
 * endDoc finishes the document.
 */
#include "reportdocument.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::report {

namespace {

// Inner space of a table cell, and the distance of header and footer from the paper's edge.
constexpr double CellPadX = 60;
// These two paddings serve drawTextBox; table cells use m_cellPadX and m_cellPadY, which
// setTableCellPadding changes.
constexpr double CellPadY = 30;
// An upper limit: with a page margin smaller than this, the header or footer starts at the margin
// instead.
constexpr double HeaderFooterEdge = 360;
constexpr double HeaderFooterGap = 60;
// Used when no pen width above zero is set.
constexpr double RuleWidth = 10;

// Which lines a table gets. The first three frame each page's part of the table, `rows` and
// `columns` draw the inner lines, and belowFirstRow rules off a heading row.
struct BorderRules
{
    bool top, bottom, sides, rows, columns;
    bool belowFirstRow = false;
};

// The values stand in the order top, bottom, sides, rows, columns. A code without a case draws no
// lines.
BorderRules rulesOf(int code)
{
    switch (code) {
    case ReportBorderBottom:
        return {false, true, false, false, false};
    case ReportBorderTopBottom:
        return {true, true, false, false, false};
    case ReportBorderBox:
        return {true, true, true, false, false};
    case ReportBorderColumns:
        return {false, false, false, false, true};
    case ReportBorderColumnsTopBottom:
        return {true, true, false, false, true};
    case ReportBorderAllToo:
    case ReportBorderAll:
        return {true, true, true, true, true};
    case ReportBorderBoxRows:
        return {true, true, true, true, false};
    case ReportBorderBoxColumns:
        return {true, true, true, false, true};
    case ReportBorderBelowHeader:
        return {false, false, false, false, false, true};
    case ReportBorderRows:
        return {false, false, false, true, false};
    case ReportBorderRuleAbove:
        return {true, false, false, false, false};
    default:
        return {false, false, false, false, false};
    }
}

// An alignment code holds two things: its remainder by 3 is the horizontal place (0 left, 1
// centre, 2 right) and its quotient by 3 the vertical one, which the callers handle. The double
// remainder keeps a negative code in range: -1 gives 2.
double horizontalStart(int align, double x, double width, double textWidth)
{
    switch (((align % 3) + 3) % 3) {
    case 1:
        return x + (width - textWidth) / 2;
    case 2:
        return x + width - textWidth;
    default:
        return x;
    }
}

// The pair is replaced before the single return, or each "\r\n" would count as two breaks. Empty
// text gives one empty line, not none, so it still takes up a line's height.
QStringList hardLines(const QString &text)
{
    QString t = text;
    t.replace(u"\r\n"_s, u"\n"_s);
    t.replace(u'\r', u'\n');
    return t.split(u'\n');
}

// A width text: "84%" of the whole, or plain twips. Empty or unreadable: not given.
bool parseWidth(const QString &text, double whole, double *width)
{
    QString t = text.trimmed();
    bool percent = t.endsWith(u'%');
    if (percent)
        t.chop(1);
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    // On failure *width is left untouched. With a whole of 9000, "84%" gives 7560 and "84" gives
    // 84.
    if (!ok || v < 0)
        return false;
    *width = percent ? whole * v / 100.0 : v;
    return true;
}

// The width stays a text because a percentage can only be resolved in layoutTable, where the body
// width is known.
struct FormatColumn
{
    int align = ReportAlignLeftMiddle;
    QString width;
};

// Reads one column per part between bars. Marks before the first digit set the alignment, the last
// one winning, and other characters there are skipped; everything from the first digit on is the
// width. "<2000|^|>15%" gives a left column of 2000 twips, a centred one without a width and a
// right one of 15 percent. An empty format still gives one column.
std::vector<FormatColumn> parseFormat(const QString &format)
{
    std::vector<FormatColumn> columns;
    for (const QString &part : format.split(u'|')) {
        FormatColumn c;
        int i = 0;
        while (i < part.size() && !part.at(i).isDigit()) {
            const QChar ch = part.at(i);
            if (ch == u'<')
                c.align = ReportAlignLeftMiddle;
            else if (ch == u'^')
                c.align = ReportAlignCenterMiddle;
            else if (ch == u'>')
                c.align = ReportAlignRightMiddle;
            ++i;
        }
        c.width = part.mid(i);
        columns.push_back(c);
    }
    return columns;
}

} // namespace

QString ReportPage::text() const
{
    // Elements are stored in the order they were added, and the footer is laid out when the page
    // opens, before the body. Going region by region restores the reading order. Rich text and
    // barcodes are left out.
    QStringList lines;
    for (ReportRegion region : {ReportRegion::Header, ReportRegion::Body, ReportRegion::Footer})
        for (const ReportElement &e : elements)
            if (e.kind == ReportElementKind::Text && e.region == region)
                lines << e.text;
    return lines.join(u'\n');
}

bool reportPaperSize(int code, double *widthTwips, double *heightTwips)
{
    // Measures in twips, portrait.
    struct Paper
    {
        int code;
        double w, h;
    };
    static const Paper papers[] = {
        {1, 12240, 15840}, // Letter
        {5, 12240, 20160}, // Legal
        {8, 16838, 23811}, // A3
        {9, 11906, 16838}, // A4
        {11, 8391, 11906}, // A5
    };
    for (const Paper &p : papers) {
        if (p.code == code) {
            *widthTwips = p.w;
            *heightTwips = p.h;
            return true;
        }
    }
    // The outputs are untouched for an unknown code, so a caller has to check the result or set
    // them beforehand.
    return false;
}

ReportDocument::ReportDocument(const ReportTextMeasurer &measurer, QObject *parent)
    : QObject(parent)
    , m_measurer(measurer)
{
    // The default paper is A4 until setDefaultPaper gives another.
    reportPaperSize(9, &m_defaultPaperWidth, &m_defaultPaperHeight);
    m_paperWidth = m_defaultPaperWidth;
    m_paperHeight = m_defaultPaperHeight;
}

ReportDocument::~ReportDocument() = default;

// Code 0 follows the default paper, and an unknown code keeps the current one. A document being
// generated is not affected, since startDoc took its own copy of the size.
void ReportDocument::setPaperSize(int code)
{
    if (code == 0) {
        m_paperCode = 0;
        m_paperWidth = m_defaultPaperWidth;
        m_paperHeight = m_defaultPaperHeight;
        return;
    }
    double w = 0, h = 0;
    if (reportPaperSize(code, &w, &h)) {
        m_paperCode = code;
        m_paperWidth = w;
        m_paperHeight = h;
    }
}

void ReportDocument::setDefaultPaper(double widthTwips, double heightTwips)
{
    if (widthTwips <= 0 || heightTwips <= 0)
        return;
    // The default is kept in portrait, because paperWidth and paperHeight swap the sides for
    // landscape. A paper given as 16838 by 11906 is stored as 11906 by 16838.
    m_defaultPaperWidth = std::min(widthTwips, heightTwips);
    m_defaultPaperHeight = std::max(widthTwips, heightTwips);
    // Applies the new size at once when the current paper follows the default.
    if (m_paperCode == 0)
        setPaperSize(0);
}

double ReportDocument::paperWidth() const
{
    return m_orientation == ReportOrientation::Landscape ? m_paperHeight : m_paperWidth;
}

double ReportDocument::paperHeight() const
{
    return m_orientation == ReportOrientation::Landscape ? m_paperWidth : m_paperHeight;
}

double ReportDocument::pageWidth() const
{
    // While generating, the answer is the size of the last page, which may differ from the current
    // orientation if that was changed after the page was opened.
    return m_generating && !m_pages.empty() ? m_pages.back().width : paperWidth();
}

double ReportDocument::pageHeight() const
{
    return m_generating && !m_pages.empty() ? m_pages.back().height : paperHeight();
}

double ReportDocument::bodyWidth() const
{
    // While generating, the margins are the ones copied by startDoc. A page 11906 wide with 1440
    // on both sides leaves 9026.
    if (m_generating)
        return m_docWidth - m_docMargins[0] - m_docMargins[2];
    return paperWidth() - m_marginLeft - m_marginRight;
}

void ReportDocument::setStatusText(const QString &text)
{
    // An unchanged text sends no signal.
    if (text == m_statusText)
        return;
    m_statusText = text;
    Q_EMIT statusTextChanged(text);
}

// Discards the previous document and begins a new one. The paper and margins have to be copied
// before beginPage, which reads only the copies; later changes to them wait for the next document.
// The state signal goes out before the first page exists.
void ReportDocument::startDoc()
{
    m_pages.clear();
    m_tableRecords.clear();
    m_textBoxes.clear();
    m_tableOpen = false;
    m_table = Table();
    m_tablesLaidOut = 0;
    m_aborted = false;
    m_generating = true;
    m_inPageBegin = false;
    m_docPaperWidth = m_paperWidth;
    m_docPaperHeight = m_paperHeight;
    m_docMargins[0] = m_marginLeft;
    m_docMargins[1] = m_marginTop;
    m_docMargins[2] = m_marginRight;
    m_docMargins[3] = m_marginBottom;
    m_state = ReportStateGenerating;
    Q_EMIT generationStateChanged(m_state);
    beginPage();
}

void ReportDocument::endDoc()
{
    if (!m_generating)
        return;
    // The open table has to be laid out before m_generating is cleared, because endTable drops a
    // table when building() is false. After an abort it is dropped on purpose.
    if (m_tableOpen && !m_aborted)
        endTable();
    m_tableOpen = false;
    m_generating = false;
    m_state = ReportStateComplete;
    Q_EMIT generationStateChanged(m_state);
}

void ReportDocument::abort()
{
    // Only raises a flag. Pages already made stay, and endDoc is still needed to leave the
    // generating state.
    if (m_generating)
        m_aborted = true;
}

void ReportDocument::newPage()
{
    if (building())
        beginPage();
}

// Opens a page in a fixed order. The page joins m_pages first, since its place there is the
// printed page number; the header and footer come next, because they decide where the body starts
// and ends; only then is m_y set and pageBegin sent, so a handler's content lands at the top of
// the body.
void ReportDocument::beginPage()
{
    // The orientation may change between pages; the paper stays that of the document.
    const bool landscape = m_orientation == ReportOrientation::Landscape;
    m_docWidth = landscape ? m_docPaperHeight : m_docPaperWidth;
    m_docHeight = landscape ? m_docPaperWidth : m_docPaperHeight;
    ReportPage p;
    p.width = m_docWidth;
    p.height = m_docHeight;
    m_pages.push_back(std::move(p));
    layoutHeaderFooter(page());
    m_y = m_bodyTop;
    m_x = m_docMargins[0];
    // A handler that fills the page causes another beginPage from inside this one. The flag stops
    // the signal from being sent again, which could otherwise repeat without end.
    if (!m_inPageBegin) {
        m_inPageBegin = true;
        Q_EMIT pageBegin();
        m_inPageBegin = false;
    }
    // Pending events run here, so a slot may call abort() between pages. That is one reason
    // callers test building() again after a break.
    if (m_processEvents)
        QCoreApplication::processEvents();
}

// A page break forced by content that does not fit. Inside the page-begin handler the
// running heading itself overflows; the new page then gets no second heading.
void ReportDocument::breakPage()
{
    beginPage();
}

void ReportDocument::layoutHeaderFooter(ReportPage &p)
{
    // Sent before the font and texts are read, so a handler can still change them for this page.
    Q_EMIT beforeHeaderFooter();
    const ReportFont font = m_headerFont;
    const double lh = lineHeight(font);
    const double left = m_docMargins[0];
    const double width = p.width - m_docMargins[0] - m_docMargins[2];
    const QString number = QString::number(m_pages.size());

    // Splits a text into left, centre and right parts and fills in the page number for "%d". Bars
    // beyond the second belong to the third part: "a|b|c|d" gives "a", "b" and "c|d".
    auto parts = [&](const QString &text) {
        QStringList list = text.split(u'|');
        while (list.size() > 3)
            list[2] += u'|' + list.takeAt(3);
        for (QString &part : list)
            part.replace(u"%d"_s, number);
        return list;
    };

    const double headerTop = std::min(HeaderFooterEdge, m_docMargins[1]);
    double headerBottom = headerTop;
    if (!m_header.isEmpty()) {
        const QStringList list = parts(m_header);
        // The index of the part also serves as its alignment: 0 left, 1 centre, 2 right. The parts
        // start at the same height, and the tallest decides headerBottom.
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i).isEmpty())
                continue;
            const QStringList lines = hardLines(list.at(i));
            double y = headerTop;
            for (const QString &line : lines) {
                addText(line, font, left, y, width, i, ReportRegion::Header);
                y += lh;
            }
            headerBottom = std::max(headerBottom, y);
        }
    }
    // A tall header pushes the body down. Two lines of 240 from 360 end at 840, so the body starts
    // at 900 with a top margin of 700, but at 1440 with a margin of 1440.
    m_bodyTop =
        std::max(m_docMargins[1], headerBottom > headerTop ? headerBottom + HeaderFooterGap : 0.0);

    ReportFont footerFont = font;
    if (m_footerFontSize > 0)
        footerFont.pointSize = m_footerFontSize;
    const double footerLine = lineHeight(footerFont);
    // The footer is anchored at its bottom and grows upwards. On a page 16838 high with a bottom
    // margin of 1000 it ends at 16478; three lines of 240 begin at 15758, which moves the end of
    // the body from 15838 up to 15698.
    const double footerBottom = p.height - std::min(HeaderFooterEdge, m_docMargins[3]);
    double footerTop = footerBottom;
    if (!m_footer.isEmpty()) {
        const QStringList list = parts(m_footer);
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i).isEmpty())
                continue;
            const QStringList lines = hardLines(list.at(i));
            double y = footerBottom - footerLine * lines.size();
            footerTop = std::min(footerTop, y);
            for (const QString &line : lines) {
                addText(line, footerFont, left, y, width, i, ReportRegion::Footer);
                y += footerLine;
            }
        }
    }
    m_bodyBottom = p.height - m_docMargins[3];
    if (footerTop < footerBottom)
        m_bodyBottom = std::min(m_bodyBottom, footerTop - HeaderFooterGap);
    Q_EMIT afterHeaderFooter();
}

void ReportDocument::addText(const QString &text, const ReportFont &font, double x, double y,
                             double width, int align, ReportRegion region, int table, int row,
                             int col)
{
    // A blank line stores no element; the callers still move down by its height.
    if (text.isEmpty())
        return;
    ReportElement e;
    e.kind = ReportElementKind::Text;
    e.region = region;
    e.text = text;
    e.font = font;
    const double w = m_measurer.textWidth(font, text);
    // The rectangle holds the text's own width, not that of the column, with x already shifted for
    // the alignment.
    e.rect = {horizontalStart(align, x, width, w), y, w, lineHeight(font)};
    e.table = table;
    e.tableRow = row;
    e.tableColumn = col;
    page().elements.push_back(std::move(e));
}

// Breaks text into lines no wider than `width`, adding words while the whole candidate line still
// fits. The result has at least one line, even for empty text. A hard line that fits is kept as it
// is, while one that has to be wrapped loses its leading spaces.
QStringList ReportDocument::wrap(const ReportFont &font, const QString &text, double width) const
{
    QStringList out;
    for (const QString &hard : hardLines(text)) {
        if (m_measurer.textWidth(font, hard) <= width) {
            out << hard;
            continue;
        }
        QString line;
        const QStringList words = hard.split(u' ');
        for (const QString &word : words) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            if (m_measurer.textWidth(font, candidate) <= width) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                out << line;
            line = word;
            // A word wider than the column is cut by characters.
            while (line.size() > 1 && m_measurer.textWidth(font, line) > width) {
                // At least one character is cut each time, so the loop ends even when the column
                // is narrower than a character. If four characters fit, "abcdef" gives "abcd" and
                // leaves "ef" on the line for the next word to join.
                int n = line.size() - 1;
                while (n > 1 && m_measurer.textWidth(font, line.left(n)) > width)
                    --n;
                out << line.left(n);
                line = line.mid(n);
            }
        }
        out << line;
    }
    return out;
}

void ReportDocument::paragraph(const QString &text)
{
    if (!building())
        return;
    // The font and alignment are copied because a page break runs handlers that may change them;
    // the rest of the paragraph keeps its look.
    const ReportFont font = m_font;
    const int align = m_textAlign;
    const double lh = lineHeight(font);
    const double left = m_docMargins[0];
    const double width = bodyWidth();
    for (const QString &line : wrap(font, text, width)) {
        // At the top of the body the line is placed even if it does not fit. Without that test, a
        // line taller than the body would open new pages forever.
        if (m_y + lh > m_bodyBottom && m_y > m_bodyTop) {
            breakPage();
            if (!building())
                return;
        }
        // A line of spaces only stores nothing but still takes its height.
        addText(line.trimmed().isEmpty() ? QString() : line, font, left, m_y, width, align,
                ReportRegion::Body);
        m_y += lh;
    }
    m_x = left;
}

void ReportDocument::setTableLineSetting(int which, int value)
{
    // Settings are numbered from 1; a number out of range is ignored here and read as 0 by
    // tableLineSetting.
    if (which >= 1 && which <= int(m_lineSettings.size()))
        m_lineSettings[std::size_t(which - 1)] = value;
}

int ReportDocument::tableLineSetting(int which) const
{
    return which >= 1 && which <= int(m_lineSettings.size())
               ? m_lineSettings[std::size_t(which - 1)]
               : 0;
}

void ReportDocument::setTableCellPadding(double horizontal, double vertical)
{
    m_cellPadX = std::max(0.0, horizontal);
    m_cellPadY = std::max(0.0, vertical);
}

void ReportDocument::startTable()
{
    if (!building())
        return;
    // Starting a table while another is open discards the open one.
    m_table = Table();
    m_tableOpen = true;
}

void ReportDocument::setTableCell(ReportTableSetting setting, int row, int col,
                                  const QVariant &value)
{
    setTableCellRange(setting, row, col, row, col, value);
}

void ReportDocument::setTableCellRange(ReportTableSetting setting, int row1, int col1, int row2,
                                       int col2, const QVariant &value)
{
    if (!building() || !m_tableOpen)
        return;
    // The table's size takes effect at once, so tableRows and tableCols can be asked while it is
    // being filled. Other settings are queued in order, and settingOf decides which one holds for
    // a cell. Shrinking the table does not remove queued settings.
    if (setting == ReportTableSetting::Rows) {
        m_table.rows = std::max(0, value.toInt());
        return;
    }
    if (setting == ReportTableSetting::Cols) {
        m_table.cols = std::max(0, value.toInt());
        return;
    }
    m_table.writes.push_back({setting, row1, col1, row2, col2, value});
}

int ReportDocument::tableRows() const
{
    return m_tableOpen ? m_table.rows : 0;
}

int ReportDocument::tableCols() const
{
    return m_tableOpen ? m_table.cols : 0;
}

// Adds a body row, and a heading row before it if there is one, from texts with cells divided by
// bars. With a table open the rows are appended to it; otherwise they form a table of their own,
// laid out at once.
void ReportDocument::addTableRow(const QString &format, const QString &headerText,
                                 const QString &bodyText)
{
    if (!building())
        return;
    const bool ownTable = !m_tableOpen;
    if (ownTable)
        startTable();
    const std::vector<FormatColumn> columns = parseFormat(format);
    const int n = int(columns.size());
    // The column count only grows here, so a row with a shorter format does not cut off columns of
    // earlier rows.
    m_table.cols = std::max(m_table.cols, n);
    // Row 0 stands for the whole column, so a width given with a later row changes the column for
    // the entire table.
    for (int c = 0; c < n; ++c)
        if (!columns[c].width.isEmpty())
            m_table.writes.push_back(
                {ReportTableSetting::ColWidth, 0, c + 1, 0, c + 1, columns[c].width});
    auto addRow = [&](const QString &text) {
        const int r = ++m_table.rows;
        const QStringList cells = text.split(u'|');
        // Cells beyond the format's columns are dropped, and columns without a cell get an
        // alignment but no text. The alignment is written for each row, so rows of one table may
        // differ.
        for (int c = 0; c < n; ++c) {
            m_table.writes.push_back(
                {ReportTableSetting::Align, r, c + 1, r, c + 1, columns[c].align});
            if (c < cells.size())
                m_table.writes.push_back(
                    {ReportTableSetting::Text, r, c + 1, r, c + 1, cells.at(c)});
        }
    };
    if (!headerText.isEmpty())
        addRow(headerText);
    addRow(bodyText);
    if (ownTable)
        endTable();
}

void ReportDocument::endTable()
{
    if (!m_tableOpen)
        return;
    // The page-begin handler may build tables of its own while this one is laid out.
    const Table table = std::move(m_table);
    // The member is emptied before the layout starts, so a table begun in a handler does not mix
    // with this one.
    m_table = Table();
    m_tableOpen = false;
    if (building())
        layoutTable(table);
}

void ReportDocument::layoutTable(const Table &table)
{
    if (table.rows <= 0 || table.cols <= 0)
        return;
    // Tables are numbered as their layout starts, so one built by a page-begin handler during a
    // break gets a later number than the table it interrupts.
    const int tableNo = ++m_tablesLaidOut;
    m_tableRecords.push_back(recordOf(table, tableNo));
    // The border, line widths, font and measures are taken once here, so a handler that changes
    // them at a page break does not alter the remaining rows.
    const BorderRules rules = rulesOf(m_tableBorder);
    const double ruleWidth = m_penWidth > 0 ? m_penWidth : RuleWidth;
    // Each step of m_tableLine thickens the frame by 5 twips: with a rule of 10 and a setting of 2
    // the frame is 20 wide.
    const double outerWidth = ruleWidth + 5.0 * std::max(0, m_tableLine);
    const ReportFont baseFont = m_font;
    const double left = m_docMargins[0];
    const double whole = bodyWidth();

    auto value = [&](ReportTableSetting s, int r, int c) { return settingOf(table, s, r, c); };

    // Column widths: given ones first, the rest share what is left.
    std::vector<double> widths(table.cols, -1);
    double given = 0;
    int unset = 0;
    for (int c = 1; c <= table.cols; ++c) {
        double w = 0;
        const QVariant v = value(ReportTableSetting::ColWidth, 0, c);
        // With a whole of 9000, widths of "20%" and "3000" take 4800, so two columns without a
        // width get 2100 each. If the given widths already fill the line, the others get 0. An
        // unreadable width counts as not given.
        if (v.isValid() && parseWidth(v.toString(), whole, &w)) {
            widths[c - 1] = w;
            given += w;
        } else {
            ++unset;
        }
    }
    for (double &w : widths)
        if (w < 0)
            w = unset ? std::max(0.0, whole - given) / unset : 0;
    // Holds the column edges, one more than there are columns: column c runs from xs[c - 1] to
    // xs[c], and a spanned cell ends at the edge of its last column.
    std::vector<double> xs(table.cols + 1, left);
    for (int c = 0; c < table.cols; ++c)
        xs[c + 1] = xs[c] + widths[c];
    const double right = xs[table.cols];

    struct Cell
    {
        int col, span;
        QStringList lines;
        ReportFont font;
        int align, color;
        QString richText;
        QStringList barcode;
    };
    struct Row
    {
        std::vector<Cell> cells;
        double height;
        bool joined;
    };

    // Wraps a row's cells and works out its height without placing anything, because the height
    // has to be known before deciding on a page break. The loop steps by the span, so covered
    // columns get no cell of their own.
    auto buildRow = [&](int r) {
        Row row;
        row.joined = value(ReportTableSetting::RowJoined, r, 0).toBool();
        double content = 0;
        for (int c = 1; c <= table.cols;) {
            Cell cell;
            cell.col = c;
            // An unset span reads as 0 and becomes 1, and one that is too long stops at the last
            // column: 5 at column 3 of 4 becomes 2.
            cell.span =
                std::clamp(value(ReportTableSetting::ColSpan, r, c).toInt(), 1, table.cols - c + 1);
            cell.font = baseFont;
            const QVariant size = value(ReportTableSetting::FontSize, r, c);
            if (size.isValid() && size.toDouble() > 0)
                cell.font.pointSize = size.toDouble();
            cell.font.bold = value(ReportTableSetting::FontBold, r, c).toBool();
            const QVariant align = value(ReportTableSetting::Align, r, c);
            cell.align = align.isValid() ? align.toInt() : ReportAlignLeftTop;
            const QVariant color = value(ReportTableSetting::BackColor, r, c);
            cell.color = color.isValid() ? color.toInt() : -1;
            cell.richText = value(ReportTableSetting::RichText, r, c).toString();
            cell.barcode = value(ReportTableSetting::Barcode, r, c).toStringList();
            // The text width is the cell's less the padding on both sides. It may come out
            // negative in a narrow column, so wrap gets at least 1.
            const double w = xs[c - 1 + cell.span] - xs[c - 1] - 2 * m_cellPadX;
            cell.lines =
                wrap(cell.font, value(ReportTableSetting::Text, r, c).toString(), std::max(w, 1.0));
            content = std::max(content, cell.lines.size() * lineHeight(cell.font));
            row.cells.push_back(cell);
            c += cell.span;
        }
        // A given row height is a minimum; longer text makes the row taller.
        row.height = std::max(content + 2 * m_cellPadY,
                              value(ReportTableSetting::RowHeight, r, 0).toDouble());
        return row;
    };

    auto line = [&](double x1, double y1, double x2, double y2, double width) {
        ReportElement e;
        e.kind = ReportElementKind::Line;
        e.rect = {x1, y1, x2 - x1, y2 - y1};
        e.lineWidth = width;
        page().elements.push_back(std::move(e));
    };

    // Rows are placed one by one; the frame of each page's part of the table is drawn when
    // the part is complete.
    double partTop = m_y;
    bool partHasRows = false;
    // Draws the frame down to the current m_y on the current page, so it has to run before
    // breakPage changes both. A part without rows gets no frame, as when the first row already
    // moves to a new page.
    auto closePart = [&]() {
        if (!partHasRows)
            return;
        if (rules.top)
            line(left, partTop, right, partTop, outerWidth);
        if (rules.bottom)
            line(left, m_y, right, m_y, outerWidth);
        if (rules.sides) {
            line(left, partTop, left, m_y, outerWidth);
            line(right, partTop, right, m_y, outerWidth);
        }
        partHasRows = false;
    };

    for (int r = 1; r <= table.rows; ++r) {
        const Row row = buildRow(r);
        // A row is never divided between pages. One taller than the body is placed at the top of a
        // page and runs past its end.
        if (m_y + row.height > m_bodyBottom && m_y > m_bodyTop) {
            closePart();
            breakPage();
            if (!building())
                return;
            // Taken from m_y rather than m_bodyTop, since a page-begin handler may have printed a
            // heading above the continued table.
            partTop = m_y;
        }
        const double top = m_y;
        // The row's fills are stored in a pass of their own, ahead of its texts, so a cell's
        // background does not come after a neighbour's text in the page's list.
        for (const Cell &cell : row.cells) {
            const double x = xs[cell.col - 1];
            const double w = xs[cell.col - 1 + cell.span] - x;
            if (cell.color >= 0) {
                ReportElement e;
                e.kind = ReportElementKind::Fill;
                e.rect = {x, top, w, row.height};
                e.color = cell.color;
                e.table = tableNo;
                e.tableRow = r;
                e.tableColumn = cell.col;
                page().elements.push_back(std::move(e));
            }
        }
        for (const Cell &cell : row.cells) {
            const double x = xs[cell.col - 1] + m_cellPadX;
            const double w = xs[cell.col - 1 + cell.span] - xs[cell.col - 1] - 2 * m_cellPadX;
            const double lh = lineHeight(cell.font);
            const double textHeight = cell.lines.size() * lh;
            double y = top + m_cellPadY;
            // Quotient 0 is top, 1 bottom and 2 middle. Code 7 gives 7 / 3 = 2, the middle, and 7
            // % 3 = 1, centred.
            const int vertical = cell.align / 3;
            if (vertical == 1)
                y = top + row.height - m_cellPadY - textHeight;
            else if (vertical == 2)
                y = top + (row.height - textHeight) / 2;
            for (const QString &text : cell.lines) {
                addText(text, cell.font, x, y, w, cell.align, ReportRegion::Body, tableNo, r,
                        cell.col);
                y += lh;
            }
            const ReportRect inner{x, top + m_cellPadY, w,
                                   std::max(0.0, row.height - 2 * m_cellPadY)};
            auto cellItem = [&](ReportElementKind kind, const QString &text,
                                const QString &symbology, const ReportRect &rect) {
                ReportElement e;
                e.kind = kind;
                e.rect = rect;
                e.text = text;
                e.symbology = symbology;
                if (kind == ReportElementKind::Barcode)
                    e.data = text.toUtf8();
                e.table = tableNo;
                e.tableRow = r;
                e.tableColumn = cell.col;
                page().elements.push_back(std::move(e));
            };
            if (!cell.richText.isEmpty())
                cellItem(ReportElementKind::RichText, cell.richText, QString(), inner);
            // A barcode takes the row's whole height, so a row of a given height holds a
            // barcode of that height.
            if (cell.barcode.size() >= 2 && !cell.barcode.at(0).isEmpty())
                cellItem(ReportElementKind::Barcode, cell.barcode.at(0), cell.barcode.at(1),
                         {x, top, w, row.height});
        }
        // The line belongs to the top of the lower row. It is left out for the first row on a
        // page, where the frame's top edge would be, and for a row joined to the one above.
        if (rules.rows && partHasRows && !row.joined)
            line(left, top, right, top, ruleWidth);
        // The heading's rule is drawn on top of row 2, so a table of one row has none.
        if (rules.belowFirstRow && r == 2)
            line(left, top, right, top, ruleWidth);
        // Lines are drawn at the left edge of each cell after the first column, so a spanned cell
        // is not cut by the columns it covers.
        if (rules.columns)
            for (const Cell &cell : row.cells)
                if (cell.col > 1)
                    line(xs[cell.col - 1], top, xs[cell.col - 1], top + row.height, ruleWidth);
        m_y = top + row.height;
        partHasRows = true;
    }
    // Closes the frame of the last page's part; the earlier parts were closed at their breaks.
    closePart();
    m_x = left;
}

// The last write covering a cell wins, so a later whole-table setting overrides an earlier
// cell setting, and rows added later take the whole-table and column settings.
QVariant ReportDocument::settingOf(const Table &table, ReportTableSetting setting, int r, int c)
{
    // A 0 in the question or in the stored range matches any row or column, so a setting stored
    // for row 0, column 3 holds for each row of column 3. An end below its start counts as a
    // single row or column. With no match the value is invalid, and the caller applies its own
    // default.
    for (auto it = table.writes.rbegin(); it != table.writes.rend(); ++it) {
        if (it->setting != setting)
            continue;
        const bool rowOk =
            r == 0 || it->row1 == 0 || (r >= it->row1 && r <= std::max(it->row1, it->row2));
        const bool colOk =
            c == 0 || it->col1 == 0 || (c >= it->col1 && c <= std::max(it->col1, it->col2));
        if (rowOk && colOk)
            return it->value;
    }
    return {};
}

double ReportDocument::lineHeight(const ReportFont &font) const
{
    // A fixed height is in points and takes precedence over the percentage: 12 points give 240
    // twips. Otherwise a measured 240 at 150 percent gives 360.
    if (m_fixedLinePoints > 0)
        return m_fixedLinePoints * 20;
    return m_measurer.lineHeight(font) * m_lineSpacing / 100.0;
}

void ReportDocument::setLineSpacing(int percent, double fixedPoints)
{
    // A percentage of zero or less means normal spacing, and a fixed height of zero turns the
    // fixed spacing off.
    m_lineSpacing = percent > 0 ? percent : 100;
    m_fixedLinePoints = std::max(0.0, fixedPoints);
}

const ReportTableCell &ReportTableRecord::cell(int row, int col) const
{
    // Rows and columns count from 1. Outside the table the answer is one shared empty cell, static
    // so that the returned reference stays valid.
    static const ReportTableCell none;
    if (row < 1 || col < 1 || row > int(cells.size()) || col > int(cells[row - 1].size()))
        return none;
    return cells[row - 1][col - 1];
}

// Keeps the table as it was requested, before any measuring: widths stay texts, empty where none
// was given, and the page is the one current when the layout starts.
ReportTableRecord ReportDocument::recordOf(const Table &table, int number) const
{
    auto value = [&](ReportTableSetting s, int r, int c) { return settingOf(table, s, r, c); };
    ReportTableRecord rec;
    rec.number = number;
    rec.page = pageCount();
    rec.rows = table.rows;
    rec.cols = table.cols;
    rec.border = m_tableBorder;
    rec.tableLine = m_tableLine;
    rec.lineSettings = m_lineSettings;
    for (int c = 1; c <= table.cols; ++c) {
        const QVariant w = value(ReportTableSetting::ColWidth, 0, c);
        rec.widths.push_back(w.isValid() ? w.toString() : QString());
    }
    for (int r = 1; r <= table.rows; ++r) {
        rec.joined.push_back(value(ReportTableSetting::RowJoined, r, 0).toBool());
        std::vector<ReportTableCell> row(table.cols);
        for (int c = 1; c <= table.cols; ++c) {
            ReportTableCell &cell = row[c - 1];
            if (cell.covered)
                continue;
            cell.text = value(ReportTableSetting::Text, r, c).toString();
            cell.align = value(ReportTableSetting::Align, r, c).toInt();
            const QVariant size = value(ReportTableSetting::FontSize, r, c);
            cell.fontSize =
                size.isValid() && size.toDouble() > 0 ? size.toDouble() : m_font.pointSize;
            cell.bold = value(ReportTableSetting::FontBold, r, c).toBool();
            const QVariant fill = value(ReportTableSetting::BackColor, r, c);
            cell.fill = fill.isValid() ? fill.toInt() : -1;
            cell.span =
                std::clamp(value(ReportTableSetting::ColSpan, r, c).toInt(), 1, table.cols - c + 1);
            // A span of 3 at column 2 marks columns 3 and 4 as covered. The loop then skips them,
            // so settings hidden under a span are not recorded, in step with the layout.
            for (int k = 1; k < cell.span; ++k)
                row[c - 1 + k].covered = true;
        }
        rec.cells.push_back(std::move(row));
    }
    return rec;
}

// Places text in a fixed rectangle on the current page. It neither reads nor moves m_y and never
// breaks the page, so text that is too long runs out of the box.
void ReportDocument::drawTextBox(const QString &text, const ReportRect &rect, bool border,
                                 bool wrapText)
{
    if (!building())
        return;
    const int number = int(m_textBoxes.size()) + 1;
    const ReportFont font = m_font;
    const int align = m_textAlign;
    // Angles are in tenths of a degree and brought into the range 0 to 3599, so -900 becomes 2700.
    const int angle = ((m_textAngle % 3600) + 3600) % 3600;
    // -1 stands for no fill.
    const int fill = m_fillOn ? m_fillColor : -1;
    m_textBoxes.push_back(
        {number, pageCount(), rect, text, align, font.pointSize, fill, border, wrapText, angle});
    auto item = [&](ReportElement e) {
        e.textBox = number;
        page().elements.push_back(std::move(e));
    };
    if (fill >= 0) {
        ReportElement e;
        e.kind = ReportElementKind::Fill;
        e.rect = rect;
        e.color = fill;
        item(std::move(e));
    }

    // A turned text is laid out in the box as it stands turned: a quarter turn swaps the
    // lines' length and the box's height.
    const bool quarter = angle == 900 || angle == 2700;
    // `along` is the room for a line's length and `across` the room for stacking lines. A box of
    // 2000 by 600 turned by 900 gives 480 along and 1940 across.
    const double along = (quarter ? rect.height : rect.width) - 2 * CellPadX;
    const double across = (quarter ? rect.width : rect.height) - 2 * CellPadY;
    const QStringList lines = wrapText ? wrap(font, text, std::max(along, 1.0)) : hardLines(text);
    const double lh = lineHeight(font);
    const double textHeight = lines.size() * lh;
    double offset = CellPadY; // from the box's top edge as the text reads
    const int vertical = align / 3;
    if (vertical == 1)
        offset = CellPadY + across - textHeight;
    else if (vertical == 2)
        offset = CellPadY + (across - textHeight) / 2;
    // Empty lines store nothing but still move the offset.
    for (const QString &line : lines) {
        if (!line.isEmpty()) {
            const double w = m_measurer.textWidth(font, line);
            const double start = horizontalStart(align, 0, along, w) + CellPadX;
            ReportElement e;
            e.kind = ReportElementKind::Text;
            e.text = line;
            e.font = font;
            e.angle = angle;
            // The rectangle's corner is the point where the turned text starts, while its width
            // and height stay those of the level line. For a box at 1000, 2000, 500 wide and 3000
            // high, with offset 30 and start 60, angle 900 puts that point at 1030, 4940.
            switch (angle) {
            case 900: // reads upwards from the bottom edge
                e.rect = {rect.x + offset, rect.y + rect.height - start, w, lh};
                break;
            case 2700: // reads downwards from the top edge
                e.rect = {rect.x + rect.width - offset, rect.y + start, w, lh};
                break;
            case 1800:
                e.rect = {rect.x + rect.width - start, rect.y + rect.height - offset, w, lh};
                break;
            default:
                // Other angles are laid out level, though the record in m_textBoxes keeps the
                // requested angle.
                e.angle = 0;
                e.rect = {rect.x + start, rect.y + offset, w, lh};
                break;
            }
            item(std::move(e));
        }
        offset += lh;
    }
    if (border) {
        const double width = m_penWidth > 0 ? m_penWidth : RuleWidth;
        const double x2 = rect.x + rect.width, y2 = rect.y + rect.height;
        // The four edges are rectangles without height or width, in the form that table lines use
        // too. They come last, after the fill and the text.
        for (const ReportRect &r :
             {ReportRect{rect.x, rect.y, rect.width, 0}, ReportRect{rect.x, y2, rect.width, 0},
              ReportRect{rect.x, rect.y, 0, rect.height}, ReportRect{x2, rect.y, 0, rect.height}}) {
            ReportElement e;
            e.kind = ReportElementKind::Line;
            e.rect = r;
            e.lineWidth = width;
            item(std::move(e));
        }
    }
}

void ReportDocument::drawPicture(const QByteArray &encodedImage, const ReportRect &rect)
{
    if (!building())
        return;
    ReportElement e;
    e.kind = ReportElementKind::Image;
    e.rect = rect;
    // The image bytes are stored as given, with no decoding or size check here.
    e.imageData = encodedImage;
    page().elements.push_back(std::move(e));
}

void ReportDocument::drawRichText(const QString &rtf, const ReportRect &rect)
{
    if (!building())
        return;
    ReportElement e;
    e.kind = ReportElementKind::RichText;
    e.rect = rect;
    // The markup is stored without being measured, so content longer than the rectangle is not
    // noticed here.
    e.text = rtf;
    page().elements.push_back(std::move(e));
}

void ReportDocument::drawBarcode(const QByteArray &data, const QString &symbology,
                                 const ReportRect &rect)
{
    if (!building())
        return;
    ReportElement e;
    e.kind = ReportElementKind::Barcode;
    e.rect = rect;
    // The bytes are kept unchanged in `data`, and `text` is their reading as UTF-8. Barcodes in
    // table cells go the other way and derive the bytes from the text.
    e.text = QString::fromUtf8(data);
    e.data = data;
    e.symbology = symbology;
    page().elements.push_back(std::move(e));
}

} // namespace zorvu::report
