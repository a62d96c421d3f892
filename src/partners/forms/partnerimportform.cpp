/*
 * Imports partners from a workbook in two steps: loading fills a preview set shown in the grid,
 * and importing writes that set to the company database. The import field definitions decide how
 * the sheet is read and which columns the grid shows. The import button links the steps: a
 * successful load enables it, and a failed one empties the grid and disables it. The grid only
 * points to the preview set, so it is detached before the set is replaced or destroyed.
 */
#include "partnerimportform.h"

#include "mp_e_dxls1.h"

#include <partners/engine/partnerimport.h>

#include <masterdata/forms/registerlist.h>

#include <common/engine/userrights.h>
#include <common/forms/datagrid.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclserrorhandler.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

// The preview set exists from the start and is replaced, never left null, so importPreview can
// dereference it. The file box and the load and import buttons aren't in the list below; they come
// with importLayout, so they can be looked up only after buildImportForm.
mp_e_part74::mp_e_part74(QWidget *parent)
    : WorkbookImportForm({.name = u"mp_e_part74"_s,
                          .caption = u"Uvoz (dodavanje i ispravak) podataka o partnerima..."_s,
                          .placement = common::FormPlacement::CenterTop},
                         parent)
    , m_preview(new core::Recordset(this))
{
    using K = common::LayoutKind;
    m_grid = new common::DataGrid(this);
    m_grid->setObjectName(u"TDBGrid1"_s);
    // clang-format off
    buildImportForm(importLayout(8200, {
        {.kind = K::Label, .name = u"lbl_importfile_format"_s, .caption = u"Format datoteke:"_s, .left = 120, .top = 680, .width = 2800, .height = 285},
        {.kind = K::TextBox, .name = u"tdbt_importfile_format"_s, .left = 3000, .top = 640, .width = 1200, .height = 315, .readOnly = true},
        {.kind = K::Button, .name = u"cmdb_dxls"_s, .caption = u"Definicija polja za import"_s, .left = 7900, .top = 640, .width = 2700, .height = 315},
        {.kind = K::Label, .name = u"lbl_grid"_s, .caption = u"Kolone u excel tabeli:"_s, .left = 120, .top = 1080, .width = 3000, .height = 285},
        {.kind = K::Frame, .name = u"frame_grid"_s, .left = 120, .top = 1380, .width = 11100, .height = 5660},
    }), u"frame_grid"_s, m_grid);
    // clang-format on
    control<QLineEdit>(u"tdbt_file"_s)->setMaxLength(255);
    control<QLineEdit>(u"tdbt_importfile_format"_s)->setText(u"*.XLS"_s);
    control<QLineEdit>(u"tdbt_importfile_format"_s)->setEnabled(false);
    connect(control<QPushButton>(u"cmdb_file_ucitaj"_s), &QPushButton::clicked, this,
            &mp_e_part74::loadPreview);
    connect(control<QPushButton>(u"cmdb_import"_s), &QPushButton::clicked, this,
            &mp_e_part74::importPreview);
    // loadPreview reads the definitions anew each time, so a change made here reaches the grid
    // with the next load.
    connect(control<QPushButton>(u"cmdb_dxls"_s), &QPushButton::clicked, this,
            [this] { mp_e_dxls1::Form_Init(u"PART"_s, this); });
}

// The set and the grid are both deleted later, by the base destructors, and the set may go first.
// Detaching it here keeps the grid from pointing to a deleted set.
mp_e_part74::~mp_e_part74()
{
    m_grid->setRecordset(nullptr);
}

int mp_e_part74::Form_Init(QWidget *parent)
{
    const common::FormGate gate{
        .module = u"mp_e_part74"_s,
        .checkAccess = false,
        .ensureTables =
            [] {
                return masterdata::ensureMemberTables(
                    {u"TABLE103"_s, u"TABLE131"_s, u"TABLE188"_s});
            },
    };
    return common::openModalForm<mp_e_part74>(gate, parent);
}

// Returns void so that loadPreview can report, clear and leave in a single return statement.
void mp_e_part74::failLoad(const core::Failure &failure)
{
    report(failure, u"cmdb_file_ucitaj_Click"_s);
    clearPreview();
}

// The set itself is kept, perhaps partly filled, but with the button disabled it can't be imported
// from the window.
void mp_e_part74::clearPreview()
{
    m_grid->setRecordset(nullptr);
    m_grid->setColumns({});
    control<QPushButton>(u"cmdb_import"_s)->setEnabled(false);
    focusControl(fileInput());
}

void mp_e_part74::loadPreview()
{
    // Taken before loadStarts, so that a stopped read can hand back the button state from before
    // this load.
    const bool importEnabled = control<QPushButton>(u"cmdb_import"_s)->isEnabled();
    if (!loadStarts())
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const auto definitions = readImportDefinitions(*db, u"PART"_s);
    if (!definitions)
        return failLoad(definitions.failure());
    const std::optional<common::XlsxSheet> sheet = readSheet(u"cmdb_file_ucitaj_Click"_s);
    // A stopped read goes to readStoppedRestore with the earlier button state, while a failed one
    // clears the preview. The old set is still attached at this point because it is replaced only
    // after the sheet has been read.
    if (!sheet)
        return readStopped() ? readStoppedRestore(importEnabled) : clearPreview();
    // The grid must let go of the old set before it is deleted. The new set is attached only after
    // it has loaded, so a failed load never appears in the grid.
    m_grid->setRecordset(nullptr);
    delete m_preview;
    m_preview = new core::Recordset(this);
    if (const core::Status loaded = loadPartnerPreview(*m_preview, definitions.value(), *sheet);
        !loaded)
        return failLoad(loaded.failure());
    // The columns follow the definitions, not the sheet: three definitions give three columns,
    // however many the sheet has.
    QList<common::DataGridColumn> columns;
    for (const ImportDefinition &definition : definitions.value())
        columns.append(masterdata::listColumn(definition.field, definition.field, 1200));
    m_grid->setColumns(columns);
    m_grid->setRecordset(m_preview);
    m_preview->moveFirst();
    m_grid->refresh();
    auto *importButton = control<QPushButton>(u"cmdb_import"_s);
    // Enabled first, because Qt ignores setFocus on a disabled widget.
    importButton->setEnabled(true);
    importButton->setFocus();
}

// Works on the loaded preview and doesn't read the file again here, so edits made to the workbook
// after loading need a new load.
void mp_e_part74::importPreview()
{
    core::SyLibClsDataBase *db =
        importStarts(u"Datoteka ne postoji!"_s, u"Ova operacija dodaje nove ili ažurira postojeće "
                                                u"partnere po šifri partnera\r\nNastavak?\r\n"_s);
    if (!db)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ImportOutcome outcome = importPartners(*db, *m_preview);
    // Override cursors are stacked, so each one set needs its own restore; it comes before
    // importEnds so that the outcome is handled without the wait cursor.
    QApplication::restoreOverrideCursor();
    importEnds(outcome, u"cmdb_import_Click"_s);
}

} // namespace zorvu::partners
