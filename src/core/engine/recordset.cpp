// Opening a recordset: the rows and fields a statement reads (field types through the
// engine's dialect), in-memory sets, requery and close, and values in the form the set holds.

#include "recordset.h"

#include "recordset_p.h"
#include "preparedqueries.h"
#include "recordsetfilter.h"
#include "sessiondescriptions.h"
#include "sylibclsdatabase.h"
#include "transactionguard.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString ErrorSource = u"Skup podataka"_s;

// "yyyy-mm-dd" with an optional " hh:mm[:ss[.zzz]]" or "Thh:mm...": the form dates are stored
// in, read digit by digit (a format parse per value costs seconds on a large list).
std::optional<QDateTime> isoDateFromText(QStringView t)
{
    auto digits = [&t](qsizetype at, int count, int *out) {
        if (at + count > t.size())
            return false;
        int v = 0;
        for (int i = 0; i < count; ++i) {
            const char16_t c = t[at + i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + (c - u'0');
        }
        *out = v;
        return true;
    };
    int y, mo, d, h = 0, mi = 0, s = 0, ms = 0;
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-' || !digits(0, 4, &y) || !digits(5, 2, &mo) ||
        !digits(8, 2, &d))
        return std::nullopt;
    if (t.size() > 10) {
        if ((t[10] != u' ' && t[10] != u'T') || t.size() < 16 || t[13] != u':' ||
            !digits(11, 2, &h) || !digits(14, 2, &mi))
            return std::nullopt;
        if (t.size() > 16 && (t[16] != u':' || !digits(17, 2, &s)))
            return std::nullopt;
        if (t.size() > 19) {
            if (t[19] != u'.' || t.size() != 23 || !digits(20, 3, &ms))
                return std::nullopt;
        }
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, s, ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

} // namespace

std::optional<QDateTime> dateFromText(const QString &text)
{
    if (const auto iso = isoDateFromText(text))
        return iso;
    static const char *const forms[] = {
        "yyyy-MM-dd HH:mm:ss",     "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
        "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd",          "d.M.yyyy",
        "d.M.yyyy H:mm:ss",        "d.M.yyyy H:mm"};
    QString t = text.trimmed();
    if (t.endsWith(u'.'))
        t.chop(1);
    for (const char *form : forms) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(form));
        if (dt.isValid())
            return dt;
    }
    return std::nullopt;
}

namespace {
// The old engines' zero date, midnight of 30.12.1899, means "no date". A time of day is kept
// on that same day, so any other time on it is a value.
bool isNoDate(const QDateTime &dt)
{
    return !dt.isValid() || (dt.date() == QDate(1899, 12, 30) && dt.time() == QTime(0, 0));
}
} // namespace

QVariant normalize(QVariant v, int type, DateCache *dates)
{
    if (v.isNull())
        return QVariant();
    // A value the driver already gives in the set's form is kept as it is.
    const int given = v.metaType().id();
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        if (given == QMetaType::QString)
            return v;
        return v.toString();
    case FieldType::SmallInt:
    case FieldType::Integer: {
        if (given == QMetaType::Int)
            return v;
        const qlonglong n = v.toLongLong();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
        return n;
    }
    case FieldType::Single: {
        // A stored value a float cannot hold (another tool wrote it) reads as no value.
        const double x = v.toDouble();
        if (!(std::abs(x) <= double(std::numeric_limits<float>::max())))
            return QVariant();
        return float(x);
    }
    case FieldType::Double:
        if (given == QMetaType::Double)
            return v;
        return v.toDouble();
    case FieldType::Currency: {
        if (v.metaType().id() == QMetaType::QString) {
            if (const auto m = Money::parse(v.toString().trimmed()))
                return QVariant::fromValue(*m);
            if (const auto d = Decimal::parse(v.toString().trimmed()))
                if (const auto m = Money::fromDecimal(*d))
                    return QVariant::fromValue(*m);
            return QVariant();
        }
        // A stored number beyond the amounts' range reads as no value, never wrapped or cut.
        if (v.metaType().id() == QMetaType::LongLong || v.metaType().id() == QMetaType::Int) {
            // Whole units within the range, as the decimal way below gives them.
            if (const qlonglong n = v.toLongLong();
                n >= -(Money::MaxRaw / Money::Unit) && n <= Money::MaxRaw / Money::Unit)
                return QVariant::fromValue(Money::fromRaw(n * Money::Unit));
            if (const auto m = Money::fromDecimal(Decimal::fromInt(v.toLongLong())))
                return QVariant::fromValue(*m);
            return QVariant();
        }
        const double x = v.toDouble();
        if (!(std::abs(x) <= double(Money::MaxRaw / Money::Unit)))
            return QVariant();
        return QVariant::fromValue(Money::fromStoredDouble(x));
    }
    case FieldType::Date:
    case FieldType::Timestamp: {
        QDateTime dt;
        if (v.metaType().id() == QMetaType::QDateTime)
            dt = v.toDateTime();
        else if (v.metaType().id() == QMetaType::QDate)
            dt = v.toDate().startOfDay();
        else {
            const QString text = v.toString();
            if (dates) {
                const auto known = dates->constFind(text);
                if (known != dates->constEnd())
                    return *known;
            }
            if (const auto parsed = dateFromText(text))
                dt = *parsed;
            const QVariant value = isNoDate(dt) ? QVariant() : QVariant(dt);
            if (dates)
                dates->insert(text, value);
            return value;
        }
        if (isNoDate(dt))
            return QVariant();
        return dt;
    }
    case FieldType::Boolean:
        return v.toBool();
    case FieldType::Binary:
        return v.toByteArray();
    default:
        return v;
    }
}

QVariant emptyFieldValue(int type)
{
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        return QString(u""_s);
    case FieldType::SmallInt:
    case FieldType::Integer:
        return 0;
    case FieldType::Single:
        return 0.0f;
    case FieldType::Double:
        return 0.0;
    case FieldType::Currency:
        return QVariant::fromValue(Money());
    case FieldType::Boolean:
        return false;
    default:
        return QVariant();
    }
}

const QString AsTable = u"zq"_s;

QString statementAsTable(const QString &statement)
{
    // A statement typed with a closing semicolon still stands in FROM.
    QString inner = statement.trimmed();
    while (inner.endsWith(u';'))
        inner.chop(1);
    return u"("_s + inner + u") "_s + AsTable;
}

namespace {

// A word of a statement outside quotes and parentheses, upper case, and where it starts and
// ends in the text.
struct TopWord
{
    QString word;
    qsizetype begin;
    qsizetype end;
};

// The words of `text` at the top level, or nullopt when a quote or parenthesis is left open
// or the text holds a comment;
// `marks` gets where every value is bound (a ?), at any level.
std::optional<std::vector<TopWord>> topLevelWords(const QString &text,
                                                  std::vector<qsizetype> *marks)
{
    std::vector<TopWord> words;
    int depth = 0;
    const auto wordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            const qsizetype end = text.indexOf(close, i + 1);
            if (end < 0)
                return std::nullopt;
            i = end + 1;
        } else if ((c == u'-' || c == u'/') && i + 1 < text.size() &&
                   text.at(i + 1) == (c == u'-' ? u'-' : u'*')) {
            // A comment may hide anything; such a statement is not taken apart.
            return std::nullopt;
        } else if (c == u'(') {
            ++depth;
            ++i;
        } else if (c == u')') {
            if (--depth < 0)
                return std::nullopt;
            ++i;
        } else if (c == u'?') {
            marks->push_back(i);
            ++i;
        } else if (wordChar(c)) {
            qsizetype end = i;
            while (end < text.size() && wordChar(text.at(end)))
                ++end;
            if (depth == 0)
                words.push_back({text.mid(i, end - i).toUpper(), i, end});
            i = end;
        } else {
            ++i;
        }
    }
    if (depth != 0)
        return std::nullopt;
    return words;
}

} // namespace

