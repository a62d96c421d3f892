/*
 * Shows the purchase value calculation window and drives its runs. Form_Init asks, prepares the
 * tables and opens the window modally; the constructor fills the criteria, and onActivate either
 * leaves the window to the user or queues an automatic run. Both ways meet in cmdb_krit_ok_Click,
 * which checks the input and calls the member RunCalculation; that hands the engine a request read
 * from the controls, with this window as its progress sink. The engine runs inside that call, and
 * yield() lets clicks through meanwhile. m_running is the shared flag: it blocks closing and a
 * second start, and the stop button clears it.
 */
#include "rk_o_onv.h"

#include <schema/engine/tableregistry.h>

#include <codelists/engine/codechecks.h>

#include <common/engine/datehelpers.h>
#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>
#include <common/forms/keyedtoolbar.h>
#include <common/forms/progresslist.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

namespace {

const QString Module = u"rk_o_onv"_s;
// Heights and tops are in twips. The layout table and layOutFrames() share these constants, so a
// window of exactly the design height looks as the table describes it and a taller one only adds
// the surplus.
constexpr int DesignHeight = 8200;
constexpr int ProgressFrameHeight = 4200;
constexpr int ProgressListHeight = 3000;
constexpr int ProgressBarTop = 3480;
constexpr int ProgressButtonTop = 3420;

// The table is built on the first call and kept for the life of the program, so the returned
// reference stays valid. Controls with a parent are placed relative to that frame. The names are
// the keys for control<>() and criteriaControls(), so a renamed entry has to be renamed there too.
const common::FormLayout &purchaseValueLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{
        9600,
        DesignHeight,
        {
            {.kind = K::Title, .name = u"label_naslov"_s, .caption = u"Obračun nabavne vrijednosti"_s, .left = 120, .top = 660, .width = 9360, .height = 375},
            {.kind = K::Frame, .name = u"fram_krit"_s, .left = 120, .top = 1140, .width = 9360, .height = 2640},
            {.kind = K::Label, .name = u"lcbox_krit_jed"_s, .caption = u"Za poslovnu jedinicu: . . . . . . . . . . "_s, .left = 240, .top = 270, .width = 2580, .height = 285, .parent = u"fram_krit"_s},
            {.kind = K::ComboBox, .name = u"cbox_jed_tip"_s, .left = 2880, .top = 240, .width = 780, .height = 315, .parent = u"fram_krit"_s, .listOrder = 1},
            {.kind = K::ComboBox, .name = u"cbox_krit_jed"_s, .left = 3720, .top = 240, .width = 4500, .height = 315, .parent = u"fram_krit"_s, .listOrder = 2},
            {.kind = K::Label, .name = u"lcbox_krit_raz"_s, .caption = u"Za razdoblje . . . . . . . . . . "_s, .left = 240, .top = 630, .width = 2580, .height = 285, .parent = u"fram_krit"_s},
            {.kind = K::ComboBox, .name = u"cbox_raz_tip"_s, .left = 2880, .top = 600, .width = 780, .height = 315, .parent = u"fram_krit"_s, .listOrder = 3},
            {.kind = K::DateInput, .name = u"tdbd_krit_raz_od"_s, .left = 3720, .top = 600, .width = 1440, .height = 315, .parent = u"fram_krit"_s, .listOrder = 4},
            {.kind = K::DateInput, .name = u"tdbd_krit_raz_do"_s, .left = 5280, .top = 600, .width = 1440, .height = 315, .parent = u"fram_krit"_s, .listOrder = 5},
            {.kind = K::Label, .name = u"lcbox_krit_mnv"_s, .caption = u"Metoda obračuna nabavne vrijednosti: . . . . . . . . . . . . . . . . . . . . "_s, .left = 240, .top = 990, .width = 4860, .height = 285, .parent = u"fram_krit"_s},
            {.kind = K::TextBox, .name = u"tdbt_krit_mnv"_s, .left = 5160, .top = 960, .width = 900, .height = 315, .parent = u"fram_krit"_s, .readOnly = true},
            {.kind = K::Label, .name = u"lcbox_krit_onv"_s, .caption = u"Zadnji obračun izveden do: . . . . . . . . . . . . . . . . . . . . "_s, .left = 240, .top = 1350, .width = 4860, .height = 285, .parent = u"fram_krit"_s},
            {.kind = K::DateInput, .name = u"tdbd_krit_onv"_s, .left = 5160, .top = 1320, .width = 1440, .height = 315, .parent = u"fram_krit"_s, .readOnly = true},
            {.kind = K::CheckBox, .name = u"chkb_krit_onvtrid"_s, .caption = u"Onvtrid?:"_s, .left = 240, .top = 1710, .width = 4200, .height = 285, .parent = u"fram_krit"_s},
            {.kind = K::CheckBox, .name = u"chkb_krit_avi"_s, .caption = u"Ažuriranje nab.vr. u vezanim ispravama?:"_s, .left = 240, .top = 2070, .width = 4200, .height = 285, .parent = u"fram_krit"_s},
            {.kind = K::Button, .name = u"cmdb_krit_ok"_s, .caption = u"&Izvedi obračun"_s, .left = 7200, .top = 1980, .width = 1920, .height = 420, .parent = u"fram_krit"_s, .listOrder = 6},
            {.kind = K::Frame, .name = u"fram_proc"_s, .left = 120, .top = 3900, .width = 9360, .height = ProgressFrameHeight},
            {.kind = K::ProgressBar, .name = u"pbar_proc"_s, .left = 240, .top = ProgressBarTop, .width = 6720, .height = 300, .parent = u"fram_proc"_s},
            {.kind = K::Button, .name = u"cmdb_proc_cancel"_s, .caption = u"&Prekid"_s, .left = 7200, .top = ProgressButtonTop, .width = 1920, .height = 420, .parent = u"fram_proc"_s},
        }};
    // clang-format on
    return layout;
}

