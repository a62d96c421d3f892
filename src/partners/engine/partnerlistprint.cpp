/*
 * Prints the partner list as a report and prepares the same partners as workbook rows. The
 * criteria are checked by ValidatePartnerListCriteria, turned into SQL by BuildListQuery and run
 * by OpenPartnerList; PrintPartnerList then draws the open recordset either as address labels or
 * as a list with page headers. Drawing goes through PrintCellTable, which changes the document's
 * table border, so code called in the middle of a page has to restore it. PrintPartnerList returns
 * the rows it printed, in the form WritePartnerListWorkbook takes.
 */
#include "partnerlistprint.h"

#include <company/engine/companylistprint.h>

#include <report/engine/reportdocument.h>

#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>

#include <QObject>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

using Setting = report::ReportTableSetting;

// The grey of the column header, as a BGR colour number.
constexpr int HeaderGrey = 191 * 65536 + 191 * 256 + 191;
// Shared by the page header and the partner blocks, so that the captions stand above their values.
// The six widths add up to 100%.
const QStringList BlockWidths = {u"11%"_s, u"27%"_s, u"20%"_s, u"12%"_s, u"15%"_s, u"15%"_s};

QString partnerCell(const core::Recordset &rows, int row, const QString &field)
{
    // A field the recordset lacks and a null value both print as an empty cell, so callers need no
    // checks of their own.
    const int index = rows.fieldIndex(field);
    if (index < 0)
        return QString();
    const QVariant value = rows.valueAt(row, index);
    return value.isNull() ? QString() : value.toString().trimmed();
}

QString yesNo(bool on)
{
    return on ? u"Da"_s : u"Ne"_s;
}

QStringList criteriaLines(const PartnerListCriteria &c)
{
    // A filter that is switched off prints "Sve", whatever value is still held in its field.
    return {
        u"Za šifre partnera: "_s +
            (c.codeRange ? u"od: "_s + c.codeFrom + u" do: "_s + c.codeTo : u"Sve"_s),
        u"Za grupu partnera: "_s + (c.groupFilter ? c.group : u"Sve"_s),
        u"Za vrstu partnera: "_s + (c.kindFilter ? c.kindText : u"Sve"_s),
        u"Za vrstu računa partnera: "_s + (c.vatFilter ? c.vatText : u"Sve"_s),
        u"Samo aktivni partneri: "_s + yesNo(c.onlyActive),
        u"Samo web partneri: "_s + yesNo(c.onlyWeb),
        u"Samo e-račun partneri: "_s + yesNo(c.onlyEInvoice),
    };
}

// The top of every page of the two lists; the criteria only on the first. The document's
// border and text settings are left as they were found.
void drawPartnerPageHeader(report::ReportDocument &doc, const PartnerListCriteria &criteria,
                           bool showIban, bool firstPage)
{
    // The header is drawn from the pageBegin signal, which can come while the list is being
    // printed. The settings are saved here because the rows after the page break go on using them.
    const int border = doc.tableBorder();
    const report::ReportFont font = doc.font();
    const int align = doc.textAlign();
    const CellTableLook plain{.border = report::ReportBorderNone,
                              .align = report::ReportAlignCenterMiddle};
    CellTableLook title = plain;
    title.fontSize = 12;
    PrintCellTable(doc, {u"100%"_s}, {{u"Partneri"_s}}, title);
    doc.paragraph(u" "_s);
    // From the second page on, the title is followed directly by the column captions.
    if (firstPage) {
        std::vector<QStringList> lines;
        for (const QString &line : criteriaLines(criteria))
            lines.push_back({line});
        CellTableLook block = plain;
        block.fontSize = 8;
        PrintCellTable(doc, {u"100%"_s}, lines, block);
        doc.paragraph(u" "_s);
    }
    // The three caption rows match the three rows of printPartnerBlock: the caption for the street
    // stands above the place, the OIB above the registration number. Rows with five cells leave
    // the sixth column blank.
    PrintCellTable(doc, BlockWidths,
                   {{u"Šifra"_s, u"Naziv"_s, u"Ulica"_s, u"OIB"_s, u"Telefon"_s,
                     showIban ? u"IBAN"_s : u"Žiro-račun"_s},
                    {QString(), QString(), u"Država/Ptt/Mjesto"_s, u"Matični broj"_s, u"Fax"_s},
                    {QString(), QString(), QString(), QString(), u"E-mail"_s}},
                   {.fill = HeaderGrey, .joinRows = true});
    // Puts back what was saved on entry; without this the next table or paragraph would take over
    // the header's look.
    doc.setTableBorder(border);
    doc.setFontName(font.family);
    doc.setFontSize(font.pointSize);
    doc.setFontBold(font.bold);
    doc.setTextAlign(align);
}

