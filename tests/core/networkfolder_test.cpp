// A company file in a network folder: two mounts of one folder stand for two computers that
// share neither cache nor locks.

#include <core/engine/appservices.h>
#include <core/engine/companylock.h>
#include <core/engine/companyopening.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/faultdisk.h>
#include <support/otherprogram.h>
#include <support/testsupport.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <cstdio>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zorvu;
using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

QString thisUserName()
{
    const passwd *entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::geteuid());
}

void pointAtFolder(SyLibClsDataBase &db, const QString &folder)
{
    db.DatabasePath = folder;
    db.DatabaseName = u"VORAK.MDB"_s;
}

QVariant networkValue(SyLibClsDataBase &db, const QString &sql)
{
    QSqlQuery q(db.Connection());
    if (!q.exec(sql) || !q.next())
        return u"<%1>"_s.arg(q.lastError().text());
    return q.value(0);
}

// Every row the savers were told was saved is in the file, and the file is sound.
void expectRowsKept(SyLibClsDataBase &db, int rows)
{
    EXPECT_EQ(networkValue(db, u"SELECT COUNT(*) FROM PART"_s).toInt(), rows);
    EXPECT_EQ(networkValue(db, u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
}

bool networkRun(SyLibClsDataBase &db, const QString &sql)
{
    QSqlQuery q(db.Connection());
    const bool done = q.exec(sql);
    EXPECT_TRUE(done) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return done;
}

// A use record another computer's program left: its user "ana", since 1 March 2024 at 8:30.
constexpr char OtherComputerRecord[] = "computer=RAČUNALO-2\nmachine=0f0f\nboot=b00t\nuser=ana\n"
                                       "process=4242\nstarted=99\nsince=2024-03-01T08:30:00\n";

// The child's side of a test: opens the company on the mount, saves one row and ends without
// a word, as a program that crashed or was killed.
constexpr char kDieHolding[] = "ZORVU_TEST_DIE_HOLDING";

// Two computers sharing the folder "share": the mounts `one` and `two`.
class NetworkFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The child that dies holding the company uses its parent's mount: it makes none, and
        // leaves no folder of its own behind. So does the other program of a test.
        test::runOtherProgramIfAsked();
        if (qEnvironmentVariableIsSet(kDieHolding))
            return;
        m_dir.emplace();
        m_one = std::make_unique<test::FaultDisk>(m_dir->filePath(u"share"_s),
                                                  m_dir->filePath(u"one"_s));
        if (!m_one->unavailable().isEmpty())
            GTEST_SKIP() << m_one->unavailable().toStdString();
        m_two = std::make_unique<test::FaultDisk>(m_dir->filePath(u"share"_s),
                                                  m_dir->filePath(u"two"_s));
        ASSERT_TRUE(m_two->unavailable().isEmpty()) << m_two->unavailable().toStdString();
        ASSERT_TRUE(QDir().mkpath(shared()));
    }

    QString shared() const { return m_dir->filePath(u"share/Abc"_s); }
    QString onOne() const { return m_one->folder() + u"/Abc"_s; }
    QString onTwo() const { return m_two->folder() + u"/Abc"_s; }
    QString record() const { return shared() + u"/VORAK.MDB.inuse"_s; }

    test::TestServices m_services;
    std::optional<QTemporaryDir> m_dir;
    std::unique_ptr<test::FaultDisk> m_one;
    std::unique_ptr<test::FaultDisk> m_two;
};

TEST_F(NetworkFolder, a_second_computer_is_refused_and_the_first_keeps_every_save)
{
    SyLibClsDataBase first;
    pointAtFolder(first, onOne());
    ASSERT_TRUE(first.Connection_Open());
    EXPECT_EQ(networkValue(first, u"PRAGMA journal_mode"_s).toString(), u"delete"_s);
    ASSERT_TRUE(QFileInfo::exists(record()));
    ASSERT_TRUE(networkRun(first, u"CREATE TABLE PART (A INTEGER)"_s));

    // The second computer chooses the company from its list: refused before it reads a byte.
    SyLibClsCompany list;
    setCompanyEntries(list, {{u"Abc"_s, onTwo(), u"ACCESS"_s, onTwo() + u"\\VORAK.MDB"_s, QString(),
                              QString(), QString(), u"0"_s, u"1"_s}});
    ASSERT_TRUE(list.WriteRecentFile(m_services.programFolder()));
    int logins = 0;
    CompanyOpening::Hooks hooks;
    hooks.login = [&logins] { return ++logins > 0; };
    for (int save = 1; save <= 40; ++save) {
        ASSERT_TRUE(networkRun(first, u"INSERT INTO PART (A) VALUES (%1)"_s.arg(save)));
        if (save % 20 != 0)
            continue;
        m_services.messages().shown.clear();
        CompanyOpening opening(hooks);
        EXPECT_FALSE(opening.chooseCompany(true));
        const QStringList said = m_services.messages().prompts();
        ASSERT_EQ(said.size(), 1);
        const QStringList lines = said.first().split(u"\r\n"_s);
        EXPECT_EQ(lines.first(), u"OTVARANJE BAZE PODATAKA NIJE USPJELO!!!"_s);
        const QString cause = lines.last();
        EXPECT_TRUE(cause.contains(u"na računalu "_s + QSysInfo::machineHostName() +
                                   u" (korisnik "_s + thisUserName() + u", od "_s))
            << cause.toStdString();
        EXPECT_TRUE(cause.contains(u"na serveru baze podataka"_s)) << cause.toStdString();
        EXPECT_EQ(logins, 0);
        EXPECT_FALSE(m_services.services().CompanyDatabase->isOpen());
    }
    first.Connection_Close();
    EXPECT_FALSE(QFileInfo::exists(record())) << "the close takes the record away";

    SyLibClsDataBase second;
    pointAtFolder(second, onTwo());
    ASSERT_TRUE(second.Connection_Open());
    expectRowsKept(second, 40);
    EXPECT_EQ(networkValue(second, u"PRAGMA journal_mode"_s).toString(), u"delete"_s);
    second.Connection_Close();
    EXPECT_FALSE(QFileInfo::exists(shared() + u"/VORAK.MDB-wal"_s));
}

