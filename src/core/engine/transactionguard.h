#pragma once

#include <QSqlDatabase>
#include <QString>

namespace zorvu::core {

// Runs a block of writes as one unit: begins a transaction on the connection (on the file
// engine one that holds the write lock from its start, waiting for another connection's write
// as a single statement does: SqlDialect::transactionBegin), or a savepoint when a guard of the
// same connection is already open, and rolls it back when the guard goes out of scope without
// commit(). Nested guards therefore let one step fail without
// losing the outer work; on the server engine this is also how a failed statement is kept
// from aborting the whole transaction (a statement that may fail runs in its own guard).
// Guards of one connection must end in the reverse order of their start (scopes). A guard whose
// transaction could not begin on the file engine (another workstation held the write lock past
// the wait) lets no write of the connection through until it ends, so that a caller going on
// regardless fails its writes instead of storing them one by one outside a transaction.
class TransactionGuard
{
public:
    explicit TransactionGuard(QSqlDatabase &db);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    // False when the transaction or savepoint could not be begun.
    bool isActive() const { return m_active; }
    bool isNested() const { return !m_savepoint.isEmpty(); }
    // Makes the writes permanent (or part of the outer transaction). False when the guard
    // was not active or the commit failed; the writes are then rolled back.
    [[nodiscard]] bool commit();
    // Undoes the writes now; the destructor does it for an uncommitted guard.
    void rollback();

    // How many guards of the connection are alive (one that could not begin counts too).
    static int depth(const QSqlDatabase &db);

private:
    void barWrites();
    void finish();

    QSqlDatabase m_db;
    QString m_savepoint;
    bool m_active = false;
    bool m_counted = false;
    bool m_writesBarred = false;
};

} // namespace zorvu::core
