/*
 * Reads JSON text leniently into a tree of JsonValue and writes such trees, plain strings and
 * record lists back as JSON. ParseJson runs a Reader over the text by recursive descent; problems
 * are added to one error text shared by all callers while the part read so far is still returned,
 * so GetJsonErrors has to be asked before the next ParseJson clears it. SerializeJson walks a tree
 * through serialize into a string builder. RecordsEnvelope and DelimitedTextToJson build their
 * text directly, without a tree, and escape values with EscapeJsonAnsi.
 */
#include "sy_json.h"

#include "sylibclsstringbuilder.h"
#include "textconversion.h"

#include <core/engine/textfiles.h>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

// Null is a kind of its own beside Empty: serialize writes the word null for it and nothing at all
// for Empty.
JsonValue JsonValue::null()
{
    JsonValue v;
    v.m_kind = Kind::Null;
    return v;
}

JsonValue::JsonValue(bool value)
    : m_kind(Kind::Boolean)
    , m_bool(value)
{}

JsonValue::JsonValue(const core::Decimal &value)
    : m_kind(Kind::Number)
    , m_number(value)
{}

JsonValue::JsonValue(const QString &value)
    : m_kind(Kind::Text)
    , m_text(value)
{}

JsonValue::JsonValue(const QDateTime &value)
    : m_kind(Kind::DateTime)
    , m_dateTime(value)
{}

// The container is moved into a heap block held through a shared pointer, so the value carries a
// handle and not the members themselves; the two array constructors do the same.
JsonValue::JsonValue(JsonObject object)
    : m_kind(Kind::Object)
    , m_object(std::make_shared<JsonObject>(std::move(object)))
{}

JsonValue::JsonValue(JsonArray array)
    : m_kind(Kind::Array)
    , m_array(std::make_shared<JsonArray>(std::move(array)))
{}

JsonValue::JsonValue(JsonFixedArray array)
    : m_kind(Kind::FixedArray)
    , m_fixed(std::make_shared<JsonFixedArray>(std::move(array)))
{}

JsonValue JsonValue::fromInt(qint64 value)
{
    return JsonValue(core::Decimal::fromInt(value));
}

JsonValue JsonValue::fromDouble(double value)
{
    return JsonValue(core::Decimal::fromDoubleShortest(value));
}

JsonValue JsonValue::fromMoney(core::Money value)
{
    return JsonValue(value.toDecimal());
}

// The key list and the value map must grow together, since serialize takes each key from Keys()
// and looks its value up with Item. A key already present keeps its first value and gives false,
// which ParseJsonObject reports as a duplicate.
bool JsonObject::Add(const QString &key, const JsonValue &value)
{
    if (m_values.contains(key))
        return false;
    m_keys.append(key);
    m_values.insert(key, value);
    return true;
}

// Positions count from 1; 0 or anything above Count() yields a default-constructed value instead
// of reading outside the list.
JsonValue JsonArray::Item(int position) const
{
    if (position < 1 || position > Count())
        return JsonValue();
    return m_items[size_t(position - 1)];
}

