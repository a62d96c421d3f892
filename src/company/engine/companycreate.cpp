#include "companycreate.h"

#include <common/engine/controldigits.h>

#include <core/engine/appinfo.h>
#include <core/engine/companyopening.h>
#include <core/engine/identifiers.h>
#include <core/engine/recents.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/textfiles.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace zorvu::company {

using namespace Qt::Literals::StringLiterals;

namespace {

using Kind = CompanyCreateOutcome::Kind;

const QString kHeaderFile = u"Details.stf"_s;
const QString kPrintForms = u"MURTA.xml"_s;
const QString kDatabaseFile = u"VORAK.MDB"_s;
const QString kServerProvider = u"MSSQL"_s;
const QString kFileProvider = u"ACCESS"_s;
// The mark of a creation in progress: a file in the company folder, written before anything
// else goes into it, whose first line says what it is and whose second names the catalog the
// creation makes on the server engine.
const QString kCreationMark = u"Kreiranje.dat"_s;
const QString kCreationMarkSignature = u"Zorvu: kreiranje firme nije završeno."_s;
const QString kCatalogMarkPrefix = u"Zorvu: kreiranje firme nije završeno; folder "_s;
const QStringList kCompanySubfolders = {u"IN"_s, u"OUT"_s, u"TMP"_s, u"ERACUN"_s, u"IMAGE"_s};
constexpr int StyleOkExclamation = 48;
constexpr int StyleRetryCancelExclamation = 53;

CompanyCreateOutcome outcome(Kind kind, const QString &userText, const QString &detail = QString())
{
    CompanyCreateOutcome o;
    o.kind = kind;
    o.userText = userText;
    o.detail = detail;
    return o;
}

// One line of the base folder's record of the company folders made in it, on a line of its
// own even when the file does not end in a line break.
bool appendCreationLine(const QString &basePath, const QString &folder, const QDateTime &now)
{
    const QString file = core::findFileCaseBlind(basePath, kHeaderFile);
    // Where the file ends decides the line break; a file that is there and cannot be read is
    // not appended to.
    const core::Result<bool> there = core::fileIsThere(file);
    if (!there)
        return false;
    QByteArray existing;
    if (there.value()) {
        const core::Result<QByteArray> read = core::readWholeFile(file);
        if (!read)
            return false;
        existing = read.value();
    }
    QByteArray bytes;
    if (!existing.isEmpty() && !existing.endsWith('\n') && !existing.endsWith('\r'))
        bytes += "\r\n";
    bytes += core::toWindows1250(u"kreiran folder\t"_s + folder + u'\t' +
                                 now.toString(u"dd MM yyyy hh:mm:ss"_s) + u"\r\n"_s);
    return core::appendToFile(file, bytes).ok();
}

// The catalog's comment while the creation that made it for `folderPath` is unfinished. The
// folder goes in as a digest, so the comment is a safe literal and shows no path.
QString catalogMark(const QString &folderPath)
{
    const QByteArray digest =
        QCryptographicHash::hash(QDir::cleanPath(folderPath).toUtf8(), QCryptographicHash::Sha256)
            .toHex();
    return kCatalogMarkPrefix + QString::fromLatin1(digest.left(32));
}

// The sibling under which the company folder is made and marked before it takes its own name,
// so that the folder never stands under that name without its mark.
QString temporaryFolderPath(const QString &folderPath)
{
    const QFileInfo info(folderPath);
    return QDir(info.path()).filePath(u'.' + info.fileName() + u".kreiranje"_s);
}

// The lines of a creation mark in `folderPath`; empty when there is none.
QStringList creationMarkLines(const QString &folderPath)
{
    QStringList lines;
    const QString file = QDir(folderPath).filePath(kCreationMark);
    if (!QFileInfo(file).isFile() || !core::readLineFile(file, lines) || lines.isEmpty() ||
        lines.first() != kCreationMarkSignature)
        return {};
    return lines;
}

// The catalog a marked folder's creation makes (lower case); empty on the file engine.
QString markedCatalog(const QString &folderPath)
{
    const QStringList lines = creationMarkLines(folderPath);
    return lines.size() > 1 ? lines.at(1).trimmed().toLower() : QString();
}

bool writeCreationMark(const QString &folderPath, const NewCompany &data)
{
    const QString catalog = data.provider == kServerProvider ? data.catalog.toLower() : QString();
    return core::writeLineFile(QDir(folderPath).filePath(kCreationMark),
                               {kCreationMarkSignature, catalog})
        .ok();
}

// Only what a creation itself writes: its mark, the header file, the print forms, the file
// copy's and the atomic writes' temporary files, and the five empty subfolders.
bool holdsOnlyCreationFiles(const QString &folderPath)
{
    const QDir dir(folderPath);
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString name = entry.fileName();
        if (entry.isDir() && !entry.isSymLink()) {
            if (!kCompanySubfolders.contains(name) ||
                !QDir(entry.filePath())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot)
                     .isEmpty())
                return false;
        } else if (!entry.isFile() || entry.isSymLink() ||
                   !(name == kCreationMark || name.startsWith(kCreationMark + u'.') ||
                     name.startsWith(kHeaderFile) || name == kPrintForms ||
                     name.startsWith(u"qt_temp."_s))) {
            return false;
        }
    }
    return true;
}

