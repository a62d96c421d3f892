#include "openitems.h"

#include "sy_tmprs.h"
#include "sy_ufin.h"

#include <common/engine/eurochangeover.h>
#include <common/engine/textconversion.h>
#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/identifiers.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/tabledef.h>
#include <core/engine/textfiles.h>

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

OpenItemsSettings OpenItemsSettings::current()
{
    OpenItemsSettings s;
    if (!core::AppServices::exists())
        return s;
    const core::AppServices &app = core::app();
    const QString god = app.CurrentCompany ? app.CurrentCompany->CompanyGod.trimmed() : QString();
    s.year = core::parseWorkingYear(god).value_or(0);
    s.chartSuffix = core::GetFkonSuffix(QString(), {god, app.settings.ScfgFinfkon16});
    s.euroChangeoverYear = common::sy_util::IsEuroChangeoverYear(
        QString(), common::sy_util::EuroSettingsOf(app.settings, god));
    s.DcfgFinUdev = app.settings.DcfgFinUdev;
    s.DcfgFinFostSort = app.settings.DcfgFinFostSort;
    s.DcfgKor = app.settings.DcfgKor;
    return s;
}

QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

namespace sy_ufin {

void logLedgerFailure(const QString &procedure, const core::Failure &failure)
{
    if (core::AppServices::exists() && core::app().ErrorLog)
        core::app().ErrorLog->Log(failure.number,
                                  failure.detail.isEmpty() ? failure.userText : failure.detail,
                                  core::programTitle(), procedure, procedure, u"sy_ufin"_s, true);
}

bool YearHasOpeningBalance(core::SyLibClsDataBase &db, int year, int openingBalanceMode)
{
    if (openingBalanceMode == 2)
        return HasOpeningBalance(db, year);
    return openingBalanceMode != 0;
}

} // namespace sy_ufin

namespace {

const QString OpenItemsFailureText = u"Izračun otvorenih stavki nije uspio."_s;

// The fields of the open-item row, in the order of the work set.
enum Fost : std::uint8_t {
    Autoid,
    Isp,
    Rbr,
    Poz,
    Dat,
    Vpr,
    Kon,
    Ans,
    Rtv,
    Rac,
    Dvo,
    Val,
    Kom,
    Mjt,
    Txt,
    Dug,
    Pot,
    Ddug,
    Dpot,
    Dval,
    Dtec,
    Irac,
    Ipla,
    Dpla,
    Dirac,
    Dipla,
    Pdv,
    Pre,
    Usr,
    Nap,
    Sel,
    FostCount
};

constexpr const char16_t *fostNames[FostCount] = {
    u"AUTOID",     u"FOST_ISP",   u"FOST_RBR",  u"FOST_POZ",  u"FOST_DAT",  u"FOST_VPR",
    u"FOST_KON",   u"FOST_ANS",   u"FOST_RTV",  u"FOST_RAC",  u"FOST_DVO",  u"FOST_VAL",
    u"FOST_KOM",   u"FOST_MJT",   u"FOST_TXT",  u"FOST_DUG",  u"FOST_POT",  u"FOST_DDUG",
    u"FOST_DPOT",  u"FOST_DVAL",  u"FOST_DTEC", u"FOST_IRAC", u"FOST_IPLA", u"FOST_DPLA",
    u"FOST_DIRAC", u"FOST_DIPLA", u"FOST_PDV",  u"FOST_PRE",  u"FOST_USR",  u"FOST_NAP",
    u"SLOG_SEL",
};

// The ledger-line fields the calculation reads.
const QString lineColumns =
    u"FPGP_ISP, FPGP_RBR, FPGP_POZ, FPGP_DAT, FPGP_VPR, FPGP_KON, FPGP_ANS, FPGP_RTV, "
    "FPGP_RAC, FPGP_DVO, FPGP_VAL, FPGP_KOM, FPGP_MJT, FPGP_TXT, FPGP_DUG, FPGP_POT, "
    "FPGP_DDUG, FPGP_DPOT, FPGP_DVAL, FPGP_DTEC, FPGP_PDV, FPGP_USR"_s;

// The ledger-line fields the calculation reads, by their place in lineColumns.
enum LineColumn : std::uint8_t {
    LIsp,
    LRbr,
    LPoz,
    LDat,
    LVpr,
    LKon,
    LAns,
    LRtv,
    LRac,
    LDvo,
    LVal,
    LKom,
    LMjt,
    LTxt,
    LDug,
    LPot,
    LDdug,
    LDpot,
    LDval,
    LDtec,
    LPdv,
    LUsr,
    LineColumnCount
};

// Where each of the line fields stands in `rs`; -1 for one it lacks, which reads as no value.
std::array<int, LineColumnCount> lineColumnsOf(const core::Recordset &rs)
{
    static const QStringList names = lineColumns.split(u", "_s);
    std::array<int, LineColumnCount> at{};
    for (int c = 0; c < LineColumnCount; ++c)
        at[std::size_t(c)] = rs.fieldIndex(names.at(c));
    return at;
}

using core::Money;

// A row's values, held apart from the row: the calculation sorts, nets and gathers its rows
// many times over, and a row then moves as one pointer rather than as every value. They are
// held as a row of a set laid out as the open-item fields, which takes them over whole.
class ItemValues
{
public:
    ItemValues()
        : m_values(FostCount)
    {}

    ItemValues &operator=(const std::array<QVariant, FostCount> &values)
    {
        std::copy(values.begin(), values.end(), m_values.begin());
        return *this;
    }

    QVariant &operator[](std::size_t f) { return m_values[f]; }
    const QVariant &operator[](std::size_t f) const { return m_values[f]; }

    // The values as the row of a set laid out as the open-item fields; none are left here.
    core::RowValues takeRow() { return std::move(m_values); }

private:
    core::RowValues m_values;
};

// The amounts a row sums, by their place in Item::amounts.
constexpr std::array<Fost, 8> amountFields{Dug, Pot, Ddug, Dpot, Irac, Ipla, Dirac, Dipla};

constexpr int amountSlot(Fost f)
{
    for (std::size_t s = 0; s < amountFields.size(); ++s)
        if (amountFields[s] == f)
            return int(s);
    return -1;
}

struct Item
{
    ItemValues v;
    // The amounts set while the rows are merged and netted, held as amounts (a bit of `held`
    // each) and put into the values once, by `putAmounts`, as the rows are written.
    std::array<Money, amountFields.size()> amounts{};
    std::uint8_t held = 0;

