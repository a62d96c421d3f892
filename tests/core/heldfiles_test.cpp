// The files a door may not touch: the databases this process holds open (by any name or link)
// with what SQLite keeps beside them, and the program's own files.

#include <core/engine/appservices.h>
#include <core/engine/heldfiles.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/textfiles.h>

#include <support/testsupport.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace zorvu;
using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// What tells a file apart and shows a write: device, inode, size, modification time.
QString heldFileState(const QString &file)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return u"absent"_s;
    return u"%1:%2 %3 bytes %4.%5"_s.arg(st.st_dev)
        .arg(st.st_ino)
        .arg(st.st_size)
        .arg(st.st_mtim.tv_sec)
        .arg(st.st_mtim.tv_nsec);
}

// The company Abc opened as the program opens it (its file VORAK.MDB in WAL, locked, its header
// beside it), in a program folder whose helper database PELSI.MDB is open too.
class HeldFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppServices &app = m_services.services();
        ASSERT_TRUE(app.TempDatabase->isOpen());
        ASSERT_TRUE(QDir().mkpath(folder()));
        app.CompanyDatabase->DatabaseProvider = u"ACCESS"_s;
        app.CompanyDatabase->DatabasePath = folder();
        app.CompanyDatabase->DatabaseName = u"VORAK.MDB"_s;
        ASSERT_TRUE(app.CompanyDatabase->Connection_Open());
        QSqlQuery q(app.CompanyDatabase->Connection());
        ASSERT_TRUE(q.exec(u"CREATE TABLE W (A INTEGER)"_s));
        ASSERT_TRUE(q.exec(u"INSERT INTO W VALUES (1)"_s));
        app.CurrentCompany->CompanyPath = folder();
        ASSERT_TRUE(writeFileAtomically(folder() + u"/Details.stf"_s, "[FIRMA]\r\n"));
        ASSERT_TRUE(QFileInfo::exists(company() + u"-shm"_s));
    }

    void TearDown() override { m_services.services().CompanyDatabase->Connection_Close(); }

    QString home() const { return m_services.programFolder(); }
    QString folder() const { return home() + u"/Abc"_s; }
    QString company() const { return folder() + u"/VORAK.MDB"_s; }
    // The locks this process holds on the company file, its shared memory and the helper
    // database: a descriptor of one of them closed anywhere in the process drops its own.
    int heldLocks()
    {
        return test::locksHeldOn(company()) + test::locksHeldOn(company() + u"-shm"_s) +
               test::locksHeldOn(m_services.services().TempDatabase->databaseFilePath());
    }

    test::TestServices m_services;
};

