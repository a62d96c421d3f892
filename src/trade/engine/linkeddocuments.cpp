/*
 * Carries the purchase price and value held on PDOK stock lines into the documents tied to them:
 * sales, transfers, work orders, delivery notes and production orders. run() lists the requested
 * ZDOK headers, and header() picks the case from the first letters of a header's reference; each
 * header has its own transaction. The cases load stock lines through stockLines() and store
 * through write(), and many steps compare first so that settled rows stay untouched. A stop shows
 * in the run's shared running flag, which the cases test between lines. Order costing and the
 * price lookup also have entry points that bypass the header loop.
 */
#include "linkeddocuments.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/textfiles.h>
#include <core/engine/transactionguard.h>

#include <QSet>

#include <functional>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

namespace {

// Passed to read, update and transaction failures alike, so this text alone does not tell which
// step failed.
const QString PassFailed = u"Ažuriranje vezanih isprava nije uspjelo!"_s;

using Assignments = std::vector<std::pair<QString, QVariant>>;

// The amount stays a core::Money inside the variant; write() passes it through bound() just before
// the statement runs.
QVariant money(core::Money m)
{
    return QVariant::fromValue(m);
}

// Narrows a decimal to the Single that the tax rate columns are written with.
QVariant single(const core::Decimal &d)
{
    return QVariant(toSingle(d));
}

// Drops the time of day, so a receipt booked at 15:00 on the asked date counts as that date and
// not as later. A value that is no date gives an invalid QDate, which priceOnDate() tests for.
QDate dateOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

// `value / quantity` rounded to `places`; 0 when the quantity is 0.
core::Money priceOf(core::Money value, const core::Decimal &quantity, int places)
{
    // A failed division, or a quotient that does not fit Money, also ends as 0, so callers can
    // write the result without a check. Example: 10 over 3 is 3.3333 with 4 places and 3.33 with
    // 2.
    if (quantity.isZero())
        return {};
    const auto q = core::Decimal::divide(value.toDecimal(), quantity, places);
    return q ? core::Money::fromDecimal(*q).value_or(core::Money()) : core::Money();
}

// When the checked addition has no result, the first operand comes back. The summing loops pass
// the running total first, so it is the total that survives.
core::Money plus(core::Money a, core::Money b)
{
    return core::Money::checkedAdd(a, b).value_or(a);
}

// Codes compare as the engines compare text: padded to the width and blind to letter case.
bool sameText(const QString &a, const QString &b, int width)
{
    return codeKey(a, width).compare(codeKey(b, width), Qt::CaseInsensitive) == 0;
}

// Scales the quantity to whole thousandths and drops the rest. A mantissa of 12345 at scale 4
// (1.2345) becomes 12345000 / 10000 = 1234, while -1.2345 becomes -1235 because the cut goes
// downwards.
__int128 thousandths(const core::Decimal &q)
{
    __int128 scaled = q.mantissa() * 1000;
    __int128 divisor = 1;
    for (int i = 0; i < q.scale(); ++i)
        divisor *= 10;
    __int128 whole = scaled / divisor;
    if (scaled % divisor != 0 && scaled < 0)
        --whole; // toward minus infinity
    return whole;
}

// One pass over the run's headers; each document case works in the header's transaction.
class LinkedPass
{
public:
    // Holds references to the run and its database, so both must outlive the pass. The year is
    // copied once and decides which year tables are read and written.
    explicit LinkedPass(PurchaseValueRun &run)
        : m_run(run)
        , m_db(run.db())
        , m_year(run.settings().year)
    {}

    // Works through the headers one transaction at a time, so a failure or a stop loses the header
    // under way and keeps the earlier ones. Ends Completed, Stopped when the running flag drops,
    // or Halted when a one-document work order meets a material without a price.
    core::Result<RunEnd> run()
    {
        struct Header
        {
            QString unit, kind, reference;
            int number = 0;
            int type = 0;
        };
        // The headers are copied out and the recordset is gone before the first transaction
        // begins, so no open set over ZDOK runs alongside the updates. It also gives the count
        // that startPass() is told.
        std::vector<Header> headers;
        {
            const PurchaseValueRequest &request = m_run.request();
            QString where;
            QVariantList params;
            // Mode 2 names one document, and a blank unit stands for the run's own. Other modes
            // take the run's unit over a span of days with both ends included: the upper bound is
            // the day after request.to and is itself left out, so a header at 18:30 on the last
            // day still falls in.
            if (request.mode == 2) {
                where = u"Z.ZDOK_JED = ? AND Z.ZDOK_ISP = ? AND Z.ZDOK_RBR = ?"_s;
                const QString unit =
                    request.documentUnit.trimmed().isEmpty() ? m_run.unit() : request.documentUnit;
                params = {codeKey(unit, 4), codeKey(request.documentKind, 3),
                          request.documentNumber};
            } else {
                where = u"Z.ZDOK_JED = ? AND Z.ZDOK_DAT >= ? AND Z.ZDOK_DAT < ?"_s;
                params = {m_run.unit(), QDateTime(request.from, QTime(0, 0)), dayAfter(request.to)};
            }
            core::Recordset rs;
            // The left join keeps a header whose kind has no RISP row. Its type then reads as 0,
            // which rules out the transfer case in header() but not the others.
            if (core::Status s =
                    read(rs, table(u"ZDOK"_s),
                         u"SELECT Z.ZDOK_JED,Z.ZDOK_ISP,Z.ZDOK_RBR,Z.ZDOK_BPI,"
                         u"R.RISP_TIP FROM "_s +
                             table(u"ZDOK"_s) +
                             u" Z LEFT JOIN RISP R ON Z.ZDOK_ISP = R.RISP_SIF WHERE "_s + where +
                             u" ORDER BY Z.ZDOK_JED,Z.ZDOK_ISP,Z.ZDOK_RBR,Z.AUTOID"_s,
                         params);
                !s)
                return s.failure();
            for (bool ok = rs.isOpen() && rs.moveFirst(); ok && !rs.isEOF(); rs.moveNext())
                headers.push_back({rs.text(u"ZDOK_JED"_s), rs.text(u"ZDOK_ISP"_s),
                                   rs.text(u"ZDOK_BPI"_s), rs.value(u"ZDOK_RBR"_s).toInt(),
                                   rs.value(u"RISP_TIP"_s).toInt()});
        }
        m_run.startPass(int(headers.size()));
        for (const Header &h : headers) {
            // The bar moves before each header; the running flag is read by the lines.
            (void)m_run.poll();
            core::TransactionGuard guard(m_db.Connection());
            // Without an active transaction the header is not started, since a half-written one
            // could not be undone.
            if (!guard.isActive())
                return core::transactionStepFailure(m_db.Connection(), PassFailed);
            const auto ended = header(h.unit, h.kind, h.number, h.type, h.reference);
            if (!ended)
                return ended.failure();
            if (ended.value() == RunEnd::Stopped)
                return RunEnd::Stopped; // the header under way is rolled back
            if (!guard.commit())
                return core::transactionStepFailure(m_db.Connection(), PassFailed);
            if (ended.value() == RunEnd::Halted) {
                // Told once the work order is stored, so no write lock waits on the user.
                if (core::AppServices::exists() && core::app().MessageService)
                    core::app().MessageService->MsgBox(linkedtext::NoMaterialPrice, 48,
                                                       core::programTitle());
                return RunEnd::Halted;
            }
        }
        // A stop pressed while only headers without lines went by still ends the pass stopped.
        return m_run.running() ? RunEnd::Completed : RunEnd::Stopped;
    }

    // --- price on a date ----------------------------------------------------------------------

