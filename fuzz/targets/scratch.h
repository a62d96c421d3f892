// A scratch folder for one input of a target whose reader takes a file.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace zorvu::fuzz {

// The process's own folder, made for one input and removed with everything in it afterwards:
// libFuzzer ends without running exit handlers, so nothing may be left for the end of the
// process. It lies in memory where the system offers a place there (every file the program
// writes is synced to disk, which would make the runs wait on the disk).
class Scratch
{
public:
    Scratch()
        : m_folder(base().filePath(QStringLiteral("zorvu-fuzz-%1").arg(qint64(getpid()))))
    {
        QDir().mkpath(m_folder);
    }
    ~Scratch() { QDir(m_folder).removeRecursively(); }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    const QString &folder() const { return m_folder; }
    QString file(const QString &name) const { return QDir(m_folder).filePath(name); }

    // Writes the input as the file `name` of the folder (its subfolders made first).
    bool write(const QString &name, const std::uint8_t *data, std::size_t size) const
    {
        const QString path = file(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        return out.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size);
    }

private:
    static QDir base()
    {
        static const QDir dir = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QDir(QStringLiteral("/dev/shm"))
                                    : QDir::temp();
        return dir;
    }

    QString m_folder;
};

// Stops the run like a crash: the input that got here breaks an invariant of the reader.
[[noreturn]] inline void broken()
{
    __builtin_trap();
}

} // namespace zorvu::fuzz
