/*
 * Answers stock, reservation, order and price questions about one article with read-only queries,
 * keeping no state between calls. The anonymous helpers open the row sets and add them up, and the
 * public functions mostly choose the table, the columns and the rows to leave out. Where the
 * settings are passed in, DcfgTrgIzrzal equal to 2 makes the yearly PDOK turnover the source, and
 * other values lead to the stored DCIJ row. A failed read is handed back as a failure, while a
 * read that succeeds but leaves the set closed counts as no rows, which is why isOpen is tested
 * before moving.
 */
#include "stockquantities.h"

#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>

#include <QDateTime>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

namespace {

// The unit's and article's turnover rows; `columns` and `extra` (conditions and order) as the
// caller needs them.
core::Status openTurnover(core::Recordset &rows, core::SyLibClsDataBase &db, int year,
                          const QString &unit, const QString &article, const QString &columns,
                          const QString &extra, QVariantList extraParams = {})
{
    const QString table = tradeYearTable(u"PDOK"_s, year);
    // The unit and article fill the first two placeholders, so the values in `extraParams` must
    // follow the order of the question marks in `extra`.
    QVariantList params{codeKey(unit, 4), codeKey(article, 25)};
    params.append(extraParams);
    // `columns` and `extra` become part of the statement text itself, so they may hold only names
    // and conditions fixed in the code; values from outside belong in `extraParams`.
    return openTradeRead(rows, db, table,
                         u"SELECT "_s + columns + u" FROM "_s + table +
                             u" WHERE PDOK_JED = ? AND PDOK_ART = ?"_s + extra,
                         params, TradeReadFailed);
}

// The document being entered: its kind and number, compared as the turnover stores them.
struct SkippedDocument
{
    // Must already be in codeKey form of 3 characters, because holds() brings only the row's side
    // into that form.
    QString kind;
    int number = 0;

    // The set must have been opened with PDOK_ISP and PDOK_RBR among its columns. The unit is not
    // compared, since openTurnover has already limited the rows to one.
    bool holds(const core::Recordset &rows) const
    {
        return rows.value(u"PDOK_RBR"_s).toInt() == number &&
               codeKey(rows.text(u"PDOK_ISP"_s), 3).compare(kind, Qt::CaseInsensitive) == 0;
    }
};

// Sums sign(direction) x quantity, each rounded to 3 places, over the set's rows; the rows of
// `skipped` are left out when one is given.
Decimal signedTurnover(core::Recordset &rows, const QString &direction, const QString &quantity,
                       const std::optional<SkippedDocument> &skipped = std::nullopt)
{
    // Starting from a zero rounded to 3 places gives a closed set the same kind of result as a set
    // whose rows cancel out.
    Decimal total = roundTo(Decimal(), 3);
    if (!rows.isOpen())
        return total;
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        if (skipped && skipped->holds(rows))
            continue;
        const int sign = StockSign(rows.value(direction).toInt());
        // Rounding happens per row, before adding, and this can differ from rounding the sum: two
        // rows of 0.0004 give 0.000 here, where their sum 0.0008 would give 0.001.
        total = total + roundTo(Decimal::fromInt(sign) * singleOf(rows.value(quantity)), 3);
    }
    return roundTo(total, 3);
}

// The DCIJ row of the unit and article with `columns`; closed when there is none.
core::Status openPriceListRow(core::Recordset &row, core::SyLibClsDataBase &db, const QString &unit,
                              const QString &article, const QString &columns)
{
    // With duplicate rows for one unit and article, ordering by AUTOID makes the callers, who read
    // only the first row, take the one with the lowest AUTOID each time.
    return openTradeRead(row, db, u"DCIJ"_s,
                         u"SELECT "_s + columns +
                             u" FROM DCIJ WHERE DCIJ_JED = ? AND DCIJ_ART = ? ORDER BY AUTOID"_s,
                         {codeKey(unit, 4), codeKey(article, 25)}, TradeReadFailed);
}

// Covers both forms of "nothing found", a closed set and an open one without rows; isOpen comes
// first so that a closed set is not asked for its count.
bool hasRow(const core::Recordset &rows)
{
    return rows.isOpen() && rows.recordCount() > 0;
}

