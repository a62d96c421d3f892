/*
 * Runs two checks over the working year's orders, first the totals and then, if its box is ticked,
 * the JOPPD codes, and shows progress in a list and a bar. The second check calls back with a
 * percentage; the callback lets the window handle events and returns m_running, which the stop
 * button clears. That flag is thus both the busy mark and the stop request. When the run ends,
 * m_finished bars another one and the stop button becomes the closing button.
 */
#include "pn_u_chk.h"

#include <common/forms/progresslist.h>

#include <travel/engine/orderregister.h>
#include <travel/engine/orderrecord.h>
#include <travel/engine/orderrepair.h>

#include <schema/engine/tableregistry.h>

#include <common/engine/userrights.h>
#include <common/forms/formlayout.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

const QString Module = u"pn_u_chk"_s;

// Positions of controls with a parent count from that frame: cmdb_proc_prekid at 3900 with height
// 420 ends at 4320, within the 4440 of fram_proc. The overall size appears again in the
// constructor and the two must agree.
const common::FormLayout &checkLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{
        9600,
        6800,
        {
            {.kind = K::Title, .name = u"lbl_title"_s, .caption = u"Provjera podataka"_s, .left = 120, .top = 120, .width = 9360, .height = 375},
            {.kind = K::Frame, .name = u"fram_krit"_s, .left = 120, .top = 600, .width = 9360, .height = 1500},
            {.kind = K::CheckBox, .name = u"chkb_krit_pnal"_s, .caption = u"provjera podataka u tabelama"_s, .left = 240, .top = 300, .width = 4200, .height = 315, .parent = u"fram_krit"_s},
            {.kind = K::Label, .name = u"pbox_krit_pnal"_s, .left = 4560, .top = 300, .width = 315, .height = 315, .parent = u"fram_krit"_s},
            {.kind = K::Button, .name = u"cmdb_krit_uredu"_s, .caption = u"&Start"_s, .left = 5880, .top = 900, .width = 1560, .height = 420, .parent = u"fram_krit"_s, .listOrder = 1},
            {.kind = K::Button, .name = u"cmdb_krit_odustani"_s, .caption = u"&Odustani"_s, .left = 7560, .top = 900, .width = 1560, .height = 420, .parent = u"fram_krit"_s, .listOrder = 2},
            {.kind = K::Frame, .name = u"fram_proc"_s, .left = 120, .top = 2220, .width = 9360, .height = 4440},
            {.kind = K::Button, .name = u"cmdb_proc_prekid"_s, .caption = u"&Prekid"_s, .left = 7560, .top = 3900, .width = 1560, .height = 420, .parent = u"fram_proc"_s},
            {.kind = K::ProgressBar, .name = u"pbar_proc"_s, .left = 240, .top = 3960, .width = 7080, .height = 300, .parent = u"fram_proc"_s},
        }};
    // clang-format on
    return layout;
}

} // namespace

pn_u_chk::pn_u_chk(QWidget *parent)
    : common::WorkForm({.name = Module,
                        .caption = u"Provjera podataka"_s,
                        .placement = common::FormPlacement::Center,
                        .widthTwips = 9600,
                        .heightTwips = 6800},
                       parent)
{
    buildLayout(checkLayout());
    m_lines = common::setUpProgressPanel(control<QGroupBox>(u"fram_proc"_s),
                                         control<QProgressBar>(u"pbar_proc"_s), 3540);
    control<QCheckBox>(u"chkb_krit_pnal"_s)->setChecked(true);
    // The tick mark is prepared here but hidden; runCheck shows it only when the JOPPD code check
    // has gone through to its end.
    auto *done = control<QLabel>(u"pbox_krit_pnal"_s);
    done->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16));
    done->hide();
    connect(control<QPushButton>(u"cmdb_krit_uredu"_s), &QPushButton::clicked, this,
            &pn_u_chk::cmdb_krit_uredu_Click);
    connect(control<QPushButton>(u"cmdb_krit_odustani"_s), &QPushButton::clicked, this,
            &pn_u_chk::cancel);
    // One button with two roles, chosen by m_running. During a run the click only clears the flag,
    // which the progress callback hands back at its next call; once the run is over the click
    // closes the form.
    connect(control<QPushButton>(u"cmdb_proc_prekid"_s), &QPushButton::clicked, this, [this] {
        if (m_running)
            m_running = false;
        else
            reject();
    });
}

