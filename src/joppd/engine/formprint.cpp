/*
 * Draws the JOPPD tax form of one identifier onto a report document: page A with the totals, then
 * landscape pages B with the individual records, three to a page. drawFormPrint is the way in: it
 * finds the year's two tables, loads the header record, derives the layout from the form's date
 * and the working year, and hands document, header and layout to a FormPrinter. Page A comes
 * mostly from a static list of blocks that sectionBlock turns into tables, while pages B place
 * their boxes by hand from a column list. The document's font, alignment, fill and cursor are
 * shared state, so each step sets what it needs and the order of calls matters. The column widths
 * must be computed after the page has started and before its grid is drawn.
 */
#include "formprint.h"

#include "joppdforms.h"

#include <report/engine/reportdocument.h>

#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

#include <QDate>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

using report::ReportDocument;
using report::ReportRect;
using report::ReportTableSetting;
namespace FieldType = core::FieldType;

// The three channels are equal, so the value is the same grey whichever end red is stored at.
constexpr int Grey = 0xE1E1E1;       // RGB(225, 225, 225)
constexpr int HeaderGrey = 0xDDDDDD; // RGB(221, 221, 221)
constexpr int Left = report::ReportAlignLeftMiddle;
constexpr int Centre = report::ReportAlignCenterMiddle;
constexpr int Right = report::ReportAlignRightMiddle;

// The message for each failure drawFormPrint can return: no tables for the year, the header query,
// and the rows query.
const QString ReadFailed = u"Čitanje obrasca JOPPD nije uspjelo."_s;
// The sections between semicolons let zero be formatted apart from other amounts; a lone # forces
// no digit, so an unused total on page A stays blank instead of printing a zero amount. Pages B
// use the plain Amount pattern, whose 0.00 keeps the digits of a zero.
const QString AmountOrEmpty = u"###,###,##0.00;;#;#"_s;
const QString CountOrEmpty = u"###,###,##0;;#;#"_s;
const QString Amount = u"###,###,##0.00"_s;
const QString Hours = u"###0"_s;
const QString SignatureCaption = u"(POTPIS I PEČAT OVLAŠTENE OSOBE OBVEZNIKA PODNOŠENJA)"_s;

// The signature lines are text, not drawn rules, so their printed length depends on the font size
// as well as on the count.
QString underscores(int n)
{
    return QString(n, u'_');
}

// One table started and ended on its own: column widths in per cent, column alignments, the
// rows' texts, the font size, borders on every cell or none, and which cells are grey.
struct TableSpec
{
    // The number of widths decides the number of columns; the lists used here add up to 100.
    std::vector<int> widths{};
    // Needs at least one entry for each width, because drawTable indexes it without a check.
    std::vector<int> aligns{};
    // A row may hold fewer texts than there are columns, or none; the remaining cells stay blank.
    std::vector<QStringList> rows{};
    double fontSize = 10;
    bool grid = true;
    // Called with row and column counted from 1. Left empty, it shades nothing.
    std::function<bool(int row, int col)> grey{};
    // Exceptions to fontSize for single cells, also counted from 1.
    std::vector<std::tuple<int, int, double>> cellSizes{}; // row, column, points
};

// Sets up the table from the general to the particular: dimensions, the common font size, column
// formats, then cell by cell. Row 0 or column 0 addresses the whole range and real cells start at
// 1, which is why the vectors are read at r - 1 and c - 1.
void drawTable(ReportDocument &doc, const TableSpec &t)
{
    doc.startTable();
    doc.setTableCell(ReportTableSetting::Rows, 0, 0, int(t.rows.size()));
    doc.setTableCell(ReportTableSetting::Cols, 0, 0, int(t.widths.size()));
    doc.setTableCell(ReportTableSetting::FontSize, 0, 0, t.fontSize);
    for (int c = 1; c <= int(t.widths.size()); ++c) {
        // Row 0 with a column number applies the width and the alignment to the entire column.
        doc.setTableCell(ReportTableSetting::ColWidth, 0, c, u"%1%"_s.arg(t.widths[c - 1]));
        doc.setTableCell(ReportTableSetting::Align, 0, c, t.aligns[c - 1]);
    }
    for (int r = 1; r <= int(t.rows.size()); ++r) {
        const QStringList &cells = t.rows[r - 1];
        for (int c = 1; c <= int(t.widths.size()); ++c) {
            // The bounds check is what permits short rows: an empty list, as sectionBlock adds for
            // filler, gives a bordered row without text.
            if (c <= cells.size() && !cells.at(c - 1).isEmpty())
                doc.setTableCell(ReportTableSetting::Text, r, c, cells.at(c - 1));
            if (t.grey && t.grey(r, c))
                doc.setTableCell(ReportTableSetting::BackColor, r, c, Grey);
        }
    }
    // Runs after the size for the whole table so that these cells override it.
    for (const auto &[r, c, points] : t.cellSizes)
        doc.setTableCell(ReportTableSetting::FontSize, r, c, points);
    // The border is a setting of the document, not of this spec, so it is put back to none after
    // the table ends and does not carry over to what is drawn next.
    doc.setTableBorder(t.grid ? report::ReportBorderAll : report::ReportBorderNone);
    doc.endTable();
    doc.setTableBorder(report::ReportBorderNone);
}

// Rows appended under a column format, at one font size, as one table without borders.
void drawFormatRows(ReportDocument &doc, const QString &format, const QStringList &rows,
                    double fontSize)
{
    // Set here as well, so the result does not depend on what was drawn before.
    doc.setTableBorder(report::ReportBorderNone);
    doc.startTable();
    // Both the format and the row separate their columns with a bar. Under a six-column format the
    // row "||||POTPIS I PEČAT|" has four empty cells, the text in the fifth and an empty sixth.
    for (const QString &row : rows)
        doc.addTableRow(format, QString(), row);
    doc.setTableCell(ReportTableSetting::FontSize, 0, 0, fontSize);
    doc.endTable();
}

// ---- page A

struct Item
{
    // The item's label as printed, such as "1.1.", so it is text and plays no part in the order.
    QString number;
    QString text;
    // Full column name in the header record, read by FormPrinter::amount.
    QString field;
    // The row is dropped from forms dated before 2015; the block's rows and rows2015 totals have
    // to allow for both cases.
    bool from2015 = false;
    // Formats the value as a whole number instead of an amount with two decimals; used for a
    // number of persons.
    bool count = false;
};

