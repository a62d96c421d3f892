#include "textfiles.h"

#include <QFile>
#include <QSaveFile>

#include <iconv.h>

#include <array>
#include <cerrno>

namespace zorvu::core {

namespace {

// The upper half of Windows-1250, decoded once through iconv so the tables come from the
// system's converter rather than from a hand-typed list.
const std::array<char16_t, 128> &upperHalf()
{
    static const std::array<char16_t, 128> table = [] {
        std::array<char16_t, 128> t{};
        iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1250");
        for (int i = 0; i < 128; ++i) {
            t[i] = 0xFFFD;
            if (cd == iconv_t(-1))
                continue;
            char in = char(0x80 + i);
            char out[4] = {};
            char *inPtr = &in;
            char *outPtr = out;
            size_t inLeft = 1;
            size_t outLeft = sizeof out;
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && outLeft == 2)
                t[i] = char16_t(uchar(out[0]) | (uchar(out[1]) << 8));
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        if (cd != iconv_t(-1))
            iconv_close(cd);
        return t;
    }();
    return table;
}

} // namespace

QByteArray toWindows1250(const QString &text)
{
    const auto &table = upperHalf();
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out.append(char(u));
            continue;
        }
        char byte = '?';
        for (int i = 0; i < 128; ++i) {
            if (table[i] == u && u != 0xFFFD) {
                byte = char(0x80 + i);
                break;
            }
        }
        out.append(byte);
    }
    return out;
}

QString fromWindows1250(const QByteArray &bytes)
{
    const auto &table = upperHalf();
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const uchar u = uchar(b);
        out.append(u < 0x80 ? QChar(char16_t(u)) : QChar(table[u - 0x80]));
    }
    return out;
}

QStringList splitLines(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QChar(u'\r'), QChar(u'\n'));
    QStringList lines = t.split(QChar(u'\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool readLineFile(const QString &path, QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    lines = splitLines(fromWindows1250(file.readAll()));
    return true;
}

bool writeLineFile(const QString &path, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += toWindows1250(line);
        bytes += "\r\n";
    }
    return writeFileAtomically(path, bytes);
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    const auto fail = [&file, error] {
        if (error)
            *error = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    if (file.write(bytes) != bytes.size()) {
        fail(); // before cancelling, which replaces the error text
        file.cancelWriting();
        return false;
    }
    return file.commit() || fail();
}

bool appendToFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

} // namespace zorvu::core