    Money money(Fost f) const
    {
        const int s = amountSlot(f);
        if (s >= 0 && (held >> s & 1u) != 0)
            return amounts[std::size_t(s)];
        return v[f].metaType() == QMetaType::fromType<Money>() ? v[f].value<Money>() : Money();
    }
    void setMoney(Fost f, Money m)
    {
        const int s = amountSlot(f);
        if (s < 0) {
            v[f] = QVariant::fromValue(m);
            return;
        }
        amounts[std::size_t(s)] = m;
        held = std::uint8_t(held | 1u << s);
    }
    // The held amounts into the values.
    void putAmounts()
    {
        for (std::size_t s = 0; s < amountFields.size(); ++s)
            if ((held >> s & 1u) != 0)
                v[amountFields[s]] = QVariant::fromValue(amounts[s]);
        held = 0;
    }
    QString text(Fost f) const { return v[f].toString(); }
    int kind() const { return v[Vpr].isNull() ? -1 : v[Vpr].toInt(); }
    QDate date(Fost f) const
    {
        const QDate d = v[f].toDateTime().date();
        return d.isValid() ? d : zeroDate();
    }
};

QVariant dateValue(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

// The work set's value of each day, made once: a local date and time costs a look-up of the
// zone's rules to make, and a run sets a few hundred days on many rows.
class DayValues
{
public:
    const QVariant &of(const QDate &day)
    {
        const qint64 key = day.toJulianDay();
        auto it = m_days.find(key);
        if (it == m_days.end())
            it = m_days.insert(key, dateValue(day));
        return *it;
    }

private:
    QHash<qint64, QVariant> m_days;
};

// A code as the ledger compares it: padded or cut to its width, without trailing blanks.
QString boundCode(const QString &code, int width)
{
    return core::rightTrimmed(common::sy_util::PadRight(code, width).left(width));
}

bool sameCode(const QString &a, const QString &b, int width)
{
    return boundCode(a, width).compare(boundCode(b, width), Qt::CaseInsensitive) == 0;
}

// One ledger line as the merge takes it: the values of the FPGP_ fields and its amounts, the
// home amounts already converted where the year asks for it.
constexpr qint64 MsecsADay = 24 * 60 * 60 * 1000;

struct Line
{
    QString isp, kon, ans, rtv, rac, kom, mjt, txt, dval, pdv, usr;
    QVariant rbr, poz;
    QDate dat, dvo, val;
    int kind = -1;
    Money debit, credit, foreignDebit, foreignCredit;
    float rate = 0;
    // The posting day and time as the engines order FPGP_DAT (no date: the zero date's
    // midnight), and the line's AUTOID where it was read: the order of a partner's lines.
    qint64 stamp = 0;
    qint64 id = 0;
};

// The line fields of a row being read, by LineColumn; a field the row lacks reads as no value.
struct ReadLineFields
{
    const core::ReadRow &row;
    const std::array<int, LineColumnCount> &at;

    QVariant value(LineColumn c) const { return at[c] < 0 ? QVariant() : row.value(at[c]); }
    QString text(LineColumn c) const { return at[c] < 0 ? QString() : row.text(at[c]); }
    QDateTime dateTime(LineColumn c) const { return at[c] < 0 ? QDateTime() : row.dateTime(at[c]); }
    Money money(LineColumn c) const { return at[c] < 0 ? Money() : row.money(at[c]); }
};

// The line fields of a set's row, by LineColumn, as ReadLineFields gives them.
struct HeldLineFields
{
    const core::Recordset &rs;
    int row;
    const std::array<int, LineColumnCount> &at;

    QVariant value(LineColumn c) const { return rs.valueAt(row, at[c]); }
    QString text(LineColumn c) const { return value(c).toString(); }
    QDateTime dateTime(LineColumn c) const { return value(c).toDateTime(); }
    Money money(LineColumn c) const
    {
        const QVariant v = value(c);
        return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money();
    }
};

// The order of the lines of `ORDER BY FPGP_DAT, AUTOID`.
bool postedBefore(const Line &a, const Line &b)
{
    return a.stamp != b.stamp ? a.stamp < b.stamp : a.id < b.id;
}

class Calculation
{
public:
    Calculation(core::SyLibClsDataBase &db, const OpenItemsSettings &settings)
        : m_db(db)
        , m_settings(settings)
        , m_days(std::make_shared<DayValues>())
    {}

    // The days' values made by `run`, shared with this partner's calculation.
    void shareDays(const Calculation &run) { m_days = run.m_days; }

    std::optional<core::Failure> failure;
    std::vector<Item> items;
    bool conversion = false;
    bool foreignAccount = false;

    bool fail(core::Failure f)
    {
        if (!failure)
            failure = std::move(f);
        return false;
    }

    bool tooLarge(const QString &what) { return fail(core::amountTooLarge(what)); }

    bool add(Money &sum, Money amount)
    {
        const auto total = Money::checkedAdd(sum, amount);
        if (!total)
            return tooLarge(u"Otvorene stavke: zbroj iznosa"_s);
        sum = *total;
        return true;
    }

    bool addTo(Item &item, Fost f, Money amount)
    {
        Money m = item.money(f);
        if (!add(m, amount))
            return false;
        item.setMoney(f, m);
        return true;
    }

    // A home amount of the previous year in the changeover year: divided by the fixed rate,
    // rounded to 6 places, held at 4.
    bool converted(Money &amount)
    {
        static const core::Decimal rate = core::Decimal::parse(u"7.5345"_s).value();
        const auto q = core::Decimal::divide(amount.toDecimal(), rate, 6);
        const auto m = q ? Money::fromDecimal(q->rounded(4)) : std::nullopt;
        if (!m)
            return tooLarge(u"Otvorene stavke: preračun"_s);
        amount = *m;
        return true;
    }

    // A line of `rs` at view row `row`, its fields found by `at` (LineColumn order).
    bool lineAt(const core::Recordset &rs, int row, const std::array<int, LineColumnCount> &at,
                bool convert, Line &l)
    {
        return lineOf(HeldLineFields{rs, row, at}, convert, l);
    }

    // A line of the fields `f` gives by LineColumn (text, dateTime, money and value as a
    // ReadRow gives them); `ans`, when given, is the partner code already read from them.
    template <typename Fields>
    bool lineOf(const Fields &f, bool convert, Line &l, const QString *ans = nullptr)
    {
        const auto trimmedText = [&](LineColumn c) { return f.text(c).trimmed(); };
        const auto date = [&](LineColumn c) {
            const QDate d = f.dateTime(c).date();
            return d.isValid() ? d : zeroDate();
        };
        const QDateTime posted = f.dateTime(LDat);
        l.isp = trimmedText(LIsp);
        l.kon = trimmedText(LKon);
        l.ans = ans ? ans->trimmed() : trimmedText(LAns);
        l.rtv = trimmedText(LRtv);
        l.rac = trimmedText(LRac);
        l.kom = trimmedText(LKom);
        l.mjt = trimmedText(LMjt);
        l.dval = trimmedText(LDval);
        l.txt = f.text(LTxt);
        l.pdv = f.text(LPdv);
        l.usr = f.text(LUsr);
        l.rbr = f.value(LRbr);
        l.poz = f.value(LPoz);
        l.dat = posted.date().isValid() ? posted.date() : zeroDate();
        l.stamp = l.dat.toJulianDay() * MsecsADay +
                  (posted.date().isValid() ? posted.time().msecsSinceStartOfDay() : 0);
        l.dvo = date(LDvo);
        l.val = date(LVal);
        const QVariant kind = f.value(LVpr);
        l.kind = kind.isNull() ? -1 : kind.toInt();
        l.debit = f.money(LDug);
        l.credit = f.money(LPot);
        l.foreignDebit = f.money(LDdug);
        l.foreignCredit = f.money(LDpot);
        const QVariant rate = f.value(LDtec);
        l.rate = rate.isNull() ? 0.0f : rate.toFloat();
        return !convert || (converted(l.debit) && converted(l.credit));
    }

    // The lines of a document's own set (its FPGP_ fields), walked as the set's rows, which
    // leaves the set past its last row.
    bool readDocumentLines(core::Recordset &rs, std::vector<Line> &lines)
    {
        const std::array<int, LineColumnCount> at = lineColumnsOf(rs);
        for (bool more = rs.moveFirst(); more && !rs.isEOF(); more = rs.moveNext()) {
            Line l;
            if (!lineAt(rs, rs.currentViewRow(), at, false, l))
                return false;
            lines.push_back(std::move(l));
        }
        return true;
    }

    // The lines of one year's ledger table; a missing table of the previous year gives none.
    bool readYear(int year, bool previous, const QStringList &conditions,
                  const QVariantList &params, std::vector<Line> &lines)
    {
        const QString table = u"FPGP"_s + QString::number(year);
        if (previous && !m_db.DatabaseTable_Exist(table))
            return true;
        return readEach(
            u"SELECT "_s + lineColumns + u" FROM "_s + table + u" WHERE "_s +
                conditions.join(u" AND "_s) + u" ORDER BY FPGP_DAT, AUTOID"_s,
            params, previous && conversion,
            [&lines](const QString &, const auto &build) { return build(lines.emplace_back()); });
    }

    // The lines of a statement's rows, none held: each row is handed to `take` with the stored
    // partner code as it is read (no value: empty) and what makes its line, `build(Line &)`,
    // which fills the line where it is to stay and is false with `failure` when the line is
    // not sound. False with `failure` when the read or `take` failed. A line's `id` is its
    // AUTOID where the statement reads it.
    template <typename Take>
    bool readEach(const QString &statement, const QVariantList &params, bool convert,
                  const Take &take)
    {
        core::Recordset rs;
        std::array<int, LineColumnCount> at{};
        int idAt = -1;
        bool located = false;
        const bool read = rs.readEach(m_db, statement, params, [&](const core::ReadRow &row) {
            if (!located) {
                at = lineColumnsOf(rs);
                idAt = rs.fieldIndex(u"AUTOID"_s);
                located = true;
            }
            const ReadLineFields fields{row, at};
            const QString stored = fields.text(LAns);
            const auto build = [&](Line &l) {
                if (!lineOf(fields, convert, l, &stored))
                    return false;
                if (idAt >= 0)
                    l.id = row.value(idAt).toLongLong();
                return true;
            };
            return take(stored, build);
        });
        if (!read && !failure)
            return fail(core::recordsetFailure(rs.lastError(), OpenItemsFailureText));
        return read;
    }

    bool readForeignAccount(const QString &account)
    {
        if (m_settings.DcfgFinUdev != 1)
            return true;
        core::Recordset rs;
        if (!rs.open(m_db,
                     u"SELECT FKON_SIF, FKON_DEV FROM FKON"_s + m_settings.chartSuffix +
                         u" WHERE FKON_SIF = ?"_s,
                     {boundCode(account, 8)}))
            return fail(core::recordsetFailure(rs.lastError(), OpenItemsFailureText));
        foreignAccount = rs.moveFirst() && !rs.isEOF() && rs.value(u"FKON_DEV"_s).toInt() == 1;
        return true;
    }

    // The row a line merges into: the first whose invoice number matches, else a new one.
    // `key`: the invoice number folded (keyOf).
    Item *rowFor(const QString &key)
    {
        const auto it = m_rows.constFind(key);
        return it == m_rows.constEnd() ? nullptr : &items[std::size_t(*it)];
    }

    // The empty value of every field's type, for the rows of the document being edited.
    std::array<QVariant, FostCount> emptyRow;

    static QString keyOf(const QString &rac) { return rac.toCaseFolded(); }

    Item &newRow(const QString &rac, const QString &key, bool allFieldsEmpty)
    {
        Item item;
        if (allFieldsEmpty) {
            item.v = emptyRow;
            item.v[Autoid] = QVariant();
        }
        item.v[Rac] = rac;
        items.push_back(std::move(item));
        m_rows.insert(key, int(items.size() - 1));
        return items.back();
    }

    void indexExisting()
    {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const QString key = items[i].text(Rac).trimmed().toCaseFolded();
            if (!m_rows.contains(key))
                m_rows.insert(key, int(i));
        }
    }

    void describe(Item &row, const Line &l)
    {
        row.v[Isp] = l.isp;
        row.v[Rbr] = l.rbr;
        row.v[Poz] = l.poz;
        row.v[Dat] = m_days->of(l.dat);
        row.v[Vpr] = l.kind;
        row.v[Kon] = l.kon;
        row.v[Ans] = l.ans;
        row.v[Rtv] = l.rtv;
        row.v[Rac] = l.rac;
        row.v[Dvo] = m_days->of(l.dvo);
        row.v[Val] = m_days->of(l.val);
        row.v[Kom] = l.kom;
        row.v[Mjt] = l.mjt;
        row.v[Txt] = l.txt;
        row.v[Dval] = l.dval;
        row.v[Dtec] = l.rate;
    }

    // Adds a line's four amounts to the row, and debit plus credit to the row's invoiced
    // (IRAC, DIRAC) or paid (IPLA, DIPLA) totals.
    bool addAmounts(Item &row, const Line &l, Fost homeTotal, Fost foreignTotal)
    {
        Money home, foreign;
        return add(home, l.debit) && add(home, l.credit) && add(foreign, l.foreignDebit) &&
               add(foreign, l.foreignCredit) && addTo(row, Dug, l.debit) &&
               addTo(row, Pot, l.credit) && addTo(row, Ddug, l.foreignDebit) &&
               addTo(row, Dpot, l.foreignCredit) && addTo(row, homeTotal, home) &&
               addTo(row, foreignTotal, foreign);
    }

    // A new row described by the line, its totals at 0.
    Item &startRow(const Line &l, const QString &key, bool allFieldsEmpty, const QString &user)
    {
        Item &row = newRow(l.rac, key, allFieldsEmpty);
        describe(row, l);
        for (Fost f : {Irac, Ipla, Dirac, Dipla})
            row.setMoney(f, Money());
        row.v[Pdv] = l.pdv;
        row.v[Pre] = 0.0f;
        row.v[Usr] = user;
        return row;
    }

    bool mergeInvoice(const Line &l)
    {
        const QString key = keyOf(l.rac);
        Item *row = rowFor(key);
        if (!row)
            row = &startRow(l, key, false, l.usr);
        if (!addAmounts(*row, l, Irac, Dirac))
            return false;
        row->v[Dpla] = m_days->of(zeroDate());
        row->v[Pdv] = l.pdv;
        row->v[Pre] = 0.0f;
        row->v[Usr] = l.usr;
        return true;
    }

    bool mergePayment(const Line &l)
    {
        const QString key = keyOf(l.rac);
        Item *row = rowFor(key);
        if (!row)
            row = &startRow(l, key, false, l.usr);
        if (!addAmounts(*row, l, Ipla, Dipla))
            return false;
        row->v[Dpla] = m_days->of(l.dat);
        return true;
    }

    // A line of the document being edited: always an invoice line.
    bool mergeDocumentLine(const Line &l, const QString &docKind, float docNumber)
    {
        const QVariant number = int(std::lround(docNumber));
        const QString key = keyOf(l.rac);
        Item *row = rowFor(key);
        if (!row) {
            row = &startRow(l, key, true, QString());
            row->v[Isp] = docKind.trimmed();
            row->v[Rbr] = number;
        } else if ((row->kind() == 3 || row->kind() == 4) && l.kind >= 0 && l.kind <= 2) {
            const Item before = *row;
            describe(*row, l);
            row->v[Isp] = docKind.trimmed();
            row->v[Rbr] = number;
            row->v[Dval] = before.v[Dval];
            row->v[Dtec] = before.v[Dtec];
            row->v[Pdv] = l.pdv;
        }
        if (!addAmounts(*row, l, Irac, Dirac))
            return false;
        row->v[Dpla] = m_days->of(zeroDate());
        return true;
    }

    // Sets debit against credit on every row; `cents` compares at 2 places (the first
    // netting), otherwise exactly. A settled row goes, unless its foreign amounts differ on a
    // foreign-currency account.
    bool net(bool cents)
    {
        std::vector<Item> kept;
        kept.reserve(items.size());
        for (Item &row : items) {
            Money d = row.money(Dug), p = row.money(Pot);
            Money dd = row.money(Ddug), dp = row.money(Dpot);
            if (cents) {
                const auto rd = d.roundedHalfEven(2), rp = p.roundedHalfEven(2);
                const auto rdd = dd.roundedHalfEven(2), rdp = dp.roundedHalfEven(2);
                if (!rd || !rp || !rdd || !rdp)
                    return tooLarge(u"Otvorene stavke: zatvaranje"_s);
                d = *rd, p = *rp, dd = *rdd, dp = *rdp;
            }
            const Money ad = d < Money() ? -d : d;
            const Money ap = p < Money() ? -p : p;
            bool debitSide = ad > ap;
            if (ad == ap) {
                if (d == p && (!foreignAccount || dd == dp))
                    continue;
                debitSide = true;
            }
            const Fost keep = debitSide ? Dug : Pot, zero = debitSide ? Pot : Dug;
            const Fost keepForeign = debitSide ? Ddug : Dpot;
            const Fost zeroForeign = debitSide ? Dpot : Ddug;
            const auto home = Money::checkedSub(row.money(keep), row.money(zero));
            const auto foreign = Money::checkedSub(row.money(keepForeign), row.money(zeroForeign));
            if (!home || !foreign)
                return tooLarge(u"Otvorene stavke: zatvaranje"_s);
            row.setMoney(keep, *home);
            row.setMoney(zero, Money());
            row.setMoney(keepForeign, *foreign);
            row.setMoney(zeroForeign, Money());
            kept.push_back(std::move(row));
        }
        items = std::move(kept);
        return true;
    }

    // Rows sharing a reference become one: the head is the row of the lowest kind and, among
    // those, the latest posting date.
    // Whether some row has a reference (`list`: one that lists several).
    bool anyReference(bool list) const
    {
        return std::any_of(items.begin(), items.end(), [list](const Item &i) {
            return list ? i.text(Rtv).contains(u';') : !i.text(Rtv).isEmpty();
        });
    }

    bool groupByReference()
    {
        std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
            const int byReference = QString::compare(a.text(Rtv), b.text(Rtv));
            if (byReference != 0)
                return byReference < 0;
            if (a.kind() != b.kind())
                return a.kind() < b.kind();
            return a.date(Dat) > b.date(Dat);
        });
        std::vector<Item> grouped;
        grouped.reserve(items.size());
        for (std::size_t i = 0; i < items.size();) {
            Item head = std::move(items[i]);
            std::size_t j = i + 1;
            const QString reference = head.text(Rtv);
            if (!reference.isEmpty()) {
                for (; j < items.size() && items[j].text(Rtv) == reference; ++j) {
                    for (Fost f : {Dug, Pot, Irac, Ipla, Ddug, Dpot})
                        if (!addTo(head, f, items[j].money(f)))
                            return false;
                }
            }
            grouped.push_back(std::move(head));
            i = j;
        }
        items = std::move(grouped);
        return true;
    }

    // A row whose reference lists several takes over the rows of those references, in order,
    // as far as they fit within its own open amount.
    bool joinReferenceLists()
    {
        const std::vector<Item> before = items;
        const auto magnitude = [](Money m) { return m < Money() ? -m : m; };
        for (std::size_t r = 0; r < items.size(); ++r) {
            if (!items[r].text(Rtv).contains(u';'))
                continue;
            const auto limit = Money::checkedSub(before[r].money(Dug), before[r].money(Pot));
            const auto foreignLimit =
                Money::checkedSub(before[r].money(Ddug), before[r].money(Dpot));
            if (!limit || !foreignLimit)
                return tooLarge(u"Otvorene stavke: veze"_s);
            Money sd, sp, sdd, sdp;
            const QStringList parts = core::SplitQuoted(items[r].text(Rtv).trimmed(), u";"_s);
            for (const QString &part : parts) {
                for (std::size_t x = 0; x < items.size(); ++x) {
                    if (x == r || items[x].text(Rtv) != part)
                        continue;
                    Money nd = sd, np = sp, ndd = sdd, ndp = sdp;
                    if (!add(nd, items[x].money(Dug)) || !add(np, items[x].money(Pot)) ||
                        !add(ndd, items[x].money(Ddug)) || !add(ndp, items[x].money(Dpot)))
                        return false;
                    const auto open = Money::checkedSub(nd, np);
                    const auto foreignOpen = Money::checkedSub(ndd, ndp);
                    if (!open || !foreignOpen)
                        return tooLarge(u"Otvorene stavke: veze"_s);
                    if (magnitude(*open) > magnitude(*limit) ||
                        magnitude(*foreignOpen) > magnitude(*foreignLimit))
                        continue;
                    sd = nd, sp = np, sdd = ndd, sdp = ndp;
                    for (Fost f : {Dug, Pot, Ddug, Dpot})
                        items[x].setMoney(f, Money());
                }
            }
            if (!addTo(items[r], Dug, sd) || !addTo(items[r], Pot, sp) ||
                !addTo(items[r], Ddug, sdd) || !addTo(items[r], Dpot, sdp))
                return false;
        }
        return true;
    }

    void filterAndCountDays(const QDate &toDate, int itemMode, int kindMode)
    {
        std::vector<Item> kept;
        kept.reserve(items.size());
        for (Item &row : items) {
            if (itemMode == 2 && row.date(Val) > toDate)
                continue;
            if (kindMode == 2 && (row.kind() == 3 || row.kind() == 4))
                continue;
            // An invoice without a due date is past nothing: it keeps 0 days rather than the
            // days counted from the zero date that stands for the missing date.
            if ((row.kind() == 1 || row.kind() == 2) && row.date(Val) > zeroDate()) {
                qint64 days = row.date(Val).daysTo(toDate);
                if (m_settings.DcfgKor == 8 && row.money(Pot) == row.money(Dug))
                    days = row.date(Val).daysTo(row.date(Dpla));
                row.v[Pre] = static_cast<float>(days);
            }
            kept.push_back(std::move(row));
        }
        items = std::move(kept);
    }

    // By the first date, then the invoice number without regard to case; rows alike keep their
    // order. Each row's date and number are taken out of it once, and each row moved once.
    void sortResult()
    {
        const Fost first = m_settings.DcfgFinFostSort == 2 ? Val : Dvo;
        struct Key
        {
            qint64 day;
            QString rac;
            std::size_t at;
        };
        std::vector<Key> keys;
        keys.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            keys.push_back({items[i].date(first).toJulianDay(), items[i].text(Rac), i});
        const auto before = [](const Key &a, const Key &b) {
            if (a.day != b.day)
                return a.day < b.day;
            return QString::compare(a.rac, b.rac, Qt::CaseInsensitive) < 0;
        };
        if (std::is_sorted(keys.begin(), keys.end(), before))
            return;
        std::stable_sort(keys.begin(), keys.end(), before);
        std::vector<Item> sorted;
        sorted.reserve(items.size());
        for (const Key &key : keys)
            sorted.push_back(std::move(items[key.at]));
        items = std::move(sorted);
    }

    void roundConverted()
    {
        for (Item &row : items)
            for (Fost f : {Dug, Pot, Ddug, Dpot}) {
                const auto r = row.money(f).roundedHalfEven(2);
                if (r)
                    row.setMoney(f, *r);
            }
    }

