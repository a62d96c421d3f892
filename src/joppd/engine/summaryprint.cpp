/*
 * Loads the rows of a year's JOPPD forms and draws them as a recapitulation grouped by recipient.
 * loadSummaryRows reads the rows whose form label lies in the period, looks up each form's date,
 * applies the optional criteria and sorts by OIB, form and position. drawSummary hands such rows
 * to a SummaryPrinter, which prints the title, the criteria, a caption band and then, per OIB, a
 * recipient table, the two-line detail rows and a total, with a grand total last. The grouping
 * relies on that sort order, and the twenty summaryColumns fix the layout for captions, rows and
 * totals alike.
 */
#include "summaryprint.h"

#include "joppdforms.h"

#include <report/engine/reportdocument.h>

#include <core/engine/fieldtype.h>
#include <core/engine/money.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

using report::ReportDocument;
using report::ReportTableSetting;
namespace FieldType = core::FieldType;
using core::Money;

const QString SummaryReadFailed = u"Čitanje obrazaca JOPPD nije uspjelo."_s;
const QString AmountFormat = u"###,###,##0.00"_s;
constexpr int RecipientGrey = 0xE1E1E1; // RGB(225, 225, 225)
constexpr int TotalGrey = 0xDDDDDD;     // RGB(221, 221, 221)
// Height of one of the two lines of a detail or total row, so such a row takes 640. The caption
// band uses CaptionRow the same way and takes 2160.
constexpr double RowLine = 320;
constexpr double CaptionRow = 1080;

// The fields of a collected row, by their suffix.
const QStringList TextFields{u"IDENT"_s,  u"OPCPRE"_s, u"OPCRAD"_s, u"OIBDJE"_s, u"NAZDJE"_s,
                             u"OZNSPO"_s, u"OZNPOD"_s, u"OZNP71"_s, u"OZNP72"_s, u"OZNP8"_s,
                             u"OZNP9"_s,  u"OZNNPR"_s, u"OZNNIO"_s};
// Together with TextFields and AmountFields this decides what a SummaryRow carries. A text or date
// column whose field is in none of the three lists would print as an empty box.
const QStringList OtherFields{u"POZ"_s, u"SIFDJE"_s, u"SATIRADA"_s, u"RAZRADOD"_s, u"RAZRADDO"_s};
// The twenty-one amounts in the order of the summaryColumns.
const std::array<QString, 21> AmountFields{
    u"PRIMITAK"_s,     u"OSNOBRDOP"_s, u"DOPP121"_s, u"DOPP122"_s, u"DOPP123"_s, u"DOPP124"_s,
    u"DOPP125"_s,      u"DOPP126"_s,   u"DOPP127"_s, u"DOPP128"_s, u"DOPP129"_s, u"IZDATAK"_s,
    u"IZDATAKUDMIO"_s, u"DOHODAK"_s,   u"ODBITAK"_s, u"POROSN"_s,  u"POREZ"_s,   u"PRIREZ"_s,
    u"IZNNPR"_s,       u"IZNISP"_s,    u"PLACA"_s};

// Has to be built while the failed query still holds its error, because the driver's text comes
// from lastError(). It is put behind the statement in the detail, apart from the general message.
core::Failure readFailure(const QString &sql, const QSqlQuery &q)
{
    return core::Failure{SummaryReadFailed, sql + u": "_s + q.lastError().text(), 0, 48};
}

// Runs a statement with its values bound; the query stands before its first row.
core::Status select(core::SyLibClsDataBase &db, QSqlQuery &q, const QString &sql,
                    const QVariantList &values)
{
    // Assigning a fresh query drops whatever `q` held before, so a caller may reuse one variable
    // but must take its values out first. loadSummaryRows does this when it reads the form date
    // before the unit lookup.
    q = QSqlQuery(db.Connection());
    // Forward-only mode must be set before exec() to take effect. Callers therefore walk the
    // result once with next() and cannot step back.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return readFailure(sql, q);
    for (const QVariant &v : values)
        q.addBindValue(db.dialect().bindValue(v));
    if (!q.exec())
        return readFailure(sql, q);
    return {};
}

// The text cut or padded with blanks to `width`, as two codes are compared.
QString fixed(const QString &text, int width)
{
    // The last argument makes leftJustified also cut longer text. With width 4, "12" becomes "12"
    // plus two blanks and "12345" becomes "1234", so trailing blanks never make two codes differ
    // and a null code equals a blank one.
    return text.leftJustified(width, u' ', true);
}

