/*
 * Reads a partner's ledger lines for one year's FPGP table and presents them as a card, either as
 * rows of an in-memory set for the screen or as a printed report. Both paths validate first, then
 * read through readCardLine. The screen path needs openPartnerCardWorkSet before
 * readPartnerCardLines, and its totals feed partnerCardFooters. The print path runs from
 * BuildDocument through PrintCardBlocks, which splits the sorted lines into blocks by account and
 * lets CardPrinter sum and print them. Sums are overflow-checked throughout, and one that does not
 * fit ends the card with a failure.
 */
#include "analyticcard.h"

#include "balancesplit.h"
#include "printtexts.h"

#include <ledger/engine/accountcard.h>
#include <ledger/engine/chartofaccounts.h>
#include <ledger/engine/printtable.h>

#include <codelists/engine/codechecks.h>

#include <report/engine/reportdocument.h>

#include <common/engine/recordhelpers.h>

#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// The width partner codes are bound with as keys; TMP_ANS in the work set has the same size.
constexpr int PartnerWidth = 10;
const QString CardReadFailed = u"Čitanje analitičke kartice partnera nije uspjelo."_s;

using report::cellalign::C;
using report::cellalign::L;
using report::cellalign::R;

// One ledger line as both cards read it.
struct CardLine
{
    QString partner{};
    QString account{};
    QDate date{};
    QString kind{};
    // Number, position and posting kind stay variants so that a null survives: printLine leaves
    // the posting kind's cell empty for a null instead of printing 0.
    QVariant number{};
    QVariant position{};
    QVariant postingKind{};
    QString invoice{};
    QDate invoiceDate{};
    QDate dueDate{};
    QString commercialist{};
    QString costCentre{};
    QString text{};
    core::Money debit{};
    core::Money credit{};
    core::Money foreignDebit{};
    core::Money foreignCredit{};
    QString currency{};
};

// A null field becomes an invalid date, and a stored time of day is dropped, so the comparisons
// with the period work on whole days.
QDate cardDateOf(const core::Recordset &rs, const QString &field)
{
    const QVariant v = rs.value(field);
    return v.isNull() ? QDate() : v.toDateTime().date();
}

// Copies the current record into a value, so that a line can still be compared and printed without
// going back to the cursor.
CardLine readCardLine(const core::Recordset &rs)
{
    CardLine l;
    l.partner = rs.text(u"FPGP_ANS"_s);
    l.account = rs.text(u"FPGP_KON"_s);
    l.date = cardDateOf(rs, u"FPGP_DAT"_s);
    l.kind = rs.text(u"FPGP_ISP"_s);
    l.number = rs.value(u"FPGP_RBR"_s);
    l.position = rs.value(u"FPGP_POZ"_s);
    l.postingKind = rs.value(u"FPGP_VPR"_s);
    l.invoice = rs.text(u"FPGP_RAC"_s);
    l.invoiceDate = cardDateOf(rs, u"FPGP_DVO"_s);
    l.dueDate = cardDateOf(rs, u"FPGP_VAL"_s);
    l.commercialist = rs.text(u"FPGP_KOM"_s);
    l.costCentre = rs.text(u"FPGP_MJT"_s);
    l.text = rs.text(u"FPGP_TXT"_s);
    l.debit = rs.money(u"FPGP_DUG"_s);
    l.credit = rs.money(u"FPGP_POT"_s);
    l.foreignDebit = rs.money(u"FPGP_DDUG"_s);
    l.foreignCredit = rs.money(u"FPGP_DPOT"_s);
    l.currency = rs.text(u"FPGP_DVAL"_s);
    return l;
}

QString ledgerTable(int year)
{
    // The year is part of the table name: 2024 gives FPGP2024.
    return u"FPGP"_s + QString::number(year);
}

core::Validation missingLedger(core::SyLibClsDataBase &db, int workingYear, int year)
{
    const QString lines = ledgerTable(year);
    // The working year's table is taken to exist, so the database is asked only about another
    // year.
    if (year != workingYear && !db.DatabaseTable_Exist(lines))
        return core::FieldProblem{u"tdbt_krit_par"_s, u"Tabela prometa "_s + lines +
                                                          u" nije pronađena u bazi podataka!"_s};
    return std::nullopt;
}

