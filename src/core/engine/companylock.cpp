#include "companylock.h"

#include "postgresrows.h"
#include "sqlstatement.h"
#include "sylibclsdatabase.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

CompanyLock::~CompanyLock()
{
    release();
}

CompanyLock::CompanyLock(CompanyLock &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_mode(other.m_mode)
{}

CompanyLock &CompanyLock::operator=(CompanyLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_mode = other.m_mode;
    }
    return *this;
}

QString CompanyLock::lockFilePath(const QString &databaseFile)
{
    return QDir::cleanPath(QString(databaseFile).replace(u'\\', u'/')) + u".lock"_s;
}

QString CompanyLock::busyText()
{
    return u"Bazu podataka upravo drži isključivo otvorenom drugi korisnik (vraćanje kopije ili "
           "održavanje baze). Pokušajte ponovo kad ta operacija završi."_s;
}

Result<CompanyLock> CompanyLock::take(const QString &databaseFile, Mode mode)
{
    const QByteArray path = QFile::encodeName(lockFilePath(databaseFile));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Failure{u"Datoteku zaključavanja baze podataka nije moguće otvoriti!"_s,
                       QString::fromLocal8Bit(path) + u": "_s +
                           QString::fromLocal8Bit(std::strerror(errno)),
                       errno};
    int locked = -1;
    do
        locked = ::flock(fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Failure{busyText(), QString::fromLocal8Bit(path), BusyNumber};
        return Failure{u"Zaključavanje baze podataka nije uspjelo!"_s,
                       QString::fromLocal8Bit(path) + u": "_s +
                           QString::fromLocal8Bit(std::strerror(error)),
                       error};
    }
    CompanyLock lock;
    lock.m_fd = fd;
    lock.m_mode = mode;
    return lock;
}

bool CompanyLock::shareAgain()
{
    if (m_fd < 0)
        return false;
    if (m_mode == Mode::Shared)
        return true;
    int locked = -1;
    do
        locked = ::flock(m_fd, LOCK_SH | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0)
        return false;
    m_mode = Mode::Shared;
    return true;
}

void CompanyLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor of the open file lets the lock go
    m_fd = -1;
}

Result<int> otherSessionsOnCatalog(SyLibClsDataBase &db, const QString &catalog)
{
    QSqlDatabase &connection = db.Connection();
    PostgresRows::closeCountingLink(connection);
    SqlStatement q(connection);
    // The catalog opens by its lower-case name (SyLibClsDataBase), so it is listed so.
    if (!q.prepare(u"SELECT COUNT(*) FROM pg_stat_activity WHERE datname = ? AND "
                   "pid <> pg_backend_pid()"_s))
        return q.failure(u"Provjera korisnika baze podataka nije uspjela!"_s);
    q.addBindValue(catalog.toLower());
    if (!q.exec() || !q.next())
        return q.failure(u"Provjera korisnika baze podataka nije uspjela!"_s);
    return q.value(0).toInt();
}

} // namespace zorvu::core
