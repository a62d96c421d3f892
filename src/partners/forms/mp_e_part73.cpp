/*
 * Imports e-invoice data of partners from the first worksheet of an Excel workbook, in two user
 * steps on one modal form. Loading parses the sheet into recipients and lists them in a tree; a
 * load that succeeds enables the import button. Importing parses the workbook named in the file
 * box again and hands the result to the database, so the tree rows are for viewing and not the
 * source of the data. Both steps use the same eInvoiceRecipients conversion, so they agree as long
 * as the file is unchanged.
 */
#include "mp_e_part73.h"

#include <partners/engine/partnerimport.h>

#include <masterdata/forms/registerlist.h>

#include <common/engine/userrights.h>
#include <common/engine/xlsxreader.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclserrorhandler.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// Static, so the layout is built on the first call and later calls return the same object. The
// names are the keys that control() looks up below; renaming an entry means changing those lookups
// too.
const common::FormLayout &recipientsLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{11600, 7800, {
        {.kind = K::Frame, .name = u"frame_file"_s, .left = 120, .top = 120, .width = 11360, .height = 6760},
        {.kind = K::Label, .name = u"lbl_file"_s, .caption = u"Putanja i naziv excel datoteke:"_s, .left = 120, .top = 280, .width = 2800, .height = 285, .parent = u"frame_file"_s},
        {.kind = K::TextBox, .name = u"tdbt_file"_s, .left = 3000, .top = 240, .width = 5900, .height = 315, .parent = u"frame_file"_s, .listOrder = 1},
        {.kind = K::Button, .name = u"cmdb_file_browse"_s, .caption = u"..."_s, .left = 8940, .top = 240, .width = 400, .height = 315, .parent = u"frame_file"_s},
        {.kind = K::Button, .name = u"cmdb_file_ucitaj"_s, .caption = u"&Učitaj"_s, .left = 9400, .top = 240, .width = 1200, .height = 315, .parent = u"frame_file"_s, .listOrder = 2},
        {.kind = K::Frame, .name = u"frame_lview"_s, .left = 120, .top = 700, .width = 11100, .height = 5940, .parent = u"frame_file"_s},
        {.kind = K::Button, .name = u"cmdb_import"_s, .caption = u"&Import"_s, .left = 7400, .top = 6940, .width = 1300, .height = 450, .listOrder = 3},
        {.kind = K::Button, .name = u"cmdb_zatvori"_s, .caption = u"&Zatvori"_s, .left = 8760, .top = 6940, .width = 1300, .height = 450},
        {.kind = K::Button, .name = u"cmdb_pomoc"_s, .caption = u"&Pomoć"_s, .left = 10120, .top = 6940, .width = 1300, .height = 450},
    }};
    // clang-format on
    return layout;
}

} // namespace

mp_e_part73::mp_e_part73(QWidget *parent)
    : WorkbookImportForm({.name = u"mp_e_part73"_s,
                          .caption = u"Uvoz (ažuriranje) podataka o partnerima za e-račun"_s,
                          .placement = common::FormPlacement::CenterTop},
                         parent)
{
    buildLayout(recipientsLayout());
    wireImportButtons();
    // The frame has to exist first, which is why buildLayout runs before this. As a child of the
    // frame, the tree is deleted together with it.
    m_rows = new QTreeWidget(control(u"frame_lview"_s));
    m_rows->setObjectName(u"lview_file"_s);
    m_rows->setRootIsDecorated(false);
    auto *box = new QVBoxLayout(control(u"frame_lview"_s));
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_rows);
    connect(control<QPushButton>(u"cmdb_file_ucitaj"_s), &QPushButton::clicked, this,
            &mp_e_part73::loadList);
    connect(control<QPushButton>(u"cmdb_import"_s), &QPushButton::clicked, this,
            &mp_e_part73::ImportEInvoiceData);
}

