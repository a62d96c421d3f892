#pragma once

#include "reportmeasurer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

#include <array>
#include <vector>

namespace zorvu::report {

enum class ReportOrientation { Portrait, Landscape };

// Values of generationStateChanged: 3 while a document is being built, 2 when it has ended
// (also after an abort; isAborted() tells the two apart).
enum ReportGenerationState : int {
    ReportStateEmpty = 0,
    ReportStateComplete = 2,
    ReportStateGenerating = 3,
};

// Table border codes: which rules a table gets. 0 to 11 are the styles of the workstation's
// border lists ("0 - tbNone" ... "11 - tbRows"), so a stored option draws as its entry says.
enum ReportTableBorder : int {
    ReportBorderNone = 0,
    ReportBorderBottom = 1,           // a rule below the table
    ReportBorderAllToo = 2,           // the list's first "tbAll": drawn as ReportBorderAll
    ReportBorderTopBottom = 3,        // rules above and below the table
    ReportBorderBox = 4,              // a frame round the table
    ReportBorderColumns = 5,          // rules between the columns
    ReportBorderColumnsTopBottom = 6, // rules between the columns, above and below
    ReportBorderAll = 7,              // frame and rules between all cells
    ReportBorderBoxRows = 8,          // frame and a rule under every row
    ReportBorderBoxColumns = 9,       // frame and rules between the columns
    ReportBorderBelowHeader = 10,     // a rule under the first row
    ReportBorderRows = 11,            // rules between the rows
    // Outside the list: only a rule above the table (the travel order's captions).
    ReportBorderRuleAbove = 100,
};

// Alignment codes of paragraphs and table cells: the code modulo 3 is the horizontal part
// (left, centre, right), the code divided by 3 the vertical part (top, bottom, middle).
enum ReportAlign : int {
    ReportAlignLeftTop = 0,
    ReportAlignCenterTop = 1,
    ReportAlignRightTop = 2,
    ReportAlignLeftBottom = 3,
    ReportAlignCenterBottom = 4,
    ReportAlignRightBottom = 5,
    ReportAlignLeftMiddle = 6,
    ReportAlignCenterMiddle = 7,
    ReportAlignRightMiddle = 8,
};

// Short names of the middle alignments, for table rows written as data.
namespace cellalign {
inline constexpr int L = ReportAlignLeftMiddle;
inline constexpr int C = ReportAlignCenterMiddle;
inline constexpr int R = ReportAlignRightMiddle;
} // namespace cellalign

// What a table-cell setting changes. Values: Rows, Cols, ColSpan, Align int; ColWidth a width
// text ("84%" of the table width, or twips); Text QString; BackColor a BGR int (-1 none);
// FontSize double points; FontBold, RowJoined bool (RowJoined: no rule to the row above);
// RowHeight double twips, the least height of a row; RichText QString, an RTF text the cell
// shows within its padding; Barcode QStringList {data, symbology}, a barcode as high as its
// row, within the cell's side padding.
enum class ReportTableSetting {
    Rows,
    Cols,
    ColWidth,
    ColSpan,
    Text,
    Align,
    BackColor,
    FontSize,
    FontBold,
    RowJoined,
    RowHeight,
    RichText,
    Barcode
};

// RichText keeps its RTF as the document was given it: the engine lays out no rich text, the
// drawing side reads and draws it inside the item's rect.
enum class ReportElementKind { Text, Line, Fill, Image, Barcode, RichText };
enum class ReportRegion { Header, Body, Footer };

// A rectangle in twips from the paper's top-left corner. A Line runs from (x, y) to
// (x + width, y + height).
struct ReportRect
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// One drawable item of a laid-out page.
struct ReportElement
{
    ReportElementKind kind = ReportElementKind::Text;
    ReportRegion region = ReportRegion::Body;
    ReportRect rect;
    QString text;         // Text: one laid-out line; Barcode: the encoded data; RichText: RTF
    ReportFont font;      // Text
    int color = -1;       // Fill: BGR colour
    double lineWidth = 0; // Line: pen width in twips
    QByteArray imageData; // Image: an encoded picture (PNG, JPEG, BMP)
    QString symbology;    // Barcode: the symbology's name
    QByteArray data;      // Barcode: the bytes the symbol encodes, handed over unchanged
    int angle = 0;        // Text: turned by this many tenths of a degree, counter-clockwise
                          // round the rect's corner (x, y), which is the text's top-left
    int textBox = -1;     // Text, Line and Fill of a text box: the box's number, from 1
    int table = -1;       // Text, Fill, RichText and Barcode of a table cell: the table's number
    int tableRow = 0;     // counted from 1
    int tableColumn = 0;  // counted from 1
};

struct ReportPage
{
    double width = 0; // twips, orientation applied
    double height = 0;
    std::vector<ReportElement> elements;

