#pragma once

#include <core/engine/appservices.h>
#include <core/engine/sylibclsmsg.h>

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <ostream>

#include <functional>
#include <memory>
#include <optional>

namespace zorvu::test {

// A fresh program folder for one test: ZORVU_HOME points at a new temporary folder for the
// life of the object.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};

// Process services for a test, installed for the object's life, with scripted messages.
class TestServices
{
public:
    TestServices();
    ~TestServices();

    core::AppServices &services() { return *m_services; }
    core::MessageScript &messages() { return *m_script; }
    QString programFolder() const { return m_home.path(); }
    // Queues answers for the next messages.
    void answer(std::initializer_list<int> answers);

private:
    TempHome m_home;
    std::unique_ptr<core::AppServices> m_services;
    std::unique_ptr<core::AppServices::Scope> m_scope;
    std::shared_ptr<core::MessageScript> m_script;
};

// The test PostgreSQL server started by the test script, or nothing when none runs.
struct PgServer
{
    QString host;
    int port = 0;
    QString user;
    QString password;
};
std::optional<PgServer> testPgServer();
// Skips the test when no server runs, unless the test script demands one.
#define ZORVU_REQUIRE_PG(var)                                                         \
    const auto var = ::zorvu::test::testPgServer();                                   \
    if (!var) {                                                                       \
        if (qEnvironmentVariableIsSet("ZORVU_TEST_PG_REQUIRED"))                      \
            FAIL() << "the test PostgreSQL server is not running";                    \
        GTEST_SKIP() << "no test PostgreSQL server";                                  \
    }

// Runs `action` on the next modal window as soon as it is shown (for dialogs that block).
void whenModalShown(std::function<void(QWidget *)> action);

QByteArray readFileBytes(const QString &path);

} // namespace zorvu::test

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << '"' << b.toStdString() << '"';
}
