/*
 * Drives CompanyOpening from the saved company list to an open database, with hooks standing in
 * for the company dialog, the login and the refresh. An opening picks the default entry or asks
 * the dialog, reads the header file Details.stf, opens the database, and then runs the login and
 * the refresh; a failure at any of these steps must leave no current company and a closed
 * database. The tests read the result from the shared TestServices: its messages, its current
 * company, its databases and the error log. The later tests check how connection settings are
 * derived from an entry.
 */
#include <core/engine/appservices.h>
#include <core/engine/companyopening.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/textfiles.h>

#include <support/faultdisk.h>
#include <support/smalldisk.h>
#include <support/testsupport.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// Builds an entry for the file engine. The data source is joined with a backslash on purpose, as
// the list holds such paths, and def set to "1" marks the entry opened without asking the dialog.
CompanyEntry fileEntry(const QString &name, const QString &folder, const QString &def = QString())
{
    return {name,      folder, u"ACCESS"_s, folder + u"\\VORAK.MDB"_s, QString(), QString(),
            QString(), u"0"_s, def};
}

// Despite its name it serves both engines, since the provider is a parameter. The default mark
// stays empty, so such an entry is not opened by itself.
CompanyEntry server(const QString &name, const QString &path, const QString &provider,
                    const QString &source, const QString &catalog = QString(),
                    const QString &user = QString(), const QString &password = QString())
{
    return {name, path, provider, source, catalog, user, password, u"0"_s, QString()};
}

// The ASSERT ends just this helper and not the calling test, and it needs a function that returns
// void.
void writeList(const QString &folder, const std::vector<CompanyEntry> &entries)
{
    SyLibClsCompany list;
    setCompanyEntries(list, entries);
    ASSERT_TRUE(list.WriteRecentFile(folder));
}

// The hooks keep a reference to this object, so it has to outlive the CompanyOpening that carries
// them.
struct Counters
{
    int dialogs = 0;
    int logins = 0;
    int refreshes = 0;
};

// Without a dialogAnswer the dialog hook returns no entry, which stands for a cancelled dialog. A
// loginResult of false stands for a refused login.
CompanyOpening::Hooks countingHooks(Counters &c, std::optional<CompanyEntry> dialogAnswer = {},
                                    bool loginResult = true)
{
    CompanyOpening::Hooks h;
    h.chooseCompany = [&c, dialogAnswer](const QString &) {
        ++c.dialogs;
        return dialogAnswer;
    };
    h.login = [&c, loginResult] {
        ++c.logins;
        return loginResult;
    };
    h.refresh = [&c] { ++c.refreshes; };
    return h;
}

// Opens the list's default entry, which must fail with the one opening message: its lines,
// empty when anything else happened.
QStringList failedOpeningLines(zorvu::test::TestServices &t, Counters &c)
{
    // The messages must be empty on entry, because the single message demanded below is counted
    // over everything shown since t was made or last cleared.
    CompanyOpening opening(countingHooks(c));
    EXPECT_FALSE(opening.chooseCompany(true));
    const auto &shown = t.messages().shown;
    EXPECT_EQ(shown.size(), 1u) << t.messages().prompts().join(u'|').toStdString();
    if (shown.size() != 1u)
        return {};
    EXPECT_EQ(shown[0].buttons, 48);
    const QStringList lines = shown[0].prompt.split(u"\r\n"_s);
    EXPECT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.value(0), u"OTVARANJE BAZE PODATAKA NIJE USPJELO!!!"_s);
    EXPECT_EQ(c.logins, 0) << "the login's own error text never stands in for the cause";
    EXPECT_EQ(c.refreshes, 0);
    EXPECT_TRUE(t.services().CurrentCompany->CompanyNaz.isEmpty());
    return lines.size() == 5 ? lines : QStringList();
}

// The log is written in Windows-1250, so its bytes are converted before Croatian letters can be
// compared.
QString errorLog(zorvu::test::TestServices &t)
{
    return fromWindows1250(
        zorvu::test::readFileBytes(QDir(t.programFolder()).filePath(u"ERRORLOG.TXT"_s)));
}

} // namespace