core::Validation missingDate(const QDate &from, const QDate &to)
{
    if (!from.isValid())
        return core::FieldProblem{u"tdbd_krit_raz_od"_s, u"Datum mora biti popunjen!"_s};
    if (!to.isValid())
        return core::FieldProblem{u"tdbd_krit_raz_do"_s, u"Datum mora biti popunjen!"_s};
    return std::nullopt;
}

QVariant workDate(const QDate &d)
{
    // An unset date is written as null; a set one becomes midnight of that day, since the work set
    // is given date-time values.
    return printtext::isSet(d) ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

} // namespace

// --- Criteria ------------------------------------------------------------------------------

QString cardPartnerName(core::SyLibClsDataBase &db, const QString &partner)
{
    const std::optional<ledger::CardAnalytic> found = ledger::lookUpCardAnalytic(db, 1, partner);
    return found ? found->name : QString();
}

QString cardAccountName(core::SyLibClsDataBase &db, const QString &chartTable,
                        const QString &account)
{
    const std::optional<ledger::CardAccount> found =
        ledger::lookUpCardAccount(db, chartTable, account);
    // An account that exists but has another kind of analytics gives an empty name, just like an
    // unknown one.
    return found && found->analyticsKind == 1 ? found->name : QString();
}

// --- Screen --------------------------------------------------------------------------------

core::Validation validatePartnerCardQuery(core::SyLibClsDataBase &db, int workingYear,
                                          const PartnerCardQuery &q)
{
    // The checks run in a fixed order and the first problem is returned: the table, the partner,
    // the account, then the dates. A caller sees one problem at a time.
    if (core::Validation missing = missingLedger(db, workingYear, q.year))
        return missing;
    if (q.partner.trimmed().isEmpty())
        return core::FieldProblem{u"tdbt_krit_par"_s, u"Šifra partnera mora biti popunjena!"_s};
    if (q.account.trimmed().isEmpty())
        return core::FieldProblem{u"tdbt_krit_kon"_s, u"Broj konta mora biti popunjen!"_s};
    return missingDate(q.from, q.to);
}

namespace {

// The name is a bare UTF-16 literal because a QString could not stand in a constexpr table; it is
// converted where a field is appended.
struct WorkField
{
    const char16_t *name;
    int type;
    int size;
};

// addWorkLine sets these fields by name, so a field added or renamed here has to be changed there
// as well. Sizes matter for the text fields; the others carry 0. The foreign amounts and the
// currency of a line have no field, so the screen card shows home amounts alone.
constexpr WorkField PartnerCardFields[] = {
    {u"TMP_ISP", core::FieldType::Text, 3},     {u"TMP_RBR", core::FieldType::Integer, 0},
    {u"TMP_POZ", core::FieldType::Integer, 0},  {u"TMP_DAT", core::FieldType::Date, 0},
    {u"TMP_VPR", core::FieldType::SmallInt, 0}, {u"TMP_KON", core::FieldType::Text, 8},
    {u"TMP_ANS", core::FieldType::Text, 10},    {u"TMP_RAC", core::FieldType::Text, 20},
    {u"TMP_DVO", core::FieldType::Date, 0},     {u"TMP_VAL", core::FieldType::Date, 0},
    {u"TMP_KOM", core::FieldType::Text, 4},     {u"TMP_MJT", core::FieldType::Text, 10},
    {u"TMP_TXT", core::FieldType::Text, 40},    {u"TMP_DUG", core::FieldType::Currency, 0},
    {u"TMP_POT", core::FieldType::Currency, 0},
};

bool addWorkLine(core::Recordset &set, const CardLine &l)
{
    if (!set.addNew() || !common::sy_util::InitRecordFields(set))
        return false;
    const std::pair<const char16_t *, QVariant> values[] = {
        {u"TMP_ISP", l.kind},
        {u"TMP_RBR", l.number},
        {u"TMP_POZ", l.position},
        {u"TMP_DAT", workDate(l.date)},
        {u"TMP_VPR", l.postingKind},
        {u"TMP_KON", l.account},
        {u"TMP_ANS", l.partner},
        {u"TMP_RAC", l.invoice},
        {u"TMP_DVO", workDate(l.invoiceDate)},
        {u"TMP_VAL", workDate(l.dueDate)},
        {u"TMP_KOM", l.commercialist},
        {u"TMP_MJT", l.costCentre},
        {u"TMP_TXT", l.text},
        {u"TMP_DUG", QVariant::fromValue(l.debit)},
        {u"TMP_POT", QVariant::fromValue(l.credit)},
    };
    // The first value that cannot be set ends the line without an update; the caller takes the
    // reason from the set's last error.
    for (const auto &[name, value] : values)
        if (!set.setValue(QString::fromUtf16(name), value))
            return false;
    return set.update();
}

} // namespace

