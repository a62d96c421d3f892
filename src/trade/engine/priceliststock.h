#pragma once

#include "tradebasics.h"

#include <core/engine/result.h>

#include <QString>
#include <QVariant>

#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::trade {

// A changed document line as the stock update takes it: its unit and article and its
// quantity before and after the edit (0 for a new, respectively a removed line).
struct StockChange
{
    QString unit;
    QString article;
    float oldQuantity = 0;
    float newQuantity = 0;
};

// A stock line whose article's stock is recomputed: its unit, article and article kind.
struct StockLine
{
    QString unit;
    QString article;
    QString kind; // PDOK_VP
};

// Applies the changes to DCIJ_ZAL, signed by the document kind's type (RISP_TIP: 1 and 4 add,
// 2 and 3 take off, any other 0) and rounded to 3 places; a missing row is added with the
// article's tax group and rate. A row whose stock stays is left with its timestamp. One
// transaction: a failure rolls back, is logged and returned.
core::Status ApplyStockChangesToPriceList(core::SyLibClsDataBase &db,
                                          const std::vector<StockChange> &changes, int kindType);
// Sets DCIJ_ZAL of each line's article (kinds "M", "R", "A", "G", "P" only) to its stock from
// the year's turnover, adding a missing row as above. One transaction, as above.
core::Status RefreshPriceListStock(core::SyLibClsDataBase &db, const TradeSettings &settings,
                                   const std::vector<StockLine> &lines);
// The stock sign of a document kind's type (RISP_TIP); 0 for a missing kind or a failed read.
int GetDocumentKindStockSign(core::SyLibClsDataBase &db, const QString &kind);

// Sets each of the six inputs given to 0; a null pointer is passed over.
void ClearSixInputs(QVariant *first, QVariant *second, QVariant *third, QVariant *fourth,
                    QVariant *fifth, QVariant *sixth);
// Kept for callers of the module that name it; does nothing.
void EmptyProcedure(const QString &unit, const QString &text);

} // namespace zorvu::trade
