#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace zorvu::core {

class SyLibClsMsg;

// The error log: appends a dated five-line English entry to ERRORLOG.TXT in the program
// folder (Windows-1250, CR LF) and shows it when asked. Writing never fails loudly: an entry
// the file does not take goes to the standard error stream with the reason, and the program
// goes on.
class SyLibClsErrorHandler
{
public:
    using Clock = std::function<QDateTime()>;

    // `messages` shows entries when asked; `clock` gives the time written (the system clock
    // when empty).
    SyLibClsErrorHandler(const QString &programFolder, SyLibClsMsg *messages, Clock clock = {});

    QString LogFile() const { return m_logFile; }
    void setLogFile(const QString &path) { m_logFile = path; }

    // Takes a new path when one is given, then makes sure the file exists. False when the
    // file cannot be created or appended to: every entry would then be lost.
    bool Create(const QString &vNewLogFile);
    // Writes one entry and shows it when pShowUser is true; false only when showing failed.
    bool Log(int plngErr, const QString &pstrDesc, const QString &pstrApp,
             const QString &pstrSource, const QString &pstrProc, const QString &pstrMod,
             bool pShowUser);
    // Opens the log in the desktop's text viewer (never through a command string); the
    // forms layer supplies the opener.
    void DisplayInNotepad();
    void setFileOpener(std::function<bool(const QString &)> opener)
    {
        m_fileOpener = std::move(opener);
    }

    // The five lines of an entry, joined by CR LF, without date and final line end.
    static QString entryText(int err, const QString &desc, const QString &app,
                             const QString &source, const QString &proc, const QString &mod);

private:
    QString m_logFile;
    SyLibClsMsg *m_messages;
    Clock m_clock;
    std::function<bool(const QString &)> m_fileOpener;
};

} // namespace zorvu::core
