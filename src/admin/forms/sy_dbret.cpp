/*
 * Lets an administrator pick a backup and hands it to the restore of the engine in use. The
 * constructor fills the two names by engine, start() chooses between RestoreFileDatabase() and
 * RestoreServerDatabase(), and both give the engine the same two callbacks, one for progress and
 * one for problems. showProgress() drives the status line and the wait cursor together through
 * m_waiting, so a run has to end with an empty text.
 */
#include "sy_dbret.h"

#include "databasedialog.h"

#include <admin/engine/databasebackup.h>
#include <admin/engine/databaserestore.h>

#include <common/engine/userrights.h>
#include <common/forms/formlayout.h>

#include <masterdata/forms/registerlist.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

const QString Name = u"sy_dbret"_s;

const common::FormLayout &restoreLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{10400, 5200, {
        {.kind = K::Label, .name = u"picture_strip"_s, .left = 120, .top = 120, .width = 1320, .height = 4500},
        {.kind = K::Frame, .name = u"frame_old_file"_s, .caption = u"Izvorna datoteka"_s, .left = 1560, .top = 120, .width = 8640, .height = 1100},
        {.kind = K::TextBox, .name = u"tdbt_old_file"_s, .left = 120, .top = 450, .width = 7860, .height = 315, .parent = u"frame_old_file"_s, .listOrder = 1},
        {.kind = K::Button, .name = u"cmdb_old_file"_s, .caption = u"..."_s, .left = 8040, .top = 450, .width = 440, .height = 315, .parent = u"frame_old_file"_s, .listOrder = 2},
        {.kind = K::Frame, .name = u"frame_new_file"_s, .caption = u"Odredišna datoteka"_s, .left = 1560, .top = 1340, .width = 8640, .height = 1100},
        {.kind = K::TextBox, .name = u"tdbt_new_file"_s, .left = 120, .top = 450, .width = 8360, .height = 315, .parent = u"frame_new_file"_s, .listOrder = 3},
        {.kind = K::Label, .name = u"label_poruka"_s, .left = 1680, .top = 2700, .width = 8400, .height = 285},
        {.kind = K::Button, .name = u"cmdb_start"_s, .caption = u"&Start"_s, .left = 5580, .top = 3900, .width = 1500, .height = 450, .listOrder = 4},
        {.kind = K::Button, .name = u"cmdb_zatvori"_s, .caption = u"&Zatvori"_s, .left = 7140, .top = 3900, .width = 1500, .height = 450, .listOrder = 5},
        {.kind = K::Button, .name = u"cmdb_pomoc"_s, .caption = u"&Pomoć"_s, .left = 8700, .top = 3900, .width = 1500, .height = 450},
    }};
    // clang-format on
    return layout;
}

} // namespace

sy_dbret::sy_dbret(QWidget *parent)
    : common::WorkForm(databaseDialogSpec(Name, u"Vraćanje sigurnosne kopije (restore)"_s), parent)
{
    setUpDatabaseDialog(*this, restoreLayout());

    const core::SyLibClsDataBase &db = *core::app().CompanyDatabase;
    auto *source = control<QLineEdit>(u"tdbt_old_file"_s);
    auto *target = control<QLineEdit>(u"tdbt_new_file"_s);
    {
        // The inner block ends the ProgramFill once both names are set, before the buttons are
        // connected.
        ProgramFill fill(this);
        if (db.isServerEngine()) {
            // This is only a pattern to start from; the user replaces it by typing or through the
            // file dialog, and whatever stands in the field at Start is what the restore receives.
            source->setText(u"*.BAK"_s);
            target->setText(db.DatabaseInitCatalog);
        } else {
            source->setText(u"VORAK.MDB"_s);
            // The restore always goes over the company's own file: shown, not chosen.
            target->setText(db.databaseFilePath());
            // Only the file engine locks the target. On the server engine the field starts with
            // the current catalog's name and stays editable, so another catalog can be typed.
            target->setReadOnly(true);
        }
    }
    connect(control<QPushButton>(u"cmdb_old_file"_s), &QPushButton::clicked, this,
            &sy_dbret::chooseSource);
    connect(control<QPushButton>(u"cmdb_start"_s), &QPushButton::clicked, this, &sy_dbret::start);
}

