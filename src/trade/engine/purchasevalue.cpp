/*
 * Recalculates purchase prices and values of stock lines for a unit and period, or for the
 * articles of one document (mode 2), and carries the results into the document headers. The run
 * object holds what the passes share: the request, the document kinds and the progress counter.
 * The kinds are loaded first, then lines are valued one unit and article at a time, linked
 * documents follow on request, header totals come next, and the date of the calculation is
 * recorded last. A stop or failure ends the run early without recording the date, but work already
 * committed stays. The remaining functions list the units, propose and check the period, and tell
 * whether a unit is calculated up to a given day.
 */
#include "purchasevalue.h"

#include "linkeddocuments.h"

#include <common/engine/textconversion.h>
#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/transactionguard.h>

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

namespace {

// Shared failure text of the reads, writes and transactions of a run.
const QString RunFailed = u"Obračun nabavne vrijednosti nije uspio!"_s;
const QString DifferenceTail =
    u" - razlika nabavne vrijednost. Izvedite obračun od početka godine."_s;

// An amount as a statement gives it: a currency, a double the file engine stores, or the
// server's exact decimal text; anything else is 0.
core::Money statementAmount(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<core::Money>())
        return v.value<core::Money>();
    // Text is parsed as a decimal, so an exact sum from the server does not pass through a double.
    // It is rounded to 4 places, and an amount that does not fit the currency type becomes 0. Text
    // that is no decimal falls through to the conversion below.
    if (v.metaType().id() == QMetaType::QString)
        if (const auto exact = core::Decimal::parse(v.toString()))
            return core::Money::fromDecimal(exact->rounded(4)).value_or(core::Money());
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? core::Money::fromStoredDouble(d) : core::Money();
}

// Drops the time of day, so a line entered at 15:30 on the last day of the period still compares
// as lying within it.
QDate dateOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

// Serves unit and article codes alike: both sides take the same key form and case is ignored, so
// codes that differ only in case stay in one group.
bool sameCode(const QString &a, const QString &b)
{
    return codeKey(a, 25).compare(codeKey(b, 25), Qt::CaseInsensitive) == 0;
}

// A stock line of pass 1 as read.
struct StockRow
{
    qint64 autoId = 0;
    QString unit;
    QString article;
    QDate date;
    QString kind;
    QString vp;
    // Holds the price and value as stored, besides the input of the valuation; the write-back
    // compares against them to find the changed lines.
    ValuationLine line;
};

// Does the first and the last pass of a run: valuing the lines and totalling the headers. It keeps
// references to the run and its database, so the run must outlive it. The names of the yearly line
// and header tables are fixed when it is built.
class Calculation
{
public:
    Calculation(PurchaseValueRun &run)
        : m_run(run)
        , m_db(run.db())
        , m_lines(tradeYearTable(u"PDOK"_s, run.settings().year))
        , m_headers(tradeYearTable(u"ZDOK"_s, run.settings().year))
    {}

    // Reads all lines into memory and cuts them into groups of one unit and article, each valued
    // and committed by itself. Only neighbouring rows are joined, so the grouping depends on the
    // read being sorted by unit and article first.
    core::Result<RunEnd> valueStockLines()
    {
        std::vector<StockRow> rows;
        if (core::Status s = readStockLines(rows); !s)
            return s.failure();
        m_run.startPass(int(rows.size()));
        // Both statements are prepared once and executed again with new values, the first for each
        // group and the second for each changed line.
        core::SqlStatement priceList(m_db);
        if (!priceList.prepare(
                u"SELECT DCIJ_NC,DCIJ_NC2 FROM DCIJ WHERE DCIJ_JED = ? AND DCIJ_ART = ? ORDER BY AUTOID"_s))
            return priceList.failure(RunFailed);
        core::SqlStatement store(m_db);
        if (!store.prepare(u"UPDATE "_s + m_lines +
                           u" SET PDOK_NC = ?, PDOK_NV = ? WHERE AUTOID = ?"_s))
            return store.failure(RunFailed);
        std::size_t first = 0;
        while (first < rows.size()) {
            // For articles A, A, B the first round takes rows 0 and 1 (end is 2) and the next
            // starts at 2 and ends at 3. The end is exclusive, and a group has at least one row.
            std::size_t end = first + 1;
            while (end < rows.size() && sameCode(rows[end].unit, rows[first].unit) &&
                   sameCode(rows[end].article, rows[first].article))
                ++end;
            const auto ended = valueGroup(rows, first, end, priceList, store);
            if (!ended)
                return ended.failure();
            // A stop is a result and not a failure: the groups before this one stay committed.
            if (ended.value() != RunEnd::Completed)
                return ended.value();
            first = end;
        }
        return RunEnd::Completed;
    }

