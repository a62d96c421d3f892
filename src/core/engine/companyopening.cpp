#include "companyopening.h"

#include "appinfo.h"
#include "appservices.h"
#include "sqldialect.h"
#include "sy_log.h"
#include "sylibclserrorhandler.h"
#include "sylibclscompany.h"
#include "sylibclsdatabase.h"
#include "textfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QSqlError>
#include <QTimer>

#include <algorithm>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kDatabaseFile = u"VORAK.MDB"_s;
const QString kFileEngineUser = u"admin"_s;

// The company list's folder: the workstation's list folder, else the program folder.
QString companyListFolder()
{
    const AppServices &s = app();
    return s.options.OptCurDir.isEmpty() ? s.programFolder : s.options.OptCurDir;
}

} // namespace

std::vector<CompanyEntry> companyEntries(const SyLibClsCompany &list)
{
    std::vector<CompanyEntry> entries;
    const auto at = [](const QStringList &l, qsizetype i) {
        return i < l.size() ? l.at(i) : QString();
    };
    for (qsizetype i = 0; i < list.CompanyRecentNaz.size(); ++i) {
        entries.push_back({list.CompanyRecentNaz.at(i), at(list.CompanyRecentPath, i),
                           at(list.CompanyRecentProvider, i), at(list.CompanyRecentDataSource, i),
                           at(list.CompanyRecentInitCatalog, i), at(list.CompanyRecentUserName, i),
                           at(list.CompanyRecentPassword, i), at(list.CompanyRecentArhiva, i),
                           at(list.CompanyRecentDef, i)});
    }
    return entries;
}

void setCompanyEntries(SyLibClsCompany &list, const std::vector<CompanyEntry> &entries)
{
    QStringList *lists[] = {
        &list.CompanyRecentNaz,        &list.CompanyRecentPath,        &list.CompanyRecentProvider,
        &list.CompanyRecentDataSource, &list.CompanyRecentInitCatalog, &list.CompanyRecentUserName,
        &list.CompanyRecentPassword,   &list.CompanyRecentArhiva,      &list.CompanyRecentDef};
    for (QStringList *l : lists)
        l->clear();
    for (const CompanyEntry &e : entries) {
        list.CompanyRecentNaz.append(e.naz);
        list.CompanyRecentPath.append(e.path);
        list.CompanyRecentProvider.append(e.provider);
        list.CompanyRecentDataSource.append(e.dataSource);
        list.CompanyRecentInitCatalog.append(e.initCatalog);
        list.CompanyRecentUserName.append(e.userName);
        list.CompanyRecentPassword.append(e.password);
        list.CompanyRecentArhiva.append(e.arhiva);
        list.CompanyRecentDef.append(e.def);
    }
}

bool isSinglePathComponent(const QString &name)
{
    if (name.isEmpty() || name == u"."_s || name == u".."_s)
        return false;
    // Control characters (NUL, CR, LF, tab ...) would split the line files the name goes into.
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F;
    });
}

QString replaceAppPathPlaceholder(const QString &text, const QString &programFolder)
{
    QString out = text;
    out.replace(u"{App.Path}"_s, programFolder, Qt::CaseInsensitive);
    return out;
}

void configureCompanyDatabase(SyLibClsDataBase &db, const CompanyEntry &entry,
                              const QString &programFolder)
{
    db.DatabaseProvider = entry.provider;
    db.DatabaseDataSource = replaceAppPathPlaceholder(entry.dataSource, programFolder);
    db.DatabaseInitCatalog = entry.initCatalog;
    db.DatabasePath = replaceAppPathPlaceholder(entry.path, programFolder);
    db.DatabaseName = kDatabaseFile;
    if (db.isServerEngine()) {
        // No built-in server login: the entry says who connects.
        db.DatabaseUser = entry.userName;
        db.DatabasePass = entry.password;
        return;
    }
    db.DatabaseUser = kFileEngineUser;
    db.DatabasePass = SyLibClsDataBase::CompanyFilePassword();
    const QString &source = db.DatabaseDataSource;
    const qsizetype cut = std::max(source.lastIndexOf(u'\\'), source.lastIndexOf(u'/'));
    const QString fileName = source.mid(cut + 1).toUpper();
    // Only a plain file name in the company folder; anything else keeps the usual file.
    if (fileName != db.DatabaseName && isSinglePathComponent(fileName))
        db.DatabaseName = fileName;
}