// The window is as tall as the screen less 480 twips.
int windowHeightTwips()
{
    // At 15 twips to the pixel, a screen 1080 pixels high is 16200 twips, which gives a window of
    // 15720.
    return core::pixelsToTwips(core::screenGeometry().height()) - 480;
}

// A modal dialog comes first: when one is open, the new modal window has to belong to it and not
// to the window behind it.
QWidget *callingWindow()
{
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                             : QApplication::activeWindow();
}

// The criteria a run leaves disabled.
const QStringList &criteriaControls()
{
    // showRunning() disables these names and cmdb_proc_cancel_Click() enables them again, so an
    // added name takes part in both. Disabling fram_krit also disables its children that are not
    // named here, such as the method and the last calculated date.
    static const QStringList names{u"fram_krit"_s,        u"lcbox_krit_jed"_s,   u"cbox_jed_tip"_s,
                                   u"cbox_krit_jed"_s,    u"lcbox_krit_raz"_s,   u"cbox_raz_tip"_s,
                                   u"tdbd_krit_raz_od"_s, u"tdbd_krit_raz_do"_s, u"chkb_krit_avi"_s,
                                   u"cmdb_krit_ok"_s};
    return names;
}

} // namespace

// The order matters: the lists and dates are filled first, the signals connected next and the unit
// chosen last, so that this last choice runs cbox_krit_jed_Click() on controls that already hold
// their values.
rk_o_onv::rk_o_onv(int mode, const QString &unit, const QString &kind, int number, QWidget *parent)
    : common::WorkForm({.name = Module,
                        .caption = u"Obračun nabavne vrijednosti"_s,
                        .placement = common::FormPlacement::CenterTop,
                        .widthTwips = 9600,
                        .heightTwips = windowHeightTwips()},
                       parent)
    , m_mode(mode)
    , m_unit(unit)
    , m_kind(kind)
    , m_number(number)
{
    buildLayout(purchaseValueLayout());
    m_toolBar = common::buildCloseHelpToolBar(
        this, u"tbar_tbar"_s, [this] { cancel(); }, [] {});
    m_lines = common::setUpProgressPanel(control<QGroupBox>(u"fram_proc"_s),
                                         control<QProgressBar>(u"pbar_proc"_s), ProgressListHeight);
    auto *proc = control<QPushButton>(u"cmdb_proc_cancel"_s);
    // There is nothing to stop yet; showRunning() enables the button.
    proc->setEnabled(false);

    auto *units = control<QComboBox>(u"cbox_krit_jed"_s);
    units->setMaxVisibleItems(30);
    // Without a company database the list stays empty and no unit is chosen further down.
    if (core::SyLibClsDataBase *db = core::app().CompanyDatabase.get())
        for (const UnitChoice &choice : purchaseValueUnits(*db, core::app().user.SessionUserLogin))
            units->addItem(choice.text);

    auto *period = control<QComboBox>(u"cbox_raz_tip"_s);
    period->addItem(u"Od/Do"_s);
    period->setCurrentIndex(0);
    // The whole business year is the starting period. The end date must be in place before a unit
    // is chosen, because cbox_krit_jed_Click() passes it to proposedPeriod().
    const int year = TradeSettings::current().year;
    control<common::DateInput>(u"tdbd_krit_raz_od"_s)->setDate(QDate(year, 1, 1));
    control<common::DateInput>(u"tdbd_krit_raz_do"_s)->setDate(QDate(year, 12, 31));
    auto *oneOrAll = control<QComboBox>(u"cbox_jed_tip"_s);
    // The positions carry the meaning: index 0 is one unit, index 1 is all units, and allUnits()
    // tests for 1.
    oneOrAll->addItems({u"="_s, u"Sve"_s});
    oneOrAll->setCurrentIndex(0);

    connect(oneOrAll, &QComboBox::currentIndexChanged, this, [this] { cbox_jed_tip_Click(); });
    connect(units, &QComboBox::currentIndexChanged, this, [this] { cbox_krit_jed_Click(); });
    connect(control<QPushButton>(u"cmdb_krit_ok"_s), &QPushButton::clicked, this,
            &rk_o_onv::cmdb_krit_ok_Click);
    connect(proc, &QPushButton::clicked, this, [this] { cmdb_proc_cancel_Click(); });

    // The default unit when the list holds it, else the first.
    units->setCurrentIndex(-1);
    if (units->count() > 0) {
        // The code is the first four characters of the item text, compared without blanks and
        // case: an item starting with "ab  " matches the default "AB". With an empty default or no
        // match the first unit stays chosen.
        const QString defaultUnit = TradeSettings::current().DcfgTrgMalDefjed.trimmed();
        int chosen = 0;
        for (int i = 0; i < units->count(); ++i)
            if (!defaultUnit.isEmpty() && units->itemText(i).left(4).trimmed().compare(
                                              defaultUnit, Qt::CaseInsensitive) == 0) {
                chosen = i;
                break;
            }
        // The combo box reports only a change of index. As it was put to -1 above, choosing 0 is a
        // change too, and the unit's method, last calculated date and period get loaded.
        units->setCurrentIndex(chosen);
    }
    control<QCheckBox>(u"chkb_krit_avi"_s)->setChecked(true);
    // The window has no OK: Shift+F2 must not close it, least of all during a run.
    setKeys({{Qt::Key_F2, Qt::ShiftModifier, common::KeyPhase::Release, {}}});
}

