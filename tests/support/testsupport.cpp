/*
 * Gives tests their surroundings and the means to act on them: environment settings, application
 * services with scripted answers, a database server of their own, a driver for modal windows,
 * child processes and sockets. Helpers that change this process's environment remember the earlier
 * value and put it back when they end, so nested ones must end in the reverse order of their
 * making. The window driver works from a timer in whichever event loop is running, and so reaches
 * a dialog whose exec() blocks the test.
 */
#include "testsupport.h"

#include <schema/engine/logintables.h>

#include <core/forms/formplacement.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QProcess>
#include <QThread>
#include <QUuid>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zorvu::test {

using namespace Qt::Literals::StringLiterals;

// The flag is kept beside the old value because qgetenv gives an empty array both for an unset
// variable and for an empty one; the destructor needs to tell them apart.
TempHome::TempHome()
    : m_previous(qgetenv("ZORVU_HOME"))
    , m_hadPrevious(qEnvironmentVariableIsSet("ZORVU_HOME"))
{
    qputenv("ZORVU_HOME", m_dir.path().toLocal8Bit());
}

TempHome::~TempHome()
{
    if (m_hadPrevious)
        qputenv("ZORVU_HOME", m_previous);
    else
        qunsetenv("ZORVU_HOME");
}

ResourcesOverride::ResourcesOverride(const QString &path)
    : m_had(qEnvironmentVariableIsSet("ZORVU_RESOURCES"))
    , m_previous(qgetenv("ZORVU_RESOURCES"))
{
    // An empty path removes the variable instead of setting it to an empty text, so a test can
    // also run as if no override had been given.
    if (path.isEmpty())
        qunsetenv("ZORVU_RESOURCES");
    else
        qputenv("ZORVU_RESOURCES", path.toUtf8());
}

ResourcesOverride::~ResourcesOverride()
{
    if (m_had)
        qputenv("ZORVU_RESOURCES", m_previous);
    else
        qunsetenv("ZORVU_RESOURCES");
}

// The services are built on the temporary home's path, so m_home has to be constructed before
// them. The scope is entered before the services start, and the script is attached once
// startServices has run. The table links in force are taken out and kept, so that the test begins
// with the schema's own links and no leftovers.
TestServices::TestServices()
    : m_services(std::make_unique<core::AppServices>(m_home.path()))
    , m_script(std::make_shared<core::MessageScript>())
{
    m_scope = std::make_unique<core::AppServices::Scope>(m_services.get());
    m_services->startServices();
    m_services->MessageService->setScript(m_script);
    m_previousLinks = core::setTableLinks({});
    schema::installTableLinks();
}

// Goes back in the opposite order: the earlier links return first, then the services are destroyed
// while their scope still stands, and the scope ends last.
TestServices::~TestServices()
{
    core::setTableLinks(std::move(m_previousLinks));
    m_services.reset();
    m_scope.reset();
}

// Answers are added at the end of the script, so several calls add up in the order they are made.
void TestServices::answer(std::initializer_list<int> answers)
{
    for (int a : answers)
        m_script->answers.push_back(a);
}

// The host variable decides whether there is a server at all. The other values are taken as they
// are; a missing or unreadable port becomes 0.
std::optional<PgServer> testPgServer()
{
    const QString host = qEnvironmentVariable("ZORVU_TEST_PG_HOST");
    if (host.isEmpty())
        return std::nullopt;
    PgServer server;
    server.host = host;
    server.port = qEnvironmentVariable("ZORVU_TEST_PG_PORT").toInt();
    server.user = qEnvironmentVariable("ZORVU_TEST_PG_USER");
    server.password = qEnvironmentVariable("ZORVU_TEST_PG_PASSWORD");
    return server;
}

