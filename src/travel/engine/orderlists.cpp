/*
 * Selects the travel orders of a period and prints them as a book grouped by month or as a list
 * grouped by person, the latter in detailed or one-line form. For each report one function opens
 * the recordset, one prints the page headings and one walks the rows. Groups form where the month
 * or person changes from one row to the next, so they depend on the row order set on opening.
 * SumsOfOrder works out an order's amounts, which are then added to a group sum and a grand sum;
 * the first failure ends the printing and goes back to the caller.
 */
#include "orderlists.h"

#include "orderrecord.h"

#include <report/engine/reportdocument.h>

#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/fieldtype.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

using core::Money;
using core::Status;
using report::ReportDocument;

namespace {

const QString ListReadFailed = u"Čitanje putnih naloga za ispis nije uspjelo."_s;
// The eleven widths add up to 100% and repeat those in orderHeadings; change both together or the
// rows no longer stand under their headings.
const QString OrderLineFormat = u"<+5%|^+7%|^+7%|^+7%|<+14%|<+12%|<+12%|>+9%|>+9%|>+9%|>+9%"_s;
// The first cell spans the seven columns before the amounts, 5 + 7 + 7 + 7 + 14 + 12 + 12 = 64,
// which keeps the totals under their amount columns.
const QString TotalFormat = u"<+64%|>+9%|>+9%|>+9%|>+9%"_s;
const QString SubtotalFormat = u">+64%|>+9%|>+9%|>+9%|>+9%"_s;
// Must match the widths of the summary headings in PrintPersonPageBlock: 32 + 16 + 4 * 13 = 100.
const QString SummaryFormat = u"<+32%|>+16%|>+13%|>+13%|>+13%|>+13%"_s;

using namespace report::cellalign;

// A code put into a statement: cut to its width, then without trailing blanks, as stored.
QString boundCode(const QString &text, int width)
{
    // Cutting comes first, so blanks that become last through the cut go too: "AB  CD" at width 4
    // is cut to "AB  " and ends as "AB".
    QString code = text.left(width);
    while (code.endsWith(u' '))
        code.chop(1);
    return code;
}

// The order columns of the book and the detailed per-person list; they differ in the first
// column and in the vehicle's second row.
std::vector<HeadingColumn> orderHeadings(bool book)
{
    return {
        {u"5%"_s, L, book ? QString() : u"Broj"_s, book ? u"Broj"_s : u"naloga"_s},
        {u"7%"_s, C, u"Datum"_s, u"naloga"_s},
        {u"7%"_s, C, u"Datum"_s, u"obračuna"_s},
        {u"7%"_s, C, u"Datum"_s, u"isplate"_s},
        {u"14%"_s, L, QString(), u"Osoba"_s},
        {u"12%"_s, L, u"Vrsta"_s, book ? u"prijev.sedstva"_s : u"prijev.sredstva"_s},
        {u"12%"_s, L, QString(), u"Mjesto"_s},
        {u"9%"_s, R, QString(), u"Dnevnice"_s},
        {u"9%"_s, R, u"Putni"_s, u"troškovi"_s},
        {u"9%"_s, R, u"Ostali"_s, u"Troškovi"_s},
        {u"9%"_s, R, u"Ukupni"_s, u"Troškovi"_s},
    };
}

// Gives eleven cells in the column order of OrderLineFormat. The amounts come from `sums` and not
// from the record, so the caller must have computed them for the row the recordset stands on.
QStringList orderLine(const core::Recordset &orders, const OrderSums &sums)
{
    return QStringList{FieldText(orders, u"PNAL_RBR"_s, QString::fromUtf16(OrderNumberPattern)),
                       DateText(orders, u"PNAL_DAT"_s),
                       DateText(orders, u"PNAL_DATOBR"_s),
                       DateText(orders, u"PNAL_DATISP"_s),
                       DisplayName(orders.text(u"DZAP_IME"_s), orders.text(u"DZAP_PRE"_s)),
                       orders.text(u"PNAL_VPS"_s),
                       orders.text(u"PNAL_REL"_s),
                       AmountText(sums.perDiems),
                       AmountText(sums.transport),
                       AmountText(sums.otherCosts),
                       AmountText(sums.total)};
}

// The month number as the book prints it: with the blank of its sign.
QString monthText(int month)
{
    return u' ' + QString::number(month);
}

// The joined selection both lists start from.
QString selectOrders(const QString &table, const QString &personColumns)
{
    // The left join keeps orders whose person has no row in DZAP; their name fields are then null.
    // The text ends in "WHERE ", so a caller must append at least one condition.
    return u"SELECT "_s + table + u".*"_s + personColumns + u" FROM "_s + table +
           u" LEFT JOIN DZAP ON "_s + table + u".PNAL_ZAP = DZAP.DZAP_MB WHERE "_s;
}

[[nodiscard]] Status openOrders(core::SyLibClsDataBase &db, const QString &sql,
                                const QVariantList &params, core::Recordset &orders)
{
    // A recordset still open from an earlier selection is closed first, which lets a caller pass
    // the same one again.
    orders.close();
    if (!orders.open(db, sql, params))
        return core::recordsetFailure(orders.lastError(), ListReadFailed);
    return {};
}

} // namespace

