/*
 * Builds the printed list of open items per partner and account, with subtotals and a grand total,
 * and the matching workbook rows. The criteria are validated first, then turned into a selection
 * of partners and accounts, and the build walks that selection partner by partner. Items are
 * computed for a batch of partners at once, copied out of the record set, filtered, and then drawn
 * and summed one by one. The criteria, the document and the look are shared through one context,
 * which the page-begin handler uses as well to draw the page tops. Sums are checked for overflow,
 * and a failed sum or calculation ends the run with a failure after the document has been closed.
 */
#include "openitemslist.h"

#include "partnercodechange.h"
#include "printtexts.h"

#include <ledger/engine/chartofaccounts.h>
#include <ledger/engine/printtable.h>

#include <codelists/engine/codechecks.h>

#include <report/engine/reportdocument.h>

#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

using report::cellalign::L;
using report::cellalign::R;

// The width to which the group code of the criteria is bound as a key before it is compared with
// PART_GRU.
constexpr int GroupWidth = 10;
const QString CountFormat = u"#####0"_s;
// The workbook's whole numbers leave a zero empty.
const QString SheetNumberFormat = u"######"_s;
// Shared by the column header, the item rows and the subtotal blocks, so that their text keeps one
// size down the page.
constexpr double ItemPoints = 8.25;

// One open item as the list reads it from the open-items set.
struct ListItem
{
    QDate date{};
    QString kind{};
    QVariant number{};
    // Kinds 3 and 4 are treated as payments, which the due-date filter lets through.
    int postingKind = 0;
    QString invoice{};
    QDate invoiceDate{};
    QDate dueDate{};
    QString costCentre{};
    QString text{};
    core::Money debit{};
    core::Money credit{};
    core::Money foreignDebit{};
    core::Money foreignCredit{};
    QString currency{};
    // Read from FOST_PRE; its sign alone decides whether the item is summed as due or as not due.
    float days = 0;

    // Zero counts as due: an item with 0 days goes to the due sums, one with -1 to those not yet
    // due.
    bool due() const { return days >= 0; }
};

using printtext::isSet;
using printtext::longDate;
using printtext::shortDate;

QString amountText(core::Money m)
{
    return printtext::amount(m);
}

// An amount followed by its currency code; a zero amount shows nothing.
QString amountWithCode(core::Money m, const QString &code)
{
    // The outer trim drops the separating space when the currency code is blank, so the amount
    // then stands alone.
    const QString text = amountText(m);
    return text.isEmpty() ? text : (text + u' ' + code.trimmed()).trimmed();
}

QString countText(int count)
{
    return printtext::count(count);
}

// The format decides what zero days look like: the list's format ends in 0 and prints "0", the
// workbook's has no such digit and leaves the cell empty.
QString daysText(float days, const QString &format)
{
    return core::formatGridValue(days, core::FieldType::Single, format);
}

QString documentText(const ListItem &item)
{
    return printtext::document(item.kind, item.number);
}

// Gives new sums and leaves `a` untouched. One overflow among the four additions discards the
// whole result, so a foreign sum that does not fit fails the run even when only home amounts are
// printed.
std::optional<OpenItemsSums> plus(const OpenItemsSums &a, const ListItem &item)
{
    const auto dug = core::Money::checkedAdd(a.debit, item.debit);
    const auto pot = core::Money::checkedAdd(a.credit, item.credit);
    const auto ddug = core::Money::checkedAdd(a.foreignDebit, item.foreignDebit);
    const auto dpot = core::Money::checkedAdd(a.foreignCredit, item.foreignCredit);
    if (!dug || !pot || !ddug || !dpot)
        return std::nullopt;
    return OpenItemsSums{*dug, *pot, *ddug, *dpot};
}

// Adds the item to the overall sums and to exactly one of the due and not-due sums, so those two
// together make up the overall ones. Both results are worked out before anything is assigned; on
// false the totals and the count are as before.
bool addItem(OpenItemsTotals &totals, const ListItem &item)
{
    const auto all = plus(totals.all, item);
    const auto part = plus(item.due() ? totals.due : totals.notDue, item);
    if (!all || !part)
        return false;
    ++totals.count;
    totals.all = *all;
    (item.due() ? totals.due : totals.notDue) = *part;
    return true;
}