// The sections V. to X. as tables in printing order.
struct Block
{
    // Head is a fully grey heading table and Items a table of amounts. The two breaks draw nothing
    // and start a new page, each under one of the two layouts only.
    enum Kind { Head, Items, Break2015, BreakBefore2015 };
    Kind kind = Items;
    // Total table height in rows, blank filler rows included, not the number of items.
    int rows = 0;     // rows of an item table before 2015
    int rows2015 = 0; // and from 2015
    // Shades the number and text columns, for sections whose single row is heading and amount at
    // once.
    bool greyLabels = false;
    bool ix = false; // printed only with IX. and X.
    std::vector<Item> items{};
    // Rows of a Head block. They must all have as many cells as the first, either two or three,
    // since the first row decides the columns.
    std::vector<QStringList> head{};
};

// clang-format off
const std::vector<Block> &sections()
{
    // Built once, on the first call, and shared by later prints. The order of the list is the
    // order on paper. Of the two break entries exactly one takes effect: from 2015 the page turns
    // after item 2 of VI.2., before that after item 4. When adding an item, raise the row totals
    // too, or it uses up a blank row of the block.
    static const std::vector<Block> blocks = {
        {.kind = Block::Head, .ix = false, .head = {{u"V."_s, u"PODACI O UKUPNOM IZNOSU OBRAČUNANOM PREDUJMU POREZU NA DOHODAK I PRIREZU POREZA NA DOHODAK"_s, u"I Z N O S"_s}}},
        {.kind = Block::Items, .rows = 1, .rows2015 = 1, .greyLabels = false, .ix = false, .items = {{u"1."_s, u"Ukupan iznos predujma poreza na dohodak i prireza porezu na dohodak po osnovi nesamostalnog rada (1.1.+1.2.)"_s, u"JOPPDZOBR_PORPRI_P1"_s, false, false}}},
        {.kind = Block::Items, .rows = 3, .rows2015 = 3, .greyLabels = false, .ix = false, .items = {{u"1.1."_s, u"Ukupan zbroj stupaca 14.1. i 14.2. sa stranice B pod oznakom stjecatelja primitka/osiguranika (plaća)"_s, u"JOPPDZOBR_PORPRI_P11"_s, false, false}, {u"1.2."_s, u"Ukupan zbroj stupaca 14.1. i 14.2. sa stranice B pod oznakom stjecatelja primitka/osiguranika (mirovina)"_s, u"JOPPDZOBR_PORPRI_P12"_s, false, false}}},
        {.kind = Block::Items, .rows = 6, .rows2015 = 7, .greyLabels = false, .ix = false, .items = {{u"2."_s, u"Ukupan iznos predujma poreza na dohodak i prireza porezu na dohodak po osnovi dohotka od kapitala"_s, u"JOPPDZOBR_PORPRI_P2"_s, false, false}, {u"3."_s, u"Ukupan iznos predujma poreza na dohodak i prireza porezu na dohodak po osnovi dohotka od imovinskih prava"_s, u"JOPPDZOBR_PORPRI_P3"_s, false, false}, {u"4."_s, u"Ukupan iznos predujma poreza na dohodak i prireza porezu na dohodak po osnovi dohotka od osiguranja"_s, u"JOPPDZOBR_PORPRI_P4"_s, false, false}, {u"5."_s, u"Ukupan iznos predujma poreza na dohodak i prireza porezu na dohodak po osnovi primitka od kojeg se utvrđuje drugi dohodak"_s, u"JOPPDZOBR_PORPRI_P5"_s, false, false}, {u"6."_s, u"Ukupan iznos predujma poreza na dohodak i prireza porezu na dohodak po osnovi dohotka od kamata"_s, u"JOPPDZOBR_PORPRI_P6"_s, true, false}}},
        {.kind = Block::Head, .ix = false, .head = {{u"VI."_s, u"PODACI O UKUPNOM IZNOSU OBRAČUNANOG DOPRINOSA"_s}, {u"VI.1."_s, u"DOPRINOS ZA MIROVINSKO OSIGURANJE NA TEMELJU GENERACIJSKE SOLIDARNOSTI"_s}}},
        {.kind = Block::Items, .rows = 8, .rows2015 = 9, .greyLabels = false, .ix = false, .items = {{u"1."_s, u"Ukupan iznos doprinosa za mirovinsko osiguranje na temelju generacijske solidarnosti po osnovi radnog odnosa"_s, u"JOPPDZOBR_MIO1_P1"_s, false, false}, {u"2."_s, u"Ukupan iznos doprinosa za mirovinsko osiguranje na temelju generacijske solidarnosti po osnovi drugog dohotka"_s, u"JOPPDZOBR_MIO1_P2"_s, false, false}, {u"3."_s, u"Ukupan iznos doprinosa za mirovinsko osiguranje na temelju generacijske solidarnosti po osnovi poduzetničke plaće"_s, u"JOPPDZOBR_MIO1_P3"_s, false, false}, {u"4."_s, u"Ukupan iznos doprinosa za mirovinsko osiguranje na temelju generacijske solidarnosti za osiguranike za koje se doprinos uplaćuje prema posebnim propisima"_s, u"JOPPDZOBR_MIO1_P4"_s, false, false}, {u"5."_s, u"Ukupan iznos posebnog doprinosa za mirovinsko osiguranje na temelju generacijske solidarnosti za osobe osigurane u određenim okolnostima"_s, u"JOPPDZOBR_MIO1_P5"_s, false, false}, {u"6."_s, u"Ukupan iznos dodatnog doprinosa za mirovinsko osiguranje na temelju generacijske solidarnosti za staž osiguranja koji se računa s povećanim trajanjem"_s, u"JOPPDZOBR_MIO1_P6"_s, false, false}, {u"7."_s, u"Ukupan iznos doprinosa za mirovinsko osiguranje na temelju generacijske solidarnosti po osnovi obavljanja samostalne djelatnosti za osobe koje su same za sebe obvezne obračunati doprinose"_s, u"JOPPDZOBR_MIO1_P7"_s, true, false}}},
        {.kind = Block::Head, .ix = false, .head = {{u"VI.2."_s, u"DOPRINOS ZA MIROVINSKO OSIGURANJE NA TEMELJU INDIVIDUALNE KAPITALIZIRANE ŠTEDNJE"_s}}},
        {.kind = Block::Items, .rows = 2, .rows2015 = 2, .greyLabels = false, .ix = false, .items = {{u"1."_s, u"Ukupan iznos doprinosa za mirovinsko osiguranje na temelju individualne kapitalizirane štednje po osnovi radnog odnosa"_s, u"JOPPDZOBR_MIO2_P1"_s, false, false}, {u"2."_s, u"Ukupan iznos doprinosa za mirovinsko osiguranje na temelju individualne kapitalizirane štednje po osnovi drugog dohotka"_s, u"JOPPDZOBR_MIO2_P2"_s, false, false}}},
        {.kind = Block::Break2015},
        {.kind = Block::Items, .rows = 2, .rows2015 = 2, .greyLabels = false, .ix = false, .items = {{u"3."_s, u"Ukupan iznos doprinosa za mirovinsko osiguranje na temelju individualne kapitalizirane štednje po osnovi poduzetničke plaće"_s, u"JOPPDZOBR_MIO2_P3"_s, false, false}, {u"4."_s, u"Ukupan iznos doprinosa za mirovinsko osiguranje na temelju individualne kapitalizirane štednje za osiguranike za koje se doprinos uplaćuje prema posebnim propisima"_s, u"JOPPDZOBR_MIO2_P4"_s, false, false}}},
        {.kind = Block::BreakBefore2015},
        {.kind = Block::Items, .rows = 3, .rows2015 = 4, .greyLabels = false, .ix = false, .items = {{u"5."_s, u"Ukupan iznos dodatnog doprinosa za mirovinsko osiguranje na temelju individualne kapitalizirane štednje za staž osiguranja koji se računa s povećanim trajanjem"_s, u"JOPPDZOBR_MIO2_P5"_s, false, false}, {u"6."_s, u"Ukupan iznos doprinosa za mirovinsko osiguranje na temelju individualne kapitalizirane štednje po osnovi obavljanja samostalne djelatnosti za osobe koje su same za sebe obvezne obračunati doprinose"_s, u"JOPPDZOBR_MIO2_P6"_s, true, false}}},
        {.kind = Block::Head, .ix = false, .head = {{u"VI.3."_s, u"DOPRINOS ZA ZDRAVSTVENO OSIGURANJE"_s}}},
        {.kind = Block::Items, .rows = 12, .rows2015 = 14, .greyLabels = false, .ix = false, .items = {{u"1."_s, u"Ukupan iznos doprinosa za zdravstveno osiguranje po osnovi radnog odnosa"_s, u"JOPPDZOBR_ZO_P1"_s, false, false}, {u"2."_s, u"Ukupan iznos doprinosa za zaštitu zdravlja na radu po osnovi radnog odnosa"_s, u"JOPPDZOBR_ZO_P2"_s, false, false}, {u"3."_s, u"Ukupan iznos doprinosa za zdravstveno osiguranje po osnovi poduzetničke plaće"_s, u"JOPPDZOBR_ZO_P3"_s, false, false}, {u"4."_s, u"Ukupan iznos doprinosa za zaštitu zdravlja na radu po osnovi poduzetničke plaće"_s, u"JOPPDZOBR_ZO_P4"_s, false, false}, {u"5."_s, u"Ukupan iznos doprinosa za zdravstveno osiguranje po osnovi drugog dohotka"_s, u"JOPPDZOBR_ZO_P5"_s, false, false}, {u"6."_s, u"Ukupan iznos posebnog doprinosa za korištenje zdravstvene zaštite u inozemstvu"_s, u"JOPPDZOBR_ZO_P6"_s, false, false}, {u"7."_s, u"Ukupan iznos posebnog doprinosa za zdravstveno osiguranje – za obveznike po osnovi korisnika mirovina"_s, u"JOPPDZOBR_ZO_P7"_s, false, false}, {u"8."_s, u"Ukupan iznos doprinosa za zdravstveno osiguranje - za osiguranike za koje se doprinos uplaćuje prema posebnim propisima"_s, u"JOPPDZOBR_ZO_P8"_s, false, false}, {u"9."_s, u"Ukupan iznos doprinosa za zaštitu zdravlja na radu - za osiguranike za koje se doprinos uplaćuje prema posebnim propisima"_s, u"JOPPDZOBR_ZO_P9"_s, false, false}, {u"10."_s, u"Ukupan iznos posebnog doprinosa za zaštitu zdravlja na radu - za osobe osigurane u određenim okolnostima"_s, u"JOPPDZOBR_ZO_P10"_s, false, false}, {u"11."_s, u"Ukupan iznos doprinosa za zdravstveno osiguranje po osnovi obavljanja samostalne djelatnosti za osobe koje su same za sebe obvezne obračunati doprinose"_s, u"JOPPDZOBR_ZO_P11"_s, true, false}, {u"12."_s, u"Ukupan iznos doprinosa za zaštitu zdravlja na radu po osnovi obavljanja samostalne djelatnosti za osobe koje su same za sebe obvezne obračunati doprinose"_s, u"JOPPDZOBR_ZO_P12"_s, true, false}}},
        {.kind = Block::Head, .ix = false, .head = {{u"VI.4."_s, u"DOPRINOS ZA ZAPOŠLJAVANJE"_s}}},
        {.kind = Block::Items, .rows = 4, .rows2015 = 5, .greyLabels = false, .ix = false, .items = {{u"1."_s, u"Ukupan iznos doprinosa za zapošljavanje"_s, u"JOPPDZOBR_DZ_P1"_s, false, false}, {u"2."_s, u"Ukupan iznos posebnog doprinosa za zapošljavanje osoba s invaliditetom"_s, u"JOPPDZOBR_DZ_P2"_s, false, false}, {u"3."_s, u"Ukupan iznos doprinosa za zapošljavanje prema poduzetničkoj plaći"_s, u"JOPPDZOBR_DZ_P3"_s, false, false}, {u"4."_s, u"Ukupan iznos doprinosa za zapošljavanje po osnovi obavljanja samostalne djelatnosti za osobe koje su same za sebe obvezne obračunati doprinose"_s, u"JOPPDZOBR_DZ_P4"_s, true, false}}},
        {.kind = Block::Items, .rows = 1, .rows2015 = 1, .greyLabels = true, .ix = false, .items = {{u"VII."_s, u"ISPLAĆENI NEOPOREZIVI PRIMICI"_s, u"JOPPDZOBR_NP_P1"_s, false, false}}},
        {.kind = Block::Items, .rows = 1, .rows2015 = 1, .greyLabels = true, .ix = false, .items = {{u"VIII."_s, u"NAPLAĆENA KAMATA ZA DOPRINOSE ZA MIROVINSKO OSIGURANJE NA TEMELJU INDIVIDUALNE KAPITALIZIRANE ŠTEDNJE"_s, u"JOPPDZOBR_NKMIO2_P1"_s, false, false}}},
        {.kind = Block::Items, .rows = 1, .rows2015 = 1, .greyLabels = true, .ix = true, .items = {{u"IX."_s, u"UKUPAN IZNOS NEOPOREZIVIH PRIMITAKA NEREZIDENATA KOJE ISPLAĆUJU NEPROFITNE ORGANIZACIJE DO PROPISANOG IZNOSA"_s, u"JOPPDZOBR_IX_P1"_s, false, false}}},
        {.kind = Block::Head, .ix = true, .head = {{u"X."_s, u"PODACI O BROJU OSOBA I NAKNADI UTVRĐENOJ SUKLADNO ODREDBAMA ZAKONA O PROFESIONALNOJ REHABILITACIJI I ZAPOŠLJAVANJU OSOBA S INVALIDITETOM"_s}}},
        {.kind = Block::Items, .rows = 2, .rows2015 = 2, .greyLabels = false, .ix = true, .items = {{u"1."_s, u"Broj osoba s invaliditetom koje je obveznik bio dužan zaposliti"_s, u"JOPPDZOBR_X_P1"_s, false, true}, {u"2."_s, u"Iznos obračunane naknade"_s, u"JOPPDZOBR_X_P2"_s, false, false}}},
    };
    return blocks;
}
// clang-format on