    // Sums the line values per document and writes the sum to each header that differs. The join
    // is an inner one, so a header without lines keeps its value. Outside mode 2 all documents of
    // the unit are compared, whatever their date.
    core::Result<RunEnd> totalHeaders()
    {
        const bool oneDocument = m_run.request().mode == 2;
        const core::SqlDialect &dialect = m_db.dialect();
        QString where = u"PDOK_JED = ?"_s;
        QVariantList params{m_run.unit()};
        if (oneDocument) {
            where += u" AND PDOK_ISP = ? AND PDOK_RBR = ?"_s;
            // Replaces the unit parameter set above, because the single document carries its own
            // unit; the order follows the placeholders in the condition.
            params = {codeKey(m_run.request().documentUnit, 4),
                      codeKey(m_run.request().documentKind, 3), m_run.request().documentNumber};
        }
        // The exact sum of the lines on both engines (to 4 places in the statement, rounded to
        // 2 here), compared with the header it joins on its three key columns.
        const QString sql =
            u"SELECT P.PDOK_JED,P.PDOK_ISP,P.PDOK_RBR,P.LINES_NV,Z.AUTOID AS ZDOK_ID,Z.ZDOK_NV "
            u"FROM (SELECT PDOK_JED,PDOK_ISP,PDOK_RBR,"_s +
            dialect.currencySum(u"PDOK_NV"_s) + u" AS LINES_NV FROM "_s + m_lines + u" WHERE "_s +
            where + u" GROUP BY PDOK_JED,PDOK_ISP,PDOK_RBR) P INNER JOIN "_s + m_headers +
            u" Z ON Z.ZDOK_JED = P.PDOK_JED AND Z.ZDOK_ISP = P.PDOK_ISP AND Z.ZDOK_RBR = "
            u"P.PDOK_RBR ORDER BY P.PDOK_JED,P.PDOK_ISP,P.PDOK_RBR,Z.AUTOID"_s;
        struct Header
        {
            qint64 autoId;
            core::Money lines;
            core::Money stored;
        };
        std::vector<Header> headers;
        // Without either table there is nothing to total, and the pass completes with no headers.
        if (tableExists(m_lines) && tableExists(m_headers)) {
            // The headers are collected first and the read statement ends with this block, so no
            // cursor is open on the tables while the updates run.
            core::SqlStatement read(m_db);
            read.setForwardOnly(true);
            if (!read.prepare(sql))
                return read.failure(RunFailed);
            for (const QVariant &p : params)
                read.addBindValue(p);
            if (!read.exec())
                return read.failure(RunFailed);
            while (read.next()) {
                // Rounding is half to even: 10.125 becomes 10.12 and 10.135 becomes 10.14. If
                // rounding gives no result, the unrounded sum is used.
                const core::Money exact = statementAmount(read.value(3));
                headers.push_back({read.value(4).toLongLong(),
                                   exact.roundedHalfEven(2).value_or(exact),
                                   statementAmount(read.value(5))});
            }
        }
        m_run.startPass(int(headers.size()));
        core::SqlStatement store(m_db);
        if (!headers.empty() &&
            !store.prepare(u"UPDATE "_s + m_headers + u" SET ZDOK_NV = ? WHERE AUTOID = ?"_s))
            return store.failure(RunFailed);
        for (const Header &header : headers) {
            // Asked before the write as well as after it, so a stop that is already pending leaves
            // this header alone.
            if (!m_run.running())
                return RunEnd::Stopped;
            if (header.lines != header.stored) {
                // Each header has its own transaction, so a later stop or failure keeps the
                // headers already written.
                const core::Status written = inTradeTransaction(m_db, RunFailed, [&]() {
                    store.addBindValue(bound(QVariant::fromValue(header.lines)));
                    store.addBindValue(header.autoId);
                    return store.exec() ? core::Status() : core::Status(store.failure(RunFailed));
                });
                if (!written)
                    return written.failure();
            }
            if (!m_run.poll())
                return RunEnd::Stopped;
        }
        return RunEnd::Completed;
    }

private:
    bool tableExists(const QString &table)
    {
        QSqlDatabase connection = m_db.Connection();
        return m_db.DatabaseTable_Exist2(connection, table);
    }

