/*
 * Builds the card of one ledger account for a period and delivers it as an in-memory work set, a
 * printed report or a workbook. BuildAccountCard reads a year's postings in date order, splits
 * them into opening, earlier and period sums and gives each period line its running balance.
 * openAccountCardWorkSet and then fillAccountCardWorkSet take the card to the screen, while
 * PrintAccountCard prints it and returns the rows WriteAccountCardWorkbook expects. Sums are
 * checked for overflow, and one that overflows fails the whole build.
 */
#include "accountcard.h"

#include "chartofaccounts.h"
#include "printtable.h"

#include <company/engine/companylistprint.h>

#include <report/engine/reportdocument.h>

#include <codelists/engine/codechecks.h>

#include <common/engine/datespan.h>

#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

#include <QHash>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

const QString CardReadFailed = u"Čitanje kartice konta nije uspjelo."_s;
const QString CardAmountFormat = u"###,###,##0.00;;#;#"_s;
// Used for the codes in PART and FANS and for FPGP_ANS in the postings alike, so one change here
// touches the keys of all three.
constexpr int AnalyticCodeWidth = 10;
constexpr int DocumentKindWidth = 3;

// The amount without its sign, for comparing sides: -50 and 50 count as equally large.
core::Money magnitude(core::Money m)
{
    return m < core::Money() ? -m : m;
}

// Adds only if the total fits; on overflow the sum keeps its old value and false is returned.
bool addTo(core::Money &sum, core::Money amount)
{
    const std::optional<core::Money> total = core::Money::checkedAdd(sum, amount);
    if (total)
        sum = *total;
    return total.has_value();
}

// A null field gives an invalid date, which the print and sheet helpers show as blank. A stored
// time of day is dropped.
QDate dateOf(const core::Recordset &rs, const QString &field)
{
    const QVariant v = rs.value(field);
    return v.isNull() ? QDate() : v.toDateTime().date();
}

QString trimmedText(const core::Recordset &rs, const QString &field)
{
    return rs.text(field).trimmed();
}

// Running totals of both sides. If the credit overflows, the debit has already been added, so a
// pair whose add returned false must not be used further; the callers give up the card.
struct SumPair
{
    core::Money debit{};
    core::Money credit{};
    bool add(core::Money d, core::Money p) { return addTo(debit, d) && addTo(credit, p); }
};

// Whether a document kind is an opening-balance kind, by the joined FISP_TIP (screen) or by a
// look-up of each kind once (print); a kind without a FISP row is ordinary turnover.
class OpeningKinds
{
public:
    OpeningKinds(core::SyLibClsDataBase &db, AccountCardUse use)
        : m_db(db)
        , m_use(use)
    {}

    // An opening kind is one whose FISP_TIP is filled and 0. An empty result means that the
    // look-up failed, which is different from false and ends the build.
    std::optional<bool> isOpening(const core::Recordset &line)
    {
        if (m_use == AccountCardUse::Screen) {
            // The join leaves FISP_TIP null for a kind without a FISP row, and toInt would turn
            // that null into 0. Without the null test such postings would count as opening
            // balances.
            const QVariant tip = line.value(u"FISP_TIP"_s);
            return !tip.isNull() && tip.toInt() == 0;
        }
        // The cache is keyed by the same bound form that the query uses, so each kind is read from
        // FISP once per card.
        const QString kind = core::boundKey(line.text(u"FPGP_ISP"_s), DocumentKindWidth);
        const auto known = m_kinds.constFind(kind);
        if (known != m_kinds.constEnd())
            return *known;
        core::Recordset rs;
        if (!rs.open(m_db, u"SELECT FISP_SIF,FISP_TIP FROM FISP WHERE FISP_SIF = ?"_s, {kind}))
            return std::nullopt;
        const bool opening = rs.recordCount() > 0 && !rs.isNull(u"FISP_TIP"_s) &&
                             rs.value(u"FISP_TIP"_s).toInt() == 0;
        // A kind without a FISP row is stored as false too, which saves asking for it again. A
        // failed query has returned above and is not stored.
        m_kinds.insert(kind, opening);
        return opening;
    }

private:
    core::SyLibClsDataBase &m_db;
    AccountCardUse m_use;
    QHash<QString, bool> m_kinds;
};

// Adds the balance to a labelled pair of sums. An empty result means that the balance overflowed,
// and BuildAccountCard turns it into a failure when it collects the rows.
std::optional<AccountCardSum> summed(const QString &label, const SumPair &sums, AccountCardUse use)
{
    const std::optional<BalancePair> pair = accountCardBalance(sums.debit, sums.credit, use);
    if (!pair)
        return std::nullopt;
    return AccountCardSum{label, sums.debit, sums.credit, *pair};
}

