#include "commonentries.h"

#include "companychoice.h"
#include "desktopshell.h"
#include "sy_about.h"
#include "sy_cpass.h"
#include "sy_log.h"
#include "sy_razdoblje.h"
#include "sy_update.h"
#include "sylibfrmcompanycreate.h"

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sy_log.h>
#include <core/forms/mainzorvu.h>

#include <QApplication>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

void installCommonEntries(core::mainzorvu &window)
{
    installLoginDialog();
    auto hooks = core::sy_log::setLoginHooks({});
    hooks.busyPointer = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    core::sy_log::setLoginHooks(std::move(hooks));
    installDesktopShell();
    installCompanyCreation();
    installCompanyOpening(window);

    QPointer<core::mainzorvu> w(&window);
    const auto refresh = [w] {
        if (w)
            w->RefreshCompanyState();
    };
    installPeriodEntries(&window, refresh);
    installPasswordEntries(&window);

    auto &entries = core::EntryRegistry::instance();
    entries.registerEntry(u"sy_about"_s, [w](const QVariantList &) {
        sy_about dialog(core::app().settings.DcfgVer, w.data());
        dialog.exec();
    });
    entries.registerEntry(u"sy_update"_s, [w](const QVariantList &) {
        sy_update dialog(nullptr, w.data());
        dialog.exec();
    });
}

} // namespace zorvu::common