QString summaryTextOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// A null amount counts as zero, both in the sums and in the printed boxes.
Money moneyOf(const QVariant &v)
{
    return v.isNull() ? Money() : Money::fromStoredDouble(v.toDouble());
}

QString amountText(const Money &m)
{
    return core::formatGridValue(QVariant::fromValue(m), FieldType::Currency, AmountFormat);
}

// An invalid date, such as that of a row whose form was not found, gives empty text. 5 March 2024
// gives "05.03.2024".
QString summaryDateText(const QDate &d)
{
    return d.isValid() ? d.toString(u"dd.MM.yyyy"_s) : QString();
}

// ---- the drawing

struct Sums
{
    double hours = 0;
    std::array<Money, 21> amounts{};

    // Adds one row to the hours and to all amounts; a null counts as zero. When checkedAdd yields
    // no value, that sum stays as it was before the row and the other amounts still go on.
    void add(const SummaryRow &row)
    {
        hours += row.value(u"SATIRADA"_s).toDouble();
        for (std::size_t i = 0; i < AmountFields.size(); ++i)
            amounts[i] = Money::checkedAdd(amounts[i], moneyOf(row.value(AmountFields[i])))
                             .value_or(amounts[i]);
    }
    // `field` must be one of AmountFields: the position found there is the index into `amounts`,
    // and an unknown name would index past its end. totalLine keeps to this by asking only for the
    // columns that hold amounts.
    Money of(const QString &field) const
    {
        const auto it = std::find(AmountFields.begin(), AmountFields.end(), field);
        return amounts[std::size_t(it - AmountFields.begin())];
    }
};

// A column of the band and of the rows: its two captions and the fields of its two lines
// (an empty field leaves its box empty).
struct SummaryColumn
{
    QString top;
    QString bottom;
    QString topField;
    QString bottomField;
};

// The order and the count of twenty matter, since captionBand, detailRow and totalLine pick out
// columns by number. Columns 1, 2 and 7 leave fields empty because detailRow fills them itself.
// Columns 9 to 17 carry an amount on both lines, 18 and 19 only on the lower one and 20 only on
// the upper one; a moved column needs the same change in totalLine.
std::vector<SummaryColumn> summaryColumns(int year)
{
    // The year is that of the criteria, not of a single row, so the captions of 7.2 and 12.9 are
    // the same for the whole report: 2023 takes the older pair, 2024 the newer.
    const bool later = year >= 2024;
    const QString c72 =
        later ? u"7.2. Oznaka načina umanjenja mjesečne osnovice za obračun dop. za MO na "
                u"temelju gen. solidarnosti"_s
              : u"7.2. Obveza posebnog doprinosa za poticanje zapošljavanja osoba s "
                u"invaliditetom"_s;
    const QString c129 =
        later ? u"12.9. Iznos umanjenja mjesečne osnovice za obračun dop. za MO na temelju gen. "
                u"solidarnosti"_s
              : u"12.9. Poseban doprinos za zapošljavanje osoba s invaliditetom"_s;
    // clang-format off
    return {
        {u"Oznaka izvješća"_s, u"Vrsta izvješća"_s, {}, {}},
        {u"Datum izvješća"_s, {}, {}, {}},
        {u"2. Šifra općine/grada prebivališta"_s, u"3. Šifra općine/grada rada"_s, u"OPCPRE"_s, u"OPCRAD"_s},
        {u"6.1. Oznaka stjecatelja/osiguranika"_s, u"6.2. Oznaka primitka/obveze doprinosa"_s, u"OZNSPO"_s, u"OZNPOD"_s},
        {u"7.1. Obveza dodatnog doprinosa za MO za staž s povećanim trajanjem"_s, c72, u"OZNP71"_s, u"OZNP72"_s},
        {u"8. Oznaka prvog/zadnjeg mjeseca u osiguranju po istoj osnovi"_s, u"9. Oznaka punog/nepunog radnog vremena ili rada s polovicom radnog vremena"_s, u"OZNP8"_s, u"OZNP9"_s},
        {u"10. Sati rada"_s, u"10.1. Razdoblje obračuna od"_s, {}, u"RAZRADOD"_s},
        {{}, u"10.2. Razdoblje obračuna do"_s, {}, u"RAZRADDO"_s},
        {u"11. Iznos primitka (oporezivi)"_s, u"12. Osnovica za obračun doprinosa"_s, u"PRIMITAK"_s, u"OSNOBRDOP"_s},
        {u"12.1. Doprinos za mirovinsko osiguranje"_s, u"12.2. Doprinos za mirovinsko osiguranje - II STUP"_s, u"DOPP121"_s, u"DOPP122"_s},
        {u"12.3. Doprinos za zdravstveno osiguranje"_s, u"12.4. Doprinos za zaštitu zdravlja na radu"_s, u"DOPP123"_s, u"DOPP124"_s},
        {u"12.5. Doprinos za zapošljavanje"_s, u"12.6. Dodatni doprinos za mirovinsko osig. za staž osiguranja koji se računa s povećanim trajanjem"_s, u"DOPP125"_s, u"DOPP126"_s},
        {u"12.7. Dodatni doprinos za mirovinsko osig. za staž osiguranja koji se računa s povećanim trajanjem - II stup"_s, u"12.8. Poseban doprinos za korištenje zdravstvene zaštite u inozemstvu"_s, u"DOPP127"_s, u"DOPP128"_s},
        {c129, u"13.1. Izdatak"_s, u"DOPP129"_s, u"IZDATAK"_s},
        {u"13.2. Izdatak - uplaćeni doprinos za mirovinsko osiguranje"_s, u"13.3. Dohodak"_s, u"IZDATAKUDMIO"_s, u"DOHODAK"_s},
        {u"13.4. Osobni odbitak"_s, u"13.5. Porezna osnovica"_s, u"ODBITAK"_s, u"POROSN"_s},
        {u"14.1. Iznos obračunanog poreza na dohodak"_s, u"14.2. Iznos obračunanog prireza porezu na dohodak"_s, u"POREZ"_s, u"PRIREZ"_s},
        {u"15.1. Oznaka neoporezivog primitka"_s, u"15.2. Iznos neoporezivog primitka"_s, u"OZNNPR"_s, u"IZNNPR"_s},
        {u"16.1. Oznaka načina isplate"_s, u"16.2. Iznos za isplatu"_s, u"OZNNIO"_s, u"IZNISP"_s},
        {u"17. Obračunani primitak od nesam. rada (plaća)"_s, {}, u"PLACA"_s, {}},
    };
    // clang-format on
}

