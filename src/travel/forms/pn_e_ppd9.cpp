/*
 * Creates travel orders from the trips in the caller's recordset, behind a modal dialog. The
 * create button passes through guards (no run under way or done, write right, at least one trip, a
 * confirmed question) before runCreation() takes over. That method hands the trips and the
 * session's settings to CreateOrdersFromTrips(), whose callback moves the bar and adds the lines.
 * Two flags carry the state: m_running keeps onCancel() from closing the dialog during the run,
 * and m_finished blocks a second run and lets the stop button close the dialog.
 */
#include "pn_e_ppd9.h"

#include <common/forms/progresslist.h>

#include <travel/engine/orderregister.h>
#include <travel/engine/trips.h>

#include <schema/engine/tableregistry.h>

#include <common/engine/userrights.h>
#include <common/forms/formlayout.h>
#include <common/forms/keyedtoolbar.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>

#include <QApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

namespace {

constexpr int StyleInformation = 64;
constexpr int StyleQuestionInfo = 68;
const QString Module = u"pn_e_ppd9"_s;

const common::FormLayout &creationLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{
        9600,
        6800,
        {
            {.kind = K::Title, .name = u"lbl_title"_s, .caption = u"Kreiranje putnih naloga"_s, .left = 120, .top = 660, .width = 9360, .height = 375},
            {.kind = K::Frame, .name = u"fram_putovanja"_s, .caption = u"Putovanja"_s, .left = 120, .top = 1140, .width = 4620, .height = 1980},
            {.kind = K::Frame, .name = u"fram_krit"_s, .caption = u"Podaci za kreiranje putnih naloga"_s, .left = 4860, .top = 1140, .width = 4620, .height = 1980},
            {.kind = K::Button, .name = u"cmdb_krit_ok"_s, .caption = u"&Kreiranje naloga"_s, .left = 2400, .top = 1320, .width = 1920, .height = 420, .parent = u"fram_krit"_s, .listOrder = 1},
            {.kind = K::Frame, .name = u"fram_proc"_s, .left = 120, .top = 3240, .width = 9360, .height = 3420},
            {.kind = K::Button, .name = u"cmdb_proc_cancel"_s, .caption = u"&Prekid"_s, .left = 7200, .top = 2880, .width = 1920, .height = 420, .parent = u"fram_proc"_s},
            {.kind = K::ProgressBar, .name = u"pbar_proc"_s, .left = 240, .top = 2940, .width = 6720, .height = 300, .parent = u"fram_proc"_s},
        }};
    // clang-format on
    return layout;
}

} // namespace

pn_e_ppd9::pn_e_ppd9(core::Recordset &prsPNEP, QWidget *parent)
    : common::WorkForm({.name = Module,
                        .caption = QString(),
                        .placement = common::FormPlacement::CenterTop,
                        .widthTwips = 9600,
                        .heightTwips = 6800},
                       parent)
    , m_trips(prsPNEP)
{
    buildLayout(creationLayout());
    m_toolBar = common::buildCloseHelpToolBar(this, u"tbr_kreiranje"_s, [this] { cancel(); });
    m_lines = common::setUpProgressPanel(control<QGroupBox>(u"fram_proc"_s),
                                         control<QProgressBar>(u"pbar_proc"_s), 2520);
    connect(control<QPushButton>(u"cmdb_krit_ok"_s), &QPushButton::clicked, this,
            &pn_e_ppd9::cmdb_krit_ok_Click);
    // Closes the dialog once a run has finished; before that a click has no effect. runCreation()
    // disables the button at its start and enables it again, with a new caption, at its end.
    connect(control<QPushButton>(u"cmdb_proc_cancel"_s), &QPushButton::clicked, this, [this] {
        if (m_finished)
            reject();
    });
}

void pn_e_ppd9::Form_Init(core::Recordset &prsPNEP, QWidget *parent)
{
    common::FormGate gate;
    gate.module = Module;
    // The table lookup dereferences the database, so a null pointer from the opening has to end
    // the check first, with false.
    gate.ensureTables = [] {
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        return db && schema::TableByCode(*db, u"TABLE220"_s, QString());
    };
    common::openModalForm<pn_e_ppd9>(gate, prsPNEP, parent);
}