namespace {

// A local TCP port nobody listens on at the moment of asking.
int freeLocalPort()
{
    // Binding to port 0 makes the kernel pick a free port, which getsockname then reads back. The
    // socket is closed before the port is used, so another program could still take it in between.
    // A result of 0 means that no port was found.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

} // namespace

// Chooses the folder and port but creates nothing; that is left to start(). The folder also holds
// the server's Unix socket, whose path the system limits to about a hundred bytes, so the random
// part is cut to 12 characters. The port in the environment is remembered here, before start()
// replaces it.
OwnPgServer::OwnPgServer(QStringList settings, bool passwordLogins)
    : m_folder(qEnvironmentVariable("ZORVU_TEST_PG_DIR") + QStringLiteral("/own-") +
               QUuid::createUuid().toString(QUuid::Id128).left(12))
    , m_port(freeLocalPort())
    , m_previousPort(qgetenv("ZORVU_TEST_PG_PORT"))
    , m_settings(std::move(settings))
    , m_passwordLogins(passwordLogins)
{}

OwnPgServer::~OwnPgServer()
{
    // The folder is removed after the server has stopped, since a running server would still be
    // writing into it. A stop that fails because nothing runs is ignored.
    if (m_made) {
        stop();
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), m_folder});
    }
    qputenv("ZORVU_TEST_PG_PORT", m_previousPort);
}

bool OwnPgServer::available()
{
    return !qEnvironmentVariable("ZORVU_TEST_PG_BIN").isEmpty() &&
           !qEnvironmentVariable("ZORVU_TEST_PG_DIR").isEmpty();
}

QString OwnPgServer::run(const QString &program, const QStringList &arguments)
{
    // The optional prefix is split at spaces and put before the program: with "a b" as prefix, a
    // is started with the arguments b, the program's path and its own arguments. With no prefix
    // the program itself comes first.
    QStringList command =
        qEnvironmentVariable("ZORVU_TEST_PG_RUN_AS").split(u' ', Qt::SkipEmptyParts);
    command << qEnvironmentVariable("ZORVU_TEST_PG_BIN") + u'/' + program << arguments;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.takeFirst(), command);
    // An empty result means success. Otherwise the text names the program and carries its output,
    // with the error stream merged in. A program that did not start or ran longer than a minute
    // fails here as well.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll());
    return QString();
}

QString OwnPgServer::start()
{
    if (!available() || m_port == 0)
        return QStringLiteral("no server programs or no free port");
    const QString data = m_folder + QStringLiteral("/data");
    // The data folder is made once, so a start() after a stop() finds the same databases again.
    // The flag is set before initdb runs, so that the destructor also removes a folder left half
    // made.
    if (!m_made) {
        m_made = true;
        if (QString error = run(QStringLiteral("initdb"),
                                {QStringLiteral("-D"), data, QStringLiteral("-U"),
                                 qEnvironmentVariable("ZORVU_TEST_PG_USER"),
                                 QStringLiteral("--auth=trust"), QStringLiteral("-E"),
                                 QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")});
            !error.isEmpty())
            return error;
    }
    // Switching off the syncing trades safety after a crash of the computer for speed, which data
    // deleted with this object can afford. The server listens on the loopback address and on a
    // Unix socket in its folder.
    QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                     "-c synchronous_commit=off -c full_page_writes=off")
                          .arg(m_port)
                          .arg(m_folder);
    // Settings are joined into one option text without quoting, so a value with a space in it must
    // bring its own quotes.
    for (const QString &setting : std::as_const(m_settings))
        options += QStringLiteral(" -c ") + setting;
    if (m_passwordLogins) {
        // Beside the data folder, which only the server's user may write.
        const QString rules = m_folder + QStringLiteral("/hba.conf");
        // The server uses the first rule that matches. The test user's line therefore has to stand
        // before the general one: that user gets in over TCP without a password, while others must
        // give theirs.
        QFile file(rules);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write("local all all trust\n"
                       "host all " +
                       qEnvironmentVariable("ZORVU_TEST_PG_USER").toUtf8() +
                       " 127.0.0.1/32 trust\n"
                       "host all all 127.0.0.1/32 scram-sha-256\n") < 0)
            return QStringLiteral("cannot write ") + rules;
        file.close();
        // The server may run as another user than the test, so the file must be readable for
        // others too.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ReadGroup | QFileDevice::ReadOther);
        options += QStringLiteral(" -c hba_file=") + rules;
    }
    // With -w the call returns once the server is ready or has failed, so the port is published
    // below for a server that already takes connections.
    if (QString error = run(QStringLiteral("pg_ctl"),
                            {QStringLiteral("-D"), data, QStringLiteral("-l"),
                             m_folder + QStringLiteral("/server.log"), QStringLiteral("-w"),
                             QStringLiteral("-o"), options, QStringLiteral("start")});
        !error.isEmpty())
        return error;
    // From here on testPgServer() gives this server's port; its host still comes from the
    // environment. The destructor, not stop(), puts the old port back.
    qputenv("ZORVU_TEST_PG_PORT", QByteArray::number(m_port));
    return QString();
}

