#include "textfiles.h"

#include <QFile>
#include <QSaveFile>

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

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

QStringList split(const QString &text, const QString &separator, bool quoted)
{
    QStringList fields;
    QString rest = trimBlanks(text);
    const auto unquote = [quoted](QString field) {
        if (quoted && field.size() > 1 && field.startsWith(u'"') && field.endsWith(u'"'))
            field = field.mid(1, field.size() - 2);
        return field;
    };
    if (separator.isEmpty())
        return rest.isEmpty() ? fields : QStringList{unquote(rest)};
    qsizetype p;
    while ((p = rest.indexOf(separator)) >= 0) {
        QString field = rest.left(p);
        bool toEnd = false;
        if (quoted && field.startsWith(u'"') && !field.endsWith(u'"') &&
            trimBlanks(field).size() != 1) {
            // Runs on over one separator at most.
            const qsizetype q = rest.indexOf(separator, trimBlanks(field).size() + 1);
            if (q >= 0) {
                field = rest.left(q);
                p = q;
            } else {
                field = rest;
                toEnd = true;
            }
        }
        fields.append(unquote(field));
        rest = toEnd ? QString() : rest.mid(p + separator.size());
    }
    if (!rest.isEmpty())
        fields.append(unquote(rest));
    return fields;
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

std::optional<QString> firstCharOutsideWindows1250(const QString &text)
{
    const auto &table = upperHalf();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80)
            continue;
        if (u != 0xFFFD && std::find(table.begin(), table.end(), u) != table.end())
            continue;
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        return text.mid(i, pair ? 2 : 1);
    }
    return std::nullopt;
}

Status checkLineValue(const QString &value, LineValue kind, const QString &label)
{
    const QString what = label.isEmpty() ? u"Tekst"_s : u"Podatak \""_s + label + u'"';
    const auto refuse = [&](const QString &text, const QString &why) {
        return Failure{text, label + u": "_s + why};
    };
    if (value.contains(QChar(u'\0')))
        return refuse(what + u" sadrži nedozvoljeni znak NUL."_s, u"NUL in a line-file value"_s);
    if (kind == LineValue::SingleLine && (value.contains(u'\r') || value.contains(u'\n')))
        return refuse(what + u" ne smije sadržavati prijelom retka."_s,
                      u"line break in a single-line value"_s);
    // A byte the code page has no character for read as U+FFFD: it goes back as it came.
    if (const auto c = firstCharOutsideWindows1250(QString(value).remove(QChar(0xFFFD))))
        return refuse(
            what + u" sadrži znak \""_s + *c +
                u"\" koji se ne može zapisati (dozvoljeni su znakovi kodne stranice "
                u"Windows-1250)."_s,
            u"U+%1 outside Windows-1250"_s.arg(int(c->at(0).unicode()), 4, 16, QChar(u'0')));
    return Status::success();
}

QString lineBreaksToBars(const QString &text)
{
    QString out = text;
    out.replace(u"\r\n"_s, u"|"_s);
    out.replace(u'\r', u'|');
    out.replace(u'\n', u'|');
    return out;
}

QString barsToLineBreaks(const QString &text)
{
    QString out = text;
    out.replace(u'|', u"\r\n"_s);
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

QString trimBlanks(const QString &s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s[begin] == u' ')
        ++begin;
    while (end > begin && s[end - 1] == u' ')
        --end;
    return s.mid(begin, end - begin);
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

bool writeLineFile(const QString &path, const QStringList &lines, FileAccess access)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        if (line.contains(u'\r') || line.contains(u'\n'))
            return false;
        bytes += toWindows1250(line);
        bytes += "\r\n";
    }
    return writeFileAtomically(path, bytes, nullptr, access);
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error,
                         FileAccess access)
{
    QSaveFile file(path);
    const auto fail = [&file, error] {
        if (error)
            *error = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    // The temporary file takes the old file's rights; an owner-only one gets its own before
    // anything is written into it, so the rename never shows the content to anybody else.
    if (access == FileAccess::OwnerOnly && !file.setPermissions(kOwnerOnly)) {
        fail();
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        fail(); // before cancelling, which replaces the error text
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return fail();
    if (access == FileAccess::OwnerOnly && !restrictToOwner(path)) {
        if (error)
            *error = u"rights not restricted to the owner"_s;
        return false;
    }
    return true;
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

QStringList SplitQuoted(const QString &text, const QString &separator)
{
    return split(text, separator, true);
}

QStringList SplitText(const QString &text, const QString &separator)
{
    return split(text, separator, false);
}

bool restrictToOwner(const QString &path)
{
    return QFile::setPermissions(path, kOwnerOnly);
}

} // namespace zorvu::core