class FormPrinter
{
public:
    // Keeps references to the document and the header record, so both must outlive the printer,
    // and the header must already stand on its record. The layout is copied.
    FormPrinter(ReportDocument &doc, const core::Recordset &header, const FormPrintLayout &layout)
        : m_doc(doc)
        , m_header(header)
        , m_layout(layout)
    {}

    // Starts neither a document nor a page; it draws from where the document stands.
    void pageA();
    // Walks the recordset from its first record to the end, so the caller's position in it is
    // lost.
    void pagesB(core::Recordset &rows, FormPrintMode mode);

private:
    QString h(const QString &field) const { return m_header.text(field); }
    // Text of a header total for page A, blank for zero; count switches to the pattern without
    // decimals.
    QString amount(const QString &field, bool count = false) const
    {
        return core::formatGridValue(m_header.value(field), FieldType::Currency,
                                     count ? CountOrEmpty : AmountOrEmpty);
    }
    void sectionBlock(const Block &block);
    void pageBHeader(int page, int total);
    void gridHeader();
    void gridRow(const core::Recordset &rows);
    void closingBlock();

    ReportDocument &m_doc;
    const core::Recordset &m_header;
    FormPrintLayout m_layout;
    // Widths of the pages B columns in the document's own units, one for each entry of columns()
    // and in the same order. pagesB refills it on each new page; gridHeader and gridRow read it by
    // index and must not run before that.
    std::vector<double> m_widths;
};

