#pragma once

#include "result.h"
#include "tabledef.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <initializer_list>

namespace zorvu::core {

class SqlDialect;

bool connectionLost(const QSqlDatabase &db);

// One database of the program: a company file (provider kind "ACCESS", or anything but
// "MSSQL": an SQLite file) or a catalog on a PostgreSQL server ("MSSQL"). Holds the seven
// connection settings and the connection itself; callers run their statements on
// Connection() and close it themselves. Also the table engine: tables are created, checked,
// compared, renamed and deleted from definitions (tabledef.h), on both engines alike.
// Table names reach statements only after the check ^[A-Z][A-Z0-9_]*$.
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
    // Asks the server whether the link stands, restoring a lost one (once), before a save
    // whose checks would otherwise read a lost link as missing data. A failure is marked as a
    // lost link when it was one. The file engine is not asked.
    Status checkLink();
    // The connection; one the server dropped is opened again first (reconnectIfLost), so a
    // company stays usable once its server answers again.
    QSqlDatabase &Connection();
    // The file engine's database file: DatabasePath joined with DatabaseName.
    QString databaseFilePath() const;

    // Opens the connection from the settings. The file engine creates a missing company
    // folder (and its parent, one level up at most) and the database file, owner-only, and
    // holds the company lock while open (CompanyLock: on a network folder the file is this
    // program's alone, in the rollback journal; another computer's use record is taken over
    // only after a question, and a file the computer that holds its folder has open is refused;
    // that computer's own opening is refused while another program's use record stands
    // there). The server engine never creates a catalog. True when the connection is open.
    bool Connection_Open();
    // Why the last Connection_Open of a file database was refused before SQLite had its say,
    // in Croatian (another program holds the file, its lock or use record cannot be made, the
    // file stays in WAL on a network folder); empty when it was not refused so.
    const QString &openRefusal() const { return m_openRefusal; }
    // Whether an opening refused for another computer's use record asks the user to take the
    // file over (the company's databases do); one that does not ask is refused.
    void setAsksToTakeOver(bool asks) { m_asksToTakeOver = asks; }
    // Turns an open file database to the rollback journal, its log folded in (before the file
    // is closed and moved elsewhere); false, with the provider's words in `error`, when refused.
    bool switchToRollbackJournal(QString *error);
    // Closes the connection and removes it: the next open makes a new one for its engine.
    void Connection_Close();
    // True while the connection is in use: open, or open with a link the server dropped, which
    // the next statement restores (SqlStatement, reconnectIfLost). False once closed.
    bool isOpen() const { return m_connection.isOpen() || connectionLost(m_connection); }
    const SqlDialect &dialect() const;

    // The company file's database password, a setting that starts as "vel481576". The file
    // engine cannot enforce a password; company files are created owner-only instead.
    static QString CompanyFilePassword();
    static void setCompanyFilePassword(const QString &password);

    // --- Tables -------------------------------------------------------------------------
    // True when the database has a table whose (upper-case) catalogue name equals the name
    // exactly; "susr" does not find SUSR. A missing table or a failed look-up raises Error
    // once and gives false.
    bool DatabaseTable_Exist(const QString &vNewTableName);
    // The same test on another open connection; raises nothing.
    bool DatabaseTable_Exist2(QSqlDatabase &vNewConnection, const QString &vNewTableName);
    // Drops the table of exactly that name, if any. True when it does not exist afterwards
    // (the closing existence check raises Error for the table that is gone).
    bool DatabaseTable_Delete(const QString &vNewTableName);
    // ALTER TABLE ... RENAME of the table of exactly the old name, if any. True when a table
    // of the new name exists afterwards.
    bool DatabaseTable_Rename(const QString &vOldTableName, const QString &vNewTableName);
    // An unused eight-character table name ("T" and seven letters or digits); empty on failure.
    QString DatabaseTable_GetTempName();