Status OpenBook(core::SyLibClsDataBase &db, int year, const BookCriteria &criteria,
                core::Recordset &orders)
{
    const QString table = OrderTableName(year);
    // Checked before the statement is built, because the table name goes into it as text and
    // cannot be bound like a value.
    if (table.isEmpty())
        return core::Failure{ListReadFailed, u"Radna godina %1 nije valjana."_s.arg(year)};
    const QString date = table + u'.' + PeriodDateField(criteria.kind);
    QString sql = selectOrders(table, u", DZAP.DZAP_IME, DZAP.DZAP_PRE"_s);
    // The markers are matched by position, so each value is added in the same step as its `?`.
    // With person and route set, the list is person, route, first day, day after the last.
    QVariantList params;
    if (criteria.person) {
        sql += table + u".PNAL_ZAP = ? AND "_s;
        params << *criteria.person;
    }
    if (criteria.vehicle) {
        sql += table + u".PNAL_VPS = ? AND "_s;
        params << boundCode(*criteria.vehicle, 80);
    }
    if (criteria.route) {
        sql += table + u".PNAL_REL = ? AND "_s;
        params << boundCode(*criteria.route, 40);
    }
    // The last day counts whole, whatever time of day a date carries.
    sql += date + u" >= ? AND "_s + date + u" < ? ORDER BY "_s + date + u", "_s + table +
           u".PNAL_RBR"_s;
    // A period ending on 31 March binds 1 April, so an order dated 31 March at 14:00 is still
    // below the bound.
    params << criteria.dateFrom << criteria.dateTo.addDays(1);
    return openOrders(db, sql, params, orders);
}

void PrintBookPageBlock(ReportDocument &doc, const BookCriteria &criteria)
{
    // Kept and put back at the end, so that headings drawn between two rows do not change the
    // border of the rows that follow.
    const int border = doc.tableBorder();
    PrintReportTitle(doc, u"Knjiga putnih naloga"_s);
    QStringList lines{PeriodLine(criteria.kind, criteria.dateFrom, criteria.dateTo)};
    if (criteria.person)
        lines << u"za osobu = "_s + QString::number(*criteria.person);
    // The filter is shown as entered, although OpenBook compares its shortened form.
    if (criteria.vehicle)
        lines << u"za vrstu prijevoznog sredstva = "_s + *criteria.vehicle;
    if (criteria.route)
        lines << u"za relaciju = "_s + *criteria.route;
    for (const QString &line : lines)
        PrintCentredLines(doc, {line});
    doc.paragraph(u" "_s);
    PrintHeadingTable(doc, orderHeadings(true), 14);
    doc.setTableBorder(border);
}