void fillCompany(core::SyLibClsCompany &c, const NewCompany &d, const QString &folderPath,
                 const QDate &today)
{
    c.CloseFirma();
    c.CompanyPath = folderPath;
    if (d.provider == kServerProvider) {
        c.CompanyProvider = kServerProvider;
        c.CompanyDataSource = d.server;
        c.CompanyInitCatalog = d.catalog;
        c.CompanyUserName = d.userName;
        c.CompanyPassword = d.password;
    } else {
        c.CompanyProvider = kFileProvider;
        c.CompanyDataSource = QDir(folderPath).filePath(kDatabaseFile);
    }
    for (const CompanyText value : newCompanyHeaderTexts())
        c.*value = d.header.*value;
    c.CompanyOrac = QString::number(d.vatMethod);
    c.CompanyPdv = QString::number(d.vatPeriod);
    const int year = today.year();
    c.CompanyGod = QString::number(year);
    c.CompanyGodROd = QDate(year, 1, 1).toString(u"dd.MM.yyyy"_s);
    c.CompanyROd = c.CompanyGodROd;
    c.CompanyGodRDo = QDate(year, 12, 31).toString(u"dd.MM.yyyy"_s);
    c.CompanyRDo = c.CompanyGodRDo;
    // In the one form the backup writes and reads back.
    c.CompanyBckDate = today.toString(u"dd.MM.yyyy"_s);
}

// Whether the server holds the catalog `name`; nothing, with the server's text in *error,
// when it cannot tell.
std::optional<bool> catalogFound(core::SyLibClsDataBase &admin, const QString &name, QString *error)
{
    QSqlQuery find(admin.Connection());
    find.prepare(u"SELECT 1 FROM pg_database WHERE datname = :name"_s);
    find.bindValue(u":name"_s, name);
    if (!find.exec()) {
        if (error)
            *error = find.lastError().text();
        return std::nullopt;
    }
    return find.next();
}

CompanyCreateOutcome serverUnreachable(const core::SyLibClsDataBase &admin, const QString &server,
                                       const QString &error)
{
    return outcome(Kind::Failed,
                   u"Spajanje na server baze podataka "_s + server + u" nije uspjelo!\r\n"_s +
                       core::databaseFailureCause(admin, error),
                   error);
}

// The comment of the catalog `name`; nothing, with the server's text in *error, when it cannot
// be read.
std::optional<QString> catalogComment(core::SyLibClsDataBase &admin, const QString &name,
                                      QString *error)
{
    QSqlQuery find(admin.Connection());
    find.prepare(u"SELECT shobj_description(oid, 'pg_database') FROM pg_database "
                 u"WHERE datname = :name"_s);
    find.bindValue(u":name"_s, name);
    if (!find.exec()) {
        if (error)
            *error = find.lastError().text();
        return std::nullopt;
    }
    return find.next() ? find.value(0).toString() : QString();
}

// Whether the catalog `name` holds a table of its own; nothing, with the reason in *error,
// when it cannot be opened or read.
std::optional<bool> catalogHoldsTables(const NewCompany &data, const QString &name, QString *error)
{
    core::SyLibClsDataBase catalog;
    configureMaintenance(catalog, data.server, data.userName, data.password);
    catalog.DatabaseInitCatalog = name;
    if (!core::openDatabase(catalog, error))
        return std::nullopt;
    std::optional<bool> holds;
    {
        // A company catalog: its statement goes through the gate like any other.
        core::SqlStatement find(catalog);
        if (find.exec(u"SELECT 1 FROM information_schema.tables WHERE table_schema NOT IN "
                      u"('pg_catalog', 'information_schema') LIMIT 1"_s))
            holds = find.next();
        else if (error)
            *error = find.lastError().text();
    }
    catalog.Connection_Close();
    return holds;
}

} // namespace

