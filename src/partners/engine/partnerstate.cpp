/*
 * Gathers a partner's state into in-memory recordsets: balances by account, the open items behind
 * them, trade lines by article and advances with a running balance. A set is first opened with its
 * field list and then filled by a Build or Load function, which appends rows without clearing what
 * is there. BuildOpenItems takes its partner and account pairs from the balance rows, so
 * BuildBalances has to run before it. Sums are checked for overflow, and a failure midway leaves
 * the rows already added in the set. The notes are opened straight on their table, and the
 * open-items screen gets its own recordset with footers.
 */
#include "partnerstate.h"

#include "balancesplit.h"
#include "printtexts.h"

#include <common/engine/recordhelpers.h>

#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <functional>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

using core::FieldType::Currency;
using core::FieldType::Date;
using core::FieldType::Single;
using core::FieldType::Text;

// Codes are bound and compared at these widths, so trailing blanks make no difference. They equal
// the sizes of the PAR, KON and ART fields below and have to change with them.
constexpr int StatePartnerWidth = 10;
constexpr int StateAccountWidth = 8;
constexpr int StateArticleWidth = 25;

// One column of an in-memory set; the size matters for Text and is 0 for the other types.
struct StateField
{
    const char16_t *name;
    int type;
    int size;
};

// clang-format off
constexpr StateField BalanceFields[] = {
    {u"T901_PAR", Text, 10}, {u"T901_KON", Text, 8}, {u"T901_NKON", Text, 120},
    {u"T901_PSDUG", Currency, 0}, {u"T901_PSPOT", Currency, 0},
    {u"T901_DUG", Currency, 0}, {u"T901_POT", Currency, 0},
    {u"T901_SDUG", Currency, 0}, {u"T901_SPOT", Currency, 0},
    {u"T901_PSDDUG", Currency, 0}, {u"T901_PSDPOT", Currency, 0},
    {u"T901_DDUG", Currency, 0}, {u"T901_DPOT", Currency, 0},
    {u"T901_SDDUG", Currency, 0}, {u"T901_SDPOT", Currency, 0},
};
// T902_DVO and T902_VAL are texts of 10 characters, the length of dd.MM.yyyy, because
// stateDateText fills them and gives an empty text for a missing date.
constexpr StateField OpenItemFields[] = {
    {u"T902_PAR", Text, 10}, {u"T902_KON", Text, 8}, {u"T902_RAC", Text, 20},
    {u"T902_DVO", Text, 10}, {u"T902_VAL", Text, 10},
    {u"T902_DUG", Currency, 0}, {u"T902_POT", Currency, 0},
    {u"T902_SDUG", Currency, 0}, {u"T902_SPOT", Currency, 0},
    {u"T902_DDUG", Currency, 0}, {u"T902_DPOT", Currency, 0},
    {u"T902_SDDUG", Currency, 0}, {u"T902_SDPOT", Currency, 0},
    {u"T902_PRE", Single, 0},
};
// T903_ARTKEY repeats the article code of T903_ART and is the first sort key once the set is
// filled.
constexpr StateField PurchaseFields[] = {
    {u"T903_PAR", Text, 10}, {u"T903_ISP", Text, 20}, {u"T903_DAT", Date, 0},
    {u"T903_ART", Text, 25}, {u"T903_NART", Text, 120}, {u"T903_KOL", Single, 0},
    {u"T903_BFCV", Currency, 0}, {u"T903_BFC", Currency, 0}, {u"T903_SR", Single, 0},
    {u"T903_NFC", Currency, 0}, {u"T903_SZT", Single, 0}, {u"T903_NC", Currency, 0},
    {u"T903_ARTKEY", Text, 25},
};
// The sales and auxiliary-document sets after their prefix.
constexpr StateField TradeLineFields[] = {
    {u"PAR", Text, 10}, {u"ISP", Text, 20}, {u"DAT", Date, 0}, {u"ART", Text, 25},
    {u"NART", Text, 120}, {u"KOL", Single, 0}, {u"PCBP", Currency, 0}, {u"SR", Single, 0},
    {u"CBP", Currency, 0}, {u"SP", Single, 0}, {u"CSP", Currency, 0}, {u"ARTKEY", Text, 25},
};
// T906_ZAD takes the advances above zero, T906_RAZ those below zero, and T906_SAL the running sum
// after the row.
constexpr StateField AdvanceFields[] = {
    {u"T906_PAR", Text, 10}, {u"T906_DAT", Date, 0}, {u"T906_ISP", Text, 20},
    {u"T906_CBP", Currency, 0}, {u"T906_ZAD", Currency, 0}, {u"T906_RAZ", Currency, 0},
    {u"T906_SAL", Currency, 0}, {u"T906_NAP", Text, 255},
};
// clang-format on

template <std::size_t N>
bool openStateSet(core::Recordset &set, const StateField (&fields)[N],
                  const QString &prefix = QString())
{
    // The set is closed before its fields are appended, and they are all in place before it opens
    // in memory. The first field refused ends the set-up with false.
    set.close();
    for (const StateField &f : fields)
        if (!set.appendField(prefix + QString::fromUtf16(f.name), f.type, f.size, true))
            return false;
    return set.openInMemory();
}

