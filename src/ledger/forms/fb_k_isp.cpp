/*
 * Lets the user post a cash desk's slips to the ledger from one modal window. The start handler
 * turns the fields into a request, takes it through the checks, the question and the count, and
 * hands it to runPosting, which calls the engine and shows its lines and percentages in the lower
 * panel. Two flags carry the state: m_running blocks closing and a second start while the engine
 * works, and m_finished bars another run and lets the lower button close the window. The engine
 * runs inside the click handler, so the window stays responsive through the event processing in
 * the progress callback.
 */
#include "fb_k_isp.h"

#include <masterdata/forms/codeinput.h>
#include <masterdata/forms/registerlist.h>

#include <codelists/engine/codechecks.h>

#include <common/engine/shellexec.h>
#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>
#include <common/forms/keyedtoolbar.h>
#include <common/forms/progresslist.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

constexpr int StyleInformation = 64;
constexpr int StyleQuestionInfo = 68;
const QString Module = u"fb_k_isp"_s;

// The kinds as the list offers them, in its order.
constexpr CashSlipKinds CashPostingKinds[] = {CashSlipKinds::All, CashSlipKinds::Receipts,
                                              CashSlipKinds::Payments};

// Built once and kept, as the layout is static. An entry with a parent is placed from that frame's
// corner: the start button at top 900 belongs to a frame that itself starts at 1140. The names are
// the keys of the control lookups below, so a renamed entry must be renamed there too.
const common::FormLayout &cashPostingLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{
        9600,
        8200,
        {
            {.kind = K::Title, .name = u"label_naslov"_s, .caption = u"Knjiženje blagajničkog dnevnika u glavnu knjigu"_s, .left = 120, .top = 660, .width = 9360, .height = 375},
            {.kind = K::Frame, .name = u"fram_krit"_s, .left = 120, .top = 1140, .width = 9360, .height = 1500},
            {.kind = K::TextBox, .name = u"tdbt_krit_fbl"_s, .left = 2400, .top = 240, .width = 900, .height = 315, .parent = u"fram_krit"_s, .listOrder = 1},
            {.kind = K::DateInput, .name = u"tdbd_krit_raz_od"_s, .left = 2400, .top = 600, .width = 1440, .height = 315, .parent = u"fram_krit"_s, .listOrder = 2},
            {.kind = K::DateInput, .name = u"tdbd_krit_raz_do"_s, .left = 3960, .top = 600, .width = 1440, .height = 315, .parent = u"fram_krit"_s, .listOrder = 3},
            {.kind = K::Label, .name = u"lcbox_krit_x"_s, .caption = u"Za Upl./Isp.: . . . . . . . . . . "_s, .left = 240, .top = 990, .width = 2100, .height = 285, .parent = u"fram_krit"_s},
            {.kind = K::ComboBox, .name = u"cbox_krit_x"_s, .left = 2400, .top = 960, .width = 1800, .height = 315, .parent = u"fram_krit"_s, .listOrder = 4},
            {.kind = K::Button, .name = u"cmdb_krit_ok"_s, .caption = u"&Izvedi knjiženje"_s, .left = 7200, .top = 900, .width = 1920, .height = 420, .parent = u"fram_krit"_s, .listOrder = 5},
            {.kind = K::Frame, .name = u"fram_proc"_s, .left = 120, .top = 2760, .width = 9360, .height = 5280},
            {.kind = K::ProgressBar, .name = u"pbar_proc"_s, .left = 240, .top = 4740, .width = 6720, .height = 300, .parent = u"fram_proc"_s},
            {.kind = K::Button, .name = u"cmdb_proc_cancel"_s, .caption = u"&Prekid"_s, .left = 7200, .top = 4680, .width = 1920, .height = 420, .parent = u"fram_proc"_s},
        }};
    // clang-format on
    return layout;
}

} // namespace

