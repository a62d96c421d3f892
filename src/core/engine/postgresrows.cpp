#include "postgresrows.h"

#include "fieldtype.h"
#include "money.h"
#include "packedrows.h"
#include "recordset_p.h"
#include "serverwait.h"

#include <QByteArray>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>
#include <QSqlDriver>
#include <QSqlResult>
#include <QString>
#include <QtNumeric>

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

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

// Whether `value`, sent as its text, reads on the server as the driver's own binding of it.
bool plainBind(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    // The driver binds a null text or date as no value, which its text would not say.
    case QMetaType::QString:
        return !value.toString().isNull();
    case QMetaType::QDate:
        return value.toDate().isValid();
    case QMetaType::Double:
        return value.isNull() || qIsFinite(value.toDouble());
    default:
        return value.isNull();
    }
}

// How long a second link is kept unused before it is closed: a workstation holds a second
// session on the server only while its user opens registers.
std::chrono::milliseconds countingLinkIdle = std::chrono::minutes(5);
// How long after the server refused a second link another is asked for.
constexpr std::chrono::minutes RefusedFor(1);

// A second link to the server beside a driver's own, on which a list's count runs while the
// list's rows are read on the first. It is the driver's child, so it closes with the company at
// the latest.
class CountingLink final : public QObject
{
public:
    CountingLink(QSqlDriver *driver, QByteArray peer)
        : QObject(driver)
        , peer(std::move(peer))
    {
        m_idle.setSingleShot(true);
        QObject::connect(&m_idle, &QTimer::timeout, this, [this] { drop(); });
    }
    ~CountingLink() override { drop(); }
    CountingLink(const CountingLink &) = delete;
    CountingLink &operator=(const CountingLink &) = delete;

    void drop()
    {
        if (link)
            PQfinish(link);
        link = nullptr;
    }
    // Keeps the link for another idle period.
    void used() { m_idle.start(countingLinkIdle); }

    QByteArray peer; // the catalog, user, host and port of the link it stands beside
    PGconn *link = nullptr;
    // When the server refused the last link asked for, none is asked for before this.
    QDeadlineTimer refused{0};
    // The server names no moment of the database that two links could share (a standby, or
    // the function withheld): no second link is asked for while the driver lives.
    bool unshared = false;

private:
    QTimer m_idle;
};

QByteArray peerOf(PGconn *conn)
{
    QByteArray peer;
    for (const char *part : {PQdb(conn), PQuser(conn), PQhost(conn), PQport(conn)})
        (peer += part ? part : "") += '\n';
    return peer;
}

// A new link opened with the options `conn` was opened with. The password among them stays in
// the client library's memory, as the driver's own.
PGconn *linkLike(PGconn *conn)
{
    PQconninfoOption *options = PQconninfo(conn);
    if (!options)
        return nullptr;
    std::vector<const char *> keys;
    std::vector<const char *> values;
    for (const PQconninfoOption *o = options; o->keyword; ++o)
        if (o->val && *o->val && qstrcmp(o->keyword, "client_encoding") != 0) {
            keys.push_back(o->keyword);
            values.push_back(o->val);
        }
    keys.push_back("client_encoding");
    values.push_back("UTF8");
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn *link = PQconnectdbParams(keys.data(), values.data(), 0);
    PQconninfoFree(options);
    if (PQstatus(link) != CONNECTION_OK) {
        PQfinish(link);
        return nullptr;
    }
    return link;
}