std::optional<OneTableSelect> oneTableSelect(const QString &statement)
{
    QString text = statement.trimmed();
    while (text.endsWith(u';'))
        text.chop(1);
    std::vector<qsizetype> marks;
    const auto words = topLevelWords(text, &marks);
    if (!words || words->empty() || words->front().word != u"SELECT"_s)
        return std::nullopt;
    static const QStringList refused = {
        u"DISTINCT"_s, u"TOP"_s,   u"GROUP"_s,  u"HAVING"_s,  u"UNION"_s, u"INTERSECT"_s,
        u"EXCEPT"_s,   u"LIMIT"_s, u"OFFSET"_s, u"FETCH"_s,   u"JOIN"_s,  u"WINDOW"_s,
        u"INTO"_s,     u"FOR"_s,   u"SELECT"_s, u"NATURAL"_s, u"CROSS"_s, u"VALUES"_s};
    qsizetype from = -1, where = -1, order = -1;
    for (size_t i = 1; i < words->size(); ++i) {
        const TopWord &w = (*words)[i];
        if (refused.contains(w.word))
            return std::nullopt;
        if (w.word == u"FROM"_s && from < 0)
            from = qsizetype(i);
        else if (w.word == u"WHERE"_s && from >= 0 && where < 0 && order < 0)
            where = qsizetype(i);
        else if (w.word == u"ORDER"_s && from >= 0 && order < 0 && i + 1 < words->size() &&
                 (*words)[i + 1].word == u"BY"_s)
            order = qsizetype(i);
        else if (w.word == u"FROM"_s || w.word == u"WHERE"_s || w.word == u"ORDER"_s)
            return std::nullopt;
    }
    if (from < 0)
        return std::nullopt;
    const qsizetype fromEnd = where >= 0   ? (*words)[where].begin
                              : order >= 0 ? (*words)[order].begin
                                           : text.size();
    const qsizetype whereEnd = order >= 0 ? (*words)[order].begin : text.size();
    const qsizetype fromBegin = (*words)[from].end;
    // Values may be bound in the condition only: they keep their places before a filter's.
    for (const qsizetype mark : marks)
        if (where < 0 || mark < (*words)[where].end || mark >= whereEnd)
            return std::nullopt;

    OneTableSelect parts;
    parts.columns =
        text.mid(words->front().end, (*words)[from].begin - words->front().end).trimmed();
    parts.from = text.mid(fromBegin, fromEnd - fromBegin).trimmed();
    QStringList source = parts.from.simplified().split(u' ', Qt::SkipEmptyParts);
    if (source.size() == 3 && source.at(1).compare(u"AS"_s, Qt::CaseInsensitive) == 0)
        source.removeAt(1);
    if (source.isEmpty() || source.size() > 2)
        return std::nullopt;
    for (const QString &name : std::as_const(source))
        if (!isValidColumnName(name))
            return std::nullopt;
    parts.table = source.front();
    parts.qualifier = source.back();
    if (where >= 0)
        parts.where = text.mid((*words)[where].end, whereEnd - (*words)[where].end).trimmed();
    if (order >= 0) {
        const qsizetype orderBegin = (*words)[order + 1].end;
        parts.orderBy = text.mid(orderBegin).trimmed();
        for (size_t i = size_t(order) + 2; i < words->size(); ++i) {
            const QString &w = (*words)[i].word;
            // An order by a column's place in the result names nothing the table has.
            if (w.front().isDigit())
                return std::nullopt;
            parts.orderWords << w;
        }
    }
    if ((where >= 0 && parts.where.isEmpty()) || (order >= 0 && parts.orderBy.isEmpty()))
        return std::nullopt;
    return parts;
}

namespace {

// The terms of an order at the top level: a comma inside parentheses or quotes is a term's.
QStringList orderTerms(const QString &orderBy)
{
    QStringList terms;
    int depth = 0;
    QChar quote;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < orderBy.size(); ++i) {
        const QChar c = orderBy.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            terms << orderBy.mid(begin, i - begin).trimmed();
            begin = i + 1;
        }
    }
    terms << orderBy.mid(begin).trimmed();
    terms.removeAll(QString());
    return terms;
}

const QRegularExpression &orderDirection()
{
    static const QRegularExpression direction(u"\\s+(ASC|DESC)\\s*$"_s,
                                              QRegularExpression::CaseInsensitiveOption);
    return direction;
}

// Whether the terms of an order name every column of one of `uniqueKeys`, each a column of
// `select`'s table that may not be empty: no two rows then tie on the order.
bool orderIsUnique(const QStringList &terms, const std::vector<QStringList> &uniqueKeys,
                   const OneTableSelect &select, const QList<RecordsetField> &fields)
{
    QSet<QString> named;
    const QString qualified = select.qualifier + u'.';
    for (QString term : terms) {
        term.remove(orderDirection());
        term = term.trimmed();
        if (term.startsWith(qualified, Qt::CaseInsensitive))
            term.remove(0, qualified.size());
        named.insert(term.toUpper());
    }
    const auto required = [&](const QString &column) {
        return named.contains(column.toUpper()) &&
               std::any_of(fields.begin(), fields.end(), [&](const RecordsetField &f) {
                   return !f.nullable && isTableColumn(f, select) &&
                          f.name.compare(column, Qt::CaseInsensitive) == 0;
               });
    };
    return std::any_of(uniqueKeys.begin(), uniqueKeys.end(), [&](const QStringList &columns) {
        return !columns.isEmpty() && std::all_of(columns.begin(), columns.end(), required);
    });
}

// The orders a set reads its keys in, forward and turned round: `orderBy` with `key` as its
// last term, so that rows the order ties on still come in one order in every read; nullopt
// when a term names where nulls go, which turning it round would have to name again. Without
// such a term each engine puts nulls at one end in an ascending order and at the other in a
// descending one, so the turned order is the exact reverse. Where no two rows can tie
// (orderIsUnique) the key is left out, so that an index on the order's columns alone gives it.
std::optional<std::pair<QString, QString>> keyOrders(const QString &orderBy, const QString &key,
                                                     const std::vector<QStringList> &uniqueKeys,
                                                     const OneTableSelect &select,
                                                     const QList<RecordsetField> &fields)
{
    const QRegularExpression &direction = orderDirection();
    static const QRegularExpression nulls(u"\\bNULLS\\b"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList forward;
    QStringList reversed;
    for (const QString &term : orderTerms(orderBy)) {
        if (term.contains(nulls))
            return std::nullopt;
        forward << term;
        const QRegularExpressionMatch m = direction.match(term);
        if (!m.hasMatch())
            reversed << term + u" DESC"_s;
        else
            reversed << term.left(m.capturedStart()) +
                            (m.captured(1).compare(u"DESC"_s, Qt::CaseInsensitive) == 0
                                 ? u" ASC"_s
                                 : u" DESC"_s);
    }
    if (!orderIsUnique(forward, uniqueKeys, select, fields)) {
        forward << key;
        reversed << key + u" DESC"_s;
    }
    return std::pair{forward.join(u", "_s), reversed.join(u", "_s)};
}

} // namespace

bool isTableColumn(const RecordsetField &field, const OneTableSelect &select)
{
    return field.baseTable.compare(select.table, Qt::CaseInsensitive) == 0 &&
           field.baseColumn.compare(field.name, Qt::CaseInsensitive) == 0 &&
           isValidColumnName(field.name);
}

Recordset::Recordset(QObject *parent)
    : QObject(parent)
    , d(std::make_shared<RecordsetData>())
{}

Recordset::~Recordset() = default;

bool Recordset::fail(const QString &description, RecordsetError::Kind kind)
{
    m_error = {ErrorSource, description, kind};
    return false;
}

bool Recordset::failStatement(const QSqlError &error)
{
    // Refused because another program took the file over: who did is all the user needs.
    if (const QString takenOver = takenOverSaveText(d->db); !takenOver.isEmpty())
        return fail(takenOver, RecordsetError::Kind::Locked);
    const RecordsetError::Kind kind = lockWaitEnded(d->db, error) ? RecordsetError::Kind::Locked
                                      : connectionLost(d->db) ? RecordsetError::Kind::ConnectionLost
                                                              : RecordsetError::Kind::Failure;
    fail(statementErrorText(d->db, error), kind);
    m_error.linkRefusal = linkRefusal(d->db);
    return false;
}

Failure recordsetFailure(const RecordsetError &error, const QString &userText)
{
    switch (error.kind) {
    case RecordsetError::Kind::Conflict:
    case RecordsetError::Kind::Locked:
        return Failure{error.description, error.description};
    case RecordsetError::Kind::ConnectionLost: {
        Failure failure{userText + u"\r\n"_s + error.description, error.description, 0, 48, true};
        failure.linkRefusal = error.linkRefusal;
        return failure;
    }
    case RecordsetError::Kind::Failure:
        break;
    }
    return Failure{userText, error.description};
}