QString catalogExistsText(const QString &name, const QString &server)
{
    return u"Baza podataka "_s + name + u" već postoji na serveru "_s + server +
           u"! Firma nije kreirana."_s;
}

// The server's maintenance catalog "postgres", where catalogs are made and dropped.
void configureMaintenance(core::SyLibClsDataBase &admin, const QString &server,
                          const QString &userName, const QString &password)
{
    admin.DatabaseProvider = kServerProvider;
    admin.DatabaseDataSource = server;
    admin.DatabaseInitCatalog = u"postgres"_s;
    admin.DatabaseUser = userName;
    admin.DatabasePass = password;
}

QString catalogNameRefusal()
{
    return u"Naziv baze podataka (Init Catalog) nije dobro upisan!\r\n"
           u"Dozvoljena su slova bez dijakritičkih znakova, brojke i znak _; prvi "
           u"znak mora biti slovo ili _, a naziv smije imati najviše 63 znaka. Nazivi "
           u"template0, template1 i postgres pripadaju serveru, a nazivi koji završavaju sa "
           u"_zorvu_ i 16 heksadecimalnih znamenki programu."_s;
}

const std::vector<CompanyText> &newCompanyHeaderTexts()
{
    using C = core::SyLibClsCompany;
    static const std::vector<CompanyText> texts{
        &C::CompanyNaz, &C::CompanyOpi, &C::CompanyUli, &C::CompanyDrz,  &C::CompanyPtt,
        &C::CompanyMje, &C::CompanyTel, &C::CompanyFax, &C::CompanyMail, &C::CompanyWeb,
        &C::CompanyMbr, &C::CompanyOib, &C::CompanySdj, &C::CompanyBan,  &C::CompanyRac,
        &C::CompanyBic, &C::CompanyIban};
    return texts;
}

CompanyText companyHeaderText(const QString &field)
{
    using C = core::SyLibClsCompany;
    static const std::pair<QString, CompanyText> texts[] = {
        {u"Firma_Naz"_s, &C::CompanyNaz},   {u"Firma_Opi"_s, &C::CompanyOpi},
        {u"Firma_Uli"_s, &C::CompanyUli},   {u"Firma_Drz"_s, &C::CompanyDrz},
        {u"Firma_Ptt"_s, &C::CompanyPtt},   {u"Firma_Mje"_s, &C::CompanyMje},
        {u"Firma_Tel"_s, &C::CompanyTel},   {u"Firma_Fax"_s, &C::CompanyFax},
        {u"Firma_Mail"_s, &C::CompanyMail}, {u"Firma_Web"_s, &C::CompanyWeb},
        {u"Firma_Mbr"_s, &C::CompanyMbr},   {u"Firma_Oib"_s, &C::CompanyOib},
        {u"Firma_Sdj"_s, &C::CompanySdj},   {u"Firma_Ban"_s, &C::CompanyBan},
        {u"Firma_Rac"_s, &C::CompanyRac},   {u"Firma_Bic"_s, &C::CompanyBic},
        {u"Firma_Iban"_s, &C::CompanyIban}, {u"Firma_Npu"_s, &C::CompanyNpu},
    };
    for (const auto &[key, value] : texts)
        if (key.compare(field, Qt::CaseInsensitive) == 0)
            return value;
    return nullptr;
}

bool newCompanyHidesOib(int country)
{
    return country == 2 || country == 3;
}

core::Validation validateNewCompanyName(const QString &name, const QString &listFolder)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return core::FieldProblem{CompanyField::Name,
                                  u"Naziv firme nije dobro upisan. Molimo vas pokušajte ponovo?"_s,
                                  StyleRetryCancelExclamation};
    core::SyLibClsCompany list;
    // A list that cannot be read holds no name here; the creation fails on it later and takes
    // back what it made.
    (void)list.ReadRecentFile(listFolder);
    const std::vector<core::CompanyEntry> entries = core::companyEntries(list);
    const bool taken = std::any_of(entries.begin(), entries.end(), [&](const auto &entry) {
        return entry.naz == trimmed && !isUnfinishedCompanyFolder(entry.path);
    });
    if (taken)
        return core::FieldProblem{CompanyField::Name,
                                  u"Firma s tim nazivom postoji. Molimo vas pokušajte ponovo?"_s,
                                  StyleRetryCancelExclamation};
    return std::nullopt;
}

