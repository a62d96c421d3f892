/*
 * Asks for the starting points of two optional repairs, renumbering and the odometer chain, and
 * runs them through RebuildOrders on the company database. Ticking a box fills and opens its
 * inputs; the OK button checks them, asks for confirmation and calls runRebuild. The flags
 * m_running and m_finished carry the state: the first blocks cancelling during the work, the
 * second allows just one run per opened form and turns the lower button into the one that closes
 * it. The work runs synchronously, and its steps reach the progress list through a callback.
 */
#include "pn_r_pn.h"

#include <common/forms/progresslist.h>

#include <travel/engine/orderregister.h>
#include <travel/engine/orderrecord.h>
#include <travel/engine/orderrepair.h>

#include <schema/engine/tableregistry.h>

#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>
#include <common/forms/keyedtoolbar.h>
#include <common/forms/numberinput.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/money.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

constexpr int StyleExclamation = 48;
constexpr int StyleQuestionInfo = 68;
const QString Module = u"pn_r_pn"_s;

// The layout is built once, on the first call, and then shared. Controls with a parent are placed
// relative to that frame: cmdb_proc_cancel at 2880 with height 420 ends at 3300, inside the 3420
// of fram_proc. The size 9600 by 6800 is repeated in the constructor and must be changed in both
// places.
const common::FormLayout &rebuildLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{
        9600,
        6800,
        {
            {.kind = K::Title, .name = u"lbl_title"_s, .caption = u"Obnavljanje putnih naloga"_s, .left = 120, .top = 660, .width = 9360, .height = 375},
            {.kind = K::Frame, .name = u"fram_krit"_s, .left = 120, .top = 1140, .width = 9360, .height = 1980},
            {.kind = K::CheckBox, .name = u"chkb_krit_rrbr"_s, .caption = u"Obnavljanje rednih brojeva"_s, .left = 240, .top = 240, .width = 3600, .height = 315, .parent = u"fram_krit"_s},
            {.kind = K::DateInput, .name = u"tdbd_krit_rrbr_dat"_s, .left = 4080, .top = 240, .width = 1440, .height = 315, .parent = u"fram_krit"_s},
            {.kind = K::NumberInput, .name = u"tdbn_krit_rrbr_prb"_s, .left = 5640, .top = 240, .width = 1200, .height = 315, .parent = u"fram_krit"_s, .format = u"0"_s},
            {.kind = K::CheckBox, .name = u"chkb_krit_rkm"_s, .caption = u"Obnavljanje kilometraže"_s, .left = 240, .top = 720, .width = 3600, .height = 315, .parent = u"fram_krit"_s},
            {.kind = K::DateInput, .name = u"tdbd_krit_rkm_dat"_s, .left = 4080, .top = 720, .width = 1440, .height = 315, .parent = u"fram_krit"_s},
            {.kind = K::Button, .name = u"cmdb_krit_ok"_s, .caption = u"&Izvedi obnovu"_s, .left = 7200, .top = 1320, .width = 1920, .height = 420, .parent = u"fram_krit"_s, .listOrder = 1},
            {.kind = K::Frame, .name = u"fram_proc"_s, .left = 120, .top = 3240, .width = 9360, .height = 3420},
            {.kind = K::Button, .name = u"cmdb_proc_cancel"_s, .caption = u"&Prekid"_s, .left = 7200, .top = 2880, .width = 1920, .height = 420, .parent = u"fram_proc"_s},
            {.kind = K::ProgressBar, .name = u"pbar_proc"_s, .left = 240, .top = 2940, .width = 6720, .height = 300, .parent = u"fram_proc"_s},
        }};
    // clang-format on
    return layout;
}

} // namespace

pn_r_pn::pn_r_pn(QWidget *parent)
    : common::WorkForm({.name = Module,
                        .caption = u"Obnavljanje putnih naloga"_s,
                        .placement = common::FormPlacement::CenterTop,
                        .widthTwips = 9600,
                        .heightTwips = 6800},
                       parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    buildLayout(rebuildLayout());
    m_toolBar = common::buildCloseHelpToolBar(this, u"tbr_obnova"_s, [this] { cancel(); });
    m_lines = common::setUpProgressPanel(control<QGroupBox>(u"fram_proc"_s),
                                         control<QProgressBar>(u"pbar_proc"_s), 2520);

    auto *renumber = control<QCheckBox>(u"chkb_krit_rrbr"_s);
    auto *odometer = control<QCheckBox>(u"chkb_krit_rkm"_s);
    connect(renumber, &QCheckBox::toggled, this, &pn_r_pn::renumberTicked);
    connect(odometer, &QCheckBox::toggled, this, &pn_r_pn::odometerTicked);
    // A box that starts unticked emits no toggled signal, so the handlers are called by hand to
    // bring the inputs into their empty, disabled state.
    renumberTicked(false);
    odometerTicked(false);
    connect(control<QPushButton>(u"cmdb_krit_ok"_s), &QPushButton::clicked, this,
            &pn_r_pn::cmdb_krit_ok_Click);
    connect(control<QPushButton>(u"cmdb_proc_cancel"_s), &QPushButton::clicked, this, [this] {
        // Until a run has ended, a click here does nothing; runRebuild sets m_finished, after
        // which the same button closes the dialog.
        if (m_finished)
            reject();
    });
}

void pn_r_pn::Form_Init(QWidget *parent)
{
    common::FormGate gate;
    gate.module = Module;
    // The gate's table check: without a company database the && stops before TableByCode, which
    // needs a real object to refer to, and the result is false.
    gate.ensureTables = [] {
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        return db && schema::TableByCode(*db, u"TABLE220"_s, QString());
    };
    common::openModalForm<pn_r_pn>(gate, parent);
}