// Copies the posting's fields. The amounts come from the caller, who has already chosen home or
// foreign currency, and the balance is left for the caller to fill.
AccountCardLine lineOf(const core::Recordset &rs, core::Money debit, core::Money credit)
{
    AccountCardLine l;
    l.date = dateOf(rs, u"FPGP_DAT"_s);
    l.kind = trimmedText(rs, u"FPGP_ISP"_s);
    l.number = rs.value(u"FPGP_RBR"_s).toInt();
    l.position = rs.value(u"FPGP_POZ"_s).toInt();
    l.postingKind = rs.value(u"FPGP_VPR"_s).toInt();
    l.account = trimmedText(rs, u"FPGP_KON"_s);
    l.analytic = trimmedText(rs, u"FPGP_ANS"_s);
    l.costCentre = trimmedText(rs, u"FPGP_MJT"_s);
    l.commercialist = trimmedText(rs, u"FPGP_KOM"_s);
    l.invoice = trimmedText(rs, u"FPGP_RAC"_s);
    l.invoiceDate = dateOf(rs, u"FPGP_DVO"_s);
    l.dueDate = dateOf(rs, u"FPGP_VAL"_s);
    l.trg = trimmedText(rs, u"FPGP_TRG"_s);
    l.text = trimmedText(rs, u"FPGP_TXT"_s);
    l.debit = debit;
    l.credit = credit;
    return l;
}

} // namespace

// Puts the difference on the side with the larger magnitude. Debit 100 and credit 30 give 70 and
// 0; debit 30 and credit 100 give 0 and 70. Negative sums keep their sign: debit -100 and credit
// 20 give -120 on the debit side. The result is empty when a subtraction overflows.
std::optional<BalancePair> accountCardBalance(core::Money debit, core::Money credit,
                                              AccountCardUse use)
{
    const std::optional<core::Money> debitSide = core::Money::checkedSub(debit, credit);
    const std::optional<core::Money> creditSide = core::Money::checkedSub(credit, debit);
    if (!debitSide || !creditSide)
        return std::nullopt;
    const bool debitLarger = magnitude(debit) >= magnitude(credit);
    // The two uses differ only when both magnitudes are equal. Debit 50 and credit -50 give 100
    // and 0 on the screen, but 100 and -100 in print, where both sides are filled.
    const bool creditFilled =
        use == AccountCardUse::Print ? magnitude(credit) >= magnitude(debit) : !debitLarger;
    return BalancePair{debitLarger ? *debitSide : core::Money(),
                       creditFilled ? *creditSide : core::Money()};
}

// Moves the business year to the chosen year. With a working year 2023 running from 01.07.2023 to
// 30.06.2024, choosing 2022 gives 01.07.2022 to 30.06.2023. The same year, or an invalid limit,
// returns the dates as they came.
std::pair<QDate, QDate> accountCardYearPeriod(int chosenYear, int workingYear,
                                              const QDate &businessStart, const QDate &businessEnd)
{
    if (chosenYear == workingYear || !businessStart.isValid() || !businessEnd.isValid())
        return {businessStart, businessEnd};
    const auto inYear = [](const QDate &d, int year) {
        // 29 February of a year without it stands as the month's last day.
        return QDate(year, d.month(), std::min(d.day(), QDate(year, d.month(), 1).daysInMonth()));
    };
    // The number of year ends inside the business year, 0 for a calendar year and 1 in the example
    // above. It keeps the end the same distance after the start.
    const int across = businessEnd.year() - businessStart.year();
    return {inYear(businessStart, chosenYear), inYear(businessEnd, chosenYear + across)};
}

// The free period stands at index 0, so the index of each following entry equals its month number:
// index 3 for 2024 is "03/2024".
QStringList accountCardPeriodKinds(int year)
{
    QStringList kinds{u"Od/Do"_s};
    for (int month = 1; month <= 12; ++month)
        kinds << u"%1/%2"_s.arg(month, 2, 10, QChar(u'0')).arg(year);
    return kinds;
}

// The month has to be 1 to 12, so index 0 of the period kinds must not be passed here.
std::pair<QDate, QDate> accountCardMonthPeriod(int year, int month)
{
    const QDate first(year, month, 1);
    return {first, QDate(year, month, common::sy_util::GetDaysInMonth(first))};
}

// For the first quarter of 2024 the label reads "Promet(01.01.2024-31.03.2024):".
QString accountCardTurnoverLabel(const QDate &from, const QDate &to)
{
    return u"Promet("_s + from.toString(u"dd.MM.yyyy"_s) + u'-' + to.toString(u"dd.MM.yyyy"_s) +
           u"):"_s;
}

