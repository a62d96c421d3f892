#pragma once

#include <core/engine/result.h>

#include <QString>
#include <QVariant>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::common {

// Whether `table` already holds a row whose `keyField` equals `key`. A text key is bound as
// core::boundKey(key, width) gives it (padded or cut to the column's width, then right-
// trimmed); a number key is bound as it is. Fails when a name is not a plain identifier or
// the statement fails; nothing is written.
[[nodiscard]] core::Result<bool> keyExists(core::SyLibClsDataBase &db, const QString &table,
                                           const QString &keyField, const QVariant &key, int width);

} // namespace zorvu::common
