#include "postgresrows.h"

#include "fieldtype.h"
#include "money.h"
#include "packedrows.h"
#include "recordset_p.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlResult>
#include <QString>
#include <QtNumeric>

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace zorvu::core {

namespace {

// How a column's text becomes its value: one kind per type the driver tells apart.
enum class Kind {
    Bool,
    Integer,      // int2, int4: decimal digits
    LooseInteger, // regproc, xid, cid: whatever atoi makes of the text, as the driver has it
    BigInteger,   // int8
    Float,        // float4, float8
    Numeric,      // its exact text
    Date,
    Time,
    ZonedTime, // timetz: only the driver's own parser gives its (invalid) time
    Timestamp, // timestamp and timestamptz
    Bytes,
    Text, // every other type, as UTF-8 text
};

// The kinds of the built-in types by pg_type.oid, which is the same on every server.
struct TypeKind
{
    Oid type;
    Kind kind;
};
constexpr TypeKind kTypeKinds[] = {
    {16, Kind::Bool},           {17, Kind::Bytes},        // bool, bytea
    {20, Kind::BigInteger},     {21, Kind::Integer},      // int8, int2
    {23, Kind::Integer},        {24, Kind::LooseInteger}, // int4, regproc
    {28, Kind::LooseInteger},   {29, Kind::LooseInteger}, // xid, cid
    {700, Kind::Float},         {701, Kind::Float},       // float4, float8
    {702, Kind::Date},          {703, Kind::Date},        // abstime, reltime (old servers)
    {1082, Kind::Date},         {1083, Kind::Time},       // date, time
    {1114, Kind::Timestamp},    {1184, Kind::Timestamp},  // timestamp, timestamptz
    {1266, Kind::ZonedTime},    {1700, Kind::Numeric},    // timetz, numeric
    {2278, Kind::LooseInteger}, // "void", which the driver takes for "oid"
};

Kind kindOf(Oid type)
{
    for (const TypeKind &entry : kTypeKinds)
        if (entry.type == type)
            return entry.kind;
    return Kind::Text;
}

// The type of a null: the driver's type for the column, so a null numeric is a double even
// though its values come as text.
QMetaType nullTypeOf(Kind kind)
{
    switch (kind) {
    case Kind::Bool:
        return QMetaType::fromType<bool>();
    case Kind::Integer:
    case Kind::LooseInteger:
        return QMetaType::fromType<int>();
    case Kind::BigInteger:
        return QMetaType::fromType<qlonglong>();
    case Kind::Float:
    case Kind::Numeric:
        return QMetaType::fromType<double>();
    case Kind::Date:
        return QMetaType::fromType<QDate>();
    case Kind::Time:
    case Kind::ZonedTime:
        return QMetaType::fromType<QTime>();
    case Kind::Timestamp:
        return QMetaType::fromType<QDateTime>();
    case Kind::Bytes:
        return QMetaType::fromType<QByteArray>();
    case Kind::Text:
        break;
    }
    return QMetaType::fromType<QString>();
}

// The value of `count` decimal digits at `text`; -1 when one of them is not a digit.
int digits(const char *text, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned digit = unsigned(static_cast<unsigned char>(text[i])) - '0';
        if (digit > 9)
            return -1;
        value = value * 10 + int(digit);
    }
    return value;
}

// "yyyy-MM-dd" at the start of `text` (at least 10 characters); invalid otherwise.
QDate isoDate(const char *text)
{
    if (text[4] != '-' || text[7] != '-')
        return QDate();
    const int year = digits(text, 4);
    const int month = digits(text + 5, 2);
    const int day = digits(text + 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return QDate();
    return QDate(year, month, day);
}

// "HH:mm:ss" with an optional fraction at the start of `text`: the milliseconds of the day
// and the characters read, or -1 when the text is not that or is one the driver's parser
// treats in a way of its own (24:00:00, a fraction rounding up to a whole second). Qt rounds
// a fraction to milliseconds by its fourth digit, half up.
int isoTime(const char *text, int length, int *read)
{
    if (length < 8 || text[2] != ':' || text[5] != ':')
        return -1;
    const int hour = digits(text, 2);
    const int minute = digits(text + 3, 2);
    const int second = digits(text + 6, 2);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return -1;
    int at = 8;
    int msec = 0;
    if (at < length && text[at] == '.') {
        ++at;
        const int first = at;
        while (at < length && digits(text + at, 1) >= 0)
            ++at;
        const int count = at - first;
        if (count == 0)
            return -1;
        for (int i = 0; i < 3; ++i)
            msec = msec * 10 + (i < count ? text[first + i] - '0' : 0);
        if (count > 3 && text[first + 3] >= '5')
            ++msec;
        if (msec == 1000)
            return -1;
    }
    *read = at;
    return ((hour * 60 + minute) * 60 + second) * 1000 + msec;
}

// A time zone offset "+HH" or "+HH:mm" (or with "-") making up all of `text`, in seconds;
// false for anything else, a seconds part included, which is the driver's parser's to read.
bool zoneOffset(const char *text, int length, int *seconds)
{
    if ((length != 3 && (length != 6 || text[3] != ':')) || (text[0] != '+' && text[0] != '-'))
        return false;
    const int hours = digits(text + 1, 2);
    const int minutes = length == 6 ? digits(text + 4, 2) : 0;
    if (hours < 0 || hours > 14 || minutes < 0 || minutes > 59)
        return false;
    *seconds = (text[0] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
    return true;
}

QVariant dateValue(const char *text, int length)
{
    if (length == 10)
        if (const QDate date = isoDate(text); date.isValid())
            return date;
    return QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate);
}

QVariant timeValue(const char *text, int length)
{
    int read = 0;
    if (const int msecs = isoTime(text, length, &read); msecs >= 0 && read == length)
        return QTime::fromMSecsSinceStartOfDay(msecs);
    return QTime::fromString(QString::fromLatin1(text, length), Qt::ISODate);
}

// A timestamp as the driver makes it: its text read as ISO date and time and then taken to
// local time, so a timestamp without a zone is a local time (none where the local clock
// skips it) and one with a zone the same moment in local time.
QVariant timestampValue(const char *text, int length)
{
    if (length >= 19 && text[10] == ' ') {
        const QDate date = isoDate(text);
        int read = 0;
        const int msecs = date.isValid() ? isoTime(text + 11, length - 11, &read) : -1;
        if (msecs >= 0) {
            const QTime time = QTime::fromMSecsSinceStartOfDay(msecs);
            const int rest = 11 + read;
            if (rest == length)
                return QDateTime(date, time);
            if (int offset = 0; zoneOffset(text + rest, length - rest, &offset))
                return QDateTime(date, time, Qt::OffsetFromUTC, offset).toLocalTime();
        }
    }
    return QDateTime::fromString(QString::fromLatin1(text, length), Qt::ISODate).toLocalTime();
}

QVariant floatValue(const char *text, int length)
{
    // The server's words for the special values; the parse below would take them too, but
    // with a NaN of its own making.
    if (text[0] == 'N')
        return qQNaN();
    if (text[0] == 'I')
        return qInf();
    if (text[0] == '-' && text[1] == 'I')
        return -qInf();
    double value = 0;
    const auto [end, error] = std::from_chars(text, text + length, value);
    if (error != std::errc() || end != text + length)
        return QVariant();
    return value;
}

QVariant bigIntegerValue(const char *text, int length)
{
    // The driver reads a value without a sign as unsigned, and its variant keeps that type.
    if (text[0] == '-') {
        qlonglong value = 0;
        std::from_chars(text, text + length, value);
        return value;
    }
    qulonglong value = 0;
    std::from_chars(text, text + length, value);
    return value;
}

QVariant integerValue(const char *text, int length)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text, text + length, value);
    if (error != std::errc() || end != text + length)
        return std::atoi(text);
    return value;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isOctal(char c, char highest)
{
    return c >= '0' && c <= highest;
}

// A bytea's text in either output form: hex ("\x" and two digits a byte) or escape (a byte
// as itself, "\\" for a backslash, "\ooo" for any other), decoded as libpq's
// PQunescapeBytea decodes it for the driver.
QByteArray byteaValue(const char *text, int length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    char *out = bytes.data();
    if (length >= 2 && text[0] == '\\' && text[1] == 'x') {
        for (int i = 2; i + 1 < length; i += 2) {
            const int high = hexDigit(text[i]);
            const int low = hexDigit(text[i + 1]);
            if (high < 0 || low < 0)
                break;
            *out++ = char(high << 4 | low);
        }
    } else {
        for (int i = 0; i < length;) {
            if (text[i] != '\\') {
                *out++ = text[i++];
            } else if (i + 1 < length && text[i + 1] == '\\') {
                *out++ = '\\';
                i += 2;
            } else if (i + 3 < length && isOctal(text[i + 1], '3') && isOctal(text[i + 2], '7') &&
                       isOctal(text[i + 3], '7')) {
                *out++ =
                    char((text[i + 1] - '0') << 6 | (text[i + 2] - '0') << 3 | (text[i + 3] - '0'));
                i += 4;
            } else {
                ++i; // a lone backslash escapes nothing and is dropped
            }
        }
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

// The longest date or time text kept with its value.
constexpr int kKeptText = 48;
// The most dates and times a read keeps: a page of a list holds a few dozen rows.
constexpr int kKeptMoments = 4096;

} // namespace

struct PostgresRows::Column
{
    Kind kind;
    QMetaType nullType;
};

std::unique_ptr<DirectRows> PostgresRows::fromHandle(const QVariant &handle)
{
    // The driver registers the pointer under the name its compiler gives the type.
    const char *name = handle.typeName();
    if (!name || (qstrcmp(name, "PGresult*") != 0 && qstrcmp(name, "pg_result*") != 0))
        return nullptr;
    const auto *result = *static_cast<const PGresult *const *>(handle.constData());
    if (!result || PQresultStatus(result) != PGRES_TUPLES_OK)
        return nullptr;
    return std::unique_ptr<DirectRows>(new PostgresRows(result));
}

std::unique_ptr<DirectRows> PostgresRows::streaming(QSqlQuery &query)
{
    if (!query.isActive() || !query.isSelect() || !query.isForwardOnly() ||
        query.at() != QSql::BeforeFirstRow ||
        query.numericalPrecisionPolicy() != QSql::HighPrecision || !query.result())
        return nullptr;
    const char *name = query.result()->handle().typeName();
    if (!name || (qstrcmp(name, "PGresult*") != 0 && qstrcmp(name, "pg_result*") != 0))
        return nullptr;
    return std::unique_ptr<DirectRows>(new PostgresRows(query));
}

namespace {

// A statement's "?" marks as the server's numbered ones ($1, $2, ...), outside quoted texts and
// names.
QByteArray numberedMarks(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 8);
    QChar quote;
    int mark = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            out += u'$' + QString::number(++mark);
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

// A failed statement's error as the Qt driver gives it: the server's words and its SQLSTATE
// as the native code, which the dialect's lock and link checks read.
QSqlError errorOf(const PGresult *result, PGconn *conn)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char *text = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    return QSqlError(u"Unable to create query"_s, QString::fromUtf8(text).trimmed(),
                     QSqlError::StatementError, state ? QString::fromLatin1(state) : QString());
}

} // namespace

std::optional<bool> PostgresRows::readTogether(QSqlDatabase &db, const QString &first,
                                               const QString &second, const QVariantList &binds,
                                               const std::function<bool(DirectRows &)> &firstRows,
                                               const std::function<bool(DirectRows &)> &secondRows,
                                               QSqlError *error)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    const char *name = handle.typeName();
    if (!name || (qstrcmp(name, "PGconn*") != 0 && qstrcmp(name, "pg_conn*") != 0))
        return std::nullopt;
    PGconn *conn = *static_cast<PGconn *const *>(handle.constData());
    // Only on a connection at rest: no transaction, no read of the driver's still open, no
    // pipeline.
    if (!conn || PQstatus(conn) != CONNECTION_OK || PQtransactionStatus(conn) != PQTRANS_IDLE ||
        PQpipelineStatus(conn) != PQ_PIPELINE_OFF || PQisnonblocking(conn) ||
        PQenterPipelineMode(conn) != 1)
        return std::nullopt;

    std::vector<QByteArray> values;
    for (const QVariant &bind : binds)
        values.push_back(bind.isNull() ? QByteArray() : bind.toString().toUtf8());
    std::vector<const char *> pointers;
    for (size_t i = 0; i < values.size(); ++i)
        pointers.push_back(binds.at(qsizetype(i)).isNull() ? nullptr : values[i].constData());
    const QByteArray firstText = first.toUtf8();
    const QByteArray secondText = numberedMarks(second);
    const auto send = [conn](const char *sql, int count = 0, const char *const *params = nullptr) {
        return PQsendQueryParams(conn, sql, count, nullptr, params, nullptr, nullptr, 0) == 1;
    };
    // The statements queued, in order; the first's rows are flushed by the server as soon as
    // they are ready.
    int queued = 0;
    if (send("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"))
        ++queued;
    if (queued == 1 && send(firstText.constData()))
        ++queued;
    const bool flushAsked = queued == 2 && PQsendFlushRequest(conn) == 1;
    if (flushAsked && send(secondText.constData(), int(pointers.size()), pointers.data()))
        ++queued;
    if (queued == 3 && send("COMMIT"))
        ++queued;
    const bool synced = PQpipelineSync(conn) == 1;

    bool ok = queued == 4 && synced;
    if (!ok)
        *error = errorOf(nullptr, conn);
    // Every result is taken, up to the synchronisation point, whatever failed on the way: the
    // connection goes back to the driver at rest. An empty result ends a statement's results.
    const std::function<bool(DirectRows &)> *visitors[] = {nullptr, &firstRows, &secondRows,
                                                           nullptr};
    bool atSync = false;
    for (int step = 0; synced && !atSync && step <= queued && PQstatus(conn) == CONNECTION_OK;) {
        PGresult *result = PQgetResult(conn);
        if (!result) {
            ++step;
            continue;
        }
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_PIPELINE_SYNC) {
            atSync = true;
        } else if (ok && status == PGRES_TUPLES_OK && step < 4 && visitors[step]) {
            PostgresRows rows(result);
            if (!(*visitors[step])(rows)) {
                ok = false;
                *error = rows.error().isValid() ? rows.error()
                                                : QSqlError(u"Unable to fetch row"_s, QString(),
                                                            QSqlError::StatementError);
            }
        } else if (ok && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            ok = false;
            *error = errorOf(result, conn);
        }
        PQclear(result);
    }
    if (ok && !atSync) {
        ok = false;
        *error = errorOf(nullptr, conn);
    }
    const bool left = PQexitPipelineMode(conn) == 1;
    // A failure inside the transaction, or a statement that could not be sent after its
    // start, leaves it open.
    if (left && PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) != PQTRANS_IDLE)
        PQclear(PQexec(conn, "ROLLBACK"));
    // A connection that cannot be brought back to rest is given up: its next use opens it
    // again, as after a lost link.
    if (PQstatus(conn) == CONNECTION_OK && (!left || PQpipelineStatus(conn) != PQ_PIPELINE_OFF ||
                                            PQtransactionStatus(conn) != PQTRANS_IDLE))
        markLinkLost(db);
    return ok;
}

