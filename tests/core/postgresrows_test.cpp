#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

#include <support/enginefixture.h>

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

using namespace zorvu::core;
using namespace zorvu::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Everything about a value a caller can tell apart: its type, its null mark, and its content,
// a date and time with its kind of time and offset, a double by its bits (NaN and -0 too), a text
// and bytes with their null mark. Empty when the two are the same; else both described.
std::string difference(const QVariant &expected, const QVariant &actual)
{
    bool same = expected.metaType() == actual.metaType() && expected.isNull() == actual.isNull();
    if (same) {
        switch (expected.metaType().id()) {
        case QMetaType::Double:
            same = std::bit_cast<std::uint64_t>(expected.toDouble()) ==
                   std::bit_cast<std::uint64_t>(actual.toDouble());
            break;
        case QMetaType::QDateTime: {
            const QDateTime e = expected.toDateTime();
            const QDateTime a = actual.toDateTime();
            same = e.isValid() == a.isValid() && e.timeSpec() == a.timeSpec() &&
                   e.date() == a.date() && e.time() == a.time() &&
                   (!e.isValid() || e.offsetFromUtc() == a.offsetFromUtc());
            break;
        }
        case QMetaType::QString:
            same = expected.toString().isNull() == actual.toString().isNull() && expected == actual;
            break;
        case QMetaType::QByteArray:
            same = expected.toByteArray().isNull() == actual.toByteArray().isNull() &&
                   expected == actual;
            break;
        default:
            same = expected == actual;
        }
    }
    if (same)
        return {};
    const auto describe = [](const QVariant &v) {
        QString text = QString::fromLatin1(v.typeName() ? v.typeName() : "invalid");
        if (v.isNull())
            return text + u" null"_s;
        if (v.metaType().id() == QMetaType::QDateTime)
            return text + u' ' + v.toDateTime().toString(Qt::ISODateWithMs) + u" kind "_s +
                   QString::number(v.toDateTime().timeSpec());
        if (v.metaType().id() == QMetaType::QByteArray)
            return text + u' ' + QString::fromLatin1(v.toByteArray().left(40).toHex());
        return text + u' ' + v.toString().left(60);
    };
    return (u"expected "_s + describe(expected) + u", got "_s + describe(actual)).toStdString();
}

