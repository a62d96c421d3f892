/*
 * Fills the caller's record set with the received and issued quantities of one article in one
 * unit, keyed by transaction or by batch. Stored lines are read oldest first and merged in passes,
 * receipts before the rest; the edited document's current rows follow, in place of its stored
 * lines. A last step nets the totals, adds partner names and sorts. The passes share one OpenItems
 * object, which keeps the first failure while later steps still run. Their order matters, because
 * the line that creates a row supplies its identity fields.
 */
#include "openquantities.h"

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>

#include <optional>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

namespace {

const QString OpenItemsFailed = u"Izračun otvorenih stavki nije uspio!"_s;

// What differs between the work sets per transaction and per batch.
struct Layout
{
    QString prefix;              // "ROST" / "LOST"
    QString key;                 // the row's key field
    QString procedure;           // the name failures are logged under
    bool roundsReceipts = false; // stored receipts keep the received sum at 3 places
    bool roundsOpen = false;     // the open quantity is rounded to 3 places
    QString sort;

    // Joins prefix and suffix, so prefix ROST with suffix UKOL gives ROST_UKOL, and the same merge
    // code can fill both kinds of set.
    QString field(const char16_t *suffix) const
    {
        return prefix + u'_' + QString::fromUtf16(suffix);
    }
};

// One quantity to merge under `key`, with the line it comes from.
struct Piece
{
    Piece(QString k, Decimal q)
        : key(std::move(k))
        , quantity(q)
    {}

    QString key;
    Decimal quantity;
    bool storedReceipt = false; // a direction-1 line of the stored passes
    std::optional<Money> price; // set on a stored receipt per transaction
};

// Both codes pass through codeKey with the same width before the comparison, which ignores case,
// so codes that yield the same key count as equal.
bool sameCode(const QString &a, const QString &b, int width)
{
    return codeKey(a, width).compare(codeKey(b, width), Qt::CaseInsensitive) == 0;
}

// State of one computation: the result set, what is asked about, the edited document and the first
// failure. The record set, database, settings and layout are held by reference and must outlive
// the object; the document is copied, but its `lines` pointer still leads to the caller's rows.
class OpenItems
{
public:
    OpenItems(core::Recordset &rs, core::SyLibClsDataBase &db, const TradeSettings &settings,
              const Layout &layout, const QString &unit, const QString &article,
              const EditedDocument &document)
        : m_rs(rs)
        , m_db(db)
        , m_settings(settings)
        , m_layout(layout)
        , m_unit(unit)
        , m_article(article)
        , m_document(document)
    {
        // isEdited compares units, so an omitted unit has to be filled in before any stored line
        // is tested against the document.
        if (m_document.unit.isEmpty())
            m_document.unit = unit;
    }

    // Logs and shows a failed step, keeping the first for the caller.
    void guard(const core::Status &s)
    {
        if (s)
            return;
        const core::Failure f = logTradeFailure(m_layout.procedure, s.failure(), true);
        // A Status is true on success, so this assignment happens only while no failure is kept;
        // later ones are still logged.
        if (m_result)
            m_result = f;
    }
    core::Status result() const { return m_result; }

    bool editing() const { return !m_document.kind.isEmpty(); }

    // Compares number, unit and kind but not the year, so it suits lines of the working year only.
    // A document of the previous year can carry the same three values, which is why the passes
    // over that year do not ask.
    bool isEdited(const core::Recordset &line) const
    {
        return editing() && line.value(u"PDOK_RBR"_s).toInt() == m_document.number &&
               sameCode(line.text(u"PDOK_JED"_s), m_document.unit, 4) &&
               sameCode(line.text(u"PDOK_ISP"_s), m_document.kind, 3);
    }

    // True when the working year holds a line of an opening-stock kind; a failed check
    // counts as posted.
    bool openingStockPosted()
    {
        const QString table = tradeYearTable(u"PDOK"_s, m_settings.year);
        core::Recordset rows;
        const core::Status s =
            openTradeRead(rows, m_db, table,
                          u"SELECT COUNT(*) AS N FROM "_s + table + u" INNER JOIN RISP ON "_s +
                              table + u".PDOK_ISP = RISP.RISP_SIF WHERE RISP.RISP_VRS = 110"_s,
                          {}, OpenItemsFailed);
        guard(s);
        // Callers read the previous year only on a false answer, so a failed check leaves that
        // year out of the totals.
        if (!s)
            return true;
        if (!rows.isOpen() || rows.recordCount() == 0)
            return false;
        rows.moveFirst();
        return rows.value(0).toLongLong() > 0;
    }

