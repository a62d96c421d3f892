#pragma once

#include <core/engine/result.h>

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

namespace zorvu::core {
class Recordset;
}

namespace zorvu::travel {

// The kind of editor input that shows a field of the travel order.
enum class OrderInputKind { None, Text, Memo, Number, Date, Time, Check };

// One field of the travel order (`PNAL<yyyy>`): name, type code and width as the registered
// table definition gives them, and the editor input that shows it with its caption (empty
// input: the editor neither shows nor loads the field).
struct OrderField
{
    QString name;
    int type = 0; // recordset type code (core::FieldType)
    int size = 0; // characters of a text field, else 0
    QString input;
    QString caption;
    OrderInputKind kind = OrderInputKind::None;
};

// The 244 fields of the travel order in table order. Empty when the definition of `PNAL` is
// not part of the program.
const std::vector<OrderField> &OrderRecord();
// The field of that name (case-blind), or null.
const OrderField *OrderRecordField(const QString &name);
// The fields the editor loads, in the order it fills their inputs: a value is loaded after
// the values its inputs' reactions are computed from, so a stored value wins.
const QStringList &OrderLoadSequence();

// The year's table of travel orders ("PNAL2025"); empty for a year that is no working year.
QString OrderTableName(int year);

// Makes `record` an in-memory set of the order's fields holding one row of empty values
// (the editor's copy of the order). False when the record is not defined.
bool OpenOrderRecord(core::Recordset &record);

// Copies the current row of a stored order into `record` (opened by OpenOrderRecord) as the
// editor shows it: trip days 0 become return - departure + 1, total hours 0 of a block its
// hours, block 1's empty JOPPD codes "17" and "4", exchange rate 0 of a block with a
// departure date 1, and the zero date of blocks 2 to 7 no date. Fields the row lacks stay
// empty.
void LoadStoredOrder(const core::Recordset &row, core::Recordset &record);

// Times of day are stored on 30.12.1899, so a stored 00:00 is the zero date, which the record
// layer reads as no date. Sets 00:00 in `record` for each time field that is empty there but
// holds a value in the stored row `autoId` of the year's table (read as stored through `db`),
// so only a time never entered stays empty.
[[nodiscard]] core::Status RestoreMidnightTimes(const QSqlDatabase &db, int year,
                                                const QVariant &autoId, core::Recordset &record);

// The prefix of per-diem block `block` (1..7): "PNAL_DN", "PNAL_DN2", ...
QString PerDiemPrefix(int block);
// The prefixes of transport row `row` (1..7) and other-cost row `row` (1..6).
QString TransportPrefix(int row);
QString OtherCostPrefix(int row);

} // namespace zorvu::travel