QString groupKey(const core::Recordset &rows, int row, PartnerListSort sort)
{
    // The key has to come from the column that BuildListQuery sorts by, so that rows with equal
    // keys stand together. For names it is only the first character: "Alfa" and "Avis" share the
    // heading "A".
    switch (sort) {
    case PartnerListSort::Name:
        return partnerCell(rows, row, u"PART_NAZ"_s).left(1);
    case PartnerListSort::Place:
        return partnerCell(rows, row, u"PART_MJE"_s);
    case PartnerListSort::Group:
        return partnerCell(rows, row, u"PART_GRU"_s);
    case PartnerListSort::Code:
        break;
    }
    return QString();
}

void printPartnerBlock(report::ReportDocument &doc, const core::Recordset &rows, int row,
                       bool showIban)
{
    const auto v = [&](const char16_t *field) {
        return partnerCell(rows, row, QString::fromUtf16(field));
    };
    // The blanks are added even where a part is empty, so a partner with only a place prints two
    // blanks before it.
    const QString place = v(u"PART_DRZ") + u' ' + v(u"PART_PTT") + u' ' + v(u"PART_MJE");
    // One partner takes three joined rows: code, name and contact data first, then description and
    // place, then the e-mail. The last column holds either the IBAN or the older account number,
    // as in the header.
    PrintCellTable(doc, BlockWidths,
                   {{v(u"PART_SIF"), v(u"PART_NAZ"), v(u"PART_ULI"), v(u"PART_OIB"), v(u"PART_TEL"),
                     showIban ? v(u"PART_IBAN") : v(u"PART_ZRN")},
                    {QString(), v(u"PART_OPI"), place, v(u"PART_MBR"), v(u"PART_FAX"), QString()},
                    {QString(), QString(), QString(), QString(), v(u"PART_EMA"), QString()}},
                   {.joinRows = true});
}

// The six lines of one address label, each after five blanks.
QStringList addressLabel(const core::Recordset &rows, int row)
{
    const auto v = [&](const char16_t *field) {
        return partnerCell(rows, row, QString::fromUtf16(field));
    };
    const QString name = v(u"PART_NAZ");
    const QString description = v(u"PART_OPI");
    // The label has six lines in every case, so that neighbouring labels align. With a
    // description, the name and then the description fill lines two and three; without one, line
    // two is empty and the name moves down to stand directly above the street.
    const QStringList lines = {
        QString(),
        description.isEmpty() ? QString() : name,
        description.isEmpty() ? name : description,
        v(u"PART_ULI"),
        v(u"PART_DRZ") + u' ' + v(u"PART_PTT") + u' ' + v(u"PART_MJE"),
        v(u"PART_NDRZ"),
    };
    QStringList out;
    for (const QString &line : lines)
        out << u"     "_s + line;
    return out;
}

} // namespace