void pn_r_pn::onActivate()
{
    activateWindow();
}

void pn_r_pn::onCancel()
{
    // Cancelling is ignored while the rebuild works, so the form with its progress list is not
    // closed under the callback that writes to it.
    if (!m_running)
        reject();
}

void pn_r_pn::renumberTicked(bool ticked)
{
    auto *date = control<common::DateInput>(u"tdbd_krit_rrbr_dat"_s);
    auto *start = control<common::NumberInput>(u"tdbn_krit_rrbr_prb"_s);
    // Each tick sets the defaults afresh, so a date or number typed earlier is lost when the box
    // is cleared and ticked again. With working year 2024, ticking gives 1 January 2024 and number
    // 1; clearing gives a null date and 0.
    date->setDate(ticked ? QDate(CurrentWorkingYear(), 1, 1) : QDate());
    start->setValue(core::Decimal::fromInt(ticked ? 1 : 0));
    date->setEnabled(ticked);
    start->setEnabled(ticked);
}

void pn_r_pn::odometerTicked(bool ticked)
{
    auto *date = control<common::DateInput>(u"tdbd_krit_rkm_dat"_s);
    date->setDate(ticked ? QDate(CurrentWorkingYear(), 1, 1) : QDate());
    date->setEnabled(ticked);
}

void pn_r_pn::cmdb_krit_ok_Click()
{
    // A finished form refuses another run, even after a failure; the user has to open it again.
    // The write right is asked for only when the two flags allow a run.
    if (m_running || m_finished || !common::sy_util::CheckWriteRight(QString(), QString()))
        return;
    core::SyLibClsMsg &messages = *core::app().MessageService;
    const auto refuse = [this, &messages](const QString &text, QWidget *field) {
        messages.MsgBox(text, StyleExclamation, core::programTitle());
        // Focus is moved only to an enabled field, since a disabled widget cannot take it.
        if (field->isEnabled())
            field->setFocus();
    };
    auto *renumberDate = control<common::DateInput>(u"tdbd_krit_rrbr_dat"_s);
    auto *start = control<common::NumberInput>(u"tdbn_krit_rrbr_prb"_s);
    auto *odometerDate = control<common::DateInput>(u"tdbd_krit_rkm_dat"_s);
    if (control<QCheckBox>(u"chkb_krit_rrbr"_s)->isChecked()) {
        if (renumberDate->isEmpty())
            return refuse(u"Datum mora biti popunjen!"_s, renumberDate);
        // The number may be absent as well as zero or negative, so its presence is tested before
        // it is read. An empty field, 0 and -5 are all refused.
        if (!start->value() || start->value()->toDouble() <= 0)
            return refuse(u"Početni redni broj naloga mora biti popunjen!"_s, start);
    }
    // The inputs of an unticked box are empty by design, so each date is required only when its
    // own box is ticked.
    if (control<QCheckBox>(u"chkb_krit_rkm"_s)->isChecked() && odometerDate->isEmpty())
        return refuse(u"Datum mora biti popunjen!"_s, odometerDate);
    // The question comes after the checks, so the user confirms only input that can be run. An
    // answer other than ResultYes leaves the data and the form as they were.
    if (messages.MsgBox(u"Jeste li sigurni da želite nastaviti?"_s, StyleQuestionInfo,
                        core::programTitle()) != core::ResultYes)
        return;
    runRebuild();
}

void pn_r_pn::runRebuild()
{
    // Disabling the frame disables its child controls too, so the criteria cannot be altered once
    // the rebuild starts. The frame is not enabled again afterwards.
    control<QWidget>(u"fram_krit"_s)->setEnabled(false);
    auto *progress = control<QGroupBox>(u"fram_proc"_s);
    progress->show();
    progress->setEnabled(true);
    auto *stop = control<QPushButton>(u"cmdb_proc_cancel"_s);
    // The rebuild offers no way to stop: its callback only receives lines and returns nothing. The
    // button therefore stays off until the work is over.
    stop->setEnabled(false);
    common::addProgressLine(m_lines, u"Početak obnavljanja naloga."_s);
    m_running = true;

    RebuildChoice choice;
    choice.renumber = control<QCheckBox>(u"chkb_krit_rrbr"_s)->isChecked();
    choice.renumberFrom = control<common::DateInput>(u"tdbd_krit_rrbr_dat"_s)->date();
    // An empty number leaves startNumber at its default. A value is cut to a whole number by the
    // cast.
    if (const auto start = control<common::NumberInput>(u"tdbn_krit_rrbr_prb"_s)->value())
        choice.startNumber = qint64(start->toDouble());
    choice.odometer = control<QCheckBox>(u"chkb_krit_rkm"_s)->isChecked();
    choice.odometerFrom = control<common::DateInput>(u"tdbd_krit_rkm_dat"_s)->date();

    // The status starts as a failure, so when no database opens it falls through to the same
    // reporting branch as a rebuild that failed.
    core::Status done = core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                                      u"Nije otvorena baza podataka firme."_s};
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
        done = RebuildOrders(*db, CurrentWorkingYear(), choice, [this](const QString &line) {
            common::addProgressLine(m_lines, line);
        });
    m_running = false;
    if (done)
        common::addProgressLine(m_lines, u"Kraj obnavljanja putnih naloga."_s);
    else
        common::reportFailure(done.failure(), u"cmdb_krit_ok_Click"_s, Module);
    // Set on success and on failure alike: from here the OK handler refuses and the lower button,
    // now labelled "&Kraj", closes the form.
    m_finished = true;
    stop->setEnabled(true);
    stop->setText(u"&Kraj"_s);
    stop->setFocus();
}

} // namespace zorvu::travel
