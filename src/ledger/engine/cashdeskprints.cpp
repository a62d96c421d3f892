/*
 * Reads the cash slips of one year's PFBL table, prints them as single slips or as a cash-desk
 * journal, and turns the journal into a workbook. Both prints get their slips from one reader,
 * which reports a failed read as a failure; the desk lookups fall back to plain defaults instead.
 * The journal print walks the slips once, so it needs them in date order and from before the
 * period too, as the journal query delivers them. It returns the rows it printed as sheet rows,
 * and the workbook writer takes those, so the print comes before the export. Money stays exact in
 * the sums and is rounded to cents on output.
 */
#include "cashdeskprints.h"

#include "printtable.h"

#include <company/engine/companylistprint.h>

#include <report/engine/reportdocument.h>

#include <common/engine/spellnumber.h>
#include <common/engine/textconversion.h>

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

using report::cellalign::C;
using report::cellalign::L;
using report::cellalign::R;

constexpr int DeskCodeWidth = 3;
const QString SlipReadFailed = u"Čitanje uplatnica i isplatnica nije uspjelo."_s;
// Stands where a slip has no amount, person or purpose, so the printed form keeps a line to write
// on.
const QString FiftyUnderscores = QString(50, u'_');

// Cuts blanks at the end and keeps those at the start. A text of blanks alone becomes empty, which
// the isEmpty() tests in the slip print depend on.
QString trimmedEnd(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

QString slipText(const core::Recordset &rs, const QString &field)
{
    return trimmedEnd(rs.text(field));
}

// Maps the current row of the recordset, so the caller must have moved onto a row first. PFBL_X is
// the slip kind the prints branch on: 1 receipt, 2 payment, 3 opening balance.
CashSlip slipOf(const core::Recordset &rs)
{
    return {.kind = rs.value(u"PFBL_X"_s).toInt(),
            .desk = slipText(rs, u"PFBL_FBL"_s),
            .number = rs.value(u"PFBL_RBR"_s).toInt(),
            .date = rs.value(u"PFBL_DAT"_s).toDate(),
            .account = slipText(rs, u"PFBL_KON"_s),
            .partner = slipText(rs, u"PFBL_ANS"_s),
            .who = slipText(rs, u"PFBL_TKO"_s),
            .purpose = slipText(rs, u"PFBL_ZA"_s),
            .amount = rs.money(u"PFBL_IZN"_s)};
}

// Runs a slip query and collects its rows in the order the SQL gives them. A query without rows is
// a success with an empty vector; a failed open is returned as a failure with the recordset's
// error.
core::Result<std::vector<CashSlip>> readSlips(core::SyLibClsDataBase &db, const QString &sql,
                                              const QVariantList &params)
{
    core::Recordset rs;
    if (!rs.open(db, sql, params))
        return core::recordsetFailure(rs.lastError(), SlipReadFailed);
    std::vector<CashSlip> slips;
    // The count is held at 0 or above before the cast: a negative count turned into size_t would
    // ask for an enormous reservation.
    slips.reserve(std::size_t(std::max(0, rs.recordCount())));
    for (bool more = rs.moveFirst(); more && !rs.isEOF(); more = rs.moveNext())
        slips.push_back(slipOf(rs));
    return slips;
}

// Rounds to cents, halves to even, before formatting. When the rounding yields no value, the
// unrounded amount is formatted instead, so a text comes back either way.
QString grouped(core::Money amount)
{
    const std::optional<core::Money> cents = amount.roundedHalfEven(2);
    return cents ? cents->toCroatian(2, true) : amount.toCroatian(2, true);
}

// An invalid date gives an empty text, so the cell stays blank.
QString dayText(const QDate &date)
{
    return date.isValid() ? date.toString(u"dd.MM.yyyy"_s) : QString();
}

} // namespace

QString slipTableName(int year)
{
    return u"PFBL"_s + QString::number(year);
}

