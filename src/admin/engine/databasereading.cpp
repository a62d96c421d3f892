#include "databasereading.h"

#include "companydata.h"
#include "databasecopy.h"
#include "filesteps_p.h"

#include <schema/engine/tableregistry.h>

#include <core/engine/heldfiles.h>
#include <core/engine/sqliterows.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/textfiles.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace zorvu::admin {

using namespace Qt::Literals::StringLiterals;

namespace {

// What reading a source nobody vouches for may cost: a settings row holds no value near a
// megabyte, and a company's tables and its row are read in a fraction of the processor time
// allowed (SourceProcessorTime: ten years of a company's tables in a few hundred milliseconds).
constexpr int SourceValueBytes = 1 << 20;

// Whether `name` (in any case) names one of the program's tables: the base name of a table
// definition, alone or followed by a year.
bool namesProgramTable(const QString &name)
{
    static const QSet<QString> bases = [] {
        QSet<QString> names;
        for (const schema::TableDefinition &definition :
             schema::TableRegistry::instance().definitions())
            names.insert(definition.baseName.toUpper());
        return names;
    }();
    const QString upper = name.toUpper();
    if (bases.contains(upper))
        return true;
    static const QRegularExpression withYear(u"^(.+)[0-9]{4}$"_s);
    const QRegularExpressionMatch m = withYear.match(upper);
    return m.hasMatch() && bases.contains(m.captured(1));
}

constexpr quint32 LogMark = 0x377f0682;
constexpr quint32 LogFormat = 3007000;
constexpr qint64 LogHeadBytes = 32;
constexpr qint64 FrameHeadBytes = 24;

quint32 bigEndian32(const unsigned char *bytes)
{
    return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 |
           quint32(bytes[3]);
}

// The running checksums of a write-ahead log: each pair of 32-bit words (in the order the log's
// mark gives) added to the sums so far.
struct LogSums
{
    bool bigEndian = false;
    quint32 first = 0;
    quint32 second = 0;

    void add(const unsigned char *bytes, qint64 count)
    {
        for (qint64 at = 0; at + 8 <= count; at += 8) {
            const quint32 a = bigEndian ? qFromBigEndian<quint32>(bytes + at)
                                        : qFromLittleEndian<quint32>(bytes + at);
            const quint32 b = bigEndian ? qFromBigEndian<quint32>(bytes + at + 4)
                                        : qFromLittleEndian<quint32>(bytes + at + 4);
            first += a + second;
            second += b + first;
        }
    }
    bool match(const unsigned char *stored) const
    {
        return first == bigEndian32(stored) && second == bigEndian32(stored + 4);
    }
};

// The frames of a write-ahead log, read a megabyte's worth of whole frames at a time.
class LogFrames
{
public:
    LogFrames(int fd, qint64 pageSize)
        : m_fd(fd)
        , m_frameBytes(FrameHeadBytes + pageSize)
        , m_perRead(std::max<qint64>(1, (qint64(1) << 20) / m_frameBytes))
        , m_buffer(std::make_unique<unsigned char[]>(size_t(m_perRead * m_frameBytes)))
    {}
    qint64 perRead() const { return m_perRead; }
    // Loads the frames from `first` on (`count` of them, at most perRead()); 0 or an error number.
    int load(qint64 first, qint64 count)
    {
        return readWhole(m_fd, m_buffer.get(), count * m_frameBytes,
                         off_t(LogHeadBytes + first * m_frameBytes));
    }
    // The `i`-th frame loaded: its own head, then its page.
    const unsigned char *frame(qint64 i) const { return m_buffer.get() + i * m_frameBytes; }
    // The place of the `i`-th frame, to be read into.
    unsigned char *slot(qint64 i) { return m_buffer.get() + i * m_frameBytes; }

private:
    int m_fd;
    qint64 m_frameBytes;
    qint64 m_perRead;
    std::unique_ptr<unsigned char[]> m_buffer;
};

} // namespace