    QVariant bound(const QVariant &v) const { return core::bindable(v, m_db.isServerEngine()); }

    // Fills the rows in the order in which the valuation goes through them. Within the same day,
    // and the same time where that is used, lines go by PDOK_XX, and AUTOID as the last key makes
    // the order repeatable.
    core::Status readStockLines(std::vector<StockRow> &rows)
    {
        const PurchaseValueRequest &request = m_run.request();
        // A line without a time of entry comes first in its day on both engines (the server
        // would put it last), so both value the day alike.
        const QString order =
            m_run.settings().ScfgTrguzdoktime == 1
                ? u"PDOK_JED,PDOK_ART,PDOK_DAT,COALESCE(PDOK_TIME,''),PDOK_XX,AUTOID"_s
                : u"PDOK_JED,PDOK_ART,PDOK_DAT,PDOK_XX,AUTOID"_s;
        const QString columns = u"SELECT AUTOID,PDOK_JED,PDOK_ART,PDOK_DAT,PDOK_XX,PDOK_ISP,"
                                u"PDOK_VP,PDOK_KOL,PDOK_NC,PDOK_NV FROM "_s +
                                m_lines;
        QString sql;
        QVariantList params;
        if (request.mode == 2) {
            // Every unit's lines of the document's articles, each valued by its own unit.
            sql = columns + u" WHERE PDOK_ART IN (SELECT PDOK_ART FROM "_s + m_lines +
                  u" WHERE PDOK_JED = ? AND PDOK_ISP = ? AND PDOK_RBR = ?) ORDER BY "_s + order;
            params = {codeKey(request.documentUnit, 4), codeKey(request.documentKind, 3),
                      request.documentNumber};
        } else {
            // There is no lower limit: lines before the period are read too, because the valuation
            // needs the stock they leave behind, and they are later only compared. The upper limit
            // is the day after the end, so for 31 March everything before 1 April counts,
            // including lines with a time on the 31st.
            sql = columns + u" WHERE PDOK_JED = ? AND PDOK_DAT < ? ORDER BY "_s + order;
            params = {m_run.unit(), dayAfter(request.to)};
        }
        core::Recordset read;
        if (core::Status s = openTradeRead(read, m_db, m_lines, sql, params, RunFailed); !s)
            return s;
        // A read that succeeds but leaves the recordset closed counts as no lines.
        if (!read.isOpen())
            return {};
        for (read.moveFirst(); !read.isEOF(); read.moveNext()) {
            StockRow row;
            row.autoId = read.value(u"AUTOID"_s).toLongLong();
            row.unit = read.text(u"PDOK_JED"_s);
            row.article = read.text(u"PDOK_ART"_s);
            row.date = dateOf(read.value(u"PDOK_DAT"_s));
            row.kind = read.text(u"PDOK_ISP"_s);
            row.vp = read.text(u"PDOK_VP"_s);
            row.line.direction = read.value(u"PDOK_XX"_s).toInt();
            row.line.quantity = singleOf(read.value(u"PDOK_KOL"_s));
            row.line.price = amountField(read, u"PDOK_NC"_s);
            row.line.value = amountField(read, u"PDOK_NV"_s);
            // Decided here from the kinds held by the run, so those must be loaded before this
            // read.
            row.line.excluded = m_run.isExcludedKind(row.kind);
            rows.push_back(std::move(row));
        }
        return {};
    }