namespace sy_json {

namespace {

// Descriptions of the conversion and collection failures a reader records.
const QString TypeMismatch = u"Type mismatch"_s;
const QString Overflow = u"Overflow"_s;
const QString DuplicateKey = u"This key is already associated with an element of this collection"_s;
const QString TooDeep = u"Out of stack space"_s;

// Nesting deeper than this fails the value instead of exhausting the stack.
constexpr int MaxDepth = 512;
// Numbers keep up to 29 significant digits below 2^96, the range of the 96-bit scaled
// decimal the web services' answers were always read into.
constexpr int MaxDigits = 29;

QString &errorText()
{
    // One text for the whole process, created on first use; the reader appends to it through
    // record, and the public functions below read or clear it.
    static QString text;
    return text;
}

void record(const QString &message)
{
    errorText() += message + u"\r\n"_s;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

__int128 pow10(int n)
{
    __int128 v = 1;
    while (n-- > 0)
        v *= 10;
    return v;
}

// Converts collected number text ("-1.5", "2e3", ".5") to a decimal, always with a point as
// the decimal symbol. Places beyond what 29 digits (at most 18 places) hold are rounded half
// to even.
bool toDecimal(const QString &s, core::Decimal &out, QString &failure)
{
    // `digits` collects the digits on both sides of the point, and fractionDigits remembers where
    // the point stood. The whole text has to be used up, so 1-2 is a type mismatch.
    qsizetype i = 0;
    const qsizetype n = s.size();
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    QString digits;
    qsizetype fractionDigits = 0;
    bool any = false;
    while (i < n && isDigit(s[i])) {
        digits += s[i++];
        any = true;
    }
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && isDigit(s[i])) {
            digits += s[i++];
            ++fractionDigits;
            any = true;
        }
    }
    if (!any) {
        failure = TypeMismatch;
        return false;
    }
    qint64 exponent = 0;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) {
            expNegative = s[i] == u'-';
            ++i;
        }
        if (i >= n || !isDigit(s[i])) {
            failure = TypeMismatch;
            return false;
        }
        while (i < n && isDigit(s[i])) {
            // The exponent stops growing at 1000000, so a long run of exponent digits cannot
            // overflow the 64-bit counter.
            exponent = qMin<qint64>(exponent * 10 + (s[i++].unicode() - u'0'), 1000000);
        }
        if (expNegative)
            exponent = -exponent;
    }
    if (i != n) {
        failure = TypeMismatch;
        return false;
    }

    // Leading zeros must not count as significant digits in the size test below. With no digit
    // left the value is zero whatever its exponent, so 0e999 is not an overflow.
    qsizetype lead = 0;
    while (lead < digits.size() && digits[lead] == u'0')
        ++lead;
    digits = digits.mid(lead);
    if (digits.isEmpty()) {
        out = core::Decimal();
        return true;
    }
    // value = digits * 10^shift
    const qint64 shift = exponent - fractionDigits;
    // Digits before the decimal point: 2e3 has one digit and a shift of 3, so 4; 0.05 has one
    // digit and a shift of -2, so -1. Refusing more than 29 here also keeps the products below
    // within 128 bits.
    const qint64 integerDigits = digits.size() + shift;
    if (integerDigits > MaxDigits) {
        failure = Overflow;
        return false;
    }
    __int128 mantissa = 0;
    int scale = 0;
    if (shift >= 0) {
        for (QChar c : digits)
            mantissa = mantissa * 10 + (c.unicode() - u'0');
        mantissa *= pow10(int(shift));
    } else {
        // The whole part uses up some of the 29 digits and the rest is left for places: 25 whole
        // digits leave 4, while a short whole part is held to MaxScale.
        const int places =
            int(qMin<qint64>(core::Decimal::MaxScale, MaxDigits - qMax<qint64>(integerDigits, 0)));
        const qint64 wanted = -shift;
        if (wanted <= places) {
            for (QChar c : digits)
                mantissa = mantissa * 10 + (c.unicode() - u'0');
            scale = int(wanted);
        } else {
            // With 18 places, the digits 25 written with 19 fraction digits drop the 5 and stay at
            // 2, as 2 is even, while 35 goes up to 4.
            const qint64 drop = wanted - places;
            scale = places;
            // When more places are dropped than there are digits, the value is below half of the
            // last place and the mantissa stays 0. With equal counts no digit is kept, but the
            // first one can still round 0 up to 1.
            if (drop <= digits.size()) {
                const qsizetype keep = digits.size() - qsizetype(drop);
                for (qsizetype k = 0; k < keep; ++k)
                    mantissa = mantissa * 10 + (digits[k].unicode() - u'0');
                const QChar first = digits[keep];
                bool tail = false;
                for (qsizetype k = keep + 1; k < digits.size() && !tail; ++k)
                    tail = digits[k] != u'0';
                if (first > u'5' || (first == u'5' && (tail || mantissa % 2 != 0)))
                    ++mantissa;
            }
        }
    }
    // 29 digits reach beyond 2^96, so the whole part needs its own test: 8e28 passes the digit
    // count and fails here.
    static const __int128 limit = (__int128(1) << 96) - 1;
    if (mantissa / pow10(scale) > limit) {
        failure = Overflow;
        return false;
    }
    out = core::Decimal::fromScaled(negative ? -mantissa : mantissa, scale);
    return true;
}