// --- Slip print --------------------------------------------------------------------------

SlipDesk lookUpSlipDesk(core::SyLibClsDataBase &db, const QString &desk,
                        const QString &homeCurrency)
{
    // These defaults are returned when the desk is missing or DFBL cannot be read; the caller
    // cannot tell the two apart. Format 0 then means two slips to an A4 page, the empty account
    // prints as underscores, and the home currency stands until a row is found.
    SlipDesk found{.format = 0, .account = QString(), .currency = homeCurrency};
    core::Recordset rs;
    if (!rs.open(db, u"SELECT DFBL_SIF,DFBL_FOR,DFBL_KON,DFBL_VAL FROM DFBL WHERE DFBL_SIF = ?"_s,
                 {core::boundKey(desk, DeskCodeWidth)}) ||
        !rs.moveFirst() || rs.isEOF())
        return found;
    found.format = rs.value(u"DFBL_FOR"_s).toInt();
    found.account = trimmedEnd(rs.text(u"DFBL_KON"_s));
    found.currency = trimmedEnd(rs.text(u"DFBL_VAL"_s));
    return found;
}

// Selects slips of one kind on one desk with numbers from `first` to `last`, both included. The
// bounds go into the query as they are, so an open bound entered as 0 has to pass through
// firstSlipNumber and lastSlipNumber beforehand.
core::Result<std::vector<CashSlip>> readPrintSlips(core::SyLibClsDataBase &db, int year, int kind,
                                                   const QString &desk, int first, int last)
{
    return readSlips(db,
                     u"SELECT * FROM "_s + slipTableName(year) +
                         u" WHERE PFBL_X = ? AND PFBL_FBL = ? AND PFBL_RBR >= ? AND PFBL_RBR <= ?"
                         u" ORDER BY PFBL_X,PFBL_FBL,PFBL_RBR"_s,
                     {kind, trimmedEnd(desk), first, last});
}

// 0 means the bound was left open. With both bounds at 0 the range becomes 1 to 999999.
int firstSlipNumber(int first)
{
    return first == 0 ? 1 : first;
}

int lastSlipNumber(int last)
{
    return last == 0 ? 999999 : last;
}

// A zero amount gives the line to write on, not a figure; otherwise the figure starts with "="
// directly before the first digit.
QString slipAmountFigure(core::Money amount, const QString &currency)
{
    if (amount.isZero())
        return FiftyUnderscores;
    return u'=' + grouped(amount) + u' ' + currency;
}

QString slipAmountWords(core::Money amount, const QString &currency)
{
    if (amount.isZero())
        return FiftyUnderscores;
    // The whole part cut, not rounded: below 1 it is exactly 0, which spells "0".
    const core::Money whole = core::Money::fromRaw(amount.raw() / 10000 * 10000);
    const QString words = common::sy_util::ConvertForPrinter(common::sy_util::SpellNumber(whole));
    // The last two characters of the cents count written with a blank for the sign, so 5
    // cents read " 5" and a whole 1.00 reads "00".
    const qint64 hundredths = amount.raw() / 100;
    // The blank keeps the text at two characters or more: 5 becomes " 5" and 12.34 becomes "
    // 1234", from which right(2) takes "34". A negative count brings its own sign and needs no
    // blank.
    const QString count =
        hundredths < 0 ? QString::number(hundredths) : u' ' + QString::number(hundredths);
    return words + u" i "_s + count.right(2) + u"/100 "_s + currency;
}

