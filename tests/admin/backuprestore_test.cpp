#include <admin/engine/databasebackup.h>
#include <admin/engine/databasecompaction.h>
#include <admin/engine/databasecopy.h>
#include <admin/engine/databasereading.h>
#include <admin/engine/databaserestore.h>
#include <admin/engine/servertools.h>
#include <admin/engine/yearextraction.h>
#include <admin/forms/adminentries.h>

#include <company/engine/companycreate.h>

#include <schema/engine/tablecatalogue.h>

#include <core/engine/appinfo.h>
#include <core/engine/companylock.h>
#include <core/engine/companyopening.h>
#include <core/engine/entryregistry.h>
#include <core/engine/heldfiles.h>
#include <core/engine/identifiers.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/textfiles.h>
#include <core/forms/mainzorvu.h>

#include <support/enginefixture.h>
#include <support/faultdisk.h>
#include <support/smalldisk.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <zip.h>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>

using namespace zorvu;
using namespace zorvu::admin;
using namespace Qt::Literals::StringLiterals;
using test::ModalDriver;

namespace {

const QDateTime Opened(QDate(2024, 1, 31), QTime(14, 22, 33));

const QString HeldOpenText =
    u"Za izvođenje ove operacije potrebno je ekskluzivno otvaranje baze,\r\n"
    u"koje nije moguće napraviti jer je netko drugi već drži otvorenom.\r\n"
    u"Zatvorite bazu na drugim mjestima i ponovite operaciju!"_s;

template <typename W = QLineEdit> W *find(QWidget *form, const QString &name)
{
    W *w = form->findChild<W *>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

void typeInto(QWidget *form, const QString &name, const QString &text)
{
    test::typeInto(find(form, name), text);
}

void click(QWidget *form, const QString &name)
{
    QTest::mouseClick(find<QAbstractButton>(form, name), Qt::LeftButton);
}

void closeIfOpen(QWidget *w)
{
    if (w->isVisible())
        QTest::keyClick(w, Qt::Key_Escape);
}

// The permission bits of a file or folder (0600: the owner's alone); -1 when it is missing.
int modeOf(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The process's umask for the object's life: a file made without a mode of its own is then
// readable by every user, as on most systems.
class OpenUmask
{
public:
    OpenUmask()
        : m_previous(::umask(022))
    {}
    ~OpenUmask() { ::umask(m_previous); }
    OpenUmask(const OpenUmask &) = delete;
    OpenUmask &operator=(const OpenUmask &) = delete;

private:
    mode_t m_previous;
};

// What a run leaves only while it runs, all of it named with the program's mark: partial
// files, libzip's and SQLite's files beside one, hidden work folders.
bool isRunLeftover(const QString &name)
{
    return name.contains(u".zorvu-"_s);
}

// The run leftovers in `folder`, with their permission bits ("name 600").
QStringList leftoversIn(const QString &folder)
{
    QStringList found;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot))
        if (isRunLeftover(name))
            found << name + u' ' + QString::number(modeOf(folder + u'/' + name), 8);
    return found;
}

QStringList archiveNames(const QString &archive)
{
    QStringList names;
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        names << QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0));
    zip_discard(zip);
    return names;
}

TEST(BackupNames, generated_name_target_folder_and_zip_rule)
{
    EXPECT_EQ(backupFileName(u"/firme/Abc"_s, false, Opened), u"ABC_20240131_142233.MDB"_s);
    EXPECT_EQ(backupFileName(u"C:\\FIRME\\Abc\\"_s, true, Opened), u"ABC_20240131_142233.BAK"_s);
    const QString name = u"ABC_20240131_142233.MDB"_s;
    EXPECT_EQ(openingBackupTarget(QString(), u"/home/z"_s, name),
              u"/home/z/Backup/ABC_20240131_142233.MDB"_s);
    // The recorded folder is kept as it was written: another case is another folder here.
    EXPECT_EQ(openingBackupTarget(u"/tmp/Bk/x.MDB"_s, u"/home/z"_s, name),
              u"/tmp/Bk/ABC_20240131_142233.MDB"_s);
    EXPECT_EQ(openingBackupTarget(u"D:\\Kopije\\x.MDB"_s, u"/home/z"_s, name),
              u"D:\\Kopije\\ABC_20240131_142233.MDB"_s);
    EXPECT_EQ(chosenBackupTarget(QString(), u"/home/z"_s, name),
              u"/home/z/Backup/ABC_20240131_142233.MDB"_s);
    EXPECT_EQ(chosenBackupTarget(u"/mnt/usb/"_s, u"/home/z"_s, name),
              u"/mnt/usb/ABC_20240131_142233.MDB"_s);

    QString target = u"/b/ABC.MDB"_s;
    for (int click = 1; click <= 5; ++click) {
        target = applyZipExtension(target, click % 2 == 1);
        EXPECT_FALSE(target.contains(u".ZIP.ZIP"_s));
    }
    EXPECT_EQ(target, u"/b/ABC.MDB.ZIP"_s);
    EXPECT_EQ(applyZipExtension(target, false), u"/b/ABC.MDB"_s);
    EXPECT_EQ(applyZipExtension(u"  x.zip "_s, true), u"x.zip.ZIP"_s);
    EXPECT_EQ(applyZipExtension(u"   "_s, true), QString());
    EXPECT_EQ(applyZipExtension(QString(), false), QString());
}

TEST(BackupNames, the_recorded_date_reads_in_its_written_and_older_forms)
{
    const struct
    {
        const char16_t *stored, *shown;
    } cases[] = {
        {u"31.01.2024", u"31.01.2024"},
        {u"1.2.2024", u"01.02.2024"},
        {u"31.01.24", u"31.01.2024"},
        {u"31.01.2024.", u"31.01.2024"},
        {u"2024-01-31", u"31.01.2024"},
        {u"danas", u""},
        {u"17 Dec 2026", u""},
        {u"12/17/2026", u""},
        {u"", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(backupDateText(QString::fromUtf16(c.stored)), QString::fromUtf16(c.shown))
            << QString::fromUtf16(c.stored).toStdString();
}

// A backup, a restore, a compaction or a year extraction that a test runs in a child process
// (this program again, the same test) and kills at a chosen step, as a crash or a power cut
// would stop it.
constexpr char KillRunVariable[] = "ZORVU_TEST_KILL_RUN";         // "<run> <step>", step -1: none
constexpr char KillCompanyVariable[] = "ZORVU_TEST_KILL_COMPANY"; // company folder, or catalog
// Backup target, restore source, or the year file of an extraction of 2023.
constexpr char KillPathVariable[] = "ZORVU_TEST_KILL_PATH";
constexpr char KillHomeVariable[] = "ZORVU_TEST_KILL_HOME"; // the program folder

// The step of a run is a MaintenanceStep, of an extraction an ExtractionStep.
enum class KilledRun { Backup, Zip, Restore, Compaction, Extraction };

// In a child process, opens the company its parent names (KillCompanyVariable) with the
// parent's program folder (KillHomeVariable); ends the process when it does not open. Whether
// it is a server's.
bool openParentsCompany(core::AppServices &app)
{
    app.programFolder = qEnvironmentVariable(KillHomeVariable);
    const QString company = qEnvironmentVariable(KillCompanyVariable);
    app.CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
    core::SyLibClsDataBase &db = *app.CompanyDatabase;
    const bool server = !company.startsWith(u'/');
    if (server) {
        const std::optional<test::PgServer> pg = test::testPgServer();
        if (!pg)
            ::_exit(4);
        db.DatabaseProvider = u"MSSQL"_s;
        db.DatabaseDataSource = pg->host + u':' + QString::number(pg->port);
        db.DatabaseInitCatalog = company;
        db.DatabaseUser = pg->user;
        db.DatabasePass = pg->password;
        setServerToolFolder(qEnvironmentVariable("ZORVU_TEST_PG_BIN"));
    } else {
        db.DatabasePath = company;
        db.DatabaseName = u"VORAK.MDB"_s;
    }
    if (!db.Connection_Open())
        ::_exit(5);
    return server;
}

[[noreturn]] void runUntilKilled()
{
    test::TestServices t;
    const bool server = openParentsCompany(t.services());
    core::SyLibClsDataBase &db = *t.services().CompanyDatabase;
    const QStringList run = qEnvironmentVariable(KillRunVariable).split(u' ');
    const auto kind = KilledRun(run.value(0).toInt());
    const int step = run.value(1).toInt();
    const QString company = qEnvironmentVariable(KillCompanyVariable);
    const QString path = qEnvironmentVariable(KillPathVariable);
    if (kind == KilledRun::Extraction) {
        t.services().CurrentCompany->CompanyGod = u"2024"_s;
        ExtractionEvents events;
        events.reached = [step](ExtractionStep reached) {
            if (int(reached) == step)
                ::raise(SIGKILL);
        };
        RunExtraction(db, path, u"2023"_s, u"2023"_s, false, events);
        ::_exit(3);
    }
    setMaintenanceStepHook([step](MaintenanceStep reached, const QString &) {
        if (int(reached) == step)
            ::raise(SIGKILL);
    });
    t.answer({core::ResultYes});
    if (kind == KilledRun::Compaction) {
        compactFileDatabase(db, [](const QString &) {});
    } else if (kind == KilledRun::Restore) {
        if (server)
            restoreServerDatabase(path, company, Opened, [](const QString &) {});
        else
            restoreFileDatabase(path, [](const QString &) {});
    } else {
        const bool zip = kind == KilledRun::Zip;
        (void)(server ? backupServerDatabase(path, zip) : backupFileDatabase(path, zip));
    }
    // The step never came: the parent sees an ordinary exit and fails.
    ::_exit(3);
}

// A restore through the form in a child process (this program again, the same test), so that
// its time and its peak memory are its own: the source named by BoundedSourceVariable typed,
// the target named by BoundedTargetVariable typed (unset: left as the form proposes it),
// "&Start" clicked once, every question given its default answer. It writes BoundedMark, the
// milliseconds the click took, the milliseconds of processor time it spent and the kilobytes its
// peak memory grew by, then a line with the messages it showed, each ended by a record
// separator.
constexpr char BoundedSourceVariable[] = "ZORVU_TEST_BOUNDED_SOURCE";
constexpr char BoundedTargetVariable[] = "ZORVU_TEST_BOUNDED_TARGET";
// Where its figures begin, after what the test framework writes.
constexpr char BoundedMark[] = "\x1d"
                               "bounded ";

long peakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The processor time this process and the programs it ran and waited for (a server's tool)
// have spent so far, their own and the system's for them.
qint64 processorMs()
{
    qint64 spent = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        for (const timeval &t : {usage.ru_utime, usage.ru_stime})
            spent += qint64(t.tv_sec) * 1000 + t.tv_usec / 1000;
    }
    return spent;
}

// What a test of the restore's bounds allows above the program's own limits, so that a machine
// loaded many times over fails none: the click's processor time beyond SourceProcessorTime (the
// rest of the click), its clock beyond SourceReadingTime, and the wait for a child's answer
// (its start too).
constexpr std::chrono::milliseconds ProcessorRoom{1000};
constexpr std::chrono::milliseconds ClockRoom{5000};
constexpr std::chrono::milliseconds ChildWait = SourceReadingTime + std::chrono::seconds(45);

[[noreturn]] void restoreOnce()
{
    test::TestServices t;
    openParentsCompany(t.services());
    installAdminEntries();
    const QString source = qEnvironmentVariable(BoundedSourceVariable);
    qint64 took = -1;
    qint64 spent = -1;
    long grownKb = -1;
    const ModalDriver dialog(u"sy_dbret"_s, [&](QWidget *w) {
        typeInto(w, u"tdbt_old_file"_s, source);
        if (qEnvironmentVariableIsSet(BoundedTargetVariable))
            typeInto(w, u"tdbt_new_file"_s, qEnvironmentVariable(BoundedTargetVariable));
        const long before = peakMemoryKb();
        const qint64 processorBefore = processorMs();
        QElapsedTimer clock;
        clock.start();
        click(w, u"cmdb_start"_s);
        took = clock.elapsed();
        spent = processorMs() - processorBefore;
        grownKb = peakMemoryKb() - before;
        closeIfOpen(w);
    });
    core::EntryRegistry::instance().call({u"sy_dbret.Form_Init"_s, {}});
    QByteArray out = BoundedMark + QByteArray::number(took) + ' ' + QByteArray::number(spent) +
                     ' ' + QByteArray::number(qlonglong(grownKb)) + '\n';
    for (const QString &prompt : t.messages().prompts())
        out += prompt.toUtf8() + '\x1e';
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
    std::_Exit(dialog.done() ? 0 : 6);
}

// A workstation in a child process (this program again, the same test): it opens the SQLite
// file named by WorkstationFileVariable as the program opens a database, saves the row of the
// number WorkstationRowVariable into its table W, writes WorkstationSaved and keeps the file open
// until a line (or the end) comes on its input; then it closes the file and ends.
constexpr char WorkstationFileVariable[] = "ZORVU_TEST_WORKSTATION_FILE";
constexpr char WorkstationRowVariable[] = "ZORVU_TEST_WORKSTATION_ROW";
constexpr char WorkstationSaved[] = "\x1dsaved\n";

[[noreturn]] void workstationSaves()
{
    test::TestServices t;
    const QFileInfo file(qEnvironmentVariable(WorkstationFileVariable));
    core::SyLibClsDataBase db;
    db.DatabasePath = file.absolutePath();
    db.DatabaseName = file.fileName();
    if (!db.Connection_Open())
        std::_Exit(5);
    {
        QSqlQuery save(db.Connection());
        if (!save.prepare(u"INSERT INTO W VALUES (?)"_s))
            std::_Exit(6);
        save.addBindValue(qEnvironmentVariableIntValue(WorkstationRowVariable));
        if (!save.exec())
            std::_Exit(6);
    }
    std::fputs(WorkstationSaved, stdout);
    std::fflush(stdout);
    char line[16];
    (void)!std::fgets(line, sizeof line, stdin);
    db.Connection_Close();
    std::_Exit(0);
}

// The statements that make a company's tables of users and of settings keys, and its settings
// table (the columns the restore reads).
const QStringList UsersAndKeysTables{
    u"CREATE TABLE SUSR (SUSR_LOG VARCHAR(20))"_s,
    u"CREATE TABLE SCFG (SCFG_SIFRA VARCHAR(20), SCFG_VALUE VARCHAR(250))"_s};
const QString SettingsTable = u"CREATE TABLE DCFG (DCFG_SIF VARCHAR(10), DCFG_FIRMA_NAZ "
                              u"VARCHAR(80), DCFG_FIRMA_OIB VARCHAR(40))"_s;

// The files and folders in `folder` with their sizes ("name size").
QStringList namesAndSizesIn(const QString &folder)
{
    QStringList names;
    for (const QFileInfo &f : QDir(folder).entryInfoList(
             QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        names << f.fileName() + u' ' + QString::number(f.size());
    return names;
}

// The bytes this process has read and written so far through the system ("rchar", "wchar" of
// /proc/self/io); -1 when it cannot be told.
qint64 bytesOfThisProcess(const QByteArray &field)
{
    QFile io(u"/proc/self/io"_s);
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().toLongLong();
    return -1;
}

// How many times `file` is opened, by this program or another, while `run` runs.
int openingsOf(const QString &file, const std::function<void()> &run)
{
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    // Each opening is followed by its closing: events alike in a row would count as one.
    EXPECT_GE(inotify_add_watch(watch, QFile::encodeName(file).constData(),
                                IN_OPEN | IN_CLOSE_NOWRITE | IN_CLOSE_WRITE),
              0);
    run();
    int openings = 0;
    alignas(inotify_event) char events[64 * 1024];
    for (ssize_t got; (got = ::read(watch, events, sizeof events)) > 0;)
        for (ssize_t at = 0; at < got;) {
            inotify_event event{};
            std::memcpy(&event, events + at, sizeof event);
            openings += (event.mask & IN_OPEN) != 0 ? 1 : 0;
            at += ssize_t(sizeof(inotify_event) + event.len);
        }
    ::close(watch);
    return openings;
}

// A SQLite database file made of `statements`.
void makeSqliteDatabase(const QString &file, const QStringList &statements)
{
    const QString name = u"izvor"_s;
    {
        QSqlDatabase made = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        made.setDatabaseName(file);
        ASSERT_TRUE(made.open());
        for (const QString &statement : statements) {
            QSqlQuery q(made);
            ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
        }
    }
    QSqlDatabase::removeDatabase(name);
}

// A copy `copy` of the SQLite database `live` taken while a connection writes to it, as a
// company folder copied from a working workstation (or left by a crash) holds it: the file with
// what was written into it before, and beside it `<copy>-wal`, the log holding what `inLog`
// committed since, none of it in the file.
void copyWhileWriting(const QString &live, const QString &copy, const QStringList &inLog)
{
    const QString name = u"pisac"_s;
    {
        QSqlDatabase writer = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        writer.setDatabaseName(live);
        ASSERT_TRUE(writer.open());
        for (const QString &statement :
             QStringList{u"PRAGMA journal_mode = WAL"_s, u"PRAGMA wal_checkpoint(TRUNCATE)"_s,
                         u"PRAGMA wal_autocheckpoint = 0"_s} +
                 inLog) {
            QSqlQuery q(writer);
            ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
        }
        ASSERT_GT(QFileInfo(live + u"-wal"_s).size(), 0);
        for (const QString &side : {QString(), u"-wal"_s})
            ASSERT_TRUE(QFile::copy(live + side, copy + side)) << (copy + side).toStdString();
    }
    QSqlDatabase::removeDatabase(name);
}

// Sets the size of the database in pages that the last frame of the write-ahead log `log`
// claims, with the checksums that frame then needs: a log whose every frame is sound, made to
// make its database as large as it says once folded.
void claimPagesInLog(const QString &log, quint32 pages)
{
    QByteArray bytes = test::readFileBytes(log);
    ASSERT_GT(bytes.size(), 32);
    const auto word = [&](qsizetype at, bool bigEndian) {
        const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
        return bigEndian ? quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3]
                         : quint32(b[3]) << 24 | quint32(b[2]) << 16 | quint32(b[1]) << 8 | b[0];
    };
    const auto put = [&](qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char(value >> (24 - 8 * i));
    };
    // The mark's last bit tells the order in which the checksums read their words.
    const bool bigEndianSums = (word(0, true) & 1) != 0;
    const qsizetype pageSize = word(8, true);
    const qsizetype frameSize = 24 + pageSize;
    const qsizetype frames = (bytes.size() - 32) / frameSize;
    ASSERT_GT(frames, 0);
    const qsizetype last = 32 + (frames - 1) * frameSize;
    ASSERT_NE(word(last + 4, true), 0u) << "the last frame ends a transaction";
    put(last + 4, pages);
    // Each frame's sums go on from those of the frame before it (the head's, for the first),
    // over the first half of its own head and its page.
    const qsizetype before = frames > 1 ? last - frameSize + 16 : 24;
    quint32 s1 = word(before, true);
    quint32 s2 = word(before + 4, true);
    const auto sum = [&](qsizetype from, qsizetype count) {
        for (qsizetype at = from; at < from + count; at += 8) {
            s1 += word(at, bigEndianSums) + s2;
            s2 += word(at + 4, bigEndianSums) + s1;
        }
    };
    sum(last, 8);
    sum(last + 24, pageSize);
    put(last + 16, s1);
    put(last + 20, s2);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The question a file restore asks before it copies.
const QString CopyQuestionText =
    u"Ova operacija kopira bazu podataka preko postojeće baze podataka.\r\n"
    u"Prije izvođenja ove operacije obvezno napravite arhivu postojeće baze podataka "
    u"(backup)!\r\nNastavak kopiranja?\r\n"_s;

// The open company "Abc" of working year 2024: on the file engine the file Abc/VORAK.MDB of
// the program folder, on the server a second connection to the test's catalog; the company's
// own tables, its settings row naming it, a table BCKT of two rows; the backup clock at
// 31.01.2024 14:22:33 and the main window with the entries.
class BackupRestoreTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet(KillRunVariable))
            runUntilKilled();
        if (qEnvironmentVariableIsSet(BoundedSourceVariable))
            restoreOnce();
        if (qEnvironmentVariableIsSet(WorkstationFileVariable))
            workstationSaves();
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &app = services().services();
        m_companyPath = services().programFolder() + u"/Abc"_s;
        QDir().mkpath(m_companyPath);
        app.CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
        if (server()) {
            m_catalog = db().DatabaseInitCatalog.toLower();
            ASSERT_TRUE(openSecondConnection(company()));
            setServerToolFolder(qEnvironmentVariable("ZORVU_TEST_PG_BIN"));
        } else {
            company().DatabasePath = m_companyPath;
            company().DatabaseName = u"VORAK.MDB"_s;
            ASSERT_TRUE(company().Connection_Open());
        }
        core::SyLibClsCompany &c = *app.CurrentCompany;
        c.CompanyPath = m_companyPath;
        c.CompanyNaz = u"Abc d.o.o."_s;
        c.CompanyGod = u"2024"_s;
        ASSERT_TRUE(c.WriteFirma(m_companyPath));
        for (const QString &statement : UsersAndKeysTables + QStringList{SettingsTable})
            exec(company(), statement);
        exec(company(), u"INSERT INTO DCFG VALUES ('1', 'Abc d.o.o.', '12345678903')"_s);
        exec(company(), u"CREATE TABLE BCKT (A INTEGER, B VARCHAR(20))"_s);
        exec(company(), u"INSERT INTO BCKT VALUES (1, 'jedan'), (2, 'dva')"_s);
        setBackupClock([] { return Opened; });
        installAdminEntries();
        m_window = std::make_unique<core::mainzorvu>();
        m_window->RefreshCompanyState();
    }

    void TearDown() override
    {
        setBackupClock({});
        setServerToolFolder(QString());
        setMaintenanceStepHook({});
        m_window.reset();
        if (core::AppServices::exists() && core::app().CompanyDatabase)
            core::app().CompanyDatabase->Connection_Close();
        if (m_makesCatalogs)
            dropCopies();
        dropDerivedCatalogs();
        EngineTest::TearDown();
    }

    // A catalog name of this test's own: the test's catalog followed by `suffix`.
    QString derived(const QString &suffix) { return m_catalog + suffix; }

    // A new catalog of this test's own (derived) made of `statements`; its name.
    QString makeCatalog(const QString &suffix, const QStringList &statements)
    {
        const QString catalog = derived(suffix);
        exec(admin(), u"CREATE DATABASE "_s + catalog);
        const std::unique_ptr<core::SyLibClsDataBase> made = serverObject(catalog);
        EXPECT_TRUE(made->Connection_Open());
        for (const QString &statement : statements)
            exec(*made, statement);
        made->Connection_Close();
        return catalog;
    }

    // The dump of such a catalog in the program folder, named after it; its path.
    QString dumpOf(const QString &suffix, const QStringList &statements)
    {
        const QString catalog = makeCatalog(suffix, statements);
        const std::unique_ptr<core::SyLibClsDataBase> made = serverObject(catalog);
        const QString file = home() + u'/' + catalog + u".BAK"_s;
        EXPECT_TRUE(
            runServerTool(u"pg_dump"_s, *made,
                          {u"--format=custom"_s, u"--file="_s + file, u"--dbname="_s + catalog})
                .ok());
        return file;
    }

    // The catalogs named after the test's catalog (derived, and what restores made of them).
    void dropDerivedCatalogs()
    {
        if (m_catalog.isEmpty())
            return;
        QStringList names;
        QSqlQuery list(admin().Connection());
        list.prepare(u"SELECT datname FROM pg_database WHERE starts_with(datname, ?)"_s);
        list.addBindValue(derived(u"_"_s));
        if (list.exec())
            while (list.next())
                names << list.value(0).toString();
        for (const QString &name : std::as_const(names)) {
            QSqlQuery q(admin().Connection());
            q.exec(u"ALTER DATABASE \""_s + name + u"\" IS_TEMPLATE false"_s);
            q.exec(u"DROP DATABASE IF EXISTS \""_s + name + u"\" WITH (FORCE)"_s);
        }
    }

    // Runs `run` in a child process that is killed at `step` (-1: the test kills it itself,
    // once `whileRunning` holds); true when it was killed.
    bool killedAt(KilledRun run, int step, const QString &path, const QString &companyAt,
                  const std::function<bool()> &whileRunning = {})
    {
        QProcess child;
        if (!startThisTest(
                child, companyAt,
                {{KillRunVariable, QString::number(int(run)) + u' ' + QString::number(step)},
                 {KillPathVariable, path}}))
            return false;
        if (whileRunning) {
            const bool reached = test::waitUntil(whileRunning, std::chrono::seconds(60));
            child.kill();
            if (!reached)
                ADD_FAILURE() << "the child never reached the awaited point";
        }
        if (!child.waitForFinished(120000))
            return false;
        const bool killed = child.exitStatus() == QProcess::CrashExit;
        if (!killed)
            ADD_FAILURE() << "the child was not killed (exit " << child.exitCode()
                          << "): " << child.readAllStandardOutput().toStdString();
        return killed;
    }

    // Starts this test again in `child`, on the company at `companyAt` (its folder, or its
    // catalog) and this program folder, with the variables `more`.
    bool startThisTest(QProcess &child, const QString &companyAt,
                       const std::vector<std::pair<const char *, QString>> &more)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(KillCompanyVariable), companyAt);
        env.insert(QString::fromLatin1(KillHomeVariable), home());
        for (const auto &[name, value] : more)
            env.insert(QString::fromLatin1(name), value);
        child.setProcessEnvironment(env);
        const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
        child.start(QCoreApplication::applicationFilePath(),
                    {u"--gtest_filter="_s + QString::fromLatin1(info->test_suite_name()) + u'.' +
                     QString::fromLatin1(info->name())});
        return child.waitForStarted();
    }

    // Starts workstationSaves in `child` on the database file `file` with the row `row`, and
    // waits until it has saved it.
    void startWorkstation(QProcess &child, const QString &file, int row)
    {
        ASSERT_TRUE(startThisTest(
            child, m_companyPath,
            {{WorkstationFileVariable, file}, {WorkstationRowVariable, QString::number(row)}}));
        QByteArray said;
        // A wait on the child, not a pause: a loaded machine starts a program slowly.
        ASSERT_TRUE(test::waitUntil(
            [&] {
                said += child.readAllStandardOutput();
                return said.contains(WorkstationSaved) || child.state() == QProcess::NotRunning;
            },
            std::chrono::seconds(60)));
        ASSERT_TRUE(said.contains(WorkstationSaved))
            << "exit " << child.exitCode() << ": " << said.toStdString();
    }

    // Lets the workstation in `child` close its file, and waits until it has ended.
    static void closeWorkstation(QProcess &child)
    {
        child.write("\n");
        child.closeWriteChannel();
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
    }

    // What restoreOnce did with `source` in a child process on the open company; a child still
    // reading after half a minute is killed and gives nothing.
    struct BoundedRestore
    {
        qint64 milliseconds = -1;
        qint64 processorMilliseconds = -1;
        long grownKb = -1;
        QStringList prompts;
    };
    BoundedRestore restoreInChild(const QString &source)
    {
        QProcess child;
        if (!startRestoreChild(child, source))
            return {};
        return finishedRestore(child);
    }

    // Starts restoreOnce of `source` in `child`, on the company at `companyAt` (empty: the open
    // one), with the target `target` typed (empty: as the form proposes it).
    bool startRestoreChild(QProcess &child, const QString &source,
                           const QString &companyAt = QString(), const QString &target = QString())
    {
        std::vector<std::pair<const char *, QString>> more{{BoundedSourceVariable, source}};
        if (!target.isEmpty())
            more.emplace_back(BoundedTargetVariable, target);
        return startThisTest(child,
                             !companyAt.isEmpty() ? companyAt
                             : server()           ? m_catalog
                                                  : m_companyPath,
                             more);
    }

    // What the restoreOnce in `child` did, once it ended.
    BoundedRestore finishedRestore(QProcess &child)
    {
        BoundedRestore done;
        // A child that has ended already is not waited for (nor would it be). The wait leaves
        // the reading's clock limit its room on a loaded machine, and the child's start too.
        if (child.state() != QProcess::NotRunning &&
            !child.waitForFinished(int(ChildWait.count()))) {
            child.kill();
            child.waitForFinished();
            return done;
        }
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        const QByteArray all = child.readAllStandardOutput();
        const qsizetype mark = all.indexOf(BoundedMark);
        if (mark < 0)
            return done;
        const QByteArray out = all.mid(mark + qsizetype(std::strlen(BoundedMark)));
        const qsizetype end = out.indexOf('\n');
        const QList<QByteArray> figures = out.left(end).split(' ');
        if (end < 0 || figures.size() != 3)
            return done;
        done.milliseconds = figures.at(0).toLongLong();
        done.processorMilliseconds = figures.at(1).toLongLong();
        done.grownKb = figures.at(2).toLong();
        for (const QByteArray &prompt : out.mid(end + 1).split('\x1e'))
            if (!prompt.isEmpty())
                done.prompts << QString::fromUtf8(prompt);
        return done;
    }

    // What the catalog `catalog` holds: the company it names and its rows of BCKT ("?" for what
    // cannot be read).
    QString holds(const QString &catalog)
    {
        const std::unique_ptr<core::SyLibClsDataBase> read = serverObject(catalog);
        if (!read->Connection_Open())
            return u"?"_s;
        const core::Result<CompanyIdentity> named = companyIdentity(read->Connection());
        const QString held =
            (named ? named.value().name : u"?"_s) + u' ' + QString::number(count(*read, u"BCKT"_s));
        read->Connection_Close();
        return held;
    }

    core::SyLibClsDataBase &company() { return *services().services().CompanyDatabase; }

    // A restore through its form as the menu opens it: `source` typed (and the target `target`
    // where one is given), "&Start" clicked once; the messages it showed.
    QStringList restoreThroughForm(const QString &source, const QString &target = QString())
    {
        services().messages().shown.clear();
        const ModalDriver dialog(u"sy_dbret"_s, [&](QWidget *w) {
            typeInto(w, u"tdbt_old_file"_s, source);
            if (!target.isEmpty())
                typeInto(w, u"tdbt_new_file"_s, target);
            click(w, u"cmdb_start"_s);
            closeIfOpen(w);
        });
        trigger(u"mnuFirma_Baza_Restore"_s);
        EXPECT_TRUE(dialog.done());
        return prompts();
    }

    // The image database, kept apart by the settings (VORAKDIMG.MDB beside the company file),
    // opened as the program opens it.
    core::SyLibClsDataBase &imageDatabaseKeptApart()
    {
        auto &app = services().services();
        app.settings.ScfgVorakdimg = 1;
        app.ImageDatabase = std::make_unique<core::SyLibClsDataBase>();
        core::configureDerivedDatabase(*app.ImageDatabase, company(), u"DIMG"_s);
        app.ImageDatabase->Connection_Open();
        return *app.ImageDatabase;
    }
    QStringList prompts() { return services().messages().prompts(); }
    QString home() { return services().programFolder(); }
    QString backupFolder() { return home() + u"/Backup"_s; }

    void trigger(const QString &action)
    {
        QAction *a = m_window->findChild<QAction *>(action);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled()) << action.toStdString();
        a->trigger();
    }

    core::SyLibClsCompany recorded()
    {
        core::SyLibClsCompany read;
        EXPECT_TRUE(read.GetFirma(m_companyPath, QString()));
        return read;
    }

    QStringList catalogs(const QString &like)
    {
        QStringList names;
        QSqlQuery q(admin().Connection());
        q.prepare(u"SELECT datname FROM pg_database WHERE datname LIKE ? ORDER BY datname"_s);
        q.addBindValue(like);
        EXPECT_TRUE(q.exec());
        while (q.next())
            names << q.value(0).toString();
        return names;
    }

    // The catalogs the server restore makes; only the test that makes them drops them, since
    // the tests of one server run side by side.
    void dropCopies()
    {
        m_makesCatalogs = true;
        for (const QString &catalog :
             {u"acme_copy"_s, u"acme_copy_bak_20240131142233"_s, u"acme_copy_new_20240131142233"_s,
              u"acme_copy_bak_20240131142234"_s, u"acme_copy_new_20240131142234"_s}) {
            QSqlQuery q(admin().Connection());
            q.exec(u"DROP DATABASE IF EXISTS "_s + catalog + u" WITH (FORCE)"_s);
        }
    }

    QString m_companyPath;
    QString m_catalog; // server engine: the test's own catalog
    bool m_makesCatalogs = false;
    std::unique_ptr<core::mainzorvu> m_window;
};