private:
    core::SyLibClsDataBase &m_db;
    const OpenItemsSettings &m_settings;
    QHash<QString, int> m_rows;
    std::shared_ptr<DayValues> m_days;
};

bool clearWorkSet(core::Recordset &workSet)
{
    if (!workSet.setFilter(QString()) || !workSet.setSort(QString()))
        return false;
    for (bool more = workSet.moveFirst(); more && !workSet.isEOF();)
        if (!workSet.deleteRecord())
            return false;
    return workSet.recordCount() == 0;
}

// Where the work set holds each open-item field; false when it lacks one.
bool workSetColumns(const core::Recordset &workSet, std::array<int, FostCount> &columns)
{
    for (int f = 0; f < FostCount; ++f) {
        columns[std::size_t(f)] = workSet.fieldIndex(QString::fromUtf16(fostNames[f]));
        if (columns[std::size_t(f)] < 0)
            return false;
    }
    return true;
}

// The rows already in the work set, by their field names.
bool readWorkSet(core::Recordset &workSet, std::array<int, FostCount> &columns,
                 std::vector<Item> &items)
{
    if (!workSetColumns(workSet, columns))
        return false;
    if (!workSet.setFilter(QString()) || !workSet.setSort(QString()))
        return false;
    for (bool more = workSet.moveFirst(); more && !workSet.isEOF(); more = workSet.moveNext()) {
        Item item;
        for (int f = 0; f < FostCount; ++f)
            item.v[std::size_t(f)] = workSet.value(columns[std::size_t(f)]);
        items.push_back(std::move(item));
    }
    return true;
}