void pn_u_chk::Form_Init(QWidget *parent)
{
    common::FormGate gate;
    gate.module = Module;
    gate.ensureTables = [] {
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        if (!db)
            return false;
        // Both run, even when the first fails.
        const bool employees = schema::TableByCode(*db, u"TABLE110"_s, QString());
        const bool orders = schema::TableByCode(*db, u"TABLE220"_s, QString());
        return employees && orders;
    };
    common::openModalForm<pn_u_chk>(gate, parent);
}

void pn_u_chk::onCancel()
{
    // Cancelling does not stop a running check and does not close the form; stopping goes through
    // cmdb_proc_prekid, which clears m_running.
    if (!m_running)
        reject();
}

void pn_u_chk::cmdb_krit_uredu_Click()
{
    // One check per opened form: m_finished is set even after a stop or a failure, so repeating
    // the check means opening the form again.
    if (m_running || m_finished || !common::sy_util::CheckWriteRight(QString(), QString()))
        return;
    runCheck();
}

void pn_u_chk::runCheck()
{
    // The progress callback processes events, so clicks on other controls would be delivered in
    // the middle of the check. With these disabled, a second start or a cancel from the panel
    // cannot come in.
    for (const QString &name :
         {u"fram_krit"_s, u"chkb_krit_pnal"_s, u"cmdb_krit_uredu"_s, u"cmdb_krit_odustani"_s})
        control<QWidget>(name)->setEnabled(false);
    auto *frame = control<QGroupBox>(u"fram_proc"_s);
    frame->show();
    frame->setEnabled(true);
    auto *bar = control<QProgressBar>(u"pbar_proc"_s);
    bar->setValue(0);
    auto *stop = control<QPushButton>(u"cmdb_proc_prekid"_s);
    stop->setEnabled(true);
    // Must be set before the code check starts, because the callback returns this flag and would
    // otherwise answer false at the first report.
    m_running = true;
    common::addProgressLine(m_lines, u"Početak provjere podataka."_s);

    const int year = CurrentWorkingYear();
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // Tracks whether every requested step went through. Without a database it starts false, both
    // checks are skipped and no closing line is written, but the button still ends up as "&Kraj".
    bool complete = db != nullptr;
    if (db) {
        // The totals check does not depend on the tick box. If it fails, the code check is skipped
        // as well.
        if (const auto totals = CheckOrderTotals(*db, year); !totals) {
            common::reportFailure(totals.failure(), u"cmdb_krit_uredu_Click"_s, Module);
            complete = false;
        }
    }
    if (complete && control<QCheckBox>(u"chkb_krit_pnal"_s)->isChecked()) {
        common::addProgressLine(m_lines, u"Provjera podataka u tabeli "_s + OrderTableName(year));
        bar->setValue(0);
        // The result has three outcomes: a failure is reported, false means the check was stopped,
        // and true shows the tick mark. For example, a click on "&Prekid" handled during the
        // report of 40 percent clears m_running, so that same call returns false.
        const auto codes = CheckOrderJoppdCodes(*db, year, [this, bar](int percent) {
            bar->setValue(percent);
            // Lets "&Prekid" be clicked between orders.
            QApplication::processEvents();
            return m_running;
        });
        if (!codes) {
            common::reportFailure(codes.failure(), u"cmdb_krit_uredu_Click"_s, Module);
            complete = false;
        } else if (!codes.value()) {
            complete = false;
        } else {
            control<QLabel>(u"pbox_krit_pnal"_s)->show();
        }
    }
    // Written only for a complete run. With the box unticked, passing the totals check is enough,
    // and the line appears without the tick mark.
    if (complete)
        common::addProgressLine(m_lines, u"Provjera podataka završena."_s);
    // The closing steps run for every outcome, so the bar is emptied and the form can be closed
    // after a stop or a failure too.
    bar->setValue(0);
    m_running = false;
    m_finished = true;
    stop->setEnabled(true);
    stop->setText(u"&Kraj"_s);
    stop->setFocus();
}

} // namespace zorvu::travel
