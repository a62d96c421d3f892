/*
 * Builds one INSERT from a list of column and value pairs: the names and one placeholder per pair
 * go into the statement, then the values are bound in the same order. Table and column names are
 * pasted in as text, since placeholders can stand only for values.
 */
#pragma once

#include <core/engine/sylibclsdatabase.h>

#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <utility>

namespace printfixture {

using Values = QList<std::pair<QString, QVariant>>;

// Inserts one row of bound values into `table`.
inline void insertRow(zorvu::core::SyLibClsDataBase &db, const QString &table, const Values &values)
{
    QStringList names, marks;
    for (const auto &v : values) {
        names << v.first;
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db.Connection());
    ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table, names.join(u','), marks.join(u','))));
    for (const auto &v : values)
        q.addBindValue(v.second);
    // A failed ASSERT leaves this function only; the calling test runs on.
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

} // namespace printfixture