TEST_P(BackupRestoreTest, the_toolbar_backup_holds_rows_still_in_the_log_and_is_recorded)
{
    if (server())
        GTEST_SKIP() << "the file engine's copy";
    // Rows another connection has just committed stand in the write-ahead log, not yet in
    // the file a plain copy would take.
    core::SyLibClsDataBase writer;
    ASSERT_TRUE(test::openLike(writer, company()));
    exec(writer, u"INSERT INTO BCKT VALUES (3, 'tri'), (4, 'četiri')"_s);
    ASSERT_GT(QFileInfo(company().databaseFilePath() + u"-wal"_s).size(), 0);

    const QString target = backupFolder() + u"/ABC_20240131_142233.MDB"_s;
    const ModalDriver dialog(u"sy_dbbck"_s, [&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"Kreiranje sigurnosne kopije (backup)"_s);
        EXPECT_EQ(find(w, u"tdbt_bck_file"_s)->text(), target);
        EXPECT_FALSE(find<QCheckBox>(w, u"chkb_bck_zip"_s)->isChecked());
        EXPECT_EQ(find<QLabel>(w, u"Label_details_bckdate"_s)->text(), QString());
        click(w, u"cmdb_start"_s);
        EXPECT_EQ(find<QLabel>(w, u"Label_details_bckdate"_s)->text(), u"31.01.2024"_s);
        EXPECT_EQ(find<QLabel>(w, u"label_details_bckfile"_s)->text(), target);
        closeIfOpen(w);
    });
    trigger(u"Tb32Backup"_s);
    EXPECT_TRUE(dialog.done());
    EXPECT_EQ(prompts(), QStringList{BackupDoneText});
    EXPECT_TRUE(checkDatabaseFile(target).ok());
    core::SyLibClsDataBase copy;
    copy.DatabasePath = backupFolder();
    copy.DatabaseName = u"ABC_20240131_142233.MDB"_s;
    ASSERT_TRUE(copy.Connection_Open());
    EXPECT_EQ(count(copy, u"BCKT"_s), 4);
    EXPECT_EQ(recorded().CompanyBckDate, u"31.01.2024"_s);
    EXPECT_EQ(recorded().CompanyBckFile, target);

    // The next opening proposes the folder of the recorded backup.
    services().services().CurrentCompany->CompanyBckFile = home() + u"/bk/x.MDB"_s;
    const ModalDriver again(u"sy_dbbck"_s, [&](QWidget *w) {
        EXPECT_EQ(find(w, u"tdbt_bck_file"_s)->text(), home() + u"/bk/ABC_20240131_142233.MDB"_s);
        closeIfOpen(w);
    });
    trigger(u"mnuFirma_Baza_Backup"_s);
}

// The wizard records its day as the last backup in the form the backup writes, so the backup
// window shows it as a date; the date a backup records reads back once the company is read again.
TEST_P(BackupRestoreTest, the_last_backup_date_reads_back_in_the_form_it_was_written)
{
    if (server())
        GTEST_SKIP() << "the file engine's copy";
    company::NewCompany d;
    d.header.CompanyNaz = u"Nova d.o.o."_s;
    d.header.CompanyOib = u"12345678903"_s;
    d.basePath = home();
    d.folder = u"Nova"_s;
    core::SyLibClsCompany made;
    const company::CompanyCreateOutcome outcome = company::createNewCompany(
        d, home(), home(), QDateTime(QDate(2024, 1, 30), QTime(9, 0)), made);
    ASSERT_TRUE(outcome.ok()) << outcome.userText.toStdString() << outcome.detail.toStdString();
    const QString folder = home() + u"/Nova"_s;
    core::SyLibClsCompany &current = *services().services().CurrentCompany;
    ASSERT_TRUE(current.GetFirma(folder, QString()));
    EXPECT_EQ(current.CompanyBckDate, u"30.01.2024"_s);

    const auto shownDate = [&](const std::function<void(QWidget *)> &more) {
        QString shown = u"<none>"_s;
        const ModalDriver dialog(u"sy_dbbck"_s, [&](QWidget *w) {
            shown = find<QLabel>(w, u"Label_details_bckdate"_s)->text();
            more(w);
            closeIfOpen(w);
        });
        trigger(u"mnuFirma_Baza_Backup"_s);
        EXPECT_TRUE(dialog.done());
        return shown;
    };
    EXPECT_EQ(shownDate([](QWidget *w) {
                  click(w, u"cmdb_start"_s);
                  EXPECT_EQ(find<QLabel>(w, u"Label_details_bckdate"_s)->text(), u"31.01.2024"_s);
              }),
              u"30.01.2024"_s);
    EXPECT_EQ(prompts(), QStringList{BackupDoneText});

    ASSERT_TRUE(current.GetFirma(folder, QString()));
    EXPECT_EQ(current.CompanyBckDate, u"31.01.2024"_s);
    EXPECT_EQ(shownDate([](QWidget *) {}), u"31.01.2024"_s);
}

