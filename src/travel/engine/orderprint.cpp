/*
 * Prints the travel orders of a year's table into a report document, either for a selection of
 * stored orders or as an empty form for handwriting. OpenOrders reads the selected orders into a
 * recordset, and PrintOrders then walks it, handing each row to printOrder. For one order the
 * employee is looked up first, then come the order page, the summing of the cost fields and the
 * statement with its sections, which read the employee and the totals from members filled just
 * before. A blank form needs no open recordset and skips the look-ups and the sums. A failure in a
 * step ends the run and is returned to the caller.
 */
#include "orderprint.h"

#include "orderrecord.h"

#include <report/engine/reportdocument.h>

#include <core/engine/appservices.h>
#include <core/engine/companysettings.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

#include <QDir>

#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

using core::Money;
using core::Status;
using report::ReportTableSetting;

namespace {

// The general message handed on with failed reads of orders, employees and vehicles, and with an
// invalid working year.
const QString PrintReadFailed = u"Čitanje putnih naloga za ispis nije uspjelo."_s;
// Takes the place of an order number: in numberText when numbers are switched off, and in the
// statement title of a blank form.
const QString Blanks10 = QString(10, u' ');
constexpr int Grey = core::rgb(225, 225, 225);

// The name of the selected flag telling whether time field `field` holds a stored value.
QString storedFlag(const QString &field)
{
    // OpenOrders names the flag column with this and orderValue finds it again with it, so both
    // have to keep using this one function. For PNAL_DNVOD the flag is STORED_PNAL_DNVOD.
    return u"STORED_"_s + field;
}

// The report layer's alignment codes by their short names.
constexpr int LeftTop = report::ReportAlignLeftTop;
constexpr int LeftBottom = report::ReportAlignLeftBottom;
constexpr int CenterBottom = report::ReportAlignCenterBottom;
constexpr int RightBottom = report::ReportAlignRightBottom;
constexpr int LeftMiddle = report::ReportAlignLeftMiddle;
constexpr int CenterMiddle = report::ReportAlignCenterMiddle;
constexpr int RightMiddle = report::ReportAlignRightMiddle;

// One table of the page: its border and size at the start, cell settings by (row, column),
// 0 standing for every row or column, as the report document takes them.
class Table
{
public:
    // The constructor already starts the table in the document, so two Table objects must not be
    // open at once and nothing else should be printed until end() is called. Column widths are
    // numbered from 1, because 0 stands for every column; the number of widths is also the number
    // of columns.
    Table(report::ReportDocument &doc, int border, int rows, const QStringList &widths)
        : m_doc(doc)
    {
        doc.setTableBorder(border);
        doc.startTable();
        doc.setTableCell(ReportTableSetting::Rows, 0, 0, rows);
        doc.setTableCell(ReportTableSetting::Cols, 0, 0, int(widths.size()));
        int c = 0;
        for (const QString &w : widths)
            doc.setTableCell(ReportTableSetting::ColWidth, 0, ++c, w);
    }
    Table &text(int r, int c, const QString &text)
    {
        return set(ReportTableSetting::Text, r, c, text);
    }
    Table &size(int r, int c, double points)
    {
        return set(ReportTableSetting::FontSize, r, c, points);
    }
    Table &align(int r, int c, int code) { return set(ReportTableSetting::Align, r, c, code); }
    Table &bold(int r, int c) { return set(ReportTableSetting::FontBold, r, c, true); }
    Table &grey(int r, int c) { return set(ReportTableSetting::BackColor, r, c, Grey); }
    // Replaces a width given to the constructor. PrintTotals uses it to open a column that starts
    // with no width.
    Table &width(int c, const QString &w) { return set(ReportTableSetting::ColWidth, 0, c, w); }
    Table &span(int r, int c, int columns)
    {
        return set(ReportTableSetting::ColSpan, r, c, columns);
    }
    // No rule between row r and the row above.
    Table &join(int r) { return set(ReportTableSetting::RowJoined, r, 0, true); }
    // Changes the row count of a table already started. The cost sections call it before they fill
    // a row beyond the count they opened with.
    Table &rows(int count) { return set(ReportTableSetting::Rows, 0, 0, count); }
    // Has to be called explicitly: there is no destructor that closes the table in the document.
    void end() { m_doc.endTable(); }

private:
    // Each setter above goes through here and gets the table back, which is what makes the chained
    // calls possible.
    Table &set(ReportTableSetting s, int r, int c, const QVariant &v)
    {
        m_doc.setTableCell(s, r, c, v);
        return *this;
    }
    report::ReportDocument &m_doc;
};

// Accepts a date column as well as a date-and-time column and drops the time of day. A null or a
// value that is no date gives an invalid QDate, so callers test isValid() before they format or
// count with it.
QDate printDateOf(const QVariant &v)
{
    if (v.isNull())
        return {};
    return v.metaType().id() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
}

// 5 March 2024 becomes 05.03.2024; a missing date becomes an empty text, so the cell stays empty.
QString dateText(const QVariant &v)
{
    const QDate d = printDateOf(v);
    return d.isValid() ? d.toString(u"dd.MM.yyyy"_s) : QString();
}

// "###,###,##0.00;;#;#" prints nothing for zero; "###,###,##0.00" prints 0,00.
QString amountText(Money amount, bool zeroEmpty)
{
    // The test is on the exact amount, not the rounded one: an amount that merely rounds to zero
    // is still printed.
    return zeroEmpty && amount.isZero() ? QString() : amount.toCroatian(2);
}

QString underscores(int n)
{
    return QString(n, u'_');
}

} // namespace

// Replaces the ten Croatian letters with a diacritic by their plain Latin letter, one character
// for one, so the text keeps its length: "Čakovec" becomes "Cakovec". Other characters stay as
// they are, and so does the whole text when the output is not a PDF.
QString TransliterateForPdf(const QString &text, bool pdfOutput)
{
    if (!pdfOutput)
        return text;
    static const std::pair<char16_t, char16_t> letters[] = {
        {u'Ž', u'Z'}, {u'Š', u'S'}, {u'Đ', u'D'}, {u'Ć', u'C'}, {u'Č', u'C'},
        {u'ž', u'z'}, {u'š', u's'}, {u'đ', u'd'}, {u'ć', u'c'}, {u'č', u'c'},
    };
    QString out = text;
    // The inner loop may run on after a hit, because no replacement letter is itself in the left
    // column of the table, so a letter is changed at most once.
    for (QChar &ch : out)
        for (const auto &[from, to] : letters)
            if (ch.unicode() == from)
                ch = QChar(to);
    return out;
}

// Turns the choices of the print dialog into closed ranges. The person counts only when onePerson
// is set; with no person given, the selection carries no employee and OpenOrders adds no condition
// for one. An invalid date falls back to the first or last day of the year, a missing number to
// the lowest or highest order number. The ends are not swapped, so a reversed range selects
// nothing.
OrderSelection SelectionOf(int year, bool onePerson, std::optional<qint64> person,
                           const QDate &dateFrom, const QDate &dateTo,
                           std::optional<qint64> numberFrom, std::optional<qint64> numberTo)
{
    OrderSelection s;
    if (onePerson)
        s.employee = person;
    s.dateFrom = dateFrom.isValid() ? dateFrom : QDate(year, 1, 1);
    s.dateTo = dateTo.isValid() ? dateTo : QDate(year, 12, 31);
    s.numberFrom = numberFrom.value_or(LowestOrderNumber);
    s.numberTo = numberTo.value_or(HighestOrderNumber);
    return s;
}

// First and last day of the month, with the length taken from the calendar: February 2024 gives 1
// to 29 February. A month outside 1 to 12 gives two invalid dates, which SelectionOf would replace
// by the ends of the year.
std::pair<QDate, QDate> MonthPeriod(int year, int month)
{
    const QDate first(year, month, 1);
    return {first, QDate(year, month, first.daysInMonth())};
}

// Builds the path and nothing more; neither the TEMP folder nor the file is created here. Year
// 2024 and number 15 give TEMP/PNAL-2024-15.pdf under the program folder.
QString OrderPdfPath(const QString &programFolder, int year, qint64 number)
{
    return QDir(programFolder).filePath(u"TEMP/PNAL-%1-%2.pdf"_s.arg(year).arg(number));
}

