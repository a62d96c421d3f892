/*
 * Opens files, folders, URLs and programs, finds running processes and keeps the current printer's
 * name. ShellExecuteFile decides between starting a program and giving the target to the installed
 * desktop opener through handOver; the viewer functions reach one of these routes through
 * startViewer. Every such call ends in fail or succeed, which set the error state that
 * lastShellError returns. The opener, printer catalog, current printer and error state are shared
 * by the whole process and guarded by one mutex. The opener and the catalog have to be installed
 * before hand-overs and printer checks can succeed.
 */
#include "shellexec.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/inifile.h>
#include <core/engine/workstationoptions.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

namespace {

std::mutex s_mutex;
ShellError s_lastError;
DesktopOpener s_opener;
std::shared_ptr<PrinterCatalog> s_printers;
QString s_currentPrinter;

// Records the error and always gives false, so a caller can leave with "return fail(code)". The
// error is built before the lock is taken, which keeps the locked part short.
bool fail(int shellResult)
{
    ShellError e = shellErrorFor(shellResult);
    e.source = core::executableName() + u".GShell"_s;
    std::lock_guard lock(s_mutex);
    s_lastError = e;
    return false;
}

bool succeed()
{
    std::lock_guard lock(s_mutex);
    s_lastError = ShellError();
    return true;
}

bool handOver(const QString &target)
{
    DesktopOpener opener;
    {
        // The opener is copied under the lock and called outside it. The mutex is not recursive,
        // so an opener that came back into a function here that locks it would otherwise block for
        // ever.
        std::lock_guard lock(s_mutex);
        opener = s_opener;
    }
    if (!opener || !opener(target))
        return fail(31);
    return succeed();
}

bool isUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    // A scheme of one letter would be a drive letter, not a URL.
    return url.isValid() && url.scheme().size() > 1 && !text.startsWith(u'/');
}

// A bare program name is looked up in the given directory, then on the search path.
QString resolveFile(const QString &file, const QString &directory)
{
    const QFileInfo direct(QDir(directory.isEmpty() ? QDir::currentPath() : directory), file);
    if (direct.exists())
        return direct.absoluteFilePath();
    // Only a name without a slash is searched on the path; "tools/run" that is missing from the
    // directory gives an empty result, which the caller reports as a missing file.
    if (!file.contains(u'/'))
        return QStandardPaths::findExecutable(file);
    return QString();
}

QString trailingExeRemoved(const QString &name)
{
    return name.endsWith(u".exe"_s, Qt::CaseInsensitive) ? name.chopped(4) : name;
}

bool startViewer(const QString &command, const QString &path)
{
    // A blank command means no viewer is set, so the desktop's opener takes the file.
    if (command.trimmed().isEmpty())
        return sy_util::OpenWithDesktop(path);
    QStringList parts = QProcess::splitCommand(command);
    if (parts.isEmpty())
        return fail(2);
    const QString program = parts.takeFirst();
    // The path is added after the command has been split, so spaces in it do no harm: "viewer
    // --full" with "/tmp/a b.pdf" runs viewer with the two arguments "--full" and "/tmp/a b.pdf".
    parts << path;
    return sy_util::ShellExecuteFile(program, SW_SHOWMAXIMIZED, parts);
}

ViewerCommands runningViewers()
{
    // The options are read anew on each call, so a changed viewer applies from the next file on.
    // Before the application services exist, the program folder comes from core::programFolder().
    return LoadViewerCommands(core::AppServices::exists() ? core::app().programFolder
                                                          : core::programFolder());
}

} // namespace

// Several codes share a number, such as 0 and 8, and the source stays empty for fail to fill in.
// Codes without a fixed number are added to ShellErrorBase: 31 gives -2147220456 + 31 =
// -2147220425.
ShellError shellErrorFor(int shellResult)
{
    const QString generic =
        u"An error occurred occurred whilst trying to open or print the selected file."_s;
    switch (shellResult) {
    case 0:
    case 8:
        return {7, u"Out of memory"_s, {}};
    case 2:
        return {53, u"File not found"_s, {}};
    case 3:
        return {76, u"Path not found"_s, {}};
    case 5:
        return {75, u"Path/file access error"_s, {}};
    case 11:
        return {ShellErrorBase + 11, u"The executable file is invalid or corrupt"_s, {}};
    case 26:
        return {75, u"A sharing violation occurred."_s, {}};
    case 27:
        return {
            ShellErrorBase + 27, u"This file type does not have a valid file association."_s, {}};
    case 28:
        return {286,
                u"The file could not be opened due to time out. Please try again in a moment."_s,
                {}};
    case 29:
        return {
            285,
            u"The file could not be opened because the DDE transaction failed. Please try again in a moment."_s,
            {}};
    case 30:
        return {
            285,
            u"The file could not be opened because the target application is busy. Please try again in a moment."_s,
            {}};
    case 31:
        return {ShellErrorBase + 31, u"No application is associated with this file type."_s, {}};
    case 32:
        return {48, u"The specified dynamic-link library was not found."_s, {}};
    default:
        return {ShellErrorBase + shellResult, generic, {}};
    }
}

ShellError lastShellError()
{
    std::lock_guard lock(s_mutex);
    return s_lastError;
}

void setDesktopOpener(DesktopOpener opener)
{
    std::lock_guard lock(s_mutex);
    s_opener = std::move(opener);
}

void setPrinterCatalog(std::shared_ptr<PrinterCatalog> catalog)
{
    std::lock_guard lock(s_mutex);
    s_printers = std::move(catalog);
}