// Pads but does not cut, so a code longer than the width stays whole. At width 4, AB becomes AB
// and two blanks, which makes it equal to a stored code that already carries them.
QString paddedTo(const QString &code, int width)
{
    return code.leftJustified(width, u' ');
}

// Keeps the day alone, at midnight, so that rows sort by date whatever time was stored: 14 March
// 15:30 becomes 14 March 00:00. Null or an invalid date gives an empty variant.
QVariant stateDate(const QVariant &stored)
{
    const QDate day = stored.isNull() ? QDate() : stored.toDateTime().date();
    return day.isValid() ? QVariant(QDateTime(day, QTime(0, 0))) : QVariant();
}

// "dd.mm.yyyy" for a date after the zero date, else empty.
QString stateDateText(const QVariant &stored)
{
    const QDate day = stored.isNull() ? QDate() : stored.toDateTime().date();
    return day.isValid() && day > ledger::zeroDate() ? day.toString(u"dd.MM.yyyy"_s) : QString();
}

QVariant moneyValue(core::Money m)
{
    return QVariant::fromValue(m);
}

// Writes one new row: every field empty first, then `values` by name.
bool addStateRow(core::Recordset &set, std::initializer_list<std::pair<QString, QVariant>> values)
{
    // The fields are reset before the values go in, since a later reset would wipe them. On false
    // the row may be begun but not stored, and the callers stop filling there.
    if (!set.addNew() || !common::sy_util::InitRecordFields(set))
        return false;
    for (const auto &[name, value] : values)
        if (!set.setValue(name, value))
            return false;
    return set.update();
}

// Takes the recordset's last error, so it has to be called before that recordset is used for
// anything else.
core::Failure stateReadFailure(const core::Recordset &rs)
{
    return core::recordsetFailure(rs.lastError(), u"Čitanje stanja partnera nije uspjelo."_s);
}

core::Failure stateWriteFailure(const core::Recordset &set)
{
    return core::recordsetFailure(set.lastError(), u"Stanje partnera nije napravljeno."_s);
}

// On overflow the sum keeps its old value and the answer is false. The answer has to be checked,
// or the amount would be missing from the total without a sign.
bool addTo(core::Money &sum, core::Money amount)
{
    const auto total = core::Money::checkedAdd(sum, amount);
    if (total)
        sum = *total;
    return total.has_value();
}

// A home amount of the year before the euro: divided by the fixed rate to 6 places, then held
// at 4, half to even; the open-items calculation converts those lines the same way.
std::optional<core::Money> fromKuna(core::Money kuna)
{
    // Built once and parsed from text, so the rate is exactly 7.5345 and not a binary
    // approximation. An amount of 100 comes out as 13.2723.
    static const core::Decimal rate = core::Decimal::parse(u"7.5345"_s).value();
    const auto euro = core::Decimal::divide(kuna.toDecimal(), rate, 6);
    return euro ? core::Money::fromDecimal(euro->rounded(core::Money::Scale)) : std::nullopt;
}

// Opening balance and turnover stay apart here, because the balance set shows them in separate
// columns; BuildBalances adds them only to find the closing side.
struct AccountSums
{
    QString account{};
    QString name{};
    core::Money openingDebit{};
    core::Money openingCredit{};
    core::Money debit{};
    core::Money credit{};
};

QString ledgerLinesStatement(int year, const QString &chart)
{
    // The LEFT JOIN keeps ledger lines whose account is not in the chart, which then have no name.
    // The order by account puts the lines of one account next to each other, and readAccountRuns
    // depends on that.
    const QString lines = u"FPGP"_s + QString::number(year);
    return u"SELECT FPGP_ISP,FPGP_RBR,FPGP_DAT,FPGP_KON,FPGP_ANS,FPGP_DUG,FPGP_POT,FKON_SIF,"
           "FKON_NAZ FROM "_s +
           lines + u" LEFT JOIN "_s + chart + u" ON "_s + lines + u".FPGP_KON = "_s + chart +
           u".FKON_SIF WHERE FPGP_ANS = ? ORDER BY FPGP_ANS,FPGP_KON,FPGP_DAT"_s;
}

