/*
 * Turns the slips of a cash desk into ledger documents, one for each day. PostCashDesk looks up
 * the desk, groups its slips by day, reads the chart once and gives each chosen day its own
 * transaction and CashDayPosting. That object deletes the day's earlier document, adds a line per
 * slip while marking the slip, and ends with a balancing line and a header made from the sums
 * gathered on the way. A day that fails is rolled back and logged, and the run goes on. Desk code
 * and day number identify a document, so posting a day again replaces it.
 */
#include "cashdeskposting.h"

#include "cashdesks.h"
#include "chartofaccounts.h"
#include "vatbookclearing.h"

#include <common/engine/recordhelpers.h>
#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/identifiers.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

#include <QHash>
#include <QTime>

#include <map>
#include <optional>

namespace zorvu::ledger {

using namespace Qt::StringLiterals;

namespace {

constexpr int Receipt = 1;
constexpr int PaymentSlip = 2;
const QString CashPostingModule = u"fb_k_isp"_s;
QString recordsetFailure(const QString &step, const core::Recordset &rs)
{
    return step + u": "_s + rs.lastError().description;
}

// A statement of the posting that failed, as the user reads it: a read or a write of the
// database (a lock or a lost link in its own words), the step and the database's words for
// the error log.
core::Failure cashPostingFailure(const QString &step, const core::Recordset &rs, bool writing)
{
    core::Failure failure = core::recordsetFailure(
        rs.lastError(), writing ? CashPostingWriteFailedText : CashPostingReadFailedText);
    failure.detail = recordsetFailure(step, rs);
    return failure;
}

QString statementFailure(const QString &step, const core::SqlStatement &statement)
{
    return step + u": "_s + statement.errorText();
}

// A null amount counts as zero, so such a slip still gets its ledger line and leaves the day's
// sums unchanged.
core::Money amountOf(const core::Recordset &rs, const QString &field)
{
    return rs.isNull(field) ? core::Money() : rs.money(field);
}

// The condition on a desk-code column. Every such column is as wide as the code, so the
// column itself is compared: it compares without regard to case on both engines, which a cut
// of it (LEFT) would not on the file engine.
QString deskCondition(const QString &column)
{
    return column + u" = ?"_s;
}

QString kindCondition(CashSlipKinds kinds)
{
    switch (kinds) {
    case CashSlipKinds::Receipts:
        return u"PFBL_X = 1"_s;
    case CashSlipKinds::Payments:
        return u"PFBL_X = 2"_s;
    case CashSlipKinds::All:
        break;
    }
    // The brackets are needed because callers join this text with AND, which binds tighter than
    // OR. Without them the query would take the desk's receipts of any date and the payment slips
    // of any desk within the dates.
    return u"(PFBL_X = 1 OR PFBL_X = 2)"_s;
}

// Makes the choice of kindCondition on a slip already read, so one pass over both kinds can count
// all slips of a day and pick out the chosen ones. The two must stay in step.
bool chosenKind(CashSlipKinds kinds, int slipKind)
{
    switch (kinds) {
    case CashSlipKinds::Receipts:
        return slipKind == Receipt;
    case CashSlipKinds::Payments:
        return slipKind == PaymentSlip;
    case CashSlipKinds::All:
        break;
    }
    return slipKind == Receipt || slipKind == PaymentSlip;
}

QDateTime midnight(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

// The slips of the desk in the request's dates, both kinds: the number of each day's slips,
// and whether a slip of the chosen kinds falls on it.
struct CashDay
{
    int slips = 0;
    bool chosen = false;
    int chosenSlips = 0;
};

// Keeps two counts because a day is posted whole once one chosen slip falls on it. With receipts
// chosen, a day of 2 receipts and 3 payments gives slips 5 and chosenSlips 2, while a day of
// payments alone stays unchosen. The map also puts the days in date order for the posting loop.
core::Result<std::map<QDate, CashDay>> readCashDays(core::SyLibClsDataBase &db,
                                                    const CashDeskPostingSettings &settings,
                                                    const CashDeskPostingRequest &request)
{
    std::map<QDate, CashDay> days;
    const QString table = core::perYearTableName(u"PFBL"_s, settings.year);
    // A year without a slip table simply has no days; that is an empty result and not a failure.
    if (!db.DatabaseTable_Exist2(db.Connection(), table))
        return days;
    core::Recordset slips;
    // Up to the day after the last, so a stored time of day cannot drop the last day.
    if (!slips.open(db,
                    u"SELECT PFBL_X,PFBL_DAT FROM "_s + table + u" WHERE "_s +
                        deskCondition(u"PFBL_FBL"_s) + u" AND "_s +
                        kindCondition(CashSlipKinds::All) +
                        u" AND PFBL_DAT >= ? AND PFBL_DAT < ? ORDER BY PFBL_DAT"_s,
                    {core::boundKey(request.desk, CashDeskCodeWidth), request.first,
                     request.last.addDays(1)}))
        return cashPostingFailure(u"PFBL"_s, slips, false);
    for (bool more = slips.moveFirst(); more && !slips.isEOF(); more = slips.moveNext()) {
        // The first slip of a date creates its entry with zero counts. The time of day is dropped,
        // so slips stored at different hours of one date share an entry.
        CashDay &day = days[slips.value(u"PFBL_DAT"_s).toDateTime().date()];
        ++day.slips;
        if (chosenKind(request.kinds, slips.value(u"PFBL_X"_s).toInt())) {
            day.chosen = true;
            ++day.chosenSlips;
        }
    }
    return days;
}

struct CashDesk
{
    QString code;    // as DFBL holds it, trimmed
    QString account; // DFBL_KON trimmed; empty without one
};

core::Result<CashDesk> readCashDesk(core::SyLibClsDataBase &db, const QString &typed)
{
    core::Recordset desk;
    if (!desk.open(db,
                   u"SELECT DFBL_SIF,DFBL_KON FROM DFBL WHERE "_s + deskCondition(u"DFBL_SIF"_s) +
                       u" ORDER BY DFBL_SIF"_s,
                   {core::boundKey(typed, CashDeskCodeWidth)}))
        return cashPostingFailure(u"DFBL"_s, desk, false);
    // A code that DFBL does not hold is not a failure here: the typed code is used, trimmed, with
    // an empty account.
    if (!desk.moveFirst())
        return CashDesk{typed.trimmed(), QString()};
    return CashDesk{desk.text(u"DFBL_SIF"_s).trimmed(), desk.text(u"DFBL_KON"_s).trimmed()};
}

// An account as the chart's look-up compares it: its Latin letters without regard to case, as
// both engines compare the chart's codes.
QString chartKey(const QString &account)
{
    // Only a to z are raised: "12a" and "12A" give one key, while digits and other letters stay as
    // they are. Stored codes and looked-up codes must both pass through here, or equal accounts
    // could miss each other in the hash.
    QString key = account;
    for (QChar &c : key)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return key;
}

// Whether each account of the chart is kept by partner (FKON_ANA 1), read once for a run: every
// slip of every day asks it. Where the chart cannot be read, `failure` says why, and each day
// fails at its first slip as its own look-up would.
struct Chart
{
    std::optional<QHash<QString, bool>> accounts;
    QString failure;
};

// An unset `accounts` and an empty one mean different things: unset makes partnerAnalytic fail
// with the stored text, empty makes it answer false for each account.
Chart readChart(core::SyLibClsDataBase &db, const QString &chartTable)
{
    Chart chart;
    core::Recordset rs;
    if (!rs.open(db, u"SELECT FKON_SIF,FKON_ANA FROM "_s + chartTable)) {
        chart.failure = recordsetFailure(chartTable, rs);
        return chart;
    }
    QHash<QString, bool> accounts;
    const int code = rs.fieldIndex(u"FKON_SIF"_s);
    const int kept = rs.fieldIndex(u"FKON_ANA"_s);
    // The first row of an account stands, as a look-up of it finds it first.
    for (int row = 0; row < rs.viewRowCount(); ++row) {
        const QString key = chartKey(rs.valueAt(row, code).toString());
        if (!accounts.contains(key))
            accounts.insert(key, rs.valueAt(row, kept).toInt() == 1);
    }
    chart.accounts = std::move(accounts);
    return chart;
}

// The document kind of the desk: FISP keeps it, added as "BLAGAJNA" when it is missing.
core::Status ensureDocumentKind(core::SyLibClsDataBase &db, const QString &desk,
                                const QString &user)
{
    core::Recordset kind;
    if (!kind.open(db, u"SELECT * FROM FISP WHERE "_s + deskCondition(u"FISP_SIF"_s),
                   {core::boundKey(desk, CashDeskCodeWidth)}, core::LockType::Optimistic))
        return cashPostingFailure(u"FISP"_s, kind, false);
    // An existing kind is left untouched, whatever name or type it carries.
    if (kind.moveFirst())
        return {};
    // InitRecordFields has to run before the setters, since it would overwrite their values. The
    // chain stops at the first refused step, so the set's last error belongs to that step.
    if (!kind.addNew() || !common::sy_util::InitRecordFields(kind) ||
        !kind.setValue(u"FISP_SIF"_s, desk) || !kind.setValue(u"FISP_NAZ"_s, u"BLAGAJNA"_s) ||
        !kind.setValue(u"FISP_TIP"_s, 1) || !kind.setValue(u"FISP_AKT"_s, 0) ||
        !kind.setValue(u"FISP_USR"_s, user) || !kind.update())
        return cashPostingFailure(u"FISP"_s, kind, true);
    return {};
}

// One cash day written as its ledger document, inside the caller's transaction.
class CashDayPosting
{
public:
    // Settings, desk and chart are kept as references and must outlive the object. m_reference is
    // built from m_number, which works because m_number is declared before it and members are
    // initialised in the order of their declaration.
    CashDayPosting(core::SyLibClsDataBase &db, const CashDeskPostingSettings &settings,
                   const CashDesk &desk, const Chart &chart, const QDate &day)
        : m_db(db)
        , m_settings(settings)
        , m_desk(desk)
        , m_chart(chart)
        , m_day(day)
        , m_number(cashDayNumber(day, settings.year))
        , m_reference(cashDocumentReference(desk.code, m_number))
    {}

    const QString &reference() const { return m_reference; }

    // Writes the day; the detail of the first failed step otherwise. `slipDone` runs after each
    // slip.
    std::optional<QString> run(const std::function<void()> &slipDone)
    {
        // The earlier document has to go first, because the new lines and header take the same
        // desk code and number.
        if (auto failed = deleteEarlierDocument())
            return failed;
        core::Recordset slips;
        // Both kinds are read whatever the request chose: the day's document has just been
        // deleted, and writing one kind alone would lose the lines of the other. The sort decides
        // the line positions, with receipts ahead of payment slips on the same stored date and
        // then by slip number.
        if (!slips.open(m_db,
                        u"SELECT * FROM "_s + table(u"PFBL"_s) + u" WHERE "_s +
                            deskCondition(u"PFBL_FBL"_s) + u" AND "_s +
                            kindCondition(CashSlipKinds::All) +
                            u" AND PFBL_DAT >= ? AND PFBL_DAT < ? "
                            u"ORDER BY PFBL_DAT,PFBL_X,PFBL_RBR"_s,
                        {deskKey(), m_day, m_day.addDays(1)}, core::LockType::Optimistic))
            return recordsetFailure(u"PFBL"_s, slips);
        // The condition matches no row, so the set opens empty and updatable; addLine only appends
        // to it.
        if (!m_lines.open(m_db, u"SELECT * FROM "_s + table(u"FPGP"_s) + u" WHERE 1 = 0"_s, {},
                          core::LockType::Optimistic))
            return recordsetFailure(u"FPGP"_s, m_lines);
        for (bool more = slips.moveFirst(); more && !slips.isEOF(); more = slips.moveNext()) {
            if (auto failed = postSlip(slips))
                return failed;
            slipDone();
        }
        // Must follow the loop, since this line and the header are made from the sums that
        // postSlip builds up.
        if (auto failed = writeSummaryLine())
            return failed;
        if (auto failed = writeHeader())
            return failed;
        // Comes last because it reads the document's lines back from the ledger table and would
        // miss those not yet written. It still runs inside the day's transaction, so a failure
        // here undoes the whole day.
        if (m_settings.DcfgPdvAprac == 1 &&
            !MarkVatBookPayments(m_db, m_settings.year, m_desk.code, m_number))
            return u"MarkVatBookPayments"_s;
        return std::nullopt;
    }

private:
    QString table(const QString &base) const
    {
        return core::perYearTableName(base, m_settings.year);
    }
    QString deskKey() const { return core::boundKey(m_desk.code, CashDeskCodeWidth); }

    std::optional<QString> deleteEarlierDocument()
    {
        // Header and line tables name their key columns alike apart from the prefix (FZGP_ISP and
        // FZGP_RBR, FPGP_ISP and FPGP_RBR), so one loop serves both. On a first posting nothing
        // matches, and that counts as success.
        for (const auto &[base, prefix] :
             {std::pair{u"FZGP"_s, u"FZGP_"_s}, std::pair{u"FPGP"_s, u"FPGP_"_s}}) {
            core::SqlStatement statement(m_db);
            if (!statement.prepare(u"DELETE FROM "_s + table(base) + u" WHERE "_s +
                                   deskCondition(prefix + u"ISP"_s) + u" AND "_s + prefix +
                                   u"RBR = ?"_s))
                return statementFailure(base, statement);
            statement.addBindValue(deskKey());
            statement.addBindValue(m_number);
            if (!statement.exec())
                return statementFailure(base, statement);
        }
        return std::nullopt;
    }

    // FKON_ANA of the account; an account missing from the chart is not partner-analytic.
    core::Result<bool> partnerAnalytic(const QString &account)
    {
        if (!m_chart.accounts)
            return core::Failure{QString(), m_chart.failure};
        // The slip's account was trimmed, so it passes through boundKey at the account width and
        // then chartKey before it is compared with the chart's stored codes.
        return m_chart.accounts->value(chartKey(core::boundKey(account, AccountNumberWidth)),
                                       false);
    }

    // A new ledger line of the document at the next position, its fields at their empty
    // values, then `fields`.
    std::optional<QString> addLine(const std::vector<std::pair<QString, QVariant>> &fields)
    {
        // Raised before use, so positions start at 1: three slips take 1 to 3 and the closing line
        // takes 4.
        ++m_position;
        bool ok = m_lines.addNew() && common::sy_util::InitRecordFields(m_lines) &&
                  m_lines.setValue(u"FPGP_ISP"_s, m_desk.code) &&
                  m_lines.setValue(u"FPGP_RBR"_s, m_number) &&
                  m_lines.setValue(u"FPGP_POZ"_s, m_position) &&
                  m_lines.setValue(u"FPGP_DAT"_s, midnight(m_day)) &&
                  m_lines.setValue(u"FPGP_USR"_s, m_settings.user);
        // Once a field is refused, `ok` keeps the later ones from being set, so the error reported
        // below is that of the first refusal.
        for (const auto &[name, value] : fields)
            ok = ok && m_lines.setValue(name, value);
        if (!ok || !m_lines.update())
            return recordsetFailure(u"FPGP "_s + QString::number(m_position), m_lines);
        return std::nullopt;
    }

    std::optional<QString> postSlip(core::Recordset &slip)
    {
        const bool receipt = slip.value(u"PFBL_X"_s).toInt() == Receipt;
        const QString account = slip.text(u"PFBL_KON"_s).trimmed();
        const auto analytic = partnerAnalytic(account);
        if (!analytic)
            return analytic.failure().detail;
        const core::Money amount = amountOf(slip, u"PFBL_IZN"_s);
        const QString invoice = slip.text(u"PFBL_RAC"_s).trimmed();
        // On a partner account a receipt gets kind 4 and a payment 3. Other accounts keep 0, which
        // MarkVatBookPayments passes over, so this choice decides which lines reach the VAT book.
        std::int16_t kind = 0;
        if (analytic.value())
            kind = receipt ? 4 : 3;
        const QString number = QString::number(slip.value(u"PFBL_RBR"_s).toLongLong());
        // With DcfgKor 8 the text is the first 40 characters of PFBL_ZA. Otherwise it is built
        // from the slip number: receipt 17 gives "UPL-17" and payment slip 17 gives "ISP-17".
        const QString text = m_settings.DcfgKor == 8 ? slip.text(u"PFBL_ZA"_s).left(40)
                                                     : (receipt ? u"UPL-"_s : u"ISP-"_s) + number;
        // A receipt is credited to the slip's account and a payment debited to it;
        // writeSummaryLine posts the opposite sides to the desk's own account.
        std::vector<std::pair<QString, QVariant>> fields = {
            {u"FPGP_VPR"_s, kind},
            {u"FPGP_KON"_s, account},
            {u"FPGP_ANS"_s, slip.text(u"PFBL_ANS"_s).trimmed()},
            {u"FPGP_RAC"_s, invoice},
            {u"FPGP_VPL"_s, 1},
            {u"FPGP_MJT"_s, slip.text(u"PFBL_JED"_s).trimmed()},
            {u"FPGP_TXT"_s, text},
            {u"FPGP_DUG"_s, QVariant::fromValue(receipt ? core::Money() : amount)},
            {u"FPGP_POT"_s, QVariant::fromValue(receipt ? amount : core::Money())},
        };
        // Only a receipt that settles an invoice dates the document; otherwise both dates
        // keep the empty date.
        if (receipt && !invoice.isEmpty()) {
            fields.emplace_back(u"FPGP_DVO"_s, midnight(m_day));
            fields.emplace_back(u"FPGP_VAL"_s, midnight(m_day));
        }
        if (auto failed = addLine(fields))
            return failed;
        core::Money &sum = receipt ? m_receipts : m_payments;
        // The sum is checked after the line is already written; that is sound because a failure
        // here makes the caller roll the whole day back.
        const auto grown = core::Money::checkedAdd(sum, amount);
        if (!grown)
            return u"PFBL_IZN: iznos izvan raspona"_s;
        sum = *grown;

        // Ties the slip to its document by reference. As this shares the transaction with the
        // ledger lines, a day that is rolled back leaves its slips as they were.
        if (!slip.setValue(u"PFBL_FIN"_s, m_reference) || !slip.setValue(u"PFBL_STA"_s, 1) ||
            !slip.update())
            return recordsetFailure(u"PFBL "_s + number, slip);
        return std::nullopt;
    }

    std::optional<QString> writeSummaryLine()
    {
        // Balances the document on the desk's account. Receipts of 100 and 40 and a payment of 30
        // give slip lines with 140 credit and 30 debit; this line adds 140 debit and 30 credit, so
        // both sides reach 170. Kind 0 keeps it out of the VAT book step.
        return addLine({{u"FPGP_VPR"_s, 0},
                        {u"FPGP_KON"_s, m_desk.account},
                        {u"FPGP_VPL"_s, 0},
                        {u"FPGP_TXT"_s, u"PROMET"_s},
                        {u"FPGP_DUG"_s, QVariant::fromValue(m_receipts)},
                        {u"FPGP_POT"_s, QVariant::fromValue(m_payments)}});
    }

    std::optional<QString> writeHeader()
    {
        // Each side of the finished document equals receipts plus payments, so one total fills
        // both columns and the balance is zero. Two sums that each fit can still overflow
        // together, hence the check.
        const auto total = core::Money::checkedAdd(m_receipts, m_payments);
        if (!total)
            return u"FZGP_DUG: iznos izvan raspona"_s;
        core::Recordset header;
        if (!header.open(m_db, u"SELECT * FROM "_s + table(u"FZGP"_s) + u" WHERE 1 = 0"_s, {},
                         core::LockType::Optimistic) ||
            !header.addNew() || !common::sy_util::InitRecordFields(header) ||
            !header.setValue(u"FZGP_ISP"_s, m_desk.code) ||
            !header.setValue(u"FZGP_RBR"_s, m_number) ||
            !header.setValue(u"FZGP_DAT"_s, midnight(m_day)) ||
            !header.setValue(u"FZGP_TXT"_s, u"FIN.BL. "_s + m_day.toString(u"dd.MM.yyyy"_s)) ||
            !header.setValue(u"FZGP_DUG"_s, QVariant::fromValue(*total)) ||
            !header.setValue(u"FZGP_POT"_s, QVariant::fromValue(*total)) ||
            !header.setValue(u"FZGP_SAL"_s, QVariant::fromValue(core::Money())) ||
            !header.setValue(u"FZGP_STA"_s, 0) ||
            !header.setValue(u"FZGP_USR"_s, m_settings.user) ||
            !header.setValue(u"FZGP_TIMESTAMP"_s, m_settings.now().toString(u"yyyyMMddHHmmss"_s)) ||
            !header.update())
            return recordsetFailure(u"FZGP"_s, header);
        return std::nullopt;
    }

    core::SyLibClsDataBase &m_db;
    const CashDeskPostingSettings &m_settings;
    const CashDesk &m_desk;
    const Chart &m_chart;
    const QDate m_day;
    const int m_number;
    const QString m_reference;
    // Stays open for the whole day, shared by the slip lines and the closing line.
    core::Recordset m_lines;
    int m_position = 0;
    core::Money m_receipts;
    core::Money m_payments;
};

void logFailedDay(const QString &reference, const QString &detail)
{
    // Without application services or an error log the detail is dropped silently, so a posting
    // can also run where neither has been set up.
    if (core::AppServices::exists() && core::app().ErrorLog)
        core::app().ErrorLog->Log(0, reference + u": "_s + detail, core::programTitle(),
                                  u"PostCashDesk"_s, u"PostCashDesk"_s, CashPostingModule, false);
}

} // namespace

CashDeskPostingSettings CashDeskPostingSettings::current()
{
    // Without application services the defaults are returned unchanged. A working year that is
    // absent or cannot be parsed becomes 0, so callers get no error from here.
    CashDeskPostingSettings s;
    if (!core::AppServices::exists())
        return s;
    const core::AppServices &app = core::app();
    const QString god = app.CurrentCompany ? app.CurrentCompany->CompanyGod.trimmed() : QString();
    s.year = core::parseWorkingYear(god).value_or(0);
    s.chartTable = currentChartTableName();
    s.DcfgKor = app.settings.DcfgKor;
    s.DcfgPdvAprac = app.settings.DcfgPdvAprac;
    s.user = app.user.SessionUserLogin;
    return s;
}

core::Validation validateCashDeskPosting(const CashDeskPostingRequest &request)
{
    const QString message = u"Datum mora biti popunjen!"_s;
    if (!request.first.isValid())
        return core::FieldProblem{QString::fromUtf16(CashPostingFirstDate), message};
    // A last date before the first is reported on the last date's field, with the same message as
    // an empty one. Equal dates pass and mean a single day.
    if (!request.last.isValid() || request.last < request.first)
        return core::FieldProblem{QString::fromUtf16(CashPostingLastDate), message};
    return std::nullopt;
}

QDate defaultCashPostingDate(const QDate &today, int year)
{
    // Moves today's day and month into the given year. Only 29 February can be invalid there:
    // 29.02.2024 with year 2023 becomes 1 March 2023.
    const QDate same(year, today.month(), today.day());
    return same.isValid() ? same : QDate(year, 3, 1);
}

int cashPostingPercent(int count, int total)
{
    if (total <= 0)
        return 0;
    // Widened to 64 bits before multiplying, so a large count cannot overflow.
    const qint64 scaled = qint64(count) * 100;
    qint64 whole = scaled / total;
    const qint64 twice = (scaled % total) * 2;
    // Rounds to the nearest whole percent, and an exact half to the even neighbour: 1 of 8 is 12.5
    // and gives 12, 3 of 8 is 37.5 and gives 38. Comparing twice the remainder with the total
    // avoids floating point.
    if (twice > total || (twice == total && whole % 2 != 0))
        ++whole;
    return int(whole);
}

QString firstCashDeskCode(core::SyLibClsDataBase &db)
{
    core::Recordset desks;
    // A failed read and a table without desks both give an empty code; the caller cannot tell them
    // apart.
    if (!desks.open(db, u"SELECT DFBL_SIF FROM DFBL ORDER BY DFBL_SIF"_s) || !desks.moveFirst())
        return QString();
    return desks.text(u"DFBL_SIF"_s).trimmed();
}

int cashDayNumber(const QDate &day, int year)
{
    // Counts from 1, so 1 January is 1 and 29 February 2024 is 60. The number depends on `year`,
    // which must be the year of the ledger tables for a later posting to find the same document.
    return int(QDate(year, 1, 1).daysTo(day)) + 1;
}

QString cashDocumentReference(const QString &desk, int dayNumber)
{
    // Desk "01" on day 60 gives "01/60", the text stored in the slip and shown in the progress
    // lines.
    return desk.trimmed() + u'/' + QString::number(dayNumber);
}

core::Result<int> CountCashSlips(core::SyLibClsDataBase &db,
                                 const CashDeskPostingSettings &settings,
                                 const CashDeskPostingRequest &request)
{
    auto days = readCashDays(db, settings, request);
    if (!days)
        return days.failure();
    int count = 0;
    // Counts the chosen kinds only, so the result can be lower than the number of slips
    // PostCashDesk goes through, which takes both kinds of a chosen day.
    for (const auto &[date, day] : days.value())
        count += day.chosenSlips;
    return count;
}

core::Result<CashDeskPostingOutcome> PostCashDesk(core::SyLibClsDataBase &db,
                                                  const CashDeskPostingSettings &settings,
                                                  const CashDeskPostingRequest &request,
                                                  const CashDeskProgress &progress)
{
    const auto say = [&](const QString &text) {
        if (progress.line)
            progress.line(u'[' + settings.now().toString(u"hh:mm:ss"_s) + u"]   "_s + text);
    };
    const auto desk = readCashDesk(db, request.desk);
    if (!desk)
        return desk.failure();
    // Done before any day's transaction begins, so a newly added kind remains even if each day
    // then fails.
    if (auto kind = ensureDocumentKind(db, desk.value().code, settings.user); !kind)
        return kind.failure();
    auto days = readCashDays(db, settings, request);
    if (!days)
        return days.failure();
    int total = 0;
    // Takes all slips of a chosen day, because run reports progress after each of them, whichever
    // kind it is. Using chosenSlips would push the percentage past 100.
    for (const auto &[date, day] : days.value())
        if (day.chosen)
            total += day.slips;

    const Chart chart = readChart(db, settings.chartTable);

    say(u"Početak knjiženja."_s);
    int done = 0;
    bool failedDay = false;
    for (const auto &[date, day] : days.value()) {
        if (!day.chosen)
            continue;
        const int before = done;
        // A new object for each day starts the positions and both sums from zero.
        CashDayPosting posting(db, settings, desk.value(), chart, date);
        core::TransactionGuard guard(db.Connection());
        std::optional<QString> failed;
        // If no transaction could be started, nothing of the day is written, since its statements
        // could not be undone together.
        if (!guard.isActive())
            failed = u"BEGIN TRANSACTION"_s;
        else
            failed = posting.run([&] {
                ++done;
                if (progress.percent)
                    progress.percent(cashPostingPercent(done, total));
            });
        // A refused commit counts as a failed day like any other, although each statement before
        // it went through.
        if (!failed && !guard.commit())
            failed = u"COMMIT"_s;
        if (failed) {
            guard.rollback();
            // The bar still moves past the day's slips, so it ends full.
            done = before + day.slips;
            if (progress.percent)
                progress.percent(cashPostingPercent(done, total));
            failedDay = true;
            logFailedDay(posting.reference(), *failed);
            say(u"Greška kod formiranja isprave: "_s + posting.reference());
            continue;
        }
        say(u"Formorana je isprava: "_s + posting.reference());
    }
    // Days that failed do not turn the result into a failure, since the others are already
    // committed. The outcome says so instead; a failure is returned only for the steps ahead of
    // the loop.
    if (failedDay) {
        say(u"Knjiženje završeno s greškama!"_s);
        return CashDeskPostingOutcome::PostedWithErrors;
    }
    say(u"Knjiženje završeno."_s);
    return CashDeskPostingOutcome::Posted;
}

bool MarkVatBookPayments(core::SyLibClsDataBase &db, int year, const QString &desk, int dayNumber)
{
    // Has its own guard, so it can be called alone as well as from within a day's transaction. The
    // returns of false leave it uncommitted.
    core::TransactionGuard guard(db.Connection());
    if (!guard.isActive() ||
        !sy_ufin::ClearDocumentPaymentsInVatBook(db, year, desk.trimmed(), dayNumber))
        return false;
    const QString ledger = core::perYearTableName(u"FPGP"_s, year);
    // Without a ledger table there are no lines to go through, but the clearing done above is
    // still committed.
    if (!db.DatabaseTable_Exist2(db.Connection(), ledger))
        return guard.commit();
    core::Recordset lines;
    if (!lines.open(db,
                    u"SELECT FPGP_VPR,FPGP_ANS,FPGP_RAC FROM "_s + ledger + u" WHERE "_s +
                        deskCondition(u"FPGP_ISP"_s) +
                        u" AND FPGP_RBR = ? ORDER BY FPGP_ISP,FPGP_RBR,FPGP_POZ"_s,
                    {core::boundKey(desk, CashDeskCodeWidth), dayNumber}))
        return false;
    for (bool more = lines.moveFirst(); more && !lines.isEOF(); more = lines.moveNext()) {
        const int kind = lines.value(u"FPGP_VPR"_s).toInt();
        // Lines of kind 0, such as the desk's closing line and slips on accounts not kept by
        // partner, have no invoice to settle here.
        if (kind < 1 || kind > 4)
            continue;
        // The line's analytic code, invoice and kind together name the invoice to treat. The first
        // refusal ends the work, so the marks are not committed for part of a document.
        if (!sy_ufin::ClearInvoicePaymentsInVatBook(db, year, lines.text(u"FPGP_ANS"_s),
                                                    lines.text(u"FPGP_RAC"_s), std::int16_t(kind),
                                                    sy_ufin::VatShareCodes::ZeroOnOutgoing))
            return false;
    }
    return guard.commit();
}

} // namespace zorvu::ledger
