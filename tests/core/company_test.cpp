/*
 * Tests SyLibClsCompany against real files in temporary folders: the company header Details.stf,
 * the company list Recents.dat with its dated back-ups, and the file rights and read failures they
 * share with the options and password files. One object holds both the current company and the
 * list. GetFirma fills the company's properties from the header, AddRecentFile appends them to the
 * parallel CompanyRecent lists, and WriteRecentFile puts those lists on disk. Written files are
 * mostly compared byte for byte or read back through a second object, so that memory cannot hide
 * what the disk lacks.
 */
#include <core/engine/appservices.h>
#include <core/engine/inifile.h>
#include <core/engine/passwords.h>
#include <core/engine/recents.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/textfiles.h>
#include <core/engine/workstationoptions.h>

#include <support/testsupport.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// The date is captured by value, so the clock stays valid after this call returns. It pins what
// the class derives from today: the year of a new header and the date in a back-up's name.
SyLibClsCompany::Clock fixedDay(int y, int m, int d)
{
    return [=] { return QDate(y, m, d); };
}

// The last line gets its CR LF too, so {"A", "B"} becomes "A\r\nB\r\n" and no lines give no bytes.
// Text goes through Windows-1250, which makes comparisons with it a check of the encoding as well.
QByteArray crlf(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += toWindows1250(l) + "\r\n";
    return out;
}

// Builds the full text expected of a header made from nothing. Only name, path, provider and year
// vary; the result is compared byte for byte, so the order of keys here is part of the check.
QStringList newHeaderLines(const QString &name, const QString &path, const QString &provider,
                           const QString &year)
{
    QStringList lines = {u"[FIRMA]"_s, u"Firma_Naz="_s + name, u"Firma_Path="_s + path,
                         u"Firma_Provider="_s + provider};
    // A new company has no values for these, yet each key is still written, as "Firma_Oib=" with
    // nothing after the sign.
    for (const char16_t *key :
         {u"Firma_DataSource", u"Firma_InitCatalog", u"Firma_UserName", u"Firma_Password",
          u"Firma_Arhiva",     u"Firma_Opi",         u"Firma_Uli",      u"Firma_Drz",
          u"Firma_Ptt",        u"Firma_Mje",         u"Firma_Tel",      u"Firma_Fax",
          u"Firma_Ban",        u"Firma_Rac",         u"Firma_Bic",      u"Firma_Iban",
          u"Firma_Oib",        u"Firma_Mbr",         u"Firma_PdvId",    u"Firma_Sdj",
          u"Firma_Mail",       u"Firma_Web",         u"Firma_Orac",     u"Firma_Pdv",
          u"Firma_Npu"})
        lines.append(QString::fromUtf16(key) + u'=');
    const QString first = u"01.01."_s + year;
    const QString last = u"31.12."_s + year;
    // The business year and the booking period start out with the same bounds: year 2026 gives
    // 01.01.2026 and 31.12.2026 in both sections.
    lines << u"[GODINA]"_s << u"Godina="_s + year << u"GodinaRazdobljeOd="_s + first
          << u"GodinaRazdobljeDo="_s + last << u"[RAZDOBLJEKNJIZENJA]"_s
          << u"RazdobljeOd="_s + first << u"RazdobljeDo="_s + last << u"[VERSION]"_s << u"Number="_s
          << u"[BACKUP]"_s << u"BckDate="_s << u"BckFile="_s;
    return lines;
}