PostgresRows::PostgresRows(const pg_result *result)
    : m_result(result)
    , m_rows(PQntuples(result))
{
    describe();
}

PostgresRows::PostgresRows(QSqlQuery &query)
    : m_query(&query)
    , m_result(nullptr)
    , m_rows(0)
{}

void PostgresRows::describe()
{
    const int count = PQnfields(m_result);
    m_columns.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        Column &column = m_columns[std::size_t(i)];
        column.kind = kindOf(PQftype(m_result, i));
        column.nullType = nullTypeOf(column.kind);
    }
}

PostgresRows::~PostgresRows() = default;

bool PostgresRows::next()
{
    if (m_query) {
        // The driver fetches the row, and its result is then the one it holds.
        m_result = nullptr;
        m_rows = 0;
        m_row = -1;
        if (!m_query->next()) {
            m_error = m_query->lastError();
            return false;
        }
        const QVariant handle = m_query->result()->handle();
        m_result = *static_cast<const PGresult *const *>(handle.constData());
        if (!m_result || PQntuples(m_result) < 1) {
            m_result = nullptr;
            m_error = QSqlError(u"Unable to fetch row"_s, QString(), QSqlError::StatementError);
            return false;
        }
        if (m_columns.empty())
            describe();
        m_rows = 1;
        m_row = 0;
        return true;
    }
    if (m_row < m_rows)
        ++m_row;
    return m_row < m_rows;
}

