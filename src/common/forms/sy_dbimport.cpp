/*
 * Lets an administrator bring the rows of an XML rowset file into the program, by two routes that
 * share one lock. The wizard route starts in Form_Init, takes a path from the browse button, then
 * validates, confirms and imports on the next button, and at the end refreshes the caller's
 * recordset and grid. The path travels in m_chosenFile, and the read-only text box just mirrors
 * it. The second route, ImportXmlRecords, has no form of its own: it asks for a file, checks it
 * and appends the rows to a recordset the caller already holds.
 */
#include "sy_dbimport.h"

#include "controlprops.h"
#include "datagrid.h"
#include "reportfailure.h"

#include <common/engine/dataexport.h>
#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/heldfiles.h>
#include <core/engine/recordset.h>
#include <core/engine/textfiles.h>
#include <core/forms/mainzorvu.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

namespace {

// Sum of two message-box flags, 4 for the Yes and No buttons and 64 for the information icon: 4 +
// 64 = 68.
constexpr int StyleYesNoInformation = 68;

// The constructor finds these controls again by name, so a name changed here must change there
// too. The check box counts its position from the frame named as its parent: top 360 inside a
// frame at 2000 is 2360 on the page.
std::vector<LayoutControl> importControls()
{
    using K = LayoutKind;
    // clang-format off
    return {
        {.kind = K::TextBox, .name = u"tdbt_import_filename"_s, .left = 120, .top = 1000, .width = 7500, .height = 315, .readOnly = true},
        {.kind = K::Button, .name = u"cmdb_import_filename"_s, .caption = u"..."_s, .left = 7700, .top = 1000, .width = 580, .height = 315},
        {.kind = K::TextBox, .name = u"tdbt_import_table"_s, .left = 120, .top = 1500, .width = 3000, .height = 315, .readOnly = true},
        {.kind = K::Frame, .name = u"frame_import_opcije"_s, .caption = u"Opcije importa"_s, .left = 120, .top = 2000, .width = 8160, .height = 800},
        {.kind = K::CheckBox, .name = u"chkb_opcije_del"_s, .caption = u"Uključi brisanje sadržaja tabele prije importa podataka"_s, .left = 240, .top = 360, .width = 7700, .height = 300, .parent = u"frame_import_opcije"_s},
    };
    // clang-format on
}

// The administrator lock both imports pass first, without the read right of a module.
FormGate administratorGate(const QString &procedure)
{
    // The right is a callable, so the administrator login runs when the gate is tried and not when
    // this object is built.
    return FormGate{.module = u"sy_dbimport"_s,
                    .procedure = procedure,
                    .right = [] { return sy_util::sy_superadmin_login(); },
                    .checkAccess = false};
}

} // namespace

// Keeps the recordset and grid as plain pointers it does not own; both may be null, but otherwise
// they must outlive the wizard.
sy_dbimport::sy_dbimport(const QString &p_tablename, core::Recordset *recordset,
                         const QString &p_key, DataGrid *p_tdbgrid, bool p_uniquekey,
                         QWidget *parent)
    : WorkForm(wizardSpec(u"sy_dbimport"_s, u"Import (uvoz) podataka"_s), parent)
    , m_table(p_tablename)
    , m_recordset(recordset)
    , m_key(p_key)
    , m_grid(p_tdbgrid)
    , m_unique(p_uniquekey)
{
    // Has to come before the lookups below, which fetch the widgets it creates.
    m_page = buildWizard(
        *this,
        {.title = u"Import podataka..."_s,
         .firstInstruction = u"Izaberite datoteku za import, zatim pritisnite [Naprijed]."_s,
         .resultPanel = u"frame_create_import_file"_s,
         .resultLabel = u"label_create_import_file"_s},
        importControls());
    m_fileName = control<QLineEdit>(u"tdbt_import_filename"_s);
    m_deleteFirst = control<QCheckBox>(u"chkb_opcije_del"_s);
    auto *browse = control<QPushButton>(u"cmdb_import_filename"_s);
    // Enter then opens the file dialog, unless another auto-default button holds the focus.
    browse->setDefault(true);

    connect(m_page.next, &QPushButton::clicked, this, &sy_dbimport::cmdb_next_Click);
    connect(browse, &QPushButton::clicked, this, &sy_dbimport::cmdb_import_filename_Click);

    // Form_Load
    control<QLineEdit>(u"tdbt_import_table"_s)->setText(m_table);
}

void sy_dbimport::Form_Init(const QString &p_tablename, core::Recordset *recordset,
                            const QString &p_key, DataGrid *p_tdbgrid, bool p_uniquekey)
{
    FormGate gate = administratorGate(u"Form_Init"_s);
    // Looks up the company database when the gate runs this step. A refusal is handed on as the
    // failure itself, so its reason is kept.
    gate.prepare = []() -> core::Result<bool> {
        if (const core::Status open =
                sy_util::CheckImportDatabase(core::app().CompanyDatabase.get());
            !open)
            return open.failure();
        return true;
    };
    openModalForm<sy_dbimport>(gate, p_tablename, recordset, p_key, p_tdbgrid, p_uniquekey,
                               core::mainzorvu::instance());
}

// Keeps the path and the box in step. The import reads m_chosenFile, so setting the text of the
// box alone would not change the file.
void sy_dbimport::setChosenFile(const QString &file)
{
    m_chosenFile = file;
    m_fileName->setText(file);
}

