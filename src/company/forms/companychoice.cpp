/*
 * Builds one shared company opening, fills its hooks with the dialogs, the refresh and the wait
 * cursor, then gives it to the window's choice entry and to the entry registry, whose callbacks
 * keep it alive.
 */
#include "companychoice.h"

#include "sylibfrmcompanyrecent.h"

#include <common/forms/inputhelpers.h>

#include <core/engine/entryregistry.h>
#include <core/engine/sylibclscompany.h>
#include <core/forms/mainzorvu.h>

#include <QApplication>
#include <QPointer>

#include <memory>

namespace zorvu::company {

using namespace Qt::Literals::StringLiterals;

core::CompanyOpening &installCompanyOpening(core::mainzorvu &window)
{
    auto opening = std::make_shared<core::CompanyOpening>();
    // A callback may outlive the window, so this guarded pointer, which then reads as null, is
    // tested or passed on in place of the plain address.
    QPointer<core::mainzorvu> w(&window);
    core::CompanyOpening::Hooks &h = opening->hooks();
    h.onlySystemFormsOpen = [] { return common::sy_util::AreOnlySystemFormsOpen(); };
    h.chooseCompany = [w](const QString &folder) { return dwCompanyRecent(folder, w.data()); };
    h.createCompany = [](const QString &folder) {
        core::SyLibClsCompany company;
        // The wizard works on a temporary company object; only its string comes back, empty when
        // no wizard is installed.
        return companyCreateEntry() ? companyCreateEntry()(folder, company) : QString();
    };
    h.refresh = [w] {
        if (w) {
            w->RefreshCompanyState();
            w->ShowMenuPanel();
        }
    };
    h.busy = [](bool on) {
        // Override cursors stack in Qt, so each true must be matched by one false.
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    // The window sets its choice-done mark before every call: the first call is the first
    // activation, which takes the default company.
    auto first = std::make_shared<bool>(true);
    window.setCompanyChoiceEntry([opening, first] {
        const bool firstActivation = std::exchange(*first, false);
        opening->chooseCompany(firstActivation);
    });
    core::EntryRegistry::instance().registerEntry(
        u"mnuFirma_Nova_Click"_s, [opening](const QVariantList &) { opening->createCompany(); });
    return *opening;
}

} // namespace zorvu::company
