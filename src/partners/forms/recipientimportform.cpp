/*
 * Lets the user pick a workbook, shows its recipients in a tree and then writes them to the
 * database. The base form supplies the file input, the busy state and the reading of the sheet,
 * while eInvoiceRecipients turns the sheet into rows for both the list and the import. A
 * successful load ends by enabling the import button, yet the import works from a fresh read of
 * the file and not from the tree.
 */
#include "recipientimportform.h"

#include <partners/engine/partnerimport.h>

#include <masterdata/forms/registerlist.h>

#include <common/engine/userrights.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/twips.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

mp_e_part73::mp_e_part73(QWidget *parent)
    : WorkbookImportForm({.name = u"mp_e_part73"_s,
                          .caption = u"Uvoz (ažuriranje) podataka o partnerima za e-račun"_s,
                          .placement = common::FormPlacement::CenterTop},
                         parent)
{
    // The tree has to exist before buildImportForm, which receives it together with the name of
    // the frame it belongs to; the buttons are looked up by name after that call.
    m_rows = new QTreeWidget(this);
    m_rows->setObjectName(u"lview_file"_s);
    m_rows->setRootIsDecorated(false);
    buildImportForm(importLayout(7800, {{.kind = common::LayoutKind::Frame,
                                         .name = u"frame_lview"_s,
                                         .left = 120,
                                         .top = 700,
                                         .width = 11100,
                                         .height = 5940}}),
                    u"frame_lview"_s, m_rows);
    connect(control<QPushButton>(u"cmdb_file_ucitaj"_s), &QPushButton::clicked, this,
            &mp_e_part73::loadList);
    connect(control<QPushButton>(u"cmdb_import"_s), &QPushButton::clicked, this,
            &mp_e_part73::ImportEInvoiceData);
}

int mp_e_part73::Form_Init(QWidget *parent)
{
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

void mp_e_part73::loadList()
{
    // Remembered before loadStarts, so that a stopped read can hand the button's earlier state to
    // readStoppedRestore. The old list is then still in place, as clearing comes later.
    const bool importEnabled = control<QPushButton>(u"cmdb_import"_s)->isEnabled();
    if (!loadStarts())
        return;
    const std::optional<common::XlsxSheet> sheet = readSheet(u"Form_Init"_s);
    if (!sheet && readStopped())
        return readStoppedRestore(importEnabled);
    m_rows->clear();
    m_rows->setHeaderLabels({u"OIB"_s, u"Naziv"_s, u"Mail"_s, u"Status"_s});
    // A twip is 1/1440 inch: 2000 is about 1.4 inches for the OIB, 3000 about 2.1 for each other
    // column.
    m_rows->header()->resizeSection(0, core::twipsToPixels(2000));
    for (int column = 1; column < 4; ++column)
        m_rows->header()->resizeSection(column, core::twipsToPixels(3000));
    // Without a sheet the list stays empty under its headings, and the import button isn't enabled
    // here.
    if (!sheet) {
        focusControl(fileInput());
        return;
    }
    for (const EInvoiceRecipient &row : eInvoiceRecipients(*sheet))
        new QTreeWidgetItem(m_rows, {row.oib, row.name, row.mail, row.status});
    auto *importButton = control<QPushButton>(u"cmdb_import"_s);
    importButton->setEnabled(true);
    importButton->setFocus();
}

void mp_e_part73::ImportEInvoiceData()
{
    core::SyLibClsDataBase *db =
        importStarts(u"datoteka ne postoji!"_s, u"Uvoz podataka u bazu?"_s);
    if (!db)
        return;
    // The file is read again: the name may have changed since the list was loaded.
    const std::optional<common::XlsxSheet> sheet = readSheet(u"ImportEInvoiceData"_s);
    if (!sheet) {
        // The click that led here needs an enabled import button, hence the fixed true. A read
        // that failed without being stopped just has the busy state lifted.
        if (readStopped())
            readStoppedRestore(true);
        else
            setBusy(false);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ImportOutcome outcome = importEInvoiceRecipients(*db, eInvoiceRecipients(*sheet));
    QApplication::restoreOverrideCursor();
    importEnds(outcome, u"ImportEInvoiceData"_s);
}

} // namespace zorvu::partners
