/*
 * Feeds texts to ParseJson and compares what SerializeJson writes back, together with the messages
 * GetJsonErrors holds afterwards. Reading is lenient and keeps what it could make out of a broken
 * text, so a value and an error can both come from one call. The later tests build values directly
 * to pin down number, date and array formats, and end with the conversion of delimited text into a
 * records envelope. Expected texts are exact, down to blanks and line ends.
 */
#include <common/engine/sy_json.h>

#include <support/testsupport.h>

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <string>

using namespace zorvu::common;
using namespace zorvu::common::sy_json;
using zorvu::core::Decimal;
using namespace Qt::Literals::StringLiterals;

namespace {

// One text with its expected outcome. An empty errors text means that the reading must leave no
// message behind.
struct ReadCase
{
    const char *name;
    const char16_t *input;
    const char16_t *written; // SerializeJson of what was read
    const char16_t *errors;  // GetJsonErrors afterwards
};

TEST(Json, reads_leniently_and_writes_strictly)
{
    // After an error the part read so far is kept. The second "a" in duplicate_key ends the
    // reading of the object, so the first value stays and "b" is lost. In missing_bracket the 2
    // runs into the end of the text, so its element stays empty and is written as nothing after
    // the comma.
    const ReadCase cases[] = {
        ReadCase{"relaxed_quotes", u"{Id:'abc',Name:'x y'}", u"{\"Id\":\"abc\",\"Name\":\"x y\"}",
                 u""},
        // a key loses its blanks, a value keeps them; a missing comma is tolerated
        ReadCase{"key_blanks_and_missing_comma", u"{\"a b\" : 'x  y' \"c\":2}",
                 u"{\"ab\":\"x  y\",\"c\":2}", u""},
        ReadCase{"comments_and_parentheses",
                 u"/* block */ // line\r\n({\"a\":[1, 2.50, -0.25, 1e3, true, false, null]})",
                 u"{\"a\":[1,2.5,-0.25,1000,true,false,null]}", u""},
        // comments holding "/" and "*" end where they should, not at the next stray character
        ReadCase{"comments_holding_slash_and_star",
                 u"{\"a\": /* x * y / z */ 1, // a/b*c\n \"b\":2}", u"{\"a\":1,\"b\":2}", u""},
        ReadCase{"apostrophe_in_key", u"{\"it's\":\"x\"}", u"{\"it's\":\"x\"}", u""},
        ReadCase{"escapes_and_surrogates",
                 u"['\\u0041\\x\\'\\/', \"\\u010D\\uD83D\\uDE00\\uDC00\"]",
                 u"[\"Ax'\\/\",\"\\u010D\\uD83D\\uDE00\\uFFFD\"]", u""},
        ReadCase{"duplicate_key", u"{\"a\":1,\"a\":2,\"b\":3}", u"{\"a\":1}",
                 u"This key is already associated with an element of this collection: a\r\n"},
        ReadCase{"missing_bracket", u"[1,2", u"[1,]", u"Missing ']': [1,2\r\n"},
        ReadCase{"missing_brace", u"{\"a\":1", u"{\"a\":}", u"Missing '}': {\"a\":1\r\n"},
        ReadCase{"unreadable_number", u"[x]", u"[]", u"Type mismatch: x]\r\n"},
        ReadCase{"number_overflow", u"{a:1e40}", u"{}", u"Overflow: a\r\n"},
        ReadCase{"bad_boolean", u"[tru,1]", u"[false]",
                 u"Invalid Boolean at position 2 : tru,1]\r\n"},
        ReadCase{"bad_null", u"[nul]", u"[]", u"Invalid null value at position 2 : nul]\r\n"},
        ReadCase{"key_without_colon", u"{\"a\" 1}", u"{\"a\":1}",
                 u"Invalid Key at position 6 : a\r\n"},
        ReadCase{"not_json", u"abc", u"", u"Invalid JSON"},
        ReadCase{"empty_text", u"", u"", u"Invalid JSON"},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        const JsonValue value = ParseJson(QString::fromUtf16(c.input));
        EXPECT_EQ(SerializeJson(value), QString::fromUtf16(c.written));
        // The errors belong to the latest ParseJson: each failing case expects its own message
        // alone, although the cases before it failed too. They are also read after SerializeJson,
        // which must leave them as they are.
        EXPECT_EQ(GetJsonErrors(), QString::fromUtf16(c.errors));
    }
}

TEST(Json, nesting_too_deep_fails_the_value_instead_of_the_stack)
{
    // Two thousand nested arrays go past the reader's depth limit. The outer array still comes
    // back, and the failure shows up in the error text.
    const QString deep = QString(2000, u'[') + QString(2000, u']');
    const JsonValue value = ParseJson(deep);
    EXPECT_EQ(value.kind(), JsonValue::Kind::Array);
    EXPECT_TRUE(GetJsonErrors().contains(u"Out of stack space"_s));
}

TEST(Json, read_values_keep_their_kinds_and_order)
{
    const JsonValue value = ParseJson(u"{z:1.5, a:[\"\\u010D\", 'x'], m:null}"_s);
    ASSERT_NE(value.object(), nullptr);
    const JsonObject &object = *value.object();
    // Keys come back in the order of the text, not sorted, and writing follows the same order.
    EXPECT_EQ(object.Keys(), QStringList({u"z"_s, u"a"_s, u"m"_s}));
    EXPECT_EQ(object.Item(u"z"_s).toDecimal(), *Decimal::parse(u"1.5"_s));
    EXPECT_TRUE(object.Item(u"m"_s).isNull());
    EXPECT_TRUE(object.Item(u"Z"_s).isEmpty()); // keys are case-sensitive
    const JsonArray *array = object.Item(u"a"_s).array();
    ASSERT_NE(array, nullptr);
    // Array items are counted from 1, so Item(1) is the first of the two. An index past the end
    // gives an empty value.
    EXPECT_EQ(array->Count(), 2);
    EXPECT_EQ(array->Item(1).toText(), u"č"_s);
    EXPECT_TRUE(array->Item(3).isEmpty());
}

TEST(Json, numbers_beyond_eighteen_places_round_half_to_even)
{
    // Eighteen decimal places are kept. The first number drops exactly a 5 after an even 8, a tie,
    // so the 8 stays. The second drops 51, more than half, so the 8 becomes 9. Negative zero is
    // written without its sign.
    const JsonValue value = ParseJson(u"[0.1234567890123456785, 0.12345678901234567851, -0.0]"_s);
    ASSERT_NE(value.array(), nullptr);
    EXPECT_EQ(value.array()->Item(1).toDecimal().toString(), u"0.123456789012345678"_s);
    EXPECT_EQ(value.array()->Item(2).toDecimal().toString(), u"0.123456789012345679"_s);
    EXPECT_EQ(SerializeJson(value.array()->Item(3)), u"0"_s);
}

TEST(Json, numbers_ignore_the_workstation_locale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Croatian, QLocale::Croatia));
    // Copied into a string because the next setlocale call may overwrite the text the pointer
    // refers to.
    const std::string oldC = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "hr_HR.UTF-8"); // where installed; the C locale otherwise

    // Everything is computed under the Croatian locale, with its decimal comma, and checked after
    // both locales are restored. A failing ASSERT returns at once and would otherwise leave the
    // changed locale to the tests that follow.
    const JsonValue value = ParseJson(u"{\"x\":1.5}"_s);
    const QString written = SerializeJson(value);
    const QString fromDouble = SerializeJson(JsonValue::fromDouble(1.5));

    std::setlocale(LC_ALL, oldC.c_str());
    QLocale::setDefault(previous);
    ASSERT_NE(value.object(), nullptr);
    EXPECT_EQ(value.object()->Item(u"x"_s).toDecimal(), *Decimal::parse(u"1.5"_s));
    EXPECT_EQ(written, u"{\"x\":1.5}"_s);
    EXPECT_EQ(fromDouble, u"1.5"_s);
}