bool tableThere(core::SyLibClsDataBase &db, const QString &table)
{
    return !table.isEmpty() && db.DatabaseTable_Exist2(db.Connection(), table);
}

// The reserved (flag "REZERVACIJA") or ordered ("NARUDZBA") quantity.
core::Result<Decimal> quantityOnAuxiliaryDocuments(core::SyLibClsDataBase &db, int year,
                                                   const QString &unit, const QString &article,
                                                   const QString &flag)
{
    // Walks the document kinds that carry the flag and, for each, adds the lines naming the
    // article directly and then the lines of sets that contain it. `flag` is pasted into the
    // column names RISP_<flag> and ZPIS_<flag>, so it must be a word for which both columns exist.
    // Quantities are added as they stand, without a direction sign.
    const QString lines = tradeYearTable(u"PPIS"_s, year);
    const QString headers = tradeYearTable(u"ZPIS"_s, year);
    Decimal total;
    // The line queries below refer to the header table in a subquery, so without it they could not
    // run; no headers also means no flagged document, hence zero.
    if (!tableThere(db, headers))
        return roundTo(total, 3);
    core::Recordset kinds;
    if (core::Status s = openTradeRead(kinds, db, u"RISP"_s,
                                       u"SELECT RISP_SIF,RISP_APRE,RISP_IJED,RISP_UJED FROM RISP "
                                       u"WHERE RISP_"_s +
                                           flag + u" = 1 ORDER BY RISP_SIF,AUTOID"_s,
                                       {}, TradeReadFailed);
        !s)
        return s.failure();
    if (!kinds.isOpen())
        return roundTo(total, 3);
    // The flag is required twice, on the kind and on the line's own header, so an unflagged
    // document of a flagged kind does not count. EXISTS is used instead of a join because a join
    // would repeat a line for every matching header and inflate the sum.
    const QString counted = u"EXISTS (SELECT 1 FROM "_s + headers + u" WHERE ZPIS_JED = "_s +
                            lines + u".PPIS_JED AND ZPIS_ISP = "_s + lines +
                            u".PPIS_ISP AND ZPIS_RBR = "_s + lines + u".PPIS_RBR AND ZPIS_"_s +
                            flag + u" = 1)"_s;
    const QString askedUnit = codeKey(unit, 4);
    const QString key = codeKey(article, 25);
    const bool norms = tableThere(db, u"DNOR"_s);
    for (kinds.moveFirst(); !kinds.isEOF(); kinds.moveNext()) {
        // Starts again from the asked unit for every kind. When RISP_APRE is 1 and RISP_IJED is
        // the asked unit, the lines are looked up under RISP_UJED instead: asked for 0001 with
        // RISP_IJED 0001 and RISP_UJED 0002, the query reads unit 0002.
        QString searched = askedUnit;
        if (kinds.value(u"RISP_APRE"_s).toInt() == 1 &&
            codeKey(kinds.text(u"RISP_IJED"_s), 4).compare(askedUnit, Qt::CaseInsensitive) == 0)
            searched = codeKey(kinds.text(u"RISP_UJED"_s), 4);
        const QString kind = codeKey(kinds.text(u"RISP_SIF"_s), 3);
        core::Recordset direct;
        if (core::Status s = openTradeRead(direct, db, lines,
                                           u"SELECT PPIS_KOL FROM "_s + lines +
                                               u" WHERE PPIS_JED = ? AND PPIS_ISP = ? AND "
                                               u"PPIS_ART = ? AND "_s +
                                               counted + u" ORDER BY AUTOID"_s,
                                           {searched, kind, key}, TradeReadFailed);
            !s)
            return s.failure();
        // Direct quantities go into the total unrounded; only the final result is rounded to 3
        // places.
        if (direct.isOpen())
            for (direct.moveFirst(); !direct.isEOF(); direct.moveNext())
                total = total + singleOf(direct.value(u"PPIS_KOL"_s));
        if (!norms)
            continue;
        core::Recordset parts;
        // Finds lines marked "S" whose own article is a DNOR_SIF having the asked article as a
        // component (DNOR_ART). Each contributes the component quantity times the line quantity,
        // so 4 sets with 0.25 of the article in each add 1.000.
        if (core::Status s = openTradeRead(
                parts, db, lines,
                u"SELECT "_s + lines + u".PPIS_KOL,DNOR.DNOR_KOL FROM "_s + lines +
                    u" INNER JOIN DNOR ON "_s + lines + u".PPIS_ART = DNOR.DNOR_SIF WHERE "_s +
                    lines + u".PPIS_JED = ? AND "_s + lines + u".PPIS_ISP = ? AND "_s + lines +
                    u".PPIS_VP = ? AND DNOR.DNOR_ART = ? AND "_s + counted + u" ORDER BY "_s +
                    lines + u".AUTOID,DNOR.AUTOID"_s,
                {searched, kind, u"S"_s, key}, TradeReadFailed);
            !s)
            return s.failure();
        if (parts.isOpen())
            for (parts.moveFirst(); !parts.isEOF(); parts.moveNext())
                total = total + roundTo(singleOf(parts.value(u"DNOR_KOL"_s)) *
                                            singleOf(parts.value(u"PPIS_KOL"_s)),
                                        3);
    }
    return roundTo(total, 3);
}