TEST_P(BackupRestoreTest, the_zip_box_packs_the_databases_kept_apart_under_their_own_names)
{
    if (server())
        GTEST_SKIP() << "the file engine's archive";
    core::SyLibClsDataBase &image = imageDatabaseKeptApart();
    ASSERT_TRUE(image.isOpen());
    exec(image, u"CREATE TABLE DIMG (A INTEGER)"_s);

    const QString target = backupFolder() + u"/ABC_20240131_142233.MDB.ZIP"_s;
    const ModalDriver dialog(u"sy_dbbck"_s, [&](QWidget *w) {
        auto *box = find<QCheckBox>(w, u"chkb_bck_zip"_s);
        auto *file = find(w, u"tdbt_bck_file"_s);
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(file->text(), target);
        for (int i = 0; i < 5; ++i) {
            click(w, u"chkb_bck_zip"_s);
            EXPECT_FALSE(file->text().contains(u".ZIP.ZIP"_s));
        }
        EXPECT_FALSE(box->isChecked());
        EXPECT_EQ(file->text(), backupFolder() + u"/ABC_20240131_142233.MDB"_s);
        typeInto(w, u"tdbt_bck_file"_s, backupFolder() + u"/x.zip"_s);
        click(w, u"chkb_bck_zip"_s);
        EXPECT_EQ(file->text(), backupFolder() + u"/x.zip.ZIP"_s);
        click(w, u"chkb_bck_zip"_s);
        typeInto(w, u"tdbt_bck_file"_s, backupFolder() + u"/ABC_20240131_142233.MDB"_s);
        click(w, u"chkb_bck_zip"_s);
        click(w, u"cmdb_start"_s);
        closeIfOpen(w);
    });
    EXPECT_TRUE(core::EntryRegistry::instance().call({u"sy_dbbck.Form_Init"_s, {}}));
    EXPECT_EQ(prompts(), QStringList{BackupDoneText});
    EXPECT_EQ(archiveNames(target), (QStringList{u"VORAK.MDB"_s, u"VORAKDIMG.MDB"_s}));
    EXPECT_FALSE(QFileInfo::exists(backupFolder() + u"/x.zip.ZIP"_s));
}

TEST_P(BackupRestoreTest, a_database_kept_apart_but_missing_stops_the_plain_copy_too)
{
    if (server())
        GTEST_SKIP() << "the file engine's files";
    auto &app = services().services();
    app.settings.ScfgVorakdimg = 1;
    app.ImageDatabase = std::make_unique<core::SyLibClsDataBase>();
    core::configureDerivedDatabase(*app.ImageDatabase, company(), u"DIMG"_s);
    const QString image = app.ImageDatabase->databaseFilePath();
    ASSERT_FALSE(QFileInfo::exists(image));

    const QString target = backupFolder() + u"/ABC_20240131_142233.MDB"_s;
    const ModalDriver dialog(u"sy_dbbck"_s, [&](QWidget *w) {
        click(w, u"chkb_bck_zip"_s);
        EXPECT_EQ(find(w, u"tdbt_bck_file"_s)->text(), target);
        click(w, u"cmdb_start"_s);
        closeIfOpen(w);
    });
    trigger(u"mnuFirma_Baza_Backup"_s);
    EXPECT_TRUE(dialog.done());
    EXPECT_EQ(prompts(), QStringList{u"Baza podataka: "_s + image + u" nije pronađena!"_s});
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(recorded().CompanyBckFile, QString());
}

TEST_P(BackupRestoreTest, a_failed_backup_says_so_and_records_nothing)
{
    core::SyLibClsDataBase &helper = *services().services().TempDatabase;
    ASSERT_TRUE(helper.isOpen());
    exec(helper, u"CREATE TABLE W (A INTEGER)"_s);
    exec(helper, u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    const QByteArray helperFile = test::readFileBytes(helper.databaseFilePath());
    const QString options = core::app().programFolder + u"/Options.dat"_s;
    {
        QFile made(options);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly) && made.write("[Options]\n") == 10);
    }
    const ModalDriver dialog(u"sy_dbbck"_s, [&](QWidget *w) {
        QApplication::setActiveWindow(w);
        typeInto(w, u"tdbt_bck_file"_s, QString());
        click(w, u"chkb_bck_zip"_s);
        EXPECT_EQ(find(w, u"tdbt_bck_file"_s)->text(), QString());
        click(w, u"chkb_bck_zip"_s);
        click(w, u"cmdb_start"_s);
        EXPECT_EQ(QApplication::focusWidget(), find(w, u"tdbt_bck_file"_s));
        typeInto(w, u"tdbt_bck_file"_s, home() + u"/nema/kopija.MDB"_s);
        click(w, u"cmdb_start"_s);
        if (!server()) {
            // The company's own file as the target: its open connection would go on writing
            // to a file that no longer has a name.
            typeInto(w, u"tdbt_bck_file"_s, company().databaseFilePath());
            click(w, u"cmdb_start"_s);
        }
        // So would the connection of any other database the program has open: the helper file
        // PELSI.MDB on either engine.
        typeInto(w, u"tdbt_bck_file"_s, helper.databaseFilePath());
        click(w, u"cmdb_start"_s);
        // Nor is one of the program's own files written over: the workstation's options.
        typeInto(w, u"tdbt_bck_file"_s, options);
        click(w, u"cmdb_start"_s);
        EXPECT_EQ(find<QLabel>(w, u"Label_details_bckdate"_s)->text(), QString());
        closeIfOpen(w);
    });
    const QByteArray companyFile =
        server() ? QByteArray() : test::readFileBytes(company().databaseFilePath());
    EXPECT_TRUE(core::EntryRegistry::instance().call({u"sy_dbbck.Form_Init"_s, {}}));
    EXPECT_TRUE(test::readFileBytes(helper.databaseFilePath()) == helperFile);
    exec(helper, u"INSERT INTO W VALUES (1)"_s);
    EXPECT_EQ(test::valueInDatabaseFile(helper.databaseFilePath(), u"SELECT A FROM W"_s), 1);
    // Each refusal of a file the program holds names it and says why.
    const auto refused = [](const QString &file) {
        const core::Status fit = core::checkWriteTarget(file);
        EXPECT_FALSE(fit.ok()) << file.toStdString();
        EXPECT_TRUE(fit.ok() || fit.failure().userText.contains(file)) << file.toStdString();
        return fit.ok() ? QString() : BackupFailedText + u"\r\n"_s + fit.failure().userText;
    };
    QStringList failures{BackupFailedText, BackupFailedText};
    if (!server())
        failures << refused(company().databaseFilePath());
    failures << refused(helper.databaseFilePath()) << refused(options);
    EXPECT_EQ(test::readFileBytes(options), QByteArray("[Options]\n"));
    if (!server()) {
        EXPECT_TRUE(test::readFileBytes(company().databaseFilePath()) == companyFile);
        exec(company(), u"INSERT INTO BCKT VALUES (3, 'tri')"_s);
        core::SyLibClsDataBase reader;
        ASSERT_TRUE(test::openLike(reader, company()));
        EXPECT_EQ(count(reader, u"BCKT"_s), 3);
    }
    EXPECT_EQ(prompts(), failures);
    EXPECT_EQ(recorded().CompanyBckDate, QString());
    EXPECT_EQ(recorded().CompanyBckFile, QString());
    EXPECT_EQ(QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The backup is made, but the disk of the company's header file is full: the header keeps its
// bytes, the company its former record, and the backup says that its record failed and why,
// not that it ended well.
TEST_P(BackupRestoreTest, a_backup_whose_record_finds_the_disk_full_says_so_and_keeps_the_header)
{
    test::SmallDisk disk(home() + u"/Glava"_s);
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    core::SyLibClsCompany &c = *services().services().CurrentCompany;
    c.CompanyPath = disk.folder();
    c.CompanyBckDate = u"30.01.2024"_s;
    c.CompanyBckFile = home() + u"/stara.MDB"_s;
    ASSERT_TRUE(c.WriteFirma(disk.folder()));
    const QString header = disk.folder() + u"/Details.stf"_s;
    const QByteArray before = test::readFileBytes(header);
    ASSERT_TRUE(disk.fill());

    QString target;
    const ModalDriver dialog(u"sy_dbbck"_s, [&](QWidget *w) {
        target = find(w, u"tdbt_bck_file"_s)->text();
        click(w, u"cmdb_start"_s);
        EXPECT_EQ(find<QLabel>(w, u"Label_details_bckdate"_s)->text(), u"30.01.2024"_s);
        EXPECT_EQ(find<QLabel>(w, u"label_details_bckfile"_s)->text(), c.CompanyBckFile);
        closeIfOpen(w);
    });
    trigger(u"mnuFirma_Baza_Backup"_s);
    EXPECT_TRUE(dialog.done());
    EXPECT_EQ(prompts(), QStringList{BackupNotRecordedText.arg(target) + u"\r\n"_s +
                                     core::HeaderNotWrittenText + u"\r\nDatoteku "_s + header +
                                     u" nije moguće zapisati!\r\n"_s + core::DiskFullText});
    EXPECT_TRUE(QFileInfo(target).isFile());
    EXPECT_EQ(test::readFileBytes(header), before);
    EXPECT_EQ(c.CompanyBckDate, u"30.01.2024"_s);
    EXPECT_EQ(c.CompanyBckFile, home() + u"/stara.MDB"_s);
}

// The backup is made, but the company's header file cannot be read when its record is
// written: the other sections would be lost with it, so nothing is written, and the backup
// says that its record failed because the file could not be read.
TEST_P(BackupRestoreTest, a_backup_whose_record_cannot_read_the_header_says_so_and_keeps_it)
{
    if (server())
        GTEST_SKIP() << "the header file is the same on both engines";
    test::FaultDisk disk(home() + u"/GlavaIspod"_s, home() + u"/Glava"_s);
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    core::SyLibClsCompany &c = *services().services().CurrentCompany;
    c.CompanyPath = disk.folder();
    c.CompanyNaz = u"Glava d.o.o."_s;
    c.CompanyBckDate = u"30.01.2024"_s;
    ASSERT_TRUE(c.WriteFirma(disk.folder()));
    const QString header = disk.folder() + u"/Details.stf"_s;
    const QString beneath = disk.source() + u"/Details.stf"_s;
    const QByteArray before = test::readFileBytes(beneath);
    disk.fail(test::FaultDisk::Op::Read, u"Details.stf"_s, -1, EIO);

    QString target;
    const ModalDriver dialog(u"sy_dbbck"_s, [&](QWidget *w) {
        target = find(w, u"tdbt_bck_file"_s)->text();
        click(w, u"cmdb_start"_s);
        closeIfOpen(w);
    });
    trigger(u"mnuFirma_Baza_Backup"_s);
    EXPECT_TRUE(dialog.done());
    EXPECT_GE(disk.failuresGiven(test::FaultDisk::Op::Read), 1);
    disk.clear();
    EXPECT_EQ(prompts(), QStringList{BackupNotRecordedText.arg(target) + u"\r\n"_s +
                                     core::HeaderNotWrittenText + u"\r\nDatoteku "_s + header +
                                     u" nije moguće pročitati."_s});
    EXPECT_TRUE(QFileInfo(target).isFile());
    EXPECT_EQ(test::readFileBytes(beneath), before);
    EXPECT_EQ(c.CompanyBckDate, u"30.01.2024"_s);
    EXPECT_TRUE(
        test::readFileBytes(services().services().ErrorLog->LogFile()).contains("Input/output"));
}

// A backup is on the disk before it is said done: a copy or an archive whose flush to the disk
// fails (a disk that fails it as the copy or the archive is finished) is a failed backup, and
// nothing stays under its name.
TEST_P(BackupRestoreTest, a_backup_whose_flush_to_the_disk_fails_leaves_nothing_under_its_name)
{
    if (server())
        GTEST_SKIP() << "the file engine's copy and archive";
    test::FaultDisk disk(home() + u"/ispod"_s, home() + u"/usb"_s);
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    for (const bool zip : {false, true}) {
        SCOPED_TRACE(zip ? "archive" : "copy");
        // The partial file of what is finished last: the copy itself, or the archive.
        const MaintenanceStep finished =
            zip ? MaintenanceStep::ArchiveWriting : MaintenanceStep::CopyWritten;
        setMaintenanceStepHook([&](MaintenanceStep step, const QString &partial) {
            if (step == finished)
                disk.fail(test::FaultDisk::Op::Fsync, QFileInfo(partial).fileName(), -1, EIO);
        });
        const QString target = disk.folder() + (zip ? u"/ABC.MDB.ZIP"_s : u"/ABC.MDB"_s);
        services().messages().shown.clear();
        const ModalDriver dialog(u"sy_dbbck"_s, [&](QWidget *w) {
            if (zip)
                click(w, u"chkb_bck_zip"_s);
            typeInto(w, u"tdbt_bck_file"_s, target);
            click(w, u"cmdb_start"_s);
            EXPECT_EQ(find<QLabel>(w, u"Label_details_bckdate"_s)->text(), QString());
            closeIfOpen(w);
        });
        trigger(u"mnuFirma_Baza_Backup"_s);
        EXPECT_TRUE(dialog.done());
        EXPECT_EQ(prompts(), QStringList{BackupFailedText});
        EXPECT_GT(disk.failuresGiven(test::FaultDisk::Op::Fsync), 0);
        EXPECT_EQ(QDir(disk.folder())
                      .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
        EXPECT_EQ(recorded().CompanyBckFile, QString());
        disk.clear();
    }
}

// A backup into a folder whose disk is full says that the disk is full, and leaves nothing.
TEST_P(BackupRestoreTest, a_backup_into_a_full_disk_says_the_disk_is_full)
{
    test::SmallDisk disk(home() + u"/usb"_s);
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    ASSERT_TRUE(disk.fill());
    const QStringList before = namesAndSizesIn(disk.folder());
    const ModalDriver dialog(u"sy_dbbck"_s, [&](QWidget *w) {
        typeInto(w, u"tdbt_bck_file"_s, disk.folder() + (server() ? u"/ABC.BAK"_s : u"/ABC.MDB"_s));
        click(w, u"cmdb_start"_s);
        closeIfOpen(w);
    });
    trigger(u"mnuFirma_Baza_Backup"_s);
    EXPECT_TRUE(dialog.done());
    EXPECT_EQ(prompts(), QStringList{BackupFailedText + u"\r\n"_s + core::DiskFullText});
    EXPECT_EQ(namesAndSizesIn(disk.folder()), before);
    EXPECT_EQ(recorded().CompanyBckFile, QString());
}

TEST_P(BackupRestoreTest, a_server_backup_restores_into_a_fresh_catalog_that_takes_the_name)
{
    if (!server())
        GTEST_SKIP() << "the server's dump";
    dropCopies();
    const QString dump = backupFolder() + u"/ABC_20240131_142233.BAK"_s;
    {
        const ModalDriver dialog(u"sy_dbbck"_s, [&](QWidget *w) {
            EXPECT_EQ(find(w, u"tdbt_bck_file"_s)->text(), dump);
            click(w, u"cmdb_start"_s);
            closeIfOpen(w);
        });
        trigger(u"Tb32Backup"_s);
    }
    ASSERT_EQ(prompts(), QStringList{BackupDoneText});
    EXPECT_EQ(recorded().CompanyBckFile, dump);

    const QString original = db().DatabaseInitCatalog;
    const auto restore = [&](const QString &target, const QString &source) {
        services().messages().shown.clear();
        const ModalDriver dialog(u"sy_dbret"_s, [&](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), u"Vraćanje sigurnosne kopije (restore)"_s);
            typeInto(w, u"tdbt_old_file"_s, source);
            typeInto(w, u"tdbt_new_file"_s, target);
            click(w, u"cmdb_start"_s);
            closeIfOpen(w);
        });
        trigger(u"mnuFirma_Baza_Restore"_s);
    };

    restore(u"x; drop"_s, dump);
    EXPECT_EQ(prompts(), QStringList{company::catalogNameRefusal()});
    // Other tests make and drop catalogs meanwhile, so only this name is looked at.
    EXPECT_EQ(catalogs(u"x%drop%"_s), QStringList()) << "nothing ran";
    EXPECT_EQ(catalogs(QString(original).replace(u'_', u"\\_"_s)), QStringList{original});
    EXPECT_EQ(company().DatabaseInitCatalog, original);

    restore(u"acme_copy"_s, dump);
    EXPECT_EQ(prompts(), QStringList());
    EXPECT_EQ(company().DatabaseInitCatalog, u"acme_copy"_s);
    ASSERT_TRUE(company().isOpen());
    QSqlQuery tables(db().Connection());
    ASSERT_TRUE(tables.exec(u"SELECT table_name FROM information_schema.tables WHERE "
                            "table_schema = 'public' AND table_type = 'BASE TABLE'"_s));
    int compared = 0;
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        EXPECT_EQ(count(company(), table), count(db(), table)) << table.toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 0);
    EXPECT_EQ(count(company(), u"BCKT"_s), 2);

    // Once more over the catalog the company now works on: the former one is kept aside.
    exec(company(), u"INSERT INTO BCKT VALUES (9, 'nova')"_s);
    restore(u"acme_copy"_s, dump);
    EXPECT_EQ(prompts(), QStringList());
    EXPECT_EQ(catalogs(u"acme_copy%"_s),
              (QStringList{u"acme_copy"_s, u"acme_copy_bak_20240131142233"_s}));
    EXPECT_EQ(count(company(), u"BCKT"_s), 2);

    // A catalog another session uses is not replaced; the company stays where it was.
    restore(original, dump);
    EXPECT_EQ(prompts(), QStringList{HeldOpenText});
    EXPECT_EQ(company().DatabaseInitCatalog, u"acme_copy"_s);
    EXPECT_EQ(count(company(), u"BCKT"_s), 2);

    // A source named like one of the tool's options is still the file of that name.
    const QString folder = QDir::currentPath();
    ASSERT_TRUE(QFile::copy(dump, home() + u"/--list"_s));
    ASSERT_TRUE(QDir::setCurrent(home()));
    exec(company(), u"INSERT INTO BCKT VALUES (9, 'nova')"_s);
    setBackupClock([] { return Opened.addSecs(1); });
    restore(u"acme_copy"_s, u"--list"_s);
    QDir::setCurrent(folder);
    EXPECT_EQ(prompts(), QStringList());
    EXPECT_EQ(count(company(), u"BCKT"_s), 2);

    // A file that is no dump is refused before anything is made.
    QFile text(home() + u"/nije.BAK"_s);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("nije kopija\n");
    text.close();
    restore(u"acme_copy"_s, text.fileName());
    EXPECT_EQ(prompts(), QStringList{NotADumpSourceText});
    EXPECT_EQ(catalogs(u"acme\\_copy\\_new\\_%"_s), QStringList());

    // One that only begins like a dump: the tool cannot read it, nothing is made.
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("PGDMP nije kopija\n");
    text.close();
    restore(u"acme_copy"_s, text.fileName());
    EXPECT_EQ(prompts(), QStringList{NotADumpSourceText});
    EXPECT_EQ(catalogs(u"acme\\_copy\\_new\\_%"_s), QStringList());
    EXPECT_EQ(company().DatabaseInitCatalog, u"acme_copy"_s);
    EXPECT_EQ(count(company(), u"BCKT"_s), 2);
}