void configureDerivedDatabase(SyLibClsDataBase &derived, const SyLibClsDataBase &company,
                              const QString &suffix)
{
    derived.DatabaseProvider = company.DatabaseProvider;
    derived.DatabaseDataSource = company.DatabaseDataSource;
    derived.DatabasePath = company.DatabasePath;
    derived.DatabaseUser = company.DatabaseUser;
    derived.DatabasePass = company.DatabasePass;
    derived.DatabaseInitCatalog = company.DatabaseInitCatalog + suffix;
    QString name = company.DatabaseName;
    name.insert(std::max<qsizetype>(0, name.size() - 4), suffix);
    derived.DatabaseName = name;
}

QString databaseFailureText(const QString &firstLine, const SyLibClsDataBase &db,
                            const QString &cause)
{
    return firstLine + u"\r\n"_s + u"Database: "_s + db.DatabaseProvider + u"\r\n"_s +
           u"Data source: "_s + db.DatabaseDataSource + u"\r\n"_s + u"Init catalog: "_s +
           db.DatabaseInitCatalog + u"\r\n"_s + cause;
}

Failure companyNotOpened(const QString &name, const Failure &cause)
{
    return withCause(u"Firmu "_s + name + u" nije moguće otvoriti."_s, cause);
}

bool openDatabase(SyLibClsDataBase &db, QString *providerError, int *providerCode)
{
    const auto nativeCode = [](const QSqlError &error) {
        bool numbered = false;
        const int code = error.nativeErrorCode().toInt(&numbered);
        return numbered ? code : -1;
    };
    QString first;
    int firstCode = -1;
    const auto connection =
        QObject::connect(&db, &SyLibClsDataBase::Error, &db,
                         [&first, &firstCode](int number, const QString &description) {
                             if (first.isEmpty()) {
                                 first = description;
                                 firstCode = number;
                             }
                         });
    bool open = db.Connection_Open() && db.isOpen();
    QObject::disconnect(connection);
    if (open) {
        // A damaged file, or one that is no database at all, opens like any other: reading
        // its catalogue is the first thing that fails, and its text is the provider's error.
        QStringList tables;
        QSqlError error;
        if (!db.dialect().tableNames(db.Connection(), &tables, &error)) {
            if (first.isEmpty()) {
                first = error.text();
                firstCode = nativeCode(error);
            }
            db.Connection_Close();
            open = false;
        }
    }
    if (!open && first.isEmpty()) {
        const QSqlError error = db.Connection().lastError();
        first = error.text();
        firstCode = nativeCode(error);
    }
    if (providerError)
        *providerError = open ? QString() : first;
    if (providerCode)
        *providerCode = open ? -1 : firstCode;
    return open;
}