namespace {

// Decides whether a slip shows its amount in both currencies. The changeover mode must be 1 and
// the working year must lie before the euro or be the changeover year itself.
bool inChangeover(const SlipPrintSettings &s)
{
    return s.euro.EuroChangeoverMode == 1 &&
           (common::sy_util::IsYearBeforeEuro(s.year, s.euro) ||
            common::sy_util::IsEuroChangeoverYear(s.year, s.euro));
}

void emptyLine(report::ReportDocument &doc)
{
    doc.paragraph(u" "_s);
}

// One slip from top to bottom; false when its dual amount cannot be converted.
bool printSlip(report::ReportDocument &doc, const CashSlip &slip, const SlipPrintSettings &s)
{
    const bool changeover = inChangeover(s);
    QString amountRow = slipAmountFigure(slip.amount, s.desk.currency);
    if (changeover) {
        // The conversion runs before anything of the slip is printed, so a failure leaves no
        // half-finished slip in the document.
        const core::Result<core::Money> other =
            common::sy_util::ConvertToOtherCurrency(slip.amount, s.year, s.euro);
        if (!other)
            return false;
        amountRow = u'=' + grouped(slip.amount) + u' ' + s.desk.currency + u"     ("_s +
                    grouped(other.value()) + u' ' +
                    common::sy_util::GetOtherCurrencyCode(s.year, s.euro) + u")*"_s;
    }

    // Joins account and partner, so account 1200 with partner 45 reads "1200/45". Without an
    // account the result is ten underscores, even when a partner is set.
    const auto accountText = [](const QString &account, const QString &partner) {
        if (account.isEmpty())
            return QString(10, u'_');
        return partner.trimmed().isEmpty() ? account : account + u'/' + partner;
    };
    const QString deskAccount = s.desk.account.isEmpty() ? QString(10, u'_') : s.desk.account;
    QString right1, right2;
    // A receipt and a payment swap the captions of the desk's account and the counter account. A
    // slip of another kind, such as the opening balance, leaves both texts empty.
    if (slip.kind == 1) {
        right1 = u"U korist konta: "_s + deskAccount;
        right2 = u"Na teret konta: "_s + accountText(slip.account, slip.partner);
    } else if (slip.kind == 2) {
        right1 = u"Na teret konta: "_s + deskAccount;
        right2 = u"U korist konta: "_s + accountText(slip.account, slip.partner);
    }
    printTable(
        doc, {.border = report::ReportBorderNone,
              .widths = {u"50%"_s, u"50%"_s},
              .aligns = {L, R},
              .rows = {{s.companyName.trimmed(), right1},
                       {s.companyStreet.trimmed(), right2},
                       {s.companyPostcode.trimmed() + u' ' + s.companyPlace.trimmed(), QString()}},
              .fontSizes = {10}});
    emptyLine(doc);

    const QString title = slip.kind == 1   ? u"U P L A T N I C A  br.  "_s
                          : slip.kind == 2 ? u"I S P L A T N I C A  br.  "_s
                                           : u"POČETNO STANJE br.  "_s;
    printTable(doc, {.border = report::ReportBorderNone,
                     .widths = {u"20%"_s, u"80%"_s},
                     .aligns = {L},
                     .rows = {{QString(), title + QString::number(slip.number)}},
                     .fontSizes = {22},
                     .bold = true});
    emptyLine(doc);

    const auto filled = [](const QString &text) {
        return text.isEmpty() ? FiftyUnderscores : text;
    };
    // The empty rows between the entries keep them apart on the form. The person's caption is "od
    // koga" for a receipt and "kome" for other kinds.
    printTable(doc, {.border = report::ReportBorderNone,
                     .widths = {u"17%"_s, u"3%"_s, u"80%"_s},
                     .aligns = {L},
                     .rows = {{u"na"_s, u":"_s, amountRow},
                              {},
                              {u"slovima"_s, u":"_s, slipAmountWords(slip.amount, s.desk.currency)},
                              {},
                              {slip.kind == 1 ? u"od koga"_s : u"kome"_s, u":"_s, filled(slip.who)},
                              {},
                              {u"za"_s, u":"_s, filled(slip.purpose)}},
                     .fontSizes = {12}});
    emptyLine(doc);
    emptyLine(doc);

    printTable(doc, {.border = report::ReportBorderNone,
                     .widths = {u"100%"_s},
                     .aligns = {L},
                     .rows = {{s.companyPlace.trimmed() + u", "_s + dayText(slip.date)}},
                     .fontSizes = {10}});
    emptyLine(doc);

    // The footnote explains the asterisk that the dual amount row ends with, so both depend on the
    // same flag.
    if (changeover) {
        printTable(doc, {.border = report::ReportBorderNone,
                         .widths = {u"100%"_s},
                         .aligns = {L},
                         .rows = {{u"*Fiksni tečaj konverzije:1EUR="_s +
                                   s.euro.EuroConversionRate.toCroatian(5, false) + u"KN"_s}},
                         .fontSizes = {8}});
    }
    emptyLine(doc);

    const QString signature(23, u'_');
    // Under profile 51 the payer's or payee's name is printed above the third signature line. For
    // an opening balance, or under another profile, that cell stays empty.
    const QString named =
        s.profile == 51 && (slip.kind == 1 || slip.kind == 2) ? slip.who : QString();
    printTable(doc, {.border = report::ReportBorderNone,
                     .widths = {u"32%"_s, u"2%"_s, u"32%"_s, u"2%"_s, u"32%"_s},
                     .aligns = {C},
                     .rows = {{u"likvidirao"_s, QString(), u"blagajnik"_s, QString(),
                               u"uplatitelj/primatelj"_s},
                              {QString(), QString(), QString(), QString(), named},
                              {signature, QString(), signature, QString(), signature}},
                     .fontSizes = {10}});
    return true;
}

} // namespace

