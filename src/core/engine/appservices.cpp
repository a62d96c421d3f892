#include "appservices.h"

#include "appinfo.h"

#include <QDir>
#include <QTemporaryFile>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

AppServices *AppServices::s_current = nullptr;

AppServices::AppServices(const QString &folder)
    : programFolder(folder)
{}

AppServices::~AppServices()
{
    shutDownServices();
    DigitalRegisterDatabase.reset();
    if (s_current == this)
        s_current = nullptr;
}

AppServices &AppServices::instance()
{
    Q_ASSERT(s_current);
    return *s_current;
}

bool AppServices::exists()
{
    return s_current != nullptr;
}

AppServices::Scope::Scope(AppServices *services)
    : m_previous(s_current)
{
    s_current = services;
}

AppServices::Scope::~Scope()
{
    s_current = m_previous;
}

void AppServices::startServices(HelperDatabase open)
{
    MessageService = std::make_unique<SyLibClsMsg>();
    ErrorLog = std::make_unique<SyLibClsErrorHandler>(programFolder, MessageService.get());
    ErrorLog->Create(QString());
    CurrentCompany = std::make_unique<SyLibClsCompany>();

    TempDatabase = std::make_unique<SyLibClsDataBase>();
    TempDatabase->DatabaseProvider = u"ACCESS"_s;
    TempDatabase->DatabaseName = u"PELSI.MDB"_s;
    TempDatabase->DatabasePath = programFolder;
    // The program's own helper file (in a home folder on a network, another computer of the same
    // user may hold it): no question at start; it stays closed then.
    TempDatabase->setAsksToTakeOver(false);
    if (open == HelperDatabase::Now)
        openHelperDatabase();

    CompanyDatabase = std::make_unique<SyLibClsDataBase>();
    ImageDatabase = std::make_unique<SyLibClsDataBase>();
    DigitalRegisterDatabase = std::make_unique<SyLibClsDataBase>();

    user = SessionUser();
    RecordOwnerLogin.clear();
    UiColor1 = rgb(107, 162, 198);
    UiColor2 = rgb(217, 158, 100);
    UiColor3 = rgb(96, 204, 48);
    UiColor4 = rgb(185, 200, 255);
    UiColor5 = rgb(185, 200, 255);
    OpenItemsOption = 2;

    loadWorkstationOptions();
}

void AppServices::loadWorkstationOptions()
{
    // Options that cannot be read leave the defaults for this run; the file itself is kept,
    // as every later write of an option reads it again first and refuses when it cannot, and
    // the options editor never stores these defaults over it.
    options = sy_util::LoadOptions(programFolder, &optionsRead);
    if (!optionsRead && ErrorLog)
        ErrorLog->Log(-1, optionsRead.failure().userText + u' ' + optionsRead.failure().detail,
                      programTitle(), u"LoadOptions"_s, u"LoadOptions"_s, u"sy_util"_s, false);
}

void AppServices::openHelperDatabase()
{
    if (TempDatabase && !TempDatabase->isOpen())
        TempDatabase->Connection_Open();
}

bool AppServices::reportUnwritableProgramFolder()
{
    QTemporaryFile probe(QDir(programFolder).filePath(u"zorvu-XXXXXX.tmp"_s));
    const bool writable = probe.open() && (!ErrorLog || ErrorLog->Create(QString()));
    if (writable || m_programFolderReported)
        return writable;
    m_programFolderReported = true;
    if (MessageService)
        MessageService->MsgBox(u"U folder programa "_s + QDir::toNativeSeparators(programFolder) +
                                   u" nije moguće pisati.\r\nGreške se neće zapisivati u "
                                   u"ERRORLOG.TXT, a postavke i popis firmi neće se spremati."_s,
                               48, programTitle());
    return false;
}

void AppServices::shutDownServices()
{
    if (TempDatabase)
        TempDatabase->Connection_Close();
    if (CompanyDatabase)
        CompanyDatabase->Connection_Close();
    MessageService.reset();
    ErrorLog.reset();
    CurrentCompany.reset();
    TempDatabase.reset();
    CompanyDatabase.reset();
    ImageDatabase.reset();
}

} // namespace zorvu::core