void pn_e_ppd9::onActivate()
{
    activateWindow();
}

void pn_e_ppd9::onCancel()
{
    // A close request during a run is ignored, because the creation still calls back into this
    // dialog's bar and list.
    if (!m_running)
        reject();
}

void pn_e_ppd9::cmdb_krit_ok_Click()
{
    // One dialog runs the creation at most once, since m_finished is set after a failure too. The
    // returns further down leave both flags alone, so declining the question allows another try.
    if (m_running || m_finished || !common::sy_util::CheckWriteRight(QString(), QString()))
        return;
    core::SyLibClsMsg &messages = *core::app().MessageService;
    if (m_trips.recordCount() == 0) {
        messages.MsgBox(u"Nema slogova koji zadovoljavaju uvjete!"_s, StyleInformation,
                        core::programTitle());
        return;
    }
    if (messages.MsgBox(u"Nastavak izvođenja kreiranja putnih naloga?"_s, StyleQuestionInfo,
                        core::programTitle()) != core::ResultYes)
        return;
    runCreation();
}

void pn_e_ppd9::runCreation()
{
    control<QWidget>(u"fram_putovanja"_s)->setEnabled(false);
    control<QWidget>(u"cmdb_krit_ok"_s)->setEnabled(false);
    auto *progress = control<QGroupBox>(u"fram_proc"_s);
    progress->show();
    progress->setEnabled(true);
    auto *bar = control<QProgressBar>(u"pbar_proc"_s);
    bar->setValue(0);
    auto *stop = control<QPushButton>(u"cmdb_proc_cancel"_s);
    stop->setEnabled(false);
    // Set before the creation starts, because its callback processes events and a close request
    // could arrive in between.
    m_running = true;

    const core::AppServices &app = core::app();
    TripOrderSettings settings;
    settings.year = CurrentWorkingYear();
    settings.DcfgPnRelacija = app.settings.DcfgPnRelacija;
    settings.DcfgVal = app.settings.DcfgVal;
    settings.place = app.CurrentCompany ? app.CurrentCompany->CompanyMje : QString();
    settings.user = app.user.SessionUserLogin;
    // The callback runs inside the creation loop, so the window repaints only through
    // processEvents(). User input is held back there, which keeps clicks and keys from re-entering
    // the dialog while m_trips is in use.
    const core::Result<int> made =
        CreateOrdersFromTrips(m_trips, settings, [this, bar](int percent, const QString &line) {
            bar->setValue(percent);
            common::addProgressLine(m_lines, line);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    m_running = false;
    if (made) {
        common::addProgressLine(m_lines, u"Kreiranje završeno."_s);
    } else {
        // Nothing of the run was kept: no progress line may name an order that was rolled
        // back, and the list shows the trips as they are stored.
        m_lines->clear();
        common::addProgressLine(m_lines, made.failure().userText);
        // The key of the current trip is read before requery(), which may move the position.
        // Without a current row it stays null and the search below is skipped.
        const QVariant current =
            m_trips.currentViewRow() >= 0 ? m_trips.value(u"AUTOID"_s) : QVariant();
        const int autoId = m_trips.fieldIndex(u"AUTOID"_s);
        if (m_trips.requery())
            for (int row = 0; !current.isNull() && row < m_trips.viewRowCount(); ++row)
                if (m_trips.valueAt(row, autoId) == current) {
                    // View rows count from 0 but absolute positions from 1, so a match in row 4
                    // becomes position 5.
                    m_trips.setAbsolutePosition(row + 1);
                    break;
                }
        common::reportFailure(made.failure(), u"cmdb_krit_ok_Click"_s, Module);
    }
    // Reached after success and failure alike, so the dialog can be left either way.
    m_finished = true;
    stop->setEnabled(true);
    stop->setText(u"&Kraj"_s);
    stop->setFocus();
}

} // namespace zorvu::travel
