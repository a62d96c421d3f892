#include "sqliterows.h"

#include "fieldtype.h"
#include "money.h"
#include "packedrows.h"
#include "sqliteondemand.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDriver>
#include <QSqlResult>

#include <sqlite3.h>

#include <dlfcn.h>
#include <time.h>
#include <link.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

// The driver hands out its statements; they may be stepped here only when the driver runs on
// the very SQLite library this program loads, not on a copy built into the driver.
bool driverSharesLibrary()
{
    static const bool shared = [] {
        std::string plugin;
        dl_iterate_phdr(
            [](dl_phdr_info *info, size_t, void *found) {
                if (info->dlpi_name && std::strstr(info->dlpi_name, "libqsqlite")) {
                    *static_cast<std::string *>(found) = info->dlpi_name;
                    return 1;
                }
                return 0;
            },
            &plugin);
        if (plugin.empty())
            return false;
        void *handle = dlopen(plugin.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (!handle)
            return false;
        // Looked up from the driver, a function resolves to the library it was linked with; the
        // program's own calls reach the library loaded by SQLite's name (sqliteondemand.cpp).
        void *step = sqliteLibraryStep();
        const bool same = step && dlsym(handle, "sqlite3_step") == step;
        dlclose(handle);
        return same;
    }();
    return shared;
}

class SqliteRows final : public DirectRows
{
public:
    // `resetAtEnd`: the statement is set back when the rows go (one stepped here from its start).
    SqliteRows(sqlite3_stmt *statement, bool onFirstRow, bool resetAtEnd = false)
        : m_statement(statement)
        , m_onFirstRow(onFirstRow)
        , m_resetAtEnd(resetAtEnd)
    {}
    ~SqliteRows() override
    {
        if (m_resetAtEnd)
            sqlite3_reset(m_statement);
    }
    SqliteRows(const SqliteRows &) = delete;
    SqliteRows &operator=(const SqliteRows &) = delete;

    bool next() override
    {
        if (m_done)
            return false;
        // The driver stepped to the first row when it ran the statement.
        if (m_onFirstRow) {
            m_onFirstRow = false;
            return true;
        }
        const int result = sqlite3_step(m_statement);
        if (result == SQLITE_ROW)
            return true;
        m_done = true;
        // A read of its own lets go of the file at its end, not when the rows go.
        if (m_resetAtEnd && result == SQLITE_DONE)
            sqlite3_reset(m_statement);
        if (result != SQLITE_DONE) {
            sqlite3 *db = sqlite3_db_handle(m_statement);
            m_error =
                QSqlError(u"Unable to fetch row"_s, QString::fromUtf8(sqlite3_errmsg(db)),
                          QSqlError::StatementError, QString::number(sqlite3_extended_errcode(db)));
        }
        return false;
    }

    QVariant value(int column) const override
    {
        // The forms the driver gives: a whole number as a 64-bit one, a real as a double,
        // text as text, anything else as bytes; no value as a null text.
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(m_statement, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_statement, column));
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QVariant(
                QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                           sqlite3_column_bytes(m_statement, column)));
        default: {
            const auto *text =
                reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
            const QByteArrayView bytes(text, sqlite3_column_bytes(m_statement, column));
            if (bytes.isValidUtf8())
                return QVariant(QString::fromUtf8(bytes));
            // Bytes another program stored in its own code page: SQLite's own conversion, as
            // the driver reads them, not the replacement marks of Qt's.
            const auto *wide =
                static_cast<const QChar *>(sqlite3_column_text16(m_statement, column));
            return QVariant(QString(wide, sqlite3_column_bytes16(m_statement, column) /
                                              qsizetype(sizeof(QChar))));
        }
        }
    }

    bool pack(int column, int type, PackedRows &into) const override
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_NULL:
            into.addNull();
            return true;
        case SQLITE_INTEGER: {
            const qlonglong n = sqlite3_column_int64(m_statement, column);
            if (type == FieldType::Boolean) {
                into.addBool(n != 0);
                return true;
            }
            if (type == FieldType::Single)
                return packSingle(double(n), into);
            if (type == FieldType::Double) {
                into.addDouble(double(n));
                return true;
            }
            // A whole amount (a currency column keeps one as an integer): whole units, where
            // they are within the amounts' range.
            if (type == FieldType::Currency) {
                if (n < -(Money::MaxRaw / Money::Unit) || n > Money::MaxRaw / Money::Unit)
                    return false;
                into.addMoney(Money::fromRaw(n * Money::Unit));
                return true;
            }
            if (type != FieldType::Integer && type != FieldType::SmallInt)
                return false;
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                into.addInt(int(n));
            else
                into.addLongLong(n);
            return true;
        }
        case SQLITE_FLOAT: {
            const double x = sqlite3_column_double(m_statement, column);
            if (type == FieldType::Double) {
                into.addDouble(x);
                return true;
            }
            if (type == FieldType::Single)
                return packSingle(x, into);
            if (type != FieldType::Currency)
                return false;
            // A stored number beyond the amounts' range reads as no value.
            if (!(std::abs(x) <= double(Money::MaxRaw / Money::Unit)))
                into.addNull();
            else
                into.addMoney(Money::fromStoredDouble(x));
            return true;
        }
        case SQLITE_TEXT: {
            if (type != FieldType::Text && type != FieldType::Memo)
                return false;
            const auto *text =
                reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
            const QByteArrayView bytes(text, sqlite3_column_bytes(m_statement, column));
            if (!bytes.isValidUtf8())
                return false;
            into.addUtf8(bytes);
            return true;
        }
        default:
            return false;
        }
    }

    bool text(int column, QString &into) const override
    {
        const std::optional<std::string_view> bytes = storedText(column);
        if (!bytes)
            return false;
        if (size_t(column) >= m_lastTexts.size())
            m_lastTexts.resize(size_t(column) + 1);
        RecentTexts &recent = m_lastTexts[size_t(column)];
        // The latest first: most often the row before's.
        for (size_t i = 0; i < recent.used; ++i) {
            const RecentTexts::Text &known =
                recent.texts[(recent.next + RecentTexts::Count - 1 - i) % RecentTexts::Count];
            if (known.bytes == *bytes) {
                into = known.text;
                return true;
            }
        }
        // Bytes in another code page go the driver's way (value()).
        if (!QByteArrayView(bytes->data(), qsizetype(bytes->size())).isValidUtf8())
            return false;
        RecentTexts::Text &made = recent.texts[recent.next];
        made.text = QString::fromUtf8(bytes->data(), qsizetype(bytes->size()));
        made.bytes.assign(*bytes);
        recent.next = (recent.next + 1) % RecentTexts::Count;
        recent.used = std::min(recent.used + 1, RecentTexts::Count);
        into = made.text;
        return true;
    }

    std::optional<QByteArrayView> utf8Text(int column) const override
    {
        if (column < 0 || sqlite3_column_type(m_statement, column) != SQLITE_TEXT)
            return std::nullopt;
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        const QByteArrayView bytes(text, sqlite3_column_bytes(m_statement, column));
        // Other bytes are read by SQLite's own conversion (value()).
        if (!bytes.isValidUtf8())
            return std::nullopt;
        return bytes;
    }

    std::optional<QVariant> number(int column, int type) const override
    {
        const bool whole = type == FieldType::Integer || type == FieldType::SmallInt;
        if (!whole && type != FieldType::Single && type != FieldType::Double &&
            type != FieldType::Boolean)
            return std::nullopt;
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_INTEGER: {
            const qlonglong n = sqlite3_column_int64(m_statement, column);
            if (whole) {
                if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                    return QVariant(int(n));
                return QVariant(n);
            }
            if (type == FieldType::Boolean)
                return QVariant(n != 0);
            if (type == FieldType::Double)
                return QVariant(double(n));
            return singleValue(double(n));
        }
        case SQLITE_FLOAT: {
            // A real read into a whole number or yes/no goes the driver's way (value()).
            const double x = sqlite3_column_double(m_statement, column);
            if (type == FieldType::Double)
                return QVariant(x);
            if (type == FieldType::Single)
                return singleValue(x);
            return std::nullopt;
        }
        default:
            return std::nullopt;
        }
    }

    std::optional<Money> amount(int column) const override
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_NULL:
            return Money();
        case SQLITE_FLOAT: {
            // A stored number beyond the amounts' range reads as no value.
            const double x = sqlite3_column_double(m_statement, column);
            if (!(std::abs(x) <= double(Money::MaxRaw / Money::Unit)))
                return Money();
            return Money::fromStoredDouble(x);
        }
        case SQLITE_INTEGER: {
            const qlonglong n = sqlite3_column_int64(m_statement, column);
            if (n < -(Money::MaxRaw / Money::Unit) || n > Money::MaxRaw / Money::Unit)
                return std::nullopt;
            return Money::fromRaw(n * Money::Unit);
        }
        default:
            return std::nullopt;
        }
    }

    QSqlError error() const override { return m_error; }

