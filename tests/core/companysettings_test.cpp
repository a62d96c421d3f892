/*
 * Tests how a company's settings are converted, named, loaded and saved. The first groups work on
 * a CompanySettings object alone and compare its catalogue with a tab-separated list on disk. The
 * load tests then run sy_login_susr on a second database connection that stands for the company:
 * they change rows of SCFG (one key per row), DCFG (one wide row) or the tables of a year, load,
 * and look at settings() and firm(). Login hooks installed by the fixture count table runs and
 * logins in place of the real dialogs. These tests begin with an empty company, so most call
 * firstLogin() before they touch a table.
 */
#include <support/enginefixture.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/companysettings.h>
#include <core/engine/recordset.h>
#include <core/engine/sy_log.h>
#include <core/engine/sylibclscompany.h>
#include <schema/engine/logintables.h>
#include <schema/engine/tableregistry.h>

#include <support/testsupport.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <gtest/gtest.h>

#include <map>
#include <optional>

// Readable values in failure messages.
static void PrintTo(const QVariant &v, std::ostream *os)
{
    *os << v.metaType().name() << '(' << v.toString().toStdString() << ')';
}

namespace zorvu::test {
namespace {

using namespace Qt::Literals::StringLiterals;
using core::CompanySettings;
using core::Money;
using core::SettingStore;
using core::SettingType;
namespace sy_log = core::sy_log;

// ---------------------------------------------------------------------------------------
// Conversions of key-setting texts

TEST(CompanySettingsConversion, number_takes_the_leading_number_rounded_half_to_even)
{
    // Blanks are dropped even between digits (" 1 2 " gives 12), and reading stops at the first
    // character that cannot continue the number, so "1.5.5" is read as 1.5 and rounds to 2. Halves
    // go to the even neighbour: 2.5 to 2, 3.5 to 4, -2.5 to -2. Text without a number is 0, not a
    // missing value; nothing is returned when the result leaves the 16-bit range, as 32768 does.
    const std::vector<std::pair<QString, std::optional<int>>> cases = {
        {u"12abc"_s, 12}, {u"abc"_s, 0},       {u"2.5"_s, 2},
        {u"3.5"_s, 4},    {u""_s, 0},          {u" 1 2 "_s, 12},
        {u"-2.5"_s, -2},  {u"-3.5"_s, -4},     {u"7"_s, 7},
        {u"0.51x"_s, 1},  {u"1e2"_s, 100},     {u".5"_s, 0},
        {u"1.5.5"_s, 2},  {u"32767"_s, 32767}, {u"32768"_s, std::nullopt},
    };
    // The presence of a value is asserted before it is read, because dereferencing an empty
    // optional is undefined.
    for (const auto &[text, expected] : cases) {
        const auto value = CompanySettings::numberValue(text);
        ASSERT_EQ(value.has_value(), expected.has_value()) << text.toStdString();
        if (expected) {
            EXPECT_EQ(*value, *expected) << text.toStdString();
        }
    }
    // The 32-bit variant reads by the same rule for text without a number but accepts values that
    // numberValue would refuse as too large.
    EXPECT_EQ(CompanySettings::number32Value(u"16777215"_s), 16777215);
    EXPECT_EQ(CompanySettings::number32Value(u"x"_s), 0);
}

TEST(CompanySettingsConversion, direct_number_needs_the_whole_text_to_be_a_number)
{
    // Unlike numberValue, trailing letters or an empty text give no value here instead of 12 or 0.
    // Surrounding blanks are still allowed, 2.5 still rounds to 2, and 70000 is refused because it
    // exceeds 16 bits.
    const std::vector<std::pair<QString, std::optional<int>>> cases = {
        {u"7"_s, 7},      {u" 20 "_s, 20}, {u"2.5"_s, 2}, {u"x"_s, {}},
        {u"12abc"_s, {}}, {u""_s, {}},     {u"-4"_s, -4}, {u"70000"_s, std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        const auto value = CompanySettings::directNumberValue(text);
        ASSERT_EQ(value.has_value(), expected.has_value()) << text.toStdString();
        if (expected) {
            EXPECT_EQ(*value, *expected) << text.toStdString();
        }
    }
}

TEST(CompanySettingsConversion, key_rows_keep_the_reset_value_when_they_give_none)
{
    CompanySettings s;
    // The first argument becomes the reset value of the table check, and the second is the VAT
    // method some reset values depend on.
    s.reset(1, u"1"_s);
    EXPECT_TRUE(s.applyScfgValue(u"TRGMAXLENSIFART"_s, u"15"_s));
    // A refused text leaves the field as it was, so the 15 from the row before survives. The
    // return value tells whether the row gave a usable value.
    EXPECT_FALSE(s.applyScfgValue(u"TRGMAXLENSIFART"_s, u"x"_s));
    EXPECT_EQ(s.ScfgTrgmaxlensifart, 15);
    EXPECT_FALSE(s.applyScfgValue(u"FINOBROPZKON"_s, QVariant()));
    EXPECT_EQ(s.ScfgFinobropzkon, u"1200"_s);
    EXPECT_FALSE(s.applyScfgValue(u"transmod"_s, u"1"_s)); // keys compare exactly
    EXPECT_EQ(s.ScfgTransmod, 0);
    EXPECT_TRUE(s.applyScfgValue(u"ODDJESORT"_s, u"2"_s));
    EXPECT_EQ(s.ScfgOddjesort, 2);
    // The result is true although 0 is not kept: the text was a valid number, and the field's own
    // rule then turned it into 1. A false result therefore means "no value given", not "value
    // corrected".
    EXPECT_TRUE(s.applyScfgValue(u"ODDJESORT"_s, u"0"_s));
    EXPECT_EQ(s.ScfgOddjesort, 1);
}

TEST(CompanySettingsAccess, settings_are_read_and_set_by_name_in_their_types)
{
    CompanySettings s;
    s.reset(1, u"2"_s);
    EXPECT_EQ(s.get(u"ScfgChecktableexist"_s).toInt(), 1);
    EXPECT_EQ(s.get(u"DcfgPdvAkpii"_s).toInt(), 1);
    EXPECT_EQ(s.get(u"DcfgVal"_s).toString(), u"EUR"_s);
    EXPECT_EQ(s.get(u"DcfgPdvStopa"_s).value<Money>(), Money::fromUnits(25));
    EXPECT_EQ(s.get(u"JoppdFormVersion"_s).toInt(), 1);
    EXPECT_EQ(s.EuroConversionRate.toString(), u"7.5345"_s);
    // An unknown name gives an invalid QVariant, which callers can tell apart from a setting that
    // is 0 or empty.
    EXPECT_FALSE(s.get(u"ScfgNoSuchSetting"_s).isValid());

    EXPECT_TRUE(s.set(u"DcfgPdvStopa"_s, u"13.5"_s));
    // Money keeps four decimal places in its raw integer, so 13.5 is 13.5 * 10000 = 135000.
    EXPECT_EQ(s.DcfgPdvStopa, Money::fromRaw(135000));
    EXPECT_TRUE(s.set(u"DcfgPnRelacija"_s, 1));
    EXPECT_EQ(s.DcfgPnRelacija, 1);
    // Both refused values, a text that is no number and one beyond 16 bits, must leave the earlier
    // 1 in place.
    EXPECT_FALSE(s.set(u"DcfgPnRelacija"_s, u"x"_s));
    EXPECT_FALSE(s.set(u"DcfgPnRelacija"_s, 70000));
    EXPECT_EQ(s.DcfgPnRelacija, 1);
    EXPECT_FALSE(s.set(u"NoSuchSetting"_s, 1));
}

TEST(CompanySettingsAccess, secrets_are_marked)
{
    for (const auto &name :
         {u"SINKONTOTOKEN"_s, u"SINKDWSPASSWORD"_s, u"CERT_FINA_FILEKEY"_s, u"CERT_FPC20_FILEKEY"_s,
          u"SUDREGAPIKEY"_s, u"FIRMAMOJERACUNPASS"_s, u"FIRMAEPOSLOVANJEAPIK"_s})
        EXPECT_TRUE(CompanySettings::isSecret(name)) << name.toStdString();
    // These keys share their beginnings with secret ones, such as SINKONTOUSERNAME beside
    // SINKONTOTOKEN, so a test on the prefix alone would mark them wrongly.
    for (const auto &name : {u"SINKONTOUSERNAME"_s, u"CERT_FINA_FILENAME"_s, u"TRANSMOD"_s,
                             u"SUDREGURL"_s, u"FIRMAMOJERACUNID"_s})
        EXPECT_FALSE(CompanySettings::isSecret(name)) << name.toStdString();
}

// ---------------------------------------------------------------------------------------
// The catalogue against the settings lists (tests/core/data/settings_keys.txt)

struct ListedSetting
{
    // The fields stand in the order of the file's columns. In HEADER rows, source is the DCFG
    // column and name the company property; the empty value is compared for DCFG rows alone.
    QString store, source, name, type, reset, empty;
};

std::vector<ListedSetting> listedSettings()
{
    QFile file(test::testsSourcePath(QStringLiteral("core/data/settings_keys.txt")));
    std::vector<ListedSetting> list;
    // An unreadable file gives an empty list instead of a failure here; the caller's check on the
    // number of rows reports it.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return list;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList c = line.split(u'\t');
        // QStringList::value() returns an empty string for an index past the end, so a row may
        // leave out its trailing columns.
        list.push_back({c.value(0), c.value(1), c.value(2), c.value(3), c.value(4), c.value(5)});
    }
    return list;
}

// The words must match the type column of the list file exactly. A new SettingType needs a case
// here, otherwise it gives an empty word and its rows fail the comparison.
QString typeWord(SettingType type)
{
    switch (type) {
    case SettingType::Number:
        return u"number"_s;
    case SettingType::DirectNumber:
        return u"direct"_s;
    case SettingType::Number32:
        return u"number32"_s;
    case SettingType::Text:
        return u"text"_s;
    case SettingType::Int16:
        return u"int16"_s;
    case SettingType::Int32:
        return u"int32"_s;
    case SettingType::Currency:
        return u"currency"_s;
    }
    return {};
}

// A value as the lists write it: numbers plain, texts in quotes.
QString listed(const QVariant &value)
{
    // Money is a type of its own to QVariant, so it is recognised by its meta type and written as
    // a plain decimal before the general conversion is reached.
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toDecimal().normalized().toString();
    // The quotes keep a text apart from a number with the same digits: the text 1 becomes "1" with
    // quotes, the number stays 1.
    if (value.metaType().id() == QMetaType::QString)
        return u'"' + value.toString() + u'"';
    return value.toString();
}

TEST(CompanySettingsCatalogue, every_listed_key_and_column_is_in_the_catalogue_as_listed)
{
    const auto settings = listedSettings();
    // Stops early with a clear message, since an empty list would pass through the loop below
    // without checking anything.
    ASSERT_GT(settings.size(), 250u) << "the settings lists could not be read";

    // Reset values with the workstation option Table_Exist at 7 and the VAT method "2".
    CompanySettings reset;
    // 7 is an unusual value for the option, so a setting that shows it must have taken it from
    // this argument.
    reset.reset(7, u"2"_s);
    std::map<std::pair<QString, QString>, const core::SettingInfo *> catalogue;
    // The key pairs column and name because one column can feed two settings, as DCFG_KPI_BRBI
    // does. The map holds pointers, so catalogue() has to return a container that outlives this
    // loop.
    for (const auto &info : CompanySettings::catalogue())
        catalogue[{info.source, info.name}] = &info;
    std::map<QString, const core::HeaderColumnInfo *> headers;
    for (const auto &h : CompanySettings::headerColumns())
        headers[h.column] = &h;

    std::size_t settingRows = 0, headerRows = 0;
    for (const auto &l : settings) {
        const std::string where = (l.source + u' ' + l.name).toStdString();
        if (l.store == u"HEADER"_s) {
            ++headerRows;
            // This must be an ASSERT: operator[] on the next line would insert a null pointer for
            // an unknown column and then read through it.
            ASSERT_TRUE(headers.count(l.source)) << where;
            EXPECT_EQ(headers[l.source]->property, l.name) << where;
            continue;
        }
        ++settingRows;
        const auto it = catalogue.find({l.source, l.name});
        ASSERT_NE(it, catalogue.end()) << where;
        const core::SettingInfo &info = *it->second;
        EXPECT_EQ(info.store == SettingStore::Scfg ? u"SCFG"_s : u"DCFG"_s, l.store) << where;
        EXPECT_EQ(typeWord(info.type), l.type) << where;
        // Two reset values in the list are not literals but name their origin. OptTableExist
        // stands for the first argument of reset(), here 7, and an entry starting with CompanyOrac
        // comes out as 1 under VAT method "2".
        QString expectedReset = l.reset;
        if (expectedReset == u"OptTableExist"_s)
            expectedReset = u"7"_s;
        else if (expectedReset.startsWith(u"CompanyOrac"_s))
            expectedReset = u"1"_s;
        EXPECT_EQ(listed(reset.get(l.name)), expectedReset) << where;
        if (l.store == u"DCFG"_s) {
            EXPECT_EQ(listed(info.emptyValue), l.empty) << where;
        }
    }
    // Nothing in the catalogue that the lists do not name.
    EXPECT_EQ(CompanySettings::catalogue().size(), settingRows);
    // Each listed row was found above, so equal counts leave no room for an unlisted entry,
    // provided the list repeats none.
    EXPECT_EQ(CompanySettings::headerColumns().size(), headerRows);
}

// ---------------------------------------------------------------------------------------
// The load at login, on both engines

class SettingsLoadTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp does not end this function by itself, and the
        // lines below need the services it prepares.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &app = services().services();
        auto company = std::make_unique<core::SyLibClsDataBase>();
        ASSERT_TRUE(openSecondConnection(*company));
        app.CompanyDatabase = std::move(company);