bool isAmount(const QString &field)
{
    return std::find(AmountFields.begin(), AmountFields.end(), field) != AmountFields.end();
}

// Picks the format by field name: amounts with two decimals, the two RAZRAD dates as
// day.month.year, the rest as plain text. A null amount prints as zero, while a null text or date
// leaves the box empty.
QString rowValue(const SummaryRow &row, const QString &field)
{
    if (field.isEmpty())
        return {};
    const QVariant v = row.value(field);
    if (isAmount(field))
        return amountText(moneyOf(v));
    if (field.startsWith(u"RAZRAD"_s))
        return summaryDateText(v.toDate());
    return summaryTextOf(v);
}

// Keeps references to the document, the database and the criteria, so it must not outlive them;
// drawSummary uses it only within one call.
class SummaryPrinter
{
public:
    SummaryPrinter(ReportDocument &doc, core::SyLibClsDataBase &db, const SummaryCriteria &c)
        : m_doc(doc)
        , m_db(db)
        , m_criteria(c)
        , m_columns(summaryColumns(c.year))
    {}

    core::Status draw(const std::vector<SummaryRow> &rows);

private:
    core::Result<QString> nameOf(const QString &sql, const QVariantList &values,
                                 const QString &field);
    core::Result<QString> personName(int code);
    core::Status criteriaTable();
    void captionBand();
    core::Status recipientTable(const SummaryRow &first);
    void detailRow(const SummaryRow &row);
    void totalLine(const QString &text, const Sums &sums);
    // Left edge of a column, counted from 1. It is usable only after draw() has set m_x0 and m_w;
    // with m_w 750, column 3 starts 1500 to the right of m_x0.
    double x(int col) const { return m_x0 + (col - 1) * m_w; }

    ReportDocument &m_doc;
    core::SyLibClsDataBase &m_db;
    const SummaryCriteria &m_criteria;
    std::vector<SummaryColumn> m_columns;
    double m_x0 = 0;
    double m_w = 0;
};

