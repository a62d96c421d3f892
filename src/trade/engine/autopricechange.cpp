/*
 * Writes the automatic price-change record that belongs to a calculation document, revaluing the
 * stock held before it from the last receipt's prices to the calculation's. After two gates, on
 * the unit and on the document kind, everything is written in one transaction by two passes over
 * the same lines. The stock pass writes PDOK lines and a ZDOK header with the summed differences;
 * the record pass writes PZAP lines and a ZZAP header with old and new values side by side. The
 * record carries the calculation's number under the kind named in RISP_APC, and a repeated run
 * reuses its rows.
 */
#include "autopricechange.h"

#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/recordset.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>

#include <QDateTime>

#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

namespace {

const QString RecordWriteFailed =
    QStringLiteral("Zapis automatskog zapisnika o promjeni cijena nije uspio!");

// Kinds whose lines hold stock at selling prices.
bool isStockKeepingKind(const QString &kind)
{
    // A blank kind is not in the list, so such a line is passed over.
    static const QStringList kinds = {u"M"_s, u"R"_s, u"A"_s, u"G"_s};
    return kinds.contains(kind.trimmed(), Qt::CaseInsensitive);
}

// The article's quantity and last receipt prices before the calculation.
struct StockBefore
{
    // Each movement is rounded to three decimals before it is added. The prices below keep their
    // default value when no receipt comes before the calculation.
    Decimal quantity;
    Money nc, cbp, cpn, csp;
};

// The values of one record line.
struct LineValues
{
    // Old and new values use the same quantity and differ only in price; each delta is new less
    // old, so a price cut gives a negative one.
    Money oldNv, oldVbp, oldVpn, oldVsp, newVbp, newVpn, newVsp, deltaVbp, deltaVsp;
};

// One object serves one run. passGates has to come before the writing steps, because it finds the
// kind under which they all store their rows.
class AutoPriceChange
{
public:
    // The codes are brought to key form once here, so the queries and the comparisons in
    // stockBefore use the same text. The date is set to midnight.
    AutoPriceChange(core::SyLibClsDataBase &db, const TradeSettings &settings, const QString &unit,
                    const QString &kind, int number, const QDate &recordDate)
        : m_db(db)
        , m_settings(settings)
        , m_unit(codeKey(unit, 4))
        , m_kind(codeKey(kind, 3))
        , m_number(number)
        , m_date(recordDate, QTime(0, 0))
        , m_stockLines(tradeYearTable(u"PDOK"_s, settings.year))
    {}

    // A closed gate ends the run with a success status and nothing recorded, so the caller can't
    // tell from the status whether a record was written.
    Status run()
    {
        // Comes before the gates, so the tables are asked for even when the unit or the kind keeps
        // no such record.
        ensureRecordTables();
        bool open = false;
        if (Status s = passGates(&open); !s || !open)
            return s;
        // The kind's row, the lines and the headers are written together, so a failure in the
        // second pass also concerns what the first one wrote.
        return inTradeTransaction(m_db, RecordWriteFailed, [&]() -> Status {
            if (Status s = ensurePriceChangeKind(); !s)
                return s;
            // The count and the totals start afresh in each pass. Only the stock pass fills the
            // totals, and only its header uses them.
            for (const bool stockPass : {true, false}) {
                int written = 0;
                Money deltaVbp, deltaVsp;
                if (Status s = walk(stockPass, &written, &deltaVbp, &deltaVsp); !s)
                    return s;
                if (Status s = writeHeader(stockPass, written, deltaVbp, deltaVsp); !s)
                    return s;
            }
            return {};
        });
    }

private:
    void ensureRecordTables()
    {
        schema::TableRunSettings tables = schema::TableRunSettings::current();
        // The year comes from the given settings, the same one that tradeYearTable uses for the
        // names in the queries.
        tables.CompanyGod = m_settings.year;
        // Their outcome shows in the statements that follow.
        (void)schema::TableByCode(m_db, u"TABLE237"_s, QString(), tables);
        (void)schema::TableByCode(m_db, u"TABLE238"_s, QString(), tables);
    }

