/*
 * Gives the partner workbook imports one common window and the steps that surround a read and an
 * import. A derived form calls importLayout and then buildImportForm, which also creates the
 * reader that readSheet, readStopped and onCancel use without a null check. A load passes through
 * loadStarts before readSheet; an import runs between importStarts, which sets the busy flag, and
 * importEnds, which clears it. That flag and the reader's running state decide together what a
 * cancel does.
 */
#include "workbookimportform.h"

#include <partners/engine/partnerimport.h>

#include <common/engine/userrights.h>
#include <common/forms/workbookread.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclserrorhandler.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

common::FormLayout WorkbookImportForm::importLayout(int height,
                                                    std::vector<common::LayoutControl> inside)
{
    using K = common::LayoutKind;
    const QString frame = u"frame_file"_s;
    // The frame ends at 120 + height - 1040, so the button row begins 60 twips below it. With a
    // height of 6000 the frame ends at 5080 and the buttons run from 5140 to 5590.
    const int buttonsTop = height - 860;
    // clang-format off
    common::FormLayout layout{11600, height, {
        {.kind = K::Frame, .name = frame, .left = 120, .top = 120, .width = 11360, .height = height - 1040},
        {.kind = K::Label, .name = u"lbl_file"_s, .caption = u"Putanja i naziv excel datoteke:"_s, .left = 120, .top = 280, .width = 2800, .height = 285, .parent = frame},
        {.kind = K::TextBox, .name = u"tdbt_file"_s, .left = 3000, .top = 240, .width = 5900, .height = 315, .parent = frame, .listOrder = 1},
        {.kind = K::Button, .name = u"cmdb_file_browse"_s, .caption = u"..."_s, .left = 8940, .top = 240, .width = 400, .height = 315, .parent = frame},
        {.kind = K::Button, .name = u"cmdb_file_ucitaj"_s, .caption = u"&Učitaj"_s, .left = 9400, .top = 240, .width = 1200, .height = 315, .parent = frame, .listOrder = 2},
    }};
    // Whatever parent the caller set is overwritten here, so a caller cannot place a control
    // outside the file frame this way.
    for (common::LayoutControl &control : inside) {
        control.parent = frame;
        layout.controls.push_back(std::move(control));
    }
    // The elements of a braced list are const, so the loop takes each one as a copy that can then
    // be moved into the layout. The progress bar starts 100 lower than the buttons because it is
    // 255 high against their 450, which centres it on them.
    for (common::LayoutControl button : {
        common::LayoutControl{.kind = K::ProgressBar, .name = u"pbar_proc"_s, .left = 120, .top = buttonsTop + 100, .width = 5620, .height = 255},
        common::LayoutControl{.kind = K::Button, .name = u"cmdb_proc_prekid"_s, .caption = u"&Prekid"_s, .left = 5860, .top = buttonsTop, .width = 1300, .height = 450},
        common::LayoutControl{.kind = K::Button, .name = u"cmdb_import"_s, .caption = u"&Import"_s, .left = 7400, .top = buttonsTop, .width = 1300, .height = 450, .listOrder = 3},
        common::LayoutControl{.kind = K::Button, .name = u"cmdb_zatvori"_s, .caption = u"&Zatvori"_s, .left = 8760, .top = buttonsTop, .width = 1300, .height = 450},
        common::LayoutControl{.kind = K::Button, .name = u"cmdb_pomoc"_s, .caption = u"&Pomoć"_s, .left = 10120, .top = buttonsTop, .width = 1300, .height = 450},
    })
        layout.controls.push_back(std::move(button));
    // clang-format on
    return layout;
}

void WorkbookImportForm::buildImportForm(const common::FormLayout &layout, const QString &frame,
                                         QWidget *content)
{
    // Has to come first: every control looked up by name below is created from the layout.
    buildLayout(layout);
    content->setParent(control(frame));
    // The zero margins let the content fill the frame to its edges. Qt accepts one layout per
    // widget, so `frame` must name a control that has none yet.
    auto *box = new QVBoxLayout(control(frame));
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(content);
    control<QPushButton>(u"cmdb_import"_s)->setEnabled(false);
    m_read = new common::WorkbookRead(this, control<QProgressBar>(u"pbar_proc"_s),
                                      control<QPushButton>(u"cmdb_proc_prekid"_s));
    connect(control<QPushButton>(u"cmdb_file_browse"_s), &QPushButton::clicked, this,
            &WorkbookImportForm::browse);
    connect(control<QPushButton>(u"cmdb_zatvori"_s), &QPushButton::clicked, this,
            &common::WorkForm::cancel);
}

QLineEdit *WorkbookImportForm::fileInput() const
{
    return control<QLineEdit>(u"tdbt_file"_s);
}