private:
    // A stored value a float cannot hold (another tool wrote it) reads as no value.
    static QVariant singleValue(double x)
    {
        if (!(std::abs(x) <= double(std::numeric_limits<float>::max())))
            return QVariant();
        return QVariant(float(x));
    }

    static bool packSingle(double x, PackedRows &into)
    {
        if (!(std::abs(x) <= double(std::numeric_limits<float>::max())))
            into.addNull();
        else
            into.addFloat(float(x));
        return true;
    }

    // The bytes of the current row's value of `column` where it is stored as text.
    std::optional<std::string_view> storedText(int column) const
    {
        if (column < 0 || sqlite3_column_type(m_statement, column) != SQLITE_TEXT)
            return std::nullopt;
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        if (!text)
            return std::nullopt;
        return std::string_view(text, size_t(sqlite3_column_bytes(m_statement, column)));
    }

    // A column's last few texts and the bytes each was made from: codes and dates repeat from
    // one row to the next, or come back a few rows on (a line's kind, account, user).
    struct RecentTexts
    {
        static constexpr size_t Count = 4;
        struct Text
        {
            std::string bytes;
            QString text;
        };
        std::array<Text, Count> texts;
        size_t next = 0; // where the next new one goes, over the oldest
        size_t used = 0;
    };

    sqlite3_stmt *m_statement;
    mutable std::vector<RecentTexts> m_lastTexts;
    bool m_onFirstRow;
    bool m_resetAtEnd;
    bool m_done = false;
    QSqlError m_error;
};

