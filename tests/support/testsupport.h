#pragma once

#include <core/engine/appservices.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/tablelinks.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <source_location>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class QWidget;

class QLineEdit;

class QProcess;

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

// Points the resources folder at another one (or, with an empty path, lets it fall back to the
// shipped files) for the object's life.
class ResourcesOverride
{
public:
    explicit ResourcesOverride(const QString &path);
    ~ResourcesOverride();
    ResourcesOverride(const ResourcesOverride &) = delete;
    ResourcesOverride &operator=(const ResourcesOverride &) = delete;

private:
    bool m_had;
    QByteArray m_previous;
};

// Process services for a test, installed for the object's life, with scripted messages and
// the table links the program installs at start-up (the ones before come back afterwards).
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
    core::TableLinks m_previousLinks;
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
#define ZORVU_REQUIRE_PG(var)                                                                      \
    const auto var = ::zorvu::test::testPgServer();                                                \
    if (!var) {                                                                                    \
        if (qEnvironmentVariableIsSet("ZORVU_TEST_PG_REQUIRED"))                                   \
            FAIL() << "the test PostgreSQL server is not running";                                 \
        GTEST_SKIP() << "no test PostgreSQL server";                                               \
    }

// Skips the test where the test script gives no server programs for a server of the test's own
// (OwnPgServer), unless it demands a server.
#define ZORVU_REQUIRE_OWN_PG()                                                                     \
    if (!::zorvu::test::OwnPgServer::available()) {                                                \
        if (qEnvironmentVariableIsSet("ZORVU_TEST_PG_REQUIRED"))                                   \
            FAIL() << "the test script gives no server programs";                                  \
        GTEST_SKIP() << "no PostgreSQL server programs";                                           \
    }

// A PostgreSQL server of the test's own, in a new data folder on a free port, for a test that
// stops and starts it: the shared test server and the tests running beside it never notice.
// While it lives, testPgServer() names it. Needs what the test script exports
// (ZORVU_TEST_PG_BIN, ZORVU_TEST_PG_DIR, ZORVU_TEST_PG_RUN_AS); stopped and removed at the end.
// `settings` ("max_connections=8") are the server's at every start; with `passwordLogins` every
// role but the tests' own (ZORVU_TEST_PG_USER) logs in over TCP with its password.
class OwnPgServer
{
public:
    explicit OwnPgServer(QStringList settings = {}, bool passwordLogins = false);
    ~OwnPgServer();
    OwnPgServer(const OwnPgServer &) = delete;
    OwnPgServer &operator=(const OwnPgServer &) = delete;

    // True when the test script gave what a server of one's own needs.
    static bool available();
    // Makes the data folder on the first start; the error text when it failed, else empty.
    QString start();
    // Stops it at once, as a crash or an administrator would; the error text, else empty.
    QString stop();

private:
    QString run(const QString &program, const QStringList &arguments);

    QString m_folder;
    int m_port = 0;
    bool m_made = false;
    QByteArray m_previousPort;
    QStringList m_settings;
    bool m_passwordLogins = false;
};

// Drives the next modal dialog or popup menu, or the shown top-level window with the given
// object name: runs the action as soon as it is shown, polling every few milliseconds. When
// nothing is shown within the deadline the test fails, naming what was awaited, and every open
// modal dialog and popup is closed, so a blocked exec() returns in seconds instead of hanging
// the run. A driver whose action never ran fails the test when it goes out of scope, unless
// stopped first.
class ModalDriver
{
public:
    using Action = std::function<void(QWidget *)>;
    static constexpr std::chrono::milliseconds defaultDeadline{5000};

    explicit ModalDriver(Action action, std::chrono::milliseconds deadline = defaultDeadline,
                         std::source_location where = std::source_location::current());
    ModalDriver(const QString &objectName, Action action,
                std::chrono::milliseconds deadline = defaultDeadline,
                std::source_location where = std::source_location::current());
    ~ModalDriver();
    ModalDriver(const ModalDriver &) = delete;
    ModalDriver &operator=(const ModalDriver &) = delete;

