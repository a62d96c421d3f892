/*
 * Prints a partner's purchase or sales lines as a table, with the title, the partner and the
 * column headings as the top of a page. One column table per kind drives both the headings and the
 * detail rows, so widths, alignment and cell formats are changed in one place. BuildTradePrint
 * sets up the document, connects the page top to its pageBegin signal and then walks the record
 * set once, a table row per record. Page top and rows share the document's border and font, so the
 * page top has to put them back.
 */
#include "partnertradeprint.h"

#include <ledger/engine/printtable.h>

#include <report/engine/reportdocument.h>

#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// Used for the column headings and the detail rows alike, so both are set in the same size.
constexpr double TradePrintSmallFont = 8.25;

// One column of a print: heading, width in per cent, right-aligned, field after the set's
// prefix and whether it is a quantity (three places) or a price (two).
struct TradePrintColumn
{
    const char16_t *heading;
    int width;
    const char16_t *field;
    // Decides the cell's format and also its alignment: Text and Date go left, Quantity and Price
    // right.
    enum { Text, Date, Quantity, Price } kind;
};

// clang-format off
constexpr TradePrintColumn PurchaseColumns[] = {
    {u"Šifra", 10, u"T903_ART", TradePrintColumn::Text},
    {u"Naziv artikla", 26, u"T903_NART", TradePrintColumn::Text},
    {u"Isprava", 8, u"T903_ISP", TradePrintColumn::Text},
    {u"Datum", 8, u"T903_DAT", TradePrintColumn::Date},
    {u"Količina", 8, u"T903_KOL", TradePrintColumn::Quantity},
    {u"Bruto cijena", 8, u"T903_BFC", TradePrintColumn::Price},
    {u"Rabat(%)", 8, u"T903_SR", TradePrintColumn::Price},
    {u"Neto cijena", 8, u"T903_NFC", TradePrintColumn::Price},
    {u"Zav.trošak(%)", 8, u"T903_SZT", TradePrintColumn::Price},
    {u"Nab.cijena", 8, u"T903_NC", TradePrintColumn::Price},
};
// The widths add up to 100 per cent: 10 + 27 + 7 * 9 here, 10 + 26 + 8 * 8 for purchases. A column
// made wider needs the same amount taken from another.
constexpr TradePrintColumn SalesColumns[] = {
    {u"Šifra", 10, u"T904_ART", TradePrintColumn::Text},
    {u"Naziv artikla", 27, u"T904_NART", TradePrintColumn::Text},
    {u"Isprava", 9, u"T904_ISP", TradePrintColumn::Text},
    {u"Datum", 9, u"T904_DAT", TradePrintColumn::Date},
    {u"Količina", 9, u"T904_KOL", TradePrintColumn::Quantity},
    {u"Prod.cijena", 9, u"T904_PCBP", TradePrintColumn::Price},
    {u"Rabat(%)", 9, u"T904_SR", TradePrintColumn::Price},
    {u"CBP", 9, u"T904_CBP", TradePrintColumn::Price},
    {u"CSP", 9, u"T904_CSP", TradePrintColumn::Price},
};
// clang-format on

std::span<const TradePrintColumn> tradePrintColumns(TradePrintKind kind)
{
    // Any kind other than Purchases gets the sales columns. The span views a table with static
    // lifetime, so it stays valid after the return.
    if (kind == TradePrintKind::Purchases)
        return PurchaseColumns;
    return SalesColumns;
}

// "<10%|<26%|<8%|<8%|>8%|...": the first four columns left, the rest right.
QString tradePrintFormat(TradePrintKind kind)
{
    QStringList parts;
    for (const TradePrintColumn &c : tradePrintColumns(kind))
        parts << (c.kind == TradePrintColumn::Text || c.kind == TradePrintColumn::Date ? u"<"_s
                                                                                       : u">"_s) +
                     QString::number(c.width) + u'%';
    return parts.join(u'|');
}

// Turns one field of the set's current row into the text of its cell, by the column's kind.
QString tradePrintCell(const core::Recordset &lines, const TradePrintColumn &c)
{
    const QString field = QString::fromUtf16(c.field);
    const QVariant value = lines.value(field);
    switch (c.kind) {
    case TradePrintColumn::Text:
        return lines.text(field);
    case TradePrintColumn::Date: {
        // A null or invalid date prints as an empty cell; a time of day is dropped.
        const QDate day = value.isNull() ? QDate() : value.toDateTime().date();
        return day.isValid() ? day.toString(u"dd.MM.yyyy"_s) : QString();
    }
    case TradePrintColumn::Quantity:
        // Quantities are formatted as Single whatever type the field has, while prices below pass
        // on the field's own type.
        return core::formatGridValue(value, core::FieldType::Single, u"###,###,##0.000;;#;#"_s);
    case TradePrintColumn::Price:
        return core::formatGridValue(value, lines.field(lines.fieldIndex(field)).type,
                                     u"###,###,##0.00;;#;#"_s);
    }
    return QString();
}