Status PrintBookBody(ReportDocument &doc, core::Recordset &orders, PeriodKind kind)
{
    // Leaves before the closing lines below, which would otherwise print a subtotal for month 0
    // and a total for a selection without orders.
    if (!orders.isOpen() || orders.recordCount() == 0)
        return {};
    const QString dateField = PeriodDateField(kind);
    // 0 means that no month is open yet. Calendar months start at 1, so the first order opens a
    // group without closing one.
    int month = 0;
    ReportSums monthSums, grand;
    // Reads `month` and `monthSums` by reference at the time of the call, so it must run before
    // either is replaced for the next month.
    auto closeMonth = [&] {
        PrintFramedRow(doc, SubtotalFormat,
                       QStringList{u"UKUPNO ZA MJESEC: "_s + monthText(month)} +
                           monthSums.amountCells());
    };
    for (orders.moveFirst(); !orders.isEOF() && !doc.isAborted(); orders.moveNext()) {
        // Needs the rows in date order and the same period kind as in OpenBook. For 5 January, 20
        // January and 3 February, the January subtotal is printed on reaching the third order.
        const int orderMonth = orders.value(dateField).toDate().month();
        if (orderMonth != month) {
            if (month != 0)
                closeMonth();
            month = orderMonth;
            monthSums = ReportSums();
            doc.paragraph(u" "_s);
            PrintFramedRow(doc, u"<+100%"_s, {u"MJESEC: "_s + monthText(month)}, true);
        }
        // The sums are computed and added before the row is printed, so an order that fails leaves
        // no row without its share in the totals.
        const core::Result<OrderSums> sums = SumsOfOrder(orders);
        if (!sums)
            return sums.failure();
        if (Status s = monthSums.add(sums.value()); !s)
            return s;
        if (Status s = grand.add(sums.value()); !s)
            return s;
        PrintFramedRow(doc, OrderLineFormat, orderLine(orders, sums.value()));
    }
    // The loop closes a month only when it meets the next one, so the last month is closed here.
    closeMonth();
    doc.paragraph(u" "_s);
    PrintFramedRow(doc, TotalFormat, QStringList{u"UKUPNO"_s} + grand.amountCells());
    return {};
}

Status OpenPersonOrders(core::SyLibClsDataBase &db, int year, const PersonListCriteria &criteria,
                        core::Recordset &orders)
{
    const QString table = OrderTableName(year);
    if (table.isEmpty())
        return core::Failure{ListReadFailed, u"Radna godina %1 nije valjana."_s.arg(year)};
    const QString date = table + u'.' + PeriodDateField(criteria.kind);
    // Both ends of the person range are included, so equal ends select one person. Sorting by
    // person first keeps that person's orders together, which the grouping in the print functions
    // relies on.
    const QString sql =
        selectOrders(table, u", DZAP.DZAP_MB, DZAP.DZAP_IME, DZAP.DZAP_PRE, DZAP.DZAP_OIB"_s) +
        date + u" >= ? AND "_s + date + u" < ? AND "_s + table + u".PNAL_ZAP >= ? AND "_s + table +
        u".PNAL_ZAP <= ? ORDER BY "_s + table + u".PNAL_ZAP, "_s + date + u", "_s + table +
        u".PNAL_RBR"_s;
    // The order follows the markers in the statement: the two date bounds, then the two person
    // bounds.
    const QVariantList params{criteria.dateFrom, criteria.dateTo.addDays(1), criteria.personFrom,
                              criteria.personTo};
    if (Status s = openOrders(db, sql, params, orders); !s)
        return s;
    // The engines order text by different rules; names are ordered here, the same on both.
    if (criteria.bySurname && !orders.setSort(u"DZAP_PRE, DZAP_IME, "_s +
                                              PeriodDateField(criteria.kind) + u", PNAL_RBR"_s))
        return core::recordsetFailure(orders.lastError(), ListReadFailed);
    return {};
}