void FormPrinter::pageA()
{
    // The cell size entry raises only row 1, column 2, the form's name, to 14 points.
    drawTable(m_doc, {.widths = {50, 50},
                      .aligns = {Left, Right},
                      .rows = {{u"MINISTARSTVO FINANCIJA, POREZNA UPRAVA"_s, u"OBRAZAC JOPPD"_s},
                               {u"SREDIŠNJI REGISTAR OSIGURANIKA"_s, u"- stranica A-"_s}},
                      .fontSize = 10,
                      .grid = false,
                      .cellSizes = {{1, 2, 14.0}}});
    // A paragraph holding a single space serves as an empty line between tables.
    m_doc.paragraph(u" "_s);
    // An invalid date leaves the words "na dan" without a date rather than stopping the print.
    const QDate date = m_header.value(u"JOPPDZOBR_DAT"_s).toDate();
    drawTable(m_doc, {.widths = {100},
                      .aligns = {Centre},
                      .rows = {{u"I Z V J E Š Ć E"_s},
                               {u"o primicima, porezu na dohodak i prirezu te doprinosima za "
                                u"obvezna osiguranja"_s},
                               {u"na dan "_s +
                                (date.isValid() ? date.toString(u"dd.MM.yyyy"_s) : QString())}},
                      .fontSize = 12,
                      .grid = false});
    m_doc.paragraph(u" "_s);
    // Returns a test that ignores the row and shades the given columns. The list is copied into a
    // vector because the array behind an initializer_list ends with the call, while the returned
    // function is used later.
    auto greyColumns = [](std::initializer_list<int> cols) {
        std::vector<int> list(cols);
        return [list](int, int c) { return std::find(list.begin(), list.end(), c) != list.end(); };
    };
    drawTable(m_doc, {.widths = {6, 16, 10, 6, 48, 14},
                      .aligns = {Centre, Left, Centre, Centre, Left, Centre},
                      .rows = {{u"I."_s, u"OZNAKA IZVJEŠĆA"_s, h(u"JOPPDZOBR_OZNIZV"_s), u"II."_s,
                                u"VRSTA IZVJEŠĆA"_s, h(u"JOPPDZOBR_VRSIZV"_s)}},
                      .fontSize = 12,
                      .grey = greyColumns({1, 2, 4, 5})});
    // Both parties have columns with the same endings, so only the prefix differs. The four texts
    // come in the order of table rows 2 to 5 below: name, address, e-mail, OIB.
    auto party = [this](const QString &p) {
        return QStringList{h(p + u"NAZ"_s) + u' ' + h(p + u"IMEOBV"_s) + u' ' + h(p + u"PREOBV"_s),
                           h(p + u"ULC"_s) + u", "_s + h(p + u"PTT"_s) + u' ' + h(p + u"MJE"_s),
                           h(p + u"MAIL"_s), h(p + u"OIB"_s)};
    };
    const QStringList sub = party(u"JOPPDZOBR_PODIZV_"_s);
    const QStringList pay = party(u"JOPPDZOBR_OBVPLA_"_s);
    // Row 1 is shaded as the heading. Row 6, column 4 is shaded too, since the submitter's mark
    // has no counterpart on the payer's side.
    drawTable(m_doc, {.widths = {6, 26, 34, 34},
                      .aligns = {Centre, Left, Left, Left},
                      .rows = {{u"III."_s, u"PODACI O:"_s, u"III.1. PODNOSITELJU IZVJEŠĆA"_s,
                                u"III.2. OBVEZNIKU PLAĆANJA"_s},
                               {u"1."_s, u"Naziv/ime i prezime"_s, sub[0], pay[0]},
                               {u"2."_s, u"Adresa"_s, sub[1], pay[1]},
                               {u"3."_s, u"Adresa elektroničke pošte"_s, sub[2], pay[2]},
                               {u"4."_s, u"OIB"_s, sub[3], pay[3]},
                               {u"5."_s, u"Oznaka podnositelja"_s, h(u"JOPPDZOBR_PODIZV_OZNPOD"_s),
                                QString()}},
                      .fontSize = 10,
                      .grey = [](int r, int c) { return r == 1 || (r == 6 && c == 4); }});
    // Both numbers are taken from the header record as stored; the records for pages B are not
    // counted here and have not been read yet.
    drawTable(m_doc, {.widths = {6, 26, 6, 6, 42, 14},
                      .aligns = {Centre, Left, Centre, Centre, Left, Centre},
                      .rows = {{u"IV.1."_s, u"BROJ OSOBA ZA KOJE SE PODNOSI IZVJEŠĆE"_s,
                                h(u"JOPPDZOBR_BROSOBA"_s), u"IV.2."_s,
                                u"BROJ REDAKA NA POPISU POJEDINAČNIH OBRAČUNA SA STRANICE B"_s,
                                h(u"JOPPDZOBR_BRREDAKA"_s)}},
                      .fontSize = 10,
                      .grey = greyColumns({1, 2, 4, 5})});
    for (const Block &block : sections())
        sectionBlock(block);

    m_doc.paragraph(u" "_s);
    m_doc.paragraph(u" "_s);
    // Six columns adding up to 100%: a narrow gap, a label and a line, twice over, so two
    // signatures stand side by side. Every row passed with it needs five bars.
    const QString format = u"<1%|<18%|<31%|<1%|<18%|<31%"_s;
    drawFormatRows(m_doc, format,
                   {u"||||POTPIS I PEČAT|"_s, u"||||OVLAŠTENE OSOBE|"_s,
                    u"|IZVJEŠĆE SASTAVIO|"_s + underscores(35) + u"||OBVEZNIKA PODNOŠENJA|"_s +
                        underscores(34),
                    u"|(IME, PREZIME I POTPIS)||||"_s},
                   7);
    m_doc.paragraph(u" "_s);
    m_doc.paragraph(u" "_s);
    drawFormatRows(
        m_doc, format,
        {u"|POTPIS SLUŽBENIKA PU|"_s + underscores(35) + u"||DATUM PRIMITKA|"_s + underscores(35)},
        7);
}