// The process's local time zone (QDateTime's local time) for one scope.
class LocalZone
{
public:
    explicit LocalZone(const char *zone)
        : m_before(qgetenv("TZ"))
        , m_wasSet(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (m_wasSet)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

private:
    QByteArray m_before;
    bool m_wasSet;
};

// Time zone settings the timestamps are read under: the program's local zone and the server
// session's, which writes a timestamp with a zone in its own offset.
struct Zones
{
    const char *local;
    const char *session;
    int localSummerOffset; // seconds, to see that the local zone took effect
};
constexpr Zones kZones[] = {
    {"UTC", "UTC", 0},
    {"Europe/Zagreb", "Europe/Zagreb", 7200},
    {"Europe/Zagreb", "America/St_Johns", 7200},
    {"America/St_Johns", "Asia/Kolkata", -9000},
};

// A column of the test table: its definition and its edge values as SQL literal text, one a
// row after the first row of nulls (a column with fewer values is null in the rows after).
struct ColumnCase
{
    TableFieldDef field;
    std::vector<QString> values;
};

std::vector<ColumnCase> columnCases()
{
    const QString longText = u"čćžšđ ČĆŽŠĐ dž lj nj "_s.repeated(3000);
    return {
        {{u"T1"_s, TypeCode::Text, 1, FieldAttr::Nullable}, {u""_s, u"č"_s, u"Đ"_s}},
        {{u"T40"_s, TypeCode::Text, 40, FieldAttr::Nullable},
         {u""_s, u"čćžšđ ČĆŽŠĐ"_s, u"O'Brien \\ \"x\""_s, u"  blanks  "_s}},
        {{u"T255"_s, TypeCode::Text, 255, FieldAttr::Nullable},
         {u"Ž"_s.repeated(255), u"tab\there\nline"_s}},
        {{u"OPIS"_s, TypeCode::Memo, 0, FieldAttr::Nullable}, {u""_s, longText, u"red\r\nred"_s}},
        {{u"SLIKA"_s, TypeCode::Binary, 0, FieldAttr::Nullable},
         {u"\\x"_s, u"\\x00005c7f80ff0a27"_s, u"\\x"_s + u"00ff5c"_s.repeated(2000)}},
        {{u"MALI"_s, TypeCode::SmallInt, 0, FieldAttr::Nullable},
         {u"0"_s, u"-32768"_s, u"32767"_s, u"-1"_s}},
        {{u"BROJ"_s, TypeCode::Integer, 0, FieldAttr::Nullable},
         {u"0"_s, u"-2147483648"_s, u"2147483647"_s, u"42"_s}},
        {{u"JED"_s, TypeCode::Single, 0, FieldAttr::Nullable},
         {u"0"_s, u"-0"_s, u"3.4028235e38"_s, u"-1.17549435e-38"_s, u"1e-45"_s, u"NaN"_s,
          u"Infinity"_s, u"-Infinity"_s, u"0.1"_s, u"0.29"_s}},
        {{u"DVO"_s, TypeCode::Double, 0, FieldAttr::Nullable},
         {u"0"_s, u"-0"_s, u"1.7976931348623157e308"_s, u"-2.2250738585072014e-308"_s, u"5e-324"_s,
          u"NaN"_s, u"Infinity"_s, u"-Infinity"_s, u"0.1"_s, u"123456789.123456789"_s,
          u"-1e100"_s}},
        {{u"IZN"_s, TypeCode::Currency, 0, FieldAttr::Nullable},
         {u"0"_s, u"1.23"_s, u"-999999999999999.9999"_s, u"999999999999999.9999"_s, u"0.0001"_s,
          u"-0.5"_s, u"1327.2300"_s}},
        {{u"DAT"_s, TypeCode::DateServer, 0, FieldAttr::Nullable},
         {u"1899-12-30 00:00:00"_s, u"2024-02-29"_s, u"2024-02-29 12:34"_s,
          u"2024-02-29 12:34:56"_s, u"2024-02-29 12:34:56.5"_s, u"2024-02-29 12:34:56.123456"_s,
          u"2024-02-29 12:34:56.0005"_s, u"2024-02-29 23:59:59.9996"_s,
          // the local clock skips the first (none) and shows the second twice in Zagreb
          u"2024-03-31 02:30:00"_s, u"2024-10-27 02:30:00"_s, u"0044-03-15 12:00:00 BC"_s,
          u"infinity"_s, u"-infinity"_s, u"1000-01-01 00:00:00"_s, u"9999-12-31 23:59:59"_s,
          u"12000-01-01 00:00:00"_s}},
    };
}

QString sqlLiteral(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', u"''"_s) + u'\'';
}

// The rows of `sql`, read once straight from the result (directRows) and then through the
// driver, on one query set up as a page read.
struct TwoReads
{
    QStringList columns;
    std::vector<QVariantList> driver;
    std::vector<QVariantList> direct;
};

class PostgresRowsTest : public EngineTest
{
protected:
    const SqlDialect &dialect() const { return SqlDialect::serverEngine(); }

    void makeTable()
    {
        TableStruct fields = {{u"AUTOID"_s, TypeCode::Integer, 0, FieldAttr::Required}};
        QStringList names;
        for (const auto &c : columnCases()) {
            fields.push_back(c.field);
            names << c.field.name;
        }
        ASSERT_TRUE(db().DatabaseTable_Create(u"TVRS"_s, fields, {}));
        std::size_t rows = 0;
        for (const auto &c : columnCases())
            rows = std::max(rows, c.values.size());
        for (std::size_t row = 0; row <= rows; ++row) {
            QStringList values;
            for (const auto &c : columnCases())
                values << (row > 0 && row <= c.values.size() ? sqlLiteral(c.values[row - 1])
                                                             : u"NULL"_s);
            exec(db(), u"INSERT INTO TVRS ("_s + names.join(u", "_s) + u") VALUES ("_s +
                           values.join(u", "_s) + u')');
        }
    }

    // Rows from a series: every type in values that change from row to row, a null now and
    // then, for reads of many pages.
    void addSeries(int count)
    {
        exec(db(), u"INSERT INTO TVRS (T1, T40, T255, OPIS, SLIKA, MALI, BROJ, JED, DVO, IZN, "
                   "DAT) SELECT CASE WHEN g % 7 = 0 THEN NULL ELSE chr(65 + g % 26) END, "
                   "'Čvor ' || g, repeat('ž', g % 200), repeat('Šđ ', g), "
                   "decode(lpad(to_hex(g * 37), 6, '0'), 'hex'), g - 100, g * 1000003, "
                   "g / 7.0, CASE WHEN g % 11 = 0 THEN NULL ELSE g * 1e10 / 3 END, "
                   "g * 1.2345 - 50, TIMESTAMP '2024-03-30 20:00' + g * INTERVAL '7 min 13.25 s' "
                   "FROM generate_series(1, "_s +
                       QString::number(count) + u") AS g"_s);
    }