// What a driver's handle points to where it is a `typeName` this program's SQLite may work on;
// null otherwise.
template <typename T> T *sharedHandle(const QVariant &handle, const char *typeName)
{
    if (!driverSharesLibrary() || !handle.isValid() ||
        std::strcmp(handle.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<T *const *>(handle.constData());
}

sqlite3 *sharedConnection(const QSqlDatabase &db)
{
    return db.driver() ? sharedHandle<sqlite3>(db.driver()->handle(), "sqlite3*") : nullptr;
}

sqlite3_stmt *sharedStatement(const QSqlQuery &query)
{
    return query.result() ? sharedHandle<sqlite3_stmt>(query.result()->handle(), "sqlite3_stmt*")
                          : nullptr;
}

// Binds `value` to mark `at` (from 1) as the driver would: a null (a null text, bytes or
// date and time too) as NULL, bytes as a blob, a whole number or yes/no as an integer, a double
// as a real, a text as text, a date and time as its ISO text with milliseconds. Nullopt for a
// value of another kind, which only the driver binds; else SQLite's result.
std::optional<int> bindAsDriver(sqlite3_stmt *statement, int at, const QVariant &value)
{
    const int type = value.typeId();
    const bool null = !value.isValid() || value.isNull() ||
                      (type == QMetaType::QString && value.toString().isNull()) ||
                      (type == QMetaType::QByteArray && value.toByteArray().isNull()) ||
                      (type == QMetaType::QDateTime && !value.toDateTime().isValid());
    if (null)
        return sqlite3_bind_null(statement, at);
    switch (type) {
    case QMetaType::QByteArray: {
        const auto *bytes = static_cast<const QByteArray *>(value.constData());
        return sqlite3_bind_blob(statement, at, bytes->constData(), int(bytes->size()),
                                 SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, at, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, at, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, at, value.toLongLong());
    case QMetaType::QString: {
        const QByteArray text = static_cast<const QString *>(value.constData())->toUtf8();
        return sqlite3_bind_text(statement, at, text.constData(), int(text.size()),
                                 SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime: {
        const QByteArray text = value.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
        return sqlite3_bind_text(statement, at, text.constData(), int(text.size()),
                                 SQLITE_TRANSIENT);
    }
    default:
        return std::nullopt;
    }
}

bool boundAsDriver(int type)
{
    switch (type) {
    case QMetaType::UnknownType:
    case QMetaType::QByteArray:
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::QString:
    case QMetaType::QDateTime:
        return true;
    default:
        return false;
    }
}

QString namedAsDriver(const char *name)
{
    // The driver takes the quotes out of the names it reports.
    QString text = QString::fromUtf8(name ? name : "");
    if (text.contains(u'"'))
        text.remove(u'"');
    return text;
}

// A name with its Latin letters in capitals, as SQLite compares names.
QByteArray foldedName(const char *name)
{
    QByteArray folded(name ? name : "");
    for (char &c : folded)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return folded;
}

QByteArray quotedName(const char *name)
{
    return '"' + QByteArray(name ? name : "").replace('"', "\"\"") + '"';
}

// The columns of a table by their folded names, as pragma table_info gives them; empty where
// the table could not be read.
QHash<QByteArray, SqliteColumn> tableColumns(sqlite3 *connection, const char *schema,
                                             const char *table)
{
    QHash<QByteArray, SqliteColumn> columns;
    const QByteArray pragma = "PRAGMA " +
                              (schema && *schema ? quotedName(schema) + '.' : QByteArray()) +
                              "table_info(" + quotedName(table) + ')';
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(connection, pragma.constData(), int(pragma.size()), &statement,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return columns;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto *type = reinterpret_cast<const char *>(sqlite3_column_text(statement, 2));
        columns.insert(
            foldedName(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1))),
            {QString::fromUtf8(type ? type : ""), sqlite3_column_int(statement, 3) != 0});
    }
    sqlite3_finalize(statement);
    return columns;
}

} // namespace

bool setSqliteCommitHook(const QSqlDatabase &db, int (*hook)(void *), void *state)
{
    sqlite3 *connection = sharedConnection(db);
    if (!connection)
        return false;
    sqlite3_commit_hook(connection, hook, state);
    return true;
}

bool sqliteNoCheckpointOnClose(const QSqlDatabase &db)
{
    sqlite3 *connection = sharedConnection(db);
    return connection &&
           sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) == SQLITE_OK;
}

std::optional<bool> sqliteColumnOf(const QSqlDatabase &db, const QString &table,
                                   const QString &column, SqliteColumn *found)
{
    sqlite3 *connection = sharedConnection(db);
    if (!connection)
        return std::nullopt;
    const char *type = nullptr;
    int notNull = 0;
    if (sqlite3_table_column_metadata(connection, nullptr, table.toUtf8().constData(),
                                      column.toUtf8().constData(), &type, nullptr, &notNull,
                                      nullptr, nullptr) != SQLITE_OK)
        return false;
    found->declaredType = QString::fromUtf8(type ? type : "");
    found->notNull = notNull != 0;
    return true;
}

std::unique_ptr<DirectRows> sqliteDirectRows(QSqlQuery &query)
{
    if (!query.isActive() || !query.isSelect() || query.at() != QSql::BeforeFirstRow)
        return nullptr;
    sqlite3_stmt *statement = sharedStatement(query);
    if (!statement)
        return nullptr;
    // Running the statement, the driver steps to its first row, which is then the current one.
    // A driver that had not stepped yet leaves the statement not busy, and the first call of
    // next() steps it. (A statement without rows never comes here: the driver has already
    // set the query past its end.)
    return std::make_unique<SqliteRows>(statement, sqlite3_stmt_busy(statement) != 0);
}

std::unique_ptr<DirectRows> sqliteRunPrepared(QSqlQuery &query, const QVariantList &params,
                                              QSqlError *error)
{
    if (query.isActive())
        return nullptr;
    sqlite3_stmt *statement = sharedStatement(query);
    if (!statement || sqlite3_stmt_busy(statement) || sqlite3_column_count(statement) <= 0 ||
        sqlite3_bind_parameter_count(statement) != params.size())
        return nullptr;
    for (const QVariant &value : params)
        if (!boundAsDriver(value.typeId()))
            return nullptr;
    sqlite3_reset(statement);
    for (int i = 0; i < int(params.size()); ++i) {
        const int result = bindAsDriver(statement, i + 1, params.at(i)).value_or(SQLITE_MISUSE);
        if (result != SQLITE_OK) {
            sqlite3 *db = sqlite3_db_handle(statement);
            *error =
                QSqlError(u"Unable to bind parameters"_s, QString::fromUtf8(sqlite3_errmsg(db)),
                          QSqlError::StatementError, QString::number(result));
            sqlite3_clear_bindings(statement);
            return nullptr;
        }
    }
    return std::make_unique<SqliteRows>(statement, false, true);
}

std::optional<std::vector<SqliteResultColumn>> sqliteDescribe(const QSqlDatabase &db,
                                                              const QString &statement)
{
    sqlite3 *connection = sharedConnection(db);
    if (!connection)
        return std::nullopt;
    const QByteArray text = statement.toUtf8();
    sqlite3_stmt *prepared = nullptr;
    const char *tail = nullptr;
    const int result =
        sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &prepared, &tail);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> held(prepared, &sqlite3_finalize);
    // A second statement after the first is refused by the driver, which then says so.
    if (result != SQLITE_OK || !prepared ||
        (tail && !QByteArrayView(tail, text.constData() + text.size() - tail).trimmed().isEmpty()))
        return std::nullopt;
    const int count = sqlite3_column_count(prepared);
    std::vector<SqliteResultColumn> columns;
    columns.reserve(size_t(std::max(count, 0)));
    // Each table's columns read once, by schema and name.
    QHash<QByteArray, QHash<QByteArray, SqliteColumn>> tables;
    for (int i = 0; i < count; ++i) {
        SqliteResultColumn column;
        const char *name = sqlite3_column_name(prepared, i);
        const char *table = sqlite3_column_table_name(prepared, i);
        column.name = namedAsDriver(name);
        column.table = namedAsDriver(table);
        column.declaredType = QString::fromUtf8(sqlite3_column_decltype(prepared, i));
        if (!column.table.isEmpty()) {
            const char *schema = sqlite3_column_database_name(prepared, i);
            const QByteArray key = QByteArray(schema ? schema : "") + '\0' + QByteArray(table);
            auto known = tables.find(key);
            if (known == tables.end())
                known = tables.insert(key, tableColumns(connection, schema, table));
            // Found by the result's name, as the driver's description names it.
            const auto stored = known->constFind(foldedName(column.name.toUtf8().constData()));
            if (stored != known->constEnd()) {
                column.stored = *stored;
            } else {
                // A name the table info does not list (rowid) is asked of SQLite itself.
                SqliteColumn found;
                if (sqliteColumnOf(db, column.table, column.name, &found).value_or(false))
                    column.stored = found;
            }
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

std::optional<std::vector<SqliteResultColumn>> sqliteDescribeTable(const QSqlDatabase &db,
                                                                   const QString &table,
                                                                   const QString &stampColumn,
                                                                   QString *stamp)
{
    sqlite3 *connection = sharedConnection(db);
    if (!connection)
        return std::nullopt;
    const QByteArray name = table.toUtf8();
    // Asked without a column, SQLite tells whether a table of that name exists; it refuses a
    // view, whose columns' types and tables come from the statement that makes it.
    if (sqlite3_table_column_metadata(connection, nullptr, name.constData(), nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr) != SQLITE_OK)
        return std::nullopt;
    // The extended list shows the hidden and generated columns that table_info leaves out. The
    // stamp comes first, so that its one parameter is the first, the table's name.
    const bool stamping = stamp && !stampColumn.isEmpty();
    const int first = stamping ? 1 : 0;
    const QByteArray sql = "SELECT " + (stamping ? stampColumn.toUtf8() + ", " : QByteArray()) +
                           "name, type, \"notnull\", hidden FROM pragma_table_xinfo(?1)";
    sqlite3_stmt *prepared = nullptr;
    const int result =
        sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &prepared, nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> held(prepared, &sqlite3_finalize);
    if (result != SQLITE_OK || !prepared ||
        sqlite3_bind_text(prepared, 1, name.constData(), int(name.size()), SQLITE_STATIC) !=
            SQLITE_OK)
        return std::nullopt;
    const QString tableName = namedAsDriver(name.constData());
    QString stamped;
    std::vector<SqliteResultColumn> columns;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(prepared)) == SQLITE_ROW) {
        if (sqlite3_column_int(prepared, first + 3) != 0)
            return std::nullopt;
        const auto *column =
            reinterpret_cast<const char *>(sqlite3_column_text(prepared, first + 0));
        const auto *type = reinterpret_cast<const char *>(sqlite3_column_text(prepared, first + 1));
        SqliteResultColumn described;
        described.name = namedAsDriver(column);
        described.table = tableName;
        // SQLite gives a column declared without a type no declared type at all.
        if (type && *type)
            described.declaredType = QString::fromUtf8(type);
        described.stored = SqliteColumn{QString::fromUtf8(type ? type : ""),
                                        sqlite3_column_int(prepared, first + 2) != 0};
        if (stamping && columns.empty())
            stamped =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(prepared, 0)));
        columns.push_back(std::move(described));
    }
    if (step != SQLITE_DONE || columns.empty())
        return std::nullopt;
    if (stamping)
        *stamp = stamped;
    return columns;
}