    // The article's lines of a year, oldest first (ties in the order written); a missing
    // table reads nothing.
    void read(core::Recordset &rows, int year, const std::optional<QDate> &toDate,
              const QString &transactionId)
    {
        const QString table = tradeYearTable(u"PDOK"_s, year);
        QString sql = u"SELECT * FROM "_s + table + u" WHERE PDOK_JED = ? AND PDOK_ART = ?"_s;
        QVariantList params{codeKey(m_unit, 4), codeKey(m_article, 25)};
        if (toDate) {
            sql += u" AND PDOK_DAT < ?"_s;
            // The bound is exclusive and one day later, so lines with a time on the last day still
            // count: for 31 March the test is before 1 April, which a line of 31 March 18:00
            // passes.
            params << dayAfter(*toDate);
        }
        if (!transactionId.isEmpty()) {
            sql += u" AND PDOK_TRID = ?"_s;
            params << codeKey(transactionId, 40);
        }
        // No status goes back to the caller: guard keeps a failure, and the merge passes return at
        // once for a record set that is not open.
        guard(openTradeRead(rows, m_db, table,
                            sql + u" ORDER BY PDOK_JED,PDOK_ART,PDOK_DAT,AUTOID"_s, params,
                            OpenItemsFailed));
    }

    // Finds the row by trimmed key in a linear search, adds it when missing, then adds the
    // quantity to one of its two totals and saves. Identity fields are written only on creation
    // and so stay those of the first line merged, while the user field is overwritten by each
    // later line.
    core::Status merge(const core::Recordset &line, const Piece &piece)
    {
        const QString key = piece.key.trimmed();
        bool found = false;
        for (m_rs.moveFirst(); !m_rs.isEOF(); m_rs.moveNext())
            if (m_rs.text(m_layout.key).trimmed() == key) {
                found = true;
                break;
            }
        if (!found) {
            if (core::Status s = addEmptyRow(m_rs, OpenItemsFailed); !s)
                return s;
            const std::pair<const char16_t *, QVariant> identity[] = {
                {u"JED", line.text(u"PDOK_JED"_s).trimmed()},
                {u"ISP", line.text(u"PDOK_ISP"_s).trimmed()},
                {u"RBR", line.value(u"PDOK_RBR"_s)},
                {u"POZ", line.value(u"PDOK_POZ"_s)},
                {u"DAT", line.value(u"PDOK_DAT"_s)},
                {u"PAR", line.text(u"PDOK_PAR"_s).trimmed()},
                {u"XX", line.value(u"PDOK_XX"_s)},
                {u"ART", line.text(u"PDOK_ART"_s).trimmed()},
            };
            for (const auto &[suffix, value] : identity)
                if (core::Status s =
                        setRowValue(m_rs, m_layout.field(suffix), value, OpenItemsFailed);
                    !s)
                    return s;
            if (core::Status s = setRowValue(m_rs, m_layout.key, key, OpenItemsFailed); !s)
                return s;
            // The job is copied only when both record sets have the field, so a set without it is
            // filled all the same.
            if (m_rs.fieldIndex(m_layout.field(u"JOB")) >= 0 && line.fieldIndex(u"PDOK_JOB"_s) >= 0)
                if (core::Status s =
                        setRowValue(m_rs, m_layout.field(u"JOB"),
                                    line.text(u"PDOK_JOB"_s).trimmed(), OpenItemsFailed);
                    !s)
                    return s;
        }
        // The totals are read back from the row on every merge, so quantities that were in the set
        // before the computation are continued, not replaced.
        Decimal received = singleOf(m_rs.value(m_layout.field(u"UKOL")));
        Decimal issued = singleOf(m_rs.value(m_layout.field(u"IKOL")));
        const Decimal q = piece.quantity;
        // Directions 3 and 4 count with the sign reversed: a quantity of -2 raises the received
        // total by 2 under direction 3 and the issued total by 2 under direction 4. Direction 1
        // and values not listed reach the default and count as received.
        switch (line.value(u"PDOK_XX"_s).toInt()) {
        case 2:
            issued = issued + q;
            break;
        case 3:
            received = received + roundTo(-q, 3);
            break;
        case 4:
            issued = issued + roundTo(-q, 3);
            break;
        default:
            received = received + q;
            // The running sum is rounded, not the single piece, and only for stored receipts; a
            // receipt row of the edited document does not set the flag.
            if (piece.storedReceipt && m_layout.roundsReceipts)
                received = roundTo(received, 3);
            break;
        }
        const std::pair<QString, QVariant> values[] = {
            {m_layout.field(u"UKOL"), toSingle(received)},
            {m_layout.field(u"IKOL"), toSingle(issued)},
            {m_layout.field(u"USR"), line.text(u"PDOK_USR"_s)},
        };
        for (const auto &[name, value] : values)
            if (core::Status s = setRowValue(m_rs, name, value, OpenItemsFailed); !s)
                return s;
        // Only stored receipts per transaction carry a price, so the last of them merged decides
        // it and other lines leave it alone.
        if (piece.price)
            if (core::Status s = setRowValue(m_rs, m_layout.field(u"NC"),
                                             QVariant::fromValue(*piece.price), OpenItemsFailed);
                !s)
                return s;
        return saveRow(m_rs, OpenItemsFailed);
    }