// Lays the slips out by the desk's format: 0 and 1 put two on an A4 page, 2 puts one on a page.
// For other formats the paper is left as the document has it and slips follow each other without a
// forced break. An abort or a failed currency conversion ends the loop, and the document is still
// closed with the slips printed so far.
void PrintSlips(report::ReportDocument &doc, const std::vector<CashSlip> &slips,
                const SlipPrintSettings &settings)
{
    const int format = settings.desk.format;
    const bool a4 = format == 0 || format == 1 || format == 2;
    if (a4) {
        doc.setPaperSize(9);
        doc.setOrientation(report::ReportOrientation::Portrait);
    }
    doc.setFontName(u"Courier New"_s);
    doc.setFontSize(10);
    doc.startDoc();
    bool upperHalf = true;
    for (std::size_t i = 0; i < slips.size(); ++i) {
        if (doc.isAborted() || !printSlip(doc, slips[i], settings))
            break;
        // Leaves before the positioning below, so the last slip is not followed by an empty page.
        if (i + 1 == slips.size())
            break;
        if (format == 0 || format == 1) {
            // upperHalf tells where the slip just printed stands. With three slips, the first is
            // followed by a move to the middle of the page, the second by a new page, and the
            // third starts at the top of that page.
            if (upperHalf) {
                doc.setCurrentX(0);
                doc.setCurrentY(doc.marginTop() + doc.paperHeight() / 2);
            } else {
                doc.newPage();
            }
            upperHalf = !upperHalf;
        } else if (format == 2) {
            doc.newPage();
        }
    }
    doc.endDoc();
}

// --- Cash-desk journal -------------------------------------------------------------------

core::Validation validateCashJournal(const JournalCriteria &c)
{
    // The checks stop at the first problem, each naming the form control at fault. The order
    // matters for the last one, which compares two dates already known to be valid. Equal dates
    // pass and give a journal of one day.
    if (c.desk.trimmed().isEmpty())
        return core::FieldProblem{u"tdbt_krit_fbl"_s, u"Šifra blagajne mora biti popunjena!"_s};
    if (!c.from.isValid())
        return core::FieldProblem{u"tdbd_krit_raz_od"_s, u"Datum mora biti popunjen!"_s};
    // An empty to date would read no slip at all: it is refused like an empty from date.
    if (!c.to.isValid())
        return core::FieldProblem{u"tdbd_krit_raz_do"_s, u"Datum mora biti popunjen!"_s};
    if (c.to < c.from)
        return core::FieldProblem{u"tdbd_krit_raz_do"_s,
                                  u"Datum mora biti jednak ili veći od pretdodnog!"_s};
    return std::nullopt;
}