// The items of one partner on one account, with the list's own filters applied.
// The items of the work set's rows, each partner's apart (`partnerRows`: each one's number of
// rows, in order), without those the criteria leave out.
std::vector<std::vector<ListItem>> readItems(core::Recordset &set, const OpenItemsListCriteria &c,
                                             const std::vector<int> &partnerRows)
{
    std::vector<std::vector<ListItem>> byPartner(partnerRows.size());
    // A blank kind in the criteria counts as no filter, the same as the filter being off.
    const QString kind = c.kindFilter ? c.documentKind.trimmed() : QString();
    std::size_t partner = 0;
    // `left` is the number of rows still to come for the current partner; with no partners it
    // starts at 0 and the first row ends the loop.
    int left = partnerRows.empty() ? 0 : partnerRows.front();
    for (bool more = set.moveFirst(); more && !set.isEOF(); more = set.moveNext()) {
        // Steps over partners that have no rows. With counts {2, 0, 3} the first two rows go to
        // partner 0; at the third row `left` is 0, partner 1 brings another 0, and partner 2 takes
        // the row with 3 left.
        while (left == 0 && partner + 1 < partnerRows.size())
            left = partnerRows[++partner];
        // Rows beyond the sum of the counts belong to no partner and end the reading. The row is
        // counted here, before the filters below, because the counts cover the unfiltered rows;
        // counting only kept items would shift later rows to the wrong partner.
        if (left-- <= 0)
            break;
        ListItem item;
        item.date = set.value(u"FOST_DAT"_s).toDate();
        item.kind = set.text(u"FOST_ISP"_s);
        item.number = set.value(u"FOST_RBR"_s);
        item.postingKind = set.value(u"FOST_VPR"_s).toInt();
        item.invoice = set.text(u"FOST_RAC"_s);
        item.invoiceDate = set.value(u"FOST_DVO"_s).toDate();
        item.dueDate = set.value(u"FOST_VAL"_s).toDate();
        item.costCentre = set.text(u"FOST_MJT"_s);
        item.text = set.text(u"FOST_TXT"_s);
        item.debit = set.money(u"FOST_DUG"_s);
        item.credit = set.money(u"FOST_POT"_s);
        item.foreignDebit = set.money(u"FOST_DDUG"_s);
        item.foreignCredit = set.money(u"FOST_DPOT"_s);
        item.currency = set.text(u"FOST_DVAL"_s);
        item.days = set.value(u"FOST_PRE"_s).toFloat();
        // An item without an invoice date falls outside every period.
        if (c.invoicePeriod && (!isSet(item.invoiceDate) || item.invoiceDate < c.invoiceFrom ||
                                item.invoiceDate > c.invoiceTo))
            continue;
        // Compared trimmed and without regard to case, so padding in the column or in the criteria
        // does not lose an item.
        if (!kind.isEmpty() && item.kind.trimmed().compare(kind, Qt::CaseInsensitive) != 0)
            continue;
        const bool payment = item.postingKind == 3 || item.postingKind == 4;
        // Leaves out items due after the given day. Payments and items without a due date stay,
        // whatever day is given, and an item due exactly on that day stays too.
        if (c.dueBy && c.dueBy->isValid() && !payment && isSet(item.dueDate) &&
            item.dueDate > *c.dueBy)
            continue;
        // The partner's place in the result is its place in `partnerRows`; one whose items are all
        // filtered out keeps an empty entry, so the caller can index by partner.
        byPartner[partner].push_back(std::move(item));
    }
    return byPartner;
}

// The partners whose items are computed together: few enough that the list's progress and its
// stop follow soon, many enough that each year's ledger is read in few statements.
constexpr int PartnersTogether = 250;

// --- Drawing ----------------------------------------------------------------------------

QStringList percents(std::initializer_list<int> widths)
{
    QStringList out;
    for (const int w : widths)
        out << QString::number(w) + u'%';
    return out;
}

// The item columns of the five layouts; the cells follow from the layout: the seven texts,
// the posting text in landscape, the amounts (a pair, or home and foreign pairs) and the days.
struct ItemLayout
{
    bool landscape;
    OpenItemsAmounts amounts;
    // Percentages that add up to 100, one for each cell of an item row; their number must match
    // the cells, captions and alignments put together for the same criteria.
    std::initializer_list<int> widths;
};

// clang-format off
const ItemLayout ItemLayouts[] = {
    {false, OpenItemsAmounts::Home,    {10, 10, 4, 16, 10, 10, 6, 14, 14, 6}},
    {false, OpenItemsAmounts::Foreign, {10, 10, 4, 16, 10, 10, 6, 14, 14, 6}},
    {true,  OpenItemsAmounts::Home,    {8, 8, 3, 14, 8, 8, 5, 21, 10, 10, 5}},
    {true,  OpenItemsAmounts::Foreign, {8, 8, 3, 14, 8, 8, 5, 21, 10, 10, 5}},
    {true,  OpenItemsAmounts::Both,    {6, 7, 3, 12, 6, 6, 4, 16, 9, 9, 9, 9, 4}},
};

// The subtotal blocks: seven columns, or ten with both amounts.
struct SumsLayout
{
    bool landscape;
    bool both;
    std::initializer_list<int> widths;
    std::initializer_list<int> aligns;
};
// The last columns are as wide as those of the item rows (14, 14, 6 in portrait; 10, 10, 5 or 9,
// 9, 9, 9, 4 in landscape). As each set adds up to 100, the subtotals stand under the amounts they
// sum. Changing a width here means changing it in the item layout too.
const SumsLayout SumsLayouts[] = {
    {false, false, {24, 16, 10, 16, 14, 14, 6},         {L, L, L, R, R, R, L}},
    {true,  false, {19, 14, 8, 34, 10, 10, 5},          {L, L, L, R, R, R, L}},
    {true,  true,  {16, 12, 9, 9, 14, 9, 9, 9, 9, 4},   {L, L, L, L, R, R, R, R, R, L}},
};
// clang-format on

const ItemLayout &itemLayoutOf(const OpenItemsListCriteria &c)
{
    // The criteria's own rule is asked, not the bare landscape flag: both amounts force landscape,
    // so the lookup finds the wide layout even when portrait was chosen.
    const bool landscape = c.printsLandscape();
    for (const ItemLayout &l : ItemLayouts)
        if (l.landscape == landscape && l.amounts == c.amounts)
            return l;
    return ItemLayouts[0];
}

const SumsLayout &sumsLayoutOf(const OpenItemsListCriteria &c)
{
    // Home only and foreign only share a layout, since each shows a single pair of amounts.
    const bool both = c.amounts == OpenItemsAmounts::Both;
    for (const SumsLayout &l : SumsLayouts)
        if (l.landscape == c.printsLandscape() && l.both == both)
            return l;
    return SumsLayouts[both ? 2 : 0];
}

// Left-aligned texts, right-aligned amounts, then the left-aligned days. This gives 7+2+1 = 10
// columns in portrait, 8+2+1 = 11 in landscape and 8+4+1 = 13 with both amounts, the same numbers
// as the widths in the item layouts.
std::vector<int> itemAligns(const OpenItemsListCriteria &c)
{
    std::vector<int> aligns(c.printsLandscape() ? 8 : 7, L);
    const int amounts = c.amounts == OpenItemsAmounts::Both ? 4 : 2;
    aligns.insert(aligns.end(), amounts, R);
    aligns.push_back(L);
    return aligns;
}

