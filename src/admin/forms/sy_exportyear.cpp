/*
 * Lets the user choose one business year or a range, shows the path of the database the data will
 * go to, and runs the extraction with a log and a progress bar. Changes of a year or of the kind
 * of choice end in UpdateTargetName, so the path follows the lists. The Start button validates,
 * asks about the backup and calls RunExtraction, which locks the criteria and gives the engine
 * callbacks that write into this window. With a single year the upper list is hidden but still
 * read, so the code keeps it equal to the lower one.
 */
#include "sy_exportyear.h"

#include "maintenancewindow.h"
#include <admin/engine/tablecheck.h>
#include <admin/engine/yearextraction.h>

#include <masterdata/forms/registerlist.h>

#include <common/engine/dataexport.h>
#include <common/forms/controlprops.h>
#include <common/forms/formlayout.h>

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
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

const QString ExportYearName = u"sy_exportyear"_s;
constexpr int ExportYearWidth = 10600;
constexpr int ExportYearHeight = 8400;
constexpr int YearsFrom = 10; // the lists reach back this many years before the working year
// The process frame starts at 3000, so with this height it ends at 8280, 120 twips above the
// bottom of the 8400 high form.
constexpr int ExportProcHeight = 5280;
constexpr int ExportLogHeight = 3900;
constexpr int FromListLeft = 4080;

// The table is built on the first call and shared afterwards. The order of the two choices in
// cbox_god_tip matters: the code tests index 0 for a single year and index 1 for a range.
const common::FormLayout &exportYearLayout()
{
    using K = common::LayoutKind;
    const QString krit = u"Frame_Krit"_s;
    const QString proc = u"Frame_Proc"_s;
    // clang-format off
    static const common::FormLayout layout{ExportYearWidth, ExportYearHeight, {
        {.kind = K::Frame, .name = krit, .left = 120, .top = 120, .width = 10360, .height = 2760},
        {.kind = K::Label, .name = u"lcbox_krit_god"_s, .caption = u"Za poslovnu godinu(e): "_s, .left = 240, .top = 360, .width = 2400, .height = 285, .parent = krit},
        {.kind = K::ComboBox, .name = u"cbox_god_tip"_s, .caption = u"=|Od/Do"_s, .left = 2760, .top = 330, .width = 1200, .height = 315, .parent = krit, .listOrder = 1},
        {.kind = K::ComboBox, .name = u"cbox_krit_god_od"_s, .left = FromListLeft, .top = 330, .width = 1500, .height = 315, .parent = krit, .listOrder = 2},
        {.kind = K::ComboBox, .name = u"cbox_krit_god_do"_s, .left = 5785, .top = 330, .width = 1500, .height = 315, .parent = krit, .listOrder = 3},
        {.kind = K::CheckBox, .name = u"chkb_krit_delexptable"_s, .caption = u"Brisanje tabela u osnovnoj bazi za godine koje se izdvajaju:"_s, .left = 240, .top = 810, .width = 6000, .height = 315, .parent = krit},
        {.kind = K::Button, .name = u"cmdb_krit_delexptable"_s, .caption = u"&Promjeni"_s, .left = 6360, .top = 780, .width = 1200, .height = 375, .parent = krit},
        {.kind = K::TextBox, .name = u"tdbt_krit_database"_s, .left = 240, .top = 1380, .width = 7800, .height = 315, .parent = krit, .readOnly = true},
        {.kind = K::TextBox, .name = u"tdbt_krit_database_exportyear"_s, .left = 240, .top = 1800, .width = 7800, .height = 315, .parent = krit, .readOnly = true},
        {.kind = K::Button, .name = u"cmdb_krit_uredu"_s, .caption = u"&Start"_s, .left = 8280, .top = 360, .width = 1860, .height = 450, .parent = krit, .listOrder = 4},
        {.kind = K::Button, .name = u"cmdb_krit_odustani"_s, .caption = u"&Odustani"_s, .left = 8280, .top = 900, .width = 1860, .height = 450, .parent = krit},
        {.kind = K::Frame, .name = proc, .left = 120, .top = 3000, .width = 10360, .height = ExportProcHeight},
        {.kind = K::ProgressBar, .name = u"pbar_proc"_s, .left = 240, .top = 4320, .width = 9880, .height = 255, .parent = proc},
        {.kind = K::Label, .name = u"label_proc_table"_s, .left = 240, .top = 4680, .width = 7800, .height = 285, .parent = proc},
        {.kind = K::Button, .name = u"cmdb_proc_prekid"_s, .caption = u"&Prekid"_s, .left = 8280, .top = 4680, .width = 1860, .height = 450, .parent = proc},
    }};
    // clang-format on
    return layout;
}

int exportYearSay(const QString &text, int style)
{
    return core::app().MessageService->MsgBox(text, style, core::programTitle());
}

} // namespace