TEST(CompanyHeader, get_firma_creates_a_missing_header_with_this_years_dates_in_key_order)
{
    zorvu::test::TempHome home;
    // A never-used object writes "ACCESS" and its previous folder; a closed one writes both
    // empty.
    for (const bool closed : {false, true}) {
        const QString dir = home.file(closed ? u"closed"_s : u"fresh"_s);
        ASSERT_TRUE(QDir().mkpath(dir));
        SyLibClsCompany c(fixedDay(2026, 5, 10));
        c.CompanyPath = u"/old/place"_s;
        if (closed)
            c.CloseFirma();
        ASSERT_TRUE(c.GetFirma(dir, u"Acme"_s));

        const QString provider = closed ? QString() : u"ACCESS"_s;
        EXPECT_EQ(zorvu::test::readFileBytes(dir + u"/Details.stf"_s),
                  crlf(newHeaderLines(u"Acme"_s, closed ? QString() : u"/old/place"_s, provider,
                                      u"2026"_s)))
            << closed;
        EXPECT_EQ(c.CompanyNaz, u"Acme"_s);
        // The file keeps the folder the object had before, while the property takes the folder
        // just opened. The path in memory therefore comes from the argument and not from
        // Firma_Path.
        EXPECT_EQ(c.CompanyPath, dir);
        EXPECT_EQ(c.CompanyProvider, provider);
        EXPECT_EQ(c.CompanyGod, u"2026"_s);
        EXPECT_EQ(c.CompanyGodROd, u"01.01.2026"_s);
        EXPECT_EQ(c.CompanyRDo, u"31.12.2026"_s);
        EXPECT_EQ(c.CompanyRecentNazOpen, u"Acme"_s);
    }
}

TEST(CompanyHeader, reads_a_hand_written_header_case_blind_cut_at_749_and_empties_missing_keys)
{
    zorvu::test::TempHome home;
    const QString longValue(800, u'x');
    // Sections and keys are spelled in mixed case, and the Firma_Oib line has blanks around the
    // sign and at its end, which must not reach the value. Firma_Path is present only to show that
    // it is ignored in favour of the folder passed in.
    const QStringList lines = {u"[firma]"_s,
                               u"FIRMA_NAZ=Beta Čakovec d.o.o."_s,
                               u"firma_Oib = 12345678901 "_s,
                               u"Firma_opi="_s + longValue,
                               u"Firma_Path=/not/read"_s,
                               u"[Godina]"_s,
                               u"GODINA=2025"_s,
                               u"[razdobljeknjizenja]"_s,
                               u"razdobljeod=01.03.2025"_s};
    ASSERT_TRUE(writeFileAtomically(home.file(u"DETAILS.STF"_s), crlf(lines)));

    SyLibClsCompany c(fixedDay(2026, 1, 1));
    // These values are set so that the read has something to clear. The year section exists but
    // lacks its start date, so CompanyGodROd must be emptied even though CompanyGod is read from
    // the same section.
    c.CompanyProvider = u"MSSQL"_s;
    c.CompanyUli = u"Stara 1"_s;
    c.CompanyGodROd = u"01.01.2020"_s;
    c.CompanyRecentNazOpen = u"old"_s;
    ASSERT_TRUE(c.GetFirma(home.path(), u"Beta"_s));

    EXPECT_EQ(c.CompanyNaz, u"Beta Čakovec d.o.o."_s);
    EXPECT_EQ(c.CompanyOib, u"12345678901"_s);
    // Of the 800 characters in the file the first 749 remain; the rest is dropped without an
    // error.
    EXPECT_EQ(c.CompanyOpi, longValue.left(749));
    EXPECT_EQ(c.CompanyGod, u"2025"_s);
    EXPECT_EQ(c.CompanyROd, u"01.03.2025"_s);
    EXPECT_EQ(c.CompanyPath, home.path());
    EXPECT_EQ(c.CompanyRecentNazOpen, u"Beta"_s);
    // Keys the file lacks empty their property instead of keeping the old value.
    EXPECT_EQ(c.CompanyProvider, QString());
    EXPECT_EQ(c.CompanyUli, QString());
    EXPECT_EQ(c.CompanyGodROd, QString());
    // The header was found under its other spelling: no second file was made.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{u"DETAILS.STF"_s});
}

