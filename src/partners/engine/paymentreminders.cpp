/*
 * Prints payment reminders into a report document, one for each pair of partner and account that
 * has due items, and can add a payment slip with a PDF417 barcode. The reminder texts are read
 * from and stored in a document kind row, SelectPartners gathers the partners and accounts, and
 * BuildList then reads the items of each pair, draws them, closes with the balance and draws the
 * slip. Page heads and footers are not drawn by that loop: the document's signals call back into
 * ReminderRun, so the run's partner, account and counters must be set before a page is opened.
 * Money sums are checked throughout, and an amount that does not fit ends the run with a failure.
 */
#include "paymentreminders.h"

#include "balancesplit.h"
#include "iosstatement.h"
#include "partnercodechange.h"
#include "partnerrunselection.h"
#include "printtexts.h"
#include "statementitems.h"

#include <ledger/engine/printtable.h>

#include <report/engine/reportdocument.h>

#include <common/engine/textconversion.h>

#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sylibclsdatabase.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

// Serves both as the body of the first subject and as the fallback when no Croatian text row is
// stored.
const QString ReminderDefaultBody = u"MOLIMO VAS DA U ROKU 7 DANA PODMIRITE DOSPJELI DUG, U "
                                    u"PROTIVNOM BIT ĆEMO PRISILJENI VAŠ DUG NAPLATITI PUTEM "
                                    u"SUDA.\r\nNAPOMENA: OVU OBAVIJEST ZANEMARITE AKO STE U "
                                    u"MEĐUVREMENU PODMIRILI DUG."_s;

namespace {

using report::cellalign::C;
using report::cellalign::L;
using report::cellalign::R;

// Kind codes of the rows that hold the reminder texts; Croatian and English texts live in separate
// rows, so storing one leaves the other as it was.
const QString ReminderCode = u"OPO"_s;
const QString ReminderEnglishCode = u"OPOENG"_s;
const QString CrLf = u"\r\n"_s;
const QString IgnoreIfPaid =
    u"NAPOMENA: OVU OBAVIJEST ZANEMARITE AKO STE U MEĐUVREMENU PODMIRILI DUG."_s;
// Pen width for the column headings and the totals; those methods set the pen back to 0 so that
// later drawing does not inherit it.
constexpr double LineTwips = 14;
constexpr double PartnerBarcodeTwips = 480;
// The slip's content keeps this far above the slip on the page that carries it.
constexpr double SlipGapTwips = 400;
// Height of the slip's one-line boxes; the wrapped boxes for names, addresses and descriptions
// give their own.
constexpr double SlipLineTwips = 300;

using printtext::amount;
using printtext::foreignAmount;
using printtext::longDate;
using printtext::rightTrimmed;

// "=###,###,###,##0.00" of the slip: the sign of equality stands before the grouped amount,
// as the bank forms print it ("=1.134,56"); a zero amount prints as =0,00.
QString slipAmount(core::Money m)
{
    return u'=' + core::formatGridValue(QVariant::fromValue(m), core::FieldType::Currency,
                                        u"###,###,###,##0.00"_s);
}

// Strips leading white space only. The trailing blank matters in the partner's address: "10000"
// plus a blank keeps the separator before the place, while an empty postcode leaves nothing in
// front of it.
QString ltrim(const QString &s)
{
    qsizetype n = 0;
    while (n < s.size() && s.at(n).isSpace())
        ++n;
    return s.mid(n);
}

// The due items of a reminder: the invoices not yet the chosen number of days overdue wait;
// payments and items without a due date stay.
std::vector<StatementItem> reminderItems(std::vector<StatementItem> items,
                                         const ReminderCriteria &c)
{
    // With days at 0 or below nothing is removed. With an invoice due on 1 March and 10 days, the
    // invoice is left out up to 10 March and appears from 11 March on.
    if (c.days > 0)
        std::erase_if(items, [&c](const StatementItem &item) {
            return !item.isPayment() && printtext::isSet(item.due) &&
                   c.asOf < item.due.addDays(c.days);
        });
    return items;
}

// The eight columns add up to 100%. The first six take 68%, which is the first width closeReminder
// uses, so the totals stand under the debit and credit columns; change both together.
const QStringList &itemWidths()
{
    static const QStringList widths{u"8%"_s, u"20%"_s, u"12%"_s, u"8%"_s,
                                    u"8%"_s, u"12%"_s, u"16%"_s, u"16%"_s};
    return widths;
}

// One entry for each width in itemWidths; the two amount columns at the end are right-aligned.
const std::vector<int> &itemAligns()
{
    static const std::vector<int> aligns{L, L, L, L, L, L, R, R};
    return aligns;
}

// The state of a run that the page heads read.
class ReminderRun
{
public:
    ReminderRun(report::ReportDocument &doc, const ReminderCriteria &c, const ReminderLook &look)
        : m_doc(doc)
        , m_c(c)
        , m_look(look)
    {}

    bool active = false; // a reminder is being printed
    // Pages of the current reminder, not of the document. BuildList sets it to 0 for each
    // reminder, beforeHeaderFooter raises it, and pageBegin takes the value 1 as the first page,
    // so the increment has to come before pageBegin.
    int pageCounter = 0;
    // The item's number within the reminder; BuildList raises it before drawItem, so the first row
    // prints as "1.".
    int rowCounter = 0;
    // Points into the selection given to BuildList and is not owned; it is null until the first
    // reminder, and the drawing methods then fall back to an empty partner.
    const ReminderPartner *partner = nullptr;
    QString account{};