// Draws one entry of the section list, or nothing when the layout rules it out. The break and
// heading kinds return from the switch; only item tables go on below it.
void FormPrinter::sectionBlock(const Block &block)
{
    // Sections IX. and X. depend on the same date as the column of hours not worked, hence the one
    // flag for both.
    if (block.ix && !m_layout.hoursNotWorked)
        return;
    switch (block.kind) {
    case Block::Break2015:
        if (m_layout.from2015)
            m_doc.newPage();
        return;
    case Block::BreakBefore2015:
        if (!m_layout.from2015)
            m_doc.newPage();
        return;
    case Block::Head: {
        // Reads the first heading row without a check, so a Head block must have one. Three cells,
        // as in section V., add a 14% column over the amounts; two let the title run across.
        const bool three = block.head.front().size() == 3;
        drawTable(m_doc, {.widths = three ? std::vector<int>{6, 80, 14} : std::vector<int>{6, 94},
                          .aligns = three ? std::vector<int>{Centre, Left, Centre}
                                          : std::vector<int>{Centre, Left},
                          .rows = block.head,
                          .fontSize = 10,
                          .grey = [](int, int) { return true; }});
        return;
    }
    case Block::Items:
        break;
    }
    std::vector<QStringList> rows;
    // Items introduced in 2015 are left out first, so the filler count below works on the rows
    // that are really printed.
    for (const Item &item : block.items)
        if (!item.from2015 || m_layout.from2015)
            rows.push_back({item.number, item.text, amount(item.field, item.count)});
    // Pads with empty rows up to the block's height and never cuts any off. For items 2. to 6. of
    // section V., a form from 2015 has five rows padded to 7, and an older one has four padded to
    // 6.
    const int total = m_layout.from2015 ? block.rows2015 : block.rows;
    while (int(rows.size()) < total)
        rows.push_back({});
    const bool greyLabels = block.greyLabels;
    drawTable(m_doc, {.widths = {6, 80, 14},
                      .aligns = {Centre, Left, Right},
                      .rows = rows,
                      .fontSize = 10,
                      .grey = [greyLabels](int, int c) { return greyLabels && c <= 2; }});
}

// ---- pages B

enum class Value { Text, Amount, Hours, Date };

// One column of the pages B grid, holding two values one above the other, each with its caption,
// field and format.
struct Column
{
    // Share of the printable width in per cent; the entries of columns() add up to 100.
    double units;
    QString upper;
    QString lower;
    QString upperField; // suffix after JOPPDPOBR_
    // Empty where the column has no second value; valueText then returns an empty text.
    QString lowerField;
    Value upperKind = Value::Text;
    Value lowerKind = Value::Text;
};

