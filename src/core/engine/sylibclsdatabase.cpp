#include "sylibclsdatabase.h"

#include "appinfo.h"
#include "appservices.h"
#include "companylock.h"
#include "preparedqueries.h"
#include "serverwait.h"
#include "sessiondescriptions.h"
#include "sqldialect.h"
#include "sqliterows.h"
#include "sqlstatement.h"
#include "sylibclsmsg.h"
#include "transactionguard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

// The company lock each open file database holds, and the one handed over for its next open,
// by database object. A database object is used on one thread, but objects of other threads
// share the table: its entries are made and found under a mutex (an entry, once made, stays
// where it is until its object goes).
struct TakeOverGuard;
struct LockHolds
{
    CompanyLock hold;
    CompanyLock handedOver;
    // The commit guard of the open connection to the file.
    std::shared_ptr<TakeOverGuard> guard;
};
struct LockHoldsTable
{
    std::mutex mutex;
    std::map<const SyLibClsDataBase *, LockHolds> holds;
};

// Never destroyed: database objects of process-wide services may go after the statics.
LockHoldsTable &lockHoldsTable()
{
    static auto *table = new LockHoldsTable;
    return *table;
}

LockHolds &lockHoldsOf(const SyLibClsDataBase *db)
{
    LockHoldsTable &table = lockHoldsTable();
    const std::lock_guard guard(table.mutex);
    return table.holds[db];
}

void forgetLockHolds(const SyLibClsDataBase *db)
{
    LockHoldsTable &table = lockHoldsTable();
    const std::lock_guard guard(table.mutex);
    table.holds.erase(db);
}

} // namespace

