#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>

namespace zorvu::core {

// One database of the program: a company file (provider kind "ACCESS", or anything but
// "MSSQL": an SQLite file) or a catalog on a PostgreSQL server ("MSSQL"). Holds the seven
// connection settings and the connection itself; callers run their statements on
// Connection() and close it themselves.
class SyLibClsDataBase : public QObject
{
    Q_OBJECT

public:
    explicit SyLibClsDataBase(QObject *parent = nullptr);
    ~SyLibClsDataBase() override;

    QString DatabaseProvider = QStringLiteral("ACCESS");
    QString DatabaseDataSource;
    QString DatabaseInitCatalog;
    QString DatabasePath;
    QString DatabaseName;
    QString DatabaseUser;
    QString DatabasePass;

    bool isServerEngine() const { return DatabaseProvider == QLatin1String("MSSQL"); }
    QSqlDatabase &Connection() { return m_connection; }
    // The file engine's database file: DatabasePath joined with DatabaseName.
    QString databaseFilePath() const;

    // Opens the connection from the settings. The file engine creates a missing company
    // folder (and its parent, one level up at most) and the database file, owner-only.
    // The server engine never creates a catalog. True when the connection is open.
    bool Connection_Open();
    void Connection_Close();
    bool isOpen() const { return m_connection.isOpen(); }

Q_SIGNALS:
    void Connected();
    void Closed();
    void Error(int ErrNum, const QString &ErrDescription);

protected:
    void raiseError(const QSqlError &error);

private:
    bool openFileEngine();
    bool openServerEngine();

    QString m_connectionName;
    QSqlDatabase m_connection;
};

} // namespace zorvu::core