bool openPartnerCardWorkSet(core::Recordset &set)
{
    // Closed first, so that a set left open by an earlier query can be passed in again. This has
    // to run before readPartnerCardLines, which adds records to the fields defined here.
    set.close();
    for (const WorkField &f : PartnerCardFields)
        if (!set.appendField(QString::fromUtf16(f.name), f.type, f.size, true))
            return false;
    return set.openInMemory();
}

core::Result<PartnerCardTotals>
readPartnerCardLines(core::SyLibClsDataBase &db, const PartnerCardQuery &q, core::Recordset &set)
{
    const QString lines = ledgerTable(q.year);
    core::Recordset rs;
    // Up to the day after, so a stored time of day cannot drop the last day.
    if (!rs.open(db,
                 u"SELECT * FROM "_s + lines +
                     u" WHERE FPGP_KON = ? AND FPGP_ANS = ? AND FPGP_DAT >= ? AND FPGP_DAT < ?"
                     " ORDER BY FPGP_DAT,AUTOID"_s,
                 {core::boundKey(q.account, ledger::AccountNumberWidth),
                  core::boundKey(q.partner, PartnerWidth), q.from, q.to.addDays(1)}))
        return core::recordsetFailure(rs.lastError(), CardReadFailed);
    // When no line matches, the loop is never entered and zero totals are returned as a success.
    PartnerCardTotals totals;
    for (bool more = rs.moveFirst(); more && !rs.isEOF(); more = rs.moveNext()) {
        const CardLine line = readCardLine(rs);
        // Both sums are checked before totals is replaced and before the line is added. On a
        // failure the lines added earlier stay in the set, so its content must not be taken for a
        // complete card.
        const auto debit = core::Money::checkedAdd(totals.debit, line.debit);
        const auto credit = core::Money::checkedAdd(totals.credit, line.credit);
        if (!debit || !credit)
            return core::amountTooLarge(lines + u' ' + q.partner + u' ' + q.account);
        totals = {*debit, *credit};
        if (!addWorkLine(set, line))
            return core::recordsetFailure(set.lastError(), CardReadFailed);
    }
    return totals;
}

std::optional<PartnerCardFooters> partnerCardFooters(const PartnerCardTotals &t)
{
    // Each footer holds two lines of text: the column's total, and below it that side's share of
    // the balance as SplitBalance gives it. If the split yields nothing, there are no footers at
    // all.
    const std::optional<BalanceSides> sides =
        SplitBalance(t.debit, t.credit, BalanceRule::AnalyticCard);
    if (!sides)
        return std::nullopt;
    return PartnerCardFooters{
        printtext::balance(t.debit) + u'\n' + printtext::balance(sides->debit),
        printtext::balance(t.credit) + u'\n' + printtext::balance(sides->credit)};
}

// --- Print ---------------------------------------------------------------------------------

core::Validation validatePartnerCardPrint(core::SyLibClsDataBase &db, int workingYear,
                                          const PartnerCardCriteria &c)
{
    if (core::Validation missing = missingLedger(db, workingYear, c.year))
        return missing;
    // The problem carries the field's name and an empty text, unlike those of the screen query.
    // The account is checked only when a single one was asked for.
    if (!codelists::sy_util::CheckPartnerCode(c.partner, false))
        return core::FieldProblem{u"tdbt_krit_par"_s, QString()};
    if (!c.allAccounts && !codelists::sy_util::CheckAccountNumber(c.account, false))
        return core::FieldProblem{u"tdbt_krit_kon"_s, QString()};
    return missingDate(c.from, c.to);
}