    // Every text line of the page: header lines, body lines, footer lines, joined by "\n".
    QString text() const;
};

// One cell of an ended table as it was set: text, placement and look.
struct ReportTableCell
{
    QString text;
    int align = 0;       // alignment code
    double fontSize = 0; // points
    bool bold = false;
    int fill = -1;        // BGR background, -1 none
    int span = 1;         // columns the cell covers
    bool covered = false; // hidden under the span of a cell to its left
};

// What a table was when it ended: its size, the width texts of its columns, every cell, the
// joined rows, the border code and the table-line setting then in force, and the page it
// began on. Tests and callers read a print's tables from these without pixels.
struct ReportTableRecord
{
    int number = 0; // the table's number in the document, from 1
    int page = 0;   // the page its first row stands on, from 1
    int rows = 0;
    int cols = 0;
    int border = 0;
    int tableLine = 0;
    std::array<int, 3> lineSettings{}; // the further table-line settings then in force
    std::vector<QString> widths;       // per column, as given ("84%"; empty: none)
    std::vector<std::vector<ReportTableCell>> cells; // [row - 1][column - 1]
    std::vector<bool> joined;                        // per row: joined to the row above

    // Row and column count from 1; an empty cell outside the table.
    const ReportTableCell &cell(int row, int col) const;
    QString text(int row, int col) const { return cell(row, col).text; }
};

// A text box as it was drawn: where, its text, look and the page it stands on.
struct ReportTextBoxRecord
{
    int number = 0; // in the document, from 1
    int page = 0;   // from 1
    ReportRect rect;
    QString text;
    int align = 0;
    double fontSize = 0;
    int fill = -1; // BGR, -1 none
    bool border = false;
    bool wrap = false;
    int angle = 0; // tenths of a degree
};

// A paper size code: 0 the default paper (A4 unless the page set-up chose another), 1 Letter,
// 5 Legal, 8 A3, 9 A4, 11 A5. Returns false (and leaves the paper) for any other code.
bool reportPaperSize(int code, double *widthTwips, double *heightTwips);

// The laid-out document every print builds: page set-up, flowing paragraphs and tables,
// running header and footer, pictures and barcodes. Pages are laid out as the content
// arrives, so the page-begin handler can print a running heading at the top of each page.
// The preview, the printer and the PDF all draw the same pages.
class ReportDocument : public QObject
{
    Q_OBJECT

public:
    explicit ReportDocument(const ReportTextMeasurer &measurer, QObject *parent = nullptr);
    ~ReportDocument() override;

    // Page set-up; takes effect at the next startDoc. The orientation also at each new page,
    // so one document may turn between pages.
    void setOrientation(ReportOrientation orientation) { m_orientation = orientation; }
    ReportOrientation orientation() const { return m_orientation; }
    // See reportPaperSize; an unknown code keeps the current paper.
    void setPaperSize(int code);
    int paperSize() const { return m_paperCode; }
    // The paper of code 0, portrait measures in twips (the page set-up's choice).
    void setDefaultPaper(double widthTwips, double heightTwips);
    void setMarginLeft(double twips) { m_marginLeft = twips; }
    void setMarginTop(double twips) { m_marginTop = twips; }
    void setMarginRight(double twips) { m_marginRight = twips; }
    void setMarginBottom(double twips) { m_marginBottom = twips; }
    double marginLeft() const { return m_marginLeft; }
    double marginTop() const { return m_marginTop; }
    double marginRight() const { return m_marginRight; }
    double marginBottom() const { return m_marginBottom; }
    // Paper measures of the current set-up, orientation applied.
    double paperWidth() const;
    double paperHeight() const;
    // The measures of the page being built (before a document: those of the set-up).
    double pageWidth() const;
    double pageHeight() const;

    // Preview settings.
    void setZoom(int percent) { m_zoom = percent; }
    int zoom() const { return m_zoom; }
    void setStatusText(const QString &text);
    QString statusText() const { return m_statusText; }

