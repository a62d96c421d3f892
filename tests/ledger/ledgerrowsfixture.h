#pragma once

#include <common/engine/recordhelpers.h>
#include <core/engine/recordset.h>
#include <support/enginefixture.h>

#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace zorvu::test {

using RowFields = std::vector<std::pair<QString, QVariant>>;

// An engine test that writes its fixture rows as the program does and can make a table refuse
// a write.
class LedgerRowsTest : public EngineTest
{
protected:
    // Adds a row to `table`: every field at its empty value, then `fields`.
    void addRow(const QString &table, const RowFields &fields)
    {
        core::Recordset rows;
        ASSERT_TRUE(rows.open(
            db(), QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"), {},
            core::LockType::Optimistic))
            << rows.lastError().description.toStdString();
        ASSERT_TRUE(rows.addNew());
        ASSERT_TRUE(common::sy_util::InitRecordFields(rows));
        for (const auto &[name, value] : fields)
            ASSERT_TRUE(rows.setValue(name, value))
                << name.toStdString() << ": " << rows.lastError().description.toStdString();
        ASSERT_TRUE(rows.update()) << rows.lastError().description.toStdString();
    }

    // A fixture trigger: `table` refuses an insert or update (`event`) while `condition` holds.
    void refuse(const QString &table, const QString &event, const QString &condition)
    {
        const QString name = QStringLiteral("refuse_") + table.toLower() + u'_' + event.toLower();
        if (server()) {
            exec(db(), QStringLiteral("CREATE FUNCTION ") + name +
                           QStringLiteral("() RETURNS trigger AS $$ BEGIN IF ") + condition +
                           QStringLiteral(" THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; "
                                          "END $$ LANGUAGE plpgsql"));
            exec(db(), QStringLiteral("CREATE TRIGGER ") + name + QStringLiteral(" BEFORE ") +
                           event + QStringLiteral(" ON ") + table +
                           QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION ") + name +
                           QStringLiteral("()"));
        } else {
            exec(db(), QStringLiteral("CREATE TRIGGER ") + name + QStringLiteral(" BEFORE ") +
                           event + QStringLiteral(" ON ") + table + QStringLiteral(" WHEN ") +
                           condition +
                           QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
    }
};

} // namespace zorvu::test
