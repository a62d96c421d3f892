/*
 * Checks how numbers, amounts and dates become grid text, first in formatGridValue alone and then
 * through RecordsetModel over an in-memory Recordset. Three generators mix hand-picked edges with
 * seeded random values, and a parameterised test runs them under every entry of Formats, comparing
 * the fast route with detail::generalGridValue. A short table pins exact texts, since comparing
 * two routes cannot show a mistake both share. The model tests build their set with fill, hand it
 * to the model and read cells back by role, after edits, and after the set is filled anew with
 * another field type.
 */
#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// The formats of the program's grids and prints, and some that stretch the section rules.
const QStringList Formats = {
    QString(),
    u"#"_s,
    u"######"_s,
    u"#####0"_s,
    u"##0"_s,
    u"###0"_s,
    u"0.00"_s,
    u"#0.00"_s,
    u"##0.00"_s,
    u"#,##0.00"_s,
    u"###,##0"_s,
    u"###,##0.00"_s,
    u"###,###,##0"_s,
    u"###,###,##0.00"_s,
    u"###,###,##0;;#;#"_s,
    u"###,###,##0.0;;#;#"_s,
    u"###,###,##0.00;;#;#"_s,
    u"###,###,##0.000;;#;#"_s,
    u"###,###,##0.0000;;#;#"_s,
    u"###,###,##0.00##;;#;#"_s,
    u"###,###,##0.00####"_s,
    u"0.00##"_s,
    u"0.#0"_s,
    u"###,###,##0.000000;;#;#"_s,
    u"##0.00;;#;#"_s,
    u"########0;;#;#"_s,
    u"#####0;#;#"_s,
    u";;"_s,
    u"0;;"_s,
    u";#"_s,
    u"#;-#;0"_s,
    u"#,##0.00;(#,##0.00);-"_s,
    u"0;0.0;0.00"_s,
    u"0.0.0"_s,
    u"x"_s,
    u"0.000000000000000000000"_s,
};

// Values for the whole-number field types. The edges sit at digit-count changes (999 and 1000),
// where a group separator first appears, and at the limits of 16, 32 and 64 bits.
std::vector<QVariant> integers()
{
    std::vector<QVariant> values;
    for (const qint64 v :
         {qint64(0), qint64(1), qint64(-1), qint64(9), qint64(-10), qint64(999), qint64(1000),
          qint64(-1000), qint64(999999), qint64(-1000000), qint64(32767), qint64(-32768),
          qint64(2147483647), qint64(-2147483647) - 1, std::numeric_limits<qint64>::max(),
          std::numeric_limits<qint64>::min()})
        values.push_back(v);
    // The seed is fixed, so each run tests the same numbers and a reported difference can be
    // reproduced.
    std::mt19937_64 random(7);
    for (int i = 0; i < 3000; ++i) {
        // Every length of number, both signs.
        const qint64 v = qint64(random() >> (1 + random() % 63));
        // The shift above is 1 to 63 bits, so v lies between 0 and 2^63 - 1 and negating it cannot
        // overflow. The smallest qint64, which has no positive counterpart, is among the edges
        // instead.
        values.push_back(i % 2 ? v : -v);
    }
    // Stored as other types than a 64-bit integer: what a field may hold.
    values.push_back(int(-42));
    // A string and a fraction under a whole-number field type: the value's own type need not match
    // the type passed beside it.
    values.push_back(u"1234"_s);
    values.push_back(12.75);
    return values;
}