// The sums of each run of equal account in one year's lines: `opening` says of a line whether
// it counts as opening balance; `convert` turns each previous-year amount into euro.
core::Result<std::vector<AccountSums>>
readAccountRuns(core::SyLibClsDataBase &db, int year, const QString &partner, const QString &chart,
                const std::function<std::optional<bool>(const QString &kind)> &opening,
                bool convert)
{
    core::Recordset rs;
    if (!rs.open(db, ledgerLinesStatement(year, chart),
                 {core::boundKey(partner, StatePartnerWidth)}))
        return stateReadFailure(rs);
    std::vector<AccountSums> runs;
    for (bool more = rs.moveFirst(); more && !rs.isEOF(); more = rs.moveNext()) {
        const QString account = rs.text(u"FPGP_KON"_s);
        // Only the last run is compared, so an account that came back after another one would
        // start a second run. Lines on 1200, 1200 and 2200 give two runs, each named by its first
        // line.
        if (runs.empty() || paddedTo(runs.back().account, StateAccountWidth) !=
                                paddedTo(account, StateAccountWidth))
            runs.push_back({.account = account, .name = rs.text(u"FKON_NAZ"_s).left(120)});
        AccountSums &run = runs.back();
        core::Money debit = rs.money(u"FPGP_DUG"_s);
        core::Money credit = rs.money(u"FPGP_POT"_s);
        // Each line is converted and rounded before it is summed, and the result differs from
        // converting the total: three lines of 1 give 3 x 0.1327 = 0.3981, while 3 converted at
        // once would give 0.3982.
        if (convert) {
            const auto d = fromKuna(debit);
            const auto c = fromKuna(credit);
            if (!d || !c)
                return core::amountTooLarge(u"BuildBalances preračun"_s);
            debit = *d;
            credit = *c;
        }
        const std::optional<bool> isOpening = opening(rs.text(u"FPGP_ISP"_s));
        // An empty answer means the kind could not be read. Going on would mean guessing between
        // opening balance and turnover, so the whole reading fails.
        if (!isOpening)
            return core::Failure{u"Čitanje vrsta temeljnica nije uspjelo."_s,
                                 u"FISP "_s + rs.text(u"FPGP_ISP"_s)};
        // A debit may already be added when the credit overflows; that does no harm, since the
        // failure discards all runs.
        const bool sumsOk = *isOpening
                                ? addTo(run.openingDebit, debit) && addTo(run.openingCredit, credit)
                                : addTo(run.debit, debit) && addTo(run.credit, credit);
        if (!sumsOk)
            return core::amountTooLarge(u"BuildBalances "_s + account);
    }
    return runs;
}

} // namespace

bool openBalanceSet(core::Recordset &set)
{
    return openStateSet(set, BalanceFields);
}

bool openOpenItemSet(core::Recordset &set)
{
    return openStateSet(set, OpenItemFields);
}

bool openPurchaseSet(core::Recordset &set)
{
    return openStateSet(set, PurchaseFields);
}

// The prefix is given without its underscore: T904 yields T904_PAR, T904_ISP and so on. LoadSales
// needs a set opened with T904, LoadAuxiliaryDocuments one opened with T907.
bool openTradeLineSet(core::Recordset &set, const QString &prefix)
{
    return openStateSet(set, TradeLineFields, prefix + u'_');
}

bool openAdvanceSet(core::Recordset &set)
{
    return openStateSet(set, AdvanceFields);
}

// Reads the ledger in up to two passes, the previous year and then the working year, and merges
// them by account into one row each. For example, 100 debit and 40 credit last year with 30 debit
// of turnover this year give T901_PSDUG 100, T901_PSPOT 40 and T901_DUG 30, and the closing sides
// are split from 130 against 40.
core::Status BuildBalances(core::SyLibClsDataBase &db, const QString &partner, int openItemsOption,
                           const ledger::OpenItemsSettings &settings, core::Recordset &set)
{
    const QString chart = u"FKON"_s + settings.chartSuffix;
    std::vector<AccountSums> accounts;
    // Option -1 leaves the opening balance to the working year's own opening documents, where
    // adding the previous year's lines would count it twice. A previous year without a table
    // carries nothing over and is no failure.
    if (openItemsOption != -1 &&
        db.DatabaseTable_Exist(u"FPGP"_s + QString::number(settings.year - 1))) {
        // Every line of the previous year counts as opening balance, whatever its kind. Its
        // amounts are converted only when the working year is the changeover year; the working
        // year's own lines are read below without conversion.
        auto before = readAccountRuns(
            db, settings.year - 1, partner, chart, [](const QString &) { return true; },
            settings.euroChangeoverYear);
        if (!before)
            return before.failure();
        accounts = std::move(before.value());
    }
    // One look-up per document kind: whether it is an opening-balance kind.
    QHash<QString, bool> kinds;
    core::Recordset kind;
    // Captures the cache and the look-up recordset by reference, so it may be used only within
    // this function. The recordset is opened again for each kind not yet in the cache.
    const auto opening = [&](const QString &code) -> std::optional<bool> {
        // Padding and upper case let spellings that differ only in case or trailing blanks share
        // one cached answer.
        const QString key = paddedTo(code, 3).toUpper();
        if (const auto known = kinds.constFind(key); known != kinds.cend())
            return *known;
        if (!kind.open(db, u"SELECT FISP_SIF,FISP_TIP FROM FISP WHERE FISP_SIF = ?"_s,
                       {core::boundKey(code, 3)}))
            return std::nullopt;
        // Null is tested on its own because toInt would turn it into 0 and make the kind an
        // opening one. A kind missing from FISP, or one without a type, therefore counts as
        // turnover.
        const bool isOpening =
            !kind.isEOF() && !kind.isNull(u"FISP_TIP"_s) && kind.value(u"FISP_TIP"_s).toInt() == 0;
        kinds.insert(key, isOpening);
        return isOpening;
    };
    auto current = readAccountRuns(db, settings.year, partner, chart, opening, false);
    if (!current)
        return current.failure();
    // Accounts without a row from the previous year are gathered apart and put behind the others.
    // With 1200 and 2200 carried over and 1000 new, the rows stand as 1200, 2200, 1000, so the set
    // as a whole is not in account order.
    std::vector<AccountSums> added;
    for (const AccountSums &run : current.value()) {
        auto found = std::find_if(accounts.begin(), accounts.end(), [&](const AccountSums &a) {
            return paddedTo(a.account, StateAccountWidth) ==
                   paddedTo(run.account, StateAccountWidth);
        });
        if (found == accounts.end()) {
            added.push_back(run);
            continue;
        }
        if (!addTo(found->openingDebit, run.openingDebit) ||
            !addTo(found->openingCredit, run.openingCredit) || !addTo(found->debit, run.debit) ||
            !addTo(found->credit, run.credit))
            return core::amountTooLarge(u"BuildBalances "_s + run.account);
    }
    accounts.insert(accounts.end(), added.begin(), added.end());
    for (const AccountSums &a : accounts) {
        // The totals are formed on copies, so that opening balance and turnover can still be
        // written separately below.
        core::Money debit = a.debit;
        core::Money credit = a.credit;
        if (!addTo(debit, a.openingDebit) || !addTo(credit, a.openingCredit))
            return core::amountTooLarge(u"BuildBalances saldo "_s + a.account);
        const std::optional<BalanceSides> sides =
            SplitBalance(debit, credit, BalanceRule::PartnerState);
        // No result from the split is reported as an amount too large, the same as an overflow in
        // the sums before it.
        if (!sides)
            return core::amountTooLarge(u"BuildBalances saldo "_s + a.account);
        if (!addStateRow(set, {{u"T901_PAR"_s, partner},
                               {u"T901_KON"_s, a.account},
                               {u"T901_NKON"_s, a.name},
                               {u"T901_PSDUG"_s, moneyValue(a.openingDebit)},
                               {u"T901_PSPOT"_s, moneyValue(a.openingCredit)},
                               {u"T901_DUG"_s, moneyValue(a.debit)},
                               {u"T901_POT"_s, moneyValue(a.credit)},
                               {u"T901_SDUG"_s, moneyValue(sides->debit)},
                               {u"T901_SPOT"_s, moneyValue(sides->credit)}}))
            return stateWriteFailure(set);
    }
    set.moveFirst();
    return {};
}