bool Recordset::appendField(const QString &name, int type, int definedSize, bool nullable)
{
    clearError();
    if (d->open)
        return fail(u"Polja se ne mogu dodati otvorenom skupu podataka."_s);
    if (name.isEmpty() || d->byName.contains(name.toUpper()))
        return fail(u"Naziv polja \"%1\" nije ispravan ili se ponavlja."_s.arg(name));
    RecordsetField f;
    f.name = name;
    f.type = type;
    f.definedSize = definedSize;
    f.nullable = nullable;
    d->fields.append(f);
    d->indexNames();
    return true;
}

bool Recordset::openInMemory()
{
    clearError();
    if (d->fields.isEmpty())
        return fail(u"Skup podataka nema polja."_s);
    d->open = true;
    d->inMemory = true;
    d->lock = LockType::Optimistic;
    d->rows.clear();
    rebuildView();
    setPosition(0);
    Q_EMIT rowsReset();
    return true;
}

bool Recordset::open(SyLibClsDataBase &db, const QString &statement, const QVariantList &params,
                     LockType lock, Fetch fetch)
{
    return open(db.Connection(), statement, params, lock, fetch);
}

bool Recordset::open(QSqlDatabase db, const QString &statement, const QVariantList &params,
                     LockType lock, Fetch fetch)
{
    clearError();
    close();
    d->db = db;
    d->statement = statement;
    d->params = params;
    d->lock = lock;
    d->inMemory = false;
    d->dialect = &SqlDialect::forConnection(db);
    d->paged = fetch != Fetch::All;
    d->opensAtEnd = fetch == Fetch::AsNeededAtEnd;
    if (!readStatement()) {
        d = std::make_shared<RecordsetData>();
        return false;
    }
    d->open = true;
    rebuildView();
    setPosition(0);
    Q_EMIT rowsReset();
    return true;
}

// What a ReadRow reads from: the read's cursor and the set's field types, with what makes a
// repeated date cheap.
struct ReadRowSource
{
    struct LastDate
    {
        bool known = false;
        std::string bytes;
        QDateTime value;
    };

    RowCursor &cursor;
    const std::vector<int> &types;
    DateCache dates;
    // Each column's last date and the bytes it was read from: a column's dates mostly repeat
    // from one row to the next. The others by their bytes, each made once.
    std::vector<LastDate> lastDates;
    QHash<QByteArray, QDateTime> dateOfBytes;
};

int ReadRow::columnCount() const
{
    return int(m_source->types.size());
}

QVariant ReadRow::value(int column) const
{
    if (std::optional<QVariant> number =
            m_source->cursor.number(column, m_source->types[size_t(column)]))
        return *std::move(number);
    return normalize(m_source->cursor.value(column), m_source->types[size_t(column)],
                     &m_source->dates);
}

QString ReadRow::text(int column) const
{
    // A text field keeps the driver's text as it is (normalize).
    const int type = m_source->types[size_t(column)];
    QString text;
    if ((type == FieldType::Text || type == FieldType::Memo) && m_source->cursor.text(column, text))
        return text;
    return value(column).toString();
}

Money ReadRow::money(int column) const
{
    if (m_source->types[size_t(column)] == FieldType::Currency)
        if (const std::optional<Money> amount = m_source->cursor.amount(column))
            return *amount;
    const QVariant v = value(column);
    return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money();
}

QDateTime ReadRow::dateTime(int column) const
{
    const int type = m_source->types[size_t(column)];
    const std::optional<QByteArrayView> text =
        type == FieldType::Date || type == FieldType::Timestamp ? m_source->cursor.utf8Text(column)
                                                                : std::nullopt;
    if (text) {
        const QByteArrayView bytes = *text;
        // The same bytes make the same date: the text value() makes of them, normalized with
        // the read's dates.
        ReadRowSource::LastDate &last = m_source->lastDates[size_t(column)];
        if (!last.known || QByteArrayView(last.bytes) != bytes) {
            auto known = m_source->dateOfBytes.constFind(
                QByteArray::fromRawData(bytes.data(), bytes.size()));
            if (known == m_source->dateOfBytes.constEnd())
                known = m_source->dateOfBytes.insert(
                    bytes.toByteArray(),
                    normalize(QVariant(QString::fromUtf8(bytes)), type, &m_source->dates)
                        .toDateTime());
            last.known = true;
            last.bytes.assign(bytes.data(), size_t(bytes.size()));
            last.value = *known;
        }
        return last.value;
    }
    return value(column).toDateTime();
}

bool Recordset::readEach(SyLibClsDataBase &db, const QString &statement, const QVariantList &params,
                         const std::function<bool(const RowValues &)> &visit)
{
    RowValues values;
    return readEach(db, statement, params, [&](const ReadRow &row) {
        values.resize(size_t(row.columnCount()));
        for (int i = 0; i < row.columnCount(); ++i)
            values[size_t(i)] = row.value(i);
        return visit(values);
    });
}

bool Recordset::readEach(SyLibClsDataBase &db, const QString &statement, const QVariantList &params,
                         const std::function<bool(const ReadRow &)> &visit)
{
    m_visit = &visit;
    m_visited = 0;
    m_visitStopped = false;
    const bool read = open(db, statement, params);
    m_visit = nullptr;
    return read;
}

namespace {

void bindAll(QSqlQuery &q, const QVariantList &params, int from = 0)
{
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(from + i, params.at(i));
}

// The statement that describes `statement`'s columns with their tables, no row read.
QString descriptionStatement(const QString &statement, const std::optional<OneTableSelect> &select)
{
    // A statement on one table is described by its own columns on its own table: its
    // condition and order, which values bound to it belong to, change no column, and the
    // engine need not take the statement in as a table of its own first.
    if (select)
        return u"SELECT "_s + select->columns + u" FROM "_s + select->from + u" WHERE 1 = 0"_s;
    return u"SELECT * FROM "_s + statementAsTable(statement) + u" WHERE 1 = 0"_s;
}

// Prepares the statement that describes `statement`'s columns (descriptionStatement).
bool prepareDescription(QSqlQuery &q, const QString &statement,
                        const std::optional<OneTableSelect> &select, const QVariantList &params)
{
    if (!q.prepare(descriptionStatement(statement, select)))
        return false;
    if (!select)
        bindAll(q, params);
    return true;
}

} // namespace

void Recordset::takeFields(QList<RecordsetField> fields)
{
    for (auto &f : fields)
        f.autoIncrement = f.name.compare(u"AUTOID"_s, Qt::CaseInsensitive) == 0;

    // The table an updatable set writes to: the one its first column comes from.
    QString table;
    int autoId = -1;
    for (int i = 0; i < fields.size(); ++i) {
        if (table.isEmpty() && !fields.at(i).baseTable.isEmpty())
            table = fields.at(i).baseTable;
        // Its column name goes into the statements that find a written row again.
        if (fields.at(i).autoIncrement && fields.at(i).baseTable == table && autoId < 0 &&
            isValidColumnName(fields.at(i).baseColumn))
            autoId = i;
    }
    d->fields = std::move(fields);
    d->indexNames();
    d->table = isValidColumnName(table) ? table : QString();
    d->autoId = autoId;
    prepareWrites(*d);
}

