#pragma once

#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <support/enginefixture.h>
#include <support/goldencolumns.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>

namespace zorvu::test {

// A table of a module's definitions, as made with an empty name.
struct PinnedTable
{
    const char *code;
    const char *table; // as made in the working year with an empty name
    std::size_t columns;
    const char *indexColumns;
    bool key; // primary and unique
};

// A fresh database on either engine with the calls the table-definition tests share: run a
// table code in working year 2024, test a table, run a statement, read one column.
class SchemaTableTest : public EngineTest
{
protected:
    static schema::TableRunSettings settings(int check = 1, int structure = 0)
    {
        schema::TableRunSettings s;
        s.ScfgChecktableexist = check;
        s.OptTableStructure = structure;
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

    // The tables of the database, sorted.
    QStringList tableNames()
    {
        QStringList names;
        EXPECT_TRUE(db().dialect().tableNames(db().Connection(), &names, nullptr));
        names.sort();
        return names;
    }

    // The names of a table's indexes as they read back.
    QStringList indexNames(const QString &table)
    {
        core::IndexStruct indexes;
        EXPECT_TRUE(db().DatabaseTable_Indexes(table, &indexes)) << table.toStdString();
        QStringList names;
        for (const auto &i : indexes)
            names << i.name;
        return names;
    }

    // Runs `code` in working year `year` and checks `table`: its columns as its golden file (a
    // per-year table's without its year) and its one index, named the table and "1", on
    // `indexColumns` (read back in upper case), unique or not.
    void expectPinnedTable(const QString &code, const QString &table, const QString &indexColumns,
                           bool unique, int year = 2024)
    {
        schema::TableRunSettings s = settings();
        s.CompanyGod = year;
        ASSERT_TRUE(schema::TableByCode(db(), code, QString(), s));
        core::TableStruct columns;
        ASSERT_TRUE(db().DatabaseTable_Columns(table, &columns));
        const QString golden = table.endsWith(QString::number(year)) ? table.chopped(4) : table;
        EXPECT_TRUE(matchesGoldenColumns(golden, columns));
        core::IndexStruct indexes;
        ASSERT_TRUE(db().DatabaseTable_Indexes(table, &indexes));
        ASSERT_EQ(indexes.size(), 1u);
        EXPECT_EQ(indexes[0].name, table + u'1');
        EXPECT_EQ(indexes[0].columns.toUpper(), indexColumns);
        EXPECT_EQ(indexes[0].unique, unique);
        if (server()) { // SQLite holds a key as a unique index
            EXPECT_EQ(indexes[0].primary, unique);
        }
    }

    // expectPinnedTable for each table, with its column count as a check of its golden file.
    void expectPinnedTables(std::span<const PinnedTable> tables, int year = 2024)
    {
        for (const auto &c : tables) {
            const QString table = QString::fromLatin1(c.table);
            SCOPED_TRACE(c.code);
            expectPinnedTable(QString::fromLatin1(c.code), table,
                              QString::fromLatin1(c.indexColumns), c.key, year);
            EXPECT_EQ(columnsOf(table).size(), c.columns);
        }
    }

    // With the existence check off, every table's code answers true and nothing is made or
    // shown.
    void expectUntouchedWithCheckOff(std::span<const PinnedTable> tables, int year = 2024)
    {
        schema::TableRunSettings off = settings(0);
        off.CompanyGod = year;
        const QStringList before = tableNames();
        for (const auto &c : tables)
            EXPECT_TRUE(schema::TableByCode(db(), QString::fromLatin1(c.code), QString(), off))
                << c.code;
        EXPECT_EQ(tableNames(), before);
        EXPECT_TRUE(services().messages().shown.empty());
    }

    // A column a module reaches by its place (counted from 1), as it must read back.
    struct PinnedColumn
    {
        QString table;
        std::size_t position;
        core::TableFieldDef column;
    };

    void expectPinnedColumns(const std::vector<PinnedColumn> &pinned)
    {
        for (const auto &p : pinned)
            EXPECT_EQ(columnsOf(p.table).at(p.position - 1), p.column)
                << p.table.toStdString() << ' ' << p.position;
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