namespace {

// The column layout of a variant: widths, alignments and captions of the column header, and
// the formats of the line and summary rows.
struct CardLayout
{
    // Widths, alignments and captions run in parallel, one entry per column: 13 in the single
    // layout and 17 in the double one. The two row formats repeat the same widths as text, so a
    // changed width has to be changed in both places.
    std::vector<int> widths;
    std::vector<int> aligns;
    QStringList captions;
    QString lineFormat;
    // The summary cells cover whole line columns, so the amounts stand under each other. In the
    // single layout 18 is 7+8+3 and 52 is 12+7+7+5+5+12+4; in the double one 13 is 5+6+2 and 41 is
    // 10+5+5+4+4+10+3.
    QString sumFormat;
    std::vector<int> smallCells; // the line cells printed at 6 points
};

const CardLayout &layoutOf(CardAmounts amounts)
{
    // The layouts are static because CardPrinter keeps a reference to the one returned here. Home
    // and Foreign share the single layout; the fourteenth cell of the other one holds the
    // currency.
    static const CardLayout single{
        {7, 8, 3, 12, 7, 7, 5, 5, 12, 4, 10, 10, 10},
        {L, L, L, L, L, L, L, L, L, L, R, R, R},
        {u"Datum"_s, u"Isprava"_s, u"V"_s, u"Broj računa"_s, u"D.V.O"_s, u"D.P."_s, u"M.T."_s,
         u"Kom."_s, u"Opis"_s, QString(), u"Duguje"_s, u"Potražuje"_s, u"Saldo"_s},
        u"<+7%|<+8%|<+3%|<+12%|<+7%|<+7%|<+5%|<+5%|<+12%|<+4%|>+10%|>+10%|>+10%"_s,
        u"<+18%|>+52%|>+10%|>+10%|>+10%"_s,
        {2, 9}};
    static const CardLayout both{
        {5, 6, 2, 10, 5, 5, 4, 4, 10, 3, 7, 7, 7, 4, 7, 7, 7},
        {L, L, L, L, L, L, L, L, L, C, R, R, R, C, R, R, R},
        {u"Datum"_s, u"Isprava"_s, u"V"_s, u"Broj računa"_s, u"D.V.O"_s, u"D.P."_s, u"M.T."_s,
         u"Kom."_s, u"Opis"_s, QString(), u"Duguje"_s, u"Potražuje"_s, u"Saldo"_s, u"Valuta"_s,
         u"Duguje"_s, u"Potražuje"_s, u"Saldo"_s},
        u"<+5%|<+6%|<+2%|<+10%|<+5%|<+5%|<+4%|<+4%|<+10%|^+3%|>+7%|>+7%|>+7%|^+4%|>+7%|>+7%|"
        ">+7%"_s,
        u"<+13%|>+41%|>+7%|>+7%|>+7%|>+4%|>+7%|>+7%|>+7%"_s,
        {2, 9, 10, 14}};
    return amounts == CardAmounts::Both ? both : single;
}

QStringList percents(const std::vector<int> &widths)
{
    QStringList texts;
    for (int w : widths)
        texts << QString::number(w) + u'%';
    return texts;
}

constexpr int LinePoints = 7;
constexpr int SmallPoints = 6;

// A one-row table of a line or summary row from its format, its cells set one by one (a text
// may hold the format's separator).
void printRow(report::ReportDocument &doc, const QString &format, const QStringList &cells,
              const std::vector<int> &smallCells = {}, int spanFrom = 0)
{
    using report::ReportTableSetting;
    doc.setTableBorder(report::ReportBorderBoxColumns);
    doc.startTable();
    doc.addTableRow(format, QString(), QString());
    // Column 0 addresses the whole row, so this must come before the single cells below, which
    // override it.
    doc.setTableCell(ReportTableSetting::FontSize, 1, 0, LinePoints);
    // The texts count from zero and the table's columns from one, hence c + 1; smallCells and
    // spanFrom are already given in table columns.
    for (int c = 0; c < cells.size(); ++c)
        doc.setTableCell(ReportTableSetting::Text, 1, c + 1, cells.at(c));
    for (int c : smallCells)
        doc.setTableCell(ReportTableSetting::FontSize, 1, c, SmallPoints);
    // The span always covers two columns, so 9 joins columns 9 and 10; 0 means no span.
    if (spanFrom > 0)
        doc.setTableCell(ReportTableSetting::ColSpan, 1, spanFrom, 2);
    doc.endTable();
    doc.setTableBorder(report::ReportBorderNone);
}

void printColumnHeader(report::ReportDocument &doc, const PartnerCardCriteria &c,
                       const PartnerCardLook &look, bool shortCaptions)
{
    const CardLayout &layout = layoutOf(c.amounts);
    QStringList captions = layout.captions;
    // The captions are changed in a copy, as the layout is shared by all calls. Positions 6 and 7,
    // counted from zero, are the cost centre and the commercialist.
    if (shortCaptions) {
        captions[6] = u"MT"_s;
        captions[7] = u"Kom"_s;
    }
    const QString home = u"\r\n"_s + look.homeCurrency;
    // Positions 10 to 12 are debit, credit and balance. In the foreign variant the same columns
    // hold foreign amounts, so the home currency must not be named there.
    if (c.amounts != CardAmounts::Foreign)
        for (int col : {10, 11, 12})
            captions[col] += home;
    ledger::PrintTable t{.border = report::ReportBorderBoxColumns,
                         .widths = percents(layout.widths),
                         .aligns = layout.aligns,
                         .fontSizes = {LinePoints}};
    // The double card gets a row above the captions that names the two groups of amounts. List
    // positions 9 and 13 are table columns 10 and 14, and the spans cut the 17 columns into 9, 4
    // and 4. The row must be added before the captions, because spans and alignments address it as
    // row 1.
    if (c.amounts == CardAmounts::Both) {
        QStringList top(captions.size());
        top[9] = u"DOMICILNI IZNOSI"_s;
        top[13] = u"DEVIZNI IZNOSI"_s;
        t.border = report::ReportBorderAll;
        t.rows.push_back(top);
        t.spans = {{1, 1, 9}, {1, 10, 4}, {1, 14, 4}};
        t.cellAligns = {{1, 10, C}, {1, 14, C}};
    }
    t.rows.push_back(captions);
    ledger::printTable(doc, t);
    doc.setTableBorder(report::ReportBorderNone);
}

// The running sums of one block, each pair debit and credit.
struct CardPair
{
    core::Money debit{};
    core::Money credit{};

