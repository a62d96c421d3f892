/*
 * Prints open-item statements, one per partner and account, with an optional balance confirmation
 * letter after each partner's statements, and loads and stores the texts these forms use.
 * selectIosPartnersAndAccounts gathers the partners and accounts that BuildStatements then walks,
 * reading the items of each pair and drawing them through an IosRun. The loop does not draw page
 * heads and footers itself: the document's signals call back into IosRun, which reads its public
 * fields to choose them. Those fields must therefore be set before any call that opens a page. The
 * texts live in two DOBR rows, the second of which holds only the English remark.
 */
#include "iosstatement.h"

#include "balancesplit.h"
#include "partnercodechange.h"
#include "partnerrunselection.h"
#include "printtexts.h"
#include "statementitems.h"

#include <ledger/engine/printtable.h>

#include <report/engine/reportdocument.h>

#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/textfiles.h>
#include <core/engine/transactionguard.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

using report::cellalign::C;
using report::cellalign::L;
using report::cellalign::R;

// The names of the two DOBR rows: readIosRow looks a row up by them and storeIosTexts writes them
// into a row it creates.
const QString IosCode = u"IOS"_s;
const QString IosEnglishCode = u"IOSENG"_s;
// Separates the auditor lines inside DOBR_HRTF2. iosTextsOf splits and joinIosAuditor joins with
// the same string, so the two must stay in step.
const QString CrLf = u"\r\n"_s;
constexpr double IosLineTwips = 14;
// A twip is 1/1440 inch, so the stamp row is 2 inches high and the barcode row below a third of an
// inch.
constexpr double IosStampTwips = 2880;
constexpr double IosBarcodeTwips = 480;
constexpr double IosWritingRowTwips = 415;

using printtext::amount;
using printtext::balance;
using printtext::foreignAmount;
using printtext::longDate;
using printtext::rightTrimmed;

// One account row of the confirmation letter. BuildStatements collects these while it prints a
// partner's statements, and drawConfirmationBody prints them afterwards.
struct ConfirmationLine
{
    QString account{};
    core::Money amount{};
};

// The state of a run that the page heads read.
class IosRun
{
public:
    // Keeps references only: the document, the criteria and the look must outlive the run.
    IosRun(report::ReportDocument &doc, const IosCriteria &c, const IosLook &look)
        : m_doc(doc)
        , m_c(c)
        , m_look(look)
    {}

    // Chooses what the page events draw: 1 for statement pages, 2 for confirmation pages. Set it
    // before the page is opened.
    int pageMode = 1;
    // The page number within the current statement, not within the document. beforeHeaderFooter
    // raises it and BuildStatements sets it back to 0 for each statement that has items.
    int pageCounter = 0;
    int itemCounter = 0;
    // Points into the selection's partner list and is not owned; the list must not change while
    // the run prints.
    const IosPartner *partner = nullptr;
    QString account{};
    // Holds the current partner's accounts only; it is cleared when the next partner starts.
    std::vector<ConfirmationLine> confirmations{};

    QString rep(const QString &text) const { return ReplaceLetters(text, m_look.replaceLetters); }
    bool english() const { return m_c.english; }

    void beforeHeaderFooter();
    void pageBegin();
    void drawItem(const StatementItem &item);
    [[nodiscard]] bool closeStatement(const StatementSums &sums, const QString &currency);
    void drawConfirmationBody();

private:
    QStringList companyRows() const;
    QString partnerIdentity() const;
    void blankLines(int n);
    void drawStatementHead();
    void drawColumnHead();
    void drawConfirmationHead();
    void drawStamp(double height);

    report::ReportDocument &m_doc;
    const IosCriteria &m_c;
    const IosLook &m_look;
};

void IosRun::blankLines(int n)
{
    for (int i = 0; i < n; ++i)
        m_doc.paragraph(u" "_s);
}

// Gives six rows whatever is filled in, so an empty value leaves a blank row and the block keeps
// its height. Absent contact parts are left out together with their labels: a phone "01 234" alone
// gives "Tel: 01 234;", where the trailing blank is cut and the semicolon stays. The last row
// shows the IBAN or the older account number, depending on the look.
QStringList IosRun::companyRows() const
{
    QString contact;
    if (!m_look.companyPhone.trimmed().isEmpty())
        contact += u"Tel: "_s + m_look.companyPhone.trimmed() + u"; "_s;
    if (!m_look.companyFax.trimmed().isEmpty())
        contact += u"Fax: "_s + m_look.companyFax.trimmed() + u"; "_s;
    if (!m_look.companyMail.trimmed().isEmpty())
        contact += u"E-mail: "_s + m_look.companyMail.trimmed();
    return {rep(rightTrimmed(rightTrimmed(m_look.companyName) + u' ' +
                             rightTrimmed(m_look.companySupplement))),
            rep(rightTrimmed(m_look.companyStreet)),
            rep(rightTrimmed(rightTrimmed(m_look.companyPostcode) + u' ' +
                             rightTrimmed(m_look.companyPlace))),
            u"OIB: "_s + rightTrimmed(m_look.companyOib),
            rightTrimmed(contact),
            m_look.iban ? u"IBAN: "_s + rightTrimmed(m_look.companyIban)
                        : u"Žiro-račun: "_s + rightTrimmed(m_look.companyAccount)};
}

