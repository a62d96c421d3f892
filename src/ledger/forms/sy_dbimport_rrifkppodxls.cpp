/*
 * Lets the user pick an XLSX workbook, lists the accounts found in it, and replaces the company's
 * chart of accounts by them. The preview enables the import button; the import then reads the
 * workbook again from the path box and does not reuse the listed rows. Both reads go through the
 * one WorkbookRead object, and its running state together with m_busy decides what a cancel does.
 * The caller's recordset is requeried after a replacement has been tried, so the caller's rows
 * follow the database.
 */
#include "sy_dbimport_rrifkppodxls.h"

#include <ledger/engine/chartofaccounts.h>

#include <common/engine/shellexec.h>
#include <common/engine/userrights.h>
#include <common/engine/xlsxreader.h>
#include <common/forms/formlayout.h>
#include <common/forms/workbookread.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

// Names the form for WorkForm and for the gate in Form_Init, so both must keep using this one
// constant.
const QString Module = u"sy_dbimport_rrifkppodxls"_s;
// The publisher's page from which the workbook of the chart for entrepreneurs is downloaded.
const QString DownloadPage = u"https://www.rrif.hr/kontni-plan-za-poduzetnike"_s;

// The layout is built once and shared by later windows. The constructor and the handlers look the
// controls up by these names, so a name changed here has to change in the control() calls as well.
// The progress bar starts at 6840, just below the frame's bottom edge at 120 + 6700 = 6820, and
// ends at 7095, above the buttons at 7200.
const common::FormLayout &importLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{11600, 8200, {
        {.kind = K::Frame, .name = u"frame_file"_s, .left = 120, .top = 120, .width = 11360, .height = 6700},
        {.kind = K::Label, .name = u"lbl_file"_s, .caption = u"XLSX datoteka:"_s, .left = 120, .top = 280, .width = 1500, .height = 285, .parent = u"frame_file"_s},
        {.kind = K::TextBox, .name = u"tdbt_file"_s, .left = 1680, .top = 240, .width = 7200, .height = 315, .parent = u"frame_file"_s, .listOrder = 1},
        {.kind = K::Button, .name = u"cmdb_file_browse"_s, .caption = u"..."_s, .left = 8940, .top = 240, .width = 400, .height = 315, .parent = u"frame_file"_s},
        {.kind = K::Button, .name = u"cmdb_file_ucitaj"_s, .caption = u"&Učitaj"_s, .left = 9400, .top = 240, .width = 1200, .height = 315, .parent = u"frame_file"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_sadrzaj"_s, .caption = u"Sadržaj datoteke:"_s, .left = 120, .top = 700, .width = 3000, .height = 285, .parent = u"frame_file"_s},
        {.kind = K::Frame, .name = u"frame_lview"_s, .left = 120, .top = 1000, .width = 11100, .height = 4800, .parent = u"frame_file"_s},
        {.kind = K::Label, .name = u"lbl_rrif_preuzimanje"_s, .caption = u"Link za preuzimanje RRIF-ove XLSX datoteke računskog plana za programere:"_s, .left = 120, .top = 5900, .width = 6600, .height = 285, .parent = u"frame_file"_s},
        {.kind = K::Label, .name = u"label_rrif_preuzimanje_link"_s, .left = 120, .top = 6200, .width = 11000, .height = 285, .parent = u"frame_file"_s},
        {.kind = K::ProgressBar, .name = u"ProgressBar1"_s, .left = 120, .top = 6840, .width = 11360, .height = 255},
        {.kind = K::Button, .name = u"cmdb_proc_prekid"_s, .caption = u"&Prekid"_s, .left = 6040, .top = 7200, .width = 1300, .height = 450},
        {.kind = K::Button, .name = u"cmdb_import"_s, .caption = u"&Import"_s, .left = 7400, .top = 7200, .width = 1300, .height = 450, .listOrder = 3},
        {.kind = K::Button, .name = u"cmdb_zatvori"_s, .caption = u"&Zatvori"_s, .left = 8760, .top = 7200, .width = 1300, .height = 450},
        {.kind = K::Button, .name = u"cmdb_pomoc"_s, .caption = u"&Pomoć"_s, .left = 10120, .top = 7200, .width = 1300, .height = 450},
    }};
    // clang-format on
    return layout;
}

void notFound()
{
    core::app().MessageService->MsgBox(u"Datoteka nije pronađena!"_s, 48, core::programTitle());
}

} // namespace

