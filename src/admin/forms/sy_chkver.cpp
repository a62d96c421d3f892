/*
 * Runs the table check of the open company's database in a window and shows its progress. The
 * constructor builds the controls from a layout table and leaves the process frame disabled until
 * Start. RunTableCheck builds the catalogue, hands it to the engine with callbacks that fill the
 * log, the bar and the table label, and then sets the buttons by how the check ended. When tables
 * differ, the update buttons appear, and OpenStructureUpdate passes on the same catalogue, cut
 * down to the reported rows. The catalogue is kept in m_catalogue between those two steps, so a
 * check has to come before the update.
 */
#include "sy_chkver.h"

#include "maintenancewindow.h"
#include "sy_dbcom.h"
#include "sy_dbstr.h"

#include <admin/engine/tablecheck.h>

#include <schema/engine/tablecatalogue.h>

#include <masterdata/forms/registerlist.h>

#include <common/forms/formlayout.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/textfiles.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

const QString ChkverName = u"sy_chkver"_s;
constexpr int ChkverWidth = 10600;
// The designed height is shared out in twips: the criteria frame ends at 120 + 2400 = 2520, the
// process frame starts at 2640 and ends at 2640 + 5400 = 8040, which leaves 160 below it.
constexpr int ChkverHeight = 8200;
// The process frame's top and its height at the designed size; what the window grows by
// goes to the frame and its log list.
constexpr int ProcTop = 2640;
constexpr int ProcHeight = 5400;
// Measured inside the process frame. The list ends at 660 + 3300 = 3960, 120 above the progress
// bar at 4080, so a change here also moves the controls listed under it.
constexpr int LogTop = 660;
constexpr int LogHeight = 3300;

// Built once and kept for later calls. The names are the keys by which the rest of the class finds
// its controls, so renaming one here means renaming it in the lookups too. The log list is missing
// from the table because the constructor creates it by hand.
const common::FormLayout &chkverLayout()
{
    using K = common::LayoutKind;
    const QString krit = u"Frame_Krit"_s;
    const QString proc = u"Frame_Proc"_s;
    // clang-format off
    static const common::FormLayout layout{ChkverWidth, ChkverHeight, {
        {.kind = K::Frame, .name = krit, .left = 120, .top = 120, .width = 10360, .height = 2400},
        {.kind = K::Label, .name = u"label_oldver"_s, .left = 240, .top = 300, .width = 7800, .height = 285, .parent = krit},
        {.kind = K::Label, .name = u"label_newver"_s, .left = 240, .top = 600, .width = 7800, .height = 285, .parent = krit},
        {.kind = K::Label, .name = u"label_chkver"_s, .left = 240, .top = 1020, .width = 7800, .height = 1200, .parent = krit},
        {.kind = K::Button, .name = u"cmdb_krit_uredu"_s, .caption = u"&Start"_s, .left = 8280, .top = 360, .width = 1860, .height = 450, .parent = krit, .listOrder = 1},
        {.kind = K::Button, .name = u"cmdb_krit_odustani"_s, .caption = u"&Odustani"_s, .left = 8280, .top = 900, .width = 1860, .height = 450, .parent = krit, .listOrder = 2},
        {.kind = K::Frame, .name = proc, .left = 120, .top = ProcTop, .width = 10360, .height = ProcHeight},
        {.kind = K::Label, .name = u"label_chkver_database"_s, .left = 240, .top = 300, .width = 9880, .height = 285, .parent = proc},
        {.kind = K::ProgressBar, .name = u"pbar_chkver"_s, .left = 240, .top = 4080, .width = 9880, .height = 255, .parent = proc},
        {.kind = K::Label, .name = u"label_chkver_table"_s, .left = 240, .top = 4400, .width = 9880, .height = 285, .parent = proc},
        {.kind = K::Button, .name = u"cmdb_proc_structure"_s, .caption = u"&Ažuriranje strukture tabela"_s, .left = 240, .top = 4800, .width = 3300, .height = 450, .parent = proc},
        {.kind = K::Button, .name = u"cmdb_proc_compact"_s, .caption = u"&Sažimanje beze podataka"_s, .left = 3660, .top = 4800, .width = 3300, .height = 450, .parent = proc},
        {.kind = K::Button, .name = u"cmdb_proc_prekid"_s, .caption = u"&Prekid"_s, .left = 8280, .top = 4800, .width = 1860, .height = 450, .parent = proc},
    }};
    // clang-format on
    return layout;
}

int chkverSay(const QString &text)
{
    return core::app().MessageService->MsgBox(text, core::StyleExclamationOk, core::programTitle());
}

} // namespace