    QString rep(const QString &text) const { return ReplaceLetters(text, m_look.replaceLetters); }
    bool english() const { return m_c.english; }

    void beforeHeaderFooter();
    void pageBegin();
    void drawItem(const StatementItem &item);
    // Returns false when the balance cannot be split; nothing of the closing has been drawn by
    // then.
    [[nodiscard]] bool closeReminder(const StatementSums &sums, const QString &currency);
    // Has three outcomes: no value when the balance cannot be computed, an empty array when the
    // slip was printed without a barcode, and otherwise the payload that was drawn.
    [[nodiscard]] std::optional<QByteArray> drawSlip(const StatementSums &sums,
                                                     const QString &invoice);

private:
    void blankLines(int n);
    void oneCell(const QString &text, double points);
    void drawReminderHead();
    void drawColumnHead();
    QStringList companyRows() const;
    QString partnerIdentity() const;
    void box(const QString &text, double left, double top, double width, double height,
             double points, int align = report::ReportAlignLeftTop, bool wrap = false);

    // References, not copies: the document, criteria and look must outlive the run. BuildList
    // keeps the run as a local and disconnects the signals before it goes.
    report::ReportDocument &m_doc;
    const ReminderCriteria &m_c;
    const ReminderLook &m_look;
};

void ReminderRun::blankLines(int n)
{
    for (int i = 0; i < n; ++i)
        m_doc.paragraph(u" "_s);
}

void ReminderRun::oneCell(const QString &text, double points)
{
    ledger::printTable(m_doc, {.border = report::ReportBorderNone,
                               .widths = {u"100%"_s},
                               .aligns = {L},
                               .rows = {{text}},
                               .fontSizes = {points}});
}

// Called through the document's signal, so the footer is set anew for each page with the number of
// that page.
void ReminderRun::beforeHeaderFooter()
{
    // The document is first started before any reminder exists; without this check that page would
    // be counted and given a footer.
    if (!active)
        return;
    ++pageCounter;
    if (english()) {
        // Both footers contain two bars; the English one leaves the part between them empty, where
        // the Croatian one may show the print time.
        m_doc.setFooter(m_look.legalNotice + u"||Page: "_s + QString::number(pageCounter));
        return;
    }
    // The time comes from the look and not from the clock, so all pages of a run show the same
    // moment.
    const QString printed = m_look.printedAt
                                ? u"Tiskano: "_s + m_look.now.toString(u"dd.MM.yyyy hh:mm:ss"_s)
                                : QString();
    m_doc.setFooter(m_look.legalNotice + u'|' + printed + u"|Stranica: "_s +
                    QString::number(pageCounter));
}

void ReminderRun::pageBegin()
{
    if (!active)
        return;
    // A page can begin in the middle of a table or text, when the document breaks by itself. The
    // head changes the border, font size and bold, so they are noted here and put back below;
    // otherwise the interrupted drawing would go on with the head's settings.
    const int border = m_doc.tableBorder();
    const report::ReportFont font = m_doc.font();
    // Only the first page of a reminder gets the company, address and title block; later pages
    // carry just the column headings.
    if (pageCounter == 1)
        drawReminderHead();
    blankLines(1);
    drawColumnHead();
    m_doc.setPenWidth(0);
    m_doc.setTableBorder(border);
    m_doc.setFontSize(font.pointSize);
    m_doc.setFontBold(font.bold);
}

QStringList ReminderRun::companyRows() const
{
    // Missing parts are left out with their labels. Telephone 1 and mail a give "Tel: 1; E-mail:
    // a", and a telephone alone gives "Tel: 1; " with the separator still at its end.
    QString contact;
    if (!m_look.companyPhone.trimmed().isEmpty())
        contact += u"Tel: "_s + rightTrimmed(m_look.companyPhone) + u"; "_s;
    if (!m_look.companyFax.trimmed().isEmpty())
        contact += u"Fax: "_s + rightTrimmed(m_look.companyFax) + u"; "_s;
    if (!m_look.companyMail.trimmed().isEmpty())
        contact += u"E-mail: "_s + rightTrimmed(m_look.companyMail);
    // Country values 2 to 5 show the registration number in place of the OIB. The list has six
    // rows in either case, even when the contact row is empty, so the block keeps its height in
    // rows.
    const bool registration = m_look.country >= 2 && m_look.country <= 5;
    return {rep(rightTrimmed(m_look.companyName) + u' ' + rightTrimmed(m_look.companySupplement)),
            rep(rightTrimmed(m_look.companyStreet)),
            rep(rightTrimmed(m_look.companyPostcode) + u' ' + rightTrimmed(m_look.companyPlace)),
            registration ? u"ID broj: "_s + rightTrimmed(m_look.companyRegistration)
                         : u"OIB: "_s + rightTrimmed(m_look.companyOib),
            contact,
            u"IBAN: "_s + rightTrimmed(m_look.companyIban)};
}

// The identity line of the address block: empty for country values 2 and 3 of the look, or without
// a partner. The range is narrower than the one in companyRows.
QString ReminderRun::partnerIdentity() const
{
    if (!partner || m_look.country == 2 || m_look.country == 3)
        return QString();
    // An empty partner country counts as domestic and shows the OIB; the comparison ignores case
    // and surrounding blanks, so " hr " is domestic too.
    if (!partner->country.isEmpty() && partner->country.trimmed().toUpper() != u"HR"_s)
        return u"PDV ID: "_s + partner->vatId.trimmed();
    return u"OIB: "_s + partner->oib.trimmed();
}

void ReminderRun::drawReminderHead()
{
    ledger::PrintTable company{.border = report::ReportBorderNone,
                               .widths = {u"100%"_s},
                               .aligns = {L},
                               .fontSizes = {10}};
    for (const QString &row : companyRows())
        company.rows.push_back({row});
    ledger::printTable(m_doc, company);
    blankLines(3);

    // Profile 47 leaves the partner's fax and mail out of the address block.
    const bool plain = m_look.profile == 47;
    const ReminderPartner none;
    const ReminderPartner &p = partner ? *partner : none;
    // These rows count from 0 while the table's cells count from 1, so rows[4][0], the postcode
    // and place, is printed in table row 5.
    std::vector<QStringList> rows(9, QStringList(3));
    rows[0][0] = account.trimmed() + u'/' + p.code.trimmed();
    rows[1][0] = rep(p.name);
    rows[2][0] = rep(p.description);
    rows[3][0] = rep(p.street);
    rows[4][0] = rep(ltrim(p.postcode + u' ') + p.place.trimmed());
    rows[5][0] = u" "_s;
    rows[6][0] = partnerIdentity();
    if (!plain && !p.fax.trimmed().isEmpty())
        rows[7][0] = u"Fax: "_s + p.fax.trimmed();
    if (!plain && !p.email.trimmed().isEmpty())
        rows[8][0] = u"E-mail: "_s + p.email.trimmed();
    const std::vector<ReminderSubject> &subjects = reminderSubjects();
    // English knows two titles only, with subject 2 as the reminder and the rest as the dunning
    // letter. In Croatian the subject is an index into reminderSubjects, and an index outside the
    // list gives an empty title.
    const QString title = english()
                              ? (m_c.subject == 2 ? u"PAYMENT REMINDER"_s : u"Dunning Letter"_s)
                              : rep(m_c.subject >= 0 && m_c.subject < int(subjects.size())
                                        ? subjects[std::size_t(m_c.subject)].title
                                        : QString());
    rows[0][2] = title;
    rows[1][2] = (english() ? u"Date: "_s : u"Datum: "_s) + longDate(m_c.asOf);

    using report::ReportTableSetting;
    m_doc.setTableBorder(report::ReportBorderNone);
    m_doc.startTable();
    // Row or column 0 in these calls addresses a whole column, row or the table, while single
    // cells use numbers from 1.
    m_doc.setTableCell(ReportTableSetting::Rows, 0, 0, 9);
    m_doc.setTableCell(ReportTableSetting::Cols, 0, 0, 3);
    const QStringList widths{u"55%"_s, u"5%"_s, u"40%"_s};
    for (int col = 1; col <= 3; ++col) {
        m_doc.setTableCell(ReportTableSetting::ColWidth, 0, col, widths.at(col - 1));
        m_doc.setTableCell(ReportTableSetting::Align, 0, col, L);
    }
    m_doc.setTableCell(ReportTableSetting::FontSize, 0, 0, 10.0);
    for (int row = 1; row <= 9; ++row)
        for (int col = 1; col <= 3; ++col)
            m_doc.setTableCell(ReportTableSetting::Text, row, col,
                               rows[std::size_t(row - 1)].at(col - 1));
    // Name, description, street and place are set in bold; the account line above them and the
    // identity line below stay normal.
    for (int row = 2; row <= 5; ++row)
        m_doc.setTableCell(ReportTableSetting::FontBold, row, 1, true);
    // Overrides the 10 points set for the whole table, for the title cell alone.
    m_doc.setTableCell(ReportTableSetting::FontSize, 1, 3, 14.0);
    if (m_look.partnerBarcode) {
        // Account 1200 and partner 15 are encoded as "*1200*15*".
        const QString data = u'*' + account.trimmed() + u'*' + p.code.trimmed() + u'*';
        m_doc.setTableCell(ReportTableSetting::Barcode, 5, 3, QStringList{data, u"Code128"_s});
        m_doc.setTableCell(ReportTableSetting::RowHeight, 5, 0, PartnerBarcodeTwips);
    }
    m_doc.endTable();
    blankLines(1);
    oneCell(rep(m_c.texts.header), 10);
}

void ReminderRun::drawColumnHead()
{
    // Foreign amounts are each printed with the currency of their item, so the headings name a
    // currency only for home amounts.
    const QString currency = m_c.foreign ? QString() : m_look.homeCurrency.trimmed();
    QStringList top{QString(), QString(), u"DATUM"_s,  u"ISPRAVA"_s,
                    QString(), QString(), u"DUGUJE"_s, rep(u"POTRAŽUJE"_s)};
    QStringList bottom{u"RB"_s,         rep(u"RAČUN"_s), rep(u"DOSPIJEĆA"_s),
                       rep(u"ŠIFRA"_s), u"BROJ"_s,       u"DATUM"_s,
                       currency,        currency};
    if (english()) {
        top = {QString(), QString(), u"Due"_s,   u"Journal Entry"_s,
               QString(), QString(), u"Debit"_s, u"Credit"_s};
        bottom = {u"Item"_s,   u"Invoice No."_s, u"Date"_s, u"Type"_s,
                  u"Number"_s, u"Date"_s,        currency,  currency};
    }
    // The heading is a table of two rows. In the first, the cell in column 4 spans three columns
    // and is centred, so it stands over the type, number and date of the entry; the two cells it
    // covers must stay empty in `top`.
    m_doc.setPenWidth(LineTwips);
    ledger::printTable(m_doc, {.border = report::ReportBorderAll,
                               .widths = itemWidths(),
                               .aligns = itemAligns(),
                               .rows = {top, bottom},
                               .fontSizes = {9},
                               .spans = {{1, 4, 3}},
                               .cellAligns = {{1, 4, C}}});
    m_doc.setPenWidth(0);
}

void ReminderRun::drawItem(const StatementItem &item)
{
    const QString number =
        core::formatGridValue(item.number, core::FieldType::Integer, u"######"_s).trimmed();
    QStringList cells{QString::number(rowCounter) + u'.',
                      item.invoice,
                      longDate(item.due),
                      item.kind,
                      number,
                      longDate(item.date)};
    // Either branch adds exactly two cells, which brings the row to the eight columns of
    // itemWidths.
    if (m_c.foreign)
        cells << foreignAmount(item.foreignDebit, item.currency)
              << foreignAmount(item.foreignCredit, item.currency);
    else
        cells << amount(item.debit) << amount(item.credit);
    ledger::printTable(m_doc, {.border = report::ReportBorderNone,
                               .widths = itemWidths(),
                               .aligns = itemAligns(),
                               .rows = {cells},
                               .fontSizes = {9}});
}

// Prints the totals, the balance, the closing sentence and the ending that belongs to the profile.
// In a foreign run the foreign sums are used from start to end, labelled with the currency passed
// in.
bool ReminderRun::closeReminder(const StatementSums &sums, const QString &currency)
{
    const core::Money debit = m_c.foreign ? sums.foreignDebit : sums.debit;
    const core::Money credit = m_c.foreign ? sums.foreignCredit : sums.credit;
    // The balance row and the sentence follow different rules, so the debt is split twice. Both
    // splits are made before anything is drawn, so a failure leaves no half-printed closing.
    const auto saldo = SplitBalance(debit, credit, BalanceRule::PaymentReminder);
    const auto sentence = SplitBalance(debit, credit, BalanceRule::PaymentReminderSentence);
    if (!saldo || !sentence)
        return false;
    const auto text = [&](core::Money m) {
        return m_c.foreign ? foreignAmount(m, currency) : amount(m);
    };
    const QStringList widths{u"68%"_s, u"16%"_s, u"16%"_s};
    m_doc.setPenWidth(LineTwips);
    ledger::printTable(m_doc,
                       {.border = report::ReportBorderRuleAbove,
                        .widths = widths,
                        .aligns = {R},
                        .rows = {{english() ? u"Total"_s : u"UKUPNO"_s, text(debit), text(credit)}},
                        .fontSizes = {9}});
    ledger::printTable(m_doc, {.border = report::ReportBorderBottom,
                               .widths = widths,
                               .aligns = {R},
                               .rows = {{english() ? u"Balance"_s : u"SALDO"_s, text(saldo->debit),
                                         text(saldo->credit)}},
                               .fontSizes = {9}});
    m_doc.setPenWidth(0);
    m_doc.setTableBorder(report::ReportBorderNone);
    blankLines(1);

    // The closing sentence: a claim when the credit side is the larger, else the debt.
    QString closing;
    if (!english()) {
        // The sides are compared by size without their signs: debit -50 against credit 30 is still
        // a debt, because 50 is not below 30. Equal sides count as a debt as well.
        const core::Money debitSize = debit < core::Money() ? -debit : debit;
        const core::Money creditSize = credit < core::Money() ? -credit : credit;
        const bool claim = debitSize < creditSize;
        const core::Money owed = claim ? sentence->credit : sentence->debit;
        closing = claim ? rep(u"UKUPNI SALDO DOSPJELIH POTRAŽIVANJA JE "_s)
                        : u"UKUPNI SALDO DOSPJELOG DUGA JE "_s;
        // Only the home branch adds the home currency; for foreign amounts the currency is handed
        // to foreignAmount instead.
        if (m_c.foreign)
            closing += ltrim(foreignAmount(owed, currency)) + u' ';
        else
            closing += ltrim(amount(owed)) + u' ' + m_look.homeCurrency.trimmed();
    }
    // In English the sentence is empty, but its row is still printed.
    oneCell(closing, m_doc.font().pointSize);

    // The profile selects the ending: 26 prints a fixed text and ignores the body from the
    // criteria, 47 prints the header and body texts without a signature, and the others print a
    // signature block and then the body.
    switch (m_look.profile) {
    case 26: {
        blankLines(2);
        ledger::PrintTable lines{.border = report::ReportBorderNone,
                                 .widths = {u"100%"_s},
                                 .aligns = {L},
                                 .fontSizes = {7}};
        for (const QString &line :
             {u"MOLIMO VAS DA ODMAH PODMIRITE DOSPJELI DUG, BUDUĆI DA VAM SVAKA DALJNJA"_s,
              u"OPOMENA UZROKUJE DODATNE TROŠKOVE. U PROTIVNOM BIT ĆEMO PRISILJENI VAŠ DUG"_s,
              u"NAPLATITI PUTEM SUDA."_s, IgnoreIfPaid})
            lines.rows.push_back({rep(line)});
        ledger::printTable(m_doc, lines);
        break;
    }
    case 47:
        oneCell(m_c.texts.header, 7);
        blankLines(1);
        oneCell(m_c.texts.body, 7);
        break;
    default: {
        blankLines(2);
        const QString person = m_c.texts.person;
        // Without a person a line of 30 underscores is left for signing; a name is centred in 40
        // characters.
        const QString signatureLine =
            person.isEmpty() ? QString(30, u'_') : common::sy_util::PadCenter(person, 40);
        ledger::printTable(
            m_doc, {.border = report::ReportBorderNone,
                    .widths = {u"45%"_s, u"10%"_s, u"45%"_s},
                    .aligns = {L, L, C},
                    .rows = {{QString(), QString(), signatureLine},
                             {QString(), QString(),
                              english() ? u"Signature"_s : rep(u"(potpis ovlaštene osobe)"_s)}},
                    .fontSizes = {8}});
        blankLines(2);
        oneCell(rep(m_c.texts.body), 7);
        break;
    }
    }
    return true;
}

// Left and top are offsets from the slip's own corner, so moving the slip in the look moves all of
// its boxes. The font size and alignment set here stay in force, and drawSlip restores them after
// its last box.
void ReminderRun::box(const QString &text, double left, double top, double width, double height,
                      double points, int align, bool wrap)
{
    m_doc.setFontSize(points);
    m_doc.setTextAlign(align);
    m_doc.drawTextBox(text, {m_look.slipLeft + left, m_look.slipTop() + top, width, height}, false,
                      wrap);
}

std::optional<QByteArray> ReminderRun::drawSlip(const StatementSums &sums, const QString &invoice)
{
    const ReminderPartner none;
    const ReminderPartner &p = partner ? *partner : none;
    // The slip takes the debit and credit sums and not the foreign ones, even when the reminder
    // itself lists foreign amounts.
    const std::optional<core::Money> balance = core::Money::checkedSub(sums.debit, sums.credit);
    if (!balance)
        return std::nullopt;
    // Rounding comes before the test for a debt: a balance of 0.004 becomes 0.00 and prints no
    // amount. Ties go to the even digit, so 10.125 becomes 10.12.
    const std::optional<core::Money> rounded = balance->roundedHalfEven(2);
    if (!rounded)
        return std::nullopt;
    // Only a debt is asked for: a credit balance, or none, leaves amount and barcode out.
    const bool payable = *rounded > core::Money();
    const QString currency = hub3Currency(m_look.workingYear, m_look.homeCurrency);
    const QString shown = payable ? slipAmount(*rounded) : QString();
    // Grouping affects the printed boxes only; the barcode is given the IBAN as it stands in the
    // look.
    const QString iban =
        m_look.ibanGrouped ? ibanInGroups(m_look.recipientIban) : m_look.recipientIban;
    const bool modelGiven = !m_c.model.trimmed().isEmpty();
    // Cut to four characters and then trimmed, and replaced by HR99 when blank, in the same way as
    // Hub3Payload does it, so the printed model and the one in the barcode agree.
    const QString model = modelGiven ? m_c.model.left(4).trimmed() : u"HR99"_s;
    const QString reference = replaceSlipPlaceholders(m_c.reference, p.oib, invoice);

    const QString payer =
        p.name + CrLf + p.street + CrLf + p.postcode.trimmed() + u' ' + p.place.trimmed();
    const QString recipient = m_look.companyName + CrLf + m_look.companyStreet + CrLf +
                              rightTrimmed(m_look.companyPostcode) + u' ' +
                              rightTrimmed(m_look.companyPlace);
    // Kept because each box changes the font size and alignment, and what is printed after the
    // slip must not inherit them.
    const report::ReportFont font = m_doc.font();
    const int align = m_doc.textAlign();
    using report::ReportAlignLeftTop;
    // The order.
    box(currency, 4393, 426, 765, SlipLineTwips, 10);
    box(shown, 5524, 426, 2664, SlipLineTwips, 10, report::ReportAlignRightTop);
    box(payer, 397, 510, 2324, 850, 8, ReportAlignLeftTop, true);
    box(recipient, 397, 1984, 2324, 850, 8, ReportAlignLeftTop, true);
    box(iban, 4393, 1560, 5355, SlipLineTwips, 10);
    box(model, 3061, 2014, 1020, SlipLineTwips, 10);
    box(reference, 4223, 2014, 5610, SlipLineTwips, 10);
    box(m_c.description, 4762, 2354, 3514, 793, 9, ReportAlignLeftTop, true);
    // The receipt.
    box(currency, 8760, 466, 2834, SlipLineTwips, 9);
    box(shown, 9637, 466, 2834, SlipLineTwips, 9);
    box(iban, 8760, 1600, 2834, SlipLineTwips, 9);
    // The receipt shows the reference after the model only when a model was given; without one it
    // shows HR99 alone.
    box(modelGiven ? model + u' ' + reference : u"HR99"_s, 8760, 2054, 2834, SlipLineTwips, 9);
    box(m_c.description, 8760, 2394, 2948, 793, 8, ReportAlignLeftTop, true);
    m_doc.setFontSize(font.pointSize);
    m_doc.setTextAlign(align);

    // An empty array and not a missing value: the slip is complete without a barcode, and
    // BuildList must go on instead of failing.
    if (!payable || !m_look.slipBarcode)
        return QByteArray();
    const QByteArray payload = Hub3Payload({
        .currency = currency,
        .amount = *rounded,
        .payerName = p.name,
        .payerStreet = p.street,
        .payerPostcode = p.postcode,
        .payerPlace = p.place,
        .recipientName = m_look.companyName,
        .recipientStreet = m_look.companyStreet,
        .recipientPostcode = m_look.companyPostcode,
        .recipientPlace = m_look.companyPlace,
        .recipientIban = m_look.recipientIban,
        .model = m_c.model,
        .reference = reference,
        .description = m_c.description,
    });
    // The payload is empty when the amount needs more than 15 digits; the boxes already drawn
    // stay, and only the barcode is left out.
    if (payload.isEmpty())
        return QByteArray();
    m_doc.drawBarcode(payload, u"PDF417"_s,
                      {m_look.slipLeft + 400, m_look.slipTop() + 3400, m_look.barcodeWidth,
                       m_look.barcodeHeight});
    return payload;
}

// The text of one HUB3 element: without CR and LF, cut to `length` characters, trimmed, and,
// for names, addresses and the description, without "&".
QString element(QString text, int length, bool dropAmpersands)
{
    text.remove(u'\r').remove(u'\n');
    // The cut comes before the ampersands are removed, so dropping them can only shorten the text
    // and never lets characters beyond the limit in. "A & B" ends as "A  B" with two blanks.
    text = text.left(length).trimmed();
    if (dropAmpersands)
        text.remove(u'&');
    return text;
}

} // namespace