// Returns `field` of the first row found. An unknown code is no failure but gives an empty name,
// so the criteria then show the code followed by " - " alone.
core::Result<QString> SummaryPrinter::nameOf(const QString &sql, const QVariantList &values,
                                             const QString &field)
{
    QSqlQuery q;
    if (core::Status s = select(m_db, q, sql, values); !s)
        return s.failure();
    return q.next() ? summaryTextOf(q.record().value(field)) : QString();
}

// Looks in ODTDJE first and goes on to ODTOSO only when the code is not there; both tables are
// read through the same column names. A code found in neither gives empty text.
core::Result<QString> SummaryPrinter::personName(int code)
{
    for (const QString &table : {u"ODTDJE"_s, u"ODTOSO"_s}) {
        QSqlQuery q;
        const QString sql = u"SELECT ODTDJE_SIF, ODTDJE_IME, ODTDJE_PRE, ODTDJE_OIB FROM %1 "
                            u"WHERE ODTDJE_SIF = ?"_s.arg(table);
        if (core::Status s = select(m_db, q, sql, {code}); !s)
            return s.failure();
        if (q.next())
            return summaryTextOf(q.record().value(u"ODTDJE_IME"_s)) + u' ' +
                   summaryTextOf(q.record().value(u"ODTDJE_PRE"_s));
    }
    return QString();
}

// Collects all eight values before it opens its table, so a failed lookup returns without leaving
// that table half built. The values are appended in the order of the captions below and paired
// with them by index, so every criterion must add exactly one value, "SVE" when it is not set.
core::Status SummaryPrinter::criteriaTable()
{
    const SummaryCriteria &c = m_criteria;
    QStringList values;
    if (c.unit) {
        const auto name =
            nameOf(u"SELECT ODTJED_SIF, ODTJED_NAZ FROM ODTJED WHERE ODTJED_SIF = ?"_s,
                   {core::boundKey(*c.unit, 10)}, u"ODTJED_NAZ"_s);
        if (!name)
            return name.failure();
        values << *c.unit + u" - "_s + name.value();
    } else {
        values << u"SVE"_s;
    }
    if (c.person) {
        const auto name = personName(*c.person);
        if (!name)
            return name.failure();
        values << QString::number(*c.person) + u" - "_s + name.value();
    } else {
        values << u"SVE"_s;
    }
    values << summaryDateText(c.from) + u" - "_s + summaryDateText(c.to);
    values << (c.kind ? *c.kind : u"SVE"_s);
    struct CodeList
    {
        const std::optional<QString> &value;
        QString table;
        int width;
    };
    // Each code list names its columns after its table, so one statement serves all four:
    // JOPPDTSPO is searched by JOPPDTSPO_SIF and gives JOPPDTSPO_NAZ. The widths 4, 4, 2 and 1
    // match those of the filters in loadSummaryRows.
    for (const CodeList &list :
         {CodeList{c.recipient, u"JOPPDTSPO"_s, 4}, CodeList{c.receipt, u"JOPPDTPOD"_s, 4},
          CodeList{c.nonTaxable, u"JOPPDTNPR"_s, 2}, CodeList{c.payment, u"JOPPDTNIO"_s, 1}}) {
        if (!list.value) {
            values << u"SVE"_s;
            continue;
        }
        const auto name =
            nameOf(u"SELECT %1_SIF, %1_NAZ FROM %1 WHERE %1_SIF = ?"_s.arg(list.table),
                   {core::boundKey(*list.value, list.width)}, list.table + u"_NAZ"_s);
        if (!name)
            return name.failure();
        values << *list.value + u" - "_s + name.value();
    }
    const QStringList captions{u"Za radnu jedinicu"_s,
                               u"Za radnika"_s,
                               u"Za razdoblje"_s,
                               u"Za vrstu izvješća"_s,
                               u"Za oznaku stjecatelja/osiguranika"_s,
                               u"Za oznaku primitka/obveze doprinosa"_s,
                               u"Za oznaku neoporezivog primitka"_s,
                               u"Za oznaku načina isplate"_s};
    m_doc.setTableBorder(report::ReportBorderAll);
    m_doc.startTable();
    m_doc.setTableCell(ReportTableSetting::Rows, 0, 0, 8);
    m_doc.setTableCell(ReportTableSetting::Cols, 0, 0, 2);
    m_doc.setTableCell(ReportTableSetting::ColWidth, 0, 1, u"20%"_s);
    m_doc.setTableCell(ReportTableSetting::ColWidth, 0, 2, u"80%"_s);
    m_doc.setTableCell(ReportTableSetting::FontSize, 0, 1, 8);
    m_doc.setTableCell(ReportTableSetting::FontSize, 0, 2, 10);
    m_doc.setTableCell(ReportTableSetting::Align, 0, 0, int(report::ReportAlignLeftMiddle));
    for (int r = 1; r <= 8; ++r) {
        m_doc.setTableCell(ReportTableSetting::Text, r, 1, captions.at(r - 1));
        m_doc.setTableCell(ReportTableSetting::Text, r, 2, values.at(r - 1));
    }
    m_doc.endTable();
    m_doc.setTableBorder(report::ReportBorderNone);
    m_doc.paragraph(u" "_s);
    return {};
}