// The rows replace the work set's, written in one go; a column of the set besides the
// open-item fields takes its empty value, as on a new row.
bool writeWorkSet(core::Recordset &workSet, const std::array<int, FostCount> &columns,
                  std::vector<Item> &&items)
{
    if (!clearWorkSet(workSet))
        return false;
    std::vector<int> others;
    for (int c = 0; c < workSet.fieldCount(); ++c)
        if (!workSet.field(c).autoIncrement &&
            std::find(columns.begin(), columns.end(), c) == columns.end())
            others.push_back(c);
    bool fieldsInOrder = workSet.fieldCount() == FostCount;
    for (int f = 0; f < FostCount; ++f)
        fieldsInOrder = fieldsInOrder && columns[std::size_t(f)] == f;
    std::vector<core::RowValues> rows;
    rows.reserve(items.size());
    for (Item &item : items) {
        item.putAmounts();
        if (fieldsInOrder) {
            rows.push_back(item.v.takeRow());
            continue;
        }
        core::RowValues &row = rows.emplace_back(std::size_t(workSet.fieldCount()));
        for (const int c : others)
            row[std::size_t(c)] = core::emptyFieldValue(workSet.field(c).type);
        for (int f = 0; f < FostCount; ++f)
            row[std::size_t(columns[std::size_t(f)])] = std::move(item.v[std::size_t(f)]);
    }
    items.clear();
    if (!workSet.appendRows(std::move(rows)))
        return false;
    workSet.moveFirst();
    return true;
}