    // Opens only for a unit with PJED_APC 1 and PJED_TIP 5 or 6 whose document kind names another
    // kind in RISP_APC. A missing row or a null field closes the gate without being a failure;
    // only a failed read is one. On the way it fills m_priceChangeKind.
    Status passGates(bool *open)
    {
        *open = false;
        core::Recordset unit;
        if (Status s = openTradeRead(unit, m_db, u"PJED"_s,
                                     u"SELECT PJED_SIF,PJED_TIP,PJED_APC FROM PJED WHERE PJED_SIF "
                                     u"= ? ORDER BY AUTOID"_s,
                                     {m_unit}, RecordWriteFailed);
            !s)
            return s;
        if (!unit.isOpen() || unit.recordCount() == 0)
            return {};
        unit.moveFirst();
        const QVariant type = unit.value(u"PJED_TIP"_s);
        const QVariant keeps = unit.value(u"PJED_APC"_s);
        if (keeps.isNull() || keeps.toInt() != 1 || type.isNull() ||
            (type.toInt() != 5 && type.toInt() != 6))
            return {};
        core::Recordset kind;
        if (Status s = openTradeRead(kind, m_db, u"RISP"_s,
                                     u"SELECT RISP_SIF,RISP_APC FROM RISP WHERE RISP_SIF = ? ORDER "
                                     u"BY AUTOID"_s,
                                     {m_kind}, RecordWriteFailed);
            !s)
            return s;
        if (!kind.isOpen() || kind.recordCount() == 0)
            return {};
        kind.moveFirst();
        // An empty code means that this document kind has no price-change kind, and the gate stays
        // closed.
        m_priceChangeKind = codeKey(kind.text(u"RISP_APC"_s), 3);
        *open = !m_priceChangeKind.isEmpty();
        return {};
    }

    // Adds the RISP row of the price-change kind when it is missing. A row that exists is left as
    // it is, so a name changed by the user survives.
    Status ensurePriceChangeKind()
    {
        core::Recordset kind;
        if (!kind.open(m_db, u"SELECT * FROM RISP WHERE RISP_SIF = ? ORDER BY AUTOID"_s,
                       {m_priceChangeKind}, core::LockType::Optimistic))
            return core::recordsetFailure(kind.lastError(), RecordWriteFailed);
        if (kind.recordCount() > 0)
            return {};
        if (Status s = addEmptyRow(kind, RecordWriteFailed); !s)
            return s;
        return writeFields(kind, {{u"RISP_SIF"_s, m_priceChangeKind},
                                  {u"RISP_NAZ"_s, u"AUTOMATSKI ZAPISNIK O PROMJENI CIJENA"_s},
                                  {u"RISP_VRS"_s, 113},
                                  {u"RISP_TIP"_s, 1},
                                  {u"RISP_USR"_s, m_settings.user}});
    }

    // Works on the current row, so the caller must first stand on an existing row or add an empty
    // one. The row is saved once, after all its fields are set; a field that fails returns before
    // the save.
    Status writeFields(core::Recordset &rows,
                       const std::vector<std::pair<QString, QVariant>> &values)
    {
        for (const auto &[name, value] : values)
            if (Status s = setRowValue(rows, name, value, RecordWriteFailed); !s)
                return s;
        return saveRow(rows, RecordWriteFailed);
    }

    // The document's rows of `base` ("PDOK", "PZAP", "ZDOK", "ZZAP") under the given kind.
    Status openDocumentRows(core::Recordset &rows, const QString &base, const QString &kind,
                            core::LockType lock, bool lines)
    {
        const QString table = tradeYearTable(base, m_settings.year);
        // Base "PZAP" gives the column names PZAP_JED, PZAP_ISP and PZAP_RBR.
        const QString p = base + u'_';
        // Lines come in position order, so walk puts its first new line over the old line with the
        // lowest position.
        const QString order =
            lines ? p + u"JED,"_s + p + u"ISP,"_s + p + u"RBR,"_s + p + u"POZ,AUTOID"_s
                  : u"AUTOID"_s;
        if (!rows.open(m_db,
                       u"SELECT * FROM "_s + table + u" WHERE "_s + p + u"JED = ? AND "_s + p +
                           u"ISP = ? AND "_s + p + u"RBR = ? ORDER BY "_s + order,
                       {m_unit, kind, m_number}, lock))
            return core::recordsetFailure(rows.lastError(), RecordWriteFailed);
        return {};
    }