// Draws the captions once, above the first recipient, in the same column grid as the rows below.
// The top position is taken once at the start and each box is placed from it, so the cursor has to
// be moved below the band by hand at the end.
void SummaryPrinter::captionBand()
{
    const double y0 = m_doc.currentY();
    m_doc.setFontSize(5);
    m_doc.setTextAlign(report::ReportAlignCenterMiddle);
    m_doc.setFillOn(false);
    for (int c = 1; c <= 20; ++c) {
        const SummaryColumn &col = m_columns[std::size_t(c - 1)];
        // The hours caption spans columns 7 and 8 on the upper line, so column 8 draws no upper
        // box of its own. On the lower line the two columns hold the period's start and end
        // separately. detailRow and totalLine follow the same split.
        if (c == 7)
            m_doc.drawTextBox(col.top, {x(c), y0, 2 * m_w, CaptionRow});
        else if (c != 8)
            m_doc.drawTextBox(col.top, {x(c), y0, m_w, CaptionRow});
        m_doc.drawTextBox(col.bottom, {x(c), y0 + CaptionRow, m_w, CaptionRow});
    }
    m_doc.setCurrentX(m_x0);
    m_doc.setCurrentY(y0 + 2 * CaptionRow);
    m_doc.paragraph(u" "_s);
}

// Heads one recipient's group. The OIB, code and name come from the group's first row; only the
// street and place are looked up by OIB, in ODTDJE and then in ODTOSO. When several records share
// the OIB, the one with the lowest code is used, and with no record both stay empty.
core::Status SummaryPrinter::recipientTable(const SummaryRow &first)
{
    const QString oib = first.text(u"OIBDJE"_s);
    QString street, place;
    for (const QString &table : {u"ODTDJE"_s, u"ODTOSO"_s}) {
        QSqlQuery q;
        const QString sql =
            u"SELECT ODTDJE_SIF, ODTDJE_IME, ODTDJE_PRE, ODTDJE_OIB, ODTDJE_ULI, "
            u"ODTDJE_MJE FROM %1 WHERE ODTDJE_OIB = ? ORDER BY ODTDJE_SIF"_s.arg(table);
        if (core::Status s = select(m_db, q, sql, {core::boundKey(oib, 11)}); !s)
            return s;
        if (q.next()) {
            street = summaryTextOf(q.record().value(u"ODTDJE_ULI"_s));
            place = summaryTextOf(q.record().value(u"ODTDJE_MJE"_s));
            break;
        }
    }
    // The bar separates the cells in the format, the captions and the values, so all three must
    // keep the same five parts in the same order.
    const QString format = u"<10%|<10%|<35%|<25%|<20%"_s;
    m_doc.setTableBorder(report::ReportBorderBoxColumns);
    m_doc.setFontSize(10);
    m_doc.startTable();
    m_doc.addTableRow(format, QString(), u"OIB|Šifra|Ime i prezime|Ulica|Mjesto"_s);
    const QVariant code = first.value(u"SIFDJE"_s);
    m_doc.addTableRow(format, QString(),
                      QStringList{oib,
                                  code.isNull() ? QString() : QString::number(code.toLongLong()),
                                  first.text(u"NAZDJE"_s), street, place}
                          .join(u'|'));
    m_doc.setTableCell(ReportTableSetting::FontSize, 1, 0, 7);
    m_doc.setTableCell(ReportTableSetting::FontSize, 2, 0, 10);
    m_doc.setTableCell(ReportTableSetting::BackColor, 1, 0, RecipientGrey);
    m_doc.setTableCell(ReportTableSetting::BackColor, 2, 0, RecipientGrey);
    m_doc.endTable();
    m_doc.setTableBorder(report::ReportBorderNone);
    return {};
}

