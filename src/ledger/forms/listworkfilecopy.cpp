/*
 * Asks for a target name in a save dialog and passes it, with the program folder, to the company
 * module, which copies the list-print work file.
 */
#include "listworkfilecopy.h"

#include <company/engine/companylistprint.h>

#include <core/engine/appservices.h>

#include <QFileDialog>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

core::Status copyListWorkFile(QWidget *parent, const QString &proposedName)
{
    const core::AppServices &app = core::app();
    QFileDialog dialog(parent, u"Pohrani listu kao"_s, app.programFolder);
    dialog.setObjectName(u"cdlg_vsp"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(u"Excel Files (*.xlsx)"_s);
    // A name typed without an extension gets one: "list" comes back as "list.xlsx".
    dialog.setDefaultSuffix(u"xlsx"_s);
    dialog.selectFile(proposedName);
    // Only a confirmed name gets the copy.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The copy's status goes to the caller as it is; no message is shown here.
    return company::CopyCompanyListWorkFile(app.programFolder, dialog.selectedFiles().constFirst());
}

} // namespace zorvu::ledger