// Without a range the text is "SVI"; a range whose ends are equal after trimming shows the one
// code, otherwise both are joined by a dash.
QString rangeText(bool range, const QString &from, const QString &to)
{
    if (!range)
        return u"SVI"_s;
    if (from.trimmed() == to.trimmed())
        return from.trimmed();
    return from.trimmed() + u" - "_s + to.trimmed();
}

// Holds references only, so the document, criteria and look must outlive it, and it must outlive
// the page-begin connection that uses it.
struct ListContext
{
    report::ReportDocument &doc;
    const OpenItemsListCriteria &criteria;
    const OpenItemsListLook &look;
};

void drawTitleAndCriteria(const ListContext &x)
{
    const OpenItemsListCriteria &c = x.criteria;
    ledger::PrintTable title{
        .border = report::ReportBorderNone,
        .widths = {u"100%"_s},
        .aligns = {report::cellalign::C},
        .rows = {{openItemsListTitle(c.itemKind, c.openDueMode, x.look.customerProfile)}},
        .fontSizes = {14}};
    // The second title line tells which amounts are shown; home amounts are the plain case and get
    // none. Its row and its font size are added together, so that sizes stay matched to rows.
    if (c.amounts != OpenItemsAmounts::Home) {
        title.rows.push_back({c.amounts == OpenItemsAmounts::Foreign
                                  ? u"(devizni iznosi)"_s
                                  : u"(domicilni i devizni iznosi)"_s});
        title.fontSizes.push_back(10);
    }
    ledger::printTable(x.doc, title);
    x.doc.paragraph(u" "_s);

    QString partners = rangeText(c.partnerRange, c.partnerFrom, c.partnerTo);
    if (c.groupFilter)
        partners += u"\r\nZa grupu partnera:"_s + c.group;
    if (c.vatFilter)
        partners += u"\r\nZa vrrstu računa:"_s + c.vatText;
    // Labels and values are matched by position: each optional label is added together with its
    // value. With both options there are five columns of 20%, without them three.
    QStringList labels{u"Partneri:"_s, u"Konto:"_s, u"Stanje na dan:"_s};
    QStringList values{partners, rangeText(c.accountRange, c.accountFrom, c.accountTo),
                       longDate(c.asOf)};
    if (c.invoicePeriod) {
        labels << u"Samo računi iz razdoblja:"_s;
        values << longDate(c.invoiceFrom) + u'-' + longDate(c.invoiceTo);
    }
    if (c.kindFilter && !c.documentKind.trimmed().isEmpty()) {
        labels << u"Samo računi vrste isprave:"_s;
        values << c.documentKind.trimmed();
    }
    ledger::printTable(x.doc, {.border = report::ReportBorderNone,
                               .widths = QStringList(labels.size(), u"20%"_s),
                               .aligns = {L},
                               .rows = {labels, values},
                               .fontSizes = {8}});
    x.doc.paragraph(u" "_s);
}

void drawColumnHeader(const ListContext &x)
{
    const OpenItemsListCriteria &c = x.criteria;
    const ItemLayout &layout = itemLayoutOf(c);
    const QString home = u"\r\n"_s + x.look.homeCurrency;
    QStringList captions{u"Datum"_s,  u"Isprava"_s, u"VP"_s, u"Račun"_s,
                         u"DVO/DP"_s, u"Valuta"_s,  u"MT"_s};
    if (layout.landscape)
        captions << u"Opis knjiženja"_s;
    // Home amounts carry the home currency in the caption, on a second line. Foreign captions name
    // no currency, because the currency can differ from item to item and is printed with each
    // amount.
    if (c.amounts == OpenItemsAmounts::Foreign)
        captions << u"Duguje"_s << u"Potražuje"_s;
    else
        captions << u"Duguje"_s + home << u"Potražuje"_s + home;
    if (c.amounts == OpenItemsAmounts::Both)
        captions << u"Duguje"_s << u"Potražuje"_s;
    captions << u"Dana"_s;
    ledger::PrintTable t{.border = report::ReportBorderBox,
                         .widths = percents(layout.widths),
                         .aligns = itemAligns(c),
                         .fontSizes = {ItemPoints}};
    if (c.amounts == OpenItemsAmounts::Both) {
        // With both amounts a row of group captions stands above the column captions. Eight text
        // columns come first, so the home pair starts at list index 8 and the foreign pair at 10;
        // the spans and alignments below count columns from 1 and say 9 and 11.
        QStringList top(captions.size());
        top[8] = u"DOMICILNI IZNOSI"_s;
        top[10] = u"DEVIZNI IZNOSI"_s;
        t.rows.push_back(top);
        // The two group captions stand centred over their pairs.
        t.spans = {{1, 9, 2}, {1, 11, 2}};
        t.cellAligns = {{1, 9, report::cellalign::C}, {1, 11, report::cellalign::C}};
    }
    t.rows.push_back(captions);
    ledger::printTable(x.doc, t);
}

// The top of every page: the title and criteria on the first page (on every page when each
// partner has its own), the column header always. The border and font in force come back.
void drawPageTop(const ListContext &x)
{
    // A page can begin in the middle of the list's drawing. The state is therefore read before the
    // heading tables change it and put back afterwards, so that the interrupted drawing goes on as
    // it was.
    const int border = x.doc.tableBorder();
    const report::ReportFont font = x.doc.font();
    // The page count is already 1 when the first page begins. A partner's own pages repeat the
    // criteria because they may be separated from the rest.
    if (x.doc.pageCount() == 1 || x.criteria.partnerPerPage)
        drawTitleAndCriteria(x);
    drawColumnHeader(x);
    x.doc.setTableBorder(border);
    x.doc.setFontSize(font.pointSize);
    x.doc.setFontBold(font.bold);
}