std::vector<core::FieldProblem> newCompanyOibProblems(const QString &oib, int country)
{
    std::vector<core::FieldProblem> problems;
    const QString trimmed = oib.trimmed();
    // Foreign installations keep no OIB, and the OIB may be left empty.
    if ((country >= 2 && country <= 5) || oib.isEmpty())
        return problems;
    if (trimmed.size() != 11)
        problems.push_back(
            {CompanyField::Oib, u"OIB mora biti duljine 11 znakova!"_s, StyleOkExclamation});
    if (trimmed.right(1) != common::sy_util::GetControlDigit(trimmed))
        problems.push_back({CompanyField::Oib, u"OIB nije točno upisan!"_s, StyleOkExclamation});
    return problems;
}

QString proposeCompanyFolder(const QString &folderText, const QString &oib, const QString &name,
                             bool fileEngine)
{
    QString folder = folderText;
    if (folder.isEmpty()) {
        const QString trimmedOib = oib.trimmed();
        if (!trimmedOib.isEmpty()) {
            folder = u"POD"_s + trimmedOib;
        } else {
            const QString trimmedName = name.trimmed();
            const qsizetype blank = trimmedName.indexOf(u' ');
            folder = blank < 0 ? trimmedName : trimmedName.left(blank);
        }
    }
    if (fileEngine)
        folder.replace(u' ', u'_');
    return folder;
}

QString companyFolderPath(const QString &basePath, const QString &folder)
{
    if (basePath.isEmpty())
        return folder;
    return QDir(basePath).filePath(folder);
}

CompanyFolderCheck checkCompanyFolder(const QString &basePath, const QString &folder)
{
    if (!core::isSinglePathComponent(folder))
        return CompanyFolderCheck::BadName;
    if (folder.compare(u"SYSTEM"_s, Qt::CaseInsensitive) == 0 ||
        folder.compare(u"INSTALL"_s, Qt::CaseInsensitive) == 0)
        return CompanyFolderCheck::Reserved;
    const QString path = companyFolderPath(basePath, folder);
    if (QFileInfo::exists(path) && !isUnfinishedCompanyFolder(path))
        return CompanyFolderCheck::Exists;
    return CompanyFolderCheck::Valid;
}

QString companyFolderCheckText(CompanyFolderCheck check)
{
    switch (check) {
    case CompanyFolderCheck::Valid:
        return QString();
    case CompanyFolderCheck::BadName:
        return u"Naziv foldera nije dobro upisan (jedan naziv, bez znakova / i \\ i bez \"..\"). "
               u"Molimo vas pokušajte ponovo?"_s;
    case CompanyFolderCheck::Reserved:
        return u"Naziv foldera SYSTEM i INSTALL su rezervirani?"_s;
    case CompanyFolderCheck::Exists:
        return u"Firma s tim nazivom postoji. Molimo vas pokušajte ponovo?"_s;
    }
    return QString();
}

bool isUnfinishedCompanyFolder(const QString &folderPath)
{
    return !folderPath.isEmpty() && QFileInfo(folderPath).isDir() &&
           !QFileInfo(folderPath).isSymLink() && !creationMarkLines(folderPath).isEmpty() &&
           holdsOnlyCreationFiles(folderPath);
}

core::Validation validateCompanyFolder(const QString &basePath, const QString &folder)
{
    const CompanyFolderCheck check = checkCompanyFolder(basePath, folder);
    if (check == CompanyFolderCheck::Valid)
        return std::nullopt;
    return core::FieldProblem{CompanyField::Folder, companyFolderCheckText(check),
                              StyleRetryCancelExclamation};
}

core::Validation validateCompanyEdit(const core::SyLibClsCompany &company)
{
    const auto chosen = [](const QString &value) { return value == u"1"_s || value == u"2"_s; };
    if (company.CompanyNaz.trimmed().isEmpty())
        return core::FieldProblem{CompanyField::Name, u"Naziv firme mora biti popunjen!"_s,
                                  StyleOkExclamation};
    if (!chosen(company.CompanyOrac))
        return core::FieldProblem{CompanyField::InvoiceForm,
                                  u"Obrazac računa mora biti definiran!"_s, StyleOkExclamation};
    if (!chosen(company.CompanyPdv))
        return core::FieldProblem{CompanyField::VatPeriod,
                                  u"Razdoblje obračuna PDV-a mora biti definirano!"_s,
                                  StyleOkExclamation};
    return std::nullopt;
}