// Steps 5 to 11 over a partner's lines read from both years: merged by invoice number,
// netted, joined by reference, filtered and sorted into calc.items; false with calc.failure.
bool settle(Calculation &calc, const std::vector<Line> &previous, const std::vector<Line> &current,
            const QString &partner, const QString &account, const QDate &toDate,
            const QString &invoice, std::int16_t itemMode, std::int16_t kindMode,
            const QString &docKind, float docNumber, core::Recordset *docLines)
{
    const bool editing = !docKind.isEmpty();
    const int documentNumber = int(std::lround(docNumber));
    const auto ofEditedDocument = [&](const Line &l) {
        return editing && sameCode(l.isp, docKind, 3) && l.rbr.toInt() == documentNumber;
    };
    const auto isInvoice = [](const Line &l) { return l.kind >= 0 && l.kind <= 2; };
    const auto isPayment = [](const Line &l) { return l.kind == 3 || l.kind == 4; };
    bool merged = true;
    for (const Line &l : previous)
        merged = merged && (!isInvoice(l) || calc.mergeInvoice(l));
    for (const Line &l : current)
        merged = merged && (!isInvoice(l) || ofEditedDocument(l) || calc.mergeInvoice(l));
    for (const Line &l : previous)
        merged = merged && (!isPayment(l) || calc.mergePayment(l));
    for (const Line &l : current)
        merged = merged && (!isPayment(l) || ofEditedDocument(l) || calc.mergePayment(l));
    if (merged && editing && docLines) {
        std::vector<Line> lines;
        merged = calc.readDocumentLines(*docLines, lines);
        for (const Line &l : lines) {
            if (!merged)
                break;
            if (!sameCode(l.kon, account, 8) || !sameCode(l.ans, partner, 10) ||
                (!invoice.isEmpty() && !sameCode(l.rac, invoice, 20)))
                continue;
            merged = calc.mergeDocumentLine(l, docKind, docNumber);
        }
    }
    if (!merged)
        return false;

    if (calc.conversion)
        calc.roundConverted();
    const bool netting = itemMode == 1 || itemMode == 2;
    if (netting && !calc.net(true))
        return false;
    if (calc.anyReference(false) && (!calc.groupByReference() || (netting && !calc.net(false))))
        return false;
    if (calc.anyReference(true) && (!calc.joinReferenceLists() || (netting && !calc.net(false))))
        return false;
    calc.filterAndCountDays(toDate, itemMode, kindMode);
    calc.sortResult();
    return true;
}

