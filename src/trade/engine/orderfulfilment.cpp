/*
 * Keeps two kinds of derived data in step with documents. One entry point recomputes the reserved
 * and ordered quantities of a document's articles and stores them in the price list. The other
 * records a receipt's quantities in the delivery slots of supplier order lines: it first releases
 * the slots that carry the receipt's references, then fills slots again from the current receipt
 * lines, so a repeated run does not count a delivery twice. Each runs its steps inside
 * inTradeTransaction and logs a failure under its own name.
 */
#include "orderfulfilment.h"

#include "stockquantities.h"

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>

#include <QDateTime>
#include <QSet>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

namespace {

const QString ReservationsFailed = u"Osvježavanje rezervacija i narudžbi nije uspjelo!"_s;
const QString FulfilmentFailed = u"Evidentiranje isporuke po narudžbi dobavljaču nije uspjelo!"_s;

// Each order line has this many delivery slots, as numbered groups of fields; the slot loops and
// the release query are all built from this count.
constexpr int SlotCount = 5;
// A free slot holds the empty text; a null reference would be neither free nor taken.
const QString EmptyText = u""_s;

QString slotField(int slot, QChar part)
{
    return u"DOBPNAR_I"_s + QString::number(slot).rightJustified(2, u'0') + part;
}

Decimal quantity3(const QVariant &value)
{
    return roundTo(singleOf(value), 3);
}

// Adds the slots unrounded and rounds once at the end, so small remainders are not lost slot by
// slot.
Decimal slotTotal(const core::Recordset &line)
{
    Decimal total;
    for (int slot = 1; slot <= SlotCount; ++slot)
        total = total + singleOf(line.value(slotField(slot, u'K')));
    return roundTo(total, 3);
}

// DOBPNAR_IUKK is derived from the slots and has to be stored again after any slot changes,
// because the open quantity and the completeness check read it instead of the slots. The row is
// not saved here; callers do that.
core::Status storeTotal(core::Recordset &line)
{
    return setRowValue(line, u"DOBPNAR_IUKK"_s, toSingle(slotTotal(line)), FulfilmentFailed);
}

// The lowest free slot (empty reference; a null one is neither free nor taken); 0 for none.
int freeSlot(const core::Recordset &line)
{
    for (int slot = 1; slot <= SlotCount; ++slot) {
        const QVariant ref = line.value(slotField(slot, u'I'));
        if (!ref.isNull() && ref.toString().isEmpty())
            return slot;
    }
    return 0;
}

// Writes the four parts of the slot, then the new total, then saves. The total must come after the
// parts, since it is summed from the row's current values.
core::Status fillSlot(core::Recordset &line, int slot, const QString &reference,
                      const QVariant &date, const Decimal &quantity)
{
    const std::pair<QChar, QVariant> values[] = {
        {u'I', reference}, {u'D', date}, {u'K', toSingle(quantity)}, {u'N', EmptyText}};
    for (const auto &[part, value] : values)
        if (core::Status s = setRowValue(line, slotField(slot, part), value, FulfilmentFailed); !s)
            return s;
    if (core::Status s = storeTotal(line); !s)
        return s;
    return saveRow(line, FulfilmentFailed);
}

// One receipt line that names a supplier order, with its quantity already rounded to 3 places.
struct ReceiptLine
{
    QString reference;
    QVariant date;
    QString article;
    Decimal quantity;
    int order = 0;
};

// Collects the distinct references of the receipt and those of its lines that name an order. The
// year in a reference comes from the line's own date, so lines dated in different years give
// several references, and slots have to be released under each of them.
core::Status readReceipt(core::SyLibClsDataBase &db, int year, const QString &unit,
                         const QString &kind, int number, QStringList &references,
                         std::vector<ReceiptLine> &linked)
{
    const QString table = tradeYearTable(u"PNAB"_s, year);
    core::Recordset rows;
    if (core::Status s = openTradeRead(
            rows, db, table,
            u"SELECT PNAB_JED,PNAB_ISP,PNAB_RBR,PNAB_DAT,PNAB_ART,PNAB_KOL,PNAB_DOBZNAR FROM "_s +
                table +
                u" WHERE PNAB_JED = ? AND PNAB_ISP = ? AND PNAB_RBR = ? ORDER BY "
                u"PNAB_JED,PNAB_ISP,PNAB_RBR,AUTOID"_s,
            {codeKey(unit, 4), codeKey(kind, 3), number}, FulfilmentFailed);
        !s)
        return s;
    if (rows.isOpen())
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
            const QDateTime date = rows.value(u"PNAB_DAT"_s).toDateTime();
            const QString ref =
                receiptReference(rows.text(u"PNAB_JED"_s), rows.text(u"PNAB_ISP"_s),
                                 rows.value(u"PNAB_RBR"_s).toInt(), date.date().year());
            if (!references.contains(ref))
                references << ref;
            const int order = rows.value(u"PNAB_DOBZNAR"_s).toInt();
            // Lines without an order number are not linked, but their reference has been added
            // above, so slots filled when they still named an order are released.
            if (order >= 1)
                linked.push_back({ref, rows.value(u"PNAB_DAT"_s), rows.text(u"PNAB_ART"_s),
                                  quantity3(rows.value(u"PNAB_KOL"_s)), order});
        }
    // A document whose lines are all gone still has its slots released, under the working year.
    if (references.isEmpty())
        references << receiptReference(unit, kind, number, year);
    return {};
}