    bool add(core::Money d, core::Money p)
    {
        // Both sums are worked out before either is stored, so a failure leaves the pair as it
        // was.
        const auto sumD = core::Money::checkedAdd(debit, d);
        const auto sumP = core::Money::checkedAdd(credit, p);
        if (!sumD || !sumP)
            return false;
        debit = *sumD;
        credit = *sumP;
        return true;
    }
    // Debit less credit, rounded half to even to two places.
    std::optional<core::Money> balance() const
    {
        // Rounding to even means that 10.125 gives 10.12 while 10.135 gives 10.14. The result is
        // empty when the difference itself does not fit.
        const std::optional<core::Money> d = core::Money::checkedSub(debit, credit);
        return d ? d->roundedHalfEven(2) : std::nullopt;
    }
};

struct CardSums
{
    CardPair home{};
    CardPair foreign{};
};

// The sums and counts of one partner and account. The opening part holds the lines before the
// period, the period part those within it, and running takes in both, so running is at any time
// the sum of the other two, as allCount is of the two counts.
struct CardBlock
{
    CardSums opening{};
    CardSums period{};
    CardSums running{};
    int openingCount = 0;
    int periodCount = 0;
    int allCount = 0;
    // Set by the first line before the period; it decides whether the block gets an opening row
    // and a separate period row.
    bool openingMark = false;
};

class CardPrinter
{
public:
    // Document, database, criteria and look are kept as references, so they all have to outlive
    // the printer.
    CardPrinter(report::ReportDocument &doc, core::SyLibClsDataBase &db,
                const PartnerCardCriteria &criteria, const PartnerCardLook &look)
        : m_doc(doc)
        , m_db(db)
        , m_c(criteria)
        , m_look(look)
        , m_layout(layoutOf(criteria.amounts))
    {}

    bool sumsHome() const { return m_c.amounts != CardAmounts::Foreign; }
    bool sumsForeign() const { return m_c.amounts != CardAmounts::Home; }

    // Adds a line's amounts of the variant to `sums` and to the block's running sums.
    bool add(CardBlock &b, CardSums &sums, const CardLine &l) const
    {
        // A failure can leave one of the two pairs already increased. That does no harm, because
        // PrintCardBlocks gives up the whole card at that point.
        if (sumsHome() &&
            !(sums.home.add(l.debit, l.credit) && b.running.home.add(l.debit, l.credit)))
            return false;
        if (sumsForeign() && !(sums.foreign.add(l.foreignDebit, l.foreignCredit) &&
                               b.running.foreign.add(l.foreignDebit, l.foreignCredit)))
            return false;
        return true;
    }

