// The table check against the catalogue, the compaction of the file database and the
// extraction of business years into a new database, as the menu opens them.

#include <admin/engine/databasecompaction.h>
#include <admin/engine/databasecopy.h>
#include <admin/engine/databaserestore.h>
#include <admin/engine/structurecheck.h>
#include <admin/engine/tablecheck.h>
#include <admin/engine/yearextraction.h>
#include <admin/forms/adminentries.h>
#include <admin/forms/sy_chkver.h>
#include <admin/forms/sy_dbcom.h>
#include <admin/forms/sy_dbstr.h>
#include <admin/forms/sy_exportyear.h>

#include <common/engine/dataexport.h>

#include <schema/engine/tablecatalogue.h>
#include <schema/engine/tableregistry.h>
#include <schema/engine/tradeordertables.h>

#include <core/engine/appinfo.h>
#include <core/engine/companylock.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/sqldialect.h>
#include <core/engine/tabledef.h>
#include <core/engine/textfiles.h>
#include <core/forms/mainzorvu.h>

#include <support/enginefixture.h>
#include <support/faultdisk.h>
#include <support/smalldisk.h>
#include <support/testsupport.h>

#include <QAction>
#include <QComboBox>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <csignal>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {
namespace {

using test::ModalDriver;

// Writes a file into `folder` that leaves its disk `bytes` of room; false when it cannot.
bool leaveRoom(const QString &folder, qint64 bytes)
{
    struct statvfs disk = {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return false;
    const qint64 room = qint64(disk.f_bavail) * qint64(disk.f_frsize);
    QFile filler(folder + u"/drugo.dat"_s);
    if (room < bytes || !filler.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(64 * 1024, 'x');
    for (qint64 left = room - bytes; left > 0; left -= block.size())
        if (filler.write(block.constData(), std::min<qint64>(left, block.size())) < 0)
            return false;
    return filler.flush();
}

// A company on either engine, working year 2024, its file database VORAK.MDB in the company
// folder, with the main window's menu.
class DatabaseToolsTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &app = services().services();
        m_folder = services().programFolder() + u"/Abc"_s;
        QDir().mkpath(m_folder);
        app.CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
        if (server()) {
            ASSERT_TRUE(openSecondConnection(company()));
            company().DatabaseName = u"VORAK.MDB"_s;
        } else {
            company().DatabasePath = m_folder;
            company().DatabaseName = u"VORAK.MDB"_s;
            ASSERT_TRUE(company().Connection_Open());
        }
        core::SyLibClsCompany &c = *app.CurrentCompany;
        c.CompanyPath = m_folder;
        c.CompanyNaz = u"Abc d.o.o."_s;
        c.CompanyGod = u"2024"_s;
        app.user.SessionUserType = 0;
        app.user.SessionUserLogin = u"admin"_s;
        make(u"TABLE132"_s);
        exec(company(), u"DELETE FROM DCFG"_s);
        exec(company(), u"INSERT INTO DCFG (DCFG_SIF, DCFG_VER, DCFG_FIRMA_GOD) "
                        u"VALUES ('1', '1.0.0', '2024')"_s);
        app.settings.DcfgVer = u"1.0.0"_s;
        installAdminEntries();
        m_window = std::make_unique<core::mainzorvu>();
        m_window->RefreshCompanyState();
    }

    void TearDown() override
    {
        m_window.reset();
        if (core::AppServices::exists() && core::app().CompanyDatabase)
            core::app().CompanyDatabase->Connection_Close();
        EngineTest::TearDown();
    }

    core::SyLibClsDataBase &company() { return *services().services().CompanyDatabase; }
    QStringList prompts() { return services().messages().prompts(); }
    QString file() const { return m_folder + u"/VORAK.MDB"_s; }

    schema::TableRunSettings runSettings()
    {
        schema::TableRunSettings settings;
        settings.CompanyGod = 2024;
        settings.ScfgFinfkon16 = services().services().settings.ScfgFinfkon16;
        return settings;
    }
    void make(const QString &code, const QString &name = QString())
    {
        ASSERT_TRUE(schema::TableByCode(company(), code, name, runSettings()))
            << code.toStdString() << " " << name.toStdString();
    }
    void makeDay(const QDate &day)
    {
        ASSERT_TRUE(schema::Table245(company(), QDateTime(day, QTime(0, 0)), runSettings()));
    }
    QVariant valueOf(const QString &sql)
    {
        QSqlQuery q(company().Connection());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant(u"<none>"_s);
    }

    void trigger(const QString &action)
    {
        QAction *a = m_window->findChild<QAction *>(action);
        ASSERT_NE(a, nullptr) << action.toStdString();
        ASSERT_TRUE(a->isEnabled()) << action.toStdString();
        a->trigger();
    }
    template <typename W = QWidget> static W *child(QWidget *form, const QString &name)
    {
        W *w = form->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    static void click(QWidget *form, const QString &name)
    {
        auto *button = child<QPushButton>(form, name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        button->click();
    }
    static QStringList lines(QWidget *form, const QString &list)
    {
        QStringList all;
        auto *box = child<QListWidget>(form, list);
        for (int i = 0; box && i < box->count(); ++i)
            all << box->item(i)->text();
        return all;
    }
    static void closeIfOpen(QWidget *w)
    {
        if (w->isVisible())
            QTest::keyClick(w, Qt::Key_Escape);
    }

    // Moves the company file, every committed row folded in, into `folder` and opens it there.
    void moveCompanyTo(const QString &folder)
    {
        exec(company(), u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        company().Connection_Close();
        ASSERT_TRUE(QFile::copy(file(), folder + u"/VORAK.MDB"_s));
        m_folder = folder;
        company().DatabasePath = folder;
        services().services().CurrentCompany->CompanyPath = folder;
        ASSERT_TRUE(company().Connection_Open());
    }
    // Puts the folder the maintenance steps make their work database in on `folder`: on the
    // server the company's folder, else the company file's.
    void putWorkFolderOn(const QString &folder)
    {
        if (server())
            services().services().CurrentCompany->CompanyPath = folder;
        else
            moveCompanyTo(folder);
    }

    // Runs this test again in a child process with `variables` set, which the child's side
    // reads to run a step on this company until it is killed there.
    void runChildUntilKilled(const std::vector<std::pair<const char *, QString>> &variables)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto &[name, value] : variables)
            env.insert(QString::fromLatin1(name), value);
        child.setProcessEnvironment(env);
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        child.start(QCoreApplication::applicationFilePath(),
                    {u"--gtest_filter="_s + QString::fromLatin1(test->test_suite_name()) + u'.' +
                     QString::fromLatin1(test->name())});
        ASSERT_TRUE(child.waitForFinished(120000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
            << "the child was not killed: " << child.readAllStandardOutput().toStdString();
    }

    QString m_folder;
    std::unique_ptr<core::mainzorvu> m_window;
};

// The child's side of a killed run: a test services frame and the company of the parent, its
// file database in `folder` or, with `catalog`, its catalog on the test server. Ends the
// child when the company does not open.
core::SyLibClsDataBase &openParentCompany(test::TestServices &t, const QString &folder,
                                          const QString &catalog)
{
    core::AppServices &app = t.services();
    app.CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
    core::SyLibClsDataBase &db = *app.CompanyDatabase;
    if (catalog.isEmpty()) {
        db.DatabasePath = folder;
        db.DatabaseName = u"VORAK.MDB"_s;
    } else if (const std::optional<test::PgServer> pg = test::testPgServer()) {
        db.DatabaseProvider = u"MSSQL"_s;
        db.DatabaseDataSource = pg->host + u':' + QString::number(pg->port);
        db.DatabaseInitCatalog = catalog;
        db.DatabaseUser = pg->user;
        db.DatabasePass = pg->password;
    }
    if (!db.Connection_Open())
        ::_exit(4);
    app.CurrentCompany->CompanyPath = folder;
    app.CurrentCompany->CompanyGod = u"2024"_s;
    return db;
}

// ---- the table check

const QString InSyncLine = u"Instalirana verzija programa je usklađena sa bazom podataka."_s;
const QString NotInSyncLine = u"Instalirana verzija programa nije usklađena sa bazom podataka."_s;
const QString UpdateAdviceLine = u"Izvedite operaciju ažuriranja strukture tabela baze podataka."_s;

class TableCheckTest : public DatabaseToolsTest
{
protected:
    // Runs the check from the menu and hands the window, after the run, to `after`.
    void runCheck(const std::function<void(sy_chkver *)> &after)
    {
        const ModalDriver dialog(
            u"sy_chkver"_s,
            [&](QWidget *w) {
                auto *form = qobject_cast<sy_chkver *>(w);
                ASSERT_NE(form, nullptr);
                EXPECT_EQ(w->windowTitle(), u"Provjera tabela baze podataka..."_s);
                EXPECT_TRUE(child<QWidget>(w, u"cmdb_proc_structure"_s)->isHidden());
                click(w, u"cmdb_krit_uredu"_s);
                EXPECT_FALSE(form->running());
                after(form);
                closeIfOpen(w);
            },
            std::chrono::seconds(120));
        trigger(u"mnuAlati_ProvjeraTabela"_s);
        EXPECT_TRUE(dialog.done());
    }
};

// Every table the program defines, made by its definition on either engine, reads alike
// from the company's catalogue and from the file-engine work copy: nothing to update.
TEST_P(TableCheckTest, a_database_made_by_the_definitions_is_in_sync_and_stamped)
{
    ASSERT_EQ(core::versionText(), u"5.26.220"_s);
    // The database carried a newer version: the check stamps the program's own.
    exec(company(), u"UPDATE DCFG SET DCFG_VER = '9.1.0'"_s);
    const std::unique_ptr<core::Recordset> all =
        schema::BuildTableCatalogue(1, company(), core::FkonSettings{u"2024"_s, 0});
    ASSERT_TRUE(all);
    schema::WalkTableCatalogue(company(), *all, runSettings());
    makeDay(QDate(2024, 3, 1));

    runCheck([&](sy_chkver *w) {
        const QStringList log = lines(w, u"lbox_chkver"_s);
        ASSERT_GE(log.size(), 4);
        EXPECT_TRUE(log.first().endsWith(u"]   Početak provjere tabela baze podataka."_s));
        EXPECT_EQ(log.filter(u"potrebno je ažurirati!"_s), QStringList());
        EXPECT_TRUE(
            log.at(log.size() - 3).endsWith(u"Provjera tabela baze podataka je završena."_s));
        EXPECT_EQ(log.at(log.size() - 2), QString(120, u'-'));
        EXPECT_EQ(log.last(), InSyncLine);
        EXPECT_TRUE(child<QWidget>(w, u"cmdb_proc_structure"_s)->isHidden());
        EXPECT_TRUE(child<QWidget>(w, u"cmdb_proc_compact"_s)->isHidden());
        EXPECT_EQ(child<QPushButton>(w, u"cmdb_proc_prekid"_s)->text(), u"&Kraj/Zatvori"_s);
    });
    EXPECT_EQ(valueOf(u"SELECT DCFG_VER FROM DCFG"_s).toString(), u"5.26.220"_s);
    EXPECT_EQ(services().services().settings.DcfgVer, u"5.26.220"_s);
}

TEST_P(TableCheckTest, a_table_lacking_a_column_is_reported_and_offered_for_update)
{
    make(u"TABLE220"_s); // PNAL2024
    make(u"TABLE107"_s); // DZEM
    exec(company(), u"ALTER TABLE PNAL2024 DROP COLUMN PNAL_MJE"_s);
    // Passed over: a day's receipt lines, and a table the catalogue does not know, both
    // unlike anything a definition makes.
    makeDay(QDate(2024, 1, 2));
    exec(company(), u"ALTER TABLE T240102 ADD COLUMN T_EXTRA INTEGER"_s);
    exec(company(), u"CREATE TABLE NEPOZNATA (A INTEGER)"_s);
    // A table of the catalogue whose definition this program lacks cannot be compared.
    QString unreadable;
    {
        const std::unique_ptr<core::Recordset> rows =
            schema::BuildTableCatalogue(1, company(), core::FkonSettings{u"2024"_s, 0});
        for (bool more = rows->moveFirst(); more && !rows->isEOF(); more = rows->moveNext())
            if (!schema::TableRegistry::instance().byCode(rows->text(u"TMP_SIFTAB"_s)) &&
                rows->text(u"TMP_SIFTAB"_s) != u"TABLE245"_s) {
                unreadable = rows->text(u"TMP_NAZTAB"_s);
                break;
            }
    }
    if (!unreadable.isEmpty())
        exec(company(), u"CREATE TABLE "_s + unreadable + u" (A INTEGER)"_s);

    bool structureShown = false;
    runCheck([&](sy_chkver *w) {
        const QStringList log = lines(w, u"lbox_chkver"_s);
        const QStringList reported = log.filter(u"potrebno je ažurirati!"_s);
        ASSERT_EQ(reported.size(), unreadable.isEmpty() ? 1 : 2)
            << reported.join(u'\n').toStdString();
        const QRegularExpression line(
            u"^\\[\\d\\d:\\d\\d:\\d\\d\\]     PNAL2024             \\[N\\] potrebno je ažurirati!$"_s);
        EXPECT_EQ(reported.indexOf(line), 0) << reported.first().toStdString();
        if (!unreadable.isEmpty()) {
            EXPECT_TRUE(reported.last().endsWith(unreadable.leftJustified(20, u' ', true) +
                                                 u" [?] potrebno je ažurirati!"_s))
                << reported.last().toStdString();
        }
        ASSERT_GE(log.size(), 3);
        EXPECT_EQ(log.at(log.size() - 3), QString(120, u'-'));
        EXPECT_EQ(log.at(log.size() - 2), NotInSyncLine);
        EXPECT_EQ(log.last(), UpdateAdviceLine);
        EXPECT_TRUE(child<QWidget>(w, u"cmdb_krit_uredu"_s)->isEnabled());

        // The structure window gets exactly the reported rows, marked.
        const ModalDriver structure(u"sy_dbstr"_s, [&](QWidget *s) {
            auto *form = qobject_cast<sy_dbstr *>(s);
            ASSERT_NE(form, nullptr);
            core::Recordset &rows = *form->catalogue();
            QStringList names;
            for (bool more = rows.moveFirst(); more && !rows.isEOF(); more = rows.moveNext()) {
                names << rows.text(u"TMP_NAZTAB"_s);
                EXPECT_EQ(rows.value(u"TMP_SELTAB"_s).toInt(), 1);
            }
            QStringList expected{u"PNAL2024"_s};
            if (!unreadable.isEmpty())
                expected << unreadable;
            names.sort();
            expected.sort();
            EXPECT_EQ(names, expected);
            structureShown = true;
            closeIfOpen(s);
        });
        click(w, u"cmdb_proc_structure"_s);
        EXPECT_TRUE(structure.done());
        EXPECT_EQ(lines(w, u"lbox_chkver"_s), QStringList()) << "the log starts afresh";
    });
    EXPECT_TRUE(structureShown);
    EXPECT_EQ(valueOf(u"SELECT DCFG_VER FROM DCFG"_s).toString(), u"1.0.0"_s);
}

// "&Prekid" during the check: no closing lines, nothing stamped, no update offered; the
// window does not close meanwhile.
TEST_P(TableCheckTest, prekid_stamps_nothing)
{
    for (const char *code : {"TABLE107", "TABLE220", "TABLE001", "TABLE002", "TABLE003"})
        make(QString::fromLatin1(code));
    bool stayedOpen = false;
    const ModalDriver dialog(
        u"sy_chkver"_s,
        [&](QWidget *w) {
            auto *form = qobject_cast<sy_chkver *>(w);
            ASSERT_NE(form, nullptr);
            QTimer watcher;
            watcher.setInterval(0);
            watcher.callOnTimeout([&] {
                if (!form->running())
                    return;
                watcher.stop();
                QTest::keyClick(w, Qt::Key_Escape);
                stayedOpen = w->isVisible();
                child<QPushButton>(w, u"cmdb_proc_prekid"_s)->click();
            });
            watcher.start();
            click(w, u"cmdb_krit_uredu"_s);
            const QStringList log = lines(w, u"lbox_chkver"_s);
            EXPECT_EQ(log.filter(u"usklađena"_s), QStringList());
            EXPECT_TRUE(child<QWidget>(w, u"cmdb_proc_structure"_s)->isHidden());
            EXPECT_EQ(child<QPushButton>(w, u"cmdb_proc_prekid"_s)->text(), u"&Kraj/Zatvori"_s);
            click(w, u"cmdb_proc_prekid"_s);
            EXPECT_FALSE(w->isVisible());
        },
        std::chrono::seconds(60));
    trigger(u"mnuAlati_ProvjeraTabela"_s);
    EXPECT_TRUE(dialog.done());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(valueOf(u"SELECT DCFG_VER FROM DCFG"_s).toString(), u"1.0.0"_s);
}

// The work database's disk fills as the check runs: the first table it cannot make there ends
// the check, said once with the reason.
TEST_P(TableCheckTest, a_full_disk_ends_the_check_with_one_message)
{
    for (const char *code : {"TABLE107", "TABLE220", "TABLE001", "TABLE002", "TABLE003"})
        make(QString::fromLatin1(code));
    test::SmallDisk disk(services().programFolder() + u"/mali"_s, 2048);
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    ASSERT_NO_FATAL_FAILURE(putWorkFolderOn(disk.folder()));
    const ModalDriver dialog(
        u"sy_chkver"_s,
        [&](QWidget *w) {
            auto *form = qobject_cast<sy_chkver *>(w);
            ASSERT_NE(form, nullptr);
            bool filled = false;
            QTimer watcher;
            watcher.setInterval(0);
            watcher.callOnTimeout([&] {
                if (!filled && form->running())
                    filled = disk.fill();
            });
            watcher.start();
            click(w, u"cmdb_krit_uredu"_s);
            watcher.stop();
            EXPECT_TRUE(filled);
            EXPECT_EQ(lines(w, u"lbox_chkver"_s).filter(u"usklađena"_s), QStringList());
            closeIfOpen(w);
        },
        std::chrono::seconds(60));
    trigger(u"mnuAlati_ProvjeraTabela"_s);
    EXPECT_TRUE(dialog.done());
    EXPECT_EQ(prompts(), QStringList{u"Kreiranje tabele u pomoćnoj bazi nije uspjelo!\r\n"_s +
                                     core::DiskFullText});
    EXPECT_EQ(valueOf(u"SELECT DCFG_VER FROM DCFG"_s).toString(), u"1.0.0"_s);
}

// A copy the work database cannot read is no agreement: it reads "?".
TEST_P(TableCheckTest, a_comparison_that_cannot_be_made_counts_as_a_difference)
{
    make(u"TABLE107"_s);
    core::TableStruct columns;
    QSqlError error;
    ASSERT_TRUE(
        company().dialect().readColumns(company().Connection(), u"DZEM"_s, &columns, &error));
    core::SyLibClsDataBase work;
    ASSERT_TRUE(openWorkDatabase(work, m_folder, QDate(2024, 5, 6)));
    EXPECT_EQ(compareWithWorkCopy(work, u"DZEM"_s, columns), UnreadableTableCode);
    ASSERT_TRUE(schema::TableByCode(work, u"TABLE107"_s, QString(), runSettings()));
    EXPECT_EQ(compareWithWorkCopy(work, u"DZEM"_s, columns), QString());
    columns.pop_back();
    EXPECT_EQ(compareWithWorkCopy(work, u"DZEM"_s, columns), u"N"_s);
    work.Connection_Close();
}

// A catalogue row whose definition makes nothing: its table is reported with "?", marked for
// the update, and the database is not stamped.
TEST_P(TableCheckTest, a_table_whose_copy_cannot_be_made_keeps_the_version_unstamped)
{
    make(u"TABLE107"_s); // DZEM, agreeing
    exec(company(), u"CREATE TABLE NEPOZNATA (A INTEGER)"_s);
    const std::unique_ptr<core::Recordset> catalogue =
        schema::BuildTableCatalogue(2, company(), core::FkonSettings{u"2024"_s, 0});
    ASSERT_TRUE(catalogue);
    ASSERT_TRUE(catalogue->addNew());
    ASSERT_TRUE(catalogue->setValue(u"TMP_SIFTAB"_s, u"TABLE999"_s));
    ASSERT_TRUE(catalogue->setValue(u"TMP_NAZTAB"_s, u"NEPOZNATA"_s));
    ASSERT_TRUE(catalogue->update());

    QStringList reported;
    TableCheckEvents events;
    events.differs = [&](const QString &table, const QString &code) {
        reported << table + u':' + code;
    };
    const TableCheckResult result = RunTableCheck(company(), *catalogue, m_folder,
                                                  QDate(2024, 5, 6), core::versionText(), events);
    EXPECT_EQ(result.end, TableCheckResult::End::NotInSync);
    EXPECT_EQ(reported, QStringList{u"NEPOZNATA:"_s + UnreadableTableCode});
    ASSERT_TRUE(catalogue->moveFirst());
    ASSERT_TRUE(catalogue->find(u"TMP_NAZTAB = 'NEPOZNATA'"_s));
    EXPECT_EQ(catalogue->value(u"TMP_SELTAB"_s).toInt(), 1);
    EXPECT_EQ(catalogue->text(u"TMP_NAPTAB"_s), UnreadableTableCode);
    EXPECT_EQ(valueOf(u"SELECT DCFG_VER FROM DCFG"_s).toString(), u"1.0.0"_s);
}

TEST(TableCheckLines, carry_the_time_and_the_padded_or_cut_name)
{
    const QTime at(9, 5, 7);
    EXPECT_EQ(timedLogLine(at, u"Početak."_s), u"[09:05:07]   Početak."_s);
    EXPECT_EQ(tableUpdateLine(at, u"PNAL2024"_s, u"N"_s),
              u"[09:05:07]     PNAL2024             [N] potrebno je ažurirati!"_s);
    EXPECT_EQ(tableUpdateLine(at, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s, u"S"_s),
              u"[09:05:07]     ABCDEFGHIJKLMNOPQRST [S] potrebno je ažurirati!"_s);
}

ZORVU_ENGINE_TESTS(TableCheckTest);

// ---- the compaction

// A compaction killed in a child process as it shows the status `at`.
constexpr char kKillCompactionAt[] = "ZORVU_TEST_KILL_COMPACTION_AT";
constexpr char kKillCompactionFolder[] = "ZORVU_TEST_KILL_COMPACTION_FOLDER";

[[noreturn]] void compactUntilKilled()
{
    test::TestServices t;
    core::SyLibClsDataBase &db =
        openParentCompany(t, qEnvironmentVariable(kKillCompactionFolder), QString());
    const QString at = qEnvironmentVariable(kKillCompactionAt);
    compactFileDatabase(db, [&at](const QString &status) {
        if (status == at)
            ::raise(SIGKILL);
    });
    ::_exit(3);
}

class CompactionTest : public DatabaseToolsTest
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet(kKillCompactionAt))
            compactUntilKilled();
        DatabaseToolsTest::SetUp();
    }

    // Opens the compaction from the menu; `steps` gets the window.
    void openCompaction(const std::function<void(sy_dbcom *)> &steps)
    {
        const ModalDriver dialog(
            u"sy_dbcom"_s,
            [&](QWidget *w) {
                auto *form = qobject_cast<sy_dbcom *>(w);
                ASSERT_NE(form, nullptr);
                steps(form);
                closeIfOpen(w);
            },
            std::chrono::seconds(60));
        trigger(u"mnuFirma_Baza_Compact"_s);
        EXPECT_TRUE(dialog.done());
    }
    QByteArray checkpointedBytes()
    {
        exec(company(), u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        return test::readFileBytes(file());
    }
    QString backup() const { return m_folder + u"/VORAK.BAK"_s; }
    QString target() const { return m_folder + u"/VORAKNEW.MDB"_s; }
    // A company of three rows of T, and a megabyte of others, whose backup `source` (beside the
    // program) holds the first row of T and the others.
    void companyWithBackup(const QString &source)
    {
        make(u"TABLE001"_s); // SUSR and SCFG: a copy of the company is a company's source
        make(u"TABLE005"_s);
        exec(company(), u"CREATE TABLE T (A INTEGER)"_s);
        exec(company(), u"INSERT INTO T VALUES (1)"_s);
        exec(company(), u"CREATE TABLE VELIKA (A INTEGER, B VARCHAR(200))"_s);
        exec(company(),
             u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
             u"WHERE i < 5000) INSERT INTO VELIKA SELECT i, printf('%0200d', i) FROM n"_s);
        exec(company(), u"VACUUM INTO '"_s + source + u"'"_s);
        exec(company(), u"INSERT INTO T VALUES (2), (3)"_s);
    }
    // 10 001 rows of which 10 000 were deleted again: the file keeps their pages.
    void fillAndEmpty()
    {
        exec(company(), u"CREATE TABLE VELIKA (A INTEGER, B VARCHAR(200))"_s);
        exec(company(),
             u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
             u"WHERE i < 10001) INSERT INTO VELIKA SELECT i, printf('%0200d', i) FROM n"_s);
        exec(company(), u"DELETE FROM VELIKA WHERE A > 1"_s);
    }
};

TEST_P(CompactionTest, only_a_file_database_with_its_file_opens_the_window)
{
    if (server()) {
        ModalDriver none(
            u"sy_dbcom"_s, [](QWidget *w) { closeIfOpen(w); }, std::chrono::milliseconds(300));
        trigger(u"mnuFirma_Baza_Compact"_s);
        EXPECT_FALSE(none.stop());
        EXPECT_EQ(prompts(), QStringList{CompactionFileEngineOnlyText});
        return;
    }
    company().DatabaseName = u"NEMA.MDB"_s;
    {
        ModalDriver none(
            u"sy_dbcom"_s, [](QWidget *w) { closeIfOpen(w); }, std::chrono::milliseconds(300));
        trigger(u"mnuFirma_Baza_Compact"_s);
        EXPECT_FALSE(none.stop());
    }
    company().DatabaseName = u"VORAK.MDB"_s;
    EXPECT_EQ(prompts(), QStringList{CompactionNoFileText});
}

TEST_P(CompactionTest, the_compacted_file_takes_the_name_and_the_old_one_stays_as_bak)
{
    if (server())
        GTEST_SKIP() << "the file engine's compaction";
    fillAndEmpty();
    const QByteArray before = checkpointedBytes();
    openCompaction([&](sy_dbcom *w) {
        EXPECT_EQ(w->windowTitle(), u"Sažimanje baze"_s);
        EXPECT_EQ(child<QLabel>(w, u"label_baza_naziv"_s)->text(), file());
        EXPECT_EQ(child<QLabel>(w, u"label_prije_size"_s)->text(),
                  compactionSizeText(QFileInfo(file()).size()));

        // Another program holds the company: said so, nothing changes.
        QProcess holder;
        holder.start(u"flock"_s,
                     {u"--shared"_s, u"--no-fork"_s, core::CompanyLock::lockFilePath(file()),
                      u"sh"_s, u"-c"_s, u"echo held; exec sleep 60"_s});
        ASSERT_TRUE(holder.waitForStarted());
        ASSERT_TRUE(test::waitUntil(
            [&] { return holder.canReadLine() || holder.state() == QProcess::NotRunning; }));
        ASSERT_EQ(holder.readLine(), QByteArray("held\n"));
        click(w, u"cmdb_start"_s);
        holder.kill();
        holder.waitForFinished();
        EXPECT_EQ(prompts(), QStringList{DatabaseHeldOpenText});
        EXPECT_FALSE(QFileInfo::exists(backup()));
        EXPECT_TRUE(checkpointedBytes() == before);
        EXPECT_TRUE(company().isOpen());

        // An old compacted file of an earlier run is replaced.
        {
            QFile old(target());
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("stari");
        }
        services().messages().shown.clear();
        click(w, u"cmdb_start"_s);
        EXPECT_EQ(prompts(), QStringList{CompactionDoneText});
        EXPECT_FALSE(w->busy());
        EXPECT_EQ(child<QLabel>(w, u"label_nakon_size"_s)->text(),
                  compactionSizeText(QFileInfo(file()).size()));
    });
    // The safety copy is the database as it was, written by SQLite.
    EXPECT_EQ(test::valueInDatabaseFile(backup(), u"SELECT COUNT(*) FROM VELIKA"_s), 1);
    EXPECT_TRUE(checkDatabaseFile(backup()).ok());
    EXPECT_LT(QFileInfo(file()).size(), before.size() / 4);
    EXPECT_FALSE(QFileInfo::exists(target()));
    ASSERT_TRUE(company().isOpen());
    EXPECT_EQ(count(company(), u"VELIKA"_s), 1);
    EXPECT_EQ(valueOf(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    // Open again, the company is shared with the others once more.
    EXPECT_TRUE(core::CompanyLock::take(file(), core::CompanyLock::Mode::Shared).ok());
}

// The lock is held from the test to the reopening, and a rename that fails leaves the
// database as it was and the company open.
TEST_P(CompactionTest, a_failed_rename_leaves_the_database_and_the_company_open)
{
    if (server())
        GTEST_SKIP() << "the file engine's compaction";
    fillAndEmpty();
    const QByteArray before = checkpointedBytes();
    QStringList statuses;
    bool othersKeptOut = true;
    // Whatever mode new files would get, the compacted copy is the owner's alone.
    const mode_t umaskBefore = ::umask(022);
    QFileDevice::Permissions compactedMode;
    const CompactionOutcome outcome = compactFileDatabase(company(), [&](const QString &text) {
        statuses << text;
        if (!text.isEmpty() &&
            core::CompanyLock::take(file(), core::CompanyLock::Mode::Shared).ok())
            othersKeptOut = false;
        // Injected: the compacted file is gone when its rename comes.
        if (text == u"Kopiranje nove baze u tekuću..."_s) {
            compactedMode = QFile::permissions(target());
            QFile::remove(target());
        }
    });
    ::umask(umaskBefore);
    EXPECT_EQ(compactedMode, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_FALSE(outcome.compacted);
    EXPECT_EQ(outcome.message, CompactionFailedText);
    EXPECT_TRUE(outcome.reopened);
    EXPECT_TRUE(othersKeptOut);
    EXPECT_EQ(statuses, (QStringList{u"Zatvaranje baze podataka..."_s,
                                     u"Kreiranje BAK datoteke..."_s, u"Sažimanje baze u toku..."_s,
                                     u"Kopiranje nove baze u tekuću..."_s, QString()}));
    ASSERT_TRUE(company().isOpen());
    EXPECT_TRUE(checkpointedBytes() == before);
    EXPECT_EQ(count(company(), u"VELIKA"_s), 1);
}

// Rows still in the write-ahead log count in the size before: the database's data are there,
// not yet in its file.
TEST_P(CompactionTest, the_size_before_counts_the_log_and_the_compacted_file_is_smaller)
{
    if (server())
        GTEST_SKIP() << "the file engine's compaction";
    exec(company(), u"PRAGMA wal_autocheckpoint = 0"_s);
    fillAndEmpty();
    // About 2 MB of pages, nearly all in the log alone.
    ASSERT_GT(QFileInfo(file() + u"-wal"_s).size(), 2000000);
    ASSERT_LT(QFileInfo(file()).size(), 200000);
    const auto shown = [](QLabel *label) { return label->text().remove(u'.').toLongLong(); };
    openCompaction([&](sy_dbcom *w) {
        const qint64 before = shown(child<QLabel>(w, u"label_prije_size"_s));
        EXPECT_GT(before, 2000000);
        EXPECT_EQ(before, QFileInfo(file()).size() + QFileInfo(file() + u"-wal"_s).size());
        click(w, u"cmdb_start"_s);
        EXPECT_EQ(prompts(), QStringList{CompactionDoneText});
        const qint64 after = shown(child<QLabel>(w, u"label_nakon_size"_s));
        EXPECT_GT(after, 0);
        EXPECT_LT(after, before / 4);
    });
    EXPECT_EQ(count(company(), u"VELIKA"_s), 1);
}

// A compaction and a restore that meet a full disk say so below their own sentence, as the
// backup does, and leave the company as it was.
TEST_P(CompactionTest, a_full_disk_is_named_by_the_compaction_and_the_restore)
{
    if (server())
        GTEST_SKIP() << "the file engine's compaction and restore";
    test::SmallDisk disk(services().programFolder() + u"/mali"_s, 4096);
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    const QString source = services().programFolder() + u"/izvor.MDB"_s;
    ASSERT_NO_FATAL_FAILURE(companyWithBackup(source));
    ASSERT_NO_FATAL_FAILURE(moveCompanyTo(disk.folder()));

    // Once the safety copy is written, other files leave the disk a quarter of a megabyte: the
    // compacted copy of more than a megabyte fills it. What the step wrote is taken away again,
    // and the company opens on the room left.
    const CompactionOutcome midway = compactFileDatabase(company(), [&](const QString &status) {
        if (status == u"Sažimanje baze u toku..."_s) {
            EXPECT_TRUE(leaveRoom(disk.folder(), 256 * 1024));
        }
    });
    EXPECT_FALSE(midway.compacted);
    EXPECT_EQ(midway.message, CompactionFailedText + u"\r\n"_s + core::DiskFullText);
    EXPECT_TRUE(midway.reopened);

    // Through the window: the safety copy finds no room.
    openCompaction([&](sy_dbcom *w) { click(w, u"cmdb_start"_s); });
    EXPECT_EQ(prompts(),
              QStringList{u"Kreiranje BAK datoteke nije uspjelo!\r\n"_s + core::DiskFullText});

    services().messages().shown.clear();
    services().answer({core::ResultYes});
    EXPECT_EQ(restoreFileDatabase(source, [](const QString &) {}), RestoreEnd::Stopped);
    EXPECT_EQ(prompts().mid(1),
              QStringList{RestoreCopyFailedText + u"\r\n"_s + core::DiskFullText});

    ASSERT_TRUE(company().isOpen());
    EXPECT_EQ(count(company(), u"T"_s), 3);
    EXPECT_EQ(valueOf(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
}

// The restore's last rename is on the disk before the restore says it is done: where the
// company folder cannot be synchronised then, the restore is not called done, nor said to have
// failed: the company works on the restored rows, and the user is told so.
TEST_P(CompactionTest, a_restore_whose_folder_cannot_be_synced_after_its_rename_is_not_done)
{
    if (server())
        GTEST_SKIP() << "the file engine's restore";
    test::FaultDisk disk(services().programFolder() + u"/ispod"_s,
                         services().programFolder() + u"/disk"_s);
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    const QString source = services().programFolder() + u"/izvor.MDB"_s;
    ASSERT_NO_FATAL_FAILURE(companyWithBackup(source));
    ASSERT_TRUE(QDir().mkpath(disk.folder() + u"/Abc"_s));
    ASSERT_NO_FATAL_FAILURE(moveCompanyTo(disk.folder() + u"/Abc"_s));
    setMaintenanceStepHook([&](MaintenanceStep step, const QString &) {
        if (step == MaintenanceStep::RestoredInPlace)
            disk.fail(test::FaultDisk::Op::Fsync, u"Abc"_s, -1, EIO);
    });
    const auto hookGone = qScopeGuard([] { setMaintenanceStepHook({}); });
    services().answer({core::ResultYes});
    EXPECT_EQ(restoreFileDatabase(source, [](const QString &) {}), RestoreEnd::Stopped);
    EXPECT_EQ(prompts().mid(1), QStringList{RestoreNotConfirmedText});
    EXPECT_GT(disk.failuresGiven(test::FaultDisk::Op::Fsync), 0);
    ASSERT_TRUE(company().isOpen());
    EXPECT_EQ(count(company(), u"T"_s), 1);

    // The same restore with a folder that takes its sync is done.
    setMaintenanceStepHook({});
    disk.clear();
    services().messages().shown.clear();
    services().answer({core::ResultYes});
    EXPECT_EQ(restoreFileDatabase(source, [](const QString &) {}), RestoreEnd::Restored);
    EXPECT_EQ(prompts().mid(1), QStringList{RestoreCopyDoneText});
    ASSERT_TRUE(company().isOpen());
    EXPECT_EQ(count(company(), u"T"_s), 1);
}

// A compaction killed once its compacted file is made, and one killed while it wrote its
// safety copy (its partial copy stands): the next run clears both up, compacts, and leaves
// only the database with its own files and the safety copy.
TEST_P(CompactionTest, the_next_run_clears_up_after_an_interrupted_one)
{
    if (server())
        GTEST_SKIP() << "the file engine's compaction";
    fillAndEmpty();
    company().Connection_Close(); // the compaction needs the file alone
    runChildUntilKilled({{kKillCompactionAt, u"Kopiranje nove baze u tekuću..."_s},
                         {kKillCompactionFolder, m_folder}});
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(QFileInfo::exists(target())) << "the kill leaves the compacted file";
    {
        QFile partial(backup() + u".zorvu-part-0123456789abcdef"_s);
        ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
        partial.write("pola kopije");
    }
    ASSERT_TRUE(company().Connection_Open());
    EXPECT_EQ(count(company(), u"VELIKA"_s), 1);

    openCompaction([&](sy_dbcom *w) {
        click(w, u"cmdb_start"_s);
        EXPECT_EQ(prompts(), QStringList{CompactionDoneText});
    });
    QStringList left = QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &own : {u"VORAK.MDB"_s, u"VORAK.MDB-wal"_s, u"VORAK.MDB-shm"_s,
                               QFileInfo(core::CompanyLock::lockFilePath(file())).fileName()})
        left.removeAll(own);
    EXPECT_EQ(left, QStringList{u"VORAK.BAK"_s});
    EXPECT_TRUE(checkDatabaseFile(backup()).ok());
    EXPECT_EQ(count(company(), u"VELIKA"_s), 1);
}

// Another program's connection to the company file (the sqlite3 program, idle after one query,
// or reading inside a transaction, its snapshot older than the administrator's last row) keeps
// the compaction and the restore out: the company stays as it was, and that program's later
// row is kept. Once it has gone, the restore's safety copy holds every row committed.
TEST_P(CompactionTest, another_programs_connection_keeps_compaction_and_restore_out)
{
    if (server())
        GTEST_SKIP() << "the file engine's compaction and restore";
    const QString source = services().programFolder() + u"/izvor.MDB"_s;
    make(u"TABLE001"_s); // SUSR and SCFG: a copy of the company is a company's source
    make(u"TABLE005"_s);
    exec(company(), u"CREATE TABLE T (A INTEGER)"_s);
    exec(company(), u"INSERT INTO T VALUES (1)"_s);
    exec(company(), u"VACUUM INTO '"_s + source + u"'"_s);
    const QString inUse = u"Za izvođenje kopiranja baze podataka potrebno je zatvoriti bazu,\r\n"
                          u"ali to nije moguće napraviti jer je netko drži otvorenom.\r\n"
                          u"Zatvorite bazu na drugim mjestima i ponovite operaciju!"_s;
    struct Holding
    {
        const char *name;
        QByteArray opening; // what the program runs and then waits on its input
        QByteArray closing;
    };
    int row = 1;
    for (const Holding &holding :
         {Holding{"idle", "SELECT COUNT(*) FROM T;\n", ""},
          Holding{"snapshot", "BEGIN;\nSELECT COUNT(*) FROM T;\n", "COMMIT;\n"}}) {
        SCOPED_TRACE(holding.name);
        QProcess other;
        other.start(u"sqlite3"_s, {file()});
        ASSERT_TRUE(other.waitForStarted());
        other.write(holding.opening);
        ASSERT_TRUE(test::waitUntil([&] { return other.canReadLine(); }));
        other.readAll();
        exec(company(), u"INSERT INTO T VALUES (%1)"_s.arg(++row));

        services().messages().shown.clear();
        const CompactionOutcome compaction = compactFileDatabase(company(), [](const QString &) {});
        EXPECT_FALSE(compaction.compacted);
        EXPECT_EQ(compaction.message, DatabaseHeldOpenText);
        EXPECT_EQ(restoreFileDatabase(source, [](const QString &) {}), RestoreEnd::Stopped);
        EXPECT_EQ(prompts(), QStringList{inUse});
        EXPECT_FALSE(QFileInfo::exists(backup()));
        ASSERT_TRUE(company().isOpen());
        EXPECT_EQ(count(company(), u"T"_s), row);

        other.write(holding.closing + "INSERT INTO T VALUES (" + QByteArray::number(++row) +
                    ");\n.quit\n");
        ASSERT_TRUE(other.waitForFinished());
        EXPECT_EQ(count(company(), u"T"_s), row)
            << "the other program's row is kept: " << other.readAllStandardError().toStdString();
    }

    services().messages().shown.clear();
    services().answer({core::ResultYes});
    EXPECT_EQ(restoreFileDatabase(source, [](const QString &) {}), RestoreEnd::Restored);
    EXPECT_EQ(prompts().value(1), RestoreCopyDoneText);
    EXPECT_EQ(test::valueInDatabaseFile(backup(), u"SELECT MAX(A) FROM T"_s), row);
    EXPECT_EQ(count(company(), u"T"_s), 1);
}

// A program that connects to the company file while a compaction or a restore runs (after the
// step found it alone, as the safety copy is written) keeps the file from being replaced under
// it: the step says that somebody holds the database open, the company stays as it was, and
// that program's later row is kept.
TEST_P(CompactionTest, a_program_connecting_while_the_step_runs_keeps_the_file_in_place)
{
    if (server())
        GTEST_SKIP() << "the file engine's compaction and restore";
    const QString source = services().programFolder() + u"/izvor.MDB"_s;
    make(u"TABLE001"_s);
    make(u"TABLE005"_s);
    exec(company(), u"CREATE TABLE T (A INTEGER)"_s);
    exec(company(), u"INSERT INTO T VALUES (1)"_s);
    exec(company(), u"VACUUM INTO '"_s + source + u"'"_s);
    QProcess *other = nullptr;
    setMaintenanceStepHook([&](MaintenanceStep step, const QString &) {
        if (step != MaintenanceStep::SafetyCopyWritten || other->state() != QProcess::NotRunning)
            return;
        other->start(u"sqlite3"_s, {file()});
        ASSERT_TRUE(other->waitForStarted());
        other->write("SELECT COUNT(*) FROM T;\n");
        ASSERT_TRUE(test::waitUntil([&] { return other->canReadLine(); }));
        other->readAll();
    });
    const auto hookGone = qScopeGuard([] { setMaintenanceStepHook({}); });
    const QString inUse = u"Za izvođenje kopiranja baze podataka potrebno je zatvoriti bazu,\r\n"
                          u"ali to nije moguće napraviti jer je netko drži otvorenom.\r\n"
                          u"Zatvorite bazu na drugim mjestima i ponovite operaciju!"_s;
    int row = 1;
    for (const bool compaction : {true, false}) {
        SCOPED_TRACE(compaction ? "compaction" : "restore");
        QProcess connecting;
        other = &connecting;
        services().messages().shown.clear();
        if (compaction) {
            const CompactionOutcome outcome =
                compactFileDatabase(company(), [](const QString &) {});
            EXPECT_FALSE(outcome.compacted);
            EXPECT_EQ(outcome.message, DatabaseHeldOpenText);
        } else {
            services().answer({core::ResultYes});
            EXPECT_EQ(restoreFileDatabase(source, [](const QString &) {}), RestoreEnd::Stopped);
            EXPECT_EQ(prompts().value(1), inUse);
        }
        ASSERT_NE(connecting.state(), QProcess::NotRunning);
        ASSERT_TRUE(company().isOpen());
        EXPECT_EQ(count(company(), u"T"_s), row);
        connecting.write("INSERT INTO T VALUES (" + QByteArray::number(++row) + ");\n.quit\n");
        ASSERT_TRUE(connecting.waitForFinished());
        EXPECT_EQ(count(company(), u"T"_s), row) << "the other program's row is kept: "
                                                 << connecting.readAllStandardError().toStdString();
    }
}

TEST(CompactionSizes, group_thousands_the_croatian_way)
{
    EXPECT_EQ(compactionSizeText(12345678), u"12.345.678"_s);
    EXPECT_EQ(compactionSizeText(0), u"0"_s);
    EXPECT_EQ(compactionSizeText(4096), u"4.096"_s);
}

ZORVU_ENGINE_TESTS(CompactionTest);

// ---- the extraction of business years

// A run killed in a child process: the step to be killed at, and the company it runs on.
constexpr char kKillExtractionStep[] = "ZORVU_TEST_KILL_EXTRACTION_AT";
constexpr char kKillExtractionFolder[] = "ZORVU_TEST_KILL_EXTRACTION_FOLDER";
constexpr char kKillExtractionCatalog[] = "ZORVU_TEST_KILL_EXTRACTION_CATALOG";

// The child's side: opens the parent's company (its folder, or its catalog on the test server)
// and extracts 2023 with the drop box, killed when the step comes.
[[noreturn]] void extractUntilKilled()
{
    test::TestServices t;
    const QString folder = qEnvironmentVariable(kKillExtractionFolder);
    core::SyLibClsDataBase &db =
        openParentCompany(t, folder, qEnvironmentVariable(kKillExtractionCatalog));
    t.services().settings.ScfgFinfkon16 = 2023;
    const int step = qEnvironmentVariableIntValue(kKillExtractionStep);
    ExtractionEvents events;
    events.reached = [step](ExtractionStep reached) {
        if (int(reached) == step)
            ::raise(SIGKILL);
    };
    RunExtraction(db, folder + u"/VORAK2023.MDB"_s, u"2023"_s, u"2023"_s, true, events);
    // The step never came: the parent sees an ordinary exit and fails.
    ::_exit(3);
}

class YearExtractionTest : public DatabaseToolsTest
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet(kKillExtractionStep))
            extractUntilKilled();
        DatabaseToolsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A run with the drop needs the company alone: the fixture's own session on the catalog
        // goes.
        if (server())
            db().Connection_Close();
        // The company keeps a chart of accounts of its own from 2023 on: FKON2023.
        services().services().settings.ScfgFinfkon16 = 2023;
        make(u"TABLE107"_s); // DZEM, common
        for (const QString &year : {u"2024"_s, u"2023"_s, u"2022"_s, u"2021"_s})
            make(u"TABLE220"_s, u"PNAL"_s + year);
        make(u"TABLE007"_s, u"SFRN2023"_s);
        make(u"TABLE102"_s);
        for (const QDate &day :
             {QDate(2021, 3, 1), QDate(2022, 3, 1), QDate(2023, 1, 5), QDate(2024, 1, 5)})
            makeDay(day);
        exec(company(), u"CREATE TABLE XYZ2023 (A INTEGER)"_s);
        exec(company(), u"INSERT INTO XYZ2023 (A) VALUES (1)"_s);
        exec(company(), u"INSERT INTO DZEM (DZEM_OZN, DZEM_NAZ) VALUES ('ZZ', 'Zemlja')"_s);
        for (const QString &year : {u"2023"_s, u"2022"_s, u"2021"_s})
            for (int number : {1, 2})
                exec(company(), u"INSERT INTO PNAL%1 (PNAL_RBR, PNAL_RBRADD, PNAL_MJE) "
                                u"VALUES (%2, '', 'Split')"_s.arg(year)
                                    .arg(number));
        exec(company(), u"INSERT INTO SFRN2023 (SFRN_DAT) VALUES ('20230105')"_s);
        exec(company(), u"INSERT INTO FKON2023 (FKON_SIF, FKON_NAZ) VALUES ('1200', 'Kupci')"_s);
        for (const QString &day : {u"T210301"_s, u"T220301"_s, u"T230105"_s, u"T240105"_s})
            addReceiptLine(day);
    }

    // A row of a day's receipt lines, each required column given a value of its type.
    void addReceiptLine(const QString &table)
    {
        core::TableStruct columns;
        QSqlError error;
        ASSERT_TRUE(
            company().dialect().readColumns(company().Connection(), table, &columns, &error));
        QStringList names;
        QVariantList values;
        for (const core::TableFieldDef &c : columns) {
            if (c.attributes != core::FieldAttr::Required || c.name == u"AUTOID"_s)
                continue;
            names << c.name;
            if (core::isDateType(c.type))
                values << QDate(2023, 1, 5);
            else if (c.type == core::TypeCode::Text || c.type == core::TypeCode::Memo)
                values << u"1"_s;
            else
                values << 1;
        }
        QSqlQuery q(company().Connection());
        ASSERT_TRUE(q.prepare(u"INSERT INTO "_s + table + u" ("_s + names.join(u", "_s) +
                              u") VALUES ("_s + QStringList(names.size(), u"?"_s).join(u", "_s) +
                              u')'));
        for (const QVariant &v : std::as_const(values))
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    QString target(const QString &name) const { return m_folder + u'/' + name; }

    // Opens the window from the menu, chooses the years and, with `drop`, the drop box, and
    // presses "&Start"; `after` sees the window then.
    void extract(bool range, const QString &from, const QString &to, bool drop,
                 const std::function<void(sy_exportyear *)> &after)
    {
        const ModalDriver dialog(
            u"sy_exportyear"_s,
            [&](QWidget *w) {
                auto *form = qobject_cast<sy_exportyear *>(w);
                ASSERT_NE(form, nullptr);
                auto *kind = child<QComboBox>(w, u"cbox_god_tip"_s);
                auto *fromList = child<QComboBox>(w, u"cbox_krit_god_od"_s);
                auto *toList = child<QComboBox>(w, u"cbox_krit_god_do"_s);
                kind->setCurrentIndex(range ? 1 : 0);
                fromList->setCurrentText(from);
                if (range)
                    toList->setCurrentText(to);
                EXPECT_EQ(toList->isVisible(), range);
                if (drop) {
                    EXPECT_FALSE(child<QCheckBox>(w, u"chkb_krit_delexptable"_s)->isEnabled());
                    click(w, u"cmdb_krit_delexptable"_s);
                    child<QCheckBox>(w, u"chkb_krit_delexptable"_s)->setChecked(true);
                }
                click(w, u"cmdb_krit_uredu"_s);
                EXPECT_FALSE(form->running());
                after(form);
                closeIfOpen(w);
            },
            std::chrono::seconds(120));
        trigger(u"mnuFirma_Baza_Query_ExportYear"_s);
        EXPECT_TRUE(dialog.done());
    }

    // The tables of a year database and their row counts, "NAME:rows".
    static QStringList contents(const QString &file)
    {
        QStringList found;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"year-database"_s);
            db.setDatabaseName(file);
            db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
            if (db.open()) {
                QStringList tables = db.tables();
                tables.sort();
                for (const QString &t : std::as_const(tables)) {
                    QSqlQuery q(db);
                    q.exec(u"SELECT COUNT(*) FROM "_s + t);
                    found << t.toUpper() + u':' + (q.next() ? q.value(0).toString() : u"?"_s);
                }
            }
        }
        QSqlDatabase::removeDatabase(u"year-database"_s);
        return found;
    }
    static QStringList yearSettings(const QString &file)
    {
        QStringList values;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"year-settings"_s);
            db.setDatabaseName(file);
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(u"SELECT DCFG_FIRMA_GOD, DCFG_FIRMA_ROD, DCFG_FIRMA_RDO FROM DCFG"_s) &&
                    q.next())
                    values << q.value(0).toString() << q.value(1).toString()
                           << q.value(2).toString();
            }
        }
        QSqlDatabase::removeDatabase(u"year-settings"_s);
        return values;
    }
    bool companyHas(const QString &table)
    {
        return company().DatabaseTable_Exist2(company().Connection(), table);
    }

    static QFileDevice::Permissions othersMayRead()
    {
        return QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
               QFileDevice::WriteOther;
    }

    // The files of the company folder whose names begin with `prefix`.
    QStringList filesBeginning(const QString &prefix) const
    {
        return QDir(m_folder).entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System,
                                        QDir::Name);
    }

    // Runs this test again in a child process that extracts 2023 with the drop box and is
    // killed at `step`.
    void killExtractionAt(ExtractionStep step)
    {
        // The child's run needs the company alone: this process lets it go meanwhile.
        company().Connection_Close();
        const auto reopen = qScopeGuard([this] { ASSERT_TRUE(company().Connection_Open()); });
        runChildUntilKilled(
            {{kKillExtractionStep, QString::number(int(step))},
             {kKillExtractionFolder, m_folder},
             {kKillExtractionCatalog, server() ? company().DatabaseInitCatalog : QString()}});
    }

    // The per-year and per-day tables of 2023 the drop box takes from the company.
    static QStringList droppedWith2023() { return {u"PNAL2023"_s, u"SFRN2023"_s, u"T230105"_s}; }
};