// The computer that holds the folder opens the company by its local path, in WAL: a workstation
// that reaches it over the network is refused while it works, and none of its saves is lost.
TEST_F(NetworkFolder, the_folder_s_own_computer_keeps_a_workstation_out_and_every_save)
{
    test::OtherProgram local(shared());
    ASSERT_EQ(local.next(), u"open"_s);
    local.send(u"run 150"_s);
    SyLibClsDataBase workstation;
    pointAtFolder(workstation, onOne());
    QString error;
    EXPECT_FALSE(openDatabase(workstation, &error));
    EXPECT_EQ(databaseFailureCause(workstation, error),
              CompanyLock::folderComputerText(workstation.databaseFilePath()));
    EXPECT_TRUE(m_services.messages().shown.empty()) << "a program that runs is no question";
    EXPECT_FALSE(workstation.isOpen());
    EXPECT_FALSE(QFileInfo::exists(record()));
    EXPECT_EQ(local.next(), u"ran 150"_s);
    EXPECT_EQ(local.ask(u"journal"_s), u"wal"_s) << "the log was not turned off under it";
    EXPECT_EQ(local.ask(u"close"_s), u"closed"_s);

    ASSERT_TRUE(openDatabase(workstation, &error)) << error.toStdString();
    expectRowsKept(workstation, 150);
}

TEST_F(NetworkFolder, a_workstation_holding_the_company_keeps_the_folder_s_own_computer_out)
{
    test::OtherProgram workstation(onOne());
    ASSERT_EQ(workstation.next(), u"open"_s);
    workstation.send(u"run 100"_s);
    const QByteArray before = test::readFileBytes(shared() + u"/VORAK.MDB"_s);
    SyLibClsDataBase local;
    pointAtFolder(local, shared());
    QString error;
    EXPECT_FALSE(openDatabase(local, &error));
    const QString cause = databaseFailureCause(local, error);
    EXPECT_TRUE(cause.startsWith(u"Bazu podataka "_s + local.databaseFilePath() +
                                 u" upravo koristi program na računalu "_s +
                                 QSysInfo::machineHostName() + u" (korisnik "_s + thisUserName()))
        << cause.toStdString();
    EXPECT_FALSE(QFileInfo::exists(shared() + u"/VORAK.MDB-wal"_s));
    EXPECT_FALSE(QFileInfo::exists(shared() + u"/VORAK.MDB-shm"_s));
    EXPECT_EQ(workstation.next(), u"ran 100"_s);
    EXPECT_EQ(workstation.ask(u"journal"_s), u"delete"_s);
    EXPECT_EQ(workstation.ask(u"close"_s), u"closed"_s);
    EXPECT_NE(test::readFileBytes(shared() + u"/VORAK.MDB"_s), before);

    ASSERT_TRUE(openDatabase(local, &error)) << error.toStdString();
    expectRowsKept(local, 100);
}