void PrintCellTable(report::ReportDocument &doc, const QStringList &widths,
                    const std::vector<QStringList> &rows, const CellTableLook &look)
{
    // The border is a setting of the document, not of the table: it stays in force after endTable.
    doc.setTableBorder(look.border);
    doc.startTable();
    // Table rows and columns count from 1, hence the + 1 in the loops; 0 addresses the whole
    // table, or the whole row when a row number is given.
    doc.setTableCell(Setting::Rows, 0, 0, int(rows.size()));
    doc.setTableCell(Setting::Cols, 0, 0, int(widths.size()));
    for (int c = 0; c < widths.size(); ++c)
        doc.setTableCell(Setting::ColWidth, 0, c + 1, widths.at(c));
    // The settings for the whole table come first, so that the row sizes set further down can
    // override the font size.
    doc.setTableCell(Setting::FontSize, 0, 0, look.fontSize);
    doc.setTableCell(Setting::FontBold, 0, 0, look.bold);
    doc.setTableCell(Setting::Align, 0, 0, look.align);
    // A negative fill leaves the background unset.
    if (look.fill >= 0)
        doc.setTableCell(Setting::BackColor, 0, 0, look.fill);
    for (int r = 0; r < int(rows.size()); ++r) {
        // The first row has none above it to be joined to, so joining starts with the second.
        if (look.joinRows && r > 0)
            doc.setTableCell(Setting::RowJoined, r + 1, 0, true);
        // rowSizes may be shorter than the table; rows beyond its end keep the common font size.
        if (r < int(look.rowSizes.size()))
            doc.setTableCell(Setting::FontSize, r + 1, 0, look.rowSizes[size_t(r)]);
        // Only the cells a row brings are written, but a row must not hold more cells than there
        // are widths.
        for (int c = 0; c < rows[r].size(); ++c)
            doc.setTableCell(Setting::Text, r + 1, c + 1, rows[r].at(c));
    }
    doc.endTable();
}

core::Validation ValidatePartnerListCriteria(const PartnerListCriteria &criteria)
{
    const QString message = u"Šifra partnera mora biti popunjena!"_s;
    // The checks run in the order of the inputs and the first problem is returned, with the name
    // of the input it belongs to. A code of blanks counts as empty, since the query trims it. An
    // inactive filter is not checked.
    if (criteria.codeRange && criteria.codeFrom.trimmed().isEmpty())
        return core::FieldProblem{u"tdbt_krit_par_od"_s, message};
    if (criteria.codeRange && criteria.codeTo.trimmed().isEmpty())
        return core::FieldProblem{u"tdbt_krit_par_do"_s, message};
    // A negative kind means that nothing is chosen; the problem then names the input but carries
    // no text.
    if (criteria.kindFilter && criteria.kind < 0)
        return core::FieldProblem{u"cbox_krit_vrs"_s, QString()};
    if (criteria.vatFilter && criteria.vatStatus < 0)
        return core::FieldProblem{u"cbox_krit_vrn"_s, QString()};
    return std::nullopt;
}

BoundStatement BuildListQuery(const PartnerListCriteria &criteria, const core::SqlDialect &sql,
                              bool numericCodes)
{
    // Conditions and values are filled side by side: the values are bound by position, so a new
    // condition with a "?" must add its value in the same place.
    QStringList conditions;
    QVariantList values;
    if (criteria.codeRange) {
        // Codes compare as text: "10" and "199" lie between "1" and "2".
        conditions << u"PART_SIF >= ?"_s << u"PART_SIF <= ?"_s;
        values << criteria.codeFrom.trimmed() << criteria.codeTo.trimmed();
    }
    if (criteria.groupFilter) {
        // No group chosen selects the partners without a group.
        conditions << u"COALESCE(PART_GRU, '') = ?"_s;
        values << criteria.group.trimmed();
    }
    // Only kinds 1 and 2 narrow the list; any other value leaves all kinds in, even with the
    // filter on.
    if (criteria.kindFilter && (criteria.kind == 1 || criteria.kind == 2)) {
        conditions << u"PART_VRS = ?"_s;
        values << criteria.kind;
    }
    // Here 0 is a real choice, unlike for the kind, so only negative values are passed over.
    if (criteria.vatFilter && criteria.vatStatus >= 0) {
        conditions << u"PART_VRN = ?"_s;
        values << criteria.vatStatus;
    }
    // A partner without the mark is active.
    if (criteria.onlyActive)
        conditions << u"(PART_AKT IS NULL OR PART_AKT <> 1)"_s;
    if (criteria.onlyWeb)
        conditions << u"PART_WEB = 1"_s;
    if (criteria.onlyEInvoice)
        conditions << u"PART_ERACUN = 1"_s;

    QString order;
    switch (criteria.sort) {
    case PartnerListSort::Name:
        order = u"PART_NAZ"_s;
        break;
    case PartnerListSort::Place:
        order = u"PART_MJE"_s;
        break;
    case PartnerListSort::Group:
        order = u"PART_GRU"_s;
        break;
    case PartnerListSort::Code:
        // Numeric order is used only when the database is not a server one; otherwise the codes
        // sort as text. This affects the order alone, since the code range above is compared as
        // text in both cases.
        order = numericCodes && !sql.isServer() ? sql.numericOrder(u"PART_SIF"_s) : u"PART_SIF"_s;
        break;
    }
    QString statement = u"SELECT * FROM PART"_s;
    if (!conditions.isEmpty())
        statement += u" WHERE "_s + conditions.join(u" AND "_s);
    statement += u" ORDER BY "_s + order;
    return {statement, values};
}