// Clears the slots that hold one of the references and stores the lines' new totals. It has to run
// before recordReceiptLine, which derives the open quantity from those totals and looks for free
// slots.
core::Status releaseSlots(core::SyLibClsDataBase &db, const QStringList &references)
{
    for (const QString &ref : references) {
        QString where;
        QVariantList params;
        for (int slot = 1; slot <= SlotCount; ++slot) {
            where += (slot > 1 ? u" OR "_s : QString()) + slotField(slot, u'I') + u" = ?"_s;
            params << ref;
        }
        core::Recordset lines;
        if (!lines.open(db, u"SELECT * FROM DOBPNAR WHERE "_s + where + u" ORDER BY AUTOID"_s,
                        params, core::LockType::Optimistic))
            return core::recordsetFailure(lines.lastError(), FulfilmentFailed);
        for (lines.moveFirst(); !lines.isEOF(); lines.moveNext()) {
            for (int slot = 1; slot <= SlotCount; ++slot) {
                // The query finds a line when any of its slots matches, so each slot is tested
                // again; deliveries of other receipts on the same line stay.
                if (lines.text(slotField(slot, u'I')) != ref)
                    continue;
                // The reference becomes empty text and not null, because freeSlot does not offer a
                // slot whose reference is null.
                const std::pair<QChar, QVariant> empty[] = {
                    {u'I', EmptyText}, {u'N', EmptyText}, {u'D', QVariant()}, {u'K', 0.0f}};
                for (const auto &[part, value] : empty)
                    if (core::Status s =
                            setRowValue(lines, slotField(slot, part), value, FulfilmentFailed);
                        !s)
                        return s;
            }
            if (core::Status s = storeTotal(lines); !s)
                return s;
            if (core::Status s = saveRow(lines, FulfilmentFailed); !s)
                return s;
        }
    }
    return {};
}

