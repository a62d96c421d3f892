#include "preparedqueries.h"

#include "sylibclsdatabase.h"

#include <QObject>
#include <QSqlDriver>

#include <list>
#include <utility>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

// Enough for the statements of a loop and those around it; each holds a statement on the
// server and its result's description here.
constexpr qsizetype MostFreeQueries = 48;

struct FreeQuery
{
    QString sql;
    bool forwardOnly;
    QSql::NumericalPrecisionPolicy precision;
    int generation;
    QSqlQuery query;
};

// The free queries of one connection, with its driver.
class FreeQueries final : public QObject
{
public:
    explicit FreeQueries(QObject *driver)
        : QObject(driver)
    {
        setObjectName(u"zorvu_free_queries"_s);
    }

    static FreeQueries *find(const QSqlDatabase &db)
    {
        QSqlDriver *driver = db.driver();
        return driver ? driver->findChild<FreeQueries *>(u"zorvu_free_queries"_s,
                                                         Qt::FindDirectChildrenOnly)
                      : nullptr;
    }

    static FreeQueries *of(const QSqlDatabase &db)
    {
        if (FreeQueries *held = find(db))
            return held;
        QSqlDriver *driver = db.driver();
        return driver ? new FreeQueries(driver) : nullptr;
    }

    // Swaps a free query of the statement into `query`; false when none is free.
    bool take(QSqlQuery &query, const QString &sql, int generation)
    {
        const bool forwardOnly = query.isForwardOnly();
        const QSql::NumericalPrecisionPolicy precision = query.numericalPrecisionPolicy();
        for (auto it = m_free.begin(); it != m_free.end(); ++it) {
            if (it->sql == sql && it->forwardOnly == forwardOnly && it->precision == precision &&
                it->generation == generation) {
                query.swap(it->query);
                m_free.erase(it);
                return true;
            }
        }
        return false;
    }

    void give(FreeQuery entry)
    {
        // One free query a statement: a second one open at the same time goes.
        for (const FreeQuery &held : m_free)
            if (held.sql == entry.sql && held.forwardOnly == entry.forwardOnly &&
                held.precision == entry.precision && held.generation == entry.generation)
                return;
        m_free.push_front(std::move(entry));
        if (qsizetype(m_free.size()) > MostFreeQueries)
            m_free.pop_back();
    }

    // Every query lent before goes when it is given back.
    void clear()
    {
        m_free.clear();
        ++epoch;
    }

    int prepares = 0;
    int epoch = 0;

private:
    // The most recently given back first.
    std::list<FreeQuery> m_free;
};

} // namespace

PreparedQuery::PreparedQuery(const QSqlDatabase &db)
    : m_db(db)
    , m_query(db)
{}

PreparedQuery::~PreparedQuery()
{
    keep();
}

PreparedQuery::PreparedQuery(PreparedQuery &&other)
    : m_db(other.m_db)
    , m_query(std::move(other.m_query))
    , m_sql(std::exchange(other.m_sql, QString()))
    , m_generation(other.m_generation)
    , m_epoch(other.m_epoch)
{
    other.m_query = QSqlQuery(other.m_db);
}

PreparedQuery &PreparedQuery::operator=(PreparedQuery &&other)
{
    if (this != &other) {
        keep();
        m_db = other.m_db;
        m_query = std::move(other.m_query);
        m_sql = std::exchange(other.m_sql, QString());
        m_generation = other.m_generation;
        m_epoch = other.m_epoch;
        other.m_query = QSqlQuery(other.m_db);
    }
    return *this;
}

bool PreparedQuery::keep()
{
    const QString sql = std::exchange(m_sql, QString());
    if (sql.isEmpty())
        return false;
    // Kept only while the link it was prepared on lasts, and not after a failure: what failed
    // (a statement the server planned for a structure changed since) is prepared anew.
    if (m_generation != linkGeneration(m_db) || !m_db.isOpen() || connectionLost(m_db) ||
        m_query.lastError().isValid())
        return false;
    FreeQueries *free = FreeQueries::find(m_db);
    if (!free || free->epoch != m_epoch)
        return false;
    m_query.finish();
    free->give(FreeQuery{sql, m_query.isForwardOnly(), m_query.numericalPrecisionPolicy(),
                         m_generation, std::move(m_query)});
    return true;
}

void PreparedQuery::release()
{
    const bool forwardOnly = m_query.isForwardOnly();
    const QSql::NumericalPrecisionPolicy precision = m_query.numericalPrecisionPolicy();
    keep();
    m_query = QSqlQuery(m_db);
    m_query.setForwardOnly(forwardOnly);
    m_query.setNumericalPrecisionPolicy(precision);
}

bool PreparedQuery::prepare(const QString &sql)
{
    if (!m_sql.isEmpty() || !m_query.lastQuery().isEmpty())
        release();
    FreeQueries *free = FreeQueries::of(m_db);
    const int generation = linkGeneration(m_db);
    if (free && free->take(m_query, sql, generation)) {
        m_sql = sql;
        m_generation = generation;
        m_epoch = free->epoch;
        return true;
    }
    if (!m_query.prepare(sql))
        return false;
    if (!free)
        return true;
    ++free->prepares;
    m_sql = sql;
    m_generation = generation;
    m_epoch = free->epoch;
    return true;
}

void dropPreparedQueries(const QSqlDatabase &db)
{
    if (FreeQueries *free = FreeQueries::find(db))
        free->clear();
}

int preparedQueryCount(const QSqlDatabase &db)
{
    const FreeQueries *free = FreeQueries::find(db);
    return free ? free->prepares : 0;
}

} // namespace zorvu::core
