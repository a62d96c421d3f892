/*
 * Runs the renumbering of a cash desk's slips from one modal window. The tick box drives the date
 * and start number fields, the start handler checks what they show and asks for confirmation, and
 * RenumberSlips then calls the engine function of the same name and writes the outcome to the
 * lower panel. As in the posting dialog, m_running holds the window open during the run, and
 * m_finished allows one run per opening and turns the lower button into the exit. The company must
 * be known before the run, because its year goes to the engine.
 */
#include "fb_r_isp.h"

#include <ledger/engine/sliprenumbering.h>

#include <masterdata/forms/codeinput.h>
#include <masterdata/forms/registerlist.h>

#include <codelists/engine/codechecks.h>

#include <common/engine/dataexport.h>
#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>
#include <common/forms/keyedtoolbar.h>
#include <common/forms/numberinput.h>
#include <common/forms/progresslist.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

const QString RenumberModule = u"fb_r_isp"_s;

// Static, so the entries are built on the first call and shared afterwards. Places inside a frame
// count from its corner: the start button's top of 1560 lies within the criteria frame's height of
// 2220.
const common::FormLayout &renumberLayout()
{
    using K = common::LayoutKind;
    const QString krit = u"fram_krit"_s;
    // clang-format off
    static const common::FormLayout layout{
        9600,
        6800,
        {
            {.kind = K::Title, .name = u"lbl_title"_s, .caption = u"Obnavljanje rednih brojeva uplatnica i isplatnica"_s, .left = 120, .top = 660, .width = 9360, .height = 375},
            {.kind = K::Frame, .name = krit, .left = 120, .top = 1140, .width = 9360, .height = 2220},
            {.kind = K::CheckBox, .name = u"chkb_krit_rrbr"_s, .caption = u"Obnavljanje rednih brojeva"_s, .left = 240, .top = 240, .width = 3600, .height = 315, .parent = krit},
            {.kind = K::Label, .name = u"lbl_krit_fbl"_s, .caption = u"Za šifru blagajne:"_s, .left = 240, .top = 600, .width = 3600, .height = 315, .parent = krit},
            {.kind = K::TextBox, .name = u"tdbt_krit_fbl"_s, .left = 3960, .top = 600, .width = 1200, .height = 315, .parent = krit},
            {.kind = K::Label, .name = u"lbl_krit_rrbr_dat"_s, .caption = u"Od datuma:"_s, .left = 240, .top = 960, .width = 3600, .height = 315, .parent = krit},
            {.kind = K::DateInput, .name = u"tdbd_krit_rrbr_dat"_s, .left = 3960, .top = 960, .width = 1440, .height = 315, .parent = krit},
            {.kind = K::Label, .name = u"lbl_krit_rrbr_prb_upl"_s, .caption = u"Početni redni broj za uplatnice:"_s, .left = 240, .top = 1320, .width = 3600, .height = 315, .parent = krit},
            {.kind = K::NumberInput, .name = u"tdbn_krit_rrbr_prb_upl"_s, .left = 3960, .top = 1320, .width = 1200, .height = 315, .parent = krit, .format = u"#####0"_s},
            {.kind = K::Label, .name = u"lbl_krit_rrbr_prb_isp"_s, .caption = u"Početni redni broj za isplatnice:"_s, .left = 240, .top = 1680, .width = 3600, .height = 315, .parent = krit},
            {.kind = K::NumberInput, .name = u"tdbn_krit_rrbr_prb_isp"_s, .left = 3960, .top = 1680, .width = 1200, .height = 315, .parent = krit, .format = u"#####0"_s},
            {.kind = K::Button, .name = u"cmdb_krit_ok"_s, .caption = u"&Izvedi obnovu"_s, .left = 7200, .top = 1560, .width = 1920, .height = 420, .parent = krit, .listOrder = 1},
            {.kind = K::Frame, .name = u"fram_proc"_s, .left = 120, .top = 3420, .width = 9360, .height = 3240},
            {.kind = K::Button, .name = u"cmdb_proc_cancel"_s, .caption = u"&Prekid"_s, .left = 7200, .top = 2700, .width = 1920, .height = 420, .parent = u"fram_proc"_s},
            {.kind = K::ProgressBar, .name = u"pbar_proc"_s, .left = 240, .top = 2760, .width = 6720, .height = 300, .parent = u"fram_proc"_s},
        }};
    // clang-format on
    return layout;
}