TEST_F(HeldFiles, a_held_database_by_any_name_and_the_programs_own_files_are_told_apart)
{
    const QString helper = m_services.services().TempDatabase->databaseFilePath();
    // Each link (`hard` or symbolic) made at its place, naming its target.
    const struct
    {
        QString target;
        QString at;
        bool hard;
    } links[] = {
        {company(), home() + u"/veza.mdb"_s, false},
        {company(), home() + u"/tvrda.mdb"_s, true},
        {company() + u"-journal"_s, home() + u"/dnevnik"_s, false},
        {folder(), home() + u"/mapa"_s, false},
        {home() + u"/Options.dat"_s, folder() + u"/postavke.txt"_s, false},
    };
    for (const auto &l : links) {
        const QByteArray target = QFile::encodeName(l.target);
        const QByteArray at = QFile::encodeName(l.at);
        ASSERT_EQ(l.hard ? ::link(target.constData(), at.constData())
                         : ::symlink(target.constData(), at.constData()),
                  0);
    }
    ASSERT_TRUE(writeFileAtomically(folder() + u"/IZVOZ.TXT"_s, "x"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(home() + u"/cijev"_s).constData(), 0600), 0);
    const int locks = heldLocks();
    ASSERT_GT(locks, 0);

    const struct
    {
        const char *label;
        QString file;
        bool held;
        bool own;
        bool unreadable; // refused as a source
    } cases[] = {
        {"company file", company(), true, false, true},
        {"symbolic link", home() + u"/veza.mdb"_s, true, false, true},
        {"hard link", home() + u"/tvrda.mdb"_s, true, false, true},
        {"shared memory", company() + u"-shm"_s, true, false, true},
        {"log", company() + u"-wal"_s, true, false, true},
        {"journal not there", company() + u"-journal"_s, true, false, false},
        {"use record not there", company() + u".inuse"_s, true, false, false},
        {"link to the journal's name", home() + u"/dnevnik"_s, true, false, false},
        {"log through a linked folder", home() + u"/mapa/VORAK.MDB-wal"_s, true, false, true},
        {"helper database", helper, true, false, true},
        {"a file beside", folder() + u"/IZVOZ.TXT"_s, false, false, false},
        {"a pipe", home() + u"/cijev"_s, false, false, true},
        {"header", folder() + u"/Details.stf"_s, false, true, false},
        {"header in capitals", folder() + u"/DETAILS.STF"_s, false, true, false},
        {"company list", home() + u"/Recents.dat"_s, false, true, false},
        {"link to the options", folder() + u"/postavke.txt"_s, false, true, false},
        {"administrator's password", home() + u"/AdminPassword.dat"_s, false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString before = heldFileState(c.file);
        EXPECT_EQ(heldByThisProcess(c.file), c.held);
        EXPECT_EQ(isProgramOwnFile(c.file), c.own);
        const Status target = checkWriteTarget(c.file);
        ASSERT_EQ(!target.ok(), c.held || c.own);
        if (!target) {
            EXPECT_EQ(target.failure().number, RefusedFileNumber);
            EXPECT_TRUE(target.failure().userText.contains(c.file));
            EXPECT_TRUE(target.failure().userText.contains(u" i ne smije se prepisati!"_s));
        }
        // A file of the program's own choosing is checked for a held database alone.
        EXPECT_EQ(!checkWriteTarget(c.file, WriteTarget::ProgramNamed).ok(), c.held);
        const Status source =
            checkReadSource(c.file, ReadSource::UserNamed, SourceAdvice::UseBackup);
        ASSERT_EQ(!source.ok(), c.unreadable);
        if (!source) {
            EXPECT_TRUE(source.failure().userText.contains(c.file));
            EXPECT_EQ(source.failure().userText.endsWith(
                          u"Napravite sigurnosnu kopiju i koristite nju."_s),
                      c.held);
        }
        EXPECT_EQ(heldFileState(c.file), before);
    }
    // Nothing was opened: every lock of this process on its databases is still held.
    EXPECT_EQ(heldLocks(), locks);
}

// The one reader and the one writer refuse the held database before opening it: no descriptor
// of theirs drops this process's locks, nothing replaces the file, and the company goes on.
TEST_F(HeldFiles, the_whole_file_reader_and_writer_leave_a_held_database_alone)
{
    const QString helper = m_services.services().TempDatabase->databaseFilePath();
    const QString link = home() + u"/veza.mdb"_s;
    ASSERT_EQ(
        ::symlink(QFile::encodeName(company()).constData(), QFile::encodeName(link).constData()),
        0);
    const int locks = heldLocks();
    ASSERT_GT(locks, 0);
    for (const QString &file : {company(), link, company() + u"-shm"_s, helper}) {
        SCOPED_TRACE(file.toStdString());
        const QString before = heldFileState(file);
        const Result<QByteArray> read = readWholeFile(file);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.failure().userText,
                  u"Datoteka "_s + file +
                      u" je baza podataka s kojom program upravo radi ili njezina pomoćna "
                      u"datoteka i ne može se čitati!"_s);
        const Status written = writeFileAtomically(file, "izvoz");
        ASSERT_FALSE(written);
        EXPECT_EQ(written.failure().userText,
                  u"Datoteka "_s + file +
                      u" je baza podataka s kojom program upravo radi ili njezina pomoćna "
                      u"datoteka i ne smije se prepisati!\r\nOdaberite drugu datoteku."_s);
        EXPECT_EQ(heldFileState(file), before);
        EXPECT_EQ(heldLocks(), locks);
    }
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u"Details.stf"_s, u"VORAK.MDB"_s, u"VORAK.MDB-shm"_s, u"VORAK.MDB-wal"_s,
                           u"VORAK.MDB.lock"_s}));
    // The program's own files stay the program's to write.
    EXPECT_TRUE(writeFileAtomically(folder() + u"/Details.stf"_s, "[FIRMA]\r\nNaziv=Abc\r\n"));

    SyLibClsDataBase &db = *m_services.services().CompanyDatabase;
    EXPECT_TRUE(QSqlQuery(db.Connection()).exec(u"INSERT INTO W VALUES (2)"_s));
    db.Connection_Close();
    EXPECT_EQ(
        test::valueInDatabaseFile(company(), u"SELECT group_concat(A, ' ') FROM W"_s).toString(),
        u"1 2"_s);
}

} // namespace