// The lenient reader. Positions are 1-based; every reader starts at `m_pos` and leaves it
// behind what it consumed. A false result means the value failed (the description is in
// m_failure) and the enclosing object or array records it.
class Reader
{
public:
    // Only a reference to the text is kept, so the text has to outlive the reader.
    explicit Reader(const QString &text)
        : m_text(text)
        , m_len(text.size())
    {}

    JsonValue ParseJson();

private:
    // Outside the text this gives a null character, so callers can look ahead without testing for
    // the end.
    QChar at(qsizetype pos) const { return pos >= 1 && pos <= m_len ? m_text[pos - 1] : QChar(); }
    bool atEnd() const { return m_pos > m_len; }
    QString rest() const { return m_text.mid(m_pos - 1); }
    QString next20() const { return m_text.mid(m_pos - 1, 20); }
    QString last20() const { return m_text.right(20); }
    QString position() const { return QString::number(m_pos); }

    void SkipJsonBlanks();
    bool ParseJsonValue(JsonValue &value);
    JsonValue ParseJsonObject();
    JsonValue ParseJsonArray();
    bool ParseJsonString(QString &value);
    bool ParseJsonNumber(JsonValue &value);
    bool ParseJsonBoolean();
    JsonValue ParseJsonNull();
    QString ParseJsonKey();
    // After the opening character: the members up to the closing one, separated by commas;
    // `member` reads one and is false when the container must end there.
    template <typename Member> void ParseJsonMembers(QChar close, Member &&member);

    const QString &m_text;
    const qsizetype m_len;
    qsizetype m_pos = 1;
    int m_depth = 0;
    QString m_failure;
};

// Skips blanks, tabs, line ends, parentheses, "//" comments to the end of the line and
// "/* */" comments; a lone "/" or "*" is skipped like a blank.
void Reader::SkipJsonBlanks()
{
    // Skipping parentheses lets the reader accept the "( { ... } )" wrapping that RecordsEnvelope
    // writes.
    while (!atEnd()) {
        const QChar c = at(m_pos);
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'(' || c == u')' ||
            c == u'*') {
            ++m_pos;
        } else if (c == u'/') {
            const QChar next = at(m_pos + 1);
            if (next == u'/') {
                m_pos += 2;
                while (!atEnd() && at(m_pos) != u'\r' && at(m_pos) != u'\n')
                    ++m_pos;
            } else if (next == u'*') {
                m_pos += 2;
                while (!atEnd() && !(at(m_pos) == u'*' && at(m_pos + 1) == u'/'))
                    ++m_pos;
                // Steps over the closing pair; an unclosed comment leaves the position one past
                // the last character, where atEnd holds.
                m_pos = qMin(m_pos + 2, m_len + 1);
            } else {
                ++m_pos;
            }
        } else {
            return;
        }
    }
}

// Only an object or an array is accepted at the top; anything else, empty text included, gives a
// default-constructed value and the error. Text after the closing character is not looked at.
JsonValue Reader::ParseJson()
{
    SkipJsonBlanks();
    const QChar c = at(m_pos);
    if (c == u'{')
        return ParseJsonObject();
    if (c == u'[')
        return ParseJsonArray();
    errorText() = u"Invalid JSON"_s;
    return JsonValue();
}

