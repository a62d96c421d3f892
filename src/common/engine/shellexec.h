#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zorvu::common {

// Show commands the callers pass; other programs decide their own window state here, so
// they only document the caller's wish.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;

// Base of the shell's program-defined error numbers.
constexpr int ShellErrorBase = -2147220456;

// The error state a failed shell call leaves behind (number 0: none).
struct ShellError
{
    int number = 0;
    QString description;
    QString source;
};

// The error number and text of a shell result code (0 to 32).
ShellError shellErrorFor(int shellResult);
// The error state of the last failed shell call of this process; cleared by a call that
// succeeds.
ShellError lastShellError();

// Hands a document, folder or URL to the desktop's handler for its type; true when one took
// it. The forms layer installs the desktop's opener; without one every hand-over fails.
using DesktopOpener = std::function<bool(const QString &fileOrUrl)>;
void setDesktopOpener(DesktopOpener opener);

// The installed printers, by device name; the forms layer installs the system's list.
class PrinterCatalog
{
public:
    virtual ~PrinterCatalog() = default;
    virtual QStringList installedPrinters() const = 0;
};
void setPrinterCatalog(std::shared_ptr<PrinterCatalog> catalog);

// Viewer programs of the workstation (Options.dat, section OPTIONS). Each is a command: a
// program, optionally followed by fixed arguments; the file's path is added as one more
// argument. An empty command means the desktop's opener for the file.
struct ViewerCommands
{
    QString xmlViewer1; // Preglednici_XmlViewer1, chosen by Preglednici_ViewXml 1
    QString xmlViewer2; // Preglednici_XmlViewer2, chosen by 2
    QString textEditor; // Preglednici_TextEditor, any other value
    QString pdfViewer;  // Preglednici_PdfViewer
};
ViewerCommands LoadViewerCommands(const QString &programFolder);

namespace sy_util {

// Opens `file` with `operation` ("open" or empty): a URL or a document goes to the desktop's
// opener, an executable is started with `parameters` as its argument list (no shell and no
// quoting: each element arrives as one argument) in `directory` (the current one when
// empty). False with the error state set (see shellErrorFor): 2 for a missing file, 3 for a
// missing directory, 31 when no handler takes the type, 11 when a program cannot start.
// Never shows a message.
bool ShellExecuteFile(const QString &file, int showCommand, const QStringList &parameters = {},
                      const QString &directory = {},
                      const QString &operation = QStringLiteral("open"));

// Hands an existing file, by its absolute path, to the desktop's opener for its type. The
// file itself is never started, executable or not, and a bare name is not looked up on the
// search path. False with the error state set: 2 when `path` is no file, 31 when no handler
// takes it.
bool OpenWithDesktop(const QString &path);

// Opens an XML file in the viewer chosen by `viewXmlOption` (1, 2, else the text editor).
bool ViewXmlFile(const QString &path, int viewXmlOption, const ViewerCommands &viewers);
// The same with the running workstation's option and viewer commands.
bool ViewXmlFile(const QString &path);
// Opens a PDF file in the PDF viewer (the desktop's opener when none is set).
bool OpenPdfInViewer(const QString &path, const ViewerCommands &viewers);
bool OpenPdfInViewer(const QString &path);

// Opens the program's help file, HELP/zorvu.html among the shipped files, at the topic of
// `context`: the file's URL with the number as its fragment goes to the desktop's opener.
// False with the error state set when the context is not above 0 or no opener takes it.
bool ShowHelpTopic(int context);

// True when a process of this executable name runs (the file name of its program; a
// trailing ".exe" of the asked name is ignored). False on any failure.
bool IsProcessRunning(const QString &name);

// True when an installed printer has exactly this device name (case counts).
bool PrinterExists(const QString &name);
// Makes that printer the program's current printer; false, and the current one kept, when
// none has the name.
bool SetCurrentPrinter(const QString &name);
// The program's current printer; empty for the system's default.
QString CurrentPrinter();

} // namespace sy_util

} // namespace zorvu::common