    TwoReads readBothWays(const QString &sql)
    {
        TwoReads read;
        QSqlQuery q(db().Connection());
        dialect().preparePageRead(q);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            read.columns << record.fieldName(i);
        const auto rows = dialect().directRows(q);
        EXPECT_NE(rows, nullptr);
        while (rows && rows->next()) {
            QVariantList row;
            for (int i = 0; i < record.count(); ++i)
                row << rows->value(i);
            read.direct.push_back(row);
        }
        EXPECT_FALSE(rows && rows->error().isValid());
        // The direct read left the query where it was: before its first row.
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < record.count(); ++i)
                row << q.value(i);
            read.driver.push_back(row);
        }
        return read;
    }

    static void expectSame(const TwoReads &read)
    {
        ASSERT_EQ(read.direct.size(), read.driver.size());
        for (std::size_t row = 0; row < read.driver.size(); ++row)
            for (int column = 0; column < read.columns.size(); ++column)
                EXPECT_EQ(difference(read.driver[row].at(column), read.direct[row].at(column)),
                          std::string())
                    << "row " << row << ", column " << read.columns.at(column).toStdString();
    }

    // The session's zone; the local one is the caller's LocalZone.
    void useZones(const Zones &zones)
    {
        EXPECT_EQ(QDateTime(QDate(2024, 7, 1), QTime(12, 0)).offsetFromUtc(),
                  zones.localSummerOffset);
        exec(db(), u"SET TIME ZONE '"_s + QString::fromLatin1(zones.session) + u'\'');
    }
};

// Every column type of the program's tables, with its edge values and nulls, in each time
// zone setting and both forms the server writes bytes in.
TEST_P(PostgresRowsTest, every_column_type_reads_as_the_driver_reads_it)
{
    makeTable();
    for (const Zones &zones : kZones) {
        for (const char *bytes : {"escape", "hex"}) {
            SCOPED_TRACE(std::string(zones.local) + " / " + zones.session + " / " + bytes);
            const LocalZone local(zones.local);
            useZones(zones);
            exec(db(), u"SET bytea_output TO "_s + QString::fromLatin1(bytes));
            const TwoReads read = readBothWays(u"SELECT * FROM TVRS ORDER BY AUTOID"_s);
            EXPECT_EQ(read.driver.size(), 17u);
            expectSame(read);
        }
    }
}

// Values of the types a statement computes (counts, conditions, dates, times with and without
// a zone) and of types the driver reads as text.
TEST_P(PostgresRowsTest, computed_values_of_other_types_read_as_the_driver_reads_them)
{
    const struct
    {
        const char *type;
        std::vector<QString> values;
    } cases[] = {
        {"bigint", {u"0"_s, u"9223372036854775807"_s, u"-9223372036854775808"_s, u"2147483648"_s}},
        {"boolean", {u"t"_s, u"f"_s}},
        {"date",
         {u"1899-12-30"_s, u"2024-02-29"_s, u"0001-01-01"_s, u"0044-03-15 BC"_s, u"12000-01-01"_s,
          u"infinity"_s}},
        {"time", {u"00:00:00"_s, u"12:34:56.7891"_s, u"23:59:59.9996"_s, u"24:00:00"_s}},
        {"timetz", {u"12:34:56+02"_s}},
        {"timestamptz",
         {u"2024-07-01 12:00:00+02"_s, u"2024-02-29 12:34:56.5+00"_s, u"1000-01-01 00:00:00+00"_s,
          u"2024-03-31 01:30:00+00"_s, u"2024-10-27 00:30:00.0004+00"_s, u"infinity"_s}},
        {"numeric",
         {u"1.50"_s, u"NaN"_s, u"-0.0001"_s, u"123456789012345678901234567890.123456789"_s}},
        {"smallint", {u"-7"_s}},
        {"text", {u""_s, u"čćžšđ ČĆŽŠĐ"_s}},
        {"varchar(5)", {u"ab"_s}},
        {"char(3)", {u"ab"_s}},
        {"name", {u"ime"_s}},
        {"interval", {u"1 day 02:03:04"_s, u"-3 months"_s}},
        {"uuid", {u"a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"_s}},
        {"json", {u"{\"a\": \"č\"}"_s}},
        {"oid", {u"26"_s}},
        {"regproc", {u"boolin"_s}},
        {"xid", {u"12345"_s}},
        {"cid", {u"7"_s}},
        {"money", {u"12.34"_s}},
        {"bytea", {u"\\x00ff"_s, u"abc"_s}},
    };
    for (const Zones &zones : kZones) {
        const LocalZone local(zones.local);
        useZones(zones);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.type) + " in " + zones.local + " / " + zones.session);
            // Each value twice: the second of a date or time is the one the read kept.
            QStringList rows;
            for (const QString &value : c.values)
                rows << u'(' + sqlLiteral(value) + u')' << u'(' + sqlLiteral(value) + u')';
            rows << u"(NULL)"_s;
            const TwoReads read =
                readBothWays(u"SELECT CAST(v AS "_s + QString::fromLatin1(c.type) +
                             u") AS x FROM (VALUES "_s + rows.join(u", "_s) + u") AS t(v)"_s);
            EXPECT_EQ(read.driver.size(), 2 * c.values.size() + 1);
            expectSame(read);
        }
    }
}