// The position in this list is the subject number of the criteria, and the English title depends
// on number 2, so the order must not change. A subject without a body has no standard text to
// offer.
const std::vector<ReminderSubject> &reminderSubjects()
{
    static const QString shortBody =
        u"MOLIMO VAS DA U ROKU 7 DANA PODMIRITE DOSPJELI DUG."_s + CrLf + IgnoreIfPaid;
    static const std::vector<ReminderSubject> subjects{
        {u"OPOMENA"_s, ReminderDefaultBody},
        {u"PREDOPOMENA"_s, shortBody},
        {u"PODSJETNIK ZA PLAĆANJE"_s, shortBody},
        {u"OBAVIJEST"_s, u"OVU OBAVIJEST ZANEMARITE AKO STE U MEĐUVREMENU PODMIRILI DUG."_s},
        {u"OPOMENA PRED TUŽBU"_s, std::nullopt},
        {u"ZADNJA OPOMENA PRED TUŽBU"_s, std::nullopt},
        {u"OPOMENA PRED ISPIS"_s, std::nullopt},
    };
    return subjects;
}

core::Result<schema::DocumentKindRow> readReminderRow(core::SyLibClsDataBase &db, bool english)
{
    return schema::DocumentKindRow::read(db, english ? ReminderEnglishCode : ReminderCode);
}