// Describes the call that prints from the register: the entry to open and its arguments, which are
// given by position. DcfgPnObrazac 2 picks the second form, and every other value the first.
core::EntryCall RegisterPrintCall(RegisterPrint kind, int DcfgPnObrazac, qint64 employee,
                                  const QDate &date, qint64 number, const QString &pdfFile)
{
    const QString entry =
        DcfgPnObrazac == 2 ? u"pn_i_pn_obr2.Form_Init"_s : u"pn_i_pn_obr1.Form_Init"_s;
    // A blank form belongs to no order, so the employee, dates and numbers are all 0 and the mode
    // alone tells the called form what to print.
    if (kind == RegisterPrint::BlankForm)
        return {entry, {BlankFormMode, 0, 0, 0, 0, 0, false, QString()}};
    const bool mail = kind == RegisterPrint::Mail;
    // The date and the number are each passed twice, as the lower and the upper end of the range,
    // which narrows the selection to this one order. The PDF file goes along only for mail and is
    // dropped for the other kinds, even when the caller gave one.
    return {entry, {0, employee, date, date, number, number, mail, mail ? pdfFile : QString()}};
}

// Collects what the print needs from the running application. Without application services the
// setup holds just the layout and the defaults of its other fields; without a current company the
// year and the company texts keep their defaults.
OrderPrintSetup CurrentOrderPrintSetup(OrderLayout layout)
{
    OrderPrintSetup setup;
    setup.layout = layout;
    if (!core::AppServices::exists())
        return setup;
    const core::AppServices &app = core::app();
    if (app.CurrentCompany) {
        setup.year = app.CurrentCompany->CompanyGod.toInt();
        setup.companyName = app.CurrentCompany->CompanyNaz;
        setup.companyStreet = app.CurrentCompany->CompanyUli;
        setup.companyPostalCode = app.CurrentCompany->CompanyPtt;
        setup.companyPlace = app.CurrentCompany->CompanyMje;
    }
    setup.DcfgPnIrb = app.settings.DcfgPnIrb;
    setup.DcfgVal = app.settings.DcfgVal;
    setup.DcfgKor = app.settings.DcfgKor;
    setup.DcfgPnRelacija = app.settings.DcfgPnRelacija;
    // Has to come after the year is set above, because the euro settings are asked for that year.
    setup.euro = EuroSettings(app.settings, setup.year);
    return setup;
}

OrderDocument::OrderDocument(report::ReportDocument &doc, core::SyLibClsDataBase &db,
                             OrderPrintSetup setup)
    : m_doc(doc)
    , m_db(db)
    , m_setup(std::move(setup))
{}

OrderDocument::~OrderDocument() = default;

// Opens the orders PrintOrders will walk, in ascending order number, replacing an earlier
// selection. A year that yields no table name is refused before a statement is built. An empty
// result is a success here, and PrintOrders then prints nothing.
Status OrderDocument::OpenOrders(const OrderSelection &selection)
{
    const QString table = OrderTableName(m_setup.year);
    if (table.isEmpty())
        return core::Failure{PrintReadFailed, u"Radna godina %1 nije valjana."_s.arg(m_setup.year)};
    // The upper date bound is the next day, so an order dated on the last day with a time
    // of day is still in.
    // A time of day of 00:00 is stored on the zero date, which the recordset reads as no
    // date; a flag per time field tells it apart from a time never entered.
    QString sql = u"SELECT *"_s;
    // One extra column per time field, 1 when the database holds a value and 0 when it holds null.
    // orderValue reads these flags.
    for (const OrderField &f : OrderRecord())
        if (f.kind == OrderInputKind::Time)
            sql += u", CASE WHEN "_s + f.name + u" IS NULL THEN 0 ELSE 1 END AS "_s +
                   storedFlag(f.name);
    // A table name cannot be a bound parameter, so it is put into the text; the selection's values
    // are all bound.
    sql += u" FROM "_s + table + u" WHERE "_s;
    QVariantList params;
    // The placeholders are filled by position, so the employee must be added to the parameters
    // before the dates and numbers, just as its condition stands before theirs.
    if (selection.employee) {
        sql += u"PNAL_ZAP = ? AND "_s;
        params << *selection.employee;
    }
    sql += u"PNAL_DAT >= ? AND PNAL_DAT < ? AND PNAL_RBR >= ? AND PNAL_RBR <= ? "
           u"ORDER BY PNAL_RBR"_s;
    // With a last day of 31 January the bound value is 1 February and the comparison is "less
    // than", so 31 January at 14:30 is still selected.
    params << selection.dateFrom << selection.dateTo.addDays(1) << selection.numberFrom
           << selection.numberTo;
    m_orders.close();
    if (!m_orders.open(m_db, sql, params))
        return core::recordsetFailure(m_orders.lastError(), PrintReadFailed);
    return {};
}

// Prints the opened orders one after another, or a single blank form. With no open recordset, or
// an empty one, it succeeds without printing. The totals are members that printOrder clears for
// each order, so after the run they belong to the last order printed and are no sum over the
// selection.
Status OrderDocument::PrintOrders()
{
    AdvanceTotal = PerDiemTotal = TransportTotal = OtherCostTotal = Money();
    if (!blankForm()) {
        if (!m_orders.isOpen() || m_orders.recordCount() == 0)
            return {};
        m_orders.moveFirst();
    }
    // A blank form enters the loop without a recordset and leaves it at the break after one pass.
    while (blankForm() || !m_orders.isEOF()) {
        if (Status s = printOrder(); !s)
            return s;
        // The abort is looked at between orders, so an order already begun is finished first.
        if (blankForm() || m_doc.isAborted())
            break;
        // The move comes before the page break, so that a new page is started only when another
        // order follows and the document does not end with an empty page.
        m_orders.moveNext();
        if (m_orders.isEOF())
            break;
        m_doc.newPage();
    }
    return {};
}

// Prints the order the recordset stands on, in a fixed sequence: employee, order page, totals,
// statement. The order page needs the employee, and the sections need the totals.
Status OrderDocument::printOrder()
{
    // addTotals adds onto these members, so without the reset the costs of the previous order
    // would be carried into this one.
    AdvanceTotal = PerDiemTotal = TransportTotal = OtherCostTotal = Money();
    if (!blankForm())
        if (Status s = LookUpEmployee(); !s)
            return s;
    // Set again for each order, because the pages and sections before it change the settings of
    // the document.
    m_doc.setFontSize(10);
    m_doc.setTextAlign(LeftMiddle);
    // Layout 1 prints both parts in one flow; layout 2 the chosen pages, each on its own.
    const bool flow = m_setup.layout == OrderLayout::One;
    // Layout 1 ignores Pages and prints both parts. In layout 2, BothPages prints both, and
    // FirstPageOnly or SecondPageOnly leaves the other out.
    const bool orderPage = flow || Pages == BothPages || Pages == FirstPageOnly;
    const bool statement = flow || Pages == BothPages || Pages == SecondPageOnly;
    if (orderPage)
        if (Status s = PrintOrderPage(); !s)
            return s;
    if (!statement)
        return {};
    // The break separates the two parts of layout 2. When the statement is printed alone there is
    // no page before it to leave.
    if (!flow && Pages == BothPages)
        m_doc.newPage();
    // Must run before the sections, which print the totals beside their last row. On a blank form
    // the totals stay at zero.
    if (!blankForm())
        if (Status s = addTotals(); !s)
            return s;
    if (Status s = PrintStatementHeading(); !s)
        return s;
    return printSections();
}

// Runs the sections in the order they stand on paper and stops at the first failure. PrintPerDiems
// has to stay first, since the line settings it makes also shape the tables of the sections after
// it.
Status OrderDocument::printSections()
{
    for (Status (OrderDocument::*section)() :
         {&OrderDocument::PrintPerDiems, &OrderDocument::PrintTransportCosts,
          &OrderDocument::PrintVehicleBlock, &OrderDocument::PrintOtherCosts,
          &OrderDocument::PrintTotals, &OrderDocument::PrintSignatures,
          &OrderDocument::PrintTripReport})
        if (Status s = (this->*section)(); !s)
            return s;
    return {};
}

