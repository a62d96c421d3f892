/*
 * Builds a per-attribute stock summary by reading an article's movements and folding each one into
 * a caller's record set. sy_rk_atrib reads the year's PDOK table twice, receipts first and the
 * other directions second, and hands each row to mergeRow, which finds or adds the row for the
 * attribute value and updates its three quantities. The order of the passes matters, since
 * receipts also overwrite the descriptive fields.
 */
#include "attributestock.h"

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

namespace {

const QString Procedure = u"sy_rk_atrib"_s;

// Pads the number to two digits: "PDOK_A" and 3 give "PDOK_A03".
QString attributeField(const QString &prefix, int n)
{
    return prefix + QString::number(n).rightJustified(2, u'0');
}

// Moves to the first row whose attribute equals `value`, both trimmed; false when none does.
bool findValue(core::Recordset &rs, const QString &field, const QString &value)
{
    // Leaves the set on the matching row, which mergeRow then edits in place.
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
        if (rs.text(field).trimmed() == value)
            return true;
    return false;
}

struct Change
{
    Decimal received;
    Decimal issued;
};

// What a movement of `q` in `direction` adds to received and issued.
Change changeOf(int direction, const Decimal &q)
{
    // Directions 3 and 4 are counted as negatives: 5 in direction 3 lowers received and the
    // balance by 5, while 5 in direction 4 lowers issued by 5 and so raises the balance.
    switch (direction) {
    case 1:
        return {q, {}};
    case 2:
        return {{}, q};
    case 3:
        return {-q, {}};
    case 4:
        return {{}, -q};
    default:
        return {};
    }
}

// Movements with a blank attribute value share one row, because blank texts compare equal after
// trimming.
core::Status mergeRow(core::Recordset &rs, const core::Recordset &row, int attribute, bool receipts)
{
    const QString value = row.text(attributeField(u"PDOK_A"_s, attribute)).trimmed();
    const bool found = findValue(rs, attributeField(u"ROAT_A"_s, attribute), value);
    if (!found)
        if (core::Status s = addEmptyRow(rs, TradeReadFailed); !s)
            return s;
    // Each receipt replaces the identity fields and all five attributes, so the last one read
    // stays; another movement fills them only when it had to add the row.
    if (!found || receipts) {
        const std::pair<QString, QVariant> identity[] = {
            {u"ROAT_JED"_s, row.text(u"PDOK_JED"_s).trimmed()},
            {u"ROAT_ISP"_s, row.text(u"PDOK_ISP"_s).trimmed()},
            {u"ROAT_RBR"_s, row.value(u"PDOK_RBR"_s)},
            {u"ROAT_POZ"_s, row.value(u"PDOK_POZ"_s)},
            {u"ROAT_DAT"_s, row.value(u"PDOK_DAT"_s)},
            {u"ROAT_XX"_s, row.value(u"PDOK_XX"_s)},
            {u"ROAT_USR"_s, row.text(u"PDOK_USR"_s)},
        };
        for (const auto &[name, v] : identity)
            if (core::Status s = setRowValue(rs, name, v, TradeReadFailed); !s)
                return s;
        for (int n = 1; n <= 5; ++n)
            if (core::Status s = setRowValue(rs, attributeField(u"ROAT_A"_s, n),
                                             row.text(attributeField(u"PDOK_A"_s, n)).trimmed(),
                                             TradeReadFailed);
                !s)
                return s;
    }
    const int direction = row.value(u"PDOK_XX"_s).toInt();
    const Change c = changeOf(direction, singleOf(row.value(u"PDOK_KOL"_s)));
    Decimal received = singleOf(rs.value(u"ROAT_ULAZ"_s)) + c.received;
    Decimal issued = singleOf(rs.value(u"ROAT_IZLAZ"_s)) + c.issued;
    // Within one run this discards no issues, as the receipts pass ends before any other movement
    // is merged.
    if (found && direction == 1)
        issued = Decimal();
    // The balance continues from its own stored value, not from received less issued: a receipt of
    // 10 and then an issue of 4 give 10, 4 and 6.
    const Decimal balance = singleOf(rs.value(u"ROAT_STANJE"_s)) + c.received - c.issued;
    const std::pair<QString, Decimal> quantities[] = {
        {u"ROAT_ULAZ"_s, received}, {u"ROAT_IZLAZ"_s, issued}, {u"ROAT_STANJE"_s, balance}};
    for (const auto &[name, q] : quantities)
        if (core::Status s = setRowValue(rs, name, toSingle(q), TradeReadFailed); !s)
            return s;
    return saveRow(rs, TradeReadFailed);
}

} // namespace

core::Status sy_rk_atrib(core::Recordset &rs, core::SyLibClsDataBase &db, int year,
                         const QString &unit, const QString &article, const QDate &upTo,
                         int attribute, const QString &currentUnit, const QString &currentKind,
                         int currentNumber)
{
    // This early return is a success and leaves the set unsorted and where it stood.
    if (attribute < 1 || attribute > 5)
        return {};
    const QString table = tradeYearTable(u"PDOK"_s, year);
    const bool skipsDocument = !currentKind.isEmpty();
    for (const bool receipts : {true, false}) {
        core::Recordset rows;
        if (core::Status s = openTradeRead(
                rows, db, table,
                u"SELECT PDOK_JED,PDOK_ISP,PDOK_RBR,PDOK_POZ,PDOK_DAT,PDOK_XX,PDOK_ART,PDOK_KOL,"
                u"PDOK_A01,PDOK_A02,PDOK_A03,PDOK_A04,PDOK_A05,PDOK_USR FROM "_s +
                    table + (receipts ? u" WHERE PDOK_XX = 1"_s : u" WHERE PDOK_XX <> 1"_s) +
                    u" AND PDOK_JED = ? AND PDOK_ART = ? AND PDOK_DAT < ? ORDER BY "
                    u"PDOK_JED,PDOK_ART,PDOK_DAT,PDOK_XX,AUTOID"_s,
                {codeKey(unit, 4), codeKey(article, 25), dayAfter(upTo)}, TradeReadFailed);
            !s)
            return logTradeFailure(Procedure, s.failure(), true);
        // Without an open set both passes end here, yet the sort below still runs.
        if (!rows.isOpen())
            break;
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
            // Both sides go through codeKey with the same length, so the stored and the given
            // codes compare in one form.
            if (skipsDocument && rows.value(u"PDOK_RBR"_s).toInt() == currentNumber &&
                codeKey(rows.text(u"PDOK_JED"_s), 4) == codeKey(currentUnit, 4) &&
                codeKey(rows.text(u"PDOK_ISP"_s), 3) == codeKey(currentKind, 3))
                continue;
            if (core::Status s = mergeRow(rs, rows, attribute, receipts); !s)
                return logTradeFailure(Procedure, s.failure(), true);
        }
    }
    if (!rs.setSort(u"ROAT_DAT"_s))
        return logTradeFailure(Procedure, core::recordsetFailure(rs.lastError(), TradeReadFailed),
                               true);
    rs.moveFirst();
    return {};
}

} // namespace zorvu::trade
