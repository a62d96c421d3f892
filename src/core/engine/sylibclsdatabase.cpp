#include "sylibclsdatabase.h"

#include "appinfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QUuid>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

SyLibClsDataBase::SyLibClsDataBase(QObject *parent)
    : QObject(parent)
    , m_connectionName(u"zorvu-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

SyLibClsDataBase::~SyLibClsDataBase()
{
    DatabaseDataSource.clear();
    DatabaseInitCatalog.clear();
    DatabasePath.clear();
    DatabaseName.clear();
    DatabaseUser.clear();
    DatabasePass.clear();
    Connection_Close();
    m_connection = QSqlDatabase();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
    Q_EMIT Closed();
}

QString SyLibClsDataBase::databaseFilePath() const
{
    return joinPath(DatabasePath, DatabaseName);
}

bool SyLibClsDataBase::Connection_Open()
{
    Connection_Close();
    const bool open = isServerEngine() ? openServerEngine() : openFileEngine();
    QCoreApplication::processEvents();
    if (!open || !m_connection.isOpen())
        return false;
    Q_EMIT Connected();
    return true;
}

void SyLibClsDataBase::Connection_Close()
{
    if (m_connection.isValid() && m_connection.isOpen())
        m_connection.close();
}

void SyLibClsDataBase::raiseError(const QSqlError &error)
{
    bool ok = false;
    const int number = error.nativeErrorCode().toInt(&ok);
    Q_EMIT Error(ok ? number : -1, error.text());
}

bool SyLibClsDataBase::openFileEngine()
{
    const QString file = databaseFilePath();
    if (!QFileInfo::exists(file)) {
        const QString folder = QDir::cleanPath(QString(DatabasePath).replace(u'\\', u'/'));
        if (!QFileInfo(folder).isDir()) {
            // The company folder and at most its parent are made; never further up.
            const QString parent = QFileInfo(folder).path();
            if (!QFileInfo(parent).isDir())
                QDir().mkdir(parent);
            QDir().mkdir(folder);
        }
        if (QFileInfo(folder).isDir()) {
            QFile created(file);
            if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                created.close();
                created.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            }
        }
    }
    if (!QFileInfo::exists(file)) {
        Q_EMIT Error(-1, u"Datoteka baze podataka ne postoji i nije je moguće kreirati: "_s + file);
        return false;
    }
    m_connection = QSqlDatabase::contains(m_connectionName)
        ? QSqlDatabase::database(m_connectionName, false)
        : QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
    m_connection.setDatabaseName(file);
    m_connection.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
    if (!m_connection.open()) {
        raiseError(m_connection.lastError());
        return false;
    }
    QSqlQuery pragma(m_connection);
    pragma.exec(u"PRAGMA journal_mode=WAL"_s);
    return true;
}

bool SyLibClsDataBase::openServerEngine()
{
    m_connection = QSqlDatabase::contains(m_connectionName)
        ? QSqlDatabase::database(m_connectionName, false)
        : QSqlDatabase::addDatabase(u"QPSQL"_s, m_connectionName);
    // The data source is a host name, optionally with ":port" or ",port".
    QString host = DatabaseDataSource;
    int port = -1;
    const auto separator = host.lastIndexOf(QRegularExpression(u"[:,]"_s));
    if (separator > 0) {
        bool ok = false;
        const int p = host.mid(separator + 1).toInt(&ok);
        if (ok) {
            port = p;
            host = host.left(separator);
        }
    }
    m_connection.setHostName(host);
    if (port > 0)
        m_connection.setPort(port);
    m_connection.setDatabaseName(DatabaseInitCatalog.toLower());
    m_connection.setUserName(DatabaseUser);
    m_connection.setPassword(DatabasePass);
    m_connection.setConnectOptions(u"connect_timeout=15;options='-c statement_timeout=30000'"_s);
    if (!m_connection.open()) {
        raiseError(m_connection.lastError());
        return false;
    }
    return true;
}

} // namespace zorvu::core