// The first character chooses the reader, and whatever starts none of the other kinds goes to
// ParseJsonNumber, which rejects it if it is no number. True means that a value was produced, not
// that it was free of errors: a bad literal and a broken nested container record their own message
// and still count as read.
bool Reader::ParseJsonValue(JsonValue &value)
{
    SkipJsonBlanks();
    const QChar c = at(m_pos);
    if (c == u'{' || c == u'[') {
        // The outermost container is not counted, so 512 levels may be nested inside it. The depth
        // is taken back after each container, or siblings would add up to the limit.
        if (m_depth >= MaxDepth) {
            m_failure = TooDeep;
            return false;
        }
        ++m_depth;
        value = c == u'{' ? ParseJsonObject() : ParseJsonArray();
        --m_depth;
        return true;
    }
    if (c == u'"' || c == u'\'') {
        QString text;
        if (!ParseJsonString(text))
            return false;
        value = JsonValue(text);
        return true;
    }
    if (c == u't' || c == u'f') {
        value = JsonValue(ParseJsonBoolean());
        return true;
    }
    if (c == u'n') {
        value = ParseJsonNull();
        return true;
    }
    return ParseJsonNumber(value);
}

template <typename Member> void Reader::ParseJsonMembers(QChar close, Member &&member)
{
    // Commas are accepted but not required between members, so [1 2] yields two items. After a
    // comma a member is read in any case: in [1,] the closing bracket is taken for a value and
    // fails. When the text runs out, the members read so far are kept.
    for (;;) {
        SkipJsonBlanks();
        const QChar c = at(m_pos);
        if (c == close) {
            ++m_pos;
            return;
        }
        if (c == u',') {
            ++m_pos;
            SkipJsonBlanks();
        } else if (atEnd()) {
            record(u"Missing '"_s + close + u"': "_s + last20());
            return;
        }
        if (!member())
            return;
    }
}

// Each call of the lambda reads one key and its value. A failed value or a repeated key ends the
// object, which is returned with the members gathered until then; the position stays where reading
// stopped, and an enclosing container goes on from there.
JsonValue Reader::ParseJsonObject()
{
    JsonObject object;
    SkipJsonBlanks();
    if (at(m_pos) != u'{') {
        record(u"Invalid Object at position "_s + position() + u" : "_s + rest());
        return JsonValue(std::move(object));
    }
    ++m_pos;
    ParseJsonMembers(u'}', [&] {
        const QString key = ParseJsonKey();
        JsonValue value;
        if (!ParseJsonValue(value)) {
            record(m_failure + u": "_s + key);
            return false;
        }
        if (!object.Add(key, value)) {
            record(DuplicateKey + u": "_s + key);
            return false;
        }
        return true;
    });
    return JsonValue(std::move(object));
}

JsonValue Reader::ParseJsonArray()
{
    JsonArray array;
    SkipJsonBlanks();
    if (at(m_pos) != u'[') {
        record(u"Invalid Array at position "_s + position() + u" : "_s + next20());
        return JsonValue(std::move(array));
    }
    ++m_pos;
    ParseJsonMembers(u']', [&] {
        // ParseJsonMembers has already skipped the blanks, so an unchanged position means that
        // nothing of the value was consumed. At the end of the text the lambda still answers true,
        // which lets ParseJsonMembers report the missing bracket.
        const qsizetype before = m_pos;
        JsonValue value;
        if (!ParseJsonValue(value)) {
            record(m_failure + u": "_s + next20());
            return false;
        }
        array.Add(value);
        // An unreadable literal leaves the position where it was: its message stands and the
        // array ends rather than reading the same place again.
        return m_pos != before || atEnd();
    });
    return JsonValue(std::move(array));
}