// The counting link beside the connection `conn` of `db`, made on first use; its link is null
// where the server takes none.
CountingLink *countingLink(QSqlDatabase &db, PGconn *conn)
{
    QSqlDriver *driver = db.driver();
    const QByteArray peer = peerOf(conn);
    // Looked for by its own type: the driver holds other children (the session's descriptions),
    // and a class without its own meta-object would take any child for its own.
    CountingLink *held = nullptr;
    for (QObject *child : driver->children())
        if (auto *link = dynamic_cast<CountingLink *>(child))
            held = link;
    if (held && held->peer != peer) {
        delete held;
        held = nullptr;
    }
    if (!held)
        held = new CountingLink(driver, peer);
    // A link not at rest after its last use is given up; a link the server ended shows only
    // when used, and is then given up too.
    if (held->link &&
        (PQstatus(held->link) != CONNECTION_OK || PQtransactionStatus(held->link) != PQTRANS_IDLE ||
         PQpipelineStatus(held->link) != PQ_PIPELINE_OFF || PQisnonblocking(held->link)))
        held->drop();
    if (!held->link && !held->unshared && held->refused.hasExpired()) {
        held->link = linkLike(conn);
        if (!held->link)
            held->refused.setRemainingTime(RefusedFor);
    }
    return held;
}

} // namespace

// The statements queued on one link in its pipeline mode, and their results taken in order.
class PostgresRows::Pipeline
{
public:
    using Visitor = std::function<bool(DirectRows &)>;

    explicit Pipeline(PGconn *conn)
        : m_conn(conn)
    {}

    // Queues a statement, whose rows go to `rows` or whose first value to `value`.
    void send(const char *sql, const Visitor *rows = nullptr, QByteArray *value = nullptr,
              int count = 0, const char *const *params = nullptr)
    {
        m_sent = m_sent && !m_synced &&
                 PQsendQueryParams(m_conn, sql, count, nullptr, params, nullptr, nullptr, 0) == 1;
        if (m_sent)
            m_steps.push_back({rows, value});
        else
            fail(errorOf(nullptr, m_conn));
    }
    // Asks the server to send the results of what is queued as soon as they are ready.
    void flush()
    {
        m_sent = m_sent && PQsendFlushRequest(m_conn) == 1 && PQflush(m_conn) == 0;
        if (!m_sent)
            fail(errorOf(nullptr, m_conn));
    }
    // Closes what is queued with a synchronisation point, and sends it.
    void sync()
    {
        if (m_synced)
            return;
        m_synced = m_sent && PQpipelineSync(m_conn) == 1;
        if (!m_synced)
            fail(errorOf(nullptr, m_conn));
    }
    // Takes the results of the first `steps` statements queued.
    void takeUpTo(std::size_t steps)
    {
        while (m_taken < std::min(steps, m_steps.size()))
            take(m_steps[m_taken++]);
    }
    // Takes every result, whatever failed on the way, and leaves the pipeline with no
    // transaction open. True when the link is at rest.
    bool finish()
    {
        sync();
        takeUpTo(m_steps.size());
        bool atSync = false;
        // An empty result here would mean the point was never queued.
        for (int empty = 0;
             m_synced && !atSync && empty < 2 && PQstatus(m_conn) == CONNECTION_OK;) {
            PGresult *result = PQgetResult(m_conn);
            if (!result) {
                ++empty;
                continue;
            }
            atSync = PQresultStatus(result) == PGRES_PIPELINE_SYNC;
            PQclear(result);
        }
        if (!atSync)
            fail(errorOf(nullptr, m_conn));
        const bool left = PQexitPipelineMode(m_conn) == 1;
        // A failure inside the transaction, or a statement that could not be sent after its
        // start, leaves it open.
        if (left && PQstatus(m_conn) == CONNECTION_OK &&
            PQtransactionStatus(m_conn) != PQTRANS_IDLE)
            PQclear(PQexec(m_conn, "ROLLBACK"));
        return left && PQstatus(m_conn) == CONNECTION_OK &&
               PQpipelineStatus(m_conn) == PQ_PIPELINE_OFF &&
               PQtransactionStatus(m_conn) == PQTRANS_IDLE;
    }

    bool ok() const { return m_ok; }
    const QSqlError &error() const { return m_error; }

private:
    struct Step
    {
        const Visitor *rows;
        QByteArray *value;
    };

    void fail(const QSqlError &error)
    {
        if (m_ok)
            m_error = error;
        m_ok = false;
    }