    void printIdentity(const QString &partner, const QString &account)
    {
        // A partner that is not found prints as its code with empty details, so the block still
        // has its frame.
        const ledger::CardAnalytic who =
            ledger::lookUpCardAnalytic(m_db, 1, partner).value_or(ledger::CardAnalytic{});
        // The account's name is printed whatever its kind of analytics, unlike in cardAccountName.
        const std::optional<ledger::CardAccount> what =
            ledger::lookUpCardAccount(m_db, m_look.chartTable, account);
        ledger::printTable(m_doc, {.border = report::ReportBorderBox,
                                   .widths = {u"10%"_s, u"90%"_s},
                                   .aligns = {L},
                                   .rows = {{partner.trimmed(), who.name.trimmed()},
                                            {QString(), ledger::cardAddress(who)},
                                            {QString(), ledger::cardTaxNumbers(who)}},
                                   .fontSizes = {9}});
        m_doc.setTableBorder(report::ReportBorderNone);
        ledger::printTable(m_doc,
                           {.border = report::ReportBorderBox,
                            .widths = {u"10%"_s, u"90%"_s},
                            .aligns = {L},
                            .rows = {{account.trimmed(), what ? what->name.trimmed() : QString()}},
                            .fontSizes = {9}});
        m_doc.setTableBorder(report::ReportBorderNone);
        // Each block starts with its own column header in long captions; PrintPageHeader repeats
        // it in short ones on later pages.
        printColumnHeader(m_doc, m_c, m_look, false);
    }

    // The line row with the running balances after it; false when a balance does not fit.
    bool printLine(const CardLine &l, const CardBlock &b)
    {
        // The running sums must already include this line, so add has to be called first. Both
        // balances are worked out in every variant; the side a variant does not sum stays at zero
        // and cannot fail.
        const std::optional<core::Money> home = b.running.home.balance();
        const std::optional<core::Money> foreign = b.running.foreign.balance();
        if (!home || !foreign)
            return false;
        // These nine cells are common to all variants. Home and Foreign add four to make the 13
        // columns of the single layout, Both adds eight to make 17.
        QStringList cells{printtext::shortDate(l.date),
                          printtext::document(l.kind, l.number),
                          l.postingKind.isNull() ? QString()
                                                 : QString::number(l.postingKind.toInt()),
                          l.invoice.trimmed(),
                          printtext::shortDate(l.invoiceDate),
                          printtext::shortDate(l.dueDate),
                          l.costCentre.trimmed(),
                          l.commercialist.trimmed(),
                          l.text.trimmed()};
        int span = 0;
        switch (m_c.amounts) {
        case CardAmounts::Home:
            cells << QString() << printtext::amount(l.debit) << printtext::amount(l.credit)
                  << printtext::balance(*home);
            span = 9; // the text runs over the empty column
            break;
        case CardAmounts::Foreign:
            cells << l.currency.trimmed() << printtext::amount(l.foreignDebit)
                  << printtext::amount(l.foreignCredit) << printtext::balance(*foreign);
            break;
        case CardAmounts::Both:
            cells << QString() << printtext::amount(l.debit) << printtext::amount(l.credit)
                  << printtext::balance(*home) << l.currency.trimmed()
                  << printtext::amount(l.foreignDebit) << printtext::amount(l.foreignCredit)
                  << printtext::balance(*foreign);
            break;
        }
        std::vector<int> small = m_layout.smallCells;
        // Column 10 holds the currency in this variant and needs the small font; the shared single
        // layout does not list it, because for home amounts that column is empty.
        if (m_c.amounts == CardAmounts::Foreign)
            small.push_back(10);
        printRow(m_doc, m_layout.lineFormat, cells, small, span);
        return true;
    }

