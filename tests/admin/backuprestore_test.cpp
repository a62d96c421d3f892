#include <admin/engine/databasebackup.h>
#include <admin/engine/databasecopy.h>
#include <admin/engine/databaserestore.h>
#include <admin/forms/adminentries.h>

#include <company/engine/companycreate.h>

#include <core/engine/appinfo.h>
#include <core/engine/companylock.h>
#include <core/engine/companyopening.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclscompany.h>
#include <core/forms/mainzorvu.h>

#include <support/enginefixture.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <zip.h>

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
    auto *edit = find(form, name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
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

// The open company "Abc" of working year 2024: on the file engine the file Abc/VORAK.MDB of
// the program folder, on the server a second connection to the test's catalog; a table BCKT of
// two rows; the backup clock at 31.01.2024 14:22:33 and the main window with the entries.
class BackupRestoreTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &app = services().services();
        m_companyPath = services().programFolder() + u"/Abc"_s;
        QDir().mkpath(m_companyPath);
        app.CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
        if (server()) {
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
        m_window.reset();
        if (core::AppServices::exists() && core::app().CompanyDatabase)
            core::app().CompanyDatabase->Connection_Close();
        if (m_makesCatalogs)
            dropCopies();
        EngineTest::TearDown();
    }

    core::SyLibClsDataBase &company() { return *services().services().CompanyDatabase; }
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
    auto &app = services().services();
    app.settings.ScfgVorakdimg = 1;
    app.ImageDatabase = std::make_unique<core::SyLibClsDataBase>();
    core::configureDerivedDatabase(*app.ImageDatabase, company(), u"DIMG"_s);
    ASSERT_TRUE(app.ImageDatabase->Connection_Open());
    exec(*app.ImageDatabase, u"CREATE TABLE DIMG (A INTEGER)"_s);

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
        EXPECT_EQ(find<QLabel>(w, u"Label_details_bckdate"_s)->text(), QString());
        closeIfOpen(w);
    });
    const QByteArray companyFile =
        server() ? QByteArray() : test::readFileBytes(company().databaseFilePath());
    EXPECT_TRUE(core::EntryRegistry::instance().call({u"sy_dbbck.Form_Init"_s, {}}));
    QStringList failures{BackupFailedText, BackupFailedText};
    if (!server()) {
        failures << BackupFailedText;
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

    // A file that is no dump: the tool's own words, nothing left behind.
    QFile text(home() + u"/nije.BAK"_s);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("nije kopija\n");
    text.close();
    restore(u"acme_copy"_s, text.fileName());
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_FALSE(prompts().constFirst().isEmpty());
    // Shown without a title of its own, as the tool's words always were.
    EXPECT_EQ(services().messages().shown.back().title, core::executableName());
    EXPECT_EQ(catalogs(u"%\\_new\\_%"_s), QStringList());
    EXPECT_EQ(company().DatabaseInitCatalog, u"acme_copy"_s);
    EXPECT_EQ(count(company(), u"BCKT"_s), 2);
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

    const QString notADatabase = home() + u"/tekst.MDB"_s;
    {
        QFile text(notADatabase);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(8192, 'x'));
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

        // A source that is no database: the old one stays whole.
        services().messages().shown.clear();
        typeInto(w, u"tdbt_old_file"_s, notADatabase);
        services().answer({core::ResultYes});
        click(w, u"cmdb_start"_s);
        EXPECT_EQ(prompts().back(), RestoreCopyFailedText);
        EXPECT_TRUE(checkpointedBytes() == before);
        // The source is checked before the safety copy is made.
        EXPECT_TRUE(test::readFileBytes(safetyCopyPath(company())) == earlierCopy);
        EXPECT_EQ(count(company(), u"BCKT"_s), 5);

        // Yes: the safety copy is the old file, the company works on the source's rows.
        services().messages().shown.clear();
        typeInto(w, u"tdbt_old_file"_s, source);
        services().answer({core::ResultYes});
        click(w, u"cmdb_start"_s);
        EXPECT_EQ(prompts().back(), RestoreCopyDoneText);
        closeIfOpen(w);
    });
    trigger(u"mnuFirma_Baza_Restore"_s);
    EXPECT_TRUE(dialog.done());
    EXPECT_TRUE(test::readFileBytes(safetyCopyPath(company())) == before);
    EXPECT_EQ(QFileInfo(safetyCopyPath(company())).fileName(), u"VORAK.BAK"_s);
    ASSERT_TRUE(company().isOpen());
    EXPECT_EQ(count(company(), u"BCKT"_s), 2);
    EXPECT_EQ(app.CurrentCompany->CompanyNaz, u"Abc d.o.o."_s);
    // Open again, the company is shared with the others once more.
    EXPECT_TRUE(core::CompanyLock::take(file, core::CompanyLock::Mode::Shared).ok());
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

ZORVU_ENGINE_TESTS(BackupRestoreTest);

} // namespace