bool Recordset::describeStatement(QList<RecordsetField> *fields, bool stampLater)
{
    // A statement on one table is described as it was last time while that table's
    // structure is unchanged.
    SessionDescriptions &kept = SessionDescriptions::of(d->db);
    QString stamp;
    const auto select = oneTableSelect(d->statement);
    const SessionDescriptions::Statement *known = nullptr;
    if (select) {
        known = kept.statement(d->statement);
        if (known && known->stamp.isEmpty())
            known = nullptr; // described for a whole read: its structure was never stamped
        if (known && stampLater) {
            d->stampToCheck = known->stamp;
            d->stampTable = select->table;
            d->stampChecked = false;
            *fields = known->fields;
            d->uniqueKeys = known->uniqueKeys;
            return true;
        }
    }
    // Every column of one table, where the engine reads while it queries: the table's definition
    // tells them, and the statement is compiled only where its rows are read. Described for the
    // first time, the table's stamp is read with them.
    const bool fromTable = select && select->columns == u"*"_s && d->dialect->queriesWhileReading();
    const bool stampWithTable = fromTable && !known;
    if (select && !stampWithTable) {
        stamp = d->dialect->structureStamp(d->db, select->table);
        if (known && !stamp.isEmpty() && known->stamp == stamp) {
            *fields = known->fields;
            d->uniqueKeys = known->uniqueKeys;
            return true;
        }
    }
    if (select) {
        // Described anew under the stamp taken: the table's columns are read again too.
        kept.forgetTable(select->table.toUpper());
        // A statement prepared on the table as it was described before may read it so.
        if (known)
            dropPreparedQueries(d->db);
    }
    // No row is read: the statement's columns with their tables, where the engine can tell
    // them without running the statement.
    QByteArray shape;
    std::optional<QList<RecordsetField>> unrun;
    if (fromTable) {
        unrun = d->dialect->describeTable(d->db, select->table, stampWithTable ? &stamp : nullptr);
        if (!unrun && stampWithTable)
            stamp = d->dialect->structureStamp(d->db, select->table);
    }
    if (!unrun && d->dialect->queriesWhileReading())
        unrun = d->dialect->describeUnrun(d->db, descriptionStatement(d->statement, select));
    if (unrun && !unrun->isEmpty()) {
        *fields = *unrun;
    } else {
        QSqlQuery q(d->db);
        if (!prepareDescription(q, d->statement, select, d->params))
            return false;
        if (!q.exec() || !q.isSelect())
            return false;
        const QSqlRecord record = q.record();
        *fields = d->dialect->describeResult(d->db, record);
        // The shape tells a streamed result's description (describeWholeRead); a result that
        // names its tables is described by them every time.
        if (!d->dialect->queriesWhileReading())
            shape = resultShape(record, false);
    }
    d->uniqueKeys =
        select ? d->dialect->uniqueColumnSets(d->db, select->table) : std::vector<QStringList>();
    kept.keepStatement(d->statement, {select ? select->table.toUpper() : QString(), stamp, *fields,
                                      d->uniqueKeys, shape});
    return true;
}

bool Recordset::readKeys()
{
    // The order the statement gives is the one the keys come in; a table whose order names
    // only its own columns is asked directly, so an index can give the order.
    d->oneTable = oneTableSelect(d->statement);
    if (d->oneTable) {
        for (const QString &word : std::as_const(d->oneTable->orderWords)) {
            const int f = d->byName.value(word, -1);
            if (f >= 0 && !isTableColumn(d->fields.at(f), *d->oneTable)) {
                d->oneTable.reset();
                break;
            }
        }
    }
    if (d->oneTable && !isTableColumn(d->fields.at(d->autoId), *d->oneTable))
        d->oneTable.reset();
    if (d->oneTable) {
        const QString key = d->oneTable->qualifier + u'.' + d->fields.at(d->autoId).name;
        if (const auto orders =
                keyOrders(d->oneTable->orderBy, key, d->uniqueKeys, *d->oneTable, d->fields)) {
            d->keyOrder = orders->first;
            d->keyOrderReversed = orders->second;
            // A list shown first at its end places its last rows by the count; one shown from
            // its start shows its first rows before it is counted.
            const bool counted = d->opensAtEnd ? countKeys() : readFirstRows();
            if (!connectionLost(d->db))
                clearError();
            return counted;
        }
    }
    BlockStore<qlonglong> keys(UnknownKey);
    const bool read = scanKeys(nullptr, {}, [&keys](qlonglong key, const std::vector<QVariant> &) {
        keys.push_back(key);
    });
    if (!connectionLost(d->db))
        clearError();
    if (!read)
        return false;
    d->keys = std::move(keys);
    d->rows.clear();
    d->rows.resize(d->keys.size());
    return true;
}

namespace {

// The condition of a read of `select`'s own rows. Rows written after the set opened are left out
// as they come (their key is above the set's key limit), not in the statement, so that an index
// that gives the order also answers the condition.
QString ownWhere(const OneTableSelect &select)
{
    return select.where.isEmpty() ? QString() : u" WHERE "_s + select.where;
}

// Runs a read set up by the dialect; false with `error` when it failed. Its rows are those of
// `ran` where the dialect ran it itself, else the query's.
bool runRead(const SqlDialect &dialect, PreparedQuery &q, const QString &sql,
             const QVariantList &params, std::unique_ptr<DirectRows> *ran, QSqlError *error)
{
    if (q.prepare(sql)) {
        QSqlError failed;
        *ran = dialect.runPrepared(*q, params, &failed);
        if (*ran)
            return true;
        if (failed.isValid()) {
            *error = failed;
            return false;
        }
        bindAll(*q, params);
        if (q->exec())
            return true;
    }
    *error = q->lastError();
    return false;
}

// The rows of a list's first read at either end: as many as the tallest register screen shows.
constexpr int FirstEndRows = 48;
static_assert(FirstEndRows <= Recordset::PageRows);

bool aboveLimit(qlonglong key, const QVariant &limit)
{
    return key > limit.toLongLong();
}

// The types of a set's fields in field order, taken once for the rows it packs.
std::vector<int> fieldTypes(const RecordsetData &d)
{
    std::vector<int> types;
    types.reserve(size_t(d.fields.size()));
    for (const RecordsetField &f : d.fields)
        types.push_back(f.type);
    return types;
}

// Packs the current row of `rows` into `into`; where it is held.
const std::byte *packRow(RowCursor &rows, const std::vector<int> &types, PackedRows &into,
                         DateCache *dates)
{
    into.begin(int(types.size()));
    for (int i = 0; i < int(types.size()); ++i)
        rows.pack(i, types[i], into, dates);
    return into.finish();
}

// Reads the rows of an end's statement (Recordset::endRowsStatement) into `into`, each packed
// as a whole read holds its rows: a screen shows most of their values once.
void collectEndRows(const RecordsetData &d, RowCursor &rows, EndRows &into, DateCache *dates)
{
    const std::vector<int> types = fieldTypes(d);
    while (rows.next()) {
        const qlonglong key = rows.value(d.autoId).toLongLong();
        into.rows.emplace_back(key, packRow(rows, types, *into.packed, dates));
    }
}

} // namespace

bool Recordset::countKeys()
{
    const OneTableSelect &select = *d->oneTable;
    const QString key = d->fields.at(d->autoId).name;
    // One statement, so that the number and the largest key are of one moment; the largest key
    // of the table, as a row written later has a larger one whatever the condition.
    const QString counting = u"SELECT (SELECT MAX("_s + key + u") FROM "_s + select.table +
                             u"), (SELECT COUNT(*) FROM "_s + select.from + ownWhere(select) + u')';
    // A description taken on trust is checked in the same statement.
    QVariantList binds = d->params;
    const bool stamping = !d->stampToCheck.isEmpty();
    QVariantList stampBinds;
    const QString stamp =
        stamping ? d->dialect->structureStampColumn(d->stampTable, &stampBinds) : QString();
    qlonglong count = 0;
    const auto takeCount = [&](const auto &row) {
        count = row.value(1).toLongLong();
        d->keyLimit = row.value(0);
    };
    const auto takeStamp = [&](const auto &row, int column) {
        d->stampHeld = row.value(column).toString() == d->stampToCheck;
        d->stampChecked = true;
    };
    // A list shown first at its end reads its last rows with the count where the engine can
    // read them while the server counts, at the same moment of the database.
    std::optional<EndRows> end;
    std::optional<bool> together;
    if (d->opensAtEnd && d->params.isEmpty()) {
        DateCache dates;
        QSqlError error;
        std::vector<TogetherRead> reads;
        reads.push_back({endRowsStatement(false, FirstEndRows), {}, [&](DirectRows &rows) {
                             // Rows read again replace those read before.
                             end.emplace();
                             RowCursor cursor(rows);
                             collectEndRows(*d, cursor, *end, &dates);
                             return !cursor.error().isValid();
                         }});
        reads.push_back({counting, binds, [&](DirectRows &rows) {
                             if (!rows.next())
                                 return false;
                             takeCount(rows);
                             return true;
                         }});
        if (stamping)
            reads.push_back({u"SELECT "_s + stamp, stampBinds, [&](DirectRows &rows) {
                                 if (!rows.next())
                                     return false;
                                 takeStamp(rows, 0);
                                 return true;
                             }});
        together = d->dialect->readTogether(d->db, reads, &error);
        if (together && !*together)
            return failStatement(error);
    }
    if (!together) {
        end.reset();
        // One statement, so that the count and the check are of one moment.
        PreparedQuery prepared(d->db);
        QSqlQuery &q = *prepared;
        d->dialect->prepareRead(q);
        if (!prepared.prepare(stamping ? counting + u", "_s + stamp : counting))
            return failStatement(prepared->lastError());
        bindAll(*prepared, binds + stampBinds);
        if (!q.exec() || !q.next())
            return failStatement(q.lastError());
        takeCount(q);
        if (stamping)
            takeStamp(q, 2);
        q.finish();
    }
    if (count < 0 || count > std::numeric_limits<int>::max())
        return fail(u"Broj slogova nije ispravan."_s);
    d->keys.clear();
    d->keys.resize(size_t(count));
    d->rows.clear();
    d->rows.resize(size_t(count));
    d->rowsAtOpen = int(count);
    d->keysComplete = count == 0 || d->keyLimit.isNull();
    if (d->keyLimit.isNull())
        // Rows counted but none had a key a moment before: another user is writing; every
        // key is read now.
        return count == 0 || completeKeys() || failStatement(d->pageError);
    // Rows that do not fit are read again when shown.
    if (end)
        placeEndRows(false, *end, -1);
    return true;
}