    // The article's movements in the unit up to the line's day, in date and direction order,
    // up to the calculation's first line. The record's own stock lines are passed over: they
    // are this run's (or the last run's) output, and a calculation saved again sorts its
    // lines after them.
    core::Result<StockBefore> stockBefore(const core::Recordset &line)
    {
        core::Recordset rows;
        if (Status s = openTradeRead(
                rows, m_db, m_stockLines,
                u"SELECT AUTOID,PDOK_ISP,PDOK_RBR,PDOK_XX,PDOK_KOL,PDOK_NC,PDOK_CBP,PDOK_CPN,"
                u"PDOK_CSP FROM "_s +
                    m_stockLines +
                    u" WHERE PDOK_JED = ? AND PDOK_ART = ? AND PDOK_DAT < ? ORDER BY "
                    u"PDOK_DAT,PDOK_XX,AUTOID"_s,
                {codeKey(line.text(u"PDOK_JED"_s), 4), codeKey(line.text(u"PDOK_ART"_s), 25),
                 dayAfter(line.value(u"PDOK_DAT"_s).toDateTime().date())},
                RecordWriteFailed);
            !s)
            return s.failure();
        StockBefore before;
        // The starting zero already has three decimals, like the amounts added to it.
        before.quantity = roundTo(Decimal(), 3);
        if (!rows.isOpen())
            return before;
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
            const QString kind = codeKey(rows.text(u"PDOK_ISP"_s), 3);
            const bool sameNumber = rows.value(u"PDOK_RBR"_s).toInt() == m_number;
            // Stops at the calculation's first line for this article. If the article stands on two
            // of its lines, both are therefore measured against the same earlier stock, and the
            // first line's quantity doesn't count for the second.
            if (sameNumber && kind.compare(m_kind, Qt::CaseInsensitive) == 0)
                break;
            // Such a line has quantity 0 but already carries the new prices in direction 1. If it
            // were read, the last selling price would equal the calculation's, and walk would drop
            // the line as unchanged.
            if (sameNumber && kind.compare(m_priceChangeKind, Qt::CaseInsensitive) == 0)
                continue;
            const int direction = rows.value(u"PDOK_XX"_s).toInt();
            before.quantity = before.quantity + roundTo(Decimal::fromInt(StockSign(direction)) *
                                                            singleOf(rows.value(u"PDOK_KOL"_s)),
                                                        3);
            // Only receipts set prices, and each one overwrites the one before, so the prices of
            // the latest receipt remain while the quantity covers all directions.
            if (direction == 1) {
                before.nc = rows.money(u"PDOK_NC"_s);
                before.cbp = rows.money(u"PDOK_CBP"_s);
                before.cpn = rows.money(u"PDOK_CPN"_s);
                before.csp = rows.money(u"PDOK_CSP"_s);
            }
        }
        return before;
    }

    // Reuses m_values as its working space and returns a copy. Every field is assigned again on a
    // successful call, so nothing carries over from the previous line.
    core::Result<LineValues> valuesOf(const StockBefore &before, const core::Recordset &line)
    {
        const Decimal &q = before.quantity;
        // With 10 in stock, a last receipt at CBP 4.00 and CSP 5.00 and a calculation at 4.50 and
        // 6.00, VBP goes from 40.00 to 45.00 and VSP from 50.00 to 60.00; the deltas are 5.00 and
        // 10.00.
        const std::pair<Money *, std::optional<Money>> products[] = {
            {&m_values.oldNv, valueAt(q, before.nc)},
            {&m_values.oldVbp, valueAt(q, before.cbp)},
            {&m_values.oldVpn, valueAt(q, before.cpn)},
            {&m_values.oldVsp, valueAt(q, before.csp)},
            {&m_values.newVbp, valueAt(q, line.money(u"PDOK_CBP"_s))},
            {&m_values.newVpn, valueAt(q, line.money(u"PDOK_CPN"_s))},
            {&m_values.newVsp, valueAt(q, line.money(u"PDOK_CSP"_s))},
        };
        // A product without a value ends the run with a failure that names the article, so no
        // cut-off amount is stored.
        for (const auto &[target, value] : products) {
            if (!value)
                return core::amountTooLarge(u"WriteAutoPriceChangeRecord: "_s +
                                            line.text(u"PDOK_ART"_s));
            *target = *value;
        }
        // Two values that fit can still have a difference that doesn't, hence the checked
        // subtraction.
        const auto deltaVbp = Money::checkedSub(m_values.newVbp, m_values.oldVbp);
        const auto deltaVsp = Money::checkedSub(m_values.newVsp, m_values.oldVsp);
        if (!deltaVbp || !deltaVsp)
            return core::amountTooLarge(u"WriteAutoPriceChangeRecord: "_s +
                                        line.text(u"PDOK_ART"_s));
        m_values.deltaVbp = *deltaVbp;
        m_values.deltaVsp = *deltaVsp;
        return m_values;
    }