fb_k_isp::fb_k_isp(QWidget *parent)
    : common::WorkForm({.name = Module,
                        .caption = u"Knjiženje..."_s,
                        .placement = common::FormPlacement::CenterTop,
                        .widthTwips = 9600,
                        .heightTwips = 8200,
                        .helpContext = 100621},
                       parent)
{
    // Comes first, because the lookups by name below need the controls to exist.
    buildLayout(cashPostingLayout());
    m_toolBar = common::buildCloseHelpToolBar(
        this, u"tbar_tbar"_s, [this] { cancel(); }, [] { common::sy_util::ShowHelpTopic(100621); });
    m_lines = common::setUpProgressPanel(control<QGroupBox>(u"fram_proc"_s),
                                         control<QProgressBar>(u"pbar_proc"_s), 4200);
    // The order must match CashPostingKinds, because criteria() uses the chosen index to read that
    // array: 0 is both kinds, 1 receipts, 2 payments.
    control<QComboBox>(u"cbox_krit_x"_s)->addItems({u"<Sve>"_s, u"Uplatnice"_s, u"Isplatnice"_s});

    auto *desk = control<QLineEdit>(u"tdbt_krit_fbl"_s);
    masterdata::holdKeysOf(desk, u"DFBL_SIF"_s);
    masterdata::attachCodeInput(
        *this, desk, [this] { pickDesk(); }, [desk] { return desk->text().trimmed().isEmpty(); });
    onFocusLeft(desk, [this] { deskLeft(); });
    connect(control<QPushButton>(u"cmdb_krit_ok"_s), &QPushButton::clicked, this,
            &fb_k_isp::cmdb_krit_ok_Click);
    // The button closes the window once a run has ended; until m_finished is set a click has no
    // effect.
    connect(control<QPushButton>(u"cmdb_proc_cancel"_s), &QPushButton::clicked, this, [this] {
        if (m_finished)
            reject();
    });
    // Runs before the focus is set, so the user starts in a desk field that already holds its
    // proposed code.
    ResetCriteria();
    desk->setFocus();
}

// The gate names the eight tables that the posting needs, so they are dealt with before the user
// can fill in criteria.
void fb_k_isp::Form_Init(QWidget *parent)
{
    common::FormGate gate;
    gate.module = Module;
    gate.accessModule = QString();
    gate.ensureTables = [] {
        return masterdata::ensureMemberTables({u"TABLE221"_s, u"TABLE114"_s, u"TABLE103"_s,
                                               u"TABLE101"_s, u"TABLE102"_s, u"TABLE201"_s,
                                               u"TABLE202"_s, u"TABLE210"_s},
                                              true);
    };
    common::openModalForm<fb_k_isp>(gate, parent);
}

void fb_k_isp::onActivate()
{
    activateWindow();
}

// A close request during a run is ignored. It can arrive then, because the progress callback
// processes events while the engine is still working for this window.
void fb_k_isp::onCancel()
{
    if (!m_running)
        reject();
}

void fb_k_isp::ResetCriteria()
{
    auto *desk = control<QLineEdit>(u"tdbt_krit_fbl"_s);
    desk->clear();
    // One default day, derived from the current date and the year in the posting settings, goes
    // into both date fields, so the dialog opens with a range of a single day.
    const QDate today =
        defaultCashPostingDate(QDate::currentDate(), CashDeskPostingSettings::current().year);
    control<common::DateInput>(u"tdbd_krit_raz_od"_s)->setDate(today);
    control<common::DateInput>(u"tdbd_krit_raz_do"_s)->setDate(today);
    control<QComboBox>(u"cbox_krit_x"_s)->setCurrentIndex(0);
    // Without an open company database the desk stays empty, as cleared above.
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
        desk->setText(firstCashDeskCode(*db));
}

void fb_k_isp::pickDesk()
{
    masterdata::pickCode(control<QLineEdit>(u"tdbt_krit_fbl"_s), u"DFBL"_s,
                         u"SELECT * FROM DFBL ORDER BY DFBL_SIF"_s, u"DFBL_SIF"_s);
}

// Checks the code when the focus leaves the field. An empty field may be left, since the start
// button checks the code again, and during or after a run the check is skipped because the
// criteria no longer count.
void fb_k_isp::deskLeft()
{
    auto *desk = control<QLineEdit>(u"tdbt_krit_fbl"_s);
    if (m_running || m_finished || desk->text().trimmed().isEmpty())
        return;
    if (!codelists::sy_util::CheckCashDeskCode(desk->text()))
        desk->setFocus();
}