// A partner with no country, or with HR in any letter case, is identified by its OIB; one from
// another country by its VAT number. So "hr" prints the OIB line and "DE" the PDV ID line.
QString IosRun::partnerIdentity() const
{
    if (!partner)
        return QString();
    const QString country = partner->country;
    if (!country.isEmpty() && country.trimmed().toUpper() != u"HR"_s)
        return u"PDV ID: "_s + partner->vatId.trimmed();
    return u"OIB: "_s + partner->oib.trimmed();
}

// Runs for each new page ahead of pageBegin, which depends on the counter raised here. The footer
// is one string whose three parts are divided by '|': legal notice, print time, page number.
void IosRun::beforeHeaderFooter()
{
    // The time comes from the look and not from the clock, so all pages of a run carry the same
    // one. English forms leave it out.
    const QString printed = m_look.printedAt && !english()
                                ? u"Tiskano: "_s + m_look.now.toString(u"dd.MM.yyyy hh:mm:ss"_s)
                                : QString();
    // Confirmation pages are not numbered, and the return comes before the counter is raised.
    if (pageMode == 2) {
        m_doc.setFooter(m_look.legalNotice + u'|' + printed + u'|');
        return;
    }
    ++pageCounter;
    m_doc.setFooter(m_look.legalNotice + u'|' + printed + u'|' +
                    (english() ? u"Page: "_s : u"Stranica: "_s) + QString::number(pageCounter));
}

// A page can begin in the middle of a table or paragraph that overflowed, so the border and font
// in force are saved first and put back after the heads are drawn. Otherwise the interrupted text
// would go on with the settings of the head. The pen width is not saved; it goes back to 0, its
// resting value between tables.
void IosRun::pageBegin()
{
    const int border = m_doc.tableBorder();
    const report::ReportFont font = m_doc.font();
    if (pageMode == 2) {
        drawConfirmationHead();
    } else {
        // The counter is 1 on the first page of a statement, which gets the company and address
        // block. Continuation pages get one blank line and then the column head, so that their
        // items still stand under titles.
        if (pageCounter == 1)
            drawStatementHead();
        else
            blankLines(1);
        drawColumnHead();
    }
    m_doc.setPenWidth(0);
    m_doc.setTableBorder(border);
    m_doc.setFontSize(font.pointSize);
    m_doc.setFontBold(font.bold);
}

void IosRun::drawStatementHead()
{
    const QStringList company = companyRows();
    ledger::PrintTable block{.border = report::ReportBorderNone,
                             .widths = {u"100%"_s},
                             .aligns = {L},
                             .fontSizes = {10}};
    for (const QString &row : company)
        block.rows.push_back({row});
    ledger::printTable(m_doc, block);
    blankLines(3);

    // Account and partner code joined by a slash, such as "1200/15"; without a partner code the
    // whole reference stays empty.
    const QString who = partner && !partner->code.trimmed().isEmpty()
                            ? account.trimmed() + u'/' + partner->code.trimmed()
                            : QString();
    const QString date = longDate(m_c.asOf);
    using report::ReportTableSetting;
    // Address on the left, title, date and barcode on the right, with a narrow empty column
    // between them. Index 0 stands for all rows or all columns, so the settings made with it come
    // first and single cells such as the title then override them.
    m_doc.setTableBorder(report::ReportBorderNone);
    m_doc.startTable();
    m_doc.setTableCell(ReportTableSetting::Rows, 0, 0, 6);
    m_doc.setTableCell(ReportTableSetting::Cols, 0, 0, 3);
    const QStringList widths{u"55%"_s, u"5%"_s, u"40%"_s};
    for (int col = 1; col <= 3; ++col) {
        m_doc.setTableCell(ReportTableSetting::ColWidth, 0, col, widths.at(col - 1));
        m_doc.setTableCell(ReportTableSetting::Align, 0, col, L);
    }
    m_doc.setTableCell(ReportTableSetting::FontSize, 0, 0, 10.0);
    // The table has six rows and the loop below reads six entries; a new address line needs both
    // numbers and the row count above changed.
    const QStringList address{
        who,
        partner ? rep(partner->name) : QString(),
        partner ? rep(partner->description) : QString(),
        partner ? rep(partner->street) : QString(),
        partner ? rep(partner->postcode.trimmed() + u' ' + partner->place.trimmed()) : QString(),
        partnerIdentity()};
    for (int row = 1; row <= 6; ++row)
        m_doc.setTableCell(ReportTableSetting::Text, row, 1, address.at(row - 1));
    m_doc.setTableCell(ReportTableSetting::Text, 1, 3,
                       english() ? u"Open Item Statements"_s : u"IZVOD OTVORENIH STAVKI"_s);
    m_doc.setTableCell(ReportTableSetting::FontSize, 1, 3, 12.0);
    m_doc.setTableCell(ReportTableSetting::FontBold, 1, 3, true);
    m_doc.setTableCell(ReportTableSetting::Text, 2, 3,
                       (english() ? u"Date "_s : u"na dan "_s) + date);
    // The barcode carries account and partner code between asterisks: account 1200 and partner 15
    // give "*1200*15*". Its row gets a fixed height, which also applies to the address text on the
    // left.
    if (m_look.barcode) {
        const QString data = u'*' + account.trimmed() + u'*' +
                             (partner ? partner->code.trimmed() : QString()) + u'*';
        m_doc.setTableCell(ReportTableSetting::Barcode, 5, 3, QStringList{data, u"Code128"_s});
        m_doc.setTableCell(ReportTableSetting::RowHeight, 5, 0, IosBarcodeTwips);
    }
    m_doc.endTable();
    blankLines(1);

    // The Croatian sentence is built from pieces, and says that the items are also due when only
    // due items were asked for. Only the fixed wording goes through rep; the date has no letters
    // to replace.
    const QString sentence = english()
                                 ? u"The following is/are open invoice(s) on your account:"_s
                                 : rep(u"Prema našim poslovnim knjigama, na dan "_s) + date +
                                       rep(u" godine, Vaš račun "_s) +
                                       rep(u"sastoji se od sljedećih otvorenih "_s) +
                                       (m_c.dueOnly ? u"i dospjelih "_s : QString()) + u"stavki:"_s;
    ledger::printTable(m_doc, {.border = report::ReportBorderNone,
                               .widths = {u"100%"_s},
                               .aligns = {L},
                               .rows = {{sentence}},
                               .fontSizes = {10}});
    blankLines(1);
}