    // The method of a group's unit: the run's for its own unit, the unit's PJED_MNV for the
    // other units mode 2 reaches.
    core::Result<ValuationMethod> methodOf(const QString &unit)
    {
        // The run's own unit follows the method chosen in the request, even if its master record
        // names another.
        if (sameCode(unit, m_run.unit()))
            return valuationMethodOf(m_run.request().method);
        // The cache key is in upper case to match the comparison of codes, which ignores case;
        // each other unit is read once per run.
        const QString key = codeKey(unit, 4).toUpper();
        if (const auto known = m_methods.constFind(key); known != m_methods.constEnd())
            return *known;
        core::Recordset row;
        if (core::Status s = openTradeRead(
                row, m_db, u"PJED"_s,
                u"SELECT PJED_SIF,PJED_MNV FROM PJED WHERE PJED_SIF = ? ORDER BY AUTOID"_s,
                {codeKey(unit, 4)}, RunFailed);
            !s)
            return s.failure();
        // Applies when the unit has no record; a record with an empty method field gives 0
        // instead. The number goes through its text form, so both paths end in the same mapping.
        int mnv = 1;
        if (row.isOpen() && row.recordCount() > 0) {
            row.moveFirst();
            mnv = row.value(u"PJED_MNV"_s).toInt();
        }
        const ValuationMethod method = valuationMethodOf(valuationMethodText(mnv));
        m_methods.insert(key, method);
        return method;
    }

    // Collects what the valuation needs besides the lines. Without a price list row the two prices
    // keep the defaults of the structure.
    core::Result<GroupStart> groupStart(const StockRow &first, core::SqlStatement &priceList)
    {
        GroupStart start;
        priceList.addBindValue(codeKey(first.unit, 4));
        priceList.addBindValue(codeKey(first.article, 25));
        if (!priceList.exec())
            return priceList.failure(RunFailed);
        if (priceList.next()) {
            start.priceListPrice = statementAmount(priceList.value(0));
            start.planPrice = statementAmount(priceList.value(1));
        }
        // Releases the result so that the statement can be bound and executed again for the next
        // group.
        priceList.finish();
        const QString vp = first.vp.trimmed().toUpper();
        // Only the group's first line decides this; case and surrounding blanks in the code do not
        // matter.
        start.firstIsComposite = vp == u"N"_s || vp == u"S"_s;
        return start;
    }

    // Values one group in memory, then stores the lines that changed. The valuation runs before
    // the transaction opens, so a failure there has nothing to roll back. Rows are addressed from
    // first up to but not including end.
    core::Result<RunEnd> valueGroup(const std::vector<StockRow> &rows, std::size_t first,
                                    std::size_t end, core::SqlStatement &priceList,
                                    core::SqlStatement &store)
    {
        const StockRow &head = rows[first];
        const auto method = methodOf(head.unit);
        if (!method)
            return method.failure();
        const auto start = groupStart(head, priceList);
        if (!start)
            return start.failure();
        std::vector<ValuationLine> lines;
        lines.reserve(end - first);
        for (std::size_t i = first; i < end; ++i)
            lines.push_back(rows[i].line);
        // Qualified with the namespace because this method has the same name and would hide the
        // free function.
        const auto valued =
            trade::valueGroup(method.value(), lines, start.value(), m_run.pricePlaces());
        if (!valued)
            return valued.failure();

        // The group is one unit of work: a stop or a failure inside it leaves none of it.
        core::TransactionGuard guard(m_db.Connection());
        if (!guard.isActive())
            return core::transactionStepFailure(m_db.Connection(), RunFailed);
        if (valued.value().clearPriceListPrice)
            if (core::Status s = clearPriceListPrice(head); !s)
                return s.failure();
        const PurchaseValueRequest &request = m_run.request();
        for (std::size_t i = first; i < end; ++i) {
            if (!m_run.poll())
                return RunEnd::Stopped;
            // Results are numbered from the start of the group: with first at 5, row 6 takes
            // result 1.
            const std::optional<LineValue> &value = valued.value().lines[i - first];
            const StockRow &row = rows[i];
            // Lines without a result, and lines whose price and value are both unchanged, are
            // neither written nor reported.
            if (!value || (value->price == row.line.price && value->value == row.line.value))
                continue;
            // Only lines within the period are written. For a run over March, a line of 15
            // February stored at 10 and now valued at 11 is reported and left as it is, since that
            // date lies outside the run.
            if (row.date >= request.from && row.date <= request.to) {
                store.addBindValue(bound(QVariant::fromValue(value->price)));
                store.addBindValue(bound(QVariant::fromValue(value->value)));
                store.addBindValue(row.autoId);
                if (!store.exec())
                    return store.failure(RunFailed);
            } else {
                m_run.appendLine(u"Artikl:"_s + row.article + DifferenceTail);
                // The pass title is added again below the message, because the end of the pass
                // replaces the last line and would otherwise overwrite the message.
                m_run.appendLine(runtext::Pass1);
            }
        }
        if (!guard.commit())
            return core::transactionStepFailure(m_db.Connection(), RunFailed);
        return RunEnd::Completed;
    }