CompanyCreateOutcome createServerCatalog(const QString &server, const QString &catalog,
                                         const QString &userName, const QString &password,
                                         const QString &mark, const CompanyCreateStepHook &step)
{
    if (!core::isValidCatalogName(catalog))
        return outcome(Kind::Refused, catalogNameRefusal());
    // The connection opens a catalog by its lower-case name: the catalog is made so.
    const QString name = catalog.toLower();
    core::SyLibClsDataBase admin;
    configureMaintenance(admin, server, userName, password);
    QString error;
    if (!core::openDatabase(admin, &error))
        return serverUnreachable(admin, server, error);

    const QString exists = catalogExistsText(name, server);
    CompanyCreateOutcome result;
    if (const std::optional<bool> found = catalogFound(admin, name, &error); !found) {
        result = outcome(Kind::Failed, u"Provjera baze podataka na serveru nije uspjela!"_s, error);
    } else if (*found) {
        result = outcome(Kind::Refused, exists);
    } else {
        // CREATE DATABASE takes no bound name; the name passed the identifier pattern above
        // and goes in quoted. The catalog is made from the server's pristine template: what
        // anyone added to template1 stays out of a company.
        QSqlQuery create(admin.Connection());
        const bool made = create.exec(u"CREATE DATABASE \""_s + name + u"\" TEMPLATE template0"_s);
        // Another creation of the same name between the check and this one: the server then
        // reports a taken key rather than an existing catalog, and the catalog stands once.
        const bool madeByAnother = !made && (create.lastError().nativeErrorCode() == u"42P04"_s ||
                                             catalogFound(admin, name, nullptr).value_or(false));
        if (made && !mark.isEmpty()) {
            if (step)
                step(CompanyCreateStep::CatalogStarted);
            // COMMENT takes no bound value: the mark goes in as a quoted literal.
            QSqlQuery comment(admin.Connection());
            const QString literal = QString(mark).replace(u'\'', u"''"_s);
            if (comment.exec(u"COMMENT ON DATABASE \""_s + name + u"\" IS '"_s + literal + u'\'')) {
                result = outcome(Kind::Created, QString());
            } else {
                // An unmarked catalog would refuse the next try: it goes again at once.
                result = outcome(Kind::Failed,
                                 u"Kreiranje baze podataka "_s + name + u" nije uspjelo!"_s,
                                 comment.lastError().text());
                QSqlQuery drop(admin.Connection());
                if (!drop.exec(u"DROP DATABASE IF EXISTS \""_s + name + u'"'))
                    result.detail += u"\r\n"_s + drop.lastError().text();
            }
        } else if (made) {
            result = outcome(Kind::Created, QString());
        } else if (madeByAnother) {
            result = outcome(Kind::Refused, exists);
        } else {
            result =
                outcome(Kind::Failed, u"Kreiranje baze podataka "_s + name + u" nije uspjelo!"_s,
                        create.lastError().text());
        }
    }
    admin.Connection_Close();
    return result;
}

bool dropServerCatalog(const QString &server, const QString &catalog, const QString &userName,
                       const QString &password, QString *error)
{
    if (!core::isValidCatalogName(catalog)) {
        if (error)
            *error = u"invalid catalog name "_s + catalog;
        return false;
    }
    core::SyLibClsDataBase admin;
    configureMaintenance(admin, server, userName, password);
    if (!core::openDatabase(admin, error))
        return false;
    bool dropped = false;
    {
        // The name passed the identifier pattern above and goes in quoted, as it was made.
        QSqlQuery drop(admin.Connection());
        dropped = drop.exec(u"DROP DATABASE IF EXISTS \""_s + catalog.toLower() + u'"');
        if (!dropped && error)
            *error = drop.lastError().text();
    }
    admin.Connection_Close();
    return dropped;
}