// Shared by the column head and the item rows, which are separate tables and line up only because
// they use the same widths. The eight values add up to 100%. The first six add up to 68%, the
// width closeStatement gives its label column, so a change here must be carried over there.
const QStringList &itemWidths()
{
    static const QStringList widths{u"8%"_s,  u"8%"_s,  u"8%"_s,  u"12%"_s,
                                    u"20%"_s, u"12%"_s, u"16%"_s, u"16%"_s};
    return widths;
}

const std::vector<int> &itemAligns()
{
    static const std::vector<int> aligns{L, L, L, L, L, L, R, R};
    return aligns;
}

void IosRun::drawColumnHead()
{
    // In a foreign-currency run the head names no currency, because each amount is printed with
    // the currency of its own item.
    const QString currency = m_c.foreign ? QString() : m_look.homeCurrency.trimmed();
    QStringList top{QString(), u"ISPRAVA"_s, QString(),   QString(),
                    QString(), u"DATUM"_s,   u"DUGUJE"_s, rep(u"POTRAŽUJE"_s)};
    QStringList bottom{u"RB"_s,         rep(u"ŠIFRA"_s),     u"BROJ"_s, u"DATUM"_s,
                       rep(u"RAČUN"_s), rep(u"DOSPIJEĆA"_s), currency,  currency};
    if (english()) {
        top = {QString(), u"Journal Entry"_s, QString(),  QString(),
               QString(), u"Due"_s,           u"Debit"_s, u"Credit"_s};
        bottom = {u"Item"_s,        u"Type"_s, u"Number"_s, u"Date"_s,
                  u"Invoice No."_s, u"Date"_s, currency,    currency};
    }
    m_doc.setPenWidth(IosLineTwips);
    ledger::printTable(m_doc, {.border = report::ReportBorderAll,
                               .widths = itemWidths(),
                               .aligns = itemAligns(),
                               .rows = {top, bottom},
                               .fontSizes = {9},
                               .spans = {{1, 2, 3}},
                               .cellAligns = {{1, 2, C}}});
    m_doc.setPenWidth(0);
}

// Each item is a one-row table, so the text can move to a new page between any two items. The
// caller raises itemCounter before the call, which makes the first row "1.".
void IosRun::drawItem(const StatementItem &item)
{
    const QString number =
        core::formatGridValue(item.number, core::FieldType::Integer, u"######"_s).trimmed();
    QStringList cells{QString::number(itemCounter) + u'.',
                      item.kind,
                      number,
                      longDate(item.date),
                      item.invoice,
                      longDate(item.due)};
    if (m_c.foreign)
        cells << foreignAmount(item.foreignDebit, item.currency)
              << foreignAmount(item.foreignCredit, item.currency);
    else
        cells << amount(item.debit) << amount(item.credit);
    m_doc.setPenWidth(IosLineTwips);
    ledger::printTable(m_doc, {.border = report::ReportBorderBoxColumns,
                               .widths = itemWidths(),
                               .aligns = itemAligns(),
                               .rows = {cells},
                               .fontSizes = {9}});
    m_doc.setPenWidth(0);
}

// A one-row table whose cell holds the stamp picture, `height` twips high.
void IosRun::drawStamp(double height)
{
    if (m_c.stampRtf.trimmed().isEmpty())
        return;
    using report::ReportTableSetting;
    m_doc.setTableBorder(report::ReportBorderNone);
    m_doc.setTableCellPadding(0, 0);
    m_doc.startTable();
    m_doc.setTableCell(ReportTableSetting::Rows, 0, 0, 1);
    m_doc.setTableCell(ReportTableSetting::Cols, 0, 0, 1);
    m_doc.setTableCell(ReportTableSetting::ColWidth, 0, 1, u"100%"_s);
    m_doc.setTableCell(ReportTableSetting::Align, 0, 1, L);
    m_doc.setTableCell(ReportTableSetting::RichText, 1, 1, m_c.stampRtf);
    m_doc.setTableCell(ReportTableSetting::RowHeight, 1, 0, height);
    m_doc.endTable();
    m_doc.setTableCellPadding(60, 30);
}

