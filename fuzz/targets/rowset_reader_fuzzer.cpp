// Feeds arbitrary bytes to the XML rowset reader as a file. What it reads must save, and the
// saved file must read back with the same fields and rows. Any crash, hang or sanitizer
// report is a failure.
#include <core/engine/recordset.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

using namespace zorvu::core;

namespace {

QString scratch(const char *name)
{
    return QDir::temp().filePath(QStringLiteral("zorvu-rowset-fuzz-%1-%2")
                                     .arg(qint64(getpid()))
                                     .arg(QString::fromLatin1(name)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString input = scratch("in.xml");
    static const QString output = scratch("out.xml");
    // libFuzzer ends without running exit handlers: leave no scratch file behind any input.
    struct Cleanup
    {
        ~Cleanup()
        {
            QFile::remove(input);
            QFile::remove(output);
        }
    } cleanup;
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    Recordset rs;
    if (!rs.openXml(input))
        return 0;
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
        for (int i = 0; i < rs.fieldCount(); ++i)
            (void)rs.value(i);
    if (!rs.save(output))
        __builtin_trap();
    Recordset back;
    if (!back.openXml(output) || back.fieldCount() != rs.fieldCount() ||
        back.recordCount() != rs.recordCount())
        __builtin_trap();
    return 0;
}