    // One statement's results, up to the empty result that ends them.
    void take(const Step &step)
    {
        while (PQstatus(m_conn) == CONNECTION_OK) {
            PGresult *result = PQgetResult(m_conn);
            if (!result)
                return;
            const ExecStatusType status = PQresultStatus(result);
            if (status == PGRES_TUPLES_OK && m_ok && step.rows) {
                PostgresRows rows(result);
                if (!(*step.rows)(rows))
                    fail(rows.error().isValid() ? rows.error()
                                                : QSqlError(u"Unable to fetch row"_s, QString(),
                                                            QSqlError::StatementError));
            } else if (status == PGRES_TUPLES_OK && step.value) {
                if (PQntuples(result) > 0 && PQnfields(result) > 0)
                    *step.value = QByteArray(PQgetvalue(result, 0, 0));
            } else if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
                fail(errorOf(result, m_conn));
            }
            PQclear(result);
        }
        fail(errorOf(nullptr, m_conn));
    }

    PGconn *m_conn;
    std::vector<Step> m_steps;
    std::size_t m_taken = 0;
    bool m_sent = true;
    bool m_synced = false;
    bool m_ok = true;
    QSqlError m_error;
};

std::optional<bool> PostgresRows::readTogether(QSqlDatabase &db,
                                               const std::vector<TogetherRead> &reads,
                                               QSqlError *error)
{
    PGconn *conn = serverConnection(db);
    if (reads.size() < 2 || !conn)
        return std::nullopt;
    for (const TogetherRead &read : reads)
        if (!std::all_of(read.binds.begin(), read.binds.end(), plainBind))
            return std::nullopt;
    // Only on a connection at rest: no transaction, no read of the driver's still open, no
    // pipeline.
    if (PQstatus(conn) != CONNECTION_OK || PQtransactionStatus(conn) != PQTRANS_IDLE ||
        PQpipelineStatus(conn) != PQ_PIPELINE_OFF || PQisnonblocking(conn))
        return std::nullopt;
    // A server names the moment a transaction reads at from version 13 on.
    CountingLink *counting = PQserverVersion(conn) >= 130000 ? countingLink(db, conn) : nullptr;

    // Each statement as the server takes it, with its values.
    struct Statement
    {
        QByteArray text;
        std::vector<QByteArray> values;
        std::vector<const char *> pointers;
        const Pipeline::Visitor *rows;
    };
    std::vector<Statement> statements(reads.size());
    for (std::size_t r = 0; r < reads.size(); ++r) {
        Statement &statement = statements[r];
        statement.text = numberedMarks(reads[r].statement);
        statement.rows = &reads[r].rows;
        for (const QVariant &bind : reads[r].binds)
            statement.values.push_back(bind.isNull() ? QByteArray() : bind.toString().toUtf8());
        for (std::size_t i = 0; i < statement.values.size(); ++i)
            statement.pointers.push_back(reads[r].binds.at(qsizetype(i)).isNull()
                                             ? nullptr
                                             : statement.values[i].constData());
    }
    const auto send = [](Pipeline &on, const Statement &statement,
                         const Pipeline::Visitor *rows = nullptr) {
        on.send(statement.text.constData(), rows ? rows : statement.rows, nullptr,
                int(statement.pointers.size()), statement.pointers.data());
    };
    constexpr const char *Begin = "BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY";
    // The moment of the database a transaction reads at, as the server names it: the
    // transactions it holds as done, those it holds as running, and the first it has not met;
    // with the server's start (in seconds, whatever the session's date style), so that two
    // links to different servers never name one moment.
    // A standby names none: it lists no running transactions, so one name there may stand for
    // several moments.
    constexpr const char *Moment =
        "SELECT CASE WHEN pg_is_in_recovery() THEN NULL ELSE pg_current_snapshot()::text || '@' "
        "|| extract(epoch FROM pg_postmaster_start_time())::text END";

    for (PGconn *side = counting ? counting->link : nullptr;;) {
        if (PQenterPipelineMode(conn) != 1)
            return std::nullopt;
        Pipeline own(conn);
        own.send(Begin);
        QByteArray ownMoment;
        if (side) {
            own.send(Moment, nullptr, &ownMoment);
            own.flush();
        }
        send(own, statements[0]);
        own.flush();
        // The rest, but for the count where it runs on the second link, runs on this link
        // after the rows, while they are read here.
        for (std::size_t r = 2; r < statements.size(); ++r)
            send(own, statements[r]);
        if (side && PQenterPipelineMode(side) == 1) {
            // The count runs on the second link at once. It is taken only where that link
            // reads the database at the same moment as this one; otherwise it runs here, in
            // the rows' transaction.
            Pipeline beside(side);
            QByteArray sideMoment;
            bool same = false;
            const Pipeline::Visitor count = [&](DirectRows &rows) {
                return !same || reads[1].rows(rows);
            };
            beside.send(Begin);
            beside.send(Moment, nullptr, &sideMoment);
            beside.flush();
            send(beside, statements[1], &count);
            beside.send("COMMIT");
            beside.sync();
            own.takeUpTo(2);
            beside.takeUpTo(2);
            counting->used();
            if (!own.ok()) {
                // The moment was not named (the function withheld, say), and nothing was taken
                // yet: the rows are read as on one link, from now on with the count after them.
                if (!beside.finish())
                    counting->drop();
                if (own.finish()) {
                    counting->unshared = true;
                    counting->drop();
                    return std::nullopt;
                }
                if (PQstatus(conn) == CONNECTION_OK)
                    markLinkLost(db);
                *error = own.error();
                return false;
            }
            // A standby names no moment: the count runs after the rows from now on.
            counting->unshared = ownMoment.isEmpty();
            same = own.ok() && beside.ok() && !ownMoment.isEmpty() && ownMoment == sideMoment;
            if (!same)
                send(own, statements[1]);
            own.send("COMMIT");
            own.sync();
            // The rows are read here while the second link counts.
            own.takeUpTo(3);
            if (!beside.finish() || counting->unshared)
                counting->drop();
            const bool ownAtRest = own.finish();
            if (ownAtRest && own.ok() && same && !beside.ok()) {
                // The second link failed after the rows' transaction ended (the server ended
                // its session, or the count failed where the rows did not): all is read again
                // on this link alone, which reports a failure of the count itself.
                side = nullptr;
                continue;
            }
            if (!ownAtRest && PQstatus(conn) == CONNECTION_OK)
                markLinkLost(db);
            if (!own.ok())
                *error = own.error();
            return own.ok();
        }
        send(own, statements[1]);
        own.send("COMMIT");
        // A connection that cannot be brought back to rest is given up: its next use opens it
        // again, as after a lost link.
        if (!own.finish() && PQstatus(conn) == CONNECTION_OK)
            markLinkLost(db);
        if (!own.ok())
            *error = own.error();
        return own.ok();
    }
}

void PostgresRows::setCountingLinkIdle(std::chrono::milliseconds idle)
{
    countingLinkIdle = idle;
}

void PostgresRows::closeCountingLink(QSqlDatabase &db)
{
    QSqlDriver *driver = db.driver();
    if (!driver)
        return;
    // By its own type: the driver has other children (the session's descriptions and
    // statements), which findChild would take for it, the link declaring no type of its own.
    for (QObject *child : driver->children()) {
        if (auto *link = dynamic_cast<CountingLink *>(child)) {
            delete link;
            return;
        }
    }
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

std::optional<QByteArrayView> PostgresRows::utf8Text(int column) const
{
    if (column < 0 || std::size_t(column) >= m_columns.size() || m_row < 0 || m_row >= m_rows ||
        m_columns[std::size_t(column)].kind != Kind::Text || PQgetisnull(m_result, m_row, column))
        return std::nullopt;
    return QByteArrayView(PQgetvalue(m_result, m_row, column),
                          PQgetlength(m_result, m_row, column));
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