TEST(CompanyHeader, partial_writers_change_only_their_section_and_failed_writes_are_reported)
{
    zorvu::test::TempHome home;
    SyLibClsCompany c(fixedDay(2026, 1, 1));
    ASSERT_TRUE(c.GetFirma(home.path(), u"Acme"_s));
    // This line belongs to no key the class knows. It must survive both section writes below, so a
    // writer may not rebuild the file from its own properties alone.
    ASSERT_TRUE(appendToFile(home.file(u"Details.stf"_s), "log line kept\r\n"));

    // Four properties change, but only the year and back-up sections are written. The new name and
    // the new booking period must stay in memory.
    c.CompanyNaz = u"Changed in memory"_s;
    c.CompanyGod = u"2027"_s;
    c.CompanyROd = u"01.02.2027"_s;
    c.CompanyBckFile = u"/backups/a.bak"_s;
    ASSERT_TRUE(c.WriteFirmaGodina(home.path()));
    ASSERT_TRUE(c.WriteFirmaBackup(home.path()));

    // A second object reads the file afresh: the year is 2027 and the back-up file is set, while
    // the name is still Acme and the period still starts on 01.01.2026.
    SyLibClsCompany r;
    ASSERT_TRUE(r.GetFirma(home.path(), u"Acme"_s));
    EXPECT_EQ(r.CompanyNaz, u"Acme"_s);
    EXPECT_EQ(r.CompanyGod, u"2027"_s);
    EXPECT_EQ(r.CompanyROd, u"01.01.2026"_s);
    EXPECT_EQ(r.CompanyBckFile, u"/backups/a.bak"_s);
    EXPECT_TRUE(
        zorvu::test::readFileBytes(home.file(u"Details.stf"_s)).contains("log line kept\r\n"));

    // The writers do not create folders. GetFirma, which makes a missing header, must report
    // failure here as well.
    const QString missing = home.file(u"no/such/folder"_s);
    EXPECT_FALSE(c.WriteFirma(missing));
    EXPECT_FALSE(c.WriteFirmaRazdoblje(missing));
    EXPECT_FALSE(SyLibClsCompany().GetFirma(missing, u"X"_s));
}

TEST(CompanyHeader, a_value_that_would_split_its_line_writes_nothing)
{
    zorvu::test::TempHome home;
    SyLibClsCompany c(fixedDay(2026, 1, 1));
    ASSERT_TRUE(c.GetFirma(home.path(), u"Acme"_s));
    const QByteArray before = zorvu::test::readFileBytes(home.file(u"Details.stf"_s));

    // Written as it stands, this name would put a second line, "X=1", into the section. The whole
    // write is refused with a message naming the key, the bytes stay the same, and a read of key X
    // finds nothing.
    c.CompanyNaz = u"Acme\r\nX=1"_s;
    const Status refused = c.WriteFirma(home.path());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().userText,
              u"Podatak \"Firma_Naz\" ne smije sadržavati prijelom retka."_s);
    EXPECT_EQ(zorvu::test::readFileBytes(home.file(u"Details.stf"_s)), before);
    EXPECT_EQ(sy_util::ReadIniValue(u"FIRMA"_s, u"X"_s, home.file(u"Details.stf"_s)), QString());

    c.CompanyNaz = u"Acme"_s;
    c.CompanyPassword = u"tajna€✓"_s; // the euro sign fits the code page, the tick does not
    // A character outside Windows-1250 is refused like a line break, instead of being stored as
    // something else that would later read back as a different password.
    EXPECT_FALSE(c.WriteFirma(home.path()));
    EXPECT_EQ(zorvu::test::readFileBytes(home.file(u"Details.stf"_s)), before);
}

TEST(CompanyHeader, close_firma_empties_everything_but_the_open_list_name)
{
    zorvu::test::TempHome home;
    SyLibClsCompany c;
    ASSERT_TRUE(c.GetFirma(home.path(), u"Acme"_s));
    c.CompanyRecentNaz = {u"Acme"_s};
    c.CompanyRecentDef = {u"1"_s};
    ASSERT_TRUE(c.CloseFirma());
    EXPECT_EQ(c.CompanyNaz, QString());
    EXPECT_EQ(c.CompanyPath, QString());
    // Closing leaves the provider empty and does not restore the "ACCESS" of a new object. The
    // first header test relies on this difference.
    EXPECT_EQ(c.CompanyProvider, QString());
    EXPECT_EQ(c.CompanyGod, QString());
    EXPECT_TRUE(c.CompanyRecentNaz.isEmpty());
    EXPECT_TRUE(c.CompanyRecentDef.isEmpty());
    // The name opened from the list is the one property checked here that outlives closing.
    EXPECT_EQ(c.CompanyRecentNazOpen, u"Acme"_s);
}