        core::SyLibClsCompany &c = *app.CurrentCompany;
        // The name has 90 characters and the description 85, both longer than their 80-character
        // columns, so that cutting can be observed.
        c.CompanyNaz = longName;
        c.CompanyOpi = QString(85, u'o');
        c.CompanyUli = u"Ilica 1"_s;
        c.CompanyOrac = u"2"_s;
        c.CompanyPdv = u"1"_s;
        c.CompanyGod = u"2024"_s;
        c.CompanyGodROd = u"01.01.2024"_s;
        c.CompanyGodRDo = u"31.12.2024"_s;
        c.CompanyROd = u"01.01.2024"_s;
        c.CompanyRDo = u"31.12.2024"_s;
        // With the option at 0, the table definitions run because base tables are missing and not
        // because a check was requested.
        app.options.OptTableExist = 0;

        // The lambdas count calls and hold this, so they must not stay installed after the test;
        // the hooks they replace are kept for TearDown.
        m_previousHooks = sy_log::setLoginHooks({
            .ensureBaseTables =
                [this](core::SyLibClsDataBase &database, int checkTableExist) {
                    ++m_tableRuns;
                    schema::ensureLoginTables(database, checkTableExist);
                },
            .ensureWorkTables = [](core::SyLibClsDataBase &, int) {},
            .login =
                [this](core::SyLibClsDataBase &, const CompanySettings &) {
                    // The answer comes from m_loginResult, which lets a test play a refused login
                    // without a dialog.
                    ++m_logins;
                    return m_loginResult;
                },
            .busyPointer = [this](bool busy) { m_busy = busy; },
        });
    }