// On the server too the source is read before anything is made: a dump of a database that is
// no company's (the image database's, out of the program's own archive) is refused, and one of
// another company is asked about, No the default.
TEST_P(BackupRestoreTest, the_server_restore_reads_its_dump_before_anything_is_made)
{
    if (!server())
        GTEST_SKIP() << "the server's dumps";
    const QString image = dumpOf(u"_dimg"_s, {u"CREATE TABLE DIMG (DIMG_SIF VARCHAR(40))"_s});
    const QString other = dumpOf(
        u"_druga"_s,
        UsersAndKeysTables + QStringList{SettingsTable,
                                         u"INSERT INTO DCFG VALUES ('1', E'Druga\\tfirma d.o.o.', "
                                         u"'98765432106')"_s});
    const QString question = otherCompanyQuestion({u"Druga\tfirma d.o.o."_s, u"98765432106"_s},
                                                  {u"Abc d.o.o."_s, u"12345678903"_s});
    const QString target = derived(u"_cp"_s);
    const QString made = QString(target).replace(u'_', u"\\_"_s) + u"%"_s;
    const QString original = company().DatabaseInitCatalog;
    const struct
    {
        QString source;
        std::vector<int> answers;
        QStringList prompts;
        bool restored;
    } cases[] = {
        {image, {}, {NotACompanySourceText}, false},
        {other, {}, {question}, false},
        {other, {core::ResultYes}, {question}, true},
    };
    for (const auto &c : cases) {
        services().messages().shown.clear();
        for (const int answer : c.answers)
            services().messages().answers.push_back(answer);
        const ModalDriver dialog(u"sy_dbret"_s, [&](QWidget *w) {
            typeInto(w, u"tdbt_old_file"_s, c.source);
            typeInto(w, u"tdbt_new_file"_s, target);
            click(w, u"cmdb_start"_s);
            closeIfOpen(w);
        });
        trigger(u"mnuFirma_Baza_Restore"_s);
        EXPECT_TRUE(dialog.done());
        EXPECT_EQ(prompts(), c.prompts);
        EXPECT_TRUE(services().messages().answers.empty());
        if (!c.restored) {
            EXPECT_EQ(catalogs(made), QStringList());
            EXPECT_EQ(company().DatabaseInitCatalog, original);
            EXPECT_EQ(count(company(), u"BCKT"_s), 2);
        }
    }
    EXPECT_EQ(catalogs(made), QStringList{target});
    EXPECT_EQ(company().DatabaseInitCatalog, target);
    ASSERT_TRUE(company().isOpen());
    EXPECT_EQ(companyIdentity(company().Connection()).value().oib, u"98765432106"_s);
}

TEST_P(BackupRestoreTest, the_file_restore_keeps_others_out_and_puts_a_checked_copy_in_place)
{
    if (server())
        GTEST_SKIP() << "the file engine's restore";
    auto &app = services().services();
    const QString file = company().databaseFilePath();
    const QString source = home() + u"/izvor.MDB"_s;
    ASSERT_TRUE(backupFileDatabase(source, false).ok());
    exec(company(), u"INSERT INTO BCKT VALUES (3, 'tri'), (4, 'četiri'), (5, 'pet')"_s);
    const auto checkpointedBytes = [&] {
        exec(company(), u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        return test::readFileBytes(file);
    };

    // Not an administrator: told so, no dialog.
    app.user.SessionUserType = 1;
    app.user.SessionUserName = u"Ana"_s;
    app.user.SessionUserLogin = u"ana"_s;
    {
        ModalDriver none(
            u"sy_dbret"_s, [](QWidget *w) { closeIfOpen(w); }, std::chrono::milliseconds(300));
        trigger(u"mnuFirma_Baza_Restore"_s);
        EXPECT_FALSE(none.stop());
    }
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().constFirst().endsWith(u" nema administratorska prava!"_s));
    app.user.SessionUserType = 0;

    // A copy of the company whose table BCKT has a page of noise: it reads as the company's,
    // and only the whole check of the copy finds it.
    const QString damaged = home() + u"/ostecena.MDB"_s;
    ASSERT_TRUE(QFile::copy(source, damaged));
    {
        int page = 0;
        int pageSize = 0;
        {
            const QString name = u"pages"_s;
            {
                QSqlDatabase pages = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
                pages.setDatabaseName(damaged);
                ASSERT_TRUE(pages.open());
                QSqlQuery q(pages);
                ASSERT_TRUE(q.exec(u"SELECT rootpage FROM sqlite_master WHERE name = 'BCKT'"_s) &&
                            q.next());
                page = q.value(0).toInt();
                ASSERT_TRUE(q.exec(u"PRAGMA page_size"_s) && q.next());
                pageSize = q.value(0).toInt();
            }
            QSqlDatabase::removeDatabase(name);
        }
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(qint64(page - 1) * pageSize));
        file.write(QByteArray(pageSize, 'x'));
    }
    // A safety copy of an earlier restore, kept read-only.
    const QByteArray earlierCopy("stara kopija");
    {
        QFile old(safetyCopyPath(company()));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(earlierCopy);
        old.close();
        ASSERT_TRUE(old.setPermissions(QFileDevice::ReadOwner));
    }
    QByteArray before;
    const ModalDriver dialog(u"sy_dbret"_s, [&](QWidget *w) {
        auto *target = find(w, u"tdbt_new_file"_s);
        EXPECT_EQ(target->text(), file);
        EXPECT_TRUE(target->isReadOnly());
        typeInto(w, u"tdbt_old_file"_s, source);

        // Another program holds the company open.
        services().messages().shown.clear();
        QProcess holder;
        holder.start(u"flock"_s,
                     {u"--shared"_s, u"--no-fork"_s, core::CompanyLock::lockFilePath(file), u"sh"_s,
                      u"-c"_s, u"echo held; exec sleep 60"_s});
        ASSERT_TRUE(holder.waitForStarted());
        ASSERT_TRUE(test::waitUntil(
            [&] { return holder.canReadLine() || holder.state() == QProcess::NotRunning; }));
        ASSERT_EQ(holder.readLine(), QByteArray("held\n"));
        before = checkpointedBytes();
        click(w, u"cmdb_start"_s);
        holder.kill();
        holder.waitForFinished();
        EXPECT_EQ(prompts(), QStringList{HeldOpenText});
        EXPECT_TRUE(company().isOpen());
        EXPECT_EQ(count(company(), u"BCKT"_s), 5);

        // No: nothing changes.
        services().messages().shown.clear();
        services().answer({core::ResultNo});
        click(w, u"cmdb_start"_s);
        ASSERT_EQ(prompts().size(), 1);
        EXPECT_TRUE(prompts().constFirst().endsWith(u"Nastavak kopiranja?\r\n"_s));
        EXPECT_TRUE(checkpointedBytes() == before);
        EXPECT_TRUE(test::readFileBytes(safetyCopyPath(company())) == earlierCopy);

        // A source whose pages are damaged: the old one stays whole.
        services().messages().shown.clear();
        typeInto(w, u"tdbt_old_file"_s, damaged);
        services().answer({core::ResultYes});
        click(w, u"cmdb_start"_s);
        EXPECT_EQ(prompts().back(), RestoreCopyFailedText);
        EXPECT_TRUE(checkpointedBytes() == before);
        // The copy is checked before the safety copy is made.
        EXPECT_TRUE(test::readFileBytes(safetyCopyPath(company())) == earlierCopy);
        EXPECT_EQ(count(company(), u"BCKT"_s), 5);
        EXPECT_EQ(leftoversIn(m_companyPath), QStringList());

        // Yes: the safety copy is the old file, the company works on the source's rows, in a
        // file of the old one's rights (its group may open it, and so take its lock).
        services().messages().shown.clear();
        typeInto(w, u"tdbt_old_file"_s, source);
        services().answer({core::ResultYes});
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0660), 0);
        click(w, u"cmdb_start"_s);
        EXPECT_EQ(prompts().back(), RestoreCopyDoneText);
        EXPECT_EQ(modeOf(file), 0660);
        EXPECT_EQ(modeOf(core::CompanyLock::lockFilePath(file)), 0660);
        closeIfOpen(w);
    });
    trigger(u"mnuFirma_Baza_Restore"_s);
    EXPECT_TRUE(dialog.done());
    // The safety copy is the old database, written by SQLite.
    EXPECT_EQ(test::valueInDatabaseFile(safetyCopyPath(company()), u"SELECT COUNT(*) FROM BCKT"_s),
              5);
    EXPECT_TRUE(checkDatabaseFile(safetyCopyPath(company())).ok());
    EXPECT_EQ(QFileInfo(safetyCopyPath(company())).fileName(), u"VORAK.BAK"_s);
    ASSERT_TRUE(company().isOpen());
    EXPECT_EQ(count(company(), u"BCKT"_s), 2);
    EXPECT_EQ(app.CurrentCompany->CompanyNaz, u"Abc d.o.o."_s);
    // Open again, the company is shared with the others once more.
    EXPECT_TRUE(core::CompanyLock::take(file, core::CompanyLock::Mode::Shared).ok());
}

// A company whose database is damaged (a page of noise in a table) is restored from its backup:
// the safety copy keeps the damaged file as it was, which SQLite cannot read whole, and the
// company works on the backup's rows.
TEST_P(BackupRestoreTest, a_damaged_company_database_is_restored_and_kept_as_the_safety_copy)
{
    if (server())
        GTEST_SKIP() << "the file engine's restore";
    const QString file = company().databaseFilePath();
    const QString source = home() + u"/izvor.MDB"_s;
    ASSERT_TRUE(backupFileDatabase(source, false).ok());
    exec(company(), u"INSERT INTO BCKT VALUES (3, 'tri')"_s);
    int page = 0;
    int pageSize = 0;
    {
        QSqlQuery q(company().Connection());
        ASSERT_TRUE(q.exec(u"SELECT rootpage FROM sqlite_master WHERE name = 'BCKT'"_s) &&
                    q.next());
        page = q.value(0).toInt();
        ASSERT_TRUE(q.exec(u"PRAGMA page_size"_s) && q.next());
        pageSize = q.value(0).toInt();
    }
    company().Connection_Close();
    {
        QFile damaging(file);
        ASSERT_TRUE(damaging.open(QIODevice::ReadWrite));
        ASSERT_TRUE(damaging.seek(qint64(page - 1) * pageSize));
        damaging.write(QByteArray(pageSize, 'x'));
    }
    const QByteArray damaged = test::readFileBytes(file);
    ASSERT_TRUE(company().Connection_Open());

    services().answer({core::ResultYes});
    EXPECT_EQ(restoreFileDatabase(source, [](const QString &) {}), RestoreEnd::Restored);
    EXPECT_EQ(prompts().value(1), RestoreCopyDoneText);
    EXPECT_TRUE(test::readFileBytes(safetyCopyPath(company())) == damaged);
    ASSERT_TRUE(company().isOpen());
    EXPECT_EQ(count(company(), u"BCKT"_s), 2);
}

TEST_P(BackupRestoreTest, the_restore_asks_for_its_source_first)
{
    const ModalDriver dialog(u"sy_dbret"_s, [&](QWidget *w) {
        QApplication::setActiveWindow(w);
        EXPECT_EQ(find(w, u"tdbt_old_file"_s)->text(), server() ? u"*.BAK"_s : u"VORAK.MDB"_s);
        click(w, u"cmdb_start"_s);
        // The file dialog cancelled before anything was chosen leaves no source.
        {
            const ModalDriver files(u"cdlg_mdb"_s, [&](QWidget *d) {
                auto *chooser = qobject_cast<QFileDialog *>(d);
                ASSERT_NE(chooser, nullptr);
                EXPECT_EQ(chooser->windowTitle(), u"Otvaranje datoteke"_s);
                EXPECT_EQ(QDir(chooser->directory()).canonicalPath(), QDir(home()).canonicalPath());
                EXPECT_EQ(chooser->nameFilters(),
                          QStringList{server() ? u"Backup files (*.bak)"_s
                                               : u"Microsoft Access Databases (*.mdb)"_s});
                QTest::keyClick(d, Qt::Key_Escape);
            });
            click(w, u"cmdb_old_file"_s);
            EXPECT_TRUE(files.done());
        }
        EXPECT_EQ(find(w, u"tdbt_old_file"_s)->text(), QString());
        QApplication::setActiveWindow(w); // offscreen, the closed file dialog took it along
        click(w, u"cmdb_start"_s);
        EXPECT_EQ(QApplication::focusWidget(), find(w, u"tdbt_old_file"_s));
        closeIfOpen(w);
    });
    trigger(u"mnuFirma_Baza_Restore"_s);
    EXPECT_EQ(prompts(), (QStringList{u"Izvorna datoteka ne postoji!"_s,
                                      u"Putanja izvorne datoteke nije definirana!"_s}));
    EXPECT_TRUE(company().isOpen());
}

TEST_P(BackupRestoreTest,
       copies_dumps_archives_and_the_safety_copy_are_the_owners_alone_from_the_start)
{
    const OpenUmask umask;
    // Each file a step reports, and at the archive's step every run file beside it (libzip's
    // own temporary file among them), with its permission bits as they are at that moment.
    std::vector<std::pair<MaintenanceStep, int>> seen;
    std::vector<MaintenanceStep> reached;
    setMaintenanceStepHook([&](MaintenanceStep step, const QString &path) {
        reached.push_back(step);
        if (step != MaintenanceStep::ArchiveWriting) {
            seen.emplace_back(step, modeOf(path));
            return;
        }
        const QDir folder = QFileInfo(path).absoluteDir();
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
            if (isRunLeftover(name))
                seen.emplace_back(step, modeOf(folder.filePath(name)));
    });
    const QString plain = backupFolder() + (server() ? u"/A.BAK"_s : u"/A.MDB"_s);
    const QString zipped = plain + u".ZIP"_s;
    if (server()) {
        ASSERT_TRUE(backupServerDatabase(plain, false).ok());
        ASSERT_TRUE(backupServerDatabase(zipped, true).ok());
    } else {
        ASSERT_TRUE(backupFileDatabase(plain, false).ok());
        ASSERT_TRUE(backupFileDatabase(zipped, true).ok());
        services().answer({core::ResultYes});
        EXPECT_EQ(restoreFileDatabase(plain, [](const QString &) {}), RestoreEnd::Restored);
        EXPECT_EQ(prompts().back(), RestoreCopyDoneText);
    }
    setMaintenanceStepHook({});

    using S = MaintenanceStep;
    const std::vector<S> steps =
        server() ? std::vector<S>{S::DumpWritten, S::DumpWritten, S::ArchiveWriting}
                 : std::vector<S>{S::CopyWritten,        S::CopyWritten,       S::ArchiveWriting,
                                  S::RestoreCopyWritten, S::SafetyCopyWritten, S::RestoredInPlace};
    for (const auto &[step, mode] : seen) {
        EXPECT_EQ(mode, 0600) << int(step);
    }
    EXPECT_EQ(reached, steps);
    // The archive's partial and libzip's file beside it.
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const auto &s) { return s.first == S::ArchiveWriting; }),
              2);

    // What stays is owner-only too, with nothing beside it: no lock, no log, no partial.
    EXPECT_EQ(QDir(backupFolder())
                  .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QFileInfo(plain).fileName(), QFileInfo(zipped).fileName()}));
    EXPECT_EQ(modeOf(plain), 0600);
    EXPECT_EQ(modeOf(zipped), 0600);
    if (!server()) {
        EXPECT_EQ(modeOf(safetyCopyPath(company())), 0600);
        EXPECT_EQ(modeOf(company().databaseFilePath()), 0600);
        EXPECT_FALSE(QFileInfo::exists(safetyCopyPath(company()) + u".lock"_s));
        EXPECT_EQ(leftoversIn(m_companyPath), QStringList());
    }
}

// SQLite's journal and log files beside a copy: a copy is checked without one made beside it,
// and those a copy killed midway left go with the next run, like the copy itself.
TEST_P(BackupRestoreTest, the_sqlite_files_beside_a_copy_never_stay_behind)
{
    if (server())
        GTEST_SKIP() << "the file engine's copies";
    const auto leave = [](const QString &file) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    // A backup killed while SQLite wrote its copy, and a restore killed while it checked its.
    ASSERT_TRUE(QDir().mkpath(backupFolder()));
    for (const QString &name :
         {u"K.MDB.zorvu-bck-0123456789abcdef"_s, u"K.MDB.zorvu-bck-0123456789abcdef-journal"_s,
          u"K.MDB.zorvu-bck-fedcba9876543210-journal"_s})
        leave(backupFolder() + u'/' + name);
    for (const QString &name : {u"VORAK.MDB.zorvu-restore-00000000005e6f00-wal"_s,
                                u"VORAK.MDB.zorvu-restore-00000000005e6f00-shm"_s})
        leave(m_companyPath + u'/' + name);
    ASSERT_TRUE(backupFileDatabase(backupFolder() + u"/K.MDB"_s, false).ok());
    EXPECT_EQ(leftoversIn(backupFolder()), QStringList());

    // A plain copy of the company file, which keeps its write-ahead-log mode.
    exec(company(), u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    const QString copy = home() + u"/kopija.MDB"_s;
    ASSERT_TRUE(QFile::copy(company().databaseFilePath(), copy));
    exec(company(), u"INSERT INTO BCKT VALUES (3, 'tri')"_s);
    services().answer({core::ResultYes});
    EXPECT_EQ(restoreFileDatabase(copy, [](const QString &) {}), RestoreEnd::Restored);
    EXPECT_EQ(prompts().back(), RestoreCopyDoneText);
    EXPECT_EQ(count(company(), u"BCKT"_s), 2);
    EXPECT_EQ(leftoversIn(m_companyPath), QStringList());
}

// The bytes and the time of the last change of each file in `folder` ("name bytes mtime"): a
// file only read keeps both.
QStringList filesAsTheyAre(const QString &folder)
{
    QStringList files;
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                                             QDir::System | QDir::NoDotAndDotDot,
                                                         QDir::Name)) {
        struct stat st = {};
        ::lstat(QFile::encodeName(f.absoluteFilePath()).constData(), &st);
        const QByteArray sum = QCryptographicHash::hash(test::readFileBytes(f.absoluteFilePath()),
                                                        QCryptographicHash::Sha256);
        files << f.fileName() + u' ' + QString::fromLatin1(sum.toHex()) + u' ' +
                     QString::number(st.st_mtim.tv_sec) + u'.' +
                     QString::number(st.st_mtim.tv_nsec);
    }
    return files;
}