// Prints one row as two lines of boxes, all placed from the `y` taken after a possible page
// change; reading it earlier would place the row by the old page's position.
void SummaryPrinter::detailRow(const SummaryRow &row)
{
    // A new page only before a detail row, once the position has reached the page's end.
    if (m_doc.currentY() >= m_doc.pageHeight() - m_doc.marginTop() - m_doc.marginBottom())
        m_doc.newPage();
    const double y = m_doc.currentY();
    m_doc.setFontSize(6);
    m_doc.setTextAlign(report::ReportAlignCenterMiddle);
    m_doc.setFillOn(false);
    const QString ident = row.text(u"IDENT"_s);
    for (int c = 1; c <= 20; ++c) {
        const SummaryColumn &col = m_columns[std::size_t(c - 1)];
        QString top = rowValue(row, col.topField);
        QString bottom = rowValue(row, col.bottomField);
        // The identifier is split over the first column: its first five characters are the form's
        // label, the sixth its kind. "240601" prints "24060" above "1". Column 2 shows the form's
        // date, which comes from the form and not from the row's own fields.
        if (c == 1) {
            top = ident.left(5);
            bottom = ident.mid(5, 1);
        } else if (c == 2) {
            top = summaryDateText(row.formDate);
        }
        if (c == 7)
            m_doc.drawTextBox(
                core::formatGridValue(row.value(u"SATIRADA"_s), FieldType::Single, u"###0"_s),
                {x(c), y, 2 * m_w, RowLine});
        else if (c != 8)
            m_doc.drawTextBox(top, {x(c), y, m_w, RowLine});
        m_doc.drawTextBox(bottom, {x(c), y + RowLine, m_w, RowLine});
    }
    m_doc.setCurrentX(m_x0);
    m_doc.setCurrentY(y + 2 * RowLine);
    m_doc.setFontSize(5);
}

// Draws a grey two-line row in the detail grid, for a recipient as well as for the whole report.
// Columns without amounts still get their empty boxes so that the grid stays closed.
void SummaryPrinter::totalLine(const QString &text, const Sums &sums)
{
    const double y = m_doc.currentY();
    m_doc.setFontSize(6);
    m_doc.setTextAlign(report::ReportAlignCenterMiddle);
    m_doc.setFillColor(TotalGrey);
    m_doc.setFillOn(true);
    for (int c = 1; c <= 20; ++c) {
        const SummaryColumn &col = m_columns[std::size_t(c - 1)];
        QString top, bottom;
        if (c == 1)
            top = text;
        else if (c >= 9 && c <= 17) {
            top = amountText(sums.of(col.topField));
            bottom = amountText(sums.of(col.bottomField));
        } else if (c == 18 || c == 19)
            bottom = amountText(sums.of(col.bottomField));
        else if (c == 20)
            top = amountText(sums.of(col.topField));
        if (c == 7)
            m_doc.drawTextBox(core::formatGridValue(sums.hours, FieldType::Single, u"#####0"_s),
                              {x(c), y, 2 * m_w, RowLine});
        else if (c != 8)
            m_doc.drawTextBox(top, {x(c), y, m_w, RowLine});
        m_doc.drawTextBox(bottom, {x(c), y + RowLine, m_w, RowLine});
    }
    // The fill is a setting of the document and would otherwise carry over to whatever is drawn
    // next.
    m_doc.setFillOn(false);
    m_doc.setCurrentX(m_x0);
    m_doc.setCurrentY(y + 2 * RowLine);
    m_doc.setFontSize(5);
}