    // A summary row: its two texts, the sums of `sums` and the block's running balances.
    bool printSummary(const QString &first, const QString &second, const CardSums &sums,
                      const CardBlock &b)
    {
        // The balance comes from the running sums and not from the row's own. With an opening of
        // 100 debit and 40 credit the first row shows 60; a period of 50 debit and 10 credit then
        // shows those two amounts with a balance of 100, and the total row shows 150, 50 and 100.
        const std::optional<core::Money> home = b.running.home.balance();
        const std::optional<core::Money> foreign = b.running.foreign.balance();
        if (!home || !foreign)
            return false;
        // The cells have to match the summary format: two texts and three amounts make 5, and the
        // double layout adds an empty currency cell and three more amounts to make 9.
        QStringList cells{first, second};
        if (m_c.amounts != CardAmounts::Foreign)
            cells << printtext::amount(sums.home.debit) << printtext::amount(sums.home.credit)
                  << printtext::balance(*home);
        if (m_c.amounts == CardAmounts::Both)
            cells << QString();
        if (m_c.amounts != CardAmounts::Home)
            cells << printtext::amount(sums.foreign.debit) << printtext::amount(sums.foreign.credit)
                  << printtext::balance(*foreign);
        printRow(m_doc, m_layout.sumFormat, cells);
        return true;
    }

    QString countText(int n) const { return u"Broj stavki: "_s + printtext::count(n); }

private:
    report::ReportDocument &m_doc;
    core::SyLibClsDataBase &m_db;
    const PartnerCardCriteria &m_c;
    const PartnerCardLook &m_look;
    const CardLayout &m_layout;
};

} // namespace

void PrintPageHeader(report::ReportDocument &doc, const PartnerCardCriteria &c,
                     const PartnerCardLook &look)
{
    // Called when a page begins, possibly in the middle of the body, so border and font are read
    // first and put back at the end.
    const int border = doc.tableBorder();
    const report::ReportFont font = doc.font();
    ledger::PrintTable title{.border = report::ReportBorderNone,
                             .widths = {u"100%"_s},
                             .aligns = {C},
                             .rows = {{u"Analitička kartica partnera"_s}},
                             .fontSizes = {14}};
    if (c.amounts != CardAmounts::Home) {
        title.rows.push_back({c.amounts == CardAmounts::Foreign
                                  ? u"(devizni iznosi)"_s
                                  : u"(domicilni i devizni iznosi)"_s});
        // The font sizes go by row, so each row added to the title needs a size added with it.
        title.fontSizes.push_back(10);
    }
    title.rows.push_back(
        {u"od "_s + c.from.toString(u"dd.MM.yyyy"_s) + u" do "_s + c.to.toString(u"dd.MM.yyyy"_s)});
    title.fontSizes.push_back(10);
    ledger::printTable(doc, title);
    doc.paragraph(u" "_s);
    // On the first page the column header comes from printIdentity, below the partner and the
    // account; printing it here too would double it.
    if (doc.pageCount() > 1)
        printColumnHeader(doc, c, look, true);
    doc.setTableBorder(border);
    doc.setFontSize(font.pointSize);
    doc.setFontBold(font.bold);
}