// A company folder copied from a workstation that had the company open holds committed rows in
// the database's write-ahead log: the restore takes them, from a copy of the source with its log
// folded in, and asks about the company that copy names; the user's files stay as they were,
// and a log that cannot be read refuses the source before any question.
TEST_P(BackupRestoreTest, a_source_with_a_write_ahead_log_restores_every_committed_row)
{
    if (server())
        GTEST_SKIP() << "the file engine's restore";
    const QString base = home() + u"/osnova.MDB"_s;
    ASSERT_TRUE(backupFileDatabase(base, false).ok());
    const QString folder = home() + u"/s radne stanice"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto restore = [&](const QString &source, std::initializer_list<int> answers) {
        services().messages().shown.clear();
        services().answer(answers);
        const ModalDriver dialog(u"sy_dbret"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            typeInto(w, u"tdbt_old_file"_s, source);
            click(w, u"cmdb_start"_s);
            closeIfOpen(w);
        });
        trigger(u"mnuFirma_Baza_Restore"_s);
        EXPECT_TRUE(dialog.done());
        EXPECT_TRUE(services().messages().answers.empty());
        return prompts();
    };

    // Logs that cannot be read: one no program can open, a folder, and bytes that are no log.
    const QString source = folder + u"/VORAK.MDB"_s;
    const QString log = source + u"-wal"_s;
    ASSERT_TRUE(QFile::copy(base, source));
    const std::vector<std::pair<const char *, std::function<bool()>>> unreadable{
        {"socket", [&] { return test::makeUnreadableFile(log); }},
        {"folder", [&] { return QDir().mkdir(log); }},
        {"no log",
         [&] {
             QFile f(log);
             return f.open(QIODevice::WriteOnly) && f.write(QByteArray(4096, 'x')) == 4096;
         }},
    };
    for (const auto &[label, make] : unreadable) {
        SCOPED_TRACE(label);
        ASSERT_TRUE(make());
        const QStringList sourcesBefore = filesAsTheyAre(folder);
        EXPECT_EQ(restore(source, {}), QStringList{unreadableLogText(log)});
        EXPECT_EQ(filesAsTheyAre(folder), sourcesBefore);
        EXPECT_EQ(leftoversIn(m_companyPath), QStringList());
        EXPECT_EQ(count(company(), u"BCKT"_s), 2);
        QFile::remove(log);
        QDir().rmdir(log);
    }
    ASSERT_TRUE(QFile::remove(source));

    // The company copied while a thousand rows were added and one was taken out: all in its log.
    copyWhileWriting(base, source,
                     {u"INSERT INTO BCKT WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 "
                      u"FROM n WHERE i < 1002) SELECT i, 'nova ' || i FROM n"_s,
                      u"DELETE FROM BCKT WHERE A = 1"_s});
    const QStringList copied = filesAsTheyAre(folder);
    ASSERT_EQ(copied.size(), 2);
    EXPECT_EQ(restore(source, {core::ResultYes}),
              (QStringList{CopyQuestionText, RestoreCopyDoneText}));
    ASSERT_TRUE(company().isOpen());
    EXPECT_EQ(count(company(), u"BCKT"_s), 1001);
    QSqlQuery gone(company().Connection());
    ASSERT_TRUE(gone.exec(u"SELECT COUNT(*) FROM BCKT WHERE A = 1"_s) && gone.next());
    EXPECT_EQ(gone.value(0).toInt(), 0);
    EXPECT_EQ(filesAsTheyAre(folder), copied);
    EXPECT_EQ(leftoversIn(m_companyPath), QStringList());

    // Another company whose every table is in the log alone: the file by itself holds none, the
    // question names the company the log holds, and the restore brings it whole.
    const QString other = folder + u"/DRUGA.MDB"_s;
    copyWhileWriting(home() + u"/druga-ziva.MDB"_s, other,
                     UsersAndKeysTables +
                         QStringList{SettingsTable,
                                     u"INSERT INTO DCFG VALUES ('1', 'Druga firma d.o.o.', "
                                     u"'98765432106')"_s,
                                     u"CREATE TABLE BCKT (A INTEGER, B VARCHAR(20))"_s,
                                     u"INSERT INTO BCKT VALUES (7, 'sedam'), (8, 'osam'), "
                                     u"(9, 'devet')"_s});
    const core::Result<DatabaseFileContents> fileAlone = readDatabaseFile(other);
    ASSERT_TRUE(fileAlone.ok());
    EXPECT_EQ(fileAlone.value().tables, QStringList());
    const QStringList otherCopied = filesAsTheyAre(folder);
    const QString question = otherCompanyQuestion({u"Druga firma d.o.o."_s, u"98765432106"_s},
                                                  {u"Abc d.o.o."_s, u"12345678903"_s});
    EXPECT_EQ(restore(other, {core::ResultYes, core::ResultYes}),
              (QStringList{question, CopyQuestionText, RestoreCopyDoneText}));
    ASSERT_TRUE(company().isOpen());
    EXPECT_EQ(count(company(), u"BCKT"_s), 3);
    EXPECT_EQ(companyIdentity(company().Connection()).value().oib, u"98765432106"_s);
    EXPECT_EQ(filesAsTheyAre(folder), otherCopied);
    EXPECT_EQ(leftoversIn(m_companyPath), QStringList());

    // A sound head followed by a gigabyte of nothing (a file never filled: it takes no room).
    // The log ends where its frames end: nothing after its head is read or copied, and the
    // source is asked about at once.
    const QString emptyLog = folder + u"/PRAZNI.MDB"_s;
    ASSERT_TRUE(backupFileDatabase(emptyLog, false).ok());
    {
        QFile log(emptyLog + u"-wal"_s);
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        ASSERT_EQ(log.write(test::readFileBytes(source + u"-wal"_s).left(32)), 32);
        ASSERT_TRUE(log.resize(32 + (qint64(1) << 30)));
    }
    qint64 logCopied = -1;
    setMaintenanceStepHook([&](MaintenanceStep step, const QString &copy) {
        if (step == MaintenanceStep::SourceLogCopied)
            logCopied = QFileInfo(copy + u"-wal"_s).size();
    });
    const qint64 readBefore = bytesOfThisProcess("rchar");
    const qint64 writtenBefore = bytesOfThisProcess("wchar");
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(restore(emptyLog, {core::ResultNo}), QStringList{CopyQuestionText});
    EXPECT_LT(took.elapsed(), 3000);
    EXPECT_EQ(logCopied, 32) << "the head alone";
    // The source's file and the program's own reading and writing: megabytes, no gigabyte.
    EXPECT_LT(bytesOfThisProcess("rchar") - readBefore, 32 << 20);
    EXPECT_LT(bytesOfThisProcess("wchar") - writtenBefore, 32 << 20);
    EXPECT_EQ(leftoversIn(m_companyPath), QStringList());
}

// A source the disk fails to read (an error, or a read that gives nothing) is said to be
// unreadable, naming the file that failed (the database, the dump or the log), never taken for no
// database; nothing is asked.
TEST_P(BackupRestoreTest, a_source_the_disk_cannot_read_is_said_so_by_its_name)
{
    test::FaultDisk disk(home() + u"/ispod"_s, home() + u"/izvori"_s);
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    struct Case
    {
        QString source;
        QString failing; // the file whose reads fail
        int error;       // 0: a read that gives nothing
        QString said;
    };
    std::vector<Case> cases;
    if (server()) {
        const QString dump = disk.folder() + u"/ABC.BAK"_s;
        ASSERT_TRUE(backupServerDatabase(dump, false).ok());
        cases = {{dump, u"ABC.BAK"_s, EIO, unreadableSourceText(dump)}};
    } else {
        const QString plain = disk.folder() + u"/ABC.MDB"_s;
        ASSERT_TRUE(backupFileDatabase(plain, false).ok());
        const QString live = home() + u"/ziva.MDB"_s;
        ASSERT_TRUE(backupFileDatabase(live, false).ok());
        const QString withLog = disk.folder() + u"/DNEVNIK.MDB"_s;
        copyWhileWriting(live, withLog, {u"INSERT INTO BCKT VALUES (3, 'tri')"_s});
        cases = {{plain, u"ABC.MDB"_s, EIO, unreadableSourceText(plain)},
                 {plain, u"ABC.MDB"_s, 0, unreadableSourceText(plain)},
                 {withLog, u"DNEVNIK.MDB-wal"_s, EIO, unreadableLogText(withLog + u"-wal"_s)}};
    }
    const QStringList companyBefore = namesAndSizesIn(m_companyPath);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing.toStdString() + ' ' + std::to_string(c.error));
        disk.fail(test::FaultDisk::Op::Read, c.failing, -1, c.error);
        EXPECT_EQ(restoreThroughForm(c.source, server() ? m_catalog : QString()),
                  QStringList{c.said});
        EXPECT_GT(disk.failuresGiven(test::FaultDisk::Op::Read), 0);
        disk.clear();
    }
    {
        // Read by SQLite itself, or by the server's tool past its first bytes, the file is
        // unreadable too.
        disk.fail(test::FaultDisk::Op::Read, cases[0].failing, -1, EIO);
        const core::Result<DatabaseFileContents> read =
            server() ? readServerDump(cases[0].source, company())
                     : readDatabaseFile(cases[0].source);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.failure().userText, unreadableSourceText(cases[0].source));
        EXPECT_EQ(read.failure().number, EIO);
        disk.clear();
    }
    EXPECT_EQ(namesAndSizesIn(m_companyPath), companyBefore);
    EXPECT_EQ(count(company(), u"BCKT"_s), 2);
}

// What SQLite itself reads of the file database `file` (with whatever log lies beside it) by
// `statement`: each row's values parted by blanks, the rows by blanks too.
QString readBySqlite(const QString &file, const QString &statement)
{
    const QString name = u"citac"_s;
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(statement))
                while (q.next()) {
                    QStringList values;
                    for (int i = 0; i < q.record().count(); ++i)
                        values << q.value(i).toString();
                    rows << values.join(u' ');
                }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows.join(u' ');
}

// What SQLite reads of the file database `file` in its table T: the rows, their keys and their
// texts' lengths summed, and its check's verdict.
QString rowsOfT(const QString &file)
{
    return readBySqlite(file, u"SELECT COUNT(*), SUM(A), SUM(LENGTH(B)), (SELECT * FROM "
                              u"pragma_integrity_check) FROM T"_s);
}

// A log folded into a copy gives what SQLite reads of the file and its log: a log begun again
// after a checkpoint takes none of the older frames it still holds, a log cut in the middle of
// a transaction none of that transaction, a log followed by nothing ends with its last frame,
// and a database made smaller in the log is as small.
TEST_P(BackupRestoreTest, a_folded_log_gives_what_sqlite_reads_of_the_file_and_its_log)
{
    if (server())
        GTEST_SKIP() << "the file engine's source";
    const QString insertRows = u"INSERT INTO T (B) WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL "
                               u"SELECT n + 1 FROM r WHERE n < %1) SELECT hex(randomblob(200)) "
                               u"FROM r"_s;
    const struct
    {
        const char *label;
        QStringList statements;
        qint64 cutBytes;     // taken off the log's end
        qint64 nothingAfter; // bytes of nothing added after its end
    } shapes[] = {
        // The rows changed after the checkpoint are in frames of the log's older round too.
        {"begun again",
         {insertRows.arg(5000), u"PRAGMA wal_checkpoint(PASSIVE)"_s,
          u"UPDATE T SET B = 'nova' WHERE A BETWEEN 6000 AND 6100"_s},
         0,
         0},
        {"cut",
         {insertRows.arg(50), u"UPDATE T SET B = B || 'x' WHERE A < 20"_s, insertRows.arg(500)},
         1000,
         0},
        {"followed by nothing",
         {insertRows.arg(50), u"UPDATE T SET B = B || 'x' WHERE A < 20"_s},
         0,
         4 << 20},
        {"made smaller", {u"DELETE FROM T WHERE A > 5"_s, u"VACUUM"_s}, 0, 0},
    };
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape.label);
        const QString folder = home() + u'/' + QString::fromLatin1(shape.label);
        ASSERT_TRUE(QDir().mkpath(folder + u"/sqlite"_s));
        const QString live = folder + u"/ZIVA.MDB"_s;
        const QString source = folder + u"/IZVOR.MDB"_s;
        makeSqliteDatabase(
            live, {u"CREATE TABLE T (A INTEGER PRIMARY KEY, B TEXT)"_s, insertRows.arg(3000)});
        copyWhileWriting(live, source, shape.statements);
        if (shape.cutBytes > 0 || shape.nothingAfter > 0) {
            ASSERT_TRUE(QFile::resize(source + u"-wal"_s, QFileInfo(source + u"-wal"_s).size() -
                                                              shape.cutBytes + shape.nothingAfter));
        }
        // SQLite's own reading, of a copy of both.
        const QString read = folder + u"/sqlite/IZVOR.MDB"_s;
        for (const QString &side : {QString(), u"-wal"_s})
            ASSERT_TRUE(QFile::copy(source + side, read + side));
        const QString wanted = rowsOfT(read);
        ASSERT_TRUE(wanted.endsWith(u" ok"_s)) << wanted.toStdString();

        const QStringList before = filesAsTheyAre(folder);
        core::Result<PartialFile> folded = foldedDatabaseCopy(source, m_companyPath, u"restore"_s);
        ASSERT_TRUE(folded.ok()) << folded.failure().detail.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folded.value().path() + u"-wal"_s));
        EXPECT_EQ(rowsOfT(folded.value().path()), wanted);
        if (std::strcmp(shape.label, "made smaller") == 0) {
            EXPECT_LT(QFileInfo(folded.value().path()).size(), QFileInfo(source).size() / 4);
        }
        EXPECT_EQ(filesAsTheyAre(folder), before);
    }
}

// A company of the program's own tables for ten years (a year's tables of every year, made by
// the program's definitions, and the tables every year shares) is read whole and asked about
// every time, on a machine busy with six other programs: what bounds its reading is the
// processor time the reading itself takes, which the busy machine does not spend.
TEST_P(BackupRestoreTest, a_company_of_ten_years_is_accepted_on_a_busy_machine)
{
    if (server())
        GTEST_SKIP() << "the file engine's source";
    const QString source = home() + u"/DESET.MDB"_s;
    {
        core::SyLibClsDataBase ten;
        ten.DatabasePath = home();
        ten.DatabaseName = u"DESET.MDB"_s;
        ASSERT_TRUE(ten.Connection_Open());
        for (int year = 2015; year <= 2024; ++year) {
            schema::TableRunSettings settings;
            settings.CompanyGod = year;
            const std::unique_ptr<core::Recordset> catalogue =
                schema::BuildTableCatalogue(1, ten, core::FkonSettings{QString::number(year), 0});
            ASSERT_TRUE(catalogue);
            const schema::CatalogueWalkResult walked =
                schema::WalkTableCatalogue(ten, *catalogue, settings);
            ASSERT_TRUE(walked.failedTables.isEmpty()) << year;
        }
        exec(ten, u"INSERT INTO DCFG (DCFG_SIF, DCFG_FIRMA_NAZ, DCFG_FIRMA_OIB) "
                  u"VALUES ('1', 'Abc d.o.o.', '12345678903')"_s);
        QSqlQuery tables(ten.Connection());
        ASSERT_TRUE(tables.exec(u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"_s) &&
                    tables.next());
        EXPECT_GT(tables.value(0).toInt(), 1500);
        ten.Connection_Close();
    }

    std::vector<std::unique_ptr<QProcess>> busy;
    for (int i = 0; i < 6; ++i) {
        busy.push_back(std::make_unique<QProcess>());
        busy.back()->start(u"sh"_s, {u"-c"_s, u"while :; do :; done"_s});
        ASSERT_TRUE(busy.back()->waitForStarted());
    }
    qint64 longest = 0;
    int asked = 0;
    const ModalDriver dialog(
        u"sy_dbret"_s,
        [&](QWidget *w) {
            for (int run = 0; run < 10; ++run) {
                services().messages().shown.clear();
                typeInto(w, u"tdbt_old_file"_s, source);
                services().answer({core::ResultNo});
                QElapsedTimer clock;
                clock.start();
                click(w, u"cmdb_start"_s);
                longest = std::max(longest, clock.elapsed());
                EXPECT_EQ(prompts(), QStringList{CopyQuestionText}) << run;
                asked += prompts() == QStringList{CopyQuestionText} ? 1 : 0;
            }
            closeIfOpen(w);
        },
        std::chrono::seconds(60));
    trigger(u"mnuFirma_Baza_Restore"_s);
    for (const std::unique_ptr<QProcess> &loop : busy) {
        loop->kill();
        loop->waitForFinished();
    }
    EXPECT_TRUE(dialog.done());
    EXPECT_EQ(asked, 10);
    std::fprintf(stderr,
                 "ten years of tables, six busy loops: %d of 10 asked, the longest %lld ms\n",
                 asked, qlonglong(longest));
    EXPECT_EQ(count(company(), u"BCKT"_s), 2);
}

// The tool's processes that work on `catalog`, by their command lines.
QStringList toolProcessesOn(const QString &catalog)
{
    QStringList found;
    const QByteArray argument = "--dbname=" + catalog.toUtf8();
    for (const QString &pid : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        QFile cmdline(u"/proc/"_s + pid + u"/cmdline"_s);
        if (pid.toInt() > 0 && cmdline.open(QIODevice::ReadOnly) &&
            cmdline.readAll().split('\0').contains(argument))
            found << pid;
    }
    return found;
}

TEST_P(BackupRestoreTest, a_killed_server_backup_takes_its_dump_along_and_leaves_nothing_readable)
{
    if (!server())
        GTEST_SKIP() << "the server's dump";
    const OpenUmask umask;
    const QString catalog = db().DatabaseInitCatalog.toLower();
    // Another session holds the table, so the dump waits while the program is killed.
    core::SyLibClsDataBase holder;
    ASSERT_TRUE(test::openLike(holder, db()));
    QSqlQuery hold(holder.Connection());
    ASSERT_TRUE(hold.exec(u"BEGIN"_s));
    ASSERT_TRUE(hold.exec(u"LOCK TABLE bckt IN ACCESS EXCLUSIVE MODE"_s));
    const auto dumpWaits = [&] {
        QSqlQuery q(admin().Connection());
        q.prepare(u"SELECT 1 FROM pg_stat_activity WHERE datname = ? AND "
                  u"application_name = 'pg_dump' AND wait_event_type = 'Lock'"_s);
        q.addBindValue(catalog);
        return q.exec() && q.next() && !toolProcessesOn(catalog).isEmpty();
    };
    ASSERT_TRUE(killedAt(KilledRun::Backup, -1, backupFolder() + u"/D.BAK"_s, catalog, dumpWaits));

    EXPECT_TRUE(test::waitUntil([&] { return toolProcessesOn(catalog).isEmpty(); }))
        << "pg_dump outlived the program: " << toolProcessesOn(catalog).join(u' ').toStdString();
    const QStringList left = leftoversIn(backupFolder());
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left.constFirst().startsWith(u"D.BAK.zorvu-bck-"_s))
        << left.constFirst().toStdString();
    EXPECT_TRUE(left.constFirst().endsWith(u" 600"_s)) << left.constFirst().toStdString();
    EXPECT_TRUE(hold.exec(u"ROLLBACK"_s));

    // The next backup clears what the killed one left.
    ASSERT_TRUE(backupServerDatabase(backupFolder() + u"/E.BAK"_s, false).ok());
    EXPECT_EQ(leftoversIn(backupFolder()), QStringList());
    EXPECT_GT(QFileInfo(backupFolder() + u"/E.BAK"_s).size(), 0);
}

