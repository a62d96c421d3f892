#pragma once

#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/sylibclsdatabase.h>
#include <support/enginefixture.h>

#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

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
