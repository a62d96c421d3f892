#include "serverwait.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

#include <poll.h>
#include <sys/socket.h>

namespace zorvu::core {

namespace {

std::atomic<long long> answerLimitMs{0}; // zero: the default

// The links given up, by their client connection. A given-up connection stays closed for good,
// so an entry whose connection is open again belongs to a new connection at the same address
// and is dropped when found.
struct GivenUpLinks
{
    std::mutex mutex;
    std::vector<const PGconn *> links;
};

// Never destroyed: links may be waited on from other threads until the process ends.
GivenUpLinks &givenUpLinks()
{
    static auto *links = new GivenUpLinks;
    return *links;
}

void noteGivenUp(const PGconn *conn)
{
    GivenUpLinks &given = givenUpLinks();
    const std::lock_guard guard(given.mutex);
    if (std::find(given.links.begin(), given.links.end(), conn) == given.links.end())
        given.links.push_back(conn);
}

} // namespace

std::chrono::milliseconds serverAnswerLimit()
{
    const long long set = answerLimitMs.load();
    return set > 0 ? std::chrono::milliseconds(set)
                   : std::chrono::milliseconds(DefaultServerAnswerLimit);
}

void setServerAnswerLimit(std::chrono::milliseconds limit)
{
    answerLimitMs.store(limit.count() > 0 ? limit.count() : 0);
}

bool awaitServerAnswer(PGconn *conn)
{
    if (!conn || PQstatus(conn) != CONNECTION_OK || !PQisBusy(conn))
        return true;
    const int socket = PQsocket(conn);
    if (socket < 0)
        return true;
    // Short polls: an encrypted link may hold the rest of an answer decrypted already, which
    // the socket no longer shows and only the next read takes in.
    constexpr std::chrono::milliseconds Poll{250};
    using Clock = std::chrono::steady_clock;
    Clock::time_point silentUntil = Clock::now() + serverAnswerLimit();
    for (;;) {
        // A link that does not block may still hold part of the request.
        const int unsent = PQflush(conn);
        // A failure is the library's to say when its result is taken.
        if (unsent < 0 || !PQconsumeInput(conn) || !PQisBusy(conn))
            return true;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(silentUntil - Clock::now());
        if (left.count() <= 0) {
            // Both ways: the library's next read finds the link closed and fails at once.
            ::shutdown(socket, SHUT_RDWR);
            noteGivenUp(conn);
            return false;
        }
        pollfd wait{socket, short(POLLIN | (unsent > 0 ? POLLOUT : 0)), 0};
        const int ready = ::poll(&wait, 1, int(std::min(left, Poll).count()));
        if (ready < 0 && errno != EINTR)
            return true;
        // The server is answering, or taking the request in: the limit counts from now.
        if (ready > 0)
            silentUntil = Clock::now() + serverAnswerLimit();
    }
}

PGconn *serverConnection(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    const char *name = handle.typeName();
    if (!name || (qstrcmp(name, "PGconn*") != 0 && qstrcmp(name, "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

bool answerGivenUp(const PGconn *conn)
{
    if (!conn)
        return false;
    GivenUpLinks &given = givenUpLinks();
    const std::lock_guard guard(given.mutex);
    const auto found = std::find(given.links.begin(), given.links.end(), conn);
    if (found == given.links.end())
        return false;
    if (PQstatus(conn) != CONNECTION_OK)
        return true;
    given.links.erase(found);
    return false;
}

void forgetGivenUpAnswer(const PGconn *conn)
{
    if (!conn)
        return;
    GivenUpLinks &given = givenUpLinks();
    const std::lock_guard guard(given.mutex);
    given.links.erase(std::remove(given.links.begin(), given.links.end(), conn), given.links.end());
}

} // namespace zorvu::core