// Ends a statement with totals, stamp, signature block and remarks. The balance is split before
// anything is drawn, so a false result leaves the page without a closing part, and BuildStatements
// reports it as an amount that is too large.
bool IosRun::closeStatement(const StatementSums &sums, const QString &currency)
{
    const core::Money debit = m_c.foreign ? sums.foreignDebit : sums.debit;
    const core::Money credit = m_c.foreign ? sums.foreignCredit : sums.credit;
    const auto saldo = SplitBalance(debit, credit, BalanceRule::IosStatement);
    if (!saldo)
        return false;
    // A statement without items has no currency, so in a foreign-currency run its totals are
    // printed blank.
    const auto text = [&](core::Money m) {
        return m_c.foreign ? (currency.isEmpty() ? QString() : foreignAmount(m, currency))
                           : amount(m);
    };
    m_doc.setPenWidth(IosLineTwips);
    // The 68% label column covers the first six item columns (8+8+8+12+20+12), which puts the
    // totals exactly under debit and credit.
    ledger::printTable(
        m_doc,
        {.border = report::ReportBorderBoxColumns,
         .widths = {u"68%"_s, u"16%"_s, u"16%"_s},
         .aligns = {R},
         .rows = {{english() ? u"Total"_s : u"UKUPNO"_s, text(debit), text(credit)},
                  {english() ? u"Balance"_s : u"SALDO"_s, text(saldo->debit), text(saldo->credit)}},
         .fontSizes = {9}});
    m_doc.setPenWidth(0);
    m_doc.setTableBorder(report::ReportBorderNone);
    blankLines(3);

    drawStamp(IosStampTwips);

    const QString place = m_c.place.trimmed() + u", "_s + longDate(m_c.compiledOn);
    const QString mark = english() ? u"Place/Date"_s + QString(28, u' ') + u"Signature"_s
                                   : u"Mjesto i datum"_s + QString(15, u' ') + u"M.P."_s;
    const QString markRight = english() ? u"Place/Date"_s + QString(29, u' ') + u"Signature"_s
                                        : u"Mjesto i datum"_s + QString(15, u' ') + u"M.P."_s;
    // Eight rows with the left and right signer side by side; the rows left empty are room for
    // signing. The vector counts from 0 but boldCells counts from 1, so {2, 1, 1} is
    // signature[1][0], the compiler's name, and {6, 1, 1} is signature[5][0], place and date.
    std::vector<QStringList> signature(8, QStringList(2));
    signature[0] = {english() ? u"Statement compiled:"_s : u"Izvod sastavio(la):"_s,
                    english() ? u"I certify compliance items:"_s
                              : rep(u"Potvrđuje usklađenost stavki:"_s)};
    signature[1][0] = rep(m_c.compiledBy);
    signature[4] = {mark, markRight};
    signature[5][0] = place;
    ledger::printTable(m_doc, {.border = report::ReportBorderBoxColumns,
                               .widths = {u"50%"_s, u"50%"_s},
                               .aligns = {L},
                               .rows = signature,
                               .fontSizes = {8},
                               .boldCells = {{2, 1, 1}, {6, 1, 1}}});
    m_doc.setTableBorder(report::ReportBorderNone);
    blankLines(2);

    // The empty rows leave space to write an amount and reasons by hand.
    std::vector<QStringList> remarks{
        {u"NAPOMENA:"_s},
        {rep(u"Osporavamo iskazano stanje u CIJELOSTI-DJELOMIČNO za svotu od:"_s)},
        {QString()},
        {rep(u"iz sljedećih razloga:"_s)},
        {QString()},
        {rep(m_c.remark)}};
    // English forms blank the Croatian wording but keep the rows, so the remark stays in the sixth
    // row at the same height.
    if (english())
        for (int row = 0; row < 4; ++row)
            remarks[std::size_t(row)] = {QString()};
    ledger::printTable(m_doc, {.border = report::ReportBorderNone,
                               .widths = {u"100%"_s},
                               .aligns = {L},
                               .rows = remarks,
                               .fontSizes = {8}});
    return true;
}

