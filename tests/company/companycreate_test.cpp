#include <company/engine/companycreate.h>
#include <company/forms/companychoice.h>
#include <company/forms/sylibfrmcompanycreate.h>
#include <company/forms/sylibfrmdatabasecreate.h>
#include <company/forms/sylibfrmcompanyedit.h>
#include <company/forms/sylibfrmcompanyrecent.h>

#include <core/engine/appservices.h>
#include <core/engine/companyopening.h>
#include <core/engine/inifile.h>
#include <core/engine/recents.h>
#include <core/engine/sy_log.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/textfiles.h>
#include <core/forms/mainzorvu.h>

#include <schema/engine/logintables.h>

#include <support/testsupport.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <core/engine/identifiers.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <functional>
#include <optional>
#include <thread>

#include <unistd.h>

using namespace zorvu::core;
using namespace zorvu::common;
using namespace zorvu::company;
using namespace Qt::Literals::StringLiterals;

namespace {

template <typename T> T *child(QWidget *w, const QString &name)
{
    T *c = w->findChild<T *>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}

QLineEdit *field(QWidget *w, const QString &name)
{
    return child<QLineEdit>(w, name);
}

void clickNext(QWidget *wizard)
{
    child<QPushButton>(wizard, u"cmdb_naprijed"_s)->click();
}

QString stfValue(const QString &folder, const QString &section, const QString &key)
{
    return zorvu::core::sy_util::ReadIniValue(section, key,
                                              QDir(folder).filePath(u"Details.stf"_s));
}

void writeList(const QString &folder, const std::vector<CompanyEntry> &entries)
{
    SyLibClsCompany list;
    setCompanyEntries(list, entries);
    ASSERT_TRUE(list.WriteRecentFile(folder));
}

std::vector<CompanyEntry> listIn(const QString &folder)
{
    SyLibClsCompany list;
    EXPECT_TRUE(list.ReadRecentFile(folder));
    return companyEntries(list);
}

// A connection to the test server's maintenance catalog.
void configureAdmin(SyLibClsDataBase &admin, const zorvu::test::PgServer &pg)
{
    admin.DatabaseProvider = u"MSSQL"_s;
    admin.DatabaseDataSource = pg.host + u':' + QString::number(pg.port);
    admin.DatabaseInitCatalog = u"postgres"_s;
    admin.DatabaseUser = pg.user;
    admin.DatabasePass = pg.password;
}

bool catalogExists(const zorvu::test::PgServer &pg, const QString &name)
{
    SyLibClsDataBase admin;
    configureAdmin(admin, pg);
    if (!admin.Connection_Open())
        return false;
    QSqlQuery q(admin.Connection());
    q.prepare(u"SELECT 1 FROM pg_database WHERE datname = :n"_s);
    q.bindValue(u":n"_s, name);
    return q.exec() && q.next();
}

void dropCatalog(const zorvu::test::PgServer &pg, const QString &name)
{
    SyLibClsDataBase admin;
    configureAdmin(admin, pg);
    if (!admin.Connection_Open())
        return;
    QSqlQuery drop(admin.Connection());
    drop.exec(u"DROP DATABASE IF EXISTS \""_s + name + u"\" WITH (FORCE)"_s);
}

NewCompany fileCompany(const QString &base, const QString &folder)
{
    NewCompany d;
    d.header.CompanyNaz = u"Acme d.o.o."_s;
    d.header.CompanyOib = u"12345678903"_s;
    d.basePath = base;
    d.folder = folder;
    return d;
}

} // namespace

// ---- windowless rules