// Reads the lines of many partners on one account, a year at a time, with one statement for
// up to MostBound partners, and hands each partner the lines its own statement would read, in
// the same order. A line goes to the partner whose code it holds as the engine compares codes:
// letters without regard to case. The engine hands the lines over unsorted: each partner's few
// are put in order here, where the engine would sort every line of the statement with all its
// columns.
class PartnerLineReader
{
public:
    PartnerLineReader(core::SyLibClsDataBase &db, Calculation &calc, const QStringList &partners)
        : m_db(db)
        , m_calc(calc)
    {
        for (qsizetype p = 0; p < partners.size(); ++p) {
            m_codes << boundCode(partners.at(p), 10);
            m_byKey[foldedCode(m_codes.back())].push_back(std::size_t(p));
        }
    }

    // `before`, when valid, keeps the lines dated before it.
    bool read(int year, bool previous, const QString &account, const QVariant &before,
              std::vector<std::vector<Line>> &lines)
    {
        const QString table = u"FPGP"_s + QString::number(year);
        if (previous && !m_db.DatabaseTable_Exist(table))
            return true;
        for (qsizetype from = 0; from < m_codes.size(); from += MostBound) {
            const QStringList codes = m_codes.mid(from, MostBound);
            QVariantList params{boundCode(account, 8)};
            for (const QString &code : codes)
                params << code;
            QString sql = u"SELECT AUTOID, "_s + lineColumns + u" FROM "_s + table +
                          u" WHERE FPGP_KON = ? AND FPGP_ANS IN ("_s +
                          QStringList(codes.size(), u"?"_s).join(u',') + u')';
            if (before.isValid()) {
                sql += u" AND FPGP_DAT < ?"_s;
                params << before;
            }
            // A code given twice goes to each of its places once, by the statement of that
            // place's share of the codes.
            const std::size_t first = std::size_t(from);
            const std::size_t end = first + std::size_t(codes.size());
            // A line is made once, in the lines of its first place; a code given twice gets a
            // copy at its other places. A line no place takes is still made, and must be sound.
            Line unowned;
            const bool read =
                m_calc.readEach(sql, params, previous && m_calc.conversion,
                                [&](const QString &stored, const auto &build) {
                                    const std::vector<std::size_t> *owners = ownersOf(stored);
                                    std::size_t made = end;
                                    if (owners)
                                        for (const std::size_t owner : *owners) {
                                            if (owner < first || owner >= end)
                                                continue;
                                            if (made == end) {
                                                if (!build(lines[owner].emplace_back()))
                                                    return false;
                                                made = owner;
                                            } else {
                                                lines[owner].push_back(lines[made].back());
                                            }
                                        }
                                    return made != end || build(unowned);
                                });
            if (!read)
                return false;
        }
        // Mostly in order already: the engine reads them by the index, in the order written.
        // The others are put in order by their places, each line then moved once.
        std::vector<std::size_t> order;
        for (std::vector<Line> &partnerLines : lines) {
            if (std::is_sorted(partnerLines.begin(), partnerLines.end(), postedBefore))
                continue;
            order.resize(partnerLines.size());
            std::iota(order.begin(), order.end(), std::size_t(0));
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                return postedBefore(partnerLines[a], partnerLines[b]);
            });
            std::vector<Line> sorted;
            sorted.reserve(partnerLines.size());
            for (const std::size_t at : order)
                sorted.push_back(std::move(partnerLines[at]));
            partnerLines = std::move(sorted);
        }
        return true;
    }

