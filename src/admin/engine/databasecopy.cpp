#include "databasecopy.h"

#include <core/engine/companylock.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QUuid>

#include <zip.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace zorvu::admin {

using namespace Qt::Literals::StringLiterals;

namespace {

QString &toolFolder()
{
    static QString folder;
    return folder;
}

core::Failure fileFailure(const QString &detail)
{
    return core::Failure{QString(), detail};
}

// A read-only SQLite connection of its own to a file, removed when it goes.
class FileConnection
{
public:
    FileConnection(const QString &file, bool readOnly)
        : m_name(u"zorvu-check-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        db.setDatabaseName(file);
        db.setConnectOptions(readOnly ? u"QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=0"_s
                                      : u"QSQLITE_BUSY_TIMEOUT=0"_s);
        m_open = db.open();
        m_error = db.lastError().text();
    }
    ~FileConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    FileConnection(const FileConnection &) = delete;
    FileConnection &operator=(const FileConnection &) = delete;

    bool open() const { return m_open; }
    QString error() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
    QString m_error;
};

} // namespace

QString unusedNameBeside(const QString &file, const QString &tag)
{
    const QFileInfo info(file);
    for (;;) {
        const QString candidate = info.absolutePath() + u'/' + info.fileName() + u'.' + tag + u'-' +
                                  QString::number(QRandomGenerator::global()->generate64(), 36);
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

core::Status replaceFile(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return fileFailure(from + u" -> "_s + to + u": "_s +
                           QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

core::Status checkDatabaseFile(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return fileFailure(file + u": no file"_s);
    const FileConnection check(file, true);
    if (!check.open())
        return fileFailure(file + u": "_s + check.error());
    core::SqlStatement integrity(check.db());
    if (!integrity.exec(u"PRAGMA integrity_check"_s) || !integrity.next())
        return fileFailure(file + u": "_s + integrity.errorText());
    const QString verdict = integrity.value(0).toString();
    integrity.finish();
    if (verdict != u"ok"_s)
        return fileFailure(file + u": integrity_check: "_s + verdict);
    // An empty file passes as an empty database: a copy of a company holds tables.
    core::SqlStatement tables(check.db());
    if (!tables.exec(u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"_s) ||
        !tables.next())
        return fileFailure(file + u": "_s + tables.errorText());
    if (tables.value(0).toInt() == 0)
        return fileFailure(file + u": no table"_s);
    return {};
}

core::Status checkNoWriter(const QString &file)
{
    const FileConnection check(file, false);
    if (!check.open())
        return fileFailure(file + u": "_s + check.error());
    core::SqlStatement begin(check.db());
    if (!begin.exec(u"BEGIN EXCLUSIVE"_s))
        return fileFailure(file + u": "_s + begin.errorText());
    core::SqlStatement rollback(check.db());
    if (!rollback.exec(u"ROLLBACK"_s))
        return fileFailure(file + u": "_s + rollback.errorText());
    return {};
}

core::Status copyOpenDatabase(core::SyLibClsDataBase &db, const QString &copy)
{
    core::SqlStatement vacuum(db);
    if (!vacuum.prepare(u"VACUUM INTO ?"_s))
        return fileFailure(db.databaseFilePath() + u": "_s + vacuum.errorText());
    vacuum.addBindValue(copy);
    if (!vacuum.exec())
        return fileFailure(db.databaseFilePath() + u" -> "_s + copy + u": "_s + vacuum.errorText());
    vacuum.finish();
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {};
}

core::Status writeSafetyCopy(const QString &file, const QString &safetyCopy)
{
    const QString partial = unusedNameBeside(safetyCopy, u"part"_s);
    // Owner-only, and on the disk under its name before the caller touches the file it keeps:
    // a crash after that must find it whole.
    core::Status saved = QFile::copy(file, partial)
                             ? core::Status()
                             : core::Status(fileFailure(file + u" -> "_s + partial));
    if (saved && !QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        saved = fileFailure(partial + u": permissions not set"_s);
    if (saved)
        saved = syncToDisk(partial);
    if (saved)
        saved = replaceFile(partial, safetyCopy);
    if (!saved) {
        QFile::remove(partial);
        return saved;
    }
    return syncToDisk(QFileInfo(safetyCopy).absolutePath());
}

core::Status putDatabaseInPlace(const QString &copy, const QString &file)
{
    for (const QString &side : {file + u"-wal"_s, file + u"-shm"_s})
        if (QFileInfo::exists(side) && !QFile::remove(side)) {
            QFile::remove(copy);
            return fileFailure(side + u": not removed"_s);
        }
    if (core::Status moved = replaceFile(copy, file); !moved) {
        QFile::remove(copy);
        return moved;
    }
    return {};
}

core::Status compactDatabaseFile(const QString &file, const QString &copy)
{
    {
        const FileConnection source(file, false);
        if (!source.open())
            return fileFailure(file + u": "_s + source.error());
        core::SqlStatement vacuum(source.db());
        if (!vacuum.prepare(u"VACUUM INTO ?"_s))
            return fileFailure(file + u": "_s + vacuum.errorText());
        vacuum.addBindValue(copy);
        if (!vacuum.exec())
            return fileFailure(file + u" -> "_s + copy + u": "_s + vacuum.errorText());
    }
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return syncToDisk(copy);
}

core::Status syncToDisk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fileFailure(path + u": "_s + QString::fromLocal8Bit(std::strerror(errno)));
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced)
        return fileFailure(path + u": fsync: "_s + QString::fromLocal8Bit(std::strerror(error)));
    return {};
}

core::Status writeArchive(const QString &archive, const std::vector<ArchiveEntry> &entries)
{
    const QString partial = unusedNameBeside(archive, u"zip"_s);
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString text = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return fileFailure(archive + u": "_s + text);
    }
    const auto fail = [&](const QString &what) {
        const QString text = what + u": "_s + QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        QFile::remove(partial);
        return fileFailure(archive + u": "_s + text);
    };
    for (const ArchiveEntry &entry : entries) {
        zip_source_t *source =
            zip_source_file(zip, QFile::encodeName(entry.file).constData(), 0, -1);
        if (!source)
            return fail(entry.file);
        const zip_int64_t index = zip_file_add(zip, entry.name.toUtf8().constData(), source,
                                               ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return fail(entry.name);
        }
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(zip) != 0)
        return fail(u"close"_s);
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (core::Status moved = replaceFile(partial, archive); !moved) {
        QFile::remove(partial);
        return moved;
    }
    return {};
}

void setServerToolFolder(const QString &folder)
{
    toolFolder() = folder;
}

QString serverToolPath(const QString &tool)
{
    if (!toolFolder().isEmpty()) {
        const QString path = QDir(toolFolder()).filePath(tool);
        return QFileInfo(path).isExecutable() ? path : QString();
    }
    if (const QString found = QStandardPaths::findExecutable(tool); !found.isEmpty())
        return found;
    QStringList versions =
        QDir(u"/usr/lib/postgresql"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    for (auto v = versions.crbegin(); v != versions.crend(); ++v) {
        const QString path = u"/usr/lib/postgresql/"_s + *v + u"/bin/"_s + tool;
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return QString();
}

core::Status runServerTool(const QString &tool, const core::SyLibClsDataBase &db,
                           const QStringList &arguments)
{
    const QString program = serverToolPath(tool);
    if (program.isEmpty())
        return core::Failure{u"Program "_s + tool +
                                 u" nije pronađen. Instalirajte klijentske "
                                 "programe PostgreSQL servera."_s,
                             tool + u": not found"_s};
    const core::ServerAddress address = core::serverAddress(db.DatabaseDataSource);
    QStringList all{u"--host="_s + address.host};
    if (address.port > 0)
        all << u"--port="_s + QString::number(address.port);
    if (!db.DatabaseUser.isEmpty())
        all << u"--username="_s + db.DatabaseUser;
    all << u"--no-password"_s << arguments;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"PGPASSWORD"_s);
    if (!db.DatabasePass.isEmpty())
        environment.insert(u"PGPASSWORD"_s, db.DatabasePass);
    environment.insert(u"PGCONNECT_TIMEOUT"_s, u"15"_s);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setArguments(all);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Nothing to read: a tool never waits for input that will not come.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    const QString shown = program + u' ' + all.join(u' ');
    if (!process.waitForStarted())
        return core::Failure{u"Program "_s + tool + u" nije moguće pokrenuti!"_s,
                             shown + u": "_s + process.errorString()};
    while (!process.waitForFinished(100))
        if (process.state() == QProcess::NotRunning)
            break;
        else
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return core::Failure{
            said.isEmpty() ? u"Program "_s + tool + u" nije uspješno završio!"_s : said,
            shown + u": exit "_s + QString::number(process.exitCode()) + u"\r\n"_s + said,
            process.exitCode()};
    return {};
}

} // namespace zorvu::admin