TEST(CompanyOpening, default_company_opens_at_first_activation_and_later_choices_ask_the_dialog)
{
    zorvu::test::TestServices t;
    const QString folder = t.programFolder() + u"/acme"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    // The default entry is second in the list, so opening Acme shows that the mark decides and not
    // the order.
    writeList(t.programFolder(), {fileEntry(u"Beta"_s, t.programFolder() + u"/beta"_s),
                                  fileEntry(u"Acme"_s, folder, u"1"_s)});
    Counters c;
    CompanyOpening opening(countingHooks(c));

    ASSERT_TRUE(opening.chooseCompany(true));
    EXPECT_EQ(c.dialogs, 0);
    EXPECT_EQ(c.logins, 1);
    EXPECT_EQ(c.refreshes, 1);
    EXPECT_EQ(t.services().CurrentCompany->CompanyNaz, u"Acme"_s);
    // The folder was empty before, so the opening itself made the header file, and the database
    // file checked below too.
    EXPECT_TRUE(QFileInfo::exists(folder + u"/Details.stf"_s));
    ASSERT_TRUE(t.services().CompanyDatabase->isOpen());
    // Both paths are resolved first, so a link in the temporary folder or another spelling of the
    // same path makes no difference.
    EXPECT_EQ(
        QFileInfo(t.services().CompanyDatabase->Connection().databaseName()).canonicalFilePath(),
        QFileInfo(folder + u"/VORAK.MDB"_s).canonicalFilePath());

    // A later choice closes the open company after the confirmation and always asks the
    // dialog; cancelling it leaves no company.
    t.answer({1});
    // The queued answer 1 accepts the confirmation, and the hook then gives no entry. The company
    // is closed before the dialog is asked, which is why cancelling does not bring Acme back.
    EXPECT_FALSE(opening.chooseCompany(false));
    EXPECT_EQ(c.dialogs, 1);
    EXPECT_EQ(t.messages().prompts(),
              QStringList{u"Ova operacija će zatvoriti trenutno otvorenu firmu!"_s});
    EXPECT_TRUE(t.services().CurrentCompany->CompanyNaz.isEmpty());
    EXPECT_FALSE(t.services().CompanyDatabase->isOpen());
}

TEST(CompanyOpening, the_chosen_entry_opens_even_when_another_entry_has_its_name)
{
    zorvu::test::TestServices t;
    const CompanyEntry first = fileEntry(u"Dvojnik"_s, t.programFolder() + u"/prva"_s);
    const CompanyEntry second = fileEntry(u"Dvojnik"_s, t.programFolder() + u"/druga"_s);
    // Neither entry carries the default mark, so even a first activation has to ask the dialog.
    writeList(t.programFolder(), {first, second});
    Counters c;
    CompanyOpening opening(countingHooks(c, second));
    ASSERT_TRUE(opening.chooseCompany(true));
    EXPECT_EQ(c.dialogs, 1);
    EXPECT_TRUE(QFileInfo::exists(second.path + u"/VORAK.MDB"_s));
    // A search by name would find the first entry and make its folder; its absence shows that the
    // answer was used as given.
    EXPECT_FALSE(QFileInfo::exists(first.path));
}

TEST(CompanyOpening, refusals_keep_the_open_company)
{
    zorvu::test::TestServices t;
    const CompanyEntry acme = fileEntry(u"Acme"_s, t.programFolder() + u"/acme"_s, u"1"_s);
    writeList(t.programFolder(), {acme});
    Counters c;
    // The hook reads this variable by reference, so the test can switch the state of the forms
    // between calls.
    bool onlySystemForms = true;
    // The dialog would answer with a valid entry here. The count of 0 dialogs at the end therefore
    // shows that both refusals came before the dialog was reached.
    CompanyOpening::Hooks hooks = countingHooks(c, acme);
    hooks.onlySystemFormsOpen = [&] { return onlySystemForms; };
    CompanyOpening opening(hooks);
    ASSERT_TRUE(opening.chooseCompany(true));

    onlySystemForms = false;
    EXPECT_FALSE(opening.chooseCompany(false));
    ASSERT_EQ(t.messages().shown.size(), 1u);
    EXPECT_EQ(
        t.messages().shown[0].prompt,
        u"Zatvorite otvorene forme i ponovo pokrenite ovu operaciju!\r\nPrije pokretanje ove operacije sve forme moraju biti zatvorene!"_s);
    EXPECT_EQ(t.messages().shown[0].buttons, 48);

    onlySystemForms = true;
    t.answer({2}); // Cancel at the confirmation
    EXPECT_FALSE(opening.chooseCompany(false));
    // The message about open forms is still in the list, so the confirmation is the last one
    // shown.
    EXPECT_EQ(t.messages().shown.back().buttons, 33);
    EXPECT_EQ(c.dialogs, 0);
    EXPECT_EQ(t.services().CurrentCompany->CompanyNaz, u"Acme"_s);
    EXPECT_TRUE(t.services().CompanyDatabase->isOpen());
}