// The recordset is kept by reference, not copied, so it has to outlive the window.
sy_dbimport_rrifkppodxls::sy_dbimport_rrifkppodxls(core::Recordset &list, QWidget *parent)
    : WorkForm({.name = Module,
                .caption = u"Uvoz RRIF-ovog kontnog plana za poduzetnike iz EXCEL datoteke ()"_s,
                .placement = common::FormPlacement::CenterTop},
               parent)
    , m_list(list)
{
    // Has to come first: the control() calls below find widgets that exist only once the layout is
    // built.
    buildLayout(importLayout());
    // The layout supplies just an empty frame for the list; the tree is made here, and the box
    // layout without margins makes it fill that frame.
    m_rows = new QTreeWidget(control(u"frame_lview"_s));
    m_rows->setObjectName(u"lview_file"_s);
    m_rows->setRootIsDecorated(false);
    auto *box = new QVBoxLayout(control(u"frame_lview"_s));
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_rows);
    auto *link = control<QLabel>(u"label_rrif_preuzimanje_link"_s);
    // The single argument replaces both %1 marks, so the target and the visible text of the link
    // are the same address.
    link->setText(u"<a href=\"%1\" style=\"color:blue\">%1</a>"_s.arg(DownloadPage));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The label is not told to open external links itself, so a click arrives here as a signal and
    // openLink() can report a failure.
    connect(link, &QLabel::linkActivated, this, [this] { openLink(); });
    // The range matches the percentages that the import's progress callback passes to setValue().
    control<QProgressBar>(u"ProgressBar1"_s)->setRange(0, 100);
    control<QProgressBar>(u"ProgressBar1"_s)->hide();
    m_read = new common::WorkbookRead(this, control<QProgressBar>(u"ProgressBar1"_s),
                                      control<QPushButton>(u"cmdb_proc_prekid"_s));
    // Stays off until preview() has read a workbook.
    control<QPushButton>(u"cmdb_import"_s)->setEnabled(false);
    connect(control<QPushButton>(u"cmdb_file_browse"_s), &QPushButton::clicked, this,
            &sy_dbimport_rrifkppodxls::browse);
    connect(control<QPushButton>(u"cmdb_file_ucitaj"_s), &QPushButton::clicked, this,
            &sy_dbimport_rrifkppodxls::preview);
    connect(control<QPushButton>(u"cmdb_import"_s), &QPushButton::clicked, this,
            &sy_dbimport_rrifkppodxls::import);
    connect(control<QPushButton>(u"cmdb_zatvori"_s), &QPushButton::clicked, this,
            &common::WorkForm::cancel);
}

// The gate's own access check is switched off here; import() tests the write and delete rights
// before it changes anything, so a preview needs neither.
int sy_dbimport_rrifkppodxls::Form_Init(core::Recordset &list, QWidget *parent)
{
    common::FormGate gate;
    gate.module = Module;
    gate.checkAccess = false;
    return common::openModalForm<sy_dbimport_rrifkppodxls>(gate, list, parent);
}

void sy_dbimport_rrifkppodxls::onCancel()
{
    // The running read is tested first because import() sets m_busy before it reads: with the
    // tests swapped, a read within the import could not be stopped. Once the replacement itself
    // runs, a cancel does nothing; when idle it closes the window.
    if (m_read->running())
        m_read->stop();
    else if (!m_busy)
        WorkForm::onCancel();
}

bool sy_dbimport_rrifkppodxls::reading() const
{
    return m_read->running();
}

void sy_dbimport_rrifkppodxls::browse()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), core::app().programFolder,
                                                      u"Excel Files (*.xlsx)"_s);
    auto *path = control<QLineEdit>(u"tdbt_file"_s);
    path->setText(file);
    focusControl(path);
}

// Leaves the import button enabled after a successful read, or puts back its earlier state after a
// stopped one, since the old rows are then still listed. The other exits leave it disabled.
void sy_dbimport_rrifkppodxls::preview()
{
    auto *path = control<QLineEdit>(u"tdbt_file"_s);
    auto *importButton = control<QPushButton>(u"cmdb_import"_s);
    const bool importEnabled = importButton->isEnabled();
    // Switched off before the checks, so that an empty path, a missing file or a failed read
    // cannot leave the import available.
    importButton->setEnabled(false);
    if (path->text().isEmpty()) {
        focusControl(path);
        return;
    }
    if (!QFile::exists(path->text())) {
        notFound();
        focusControl(path);
        return;
    }
    // An empty result means either a stop or a failure; stopped() tells the two apart.
    const std::optional<common::XlsxSheet> sheet =
        m_read->read(path->text(), u"cmdb_file_ucitaj_Click"_s);
    // A stopped read leaves the list as it was.
    if (!sheet && m_read->stopped()) {
        importButton->setEnabled(importEnabled);
        focusControl(path);
        return;
    }
    m_rows->clear();
    // Clearing removes the rows only; dropping the columns also takes away the old headings, so a
    // failed read shows an empty list.
    m_rows->setColumnCount(0);
    if (!sheet) {
        focusControl(path);
        return;
    }
    // The headings are worksheet column letters; the rows below fill the first two, with the
    // account's number and name.
    m_rows->setHeaderLabels({u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s});
    for (const PublishedAccount &account : publishedAccounts(*sheet))
        new QTreeWidgetItem(m_rows, {account.number, account.name});
    importButton->setEnabled(true);
    importButton->setFocus();
}