// Drawn by pageBegin on every page opened in mode 2, so a letter that runs over gets the whole
// head again. In English the Croatian paragraphs become empty tables and the layout is kept.
void IosRun::drawConfirmationHead()
{
    // Prints each string as its own full-width row. boldCells entries count rows and columns from
    // 1.
    const auto single = [this](const QStringList &rows, bool bold = false,
                               std::vector<std::tuple<int, int, int>> boldCells = {}) {
        ledger::PrintTable t{.border = report::ReportBorderNone,
                             .widths = {u"100%"_s},
                             .aligns = {L},
                             .fontSizes = {10},
                             .bold = bold,
                             .boldCells = std::move(boldCells)};
        for (const QString &row : rows)
            t.rows.push_back({row});
        ledger::printTable(m_doc, t);
    };
    single(companyRows());
    blankLines(3);
    single(
        {account.trimmed() + u'/' + (partner ? partner->code.trimmed() : QString()),
         partner ? rep(partner->name) : QString(), partner ? rep(partner->description) : QString(),
         partner ? rep(partner->street) : QString(),
         partner ? rep(partner->postcode.trimmed() + u' ' + partner->place.trimmed()) : QString(),
         partnerIdentity()});
    blankLines(3);
    single({english() ? u"Open Item Statements"_s : u"Predmet: konfirmacija salda"_s}, true);
    blankLines(1);
    const QStringList a = m_c.auditor;
    // The stored list may hold fewer lines than the letter asks for; a missing one is printed as
    // empty text.
    const auto auditor = [&a](int i) { return i < a.size() ? a.at(i) : QString(); };
    single({english()
                ? QString()
                : rep(u"Temeljem Zakona o reviziji (NN RH broj 127/17) revizorsko društvo "_s +
                      auditor(0) + u' ' + auditor(3) + u' ' +
                      u"obavlja reviziju naših financijskih izvještaja za "_s +
                      QString::number(m_c.asOf.year()) +
                      u". godinu te zahtijeva potvrdu vaših potraživanja i obveza "
                      u"prema nama."_s)});
    blankLines(1);
    single({english()
                ? QString()
                : rep(u"Molimo Vas da pažljivo ispitate navedena salda i potvrdite njihovu "
                      u"točnost ili utvrdite neslaganja te o tome "_s +
                      u"obavijestite naše revizore slanjem ovog dopisa na njihovu adresu."_s)});
    blankLines(1);
    // The third and fourth auditor lines share a row, so six lines fill five rows under the title.
    // Those are rows 2 to 6, the bold ones.
    single({rep(u"Revizorska kuća:"_s), rep(auditor(0)), rep(auditor(1)),
            rep(auditor(2).trimmed() + u' ' + auditor(3)), rep(auditor(4)), rep(auditor(5))},
           false, {{2, 1, 1}, {3, 1, 1}, {4, 1, 1}, {5, 1, 1}, {6, 1, 1}});
    blankLines(1);
    single({english() ? QString() : rep(u"Ovlaštena osoba: "_s + m_c.compiledBy),
            english() ? QString()
                      : rep(u"Mjesto i datum: "_s + m_c.place + u", "_s + longDate(m_c.compiledOn) +
                            u'.')});
    // The letter may set its own stamp height; zero or less falls back to the height used on
    // statements.
    drawStamp(m_c.stampHeight > 0 ? m_c.stampHeight : IosStampTwips);
    blankLines(1);
}

// Prints the accounts collected in confirmations, then the space for objections and signing. The
// head is already on the page, since opening the page drew it.
void IosRun::drawConfirmationBody()
{
    const auto single = [this](const QString &text) {
        ledger::printTable(m_doc, {.border = report::ReportBorderNone,
                                   .widths = {u"100%"_s},
                                   .aligns = {L},
                                   .rows = {{text}},
                                   .fontSizes = {10}});
    };
    single(english() ? QString()
                     : rep(u"Prema evidencijama "_s + m_look.companyName.trimmed() +
                           u", visina potraživanja/obveza na dan "_s + longDate(m_c.asOf) +
                           u". godine iznosi:"_s));
    blankLines(1);
    // The letter states amounts in the home currency even when the statements themselves are in
    // foreign currency.
    const QString currency = m_look.homeCurrency.trimmed();
    for (const ConfirmationLine &line : confirmations)
        ledger::printTable(m_doc, {.border = report::ReportBorderNone,
                                   .widths = {u"10%"_s, u"20%"_s, u"10%"_s, u"20%"_s},
                                   .aligns = {L, L, R, R},
                                   .rows = {{u"konto"_s, line.account.trimmed(), u"iznos"_s,
                                             balance(line.amount) + u' ' + currency}},
                                   .fontSizes = {10}});
    blankLines(1);
    single(english() ? QString()
                     : rep(u"Iskazani saldo potraživanja/obveza realan je i objektivan, osim "
                           u"slijedećega:"_s));

    using report::ReportTableSetting;
    // Lays out rows of one fixed height, a little over a quarter of an inch, which leaves space
    // for handwriting even where the cells are blank.
    const auto rows = [this](const std::vector<QStringList> &cells, const QStringList &widths,
                             int border) {
        m_doc.setTableBorder(border);
        m_doc.startTable();
        m_doc.setTableCell(ReportTableSetting::Rows, 0, 0, int(cells.size()));
        m_doc.setTableCell(ReportTableSetting::Cols, 0, 0, int(widths.size()));
        for (int col = 1; col <= widths.size(); ++col) {
            m_doc.setTableCell(ReportTableSetting::ColWidth, 0, col, widths.at(col - 1));
            m_doc.setTableCell(ReportTableSetting::Align, 0, col, L);
        }
        m_doc.setTableCell(ReportTableSetting::FontSize, 0, 0, 10.0);
        for (int row = 1; row <= int(cells.size()); ++row) {
            m_doc.setTableCell(ReportTableSetting::RowHeight, row, 0, IosWritingRowTwips);
            for (int col = 1; col <= cells[std::size_t(row - 1)].size(); ++col)
                m_doc.setTableCell(ReportTableSetting::Text, row, col,
                                   cells[std::size_t(row - 1)].at(col - 1));
        }
        m_doc.endTable();
    };
    rows({{u" "_s}, {u" "_s}, {u" "_s}}, {u"100%"_s}, report::ReportBorderRows);
    const QString underline(40, u'_');
    rows({{english() ? QString() : u"Datum:"_s, underline},
          {u"Potpis:"_s, underline},
          {rep(u"Pečat:"_s), underline}},
         {u"10%"_s, u"90%"_s}, report::ReportBorderNone);
}

} // namespace

