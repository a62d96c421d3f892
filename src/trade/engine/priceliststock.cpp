/*
 * Keeps the quantity column of the price list in step with trade documents. Edited lines arrive as
 * old and new quantities and are applied as a signed difference, while a refresh overwrites the
 * row with a stock computed from the year's turnover. Both ways end in one helper that updates the
 * row of the unit and article or adds it with the article's tax data. Each batch runs inside one
 * transaction, so a line that fails also undoes the lines before it.
 */
#include "priceliststock.h"

#include "stockquantities.h"

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>
#include <core/engine/sqlstatement.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

namespace {

// The tax group of the article and the sum of the group's two rates; empty and 0 where
// either is missing.
core::Result<std::pair<QString, Decimal>> articleTaxGroup(core::SyLibClsDataBase &db,
                                                          const QString &article)
{
    core::Recordset art;
    if (Status s = openTradeRead(art, db, u"DART"_s,
                                 u"SELECT DART_SIF,DART_POR FROM DART WHERE DART_SIF = ? ORDER "
                                 u"BY AUTOID"_s,
                                 {codeKey(article, 25)}, PriceListUpdateFailed);
        !s)
        return s.failure();
    // An unknown article is not an error: the caller still adds its price list row, with an empty
    // group and rate 0.
    if (!art.isOpen() || art.recordCount() == 0)
        return std::pair<QString, Decimal>{QString(), Decimal()};
    art.moveFirst();
    const QString group = codeKey(art.text(u"DART_POR"_s), 3);
    core::Recordset rates;
    if (Status s = openTradeRead(rates, db, u"DPOR"_s,
                                 u"SELECT DPOR_SIF,DPOR_SP1,DPOR_SP2 FROM DPOR WHERE DPOR_SIF = "
                                 u"? ORDER BY AUTOID"_s,
                                 {group}, PriceListUpdateFailed);
        !s)
        return s.failure();
    // A group without a rate row keeps its code and gets rate 0.
    if (!rates.isOpen() || rates.recordCount() == 0)
        return std::pair<QString, Decimal>{group, Decimal()};
    rates.moveFirst();
    // The two rates are added, so 13 and 3 give 16.
    return std::pair<QString, Decimal>{group, singleOf(rates.value(u"DPOR_SP1"_s)) +
                                                  singleOf(rates.value(u"DPOR_SP2"_s))};
}

// Sets the stock of the unit's and article's row to `stock`, or to the row's stock plus
// `change` when `change` is given; adds a missing row with the article's tax group and the
// stock (or the change) as its quantity.
Status writeStock(core::SyLibClsDataBase &db, const QString &unit, const QString &article,
                  const Decimal &quantity, bool isChange)
{
    core::Recordset row;
    if (Status s = openPriceListRowForUpdate(row, db, unit, article); !s)
        return s;
    if (row.recordCount() > 0) {
        row.moveFirst();
        const Decimal current = singleOf(row.value(u"DCIJ_ZAL"_s));
        // A change is added to the stored stock (12.5 with -2.25 gives 10.25); otherwise the
        // quantity replaces it.
        const Decimal stock = roundTo(isChange ? current + quantity : quantity, 3);
        // The comparison comes after rounding, so a change of 0.0004 on a stock of 5 writes
        // nothing.
        if (stock == current)
            return {};
        if (Status s = setRowValue(row, u"DCIJ_ZAL"_s, toSingle(stock), PriceListUpdateFailed); !s)
            return s;
        if (Status s =
                setRowValue(row, u"DCIJ_TIMESTAMP"_s, priceListTimestamp(), PriceListUpdateFailed);
            !s)
            return s;
        return saveRow(row, PriceListUpdateFailed);
    }
    // The tax data is read before the new row is begun, so a failed read returns with no
    // half-filled row pending.
    const auto tax = articleTaxGroup(db, article);
    if (!tax)
        return tax.failure();
    if (Status s = addEmptyRow(row, PriceListUpdateFailed); !s)
        return s;
    // The quantity is stored as it comes in, so a change of -3 for an article without a row starts
    // that row at -3. No price columns are set here.
    const std::pair<QString, QVariant> values[] = {
        {u"DCIJ_JED"_s, codeKey(unit, 4)},
        {u"DCIJ_ART"_s, codeKey(article, 25)},
        {u"DCIJ_POR"_s, tax.value().first},
        {u"DCIJ_STP"_s, toSingle(tax.value().second)},
        {u"DCIJ_ZAL"_s, toSingle(roundTo(quantity, 3))},
        {u"DCIJ_TIMESTAMP"_s, priceListTimestamp()},
    };
    for (const auto &[name, value] : values)
        if (Status s = setRowValue(row, name, value, PriceListUpdateFailed); !s)
            return s;
    return saveRow(row, PriceListUpdateFailed);
}

} // namespace