    // The stock line has quantity 0 and cost value 0, so it changes the value of the stock but not
    // its amount. VBP and VSP hold only the differences, while the unit prices are the new ones;
    // the cost price stays that of the last receipt.
    std::vector<std::pair<QString, QVariant>> stockLineFields(const core::Recordset &line,
                                                              const StockBefore &before,
                                                              const LineValues &v,
                                                              int position) const
    {
        return {
            {u"PDOK_JED"_s, m_unit},
            {u"PDOK_ISP"_s, m_priceChangeKind},
            {u"PDOK_RBR"_s, m_number},
            {u"PDOK_DAT"_s, m_date},
            {u"PDOK_PAR"_s, u""_s},
            {u"PDOK_XX"_s, 1},
            {u"PDOK_POZ"_s, position},
            {u"PDOK_VP"_s, line.value(u"PDOK_VP"_s)},
            {u"PDOK_ART"_s, line.value(u"PDOK_ART"_s)},
            {u"PDOK_POR"_s, line.value(u"PDOK_POR"_s)},
            {u"PDOK_STP"_s, line.value(u"PDOK_STP"_s)},
            {u"PDOK_PAK"_s, line.value(u"PDOK_PAK"_s)},
            {u"PDOK_KOL"_s, 0.0F},
            {u"PDOK_NC"_s, QVariant::fromValue(before.nc)},
            {u"PDOK_NV"_s, QVariant::fromValue(Money())},
            {u"PDOK_CBP"_s, QVariant::fromValue(line.money(u"PDOK_CBP"_s))},
            {u"PDOK_VBP"_s, QVariant::fromValue(v.deltaVbp)},
            {u"PDOK_CPN"_s, QVariant::fromValue(line.money(u"PDOK_CPN"_s))},
            {u"PDOK_VPN"_s, QVariant::fromValue(Money())},
            {u"PDOK_CSP"_s, QVariant::fromValue(line.money(u"PDOK_CSP"_s))},
            {u"PDOK_VSP"_s, QVariant::fromValue(v.deltaVsp)},
            {u"PDOK_USR"_s, m_settings.user},
        };
    }

    // Unlike the stock line, the record line shows the full quantity and whole values, old beside
    // new. It needs one more read for the article's name and measure.
    core::Result<std::vector<std::pair<QString, QVariant>>>
    recordLineFields(const core::Recordset &line, const StockBefore &before, const LineValues &v,
                     int position)
    {
        core::Recordset article;
        if (Status s = openTradeRead(article, m_db, u"DART"_s,
                                     u"SELECT DART_SIF,DART_NAZ,DART_JM FROM DART WHERE DART_SIF "
                                     u"= ? ORDER BY AUTOID"_s,
                                     {codeKey(line.text(u"PDOK_ART"_s), 25)}, RecordWriteFailed);
            !s)
            return s.failure();
        // An article missing from DART leaves both texts empty and doesn't stop the run.
        QString name = u""_s, measure = u""_s;
        if (article.isOpen() && article.recordCount() > 0) {
            article.moveFirst();
            // The name is cut to 80 characters and the measure below to 4.
            name = article.text(u"DART_NAZ"_s).left(80);
            measure = article.text(u"DART_JM"_s).left(4);
        }
        // Group and rate come from the calculation's line and fill the plain, old and new columns
        // alike; cost price and cost value are also the same on both sides, as only CBP, CPN and
        // CSP change here.
        const QString group = line.text(u"PDOK_POR"_s);
        const QVariant rate = line.value(u"PDOK_STP"_s);
        const auto money = [](Money m) { return QVariant::fromValue(m); };
        return std::vector<std::pair<QString, QVariant>>{
            {u"PZAP_JED"_s, m_unit},
            {u"PZAP_ISP"_s, m_priceChangeKind},
            {u"PZAP_RBR"_s, m_number},
            {u"PZAP_DAT"_s, m_date},
            {u"PZAP_XX"_s, 1},
            {u"PZAP_POZ"_s, position},
            {u"PZAP_VP"_s, line.value(u"PDOK_VP"_s)},
            {u"PZAP_ART"_s, line.value(u"PDOK_ART"_s)},
            {u"PZAP_NART"_s, name},
            {u"PZAP_JART"_s, measure},
            {u"PZAP_POR"_s, group},
            {u"PZAP_OLD_POR"_s, group},
            {u"PZAP_NEW_POR"_s, group},
            {u"PZAP_STP"_s, rate},
            {u"PZAP_OLD_STP"_s, rate},
            {u"PZAP_NEW_STP"_s, rate},
            {u"PZAP_KOL"_s, toSingle(before.quantity)},
            {u"PZAP_OLD_NC"_s, money(before.nc)},
            {u"PZAP_NEW_NC"_s, money(before.nc)},
            {u"PZAP_OLD_NV"_s, money(v.oldNv)},
            {u"PZAP_NEW_NV"_s, money(v.oldNv)},
            {u"PZAP_OLD_CBP"_s, money(before.cbp)},
            {u"PZAP_OLD_VBP"_s, money(v.oldVbp)},
            {u"PZAP_OLD_CPN"_s, money(before.cpn)},
            {u"PZAP_OLD_VPN"_s, money(v.oldVpn)},
            {u"PZAP_OLD_CSP"_s, money(before.csp)},
            {u"PZAP_OLD_VSP"_s, money(v.oldVsp)},
            {u"PZAP_NEW_CBP"_s, money(line.money(u"PDOK_CBP"_s))},
            {u"PZAP_NEW_VBP"_s, money(v.newVbp)},
            {u"PZAP_NEW_CPN"_s, money(line.money(u"PDOK_CPN"_s))},
            {u"PZAP_NEW_VPN"_s, money(v.newVpn)},
            {u"PZAP_NEW_CSP"_s, money(line.money(u"PDOK_CSP"_s))},
            {u"PZAP_NEW_VSP"_s, money(v.newVsp)},
            {u"PZAP_USR"_s, m_settings.user},
        };
    }