    // Running header and footer: up to three parts joined by "|" (left, centre, right);
    // "%d" becomes the page number; CR LF breaks a part into lines.
    void setHeader(const QString &text) { m_header = text; }
    QString header() const { return m_header; }
    void setFooter(const QString &text) { m_footer = text; }
    QString footer() const { return m_footer; }
    void setHeaderFontSize(double points) { m_headerFont.pointSize = points; }
    void setHeaderFontName(const QString &family) { m_headerFont.family = family; }
    ReportFont headerFont() const { return m_headerFont; }
    // The footer's own size, for prints whose footer is smaller than their header; 0 (the
    // default) prints the footer in the header's font.
    void setFooterFontSize(double points) { m_footerFontSize = points; }
    double footerFontSize() const { return m_footerFontSize; }

    // The font and alignment of what follows.
    void setFontName(const QString &family) { m_font.family = family; }
    void setFontSize(double points) { m_font.pointSize = points; }
    void setFontBold(bool bold) { m_font.bold = bold; }
    ReportFont font() const { return m_font; }
    void setTextAlign(int code) { m_textAlign = code; }
    int textAlign() const { return m_textAlign; }
    // Text of text boxes turned counter-clockwise, in tenths of a degree (0, 900, 1800, 2700).
    void setTextAngle(int tenths) { m_textAngle = tenths; }
    int textAngle() const { return m_textAngle; }
    // The fill of text boxes: its BGR colour, and whether boxes are filled at all.
    void setFillColor(int bgr) { m_fillColor = bgr; }
    int fillColor() const { return m_fillColor; }
    void setFillOn(bool on) { m_fillOn = on; }
    bool fillOn() const { return m_fillOn; }

    // The current drawing position in twips from the paper's corner: x is where the next
    // text box is measured from by its caller, y the top of what follows. Paragraphs and
    // tables start at the left margin and leave x there.
    double currentX() const { return m_x; }
    double currentY() const { return m_y; }
    void setCurrentX(double twips) { m_x = twips; }
    void setCurrentY(double twips) { m_y = twips; }

    // Document. startDoc discards the previous pages and begins page 1.
    void startDoc();
    void endDoc();
    void newPage();
    // Prints a paragraph at the current position, wrapped to the margins; " " is an empty line.
    void paragraph(const QString &text);

    // Tables. The border code and the table-line setting (extra weight of the frame, in
    // steps of 5 twips) are read when the table ends.
    void setTableBorder(int code) { m_tableBorder = code; }
    int tableBorder() const { return m_tableBorder; }
    void setTableLine(int value) { m_tableLine = value; }
    int tableLine() const { return m_tableLine; }
    // The component's three further table-line settings (1 to 3). Like the border they stay
    // until set again, across documents too; every table records them, none draws them.
    void setTableLineSetting(int which, int value);
    int tableLineSetting(int which) const;
    // The inner space of table cells in twips, left/right and top/bottom (60 and 30 unless
    // set); read when a table ends, it stays until set again.
    void setTableCellPadding(double horizontal, double vertical);
    void startTable();
    // Lays out the open table at the current position, breaking pages between rows.
    void endTable();
    bool tableOpen() const { return m_tableOpen; }
    // A cell setting of the open table. Row and column count from 1; 0 means every row or
    // every column, so (0, 0) is the whole table, (r, 0) a row, (0, c) a column.
    void setTableCell(ReportTableSetting setting, int row, int col, const QVariant &value);
    void setTableCellRange(ReportTableSetting setting, int row1, int col1, int row2, int col2,
                           const QVariant &value);
    int tableRows() const;
    int tableCols() const;
    // Appends a row from a format text ("<" left, "^" centre, ">" right, then the width:
    // "<+5%|^10%|>1440") and the cell texts of a header and a body row, each split at "|"
    // (an empty header adds no row). Without an open table the row is printed at once as a
    // table of its own.
    void addTableRow(const QString &format, const QString &headerText, const QString &bodyText);

    // A text box at an absolute place on the current page, in the current font, alignment,
    // angle and fill: with a border drawn round it when `border`, its text wrapped to its
    // width when `wrap` (else one line a hard line break). The position does not move.
    void drawTextBox(const QString &text, const ReportRect &rect, bool border = true,
                     bool wrap = true);
    // Every text box the last document drew, in order.
    const std::vector<ReportTextBoxRecord> &textBoxes() const { return m_textBoxes; }

    // Drawable items on the current page, placed in twips from the paper's corner.
    void drawPicture(const QByteArray &encodedImage, const ReportRect &rect);
    // A barcode item of `data` as bytes, which the drawing side encodes unchanged (a payment
    // slip's UTF-8 stays UTF-8); the item's text is the data read as UTF-8.
    void drawBarcode(const QByteArray &data, const QString &symbology, const ReportRect &rect);
    // A rich text (RTF, pictures included) drawn inside `rect`, cut at its bottom.
    void drawRichText(const QString &rtf, const ReportRect &rect);