// Builds the column list for a layout. Positions carry meaning: gridHeader and gridRow treat index
// 0 as the running number and 6 and 7 as the pair of hours columns, so inserting a column before
// those means changing both methods.
std::vector<Column> columns(const FormPrintLayout &layout)
{
    // Only the caption depends on the year; the value below it comes from the same field, OZNP72,
    // either way.
    const QString c72 =
        layout.year2024 ? u"7.2. Oznaka načina umanjenja mjesečne osnovice za obračun dop. za MO "
                          u"na temelju gen. solidarnosti"_s
                        : u"7.2. Obveza posebnog doprinosa za poticanje zapošljavanja osoba s "
                          u"invaliditetom"_s;
    // The same holds here: two captions over the one field DOPP129.
    const QString c129 = layout.year2024
                             ? u"12.9. Iznos umanjenja mjesečne osnovice za obračun dop. za MO na "
                               u"temelju gen. solidarnosti"_s
                             : u"12.9. Poseban doprinos za zapošljavanje osoba s invaliditetom"_s;
    // Short names that keep each column of the table on one line.
    const Value A = Value::Amount;
    const Value T = Value::Text;
    // clang-format off
    return {
        {2.5, u"1. Redni broj"_s, {}, u"POZ"_s, {}},
        {5, u"2. Šifra općine/grada prebivališta/boravišta"_s, u"3. Šifra općine/grada rada"_s, u"OPCPRE"_s, u"OPCRAD"_s},
        {7.5, u"4. OIB stjecatelja/osiguranika"_s, u"5. Ime i prezime stjecatelja/osiguranika"_s, u"OIBDJE"_s, u"NAZDJE"_s},
        {5, u"6.1. Oznaka stjecatelja/osiguranika"_s, u"6.2. Oznaka primitka/obveze doprinosa"_s, u"OZNSPO"_s, u"OZNPOD"_s},
        {5, u"7.1. Obveza dodatnog doprinosa za MO za staž s povećanim trajanjem"_s, c72, u"OZNP71"_s, u"OZNP72"_s},
        {5, u"8. Oznaka prvog/zadnjeg mjeseca u osiguranju po istoj osnovi"_s, u"9. Oznaka punog/nepunog radnog vremena ili rada s polovicom radnog vremena"_s, u"OZNP8"_s, u"OZNP9"_s},
        {5, u"10. Ukupni sati rada prema kojima se radi obračun"_s, u"10.1. Razdoblje obračuna od"_s, u"SATIRADA"_s, u"RAZRADOD"_s, Value::Hours, Value::Date},
        {5, u"10.0. Ukupni neodrađeni sati rada (10.-odrađeni sati rada)"_s, u"10.2. Razdoblje obračuna do"_s, u"NOSATIRADA"_s, u"RAZRADDO"_s, Value::Hours, Value::Date},
        {5, u"11. Iznos primitka (oporezivi)"_s, u"12. Osnovica za obračun doprinosa"_s, u"PRIMITAK"_s, u"OSNOBRDOP"_s, A, A},
        {5, u"12.1. Doprinos za mirovinsko osiguranje"_s, u"12.2. Doprinos za mirovinsko osiguranje - II STUP"_s, u"DOPP121"_s, u"DOPP122"_s, A, A},
        {5, u"12.3. Doprinos za zdravstveno osiguranje"_s, u"12.4. Doprinos za zaštitu zdravlja na radu"_s, u"DOPP123"_s, u"DOPP124"_s, A, A},
        {5, u"12.5. Doprinos za zapošljavanje"_s, u"12.6. Dodatni doprinos za mirovinsko osig. za staž osiguranja koji se računa s povećanim trajanjem"_s, u"DOPP125"_s, u"DOPP126"_s, A, A},
        {5, u"12.7. Dodatni doprinos za mirovinsko osig. za staž osiguranja koji se računa s povećanim trajanjem - II stup"_s, u"12.8. Poseban doprinos za korištenje zdravstvene zaštite u inozemstvu"_s, u"DOPP127"_s, u"DOPP128"_s, A, A},
        {5, c129, u"13.1. Izdatak"_s, u"DOPP129"_s, u"IZDATAK"_s, A, A},
        {5, u"13.2. Izdatak - uplaćeni doprinos za mirovinsko osiguranje"_s, u"13.3. Dohodak"_s, u"IZDATAKUDMIO"_s, u"DOHODAK"_s, A, A},
        {5, u"13.4. Osobni odbitak"_s, u"13.5. Porezna osnovica"_s, u"ODBITAK"_s, u"POROSN"_s, A, A},
        {5, u"14.1. Iznos obračunanog poreza na dohodak"_s, u"14.2. Iznos obračunanog prireza porezu na dohodak"_s, u"POREZ"_s, u"PRIREZ"_s, A, A},
        {5, u"15.1. Oznaka neoporezivog primitka"_s, u"15.2. Iznos neoporezivog primitka"_s, u"OZNNPR"_s, u"IZNNPR"_s, T, A},
        {5, u"16.1. Oznaka načina isplate"_s, u"16.2. Iznos za isplatu"_s, u"OZNNIO"_s, u"IZNISP"_s, T, A},
        {5, u"17. Obračunani primitak od nesam. rada (plaća)"_s, {}, u"PLACA"_s, {}, A},
    };
    // clang-format on
}

// The columns 7 and 8 of a form dated before the hours not worked: one box over both.
const QString HoursBoth = u"10. Sati rada"_s;

// Formats one value of the current record for a grid box, adding the common field prefix to the
// suffix, so "POREZ" reads JOPPDPOBR_POREZ.
QString valueText(const core::Recordset &rows, const QString &suffix, Value kind)
{
    // Columns without a second value end here, before a field name consisting of the prefix alone
    // could be looked up.
    if (suffix.isEmpty())
        return {};
    const QString field = u"JOPPDPOBR_"_s + suffix;
    switch (kind) {
    case Value::Amount:
        return core::formatGridValue(rows.value(field), FieldType::Currency, Amount);
    case Value::Hours:
        return core::formatGridValue(rows.value(field), FieldType::Single, Hours);
    case Value::Date: {
        const QDate d = rows.value(field).toDate();
        // A missing or invalid date gives an empty box.
        return d.isValid() ? d.toString(u"dd.MM.yyyy"_s) : QString();
    }
    case Value::Text:
        break;
    }
    return rows.text(field);
}