// The from date is deliberately no part of the query: slips before it are needed for the opening
// balance and the turnover carried into the period. PrintCashJournal relies on the date order.
// Within a day the kinds follow as 1, 2, 3, then the slip number.
core::Result<std::vector<CashSlip>> readJournalSlips(core::SyLibClsDataBase &db, int year,
                                                     const JournalCriteria &c)
{
    // Up to the day after, so a stored time of day cannot drop the last day.
    return readSlips(db,
                     u"SELECT * FROM "_s + slipTableName(year) +
                         u" WHERE PFBL_FBL = ? AND PFBL_DAT < ?"
                         u" ORDER BY PFBL_FBL,PFBL_DAT,PFBL_X,PFBL_RBR"_s,
                     {core::boundKey(c.desk, DeskCodeWidth), c.to.addDays(1)});
}

JournalDesk lookUpJournalDesk(core::SyLibClsDataBase &db, const QString &desk)
{
    // If the desk is not found or DFBL cannot be read, the code as typed stays, with name and
    // currency empty, and the journal can still be printed.
    JournalDesk found{.code = desk.trimmed(), .name = QString(), .currency = QString()};
    core::Recordset rs;
    if (rs.open(db, u"SELECT DFBL_SIF,DFBL_NAZ,DFBL_VAL FROM DFBL WHERE DFBL_SIF = ?"_s,
                {core::boundKey(desk, DeskCodeWidth)}) &&
        rs.moveFirst() && !rs.isEOF()) {
        found.name = trimmedEnd(rs.text(u"DFBL_NAZ"_s));
        found.currency = trimmedEnd(rs.text(u"DFBL_VAL"_s));
    }
    return found;
}

// The lowest desk code, or an empty text when there is no desk or the read fails.
QString firstJournalDesk(core::SyLibClsDataBase &db)
{
    core::Recordset rs;
    if (rs.open(db, u"SELECT DFBL_SIF FROM DFBL ORDER BY DFBL_SIF"_s) && rs.moveFirst() &&
        !rs.isEOF())
        return trimmedEnd(rs.text(u"DFBL_SIF"_s));
    return QString();
}