TEST(CompanyCreateRules, folder_proposal_from_oib_or_first_word_with_blanks_only_for_files)
{
    struct Case
    {
        QString typed, oib, name;
        bool fileEngine;
        QString expected;
    };
    const Case cases[] = {
        {u""_s, u" 12345678903 "_s, u"Acme d.o.o."_s, true, u"POD12345678903"_s},
        {u""_s, u""_s, u"  Acme d.o.o."_s, true, u"Acme"_s},
        {u""_s, u""_s, u"Jedna"_s, false, u"Jedna"_s},
        {u"moja firma"_s, u"12345678903"_s, u"X"_s, true, u"moja_firma"_s},
        {u"moja firma"_s, u"12345678903"_s, u"X"_s, false, u"moja firma"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(proposeCompanyFolder(c.typed, c.oib, c.name, c.fileEngine), c.expected)
            << c.typed.toStdString() << " / " << c.name.toStdString();
}

TEST(CompanyCreateRules, folder_names_stay_one_component_and_reserved_names_ignore_case)
{
    zorvu::test::TempHome home;
    ASSERT_TRUE(QDir(home.path()).mkdir(u"postoji"_s));
    const std::pair<QString, CompanyFolderCheck> cases[] = {
        {u"../x"_s, CompanyFolderCheck::BadName},     {u".."_s, CompanyFolderCheck::BadName},
        {u"a/b"_s, CompanyFolderCheck::BadName},      {u"a\\b"_s, CompanyFolderCheck::BadName},
        {u""_s, CompanyFolderCheck::BadName},         {u"SYSTEM"_s, CompanyFolderCheck::Reserved},
        {u"system"_s, CompanyFolderCheck::Reserved},  {u"Install"_s, CompanyFolderCheck::Reserved},
        {u"postoji"_s, CompanyFolderCheck::Exists},   {u"SYSTEM2"_s, CompanyFolderCheck::Valid},
        {u"nova firma"_s, CompanyFolderCheck::Valid},
    };
    for (const auto &[folder, expected] : cases)
        EXPECT_EQ(checkCompanyFolder(home.path(), folder), expected) << folder.toStdString();
    EXPECT_EQ(companyFolderPath(home.path() + u'/', u"x"_s), home.path() + u"/x"_s);
}

TEST(CompanyCreateRules, catalog_names_are_plain_identifiers)
{
    for (const QString &good : {u"firma1"_s, u"_f"_s, u"POD12345678903"_s, QString(63, u'a')})
        EXPECT_TRUE(zorvu::core::isValidCatalogName(good)) << good.toStdString();
    for (const QString &bad : {u""_s, u"1firma"_s, u"a b"_s, u"a\"; DROP DATABASE x; --"_s,
                               u"čvor"_s, u"a-b"_s, QString(64, u'a'), u"template1"_s})
        EXPECT_FALSE(zorvu::core::isValidCatalogName(bad)) << bad.toStdString();
}

namespace {

// A problem as the forms show it, or "-" for none, so a table of cases reads in one line.
QString problemText(const Validation &problem)
{
    if (!problem)
        return u"-"_s;
    return problem->field + u'|' + problem->message + u'|' + QString::number(problem->style);
}

} // namespace

TEST(CompanyCreateRules, new_company_name_is_trimmed_and_must_be_new_to_the_list)
{
    zorvu::test::TempHome home;
    writeList(home.path(), {{u"Postoji"_s, u"/p"_s, u"ACCESS"_s, QString(), QString(), QString(),
                             QString(), u"0"_s, QString()}});
    const QString empty =
        u"Firma_Naz|Naziv firme nije dobro upisan. Molimo vas pokušajte ponovo?|53"_s;
    const QString taken =
        u"Firma_Naz|Firma s tim nazivom postoji. Molimo vas pokušajte ponovo?|53"_s;
    const std::pair<QString, QString> cases[] = {
        {u""_s, empty},          {u"   "_s, empty},      {u"Postoji"_s, taken},
        {u" Postoji "_s, taken}, {u"postoji"_s, u"-"_s}, {u"Nova"_s, u"-"_s},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(problemText(validateNewCompanyName(name, home.path())), expected)
            << name.toStdString();
}

TEST(CompanyCreateRules, oib_length_and_control_digit_are_each_reported_unless_foreign_or_empty)
{
    const QString length = u"OIB mora biti duljine 11 znakova!"_s;
    const QString digit = u"OIB nije točno upisan!"_s;
    struct Case
    {
        QString oib;
        int country;
        QStringList messages;
    };
    const Case cases[] = {
        {u""_s, 1, {}},
        {u"12345678903"_s, 1, {}},
        {u" 12345678903 "_s, 0, {}},
        {u"12345678901"_s, 1, {digit}},
        // Ten digits fail the length and, unless the tenth happens to be the control digit of
        // the first nine (7 here), the control digit as well.
        {u"1234567890"_s, 1, {length, digit}},
        {u"1234567897"_s, 1, {length}},
        {u"12345678901"_s, 6, {digit}},
        {u"12345678901"_s, 2, {}},
        {u"1234567890"_s, 5, {}},
    };
    for (const Case &c : cases) {
        const std::vector<FieldProblem> problems = newCompanyOibProblems(c.oib, c.country);
        QStringList messages;
        for (const FieldProblem &p : problems) {
            messages << p.message;
            EXPECT_EQ(p.field, u"Firma_Oib"_s);
            EXPECT_EQ(p.style, 48);
        }
        EXPECT_EQ(messages, c.messages) << c.oib.toStdString() << " / " << c.country;
    }
    for (int country = 0; country <= 6; ++country)
        EXPECT_EQ(newCompanyHidesOib(country), country == 2 || country == 3) << country;
}

TEST(CompanyCreateRules, folder_refusals_name_the_folder_field)
{
    zorvu::test::TempHome home;
    ASSERT_TRUE(QDir(home.path()).mkdir(u"postoji"_s));
    const std::pair<QString, QString> cases[] = {
        {u"nova"_s, u"-"_s},
        {u"system"_s, u"Folder|Naziv foldera SYSTEM i INSTALL su rezervirani?|53"_s},
        {u"postoji"_s, u"Folder|Firma s tim nazivom postoji. Molimo vas pokušajte ponovo?|53"_s},
        {u"../x"_s, u"Folder|"_s + companyFolderCheckText(CompanyFolderCheck::BadName) + u"|53"_s},
    };
    for (const auto &[folder, expected] : cases)
        EXPECT_EQ(problemText(validateCompanyFolder(home.path(), folder)), expected)
            << folder.toStdString();
}

TEST(CompanyCreateRules, edited_header_needs_a_name_an_invoice_form_and_a_vat_period_in_order)
{
    struct Case
    {
        QString name, orac, pdv, expected;
    };
    const QString name = u"Firma_Naz|Naziv firme mora biti popunjen!|48"_s;
    const QString form = u"Firma_Orac|Obrazac računa mora biti definiran!|48"_s;
    const QString period = u"Firma_Pdv|Razdoblje obračuna PDV-a mora biti definirano!|48"_s;
    const Case cases[] = {
        {u"  "_s, u""_s, u""_s, name},        {u"Acme"_s, u""_s, u""_s, form},
        {u"Acme"_s, u"0"_s, u"1"_s, form},    {u"Acme"_s, u"3"_s, u"1"_s, form},
        {u"Acme"_s, u"2"_s, u""_s, period},   {u"Acme"_s, u"1"_s, u"0"_s, period},
        {u" Acme"_s, u"1"_s, u"2"_s, u"-"_s}, {u"Acme"_s, u"2"_s, u"1"_s, u"-"_s},
    };
    for (const Case &c : cases) {
        SyLibClsCompany company;
        company.CompanyNaz = c.name;
        company.CompanyOrac = c.orac;
        company.CompanyPdv = c.pdv;
        EXPECT_EQ(problemText(validateCompanyEdit(company)), c.expected)
            << c.name.toStdString() << " / " << c.orac.toStdString() << " / "
            << c.pdv.toStdString();
    }
}

TEST(CompanyCreateRules, header_keys_name_the_texts_the_forms_edit)
{
    EXPECT_EQ(companyHeaderText(u"Firma_Naz"_s), &SyLibClsCompany::CompanyNaz);
    EXPECT_EQ(companyHeaderText(u"FIRMA_IBAN"_s), &SyLibClsCompany::CompanyIban);
    EXPECT_EQ(companyHeaderText(u"Firma_Npu"_s), &SyLibClsCompany::CompanyNpu);
    // Keys the forms do not edit as text inputs, and anything else.
    for (const QString &other : {u"Firma_Orac"_s, u"Firma_Path"_s, u"Firma_Password"_s, u""_s})
        EXPECT_EQ(companyHeaderText(other), nullptr) << other.toStdString();
}

TEST(CompanyCreateEngine, file_company_gets_its_folder_header_file_and_list_entry)
{
    zorvu::test::TestServices t;
    const QString base = t.programFolder() + u"/firme"_s;
    const QString list = t.programFolder() + u"/lista"_s;
    ASSERT_TRUE(QDir().mkpath(base) && QDir().mkpath(list));
    // The base folder's header file without a final line break keeps the log line apart.
    ASSERT_TRUE(appendToFile(QDir(base).filePath(u"Details.stf"_s), "[FIRMA]\r\nFirma_Naz=Baza"));
    ASSERT_TRUE(appendToFile(t.programFolder() + u"/MURTA.xml"_s, "<murta/>"));
    writeList(list, {{u"Stara"_s, u"/s"_s, u"ACCESS"_s, QString(), QString(), QString(), QString(),
                      u"0"_s, QString()}});

    const QDateTime now(QDate(2025, 3, 7), QTime(9, 5, 4));
    SyLibClsCompany company;
    const CompanyCreateOutcome made = createNewCompany(fileCompany(base, u"POD12345678903"_s), list,
                                                       t.programFolder(), now, company);
    ASSERT_TRUE(made.ok()) << made.userText.toStdString() << made.detail.toStdString();

    const QString folder = base + u"/POD12345678903"_s;
    for (const QString &sub : {u"IN"_s, u"OUT"_s, u"TMP"_s, u"ERACUN"_s, u"IMAGE"_s})
        EXPECT_TRUE(QFileInfo(QDir(folder).filePath(sub)).isDir()) << sub.toStdString();
    EXPECT_EQ(zorvu::test::readFileBytes(folder + u"/MURTA.xml"_s), QByteArray("<murta/>"));
    EXPECT_EQ(stfValue(folder, u"FIRMA"_s, u"Firma_Naz"_s), u"Acme d.o.o."_s);
    EXPECT_EQ(stfValue(folder, u"FIRMA"_s, u"Firma_Pdv"_s), u"1"_s);
    EXPECT_EQ(stfValue(folder, u"FIRMA"_s, u"Firma_Orac"_s), u"1"_s);
    EXPECT_EQ(stfValue(folder, u"FIRMA"_s, u"Firma_Provider"_s), u"ACCESS"_s);
    EXPECT_EQ(stfValue(folder, u"FIRMA"_s, u"Firma_DataSource"_s), folder + u"/VORAK.MDB"_s);
    EXPECT_EQ(stfValue(folder, u"FIRMA"_s, u"Firma_Oib"_s), u"12345678903"_s);
    EXPECT_EQ(stfValue(folder, u"GODINA"_s, u"Godina"_s), u"2025"_s);
    EXPECT_EQ(stfValue(folder, u"GODINA"_s, u"GodinaRazdobljeDo"_s), u"31.12.2025"_s);
    EXPECT_EQ(stfValue(folder, u"RAZDOBLJEKNJIZENJA"_s, u"RazdobljeOd"_s), u"01.01.2025"_s);

    QStringList baseLines;
    ASSERT_TRUE(readLineFile(QDir(base).filePath(u"Details.stf"_s), baseLines));
    EXPECT_EQ(baseLines.last(), u"kreiran folder\tPOD12345678903\t07 03 2025 09:05:04"_s);
    EXPECT_EQ(stfValue(base, u"FIRMA"_s, u"Firma_Naz"_s), u"Baza"_s);

    const std::vector<CompanyEntry> entries = listIn(list);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1],
              (CompanyEntry{u"Acme d.o.o."_s, folder, u"ACCESS"_s, folder + u"/VORAK.MDB"_s,
                            QString(), QString(), QString(), QString(), QString()}));

    // The same folder again is an error and adds nothing to the list.
    SyLibClsCompany again;
    const CompanyCreateOutcome twice = createNewCompany(fileCompany(base, u"POD12345678903"_s),
                                                        list, t.programFolder(), now, again);
    EXPECT_EQ(twice.kind, CompanyCreateOutcome::Kind::Failed);
    EXPECT_EQ(listIn(list).size(), 2u);
}

TEST(CompanyCreateEngine, a_failed_list_write_takes_back_what_was_made_and_a_retry_succeeds)
{
    zorvu::test::TestServices t;
    const QString base = t.programFolder() + u"/firme"_s;
    ASSERT_TRUE(QDir().mkpath(base));
    const QByteArray baseHeader = "[FIRMA]\r\nFirma_Naz=Baza\r\n";
    ASSERT_TRUE(writeFileAtomically(QDir(base).filePath(u"Details.stf"_s), baseHeader));
    // The list folder is missing: the list cannot be written, after everything else was made.
    const QString list = t.programFolder() + u"/nema"_s;
    const QDateTime now(QDate(2025, 3, 7), QTime(9, 5, 4));

    SyLibClsCompany company;
    const CompanyCreateOutcome failed =
        createNewCompany(fileCompany(base, u"acme"_s), list, t.programFolder(), now, company);
    EXPECT_EQ(failed.kind, CompanyCreateOutcome::Kind::Failed);
    // The list file is named with the reason it was not written.
    EXPECT_EQ(failed.userText, u"Zapis firme u popis firmi nije uspio!\r\nDatoteku "_s + list +
                                   u"/Recents.dat nije moguće zapisati!\r\nMapa "_s + list +
                                   u" ne postoji.\r\nFirma nije kreirana; ono što je do tada "
                                   u"napravljeno uklonjeno je."_s);
    EXPECT_FALSE(QFileInfo::exists(base + u"/acme"_s));
    EXPECT_EQ(zorvu::test::readFileBytes(QDir(base).filePath(u"Details.stf"_s)), baseHeader);

    ASSERT_TRUE(QDir().mkpath(list));
    SyLibClsCompany again;
    const CompanyCreateOutcome made =
        createNewCompany(fileCompany(base, u"acme"_s), list, t.programFolder(), now, again);
    EXPECT_TRUE(made.ok()) << made.userText.toStdString();
    EXPECT_TRUE(QFileInfo(base + u"/acme/IMAGE"_s).isDir());
    EXPECT_EQ(listIn(list).size(), 1u);
}

TEST(CompanyCreateEngine, refusals_make_nothing)
{
    zorvu::test::TestServices t;
    const QString base = t.programFolder();
    NewCompany escape = fileCompany(base, u"../x"_s);
    SyLibClsCompany company;
    EXPECT_EQ(createNewCompany(escape, base, base, QDateTime::currentDateTime(), company).kind,
              CompanyCreateOutcome::Kind::Refused);
    // A catalog name that cannot be an identifier, or has the form of the program's passing
    // catalogs that interrupted runs leave, is refused before the server is asked.
    for (const QString &catalog :
         {u"x\"; DROP DATABASE postgres; --"_s, u"firma_zorvu_0123456789ABCDEF"_s}) {
        NewCompany server = fileCompany(base, u"srv"_s);
        server.provider = u"MSSQL"_s;
        server.server = u"127.0.0.1:1"_s;
        server.catalog = catalog;
        const CompanyCreateOutcome refused =
            createNewCompany(server, base, base, QDateTime::currentDateTime(), company);
        EXPECT_EQ(refused.kind, CompanyCreateOutcome::Kind::Refused) << catalog.toStdString();
        EXPECT_EQ(refused.userText, catalogNameRefusal()) << catalog.toStdString();
        EXPECT_FALSE(QFileInfo::exists(base + u"/srv"_s));
        EXPECT_FALSE(QFileInfo::exists(base + u"/Details.stf"_s));
        EXPECT_TRUE(listIn(base).empty());
    }
}

TEST(CompanyCreateEngine, a_value_the_company_files_cannot_hold_is_refused_before_anything_is_made)
{
    zorvu::test::TestServices t;
    const QString base = t.programFolder();
    struct Case
    {
        QString provider;
        CompanyText text; // or the login when null
        QString value;
        QString refusal;
    };
    const Case cases[] = {
        {u"ACCESS"_s, &SyLibClsCompany::CompanyNaz, u"Acme\r\nX=1"_s,
         u"Podatak \"Firma_Naz\" ne smije sadržavati prijelom retka."_s},
        {u"ACCESS"_s, &SyLibClsCompany::CompanyUli, u"Ulica Ж"_s,
         u"Podatak \"Firma_Uli\" sadrži znak \"Ж\" koji se ne može zapisati (dozvoljeni su "
         u"znakovi kodne stranice Windows-1250)."_s},
        // On the server engine the server is never reached: this address answers nobody.
        {u"MSSQL"_s, &SyLibClsCompany::CompanyMje, u"Zagreb"_s + QChar(u'\0'),
         u"Podatak \"Firma_Mje\" sadrži nedozvoljeni znak NUL."_s},
        {u"MSSQL"_s, nullptr, u"sa\n"_s,
         u"Podatak \"Firma_UserName\" ne smije sadržavati prijelom retka."_s},
    };
    for (const Case &c : cases) {
        NewCompany d = fileCompany(base, u"nova"_s);
        d.provider = c.provider;
        d.server = u"127.0.0.1:1"_s;
        d.catalog = u"zv_nikad"_s;
        if (c.text)
            d.header.*c.text = c.value;
        else
            d.userName = c.value;
        SyLibClsCompany company;
        const CompanyCreateOutcome refused =
            createNewCompany(d, base, base, QDateTime::currentDateTime(), company);
        const std::string label = c.refusal.toStdString();
        EXPECT_EQ(refused.kind, CompanyCreateOutcome::Kind::Refused) << label;
        EXPECT_EQ(refused.userText, c.refusal) << label;
        EXPECT_FALSE(QFileInfo::exists(base + u"/nova"_s)) << label;
        EXPECT_FALSE(QFileInfo::exists(base + u"/Details.stf"_s)) << label;
        EXPECT_TRUE(listIn(base).empty()) << label;
    }
}

// On a server of the test's own, since template1 is changed: every catalog made meanwhile on
// the shared server would copy it.
TEST(CompanyCreateEngine, a_new_catalog_takes_nothing_from_template1_and_reserved_names_are_refused)
{
    if (!zorvu::test::OwnPgServer::available()) {
        if (qEnvironmentVariableIsSet("ZORVU_TEST_PG_REQUIRED"))
            FAIL() << "the test script gives no server programs";
        GTEST_SKIP() << "no PostgreSQL server programs";
    }
    zorvu::test::OwnPgServer own;
    ASSERT_EQ(own.start(), QString());
    ZORVU_REQUIRE_PG(pg);
    zorvu::test::TestServices t;
    const QString server = pg->host + u':' + QString::number(pg->port);
    {
        // What an administrator or a wrong restore put into the server's default template.
        SyLibClsDataBase template1;
        configureAdmin(template1, *pg);
        template1.DatabaseInitCatalog = u"template1"_s;
        ASSERT_TRUE(template1.Connection_Open());
        QSqlQuery q(template1.Connection());
        ASSERT_TRUE(q.exec(u"CREATE TABLE susr (susr_log VARCHAR(20))"_s));
        template1.Connection_Close();
    }
    for (const QString &reserved : {u"template0"_s, u"template1"_s, u"POSTGRES"_s}) {
        const CompanyCreateOutcome refused =
            createServerCatalog(server, reserved, pg->user, pg->password);
        EXPECT_EQ(refused.kind, CompanyCreateOutcome::Kind::Refused) << reserved.toStdString();
        EXPECT_EQ(refused.userText, catalogNameRefusal());
    }
    ASSERT_TRUE(createServerCatalog(server, u"nova_firma"_s, pg->user, pg->password).ok());
    SyLibClsDataBase made;
    configureAdmin(made, *pg);
    made.DatabaseInitCatalog = u"nova_firma"_s;
    ASSERT_TRUE(made.Connection_Open());
    QSqlQuery tables(made.Connection());
    ASSERT_TRUE(tables.exec(u"SELECT COUNT(*) FROM information_schema.tables "
                            u"WHERE table_schema = 'public'"_s) &&
                tables.next());
    EXPECT_EQ(tables.value(0).toInt(), 0);
    made.Connection_Close();
}

TEST(CompanyCreateEngine, two_creations_of_one_catalog_at_once_make_it_once_and_refuse_the_other)
{
    ZORVU_REQUIRE_PG(pg);
    zorvu::test::TestServices t;
    const QString server = pg->host + u':' + QString::number(pg->port);
    const QString catalog = u"zv_race_"_s + QUuid::createUuid().toString(QUuid::Id128);
    // The server's catalog list is held, so both creations find the name free and then wait
    // to insert it: the second one meets the first's new row, not its check.
    SyLibClsDataBase holder;
    SyLibClsDataBase watcher;
    configureAdmin(holder, *pg);
    configureAdmin(watcher, *pg);
    ASSERT_TRUE(holder.Connection_Open() && watcher.Connection_Open());
    QSqlQuery hold(holder.Connection());
    ASSERT_TRUE(hold.exec(u"BEGIN"_s));
    ASSERT_TRUE(hold.exec(u"LOCK TABLE pg_database IN SHARE MODE"_s));

    std::array<CompanyCreateOutcome, 2> outcomes;
    std::vector<std::thread> creators;
    for (CompanyCreateOutcome &o : outcomes)
        creators.emplace_back([&o, &server, &catalog, &pg] {
            o = createServerCatalog(server, catalog, pg->user, pg->password);
        });
    int waiting = 0;
    for (int wait = 0; wait < 400 && waiting < 2; ++wait) {
        QSqlQuery q(watcher.Connection());
        q.prepare(u"SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                  u"AND query = :statement"_s);
        q.bindValue(u":statement"_s,
                    u"CREATE DATABASE \""_s + catalog + u"\" TEMPLATE template0"_s);
        waiting = q.exec() && q.next() ? q.value(0).toInt() : 0;
        if (waiting < 2)
            QThread::msleep(25);
    }
    EXPECT_EQ(waiting, 2) << "both creations wait past their check";
    EXPECT_TRUE(hold.exec(u"COMMIT"_s));
    for (std::thread &c : creators)
        c.join();

    const auto made = std::count_if(outcomes.begin(), outcomes.end(),
                                    [](const CompanyCreateOutcome &o) { return o.ok(); });
    EXPECT_EQ(made, 1);
    const auto refused = std::find_if(outcomes.begin(), outcomes.end(), [](const auto &o) {
        return o.kind == CompanyCreateOutcome::Kind::Refused;
    });
    ASSERT_NE(refused, outcomes.end())
        << outcomes[0].userText.toStdString() << " / " << outcomes[1].userText.toStdString();
    EXPECT_EQ(refused->userText, u"Baza podataka "_s + catalog + u" već postoji na serveru "_s +
                                     server + u"! Firma nije kreirana."_s);
    EXPECT_TRUE(catalogExists(*pg, catalog));
    dropCatalog(*pg, catalog);
}

TEST(CompanyCreateEngine, a_server_that_does_not_answer_is_named_in_croatian_and_nothing_is_made)
{
    zorvu::test::TestServices t;
    const QString base = t.programFolder();
    NewCompany server = fileCompany(base, u"srv"_s);
    server.provider = u"MSSQL"_s;
    server.server = u"127.0.0.1:1"_s;
    server.catalog = u"zv_nowhere"_s;
    SyLibClsCompany company;
    const CompanyCreateOutcome outcome =
        createNewCompany(server, base, base, QDateTime::currentDateTime(), company);
    EXPECT_EQ(outcome.kind, CompanyCreateOutcome::Kind::Failed);
    EXPECT_EQ(outcome.userText,
              u"Spajanje na server baze podataka 127.0.0.1:1 nije uspjelo!\r\n"
              u"Server baze podataka 127.0.0.1:1 se ne javlja: provjerite naziv servera i mrežnu "
              u"vezu."_s);
    EXPECT_FALSE(outcome.detail.isEmpty()) << "the client library's words, for the error log";
    EXPECT_FALSE(QFileInfo::exists(base + u"/srv"_s));
    EXPECT_TRUE(listIn(base).empty());
}

// ---- the wizard

TEST(CompanyCreateWizard, page_one_checks_name_and_oib)
{
    zorvu::test::TestServices t;
    writeList(t.programFolder(), {{u"Postoji"_s, u"/p"_s, u"ACCESS"_s, QString(), QString(),
                                   QString(), QString(), u"0"_s, QString()}});
    struct Case
    {
        QString name, oib;
        QStringList prompts;
    };
    const Case cases[] = {
        {u"   "_s, QString(), {u"Naziv firme nije dobro upisan. Molimo vas pokušajte ponovo?"_s}},
        {u"Postoji"_s, QString(), {u"Firma s tim nazivom postoji. Molimo vas pokušajte ponovo?"_s}},
        {u"Nova"_s, u"12345678901"_s, {u"OIB nije točno upisan!"_s}},
        {u"Nova"_s, u"12345678903"_s, {}},
        {u"Nova"_s, QString(), {}},
    };
    for (const Case &c : cases) {
        t.messages().shown.clear();
        SyLibFrmCompanyCreate wizard(t.programFolder());
        wizard.ShowPage(1);
        field(&wizard, u"tdbt_firma_naz"_s)->setText(c.name);
        field(&wizard, u"tdbt_firma_oib"_s)->setText(c.oib);
        clickNext(&wizard);
        EXPECT_EQ(t.messages().prompts(), c.prompts) << c.name.toStdString() << c.oib.toStdString();
        EXPECT_EQ(wizard.currentPage(), c.prompts.isEmpty() ? 2 : 1);
        EXPECT_EQ(field(&wizard, u"tdbt_firma_naz"_s)->text(), c.name.trimmed());
    }

    // Ten digits: the length message first, with the program's title and OK.
    t.messages().shown.clear();
    SyLibFrmCompanyCreate wizard(t.programFolder());
    wizard.ShowPage(1);
    field(&wizard, u"tdbt_firma_naz"_s)->setText(u"Nova"_s);
    field(&wizard, u"tdbt_firma_oib"_s)->setText(u"1234567890"_s);
    clickNext(&wizard);
    ASSERT_FALSE(t.messages().shown.empty());
    EXPECT_EQ(t.messages().shown[0].prompt, u"OIB mora biti duljine 11 znakova!"_s);
    EXPECT_EQ(t.messages().shown[0].buttons, 48);
    EXPECT_EQ(wizard.currentPage(), 1);
}

TEST(CompanyCreateWizard, texts_the_company_files_cannot_hold_are_refused_on_their_page)
{
    zorvu::test::TestServices t;
    SyLibFrmCompanyCreate wizard(t.programFolder());
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    QApplication::setActiveWindow(&wizard);
    clickNext(&wizard);
    QLineEdit *name = field(&wizard, u"tdbt_firma_naz"_s);
    name->setText(u"Acme ✓"_s);
    clickNext(&wizard);
    EXPECT_EQ(wizard.currentPage(), 1);
    EXPECT_EQ(t.messages().prompts(),
              QStringList{u"Znak \"✓\" u upisanom tekstu ne može se spremiti: dozvoljena su slova "
                          u"hrvatske abecede, brojke i znakovi kodne stranice Windows-1250."_s});
    EXPECT_EQ(QApplication::focusWidget(), name);

    name->setText(u"Acme Čakovec"_s);
    clickNext(&wizard);
    clickNext(&wizard);
    ASSERT_EQ(wizard.currentPage(), 3);
    child<QComboBox>(&wizard, u"cbox_provider"_s)->setCurrentText(u"MSSQL"_s);
    // A password is never shown back, not even its one bad character.
    t.messages().shown.clear();
    field(&wizard, u"tdbt_password"_s)->setText(u"tajna✓"_s);
    clickNext(&wizard);
    EXPECT_EQ(wizard.currentPage(), 3);
    EXPECT_EQ(t.messages().prompts(),
              QStringList{u"Upisani tekst sadrži znak koji se ne može spremiti: dozvoljena su "
                          u"slova hrvatske abecede, brojke i znakovi kodne stranice "
                          u"Windows-1250."_s});
    t.messages().shown.clear();
    field(&wizard, u"tdbt_password"_s)->setText(u"tajna€"_s);
    field(&wizard, u"tdbt_server"_s)->setText(u"srv"_s + QChar(u'\0'));
    clickNext(&wizard);
    EXPECT_EQ(wizard.currentPage(), 3);
    EXPECT_EQ(t.messages().prompts(),
              QStringList{u"Upisani tekst sadrži nedozvoljeni znak (NUL). Uklonite ga i pokušajte "
                          u"ponovo."_s});
    field(&wizard, u"tdbt_server"_s)->setText(u"srv"_s);
    clickNext(&wizard);
    EXPECT_EQ(wizard.currentPage(), 4);
}

TEST(CompanyCreateWizard, foreign_installation_hides_the_oib_and_skips_its_check)
{
    zorvu::test::TestServices t;
    t.services().settings.DcfgDrz = 2;
    SyLibFrmCompanyCreate wizard(t.programFolder());
    EXPECT_TRUE(field(&wizard, u"tdbt_firma_oib"_s)->isHidden());
    EXPECT_EQ(child<QLabel>(&wizard, u"lcbox_firma_mbr"_s)->text(), u"MB/ID broj:"_s);
}

TEST(CompanyCreateWizard, page_three_proposes_the_folder_and_refuses_escapes_and_reserved_names)
{
    zorvu::test::TestServices t;
    SyLibFrmCompanyCreate wizard(t.programFolder());
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    clickNext(&wizard);
    field(&wizard, u"tdbt_firma_naz"_s)->setText(u"Acme d.o.o."_s);
    field(&wizard, u"tdbt_firma_oib"_s)->setText(u"12345678903"_s);
    clickNext(&wizard);
    clickNext(&wizard);
    ASSERT_EQ(wizard.currentPage(), 3);
    EXPECT_EQ(wizard.windowTitle(), u"Kreiranje nove firme 4/5"_s);
    QLineEdit *folder = field(&wizard, u"tdbt_folder"_s);
    EXPECT_EQ(folder->text(), u"POD12345678903"_s);
    EXPECT_EQ(field(&wizard, u"tdbt_punaputanja"_s)->text(),
              t.programFolder() + u"/POD12345678903"_s);
    EXPECT_FALSE(field(&wizard, u"tdbt_server"_s)->isEnabled());

    for (const QString &bad : {u"../x"_s, u"system"_s, u"Install"_s}) {
        t.messages().shown.clear();
        folder->setText(bad);
        child<QPushButton>(&wizard, u"cmdb_pomoc"_s)->setFocus();
        clickNext(&wizard);
        EXPECT_EQ(wizard.currentPage(), 3) << bad.toStdString();
        ASSERT_EQ(t.messages().shown.size(), 1u) << bad.toStdString();
        EXPECT_EQ(t.messages().shown[0].buttons, 53);
        EXPECT_EQ(t.messages().shown[0].title, u"Kreiranje nove firme"_s);
        EXPECT_EQ(wizard.focusWidget(), folder) << bad.toStdString();
    }

    // A cancelled folder browser leaves the program folder in the path field.
    field(&wizard, u"tdbt_putanja"_s)->setText(u"/nowhere"_s);
    const zorvu::test::ModalDriver cancelBrowser(
        [](QWidget *browser) { static_cast<QDialog *>(browser)->reject(); });
    child<QPushButton>(&wizard, u"cmdb_putanja"_s)->click();
    EXPECT_EQ(field(&wizard, u"tdbt_putanja"_s)->text(), t.programFolder());

    // Blanks become "_" for the file engine only; the server engine gets its presets.
    folder->setText(u"moja firma"_s);
    child<QPushButton>(&wizard, u"cmdb_natrag"_s)->click();
    clickNext(&wizard);
    EXPECT_EQ(folder->text(), u"moja_firma"_s);
    child<QComboBox>(&wizard, u"cbox_provider"_s)->setCurrentText(u"MSSQL"_s);
    EXPECT_TRUE(field(&wizard, u"tdbt_server"_s)->isEnabled());
    EXPECT_EQ(field(&wizard, u"tdbt_server"_s)->text(), u"localhost"_s);
    EXPECT_EQ(field(&wizard, u"tdbt_initcatalog"_s)->text(), u"moja_firma"_s);
    EXPECT_EQ(field(&wizard, u"tdbt_password"_s)->echoMode(), QLineEdit::Password);
    folder->setText(u"moja firma"_s);
    child<QPushButton>(&wizard, u"cmdb_natrag"_s)->click();
    clickNext(&wizard);
    EXPECT_EQ(folder->text(), u"moja firma"_s);
    child<QComboBox>(&wizard, u"cbox_provider"_s)->setCurrentText(u"ACCESS"_s);
    EXPECT_TRUE(field(&wizard, u"tdbt_server"_s)->text().isEmpty());
    EXPECT_FALSE(field(&wizard, u"tdbt_initcatalog"_s)->isEnabled());
}

TEST(CompanyCreateWizard, cancel_asks_and_no_keeps_the_page)
{
    zorvu::test::TestServices t;
    SyLibFrmCompanyCreate wizard(t.programFolder());
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    clickNext(&wizard);
    t.answer({7});
    child<QPushButton>(&wizard, u"cmdb_odustani"_s)->click();
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(wizard.currentPage(), 1);
    ASSERT_EQ(t.messages().shown.size(), 1u);
    EXPECT_EQ(t.messages().shown[0].prompt,
              u"Jeste li sigurni da želite odustati od kreiranja nove firme?"_s);
    EXPECT_EQ(t.messages().shown[0].buttons, 68);
    t.answer({7});
    wizard.close(); // the title bar's close asks the same
    EXPECT_TRUE(wizard.isVisible());
    // Esc and Shift+F10 in an input ask the same too.
    QLineEdit *name = field(&wizard, u"tdbt_firma_naz"_s);
    t.answer({7});
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_TRUE(wizard.isVisible());
    t.answer({7});
    QTest::keyClick(name, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(wizard.currentPage(), 1);
    ASSERT_EQ(t.messages().shown.size(), 4u);
    EXPECT_EQ(t.messages().shown[3].prompt, t.messages().shown[0].prompt);
    t.answer({6});
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), QString());
    EXPECT_EQ(t.messages().shown.size(), 5u);
}

TEST(CompanyCreateWizard, shift_f2_goes_forward_like_the_default_button)
{
    zorvu::test::TestServices t;
    SyLibFrmCompanyCreate wizard(t.programFolder());
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    QTest::keyClick(&wizard, Qt::Key_F2, Qt::ShiftModifier);
    ASSERT_EQ(wizard.currentPage(), 1);
    // The page's check still stands in the way: an empty name keeps page 1.
    QTest::keyClick(field(&wizard, u"tdbt_firma_naz"_s), Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(wizard.currentPage(), 1);
    EXPECT_EQ(t.messages().prompts(),
              QStringList{u"Naziv firme nije dobro upisan. Molimo vas pokušajte ponovo?"_s});
    EXPECT_EQ(wizard.focusWidget(), field(&wizard, u"tdbt_firma_naz"_s));
}

TEST(CompanyCreateWizard, a_folder_made_meanwhile_is_logged_and_keeps_the_wizard_on_its_last_page)
{
    zorvu::test::TestServices t;
    SyLibFrmCompanyCreate wizard(t.programFolder());
    wizard.ShowPage(1);
    field(&wizard, u"tdbt_firma_naz"_s)->setText(u"Kasna"_s);
    for (int i = 0; i < 3; ++i)
        clickNext(&wizard);
    ASSERT_EQ(wizard.currentPage(), 4);
    ASSERT_TRUE(QDir(t.programFolder()).mkdir(u"Kasna"_s));
    clickNext(&wizard);
    EXPECT_EQ(wizard.currentPage(), 4);
    EXPECT_EQ(wizard.result(), QString());
    const QString made = QDir(t.programFolder()).filePath(u"Kasna"_s);
    EXPECT_EQ(t.messages().prompts(), QStringList{u"Folder "_s + made + u" već postoji!"_s});
    const QByteArray log = zorvu::test::readFileBytes(t.services().ErrorLog->LogFile());
    EXPECT_TRUE(log.contains("KreiranjeNoveFirme")) << log.toStdString();
    EXPECT_TRUE(log.contains("SyLibFrmCompanyCreate"));
    EXPECT_TRUE(listIn(t.programFolder()).empty());
}

namespace {

// Fills the wizard shown by "&Nova firma..." and creates the company.
void runWizard(QWidget *wizard, const QString &name, const QString &oib,
               const std::function<void(QWidget *)> &pageThree = {})
{
    clickNext(wizard);
    field(wizard, u"tdbt_firma_naz"_s)->setText(name);
    field(wizard, u"tdbt_firma_oib"_s)->setText(oib);
    field(wizard, u"tdbt_firma_uli"_s)->setText(u"Ilica 1"_s);
    clickNext(wizard);
    clickNext(wizard);
    if (pageThree)
        pageThree(wizard);
    clickNext(wizard);
    EXPECT_EQ(child<QPushButton>(wizard, u"cmdb_naprijed"_s)->text(), u"&Kreiraj"_s);
    clickNext(wizard);
}

} // namespace

TEST(CompanyCreateWizard, new_file_company_is_listed_in_the_list_folder_and_opened)
{
    zorvu::test::TestServices t;
    const QString listFolder = t.programFolder() + u"/popis"_s;
    ASSERT_TRUE(QDir().mkpath(listFolder));
    t.services().options.OptCurDir = listFolder;
    ASSERT_TRUE(appendToFile(t.programFolder() + u"/MURTA.xml"_s, "<murta/>"));
    installCompanyCreation();
    mainzorvu window;
    CompanyOpening &opening = installCompanyOpening(window);
    opening.hooks().login = [] { return true; };

    const zorvu::test::ModalDriver fillWizard(
        [](QWidget *w) { runWizard(w, u"Acme d.o.o."_s, u"12345678903"_s); });
    EXPECT_TRUE(opening.createCompany()) << t.messages().prompts().join(u'|').toStdString();

    const QString folder = listFolder + u"/POD12345678903"_s;
    EXPECT_EQ(t.services().CurrentCompany->CompanyNaz, u"Acme d.o.o."_s);
    EXPECT_EQ(t.services().CurrentCompany->CompanyUli, u"Ilica 1"_s);
    EXPECT_TRUE(t.services().CompanyDatabase->isOpen());
    EXPECT_TRUE(QFileInfo::exists(folder + u"/VORAK.MDB"_s));
    EXPECT_TRUE(QFileInfo::exists(folder + u"/MURTA.xml"_s));
    EXPECT_TRUE(QFileInfo(folder + u"/ERACUN"_s).isDir());
    ASSERT_EQ(listIn(listFolder).size(), 1u);
    EXPECT_EQ(listIn(listFolder)[0].path, folder);
    EXPECT_TRUE(listIn(t.programFolder()).empty());
    t.services().CompanyDatabase->Connection_Close();
    setCompanyCreateEntry({});
}

TEST(CompanyCreateWizard, choice_dialog_new_button_returns_the_created_entry)
{
    zorvu::test::TestServices t;
    installCompanyCreation();
    SyLibFrmCompanyRecent dialog(t.programFolder());
    const zorvu::test::ModalDriver fillWizard([](QWidget *w) {
        runWizard(w, u"Beta obrt"_s, QString(), [](QWidget *wizard) {
            EXPECT_EQ(field(wizard, u"tdbt_folder"_s)->text(), u"Beta"_s);
        });
    });
    child<QPushButton>(&dialog, u"cmdb_nova"_s)->click();
    ASSERT_TRUE(dialog.result().has_value()) << t.messages().prompts().join(u'|').toStdString();
    EXPECT_EQ(dialog.result()->naz, u"Beta obrt"_s);
    EXPECT_EQ(dialog.result()->dataSource, t.programFolder() + u"/Beta/VORAK.MDB"_s);
    setCompanyCreateEntry({});
}

TEST(CompanyCreateWizard, new_server_company_gets_a_new_catalog_with_its_login)
{
    ZORVU_REQUIRE_PG(pg);
    zorvu::test::TestServices t;
    installCompanyCreation();
    mainzorvu window;
    CompanyOpening &opening = installCompanyOpening(window);
    opening.hooks().login = [] { return true; };
    const QString source = pg->host + u':' + QString::number(pg->port);
    // Typed in mixed case; the catalog is made and opened under its lower-case name.
    const QString typed = u"ZV_Wiz_"_s + QUuid::createUuid().toString(QUuid::Id128);
    const QString catalog = typed.toLower();
    const auto serverPage = [&](const QString &folderName) {
        return [&, folderName](QWidget *w) {
            child<QComboBox>(w, u"cbox_provider"_s)->setCurrentText(u"MSSQL"_s);
            field(w, u"tdbt_folder"_s)->setText(folderName);
            field(w, u"tdbt_server"_s)->setText(source);
            field(w, u"tdbt_initcatalog"_s)->setText(typed);
            field(w, u"tdbt_username"_s)->setText(pg->user);
            field(w, u"tdbt_password"_s)->setText(pg->password);
        };
    };

    const zorvu::test::ModalDriver fillWizard(
        [&](QWidget *w) { runWizard(w, u"Server d.o.o."_s, QString(), serverPage(u"srv1"_s)); });
    const bool opened = opening.createCompany();
    EXPECT_TRUE(opened) << t.messages().prompts().join(u'|').toStdString();
    if (opened) {
        QSqlQuery q(t.services().CompanyDatabase->Connection());
        ASSERT_TRUE(q.exec(u"SELECT current_database()"_s) && q.next());
        EXPECT_EQ(q.value(0).toString(), catalog);
    }
    t.services().CompanyDatabase->Connection_Close();
    const std::vector<CompanyEntry> entries = listIn(t.programFolder());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].provider, u"MSSQL"_s);
    EXPECT_EQ(entries[0].userName, pg->user);
    EXPECT_EQ(entries[0].password, pg->password);
    EXPECT_EQ(stfValue(t.programFolder() + u"/srv1"_s, u"FIRMA"_s, u"Firma_InitCatalog"_s), typed);
    // The header file holds the login: nobody but its owner reads it.
    EXPECT_FALSE(QFile::permissions(t.programFolder() + u"/srv1/Details.stf"_s) &
                 (QFileDevice::ReadGroup | QFileDevice::ReadOther));

    // The same catalog again: refused with a message, no folder and no entry made; the
    // wizard stays on its last page until cancelled.
    t.messages().shown.clear();
    const zorvu::test::ModalDriver refusedWizard([&](QWidget *w) {
        runWizard(w, u"Drugi d.o.o."_s, QString(), serverPage(u"srv2"_s));
        EXPECT_TRUE(w->isVisible());
        t.answer({6});
        child<QPushButton>(w, u"cmdb_odustani"_s)->click();
    });
    EXPECT_FALSE(opening.createCompany());
    const QString prompts = t.messages().prompts().join(u'|');
    EXPECT_TRUE(prompts.contains(u"Baza podataka "_s + catalog + u" već postoji"_s))
        << prompts.toStdString();
    EXPECT_FALSE(QFileInfo::exists(t.programFolder() + u"/srv2"_s));
    EXPECT_EQ(listIn(t.programFolder()).size(), 1u);
    EXPECT_TRUE(catalogExists(*pg, catalog));

    dropCatalog(*pg, catalog);
    setCompanyCreateEntry({});
}