TEST_P(YearExtractionTest, one_year_goes_into_a_database_of_its_own_once)
{
    const QString file = target(u"VORAK2023.MDB"_s);
    const int countries = count(company(), u"DZEM"_s);
    services().answer({core::ResultYes});
    extract(false, u"2023"_s, QString(), false, [&](sy_exportyear *w) {
        EXPECT_EQ(child<QComboBox>(w, u"cbox_krit_god_od"_s)->count(), 11);
        EXPECT_EQ(child<QComboBox>(w, u"cbox_krit_god_od"_s)->itemText(0), u"2014"_s);
        EXPECT_EQ(child<QLineEdit>(w, u"tdbt_krit_database_exportyear"_s)->text(), file);
        const QStringList log = lines(w, u"lbox_proc"_s);
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(QRegularExpression(u"^\\[\\d\\d:\\d\\d:\\d\\d\\]   Početak\\.$"_s)
                        .match(log.first())
                        .hasMatch())
            << log.first().toStdString();
        EXPECT_TRUE(log.contains(u"PNAL2023 - prijenos tabele "_s + QString(100, u'.')));
        EXPECT_EQ(log.last(), u"Kraj."_s);
        EXPECT_EQ(child<QPushButton>(w, u"cmdb_proc_prekid"_s)->text(), u"&Kraj/Zatvori"_s);
        EXPECT_FALSE(child<QWidget>(w, u"cmdb_krit_uredu"_s)->isEnabled());
    });
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().first().endsWith(u"Nastavak?\r\n"_s));
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QFileInfo(file).permissions() & othersMayRead(), 0) << "owner-only";
    EXPECT_EQ(filesBeginning(u"VORAK2023"_s), QStringList{u"VORAK2023.MDB"_s}) << "no lock file";
    const QStringList tables = contents(file);
    // Seeded rows do not stand beside the copied ones.
    EXPECT_TRUE(tables.contains(u"DZEM:"_s + QString::number(countries)))
        << tables.join(u' ').toStdString();
    for (const QString &expected :
         {u"DCFG:1"_s, u"PNAL2023:2"_s, u"SFRN2023:1"_s, u"FKON2023:1"_s, u"T230105:1"_s})
        EXPECT_TRUE(tables.contains(expected))
            << expected.toStdString() << " in " << tables.join(u' ').toStdString();
    for (const QString &absent :
         {u"PNAL2024"_s, u"PNAL2022"_s, u"T240105"_s, u"T220301"_s, u"XYZ2023"_s})
        EXPECT_EQ(tables.filter(QRegularExpression(u'^' + absent + u':')), QStringList())
            << absent.toStdString();
    EXPECT_EQ(yearSettings(file), (QStringList{u"2023"_s, u"01.01.2023"_s, u"31.12.2023"_s}));
    EXPECT_TRUE(companyHas(u"PNAL2023"_s)) << "nothing is dropped without the box";

    // A second run for the year: refused, nothing written.
    const QByteArray written = test::readFileBytes(file);
    services().messages().shown.clear();
    extract(false, u"2023"_s, QString(), false, [&](sy_exportyear *w) {
        EXPECT_TRUE(child<QWidget>(w, u"cmdb_krit_uredu"_s)->isEnabled());
    });
    EXPECT_EQ(prompts(),
              QStringList{u"KREIRANJE IZDVOJENE BAZE PODATAKA NIJE MOGUĆE!\r\nDatoteka: "_s +
                          file.toUpper() + u" postoji!\r\n"_s});
    EXPECT_TRUE(test::readFileBytes(file) == written);

    // The to-year before the from-year starts nothing.
    services().messages().shown.clear();
    extract(true, u"2024"_s, u"2023"_s, false, [&](sy_exportyear *w) {
        EXPECT_TRUE(child<QWidget>(w, u"cmdb_krit_uredu"_s)->isEnabled());
        EXPECT_EQ(w->focusWidget(), child<QWidget>(w, u"cbox_krit_god_do"_s));
    });
    EXPECT_EQ(prompts(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(target(u"VORAK20242023.MDB"_s)));
}