    core::Result<PriceOnDate> priceOnDate(const QString &unit, const QString &article,
                                          const QDate &date, const PriceOnDate &caller)
    {
        // Asks three sources in turn: the article's stock lines with PDOK_XX = 1, then its last
        // DCIJ row, then the prices the caller brought. Once such stock lines exist DCIJ is not
        // consulted, even if they yield a gross price of 0.
        PriceOnDate answer;
        core::Recordset receipts;
        if (core::Status s = read(receipts, table(u"PDOK"_s),
                                  u"SELECT PDOK_DAT,PDOK_POR,PDOK_STP,PDOK_NC,PDOK_CBP,PDOK_CPN,"
                                  u"PDOK_CSP FROM "_s +
                                      table(u"PDOK"_s) +
                                      u" WHERE PDOK_JED = ? AND PDOK_ART = ? AND PDOK_XX = 1 "
                                      u"ORDER BY PDOK_DAT,AUTOID"_s,
                                  {codeKey(unit, 4), codeKey(article, 25)});
            !s)
            return s.failure();
        if (receipts.isOpen() && receipts.recordCount() > 0) {
            for (receipts.moveFirst(); !receipts.isEOF(); receipts.moveNext()) {
                // Keeps the latest line read and stops at the first one past the date once a gross
                // price is known. With gross prices of 0 on 1 March, 12 on 5 March and 15 on 9
                // March, a question for 3 March passes the first, takes 12 from the second and
                // stops at the third. So a later price fills in when there is none up to the date.
                if (dateOf(receipts.value(u"PDOK_DAT"_s)) > date && !answer.gross.isZero())
                    break;
                answer = {
                    receipts.text(u"PDOK_POR"_s),         singleOf(receipts.value(u"PDOK_STP"_s)),
                    amountField(receipts, u"PDOK_NC"_s),  amountField(receipts, u"PDOK_CBP"_s),
                    amountField(receipts, u"PDOK_CPN"_s), amountField(receipts, u"PDOK_CSP"_s)};
            }
            return answer;
        }
        core::Recordset row;
        if (core::Status s = read(row, u"DCIJ"_s,
                                  u"SELECT AUTOID,DCIJ_DAT,DCIJ_POR,DCIJ_STP,DCIJ_NC,DCIJ_CBP,"
                                  u"DCIJ_CPN,DCIJ_CSP FROM DCIJ WHERE DCIJ_JED = ? AND "
                                  u"DCIJ_ART = ? ORDER BY AUTOID"_s,
                                  {codeKey(unit, 4), codeKey(article, 25)});
            !s)
            return s.failure();
        if (!row.isOpen() || row.recordCount() == 0)
            return caller;
        // The set is ordered by AUTOID, so of several rows the one with the highest AUTOID counts.
        row.moveLast();
        const QVariant stored = row.value(u"DCIJ_DAT"_s);
        QDate priced = dateOf(stored);
        // This lookup can therefore write: a DCIJ row without a usable date is stamped on the way.
        // A caller that expects a plain read must allow for an update and for its failure.
        if (stored.isNull() || !priced.isValid()) {
            // The old engines' zero date: the row keeps "no date" in the form they wrote it.
            if (core::Status s =
                    write(u"DCIJ"_s, {{u"DCIJ_DAT"_s, QDateTime(QDate(1899, 12, 30), QTime(0, 0))}},
                          row.value(u"AUTOID"_s).toLongLong());
                !s)
                return s.failure();
            // The row now counts as priced in 1899, so the year test below lets its prices
            // through.
            priced = QDate(1899, 12, 30);
        }
        // A 2022 company keeps kuna prices; a row dated 2023 or later holds euros, which would
        // clear the caller's prices, so the caller keeps its own.
        if (m_year == 2022 && priced.year() >= 2023)
            return caller;
        return PriceOnDate{row.text(u"DCIJ_POR"_s),         singleOf(row.value(u"DCIJ_STP"_s)),
                           amountField(row, u"DCIJ_NC"_s),  amountField(row, u"DCIJ_CBP"_s),
                           amountField(row, u"DCIJ_CPN"_s), amountField(row, u"DCIJ_CSP"_s)};
    }

    // --- production work orders ---------------------------------------------------------------

    struct OrderDocuments
    {
        QString issueUnit, issueKind, receiptUnit, receiptKind;
        int issueNumber = 0, receiptNumber = 0;
    };

    // One item line of a production order. trid ties it to its PRZPRNLP components and to the PDOK
    // lines with the same PDOK_TRID. price and value are the stored ones, kept so that setItem()
    // can tell whether a write is needed.
    struct Item
    {
        qint64 autoId = 0;
        QString article, trid;
        core::Money price, value;
    };

    // Reads the order's header and then its items in position order. A missing header is no
    // failure: documents keeps its defaults and the items are read all the same. If several
    // headers share the key, the one with the lowest AUTOID is taken. Items are appended to the
    // vector handed in.
    core::Status orderOf(const QString &unit, const QString &kind, int number,
                         OrderDocuments &documents, std::vector<Item> &items)
    {
        const QString headers = table(u"PRZZRNL"_s);
        core::Recordset header;
        if (core::Status s = read(header, headers,
                                  u"SELECT * FROM "_s + headers +
                                      u" WHERE PRZZRNL_JED = ? AND PRZZRNL_ISP = ? AND "
                                      u"PRZZRNL_RBR = ? ORDER BY AUTOID"_s,
                                  {codeKey(unit, 4), codeKey(kind, 3), number});
            !s)
            return s;
        if (header.isOpen() && header.recordCount() > 0) {
            header.moveFirst();
            documents = {
                header.text(u"PRZZRNL_I_JED"_s),          header.text(u"PRZZRNL_I_ISP"_s),
                header.text(u"PRZZRNL_U_JED"_s),          header.text(u"PRZZRNL_U_ISP"_s),
                header.value(u"PRZZRNL_I_RBR"_s).toInt(), header.value(u"PRZZRNL_U_RBR"_s).toInt()};
        }
        const QString lines = table(u"PRZPRNLS"_s);
        core::Recordset rs;
        if (core::Status s = read(rs, lines,
                                  u"SELECT AUTOID,PRZPRNLS_ART,PRZPRNLS_TRID,PRZPRNLS_NC,"
                                  u"PRZPRNLS_NV FROM "_s +
                                      lines +
                                      u" WHERE PRZPRNLS_JED = ? AND PRZPRNLS_ISP = ? AND "
                                      u"PRZPRNLS_RBR = ? ORDER BY PRZPRNLS_POZ,AUTOID"_s,
                                  {codeKey(unit, 4), codeKey(kind, 3), number});
            !s)
            return s;
        for (bool ok = rs.isOpen() && rs.moveFirst(); ok && !rs.isEOF(); rs.moveNext())
            items.push_back({rs.value(u"AUTOID"_s).toLongLong(), rs.text(u"PRZPRNLS_ART"_s),
                             rs.text(u"PRZPRNLS_TRID"_s), amountField(rs, u"PRZPRNLS_NC"_s),
                             amountField(rs, u"PRZPRNLS_NV"_s)});
        return {};
    }

    // A PDOK row in memory. autoId is where updates go, and norm holds PDOK_NOR, by which sales()
    // finds the components of a composite article. price and value are as read: setStockLine()
    // writes to the table and does not change this copy.
    struct StockLine
    {
        qint64 autoId = 0;
        int document = 0;
        int position = 0;
        QString vp, article, norm;
        core::Decimal quantity;
        core::Money price, value, vsp;
    };

    // The clause in where becomes part of the statement text, so it must be a fixed clause whose
    // marks agree with params in number and order. Rows are appended and lines is not cleared, so
    // a second call with the same vector would leave both results in it.
    core::Status stockLines(const QString &where, const QVariantList &params,
                            std::vector<StockLine> &lines)
    {
        core::Recordset rs;
        if (core::Status s =
                read(rs, table(u"PDOK"_s),
                     u"SELECT AUTOID,PDOK_RBR,PDOK_POZ,PDOK_VP,PDOK_ART,PDOK_NOR,"
                     u"PDOK_KOL,PDOK_NC,PDOK_NV,PDOK_VSP FROM "_s +
                         table(u"PDOK"_s) + u" WHERE "_s + where + u" ORDER BY PDOK_POZ,AUTOID"_s,
                     params);
            !s)
            return s;
        for (bool ok = rs.isOpen() && rs.moveFirst(); ok && !rs.isEOF(); rs.moveNext())
            lines.push_back({rs.value(u"AUTOID"_s).toLongLong(), rs.value(u"PDOK_RBR"_s).toInt(),
                             rs.value(u"PDOK_POZ"_s).toInt(), rs.text(u"PDOK_VP"_s),
                             rs.text(u"PDOK_ART"_s), rs.text(u"PDOK_NOR"_s),
                             singleOf(rs.value(u"PDOK_KOL"_s)), amountField(rs, u"PDOK_NC"_s),
                             amountField(rs, u"PDOK_NV"_s), amountField(rs, u"PDOK_VSP"_s)});
        return {};
    }