    // One pass over the calculation's lines: the stock pass writes PDOK lines and sums the
    // changes of value, the record pass writes PZAP lines. Existing lines are reused in order;
    // those left over are deleted.
    Status walk(bool stockPass, int *written, Money *deltaVbp, Money *deltaVsp)
    {
        // Rows left by an earlier run, open for editing; for a first run the set is empty and
        // every line is added.
        core::Recordset existing;
        if (Status s = openDocumentRows(existing, stockPass ? u"PDOK"_s : u"PZAP"_s,
                                        m_priceChangeKind, core::LockType::Optimistic, true);
            !s)
            return s;
        core::Recordset lines;
        if (Status s = openDocumentRows(lines, u"PDOK"_s, m_kind, core::LockType::ReadOnly, true);
            !s)
            return s;
        // From here the current row of this set is the next old row to overwrite.
        existing.moveFirst();
        bool exhausted = existing.isEOF();
        for (lines.moveFirst(); !lines.isEOF(); lines.moveNext()) {
            if (!isStockKeepingKind(lines.text(u"PDOK_VP"_s)))
                continue;
            const auto before = stockBefore(lines);
            if (!before)
                return before.failure();
            // The selling price alone decides: if CSP stays at 5.00 while CBP goes from 4.00 to
            // 4.50, no line is written. Zero stock has nothing to revalue, but a negative quantity
            // is still recorded.
            if (lines.money(u"PDOK_CSP"_s) == before.value().csp ||
                before.value().quantity.isZero())
                continue;
            const auto values = valuesOf(before.value(), lines);
            if (!values)
                return values.failure();
            std::vector<std::pair<QString, QVariant>> fields;
            if (stockPass) {
                // Both sums are checked before either total changes. Deltas of 10.00 and -3.00 add
                // up to 7.00 for the header.
                const auto vbp = Money::checkedAdd(*deltaVbp, values.value().deltaVbp);
                const auto vsp = Money::checkedAdd(*deltaVsp, values.value().deltaVsp);
                if (!vbp || !vsp)
                    return core::amountTooLarge(u"WriteAutoPriceChangeRecord: totals"_s);
                *deltaVbp = *vbp;
                *deltaVsp = *vsp;
                // The count goes up only after the fields are built, so positions run 1, 2, 3
                // without gaps for skipped lines. Both passes skip by the same tests, which keeps
                // a PZAP line at the position of its PDOK line.
                fields = stockLineFields(lines, before.value(), values.value(), *written + 1);
            } else {
                auto record = recordLineFields(lines, before.value(), values.value(), *written + 1);
                if (!record)
                    return record.failure();
                fields = std::move(record.value());
            }
            // Once the old rows have run out the flag stays true, and each further line gets a row
            // of its own.
            if (exhausted)
                if (Status s = addEmptyRow(existing, RecordWriteFailed); !s)
                    return s;
            ++*written;
            if (Status s = writeFields(existing, fields); !s)
                return s;
            // Moves on only while old rows are being reused, so that none is overwritten twice.
            if (!exhausted) {
                existing.moveNext();
                exhausted = existing.isEOF();
            }
        }
        // If the last run left five lines and this one wrote three, the fourth and fifth go here;
        // if no line qualified, all five do. The loop has no moveNext and counts on deleteRecord
        // to move past the deleted row.
        if (!exhausted)
            while (!existing.isEOF())
                if (!existing.deleteRecord())
                    return core::recordsetFailure(existing.lastError(), RecordWriteFailed);
        return {};
    }