SyLibClsDataBase::SyLibClsDataBase(QObject *parent)
    : QObject(parent)
    , m_connectionName(u"zorvu-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{}

SyLibClsDataBase::~SyLibClsDataBase()
{
    DatabaseDataSource.clear();
    DatabaseInitCatalog.clear();
    DatabasePath.clear();
    DatabaseName.clear();
    DatabaseUser.clear();
    DatabasePass.clear();
    Connection_Close();
    forgetLockHolds(this);
    Q_EMIT Closed();
}

void handOverCompanyLock(SyLibClsDataBase &db, CompanyLock lock)
{
    lockHoldsOf(&db).handedOver = std::move(lock);
}

QString SyLibClsDataBase::databaseFilePath() const
{
    return joinPath(DatabasePath, DatabaseName);
}

namespace {

// How long the server engine waits for a connection and the server's first answer, in whole
// seconds.
constexpr int ServerAnswerSeconds = 6;

QString &companyFilePassword()
{
    static QString password = u"vel481576"_s;
    return password;
}

QSqlError invalidNameError(const QString &name)
{
    return QSqlError(u"Neispravan naziv tabele: "_s + name, QString(), QSqlError::StatementError,
                     u"3125"_s);
}

const TableFieldDef *findColumn(const TableStruct &columns, const QString &name)
{
    for (const auto &c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Date, memo and binary columns of the existing table never count as changed.
bool ignoredOldType(int type)
{
    return isDateType(type) || type == TypeCode::Memo || type == TypeCode::Binary;
}

QString compareStructures(const TableStruct &oldColumns, const TableStruct &newColumns)
{
    for (const auto &n : newColumns) {
        QString code = u"N"_s;
        if (const TableFieldDef *o = findColumn(oldColumns, n.name)) {
            if (o->type != n.type)
                code = u"T"_s;
            else if (o->size != n.size)
                code = u"S"_s;
            else if (o->attributes != n.attributes)
                code = u"A"_s;
            else
                code.clear();
            if (ignoredOldType(o->type))
                code.clear();
        }
        if (!code.isEmpty())
            return code;
    }
    for (const auto &o : oldColumns) {
        QString code = u"N"_s;
        if (const TableFieldDef *n = findColumn(newColumns, o.name))
            code = o.type != n->type ? u"T"_s : QString();
        if (ignoredOldType(o.type))
            code.clear();
        if (!code.isEmpty())
            return code;
    }
    return QString();
}

// Marks a connection whose link was found lost, so that a reconnection that failed is tried
// again at the next use. It sits on the driver, which every copy of the connection shares.
const char *const LinkLostProperty = "zorvuLinkLost";
const char *const LinkGenerationProperty = "zorvuLinkGeneration";
// Why the server refused the last reconnection (linkRefusal), while the link stays lost.
const char *const LinkRefusalProperty = "zorvuLinkRefusal";
// A commit whose link broke before its answer came: the server may or may not have stored it.
// Kept over the link's restoring, until the connection's next transaction begins.
const char *const CommitUnknownProperty = "zorvuCommitUnknown";

// The server a connection names, as the user reads it.
QString serverOf(const QSqlDatabase &db)
{
    return db.port() > 0 ? db.hostName() + u':' + QString::number(db.port()) : db.hostName();
}

bool execIgnoringFailure(QSqlDatabase &db, const QString &statement)
{
    // Each step in its own savepoint: on the server engine a failed statement would
    // otherwise abort the whole transaction.
    TransactionGuard step(db);
    SqlStatement q(db);
    if (!q.exec(statement))
        return false;
    return step.commit();
}

} // namespace

const SqlDialect &SyLibClsDataBase::dialect() const
{
    return SqlDialect::forProvider(DatabaseProvider);
}

QString SyLibClsDataBase::CompanyFilePassword()
{
    return companyFilePassword();
}

void SyLibClsDataBase::setCompanyFilePassword(const QString &password)
{
    companyFilePassword() = password;
}

bool SyLibClsDataBase::Connection_Open()
{
    Connection_Close();
    m_catalogPrepared = false;
    m_openRefusal.clear();
    const bool open = isServerEngine() ? openServerEngine() : openFileEngine();
    LockHolds &locks = lockHoldsOf(this);
    locks.handedOver.release();
    if (!open || !m_connection.isOpen())
        locks.hold.release();
    QCoreApplication::processEvents();
    if (!open || !m_connection.isOpen())
        return false;
    Q_EMIT Connected();
    return true;
}

void SyLibClsDataBase::Connection_Close()
{
    if (m_connection.isValid()) {
        // Closed on purpose: not to be opened again by the next use.
        m_connection.driver()->setProperty(LinkLostProperty, QVariant());
        m_connection.driver()->setProperty(LinkRefusalProperty, QVariant());
        forgetGivenUpAnswer(serverConnection(m_connection));
        // Its statements are freed while the link still stands.
        dropPreparedQueries(m_connection);
        // A file another program took over and folded this connection's log into: the log,
        // which the close would fold in once more, holds nothing that is still this program's.
        if (lockHoldsOf(this).hold.lostLocally())
            sqliteNoCheckpointOnClose(m_connection);
        if (m_connection.isOpen() || connectionLost(m_connection))
            m_connection.close();
    }
    removeConnection();
    // After the connection: SQLite's own last-close work on the file is done under the hold.
    LockHolds &locks = lockHoldsOf(this);
    locks.hold.release();
    locks.guard.reset();
}

bool SyLibClsDataBase::switchToRollbackJournal(QString *error)
{
    // Its log and the log's index go with the change: no longer a sign of this program's use,
    // nor one another program could take away.
    lockHoldsOf(this).hold.forgetLocalUse();
    SqlStatement journal(*this);
    if (journal.exec(u"PRAGMA journal_mode=DELETE"_s))
        return true;
    if (error)
        *error = journal.errorText();
    return false;
}

void SyLibClsDataBase::removeConnection()
{
    // The next open makes a connection of its own engine. One kept across engines would open
    // a server catalog as an SQLite file of that name in the working folder, or hand SQLite's
    // options to the server's driver.
    m_connection = QSqlDatabase();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

void SyLibClsDataBase::newConnection(const QString &driver)
{
    removeConnection();
    m_connection = QSqlDatabase::addDatabase(driver, m_connectionName);
}

QSqlDatabase &SyLibClsDataBase::Connection()
{
    reconnectIfLost(m_connection);
    return m_connection;
}

bool connectionLost(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    if (!driver)
        return false;
    // The driver's own note says it was opened and not closed since, while the link itself
    // (the server engine asks its client library) is no longer up.
    return driver->property(LinkLostProperty).toBool() ||
           (driver->QSqlDriver::isOpen() && !driver->isOpen());
}

void markLinkLost(QSqlDatabase &db)
{
    if (QSqlDriver *driver = db.driver())
        driver->setProperty(LinkLostProperty, true);
}

bool reconnectIfLost(QSqlDatabase &db)
{
    if (!connectionLost(db) || TransactionGuard::depth(db) > 0)
        return db.isOpen();
    QSqlDriver *driver = db.driver();
    // Prepared on the link that went: none serves the new one.
    dropPreparedQueries(db);
    forgetGivenUpAnswer(serverConnection(db));
    db.close();
    const bool open = db.open();
    driver->setProperty(LinkLostProperty, open ? QVariant() : QVariant(true));
    // A server that refuses the link says why; the saves that fail meanwhile say it too.
    driver->setProperty(
        LinkRefusalProperty,
        open ? QVariant()
             : QVariant(serverRefusal(db.lastError().text(), serverOf(db), db.userName())));
    if (open) {
        driver->setProperty(LinkGenerationProperty, linkGeneration(db) + 1);
        // The tables may have changed while the link was down.
        forgetDescriptions(db);
    }
    return open;
}

bool linkGivenUp(const QSqlDatabase &db)
{
    return answerGivenUp(serverConnection(db));
}

int linkGeneration(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    return driver ? driver->property(LinkGenerationProperty).toInt() : 0;
}

QString linkRefusal(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    return driver && connectionLost(db) ? driver->property(LinkRefusalProperty).toString()
                                        : QString();
}

void markCommitOutcome(QSqlDatabase &db, bool unknown)
{
    if (QSqlDriver *driver = db.driver())
        driver->setProperty(CommitUnknownProperty, unknown ? QVariant(true) : QVariant());
}

bool commitOutcomeUnknown(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    return driver && driver->property(CommitUnknownProperty).toBool();
}

Failure withLinkState(Failure failure, const QSqlDatabase &db)
{
    failure.outcomeUnknown = failure.outcomeUnknown || commitOutcomeUnknown(db);
    failure.linkLost = failure.linkLost || failure.outcomeUnknown || connectionLost(db);
    failure.linkRefusal = linkRefusal(db);
    return failure;
}

bool providerSays(const QString &providerError, std::initializer_list<const char16_t *> parts)
{
    const QString said = providerError.toLower();
    return std::any_of(parts.begin(), parts.end(),
                       [&said](const char16_t *p) { return said.contains(QStringView(p)); });
}

QString serverRefusal(const QString &providerError, const QString &server, const QString &user)
{
    const auto saying = [&](std::initializer_list<const char16_t *> parts) {
        return providerSays(providerError, parts);
    };
    if (saying({u"too many clients", u"too many connections", u"remaining connection slots"}))
        return u"Server baze podataka "_s + server +
               u" nema slobodnih veza: sve su zauzete. Pokušajte ponovo malo kasnije ili "
               u"zamolite administratora servera da poveća njihov broj."_s;
    if (saying({u"authentication failed", u"no password supplied", u"role \"", u"pg_hba.conf"}))
        return u"Server baze podataka "_s + server + u" odbio je prijavu korisnika "_s + user +
               u": provjerite korisničko ime i lozinku."_s;
    return QString();
}

QString statementErrorText(const QSqlDatabase &db, const QSqlError &error)
{
    // A statement refused on a closed link carries no text of its own; the connection's last
    // error (a failed reconnection) then speaks for the provider.
    QString provider = error.text().trimmed();
    if (provider.isEmpty())
        provider = db.lastError().text().trimmed();
    if (lockWaitEnded(db, error))
        return RecordLockedText;
    if (!connectionLost(db))
        return provider.isEmpty() ? u"Naredba nad bazom podataka nije izvršena."_s : provider;
    QString text = u"Veza s poslužiteljem baze podataka je prekinuta: naredba nije izvršena, a "
                   "nepotvrđene promjene su poništene."_s;
    if (linkGivenUp(db))
        text += u" Poslužitelj nije odgovorio %1 s."_s.arg(
            std::chrono::duration_cast<std::chrono::seconds>(serverAnswerLimit()).count());
    if (const QString refusal = linkRefusal(db); !refusal.isEmpty())
        text += u' ' + refusal;
    if (!provider.isEmpty())
        text += u" Poruka poslužitelja: "_s + provider;
    return text;
}

Status SyLibClsDataBase::checkLink()
{
    if (!isServerEngine())
        return {};
    SqlStatement probe(*this);
    if (probe.exec(u"SELECT 1"_s))
        return {};
    return probe.failure(u"Veza s bazom podataka je prekinuta."_s);
}

Failure connectionFailure(const QSqlDatabase &db, const QString &userText)
{
    if (const QString takenOver = takenOverSaveText(db); !takenOver.isEmpty())
        return Failure{takenOver, statementErrorText(db, db.lastError())};
    return withLinkState(Failure{userText, statementErrorText(db, db.lastError())}, db);
}

void SyLibClsDataBase::raiseError(const QSqlError &error)
{
    bool ok = false;
    const int number = error.nativeErrorCode().toInt(&ok);
    Q_EMIT Error(ok ? number : -1, error.text());
}

bool SyLibClsDataBase::findExactTable(QSqlDatabase &db, const QString &name, bool raise)
{
    QString reported;
    QSqlError error;
    if (!SqlDialect::forConnection(db).findTable(db, name, &reported, &error)) {
        if (raise)
            raiseError(error);
        return false;
    }
    if (reported.isEmpty()) {
        if (raise)
            raiseError(missingTableError(name));
        return false;
    }
    return reported == name;
}

bool SyLibClsDataBase::DatabaseTable_Exist(const QString &vNewTableName)
{
    return findExactTable(m_connection, vNewTableName, true);
}

bool SyLibClsDataBase::DatabaseTable_Exist2(QSqlDatabase &vNewConnection,
                                            const QString &vNewTableName)
{
    if (!vNewConnection.isOpen())
        return false;
    return findExactTable(vNewConnection, vNewTableName, false);
}

bool SyLibClsDataBase::DatabaseTable_Delete(const QString &vNewTableName)
{
    if (isValidTableName(vNewTableName) && findExactTable(m_connection, vNewTableName, false)) {
        TransactionGuard transaction(m_connection);
        SqlStatement q(m_connection);
        if (!q.exec(u"DROP TABLE "_s + vNewTableName))
            raiseError(q.lastError());
        else if (!transaction.commit())
            raiseError(m_connection.lastError());
    }
    return !DatabaseTable_Exist(vNewTableName);
}

bool SyLibClsDataBase::DatabaseTable_Rename(const QString &vOldTableName,
                                            const QString &vNewTableName)
{
    if (!isValidTableName(vOldTableName) || !isValidTableName(vNewTableName)) {
        raiseError(
            invalidNameError(isValidTableName(vOldTableName) ? vNewTableName : vOldTableName));
        return false;
    }
    if (findExactTable(m_connection, vOldTableName, false)) {
        TransactionGuard transaction(m_connection);
        SqlStatement q(m_connection);
        QSqlError error;
        if (!q.exec(dialect().renameTable(vOldTableName, vNewTableName)))
            raiseError(q.lastError());
        else if (!dialect().renameIndexes(m_connection, vOldTableName, vNewTableName, &error))
            raiseError(error);
        else if (!transaction.commit())
            raiseError(m_connection.lastError());
    }
    return DatabaseTable_Exist(vNewTableName);
}

QString SyLibClsDataBase::DatabaseTable_GetTempName()
{
    static const QString alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"_s;
    auto *random = QRandomGenerator::global();
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = u"T"_s;
        while (name.size() < 8)
            name += alphabet.at(random->bounded(int(alphabet.size())));
        QString reported;
        QSqlError error;
        if (!dialect().findTable(m_connection, name, &reported, &error)) {
            raiseError(error);
            return QString();
        }
        if (reported.isEmpty())
            return name;
    }
    return QString();
}

bool SyLibClsDataBase::DatabaseTable_Create(const QString &vNewTableName,
                                            const TableStruct &vNewTableStruct,
                                            const IndexStruct &vNewIndexStruct)
{
    if (!isValidTableName(vNewTableName)) {
        raiseError(invalidNameError(vNewTableName));
        return false;
    }
    const SqlDialect &sql = dialect();
    if (!m_catalogPrepared) {
        // Made inside an open transaction, the catalog's text types could still be rolled
        // back with it; then they are looked for again at the next creation.
        const bool lasting = TransactionGuard::depth(m_connection) == 0;
        TransactionGuard prepare(m_connection);
        QSqlError error;
        if (sql.prepareCatalog(m_connection, &error) && prepare.commit())
            m_catalogPrepared = lasting;
        else if (error.isValid())
            raiseError(error);
    }

    // A column of the primary key holds no NULL: the server makes it so for a primary key, and
    // the file engine, whose key is a unique index, is told the same, so both read it back
    // as required.
    QStringList keyColumns;
    for (const auto &index : vNewIndexStruct)
        if (index.primary)
            keyColumns << indexColumns(index.columns);
    QStringList columns;
    QStringList columnStatements;
    for (auto field : vNewTableStruct) {
        if (field.attributes == FieldAttr::Nullable &&
            keyColumns.contains(field.name, Qt::CaseInsensitive))
            field.attributes = FieldAttr::Required;
        const QString declaration = sql.columnDeclaration(field);
        if (declaration.isEmpty())
            continue; // a column that cannot be made is left out
        columns << declaration;
        columnStatements << sql.columnStatements(vNewTableName, field);
    }

    TransactionGuard transaction(m_connection);
    {
        SqlStatement create(m_connection);
        if (!create.exec(u"CREATE TABLE "_s + vNewTableName + u" ("_s + columns.join(u", "_s) +
                         u')')) {
            const QSqlError error = create.lastError();
            transaction.rollback();
            // Another connection made the same table at the same moment: it stands once, and
            // this creation only says so.
            raiseError(findExactTable(m_connection, vNewTableName, false)
                           ? QSqlError(u"Tabelu "_s + vNewTableName +
                                           u" je u isto vrijeme kreirao drugi korisnik."_s,
                                       QString(), QSqlError::StatementError,
                                       error.nativeErrorCode())
                           : error);
            return false;
        }
    }
    for (const auto &statement : std::as_const(columnStatements))
        execIgnoringFailure(m_connection, statement);
    const bool rowKey = std::any_of(
        vNewTableStruct.cbegin(), vNewTableStruct.cend(), [&sql](const TableFieldDef &field) {
            return field.name == QLatin1String("AUTOID") && field.type == TypeCode::Integer &&
                   !sql.columnDeclaration(field).isEmpty();
        });
    for (const auto &index : vNewIndexStruct) {
        const QStringList indexCols = indexColumns(index.columns);
        bool valid = isValidTableName(index.name);
        for (const auto &c : indexCols)
            valid = valid && isValidColumnName(c);
        if (valid) // an index over a column that does not exist fails and is left out
            execIgnoringFailure(m_connection,
                                sql.indexStatement(vNewTableName, index, indexCols, rowKey));
    }
    // Every update and delete finds its row by AUTOID, and a list read as needed reads its
    // rows by it: on the server engine it is indexed unless the definition keys on it alone.
    const bool keyedByDefinition =
        std::any_of(vNewIndexStruct.cbegin(), vNewIndexStruct.cend(), [](const TableIndexDef &i) {
            return (i.primary || i.unique) && i.columns == QLatin1String("AUTOID");
        });
    // Like any index, one that fails is left out; the structure step of the next company
    // opening makes it.
    if (const QString statement = sql.rowKeyIndexStatement(vNewTableName);
        rowKey && !keyedByDefinition && !statement.isEmpty())
        execIgnoringFailure(m_connection, statement);
    if (!transaction.commit()) {
        raiseError(m_connection.lastError());
        return false;
    }
    return DatabaseTable_Exist(vNewTableName);
}

bool SyLibClsDataBase::DatabaseTable_Columns(const QString &vTableName, TableStruct *columns)
{
    QSqlError error;
    if (!dialect().readColumns(m_connection, vTableName, columns, &error)) {
        raiseError(error);
        return false;
    }
    return true;
}

bool SyLibClsDataBase::DatabaseTable_Indexes(const QString &vTableName, IndexStruct *indexes)
{
    QSqlError error;
    if (!dialect().readIndexes(m_connection, vTableName, indexes, &error)) {
        raiseError(error);
        return false;
    }
    return true;
}

bool SyLibClsDataBase::DatabaseTable_IsNewStruct(const QString &vNewTableName,
                                                 const TableStruct &vNewTableStruct,
                                                 const IndexStruct &)
{
    TableStruct columns;
    if (!DatabaseTable_Columns(vNewTableName, &columns))
        return true;
    bool changed = false;
    for (const auto &field : vNewTableStruct) {
        const TableFieldDef *column = findColumn(columns, field.name);
        if (!column || column->type != field.type) {
            changed = true;
            break;
        }
    }
    if (!changed)
        return false;
    if (AppServices::exists() && app().MessageService)
        app().MessageService->MsgBox(
            u"Došlo je do promjene strukture tabele u bazi podataka!\r\n"_s + u"Naziv tabele: "_s +
                vNewTableName,
            0, QString());
    return true;
}

bool SyLibClsDataBase::DatabaseTable_IsNewStruct2024(const QString &vNewTableName,
                                                     TableStruct vNewTableStruct,
                                                     IndexStruct vNewIndexStruct)
{
    return DatabaseTable_IsNewStruct(vNewTableName, vNewTableStruct, vNewIndexStruct);
}

QString SyLibClsDataBase::DatabaseTable_NewStructure(QSqlDatabase &vOldConn,
                                                     const QString &vOldTableName,
                                                     QSqlDatabase &vNewConn,
                                                     const QString &vNewTableName)
{
    TableStruct oldColumns;
    TableStruct newColumns;
    QSqlError error;
    if (!SqlDialect::forConnection(vOldConn).readColumns(vOldConn, vOldTableName, &oldColumns,
                                                         &error) ||
        !SqlDialect::forConnection(vNewConn).readColumns(vNewConn, vNewTableName, &newColumns,
                                                         &error)) {
        raiseError(error);
        return QString();
    }
    return compareStructures(oldColumns, newColumns);
}

QString SyLibClsDataBase::DatabaseTable_NewStructure2024(const TableStruct &xadbOldTableStructure,
                                                         const TableStruct &xadbNewTableStructure)
{
    return compareStructures(xadbOldTableStructure, xadbNewTableStructure);
}

namespace {

// The shared lock of an opening. A holder that may have ended (another computer's use record,
// or the log of the computer that holds the folder, that showed no life while watched) is taken
// over only when the user says its program no longer works on the file (No is the default).
Result<CompanyLock> takeOpeningLock(const QString &file, bool mayAsk)
{
    const bool asks = mayAsk && AppServices::exists() && app().MessageService;
    CompanyHolder stale;
    Result<CompanyLock> taken =
        CompanyLock::take(file, CompanyLock::Mode::Shared, asks ? &stale : nullptr);
    if (taken || taken.failure().number != CompanyLock::MayHaveEndedNumber)
        return taken;
    Failure refused = taken.failure();
    refused.number = CompanyLock::BusyNumber;
    constexpr int YesNoQuestionNoFirst = 4 + 32 + 256;
    if (app().MessageService->MsgBox(CompanyLock::takeOverQuestion(file, stale),
                                     YesNoQuestionNoFirst, programTitle()) != ResultYes)
        return refused;
    Result<CompanyLock> over = CompanyLock::takeOver(file, CompanyLock::Mode::Shared, stale);
    if (over && app().ErrorLog)
        app().ErrorLog->Log(
            0, u"Company file "_s + file + u" taken over from "_s + CompanyLock::loggedText(stale),
            programTitle(), u"SyLibClsDataBase"_s, u"Connection_Open"_s, u"SyLibClsDataBase"_s,
            false);
    return over;
}

// Refuses every commit of a connection once another program took its file over: the two would
// otherwise write the one file in turn, and each would lose the other's saves. Tells the
// database object once, after the refused statement, when the taker is known.
struct TakeOverGuard
{
    // The record a connection's file is held by on a network folder, or the sign of its local
    // hold; and the connection's name.
    QString key;
    bool local = false;
    QString connection;
    QPointer<SyLibClsDataBase> db;
    bool told = false;
};

// Tells the database object of `guard` once, after the statement that found the take-over has
// returned.
void tellTakenOver(TakeOverGuard &guard)
{
    if (!std::exchange(guard.told, true) && guard.db)
        QMetaObject::invokeMethod(
            guard.db.data(),
            [db = guard.db] {
                if (db)
                    Q_EMIT db->TakenOver();
            },
            Qt::QueuedConnection);
}

bool stillHeld(const TakeOverGuard &guard)
{
    return guard.local ? CompanyLock::stillHoldsLocally(guard.key)
                       : CompanyLock::stillHolds(guard.key);
}

std::optional<CompanyHolder> takerOf(const TakeOverGuard &guard)
{
    return guard.local ? CompanyLock::takenOverLocallyBy(guard.key)
                       : CompanyLock::takenOverBy(guard.key);
}

int refuseCommitWhenTakenOver(void *state)
{
    auto *guard = static_cast<TakeOverGuard *>(state);
    if (stillHeld(*guard))
        return 0;
    // A record that could not be read this time refuses the commit but is no take-over.
    if (takerOf(*guard))
        tellTakenOver(*guard);
    return 1;
}

} // namespace

namespace {

// The program that took over the file of `db`; none while it is this program's. A failure
// that came before the commit (the file changed under the connection) finds it out here, and
// tells the database object as the commit would.
std::optional<CompanyHolder> takerOf(const QSqlDatabase &db)
{
    std::shared_ptr<TakeOverGuard> held;
    {
        LockHoldsTable &table = lockHoldsTable();
        const std::lock_guard guard(table.mutex);
        for (const auto &[object, locks] : table.holds)
            if (locks.guard && locks.guard->connection == db.connectionName())
                held = locks.guard;
    }
    if (!held || stillHeld(*held))
        return std::nullopt;
    std::optional<CompanyHolder> by = takerOf(*held);
    if (by)
        tellTakenOver(*held);
    return by;
}

} // namespace

QString takenOverSaveText(const QSqlDatabase &db)
{
    const std::optional<CompanyHolder> by = takerOf(db);
    return by ? CompanyLock::takenOverSaveText(db.databaseName(), *by) : QString();
}

QString takenOverCloseText(const QSqlDatabase &db)
{
    const std::optional<CompanyHolder> by = takerOf(db);
    return by ? CompanyLock::takenOverText(db.databaseName(), *by) : QString();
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
    // Nothing of the file is read or written before the lock is taken: a company another
    // program holds alone, or holds at all on a network folder, is refused with the reason.
    LockHolds &locks = lockHoldsOf(this);
    if (locks.handedOver.held()) {
        locks.hold = std::move(locks.handedOver);
    } else if (Result<CompanyLock> shared = takeOpeningLock(file, m_asksToTakeOver)) {
        locks.hold = std::move(shared.value());
    } else {
        const Failure &refusal = shared.failure();
        m_openRefusal = refusal.userText;
        // The system's words go to the error log with the first error; the user reads the text.
        Q_EMIT Error(-1, refusal.number == CompanyLock::BusyNumber || refusal.detail.isEmpty()
                             ? refusal.userText
                             : refusal.userText + u" ("_s + refusal.detail + u')');
        return false;
    }
    const bool alone = locks.hold.alone();
    newConnection(u"QSQLITE"_s);
    m_connection.setDatabaseName(file);
    m_connection.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
    if (!m_connection.open()) {
        raiseError(m_connection.lastError());
        return false;
    }
    // Before anything reads the file: a file left in WAL is readable only once its journal is
    // chosen.
    if (!chooseJournal(alone))
        return false;
    if (!alone && locks.hold.held()) {
        // Open in WAL, the connection keeps the index file of its log open, which shows the
        // network that the computer holding the folder uses the file; it is kept showing life,
        // and one more look for a network opening that came in meanwhile is taken. A file that
        // cannot be read so opens as before: what reads it next says why.
        SqlStatement read(m_connection);
        if (!read.exec(u"SELECT COUNT(*) FROM sqlite_master"_s) || !read.next()) {
            // nothing to show the network by: the opening goes on all the same
        }
        read.finish();
        SqlStatement journal(m_connection);
        const bool inWal = journal.exec(u"PRAGMA journal_mode"_s) && journal.next() &&
                           journal.value(0).toString().compare(u"wal"_s, Qt::CaseInsensitive) == 0;
        journal.finish();
        if (const Status watched = locks.hold.watchLocalUse(inWal); !watched) {
            m_connection.close();
            m_openRefusal = watched.failure().userText;
            Q_EMIT Error(-1, watched.failure().userText);
            return false;
        }
    }
    if (locks.hold.held()) {
        // Every commit first makes sure the file is still this program's: another program may
        // have taken it over (its user said this one no longer works).
        locks.guard = std::make_shared<TakeOverGuard>(
            TakeOverGuard{alone ? locks.hold.record() : locks.hold.localSign(), !alone,
                          m_connectionName, QPointer<SyLibClsDataBase>(this), false});
        if (!setSqliteCommitHook(m_connection, &refuseCommitWhenTakenOver, locks.guard.get()) &&
            AppServices::exists() && app().ErrorLog)
            app().ErrorLog->Log(0,
                                u"Warning: no commit guard for "_s + file +
                                    u": the SQLite library is not the driver's"_s,
                                programTitle(), u"SyLibClsDataBase"_s, u"Connection_Open"_s,
                                u"SyLibClsDataBase"_s, false);
    }
    {
        // The pages a list reads again and again (its table's first and last rows, the index
        // it counts by) stay in memory between statements: the default 2 MB holds less than
        // a screen of a wide table's rows and the index of a large year. Only a hint: the
        // database works the same without it.
        SqlStatement cache(m_connection);
        if (!cache.exec(u"PRAGMA cache_size = -32768"_s))
            cache.finish();
    }
    // A hold handed over by a maintenance step lets the others in again once the file is open.
    // A change the system refuses may have dropped the lock: the file is not used unlocked.
    if (CompanyLock &hold = lockHoldsOf(this).hold; hold.held()) {
        if (const Status shared = hold.shareAgain(file); !shared) {
            m_connection.close();
            hold.release();
            m_openRefusal = shared.failure().userText;
            Q_EMIT Error(-1, shared.failure().userText + u" ("_s + shared.failure().detail + u')');
            return false;
        }
    }
    return true;
}

bool SyLibClsDataBase::chooseJournal(bool alone)
{
    // WAL lets readers go on while one workstation writes. Its index lives in shared memory,
    // which computers do not share over a network folder: there, and wherever WAL cannot be had
    // (a file system that maps no file into shared memory), the rollback journal keeps every
    // committed row in the file itself. Only a file that stays in WAL there is refused.
    QString refusal;
    if (!alone) {
        SqlStatement pragma(m_connection);
        if (!pragma.exec(u"PRAGMA journal_mode=WAL"_s))
            refusal = pragma.lastError().text();
        else if (!pragma.next())
            refusal = u"no journal mode returned"_s;
        else if (const QString mode = pragma.value(0).toString();
                 mode.compare(u"wal"_s, Qt::CaseInsensitive) != 0)
            refusal = u"journal mode stays "_s + mode;
        if (refusal.isEmpty())
            return true;
    }
    QSqlError error;
    const QString mode = useRollbackJournal(&error);
    if (mode.isEmpty() || mode.compare(u"wal"_s, Qt::CaseInsensitive) == 0) {
        m_connection.close();
        if (mode.isEmpty()) {
            raiseError(error);
        } else {
            m_openRefusal = u"Baza podataka "_s + QDir::toNativeSeparators(databaseFilePath()) +
                            u" ostala je u načinu rada WAL, u kojem je ovdje nije sigurno "
                            u"koristiti. Zatvorite je u ostalim programima i pokušajte ponovo."_s;
            Q_EMIT Error(-1, m_openRefusal);
        }
        return false;
    }
    if (!alone && AppServices::exists() && app().ErrorLog)
        app().ErrorLog->Log(0,
                            u"Warning: WAL journaling not available for "_s + databaseFilePath() +
                                u" ("_s + refusal + u"); journal mode "_s + mode,
                            programTitle(), u"SyLibClsDataBase"_s, u"Connection_Open"_s,
                            u"SyLibClsDataBase"_s, false);
    return true;
}

QString SyLibClsDataBase::useRollbackJournal(QSqlError *error)
{
    // A file left in WAL is read in exclusive locking mode, which keeps the log's index in
    // this connection's own memory; the change of journal then folds the log into the file.
    // The normal locking mode comes back with the next read. Empty when a step failed.
    const QString steps[] = {
        u"PRAGMA locking_mode=EXCLUSIVE"_s,      u"SELECT COUNT(*) FROM sqlite_master"_s,
        u"PRAGMA journal_mode=DELETE"_s,         u"PRAGMA locking_mode=NORMAL"_s,
        u"SELECT COUNT(*) FROM sqlite_master"_s, u"PRAGMA journal_mode"_s};
    QString mode;
    for (const QString &step : steps) {
        SqlStatement pragma(m_connection);
        if (!pragma.exec(step) || !pragma.next()) {
            *error = pragma.lastError();
            return QString();
        }
        mode = pragma.value(0).toString();
    }
    return mode;
}

ServerAddress serverAddress(const QString &dataSource)
{
    ServerAddress address{dataSource};
    const auto separator = dataSource.lastIndexOf(QRegularExpression(u"[:,]"_s));
    if (separator > 0) {
        bool ok = false;
        const int p = dataSource.mid(separator + 1).toInt(&ok);
        if (ok) {
            address.port = p;
            address.host = dataSource.left(separator);
        }
    }
    return address;
}

bool SyLibClsDataBase::openServerEngine()
{
    newConnection(u"QPSQL"_s);
    const ServerAddress address = serverAddress(DatabaseDataSource);
    m_connection.setHostName(address.host);
    if (address.port > 0)
        m_connection.setPort(address.port);
    m_connection.setDatabaseName(DatabaseInitCatalog.toLower());
    m_connection.setUserName(DatabaseUser);
    m_connection.setPassword(DatabasePass);
    // Floating-point values come over in full, so one read and bound back finds itself. A
    // statement waiting for a row another workstation holds gives up after five seconds, as
    // the file engine's busy wait does, with an error of its own kind. A server that takes the
    // connection and never answers is given up well within eight seconds, with room for the rest
    // of the opening on a busy workstation. The server ends a statement after its limit itself;
    // the program waits for its answer a while longer (serverwait.h). A link whose other end has
    // gone is found by TCP within about half a minute: while idle by keep-alive probes, while
    // sending when what it sent stays unacknowledged.
    m_connection.setConnectOptions(
        u"connect_timeout=%1;keepalives=1;keepalives_idle=15;keepalives_interval=5;"
        u"keepalives_count=3;tcp_user_timeout=30000;options='-c statement_timeout=%2 "
        u"-c lock_timeout=5000 -c extra_float_digits=3'"_s.arg(ServerAnswerSeconds)
            .arg(std::chrono::milliseconds(ServerStatementLimit).count()));
    if (!m_connection.open()) {
        raiseError(m_connection.lastError());
        return false;
    }
    return true;
}

} // namespace zorvu::core