// The services create the current company themselves, without any header being opened, so it shows
// the defaults of a new object. Shutting them down must leave the pointer empty.
TEST(CompanyHeader, process_services_hold_an_empty_current_company)
{
    zorvu::test::TestServices services;
    ASSERT_TRUE(app().CurrentCompany);
    EXPECT_EQ(app().CurrentCompany->CompanyNaz, QString());
    EXPECT_EQ(app().CurrentCompany->CompanyProvider, u"ACCESS"_s);
    app().shutDownServices();
    EXPECT_FALSE(app().CurrentCompany);
}

// --- company list ---

QStringList block(int n, const QString &name, const QString &def = QString(),
                  const QString &path = QString())
{
    // COMPANYDEF has to stay the last line, because the case without a default mark is made by
    // removing the last element. A def of "1" marks the default entry, and an empty one leaves it
    // unmarked.
    return {u"[RECENT%1]"_s.arg(n),      u"COMPANYNAZ="_s + name, u"COMPANYPATH="_s + path,
            u"COMPANYPROVIDER=ACCESS"_s, u"COMPANYDATASOURCE="_s, u"COMPANYINITCATALOG="_s,
            u"COMPANYUSERNAME="_s,       u"COMPANYPASSWORD="_s,   u"COMPANYARHIVA=0"_s,
            u"COMPANYDEF="_s + def};
}

// One list file and what must be read from it. An empty fileName means that no file is written at
// all, and names and paths are parallel, with one element for each entry that remains.
struct ListCase
{
    const char *what;
    QString fileName;
    QStringList lines;
    QStringList names;
    QStringList paths;
    QString defaultName;
};

TEST(CompanyList, reads_every_shape_of_list_file)
{
    // A complete block minus its COMPANYDEF line. The reader must end this entry at the next
    // section heading, or B's default mark would be credited to A.
    const QStringList withoutDef = [] {
        QStringList b = block(1, u"A"_s, QString(), u"/a"_s);
        b.removeLast();
        return b;
    }();
    // Positions follow the blocks: a nameless block between A and C gives "A", "", "C", so C keeps
    // index 2, whereas a nameless block at the end is dropped and leaves just "A". Unlike the
    // header, the list matches keys by exact case, so "companynaz=lower" is passed over, and
    // "COMPANYNAZ =X" yields "=X" where the header reader would trim around the sign.
    const std::vector<ListCase> cases = {
        {"no file", QString(), {}, {}, {}, QString()},
        {"nameless block between named ones stays an empty element",
         u"Recents.dat"_s,
         block(1, u"A"_s) + block(2, QString()) + block(3, u"C"_s),
         {u"A"_s, QString(), u"C"_s},
         {QString(), QString(), QString()},
         QString()},
        {"nameless block at the end leaves no element",
         u"Recents.dat"_s,
         block(1, u"A"_s) + block(2, QString()),
         {u"A"_s},
         {QString()},
         QString()},
        {"blank before the equals sign stays in the value",
         u"Recents.dat"_s,
         {u"[RECENT1]"_s, u"COMPANYNAZ =X"_s, u"COMPANYDEF=1"_s},
         {u"=X"_s},
         {QString()},
         u"=X"_s},
        {"first of two defaults wins",
         u"Recents.dat"_s,
         block(1, u"A"_s) + block(2, u"B"_s, u"1"_s) + block(3, u"C"_s, u"1"_s),
         {u"A"_s, u"B"_s, u"C"_s},
         {QString(), QString(), QString()},
         u"B"_s},
        {"block without COMPANYDEF does not swallow the next",
         u"Recents.dat"_s,
         withoutDef + block(2, u"B"_s, u"1"_s),
         {u"A"_s, u"B"_s},
         {u"/a"_s, QString()},
         u"B"_s},
        {"keys are case-sensitive, blanks trimmed, file name case-blind",
         u"RECENTS.DAT"_s,
         {u"[RECENT1]"_s, u"companynaz=lower"_s, u"COMPANYNAZ=  Čakovec  "_s,
          u"COMPANYPATH=\\\\srv\\firme"_s, u"COMPANYDEF=1"_s},
         {u"Čakovec"_s},
         {u"\\\\srv\\firme"_s},
         u"Čakovec"_s},
    };
    for (const ListCase &tc : cases) {
        zorvu::test::TempHome home;
        if (!tc.fileName.isEmpty()) {
            ASSERT_TRUE(writeFileAtomically(home.file(tc.fileName), crlf(tc.lines)));
        }
        SyLibClsCompany c;
        // Reading replaces the list in memory and does not add to it. That holds for the case
        // without a file too, which counts as success with an empty list.
        c.CompanyRecentNaz = {u"stale"_s};
        ASSERT_TRUE(c.ReadRecentFile(home.path())) << tc.what;
        EXPECT_EQ(c.CompanyRecentNaz, tc.names) << tc.what;
        EXPECT_EQ(c.CompanyRecentPath, tc.paths) << tc.what;
        // The default marks must be as many as the names even when a block has no COMPANYDEF,
        // since entries are matched across the lists by index.
        EXPECT_EQ(c.CompanyRecentDef.size(), tc.names.size()) << tc.what;
        EXPECT_EQ(c.Company_Recent_Default(home.path()), tc.defaultName) << tc.what;
    }
}