private:
    // Enough codes a statement for few statements, few enough for every engine's limit of
    // bound values.
    static constexpr qsizetype MostBound = 500;

    // A code with its Latin letters in capitals: both engines compare codes so.
    static QString foldedCode(const QString &code)
    {
        QString folded = code;
        for (QChar &c : folded)
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - (u'a' - u'A'));
        return folded;
    }

    // The partners whose code the stored one matched: by its Latin letters, else (a letter the
    // server folds beyond those) without regard to case at all. Kept by the stored code too,
    // which most lines share with many others; what it points at holds until the next call.
    const std::vector<std::size_t> *ownersOf(const QString &stored)
    {
        auto seen = m_byStored.constFind(stored);
        if (seen == m_byStored.constEnd()) {
            const std::vector<std::size_t> *owners = ownersByKey(stored);
            seen = m_byStored.insert(stored, owners ? *owners : std::vector<std::size_t>());
        }
        return seen->empty() ? nullptr : &*seen;
    }

    const std::vector<std::size_t> *ownersByKey(const QString &stored)
    {
        const auto known = m_byKey.constFind(foldedCode(stored));
        if (known != m_byKey.constEnd())
            return &*known;
        auto &owners = m_byKey[foldedCode(stored)];
        for (qsizetype p = 0; p < m_codes.size(); ++p)
            if (m_codes.at(p).compare(stored, Qt::CaseInsensitive) == 0)
                owners.push_back(std::size_t(p));
        return owners.empty() ? nullptr : &owners;
    }

    core::SyLibClsDataBase &m_db;
    Calculation &m_calc;
    QStringList m_codes;
    QHash<QString, std::vector<std::size_t>> m_byKey;
    QHash<QString, std::vector<std::size_t>> m_byStored;
};

core::Failure workSetFailure(const core::Recordset &workSet)
{
    core::Failure f;
    f.userText = OpenItemsFailureText;
    f.detail = workSet.lastError().isSet() ? workSet.lastError().description
                                           : u"Radni skup otvorenih stavki nije ispravan."_s;
    f.number = -1;
    return f;
}

} // namespace