// Values for the binary floating-point types, float and double. The variants hold Binary itself,
// so the float run passes real floats and not doubles that were rounded once.
template <typename Binary> std::vector<QVariant> binaries()
{
    using Limits = std::numeric_limits<Binary>;
    // Negative zero, the infinities and NaN stand beside ordinary numbers. Those from 1e-19 to
    // 1e-18 lie around the eighteenth decimal place, where rounding decides whether a digit shows
    // at all: unformatted, 1e-19 gives 0 while 1.5e-18 gives a 2 in that place.
    std::vector<Binary> edges = {Binary(0),
                                 -Binary(0),
                                 Binary(1),
                                 Binary(-1),
                                 Binary(0.1),
                                 Binary(1.078),
                                 Binary(7.9999995),
                                 Binary(12.3),
                                 Binary(-1234.5),
                                 Binary(1e-18),
                                 Binary(-1e-18),
                                 Binary(5e-19),
                                 Binary(1.5e-19),
                                 Binary(9.5e-19),
                                 Binary(1e-19),
                                 Binary(1e-30),
                                 Binary(1e7),
                                 Binary(1e22),
                                 Binary(1e23),
                                 Binary(1.7e38),
                                 Binary(-1.7e38),
                                 Binary(3e38),
                                 Limits::min(),
                                 -Limits::min(),
                                 Limits::denorm_min(),
                                 Limits::max(),
                                 Limits::lowest(),
                                 Limits::epsilon(),
                                 Limits::infinity(),
                                 -Limits::infinity(),
                                 Limits::quiet_NaN()};
    // Whole numbers where the type stops holding every one, and around 2^63.
    const Binary exactWhole = std::ldexp(Binary(1), Limits::digits);
    // One more than the largest qint64, so this value itself no longer fits a signed 64-bit
    // integer, while its lower neighbour does.
    const Binary past64Bits = std::ldexp(Binary(1), 63);
    // For float, exactWhole is 2^24 = 16777216. Adding 1 rounds back to 16777216 and adding 2
    // gives 16777218, so some edges repeat, which does no harm.
    for (const Binary sign : {1, -1}) {
        for (const Binary d : {-2, -1, 0, 1, 2})
            edges.push_back(sign * (exactWhole + d));
        for (const Binary b : {std::nextafter(past64Bits, Binary(0)), past64Bits,
                               std::nextafter(past64Bits, Limits::infinity())})
            edges.push_back(sign * b);
    }
    std::vector<QVariant> values(edges.begin(), edges.end());
    std::mt19937_64 random(11);
    std::uniform_real_distribution<Binary> fraction(1, 2);
    for (int i = 0; i < 3000; ++i) {
        // Any digits from far below the last place a decimal keeps to near the largest value it
        // holds, and the decimal-looking values a form types (up to six places).
        const Binary any = std::ldexp(fraction(random), int(random() % 190) - 70);
        // The exponent runs from -70 to 119 and the fraction from 1 up to 2, so magnitudes go from
        // about 8.5e-22 to just under 2^120, about 1.3e36, which a float still holds.
        values.push_back(i % 2 ? any : -any);
        // The remainder is cast to signed before the subtraction; in unsigned arithmetic the
        // negative half would wrap to huge numbers. A whole of 12345678 divided by 10^4 gives
        // 1234.5678.
        const auto whole = std::int64_t(random() % 100000000) - 50000000;
        values.push_back(Binary(whole) / Binary(std::pow(10.0, int(random() % 7))));
    }
    return values;
}

// Values for currency fields. The raw number counts ten-thousandths, so 13272300 is 1327.23; both
// ends of the range, plus and minus MaxRaw, are included.
std::vector<QVariant> amounts()
{
    std::vector<QVariant> values;
    for (const qint64 raw :
         {qint64(0), qint64(1), qint64(-1), qint64(10), qint64(-50), qint64(10000), qint64(-12345),
          qint64(13272300), qint64(Money::MaxRaw), -qint64(Money::MaxRaw)})
        values.push_back(QVariant::fromValue(Money::fromRaw(raw)));
    std::mt19937_64 random(13);
    for (int i = 0; i < 3000; ++i) {
        // Amounts of every size with 0 to 4 places.
        auto raw = qint64(random() >> (1 + random() % 63));
        for (int zeros = int(random() % 5); zeros > 0; --zeros)
            raw -= raw % 10;
        values.push_back(QVariant::fromValue(Money::fromRaw(i % 2 ? raw : -raw)));
    }
    return values;
}