    // Compares with the amounts read earlier and skips the update when both match, so running the
    // pass again leaves settled rows alone. An update sets price and value together, which keeps
    // the pair consistent.
    core::Status setStockLine(const StockLine &line, core::Money price, core::Money value)
    {
        if (line.price == price && line.value == value)
            return {};
        return write(table(u"PDOK"_s), {{u"PDOK_NC"_s, money(price)}, {u"PDOK_NV"_s, money(value)}},
                     line.autoId);
    }

    // Follows the same rule as setStockLine(), for the item row of a production order.
    core::Status setItem(const Item &item, core::Money price, core::Money value)
    {
        if (item.price == price && item.value == value)
            return {};
        return write(table(u"PRZPRNLS"_s),
                     {{u"PRZPRNLS_NC"_s, money(price)}, {u"PRZPRNLS_NV"_s, money(value)}},
                     item.autoId);
    }

    // The first component line of the item with the stock line's article and quantity (to
    // three decimals, cut off) takes the stock line's price and value.
    core::Status componentLine(const QString &unit, const QString &kind, int number,
                               const Item &item, const QString &article,
                               const core::Decimal &quantity, core::Money price, core::Money value)
    {
        // The item's trid narrows the search, since the same article can be a component of several
        // items in one order.
        const QString components = table(u"PRZPRNLP"_s);
        core::Recordset rs;
        if (core::Status s =
                read(rs, components,
                     u"SELECT AUTOID,PRZPRNLP_KOL,PRZPRNLP_NC,PRZPRNLP_NV FROM "_s + components +
                         u" WHERE PRZPRNLP_JED = ? AND PRZPRNLP_ISP = ? AND "
                         u"PRZPRNLP_RBR = ? AND PRZPRNLP_TRID = ? AND "
                         u"PRZPRNLP_ART = ? ORDER BY PRZPRNLP_POZ,AUTOID"_s,
                     {codeKey(unit, 4), codeKey(kind, 3), number, codeKey(item.trid, 40),
                      codeKey(article, 25)});
            !s)
            return s;
        for (bool ok = rs.isOpen() && rs.moveFirst(); ok && !rs.isEOF(); rs.moveNext()) {
            // Quantity tells apart rows that share an article. The search ends at the first fit,
            // also when that row already holds the right amounts; finding no fit is no failure and
            // writes nothing.
            if (!sameQuantity(singleOf(rs.value(u"PRZPRNLP_KOL"_s)), quantity))
                continue;
            if (amountField(rs, u"PRZPRNLP_NC"_s) == price &&
                amountField(rs, u"PRZPRNLP_NV"_s) == value)
                return {};
            return write(components,
                         {{u"PRZPRNLP_NC"_s, money(price)}, {u"PRZPRNLP_NV"_s, money(value)}},
                         rs.value(u"AUTOID"_s).toLongLong());
        }
        return {};
    }

    // Costs each item from what was issued for it. The values of the issue lines with its trid are
    // summed and copied to the component rows, then the total goes to the receipt line and the
    // item. Issue lines worth 30 and 45 with a received quantity of 10 give a value of 75 and a
    // price of 7.5.
    core::Result<RunEnd> assembly(const QString &unit, const QString &kind, int number)
    {
        OrderDocuments doc;
        std::vector<Item> items;
        if (core::Status s = orderOf(unit, kind, number, doc, items); !s)
            return s.failure();
        for (const Item &item : items) {
            // Tested between items. Undoing the items already written is left to the transaction
            // of the caller, which is what run() does on Stopped.
            if (!m_run.running())
                return RunEnd::Stopped;
            core::Money total;
            std::vector<StockLine> issued;
            if (core::Status s = stockLines(
                    u"PDOK_JED = ? AND PDOK_ISP = ? AND PDOK_RBR = ? AND PDOK_TRID = ?"_s,
                    {codeKey(doc.issueUnit, 4), codeKey(doc.issueKind, 3), doc.issueNumber,
                     codeKey(item.trid, 40)},
                    issued);
                !s)
                return s.failure();
            for (const StockLine &line : issued) {
                total = plus(total, line.value);
                if (core::Status s = componentLine(unit, kind, number, item, line.article,
                                                   line.quantity, line.price, line.value);
                    !s)
                    return s.failure();
            }
            // Stays 0 when the item has no receipt line, as there is then no quantity to divide
            // by. The item still takes the total as its value.
            core::Money price;
            std::vector<StockLine> received;
            if (core::Status s = stockLines(u"PDOK_JED = ? AND PDOK_ISP = ? AND PDOK_RBR = ? AND "
                                            u"PDOK_ART = ? AND PDOK_TRID = ?"_s,
                                            {codeKey(doc.receiptUnit, 4),
                                             codeKey(doc.receiptKind, 3), doc.receiptNumber,
                                             codeKey(item.article, 25), codeKey(item.trid, 40)},
                                            received);
                !s)
                return s.failure();
            if (!received.empty()) {
                // The first receipt line by position supplies the quantity and carries the whole
                // total; further lines with the same article and trid are not changed.
                price = priceOf(total, received.front().quantity, 4);
                if (core::Status s = setStockLine(received.front(), price, total); !s)
                    return s.failure();
            }
            if (core::Status s = setItem(item, price, total); !s)
                return s.failure();
        }
        return RunEnd::Completed;
    }

    // Works the other way round from assembly(): one article goes out and its parts come in. The
    // issued line's price and value go to the item, and that value is then spread over the
    // received lines in proportion to their PDOK_VSP. Each share is stored on the stock line and
    // on the matching component.
    core::Result<RunEnd> dismantling(const QString &unit, const QString &kind, int number)
    {
        OrderDocuments doc;
        std::vector<Item> items;
        if (core::Status s = orderOf(unit, kind, number, doc, items); !s)
            return s.failure();
        for (const Item &item : items) {
            if (!m_run.running())
                return RunEnd::Stopped;
            std::vector<StockLine> issued;
            if (core::Status s =
                    stockLines(u"PDOK_JED = ? AND PDOK_ISP = ? AND PDOK_RBR = ? AND "
                               u"PDOK_ART = ? AND PDOK_TRID = ?"_s,
                               {codeKey(doc.issueUnit, 4), codeKey(doc.issueKind, 3),
                                doc.issueNumber, codeKey(item.article, 25), codeKey(item.trid, 40)},
                               issued);
                !s)
                return s.failure();
            // An item without an issued line is costed at 0, and the shares of its parts then come
            // out as 0 as well.
            const core::Money value = issued.empty() ? core::Money() : issued.front().value;
            const core::Money price = issued.empty() ? core::Money() : issued.front().price;
            if (core::Status s = setItem(item, price, value); !s)
                return s.failure();
            std::vector<StockLine> received;
            if (core::Status s = stockLines(
                    u"PDOK_JED = ? AND PDOK_ISP = ? AND PDOK_RBR = ? AND PDOK_TRID = ?"_s,
                    {codeKey(doc.receiptUnit, 4), codeKey(doc.receiptKind, 3), doc.receiptNumber,
                     codeKey(item.trid, 40)},
                    received);
                !s)
                return s.failure();
            core::Money sum;
            // The sum must be complete before the first share is worked out, hence two loops over
            // the same lines.
            for (const StockLine &line : received)
                sum = plus(sum, line.vsp);
            for (const StockLine &line : received) {
                // The share of the value with VAT, in one rounding to the amount's places.
                core::Money share;
                // A value of 100 over lines of 30 and 90 gives 100 x 30 / 120 = 25 for the first
                // and 75 for the second. Multiplying before dividing is what allows the single
                // rounding. With a sum of 0, or when a step of the arithmetic has no result, the
                // share stays 0 and is written as 0.
                if (!sum.isZero())
                    if (const auto product =
                            core::Decimal::checkedMul(value.toDecimal(), line.vsp.toDecimal()))
                        if (const auto q = core::Decimal::divide(*product, sum.toDecimal(), 4))
                            share = core::Money::fromDecimal(*q).value_or(core::Money());
                // The price comes from the rounded share and not from the raw quotient, so it
                // agrees with the value stored beside it.
                const core::Money sharePrice = priceOf(share, line.quantity, 4);
                if (core::Status s = setStockLine(line, sharePrice, share); !s)
                    return s.failure();
                if (core::Status s = componentLine(unit, kind, number, item, line.article,
                                                   line.quantity, sharePrice, share);
                    !s)
                    return s.failure();
            }
        }
        return RunEnd::Completed;
    }

private:
    PurchaseValueRun &m_run;
    core::SyLibClsDataBase &m_db;
    int m_year;