    // Removes what is not open (unless every row is kept), names the partners and sorts.
    void finish(int itemMode)
    {
        // Mode 2 skips the netting altogether, so rows with equal totals stay and the open
        // quantity field is not written here.
        if (itemMode != 2)
            guard(net());
        guard(namePartners());
        QString sort = m_layout.sort;
        if (m_layout.prefix == u"LOST"_s && m_settings.DcfgKor == 1)
            sort = u"LOST_DAT DESC,LOST_LOT"_s;
        if (!m_rs.setSort(sort))
            guard(core::recordsetFailure(m_rs.lastError(), OpenItemsFailed));
        m_rs.moveFirst();
    }

private:
    // Deletes the rows whose totals agree at 3 decimals and writes the difference into the rest.
    // Received 10 and issued 9.9996 both round to 10.000, so that row goes; received 10 and issued
    // 7.5 leave 2.5 open. A row with more issued than received stays, with a negative open
    // quantity.
    core::Status net()
    {
        m_rs.moveFirst();
        while (!m_rs.isEOF()) {
            const Decimal received = singleOf(m_rs.value(m_layout.field(u"UKOL")));
            const Decimal issued = singleOf(m_rs.value(m_layout.field(u"IKOL")));
            if (roundTo(received, 3) == roundTo(issued, 3)) {
                if (!m_rs.deleteRecord())
                    return core::recordsetFailure(m_rs.lastError(), OpenItemsFailed);
                // The cursor is not moved after a deletion: the loop counts on deleteRecord
                // leaving it at the following row, which a moveNext here would skip.
                continue;
            }
            const Decimal open = received - issued;
            if (core::Status s = setRowValue(
                    m_rs, m_layout.field(u"SKOL"),
                    toSingle(m_layout.roundsOpen ? roundTo(open, 3) : open), OpenItemsFailed);
                !s)
                return s;
            if (core::Status s = saveRow(m_rs, OpenItemsFailed); !s)
                return s;
            m_rs.moveNext();
        }
        return {};
    }

    // Looks up one partner per row. A row whose partner is not found keeps its name field as it
    // was; a failure ends the naming, but finish still sorts.
    core::Status namePartners()
    {
        for (m_rs.moveFirst(); !m_rs.isEOF(); m_rs.moveNext()) {
            core::Recordset partner;
            if (core::Status s = openTradeRead(
                    partner, m_db, u"PART"_s,
                    u"SELECT PART_SIF,PART_NAZ FROM PART WHERE PART_SIF = ? ORDER BY AUTOID"_s,
                    {codeKey(m_rs.text(m_layout.field(u"PAR")), 10)}, OpenItemsFailed);
                !s)
                return s;
            if (!partner.isOpen() || partner.recordCount() == 0)
                continue;
            partner.moveFirst();
            if (core::Status s = setRowValue(m_rs, m_layout.field(u"NAP"),
                                             partner.text(u"PART_NAZ"_s).left(80), OpenItemsFailed);
                !s)
                return s;
            if (core::Status s = saveRow(m_rs, OpenItemsFailed); !s)
                return s;
        }
        return {};
    }