// `suffix` completes both PDOK_ and DCIJ_, so it must name a price column present in both tables.
// The turnover is tried first when the settings ask for it, then the DCIJ row, and with neither
// the result is a default Money.
core::Result<Money> lastPrice(core::SyLibClsDataBase &db, const TradeSettings &settings,
                              const QString &unit, const QString &article, const QDate &day,
                              const QString &suffix)
{
    if (settings.DcfgTrgIzrzal == 2) {
        core::Recordset receipts;
        // Comparing with "before the next day" keeps every receipt of `day` itself, even if
        // PDOK_DAT carries a time. Among receipts of the same date the highest AUTOID comes first.
        if (core::Status s = openTurnover(
                receipts, db, settings.year, unit, article, u"PDOK_DAT,PDOK_"_s + suffix,
                u" AND PDOK_DAT < ? AND PDOK_XX = 1 ORDER BY PDOK_DAT DESC,AUTOID DESC"_s,
                {dayAfter(day)});
            !s)
            return s.failure();
        if (hasRow(receipts)) {
            // A receipt that exists decides the price even when its price is zero; the DCIJ row is
            // used only when there is no receipt.
            receipts.moveFirst();
            return receipts.money(u"PDOK_"_s + suffix);
        }
    }
    core::Recordset row;
    if (core::Status s = openPriceListRow(row, db, unit, article, u"DCIJ_"_s + suffix); !s)
        return s.failure();
    if (!hasRow(row))
        return Money();
    row.moveFirst();
    return row.money(u"DCIJ_"_s + suffix);
}

} // namespace

core::Result<Decimal> GetStockFromTurnover(core::SyLibClsDataBase &db, int year,
                                           const QString &unit, const QString &article)
{
    core::Recordset rows;
    if (core::Status s = openTurnover(rows, db, year, unit, article, u"PDOK_XX,PDOK_KOL"_s,
                                      u" ORDER BY AUTOID"_s);
        !s)
        return s.failure();
    // No document is left out here, unlike in GetArticleStock, so a document already stored in the
    // turnover counts.
    return signedTurnover(rows, u"PDOK_XX"_s, u"PDOK_KOL"_s);
}

core::Result<Decimal> GetArticleStock(core::SyLibClsDataBase &db, const TradeSettings &settings,
                                      const QString &unit, const QString &kind, int number,
                                      const QString &article)
{
    core::Recordset rows;
    if (settings.DcfgTrgIzrzal == 2) {
        if (core::Status s =
                openTurnover(rows, db, settings.year, unit, article,
                             u"PDOK_ISP,PDOK_RBR,PDOK_XX,PDOK_KOL"_s, u" ORDER BY AUTOID"_s);
            !s)
            return s.failure();
        // Leaving out the document being entered gives the stock without its own lines, so
        // changing a saved document does not count its old quantities.
        return signedTurnover(rows, u"PDOK_XX"_s, u"PDOK_KOL"_s,
                              SkippedDocument{codeKey(kind, 3), number});
    }
    // In this branch `kind` and `number` play no part: DCIJ_ZAL is one stored figure that cannot
    // be split by document.
    if (core::Status s = openPriceListRow(rows, db, unit, article, u"DCIJ_ZAL"_s); !s)
        return s.failure();
    if (!hasRow(rows))
        return roundTo(Decimal(), 3);
    rows.moveFirst();
    return roundTo(singleOf(rows.value(u"DCIJ_ZAL"_s)), 3);
}

