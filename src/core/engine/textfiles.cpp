#include "textfiles.h"

#include "heldfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// How many bytes a WholeFileWriter gathers before it hands them to the system.
constexpr qsizetype kGathered = 64 * 1024;
// How many links a WholeFileWriter follows to the file a path names, as the system does.
constexpr int kLinkHops = 40;

// The error numbers of a file system that has no way to synchronise a file to its disk.
bool cannotSynchronise(int errorNumber)
{
    return errorNumber == EINVAL || errorNumber == ENOTSUP || errorNumber == ENOSYS;
}

// The system's words for an error number, for the error log.
QString systemWords(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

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

QString fileNotReadText(const QString &path)
{
    return u"Datoteku "_s + path + u" nije moguće pročitati."_s;
}

Failure fileReadFailure(const QString &path, int errorNumber, const QString &why)
{
    return Failure{fileNotReadText(path),
                   path + u": "_s + (why.isEmpty() ? systemWords(errorNumber) : why), errorNumber};
}

// Read by the system's calls, not QFile: QFile::readAll() gives what it got before a failed
// read as if it were the whole file.
Result<QByteArray> readWholeFile(const QString &path)
{
    // A file this process holds open (a database, or a file beside one) is never opened here:
    // closing the descriptor would drop every lock this process holds on it.
    if (Status refused = checkReadSource(path, ReadSource::ProgramNamed); !refused)
        return refused.failure();
    const QByteArray name = QFile::encodeName(path);
    // Without waiting: a pipe or device under a file's name (a folder the user browsed to) is
    // refused below, never waited on for ever.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        return fileReadFailure(path, error);
    }
    const auto failed = [&](int error, const QString &why) {
        ::close(fd);
        return fileReadFailure(path, error, why);
    };
    struct stat info = {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        return failed(error, u"fstat: "_s + systemWords(error));
    }
    if (!S_ISREG(info.st_mode))
        return failed(EINVAL, u"not a regular file"_s);
    const qint64 size = info.st_size;
    if (size < 0 || size > qint64(std::numeric_limits<int>::max()) - 1)
        return failed(EFBIG, u"the file is too large to be read whole"_s);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qint64 done = 0;
    // Up to the end, past the size at open too: a file written meanwhile is read as it ends.
    for (;;) {
        if (done == bytes.size())
            bytes.resize(done + 64 * 1024);
        const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            return failed(error, systemWords(error));
        }
        if (got == 0)
            break;
        done += got;
        if (done > qint64(std::numeric_limits<int>::max()) - 64 * 1024)
            return failed(EFBIG, u"the file is too large to be read whole"_s);
    }
    if (done < size)
        return failed(EIO, u"read %1 of its %2 bytes"_s.arg(done).arg(size));
    ::close(fd);
    bytes.truncate(done);
    return bytes;
}

Result<bool> fileIsThere(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return true;
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR)
        return false;
    return fileReadFailure(path, error);
}

Status readLineFile(const QString &path, QStringList &lines)
{
    Result<QByteArray> bytes = readWholeFile(path);
    if (!bytes)
        return bytes.failure();
    lines = splitLines(fromWindows1250(bytes.value()));
    return Status::success();
}

Status writeLineFile(const QString &path, const QStringList &lines, FileAccess access)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        if (line.contains(u'\r') || line.contains(u'\n'))
            return fileWriteFailure(path, EINVAL, u"a line holds a line break"_s);
        bytes += toWindows1250(line);
        bytes += "\r\n";
    }
    return writeFileAtomically(path, bytes, access);
}

bool isDiskFull(int errorNumber)
{
    return errorNumber == ENOSPC || errorNumber == EDQUOT;
}

Failure failureNamingFullDisk(const QString &sentence, const Failure &cause)
{
    if (!isDiskFull(cause.number))
        return Failure{sentence, cause.detail, cause.number};
    return withCause(sentence, Failure{DiskFullText, cause.detail, cause.number});
}

