/*
 * Turns a failed operation into an error-log entry and a message box, both through the application
 * services. The status and recordset variants build on reportFailure; a recordset error that
 * isOtherUsers() marks skips it, and so the log.
 */
#include "reportfailure.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/sylibclsmsg.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

void reportFailure(const core::Failure &failure, const QString &procedure, const QString &module)
{
    // Without the services there is neither log nor message box, so the failure goes unreported.
    if (!core::AppServices::exists())
        return;
    core::AppServices &app = core::app();
    // The user text stands in for an empty detail, so the entry still says what happened.
    if (app.ErrorLog)
        app.ErrorLog->Log(failure.number,
                          failure.detail.isEmpty() ? failure.userText : failure.detail,
                          core::programTitle(), module, procedure, module, false);
    // An empty user text suppresses the box but not the log entry above.
    if (app.MessageService && !failure.userText.isEmpty())
        app.MessageService->MsgBox(failure.userText, failure.style, core::programTitle());
}

void reportRecordsetFailure(const core::RecordsetError &error, const QString &userText,
                            const QString &procedure, const QString &module)
{
    const core::Failure failure = core::recordsetFailure(error, userText);
    if (!error.isOtherUsers()) {
        reportFailure(failure, procedure, module);
        return;
    }
    if (core::AppServices::exists() && core::app().MessageService)
        core::app().MessageService->MsgBox(failure.userText, failure.style, core::programTitle());
}

bool reportIfFailed(const core::Status &status, const QString &procedure, const QString &module)
{
    if (status)
        return true;
    reportFailure(status.failure(), procedure, module);
    return false;
}

} // namespace zorvu::common