TEST(CompanyCreateEngine, a_failed_server_creation_drops_its_catalog_and_a_retry_succeeds)
{
    ZORVU_REQUIRE_PG(pg);
    zorvu::test::TestServices t;
    NewCompany d = fileCompany(t.programFolder(), u"srvundo"_s);
    d.provider = u"MSSQL"_s;
    d.server = pg->host + u':' + QString::number(pg->port);
    d.catalog = u"zv_undo_"_s + QUuid::createUuid().toString(QUuid::Id128);
    d.userName = pg->user;
    d.password = pg->password;
    SyLibClsCompany company;
    const CompanyCreateOutcome failed =
        createNewCompany(d, t.programFolder() + u"/nema"_s, t.programFolder(),
                         QDateTime::currentDateTime(), company);
    EXPECT_EQ(failed.kind, CompanyCreateOutcome::Kind::Failed);
    EXPECT_TRUE(failed.userText.startsWith(u"Zapis firme u popis firmi nije uspio!"_s));
    EXPECT_FALSE(catalogExists(*pg, d.catalog));
    EXPECT_FALSE(QFileInfo::exists(t.programFolder() + u"/srvundo"_s));
    EXPECT_FALSE(QFileInfo::exists(t.programFolder() + u"/Details.stf"_s));

    const CompanyCreateOutcome made = createNewCompany(d, t.programFolder(), t.programFolder(),
                                                       QDateTime::currentDateTime(), company);
    EXPECT_TRUE(made.ok()) << made.userText.toStdString();
    EXPECT_TRUE(catalogExists(*pg, d.catalog));
    EXPECT_EQ(listIn(t.programFolder()).size(), 1u);
    dropCatalog(*pg, d.catalog);
}

