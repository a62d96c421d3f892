/*
 * Gives tests a small company database for 2024 and a vocabulary for filling and reading it. SetUp
 * creates the tables, sets the working year and adds unit 01, so it has to finish before a helper
 * touches a table. The writers unit(), line() and header() go through insert(), which blanks a new
 * row before setting the named fields. The readers amounts(), values() and calculatedTo() turn
 * rows into short strings, so a test can compare a whole result in one line and see both sides
 * when it fails.
 */
#pragma once

#include "../masterdata/masterdatafixture.h"

#include <trade/engine/purchasevalue.h>

#include <common/engine/recordhelpers.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

#include <initializer_list>
#include <utility>

namespace zorvu::test {

// A company of working year 2024 on either engine, open as the process's company, with the
// tables of the purchase-value calculation and the business unit 01 ("PROS", never
// calculated).
class PurchaseValueTest : public MasterDataTest
{
protected:
    using Values = std::initializer_list<std::pair<QString, QVariant>>;

    void SetUp() override
    {
        MasterDataTest::SetUp();
        // A skip or fatal assertion inside the base SetUp returns only from that function, so the
        // state is asked here before anything is created.
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE012", "TABLE104", "TABLE121", "TABLE125", "TABLE241", "TABLE242"});
        core::SyLibClsCompany &company = *services().services().CurrentCompany;
        // Both pairs of bounds are text in day.month.year order and span the whole of 2024.
        company.CompanyGodROd = company.CompanyROd = QStringLiteral("01.01.2024");
        company.CompanyGodRDo = company.CompanyRDo = QStringLiteral("31.12.2024");
        unit(QStringLiteral("01"), 1);
    }

    // Midnight, so the stored value carries a date with no time part.
    static QVariant day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }
    static QVariant amount(const char *text)
    {
        // The variant holds a core::Money, not text or a double; amounts() looks for that same
        // type when reading back.
        return QVariant::fromValue(core::Money::parse(QString::fromLatin1(text)).value());
    }

    // Adds a row of `table`: every field at its empty value, then `values`.
    void insert(const QString &table, Values values)
    {
        core::Recordset rs;
        // The condition matches no row: the recordset opens empty but with the table's columns,
        // which is enough for addNew(). A failed ASSERT leaves only insert(), and the calling test
        // goes on with the failure recorded.
        ASSERT_TRUE(
            rs.open(db(), QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"),
                    {}, core::LockType::Optimistic));
        // The blanks must come before the loop below, or they would overwrite the values given.
        ASSERT_TRUE(rs.addNew() && common::sy_util::InitRecordFields(rs));
        for (const auto &[name, value] : values)
            ASSERT_TRUE(rs.setValue(name, value)) << name.toStdString();
        ASSERT_TRUE(rs.update()) << rs.lastError().description.toStdString();
    }

    // Methods 1, 2 and 3 show in the form as PROS, FIFO and PLAN. With calculatedTo left null the
    // unit counts as not yet calculated, and calculatedTo() reads it as "|".
    void unit(const QString &code, int method, const QVariant &calculatedTo = QVariant(),
              int type = 5)
    {
        insert(QStringLiteral("PJED"),
               {{QStringLiteral("PJED_SIF"), code},
                {QStringLiteral("PJED_NAZ"), QStringLiteral("Jedinica ") + code},
                {QStringLiteral("PJED_MNV"), method},
                {QStringLiteral("PJED_TIP"), type},
                {QStringLiteral("PJED_ONV"), calculatedTo}});
    }

    // A stock line of PDOK2024: document unit/kind/number, date, movement, article, quantity,
    // stored price and value.
    void line(const QString &unit, const QString &kind, int number, const QVariant &date,
              int direction, const QString &article, float quantity, const char *price = "0",
              const char *value = "0")
    {
        // The tests use direction 1 for receipts and 2 for issues. An issue is entered with price
        // and value at 0, so a non-zero amount read later came from the calculation. The order of
        // calls matters, since values() returns lines in entry order.
        insert(QStringLiteral("PDOK2024"), {{QStringLiteral("PDOK_JED"), unit},
                                            {QStringLiteral("PDOK_ISP"), kind},
                                            {QStringLiteral("PDOK_RBR"), number},
                                            {QStringLiteral("PDOK_DAT"), date},
                                            {QStringLiteral("PDOK_XX"), direction},
                                            {QStringLiteral("PDOK_VP"), QStringLiteral("R")},
                                            {QStringLiteral("PDOK_ART"), article},
                                            {QStringLiteral("PDOK_KOL"), quantity},
                                            {QStringLiteral("PDOK_NC"), amount(price)},
                                            {QStringLiteral("PDOK_NV"), amount(value)}});
    }

