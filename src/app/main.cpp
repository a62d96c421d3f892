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
#include <core/forms/mainzorvu.h>
#include <core/forms/sy_mzorvu.h>

#include <QApplication>

int main(int argc, char *argv[])
{
    zorvu::core::useCachedTimeZone();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorvu"));
    QApplication::setOrganizationName(QStringLiteral("zorvu"));
    // Each forms library connects its own forms and entries; a new library adds one line.
    return zorvu::core::sy_mzorvu::Main([](zorvu::core::mainzorvu &window) {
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