namespace {

// The three width lists share their amount columns. The first four widths here add up to 64%, as
// do the first three of the closing table and the single text column of the month total, so
// receipts and payments stand under each other throughout. Change them together.
const QStringList JournalWidths = {u"10%"_s, u"10%"_s, u"10%"_s, u"34%"_s,
                                   u"14%"_s, u"14%"_s, u"8%"_s};
const QStringList ClosingWidths = {u"15%"_s, u"15%"_s, u"34%"_s, u"14%"_s, u"14%"_s, u"8%"_s};
const QStringList MonthTotalWidths = {u"64%"_s, u"14%"_s, u"14%"_s, u"8%"_s};

// "###,###,##0.00;;#;#": a zero leaves its cell empty.
QString amountOrEmpty(core::Money m)
{
    return m.isZero() ? QString() : grouped(m);
}

// The month written as a number with a blank for the sign: " 2".
QString monthText(int month)
{
    return u' ' + QString::number(month);
}

// A running total that remembers an overflow. An amount that does not fit leaves value at the last
// good total and clears ok, and later adds cannot set it again. The journal can therefore add
// freely and test the sums once before the closing table.
struct Sum
{
    core::Money value{};
    bool ok = true;
    void add(core::Money m)
    {
        const std::optional<core::Money> s = core::Money::checkedAdd(value, m);
        ok = ok && s.has_value();
        if (s)
            value = *s;
    }
};

// Runs from the pageBegin signal, possibly while a detail table is being printed. It therefore
// saves the document's table border and line and puts them back at the end, so that the
// interrupted table goes on in its own style.
void printJournalHeading(report::ReportDocument &doc, const JournalCriteria &c,
                         const JournalDesk &desk)
{
    const int border = doc.tableBorder();
    const int line = doc.tableLine();
    doc.setFontSize(10);
    printTable(doc, {.border = report::ReportBorderNone,
                     .widths = {u"100%"_s},
                     .aligns = {C},
                     .rows = {{u"Blagajnički dnevnik"_s},
                              {u"od "_s + dayText(c.from) + u" do "_s + dayText(c.to)}},
                     .fontSizes = {12, 10}});
    printTable(doc, {.border = report::ReportBorderNone,
                     .widths = {u"100%"_s},
                     .aligns = {C},
                     .rows = {{u"Blagajna: "_s + desk.code + u" - "_s + desk.name}, {}},
                     .fontSizes = {10}});
    PrintTable headings{
        .border = report::ReportBorderBoxColumns,
        .widths = JournalWidths,
        .aligns = {L, L, L, L, R, R, L},
        .rows = {{u"Datum"_s, u"Stavka"_s, u"Konto"_s, u"Opis"_s, u"Primitak\n"_s + desk.currency,
                  u"Izdatak\n"_s + desk.currency, u"Knjiženo"_s}},
        .fontSizes = {8}};
    printTable(doc, headings);
    doc.setTableBorder(border);
    doc.setTableLine(line);
}

} // namespace