// Code and name are always printed; the other parts are added with their labels only when they are
// not blank, so no empty label or loose dash appears.
QString partnerHeading(const ListPartner &p)
{
    QString text = p.code.trimmed() + u" - "_s + p.name.trimmed();
    if (!p.description.trimmed().isEmpty())
        text += u' ' + p.description.trimmed();
    if (!p.place.trimmed().isEmpty())
        text += u" - "_s + p.place.trimmed();
    if (!p.phone.trimmed().isEmpty())
        text += u" - Tel: "_s + p.phone.trimmed();
    if (!p.fax.trimmed().isEmpty())
        text += u" - Fax: "_s + p.fax.trimmed();
    if (!p.email.trimmed().isEmpty())
        text += u" - E-mail: "_s + p.email.trimmed();
    // The status date and note belong to the status: they are joined to it by slashes and left out
    // altogether when the status is blank.
    if (!p.status.trimmed().isEmpty()) {
        text += u" - Status: "_s + p.status.trimmed();
        if (isSet(p.statusDate))
            text += u'/' + p.statusDate.toString(u"dd.MM.yyyy"_s);
        if (!p.statusNote.trimmed().isEmpty())
            text += u'/' + p.statusNote;
    }
    return text;
}

// A table of one full-width cell, used for the partner and account headings and for the heading of
// the grand total.
void drawLine(report::ReportDocument &doc, const QString &text, bool bold)
{
    ledger::printTable(doc, {.border = report::ReportBorderBoxColumns,
                             .widths = {u"100%"_s},
                             .aligns = {L},
                             .rows = {{text}},
                             .fontSizes = {10},
                             .bold = bold});
}

void drawItem(const ListContext &x, const ListItem &item)
{
    const OpenItemsListCriteria &c = x.criteria;
    // The cells follow the order of the captions in the column header. A change to the columns has
    // to be made there, in the widths, in the alignments and here alike.
    QStringList cells{
        shortDate(item.date), documentText(item),          QString::number(item.postingKind),
        item.invoice,         shortDate(item.invoiceDate), shortDate(item.dueDate),
        item.costCentre};
    if (c.printsLandscape())
        cells << item.text;
    if (c.amounts != OpenItemsAmounts::Foreign)
        cells << amountText(item.debit) << amountText(item.credit);
    // With both amounts this pair follows the home pair. The currency is the item's own, not the
    // partner's.
    if (c.amounts != OpenItemsAmounts::Home)
        cells << amountWithCode(item.foreignDebit, item.currency)
              << amountWithCode(item.foreignCredit, item.currency);
    cells << daysText(item.days, CountFormat);
    ledger::printTable(x.doc, {.border = report::ReportBorderBoxRows,
                               .widths = percents(itemLayoutOf(c).widths),
                               .aligns = itemAligns(c),
                               .rows = {cells},
                               .fontSizes = {ItemPoints}});
}

// What a subtotal block is drawn for.
enum class Level { Account, Partner, List };

// A block's amounts: the level's pairs and balances, formatted for the block.
struct BlockAmounts
{
    // The due and not-due lists hold one balance for each pair shown, the totals and the saldo two
    // amounts each. With both amounts that is 2, 2, 4 and 4 entries, the home ones first.
    QStringList due;
    QStringList notDue;
    QStringList totals;
    QStringList saldo;
    // Governs only the "Saldo" caption; the amounts are passed on either way. The grand total
    // always has it, an account or partner only when both sides of the deciding pair are non-zero:
    // 100 against 30 has it, 100 against 0 does not.
    bool saldoShown = false;
};

// A signed balance in one figure, negative when the credit is larger; empty on overflow.
std::optional<core::Money> balance(core::Money debit, core::Money credit)
{
    return core::Money::checkedSub(debit, credit);
}

// Debits of 80 due and 20 not due with a due credit of 30 give a due balance of 50, a not-due
// balance of 20 and totals of 100 and 30. Empty when a balance does not fit.
std::optional<BlockAmounts> blockAmounts(const OpenItemsListCriteria &c, const OpenItemsTotals &t,
                                         Level level, const QString &partnerCurrency)
{
    BlockAmounts b;
    const bool list = level == Level::List;
    auto add = [&](bool foreign) {
        const auto text = [&](core::Money m) {
            // Foreign sums of an account or partner carry the partner's currency code; the grand
            // total runs over many partners and shows bare amounts.
            return foreign && !list ? amountWithCode(m, partnerCurrency) : amountText(m);
        };
        const auto pick = [foreign](const OpenItemsSums &s) {
            return foreign ? std::pair{s.foreignDebit, s.foreignCredit}
                           : std::pair{s.debit, s.credit};
        };
        const auto [d, p] = pick(t.all);
        const auto [dueD, dueP] = pick(t.due);
        const auto [notD, notP] = pick(t.notDue);
        const auto due = balance(dueD, dueP);
        const auto notDue = balance(notD, notP);
        const auto saldo = SplitBalance(d, p, BalanceRule::OpenItemsList);
        if (!due || !notDue || !saldo)
            return false;
        b.due << text(*due);
        b.notDue << text(*notDue);
        b.totals << text(d) << text(p);
        b.saldo << text(saldo->debit) << text(saldo->credit);
        // The pair that decides the caption: foreign whenever foreign amounts are shown.
        if (foreign || c.amounts == OpenItemsAmounts::Home)
            b.saldoShown = list || (!d.isZero() && !p.isZero());
        return true;
    };
    // The home pair is added before the foreign one, and the columns rely on that order. Both
    // calls are made only when both amounts are shown.
    if (c.amounts != OpenItemsAmounts::Foreign && !add(false))
        return std::nullopt;
    if (c.amounts != OpenItemsAmounts::Home && !add(true))
        return std::nullopt;
    return b;
}