void sy_dbret::Form_Init()
{
    // The constructor dereferences CompanyDatabase, so a company has to be open when this is
    // called.
    common::openModalForm<sy_dbret>({.module = Name,
                                     .right = [] { return common::sy_util::CheckAdminRight(); },
                                     .checkAccess = false},
                                    masterdata::callingWindow());
}

void sy_dbret::chooseSource()
{
    // The engine decides which kind of backup the dialog lists: *.bak for the server, *.mdb for
    // the file engine.
    const bool server = core::app().CompanyDatabase->isServerEngine();
    QFileDialog dialog(this, u"Otvaranje datoteke"_s, core::app().programFolder,
                       server ? u"Backup files (*.bak)"_s
                              : u"Microsoft Access Databases (*.mdb)"_s);
    dialog.setObjectName(u"cdlg_mdb"_s);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_chosen = dialog.selectedFiles().constFirst();
    control<QLineEdit>(u"tdbt_old_file"_s)->setText(m_chosen);
    focusControl(control(u"tdbt_old_file"_s));
}

// Qt keeps override cursors on a stack, so each one set needs exactly one restore. m_waiting sees
// to that: with the texts "A", "B", "" and "" again, the first sets the cursor, the second changes
// only the label, the third restores it and the fourth leaves it alone.
void sy_dbret::showProgress(const QString &text)
{
    control<QLabel>(u"label_poruka"_s)->setText(text);
    // The pointer waits while a step is under way; the steps end before any message is shown.
    if (!text.isEmpty() && !m_waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (text.isEmpty() && m_waiting)
        QApplication::restoreOverrideCursor();
    m_waiting = !text.isEmpty();
    // The restore holds this thread, so the label would not be repainted without this. User input
    // stays queued, so a second Start or a close cannot cut into a step.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void sy_dbret::start()
{
    // The restore checks its start itself, reading the source once: a source nobody vouches
    // for costs what one bounded reading costs, never twice that.
    if (core::app().CompanyDatabase->isServerEngine())
        RestoreServerDatabase();
    else
        RestoreFileDatabase();
}

void sy_dbret::RestoreFileDatabase()
{
    auto *startButton = control<QPushButton>(u"cmdb_start"_s);
    startButton->setEnabled(false);
    // The target is not passed, since the file engine restores over the company's own file, which
    // the read-only field merely shows. Problems reach the user through showProblem(); nothing is
    // returned to this method.
    restoreFileDatabase(
        control<QLineEdit>(u"tdbt_old_file"_s)->text(),
        [this](const QString &text) { showProgress(text); },
        [this](const core::FieldProblem &problem) { showProblem(problem); });
    // The empty text restores the cursor even if the restore stopped right after reporting a step.
    // If that was already done, the call only clears the label.
    showProgress(QString());
    startButton->setEnabled(true);
}

void sy_dbret::RestoreServerDatabase()
{
    auto *startButton = control<QPushButton>(u"cmdb_start"_s);
    startButton->setEnabled(false);
    // Unlike the file engine, the server restore takes the typed target as well, and the time from
    // the backup clock, read once as the run starts. Both fields are read now, so what was typed
    // last counts.
    restoreServerDatabase(
        control<QLineEdit>(u"tdbt_old_file"_s)->text(),
        control<QLineEdit>(u"tdbt_new_file"_s)->text(), backupClockNow(),
        [this](const QString &text) { showProgress(text); },
        [this](const core::FieldProblem &problem) { showProblem(problem); });
    showProgress(QString());
    startButton->setEnabled(true);
}

} // namespace zorvu::admin
