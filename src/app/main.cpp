/*
 * Starts the program and fills its main window. It sets up the Qt application, then hands control
 * to sy_mzorvu::Main with a callback that receives the window and installs the entries of the
 * forms libraries one after another. The value Main returns becomes the exit code of the process.
 */
#include <admin/forms/adminentries.h>

#include <ledger/forms/ledgerentries.h>

#include <partners/forms/partnerentries.h>

#include <trade/forms/tradeentries.h>
#include <eservices/forms/eserviceentries.h>

#include <joppd/forms/joppdentries.h>

#include <travel/forms/travelentries.h>

#include <masterdata/forms/masterdataentries.h>

#include <pickers/forms/pickerentries.h>

#include <company/forms/companyentries.h>

#include <report/forms/reportentries.h>

#include <common/forms/commonentries.h>

#include <core/engine/appinfo.h>
#include <core/engine/entryregistry.h>
#include <core/forms/mainzorvu.h>
#include <core/forms/sy_mzorvu.h>

#include <QApplication>

int main(int argc, char *argv[])
{
    zorvu::core::useCachedTimeZone();
    // Qt requires the application object before the first widget, and as a local of main it lasts
    // until Main has returned.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorvu"));
    QApplication::setOrganizationName(QStringLiteral("zorvu"));
    // Each forms library connects its own forms and entries; a new library adds one line.
    // The start-up benchmark's way to time the program to the main window's first paint.
    const bool exitAtFirstPaint = qEnvironmentVariableIsSet("ZORVU_EXIT_AT_FIRST_PAINT");
    return zorvu::core::sy_mzorvu::Main([exitAtFirstPaint](zorvu::core::mainzorvu &window) {
        if (exitAtFirstPaint)
            window.exitAtFirstPaint();
        // The batch needs a name: it then lives to the end of the callback and spans the install
        // calls below, while an unnamed temporary would end on this line.
        const zorvu::core::EntryRegistry::Batch oneUpdate;
        zorvu::common::installCommonEntries();
        zorvu::pickers::installPickerEntries();
        zorvu::report::installReportEntries();
        zorvu::company::installCompanyEntries(window);
        zorvu::masterdata::installMasterDataEntries();
        zorvu::travel::installTravelEntries();
        zorvu::joppd::installJoppdEntries();
        zorvu::admin::installAdminEntries();
        zorvu::ledger::installLedgerEntries();
        zorvu::partners::installPartnerEntries();
        zorvu::trade::installTradeEntries();
        zorvu::eservices::installEserviceEntries();
    });
}