void PrintPersonPageBlock(ReportDocument &doc, const PersonListCriteria &criteria)
{
    const int border = doc.tableBorder();
    PrintReportTitle(doc, criteria.summary ? u"PUTNI NALOZI PO OSOBAMA (sintetika)"_s
                                           : u"PUTNI NALOZI PO OSOBAMA"_s);
    PrintCentredLines(doc,
                      {PeriodLine(criteria.kind, criteria.dateFrom, criteria.dateTo), QString()});
    // The two forms have different columns, so this choice must agree with the one in
    // PrintPersonBody; both look at `summary`.
    if (criteria.summary)
        PrintHeadingTable(doc,
                          {{u"32%"_s, L, QString(), u"OSOBA"_s},
                           {u"16%"_s, R, QString(), u"SATI"_s},
                           {u"13%"_s, R, QString(), u"DNEVNICE"_s},
                           {u"13%"_s, R, u"PUTNI"_s, u"TROŠKOVI"_s},
                           {u"13%"_s, R, u"OSTALI"_s, u"TROŠKOVI"_s},
                           {u"13%"_s, R, u"UKUPNI"_s, u"TROŠKOVI"_s}},
                          21);
    else
        PrintHeadingTable(doc, orderHeadings(false), 21);
    doc.setTableBorder(border);
}

std::array<QString, 3> JoppdTexts(const core::Recordset &orders)
{
    struct Group
    {
        QString prefix;
        int count;
    };
    // The position in this array is the position in the result, and printDetailed places the texts
    // by it under per diems, transport and other costs.
    const Group groups[] = {{u"PNAL_DN"_s, 7}, {u"PNAL_PT"_s, 7}, {u"PNAL_OT"_s, 6}};
    std::array<QString, 3> texts;
    for (int g = 0; g < 3; ++g) {
        QStringList pairs;
        for (int k = 1; k <= groups[g].count; ++k) {
            // The first per diem block has no digit in its field names: PNAL_DNJOPPD_OZNNPR is
            // followed by PNAL_DN2JOPPD_OZNNPR. The other two groups number from 1, as in
            // PNAL_PT1JOPPD_OZNNPR.
            const QString line = groups[g].prefix == u"PNAL_DN"_s && k == 1
                                     ? groups[g].prefix
                                     : groups[g].prefix + QString::number(k);
            const QString receipt = orders.text(line + u"JOPPD_OZNNPR"_s);
            const QString payment = orders.text(line + u"JOPPD_OZNNIO"_s);
            if (!receipt.isEmpty() && !payment.isEmpty())
                pairs << receipt + u'/' + payment;
        }
        // Without pairs the text stays wholly empty, without even the "JOPPD:" prefix, because
        // printDetailed decides by emptiness whether to add a code row.
        if (!pairs.isEmpty())
            texts[size_t(g)] = u"JOPPD:"_s + pairs.join(u';');
    }
    return texts;
}