// Gives 0 for an empty field, the same number an unticked box puts there. A fraction is cut off
// and not rounded, so 12.9 would give 12.
int startNumberOf(const common::NumberInput *input)
{
    const std::optional<core::Decimal> v = input->value();
    return v ? int(v->toDouble()) : 0;
}

} // namespace

fb_r_isp::fb_r_isp(QWidget *parent)
    : common::WorkForm({.name = RenumberModule,
                        .caption = u"Obnavljanje..."_s,
                        .placement = common::FormPlacement::CenterTop,
                        .widthTwips = 9600,
                        .heightTwips = 6800},
                       parent)
{
    buildLayout(renumberLayout());
    // Follows the layout, so that the size it takes as the lower limit is the finished one and the
    // user cannot shrink the window below it.
    setMinimumSize(size());
    m_toolBar = common::buildCloseHelpToolBar(this, u"tbr_obnova"_s, [this] { cancel(); });
    m_lines = common::setUpProgressPanel(control<QGroupBox>(u"fram_proc"_s),
                                         control<QProgressBar>(u"pbar_proc"_s), 2340);

    auto *desk = control<QLineEdit>(u"tdbt_krit_fbl"_s);
    // Stops typing after three characters; whether the code exists is checked when the field is
    // left and again at the start.
    desk->setMaxLength(3);
    masterdata::attachCodeInput(
        *this, desk,
        [desk] {
            masterdata::pickCode(desk, u"DFBL"_s, u"SELECT * FROM DFBL ORDER BY DFBL_SIF"_s,
                                 u"DFBL_SIF"_s);
        },
        [desk] { return desk->text().isEmpty(); });
    // An empty field may be left, so the user can move about freely; a code that fails the check
    // brings the focus back.
    onFocusLeft(desk, [desk] {
        if (!desk->text().isEmpty() && !codelists::sy_util::CheckCashDeskCode(desk->text()))
            desk->setFocus();
    });
    connect(control<QCheckBox>(u"chkb_krit_rrbr"_s), &QCheckBox::toggled, this,
            &fb_r_isp::renumberTicked);
    connect(control<QPushButton>(u"cmdb_krit_ok"_s), &QPushButton::clicked, this,
            &fb_r_isp::cmdb_krit_ok_Click);
    // The exit after a run. Until m_finished is set, a click here does nothing.
    connect(control<QPushButton>(u"cmdb_proc_cancel"_s), &QPushButton::clicked, this, [this] {
        if (m_finished)
            reject();
    });
    ResetCriteria();
}

// The right is decided by the administrator login instead of a module right, and the single table
// of the slips is the one asked for.
void fb_r_isp::Form_Init(QWidget *parent)
{
    common::FormGate gate;
    gate.module = RenumberModule;
    gate.right = [] { return common::sy_util::sy_superadmin_login(); };
    gate.ensureTables = [] { return masterdata::ensureMemberTables({u"TABLE221"_s}, true); };
    common::openModalForm<fb_r_isp>(gate, parent);
}

void fb_r_isp::onActivate()
{
    activateWindow();
}

// Keeps the window open while the slips are being renumbered; outside a run it closes at once.
void fb_r_isp::onCancel()
{
    if (!m_running)
        reject();
}

// Puts the dialog into its unticked state: no date and both start numbers 0. The desk field is
// left as it is.
void fb_r_isp::ResetCriteria()
{
    // Holds back the toggled signal, so that resetting the box does not run renumberTicked in the
    // middle of the reset.
    const QSignalBlocker quiet(control<QCheckBox>(u"chkb_krit_rrbr"_s));
    control<QCheckBox>(u"chkb_krit_rrbr"_s)->setChecked(false);
    control<common::DateInput>(u"tdbd_krit_rrbr_dat"_s)->setDate(QDate());
    for (const QString &name : {u"tdbn_krit_rrbr_prb_upl"_s, u"tdbn_krit_rrbr_prb_isp"_s})
        control<common::NumberInput>(name)->setValue(core::Decimal::fromInt(0));
}

// Ticking proposes a renumbering of the whole business year: for a company year of 2024 the date
// becomes 1 January 2024 and both kinds start from 1. Unticking empties the date, sets the numbers
// to 0 and locks the three fields, so values typed before are lost.
void fb_r_isp::renumberTicked(bool ticked)
{
    // Without a company the year is 0. Qt's calendar has no such year, so the date built from it
    // is invalid and the field gets no real day.
    const int year =
        core::app().CurrentCompany ? core::app().CurrentCompany->CompanyGod.toInt() : 0;
    auto *date = control<common::DateInput>(u"tdbd_krit_rrbr_dat"_s);
    date->setDate(ticked ? QDate(year, 1, 1) : QDate());
    date->setEnabled(ticked);
    for (const QString &name : {u"tdbn_krit_rrbr_prb_upl"_s, u"tdbn_krit_rrbr_prb_isp"_s}) {
        auto *start = control<common::NumberInput>(name);
        start->setValue(core::Decimal::fromInt(ticked ? 1 : 0));
        start->setEnabled(ticked);
    }
}

