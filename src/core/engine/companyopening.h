#pragma once

#include "result.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zorvu::core {

class SyLibClsCompany;
class SyLibClsDataBase;

// One entry of the company list (Recents.dat), carried whole from the list to the opening so
// that two entries of the same name never stand in for each other.
struct CompanyEntry
{
    QString naz;
    QString path;
    QString provider;
    QString dataSource;
    QString initCatalog;
    QString userName;
    QString password;
    QString arhiva;
    QString def;

    bool operator==(const CompanyEntry &) const = default;
};

// The entries of a company object's list, in list order (nameless entries included).
std::vector<CompanyEntry> companyEntries(const SyLibClsCompany &list);
// Replaces the company object's list by `entries`.
void setCompanyEntries(SyLibClsCompany &list, const std::vector<CompanyEntry> &entries);

// True when `name` is a single path component: not empty, not "." or "..", and without "/",
// "\" or a control character (NUL, CR, LF, tab). Folder and file names taken from typed text
// must pass it.
bool isSinglePathComponent(const QString &name);

// Replaces every "{App.Path}" (any letter case) by `programFolder`.
QString replaceAppPathPlaceholder(const QString &text, const QString &programFolder);

// Sets `db` for the company of `entry`: provider, data source, catalog and folder from the
// entry ({App.Path} replaced by `programFolder`), file name VORAK.MDB. File engine: the user
// "admin" and the company file password setting; a data source ending in a file name (after
// its last "\" or "/") other than VORAK.MDB names the file, in upper case, when that name is a
// single path component. Server engine: the entry's login name and password.
void configureCompanyDatabase(SyLibClsDataBase &db, const CompanyEntry &entry,
                              const QString &programFolder);

// The image ("DIMG") or digital-register ("DREG") database of the company database `company`:
// same provider, data source, folder and login, catalog and file name with the suffix.
void configureDerivedDatabase(SyLibClsDataBase &derived, const SyLibClsDataBase &company,
                              const QString &suffix);

// The message of a database that does not open: `firstLine`, then the provider, data source,
// catalog and the cause on separate lines.
QString databaseFailureText(const QString &firstLine, const SyLibClsDataBase &db,
                            const QString &cause);

// Why the company `name` was not opened: `cause` (a file that could not be read) under
// "Firmu <name> nije moguće otvoriti.".
Failure companyNotOpened(const QString &name, const Failure &cause);

// Opens `db` and gives the description of the first error the connection raised while
// opening (empty when it opened), and in `providerCode`, when asked, that error's number
// (the driver's own; -1 when it gave none).
bool openDatabase(SyLibClsDataBase &db, QString *providerError, int *providerCode = nullptr);

// Why `db` did not open, in Croatian, for the user: a company folder or file that could not
// be made, a file that is no database, a full disk, a server that does not answer, a refused
// login, a missing catalog. `providerError` (the driver's own, English words) and
// `providerCode` (its number, -1 when unknown) only choose the text; they belong in the error
// log.
QString databaseFailureCause(const SyLibClsDataBase &db, const QString &providerError,
                             int providerCode = -1);

// Opening and closing the company of the process services (app()): the company choice of the
// first activation and of "&Izbor firme...", the hand-over to the company creation, and the
// close of the open company. What needs a window comes in through the hooks.
class CompanyOpening
{
public:
    struct Hooks
    {
        // True when no form but the system forms is loaded.
        std::function<bool()> onlySystemFormsOpen;
        // The company-choice dialog over the list folder: the chosen entry, or nothing when
        // cancelled.
        std::function<std::optional<CompanyEntry>(const QString &listFolder)> chooseCompany;
        // The company-creation wizard over the list folder: the new company's name, empty
        // when cancelled.
        std::function<QString(const QString &listFolder)> createCompany;
        // The login with the settings load after the company database opened; true when a
        // user logged in. Without it the settings load runs with its installed steps
        // (sy_log::sy_login_susr), which refuses the company when one of them is missing.
        std::function<bool()> login;
        // Caption, panels, menus and menu panel after a change of the open company.
        std::function<void()> refresh;
        // Shows (true) and removes (false) the hourglass pointer.
        std::function<void(bool)> busy;
    };

    explicit CompanyOpening(Hooks hooks = {});
    Hooks &hooks() { return m_hooks; }

    // Closes the open company, when there is one, after the open-forms check and the
    // confirmation; false when either refused (the company stays open).
    bool closeOpenCompany();
    // The company choice: the default entry of the list at the first activation, else the
    // dialog; then the opening of the chosen entry. True when a company is open afterwards.
    bool chooseCompany(bool firstActivation);
    // "&Nova firma...": the wizard over the same list as the company choice, then the
    // opening of the new entry with its own connection settings. True when a company is open
    // afterwards.
    bool createCompany();
    // Opens the company of `entry`: header file, connection, login, image and digital
    // register databases, refresh. On failure no company is open and nothing is refreshed.
    bool openEntry(const CompanyEntry &entry);

    // The first entry of the list in `folder` whose default mark is "1".
    static std::optional<CompanyEntry> defaultEntry(const QString &folder);

private:
    // Once another program took over a file of the open company (SyLibClsDataBase::TakenOver),
    // the company closes as soon as no form but the system forms is open, and says why.
    void watchTakeOver();
    void forgetCompany(bool image, bool digitalRegister);
    void forgetDerived(bool image, bool digitalRegister);
    bool openDerived(SyLibClsDataBase &derived, const QString &suffix, const QString &firstLine);
    // Shows the opening message of `firstLine` with the database's settings and the Croatian
    // cause, and logs the provider's error.
    void reportDatabaseFailure(const QString &firstLine, const SyLibClsDataBase &db,
                               const QString &providerError, int providerCode);
    // Says that the company `name` was not opened because of `cause` (a file that could not be
    // read), and logs its detail under `source` and `procedure`.
    void reportNotOpened(const QString &name, const Failure &cause, const QString &source,
                         const QString &procedure);
    bool runLogin();
    void busy(bool on);

    Hooks m_hooks;
};

} // namespace zorvu::core