    // Sets the price to 0 in every price list row of the unit and article. It is called between
    // the opening and the commit of the group's transaction, so it is undone together with the
    // lines.
    core::Status clearPriceListPrice(const StockRow &head)
    {
        core::SqlStatement clear(m_db);
        if (!clear.prepare(u"UPDATE DCIJ SET DCIJ_NC = ? WHERE DCIJ_JED = ? AND DCIJ_ART = ?"_s))
            return clear.failure(RunFailed);
        clear.addBindValue(bound(QVariant::fromValue(core::Money())));
        clear.addBindValue(codeKey(head.unit, 4));
        clear.addBindValue(codeKey(head.article, 25));
        if (!clear.exec())
            return clear.failure(RunFailed);
        return {};
    }

    PurchaseValueRun &m_run;
    core::SyLibClsDataBase &m_db;
    QString m_lines;
    QString m_headers;
    // Methods of units other than the run's own, by upper-case unit key.
    QHash<QString, ValuationMethod> m_methods;
};

// Joins the document's three keys with slashes, as in "0001/UR1/5"; the number is not padded.
QString documentNote(const PurchaseValueRequest &request)
{
    return codeKey(request.documentUnit, 4) + u'/' + codeKey(request.documentKind, 3) + u'/' +
           QString::number(request.documentNumber);
}

// Gives an invalid date for an empty field, so callers need only ask whether the date is valid.
QDate storedDate(const QVariant &v)
{
    const QDate d = dateOf(v);
    // The original's zero date stands for no date.
    if (!d.isValid() || d == QDate(1899, 12, 30))
        return {};
    return d;
}

} // namespace

// Puts the time in brackets before the text, followed by three spaces: "[08:05:09]   text".
QString progressLine(const QTime &time, const QString &text)
{
    return u'[' + time.toString(u"HH:mm:ss"_s) + u"]   "_s + text;
}

// Whole percent in integer arithmetic, with halves going to the even number: 1 of 8 is 12.5 and
// gives 12, 3 of 8 is 37.5 and gives 38. The 64-bit product keeps large counters from overflowing,
// and zero rows give 0.
int progressPercent(int counter, int rows)
{
    if (rows <= 0)
        return 0;
    const qint64 scaled = qint64(counter) * 100;
    qint64 whole = scaled / rows;
    const qint64 twice = (scaled % rows) * 2;
    if (twice > rows || (twice == rows && whole % 2 != 0))
        ++whole;
    return int(whole);
}

PurchaseValueRun::PurchaseValueRun(core::SyLibClsDataBase &db, const TradeSettings &settings,
                                   const PurchaseValueRequest &request,
                                   PurchaseValueProgress &progress)
    : m_db(db)
    , m_settings(settings)
    , m_request(request)
    , m_progress(progress)
    , m_unit(codeKey(request.unit, 4))
{}

// Called for each line read, so it returns at once when no loaded kind is excluded. A kind counts
// as excluded when its RISP_NOKUR is 1 or 2; an unknown kind does not.
bool PurchaseValueRun::isExcludedKind(const QString &kind) const
{
    if (!m_kindsExcluded)
        return false;
    const QString key = codeKey(kind, 3);
    for (const auto &[code, nokur] : m_kinds)
        if (code.compare(key, Qt::CaseInsensitive) == 0 && (nokur == 1 || nokur == 2))
            return true;
    return false;
}