// The image and digital-register databases that are open go with their company, whatever its
// settings say by then (the system options switched them off), and so do those of a company a
// failed reopening marked closed.
TEST(CompanyOpening, the_derived_databases_go_with_their_company)
{
    zorvu::test::TestServices t;
    const CompanyEntry acme = fileEntry(u"Acme"_s, t.programFolder() + u"/acme"_s, u"1"_s);
    writeList(t.programFolder(), {acme});
    AppServices &app = t.services();
    Counters c;
    CompanyOpening::Hooks hooks = countingHooks(c);
    // The settings are switched on only during the login, as the real ones become known from the
    // opened company. That the derived databases are open afterwards shows that they are opened
    // after the login hook has run.
    hooks.login = [&app] {
        app.settings.ScfgVorakdimg = 1;
        app.settings.ScfgVorakdreg = 1;
        return true;
    };
    CompanyOpening opening(hooks);
    // Both rounds use the same CompanyOpening. The first ends with no company, so the second can
    // open Acme afresh, and its login switches the settings on again.
    for (const bool markedClosed : {false, true}) {
        SCOPED_TRACE(markedClosed);
        ASSERT_TRUE(opening.chooseCompany(true));
        ASSERT_TRUE(app.ImageDatabase->isOpen());
        ASSERT_TRUE(app.DigitalRegisterDatabase->isOpen());
        app.settings.ScfgVorakdimg = 0;
        app.settings.ScfgVorakdreg = 0;
        if (markedClosed) {
            // Puts the services into the state of a failed reopening: the main database is closed
            // and the name is gone, while the two derived databases are still open. With no
            // company to close, no confirmation is expected and no answer is queued.
            app.CompanyDatabase->Connection_Close();
            app.CurrentCompany->CompanyNaz.clear();
        } else {
            t.answer({1});
        }
        EXPECT_FALSE(opening.chooseCompany(false)) << "the dialog is cancelled";
        EXPECT_FALSE(app.ImageDatabase->isOpen());
        EXPECT_FALSE(app.DigitalRegisterDatabase->isOpen());
    }
}

TEST(CompanyOpening, a_failed_login_leaves_no_company_and_no_refresh)
{
    zorvu::test::TestServices t;
    const CompanyEntry acme = fileEntry(u"Acme"_s, t.programFolder() + u"/acme"_s, u"1"_s);
    writeList(t.programFolder(), {acme});
    Counters c;
    // The empty dialog answer plays no part, as Acme is the default entry; the false makes the
    // login hook refuse.
    CompanyOpening opening(countingHooks(c, {}, false));
    EXPECT_FALSE(opening.chooseCompany(true));
    EXPECT_EQ(c.logins, 1);
    EXPECT_EQ(c.refreshes, 0);
    EXPECT_TRUE(t.services().CurrentCompany->CompanyNaz.isEmpty());
    // The login is reached after the database has opened, so the refusal has to close it again.
    EXPECT_FALSE(t.services().CompanyDatabase->isOpen());
}

TEST(CompanyOpening, an_unreachable_database_is_reported_and_leaves_no_company)
{
    zorvu::test::TestServices t;
    // The test relies on nothing listening on port 1 of the local machine, so the connection is
    // refused without any outside network.
    const CompanyEntry far{u"Daleko"_s,     t.programFolder() + u"/daleko"_s,
                           u"MSSQL"_s,      u"127.0.0.1:1"_s,
                           u"zv_nowhere"_s, u"nobody"_s,
                           u"secret"_s,     u"0"_s,
                           u"1"_s};
    writeList(t.programFolder(), {far});
    Counters c;
    const QStringList lines = failedOpeningLines(t, c);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1], u"Database: MSSQL"_s);
    EXPECT_EQ(lines[2], u"Data source: 127.0.0.1:1"_s);
    EXPECT_EQ(lines[3], u"Init catalog: zv_nowhere"_s);
    // The cause in Croatian; the client library's own words go to the error log only.
    EXPECT_EQ(lines[4],
              u"Server baze podataka 127.0.0.1:1 se ne javlja: provjerite naziv servera i mrežnu "
              u"vezu."_s);
    EXPECT_FALSE(lines.join(u' ').contains(u"secret"_s));
    const QString log = errorLog(t);
    EXPECT_TRUE(log.contains(u"OTVARANJE BAZE PODATAKA NIJE USPJELO!!! MSSQL 127.0.0.1:1"_s))
        << log.toStdString();
    EXPECT_FALSE(log.contains(u"secret"_s));
}