void WorkbookImportForm::onActivate()
{
    focusControl(fileInput());
}

bool WorkbookImportForm::loadStarts()
{
    // Disabled before the checks, so a refused load leaves no import possible from an earlier one.
    // Nothing in this method enables it again; that is left to the caller once the load has
    // succeeded.
    control<QPushButton>(u"cmdb_import"_s)->setEnabled(false);
    if (fileInput()->text().isEmpty()) {
        focusControl(fileInput());
        return false;
    }
    return fileExists(u"Datoteka ne postoji!"_s);
}

core::SyLibClsDataBase *WorkbookImportForm::importStarts(const QString &missingText,
                                                         const QString &question)
{
    if (!fileExists(missingText))
        return nullptr;
    // The right is checked only after a Yes, because the second operand is not evaluated when the
    // first is true. Both refusals end the same way, with the focus back on the file input.
    if (core::app().MessageService->MsgBox(question, 68, core::programTitle()) != core::ResultYes ||
        !common::sy_util::CheckWriteRight(QString::fromUtf16(PartnerModule), QString())) {
        focusControl(fileInput());
        return nullptr;
    }
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    // Busy only once there is a database, so a nullptr result needs no importEnds. After any other
    // result importEnds must follow, or the form keeps refusing to close.
    if (db)
        setBusy(true);
    return db;
}

void WorkbookImportForm::importEnds(const ImportOutcome &outcome, const QString &procedure)
{
    for (const QString &failure : outcome.failures)
        core::app().ErrorLog->Log(-1, failure, core::programTitle(), spec().name, procedure,
                                  spec().name, false);
    // Shown before the busy state ends, so the window still refuses a cancel while the message is
    // open. The icon code follows the count of failed rows, 64 for none and 48 otherwise, not the
    // list of logged texts.
    core::app().MessageService->MsgBox(importOutcomeText(outcome,
                                                         u"Uvoz podataka uspješno završen!"_s,
                                                         u"Uvoz podataka završen s greškama!"_s),
                                       outcome.failed == 0 ? 64 : 48, core::programTitle());
    setBusy(false);
}

std::optional<common::XlsxSheet> WorkbookImportForm::readSheet(const QString &procedure)
{
    return m_read->read(fileInput()->text(), procedure);
}

bool WorkbookImportForm::readStopped() const
{
    return m_read->stopped();
}

// Does not go through setBusy(false), which would empty the file input and leave the import
// disabled; after a stop the user keeps the file name and whatever was loaded before.
void WorkbookImportForm::readStoppedRestore(bool importEnabled)
{
    m_busy = false;
    control<QPushButton>(u"cmdb_zatvori"_s)->setEnabled(true);
    control<QPushButton>(u"cmdb_pomoc"_s)->setEnabled(true);
    control<QPushButton>(u"cmdb_import"_s)->setEnabled(importEnabled);
    focusControl(fileInput());
}

bool WorkbookImportForm::fileExists(const QString &missingText)
{
    // An empty input also counts as missing here and brings up the message; loadStarts filters
    // that case out beforehand.
    if (QFile::exists(fileInput()->text()))
        return true;
    core::app().MessageService->MsgBox(missingText, 48, core::programTitle());
    // A disabled input cannot take the focus, so it is left alone.
    if (fileInput()->isEnabled())
        focusControl(fileInput());
    return false;
}

void WorkbookImportForm::setBusy(bool busy)
{
    m_busy = busy;
    // Disabled in both directions: when the busy state ends the file input is emptied, so a new
    // load has to come before the next import.
    control<QPushButton>(u"cmdb_import"_s)->setEnabled(false);
    control<QPushButton>(u"cmdb_zatvori"_s)->setEnabled(!busy);
    control<QPushButton>(u"cmdb_pomoc"_s)->setEnabled(!busy);
    if (!busy) {
        fileInput()->clear();
        focusControl(fileInput());
    }
}

void WorkbookImportForm::onCancel()
{
    // The running read is tested before the busy flag, so it can be stopped even while the form is
    // busy. The window stays open then; a cancel during an import without a running read is
    // dropped, and only an idle form passes it on to the base class.
    if (m_read->running())
        m_read->stop();
    else if (!m_busy)
        WorkForm::onCancel();
}

void WorkbookImportForm::browse()
{
    const QString file = QFileDialog::getOpenFileName(
        this, u"Otvaranje datoteke"_s, core::app().programFolder, u"Excel (*.xlsx)"_s);
    // A dismissed dialog returns an empty name, and the text already typed is then kept.
    if (!file.isEmpty())
        fileInput()->setText(file);
    focusControl(fileInput());
}

} // namespace zorvu::partners