    // Names the year's own table for a base name. RISP, DCIJ and DOBR do not go through here and
    // are read under their plain names.
    QString table(const QString &base) const { return tradeYearTable(base, m_year); }
    QVariant bound(const QVariant &v) const { return core::bindable(v, m_db.isServerEngine()); }

    // Opens a set with the pass's failure text. Callers still test isOpen() after a good status
    // before they move in the set, and new callers should keep to that.
    core::Status read(core::Recordset &rs, const QString &tableName, const QString &sql,
                      const QVariantList &params)
    {
        return openTradeRead(rs, m_db, tableName, sql, params, PassFailed);
    }

    // Writes the named columns of one row; the names are the pass's own, the values bound.
    core::Status write(const QString &tableName, const Assignments &values, qint64 autoId)
    {
        // The SET list and the bound values both follow the order of the pairs, with AUTOID bound
        // last; changing one loop without the other would put amounts into the wrong columns. The
        // list must hold at least one pair, or the statement has no SET part. An AUTOID that
        // matches no row changes nothing and is no failure.
        QStringList sets;
        for (const auto &[name, value] : values)
            sets << name + u" = ?"_s;
        core::SqlStatement update(m_db);
        if (!update.prepare(u"UPDATE "_s + tableName + u" SET "_s + sets.join(u","_s) +
                            u" WHERE AUTOID = ?"_s))
            return update.failure(PassFailed);
        for (const auto &[name, value] : values)
            update.addBindValue(bound(value));
        update.addBindValue(autoId);
        if (!update.exec())
            return update.failure(PassFailed);
        return {};
    }

    // Shows the document under way in place of the previous progress line. The codes are trimmed
    // for show, so padding does not appear between the slashes.
    void documentLine(const QString &word, const QString &unit, const QString &kind, int number)
    {
        m_run.replaceLastLine(word + unit.trimmed() + u'/' + kind.trimmed() + u'/' +
                              QString::number(number));
    }

    // The first three letters of the reference choose the case, whatever their letter case: RAC or
    // POS for sales, PRE for a transfer if the kind's type is 2 or 3, RNL for a work order, OTP
    // for a delivery note if DcfgTrgKomisija is 1. A header that fits no case ends as Completed
    // without changes.
    core::Result<RunEnd> header(const QString &unit, const QString &kind, int number, int type,
                                const QString &reference)
    {
        const QString source = reference.left(3).toUpper();
        core::Result<RunEnd> ended = RunEnd::Completed;
        if (source == u"RAC"_s || source == u"POS"_s)
            ended = sales(unit, kind, number);
        else if (source == u"PRE"_s && (type == 2 || type == 3))
            ended = transfer(unit, kind, number);
        else if (source == u"RNL"_s)
            ended = workOrder(reference);
        else if (source == u"OTP"_s && m_run.settings().DcfgTrgKomisija == 1)
            ended = deliveryNote(unit, kind, number, reference);
        if (!ended || ended.value() != RunEnd::Completed)
            return ended;
        const QString production = reference.left(7).toUpper();
        // Both words begin with PRZ, which matches none of the cases above, so a header goes
        // through one case at most. The eighth character is skipped as a separator:
        // "PRZSRNL/01/RN/15" leaves "01/RN/15" as the key of the order. A key that cannot be read
        // ends the header as Completed.
        if (production == u"PRZRRNL"_s || production == u"PRZSRNL"_s) {
            const auto key = parseDocumentKey(reference.mid(8));
            if (!key)
                return RunEnd::Completed;
            return production == u"PRZRRNL"_s ? dismantling(key->unit, key->kind, key->number)
                                              : assembly(key->unit, key->kind, key->number);
        }
        return RunEnd::Completed;
    }

    core::Status documentStockLines(const QString &unit, const QString &kind, int number,
                                    std::vector<StockLine> &lines)
    {
        return stockLines(u"PDOK_JED = ? AND PDOK_ISP = ? AND PDOK_RBR = ?"_s,
                          {codeKey(unit, 4), codeKey(kind, 3), number}, lines);
    }

    // Rows of `lineTable` (PPRO or POTP) of a document with the stock line's article and kind:
    // the first one of matching quantity that no earlier stock line of the document took gets
    // the price and value. `taken` holds the rows already paired.
    core::Status pairedRow(const QString &base, const QString &unit, const QString &kind,
                           int number, const StockLine &line, core::Money price, core::Money value,
                           QSet<qint64> &taken)
    {
        const QString t = table(base);
        // The columns of both tables differ only in this prefix, so one statement serves PPRO and
        // POTP.
        const QString p = base + u'_';
        core::Recordset rs;
        if (core::Status s =
                read(rs, t,
                     u"SELECT AUTOID,"_s + p + u"KOL,"_s + p + u"NC,"_s + p + u"NV FROM "_s + t +
                         u" WHERE "_s + p + u"JED = ? AND "_s + p + u"ISP = ? AND "_s + p +
                         u"RBR = ? AND "_s + p + u"ART = ? AND "_s + p + u"VP = ? ORDER BY "_s + p +
                         u"POZ,AUTOID"_s,
                     {codeKey(unit, 4), codeKey(kind, 3), number, codeKey(line.article, 25),
                      codeKey(line.vp, 1)});
            !s)
            return s;
        for (bool ok = rs.isOpen() && rs.moveFirst(); ok && !rs.isEOF(); rs.moveNext()) {
            const qint64 id = rs.value(u"AUTOID"_s).toLongLong();
            // Without this set, two stock lines of the same article and quantity would both land
            // on the first row. With two rows of quantity 5, the first stock line takes the first
            // row and the second moves on to the next.
            if (taken.contains(id) ||
                !sameQuantity(singleOf(rs.value(p + u"KOL"_s)), line.quantity))
                continue;
            // Marked before the amounts are compared: a row that is already right is taken too, or
            // the next equal stock line would pair with it again.
            taken.insert(id);
            if (amountField(rs, p + u"NC"_s) == price && amountField(rs, p + u"NV"_s) == value)
                return {};
            return write(t, {{p + u"NC"_s, money(price)}, {p + u"NV"_s, money(value)}}, id);
        }
        return {};
    }

    // --- sales --------------------------------------------------------------------------------

    core::Result<RunEnd> sales(const QString &unit, const QString &kind, int number)
    {
        // Hands the price and value of each stock line to its PPRO row. The stock lines themselves
        // are read and not changed.
        documentLine(linkedtext::Sales, unit, kind, number);
        std::vector<StockLine> lines;
        if (core::Status s = documentStockLines(unit, kind, number, lines); !s)
            return s.failure();
        // Shared by the whole document, since pairs must stay unique across its lines; a new set
        // per line would defeat the pairing.
        QSet<qint64> taken;
        for (const StockLine &line : lines) {
            if (!m_run.running())
                return RunEnd::Stopped;
            core::Money price = line.price;
            core::Money value = line.value;
            if (line.vp.trimmed().toUpper() == u"S"_s) {
                // A composite article is worth its components at its position.
                value = {};
                // Components stand at the same position and carry the composite's code in
                // PDOK_NOR. Two of them worth 12 and 8 make a value of 20, and a composite
                // quantity of 4 then gives a price of 5. Without components the value is 0.
                for (const StockLine &part : lines)
                    if (part.position == line.position && sameText(part.norm, line.article, 25))
                        value = plus(value, part.value);
                price = priceOf(value, line.quantity, m_run.pricePlaces());
            }
            if (core::Status s =
                    pairedRow(u"PPRO"_s, unit, kind, number, line, price, value, taken);
                !s)
                return s.failure();
        }
        return RunEnd::Completed;
    }

