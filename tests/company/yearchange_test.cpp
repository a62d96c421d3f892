#include <company/engine/postingperiod.h>
#include <company/engine/yearchange.h>
#include <company/forms/sy_godina.h>

#include <schema/engine/logintables.h>
#include <schema/engine/tablecatalogue.h>
#include <schema/engine/tableregistry.h>

#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/textinput.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/identifiers.h>
#include <core/engine/inifile.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sy_log.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/textfiles.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/forms/mainzorvu.h>

#include <support/enginefixture.h>
#include <support/faultdisk.h>
#include <support/smalldisk.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <random>
#include <unistd.h>

using namespace zorvu::core;
using namespace zorvu::common;
using namespace zorvu::company;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(BusinessYearCheck, takes_only_four_digit_years_and_whole_year_ranges)
{
    // The field at fault, or nothing when the change may go on.
    const auto fault = [](const QString &year, const QDate &from, const QDate &to) {
        const zorvu::core::Validation problem = validateYearChange(year, from, to);
        return problem ? std::optional<QString>(problem->field) : std::nullopt;
    };
    const QDate from(2024, 1, 1);
    const QDate to(2024, 12, 31);
    const std::optional<QString> badYear = u"DCFG_FIRMA_GOD"_s;
    const struct
    {
        const char16_t *year;
        std::optional<QString> expected;
    } years[] = {{u"1900", badYear}, {u"2999", badYear},      {u"20", badYear},
                 {u"2 OR", badYear}, {u"1901", std::nullopt}, {u"2998", std::nullopt}};
    for (const auto &c : years)
        EXPECT_EQ(fault(QString::fromUtf16(c.year), from, to), c.expected)
            << QString::fromUtf16(c.year).toStdString();

    // A range that is no whole year names no field: the dialog only stays open.
    EXPECT_EQ(fault(u"2024"_s, from, QDate(2024, 12, 30)), QString());
    EXPECT_EQ(fault(u"2024"_s, QDate(2024, 2, 1), QDate(2025, 1, 31)), std::nullopt);
    EXPECT_EQ(fault(u"2024"_s, QDate(), to), u"FGOD_GODROD"_s);
    EXPECT_EQ(fault(u"2024"_s, from, QDate()), u"FGOD_GODRDO"_s);
}

// A change run in a child process (this test again) on the parent's company: its database and
// header folder come from the parent. Either a year change that kills itself at its n-th
// progress report, or a year or period change the parent kills while its header write waits.
constexpr char kKillAtVariable[] = "ZORVU_TEST_YEAR_KILL_AT";
constexpr char kHeldChangeVariable[] = "ZORVU_TEST_HELD_CHANGE";
constexpr char kKillDatabaseVariable[] = "ZORVU_TEST_YEAR_DATABASE";
constexpr char kKillFolderVariable[] = "ZORVU_TEST_YEAR_FOLDER";

// The parent's company opened in the child; the child ends when it does not open.
void openParentsCompany(zorvu::test::Engine engine, AppServices &s)
{
    s.CompanyDatabase = std::make_unique<SyLibClsDataBase>();
    SyLibClsDataBase &d = *s.CompanyDatabase;
    const QStringList where = qEnvironmentVariable(kKillDatabaseVariable).split(u'\n');
    if (engine == zorvu::test::Engine::Server) {
        const std::optional<zorvu::test::PgServer> pg = zorvu::test::testPgServer();
        if (!pg)
            ::_exit(4);
        d.DatabaseProvider = u"MSSQL"_s;
        d.DatabaseDataSource = pg->host + u':' + QString::number(pg->port);
        d.DatabaseInitCatalog = where.value(0);
        d.DatabaseUser = pg->user;
        d.DatabasePass = pg->password;
    } else {
        d.DatabasePath = where.value(0);
        d.DatabaseName = where.value(1);
    }
    if (!d.Connection_Open())
        ::_exit(5);
    if (!s.CurrentCompany->GetFirma(qEnvironmentVariable(kKillFolderVariable), u"Test d.o.o."_s))
        ::_exit(6);
}

[[noreturn]] void changeYearUntilKilled(zorvu::test::Engine engine)
{
    zorvu::test::TestServices t;
    AppServices &s = t.services();
    openParentsCompany(engine, s);
    s.settings.ScfgChecktableexist = 0;
    const int killAt = qEnvironmentVariableIntValue(kKillAtVariable);
    int reports = 0;
    (void)applyYearChange(*s.CompanyDatabase, s.settings, *s.CurrentCompany, 2024,
                          QDate(2024, 1, 1), QDate(2024, 12, 31), true, [&](int) {
                              if (++reports == killAt)
                                  ::raise(SIGKILL);
                          });
    // The report never came: the parent sees an ordinary exit and fails.
    ::_exit(3);
}

// The year changed to 2024, or the period to March 2023, both remembered; the parent kills
// the child before the change ends.
[[noreturn]] void changeUntilKilledByParent(zorvu::test::Engine engine)
{
    zorvu::test::TestServices t;
    AppServices &s = t.services();
    openParentsCompany(engine, s);
    if (qEnvironmentVariable(kHeldChangeVariable) == u"year"_s)
        (void)applyYearChange(*s.CompanyDatabase, s.settings, *s.CurrentCompany, 2024,
                              QDate(2024, 1, 1), QDate(2024, 12, 31), true);
    else
        (void)applyPostingPeriod(*s.CompanyDatabase, s.settings, *s.CurrentCompany,
                                 QDate(2023, 3, 1), QDate(2023, 3, 31), true);
    ::_exit(3);
}