TEST_P(BackupRestoreTest, an_interrupted_run_is_cleared_by_the_next_which_succeeds)
{
    using S = MaintenanceStep;
    struct Case
    {
        KilledRun run;
        S step;
    };
    const std::vector<Case> cases =
        server() ? std::vector<Case>{{KilledRun::Backup, S::DumpWritten},
                                     {KilledRun::Zip, S::DumpWritten},
                                     {KilledRun::Zip, S::ArchiveWriting},
                                     {KilledRun::Restore, S::CatalogStarted},
                                     {KilledRun::Restore, S::CatalogRestored},
                                     {KilledRun::Restore, S::CatalogSetAside}}
                 : std::vector<Case>{{KilledRun::Backup, S::CopyWritten},
                                     {KilledRun::Zip, S::CopyWritten},
                                     {KilledRun::Zip, S::ArchiveWriting},
                                     {KilledRun::Restore, S::SourceLogCopied},
                                     {KilledRun::Restore, S::RestoreCopyWritten},
                                     {KilledRun::Restore, S::SafetyCopyWritten}};
    const QString source = home() + (server() ? u"/izvor.BAK"_s : u"/izvor.MDB"_s);
    ASSERT_TRUE(
        (server() ? backupServerDatabase(source, false) : backupFileDatabase(source, false)).ok());
    // A source with rows in its write-ahead log, copied with its log beside the company file
    // before it is read.
    const QString withLog = home() + u"/izvor-dnevnik.MDB"_s;
    if (!server()) {
        ASSERT_TRUE(QFile::copy(source, home() + u"/izvor-zivi.MDB"_s));
        copyWhileWriting(home() + u"/izvor-zivi.MDB"_s, withLog,
                         {u"INSERT INTO BCKT VALUES (4, 'četiri')"_s});
    }
    const QString target = derived(u"_cp"_s);
    // Cut off before its mark, a restore's catalog still has its starting name.
    const auto spares = [&] {
        const QString stem = QString(target).replace(u'_', u"\\_"_s);
        return catalogs(stem + u"\\_new\\_%"_s) + catalogs(stem + u"\\_zorvu\\_%"_s);
    };
    exec(company(), u"INSERT INTO BCKT VALUES (3, 'tri')"_s);

    int n = 0;
    for (const Case &c : cases) {
        ++n;
        SCOPED_TRACE("run " + std::to_string(int(c.run)) + ", step " + std::to_string(int(c.step)));
        const bool restore = c.run == KilledRun::Restore;
        if (server() && restore && n == 4) {
            // The company works on a catalog of its own, which the restores replace.
            ASSERT_EQ(restoreServerDatabase(source, target, Opened, [](const QString &) {}),
                      RestoreEnd::Restored);
        }
        const QString file = backupFolder() + u"/K"_s + QString::number(n) +
                             (server() ? u".BAK"_s : u".MDB"_s) +
                             (c.run == KilledRun::Zip ? u".ZIP"_s : QString());
        // The child has the company to itself, as a restore needs.
        company().Connection_Close();
        const QString companyAt = !server() ? m_companyPath
                                  : restore ? target
                                            : db().DatabaseInitCatalog.toLower();
        ASSERT_TRUE(killedAt(c.run, int(c.step),
                             !restore                       ? file
                             : c.step == S::SourceLogCopied ? withLog
                                                            : source,
                             companyAt));

        // What it left, if anything, is the owner's alone.
        const QStringList left = leftoversIn(backupFolder()) + leftoversIn(m_companyPath);
        for (const QString &entry : left) {
            EXPECT_TRUE(entry.endsWith(u" 600"_s) || entry.endsWith(u" 700"_s))
                << entry.toStdString();
        }
        if (server() && restore) {
            EXPECT_EQ(spares().size(), 1);
            if (c.step == S::CatalogStarted) {
                EXPECT_TRUE(core::isRunCatalogName(spares().value(0)))
                    << spares().value(0).toStdString();
            }
            // Cut off anywhere, the company's catalog is there under its name.
            EXPECT_EQ(catalogs(QString(target).replace(u'_', u"\\_"_s)), QStringList{target});
            // The killed run's own setting aside went with it.
            EXPECT_FALSE(catalogs(QString(target).replace(u'_', u"\\_"_s) + u"\\_bak\\_%"_s)
                             .contains(target + u"_bak_20240131142233"_s));
        } else {
            EXPECT_FALSE(left.isEmpty());
        }

        // The next run of its kind.
        ASSERT_TRUE(company().Connection_Open());
        services().messages().shown.clear();
        if (restore) {
            services().answer({core::ResultYes});
            const RestoreEnd end = server()
                                       ? restoreServerDatabase(source, target, Opened.addSecs(n),
                                                               [](const QString &) {})
                                       : restoreFileDatabase(source, [](const QString &) {});
            EXPECT_EQ(end, RestoreEnd::Restored) << prompts().join(u'|').toStdString();
            EXPECT_EQ(count(company(), u"BCKT"_s), 2);
        } else {
            const bool zip = c.run == KilledRun::Zip;
            const core::Status made =
                server() ? backupServerDatabase(file, zip) : backupFileDatabase(file, zip);
            EXPECT_TRUE(made.ok()) << made.failure().detail.toStdString();
            if (zip) {
                EXPECT_EQ(archiveNames(file).size(), 1);
            } else if (!server()) {
                EXPECT_TRUE(checkDatabaseFile(file).ok());
            }
            EXPECT_EQ(count(company(), u"BCKT"_s), 3);
        }
        EXPECT_EQ(leftoversIn(backupFolder()), QStringList());
        EXPECT_EQ(leftoversIn(m_companyPath), QStringList());
        if (server()) {
            EXPECT_EQ(spares(), QStringList());
        }
    }
}

// A user's own files whose names look like a run's partial files without its mark, each holding
// its name.
const QStringList UsersLookalikes = {u"Fotografije.zip-stare"_s, u"Arhiva 2023.zip-2"_s,
                                     u"Ljeto.zip-kopija"_s,      u"ugovor.bck-1"_s,
                                     u"Diplomski.docx.part-2"_s, u"Ponuda.pdf.part-a1"_s};

// Each kind of run killed part-way, then run again from its own window: what the killed run
// left goes, and the user's files beside the backups and the company database, named like
// partials, stay; on the server so does a catalog of the user's named like a restore's spare.
TEST_P(BackupRestoreTest, the_next_run_clears_a_killed_ones_files_and_never_a_users)
{
    const QStringList folders{backupFolder(), m_companyPath};
    ASSERT_TRUE(QDir().mkpath(backupFolder()));
    for (const QString &folder : folders)
        for (const QString &name : UsersLookalikes) {
            QFile f(folder + u'/' + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(name.toUtf8());
        }
    const auto usersFiles = [&] {
        QStringList found;
        for (const QString &folder : folders)
            for (const QString &name : UsersLookalikes) {
                QFile f(folder + u'/' + name);
                found << (f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll())
                                                      : u"<nema>"_s);
            }
        return found;
    };
    QStringList expected;
    for (int i = 0; i < 2; ++i)
        expected << UsersLookalikes;
    ASSERT_EQ(usersFiles(), expected);

    const QString source = home() + (server() ? u"/izvor.BAK"_s : u"/izvor.MDB"_s);
    ASSERT_TRUE(
        (server() ? backupServerDatabase(source, false) : backupFileDatabase(source, false)).ok());
    // The killed restore's spare catalog is named after the company's catalog, into which it
    // restores; the next restore goes into another catalog.
    const QString target = derived(u"_cp"_s);
    const QString spares = QString(m_catalog).replace(u'_', u"\\_"_s) + u"\\_new\\_%"_s;
    const QString usersCatalog = derived(u"_new_20240101000000"_s);
    // Named almost as a restore names its catalog before marking it.
    const QStringList usersNearMisses{derived(u"_zorvu_0123456789abcdef0"_s),
                                      derived(u"_zorvu_kopija"_s)};
    const QString nearMisses = QString(m_catalog).replace(u'_', u"\\_"_s) + u"\\_zorvu\\_%"_s;
    if (server())
        for (const QString &catalog : QStringList{usersCatalog} + usersNearMisses)
            exec(admin(), u"CREATE DATABASE "_s + catalog);
    const QString yearFile =
        QDir(extractionFolder())
            .filePath(extractionTargetName(company().DatabaseName, u"2023"_s, u"2023"_s, false));

    using S = MaintenanceStep;
    struct Case
    {
        const char *label;
        KilledRun run;
        int step;
        QString path;
        std::function<void()> start; // the next run, from its window
    };
    std::vector<Case> cases;
    cases.push_back({"backup", KilledRun::Zip, int(S::ArchiveWriting),
                     backupFolder() + (server() ? u"/K.BAK.ZIP"_s : u"/K.MDB.ZIP"_s), [&] {
                         const ModalDriver dialog(u"sy_dbbck"_s, [&](QWidget *w) {
                             click(w, u"cmdb_start"_s);
                             closeIfOpen(w);
                         });
                         trigger(u"mnuFirma_Baza_Backup"_s);
                         EXPECT_TRUE(dialog.done());
                         EXPECT_EQ(prompts(), QStringList{BackupDoneText});
                     }});
    if (!server())
        cases.push_back(
            {"compaction", KilledRun::Compaction, int(S::SafetyCopyWritten), QString(), [&] {
                 const ModalDriver dialog(
                     u"sy_dbcom"_s,
                     [&](QWidget *w) {
                         click(w, u"cmdb_start"_s);
                         closeIfOpen(w);
                     },
                     std::chrono::seconds(60));
                 trigger(u"mnuFirma_Baza_Compact"_s);
                 EXPECT_TRUE(dialog.done());
                 EXPECT_EQ(prompts(), QStringList{CompactionDoneText});
             }});
    cases.push_back(
        {"year extraction", KilledRun::Extraction, int(ExtractionStep::TableCopied), yearFile, [&] {
             services().answer({core::ResultYes});
             const ModalDriver dialog(
                 u"sy_exportyear"_s,
                 [&](QWidget *w) {
                     find<QComboBox>(w, u"cbox_krit_god_od"_s)->setCurrentText(u"2023"_s);
                     click(w, u"cmdb_krit_uredu"_s);
                     closeIfOpen(w);
                 },
                 std::chrono::seconds(120));
             trigger(u"mnuFirma_Baza_Query_ExportYear"_s);
             EXPECT_TRUE(dialog.done());
             EXPECT_TRUE(checkDatabaseFile(yearFile).ok());
         }});
    cases.push_back({"restore", KilledRun::Restore,
                     int(server() ? S::CatalogRestored : S::SafetyCopyWritten), source, [&] {
                         services().answer({core::ResultYes});
                         const ModalDriver dialog(u"sy_dbret"_s, [&](QWidget *w) {
                             typeInto(w, u"tdbt_old_file"_s, source);
                             if (server())
                                 typeInto(w, u"tdbt_new_file"_s, target);
                             click(w, u"cmdb_start"_s);
                             closeIfOpen(w);
                         });
                         trigger(u"mnuFirma_Baza_Restore"_s);
                         EXPECT_TRUE(dialog.done());
                         if (server()) {
                             EXPECT_EQ(prompts(), QStringList());
                             EXPECT_EQ(company().DatabaseInitCatalog, target);
                             // In place, the catalog is the company's: no later restore takes
                             // it for a spare one, whatever its name.
                             QSqlQuery mark(admin().Connection());
                             mark.prepare(u"SELECT shobj_description(oid, 'pg_database') "
                                          u"FROM pg_database WHERE datname = ?"_s);
                             mark.addBindValue(target);
                             ASSERT_TRUE(mark.exec() && mark.next());
                             EXPECT_TRUE(mark.value(0).isNull())
                                 << mark.value(0).toString().toStdString();
                         } else {
                             EXPECT_EQ(prompts().value(prompts().size() - 1), RestoreCopyDoneText);
                         }
                     }});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The child has the company to itself, as a restore and a compaction need.
        const QString companyAt =
            server() ? company().DatabaseInitCatalog.toLower() : m_companyPath;
        company().Connection_Close();
        ASSERT_TRUE(killedAt(c.run, c.step, c.path, companyAt));
        ASSERT_TRUE(company().Connection_Open());
        if (server() && c.run == KilledRun::Restore) {
            EXPECT_EQ(catalogs(spares).size(), 2);
        } else {
            EXPECT_FALSE((leftoversIn(backupFolder()) + leftoversIn(m_companyPath)).isEmpty());
        }

        services().messages().shown.clear();
        c.start();
        EXPECT_EQ(leftoversIn(backupFolder()), QStringList());
        EXPECT_EQ(leftoversIn(m_companyPath), QStringList());
        EXPECT_EQ(usersFiles(), expected);
        if (server()) {
            EXPECT_EQ(catalogs(spares), QStringList{usersCatalog});
            EXPECT_EQ(catalogs(nearMisses), usersNearMisses);
        }
    }
}

TEST_P(BackupRestoreTest, a_server_restore_whose_second_rename_fails_keeps_the_catalog_name)
{
    if (!server())
        GTEST_SKIP() << "the server's catalogs";
    const QString dump = home() + u"/izvor.BAK"_s;
    ASSERT_TRUE(backupServerDatabase(dump, false).ok());
    const QString target = derived(u"_cp"_s);
    const QString pattern = QString(target).replace(u'_', u"\\_"_s);
    ASSERT_EQ(restoreServerDatabase(dump, target, Opened, [](const QString &) {}),
              RestoreEnd::Restored);
    exec(company(), u"INSERT INTO BCKT VALUES (3, 'tri')"_s);

    // Between the two renames, a session comes onto the fresh catalog: it cannot be renamed.
    std::unique_ptr<core::SyLibClsDataBase> visitor;
    setMaintenanceStepHook([&](MaintenanceStep step, const QString &fresh) {
        if (step != MaintenanceStep::CatalogSetAside)
            return;
        visitor = serverObject(fresh);
        EXPECT_TRUE(visitor->Connection_Open());
    });
    EXPECT_EQ(restoreServerDatabase(dump, target, Opened.addSecs(1), [](const QString &) {}),
              RestoreEnd::Stopped);
    setMaintenanceStepHook({});
    ASSERT_NE(visitor, nullptr);
    EXPECT_EQ(prompts().size(), 1);
    EXPECT_EQ(catalogs(pattern), QStringList{target});
    EXPECT_EQ(catalogs(pattern + u"\\_bak\\_%"_s), QStringList());
    EXPECT_EQ(company().DatabaseInitCatalog, target);
    ASSERT_TRUE(company().isOpen());
    EXPECT_EQ(count(company(), u"BCKT"_s), 3);

    // Once the session is gone, the next restore clears the fresh catalog that was left.
    visitor.reset();
    services().messages().shown.clear();
    EXPECT_EQ(restoreServerDatabase(dump, target, Opened.addSecs(2), [](const QString &) {}),
              RestoreEnd::Restored);
    EXPECT_EQ(prompts(), QStringList());
    EXPECT_EQ(catalogs(pattern + u"\\_new\\_%"_s), QStringList());
    EXPECT_EQ(catalogs(pattern + u"\\_bak\\_%"_s), QStringList{target + u"_bak_20240131142235"_s});
    EXPECT_EQ(count(company(), u"BCKT"_s), 2);
}

// A catalog taken under the spare name while the restore made its own: the restore stops and
// drops the catalog it made, never the other. Taken before the next restore begins, the name
// stops that one too. Each says it failed naming the catalog typed, never the spare name.
TEST_P(BackupRestoreTest, a_server_restore_whose_spare_name_is_taken_meanwhile_drops_only_its_own)
{
    if (!server())
        GTEST_SKIP() << "the server's catalogs";
    const QString dump = home() + u"/izvor.BAK"_s;
    ASSERT_TRUE(backupServerDatabase(dump, false).ok());
    const QString target = derived(u"_cp"_s);
    const QString taken = target + u"_new_"_s + Opened.toString(u"yyyyMMddhhmmss"_s);
    QString started;
    setMaintenanceStepHook([&](MaintenanceStep step, const QString &catalog) {
        if (step != MaintenanceStep::CatalogStarted)
            return;
        started = catalog;
        exec(admin(), u"CREATE DATABASE "_s + taken);
    });
    const QString before = company().DatabaseInitCatalog;
    const int rows = count(company(), u"BCKT"_s);
    EXPECT_EQ(restoreServerDatabase(dump, target, Opened, [](const QString &) {}),
              RestoreEnd::Stopped);
    setMaintenanceStepHook({});
    EXPECT_EQ(prompts(), QStringList{serverRestoreFailedText(target)});
    EXPECT_TRUE(core::isRunCatalogName(started)) << started.toStdString();
    const QString pattern = QString(target).replace(u'_', u"\\_"_s);
    EXPECT_EQ(catalogs(pattern + u"%"_s), QStringList{taken});
    EXPECT_EQ(company().DatabaseInitCatalog, before);
    ASSERT_TRUE(company().isOpen());
    EXPECT_EQ(count(company(), u"BCKT"_s), rows);

    services().messages().shown.clear();
    EXPECT_EQ(restoreServerDatabase(dump, target, Opened, [](const QString &) {}),
              RestoreEnd::Stopped);
    EXPECT_EQ(prompts(), QStringList{serverRestoreFailedText(target)});
    EXPECT_EQ(catalogs(pattern + u"%"_s), QStringList{taken});
    EXPECT_EQ(company().DatabaseInitCatalog, before);
}

TEST_P(BackupRestoreTest, server_targets_the_server_keeps_are_refused_and_its_template_stays_clean)
{
    if (!server())
        GTEST_SKIP() << "the server's catalogs";
    const QString dump = home() + u"/izvor.BAK"_s;
    ASSERT_TRUE(backupServerDatabase(dump, false).ok());
    // A catalog this server holds as a template.
    const QString kept = derived(u"_tp"_s);
    exec(admin(), u"CREATE DATABASE "_s + kept);
    exec(admin(), u"ALTER DATABASE "_s + kept + u" IS_TEMPLATE true"_s);
    const QString longest = (derived(u"_"_s) + QString(63, u'd')).left(63);

    const QString original = company().DatabaseInitCatalog;
    const struct
    {
        QString target;
        bool restored;
    } cases[] = {
        {u"template0"_s, false},
        {u"template1"_s, false},
        {u"TEMPLATE1"_s, false},
        {u"postgres"_s, false},
        {kept, false},
        // The form of the catalogs a restore makes for a moment, which the next one drops.
        {derived(u"_zorvu_0123456789ABCDEF"_s), false},
        {longest, true},
        // The company's own catalog by now.
        {longest, true},
    };
    for (const auto &c : cases) {
        const QString label = c.target;
        services().messages().shown.clear();
        const QString before = company().DatabaseInitCatalog;
        const ModalDriver dialog(u"sy_dbret"_s, [&](QWidget *w) {
            typeInto(w, u"tdbt_old_file"_s, dump);
            typeInto(w, u"tdbt_new_file"_s, c.target);
            click(w, u"cmdb_start"_s);
            closeIfOpen(w);
        });
        trigger(u"mnuFirma_Baza_Restore"_s);
        EXPECT_TRUE(dialog.done()) << label.toStdString();
        if (c.restored) {
            EXPECT_EQ(prompts(), QStringList()) << label.toStdString();
            EXPECT_EQ(company().DatabaseInitCatalog, c.target);
            ASSERT_TRUE(company().isOpen());
            EXPECT_EQ(count(company(), u"BCKT"_s), 2);
            setBackupClock([] { return Opened.addSecs(1); });
        } else {
            EXPECT_EQ(prompts(), QStringList{company::catalogNameRefusal()}) << label.toStdString();
            EXPECT_EQ(company().DatabaseInitCatalog, before);
            EXPECT_EQ(catalogs(QString(c.target.toLower()).replace(u'_', u"\\_"_s) + u"\\_%"_s),
                      QStringList());
        }
    }
    EXPECT_NE(company().DatabaseInitCatalog, original);
    exec(admin(), u"ALTER DATABASE "_s + kept + u" IS_TEMPLATE false"_s);

    // A new catalog from the server's default template holds nothing of a company.
    const QString probe = derived(u"_probe"_s);
    exec(admin(), u"CREATE DATABASE "_s + probe);
    const std::unique_ptr<core::SyLibClsDataBase> probed = serverObject(probe);
    ASSERT_TRUE(probed->Connection_Open());
    QSqlQuery tables(probed->Connection());
    ASSERT_TRUE(tables.exec(u"SELECT COUNT(*) FROM information_schema.tables "
                            u"WHERE table_schema = 'public'"_s) &&
                tables.next());
    EXPECT_EQ(tables.value(0).toInt(), 0);
}