sy_chkver::sy_chkver(QWidget *parent)
    : MaintenanceRunWindow({.name = ChkverName,
                            .caption = u"Provjera tabela baze podataka..."_s,
                            .placement = common::FormPlacement::CenterTop,
                            .widthTwips = ChkverWidth,
                            .heightTwips = ChkverHeight,
                            .growToMainWindow = true},
                           parent)
{
    // Has to come first: each control looked up by name below exists only after the layout is
    // built.
    buildLayout(chkverLayout());
    auto *proc = control<QGroupBox>(u"Frame_Proc"_s);
    // As a child of the process frame, the list is deleted with it and is enabled and disabled
    // along with it.
    auto *lines = new QListWidget(proc);
    lines->setObjectName(u"lbox_chkver"_s);
    // A fixed-width font keeps the log lines in columns.
    lines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lines->setGeometry(core::scaledTwips(this, 240), core::scaledTwips(this, LogTop),
                       core::scaledTwips(this, 9880), core::scaledTwips(this, LogHeight));

    auto *explanation = control<QLabel>(u"label_chkver"_s);
    // "<start>" is the key's name, not markup.
    explanation->setTextFormat(Qt::PlainText);
    explanation->setWordWrap(true);
    explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    explanation->setText(
        u"Za siguran rad programa (rad bez grešaka) potrebna je usklađenost tabela baze podataka\n"
        u"sa instaliranom verzijom programa. Ova operacija to provjerava.\n"
        u"Pritisnite tipku <start> za izvođenje provjere tabela u bazi podataka!"_s);
    const core::AppServices &app = core::app();
    control<QLabel>(u"label_oldver"_s)
        ->setText(u"Verzija baze podataka ...: "_s + app.settings.DcfgVer);
    control<QLabel>(u"label_newver"_s)
        ->setText(u"Verzija programa ........: "_s + core::versionText());
    // Without an open database the label stays unfilled and the window still opens; RunTableCheck
    // then returns at once.
    if (app.CompanyDatabase)
        control<QLabel>(u"label_chkver_database"_s)
            ->setText(databaseSourceText(*app.CompanyDatabase));

    // In a Qt dialog an auto-default button can be pressed by Enter. Switching this off for the
    // buttons built so far keeps a stray Enter from starting one of them.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    connect(control<QPushButton>(u"cmdb_krit_uredu"_s), &QPushButton::clicked, this,
            &sy_chkver::RunTableCheck);
    // No OK button is passed, because Start runs the check and leaves the window open; only
    // Odustani is wired here.
    wireOkCancel(nullptr, control<QPushButton>(u"cmdb_krit_odustani"_s));
    connect(control<QPushButton>(u"cmdb_proc_structure"_s), &QPushButton::clicked, this,
            &sy_chkver::OpenStructureUpdate);
    connect(control<QPushButton>(u"cmdb_proc_compact"_s), &QPushButton::clicked, this,
            [] { sy_dbcom::Form_Init(); });

    // Disabling the frame also disables its children, so the log, the bar and Prekid stay out of
    // use until RunTableCheck enables the frame.
    proc->setEnabled(false);
    setUpRun(lines, control<QProgressBar>(u"pbar_chkver"_s),
             control<QPushButton>(u"cmdb_proc_prekid"_s));
    setUpdateOffered(false);
}

// Defined here and not in the header, which only forward-declares core::Recordset: unique_ptr
// needs the complete type to delete the catalogue.
sy_chkver::~sy_chkver() = default;

void sy_chkver::Form_Init()
{
    common::openModalForm<sy_chkver>({.module = ChkverName, .checkAccess = false},
                                     masterdata::callingWindow());
}

void sy_chkver::layOutFrames()
{
    // The numbers are the designed tops of the controls below the log and repeat those in
    // chkverLayout, so both places must change together. In a window 1000 twips taller, the list
    // would grow from 3300 to 4300 and the bar would move from 4080 to 5080.
    growProcessFrame(*this, ChkverHeight, ProcHeight, log(), LogHeight,
                     {{u"pbar_chkver", 4080},
                      {u"label_chkver_table", 4400},
                      {u"cmdb_proc_structure", 4800},
                      {u"cmdb_proc_compact", 4800},
                      {u"cmdb_proc_prekid", 4800}});
}

// The two version labels are not named, but they follow the frame, since Qt disables children with
// their parent.
void sy_chkver::setCriteriaEnabled(bool enabled)
{
    for (const char16_t *name :
         {u"Frame_Krit", u"label_chkver", u"cmdb_krit_uredu", u"cmdb_krit_odustani"})
        control(QString::fromUtf16(name))->setEnabled(enabled);
}

// Hides the buttons as well as disabling them, so the update and the compaction are seen only
// after a check that found differences.
void sy_chkver::setUpdateOffered(bool offered)
{
    for (const char16_t *name : {u"cmdb_proc_structure", u"cmdb_proc_compact"}) {
        QWidget *button = control(QString::fromUtf16(name));
        button->setVisible(offered);
        button->setEnabled(offered);
    }
}

