/*
 * Turns filter text over a recordset's fields into a tree of conditions and tests rows against it,
 * in code or as SQL. RecordsetPredicate::parse runs the recursive-descent Parser, which resolves
 * field names to indexes and converts literals to the field's kind, so a row test has only the
 * row's own value to convert. matches walks the tree with Node::eval, while toSql walks the same
 * tree with SqlWriter and gives up as soon as one part could keep other rows than eval does. Both
 * depend on the field order given to parse, and a change to how eval compares has to be mirrored
 * in SqlWriter or left out of the SQL.
 */
#include "recordsetfilter.h"

#include "identifiers.h"
#include "money.h"
#include "recordset.h"
#include "sqldialect.h"

#include <QDateTime>

#include <cstdint>
#include <limits>
#include <optional>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

// The inverse of the quoted branch of Parser::literal: a'b becomes 'a''b', which the parser reads
// back as a'b.
QString filterTextLiteral(const QString &text)
{
    QString out = text;
    out.replace(u'\'', u"''"_s);
    return u'\'' + out + u'\'';
}

// Only trailing blanks go; leading ones still count in a comparison. Literals are folded once at
// parse time and row values in eval, so both sides must go through this same function.
QString foldForCompare(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end).toUpper();
}

// starP is the place of the last wildcard met and starT the text position its run currently ends
// at. On a mismatch the run grows by one character and matching restarts after the wildcard. For
// ABCBC against A*BC, the first BC uses up the pattern with text left over, so the run grows from
// nothing to B, then BC, and the last BC matches.
bool wildcardMatch(QStringView text, QStringView pattern)
{
    // Iterative matcher with one back-tracking point: linear for the usual patterns.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'*' || pattern[p] == u'%')) {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // The text may run out before the pattern does: wildcards left at the end stand for an empty
    // run, so AB matches AB*.
    while (p < pattern.size() && (pattern[p] == u'*' || pattern[p] == u'%'))
        ++p;
    return p == pattern.size();
}

namespace {

enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like };
enum class Kind { Text, Number, Date, Boolean, Binary };

// Types without a case here, memo among them, compare as text.
Kind kindOf(int type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Currency:
        return Kind::Number;
    case FieldType::Date:
    case FieldType::Timestamp:
        return Kind::Date;
    case FieldType::Boolean:
        return Kind::Boolean;
    case FieldType::Binary:
        return Kind::Binary;
    default:
        return Kind::Text;
    }
}

// Brings whatever type a row value arrives in to an exact Decimal. Nullopt means it cannot be read
// as a number, and eval then rejects the row for every operator.
std::optional<Decimal> numberOf(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toDecimal();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return Decimal::fromInt(v.toLongLong());
    // True counts as -1 here, so a boolean value held in a number field meets = -1 and not = 1.
    case QMetaType::Bool:
        return Decimal::fromInt(v.toBool() ? -1 : 0);
    // A float gets its own conversion: widened to double first, 0.1f would read as
    // 0.10000000149011612 and no longer equal a typed 0.1.
    case QMetaType::Float:
        return Decimal::fromFloatShortest(v.toFloat());
    case QMetaType::Double:
        return Decimal::fromDoubleShortest(v.toDouble());
    default:
        return Decimal::parse(v.toString().trimmed().replace(u',', u'.'));
    }
}

// A number no value of the field's type can reach: a filter for it is a typing error, not a
// condition no row meets.
bool fitsField(const Decimal &n, int type)
{
    // Both ends are inclusive and the lower one reaches one further: for 16 bits the limit 32767
    // admits -32768 to 32767. Fractions pass, so a whole-number field may be compared with 1.5.
    const auto within = [&n](std::int64_t limit) {
        return !(n > Decimal::fromInt(limit)) && !(n < Decimal::fromInt(-limit - 1));
    };
    switch (type) {
    case FieldType::Currency:
        return Money::fromDecimal(n).has_value();
    case FieldType::SmallInt:
        return within(std::numeric_limits<std::int16_t>::max());
    case FieldType::Integer:
        return within(std::numeric_limits<std::int32_t>::max());
    default:
        return true;
    }
}