// Goes through the balance rows by number and asks the open-items calculation for each account up
// to today. An account with items gets one row per item and then a row marked UKUPNO: with the two
// sums; an account without items adds nothing.
core::Status BuildOpenItems(core::SyLibClsDataBase &db, core::Recordset &balances,
                            int openItemsOption, const ledger::OpenItemsSettings &settings,
                            core::Recordset &set)
{
    std::optional<core::Failure> firstFailure;
    const QDate today = settings.today();
    for (int row = 0; row < balances.viewRowCount(); ++row) {
        const QString partner =
            balances.valueAt(row, balances.fieldIndex(u"T901_PAR"_s)).toString();
        const QString account =
            balances.valueAt(row, balances.fieldIndex(u"T901_KON"_s)).toString();
        // A failed account adds nothing; the others still show, and the first failure is the
        // one the window reports.
        std::unique_ptr<core::Recordset> items;
        if (const core::Status done = ledger::sy_ufin::openItemsInto(
                items, db, settings, partner,
                {.account = account,
                 .toDate = today,
                 .openingBalanceMode = std::int16_t(openItemsOption)},
                u"BuildOpenItems"_s);
            !done) {
            if (!firstFailure)
                firstFailure = done.failure();
            continue;
        }
        // Declared inside the loop, so sums and count start from zero for each account.
        core::Money debit;
        core::Money credit;
        int count = 0;
        for (bool more = items->moveFirst(); more && !items->isEOF(); more = items->moveNext()) {
            const core::Money d = items->money(u"FOST_DUG"_s);
            const core::Money p = items->money(u"FOST_POT"_s);
            if (!addTo(debit, d) || !addTo(credit, p))
                return core::amountTooLarge(u"BuildOpenItems "_s + account);
            if (!addStateRow(set, {{u"T902_PAR"_s, items->text(u"FOST_ANS"_s)},
                                   {u"T902_KON"_s, items->text(u"FOST_KON"_s)},
                                   {u"T902_RAC"_s, items->text(u"FOST_RAC"_s)},
                                   {u"T902_DVO"_s, stateDateText(items->value(u"FOST_DVO"_s))},
                                   {u"T902_VAL"_s, stateDateText(items->value(u"FOST_VAL"_s))},
                                   {u"T902_DUG"_s, moneyValue(d)},
                                   {u"T902_POT"_s, moneyValue(p)},
                                   {u"T902_PRE"_s, items->value(u"FOST_PRE"_s)}}))
                return stateWriteFailure(set);
            ++count;
        }
        // The number of items decides, not the sums, so an account whose items add up to zero
        // still gets its total row.
        if (count > 0 && !addStateRow(set, {{u"T902_PAR"_s, partner},
                                            {u"T902_KON"_s, account},
                                            {u"T902_RAC"_s, u"UKUPNO:"_s},
                                            {u"T902_DUG"_s, moneyValue(debit)},
                                            {u"T902_POT"_s, moneyValue(credit)},
                                            {u"T902_PRE"_s, 0}}))
            return stateWriteFailure(set);
    }
    set.moveFirst();
    // Reported only after the walk, so a failed status can come with a set that holds the items of
    // the other accounts. Overflow and write failures, in contrast, return at once from inside the
    // loop.
    if (firstFailure)
        return *firstFailure;
    return {};
}

