#pragma once

class QString;

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::common {
class DataGrid;
}

namespace zorvu::travel {

// Asks `question` with the current row of `grid` marked red and, on a yes, deletes the
// current row of `list`, inside a transaction on `db` when the options ask for one. A failed
// delete or commit is reported under `module`; the result is false then, and the caller
// requeries its list.
bool confirmAndDeleteRow(core::SyLibClsDataBase &db, core::Recordset &list, common::DataGrid &grid,
                         const QString &question, const QString &module);

} // namespace zorvu::travel