    // --- transfers ----------------------------------------------------------------------------

    core::Result<RunEnd> transfer(const QString &unit, const QString &kind, int number)
    {
        // Works in two steps. Each stock line first passes its price and value to its PPRE row and
        // on to the stock line of the receiving unit; after that retailRefresh() may bring the
        // retail fields up to the price on the line's date.
        documentLine(linkedtext::Transfer, unit, kind, number);
        std::vector<StockLine> lines;
        if (core::Status s = documentStockLines(unit, kind, number, lines); !s)
            return s.failure();
        const QString transfers = table(u"PPRE"_s);
        for (const StockLine &line : lines) {
            if (!m_run.running())
                return RunEnd::Stopped;
            core::Recordset rs;
            if (core::Status s = read(rs, transfers,
                                      u"SELECT * FROM "_s + transfers +
                                          u" WHERE PPRE_JED = ? AND PPRE_ISP = ? AND "
                                          u"PPRE_RBR = ? AND PPRE_POZ = ? AND PPRE_ART = ? "
                                          u"ORDER BY AUTOID"_s,
                                      {codeKey(unit, 4), codeKey(kind, 3), number, line.position,
                                       codeKey(line.article, 25)});
                !s)
                return s.failure();
            // Without a transfer row the receiving side is passed over too, because its key is
            // stored in that row.
            if (!rs.isOpen() || rs.recordCount() == 0)
                continue;
            rs.moveFirst();
            // A difference in one of these four fields is enough to rewrite the row. The two
            // amounts with costs are worked out again and stored in the same update.
            if (line.price != amountField(rs, u"PPRE_NC"_s) ||
                line.price != amountField(rs, u"PPRE_U_FC"_s) ||
                line.value != amountField(rs, u"PPRE_NV"_s) ||
                line.value != amountField(rs, u"PPRE_U_FV"_s)) {
                const core::Money costs = amountField(rs, u"PPRE_U_IZT"_s);
                core::Money withCostsPrice = line.price;
                core::Money withCostsValue = line.value;
                // PPRE_U_SZT is a percentage put on the price and PPRE_U_IZT an amount put on the
                // value. A price of 50 at a rate of 10 gains 5.00 and becomes 55; a value of 400
                // with costs of 40 becomes 440. With no costs both stay as on the stock line,
                // whatever the rate says.
                if (!costs.isZero()) {
                    withCostsValue = plus(costs, line.value);
                    const auto share = core::Decimal::checkedMul(
                        singleOf(rs.value(u"PPRE_U_SZT"_s)), line.price.toDecimal());
                    const auto perCent =
                        share ? core::Decimal::divide(*share, core::Decimal::fromInt(100), 2)
                              : std::nullopt;
                    withCostsPrice =
                        plus(perCent ? core::Money::fromDecimal(*perCent).value_or(core::Money())
                                     : core::Money(),
                             line.price);
                }
                if (core::Status s = write(transfers,
                                           {{u"PPRE_NC"_s, money(line.price)},
                                            {u"PPRE_U_FC"_s, money(line.price)},
                                            {u"PPRE_NV"_s, money(line.value)},
                                            {u"PPRE_U_FV"_s, money(line.value)},
                                            {u"PPRE_U_NC"_s, money(withCostsPrice)},
                                            {u"PPRE_U_NV"_s, money(withCostsValue)}},
                                           rs.value(u"AUTOID"_s).toLongLong());
                    !s)
                    return s.failure();
            }
            // The receiving unit takes the goods in at the issuing unit's price and value,
            // without the dependent costs.
            std::vector<StockLine> receiving;
            // Runs even when the transfer row was already right, so a receiving line that differs
            // is still brought into step. The key fields come from the row as read before the
            // update, which is sound because the update does not touch them.
            if (core::Status s = stockLines(
                    u"PDOK_JED = ? AND PDOK_ISP = ? AND PDOK_RBR = ? AND "
                    u"PDOK_POZ = ? AND PDOK_ART = ?"_s,
                    {codeKey(rs.text(u"PPRE_U_JED"_s), 4), codeKey(rs.text(u"PPRE_U_ISP"_s), 3),
                     rs.value(u"PPRE_U_RBR"_s).toInt(), rs.value(u"PPRE_U_POZ"_s).toInt(),
                     codeKey(rs.text(u"PPRE_U_ART"_s), 25)},
                    receiving);
                !s)
                return s.failure();
            if (!receiving.empty())
                if (core::Status s = setStockLine(receiving.front(), line.price, line.value); !s)
                    return s.failure();
        }
        // Purchase prices are already carried by this point; the request's flag and the excluded
        // kinds hold back just the retail fields and the header totals.
        if (m_run.request().noRetailRefresh || m_run.isExcludedKind(kind))
            return RunEnd::Completed;
        if (core::Status s = retailRefresh(unit, kind, number); !s)
            return s.failure();
        return RunEnd::Completed;
    }

    // Says which line kinds get their retail fields refreshed. workOrder() relies on it as well to
    // choose the materials that count as cost, so a letter added here changes both.
    static bool refreshedKind(const QString &vp)
    {
        const QString k = vp.trimmed().toUpper();
        return k == u"R"_s || k == u"M"_s || k == u"G"_s || k == u"A"_s;
    }

    // The retail fields of one line (prefix "PPRE_" or "PDOK_") brought to the price on its
    // date, or under profile 59 to the receiving side of its transfer line. True when written.
    core::Result<bool> refreshLine(const QString &tableName, const QString &p, core::Recordset &rs,
                                   core::Recordset *transferLine)
    {
        const qint64 id = rs.value(u"AUTOID"_s).toLongLong();
        if (m_run.settings().DcfgKor == 59) {
            // Without a transferLine, rs is itself the transfer row and its own PPRE_U_ fields are
            // the source. The two values VBP and VSP decide whether a copy is needed; when one
            // differs, six fields are copied.
            core::Recordset &from = transferLine ? *transferLine : rs;
            if (amountField(from, u"PPRE_U_VBP"_s) == amountField(rs, p + u"VBP"_s) &&
                amountField(from, u"PPRE_U_VSP"_s) == amountField(rs, p + u"VSP"_s))
                return false;
            Assignments values;
            for (const char *f : {"CBP", "VBP", "CPN", "VPN", "CSP", "VSP"})
                values.emplace_back(p + QLatin1String(f),
                                    money(amountField(from, u"PPRE_U_"_s + QLatin1String(f))));
            if (core::Status s = write(tableName, values, id); !s)
                return s.failure();
            return true;
        }
        // The line's present prices serve twice: as the answer when no other source has a price,
        // and as the yardstick for change. A line without another source therefore compares equal
        // to itself and is not written.
        const PriceOnDate own{rs.text(p + u"POR"_s),         singleOf(rs.value(p + u"STP"_s)),
                              amountField(rs, p + u"NC"_s),  amountField(rs, p + u"CBP"_s),
                              amountField(rs, p + u"CPN"_s), amountField(rs, p + u"CSP"_s)};
        const auto price = priceOnDate(rs.text(p + u"JED"_s), rs.text(p + u"ART"_s),
                                       dateOf(rs.value(p + u"DAT"_s)), own);
        if (!price)
            return price.failure();
        const PriceOnDate &at = price.value();
        // The answer also brings the amounts from the NC and CPN columns, but tax group, tax rate,
        // net and gross price alone are compared and stored here. The purchase price is left to
        // transfer().
        if (at.taxGroup == own.taxGroup && at.taxRate == own.taxRate && at.net == own.net &&
            at.gross == own.gross)
            return false;
        // The values follow from the line's own quantity, so 3 pieces at a gross price of 12.50
        // are stored as 37.50. If valueAt() has no result, 0 is stored.
        const core::Decimal quantity = singleOf(rs.value(p + u"KOL"_s));
        if (core::Status s =
                write(tableName,
                      {{p + u"POR"_s, QVariant(at.taxGroup)},
                       {p + u"STP"_s, single(at.taxRate)},
                       {p + u"CBP"_s, money(at.net)},
                       {p + u"VBP"_s, money(valueAt(quantity, at.net).value_or(core::Money()))},
                       {p + u"CSP"_s, money(at.gross)},
                       {p + u"VSP"_s, money(valueAt(quantity, at.gross).value_or(core::Money()))}},
                      id);
            !s)
            return s.failure();
        return true;
    }