int mp_e_part73::Form_Init(QWidget *parent)
{
    // No access check is requested for opening the form; the right to write is tested later, in
    // ImportEInvoiceData.
    const common::FormGate gate{
        .module = u"mp_e_part73"_s,
        .checkAccess = false,
        .ensureTables =
            [] {
                return masterdata::ensureMemberTables({u"TABLE103"_s, u"TABLE131"_s});
            },
    };
    return common::openModalForm<mp_e_part73>(gate, parent);
}

void mp_e_part73::onActivate()
{
    focusControl(fileInput());
}

void mp_e_part73::loadList()
{
    auto *importButton = control<QPushButton>(u"cmdb_import"_s);
    // Switched off before any check, so each early return below leaves the import unavailable
    // until a load succeeds.
    importButton->setEnabled(false);
    if (fileInput()->text().isEmpty()) {
        focusControl(fileInput());
        return;
    }
    if (!fileExists(u"Datoteka ne postoji!"_s))
        return;
    m_rows->clear();
    m_rows->setHeaderLabels({u"OIB"_s, u"Naziv"_s, u"Mail"_s, u"Status"_s});
    // setHeaderLabels has to come first, since it creates the four columns sized here. Their
    // widths add up to 2000 + 3 * 3000 = 11000 twips.
    m_rows->header()->resizeSection(0, core::twipsToPixels(2000));
    for (int column = 1; column < 4; ++column)
        m_rows->header()->resizeSection(column, core::twipsToPixels(3000));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const core::Result<common::XlsxSheet> sheet = common::readFirstWorksheet(fileInput()->text());
    // Restored before the result is examined, so a failure is not reported under the wait cursor.
    // Qt stacks override cursors, so each set needs one matching restore.
    QApplication::restoreOverrideCursor();
    if (!sheet) {
        m_rows->clear();
        report(sheet.failure(), u"Form_Init"_s);
        focusControl(fileInput());
        return;
    }
    // The tree takes ownership of each new item, so no pointer is kept. A sheet that yields no
    // recipients leaves the tree empty and still enables the import.
    for (const EInvoiceRecipient &row : eInvoiceRecipients(sheet.value()))
        new QTreeWidgetItem(m_rows, {row.oib, row.name, row.mail, row.status});
    // Enabled before it is focused, because a disabled widget cannot take the keyboard focus.
    importButton->setEnabled(true);
    importButton->setFocus();
}

void mp_e_part73::ImportEInvoiceData()
{
    if (!fileExists(u"datoteka ne postoji!"_s))
        return;
    if (core::app().MessageService->MsgBox(u"Uvoz podataka u bazu?"_s, 68, core::programTitle()) !=
        core::ResultYes) {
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
    // The early returns all come before this point, so none of them has to undo the busy state or
    // the cursor.
    setBusy(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The file is read again: the name may have changed since the list was loaded.
    const core::Result<common::XlsxSheet> sheet = common::readFirstWorksheet(fileInput()->text());
    ImportOutcome outcome;
    if (sheet)
        outcome = importEInvoiceRecipients(*db, eInvoiceRecipients(sheet.value()));
    QApplication::restoreOverrideCursor();
    if (!sheet) {
        report(sheet.failure(), u"ImportEInvoiceData"_s);
    } else {
        // Single failures go to the log, and the message box gives the summary. The count in
        // outcome.failed decides its style: 0 gives 64, while 1 or more gives 48.
        for (const QString &failure : outcome.failures)
            core::app().ErrorLog->Log(-1, failure, core::programTitle(), u"mp_e_part73"_s,
                                      u"ImportEInvoiceData"_s, u"mp_e_part73"_s, false);
        core::app().MessageService->MsgBox(
            importOutcomeText(outcome, u"Uvoz podataka uspješno završen!"_s,
                              u"Uvoz podataka završen s greškama!"_s),
            outcome.failed == 0 ? 64 : 48, core::programTitle());
    }
    setBusy(false);
}

} // namespace zorvu::partners