TEST_P(YearExtractionTest, the_drop_box_drops_only_whole_copies_of_the_chosen_years)
{
    // A travel order whose copy is refused: the year database's key holds it once.
    exec(company(), server() ? u"ALTER TABLE PNAL2022 DROP CONSTRAINT PNAL20221"_s
                             : u"DROP INDEX PNAL20221"_s);
    exec(company(),
         u"INSERT INTO PNAL2022 (PNAL_RBR, PNAL_RBRADD, PNAL_MJE) VALUES (2, '', 'Zadar')"_s);
    // A column the program no longer defines: its values have no place in the copy.
    exec(company(), u"ALTER TABLE PNAL2021 ADD COLUMN PNAL_STARO VARCHAR(10)"_s);
    exec(company(), u"UPDATE PNAL2021 SET PNAL_STARO = 'staro'"_s);
    const QString file = target(u"VORAK20212023.MDB"_s);
    services().answer({core::ResultYes});
    extract(true, u"2021"_s, u"2023"_s, true, [&](sy_exportyear *w) {
        EXPECT_EQ(child<QLineEdit>(w, u"tdbt_krit_database_exportyear"_s)->text(), file);
        const QStringList log = lines(w, u"lbox_proc"_s);
        EXPECT_TRUE(log.contains(u"SFRN2023 - brisanje tabele"_s));
        EXPECT_FALSE(log.contains(u"PNAL2022 - brisanje tabele"_s));
        EXPECT_FALSE(log.contains(u"PNAL2021 - brisanje tabele"_s));
        EXPECT_TRUE(log.contains(u"PNAL2021 - tabela nije obrisana (nisu preneseni svi podaci)"_s))
            << log.join(u'\n').toStdString();
        EXPECT_FALSE(log.contains(u"FKON2023 - brisanje tabele"_s));
        EXPECT_EQ(log.last(), u"Kraj."_s);
    });
    const QStringList tables = contents(file);
    for (const QString &expected :
         {u"FKON2023:1"_s, u"SFRN2023:1"_s, u"PNAL2023:2"_s, u"PNAL2022:2"_s, u"PNAL2021:2"_s,
          u"T210301:1"_s, u"T220301:1"_s, u"T230105:1"_s})
        EXPECT_TRUE(tables.contains(expected))
            << expected.toStdString() << " in " << tables.join(u' ').toStdString();
    for (const QString &absent : {u"PNAL2024"_s, u"T240105"_s, u"XYZ2023"_s})
        EXPECT_EQ(tables.filter(QRegularExpression(u'^' + absent + u':')), QStringList())
            << absent.toStdString();
    EXPECT_EQ(yearSettings(file), (QStringList{u"2023"_s, u"01.01.2023"_s, u"31.12.2023"_s}));

    // Dropped: the whole copies of the chosen years; kept: the charts, the short copy, the
    // copy without a column, the unknown table and the years not chosen.
    for (const QString &dropped :
         {u"SFRN2023"_s, u"PNAL2023"_s, u"T210301"_s, u"T220301"_s, u"T230105"_s})
        EXPECT_FALSE(companyHas(dropped)) << dropped.toStdString();
    for (const QString &kept : {u"FKON2023"_s, u"PNAL2022"_s, u"PNAL2021"_s, u"XYZ2023"_s,
                                u"PNAL2024"_s, u"T240105"_s, u"DZEM"_s})
        EXPECT_TRUE(companyHas(kept)) << kept.toStdString();
    EXPECT_EQ(count(company(), u"PNAL2022"_s), 3);
}