    core::Status retailRefresh(const QString &unit, const QString &kind, int number)
    {
        // Refreshes the transfer rows, then the stock lines of the same document, and last the
        // header totals. Those totals are built from the stock lines, so a change in the transfer
        // rows alone leaves the header as it is.
        const QString transfers = table(u"PPRE"_s);
        const QVariantList key{codeKey(unit, 4), codeKey(kind, 3), number};
        core::Recordset lines;
        if (core::Status s = read(lines, transfers,
                                  u"SELECT * FROM "_s + transfers +
                                      u" WHERE PPRE_JED = ? AND PPRE_ISP = ? AND PPRE_RBR = ? "
                                      u"ORDER BY PPRE_POZ,AUTOID"_s,
                                  key);
            !s)
            return s;
        for (bool ok = lines.isOpen() && lines.moveFirst(); ok && !lines.isEOF();
             lines.moveNext()) {
            if (!refreshedKind(lines.text(u"PPRE_VP"_s)))
                continue;
            if (const auto r = refreshLine(transfers, u"PPRE_"_s, lines, nullptr); !r)
                return r.failure();
        }
        const QString stock = table(u"PDOK"_s);
        core::Recordset rs;
        if (core::Status s = read(rs, stock,
                                  u"SELECT * FROM "_s + stock +
                                      u" WHERE PDOK_JED = ? AND PDOK_ISP = ? AND PDOK_RBR = ? "
                                      u"ORDER BY PDOK_POZ,AUTOID"_s,
                                  key);
            !s)
            return s;
        bool changed = false;
        // These sums replace the header's amounts whole, so the loop adds each stock line,
        // including kinds that are not refreshed.
        core::Money nv, vbp, vpn, vsp;
        for (bool ok = rs.isOpen() && rs.moveFirst(); ok && !rs.isEOF(); rs.moveNext()) {
            // The stored amounts stand for the line unless it is rewritten below.
            core::Money lineVbp = amountField(rs, u"PDOK_VBP"_s);
            core::Money lineVpn = amountField(rs, u"PDOK_VPN"_s);
            core::Money lineVsp = amountField(rs, u"PDOK_VSP"_s);
            if (refreshedKind(rs.text(u"PDOK_VP"_s))) {
                core::Recordset transferLine;
                bool found = true;
                // Under this profile the prices come from the transfer line at the same position
                // and with the same article. A stock line without one is not refreshed and enters
                // the sums with its stored amounts.
                if (m_run.settings().DcfgKor == 59) {
                    if (core::Status s = read(transferLine, transfers,
                                              u"SELECT * FROM "_s + transfers +
                                                  u" WHERE PPRE_JED = ? AND PPRE_ISP = ? AND "
                                                  u"PPRE_RBR = ? AND PPRE_POZ = ? AND "
                                                  u"PPRE_ART = ? ORDER BY AUTOID"_s,
                                              {codeKey(unit, 4), codeKey(kind, 3), number,
                                               rs.value(u"PDOK_POZ"_s).toInt(),
                                               codeKey(rs.text(u"PDOK_ART"_s), 25)});
                        !s)
                        return s;
                    found = transferLine.isOpen() && transferLine.recordCount() > 0;
                    if (found)
                        transferLine.moveFirst();
                }
                if (found) {
                    const auto r =
                        refreshLine(stock, u"PDOK_"_s, rs,
                                    m_run.settings().DcfgKor == 59 ? &transferLine : nullptr);
                    if (!r)
                        return r.failure();
                    if (r.value()) {
                        changed = true;
                        // The line as written.
                        core::Recordset again;
                        // refreshLine() tells that it wrote but not what, and rs was read before
                        // the update. Summing from rs would put the old amounts into the header.
                        if (core::Status s = read(again, stock,
                                                  u"SELECT PDOK_VBP,PDOK_VPN,PDOK_VSP FROM "_s +
                                                      stock + u" WHERE AUTOID = ?"_s,
                                                  {rs.value(u"AUTOID"_s)});
                            !s)
                            return s;
                        if (again.isOpen() && again.moveFirst()) {
                            lineVbp = amountField(again, u"PDOK_VBP"_s);
                            lineVpn = amountField(again, u"PDOK_VPN"_s);
                            lineVsp = amountField(again, u"PDOK_VSP"_s);
                        }
                    }
                }
            }
            nv = plus(nv, amountField(rs, u"PDOK_NV"_s));
            vbp = plus(vbp, lineVbp);
            vpn = plus(vpn, lineVpn);
            vsp = plus(vsp, lineVsp);
        }
        // With no stock line rewritten there is nothing new to total, and the header is not
        // written.
        if (!changed)
            return {};
        const QString headers = table(u"ZDOK"_s);
        core::Recordset header;
        if (core::Status s = read(header, headers,
                                  u"SELECT AUTOID FROM "_s + headers +
                                      u" WHERE ZDOK_JED = ? AND ZDOK_ISP = ? AND ZDOK_RBR = ? "
                                      u"ORDER BY AUTOID"_s,
                                  key);
            !s)
            return s;
        // Where several ZDOK rows share the key, they receive the same totals.
        for (bool ok = header.isOpen() && header.moveFirst(); ok && !header.isEOF();
             header.moveNext())
            if (core::Status s = write(headers,
                                       {{u"ZDOK_NV"_s, money(nv)},
                                        {u"ZDOK_VBP"_s, money(vbp)},
                                        {u"ZDOK_VPN"_s, money(vpn)},
                                        {u"ZDOK_VSP"_s, money(vsp)}},
                                       header.value(u"AUTOID"_s).toLongLong());
                !s)
                return s;
        return {};
    }

    // --- work orders --------------------------------------------------------------------------