// Makes one pass over the postings up to the end of the period. Lines before the start go into the
// sums alone; lines from the start on are kept as well. An account without postings is no failure:
// the card comes back with anyLine false and zero closing sums.
core::Result<AccountCard> BuildAccountCard(core::SyLibClsDataBase &db, const AccountCardCriteria &c)
{
    // The postings of each year have their own table, such as FPGP2024. A table name cannot be a
    // bound parameter, so it is built from the integer year, while the values are bound.
    const QString lines = u"FPGP"_s + QString::number(c.year);
    const bool screen = c.use == AccountCardUse::Screen;
    QString sql = u"SELECT "_s + lines + u".*"_s;
    // The screen gets FISP_TIP with each line through the join; it is a left join so that postings
    // whose kind has no FISP row stay on the card. The print leaves the join out and OpeningKinds
    // looks the kinds up.
    sql += screen ? u", FISP.FISP_TIP FROM "_s + lines + u" LEFT JOIN FISP ON "_s + lines +
                        u".FPGP_ISP = FISP.FISP_SIF"_s
                  : u" FROM "_s + lines;
    sql += u" WHERE "_s + lines + u".FPGP_KON = ?"_s;
    QVariantList params{core::boundKey(c.account, AccountNumberWidth)};
    // Without a code in analytic no condition is added, and the card covers all analytic codes of
    // the account.
    if (c.analyticsKind > 0 && c.analytic) {
        sql += u" AND "_s + lines + u".FPGP_ANS = ?"_s;
        params << core::boundKey(*c.analytic, AnalyticCodeWidth);
    }
    // The print starts at 1 January of the period's first year; the screen takes whatever the
    // table holds before the end.
    if (!screen) {
        sql += u" AND "_s + lines + u".FPGP_DAT >= ?"_s;
        params << QDate(c.from.year(), 1, 1);
    }
    // Up to the day after, so a stored time of day cannot drop the last day.
    sql += u" AND "_s + lines + u".FPGP_DAT < ? ORDER BY "_s + lines + u".FPGP_DAT,"_s + lines +
           u".AUTOID"_s;
    params << c.to.addDays(1);

    core::Recordset rs;
    if (!rs.open(db, sql, params))
        return core::recordsetFailure(rs.lastError(), CardReadFailed);
    OpeningKinds kinds(db, c.use);
    const QString debitField = c.foreign ? u"FPGP_DDUG"_s : u"FPGP_DUG"_s;
    const QString creditField = c.foreign ? u"FPGP_DPOT"_s : u"FPGP_POT"_s;
    const auto tooLarge = [&] { return core::amountTooLarge(lines + u' ' + c.account); };

    AccountCard card;
    SumPair opening, openingInside, before, period, running;
    bool openingMet = false;
    bool beforeMet = false;
    for (bool more = rs.moveFirst(); more && !rs.isEOF(); more = rs.moveNext()) {
        // Set for lines before the period too, so a card with earlier postings but none in the
        // period still prints its sums.
        card.anyLine = true;
        const std::optional<bool> openingKind = kinds.isOpening(rs);
        if (!openingKind)
            return core::Failure{CardReadFailed, u"FISP look-up failed"_s};
        const core::Money debit = rs.money(debitField);
        const core::Money credit = rs.money(creditField);
        const QDate date = dateOf(rs, u"FPGP_DAT"_s);
        const bool inPeriod = date >= c.from;
        // The flags record that a line was met, not that the sum differs from zero. Earlier
        // postings that cancel out therefore still get their row.
        if (!inPeriod) {
            (*openingKind ? openingMet : beforeMet) = true;
            // The running sum takes the earlier lines as well. With an opening of 1000 debit,
            // earlier turnover of 200 debit and 500 credit and a first period line of 100 credit,
            // the running sums are 1200 and 600, and that line shows a debit balance of 600.
            if (!(*openingKind ? opening : before).add(debit, credit) ||
                !running.add(debit, credit))
                return tooLarge();
            continue;
        }
        // Opening kinds dated inside the period are shown as lines but summed apart, so that the
        // period's turnover does not contain them.
        if (!(*openingKind ? openingInside : period).add(debit, credit) ||
            !running.add(debit, credit))
            return tooLarge();
        AccountCardLine line = lineOf(rs, debit, credit);
        // The balance is taken after this line has been added, so it includes the line itself.
        const std::optional<BalancePair> pair =
            accountCardBalance(running.debit, running.credit, c.use);
        if (!pair)
            return tooLarge();
        line.balance = *pair;
        card.lines.push_back(std::move(line));
    }

    const QString openingLabel = u"Početno stanje:"_s;
    // Covers 1 January of the card's year to the day before the period: a start of 01.04.2024
    // gives 01.01.2024-31.03.2024.
    const QString beforeLabel = accountCardTurnoverLabel(QDate(c.year, 1, 1), c.from.addDays(-1));
    std::vector<std::optional<AccountCardSum>> summaries;
    if (openingMet)
        summaries.push_back(summed(openingLabel, opening, c.use));
    if (beforeMet)
        summaries.push_back(summed(beforeLabel, before, c.use));
    // The footer's opening holds the opening kinds inside the period as well.
    SumPair allOpening = opening;
    // The rows above the lines leave these postings out because they follow as lines. The footer
    // adds them, so that opening, earlier turnover and period turnover together make up "Ukupno:".
    if (!allOpening.add(openingInside.debit, openingInside.credit))
        return tooLarge();
    std::vector<std::optional<AccountCardSum>> closing;
    closing.push_back(summed(openingLabel, allOpening, c.use));
    if (beforeMet)
        closing.push_back(summed(beforeLabel, before, c.use));
    closing.push_back(summed(accountCardTurnoverLabel(c.from, c.to), period, c.use));
    closing.push_back(summed(u"Ukupno:"_s, running, c.use));
    // Overflows left by summed are caught here, before a row is moved into the card, so a card
    // that is returned holds complete rows.
    for (auto *list : {&summaries, &closing})
        for (const std::optional<AccountCardSum> &row : *list) {
            if (!row)
                return tooLarge();
            (list == &summaries ? card.summaries : card.closing).push_back(*row);
        }
    return card;
}