void sy_dbimport::cmdb_import_filename_Click()
{
    const QString chosen =
        QFileDialog::getOpenFileName(this, u"Importiraj podatke kao XML datoteku"_s,
                                     core::app().programFolder, u"XML Files (*.xml)"_s);
    // A cancelled dialog returns an empty string, which replaces an earlier choice and blanks the
    // box.
    setChosenFile(chosen);
    m_fileName->setFocus();
}

// One button serves both pages: on the result page it only steps back to the options, on the first
// page it validates, asks and imports.
void sy_dbimport::cmdb_next_Click()
{
    if (m_page.resultShown()) {
        m_page.show(false);
        return;
    }
    // A Validation that converts to true holds a problem, the opposite sense of a Status, where
    // true means success.
    if (const core::Validation problem = sy_util::ValidateImportFile(m_chosenFile)) {
        showProblem(*problem);
        return;
    }
    if (core::app().MessageService->MsgBox(u"Jeste li sigurni da želite importirati podatke?"_s,
                                           StyleYesNoInformation,
                                           core::programTitle()) != core::ResultYes)
        return;
    // The result page comes up first because the progress bar and the result text that
    // ImportRecords updates belong to it.
    m_page.show(true);
    ImportRecords();
}

void sy_dbimport::ImportRecords()
{
    // A database given through setDatabase takes precedence over the company database.
    core::SyLibClsDataBase *db = m_db ? m_db : core::app().CompanyDatabase.get();
    if (!db)
        return;
    sy_util::ImportOptions options;
    options.table = m_table;
    // The key may name several fields, parted by commas.
    options.keys = core::SplitQuoted(m_key, u","_s);
    options.deleteFirst = m_deleteFirst->isChecked();
    options.uniqueCheck = m_unique;

    m_page.progress->setValue(0);
    m_page.progress->setVisible(true);
    if (m_grid)
        m_grid->setHoldFields(true);
    // The lambda is called on the spot and serves to bound the life of BusyPointer, which is gone
    // before any failure is reported below.
    const core::Result<sy_util::ImportOutcome> outcome = [&] {
        BusyPointer busy;
        return sy_util::ImportXmlRows(*db, m_chosenFile, options, [this](int value) {
            m_page.progress->setValue(value);
            QApplication::processEvents();
        });
    }();
    // A failed import skips the re-read of recordset and grid and leaves the next button visible,
    // so the user can step back to the options.
    if (!outcome) {
        reportFailure(outcome.failure(), u"ImportRecords"_s, objectName());
        m_page.resultLabel->setText(sy_util::ImportResultText(outcome));
        return;
    }
    switch (outcome.value().status) {
    case sy_util::ImportOutcome::NotOpened:
        QApplication::beep();
        m_page.resultLabel->setText(sy_util::ImportResultText(outcome));
        break;
    case sy_util::ImportOutcome::NoKeyField:
        m_page.resultLabel->setText(sy_util::ImportResultText(outcome));
        break;
    // The recordset is queried again before the grid binds, so the grid picks up the new rows.
    case sy_util::ImportOutcome::Imported:
        m_page.progress->setValue(100);
        if (m_recordset)
            m_recordset->requery();
        if (m_grid)
            m_grid->reBind();
        m_page.resultLabel->setText(sy_util::ImportResultText(outcome));
        // Without this button the finished import cannot be started a second time from the same
        // window.
        m_page.next->setVisible(false);
        break;
    }
}

// Unlike the wizard it takes no table name, key fields or delete option; the recordset alone
// decides where the rows go.
void sy_util::ImportXmlRecords(const QString &proposedFile, core::Recordset &recordset)
{
    runFormEntry(u"sy_util"_s, u"ImportXmlRecords"_s, [&] {
        if (!passFormGate(administratorGate(u"ImportXmlRecords"_s)))
            return;
        // A bare name is placed in the program folder, while an absolute path comes back from
        // filePath unchanged.
        const QString start = proposedFile.isEmpty()
                                  ? core::app().programFolder
                                  : QDir(core::app().programFolder).filePath(proposedFile);
        const QString chosen = QFileDialog::getOpenFileName(core::mainzorvu::instance(),
                                                            u"Učitaj podatke iz XML datoteke"_s,
                                                            start, u"XML Files (*.xml)"_s);
        // The dialog returns a full path, so a proposed "a.xml" accepted as it stands matches
        // start and not proposedFile; both comparisons are needed.
        if (chosen.isEmpty() || chosen == proposedFile || chosen == start)
            return;
        // Comes before the rowset test, so a refused source is reported with its own reason and
        // not as an unreadable file.
        if (const core::Status refused = core::checkReadSource(chosen); !refused) {
            core::app().MessageService->MsgBox(refused.failure().userText, core::StyleExclamationOk,
                                               core::programTitle());
            return;
        }
        // The table list's import ends with a word on a file it cannot read.
        if (!IsXmlRowsetFile(chosen)) {
            core::app().MessageService->MsgBox(u"Datoteku "_s + chosen +
                                                   u" nije moguće pročitati!"_s,
                                               core::StyleExclamationOk, core::programTitle());
            return;
        }
        if (core::app().MessageService->MsgBox(
                u"\r\nOva operacija će dodati podatke na već postojeće podatke.\r\nJeste li "
                "sigurni da želite importirati podatke?\r\n"_s,
                StyleYesNoInformation, core::programTitle()) != core::ResultYes)
            return;
        // Created only after the last question, so the dialogs above keep the normal pointer.
        BusyPointer busy;
        AppendXmlRows(chosen, recordset);
    });
}

} // namespace zorvu::common