// The amounts are worked out before anything is drawn, so false means that the block does not
// appear at all.
bool drawSums(const ListContext &x, const OpenItemsTotals &t, Level level, const QString &code,
              const QString &partnerCurrency)
{
    const auto amounts = blockAmounts(x.criteria, t, level, partnerCurrency);
    if (!amounts)
        return false;
    const SumsLayout &layout = sumsLayoutOf(x.criteria);
    const QString label = level == Level::Account   ? u"Konto: "_s + code
                          : level == Level::Partner ? u"Partner: "_s + code
                                                    : QString();
    // The two rows are built cell for cell alike: 2 texts, the balances, a caption, the amounts
    // and an empty cell under the days. That gives 7 cells for one pair (2+1+1+2+1) and 10 for
    // both (2+2+1+4+1), as the subtotal layouts expect.
    const QStringList first = QStringList{u"Broj stavki: "_s + countText(t.count), u"Dospjelo"_s} +
                              amounts->due +
                              QStringList{level == Level::List ? u"Sveukupno"_s : u"Ukupno"_s} +
                              amounts->totals + QStringList{QString()};
    const QStringList second = QStringList{label, u"Nedospjelo"_s} + amounts->notDue +
                               QStringList{amounts->saldoShown ? u"Saldo"_s : QString()} +
                               amounts->saldo + QStringList{QString()};
    // From the caption after the balances to the last amount.
    const int from = 3 + int(amounts->due.size());
    // The bold columns are counted from 1. With one pair they run from 4 to 6 of 7, with both from
    // 5 to 9 of 10; the empty last cell stays out.
    const int to = int(first.size()) - 1;
    ledger::printTable(x.doc, {.border = report::ReportBorderBox,
                               .widths = percents(layout.widths),
                               .aligns = std::vector<int>(layout.aligns),
                               .rows = {first, second},
                               .fontSizes = {ItemPoints},
                               .boldCells = {{1, from, to}, {2, from, to}}});
    return true;
}

// --- Workbook -----------------------------------------------------------------------------

double sheetAmount(core::Money m)
{
    // Cents are exact in a double, and the sheet holds numbers, not texts.
    const std::optional<core::Money> cents = m.roundedHalfEven(2);
    // Going through the plain text with two decimals gives the double nearest to that decimal
    // value. A zero stays a number in the sheet, while the printed list leaves it blank.
    return cents ? cents->toPlain(2).toDouble() : 0.0;
}

// Decides whether the sheet has its three extra columns, the foreign pair and the currency. Item
// rows, total rows and column names all ask here, so that they keep the same width.
bool sheetForeign(OpenItemsAmounts amounts)
{
    return amounts != OpenItemsAmounts::Home;
}

// `first` is the partner for its first exported item and null for its later ones, whose code,
// account and name cells then stay empty.
company::ListWorkRow sheetItem(OpenItemsAmounts amounts, const ListItem &item,
                               const ListPartner *first, const QString &account)
{
    company::ListWorkRow row;
    // Eleven texts, then the amounts, then the closing texts: 14 cells with home amounts only, 17
    // with foreign ones. The order must stay that of the sheet's column names.
    row.texts = {first ? first->code : QString(),
                 first ? account : QString(),
                 first ? first->name : QString(),
                 longDate(item.date),
                 documentText(item),
                 QString::number(item.postingKind),
                 item.invoice,
                 longDate(item.invoiceDate),
                 longDate(item.dueDate),
                 item.costCentre,
                 item.text};
    row.amounts = {sheetAmount(item.debit), sheetAmount(item.credit)};
    if (sheetForeign(amounts)) {
        row.amounts.push_back(sheetAmount(item.foreignDebit));
        row.amounts.push_back(sheetAmount(item.foreignCredit));
        row.textsAfter << item.currency;
    }
    row.textsAfter << daysText(item.days, SheetNumberFormat);
    return row;
}

// The two total rows of a partner or of the list.
std::optional<std::vector<company::ListWorkRow>> sheetTotals(OpenItemsAmounts amounts,
                                                             const OpenItemsSums &sums,
                                                             const QString &totalLabel,
                                                             const QString &saldoLabel)
{
    // Both balances are worked out whatever amounts are exported, so an overflow in the foreign
    // sums fails the export of home amounts as well.
    const auto home = SplitBalance(sums.debit, sums.credit, BalanceRule::OpenItemsList);
    const auto foreign =
        SplitBalance(sums.foreignDebit, sums.foreignCredit, BalanceRule::OpenItemsList);
    if (!home || !foreign)
        return std::nullopt;
    const auto row = [&](const QString &label, core::Money d, core::Money p, core::Money fd,
                         core::Money fp) {
        company::ListWorkRow r;
        // As many texts as an item row has, all empty but the label, which goes into the
        // partner-name column.
        r.texts = QStringList(11);
        r.texts[2] = label;
        r.amounts = {sheetAmount(d), sheetAmount(p)};
        if (sheetForeign(amounts)) {
            r.amounts.push_back(sheetAmount(fd));
            r.amounts.push_back(sheetAmount(fp));
            // An empty cell for the currency, so that the one for the days still falls into the
            // last column.
            r.textsAfter << QString();
        }
        r.textsAfter << QString();
        return r;
    };
    return std::vector<company::ListWorkRow>{
        row(totalLabel, sums.debit, sums.credit, sums.foreignDebit, sums.foreignCredit),
        row(saldoLabel, home->debit, home->credit, foreign->debit, foreign->credit)};
}

// The partner's code tells which sum did not fit; it is empty for the grand total.
core::Failure sumTooLarge(const QString &partner)
{
    return core::amountTooLarge(u"open-items list, partner "_s + partner);
}

} // namespace

