/*
 * Runs the current test a second time in a child process and talks with it by lines over its
 * standard input and output. The parent passes the folder in an environment variable; in the child
 * runOtherProgramIfAsked finds it, opens the database and answers commands until it ends the
 * process itself. It leaves by _exit or a signal, so the rest of the test body does not run twice.
 */
#include "otherprogram.h"

#include "testsupport.h"

#include <core/engine/companyopening.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>

#include <QSqlQuery>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::test {

namespace {

constexpr char kOtherProgramFolder[] = "ZORVU_TEST_OTHER_PROGRAM";

// Output to a pipe is buffered in blocks: without the flush the parent would wait for an answer
// still held in the child.
void sayLine(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

OtherProgram::OtherProgram(const QString &folder, const QStringList &runAs)
{
    startThisTestAgain(m_child, {{QString::fromLatin1(kOtherProgramFolder), folder}}, runAs);
}

OtherProgram::~OtherProgram()
{
    if (m_child.state() != QProcess::NotRunning) {
        resume();
        m_child.kill();
        m_child.waitForFinished(10000);
    }
}

QString OtherProgram::next()
{
    QString said;
    const bool got = waitUntil(
        [&] {
            // Lines already received are read before the state is looked at, so the last words of
            // a child that has ended still arrive. Lines beginning with "[" or "Note:" are skipped
            // as the test framework's, so an answer must not begin that way.
            while (m_child.canReadLine()) {
                const QString line = QString::fromUtf8(m_child.readLine()).trimmed();
                if (!line.isEmpty() && !line.startsWith(u'[') && !line.startsWith(u"Note:"_s)) {
                    said = line;
                    return true;
                }
            }
            return m_child.state() == QProcess::NotRunning;
        },
        std::chrono::seconds(60));
    return got ? said : QString();
}

QString OtherProgram::ask(const QString &command)
{
    send(command);
    return next();
}

void OtherProgram::send(const QString &command)
{
    m_child.write((command + u'\n').toUtf8());
}

bool OtherProgram::killed()
{
    // No answer is read here: QProcess reports an end by a signal as CrashExit, while the child's
    // _exit calls count as a normal exit.
    send(u"die"_s);
    return m_child.waitForFinished(60000) && m_child.exitStatus() == QProcess::CrashExit;
}

void OtherProgram::pause()
{
    ::kill(pid_t(m_child.processId()), SIGSTOP);
}

void OtherProgram::resume()
{
    ::kill(pid_t(m_child.processId()), SIGCONT);
}

void runOtherProgramIfAsked()
{
    if (!qEnvironmentVariableIsSet(kOtherProgramFolder))
        return;
    TestServices services;
    core::SyLibClsDataBase db;
    db.DatabasePath = qEnvironmentVariable(kOtherProgramFolder);
    db.DatabaseName = u"VORAK.MDB"_s;
    QString error;
    if (!core::openDatabase(db, &error)) {
        sayLine(u"refused "_s + core::databaseFailureCause(db, error).simplified());
        ::_exit(0);
    }
    // The table may be there already when a second child opens the same folder.
    QSqlQuery(db.Connection()).exec(u"CREATE TABLE IF NOT EXISTS PART (A INTEGER)"_s);
    sayLine(u"open"_s);
    // Gives an empty text on success, else the user's text with its line breaks folded into
    // spaces, so that an answer stays one line.
    const auto save = [&db](int row) {
        core::SqlStatement q(db);
        if (q.prepare(u"INSERT INTO PART (A) VALUES (?)"_s)) {
            q.addBindValue(row);
            if (q.exec())
                return QString();
        }
        return q.failure(u"Redak nije spremljen."_s).userText.simplified();
    };
    char line[64];
    // Ends when the parent closes its end of the pipe; the child then leaves with code 4 rather
    // than going back into the test.
    while (std::fgets(line, sizeof line, stdin)) {
        const QStringList words = QString::fromUtf8(line).simplified().split(u' ');
        const QString &command = words.first();
        // A command without a number gives 0 here.
        const int n = words.value(1).toInt();
        if (command == u"save"_s) {
            const QString failed = save(n);
            sayLine(failed.isEmpty() ? u"saved %1"_s.arg(n) : u"failed %1 %2"_s.arg(n).arg(failed));
        } else if (command == u"run"_s) {
            // "run 3" saves 1000, 1001 and 1002. A failed save ends the child without an answer,
            // which the parent's next() returns as an empty text.
            for (int row = 1000; row < 1000 + n; ++row) {
                if (!save(row).isEmpty())
                    ::_exit(6);
                QThread::msleep(20);
            }
            sayLine(u"ran %1"_s.arg(n));
        } else if (command == u"journal"_s) {
            QSqlQuery q(db.Connection());
            sayLine(q.exec(u"PRAGMA journal_mode"_s) && q.next() ? q.value(0).toString() : u"?"_s);
        } else if (command == u"close"_s) {
            db.Connection_Close();
            sayLine(u"closed"_s);
            ::_exit(0);
        } else if (command == u"die"_s) {
            ::raise(SIGKILL);
        }
    }
    ::_exit(4);
}

} // namespace zorvu::test