// --- Trade turnover ------------------------------------------------------------------------

namespace {

// The years of the checked boxes, oldest first, whose `table` exists.
std::vector<int> checkedYears(core::SyLibClsDataBase &db, const QString &table,
                              const YearBoxes &years, int workingYear)
{
    std::vector<int> found;
    // Box n stands for the working year less n: with 2025, box 0 is 2025 and box 9 is 2016.
    // Counting down gives the oldest year first, and LoadAdvances needs that order for its running
    // balance.
    for (int n = 9; n >= 0; --n) {
        if (!years[std::size_t(n)])
            continue;
        const int year = workingYear - n;
        // The working year's table too: a company that keeps no such documents has none, and
        // its list is as empty as an earlier year's.
        if (!db.DatabaseTable_Exist(table + QString::number(year)))
            continue;
        found.push_back(year);
    }
    return found;
}

// One row per line of `rs`, each run of equal article taking the name of its first line.
// `fill` gives a line's own values.
bool addArticleRuns(core::Recordset &rs, core::Recordset &set, const QString &source,
                    const QString &target, const QString &partner,
                    const std::function<std::vector<std::pair<QString, QVariant>>()> &fill,
                    const std::function<bool()> &keep = {})
{
    QString runArticle;
    QString runName;
    bool inRun = false;
    for (bool more = rs.moveFirst(); more && !rs.isEOF(); more = rs.moveNext()) {
        const QString article = rs.text(source + u"_ART"_s);
        // The inRun flag singles out the first line. Without it, a first article with an empty
        // code would equal the empty start value and its name would not be taken.
        if (!inRun ||
            paddedTo(article, StateArticleWidth) != paddedTo(runArticle, StateArticleWidth)) {
            inRun = true;
            runArticle = article;
            runName = rs.text(source + u"_NART"_s).left(80);
        }
        // Asked after the run is set up, so a line that is left out can still give its name to the
        // rest of the run.
        if (keep && !keep())
            continue;
        if (!set.addNew() || !common::sy_util::InitRecordFields(set))
            return false;
        // The callback reads the line on which rs stands, so it has to be called before rs moves
        // on.
        std::vector<std::pair<QString, QVariant>> values = fill();
        values.push_back({u"PAR"_s, partner});
        values.push_back({u"ISP"_s, printtext::document(rs.text(source + u"_ISP"_s),
                                                        rs.value(source + u"_RBR"_s))});
        values.push_back({u"DAT"_s, stateDate(rs.value(source + u"_DAT"_s))});
        values.push_back({u"ART"_s, runArticle});
        values.push_back({u"NART"_s, runName});
        values.push_back({u"ARTKEY"_s, runArticle});
        // The names arrive bare and get the target's prefix here: KOL for target T904 is written
        // to T904_KOL. One name the set does not accept ends the filling.
        for (const auto &[name, value] : values)
            if (!set.setValue(target + u'_' + name, value))
                return false;
        if (!set.update())
            return false;
    }
    return true;
}

QVariant storedMoney(const core::Recordset &rs, const QString &field)
{
    return moneyValue(rs.money(field));
}

// The sales-like lines of `source` (PPRO, POTP, PPIS) with their price fields.
std::vector<std::pair<QString, QVariant>> tradeLineValues(const core::Recordset &rs,
                                                          const QString &source)
{
    // The field names match between source and target except for one: the source's STP goes to SP.
    return {
        {u"KOL"_s, rs.value(source + u"_KOL"_s)}, {u"PCBP"_s, storedMoney(rs, source + u"_PCBP"_s)},
        {u"SR"_s, rs.value(source + u"_SR"_s)},   {u"CBP"_s, storedMoney(rs, source + u"_CBP"_s)},
        {u"SP"_s, rs.value(source + u"_STP"_s)},  {u"CSP"_s, storedMoney(rs, source + u"_CSP"_s)}};
}

QString tradeLinesStatement(const QString &source, int year)
{
    // Source POTP with year 2024 reads the POTP_ fields from table POTP2024. The order by article
    // forms the runs that addArticleRuns expects, with the lines of each run by date.
    const QString f = source + u'_';
    return u"SELECT "_s + f + u"JED,"_s + f + u"ISP,"_s + f + u"RBR,"_s + f + u"DAT,"_s + f +
           u"PAR,"_s + f + u"ART,"_s + f + u"NART,"_s + f + u"KOL,"_s + f + u"PCBP,"_s + f +
           u"SR,"_s + f + u"CBP,"_s + f + u"STP,"_s + f + u"CSP FROM "_s + source +
           QString::number(year) + u" WHERE "_s + f + u"PAR = ? ORDER BY "_s + f + u"PAR,"_s + f +
           u"ART,"_s + f + u"DAT"_s;
}

// Reads `source` of every checked year into `set` as sales-like lines.
core::Status
loadTradeLines(core::SyLibClsDataBase &db, const QString &partner, const YearBoxes &years,
               int workingYear, const QString &source, const QString &target, core::Recordset &set,
               const std::function<std::optional<bool>(const core::Recordset &)> &keep = {})
{
    // Each year is a table of its own and is read by itself, so article runs start afresh with
    // every year. A partner with no checked year that has a table gives an empty set and success.
    for (const int year : checkedYears(db, source, years, workingYear)) {
        core::Recordset rs;
        if (!rs.open(db, tradeLinesStatement(source, year),
                     {core::boundKey(partner, StatePartnerWidth)}))
            return stateReadFailure(rs);
        std::optional<core::Failure> failed;
        // Turns the three possible answers of keep into the yes or no that addArticleRuns
        // understands. Without a keep function every line goes in; an answer that could not be had
        // is stored in failed and leaves the line out.
        const auto kept = [&]() -> bool {
            if (!keep)
                return true;
            const std::optional<bool> answer = keep(rs);
            if (!answer) {
                failed = stateReadFailure(rs);
                return false;
            }
            return *answer;
        };
        if (!addArticleRuns(
                rs, set, source, target, partner, [&] { return tradeLineValues(rs, source); },
                kept))
            return stateWriteFailure(set);
        // To addArticleRuns a failed question looks like a line that was left out, so its success
        // alone proves nothing and the stored failure has to be looked at here.
        if (failed)
            return *failed;
    }
    return {};
}

} // namespace