QString OwnPgServer::stop()
{
    // The fast mode disconnects open sessions instead of waiting for clients to leave, so a
    // connection forgotten by a test does not hold up the stop.
    return run(QStringLiteral("pg_ctl"),
               {QStringLiteral("-D"), m_folder + QStringLiteral("/data"), QStringLiteral("-m"),
                QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
}

namespace {

// The window a driver found instead of the awaited one, for the failure text.
std::string openInstead()
{
    QWidget *open = QApplication::activePopupWidget();
    if (!open)
        open = QApplication::activeModalWidget();
    if (!open)
        return std::string();
    return "; open instead: " + std::string(open->metaObject()->className()) + " \"" +
           open->objectName().toStdString() + '"';
}

// Rejects a dialog or closes another window; hides one that refuses, which also ends its exec().
void closeWindow(QWidget *window)
{
    // Closing may delete the window, as with a dialog set to delete itself, so the check
    // afterwards goes through a guarded pointer.
    QPointer<QWidget> open(window);
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
    if (open && open->isVisible())
        open->hide();
}

// Closes open popups and modal dialogs, the topmost first, so blocked exec() calls return.
void closeOpenModals()
{
    // Bounded, so a window that cannot be closed does not keep the loop spinning.
    for (int i = 0; i < 16; ++i) {
        QWidget *open = QApplication::activePopupWidget();
        if (!open)
            open = QApplication::activeModalWidget();
        if (!open)
            return;
        closeWindow(open);
    }
}

constexpr std::chrono::milliseconds pollInterval{5};

} // namespace

// An empty name stands for whichever modal dialog or popup is active; target() makes the
// distinction.
ModalDriver::ModalDriver(Action action, std::chrono::milliseconds deadline,
                         std::source_location where)
    : ModalDriver(QString(), std::move(action), deadline, where)
{}

ModalDriver::ModalDriver(const QString &objectName, Action action,
                         std::chrono::milliseconds deadline, std::source_location where)
    : m_objectName(objectName)
    , m_action(std::move(action))
    , m_deadline(deadline)
    , m_where(where)
    , m_expiry(deadline)
{
    // The timer also fires inside the nested event loop of exec() or of a popup. That is how the
    // action runs while the code that opened the window is blocked.
    m_timer.setInterval(pollInterval);
    m_timer.callOnTimeout([this] { poll(); });
    m_timer.start();
}

ModalDriver::~ModalDriver()
{
    m_timer.stop();
    // An action that ran, a deadline already reported and a driver stopped on purpose need no
    // report. After a fatal failure the test was cut short, and a missing window would only add
    // noise. The failure is placed at the line that made the driver.
    if (!m_done && !m_expired && !m_stopped && !::testing::Test::HasFatalFailure())
        ADD_FAILURE_AT(m_where.file_name(), int(m_where.line()))
            << awaited() << " was not shown before its driver went out of scope";
}

// Waits for what is left of the deadline counted from construction, plus ten polls: with 120 ms
// left, at most about 170 ms. Turning the event loop is what lets the timer poll at all.
bool ModalDriver::wait()
{
    // The timer polls meanwhile; the last poll after the deadline reports the failure.
    (void)waitUntil([this] { return m_done || m_expired || m_stopped; },
                    std::chrono::milliseconds(m_expiry.remainingTime()) + 10 * pollInterval);
    if (!m_done && !m_expired && !m_stopped)
        poll();
    return m_done;
}

bool ModalDriver::stop()
{
    // Keeps the destructor silent. The result tells whether the window came before the stop, so an
    // optional dialog can be handled without a failure.
    m_stopped = true;
    m_timer.stop();
    return m_done;
}

// One step of the driver, run by the timer or by wait(). The window is looked for before the
// deadline is checked, so one that shows just at the end is still driven. The action runs at most
// once, because m_done is set and the timer stopped before it is called.
void ModalDriver::poll()
{
    if (m_expired) {
        // Keeps closing what the code under test opens next until the driver ends.
        closeOpenModals();
        return;
    }
    if (QWidget *window = target()) {
        // Stopped first: the action may open nested event loops.
        m_done = true;
        m_timer.stop();
        QPointer<QWidget> driven(window);
        m_action(window);
        // An action stopped by a failed assertion leaves its window open and exec() blocked.
        if (::testing::Test::HasFatalFailure() && driven && driven->isVisible())
            closeWindow(driven);
        return;
    }
    if (!m_expiry.hasExpired())
        return;
    // The timer is left running, so that later polls take the branch at the top. The failure is
    // recorded before the windows are closed, because its text names the one that is open now.
    m_expired = true;
    ADD_FAILURE_AT(m_where.file_name(), int(m_where.line()))
        << awaited() << " was not shown within " << m_deadline.count() << " ms" << openInstead();
    closeOpenModals();
}

QWidget *ModalDriver::target() const
{
    if (!m_objectName.isEmpty()) {
        // A named window need not be modal: a visible top-level widget with that name is enough.
        // Hidden ones are passed over, since a form may exist long before it is shown.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->objectName() == m_objectName)
                return window;
        return nullptr;
    }
    // A popup opened over a modal dialog is the one that blocks.
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() ? modal : nullptr;
}

std::string ModalDriver::awaited() const
{
    if (m_objectName.isEmpty())
        return "a modal dialog or popup";
    return "the window \"" + m_objectName.toStdString() + '"';
}

bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds deadline)
{
    // Events are processed between the checks, so timers and queued calls go on working. A
    // condition that holds at once returns without waiting.
    return QTest::qWaitFor(condition, int(deadline.count()));
}

// Replaces the old content: it is selected and deleted first. ASCII characters go in as key
// clicks, through the same key handling as a user's typing; others are inserted at the cursor
// without a key event.
void typeInto(QLineEdit *input, const QString &text)
{
    input->setFocus();
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Delete);
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(input, c.toLatin1());
        else
            input->insert(QString(c));
    }
}