core::Status OpenPartnerList(core::Recordset &rows, core::SyLibClsDataBase &db,
                             const PartnerListCriteria &criteria, bool numericCodes)
{
    // The dialect comes from the database the statement runs on, so the sort expression suits it.
    const BoundStatement query = BuildListQuery(criteria, db.dialect(), numericCodes);
    if (!rows.open(db, query.sql, query.values, core::LockType::ReadOnly))
        return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                             rows.lastError().description};
    return {};
}

QStringList PartnerGroups(core::SyLibClsDataBase &db, bool keepBlank)
{
    core::Recordset rs;
    QStringList groups;
    // A failed read returns the same empty list as a table without partners; the caller cannot
    // tell them apart.
    if (!rs.open(db, u"SELECT DISTINCT PART_GRU FROM PART ORDER BY PART_GRU"_s, {},
                 core::LockType::ReadOnly))
        return groups;
    bool blank = false;
    for (int row = 0; row < rs.viewRowCount(); ++row) {
        // Trimming can make two distinct database values equal, such as a code with and without
        // trailing blanks, so DISTINCT alone is not enough and the list is checked again. Null,
        // empty and blank groups all become the single blank entry.
        const QString group = rs.valueAt(row, 0).toString().trimmed();
        if (group.isEmpty())
            blank = true;
        else if (!groups.contains(group))
            groups << group;
    }
    // Null sorts first on one engine and last on the other: the blank entry stands first.
    if (blank && keepBlank)
        groups.prepend(QString());
    return groups;
}

QStringList PartnerWorkbookHeader()
{
    // The order must match the columns of PartnerWorkbookRow one by one; a change in either list
    // needs the same change in the other.
    return {u"SifraPartnera"_s, u"NazivPartnera"_s,  u"UlicaPartnera"_s, u"DrzavaPartnera"_s,
            u"PttPartnera"_s,   u"MjestoPartnera"_s, u"OibPartnera"_s,   u"TelPartnera"_s,
            u"FaxPartnera"_s,   u"EmailPartnera"_s,  u"IbanPartnera"_s};
}

QStringList PartnerWorkbookRow(const core::Recordset &rows, int row)
{
    // Each value cut to its column's width.
    static const std::pair<const char16_t *, int> columns[] = {
        {u"PART_SIF", 10}, {u"PART_NAZ", 80}, {u"PART_ULI", 40},  {u"PART_DRZ", 3},
        {u"PART_PTT", 5},  {u"PART_MJE", 40}, {u"PART_OIB", 11},  {u"PART_TEL", 40},
        {u"PART_FAX", 40}, {u"PART_EMA", 40}, {u"PART_IBAN", 40},
    };
    QStringList out;
    // partnerCell trims first and the cut comes after, so leading blanks do not use up the width.
    // A postal code of "10000 Z" is written as "10000".
    for (const auto &[field, width] : columns)
        out << partnerCell(rows, row, QString::fromUtf16(field)).left(width);
    return out;
}