void PurchaseValueRun::appendLine(const QString &text)
{
    m_progress.appendLine(progressLine(QTime::currentTime(), text));
}

// Stamps the time anew, so a finished pass shows when it ended and not when it began.
void PurchaseValueRun::replaceLastLine(const QString &text)
{
    m_progress.replaceLastLine(progressLine(QTime::currentTime(), text));
}

// Sets the row count that the percentage refers to. Passes are opened with 0 rows first, which
// keeps the bar at 0 until the number is known.
void PurchaseValueRun::startPass(int rows)
{
    m_rows = rows;
    m_counter = 0;
    m_progress.setBar(0);
}

// Counts one row, so it is called once per row handled. The running state is asked after the
// yield, so a stop that arrives during the yield takes effect at this row.
bool PurchaseValueRun::poll()
{
    ++m_counter;
    m_progress.setBar(progressPercent(m_counter, m_rows));
    m_progress.yield();
    return m_progress.running();
}

core::Status PurchaseValueRun::loadDocumentKinds()
{
    // Cleared first, so loading again does not double the list or keep an old exclusion flag.
    m_kinds.clear();
    m_kindsExcluded = false;
    core::Recordset kinds;
    if (core::Status s = openTradeRead(kinds, m_db, u"RISP"_s,
                                       u"SELECT RISP_SIF,RISP_NOKUR FROM RISP ORDER BY RISP_SIF"_s,
                                       {}, RunFailed);
        !s)
        return s;
    if (!kinds.isOpen())
        return {};
    for (kinds.moveFirst(); !kinds.isEOF(); kinds.moveNext()) {
        const int nokur = kinds.value(u"RISP_NOKUR"_s).toInt();
        m_kinds.emplace_back(codeKey(kinds.text(u"RISP_SIF"_s), 3), nokur);
        if (nokur == 1 || nokur == 2)
            m_kindsExcluded = true;
    }
    return {};
}

// Runs the passes in their fixed order and hands a failure or a stop straight back to the caller.
core::Result<RunEnd> RunCalculation(core::SyLibClsDataBase &db, const TradeSettings &settings,
                                    const PurchaseValueRequest &request,
                                    PurchaseValueProgress &progress)
{
    PurchaseValueRun run(db, settings, request, progress);
    run.appendLine(runtext::Start);
    run.startPass(0);
    run.appendLine(runtext::Pass1);
    if (core::Status s = run.loadDocumentKinds(); !s)
        return s.failure();

    Calculation calculation(run);
    const auto valued = calculation.valueStockLines();
    // One test covers both outcomes. Returning here skips the later passes and the recording of
    // the date, so the unit does not count as calculated.
    if (!valued || valued.value() != RunEnd::Completed)
        return valued;
    run.replaceLastLine(runtext::Pass1Done);

    if (request.linkedDocuments) {
        run.startPass(0);
        run.appendLine(runtext::Pass2);
        const auto linked = UpdateLinkedDocuments(run);
        if (!linked || linked.value() != RunEnd::Completed)
            return linked;
        run.replaceLastLine(runtext::Pass2Done);
    }

    run.startPass(0);
    run.appendLine(runtext::Pass3);
    // Comes after the other passes, so the headers sum the lines as those have left them.
    const auto totalled = calculation.totalHeaders();
    if (!totalled || totalled.value() != RunEnd::Completed)
        return totalled;
    run.replaceLastLine(runtext::Pass3Done);

    const bool oneDocument = request.mode == 2;
    // A full run records its end date in any case. A single document passes its note and does not
    // force, so it can only move a later recorded date back.
    if (core::Status s = sy_utrg::SetPurchaseValueDate(
            db, request.unit, request.to, oneDocument ? documentNote(request) : QString(),
            !oneDocument);
        !s)
        return s.failure();
    run.appendLine(runtext::End);
    return RunEnd::Completed;
}