// A stored row wins even when its texts are empty. The person is taken from that row in Croatian,
// but from the argument in English.
ReminderTexts reminderTextsOf(const schema::DocumentKindRow &row, bool english,
                              const QString &person)
{
    if (row.isStored())
        return {row.text(u"DOBR_HRTF"_s), row.text(u"DOBR_BRTF"_s),
                english ? person : row.text(u"DOBR_FRTF"_s)};
    // English has no default texts, so without a stored row the header and body start empty.
    if (english)
        return {QString(), QString(), person};
    return {ReminderDefaultHeader, ReminderDefaultBody, person};
}

core::Status storeReminderTexts(core::SyLibClsDataBase &db, schema::DocumentKindRow &row,
                                const ReminderTexts &texts)
{
    // A row that is not stored yet counts as different, so the first call writes it even if all
    // texts are empty; after that, unchanged texts cause no write.
    const bool differs = !row.isStored() || row.text(u"DOBR_HRTF"_s) != texts.header ||
                         row.text(u"DOBR_BRTF"_s) != texts.body ||
                         row.text(u"DOBR_FRTF"_s) != texts.person;
    if (!differs)
        return core::Status::success();
    // The changes go into a copy, and the caller's row is replaced only after the write succeeded.
    // If a value is refused or the write fails, the caller still holds the row as it was.
    schema::DocumentKindRow copy = row;
    // A new row also gets its kind code as its name; a stored row keeps the name it has. The chain
    // stops at the first value that is refused.
    const bool set = (row.isStored() || copy.setValue(u"DOBR_NAZ"_s, row.kindCode())) &&
                     copy.setValue(u"DOBR_HRTF"_s, texts.header) &&
                     copy.setValue(u"DOBR_BRTF"_s, texts.body) &&
                     copy.setValue(u"DOBR_FRTF"_s, texts.person);
    if (!set)
        return core::Failure{u"Tekstovi opomene nisu spremljeni."_s,
                             u"DOBR "_s + row.kindCode() + u": a text the row does not take"_s};
    if (core::Status status = copy.write(db); !status)
        return status;
    row = copy;
    return core::Status::success();
}