bool PostgresRows::pack(int column, int type, PackedRows &into) const
{
    if (column < 0 || std::size_t(column) >= m_columns.size() || m_row < 0 || m_row >= m_rows)
        return false;
    if (PQgetisnull(m_result, m_row, column)) {
        into.addNull(); // a null of any type reads as no value
        return true;
    }
    const Column &c = m_columns[std::size_t(column)];
    const char *text = PQgetvalue(m_result, m_row, column);
    const int length = PQgetlength(m_result, m_row, column);
    switch (c.kind) {
    case Kind::Text:
        if (type != FieldType::Text && type != FieldType::Memo)
            return false;
        // Unpacked as value() reads it, from the same UTF-8.
        into.addUtf8(QByteArrayView(text, length));
        return true;
    case Kind::Integer:
        if (type != FieldType::Integer && type != FieldType::SmallInt)
            return false;
        into.addInt(integerValue(text, length).toInt());
        return true;
    case Kind::Numeric: {
        // An amount's exact text, as value() gives it and normalize() reads it.
        constexpr int Longest = 64;
        if (type != FieldType::Currency || length > Longest)
            return false;
        char16_t wide[Longest];
        for (int i = 0; i < length; ++i)
            wide[i] = char16_t(static_cast<unsigned char>(text[i]));
        const auto amount = Decimal::parse(QStringView(wide, length));
        const auto money = amount ? Money::fromDecimal(*amount) : std::nullopt;
        if (money)
            into.addMoney(*money);
        else
            into.addNull();
        return true;
    }
    case Kind::Date:
    case Kind::Timestamp: {
        if (type != FieldType::Date && type != FieldType::Timestamp)
            return false;
        // Each date a read meets is made in the set's form once.
        if (length >= kKeptText)
            return false;
        char key[kKeptText + 1];
        key[0] = char(c.kind);
        std::memcpy(key + 1, text, std::size_t(length));
        const auto found = m_packedMoments.constFind(QByteArray::fromRawData(key, length + 1));
        if (found != m_packedMoments.cend()) {
            into.add(*found);
            return true;
        }
        if (m_packedMoments.size() >= kKeptMoments)
            return false;
        const QVariant value = normalize(this->value(column), type);
        m_packedMoments.insert(QByteArray(key, length + 1), value);
        into.add(value);
        return true;
    }
    default:
        return false;
    }
}

