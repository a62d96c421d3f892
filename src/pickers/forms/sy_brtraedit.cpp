/*
 * Runs a small modal dialog that edits the invoice number of the current row of a borrowed
 * recordset. Form_Init builds the dialog on the stack and blocks in exec(); the constructor builds
 * the controls and copies the row's number into the text box. OK reaches Invoice_Correct through
 * onOk, which checks the typed text and passes it to correctInvoiceNumber. No row position is
 * remembered here, so the recordset has to stay on the same row while the dialog is open.
 */
#include "sy_brtraedit.h"

#include <pickers/engine/invoicecorrection.h>

#include <common/forms/formlayout.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QLineEdit>
#include <QPushButton>

namespace zorvu::pickers {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int ButtonGap = 30;     // twips either side of the middle
constexpr int BottomMargin = 240; // twips below the buttons

// Both buttons stand at 0, 0 because resizeEvent works out their real position from the window's
// size.
const common::FormLayout &correctionLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout table{
        0,
        0,
        {
            {.kind = K::TextBox, .name = u"tdbt_work_rac"_s, .left = 240, .top = 240, .width = 4800, .height = 315, .listOrder = 1},
            {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 0, .top = 0, .width = 1140, .height = 480, .listOrder = 2},
            {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 0, .top = 0, .width = 1140, .height = 480},
        }};
    // clang-format on
    return table;
}

} // namespace

void sy_brtraedit::Form_Init(const QString &pvar_call, core::Recordset &pvar_rs, QWidget *parent)
{
    common::runFormEntry(u"sy_brtraedit"_s, u"Form_Init"_s, [&] {
        sy_brtraedit dialog(pvar_call, pvar_rs, parent);
        dialog.exec();
    });
}

sy_brtraedit::sy_brtraedit(const QString &call, core::Recordset &rs, QWidget *parent)
    : WorkForm({.name = u"sy_brtraedit"_s,
                .caption = u"Ispravak..."_s,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = 11600,
                .heightTwips = 8200},
               parent)
    , m_call(call)
    , m_rs(&rs)
{
    buildLayout(correctionLayout());
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    // The height follows the main window, less 120 twips; the guard keeps the result from reaching
    // zero or below.
    if (core::AppServices::exists() && core::app().MainWindowHeight > 120)
        resize(width(),
               core::twipsToPixels(core::app().MainWindowHeight) - core::scaledTwips(this, 120));
    // With no rows, or no current row in the view, the box stays empty.
    if (rs.recordCount() > 0 && rs.currentViewRow() >= 0) {
        ProgramFill fill(this);
        control<QLineEdit>(u"tdbt_work_rac"_s)->setText(rs.text(u"FOST_RAC"_s));
    }
}

void sy_brtraedit::onActivate()
{
    activateWindow();
    focusControl(control(u"tdbt_work_rac"_s));
}

void sy_brtraedit::resizeEvent(QResizeEvent *event)
{
    WorkForm::resizeEvent(event);
    QPushButton *ok = okButton();
    QPushButton *cancel = cancelButton();
    // Both buttons are needed for the sums below, so a resize without them moves nothing.
    if (!ok || !cancel)
        return;
    const int gap = core::scaledTwips(this, ButtonGap);
    const int top = height() - ok->height() - core::scaledTwips(this, BottomMargin);
    ok->move(width() / 2 - ok->width() - gap, top);
    cancel->move(width() / 2 + gap, top);
}

void sy_brtraedit::Invoice_Correct()
{
    const QString typed = control<QLineEdit>(u"tdbt_work_rac"_s)->text();
    // A value in the result means a problem: it is shown and the dialog stays open with the typed
    // text.
    if (const core::Validation problem = invoiceNumberProblem(typed)) {
        showProblem(*problem);
        return;
    }
    // The pointer becomes null if the recordset is destroyed while the dialog is up; then nothing
    // is written.
    if (m_rs) {
        // A failure is shown and the item keeps its number; the dialog closes either way.
        core::SyLibClsDataBase *db =
            core::AppServices::exists() ? core::app().CompanyDatabase.get() : nullptr;
        report(correctInvoiceNumber(db, *m_rs, typed), u"Invoice_Correct"_s);
    }
    accept();
}

} // namespace zorvu::pickers