bool diskFullAt(const QString &path)
{
    // The nearest folder that is there: a file not made yet stands on its folder's disk.
    QFileInfo info(path);
    QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    while (!QFileInfo(folder).isDir() && QFileInfo(folder).absolutePath() != folder)
        folder = QFileInfo(folder).absolutePath();
    struct statvfs disk = {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return false;
    if (disk.f_flag & ST_RDONLY)
        return false;
    constexpr unsigned long long kRoomForOneWrite = 64 * 1024;
    return static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < kRoomForOneWrite;
}

QString writeReasonText(const QString &path, int errorNumber)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    if (isDiskFull(errorNumber))
        return DiskFullText;
    switch (errorNumber) {
    case EACCES:
    case EPERM:
    case EROFS:
        return u"U mapu "_s + folder + u" nije dozvoljeno pisati."_s;
    case ENOENT:
    case ENOTDIR:
        return u"Mapa "_s + folder + u" ne postoji."_s;
    default:
        return QString();
    }
}

QString fileNotWrittenText(const QString &path, int errorNumber)
{
    const QString text = u"Datoteku "_s + path + u" nije moguće zapisati!"_s;
    const QString reason = writeReasonText(path, errorNumber);
    return reason.isEmpty() ? text : text + u"\r\n"_s + reason;
}

Failure fileWriteFailure(const QString &path, int errorNumber, const QString &why)
{
    return Failure{fileNotWrittenText(path, errorNumber),
                   path + u": "_s + (why.isEmpty() ? systemWords(errorNumber) : why), errorNumber};
}

WholeFileWriter::WholeFileWriter(const QString &path, FileAccess access)
    : m_path(path)
    , m_access(access)
{}

WholeFileWriter::~WholeFileWriter()
{
    cancel();
}

Status WholeFileWriter::failed(int errorNumber, const QString &why)
{
    // The first failure is the cause; what fails after it only follows from it.
    if (m_error == 0) {
        m_error = errorNumber;
        m_why = why;
        setErrorString(why);
    }
    return fileWriteFailure(m_path, m_error, m_why);
}

Status WholeFileWriter::failedNow(const QString &step)
{
    const int error = errno;
    const QString words = systemWords(error);
    return failed(error, step.isEmpty() ? words : step + u": "_s + words);
}

// Not a QSaveFile: Qt 6.4's commit() flushes its buffer and, when that flush finds the disk
// full, still renames the emptied temporary file over the old one and reports success. Here
// every system write is checked where it happens, and a failed one fails the commit.
Status WholeFileWriter::begin()
{
    if (m_fd >= 0)
        return failed(EBUSY, u"the file is being written already"_s);
    // A link is written through, so it keeps pointing at the file it named; so is a chain of
    // links, every link of it kept, down to the file it ends in (as far as the system itself
    // follows one).
    QFileInfo info(m_path);
    for (int hops = 0; info.isSymLink(); ++hops) {
        if (hops == kLinkHops)
            return failed(ELOOP, u"too many links"_s);
        info.setFile(info.symLinkTarget());
    }
    m_target = info.absoluteFilePath();
    // A file this process holds open (a database, or a file beside one) is never replaced: the
    // open connection would go on with the old file, and the database's name would hold this.
    if (Status refused = checkWriteTarget(m_path, WriteTarget::ProgramNamed); !refused) {
        (void)failed(EBUSY, refused.failure().detail);
        return refused;
    }
    struct stat old = {};
    const QByteArray target = QFile::encodeName(m_target);
    const bool replacing = ::stat(target.constData(), &old) == 0;
    const mode_t mode = m_access == FileAccess::OwnerOnly ? 0600 : 0666;
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString suffix;
        for (int i = 0; i < 6; ++i)
            suffix += QChar(char16_t(Letters[QRandomGenerator::global()->bounded(62)]));
        const QString temp = m_target + u'.' + suffix;
        const QByteArray name = QFile::encodeName(temp);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return failedNow(QString());
        m_fd = fd;
        m_temp = temp;
        break;
    }
    if (m_fd < 0)
        return failed(EEXIST, u"no free temporary name"_s);
    // An owner-only file never shows its content to anybody else; any other file replaced
    // keeps the rights it had.
    if (m_access == FileAccess::OwnerOnly || replacing) {
        const mode_t rights =
            m_access == FileAccess::OwnerOnly ? mode_t(0600) : mode_t(old.st_mode & 07777);
        if (::fchmod(m_fd, rights) != 0) {
            const Status refused = failedNow(u"fchmod"_s);
            cancel();
            return refused;
        }
    }
    m_pending.reserve(kGathered);
    (void)QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return Status::success();
}

