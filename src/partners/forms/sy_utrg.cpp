/*
 * Refreshes one partner's waste-register data after checking the user's right and opening the
 * database, then reports the outcome in a message.
 */
#include "sy_utrg.h"

#include <partners/engine/wasteregister.h>

#include <common/engine/userrights.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclsmsg.h>

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners::sy_utrg {

// True means that the refresh was run, whatever its message says; a missing right or a database
// that doesn't open gives false before the cursor changes.
bool RefreshPartnerWasteRegisterData(const QString &code)
{
    if (!common::sy_util::CheckWriteRight(u"200103"_s, QString()))
        return false;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::unique_ptr<EontoClient> client = createEontoClient();
    const WasteRefreshOutcome outcome = refreshPartnerWasteRegister(*db, code, client.get());
    QApplication::restoreOverrideCursor();
    core::app().MessageService->MsgBox(outcome.message, outcome.style, core::programTitle());
    return true;
}

} // namespace zorvu::partners::sy_utrg