// Returns the first problem found, naming the input it belongs to, or nothing when the criteria
// pass. The order runs from the posting table through account and analytic code to the two dates.
core::Validation validateAccountCard(core::SyLibClsDataBase &db, int workingYear,
                                     const AccountCardCriteria &c, bool oneCodeWanted)
{
    const QString lines = u"FPGP"_s + QString::number(c.year);
    // The table is looked for only when the year is not the working year. BuildAccountCard reads
    // from the same name.
    if (c.year != workingYear && !db.DatabaseTable_Exist(lines))
        return core::FieldProblem{u"tdbt_krit_kon"_s, u"Tabela prometa "_s + lines +
                                                          u" nije pronađena u bazi podataka!"_s};
    if (c.account.trimmed().isEmpty())
        return core::FieldProblem{u"tdbt_krit_kon"_s, u"Broj konta mora biti popunjen!"_s};
    if (c.analyticsKind > 0 && c.analytic) {
        const QString code = c.analytic->trimmed();
        // An empty code is refused here only when the caller wants exactly one; otherwise it goes
        // on to the check below.
        if (oneCodeWanted && code.isEmpty())
            return core::FieldProblem{u"tdbt_krit_ans"_s,
                                      u"Analitička šifra mora biti popunjena!"_s};
        // Kind 1 is the partners, with a check of their own; higher kinds are checked together
        // with their kind number.
        const bool known =
            c.analyticsKind == 1
                ? codelists::sy_util::CheckPartnerCode(code, false)
                : codelists::sy_util::CheckAnalyticsCode(std::int16_t(c.analyticsKind), code);
        if (!known)
            return core::FieldProblem{u"tdbt_krit_ans"_s, QString()};
    }
    if (!c.from.isValid())
        return core::FieldProblem{u"tdbd_krit_raz_od"_s, u"Datum mora biti popunjen!"_s};
    if (!c.to.isValid())
        return core::FieldProblem{u"tdbd_krit_raz_do"_s, u"Datum mora biti popunjen!"_s};
    return std::nullopt;
}

// A blank number, a failed read and an unknown account all give an empty result. The blank test
// stands first, so no query is sent for it, and the row count is asked only after a successful
// open.
std::optional<CardAccount> lookUpCardAccount(core::SyLibClsDataBase &db, const QString &chartTable,
                                             const QString &account)
{
    core::Recordset rs;
    if (account.trimmed().isEmpty() ||
        !rs.open(db,
                 u"SELECT FKON_SIF,FKON_NAZ,FKON_TIP,FKON_ANA,FKON_DEV FROM "_s + chartTable +
                     u" WHERE FKON_SIF = ?"_s,
                 {core::boundKey(account, AccountNumberWidth)}) ||
        rs.recordCount() == 0)
        return std::nullopt;
    return CardAccount{rs.text(u"FKON_NAZ"_s), rs.value(u"FKON_TIP"_s).toInt(),
                       rs.value(u"FKON_ANA"_s).toInt(), rs.value(u"FKON_DEV"_s).toInt()};
}