// Checks the partner range, the account and the date by the rules shared with other partner runs;
// days, sorting and subject are not examined here.
core::Validation validateReminderCriteria(const ReminderCriteria &c)
{
    return validatePartnerRun(c.partnerRange, c.partnerFrom, c.partnerTo, c.oneAccount, c.account,
                              c.asOf);
}

core::Result<ReminderSelection> SelectPartners(core::SyLibClsDataBase &db,
                                               const ReminderCriteria &c,
                                               const ledger::OpenItemsSettings &settings,
                                               int openingOption)
{
    ReminderSelection selection;
    // The statement is left open after WHERE, and the range below ends in AND, so
    // ledgerActivityCondition has to supply a condition. The column order does not matter to the
    // rows built later, because they are read by name.
    QString sql = u"SELECT PART_SIF,PART_NAZ,PART_OPI,PART_ULI,PART_PTT,PART_MJE,PART_DRZ,"
                  u"PART_OIB,PART_PDVID,PART_FAX,PART_EMA FROM PART WHERE "_s;
    QVariantList values;
    // Both ends belong to the range. These two bounds are the only bound values, so the condition
    // added below must not bring placeholders of its own.
    if (c.partnerRange) {
        sql += u"PART_SIF >= ? AND PART_SIF <= ? AND "_s;
        values << core::boundKey(c.partnerFrom, PartnerCodeWidth)
               << core::boundKey(c.partnerTo, PartnerCodeWidth);
    }
    // A partner counts when the ledger has a line of it; the partner rows are never written.
    sql += ledgerActivityCondition(db, settings, openingOption);
    switch (c.sort) {
    case ReminderSort::Name:
        sql += u" ORDER BY PART_NAZ"_s;
        break;
    case ReminderSort::Place:
        sql += u" ORDER BY PART_MJE,PART_NAZ"_s;
        break;
    case ReminderSort::Code:
        sql += u" ORDER BY PART_SIF"_s;
        break;
    }
    core::Recordset rs;
    if (!rs.open(db, sql, values, core::LockType::ReadOnly))
        return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                             rs.lastError().description};
    // The values fill ReminderPartner by position, so a change in the order of its fields must be
    // repeated here.
    for (bool more = rs.moveFirst(); more && !rs.isEOF(); more = rs.moveNext())
        selection.partners.push_back(
            {rs.text(u"PART_SIF"_s), rs.text(u"PART_NAZ"_s), rs.text(u"PART_OPI"_s),
             rs.text(u"PART_ULI"_s), rs.text(u"PART_PTT"_s), rs.text(u"PART_MJE"_s),
             rs.text(u"PART_DRZ"_s), rs.text(u"PART_OIB"_s), rs.text(u"PART_PDVID"_s),
             rs.text(u"PART_FAX"_s), rs.text(u"PART_EMA"_s)});

    // One list of accounts serves all partners. A partner need not have items on each of them;
    // BuildList skips the pairs that come out empty.
    core::Result<QStringList> accounts = partnerAccounts(db, settings, c.oneAccount, c.account);
    if (!accounts)
        return accounts.failure();
    selection.accounts = accounts.value();
    return selection;
}