// A server that takes the connection and never answers is reported as one that does not
// answer, well before the user gives up waiting.
TEST(CompanyOpening, a_server_that_never_answers_is_reported_within_eight_seconds)
{
    zorvu::test::TestServices t;
    // Has to stay alive until the opening has failed, since it is what keeps the port taking
    // connections without a reply.
    const zorvu::test::SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    const QString source = u"127.0.0.1:"_s + QString::number(silent.port());
    const CompanyEntry quiet{u"Tiho"_s,      t.programFolder() + u"/tiho"_s,
                             u"MSSQL"_s,     source,
                             u"zv_silent"_s, u"nobody"_s,
                             u"secret"_s,    u"0"_s,
                             u"1"_s};
    writeList(t.programFolder(), {quiet});
    Counters c;
    // Started after the list is written, so the limit covers the opening alone, including any
    // repeated attempt within it.
    QElapsedTimer waited;
    waited.start();
    const QStringList lines = failedOpeningLines(t, c);
    EXPECT_LT(waited.elapsed(), 8000);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[4], u"Server baze podataka "_s + source +
                            u" se ne javlja: provjerite naziv servera i mrežnu vezu."_s);
}

// A server that answers but takes no more links, or refuses the login, is not one that does not
// answer: each says what it is. The server is the test's own, of six links, three of them kept
// for its superusers.
TEST(CompanyOpening, a_full_server_and_a_refused_login_each_say_what_they_are)
{
    ZORVU_REQUIRE_OWN_PG();
    zorvu::test::OwnPgServer own({u"max_connections=6"_s, u"superuser_reserved_connections=3"_s},
                                 true);
    ASSERT_EQ(own.start(), QString());
    ZORVU_REQUIRE_PG(pg);
    const QString source = pg->host + u':' + QString::number(pg->port);
    // Returns a configured but unopened database, so that the caller can check the opening itself.
    // The pointer keeps each object in place while the vector holding them grows.
    const auto link = [&](const QString &user, const QString &password) {
        auto db = std::make_unique<SyLibClsDataBase>();
        db->DatabaseProvider = u"MSSQL"_s;
        db->DatabaseDataSource = source;
        db->DatabaseInitCatalog = u"postgres"_s;
        db->DatabaseUser = user;
        db->DatabasePass = password;
        return db;
    };
    // Each element holds one link of the server for as long as it stays here. The vector never
    // shrinks, so the cases below must be listed by a rising number of taken links.
    std::vector<std::unique_ptr<SyLibClsDataBase>> taken;
    taken.push_back(link(pg->user, pg->password));
    ASSERT_TRUE(taken.back()->Connection_Open());
    // Made over the first held link. The role is no superuser, so the links kept for superusers
    // are closed to it.
    QSqlQuery role(taken.back()->Connection());
    ASSERT_TRUE(role.exec(u"CREATE ROLE zv_ana LOGIN PASSWORD 'prva'"_s));

    const QString refused = u"Server baze podataka "_s + source +
                            u" odbio je prijavu korisnika zv_ana: provjerite korisničko ime i "
                            u"lozinku."_s;
    const QString full = u"Server baze podataka "_s + source +
                         u" nema slobodnih veza: sve su zauzete. Pokušajte ponovo malo kasnije "
                         u"ili zamolite administratora servera da poveća njihov broj."_s;
    struct Case
    {
        const char *what;
        int taken;
        QString user;
        QString password;
        QString cause;
    };
    // Of six links three are reserved. With 1 taken an ordinary user still gets through to the
    // password check and is refused there. With 3 taken the 3 left are all reserved, so zv_ana
    // finds the server full although the password is right. With 6 taken the superuser has none
    // either.
    const Case cases[] = {
        {"a password the server no longer takes", 1, u"zv_ana"_s, u"druga"_s, refused},
        {"a user left only the superusers' links", 3, u"zv_ana"_s, u"prva"_s, full},
        {"a superuser left no link at all", 6, pg->user, pg->password, full},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Tops up the links held from the case before: none is added for the first case, two for
        // the second and three for the third.
        while (int(taken.size()) < c.taken) {
            taken.push_back(link(pg->user, pg->password));
            ASSERT_TRUE(taken.back()->Connection_Open()) << taken.size();
        }
        // New services for each case start with no messages, as failedOpeningLines requires.
        zorvu::test::TestServices t;
        writeList(t.programFolder(), {{u"Puna"_s, t.programFolder() + u"/puna"_s, u"MSSQL"_s,
                                       source, u"postgres"_s, c.user, c.password, u"0"_s, u"1"_s}});
        Counters counters;
        const QStringList lines = failedOpeningLines(t, counters);
        ASSERT_EQ(lines.size(), 5);
        EXPECT_EQ(lines[4], c.cause);
        // An empty password has to be let through, because every text contains the empty string
        // and the check would fail for no reason.
        EXPECT_TRUE(c.password.isEmpty() || !lines.join(u' ').contains(c.password));
    }
}