core::Status LoadPurchases(core::SyLibClsDataBase &db, const QString &partner,
                           const YearBoxes &years, const ledger::OpenItemsSettings &settings,
                           core::Recordset &set)
{
    // Customer profile 2 lists the purchase documents proper only.
    const QString onlyPurchases = settings.DcfgKor == 2 ? u"AND PNAB_ISP = 'PR ' "_s : QString();
    for (const int year : checkedYears(db, u"PNAB"_s, years, settings.year)) {
        core::Recordset rs;
        // The optional condition ends in a blank because ORDER BY is joined directly behind it.
        if (!rs.open(db,
                     u"SELECT PNAB_JED,PNAB_ISP,PNAB_RBR,PNAB_DAT,PNAB_PAR,PNAB_ART,PNAB_NART,"
                     "PNAB_KOL,PNAB_BFCV,PNAB_BFC,PNAB_SR,PNAB_NFC,PNAB_SZT,PNAB_NC FROM PNAB"_s +
                         QString::number(year) + u" WHERE PNAB_PAR = ? "_s + onlyPurchases +
                         u"ORDER BY PNAB_PAR,PNAB_ART,PNAB_DAT"_s,
                     {core::boundKey(partner, StatePartnerWidth)}))
            return stateReadFailure(rs);
        // Holds rs by reference and is used up by addArticleRuns before rs goes out of scope at
        // the end of this year's turn.
        const auto values = [&rs]() -> std::vector<std::pair<QString, QVariant>> {
            return {{u"KOL"_s, rs.value(u"PNAB_KOL"_s)},
                    {u"BFCV"_s, storedMoney(rs, u"PNAB_BFCV"_s)},
                    {u"BFC"_s, storedMoney(rs, u"PNAB_BFC"_s)},
                    {u"SR"_s, rs.value(u"PNAB_SR"_s)},
                    {u"NFC"_s, storedMoney(rs, u"PNAB_NFC"_s)},
                    {u"SZT"_s, rs.value(u"PNAB_SZT"_s)},
                    {u"NC"_s, storedMoney(rs, u"PNAB_NC"_s)}};
        };
        if (!addArticleRuns(rs, set, u"PNAB"_s, u"T903"_s, partner, values))
            return stateWriteFailure(set);
    }
    // The rows were added year by year; this sort brings an article's lines from all years
    // together by date, with 2023 before 2024.
    set.setSort(u"T903_ARTKEY,T903_DAT"_s);
    set.moveFirst();
    return {};
}