// Builds the HUB3 barcode text: 14 elements in a fixed order, each ended by a line feed, the last
// one included. The result is empty when the amount is negative, cannot be rounded or is too long.
QByteArray Hub3Payload(const Hub3Order &o)
{
    const std::optional<core::Money> rounded = o.amount.roundedHalfEven(2);
    if (!rounded || *rounded < core::Money())
        return QByteArray();
    // The raw value is divided down to cents, which is exact because the amount was rounded to two
    // decimals before. 1134.56 becomes 113456 and then "000000000113456".
    const std::int64_t cents = rounded->raw() / (core::Money::Unit / 100);
    const QString amount = QString::number(cents).rightJustified(15, u'0');
    // Padding does not shorten a longer number, so anything above 9999999999999.99 still has more
    // than 15 digits here and is refused instead of being cut.
    if (amount.size() > 15)
        return QByteArray();
    const QString model = element(o.model, 4, false);
    // The elements are told apart by position alone, so an empty one still takes its line; the
    // blank element before the description must stay.
    const QStringList elements{
        u"HRVHUB30"_s,
        element(o.currency, 3, false),
        amount,
        element(o.payerName, 30, true),
        element(o.payerStreet, 27, true),
        element(o.payerPostcode.trimmed() + u' ' + o.payerPlace.trimmed(), 27, true),
        element(rightTrimmed(o.recipientName), 25, true),
        element(rightTrimmed(o.recipientStreet), 25, true),
        element(rightTrimmed(o.recipientPostcode) + u' ' + rightTrimmed(o.recipientPlace), 27,
                true),
        element(rightTrimmed(o.recipientIban), 21, false),
        model.isEmpty() ? u"HR99"_s : model,
        element(o.reference, 22, false),
        QString(),
        element(o.description, 35, true),
    };
    QByteArray payload;
    // The lengths were applied to characters before this conversion, so a line with letters such
    // as Č has more bytes than its limit in characters.
    for (const QString &e : elements)
        payload += e.toUtf8() + '\n';
    return payload;
}