// The string opens with a single or double quote and only the same one ends it; the other kind is
// plain content. Text that ends before the closing quote gives what was collected, without a
// failure.
bool Reader::ParseJsonString(QString &value)
{
    SkipJsonBlanks();
    const QChar quote = at(m_pos);
    ++m_pos;
    syLibClsStringBuilder out;
    while (!atEnd()) {
        const QChar c = at(m_pos);
        if (c == quote) {
            ++m_pos;
            break;
        }
        if (c != u'\\') {
            // A run of plain characters is copied as one block.
            qsizetype end = m_pos + 1;
            while (end <= m_len && at(end) != quote && at(end) != u'\\')
                ++end;
            out.Append(m_text.mid(m_pos - 1, end - m_pos));
            m_pos = end;
            continue;
        }
        ++m_pos;
        const QChar e = at(m_pos);
        ++m_pos;
        switch (e.unicode()) {
        case u'b':
            out.Append(u"\b"_s);
            break;
        case u'f':
            out.Append(u"\f"_s);
            break;
        case u'n':
            out.Append(u"\n"_s);
            break;
        case u'r':
            out.Append(u"\r"_s);
            break;
        case u't':
            out.Append(u"\t"_s);
            break;
        case u'u': {
            // A UTF-16 code unit; a high surrogate joins the low one escaped after it, and a
            // surrogate without its partner becomes the replacement character.
            auto readCode = [this](qsizetype from) {
                // Four hex digits, most significant first: 010D builds up 0, 1, 16, 269. -1 stands
                // for a character that is no hex digit.
                int code = 0;
                for (qsizetype k = 0; k < 4; ++k) {
                    const int h = sy_util::HexDigitValue(at(from + k));
                    if (h < 0)
                        return -1;
                    code = code * 16 + h;
                }
                return code;
            };
            const int code = readCode(m_pos);
            if (code < 0) {
                m_failure = TypeMismatch;
                return false;
            }
            m_pos += 4;
            const QChar unit{char16_t(code)};
            // The high unit is already consumed, so the second escape starts at m_pos and its
            // digits 2 further on; a match consumes all 6 characters. Without a match the position
            // stays, and the second escape is read by itself in the next round.
            if (unit.isHighSurrogate() && at(m_pos) == u'\\' && at(m_pos + 1) == u'u') {
                const int low = readCode(m_pos + 2);
                if (low >= 0 && QChar(char16_t(low)).isLowSurrogate()) {
                    out.Append(QString(unit) + QChar(char16_t(low)));
                    m_pos += 6;
                    break;
                }
            }
            out.Append(unit.isSurrogate() ? QString(QChar::ReplacementCharacter) : QString(unit));
            break;
        }
        // A backslash at the very end of the text is followed by a null character, which adds
        // nothing.
        default:
            // ", \, / and ' stand for themselves; so does any other escaped character.
            if (!e.isNull())
                out.Append(QString(e));
            break;
        }
    }
    value = out.toString();
    return true;
}

// Collects the longest run of characters that can occur in a number and leaves the check of their
// order to toDecimal.
bool Reader::ParseJsonNumber(JsonValue &value)
{
    SkipJsonBlanks();
    static const QString numberChars = u"+-0123456789.eE"_s;
    const qsizetype start = m_pos;
    while (!atEnd() && numberChars.contains(at(m_pos)))
        ++m_pos;
    // The outermost value is always an object or array, so a number running up to the end of the
    // text means that a closing character is lacking: the number is given up, and ParseJsonMembers
    // records the missing character.
    if (atEnd()) {
        value = JsonValue();
        return true;
    }
    core::Decimal number;
    if (!toDecimal(m_text.mid(start - 1, m_pos - start), number, m_failure))
        return false;
    value = JsonValue(number);
    return true;
}