// With a single account, the account headings and account subtotals are left out, as the partner's
// block would only repeat the same sums. No range means all accounts and counts as many, however
// few there turn out to be.
bool OpenItemsListCriteria::manyAccounts() const
{
    return !accountRange || accountFrom.trimmed() != accountTo.trimmed();
}

// Both amounts need 13 columns and are laid out only for landscape, so they override the chosen
// orientation.
bool OpenItemsListCriteria::printsLandscape() const
{
    return landscape || amounts == OpenItemsAmounts::Both;
}

// Stops at the first problem, in the order partner, account, date, invoice period; an empty result
// means the criteria can be used. A code that fails its check reports the field with an empty
// message, a date its own text.
core::Validation validateOpenItemsList(const OpenItemsListCriteria &c)
{
    if (c.partnerRange) {
        if (!codelists::sy_util::CheckPartnerCode(c.partnerFrom, false))
            return core::FieldProblem{u"tdbt_krit_par_od"_s, QString()};
        if (!codelists::sy_util::CheckPartnerCode(c.partnerTo, false))
            return core::FieldProblem{u"tdbt_krit_par_do"_s, QString()};
    }
    if (c.accountRange) {
        if (!codelists::sy_util::CheckAccountNumber(c.accountFrom, false))
            return core::FieldProblem{u"tdbt_krit_kon_od"_s, QString()};
        if (!codelists::sy_util::CheckAccountNumber(c.accountTo, false))
            return core::FieldProblem{u"tdbt_krit_kon_do"_s, QString()};
    }
    if (!c.asOf.isValid())
        return core::FieldProblem{u"tdbd_krit_dan"_s, u"Datum mora biti popunjen!"_s};
    // Both ends are required. The problem points to the first end without a valid date: the start
    // when that is missing, otherwise the end.
    if (c.invoicePeriod && (!c.invoiceFrom.isValid() || !c.invoiceTo.isValid()))
        return core::FieldProblem{c.invoiceFrom.isValid() ? u"tdbd_krit_datrac_do"_s
                                                          : u"tdbd_krit_datrac_od"_s,
                                  u"Razdoblje računa mora biti popunjeno!"_s};
    return std::nullopt;
}

// A failed query gives an empty list, which the caller cannot tell from a table without kinds.
QStringList ledgerDocumentKinds(core::SyLibClsDataBase &db)
{
    QStringList kinds;
    core::Recordset rs;
    if (!rs.open(db, u"SELECT FISP_SIF FROM FISP ORDER BY FISP_SIF"_s, {},
                 core::LockType::ReadOnly))
        return kinds;
    for (bool more = rs.moveFirst(); more && !rs.isEOF(); more = rs.moveNext())
        kinds << rs.text(u"FISP_SIF"_s);
    return kinds;
}

// Each optional condition is added with a closing AND, and the ledger condition that follows
// completes the last one. Values are appended together with their question marks, because they are
// bound by position; a new filter has to keep the two in step.
core::Result<OpenItemsListSelection>
selectOpenItemsPartners(core::SyLibClsDataBase &db, const OpenItemsListCriteria &c,
                        const ledger::OpenItemsSettings &settings, int openingOption)
{
    OpenItemsListSelection selection;
    QString sql = u"SELECT PART_SIF,PART_NAZ,PART_OPI,PART_MJE,PART_TEL,PART_FAX,PART_EMA,"
                  u"PART_ISTA,PART_DSTA,PART_NSTA,PART_VAL FROM PART WHERE "_s;
    QVariantList values;
    if (c.partnerRange) {
        sql += u"PART_SIF >= ? AND PART_SIF <= ? AND "_s;
        values << core::boundKey(c.partnerFrom, PartnerCodeWidth)
               << core::boundKey(c.partnerTo, PartnerCodeWidth);
    }
    if (c.groupFilter) {
        const QString group = core::boundKey(c.group, GroupWidth);
        // Filtering by a blank group asks for the partners without one, stored either as NULL or
        // as an empty text.
        if (group.isEmpty()) {
            sql += u"(PART_GRU IS NULL OR PART_GRU = '') AND "_s;
        } else {
            sql += u"PART_GRU = ? AND "_s;
            values << group;
        }
    }
    if (c.vatFilter) {
        sql += u"PART_VRN = ? AND "_s;
        values << c.vatStatus;
    }
    // A partner counts when the ledger has a line of it: of the working year, and of the year
    // before while the working year has no opening balance. Only tables the company has.
    QStringList ledgers;
    // Table names cannot be bound as values, so they are composed from the year number: for 2025
    // these are FPGP2024 and FPGP2025.
    if (openingOption != -1 &&
        db.DatabaseTable_Exist(u"FPGP"_s + QString::number(settings.year - 1)))
        ledgers << u"FPGP"_s + QString::number(settings.year - 1);
    if (db.DatabaseTable_Exist(u"FPGP"_s + QString::number(settings.year)))
        ledgers << u"FPGP"_s + QString::number(settings.year);
    // Without a ledger table no partner can have a line, so the selection is empty and not a
    // failure. Going on would also leave empty brackets in the statement.
    if (ledgers.isEmpty())
        return selection;
    QStringList exists;
    for (const QString &table : std::as_const(ledgers))
        exists << u"EXISTS (SELECT 1 FROM "_s + table + u" WHERE "_s + table +
                      u".FPGP_ANS = PART.PART_SIF)"_s;
    // One ledger with a line is enough. The brackets are needed because AND binds more tightly
    // than OR: without them the second ledger's test would admit partners outside the range or
    // group.
    sql += u'(' + exists.join(u" OR "_s) + u") "_s;
    // Partners of the same name are ordered by code, which keeps the order the same from run to
    // run.
    sql += c.sortByName ? u"ORDER BY PART_NAZ,PART_SIF"_s : u"ORDER BY PART_SIF"_s;

    core::Recordset partners;
    if (!partners.open(db, sql, values, core::LockType::ReadOnly))
        return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                             partners.lastError().description};
    for (bool more = partners.moveFirst(); more && !partners.isEOF(); more = partners.moveNext())
        selection.partners.push_back({partners.text(u"PART_SIF"_s), partners.text(u"PART_NAZ"_s),
                                      partners.text(u"PART_OPI"_s), partners.text(u"PART_MJE"_s),
                                      partners.text(u"PART_TEL"_s), partners.text(u"PART_FAX"_s),
                                      partners.text(u"PART_EMA"_s), partners.text(u"PART_ISTA"_s),
                                      partners.value(u"PART_DSTA"_s).toDate(),
                                      partners.text(u"PART_NSTA"_s), partners.text(u"PART_VAL"_s)});
    // With no partners there is nothing to print, so the accounts are not read.
    if (selection.partners.empty())
        return selection;

    QString accountSql =
        u"SELECT FKON_SIF,FKON_NAZ,FKON_ANA FROM FKON"_s + settings.chartSuffix + u" WHERE "_s;
    QVariantList accountValues;
    if (c.accountRange) {
        accountSql += u"FKON_SIF >= ? AND FKON_SIF <= ? AND "_s;
        accountValues << core::boundKey(c.accountFrom, ledger::AccountNumberWidth)
                      << core::boundKey(c.accountTo, ledger::AccountNumberWidth);
    }
    // Completes the statement with or without a range; the order by number is also the order of
    // the accounts under each partner.
    accountSql += u"FKON_ANA = 1 ORDER BY FKON_SIF"_s;
    core::Recordset accounts;
    if (!accounts.open(db, accountSql, accountValues, core::LockType::ReadOnly))
        return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                             accounts.lastError().description};
    for (bool more = accounts.moveFirst(); more && !accounts.isEOF(); more = accounts.moveNext())
        selection.accounts.push_back({accounts.text(u"FKON_SIF"_s), accounts.text(u"FKON_NAZ"_s)});
    return selection;
}

