#pragma once

#include <core/engine/recordset.h>
#include <core/engine/result.h>

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::masterdata {

using FieldValues = std::vector<std::pair<QString, QVariant>>;

// Opens the row of `table` whose `keyField` equals `key` (bound) for writing. When there is
// none and `addWhenMissing` is set, a new row with every field at its empty value becomes
// current. The answer tells whether the row existed.
core::Result<bool> openKeyedRow(core::SyLibClsDataBase &db, core::Recordset &rs,
                                const QString &table, const QString &keyField, const QVariant &key,
                                bool addWhenMissing = true);

// Sets the values on the current row and writes it; the failure names the table (`what`).
// With `asRead` the row is written only while the stored row still holds those values
// (Recordset::updateAsRead): another workstation's change fails with its own text.
core::Status writeRow(core::Recordset &rs, const FieldValues &values, const QString &what,
                      const QString &userText, const core::RowSnapshot *asRead = nullptr);

} // namespace zorvu::masterdata