QString databaseFailureCause(const SyLibClsDataBase &db, const QString &providerError,
                             int providerCode)
{
    if (!db.isServerEngine()) {
        const QString folder = QDir::cleanPath(QString(db.DatabasePath).replace(u'\\', u'/'));
        const QString file = QDir::cleanPath(QString(db.databaseFilePath()).replace(u'\\', u'/'));
        if (!QFileInfo(folder).isDir())
            return u"Folder firme "_s + folder + u" ne postoji i nije ga moguće napraviti."_s;
        if (!QFileInfo::exists(file))
            return u"Datoteku baze podataka "_s + file + u" nije moguće napraviti."_s;
        if (!db.openRefusal().isEmpty())
            return db.openRefusal();
        // SQLite says a full disk as one where it meets it in a write; where the log's shared
        // memory finds no room it says "disk I/O error", and the disk itself tells. Its verdict
        // that the file is no database, or a damaged one, stands whatever room is left.
        constexpr int SqliteCorrupt = 11;
        constexpr int SqliteFull = 13;
        constexpr int SqliteNotADatabase = 26;
        const int sqlite = providerCode < 0 ? -1 : providerCode & 0xff;
        if (sqlite == SqliteFull ||
            (sqlite != SqliteCorrupt && sqlite != SqliteNotADatabase && diskFullAt(file)))
            return u"Datoteku baze podataka "_s + file + u" nije moguće otvoriti.\r\n"_s +
                   DiskFullText;
        return u"Datoteku baze podataka "_s + file +
               u" nije moguće otvoriti ili ona nije baza podataka."_s;
    }
    // A server with no free connection slot, or one that refuses the login, answered: it is
    // not one that does not answer.
    if (QString refusal = serverRefusal(providerError, db.DatabaseDataSource, db.DatabaseUser);
        !refusal.isEmpty())
        return refusal;
    const auto saying = [&](std::initializer_list<const char16_t *> parts) {
        return providerSays(providerError, parts);
    };
    if (saying({u"database \""}) && saying({u"does not exist"}))
        return u"Baza podataka "_s + db.DatabaseInitCatalog + u" ne postoji na serveru "_s +
               db.DatabaseDataSource + u'.';
    if (saying({u"permission denied"}))
        return u"Korisnik "_s + db.DatabaseUser + u" nema pravo pristupa bazi podataka "_s +
               db.DatabaseInitCatalog + u'.';
    if (saying({u"could not connect", u"connection refused", u"timeout", u"timed out",
                u"translate host", u"no route", u"unreachable", u"connection to server"}))
        return u"Server baze podataka "_s + db.DatabaseDataSource +
               u" se ne javlja: provjerite naziv servera i mrežnu vezu."_s;
    return u"Veza sa serverom baze podataka "_s + db.DatabaseDataSource + u" nije uspostavljena."_s;
}

CompanyOpening::CompanyOpening(Hooks hooks)
    : m_hooks(std::move(hooks))
{}

void CompanyOpening::busy(bool on)
{
    if (m_hooks.busy)
        m_hooks.busy(on);
}

std::optional<CompanyEntry> CompanyOpening::defaultEntry(const QString &folder)
{
    SyLibClsCompany list;
    if (!list.ReadRecentFile(folder))
        return std::nullopt;
    for (const CompanyEntry &e : companyEntries(list))
        if (e.def == u"1"_s && !e.naz.isEmpty())
            return e;
    return std::nullopt;
}

bool CompanyOpening::closeOpenCompany()
{
    AppServices &s = app();
    if (!s.CurrentCompany || s.CurrentCompany->CompanyNaz.isEmpty()) {
        // A company a failed reopening marked closed leaves its image and digital-register
        // databases open: they go before another company opens (on a network folder each holds
        // its file for this program alone).
        forgetDerived(true, true);
        return true;
    }
    if (m_hooks.onlySystemFormsOpen && !m_hooks.onlySystemFormsOpen()) {
        s.MessageService->MsgBox(
            u"Zatvorite otvorene forme i ponovo pokrenite ovu operaciju!"_s + u"\r\n"_s +
                u"Prije pokretanje ove operacije sve forme moraju biti zatvorene!"_s,
            48, executableName());
        return false;
    }
    if (s.MessageService->MsgBox(u"Ova operacija će zatvoriti trenutno otvorenu firmu!"_s, 33,
                                 programTitle()) != 1)
        return false;
    // The derived databases that are open go with the company, whatever its settings say now:
    // the system options may have switched them off meanwhile.
    forgetCompany(true, true);
    if (m_hooks.refresh)
        m_hooks.refresh();
    return true;
}

void CompanyOpening::forgetCompany(bool image, bool digitalRegister)
{
    AppServices &s = app();
    if (s.CurrentCompany)
        s.CurrentCompany->CloseFirma();
    if (s.CompanyDatabase)
        s.CompanyDatabase->Connection_Close();
    forgetDerived(image, digitalRegister);
}

