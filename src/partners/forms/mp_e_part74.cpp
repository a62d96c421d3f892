/*
 * Adds or updates partners from an Excel workbook by way of a preview. Loading reads the field
 * definitions stored under PART, uses them to turn the first worksheet into a recordset, and shows
 * that recordset in a grid. Importing takes its rows from the same recordset and does not read the
 * workbook again. The form owns the recordset while the grid merely refers to it, so the two are
 * separated before the recordset is replaced or destroyed.
 */
#include "mp_e_part74.h"

#include "mp_e_dxls1.h"

#include <partners/engine/partnerimport.h>

#include <masterdata/forms/registerlist.h>

#include <common/engine/userrights.h>
#include <common/engine/xlsxreader.h>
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

namespace {

const common::FormLayout &partnerImportLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{11600, 8200, {
        {.kind = K::Frame, .name = u"frame_file"_s, .left = 120, .top = 120, .width = 11360, .height = 7160},
        {.kind = K::Label, .name = u"lbl_file"_s, .caption = u"Putanja i naziv excel datoteke:"_s, .left = 120, .top = 280, .width = 2800, .height = 285, .parent = u"frame_file"_s},
        {.kind = K::TextBox, .name = u"tdbt_file"_s, .left = 3000, .top = 240, .width = 5900, .height = 315, .parent = u"frame_file"_s, .listOrder = 1},
        {.kind = K::Button, .name = u"cmdb_file_browse"_s, .caption = u"..."_s, .left = 8940, .top = 240, .width = 400, .height = 315, .parent = u"frame_file"_s},
        {.kind = K::Button, .name = u"cmdb_file_ucitaj"_s, .caption = u"&Učitaj"_s, .left = 9400, .top = 240, .width = 1200, .height = 315, .parent = u"frame_file"_s, .listOrder = 2},
        {.kind = K::Label, .name = u"lbl_importfile_format"_s, .caption = u"Format datoteke:"_s, .left = 120, .top = 680, .width = 2800, .height = 285, .parent = u"frame_file"_s},
        {.kind = K::TextBox, .name = u"tdbt_importfile_format"_s, .left = 3000, .top = 640, .width = 1200, .height = 315, .parent = u"frame_file"_s, .readOnly = true},
        {.kind = K::Button, .name = u"cmdb_dxls"_s, .caption = u"Definicija polja za import"_s, .left = 7900, .top = 640, .width = 2700, .height = 315, .parent = u"frame_file"_s},
        {.kind = K::Label, .name = u"lbl_grid"_s, .caption = u"Kolone u excel tabeli:"_s, .left = 120, .top = 1080, .width = 3000, .height = 285, .parent = u"frame_file"_s},
        {.kind = K::Frame, .name = u"frame_grid"_s, .left = 120, .top = 1380, .width = 11100, .height = 5660, .parent = u"frame_file"_s},
        {.kind = K::Button, .name = u"cmdb_import"_s, .caption = u"&Import"_s, .left = 7400, .top = 7340, .width = 1300, .height = 450, .listOrder = 3},
        {.kind = K::Button, .name = u"cmdb_zatvori"_s, .caption = u"&Zatvori"_s, .left = 8760, .top = 7340, .width = 1300, .height = 450},
        {.kind = K::Button, .name = u"cmdb_pomoc"_s, .caption = u"&Pomoć"_s, .left = 10120, .top = 7340, .width = 1300, .height = 450},
    }};
    // clang-format on
    return layout;
}

} // namespace

mp_e_part74::mp_e_part74(QWidget *parent)
    : WorkbookImportForm({.name = u"mp_e_part74"_s,
                          .caption = u"Uvoz (dodavanje i ispravak) podataka o partnerima..."_s,
                          .placement = common::FormPlacement::CenterTop},
                         parent)
    , m_preview(new core::Recordset(this))
{
    buildLayout(partnerImportLayout());
    wireImportButtons();
    // QLineEdit applies this limit to setText as well as to typing, so a path set by code is also
    // held to 255 characters.
    control<QLineEdit>(u"tdbt_file"_s)->setMaxLength(255);
    control<QLineEdit>(u"tdbt_importfile_format"_s)->setText(u"*.XLS"_s);
    control<QLineEdit>(u"tdbt_importfile_format"_s)->setEnabled(false);
    m_grid = new common::DataGrid(control(u"frame_grid"_s));
    m_grid->setObjectName(u"TDBGrid1"_s);
    auto *box = new QVBoxLayout(control(u"frame_grid"_s));
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_grid);
    connect(control<QPushButton>(u"cmdb_file_ucitaj"_s), &QPushButton::clicked, this,
            &mp_e_part74::loadPreview);
    connect(control<QPushButton>(u"cmdb_import"_s), &QPushButton::clicked, this,
            &mp_e_part74::importPreview);
    // Editing the definitions does not rebuild a preview already on screen; loadPreview reads them
    // afresh, so changes take effect with the next load.
    connect(control<QPushButton>(u"cmdb_dxls"_s), &QPushButton::clicked, this,
            [this] { mp_e_dxls1::Form_Init(u"PART"_s, this); });
}