// Gives -1 when the file cannot be examined, 0 when this process has no open descriptor of it or
// holds no lock, else the number of its POSIX locks on the file.
int locksHeldOn(const QString &file)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return -1;
    // Read through a descriptor of the process's own that holds the file (its fdinfo lists the
    // locks this process holds on it): /proc/locks, which lists every process's, is read in
    // pieces while others take and drop theirs, and may list a lock twice or not at all. With
    // no descriptor of the file left, the process holds no lock on it.
    const QDir descriptors(u"/proc/self/fd"_s);
    for (const QString &fd : descriptors.entryList(QDir::Files | QDir::System)) {
        struct stat held = {};
        // Files are compared by device and inode, not by name, so a descriptor opened through
        // another path or a link is recognised too.
        if (::stat(QFile::encodeName(descriptors.filePath(fd)).constData(), &held) != 0 ||
            held.st_dev != st.st_dev || held.st_ino != st.st_ino)
            continue;
        const QByteArray info = readFileBytes(u"/proc/self/fdinfo/"_s + fd);
        if (info.isEmpty())
            continue; // closed meanwhile: another may still hold it
        const QByteArray pid = QByteArray::number(::getpid());
        int locks = 0;
        // "lock:\t1: POSIX  ADVISORY  READ 1234 08:01:5678 128 128"
        for (const QByteArray &line : info.split('\n')) {
            // In the line above, field 0 is "lock:", field 2 "POSIX" and field 5 the process
            // number 1234. The size check keeps shorter lines of the file from being read past
            // their end.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 5 && fields.at(0) == "lock:" && fields.at(2) == "POSIX" &&
                fields.at(5) == pid)
                ++locks;
        }
        // The first matching descriptor is enough: POSIX locks belong to the process and the file,
        // so adding up several descriptors would count the same locks again.
        return locks;
    }
    return 0;
}