// Expects the rows sorted by OIB, as loadSummaryRows returns them; an OIB that came back later
// would get a second recipient table and total. With no rows, only the heading parts and a grand
// total of zeros are printed.
core::Status SummaryPrinter::draw(const std::vector<SummaryRow> &rows)
{
    m_doc.paragraph(u" "_s);
    m_doc.setTableBorder(report::ReportBorderNone);
    m_doc.startTable();
    m_doc.setTableCell(ReportTableSetting::Rows, 0, 0, 1);
    m_doc.setTableCell(ReportTableSetting::Cols, 0, 0, 1);
    m_doc.setTableCell(ReportTableSetting::ColWidth, 0, 1, u"100%"_s);
    m_doc.setTableCell(ReportTableSetting::FontSize, 0, 0, 12);
    m_doc.setTableCell(ReportTableSetting::Align, 0, 0, int(report::ReportAlignCenterMiddle));
    m_doc.setTableCell(ReportTableSetting::Text, 1, 1, u"Rekapitulacija JOPPD obrazaca"_s);
    m_doc.endTable();
    if (core::Status s = criteriaTable(); !s)
        return s;

    const double printable = m_doc.pageWidth() - m_doc.marginLeft() - m_doc.marginRight();
    // One twentieth of the printable width, which is first rounded to a whole unit: 15000 gives
    // 150 for one percent and 750 for a column. This and m_x0 must be set before captionBand, the
    // first user of x().
    m_w = std::round(printable / 100 * 100) / 100 * 5;
    m_x0 = m_doc.currentX();
    captionBand();

    Sums all;
    // The outer loop has no step of its own: the inner one moves `i` past all rows of the current
    // OIB. It always takes at least the row the OIB was read from, so the loop ends. Rows without
    // an OIB compare equal and form one group.
    for (std::size_t i = 0; i < rows.size();) {
        const QString oib = rows[i].text(u"OIBDJE"_s);
        if (core::Status s = recipientTable(rows[i]); !s)
            return s;
        Sums group;
        for (; i < rows.size() && rows[i].text(u"OIBDJE"_s) == oib; ++i) {
            group.add(rows[i]);
            all.add(rows[i]);
            detailRow(rows[i]);
        }
        totalLine(u"Ukupno"_s, group);
        m_doc.paragraph(u" "_s);
    }
    totalLine(u"Sveukupno"_s, all);
    return {};
}

} // namespace

// A null value and a suffix the row does not hold both give empty text.
QString SummaryRow::text(const QString &suffix) const
{
    return summaryTextOf(values.value(suffix));
}

// The first character of each text is the kind as it stands in the form's identifier.
// loadSummaryRows compares just that character, while the criteria table prints the whole text, so
// a changed text must keep its leading digit.
QStringList summaryKindTexts()
{
    return {u"1 - izvorno izvješće"_s, u"2 - ispravak izvornog izvješća"_s,
            u"3 - dodatak izvornom izvješću"_s};
}

// Returns the first and the last day of the month, both belonging to it: April gives the 1st and
// the 30th. `month` must be 1 to 12, otherwise the dates are invalid.
std::pair<QDate, QDate> summaryMonth(int year, int month)
{
    const int days = month == 2 ? (year % 4 == 0 ? 29 : 28) : QDate(year, month, 1).daysInMonth();
    return {QDate(year, month, 1), QDate(year, month, days)};
}