core::Result<PartnerCardOutcome> PrintCardBlocks(report::ReportDocument &doc,
                                                 core::SyLibClsDataBase &db,
                                                 const PartnerCardCriteria &c,
                                                 const PartnerCardLook &look,
                                                 const PartnerCardHooks &hooks)
{
    const QString lines = ledgerTable(c.year);
    QString sql = u"SELECT * FROM "_s + lines + u" WHERE FPGP_ANS = ?"_s;
    QVariantList params{core::boundKey(c.partner, PartnerWidth)};
    // Without this condition all of the partner's accounts are read, and each becomes a block of
    // its own.
    if (!c.allAccounts) {
        sql += u" AND FPGP_KON = ?"_s;
        params << core::boundKey(c.account, ledger::AccountNumberWidth);
    }
    // Up to the day after, so a stored time of day cannot drop the last day.
    sql += u" AND FPGP_DAT >= ? AND FPGP_DAT < ? ORDER BY FPGP_ANS,FPGP_KON,FPGP_DAT,AUTOID"_s;
    // Reading starts on 1 January of the starting year, not at the start of the period, because
    // the earlier lines make up the opening. For 15.03.2024 to 30.04.2024 the bounds are
    // 01.01.2024 and, exclusive, 01.05.2024; lines up to 14.03. go into the opening.
    params << QDate(c.from.year(), 1, 1) << c.to.addDays(1);
    core::Recordset rs;
    if (!rs.open(db, sql, params))
        return core::recordsetFailure(rs.lastError(), CardReadFailed);

    PartnerCardOutcome outcome;
    CardPrinter printer(doc, db, c, look);
    const auto tooLarge = [&] { return core::amountTooLarge(lines + u' ' + c.partner); };
    bool more = rs.moveFirst() && !rs.isEOF();
    // The loop works one line ahead: line holds the next line not yet handled as long as more is
    // true. After the end it still holds the last one, which is why inBlock tests more first.
    CardLine line = more ? readCardLine(rs) : CardLine{};
    const auto next = [&] {
        more = rs.moveNext() && !rs.isEOF();
        if (more)
            line = readCardLine(rs);
    };
    // The grouping relies on the statement's order: partner and account first, so that a block's
    // lines are adjacent, then the date, so that opening lines come before those of the period.
    while (more) {
        // Copied, because next overwrites line while the block is still being compared with them.
        const QString partner = line.partner;
        const QString account = line.account;
        const auto inBlock = [&] {
            return more && line.partner == partner && line.account == account;
        };
        if (outcome.blocks > 0) {
            doc.paragraph(u" "_s);
            doc.paragraph(u" "_s);
        }
        ++outcome.blocks;
        CardBlock b;
        printer.printIdentity(partner, account);

        // Lines before the period are summed and counted but not printed one by one; they appear
        // as a single row.
        while (inBlock() && line.date < c.from) {
            if (!printer.add(b, b.opening, line))
                return tooLarge();
            ++b.openingCount;
            ++b.allCount;
            ++outcome.lines;
            b.openingMark = true;
            next();
        }
        // At this point the running sums equal the opening ones, so the row's balance is the
        // opening balance.
        if (b.openingMark &&
            !printer.printSummary(printer.countText(b.openingCount),
                                  u"Promet do "_s + c.from.toString(u"dd.MM.yyyy"_s), b.opening, b))
            return tooLarge();

        while (inBlock() && line.date <= c.to) {
            if (!printer.add(b, b.period, line))
                return tooLarge();
            ++b.periodCount;
            ++b.allCount;
            ++outcome.lines;
            if (!printer.printLine(line, b))
                return tooLarge();
            // Asked after each printed line; an unset hook means going on to the end. A stop
            // returns at once as a success with the stopped mark, so the open block gets no
            // summary rows, while the blocks and lines so far stay counted.
            if (hooks.keepGoing && !hooks.keepGoing()) {
                outcome.stopped = true;
                return outcome;
            }
            next();
        }
        // The statement reads no later line; one that came all the same starts no block.
        while (inBlock())
            next();
        // Without an opening the period's sums are the same as the total's, so this row would just
        // repeat the next one.
        if (b.openingMark &&
            !printer.printSummary(printer.countText(b.periodCount),
                                  u"Promet za razdoblje od "_s + c.from.toString(u"dd.MM.yyyy"_s) +
                                      u" do "_s + c.to.toString(u"dd.MM.yyyy"_s),
                                  b.period, b))
            return tooLarge();
        if (!printer.printSummary(printer.countText(b.allCount), u"Ukupno"_s, b.running, b))
            return tooLarge();
    }
    return outcome;
}

core::Result<PartnerCardOutcome>
BuildDocument(report::ReportDocument &doc, core::SyLibClsDataBase &db, const PartnerCardCriteria &c,
              const PartnerCardLook &look, const PartnerCardHooks &hooks)
{
    // The double layout has 17 columns and is printed across the page; the 13 of the others fit
    // upright.
    doc.setOrientation(c.amounts == CardAmounts::Both ? report::ReportOrientation::Landscape
                                                      : report::ReportOrientation::Portrait);
    doc.setFontSize(10);
    doc.setHeader(look.header);
    doc.setFooter(look.footer);
    // Connected before startDoc so that the first page gets its title. The handler refers to the
    // caller's criteria and look, so it must be disconnected before returning, as the document may
    // live longer than they do.
    const QMetaObject::Connection onPage =
        QObject::connect(&doc, &report::ReportDocument::pageBegin, &doc,
                         [&doc, &c, &look] { PrintPageHeader(doc, c, look); });
    doc.startDoc();
    // The outcome is held until the end, so the document is closed and the handler removed after a
    // failure or a stop as well.
    core::Result<PartnerCardOutcome> outcome = PrintCardBlocks(doc, db, c, look, hooks);
    doc.endDoc();
    QObject::disconnect(onPage);
    return outcome;
}

} // namespace zorvu::partners