// The file holds a nameless block on purpose: a plain comparison of names would find the empty
// name there. Beta stands behind that block, so the search must also go on past it.
TEST(CompanyList, name_look_up_is_exact_and_never_finds_an_empty_name)
{
    zorvu::test::TempHome home;
    ASSERT_TRUE(
        writeFileAtomically(home.file(u"Recents.dat"_s),
                            crlf(block(1, u"Acme"_s) + block(2, QString()) + block(3, u"Beta"_s))));
    SyLibClsCompany c;
    EXPECT_TRUE(c.Company_Recent_Naz_Found(home.path(), u"Acme"_s));
    EXPECT_TRUE(c.Company_Recent_Naz_Found(home.path(), u"Beta"_s));
    EXPECT_FALSE(c.Company_Recent_Naz_Found(home.path(), u"acme"_s));
    EXPECT_FALSE(c.Company_Recent_Naz_Found(home.path(), QString()));
}

TEST(CompanyList, writes_ten_lines_per_entry_and_reads_them_back)
{
    zorvu::test::TempHome home;
    SyLibClsCompany c;
    c.CompanyNaz = u"Žuta d.o.o."_s;
    c.CompanyPath = u"{App.Path}/Zuta"_s;
    c.CompanyProvider = u"MSSQL"_s;
    c.CompanyDataSource = u"srv:5432"_s;
    c.CompanyInitCatalog = u"zuta"_s;
    c.CompanyUserName = u"u"_s;
    c.CompanyPassword = u"p w"_s;
    ASSERT_TRUE(c.AddRecentFile(QString()));
    // Only the name changes between the two calls, so the second entry repeats the path, provider
    // and login of the first. AddRecentFile takes whatever the properties hold at that moment.
    c.CompanyNaz = u"Beta"_s;
    ASSERT_TRUE(c.AddRecentFile(QString()));
    // The mark is set straight in the parallel list. Index 1 is the second entry, which is written
    // as [RECENT2] because block numbers start at 1.
    c.CompanyRecentDef[1] = u"1"_s;
    ASSERT_TRUE(c.WriteRecentFile(home.path()));

    // Values that were never set still get their line, and the {App.Path} placeholder is stored as
    // text without being replaced by a folder.
    const QStringList expected = {u"[RECENT1]"_s,
                                  u"COMPANYNAZ=Žuta d.o.o."_s,
                                  u"COMPANYPATH={App.Path}/Zuta"_s,
                                  u"COMPANYPROVIDER=MSSQL"_s,
                                  u"COMPANYDATASOURCE=srv:5432"_s,
                                  u"COMPANYINITCATALOG=zuta"_s,
                                  u"COMPANYUSERNAME=u"_s,
                                  u"COMPANYPASSWORD=p w"_s,
                                  u"COMPANYARHIVA="_s,
                                  u"COMPANYDEF="_s,
                                  u"[RECENT2]"_s,
                                  u"COMPANYNAZ=Beta"_s,
                                  u"COMPANYPATH={App.Path}/Zuta"_s,
                                  u"COMPANYPROVIDER=MSSQL"_s,
                                  u"COMPANYDATASOURCE=srv:5432"_s,
                                  u"COMPANYINITCATALOG=zuta"_s,
                                  u"COMPANYUSERNAME=u"_s,
                                  u"COMPANYPASSWORD=p w"_s,
                                  u"COMPANYARHIVA="_s,
                                  u"COMPANYDEF=1"_s};
    EXPECT_EQ(zorvu::test::readFileBytes(home.file(u"Recents.dat"_s)), crlf(expected));

    SyLibClsCompany r;
    ASSERT_TRUE(r.ReadRecentFile(home.path()));
    EXPECT_EQ(r.CompanyRecentNaz, (QStringList{u"Žuta d.o.o."_s, u"Beta"_s}));
    EXPECT_EQ(r.CompanyRecentPassword, (QStringList{u"p w"_s, u"p w"_s}));
    EXPECT_EQ(r.Company_Recent_Default(home.path()), u"Beta"_s);
}

