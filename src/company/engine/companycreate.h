#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/sylibclscompany.h>

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::company {

// A text value of the company header.
using CompanyText = QString core::SyLibClsCompany::*;

// The header texts the wizard gathers and the new company takes as typed.
const std::vector<CompanyText> &newCompanyHeaderTexts();

// The header text the company forms edit under a header-file key ("Firma_Naz" ...
// "Firma_Npu", case-blind); null for any other key.
CompanyText companyHeaderText(const QString &field);

// The fields the company checks name: header-file keys, and the new company's folder.
struct CompanyField
{
    static inline const QString Name = QStringLiteral("Firma_Naz");
    static inline const QString Oib = QStringLiteral("Firma_Oib");
    static inline const QString InvoiceForm = QStringLiteral("Firma_Orac");
    static inline const QString VatPeriod = QStringLiteral("Firma_Pdv");
    static inline const QString Folder = QStringLiteral("Folder");
};

// The installation countries 2 and 3 have no OIB: the creation wizard hides it there and
// calls the registration number "MB/ID broj:".
bool newCompanyHidesOib(int country);

// The new company's name (trimmed): empty, or already a name of the list in `listFolder`
// (exact case) other than an entry whose folder a creation left unfinished. Style 53.
core::Validation validateNewCompanyName(const QString &name, const QString &listFolder);

// The new company's OIB (trimmed); none for an installation in the countries 2 to 5 or an
// empty OIB. The length and the control digit are checked apart and each refusal is its own
// problem, so a short OIB can give both, shown in turn. Style 48.
std::vector<core::FieldProblem> newCompanyOibProblems(const QString &oib, int country);

// What the company-creation wizard gathers: the header data of the new company, its VAT
// settings, where its folder goes and how its database is reached.
struct NewCompany
{
    // Name, description line, address, identifiers and bank as typed, in the company's own
    // fields (the rest of this object is not used).
    core::SyLibClsCompany header;
    int vatPeriod = 1; // Firma_Pdv: 0 not in the VAT system, 1 monthly, 2 quarterly
    int vatMethod = 1; // Firma_Orac: 0 not in the VAT system, 1 R1, 2 R2
    QString provider = QStringLiteral("ACCESS"); // "ACCESS" file engine, "MSSQL" server engine
    QString basePath;                            // the folder in which the company folder is made
    QString folder;                              // the company folder's own name
    QString server;                              // server engine: "host" or "host:port"
    QString catalog;
    QString userName;
    QString password;
};

// The folder name page 3 shows: an empty `folderText` gets "POD" + the trimmed OIB, or the
// trimmed name's first word when there is no OIB; for the file engine every blank of the
// result (proposed or typed) becomes "_".
QString proposeCompanyFolder(const QString &folderText, const QString &oib, const QString &name,
                             bool fileEngine);

// The new company's folder: `folder` joined to `basePath` with "/".
QString companyFolderPath(const QString &basePath, const QString &folder);

enum class CompanyFolderCheck {
    Valid,
    BadName,  // not one plain path component ("../x", "a/b", empty, "..")
    Reserved, // "SYSTEM" or "INSTALL" in any letter case
    Exists,   // the folder is already there
};
// The folder check of page 3, in this order. A folder left by a creation that did not
// finish (isUnfinishedCompanyFolder) does not count as existing: the creation clears it.
CompanyFolderCheck checkCompanyFolder(const QString &basePath, const QString &folder);

// The texts of the folder check's refusals (the wizard's own, "Valid" gives empty text).
QString companyFolderCheckText(CompanyFolderCheck check);

// Whether `folderPath` was left by a company creation that did not finish: it carries the
// mark a creation writes before anything else and takes off last, and it holds nothing the
// creation does not make itself (no database file, no documents), so clearing it loses
// nothing. A folder without the mark is never taken for one.
bool isUnfinishedCompanyFolder(const QString &folderPath);

// The folder check as a problem of the folder field. Style 53.
core::Validation validateCompanyFolder(const QString &basePath, const QString &folder);

// The edited header data before it is written: a name empty after trimming, no invoice form
// ("1" or "2" in Firma_Orac) or no VAT period ("1" or "2" in Firma_Pdv), in this order.
// Style 48.
core::Validation validateCompanyEdit(const core::SyLibClsCompany &company);

struct CompanyCreateOutcome
{
    enum class Kind {
        Created,
        Refused, // the user can mend it (catalog name, catalog exists, a value the header
                 // file or the list cannot hold): nothing was made
        Failed,  // an outside failure, for the error log; what was made before it stays
    };
    Kind kind = Kind::Failed;
    QString userText; // Croatian, for the user
    QString detail;   // technical, for the error log
    bool ok() const { return kind == Kind::Created; }
};

// The points of a creation after which `createNewCompany` calls its step hook, in their order
// (the server ones only on the server engine). A creation cut off after any of them can be
// run again to the end.
enum class CompanyCreateStep {
    FolderStarted,   // the company folder made under its temporary name, without its mark
    FolderMade,      // the folder under its own name, with the mark
    CatalogStarted,  // the server catalog made, without its mark
    CatalogMade,     // the catalog with its mark
    LineWritten,     // the line in the base folder's Details.stf
    HeaderWritten,   // the subfolders, MURTA.xml and the header file
    ListWritten,     // the list entry; both marks still stand
    CatalogUnmarked, // the catalog's mark taken off; the folder's still stands
};
using CompanyCreateStepHook = std::function<void(CompanyCreateStep)>;

// Creates the catalog `catalog` (kept in lower case, as the connection opens it) on the
// PostgreSQL server `server` through its maintenance catalog "postgres" with the given login.
// A `mark` that is not empty becomes the catalog's comment at once, so that a creation cut off
// later knows the catalog as its own. The catalog is a copy of the server's pristine template
// (template0). Refused for an unsafe name, one the server keeps for itself, or an existing
// catalog; Failed when the server cannot be reached or refuses the creation.
CompanyCreateOutcome createServerCatalog(const QString &server, const QString &catalog,
                                         const QString &userName, const QString &password,
                                         const QString &mark = QString(),
                                         const CompanyCreateStepHook &step = {});
// Sets `admin` for the server's maintenance catalog "postgres", where catalogs are made,
// dropped and renamed, with the given login.
void configureMaintenance(core::SyLibClsDataBase &admin, const QString &server,
                          const QString &userName, const QString &password);
// That the catalog `name` already stands on the server `server`, for the user.
QString catalogExistsText(const QString &name, const QString &server);
// Why a typed catalog name is refused (core::isValidCatalogName), for the user.
QString catalogNameRefusal();
// Drops the catalog `catalog` (in lower case) from the server again, through the maintenance
// catalog with the given login; false, with the server's text in *error, when it cannot.
bool dropServerCatalog(const QString &server, const QString &catalog, const QString &userName,
                       const QString &password, QString *error);

// The creation of a company from the wizard's values: the server catalog first (server
// engine), then the line "kreiran folder" in the base folder's Details.stf, the company folder
// with IN, OUT, TMP, ERACUN and IMAGE, MURTA.xml from `programFolder` when it has one, the
// header file Details.stf (owner-only when it holds a server login), and the new entry at the
// end of the list in `listFolder`.
// `company` is the caller's own object (it ends holding the new company and the list).
// A value the header file or the list cannot hold on its line is refused before any step.
// Each step stops the creation at its failure, and what this creation made before it is taken
// back (the folder removed, the base folder's header file as it was, the catalog dropped), so
// a second try can succeed; the failure's text says what failed and that nothing was kept.
// A creation killed part-way leaves its marks (a mark file in the folder, the folder's mark as
// the catalog's comment): a later creation of the same folder clears what they mark (the
// folder, its list entries, the catalog) and starts again; an unmarked folder or catalog is
// still refused. `step` is called after each point of CompanyCreateStep.
CompanyCreateOutcome createNewCompany(const NewCompany &data, const QString &listFolder,
                                      const QString &programFolder, const QDateTime &now,
                                      core::SyLibClsCompany &company,
                                      const CompanyCreateStepHook &step = {});

} // namespace zorvu::company