bool Recordset::readFirstRows()
{
    const OneTableSelect &select = *d->oneTable;
    const QString key = d->fields.at(d->autoId).name;
    // The largest key of the table first, found by its index: a row written after it (a larger
    // key) is not the set's, whether it is met in the first page or in the count.
    QString limits = u"SELECT (SELECT MAX("_s + key + u") FROM "_s + select.table + u')';
    const bool stamping = !d->stampToCheck.isEmpty();
    QVariantList stampBinds;
    if (stamping)
        limits += u", "_s + d->dialect->structureStampColumn(d->stampTable, &stampBinds);
    {
        PreparedQuery prepared(d->db);
        d->dialect->prepareRead(*prepared);
        if (!prepared.prepare(limits))
            return failStatement(prepared->lastError());
        QSqlQuery &q = *prepared;
        bindAll(q, stampBinds);
        if (!q.exec() || !q.next())
            return failStatement(q.lastError());
        d->keyLimit = q.value(0);
        if (stamping) {
            d->stampHeld = q.value(1).toString() == d->stampToCheck;
            d->stampChecked = true;
        }
    }
    d->keys.clear();
    d->rows.clear();
    d->rowsAtOpen = 0;
    d->keysComplete = true;
    d->countPending = false;
    // An empty table, or a description no longer the table's (read anew by the caller).
    if (d->keyLimit.isNull() || (stamping && !d->stampHeld))
        return true;
    PreparedQuery prepared(d->db);
    std::unique_ptr<DirectRows> ran;
    QSqlQuery &q = *prepared;
    d->dialect->preparePageRead(q);
    QSqlError error;
    if (!runRead(*d->dialect, prepared, endRowsStatement(true, FirstEndRows), d->params, &ran,
                 &error))
        return failStatement(error);
    EndRows read;
    DateCache dates;
    RowCursor rows(*d->dialect, q, std::move(ran));
    collectEndRows(*d, rows, read, &dates);
    if (rows.error().isValid())
        return failStatement(rows.error());
    q.finish();
    const bool whole = read.rows.size() < size_t(FirstEndRows);
    const auto taken = std::count_if(read.rows.begin(), read.rows.end(), [this](const auto &row) {
        return !aboveLimit(row.first, d->keyLimit);
    });
    d->keys.resize(size_t(taken));
    d->rows.resize(size_t(taken));
    d->rowsAtOpen = int(taken);
    // Every row has a place here: the keys are all unknown yet.
    placeEndRows(true, read, -1);
    d->countPending = !whole;
    return true;
}

bool Recordset::countsLater() const
{
    return d->countPending;
}

bool Recordset::countIfPending() const
{
    return !d->countPending || const_cast<Recordset *>(this)->countRows();
}

bool Recordset::countRows()
{
    size_t known = 0;
    size_t total = 0;
    if (!countSetRows(&known, &total))
        return false;
    if (total > known) {
        const int first = int(m_view.size());
        Q_EMIT rowsAboutToBeAppended(first, first + int(total - known) - 1);
        m_view.append(known, total);
        Q_EMIT rowsAppended();
    }
    return true;
}

bool Recordset::countSetRows(size_t *known, size_t *total)
{
    *known = *total = d->keys.size();
    if (!d->countPending)
        return true;
    d->restoreLink();
    const OneTableSelect &select = *d->oneTable;
    const QString key = d->fields.at(d->autoId).name;
    // Counted as the database can count fastest (an index of the table may answer a plain
    // count), with the largest key at the same moment: while it is the one known at the open,
    // no row was written since. Otherwise the rows with a key up to it are counted.
    const auto count = [&](const QString &condition, const QVariantList &binds, qlonglong *rows,
                           QVariant *largest) {
        PreparedQuery prepared(d->db);
        d->dialect->prepareRead(*prepared);
        if (!prepared.prepare(u"SELECT (SELECT MAX("_s + key + u") FROM "_s + select.table +
                              u"), (SELECT COUNT(*) FROM "_s + select.from + condition + u')'))
            return failStatement(prepared->lastError());
        QSqlQuery &q = *prepared;
        bindAll(q, binds);
        if (!q.exec() || !q.next())
            return failStatement(q.lastError());
        *largest = q.value(0);
        *rows = q.value(1).toLongLong();
        return true;
    };
    qlonglong rows = 0;
    QVariant largest;
    if (!count(ownWhere(select), d->params, &rows, &largest))
        return false;
    if (!largest.isNull() && aboveLimit(largest.toLongLong(), d->keyLimit)) {
        QStringList conditions;
        if (!select.where.isEmpty())
            conditions << u"("_s + select.where + u')';
        conditions << select.qualifier + u'.' + key + u" <= ?"_s;
        if (!count(u" WHERE "_s + conditions.join(u" AND "_s),
                   d->params + QVariantList{d->keyLimit}, &rows, &largest))
            return false;
    }
    if (rows < 0 || rows > std::numeric_limits<int>::max())
        return fail(u"Broj slogova nije ispravan."_s);
    d->countPending = false;
    // Rows deleted since the first page was read leave the rows read in their places.
    *total = std::max(size_t(rows), *known);
    if (*total == *known)
        return true;
    d->keys.resize(*total);
    d->rows.resize(*total);
    d->rowsAtOpen = int(*total);
    d->keysComplete = false;
    return true;
}

QString Recordset::endRowsStatement(bool fromStart, int limit) const
{
    const OneTableSelect &select = *d->oneTable;
    return u"SELECT "_s + select.columns + u" FROM "_s + select.from + ownWhere(select) +
           u" ORDER BY "_s + (fromStart ? d->keyOrder : d->keyOrderReversed) + u" LIMIT "_s +
           QString::number(limit);
}

bool Recordset::readEndPage(int row) const
{
    const bool fromStart = row < PageRows;
    if (row >= d->rowsAtOpen || (!fromStart && row < d->rowsAtOpen - PageRows))
        return false;
    // A row near the end reads only a tall screen's rows there, which is all a list opened at
    // that end shows; a row further in reads the end's whole page.
    const int fromEnd = fromStart ? row : d->rowsAtOpen - 1 - row;
    const int limit = fromEnd < FirstEndRows ? FirstEndRows : PageRows;
    PreparedQuery prepared(d->db);
    std::unique_ptr<DirectRows> ran;
    QSqlQuery &q = *prepared;
    d->dialect->preparePageRead(q);
    if (!runRead(*d->dialect, prepared, endRowsStatement(fromStart, limit), d->params, &ran,
                 &d->pageError))
        return false;
    EndRows read;
    DateCache dates;
    RowCursor rows(*d->dialect, q, std::move(ran));
    collectEndRows(*d, rows, read, &dates);
    if (rows.error().isValid()) {
        d->pageError = rows.error();
        return false;
    }
    q.finish();
    return placeEndRows(fromStart, read, row);
}