qint64 WholeFileWriter::readData(char *, qint64)
{
    return -1;
}

// A stream writer (the PDF's, the XML's) hands over a few bytes at a time: they are gathered
// and go to the system a block at a time, so a large file costs a few hundred system calls, not
// one for every attribute or number.
qint64 WholeFileWriter::writeData(const char *data, qint64 size)
{
    if (m_error != 0 || m_fd < 0)
        return -1;
    if (m_pending.size() + size > kGathered && !putPending())
        return -1;
    if (size >= kGathered)
        return put(data, size) ? size : -1;
    m_pending.append(data, size);
    return size;
}

int writeWhole(int fd, const char *data, qint64 size)
{
    for (qint64 done = 0; done < size;) {
        const ssize_t taken = ::write(fd, data + done, size_t(size - done));
        if (taken < 0 && errno == EINTR)
            continue;
        if (taken < 0)
            return errno;
        done += taken;
    }
    return 0;
}

bool WholeFileWriter::put(const char *data, qint64 size)
{
    if (const int error = writeWhole(m_fd, data, size); error != 0) {
        (void)failed(error, systemWords(error));
        return false;
    }
    return true;
}

bool WholeFileWriter::putPending()
{
    const bool written = m_pending.isEmpty() || put(m_pending.constData(), m_pending.size());
    m_pending.truncate(0);
    return written;
}

Status WholeFileWriter::commit()
{
    if (m_error == 0 && m_fd < 0)
        (void)failed(EBADF, u"the file was not begun"_s);
    if (m_error == 0)
        (void)putPending();
    // A full disk may show only here: a file system that takes the bytes into memory finds no
    // room for them when it writes them out. One that cannot synchronise a file at all (it
    // says so: EINVAL, ENOTSUP, ENOSYS) has had every byte written all the same.
    if (m_error == 0 && ::fsync(m_fd) != 0 && !cannotSynchronise(errno))
        (void)failedNow(u"fsync"_s);
    if (m_error == 0 && ::close(std::exchange(m_fd, -1)) != 0)
        (void)failedNow(u"close"_s);
    const QByteArray from = QFile::encodeName(m_temp);
    const QByteArray to = QFile::encodeName(m_target);
    if (m_error == 0 && ::rename(from.constData(), to.constData()) != 0)
        (void)failedNow(u"rename"_s);
    if (m_error != 0) {
        const Failure failure = fileWriteFailure(m_path, m_error, m_why);
        cancel();
        return failure;
    }
    m_temp.clear();
    QIODevice::close();
    // The new name on the disk too; a folder that cannot be synchronised leaves the file
    // written all the same.
    const int folder = ::open(QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return Status::success();
}

void WholeFileWriter::cancel()
{
    m_pending.clear();
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temp.isEmpty())
        ::unlink(QFile::encodeName(std::exchange(m_temp, QString())).constData());
    if (isOpen())
        QIODevice::close();
}

Status WholeFileWriter::abandon(const QString &why)
{
    const Status status = failed(EIO, why);
    cancel();
    return status;
}

Status writeFileAtomically(const QString &path, const QByteArray &bytes, FileAccess access)
{
    WholeFileWriter file(path, access);
    if (Status begun = file.begin(); !begun)
        return begun;
    // A write that fails is kept and fails the commit, which leaves the old file.
    (void)file.write(bytes);
    return file.commit();
}

Status appendToFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        return fileWriteFailure(path, error);
    }
    if (const int error = writeWhole(fd, bytes.constData(), bytes.size()); error != 0) {
        ::close(fd);
        return fileWriteFailure(path, error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        return fileWriteFailure(path, error, u"close: "_s + systemWords(error));
    }
    return Status::success();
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
