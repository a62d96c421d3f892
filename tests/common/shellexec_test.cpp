/*
 * Runs the shell helpers against real files, scripts and child processes, with the desktop opener
 * and the printer list swapped for fakes. The fakes are installed through global setters, so a
 * test has to take its own out again before the next one runs. Failures are checked in two steps:
 * the call returns false, then lastShellError() gives the number and text. Scripted viewers run as
 * separate processes, so their results come back through a file that the test polls for.
 */
#include <common/engine/shellexec.h>

#include <core/engine/inifile.h>
#include <core/engine/workstationoptions.h>

#include <support/testsupport.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace zorvu::common;
using namespace zorvu::common::sy_util;
using namespace Qt::Literals::StringLiterals;

namespace {

// Records what the desktop's opener was asked to open; answers `accepts`.
struct RecordingOpener
{
    QStringList opened;
    bool accepts = true;
    // The lambda captures `this`, so the object must stay in place while registered; the
    // destructor installs an empty function so that no later call reaches a dead object.
    RecordingOpener()
    {
        setDesktopOpener([this](const QString &target) {
            opened << target;
            return accepts;
        });
    }
    ~RecordingOpener() { setDesktopOpener({}); }
};

void writeFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// A viewer that writes each argument it receives on a line of `out`.
QString argvRecorder(const QTemporaryDir &dir, const QString &out)
{
    // The quoted "$@" keeps an argument with spaces on one line. Output goes to a .part file first
    // and is then renamed, so `out` exists only once it is complete, which waitForLines relies on.
    const QString script = dir.filePath(u"viewer.sh"_s);
    writeFile(script,
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + out.toUtf8() +
                  ".part\"\nmv \"" + out.toUtf8() + ".part\" \"" + out.toUtf8() + "\"\n",
              true);
    return script;
}

// Polls for up to ten seconds; a viewer that never ran yields "<no output>", so the comparison
// fails with readable text.
QStringList waitForLines(const QString &path)
{
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(path) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {u"<no output>"_s};
    // The final newline leaves an empty last element: "a\nb\n" splits into "a", "b" and "", and
    // the last one is dropped.
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

TEST(ShellExecuteFile, failures_set_the_error_number_and_text)
{
    RecordingOpener opener;
    opener.accepts = false;
    QTemporaryDir dir;
    writeFile(dir.filePath(u"note.qqq"_s), "x");
    // Three stages of failure: the file is missing (53), the working directory is missing (76), or
    // both are fine and the opener refuses, which `accepts = false` forces.
    const struct
    {
        QString file;
        QString directory;
        int number;
        QString text;
    } cases[] = {
        {dir.filePath(u"missing.pdf"_s), {}, 53, u"File not found"_s},
        {u"note.qqq"_s, dir.filePath(u"nowhere"_s), 76, u"Path not found"_s},
        {dir.filePath(u"note.qqq"_s),
         {},
         ShellErrorBase + 31,
         u"No application is associated with this file type."_s},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(ShellExecuteFile(c.file, SW_SHOWNORMAL, {}, c.directory));
        const ShellError e = lastShellError();
        EXPECT_EQ(e.number, c.number) << c.file.toStdString();
        EXPECT_EQ(e.description, c.text);
        EXPECT_TRUE(e.source.endsWith(u".GShell"_s));
    }
    // Only the existing document reached the opener.
    EXPECT_EQ(opener.opened, QStringList{dir.filePath(u"note.qqq"_s)});
}

TEST(ShellExecuteFile, documents_and_urls_go_to_the_desktop_opener)
{
    RecordingOpener opener;
    QTemporaryDir dir;
    writeFile(dir.filePath(u"a b.pdf"_s), "%PDF");
    // The relative name is joined to the directory argument, so the opener must receive the full
    // path, while the URL must arrive unchanged.
    EXPECT_TRUE(ShellExecuteFile(u"a b.pdf"_s, SW_SHOWNORMAL, {}, dir.path()));
    EXPECT_TRUE(ShellExecuteFile(u"https://example.org/x?y=1"_s, SW_SHOWNORMAL));
    EXPECT_EQ(opener.opened,
              (QStringList{dir.filePath(u"a b.pdf"_s), u"https://example.org/x?y=1"_s}));
    EXPECT_EQ(lastShellError().number, 0);
}

TEST(ViewXmlFile, configured_viewer_gets_the_path_as_one_argument)
{
    zorvu::test::TestServices services;
    QTemporaryDir dir;
    const QString xml = dir.filePath(u"a b.xml"_s);
    writeFile(xml, "<a/>");
    const QString out = dir.filePath(u"argv.txt"_s);
    const QString viewer = argvRecorder(dir, out);
    const QString options = zorvu::core::optionsFilePath(services.programFolder());
    // The setting holds a program plus an option. The command has to be split there, yet the space
    // in "a b.xml" must not split the path: two arguments arrive, not three.
    ASSERT_TRUE(zorvu::core::sy_util::WriteIniValue(u"OPTIONS"_s, u"Preglednici_XmlViewer2"_s,
                                                    viewer + u" --read-only"_s, options));
    services.services().options.OptPregledniciViewXml = 2;

    ASSERT_TRUE(ViewXmlFile(xml));
    EXPECT_EQ(waitForLines(out), (QStringList{u"--read-only"_s, xml}));
}

TEST(ViewXmlFile, option_picks_the_viewer_and_none_set_uses_the_desktop_opener)
{
    RecordingOpener opener;
    QTemporaryDir dir;
    const QString xml = dir.filePath(u"r.xml"_s);
    writeFile(xml, "<a/>");
    const QString out = dir.filePath(u"argv.txt"_s);
    ViewerCommands viewers;
    viewers.xmlViewer1 = argvRecorder(dir, out);
    ASSERT_TRUE(ViewXmlFile(xml, 0, viewers)); // the text editor slot is empty
    EXPECT_EQ(opener.opened, QStringList{xml});
    // Slot 1 has a command, so the script gets the file and the opener's count stays at 1 from the
    // call before.
    ASSERT_TRUE(ViewXmlFile(xml, 1, viewers));
    EXPECT_EQ(waitForLines(out), QStringList{xml});
    EXPECT_EQ(opener.opened.size(), 1);

    // Neither this viewer nor x.pdf is on disk, and the call must report 53.
    viewers.pdfViewer = dir.filePath(u"no-such-viewer"_s);
    EXPECT_FALSE(OpenPdfInViewer(dir.filePath(u"x.pdf"_s), viewers));
    EXPECT_EQ(lastShellError().number, 53);
}

TEST(IsProcessRunning, finds_a_running_program_by_its_file_name)
{
    QProcess sleeper;
    // Thirty seconds keeps the process alive through the checks; it is killed afterwards, not
    // waited out.
    sleeper.start(u"sleep"_s, {u"30"_s});
    ASSERT_TRUE(sleeper.waitForStarted());
    EXPECT_TRUE(IsProcessRunning(u"sleep"_s));
    // The running program is plain "sleep", so a match here means the .exe ending is ignored.
    EXPECT_TRUE(IsProcessRunning(u"sleep.exe"_s));
    EXPECT_FALSE(IsProcessRunning(u"no-such-program-zq"_s));
    EXPECT_FALSE(IsProcessRunning(QString()));
    sleeper.kill();
    sleeper.waitForFinished();
}

struct FakePrinters : PrinterCatalog
{
    QStringList installedPrinters() const override { return {u"HP LaserJet"_s, u"PDF"_s}; }
};

TEST(Printers, look_ups_match_the_device_name_exactly)
{
    setPrinterCatalog(std::make_shared<FakePrinters>());
    EXPECT_TRUE(PrinterExists(u"HP LaserJet"_s));
    EXPECT_FALSE(PrinterExists(u"hp laserjet"_s));
    EXPECT_TRUE(SetCurrentPrinter(u"PDF"_s));
    // A refused name must leave the earlier choice, "PDF", in place.
    EXPECT_FALSE(SetCurrentPrinter(u"pdf"_s));
    EXPECT_EQ(CurrentPrinter(), u"PDF"_s);
    // The catalog is shared, so the fake is removed here; its names must then be unknown.
    setPrinterCatalog(nullptr);
    EXPECT_FALSE(PrinterExists(u"PDF"_s));
}

} // namespace