bool Recordset::placeEndRows(bool fromStart, EndRows &read, int row) const
{
    // Taken only when every row lands where the keys known so far allow it: a row another user
    // added, deleted or moved since the set opened sends the set to read every key instead.
    // Before every key is read, only the rows of the two end pages and the set's own new rows
    // have one.
    const auto knownElsewhere = [this](qlonglong key, int at) {
        const int size = int(d->keys.size());
        const auto heldIn = [&](int from, int to) {
            for (int r = std::max(from, 0); r < std::min(to, size); ++r)
                if (r != at && d->keys.at(r) == key)
                    return true;
            return false;
        };
        return heldIn(0, PageRows) || heldIn(d->rowsAtOpen - PageRows, d->rowsAtOpen) ||
               heldIn(d->rowsAtOpen, size);
    };
    std::vector<std::pair<int, size_t>> places; // a row's place, its index in `read`
    for (size_t i = 0; i < read.rows.size(); ++i) {
        const qlonglong key = read.rows[i].first;
        if (aboveLimit(key, d->keyLimit))
            continue;
        const int taken = int(places.size());
        const int at = fromStart ? taken : d->rowsAtOpen - 1 - taken;
        if (at < 0 || at >= d->rowsAtOpen ||
            (d->keys.at(at) != UnknownKey && d->keys.at(at) != key) || knownElsewhere(key, at))
            return false;
        places.emplace_back(at, i);
    }
    if (row >= 0 &&
        std::none_of(places.begin(), places.end(), [row](const auto &p) { return p.first == row; }))
        return false;
    std::vector<int> page;
    for (const auto &[at, i] : places) {
        d->keys[at] = read.rows[i].first;
        RecordsetRow &held = d->rows[at];
        if (held.values.empty() && !held.packed) {
            held.packed = read.rows[i].second;
            held.packedIn = read.packed.get();
            page.push_back(at);
        }
    }
    // Rows all held already leave nothing to hold: their packed values go with `read`.
    if (!page.empty())
        holdPage(std::move(page), std::move(read.packed));
    return true;
}

QString Recordset::keysStatement() const
{
    const OneTableSelect &select = *d->oneTable;
    return u"SELECT "_s + select.qualifier + u'.' + d->fields.at(d->autoId).name + u" FROM "_s +
           select.from + ownWhere(select) + u" ORDER BY "_s + d->keyOrder;
}

bool Recordset::completeKeys() const
{
    // A key alone per row: held whole, the result reads straight from the client library.
    PreparedQuery prepared(d->db);
    std::unique_ptr<DirectRows> ran;
    QSqlQuery &q = *prepared;
    d->dialect->preparePageRead(q);
    if (!runRead(*d->dialect, prepared, keysStatement(), d->params, &ran, &d->pageError))
        return false;
    RowCursor rows(*d->dialect, q, std::move(ran));
    return takeKeys(rows);
}

bool Recordset::takeKeys(RowCursor &rows, bool counting) const
{
    std::vector<qlonglong> keys;
    while (rows.next()) {
        const qlonglong key = rows.value(0).toLongLong();
        if (!aboveLimit(key, d->keyLimit))
            keys.push_back(key);
    }
    if (rows.error().isValid()) {
        d->pageError = rows.error();
        return false;
    }
    if (counting) {
        // As countSetRows counts them: the rows read before keep their places whatever was
        // deleted since.
        if (keys.size() > size_t(std::numeric_limits<int>::max())) {
            d->pageError =
                QSqlError(u"Broj slogova nije ispravan."_s, QString(), QSqlError::StatementError);
            return false;
        }
        d->countPending = false;
        if (keys.size() > d->keys.size()) {
            d->keys.resize(keys.size());
            d->rows.resize(keys.size());
            d->rowsAtOpen = int(keys.size());
        }
    }
    // The rows whose keys are known keep their places; the others take the keys not known yet
    // in their order. When other users' changes since the set opened leave fewer keys than
    // places, the last places show empty, as a row deleted since it was read does.
    QSet<qlonglong> known;
    for (size_t r = 0; r < d->keys.size(); ++r)
        if (const qlonglong k = d->keys.at(r); k != UnknownKey)
            known.insert(k);
    size_t next = 0;
    for (size_t r = 0; r < d->keys.size(); ++r) {
        if (d->keys.at(r) != UnknownKey)
            continue;
        while (next < keys.size() && known.contains(keys[next]))
            ++next;
        if (next < keys.size())
            d->keys[r] = keys[next++];
    }
    d->keysComplete = true;
    return true;
}

namespace {

// Half the pages a list holds: the rows around the current one keep theirs.
constexpr int MostMatching = Recordset::PagesHeld / 2 * Recordset::PageRows;

} // namespace

QString Recordset::matchingRowsStatement(const QString &where) const
{
    const OneTableSelect &select = *d->oneTable;
    QStringList conditions;
    if (!select.where.isEmpty())
        conditions << u"("_s + select.where + u')';
    conditions << u"("_s + where + u')';
    return u"SELECT "_s + select.columns + u" FROM "_s + select.from + u" WHERE "_s +
           conditions.join(u" AND "_s) +
           (select.orderBy.isEmpty() ? QString() : u" ORDER BY "_s + select.orderBy) +
           u" LIMIT "_s + QString::number(MostMatching + 1);
}

bool Recordset::readMatchingRows(const QString &where, const QVariantList &binds,
                                 std::vector<int> *matched, bool *all)
{
    d->restoreLink();
    PreparedQuery prepared(d->db);
    std::unique_ptr<DirectRows> ran;
    QSqlQuery &q = *prepared;
    d->dialect->preparePageRead(q);
    if (!runRead(*d->dialect, prepared, matchingRowsStatement(where), binds, &ran, &d->pageError))
        return false;
    RowCursor rows(*d->dialect, q, std::move(ran));
    return takeMatchingRows(rows, matched, all);
}

std::optional<bool> Recordset::readKeysWithMatches(const QString &where, const QVariantList &binds,
                                                   std::vector<int> *matched, bool *all)
{
    d->restoreLink();
    // The error of this read, not of an earlier page's.
    d->pageError = QSqlError();
    // The keys are placed once: read again, the rows whose keys are known keep their places.
    bool placed = false;
    QSqlError error;
    const std::optional<bool> read =
        d->dialect->readTogether(d->db,
                                 {{keysStatement(), d->params,
                                   [&](DirectRows &rows) {
                                       RowCursor cursor(rows);
                                       placed = placed || takeKeys(cursor);
                                       return placed;
                                   }},
                                  {matchingRowsStatement(where), binds,
                                   [&](DirectRows &rows) {
                                       RowCursor cursor(rows);
                                       return takeMatchingRows(cursor, matched, all);
                                   }}},
                                 &error);
    if (read && !*read && !d->pageError.isValid())
        d->pageError = error;
    return read;
}