// Shares the receipt line's quantity over the order's lines of its article, in order-line
// order: each takes at most what is still open on it, the last one with a free slot the rest;
// a share of 0 takes no slot. A quantity of 0 or below goes whole to the first free line.
core::Status recordReceiptLine(core::SyLibClsDataBase &db, const ReceiptLine &receipt)
{
    core::Recordset lines;
    if (!lines.open(db,
                    u"SELECT * FROM DOBPNAR WHERE DOBPNAR_RBR = ? ORDER BY "
                    u"DOBPNAR_RBR,DOBPNAR_POZ,AUTOID"_s,
                    {receipt.order}, core::LockType::Optimistic))
        return core::recordsetFailure(lines.lastError(), FulfilmentFailed);
    const QString article = codeKey(receipt.article, 25);
    std::vector<int> takers; // positions of the article's lines that have a free slot
    for (lines.moveFirst(); !lines.isEOF(); lines.moveNext())
        if (codeKey(lines.text(u"DOBPNAR_ART"_s), 25).compare(article, Qt::CaseInsensitive) == 0 &&
            freeSlot(lines) > 0)
            takers.push_back(lines.absolutePosition());
    // With lines ordered at 10 and 5, nothing delivered and a receipt of 12, the first line takes
    // 10 and the second the remaining 2. For a receipt of 20 the first takes 10 and the last also
    // 10, since the last one takes the rest whatever was ordered.
    Decimal rest = receipt.quantity;
    for (std::size_t k = 0; k < takers.size(); ++k) {
        if (!lines.setAbsolutePosition(takers[k]))
            return core::recordsetFailure(lines.lastError(), FulfilmentFailed);
        Decimal share = rest;
        if (rest > Decimal() && k + 1 < takers.size()) {
            Decimal open = roundTo(quantity3(lines.value(u"DOBPNAR_KOL"_s)) -
                                       quantity3(lines.value(u"DOBPNAR_IUKK"_s)),
                                   3);
            // A line delivered beyond its order has nothing open; without the floor at 0 its
            // negative share would enlarge the rest for the following lines.
            if (open < Decimal())
                open = Decimal();
            share = std::min(open, rest);
        }
        // Leaves fully delivered lines without a slot entry. A receipt of 0 passes this test and
        // is recorded.
        if (share.isZero() && receipt.quantity > Decimal())
            continue;
        if (core::Status s =
                fillSlot(lines, freeSlot(lines), receipt.reference, receipt.date, share);
            !s)
            return s;
        rest = rest - share;
        // A quantity of 0 or below is done after one line: -3 goes whole into the first free slot
        // and lowers that line's total by 3.
        if (receipt.quantity <= Decimal() || rest.isZero())
            break;
    }
    // Checks all lines of the order, not just those of this article. The total must equal the
    // ordered quantity at 3 decimals, so a line delivered beyond its order also keeps the status
    // from changing.
    bool complete = true;
    for (lines.moveFirst(); !lines.isEOF(); lines.moveNext())
        complete = complete && quantity3(lines.value(u"DOBPNAR_IUKK"_s)) ==
                                   quantity3(lines.value(u"DOBPNAR_KOL"_s));
    if (!complete)
        return {};
    // Without the header table there is no status to complete; the slots stay recorded.
    if (!db.DatabaseTable_Exist2(db.Connection(), u"DOBZNAR"_s))
        return {};
    core::Recordset header;
    if (!header.open(db, u"SELECT * FROM DOBZNAR WHERE DOBZNAR_RBR = ? ORDER BY AUTOID"_s,
                     {receipt.order}, core::LockType::Optimistic))
        return core::recordsetFailure(header.lastError(), FulfilmentFailed);
    if (header.recordCount() == 0)
        return {};
    header.moveFirst();
    // Only a status of 0 is moved on to 1; any other value stays untouched.
    if (header.value(u"DOBZNAR_STA"_s).toInt() != 0)
        return {};
    if (core::Status s = setRowValue(header, u"DOBZNAR_STA"_s, 1, FulfilmentFailed); !s)
        return s;
    return saveRow(header, FulfilmentFailed);
}

// Stores `quantity` into `field` of the unit's and article's DCIJ row, when there is one.
core::Status storeInPriceList(core::SyLibClsDataBase &db, const QString &unit,
                              const QString &article, const QString &field,
                              const core::Result<Decimal> &quantity)
{
    // The quantity arrives as a Result, so a failed calculation is passed on here before the price
    // list row is opened.
    if (!quantity.ok())
        return quantity.failure();
    core::Recordset row;
    if (core::Status s = openPriceListRowForUpdate(row, db, unit, article); !s)
        return s;
    if (row.recordCount() == 0)
        return {};
    row.moveFirst();
    if (core::Status s = setRowValue(row, field, toSingle(quantity.value()), ReservationsFailed);
        !s)
        return s;
    // The time stamp is renewed in the same save as the quantity.
    if (core::Status s =
            setRowValue(row, u"DCIJ_TIMESTAMP"_s, priceListTimestamp(), ReservationsFailed);
        !s)
        return s;
    return saveRow(row, ReservationsFailed);
}

} // namespace

// Builds a text such as 01/20/57/2024. The slots store it and releaseSlots finds them by comparing
// it exactly, so a changed format would no longer match references already stored.
QString receiptReference(const QString &unit, const QString &kind, int number, int year)
{
    return unit + u'/' + kind + u'/' + QString::number(number) + u'/' + QString::number(year);
}