// Only the exact lower-case words match. A bad literal is recorded here, counts as false and does
// not move the position, which is how ParseJsonArray notices it.
bool Reader::ParseJsonBoolean()
{
    SkipJsonBlanks();
    if (QStringView(m_text).mid(m_pos - 1, 4) == u"true") {
        m_pos += 4;
        return true;
    }
    if (QStringView(m_text).mid(m_pos - 1, 5) == u"false") {
        m_pos += 5;
        return false;
    }
    record(u"Invalid Boolean at position "_s + position() + u" : "_s + rest());
    return false;
}

// A bad literal is recorded without moving the position, and the result is then a
// default-constructed value, not Null.
JsonValue Reader::ParseJsonNull()
{
    SkipJsonBlanks();
    if (QStringView(m_text).mid(m_pos - 1, 4) == u"null") {
        m_pos += 4;
        return JsonValue::null();
    }
    record(u"Invalid null value at position "_s + position() + u" : "_s + rest());
    return JsonValue();
}

// Keys are taken literally (no escapes); blanks, tabs and line ends are dropped, inside
// quotes too. A quote of the other kind inside a quoted key is part of the key.
QString Reader::ParseJsonKey()
{
    // openQuote is null outside quotes and holds the opening quote inside them, so a colon ends
    // the key only outside: "a:b" keeps its colon, and a key may come without quotes. "first name"
    // is read as firstname.
    SkipJsonBlanks();
    QString key;
    QChar openQuote;
    while (!atEnd()) {
        const QChar c = at(m_pos);
        ++m_pos;
        if ((c == u'"' || c == u'\'') && (openQuote.isNull() || openQuote == c)) {
            if (openQuote.isNull()) {
                openQuote = c;
                continue;
            }
            openQuote = QChar();
            // The colon that has to follow is only looked at here; the next round consumes it and
            // returns the key.
            SkipJsonBlanks();
            if (at(m_pos) != u':') {
                record(u"Invalid Key at position "_s + position() + u" : "_s + key);
                return key;
            }
        } else if (c == u':') {
            if (openQuote.isNull())
                return key;
            key += c;
        } else if (c != u'\r' && c != u'\n' && c != u'\t' && c != u' ') {
            key += c;
        }
    }
    return key;
}

void appendHex4(syLibClsStringBuilder &out, int code)
{
    out.Append(u"\\u"_s + QString::number(code, 16).toUpper().rightJustified(4, u'0'));
}

// Declared early because serializeFixed and serialize call each other.
void serialize(const JsonValue &value, syLibClsStringBuilder &out);

// Writes one dimension as a bracketed list and recurses for the next, the last varying fastest.
// `index` is a reference and runs on across all the nested lists: bounds 0 to 1 and 1 to 2 over a,
// b, c, d give [[a,b],[c,d]]. Where the elements run out, the place stays empty but is still
// counted.
void serializeFixed(const JsonFixedArray &array, size_t dimension, size_t &index,
                    syLibClsStringBuilder &out)
{
    const auto [lower, upper] = array.bounds[dimension];
    out.Append(u"["_s);
    for (int i = lower; i <= upper; ++i) {
        if (i > lower)
            out.Append(u","_s);
        if (dimension + 1 < array.bounds.size()) {
            serializeFixed(array, dimension + 1, index, out);
        } else {
            if (index < array.elements.size())
                serialize(array.elements[index], out);
            ++index;
        }
    }
    out.Append(u"]"_s);
}

QString dateTimeText(const QDateTime &value)
{
    // The zero day of OLE Automation dates stands for a time without a date, and midnight for a
    // date without a time. Each is left out, so a value with neither gives an empty text.
    const QDate zeroDate(1899, 12, 30);
    const bool hasDate = value.date().isValid() && value.date() != zeroDate;
    const bool hasTime = value.time().isValid() && value.time() != QTime(0, 0);
    QString text;
    if (hasDate)
        text = value.date().toString(u"dd.MM.yyyy"_s);
    if (hasTime) {
        if (!text.isEmpty())
            text += u' ';
        text += value.time().toString(u"HH:mm:ss"_s);
    }
    return text;
}