// An open company in 2023 (header file, DCFG row remembering 2023, FGOD2023 and PDVN2023),
// with a main window for the status panel.
class YearChangeTest : public zorvu::test::EngineTest
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet(kKillAtVariable))
            changeYearUntilKilled(GetParam());
        if (qEnvironmentVariableIsSet(kHeldChangeVariable))
            changeUntilKilledByParent(GetParam());
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(openSecondConnection(*app().CompanyDatabase));

        SyLibClsCompany &firma = *app().CurrentCompany;
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(firma.GetFirma(m_folder.path(), u"Test d.o.o."_s));
        firma.CompanyGod = u"2023"_s;
        firma.CompanyGodROd = u"01.01.2023"_s;
        firma.CompanyGodRDo = u"31.12.2023"_s;
        firma.CompanyOrac = u"1"_s;
        ASSERT_TRUE(firma.WriteFirmaGodina(firma.CompanyPath));
        app().settings.ScfgChecktableexist = 1;
        app().settings.DcfgDrz = 1;
        app().settings.DcfgVal = u"EUR"_s;
        app().settings.JoppdFormVersion = 1;
        TableRunSettings run;
        run.CompanyGod = 2023;
        for (const auto &code :
             {u"TABLE001"_s, u"TABLE003"_s, u"TABLE132"_s, u"TABLE214"_s, u"TABLE219"_s})
            ASSERT_TRUE(TableByCode(db(), code, QString(), run));
        loadWideRow(*app().CompanyDatabase, app().settings, firma); // writes the DCFG row
        exec(u"UPDATE DCFG SET DCFG_FIRMA_GOD = '2023'"_s);
        app().user.SessionUserType = 0;
        app().user.SessionUserLogin = u"admin"_s;
        m_window = std::make_unique<mainzorvu>();
    }

    void TearDown() override
    {
        m_window.reset();
        if (AppServices::exists() && app().CompanyDatabase)
            app().CompanyDatabase->Connection_Close();
        EngineTest::TearDown();
    }

    void exec(const QString &sql)
    {
        QSqlQuery q(db().Connection());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }

    QStringList row(const QString &sql)
    {
        QSqlQuery q(db().Connection());
        if (!q.exec(sql) || !q.next())
            return {};
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        return values;
    }

    QByteArray headerFile() const
    {
        QFile f(QDir(m_folder.path()).filePath(u"Details.stf"_s));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString stored(const QString &key) const
    {
        return zorvu::core::sy_util::ReadIniValue(u"GODINA"_s, key,
                                                  QDir(m_folder.path()).filePath(u"Details.stf"_s));
    }

    // Opens the company again as the program does: its header file, its database, the table
    // steps and the settings load of the login (the login dialog itself answered).
    bool openAgain(const QString &folder = QString())
    {
        SyLibClsDataBase &d = *app().CompanyDatabase;
        d.Connection_Close();
        if (!app().CurrentCompany->GetFirma(folder.isEmpty() ? m_folder.path() : folder,
                                            u"Test d.o.o."_s) ||
            !d.Connection_Open())
            return false;
        const sy_log::LoginHooks previous = sy_log::setLoginHooks({
            .ensureBaseTables = ensureLoginTables,
            .ensureWorkTables = ensureWorkTables,
            .login = [](SyLibClsDataBase &, const CompanySettings &) { return true; },
            .busyPointer = [](bool) {},
        });
        const bool opened = sy_log::sy_login_susr(-1);
        sy_log::setLoginHooks(previous);
        if (!opened)
            ADD_FAILURE() << zorvu::test::readFileBytes(app().ErrorLog->LogFile()).toStdString();
        return opened;
    }

    // The database's tables, in upper case and sorted.
    QStringList tableNames()
    {
        QStringList names;
        QSqlError error;
        EXPECT_TRUE(db().dialect().tableNames(db().Connection(), &names, &error))
            << error.text().toStdString();
        for (QString &name : names)
            name = name.toUpper();
        names.sort();
        return names;
    }

    // Each table of the catalogue for `year`, in its order: its rows, or -1 where it is missing.
    std::vector<int> yearTables(int year)
    {
        std::vector<int> rows;
        const std::unique_ptr<Recordset> catalogue =
            BuildTableCatalogue(1, db(), FkonSettings{QString::number(year), 0});
        for (bool more = catalogue && catalogue->moveFirst() && !catalogue->isEOF(); more;
             more = catalogue->moveNext() && !catalogue->isEOF()) {
            // The pattern of the daily point-of-sale tables names no table of its own.
            if (catalogue->text(u"TMP_SIFTAB"_s) == u"TABLE245"_s)
                continue;
            const QString name = catalogue->text(u"TMP_NAZTAB"_s);
            rows.push_back(db().DatabaseTable_Exist2(db().Connection(), name) ? count(db(), name)
                                                                              : -1);
        }
        return rows;
    }

    // Takes from the company the means to make the new year's tables: on the server the
    // company works under a login without the right to create tables; on SQLite another
    // connection holds the write lock. Or, on both, a view stands under the name of one of
    // 2024's tables, one whose definition tells its own failure (where the settings load
    // must still write). Undone by unblock().
    enum class Block { Lock, TakenName };
    void blockTableCreation(Block block = Block::Lock)
    {
        if (block == Block::TakenName) {
            exec(u"CREATE VIEW DREG2024 AS SELECT 1 AS X"_s);
            m_viewBlocks = true;
            return;
        }
        if (!server()) {
            ASSERT_TRUE(openSecondConnection(m_holder));
            QSqlQuery q(m_holder.Connection());
            ASSERT_TRUE(q.exec(u"BEGIN IMMEDIATE"_s)) << q.lastError().text().toStdString();
            return;
        }
        m_role = u"zt_nocreate_"_s + QString::number(::getpid());
        EngineTest::exec(admin(), u"DROP ROLE IF EXISTS "_s + m_role);
        EngineTest::exec(admin(), u"CREATE ROLE "_s + m_role + u" LOGIN"_s);
        for (const QString &grant :
             {u"GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO "_s,
              u"GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO "_s,
              u"REVOKE CREATE ON SCHEMA public FROM "_s})
            exec(grant + m_role);
        SyLibClsDataBase &d = *app().CompanyDatabase;
        d.Connection_Close();
        d.DatabaseUser = m_role;
        ASSERT_TRUE(d.Connection_Open());
    }

    void unblock()
    {
        if (m_viewBlocks) {
            exec(u"DROP VIEW DREG2024"_s);
            m_viewBlocks = false;
            return;
        }
        if (!server()) {
            QSqlQuery q(m_holder.Connection());
            q.exec(u"ROLLBACK"_s);
            m_holder.Connection_Close();
            return;
        }
        SyLibClsDataBase &d = *app().CompanyDatabase;
        d.Connection_Close();
        d.DatabaseUser = db().DatabaseUser;
        ASSERT_TRUE(d.Connection_Open());
        exec(u"DROP OWNED BY "_s + m_role);
        EngineTest::exec(admin(), u"DROP ROLE "_s + m_role);
    }

    template <typename T> static T *child(QWidget &w, const QString &name)
    {
        T *c = w.findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }

    static void typeYear(sy_godina &dialog, const QString &year)
    {
        auto *input = child<TextInput>(dialog, u"tdbt_dcfg_firma_god"_s);
        input->setFocus();
        input->selectAll();
        QTest::keyClicks(input, year);
    }

    static void click(sy_godina &dialog, const QString &name)
    {
        QTest::mouseClick(child<QPushButton>(dialog, name), Qt::LeftButton);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<mainzorvu> m_window;
    SyLibClsDataBase m_holder;
    QString m_role;
    bool m_viewBlocks = false;
};

TEST_P(YearChangeTest, opens_on_the_remembered_year_and_refreshes_the_range_while_typing)
{
    exec(u"UPDATE DCFG SET DCFG_FIRMA_GOD = '2022'"_s);
    sy_godina dialog;
    dialog.show();
    EXPECT_EQ(child<TextInput>(dialog, u"tdbt_dcfg_firma_god"_s)->text(), u"2022"_s);
    EXPECT_EQ(child<DateInput>(dialog, u"tdbd_fgod_godrod"_s)->date(), QDate(2022, 1, 1));
    // The shown year's table is made with its default range.
    EXPECT_EQ(row(u"SELECT FGOD_GODROD, FGOD_GODRDO FROM FGOD2022"_s),
              (QStringList{u"01.01.2022"_s, u"31.12.2022"_s}));

    // A stored range is shown; typing another year shows that year's range at once.
    TableRunSettings run;
    app().CurrentCompany->CompanyGodROd = u"01.07.2020"_s;
    app().CurrentCompany->CompanyGodRDo = u"30.06.2021"_s;
    ASSERT_TRUE(TableByCode(db(), u"TABLE219"_s, u"FGOD2020"_s, run));
    typeYear(dialog, u"2020"_s);
    EXPECT_EQ(child<QLineEdit>(dialog, u"tdbt_fgod_god"_s)->text(), u"2020"_s);
    EXPECT_EQ(child<DateInput>(dialog, u"tdbd_fgod_godrod"_s)->date(), QDate(2020, 7, 1));
    EXPECT_EQ(child<DateInput>(dialog, u"tdbd_fgod_godrdo"_s)->date(), QDate(2021, 6, 30));

    // Cancel gives the company back the range it had when the dialog opened.
    click(dialog, u"cmdb_odustani"_s);
    EXPECT_EQ(app().CurrentCompany->CompanyGod, u"2023"_s);
    EXPECT_EQ(app().CurrentCompany->CompanyGodROd, u"01.01.2023"_s);
    EXPECT_EQ(app().CurrentCompany->CompanyGodRDo, u"31.12.2023"_s);
}

TEST_P(YearChangeTest, refuses_bad_years_and_ranges_without_changing_anything)
{
    sy_godina dialog;
    dialog.show();
    for (const QString &year : {u"1900"_s, u"2999"_s, u"20"_s, u"2 OR"_s}) {
        typeYear(dialog, year);
        click(dialog, u"cmdb_uredu"_s);
        EXPECT_TRUE(dialog.isVisible()) << year.toStdString();
        EXPECT_EQ(app().CurrentCompany->CompanyGod, u"2023"_s);
    }
    typeYear(dialog, u"2024"_s);
    child<DateInput>(dialog, u"tdbd_fgod_godrdo"_s)->setDate(QDate(2024, 12, 30));
    click(dialog, u"cmdb_uredu"_s);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(app().CurrentCompany->CompanyGod, u"2023"_s);
    EXPECT_TRUE(services().messages().prompts().isEmpty());
}

TEST_P(YearChangeTest, a_year_out_of_range_names_no_table_and_is_not_taken)
{
    for (int year : {1900, 2999}) {
        SCOPED_TRACE(year);
        const QString fgod = u"FGOD"_s + QString::number(year);
        const YearChangeResult result =
            applyYearChange(db(), app().settings, *app().CurrentCompany, year, QDate(year, 1, 1),
                            QDate(year, 12, 31), true);
        EXPECT_EQ(result.failures.size(), 1);
        EXPECT_EQ(app().CurrentCompany->CompanyGod, u"2023"_s);
        EXPECT_EQ(stored(u"Godina"_s), u"2023"_s);
        EXPECT_EQ(row(u"SELECT DCFG_FIRMA_GOD FROM DCFG"_s), QStringList{u"2023"_s});

        TableRunSettings run;
        run.CompanyGod = 2023;
        const YearRange range = showYearRange(db(), *app().CurrentCompany, year, run);
        EXPECT_EQ(range.to, QDate(year, 12, 31).toString(u"dd.MM.yyyy"_s));
        EXPECT_FALSE(db().DatabaseTable_Exist2(db().Connection(), fgod));
    }
}

TEST_P(YearChangeTest, a_change_not_remembered_works_in_memory_only)
{
    const QByteArray header = headerFile();
    sy_godina dialog;
    dialog.show();
    typeYear(dialog, u"2024"_s);
    click(dialog, u"cmdb_uredu"_s);
    EXPECT_FALSE(dialog.isVisible());

    const SyLibClsCompany &firma = *app().CurrentCompany;
    EXPECT_EQ(firma.CompanyGod, u"2024"_s);
    EXPECT_EQ(firma.CompanyGodROd, u"01.01.2024"_s);
    EXPECT_EQ(firma.CompanyGodRDo, u"31.12.2024"_s);
    EXPECT_EQ(app().settings.JoppdFormVersion, 2);
    EXPECT_EQ(m_window->statusPanelText(u"tg"_s), u"[2024][01.01.2024-31.12.2024]"_s);
    EXPECT_EQ(headerFile(), header);
    EXPECT_EQ(row(u"SELECT DCFG_FIRMA_GOD FROM DCFG"_s), QStringList{u"2023"_s});
    EXPECT_EQ(row(u"SELECT FGOD_GODROD, FGOD_GODRDO FROM FGOD2023"_s),
              (QStringList{u"01.01.2023"_s, u"31.12.2023"_s}));
}

TEST_P(YearChangeTest, a_remembered_change_stores_the_year_and_its_range)
{
    sy_godina dialog;
    dialog.show();
    typeYear(dialog, u"2024"_s);
    child<DateInput>(dialog, u"tdbd_fgod_godrod"_s)->setDate(QDate(2024, 2, 1));
    child<DateInput>(dialog, u"tdbd_fgod_godrdo"_s)->setDate(QDate(2025, 1, 31));
    child<QCheckBox>(dialog, u"chkb_krit_save"_s)->setChecked(true);
    click(dialog, u"cmdb_uredu"_s);
    EXPECT_FALSE(dialog.isVisible());

    EXPECT_EQ(stored(u"Godina"_s), u"2024"_s);
    EXPECT_EQ(stored(u"GodinaRazdobljeOd"_s), u"01.02.2024"_s);
    EXPECT_EQ(stored(u"GodinaRazdobljeDo"_s), u"31.01.2025"_s);
    EXPECT_EQ(row(u"SELECT DCFG_FIRMA_GOD FROM DCFG"_s), QStringList{u"2024"_s});
    EXPECT_EQ(row(u"SELECT FGOD_GODROD, FGOD_GODRDO FROM FGOD2024"_s),
              (QStringList{u"01.02.2024"_s, u"31.01.2025"_s}));
    EXPECT_EQ(m_window->statusPanelText(u"tg"_s), u"[2024][01.02.2024-31.01.2025]"_s);
}

TEST_P(YearChangeTest, plus_makes_sure_of_each_years_table_with_its_default_range)
{
    exec(u"UPDATE DCFG SET DCFG_FIRMA_GOD = '2024'"_s);
    sy_godina dialog;
    dialog.show();
    click(dialog, u"cmdb_dcfg_firma_god_plus"_s);
    click(dialog, u"cmdb_dcfg_firma_god_plus"_s);
    EXPECT_EQ(child<TextInput>(dialog, u"tdbt_dcfg_firma_god"_s)->text(), u"2026"_s);
    EXPECT_EQ(row(u"SELECT FGOD_GODROD, FGOD_GODRDO FROM FGOD2025"_s),
              (QStringList{u"01.01.2025"_s, u"31.12.2025"_s}));
    EXPECT_EQ(row(u"SELECT FGOD_GODROD, FGOD_GODRDO FROM FGOD2026"_s),
              (QStringList{u"01.01.2026"_s, u"31.12.2026"_s}));
    click(dialog, u"cmdb_dcfg_firma_god_minus"_s);
    EXPECT_EQ(child<DateInput>(dialog, u"tdbd_fgod_godrdo"_s)->date(), QDate(2025, 12, 31));
}

// The company file's disk is full: "-" asks for a year whose table cannot be made. The user
// reads that in Croatian, as a full disk; the database's own words go to the error log.
TEST_P(YearChangeTest, minus_on_a_full_disk_says_the_disk_is_full)
{
    if (server())
        GTEST_SKIP() << "the company file's own disk";
    zorvu::test::SmallDisk disk(m_folder.path() + u"/disk"_s, 8192);
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    SyLibClsDataBase &d = *app().CompanyDatabase;
    d.Connection_Close();
    ASSERT_TRUE(QFile::copy(db().databaseFilePath(), disk.folder() + u"/VORAK.MDB"_s));
    d.DatabasePath = disk.folder();
    ASSERT_TRUE(d.Connection_Open());
    sy_godina dialog;
    dialog.show();
    ASSERT_TRUE(disk.fill());
    click(dialog, u"cmdb_dcfg_firma_god_minus"_s);
    EXPECT_EQ(child<TextInput>(dialog, u"tdbt_dcfg_firma_god"_s)->text(), u"2022"_s);
    EXPECT_EQ(services().messages().prompts(),
              QStringList{u"Tabelu FGOD2022 nije moguće kreirati!\r\n"_s + DiskFullText});
    EXPECT_EQ(services().messages().shown.at(0).buttons, 48);
    // The range shown is the year's default; nothing was made.
    EXPECT_EQ(child<DateInput>(dialog, u"tdbd_fgod_godrod"_s)->date(), QDate(2022, 1, 1));
    EXPECT_FALSE(d.DatabaseTable_Exist2(d.Connection(), u"FGOD2022"_s));
    const QByteArray log = zorvu::test::readFileBytes(app().ErrorLog->LogFile());
    EXPECT_TRUE(log.contains("Table219")) << log.toStdString();
}

TEST_P(YearChangeTest, a_user_without_the_write_right_may_switch_but_not_remember)
{
    zorvu::test::TestUser ana{u"ana"_s, u"Ana Anić"_s};
    ana.write = 0;
    ana.del = 0;
    ASSERT_EQ(zorvu::test::insertTestUser(db(), ana), QString());
    ASSERT_TRUE(zorvu::common::sy_util::LoadLoggedInUser(u"ana"_s));

    sy_godina dialog;
    dialog.show();
    EXPECT_FALSE(child<DateInput>(dialog, u"tdbd_fgod_godrod"_s)->isEnabled());
    EXPECT_FALSE(child<DateInput>(dialog, u"tdbd_fgod_godrdo"_s)->isEnabled());
    typeYear(dialog, u"2024"_s);
    child<QCheckBox>(dialog, u"chkb_krit_save"_s)->setChecked(true);
    click(dialog, u"cmdb_uredu"_s);
    ASSERT_EQ(services().messages().prompts().size(), 1);
    EXPECT_TRUE(services().messages().prompts().front().startsWith(u"KONTROLA PRAVA KORISNIKA"_s));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(app().CurrentCompany->CompanyGod, u"2023"_s);
    EXPECT_EQ(row(u"SELECT DCFG_FIRMA_GOD FROM DCFG"_s), QStringList{u"2023"_s});

    child<QCheckBox>(dialog, u"chkb_krit_save"_s)->setChecked(false);
    click(dialog, u"cmdb_uredu"_s);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(app().CurrentCompany->CompanyGod, u"2024"_s);
}

TEST_P(YearChangeTest, a_new_year_gets_its_tables_only_while_table_checking_is_off)
{
    const auto exists = [this](const QString &table) {
        return db().DatabaseTable_Exist2(db().Connection(), table);
    };
    for (int check : {1, 0}) {
        SCOPED_TRACE(check);
        app().settings.ScfgChecktableexist = static_cast<std::int16_t>(check);
        const int year = check ? 2025 : 2026;
        int lastPercent = -1;
        const YearChangeResult result = applyYearChange(
            db(), app().settings, *app().CurrentCompany, year, QDate(year, 1, 1),
            QDate(year, 12, 31), false, [&lastPercent](int percent) { lastPercent = percent; });
        EXPECT_EQ(result.tablesWalked, check == 0);
        EXPECT_EQ(exists(u"PNAL"_s + QString::number(year)), check == 0);
        EXPECT_EQ(exists(u"PDVN"_s + QString::number(year)), check == 0);
        EXPECT_EQ(lastPercent, check ? -1 : 100);
        EXPECT_TRUE(result.walk.failedTables.isEmpty())
            << result.walk.failedTables.join(u' ').toStdString();
        EXPECT_EQ(app().settings.ScfgChecktableexist, check);
    }
    // The new year's VAT table was seeded with the company's method of the time.
    EXPECT_EQ(row(u"SELECT PDVN_ORAC FROM PDVN2026"_s), QStringList{u"1"_s});
}

// The tables a change makes are seeded for the year taken, as the dialog takes it: the VAT
// return's periods follow the year and the range on the second tab, never the year left.
TEST_P(YearChangeTest, a_new_years_tables_are_seeded_for_that_year_and_its_range)
{
    app().settings.ScfgChecktableexist = 0;
    struct Case
    {
        int year;
        QDate from, to;
        QStringList firstPeriod, wholeYear;
    };
    const Case cases[] = {
        {2024,
         QDate(2024, 1, 1),
         QDate(2024, 12, 31),
         {u"2024-01-01"_s, u"2024-01-31"_s},
         {u"2024-01-01"_s, u"2024-12-31"_s}},
        {2025,
         QDate(2025, 2, 1),
         QDate(2026, 1, 31),
         {u"2025-02-01"_s, u"2025-02-28"_s},
         {u"2025-02-01"_s, u"2026-01-31"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        sy_godina dialog;
        dialog.show();
        typeYear(dialog, QString::number(c.year));
        child<DateInput>(dialog, u"tdbd_fgod_godrod"_s)->setDate(c.from);
        child<DateInput>(dialog, u"tdbd_fgod_godrdo"_s)->setDate(c.to);
        click(dialog, u"cmdb_uredu"_s);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(app().CurrentCompany->CompanyGod, QString::number(c.year));
        const QString table = u"PDVO"_s + QString::number(c.year);
        const auto period = [&](const QString &number) {
            QSqlQuery q(db().Connection());
            q.prepare(u"SELECT PDVO_OD, PDVO_DO FROM "_s + table + u" WHERE PDVO_RBR = ?"_s);
            q.addBindValue(number);
            if (!q.exec() || !q.next())
                return QStringList();
            return QStringList{q.value(0).toDate().toString(Qt::ISODate),
                               q.value(1).toDate().toString(Qt::ISODate)};
        };
        EXPECT_EQ(period(u"01"_s), c.firstPeriod);
        EXPECT_EQ(period(u"KO"_s), c.wholeYear);
    }
}

TEST_P(YearChangeTest, the_entry_opens_the_dialog_after_making_sure_of_the_tables)
{
    exec(u"DROP TABLE FGOD2023"_s);
    const zorvu::test::ModalDriver closeDialog([](QWidget *modal) {
        EXPECT_EQ(modal->objectName(), u"sy_godina"_s);
        modal->close();
    });
    installBusinessYearEntries(nullptr, {});
    EXPECT_TRUE(EntryRegistry::instance().call({u"sy_godina.Form_Init"_s, {}}));
    EXPECT_TRUE(db().DatabaseTable_Exist2(db().Connection(), u"FGOD2023"_s));
    EXPECT_EQ(app().CurrentCompany->CompanyGodROd, u"01.01.2023"_s);
}

// The header file cannot be written (its folder is missing, its disk full): the year is taken
// for this session, the user reads that it was not remembered and why, and it is stored
// nowhere, so the next opening takes the year it had, as the message said.
TEST_P(YearChangeTest, a_year_that_cannot_be_remembered_is_still_taken_and_stored_nowhere)
{
    const QString missing = m_folder.path() + u"/nema"_s;
    zorvu::test::SmallDisk disk(m_folder.path() + u"/puno"_s);
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full disk" : "missing folder");
        if (full && !disk.unavailable().isEmpty())
            GTEST_SKIP() << disk.unavailable().toStdString();
        services().messages().shown.clear();
        SyLibClsCompany &firma = *app().CurrentCompany;
        const QString folder = full ? disk.folder() : missing;
        if (full) {
            firma.CompanyPath = folder;
            firma.CompanyGod = u"2023"_s;
            firma.CompanyGodROd = u"01.01.2023"_s;
            firma.CompanyGodRDo = u"31.12.2023"_s;
            ASSERT_TRUE(firma.WriteFirma(folder));
            ASSERT_TRUE(disk.fill());
        }
        firma.CompanyPath = folder;
        const QString header = folder + u"/Details.stf"_s;
        const QByteArray before = zorvu::test::readFileBytes(header);
        sy_godina dialog;
        dialog.show();
        typeYear(dialog, u"2024"_s);
        child<QCheckBox>(dialog, u"chkb_krit_save"_s)->setChecked(true);
        click(dialog, u"cmdb_uredu"_s);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(firma.CompanyGod, u"2024"_s);
        // The header file that was not written is named, with why.
        EXPECT_EQ(services().messages().prompts(),
                  QStringList{u"Poslovna godina nije zapamćena!\r\n"_s + HeaderNotWrittenText +
                              u"\r\n"_s + fileNotWrittenText(header, full ? ENOSPC : ENOENT)});
        const QByteArray log = zorvu::test::readFileBytes(app().ErrorLog->LogFile());
        EXPECT_TRUE(log.contains(QFile::encodeName(header) + ": ")) << log.toStdString();
        EXPECT_EQ(row(u"SELECT DCFG_FIRMA_GOD FROM DCFG"_s), QStringList{u"2023"_s});
        EXPECT_EQ(zorvu::test::readFileBytes(header), before);
        if (full) {
            ASSERT_TRUE(openAgain(folder));
            EXPECT_EQ(firma.CompanyGod, u"2023"_s) << "the year the message said was kept";
        }
    }
}

TEST_P(YearChangeTest, a_change_killed_while_it_makes_the_tables_leaves_one_whole_year)
{
    app().options.OptTableExist = 0;
    std::random_device seed;
    std::mt19937 random(seed());
    const int tables = int(yearTables(2024).size());
    ASSERT_GT(tables, 100);
    // The first table's report, and a random one of the rest.
    const int points[] = {1, std::uniform_int_distribution<int>(2, tables - 1)(random)};
    for (const int killAt : points) {
        SCOPED_TRACE(killAt);
        const QStringList tablesBefore = tableNames();
        const QByteArray headerBefore = headerFile();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kKillAtVariable), QString::number(killAt));
        env.insert(QString::fromLatin1(kKillDatabaseVariable),
                   server() ? db().DatabaseInitCatalog
                            : db().DatabasePath + u'\n' + db().DatabaseName);
        env.insert(QString::fromLatin1(kKillFolderVariable), m_folder.path());
        child.setProcessEnvironment(env);
        const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
        child.start(QCoreApplication::applicationFilePath(),
                    {u"--gtest_filter="_s + QString::fromLatin1(info->test_suite_name()) + u'.' +
                     QString::fromLatin1(info->name())});
        ASSERT_TRUE(child.waitForFinished(120000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
            << "exit " << child.exitCode() << ": " << child.readAllStandardOutput().toStdString();

        // Killed in its table step, the change has stored nothing and left no table behind.
        EXPECT_EQ(tableNames(), tablesBefore);
        EXPECT_EQ(row(u"SELECT DCFG_FIRMA_GOD FROM DCFG"_s), QStringList{u"2023"_s});
        EXPECT_EQ(headerFile(), headerBefore);

        // The next opening finds a year whose tables stand, stored alike in all three places.
        ASSERT_TRUE(openAgain()) << services().messages().prompts().join(u'|').toStdString();
        EXPECT_TRUE(services().messages().prompts().isEmpty())
            << services().messages().prompts().join(u'|').toStdString();
        const QString year = app().CurrentCompany->CompanyGod;
        EXPECT_TRUE(year == u"2023"_s || year == u"2024"_s) << year.toStdString();
        EXPECT_EQ(app().settings.ScfgChecktableexist, 0);
        EXPECT_TRUE(yearTablesExist(db(), year.toInt()));
        EXPECT_EQ(row(u"SELECT DCFG_FIRMA_GOD FROM DCFG"_s), QStringList{year});
        EXPECT_EQ(stored(u"Godina"_s), year);
        const std::vector<int> current = yearTables(year.toInt());
        EXPECT_EQ(std::count(current.begin(), current.end(), -1), 0);
    }

    // Run again, the change ends as one never cut off: the same tables with the same rows as
    // a year changed to at one go.
    const YearChangeResult again =
        applyYearChange(*app().CompanyDatabase, app().settings, *app().CurrentCompany, 2024,
                        QDate(2024, 1, 1), QDate(2024, 12, 31), true);
    EXPECT_FALSE(again.tablesMissing);
    EXPECT_TRUE(again.failures.isEmpty()) << again.failures.join(u'|').toStdString();
    const YearChangeResult whole =
        applyYearChange(*app().CompanyDatabase, app().settings, *app().CurrentCompany, 2025,
                        QDate(2025, 1, 1), QDate(2025, 12, 31), false);
    EXPECT_TRUE(whole.tablesWalked);
    EXPECT_EQ(yearTables(2024), yearTables(2025));
    ASSERT_TRUE(openAgain());
    EXPECT_EQ(app().CurrentCompany->CompanyGod, u"2024"_s);
}

// A change killed after its header file took it and before the database committed it: the
// header holds the new year or period, the database the old. The next opening follows the
// database and puts the header right, so that both say the same again.
TEST_P(YearChangeTest, a_change_killed_between_the_header_and_the_commit_is_mended_at_opening)
{
    // The header's folder lies on a disk that holds its sync: the new header is renamed in
    // place and the child waits there, its rows not committed, when it is killed.
    zorvu::test::FaultDisk disk(m_folder.path() + u"/beneath"_s, m_folder.path() + u"/disk"_s);
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    const QString folder = disk.folder() + u"/firma"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    SyLibClsCompany &firma = *app().CurrentCompany;
    ASSERT_TRUE(firma.WriteFirma(folder));
    // Read beneath the mount: the folder stays locked while its sync is held.
    const QString header = disk.source() + u"/firma/Details.stf"_s;
    const struct
    {
        const char16_t *change, *section, *key, *column;
        QString before, changed;
    } cases[] = {
        {u"year", u"GODINA", u"Godina", u"DCFG_FIRMA_GOD", u"2023"_s, u"2024"_s},
        {u"period", u"RAZDOBLJEKNJIZENJA", u"RazdobljeOd", u"DCFG_FIRMA_ROD", firma.CompanyROd,
         u"01.03.2023"_s},
    };
    for (const auto &c : cases) {
        const QString section = QString::fromUtf16(c.section);
        const QString key = QString::fromUtf16(c.key);
        SCOPED_TRACE(key.toStdString());
        const auto stored = [&] {
            return zorvu::core::sy_util::ReadIniValue(section, key, header);
        };
        ASSERT_EQ(stored(), c.before);
        disk.hold(zorvu::test::FaultDisk::Op::Fsync, u"firma"_s);
        QProcess child;
        zorvu::test::startThisTestAgain(
            child,
            {{QString::fromLatin1(kHeldChangeVariable), QString::fromUtf16(c.change)},
             {QString::fromLatin1(kKillDatabaseVariable),
              server() ? db().DatabaseInitCatalog : db().DatabasePath + u'\n' + db().DatabaseName},
             {QString::fromLatin1(kKillFolderVariable), folder}});
        ASSERT_TRUE(zorvu::test::waitUntil(
            [&] {
                return disk.failuresGiven(zorvu::test::FaultDisk::Op::Fsync) > 0 ||
                       child.state() == QProcess::NotRunning;
            },
            std::chrono::seconds(60)));
        ASSERT_EQ(child.state(), QProcess::Running)
            << "exit " << child.exitCode() << ": " << child.readAll().toStdString();
        EXPECT_EQ(stored(), c.changed) << "the header took the change";
        // Killed while it waits: it ends as the sync returns, before it runs another step.
        child.kill();
        disk.clear();
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(row(u"SELECT "_s + QString::fromUtf16(c.column) + u" FROM DCFG"_s),
                  QStringList{c.before})
            << "the database never took it";

        ASSERT_TRUE(openAgain(folder));
        EXPECT_EQ(firma.*(section == u"GODINA"_s ? &SyLibClsCompany::CompanyGod
                                                 : &SyLibClsCompany::CompanyROd),
                  c.before);
        EXPECT_EQ(stored(), c.before) << "the header follows the database again";
    }
    EXPECT_EQ(zorvu::core::sy_util::ReadIniValue(u"GODINA"_s, u"GodinaRazdobljeOd"_s, header),
              u"01.01.2023"_s);
    EXPECT_TRUE(services().messages().prompts().isEmpty())
        << services().messages().prompts().join(u'|').toStdString();
}

TEST_P(YearChangeTest, tables_that_cannot_be_made_leave_the_year_as_it_was_and_say_so_once)
{
    app().settings.ScfgChecktableexist = 0;
    const QByteArray header = headerFile();
    sy_godina dialog;
    dialog.show();
    typeYear(dialog, u"2024"_s);
    child<QCheckBox>(dialog, u"chkb_krit_save"_s)->setChecked(true);
    // One table refused after many were made, then every table: the lock or the missing
    // right, whose words the error log keeps.
    const std::pair<Block, const char *> blocks[] = {
        {Block::TakenName, "DREG2024"},
        {Block::Lock, server() ? "permission denied" : "database is locked"},
    };
    for (const auto &[block, logged] : blocks) {
        SCOPED_TRACE(logged);
        blockTableCreation(block);
        if (HasFatalFailure())
            return;
        services().messages().shown.clear();
        click(dialog, u"cmdb_uredu"_s);

        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(services().messages().prompts(), QStringList{yearTablesFailedText(2024)});
        EXPECT_EQ(app().CurrentCompany->CompanyGod, u"2023"_s);
        EXPECT_EQ(app().settings.JoppdFormVersion, 1); // the year's settings are back as well
        EXPECT_EQ(headerFile(), header);
        EXPECT_EQ(row(u"SELECT DCFG_FIRMA_GOD FROM DCFG"_s), QStringList{u"2023"_s});
        EXPECT_FALSE(yearTablesExist(db(), 2024));
        // None of what was made before the refusal stays.
        EXPECT_FALSE(db().DatabaseTable_Exist2(db().Connection(), u"SFRN2024"_s));
        EXPECT_FALSE(db().DatabaseTable_Exist2(db().Connection(), u"PNAL2024"_s));
        const QByteArray log = zorvu::test::readFileBytes(app().ErrorLog->LogFile());
        EXPECT_TRUE(log.contains("ApplyYearChange")) << log.toStdString();
        EXPECT_TRUE(log.contains(logged)) << log.toStdString();
        unblock();
    }

    // Once the database is free again, the same OK takes the year with its tables.
    services().messages().shown.clear();
    click(dialog, u"cmdb_uredu"_s);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(services().messages().prompts().isEmpty());
    EXPECT_EQ(app().CurrentCompany->CompanyGod, u"2024"_s);
    EXPECT_TRUE(yearTablesExist(db(), 2024));
}

// Two workstations change to the same new year at once: the other one's tables, made while
// this one starts, are committed while this one walks. On the server this one is then refused
// the tables it would make; on SQLite its walk waits for the other's write to end (its
// transaction takes the write lock as it begins) and finds them. Either way the year's tables
// stand and the year is taken without a message.
TEST_P(YearChangeTest, a_year_whose_tables_another_workstation_makes_meanwhile_is_taken)
{
    app().settings.ScfgChecktableexist = 0;
    services().messages().shown.clear();
    const auto change = [&](const std::function<void(int)> &progress) {
        return applyYearChange(db(), app().settings, *app().CurrentCompany, 2024, QDate(2024, 1, 1),
                               QDate(2024, 12, 31), true, progress);
    };
    YearChangeResult result;
    if (server()) {
        ASSERT_TRUE(openSecondConnection(m_holder));
        QSqlQuery other(m_holder.Connection());
        ASSERT_TRUE(other.exec(u"BEGIN"_s));
        ASSERT_TRUE(other.exec(u"CREATE TABLE ZDOK2024 (X INTEGER)"_s));
        int reports = 0;
        result = change([&](int) {
            if (++reports == 2) {
                EXPECT_TRUE(other.exec(u"COMMIT"_s)) << other.lastError().text().toStdString();
            }
        });
        m_holder.Connection_Close();
    } else {
        // The other workstation, on a thread of its own, commits a second after it began:
        // long enough for this one to find the year without tables and begin its walk.
        zorvu::test::WriteOnThread other(db().databaseFilePath(),
                                         {u"CREATE TABLE ZDOK2024 (X INTEGER)"_s},
                                         std::chrono::seconds(1));
        ASSERT_TRUE(other.begun());
        result = change({});
    }
    EXPECT_TRUE(result.tablesWalked);
    EXPECT_FALSE(result.tablesMissing) << result.walk.failureDetail().toStdString();
    EXPECT_EQ(app().CurrentCompany->CompanyGod, u"2024"_s);
    EXPECT_EQ(row(u"SELECT DCFG_FIRMA_GOD FROM DCFG"_s), QStringList{u"2024"_s});
    EXPECT_TRUE(services().messages().prompts().isEmpty())
        << services().messages().prompts().join(u'|').toStdString();
}

TEST_P(YearChangeTest, an_opening_makes_the_missing_tables_of_its_year_or_says_what_is_missing)
{
    // A year stored without its tables, as an earlier program's cut-off change left it.
    app().options.OptTableExist = 0;
    ensureLoginTables(db(), 1);
    ASSERT_TRUE(TableByCode(db(), u"TABLE004"_s, QString(), TableRunSettings{}));
    exec(u"UPDATE DCFG SET DCFG_FIRMA_GOD = '2024'"_s);
    blockTableCreation(Block::TakenName);
    if (HasFatalFailure())
        return;
    services().messages().shown.clear();
    ASSERT_TRUE(openAgain());
    EXPECT_EQ(app().CurrentCompany->CompanyGod, u"2024"_s);
    EXPECT_EQ(services().messages().prompts(), QStringList{openYearTablesMissingText(2024)});
    EXPECT_FALSE(yearTablesExist(db(), 2024));
    // The forms make their own tables for the rest of the session: a per-year definition
    // run as a form runs it makes its table.
    EXPECT_EQ(app().settings.ScfgChecktableexist, 1);
    unblock();
    EXPECT_TRUE(TableByCode(db(), u"TABLE220"_s, QString()));
    EXPECT_TRUE(db().DatabaseTable_Exist2(db().Connection(), u"PNAL2024"_s));

    services().messages().shown.clear();
    ASSERT_TRUE(openAgain());
    EXPECT_TRUE(services().messages().prompts().isEmpty())
        << services().messages().prompts().join(u'|').toStdString();
    EXPECT_EQ(app().settings.ScfgChecktableexist, 0);
    const std::vector<int> tables = yearTables(2024);
    EXPECT_EQ(std::count(tables.begin(), tables.end(), -1), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, YearChangeTest,
                         ::testing::Values(zorvu::test::Engine::File, zorvu::test::Engine::Server),
                         zorvu::test::engineName);

} // namespace