// Kind 1 is read from PART with address and tax numbers; higher kinds come from FANS, which
// supplies the name alone. Kind 0 or less means that the account has no analytics, and nothing is
// read.
std::optional<CardAnalytic> lookUpCardAnalytic(core::SyLibClsDataBase &db, int kind,
                                               const QString &code)
{
    if (kind <= 0 || code.trimmed().isEmpty())
        return std::nullopt;
    const QString key = core::boundKey(code, AnalyticCodeWidth);
    core::Recordset rs;
    if (kind == 1) {
        if (!rs.open(db,
                     u"SELECT PART_SIF,PART_NAZ,PART_ULI,PART_DRZ,PART_PTT,PART_MJE,PART_OIB,"
                     "PART_PDVID FROM PART WHERE PART_SIF = ?"_s,
                     {key}) ||
            rs.recordCount() == 0)
            return std::nullopt;
        return CardAnalytic{rs.text(u"PART_NAZ"_s),  rs.text(u"PART_ULI"_s), rs.text(u"PART_DRZ"_s),
                            rs.text(u"PART_PTT"_s),  rs.text(u"PART_MJE"_s), rs.text(u"PART_OIB"_s),
                            rs.text(u"PART_PDVID"_s)};
    }
    // Both kind and code are in the condition, because the code alone does not tell which kind of
    // analytics is meant.
    if (!rs.open(db,
                 u"SELECT FANS_ANA,FANS_SIF,FANS_NAZ FROM FANS WHERE FANS_ANA = ? AND "
                 "FANS_SIF = ?"_s,
                 {kind, key}) ||
        rs.recordCount() == 0)
        return std::nullopt;
    // The fields not named here stay empty, so cardAddress and cardTaxNumbers give empty texts for
    // such a code.
    return CardAnalytic{.name = rs.text(u"FANS_NAZ"_s)};
}

// Joins the filled parts with their separators. HR, 10000 and Zagreb give "HR-10000 Zagreb, "
// before the street; without a country it begins with the postcode, and a street alone stands
// without a comma.
QString cardAddress(const CardAnalytic &p)
{
    const QString country = p.country.trimmed();
    const QString postcode = p.postcode.trimmed();
    const QString place = p.place.trimmed();
    QString text = country;
    if (!country.isEmpty())
        text += u'-';
    text += postcode;
    if (!country.isEmpty() || !postcode.isEmpty())
        text += u' ';
    text += place;
    if (!country.isEmpty() || !postcode.isEmpty() || !place.isEmpty())
        text += u", "_s;
    return text + p.street.trimmed();
}

// Each number appears with its label only if it is filled, so a partner with neither gives an
// empty text.
QString cardTaxNumbers(const CardAnalytic &p)
{
    QString text;
    if (!p.oib.trimmed().isEmpty())
        text += u"OIB: "_s + p.oib.trimmed() + u' ';
    if (!p.vatId.trimmed().isEmpty())
        text += u"PDVID: "_s + p.vatId.trimmed();
    return text;
}

// --- Screen work set ---------------------------------------------------------------------

namespace {

struct WorkSetField
{
    const char16_t *name;
    int type;
    int size;
};

// The order is part of the contract with addWorkRow: the first eight fields take the texts by
// index, the last four the amounts. A field inserted or moved here needs the text lists in
// fillAccountCardWorkSet and the offset 8 changed with it.
constexpr WorkSetField CardWorkSetFields[] = {
    {u"TMP_DAT", core::FieldType::Text, 10},     {u"TMP_ISP", core::FieldType::Text, 3},
    {u"TMP_RBR", core::FieldType::Text, 6},      {u"TMP_POZ", core::FieldType::Text, 6},
    {u"TMP_VPR", core::FieldType::Text, 1},      {u"TMP_MJT", core::FieldType::Text, 10},
    {u"TMP_TRG", core::FieldType::Text, 20},     {u"TMP_TXT", core::FieldType::Text, 40},
    {u"TMP_DUG", core::FieldType::Currency, 8},  {u"TMP_POT", core::FieldType::Currency, 8},
    {u"TMP_SDUG", core::FieldType::Currency, 8}, {u"TMP_SPOT", core::FieldType::Currency, 8},
};

// "######": zero shows nothing.
QString numberOrEmpty(int value)
{
    return value == 0 ? QString() : QString::number(value);
}

// Appends one row. texts may hold at most eight entries, since a ninth would land in the first
// amount field.
bool addWorkRow(core::Recordset &set, const QStringList &texts, core::Money debit,
                core::Money credit, const BalancePair &balance)
{
    if (!set.addNew())
        return false;
    for (int i = 0; i < texts.size(); ++i)
        if (!set.setValue(QString::fromUtf16(CardWorkSetFields[i].name), texts.at(i)))
            return false;
    // Fields 8 to 11 in this order: TMP_DUG, TMP_POT, TMP_SDUG and TMP_SPOT.
    const core::Money amounts[] = {debit, credit, balance.debit, balance.credit};
    for (int i = 0; i < 4; ++i)
        if (!set.setValue(QString::fromUtf16(CardWorkSetFields[8 + i].name),
                          QVariant::fromValue(amounts[i])))
            return false;
    return set.update();
}

} // namespace