// Any answer but Yes ends the call before tables are touched or a window is built. Otherwise the
// gate is filled in and handed over together with the constructor's arguments.
void rk_o_onv::Form_Init(int x, int mode, const QString &unit, const QString &kind, int number,
                         const QDate &date, bool askFirst, QWidget *parent)
{
    Q_UNUSED(x);
    Q_UNUSED(date);
    if (askFirst && core::app().MessageService->MsgBox(
                        u"Jeste li sigurni da želite obračunati nabavnu vrijednost?"_s, 68,
                        core::programTitle()) != core::ResultYes)
        return;
    common::FormGate gate;
    gate.module = Module;
    gate.accessModule = QString();
    // Gives false without a company database, or when TablesByCode does not succeed for the listed
    // tables.
    gate.ensureTables = [] {
        core::SyLibClsDataBase *db = core::app().CompanyDatabase.get();
        if (!db)
            return false;
        std::vector<schema::TableCodeRow> rows;
        for (const char *code : {"TABLE012", "TABLE104", "TABLE125", "TABLE241", "TABLE242",
                                 "TABLE246", "TABLE247", "TABLE248", "TABLE249", "TABLE250"})
            rows.push_back({QString::fromLatin1(code), QString()});
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = schema::TablesByCode(*db, rows);
        // The override cursor is a stack in Qt, so the restore has to match the set above on
        // success and failure alike; hence the result is kept in `ok` and returned afterwards.
        QApplication::restoreOverrideCursor();
        return ok;
    };
    common::openModalForm<rk_o_onv>(gate, mode, unit, kind, number,
                                    parent ? parent : callingWindow());
}

