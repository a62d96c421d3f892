#pragma once

#include <core/engine/money.h>

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zorvu::core {
class Recordset;
}

namespace zorvu::common {

class JsonObject;
class JsonArray;
class syLibClsStringBuilder;
struct JsonFixedArray;

// A generic JSON value. Objects and arrays are held by reference, like the collections they
// stand for: copies of a value share the same object or array. Numbers are exact decimals,
// never binary doubles.
class JsonValue
{
public:
    enum class Kind { Empty, Null, Boolean, Number, Text, DateTime, Object, Array, FixedArray };

    JsonValue() = default; // the empty value: no value at all
    static JsonValue null();
    explicit JsonValue(bool value);
    explicit JsonValue(const core::Decimal &value);
    explicit JsonValue(const QString &value);
    explicit JsonValue(const QDateTime &value);
    explicit JsonValue(JsonObject object);
    explicit JsonValue(JsonArray array);
    explicit JsonValue(JsonFixedArray array);
    JsonValue(const char *) = delete;
    static JsonValue fromInt(qint64 value);
    // The shortest decimal that reads back as the same double.
    static JsonValue fromDouble(double value);
    static JsonValue fromMoney(core::Money value);

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isNull() const { return m_kind == Kind::Null; }

    bool toBool() const { return m_kind == Kind::Boolean && m_bool; }
    core::Decimal toDecimal() const { return m_kind == Kind::Number ? m_number : core::Decimal(); }
    QString toText() const { return m_kind == Kind::Text ? m_text : QString(); }
    QDateTime toDateTime() const { return m_kind == Kind::DateTime ? m_dateTime : QDateTime(); }
    // The held object or array; null when the value is of another kind.
    JsonObject *object() const { return m_object.get(); }
    JsonArray *array() const { return m_array.get(); }
    JsonFixedArray *fixedArray() const { return m_fixed.get(); }

private:
    Kind m_kind = Kind::Empty;
    bool m_bool = false;
    core::Decimal m_number;
    QString m_text;
    QDateTime m_dateTime;
    std::shared_ptr<JsonObject> m_object;
    std::shared_ptr<JsonArray> m_array;
    std::shared_ptr<JsonFixedArray> m_fixed;
};

// An ordered map with unique keys compared exactly (case matters); members keep the order in
// which they were added.
class JsonObject
{
public:
    int Count() const { return int(m_keys.size()); }
    bool Exists(const QString &key) const { return m_values.contains(key); }
    // The member's value; the empty value when the key is missing.
    JsonValue Item(const QString &key) const { return m_values.value(key); }
    const QStringList &Keys() const { return m_keys; }
    // False, with the object unchanged, when the key is already there.
    bool Add(const QString &key, const JsonValue &value);

private:
    QStringList m_keys;
    QHash<QString, JsonValue> m_values;
};

// An ordered list of values counted from 1.
class JsonArray
{
public:
    int Count() const { return int(m_items.size()); }
    // The value at a 1-based position; the empty value outside 1..Count.
    JsonValue Item(int position) const;
    void Add(const JsonValue &value) { m_items.push_back(value); }
    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

private:
    std::vector<JsonValue> m_items;
};

// A fixed-size array of one or more dimensions: the bounds (lower, upper) of each dimension,
// outermost first, and the elements with the last index varying fastest.
struct JsonFixedArray
{
    std::vector<std::pair<int, int>> bounds;
    std::vector<JsonValue> elements;
};

namespace sy_json {

// Reads JSON text leniently: keys need no quotes, strings take double or single quotes,
// blanks, parentheses and comments between tokens are skipped and missing commas are
// tolerated. Gives an object or array (also when messages were recorded while reading it),
// or the empty value when the text starts with neither; GetJsonErrors says what went wrong.
// Numbers are read with a decimal point whatever the workstation's locale.
JsonValue ParseJson(const QString &text);
// The messages of the last parse, each ended by CR LF ("Invalid JSON" alone has none). One
// text for the whole process: one parse at a time.
QString GetJsonErrors();
QString ClearJsonErrors();
void ResetJsonErrors();

// Strict JSON text of a value, without blanks or line breaks; only ASCII characters in
// texts (others as \u escapes). Keys are written as they are. Numbers use a decimal point.
QString SerializeJson(const JsonValue &value);
// A text as it stands between the quotes of a JSON string.
QString EscapeJsonText(const QString &text);
// The records envelope of a text split at "|" into rows and each row at "~" into alternating
// names and values; "null" for an empty text. nullopt (the out-of-range refusal) when a row
// has an odd number of parts.
std::optional<QString> DelimitedTextToJson(const QString &text);
// The records envelope: "( {"Records": [", CR LF, the records ("{" and "name":"value"
// members joined by ",", the value escaped by EscapeJsonAnsi) joined by "," CR LF, CR LF,
// "], "RecordCount":"<count>" } )".
class RecordsEnvelope
{
public:
    RecordsEnvelope();
    ~RecordsEnvelope();
    RecordsEnvelope(const RecordsEnvelope &) = delete;
    RecordsEnvelope &operator=(const RecordsEnvelope &) = delete;

    void addRecord(const QList<std::pair<QString, QString>> &members);
    // The whole text; the envelope takes no further records.
    QString finish();

private:
    std::unique_ptr<syLibClsStringBuilder> m_out;
    int m_count = 0;
};

// The records envelope of the recordset's rows from the current one to the end, every field
// in field order with the workstation's text of its value; the set is left at its end.
// "null" for a closed set or one at its end or before its start; an empty text when a row
// cannot be reached.
QString RecordsetToJson(core::Recordset &recordset);
// A text escaped for the records envelope, by its Windows-1250 code.
QString EscapeJsonAnsi(const QString &text);

// A JSON string in quotes: quotes, backslashes and control characters escaped, every other
// character kept as it is.
QString QuoteJsonString(const QString &text);

} // namespace sy_json

} // namespace zorvu::common