// Puts today's day and month into the working year. Counting on from the first of the month keeps
// the date valid where that year lacks the day: 29 February 2024 with working year 2023 gives 1
// March 2023, while building 29 February 2023 directly would give an invalid date.
QDate iosStatementDate(int workingYear, const QDate &today)
{
    return QDate(workingYear, today.month(), 1).addDays(today.day() - 1);
}

core::Result<schema::DocumentKindRow> readIosRow(core::SyLibClsDataBase &db, bool english)
{
    return schema::DocumentKindRow::read(db, english ? IosEnglishCode : IosCode);
}

// A row that is not stored yields the default texts. The auditor list is brought to exactly
// IosAuditorLines entries, whatever the stored text splits into.
IosStoredTexts iosTextsOf(const schema::DocumentKindRow &row)
{
    IosStoredTexts texts;
    if (!row.isStored())
        return texts;
    texts.remark = row.text(u"DOBR_BRTF"_s);
    texts.stampRtf = row.text(u"DOBR_FRTF"_s);
    texts.confirmation = row.number(u"DOBR_CHPZU"_s) != 0;
    texts.english = row.number(u"DOBR_CHKIR"_s) == 1;
    QStringList lines = core::SplitQuoted(row.text(u"DOBR_HRTF2"_s), CrLf);
    lines.resize(IosAuditorLines);
    texts.auditor = lines;
    return texts;
}

// A stored row decides even when its remark is empty, so a user can clear the remark for good. The
// default text applies only while no Croatian row exists; English has no default.
QString iosRemarkOf(const schema::DocumentKindRow &row, bool english)
{
    if (row.isStored())
        return row.text(u"DOBR_BRTF"_s);
    return english ? QString() : IosDefaultRemark;
}

// Pads or cuts to the fixed number of lines before joining. The same lines thus always give the
// same text, which storeIosTexts compares with the stored column.
QString joinIosAuditor(const QStringList &lines)
{
    QStringList six = lines;
    six.resize(IosAuditorLines);
    return six.join(CrLf);
}

// Stamp, confirmation flag and auditor always go to the IOS row; the remark goes to the row of the
// chosen language. An English remark is stored only when the caller passes the English row. Only
// rows that differ are written, both in one transaction, and the caller's rows change only after
// the commit.
core::Status storeIosTexts(core::SyLibClsDataBase &db, schema::DocumentKindRow &ios,
                           schema::DocumentKindRow *english, const IosTextsToStore &texts)
{
    // All changes go into copies, so a failure at any step leaves the caller's rows as they were.
    schema::DocumentKindRow iosCopy = ios;
    const QString auditor = joinIosAuditor(texts.auditor);
    const int confirmation = texts.confirmation ? 1 : 0;
    const bool croatianRemark = !texts.english;
    // The Croatian remark counts only while Croatian is chosen; in English mode texts.remark is
    // the English text and must not be compared with this row.
    const bool iosDiffers =
        !ios.isStored() || (croatianRemark && ios.text(u"DOBR_BRTF"_s) != texts.remark) ||
        ios.text(u"DOBR_FRTF"_s) != texts.stampRtf || ios.number(u"DOBR_CHPZU"_s) != confirmation ||
        ios.text(u"DOBR_HRTF2"_s) != auditor;
    bool writeIos = false;
    if (iosDiffers) {
        if (!ios.isStored())
            iosCopy.setValue(u"DOBR_NAZ"_s, IosCode);
        // A row first made while English is chosen keeps the Croatian default remark, which
        // an empty stored remark would otherwise replace at the next opening.
        const bool set =
            iosCopy.setValue(u"DOBR_FRTF"_s, texts.stampRtf) &&
            iosCopy.setValue(u"DOBR_CHPZU"_s, confirmation) &&
            iosCopy.setValue(u"DOBR_HRTF2"_s, auditor) &&
            (croatianRemark ? iosCopy.setValue(u"DOBR_BRTF"_s, texts.remark)
                            : ios.isStored() || iosCopy.setValue(u"DOBR_BRTF"_s, IosDefaultRemark));
        if (!set)
            return core::Failure{u"Tekstovi IOS obrasca nisu spremljeni."_s,
                                 u"DOBR IOS: a value the row does not take"_s};
        writeIos = true;
    }
    std::optional<schema::DocumentKindRow> englishCopy;
    if (texts.english && english &&
        (!english->isStored() || english->text(u"DOBR_BRTF"_s) != texts.remark)) {
        englishCopy = *english;
        if (!english->isStored())
            englishCopy->setValue(u"DOBR_NAZ"_s, IosEnglishCode);
        if (!englishCopy->setValue(u"DOBR_BRTF"_s, texts.remark))
            return core::Failure{u"Tekstovi IOS obrasca nisu spremljeni."_s,
                                 u"DOBR IOSENG: the remark does not fit"_s};
    }
    // With nothing changed, no transaction is opened.
    if (!writeIos && !englishCopy)
        return core::Status::success();

    QSqlDatabase &conn = db.Connection();
    core::TransactionGuard transaction(conn);
    if (!transaction.isActive())
        return core::Failure{u"Tekstovi IOS obrasca nisu spremljeni."_s, u"no transaction"_s};
    // Returning on a failed write leaves the transaction uncommitted, so neither row is stored
    // without the other.
    if (writeIos)
        if (core::Status status = iosCopy.write(db); !status)
            return status;
    if (englishCopy)
        if (core::Status status = englishCopy->write(db); !status)
            return status;
    if (!transaction.commit())
        return core::Failure{u"Tekstovi IOS obrasca nisu spremljeni."_s, u"commit"_s};
    // The new state reaches the caller's rows only now, when the database holds it; the next call
    // compares against it.
    if (writeIos)
        ios = iosCopy;
    if (englishCopy)
        *english = *englishCopy;
    return core::Status::success();
}