void serialize(const JsonValue &value, syLibClsStringBuilder &out)
{
    switch (value.kind()) {
    case JsonValue::Kind::Empty:
        break;
    case JsonValue::Kind::Null:
        out.Append(u"null"_s);
        break;
    case JsonValue::Kind::Boolean:
        out.Append(value.toBool() ? u"true"_s : u"false"_s);
        break;
    case JsonValue::Kind::Number:
        out.Append(value.toDecimal().normalized().toString());
        break;
    case JsonValue::Kind::Text:
        out.Append(u"\""_s + EscapeJsonText(value.toText()) + u"\""_s);
        break;
    case JsonValue::Kind::DateTime:
        out.Append(u"\""_s + dateTimeText(value.toDateTime()) + u"\""_s);
        break;
    case JsonValue::Kind::Object: {
        const JsonObject &object = *value.object();
        out.Append(u"{"_s);
        bool first = true;
        for (const QString &key : object.Keys()) {
            if (!first)
                out.Append(u","_s);
            first = false;
            out.Append(u"\""_s + key + u"\":"_s);
            serialize(object.Item(key), out);
        }
        out.Append(u"}"_s);
        break;
    }
    case JsonValue::Kind::Array: {
        out.Append(u"["_s);
        bool first = true;
        for (const JsonValue &item : *value.array()) {
            if (!first)
                out.Append(u","_s);
            first = false;
            serialize(item, out);
        }
        out.Append(u"]"_s);
        break;
    }
    case JsonValue::Kind::FixedArray: {
        const JsonFixedArray &array = *value.fixedArray();
        // serializeFixed reads the bounds of dimension 0 at once, so an array without dimensions
        // must not reach it and writes nothing.
        if (!array.bounds.empty()) {
            size_t index = 0;
            serializeFixed(array, 0, index, out);
        }
        break;
    }
    }
}

} // namespace

JsonValue ParseJson(const QString &text)
{
    // Cleared first, so that GetJsonErrors afterwards tells about this call alone. The returned
    // value can be a partial one; an empty error text means that no problem was recorded.
    errorText().clear();
    Reader reader(text);
    return reader.ParseJson();
}

QString GetJsonErrors()
{
    return errorText();
}

QString ClearJsonErrors()
{
    errorText().clear();
    return QString();
}

void ResetJsonErrors()
{
    errorText().clear();
}

QString SerializeJson(const JsonValue &value)
{
    syLibClsStringBuilder out;
    serialize(value, out);
    return out.toString();
}

namespace {

// Which optional characters an escape form writes as two-character escapes.
enum class EscapeForm { Text, Ansi, Plain };

// The two-character escape of a code, or nothing. The text form also escapes the slash, the
// ANSI form the apostrophe; the plain form neither.
const char16_t *shortEscape(unsigned code, EscapeForm form)
{
    // A null result tells the caller to apply its own range rule to the code. The strings are
    // literals, so the caller has nothing to free.
    switch (code) {
    case u'"':
        return u"\\\"";
    case u'\\':
        return u"\\\\";
    case u'\b':
        return u"\\b";
    case u'\f':
        return u"\\f";
    case u'\n':
        return u"\\n";
    case u'\r':
        return u"\\r";
    case u'\t':
        return u"\\t";
    case u'/':
        return form == EscapeForm::Text ? u"\\/" : nullptr;
    case u'\'':
        return form == EscapeForm::Ansi ? u"\\'" : nullptr;
    default:
        return nullptr;
    }
}

} // namespace

QString EscapeJsonText(const QString &text)
{
    syLibClsStringBuilder out;
    for (QChar c : text) {
        if (const char16_t *escape = shortEscape(c.unicode(), EscapeForm::Text))
            out.Append(QString::fromUtf16(escape));
        else if (c.unicode() >= 32 && c.unicode() <= 126)
            out.Append(QString(c));
        else
            appendHex4(out, c.unicode());
    }
    return out.toString();
}

