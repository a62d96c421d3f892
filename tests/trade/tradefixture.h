#pragma once

#include <trade/engine/tradebasics.h>

#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <common/engine/recordhelpers.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/enginefixture.h>
#include <support/testsupport.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace zorvu::test {

using Row = std::initializer_list<std::pair<QString, QVariant>>;

inline QVariant money(const char *text)
{
    return QVariant::fromValue(core::Money::parse(QString::fromLatin1(text)).value());
}

inline core::Money amount(const char *text)
{
    return core::Money::parse(QString::fromLatin1(text)).value();
}

inline QVariant day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// A database of either engine with the trade tables of working year 2024 made from their
// definitions, rows written through the recordset and read back by a statement.
class TradeTest : public EngineTest
{
protected:
    static constexpr int Year = 2024;

    // A skipped or failed engine set-up leaves no database, while a suite's own set-up goes
    // on after it: the helpers that write then do nothing.
    static bool noDatabase() { return IsSkipped() || HasFatalFailure(); }

    trade::TradeSettings settings() const
    {
        trade::TradeSettings s;
        s.year = Year;
        s.user = QStringLiteral("ivo");
        return s;
    }

    // Makes the tables of the given codes ("TABLE242" ...) in working year 2024.
    void make(std::initializer_list<const char *> codes)
    {
        if (noDatabase())
            return;
        schema::TableRunSettings s;
        s.ScfgChecktableexist = 1;
        s.CompanyGod = Year;
        for (const char *code : codes)
            ASSERT_TRUE(schema::TableByCode(db(), QString::fromLatin1(code), QString(), s)) << code;
    }

    // Adds a row: every field empty, then the values given.
    void insert(const QString &table, Row values)
    {
        if (noDatabase())
            return;
        core::Recordset rs;
        ASSERT_TRUE(
            rs.open(db(), QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"),
                    {}, core::LockType::Optimistic));
        ASSERT_TRUE(rs.addNew() && common::sy_util::InitRecordFields(rs));
        for (const auto &[name, value] : values)
            ASSERT_TRUE(rs.setValue(name, value)) << name.toStdString();
        ASSERT_TRUE(rs.update()) << rs.lastError().description.toStdString();
    }

    // A stock line of PDOK2024.
    void stockLine(const QString &kind, int number, const QVariant &date, int direction,
                   const QString &article, float quantity, Row prices = {},
                   const QString &unit = QStringLiteral("0001"),
                   const QString &vp = QStringLiteral("R"))
    {
        if (noDatabase())
            return;
        core::Recordset rs;
        ASSERT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM PDOK2024 WHERE 1 = 0"), {},
                            core::LockType::Optimistic));
        ASSERT_TRUE(rs.addNew() && common::sy_util::InitRecordFields(rs));
        const std::pair<QString, QVariant> key[] = {
            {QStringLiteral("PDOK_JED"), unit},     {QStringLiteral("PDOK_ISP"), kind},
            {QStringLiteral("PDOK_RBR"), number},   {QStringLiteral("PDOK_DAT"), date},
            {QStringLiteral("PDOK_XX"), direction}, {QStringLiteral("PDOK_VP"), vp},
            {QStringLiteral("PDOK_ART"), article},  {QStringLiteral("PDOK_KOL"), quantity},
        };
        for (const auto &[name, value] : key)
            ASSERT_TRUE(rs.setValue(name, value)) << name.toStdString();
        for (const auto &[name, value] : prices)
            ASSERT_TRUE(rs.setValue(name, value)) << name.toStdString();
        ASSERT_TRUE(rs.update()) << rs.lastError().description.toStdString();
    }

    // Makes the insert of a `table` row whose `column` holds `value` fail from now on, so a
    // run can fail after it has written other rows.
    void refuseRow(const QString &table, const QString &column, const QString &value)
    {
        const QString condition = QStringLiteral("NEW.%1 = '%2'").arg(column.toLower(), value);
        if (server()) {
            exec(db(), QStringLiteral("CREATE FUNCTION refuse_trade_row() RETURNS trigger AS $$ "
                                      "BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"));
            exec(db(), QStringLiteral("CREATE TRIGGER refuse_trade BEFORE INSERT ON %1 FOR EACH "
                                      "ROW WHEN (%2) EXECUTE FUNCTION refuse_trade_row()")
                           .arg(table, condition));
        } else {
            exec(db(), QStringLiteral("CREATE TRIGGER refuse_trade BEFORE INSERT ON %1 WHEN %2 "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                           .arg(table, condition));
        }
    }

    // What the error log holds so far.
    QByteArray errorLog()
    {
        return readFileBytes(
            QDir(services().programFolder()).filePath(QStringLiteral("ERRORLOG.TXT")));
    }

    // The first row's value of `column` in `sql`; invalid when there is no row.
    QVariant valueOf(const QString &sql, const QString &column)
    {
        core::Recordset rs;
        EXPECT_TRUE(rs.open(db(), sql)) << sql.toStdString();
        if (rs.recordCount() == 0)
            return {};
        rs.moveFirst();
        return rs.value(column);
    }

    // A DCIJ field of the unit's and article's row as text: amounts with 2 places,
    // quantities and rates as their shortest decimal with 3 places, dates "dd.MM.yyyy".
    QString priceList(const QString &unit, const QString &article, const QString &field)
    {
        core::Recordset rs;
        EXPECT_TRUE(rs.open(db(),
                            QStringLiteral("SELECT * FROM DCIJ WHERE DCIJ_JED = ? AND "
                                           "DCIJ_ART = ?"),
                            {unit, article}));
        if (rs.recordCount() == 0)
            return QStringLiteral("<no row>");
        rs.moveFirst();
        return shown(rs.value(field));
    }

    static QString shown(const QVariant &v)
    {
        if (v.metaType() == QMetaType::fromType<core::Money>())
            return v.value<core::Money>().toPlain(2);
        if (v.metaType().id() == QMetaType::Float || v.metaType().id() == QMetaType::Double)
            return core::Decimal::fromFloatShortest(v.toFloat()).rounded(3).toString();
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
        return v.toString();
    }
};

} // namespace zorvu::test