// Only the tables of the criteria's year are read, so a period reaching into another year finds
// nothing there. The label range is applied in the statement, all other criteria row by row
// afterwards. Any failed lookup ends the load with that failure and no rows are returned.
core::Result<std::vector<SummaryRow>> loadSummaryRows(core::SyLibClsDataBase &db,
                                                      const SummaryCriteria &c,
                                                      const std::function<void(int)> &progress)
{
    const QString rowsName = rowsTable(c.year);
    const QString forms = formsTable(c.year);
    if (rowsName.isEmpty() || forms.isEmpty())
        return core::Failure{SummaryReadFailed, u"no working year "_s + QString::number(c.year), 0,
                             48};
    // The period is compared as text on the identifier's first five characters, with both ends
    // included. The sixth character, the kind, is left out so that every kind of form with a label
    // in the range is read.
    const QString label = db.dialect().left(u"JOPPDPOBR_IDENT"_s, 5);
    const QString sql = u"SELECT * FROM %1 WHERE %2 >= ? AND %2 <= ? ORDER BY JOPPDPOBR_IDENT, "
                        u"JOPPDPOBR_POZ"_s.arg(rowsName, label);
    // Read whole first: the form date and the unit are looked up row by row.
    std::vector<QSqlRecord> read;
    {
        QSqlQuery q;
        if (core::Status s =
                select(db, q, sql, {fixed(reportLabel(c.from), 5), fixed(reportLabel(c.to), 5)});
            !s)
            return s.failure();
        while (q.next())
            read.push_back(q.record());
    }
    std::vector<SummaryRow> rows;
    for (std::size_t n = 0; n < read.size(); ++n) {
        // Reported before the filters, so the percentage follows the rows read and not the rows
        // kept: with three rows it is 33, 67 and 100. Without rows it is not called at all.
        if (progress)
            progress(int(std::lround(double(n + 1) * 100 / double(read.size()))));
        const QSqlRecord &r = read[n];
        auto field = [&r](const QString &suffix) { return r.value(u"JOPPDPOBR_"_s + suffix); };
        const QString ident = summaryTextOf(field(u"IDENT"_s));
        const QVariant person = field(u"SIFDJE"_s);

        QSqlQuery q;
        if (core::Status s = select(db, q,
                                    u"SELECT JOPPDZOBR_IDENT, JOPPDZOBR_DAT FROM %1 WHERE "
                                    u"JOPPDZOBR_IDENT = ?"_s.arg(forms),
                                    {core::boundKey(ident, IdentWidth)});
            !s)
            return s.failure();
        // A form that is not found leaves the date invalid, which prints as an empty box; the row
        // itself is kept.
        const QDate formDate = q.next() ? q.record().value(u"JOPPDZOBR_DAT"_s).toDate() : QDate();

        // The unit is not stored in the row but taken from the person's ODTDJE record, a missing
        // person code being looked up as 0. A row is dropped here only when a record is found and
        // its unit differs.
        if (c.unit) {
            if (core::Status s = select(db, q,
                                        u"SELECT ODTDJE_SIF, ODTDJE_JED FROM ODTDJE WHERE "
                                        u"ODTDJE_SIF = ?"_s,
                                        {person.isNull() ? QVariant(0) : person});
                !s)
                return s.failure();
            if (q.next() &&
                fixed(summaryTextOf(q.record().value(u"ODTDJE_JED"_s)), 10) != fixed(*c.unit, 10))
                continue;
        }
        if (c.person && (person.isNull() || person.toLongLong() != *c.person))
            continue;
        // Only the leading digit of the criterion counts, so "2 - ispravak izvornog izvješća"
        // keeps the identifiers whose sixth character is "2".
        if (c.kind && ident.mid(5, 1) != c.kind->left(1))
            continue;
        struct CodeFilter
        {
            const std::optional<QString> &value;
            QString field;
            int width;
        };
        bool passes = true;
        // All set criteria must match, each compared at the width of its code, so differing
        // trailing blanks do not matter. An unset criterion lets each row through.
        for (const CodeFilter &f :
             {CodeFilter{c.recipient, u"OZNSPO"_s, 4}, CodeFilter{c.receipt, u"OZNPOD"_s, 4},
              CodeFilter{c.nonTaxable, u"OZNNPR"_s, 2}, CodeFilter{c.payment, u"OZNNIO"_s, 1}})
            if (f.value &&
                fixed(summaryTextOf(field(f.field)), f.width) != fixed(*f.value, f.width))
                passes = false;
        if (!passes)
            continue;

        SummaryRow row;
        row.formDate = formDate;
        for (const QString &suffix : TextFields)
            row.values.insert(suffix, field(suffix));
        for (const QString &suffix : OtherFields)
            row.values.insert(suffix, field(suffix));
        for (const QString &suffix : AmountFields)
            row.values.insert(suffix, field(suffix));
        rows.push_back(std::move(row));
    }
    // Brings each recipient's rows together for the grouping in draw(), then orders them by form
    // and position. Rows without an OIB come first, since empty text sorts lowest. Positions are
    // compared as numbers; as text, 10 would come before 2.
    std::stable_sort(rows.begin(), rows.end(), [](const SummaryRow &a, const SummaryRow &b) {
        const QString oa = a.text(u"OIBDJE"_s), ob = b.text(u"OIBDJE"_s);
        if (oa != ob)
            return oa < ob;
        const QString ia = a.text(u"IDENT"_s), ib = b.text(u"IDENT"_s);
        if (ia != ib)
            return ia < ib;
        return a.value(u"POZ"_s).toDouble() < b.value(u"POZ"_s).toDouble();
    });
    return rows;
}

// `rows` should come from loadSummaryRows with the same criteria, because the printed criteria and
// the year-dependent captions are taken from `criteria` and not checked against the rows. The
// address lookups run while drawing, so after a failure the document keeps what was drawn up to
// then.
core::Status drawSummary(ReportDocument &doc, core::SyLibClsDataBase &db,
                         const SummaryCriteria &criteria, const std::vector<SummaryRow> &rows)
{
    SummaryPrinter printer(doc, db, criteria);
    return printer.draw(rows);
}

} // namespace zorvu::joppd