// Killed with saves still in its log, the folder's computer leaves its log beside the file: the
// workstation cannot tell it from a running program's that shows no life, asks (No the default),
// and on Yes folds every committed row into the file.
TEST_F(NetworkFolder, a_log_left_by_the_folder_s_killed_program_is_taken_over_after_a_question)
{
    {
        test::OtherProgram local(shared());
        ASSERT_EQ(local.next(), u"open"_s);
        for (int row = 1; row <= 5; ++row)
            ASSERT_EQ(local.ask(u"save %1"_s.arg(row)), u"saved %1"_s.arg(row));
        ASSERT_GT(QFileInfo(shared() + u"/VORAK.MDB-wal"_s).size(), 0);
        ASSERT_TRUE(local.killed());
    }
    SyLibClsDataBase workstation;
    pointAtFolder(workstation, onOne());
    const QString file = workstation.databaseFilePath();
    m_services.answer({ResultNo});
    QString error;
    EXPECT_FALSE(openDatabase(workstation, &error));
    const auto &shown = m_services.messages().shown;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.back().buttons, 4 + 32 + 256) << "Yes and No, No the default";
    CompanyHolder left;
    left.folderComputer = true;
    EXPECT_EQ(shown.back().prompt, CompanyLock::takeOverQuestion(file, left));
    EXPECT_EQ(databaseFailureCause(workstation, error), CompanyLock::folderComputerText(file));
    EXPECT_FALSE(QFileInfo::exists(record()));

    m_services.answer({ResultYes});
    ASSERT_TRUE(openDatabase(workstation, &error)) << error.toStdString();
    EXPECT_EQ(networkValue(workstation, u"SELECT SUM(A) FROM PART"_s).toInt(), 15);
    EXPECT_EQ(networkValue(workstation, u"PRAGMA journal_mode"_s).toString(), u"delete"_s);
    EXPECT_EQ(networkValue(workstation, u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    EXPECT_FALSE(QFileInfo::exists(shared() + u"/VORAK.MDB-wal"_s));
    EXPECT_FALSE(QFileInfo::exists(shared() + u"/VORAK.MDB-shm"_s));
    workstation.Connection_Close();
    // Nothing of the log is left to ask about again.
    m_services.messages().shown.clear();
    ASSERT_TRUE(openDatabase(workstation, &error)) << error.toStdString();
    EXPECT_TRUE(m_services.messages().shown.empty());
}

// A Yes to the log the folder's computer left holds only while the log stands as it was asked
// about: that computer's program started again meanwhile is no one's to take over.
TEST_F(NetworkFolder, a_left_log_is_taken_over_only_as_it_stood_when_asked)
{
    {
        test::OtherProgram local(shared());
        ASSERT_EQ(local.next(), u"open"_s);
        ASSERT_EQ(local.ask(u"save 1"_s), u"saved 1"_s);
        ASSERT_TRUE(local.killed());
    }
    const QString file = onOne() + u"/VORAK.MDB"_s;
    CompanyHolder stale;
    const Result<CompanyLock> asked = CompanyLock::take(file, CompanyLock::Mode::Shared, &stale);
    ASSERT_FALSE(asked);
    ASSERT_EQ(asked.failure().number, CompanyLock::MayHaveEndedNumber);
    ASSERT_TRUE(stale.folderComputer);
    test::OtherProgram again(shared());
    ASSERT_EQ(again.next(), u"open"_s);
    const Result<CompanyLock> over = CompanyLock::takeOver(file, CompanyLock::Mode::Shared, stale);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.failure().userText, CompanyLock::folderComputerText(file));
    EXPECT_FALSE(QFileInfo::exists(record()));
    EXPECT_EQ(again.ask(u"save 2"_s), u"saved 2"_s);
    EXPECT_EQ(again.ask(u"close"_s), u"closed"_s);
    EXPECT_EQ(
        test::valueInDatabaseFile(shared() + u"/VORAK.MDB"_s, u"SELECT SUM(A) FROM PART"_s).toInt(),
        3);
}