    void TearDown() override
    {
        // Puts back the saved hooks before the base class takes the services down, since the
        // installed ones point into this fixture.
        sy_log::setLoginHooks(m_previousHooks);
        EngineTest::TearDown();
    }

    core::SyLibClsDataBase &company() { return *services().services().CompanyDatabase; }
    core::SyLibClsCompany &firm() { return *services().services().CurrentCompany; }
    CompanySettings &settings() { return services().services().settings; }

    void run(const QString &sql) { exec(company(), sql); }

    // The first login of a new company: makes the tables and the settings row.
    void firstLogin()
    {
        // -1 loads the settings without asking for a login, so m_logins stays 0. The helper has to
        // return void because ASSERT_TRUE returns from the function it stands in.
        ASSERT_TRUE(sy_log::sy_login_susr(-1));
        ASSERT_EQ(count(company(), u"DCFG"_s), 1);
    }

    // Inserts without looking for an existing row, so calling it twice with one key yields two
    // rows, which the duplicate-key test relies on.
    void addKey(const QString &key, const QVariant &value)
    {
        QSqlQuery q(company().Connection());
        q.prepare(u"INSERT INTO SCFG (SCFG_SIFRA, SCFG_VALUE) VALUES (?, ?)"_s);
        q.addBindValue(key);
        q.addBindValue(value);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    const QString longName = QString(70, u'N') + QString(20, u'M');
    int m_tableRuns = 0;
    int m_logins = 0;
    bool m_loginResult = true;
    bool m_busy = false;
    sy_log::LoginHooks m_previousHooks;
};

TEST_P(SettingsLoadTest, a_new_company_gets_its_tables_and_a_row_of_reset_values)
{
    // With 0 the load is followed by the login hook, so exactly one login is counted.
    ASSERT_TRUE(sy_log::sy_login_susr(0));
    EXPECT_EQ(m_logins, 1);
    EXPECT_FALSE(m_busy);

    // The year in PDVN2024 and FGOD2024 comes from the CompanyGod value set up in the fixture.
    QStringList tables = {u"SUSR"_s, u"SUSRRWD"_s, u"SCFG"_s,     u"SUSRJED"_s,
                          u"DCFG"_s, u"CERT"_s,    u"PDVN2024"_s, u"FGOD2024"_s};
    if (schema::TableRegistry::instance().byCode(u"TABLE002"_s))
        tables << u"SRWD"_s;
    for (const auto &table : tables)
        EXPECT_TRUE(company().DatabaseTable_Exist(table)) << table.toStdString();
    EXPECT_EQ(count(company(), u"CERT"_s), 1);
    ASSERT_EQ(count(company(), u"DCFG"_s), 1);

    core::Recordset row;
    ASSERT_TRUE(row.open(company(), u"SELECT * FROM DCFG"_s));
    row.moveFirst();
    EXPECT_EQ(row.money(u"DCFG_PDV_STOPA"_s), Money::fromUnits(25));
    EXPECT_EQ(row.text(u"DCFG_VAL"_s), u"EUR"_s);
    EXPECT_EQ(row.value(u"DCFG_TRG_DART_ORDER"_s).toInt(), 2);
    EXPECT_EQ(row.money(u"DCFG_SER_VNS"_s), Money());
    // Every written setting holds its reset value; the others their type's empty value. The
    // version is the program's own: the tables were made just now.
    CompanySettings reset;
    // The arguments repeat the fixture's option 0 and VAT method "2"; other values would give
    // other reset values than the row was written with.
    reset.reset(0, u"2"_s);
    reset.DcfgVer = core::versionText();
    for (const auto &info : CompanySettings::catalogue()) {
        if (info.store != SettingStore::Dcfg || !info.writtenToNewRow)
            continue;
        // Both sides are written as list text, so a driver's choice of integer type does not
        // matter while text and number still differ.
        EXPECT_EQ(listed(row.value(info.source)), listed(reset.get(info.name)))
            << info.source.toStdString();
    }
    for (const auto &column :
         {u"DCFG_FIRMA_ULC"_s, u"DCFG_FIRMA_KBR"_s, u"DCFG_FIRMA_SIPU"_s, u"DCFG_FIRMA_NIPU"_s})
        EXPECT_EQ(row.text(column), QString()) << column.toStdString();
    // The company's header data, cut to the columns' widths (80 for name and description).
    EXPECT_EQ(row.text(u"DCFG_FIRMA_NAZ"_s), longName.left(80));
    EXPECT_EQ(row.text(u"DCFG_FIRMA_OPI"_s), QString(80, u'o'));
    EXPECT_EQ(row.text(u"DCFG_FIRMA_ULI"_s), u"Ilica 1"_s);
    EXPECT_EQ(row.text(u"DCFG_FIRMA_GOD"_s), u"2024"_s);
    EXPECT_EQ(row.text(u"DCFG_FIRMA_ORAC"_s), u"2"_s);
    EXPECT_EQ(row.text(u"DCFG_FIRMA_ROD"_s), u"01.01.2024"_s);
    row.close();

    // The next login reads the row back.
    firm().CompanyNaz = u"Iz zaglavlja"_s;
    // The name assigned just before is replaced again, which shows that a filled column in the row
    // wins over the company's header data.
    ASSERT_TRUE(sy_log::sy_login_susr(-1));
    EXPECT_EQ(settings().DcfgSerVns, 1); // stored 0, outside 1..2
    EXPECT_EQ(settings().DcfgPdvStopa, Money::fromUnits(25));
    EXPECT_EQ(settings().DcfgTrgDartOrder, 2);
    EXPECT_EQ(firm().CompanyNaz, longName.left(80));
    EXPECT_EQ(m_logins, 1);
}

TEST_P(SettingsLoadTest, table_definitions_run_only_when_asked_or_when_base_tables_are_missing)
{
    // One run is counted although the option is 0, because the new company has no base tables yet.
    firstLogin();
    EXPECT_EQ(m_tableRuns, 1);
    // The check is off for this company (option 0): the definitions are not run.
    ASSERT_TRUE(sy_log::sy_login_susr(-1));
    EXPECT_EQ(m_tableRuns, 1);
    EXPECT_EQ(settings().ScfgChecktableexist, 0);
    // The company asks for the check: the load after it runs them.
    addKey(u"CHECKTABLEEXIST"_s, u"1"_s);
    // The decision to run the definitions is taken before this load has read the new key, so the
    // count stays at 1 and rises to 2 with the following load.
    ASSERT_TRUE(sy_log::sy_login_susr(-1));
    EXPECT_EQ(m_tableRuns, 1);
    ASSERT_TRUE(sy_log::sy_login_susr(-1));
    EXPECT_EQ(m_tableRuns, 2);
}

TEST_P(SettingsLoadTest, key_rows_are_converted_by_their_kind)
{
    firstLogin();
    struct Case
    {
        QString key, value, setting;
        QVariant expected;
    };
    // SYSLOG "abc" converts to 0, whereas TRGMAXLENSIFART "x" gives no value and leaves the reset
    // 0. Some settings correct what they read: ODDJESORT 7 and POS_NAPCEK 0 become 1, POS_NEWDAY 0
    // becomes 5. Texts keep their blanks, 65535 needs a 32-bit setting, and an unknown key must
    // disturb nothing.
    const std::vector<Case> cases = {
        {u"TRANSMOD"_s, u"12abc"_s, u"ScfgTransmod"_s, 12},
        {u"SYSLOG"_s, u"abc"_s, u"ScfgSyslog"_s, 0},
        {u"FINFKP"_s, u"2.5"_s, u"ScfgFinfkp"_s, 2},
        {u"FINURNL"_s, u"3.5"_s, u"ScfgFinurnl"_s, 4},
        {u"ODDJESORT"_s, u"7"_s, u"ScfgOddjesort"_s, 1},
        {u"POS_NEWDAY"_s, u"0"_s, u"ScfgPosNewday"_s, 5},
        {u"POS_NAPCEK"_s, u"0"_s, u"ScfgPosNapcek"_s, 1},
        {u"TRGMAXLENSIFART"_s, u"x"_s, u"ScfgTrgmaxlensifart"_s, 0},
        {u"TRGNEGRUC"_s, u""_s, u"ScfgTrgnegruc"_s, 0},
        {u"TRGBACKCOLORCSP2"_s, u"65535"_s, u"ScfgTrgbackcolorcsp2"_s, 65535},
        {u"EXPORTWEBART"_s, u" a b "_s, u"ScfgExportwebart"_s, u" a b "_s},
        {u"NOSUCHKEY"_s, u"1"_s, u"ScfgPnosttuzino"_s, 0},
    };
    for (const auto &c : cases)
        addKey(c.key, c.value);
    ASSERT_TRUE(sy_log::sy_login_susr(-1));
    for (const auto &c : cases)
        EXPECT_EQ(settings().get(c.setting), c.expected) << c.key.toStdString();
    // Keys without a row keep their reset values.
    EXPECT_EQ(settings().ScfgFinobropzkon, u"1200"_s);
    EXPECT_EQ(settings().ScfgNzpbarcodesirina, 3288);
    EXPECT_EQ(settings().ScfgPdvdatumknjizenja, 1);

    // Customer profile 51 forces the article code length.
    run(u"UPDATE DCFG SET DCFG_KOR = 51"_s);
    // The forced 20 replaces what the key row led to, so the profile has to be applied after the
    // key rows.
    ASSERT_TRUE(sy_log::sy_login_susr(-1));
    EXPECT_EQ(settings().ScfgTrgmaxlensifart, 20);
}

TEST_P(SettingsLoadTest, of_two_rows_with_one_key_the_one_read_last_wins)
{
    firstLogin();
    addKey(u"NZPBARCODEVISINA"_s, u"111"_s);
    addKey(u"NZPBARCODEVISINA"_s, u"222"_s);
    // The order the engine returns rows of equal keys in is its own: take it from the
    // load's own statement.
    QSqlQuery q(company().Connection());
    // The first login writes no rows to SCFG, so the last row read here is one of the two just
    // added.
    ASSERT_TRUE(q.exec(u"SELECT SCFG_VALUE FROM SCFG ORDER BY SCFG_SIFRA"_s));
    QString last;
    while (q.next())
        last = q.value(0).toString();
    ASSERT_TRUE(sy_log::sy_login_susr(-1));
    EXPECT_EQ(QString::number(settings().ScfgNzpbarcodevisina), last);
}

TEST_P(SettingsLoadTest, wide_row_columns_are_read_by_their_rules)
{
    firstLogin();
    // Emptied so that the year's table cannot supply a VAT method; with the blank column below,
    // the method then falls back to "1".
    run(u"DELETE FROM PDVN2024"_s);
    struct Case
    {
        QString update; // the row's columns before the load
        QString setting;
        QVariant expected;
    };
    // Zero is turned into 1 for some columns but kept as a value for others, and NULL has its own
    // result per column. A NULL VAT rate gives 23, not the 25 a new row is written with.
    const std::vector<Case> cases = {
        {u"DCFG_DRZ = 0"_s, u"DcfgDrz"_s, 1},
        {u"DCFG_FIN_FOST_SORT = 0"_s, u"DcfgFinFostSort"_s, 1},
        {u"DCFG_FIN_RAV = 3"_s, u"DcfgFinRav"_s, 3},
        {u"DCFG_KOR = NULL"_s, u"DcfgKor"_s, 0},
        {u"DCFG_PDV_STOPA = NULL"_s, u"DcfgPdvStopa"_s, QVariant::fromValue(Money::fromUnits(23))},
        {u"DCFG_POS_UKOL = NULL"_s, u"DcfgPosUkol"_s, 0},
        {u"DCFG_POS_BTFONTNAME = ''"_s, u"DcfgPosBtfontname"_s, u"Tahoma"_s},
        {u"DCFG_POS_BTFONTSIZE = NULL"_s, u"DcfgPosBtfontsize"_s, 10},
        {u"DCFG_POS_BT2CAP = NULL"_s, u"DcfgPosBt2cap"_s, u""_s},
        {u"DCFG_KPI_BRBI = 1"_s, u"DcfgKpiBrbi"_s, 1},
        {u""_s, u"DcfgKpiBrbi2"_s, 1}, // the same column feeds both
        {u"DCFG_SER_VNS = 2"_s, u"DcfgSerVns"_s, 2},
        {u"DCFG_VER = '5.26.1'"_s, u"DcfgVer"_s, u"5.26.1"_s},
    };
    QStringList updates;
    for (const auto &c : cases)
        if (!c.update.isEmpty())
            updates << c.update;
    // All changes go into one statement and are checked after a single load; the case with an
    // empty update was left out above because it would leave a stray comma.
    run(u"UPDATE DCFG SET "_s + updates.join(u", "_s));
    run(u"UPDATE DCFG SET DCFG_FIRMA_ORAC = '', DCFG_FIRMA_PDV = NULL, DCFG_FIRMA_ROD = "
        u"'2024-03-01',"
        u" DCFG_FIRMA_RDO = '', DCFG_FIRMA_NAZ = '', DCFG_FIRMA_TEL = NULL"_s);
    firm().CompanyNaz = u"Naziv iz zaglavlja"_s;
    firm().CompanyTel = u"01 111"_s;
    firm().CompanyRDo = u"30.06.2024"_s;
    // Blank columns do not all act alike: an empty name or end date keeps the header value, while
    // a NULL phone number clears it. The start date is stored as 2024-03-01 and comes back as
    // 01.03.2024.
    ASSERT_TRUE(sy_log::sy_login_susr(-1));
    for (const auto &c : cases)
        EXPECT_EQ(settings().get(c.setting), c.expected) << c.update.toStdString();
    EXPECT_EQ(firm().CompanyOrac, u"1"_s); // header file said "2", the year's table is empty
    EXPECT_EQ(firm().CompanyPdv, u"1"_s);
    EXPECT_EQ(firm().CompanyROd, u"01.03.2024"_s);
    EXPECT_EQ(firm().CompanyRDo, u"30.06.2024"_s);
    EXPECT_EQ(firm().CompanyNaz, u"Naziv iz zaglavlja"_s);
    EXPECT_EQ(firm().CompanyTel, u""_s);
}

TEST_P(SettingsLoadTest, home_currency_follows_the_row_abroad_and_the_year_in_croatia)
{
    firstLogin();
    // 'EUR  ' with its two trailing blanks has five characters, so the server's column is widened
    // before the cases store it.
    if (server()) // an older row may hold more than the three characters defined now
        run(u"ALTER TABLE DCFG ALTER COLUMN DCFG_VAL TYPE citext"_s);
    struct Case
    {
        QString drz, val, god;
        QString expected;
    };
    // With country 2 the row decides: its text is trimmed, and blank or NULL gives KN. With
    // country 1 the row's currency is ignored and the year decides, KN for 2022 and EUR from 2023,
    // when Croatia adopted the euro. Country 7 also gives EUR despite 'BAM'. The val texts carry
    // their own SQL quotes so that NULL can be written too.
    const std::vector<Case> cases = {
        {u"2"_s, u"'EUR  '"_s, u"2024"_s, u"EUR"_s}, {u"2"_s, u"''"_s, u"2024"_s, u"KN"_s},
        {u"2"_s, u"NULL"_s, u"2024"_s, u"KN"_s},     {u"2"_s, u"'BAM'"_s, u"2020"_s, u"BAM"_s},
        {u"1"_s, u"'EUR'"_s, u"2022"_s, u"KN"_s},    {u"1"_s, u"'KN'"_s, u"2023"_s, u"EUR"_s},
        {u"7"_s, u"'BAM'"_s, u"2024"_s, u"EUR"_s},
    };
    for (const auto &c : cases) {
        run(u"UPDATE DCFG SET DCFG_DRZ = "_s + c.drz + u", DCFG_VAL = "_s + c.val +
            u", DCFG_FIRMA_GOD = '"_s + c.god + u"'"_s);
        ASSERT_TRUE(sy_log::sy_login_susr(-1));
        EXPECT_EQ(settings().DcfgVal, c.expected)
            << c.drz.toStdString() << " " << c.val.toStdString() << " " << c.god.toStdString();
    }
}

TEST_P(SettingsLoadTest, the_row_year_decides_the_working_year_and_its_tables)
{
    firstLogin();
    run(u"UPDATE DCFG SET DCFG_FIRMA_GOD = '2021'"_s);
    run(u"CREATE TABLE FGOD2021 (FGOD_GODROD VARCHAR(10), FGOD_GODRDO VARCHAR(10))"_s);
    run(u"INSERT INTO FGOD2021 VALUES ('01.07.2021', '')"_s);
    // The start date comes from FGOD2021, and its empty end date is filled with the last day of
    // that year, 31.12.2021.
    ASSERT_TRUE(sy_log::sy_login_susr(-1));
    EXPECT_EQ(firm().CompanyGod, u"2021"_s);
    EXPECT_EQ(settings().JoppdFormVersion, 1);
    EXPECT_EQ(firm().CompanyGodROd, u"01.07.2021"_s);
    EXPECT_EQ(firm().CompanyGodRDo, u"31.12.2021"_s);
    EXPECT_EQ(firm().CompanyOrac, u"2"_s); // no PDVN2021: the row's method stays

    run(u"UPDATE DCFG SET DCFG_FIRMA_GOD = '2024'"_s);
    run(u"UPDATE PDVN2024 SET PDVN_ORAC = '0'"_s);
    // Back in 2024 the year's own table exists, so its PDVN_ORAC of 0 overrides the "2" held in
    // the row.
    ASSERT_TRUE(sy_log::sy_login_susr(-1));
    EXPECT_EQ(settings().JoppdFormVersion, 2);
    EXPECT_EQ(firm().CompanyOrac, u"0"_s);
    EXPECT_EQ(firm().CompanyGodROd, u"01.01.2024"_s);
}

TEST_P(SettingsLoadTest, the_accounting_service_is_missing_unless_user_and_token_are_filled)
{
    firstLogin();
    struct Case
    {
        std::vector<std::pair<QString, QString>> rows;
        bool missing;
    };
    // Both keys must be present and filled. A blank value counts like an absent row, and another
    // key with the same prefix does not help.
    const std::vector<Case> cases = {
        {{}, true},
        {{{u"SINKONTOUSERNAME"_s, u"firma"_s}, {u"SINKONTOTOKEN"_s, u"t0k3n"_s}}, false},
        {{{u"SINKONTOUSERNAME"_s, u"firma"_s}, {u"SINKONTOTOKEN"_s, u""_s}}, true},
        {{{u"SINKONTOUSERNAME"_s, u""_s}, {u"SINKONTOTOKEN"_s, u"t0k3n"_s}}, true},
        {{{u"SINKONTOUSERNAME"_s, u"firma"_s}}, true},
        {{{u"SINKONTOOTHER"_s, u"x"_s}}, true},
    };
    for (const auto &c : cases) {
        // Clears the keys of the case before, which would otherwise complete a pair that this case
        // leaves unfinished.
        run(u"DELETE FROM SCFG"_s);
        for (const auto &[key, value] : c.rows)
            addKey(key, value);
        ASSERT_TRUE(sy_log::sy_login_susr(-1));
        EXPECT_EQ(settings().SinkontoMissing, c.missing) << c.rows.size();
    }
}

TEST_P(SettingsLoadTest, reload_alone_shows_no_dialog_and_a_login_gives_its_answer)
{
    m_loginResult = false;
    // The hook is set to refuse, yet the reload succeeds because it never asks; the same setting
    // makes the call with 0 return false.
    EXPECT_TRUE(sy_log::sy_login_susr(-1));
    EXPECT_EQ(m_logins, 0);
    EXPECT_TRUE(services().messages().shown.empty());
    EXPECT_FALSE(sy_log::sy_login_susr(0));
    EXPECT_EQ(m_logins, 1);
    m_loginResult = true;
    EXPECT_TRUE(sy_log::sy_login_susr(0));
}

TEST_P(SettingsLoadTest, a_company_whose_certificate_table_cannot_be_made_is_not_entered)
{
    firstLogin();
    run(u"DROP TABLE CERT"_s); // SUSR and SCFG stay, so the definitions do not run
    // The load gives up before the login hook, with one message shown, and the busy pointer is
    // switched off on this path as well.
    EXPECT_FALSE(sy_log::sy_login_susr(0));
    EXPECT_EQ(m_logins, 0);
    ASSERT_EQ(services().messages().shown.size(), 1u);
    EXPECT_FALSE(m_busy);
}

TEST_P(SettingsLoadTest, every_setting_of_a_null_row_takes_its_empty_value)
{
    firstLogin();
    run(u"DELETE FROM DCFG"_s);
    // Names one column so that the others are stored as NULL.
    run(u"INSERT INTO DCFG (DCFG_SIF) VALUES ('')"_s);
    CompanySettings loaded;
    // Filled with reset values first, so a setting that the load skipped would show its reset
    // value wherever that differs from the empty one.
    loaded.reset(0, u"1"_s);
    core::loadWideRow(company(), loaded, firm());
    for (const auto &info : CompanySettings::catalogue()) {
        if (info.store == SettingStore::Dcfg) {
            EXPECT_EQ(listed(loaded.get(info.name)), listed(info.emptyValue))
                << info.source.toStdString();
        }
    }
}

TEST_P(SettingsLoadTest, editors_write_the_tables_and_the_settings_together)
{
    firstLogin();
    QString error;
    ASSERT_TRUE(core::saveKeySetting(company(), settings(), u"PNOSTTUZINO"_s, u"1"_s, &error))
        << error.toStdString();
    EXPECT_EQ(settings().ScfgPnosttuzino, 1);
    // The second save of the same key has to update the row made by the first; the count of 1 at
    // the end depends on it.
    ASSERT_TRUE(core::saveKeySetting(company(), settings(), u"PNOSTTUZINO"_s, u"0"_s, &error));
    EXPECT_EQ(settings().ScfgPnosttuzino, 0);
    ASSERT_TRUE(
        core::saveWideRowValues(company(), settings(), firm(),
                                {{u"DCFG_PN_RELACIJA"_s, 1},
                                 {u"DCFG_PDV_STOPA"_s, QVariant::fromValue(Money::fromUnits(13))},
                                 {u"DCFG_FIRMA_MJE"_s, u"Zagreb"_s}},
                                &error))
        << error.toStdString();
    EXPECT_EQ(settings().DcfgPnRelacija, 1);
    EXPECT_EQ(settings().DcfgPdvStopa, Money::fromUnits(13));
    EXPECT_EQ(firm().CompanyMje, u"Zagreb"_s);
    // The name given is not a column of DCFG, so the whole call is refused; the load below still
    // finds 1 in DCFG_PN_RELACIJA.
    EXPECT_FALSE(core::saveWideRowValues(company(), settings(), firm(),
                                         {{u"DCFG_PN_RELACIJA = 2; --"_s, 2}}, &error));

    // A later load finds what the editors stored.
    settings().reset(0, u"1"_s);
    // The settings in memory were reset just before, so the values checked next can only come from
    // the tables.
    ASSERT_TRUE(sy_log::sy_login_susr(-1));
    EXPECT_EQ(settings().ScfgPnosttuzino, 0);
    EXPECT_EQ(count(company(), u"SCFG"_s), 1);
    EXPECT_EQ(settings().DcfgPnRelacija, 1);
    EXPECT_EQ(settings().DcfgPdvStopa, Money::fromUnits(13));
}

// Tests written with TEST_P do not run until they are instantiated, so this line has to name the
// fixture.
ZORVU_ENGINE_TESTS(SettingsLoadTest);

} // namespace
} // namespace zorvu::test