// Freezes the fields into one value, so that the validation, the count and the posting all work on
// the same request.
CashDeskPostingRequest fb_k_isp::criteria() const
{
    // A combo box without a selection gives -1, which becomes 0 and so means both kinds; the upper
    // bound of 2 below keeps the index inside the three-entry array.
    const int kind = std::max(0, control<QComboBox>(u"cbox_krit_x"_s)->currentIndex());
    return {control<QLineEdit>(u"tdbt_krit_fbl"_s)->text(),
            control<common::DateInput>(u"tdbd_krit_raz_od"_s)->date(),
            control<common::DateInput>(u"tdbd_krit_raz_do"_s)->date(),
            CashPostingKinds[std::min(kind, 2)]};
}

// Goes from the cheap checks to the costly ones, and each failed step returns before anything is
// posted. As m_finished is set in runPosting alone, a refusal here leaves the window ready for
// another try with other criteria.
void fb_k_isp::cmdb_krit_ok_Click()
{
    // The flags are tested first, so a click during or after a run does not reach the check of the
    // write right.
    if (m_running || m_finished || !common::sy_util::CheckWriteRight(QString(), QString()))
        return;
    auto *desk = control<QLineEdit>(u"tdbt_krit_fbl"_s);
    if (!codelists::sy_util::CheckCashDeskCode(desk->text())) {
        desk->setFocus();
        return;
    }
    const CashDeskPostingRequest request = criteria();
    if (const auto problem = validateCashDeskPosting(request)) {
        showProblem(*problem, core::programTitle());
        return;
    }
    core::SyLibClsMsg &messages = *core::app().MessageService;
    if (messages.MsgBox(u"Nastavak izvođenja knjiženja blagajne u GK?"_s, StyleQuestionInfo,
                        core::programTitle()) != core::ResultYes) {
        desk->setFocus();
        return;
    }
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    // Read once and passed to both the count and the posting, so both work under the same
    // settings.
    const CashDeskPostingSettings settings = CashDeskPostingSettings::current();
    // The result tells a failed count from a count of zero: the first is reported as an error, the
    // second is a plain message, and neither starts the posting.
    const auto selected = CountCashSlips(*db, settings, request);
    if (!selected) {
        common::reportFailure(selected.failure(), u"cmdb_krit_ok_Click"_s, Module);
        return;
    }
    if (selected.value() == 0) {
        messages.MsgBox(u"Nema slogova koji zadovoljavaju uvjete!"_s, StyleInformation,
                        core::programTitle());
        desk->setFocus();
        return;
    }
    runPosting(*db, settings, request);
}

// Expects a request that has passed the checks of cmdb_krit_ok_Click, as it makes none itself. It
// blocks until the engine returns.
void fb_k_isp::runPosting(core::SyLibClsDataBase &db, const CashDeskPostingSettings &settings,
                          const CashDeskPostingRequest &request)
{
    control<QWidget>(u"fram_krit"_s)->setEnabled(false);
    auto *progress = control<QGroupBox>(u"fram_proc"_s);
    progress->show();
    progress->setEnabled(true);
    auto *bar = control<QProgressBar>(u"pbar_proc"_s);
    bar->setValue(0);
    auto *stop = control<QPushButton>(u"cmdb_proc_cancel"_s);
    // The panel has just been enabled as a whole, so the button is switched off on its own; it
    // comes back after the run as the way out.
    stop->setEnabled(false);
    // Must be set before the engine starts, since the events processed in the callback can call
    // onCancel, deskLeft or the start handler, and all three look at this flag.
    m_running = true;

    const auto done =
        PostCashDesk(db, settings, request,
                     {[this](const QString &line) { common::addProgressLine(m_lines, line); },
                      [bar](int percent) {
                          bar->setValue(percent);
                          // The window repaints and shows the progress; the busy flag keeps it
                          // open.
                          QApplication::processEvents();
                      }});
    // Cleared on success and failure alike; if it stayed set, onCancel would refuse to close the
    // window.
    m_running = false;
    if (!done)
        common::reportFailure(done.failure(), u"cmdb_krit_ok_Click"_s, Module);
    // Set after a failed run as well: the criteria stay disabled and a new attempt needs the
    // dialog to be opened again.
    m_finished = true;
    stop->setEnabled(true);
    stop->setText(u"&Kraj"_s);
    stop->setFocus();
}

} // namespace zorvu::ledger