struct ShortcutCase
{
    const char *name;
    int type;
    // A function rather than a ready vector, so the values are generated when the test body runs
    // and not while the tests are being registered.
    std::vector<QVariant> (*values)();
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of ShortcutCase. Without it the parameter would appear as raw bytes.
void PrintTo(const ShortcutCase &c, std::ostream *os)
{
    *os << c.name;
}

// Only the TEST_P uses this fixture. Its runs are listed under the prefix Numbers/, so the plain
// TEST below with the same suite name is a suite of its own.
class GridValueShortcut : public ::testing::TestWithParam<ShortcutCase>
{
};

// The shortcuts for common numbers must give, character for character, the text of the exact
// decimal route: for every value, edge or generated, under every format the grids use.
TEST_P(GridValueShortcut, gives_the_text_of_the_exact_route)
{
    const ShortcutCase &c = GetParam();
    int differences = 0;
    for (const QVariant &value : c.values()) {
        for (const QString &format : Formats) {
            const QString shown = formatGridValue(value, c.type, format);
            const QString exact = detail::generalGridValue(value, c.type, format);
            // The counter rises only on a mismatch, because && stops at equal texts. The first ten
            // are described and the rest only counted, so a broken rule does not flood the log;
            // the check after the loops reports the total.
            if (shown != exact && ++differences <= 10)
                ADD_FAILURE() << value.toString().toStdString() << " under \""
                              << format.toStdString() << "\": " << shown.toStdString()
                              << " instead of " << exact.toStdString();
        }
    }
    EXPECT_EQ(differences, 0);
}

// Smallint and integer share one generator, so smallint is also tried with numbers beyond 16 bits.
// The last argument names each run after its case, and those names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Numbers, GridValueShortcut,
    ::testing::Values(ShortcutCase{"smallint", FieldType::SmallInt, integers},
                      ShortcutCase{"integer", FieldType::Integer, integers},
                      ShortcutCase{"single", FieldType::Single, binaries<float>},
                      ShortcutCase{"double", FieldType::Double, binaries<double>},
                      ShortcutCase{"currency", FieldType::Currency, amounts}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GridValueShortcut, edge_numbers_show_as_before)
{
    const struct
    {
        QVariant value;
        int type;
        // The expected text without a format: a decimal comma, no grouping and no exponent, as
        // 1e22 shows. NaN and negative zero both give 0. The literal 16777217.0f is already
        // 16777216 before any formatting, as float has no value between 16777216 and 16777218.
        const char *shown;
    } cases[] = {
        {QVariant(-0.0f), FieldType::Single, "0"},
        {QVariant(std::nanf("")), FieldType::Single, "0"},
        {QVariant(1e-19), FieldType::Double, "0"},
        {QVariant(1.5e-18), FieldType::Double, "0,000000000000000002"},
        {QVariant(16777217.0f), FieldType::Single, "16777216"},
        {QVariant(1e22), FieldType::Double, "10000000000000000000000"},
        {QVariant(-2.5e-7f), FieldType::Single, "-0,00000025"},
        {QVariant::fromValue(Money::fromRaw(-Money::MaxRaw)), FieldType::Currency,
         "-922337203685477,5807"},
        {QVariant::fromValue(Money::fromRaw(123400)), FieldType::Currency, "12,34"},
        {QVariant(std::numeric_limits<qint64>::min()), FieldType::Integer, "-9223372036854775808"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(formatGridValue(c.value, c.type, QString()), QString::fromLatin1(c.shown));
    }
}

// A set read as an in-memory table of one field N of `type` holding `values`.
void fill(Recordset &rs, const QString &name, int type, const QVariantList &values)
{
    // The same set may be filled twice, as a_set_read_anew_shows_its_new_field_types does, so it
    // is closed before its new field is appended. The ASSERT macros here leave only this function;
    // the calling test goes on after a failure.
    rs.close();
    ASSERT_TRUE(rs.appendField(name, type));
    ASSERT_TRUE(rs.openInMemory());
    for (const QVariant &v : values) {
        ASSERT_TRUE(rs.addNew());
        ASSERT_TRUE(rs.setValue(0, v));
        ASSERT_TRUE(rs.update());
    }
}

TEST(RecordsetModelData, each_role_gives_the_cell_as_shown_stored_aligned_or_bookmarked)
{
    // Declared before the model, which is given its address, so that it is destroyed after it.
    Recordset rs;
    fill(rs, u"N"_s, FieldType::Currency,
         {QVariant::fromValue(*Money::parse(u"1327.5"_s)), QVariant::fromValue(Money())});
    RecordsetModel model;
    model.setRecordset(&rs);
    // Each column gives field name, heading, alignment and format. The lower-case n must still
    // find field N, and SLIKA names a field the set does not have.
    model.setColumns(
        {{u"n"_s, u"Iznos"_s, Qt::AlignRight | Qt::AlignVCenter, u"###,###,##0.00;;#;#"_s},
         {u"N"_s, u"Bez formata"_s, Qt::AlignLeft, QString()},
         {u"SLIKA"_s, u"Slika"_s, Qt::AlignLeft, QString()}});
    ASSERT_EQ(model.rowCount(), 2);
    // The first section groups with a dot and always writes two places, so 1327.5 becomes
    // 1.327,50. The same value in the column without a format stays 1327,5.
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), u"1.327,50"_s);
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), QString()) << "zero section '#'";
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), u"1327,5"_s);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::EditRole).value<Money>(),
              *Money::parse(u"1327.5"_s));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(model.data(model.index(1, 1), RecordsetModel::BookmarkRole).toInt(),
              rs.bookmarkAt(1));
    EXPECT_FALSE(model.data(model.index(0, 2)).isValid()) << "a column without its field";
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::ToolTipRole).isValid());
}