core::Result<Decimal> GetPosReceiptArticleQuantity(core::SyLibClsDataBase &db, const QDate &day,
                                                   const QString &unit, const QString &kind,
                                                   int number, int line, const QString &article)
{
    // The rows live in a table named after the day, so `day` selects the table and is not a
    // condition in the query.
    const QString table = core::dayTableName(day);
    core::Recordset rows;
    if (core::Status s =
            openTradeRead(rows, db, table,
                          u"SELECT PPOS_BLR,PPOS_XX,PPOS_KOL FROM "_s + table +
                              u" WHERE PPOS_JED = ? AND PPOS_ISP = ? AND PPOS_RBR "
                              u"= ? AND PPOS_ART = ? AND PPOS_BLR <> ? ORDER BY "
                              u"AUTOID"_s,
                          {codeKey(unit, 4), codeKey(kind, 3), number, codeKey(article, 25), line},
                          TradeReadFailed);
        !s)
        return s.failure();
    // The line being entered is excluded by PPOS_BLR in the query, because SkippedDocument reads
    // PDOK columns that this set lacks. The sum keeps the sign StockSign gives each row.
    return signedTurnover(rows, u"PPOS_XX"_s, u"PPOS_KOL"_s);
}

core::Result<Decimal> GetReservedQuantity(core::SyLibClsDataBase &db, int year, const QString &unit,
                                          const QString &article)
{
    return quantityOnAuxiliaryDocuments(db, year, unit, article, u"REZERVACIJA"_s);
}

core::Result<Decimal> GetOrderedQuantity(core::SyLibClsDataBase &db, int year, const QString &unit,
                                         const QString &article)
{
    return quantityOnAuxiliaryDocuments(db, year, unit, article, u"NARUDZBA"_s);
}

core::Result<Decimal> GetOpenSupplierOrderQuantity(core::SyLibClsDataBase &db,
                                                   const QString &article)
{
    core::Recordset rows;
    // There is no condition on the unit, so the result covers the article's rows for all units
    // together.
    if (core::Status s = openTradeRead(rows, db, u"DOBPNAR"_s,
                                       u"SELECT DOBPNAR_KOL,DOBPNAR_IUKK FROM DOBPNAR WHERE "
                                       u"DOBPNAR_ART = ? ORDER BY DOBPNAR_ART,DOBPNAR_DAT,AUTOID"_s,
                                       {codeKey(article, 25)}, TradeReadFailed);
        !s)
        return s.failure();
    Decimal total;
    // Each row adds DOBPNAR_KOL less DOBPNAR_IUKK, for example 10 and 4 add 6. A negative
    // difference is kept and lowers the total.
    if (rows.isOpen())
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext())
            total = total + singleOf(rows.value(u"DOBPNAR_KOL"_s)) -
                    singleOf(rows.value(u"DOBPNAR_IUKK"_s));
    return roundTo(total, 3);
}