namespace {

// The catalog check before anything is made: the catalog is missing (nothing to do), or it is
// one an unfinished creation of `folderPath` made, which goes so that it is made afresh: it
// holds no table and carries the folder's mark, or the folder's mark names it (killed before
// its own mark was written, or after it was taken off). Any other catalog of the name is
// refused as existing. Created when the creation may go on.
CompanyCreateOutcome clearUnfinishedCatalog(const NewCompany &data, const QString &folderPath,
                                            bool unfinished)
{
    if (!core::isCompanyCatalogName(data.catalog))
        return outcome(Kind::Refused, catalogNameRefusal());
    const QString name = data.catalog.toLower();
    core::SyLibClsDataBase admin;
    configureMaintenance(admin, data.server, data.userName, data.password);
    QString error;
    if (!core::openDatabase(admin, &error))
        return serverUnreachable(admin, data.server, error);
    const auto failed = [&](const QString &text) {
        admin.Connection_Close();
        return outcome(Kind::Failed, text, error);
    };
    const std::optional<bool> found = catalogFound(admin, name, &error);
    if (!found)
        return failed(u"Provjera baze podataka na serveru nije uspjela!"_s);
    if (!*found) {
        admin.Connection_Close();
        return outcome(Kind::Created, QString());
    }
    const std::optional<QString> comment = catalogComment(admin, name, &error);
    if (!comment)
        return failed(u"Provjera baze podataka na serveru nije uspjela!"_s);
    // A creation makes no table: a catalog that holds one is a company's, whatever it says.
    bool ours =
        (*comment == catalogMark(folderPath) && (unfinished || !QFileInfo::exists(folderPath))) ||
        (comment->isEmpty() && unfinished && markedCatalog(folderPath) == name);
    if (ours) {
        const std::optional<bool> holds = catalogHoldsTables(data, name, &error);
        if (!holds)
            return failed(u"Provjera baze podataka na serveru nije uspjela!"_s);
        ours = !*holds;
    }
    if (!ours) {
        admin.Connection_Close();
        return outcome(Kind::Refused, catalogExistsText(name, data.server));
    }
    QSqlQuery drop(admin.Connection());
    // The name passed the identifier pattern above and goes in quoted, as it was made.
    if (!drop.exec(u"DROP DATABASE \""_s + name + u'"')) {
        error = drop.lastError().text();
        return failed(u"Brisanje nedovršene baze podataka "_s + name + u" nije uspjelo!"_s);
    }
    admin.Connection_Close();
    return outcome(Kind::Created, QString());
}

// Takes the creation's mark off the catalog of `data`. A server that refuses leaves the mark,
// which names a folder that is no longer marked once the creation ends, and so marks nothing.
void unmarkCatalog(const NewCompany &data)
{
    core::SyLibClsDataBase admin;
    configureMaintenance(admin, data.server, data.userName, data.password);
    if (!core::openDatabase(admin, nullptr))
        return;
    {
        QSqlQuery comment(admin.Connection());
        comment.exec(u"COMMENT ON DATABASE \""_s + data.catalog.toLower() + u"\" IS NULL"_s);
    }
    admin.Connection_Close();
}

// What one creation has made so far, so that a failure part-way can take it back and a
// second try meets none of it ("folder exists", "catalog exists").
class CreationUndo
{
public:
    // The base folder's header file before the creation's line went into it. A file that
    // cannot be read whole is not kept, and fails: a part of it must never be put back as the
    // whole.
    core::Status keepBaseHeader(const QString &basePath)
    {
        m_baseHeader = core::findFileCaseBlind(basePath, kHeaderFile);
        // One that cannot be looked at is not taken for missing (which the undo would remove).
        const core::Result<bool> there = core::fileIsThere(m_baseHeader);
        if (!there)
            return there.failure();
        m_baseHeaderExisted = there.value();
        if (m_baseHeaderExisted) {
            core::Result<QByteArray> bytes = core::readWholeFile(m_baseHeader);
            if (!bytes)
                return bytes.failure();
            m_baseHeaderBytes = std::move(bytes.value());
        }
        m_baseHeaderChanged = true;
        return core::Status::success();
    }
    void madeFolder(const QString &path) { m_folder = path; }
    void madeCatalog(const NewCompany &data) { m_catalog = data; }

