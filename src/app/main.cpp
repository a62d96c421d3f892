#include <common/forms/companychoice.h>
#include <common/forms/desktopshell.h>
#include <common/forms/sy_about.h>
#include <common/forms/sy_cpass.h>
#include <common/forms/sy_log.h>
#include <common/forms/sy_razdoblje.h>
#include <common/forms/sy_update.h>
#include <common/forms/sylibfrmcompanycreate.h>
#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sy_log.h>
#include <core/forms/mainzorvu.h>
#include <core/forms/sy_mzorvu.h>
#include <schema/engine/logintables.h>
#include <schema/forms/sy_godina.h>

#include <QApplication>
#include <QCursor>

namespace {

using namespace zorvu;

// Connects the libraries above the core to the services the core calls through hooks:
// the base tables and the login dialog of the settings load, the desktop's opener, and the
// entries of the forms built so far.
void installProgram()
{
    schema::installLoginTables();
    common::installLoginDialog();
    auto hooks = core::sy_log::setLoginHooks({});
    hooks.busyPointer = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    core::sy_log::setLoginHooks(std::move(hooks));
    common::installDesktopShell();
    common::installCompanyCreation();

    auto &entries = core::EntryRegistry::instance();
    entries.registerEntry(QStringLiteral("sy_about"), [](const QVariantList &) {
        common::sy_about dialog(core::app().settings.DcfgVer, core::mainzorvu::instance());
        dialog.exec();
    });
    entries.registerEntry(QStringLiteral("sy_update"), [](const QVariantList &) {
        common::sy_update dialog(nullptr, core::mainzorvu::instance());
        dialog.exec();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorvu"));
    QApplication::setOrganizationName(QStringLiteral("zorvu"));
    installProgram();
    return zorvu::core::sy_mzorvu::Main(
        [](zorvu::core::mainzorvu &window) {
            zorvu::common::installCompanyOpening(window);
            zorvu::common::installPeriodEntries(&window, [&window] { window.RefreshCompanyState(); });
            zorvu::common::installPasswordEntries(&window);
            zorvu::schema::installBusinessYearEntries(&window, [&window] { window.RefreshCompanyState(); });
        });
}