Status ApplyStockChangesToPriceList(core::SyLibClsDataBase &db,
                                    const std::vector<StockChange> &changes, int kindType)
{
    if (changes.empty())
        return {};
    // The sign multiplies new minus old: for a type that takes off, a line edited from 5 to 8
    // gives -3, and a removed line of 5 gives +5. With sign 0 the existing rows stay as they are,
    // but a missing row is still added with quantity 0.
    const Decimal sign = Decimal::fromInt(StockSign(kindType));
    Status s = inTradeTransaction(db, PriceListUpdateFailed, [&]() -> Status {
        for (const StockChange &c : changes) {
            if (c.article.trimmed().isEmpty() || c.oldQuantity == c.newQuantity)
                continue;
            // Both floats become decimals before the subtraction, so the difference is taken in
            // decimal and not in binary. Two changes of one article add up, because the row is
            // opened anew for each.
            const Decimal change = sign * (Decimal::fromFloatShortest(c.newQuantity) -
                                           Decimal::fromFloatShortest(c.oldQuantity));
            if (Status w = writeStock(db, c.unit, c.article, change, true); !w)
                return w;
        }
        return {};
    });
    if (!s)
        return logTradeFailure(u"ApplyStockChangesToPriceList"_s, s.failure());
    return s;
}

Status RefreshPriceListStock(core::SyLibClsDataBase &db, const TradeSettings &settings,
                             const std::vector<StockLine> &lines)
{
    if (lines.empty())
        return {};
    Status s = inTradeTransaction(db, PriceListUpdateFailed, [&]() -> Status {
        for (const StockLine &line : lines) {
            // Lines of other kinds are passed over without ending the batch.
            if (!isPriceListKind(line.kind))
                continue;
            const auto stock = GetStockFromTurnover(db, settings.year, line.unit, line.article);
            if (!stock)
                return stock.failure();
            // The stock is written as an absolute value, so an article that occurs in several
            // lines is not counted twice.
            if (Status w = writeStock(db, line.unit, line.article, stock.value(), false); !w)
                return w;
        }
        return {};
    });
    if (!s)
        return logTradeFailure(u"RefreshPriceListStock"_s, s.failure());
    return s;
}

int GetDocumentKindStockSign(core::SyLibClsDataBase &db, const QString &kind)
{
    core::Recordset rows;
    // The checks run left to right, so the record count is asked only of a recordset that was read
    // and is open.
    if (Status s = openTradeRead(rows, db, u"RISP"_s,
                                 u"SELECT RISP_TIP FROM RISP WHERE RISP_SIF = ? ORDER BY AUTOID"_s,
                                 {codeKey(kind, 3)}, TradeReadFailed);
        !s || !rows.isOpen() || rows.recordCount() == 0)
        return 0;
    rows.moveFirst();
    return StockSign(rows.value(u"RISP_TIP"_s).toInt());
}

void ClearSixInputs(QVariant *first, QVariant *second, QVariant *third, QVariant *fourth,
                    QVariant *fifth, QVariant *sixth)
{
    for (QVariant *input : {first, second, third, fourth, fifth, sixth})
        if (input)
            *input = 0;
}

void EmptyProcedure(const QString &unit, const QString &text)
{
    Q_UNUSED(unit);
    Q_UNUSED(text);
}

} // namespace zorvu::trade