// Sums the advance and the three groups of cost fields of the current order into the total
// members, which printOrder has just cleared.
Status OrderDocument::addTotals()
{
    // Adds one field to one total. A sum too large for Money ends the print with a message naming
    // the field and the order number, and the total keeps its last valid value.
    auto add = [this](Money &total, const QString &field) -> Status {
        const std::optional<Money> sum = Money::checkedAdd(total, m_orders.money(field));
        if (!sum)
            return core::amountTooLarge(
                u"%1 u nalogu %2"_s.arg(field, m_orders.text(u"PNAL_RBR"_s)));
        total = *sum;
        return {};
    };
    // The first per-diem field carries no block number: PNAL_DNIZD, then PNAL_DN2IZD to
    // PNAL_DN7IZD. The names must match those perDiemField builds.
    QStringList perDiems{u"PNAL_DNIZD"_s};
    for (int b = 2; b <= 7; ++b)
        perDiems << u"PNAL_DN%1IZD"_s.arg(b);
    QStringList transport, other;
    // Seven transport entries and six other costs, the same counts PrintTransportCosts and
    // PrintOtherCosts go through. A new entry has to be added in both places.
    for (int r = 1; r <= 7; ++r)
        transport << u"PNAL_PT%1IZ"_s.arg(r);
    for (int r = 1; r <= 6; ++r)
        other << u"PNAL_OT%1IZ"_s.arg(r);
    if (Status s = add(AdvanceTotal, u"PNAL_PJM"_s); !s)
        return s;
    // The list holds pointers, so the additions reach the members themselves and not copies of
    // them.
    for (const auto &[total, fields] :
         {std::pair<Money *, const QStringList *>{&PerDiemTotal, &perDiems},
          {&TransportTotal, &transport},
          {&OtherCostTotal, &other}})
        for (const QString &field : *fields)
            if (Status s = add(*total, field); !s)
                return s;
    return {};
}

// Fills m_employee for the current order. An employee number that is not in the register is no
// failure; the order then prints with empty employee fields, and just a failed read stops it.
Status OrderDocument::LookUpEmployee()
{
    // Cleared before anything can return, or an order without an employee would show the one of
    // the order before it.
    m_employee = Employee();
    const QVariant code = m_orders.value(u"PNAL_ZAP"_s);
    // An order without an employee prints empty employee fields.
    if (code.isNull())
        return {};
    core::Recordset rs;
    if (!rs.open(m_db,
                 u"SELECT DZAP_MB,DZAP_IME,DZAP_PRE,DZAP_MPR,DZAP_ZAN,DZAP_RMJ FROM DZAP "
                 u"WHERE DZAP_MB = ?"_s,
                 {code.toLongLong()}))
        return core::recordsetFailure(rs.lastError(), PrintReadFailed);
    // The values are assigned by position, so their sequence must match that of the fields in
    // Employee.
    if (rs.recordCount() > 0)
        m_employee = {rs.text(u"DZAP_IME"_s), rs.text(u"DZAP_PRE"_s), rs.text(u"DZAP_MPR"_s),
                      rs.text(u"DZAP_ZAN"_s), rs.text(u"DZAP_RMJ"_s)};
    return {};
}

// The order number as printed. With number 15 and an order dated in 2024 it gives "15", or
// "15/2024" with the year. The year comes from the date of the order, not from the working year;
// without a date the slash stands alone at the end.
QString OrderDocument::numberText(bool withYear) const
{
    // Numbers are switched off: ten blanks are returned instead, and the year is left out too,
    // even when it was asked for.
    if (m_setup.DcfgPnIrb == 0)
        return Blanks10;
    const QVariant number = m_orders.value(u"PNAL_RBR"_s);
    // A null number and the number 0 are both treated as not yet given and print as empty.
    QString text = number.isNull() || number.toLongLong() == 0
                       ? QString()
                       : QString::number(number.toLongLong());
    if (withYear) {
        const QDate date = printDateOf(m_orders.value(u"PNAL_DAT"_s));
        text += u'/' + (date.isValid() ? date.toString(u"yyyy"_s) : QString());
    }
    return text;
}

Status OrderDocument::PrintOrderPage()
{
    return m_setup.layout == OrderLayout::One ? printOrderPageOne() : printOrderPageTwo();
}

// The order page of layout 1: company, order title and number at the top, then label-over-value
// boxes for the person and the trip, then the signature lines. It leaves no page break behind,
// since the statement follows on the same page.
Status OrderDocument::printOrderPageOne()
{
    const bool blank = blankForm();
    // The data goes through this and the labels do not, so a blank form keeps its labels and loses
    // just the values.
    auto value = [blank](const QString &text) { return blank ? QString() : text; };
    const QString fullName = m_employee.firstName.trimmed() + u' ' + m_employee.surname.trimmed();

    Table company(m_doc, report::ReportBorderNone, 4, {u"35%"_s, u"30%"_s, u"35%"_s});
    company.size(0, 0, 10).grey(0, 1).align(0, 2, CenterMiddle).grey(0, 3);
    company.text(1, 1, T(u"trgovačko društvo - ustanova"_s)).size(1, 1, 7);
    company.text(2, 1, value(T(core::rightTrimmed(m_setup.companyName))));
    company.text(3, 1, value(T(core::rightTrimmed(m_setup.companyStreet))));
    company.text(4, 1,
                 value(T(core::rightTrimmed(m_setup.companyPostalCode) + u' ' +
                         core::rightTrimmed(m_setup.companyPlace))));
    company.text(3, 2, u"NALOG"_s).text(4, 2, T(u"ZA SLUŽBENO PUTOVANJE"_s));
    company.text(1, 3, u"mjesto i datum"_s).size(1, 3, 7);
    company.text(2, 3,
                 value(T(core::rightTrimmed(m_orders.text(u"PNAL_MJE"_s))) + u", "_s +
                       dateText(m_orders.value(u"PNAL_DAT"_s))));
    company.text(3, 3, u"broj"_s).size(3, 3, 7);
    company.text(4, 3, value(numberText(false))).size(4, 3, 12).bold(4, 3);
    company.end();
    // The small size is for the three paragraphs that follow and is put back to 10 after them,
    // because it belongs to the document and not to a table.
    m_doc.setFontSize(7);
    m_doc.paragraph(u" "_s);
    m_doc.paragraph(T(u"Određujem da:"_s));
    m_doc.paragraph(u" "_s);
    m_doc.setFontSize(10);

    // Label over value in the grey columns, narrow gaps between them.
    auto labelled = [&](std::initializer_list<QString> widths,
                        std::initializer_list<std::pair<QString, QString>> cells) {
        Table t(m_doc, report::ReportBorderNone, 2, widths);
        t.size(0, 0, 10);
        int c = 1;
        for (const auto &[label, text] : cells) {
            t.grey(0, c).text(1, c, label).size(1, c, 7).text(2, c, value(text));
            // Steps over the gap column, which gets neither text nor colour.
            c += 2;
        }
        t.end();
        m_doc.paragraph(u" "_s);
    };
    const std::initializer_list<QString> personWidths{u"65%"_s, u"1%"_s, u"34%"_s};
    labelled(personWidths,
             {{u"ime i prezime"_s, fullName}, {u"zanimanje"_s, m_employee.occupation}});
    labelled(personWidths, {{T(u"prebivalište"_s), T(m_employee.residence)},
                            {u"na radnom mjestu"_s, T(m_employee.workplace)}});
    labelled({u"20%"_s, u"1%"_s, u"25%"_s, u"1%"_s, u"53%"_s},
             {{T(u"službeno otputuje dana"_s), dateText(m_orders.value(u"PNAL_DOD"_s))},
              {u"u mjesto"_s, T(m_orders.text(u"PNAL_REL"_s))},
              {T(u"sa zadaćom"_s), T(m_orders.text(u"PNAL_ZAD"_s))}});

    Table signatures(m_doc, report::ReportBorderNone, 2, {u"35%"_s, u"30%"_s, u"35%"_s});
    signatures.size(0, 0, 10);
    // The rule to sign on is a row of underscores in the text, as the table itself has no border.
    signatures.text(1, 1, underscores(43)).size(1, 1, 7).align(1, 1, LeftBottom);
    signatures.text(2, 1, u"datum i potpis primatelja"_s).size(2, 1, 7).align(2, 1, CenterMiddle);
    signatures.text(1, 2, u"M.P."_s).align(1, 2, CenterMiddle);
    signatures.text(1, 3, underscores(43)).size(1, 3, 7).align(1, 3, RightBottom);
    signatures.text(2, 3, u"potpis odgovorne osobe"_s).size(2, 3, 7).align(2, 3, CenterMiddle);
    signatures.end();
    m_doc.paragraph(u" "_s);
    return {};
}