void sy_chkver::RunTableCheck()
{
    core::AppServices &app = core::app();
    // A second start during a run is ignored, as is a start with no company database open.
    if (running() || !app.CompanyDatabase)
        return;
    core::SyLibClsDataBase &company = *app.CompanyDatabase;
    auto *table = control<QLabel>(u"label_chkver_table"_s);
    setCriteriaEnabled(false);
    control<QWidget>(u"Frame_Proc"_s)->setEnabled(true);
    setUpdateOffered(false);
    // Paired with endRun at the bottom. Nothing in between returns early, and a new exit added
    // there would have to call endRun as well.
    beginRun();
    addLine(timedLogLine(QTime::currentTime(), u"Početak provjere tabela baze podataka."_s));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Replaces the catalogue of an earlier check. It is a member and not a local because
    // OpenStructureUpdate still needs it after this method has returned.
    m_catalogue = schema::BuildTableCatalogue(
        2, company, core::FkonSettings{app.CurrentCompany->CompanyGod, app.settings.ScfgFinfkon16});
    // Qt stacks override cursors, so each one set needs its own restore. It is taken off before
    // the check, during which the user can still press Prekid.
    QApplication::restoreOverrideCursor();
    // The work database lies beside the company file; a server company keeps it in its folder.
    const QString folder =
        company.isServerEngine() ? app.CurrentCompany->CompanyPath : company.DatabasePath;
    TableCheckResult result;
    if (m_catalogue) {
        // The callbacks capture locals of this method by reference, so they are valid only while
        // this call lasts.
        result = admin::RunTableCheck(
            company, *m_catalogue, folder, QDate::currentDate(), core::versionText(),
            {.started = [&](int tables) { setProgressSteps(tables); },
             .table = [&](const QString &name) { table->setText(name); },
             .differs =
                 [&](const QString &name, const QString &code) {
                     addLine(tableUpdateLine(QTime::currentTime(), name, code));
                 },
             .step =
                 [&] {
                     // Asked before the bar moves: a stopped run returns false to the engine and
                     // does not count the step.
                     if (!keepRunning())
                         return false;
                     advanceProgress();
                     return true;
                 }});
    }
    using End = TableCheckResult::End;
    // These two ends get a message box and no closing lines in the log; a full disk adds its own
    // sentence to the second.
    if (result.end == End::WorkNotOpened)
        chkverSay(u"Ekskluzivno otvaranje pomoćne baze nije uspjelo!"_s);
    else if (result.end == End::DefinitionFailed)
        chkverSay(u"Kreiranje tabele u pomoćnoj bazi nije uspjelo!"_s +
                  (result.diskFull ? u"\r\n"_s + core::DiskFullText : QString()));
    // Only these two ends write the closing lines. After another end the log keeps just what was
    // added during the run, and the table label keeps the last name shown.
    if (result.end == End::InSync || result.end == End::NotInSync) {
        addLine(
            timedLogLine(QTime::currentTime(), u"Provjera tabela baze podataka je završena."_s));
        addLine(QString(120, u'-'));
        if (result.end == End::InSync) {
            addLine(u"Instalirana verzija programa je usklađena sa bazom podataka."_s);
            // Filled again from the setting the constructor read, because a check that finds no
            // difference stamps the database with the program's version.
            control<QLabel>(u"label_oldver"_s)
                ->setText(u"Verzija baze podataka ...: "_s + app.settings.DcfgVer);
        } else {
            addLine(u"Instalirana verzija programa nije usklađena sa bazom podataka."_s);
            addLine(u"Izvedite operaciju ažuriranja strukture tabela baze podataka."_s);
            // Start is given back so that the check can be repeated once the structure has been
            // updated.
            setCriteriaEnabled(true);
            control<QWidget>(u"pbar_chkver"_s)->setEnabled(false);
            setUpdateOffered(true);
        }
        table->clear();
    }
    endRun();
}

void sy_chkver::OpenStructureUpdate()
{
    // No check has built a catalogue yet, so there is nothing to hand over.
    if (!m_catalogue)
        return;
    // Only the rows the check reported go to the structure window.
    (void)m_catalogue->setFilter(QString());
    // Moves on only past a row that is kept or could not be deleted; after a deletion the loop
    // counts on the recordset standing on the next row. With TMP_SELTAB 1, 0, 1 the first row is
    // passed, the second deleted without a move, and the third tested in its place. Deleting the
    // last row ends the loop through isEOF.
    for (bool more = m_catalogue->moveFirst(); more && !m_catalogue->isEOF();) {
        if (m_catalogue->value(u"TMP_SELTAB"_s).toInt() == 1 || !m_catalogue->deleteRecord())
            more = m_catalogue->moveNext();
    }
    m_catalogue->moveFirst();
    // The window borrows the catalogue and this object goes on owning it, already reduced to the
    // reported rows.
    sy_dbstr::Form_Init(2, m_catalogue.get());
    // Back from the structure window, the old lines no longer tell the state.
    log()->clear();
}

} // namespace zorvu::admin