TEST(CompanyList, keeps_the_first_list_of_the_day_as_dated_back_up)
{
    zorvu::test::TempHome home;
    const QByteArray original = crlf(block(1, u"Old"_s));
    ASSERT_TRUE(writeFileAtomically(home.file(u"Recents.dat"_s), original));

    // The fixed day names the back-up: 31 December 2024 gives Recents20241231.dat.
    SyLibClsCompany c(fixedDay(2024, 12, 31));
    c.CompanyRecentNaz = {u"New1"_s};
    ASSERT_TRUE(c.WriteRecentFile(home.path()));
    EXPECT_EQ(zorvu::test::readFileBytes(home.file(u"Recents20241231.dat"_s)), original);

    // By now the list on disk holds New1. A second back-up on the same day would replace the
    // original with it, so the existing dated file must be left alone.
    c.CompanyRecentNaz = {u"New2"_s};
    ASSERT_TRUE(c.WriteRecentFile(home.path()));
    EXPECT_EQ(zorvu::test::readFileBytes(home.file(u"Recents20241231.dat"_s)), original);
    SyLibClsCompany r;
    ASSERT_TRUE(r.ReadRecentFile(home.path()));
    EXPECT_EQ(r.CompanyRecentNaz, QStringList{u"New2"_s});
    // The full folder listing also shows that the writes left no other file behind.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files),
              (QStringList{u"Recents.dat"_s, u"Recents20241231.dat"_s}));
}

TEST(CompanyList, refuses_line_breaks_and_reports_a_failed_write_leaving_the_list_intact)
{
    zorvu::test::TempHome home;
    const QByteArray original = crlf(block(1, u"Old"_s));
    ASSERT_TRUE(writeFileAtomically(home.file(u"Recents.dat"_s), original));

    // A lone LF and a lone CR are tried separately, since either one would break the ten-line
    // layout.
    for (const QString &bad : {u"two\nlines"_s, u"cr\rhere"_s}) {
        SyLibClsCompany c;
        c.CompanyNaz = u"A"_s;
        c.CompanyPassword = bad;
        // Adding happens in memory only; it is the write that must fail, before the file or its
        // contents are touched.
        c.AddRecentFile(QString());
        EXPECT_FALSE(c.WriteRecentFile(home.path()));
        EXPECT_EQ(zorvu::test::readFileBytes(home.file(u"Recents.dat"_s)), original);
    }
    // The list's own writer names the value it refuses.
    SyLibClsCompany nul;
    nul.CompanyNaz = u"A"_s;
    nul.CompanyUserName = u"sa"_s + QChar(u'\0');
    nul.AddRecentFile(QString());
    const Status refused = writeRecentList(nul, home.path());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().userText,
              u"Podatak \"COMPANYUSERNAME\" sadrži nedozvoljeni znak NUL."_s);
    EXPECT_EQ(zorvu::test::readFileBytes(home.file(u"Recents.dat"_s)), original);

    SyLibClsCompany c;
    c.CompanyRecentNaz = {u"A"_s};
    EXPECT_FALSE(c.WriteRecentFile(home.file(u"no/such/folder"_s)));
}

