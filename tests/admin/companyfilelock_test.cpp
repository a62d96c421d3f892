// Who else holds a company file, as a compaction sees it: another user account of the machine,
// a workstation that reached the file through a link, another computer on a network folder.

#include <admin/engine/databasecompaction.h>
#include <admin/engine/databaserestore.h>
#include <admin/engine/partialfiles.h>

#include <core/engine/appservices.h>
#include <core/engine/companylock.h>
#include <core/engine/companyopening.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/faultdisk.h>
#include <support/otherprogram.h>
#include <support/testsupport.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {
namespace {

void pointAtFolder(core::SyLibClsDataBase &db, const QString &folder)
{
    db.DatabasePath = folder;
    db.DatabaseName = u"VORAK.MDB"_s;
}

QVariant lockTestValue(core::SyLibClsDataBase &db, const QString &sql)
{
    QSqlQuery q(db.Connection());
    if (!q.exec(sql) || !q.next())
        return u"<%1>"_s.arg(q.lastError().text());
    return q.value(0);
}

bool lockTestRun(core::SyLibClsDataBase &db, const QString &sql)
{
    QSqlQuery q(db.Connection());
    const bool done = q.exec(sql);
    EXPECT_TRUE(done) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return done;
}

unsigned fileRights(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// The process's company database at `folder`, with the table PART.
core::SyLibClsDataBase &openLockTestCompany(test::TestServices &t, const QString &folder)
{
    core::AppServices &app = t.services();
    app.CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
    pointAtFolder(*app.CompanyDatabase, folder);
    EXPECT_TRUE(app.CompanyDatabase->Connection_Open());
    app.CurrentCompany->CompanyPath = folder;
    app.CurrentCompany->CompanyNaz = u"Abc d.o.o."_s;
    return *app.CompanyDatabase;
}

CompactionOutcome compactNow(core::SyLibClsDataBase &db)
{
    return compactFileDatabase(db, [](const QString &) {});
}

// The other user account's side: opens the company of `folder`. Refused, it says why; open,
// it saves row 100, says so, waits for a line and saves row 101.
constexpr char kOtherUserCompany[] = "ZORVU_TEST_OTHER_USER_COMPANY";

[[noreturn]] void workAsOtherUser()
{
    test::TestServices t;
    core::SyLibClsDataBase db;
    pointAtFolder(db, qEnvironmentVariable(kOtherUserCompany));
    if (!core::openDatabase(db, nullptr)) {
        std::printf("refused %s\n", db.openRefusal().toUtf8().constData());
        std::fflush(stdout);
        ::_exit(0);
    }
    QSqlQuery q(db.Connection());
    const bool first = q.exec(u"INSERT INTO PART (A) VALUES (100)"_s);
    std::printf("open\n");
    std::fflush(stdout);
    char line[16];
    const bool told = std::fgets(line, sizeof line, stdin) != nullptr;
    const bool second = q.exec(u"INSERT INTO PART (A) VALUES (101)"_s);
    db.Connection_Close();
    ::_exit(first && told && second ? 0 : 5);
}

TEST(CompanyFileLock, another_user_account_shares_the_lock_or_is_refused_and_no_row_is_lost)
{
    if (qEnvironmentVariableIsSet(kOtherUserCompany))
        workAsOtherUser();
    QString why;
    const QStringList asOther = test::otherUserCommand(&why);
    if (asOther.isEmpty())
        GTEST_SKIP() << why.toStdString();
    test::TestServices t;
    // A company folder both accounts may work in, its file readable and writable by all (so are
    // SQLite's files beside it, made with the file's rights).
    const QString folder = t.programFolder() + u"/Abc"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(t.programFolder()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    {
        QFile made(folder + u"/VORAK.MDB"_s);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder + u"/VORAK.MDB"_s).constData(), 0666), 0);
    core::SyLibClsDataBase &company = openLockTestCompany(t, folder);
    ASSERT_TRUE(lockTestRun(company, u"CREATE TABLE PART (A INTEGER)"_s));
    ASSERT_TRUE(lockTestRun(company, u"INSERT INTO PART (A) VALUES (1)"_s));
    const QString lock = core::CompanyLock::lockFilePath(folder + u"/VORAK.MDB"_s);
    EXPECT_EQ(fileRights(lock), 0666u);

    // A lock file an earlier version made is the first user's alone: the other account is
    // refused, naming it, and never works on unlocked.
    company.Connection_Close();
    ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0600), 0);
    {
        QProcess refused;
        test::startThisTestAgain(refused, {{QString::fromLatin1(kOtherUserCompany), folder}},
                                 asOther);
        ASSERT_TRUE(refused.waitForFinished(60000));
        const QString said = QString::fromUtf8(refused.readAllStandardOutput());
        EXPECT_EQ(refused.exitCode(), 0) << refused.readAllStandardError().toStdString();
        EXPECT_TRUE(said.contains(u"\nrefused Datoteku zaključavanja baze podataka "_s + lock +
                                  u" nije moguće"_s))
            << said.toStdString();
    }

    // The owner's next opening gives the lock file the database's rights: the other account
    // shares the company, and a compaction meanwhile is refused.
    ASSERT_TRUE(company.Connection_Open());
    EXPECT_EQ(fileRights(lock), 0666u);
    QProcess other;
    test::startThisTestAgain(other, {{QString::fromLatin1(kOtherUserCompany), folder}}, asOther);
    QByteArray said;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            while (other.canReadLine() && said != "open\n")
                said = other.readLine(); // past the test framework's own lines
            return said == "open\n" || other.state() == QProcess::NotRunning;
        },
        std::chrono::seconds(60)));
    ASSERT_EQ(said, QByteArray("open\n")) << other.readAll().toStdString();
    const CompactionOutcome outcome = compactNow(company);
    EXPECT_FALSE(outcome.compacted);
    EXPECT_EQ(outcome.message, DatabaseHeldOpenText);
    EXPECT_TRUE(outcome.reopened);
    other.write("\n");
    ASSERT_TRUE(other.waitForFinished(60000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    EXPECT_EQ(
        lockTestValue(company, u"SELECT GROUP_CONCAT(A) FROM (SELECT A FROM PART ORDER BY A)"_s)
            .toString(),
        u"1,100,101"_s);
    EXPECT_EQ(lockTestValue(company, u"PRAGMA integrity_check"_s).toString(), u"ok"_s);

    // Once it has closed, the compaction puts in place a file the other account may still open
    // and lock: the database's rights and the lock file's stay as they were.
    const CompactionOutcome compacted = compactNow(company);
    EXPECT_TRUE(compacted.compacted) << compacted.message.toStdString();
    ASSERT_TRUE(compacted.reopened);
    EXPECT_EQ(fileRights(folder + u"/VORAK.MDB"_s), 0666u);
    EXPECT_EQ(fileRights(lock), 0666u);
}

TEST(CompanyFileLock, a_company_opened_through_a_link_to_its_file_keeps_a_compaction_out)
{
    test::TestServices t;
    const QString folder = t.programFolder() + u"/Abc"_s;
    core::SyLibClsDataBase &company = openLockTestCompany(t, folder);
    ASSERT_TRUE(lockTestRun(company, u"CREATE TABLE PART (A INTEGER)"_s));
    ASSERT_TRUE(lockTestRun(company, u"INSERT INTO PART (A) VALUES (1)"_s));
    const QString linked = t.programFolder() + u"/Veza"_s;
    ASSERT_TRUE(QDir().mkpath(linked));
    ASSERT_TRUE(QFile::link(folder + u"/VORAK.MDB"_s, linked + u"/VORAK.MDB"_s));
    core::SyLibClsDataBase workstation;
    pointAtFolder(workstation, linked);
    ASSERT_TRUE(workstation.Connection_Open());

    const CompactionOutcome outcome = compactNow(company);
    EXPECT_FALSE(outcome.compacted);
    EXPECT_EQ(outcome.message, DatabaseHeldOpenText);
    EXPECT_FALSE(QFileInfo::exists(folder + u"/VORAK.BAK"_s));
    ASSERT_TRUE(lockTestRun(workstation, u"INSERT INTO PART (A) VALUES (2)"_s));
    workstation.Connection_Close();
    EXPECT_EQ(lockTestValue(company, u"SELECT COUNT(*) FROM PART"_s).toInt(), 2);
}

// Two mounts of one folder stand for two computers: the second one's restore and compaction
// find the first one's use record and leave the file alone.
TEST(CompanyFileLock, a_restore_and_a_compaction_on_another_computer_are_refused_while_held)
{
    test::TestServices t;
    QTemporaryDir dir;
    test::FaultDisk one(dir.filePath(u"share"_s), dir.filePath(u"one"_s));
    if (!one.unavailable().isEmpty())
        GTEST_SKIP() << one.unavailable().toStdString();
    test::FaultDisk two(dir.filePath(u"share"_s), dir.filePath(u"two"_s));
    ASSERT_TRUE(two.unavailable().isEmpty()) << two.unavailable().toStdString();
    core::SyLibClsDataBase first;
    pointAtFolder(first, one.folder() + u"/Abc"_s);
    ASSERT_TRUE(first.Connection_Open());
    ASSERT_TRUE(lockTestRun(first, u"CREATE TABLE PART (A INTEGER)"_s));
    ASSERT_TRUE(lockTestRun(first, u"INSERT INTO PART (A) VALUES (1), (2)"_s));
    // A company's own tables, and a copy of it to restore.
    for (const QString &table : {u"SUSR (A INTEGER)"_s, u"SCFG (A INTEGER)"_s,
                                 u"DCFG (DCFG_FIRMA_NAZ TEXT, DCFG_FIRMA_OIB TEXT)"_s})
        ASSERT_TRUE(lockTestRun(first, u"CREATE TABLE "_s + table));
    const QString source = t.programFolder() + u"/izvor.MDB"_s;
    ASSERT_TRUE(lockTestRun(first, u"VACUUM INTO '"_s + source + u"'"_s));

    core::AppServices &app = t.services();
    app.CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
    pointAtFolder(*app.CompanyDatabase, two.folder() + u"/Abc"_s);
    app.CurrentCompany->CompanyNaz = u"Abc d.o.o."_s;
    EXPECT_EQ(restoreFileDatabase(source, [](const QString &) {}), RestoreEnd::Stopped);
    // Nothing asked or copied; the second computer's company cannot open again meanwhile.
    EXPECT_EQ(t.messages().prompts(), (QStringList{DatabaseHeldOpenText, ReopenFailedText}));
    const CompactionOutcome outcome = compactNow(*app.CompanyDatabase);
    EXPECT_FALSE(outcome.compacted);
    EXPECT_EQ(outcome.message, DatabaseHeldOpenText);
    EXPECT_FALSE(outcome.reopened) << "the first computer still holds it";
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"share/Abc/VORAK.BAK"_s)));

    ASSERT_TRUE(lockTestRun(first, u"INSERT INTO PART (A) VALUES (3)"_s));
    EXPECT_EQ(lockTestValue(first, u"SELECT SUM(A) FROM PART"_s).toInt(), 6);
    EXPECT_EQ(lockTestValue(first, u"PRAGMA integrity_check"_s).toString(), u"ok"_s);

    // Once the first has closed, the second computer compacts and keeps the company its own.
    first.Connection_Close();
    const CompactionOutcome alone = compactNow(*app.CompanyDatabase);
    EXPECT_TRUE(alone.compacted) << alone.message.toStdString();
    ASSERT_TRUE(alone.reopened);
    EXPECT_EQ(lockTestValue(*app.CompanyDatabase, u"SELECT SUM(A) FROM PART"_s).toInt(), 6);
    EXPECT_EQ(lockTestValue(*app.CompanyDatabase, u"PRAGMA journal_mode"_s).toString(),
              u"delete"_s);
    EXPECT_FALSE(first.Connection_Open()) << "the record is the second one's";
}

