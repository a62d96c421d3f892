/*
 * Runs the library's installers for the main window, then registers the about and update dialogs,
 * each built anew and run modally when its entry is called.
 */
#include "companyentries.h"

#include "companychoice.h"
#include "sy_about.h"
#include "sy_cpass.h"
#include "sy_godina.h"
#include "sy_log.h"
#include "sy_razdoblje.h"
#include "sy_update.h"
#include "sylibfrmcompanycreate.h"

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/forms/mainzorvu.h>

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::company {

void installCompanyEntries(core::mainzorvu &window)
{
    installLoginSteps();
    installCompanyCreation();
    installCompanyOpening(window);

    QPointer<core::mainzorvu> w(&window);
    // Shared by the business-year and the period entries; once the window is destroyed it does
    // nothing.
    const auto refresh = [w] {
        if (w)
            w->RefreshCompanyState();
    };
    installBusinessYearEntries(&window, refresh);
    installPeriodEntries(&window, refresh);
    installPasswordEntries(&window);

    auto &entries = core::EntryRegistry::instance();
    entries.registerEntry(u"sy_about"_s, [w](const QVariantList &) {
        // The structure version is read at the call, so the dialog shows the value current then,
        // not the one at installation.
        sy_about dialog(core::app().settings.DcfgVer, w.data());
        dialog.exec();
    });
    entries.registerEntry(u"sy_update"_s, [w](const QVariantList &) {
        sy_update dialog(nullptr, w.data());
        dialog.exec();
    });
}

} // namespace zorvu::company