TEST(CompanyOpening, a_damaged_company_file_gives_the_opening_message_with_its_cause)
{
    zorvu::test::TestServices t;
    const QString folder = t.programFolder() + u"/kvar"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    // The content matters: SQLite takes an empty file for a new database and would open it. The 12
    // bytes replaced are 12 bytes long, so the size stays 8192.
    QByteArray junk(8192, 'x');
    junk.replace(0, 12, "not sqlite\r\n");
    ASSERT_TRUE(writeFileAtomically(folder + u"/VORAK.MDB"_s, junk));
    writeList(t.programFolder(), {fileEntry(u"Kvar"_s, folder, u"1"_s)});

    Counters c;
    const QStringList lines = failedOpeningLines(t, c);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1], u"Database: ACCESS"_s);
    EXPECT_EQ(lines[4], u"Datoteku baze podataka "_s + QDir::cleanPath(folder) +
                            u"/VORAK.MDB nije moguće otvoriti ili ona nije baza podataka."_s);
    // The library's own words belong in the log, while the message shown carries the Croatian
    // cause.
    EXPECT_TRUE(errorLog(t).contains(u"not a database"_s)) << errorLog(t).toStdString();
    EXPECT_FALSE(t.services().CompanyDatabase->isOpen());
    EXPECT_EQ(zorvu::test::readFileBytes(folder + u"/VORAK.MDB"_s), junk) << "left as it was";
}

// A lock file that cannot be used (a folder stands in its place) never lets the company open
// unlocked: the user reads which file, the error log why.
TEST(CompanyOpening, a_company_whose_lock_cannot_be_taken_is_refused_naming_the_lock_file)
{
    zorvu::test::TestServices t;
    const QString folder = t.programFolder() + u"/zaklj"_s;
    // Makes the company folder and, inside it, a folder under the very name the lock file needs.
    ASSERT_TRUE(QDir().mkpath(folder + u"/VORAK.MDB.lock"_s));
    writeList(t.programFolder(), {fileEntry(u"Zaklj"_s, folder, u"1"_s)});
    Counters c;
    const QStringList lines = failedOpeningLines(t, c);
    ASSERT_EQ(lines.size(), 5);
    // The folder is given in its resolved form, because the lock path follows the real file and
    // not the path in the entry.
    EXPECT_EQ(lines[4],
              u"Datoteka "_s + QFileInfo(folder).canonicalFilePath() +
                  u"/VORAK.MDB.lock nije obična datoteka (poveznica, mapa, cijev, uređaj ili "
                  u"datoteka s više imena), pa baza podataka nije otvorena. Uklonite je "
                  u"iz foldera firme."_s);
    EXPECT_TRUE(errorLog(t).contains(u"not a plain file"_s)) << errorLog(t).toStdString();
    EXPECT_FALSE(t.services().CompanyDatabase->isOpen());
}

