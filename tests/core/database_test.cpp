/*
 * Checks the database layer by running it against SQLite files and a PostgreSQL server and
 * comparing what comes back. The first group opens connections by themselves: length and time
 * bounds, company folders that are created or refused, the choice of engine, and write-ahead
 * journaling. The second group shares one fixture, runs the same body on either engine and lets
 * server() pick the expected result where the two differ. Failures are watched through the Error
 * signal, the error log and the recorded messages, so a spy has to exist before the call it
 * watches. Tests that need a table create it first and then read it back through the structure
 * calls or plain queries.
 */
#include <core/engine/sqldialect.h>
#include <core/engine/sqliterows.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/enginefixture.h>
#include <support/testsupport.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// A connection reading a file nobody vouches for: a value past the length bound is refused as
// it is made, a statement without end stops once the thread has spent its processor time (time
// the thread spends waiting does not count) or at the clock's outer limit, each stop telling
// which bound it was, and once the bounds go the same connection runs freely again.
TEST(SqliteBounds, statements_stop_at_the_length_and_the_time_and_run_freely_after)
{
    // The connection name outlives the inner block, so that the connection can be removed by name
    // after every handle and statement in the block is gone.
    const QString name = u"bounded"_s;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(u":memory:"_s);
        ASSERT_TRUE(db.open());
        // Runs one statement and gives its first value as a number. A refused statement and one
        // without a row both give -1, which no real length or count can be.
        const auto length = [&](const QString &sql) {
            SqlStatement q(db);
            return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
        };
        // hex() writes two characters for each byte, so 1,000,000 zero bytes become 2,000,000
        // characters. That is over the bound of 1 << 20 = 1,048,576 but well under SQLite's own
        // default limit.
        const QString twoMegabytes = u"SELECT length(hex(zeroblob(1000000)))"_s;
        // The recursion counts upwards from 1 and the outer filter wants n below 0, so no row ever
        // comes out and the engine keeps working on the first step until something interrupts it.
        const QString endless = u"WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
                                u"FROM r) SELECT n FROM r WHERE n < 0"_s;
        {
            // The arguments are the longest value in bytes, the processor time the thread may
            // spend, and the clock's outer limit. The limits hold while this object lives; the end
            // of the block lifts them.
            const SqliteBounds bounds(db, 1 << 20, std::chrono::milliseconds(400),
                                      QDeadlineTimer(std::chrono::seconds(30)));
            ASSERT_TRUE(bounds.bounding());
            QElapsedTimer clock;
            clock.start();
            // 1000 bytes give 2000 characters, far below the bound: ordinary statements have to
            // work while the bounds are on.
            EXPECT_EQ(length(u"SELECT length(hex(zeroblob(1000)))"_s), 2000);
            SqlStatement tooLong(db);
            EXPECT_FALSE(tooLong.exec(twoMegabytes));
            EXPECT_TRUE(bounds.stopped(tooLong.lastError()));
            // 900,000,000 bytes is below SQLite's default limit of 1,000,000,000, so a refusal
            // here comes from the bound set above and not from the engine's usual one.
            EXPECT_EQ(length(u"SELECT length(zeroblob(900000000))"_s), -1);
            // Here the value outgrows the bound halfway through: 400,000 bytes give 800,000
            // characters, which is allowed, but turning each '0' into three characters would make
            // 2,400,000.
            EXPECT_EQ(length(u"SELECT length(replace(hex(zeroblob(400000)), '0', 'xyz'))"_s), -1);
            // A refusal for length must not count as time running out; a caller tells the two
            // apart by timeReached() while stopped() is true for both.
            EXPECT_FALSE(bounds.timeReached());
            // The thread cannot have spent more processor time than the clock shows, so under 300
            // ms here leaves at least 100 ms of the 400 ms for the count that follows the sleep.
            EXPECT_LT(clock.elapsed(), 300);
            // Waiting spends no processor time: the clock passes the bound, the reading goes on.
            QThread::msleep(500);
            // The recursion starts at 1 and adds a row while n is below 10000, which makes exactly
            // 10000 rows. It is finite work that fits in what is left of the processor time.
            EXPECT_EQ(length(u"SELECT count(*) FROM (WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL "
                             u"SELECT n + 1 FROM r WHERE n < 10000) SELECT n FROM r)"_s),
                      10000);
            SqlStatement stopped(db);
            EXPECT_FALSE(stopped.exec(endless));
            EXPECT_TRUE(bounds.timeReached());
            EXPECT_TRUE(bounds.stopped(stopped.lastError()));
            // The sleep takes 500 ms and the processor time at most about 400 ms more; the rest is
            // room for a busy machine. The ceiling stays far below the 30 second deadline, so it
            // was the processor time that stopped the statement.
            EXPECT_LT(clock.elapsed(), 2500);
        }
        {
            // The clock's limit stops what the processor time would let go on.
            const SqliteBounds bounds(db, 1 << 20, std::chrono::seconds(30), QDeadlineTimer(400));
            // The roles are swapped: 30 seconds of processor time and a deadline of 400 ms, which
            // starts to run when the timer is made. A stop within 2 seconds can therefore only be
            // the deadline's.
            QElapsedTimer clock;
            clock.start();
            SqlStatement stopped(db);
            EXPECT_FALSE(stopped.exec(endless));
            EXPECT_TRUE(bounds.timeReached());
            EXPECT_LT(clock.elapsed(), 2000);
        }
        // The statement refused inside the bounds now gives its full length on the same
        // connection, which shows that the end of the bounds put the old limit back.
        EXPECT_EQ(length(twoMegabytes), 2000000);
    }
    // Qt wants no handle or query left on a connection when it is removed, hence the inner block
    // that ends just above.
    QSqlDatabase::removeDatabase(name);
}