QList<UnitChoice> purchaseValueUnits(core::SyLibClsDataBase &db, const QString &login)
{
    QList<UnitChoice> units;
    const QString user = codeKey(login, 20);
    core::Recordset own;
    (void)openTradeRead(own, db, u"SUSRJED"_s,
                        u"SELECT SUSRJED_USR,SUSRJED_JED FROM SUSRJED WHERE SUSRJED_USR = ?"_s,
                        {user}, RunFailed);
    // A login with rows of its own in SUSRJED gets just those units; one without rows gets the
    // whole list.
    const bool limited = own.isOpen() && own.recordCount() > 0;
    core::Recordset rows;
    const QString sql =
        limited ? u"SELECT PJED_SIF,PJED_NAZ FROM PJED WHERE PJED_SIF IN (SELECT SUSRJED_JED FROM "
                  u"SUSRJED WHERE SUSRJED_USR = ?) ORDER BY PJED_SIF"_s
                : u"SELECT PJED_SIF,PJED_NAZ FROM PJED ORDER BY PJED_SIF"_s;
    (void)openTradeRead(rows, db, u"PJED"_s, sql, limited ? QVariantList{user} : QVariantList{},
                        RunFailed);
    if (!rows.isOpen())
        return units;
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        // The label pads the code to 4 places so that the names line up, as in "01   - name".
        const QString code = rows.text(u"PJED_SIF"_s);
        units.append(
            {code, common::sy_util::PadRight(code, 4) + u" - "_s + rows.text(u"PJED_NAZ"_s)});
    }
    return units;
}

UnitCalculationState readUnitCalculationState(core::SyLibClsDataBase &db, const QString &unit)
{
    UnitCalculationState state;
    // This method stands when the unit is not found.
    state.method = u"PROS"_s;
    core::Recordset row;
    (void)openTradeRead(row, db, u"PJED"_s,
                        u"SELECT PJED_SIF,PJED_TIP,PJED_MNV,PJED_ONV,PJED_ONVTRID FROM PJED WHERE "
                        u"PJED_SIF = ? ORDER BY AUTOID"_s,
                        {codeKey(unit, 4)}, RunFailed);
    if (!row.isOpen() || row.recordCount() == 0)
        return state;
    row.moveFirst();
    state.found = true;
    const QVariant mnv = row.value(u"PJED_MNV"_s);
    bool readable = false;
    const int method = mnv.toInt(&readable);
    // An empty or unreadable method in an existing record gives an empty text, unlike a missing
    // unit.
    state.method = mnv.isNull() || !readable ? QString() : valuationMethodText(method);
    state.calculatedTo = storedDate(row.value(u"PJED_ONV"_s));
    // False only for a unit of type 5 whose PJED_ONVTRID is not 1.
    state.noRetailRefresh =
        row.value(u"PJED_ONVTRID"_s).toInt() == 1 || row.value(u"PJED_TIP"_s).toInt() != 5;
    return state;
}

// Proposes to go on from the day after the last calculation: calculated to 31 March with an end of
// 30 June gives 1 April to 30 June. Both ends are kept within the given year, and the end is never
// before the start.
std::pair<QDate, QDate> proposedPeriod(const QDate &calculatedTo, const QDate &to, int year)
{
    QDate from(year, 1, 1);
    if (calculatedTo.isValid()) {
        const QDate next = calculatedTo.addDays(1);
        // After 31 December the next day would fall in another year, so the start stays on 31
        // December; if the given year is the new one, the check below moves it to 1 January.
        from = next.year() != calculatedTo.year() ? calculatedTo : next;
    }
    QDate end = to;
    if (from.year() != year)
        from = QDate(year, 1, 1);
    if (!end.isValid() || end.year() != year)
        end = QDate(year, 12, 31);
    // Calculated to 10 May with an end of 5 May gives the single day 11 May.
    if (end < from)
        end = from;
    return {from, end};
}

// Names the input at fault along with the message. An end before the start is reported on the end
// field, and no value means that the period is valid.
core::Validation validateRunPeriod(const QDate &from, const QDate &to)
{
    const QString message = u"Datum mora biti popunjen!"_s;
    if (!from.isValid())
        return core::FieldProblem{u"tdbd_krit_raz_od"_s, message};
    if (!to.isValid() || to < from)
        return core::FieldProblem{u"tdbd_krit_raz_do"_s, message};
    return std::nullopt;
}

