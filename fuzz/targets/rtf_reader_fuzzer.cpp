// Feeds arbitrary bytes to the rich-text reader, as a file's bytes and as a column's text, and
// writes what it read back as RTF: the writer's text is plain ASCII, is RTF, and reads again.
// Any crash, hang or sanitizer report is a failure.
#include "scratch.h"

#include <common/forms/rtfreader.h>
#include <common/forms/rtfwriter.h>

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace zorvu;

namespace {

void checkRoundTrip(const QTextDocument &document)
{
    const QString rtf = common::RtfWriter::write(document);
    for (const QChar c : rtf)
        if (c.unicode() > 127)
            fuzz::broken();
    if (!common::RtfReader::isRtf(rtf))
        fuzz::broken();
    QTextDocument again;
    if (!common::RtfReader::read(rtf, &again))
        fuzz::broken();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Documents measure their text and pictures through the GUI library, which needs its
    // application; no window is ever shown.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument fromBytes;
    if (common::RtfReader::read(input, &fromBytes))
        checkRoundTrip(fromBytes);
    QTextDocument fromColumn;
    if (common::RtfReader::read(QString::fromUtf8(input), &fromColumn))
        checkRoundTrip(fromColumn);
    return 0;
}