// Reads the document kind to decide what to refresh and for which unit, then recomputes the
// quantities once per article of the document's lines. When neither applies it succeeds without
// reading the lines.
core::Status RefreshDocumentReservations(core::SyLibClsDataBase &db, const TradeSettings &settings,
                                         const QString &unit, const QString &kind, int number)
{
    core::Status result = inTradeTransaction(db, ReservationsFailed, [&]() -> core::Status {
        QString reserveUnit = codeKey(unit, 4);
        QString orderUnit = reserveUnit;
        bool reserving = false;
        bool ordering = false;
        if (settings.ScfgTrgvrezcij == 1 || settings.ScfgTrgvnarcij == 1) {
            core::Recordset kinds;
            if (core::Status s = openTradeRead(
                    kinds, db, u"RISP"_s,
                    u"SELECT RISP_SIF,RISP_APRE,RISP_IJED,RISP_REZERVACIJA,RISP_NARUDZBA FROM "
                    u"RISP WHERE RISP_SIF = ? ORDER BY RISP_SIF,AUTOID"_s,
                    {codeKey(kind, 3)}, ReservationsFailed);
                !s)
                return s;
            if (kinds.isOpen() && kinds.recordCount() > 0) {
                kinds.moveFirst();
                reserving = kinds.value(u"RISP_REZERVACIJA"_s).toInt() == 1;
                ordering = kinds.value(u"RISP_NARUDZBA"_s).toInt() == 1;
                // Such a kind books on another unit, so the price list rows of RISP_IJED are
                // refreshed; the document's lines are still looked up under its own unit.
                if (kinds.value(u"RISP_APRE"_s).toInt() == 1)
                    reserveUnit = orderUnit = codeKey(kinds.text(u"RISP_IJED"_s), 4);
            }
        }
        // A quantity is refreshed only when both the setting and the document kind ask for it. An
        // unknown kind leaves both flags false.
        reserving = reserving && settings.ScfgTrgvrezcij == 1;
        ordering = ordering && settings.ScfgTrgvnarcij == 1;
        if (!reserving && !ordering)
            return {};
        const QString table = tradeYearTable(u"PPIS"_s, settings.year);
        core::Recordset lines;
        if (core::Status s =
                openTradeRead(lines, db, table,
                              u"SELECT PPIS_VP,PPIS_ART FROM "_s + table +
                                  u" WHERE PPIS_JED = ? AND PPIS_ISP = ? AND "
                                  u"PPIS_RBR = ? ORDER BY PPIS_POZ,AUTOID"_s,
                              {codeKey(unit, 4), codeKey(kind, 3), number}, ReservationsFailed);
            !s)
            return s;
        if (!lines.isOpen())
            return {};
        static const QStringList stockKinds = {u"M"_s, u"R"_s, u"A"_s, u"G"_s};
        QSet<QString> done;
        for (lines.moveFirst(); !lines.isEOF(); lines.moveNext()) {
            // Lines whose PPIS_VP is not one of these four letters are passed over; blanks around
            // it and its case do not matter.
            if (!stockKinds.contains(lines.text(u"PPIS_VP"_s).trimmed(), Qt::CaseInsensitive))
                continue;
            // The stored value is the whole recomputed quantity, so one refresh per article
            // gives what one per line would.
            const QString article = codeKey(lines.text(u"PPIS_ART"_s), 25);
            if (done.contains(article))
                continue;
            done.insert(article);
            // The two quantities are independent and go to separate fields, so a kind that both
            // reserves and orders saves the row twice.
            if (reserving)
                if (core::Status s = storeInPriceList(
                        db, reserveUnit, article, u"DCIJ_REZ"_s,
                        GetReservedQuantity(db, settings.year, reserveUnit, article));
                    !s)
                    return s;
            if (ordering)
                if (core::Status s =
                        storeInPriceList(db, orderUnit, article, u"DCIJ_NAR"_s,
                                         GetOrderedQuantity(db, settings.year, orderUnit, article));
                    !s)
                    return s;
        }
        return {};
    });
    if (!result)
        return logTradeFailure(u"RefreshDocumentReservations"_s, result.failure());
    return result;
}

// Reads the receipt first, because its references decide which slots to release, then releases
// them and records the linked lines one by one. Each recorded line saves its totals before the
// next is handled, so two receipt lines of one article see each other's shares. Without the order
// line table there is nothing to link and the call succeeds.
core::Status LinkReceiptToSupplierOrders(core::SyLibClsDataBase &db, const TradeSettings &settings,
                                         const QString &unit, const QString &kind, int number)
{
    core::Status result = inTradeTransaction(db, FulfilmentFailed, [&]() -> core::Status {
        if (!db.DatabaseTable_Exist2(db.Connection(), u"DOBPNAR"_s))
            return {};
        QStringList references;
        std::vector<ReceiptLine> linked;
        if (core::Status s = readReceipt(db, settings.year, unit, kind, number, references, linked);
            !s)
            return s;
        if (core::Status s = releaseSlots(db, references); !s)
            return s;
        for (const ReceiptLine &line : linked)
            if (core::Status s = recordReceiptLine(db, line); !s)
                return s;
        return {};
    });
    if (!result)
        return logTradeFailure(u"LinkReceiptToSupplierOrders"_s, result.failure());
    return result;
}

} // namespace zorvu::trade
