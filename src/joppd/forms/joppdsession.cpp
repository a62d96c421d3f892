/*
 * Gathers what the JOPPD windows share: the open company's year and database, message boxes, the
 * state of the forms list and the guarded saving of a form row. The functions keep no state of
 * their own and work on the application services or on the recordset handed in.
 */
#include "joppdsession.h"

#include <common/engine/userrights.h>
#include <common/forms/reportfailure.h>
#include <common/forms/workform.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsmsg.h>

namespace zorvu::joppd {

int companyYear()
{
    // The existence of the services is tested first because core::app() is used right after it. A
    // year text that is no number also ends as 0.
    if (!core::AppServices::exists() || !core::app().CurrentCompany)
        return 0;
    return core::app().CurrentCompany->CompanyGod.toInt();
}

core::SyLibClsDataBase *companyDatabase()
{
    return common::sy_util::OpenCompanyDatabase();
}

int say(const QString &text, int style)
{
    return core::app().MessageService->MsgBox(text, style, core::programTitle());
}

QString currentIdent(const core::Recordset &forms)
{
    // The open test comes first, so the view row of a closed recordset is not asked for.
    if (!forms.isOpen() || forms.currentViewRow() < 0)
        return {};
    return forms.text(QStringLiteral("JOPPDZOBR_IDENT"));
}

bool hasCurrentRow(const core::Recordset &forms)
{
    return forms.recordCount() > 0 && forms.currentViewRow() >= 0;
}

// Works in three steps: the bound inputs go into the row, then the user name, then the row is
// written against asRead. Whichever step fails, the pending edit is cancelled before the message
// is shown.
bool storeFormRow(common::WorkForm &form, core::Recordset &forms, const core::RowSnapshot &asRead,
                  const QString &user)
{
    const QString procedure = QStringLiteral("Pohrani");
    if (const core::Status stored = form.binder().store(forms); !stored) {
        forms.cancelUpdate();
        common::reportFailure(stored.failure(), procedure, form.objectName());
        return false;
    }
    // An empty user skips the second step and leaves JOPPDZOBR_USR as it is. The row is written
    // only if setting the user worked.
    if ((!user.isEmpty() && !forms.setValue(QStringLiteral("JOPPDZOBR_USR"), user)) ||
        !forms.updateAsRead(asRead)) {
        // The error is copied before cancelUpdate, which is another operation on the same
        // recordset and could replace it.
        const core::RecordsetError error = forms.lastError();
        forms.cancelUpdate();
        const QString text = QStringLiteral("Podatak se ne može spremiti.");
        // A lost link wrote nothing: the user is told so and may simply try again.
        if (error.kind == core::RecordsetError::Kind::ConnectionLost)
            common::reportFailure(core::asSaveFailure(core::recordsetFailure(error, text)),
                                  procedure, form.objectName());
        else
            common::reportRecordsetFailure(error, text, procedure, form.objectName());
        return false;
    }
    return true;
}

} // namespace zorvu::joppd