    void header(const QString &unit, const QString &kind, int number, const char *value)
    {
        // The date is fixed at 02.01.2024 and ZDOK_BPI stays blank; a test that needs either
        // otherwise inserts its own header row.
        insert(QStringLiteral("ZDOK2024"), {{QStringLiteral("ZDOK_JED"), unit},
                                            {QStringLiteral("ZDOK_ISP"), kind},
                                            {QStringLiteral("ZDOK_RBR"), number},
                                            {QStringLiteral("ZDOK_DAT"), day(2024, 1, 2)},
                                            {QStringLiteral("ZDOK_NV"), amount(value)}});
    }

    // The amounts of `columns` of the rows of `sql`, each row "a/b": prices with 4 places,
    // values with 2.
    QStringList amounts(const QString &sql,
                        std::initializer_list<std::pair<const char *, int>> columns)
    {
        core::Recordset rs;
        // EXPECT instead of ASSERT, because ASSERT cannot be used in a function that returns a
        // value. After a failed open the isOpen() test below ends the loop and the result is an
        // empty list.
        EXPECT_TRUE(rs.open(db(), sql)) << sql.toStdString();
        QStringList result;
        for (rs.moveFirst(); rs.isOpen() && !rs.isEOF(); rs.moveNext()) {
            QStringList row;
            for (const auto &[column, places] : columns) {
                const QVariant v = rs.value(QString::fromLatin1(column));
                // An amount may arrive as Money or as another numeric type; the second case goes
                // through a double, so both print alike.
                const core::Money money = v.metaType() == QMetaType::fromType<core::Money>()
                                              ? v.value<core::Money>()
                                              : core::Money::fromStoredDouble(v.toDouble());
                // With places 4 and 2, a price of 3.3333 and a value of 10 give "3.3333/10.00".
                row << money.toPlain(places);
            }
            result << row.join(u'/');
        }
        return result;
    }

    // The stock lines of an article in unit order and entry order, "price/value".
    QStringList values(const QString &article)
    {
        // AUTOID keeps entry order inside a unit, so for an article held in one unit at(1) is the
        // second line the test added.
        return amounts(QStringLiteral("SELECT PDOK_NC,PDOK_NV FROM PDOK2024 WHERE PDOK_ART = '") +
                           article + QStringLiteral("' ORDER BY PDOK_JED,AUTOID"),
                       {{"PDOK_NC", 4}, {"PDOK_NV", 2}});
    }

    // PJED_ONV of a unit as "dd.MM.yyyy" (empty when none) and PJED_ONV2.
    QString calculatedTo(const QString &code)
    {
        core::Recordset rs;
        EXPECT_TRUE(rs.open(db(), QStringLiteral("SELECT PJED_ONV,PJED_ONV2 FROM PJED WHERE "
                                                 "PJED_SIF = '") +
                                      code + u'\''));
        // A missing row gets its own text, so it cannot be mistaken for a unit without a date,
        // which gives "|".
        if (rs.recordCount() == 0)
            return QStringLiteral("<no unit>");
        rs.moveFirst();
        const QVariant onv = rs.value(QStringLiteral("PJED_ONV"));
        // The column may come back as a date-time or as a plain date. A null becomes an invalid
        // QDate, which prints as an empty string.
        const QDate date =
            onv.metaType().id() == QMetaType::QDateTime ? onv.toDateTime().date() : onv.toDate();
        return date.toString(QStringLiteral("dd.MM.yyyy")) + u'|' +
               rs.text(QStringLiteral("PJED_ONV2"));
    }

    QByteArray errorLog()
    {
        // The file is read anew on each call, so entries written since the last call are included.
        return readFileBytes(
            QDir(services().programFolder()).filePath(QStringLiteral("ERRORLOG.TXT")));
    }

public:
    // A progress line without its "[hh:mm:ss]   " stamp.
    static QString unstamped(QString line)
    {
        static const QRegularExpression stamp(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\]   "));
        // A line without the stamp fails the test but is still returned, unchanged. "[12:34:56]
        // Kraj" becomes "Kraj"; the three spaces after the bracket are part of the stamp.
        EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
        return line.remove(stamp);
    }
};

} // namespace zorvu::test