// ---- company edit and progress window

namespace {

// A company folder `name` in the program folder, with `company`'s header file.
QString headerFolder(const zorvu::test::TestServices &t, const QString &name,
                     SyLibClsCompany company)
{
    const QString folder = t.programFolder() + u'/' + name;
    EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(company.WriteFirma(folder));
    return folder;
}

} // namespace

TEST(CompanyEditDialog, checks_then_writes_the_fields_and_keeps_the_rest)
{
    zorvu::test::TestServices t;
    SyLibClsCompany c;
    c.CompanyNaz = u"Stari naziv"_s;
    c.CompanyBic = u"ZABAHR2X"_s;
    c.CompanyIban = u"HR1210010051863000160"_s;
    c.CompanyGod = u"2024"_s;
    c.CompanyOrac = u"0"_s;
    c.CompanyPdv = u"2"_s;
    const QString folder = headerFolder(t, u"firma"_s, c);
    SyLibFrmCompanyEdit dialog(folder);
    auto *orac = child<QComboBox>(&dialog, u"cbox_orac"_s);
    auto *pdv = child<QComboBox>(&dialog, u"cbox_pdv"_s);
    EXPECT_EQ(field(&dialog, u"tdbt_firma_naz"_s)->text(), u"Stari naziv"_s);
    EXPECT_EQ(orac->currentIndex(), -1);
    EXPECT_EQ(pdv->currentIndex(), 1);

    field(&dialog, u"tdbt_firma_naz"_s)->setText(u"  "_s);
    dialog.cmdURedu_Click();
    field(&dialog, u"tdbt_firma_naz"_s)->setText(u" Novi naziv"_s);
    dialog.cmdURedu_Click();
    EXPECT_EQ(t.messages().prompts(), (QStringList{u"Naziv firme mora biti popunjen!"_s,
                                                   u"Obrazac računa mora biti definiran!"_s}));
    EXPECT_EQ(stfValue(folder, u"FIRMA"_s, u"Firma_Naz"_s), u"Stari naziv"_s);

    orac->setCurrentIndex(1);
    field(&dialog, u"tdbt_firma_npu"_s)->setText(u"Zagreb"_s);
    dialog.cmdURedu_Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(stfValue(folder, u"FIRMA"_s, u"Firma_Naz"_s), u"Novi naziv"_s);
    EXPECT_EQ(stfValue(folder, u"FIRMA"_s, u"Firma_Orac"_s), u"2"_s);
    EXPECT_EQ(stfValue(folder, u"FIRMA"_s, u"Firma_Pdv"_s), u"2"_s);
    EXPECT_EQ(stfValue(folder, u"FIRMA"_s, u"Firma_Npu"_s), u"Zagreb"_s);
    EXPECT_EQ(stfValue(folder, u"FIRMA"_s, u"Firma_Bic"_s), u"ZABAHR2X"_s);
    EXPECT_EQ(stfValue(folder, u"FIRMA"_s, u"Firma_Iban"_s), u"HR1210010051863000160"_s);
    EXPECT_EQ(stfValue(folder, u"GODINA"_s, u"Godina"_s), u"2024"_s);
}