core::Validation validateIosCriteria(const IosCriteria &c)
{
    return validatePartnerRun(c.partnerRange, c.partnerFrom, c.partnerTo, c.oneAccount, c.account,
                              c.asOf);
}

// Collects the partners in code order and the accounts to print for them. It first looks for
// partners with ledger activity, within the range if one is given. Either list may come back
// empty, and BuildStatements then prints nothing.
core::Result<IosSelection> selectIosPartnersAndAccounts(core::SyLibClsDataBase &db,
                                                        const IosCriteria &c,
                                                        const ledger::OpenItemsSettings &settings,
                                                        int openingOption)
{
    IosSelection selection;
    const QString columns = u"SELECT PART_SIF,PART_NAZ,PART_OPI,PART_ULI,PART_PTT,PART_MJE,"
                            u"PART_DRZ,PART_OIB,PART_PDVID FROM PART WHERE "_s;
    // Both bounds are inclusive. They are the only bound values, so the activity condition joined
    // to the range must bring no placeholders of its own.
    QString range;
    QVariantList values;
    if (c.partnerRange) {
        range = u"PART_SIF >= ? AND PART_SIF <= ? "_s;
        values << core::boundKey(c.partnerFrom, PartnerCodeWidth)
               << core::boundKey(c.partnerTo, PartnerCodeWidth);
    }
    // A partner counts when the ledger has a line of it.
    const QString active = ledgerActivityCondition(db, settings, openingOption) + u' ';
    const auto read = [&](const QString &where) -> core::Status {
        core::Recordset rs;
        if (!rs.open(db, columns + where + u"ORDER BY PART_SIF"_s, values,
                     core::LockType::ReadOnly))
            return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                                 rs.lastError().description};
        // The values are placed by position, so their order must follow the members of IosPartner,
        // whatever the order of the SELECT columns.
        for (bool more = rs.moveFirst(); more && !rs.isEOF(); more = rs.moveNext())
            selection.partners.push_back(
                {rs.text(u"PART_SIF"_s), rs.text(u"PART_NAZ"_s), rs.text(u"PART_OPI"_s),
                 rs.text(u"PART_ULI"_s), rs.text(u"PART_PTT"_s), rs.text(u"PART_MJE"_s),
                 rs.text(u"PART_DRZ"_s), rs.text(u"PART_OIB"_s), rs.text(u"PART_PDVID"_s)});
        return core::Status::success();
    };
    if (core::Status status = read(c.partnerRange ? range + u"AND "_s + active : active); !status)
        return status.failure();
    // A range without ledger activity still gets its partners (a single partner's statement).
    if (selection.partners.empty() && c.partnerRange)
        if (core::Status status = read(range); !status)
            return status.failure();

    core::Result<QStringList> accounts = partnerAccounts(db, settings, c.oneAccount, c.account);
    if (!accounts)
        return accounts.failure();
    selection.accounts = accounts.value();
    return selection;
}

// Replaces Č, Ć, č, ć and đ by plain letters, one for one, so the length stays the same: "Račun"
// becomes "Racun". Other letters, Š and Ž among them, pass unchanged.
QString ReplaceLetters(const QString &text, bool replace)
{
    if (!replace || text.isEmpty())
        return text;
    QString out = text;
    for (QChar &ch : out) {
        switch (ch.unicode()) {
        case 0x010C: // Č
        case 0x0106: // Ć
            ch = u'C';
            break;
        case 0x010D: // č
        case 0x0107: // ć
            ch = u'c';
            break;
        case 0x0111: // đ
            ch = u'd';
            break;
        default:
            break;
        }
    }
    return out;
}