core::Result<Money> GetAveragePurchasePrice(core::SyLibClsDataBase &db, int year,
                                            const QString &unit, const QString &kind, int number,
                                            const QString &article)
{
    core::Recordset row;
    if (core::Status s = openPriceListRow(row, db, unit, article, u"DCIJ_NC"_s); !s)
        return s.failure();
    // Holds the best price known so far: first DCIJ_NC, then the PDOK_NC of the latest receipt
    // read, and finally the average when there is a quantity to divide by.
    Money price;
    if (hasRow(row)) {
        row.moveFirst();
        price = row.money(u"DCIJ_NC"_s);
    }
    core::Recordset receipts;
    if (core::Status s = openTurnover(receipts, db, year, unit, article,
                                      u"PDOK_ISP,PDOK_RBR,PDOK_KOL,PDOK_NC,PDOK_NV"_s,
                                      u" AND PDOK_XX = 1 ORDER BY AUTOID"_s);
        !s)
        return s.failure();
    Decimal quantity;
    Money value;
    const SkippedDocument skipped{codeKey(kind, 3), number};
    if (receipts.isOpen())
        for (receipts.moveFirst(); !receipts.isEOF(); receipts.moveNext()) {
            // Skipping comes before `price` is set, so the document being entered affects neither
            // the average nor the fallback price.
            if (skipped.holds(receipts))
                continue;
            price = receipts.money(u"PDOK_NC"_s);
            quantity = quantity + roundTo(singleOf(receipts.value(u"PDOK_KOL"_s)), 3);
            // Values are rounded to 2 places before adding, and an amount that cannot be held ends
            // the call with a failure naming the article.
            const std::optional<Money> rounded = receipts.money(u"PDOK_NV"_s).roundedHalfEven(2);
            const std::optional<Money> sum =
                rounded ? Money::checkedAdd(value, *rounded) : std::nullopt;
            if (!sum)
                return core::amountTooLarge(u"GetAveragePurchasePrice: "_s + article);
            value = *sum;
        }
    // Guards the division, and matters even when receipts exist: quantities 5 and -5 sum to zero,
    // and the last PDOK_NC then stays as the price. Otherwise receipts of 10 worth 50.00 and 5
    // worth 40.00 give 90.00 / 15 = 6.00.
    if (!quantity.isZero()) {
        const std::optional<Decimal> average = Decimal::divide(value.toDecimal(), quantity, 2);
        const std::optional<Money> asMoney = average ? Money::fromDecimal(*average) : std::nullopt;
        if (!asMoney)
            return core::amountTooLarge(u"GetAveragePurchasePrice: "_s + article);
        price = *asMoney;
    }
    // The average already has 2 places; this rounding is for the fallback prices, which come
    // straight from the tables.
    const std::optional<Money> result = price.roundedHalfEven(2);
    if (!result)
        return core::amountTooLarge(u"GetAveragePurchasePrice: "_s + article);
    return *result;
}

core::Result<Money> GetLastPriceWithTax(core::SyLibClsDataBase &db, const TradeSettings &settings,
                                        const QString &unit, const QString &article,
                                        const QDate &day)
{
    return lastPrice(db, settings, unit, article, day, u"CSP"_s);
}

core::Result<Money> GetLastPriceWithoutTax(core::SyLibClsDataBase &db,
                                           const TradeSettings &settings, const QString &unit,
                                           const QString &article, const QDate &day)
{
    return lastPrice(db, settings, unit, article, day, u"CBP"_s);
}

core::Result<std::array<Decimal, 10>> GetStockByVariant(core::SyLibClsDataBase &db, int year,
                                                        const QString &unit, const QString &article)
{
    std::array<Decimal, 10> variants{};
    QString columns = u"PDOK_XX"_s;
    // Builds PDOK_V01 to PDOK_V10; the padding to two digits matters only for 1 to 9.
    for (int k = 1; k <= 10; ++k)
        columns += u",PDOK_V"_s + QString::number(k).rightJustified(2, u'0');
    core::Recordset rows;
    if (core::Status s = openTurnover(rows, db, year, unit, article, columns,
                                      u" ORDER BY PDOK_DAT,PDOK_XX,AUTOID"_s);
        !s)
        return s.failure();
    if (rows.isOpen())
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
            const Decimal sign = Decimal::fromInt(StockSign(rows.value(u"PDOK_XX"_s).toInt()));
            // Values are read by position in the select list, where PDOK_XX is column 0, so
            // variant k sits at k + 1. Adding a column in front of the variants would shift them
            // all.
            for (int k = 0; k < 10; ++k)
                variants[std::size_t(k)] =
                    variants[std::size_t(k)] + roundTo(sign * singleOf(rows.value(k + 1)), 3);
        }
    return variants;
}

} // namespace zorvu::trade