namespace sy_ufin {

core::Status calculateOpenItems(core::Recordset &workSet, const QString &partner,
                                const QString &account, const QDate &toDate, const QString &invoice,
                                const QString &commercialist, std::int16_t itemMode,
                                std::int16_t kindMode, std::int16_t openingBalanceMode,
                                const QString &docKind, float docNumber, core::Recordset *docLines,
                                core::SyLibClsDataBase &db, const OpenItemsSettings &settings)
{
    Calculation calc(db, settings);
    const auto failed = [&](const core::Failure &failure) -> core::Status {
        clearWorkSet(workSet);
        return failure;
    };

    std::array<int, FostCount> columns{};
    if (!readWorkSet(workSet, columns, calc.items))
        return failed(workSetFailure(workSet));
    for (int f = 0; f < FostCount; ++f)
        calc.emptyRow[std::size_t(f)] =
            core::emptyFieldValue(workSet.field(columns[std::size_t(f)]).type);
    calc.indexExisting();

    const bool opening = YearHasOpeningBalance(db, settings.year, openingBalanceMode);
    if (!calc.readForeignAccount(account))
        return failed(*calc.failure);
    calc.conversion = !opening && settings.euroChangeoverYear;

    QStringList conditions{u"FPGP_KON = ?"_s, u"FPGP_ANS = ?"_s};
    QVariantList params{boundCode(account, 8), boundCode(partner, 10)};
    if (!invoice.isEmpty()) {
        conditions << u"FPGP_RAC = ?"_s;
        params << boundCode(invoice, 20);
    }
    if (!commercialist.isEmpty()) {
        conditions << u"FPGP_KOM = ?"_s;
        params << boundCode(commercialist, 4);
    }
    std::vector<Line> previous, current;
    if (!opening && !calc.readYear(settings.year - 1, true, conditions, params, previous))
        return failed(*calc.failure);
    // Lines of the last day may carry a time of day: everything before the next day counts.
    if (!calc.readYear(settings.year, false, conditions + QStringList{u"FPGP_DAT < ?"_s},
                       params + QVariantList{dateValue(toDate.addDays(1))}, current))
        return failed(*calc.failure);

    if (!settle(calc, previous, current, partner, account, toDate, invoice, itemMode, kindMode,
                docKind, docNumber, docLines))
        return failed(*calc.failure);
    if (!writeWorkSet(workSet, columns, std::move(calc.items)))
        return failed(workSetFailure(workSet));
    return core::Status::success();
}

bool OtvoreneStavke1(core::Recordset &workSet, const QString &partner, const QString &account,
                     const QDate &toDate, const QString &invoice, const QString &commercialist,
                     std::int16_t itemMode, std::int16_t kindMode, std::int16_t openingBalanceMode,
                     const QString &docKind, float docNumber, core::Recordset *docLines,
                     core::SyLibClsDataBase &db, const OpenItemsSettings &settings)
{
    const core::Status done = calculateOpenItems(
        workSet, partner, account, toDate, invoice, commercialist, itemMode, kindMode,
        openingBalanceMode, docKind, docNumber, docLines, db, settings);
    if (!done)
        logLedgerFailure(u"OtvoreneStavke1"_s, done.failure());
    return done.ok();
}

namespace {

// OtvoreneStavkePartnera with its failure handed back, neither logged nor shown.
core::Status calculatePartnersOpenItems(core::Recordset &workSet, const QStringList &partners,
                                        const QString &account, const QDate &toDate,
                                        std::int16_t itemMode, std::int16_t kindMode,
                                        std::int16_t openingBalanceMode, core::SyLibClsDataBase &db,
                                        const OpenItemsSettings &settings,
                                        std::vector<int> *partnerRows)
{
    if (partnerRows)
        partnerRows->clear();
    Calculation run(db, settings);
    const auto failed = [&](const core::Failure &failure) -> core::Status {
        clearWorkSet(workSet);
        return failure;
    };
    std::array<int, FostCount> columns{};
    if (!workSetColumns(workSet, columns))
        return failed(workSetFailure(workSet));

    // What holds for every partner is settled once.
    const bool opening = YearHasOpeningBalance(db, settings.year, openingBalanceMode);
    if (!run.readForeignAccount(account))
        return failed(*run.failure);
    run.conversion = !opening && settings.euroChangeoverYear;

    // Each partner's lines of both years, read for many partners in one statement a year.
    std::vector<std::vector<Line>> previous(std::size_t(partners.size()));
    std::vector<std::vector<Line>> current(std::size_t(partners.size()));
    PartnerLineReader reader(db, run, partners);
    if (!opening && !reader.read(settings.year - 1, true, account, QVariant(), previous))
        return failed(*run.failure);
    // Lines of the last day may carry a time of day: everything before the next day counts.
    if (!reader.read(settings.year, false, account, dateValue(toDate.addDays(1)), current))
        return failed(*run.failure);

    std::vector<Item> items;
    std::size_t lines = 0;
    for (const auto *year : {&previous, &current})
        for (const std::vector<Line> &partnerLines : *year)
            lines += partnerLines.size();
    items.reserve(lines);
    for (qsizetype p = 0; p < partners.size(); ++p) {
        Calculation calc(db, settings);
        calc.conversion = run.conversion;
        calc.foreignAccount = run.foreignAccount;
        calc.shareDays(run);
        if (!settle(calc, previous[std::size_t(p)], current[std::size_t(p)], partners.at(p),
                    account, toDate, QString(), itemMode, kindMode, QString(), 0, nullptr))
            return failed(*calc.failure);
        // A partner's lines go once settled, their memory taken by the next partners' rows.
        std::vector<Line>().swap(previous[std::size_t(p)]);
        std::vector<Line>().swap(current[std::size_t(p)]);
        if (partnerRows)
            partnerRows->push_back(int(calc.items.size()));
        std::move(calc.items.begin(), calc.items.end(), std::back_inserter(items));
    }
    if (!writeWorkSet(workSet, columns, std::move(items))) {
        if (partnerRows)
            partnerRows->clear();
        return failed(workSetFailure(workSet));
    }
    return core::Status::success();
}

// A new open-items work set into `set`, or the failure of a run that cannot have one.
core::Status newOpenItemsWorkSet(std::unique_ptr<core::Recordset> &set)
{
    set = sy_tmprs::TmpRs901();
    if (set && set->openInMemory())
        return core::Status::success();
    set.reset();
    return core::Failure{OpenItemsFailureText, u"the open-items work set cannot be made"_s};
}

// The failure with its detail led by `where`, so the error log names the run that failed.
core::Status openItemsFailureOf(const core::Status &done, const QString &where)
{
    if (done)
        return done;
    core::Failure failure = done.failure();
    failure.detail = where + u": "_s + failure.detail;
    return failure;
}

} // namespace

bool OtvoreneStavkePartnera(core::Recordset &workSet, const QStringList &partners,
                            const QString &account, const QDate &toDate, std::int16_t itemMode,
                            std::int16_t kindMode, std::int16_t openingBalanceMode,
                            core::SyLibClsDataBase &db, const OpenItemsSettings &settings,
                            std::vector<int> *partnerRows)
{
    const core::Status done =
        calculatePartnersOpenItems(workSet, partners, account, toDate, itemMode, kindMode,
                                   openingBalanceMode, db, settings, partnerRows);
    if (!done)
        logLedgerFailure(u"OtvoreneStavkePartnera"_s, done.failure());
    return done.ok();
}

core::Status openItemsInto(std::unique_ptr<core::Recordset> &set, core::SyLibClsDataBase &db,
                           const OpenItemsSettings &settings, const QString &partner,
                           const OpenItemsAsked &asked, const QString &run)
{
    const QString where = run + u", partner "_s + partner + u", konto "_s + asked.account;
    if (const core::Status made = newOpenItemsWorkSet(set); !made)
        return openItemsFailureOf(made, where);
    return openItemsFailureOf(calculateOpenItems(*set, partner, asked.account, asked.toDate,
                                                 QString(), QString(), asked.itemMode,
                                                 asked.kindMode, asked.openingBalanceMode,
                                                 QString(), 0, nullptr, db, settings),
                              where);
}

core::Status partnersOpenItemsInto(std::unique_ptr<core::Recordset> &set,
                                   core::SyLibClsDataBase &db, const OpenItemsSettings &settings,
                                   const QStringList &partners, const OpenItemsAsked &asked,
                                   const QString &run, std::vector<int> *partnerRows)
{
    const QString where = run + u", partneri "_s + partners.value(0) + u".."_s +
                          partners.value(partners.size() - 1) + u", konto "_s + asked.account;
    if (const core::Status made = newOpenItemsWorkSet(set); !made)
        return openItemsFailureOf(made, where);
    return openItemsFailureOf(calculatePartnersOpenItems(*set, partners, asked.account,
                                                         asked.toDate, asked.itemMode,
                                                         asked.kindMode, asked.openingBalanceMode,
                                                         db, settings, partnerRows),
                              where);
}

} // namespace sy_ufin

} // namespace zorvu::ledger