namespace sy_utrg {

bool CheckPurchaseValueDate(const QString &unit, const QDate &date)
{
    // Without application services or an open company database the answer is no, with no message
    // shown.
    if (!core::AppServices::exists() || !core::app().CompanyDatabase)
        return false;
    return CheckPurchaseValueDate(*core::app().CompanyDatabase, unit, date);
}

// True only when the recorded date reaches the given day. Otherwise it tells the user why, and for
// a known unit offers to open the calculation. It uses the application's message service, so that
// must be set up before the call.
bool CheckPurchaseValueDate(core::SyLibClsDataBase &db, const QString &unit, const QDate &date)
{
    core::SyLibClsMsg &messages = *core::app().MessageService;
    constexpr int Exclamation = 48;
    constexpr int YesNoExclamation = 52;
    if (unit.trimmed().isEmpty()) {
        messages.MsgBox(u"Obvezan je ispravan unos šifre poslovne jedinice."_s, Exclamation,
                        core::programTitle());
        return false;
    }
    core::Recordset row;
    (void)openTradeRead(row, db, u"PJED"_s,
                        u"SELECT PJED_SIF,PJED_ONV FROM PJED WHERE PJED_SIF = ? ORDER BY AUTOID"_s,
                        {codeKey(unit, 4)}, RunFailed);
    if (!row.isOpen() || row.recordCount() == 0) {
        messages.MsgBox(u"Šifra poslovne jedinice ne postoji u matičnim podacima!"_s, Exclamation,
                        core::programTitle());
        return false;
    }
    row.moveFirst();
    const QDate calculatedTo = storedDate(row.value(u"PJED_ONV"_s));
    if (calculatedTo.isValid() && calculatedTo >= date)
        return true;
    const QString shown =
        calculatedTo.isValid() ? calculatedTo.toString(u"dd.MM.yyyy"_s) : QString();
    if (messages.MsgBox(u"Nabavna vrijednost obračunata do: "_s + shown + u"\r\n"_s +
                            u"Za točnu nabavnu vrijednost/cijenu potrebno je izvesti obračun "
                            u"nabavne vrijednosti\r\n"_s +
                            u"Izvedi obračun nabavne vrijednosti?"_s,
                        YesNoExclamation, core::programTitle()) == core::ResultYes)
        core::EntryRegistry::instance().call(
            {u"rk_o_onv.Form_Init"_s, {1, 1, unit, QString(), 0, date, false}});
    // Also the answer after a yes: the recorded date is not read again here, so a caller must
    // repeat the check to see a new result.
    return false;
}

// Records how far the unit is calculated. A missing table or unit counts as success and writes
// nothing.
core::Status SetPurchaseValueDate(core::SyLibClsDataBase &db, const QString &unit,
                                  const QDate &date, const QString &note, bool force)
{
    const QString failed = u"Zapis datuma obračuna nabavne vrijednosti nije uspio!"_s;
    QSqlDatabase connection = db.Connection();
    if (!db.DatabaseTable_Exist2(connection, u"PJED"_s))
        return {};
    core::Recordset row;
    if (!row.open(db,
                  u"SELECT PJED_SIF,PJED_ONV,PJED_ONV2,AUTOID FROM PJED WHERE PJED_SIF = ? ORDER "
                  u"BY AUTOID"_s,
                  {codeKey(unit, 4)}, core::LockType::Optimistic))
        return core::recordsetFailure(row.lastError(), failed);
    if (row.recordCount() == 0)
        return {};
    row.moveFirst();
    const QDate recorded = storedDate(row.value(u"PJED_ONV"_s));
    // Without force only a later date is moved back: recorded 31 May and given 15 May it becomes
    // 15 May, while 10 May or no date stays.
    if (!force && (!recorded.isValid() || recorded <= date))
        return {};
    if (core::Status s = setRowValue(row, u"PJED_ONV"_s, QDateTime(date, QTime(0, 0)), failed); !s)
        return s;
    // Written together with the date, so the note of an earlier run is always replaced.
    if (core::Status s = setRowValue(row, u"PJED_ONV2"_s, note, failed); !s)
        return s;
    return saveRow(row, failed);
}

} // namespace sy_utrg

} // namespace zorvu::trade