// The vehicle as shown on the order page of layout 2: its registered name, or the text of the
// order when the register has no such code. An order without a vehicle gives an empty text and no
// query is made.
core::Result<QString> OrderDocument::vehicleText()
{
    const QString typed = m_orders.text(u"PNAL_VPS"_s);
    if (typed.isEmpty())
        return QString();
    core::Recordset rs;
    if (!rs.open(m_db, u"SELECT * FROM DVPS WHERE DVPS_SIF = ?"_s, {core::boundKey(typed, 20)}))
        return core::recordsetFailure(rs.lastError(), PrintReadFailed);
    return rs.recordCount() > 0 ? rs.text(u"DVPS_NAZ"_s) : typed;
}

// The order page of layout 2, built from many small tables, since each line of the form has its
// own column widths and rule. The helper lambdas open and end one table each and then add the
// empty lines below it.
Status OrderDocument::printOrderPageTwo()
{
    const bool blank = blankForm();
    // On a blank form a value becomes a single blank, and the labels are printed as usual.
    auto value = [blank](const QString &text) { return blank ? u" "_s : text; };
    auto blankLines = [this](int n) {
        for (int i = 0; i < n; ++i)
            m_doc.paragraph(u" "_s);
    };
    // A block of label and value cells: labels plain, values bold, both 10 points and
    // left-middle; an empty width list is one full-width column.
    enum Kind { Label, Value };
    auto block = [&](int border, int tableLine, std::initializer_list<QString> widths,
                     std::initializer_list<std::pair<Kind, QString>> cells, int linesAfter) {
        // The table line is a setting of the document, so each helper sets the one it needs before
        // it opens its table and does not rely on what the previous one left.
        m_doc.setTableLine(tableLine);
        Table t(m_doc, border, 1, widths);
        int c = 0;
        for (const auto &[kind, text] : cells) {
            ++c;
            t.text(1, c, kind == Value ? value(text) : text).size(1, c, 10).align(1, c, LeftMiddle);
            if (kind == Value)
                t.bold(1, c);
        }
        t.end();
        blankLines(linesAfter);
    };
    // The small explanation under the rule of the block above.
    auto caption = [&](std::initializer_list<QString> widths, int col, const QString &text,
                       int linesAfter) {
        m_doc.setTableLine(2);
        Table t(m_doc, report::ReportBorderRuleAbove, 1, widths);
        t.size(0, 0, 7).align(0, 0, CenterMiddle).text(1, col, text);
        t.end();
        blankLines(linesAfter);
    };
    // `rows` has to cover the texts given, as text r goes into row r + 1 of the single column.
    auto note = [&](int rows, double points, int align, const QStringList &texts, int linesAfter) {
        m_doc.setTableLine(0);
        Table t(m_doc, report::ReportBorderNone, rows, {u"100%"_s});
        t.size(0, 0, points).align(0, 0, align);
        for (int r = 0; r < texts.size(); ++r)
            t.text(r + 1, 1, texts.at(r));
        t.end();
        blankLines(linesAfter);
    };
    const QString full = u"100%"_s;
    const QString place = core::rightTrimmed(m_setup.companyPlace);

    m_doc.setTableLine(0);
    {
        Table t(m_doc, report::ReportBorderNone, 1, {full});
        t.text(1, 1, value(T(core::rightTrimmed(m_setup.companyName) + u' ' + place)))
            .size(1, 1, 10)
            .bold(1, 1)
            .align(1, 1, CenterMiddle);
        t.end();
    }
    caption({full}, 1, u"(naziv ustanove - organizacije)"_s, 1);
    m_doc.setTableLine(0);
    {
        Table t(m_doc, report::ReportBorderNone, 1, {full});
        t.text(1, 1, value(T(place) + u", "_s + dateText(m_orders.value(u"PNAL_DAT"_s))))
            .size(1, 1, 10)
            .bold(1, 1)
            .align(1, 1, CenterMiddle);
        t.end();
    }
    caption({full}, 1, u"(mjesto i datum)"_s, 1);
    // A small reference mark, pushed to the right by blanks. The marks 1, 2 and 3 on this page
    // point to the three notes printed near its foot.
    note(1, 5, LeftBottom, {QString(15, u' ') + u'1'}, 0);
    block(report::ReportBorderBottom, 2, {u"8%"_s, u"20%"_s},
          {{Label, u"Broj"_s}, {Value, numberText(true)}}, 2);
    note(1, 5, LeftBottom, {QString(190, u' ') + u'2'}, 0);
    m_doc.setTableLine(0);
    {
        Table t(m_doc, report::ReportBorderNone, 1, {full});
        t.text(1, 1, u"PUTNI NALOG"_s).size(1, 1, 14).align(1, 1, CenterMiddle);
        t.end();
        blankLines(3);
    }
    const std::initializer_list<QString> quarter{u"25%"_s, u"75%"_s};
    block(report::ReportBorderNone, 0, quarter,
          {{Label, T(u"Određujem da"_s)},
           {Value, T(m_employee.firstName.trimmed() + u' ' + m_employee.surname.trimmed())}},
          0);
    caption(quarter, 2, u"(ime i prezime)"_s, 1);
    block(report::ReportBorderBottom, 2, quarter,
          {{Label, u"zvanje"_s}, {Value, T(m_employee.occupation)}}, 1);
    block(report::ReportBorderBottom, 2, quarter,
          {{Label, u"na radnom mjestu"_s}, {Value, T(m_employee.workplace)}}, 1);
    // The words after the date are part of the value, so they disappear with it on a blank form.
    block(report::ReportBorderBottom, 2, {u"25%"_s, u"25%"_s, u"5%"_s, u"45%"_s},
          {{Label, T(u"službeno otputuje dana"_s)},
           {Value, dateText(m_orders.value(u"PNAL_DOD"_s)) + u". godine"_s},
           {Label, u"u"_s},
           {Value, T(m_orders.text(u"PNAL_REL"_s))}},
          1);
    block(report::ReportBorderBottom, 2, quarter,
          {{Label, T(u"sa zadaćom"_s)}, {Value, T(m_orders.text(u"PNAL_ZAD"_s))}}, 1);
    block(report::ReportBorderBottom, 2, {full}, {{Label, u" "_s}}, 2);

    // Both the day of departure and the day of return count: 10 to 12 March is 2 days apart, plus
    // 1 gives 3, and a trip within one day gives 1. If either date is missing, the number is left
    // out.
    QString days;
    const QDate departure = printDateOf(m_orders.value(u"PNAL_DOD"_s));
    const QDate back = printDateOf(m_orders.value(u"PNAL_DDO"_s));
    if (departure.isValid() && back.isValid())
        days = QString::number(departure.daysTo(back) + 1);
    block(report::ReportBorderBottom, 2, {u"25%"_s, u"5%"_s, u"70%"_s},
          {{Label, T(u"Putovanje može trajati"_s)}, {Value, days}, {Label, u"dana."_s}}, 1);

    QString vehicle;
    // A blank form has no order to read the vehicle from, so the look-up is skipped.
    if (!blank) {
        const core::Result<QString> found = vehicleText();
        if (!found)
            return found.failure();
        vehicle = found.value();
    }
    block(report::ReportBorderBottom, 2, quarter,
          {{Label, u"Odobravam upotrebu"_s}, {Value, T(vehicle)}}, 0);
    caption(quarter, 2, u"(vrsta prijevoznog sredstva)"_s, 2);
    block(report::ReportBorderBottom, 2, quarter,
          {{Label, T(u"Troškovi putovanja terete"_s)}, {Value, T(m_orders.text(u"PNAL_TERET"_s))}},
          2);
    // An advance never entered is told apart from one entered as zero: the first leaves the amount
    // out, the second prints 0,00.
    const QString advance =
        m_orders.isNull(u"PNAL_PJM"_s) ? QString() : m_orders.money(u"PNAL_PJM"_s).toCroatian(2);
    block(report::ReportBorderBottom, 2, {u"50%"_s, u"50%"_s},
          {{Label, u"Odobravam isplatu predujma u IZNOSU od"_s},
           {Value, advance + u' ' + m_setup.DcfgVal + u'.'}},
          2);
    note(1, 5, LeftBottom, {u"3"_s}, 0);
    m_doc.setTableLine(2);
    {
        Table t(m_doc, report::ReportBorderNone, 1, {full});
        t.text(1, 1,
               T(u"Nakon povratka u roku od tri dana treba izvršiti obračun ovog putovanja i "
                 u"podnijeti pismeno izvješće o izvršenju zadaće."_s))
            .size(1, 1, 10)
            .align(1, 1, LeftMiddle);
        t.end();
        blankLines(3);
    }
    // The notes the small marks above refer to, one per row, so the row count of 3 goes with the
    // three texts.
    note(3, 8.5, LeftMiddle,
         {T(u"1 Tekući broj iz knjige evidencije službenih putovanja"_s),
          T(u"2 Potrebne kopije (blagajni i dr.) na čistom papiru"_s),
          T(u"3 Pismeno izvješće podnosi se rukovoditelju, a kopija se prilaže računu"_s)},
         3);
    m_doc.setTableLine(0);
    Table sign(m_doc, report::ReportBorderNone, 2, {u"50%"_s, u"50%"_s});
    sign.size(0, 0, 7).align(0, 0, CenterMiddle);
    sign.text(1, 2, underscores(46)).text(2, 2, u"(potpis naredbodavca)"_s);
    sign.end();
    return {};
}