    core::Result<RunEnd> workOrder(const QString &reference)
    {
        // The key follows the three letters and one separator and takes up to 16 characters:
        // "RNL/01/RN/15" gives unit 01, kind RN and number 15. A key that cannot be read ends the
        // header as Completed.
        const auto key = parseDocumentKey(reference.mid(4, 16));
        if (!key)
            return RunEnd::Completed;
        int keepProducts = 0;
        {
            core::Recordset rs;
            if (core::Status s = read(
                    rs, u"DOBR"_s, u"SELECT DOBR_CHANV FROM DOBR WHERE DOBR_SIF = ?"_s, {u"RNL"_s});
                !s)
                return s.failure();
            if (rs.isOpen() && rs.moveFirst())
                keepProducts = rs.value(u"DOBR_CHANV"_s).toInt();
        }
        // DOBR_CHANV at 1 in the RNL row keeps the product side as it stands, and the material
        // amounts alone are written. A missing row counts as 0, so products are priced.
        const bool products = keepProducts != 1;
        documentLine(linkedtext::WorkOrder, key->unit, key->kind, key->number);
        const QVariantList orderKey{codeKey(key->unit, 4), codeKey(key->kind, 3), key->number};
        // Holds when the order has no header row or its type is null. Types 0 and 1 cost each line
        // by itself, while type 2 gathers the whole order into one product. An order of another
        // type ends below without changes.
        int type = 1;
        {
            core::Recordset rs;
            if (core::Status s = read(rs, table(u"ZRNL"_s),
                                      u"SELECT ZRNL_TIP FROM "_s + table(u"ZRNL"_s) +
                                          u" WHERE ZRNL_JED = ? AND ZRNL_ISP = ? AND "
                                          u"ZRNL_RBR = ? ORDER BY AUTOID"_s,
                                      orderKey);
                !s)
                return s.failure();
            if (rs.isOpen() && rs.moveFirst() && !rs.value(u"ZRNL_TIP"_s).isNull())
                type = rs.value(u"ZRNL_TIP"_s).toInt();
        }
        if (type != 0 && type != 1 && type != 2)
            return RunEnd::Completed;
        const QString orderLines = table(u"PRNL"_s);
        core::Recordset rs;
        if (core::Status s = read(rs, orderLines,
                                  u"SELECT * FROM "_s + orderLines +
                                      u" WHERE PRNL_JED = ? AND PRNL_ISP = ? AND PRNL_RBR = ? "
                                      u"ORDER BY PRNL_POZ,AUTOID"_s,
                                  orderKey);
            !s)
            return s.failure();
        // Set when a material of a type 0 or 1 order has a price of 0. It is acted on after the
        // loop, so the amounts of the remaining lines are still worked out and written.
        bool zeroPrice = false;
        core::Money total;
        // Used by type 2. The product key, quantity and stored amounts of the first line are set
        // aside, because the loop has left that row by the time the order's total is known.
        bool first = true;
        qint64 firstId = 0;
        QVariantList firstProduct;
        core::Decimal firstQuantity;
        core::Money firstFc, firstFv, firstNc, firstNv;
        for (bool ok = rs.isOpen() && rs.moveFirst(); ok && !rs.isEOF(); rs.moveNext()) {
            if (!m_run.running())
                return RunEnd::Stopped;
            const qint64 id = rs.value(u"AUTOID"_s).toLongLong();
            const int position = rs.value(u"PRNL_POZ"_s).toInt();
            const QString article = rs.text(u"PRNL_I_ART"_s);
            std::vector<StockLine> materials;
            // Finds the material itself and, through PDOK_NOR, the components of a composite. The
            // composite's own S line is dropped by the kind test below, so its worth is counted
            // once, by way of its components.
            if (core::Status s = stockLines(
                    u"PDOK_JED = ? AND PDOK_ISP = ? AND PDOK_RBR = ? AND PDOK_POZ = ? AND "
                    u"(PDOK_ART = ? OR PDOK_NOR = ?)"_s,
                    {codeKey(rs.text(u"PRNL_I_JED"_s), 4), codeKey(rs.text(u"PRNL_I_ISP"_s), 3),
                     rs.value(u"PRNL_I_RBR"_s).toInt(), position, codeKey(article, 25),
                     codeKey(article, 25)},
                    materials);
                !s)
                return s.failure();
            core::Money value;
            for (const StockLine &m : materials) {
                const QString vp = m.vp.trimmed().toUpper();
                // A blank kind and P count as cost here although refreshedKind() does not accept
                // them.
                if (!(vp.isEmpty() || refreshedKind(vp) || vp == u"P"_s))
                    continue;
                value = plus(value, m.value);
                // The line's value is already added at this point, so a price of 0 gives a warning
                // but does not take the material out of the sum. Type 2 orders give no such
                // warning.
                if (type != 2 && m.price.isZero()) {
                    m_run.appendLine(u"Za artikl "_s + m.article.trimmed() +
                                     u" nabavna cijena = 0 ???"_s);
                    zeroPrice = true;
                }
            }
            const core::Decimal inQuantity = singleOf(rs.value(u"PRNL_I_KOL"_s));
            if (type == 2) {
                // Type 2 stores the material side line by line, with prices to 4 places, and
                // leaves the product side to the step after the loop.
                const core::Money price = priceOf(value, inQuantity, 4);
                if (value != amountField(rs, u"PRNL_I_NV"_s) ||
                    price != amountField(rs, u"PRNL_I_NC"_s))
                    if (core::Status s = write(
                            orderLines,
                            {{u"PRNL_I_NV"_s, money(value)}, {u"PRNL_I_NC"_s, money(price)}}, id);
                        !s)
                        return s.failure();
                total = plus(total, value);
                if (first) {
                    first = false;
                    firstId = id;
                    firstProduct = {codeKey(rs.text(u"PRNL_U_JED"_s), 4),
                                    codeKey(rs.text(u"PRNL_U_ISP"_s), 3),
                                    rs.value(u"PRNL_U_RBR"_s).toInt()};
                    firstQuantity = singleOf(rs.value(u"PRNL_U_KOL"_s));
                    firstFc = amountField(rs, u"PRNL_U_FC"_s);
                    firstFv = amountField(rs, u"PRNL_U_FV"_s);
                    firstNc = amountField(rs, u"PRNL_U_NC"_s);
                    firstNv = amountField(rs, u"PRNL_U_NV"_s);
                }
                continue;
            }
            // Types 0 and 1 use 2 places for prices. Their rows are written on each pass without
            // comparing first, unlike those of type 2.
            Assignments values{{u"PRNL_I_NV"_s, money(value)},
                               {u"PRNL_I_NC"_s, money(priceOf(value, inQuantity, 2))}};
            const core::Decimal outQuantity = singleOf(rs.value(u"PRNL_U_KOL"_s));
            // Material worth 100, costs of 20 and 8 pieces give 12.50 in PRNL_U_FC, without the
            // costs, and 15.00 in PRNL_U_NC, with them. The product's stock line below takes the
            // amounts with costs.
            const core::Money withCosts = plus(amountField(rs, u"PRNL_U_IZT"_s), value);
            const core::Money productPrice = priceOf(withCosts, outQuantity, 2);
            if (products) {
                values.emplace_back(u"PRNL_U_FV"_s, money(value));
                values.emplace_back(u"PRNL_U_FC"_s, money(priceOf(value, outQuantity, 2)));
                values.emplace_back(u"PRNL_U_NV"_s, money(withCosts));
                values.emplace_back(u"PRNL_U_NC"_s, money(productPrice));
            }
            if (core::Status s = write(orderLines, values, id); !s)
                return s.failure();
            // When the product side is kept, the product's stock line must stay as it is too, or
            // it would no longer agree with the order line.
            if (!products)
                continue;
            std::vector<StockLine> product;
            if (core::Status s = stockLines(u"PDOK_JED = ? AND PDOK_ISP = ? AND PDOK_RBR = ? AND "
                                            u"PDOK_POZ = ? AND PDOK_ART = ?"_s,
                                            {codeKey(rs.text(u"PRNL_U_JED"_s), 4),
                                             codeKey(rs.text(u"PRNL_U_ISP"_s), 3),
                                             rs.value(u"PRNL_U_RBR"_s).toInt(), position,
                                             codeKey(rs.text(u"PRNL_U_ART"_s), 25)},
                                            product);
                !s)
                return s.failure();
            if (!product.empty())
                if (core::Status s = setStockLine(product.front(), productPrice, withCosts); !s)
                    return s.failure();
        }
        // first is still true for an order without lines, so nothing is written then. Lines worth
        // 60 and 40 with a first product quantity of 8 give a total of 100 and a price of 12.5.
        // The FC and NC fields get the same amount, because this type adds no PRNL_U_IZT.
        if (type == 2 && products && !first) {
            const core::Money price = priceOf(total, firstQuantity, 4);
            if (total != firstFv || total != firstNv || price != firstFc || price != firstNc)
                if (core::Status s = write(orderLines,
                                           {{u"PRNL_U_FV"_s, money(total)},
                                            {u"PRNL_U_NV"_s, money(total)},
                                            {u"PRNL_U_FC"_s, money(price)},
                                            {u"PRNL_U_NC"_s, money(price)}},
                                           firstId);
                    !s)
                    return s.failure();
            std::vector<StockLine> product;
            // The search uses the document key alone, without position or article, so the first
            // stock line of the product document receives the cost of the whole order.
            if (core::Status s = stockLines(u"PDOK_JED = ? AND PDOK_ISP = ? AND PDOK_RBR = ?"_s,
                                            firstProduct, product);
                !s)
                return s.failure();
            if (!product.empty())
                if (core::Status s = setStockLine(product.front(), price, total); !s)
                    return s.failure();
        }
        // A material without a price on any line of the order stops a one-document run.
        if (zeroPrice && m_run.request().mode == 2)
            return RunEnd::Halted;
        return RunEnd::Completed;
    }

    // --- consignment delivery notes -----------------------------------------------------------

    struct Consignment
    {
        // True when RISP_KIKDEF and RISP_KIKDOK are both 1. The depot codes are filled from the
        // row even when this is false, so test it before using them.
        bool flagged = false;
        QString depotUnit, depotKind;
    };

