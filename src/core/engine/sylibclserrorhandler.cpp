/*
 * Turns an error's details into one text, appends it with a date to the log file as Windows-1250
 * and, on request, shows the same text through the message service. Create, Log and
 * DisplayInNotepad share the path in m_logFile, so a newly set path moves later entries and the
 * viewer alike. Calling Create first is not required, since an append makes the file when it is
 * not there.
 */
#include "sylibclserrorhandler.h"

#include "sylibclsmsg.h"
#include "textfiles.h"

#include <QDir>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

// An empty clock is replaced here because calling an empty std::function throws, and Log calls
// m_clock untested. `messages` is kept as a plain pointer, is not deleted here and may be null.
SyLibClsErrorHandler::SyLibClsErrorHandler(const QString &programFolder, SyLibClsMsg *messages,
                                           Clock clock)
    : m_logFile(QDir(programFolder).filePath(u"ERRORLOG.TXT"_s))
    , m_messages(messages)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{}

bool SyLibClsErrorHandler::Create(const QString &vNewLogFile)
{
    if (!vNewLogFile.isEmpty())
        m_logFile = vNewLogFile;
    // Appending zero bytes opens the file, making it if needed, and leaves existing entries as
    // they are.
    return appendToFile(m_logFile, QByteArray()).ok();
}

QString SyLibClsErrorHandler::entryText(int err, const QString &desc, const QString &app,
                                        const QString &source, const QString &proc,
                                        const QString &mod)
{
    const QString a = app.isEmpty() ? u"App Unknown"_s : app;
    const QString s = source.isEmpty() ? u"Source Unknown"_s : source;
    const QString p = proc.isEmpty() ? u"Procedure Unknown"_s : proc;
    const QString m = mod.isEmpty() ? u"Module Unknown"_s : mod;
    return u"An unexpected error occured.\r\n"_s + u"Calling application: "_s + a + u".\r\n"_s +
           u"The call tree was as follows: "_s + s + u".\r\n"_s +
           u"The executing procedure was "_s + p + u" in "_s + m + u".\r\n"_s +
           u"The Reported Error Code was '"_s + QString::number(err) + u"'; defined as '"_s + desc +
           u"'"_s;
}

bool SyLibClsErrorHandler::Log(int plngErr, const QString &pstrDesc, const QString &pstrApp,
                               const QString &pstrSource, const QString &pstrProc,
                               const QString &pstrMod, bool pShowUser)
{
    const QString text = entryText(plngErr, pstrDesc, pstrApp, pstrSource, pstrProc, pstrMod);
    const QString stamp = m_clock().toString(u"dd MM yyyy HH:mm:ss"_s);
    const QString entry = stamp + u'\t' + text + u"\r\n"_s;
    // An entry the file does not take (a full disk, a folder that cannot be written) goes to
    // the standard error stream with the reason, rather than nowhere.
    if (const Status appended = appendToFile(m_logFile, toWindows1250(entry)); !appended)
        qWarning("%s\n%s", qPrintable(appended.failure().detail), qPrintable(entry));
    // The result tells about showing alone: a failed append above still ends in true here.
    if (!pShowUser)
        return true;
    if (!m_messages)
        return false;
    // 48 gives the exclamation icon with the single OK button.
    m_messages->MsgBox(text, 48, pstrApp.isEmpty() ? u"App Unknown"_s : pstrApp);
    return true;
}

void SyLibClsErrorHandler::DisplayInNotepad()
{
    const bool opened = m_fileOpener && m_fileOpener(m_logFile);
    if (!opened && m_messages)
        m_messages->MsgBox(u"Ne mogu pokrenuti Notepad with "_s + m_logFile, 48, u"DisplayLog"_s);
}

} // namespace zorvu::core
