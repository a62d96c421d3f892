#pragma once

#include "companysettings.h"
#include "sylibclscompany.h"
#include "sylibclsdatabase.h"
#include "sylibclserrorhandler.h"
#include "sylibclsmsg.h"
#include "workstationoptions.h"

#include <QString>

#include <memory>

namespace zorvu::core {

// The logged-in user; filled by each login, the default administrator before one.
struct SessionUser
{
    QString SessionUserLogin = QStringLiteral("admin");
    QString SessionUserPassword;
    QString SessionUserName;
    QString SessionUserOib;
    int SessionUserType = 0; // 0 = administrator, passes every rights check
    int SessionUserCanRead = 1;
    int SessionUserCanWrite = 1;
    int SessionUserCanDelete = 1;
    int SessionUserCanEditOthers = 1;
    int SessionUserHidesPurchasePrice = 0;
};

// Colours are stored as Windows BGR integers.
constexpr int rgb(int r, int g, int b)
{
    return r + g * 256 + b * 65536;
}

// The process-wide services and interface values: one instance for the life of the
// process, made by the start-up. Tests make their own with AppServices::Scope.
class AppServices
{
public:
    explicit AppServices(const QString &programFolder);
    ~AppServices();

    // The services of the running process; only valid between the start-up (or a test's
    // Scope) and the shutdown.
    static AppServices &instance();
    static bool exists();

    // Installs an instance as the process's services for a block (tests, start-up).
    class Scope
    {
    public:
        explicit Scope(AppServices *services);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        AppServices *m_previous;
    };

    QString programFolder;

    std::unique_ptr<SyLibClsMsg> MessageService;
    std::unique_ptr<SyLibClsErrorHandler> ErrorLog;
    std::unique_ptr<SyLibClsCompany> CurrentCompany;
    std::unique_ptr<SyLibClsDataBase> TempDatabase;
    std::unique_ptr<SyLibClsDataBase> CompanyDatabase;
    std::unique_ptr<SyLibClsDataBase> ImageDatabase;
    std::unique_ptr<SyLibClsDataBase> DigitalRegisterDatabase;

    SessionUser user;
    QString RecordOwnerLogin;
    int DistributorKind = 1;
    int ScreenWidthPixels = 0;
    int ScreenHeightPixels = 0;
    int MainWindowHeight = 0;
    int MainWindowWidth = 0;
    int UiColor1 = rgb(107, 162, 198);
    int UiColor2 = rgb(217, 158, 100);
    int UiColor3 = rgb(96, 204, 48);
    int UiColor4 = rgb(185, 200, 255);
    int UiColor5 = rgb(185, 200, 255);
    int OpenItemsOption = 2;

    WorkstationOptions options;
    // How the start-up's read of Options.dat went: a failure (the file named) while `options`
    // hold the defaults of a file that could not be read, which are then never written over it.
    Status optionsRead;
    // The open company's settings, loaded at login (sy_log.h).
    CompanySettings settings;

    // When startServices opens the helper database: at once, or at openHelperDatabase (the
    // program's start, which opens it once the main window has drawn itself).
    enum class HelperDatabase { Now, Later };
    // Creates the services in the start-up's order: messages, error log (file made when
    // missing), the empty current company, the helper database PELSI.MDB (opened, result
    // ignored), the closed company, image and digital-register databases; then the user
    // defaults and the options.
    void startServices(HelperDatabase open = HelperDatabase::Now);
    // Reads Options.dat of the program folder into `options` (sy_util::LoadOptions) and how the
    // read went into `optionsRead`; a failed read goes to the error log. Part of the start-up.
    void loadWorkstationOptions();
    // Opens the helper database unless it is open or the services are shut down; the result
    // is ignored as at start.
    void openHelperDatabase();
    // Closes the helper and company connections and releases the services in the
    // shutdown's order. Safe to call twice.
    void shutDownServices();

    // The program folder holds the error log, the options and the company list: when no file
    // can be written there (or the error log cannot be appended to), says so through the
    // message service, once for the life of these services. True when it can be written.
    bool reportUnwritableProgramFolder();

private:
    static AppServices *s_current;
    bool m_programFolderReported = false;
};

// Shorthand for the running process's services.
inline AppServices &app()
{
    return AppServices::instance();
}

} // namespace zorvu::core