// Prints the journal and returns the same content as sheet rows. Slips before the period enter the
// sums without being printed, slips from the first day on become detail rows, and six closing rows
// carry the balance. A sum that overflows closes the document and returns a failure instead of the
// rows.
core::Result<std::vector<JournalSheetRow>> PrintCashJournal(report::ReportDocument &doc,
                                                            const std::vector<CashSlip> &slips,
                                                            const JournalCriteria &c,
                                                            const JournalDesk &desk, int year,
                                                            int detailBorder, int closingBorder)
{
    std::vector<JournalSheetRow> sheet;
    // Without slips the document is started and ended with nothing printed between, and the sheet
    // stays empty. This happens before the heading is connected.
    if (slips.empty()) {
        doc.startDoc();
        doc.endDoc();
        return sheet;
    }
    // Connected before startDoc, so that a page begun there gets its heading too. The lambda holds
    // references to this call's arguments, so every return after this point must disconnect it;
    // otherwise a later page of the same document would use references that may be gone.
    const QMetaObject::Connection onPage =
        QObject::connect(&doc, &report::ReportDocument::pageBegin, &doc,
                         [&doc, &c, &desk] { printJournalHeading(doc, c, desk); });
    doc.startDoc();

    Sum openingReceipts, beforeReceipts, beforePayments, monthReceipts, monthPayments,
        periodReceipts, periodPayments;
    // The opening balance is booked on the receipts side, so its payments cell and sheet value
    // stay zero.
    const core::Money openingPayments{};
    // Month headings and totals appear only when the period starts and ends in different months.
    // Otherwise `month` stays 0, which means that no month is open.
    const bool manyMonths = c.from.month() != c.to.month();
    int month = 0;
    const auto monthTotal = [&](int border) {
        const QString text = u"UKUPNO ZA MJESEC: "_s + monthText(month);
        printTable(doc, {.border = border,
                         .widths = MonthTotalWidths,
                         .aligns = {R, R, R, L},
                         .rows = {{text, amountOrEmpty(monthReceipts.value),
                                   amountOrEmpty(monthPayments.value), QString()}},
                         .fontSizes = {8}});
        sheet.push_back(
            {{QString(), QString(), QString(), text}, monthReceipts.value, monthPayments.value});
    };

    std::size_t i = 0;
    // Depends on the date order: the loop stops at the first slip inside the period, and the next
    // loop goes on from the same index.
    for (; i < slips.size() && slips[i].date < c.from; ++i) {
        const CashSlip &s = slips[i];
        if (s.kind == 1)
            beforeReceipts.add(s.amount);
        else if (s.kind == 2)
            beforePayments.add(s.amount);
        else if (s.kind == 3)
            openingReceipts.add(s.amount);
    }
    for (; i < slips.size(); ++i) {
        const CashSlip &s = slips[i];
        // A change of month first closes the open month with its total, then clears the month
        // sums. For the first slip `month` is still 0, so no total is printed ahead of the first
        // heading.
        if (manyMonths && s.date.month() != month) {
            if (month != 0)
                monthTotal(report::ReportBorderBoxColumns);
            emptyLine(doc);
            month = s.date.month();
            monthReceipts = {};
            monthPayments = {};
            const QString text = u"MJESEC: "_s + monthText(month);
            printTable(doc, {.border = report::ReportBorderBoxColumns,
                             .widths = {u"100%"_s},
                             .aligns = {L},
                             .rows = {{text}},
                             .fontSizes = {8},
                             .bold = true});
            sheet.push_back({{QString(), QString(), QString(), text}, {}, {}});
        }
        QString label;
        core::Money receipt{}, payment{};
        if (s.kind == 1) {
            label = u"UPL-"_s + QString::number(s.number);
            receipt = s.amount;
            monthReceipts.add(receipt);
            periodReceipts.add(receipt);
        } else if (s.kind == 2) {
            label = u"ISP-"_s + QString::number(s.number);
            payment = s.amount;
            monthPayments.add(payment);
            periodPayments.add(payment);
        } else if (s.kind == 3) {
            // An opening slip inside the period shows its amount among the receipts but is kept
            // out of the month and period sums. It already counts in the balance before the
            // period, and adding it here would count it twice in the closing balance.
            label = u"PS-"_s + QString::number(s.number);
            receipt = s.amount;
            openingReceipts.add(receipt);
        }
        const QString account = s.partner.trimmed().isEmpty()
                                    ? s.account.trimmed()
                                    : s.account.trimmed() + u'/' + s.partner.trimmed();
        printTable(doc, {.border = report::ReportBorderBoxColumns,
                         .widths = JournalWidths,
                         .aligns = {L, L, L, L, R, R, L},
                         .rows = {{dayText(s.date), label, account, s.purpose,
                                   amountOrEmpty(receipt), amountOrEmpty(payment), QString()}},
                         .fontSizes = {8}});
        sheet.push_back({{dayText(s.date), label, account, s.purpose}, receipt, payment});
    }
    // The last month has no following slip to trigger its total, so it is closed here, with the
    // border the caller chose for the end of the details.
    if (month != 0) {
        monthTotal(detailBorder);
        emptyLine(doc);
    }

    // An opening of 100, earlier receipts of 50 and earlier payments of 30 give a balance before
    // of 120. Period receipts of 20 and payments of 160 then give a closing balance of -20.
    Sum before, closing;
    before.add(openingReceipts.value);
    before.add(beforeReceipts.value);
    before.add(-beforePayments.value);
    closing.add(before.value);
    closing.add(periodReceipts.value);
    closing.add(-periodPayments.value);
    // The detail rows are already printed by now, but no balance is shown from a sum that
    // overflowed. The document is ended and the heading disconnected before the failure is
    // returned.
    for (const Sum *sum : {&openingReceipts, &beforeReceipts, &beforePayments, &monthReceipts,
                           &monthPayments, &periodReceipts, &periodPayments, &before, &closing})
        if (!sum->ok) {
            doc.endDoc();
            QObject::disconnect(onPage);
            return core::amountTooLarge(slipTableName(year) + u' ' + c.desk);
        }

    const QString fromText = dayText(c.from);
    // Puts a balance in one of the two amount columns without its sign: -20 leaves the receipts
    // cell empty and shows 20 under payments. A balance of zero counts as positive and is printed
    // as a zero on the receipts side, unlike the sums, whose zeros are left empty.
    const auto side = [](core::Money balance, bool receipts) {
        const bool positive = balance >= core::Money{};
        if (positive != receipts)
            return QString();
        return grouped(positive ? balance : -balance);
    };
    // The same choice of column as `side`, but as amounts for the sheet. The column not chosen
    // gets zero.
    const auto sheetSide = [](core::Money balance, bool receipts) {
        const bool positive = balance >= core::Money{};
        if (positive != receipts)
            return core::Money{};
        return positive ? balance : -balance;
    };
    const QString line15(15, u'_');
    const std::vector<QStringList> rows = {
        {QString(), QString(), u"Početno stanje "_s + dayText(QDate(year, 1, 1)),
         amountOrEmpty(openingReceipts.value), amountOrEmpty(openingPayments), QString()},
        {QString(), QString(), u"Promet blagajne do "_s + fromText,
         amountOrEmpty(beforeReceipts.value), amountOrEmpty(beforePayments.value), QString()},
        {QString(), QString(), u"Saldo do "_s + fromText, side(before.value, true),
         side(before.value, false), QString()},
        {u"Blagajnik:"_s, u"Kontrolirao:"_s, u"Ukupni primitak"_s,
         amountOrEmpty(periodReceipts.value), QString(), QString()},
        {line15, line15, u"Ukupni izdatak"_s, QString(), amountOrEmpty(periodPayments.value),
         QString()},
        {QString(), QString(), u"Saldo na dan "_s + dayText(c.to), side(closing.value, true),
         side(closing.value, false), QString()},
    };
    printTable(doc, {.border = closingBorder,
                     .widths = ClosingWidths,
                     .aligns = {L, L, R, R, R, L},
                     .rows = rows,
                     .fontSizes = {8}});
    const QString none;
    const auto summary = [&](const QString &text, core::Money r, core::Money p) {
        sheet.push_back({{none, none, none, text}, r, p});
    };
    // The sheet takes its captions from the third cell of the printed rows by index, so the order
    // of `rows` and of these six calls must stay the same.
    summary(rows[0].at(2), openingReceipts.value, openingPayments);
    summary(rows[1].at(2), beforeReceipts.value, beforePayments.value);
    summary(rows[2].at(2), sheetSide(before.value, true), sheetSide(before.value, false));
    summary(rows[3].at(2), periodReceipts.value, {});
    summary(rows[4].at(2), {}, periodPayments.value);
    summary(rows[5].at(2), sheetSide(closing.value, true), sheetSide(closing.value, false));
    doc.endDoc();
    QObject::disconnect(onPage);
    return sheet;
}

// Gives each row the shape of the seven headings: four texts, two amounts and an empty last cell.
// The result is whatever status the list writer returns.
core::Status WriteCashJournalWorkbook(const QString &path, const std::vector<JournalSheetRow> &rows)
{
    std::vector<company::ListWorkRow> sheet;
    sheet.reserve(rows.size());
    for (const JournalSheetRow &r : rows) {
        company::ListWorkRow out{r.texts, {}, {QString()}};
        for (const core::Money amount : {r.receipt, r.payment}) {
            // Cents are exact in a double, and the sheet holds numbers, not texts.
            const std::optional<core::Money> cents = amount.roundedHalfEven(2);
            out.amounts.push_back(cents ? cents->toPlain(2).toDouble() : 0.0);
        }
        sheet.push_back(std::move(out));
    }
    return company::WriteListWorkFile(path,
                                      {u"Datum"_s, u"Stavka"_s, u"Konto"_s, u"Opis"_s,
                                       u"Primitak"_s, u"Izdatak"_s, u"Knjizeno"_s},
                                      sheet);
}

} // namespace zorvu::ledger