// A window can be activated repeatedly, for instance when a message box over it closes. The flag
// lets the first activation through; without it a later one would queue another automatic run or
// move the focus away from where the user is.
void rk_o_onv::onActivate()
{
    if (m_activated)
        return;
    m_activated = true;
    if (m_mode == 0) {
        auto *units = control<QComboBox>(u"cbox_krit_jed"_s);
        if (units->isEnabled())
            units->setFocus();
    } else if (m_mode == 1 || m_mode == 2) {
        // Once the window stands, as the user would see it start.
        QTimer::singleShot(0, this, [this] { startAutomaticRun(); });
    }
}

// Picks the caller's unit and presses the start button on the user's behalf. If the unit was not
// current yet, the change of index loads its state and period first; if it was, the constructor
// has loaded them already. When no item matches, nothing runs and the window stays open.
void rk_o_onv::startAutomaticRun()
{
    auto *units = control<QComboBox>(u"cbox_krit_jed"_s);
    for (int i = 0; i < units->count(); ++i)
        if (units->itemText(i).left(4).trimmed().compare(m_unit.trimmed(), Qt::CaseInsensitive) ==
            0) {
            units->setCurrentIndex(i);
            cmdb_krit_ok_Click();
            return;
        }
}

void rk_o_onv::onCancel()
{
    // The run keeps the window (and what it shows) until it has ended.
    if (!m_running)
        reject();
}

// Gives the height beyond the design to the progress frame. For a window of 9700 twips the surplus
// is 1500: the frame becomes 5700 high, the list 4500, and the bar moves from 3480 to 4980. A
// window lower than the design counts as surplus 0, so nothing shrinks below its designed size.
void rk_o_onv::layOutFrames()
{
    const int grow = std::max(0, height() - core::scaledTwips(this, DesignHeight));
    auto *frame = control<QGroupBox>(u"fram_proc"_s);
    frame->resize(frame->width(), core::scaledTwips(this, ProgressFrameHeight) + grow);
    m_lines->resize(m_lines->width(), core::scaledTwips(this, ProgressListHeight) + grow);
    auto *bar = control<QProgressBar>(u"pbar_proc"_s);
    bar->move(bar->x(), core::scaledTwips(this, ProgressBarTop) + grow);
    auto *button = control<QPushButton>(u"cmdb_proc_cancel"_s);
    button->move(button->x(), core::scaledTwips(this, ProgressButtonTop) + grow);
}

bool rk_o_onv::allUnits() const
{
    return control<QComboBox>(u"cbox_jed_tip"_s)->currentIndex() == 1;
}

// The code keeps its trailing blanks ("01  "), so comparisons elsewhere trim it. With no item
// chosen the result is empty.
QString rk_o_onv::chosenUnit() const
{
    return control<QComboBox>(u"cbox_krit_jed"_s)->currentText().left(4);
}

// Clearing the index for all units fires cbox_krit_jed_Click(), which sees allUnits() and leaves
// the period alone. Going back to one unit enables the list but chooses nothing, so the user has
// to pick a unit. The base colour follows the state, so that the locked list looks like a button
// face and not like an input.
void rk_o_onv::cbox_jed_tip_Click()
{
    auto *units = control<QComboBox>(u"cbox_krit_jed"_s);
    QPalette palette = units->palette();
    if (allUnits()) {
        units->setCurrentIndex(-1);
        units->setEnabled(false);
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    } else {
        units->setEnabled(true);
        palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    }
    units->setPalette(palette);
}