void printTradePageTop(report::ReportDocument &doc, TradePrintKind kind, const TradePrintPartner &p,
                       const TradePrintLook &look)
{
    using report::cellalign::C;
    using report::cellalign::L;
    using report::cellalign::R;
    // A page can begin while the detail rows are being added, so the border, font size and bold in
    // force are kept here and restored at the end. Otherwise the rows after a page break would
    // take over the look of the headings.
    const int border = doc.tableBorder();
    const report::ReportFont font = doc.font();
    ledger::printTable(
        doc, {.border = report::ReportBorderNone,
              .widths = {u"100%"_s},
              .aligns = {C},
              .rows = {{kind == TradePrintKind::Purchases ? u"NABAVA ARTIKALA ZA PARTNERA"_s
                                                          : u"PRODAJA ARTIKALA ZA PARTNERA"_s}},
              .fontSizes = {12}});
    doc.paragraph(u" "_s);
    ledger::printTable(doc, {.border = report::ReportBorderNone,
                             .widths = {u"10%"_s, u"90%"_s},
                             .aligns = {L},
                             .rows = {{u"Partner:"_s, p.code},
                                      {QString(), p.name},
                                      {QString(), p.street},
                                      {QString(), p.postcode + u' ' + p.place},
                                      {QString(), p.telephone}},
                             .fontSizes = {10}});
    doc.paragraph(u" "_s);
    ledger::PrintTable headings{.border = look.headerBorder, .fontSizes = {TradePrintSmallFont}};
    QStringList captions;
    // Takes the widths and the left or right rule from the same columns as tradePrintFormat; if
    // the rule changes in one, it must change in the other, or headings and figures no longer line
    // up.
    for (const TradePrintColumn &c : tradePrintColumns(kind)) {
        headings.widths << QString::number(c.width) + u'%';
        headings.aligns.push_back(
            c.kind == TradePrintColumn::Text || c.kind == TradePrintColumn::Date ? L : R);
        captions << QString::fromUtf16(c.heading);
    }
    headings.rows.push_back(captions);
    ledger::printTable(doc, headings);
    doc.setTableBorder(border);
    doc.setFontSize(font.pointSize);
    doc.setFontBold(font.bold);
}

} // namespace

// Reads the current row, so the set must already stand on the wanted partner. The values are
// matched to the struct by position and must keep the order of its members.
TradePrintPartner tradePrintPartner(const core::Recordset &partners)
{
    return {partners.text(u"PART_SIF"_s), partners.text(u"PART_NAZ"_s),
            partners.text(u"PART_ULI"_s), partners.text(u"PART_PTT"_s),
            partners.text(u"PART_MJE"_s), partners.text(u"PART_TEL"_s)};
}

// Moves the cursor of `lines` through the whole set. A closed or empty set adds no rows, yet the
// document is still started and ended.
void BuildTradePrint(report::ReportDocument &doc, TradePrintKind kind,
                     const TradePrintPartner &partner, core::Recordset &lines,
                     const TradePrintLook &look)
{
    doc.setPaperSize(9);
    // Only purchases set an orientation; for sales the document keeps the one it has.
    if (kind == TradePrintKind::Purchases)
        doc.setOrientation(report::ReportOrientation::Landscape);
    doc.setTableBorder(report::ReportBorderAllToo);
    doc.setFontSize(10);
    doc.setHeaderFontSize(10);
    doc.setFooterFontSize(6);
    doc.setHeader(look.header);
    doc.setFooter(look.footer);
    // Connected before startDoc, so that a page begun there gets its top too. The lambda holds
    // references to this function's arguments and must not outlive the call.
    const QMetaObject::Connection onPage =
        QObject::connect(&doc, &report::ReportDocument::pageBegin, &doc,
                         [&] { printTradePageTop(doc, kind, partner, look); });
    doc.startDoc();
    const QString format = tradePrintFormat(kind);
    for (bool more = lines.isOpen() && lines.moveFirst(); more && !lines.isEOF();
         more = lines.moveNext()) {
        QStringList cells;
        for (const TradePrintColumn &c : tradePrintColumns(kind))
            cells << tradePrintCell(lines, c);
        // Set anew for every row, because the border is taken away again after each one.
        doc.setTableBorder(look.detailBorder);
        doc.setFontSize(TradePrintSmallFont);
        doc.addTableRow(format, QString(), cells.join(u'|'));
        doc.setTableBorder(report::ReportBorderNone);
    }
    doc.endDoc();
    // Ends the connection before the references held by the lambda go out of scope; a later page
    // of the same document would otherwise use them.
    QObject::disconnect(onPage);
    // The loop has run past the last row, so the caller gets the set back on its first.
    if (lines.isOpen())
        lines.moveFirst();
}

} // namespace zorvu::partners
