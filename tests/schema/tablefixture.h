#pragma once

#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/sylibclsdatabase.h>
#include <support/enginefixture.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace zorvu::test {

// A fresh database on either engine with the calls the table-definition tests share: run a
// table code in working year 2024, test a table, run a statement, read one column.
class SchemaTableTest : public EngineTest
{
protected:
    static schema::TableRunSettings settings(int check = 1)
    {
        schema::TableRunSettings s;
        s.ScfgChecktableexist = check;
        s.CompanyGod = 2024;
        return s;
    }

    bool run(const QString &code, const QString &name = QString(), int check = 1)
    {
        return schema::TableByCode(db(), code, name, settings(check));
    }

    bool exists(const QString &table)
    {
        return db().DatabaseTable_Exist2(db().Connection(), table);
    }

    // Runs a statement; true when it succeeded.
    bool tryExec(const QString &sql)
    {
        QSqlQuery q(db().Connection());
        return q.exec(sql);
    }

    QStringList column(const QString &sql)
    {
        QStringList values;
        QSqlQuery q(db().Connection());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next())
            values << q.value(0).toString();
        return values;
    }

    // An index of `table` by its name; nothing when there is none.
    std::optional<core::TableIndexDef> indexNamed(const QString &table, const QString &name)
    {
        core::IndexStruct indexes;
        EXPECT_TRUE(db().DatabaseTable_Indexes(table, &indexes));
        const auto it = std::find_if(indexes.cbegin(), indexes.cend(),
                                     [&](const auto &i) { return i.name == name; });
        return it == indexes.cend() ? std::nullopt : std::optional(*it);
    }

    // The rows of a statement on `database`, each row's values joined by "|" (null as empty).
    static QStringList statementRows(core::SyLibClsDataBase &database, const QString &sql)
    {
        QStringList result;
        QSqlQuery q(database.Connection());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            result << row.join(u'|');
        }
        return result;
    }

    // The table's columns as they read back.
    core::TableStruct columnsOf(const QString &table)
    {
        core::TableStruct columns;
        EXPECT_TRUE(db().DatabaseTable_Columns(table, &columns)) << table.toStdString();
        return columns;
    }

    // True when a message shown so far contains `text`.
    bool shown(const QString &text)
    {
        for (const auto &m : services().messages().shown)
            if (m.prompt.contains(text))
                return true;
        return false;
    }
};

} // namespace zorvu::test