// A header file that is there but cannot be read would open the company without its name,
// year and period: the company does not open, the user reads which file, and nothing is
// written to it.
TEST(CompanyOpening, a_company_whose_header_cannot_be_read_does_not_open)
{
    zorvu::test::TestServices t;
    // The same files are reached by two paths: the company uses disk.folder(), where operations
    // can be made to fail, while disk.source() lets the test look at them past the fault.
    zorvu::test::FaultDisk disk(t.programFolder() + u"/ispod"_s, t.programFolder() + u"/acme"_s);
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    SyLibClsCompany header;
    // Has to come before the fault is set: it makes a good header file, so the failure can come
    // from reading it and not from its absence.
    ASSERT_TRUE(header.GetFirma(disk.folder(), u"Acme d.o.o."_s));
    const QByteArray before = zorvu::test::readFileBytes(disk.source() + u"/Details.stf"_s);
    writeList(t.programFolder(), {fileEntry(u"Acme"_s, disk.folder(), u"1"_s)});
    disk.fail(zorvu::test::FaultDisk::Op::Read, u"Details.stf"_s, -1, EIO);

    Counters c;
    CompanyOpening opening(countingHooks(c));
    EXPECT_FALSE(opening.chooseCompany(true));
    // Proves that the fault was really met; otherwise the opening might have failed for another
    // reason.
    EXPECT_GE(disk.failuresGiven(zorvu::test::FaultDisk::Op::Read), 1);
    disk.clear();
    // This is not the five-line opening message, so failedOpeningLines cannot be used: the header
    // is read before the database, and the opening stops there.
    EXPECT_EQ(t.messages().prompts(),
              QStringList{u"Firmu Acme nije moguće otvoriti.\r\nDatoteku "_s + disk.folder() +
                          u"/Details.stf nije moguće pročitati."_s});
    EXPECT_EQ(t.messages().shown.at(0).buttons, 48);
    EXPECT_EQ(c.logins, 0);
    EXPECT_EQ(c.refreshes, 0);
    EXPECT_TRUE(t.services().CurrentCompany->CompanyNaz.isEmpty());
    EXPECT_FALSE(t.services().CompanyDatabase->isOpen());
    EXPECT_FALSE(QFileInfo::exists(disk.source() + u"/VORAK.MDB"_s)) << "no database was opened";
    // Writing a fresh header over one that could not be read would lose the company's data, so the
    // bytes must be the same as before.
    EXPECT_EQ(zorvu::test::readFileBytes(disk.source() + u"/Details.stf"_s), before);
    EXPECT_TRUE(errorLog(t).contains(u"Input/output error"_s)) << errorLog(t).toStdString();
}

// The company file's disk is full: SQLite cannot even make its log's shared memory and says
// "disk I/O error". The user reads that the disk is full, not that the file is no database.
// A file on that disk that is no database is still said to be none: the disk is not blamed.
TEST(CompanyOpening, a_company_file_on_a_full_disk_says_the_disk_is_full)
{
    zorvu::test::TestServices t;
    zorvu::test::SmallDisk disk(t.programFolder() + u"/acme"_s, 4096);
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    // The damaged company, with its header, is put on the disk while there is still room, so that
    // later its database file is the one thing wrong with it.
    const QString junkFolder = disk.folder() + u"/kvar"_s;
    ASSERT_TRUE(QDir().mkpath(junkFolder));
    ASSERT_TRUE(writeFileAtomically(junkFolder + u"/VORAK.MDB"_s, QByteArray(8192, 'x')));
    SyLibClsCompany junkHeader;
    ASSERT_TRUE(junkHeader.GetFirma(junkFolder, u"Kvar"_s));
    writeList(t.programFolder(),
              {fileEntry(u"Acme"_s, disk.folder(), u"1"_s), fileEntry(u"Kvar"_s, junkFolder)});
    {
        // The first opening, with room left, makes a good company file. The table gives it real
        // content, so the later failure can be laid on the disk and not on the file.
        Counters c;
        CompanyOpening opening(countingHooks(c));
        ASSERT_TRUE(opening.chooseCompany(true));
        QSqlQuery q(t.services().CompanyDatabase->Connection());
        ASSERT_TRUE(q.exec(u"CREATE TABLE T1 (A INTEGER)"_s));
        // Ends the statement before its connection is closed further down.
        q.finish();
        t.services().CurrentCompany->CloseFirma();
        t.services().CompanyDatabase->Connection_Close();
    }
    ASSERT_TRUE(disk.fill());
    // Leaves just the messages of the opening that is to fail, since the whole list is compared
    // below.
    t.messages().shown.clear();
    Counters c;
    CompanyOpening opening(countingHooks(c));
    EXPECT_FALSE(opening.chooseCompany(true));
    // The data source is shown as the entry has it, with a backslash, whereas the cause names the
    // cleaned path with a slash.
    const QString source = disk.folder() + u"\\VORAK.MDB"_s;
    EXPECT_EQ(t.messages().prompts(),
              QStringList{u"OTVARANJE BAZE PODATAKA NIJE USPJELO!!!\r\nDatabase: ACCESS\r\n"
                          u"Data source: "_s +
                          source + u"\r\nInit catalog: \r\nDatoteku baze podataka "_s +
                          QDir::cleanPath(disk.folder()) +
                          u"/VORAK.MDB nije moguće otvoriti.\r\n"_s + DiskFullText});
    EXPECT_EQ(c.logins, 0);
    EXPECT_FALSE(t.services().CompanyDatabase->isOpen());
    EXPECT_TRUE(t.services().CurrentCompany->CompanyNaz.isEmpty());

    t.messages().shown.clear();
    // Opens the given entry directly, past the default mark and the dialog; the disk is still full
    // at this point.
    EXPECT_FALSE(opening.openEntry(fileEntry(u"Kvar"_s, junkFolder)));
    const QStringList lines = t.messages().prompts().value(0).split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 5) << t.messages().prompts().join(u'|').toStdString();
    EXPECT_EQ(lines[4], u"Datoteku baze podataka "_s + QDir::cleanPath(junkFolder) +
                            u"/VORAK.MDB nije moguće otvoriti ili ona nije baza podataka."_s);
    // The same counters served both failed openings, so neither of them reached the login.
    EXPECT_EQ(c.logins, 0);
}