// Goes from the cheapest refusal to the costliest step: file, confirmation, rights, database,
// read, replacement. Until the replacement starts, each exit leaves the chart untouched.
void sy_dbimport_rrifkppodxls::import()
{
    auto *path = control<QLineEdit>(u"tdbt_file"_s);
    // Checked again because the path may have been edited, or the file removed, since the preview.
    if (!QFile::exists(path->text())) {
        notFound();
        focusControl(path);
        return;
    }
    if (core::app().MessageService->MsgBox(
            u"\r\nOva operacija učitava sadržaj excel datoteke u bazu podataka.\r\n"
            u"Prije učitavanja obrisat će stari sadržaj u bazi podataka.\r\nNastavak?\r\n"_s,
            68, core::programTitle()) != core::ResultYes) {
        focusControl(path);
        return;
    }
    // The whole chart goes and comes back: both rights are needed.
    if (!common::sy_util::CheckWriteRight(QString(), QString()) ||
        !common::sy_util::CheckDeleteRight(QString(), QString())) {
        focusControl(path);
        return;
    }
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // The buttons and m_busy have not been touched yet, so there is nothing to restore on this
    // exit.
    if (!db)
        return;
    // The stop button is left out on purpose of this set: it has to stay usable while the workbook
    // is read.
    const auto setButtons = [this](bool enabled) {
        for (QPushButton *button :
             {control<QPushButton>(u"cmdb_import"_s), control<QPushButton>(u"cmdb_zatvori"_s),
              control<QPushButton>(u"cmdb_pomoc"_s)})
            button->setEnabled(enabled);
    };
    setButtons(false);
    // Set before the read, so that no cancel can close the window between the end of the read and
    // the replacement.
    m_busy = true;
    const std::optional<common::XlsxSheet> sheet =
        m_read->read(path->text(), u"cmdb_import_Click"_s);
    if (!sheet && m_read->stopped()) {
        // Nothing was deleted or written: the window is as it was before "&Import".
        m_busy = false;
        setButtons(true);
        focusControl(path);
        return;
    }
    auto *bar = control<QProgressBar>(u"ProgressBar1"_s);
    // Starts as a failure so that a failed read, which skips the replacement, reaches neither the
    // success message nor the second error report below.
    core::Result<int> added = core::Failure{};
    if (sheet) {
        bar->setValue(0);
        bar->show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        added = replaceChartOfAccounts(*db, currentChartTableName(), *sheet,
                                       core::app().user.SessionUserLogin, [bar](int percent) {
                                           // The replacement runs on this thread, so the bar
                                           // repaints only if events are processed here. User
                                           // input is excluded, which keeps a click or key from
                                           // starting another action halfway through.
                                           bar->setValue(percent);
                                           QApplication::processEvents(
                                               QEventLoop::ExcludeUserInputEvents);
                                       });
        QApplication::restoreOverrideCursor();
        bar->hide();
        // Runs whether or not the replacement succeeded, so the caller's list is read afresh in
        // both cases.
        m_list.requery();
    }
    // A failed read has been shown by the read.
    if (added)
        core::app().MessageService->MsgBox(u"Uvoz podataka uspješno završen!"_s, 64,
                                           core::programTitle());
    else if (sheet)
        report(added.failure(), u"cmdb_import_Click"_s);
    m_busy = false;
    // The import button is not enabled again, unlike after a stopped read: with the path cleared
    // as well, another import has to begin with a new preview.
    control<QPushButton>(u"cmdb_zatvori"_s)->setEnabled(true);
    control<QPushButton>(u"cmdb_pomoc"_s)->setEnabled(true);
    path->clear();
    focusControl(path);
}

void sy_dbimport_rrifkppodxls::openLink()
{
    if (common::sy_util::ShellExecuteFile(DownloadPage, common::SW_SHOW))
        return;
    // The shell error is fetched directly after the failed call, before another shell call could
    // replace it.
    core::app().MessageService->MsgBox(u"Greška kod otvaranja '"_s + DownloadPage +
                                           u"'.\r\n\r\n["_s + common::lastShellError().description +
                                           u']',
                                       48, QString());
}

} // namespace zorvu::ledger