QByteArray readFileBytes(const QString &path)
{
    // A file that cannot be opened gives the same empty result as an empty file; a caller who must
    // tell them apart has to check for itself.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void startThisTestAgain(QProcess &child, const std::vector<std::pair<QString, QString>> &variables,
                        const QStringList &runAs)
{
    // The child inherits the whole environment with the given variables added or replaced; this
    // process's own stays as it is.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : variables)
        env.insert(name, value);
    child.setProcessEnvironment(env);
    // Must be called while a test runs, because outside one there is no current test to name. The
    // filter limits the child to this same test, which then has to notice from the variables that
    // it is the child.
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = u"--gtest_filter="_s + QString::fromLatin1(test->test_suite_name()) +
                           u'.' + QString::fromLatin1(test->name());
    // The first word of runAs is the program to start and the rest are its arguments, followed by
    // this test program and the filter. The prefix must therefore be a command that runs what
    // comes after it.
    if (runAs.isEmpty())
        child.start(QCoreApplication::applicationFilePath(), {filter});
    else
        child.start(runAs.first(),
                    runAs.mid(1) + QStringList{QCoreApplication::applicationFilePath(), filter});
}

namespace {

// `command` when it runs `probe` after it and that says `expected` (any output where empty);
// else empty, with `why` saying what this run cannot do.
QStringList probedCommand(const QStringList &command, const QString &probe, const QString &expected,
                          const QString &cannot, QString *why)
{
    // The command is tried on a harmless probe first, so a test can skip with a reason instead of
    // failing halfway when the tool or the right to use it is missing.
    QProcess run;
    run.start(command.first(), command.mid(1) + QStringList{probe});
    if (!run.waitForFinished(10000) || run.exitStatus() != QProcess::NormalExit ||
        run.exitCode() != 0 ||
        (!expected.isEmpty() &&
         QString::fromLocal8Bit(run.readAllStandardOutput()).trimmed() != expected)) {
        *why = u"this run cannot "_s + cannot + u" ("_s + command.first() + u": "_s +
               (run.error() == QProcess::FailedToStart
                    ? u"not installed"_s
                    : QString::fromLocal8Bit(run.readAllStandardError()).trimmed()) +
               u')';
        return {};
    }
    return command;
}

} // namespace

QStringList otherUserCommand(QString *why)
{
    // The probe prints nothing, so the expected text is left empty and the exit code alone
    // decides.
    return probedCommand(
        {u"setpriv"_s, u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s}, u"true"_s,
        QString(), u"start a program as another user"_s, why);
}

QStringList otherComputerCommand(const QString &computer, QString *why)
{
    // In the shell text the second "sh" is $0 and the computer's name $1; after the shift, "$@" is
    // the program with its arguments. The separate UTS namespace keeps the real host name
    // unchanged. The exec leaves the program under the process number that was started, so signals
    // sent to that number reach the program and not a shell around it.
    return probedCommand({u"unshare"_s, u"--uts"_s, u"--"_s, u"sh"_s, u"-c"_s,
                          u"hostname \"$1\" && shift && exec \"$@\""_s, u"sh"_s, computer},
                         u"hostname"_s, computer, u"start a program under another host name"_s,
                         why);
}

