#pragma once

#include "orderamounts.h"

#include <core/engine/fieldproblem.h>
#include <core/engine/recordset.h>
#include <core/engine/result.h>

#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::travel {

// The line amounts and advance of the editor's record (OpenOrderRecord): the seven per-diem
// amounts, seven transport amounts, six other-cost amounts and the advance.
OrderLines OrderLinesOf(const core::Recordset &record);

// The checks an order passes before it is saved, on the editor's record, in their order: the
// user's write right and the order date's year and posting period (their own messages, no
// field), number above 0, place, order date filled, employee number (its check's own message;
// read as 32 bits), means of transport, route, country, departure and return dates, return not
// before departure, end odometer not below start. The problem names the field to focus.
core::Validation ValidateOrder(const core::Recordset &record);

// What a save writes besides the record.
struct OrderSave
{
    int year = 0;
    bool adding = false;        // a new order: the first free number from the typed one on
    QString employeeName;       // the employee as shown; the first 40 characters are stored
    QString userLogin;          // who saves
    bool inTransaction = false; // the company's transaction switch is on
    core::RowSnapshot asRead;   // editing: the stored row as the editor loaded it
};

// Saves the editor's record into the year's table and gives the number it was saved under.
// Adding takes the first number at or above the record's own that is free for its
// sub-number, up to 999999; editing writes the row of the record's number and sub-number.
// Every field but AUTOID, PNAL_VDN, PNAL_COLOR, PNAL_BLA and PNAL_NAP is written: texts cut
// to their width, block 1's JOPPD pair into every block that has a country (empty codes into
// the others), the totals and the three subtotals from the line amounts, status 0 and the
// user. Editing writes only when the stored row still holds `save.asRead` in every column:
// a row another workstation changed or deleted since the editor loaded it is left as it is and
// the save fails with the conflict's own message. With inTransaction the whole search and
// write is one transaction. `lastTried` gets the last number looked at (also on failure).
core::Result<qint64> SaveOrder(core::SyLibClsDataBase &db, const core::Recordset &record,
                               const OrderSave &save, qint64 *lastTried = nullptr);

} // namespace zorvu::travel