// Every file that holds a login or a password is its owner's alone after a write, also when
// an older program or a copy left it readable by everybody.
TEST(OwnerOnlyFiles, files_holding_a_login_or_password_are_written_0600_even_when_they_were_wider)
{
    zorvu::test::TempHome home;
    constexpr QFileDevice::Permissions wide = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther;
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Owner, group and others; the "user" flags only repeat what applies to the caller.
    const auto rights = [](const QString &path) {
        // Qt reports the caller's own rights in separate bits. For a 0600 file owned by the caller
        // the value is 0x6600; the mask removes 0x0600 and leaves 0x6000, which equals ownerOnly.
        return QFile::permissions(path) & QFileDevice::Permissions(0x7077);
    };
    // Widening comes after the write, so the rights the writer chose cannot hide a failure. The
    // last check confirms that the file really is readable by group and others before the code
    // under test runs. A failed ASSERT leaves only this lambda, but still fails the test.
    const auto leaveWide = [&](const QString &name, const QByteArray &bytes) {
        ASSERT_TRUE(writeFileAtomically(home.file(name), bytes));
        ASSERT_TRUE(QFile::setPermissions(home.file(name), wide));
        ASSERT_EQ(rights(home.file(name)), wide);
    };

    // The first file becomes the back-up of 31 December 2024 during the write. The second is an
    // older back-up that no write replaces, yet its rights must be narrowed as well.
    leaveWide(u"Recents.dat"_s, crlf(block(1, u"Old"_s)));
    leaveWide(u"Recents20230101.dat"_s, crlf(block(1, u"Older"_s)));
    SyLibClsCompany list(fixedDay(2024, 12, 31));
    // Only some of the parallel lists are filled; the writer must accept the others being empty.
    list.CompanyRecentNaz = {u"Server"_s};
    list.CompanyRecentProvider = {u"MSSQL"_s};
    list.CompanyRecentUserName = {u"ivo"_s};
    list.CompanyRecentPassword = {u"tajna"_s};
    ASSERT_TRUE(list.WriteRecentFile(home.path()));

    leaveWide(u"Options.dat"_s, "[EMAIL]\r\nEmail_Server_Password=tajna\r\n");
    WorkstationOptions options = sy_util::LoadOptions(home.path());
    // Changing a single option is enough: the file also holds the mail password, so any write to
    // it has to narrow the rights.
    options.OptLbar = 0;
    ASSERT_TRUE(sy_util::WriteOption(options, u"Lbar"_s, home.path()));

    leaveWide(u"Details.stf"_s, "[FIRMA]\r\nFirma_Naz=Server\r\n");
    SyLibClsCompany header;
    header.CompanyNaz = u"Server"_s;
    header.CompanyUserName = u"ivo"_s;
    ASSERT_TRUE(header.WriteFirma(home.path()));

    leaveWide(u"AdminPassword.dat"_s, "old\n");
    ASSERT_TRUE(SetBuiltInAdminPassword(home.path(), u"nova"_s));

    for (const QString &name :
         {u"Recents.dat"_s, u"Recents20241231.dat"_s, u"Recents20230101.dat"_s, u"Options.dat"_s,
          u"Details.stf"_s, u"AdminPassword.dat"_s})
        EXPECT_EQ(rights(home.file(name)), ownerOnly) << name.toStdString();
    // The back-up still begins with the old entry, so narrowing its rights did not cost its
    // contents.
    EXPECT_TRUE(zorvu::test::readFileBytes(home.file(u"Recents20241231.dat"_s))
                    .startsWith("[RECENT1]\r\nCOMPANYNAZ=Old"));
}