QVariant PostgresRows::value(int column) const
{
    if (column < 0 || std::size_t(column) >= m_columns.size() || m_row < 0 || m_row >= m_rows)
        return QVariant();
    const Column &c = m_columns[std::size_t(column)];
    if (PQgetisnull(m_result, m_row, column))
        return QVariant(c.nullType, nullptr);
    const char *text = PQgetvalue(m_result, m_row, column);
    const int length = PQgetlength(m_result, m_row, column);
    switch (c.kind) {
    case Kind::Bool:
        return text[0] == 't';
    case Kind::Integer:
        return integerValue(text, length);
    case Kind::LooseInteger:
        return std::atoi(text);
    case Kind::BigInteger:
        return bigIntegerValue(text, length);
    case Kind::Float:
        return floatValue(text, length);
    case Kind::Numeric:
        return QString::fromLatin1(text, length);
    case Kind::Bytes:
        return byteaValue(text, length);
    case Kind::Text:
        return QString::fromUtf8(text, length);
    case Kind::Date:
    case Kind::Time:
    case Kind::ZonedTime:
    case Kind::Timestamp:
        break;
    }
    // Keyed by the kind and the text: the same text is the same value only within one kind.
    char key[kKeptText + 1];
    const bool kept = length < kKeptText;
    if (kept) {
        key[0] = char(c.kind);
        std::memcpy(key + 1, text, std::size_t(length));
        const auto found = m_moments.constFind(QByteArray::fromRawData(key, length + 1));
        if (found != m_moments.cend())
            return *found;
    }
    QVariant value;
    switch (c.kind) {
    case Kind::Date:
        value = dateValue(text, length);
        break;
    case Kind::Time:
        value = timeValue(text, length);
        break;
    case Kind::Timestamp:
        value = timestampValue(text, length);
        break;
    default:
        value = QTime::fromString(QString::fromLatin1(text, length), Qt::ISODate);
        break;
    }
    if (kept && m_moments.size() < kKeptMoments)
        m_moments.insert(QByteArray(key, length + 1), value);
    return value;
}

} // namespace zorvu::core