// Opens the statement of costs. Layout 1 continues on the page of the order and needs just a title
// bar; layout 2 stands on its own page, so it repeats the company and the order number and adds
// the dates of the statement and of the payment.
Status OrderDocument::PrintStatementHeading()
{
    if (m_setup.layout == OrderLayout::One) {
        Table t(m_doc, report::ReportBorderNone, 1, {u"100%"_s});
        t.size(0, 0, 10)
            .grey(0, 0)
            .text(1, 1, T(u"OBRAČUN PUTNIH TROŠKOVA"_s))
            .align(1, 1, CenterMiddle);
        t.end();
        m_doc.paragraph(u" "_s);
        return {};
    }
    m_doc.setTableLine(0);
    Table company(m_doc, report::ReportBorderBoxColumns, 2, {u"50%"_s, u"50%"_s});
    company.size(0, 0, 10).bold(0, 0).align(0, 1, LeftMiddle).align(0, 2, CenterMiddle);
    // The two branches differ in the title as well: the blank form leaves ten blanks where the
    // order number would stand.
    if (blankForm()) {
        company.text(2, 2, T(u"OBRAČUN PUTNOG NALOGA "_s) + Blanks10);
    } else {
        company.text(1, 1, T(m_setup.companyName));
        company.text(2, 1, T(m_setup.companyPlace + u", "_s + m_setup.companyStreet));
        company.text(2, 2, T(u"OBRAČUN PUTNOG NALOGA: "_s) + numberText(true));
    }
    company.end();
    Table dates(m_doc, report::ReportBorderBox, 2, {u"20%"_s, u"80%"_s});
    dates.size(0, 0, 10).align(0, 0, LeftMiddle);
    dates.text(1, 1, T(u"Datum obračuna:"_s)).text(2, 1, T(u"Datum isplate:"_s));
    // Without an order the two date cells stay empty for filling in by hand.
    if (!blankForm())
        dates.text(1, 2, dateText(m_orders.value(u"PNAL_DATOBR"_s)))
            .text(2, 2, dateText(m_orders.value(u"PNAL_DATISP"_s)));
    dates.end();
    m_doc.paragraph(u" "_s);
    m_doc.paragraph(u" "_s);
    return {};
}

namespace {

namespace FieldType = core::FieldType;

// Used for the amounts in the rows of the cost sections, so that unused rows stay empty and do not
// fill up with 0,00.
const QString OrderAmountPattern = u"###,###,##0.00;;#;#"_s;

// The field of per-diem block `block` (1 to 7): block 1 has no number in its names.
QString perDiemField(int block, const QString &suffix)
{
    // Block 1 with suffix IZD gives PNAL_DNIZD, and block 3 gives PNAL_DN3IZD.
    return block == 1 ? u"PNAL_DN"_s + suffix : u"PNAL_DN%1%2"_s.arg(block).arg(suffix);
}

// Decides whether a row has anything to show. A value that cannot be read as a number converts to
// 0 and so counts as zero.
bool isZeroOrNull(const QVariant &v)
{
    return v.isNull() || v.toDouble() == 0;
}

// Strips the blank character at both ends and nothing else; QString::trimmed() would take tabs and
// line breaks as well. Blanks inside stay: " A B " gives from 1 and to 4, hence "A B". In a text
// of blanks alone `from` reaches the end, and the result is empty.
QString trimmedBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == u' ')
        ++from;
    while (to > from && text.at(to - 1) == u' ')
        --to;
    return text.mid(from, to - from);
}

} // namespace

// Reads a field of the current order and gives a stored time of 00:00 back its value. The
// recordset shows such a time as null; when the flag selected by OpenOrders is 1, midnight on the
// zero date is returned in its place. A time never entered stays null.
QVariant OrderDocument::orderValue(const QString &field) const
{
    const QVariant v = m_orders.value(field);
    const QString flag = storedFlag(field);
    // Just the time fields have a flag column, so its presence is checked before it is read; other
    // fields return their null as it is.
    if (v.isNull() && m_orders.fieldIndex(flag) >= 0 && m_orders.value(flag).toInt() == 1)
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    return v;
}

// Goes through orderValue and not straight to the recordset, so that a stored midnight is printed
// as a time and not as an empty cell.
QString OrderDocument::fieldText(const QString &field, int type, const QString &pattern) const
{
    return core::formatGridValue(orderValue(field), type, pattern);
}

// A distance or odometer reading of zero counts as not filled in and leaves its cell empty, just
// as null does.
QString OrderDocument::distanceText(const QString &field, int type) const
{
    const QVariant v = m_orders.value(field);
    return isZeroOrNull(v) ? QString() : core::formatGridValue(v, type, QString());
}

// Layout 1 leaves a zero total empty, layout 2 prints 0,00.
QString OrderDocument::totalText(const Money &total) const
{
    return core::formatGridValue(QVariant::fromValue(total), FieldType::Currency,
                                 m_setup.layout == OrderLayout::One ? OrderAmountPattern
                                                                    : u"###,###,##0.00"_s);
}

void OrderDocument::blankParagraphs(int count)
{
    for (int i = 0; i < count; ++i)
        m_doc.paragraph(u" "_s);
}

// The bar over each cost section: its title and "UKUPNO" over the home currency, one box.
void OrderDocument::printHeadingBar(const QString &title)
{
    // The 16 % on the right is also the width of the total column in the cost tables, so the
    // totals line up under this bar. A change here has to be made in those tables too.
    Table t(m_doc, report::ReportBorderAll, 2, {u"84%"_s, u"16%"_s});
    t.size(0, 0, 8).bold(1, 0).align(0, 1, LeftMiddle).align(0, 2, RightMiddle);
    t.text(1, 1, title).text(1, 2, u"UKUPNO"_s).text(2, 2, m_setup.DcfgVal).join(2);
    t.end();
}

// The hours cell of one block. Empty hours give an empty cell in both ways of printing, before the
// times are even looked at.
QString OrderDocument::perDiemHours(int block) const
{
    if (m_orders.isNull(perDiemField(block, u"BRS"_s)))
        return QString();
    // The stored number of hours is the usual text; just layout 1 with DcfgKor 8 goes on to work
    // out a time span.
    if (m_setup.layout != OrderLayout::One || m_setup.DcfgKor != 8)
        return fieldText(perDiemField(block, u"BRS"_s), FieldType::Single, u"##0.00;;#;#"_s);
    // This profile shows the time between the two times of day, whole days not counted.
    const QVariant departure = orderValue(perDiemField(block, u"VOD"_s));
    const QVariant back = orderValue(perDiemField(block, u"VDO"_s));
    if (departure.isNull() || back.isNull())
        return QString();
    // The absolute value makes the result independent of which time is the later one: 08:00 and
    // 17:30 are 34200 seconds apart and print as 09:30. The span always stays under 24 hours, so
    // adding it to midnight below cannot run over into another day.
    const int seconds = std::abs(departure.toDateTime().time().secsTo(back.toDateTime().time()));
    const QDateTime span(QDate(1899, 12, 30), QTime(0, 0).addSecs(seconds));
    return core::formatGridValue(span, FieldType::Timestamp, u"hh:mm"_s);
}