TEST(CompanyOpening, a_company_folder_that_cannot_be_made_is_named_in_croatian)
{
    zorvu::test::TestServices t;
    // Only the company folder and its parent are ever made: two missing levels are refused.
    const QString folder = t.programFolder() + u"/nema/ni/ovo"_s;
    writeList(t.programFolder(), {fileEntry(u"Daleko"_s, folder, u"1"_s)});
    Counters c;
    const QStringList lines = failedOpeningLines(t, c);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[4], u"Folder firme "_s + folder + u" ne postoji i nije ga moguće napraviti."_s);
    // A refused folder must not leave part of the path behind as if the company existed.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(CompanyOpening, connection_settings_come_from_the_entry)
{
    // The entry goes in, and the other fields are what the database object must hold afterwards.
    // The provider is compared with the entry's own, so it needs no field.
    struct Case
    {
        CompanyEntry entry;
        QString path, name, user, pass;
    };
    const QString app = u"/opt/zv"_s;
    const QString filePass = SyLibClsDataBase::CompanyFilePassword();
    // In case A the data source ends in vorak2.mdb, which becomes the name VORAK2.MDB, while the
    // folder comes from the path with its placeholder replaced: /opt/zv\firma, the backslash kept.
    // The file engine gets the user admin and the file password although these entries give no
    // login.
    const Case cases[] = {
        // the placeholder in any letter case; a lower-case file name is taken in upper case
        {server(u"A"_s, u"{app.path}\\firma"_s, u"ACCESS"_s, u"{APP.Path}\\firma\\vorak2.mdb"_s),
         u"/opt/zv\\firma"_s, u"VORAK2.MDB"_s, u"admin"_s, filePass},
        // a data source that names no plain file keeps the usual file
        {server(u"B"_s, u"/f"_s, u"ACCESS"_s, u"C:\\firma\\.."_s), u"/f"_s, u"VORAK.MDB"_s,
         u"admin"_s, filePass},
        {server(u"C"_s, u"/f"_s, u"ACCESS"_s, QString()), u"/f"_s, u"VORAK.MDB"_s, u"admin"_s,
         filePass},
        // the server engine has no built-in login: the entry's own, also when empty
        {server(u"D"_s, u"/f"_s, u"MSSQL"_s, u"srv"_s, u"cat"_s, u"ivo"_s, u"pw"_s), u"/f"_s,
         u"VORAK.MDB"_s, u"ivo"_s, u"pw"_s},
        {server(u"E"_s, u"/f"_s, u"MSSQL"_s, u"srv"_s, u"cat"_s), u"/f"_s, u"VORAK.MDB"_s,
         QString(), QString()},
    };
    for (const Case &c : cases) {
        SyLibClsDataBase db;
        configureCompanyDatabase(db, c.entry, app);
        SCOPED_TRACE(c.entry.naz.toStdString());
        EXPECT_EQ(db.DatabasePath, c.path);
        EXPECT_EQ(db.DatabaseName, c.name);
        EXPECT_EQ(db.DatabaseUser, c.user);
        EXPECT_EQ(db.DatabasePass, c.pass);
        EXPECT_EQ(db.DatabaseProvider, c.entry.provider);
    }
    SyLibClsDataBase company, image;
    // The entry carries a catalog although it is for the file engine, so one call can check both
    // derived names.
    configureCompanyDatabase(company, server(u"F"_s, u"/f"_s, u"ACCESS"_s, QString(), u"CAT"_s),
                             app);
    // The suffix goes before the extension of the file name and at the end of the catalog:
    // VORAK.MDB gives VORAKDIMG.MDB and CAT gives CATDIMG. The folder is taken over unchanged.
    configureDerivedDatabase(image, company, u"DIMG"_s);
    EXPECT_EQ(image.DatabaseName, u"VORAKDIMG.MDB"_s);
    EXPECT_EQ(image.DatabaseInitCatalog, u"CATDIMG"_s);
    EXPECT_EQ(image.DatabasePath, u"/f"_s);
}