core::Status WritePartnerListWorkbook(const QString &path, const std::vector<QStringList> &rows)
{
    std::vector<company::ListWorkRow> sheet;
    sheet.reserve(rows.size());
    // Each row goes in with its texts only; the second part of the work row stays empty.
    for (const QStringList &row : rows)
        sheet.push_back({row, {}});
    return company::WriteListWorkFile(path, PartnerWorkbookHeader(), sheet);
}

std::vector<QStringList> PrintPartnerList(report::ReportDocument &doc, const core::Recordset &rows,
                                          const PartnerListCriteria &criteria,
                                          const PartnerListLook &look)
{
    // Labels differ from the two list layouts throughout: no header or footer text, no page
    // captions, no group headings and two partners side by side.
    const bool labels = criteria.layout == PartnerListLayout::Addresses;
    doc.setOrientation(criteria.layout == PartnerListLayout::Extended
                           ? report::ReportOrientation::Landscape
                           : report::ReportOrientation::Portrait);
    doc.setPageBorder(0);
    doc.setTableBorder(2);
    doc.setFontSize(10);
    doc.setHeaderFontSize(8);
    doc.setHeader(labels ? QString() : look.header);
    doc.setFooter(labels ? QString() : look.footer);
    bool firstPage = true;
    QMetaObject::Connection top;
    // Connected before startDoc, so that the first page gets its captions too. The lambda holds
    // references to locals and parameters of this method and must not outlive the call.
    if (!labels)
        top = QObject::connect(&doc, &report::ReportDocument::pageBegin, &doc, [&] {
            drawPartnerPageHeader(doc, criteria, look.showIban, firstPage);
            firstPage = false;
        });
    doc.startDoc();
    std::vector<QStringList> printed;
    // A recordset that is not open gives a document without partners instead of an error.
    const int count = rows.isOpen() ? rows.viewRowCount() : 0;
    if (labels) {
        // Each pass prints one pair, left then right: 5 partners give three tables, the last with
        // an empty right half. An abort is noticed between pairs.
        for (int row = 0; row < count && !doc.isAborted(); row += 2) {
            // Checked before the pair is drawn: once the position has reached the page height less
            // both margins, the pair starts on a new page.
            if (doc.currentY() >= doc.pageHeight() - doc.marginTop() - doc.marginBottom())
                doc.newPage();
            const QStringList left = addressLabel(rows, row);
            printed.push_back(PartnerWorkbookRow(rows, row));
            // Created with as many empty lines as the left label, so that the loop below can read
            // both sides by the same index when there is no right partner.
            QStringList right(left.size());
            if (row + 1 < count) {
                right = addressLabel(rows, row + 1);
                printed.push_back(PartnerWorkbookRow(rows, row + 1));
            }
            std::vector<QStringList> table;
            for (int line = 0; line < left.size(); ++line)
                table.push_back({left.at(line), right.at(line)});
            PrintCellTable(doc, {u"50%"_s, u"50%"_s}, table,
                           {.border = report::ReportBorderBoxColumns, .fontSize = 10});
        }
    } else {
        QString lastKey;
        for (int row = 0; row < count && !doc.isAborted(); ++row) {
            // Sorted by code there is nothing to group by, so no headings are printed.
            if (criteria.sort != PartnerListSort::Code) {
                const QString key = groupKey(rows, row, criteria.sort);
                // The test for row 0 is needed because the first key may be empty and would then
                // equal the initial lastKey; partners without a group, for example, still get
                // their blank heading.
                if (row == 0 || key != lastKey) {
                    doc.paragraph(u" "_s);
                    PrintCellTable(doc, {u"100%"_s}, {{key}}, {.fontSize = 10, .bold = true});
                }
                lastKey = key;
            }
            printPartnerBlock(doc, rows, row, look.showIban);
            // Added only after the block is drawn, so after an abort the result holds just the
            // partners that were reached.
            printed.push_back(PartnerWorkbookRow(rows, row));
        }
    }
    // Reached after an abort as well, so every startDoc has its endDoc.
    doc.endDoc();
    // Has to happen before the return, because the lambda refers to firstPage, which ends with
    // this call. For labels the connection was never made and the call does nothing.
    QObject::disconnect(top);
    return printed;
}

} // namespace zorvu::partners
