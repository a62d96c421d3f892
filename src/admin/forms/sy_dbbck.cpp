/*
 * Makes a backup copy of the open company's database from a dialog that proposes the target file.
 * The constructor shows the last backup and fills in the target and the ZIP choice; the folder
 * picker and the check box then rewrite the same text field. Start validates that field and takes
 * the server or the file route, depending on the engine. Both routes end in finish, which reports
 * a failure or records the backup and refreshes the details shown. A company and its database must
 * be open before the dialog is created, since both are used without a test.
 */
#include "sy_dbbck.h"

#include "databasedialog.h"

#include <admin/engine/databasebackup.h>

#include <common/forms/formlayout.h>

#include <masterdata/forms/registerlist.h>
#include <common/forms/popupmenu.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

const QString Name = u"sy_dbbck"_s;

// Positions are twips, and those of a control with a parent count from that parent. In frame_bck
// the text box ends at 120 + 7860 = 7980 and the "..." button starts at 8040, so widening the box
// means moving the button. The names are the lookup keys used by the methods below.
const common::FormLayout &backupLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{10400, 5200, {
        {.kind = K::Label, .name = u"picture_strip"_s, .left = 120, .top = 120, .width = 1320, .height = 4500},
        {.kind = K::Frame, .name = u"frame_details"_s, .caption = u"Zadnje kreiranje kopije"_s, .left = 1560, .top = 120, .width = 8640, .height = 1500},
        {.kind = K::Label, .name = u"label_details_datum"_s, .caption = u"Datum:"_s, .left = 120, .top = 400, .width = 1800, .height = 285, .parent = u"frame_details"_s},
        {.kind = K::Label, .name = u"Label_details_bckdate"_s, .left = 2040, .top = 370, .width = 2000, .height = 315, .parent = u"frame_details"_s},
        {.kind = K::Label, .name = u"Label_details_naziv"_s, .caption = u"Naziv datoteke:"_s, .left = 120, .top = 880, .width = 1800, .height = 285, .parent = u"frame_details"_s},
        {.kind = K::Label, .name = u"label_details_bckfile"_s, .left = 2040, .top = 850, .width = 6400, .height = 315, .parent = u"frame_details"_s},
        {.kind = K::Frame, .name = u"frame_bck"_s, .caption = u"Kreiranje kopije"_s, .left = 1560, .top = 1740, .width = 8640, .height = 1900},
        {.kind = K::TextBox, .name = u"tdbt_bck_file"_s, .left = 120, .top = 400, .width = 7860, .height = 315, .parent = u"frame_bck"_s, .listOrder = 1},
        {.kind = K::Button, .name = u"cmdb_bck_file"_s, .caption = u"..."_s, .left = 8040, .top = 400, .width = 440, .height = 315, .parent = u"frame_bck"_s, .listOrder = 2},
        {.kind = K::CheckBox, .name = u"chkb_bck_zip"_s, .caption = u"Uključi sažimanje sigurnosne kopije u ZIP datoteku"_s, .left = 120, .top = 880, .width = 8360, .height = 315, .parent = u"frame_bck"_s, .listOrder = 3},
        {.kind = K::Label, .name = u"label_poruka"_s, .caption = u"#"_s, .left = 120, .top = 1360, .width = 8360, .height = 285, .parent = u"frame_bck"_s},
        {.kind = K::Button, .name = u"cmdb_start"_s, .caption = u"&Start"_s, .left = 5580, .top = 3900, .width = 1500, .height = 450, .listOrder = 4},
        {.kind = K::Button, .name = u"cmdb_zatvori"_s, .caption = u"&Zatvori"_s, .left = 7140, .top = 3900, .width = 1500, .height = 450, .listOrder = 5},
        {.kind = K::Button, .name = u"cmdb_pomoc"_s, .caption = u"&Pomoć"_s, .left = 8700, .top = 3900, .width = 1500, .height = 450},
    }};
    // clang-format on
    return layout;
}

} // namespace

sy_dbbck::sy_dbbck(QWidget *parent)
    : common::WorkForm(databaseDialogSpec(Name, u"Kreiranje sigurnosne kopije (backup)"_s), parent)
{
    setUpDatabaseDialog(*this, backupLayout());
    for (const char16_t *framed : {u"Label_details_bckdate", u"label_details_bckfile"})
        control<QLabel>(QString::fromUtf16(framed))->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    const core::AppServices &app = core::app();
    const core::SyLibClsCompany &company = *app.CurrentCompany;
    control<QLabel>(u"Label_details_bckdate"_s)->setText(backupDateText(company.CompanyBckDate));
    control<QLabel>(u"label_details_bckfile"_s)->setText(company.CompanyBckFile);
    // Formed once, with the clock at opening. chooseFolder uses it again, so picking another
    // folder changes the path and keeps the same base name.
    m_fileName = backupFileName(company.CompanyPath, app.CompanyDatabase->isServerEngine(),
                                backupClockNow());
    auto *target = control<QLineEdit>(u"tdbt_bck_file"_s);
    auto *zip = control<QCheckBox>(u"chkb_bck_zip"_s);
    {
        // The braces limit this object's life to the filling of the inputs; the signals are
        // connected only after it is gone.
        ProgramFill fill(this);
        target->setText(openingBackupTarget(company.CompanyBckFile, app.programFolder, m_fileName));
        zip->setChecked(false);
        // Either of the two settings is enough to tick the box. With both at 1 the extension step
        // runs twice, the second time on a name that has already been through it.
        if (app.settings.ScfgVorakdimg == 1) {
            zip->setChecked(true);
            // Called by hand because setChecked does not emit clicked, and the connection is not
            // made until later anyway.
            ApplyZipExtension();
        }
        if (app.settings.ScfgVorakdreg == 1) {
            zip->setChecked(true);
            ApplyZipExtension();
        }
    }
    // Removes the "#" the layout gives this label; the text is set again only while a server
    // backup runs.
    control<QLabel>(u"label_poruka"_s)->clear();
    // Bound to clicked, so it answers the user's clicks and not a setChecked from code.
    connect(zip, &QCheckBox::clicked, this, &sy_dbbck::ApplyZipExtension);
    connect(control<QPushButton>(u"cmdb_bck_file"_s), &QPushButton::clicked, this,
            &sy_dbbck::chooseFolder);
    connect(control<QPushButton>(u"cmdb_start"_s), &QPushButton::clicked, this, &sy_dbbck::start);
}

