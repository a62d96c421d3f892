/*
 * Opens a single row by its key and writes a set of field values to it, for code that adds or
 * changes one row at a time. A caller first gets the row current through openKeyedRow, then hands
 * the same recordset to writeRow. Both put the statement, table or field in front of the failure's
 * detail.
 */
#include "keyedrow.h"

#include <core/engine/sylibclsdatabase.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

core::Result<bool> openKeyedRow(core::SyLibClsDataBase &db, core::Recordset &rs,
                                const QString &table, const QString &keyField, const QVariant &key,
                                bool addWhenMissing)
{
    // Table and field names cannot be bound as parameters, so they are joined into the text; only
    // the key is bound.
    const QString sql = u"SELECT * FROM "_s + table + u" WHERE "_s + keyField + u" = ?"_s;
    if (!rs.open(db, sql, {key}, core::LockType::Optimistic)) {
        core::Failure failure =
            core::recordsetFailure(rs.lastError(), u"Podatak se ne može spremiti."_s);
        failure.detail = sql + u": "_s + failure.detail;
        return failure;
    }
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        return true;
    }
    if (addWhenMissing && !rs.addNew()) {
        core::Failure failure =
            core::recordsetFailure(rs.lastError(), u"Podatak se ne može spremiti."_s);
        failure.detail = table + u": "_s + failure.detail;
        return failure;
    }
    // False means a new row is current when addWhenMissing is set, and no row at all otherwise.
    return false;
}

core::Status writeRow(core::Recordset &rs, const FieldValues &values, const QString &what,
                      const QString &userText, const core::RowSnapshot *asRead)
{
    for (const auto &[field, value] : values) {
        if (!rs.setValue(field, value)) {
            core::Failure failure = core::recordsetFailure(rs.lastError(), userText);
            failure.detail = what + u"."_s + field + u": "_s + failure.detail;
            // The pending edit is dropped so that the values already set do not stay on the
            // recordset; the failure is built first, from the error still held there.
            rs.cancelUpdate();
            return failure;
        }
    }
    if (!(asRead ? rs.updateAsRead(*asRead) : rs.update())) {
        core::Failure failure = core::recordsetFailure(rs.lastError(), userText);
        failure.detail = what + u": "_s + failure.detail;
        rs.cancelUpdate();
        return failure;
    }
    return {};
}

} // namespace zorvu::masterdata