sy_exportyear::sy_exportyear(QWidget *parent)
    : MaintenanceRunWindow(
          {.name = ExportYearName,
           .caption =
               u"Izdvajanje podataka jedne ili više poslovnih godina u novu bazu podataka..."_s,
           .placement = common::FormPlacement::CenterTop,
           .widthTwips = ExportYearWidth,
           .heightTwips = ExportYearHeight,
           .growToMainWindow = true},
          parent)
{
    buildLayout(exportYearLayout());
    auto *proc = control<QGroupBox>(u"Frame_Proc"_s);
    // The log is made by hand, as the layout table has no row for it. Its top of 300 and height of
    // 3900 end at 4200, which leaves 120 twips above the progress bar at 4320.
    auto *lines = new QListWidget(proc);
    lines->setObjectName(u"lbox_proc"_s);
    lines->setGeometry(core::scaledTwips(this, 240), core::scaledTwips(this, 300),
                       core::scaledTwips(this, 9880), core::scaledTwips(this, ExportLogHeight));

    // CurrentCompany here and CompanyDatabase below are used without a test, because the gate in
    // Form_Init checks both.
    const int year = core::app().CurrentCompany->CompanyGod.toInt();
    auto *from = control<QComboBox>(u"cbox_krit_god_od"_s);
    auto *to = control<QComboBox>(u"cbox_krit_god_do"_s);
    {
        ProgramFill fill(this);
        // Both ends are included, so the lists get eleven entries: for the working year 2024 they
        // run from 2014 to 2024. The last entry, the working year, is then selected in both.
        for (int y = year - YearsFrom; y <= year; ++y) {
            from->addItem(QString::number(y));
            to->addItem(QString::number(y));
        }
        from->setCurrentIndex(from->count() - 1);
        to->setCurrentIndex(to->count() - 1);
        control<QComboBox>(u"cbox_god_tip"_s)->setCurrentIndex(0);
    }
    // Dropping tables starts unticked and locked. The Promjeni button unlocks the box after a
    // successful sy_superadmin_login, but does not tick it; that stays a separate step for the
    // user.
    auto *drop = control<QCheckBox>(u"chkb_krit_delexptable"_s);
    drop->setChecked(false);
    drop->setEnabled(false);
    control<QLineEdit>(u"tdbt_krit_database"_s)
        ->setText(databaseSourceText(*core::app().CompanyDatabase));

    // In a Qt dialog Enter can press an auto-default button, so this keeps Enter in a criteria
    // field from starting the extraction that way.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    connect(control<QComboBox>(u"cbox_god_tip"_s), &QComboBox::currentIndexChanged, this,
            &sy_exportyear::yearKindChanged);
    // Setting the upper list fires its own signal and so updates the path as well. The direct call
    // is still needed for a range, where the upper list stays as it is.
    connect(from, &QComboBox::currentIndexChanged, this, [this, from, to] {
        if (control<QComboBox>(u"cbox_god_tip"_s)->currentIndex() == 0)
            to->setCurrentIndex(from->currentIndex());
        UpdateTargetName();
    });
    connect(to, &QComboBox::currentIndexChanged, this, &sy_exportyear::UpdateTargetName);
    connect(control<QPushButton>(u"cmdb_krit_delexptable"_s), &QPushButton::clicked, this, [drop] {
        if (common::sy_util::sy_superadmin_login())
            drop->setEnabled(true);
    });
    connect(control<QPushButton>(u"cmdb_krit_uredu"_s), &QPushButton::clicked, this,
            &sy_exportyear::cmdb_krit_uredu_Click);
    wireOkCancel(nullptr, control<QPushButton>(u"cmdb_krit_odustani"_s));

    // A disabled frame disables its children, so the Prekid button cannot be clicked until
    // RunExtraction enables the frame.
    proc->setEnabled(false);
    setUpRun(lines, control<QProgressBar>(u"pbar_proc"_s),
             control<QPushButton>(u"cmdb_proc_prekid"_s));
    // The lists got their starting entries before the signals were connected, so this call brings
    // the widths, the visibility and the shown path in line with them.
    yearKindChanged();
}

void sy_exportyear::Form_Init()
{
    common::FormGate gate{.module = ExportYearName, .checkAccess = false};
    gate.right = [] { return common::sy_util::sy_superadmin_login(); };
    gate.prepare = []() -> core::Result<bool> {
        return core::app().CompanyDatabase && core::app().CurrentCompany;
    };
    common::openModalForm<sy_exportyear>(gate, masterdata::callingWindow());
}

void sy_exportyear::yearKindChanged()
{
    const bool range = control<QComboBox>(u"cbox_god_tip"_s)->currentIndex() == 1;
    auto *from = control<QComboBox>(u"cbox_krit_god_od"_s);
    auto *to = control<QComboBox>(u"cbox_krit_god_do"_s);
    // For a single year the lower list is stretched over the place of the hidden upper one: 4080 +
    // 3205 = 7285, the same right edge as 5785 + 1500.
    from->resize(core::scaledTwips(this, range ? 1500 : 3205), from->height());
    if (!range)
        to->setCurrentIndex(from->currentIndex());
    to->setVisible(range);
    common::setGreyed(to, !range);
    UpdateTargetName();
}