mp_e_part74::~mp_e_part74()
{
    // Qt deletes the child objects after this body has run, and the grid and the recordset hang
    // under different parents. Detaching first means the grid never points at a recordset that has
    // already gone, whichever of them is deleted first.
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

void mp_e_part74::onActivate()
{
    focusControl(fileInput());
}

// Common exit for loadPreview once the path and database checks have passed. It empties the grid
// and keeps the import disabled, so an earlier preview still held in m_preview cannot be imported
// through the button.
void mp_e_part74::failLoad(const core::Failure &failure)
{
    m_grid->setRecordset(nullptr);
    m_grid->setColumns({});
    report(failure, u"cmdb_file_ucitaj_Click"_s);
    control<QPushButton>(u"cmdb_import"_s)->setEnabled(false);
    focusControl(fileInput());
}

void mp_e_part74::loadPreview()
{
    // Off from the start, because the plain returns below do not pass through failLoad and must
    // leave the import disabled too.
    control<QPushButton>(u"cmdb_import"_s)->setEnabled(false);
    if (fileInput()->text().isEmpty()) {
        focusControl(fileInput());
        return;
    }
    if (!fileExists(u"Datoteka ne postoji!"_s))
        return;
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    // Read before the workbook, so a failure here ends the load without opening the file.
    const auto definitions = readImportDefinitions(*db, u"PART"_s);
    if (!definitions)
        return failLoad(definitions.failure());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const core::Result<common::XlsxSheet> sheet = common::readFirstWorksheet(fileInput()->text());
    QApplication::restoreOverrideCursor();
    if (!sheet)
        return failLoad(sheet.failure());
    // The grid may still point at the old recordset, so it is detached before the delete. Creating
    // a new object instead of refilling the old one drops the fields of the previous load, which
    // matters when the definitions have changed in between.
    m_grid->setRecordset(nullptr);
    delete m_preview;
    m_preview = new core::Recordset(this);
    if (const core::Status loaded =
            loadPartnerPreview(*m_preview, definitions.value(), sheet.value());
        !loaded)
        return failLoad(loaded.failure());
    QList<common::DataGridColumn> columns;
    // Columns follow the order of the definitions, not that of the worksheet. Two definitions with
    // the fields A and B give two columns, A and then B.
    for (const ImportDefinition &definition : definitions.value())
        columns.append(masterdata::listColumn(definition.field, definition.field, 1200));
    m_grid->setColumns(columns);
    m_grid->setRecordset(m_preview);
    m_preview->moveFirst();
    m_grid->refresh();
    auto *importButton = control<QPushButton>(u"cmdb_import"_s);
    importButton->setEnabled(true);
    importButton->setFocus();
}

void mp_e_part74::importPreview()
{
    // The file must still exist, but its content is not read here: the rows imported are those of
    // the last preview, even if the path has been edited since.
    if (!fileExists(u"Datoteka ne postoji!"_s))
        return;
    // The question tells the user that rows are matched by partner code: a known code is updated
    // and an unknown one is added.
    if (core::app().MessageService->MsgBox(u"Ova operacija dodaje nove ili ažurira postojeće "
                                           u"partnere po šifri partnera\r\nNastavak?\r\n"_s,
                                           68, core::programTitle()) != core::ResultYes) {
        focusControl(fileInput());
        return;
    }
    if (!common::sy_util::CheckWriteRight(QString::fromUtf16(PartnerModule), QString())) {
        focusControl(fileInput());
        return;
    }
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    setBusy(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Depends on loadPreview having filled m_preview, which is why the import button is enabled at
    // the very end of a successful load.
    const ImportOutcome outcome = importPartners(*db, *m_preview);
    QApplication::restoreOverrideCursor();
    for (const QString &failure : outcome.failures)
        core::app().ErrorLog->Log(-1, failure, core::programTitle(), u"mp_e_part74"_s,
                                  u"cmdb_import_Click"_s, u"mp_e_part74"_s, false);
    core::app().MessageService->MsgBox(importOutcomeText(outcome,
                                                         u"Uvoz podataka uspješno završen!"_s,
                                                         u"Uvoz podataka završen s greškama!"_s),
                                       outcome.failed == 0 ? 64 : 48, core::programTitle());
    setBusy(false);
}

} // namespace zorvu::partners