// Section I: two heading rows and then one row for each per-diem block in use, with the section
// total beside the last of them. Block n stands in row n + 3, so the first is in row 4 and the
// seventh would be in row 10.
Status OrderDocument::PrintPerDiems()
{
    const bool one = m_setup.layout == OrderLayout::One;
    m_doc.setTableBorder(report::ReportBorderAll);
    // Never restored: they hold for every later table, on the next orders' pages too.
    m_doc.setTableLineSetting(1, 1);
    m_doc.setTableLineSetting(2, 21);
    m_doc.setTableLineSetting(3, 21);
    printHeadingBar(T(u"I. OBRAČUN DNEVNICA"_s));

    // Columns 1 to 11 share the heading bar's 84 %, the total column its 16 %.
    Table t(m_doc, report::ReportBorderAll, 4,
            {u"6%"_s, u"9%"_s, u"6%"_s, u"9%"_s, u"6%"_s, u"7%"_s, u"7%"_s, u"9%"_s, u"6%"_s,
             u"9%"_s, u"10%"_s, u"16%"_s});
    t.size(0, 0, one ? 7.5 : 8).align(0, 0, CenterMiddle);
    // Departure and return each span two columns, the date and the hour named in the row below, so
    // columns 3 and 5 get no text of their own here.
    t.text(1, 2, u"ODLAZAK"_s).span(1, 2, 2).text(1, 4, u"POVRATAK"_s).span(1, 4, 2);
    t.text(1, 6, u"broj"_s).text(1, 7, u"broj"_s).text(1, 8, u"visina"_s).text(1, 11, u"iznos"_s);
    const QString headings[] = {u"zemlja"_s,
                                u"datum"_s,
                                u"sat"_s,
                                u"datum"_s,
                                u"sat"_s,
                                u"sati"_s,
                                one ? u"dnevnica"_s : u"dnev."_s,
                                u"dnevnice"_s,
                                u"valuta"_s,
                                T(u"tečaj"_s),
                                u"dnevnice"_s,
                                QString()};
    for (int c = 1; c <= 12; ++c)
        t.text(2, c, headings[c - 1]);
    for (int c : {8, 11, 12})
        t.align(1, c, RightMiddle).align(2, c, RightMiddle);
    t.align(2, 10, RightMiddle).join(2);

    // One size per column, in column order. The last is larger because it holds the section total.
    static constexpr double sizes[] = {8, 8, 7.5, 8, 7.5, 8, 8, 8, 8, 8, 8, 10};
    // Formats a data row. It is applied to row 4 before the blank form returns, so the empty row
    // looks like a filled one.
    auto blockFormat = [&t](int row) {
        t.join(row);
        for (int c : {8, 10, 11, 12})
            t.align(row, c, RightMiddle);
        for (int c = 1; c <= 12; ++c)
            t.size(row, c, sizes[c - 1]);
        t.bold(row, 0);
    };
    blockFormat(4);
    if (blankForm()) {
        for (int c = 1; c <= 12; ++c)
            t.text(4, c, QString());
        t.end();
        blankParagraphs(one ? 1 : 2);
        return {};
    }

    // Block 1 always prints; a later block only with hours, and the last printed one carries
    // the total.
    auto hasHours = [this](int block) {
        return !isZeroOrNull(m_orders.value(perDiemField(block, u"BRS"_s)));
    };
    // The last block with hours, found before printing because the total goes into its row. With
    // hours in blocks 1, 2 and 4 the third is skipped and the total stands in row 7; with none
    // after the first it stays in row 4.
    int last = 1;
    for (int block = 2; block <= 7; ++block)
        if (hasHours(block))
            last = block;
    for (int block = 1; block <= 7; ++block) {
        if (block > 1 && !hasHours(block))
            continue;
        const int row = block + 3;
        if (block > 1) {
            // The table was opened with 4 rows, so a later block first extends it. The whole row
            // is centred before blockFormat sets its own columns to the right.
            t.rows(row).join(row).align(row, 0, CenterMiddle);
            blockFormat(row);
        }
        const auto f = [block](const char16_t *suffix) {
            return perDiemField(block, QString::fromUtf16(suffix));
        };
        t.text(row, 1, T(m_orders.text(f(u"ZOB"))));
        t.text(row, 2, fieldText(f(u"DOD"), FieldType::Date, u"dd.mm.yy"_s));
        t.text(row, 3, fieldText(f(u"VOD"), FieldType::Timestamp, u"hh:mm"_s));
        t.text(row, 4, fieldText(f(u"DDO"), FieldType::Date, u"dd.mm.yy"_s));
        t.text(row, 5, fieldText(f(u"VDO"), FieldType::Timestamp, u"hh:mm"_s));
        t.text(row, 6, perDiemHours(block));
        t.text(row, 7, fieldText(f(u"BRD"), FieldType::Single, u"###,###,##0.0;;#;#"_s));
        t.text(row, 8, fieldText(f(u"VDN"), FieldType::Currency, OrderAmountPattern));
        t.text(row, 9, m_orders.text(f(u"VAL")));
        t.text(row, 10, fieldText(f(u"TEC"), FieldType::Single, u"###,###,##0.0000;;#;#"_s));
        t.text(row, 11, fieldText(f(u"IZD"), FieldType::Currency, OrderAmountPattern));
        if (block == last)
            t.text(row, 12, totalText(PerDiemTotal))
                .size(row, 12, 10)
                .bold(row, 12)
                .align(row, 12, RightMiddle);
    }
    t.end();
    blankParagraphs(one ? 1 : 2);
    return {};
}

// Section II: the transport entries, with the section total beside the last one shown. Entries 1
// to 4 are always printed, even when empty, while 5 to 7 appear only with content. Entry n stands
// in row 2n + 2, so the first four take rows 4, 6, 8 and 10.
Status OrderDocument::PrintTransportCosts()
{
    const bool one = m_setup.layout == OrderLayout::One;
    // With DcfgPnRelacija 2 the route is one free description in one column; otherwise it takes
    // three columns, for the places from and to and the kind of transport.
    const bool described = m_setup.DcfgPnRelacija == 2;
    printHeadingBar(T(u"II. OBRAČUN PRIJEVOZNIH TROŠKOVA"_s));

    // The total is the last column and the amount the one before it, in both variants: 4 and 3
    // with a description, 6 and 5 without. The rest of the method counts on these two numbers.
    const int totalCol = described ? 4 : 6;
    const int amountCol = totalCol - 1;
    Table t(m_doc, report::ReportBorderAll, 10,
            described ? QStringList{u"62%"_s, u"10%"_s, u"12%"_s, u"16%"_s}
                      : QStringList{u"23%"_s, u"23%"_s, u"16%"_s, u"10%"_s, u"12%"_s, u"16%"_s});
    t.size(0, 0, described && one ? 7.5 : 8).align(0, 0, CenterMiddle);
    if (described) {
        t.align(0, 1, LeftMiddle);
        t.text(1, 1, u"RELACIJA"_s).text(1, 2, u"razred"_s).text(1, 3, u"iznos"_s);
        t.text(2, 1, u"opis relacije"_s).text(2, 2, u"(u km)"_s).text(2, 3, u"za prijevoz"_s);
    } else {
        t.text(1, 1, u"RELACIJA"_s).span(1, 1, 2).text(1, 3, u"vrsta prijevoznog"_s);
        t.text(1, 4, u"razred"_s).text(1, 5, u"iznos"_s);
        t.text(2, 1, u"od"_s).text(2, 2, u"do"_s).text(2, 3, u"sredstva"_s);
        t.text(2, 4, u"(u km)"_s).text(2, 5, u"za prijevoz"_s);
    }
    t.align(1, amountCol, RightMiddle).align(2, amountCol, RightMiddle).join(2);
    for (int r = 4; r <= 10; ++r)
        t.bold(r, 0);
    for (int r : {4, 6, 8, 10})
        t.join(r).align(r, amountCol, RightMiddle).align(r, totalCol, RightMiddle);
    // Prepared for the usual case in which the fourth entry is the last one and the total stands
    // in row 10.
    t.size(10, totalCol, 10).bold(10, totalCol);
    if (blankForm()) {
        t.end();
        blankParagraphs(one ? 1 : 0);
        return {};
    }

    // Entry 3 with suffix IZ reads PNAL_PT3IZ. Here the first entry has its number in the name
    // too, unlike the first per-diem block.
    const auto f = [](int n, const char16_t *suffix) {
        return u"PNAL_PT%1%2"_s.arg(n).arg(QString::fromUtf16(suffix));
    };
    // The place and kind texts alone are no content; a description is.
    auto hasContent = [&](int n) {
        return (described && !m_orders.text(f(n, u"RN")).isEmpty()) ||
               !isZeroOrNull(m_orders.value(f(n, u"RA"))) || !m_orders.money(f(n, u"IZ")).isZero();
    };
    auto fill = [&](int n) {
        const int row = 2 * n + 2;
        // The running column lets the distance and the amount follow directly after the text
        // columns, whether there is one of them or three.
        int c = 0;
        if (described) {
            t.text(row, ++c, T(m_orders.text(f(n, u"RN"))));
        } else {
            for (const char16_t *text : {u"RO", u"RD", u"VP"})
                t.text(row, ++c, T(m_orders.text(f(n, text))));
        }
        t.text(row, ++c, distanceText(f(n, u"RA"), FieldType::Single));
        t.text(row, ++c, fieldText(f(n, u"IZ"), FieldType::Currency, OrderAmountPattern));
    };
    // Starts at 4 because the first four entries are always shown. If just entry 6 of the later
    // ones has content, the total moves to row 14.
    int last = 4;
    for (int n = 5; n <= 7; ++n)
        if (hasContent(n))
            last = n;
    for (int n = 1; n <= 4; ++n)
        fill(n);
    for (int n = 5; n <= 7; ++n) {
        if (!hasContent(n))
            continue;
        const int row = 2 * n + 2;
        // The row count grows to the entry's own row, 12 for entry 5. The size for the whole table
        // is set before the total cell gets its larger one, which would otherwise be followed by
        // the general setting.
        t.rows(row).size(0, 0, 8);
        for (int c = 1; c < totalCol; ++c)
            t.bold(row, c);
        t.join(row);
        for (int c = 1; c <= totalCol; ++c)
            t.align(row, c, c >= amountCol ? RightMiddle : CenterMiddle);
        if (described)
            t.align(row, 1, LeftMiddle);
        t.size(row, totalCol, 10).bold(row, totalCol);
        fill(n);
    }
    t.text(2 * last + 2, totalCol, totalText(TransportTotal));
    t.end();
    blankParagraphs(one ? 1 : 0);
    return {};
}