// Stamp and signature under a full page B, drawn by pagesB when a further record needs a new page.
// The last page gets its own block at the end of pagesB instead.
void FormPrinter::closingBlock()
{
    m_doc.paragraph(u" "_s);
    drawTable(m_doc, {.widths = {50, 50},
                      .aligns = {Centre, Centre},
                      .rows = {{QString(), underscores(60)}, {u"M.P."_s, SignatureCaption}},
                      .fontSize = 8,
                      .grid = false});
}

// Repeats the identification of the form on each page B together with its number and the total,
// for example 2/3.
void FormPrinter::pageBHeader(int page, int total)
{
    drawTable(m_doc, {.widths = {20, 15, 15, 15, 15, 15},
                      .aligns = {Left, Left, Left, Left, Left, Left},
                      .rows = {{{}, {}, {}, {}, {}, u"- stranica B -"_s},
                               {u"I. OIB podnositelja izvješća: "_s + h(u"JOPPDZOBR_PODIZV_OIB"_s),
                                u"II. Oznaka izvješća: "_s + h(u"JOPPDZOBR_OZNIZV"_s),
                                u"III. Vrsta izvješća: "_s + h(u"JOPPDZOBR_VRSIZV"_s),
                                {},
                                {},
                                u"IV. Redni broj stranice: "_s + QString::number(page) + u'/' +
                                    QString::number(total)}},
                      .fontSize = 8,
                      .grid = false});
    m_doc.paragraph(u" "_s);
}

// Draws the caption boxes at fixed positions from the current cursor. Each column is 2160 high,
// split into two boxes of 1080, except the first, which is one box. Needs m_widths to be filled
// for this page.
void FormPrinter::gridHeader()
{
    const std::vector<Column> cols = columns(m_layout);
    const double x0 = m_doc.currentX();
    const double y0 = m_doc.currentY();
    m_doc.setTextAlign(Centre);
    m_doc.setFontSize(5);
    m_doc.setFillColor(HeaderGrey);
    m_doc.setFillOn(true);
    double x = x0;
    for (std::size_t c = 0; c < cols.size(); ++c) {
        const double w = m_widths[c];
        if (c == 0) {
            // The caption of the narrow first column is turned; the angle must go back to 0 or the
            // captions after it would be turned too.
            m_doc.setTextAngle(900);
            m_doc.drawTextBox(cols[c].upper, {x, y0, w, 2160});
            m_doc.setTextAngle(0);
        } else if (c == 6 && !m_layout.hoursNotWorked) {
            // Without the hours not worked, one caption spans columns 6 and 7, while the two
            // period dates below keep a box each.
            m_doc.drawTextBox(HoursBoth, {x, y0, w + m_widths[7], 1080});
            m_doc.drawTextBox(cols[c].lower, {x, y0 + 1080, w, 1080});
        } else if (c == 7 && !m_layout.hoursNotWorked) {
            // The upper half is already covered by the wide box drawn for column 6, so only the
            // lower one is added.
            m_doc.drawTextBox(cols[c].lower, {x, y0 + 1080, w, 1080});
        } else {
            m_doc.drawTextBox(cols[c].upper, {x, y0, w, 1080});
            m_doc.drawTextBox(cols[c].lower, {x, y0 + 1080, w, 1080});
        }
        x += w;
    }
    // Otherwise the record boxes that follow would be filled like the header.
    m_doc.setFillOn(false);
    m_doc.setFillColor(0);
    // The boxes are placed by explicit rectangles, so the cursor is moved by hand to the left edge
    // just below the header, where gridRow picks it up.
    m_doc.setCurrentX(x0);
    m_doc.setCurrentY(y0 + 2160);
}

// Draws the current record as one grid row without moving the recordset. The case split has to
// match gridHeader, or values would stand under the wrong captions; heights here are 1440 in all,
// two boxes of 720.
void FormPrinter::gridRow(const core::Recordset &rows)
{
    const std::vector<Column> cols = columns(m_layout);
    // Set for every record, because the header leaves a font size of 5 behind.
    m_doc.setTextAlign(Centre);
    m_doc.setFontSize(6);
    const double x0 = m_doc.currentX();
    const double y = m_doc.currentY();
    double x = x0;
    for (std::size_t c = 0; c < cols.size(); ++c) {
        const Column &col = cols[c];
        const double w = m_widths[c];
        if (c == 0) {
            // The running number fills the full height and gets a full stop, so 12 prints as
            // "12.".
            m_doc.drawTextBox(
                core::formatGridValue(rows.value(u"JOPPDPOBR_POZ"_s), FieldType::Single, Hours) +
                    u'.',
                {x, y, w, 1440});
        } else if (c == 6 && !m_layout.hoursNotWorked) {
            // Under the older layout the total hours take the width of both columns and the hours
            // not worked are not printed.
            m_doc.drawTextBox(valueText(rows, col.upperField, col.upperKind),
                              {x, y, w + m_widths[7], 720});
            m_doc.drawTextBox(valueText(rows, col.lowerField, col.lowerKind), {x, y + 720, w, 720});
        } else if (c == 7 && !m_layout.hoursNotWorked) {
            m_doc.drawTextBox(valueText(rows, col.lowerField, col.lowerKind), {x, y + 720, w, 720});
        } else {
            m_doc.drawTextBox(valueText(rows, col.upperField, col.upperKind), {x, y, w, 720});
            m_doc.drawTextBox(valueText(rows, col.lowerField, col.lowerKind), {x, y + 720, w, 720});
        }
        x += w;
    }
    // Leaves the cursor directly under this row, so the next record joins on without a gap.
    m_doc.setCurrentX(x0);
    m_doc.setCurrentY(y + 1440);
}