// The administrator lock keeps the window shut, and the drop box disabled until "&Promjeni"
// passes it.
TEST_P(YearExtractionTest, the_administrator_lock_guards_the_window_and_the_drop_box)
{
    bool passed = false;
    common::sy_util::SetAdministratorLock([&] { return passed; });
    const auto unlock = qScopeGuard([] { common::sy_util::SetAdministratorLock({}); });
    {
        ModalDriver none(
            u"sy_exportyear"_s, [](QWidget *w) { closeIfOpen(w); }, std::chrono::milliseconds(300));
        trigger(u"mnuFirma_Baza_Query_ExportYear"_s);
        EXPECT_FALSE(none.stop());
    }
    passed = true;
    const ModalDriver dialog(u"sy_exportyear"_s, [&](QWidget *w) {
        auto *drop = child<QCheckBox>(w, u"chkb_krit_delexptable"_s);
        passed = false;
        click(w, u"cmdb_krit_delexptable"_s);
        EXPECT_FALSE(drop->isEnabled());
        passed = true;
        click(w, u"cmdb_krit_delexptable"_s);
        EXPECT_TRUE(drop->isEnabled());
        EXPECT_FALSE(drop->isChecked());
        closeIfOpen(w);
    });
    trigger(u"mnuFirma_Baza_Query_ExportYear"_s);
    EXPECT_TRUE(dialog.done());
}

