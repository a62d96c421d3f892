#include <company/engine/yearchange.h>
#include <company/forms/sy_godina.h>

#include <schema/engine/tableregistry.h>

#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/textinput.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/inifile.h>
#include <core/engine/sy_log.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/textfiles.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/forms/mainzorvu.h>

#include <support/enginefixture.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>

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

// An open company in 2023 (header file, DCFG row remembering 2023, FGOD2023 and PDVN2023),
// with a main window for the status panel.
class YearChangeTest : public zorvu::test::EngineTest
{
protected:
    void SetUp() override
    {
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

TEST_P(YearChangeTest, a_year_that_cannot_be_remembered_is_still_taken_and_the_user_told)
{
    app().CurrentCompany->CompanyPath = m_folder.path() + u"/nema"_s; // no header file there
    sy_godina dialog;
    dialog.show();
    typeYear(dialog, u"2024"_s);
    child<QCheckBox>(dialog, u"chkb_krit_save"_s)->setChecked(true);
    click(dialog, u"cmdb_uredu"_s);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(app().CurrentCompany->CompanyGod, u"2024"_s);
    EXPECT_EQ(row(u"SELECT DCFG_FIRMA_GOD FROM DCFG"_s), QStringList{u"2024"_s});
    // The header file that was not written is named, with why.
    const QString header = m_folder.path() + u"/nema/Details.stf"_s;
    EXPECT_EQ(services().messages().prompts(),
              QStringList{u"Poslovna godina nije zapamćena!\r\n"_s + HeaderNotWrittenText +
                          u"\r\n"_s + fileNotWrittenText(header, ENOENT)});
    const QByteArray log = zorvu::test::readFileBytes(app().ErrorLog->LogFile());
    EXPECT_TRUE(log.contains(QFile::encodeName(header) + ": ")) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, YearChangeTest,
                         ::testing::Values(zorvu::test::Engine::File, zorvu::test::Engine::Server),
                         zorvu::test::engineName);

} // namespace