TEST(CompanyOpening, path_components_from_typed_text)
{
    // Both kinds of slash are refused whatever the platform, and so are control characters, even a
    // line break at the very end.
    for (const QString &bad :
         {u""_s, u"."_s, u".."_s, u"a/b"_s, u"a\\b"_s, u"../x"_s, u"abc\n"_s, u"a\rb"_s, u"a\tb"_s})
        EXPECT_FALSE(isSinglePathComponent(bad)) << bad.toStdString();
    // Leading dots are no reason to refuse: "..a" is an ordinary name, unlike ".." on its own.
    for (const QString &good : {u"firma1"_s, u"..a"_s, u"Acme d.o.o"_s})
        EXPECT_TRUE(isSinglePathComponent(good)) << good.toStdString();
}

TEST(CompanyOpening, a_server_engine_entry_opens_its_postgresql_catalog)
{
    ZORVU_REQUIRE_PG(pg);
    zorvu::test::TestServices t;
    const QString source = pg->host + u':' + QString::number(pg->port);
    // A new name for each run keeps runs on one server apart. Id128 gives hex digits without
    // braces or dashes, so with its prefix the name can stand unquoted in the SQL below.
    const QString catalog = u"zv_open_"_s + QUuid::createUuid().toString(QUuid::Id128);
    {
        // The company's catalog does not exist yet, so the connection that creates it goes to the
        // postgres database.
        SyLibClsDataBase admin;
        admin.DatabaseProvider = u"MSSQL"_s;
        admin.DatabaseDataSource = source;
        admin.DatabaseInitCatalog = u"postgres"_s;
        admin.DatabaseUser = pg->user;
        admin.DatabasePass = pg->password;
        ASSERT_TRUE(admin.Connection_Open());
        QSqlQuery create(admin.Connection());
        ASSERT_TRUE(create.exec(u"CREATE DATABASE "_s + catalog));
    }
    const CompanyEntry entry{u"Server d.o.o."_s,
                             t.programFolder() + u"/srv"_s,
                             u"MSSQL"_s,
                             source,
                             catalog,
                             pg->user,
                             pg->password,
                             u"0"_s,
                             u"1"_s};
    writeList(t.programFolder(), {entry});
    Counters c;
    CompanyOpening opening(countingHooks(c));
    // The result is kept and not asserted, so that a refused opening still goes on to drop the
    // catalog.
    const bool opened = opening.chooseCompany(true);
    EXPECT_TRUE(opened) << t.messages().prompts().join(u'|').toStdString();
    if (opened) {
        QSqlQuery q(t.services().CompanyDatabase->Connection());
        ASSERT_TRUE(q.exec(u"SELECT current_database()"_s) && q.next());
        EXPECT_EQ(q.value(0).toString(), catalog);
        EXPECT_EQ(t.services().CurrentCompany->CompanyNaz, u"Server d.o.o."_s);
    }
    // Lets go of the catalog before it is dropped. The drop runs from the postgres database
    // because PostgreSQL does not drop the database a session is connected to, and FORCE ends
    // sessions that may remain.
    t.services().CompanyDatabase->Connection_Close();
    SyLibClsDataBase admin;
    admin.DatabaseProvider = u"MSSQL"_s;
    admin.DatabaseDataSource = source;
    admin.DatabaseInitCatalog = u"postgres"_s;
    admin.DatabaseUser = pg->user;
    admin.DatabasePass = pg->password;
    // Cleaning up does not decide the test: a failed connection or drop is passed over.
    if (admin.Connection_Open()) {
        QSqlQuery drop(admin.Connection());
        drop.exec(u"DROP DATABASE IF EXISTS "_s + catalog + u" WITH (FORCE)"_s);
    }
}
