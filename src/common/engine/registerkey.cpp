/*
 * Answers whether a key is already taken in a table, with one SELECT that binds the key and reads
 * at most its first row. The names are checked before they enter the statement's text, since they
 * cannot be bound.
 */
#include "registerkey.h"

#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/sqlstatement.h>

#include <QSqlError>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

core::Result<bool> keyExists(core::SyLibClsDataBase &db, const QString &table,
                             const QString &keyField, const QVariant &key, int width)
{
    const QString failed = u"Provjera šifre nije uspjela!"_s;
    if (!core::isValidTableName(table) || !core::isValidColumnName(keyField))
        return core::Failure{failed,
                             u"Neispravan naziv tablice ili polja: %1.%2"_s.arg(table, keyField)};
    core::SqlStatement q(db);
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT "_s + keyField + u" FROM "_s + table + u" WHERE "_s + keyField +
                   u" = ?"_s))
        return q.failure(failed);
    // Only a text key is fitted to the column width; for any other type width has no effect.
    q.addBindValue(
        key.typeId() == QMetaType::QString ? QVariant(core::boundKey(key.toString(), width)) : key);
    if (!q.exec())
        return q.failure(failed);
    return q.next();
}

} // namespace zorvu::common