void CompanyOpening::forgetDerived(bool image, bool digitalRegister)
{
    AppServices &s = app();
    if (image && s.ImageDatabase)
        s.ImageDatabase->Connection_Close();
    if (digitalRegister && s.DigitalRegisterDatabase)
        s.DigitalRegisterDatabase->Connection_Close();
}

bool CompanyOpening::chooseCompany(bool firstActivation)
{
    if (!closeOpenCompany())
        return false;
    const QString folder = companyListFolder();
    std::optional<CompanyEntry> chosen;
    if (firstActivation)
        chosen = defaultEntry(folder);
    if (!chosen && m_hooks.chooseCompany)
        chosen = m_hooks.chooseCompany(folder);
    if (!chosen || chosen->naz.isEmpty())
        return false;
    return openEntry(*chosen);
}

bool CompanyOpening::createCompany()
{
    if (!m_hooks.createCompany || !closeOpenCompany())
        return false;
    const QString folder = companyListFolder();
    const QString name = m_hooks.createCompany(folder);
    if (name.isEmpty())
        return false;
    SyLibClsCompany list;
    // The company is made and listed; a list that cannot be read back is said, not passed over.
    if (const Status read = list.ReadRecentFile(folder); !read) {
        reportNotOpened(name, read.failure(), u"ReadRecentFile"_s, u"createCompany"_s);
        return false;
    }
    // The wizard appends its entry: of several entries of that name the last is the new one.
    const std::vector<CompanyEntry> entries = companyEntries(list);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->naz == name)
            return openEntry(*it);
    return false;
}

bool CompanyOpening::openEntry(const CompanyEntry &entry)
{
    AppServices &s = app();
    if (!s.CurrentCompany || !s.CompanyDatabase || entry.naz.isEmpty())
        return false;
    const QString folder = replaceAppPathPlaceholder(entry.path, s.programFolder);
    // A header file that is there but cannot be read would open the company without its name,
    // year and period, and a later write of one section would keep only that section: no
    // company opens then. One that is missing is made, as always; a folder that cannot take
    // it still opens.
    const Result<bool> headerThere = fileIsThere(findFileCaseBlind(folder, u"Details.stf"_s));
    const bool hadHeader = !headerThere || headerThere.value();
    if (const Status header = s.CurrentCompany->GetFirma(folder, entry.naz); !header && hadHeader) {
        reportNotOpened(entry.naz, header.failure(), u"GetFirma"_s, u"openEntry"_s);
        forgetCompany(false, false);
        return false;
    }
    s.CurrentCompany->CompanyPath =
        replaceAppPathPlaceholder(s.CurrentCompany->CompanyPath, s.programFolder);

    SyLibClsDataBase &db = *s.CompanyDatabase;
    configureCompanyDatabase(db, entry, s.programFolder);
    busy(true);
    QString error;
    int code = -1;
    const bool open = openDatabase(db, &error, &code);
    busy(false);
    if (!open) {
        reportDatabaseFailure(u"OTVARANJE BAZE PODATAKA NIJE USPJELO!!!"_s, db, error, code);
        forgetCompany(false, false);
        return false;
    }
    if (!runLogin()) {
        forgetCompany(false, false);
        return false;
    }
    const bool image = s.settings.ScfgVorakdimg == 1;
    const bool reg = s.settings.ScfgVorakdreg == 1;
    if (image && s.ImageDatabase &&
        !openDerived(*s.ImageDatabase, u"DIMG"_s,
                     u"OTVARANJE BAZE PODATAKA SLIKA NIJE USPJELO!!!"_s)) {
        forgetCompany(true, false);
        return false;
    }
    if (reg && s.DigitalRegisterDatabase &&
        !openDerived(*s.DigitalRegisterDatabase, u"DREG"_s,
                     u"OTVARANJE BAZE PODATAKA DIGITALNOG REGISTRA NIJE USPJELO!!!"_s)) {
        forgetCompany(image, true);
        return false;
    }
    watchTakeOver();
    if (m_hooks.refresh)
        m_hooks.refresh();
    return true;
}