bool Recordset::readKeysWithValues(const QList<int> &fields,
                                   const std::function<bool(RowCursor &)> &take)
{
    d->restoreLink();
    d->pageError = QSqlError();
    const OneTableSelect &select = *d->oneTable;
    QStringList columns{select.qualifier + u'.' + d->fields.at(d->autoId).name};
    for (const int f : fields)
        columns << select.qualifier + u'.' + d->fields.at(f).name;
    // Every row in whatever order the engine reads them fastest: the keys give the order.
    const QString values =
        u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + select.from +
        (select.where.isEmpty() ? QString() : u" WHERE ("_s + select.where + u')');
    const bool keys = !d->keysComplete || d->countPending;
    const bool counting = d->countPending;
    // The keys are placed once: read again, the rows whose keys are known keep their places.
    bool placed = false;
    const auto placeKeys = [&](RowCursor &rows) {
        placed = placed || takeKeys(rows, counting);
        return placed;
    };
    // On the server the values' read, the long one, runs on the second connection while the
    // keys are read on this one.
    QSqlError error;
    const std::optional<bool> together =
        keys ? d->dialect->readTogether(d->db,
                                        {{keysStatement(), d->params,
                                          [&](DirectRows &rows) {
                                              RowCursor cursor(rows);
                                              return placeKeys(cursor);
                                          }},
                                         {values, d->params,
                                          [&](DirectRows &rows) {
                                              RowCursor cursor(rows);
                                              return take(cursor);
                                          }}},
                                        &error)
             : std::nullopt;
    if (together) {
        if (!*together)
            return failStatement(d->pageError.isValid() ? d->pageError : error);
        return true;
    }
    if (keys) {
        PreparedQuery prepared(d->db);
        std::unique_ptr<DirectRows> ran;
        QSqlQuery &q = *prepared;
        d->dialect->preparePageRead(q);
        if (!runRead(*d->dialect, prepared, keysStatement(), d->params, &ran, &d->pageError))
            return failStatement(d->pageError);
        RowCursor rows(*d->dialect, q, std::move(ran));
        if (!placeKeys(rows))
            return failStatement(d->pageError);
    }
    // A key with a value or two: narrow enough to hold whole, which reads faster than row by
    // row.
    PreparedQuery prepared(d->db);
    std::unique_ptr<DirectRows> ran;
    QSqlQuery &q = *prepared;
    if (fields.size() <= 2)
        d->dialect->preparePageRead(q);
    else
        d->dialect->prepareRead(q);
    if (!runRead(*d->dialect, prepared, values, d->params, &ran, &error))
        return failStatement(error);
    RowCursor rows(*d->dialect, q, std::move(ran));
    if (!take(rows))
        return failStatement(rows.error());
    return true;
}

bool Recordset::takeMatchingRows(RowCursor &rows, std::vector<int> *matched, bool *all)
{
    // The rows come in the order of the keys, so a key is looked for from the place of the one
    // before; one not found on the way (rows the order ties on) is looked up in a map of all.
    std::optional<QHash<qlonglong, int>> placeOf;
    size_t from = 0;
    const auto place = [&](qlonglong key) {
        if (!placeOf) {
            for (size_t r = from; r < d->keys.size(); ++r) {
                if (d->keys.at(r) == key) {
                    from = r + 1;
                    return int(r);
                }
            }
            placeOf.emplace();
            placeOf->reserve(qsizetype(d->keys.size()));
            for (size_t r = 0; r < d->keys.size(); ++r)
                if (d->keys.at(r) != UnknownKey)
                    placeOf->insert(d->keys.at(r), int(r));
        }
        return placeOf->value(key, -1);
    };
    matched->clear();
    std::vector<int> page;
    int read = 0;
    DateCache dates;
    while (rows.next() && ++read <= MostMatching) {
        // A row another user wrote after the keys were read is not the set's.
        const int r = place(rows.value(d->autoId).toLongLong());
        if (r < 0)
            continue;
        matched->push_back(r);
        RowValues values = d->valuesOf(rows, &dates);
        // A row held already takes the values the filter was met with: another user may have
        // changed it since, and the list must not show values that contradict its filter.
        RecordsetRow &row = d->rows[r];
        const bool held = !row.values.empty() || row.packed;
        row.values = std::move(values);
        row.dropPacked();
        if (held)
            continue;
        page.push_back(r);
        if (int(page.size()) == PageRows)
            holdPage(std::exchange(page, {}));
    }
    const QSqlError error = rows.error();
    if (!page.empty())
        holdPage(std::move(page));
    if (error.isValid()) {
        d->pageError = error;
        return false;
    }
    *all = read <= MostMatching;
    std::sort(matched->begin(), matched->end());
    return true;
}

bool Recordset::readStatement()
{
    const bool asNeeded = d->paged;
    if (readStatementOnce())
        return true;
    // Rows already handed on are not read twice.
    if (m_visitStopped || m_visited > 0)
        return false;
    // A link found lost by the read itself is opened again and the read repeated once, as a
    // statement through SqlStatement is; inside a transaction guard, or where the server left
    // the read unanswered, it stays a failure. The repeat starts afresh: a list read as needed
    // whose count met the lost link stays one.
    if (TransactionGuard::depth(d->db) > 0 || !connectionLost(d->db) || linkGivenUp(d->db) ||
        !reconnectIfLost(d->db))
        return false;
    clearError();
    d = d->sameStatement(asNeeded);
    return readStatementOnce();
}

bool Recordset::readStatementOnce(bool trustKept)
{
    d->restoreLink();
    const bool asNeeded = d->paged;
    bool described = false;
    if (d->paged) {
        QList<RecordsetField> fields;
        // A list takes its kept description on trust and checks it while it counts its rows.
        described = describeStatement(&fields, trustKept);
        if (described)
            takeFields(std::move(fields));
    }
    // Rows read as they are needed: by their keys, so a set without an AUTOID of its own
    // table, or a statement that cannot stand as a table, is read whole.
    d->paged = d->paged && described && d->autoId >= 0 && readKeys();
    // A link lost on the way fails the read, which is repeated on a new link (readStatement),
    // rather than reading the whole set in its place.
    if (asNeeded && !d->paged && connectionLost(d->db))
        return false;
    if (!d->stampToCheck.isEmpty()) {
        const bool held = d->stampChecked
                              ? d->stampHeld
                              : d->dialect->structureStamp(d->db, d->stampTable) == d->stampToCheck;
        if (!held) {
            // The table changed since: described anew, and everything read on the old
            // description read again.
            SessionDescriptions::of(d->db).forgetTable(d->stampTable.toUpper());
            dropPreparedQueries(d->db);
            d = d->sameStatement(asNeeded);
            clearError();
            return readStatementOnce(false);
        }
        d->stampToCheck.clear();
    }
    if (d->paged)
        return true;
    d->keys.clear();
    d->keysComplete = true;

    if (!described)
        describeBeforeReading();
    PreparedQuery prepared(d->db);
    d->dialect->prepareRead(*prepared);
    if (!prepared.prepare(d->statement))
        return failStatement(prepared->lastError());
    QSqlQuery &q = *prepared;
    bindAll(q, d->params);
    if (!q.exec())
        return failStatement(q.lastError());
    if (!q.isSelect())
        return fail(u"Naredba ne vraća slogove."_s);
    if (!described && !describeWholeRead(q))
        return false;

    RowStore rows;
    DateCache dates;
    const std::vector<int> types = fieldTypes(*d);
    RowCursor cursor(*d->dialect, q);
    if (m_visit) {
        // Each row's values made where the visitor asks for them, in the form a packed row
        // unpacks to, and let go.
        ReadRowSource source{
            cursor, types, {}, std::vector<ReadRowSource::LastDate>(types.size()), {}};
        const ReadRow row(source);
        while (cursor.next()) {
            ++m_visited;
            if (!(*m_visit)(row)) {
                m_visitStopped = true;
                return false;
            }
        }
        if (cursor.error().isValid())
            return failStatement(cursor.error());
        return true;
    }
    // Every row packed as it is read: its values are unpacked where they are used.
    while (cursor.next())
        rows.push_back(RecordsetRow{RowValues(), false, packRow(cursor, types, d->packed, &dates),
                                    &d->packed});
    if (cursor.error().isValid())
        return failStatement(cursor.error());
    d->rows = std::move(rows);
    return true;
}

bool Recordset::describeWholeRead(QSqlQuery &q)
{
    const QSqlRecord record = q.record();
    // Where other statements may run while a result streams (SQLite), the result names its
    // columns' tables, and SQLite's schema in memory, as the statement just read it, describes
    // them without a statement of its own: always as the file now stands.
    if (d->dialect->queriesWhileReading()) {
        takeFields(d->dialect->describeResult(d->db, record));
        return true;
    }
    // Where they may not, the result names no table: a description kept for a result of the
    // same shape serves as it is, and the catalogue is asked only for another.
    SessionDescriptions &kept = SessionDescriptions::of(d->db);
    if (const SessionDescriptions::Statement *known = kept.statement(d->statement);
        known && known->shape == resultShape(record, false)) {
        takeFields(known->fields);
        return true;
    }
    // A streamed result that names no table, beside which nothing else may run: it is let go,
    // the statement described anew, and run again.
    q.finish();
    kept.forgetStatement(d->statement);
    describeBeforeReading();
    bindAll(q, d->params);
    if (!q.exec())
        return failStatement(q.lastError());
    const SessionDescriptions::Statement *described = kept.statement(d->statement);
    takeFields(described ? described->fields : d->dialect->describeResult(d->db, q.record()));
    return true;
}