// A header, list, options or password file the system cannot even look at (here a link that
// ends in itself) may well be there: it is never taken for a missing file that is then made
// anew in its place. Each says which file could not be read, and the link stays as it was.
TEST(WholeFileReads, a_file_that_cannot_be_looked_at_is_never_taken_for_a_missing_one)
{
    zorvu::test::TempHome home;
    // The target is the bare file name, which the system resolves within the link's own folder, so
    // the link leads back to itself and following it ends in an error. Qt's existence check
    // answers false for such a link just as for a missing file, which is why the two are easily
    // confused.
    const auto loop = [&](const QString &name) {
        const QString path = home.file(name);
        EXPECT_TRUE(QFile::link(name, path));
        return path;
    };
    const auto unread = [](const QString &path) {
        return u"Datoteku "_s + path + u" nije moguće pročitati."_s;
    };
    // A new file put in the link's place would no longer be a symbolic link, so this notices a
    // replacement even when the call reported failure.
    const auto stillLoop = [&](const QString &name) {
        const QString path = home.file(name);
        EXPECT_TRUE(QFileInfo(path).isSymLink()) << name.toStdString();
        EXPECT_EQ(QFileInfo(path).symLinkTarget(), path) << name.toStdString();
    };

    const QString header = loop(u"Details.stf"_s);
    SyLibClsCompany company;
    // GetFirma would normally create a header it does not find. Here it must fail, name the file
    // and leave the object without a company name.
    const Status got = company.GetFirma(home.path(), u"Acme"_s);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.failure().userText, unread(header));
    EXPECT_TRUE(company.CompanyNaz.isEmpty());
    stillLoop(u"Details.stf"_s);

    const QString list = loop(u"Recents.dat"_s);
    // A missing list reads as success with no entries, so only this failure tells the caller that
    // a list may exist.
    const Status listed = company.ReadRecentFile(home.path());
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.failure().userText, unread(list));
    stillLoop(u"Recents.dat"_s);

    const QString options = loop(u"Options.dat"_s);
    // LoadOptions returns the options themselves, so a read failure comes back through the
    // optional status argument.
    Status optionsRead;
    (void)sy_util::LoadOptions(home.path(), &optionsRead);
    ASSERT_FALSE(optionsRead);
    EXPECT_EQ(optionsRead.failure().userText, unread(options));
    // Setting one key needs the rest of the file first. When that read fails nothing may be
    // written, and the message gives the outcome followed by the reason.
    const Status written =
        sy_util::WriteIniValue(u"OPTIONS"_s, u"CopyFilePath"_s, u"/x"_s, options);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.failure().userText, u"Postavka nije spremljena.\r\n"_s + unread(options));
    stillLoop(u"Options.dat"_s);

    const QString password = loop(u"AdminPassword.dat"_s);
    const Result<QString> hash = readBuiltInAdminPasswordHash(home.path());
    ASSERT_FALSE(hash);
    EXPECT_EQ(hash.failure().userText, unread(password));
    stillLoop(u"AdminPassword.dat"_s);
}

// A pipe under a header's name, in a folder the user browsed to, is said as a file not read:
// the opening never waits for a writer that will not come.
TEST(WholeFileReads, a_pipe_under_a_files_name_is_refused_without_waiting)
{
    zorvu::test::TempHome home;
    const QString header = home.file(u"Details.stf"_s);
    // The pipe has rights 0600, so its owner may read it and the refusal cannot be down to
    // permissions. An ordinary open for reading would block until a writer appeared, so a mistake
    // here shows as a test that hangs.
    ASSERT_EQ(::mkfifo(QFile::encodeName(header).constData(), 0600), 0);
    SyLibClsCompany company;
    const Status got = company.GetFirma(home.path(), u"Acme"_s);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.failure().userText, u"Datoteku "_s + header + u" nije moguće pročitati."_s);
    EXPECT_TRUE(company.CompanyNaz.isEmpty());
}

} // namespace