namespace {

// Closes the company once another program took one of its files over, after the refused save
// has said so: when no form but the system forms is open (a form still open over it keeps
// what its user typed until the user closes it), then says why.
void closeTakenOverCompany(const CompanyOpening::Hooks &hooks, const QString &text)
{
    if (hooks.onlySystemFormsOpen && !hooks.onlySystemFormsOpen()) {
        QTimer::singleShot(250, [hooks, text] { closeTakenOverCompany(hooks, text); });
        return;
    }
    AppServices &s = app();
    const bool open = s.CompanyDatabase && s.CompanyDatabase->isOpen();
    if (s.CurrentCompany)
        s.CurrentCompany->CloseFirma();
    for (SyLibClsDataBase *db :
         {s.CompanyDatabase.get(), s.ImageDatabase.get(), s.DigitalRegisterDatabase.get()})
        if (db)
            db->Connection_Close();
    if (hooks.refresh)
        hooks.refresh();
    if (open && s.ErrorLog)
        s.ErrorLog->Log(0, text, programTitle(), u"CompanyOpening"_s, u"closeTakenOverCompany"_s,
                        u"CompanyOpening"_s, false);
    if (open && s.MessageService)
        s.MessageService->MsgBox(text, 48, programTitle());
}

} // namespace

void CompanyOpening::watchTakeOver()
{
    AppServices &s = app();
    for (SyLibClsDataBase *db :
         {s.CompanyDatabase.get(), s.ImageDatabase.get(), s.DigitalRegisterDatabase.get()}) {
        if (!db)
            continue;
        QObject::disconnect(db, &SyLibClsDataBase::TakenOver, nullptr, nullptr);
        QObject::connect(db, &SyLibClsDataBase::TakenOver, db, [db, hooks = m_hooks] {
            const QString text = takenOverCloseText(db->Connection());
            if (!text.isEmpty())
                closeTakenOverCompany(hooks, text);
        });
    }
}

void CompanyOpening::reportNotOpened(const QString &name, const Failure &cause,
                                     const QString &source, const QString &procedure)
{
    AppServices &s = app();
    if (s.ErrorLog)
        s.ErrorLog->Log(cause.number, cause.detail, programTitle(), source, procedure,
                        u"CompanyOpening"_s, false);
    s.MessageService->MsgBox(companyNotOpened(name, cause).userText, 48, programTitle());
}

bool CompanyOpening::openDerived(SyLibClsDataBase &derived, const QString &suffix,
                                 const QString &firstLine)
{
    configureDerivedDatabase(derived, *app().CompanyDatabase, suffix);
    busy(true);
    QString error;
    int code = -1;
    const bool open = openDatabase(derived, &error, &code);
    busy(false);
    if (!open)
        reportDatabaseFailure(firstLine, derived, error, code);
    return open;
}

void CompanyOpening::reportDatabaseFailure(const QString &firstLine, const SyLibClsDataBase &db,
                                           const QString &providerError, int providerCode)
{
    AppServices &s = app();
    // The user reads the cause in Croatian; the provider's own words go to the error log.
    if (s.ErrorLog)
        s.ErrorLog->Log(-1,
                        firstLine + u' ' + db.DatabaseProvider + u' ' + db.DatabaseDataSource +
                            u' ' + db.DatabaseInitCatalog + u": "_s + providerError,
                        programTitle(), u"Connection_Open"_s, u"openEntry"_s, u"CompanyOpening"_s,
                        false);
    s.MessageService->MsgBox(
        databaseFailureText(firstLine, db, databaseFailureCause(db, providerError, providerCode)),
        48, programTitle());
}

bool CompanyOpening::runLogin()
{
    if (m_hooks.login)
        return m_hooks.login();
    // The settings load with its login; it refuses the company when the program lacks one of
    // its steps, so no company is ever entered without a login.
    return sy_log::sy_login_susr(0);
}

} // namespace zorvu::core