// Tries each date form without a time first, then with each time form, and takes the first that
// fits the whole text. hasTime reports whether a time was written, not whether it differs from
// midnight: 5.3.2024 0:00 has one. On failure hasTime is left as it was.
std::optional<QDateTime> dateOf(const QString &text, bool *hasTime)
{
    static const char *const dateForms[] = {"d.M.yyyy", "yyyy-M-d", "M/d/yyyy"};
    static const char *const timeForms[] = {"", " H:m:s", " H:m", "'T'H:m:s"};
    QString t = text.trimmed();
    // A date may be written with a closing point, as in 24.12.2024., which none of the forms has.
    if (t.endsWith(u'.'))
        t.chop(1);
    for (const char *time : timeForms) {
        for (const char *date : dateForms) {
            const QString form = QString::fromLatin1(date) + QString::fromLatin1(time);
            const QDateTime dt = QDateTime::fromString(t, form);
            if (dt.isValid()) {
                if (hasTime)
                    *hasTime = *time != '\0';
                return dt;
            }
        }
    }
    return std::nullopt;
}

// A value as written, not yet converted. Type::Number marks any bare word, TRUE or abc included;
// whether it suits the field is settled in parseComparison.
struct Literal
{
    enum class Type { Null, Text, Number, Date } type = Type::Null;
    QString text;
};

} // namespace

// One struct serves both sorts of node: And and Or use only children, of which the parser gives
// them at least two, and Compare uses the members below. Of the value members, only those that fit
// kind and op are filled.
struct RecordsetPredicate::Node
{
    enum class Type { And, Or, Compare } type = Type::Compare;
    std::vector<std::unique_ptr<Node>> children;

    // Index into the field list given to parse, and equally into the row's value array in eval.
    int field = -1;
    Kind kind = Kind::Text;
    Op op = Op::Eq;
    // Set for a comparison with NULL; op is then Eq or Ne and no value member is filled.
    bool isNullTest = false;
    QString text; // folded text or LIKE pattern
    Decimal number;
    QDateTime date;
    // False when the literal was a bare day: eval then ignores the time of the row's value.
    bool dateHasTime = true;
    bool boolean = false;

    bool eval(const QVariant *values) const;
};