namespace {

// Holds copies of the fields, since a person's closing line is printed after the recordset has
// moved on to the next person.
struct Person
{
    qint64 number = 0;
    QString name;
    QString oib;
};

Person personOf(const core::Recordset &orders)
{
    // The number is taken from the order and not from DZAP, so it is there even when the join
    // found no person.
    return {orders.value(u"PNAL_ZAP"_s).toLongLong(),
            DisplayName(orders.text(u"DZAP_IME"_s), orders.text(u"DZAP_PRE"_s)),
            orders.text(u"DZAP_OIB"_s).trimmed()};
}

QString hoursText(double hours)
{
    return core::formatGridValue(hours, core::FieldType::Double,
                                 QString::fromUtf16(WholeHoursPattern));
}

[[nodiscard]] Status printSummary(ReportDocument &doc, core::Recordset &orders)
{
    ReportSums grand;
    orders.moveFirst();
    // There is no moveNext here because the inner loop advances the rows. `person` is read from
    // the current row, so the inner loop takes at least that one and the outer loop cannot stall.
    // Orders of persons 5, 5, 8 give two passes and two printed lines.
    while (!orders.isEOF() && !doc.isAborted()) {
        const Person person = personOf(orders);
        ReportSums sums;
        // The end test stands first because there is no current row to read a number from once the
        // end is reached.
        for (; !orders.isEOF() && orders.value(u"PNAL_ZAP"_s).toLongLong() == person.number;
             orders.moveNext()) {
            const core::Result<OrderSums> order = SumsOfOrder(orders);
            if (!order)
                return order.failure();
            if (Status s = sums.add(order.value()); !s)
                return s;
            if (Status s = grand.add(order.value()); !s)
                return s;
        }
        PrintFramedRow(doc, SummaryFormat,
                       QStringList{PersonLabel(person.name, person.number, person.oib),
                                   hoursText(sums.hours)} +
                           sums.amountCells());
    }
    PrintFramedRow(doc, SummaryFormat,
                   QStringList{u"UKUPNO"_s, hoursText(grand.hours)} + grand.amountCells());
    return {};
}

[[nodiscard]] Status printDetailed(ReportDocument &doc, core::Recordset &orders, bool joppd)
{
    // An empty optional marks that no person is open yet; a number could not, since 0 may also be
    // what a row yields.
    std::optional<Person> person;
    ReportSums sums, grand;
    auto closePerson = [&] {
        PrintFramedRow(doc, TotalFormat,
                       QStringList{u"UKUPNO ZA "_s + person->name} + sums.amountCells());
    };
    for (orders.moveFirst(); !orders.isEOF() && !doc.isAborted(); orders.moveNext()) {
        if (!person || orders.value(u"PNAL_ZAP"_s).toLongLong() != person->number) {
            // The previous person's total must be printed before the next lines overwrite `person`
            // and `sums`, which closePerson reads by reference.
            if (person)
                closePerson();
            person = personOf(orders);
            sums = ReportSums();
            doc.paragraph(u" "_s);
            PrintFramedRow(doc, u"<+100%"_s,
                           {PersonLabel(person->name, person->number, person->oib)}, true);
        }
        const core::Result<OrderSums> order = SumsOfOrder(orders);
        if (!order)
            return order.failure();
        if (Status s = sums.add(order.value()); !s)
            return s;
        if (Status s = grand.add(order.value()); !s)
            return s;
        // With `joppd` off the three texts are empty, so the test below adds no code row.
        const std::array<QString, 3> codes = joppd ? JoppdTexts(orders) : std::array<QString, 3>{};
        const bool codeRow = !(codes[0].isEmpty() && codes[1].isEmpty() && codes[2].isEmpty());
        // The table is opened by hand so that an order and its codes form two rows of one table.
        doc.setTableBorder(report::ReportBorderAll);
        doc.startTable();
        AddFramedRow(doc, OrderLineFormat, orderLine(orders, order.value()));
        // The code row reuses the order's format: seven empty cells, the three texts under their
        // amounts and an empty cell under the total make 7 + 3 + 1 = 11.
        if (codeRow)
            AddFramedRow(doc, OrderLineFormat,
                         QStringList(7, QString()) +
                             QStringList{codes[0], codes[1], codes[2], QString()});
        doc.endTable();
        doc.setTableBorder(report::ReportBorderNone);
    }
    // Closes the last person, whom no following row closes, and does nothing if no order was
    // printed.
    if (person)
        closePerson();
    doc.paragraph(u" "_s);
    PrintFramedRow(doc, TotalFormat, QStringList{u"UKUPNO"_s} + grand.amountCells());
    return {};
}

} // namespace

Status PrintPersonBody(ReportDocument &doc, core::Recordset &orders,
                       const PersonListCriteria &criteria)
{
    // Without this test an empty selection would still print the "UKUPNO" line, as both forms
    // print it after their loops.
    if (!orders.isOpen() || orders.recordCount() == 0)
        return {};
    return criteria.summary ? printSummary(doc, orders)
                            : printDetailed(doc, orders, criteria.joppd);
}

} // namespace zorvu::travel