// Defines the fields of an empty set and opens it, so it has to run before fillAccountCardWorkSet.
// Closing first lets the same recordset serve for the next card.
bool openAccountCardWorkSet(core::Recordset &set)
{
    set.close();
    for (const WorkSetField &f : CardWorkSetFields)
        if (!set.appendField(QString::fromUtf16(f.name), f.type, f.size, true))
            return false;
    return set.openInMemory();
}

// Writes the sums before the period and then the lines. The closing sums are not written and have
// to be taken from the card. A failure in the middle returns false with the rows added so far
// still in the set.
bool fillAccountCardWorkSet(core::Recordset &set, const AccountCard &card)
{
    for (const AccountCardSum &s : card.summaries) {
        // Seven blanks put the label in the eighth field, TMP_TXT, where the lines have their
        // description.
        const QStringList texts{QString(), QString(), QString(), QString(),
                                QString(), QString(), QString(), s.label};
        if (!addWorkRow(set, texts, s.debit, s.credit, s.balance))
            return false;
    }
    for (const AccountCardLine &l : card.lines) {
        const QStringList texts{l.date.toString(u"dd.MM.yyyy"_s),
                                l.kind,
                                numberOrEmpty(l.number),
                                numberOrEmpty(l.position),
                                numberOrEmpty(l.postingKind),
                                l.costCentre,
                                l.trg,
                                l.text};
        if (!addWorkRow(set, texts, l.debit, l.credit, l.balance))
            return false;
    }
    // Leaves the set on its first row. A card without rows cannot move there, and that counts as
    // success.
    return set.moveFirst() || set.recordCount() == 0;
}

// --- Print -------------------------------------------------------------------------------