    core::Recordset &m_rs;
    core::SyLibClsDataBase &m_db;
    const TradeSettings &m_settings;
    // Refers to one of the function-local static layouts, which live until the program ends.
    const Layout &m_layout;
    QString m_unit;
    QString m_article;
    EditedDocument m_document;
    core::Status m_result;
};

// Selects what a pass takes: Receipts means direction 1, Others every other value, so a pair of
// passes covers each line exactly once.
enum class Directions { Receipts, Others };

bool takes(Directions which, const core::Recordset &line)
{
    return (line.value(u"PDOK_XX"_s).toInt() == 1) == (which == Directions::Receipts);
}

// --- per transaction -------------------------------------------------------------------

const Layout &transactionLayout()
{
    static const Layout layout{u"ROST"_s, u"ROST_TRID"_s, u"OtvoreneStavkeRost"_s,
                               false,     false,          u"ROST_DAT,ROST_TRID"_s};
    return layout;
}

// One pass over the stored lines. `from` is the number of leading lines to leave out, and record
// positions start at 1, hence the + 1. A failed merge ends this pass only; the caller goes on with
// the next one.
void mergeTransactions(OpenItems &items, core::Recordset &lines, Directions which, bool skipEdited,
                       int from = 0)
{
    if (!lines.isOpen() || lines.recordCount() == 0)
        return;
    for (lines.setAbsolutePosition(from + 1); !lines.isEOF(); lines.moveNext()) {
        if (!takes(which, lines) || (skipEdited && items.isEdited(lines)))
            continue;
        Piece piece{lines.text(u"PDOK_TRID"_s), singleOf(lines.value(u"PDOK_KOL"_s))};
        if (which == Directions::Receipts) {
            piece.storedReceipt = true;
            piece.price = lines.money(u"PDOK_NC"_s);
        }
        if (core::Status s = items.merge(lines, piece); !s) {
            items.guard(s);
            return;
        }
    }
}

// --- per batch -------------------------------------------------------------------------

const Layout &batchLayout()
{
    // Batches round both the received sum and the open quantity, whereas the transaction layout
    // rounds neither.
    static const Layout layout{u"LOST"_s, u"LOST_LOT"_s, u"OtvoreneStavkePlot"_s,
                               true,      true,          u"LOST_DAT,LOST_LOT"_s};
    return layout;
}

constexpr int BatchSlots = 8;

// A batch slot: the code in characters 1 to 20, the quantity in thousandths in 21 to 32
// (0 when they are no number).
Piece batchSlot(const QString &slot)
{
    Piece piece{slot.left(20).trimmed(), {}};
    // The quantity is a count of thousandths, so 12500 becomes 12.5; text that does not parse
    // leaves the default of 0.
    if (const std::optional<Decimal> thousandths = Decimal::parse(slot.mid(20, 12).trimmed()))
        piece.quantity = roundTo(*thousandths * Decimal::fromScaled(1, 3), 3);
    return piece;
}

// Returns eight pieces for a line, blank slots included as an empty code with quantity 0. When no
// slot holds any text, the first piece takes the whole quantity: a line of 12.5 without batches
// counts 12.5 under the empty code.
std::vector<Piece> batchPieces(const core::Recordset &line)
{
    std::vector<Piece> pieces;
    bool anyFilled = false;
    for (int n = 1; n <= BatchSlots; ++n) {
        const QString slot = line.text(u"PDOK_A0"_s + QString::number(n));
        // Any text marks the line as split into batches, even when its quantity cannot be read;
        // the line's whole quantity is then not used.
        anyFilled = anyFilled || !slot.trimmed().isEmpty();
        pieces.push_back(batchSlot(slot));
    }
    const Decimal whole = singleOf(line.value(u"PDOK_KOL"_s));
    if (!anyFilled && !whole.isZero())
        pieces.front().quantity = whole;
    return pieces;
}

// Works as mergeTransactions does, except that one line can feed several rows. Blank slots merge a
// 0 into the row with the empty key, which net removes when its totals agree.
void mergeBatches(OpenItems &items, core::Recordset &lines, Directions which, bool skipEdited,
                  int from = 0)
{
    if (!lines.isOpen() || lines.recordCount() == 0)
        return;
    for (lines.setAbsolutePosition(from + 1); !lines.isEOF(); lines.moveNext()) {
        if (!takes(which, lines) || (skipEdited && items.isEdited(lines)))
            continue;
        for (Piece piece : batchPieces(lines)) {
            piece.storedReceipt = which == Directions::Receipts;
            if (core::Status s = items.merge(lines, piece); !s) {
                items.guard(s);
                return;
            }
        }
    }
}

// The document's current lines of the article (and transaction), each its whole quantity
// under its key field.
void mergeDocumentLines(OpenItems &items, const EditedDocument &document, const QString &article,
                        const QString &keyField, const QString &transactionId = {})
{
    if (!items.editing() || !document.lines || !document.lines->isOpen())
        return;
    core::Recordset &lines = *document.lines;
    for (lines.moveFirst(); !lines.isEOF(); lines.moveNext()) {
        if (!sameCode(lines.text(u"PDOK_ART"_s), article, 25))
            continue;
        if (!transactionId.isEmpty() && !sameCode(lines.text(u"PDOK_TRID"_s), transactionId, 40))
            continue;
        // The piece has neither the receipt flag nor a price, so a current line adds its quantity
        // without the 3-place rounding of the sum and leaves the row's price as the stored
        // receipts set it. Its own PDOK_XX still decides which total it raises.
        if (core::Status s = items.merge(
                lines, Piece{lines.text(keyField).trimmed(), singleOf(lines.value(u"PDOK_KOL"_s))});
            !s) {
            items.guard(s);
            return;
        }
    }
}

// Where the window starts: the fifth receipt from the end that is not the edited document's.
int windowStart(OpenItems &items, core::Recordset &lines)
{
    if (!lines.isOpen() || lines.recordCount() == 0)
        return 0;
    int receipts = 0;
    // Walks back from the newest line. With receipts at positions 1, 2, 4, 5, 7, 8 and 9 the fifth
    // from the end is at 4, so 3 is returned and the passes begin at 4. With fewer than five
    // receipts the result is 0 and the whole year is taken.
    for (lines.moveLast(); !lines.isBOF(); lines.movePrevious()) {
        if (lines.value(u"PDOK_XX"_s).toInt() == 1 && !items.isEdited(lines) && ++receipts == 5)
            return lines.absolutePosition() - 1;
    }
    return 0;
}

// Body shared by both batch variants. `carryOver` decides whether the previous year may be read
// and whether the working year is taken whole or from the window start.
core::Status batches(core::Recordset &rs, core::SyLibClsDataBase &db, const TradeSettings &settings,
                     const QString &unit, const QString &article, const QDate &toDate, int itemMode,
                     const EditedDocument &document, bool carryOver)
{
    OpenItems items(rs, db, settings, batchLayout(), unit, article, document);
    core::Recordset previous;
    core::Recordset current;
    // Without carry-over the && stops early, so the opening stock is not even queried.
    const bool withPrevious = carryOver && !items.openingStockPosted();
    if (withPrevious)
        items.read(previous, settings.year - 1, std::nullopt, {});
    items.read(current, settings.year, toDate, {});
    const int from = carryOver ? 0 : windowStart(items, current);
    if (withPrevious)
        mergeBatches(items, previous, Directions::Receipts, false);
    // Both passes over the working year start at the same line, so issues before the window are
    // left out together with the receipts before it.
    mergeBatches(items, current, Directions::Receipts, true, from);
    if (withPrevious)
        mergeBatches(items, previous, Directions::Others, false);
    mergeBatches(items, current, Directions::Others, true, from);
    mergeDocumentLines(items, document, article, u"PDOK_LOT"_s);
    items.finish(itemMode);
    return items.result();
}

} // namespace