// The computer that holds the folder opens the company by its local path, a workstation through
// the share: a restore or a compaction on either side is refused while the other side holds the
// company, and every row the other saves stays.
TEST(CompanyFileLock, a_restore_and_a_compaction_on_either_side_of_a_share_are_refused_while_held)
{
    test::runOtherProgramIfAsked();
    test::TestServices t;
    QTemporaryDir dir;
    test::FaultDisk mount(dir.filePath(u"share"_s), dir.filePath(u"mount"_s));
    if (!mount.unavailable().isEmpty())
        GTEST_SKIP() << mount.unavailable().toStdString();
    const QString local = dir.filePath(u"share/Abc"_s);
    const QString remote = mount.folder() + u"/Abc"_s;
    // The company, and a copy of it to restore.
    const QString source = t.programFolder() + u"/izvor.MDB"_s;
    {
        core::SyLibClsDataBase made;
        pointAtFolder(made, local);
        ASSERT_TRUE(made.Connection_Open());
        for (const QString &table :
             {u"PART (A INTEGER)"_s, u"SUSR (A INTEGER)"_s, u"SCFG (A INTEGER)"_s,
              u"DCFG (DCFG_FIRMA_NAZ TEXT, DCFG_FIRMA_OIB TEXT)"_s})
            ASSERT_TRUE(lockTestRun(made, u"CREATE TABLE "_s + table));
        ASSERT_TRUE(lockTestRun(made, u"VACUUM INTO '"_s + source + u"'"_s));
    }
    core::AppServices &app = t.services();
    app.CurrentCompany->CompanyNaz = u"Abc d.o.o."_s;
    struct Sides
    {
        const char *what;
        QString holds;
        QString steps;
    };
    int rows = 0;
    for (const Sides &sides : {Sides{"a workstation holds it", remote, local},
                               Sides{"the folder's computer holds it", local, remote}}) {
        SCOPED_TRACE(sides.what);
        test::OtherProgram other(sides.holds);
        ASSERT_EQ(other.next(), u"open"_s);
        other.send(u"run 50"_s);
        app.CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
        pointAtFolder(*app.CompanyDatabase, sides.steps);
        t.messages().shown.clear();
        EXPECT_EQ(restoreFileDatabase(source, [](const QString &) {}), RestoreEnd::Stopped);
        EXPECT_EQ(t.messages().prompts(), (QStringList{DatabaseHeldOpenText, ReopenFailedText}));
        const CompactionOutcome outcome = compactNow(*app.CompanyDatabase);
        EXPECT_FALSE(outcome.compacted);
        EXPECT_EQ(outcome.message, DatabaseHeldOpenText);
        EXPECT_FALSE(QFileInfo::exists(local + u"/VORAK.BAK"_s));
        EXPECT_EQ(other.next(), u"ran 50"_s);
        EXPECT_EQ(other.ask(u"save 1"_s), u"saved 1"_s);
        EXPECT_EQ(other.ask(u"close"_s), u"closed"_s);
        rows += 51;
        EXPECT_EQ(test::valueInDatabaseFile(local + u"/VORAK.MDB"_s, u"SELECT COUNT(*) FROM PART"_s)
                      .toInt(),
                  rows);
        EXPECT_EQ(test::valueInDatabaseFile(local + u"/VORAK.MDB"_s, u"PRAGMA integrity_check"_s)
                      .toString(),
                  u"ok"_s);
    }
}