ViewerCommands LoadViewerCommands(const QString &programFolder)
{
    core::IniDocument ini;
    // Options that cannot be read name no viewer: the defaults then serve.
    (void)ini.load(core::optionsFilePath(programFolder));
    const QString section = u"OPTIONS"_s;
    // The values are matched to the fields of ViewerCommands by position, so their order must
    // follow the struct's.
    return {ini.value(section, u"Preglednici_XmlViewer1"_s),
            ini.value(section, u"Preglednici_XmlViewer2"_s),
            ini.value(section, u"Preglednici_TextEditor"_s),
            ini.value(section, u"Preglednici_PdfViewer"_s)};
}

namespace sy_util {

bool ShellExecuteFile(const QString &file, int showCommand, const QStringList &parameters,
                      const QString &directory, const QString &operation)
{
    if (!operation.isEmpty() && operation.compare(u"open"_s, Qt::CaseInsensitive) != 0)
        return fail(31);
    if (file.isEmpty())
        return fail(2);
    // URLs are sorted out before any check of directory or file, since they name nothing in the
    // file system.
    if (isUrl(file))
        return handOver(file);
    if (!directory.isEmpty() && !QFileInfo(directory).isDir())
        return fail(3);

    const QString path = resolveFile(file, directory);
    if (path.isEmpty())
        return fail(2);
    const QFileInfo info(path);
    if (info.isDir())
        return handOver(path);
    if (!info.isReadable())
        return fail(5);
    // Folders and files that are not executable go to the desktop's opener; parameters and
    // directory have no effect on that route.
    if (!info.isExecutable())
        return handOver(path);

    QProcess process;
    process.setProgram(path);
    process.setArguments(parameters);
    process.setWorkingDirectory(directory.isEmpty() ? QDir::currentPath() : directory);
    // The detached program outlives this call, so its standard streams are tied to the null device
    // and not to those of this process.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Success means only that the program was started; how it ends is not observed.
    if (!process.startDetached())
        return fail(11);
    return succeed();
}

bool OpenWithDesktop(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return fail(2);
    return handOver(info.absoluteFilePath());
}

bool ShowHelpTopic(int context)
{
    if (context <= 0)
        return fail(2);
    QUrl topic = QUrl::fromLocalFile(QDir(core::resourcesFolder()).filePath(u"HELP/zorvu.html"_s));
    // The fragment picks the topic: context 12 gives a URL that ends in "HELP/zorvu.html#12".
    topic.setFragment(QString::number(context));
    return handOver(topic.toString());
}

bool ViewXmlFile(const QString &path, int viewXmlOption, const ViewerCommands &viewers)
{
    switch (viewXmlOption) {
    case 1:
        return startViewer(viewers.xmlViewer1, path);
    case 2:
        return startViewer(viewers.xmlViewer2, path);
    default:
        return startViewer(viewers.textEditor, path);
    }
}

bool ViewXmlFile(const QString &path)
{
    // Without application services the option is 0, which selects the text editor.
    const int option = core::AppServices::exists() ? core::app().options.OptPregledniciViewXml : 0;
    return ViewXmlFile(path, option, runningViewers());
}

bool OpenPdfInViewer(const QString &path, const ViewerCommands &viewers)
{
    return startViewer(viewers.pdfViewer, path);
}

bool OpenPdfInViewer(const QString &path)
{
    return OpenPdfInViewer(path, runningViewers());
}

bool IsProcessRunning(const QString &name)
{
    const QString wanted = trailingExeRemoved(name);
    // Processes are compared by file name alone, so a name with a slash could never match.
    if (wanted.isEmpty() || wanted.contains(u'/'))
        return false;
    const QDir proc(u"/proc"_s);
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : entries) {
        bool numeric = false;
        pid.toLongLong(&numeric);
        // Under /proc the directories with a numeric name are the processes; the rest are skipped.
        if (!numeric)
            continue;
        // A process may end between the listing and this read. Its link is then empty and its
        // command line does not open, so the loop simply goes on.
        const QString exe = QFileInfo(proc.filePath(pid + u"/exe"_s)).symLinkTarget();
        if (!exe.isEmpty() && trailingExeRemoved(QFileInfo(exe).fileName()) == wanted)
            return true;
        // Processes of other users hide their exe link; their command line's program
        // name still tells them apart.
        QFile cmdline(proc.filePath(pid + u"/cmdline"_s));
        if (cmdline.open(QIODevice::ReadOnly)) {
            // The arguments in cmdline are separated by zero bytes, so the first part is the
            // program as it was called.
            const QByteArray first = cmdline.readAll().split('\0').value(0);
            if (!first.isEmpty() &&
                trailingExeRemoved(QFileInfo(QString::fromLocal8Bit(first)).fileName()) == wanted)
                return true;
        }
    }
    return false;
}

bool PrinterExists(const QString &name)
{
    std::shared_ptr<PrinterCatalog> printers;
    {
        std::lock_guard lock(s_mutex);
        // Holding a shared pointer of its own keeps the catalog alive during the query, even if
        // another one is installed meanwhile.
        printers = s_printers;
    }
    return printers && !name.isEmpty() &&
           printers->installedPrinters().contains(name, Qt::CaseSensitive);
}

bool SetCurrentPrinter(const QString &name)
{
    // The check must come before the lock below, because PrinterExists takes the same
    // non-recursive mutex.
    if (!PrinterExists(name))
        return false;
    std::lock_guard lock(s_mutex);
    s_currentPrinter = name;
    return true;
}

QString CurrentPrinter()
{
    std::lock_guard lock(s_mutex);
    return s_currentPrinter;
}

} // namespace sy_util

} // namespace zorvu::common