// Runs the receipts of both years before the other lines of both years, so an issue of the
// previous year cannot create a row ahead of a receipt with the same key.
core::Status OtvoreneStavkeRost(core::Recordset &rs, core::SyLibClsDataBase &db,
                                const TradeSettings &settings, const QString &unit,
                                const QString &article, const QDate &toDate,
                                const QString &transactionId, int itemMode,
                                const EditedDocument &document)
{
    OpenItems items(rs, db, settings, transactionLayout(), unit, article, document);
    core::Recordset previous;
    core::Recordset current;
    const bool withPrevious = !items.openingStockPosted();
    if (withPrevious)
        items.read(previous, settings.year - 1, std::nullopt, transactionId);
    items.read(current, settings.year, toDate, transactionId);
    if (withPrevious)
        mergeTransactions(items, previous, Directions::Receipts, false);
    mergeTransactions(items, current, Directions::Receipts, true);
    if (withPrevious)
        mergeTransactions(items, previous, Directions::Others, false);
    mergeTransactions(items, current, Directions::Others, true);
    // Comes after the stored passes, so a transaction they have already met keeps its identity
    // fields and only its totals and user change.
    mergeDocumentLines(items, document, article, u"PDOK_TRID"_s, transactionId);
    items.finish(itemMode);
    return items.result();
}

// Carry-over variant: whole working year, plus the previous year while no opening stock is posted.
core::Status OtvoreneStavkePlotPrijenos(core::Recordset &rs, core::SyLibClsDataBase &db,
                                        const TradeSettings &settings, const QString &unit,
                                        const QString &article, const QDate &toDate, int itemMode,
                                        const EditedDocument &document)
{
    return batches(rs, db, settings, unit, article, toDate, itemMode, document, true);
}

// Window variant: the previous year is not read.
core::Status OtvoreneStavkePlot(core::Recordset &rs, core::SyLibClsDataBase &db,
                                const TradeSettings &settings, const QString &unit,
                                const QString &article, const QDate &toDate, int itemMode,
                                const EditedDocument &document)
{
    return batches(rs, db, settings, unit, article, toDate, itemMode, document, false);
}

} // namespace zorvu::trade