QVariant valueInDatabaseFile(const QString &file, const QString &sql)
{
    const QString name = u"zorvu-test-file-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QVariant value;
    {
        // The inner block ends the query and the database handle before removeDatabase, which
        // otherwise warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(file);
        // Opened read-only, a missing file is not created. A failed open, a failed query and a
        // query without rows all give an invalid QVariant.
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

// The future is taken from the promise before the thread starts, so begun() can wait on it however
// early or late the thread gets going.
WriteOnThread::WriteOnThread(const QString &file, const QStringList &statements,
                             std::chrono::milliseconds hold)
    : m_started(m_begun.get_future())
{
    m_thread = std::thread([this, file, statements, hold] {
        const QString name =
            u"zorvu-test-writer-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            // Qt allows a connection to be used only in the thread that made it, so it is opened,
            // used and closed here. The unique name keeps several writers apart.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
            db.setDatabaseName(file);
            QSqlQuery q(db);
            // BEGIN IMMEDIATE takes the write lock at once instead of at the first write. After
            // the first failure writing stays false and the remaining statements are skipped.
            bool writing = db.open() && q.exec(u"BEGIN IMMEDIATE"_s);
            for (const QString &statement : statements)
                writing = writing && q.exec(statement);
            // Announced before the pause, so a caller returning from begun() finds the transaction
            // still open for about the hold time. A failure is announced too, or begun() would
            // wait for ever.
            m_begun.set_value(writing);
            if (writing) {
                QThread::msleep(static_cast<unsigned long>(hold.count()));
                q.exec(u"COMMIT"_s);
            }
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
}

WriteOnThread::~WriteOnThread()
{
    finish();
}

bool WriteOnThread::begun()
{
    // A future gives its value once; a second call finds it spent and returns false, so keep the
    // first result.
    return m_started.valid() ? m_started.get() : false;
}

void WriteOnThread::finish()
{
    // A joined thread is no longer joinable, so finish() may be called by the test and again by
    // the destructor.
    if (m_thread.joinable())
        m_thread.join();
}

QString notWholeWithoutWindowManager(const QWidget *window)
{
    const QRect screen = core::screenGeometry(window);
    const QRect normal = window->normalGeometry();
    // The window must fill at least half the screen in both directions and lie wholly on it.
    // Doubling avoids rounding: on a 1921 pixel wide screen 961 passes and 960 does not.
    if (normal.width() * 2 >= screen.width() && normal.height() * 2 >= screen.height() &&
        screen.contains(normal))
        return QString();
    return u"%1 stands at %2,%3 %4x%5 on a %6x%7 screen"_s.arg(window->objectName())
        .arg(normal.x())
        .arg(normal.y())
        .arg(normal.width())
        .arg(normal.height())
        .arg(screen.width())
        .arg(screen.height());
}

} // namespace zorvu::test

namespace zorvu::test {

// Leaves a Unix socket's file at the path: it exists and has a name, but opening it as a file
// fails, for root as well, which permission bits could not achieve.
bool makeUnreadableFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte must stay free for the closing zero, which the zeroed address supplies; a longer
    // path is refused rather than cut short.
    if (name.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // Binding is what creates the file, and it fails if the path already exists. Closing the
    // socket does not remove the file.
    const bool bound =
        ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

// Listens without ever accepting. The kernel completes the connection from the backlog, so a
// client connects and then waits for an answer that does not come. The port is set once binding,
// listening and reading it back have all worked.
SilentServer::SilentServer()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_socket < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::listen(m_socket, 8) == 0 &&
        ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        m_port = ntohs(address.sin_port);
}

SilentServer::~SilentServer()
{
    // Closing also drops the connections still waiting in the backlog, so clients are not left
    // hanging after the test.
    if (m_socket >= 0)
        ::close(m_socket);
}

} // namespace zorvu::test