// With no provider set the file engine is used. Opening creates both the folder and the file,
// emits Connected once, and leaves the file unreadable for group and others whatever the usual
// permissions for new files would give.
TEST(DatabaseConnection, file_engine_creates_a_missing_company_folder_owner_only)
{
    zorvu::test::TempHome home;
    SyLibClsDataBase db;
    db.DatabasePath = home.file(u"FIRMA1"_s);
    db.DatabaseName = u"VORAK.MDB"_s;
    QSignalSpy connected(&db, &SyLibClsDataBase::Connected);
    ASSERT_TRUE(db.Connection_Open());
    EXPECT_EQ(connected.count(), 1);
    const QFileInfo file(home.file(u"FIRMA1/VORAK.MDB"_s));
    ASSERT_TRUE(file.exists());
    // Masks out all but the two read bits, so the result is 0 only when both are clear; the
    // owner's bits play no part in the check.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

// On the server a company is a catalog that must already exist. Opening a missing one fails with a
// single Error signal, and the server's own list of databases is then read to show that the
// attempt left nothing behind.
TEST(DatabaseConnection, server_engine_opens_an_existing_catalog_and_never_creates_one)
{
    ZORVU_REQUIRE_PG(pg);
    SyLibClsDataBase db;
    db.DatabaseProvider = u"MSSQL"_s;
    // The data source for the server is the host and the port joined by a colon.
    db.DatabaseDataSource = pg->host + u':' + QString::number(pg->port);
    db.DatabaseInitCatalog = u"postgres"_s;
    db.DatabaseUser = pg->user;
    db.DatabasePass = pg->password;
    EXPECT_TRUE(db.Connection_Open());

    SyLibClsDataBase missing;
    missing.DatabaseProvider = u"MSSQL"_s;
    missing.DatabaseDataSource = db.DatabaseDataSource;
    missing.DatabaseInitCatalog = u"nema_takvog_kataloga"_s;
    missing.DatabaseUser = pg->user;
    QSignalSpy errors(&missing, &SyLibClsDataBase::Error);
    EXPECT_FALSE(missing.Connection_Open());
    EXPECT_EQ(errors.count(), 1);

    // Asks over the first connection, which is still open; the failed one has nothing to ask with.
    QSqlQuery q(db.Connection());
    q.prepare(u"SELECT COUNT(*) FROM pg_database WHERE datname = ?"_s);
    q.addBindValue(u"nema_takvog_kataloga"_s);
    ASSERT_TRUE(q.exec() && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

// Opening may add the company folder and its parent, no more. Here NEMA, GRUPA and FIRMA1 are all
// missing, so the folder above the parent is missing too and the open fails with one Error signal.
TEST(DatabaseConnection, company_folder_whose_grand_parent_is_missing_is_not_created)
{
    zorvu::test::TempHome home;
    SyLibClsDataBase db;
    db.DatabasePath = home.file(u"NEMA/GRUPA/FIRMA1"_s);
    db.DatabaseName = u"VORAK.MDB"_s;
    QSignalSpy errors(&db, &SyLibClsDataBase::Error);
    EXPECT_FALSE(db.Connection_Open());
    EXPECT_EQ(errors.count(), 1);
    // Looks at the topmost missing folder: if it is not there, nothing below it was created
    // either.
    EXPECT_FALSE(QFileInfo::exists(home.file(u"NEMA"_s)));
}

// The counterpart of the test before: for GRUPA/FIRMA1 the grand parent is the temporary home
// itself, which exists, so both missing levels are created and the file is made inside them.
TEST(DatabaseConnection, company_folder_and_its_missing_parent_are_created)
{
    zorvu::test::TempHome home;
    SyLibClsDataBase db;
    db.DatabasePath = home.file(u"GRUPA/FIRMA1"_s);
    db.DatabaseName = u"VORAK.MDB"_s;
    ASSERT_TRUE(db.Connection_Open());
    EXPECT_TRUE(QFileInfo::exists(home.file(u"GRUPA/FIRMA1/VORAK.MDB"_s)));
}

// The provider is compared letter for letter, so "mssql" in small letters gives the file engine.
// The data source is filled in as well, to show that it has no say in the choice.
TEST(DatabaseConnection, provider_kind_other_than_MSSQL_exactly_selects_the_file_engine)
{
    zorvu::test::TempHome home;
    SyLibClsDataBase db;
    db.DatabaseProvider = u"mssql"_s;
    db.DatabaseDataSource = u"127.0.0.1:1"_s;
    db.DatabasePath = home.file(u"FIRMA1"_s);
    db.DatabaseName = u"VORAK.MDB"_s;
    ASSERT_TRUE(db.Connection_Open());
    EXPECT_EQ(db.Connection().driverName(), u"QSQLITE"_s);
    EXPECT_FALSE(db.dialect().isServer());
    EXPECT_TRUE(QFileInfo::exists(home.file(u"FIRMA1/VORAK.MDB"_s)));
}

// A company file made outside the program, with the rollback journal SQLite starts with;
// `hold` keeps a reader on it (its open SELECT holds the file's shared lock).
struct PlainCompanyFile
{
    // The connection name is built from the path, so objects for different files do not disturb
    // each other; a second one for the same path would replace the first's connection. The checks
    // are EXPECT because a fatal assertion returns from its function and cannot be used in a
    // constructor.
    explicit PlainCompanyFile(const QString &path)
        : name(u"plain-"_s + path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(u"CREATE TABLE T (N INTEGER)"_s) &&
                    q.exec(u"INSERT INTO T VALUES (7)"_s));
    }
    // The order matters: the reader goes first because it still has a statement open on the
    // connection, then the connection is closed, then it is removed. The false keeps the lookup
    // from opening a connection that is closed.
    ~PlainCompanyFile()
    {
        reader.reset();
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    // Starting the transaction takes no lock in SQLite by itself; the first read does. The query
    // stops on its row and is not finished, so the shared lock stays until the reader is reset in
    // the destructor.
    void hold()
    {
        QSqlDatabase db = QSqlDatabase::database(name);
        EXPECT_TRUE(db.transaction());
        // Kept as a member since a local query would end with this method and let go of the file.
        reader = std::make_unique<QSqlQuery>(db);
        EXPECT_TRUE(reader->exec(u"SELECT N FROM T"_s) && reader->next());
    }

    // Key of the registered connection; hold() and the destructor fetch their handles by it
    // instead of keeping one as a member.
    QString name;
    // Null until hold() is called. Without it the file is merely open and locks nobody out.
    std::unique_ptr<QSqlQuery> reader;
};

// The usual case: a new company file ends up in WAL mode, and the error log has no word of it. The
// next test provokes the warning whose text this one looks for.
TEST(DatabaseConnection, file_engine_takes_wal_journaling_and_logs_nothing)
{
    zorvu::test::TestServices services;
    SyLibClsDataBase db;
    db.DatabasePath = services.programFolder() + u"/FIRMA1"_s;
    db.DatabaseName = u"VORAK.MDB"_s;
    ASSERT_TRUE(db.Connection_Open());
    QSqlQuery q(db.Connection());
    ASSERT_TRUE(q.exec(u"PRAGMA journal_mode"_s) && q.next());
    EXPECT_EQ(q.value(0).toString(), u"wal"_s);
    EXPECT_FALSE(
        zorvu::test::readFileBytes(services.services().ErrorLog->LogFile()).contains("WAL"));
}

// WAL is wished for but not required. When the switch is refused the open still succeeds, no Error
// is emitted and no message is shown; just the log tells that the file kept its rollback journal.
TEST(DatabaseConnection, a_file_that_cannot_take_wal_opens_with_its_journal_and_a_logged_warning)
{
    zorvu::test::TestServices services;
    const QString folder = services.programFolder();
    PlainCompanyFile file(folder + u"/VORAK.MDB"_s);
    file.hold(); // switching to WAL needs the file to itself: refused after the busy wait
    SyLibClsDataBase db;
    db.DatabasePath = folder;
    db.DatabaseName = u"VORAK.MDB"_s;
    QSignalSpy errors(&db, &SyLibClsDataBase::Error);
    ASSERT_TRUE(db.Connection_Open());
    EXPECT_EQ(errors.count(), 0);
    // The new connection reads while the other one still holds its lock, since shared locks do not
    // exclude each other. The 7 is the row PlainCompanyFile put there.
    QSqlQuery q(db.Connection());
    ASSERT_TRUE(q.exec(u"SELECT N FROM T"_s) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 7);
    const QByteArray log = zorvu::test::readFileBytes(services.services().ErrorLog->LogFile());
    EXPECT_TRUE(log.contains("WAL journaling not available")) << log.toStdString();
    // "delete" is SQLite's name for its default rollback journal, the mode the file was made with.
    EXPECT_TRUE(log.contains("journal mode delete")) << log.toStdString();
    EXPECT_TRUE(services.messages().shown.empty());
}

// The limit of the tolerance shown in the test before: a refused switch to WAL is accepted when
// the file can still be read, but here it cannot, so the open fails, emits one Error and leaves no
// open connection.
TEST(DatabaseConnection, a_file_that_cannot_be_read_after_asking_for_wal_does_not_open)
{
    zorvu::test::TestServices services;
    const QString folder = services.programFolder();
    {
        // The object lives just long enough to create the file; its end closes the connection, so
        // no lock is left to influence the open below.
        PlainCompanyFile file(folder + u"/VORAK.MDB"_s);
    }
    // A folder where the write-ahead log belongs: SQLite can read the database no more.
    ASSERT_TRUE(QDir(folder).mkdir(u"VORAK.MDB-wal"_s));
    SyLibClsDataBase db;
    db.DatabasePath = folder;
    db.DatabaseName = u"VORAK.MDB"_s;
    QSignalSpy errors(&db, &SyLibClsDataBase::Error);
    EXPECT_FALSE(db.Connection_Open());
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(errors.count(), 1);
}

// The setting belongs to the class and not to one database object, so it holds for the whole
// process. The default has to be read before anything changes it.
TEST(DatabaseConnection, company_file_password_is_a_setting_with_the_old_default)
{
    EXPECT_EQ(SyLibClsDataBase::CompanyFilePassword(), u"vel481576"_s);
    SyLibClsDataBase::setCompanyFilePassword(u"drugo"_s);
    EXPECT_EQ(SyLibClsDataBase::CompanyFilePassword(), u"drugo"_s);
    // Puts the default back for the tests that run later in the same process. The checks above do
    // not return on failure, so this line is reached either way.
    SyLibClsDataBase::setCompanyFilePassword(u"vel481576"_s);
}

// --- Tables on both engines --------------------------------------------------------------

class DatabaseTables : public zorvu::test::EngineTest
{
protected:
    // Each field has a name, a type code, a size and whether it may be empty. The structure tests
    // change fields by position, [1] SUSR_LOG, [2] SUSR_NAZ and [3] SUSR_TYP, so a new order here
    // would silently change what they test.
    static TableStruct susrFields()
    {
        return {{u"AUTOID"_s, TypeCode::Integer, 0, FieldAttr::Required},
                {u"SUSR_LOG"_s, TypeCode::Text, 20, FieldAttr::Required},
                {u"SUSR_NAZ"_s, TypeCode::Text, 40, FieldAttr::Nullable},
                {u"SUSR_TYP"_s, TypeCode::SmallInt, 0, FieldAttr::Nullable}};
    }
    // The two flags are primary and then unique; the index is named after its table with a number
    // behind it.
    static IndexStruct susrIndexes() { return {{u"SUSR1"_s, u"SUSR_LOG"_s, true, true}}; }
    // A failed assertion returns from this helper alone. The test is marked as failed but its body
    // goes on without the table.
    void createSusr()
    {
        ASSERT_TRUE(db().DatabaseTable_Create(u"SUSR"_s, susrFields(), susrIndexes()));
    }
    // Sorted, so that the comparisons do not depend on the order in which an engine lists its
    // tables.
    QStringList tables()
    {
        QStringList names;
        QSqlError error;
        EXPECT_TRUE(db().dialect().tableNames(db().Connection(), &names, &error));
        names.sort();
        return names;
    }
};

// Two kinds of "not there" are told apart: a name that differs just in letter case gives false
// without a signal, while a name with no such table gives false and one Error.
TEST_P(DatabaseTables, exist_compares_the_name_exactly_and_signals_a_missing_table_once)
{
    createSusr();
    QSignalSpy errors(&db(), &SyLibClsDataBase::Error);
    EXPECT_TRUE(db().DatabaseTable_Exist(u"SUSR"_s));
    EXPECT_FALSE(db().DatabaseTable_Exist(u"susr"_s));
    EXPECT_EQ(errors.count(), 0);
    EXPECT_FALSE(db().DatabaseTable_Exist(u"NEMA"_s));
    EXPECT_EQ(errors.count(), 1);

    // DatabaseTable_Exist2 takes the connection to look in and answers the same question without a
    // signal, even for the missing table.
    QSignalSpy quiet(&db(), &SyLibClsDataBase::Error);
    EXPECT_TRUE(db().DatabaseTable_Exist2(db().Connection(), u"SUSR"_s));
    EXPECT_FALSE(db().DatabaseTable_Exist2(db().Connection(), u"NEMA"_s));
    EXPECT_EQ(quiet.count(), 0);
}

// Two connections create TDVA at the same time with different columns. The first has its creation
// uncommitted while the second tries in a thread of its own; the second must fail with one clear
// message, and the first table must stay untouched.
TEST_P(DatabaseTables, one_table_made_by_two_connections_at_once_stands_once_and_the_loser_is_told)
{
    // The other connection's creation is under way, not yet committed, while this one tries.
    ASSERT_TRUE(db().Connection().transaction());
    exec(db(), u"CREATE TABLE TDVA (N integer)"_s);
    // Starts as true so that a thread that gives up before the creation fails the check below
    // instead of passing it unnoticed.
    bool loserCreated = true;
    QStringList loserErrors;
    // The second database object is made inside the thread because a Qt SQL connection may be used
    // only by the thread that created it.
    std::thread loser([&] {
        SyLibClsDataBase other;
        if (!openSecondConnection(other)) {
            loserErrors << u"not open"_s;
            return;
        }
        // Connected without a receiver object, so the lambda runs directly in the thread that
        // emits and needs no event loop there.
        QObject::connect(&other, &SyLibClsDataBase::Error,
                         [&](int, const QString &text) { loserErrors << text; });
        loserCreated = other.DatabaseTable_Create(u"TDVA"_s, susrFields(), susrIndexes());
    });
    // Has to come before the commit: once the table is committed the other connection would simply
    // find it there, and the clash at creation would not be tested.
    letOtherConnectionBlock();
    EXPECT_TRUE(db().Connection().commit());
    // The thread writes loserCreated and loserErrors without a lock; they may be read only after
    // this join.
    loser.join();

    EXPECT_FALSE(loserCreated);
    EXPECT_EQ(loserErrors, QStringList{u"Tabelu TDVA je u isto vrijeme kreirao drugi korisnik."_s});
    TableStruct columns;
    // The two definitions tell whose table it is: the first has the single column N, the second
    // would have brought the four SUSR fields.
    ASSERT_TRUE(db().DatabaseTable_Columns(u"TDVA"_s, &columns));
    ASSERT_EQ(columns.size(), 1u) << "the first table stands as it was made";
    EXPECT_EQ(columns.front().name, u"N"_s);
}

// Deleting asks that the table be gone afterwards, so a missing one gives true. Renaming asks that
// the new name exist, so a missing table gives false unless the new name is already taken.
TEST_P(DatabaseTables, delete_and_rename_work_on_existing_tables_only)
{
    createSusr();
    EXPECT_TRUE(db().DatabaseTable_Delete(u"NEMA"_s));
    EXPECT_EQ(tables(), QStringList{u"SUSR"_s});

    EXPECT_FALSE(db().DatabaseTable_Rename(u"NEMA"_s, u"NOVA"_s));
    EXPECT_EQ(tables(), QStringList{u"SUSR"_s});
    // A rename of a missing table is true only when the new name already exists.
    EXPECT_TRUE(db().DatabaseTable_Rename(u"NEMA"_s, u"SUSR"_s));
    // A table name is part of the statement's text and cannot be bound as a value, so a new name
    // that is not a valid table name is refused before it can become a statement of its own.
    EXPECT_FALSE(db().DatabaseTable_Rename(u"SUSR"_s, u"X; DROP TABLE SUSR"_s));
    EXPECT_EQ(tables(), QStringList{u"SUSR"_s});

    EXPECT_TRUE(db().DatabaseTable_Rename(u"SUSR"_s, u"SUSR_OLD"_s));
    EXPECT_EQ(tables(), QStringList{u"SUSR_OLD"_s});
    // Only the exact name is dropped; no table is named "susr_old", so that is true.
    EXPECT_TRUE(db().DatabaseTable_Delete(u"susr_old"_s));
    EXPECT_EQ(tables(), QStringList{u"SUSR_OLD"_s});
    EXPECT_TRUE(db().DatabaseTable_Delete(u"SUSR_OLD"_s));
    EXPECT_TRUE(tables().isEmpty());
}

// Index names are shared by all tables of a schema on both engines. If SUSR_OLD kept SUSR1, the
// second createSusr() could not use that name, so the rename also changes the table part of the
// index names: SUSR1 becomes SUSR_OLD1.
TEST_P(DatabaseTables, renamed_table_takes_its_indexes_so_a_new_copy_gets_their_names)
{
    createSusr();
    QSqlQuery q(db().Connection());
    // This row moves along with the rename and is what the later insert of 'a' collides with.
    ASSERT_TRUE(q.exec(u"INSERT INTO SUSR (SUSR_LOG) VALUES ('A')"_s));
    ASSERT_TRUE(db().DatabaseTable_Rename(u"SUSR"_s, u"SUSR_OLD"_s));
    createSusr();
    IndexStruct parked;
    IndexStruct fresh;
    ASSERT_TRUE(db().DatabaseTable_Indexes(u"SUSR_OLD"_s, &parked));
    ASSERT_TRUE(db().DatabaseTable_Indexes(u"SUSR"_s, &fresh));
    ASSERT_EQ(parked.size(), 1u);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(parked[0].name, u"SUSR_OLD1"_s);
    EXPECT_EQ(fresh[0].name, u"SUSR1"_s);
    EXPECT_EQ(parked[0].columns, u"SUSR_LOG"_s);
    EXPECT_FALSE(q.exec(u"INSERT INTO SUSR_OLD (SUSR_LOG) VALUES ('a')"_s)); // still unique
    // Still the one row inserted before the rename.
    EXPECT_EQ(count(db(), u"SUSR_OLD"_s), 1);
}

TEST_P(DatabaseTables, temporary_name_is_eight_characters_and_unused)
{
    createSusr();
    const QString name = db().DatabaseTable_GetTempName();
    EXPECT_EQ(name.size(), 8);
    EXPECT_TRUE(isValidTableName(name));
    // The rename is the proof that the name is free and that the engine accepts it.
    EXPECT_TRUE(db().DatabaseTable_Rename(u"SUSR"_s, name));
}

// A definition written to the engine must read back equal, or the structure checks would report a
// change on every start. AUTOID and T_INT share a type code but come back with sizes 0 and 8.
TEST_P(DatabaseTables, every_type_code_reads_back_with_its_code_size_and_nullability)
{
    // Dates have one code for each engine, and a column reads back with the code of the engine it
    // is in.
    const int date = server() ? TypeCode::DateServer : TypeCode::DateFile;
    const TableStruct fields = {
        {u"AUTOID"_s, TypeCode::Integer, 0, FieldAttr::Required},
        {u"T_TXT"_s, TypeCode::Text, 20, FieldAttr::Required},
        {u"T_TXT255"_s, TypeCode::Text, 255, FieldAttr::Nullable},
        {u"T_MEMO"_s, TypeCode::Memo, 800, FieldAttr::Nullable},
        {u"T_BIN"_s, TypeCode::Binary, 0, FieldAttr::Nullable},
        {u"T_SMALL"_s, TypeCode::SmallInt, 0, FieldAttr::Nullable},
        {u"T_INT"_s, TypeCode::Integer, 8, FieldAttr::Required},
        {u"T_SINGLE"_s, TypeCode::Single, 0, FieldAttr::Nullable},
        {u"T_DOUBLE"_s, TypeCode::Double, 6, FieldAttr::Nullable},
        {u"T_CUR"_s, TypeCode::Currency, 0, FieldAttr::Nullable},
        {u"T_DATE"_s, date, 0, FieldAttr::Nullable},
    };
    ASSERT_TRUE(
        db().DatabaseTable_Create(u"TIPOVI"_s, fields, {{u"TIPOVI1"_s, u"T_TXT"_s, false, false}}));
    TableStruct back;
    ASSERT_TRUE(db().DatabaseTable_Columns(u"TIPOVI"_s, &back));
    EXPECT_EQ(back, fields);

    // The other engine's date code makes the same column.
    TableStruct other = {
        {u"D"_s, server() ? TypeCode::DateFile : TypeCode::DateServer, 0, FieldAttr::Nullable}};
    // The definition carries the other engine's date code; the creation accepts it and the column
    // reads back with this engine's own.
    ASSERT_TRUE(db().DatabaseTable_Create(u"DATUMI"_s, other, {}));
    ASSERT_TRUE(db().DatabaseTable_Columns(u"DATUMI"_s, &back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].type, date);
}

// SQL ignores the case of an unquoted column name, so the difference lies in the definition handed
// to the creation: AUTOID makes the engine number the rows 1, 2 and so on, while autoid is a plain
// required integer, and an insert that omits it fails.
TEST_P(DatabaseTables, autoid_numbers_rows_only_when_named_in_capitals)
{
    const TableStruct upper = {{u"AUTOID"_s, TypeCode::Integer, 0, FieldAttr::Required},
                               {u"A_SIF"_s, TypeCode::Text, 4, FieldAttr::Nullable}};
    const TableStruct lower = {{u"autoid"_s, TypeCode::Integer, 0, FieldAttr::Required},
                               {u"B_SIF"_s, TypeCode::Text, 4, FieldAttr::Nullable}};
    ASSERT_TRUE(db().DatabaseTable_Create(u"ATAB"_s, upper, {}));
    ASSERT_TRUE(db().DatabaseTable_Create(u"BTAB"_s, lower, {}));
    QSqlQuery q(db().Connection());
    ASSERT_TRUE(q.exec(u"INSERT INTO ATAB (A_SIF) VALUES ('X')"_s));
    ASSERT_TRUE(q.exec(u"INSERT INTO ATAB (A_SIF) VALUES ('Y')"_s));
    ASSERT_TRUE(q.exec(u"SELECT AUTOID FROM ATAB ORDER BY AUTOID"_s));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_FALSE(q.exec(u"INSERT INTO BTAB (B_SIF) VALUES ('X')"_s)); // plain required integer
}

// Columns of an index are joined by a plus sign. "A,B" is not such a list, so AB1 is left out; the
// table is still created and the call still gives true.
TEST_P(DatabaseTables, index_list_joined_by_a_comma_leaves_that_index_out)
{
    const TableStruct fields = {{u"A"_s, TypeCode::Text, 10, FieldAttr::Nullable},
                                {u"B"_s, TypeCode::Text, 10, FieldAttr::Nullable}};
    const IndexStruct indexes = {{u"AB1"_s, u"A,B"_s, false, false},
                                 {u"AB2"_s, u"A+B"_s, false, false}};
    ASSERT_TRUE(db().DatabaseTable_Create(u"AB"_s, fields, indexes));
    IndexStruct back;
    ASSERT_TRUE(db().DatabaseTable_Indexes(u"AB"_s, &back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], (TableIndexDef{u"AB2"_s, u"A+B"_s, false, false}));
}

// The index is unique on both engines but is the primary key on the server alone. The inserts
// check the rule itself: 'A' goes in and 'a' is refused as a duplicate.
TEST_P(DatabaseTables, primary_key_is_unique_and_ignores_letter_case)
{
    createSusr();
    IndexStruct back;
    ASSERT_TRUE(db().DatabaseTable_Indexes(u"SUSR"_s, &back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].name, u"SUSR1"_s);
    EXPECT_EQ(back[0].columns, u"SUSR_LOG"_s);
    EXPECT_TRUE(back[0].unique);
    EXPECT_EQ(back[0].primary, server()); // the file engine keeps AUTOID as its row key

    QSqlQuery q(db().Connection());
    q.prepare(u"INSERT INTO SUSR (SUSR_LOG) VALUES (?)"_s);
    q.addBindValue(u"A"_s);
    ASSERT_TRUE(q.exec());
    // After exec() the binding starts again at the first placeholder, so the prepared statement is
    // used a second time with the new value.
    q.addBindValue(u"a"_s);
    EXPECT_FALSE(q.exec());
    EXPECT_EQ(count(db(), u"SUSR"_s), 1);
}

TEST_P(DatabaseTables, text_is_found_without_regard_to_case_or_padding)
{
    createSusr();
    QSqlQuery insert(db().Connection());
    insert.prepare(u"INSERT INTO SUSR (SUSR_LOG, SUSR_NAZ) VALUES (?, ?)"_s);
    for (const auto &[key, name] :
         {std::pair{u"AB"_s, u"Džep"_s}, std::pair{u"O'Brien"_s, u"dom"_s}}) {
        insert.addBindValue(key);
        insert.addBindValue(name);
        ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    }
    // One lookup: the key as typed, the width of the field it is searched for, and the stored key
    // expected back, empty when nothing may match.
    struct Case
    {
        QString key;
        int width;
        QString found;
    };
    const Case cases[] = {
        {u"AB"_s, 10, u"AB"_s},           {u"ab"_s, 10, u"AB"_s},    {u"ABC"_s, 2, u"AB"_s},
        {u"O'Brien"_s, 20, u"O'Brien"_s}, {u" AB"_s, 10, QString()}, // a leading blank stays
                                                                     // significant
    };
    for (const auto &c : cases) {
        QSqlQuery q(db().Connection());
        q.prepare(u"SELECT SUSR_LOG FROM SUSR WHERE SUSR_LOG = ?"_s);
        // boundKey() fits the key to the width first: "ABC" with width 2 finds "AB". The letter
        // case is left to the column, which finds "AB" for "ab".
        q.addBindValue(boundKey(c.key, c.width));
        ASSERT_TRUE(q.exec());
        // No row gives an empty string, which is what the last case expects.
        EXPECT_EQ(q.next() ? q.value(0).toString() : QString(), c.found) << c.key.toStdString();
    }
    // LIKE must ignore letter case as equality does: the small o finds O'Brien. The apostrophe is
    // in a bound value and needs no doubling.
    QSqlQuery like(db().Connection());
    like.prepare(u"SELECT SUSR_LOG FROM SUSR WHERE SUSR_LOG LIKE ?"_s);
    like.addBindValue(u"o'%"_s);
    ASSERT_TRUE(like.exec());
    ASSERT_TRUE(like.next());
    EXPECT_EQ(like.value(0).toString(), u"O'Brien"_s);
}

// SUSR_LOG is 20 wide and the value has 21 characters. SQLite does not enforce a declared text
// length, so the insert succeeds there; code that relies on the width has to check it itself.
TEST_P(DatabaseTables, text_longer_than_its_width_is_refused_on_the_server_only)
{
    createSusr();
    QSqlQuery q(db().Connection());
    q.prepare(u"INSERT INTO SUSR (SUSR_LOG) VALUES (?)"_s);
    q.addBindValue(QString(21, u'X'));
    EXPECT_EQ(q.exec(), !server());
}

// Each fragment comes from the dialect as SQL text and is put into a whole statement; the expected
// values are the same for both engines. The four rows are picked so that a wrong fragment gives
// another result.
TEST_P(DatabaseTables, dialect_fragments_give_the_same_results_on_both_engines)
{
    const SqlDialect &sql = db().dialect();
    ASSERT_TRUE(db().DatabaseTable_Create(u"FRAG"_s,
                                          {{u"F_SIF"_s, TypeCode::Text, 10, FieldAttr::Nullable},
                                           {u"F_NAZ"_s, TypeCode::Text, 20, FieldAttr::Nullable},
                                           {u"F_IZN"_s, TypeCode::Currency, 0, FieldAttr::Nullable},
                                           {u"F_DAT"_s, sql.dateType(), 0, FieldAttr::Nullable}},
                                          {}));
    QSqlQuery insert(db().Connection());
    insert.prepare(u"INSERT INTO FRAG (F_SIF, F_NAZ, F_IZN, F_DAT) VALUES (?, ?, ?, ?)"_s);
    // The amount is text so that 0.1 arrives as a decimal and not as a rounded double; the name is
    // a variant so that row "9" can be stored as NULL.
    struct Row
    {
        QString code;
        QVariant name;
        QString amount;
        QDate date;
    };
    const Row rows[] = {
        {u"10"_s, u"deset"_s, u"0.1"_s, QDate(2024, 1, 31)},
        {u"9"_s, QVariant(QMetaType(QMetaType::QString)), u"0.2"_s, QDate(2023, 12, 31)},
        {u"2a"_s, u"dva"_s, u"-0.3"_s, QDate(2024, 2, 1)},
        {u"x"_s, u"iks"_s, u"0"_s, QDate(2024, 1, 1)}};
    for (const auto &r : rows) {
        insert.addBindValue(r.code);
        insert.addBindValue(r.name);
        insert.addBindValue(r.amount);
        insert.addBindValue(r.date);
        ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    }
    // Gives the first column of every row as text; a NULL would come out as an empty string.
    auto column = [&](const QString &select) {
        QSqlQuery q(db().Connection());
        EXPECT_TRUE(q.exec(select)) << select.toStdString() << q.lastError().text().toStdString();
        QStringList values;
        while (q.next())
            values << q.value(0).toString();
        return values;
    };
    // Codes are ordered by their leading number: "x" has none and counts as 0, "2a" counts as 2,
    // then come 9 and 10. Ordered as text, "10" would be first and "x" last.
    EXPECT_EQ(
        column(u"SELECT F_SIF FROM FRAG ORDER BY "_s + sql.numericOrder(u"F_SIF"_s) + u", F_SIF"_s),
        (QStringList{u"x"_s, u"2a"_s, u"9"_s, u"10"_s}));
    // topN() goes at the end of the statement, after the order, and so takes the first two codes
    // in text order.
    EXPECT_EQ(column(u"SELECT F_SIF FROM FRAG ORDER BY F_SIF"_s + sql.topN(2)),
              (QStringList{u"10"_s, u"2a"_s}));
    // The name in row "9" is NULL. It must count as empty text and give "9-"; in standard SQL a
    // NULL part would make the whole result NULL.
    EXPECT_EQ(column(u"SELECT "_s + sql.concat({u"F_SIF"_s, u"'-'"_s, u"F_NAZ"_s}) +
                     u" FROM FRAG WHERE F_SIF = '9'"_s),
              QStringList{u"9-"_s});
    EXPECT_EQ(column(u"SELECT "_s + sql.left(u"F_NAZ"_s, 3) + u" FROM FRAG WHERE F_SIF = '10'"_s),
              QStringList{u"des"_s});
    // Positions count from 1: two characters from position 2 of "deset" are "es".
    EXPECT_EQ(
        column(u"SELECT "_s + sql.substr(u"F_NAZ"_s, 2, 2) + u" FROM FRAG WHERE F_SIF = '10'"_s),
        QStringList{u"es"_s});
    // 0.1 + 0.2 - 0.3 + 0 must be exactly 0. Added as plain doubles it can leave about 5.6e-17,
    // the HAVING would then drop the group and no count would come back; the 4 is the number of
    // rows.
    EXPECT_EQ(
        column(u"SELECT COUNT(*) FROM FRAG HAVING "_s + sql.currencySum(u"F_IZN"_s) + u" = 0"_s),
        QStringList{u"4"_s});
    // In text order the codes are 10, 2a, 9, x, and only 2a has a negative amount, so the D stands
    // second.
    EXPECT_EQ(column(u"SELECT "_s + sql.iif(u"F_IZN < 0"_s, u"'D'"_s, u"'P'"_s) +
                     u" FROM FRAG ORDER BY F_SIF"_s),
              (QStringList{u"P"_s, u"D"_s, u"P"_s, u"P"_s}));
    // Row "10" falls on the limit itself and has to be included; "2a" is one day later, the other
    // two are earlier.
    EXPECT_EQ(column(u"SELECT F_SIF FROM FRAG WHERE F_DAT >= "_s +
                     sql.dateLiteral(QDate(2024, 1, 31)) + u" ORDER BY F_SIF"_s),
              (QStringList{u"10"_s, u"2a"_s}));
    QSqlQuery q(db().Connection());
    ASSERT_TRUE(q.exec(sql.deleteAll(u"FRAG"_s)));
    EXPECT_EQ(count(db(), u"FRAG"_s), 0);
}

// A definition to hold against the existing SUSR table, and whether it must count as a changed
// structure; the text names the case when a check fails.
struct StructCase
{
    const char *what;
    TableStruct definition;
    bool changed;
};

// Only a column the table lacks or one of another type counts as a change. Sizes, nullability, the
// letter case of names and extra columns in the table do not. Both versions of the check must
// agree on every case.
TEST_P(DatabaseTables, structure_check_reports_missing_or_retyped_fields_only)
{
    createSusr();
    const TableStruct base = susrFields();
    // Changes a fresh copy of the base, so one case does not leak into the next.
    auto with = [&](auto change) {
        TableStruct s = base;
        change(s);
        return s;
    };
    const StructCase cases[] = {
        {"same", base, false},
        {"table has an extra column", with([](TableStruct &s) { s.pop_back(); }), false},
        {"text 20 vs 40", with([](TableStruct &s) { s[1].size = 40; }), false},
        {"nullability", with([](TableStruct &s) { s[2].attributes = FieldAttr::Required; }), false},
        {"name in small letters", with([](TableStruct &s) { s[2].name = u"susr_naz"_s; }), false},
        {"another type", with([](TableStruct &s) { s[3].type = TypeCode::Integer; }), true},
        {"missing columns", with([](TableStruct &s) {
             // Two columns are missing at once, yet each check shows one message and not one for
             // each column.
             s.push_back({u"SUSR_POTPIS"_s, TypeCode::Memo, 800, FieldAttr::Nullable});
             s.push_back({u"SUSR_AKT"_s, TypeCode::SmallInt, 0, FieldAttr::Nullable});
         }),
         true},
    };
    for (const auto &c : cases) {
        // The messages pile up in the shared services, so they are cleared to count just those of
        // this case.
        services().messages().shown.clear();
        EXPECT_EQ(db().DatabaseTable_IsNewStruct(u"SUSR"_s, c.definition, susrIndexes()), c.changed)
            << c.what;
        EXPECT_EQ(db().DatabaseTable_IsNewStruct2024(u"SUSR"_s, c.definition, susrIndexes()),
                  c.changed)
            << c.what;
        if (c.changed) {
            // Two checks ran, each showing one message. The assertion also guards the access to
            // the first message below.
            ASSERT_EQ(services().messages().shown.size(), 2u) << c.what;
            EXPECT_EQ(
                services().messages().shown[0].prompt,
                u"Došlo je do promjene strukture tabele u bazi podataka!\r\nNaziv tabele: SUSR"_s);
            EXPECT_EQ(services().messages().shown[0].buttons, 0);
        } else {
            EXPECT_TRUE(services().messages().shown.empty()) << c.what;
        }
    }
}

// A missing table counts as changed, but the caller learns why from the Error signal; the message
// about a changed structure is not shown.
TEST_P(DatabaseTables, structure_check_of_a_missing_table_signals_and_says_changed_silently)
{
    QSignalSpy errors(&db(), &SyLibClsDataBase::Error);
    EXPECT_TRUE(db().DatabaseTable_IsNewStruct(u"SUSR"_s, susrFields(), susrIndexes()));
    EXPECT_EQ(errors.count(), 1);
    EXPECT_TRUE(services().messages().shown.empty());
}

// The answer is a letter for the first difference, S for size, A for attributes, T for type, N for
// a column one side lacks, or empty for none. Some differences count as none: a dropped memo
// column, and a date or memo column turned into text.
TEST_P(DatabaseTables, new_structure_names_the_first_difference)
{
    const TableStruct old = {{u"X_SIF"_s, TypeCode::Text, 20, FieldAttr::Nullable},
                             {u"X_DAT"_s, db().dialect().dateType(), 0, FieldAttr::Nullable},
                             {u"X_KOL"_s, TypeCode::SmallInt, 0, FieldAttr::Nullable},
                             {u"X_NAP"_s, TypeCode::Memo, 800, FieldAttr::Nullable}};
    // Works on a copy, so the old definition stays as it is for STARA and for the comparison of
    // definitions below.
    auto with = [&](auto change) {
        TableStruct s = old;
        change(s);
        return s;
    };
    const std::pair<TableStruct, QString> cases[] = {
        {old, QString()},
        {with([](TableStruct &s) { s[0].size = 40; }), u"S"_s},
        {with([](TableStruct &s) { s[0].attributes = FieldAttr::Required; }), u"A"_s},
        {with([](TableStruct &s) { s[2].type = TypeCode::Integer; }), u"T"_s},
        {with([](TableStruct &s) { s.erase(s.begin() + 2); }), u"N"_s},
        {with([](TableStruct &s) { s.pop_back(); }), QString()}, // a dropped memo column
        {with([](TableStruct &s) {
             s.push_back({u"X_NEW"_s, TypeCode::SmallInt, 0, FieldAttr::Nullable});
         }),
         u"N"_s},
        {with([](TableStruct &s) {
             // A date column that becomes text is not reported, neither for its type nor for its
             // size.
             s[1].type = TypeCode::Text;
             s[1].size = 10;
         }),
         QString()},
        {with([](TableStruct &s) {
             // The same for a memo column, whereas the small integer that became an integer above
             // gives T.
             s[3].type = TypeCode::Text;
             s[3].size = 10;
         }),
         QString()},
    };
    ASSERT_TRUE(db().DatabaseTable_Create(u"STARA"_s, old, {}));
    // The new tables are made in a second database, because the comparison takes a connection for
    // each side.
    SyLibClsDataBase &other = otherDatabase();
    int n = 0;
    for (const auto &[definition, code] : cases) {
        const QString name = u"NOVA"_s + QString::number(++n);
        ASSERT_TRUE(other.DatabaseTable_Create(name, definition, {}));
        // Reads both structures from their databases. The call after it compares the two
        // definitions directly and must give the same letter, so what is read back must not
        // introduce differences of its own.
        EXPECT_EQ(db().DatabaseTable_NewStructure(db().Connection(), u"STARA"_s, other.Connection(),
                                                  name),
                  code)
            << n;
        EXPECT_EQ(db().DatabaseTable_NewStructure2024(old, definition), code) << n;
    }

    QSignalSpy errors(&db(), &SyLibClsDataBase::Error);
    // For a missing table the result is empty, just as for equal structures, so a caller needs the
    // Error signal to tell the two apart.
    EXPECT_EQ(db().DatabaseTable_NewStructure(db().Connection(), u"NEMA"_s, other.Connection(),
                                              u"NOVA1"_s),
              QString());
    EXPECT_EQ(errors.count(), 1);
}

// Reading the catalogue as a whole must give the same tables, columns and indexes as asking for
// each table, but with a fixed number of statements however many tables there are.
TEST_P(DatabaseTables, whole_catalogue_reads_as_the_tables_do_one_by_one_in_two_statements)
{
    const int date = server() ? TypeCode::DateServer : TypeCode::DateFile;
    createSusr();
    const TableStruct mixed = {
        {u"AUTOID"_s, TypeCode::Integer, 0, FieldAttr::Required},
        {u"M_TXT"_s, TypeCode::Text, 20, FieldAttr::Required},
        {u"M_MEMO"_s, TypeCode::Memo, 800, FieldAttr::Nullable},
        {u"M_BIN"_s, TypeCode::Binary, 0, FieldAttr::Nullable},
        {u"M_SMALL"_s, TypeCode::SmallInt, 0, FieldAttr::Nullable},
        {u"M_INT"_s, TypeCode::Integer, 8, FieldAttr::Required},
        {u"M_SINGLE"_s, TypeCode::Single, 0, FieldAttr::Nullable},
        {u"M_DOUBLE"_s, TypeCode::Double, 6, FieldAttr::Nullable},
        {u"M_CUR"_s, TypeCode::Currency, 0, FieldAttr::Nullable},
        {u"M_DATE"_s, date, 0, FieldAttr::Nullable},
    };
    ASSERT_TRUE(db().DatabaseTable_Create(u"MJESOVITA"_s, mixed,
                                          {{u"MJESOVITA1"_s, u"M_TXT+M_INT"_s, false, true},
                                           {u"MJESOVITA2"_s, u"M_DATE"_s, false, false}}));
    // Without AUTOID and without an index.
    ASSERT_TRUE(db().DatabaseTable_Create(u"GOLA"_s,
                                          {{u"G"_s, TypeCode::Text, 5, FieldAttr::Nullable}}, {}));

    int statements = 0;
    const auto counting = [&statements](const QString &) { ++statements; };
    // The observer is shared by all dialects and refers to a local counter, so it is set just
    // around the read and the previous one is put back before anything else runs.
    const auto readWhole = [&](std::vector<SqlDialect::CatalogueTable> *tables) {
        statements = 0;
        const auto previous = SqlDialect::setCatalogueObserver(counting);
        QSqlError error;
        const bool read = db().dialect().readCatalogue(db().Connection(), tables, &error);
        SqlDialect::setCatalogueObserver(previous);
        EXPECT_TRUE(read) << error.text().toStdString();
    };
    std::vector<SqlDialect::CatalogueTable> whole;
    readWhole(&whole);
    EXPECT_EQ(statements, 2);

    QStringList names;
    ASSERT_TRUE(db().dialect().tableNames(db().Connection(), &names, nullptr));
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(whole.size(), std::size_t(names.size()));
    for (std::size_t i = 0; i < whole.size(); ++i) {
        SCOPED_TRACE(names[qsizetype(i)].toStdString());
        EXPECT_EQ(whole[i].name, names[qsizetype(i)]);
        TableStruct columns;
        IndexStruct indexes;
        ASSERT_TRUE(db().DatabaseTable_Columns(names[qsizetype(i)], &columns));
        ASSERT_TRUE(db().DatabaseTable_Indexes(names[qsizetype(i)], &indexes));
        EXPECT_EQ(whole[i].columns, columns);
        EXPECT_EQ(whole[i].indexes, indexes);
        // Expected for GOLA too, which has no AUTOID column at all.
        EXPECT_TRUE(whole[i].rowKeyIndexed); // made by the table engine
    }
    // In name order the tables are GOLA, MJESOVITA and SUSR, so [1] is the mixed one.
    ASSERT_EQ(whole.size(), 3u);
    EXPECT_EQ(whole[1].columns, mixed);
    EXPECT_EQ(whole[1].indexes, (IndexStruct{{u"MJESOVITA1"_s, u"M_TXT+M_INT"_s, false, true},
                                             {u"MJESOVITA2"_s, u"M_DATE"_s, false, false}}));

    // Ten times the tables: still one statement for the columns and one for the indexes.
    for (int year = 2015; year <= 2024; ++year)
        ASSERT_TRUE(db().DatabaseTable_Create(
            u"MJESOVITA"_s + QString::number(year), mixed,
            {{u"MJESOVITA"_s + QString::number(year) + u"1"_s, u"M_TXT+M_INT"_s, false, true}}));
    // Three tables plus ten for the years 2015 to 2024 make 13. The vector still held the first
    // three, so the read has to replace its content and not add to it.
    readWhole(&whole);
    EXPECT_EQ(statements, 2);
    EXPECT_EQ(whole.size(), 13u);
}

// Asks each engine for its plan, without running the statements, and checks that the statements
// recordsets and lists use go through an index. Changing a statement's form or the way tables are
// indexed can turn these reads into scans of whole tables.
TEST_P(DatabaseTables, a_row_is_found_and_keys_are_read_in_order_through_indexes)
{
    ASSERT_TRUE(db().DatabaseTable_Create(u"TKEY"_s,
                                          {{u"AUTOID"_s, TypeCode::Integer, 0, FieldAttr::Required},
                                           {u"X"_s, TypeCode::Text, 10, FieldAttr::Nullable},
                                           {u"Y"_s, TypeCode::Text, 10, FieldAttr::Nullable}},
                                          {{u"TKEY1"_s, u"X"_s, false, false}}));
    ASSERT_TRUE(db().Connection().transaction());
    // X takes 37 different values over 500 rows, so each value is shared by 13 or 14 rows and an
    // order by X needs the key to settle the ties.
    for (int i = 0; i < 500; ++i)
        exec(db(), u"INSERT INTO TKEY (X, Y) VALUES ('"_s + QString::number(i % 37) + u"', 'y')"_s);
    ASSERT_TRUE(db().Connection().commit());
    // The row key index is the engine's own, as the file engine's row id: not listed.
    IndexStruct indexes;
    ASSERT_TRUE(db().DatabaseTable_Indexes(u"TKEY"_s, &indexes));
    EXPECT_EQ(indexes, (IndexStruct{{u"TKEY1"_s, u"X"_s, false, false}}));
    // VACUUM cannot run inside a transaction, so it follows the commit. It also marks the pages as
    // visible to all, which PostgreSQL needs to answer from an index without visiting the table.
    if (server()) {
        // A table scan is then taken only where no index can serve at all.
        exec(db(), u"VACUUM ANALYZE TKEY"_s);
        // On so few rows the planner could prefer a scan even with a fitting index. The setting
        // lasts for this session.
        exec(db(), u"SET enable_seqscan = off"_s);
    }
    // PostgreSQL gives its plan as one text column; SQLite gives four, with the readable
    // description in the last.
    const auto plan = [&](const QString &statement) {
        QSqlQuery q(db().Connection());
        EXPECT_TRUE(q.exec((server() ? u"EXPLAIN "_s : u"EXPLAIN QUERY PLAN "_s) + statement))
            << q.lastError().text().toStdString();
        QStringList lines;
        while (q.next())
            lines << q.value(server() ? 0 : 3).toString();
        return lines.join(u'\n');
    };
    // As a recordset writes a row back, reads a page of rows by their keys, and reads the
    // keys of a list in its statement's order.
    const QString update = plan(u"UPDATE TKEY SET Y = 'z' WHERE AUTOID = 7 AND Y = 'y'"_s);
    const QString page = plan(u"SELECT * FROM (SELECT * FROM TKEY ORDER BY X) zq "
                              "WHERE zq.AUTOID IN (3, 70, 300)"_s);
    const QString keys = plan(u"SELECT zq.AUTOID FROM (SELECT * FROM TKEY ORDER BY X) zq"_s);
    // As a list that reads its keys as it needs them opens (its number of rows and largest
    // key), reads its last and its first page by their place, and then every key in its order.
    const QString count =
        plan(u"SELECT (SELECT MAX(AUTOID) FROM TKEY), (SELECT COUNT(*) FROM TKEY)"_s);
    // The last page is read as the first page of the reversed order. Both the column and the key
    // are turned round, otherwise tied rows would come in another order than in the list.
    const QString lastPage =
        plan(u"SELECT * FROM TKEY ORDER BY X DESC, TKEY.AUTOID DESC LIMIT 64"_s);
    const QString firstPage = plan(u"SELECT * FROM TKEY ORDER BY X, TKEY.AUTOID LIMIT 64"_s);
    const QString orderedKeys = plan(u"SELECT TKEY.AUTOID FROM TKEY ORDER BY X, TKEY.AUTOID"_s);
    if (server()) {
        for (const QString &p : {update, page, count}) {
            // The names are looked for in small letters because PostgreSQL folds unquoted names
            // that way.
            EXPECT_TRUE(p.contains(u"tkey_autoid_idx"_s)) << p.toStdString();
            EXPECT_FALSE(p.contains(u"Seq Scan"_s)) << p.toStdString();
        }
        // An index-only scan means that the index on X carries AUTOID too; with X alone the table
        // would have to be visited for each key.
        EXPECT_TRUE(keys.contains(u"Index Only Scan using tkey1"_s)) << keys.toStdString();
        // The index gives the order; the key sorts only the rows it ties on.
        for (const QString &p : {lastPage, firstPage})
            EXPECT_TRUE(p.contains(u"Index Scan Backward using tkey1"_s) ||
                        p.contains(u"Index Scan using tkey1"_s))
                << p.toStdString();
        EXPECT_TRUE(orderedKeys.contains(u"Index Only Scan using tkey1"_s))
            << orderedKeys.toStdString();
        for (const QString &p : {lastPage, firstPage, orderedKeys}) {
            EXPECT_FALSE(p.contains(u"Seq Scan"_s)) << p.toStdString();
            // Matches a plan line whose step is a full Sort. "Incremental Sort" does not match,
            // since there the word Sort follows neither the line's start nor the arrow; that step
            // sorts just the tied rows.
            EXPECT_FALSE(p.contains(QRegularExpression(u"(^|\\n)\\s*(->\\s*)?Sort  \\("_s)))
                << p.toStdString();
        }
    } else {
        // AUTOID is SQLite's own row id here, so finding a row by it needs no further index.
        for (const QString &p : {update, page})
            EXPECT_TRUE(p.contains(u"INTEGER PRIMARY KEY"_s)) << p.toStdString();
        // Each entry of a SQLite index ends with the row id, so TKEY1 on X already holds the
        // AUTOID and covers the statement.
        EXPECT_TRUE(keys.contains(u"COVERING INDEX TKEY1"_s)) << keys.toStdString();
        // The index gives the order with the key last: no sort of the table's rows.
        for (const QString &p : {lastPage, firstPage, orderedKeys}) {
            EXPECT_TRUE(p.contains(u"INDEX TKEY1"_s)) << p.toStdString();
            // SQLite names a temporary B-tree in the plan when it has to sort the rows itself.
            EXPECT_FALSE(p.contains(u"TEMP B-TREE"_s)) << p.toStdString();
        }
    }
}

// An order that names every column of a unique index over plain columns (not partial, not of
// expressions) holds every row apart, so a list's reads need no key after it; on the file
// engine they never do. An index made or dropped changes the table's structure stamp there.
TEST_P(DatabaseTables, unique_column_sets_are_those_of_unique_indexes_over_plain_columns)
{
    // TUNQ1 is the one declared unique index; TUNQ2 on C is not unique and must not be reported.
    ASSERT_TRUE(db().DatabaseTable_Create(
        u"TUNQ"_s,
        {{u"AUTOID"_s, TypeCode::Integer, 0, FieldAttr::Required},
         {u"A"_s, TypeCode::Text, 10, FieldAttr::Required},
         {u"B"_s, TypeCode::Integer, 0, FieldAttr::Required},
         {u"C"_s, TypeCode::Text, 10, FieldAttr::Nullable}},
        {{u"TUNQ1"_s, u"A+B"_s, false, true}, {u"TUNQ2"_s, u"C"_s, false, false}}));
    const SqlDialect &dialect = db().dialect();
    QSqlDatabase connection = db().Connection();
    // Sorted, so that the comparison does not depend on the order in which the indexes are found.
    const auto sets = [&] {
        std::vector<QStringList> found = dialect.uniqueColumnSets(connection, u"TUNQ"_s);
        std::sort(found.begin(), found.end());
        return found;
    };
    if (!server()) {
        EXPECT_TRUE(sets().empty());
        return;
    }
    const QString made = dialect.structureStamp(connection, u"TUNQ"_s);
    // The rows differ in B, so TUNQ1 accepts them although A is equal without regard to case. Both
    // have 'x' in C, which makes the unique index on C fail further down.
    exec(db(), u"INSERT INTO TUNQ (A, B, C) VALUES ('ab', 1, 'x'), ('AB', 2, 'x')"_s);
    // Partial: it leaves out the rows with 'x', so it can be built over the duplicates but says
    // nothing about them.
    exec(db(), u"CREATE UNIQUE INDEX TUNQ3 ON TUNQ (C) WHERE C <> 'x'"_s);
    // Its second part is an expression and not a column, so it must not be reported as a set of B
    // and C.
    exec(db(), u"CREATE UNIQUE INDEX TUNQ4 ON TUNQ (B, lower(C))"_s);
    // Case-sensitive on a case-blind column: 'ab' and 'AB' tie in an order by A.
    exec(db(), u"CREATE UNIQUE INDEX TUNQ5 ON TUNQ (A text_ops)"_s);
    // A build that failed on duplicates leaves its index behind, invalid.
    QSqlQuery failed(connection);
    EXPECT_FALSE(failed.exec(u"CREATE UNIQUE INDEX CONCURRENTLY TUNQ6 ON TUNQ (C)"_s));
    // Of all the unique indexes two remain: the declared one over A and B, and the engine's own on
    // AUTOID.
    EXPECT_EQ(sets(), (std::vector<QStringList>{{u"A"_s, u"B"_s}, {u"AUTOID"_s}}));
    const QString indexed = dialect.structureStamp(connection, u"TUNQ"_s);
    EXPECT_NE(indexed, made);
    // Dropping the index must take its set away and change the stamp again, so that a set
    // remembered under the old stamp is not used any more.
    exec(db(), u"DROP INDEX TUNQ1"_s);
    EXPECT_EQ(sets(), (std::vector<QStringList>{{u"AUTOID"_s}}));
    EXPECT_NE(dialect.structureStamp(connection, u"TUNQ"_s), indexed);
}

// The two date codes mean the same column, so comparing a file definition with a server one gives
// no difference in either direction. No connection is opened; the comparison needs just the
// definitions.
TEST(DatabaseStructureCompare, date_column_that_differs_only_in_its_code_is_no_change)
{
    SyLibClsDataBase db;
    const TableStruct file = {{u"D"_s, TypeCode::DateFile, 0, FieldAttr::Nullable}};
    const TableStruct server = {{u"D"_s, TypeCode::DateServer, 0, FieldAttr::Nullable}};
    EXPECT_EQ(db.DatabaseTable_NewStructure2024(file, server), QString());
    EXPECT_EQ(db.DatabaseTable_NewStructure2024(server, file), QString());
}

// Parameterised tests run only when their suite is instantiated, so the tests of this fixture
// depend on this line.
ZORVU_ENGINE_TESTS(DatabaseTables);

} // namespace