// Loads the chosen unit's state into the controls. RunCalculation() reads method and check box
// from these controls, so this handler must have run for a unit before its calculation starts.
void rk_o_onv::cbox_krit_jed_Click()
{
    core::SyLibClsDataBase *db = core::app().CompanyDatabase.get();
    if (!db)
        return;
    const UnitCalculationState unit = readUnitCalculationState(*db, chosenUnit());
    auto *method = control<QLineEdit>(u"tdbt_krit_mnv"_s);
    if (!unit.method.isEmpty())
        method->setText(unit.method);
    control<common::DateInput>(u"tdbd_krit_onv"_s)->setDate(unit.calculatedTo);
    control<QCheckBox>(u"chkb_krit_onvtrid"_s)->setChecked(unit.noRetailRefresh);
    // A round over all units keeps the period the user entered; otherwise the unit picked last in
    // the loop would replace it.
    if (allUnits())
        return;
    auto *from = control<common::DateInput>(u"tdbd_krit_raz_od"_s);
    auto *to = control<common::DateInput>(u"tdbd_krit_raz_do"_s);
    // The proposal starts from the date the unit is calculated to, the end date now shown and the
    // business year.
    const auto [start, end] =
        proposedPeriod(unit.calculatedTo, to->date(), TradeSettings::current().year);
    from->setDate(start);
    to->setDate(end);
}

// Checks run from the cheapest to the date rules, and the first that fails ends the call with
// nothing started. The test of m_running matters because yield() handles events in the middle of a
// run, so a second start could otherwise be nested in the first.
void rk_o_onv::cmdb_krit_ok_Click()
{
    if (m_running || !common::sy_util::CheckWriteRight(QString(), QString()))
        return;
    auto *units = control<QComboBox>(u"cbox_krit_jed"_s);
    // With all units chosen the list stands at -1 and there is no code to check.
    if (!allUnits() && !codelists::sy_util::CheckBusinessUnitCode(chosenUnit(), true)) {
        focusControl(units);
        return;
    }
    auto *from = control<common::DateInput>(u"tdbd_krit_raz_od"_s);
    auto *to = control<common::DateInput>(u"tdbd_krit_raz_do"_s);
    if (const auto problem = validateRunPeriod(from->date(), to->date())) {
        showProblem(*problem, core::programTitle());
        return;
    }
    // Both ends have to pass as document dates as well; the focus goes to the one that did not.
    for (common::DateInput *date : {from, to})
        if (!common::sy_util::CheckDocumentDate(date->date(), true)) {
            focusControl(date);
            return;
        }
    if (m_mode == 0) {
        if (!allUnits()) {
            RunCalculation();
            return;
        }
        // A failed unit ends the round, as a stop does not: its message has been shown.
        for (int i = 0; i < units->count(); ++i) {
            // Has to come before the run: the change of index loads this unit's method and check
            // box. The list stood at -1, so unit 0 is a change as well.
            units->setCurrentIndex(i);
            if (!RunCalculation())
                break;
        }
        // Back to the state that "Sve" goes with: no unit chosen.
        units->setCurrentIndex(-1);
        return;
    }
    if (m_mode == 1) {
        // After a failure the date was not recorded: saying how far it is calculated would
        // report it as done.
        if (RunCalculation())
            core::app().MessageService->MsgBox(u"Nabavna vrijednost obračunata do: "_s +
                                                   to->date().toString(u"dd.MM.yyyy"_s),
                                               48, core::programTitle());
        // Closes after success and failure alike. reject() is called directly, and the run has
        // already ended by then.
        reject();
        return;
    }
    if (m_mode == 2) {
        const QDate yearStart(TradeSettings::current().year, 1, 1);
        // Moves the start back but not forward: in business year 2025 a start of 01.05.2025
        // becomes 01.01.2025, while 15.12.2024 would stay.
        if (from->date() > yearStart)
            from->setDate(yearStart);
        RunCalculation();
        reject();
    }
}

// Switches the window from input to progress. The list is cleared here, so in a round over all
// units it shows the lines of the current unit. The frame is enabled and shown again because
// cmdb_proc_cancel_Click() disables and hides it between runs.
void rk_o_onv::showRunning()
{
    for (const QString &name : criteriaControls())
        control<QWidget>(name)->setEnabled(false);
    m_lines->clear();
    m_lines->setEnabled(true);
    auto *frame = control<QGroupBox>(u"fram_proc"_s);
    frame->setEnabled(true);
    frame->show();
    control<QProgressBar>(u"pbar_proc"_s)->setEnabled(true);
    auto *button = control<QPushButton>(u"cmdb_proc_cancel"_s);
    button->setText(u"&Prekid"_s);
    button->setEnabled(true);
}