void sy_dbbck::Form_Init()
{
    common::openModalForm<sy_dbbck>({.module = Name, .checkAccess = false},
                                    masterdata::callingWindow());
}

// Works from the current text and the current state of the box, so one method serves both ticking
// and unticking, and a path typed by hand goes through it too.
void sy_dbbck::ApplyZipExtension()
{
    auto *target = control<QLineEdit>(u"tdbt_bck_file"_s);
    target->setText(
        applyZipExtension(target->text(), control<QCheckBox>(u"chkb_bck_zip"_s)->isChecked()));
}

void sy_dbbck::chooseFolder()
{
    const QString chosen = common::sy_shf::BrowseForPath(u"Izbor putanje"_s);
    control<QLineEdit>(u"tdbt_bck_file"_s)
        ->setText(chosenBackupTarget(chosen, core::app().programFolder, m_fileName));
    // The new target is built from m_fileName, which knows nothing of the check box, so the
    // extension has to be fitted again after each choice of folder.
    ApplyZipExtension();
}

void sy_dbbck::start()
{
    // A Validation that holds a value is a refusal: it is shown and nothing is started, with the
    // dialog left open for a correction.
    if (const core::Validation problem =
            validateBackupStart(control<QLineEdit>(u"tdbt_bck_file"_s)->text())) {
        showProblem(*problem);
        return;
    }
    if (core::app().CompanyDatabase->isServerEngine())
        BackupServerDatabase();
    else
        BackupFileDatabase();
}

void sy_dbbck::BackupFileDatabase()
{
    // Read once, so the path that finish records is the one the copy was made to.
    const QString target = control<QLineEdit>(u"tdbt_bck_file"_s)->text();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const core::Status made =
        backupFileDatabase(target, control<QCheckBox>(u"chkb_bck_zip"_s)->isChecked());
    // Restored before finish, which may open a message box that should not appear under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    finish(made, target, u"BackupFileDatabase"_s);
}

void sy_dbbck::BackupServerDatabase()
{
    const QString target = control<QLineEdit>(u"tdbt_bck_file"_s)->text();
    auto *message = control<QLabel>(u"label_poruka"_s);
    auto *startButton = control<QPushButton>(u"cmdb_start"_s);
    message->setText(u"Kreiranje kopije baze podataka u toku..."_s);
    // Keeps Start from being pressed again while the copy is being made.
    startButton->setEnabled(false);
    // Lets the label and the disabled button be painted before the call below blocks the event
    // loop. User input is held back, so no click or key is handled in the middle of this method.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const core::Status made =
        backupServerDatabase(target, control<QCheckBox>(u"chkb_bck_zip"_s)->isChecked());
    QApplication::restoreOverrideCursor();
    // The button and the label are put back before finish, whatever the outcome, so a failed
    // backup can be tried again.
    startButton->setEnabled(true);
    message->clear();
    finish(made, target, u"BackupServerDatabase"_s);
}

// Common end of both routes; procedure carries the name of the calling method into report.
void sy_dbbck::finish(const core::Status &made, const QString &target, const QString &procedure)
{
    const auto say = [](const QString &text, int style) {
        core::app().MessageService->MsgBox(text, style, core::programTitle());
    };
    if (!made) {
        // A failure without detail is shown with its own text and style; one with detail goes
        // through report together with the procedure name.
        if (made.failure().detail.isEmpty())
            say(made.failure().userText, made.failure().style);
        else
            report(made, procedure);
        // Leaves before recordBackup, so a failed copy is not recorded and the details shown stay
        // as they were.
        return;
    }
    // The backup stands even when its record cannot be written, but it is not done as it
    // should be: the message says that the record failed, and why, in place of the success.
    const bool recorded = report(recordBackup(target), procedure);
    // Read again after recordBackup, from the same fields the constructor used, and done even when
    // the record failed.
    const core::SyLibClsCompany &company = *core::app().CurrentCompany;
    control<QLabel>(u"Label_details_bckdate"_s)->setText(backupDateText(company.CompanyBckDate));
    control<QLabel>(u"label_details_bckfile"_s)->setText(company.CompanyBckFile);
    if (recorded)
        say(BackupDoneText, 64);
}

} // namespace zorvu::admin