namespace {

// Takes the sign that order returns. Like is reached only for boolean fields, where the parser
// lets it through and it acts as equality; text and number fields match patterns before coming
// here.
bool applyOrder(Op op, int c)
{
    switch (op) {
    case Op::Eq:
        return c == 0;
    case Op::Ne:
        return c != 0;
    case Op::Lt:
        return c < 0;
    case Op::Gt:
        return c > 0;
    case Op::Le:
        return c <= 0;
    case Op::Ge:
        return c >= 0;
    case Op::Like:
        return c == 0;
    }
    return false;
}

template <typename T> int order(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// Children are tested in written order and the walk stops at the first that decides the result.
// values must hold an entry for every field index in the tree, as no bounds are checked.
bool RecordsetPredicate::Node::eval(const QVariant *values) const
{
    if (type == Type::And) {
        for (const auto &c : children)
            if (!c->eval(values))
                return false;
        return true;
    }
    if (type == Type::Or) {
        for (const auto &c : children)
            if (c->eval(values))
                return true;
        return false;
    }
    const QVariant &v = values[field];
    // For = NULL the left side is true, so a null value passes; for <> NULL it is false, so a
    // non-null one does. This has to come before the next check, which rejects nulls.
    if (isNullTest)
        return (op == Op::Eq) == v.isNull();
    // A null meets no comparison, not even <>. SQL's WHERE drops such rows too, so the two routes
    // agree.
    if (v.isNull())
        return false;
    switch (kind) {
    case Kind::Text: {
        const QString folded = foldForCompare(v.toString());
        if (op == Op::Like)
            return wildcardMatch(folded, text);
        // QString orders by UTF-16 code unit, so Č (U+010C) sorts after Z. SqlWriter does not
        // write < and > on texts and leaves them to this line.
        return applyOrder(op, order(folded, text));
    }
    case Kind::Number: {
        const auto n = numberOf(v);
        if (!n)
            return false;
        // The pattern is tried on the number's shortest text, so 12.50 is tested as 12.5.
        if (op == Op::Like)
            return wildcardMatch(n->normalized().toString(), text);
        return applyOrder(op, order(*n, number));
    }
    case Kind::Date: {
        QDateTime d = v.toDateTime();
        if (!d.isValid())
            return false;
        // With a bare day, 5.3.2024 14:30 equals #5.3.2024# and is not greater than it; only
        // values from the next day on are. SqlWriter::date expresses the same as ranges.
        if (!dateHasTime)
            return applyOrder(op, order(d.date(), date.date()));
        return applyOrder(op, order(d, date));
    }
    case Kind::Boolean:
        return applyOrder(op, order(v.toBool(), boolean));
    // Only null tests can be made on a binary field, and they have returned above.
    case Kind::Binary:
        return false;
    }
    return false;
}

namespace {

// Recursive-descent reader of the filter text.
class Parser
{
public:
    Parser(const QString &text, const QList<RecordsetField> &fields)
        : m_s(text)
        , m_fields(fields)
    {}

    // parseOr stops where the grammar no longer fits, so text left over is an error: in a = 1 b =
    // 2 it is everything from b on. Any recorded error discards the tree; on success error is not
    // touched.
    std::unique_ptr<RecordsetPredicate::Node> parseAll(QString *error)
    {
        auto node = parseOr();
        skipBlanks();
        if (node && m_pos < m_s.size())
            fail(u"neočekivan tekst \"%1\""_s.arg(m_s.mid(m_pos, 20)));
        if (!m_error.isEmpty()) {
            if (error)
                *error = u"Uvjet filtra nije ispravan: "_s + m_error + u'.';
            return nullptr;
        }
        return node;
    }

private:
    using NodePtr = std::unique_ptr<RecordsetPredicate::Node>;

    // Keeps the first message only. Outer levels may report a failure of their own after an inner
    // one, and the inner message names the real cause.
    void fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = why;
    }
    void skipBlanks()
    {
        while (m_pos < m_s.size() && m_s.at(m_pos).isSpace())
            ++m_pos;
    }
    // Moves past the word only when it stands whole: OR is not found in ORDER, yet OR( is
    // accepted. Leading blanks are skipped even when the word is not there.
    bool keyword(QLatin1StringView word)
    {
        skipBlanks();
        const qsizetype n = word.size();
        if (m_s.mid(m_pos, n).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        if (m_pos + n < m_s.size()) {
            const QChar next = m_s.at(m_pos + n);
            if (next.isLetterOrNumber() || next == u'_')
                return false;
        }
        m_pos += n;
        return true;
    }

    // Reads operands for as long as `more` consumes the joining word. A lone operand comes back
    // unwrapped, and a = 1 AND b = 2 AND c = 3 gives one node with three children rather than a
    // nested chain.
    NodePtr combine(RecordsetPredicate::Node::Type type, NodePtr first, bool (Parser::*more)(),
                    NodePtr (Parser::*next)())
    {
        if (!first)
            return nullptr;
        if (!(this->*more)())
            return first;
        auto node = std::make_unique<RecordsetPredicate::Node>();
        node->type = type;
        node->children.push_back(std::move(first));
        do {
            auto child = (this->*next)();
            if (!child)
                return nullptr;
            node->children.push_back(std::move(child));
        } while ((this->*more)());
        return node;
    }
    bool orWord() { return keyword("OR"_L1); }
    bool andWord() { return keyword("AND"_L1); }

    // The operands of OR are whole AND groups, which makes AND bind tighter: a = 1 OR b = 2 AND c
    // = 3 reads as a = 1 OR (b = 2 AND c = 3).
    NodePtr parseOr()
    {
        return combine(RecordsetPredicate::Node::Type::Or, parseAnd(), &Parser::orWord,
                       &Parser::parseAnd);
    }
    NodePtr parseAnd()
    {
        return combine(RecordsetPredicate::Node::Type::And, parsePrimary(), &Parser::andWord,
                       &Parser::parsePrimary);
    }

    NodePtr parsePrimary()
    {
        skipBlanks();
        if (m_pos < m_s.size() && m_s.at(m_pos) == u'(') {
            // Each parenthesis is one level of recursion here and when a row is tested.
            if (m_depth == MaxDepth) {
                fail(u"previše ugniježđenih zagrada (najviše %1)"_s.arg(MaxDepth));
                return nullptr;
            }
            ++m_pos;
            ++m_depth;
            auto inner = parseOr();
            // Lowered again on the way out, so the limit counts nesting, not the number of
            // parentheses: (a = 1) OR (b = 2) is one level deep.
            --m_depth;
            skipBlanks();
            // Also reached when the inner condition failed; fail then keeps the inner message, and
            // a null result travels up either way.
            if (m_pos >= m_s.size() || m_s.at(m_pos) != u')') {
                fail(u"nedostaje zatvorena zagrada"_s);
                return nullptr;
            }
            ++m_pos;
            return inner;
        }
        return parseComparison();
    }

    // Brackets allow blanks and signs in a name, up to the first closing bracket. An empty result
    // means no name was found, or the bracket is not closed.
    QString fieldName()
    {
        skipBlanks();
        if (m_pos < m_s.size() && m_s.at(m_pos) == u'[') {
            const qsizetype end = m_s.indexOf(u']', m_pos + 1);
            if (end < 0)
                return QString();
            const QString name = m_s.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            return name;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_s.size() && (m_s.at(m_pos).isLetterOrNumber() || m_s.at(m_pos) == u'_'))
            ++m_pos;
        return m_s.mid(start, m_pos - start);
    }

    std::optional<Op> op()
    {
        skipBlanks();
        if (keyword("LIKE"_L1))
            return Op::Like;
        // The two-character operators must be tried before < and >: otherwise <= 5 would be read
        // as < followed by the value =.
        static const std::pair<QLatin1StringView, Op> ops[] = {{"<>"_L1, Op::Ne}, {"<="_L1, Op::Le},
                                                               {">="_L1, Op::Ge}, {"="_L1, Op::Eq},
                                                               {"<"_L1, Op::Lt},  {">"_L1, Op::Gt}};
        for (const auto &[text, o] : ops) {
            if (QStringView(m_s).mid(m_pos).startsWith(text)) {
                m_pos += text.size();
                return o;
            }
        }
        return std::nullopt;
    }

    // Nullopt means the value is absent or its closing quote or # is missing. What lies between
    // the quotes or # signs is handed on unchecked.
    std::optional<Literal> literal()
    {
        skipBlanks();
        if (m_pos >= m_s.size())
            return std::nullopt;
        const QChar c = m_s.at(m_pos);
        if (c == u'\'') {
            QString text;
            ++m_pos;
            while (true) {
                if (m_pos >= m_s.size())
                    return std::nullopt; // unterminated text
                if (m_s.at(m_pos) == u'\'') {
                    // Two apostrophes in a row are one in the text, and a single one ends it. The
                    // bounds check matters when the closing apostrophe is the last character.
                    if (m_pos + 1 < m_s.size() && m_s.at(m_pos + 1) == u'\'') {
                        text += u'\'';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                text += m_s.at(m_pos++);
            }
            return Literal{Literal::Type::Text, text};
        }
        if (c == u'#') {
            const qsizetype end = m_s.indexOf(u'#', m_pos + 1);
            if (end < 0)
                return std::nullopt;
            Literal l{Literal::Type::Date, m_s.mid(m_pos + 1, end - m_pos - 1)};
            m_pos = end + 1;
            return l;
        }
        // Has to come before the bare word, which would swallow it. A quoted 'NULL' was taken as
        // plain text above.
        if (keyword("NULL"_L1))
            return Literal{Literal::Type::Null, QString()};
        // A bare word: a number, or whatever the user typed (checked against the field type).
        const qsizetype start = m_pos;
        // Stops at a closing parenthesis so that parsePrimary finds it in (a = 5). A blank ends
        // the word too, so a text of several words needs apostrophes.
        while (m_pos < m_s.size() && !m_s.at(m_pos).isSpace() && m_s.at(m_pos) != u')')
            ++m_pos;
        if (m_pos == start)
            return std::nullopt;
        return Literal{Literal::Type::Number, m_s.mid(start, m_pos - start)};
    }

    NodePtr parseComparison()
    {
        const QString name = fieldName();
        if (name.isEmpty()) {
            fail(u"nedostaje naziv polja"_s);
            return nullptr;
        }
        int index = -1;
        // Names match without regard to case, and the first of several fields with the same name
        // wins.
        for (int i = 0; i < m_fields.size(); ++i) {
            if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            fail(u"nepoznato polje %1"_s.arg(name));
            return nullptr;
        }
        const auto o = op();
        if (!o) {
            fail(u"nedostaje operator usporedbe iza polja %1"_s.arg(name));
            return nullptr;
        }
        const auto lit = literal();
        if (!lit) {
            fail(u"vrijednost za polje %1 nije ispravno napisana"_s.arg(name));
            return nullptr;
        }
        auto node = std::make_unique<RecordsetPredicate::Node>();
        node->field = index;
        node->op = *o;
        node->kind = kindOf(m_fields.at(index).type);
        // Returns before the switch on kind, which is what allows a NULL test on any field, binary
        // ones included.
        if (lit->type == Literal::Type::Null) {
            if (*o != Op::Eq && *o != Op::Ne) {
                fail(u"NULL se uspoređuje samo s = i <>"_s);
                return nullptr;
            }
            node->isNullTest = true;
            return node;
        }
        const QString &raw = lit->text;
        switch (node->kind) {
        case Kind::Text:
            node->text = foldForCompare(raw);
            break;
        case Kind::Number: {
            // With LIKE the value is a pattern such as 12*, so it is neither parsed as a number
            // nor checked against the field's range.
            if (*o == Op::Like) {
                node->text = foldForCompare(raw);
                break;
            }
            // A #date# is refused for a number field whatever its text, while a quoted '12,5' is
            // accepted like a bare 12,5 and read as 12.5.
            const auto n = lit->type == Literal::Type::Date
                               ? std::nullopt
                               : Decimal::parse(raw.trimmed().replace(u',', u'.'));
            if (!n) {
                fail(u"vrijednost \"%1\" nije broj (polje %2)"_s.arg(raw, name));
                return nullptr;
            }
            // For a 16-bit field 40000 is reported here instead of giving a condition that could
            // match nothing. SqlWriter::number also relies on it when it converts whole numbers
            // through a double.
            if (!fitsField(*n, m_fields.at(index).type)) {
                fail(u"vrijednost \"%1\" je izvan raspona polja %2"_s.arg(raw, name));
                return nullptr;
            }
            node->number = *n;
            break;
        }
        case Kind::Date: {
            bool hasTime = false;
            const auto d = dateOf(raw, &hasTime);
            if (!d || *o == Op::Like) {
                fail(u"vrijednost \"%1\" nije datum (polje %2)"_s.arg(raw, name));
                return nullptr;
            }
            node->date = *d;
            node->dateHasTime = hasTime;
            break;
        }
        case Kind::Boolean: {
            const QString t = raw.trimmed().toUpper();
            if (t == u"TRUE"_s || t == u"-1"_s || t == u"1"_s)
                node->boolean = true;
            else if (t == u"FALSE"_s || t == u"0"_s)
                node->boolean = false;
            else {
                fail(u"vrijednost \"%1\" nije logička (polje %2)"_s.arg(raw, name));
                return nullptr;
            }
            break;
        }
        case Kind::Binary:
            fail(u"polje %1 se ne može uspoređivati"_s.arg(name));
            return nullptr;
        }
        return node;
    }

    // Held by reference, like the fields below: both must outlive the parser.
    const QString &m_s;
    static constexpr int MaxDepth = 64;

    const QList<RecordsetField> &m_fields;
    qsizetype m_pos = 0;
    int m_depth = 0;
    QString m_error;
};

} // namespace

// Defined here and not in the header because unique_ptr needs the complete Node to destroy it.
RecordsetPredicate::RecordsetPredicate() = default;
RecordsetPredicate::~RecordsetPredicate() = default;
RecordsetPredicate::RecordsetPredicate(RecordsetPredicate &&) noexcept = default;
RecordsetPredicate &RecordsetPredicate::operator=(RecordsetPredicate &&) noexcept = default;

bool RecordsetPredicate::parse(const QString &text, const QList<RecordsetField> &fields,
                               QString *error)
{
    // The old condition goes first, so after a failed parse the predicate is empty and matches
    // accepts every row. Callers must heed the false result.
    m_root.reset();
    if (text.trimmed().isEmpty())
        return true;
    // No engine takes a NUL in a literal as written: SQLite ends the text there, the server
    // refuses the statement in its own words.
    if (text.contains(QChar(u'\0'))) {
        if (error)
            *error = NulRefusedText;
        return false;
    }
    Parser parser(text, fields);
    m_root = parser.parseAll(error);
    return m_root != nullptr;
}

bool RecordsetPredicate::matches(const QVariant *values) const
{
    return !m_root || m_root->eval(values);
}

namespace {

// A folded text that SQL folds to the same capitals as the code does: ASCII, the Croatian
// capitals, and characters without letter case. Other letters are left to the code.
bool foldsAlike(const QString &folded)
{
    static const QString croatian = u"ČĆŽŠĐ"_s;
    for (const QChar c : folded) {
        if (c.unicode() < 0x80 || croatian.contains(c))
            continue;
        // Passes signs such as € and refuses letters such as É. The two case tests catch
        // characters that are not letters but still have a capital, such as the Roman numeral ⅷ.
        if (c.isLetter() || c.toLower() != c || c.toUpper() != c)
            return false;
    }
    return true;
}

// A number of at most 15 significant digits: its nearest double prints back as itself, so a
// stored double compares with it as its shortest decimal does.
bool fitsDouble(const Decimal &n)
{
    QString digits = n.normalized().toString();
    digits.remove(u'-');
    digits.remove(u'.');
    // Leading zeros are not significant: 0.00125 leaves 125, three digits. Zero itself leaves
    // nothing and passes.
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    return digits.size() <= 15;
}

// The filter language's pattern (folded; * and % for any run) as a LIKE pattern with the
// dialect's escape: the one-character wildcard and the escape itself are plain characters.
QString likePattern(const QString &folded)
{
    const QChar escape(SqlDialect::LikeEscape);
    QString out;
    // A % is already SQL's wildcard and goes through unchanged. A*B_1 becomes A%B, the escape,
    // then _1.
    for (const QChar c : folded) {
        if (c == u'*')
            out += u'%';
        else if (c == u'_' || c == escape)
            out += QString(escape) + c;
        else
            out += c;
    }
    return out;
}

QString sqlOperator(Op op)
{
    switch (op) {
    case Op::Eq:
        return u"="_s;
    case Op::Ne:
        return u"<>"_s;
    case Op::Lt:
        return u"<"_s;
    case Op::Gt:
        return u">"_s;
    case Op::Le:
        return u"<="_s;
    case Op::Ge:
        return u">="_s;
    case Op::Like:
        break;
    }
    return u"LIKE"_s;
}

// Writes a tree as SQL text with ? marks, collecting the values in m_binds as it goes. The marks
// are positional, so values must be added in the order their marks appear in the text. After a
// nullopt the list may already hold values of the parts written before it.
class SqlWriter
{
public:
    SqlWriter(const SqlDialect &dialect, const QList<RecordsetField> &fields,
              const QString &qualifier, QVariantList &binds)
        : m_dialect(dialect)
        , m_fields(fields)
        , m_qualifier(qualifier)
        , m_binds(binds)
    {}

    // One part that cannot be written makes the whole result nullopt, since leaving it out would
    // change which rows are kept. Every group gets its own parentheses, so the meaning never rests
    // on SQL's operator precedence.
    std::optional<QString> write(const RecordsetPredicate::Node &n)
    {
        using Type = RecordsetPredicate::Node::Type;
        if (n.type != Type::Compare) {
            QStringList parts;
            for (const auto &c : n.children) {
                const auto part = write(*c);
                if (!part)
                    return std::nullopt;
                parts << *part;
            }
            return u'(' + parts.join(n.type == Type::And ? u" AND "_s : u" OR "_s) + u')';
        }
        const RecordsetField &f = m_fields.at(n.field);
        // The name goes into the statement as text, not as a bound value, so only names that pass
        // this check are written.
        if (!isValidColumnName(f.name))
            return std::nullopt;
        const QString column = m_qualifier + u'.' + f.name;
        if (n.isNullTest)
            return nullTest(n, column);
        switch (n.kind) {
        case Kind::Text:
            return text(n, f, column);
        case Kind::Number:
            return number(n, f, column);
        case Kind::Date:
            return date(n, column);
        case Kind::Boolean:
        case Kind::Binary:
            break;
        }
        return std::nullopt;
    }

private:
    QString bind(const QVariant &value)
    {
        // An empty text is compared as the empty text, never as a null.
        if (value.metaType().id() == QMetaType::QString && value.toString().isNull()) {
            m_binds << QString(u""_s);
            return u"?"_s;
        }
        m_binds << m_dialect.bindValue(value);
        return u"?"_s;
    }

    // `column` `op` a bound value. The values are bound in the order the text is written:
    // each placeholder is made in its own statement.
    QString compare(const QString &column, const QString &op, const QVariant &value)
    {
        const QString mark = bind(value);
        return column + u' ' + op + u' ' + mark;
    }

    // `first` AND `second`: both made in this order.
    QString both(const QString &first, const QString &second)
    {
        return u"("_s + first + u" AND "_s + second + u')';
    }

    std::optional<QString> nullTest(const RecordsetPredicate::Node &n, const QString &column)
    {
        // The parser allows only = and <> with NULL, so anything but Eq is <> here.
        const bool isNull = n.op == Op::Eq;
        if (n.kind != Kind::Date)
            return column + (isNull ? u" IS NULL"_s : u" IS NOT NULL"_s);
        // The old engines' zero date reads as no date: it meets a NULL test and no comparison.
        const QString none = m_dialect.noDate(column);
        return isNull ? none : u"("_s + column + u" IS NOT NULL AND NOT "_s + none + u')';
    }

    std::optional<QString> text(const RecordsetPredicate::Node &n, const RecordsetField &f,
                                const QString &column)
    {
        if (!foldsAlike(n.text))
            return std::nullopt;
        // A memo may keep trailing blanks the code's fold cuts: only a pattern that ends in a
        // wildcard is blind to them in SQL as well. Texts are stored without them.
        const bool memo = f.type == FieldType::Memo;
        if (n.op == Op::Like) {
            // A memo holding "abc " meets the pattern *C in code, where the blank is cut, but
            // would fail it in SQL.
            if (memo && !n.text.endsWith(u'*') && !n.text.endsWith(u'%'))
                return std::nullopt;
            return compare(m_dialect.caseBlindFold(column), u"LIKE"_s, likePattern(n.text)) +
                   u" ESCAPE '"_s + QChar(SqlDialect::LikeEscape) + u'\'';
        }
        if (memo || (n.op != Op::Eq && n.op != Op::Ne))
            return std::nullopt;
        QString equals;
        if (!f.baseTable.isEmpty()) {
            // A table's text column compares case-blind by itself (and by its index).
            const auto condition =
                m_dialect.caseBlindEquals(column, n.text.isNull() ? u""_s : n.text);
            m_binds << condition.value;
            equals = condition.sql;
        } else {
            equals = compare(m_dialect.caseBlindFold(column), u"="_s, n.text);
        }
        // For a null column the comparison is unknown and so is its NOT, so the row is dropped, as
        // eval drops it for <>.
        return n.op == Op::Eq ? equals : u"NOT ("_s + equals + u')';
    }

    std::optional<QString> number(const RecordsetPredicate::Node &n, const RecordsetField &f,
                                  const QString &column)
    {
        if (n.op == Op::Like)
            return std::nullopt;
        const QString op = sqlOperator(n.op);
        switch (f.type) {
        case FieldType::SmallInt:
        case FieldType::Integer: {
            const Decimal whole = n.number.normalized();
            // 5.0 normalizes to the whole 5 and is written; a comparison with 1.5 is left to eval,
            // which compares exactly.
            if (whole.scale() != 0)
                return std::nullopt;
            return compare(column, op, qlonglong(whole.toDouble()));
        }
        case FieldType::Currency: {
            // A literal with more places, such as 1.00005, is likewise left to eval.
            if (n.number.normalized().scale() > 4)
                return std::nullopt;
            const auto amount = Money::fromDecimal(n.number);
            if (!amount)
                return std::nullopt;
            return compare(m_dialect.currencyRound(column), op, QVariant::fromValue(*amount));
        }
        case FieldType::Double:
            if (!fitsDouble(n.number))
                return std::nullopt;
            return compare(column, op, n.number.toDouble());
        default:
            return std::nullopt;
        }
    }

    std::optional<QString> date(const RecordsetPredicate::Node &n, const QString &column)
    {
        if (n.dateHasTime || n.op == Op::Like)
            return std::nullopt;
        // Half-open ranges stand in for eval's comparison by day. For 5 March, = is from 5 March
        // up to but not including 6 March, so 23:59 on the 5th is kept; <= is before the 6th, and
        // > is from the 6th on.
        const QDate day = n.date.date();
        const QDate next = day.addDays(1);
        QString range;
        switch (n.op) {
        case Op::Eq: {
            // Made in a statement of its own because C++ does not fix the order in which arguments
            // are evaluated: day must be bound before next.
            const QString from = compare(column, u">="_s, day);
            range = both(from, compare(column, u"<"_s, next));
            break;
        }
        case Op::Ne: {
            const QString before = compare(column, u"<"_s, day);
            range = u"("_s + before + u" OR "_s + compare(column, u">="_s, next) + u')';
            break;
        }
        case Op::Lt:
            range = compare(column, u"<"_s, day);
            break;
        case Op::Le:
            range = compare(column, u"<"_s, next);
            break;
        case Op::Gt:
            range = compare(column, u">="_s, next);
            break;
        case Op::Ge:
            range = compare(column, u">="_s, day);
            break;
        case Op::Like:
            return std::nullopt;
        }
        // Applied to every operator: a zero date could otherwise meet a range open at the lower
        // end, while eval finds no valid date there.
        return u"("_s + range + u" AND NOT "_s + m_dialect.noDate(column) + u')';
    }

    const SqlDialect &m_dialect;
    const QList<RecordsetField> &m_fields;
    const QString m_qualifier;
    QVariantList &m_binds;
};

// Lists indexes in the order the condition first mentions them; fields used only in NULL tests
// count too.
void collectFields(const RecordsetPredicate::Node &n, QList<int> &out)
{
    if (n.type != RecordsetPredicate::Node::Type::Compare) {
        for (const auto &c : n.children)
            collectFields(*c, out);
    } else if (!out.contains(n.field)) {
        out << n.field;
    }
}

} // namespace

// `fields` must list the same fields in the same order as the list given to parse, because the
// nodes hold only indexes.
std::optional<QString> RecordsetPredicate::toSql(const SqlDialect &dialect,
                                                 const QList<RecordsetField> &fields,
                                                 const QString &qualifier,
                                                 QVariantList &binds) const
{
    if (!m_root)
        return std::nullopt;
    // Values are gathered apart and handed over only on success. In a = 1 AND b > 'x' the 1 is
    // bound before the text comparison is refused, and left in the caller's list it would shift
    // every later placeholder.
    QVariantList written;
    SqlWriter writer(dialect, fields, qualifier, written);
    const auto sql = writer.write(*m_root);
    if (sql)
        binds << written;
    return sql;
}

QList<int> RecordsetPredicate::fieldsUsed() const
{
    QList<int> out;
    if (m_root)
        collectFields(*m_root, out);
    return out;
}

} // namespace zorvu::core