// The working year decides and not the date of printing: 2022 still gives HRK, and from 2023 the
// home currency is used.
QString hub3Currency(int workingYear, const QString &homeCurrency)
{
    return workingYear >= 2023 ? homeCurrency.trimmed() : u"HRK"_s;
}

// Each occurrence is replaced, and only in capitals. With OIB 12345678901 and invoice 15,
// "&OIB&-&RAC&" becomes "12345678901-15"; an empty value simply removes its placeholder.
QString replaceSlipPlaceholders(const QString &reference, const QString &oib,
                                const QString &invoice)
{
    QString out = reference;
    out.replace(u"&OIB&"_s, oib.trimmed(), Qt::CaseSensitive);
    out.replace(u"&RAC&"_s, invoice.trimmed(), Qt::CaseSensitive);
    return out;
}

// Blanks already present are removed first, so an IBAN that is grouped in another way comes out
// the same. One of 21 characters gives five groups of four and a last group of one.
QString ibanInGroups(const QString &iban)
{
    QString compact = iban;
    compact.remove(u' ');
    QStringList groups;
    for (qsizetype i = 0; i < compact.size(); i += 4)
        groups << compact.mid(i, 4);
    return groups.join(u' ');
}

core::Result<ReminderOutcome>
BuildList(report::ReportDocument &doc, core::SyLibClsDataBase &db, const ReminderCriteria &c,
          const ReminderSelection &selection, const ledger::OpenItemsSettings &settings,
          int openingOption, const ReminderLook &look, const ReminderHooks &hooks)
{
    ReminderOutcome out;
    // Returns with zero reminders before the document is touched, so its settings and content stay
    // as they were.
    if (selection.partners.empty() || selection.accounts.isEmpty())
        return out;
    ReminderRun run(doc, c, look);
    doc.setOrientation(report::ReportOrientation::Portrait);
    doc.setMarginLeft(720);
    doc.setMarginRight(720);
    doc.setMarginTop(720);
    // With the slip every page keeps its content above the slip's top: a row that would end
    // below it goes to the next page.
    doc.setMarginBottom(c.slip ? std::max(720.0, doc.paperHeight() - look.slipTop()) : 720);
    doc.setFontSize(10);
    doc.setFontBold(false);
    doc.setHeader(QString());
    doc.setFooter(QString());
    doc.setHeaderFontSize(8);
    doc.setTableBorder(report::ReportBorderNone);
    doc.setPenWidth(0);
    // Both handlers hold a reference to the local run, so they must be disconnected before this
    // function returns.
    const QMetaObject::Connection beforeFooter =
        QObject::connect(&doc, &report::ReportDocument::beforeHeaderFooter, &doc,
                         [&run] { run.beforeHeaderFooter(); });
    const QMetaObject::Connection onPage = QObject::connect(
        &doc, &report::ReportDocument::pageBegin, &doc, [&run] { run.pageBegin(); });
    // No reminder is active yet, so the handlers do nothing on this page. If no pair has items,
    // the document still gets a proper start and end.
    doc.startDoc();

    std::optional<core::Failure> failure;
    const int n = int(selection.partners.size());
    // A failure or an aborted document ends the run before the next partner; the accounts of the
    // partner in hand are not interrupted by an abort.
    for (int i = 0; i < n && !failure && !doc.isAborted(); ++i) {
        const ReminderPartner &partner = selection.partners[std::size_t(i)];
        if (hooks.partnerStarts)
            hooks.partnerStarts(i + 1, n);
        for (const QString &account : selection.accounts) {
            core::Result<std::vector<StatementItem>> read =
                statementItemsOf(db, settings, partner.code, account, c.asOf, 2, openingOption,
                                 c.foreign, u"Opomena"_s);
            if (!read) {
                failure = read.failure();
                break;
            }
            const std::vector<StatementItem> items = reminderItems(std::move(read.value()), c);
            if (items.empty())
                continue;
            // These must be set before the page is opened below, because opening it runs the
            // handlers that print the partner, the account and the page number. Set later, the
            // head would show the previous reminder.
            run.partner = &partner;
            run.account = account;
            run.pageCounter = 0;
            run.rowCounter = 0;
            // The first reminder starts the document anew, on its own page 1.
            if (run.active) {
                doc.newPage();
            } else {
                run.active = true;
                doc.startDoc();
            }
            StatementSums sums;
            QString currency;
            QString invoice;
            for (const StatementItem &item : items) {
                // The item is added before it is drawn, so one that makes the sums too large is
                // not printed.
                if (!sums.add(item)) {
                    failure = core::amountTooLarge(u"Opomena, partner "_s + partner.code);
                    break;
                }
                // After the loop these hold the values of the last item: its currency labels the
                // foreign totals, and its invoice fills the slip's &RAC& placeholder.
                currency = item.currency;
                invoice = item.invoice;
                ++run.rowCounter;
                run.drawItem(item);
            }
            // This leaves the loop over the accounts only; the same check after that loop ends the
            // one over the partners.
            if (failure)
                break;
            if (!run.closeReminder(sums, currency)) {
                failure = core::amountTooLarge(u"Opomena, partner "_s + partner.code);
                break;
            }
            if (c.slip) {
                // The slip goes alone onto a new page unless the content ends well above it.
                if (doc.currentY() + SlipGapTwips > look.slipTop())
                    doc.newPage();
                const std::optional<QByteArray> payload = run.drawSlip(sums, invoice);
                if (!payload) {
                    failure = core::amountTooLarge(u"Opomena, partner "_s + partner.code);
                    break;
                }
                // Only payloads that were really drawn are collected and reported; a slip without
                // a barcode adds nothing.
                if (!payload->isEmpty()) {
                    out.payloads.push_back(*payload);
                    if (hooks.slipBarcode)
                        hooks.slipBarcode(*payload, look.barcodeWidth, look.barcodeHeight);
                }
            }
            // Counts pairs of partner and account, so a partner with due items on two accounts
            // adds two.
            ++out.reminders;
        }
        if (failure)
            break;
        // Asked between partners and not between accounts, so stopping does not split one
        // partner's reminders. A stop is no failure: the outcome returns with what was printed so
        // far.
        if (hooks.keepGoing && !hooks.keepGoing()) {
            out.stopped = true;
            break;
        }
    }
    // The document is closed after a failure or a stop as well, while the handlers are still
    // connected; the failure is returned only once they are released.
    doc.endDoc();
    QObject::disconnect(beforeFooter);
    QObject::disconnect(onPage);
    if (failure)
        return *failure;
    return out;
}

} // namespace zorvu::partners