namespace {

constexpr int AlignLeft = report::ReportAlignLeftMiddle;
constexpr int AlignRight = report::ReportAlignRightMiddle;
constexpr int AlignCentre = report::ReportAlignCenterMiddle;

// The first eight columns add up to 56%, which is the label column of SummaryWidths, and the four
// amounts take 11% each in both. Sums therefore stand exactly under the amounts of the lines, and
// a changed width has to keep the two in step.
const QStringList LineWidths = {u"8%"_s, u"8%"_s, u"4%"_s,  u"3%"_s,  u"5%"_s,  u"16%"_s,
                                u"6%"_s, u"6%"_s, u"11%"_s, u"11%"_s, u"11%"_s, u"11%"_s};
const QStringList SummaryWidths = {u"56%"_s, u"11%"_s, u"11%"_s, u"11%"_s, u"11%"_s};

using CardTable = PrintTable;

QString printedAmount(core::Money m)
{
    return core::formatGridValue(QVariant::fromValue(m), core::FieldType::Currency,
                                 CardAmountFormat);
}

// The order debit, credit, debit balance, credit balance matches the last four columns of both
// width lists.
QStringList amountTexts(core::Money d, core::Money p, const BalancePair &b)
{
    return {printedAmount(d), printedAmount(p), printedAmount(b.debit), printedAmount(b.credit)};
}

// Prints the sums as one table, one row for each, with the label in the wide first column.
void printSummaries(report::ReportDocument &doc, const std::vector<AccountCardSum> &sums)
{
    CardTable t{.widths = SummaryWidths, .aligns = {AlignRight}, .fontSizes = {7}};
    for (const AccountCardSum &s : sums)
        t.rows.push_back(QStringList{s.label} + amountTexts(s.debit, s.credit, s.balance));
    printTable(doc, t);
}

// Runs at the start of each page, possibly while the body is being printed, so it puts back the
// border, font size and weight that it found. Otherwise the rest of the page would go on in the
// heading's style.
void printPageHeading(report::ReportDocument &doc, const AccountCardHeading &h)
{
    const int border = doc.tableBorder();
    const report::ReportFont font = doc.font();
    CardTable title{.border = report::ReportBorderNone,
                    .widths = {u"100%"_s},
                    .aligns = {AlignCentre},
                    .rows = {{u"Analitička kartica konta"_s},
                             {u"od "_s + h.from.toString(u"dd.MM.yyyy"_s) + u" do "_s +
                              h.to.toString(u"dd.MM.yyyy"_s)}},
                    .fontSizes = {14, 10}};
    if (h.foreign) {
        // Row and font size are added together so that the two lists stay the same length.
        title.rows.push_back({u"(devizni iznosi)"_s});
        title.fontSizes.push_back(10);
    }
    printTable(doc, title);
    doc.paragraph(u" "_s);
    printTable(doc, {.border = report::ReportBorderBox,
                     .widths = {u"10%"_s, u"90%"_s},
                     .aligns = {AlignLeft},
                     .rows = {{h.account.trimmed(), h.accountName.trimmed()}},
                     .fontSizes = {10},
                     .bold = true});
    // The home currency goes on a second line of the amount captions. For foreign amounts it is
    // left out, as the title already marks them.
    const QString currency = h.foreign ? QString() : u"\r\n"_s + h.homeCurrency;
    // Without analytics one caption row of ten columns is enough. Its description column has 28%,
    // the 16%, 6% and 6% of LineWidths together, so the amounts still stand over those of the
    // lines.
    if (h.analyticsKind < 1) {
        printTable(
            doc, {.widths = {u"8%"_s, u"8%"_s, u"4%"_s, u"3%"_s, u"5%"_s, u"28%"_s, u"11%"_s,
                             u"11%"_s, u"11%"_s, u"11%"_s},
                  .aligns = {AlignLeft, AlignLeft, AlignLeft, AlignLeft, AlignLeft, AlignLeft,
                             AlignRight, AlignRight, AlignRight, AlignRight},
                  .rows = {{u"Datum"_s, u"Isprava"_s, u"Poz"_s, u"V"_s, u"M.T."_s,
                            u"Opis knjiženja"_s, u"Duguje"_s + currency, u"Potražuje"_s + currency,
                            u"Saldo (Dug)"_s + currency, u"Saldo (Pot)"_s + currency}},
                  .fontSizes = {7}});
    } else {
        CardTable code{.border = report::ReportBorderBox,
                       .widths = {u"10%"_s, u"90%"_s},
                       .aligns = {AlignLeft},
                       .fontSizes = {10}};
        if (h.allCodes)
            code.rows = {{QString(), u"Sve analitičke šifre"_s}};
        else
            code.rows = {{h.code.trimmed(), h.analytic.name.trimmed()}};
        // Partners get two more rows for address and tax numbers. They are added blank when all
        // codes are printed, so the box has three rows either way.
        if (h.analyticsKind == 1) {
            code.rows.push_back({QString(), h.allCodes ? QString() : cardAddress(h.analytic)});
            code.rows.push_back({QString(), h.allCodes ? QString() : cardTaxNumbers(h.analytic)});
        }
        printTable(doc, code);
        const QString home = h.foreign ? QString() : h.homeCurrency;
        printTable(
            doc,
            {.widths = LineWidths,
             .aligns = {AlignLeft, AlignLeft, AlignLeft, AlignLeft, AlignLeft, AlignLeft, AlignLeft,
                        AlignLeft, AlignRight, AlignRight, AlignRight, AlignRight},
             .rows = {{u"Datum"_s, u"Isprava"_s, u"Poz"_s, u"V"_s, u"M.T."_s, u"Opis knjiženja"_s,
                       QString(), QString(), u"Duguje"_s, u"Potražuje"_s, u"Saldo (Dug)"_s,
                       u"Saldo (Pot)"_s},
                      {QString(), h.allCodes ? u"Anal.šifra"_s : QString(), QString(), QString(),
                       u"Kom."_s, u"Račun"_s, u"Dvo"_s, u"Val"_s, home, home, home, home}},
             .fontSizes = {7}});
    }
    doc.setTableBorder(border);
    doc.setFontSize(font.pointSize);
    doc.setFontBold(font.bold);
}

// 30.12.1899 is day zero of OLE Automation dates, so a date stored as zero prints as blank, like
// an invalid one.
QString shortDate(const QDate &d)
{
    return d.isValid() && d > QDate(1899, 12, 30) ? d.toString(u"dd.MM.yy"_s) : QString();
}

QString longDate(const QDate &d)
{
    return d.isValid() && d > QDate(1899, 12, 30) ? d.toString(u"dd.MM.yyyy"_s) : QString();
}

// Prints a posting as one table of one or two rows. The first holds the document, the description
// and the amounts; the second holds the analytic code, commercialist, invoice and its dates.
void printLine(report::ReportDocument &doc, const AccountCardLine &l, const AccountCardHeading &h)
{
    QStringList first{shortDate(l.date),
                      l.kind + u'/' + numberOrEmpty(l.number),
                      numberOrEmpty(l.position),
                      QString::number(l.postingKind),
                      l.costCentre,
                      l.text,
                      QString(),
                      QString()};
    first += amountTexts(l.debit, l.credit, l.balance);
    // The span lets the description in row 1 run from column 6 over three columns, 28% of the
    // width. In the second row those columns hold the invoice and its two dates.
    CardTable t{.widths = LineWidths,
                .aligns = {AlignLeft, AlignLeft, AlignLeft, AlignLeft, AlignLeft, AlignLeft,
                           AlignLeft, AlignLeft, AlignRight, AlignRight, AlignRight, AlignRight},
                .fontSizes = {7, 6},
                .spans = {{1, 6, 3}}};
    // Room for both rows at once.
    t.rows.reserve(2);
    t.rows.push_back(std::move(first));
    const bool allCodes = h.analyticsKind > 0 && h.allCodes;
    // The second row is left out for posting kind 0, unless the card covers all codes: then each
    // line has to show which code it belongs to.
    if (l.postingKind != 0 || allCodes)
        t.rows.push_back({QString(), allCodes ? l.analytic : QString(), QString(), QString(),
                          l.commercialist, l.invoice, shortDate(l.invoiceDate),
                          shortDate(l.dueDate), QString(), QString(), QString(), QString()});
    printTable(doc, t);
}

// The 13 texts follow the first 13 names of accountCardSheetColumns, and the four amounts fill the
// rest. Unlike the paper, the sheet has the account on each row and years in four digits.
AccountCardSheetRow sheetRow(const AccountCardLine &l)
{
    return {{longDate(l.date), l.kind, numberOrEmpty(l.number), numberOrEmpty(l.position),
             QString::number(l.postingKind), l.account, l.analytic, l.costCentre, l.commercialist,
             l.invoice, longDate(l.invoiceDate), longDate(l.dueDate), l.text},
            l.debit,
            l.credit,
            l.balance};
}

AccountCardSheetRow sheetRow(const AccountCardSum &s)
{
    // Twelve empty texts come before the label, so it lands in the thirteenth column,
    // OpisKnjizenja, where the lines have their description.
    QStringList texts(12);
    texts << s.label;
    return {texts, s.debit, s.credit, s.balance};
}

} // namespace