// Puts two sources into one T904 set: first the POTP lines whose header carries no ZOTP_RAC, then
// all PPRO lines. The closing sort mixes them by article and date, so the order of the two loads
// does not show in the sorted set.
core::Status LoadSales(core::SyLibClsDataBase &db, const QString &partner, const YearBoxes &years,
                       const ledger::OpenItemsSettings &settings, core::Recordset &set)
{
    // The headers are those of the working year, for notes of earlier years too; each header
    // is asked once.
    const QString headers = u"ZOTP"_s + QString::number(settings.year);
    QHash<QString, bool> invoiced;
    core::Recordset header;
    // Without the year's header table no note has a header, so none is invoiced.
    std::optional<bool> headersKept;
    // True keeps the line, false leaves it out, and an empty answer says that the header could not
    // be read.
    const auto notInvoiced = [&](const core::Recordset &line) -> std::optional<bool> {
        // The table check waits for the first POTP line and its answer is kept, so it is made at
        // most once per call and not at all without such lines.
        if (!headersKept)
            headersKept = db.DatabaseTable_Exist(headers);
        if (!*headersKept)
            return true;
        const QVariantList key = {core::boundKey(line.text(u"POTP_JED"_s), 4),
                                  core::boundKey(line.text(u"POTP_ISP"_s), 3),
                                  line.value(u"POTP_RBR"_s)};
        // The fixed widths keep the parts of the key apart: unpadded, A with BC and AB with C
        // would make the same text and share one answer.
        const QString asText =
            paddedTo(key[0].toString(), 4) + paddedTo(key[1].toString(), 3) + key[2].toString();
        if (const auto known = invoiced.constFind(asText.toUpper()); known != invoiced.cend())
            return !*known;
        if (!header.open(db,
                         u"SELECT ZOTP_JED,ZOTP_ISP,ZOTP_RBR,ZOTP_RAC FROM "_s + headers +
                             u" WHERE ZOTP_JED = ? AND ZOTP_ISP = ? AND ZOTP_RBR = ?"_s,
                         key))
            return std::nullopt;
        // A line without a header row, or with only blanks in ZOTP_RAC, counts as not invoiced and
        // stays in the list.
        const bool hasInvoice = !header.isEOF() && !header.text(u"ZOTP_RAC"_s).trimmed().isEmpty();
        // The cache stores whether there is an invoice, the reverse of what this function answers,
        // so both return paths negate it.
        invoiced.insert(asText.toUpper(), hasInvoice);
        return !hasInvoice;
    };
    if (core::Status notes = loadTradeLines(db, partner, years, settings.year, u"POTP"_s, u"T904"_s,
                                            set, notInvoiced);
        !notes)
        return notes;
    // No keep function is passed, so every line goes in. If this load fails, the set still holds
    // the POTP lines read before.
    if (core::Status invoices =
            loadTradeLines(db, partner, years, settings.year, u"PPRO"_s, u"T904"_s, set);
        !invoices)
        return invoices;
    set.setSort(u"T904_ARTKEY,T904_DAT"_s);
    set.moveFirst();
    return {};
}

core::Status LoadAuxiliaryDocuments(core::SyLibClsDataBase &db, const QString &partner,
                                    const YearBoxes &years,
                                    const ledger::OpenItemsSettings &settings, core::Recordset &set)
{
    // Works like the PPRO part of LoadSales with another source and prefix; no line is left out.
    if (core::Status read =
            loadTradeLines(db, partner, years, settings.year, u"PPIS"_s, u"T907"_s, set);
        !read)
        return read;
    set.setSort(u"T907_ARTKEY,T907_DAT"_s);
    set.moveFirst();
    return {};
}

core::Status LoadAdvances(core::SyLibClsDataBase &db, const QString &partner,
                          const YearBoxes &years, const ledger::OpenItemsSettings &settings,
                          core::Recordset &set)
{
    // Stands outside the year loop, so the balance runs on from one year to the next. It starts at
    // zero at the oldest checked year, and amounts of unchecked years are not in it.
    core::Money running;
    for (const int year : checkedYears(db, u"PPRO"_s, years, settings.year)) {
        core::Recordset rs;
        // The order by date belongs to the calculation and not just to the display, because the
        // running balance is formed in the order in which the rows arrive.
        if (!rs.open(db,
                     u"SELECT PPRO_JED,PPRO_ISP,PPRO_RBR,PPRO_BLR,PPRO_DAT,PPRO_PAR,PPRO_VP,"
                     "PPRO_VSP,PPRO_MPVSP,PPRO_NART FROM PPRO"_s +
                         QString::number(year) +
                         u" WHERE PPRO_PAR = ? AND PPRO_VP = 'Z' ORDER BY PPRO_PAR,PPRO_DAT"_s,
                     {core::boundKey(partner, StatePartnerWidth)}))
            return stateReadFailure(rs);
        for (bool more = rs.moveFirst(); more && !rs.isEOF(); more = rs.moveNext()) {
            // The difference is rounded to 2 places, half to even, before it is added, so the
            // balance is the exact sum of the amounts shown: 10.125 counts as 10.12. A PPRO_VSP of
            // 250 less 100 gives 150 in T906_ZAD and a balance of 150; a next row of 0 less 50
            // gives -50 in T906_RAZ and a balance of 100.
            const auto difference =
                core::Money::checkedSub(rs.money(u"PPRO_VSP"_s), rs.money(u"PPRO_MPVSP"_s));
            const auto advance = difference ? difference->roundedHalfEven(2) : std::nullopt;
            if (!advance || !addTo(running, *advance))
                return core::amountTooLarge(u"LoadAdvances "_s + partner);
            const core::Money none;
            // The amount goes to one column by its sign, and T906_RAZ keeps the minus; a
            // difference of zero leaves both at zero but still writes the row.
            if (!addStateRow(set, {{u"T906_PAR"_s, rs.text(u"PPRO_PAR"_s)},
                                   {u"T906_DAT"_s, stateDate(rs.value(u"PPRO_DAT"_s))},
                                   {u"T906_ISP"_s, printtext::document(rs.text(u"PPRO_ISP"_s),
                                                                       rs.value(u"PPRO_RBR"_s))},
                                   {u"T906_CBP"_s, moneyValue(none)},
                                   {u"T906_ZAD"_s, moneyValue(*advance > none ? *advance : none)},
                                   {u"T906_RAZ"_s, moneyValue(*advance < none ? *advance : none)},
                                   {u"T906_SAL"_s, moneyValue(running)},
                                   {u"T906_NAP"_s, rs.text(u"PPRO_NART"_s).left(255)}}))
                return stateWriteFailure(set);
        }
    }
    // T906_SAL was summed in date order, so sorting the set by another field would leave a column
    // that no longer reads as a running balance.
    set.setSort(u"T906_DAT"_s);
    set.moveFirst();
    return {};
}