// "&Prekid" in the middle of a table's copy: the run ends after that table; the company keeps
// every table and no year file or temporary file stays, so the next run goes through.
TEST_P(YearExtractionTest, prekid_during_a_copy_keeps_the_company_and_leaves_no_file)
{
    {
        QSqlQuery q(company().Connection());
        ASSERT_TRUE(q.prepare(u"INSERT INTO PNAL2023 (PNAL_RBR, PNAL_RBRADD, PNAL_MJE) "
                              u"VALUES (?, '', 'Osijek')"_s));
        for (int number = 3; number <= 250; ++number) {
            q.addBindValue(number);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    }
    const QString file = target(u"VORAK2023.MDB"_s);
    services().answer({core::ResultYes});
    QTimer watcher;
    QStringList whileRunning;
    const ModalDriver dialog(
        u"sy_exportyear"_s,
        [&](QWidget *w) {
            auto *form = qobject_cast<sy_exportyear *>(w);
            ASSERT_NE(form, nullptr);
            child<QComboBox>(w, u"cbox_krit_god_od"_s)->setCurrentText(u"2023"_s);
            click(w, u"cmdb_krit_delexptable"_s);
            child<QCheckBox>(w, u"chkb_krit_delexptable"_s)->setChecked(true);
            watcher.setInterval(0);
            watcher.callOnTimeout([&] {
                if (!form->running() ||
                    child<QLabel>(w, u"label_proc_table"_s)->text() != u"PNAL2023"_s)
                    return;
                watcher.stop();
                whileRunning = filesBeginning(u"VORAK2023"_s);
                for (const QString &name : std::as_const(whileRunning))
                    EXPECT_EQ(QFileInfo(target(name)).permissions() & othersMayRead(), 0)
                        << name.toStdString() << " is owner-only while it is written";
                child<QPushButton>(w, u"cmdb_proc_prekid"_s)->click();
            });
            watcher.start();
            click(w, u"cmdb_krit_uredu"_s);
            const QStringList log = lines(w, u"lbox_proc"_s);
            EXPECT_FALSE(log.contains(u"Kraj."_s));
            EXPECT_EQ(log.last(), u"Prekinuto: izdvojena baza podataka nije spremljena."_s);
            EXPECT_FALSE(log.contains(u"PNAL2023 - brisanje tabele"_s));
            EXPECT_EQ(child<QPushButton>(w, u"cmdb_proc_prekid"_s)->text(), u"&Kraj/Zatvori"_s);
            closeIfOpen(w);
        },
        std::chrono::seconds(120));
    trigger(u"mnuFirma_Baza_Query_ExportYear"_s);
    EXPECT_TRUE(dialog.done());
    // The file was written under a name of its own, never under the year's.
    ASSERT_FALSE(whileRunning.isEmpty());
    for (const QString &name : std::as_const(whileRunning))
        EXPECT_TRUE(name.startsWith(u"VORAK2023.MDB.zorvu-part-"_s)) << name.toStdString();
    EXPECT_EQ(filesBeginning(u"VORAK2023"_s), QStringList());
    EXPECT_EQ(count(company(), u"PNAL2023"_s), 250);
    for (const QString &table : droppedWith2023())
        EXPECT_TRUE(companyHas(table)) << table.toStdString();

    services().messages().shown.clear();
    services().answer({core::ResultYes});
    extract(false, u"2023"_s, QString(), true,
            [&](sy_exportyear *w) { EXPECT_EQ(lines(w, u"lbox_proc"_s).last(), u"Kraj."_s); });
    EXPECT_TRUE(contents(file).contains(u"PNAL2023:250"_s));
    EXPECT_FALSE(companyHas(u"PNAL2023"_s));
    EXPECT_EQ(filesBeginning(u"VORAK2023"_s), QStringList{u"VORAK2023.MDB"_s});
}

// Killed while the tables are copied: the company has lost nothing and no year file stands;
// the next run removes the temporary file the killed one left, runs to its end and leaves
// only the year file.
TEST_P(YearExtractionTest, killed_while_copying_the_company_is_whole_and_the_next_run_clears_up)
{
    const QString file = target(u"VORAK2023.MDB"_s);
    killExtractionAt(ExtractionStep::TableCopied);
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(QFileInfo::exists(file));
    const QStringList left = filesBeginning(u"VORAK2023.MDB.zorvu-part-"_s);
    EXPECT_FALSE(left.isEmpty()) << "the kill leaves the temporary file";
    for (const QString &table : droppedWith2023())
        EXPECT_TRUE(companyHas(table)) << table.toStdString();

    services().answer({core::ResultYes});
    extract(false, u"2023"_s, QString(), true,
            [&](sy_exportyear *w) { EXPECT_EQ(lines(w, u"lbox_proc"_s).last(), u"Kraj."_s); });
    EXPECT_EQ(filesBeginning(u"VORAK2023"_s), QStringList{u"VORAK2023.MDB"_s});
    const QStringList tables = contents(file);
    for (const QString &expected : {u"PNAL2023:2"_s, u"SFRN2023:1"_s, u"T230105:1"_s})
        EXPECT_TRUE(tables.contains(expected)) << expected.toStdString();
    for (const QString &table : droppedWith2023())
        EXPECT_FALSE(companyHas(table)) << table.toStdString();
}

// Killed once the year file stands, before its drop or in the middle of it: every table of the
// company is still there, and the finished year file holds it too. A run for the same year is
// then refused while the file stands; once the user has put it aside, the run drops the
// tables and leaves nothing but its file.
TEST_P(YearExtractionTest, killed_after_the_file_stands_or_in_the_drop_loses_no_table)
{
    const QString file = target(u"VORAK2023.MDB"_s);
    ASSERT_TRUE(QDir().mkpath(target(u"stari"_s)));
    for (const ExtractionStep step : {ExtractionStep::FileInPlace, ExtractionStep::TableDropped}) {
        SCOPED_TRACE(int(step));
        killExtractionAt(step);
        if (HasFatalFailure())
            return;
        for (const QString &table : droppedWith2023())
            EXPECT_TRUE(companyHas(table)) << table.toStdString();
        EXPECT_EQ(filesBeginning(u"VORAK2023"_s), QStringList{u"VORAK2023.MDB"_s});
        const QStringList tables = contents(file);
        for (const QString &expected : {u"PNAL2023:2"_s, u"SFRN2023:1"_s, u"T230105:1"_s})
            EXPECT_TRUE(tables.contains(expected))
                << expected.toStdString() << " in " << tables.join(u' ').toStdString();
        EXPECT_EQ(yearSettings(file), (QStringList{u"2023"_s, u"01.01.2023"_s, u"31.12.2023"_s}));
        EXPECT_TRUE(QFile::rename(file, target(u"stari/"_s) + QString::number(int(step))));
    }

    ASSERT_TRUE(
        QFile::copy(target(u"stari/"_s) + QString::number(int(ExtractionStep::FileInPlace)), file));
    services().answer({core::ResultYes});
    extract(false, u"2023"_s, QString(), true, [](sy_exportyear *) {});
    EXPECT_TRUE(prompts().value(0).endsWith(u" postoji!\r\n"_s)) << "the finished file stands";
    EXPECT_TRUE(companyHas(u"PNAL2023"_s));

    ASSERT_TRUE(QFile::remove(file));
    services().messages().shown.clear();
    services().answer({core::ResultYes});
    extract(false, u"2023"_s, QString(), true,
            [&](sy_exportyear *w) { EXPECT_EQ(lines(w, u"lbox_proc"_s).last(), u"Kraj."_s); });
    for (const QString &table : droppedWith2023())
        EXPECT_FALSE(companyHas(table)) << table.toStdString();
    EXPECT_EQ(filesBeginning(u"VORAK2023"_s), QStringList{u"VORAK2023.MDB"_s});
}

// A log, shared-memory or journal file left beside the year file's name would be read into the
// new file: the run is refused, naming it, and leaves it as it is.
TEST_P(YearExtractionTest, a_file_sqlite_would_read_into_the_year_file_refuses_the_run)
{
    const QString file = target(u"VORAK2023.MDB"_s);
    for (const QString &side : {u"-wal"_s, u"-shm"_s, u"-journal"_s}) {
        SCOPED_TRACE(side.toStdString());
        {
            QFile stale(file + side);
            ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
            stale.write("stari zapis");
        }
        services().messages().shown.clear();
        extract(false, u"2023"_s, QString(), false, [](sy_exportyear *) {});
        EXPECT_EQ(prompts(),
                  QStringList{u"KREIRANJE IZDVOJENE BAZE PODATAKA NIJE MOGUĆE!\r\nDatoteka: "_s +
                              (file + side).toUpper() + u" postoji!\r\n"_s});
        EXPECT_EQ(RunExtraction(company(), file, u"2023"_s, u"2023"_s, false, {}).end,
                  ExtractionResult::End::TargetNotOpened);
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_EQ(test::readFileBytes(file + side), QByteArray("stari zapis"));
        ASSERT_TRUE(QFile::remove(file + side));
    }
}

// A run with the drop box while another workstation has the company open: refused before
// anything is copied or dropped, and what the other saves before and after stays.
TEST_P(YearExtractionTest, the_drop_is_refused_while_another_workstation_has_the_company_open)
{
    core::SyLibClsDataBase other;
    ASSERT_TRUE(test::openLike(other, company()));
    exec(other, u"UPDATE PNAL2023 SET PNAL_MJE = 'Rijeka' WHERE PNAL_RBR = 1"_s);
    services().answer({core::ResultYes});
    extract(false, u"2023"_s, QString(), true, [&](sy_exportyear *w) {
        EXPECT_FALSE(lines(w, u"lbox_proc"_s).contains(u"PNAL2023 - prijenos tabele"_s));
    });
    EXPECT_EQ(prompts().value(1), DatabaseHeldOpenText);
    EXPECT_EQ(filesBeginning(u"VORAK2023"_s), QStringList());
    exec(other, u"UPDATE PNAL2023 SET PNAL_MJE = 'Pula' WHERE PNAL_RBR = 2"_s);
    ASSERT_TRUE(company().isOpen());
    for (const QString &table : droppedWith2023())
        EXPECT_TRUE(companyHas(table)) << table.toStdString();
    EXPECT_EQ(valueOf(u"SELECT PNAL_MJE FROM PNAL2023 WHERE PNAL_RBR = 1"_s).toString(),
              u"Rijeka"_s);
    EXPECT_EQ(valueOf(u"SELECT PNAL_MJE FROM PNAL2023 WHERE PNAL_RBR = 2"_s).toString(), u"Pula"_s);
}

// A workstation that opens the company while a run with the drop copies it cannot change a
// table the run drops: its write is refused (told locked), never let in and dropped.
TEST_P(YearExtractionTest, a_workstation_opening_during_the_drop_run_cannot_write_its_tables)
{
    core::SyLibClsDataBase other;
    QString refused;
    ExtractionEvents events;
    events.reached = [&](ExtractionStep step) {
        if (step != ExtractionStep::FileInPlace || other.isOpen())
            return;
        ASSERT_TRUE(test::openLike(other, company()));
        QSqlQuery q(other.Connection());
        // A short wait: the run holds the table until its drop's end.
        ASSERT_TRUE(
            q.exec(server() ? u"SET lock_timeout = 200"_s : u"PRAGMA busy_timeout = 200"_s));
        if (q.exec(u"UPDATE PNAL2023 SET PNAL_MJE = 'Rijeka' WHERE PNAL_RBR = 1"_s))
            refused = u"written"_s;
        else
            refused = q.lastError().text();
    };
    const QString file = target(u"VORAK2023.MDB"_s);
    const ExtractionResult result =
        RunExtraction(company(), file, u"2023"_s, u"2023"_s, true, events);
    EXPECT_EQ(result.end, ExtractionResult::End::Done);
    EXPECT_TRUE(other.isOpen());
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_NE(refused, u"written"_s);
    EXPECT_TRUE(result.dropped.contains(u"PNAL2023"_s)) << result.kept.join(u' ').toStdString();
    EXPECT_FALSE(companyHas(u"PNAL2023"_s));
    EXPECT_TRUE(contents(file).contains(u"PNAL2023:2"_s));
}

ZORVU_ENGINE_TESTS(YearExtractionTest);

} // namespace
} // namespace zorvu::admin