// Seventeen names, 13 for texts and four for amounts. Both sheetRow functions rely on this order.
QStringList accountCardSheetColumns()
{
    return {u"DatumIsprave"_s,    u"SifraIsprave"_s,  u"BrojIsprave"_s,
            u"PozicijaIsprave"_s, u"VrstaPrometa"_s,  u"BrojKonta"_s,
            u"AnalitickaSifra"_s, u"MjestoTroska"_s,  u"SifraKomercijaliste"_s,
            u"BrojRacuna"_s,      u"DatumRacuna"_s,   u"DatumPlacanjaRacuna"_s,
            u"OpisKnjizenja"_s,   u"Duguje"_s,        u"Potrazuje"_s,
            u"SaldoDuguje"_s,     u"SaldoPotrazuje"_s};
}

// Prints the card and collects the same rows for the workbook on the way. If the document is
// aborted, the lines stop, the closing sums are left out, and the returned rows reach only as far
// as the printing did. A card without postings gives no rows.
std::vector<AccountCardSheetRow> PrintAccountCard(report::ReportDocument &doc,
                                                  const AccountCard &card,
                                                  const AccountCardHeading &heading,
                                                  const std::function<void()> &afterLine)
{
    std::vector<AccountCardSheetRow> sheet;
    // Connected before startDoc so that the first page gets its heading too. The lambda refers to
    // the caller's heading, which is why the connection is cut before returning: a later page of
    // the same document would otherwise reach for a heading that may be gone.
    const QMetaObject::Connection onPage =
        QObject::connect(&doc, &report::ReportDocument::pageBegin, &doc,
                         [&doc, &heading] { printPageHeading(doc, heading); });
    doc.startDoc();
    if (card.anyLine) {
        for (const AccountCardSum &s : card.summaries) {
            printSummaries(doc, {s});
            sheet.push_back(sheetRow(s));
        }
        for (const AccountCardLine &l : card.lines) {
            if (doc.isAborted())
                break;
            printLine(doc, l, heading);
            sheet.push_back(sheetRow(l));
            // Called once after each printed posting, not after sums; an empty function is
            // skipped.
            if (afterLine)
                afterLine();
        }
        if (!doc.isAborted()) {
            printSummaries(doc, card.closing);
            for (const AccountCardSum &s : card.closing)
                sheet.push_back(sheetRow(s));
        }
    }
    doc.endDoc();
    QObject::disconnect(onPage);
    return sheet;
}

// Turns each row into texts and four numbers and hands them over with the column names. The
// amounts are listed as debit, credit, debit balance and credit balance, matching the last four
// columns.
core::Status WriteAccountCardWorkbook(const QString &path,
                                      const std::vector<AccountCardSheetRow> &rows)
{
    std::vector<company::ListWorkRow> sheet;
    sheet.reserve(rows.size());
    for (const AccountCardSheetRow &r : rows) {
        company::ListWorkRow out{r.texts, {}};
        for (const core::Money amount : {r.debit, r.credit, r.balance.debit, r.balance.credit}) {
            // Cents are exact in a double, and the sheet holds numbers, not texts.
            const std::optional<core::Money> cents = amount.roundedHalfEven(2);
            // Halves were rounded to the even cent, so 2.345 goes out as 2.34 and 2.355 as 2.36.
            out.amounts.push_back(cents ? cents->toPlain(2).toDouble() : 0.0);
        }
        sheet.push_back(std::move(out));
    }
    return company::WriteListWorkFile(path, accountCardSheetColumns(), sheet);
}

} // namespace zorvu::ledger