FileKind fileKind(const QString &file)
{
    if (core::heldByThisProcess(file))
        return FileKind::OpenHere;
    // Not waiting on one that is no file (a pipe would keep the reading waiting for a writer).
    const Descriptor f{
        ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat st = {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0)
        return FileKind::Unreadable;
    unsigned char bytes[16] = {};
    qint64 got = 0;
    // A file of sixteen bytes or more that gives fewer was not read.
    if (readUpTo(f.fd, bytes, sizeof bytes, 0, &got) != 0 ||
        (got < qint64(sizeof bytes) && st.st_size >= off_t(sizeof bytes)))
        return FileKind::Unreadable;
    const QByteArray head(reinterpret_cast<const char *>(bytes), qsizetype(got));
    if (head == QByteArray("SQLite format 3\0", 16))
        return FileKind::Database;
    if (head.startsWith("PGDMP"))
        return FileKind::ServerDump;
    for (const QByteArray &archive :
         {QByteArray("PK\x03\x04"), QByteArray("PK\x05\x06"), QByteArray("PK\x07\x08"),
          QByteArray("7z\xBC\xAF\x27\x1C"), QByteArray("\x1F\x8B")})
        if (head.startsWith(archive))
            return FileKind::Archive;
    return FileKind::Other;
}

QString unreadableSourceText(const QString &source)
{
    return u"Izvornu datoteku nije moguće pročitati:\r\n"_s + source;
}

QString sourceViewText(const QString &table)
{
    return u"Izvorna datoteka nije baza podataka ovog programa: umjesto tablice "_s + table +
           u" sadrži pogled (view)!"_s;
}

bool sameCompany(const CompanyIdentity &a, const CompanyIdentity &b)
{
    return a.name.simplified().compare(b.name.simplified(), Qt::CaseInsensitive) == 0 &&
           a.oib == b.oib;
}

core::Result<CompanyIdentity> companyIdentity(const QSqlDatabase &db)
{
    const auto cut = [](const QString &column) {
        return u"SUBSTR("_s + column + u", 1, "_s + QString::number(companyColumnWidth(column)) +
               u')';
    };
    core::SqlStatement q(db);
    q.setForwardOnly(true);
    // A database without the table, or without the columns, names no company.
    if (!q.prepare(u"SELECT "_s + cut(u"DCFG_FIRMA_NAZ"_s) + u", "_s + cut(u"DCFG_FIRMA_OIB"_s) +
                   u" FROM DCFG LIMIT 1"_s))
        return CompanyIdentity{};
    CompanyIdentity identity;
    if (q.exec() && q.next()) {
        identity.name = q.value(0).toString().trimmed();
        identity.oib = q.value(1).toString().trimmed();
    }
    if (q.lastError().isValid())
        return core::Failure{CompanyRowUnreadableText, q.errorText()};
    return identity;
}

bool holdsCompanyTables(const QStringList &tables)
{
    return tables.contains(u"SUSR"_s) && tables.contains(u"SCFG"_s) && tables.contains(u"DCFG"_s);
}

core::Result<DatabaseFileContents> readDatabaseFile(const QString &file)
{
    // A file the system could not read is said so, never as no database.
    const auto unreadable = [&](const QSqlError &error) {
        const int code = sqliteCode(error);
        return code == SqliteIoError || code == SqliteCantOpen;
    };
    const FileConnection source(file, ConnectionAccess::InPlace);
    if (!source.open()) {
        const QString detail = file + u": "_s + source.error();
        if (unreadable(source.openError()))
            return core::Failure{unreadableSourceText(file), detail, EIO};
        return fileFailure(detail);
    }
    const core::SqliteBounds bounds(source.db(), SourceValueBytes, SourceProcessorTime,
                                    QDeadlineTimer(SourceReadingTime));
    // A statement stopped by a bound says so; any other failure is the file's.
    const auto failed = [&](const core::SqlStatement &q, const QString &otherwise) {
        const QString detail = file + u": "_s + q.errorText();
        if (bounds.timeReached())
            return core::Failure{SourceTimeText, detail};
        if (bounds.stopped(q.lastError()))
            return core::Failure{SourceValueTooLongText, detail};
        if (unreadable(q.lastError()))
            return core::Failure{unreadableSourceText(file), detail, EIO};
        return core::Failure{otherwise, detail};
    };
    DatabaseFileContents contents;
    {
        // Tables with rows of their own alone (a root page): the rows of a view, or of a
        // virtual table, are computed as they are read.
        core::SqlStatement tables(source.db());
        if (!tables.exec(u"SELECT name FROM sqlite_master WHERE type = 'table' AND rootpage > 0"_s))
            return failed(tables, QString());
        while (tables.next())
            contents.tables << tables.value(0).toString().toUpper();
        if (tables.lastError().isValid())
            return failed(tables, QString());
    }
    {
        // The program makes neither a generated column, computed as it is read (one function
        // call may take seconds on its own, which no bound stops midway), nor a trigger, run
        // as the program writes a row, nor an index over an expression or over some rows only,
        // computed for each row as it is written and as the restore's check of the copy reads
        // it: a file holding any of them anywhere is no company's. They are told from the
        // schema SQLite holds, none computed.
        core::SqlStatement computed(source.db());
        if (!computed.exec(
                u"SELECT (SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'), "
                u"(SELECT COUNT(*) FROM sqlite_master AS t, pragma_table_xinfo(t.name) "
                u"AS c WHERE t.type = 'table' AND t.rootpage > 0 AND c.hidden IN (2, 3)), "
                u"(SELECT COUNT(*) FROM sqlite_master AS t, pragma_index_list(t.name) AS i "
                u"WHERE t.type = 'table' AND t.rootpage > 0 AND (i.partial OR EXISTS "
                u"(SELECT 1 FROM pragma_index_xinfo(i.name) AS k WHERE k.cid = -2)))"_s) ||
            !computed.next())
            return failed(computed, QString());
        const int triggers = computed.value(0).toInt();
        const int generated = computed.value(1).toInt();
        const int indexes = computed.value(2).toInt();
        if (triggers > 0 || generated > 0 || indexes > 0)
            return core::Failure{SourceComputedText,
                                 file + u": "_s + QString::number(triggers) + u" triggers, "_s +
                                     QString::number(generated) + u" generated columns, "_s +
                                     QString::number(indexes) +
                                     u" indexes over expressions or some rows"_s};
    }
    {
        // The program makes no views: one standing where a table of the program's belongs is
        // computed by every later reading of that table (without end, if so made). One of
        // another name is read by nothing of the program's and stays.
        core::SqlStatement views(source.db());
        if (!views.exec(u"SELECT name FROM sqlite_master WHERE type = 'view'"_s))
            return failed(views, QString());
        while (views.next())
            if (const QString name = views.value(0).toString(); namesProgramTable(name))
                return core::Failure{sourceViewText(name.toUpper()),
                                     file + u": a view in the place of the table "_s + name};
        if (views.lastError().isValid())
            return failed(views, QString());
    }
    if (!holdsCompanyTables(contents.tables))
        return contents;
    const core::Result<CompanyIdentity> company = companyIdentity(source.db());
    if (!company) {
        const QString detail = file + u": "_s + company.failure().detail;
        return core::Failure{bounds.timeReached() ? SourceTimeText : company.failure().userText,
                             detail};
    }
    contents.company = company.value();
    return contents;
}

QString writeAheadLogOf(const QString &file)
{
    const QString log = file + u"-wal"_s;
    struct stat st = {};
    if (::lstat(QFile::encodeName(log).constData(), &st) != 0)
        return QString();
    return S_ISREG(st.st_mode) && st.st_size == 0 ? QString() : log;
}

QString unreadableLogText(const QString &log)
{
    return u"Dnevnik izmjena izvorne datoteke nije moguće pročitati:\r\n"_s + log;
}

core::Result<PartialFile> foldedDatabaseCopy(const QString &file, const QString &beside,
                                             const QString &tag)
{
    const QString log = file + u"-wal"_s;
    const auto unreadable = [&](const QString &why) {
        return core::Failure{unreadableLogText(log), log + u": "_s + why};
    };
    // Closing a descriptor of a log this process holds open would drop the process's locks on
    // it: such a log is not read here.
    if (core::heldByThisProcess(log))
        return fileFailure(log + u": held open by this process"_s);
    // The log is opened once: what is looked at is what is copied. Not waiting on one that is
    // no file (a pipe would keep the reading waiting for a writer).
    const Descriptor logFile{
        ::open(QFile::encodeName(log).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (logFile.fd < 0)
        return unreadable(systemError(errno));
    struct stat logStat = {};
    if (::fstat(logFile.fd, &logStat) != 0)
        return unreadable(systemError(errno));
    if (!S_ISREG(logStat.st_mode))
        return unreadable(u"not a file"_s);
    // The head: its mark, format, page size and sums.
    unsigned char head[LogHeadBytes] = {};
    qint64 headRead = 0;
    if (const int error = readUpTo(logFile.fd, head, LogHeadBytes, 0, &headRead); error != 0)
        return unreadable(systemError(error));
    const quint32 pageSize = bigEndian32(head + 8);
    LogSums sums{(bigEndian32(head) & 1) != 0};
    sums.add(head, LogHeadBytes - 8);
    if (headRead < LogHeadBytes || (bigEndian32(head) & ~1u) != LogMark ||
        bigEndian32(head + 4) != LogFormat || pageSize < 512 || pageSize > 65536 ||
        (pageSize & (pageSize - 1)) != 0 || !sums.match(head + LogHeadBytes - 8))
        return unreadable(u"no write-ahead log by its head"_s);

    core::Result<PartialFile> made = PartialFile::create(beside, tag);
    if (!made)
        return made.failure();
    PartialFile &copy = made.value();
    const QString copyLog = copy.path() + u"-wal"_s;
    // The log's copy goes with the partial, whatever happens.
    struct Side
    {
        QString path;
        ~Side() { ::unlink(QFile::encodeName(path).constData()); }
    } side{copyLog};
    if (core::Status copied = copyFileInto(file, copy); !copied)
        return copied.failure();
    struct stat mainStat = {};
    if (::fstat(copy.descriptor(), &mainStat) != 0)
        return systemFailure(copy.path());
    const Descriptor logCopy{::open(QFile::encodeName(copyLog).constData(),
                                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    if (logCopy.fd < 0 || ::fchmod(logCopy.fd, 0600) != 0)
        return systemFailure(copyLog);
    if (const int error =
            core::writeWhole(logCopy.fd, reinterpret_cast<const char *>(head), LogHeadBytes);
        error != 0)
        return fileFailure(copyLog + u": "_s + systemError(error), error);

    // The log is folded in here, not by SQLite: the log is nobody's to vouch for. Its frames
    // count as SQLite counts them: in order, each of the log's salt, of a page, and summed on
    // from the one before; the first that is not ends the log, and only what its last
    // transaction end (a frame naming the database's size) commits is taken. They are read a
    // frame at a time, and the sound ones copied into the log's copy a megabyte's worth at a
    // time: nothing after the end is read or copied, however large the file that holds the log.
    // What is folded is that copy: the source's log may be begun again meanwhile.
    const qint64 frameBytes = FrameHeadBytes + pageSize;
    const qint64 inLog = (qint64(logStat.st_size) - LogHeadBytes) / frameBytes;
    LogFrames frames(logCopy.fd, pageSize);
    qint64 sound = 0;
    qint64 gathered = 0;
    qint64 committed = 0;
    quint32 databasePages = 0;
    const auto putGathered = [&] {
        const int error = core::writeWhole(
            logCopy.fd, reinterpret_cast<const char *>(frames.slot(0)), gathered * frameBytes);
        gathered = 0;
        return error;
    };
    for (; sound < inLog; ++sound) {
        unsigned char *frame = frames.slot(gathered);
        qint64 got = 0;
        if (const int error = readUpTo(logFile.fd, frame, frameBytes,
                                       off_t(LogHeadBytes + sound * frameBytes), &got);
            error != 0)
            return unreadable(systemError(error));
        // A log made shorter meanwhile ends where it ends now.
        if (got < frameBytes || bigEndian32(frame) == 0 ||
            std::memcmp(frame + 8, head + 16, 8) != 0)
            break;
        sums.add(frame, 8);
        sums.add(frame + FrameHeadBytes, pageSize);
        if (!sums.match(frame + 16))
            break;
        if (const quint32 pages = bigEndian32(frame + 4); pages != 0) {
            committed = sound + 1;
            databasePages = pages;
        }
        if (++gathered == frames.perRead())
            if (const int error = putGathered(); error != 0)
                return fileFailure(copyLog + u": "_s + systemError(error), error);
    }
    if (const int error = putGathered(); error != 0)
        return fileFailure(copyLog + u": "_s + systemError(error), error);
    reachMaintenanceStep(MaintenanceStep::SourceLogCopied, copy.path());
    if (committed == 0)
        return made;

    // Each page a sound log adds to the file is a page of the log: a larger database comes of
    // a log only claiming such a size.
    const qint64 foldedBytes = qint64(databasePages) * pageSize;
    if (foldedBytes > qint64(mainStat.st_size) + LogHeadBytes + sound * frameBytes)
        return unreadable(u"the folded copy would take "_s + QString::number(foldedBytes) +
                          u" bytes"_s);
    // The log's pages are the file's, as its head gives their size (1 for 65536).
    unsigned char stored[2] = {};
    const quint32 filePageSize = readWhole(copy.descriptor(), stored, 2, 16) != 0 ? 0
                                 : stored[0] == 0 && stored[1] == 1
                                     ? 65536
                                     : quint32(stored[0] << 8 | stored[1]);
    if (filePageSize != pageSize)
        return unreadable(u"pages of "_s + QString::number(pageSize) + u" bytes, the file's of "_s +
                          QString::number(filePageSize));

    // From the last committed frame back: each page's first frame met is its last form, and
    // the pages beyond the database's size are not its.
    std::vector<bool> written(size_t(databasePages) + 1, false);
    for (qint64 end = committed; end > 0;) {
        const qint64 first = std::max<qint64>(0, end - frames.perRead());
        if (const int error = frames.load(first, end - first); error != 0)
            return unreadable(systemError(error));
        for (qint64 i = end - first - 1; i >= 0; --i) {
            const unsigned char *frame = frames.frame(i);
            const quint32 page = bigEndian32(frame);
            if (page == 0 || page > databasePages || written[page])
                continue;
            written[page] = true;
            const unsigned char *bytes = frame + FrameHeadBytes;
            const off_t at = off_t(page - 1) * off_t(pageSize);
            for (qint64 done = 0; done < pageSize;) {
                const ssize_t put =
                    ::pwrite(copy.descriptor(), bytes + done, size_t(pageSize - done), at + done);
                if (put < 0 && errno == EINTR)
                    continue;
                if (put < 0)
                    return fileFailure(copy.path() + u": "_s + systemError(errno));
                done += put;
            }
        }
        end = first;
    }
    if (::ftruncate(copy.descriptor(), off_t(foldedBytes)) != 0 || ::fsync(copy.descriptor()) != 0)
        return fileFailure(copy.path() + u": "_s + systemError(errno));
    return made;
}

} // namespace zorvu::admin