TEST(CompanyEditDialog, each_refusal_focuses_its_control_and_the_keys_are_ok_and_cancel)
{
    zorvu::test::TestServices t;
    SyLibClsCompany c;
    c.CompanyNaz = u"Naziv"_s;
    const QString folder = headerFolder(t, u"firma"_s, c);
    SyLibFrmCompanyEdit dialog(folder);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit *name = field(&dialog, u"tdbt_firma_naz"_s);
    auto *orac = child<QComboBox>(&dialog, u"cbox_orac"_s);
    auto *pdv = child<QComboBox>(&dialog, u"cbox_pdv"_s);

    QTest::keyClick(name, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(dialog.focusWidget(), orac);
    orac->setCurrentIndex(0);
    QTest::keyClick(orac, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(dialog.focusWidget(), pdv);
    name->setText(QString());
    child<QPushButton>(&dialog, u"cmdb_uredu"_s)->click();
    EXPECT_EQ(dialog.focusWidget(), name);
    ASSERT_EQ(t.messages().shown.size(), 3u);
    for (const auto &shown : t.messages().shown) {
        EXPECT_EQ(shown.title, u"Podaci o firmi"_s);
        EXPECT_EQ(shown.buttons, 48);
    }
    EXPECT_EQ(t.messages().shown[1].prompt, u"Razdoblje obračuna PDV-a mora biti definirano!"_s);
    EXPECT_TRUE(dialog.isVisible());

    // Esc closes without writing.
    name->setText(u"Drugi"_s);
    pdv->setCurrentIndex(0);
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(stfValue(folder, u"FIRMA"_s, u"Firma_Naz"_s), u"Naziv"_s);
}

TEST(CompanyEditDialog, a_failed_write_is_logged_and_keeps_the_dialog_open)
{
    zorvu::test::TestServices t;
    const QString folder = t.programFolder() + u"/nestaje"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    SyLibFrmCompanyEdit dialog(folder);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    field(&dialog, u"tdbt_firma_naz"_s)->setText(u"Naziv"_s);
    child<QComboBox>(&dialog, u"cbox_orac"_s)->setCurrentIndex(0);
    child<QComboBox>(&dialog, u"cbox_pdv"_s)->setCurrentIndex(0);
    // The folder goes away under the open dialog: the header file cannot be written.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    child<QPushButton>(&dialog, u"cmdb_uredu"_s)->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(field(&dialog, u"tdbt_firma_naz"_s)->text(), u"Naziv"_s);
    // The user reads the Croatian text alone, the file named with the reason; the log's own
    // English frame stays in the log.
    EXPECT_EQ(
        t.messages().prompts(),
        QStringList{u"Zapis podataka firme u datoteku Details.stf nije uspio!\r\nDatoteku "_s +
                    folder + u"/Details.stf nije moguće zapisati!\r\nMapa "_s + folder +
                    u" ne postoji."_s});
    EXPECT_EQ(t.messages().shown.front().buttons, 48);
    const QByteArray log = zorvu::test::readFileBytes(t.services().ErrorLog->LogFile());
    EXPECT_TRUE(log.contains("cmdURedu_Click")) << log.toStdString();
    EXPECT_TRUE(log.contains("SyLibFrmCompanyEdit"));
    EXPECT_TRUE(log.contains(folder.toUtf8())) << log.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(CompanyEditDialog, a_header_file_that_cannot_be_read_is_never_written_over)
{
    zorvu::test::TestServices t;
    const QString folder = t.programFolder() + u"/zakljucana"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(u"Details.stf"_s);
    ASSERT_TRUE(zorvu::test::makeUnreadableFile(file));
    SyLibFrmCompanyEdit dialog(folder);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    field(&dialog, u"tdbt_firma_naz"_s)->setText(u"Naziv"_s);
    child<QComboBox>(&dialog, u"cbox_orac"_s)->setCurrentIndex(0);
    child<QComboBox>(&dialog, u"cbox_pdv"_s)->setCurrentIndex(0);
    child<QPushButton>(&dialog, u"cmdb_uredu"_s)->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(
        t.messages().prompts(),
        QStringList{u"Zapis podataka firme u datoteku Details.stf nije uspio!\r\nDatoteku "_s +
                    file + u" nije moguće pročitati."_s});
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo(file).isFile());
}

TEST(CompanyEditDialog, a_folder_without_header_file_gets_one)
{
    zorvu::test::TestServices t;
    const QString folder = t.programFolder() + u"/prazna"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    SyLibFrmCompanyEdit dialog(folder);
    EXPECT_TRUE(QFileInfo::exists(folder + u"/Details.stf"_s));
    EXPECT_EQ(child<QComboBox>(&dialog, u"cbox_pdv"_s)->currentIndex(), -1);
}

TEST(DatabaseCreateWindow, each_table_advances_the_bar)
{
    zorvu::test::TestServices t;
    SyLibFrmDatabaseCreate progress;
    EXPECT_EQ(progress.windowTitle(), u"Kreiranje baze podataka"_s);
    progress.TableCreate();
    progress.TableCreate();
    EXPECT_EQ(child<QProgressBar>(&progress, u"ProgressBar1"_s)->value(), 2);
}

// ---- a creation killed part-way

namespace {

// The child process of the kill tests: the test program runs its own test again with these
// variables, and the child stops itself at the named step.
constexpr char kKillStepVariable[] = "ZORVU_TEST_KILL_CREATION_AT";
constexpr char kKillFolderVariable[] = "ZORVU_TEST_KILL_CREATION_FOLDER";
constexpr char kKillCatalogVariable[] = "ZORVU_TEST_KILL_CREATION_CATALOG";
// After the creation, during the first opening: the base tables are made, the rest is not.
constexpr int kKillInTables = 100;

NewCompany killedCompany(const QString &folder, const QString &catalog,
                         const std::optional<zorvu::test::PgServer> &pg)
{
    NewCompany d = fileCompany(folder, u"acme"_s);
    if (!catalog.isEmpty() && pg) {
        d.provider = u"MSSQL"_s;
        d.server = pg->host + u':' + QString::number(pg->port);
        d.catalog = catalog;
        d.userName = pg->user;
        d.password = pg->password;
    }
    return d;
}

// Opens the listed company `name` of `folder` as the program does after a creation, with the
// real table steps (the base tables, then the work tables through `workTables`).
bool openListedCompany(const QString &folder, const QString &name,
                       std::function<void(SyLibClsDataBase &, int)> workTables = {})
{
    const auto listed = lastRecentEntryNamed(folder, name);
    const std::optional<CompanyEntry> entry = listed ? listed.value() : std::nullopt;
    if (!entry)
        return false;
    AppServices &s = app();
    if (!s.CurrentCompany->GetFirma(entry->path, entry->naz))
        return false;
    SyLibClsDataBase &db = *s.CompanyDatabase;
    configureCompanyDatabase(db, *entry, folder);
    db.DatabaseUser = entry->provider == u"MSSQL"_s ? entry->userName : db.DatabaseUser;
    db.DatabasePass = entry->provider == u"MSSQL"_s ? entry->password : db.DatabasePass;
    QString error;
    if (!openDatabase(db, &error))
        return false;
    const sy_log::LoginHooks previous = sy_log::setLoginHooks({
        .ensureBaseTables = zorvu::schema::ensureLoginTables,
        .ensureWorkTables = workTables ? workTables : zorvu::schema::ensureWorkTables,
        .login = [](SyLibClsDataBase &, const CompanySettings &) { return true; },
        .busyPointer = [](bool) {},
    });
    const bool loaded = sy_log::sy_login_susr(-1);
    sy_log::setLoginHooks(previous);
    return loaded;
}

[[noreturn]] void runCreationUntilKilled(const std::optional<zorvu::test::PgServer> &pg)
{
    zorvu::test::TestServices t;
    const int step = qEnvironmentVariableIntValue(kKillStepVariable);
    const QString folder = qEnvironmentVariable(kKillFolderVariable);
    const NewCompany d = killedCompany(folder, qEnvironmentVariable(kKillCatalogVariable), pg);
    SyLibClsCompany company;
    const CompanyCreateOutcome made =
        createNewCompany(d, folder, folder, QDateTime::currentDateTime(), company,
                         [step](CompanyCreateStep reached) {
                             if (static_cast<int>(reached) == step)
                                 ::raise(SIGKILL);
                         });
    if (made.ok() && step == kKillInTables)
        openListedCompany(folder, d.header.CompanyNaz,
                          [](SyLibClsDataBase &, int) { ::raise(SIGKILL); });
    // The step never came: the parent sees an ordinary exit and fails.
    ::_exit(3);
}

QString catalogComment(const zorvu::test::PgServer &pg, const QString &name)
{
    SyLibClsDataBase admin;
    configureAdmin(admin, pg);
    if (!admin.Connection_Open())
        return u"?"_s;
    QSqlQuery q(admin.Connection());
    q.prepare(u"SELECT shobj_description(oid, 'pg_database') FROM pg_database "
              u"WHERE datname = :n"_s);
    q.bindValue(u":n"_s, name);
    return q.exec() && q.next() ? q.value(0).toString() : u"?"_s;
}

// Kills a creation in a child process at each step, then runs it again here to the end: it
// is neither refused nor leaves a second entry, and the company opens with its tables.
void killAndRunAgain(const char *testName, const std::optional<zorvu::test::PgServer> &pg,
                     const std::vector<int> &steps)
{
    zorvu::test::TestServices t;
    for (const int step : steps) {
        const QString label = u"step "_s + QString::number(step);
        SCOPED_TRACE(label.toStdString());
        const QString folder = t.programFolder() + u"/k"_s + QString::number(step);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString catalog =
            pg ? u"zv_kill_"_s + QUuid::createUuid().toString(QUuid::Id128) : QString();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kKillStepVariable), QString::number(step));
        env.insert(QString::fromLatin1(kKillFolderVariable), folder);
        env.insert(QString::fromLatin1(kKillCatalogVariable), catalog);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {u"--gtest_filter=CompanyCreateEngine."_s + QString::fromLatin1(testName)});
        ASSERT_TRUE(child.waitForFinished(120000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
            << "the child was not killed: " << child.readAllStandardOutput().toStdString();

        const NewCompany d = killedCompany(folder, catalog, pg);
        const QString companyFolder = folder + u"/acme"_s;
        if (step != kKillInTables) {
            // The wizard's own checks let the retry through, then the creation runs to the end.
            EXPECT_FALSE(validateNewCompanyName(d.header.CompanyNaz, folder).has_value());
            EXPECT_EQ(checkCompanyFolder(folder, u"acme"_s), CompanyFolderCheck::Valid);
            SyLibClsCompany company;
            const CompanyCreateOutcome made =
                createNewCompany(d, folder, folder, QDateTime::currentDateTime(), company);
            EXPECT_TRUE(made.ok()) << made.userText.toStdString() << made.detail.toStdString();
        }
        EXPECT_TRUE(openListedCompany(folder, d.header.CompanyNaz))
            << t.messages().prompts().join(u'|').toStdString();
        SyLibClsDataBase &db = *app().CompanyDatabase;
        for (const QString &table : {u"SUSR"_s, u"SCFG"_s, u"DCFG"_s, u"CERT"_s})
            EXPECT_TRUE(db.DatabaseTable_Exist2(db.Connection(), table)) << table.toStdString();
        db.Connection_Close();

        const std::vector<CompanyEntry> entries = listIn(folder);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].path, companyFolder);
        EXPECT_FALSE(QFileInfo::exists(companyFolder + u"/Kreiranje.dat"_s));
        EXPECT_FALSE(isUnfinishedCompanyFolder(companyFolder));
        EXPECT_TRUE(QFileInfo(companyFolder + u"/ERACUN"_s).isDir());
        EXPECT_EQ(QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{u"acme"_s});
        if (pg) {
            EXPECT_TRUE(catalogComment(*pg, catalog).isEmpty());
            dropCatalog(*pg, catalog);
        }
    }
}

} // namespace