// The folder's computer gone to sleep with the company open shows no life: a workstation takes
// it over after its question. Awake again, that computer's program stores nothing more, says who
// took the company, and its close folds nothing of its old log over the workstation's saves.
TEST_F(NetworkFolder, the_folder_s_program_whose_company_was_taken_over_stores_nothing_more)
{
    test::OtherProgram local(shared());
    ASSERT_EQ(local.next(), u"open"_s);
    ASSERT_EQ(local.ask(u"save 1"_s), u"saved 1"_s);
    local.pause();
    SyLibClsDataBase workstation;
    pointAtFolder(workstation, onOne());
    m_services.answer({ResultYes});
    QString error;
    ASSERT_TRUE(openDatabase(workstation, &error)) << error.toStdString();
    ASSERT_EQ(m_services.messages().shown.size(), 1u);
    ASSERT_TRUE(networkRun(workstation, u"INSERT INTO PART (A) VALUES (10)"_s));
    ASSERT_TRUE(networkRun(workstation, u"INSERT INTO PART (A) VALUES (20)"_s));
    local.resume();
    const QString refused = local.ask(u"save 2"_s);
    EXPECT_EQ(refused, u"failed 2 Promjena nije spremljena: bazu podataka "_s + shared() +
                           u"/VORAK.MDB u međuvremenu je preuzeo program na računalu "_s +
                           QSysInfo::machineHostName() + u" (korisnik "_s + thisUserName() +
                           u", od "_s +
                           CompanyLock::holder(workstation.databaseFilePath())
                               ->since.toString(u"dd.MM.yyyy. u hh:mm"_s) +
                           u")."_s);
    EXPECT_EQ(local.ask(u"close"_s), u"closed"_s);
    EXPECT_EQ(
        networkValue(workstation, u"SELECT GROUP_CONCAT(A) FROM (SELECT A FROM PART ORDER BY A)"_s)
            .toString(),
        u"1,10,20"_s);
    EXPECT_EQ(networkValue(workstation, u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    workstation.Connection_Close();
    EXPECT_EQ(
        test::valueInDatabaseFile(shared() + u"/VORAK.MDB"_s,
                                  u"SELECT GROUP_CONCAT(A) FROM (SELECT A FROM PART ORDER BY A)"_s)
            .toString(),
        u"1,10,20"_s);
}

// A workstation's record that appears just as the folder's computer makes its sign (the two
// openings at the same moment): the local opening is refused before it has read or written a
// byte of the file, takes its sign away, and the workstation keeps working in its journal.
TEST_F(NetworkFolder, a_local_opening_meeting_a_workstation_at_the_same_moment_touches_nothing)
{
    SyLibClsDataBase workstation;
    pointAtFolder(workstation, onOne());
    ASSERT_TRUE(workstation.Connection_Open());
    ASSERT_TRUE(networkRun(workstation, u"CREATE TABLE PART (A INTEGER)"_s));
    const QString file = shared() + u"/VORAK.MDB"_s;
    // The record is out of sight for the local opening's first look, and back once it has made
    // its sign.
    const QString aside = record() + u".aside"_s;
    ASSERT_EQ(
        ::rename(QFile::encodeName(record()).constData(), QFile::encodeName(aside).constData()), 0);
    CompanyLock::setSignMadeHook([&](const QString &) {
        ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(record()).constData());
    });
    auto noHook = qScopeGuard([] { CompanyLock::setSignMadeHook({}); });
    const QByteArray before = test::readFileBytes(file);
    SyLibClsDataBase local;
    pointAtFolder(local, shared());
    QString error;
    EXPECT_FALSE(openDatabase(local, &error));
    EXPECT_TRUE(QFileInfo::exists(record()));
    EXPECT_TRUE(
        databaseFailureCause(local, error).contains(u"upravo koristi program na računalu"_s))
        << databaseFailureCause(local, error).toStdString();
    EXPECT_EQ(test::readFileBytes(file), before);
    EXPECT_FALSE(QFileInfo::exists(file + u"-shm"_s));
    EXPECT_FALSE(QFileInfo::exists(file + u"-wal"_s));
    ASSERT_TRUE(networkRun(workstation, u"INSERT INTO PART (A) VALUES (1)"_s));
    EXPECT_EQ(networkValue(workstation, u"PRAGMA journal_mode"_s).toString(), u"delete"_s);
    EXPECT_FALSE(QFileInfo::exists(file + u"-shm"_s));
}

// A program of another computer (a host name of its own) writes its record anew while it runs:
// no question offers to take over its company. Killed, its record goes stale and is asked about.
TEST_F(NetworkFolder, a_running_holder_of_another_computer_is_no_question_and_a_killed_one_is)
{
    QString why;
    const QStringList elsewhere = test::otherComputerCommand(u"RACUNALO-2"_s, &why);
    if (elsewhere.isEmpty())
        GTEST_SKIP() << why.toStdString();
    test::OtherProgram first(onOne(), elsewhere);
    ASSERT_EQ(first.next(), u"open"_s);
    ASSERT_EQ(first.ask(u"save 1"_s), u"saved 1"_s);

    SyLibClsDataBase second;
    pointAtFolder(second, onTwo());
    QString error;
    EXPECT_FALSE(openDatabase(second, &error));
    EXPECT_TRUE(m_services.messages().shown.empty()) << "its program runs";
    const QString cause = databaseFailureCause(second, error);
    EXPECT_TRUE(cause.contains(u"na računalu RACUNALO-2 (korisnik "_s)) << cause.toStdString();

    ASSERT_TRUE(first.killed());
    m_services.answer({ResultYes});
    ASSERT_TRUE(openDatabase(second, &error)) << error.toStdString();
    ASSERT_EQ(m_services.messages().shown.size(), 1u);
    EXPECT_TRUE(m_services.messages().shown.back().prompt.contains(u"RACUNALO-2"_s));
    EXPECT_EQ(CompanyLock::holder(second.databaseFilePath())->process, ::getpid());
    EXPECT_EQ(networkValue(second, u"SELECT SUM(A) FROM PART"_s).toInt(), 1);
}

// Another program took the company over while this one still ran (its user said this one no
// longer works): this program's next save stores nothing, says who took it, and the company
// closes; the new holder's record stays.
TEST_F(NetworkFolder, a_program_whose_company_was_taken_over_stores_nothing_more_and_closes_it)
{
    SyLibClsCompany list;
    setCompanyEntries(list, {{u"Abc"_s, onOne(), u"ACCESS"_s, onOne() + u"\\VORAK.MDB"_s, QString(),
                              QString(), QString(), u"0"_s, u"1"_s}});
    ASSERT_TRUE(list.WriteRecentFile(m_services.programFolder()));
    CompanyOpening::Hooks hooks;
    hooks.login = [] { return true; };
    CompanyOpening opening(hooks);
    ASSERT_TRUE(opening.chooseCompany(true));
    AppServices &app = m_services.services();
    SyLibClsDataBase &db = *app.CompanyDatabase;
    ASSERT_TRUE(networkRun(db, u"CREATE TABLE PART (A INTEGER)"_s));
    ASSERT_TRUE(networkRun(db, u"INSERT INTO PART (A) VALUES (1)"_s));

    {
        QFile taken(record() + u".new"_s);
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write(OtherComputerRecord);
    }
    ASSERT_EQ(::rename(QFile::encodeName(record() + u".new"_s).constData(),
                       QFile::encodeName(record()).constData()),
              0);
    SqlStatement save(db);
    ASSERT_TRUE(save.prepare(u"INSERT INTO PART (A) VALUES (?)"_s));
    save.addBindValue(2);
    EXPECT_FALSE(save.exec());
    const QString said = save.failure(u"Redak nije spremljen."_s).userText;
    EXPECT_EQ(said, u"Promjena nije spremljena: bazu podataka "_s + db.databaseFilePath() +
                        u" u međuvremenu je preuzeo program na računalu RAČUNALO-2 (korisnik "
                        u"ana, od 01.03.2024. u 08:30)."_s);
    ASSERT_TRUE(test::waitUntil([&db] {
        QCoreApplication::processEvents();
        return !db.isOpen();
    }));
    ASSERT_FALSE(m_services.messages().shown.empty());
    EXPECT_EQ(m_services.messages().shown.back().prompt,
              u"Bazu podataka "_s + onOne() +
                  u"/VORAK.MDB u međuvremenu je preuzeo program na računalu RAČUNALO-2 (korisnik "
                  u"ana, od 01.03.2024. u 08:30). Ovaj program u nju više ništa ne sprema, pa se "
                  u"firma zatvara."_s);
    EXPECT_TRUE(app.CurrentCompany->CompanyNaz.isEmpty());
    EXPECT_EQ(test::readFileBytes(record()), QByteArray(OtherComputerRecord));
    EXPECT_EQ(
        test::valueInDatabaseFile(shared() + u"/VORAK.MDB"_s, u"SELECT GROUP_CONCAT(A) FROM PART"_s)
            .toString(),
        u"1"_s);
}

// A record its maker never wrote a word of (killed between making and writing it) stops no one
// once it has stayed so for the few seconds a live opening needs.
TEST_F(NetworkFolder, an_empty_use_record_is_taken_over_without_a_question)
{
    {
        QFile empty(record());
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    SyLibClsDataBase db;
    pointAtFolder(db, onOne());
    QString error;
    ASSERT_TRUE(openDatabase(db, &error)) << error.toStdString();
    EXPECT_TRUE(m_services.messages().shown.empty());
    EXPECT_EQ(CompanyLock::holder(db.databaseFilePath())->process, ::getpid());
}

// A pipe under the record's name is never waited on, and a link under it never followed: what
// it leads to stays out of the error log.
TEST_F(NetworkFolder, a_use_record_that_is_no_plain_file_refuses_the_opening_at_once)
{
    const QString secret = m_dir->filePath(u"tajno.txt"_s);
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("computer=LOZINKA-12345\nsince=2024-03-01T08:30:00\n");
    }
    const std::vector<std::function<bool()>> makers{
        [this] { return ::mkfifo(QFile::encodeName(record()).constData(), 0600) == 0; },
        [this, secret] { return QFile::link(secret, record()); },
    };
    for (const auto &make : makers) {
        QFile::remove(record());
        ASSERT_TRUE(make());
        SyLibClsDataBase db;
        pointAtFolder(db, onOne());
        QElapsedTimer clock;
        clock.start();
        QString error;
        EXPECT_FALSE(openDatabase(db, &error));
        EXPECT_LT(clock.elapsed(), 3000);
        const QString cause = databaseFailureCause(db, error);
        EXPECT_TRUE(cause.contains(QDir::toNativeSeparators(onOne() + u"/VORAK.MDB.inuse"_s)) ||
                    cause.contains(QDir::toNativeSeparators(record())))
            << cause.toStdString();
        EXPECT_TRUE(cause.contains(u"nije obična datoteka"_s)) << cause.toStdString();
        EXPECT_FALSE(cause.contains(u"LOZINKA"_s));
        EXPECT_FALSE(test::readFileBytes(m_services.programFolder() + u"/ERRORLOG.TXT"_s)
                         .contains("LOZINKA"));
    }
    EXPECT_EQ(test::readFileBytes(secret),
              QByteArray("computer=LOZINKA-12345\nsince=2024-03-01T08:30:00\n"));
}

// The company's image database lies beside it: one program's at a time as well.
TEST_F(NetworkFolder, the_image_database_is_one_program_s_at_a_time_too)
{
    SyLibClsCompany list;
    setCompanyEntries(list, {{u"Abc"_s, onOne(), u"ACCESS"_s, onOne() + u"\\VORAK.MDB"_s, QString(),
                              QString(), QString(), u"0"_s, u"1"_s}});
    ASSERT_TRUE(list.WriteRecentFile(m_services.programFolder()));
    AppServices &app = m_services.services();
    CompanyOpening::Hooks hooks;
    hooks.login = [&app] {
        app.settings.ScfgVorakdimg = 1;
        return true;
    };
    CompanyOpening opening(hooks);
    ASSERT_TRUE(opening.chooseCompany(true))
        << m_services.messages().prompts().join(u'|').toStdString();
    ASSERT_TRUE(app.ImageDatabase->isOpen());
    EXPECT_EQ(networkValue(*app.ImageDatabase, u"PRAGMA journal_mode"_s).toString(), u"delete"_s);
    const QString imageRecord = shared() + u"/VORAKDIMG.MDB.inuse"_s;
    EXPECT_TRUE(QFileInfo::exists(imageRecord));

    SyLibClsDataBase other;
    pointAtFolder(other, onTwo());
    other.DatabaseName = u"VORAKDIMG.MDB"_s;
    EXPECT_FALSE(other.Connection_Open());
    EXPECT_TRUE(other.openRefusal().contains(QSysInfo::machineHostName()))
        << other.openRefusal().toStdString();
    app.ImageDatabase->Connection_Close();
    app.CompanyDatabase->Connection_Close();
    EXPECT_FALSE(QFileInfo::exists(imageRecord));
    EXPECT_FALSE(QFileInfo::exists(record()));
}

TEST_F(NetworkFolder, a_record_of_a_program_that_ended_on_this_computer_is_taken_over_quietly)
{
    if (qEnvironmentVariableIsSet(kDieHolding)) {
        SyLibClsDataBase held;
        pointAtFolder(held, qEnvironmentVariable(kDieHolding));
        if (held.Connection_Open()) {
            QSqlQuery q(held.Connection());
            if (q.exec(u"CREATE TABLE PART (A INTEGER)"_s) &&
                q.exec(u"INSERT INTO PART (A) VALUES (7)"_s))
                ::raise(SIGKILL);
        }
        ::_exit(3);
    }
    QProcess child;
    test::startThisTestAgain(child, {{QString::fromLatin1(kDieHolding), onOne()}});
    ASSERT_TRUE(child.waitForStarted());
    const qint64 process = child.processId();
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();
    const std::optional<CompanyHolder> left = CompanyLock::holder(onTwo() + u"/VORAK.MDB"_s);
    ASSERT_TRUE(left);
    EXPECT_TRUE(left->thisComputer);
    EXPECT_EQ(left->process, process);

    SyLibClsDataBase db;
    pointAtFolder(db, onTwo());
    ASSERT_TRUE(db.Connection_Open()) << db.openRefusal().toStdString();
    EXPECT_TRUE(m_services.messages().shown.empty());
    EXPECT_EQ(CompanyLock::holder(onTwo() + u"/VORAK.MDB"_s)->process, ::getpid());
    EXPECT_EQ(networkValue(db, u"SELECT A FROM PART"_s).toInt(), 7);
}

TEST_F(NetworkFolder, a_record_of_another_computer_is_taken_over_only_when_the_user_says_so)
{
    const QByteArray recorded = OtherComputerRecord;
    {
        QFile file(record());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(recorded);
    }
    SyLibClsDataBase db;
    pointAtFolder(db, onOne());
    const QString file = onOne() + u"/VORAK.MDB"_s;
    // Answered No, then left to its default: the record stays and the opening is refused.
    m_services.answer({ResultNo});
    for (int attempt = 0; attempt < 2; ++attempt) {
        QString error;
        EXPECT_FALSE(openDatabase(db, &error));
        const auto &shown = m_services.messages().shown;
        ASSERT_EQ(shown.size(), std::size_t(attempt + 1));
        EXPECT_EQ(shown.back().buttons, 4 + 32 + 256) << "Yes and No, No the default";
        EXPECT_TRUE(shown.back().prompt.contains(
            u"na računalu RAČUNALO-2 (korisnik ana, od 01.03.2024. u 08:30)"_s))
            << shown.back().prompt.toStdString();
        EXPECT_EQ(databaseFailureCause(db, error),
                  CompanyLock::heldText(file, *CompanyLock::holder(file)));
        EXPECT_EQ(test::readFileBytes(record()), recorded);
    }
    m_services.answer({ResultYes});
    ASSERT_TRUE(openDatabase(db, nullptr));
    const std::optional<CompanyHolder> now = CompanyLock::holder(file);
    ASSERT_TRUE(now);
    EXPECT_TRUE(now->thisComputer);
    EXPECT_EQ(now->process, ::getpid());
    db.Connection_Close();
    EXPECT_FALSE(QFileInfo::exists(record()));
}

// A record of this computer cut short as the computer stopped (written up to its user) is of
// a program that has ended since: taken over quietly, the company not kept locked for ever.
TEST_F(NetworkFolder, a_record_of_this_computer_cut_short_before_its_last_start_is_taken_over)
{
    const QByteArray torn = "computer=" + QSysInfo::machineHostName().toUtf8() +
                            "\nmachine=" + QSysInfo::machineUniqueId() +
                            "\nboot=an-earlier-start\nuser=iv";
    {
        QFile file(record());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(torn);
    }
    SyLibClsDataBase db;
    pointAtFolder(db, onOne());
    ASSERT_TRUE(db.Connection_Open()) << db.openRefusal().toStdString();
    EXPECT_TRUE(m_services.messages().shown.empty());
    EXPECT_EQ(CompanyLock::holder(onOne() + u"/VORAK.MDB"_s)->process, ::getpid());
    db.Connection_Close();
    EXPECT_FALSE(QFileInfo::exists(record()));
}

// Another computer took the company over while this program still had it (its user said this
// one no longer works): this program's close leaves the new holder's record standing.
TEST_F(NetworkFolder, the_close_leaves_a_record_that_another_computer_took_over)
{
    SyLibClsDataBase first;
    pointAtFolder(first, onOne());
    ASSERT_TRUE(first.Connection_Open());
    {
        QFile taken(record() + u".new"_s);
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write(OtherComputerRecord);
    }
    ASSERT_EQ(::rename(QFile::encodeName(record() + u".new"_s).constData(),
                       QFile::encodeName(record()).constData()),
              0);
    first.Connection_Close();
    EXPECT_EQ(test::readFileBytes(record()), QByteArray(OtherComputerRecord));
    EXPECT_EQ(QDir(shared()).entryList({u"*.old-*"_s}, QDir::Files), QStringList());
}

// The program's own helper file in a home folder on a network, held by the same user's program
// on another computer: no question at start, the file stays that program's.
TEST_F(NetworkFolder, the_helper_database_asks_nothing_about_another_computer_s_record)
{
    const QString helperRecord = shared() + u"/PELSI.MDB.inuse"_s;
    const QByteArray recorded = OtherComputerRecord;
    {
        QFile file(helperRecord);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(recorded);
    }
    AppServices &app = m_services.services();
    app.TempDatabase->Connection_Close();
    app.TempDatabase->DatabasePath = onOne();
    m_services.answer({ResultYes});
    app.openHelperDatabase();
    EXPECT_TRUE(m_services.messages().shown.empty());
    EXPECT_FALSE(app.TempDatabase->isOpen());
    EXPECT_EQ(test::readFileBytes(helperRecord), recorded);
}

// Exclusive, as the maintenance steps take it: another program's record counts as another
// user, and this program's own hold is left alone by its own exclusive take elsewhere too.
TEST_F(NetworkFolder, the_exclusive_take_counts_the_record_as_another_user)
{
    SyLibClsDataBase first;
    pointAtFolder(first, onOne());
    ASSERT_TRUE(first.Connection_Open());
    Result<CompanyLock> alone =
        CompanyLock::take(onTwo() + u"/VORAK.MDB"_s, CompanyLock::Mode::Exclusive);
    ASSERT_FALSE(alone);
    EXPECT_EQ(alone.failure().number, CompanyLock::BusyNumber);
    EXPECT_TRUE(alone.failure().userText.contains(QSysInfo::machineHostName()))
        << alone.failure().userText.toStdString();
    first.Connection_Close();
    Result<CompanyLock> free =
        CompanyLock::take(onTwo() + u"/VORAK.MDB"_s, CompanyLock::Mode::Exclusive);
    ASSERT_TRUE(free) << free.failure().detail.toStdString();
    EXPECT_TRUE(free.value().alone());
    // While a step holds it alone, the other computer does not open it.
    SyLibClsDataBase other;
    pointAtFolder(other, onOne());
    EXPECT_FALSE(other.Connection_Open());
    free.value().release();
    EXPECT_FALSE(QFileInfo::exists(record()));
}

// A record another computer left beside a local file (its program works on the company over
// the share, or the folder was copied from one) keeps the computer that holds the folder out:
// a step that needs the file alone is refused, an opening asks (No the default). While a step
// holds the company alone, the opening is refused for that, with no question.
TEST(LocalFolder, another_computer_s_record_keeps_the_folder_s_own_computer_out)
{
    test::TestServices services;
    SyLibClsDataBase db;
    pointAtFolder(db, services.programFolder() + u"/Abc"_s);
    ASSERT_TRUE(db.Connection_Open());
    db.Connection_Close();
    const QString file = db.databaseFilePath();
    const QString record = CompanyLock::recordFilePath(file);
    const auto leaveRecord = [&record] {
        QFile left(record);
        return left.open(QIODevice::WriteOnly) && left.write(OtherComputerRecord) > 0;
    };
    ASSERT_TRUE(leaveRecord());
    const Result<CompanyLock> refused = CompanyLock::take(file, CompanyLock::Mode::Exclusive);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().number, CompanyLock::BusyNumber);
    EXPECT_EQ(refused.failure().userText, CompanyLock::heldText(file, *CompanyLock::holder(file)));

    services.answer({ResultNo});
    QString error;
    EXPECT_FALSE(openDatabase(db, &error));
    ASSERT_EQ(services.messages().shown.size(), 1u);
    EXPECT_EQ(services.messages().shown.back().buttons, 4 + 32 + 256);
    EXPECT_TRUE(services.messages().shown.back().prompt.contains(u"RAČUNALO-2"_s));
    EXPECT_EQ(databaseFailureCause(db, error),
              CompanyLock::heldText(file, *CompanyLock::holder(file)));
    EXPECT_FALSE(QFileInfo::exists(file + u"-wal"_s)) << "nothing of the file was read";
    services.answer({ResultYes});
    ASSERT_TRUE(openDatabase(db, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(record));
    db.Connection_Close();

    Result<CompanyLock> alone = CompanyLock::take(file, CompanyLock::Mode::Exclusive);
    ASSERT_TRUE(alone);
    ASSERT_TRUE(leaveRecord());
    services.messages().shown.clear();
    services.answer({ResultYes});
    EXPECT_FALSE(openDatabase(db, &error));
    EXPECT_TRUE(services.messages().shown.empty());
    EXPECT_EQ(databaseFailureCause(db, error), CompanyLock::busyText());
}

// Where no file maps into shared memory, WAL cannot be had: a company is made and used with the
// rollback journal, and a file left in WAL elsewhere opens with its log folded in.
TEST(NoSharedMemory, a_company_is_made_and_opened_and_a_wal_file_is_folded_in)
{
    test::TestServices services;
    QTemporaryDir dir;
    test::FaultDisk disk(dir.filePath(u"below"_s), dir.filePath(u"mount"_s), {.directIo = true});
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    {
        SyLibClsDataBase made;
        pointAtFolder(made, disk.folder() + u"/Nova"_s);
        ASSERT_TRUE(made.Connection_Open());
        ASSERT_TRUE(networkRun(made, u"CREATE TABLE PART (A INTEGER)"_s));
        ASSERT_TRUE(networkRun(made, u"INSERT INTO PART (A) VALUES (1)"_s));
        made.Connection_Close();
        ASSERT_TRUE(made.Connection_Open());
        EXPECT_EQ(networkValue(made, u"SELECT COUNT(*) FROM PART"_s).toInt(), 1);
        EXPECT_EQ(networkValue(made, u"PRAGMA journal_mode"_s).toString(), u"delete"_s);
    }

    // A copy of a company taken with its log, rows 2 and 3 in the log alone.
    const QString local = services.programFolder() + u"/Stara"_s;
    const QString copied = disk.source() + u"/Stara"_s;
    {
        SyLibClsDataBase old;
        pointAtFolder(old, local);
        ASSERT_TRUE(old.Connection_Open());
        ASSERT_TRUE(networkRun(old, u"CREATE TABLE PART (A INTEGER)"_s));
        ASSERT_TRUE(networkRun(old, u"INSERT INTO PART (A) VALUES (1)"_s));
        ASSERT_TRUE(networkRun(old, u"PRAGMA wal_checkpoint(TRUNCATE)"_s));
        ASSERT_TRUE(networkRun(old, u"PRAGMA wal_autocheckpoint = 0"_s));
        ASSERT_TRUE(networkRun(old, u"INSERT INTO PART (A) VALUES (2), (3)"_s));
        ASSERT_TRUE(QDir().mkpath(copied));
        for (const QString &name : {u"/VORAK.MDB"_s, u"/VORAK.MDB-wal"_s})
            ASSERT_TRUE(QFile::copy(local + name, copied + name));
    }
    SyLibClsDataBase db;
    pointAtFolder(db, disk.folder() + u"/Stara"_s);
    QString error;
    ASSERT_TRUE(openDatabase(db, &error)) << error.toStdString();
    EXPECT_EQ(networkValue(db, u"SELECT SUM(A) FROM PART"_s).toInt(), 6);
    EXPECT_EQ(networkValue(db, u"PRAGMA journal_mode"_s).toString(), u"delete"_s);
    EXPECT_FALSE(QFileInfo::exists(copied + u"/VORAK.MDB-wal"_s));
    EXPECT_EQ(networkValue(db, u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
}

// A name under which the lock file is no plain file of one link (a link to another file of the
// user, a file under two names, a pipe) refuses the opening and names it: nothing is made
// readable to the company's group, and nothing waits.
TEST(LocalFolder, a_lock_file_that_is_no_plain_file_refuses_the_opening_and_is_named)
{
    test::TestServices services;
    SyLibClsDataBase db;
    pointAtFolder(db, services.programFolder() + u"/Abc"_s);
    ASSERT_TRUE(db.Connection_Open());
    db.Connection_Close();
    const QString file = db.databaseFilePath();
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0660), 0);
    const QString lock = CompanyLock::lockFilePath(file);
    const QString privateFile = services.programFolder() + u"/privatno.txt"_s;
    const auto rightsOf = [](const QString &path) {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    const std::vector<std::pair<const char *, std::function<bool()>>> cases{
        {"a link to a private file", [&] { return QFile::link(privateFile, lock); }},
        {"a link to nothing",
         [&] { return QFile::link(services.programFolder() + u"/nema"_s, lock); }},
        {"a second name of a private file",
         [&] {
             return ::link(QFile::encodeName(privateFile).constData(),
                           QFile::encodeName(lock).constData()) == 0;
         }},
        {"a pipe", [&] { return ::mkfifo(QFile::encodeName(lock).constData(), 0660) == 0; }},
    };
    for (const auto &[what, make] : cases) {
        SCOPED_TRACE(what);
        QFile::remove(lock);
        QFile::remove(privateFile);
        {
            QFile made(privateFile);
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
            made.write("moje");
        }
        ASSERT_EQ(::chmod(QFile::encodeName(privateFile).constData(), 0600), 0);
        ASSERT_TRUE(make());
        QElapsedTimer clock;
        clock.start();
        QString error;
        EXPECT_FALSE(openDatabase(db, &error));
        EXPECT_LT(clock.elapsed(), 3000);
        const QString cause = databaseFailureCause(db, error);
        EXPECT_TRUE(cause.contains(lock)) << cause.toStdString();
        EXPECT_TRUE(cause.contains(u"nije obična datoteka"_s)) << cause.toStdString();
        EXPECT_EQ(rightsOf(privateFile), 0600u);
        EXPECT_EQ(test::readFileBytes(privateFile), QByteArray("moje"));
    }
    QFile::remove(lock);
    QString error;
    EXPECT_TRUE(openDatabase(db, &error)) << error.toStdString();
    EXPECT_EQ(rightsOf(lock), 0660u);
}

} // namespace