// "code - name - registration" of the order's vehicle; the code alone when it is not
// registered.
core::Result<QString> OrderDocument::vehicleLine()
{
    const QString code = m_orders.text(u"PNAL_VPS"_s);
    core::Recordset rs;
    if (!rs.open(m_db, u"SELECT DVPS_SIF,DVPS_NAZ,DVPS_MOD,DVPS_REG FROM DVPS WHERE DVPS_SIF = ?"_s,
                 {core::boundKey(code, 20)}))
        return core::recordsetFailure(rs.lastError(), PrintReadFailed);
    // The line starts with the code of the order, and a name or registration is added just when
    // there is one, so no separator is left hanging: code ABC, name "kombi" and no registration
    // give "ABC - kombi".
    QString line = trimmedBlanks(code);
    if (rs.recordCount() > 0) {
        for (const QString &part :
             {trimmedBlanks(T(rs.text(u"DVPS_NAZ"_s))), trimmedBlanks(T(rs.text(u"DVPS_REG"_s)))})
            if (!part.isEmpty())
                line += u" - "_s + part;
    }
    return line;
}

// The order's vehicle with its odometer readings at the start and at the end, as a heading table
// and a value table.
Status OrderDocument::PrintVehicleBlock()
{
    const bool one = m_setup.layout == OrderLayout::One;
    const QStringList widths{u"62%"_s, u"10%"_s, u"12%"_s, u"16%"_s};
    // Both tables take their alignment from this and their widths from one list, so the readings
    // stand exactly under their headings.
    auto columns = [](Table &t) {
        t.align(0, 1, LeftMiddle);
        for (int c = 2; c <= 4; ++c)
            t.align(0, c, RightMiddle);
    };
    Table heading(m_doc, report::ReportBorderAll, 1, widths);
    heading.size(0, 0, 8);
    columns(heading);
    heading.text(1, 1, u"prijevozno sredstvo - stanje brojila"_s)
        .text(1, 2, T(u"početno"_s))
        .text(1, 3, T(u"završno"_s));
    heading.end();

    // Always four entries, one per column, as the loop below reads all four; the last column stays
    // without a value.
    QStringList cells{QString(), QString(), QString(), QString()};
    if (blankForm()) {
        // Layout 1 leaves two lines for handwriting.
        if (one)
            cells = {u"\n"_s, u"\n"_s, u"\n"_s, u"\n"_s};
    } else {
        const core::Result<QString> vehicle = vehicleLine();
        if (!vehicle)
            return vehicle.failure();
        cells = {vehicle.value(), distanceText(u"PNAL_PKMPS"_s, FieldType::Double),
                 distanceText(u"PNAL_ZKMPS"_s, FieldType::Double), QString()};
    }
    Table values(m_doc, report::ReportBorderAll, 1, widths);
    // The larger size applies to filled-in orders of layout 1 with DcfgKor 51; its blank form and
    // the other cases use 8.
    values.size(0, 0, one && m_setup.DcfgKor == 51 && !blankForm() ? 10 : 8);
    columns(values);
    values.bold(1, 0);
    for (int c = 1; c <= 4; ++c)
        values.text(1, c, cells.at(c - 1));
    values.end();
    blankParagraphs(one ? 1 : 2);
    return {};
}

// Section III: the other costs, laid out like the transport section, with entry n in row 2n + 2,
// the first four always shown and 5 and 6 only with content. Layout 1 also shows the amount in the
// currency of the cost, that currency and its rate; layout 2 has just the description and the
// final amount.
Status OrderDocument::PrintOtherCosts()
{
    const bool one = m_setup.layout == OrderLayout::One;
    printHeadingBar(T(u"III. OBRAČUN OSTALIH TROŠKOVA"_s));

    const int totalCol = one ? 6 : 3;
    Table t(m_doc, report::ReportBorderAll, 10,
            one ? QStringList{u"46%"_s, u"10%"_s, u"6%"_s, u"10%"_s, u"12%"_s, u"16%"_s}
                : QStringList{u"72%"_s, u"12%"_s, u"16%"_s});
    t.size(0, 0, one ? 7.5 : 8).align(0, 0, CenterMiddle);
    const QStringList headings =
        one ? QStringList{T(u"opis troška"_s), T(u"iznos troška"_s), u"valuta"_s,
                          T(u"tečaj"_s),       T(u"iznos troška"_s), QString()}
            : QStringList{T(u"opis troška"_s), T(u"iznos troška"_s), QString()};
    const std::vector<int> headingAlign = one ? std::vector{LeftMiddle,  RightMiddle, CenterMiddle,
                                                            RightMiddle, RightMiddle, CenterMiddle}
                                              : std::vector{LeftMiddle, RightMiddle, CenterMiddle};
    const std::vector<int> dataAlign = one ? std::vector{LeftMiddle,  RightMiddle, CenterMiddle,
                                                         RightMiddle, RightMiddle, RightMiddle}
                                           : std::vector{LeftMiddle, RightMiddle, RightMiddle};
    // The headings and both alignment lists have one item per column and are read by column number
    // less 1, so a new column needs an entry in each of them and in the widths.
    for (int c = 1; c <= totalCol; ++c)
        t.text(2, c, headings.at(c - 1)).align(2, c, headingAlign[std::size_t(c - 1)]);
    t.join(2);
    // Shared by the four fixed rows and the added ones, so that both come out alike.
    auto dataRow = [&](int row) {
        t.join(row);
        for (int c = 1; c <= totalCol; ++c)
            t.align(row, c, dataAlign[std::size_t(c - 1)]);
    };
    for (int r = 4; r <= 10; ++r)
        t.bold(r, 0);
    for (int r : {4, 6, 8, 10})
        dataRow(r);
    t.size(10, totalCol, 10).bold(10, totalCol);
    if (blankForm()) {
        t.end();
        blankParagraphs(one ? 1 : 2);
        return {};
    }

    const auto f = [](int n, const char16_t *suffix) {
        return u"PNAL_OT%1%2"_s.arg(n).arg(QString::fromUtf16(suffix));
    };
    // A description is enough to show an entry, even when its amount is zero.
    auto hasContent = [&](int n) {
        return !m_orders.money(f(n, u"IZ")).isZero() || !m_orders.text(f(n, u"OT")).isEmpty();
    };
    auto fill = [&](int n) {
        const int row = 2 * n + 2;
        t.text(row, 1, T(m_orders.text(f(n, u"OT"))));
        if (one) {
            t.text(row, 2, fieldText(f(n, u"IZV"), FieldType::Currency, OrderAmountPattern));
            t.text(row, 3, m_orders.text(f(n, u"VAL")));
            t.text(row, 4,
                   fieldText(f(n, u"TEC"), FieldType::Single, u"###,###,##0.000000;;#;#"_s));
        }
        // The amount that enters the section total always stands just left of the total column:
        // column 5 in layout 1, column 2 in layout 2.
        t.text(row, totalCol - 1, fieldText(f(n, u"IZ"), FieldType::Currency, OrderAmountPattern));
    };
    // Works as in the transport section: with content in entry 5 and none in 6, the total goes
    // into row 12.
    int last = 4;
    for (int n = 5; n <= 6; ++n)
        if (hasContent(n))
            last = n;
    for (int n = 1; n <= 4; ++n)
        fill(n);
    for (int n = 5; n <= 6; ++n) {
        if (!hasContent(n))
            continue;
        const int row = 2 * n + 2;
        t.rows(row).size(0, 0, 8);
        dataRow(row);
        for (int c = 1; c < totalCol; ++c)
            t.bold(row, c);
        t.size(row, totalCol, 10).bold(row, totalCol);
        fill(n);
    }
    t.text(2 * last + 2, totalCol, totalText(OtherCostTotal));
    t.end();
    blankParagraphs(one ? 1 : 2);
    return {};
}