namespace {

// The processor time this thread has spent so far.
std::chrono::nanoseconds threadProcessorTime()
{
    timespec spent{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec);
}

} // namespace

SqliteBounds::SqliteBounds(const QSqlDatabase &db, int maxBytes,
                           std::chrono::milliseconds processorTime, QDeadlineTimer outerLimit)
    : m_connection(sharedConnection(db))
    , m_processorLimit(threadProcessorTime() + processorTime)
    , m_outerLimit(outerLimit)
{
    if (!m_connection)
        return;
    m_formerLength = sqlite3_limit(m_connection, SQLITE_LIMIT_LENGTH, maxBytes);
    // Looked at every thousand steps of a statement: reading two clocks costs nothing beside
    // them.
    sqlite3_progress_handler(m_connection, 1000, &SqliteBounds::pastDeadline, this);
}

SqliteBounds::~SqliteBounds()
{
    if (!m_connection)
        return;
    sqlite3_progress_handler(m_connection, 0, nullptr, nullptr);
    sqlite3_limit(m_connection, SQLITE_LIMIT_LENGTH, m_formerLength);
}

bool SqliteBounds::stopped(const QSqlError &error) const
{
    return m_timeReached || error.nativeErrorCode() == QString::number(SQLITE_TOOBIG);
}

int SqliteBounds::pastDeadline(void *bounds)
{
    auto *self = static_cast<SqliteBounds *>(bounds);
    if (self->m_outerLimit.hasExpired() || threadProcessorTime() > self->m_processorLimit)
        self->m_timeReached = true;
    return self->m_timeReached ? 1 : 0;
}

} // namespace zorvu::core