// Prints every partner's statements and, if asked for, one confirmation letter after them. The
// outcome counts both and tells whether the keepGoing hook stopped the run; a read error or an
// amount that is too large ends the run with a failure. An empty selection returns zero counts and
// leaves the document untouched.
core::Result<IosOutcome> BuildStatements(report::ReportDocument &doc, core::SyLibClsDataBase &db,
                                         const IosCriteria &c, const IosSelection &selection,
                                         const ledger::OpenItemsSettings &settings,
                                         int openingOption, const IosLook &look,
                                         const IosHooks &hooks)
{
    IosOutcome out;
    if (selection.partners.empty() || selection.accounts.isEmpty())
        return out;
    IosRun run(doc, c, look);
    doc.setOrientation(report::ReportOrientation::Portrait);
    doc.setMarginLeft(720);
    doc.setMarginRight(720);
    doc.setMarginTop(720);
    doc.setMarginBottom(720);
    doc.setFontSize(10);
    doc.setFontBold(false);
    doc.setHeader(QString());
    doc.setFooter(QString());
    doc.setHeaderFontSize(8);
    doc.setTableBorder(report::ReportBorderNone);
    doc.setPenWidth(0);
    // The handlers hold a reference to the local run, so both must be disconnected before this
    // function returns. That is why nothing between here and endDoc returns early.
    const QMetaObject::Connection beforeFooter =
        QObject::connect(&doc, &report::ReportDocument::beforeHeaderFooter, &doc,
                         [&run] { run.beforeHeaderFooter(); });
    const QMetaObject::Connection onPage = QObject::connect(
        &doc, &report::ReportDocument::pageBegin, &doc, [&run] { run.pageBegin(); });

    // startDoc opens a page whose head reads partner and account, so they are set to the first
    // ones beforehand. The selection was checked above not to be empty.
    run.pageMode = 1;
    run.pageCounter = 0;
    run.partner = &selection.partners.front();
    run.account = selection.accounts.front();
    doc.startDoc();

    // Errors are kept here and leave the loops by break, so that endDoc and the disconnects still
    // run.
    std::optional<core::Failure> failure;
    bool anyStatement = false;
    const int n = int(selection.partners.size());
    for (int i = 0; i < n && !failure && !doc.isAborted(); ++i) {
        const IosPartner &partner = selection.partners[std::size_t(i)];
        if (hooks.partnerStarts)
            hooks.partnerStarts(i + 1, n);
        run.pageMode = 1;
        run.partner = &partner;
        // Without this the letter would also list the accounts of earlier partners.
        run.confirmations.clear();
        bool partnerPrinted = false;
        for (const QString &account : selection.accounts) {
            run.account = account;
            core::Result<std::vector<StatementItem>> read =
                statementItemsOf(db, settings, partner.code, account, c.asOf, c.dueOnly ? 2 : 1,
                                 openingOption, c.foreign, u"IOS"_s);
            if (!read) {
                failure = read.failure();
                break;
            }
            const std::vector<StatementItem> items = std::move(read.value());
            StatementSums sums;
            QString currency;
            if (!items.empty()) {
                // Each statement numbers its pages and items from 1. The page counter must be back
                // at 0 before the page is opened, or the new page would get the short continuation
                // head.
                run.pageCounter = 0;
                run.itemCounter = 0;
                // The first statement starts the document anew, on its own page 1.
                if (anyStatement)
                    doc.newPage();
                else
                    doc.startDoc();
                for (const StatementItem &item : items) {
                    if (!sums.add(item)) {
                        failure = core::amountTooLarge(u"IOS, partner "_s + partner.code);
                        break;
                    }
                    currency = item.currency;
                    ++run.itemCounter;
                    run.drawItem(item);
                }
                if (failure)
                    break;
            }
            // Accounts without items are passed over in a run over several partners. For a single
            // partner the statement is still closed, with zero totals, so the user gets a form
            // that shows there is nothing open.
            if (items.empty() && !c.singlePartner())
                continue;
            if (c.confirmation) {
                // The letter uses the home-currency sums and its own split rule, so its figure is
                // worked out apart from the balance on the statement.
                const auto split =
                    SplitBalance(sums.debit, sums.credit, BalanceRule::BalanceConfirmation);
                if (!split) {
                    failure = core::amountTooLarge(u"IOS, partner "_s + partner.code);
                    break;
                }
                // One amount per account: the debit side of the split, or the credit side when
                // debit is zero.
                run.confirmations.push_back(
                    {account, split->debit.isZero() ? split->credit : split->debit});
            }
            if (!run.closeStatement(sums, currency)) {
                failure = core::amountTooLarge(u"IOS, partner "_s + partner.code);
                break;
            }
            // anyStatement makes later statements open a new page instead of starting the document
            // anew; partnerPrinted allows this partner's letter.
            anyStatement = partnerPrinted = true;
            ++out.statements;
        }
        if (failure)
            break;
        // Asked once after each partner's statements and before the letter, so a stop keeps the
        // statements already printed but leaves out this partner's letter.
        if (hooks.keepGoing && !hooks.keepGoing()) {
            out.stopped = true;
            break;
        }
        // Must come before newPage, which draws the head by this mode. The next partner sets it
        // back to 1.
        run.pageMode = 2;
        if (partnerPrinted && c.confirmation) {
            doc.newPage();
            run.drawConfirmationBody();
            ++out.confirmations;
        }
    }
    // Reached on success, stop and failure alike, so the document is closed even when an error is
    // returned below.
    doc.endDoc();
    QObject::disconnect(beforeFooter);
    QObject::disconnect(onPage);
    if (failure)
        return *failure;
    return out;
}

} // namespace zorvu::partners
