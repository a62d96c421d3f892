#include "sqliterows.h"

#include "fieldtype.h"
#include "money.h"
#include "packedrows.h"

#include <QSqlDriver>
#include <QSqlResult>

#include <sqlite3.h>

#include <dlfcn.h>
#include <link.h>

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
// the very SQLite library this program links, not on a copy built into the driver.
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
        // Looked up from the driver, a function resolves to the library it was linked with.
        const bool same = dlsym(handle, "sqlite3_step") == reinterpret_cast<void *>(&sqlite3_step);
        dlclose(handle);
        return same;
    }();
    return shared;
}

class SqliteRows final : public DirectRows
{
public:
    SqliteRows(sqlite3_stmt *statement, bool onFirstRow)
        : m_statement(statement)
        , m_onFirstRow(onFirstRow)
    {}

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
        LastText &last = m_lastTexts[size_t(column)];
        if (!last.known || last.bytes != *bytes) {
            // Bytes in another code page go the driver's way (value()).
            if (!QByteArrayView(bytes->data(), qsizetype(bytes->size())).isValidUtf8())
                return false;
            last.text = QString::fromUtf8(bytes->data(), qsizetype(bytes->size()));
            last.bytes.assign(*bytes);
            last.known = true;
        }
        into = last.text;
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

    QSqlError error() const override { return m_error; }

private:
    // A stored value a float cannot hold (another tool wrote it) reads as no value.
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

    // A column's last text and the bytes it was made from: codes and dates repeat from one
    // row to the next.
    struct LastText
    {
        bool known = false;
        std::string bytes;
        QString text;
    };

    sqlite3_stmt *m_statement;
    mutable std::vector<LastText> m_lastTexts;
    bool m_onFirstRow;
    bool m_done = false;
    QSqlError m_error;
};

} // namespace

std::optional<bool> sqliteColumnOf(const QSqlDatabase &db, const QString &table,
                                   const QString &column, SqliteColumn *found)
{
    if (!driverSharesLibrary() || !db.driver())
        return std::nullopt;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return std::nullopt;
    auto *connection = *static_cast<sqlite3 *const *>(handle.constData());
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
    if (!query.isActive() || !query.isSelect() || query.at() != QSql::BeforeFirstRow ||
        !driverSharesLibrary())
        return nullptr;
    const QVariant handle = query.result()->handle();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    auto *statement = *static_cast<sqlite3_stmt *const *>(handle.constData());
    if (!statement)
        return nullptr;
    // Running the statement, the driver steps to its first row, which is then the current one.
    // A driver that had not stepped yet leaves the statement not busy, and the first call of
    // next() steps it. (A statement without rows never comes here: the driver has already
    // set the query past its end.)
    return std::make_unique<SqliteRows>(statement, sqlite3_stmt_busy(statement) != 0);
}

} // namespace zorvu::core
