#include "keyedrow.h"

#include <core/engine/sylibclsdatabase.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

core::Result<bool> openKeyedRow(core::SyLibClsDataBase &db, core::Recordset &rs,
                                const QString &table, const QString &keyField, const QVariant &key,
                                bool addWhenMissing)
{
    const QString sql = u"SELECT * FROM "_s + table + u" WHERE "_s + keyField + u" = ?"_s;
    if (!rs.open(db, sql, {key}, core::LockType::Optimistic))
        return core::Failure{u"Podatak se ne može spremiti."_s,
                             sql + u": "_s + rs.lastError().description};
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        return true;
    }
    if (addWhenMissing && !rs.addNew())
        return core::Failure{u"Podatak se ne može spremiti."_s,
                             table + u": "_s + rs.lastError().description};
    return false;
}

core::Status writeRow(core::Recordset &rs, const FieldValues &values, const QString &what,
                      const QString &userText)
{
    for (const auto &[field, value] : values) {
        if (!rs.setValue(field, value)) {
            const QString detail = what + u"."_s + field + u": "_s + rs.lastError().description;
            rs.cancelUpdate();
            return core::Failure{userText, detail};
        }
    }
    if (!rs.update()) {
        const QString detail = what + u": "_s + rs.lastError().description;
        rs.cancelUpdate();
        return core::Failure{userText, detail};
    }
    return {};
}

} // namespace zorvu::masterdata
