#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace zorvu::test {

// The other program of a test that needs two: the test's own program started again in a child
// process, which opens the company file in `folder` as the program does and answers one line a
// command: "save N" saves the row N into PART ("saved N", or "failed N <the text the user
// reads>"), "run N" saves the rows 1000..1000+N-1 one by one, 20 ms apart ("ran N"), "journal"
// gives the journal mode, "close" closes and ends ("closed"), "die" ends it with SIGKILL.
// Refused, it says "refused <the text the user reads>" and ends. The test (or its fixture's
// SetUp) calls runOtherProgramIfAsked first.
class OtherProgram
{
public:
    explicit OtherProgram(const QString &folder, const QStringList &runAs = {});
    ~OtherProgram();
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    // The next line it says (the test framework's own left out), within a minute; empty when
    // it ended or said none.
    QString next();
    QString ask(const QString &command);
    void send(const QString &command);
    // Ends it with SIGKILL; true when it died so.
    bool killed();
    // Stops it where it stands (SIGSTOP), as a computer gone to sleep, and lets it go on.
    void pause();
    void resume();

private:
    QProcess m_child;
};

// In the child an OtherProgram started: its part, to its end (never returns). Elsewhere nothing.
void runOtherProgramIfAsked();

} // namespace zorvu::test