    // Takes back what was made, newest first, and turns `failed` into the one message of the
    // creation: what failed, and that nothing of it is left (or what could not be removed).
    CompanyCreateOutcome undo(CompanyCreateOutcome failed)
    {
        QStringList left;
        if (!m_folder.isEmpty() && !QDir(m_folder).removeRecursively())
            left << m_folder;
        if (m_baseHeaderChanged) {
            const bool restored =
                m_baseHeaderExisted
                    ? core::writeFileAtomically(m_baseHeader, m_baseHeaderBytes).ok()
                    : QFile::remove(m_baseHeader);
            if (!restored)
                left << m_baseHeader;
        }
        if (m_catalog) {
            QString error;
            if (!dropServerCatalog(m_catalog->server, m_catalog->catalog, m_catalog->userName,
                                   m_catalog->password, &error)) {
                left << u"baza podataka "_s + m_catalog->catalog.toLower();
                failed.detail += u"\r\n"_s + error;
            }
        }
        // A refusal already says that nothing was made.
        if (failed.kind == Kind::Refused && left.isEmpty())
            return failed;
        failed.userText +=
            left.isEmpty()
                ? u"\r\nFirma nije kreirana; ono što je do tada napravljeno "
                  u"uklonjeno je."_s
                : u"\r\nFirma nije kreirana. Nije uklonjeno: "_s + left.join(u", "_s) + u'.';
        return failed;
    }

private:
    QString m_baseHeader;
    QByteArray m_baseHeaderBytes;
    bool m_baseHeaderExisted = false;
    bool m_baseHeaderChanged = false;
    QString m_folder;
    std::optional<NewCompany> m_catalog;
};

} // namespace