    // Keeps header and lines in step: lines without a header get a new one, an existing header is
    // updated, and a header whose lines are all gone is deleted.
    Status writeHeader(bool stockPass, int written, Money deltaVbp, Money deltaVsp)
    {
        const QString base = stockPass ? u"ZDOK"_s : u"ZZAP"_s;
        core::Recordset header;
        if (Status s = openDocumentRows(header, base, m_priceChangeKind, core::LockType::Optimistic,
                                        false);
            !s)
            return s;
        const bool present = header.recordCount() > 0;
        // Happens when a calculation saved again no longer changes any price; walk has by then
        // deleted the old lines.
        if (present && written == 0) {
            header.moveFirst();
            if (!header.deleteRecord())
                return core::recordsetFailure(header.lastError(), RecordWriteFailed);
            return {};
        }
        if (written == 0)
            return {};
        std::vector<std::pair<QString, QVariant>> fields;
        // The header was found by its key, so unit, kind and number are set only on a new row.
        if (present) {
            header.moveFirst();
        } else {
            if (Status s = addEmptyRow(header, RecordWriteFailed); !s)
                return s;
            fields = {{base + u"_JED"_s, m_unit},
                      {base + u"_ISP"_s, m_priceChangeKind},
                      {base + u"_RBR"_s, m_number}};
        }
        const QString number = QString::number(m_number);
        // The totals go into ZDOK only. For unit 0001, price-change kind ZAP and number 12 the
        // text in ZDOK_BPI is "ZPC:0001/ZAP/12".
        if (stockPass) {
            fields.insert(fields.end(),
                          {{u"ZDOK_DAT"_s, m_date},
                           {u"ZDOK_BPI"_s, u"ZPC:"_s + m_unit.trimmed() + u'/' +
                                               m_priceChangeKind.trimmed() + u'/' + number},
                           {u"ZDOK_DPI"_s, m_date},
                           {u"ZDOK_NV"_s, QVariant::fromValue(Money())},
                           {u"ZDOK_VBP"_s, QVariant::fromValue(deltaVbp)},
                           {u"ZDOK_VPN"_s, QVariant::fromValue(Money())},
                           {u"ZDOK_VSP"_s, QVariant::fromValue(deltaVsp)},
                           {u"ZDOK_STA"_s, 1},
                           {u"ZDOK_USR"_s, m_settings.user}});
        } else {
            // This text names the calculation itself, through m_kind and not the price-change
            // kind, so the record leads back to its source.
            fields.insert(fields.end(), {{u"ZZAP_DAT"_s, m_date},
                                         {u"ZZAP_TXT"_s, u"KAL:"_s + m_unit.trimmed() + u'/' +
                                                             m_kind.trimmed() + u'/' + number},
                                         {u"ZZAP_STA"_s, 1},
                                         {u"ZZAP_USR"_s, m_settings.user}});
        }
        return writeFields(header, fields);
    }

    core::SyLibClsDataBase &m_db;
    // Held by reference like the database, so both must outlive the object.
    const TradeSettings &m_settings;
    QString m_unit;
    QString m_kind;
    int m_number;
    QDateTime m_date;
    QString m_stockLines;
    // Empty until passGates has read it; the writing steps and stockBefore rely on it.
    QString m_priceChangeKind;
    LineValues m_values;
};

} // namespace

// The whole run reports through one place: a failure from any step is logged here once under this
// function's name, while a closed gate comes back as success.
Status WriteAutoPriceChangeRecord(core::SyLibClsDataBase &db, const TradeSettings &settings,
                                  const QString &unit, const QString &kind, int number,
                                  const QDate &recordDate)
{
    Status s = AutoPriceChange(db, settings, unit, kind, number, recordDate).run();
    if (!s)
        return logTradeFailure(u"WriteAutoPriceChangeRecord"_s, s.failure());
    return s;
}

} // namespace zorvu::trade