// Item kind 2 stands for invoices and mode 2 for due ones. The customer profile matters only when
// neither applies: profile 23 then changes the title of the plain list.
QString openItemsListTitle(int itemKind, int openDueMode, int customerProfile)
{
    const bool invoices = itemKind == 2;
    const bool due = openDueMode == 2;
    if (invoices)
        return due ? u"Dospjeli računi"_s : u"Otvoreni računi"_s;
    if (due)
        return u"Dospjele stavke"_s;
    return customerProfile == 23 ? u"Izvod iz poslovnih knjiga"_s : u"Otvorene stavke"_s;
}

// Once the document has been started it is always ended, whatever the outcome. Failures inside the
// loops are therefore stored and the loops left, and the failure is returned only after the
// document is closed.
core::Result<OpenItemsListOutcome>
buildOpenItemsList(report::ReportDocument &doc, core::SyLibClsDataBase &db,
                   const OpenItemsListCriteria &c, const OpenItemsListSelection &selection,
                   const ledger::OpenItemsSettings &settings, int openingOption,
                   const OpenItemsListLook &look, const OpenItemsListHooks &hooks)
{
    OpenItemsListOutcome out;
    const ListContext x{doc, c, look};
    doc.setOrientation(c.printsLandscape() ? report::ReportOrientation::Landscape
                                           : report::ReportOrientation::Portrait);
    doc.setTableBorder(report::ReportBorderNone);
    doc.setFontSize(10);
    doc.setFontBold(false);
    doc.setHeaderFontSize(8);
    doc.setHeader(look.header);
    doc.setFooter(look.footer);
    // Connected before the document starts, so that the first page gets its top too. The handler
    // holds a reference to the local context, which is why it is disconnected before the function
    // returns.
    const QMetaObject::Connection onPage =
        QObject::connect(&doc, &report::ReportDocument::pageBegin, &doc, [&x] { drawPageTop(x); });
    doc.startDoc();

    std::optional<core::Failure> failure;
    const bool many = c.manyAccounts();
    const int n = int(selection.partners.size());
    // The items of the partners computed together, by account and then by partner from `first`.
    std::vector<std::vector<std::vector<ListItem>>> computed;
    // Index of the first partner of the batch held in `computed`; partner i is found at i - first.
    int first = 0;
    // Replaces the previous batch, so only one batch of items is in memory. With 600 partners it
    // runs from 0, 250 and 500, the last time for the remaining 100.
    const auto compute = [&](int from) {
        first = from;
        computed.assign(selection.accounts.size(), {});
        QStringList codes;
        for (int p = from; p < std::min(n, from + PartnersTogether); ++p)
            codes << selection.partners[std::size_t(p)].code;
        // One calculation per account covers all partners of the batch; `partnerRows` tells how
        // its rows divide among them, in the order of `codes`.
        for (std::size_t a = 0; a < selection.accounts.size(); ++a) {
            std::vector<int> partnerRows;
            std::unique_ptr<core::Recordset> set;
            // A failed calculation ends the run: a list without its items would pass for one
            // with none open.
            if (const core::Status done = ledger::sy_ufin::partnersOpenItemsInto(
                    set, db, settings, codes,
                    {.account = selection.accounts[a].code,
                     .toDate = c.asOf,
                     .itemMode = std::int16_t(c.openDueMode),
                     .kindMode = std::int16_t(c.itemKind),
                     .openingBalanceMode = std::int16_t(openingOption)},
                    u"kd_i_osp"_s, &partnerRows);
                !done) {
                failure = done.failure();
                return;
            }
            // The items are copied out here, since the record set is gone at the end of this
            // round.
            computed[a] = readItems(*set, c, partnerRows);
        }
    };
    for (int i = 0; i < n && !failure && !doc.isAborted(); ++i) {
        const ListPartner &partner = selection.partners[std::size_t(i)];
        if (hooks.partnerStarts)
            hooks.partnerStarts(i + 1, n);
        // The first partner has to ask for a batch because `first` starts at 0 with nothing
        // computed. After that, partner 250 finds 250 - 0 >= 250 and starts the next one.
        if (i == 0 || i - first >= PartnersTogether) {
            compute(i);
            if (failure)
                break;
        }
        OpenItemsTotals partnerTotals;
        // Set at the partner's first account with items. A partner without any gets no heading, no
        // totals and no page of its own.
        bool headed = false;
        bool identityExported = false;
        for (std::size_t a = 0; a < selection.accounts.size(); ++a) {
            const ListAccount &account = selection.accounts[a];
            OpenItemsTotals accountTotals;
            static const std::vector<ListItem> none;
            // An account whose result is shorter than the batch stands for no items; the static
            // empty list gives the reference something to refer to.
            const std::vector<ListItem> &items = std::size_t(i - first) < computed[a].size()
                                                     ? computed[a][std::size_t(i - first)]
                                                     : none;
            if (items.empty())
                continue;
            if (!headed) {
                // The page is changed before the heading is drawn, and only after some partner has
                // been printed, so the list does not open with an empty page.
                if (c.partnerPerPage && out.partnersPrinted > 0)
                    doc.newPage();
                doc.paragraph(u" "_s);
                drawLine(doc, partnerHeading(partner), true);
                headed = true;
                ++out.partnersPrinted;
            }
            if (many)
                drawLine(doc, account.code.trimmed() + u" - "_s + account.name.trimmed(), false);
            for (const ListItem &item : items) {
                // The item is added to the account, the partner and the grand total before it is
                // drawn, so one that makes a sum overflow is not printed.
                if (!addItem(accountTotals, item) || !addItem(partnerTotals, item) ||
                    !addItem(out.totals, item)) {
                    failure = sumTooLarge(partner.code);
                    break;
                }
                drawItem(x, item);
                if (look.workbook) {
                    out.sheet.push_back(sheetItem(
                        c.amounts, item, identityExported ? nullptr : &partner, account.code));
                    // Kept outside the account loop, so the partner's identity is exported once
                    // and not again for each account.
                    identityExported = true;
                }
            }
            if (failure)
                break;
            if (many && !drawSums(x, accountTotals, Level::Account, account.code.trimmed(),
                                  partner.currency)) {
                failure = sumTooLarge(partner.code);
                break;
            }
        }
        if (failure)
            break;
        // The partner's block follows its last account and is also drawn when there is only one
        // account, where it is the only subtotal.
        if (headed) {
            if (!drawSums(x, partnerTotals, Level::Partner, partner.code.trimmed(),
                          partner.currency)) {
                failure = sumTooLarge(partner.code);
                break;
            }
            if (look.workbook) {
                const auto rows = sheetTotals(c.amounts, partnerTotals.all, u"Ukupno partner:"_s,
                                              u"Saldo partner:"_s);
                if (!rows) {
                    failure = sumTooLarge(partner.code);
                    break;
                }
                out.sheet.insert(out.sheet.end(), rows->begin(), rows->end());
            }
        }
        // Counts the partners gone through, including those without items, unlike
        // `partnersPrinted`.
        ++out.partnersDone;
        // Asked after the partner's totals, so a stop does not cut a partner in half. A stop at
        // the last partner leaves nothing out and is not reported: with three partners, i = 2
        // gives 3 < 3, false.
        if (hooks.keepGoing && !hooks.keepGoing()) {
            out.stopped = i + 1 < n;
            break;
        }
    }
    // After a stop the grand total is still printed and covers the partners done so far; after a
    // failure it is left out.
    if (!failure) {
        doc.paragraph(u" "_s);
        drawLine(doc, u"SVEUKUPNO"_s, true);
        if (!drawSums(x, out.totals, Level::List, QString(), QString()))
            failure = sumTooLarge(QString());
        if (!failure && look.workbook) {
            const auto rows = sheetTotals(c.amounts, out.totals.all, u"Sveukupno:"_s, u"Saldo:"_s);
            if (rows)
                out.sheet.insert(out.sheet.end(), rows->begin(), rows->end());
            else
                failure = sumTooLarge(QString());
        }
    }
    // Reached after success, stop and failure alike, and before the disconnect, so a page begun
    // while closing would still get its top.
    doc.endDoc();
    QObject::disconnect(onPage);
    if (failure)
        return *failure;
    return out;
}