TEST(Json, writer_escapes_texts_and_leaves_keys_as_they_are)
{
    EXPECT_EQ(SerializeJson(JsonValue(u"a/b\"č\n"_s)), u"\"a\\/b\\\"\\u010D\\n\""_s);
    EXPECT_EQ(EscapeJsonText(u"\\\b\f\r\t\x7f~"_s), u"\\\\\\b\\f\\r\\t\\u007F~"_s);

    JsonObject object;
    EXPECT_TRUE(object.Add(u"k\"ey"_s, JsonValue::fromInt(-7)));
    // A repeated key is refused and the first value stays, so the -7 is what gets written below.
    EXPECT_FALSE(object.Add(u"k\"ey"_s, JsonValue(true)));
    // The raw money value counts ten-thousandths: 12500 is 1.25.
    EXPECT_TRUE(object.Add(u"m"_s, JsonValue::fromMoney(zorvu::core::Money::fromRaw(12500))));
    // A time of exactly midnight is written as a date alone; any other time, as in the next line,
    // adds hours, minutes and seconds.
    EXPECT_TRUE(object.Add(u"d"_s, JsonValue(QDateTime(QDate(2026, 3, 1), QTime(0, 0)))));
    EXPECT_TRUE(object.Add(u"t"_s, JsonValue(QDateTime(QDate(2026, 3, 1), QTime(8, 5, 9)))));
    EXPECT_TRUE(object.Add(u"e"_s, JsonValue()));
    EXPECT_EQ(
        SerializeJson(JsonValue(object)),
        u"{\"k\"ey\":-7,\"m\":1.25,\"d\":\"01.03.2026\",\"t\":\"01.03.2026 08:05:09\",\"e\":}"_s);
}

TEST(Json, fixed_arrays_write_one_bracket_pair_per_dimension)
{
    JsonFixedArray grid;
    // Each pair is a lower and an upper bound, both included: 0 to 1 gives two rows and 1 to 3
    // gives three columns, so six elements are needed. The last dimension runs fastest through the
    // flat list.
    grid.bounds = {{0, 1}, {1, 3}};
    for (int i = 1; i <= 6; ++i)
        grid.elements.push_back(JsonValue::fromInt(i));
    EXPECT_EQ(SerializeJson(JsonValue(grid)), u"[[1,2,3],[4,5,6]]"_s);
}

TEST(Json, delimited_text_becomes_a_records_envelope)
{
    EXPECT_EQ(DelimitedTextToJson(QString()), u"null"_s);
    // A bar separates records and a tilde separates name from value. The š comes out as 009A, its
    // code in the Windows-1250 code page and not in Unicode, and RecordCount is written as text.
    EXPECT_EQ(DelimitedTextToJson(u"A~1|B~š\"{x}'\\"_s),
              u"( {\"Records\": "
              u"[\r\n{\"A\":\"1\"},\r\n{\"B\":\"\\u009A\\\"\\u007Bx\\u007D\\'\\\\\"}\r\n], "
              u"\"RecordCount\":\"2\" } )"_s);
    // A record with a third piece does not form a name and value pair, so there is no result at
    // all.
    EXPECT_EQ(DelimitedTextToJson(u"A~1~B"_s), std::nullopt);
    EXPECT_EQ(EscapeJsonAnsi(u"\b\t\n\f\r\x01"_s), u"\\b\\t\\n\\f\\r\\u0001"_s);
}

} // namespace