// Prints the records three to a page, in the order the recordset delivers them. A new page starts
// at records 1, 4, 7 and so on: seven records give three pages, the last holding one.
void FormPrinter::pagesB(core::Recordset &rows, FormPrintMode mode)
{
    // Needed before the first page is drawn, because each header shows the total.
    const int total = pagesBFor(rows.recordCount());
    int page = 0;
    int r = 0;
    for (bool more = rows.moveFirst(); more && !rows.isEOF(); more = rows.moveNext()) {
        ++r;
        if (r == 1 || (r - 1) % 3 == 0) {
            // The page being left must get its signature block before the orientation is set and
            // the next page begins.
            if (r > 1)
                closingBlock();
            // Comes before the start of the page so that it applies to that page; the width
            // measured below is then the landscape one.
            m_doc.setOrientation(report::ReportOrientation::Landscape);
            // When only pages B are wanted, nothing has started the document yet and the first
            // record does so, already in landscape. After page A the document exists and a new
            // page is enough.
            if (mode == FormPrintMode::PagesB && r == 1)
                m_doc.startDoc();
            else
                m_doc.newPage();
            ++page;
            m_doc.setFontSize(10);
            m_doc.setTextAlign(Left);
            pageBHeader(page, total);
            // One per cent of the printable width, rounded to two decimals. With 15000 units
            // between the margins it is 150, giving columns of 375, 750 and 1125 for shares of
            // 2.5, 5 and 7.5.
            const double unit =
                std::round((m_doc.pageWidth() - m_doc.marginLeft() - m_doc.marginRight()) / 100 *
                           100) /
                100;
            m_widths.clear();
            for (const Column &c : columns(m_layout))
                m_widths.push_back(c.units * unit);
            gridHeader();
        }
        gridRow(rows);
    }
    // Without records no page was begun, so there is nothing to sign; when printing pages B only,
    // the document has not been started either.
    if (r == 0)
        return;
    // gridRow leaves small centred text behind, which would otherwise carry into the closing
    // lines.
    m_doc.setFontSize(10);
    m_doc.setTextAlign(Left);
    m_doc.paragraph(u" "_s);
    m_doc.paragraph(u" "_s);
    drawFormatRows(m_doc, u"<33%|<33%|<34%"_s,
                   {u"||M.P. "_s + underscores(40), u"||"_s + SignatureCaption}, 7);
}

} // namespace

QStringList formPrintModeTexts()
{
    // One text for each case drawFormPrint distinguishes: both parts, page A alone, pages B alone.
    return {u"1 - Ispiši stranicu A i stranice B"_s, u"2 - Ispiši samo stranicu A"_s,
            u"3 - Ispiši samo stranice B"_s};
}

int pagesBFor(int rows)
{
    // Rounds up to whole pages: 1 to 3 records need one page, 4 need two. The 3 must agree with
    // the page change in pagesB, or the printed totals would be wrong. Zero or fewer records give
    // 0.
    return rows <= 0 ? 0 : (rows + 2) / 3;
}

// Expects the date as yyyyMMdd. With this fixed width, comparing the texts orders them as dates,
// and an empty text sorts before any date, giving the oldest layout.
FormPrintLayout formPrintLayout(const QString &formDate, int businessYear)
{
    // The flags are independent. A form dated 20150115 gets the 2015 rows but not sections IX. and
    // X., and the 2024 captions follow the working year, not the form's date.
    return {.from2015 = formDate >= u"20150101"_s,
            .hoursNotWorked = formDate >= u"20150228"_s,
            .year2024 = businessYear >= 2024};
}

// Success does not mean that something was drawn: an unknown identifier also returns an empty
// status. A failure of the second query comes after page A has already been drawn, so the caller
// may hold a partly filled document.
core::Status drawFormPrint(ReportDocument &doc, core::SyLibClsDataBase &db, int year,
                           const QString &ident, FormPrintMode mode)
{
    const QString forms = formsTable(year);
    const QString rowsName = rowsTable(year);
    // An empty table name stands for a year without tables; stopping here avoids a query with no
    // table in it.
    if (forms.isEmpty() || rowsName.isEmpty())
        return core::Failure{ReadFailed, u"no working year "_s + QString::number(year), 0, 48};
    // The same key selects the header and its records.
    const QString key = core::boundKey(ident, IdentWidth);
    core::Recordset header;
    // The table name is put into the text because SQL cannot bind identifiers, while the form's
    // identifier is bound as a parameter.
    if (!header.open(db, u"SELECT * FROM %1 WHERE JOPPDZOBR_IDENT = ?"_s.arg(forms), {key}))
        return core::recordsetFailure(header.lastError(), ReadFailed);
    if (header.recordCount() == 0)
        return {};
    // The printer reads fields from the current record, so the header is placed on it before use.
    header.moveFirst();
    // An invalid date is passed on as an empty text, which selects the layout from before 2015.
    const QDate date = header.value(u"JOPPDZOBR_DAT"_s).toDate();
    const FormPrintLayout layout =
        formPrintLayout(date.isValid() ? date.toString(u"yyyyMMdd"_s) : QString(), year);
    doc.setFontName(u"Times New Roman"_s);
    doc.setFontSize(10);
    doc.setTextAlign(Left);
    // Page A fills two pages as the official form does: its tables' rows are tight.
    doc.setTableCellPadding(60, 0);
    // Puts the padding back on every way out, the early returns included. It sets the fixed values
    // 60 and 30, not those found on entry, and holds the tight padding until the function ends, so
    // pages B are drawn with it too.
    struct PaddingBack
    {
        ReportDocument &doc;
        ~PaddingBack() { doc.setTableCellPadding(60, 30); }
    } paddingBack{doc};
    FormPrinter printer(doc, header, layout);
    if (mode != FormPrintMode::PagesB)
        printer.pageA();
    // Page A needs only the header, so the second query is skipped.
    if (mode == FormPrintMode::PageA)
        return {};
    core::Recordset rows;
    // The order by position decides both the sequence in print and which three records share a
    // page.
    if (!rows.open(db,
                   u"SELECT * FROM %1 WHERE JOPPDPOBR_IDENT = ? ORDER BY JOPPDPOBR_IDENT, "
                   u"JOPPDPOBR_POZ"_s.arg(rowsName),
                   {key}))
        return core::recordsetFailure(rows.lastError(), ReadFailed);
    printer.pagesB(rows, mode);
    return {};
}

} // namespace zorvu::joppd