// --- Notes ---------------------------------------------------------------------------------

bool openPartnerNotes(core::SyLibClsDataBase &db, const QString &partner, core::Recordset &notes)
{
    // All columns are taken and the lock is optimistic, so the notes can be changed through this
    // recordset, unlike the calculated sets above. The newest note comes first.
    if (!notes.open(db, u"SELECT * FROM DBIL WHERE DBIL_PAR = ? ORDER BY DBIL_DAT DESC"_s,
                    {core::boundKey(partner, StatePartnerWidth)}, core::LockType::Optimistic))
        return false;
    notes.moveFirst();
    return true;
}

// --- The open items of a partner on screen -------------------------------------------------

core::Validation validateOpenItemsScreen(const OpenItemsScreenQuery &q)
{
    // The first problem in the order partner, account, date is the only one reported. Blanks alone
    // count as empty, and whether the codes exist is not checked here.
    if (q.partner.trimmed().isEmpty())
        return core::FieldProblem{u"tdbt_krit_par"_s, u"Šifra partnera mora biti popunjena!"_s};
    if (q.account.trimmed().isEmpty())
        return core::FieldProblem{u"tdbt_krit_kon"_s, u"Broj konta mora biti popunjen!"_s};
    if (!q.asOf.isValid())
        return core::FieldProblem{u"tdbd_krit_dan"_s, u"Datum mora biti popunjen!"_s};
    return std::nullopt;
}

// Ends in one of three ways: a failed calculation gives the failure at once, an overflow in the
// sums gives the failure along with the items, and success gives the items with both footers.
// Callers have to look at the failure before they use the footers.
OpenItemsScreen ShowOpenItems(core::SyLibClsDataBase &db, const OpenItemsScreenQuery &q,
                              int openItemsOption, const ledger::OpenItemsSettings &settings)
{
    OpenItemsScreen shown;
    // Each switch is passed as a mode number, 2 when it is on and 1 when it is off. The chosen
    // date takes the place of today's date in BuildOpenItems.
    if (const core::Status done =
            ledger::sy_ufin::openItemsInto(shown.items, db, settings, q.partner,
                                           {.account = q.account,
                                            .toDate = q.asOf,
                                            .itemMode = std::int16_t(q.dueOnly ? 2 : 1),
                                            .kindMode = std::int16_t(q.invoicesOnly ? 2 : 1),
                                            .openingBalanceMode = std::int16_t(openItemsOption)},
                                           u"kd_p_osp"_s);
        !done) {
        shown.failure = done.failure();
        return shown;
    }
    // The pointer is followed only after the calculation has succeeded, since a failed one may
    // leave no recordset behind it.
    core::Recordset &items = *shown.items;
    core::Money debit;
    core::Money credit;
    for (bool more = items.moveFirst(); more && !items.isEOF(); more = items.moveNext())
        if (!addTo(debit, items.money(u"FOST_DUG"_s)) ||
            !addTo(credit, items.money(u"FOST_POT"_s))) {
            // The items are put back on their first row, so the list can still be shown when its
            // totals cannot be formed.
            items.moveFirst();
            shown.failure = core::amountTooLarge(u"ShowItems footers"_s);
            return shown;
        }
    items.moveFirst();
    // The screen has its own split rule, separate from the one BuildBalances uses, so a change to
    // one need not alter the other's figures.
    const std::optional<BalanceSides> sides =
        SplitBalance(debit, credit, BalanceRule::OpenItemsScreen);
    if (!sides) {
        shown.failure = core::amountTooLarge(u"ShowItems footers"_s);
        return shown;
    }
    // Each footer is a text of two lines, the column's sum above and that side of the balance
    // below. With items of 150 debit and 100 credit the upper lines show 150 and 100, and the
    // lower ones what SplitBalance made of them.
    shown.footers = OpenItemsScreenFooters{
        printtext::balance(debit) + u'\n' + printtext::balance(sides->debit),
        printtext::balance(credit) + u'\n' + printtext::balance(sides->credit)};
    return shown;
}

} // namespace zorvu::partners