// Reads the fields as they stand at the call. It is called twice, for the checks and again for the
// run, so the values must not change between the two.
RenumberCriteria fb_r_isp::shownCriteria()
{
    return RenumberCriteria{
        .renumber = control<QCheckBox>(u"chkb_krit_rrbr"_s)->isChecked(),
        .desk = control<QLineEdit>(u"tdbt_krit_fbl"_s)->text(),
        .from = control<common::DateInput>(u"tdbd_krit_rrbr_dat"_s)->date(),
        .receiptsStart = startNumberOf(control<common::NumberInput>(u"tdbn_krit_rrbr_prb_upl"_s)),
        .paymentsStart = startNumberOf(control<common::NumberInput>(u"tdbn_krit_rrbr_prb_isp"_s))};
}

// Nothing is written before the question is answered with yes; each earlier return leaves the
// dialog open for corrections.
void fb_r_isp::cmdb_krit_ok_Click()
{
    if (m_running || m_finished || !common::sy_util::CheckWriteRight(QString(), QString()))
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // The company is tested here for the year below and also for RenumberSlips, which uses the
    // company without testing it again.
    if (!db || !core::app().CurrentCompany)
        return;
    const RenumberCriteria criteria = shownCriteria();
    // The desk code matters here when the box is ticked; with the box unticked the criteria go
    // straight on to the general validation.
    if (criteria.renumber && !codelists::sy_util::CheckCashDeskCode(criteria.desk)) {
        control(u"tdbt_krit_fbl"_s)->setFocus();
        return;
    }
    const int year = core::app().CurrentCompany->CompanyGod.toInt();
    // A validation that holds something is a problem to show; an empty one means the criteria
    // passed.
    if (const core::Validation problem = validateRenumbering(*db, year, criteria)) {
        showProblem(*problem);
        return;
    }
    // The number 68 is the box style that the posting dialog names StyleQuestionInfo. Any answer
    // other than yes leaves without a change.
    if (core::app().MessageService->MsgBox(u"Jeste li sigurni da želite nastaviti?"_s, 68,
                                           core::programTitle()) != core::ResultYes)
        return;
    RenumberSlips();
}

// To be called after the checks of cmdb_krit_ok_Click, since it relies on a current company and on
// criteria already found valid.
void fb_r_isp::RenumberSlips()
{
    control<QWidget>(u"fram_krit"_s)->setEnabled(false);
    auto *progress = control<QGroupBox>(u"fram_proc"_s);
    progress->show();
    progress->setEnabled(true);
    auto *stop = control<QPushButton>(u"cmdb_proc_cancel"_s);
    stop->setEnabled(false);
    common::addProgressLine(m_lines, u"Početak obnavljanja rednih brojeva uplatnica/isplatnica."_s);
    // From here until the engine returns, onCancel and the start handler refuse to act.
    m_running = true;

    // Disabling the frame above does not alter the contents of its fields, so this reads what the
    // handler has just checked.
    const RenumberCriteria criteria = shownCriteria();
    if (criteria.renumber)
        common::addProgressLine(m_lines, u"Obnavljanje rednih brojeva."_s);
    // Starts as a failure, so that a database that does not open takes the same reporting path
    // below as a failed run, without a branch of its own.
    core::Status done = core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                                      u"Nije otvorena baza podataka firme."_s};
    // The namespace is needed: inside the class the bare name finds this member function, which
    // hides the engine's function.
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
        done = ledger::RenumberSlips(*db, core::app().CurrentCompany->CompanyGod.toInt(), criteria);
    m_running = false;
    // A failed run changed nothing: it says so instead of writing the end line.
    if (done)
        common::addProgressLine(m_lines,
                                u"Kraj obnavljanja rednih brojeva uplatnica/isplatnica."_s);
    else
        common::reportFailure(done.failure(), u"RenumberSlips"_s, RenumberModule);
    // Set whatever the outcome, so a failed run too needs the dialog to be opened again.
    m_finished = true;
    stop->setEnabled(true);
    stop->setText(u"&Kraj"_s);
    stop->setFocus();
}

} // namespace zorvu::ledger