// Works the path out from the lists at each call and does not read it back from the text box. The
// name comes from the company database's name, the two years and the range flag.
QString sy_exportyear::targetPath() const
{
    const bool range = control<QComboBox>(u"cbox_god_tip"_s)->currentIndex() == 1;
    const QString name =
        extractionTargetName(core::app().CompanyDatabase->DatabaseName,
                             control<QComboBox>(u"cbox_krit_god_od"_s)->currentText(),
                             control<QComboBox>(u"cbox_krit_god_do"_s)->currentText(), range);
    return QDir(extractionFolder()).filePath(name);
}

void sy_exportyear::UpdateTargetName()
{
    control<QLineEdit>(u"tdbt_krit_database_exportyear"_s)->setText(targetPath());
}

void sy_exportyear::layOutFrames()
{
    // These tops repeat the values in exportYearLayout, and the two heights are the designed ones;
    // a change in the layout has to be made here too.
    growProcessFrame(
        *this, ExportYearHeight, ExportProcHeight, log(), ExportLogHeight,
        {{u"pbar_proc", 4320}, {u"label_proc_table", 4680}, {u"cmdb_proc_prekid", 4680}});
}

void sy_exportyear::cmdb_krit_uredu_Click()
{
    if (running())
        return;
    auto *from = control<QComboBox>(u"cbox_krit_god_od"_s);
    auto *to = control<QComboBox>(u"cbox_krit_god_do"_s);
    if (control<QComboBox>(u"cbox_god_tip"_s)->currentIndex() == 0)
        to->setCurrentIndex(from->currentIndex());
    UpdateTargetName();
    if (const core::Validation problem =
            validateExtractionStart(from->currentText(), to->currentText(), targetPath())) {
        // A problem without a message is signalled by a beep alone, with the focus moved to the
        // upper year if that list is enabled. With a message it goes through showProblem. Either
        // way nothing has been started yet.
        if (problem->message.isEmpty()) {
            QApplication::beep();
            if (to->isEnabled())
                focusControl(to);
            return;
        }
        showProblem(*problem);
        return;
    }
    // Only a Yes goes on to the run; with another answer the criteria stay open for changes.
    if (exportYearSay(u"Prije izvođenja ove operacije napravite arhivu baze podataka (backup)!\r\n"
                      u"Nastavak?\r\n"_s,
                      4 + 64) == core::ResultYes)
        RunExtraction();
}

void sy_exportyear::RunExtraction()
{
    core::AppServices &app = core::app();
    auto *table = control<QLabel>(u"label_proc_table"_s);
    // The criteria are locked before they are read for the engine call below, so they cannot
    // change between the check and the end of the run.
    for (const char16_t *name :
         {u"Frame_Krit", u"lcbox_krit_god", u"cbox_god_tip", u"cbox_krit_god_od",
          u"cbox_krit_god_do", u"chkb_krit_delexptable", u"tdbt_krit_database",
          u"tdbt_krit_database_exportyear", u"cmdb_krit_uredu", u"cmdb_krit_odustani"})
        control(QString::fromUtf16(name))->setEnabled(false);
    control<QWidget>(u"Frame_Proc"_s)->setEnabled(true);
    beginRun();
    addLine(timedLogLine(QTime::currentTime(), u"Početak."_s));

    // The namespace is needed: inside this method the plain name finds the member itself, which
    // takes no arguments. The callbacks hold references to locals, so they must not be kept after
    // the call. The step callback passes on keepRunning, through which the user's stop reaches the
    // engine.
    const ExtractionResult result =
        admin::RunExtraction(*app.CompanyDatabase, targetPath(),
                             control<QComboBox>(u"cbox_krit_god_od"_s)->currentText(),
                             control<QComboBox>(u"cbox_krit_god_do"_s)->currentText(),
                             control<QCheckBox>(u"chkb_krit_delexptable"_s)->isChecked(),
                             {.started = [&](int tables) { setProgressSteps(tables); },
                              .table =
                                  [&](const QString &name) {
                                      table->setText(name);
                                      advanceProgress();
                                  },
                              .log = [&](const QString &line) { addLine(line); },
                              .rewriteLast = [&](const QString &line) { rewriteLastLine(line); },
                              .step = [&] { return keepRunning(); }});
    using End = ExtractionResult::End;
    // The failures get a message box, while an interruption is only noted in the log. The end line
    // is written for Done alone, and endRun follows whatever the result was.
    if (result.end == End::TargetNotOpened)
        exportYearSay(ExtractionTargetNotOpenedText, core::StyleExclamationOk);
    else if (result.end == End::DefinitionFailed)
        exportYearSay(ExtractionTableFailedText, core::StyleExclamationOk);
    else if (result.end == End::NotSaved)
        exportYearSay(ExtractionNotSavedText, core::StyleExclamationOk);
    else if (result.end == End::NotAlone)
        exportYearSay(result.message, core::StyleExclamationOk);
    else if (result.end == End::Interrupted)
        addLine(u"Prekinuto: izdvojena baza podataka nije spremljena."_s);
    else if (result.end == End::Done) {
        table->clear();
        addLine(u"Kraj."_s);
    }
    endRun();
}

} // namespace zorvu::admin