    // Generation state. abort() (Esc in the preview) stops the building: later operations do
    // nothing, endDoc still ends the document, and an aborted document is never written.
    void abort();
    bool isAborted() const { return m_aborted; }
    bool isGenerating() const { return m_generating; }
    int generationState() const { return m_state; }
    // Lets waiting input (Esc) through at every new page while the document is built.
    void setProcessEventsWhileGenerating(bool on) { m_processEvents = on; }

    // The laid-out pages of the last document.
    const std::vector<ReportPage> &pages() const { return m_pages; }
    // Every table the last document laid out, in order.
    const std::vector<ReportTableRecord> &tables() const { return m_tableRecords; }

    // Line spacing in percent of the font's line height (100 single); a fixed line height in
    // points instead when fixedPoints is above 0.
    void setLineSpacing(int percent, double fixedPoints = 0);
    int lineSpacing() const { return m_lineSpacing; }
    // The rule width of tables in twips (0 keeps the default) and the page border code, as the
    // workstation's print options give them.
    void setPenWidth(double twips) { m_penWidth = twips; }
    double penWidth() const { return m_penWidth; }
    void setPageBorder(int code) { m_pageBorder = code; }
    int pageBorder() const { return m_pageBorder; }
    int pageCount() const { return int(m_pages.size()); }
    // The usable width between the margins.
    double bodyWidth() const;

Q_SIGNALS:
    // A page has begun (also the first one); its header and footer stand already and the
    // current position is the top of its body.
    void pageBegin();
    void beforeHeaderFooter();
    void afterHeaderFooter();
    void generationStateChanged(int state);
    void statusTextChanged(const QString &text);

private:
    struct TableWrite
    {
        ReportTableSetting setting;
        int row1, col1, row2, col2;
        QVariant value;
    };
    struct Table
    {
        int rows = 0;
        int cols = 0;
        std::vector<TableWrite> writes;
    };

    bool building() const { return m_generating && !m_aborted; }
    void beginPage();
    void breakPage();
    void layoutHeaderFooter(ReportPage &page);
    void layoutTable(const Table &table);
    QStringList wrap(const ReportFont &font, const QString &text, double width) const;
    void addText(const QString &text, const ReportFont &font, double x, double y, double width,
                 int align, ReportRegion region, int table = -1, int row = 0, int col = 0);
    ReportPage &page() { return m_pages.back(); }
    double lineHeight(const ReportFont &font) const;
    static QVariant settingOf(const Table &table, ReportTableSetting setting, int row, int col);
    ReportTableRecord recordOf(const Table &table, int number) const;

    const ReportTextMeasurer &m_measurer;
    ReportOrientation m_orientation = ReportOrientation::Portrait;
    int m_paperCode = 0;
    double m_defaultPaperWidth;
    double m_defaultPaperHeight;
    double m_paperWidth;
    double m_paperHeight;
    double m_marginLeft = 1440;
    double m_marginTop = 1440;
    double m_marginRight = 1440;
    double m_marginBottom = 1440;
    int m_zoom = 100;
    QString m_statusText;
    QString m_header;
    QString m_footer;
    ReportFont m_headerFont;
    double m_footerFontSize = 0;
    ReportFont m_font;
    int m_textAlign = ReportAlignLeftTop;
    int m_textAngle = 0;
    int m_fillColor = 0xFFFFFF;
    bool m_fillOn = false;
    double m_x = 0;
    std::vector<ReportTextBoxRecord> m_textBoxes;
    int m_tableBorder = ReportBorderNone;
    int m_tableLine = 0;
    std::array<int, 3> m_lineSettings{};
    double m_cellPadX = 60;
    double m_cellPadY = 30;

    // Fixed for the document being built.
    double m_docWidth = 0;
    double m_docHeight = 0;
    double m_docPaperWidth = 0; // portrait measures of the document's paper
    double m_docPaperHeight = 0;
    double m_docMargins[4] = {0, 0, 0, 0};

    bool m_tableOpen = false;
    Table m_table;
    int m_tablesLaidOut = 0;

    bool m_generating = false;
    bool m_aborted = false;
    bool m_processEvents = false;
    int m_state = ReportStateEmpty;
    bool m_inPageBegin = false;
    double m_y = 0;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    std::vector<ReportPage> m_pages;
    std::vector<ReportTableRecord> m_tableRecords;
    int m_lineSpacing = 100;
    double m_fixedLinePoints = 0;
    double m_penWidth = 0;
    int m_pageBorder = 0;
};

} // namespace zorvu::report