// A column's cells show their own values whatever the rows above them held: repeated, changed,
// back again, no value between, and the same bits in a value of another kind.
TEST(RecordsetModelData, each_cell_shows_its_own_value_as_the_rows_repeat_and_change)
{
    const QVariant amount = QVariant::fromValue(*Money::parse(u"1327.5"_s));
    const QVariant zero = QVariant::fromValue(Money());
    const QVariant day = QDateTime(QDate(2024, 3, 7), QTime(0, 0));
    const QVariant later = QDateTime(QDate(2024, 3, 7), QTime(10, 30));
    // The sequences put equal values next to each other, a null between two zeros, two times on
    // the same day, and 0.0 beside -0.0, which compare equal but differ in their bits. A model
    // that reused the text of a previous row wrongly would show it here.
    const struct
    {
        int type;
        QString format;
        QVariantList values;
    } cases[] = {
        {FieldType::Currency,
         u"###,###,##0.00;;#;#"_s,
         {zero, zero, amount, amount, zero, QVariant(), zero, amount}},
        {FieldType::Currency, QString(), {amount, zero, zero, amount}},
        {FieldType::Date, QString(), {day, day, later, QVariant(), day}},
        {FieldType::Double, QString(), {0.0, -0.0, 0.0, 2.5, 2.5, 1e15}},
        {FieldType::Integer, u"#,##0"_s, {0, 0, 1234, 0, 1234}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        Recordset rs;
        fill(rs, u"N"_s, c.type, c.values);
        RecordsetModel model;
        model.setRecordset(&rs);
        model.setColumns({{u"N"_s, u"N"_s, Qt::AlignRight, c.format}});
        ASSERT_EQ(model.rowCount(), int(c.values.size()));
        // The second pass starts at row 0 straight after the last row, so the model also meets a
        // jump backwards and rows it has already shown.
        for (int pass = 0; pass < 2; ++pass)
            for (int row = 0; row < model.rowCount(); ++row)
                EXPECT_EQ(model.data(model.index(row, 0)).toString(),
                          formatGridValue(rs.valueAt(row, 0), c.type, c.format))
                    << "row " << row;
        // An edited row shows its new value.
        rs.moveFirst();
        // Writes to the current row, hence moveFirst before it. The third value differs from the
        // first in every case but the Double one, where both are 0.0.
        ASSERT_TRUE(rs.setValue(0, c.values.at(2)));
        ASSERT_TRUE(rs.update());
        EXPECT_EQ(model.data(model.index(0, 0)).toString(),
                  formatGridValue(c.values.at(2), c.type, c.format));
    }
}

// The type a column shows its values by follows the set when it is read anew with other
// fields: a number once a whole number shows its places.
TEST(RecordsetModelData, a_set_read_anew_shows_its_new_field_types)
{
    Recordset rs;
    fill(rs, u"N"_s, FieldType::Integer, {1234});
    RecordsetModel model;
    model.setRecordset(&rs);
    model.setColumns({{u"N"_s, u"N"_s, Qt::AlignRight, u"#,##0.00"_s}});
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), u"1.234,00"_s);

    // Neither setRecordset nor setColumns is called again, so the model itself has to notice that
    // N is now a Single: 2.5 must show as 2,50.
    fill(rs, u"N"_s, FieldType::Single, {2.5f});
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), u"2,50"_s);

    // With the column list empty the model shows the set's own fields, so column 0 is D after the
    // refill, and a date at midnight shows without a time.
    model.setColumns({});
    fill(rs, u"D"_s, FieldType::Date, {QDateTime(QDate(2024, 3, 7), QTime(0, 0))});
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), u"07.03.2024"_s);
}

} // namespace