TEST(CompanyCreateEngine, a_killed_file_company_creation_runs_again_to_the_end)
{
    if (qEnvironmentVariableIsSet(kKillStepVariable))
        runCreationUntilKilled(std::nullopt);
    using S = CompanyCreateStep;
    killAndRunAgain("a_killed_file_company_creation_runs_again_to_the_end", std::nullopt,
                    {int(S::FolderStarted), int(S::FolderMade), int(S::LineWritten),
                     int(S::HeaderWritten), int(S::ListWritten), kKillInTables});
}

TEST(CompanyCreateEngine, a_killed_server_company_creation_runs_again_to_the_end)
{
    ZORVU_REQUIRE_PG(pg);
    if (qEnvironmentVariableIsSet(kKillStepVariable))
        runCreationUntilKilled(pg);
    using S = CompanyCreateStep;
    killAndRunAgain("a_killed_server_company_creation_runs_again_to_the_end", pg,
                    {int(S::FolderStarted), int(S::FolderMade), int(S::CatalogStarted),
                     int(S::CatalogMade), int(S::LineWritten), int(S::HeaderWritten),
                     int(S::ListWritten), int(S::CatalogUnmarked), kKillInTables});
}

TEST(CompanyCreateEngine, a_folder_a_creation_did_not_leave_is_still_refused)
{
    zorvu::test::TestServices t;
    const QString base = t.programFolder();
    const QByteArray mark = toWindows1250(u"Zorvu: kreiranje firme nije završeno.\r\n\r\n"_s);
    struct Case
    {
        const char *label;
        std::function<void(const QString &folder)> make;
        bool unfinished;
    };
    const Case cases[] = {
        {"marked, only the creation's files",
         [&](const QString &f) {
             ASSERT_TRUE(QDir().mkpath(f + u"/IN"_s));
             ASSERT_TRUE(writeFileAtomically(f + u"/Kreiranje.dat"_s, mark));
             ASSERT_TRUE(writeFileAtomically(f + u"/Details.stf"_s, "[FIRMA]\r\n"));
         },
         true},
        {"no mark", [](const QString &f) { ASSERT_TRUE(QDir().mkpath(f + u"/IN"_s)); }, false},
        {"a mark of other words",
         [](const QString &f) {
             ASSERT_TRUE(QDir().mkpath(f));
             ASSERT_TRUE(writeFileAtomically(f + u"/Kreiranje.dat"_s, "moje biljeske\r\n"));
         },
         false},
        // Opened once: the database file is the company's data.
        {"marked, with a database file",
         [&](const QString &f) {
             ASSERT_TRUE(QDir().mkpath(f));
             ASSERT_TRUE(writeFileAtomically(f + u"/Kreiranje.dat"_s, mark));
             ASSERT_TRUE(writeFileAtomically(f + u"/VORAK.MDB"_s, "x"));
         },
         false},
        {"marked, a document in a subfolder",
         [&](const QString &f) {
             ASSERT_TRUE(QDir().mkpath(f + u"/OUT"_s));
             ASSERT_TRUE(writeFileAtomically(f + u"/Kreiranje.dat"_s, mark));
             ASSERT_TRUE(writeFileAtomically(f + u"/OUT/racun.xml"_s, "<r/>"));
         },
         false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString name = u"f"_s + QString::number(++n);
        const QString folder = base + u'/' + name;
        c.make(folder);
        EXPECT_EQ(isUnfinishedCompanyFolder(folder), c.unfinished);
        SyLibClsCompany company;
        const CompanyCreateOutcome made = createNewCompany(fileCompany(base, name), base, base,
                                                           QDateTime::currentDateTime(), company);
        if (c.unfinished) {
            EXPECT_TRUE(made.ok()) << made.userText.toStdString();
        } else {
            EXPECT_EQ(made.userText, u"Folder "_s + folder + u" već postoji!"_s);
            EXPECT_TRUE(QFileInfo::exists(folder + u"/Kreiranje.dat"_s) ||
                        QFileInfo(folder + u"/IN"_s).isDir());
        }
    }
    EXPECT_EQ(listIn(base).size(), 1u);
}

TEST(CompanyCreateEngine, a_marked_folder_whose_catalog_holds_tables_is_not_cleared)
{
    ZORVU_REQUIRE_PG(pg);
    zorvu::test::TestServices t;
    const QString base = t.programFolder();
    const QString catalog = u"zv_kept_"_s + QUuid::createUuid().toString(QUuid::Id128);
    const NewCompany d = killedCompany(base, catalog, pg);
    SyLibClsCompany company;
    ASSERT_TRUE(createNewCompany(d, base, base, QDateTime::currentDateTime(), company).ok());
    ASSERT_TRUE(openListedCompany(base, d.header.CompanyNaz));
    app().CompanyDatabase->Connection_Close();
    // A mark the creation could not take off, found after the company was opened and used:
    // its catalog holds tables, so neither it nor the folder and entry are the creation's.
    ASSERT_TRUE(writeFileAtomically(
        base + u"/acme/Kreiranje.dat"_s,
        toWindows1250(u"Zorvu: kreiranje firme nije završeno.\r\n"_s + catalog + u"\r\n"_s)));

    SyLibClsCompany again;
    const CompanyCreateOutcome retry =
        createNewCompany(d, base, base, QDateTime::currentDateTime(), again);
    EXPECT_EQ(retry.kind, CompanyCreateOutcome::Kind::Refused);
    EXPECT_EQ(retry.userText, u"Baza podataka "_s + catalog + u" već postoji na serveru "_s +
                                  d.server + u"! Firma nije kreirana."_s);
    EXPECT_TRUE(QFileInfo::exists(base + u"/acme/Details.stf"_s));
    EXPECT_EQ(listIn(base).size(), 1u);
    EXPECT_TRUE(catalogExists(*pg, catalog));
    dropCatalog(*pg, catalog);
}