// Unlike EscapeJsonText this adds the enclosing quotes and lets non-ASCII characters and the slash
// through unchanged.
QString QuoteJsonString(const QString &text)
{
    syLibClsStringBuilder out;
    out.Append(u"\""_s);
    for (QChar c : text) {
        if (const char16_t *escape = shortEscape(c.unicode(), EscapeForm::Plain))
            out.Append(QString::fromUtf16(escape));
        else if (c.unicode() < 0x20)
            appendHex4(out, c.unicode());
        else
            out.Append(QString(c));
    }
    out.Append(u"\""_s);
    return out.toString();
}

QString EscapeJsonAnsi(const QString &text)
{
    syLibClsStringBuilder out;
    const QByteArray codes = core::toWindows1250(text);
    for (char byte : codes) {
        const unsigned code = static_cast<unsigned char>(byte);
        // Braces always go out as codes, even though they are printable.
        if (code == u'{' || code == u'}')
            appendHex4(out, code);
        else if (const char16_t *escape = shortEscape(code, EscapeForm::Ansi))
            out.Append(QString::fromUtf16(escape));
        else if (code < 32 || code > 127)
            appendHex4(out, code);
        else
            out.Append(QString(QChar(char16_t(code))));
    }
    return out.toString();
}

// Opens the wrapping that finish closes; records are added in between. The text gathers in m_out,
// while m_count decides on the separating comma and ends up as the RecordCount.
RecordsEnvelope::RecordsEnvelope()
{
    m_out = std::make_unique<syLibClsStringBuilder>();
    m_out->Append(u"( {\"Records\": [\r\n"_s);
}

// Defaulted here, where the string builder is a complete type, as unique_ptr needs for deleting
// it.
RecordsEnvelope::~RecordsEnvelope() = default;

// Each value is written as a JSON string, even if it looks like a number. An empty list gives {}
// and still counts as a record.
void RecordsEnvelope::addRecord(const QList<std::pair<QString, QString>> &members)
{
    if (m_count > 0)
        m_out->Append(u",\r\n"_s);
    ++m_count;
    m_out->Append(u"{"_s);
    bool first = true;
    for (const auto &[name, value] : members) {
        if (!first)
            m_out->Append(u","_s);
        first = false;
        m_out->Append(u"\""_s + name + u"\":\""_s + EscapeJsonAnsi(value) + u"\""_s);
    }
    m_out->Append(u"}"_s);
}

// The count is final only now, which is why it stands after the records. The closing text is
// appended to the same builder, so this is to be called once, after the last addRecord.
QString RecordsEnvelope::finish()
{
    m_out->Append(u"\r\n], \"RecordCount\":\""_s + QString::number(m_count) + u"\" } )"_s);
    return m_out->toString();
}

// Rows are divided by |, and within a row names and values alternate, divided by ~: a~1~b~2|a~3
// gives two records, the first with a as 1 and b as 2. One row with an odd number of parts makes
// the whole conversion yield no value.
std::optional<QString> DelimitedTextToJson(const QString &text)
{
    if (text.isEmpty())
        return u"null"_s;
    RecordsEnvelope envelope;
    for (const QString &row : text.split(u'|')) {
        // Splitting an empty text gives one empty part, an odd count, so an empty row is turned
        // into an empty list and becomes a record without members.
        const QStringList parts = row.isEmpty() ? QStringList() : row.split(u'~');
        if (parts.size() % 2 != 0)
            return std::nullopt;
        QList<std::pair<QString, QString>> members;
        for (qsizetype i = 0; i < parts.size(); i += 2)
            members.append({parts[i], parts[i + 1]});
        envelope.addRecord(members);
    }
    return envelope.finish();
}

} // namespace sy_json

} // namespace zorvu::common