TEST_P(PostgresRowsTest, only_rows_of_a_read_are_read_directly)
{
    exec(db(), u"CREATE TABLE TVRN (N integer)"_s);
    exec(db(), u"INSERT INTO TVRN VALUES (1), (2)"_s);

    // A streamed read is read as the driver fetches each row, its end and its failure too.
    QSqlQuery streamed(db().Connection());
    dialect().prepareRead(streamed);
    ASSERT_TRUE(streamed.exec(u"SELECT N FROM TVRN ORDER BY N"_s));
    const auto rows = dialect().directRows(streamed);
    ASSERT_NE(rows, nullptr);
    QList<int> read;
    while (rows->next())
        read << rows->value(0).toInt();
    EXPECT_EQ(read, (QList<int>{1, 2}));
    EXPECT_FALSE(rows->error().isValid());
    EXPECT_FALSE(rows->value(0).isValid());
    QSqlQuery failing(db().Connection());
    dialect().prepareRead(failing);
    ASSERT_TRUE(failing.exec(u"SELECT 1 / (g - 50000) FROM generate_series(1, 60000) g"_s));
    const auto broken = dialect().directRows(failing);
    ASSERT_NE(broken, nullptr);
    int before = 0; // the rows before the one that fails
    while (broken->next())
        ++before;
    EXPECT_EQ(before, 49999);
    EXPECT_TRUE(broken->error().isValid());
    EXPECT_EQ(broken->error().nativeErrorCode(), u"22012"_s);
    QSqlQuery stepped(db().Connection());
    dialect().prepareRead(stepped);
    ASSERT_TRUE(stepped.exec(u"SELECT N FROM TVRN"_s));
    ASSERT_TRUE(stepped.next());
    EXPECT_EQ(dialect().directRows(stepped), nullptr) << "only from before the first row";

    QSqlQuery write(db().Connection());
    dialect().preparePageRead(write);
    ASSERT_TRUE(write.exec(u"UPDATE TVRN SET N = N + 1"_s));
    EXPECT_EQ(dialect().directRows(write), nullptr);

    QSqlQuery failed(db().Connection());
    dialect().preparePageRead(failed);
    EXPECT_FALSE(failed.exec(u"SELECT NOTHERE FROM TVRN"_s));
    EXPECT_EQ(dialect().directRows(failed), nullptr);

    QSqlQuery asNumbers(db().Connection());
    dialect().preparePageRead(asNumbers);
    asNumbers.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    ASSERT_TRUE(asNumbers.exec(u"SELECT N FROM TVRN"_s));
    EXPECT_EQ(dialect().directRows(asNumbers), nullptr);

    QSqlQuery empty(db().Connection());
    dialect().preparePageRead(empty);
    ASSERT_TRUE(empty.exec(u"SELECT N FROM TVRN WHERE N < 0"_s));
    const auto none = dialect().directRows(empty);
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->next());
    EXPECT_FALSE(none->value(0).isValid());
}

// A list read as needed gets its rows a page at a time: the values of many pages, the edge
// rows among them, are those of the same statement read whole.
TEST_P(PostgresRowsTest, a_list_read_as_needed_gives_the_values_of_a_whole_read)
{
    makeTable();
    addSeries(200);
    const LocalZone local("Europe/Zagreb");
    const QString statement = u"SELECT * FROM TVRS ORDER BY AUTOID"_s;
    Recordset whole;
    Recordset asNeeded;
    ASSERT_TRUE(whole.open(db(), statement));
    ASSERT_TRUE(asNeeded.open(db(), statement, {}, LockType::ReadOnly, Fetch::AsNeeded));
    ASSERT_TRUE(asNeeded.readsAsNeeded());
    ASSERT_EQ(asNeeded.recordCount(), whole.recordCount());
    ASSERT_EQ(asNeeded.fieldCount(), whole.fieldCount());
    int rows = 0;
    for (whole.moveFirst(), asNeeded.moveFirst(); !whole.isEOF() && !asNeeded.isEOF();
         whole.moveNext(), asNeeded.moveNext(), ++rows)
        for (int i = 0; i < whole.fieldCount(); ++i)
            EXPECT_EQ(difference(whole.value(i), asNeeded.value(i)), std::string())
                << "row " << rows << ", " << whole.field(i).name.toStdString();
    EXPECT_EQ(rows, 217);
    EXPECT_TRUE(whole.isEOF() && asNeeded.isEOF());
}

INSTANTIATE_TEST_SUITE_P(Engines, PostgresRowsTest, ::testing::Values(Engine::Server), engineName);

} // namespace