    // True once the action has run.
    bool done() const { return m_done; }
    // Processes events until the action has run or the deadline has passed, for windows shown
    // without blocking; true when the action ran.
    bool wait();
    // Stops watching without counting a window that never came as a failure, for calls that
    // may rightly show none; true when the action ran.
    bool stop();

private:
    void poll();
    QWidget *target() const;
    std::string awaited() const;

    QString m_objectName;
    Action m_action;
    std::chrono::milliseconds m_deadline;
    std::source_location m_where;
    QDeadlineTimer m_expiry;
    QTimer m_timer;
    bool m_done = false;
    bool m_expired = false;
    bool m_stopped = false;
};

// Processes events until `condition` holds or the deadline passes; true when it holds.
[[nodiscard]] bool waitUntil(const std::function<bool()> &condition,
                             std::chrono::milliseconds deadline = ModalDriver::defaultDeadline);

// Types `text` into `input` over what it holds, as a user would: ASCII by keys, other letters
// as a paste would bring them (QTest types ASCII only).
void typeInto(QLineEdit *input, const QString &text);

QByteArray readFileBytes(const QString &path);
// The first value `sql` gives on the SQLite database file `file`, opened read-only on a
// connection of its own; an invalid value when it gives none.
QVariant valueInDatabaseFile(const QString &file, const QString &sql);

// Another workstation's write to the SQLite database file `file`, on a thread of its own: a
// transaction that holds the write lock from its start runs `statements` and commits `hold`
// after it began. begun() waits for the start and tells whether every statement ran; the
// object's end waits for the commit.
class WriteOnThread
{
public:
    WriteOnThread(const QString &file, const QStringList &statements,
                  std::chrono::milliseconds hold);
    ~WriteOnThread();
    WriteOnThread(const WriteOnThread &) = delete;
    WriteOnThread &operator=(const WriteOnThread &) = delete;

    bool begun();
    // Waits for the commit.
    void finish();

private:
    std::promise<bool> m_begun;
    std::future<bool> m_started;
    std::thread m_thread;
};

// Starts the running test again in a child process with `variables` set, which the test's
// child side reads to play another program (a second workstation) on the test's files; through
// `runAs` (a command that starts a program as another user, such as setpriv) when given.
void startThisTestAgain(QProcess &child, const std::vector<std::pair<QString, QString>> &variables,
                        const QStringList &runAs = {});

// The locks the system lists for this process (/proc/locks) on `file`; -1 when it is not there.
// SQLite holds some on a database and its shared memory while it is open: a descriptor of the file
// opened and closed anywhere in the process drops them.
int locksHeldOn(const QString &file);

// The command that starts a program as an unprivileged user (uid and gid 65534, no groups), or
// empty with `why` where this test run cannot change user.
QStringList otherUserCommand(QString *why);

// The command that starts a program as on another computer: in a namespace of its own whose host
// name is `computer` (the machine identity stays this one's), or empty with `why` where this
// test run cannot make one.
QStringList otherComputerCommand(const QString &computer, QString *why);

// Where no window manager maximizes a window that asks to be, it stays at its normal geometry.
// Empty when that geometry lies on the window's screen and takes at least half of it each way,
// else what is wrong with it.
QString notWholeWithoutWindowManager(const QWidget *window);

// A file or folder the tests keep beside their sources, by its path under tests/
// ("partners/data/hub3-reminder.txt"), and one of the shared reference data beside the tree.
QString testsSourcePath(const QString &relative);
QString sharedDataPath(const QString &relative);
// The pass-through file system of FaultDisk (zorvu_faultfs); empty where it was not built.
QString faultFileSystemProgram();
// Puts at `path` a file that cannot be opened for reading, yet one a newly written file would
// replace (a file renamed over it): a socket. It stands for what a lost read right or another
// user's owner-only file keeps from this program (the tests run as any user, root included).
bool makeUnreadableFile(const QString &path);

// A server on 127.0.0.1 that takes every connection (the system completes it) and never says a
// word: what a hung server looks like to a client. port() is 0 when no port could be had.
class SilentServer
{
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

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