    // Creates the table with the columns that can be made and the indexes that can be made
    // (a column or index that fails is left out, the rest go on), in one transaction (a
    // savepoint inside an open TransactionGuard). On the server engine an AUTOID column gets
    // a unique index (SqlDialect::rowKeyIndexStatement) and the other indexes carry it. True when
    // the table exists afterwards; else raises Error and gives false.
    bool DatabaseTable_Create(const QString &vNewTableName, const TableStruct &vNewTableStruct,
                              const IndexStruct &vNewIndexStruct);
    // True when a defined field is missing from the table (names compared without case) or
    // has another type code, after one message naming the table; sizes, attributes, extra
    // columns and indexes are not compared. A table that cannot be read raises Error and
    // gives true without the message.
    bool DatabaseTable_IsNewStruct(const QString &vNewTableName, const TableStruct &vNewTableStruct,
                                   const IndexStruct &vNewIndexStruct);
    bool DatabaseTable_IsNewStruct2024(const QString &vNewTableName, TableStruct vNewTableStruct,
                                       IndexStruct vNewIndexStruct);
    // The first difference between an existing table and one made from the current
    // definition: "N" column added or removed, "T" type, "S" size, "A" attributes; empty
    // when they match (date, memo and binary columns of the old table count as matching).
    // A failure raises Error and gives empty text.
    QString DatabaseTable_NewStructure(QSqlDatabase &vOldConn, const QString &vOldTableName,
                                       QSqlDatabase &vNewConn, const QString &vNewTableName);
    // The same comparison over two column lists.
    QString DatabaseTable_NewStructure2024(const TableStruct &xadbOldTableStructure,
                                           const TableStruct &xadbNewTableStructure);
    // The table's columns and indexes as the catalogue reads them back; false (and Error)
    // when the table cannot be read.
    bool DatabaseTable_Columns(const QString &vTableName, TableStruct *columns);
    bool DatabaseTable_Indexes(const QString &vTableName, IndexStruct *indexes);

Q_SIGNALS:
    void Connected();
    void Closed();
    void Error(int ErrNum, const QString &ErrDescription);
    // A commit was refused because another program took the file over (its use record on a
    // network folder no longer reads as this program's, or on the computer that holds the
    // folder the index of its log was taken away): nothing more is written to it. Sent once per
    // opening, after the refused statement has returned.
    void TakenOver();

protected:
    void raiseError(const QSqlError &error);

private:
    void removeConnection();
    // Replaces the named connection by a new one of the driver.
    void newConnection(const QString &driver);
    bool openFileEngine();
    // WAL, or the rollback journal where the file is this program's alone (a network folder)
    // or WAL cannot be had. False, with the connection closed, when the file is unusable.
    bool chooseJournal(bool alone);
    // The journal mode after turning the file to the rollback journal (a log left folded in);
    // empty, with `error`, when a step failed.
    QString useRollbackJournal(QSqlError *error);
    bool openServerEngine();
    bool findExactTable(QSqlDatabase &db, const QString &name, bool raise);

    QString m_connectionName;
    QString m_openRefusal;
    bool m_asksToTakeOver = true;
    bool m_catalogPrepared = false;
    QSqlDatabase m_connection;
};

// A connection that was open and has lost its link to the server (the server ended the
// session, the network dropped): the driver still holds it as opened, but its link is closed.
// Also true after reconnectIfLost could not open it again. Never true for the file engine.
bool connectionLost(const QSqlDatabase &db);

// Marks (or clears) the last commit of `db` as one whose link broke before the server's answer
// came, so that its failure says the change may stand even after the link is restored.
void markCommitOutcome(QSqlDatabase &db, bool unknown);
bool commitOutcomeUnknown(const QSqlDatabase &db);

// Marks the connection as one whose link is lost, when it cannot be brought back to rest: its
// next use opens it again (reconnectIfLost).
void markLinkLost(QSqlDatabase &db);

// True when the link of `db` was given up because the server left a statement unanswered for
// the program's whole wait (serverwait.h), until the link is opened again. What ran on it is not
// run again at once on a new link, not even a read: that could keep the user waiting as long
// once more; the next statement restores the link.
bool linkGivenUp(const QSqlDatabase &db);

// Counts the times the connection's link was restored: a statement prepared under another
// count went with an earlier link and is prepared again.
int linkGeneration(const QSqlDatabase &db);

// Opens a lost connection again, once, with its own settings, unless a transaction guard is
// open on it: the server rolled that transaction back, so its remaining statements must
// fail, not run on their own. True when the connection is open afterwards.
bool reconnectIfLost(QSqlDatabase &db);

// The text of a statement that failed on `db`: the provider's own text; on a lost connection a
// Croatian sentence saying so comes first; a statement that gave up waiting for a row or table
// another connection holds gives RecordLockedText alone. Never empty.
QString statementErrorText(const QSqlDatabase &db, const QSqlError &error);

// What the user reads of a write refused because another program took the file of `db` over,
// and as the company closes for it; empty while the file is still this program's.
QString takenOverSaveText(const QSqlDatabase &db);
QString takenOverCloseText(const QSqlDatabase &db);

// The connection's last failure (a transaction that could not begin or be committed) for the
// user: `userText`, the provider's words as detail, marked as a lost link when it was one.
Failure connectionFailure(const QSqlDatabase &db, const QString &userText);

// Why the server refused to restore the lost link of `db`, in Croatian, when it had no free
// connection slot or refused the login (serverRefusal); empty otherwise, and once the link
// stands again.
QString linkRefusal(const QSqlDatabase &db);

// `failure` marked as a lost link too when the link of `db` is lost, with why the server refused
// to restore it (linkRefusal), so that asSaveFailure says either.
Failure withLinkState(Failure failure, const QSqlDatabase &db);

// Whether the client library's words `providerError` hold any of `parts` (lower case), in any
// letter case: they are matched only to choose the Croatian text the user reads.
bool providerSays(const QString &providerError, std::initializer_list<const char16_t *> parts);

// A server's refusal of a new link, in Croatian, from the client library's words
// `providerError`: it has no free connection slot, or it refused the login of `user`; empty for
// any other failure. `server` is named as the user knows it.
QString serverRefusal(const QString &providerError, const QString &server, const QString &user);

} // namespace zorvu::core
