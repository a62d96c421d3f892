/*
 * Asks for a date and runs the rate download on the spot, blocking until it ends. The gate in
 * Form_Init comes first, then the modal dialog, and onOk does the work. An invalid date, a refused
 * right or a missing database leaves the dialog open, while the download closes it either way:
 * accepted when it worked, rejected after the report when it did not.
 */
#include "mp_e_val91.h"

#include "registerlist.h"

#include <masterdata/engine/currencies.h>

#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>

#include <QApplication>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

namespace {

const common::FormLayout &downloadLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{5400, 1900, {
        {.kind = K::Label, .name = u"lbl_krit_dat"_s, .caption = u"Datum tečajne liste:"_s, .left = 240, .top = 300, .width = 2200, .height = 285},
        {.kind = K::DateInput, .name = u"tdbd_krit_dat"_s, .left = 2500, .top = 260, .width = 1500, .height = 315, .listOrder = 1},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 1320, .top = 1080, .width = 1260, .height = 400, .listOrder = 2},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 2700, .top = 1080, .width = 1260, .height = 400},
    }};
    // clang-format on
    return layout;
}

} // namespace

mp_e_val91::mp_e_val91(int caller, core::Recordset *callerList, QWidget *parent)
    : WorkForm({.name = u"mp_e_val91"_s,
                .caption = u"Preuzimanje tečajne liste ("_s + rateServiceAddress() + u')',
                .placement = common::FormPlacement::CenterTop},
               parent)
    , m_caller(caller)
    , m_callerList(callerList)
{
    // The controls exist only once the layout is built, so the lookups by name must come after it.
    buildLayout(downloadLayout());
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    control<common::DateInput>(u"tdbd_krit_dat"_s)->setDate(QDate::currentDate());
}

// Access is not checked on opening; onOk asks for the write right instead, once the user confirms.
int mp_e_val91::Form_Init(int caller, core::Recordset *callerList, QWidget *parent)
{
    // The table's answer does not stop the dialog: the download reports its own failure.
    const common::FormGate gate{
        .module = u"mp_e_val91"_s,
        .checkAccess = false,
        .ensureTables =
            [] {
                ensureMemberTables({u"TABLE108"_s});
                return true;
            },
    };
    return common::openModalForm<mp_e_val91>(gate, caller, callerList, parent);
}

void mp_e_val91::onActivate()
{
    activateWindow();
    focusControl(control<common::DateInput>(u"tdbd_krit_dat"_s));
}

void mp_e_val91::onOk()
{
    const QDate date = control<common::DateInput>(u"tdbd_krit_dat"_s)->date();
    // An invalid date ends here without a message, and the dialog stays open.
    if (!date.isValid())
        return;
    if (!common::sy_util::CheckWriteRight(u"200100"_s, QString()))
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db) {
        report(core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                             u"Nije otvorena baza podataka firme."_s},
               u"cmdb_uredu_Click"_s);
        return;
    }
    // Lets waiting repaints through before the blocking call. User input is held back, so a second
    // click on OK can't start onOk again from here.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const core::Status done = downloadRateList(*db, rateServiceAddress(), date);
    // Restored before the outcome is looked at, so the error report is not shown under the wait
    // cursor; each override that is set needs one restore.
    QApplication::restoreOverrideCursor();
    if (!done) {
        report(done, u"cmdb_uredu_Click"_s);
        reject();
        return;
    }
    accept();
}

} // namespace zorvu::masterdata