// The names follow the cells of the sheet rows in order and number, 14 or 17; the foreign pair and
// the currency stand between the home amounts and the days.
QStringList openItemsSheetColumns(OpenItemsAmounts amounts)
{
    QStringList columns{u"SifraPartnera"_s, u"BrojKonta"_s,     u"NazivPartnera"_s,
                        u"DatumIsprave"_s,  u"BrojIsprave"_s,   u"VrstaPrometa"_s,
                        u"BrojRacuna"_s,    u"DatumRacuna"_s,   u"DatumDospjeca"_s,
                        u"MjestoTroska"_s,  u"OpisKnjizenja"_s, u"Duguje"_s,
                        u"Potrazuje"_s};
    if (sheetForeign(amounts))
        columns << u"DugujeDevizno"_s << u"PotrazujeDevizno"_s << u"Valuta"_s;
    columns << u"Dana"_s;
    return columns;
}

// `amounts` must be the choice the rows were built with, because it alone decides the columns:
// rows with home amounts have 14 cells, the others 17.
core::Status writeOpenItemsWorkbook(const QString &path, OpenItemsAmounts amounts,
                                    const std::vector<company::ListWorkRow> &rows)
{
    return company::WriteListWorkFile(path, openItemsSheetColumns(amounts), rows);
}

} // namespace zorvu::partners