TEST_P(BackupRestoreTest, the_restore_refuses_a_wrong_source_before_its_question_and_writes_nothing)
{
    if (server())
        GTEST_SKIP() << "the file engine's restore";
    // Another company's database, a database of one table, the program's own archive of this
    // company and a huge file of nothing (sparse: it takes no room).
    // A folder name a file link would have to encode.
    const QString sources = home() + u"/izvori č #1?"_s;
    ASSERT_TRUE(QDir().mkpath(sources));
    const QString other = sources + u"/DRUGA.MDB"_s;
    makeSqliteDatabase(other, UsersAndKeysTables + QStringList{SettingsTable,
                                                               u"INSERT INTO DCFG VALUES ('1', "
                                                               u"'Druga firma d.o.o.', "
                                                               u"'98765432106')"_s});
    // Another company's whose name is longer than its field: the question shows the field.
    const QString longName = sources + u"/DUGA.MDB"_s;
    makeSqliteDatabase(longName,
                       UsersAndKeysTables +
                           QStringList{u"CREATE TABLE DCFG (DCFG_SIF VARCHAR(10), DCFG_FIRMA_NAZ "
                                       u"TEXT, DCFG_FIRMA_OIB TEXT)"_s,
                                       u"INSERT INTO DCFG VALUES ('1', '"_s + QString(100, u'Ž') +
                                           u"', '"_s + QString(60, u'9') + u"')"_s});
    const QString oneTable = sources + u"/JEDNA.MDB"_s;
    makeSqliteDatabase(oneTable, {u"CREATE TABLE BCKT (A INTEGER)"_s});
    // This company's tables with a view in the place of its partners' table, computed without end
    // as every later reading of the partners would compute it; and with a view of a name no
    // table of the program's has, which nothing of the program's reads.
    const QStringList thisCompany =
        UsersAndKeysTables +
        QStringList{SettingsTable, u"INSERT INTO DCFG VALUES ('1', 'Abc d.o.o.', '12345678903')"_s};
    const QString partnersView = sources + u"/POGLED-PART.MDB"_s;
    makeSqliteDatabase(partnersView,
                       thisCompany + QStringList{u"CREATE VIEW part AS WITH RECURSIVE r(n) AS "
                                                 u"(SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                                                 u"SELECT n AS PART_SIF FROM r"_s});
    const QString ownView = sources + u"/POGLED-MOJ.MDB"_s;
    makeSqliteDatabase(
        ownView, thisCompany + QStringList{u"CREATE VIEW MOJ_PREGLED AS SELECT * FROM DCFG"_s});
    const QString archive = sources + u"/ABC.MDB.ZIP"_s;
    ASSERT_TRUE(backupFileDatabase(archive, true).ok());
    const QString huge = sources + u"/VELIKA.MDB"_s;
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(10) << 30));
    }

    const QString file = company().databaseFilePath();
    exec(company(), u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    const QByteArray companyBytes = test::readFileBytes(file);
    const QStringList sourcesBefore = namesAndSizesIn(sources);
    const QStringList companyBefore = QDir(m_companyPath).entryList(QDir::Files | QDir::Hidden);

    const QString question = otherCompanyQuestion({u"Druga firma d.o.o."_s, u"98765432106"_s},
                                                  {u"Abc d.o.o."_s, u"12345678903"_s});
    EXPECT_TRUE(question.contains(u"Druga firma d.o.o., OIB 98765432106"_s));
    EXPECT_TRUE(question.contains(u"Abc d.o.o., OIB 12345678903"_s));
    const QString cutQuestion = otherCompanyQuestion({QString(80, u'Ž'), QString(40, u'9')},
                                                     {u"Abc d.o.o."_s, u"12345678903"_s});
    const struct
    {
        QString source;
        std::vector<int> answers;
        QStringList prompts;
    } cases[] = {
        {oneTable, {}, {NotACompanySourceText}},
        {archive, {}, {ArchiveSourceText}},
        {huge, {}, {NotADatabaseSourceText}},
        {partnersView, {}, {sourceViewText(u"PART"_s)}},
        {ownView, {core::ResultNo}, {CopyQuestionText}},
        // Another company's: asked, and No is the default.
        {other, {}, {question}},
        {longName, {}, {cutQuestion}},
        // Taken for this one, the restore goes on to its own question.
        {other,
         {core::ResultYes, core::ResultNo},
         {question, u"Ova operacija kopira bazu podataka preko postojeće baze podataka.\r\n"
                    u"Prije izvođenja ove operacije obvezno napravite arhivu postojeće baze "
                    u"podataka (backup)!\r\nNastavak kopiranja?\r\n"_s}},
    };
    const ModalDriver dialog(u"sy_dbret"_s, [&](QWidget *w) {
        QApplication::setActiveWindow(w);
        for (const auto &c : cases) {
            const std::string label = QFileInfo(c.source).fileName().toStdString();
            services().messages().shown.clear();
            for (const int answer : c.answers)
                services().messages().answers.push_back(answer);
            typeInto(w, u"tdbt_old_file"_s, c.source);
            QElapsedTimer took;
            took.start();
            click(w, u"cmdb_start"_s);
            EXPECT_LT(took.elapsed(), 3000) << label;
            EXPECT_EQ(prompts(), c.prompts) << label;
            EXPECT_TRUE(services().messages().answers.empty()) << label;
            if (c.answers.empty() && c.prompts.size() == 1 && c.prompts.constFirst() != question &&
                c.prompts.constFirst() != cutQuestion) {
                EXPECT_EQ(QApplication::focusWidget(), find(w, u"tdbt_old_file"_s)) << label;
            }
        }
        closeIfOpen(w);
    });
    trigger(u"mnuFirma_Baza_Restore"_s);
    EXPECT_TRUE(dialog.done());

    EXPECT_EQ(namesAndSizesIn(sources), sourcesBefore);
    EXPECT_EQ(QDir(m_companyPath).entryList(QDir::Files | QDir::Hidden), companyBefore);
    EXPECT_FALSE(QFileInfo::exists(safetyCopyPath(company())));
    ASSERT_TRUE(company().isOpen());
    exec(company(), u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    EXPECT_TRUE(test::readFileBytes(file) == companyBytes);
    EXPECT_EQ(count(company(), u"BCKT"_s), 2);
}

// The sanitizers make each instruction several times slower and each allocation larger: the
// plain build's bounds, scaled.
#ifdef __SANITIZE_ADDRESS__
constexpr double BoundScale = 6;
#else
constexpr double BoundScale = 1;
#endif

// Sources made to cost without end when their company is read: a 16 KB file whose company name
// is a generated column of 900 M characters, one whose DCFG is a view over an endless query, one
// whose table list takes seconds to load, one with another generated column in DCFG, one with a
// trigger, one with an index over an expression, the same held only in a write-ahead log beside
// a sound file, a log that claims four gigabytes, a server dump whose DCFG holds 5 M rows. Each is
// refused (in its own words: a reading stopped by its time says so) or read within the processor
// time the reading allows itself and 100 MB, through the form in a child process whose time and
// memory are its own, and nothing is written. The clock is held to the reading's own limit (with
// room), which a loaded machine may near: what a hostile source costs is its processor time.
TEST_P(BackupRestoreTest, sources_made_to_cost_without_end_are_refused_or_read_within_bounds)
{
    const QString sources = home() + u"/izvori"_s;
    ASSERT_TRUE(QDir().mkpath(sources));
    struct Case
    {
        QString source;
        QStringList prompts;
    };
    std::vector<Case> cases;
    if (!server()) {
        // The name column written into the schema after the row: an insert would compute it.
        const QString generated = sources + u"/GENERIRANA.MDB"_s;
        makeSqliteDatabase(
            generated,
            UsersAndKeysTables +
                QStringList{u"CREATE TABLE DCFG (DCFG_SIF VARCHAR(10), DCFG_FIRMA_OIB "
                            u"VARCHAR(40))"_s,
                            u"INSERT INTO DCFG VALUES ('1', '98765432106')"_s,
                            u"PRAGMA writable_schema = ON"_s,
                            u"UPDATE sqlite_master SET sql = 'CREATE TABLE DCFG (DCFG_SIF "
                            u"VARCHAR(10), DCFG_FIRMA_NAZ TEXT GENERATED ALWAYS AS "
                            u"(printf(''%.*c'', 900000000, ''x'')) VIRTUAL, DCFG_FIRMA_OIB "
                            u"VARCHAR(40))' WHERE name = 'DCFG'"_s});
        EXPECT_LE(QFileInfo(generated).size(), 16 * 1024);
        const QString view = sources + u"/POGLED.MDB"_s;
        makeSqliteDatabase(view, UsersAndKeysTables +
                                     QStringList{u"CREATE VIEW DCFG AS WITH RECURSIVE r(n) AS "
                                                 u"(SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                                                 u"SELECT '1' AS DCFG_SIF, 'x' AS DCFG_FIRMA_NAZ, "
                                                 u"'1' AS DCFG_FIRMA_OIB FROM r WHERE n < 0"_s});
        // A table list SQLite takes seconds to load: a hundred thousand entries of one table
        // written into the schema, which SQLite reads whole before any statement.
        const QString tables = sources + u"/TABLICE.MDB"_s;
        makeSqliteDatabase(
            tables,
            UsersAndKeysTables +
                QStringList{SettingsTable, u"CREATE TABLE T (X INTEGER)"_s,
                            u"PRAGMA writable_schema = ON"_s,
                            u"INSERT INTO sqlite_master SELECT 'table', 't' || n, 't' || n, "
                            u"(SELECT rootpage FROM sqlite_master WHERE name = 'T'), "
                            u"'CREATE TABLE t' || n || ' (x)' FROM (WITH RECURSIVE r(n) AS "
                            u"(SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 100000) "
                            u"SELECT n FROM r)"_s});
        // Another column of the settings row computed as it is read, 300 M characters long, and
        // a trigger on the partners' table, run as the program would write a partner: the same
        // company as the open one, so that nothing but what they hold would refuse them.
        const QString otherColumn = sources + u"/STUPAC.MDB"_s;
        makeSqliteDatabase(
            otherColumn,
            UsersAndKeysTables +
                QStringList{u"CREATE TABLE DCFG (DCFG_SIF VARCHAR(10), DCFG_FIRMA_NAZ VARCHAR(80), "
                            u"DCFG_FIRMA_OIB VARCHAR(40), DCFG_NAPOMENA TEXT GENERATED ALWAYS AS "
                            u"(printf('%.*c', 300000000, 'x')) VIRTUAL)"_s,
                            u"INSERT INTO DCFG (DCFG_SIF, DCFG_FIRMA_NAZ, DCFG_FIRMA_OIB) "
                            u"VALUES ('1', 'Abc d.o.o.', '12345678903')"_s});
        const QString trigger = sources + u"/OKIDAC.MDB"_s;
        makeSqliteDatabase(trigger,
                           UsersAndKeysTables +
                               QStringList{SettingsTable,
                                           u"INSERT INTO DCFG VALUES ('1', 'Abc d.o.o.', "
                                           u"'12345678903')"_s,
                                           u"CREATE TABLE PART (PART_SIF VARCHAR(10), PART_NAZ "
                                           u"VARCHAR(80))"_s,
                                           u"CREATE TRIGGER PART_NOVI AFTER INSERT ON PART BEGIN "
                                           u"SELECT printf('%.*c', 300000000, 'x'); END"_s});
        // An index of the partners over an expression of 300 M characters, written into the
        // schema after its rows: a check of the copy would compute it for each of them.
        const QString expressionIndex = sources + u"/IZRAZ.MDB"_s;
        makeSqliteDatabase(
            expressionIndex,
            UsersAndKeysTables +
                QStringList{SettingsTable,
                            u"INSERT INTO DCFG VALUES ('1', 'Abc d.o.o.', '12345678903')"_s,
                            u"CREATE TABLE PART (PART_SIF VARCHAR(10), PART_NAZ VARCHAR(80))"_s,
                            u"INSERT INTO PART WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT "
                            u"n + 1 FROM r WHERE n < 20) SELECT n, 'partner ' || n FROM r"_s,
                            u"CREATE INDEX PART_IZRAZ ON PART (printf('%.*c', 2, 'x'))"_s,
                            u"PRAGMA writable_schema = ON"_s,
                            u"UPDATE sqlite_master SET sql = 'CREATE INDEX PART_IZRAZ ON PART "
                            u"(printf(''%.*c'', 300000000, ''x''))' WHERE name = 'PART_IZRAZ'"_s});
        // The same, and the endless table list, only in a write-ahead log beside a sound file:
        // the folded copy is read within the same bounds. And a log whose every frame is sound,
        // claiming a database of four gigabytes.
        const QString sound = home() + u"/zdrava.MDB"_s;
        ASSERT_TRUE(backupFileDatabase(sound, false).ok());
        const auto inLog = [&](const QString &name, const QStringList &statements) {
            const QString live = home() + u'/' + name + u"-ziva"_s;
            EXPECT_TRUE(QFile::copy(sound, live));
            copyWhileWriting(live, sources + u'/' + name, statements);
            return sources + u'/' + name;
        };
        const QString generatedInLog =
            inLog(u"GENERIRANA-DNEVNIK.MDB"_s,
                  {u"PRAGMA writable_schema = ON"_s,
                   u"UPDATE sqlite_master SET sql = 'CREATE TABLE DCFG (DCFG_SIF VARCHAR(10), "
                   u"DCFG_FIRMA_NAZ TEXT GENERATED ALWAYS AS (printf(''%.*c'', 900000000, ''x'')) "
                   u"VIRTUAL, DCFG_FIRMA_OIB VARCHAR(40))' WHERE name = 'DCFG'"_s});
        const QString tablesInLog = inLog(
            u"TABLICE-DNEVNIK.MDB"_s,
            {u"CREATE TABLE T (X INTEGER)"_s, u"PRAGMA writable_schema = ON"_s,
             u"INSERT INTO sqlite_master SELECT 'table', 't' || n, 't' || n, (SELECT rootpage "
             u"FROM sqlite_master WHERE name = 'T'), 'CREATE TABLE t' || n || ' (x)' FROM (WITH "
             u"RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 100000) "
             u"SELECT n FROM r)"_s});
        const QString huge =
            inLog(u"VELIKI-DNEVNIK.MDB"_s, {u"INSERT INTO BCKT VALUES (3, 'tri')"_s});
        claimPagesInLog(huge + u"-wal"_s, 1u << 20);
        cases = {{generated, {SourceComputedText}},
                 {view, {sourceViewText(u"DCFG"_s)}},
                 {tables, {SourceTimeText}},
                 {otherColumn, {SourceComputedText}},
                 {trigger, {SourceComputedText}},
                 {generatedInLog, {SourceComputedText}},
                 {tablesInLog, {SourceTimeText}},
                 {huge, {unreadableLogText(huge + u"-wal"_s)}},
                 {expressionIndex, {SourceComputedText}}};
    } else {
        // Rows alike compress to a few megabytes; the name is longer than its field.
        const QString dump =
            dumpOf(u"_redovi"_s,
                   UsersAndKeysTables +
                       QStringList{u"CREATE TABLE DCFG (DCFG_SIF VARCHAR(10), DCFG_FIRMA_NAZ TEXT, "
                                   u"DCFG_FIRMA_OIB TEXT)"_s,
                                   u"INSERT INTO DCFG SELECT '1', repeat('Druga firma ', 10), "
                                   u"'98765432106' FROM generate_series(1, 5000000)"_s});
        EXPECT_LT(QFileInfo(dump).size(), 8 << 20);
        cases = {{dump,
                  {otherCompanyQuestion({QString(u"Druga firma "_s).repeated(10).left(80).trimmed(),
                                         u"98765432106"_s},
                                        {u"Abc d.o.o."_s, u"12345678903"_s})}}};
    }

    const QStringList sourcesBefore = namesAndSizesIn(sources);
    const QStringList homeBefore = namesAndSizesIn(home());
    const QStringList companyBefore = namesAndSizesIn(m_companyPath);
    const QString escaped = QString(m_catalog).replace(u'_', u"\\_"_s);
    for (const Case &c : cases) {
        const std::string label = QFileInfo(c.source).fileName().toStdString();
        const BoundedRestore run = restoreInChild(c.source);
        EXPECT_GE(run.milliseconds, 0) << label << ": no answer in time";
        EXPECT_LT(run.processorMilliseconds,
                  double((SourceProcessorTime + ProcessorRoom).count()) * BoundScale)
            << label;
        EXPECT_LT(run.milliseconds, double((SourceReadingTime + ClockRoom).count()) * BoundScale)
            << label;
        EXPECT_GE(run.grownKb, 0) << label;
        EXPECT_LT(run.grownKb, long(100'000 * BoundScale)) << label;
        EXPECT_EQ(run.prompts, c.prompts) << label;
        std::fprintf(stderr, "%s: %lld ms, %lld ms of the processor, %ld KB\n", label.c_str(),
                     run.milliseconds, run.processorMilliseconds, run.grownKb);
    }
    EXPECT_EQ(namesAndSizesIn(sources), sourcesBefore);
    EXPECT_EQ(namesAndSizesIn(home()), homeBefore);
    EXPECT_EQ(namesAndSizesIn(m_companyPath), companyBefore);
    if (server()) {
        EXPECT_EQ(catalogs(escaped + u"\\_%"_s), QStringList{derived(u"_redovi"_s)});
    } else {
        // A reading its time stopped says so, and the error log has a line on it.
        const core::Validation stopped = validateRestoreStart(cases[2].source, QString());
        ASSERT_TRUE(stopped);
        EXPECT_EQ(stopped->message, SourceTimeText);
        EXPECT_TRUE(
            QString::fromUtf8(test::readFileBytes(services().services().ErrorLog->LogFile()))
                .contains(cases[2].source));
    }
    EXPECT_EQ(count(company(), u"BCKT"_s), 2);
}

// The restore's click reads its source as often as one check of its start does: a source made
// to cost what a bounded reading allows costs it once, not once for the form and again for the
// restore.
TEST_P(BackupRestoreTest, the_restore_reads_its_source_once)
{
    const QStringList statements =
        UsersAndKeysTables +
        QStringList{SettingsTable,
                    u"INSERT INTO DCFG VALUES ('1', 'Druga firma d.o.o.', '98765432106')"_s};
    QString source = home() + u"/DRUGA.MDB"_s;
    if (server())
        source = dumpOf(u"_druga"_s, statements);
    else
        makeSqliteDatabase(source, statements);
    const QString target = server() ? derived(u"_cp"_s) : QString();
    const int oneCheck =
        openingsOf(source, [&] { EXPECT_FALSE(validateRestoreStart(source, target)); });
    EXPECT_GT(oneCheck, 0);

    int clicked = -1;
    const ModalDriver dialog(u"sy_dbret"_s, [&](QWidget *w) {
        typeInto(w, u"tdbt_old_file"_s, source);
        if (server())
            typeInto(w, u"tdbt_new_file"_s, target);
        clicked = openingsOf(source, [&] { click(w, u"cmdb_start"_s); });
        closeIfOpen(w);
    });
    trigger(u"mnuFirma_Baza_Restore"_s);
    EXPECT_TRUE(dialog.done());
    EXPECT_EQ(clicked, oneCheck);
    // Another company's source: asked about, and No, the default, ends it.
    EXPECT_EQ(prompts(),
              QStringList{otherCompanyQuestion({u"Druga firma d.o.o."_s, u"98765432106"_s},
                                               {u"Abc d.o.o."_s, u"12345678903"_s})});
    EXPECT_EQ(count(company(), u"BCKT"_s), 2);
}

// The databases this program works on (the helper file PELSI.MDB, the image database, the company
// file itself) given as the restore's source are refused by name, and no descriptor of the
// restore's own is opened on them: closing it would drop this program's locks on the file.
// Meanwhile another workstation (the program in a second process) saves a row and closes, this one
// saves, a third saves and closes: once all have closed, every row of every workstation is there.
TEST_P(BackupRestoreTest, a_database_the_program_works_on_is_refused_as_source_and_every_row_stays)
{
    if (server())
        GTEST_SKIP() << "the file engine's databases";
    auto &app = services().services();
    core::SyLibClsDataBase &image = imageDatabaseKeptApart();
    ASSERT_TRUE(image.isOpen());
    ASSERT_TRUE(app.TempDatabase->isOpen());
    const std::pair<const char *, core::SyLibClsDataBase *> databases[] = {
        {"PELSI.MDB", app.TempDatabase.get()},
        {"image", &image},
        {"company", &company()},
    };
    for (const auto &[label, db] : databases) {
        SCOPED_TRACE(label);
        const QString file = db->databaseFilePath();
        exec(*db, u"CREATE TABLE W (A INTEGER)"_s);
        exec(*db, u"INSERT INTO W VALUES (1)"_s);
        QProcess other;
        startWorkstation(other, file, 2);
        if (HasFatalFailure())
            return;

        EXPECT_EQ(restoreThroughForm(file), QStringList{sourceOpenHereText(file)});

        closeWorkstation(other);
        exec(*db, u"INSERT INTO W VALUES (3)"_s);
        QProcess third;
        startWorkstation(third, file, 4);
        closeWorkstation(third);
        db->Connection_Close();
        EXPECT_EQ(readBySqlite(file, u"SELECT A FROM W ORDER BY A"_s), u"1 2 3 4"_s);
        ASSERT_TRUE(db->Connection_Open());
    }
}

// The source's chooser lists the program folder, where the helper file PELSI.MDB lies beside
// its log and shared memory, whose names say nothing of their kind: listing them reads none of
// them, so the locks this program holds on the shared memory stay (a descriptor of the chooser's
// own, closed again, would drop them all).
TEST_P(BackupRestoreTest, the_source_chooser_leaves_the_locks_on_the_files_it_lists)
{
    if (server())
        GTEST_SKIP() << "the file engine's databases";
    core::SyLibClsDataBase &helper = *services().services().TempDatabase;
    ASSERT_TRUE(helper.isOpen());
    exec(helper, u"CREATE TABLE W (A INTEGER)"_s);
    const QString shm = helper.databaseFilePath() + u"-shm"_s;
    const int held = test::locksHeldOn(shm);
    ASSERT_GT(held, 0);
    const ModalDriver dialog(u"sy_dbret"_s, [&](QWidget *w) {
        const ModalDriver files(u"cdlg_mdb"_s, [&](QWidget *d) {
            const auto *listed = d->findChild<QFileSystemModel *>();
            ASSERT_NE(listed, nullptr);
            // The folder's entries reach the list together: the helper file's kind shown, its
            // log and shared memory have been looked at too.
            EXPECT_TRUE(test::waitUntil(
                [&] { return !listed->type(listed->index(helper.databaseFilePath())).isEmpty(); }));
            EXPECT_EQ(test::locksHeldOn(shm), held);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        click(w, u"cmdb_old_file"_s);
        EXPECT_TRUE(files.done());
        closeIfOpen(w);
    });
    trigger(u"mnuFirma_Baza_Restore"_s);
    EXPECT_TRUE(dialog.done());
    EXPECT_EQ(test::locksHeldOn(shm), held);
    // A desktop's own chooser, which reads what it lists, is never used in its place.
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
}

// A server restore typed onto the catalog of another company (in any letter case), or of none,
// asks first, naming both (or saying that the catalog holds no company): No, the default,
// leaves both catalogs as they were; Yes restores, the other company's catalog kept aside.
TEST_P(BackupRestoreTest, a_server_restore_onto_another_companys_catalog_asks_first)
{
    if (!server())
        GTEST_SKIP() << "the server's catalogs";
    const QString dump = home() + u"/izvor.BAK"_s;
    ASSERT_TRUE(backupServerDatabase(dump, false).ok());
    const QString other = makeCatalog(
        u"_druga"_s,
        UsersAndKeysTables +
            QStringList{SettingsTable,
                        u"INSERT INTO DCFG VALUES ('1', 'Druga firma d.o.o.', '98765432106')"_s,
                        u"CREATE TABLE BCKT (A INTEGER, B VARCHAR(20))"_s,
                        u"INSERT INTO BCKT VALUES (7, 'druga')"_s});
    const QString bare = makeCatalog(u"_prazna"_s, {});
    const CompanyIdentity ours{u"Abc d.o.o."_s, u"12345678903"_s};
    const CompanyIdentity theirs{u"Druga firma d.o.o."_s, u"98765432106"_s};
    const QString original = company().DatabaseInitCatalog;
    const QString escaped = QString(m_catalog).replace(u'_', u"\\_"_s);
    const struct
    {
        QString target;
        std::vector<int> answers;
        QString question;
        bool restored;
    } cases[] = {
        {other, {}, otherCatalogQuestion(other, theirs, ours), false},
        // Typed in capitals, the name is the same catalog's.
        {other.toUpper(), {}, otherCatalogQuestion(other, theirs, ours), false},
        {bare, {core::ResultNo}, noCompanyCatalogQuestion(bare, ours), false},
        {other, {core::ResultYes}, otherCatalogQuestion(other, theirs, ours), true},
    };
    EXPECT_TRUE(cases[0].question.contains(u"Druga firma d.o.o., OIB 98765432106"_s));
    EXPECT_TRUE(cases[0].question.contains(u"Abc d.o.o., OIB 12345678903"_s));
    // A catalog of no company is asked about as such, no company named for it.
    EXPECT_TRUE(cases[2].question.contains(bare + u" postoji, ali ne sadrži podatke firme"_s));
    EXPECT_FALSE(cases[2].question.contains(u"bez naziva"_s));
    for (const auto &c : cases) {
        const std::string label = c.target.toStdString();
        services().messages().shown.clear();
        for (const int answer : c.answers)
            services().messages().answers.push_back(answer);
        const ModalDriver dialog(u"sy_dbret"_s, [&](QWidget *w) {
            typeInto(w, u"tdbt_old_file"_s, dump);
            typeInto(w, u"tdbt_new_file"_s, c.target);
            click(w, u"cmdb_start"_s);
            closeIfOpen(w);
        });
        trigger(u"mnuFirma_Baza_Restore"_s);
        EXPECT_TRUE(dialog.done()) << label;
        EXPECT_EQ(prompts(), QStringList{c.question}) << label;
        EXPECT_TRUE(services().messages().answers.empty()) << label;
        if (c.restored)
            break;
        EXPECT_EQ(catalogs(escaped + u"\\_%"_s), (QStringList{other, bare})) << label;
        EXPECT_EQ(holds(other), u"Druga firma d.o.o. 1"_s) << label;
        EXPECT_EQ(company().DatabaseInitCatalog, original) << label;
        EXPECT_EQ(holds(original), u"Abc d.o.o. 2"_s) << label;
    }
    EXPECT_EQ(company().DatabaseInitCatalog, other);
    ASSERT_TRUE(company().isOpen());
    EXPECT_EQ(holds(other), u"Abc d.o.o. 2"_s);
    const QStringList kept = catalogs(QString(other).replace(u'_', u"\\_"_s) + u"\\_bak\\_%"_s);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(holds(kept.constFirst()), u"Druga firma d.o.o. 1"_s);
}

// One restore of a catalog at a time, whichever workstation starts it. Two started together
// onto one target: one restores, the other is told so and changes nothing. One held at each of
// its steps: another restore of its target is told so, and one of another target by a company
// working on the first target (whose clearing of spare catalogs looks at that target's names)
// restores without dropping what the held one made; the held one then ends whole.
TEST_P(BackupRestoreTest, restores_of_one_catalog_run_one_at_a_time)
{
    if (!server())
        GTEST_SKIP() << "the server's catalogs";
    const QString dump = home() + u"/izvor.BAK"_s;
    ASSERT_TRUE(backupServerDatabase(dump, false).ok());
    const QString target = derived(u"_cp"_s);
    const QString other = derived(u"_cu"_s);
    const QString ofTarget = QString(target).replace(u'_', u"\\_"_s) + u'%';

    {
        SCOPED_TRACE("started together");
        // The server's catalog list held: the restore that has the target waits to make its
        // catalog while the other one meets its lock.
        core::SyLibClsDataBase holder;
        ASSERT_TRUE(test::openLike(holder, admin()));
        QSqlQuery hold(holder.Connection());
        ASSERT_TRUE(hold.exec(u"BEGIN"_s));
        ASSERT_TRUE(hold.exec(u"LOCK TABLE pg_database IN SHARE MODE"_s));
        std::array<QProcess, 2> children;
        for (QProcess &child : children)
            ASSERT_TRUE(startRestoreChild(child, dump, m_catalog, target));
        const auto waiting = [&] {
            QSqlQuery q(admin().Connection());
            return q.exec(u"SELECT 1 FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
                          u"query LIKE 'CREATE DATABASE%'"_s) &&
                   q.next();
        };
        const auto endedOne = [&] {
            return std::any_of(children.begin(), children.end(),
                               [](const QProcess &c) { return c.state() == QProcess::NotRunning; });
        };
        EXPECT_TRUE(
            test::waitUntil([&] { return endedOne() && waiting(); }, std::chrono::seconds(60)));
        const std::size_t first = children[0].state() == QProcess::NotRunning ? 0 : 1;
        const BoundedRestore told = finishedRestore(children[first]);
        EXPECT_EQ(catalogs(ofTarget), QStringList{}) << "nothing made while the one waits";
        ASSERT_TRUE(hold.exec(u"ROLLBACK"_s));
        const BoundedRestore restored = finishedRestore(children[1 - first]);
        EXPECT_EQ(told.prompts, QStringList{restoreUnderWayText(target)});
        EXPECT_EQ(restored.prompts, QStringList());
        EXPECT_EQ(catalogs(ofTarget), QStringList{target});
        EXPECT_EQ(holds(target), u"Abc d.o.o. 2"_s);
    }

    using S = MaintenanceStep;
    int n = 0;
    for (const S step : {S::CatalogStarted, S::CatalogRestored, S::CatalogSetAside}) {
        ++n;
        SCOPED_TRACE("held at step " + std::to_string(int(step)));
        // The held restore's data differ from the target's, so that its end shows.
        exec(company(), u"INSERT INTO BCKT VALUES (9, 'nova')"_s);
        const QString former = company().DatabaseInitCatalog;
        bool reached = false;
        setMaintenanceStepHook([&](MaintenanceStep at, const QString &made) {
            if (at != step)
                return;
            reached = true;
            const QStringList before = catalogs(ofTarget);
            EXPECT_TRUE(before.contains(made)) << made.toStdString();
            const BoundedRestore again = [&] {
                QProcess child;
                EXPECT_TRUE(startRestoreChild(child, dump, m_catalog, target));
                return finishedRestore(child);
            }();
            EXPECT_EQ(again.prompts, QStringList{restoreUnderWayText(target)});
            EXPECT_EQ(catalogs(ofTarget), before);
            // In the swap's transaction the target is being renamed: no session opens on it.
            if (step == S::CatalogSetAside)
                return;
            const BoundedRestore elsewhere = [&] {
                QProcess child;
                EXPECT_TRUE(startRestoreChild(child, dump, target, other));
                return finishedRestore(child);
            }();
            EXPECT_EQ(elsewhere.prompts, QStringList());
            EXPECT_EQ(holds(other), u"Abc d.o.o. 2"_s);
            EXPECT_EQ(catalogs(ofTarget), before);
        });
        services().messages().shown.clear();
        EXPECT_EQ(restoreServerDatabase(dump, target, Opened.addSecs(n), [](const QString &) {}),
                  RestoreEnd::Restored);
        setMaintenanceStepHook({});
        EXPECT_TRUE(reached);
        EXPECT_EQ(prompts(), QStringList());
        EXPECT_EQ(company().DatabaseInitCatalog, target);
        ASSERT_TRUE(company().isOpen());
        EXPECT_EQ(count(company(), u"BCKT"_s), 2) << "from " << former.toStdString();
        QStringList left = catalogs(ofTarget);
        left.removeIf([&](const QString &c) { return c.contains(u"_bak_"_s); });
        EXPECT_EQ(left, QStringList{target});
    }
}

// A server restarted while a restore runs (right after the restore made its catalog, once it
// filled it, and in the swap's transaction): the restore says in one Croatian sentence that it
// failed, naming the catalog as the user typed it, never a catalog the run made; the server's
// words go to the error log, and nothing the run made stays. Once filled, the run could go on
// over a new link, but its locks went with the old session: it ends rather than swap unguarded.
TEST(ServerRestoreRestart, a_restore_cut_by_a_server_restart_says_so_in_croatian_alone)
{
    if (!test::OwnPgServer::available()) {
        if (qEnvironmentVariableIsSet("ZORVU_TEST_PG_REQUIRED"))
            FAIL() << "the test script gives no server programs";
        GTEST_SKIP() << "no PostgreSQL server programs";
    }
    test::OwnPgServer own;
    ASSERT_EQ(own.start(), QString());
    ZORVU_REQUIRE_PG(pg);
    test::TestServices t;
    auto &app = t.services();
    app.CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
    core::SyLibClsDataBase &db = *app.CompanyDatabase;
    db.DatabaseProvider = u"MSSQL"_s;
    db.DatabaseDataSource = pg->host + u':' + QString::number(pg->port);
    db.DatabaseInitCatalog = u"tvrtka"_s;
    db.DatabaseUser = pg->user;
    db.DatabasePass = pg->password;
    ASSERT_TRUE(company::createServerCatalog(db.DatabaseDataSource, db.DatabaseInitCatalog,
                                             db.DatabaseUser, db.DatabasePass)
                    .ok());
    ASSERT_TRUE(db.Connection_Open());
    for (const QString &statement :
         UsersAndKeysTables +
             QStringList{SettingsTable,
                         u"INSERT INTO DCFG VALUES ('1', 'Abc d.o.o.', '12345678903')"_s}) {
        QSqlQuery q(db.Connection());
        ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
    }
    setServerToolFolder(qEnvironmentVariable("ZORVU_TEST_PG_BIN"));
    const QString dump = t.programFolder() + u"/tvrtka.BAK"_s;
    ASSERT_TRUE(runServerTool(u"pg_dump"_s, db,
                              {u"--format=custom"_s, u"--file="_s + dump, u"--dbname=tvrtka"_s})
                    .ok());
    const auto catalogsNow = [&] {
        QStringList names;
        core::SyLibClsDataBase admin;
        company::configureMaintenance(admin, db.DatabaseDataSource, db.DatabaseUser,
                                      db.DatabasePass);
        if (!admin.Connection_Open())
            return QStringList{u"?"_s};
        QSqlQuery q(admin.Connection());
        if (q.exec(u"SELECT datname FROM pg_database WHERE datname LIKE 'tvrtka%' "
                   u"ORDER BY datname"_s))
            while (q.next())
                names << q.value(0).toString();
        admin.Connection_Close();
        return names;
    };

    const QString typed = u"Tvrtka_Kopija"_s;
    for (const MaintenanceStep step :
         {MaintenanceStep::CatalogStarted, MaintenanceStep::CatalogRestored,
          MaintenanceStep::CatalogSetAside}) {
        SCOPED_TRACE("restarted at step " + std::to_string(int(step)));
        t.messages().shown.clear();
        const QByteArray logBefore = test::readFileBytes(app.ErrorLog->LogFile());
        bool restarted = false;
        setMaintenanceStepHook([&](MaintenanceStep at, const QString &) {
            if (at != step)
                return;
            EXPECT_EQ(own.stop(), QString());
            EXPECT_EQ(own.start(), QString());
            restarted = true;
        });
        EXPECT_EQ(restoreServerDatabase(dump, typed, Opened, [](const QString &) {}),
                  RestoreEnd::Stopped);
        setMaintenanceStepHook({});
        EXPECT_TRUE(restarted);
        EXPECT_EQ(t.messages().prompts(), QStringList{serverRestoreFailedText(typed)});
        EXPECT_EQ(catalogsNow(), QStringList{u"tvrtka"_s});
        // The company works on, on its catalog.
        EXPECT_EQ(db.DatabaseInitCatalog, u"tvrtka"_s);
        const core::Result<CompanyIdentity> open = companyIdentity(db.Connection());
        EXPECT_TRUE(open.ok() && open.value().name == u"Abc d.o.o."_s);
        const QString logged =
            QString::fromUtf8(test::readFileBytes(app.ErrorLog->LogFile()).mid(logBefore.size()));
        EXPECT_TRUE(logged.contains(u"RestoreServerDatabase"_s)) << logged.toStdString();
    }
    setServerToolFolder(QString());
    db.Connection_Close();
}

ZORVU_ENGINE_TESTS(BackupRestoreTest);

} // namespace