CompanyCreateOutcome createNewCompany(const NewCompany &data, const QString &listFolder,
                                      const QString &programFolder, const QDateTime &now,
                                      core::SyLibClsCompany &company,
                                      const CompanyCreateStepHook &step)
{
    const auto reached = [&step](CompanyCreateStep point) {
        if (step)
            step(point);
    };
    const QString folderPath = companyFolderPath(data.basePath, data.folder);
    // Everything is checked before the server catalog is made, so that a refusal leaves
    // nothing behind.
    const CompanyFolderCheck check = checkCompanyFolder(data.basePath, data.folder);
    if (check == CompanyFolderCheck::BadName || check == CompanyFolderCheck::Reserved)
        return outcome(Kind::Refused, companyFolderCheckText(check));
    if (data.basePath.isEmpty() || !QFileInfo(data.basePath).isAbsolute() ||
        !QFileInfo(data.basePath).isDir())
        return outcome(Kind::Failed, u"Putanja za smještaj baze podataka ne postoji!"_s,
                       data.basePath);
    if (check == CompanyFolderCheck::Exists)
        return outcome(Kind::Failed, u"Folder "_s + folderPath + u" već postoji!"_s);
    const QString unlisted = u"Zapis firme u popis firmi nije uspio!"_s;
    {
        // The header file and the list take one line per value: a value they refuse is
        // found here, before a catalog or folder is made only to be taken back.
        core::SyLibClsCompany values;
        fillCompany(values, data, folderPath, now.date());
        values.AddRecentFile(listFolder);
        if (const core::Status header = values.checkHeaderValues(); !header)
            return outcome(Kind::Refused, header.failure().userText, header.failure().detail);
        if (const core::Status entry = core::checkRecentValues(values); !entry)
            return outcome(Kind::Refused, unlisted + u"\r\n"_s + entry.failure().userText,
                           entry.failure().detail);
    }

    // The folder check passed: a folder that stands is one a killed creation left.
    const bool unfinished = QFileInfo::exists(folderPath);
    const bool server = data.provider == kServerProvider;
    if (server) {
        if (CompanyCreateOutcome found = clearUnfinishedCatalog(data, folderPath, unfinished);
            !found.ok())
            return found;
    }
    if (unfinished && !QDir(folderPath).removeRecursively())
        return outcome(Kind::Failed, u"Brisanje nedovršene firme u folderu "_s + folderPath +
                                         u" nije uspjelo!"_s);
    const QString temporary = temporaryFolderPath(folderPath);
    if (QFileInfo::exists(temporary) &&
        (!holdsOnlyCreationFiles(temporary) || !QDir(temporary).removeRecursively()))
        return outcome(Kind::Failed, u"Kreiranje foldera "_s + folderPath + u" nije uspjelo!"_s,
                       temporary);

    // From here on a failure takes back what this creation made.
    CreationUndo made;
    const auto folderFailed = [&] {
        return made.undo(
            outcome(Kind::Failed, u"Kreiranje foldera "_s + folderPath + u" nije uspjelo!"_s));
    };
    // The folder gets its mark under a temporary name and only then its own, so that it never
    // stands under its name unmarked.
    if (!QDir().mkdir(temporary))
        return folderFailed();
    made.madeFolder(temporary);
    reached(CompanyCreateStep::FolderStarted);
    if (!writeCreationMark(temporary, data) || QFileInfo::exists(folderPath) ||
        !QDir().rename(temporary, folderPath))
        return folderFailed();
    made.madeFolder(folderPath);
    reached(CompanyCreateStep::FolderMade);

    if (server) {
        CompanyCreateOutcome catalog = createServerCatalog(
            data.server, data.catalog, data.userName, data.password, catalogMark(folderPath), step);
        if (!catalog.ok())
            return made.undo(catalog);
        made.madeCatalog(data);
        reached(CompanyCreateStep::CatalogMade);
    }

    if (const core::Status kept = made.keepBaseHeader(data.basePath); !kept)
        return made.undo(outcome(Kind::Failed,
                                 u"Zapis u datoteku "_s + kHeaderFile + u" nije uspio!\r\n"_s +
                                     kept.failure().userText,
                                 kept.failure().detail));
    if (!appendCreationLine(data.basePath, data.folder, now))
        return made.undo(outcome(
            Kind::Failed, u"Zapis u datoteku "_s + kHeaderFile + u" nije uspio!"_s, data.basePath));
    reached(CompanyCreateStep::LineWritten);
    for (const QString &sub : kCompanySubfolders) {
        if (!QDir(folderPath).mkdir(sub))
            return made.undo(outcome(Kind::Failed, u"Kreiranje foldera "_s +
                                                       QDir(folderPath).filePath(sub) +
                                                       u" nije uspjelo!"_s));
    }
    const QString printForms = core::findFileCaseBlind(programFolder, kPrintForms);
    if (!QFileInfo::exists(core::findFileCaseBlind(folderPath, kPrintForms)) &&
        QFileInfo(printForms).isFile() &&
        !QFile::copy(printForms, QDir(folderPath).filePath(kPrintForms)))
        return made.undo(outcome(Kind::Failed,
                                 u"Kopiranje datoteke "_s + kPrintForms + u" nije uspjelo!"_s,
                                 printForms));

    fillCompany(company, data, folderPath, now.date());
    if (const core::Status header = company.WriteFirma(folderPath); !header)
        return made.undo(outcome(Kind::Failed, header.failure().userText, header.failure().detail));
    // The header file holds the server login: only its owner may read it.
    if (!company.CompanyUserName.isEmpty() || !company.CompanyPassword.isEmpty())
        QFile::setPermissions(core::findFileCaseBlind(folderPath, kHeaderFile),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    reached(CompanyCreateStep::HeaderWritten);

    if (const core::Status read = company.ReadRecentFile(listFolder); !read)
        return made.undo(outcome(
            Kind::Failed, u"Čitanje popisa firmi nije uspjelo!\r\n"_s + read.failure().userText,
            read.failure().detail));
    // Entries an unfinished creation of this folder or of this name wrote go: the list would
    // otherwise hold the company twice, or open a folder that was cleared.
    std::vector<core::CompanyEntry> entries = core::companyEntries(company);
    std::erase_if(entries, [&](const core::CompanyEntry &entry) {
        return (unfinished && QDir::cleanPath(entry.path) == QDir::cleanPath(folderPath)) ||
               (entry.naz == company.CompanyNaz && isUnfinishedCompanyFolder(entry.path));
    });
    core::setCompanyEntries(company, entries);
    company.AddRecentFile(listFolder);
    if (const core::Status values = core::checkRecentValues(company); !values)
        return made.undo(outcome(Kind::Failed, unlisted + u"\r\n"_s + values.failure().userText,
                                 values.failure().detail));
    if (const core::Status listed = company.WriteRecentFile(listFolder); !listed)
        return made.undo(outcome(Kind::Failed, unlisted + u"\r\n"_s + listed.failure().userText,
                                 listed.failure().detail));
    reached(CompanyCreateStep::ListWritten);

    // The marks go last, the catalog's first: a catalog whose comment names a folder without
    // its mark is never taken for an unfinished one. A mark that cannot be taken off leaves a
    // made company that a later creation may clear only while it holds no data of its own.
    if (server) {
        unmarkCatalog(data);
        reached(CompanyCreateStep::CatalogUnmarked);
    }
    QFile::remove(QDir(folderPath).filePath(kCreationMark));
    return outcome(Kind::Created, QString());
}

} // namespace zorvu::company