    // Serves both directions of deliveryNote(): by RISP_SIF it finds the depot of a kind, by
    // RISP_KIKISP a kind whose depot is the given one. The clause must hold exactly one mark,
    // which takes the kind. The first row by RISP_SIF counts, and no row gives an answer that is
    // not flagged.
    core::Result<Consignment> consignment(const QString &where, const QString &kind)
    {
        core::Recordset rs;
        if (core::Status s = read(rs, u"RISP"_s,
                                  u"SELECT RISP_KIKDEF,RISP_KIKDOK,RISP_KIKJED,RISP_KIKISP FROM "
                                  u"RISP WHERE "_s +
                                      where + u" ORDER BY RISP_SIF,AUTOID"_s,
                                  {codeKey(kind, 3)});
            !s)
            return s.failure();
        Consignment c;
        if (rs.isOpen() && rs.moveFirst()) {
            c.flagged =
                rs.value(u"RISP_KIKDEF"_s).toInt() == 1 && rs.value(u"RISP_KIKDOK"_s).toInt() == 1;
            c.depotUnit = rs.text(u"RISP_KIKJED"_s);
            c.depotKind = rs.text(u"RISP_KIKISP"_s);
        }
        return c;
    }

    // A kind without a RISP row gives 0, which satisfies none of the type tests in deliveryNote().
    core::Result<int> kindType(const QString &kind)
    {
        core::Recordset rs;
        if (core::Status s = read(rs, u"RISP"_s,
                                  u"SELECT RISP_TIP FROM RISP WHERE RISP_SIF = ? ORDER BY AUTOID"_s,
                                  {codeKey(kind, 3)});
            !s)
            return s.failure();
        return rs.isOpen() && rs.moveFirst() ? rs.value(u"RISP_TIP"_s).toInt() : 0;
    }

    // The header's stock lines carried into the delivery-note rows of (unit, kind, number)
    // and into the other stock document of (unit, kind) at the same line.
    core::Result<RunEnd> carryDeliveryNote(const std::vector<StockLine> &lines, const QString &unit,
                                           const QString &kind, int number,
                                           const QString &stockUnit, const QString &stockKind)
    {
        // The two targets are found in different ways. POTP rows are paired by article, kind and
        // quantity, each used once per call; the other stock document is matched by position and
        // article under the stock line's own document number.
        QSet<qint64> taken;
        for (const StockLine &line : lines) {
            if (!m_run.running())
                return RunEnd::Stopped;
            if (core::Status s =
                    pairedRow(u"POTP"_s, unit, kind, number, line, line.price, line.value, taken);
                !s)
                return s.failure();
            std::vector<StockLine> other;
            if (core::Status s =
                    stockLines(u"PDOK_JED = ? AND PDOK_ISP = ? AND PDOK_RBR = ? AND "
                               u"PDOK_POZ = ? AND PDOK_ART = ?"_s,
                               {codeKey(stockUnit, 4), codeKey(stockKind, 3), line.document,
                                line.position, codeKey(line.article, 25)},
                               other);
                !s)
                return s.failure();
            if (!other.empty())
                if (core::Status s = setStockLine(other.front(), line.price, line.value); !s)
                    return s.failure();
        }
        return RunEnd::Completed;
    }

    // Tests two directions. If the header's kind has a depot kind of type 1, its own POTP rows and
    // the depot's stock lines are updated. If the kind is itself the depot of a flagged kind and
    // has type 2 or 3, the amounts go back to the unit and kind named in the reference. Both can
    // apply to one header, in this order.
    core::Result<RunEnd> deliveryNote(const QString &unit, const QString &kind, int number,
                                      const QString &reference)
    {
        std::vector<StockLine> lines;
        // Remembers that the first direction has loaded the lines. stockLines() appends, so
        // loading again would give each line twice.
        bool read = false;
        const auto toDepot = consignment(u"RISP_SIF = ?"_s, kind);
        if (!toDepot)
            return toDepot.failure();
        if (toDepot.value().flagged) {
            const auto depotType = kindType(toDepot.value().depotKind);
            if (!depotType)
                return depotType.failure();
            if (depotType.value() == 1) {
                documentLine(linkedtext::DeliveryNote, unit, kind, number);
                if (core::Status s = documentStockLines(unit, kind, number, lines); !s)
                    return s.failure();
                read = true;
                const auto ended =
                    carryDeliveryNote(lines, unit, kind, number, toDepot.value().depotUnit,
                                      toDepot.value().depotKind);
                if (!ended || ended.value() != RunEnd::Completed)
                    return ended;
            }
        }
        // The row is found through its RISP_KIKISP, so the depot kind it returns is the header's
        // own kind, and the type read from it below is the header's too.
        const auto back = consignment(u"RISP_KIKISP = ?"_s, kind);
        if (!back)
            return back.failure();
        if (!back.value().flagged)
            return RunEnd::Completed;
        const auto backType = kindType(back.value().depotKind);
        if (!backType)
            return backType.failure();
        if (backType.value() != 2 && backType.value() != 3)
            return RunEnd::Completed;
        // Unit and kind are enough here, so a reference without a number still works. The number
        // is the header's own, which relies on both documents being numbered alike.
        const QStringList parts = core::SplitQuoted(reference.mid(4, 16), u"/"_s);
        if (parts.size() < 2)
            return RunEnd::Completed;
        const QString otherUnit = parts.at(0).trimmed();
        const QString otherKind = parts.at(1).trimmed();
        documentLine(linkedtext::DeliveryNote, otherUnit, otherKind, number);
        if (!read)
            if (core::Status s = documentStockLines(unit, kind, number, lines); !s)
                return s.failure();
        // The pair is passed twice because in this direction the delivery-note rows and the stock
        // lines to update belong to the same document.
        return carryDeliveryNote(lines, otherUnit, otherKind, number, otherUnit, otherKind);
    }
};

} // namespace

// Splits unit/kind/number at the slashes and trims the parts: " 01/RA /15" gives 01, RA and 15.
// Fewer than three parts, or a third that is no whole number, gives no key. Parts after the third
// are ignored.
std::optional<DocumentKey> parseDocumentKey(const QString &text)
{
    const QStringList parts = core::SplitQuoted(text, u"/"_s);
    if (parts.size() < 3)
        return std::nullopt;
    bool ok = false;
    const int number = parts.at(2).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return DocumentKey{parts.at(0).trimmed(), parts.at(1).trimmed(), number};
}

// Compares after the cut to three places and not by closeness: 1.2341 and 1.2349 are equal (both
// 1234), while 1.2349 and 1.2351 are not (1234 against 1235).
bool sameQuantity(const core::Decimal &a, const core::Decimal &b)
{
    return thousandths(a) == thousandths(b);
}

// Answers one price question outside a pass. It opens no TransactionGuard, so the date stamp that
// priceOnDate() may put on a DCIJ row belongs to whatever transaction the caller has open.
core::Result<PriceOnDate> GetPriceOnDate(core::SyLibClsDataBase &db, int year, const QString &unit,
                                         const QString &article, const QDate &date,
                                         const PriceOnDate &caller)
{
    // The question needs only the company and its year; the run around it is a plain one.
    class Quiet : public PurchaseValueProgress
    {
    public:
        void appendLine(const QString &) override {}
        void replaceLastLine(const QString &) override {}
        void setBar(int) override {}
        void yield() override {}
        bool running() const override { return true; }
    } quiet;
    TradeSettings settings;
    settings.year = year;
    // The pass keeps a reference to this run, and the settings carry the year it names its tables
    // by, so both are set up before the lookup starts.
    PurchaseValueRun run(db, settings, PurchaseValueRequest{}, quiet);
    return LinkedPass(run).priceOnDate(unit, article, date, caller);
}

// Costs one assembly order without going through the headers. No transaction is opened here: a
// caller that wants the order stored whole or not at all must hold one and roll it back on a
// failure or on Stopped.
core::Result<RunEnd> CostAssemblyOrder(PurchaseValueRun &run, const QString &unit,
                                       const QString &kind, int number)
{
    return LinkedPass(run).assembly(unit, kind, number);
}

// The counterpart for a dismantling order, with the same duty on the caller to hold the
// transaction.
core::Result<RunEnd> CostDismantlingOrder(PurchaseValueRun &run, const QString &unit,
                                          const QString &kind, int number)
{
    return LinkedPass(run).dismantling(unit, kind, number);
}

// Runs the pass over the headers of the run's request. run() opens and commits a transaction per
// header, so the headers finished before a stop or failure have already been committed.
core::Result<RunEnd> UpdateLinkedDocuments(PurchaseValueRun &run)
{
    return LinkedPass(run).run();
}

} // namespace zorvu::trade