// While a compaction or a restore of the folder's own computer has the company closed, the
// step's record keeps a workstation out: the workstation's opening midway is refused naming that
// computer, and the step goes to its end with every row.
TEST(CompanyFileLock, a_step_of_the_folder_s_computer_keeps_a_workstation_out_midway)
{
    test::TestServices t;
    QTemporaryDir dir;
    test::FaultDisk mount(dir.filePath(u"share"_s), dir.filePath(u"mount"_s));
    if (!mount.unavailable().isEmpty())
        GTEST_SKIP() << mount.unavailable().toStdString();
    const QString local = dir.filePath(u"share/Abc"_s);
    core::SyLibClsDataBase &company = openLockTestCompany(t, local);
    for (const QString &table :
         {u"PART (A INTEGER)"_s, u"SUSR (A INTEGER)"_s, u"SCFG (A INTEGER)"_s,
          u"DCFG (DCFG_FIRMA_NAZ TEXT, DCFG_FIRMA_OIB TEXT)"_s})
        ASSERT_TRUE(lockTestRun(company, u"CREATE TABLE "_s + table));
    ASSERT_TRUE(lockTestRun(company, u"INSERT INTO PART (A) VALUES (1)"_s));
    const QString source = t.programFolder() + u"/izvor.MDB"_s;
    ASSERT_TRUE(lockTestRun(company, u"VACUUM INTO '"_s + source + u"'"_s));
    auto noHook = qScopeGuard([] { setMaintenanceStepHook({}); });
    struct Step
    {
        const char *what;
        MaintenanceStep midway;
        std::function<bool()> run; // true when the step said it was done
    };
    const std::vector<Step> steps{
        {"compaction", MaintenanceStep::SafetyCopyWritten,
         [&] { return compactNow(*t.services().CompanyDatabase).compacted; }},
        {"restore", MaintenanceStep::RestoreCopyWritten,
         [&] {
             return restoreFileDatabase(source, [](const QString &) {}) == RestoreEnd::Restored;
         }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        core::SyLibClsDataBase workstation;
        pointAtFolder(workstation, mount.folder() + u"/Abc"_s);
        std::optional<bool> cameIn;
        setMaintenanceStepHook([&](MaintenanceStep reached, const QString &) {
            if (reached == step.midway && !cameIn)
                cameIn = workstation.Connection_Open();
        });
        t.answer({core::ResultYes});
        EXPECT_TRUE(step.run()) << t.messages().prompts().join(u'|').toStdString();
        setMaintenanceStepHook({});
        ASSERT_TRUE(cameIn.has_value()) << "the step never came midway";
        EXPECT_FALSE(*cameIn);
        EXPECT_TRUE(workstation.openRefusal().contains(u"upravo koristi program na računalu "_s))
            << workstation.openRefusal().toStdString();
        EXPECT_FALSE(QFileInfo::exists(local + u"/VORAK.MDB.inuse"_s)) << "the step's record went";
        ASSERT_TRUE(t.services().CompanyDatabase->isOpen());
        EXPECT_EQ(
            lockTestValue(*t.services().CompanyDatabase, u"SELECT SUM(A) FROM PART"_s).toInt(), 1);
        // Open again on the folder's computer: the workstation is refused by its log now.
        EXPECT_FALSE(workstation.Connection_Open());
        EXPECT_EQ(workstation.openRefusal(),
                  core::CompanyLock::folderComputerText(workstation.databaseFilePath()));
    }
}

// A company file the disk fails to read is said as one that cannot be opened, not as one
// another workstation holds: closing the others would not help.
TEST(CompanyFileLock, a_compaction_of_a_file_that_cannot_be_read_says_so)
{
    test::TestServices t;
    QTemporaryDir dir;
    test::FaultDisk disk(dir.filePath(u"share"_s), dir.filePath(u"mount"_s));
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    core::SyLibClsDataBase &company = openLockTestCompany(t, disk.folder() + u"/Abc"_s);
    ASSERT_TRUE(lockTestRun(company, u"CREATE TABLE PART (A INTEGER)"_s));
    ASSERT_TRUE(lockTestRun(company, u"INSERT INTO PART (A) VALUES (1)"_s));
    const QByteArray before = test::readFileBytes(dir.filePath(u"share/Abc/VORAK.MDB"_s));

    disk.fail(test::FaultDisk::Op::Read, u"Abc/VORAK.MDB"_s, -1, EIO);
    const CompactionOutcome outcome = compactNow(company);
    EXPECT_FALSE(outcome.compacted);
    EXPECT_EQ(outcome.message, u"Datoteku baze podataka "_s + disk.folder() +
                                   u"/Abc/VORAK.MDB nije moguće otvoriti."_s);
    EXPECT_GT(disk.failuresGiven(test::FaultDisk::Op::Read), 0);
    disk.clear();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"share/Abc/VORAK.BAK"_s)));
    EXPECT_EQ(test::readFileBytes(dir.filePath(u"share/Abc/VORAK.MDB"_s)), before);
    ASSERT_TRUE(company.isOpen() || company.Connection_Open());
    EXPECT_EQ(lockTestValue(company, u"SELECT COUNT(*) FROM PART"_s).toInt(), 1);
}

} // namespace
} // namespace zorvu::admin