// Tells whether the totals are also shown in the other currency: the changeover mode must be 1,
// and the working year must lie before the euro or be the changeover year itself.
bool OrderDocument::euroPeriod() const
{
    const QString year = QString::number(m_setup.year);
    return m_setup.euro.EuroChangeoverMode == 1 &&
           (common::sy_util::IsYearBeforeEuro(year, m_setup.euro) ||
            common::sy_util::IsEuroChangeoverYear(year, m_setup.euro));
}

// Closes the statement with all costs, the advance paid and the difference between them. The
// difference is costs less advance, so it is negative when money has to be returned: costs of 120
// and an advance of 150 leave -30.
Status OrderDocument::PrintTotals()
{
    const bool layoutOne = m_setup.layout == OrderLayout::One;
    const std::optional<Money> perDiemsAndTransport =
        Money::checkedAdd(PerDiemTotal, TransportTotal);
    const std::optional<Money> grand =
        perDiemsAndTransport ? Money::checkedAdd(*perDiemsAndTransport, OtherCostTotal)
                             : std::nullopt;
    // Each step passes on an empty result when the one before it overflowed, so the single test
    // below covers all three calculations.
    const std::optional<Money> balance =
        grand ? Money::checkedSub(*grand, AdvanceTotal) : std::nullopt;
    if (!balance)
        return core::amountTooLarge(
            u"ukupni troškovi naloga %1"_s.arg(m_orders.text(u"PNAL_RBR"_s)));

    // The middle column starts with no width and is reserved for the amounts in the other
    // currency.
    Table t(m_doc, report::ReportBorderAll, 3, {u"84%"_s, u"0%"_s, u"16%"_s});
    t.size(0, 0, 10).bold(0, 0).align(0, 0, RightMiddle);
    t.text(1, 1, T(u"SVEUKUPNI TROŠKOVI (I+II+III)"_s));
    t.text(2, 1, T(u"ISPLAĆENI PREDUJAM"_s));
    t.text(3, 1, u"OSTAJE ZA ISPLATU/POVRAT"_s);
    const Money amounts[] = {*grand, AdvanceTotal, *balance};
    if (!blankForm()) {
        for (int r = 0; r < 3; ++r)
            t.text(r + 1, 3, amountText(amounts[r], layoutOne));
    }
    const bool period = euroPeriod();
    if (period && !blankForm()) {
        // The 16 % for the second currency are taken from the label column, 84 to 68, so the
        // amounts on the right stay under the totals of the sections.
        t.width(1, u"68%"_s).width(2, u"16%"_s).width(3, u"16%"_s);
        const QString year = QString::number(m_setup.year);
        const QString code = common::sy_util::GetOtherCurrencyCode(year, m_setup.euro);
        for (int r = 0; r < 3; ++r) {
            const core::Result<Money> other =
                common::sy_util::ConvertToOtherCurrency(amounts[r], year, m_setup.euro);
            if (!other)
                return other.failure();
            // In layout 1 a zero amount prints as nothing, so its currency code is left out too;
            // layout 2 prints 0,00 and keeps the code.
            const bool withCode = !layoutOne || !amounts[r].isZero();
            t.text(r + 1, 2,
                   amountText(other.value(), layoutOne) + u' ' + (withCode ? code : QString()));
        }
    }
    t.end();
    // Depends on the period alone, so a blank form carries the note with the conversion rate as
    // well, though it has no amounts to convert.
    if (period) {
        m_doc.paragraph(u" "_s);
        m_doc.setTableBorder(report::ReportBorderNone);
        m_doc.startTable();
        m_doc.addTableRow(u"<100%"_s, QString(), T(u"Razdoblje uvođenja eura"_s));
        m_doc.addTableRow(u"<100%"_s, QString(),
                          T(u"Fiksni tečaj konverzije:"_s) + u"1EUR"_s + u'=' +
                              m_setup.euro.EuroConversionRate.toCroatian(5, false) + u"KN"_s);
        m_doc.setTableCell(ReportTableSetting::FontSize, 0, 0, 7);
        m_doc.endTable();
    }
    m_doc.paragraph(u" "_s);
    return {};
}

// The signature lines at the end of the statement, the same in both layouts: first the place, the
// stamp and the responsible person, then three signatures side by side.
Status OrderDocument::PrintSignatures()
{
    // The underscores after the place leave room for writing by hand. On a blank form the whole
    // text is left out, place and rule alike.
    const QString place =
        blankForm() ? QString()
                    : T(core::rightTrimmed(m_setup.companyPlace)) + u", "_s + underscores(20);
    // The cells are written by position below: row, column, alignment, size, text.
    struct Cell
    {
        int row, col, align;
        double size;
        QString text;
    };
    // The first row holds the rules and the second the words under them. Cells not listed stay
    // empty, as the first table does under its place.
    auto signatureTable = [this](std::initializer_list<Cell> cells) {
        Table t(m_doc, report::ReportBorderNone, 2, {u"33%"_s, u"34%"_s, u"33%"_s});
        t.size(0, 0, 10);
        for (const Cell &c : cells)
            t.text(c.row, c.col, c.text).align(c.row, c.col, c.align).size(c.row, c.col, c.size);
        t.end();
        m_doc.paragraph(u" "_s);
    };
    signatureTable({{1, 1, LeftBottom, 8, place},
                    {1, 2, CenterMiddle, 10, u"M.P."_s},
                    {1, 3, RightBottom, 7, underscores(40)},
                    {2, 3, CenterMiddle, 7, u"potpis odgovorne osobe"_s}});
    signatureTable({{1, 1, LeftBottom, 7, underscores(40)},
                    {2, 1, CenterMiddle, 7, u"likvidator"_s},
                    {1, 2, CenterBottom, 7, underscores(40)},
                    {2, 2, CenterMiddle, 7, u"isplatio blagajnik"_s},
                    {1, 3, RightBottom, 7, underscores(40)},
                    {2, 3, CenterMiddle, 7, T(u"podnositelj računa/primatelj"_s)}});
    return {};
}

// The traveller's written report, the last section of an order. Layout 1 puts heading and text
// into one table; layout 2 uses two, so that the text has a box of its own and starts at its top
// left corner.
Status OrderDocument::PrintTripReport()
{
    // Sets the line afresh, because the setting belongs to the document and keeps whatever was set
    // last.
    m_doc.setTableLine(0);
    const QString heading = T(u"IZVJEŠĆE S PUTA"_s);
    const QString tripReport = blankForm() ? QString() : T(m_orders.text(u"PNAL_IZV"_s));
    if (m_setup.layout == OrderLayout::One) {
        Table t(m_doc, report::ReportBorderAll, 2, {u"100%"_s});
        t.size(0, 0, 10).align(0, 1, LeftMiddle).text(1, 1, heading).text(2, 1, tripReport);
        t.end();
        return {};
    }
    Table head(m_doc, report::ReportBorderBoxColumns, 1, {u"100%"_s});
    head.size(0, 0, 10).align(1, 1, LeftMiddle).text(1, 1, heading);
    head.end();
    Table text(m_doc, report::ReportBorderBox, 1, {u"100%"_s});
    text.size(0, 0, 10).align(1, 1, LeftTop).text(1, 1, tripReport);
    text.end();
    return {};
}

} // namespace zorvu::travel
