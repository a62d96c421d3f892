#pragma once

// The program's own limit on a wait for the database server. The server ends a statement of
// its own accord after ServerStatementLimit (statement_timeout, set at connect) and answers
// with its error; a server that says nothing for longer has hung, or the network between has
// gone, and TCP alone may not tell for a quarter of an hour (a hung server process keeps its
// link alive). Every wait for an answer on a server link, the Qt driver's included, comes to
// awaitServerAnswer: our PQexec and PQgetResult (pqondemand.cpp) are exported by every program
// (src/core/CMakeLists.txt), so the driver's calls of them are ours too.

#include <QSqlDatabase>
#include <QString>

#include <chrono>

struct pg_conn;

namespace zorvu::core {

// The server's own limit on one statement, set on every link at connect.
inline constexpr std::chrono::seconds ServerStatementLimit{30};
// How long a server link may stay silent while the program waits for its answer: the server's
// statement limit, after which it answers with its own error, and a margin for that answer.
inline constexpr std::chrono::seconds DefaultServerAnswerLimit =
    ServerStatementLimit + std::chrono::seconds(15);

// The limit in force for every server link of the process.
std::chrono::milliseconds serverAnswerLimit();
// Sets it (tests shorten it); zero or less brings back DefaultServerAnswerLimit.
void setServerAnswerLimit(std::chrono::milliseconds limit);

// Waits until the next result of `conn` can be taken without waiting, each piece of the answer
// starting the limit again. A link silent for the whole limit is given up: its socket is shut,
// so the client library finds it closed (the statement fails, the link is lost) and the server,
// once it reads the link's end, rolls back what that session had not committed (as after any
// lost link, a statement it was still running outside a transaction may yet end and stand).
// No cancel request is sent: it would need a new link to the very server that does not answer.
// False when the link was given up.
bool awaitServerAnswer(pg_conn *conn);

// True when awaitServerAnswer gave the link of `conn` up; it stays so until forgotten, which
// the connection's reopening does (linkGivenUp in sylibclsdatabase.h asks by connection).
bool answerGivenUp(const pg_conn *conn);
void forgetGivenUpAnswer(const pg_conn *conn);

// The client library's connection of a server-engine `db`; null for any other.
pg_conn *serverConnection(const QSqlDatabase &db);

} // namespace zorvu::core