bool rk_o_onv::RunCalculation()
{
    core::SyLibClsDataBase *db = core::app().CompanyDatabase.get();
    if (!db)
        return false;
    showRunning();
    // The criteria are copied before the engine starts. `unit` is the unit chosen in the list,
    // while the document fields are the constructor's arguments, passed on unchanged whatever the
    // mode.
    PurchaseValueRequest request;
    request.unit = chosenUnit();
    request.from = control<common::DateInput>(u"tdbd_krit_raz_od"_s)->date();
    request.to = control<common::DateInput>(u"tdbd_krit_raz_do"_s)->date();
    request.method = control<QLineEdit>(u"tdbt_krit_mnv"_s)->text().left(4);
    request.linkedDocuments = control<QCheckBox>(u"chkb_krit_avi"_s)->isChecked();
    request.noRetailRefresh = control<QCheckBox>(u"chkb_krit_onvtrid"_s)->isChecked();
    request.mode = m_mode;
    request.documentUnit = m_unit;
    request.documentKind = m_kind;
    request.documentNumber = m_number;
    // Must be set before the call, since the engine works inside it and the stop button,
    // onCancel() and running() go by this flag. The `trade::` prefix is needed: the member of the
    // same name would hide the engine's function.
    m_running = true;
    const auto ended = trade::RunCalculation(*db, TradeSettings::current(), request, *this);
    // A failure ends the run like a stop: what it was doing is rolled back, the window can
    // be closed again.
    m_running = false;
    if (!ended)
        report(ended.failure(), u"RunCalculation"_s);
    finishRun();
    return bool(ended);
}

// Leaves the lines on show and the criteria disabled, so the result can be read. The button now
// says "&Novi obračun", and with m_running false its next click clears the panel.
void rk_o_onv::finishRun()
{
    auto *bar = control<QProgressBar>(u"pbar_proc"_s);
    bar->setRange(0, 100);
    bar->setValue(0);
    m_running = false;
    auto *button = control<QPushButton>(u"cmdb_proc_cancel"_s);
    button->setEnabled(true);
    button->setText(u"&Novi obračun"_s);
    button->setFocus();
}

// One button with two roles, told apart by m_running. During a run the click arrives through
// yield(), with RunCalculation() still on the call stack, so it just clears the flag and leaves
// the panel alone. After a run it empties and hides the panel and gives the criteria back.
void rk_o_onv::cmdb_proc_cancel_Click()
{
    if (m_running) {
        m_running = false;
        return;
    }
    m_lines->clear();
    m_lines->setEnabled(false);
    auto *frame = control<QGroupBox>(u"fram_proc"_s);
    frame->setEnabled(false);
    frame->hide();
    control<QProgressBar>(u"pbar_proc"_s)->setEnabled(false);
    auto *button = control<QPushButton>(u"cmdb_proc_cancel"_s);
    button->setText(u"&Prekid"_s);
    button->setEnabled(false);
    for (const QString &name : criteriaControls())
        control<QWidget>(name)->setEnabled(true);
}

// Making the new row current keeps the latest line in view as the list grows.
void rk_o_onv::appendLine(const QString &line)
{
    common::addProgressLine(m_lines, line);
    m_lines->setCurrentRow(m_lines->count() - 1);
}

void rk_o_onv::replaceLastLine(const QString &line)
{
    // A replacement may come before the first line; item(-1) would be null, so the text is added
    // instead.
    if (m_lines->count() == 0) {
        common::addProgressLine(m_lines, line);
        return;
    }
    m_lines->item(m_lines->count() - 1)->setText(line);
}

// QProgressBar ignores a value outside its range, and finishRun() puts the range back to 0 to 100.
void rk_o_onv::setBar(int percent)
{
    control<QProgressBar>(u"pbar_proc"_s)->setValue(percent);
}

// The run occupies the GUI thread, so without this call the window would neither repaint nor
// receive the click on "&Prekid". Handlers of this window can therefore run in the middle of a
// calculation, which is what the checks of m_running are for.
void rk_o_onv::yield()
{
    QCoreApplication::processEvents();
}

} // namespace zorvu::trade