void Recordset::describeBeforeReading()
{
    // Described with no row read, as a table in FROM, where a result read as it streams names
    // no table; a description kept for the statement serves when its result turns out to be
    // of the same shape (describeWholeRead).
    SessionDescriptions &kept = SessionDescriptions::of(d->db);
    if (d->dialect->queriesWhileReading() || kept.statement(d->statement))
        return;
    QSqlQuery q(d->db);
    const auto select = oneTableSelect(d->statement);
    if (!prepareDescription(q, d->statement, select, d->params))
        return;
    if (!q.exec() || !q.isSelect())
        return;
    const QSqlRecord record = q.record();
    q.finish();
    kept.keepStatement(d->statement, {select ? select->table.toUpper() : QString(),
                                      QString(),
                                      d->dialect->describeResult(d->db, record),
                                      {},
                                      resultShape(record, false)});
}

const RowValues &Recordset::rowValues(int row) const
{
    if (const RecordsetRow &held = d->rows[row]; held.values.empty() && !held.packed && d->paged)
        loadPage(row);
    // Blocks of rows stay where they are made: the row is the same after the read.
    if (RecordsetRow &held = d->rows[row]; held.values.empty() && held.packed) {
        held.packedIn->unpack(held.packed, int(d->fields.size()), held.values);
        // A page read as needed gives its rows' values up with its packed ones; a row of a
        // whole read is counted as a page of its own, so that few are held unpacked.
        if (!d->paged)
            holdPage({row});
    }
    if (d->rows[row].values.empty()) {
        d->unreadRow.assign(d->fields.size(), QVariant());
        return d->unreadRow;
    }
    return d->rows[row].values;
}

void Recordset::loadPage(int row) const
{
    d->restoreLink();
    if (!d->keysComplete && d->keys.at(row) == UnknownKey && (readEndPage(row) || !completeKeys()))
        return;
    const int n = int(d->fields.size());
    if (d->keys.at(row) == UnknownKey) {
        // Gone before its key was read: nothing to ask for, now or when shown again.
        d->rows[row].values.assign(n, QVariant());
        return;
    }
    // The rows in view from this one on (and, near the end, before it) not read yet.
    std::vector<int> wanted;
    const auto want = [&](int r) {
        if (r >= 0 && r < int(d->rows.size()) && d->rows[r].values.empty() && !d->rows[r].packed &&
            d->keys.at(r) != UnknownKey &&
            std::find(wanted.begin(), wanted.end(), r) == wanted.end())
            wanted.push_back(r);
    };
    want(row);
    const qsizetype found = m_view.indexOf(row);
    const qsizetype at = found < 0 ? qsizetype(m_view.size()) : found;
    for (qsizetype v = at; v < qsizetype(m_view.size()) && int(wanted.size()) < PageRows; ++v)
        want(m_view[v]);
    for (qsizetype v = at - 1; v >= 0 && int(wanted.size()) < PageRows; --v)
        want(m_view[v]);

    auto &q = d->pageReads[PageRows];
    if (!q) {
        // One statement for every page: a short page repeats its first key.
        QStringList marks(PageRows, u"?"_s);
        q = std::make_unique<QSqlQuery>(d->db);
        d->dialect->preparePageRead(*q);
        if (!q->prepare(u"SELECT * FROM "_s + statementAsTable(d->statement) + u" WHERE "_s +
                        AsTable + u'.' + d->fields.at(d->autoId).name + u" IN ("_s +
                        marks.join(u',') + u')')) {
            d->pageError = q->lastError();
            q.reset();
            return;
        }
    }
    bindAll(*q, d->params);
    QHash<qlonglong, int> rowOfKey;
    for (int i = 0; i < PageRows; ++i) {
        const int r = wanted[std::min<size_t>(i, wanted.size() - 1)];
        rowOfKey.insert(d->keys.at(r), r);
        q->bindValue(int(d->params.size()) + i, d->keys.at(r));
    }
    if (!q->exec()) {
        // Prepared again at the next page: the failure may have been its connection's.
        d->pageError = q->lastError();
        q.reset();
        return;
    }
    DateCache dates;
    RowCursor rows(*d->dialect, *q);
    while (rows.next()) {
        const int r = rowOfKey.value(rows.value(d->autoId).toLongLong(), -1);
        if (r < 0)
            continue;
        auto &values = d->rows[r].values;
        values.resize(n);
        for (int i = 0; i < n; ++i)
            values[i] = normalize(rows.value(i), d->fields.at(i).type, &dates);
    }
    if (rows.error().isValid()) {
        // The rows not read yet stay so, and are asked for again when shown again.
        d->pageError = rows.error();
        q->finish();
        return;
    }
    q->finish();
    // A row another user deleted since the keys were read shows as empty.
    for (const int r : wanted)
        if (d->rows[r].values.empty())
            d->rows[r].values.assign(n, QVariant());
    holdPage(std::move(wanted));
}

void Recordset::holdPage(std::vector<int> rows, std::unique_ptr<PackedRows> packed) const
{
    // The oldest pages give their values up; they are read again when shown again.
    d->heldPages.push_back({std::move(rows), std::move(packed)});
    while (int(d->heldPages.size()) > PagesHeld) {
        const RecordsetData::HeldPage &oldest = d->heldPages.front();
        for (const int r : oldest.rows) {
            RecordsetRow &row = d->rows[r];
            // A row unpacked from a whole read is held again by unpacking it, unless a write
            // has made its values the only ones.
            if (d->paged || row.packed)
                RowValues().swap(row.values);
            if (oldest.packed && row.packedIn == oldest.packed.get())
                row.dropPacked();
        }
        d->heldPages.pop_front();
    }
}

bool Recordset::requery()
{
    clearError();
    if (!d->open)
        return fail(u"Skup podataka nije otvoren."_s);
    cancelUpdate();
    if (!d->inMemory) {
        // The new rows belong to this set alone; clones keep the rows they were made from.
        auto previous = d;
        d = previous->sameStatement(previous->paged);
        if (!readStatement()) {
            d = previous;
            return false;
        }
        d->open = true;
    }
    if (!m_filter.isEmpty()) {
        auto predicate = std::make_shared<RecordsetPredicate>();
        QString why;
        if (predicate->parse(m_filter, d->fields, &why))
            m_predicate = predicate;
        else {
            m_filter.clear();
            m_predicate.reset();
        }
    }
    const bool viewed = rebuildView();
    if (!viewed) {
        // The database could not answer the filter or sort: the rows show unfiltered.
        const RecordsetError error = m_error;
        m_filter.clear();
        m_predicate.reset();
        m_sort.clear();
        m_sortKeys.clear();
        rebuildView();
        m_error = error;
    }
    setPosition(0);
    Q_EMIT rowsReset();
    return viewed;
}

void Recordset::close()
{
    const bool wasOpen = d->open;
    m_editMode = EditMode::None;
    m_buffer.clear();
    d = std::make_shared<RecordsetData>();
    m_view.clear();
    m_position = -1;
    m_filter.clear();
    m_predicate.reset();
    m_sort.clear();
    m_sortKeys.clear();
    if (wasOpen)
        Q_EMIT rowsReset();
}

bool Recordset::readsAsNeeded() const
{
    return d->paged;
}

int Recordset::pagesHeld() const
{
    return d->paged ? int(d->heldPages.size()) : 0;
}

bool Recordset::isOpen() const
{
    return d->open;
}
LockType Recordset::lockType() const
{
    return d->lock;
}

QSqlDatabase Recordset::database() const
{
    return d->inMemory ? QSqlDatabase() : d->db;
}

int Recordset::fieldCount() const
{
    return int(d->fields.size());
}
const RecordsetField &Recordset::field(int index) const
{
    return d->fields.at(index);
}
const QList<RecordsetField> &Recordset::fields() const
{
    return d->fields;
}

int Recordset::fieldIndex(const QString &name) const
{
    // Names are mostly asked for as they are held, in capitals: no upper-case copy for those.
    if (const auto found = d->byName.constFind(name); found != d->byName.constEnd())
        return *found;
    return d->byName.value(name.toUpper(), -1);
}

} // namespace zorvu::core
