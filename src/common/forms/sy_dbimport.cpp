#include "sy_dbimport.h"

#include "wizardpage.h"

#include "datagrid.h"
#include "formbuilder.h"

#include <common/engine/dataexport.h>
#include <common/engine/textconversion.h>
#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/forms/formplacement.h>
#include <core/forms/mainzorvu.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int StyleInformation = 64;
constexpr int StyleYesNoInformation = 68;
const QString FirstInstruction = u"Izaberite datoteku za import, zatim pritisnite [Naprijed]."_s;

} // namespace

sy_dbimport::sy_dbimport(const QString &p_tablename, core::Recordset *recordset,
                         const QString &p_key, DataGrid *p_tdbgrid, bool p_uniquekey,
                         QWidget *parent)
    : QDialog(parent)
    , m_table(p_tablename)
    , m_recordset(recordset)
    , m_key(p_key)
    , m_grid(p_tdbgrid)
    , m_unique(p_uniquekey)
{
    setObjectName(u"sy_dbimport"_s);
    setWindowTitle(u"Import (uvoz) podataka"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    FormBuilder fb(this);
    auto *title1 = fb.add<QLabel>(u"ElasticOne_Naslov_Label1"_s, 120, 60, 8200, 330, nullptr,
                                  u"Import podataka..."_s);
    title1->setFont(QFont(u"Tahoma"_s, 12, QFont::Bold));
    m_title2 = fb.add<QLabel>(u"ElasticOne_Naslov_Label2"_s, 120, 420, 8200, 300, nullptr,
                              FirstInstruction);
    m_fileName = fb.add<QLineEdit>(u"tdbt_import_filename"_s, 120, 1000, 7500, 315);
    m_fileName->setReadOnly(true);
    auto *browse =
        fb.add<QPushButton>(u"cmdb_import_filename"_s, 7700, 1000, 580, 315, nullptr, u"..."_s);
    browse->setDefault(true);
    auto *table = fb.add<QLineEdit>(u"tdbt_import_table"_s, 120, 1500, 3000, 315);
    table->setReadOnly(true);
    auto *options = fb.add<QGroupBox>(u"frame_import_opcije"_s, 120, 2000, 8160, 800, nullptr,
                                      u"Opcije importa"_s);
    m_deleteFirst = fb.add<QCheckBox>(u"chkb_opcije_del"_s, 240, 360, 7700, 300, options,
                                      u"Uključi brisanje sadržaja tabele prije importa podataka"_s);
    m_resultPanel = fb.add<QFrame>(u"frame_create_import_file"_s, -20000, 900, 8160, 5200);
    m_progress = fb.add<QProgressBar>(u"ProgressBar1"_s, 240, 1800, 7680, 300, m_resultPanel);
    m_progress->setRange(0, 100);
    m_resultLabel =
        fb.add<QLabel>(u"label_create_import_file"_s, 240, 2300, 7680, 1200, m_resultPanel);
    m_resultLabel->setAlignment(Qt::AlignCenter);
    m_resultLabel->setWordWrap(true);
    m_resultPanel->setAutoFillBackground(true);
    m_next = fb.add<QPushButton>(u"cmdb_next"_s, 5300, 7200, 1450, 400, nullptr, u"&Naprijed >"_s);
    m_cancel =
        fb.add<QPushButton>(u"cmdb_cancel"_s, 6850, 7200, 1450, 400, nullptr, u"&Odustani"_s);

    connect(m_next, &QPushButton::clicked, this, &sy_dbimport::cmdb_next_Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &sy_dbimport::cmdb_import_filename_Click);

    // Form_Load
    core::sy_util::SizeForm(this, 8600, 8200, true);
    core::sy_util::CenterForm(this);
    table->setText(m_table);
    showResultPage(false);
}

void sy_dbimport::Form_Init(const QString &p_tablename, core::Recordset *recordset,
                            const QString &p_key, DataGrid *p_tdbgrid, bool p_uniquekey)
{
    if (!sy_util::sy_superadmin_login())
        return;
    if (!core::app().CompanyDatabase || !core::app().CompanyDatabase->isOpen()) {
        core::app().ErrorLog->Log(-1, u"Baza podataka firme nije otvorena."_s, core::programTitle(),
                                  u"sy_dbimport"_s, u"Form_Init"_s, u"sy_dbimport"_s, true);
        return;
    }
    sy_dbimport form(p_tablename, recordset, p_key, p_tdbgrid, p_uniquekey,
                     core::mainzorvu::instance());
    form.exec();
}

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
    setChosenFile(chosen);
    m_fileName->setFocus();
}

void sy_dbimport::showResultPage(bool shown)
{
    showWizardResultPage({m_next, m_cancel, m_title2, m_resultPanel, m_progress, m_resultLabel}, shown,
                         FirstInstruction);
}

void sy_dbimport::cmdb_next_Click()
{
    if (m_next->text() != u"&Naprijed >"_s) {
        showResultPage(false);
        return;
    }
    if (m_chosenFile.isEmpty() || !QFileInfo(m_chosenFile).isFile()) {
        core::app().MessageService->MsgBox(u"Datoteka nije pronadjena?"_s, StyleInformation,
                                           core::programTitle());
        return;
    }
    if (core::app().MessageService->MsgBox(u"Jeste li sigurni da želite importirati podatke?"_s,
                                           StyleYesNoInformation,
                                           core::programTitle()) != core::ResultYes)
        return;
    showResultPage(true);
    ImportRecords();
}

void sy_dbimport::ImportRecords()
{
    core::SyLibClsDataBase *db = m_db ? m_db : core::app().CompanyDatabase.get();
    if (!db)
        return;
    sy_util::ImportOptions options;
    options.table = m_table;
    options.keys = sy_util::SplitQuoted(m_key, u","_s);
    options.deleteFirst = m_deleteFirst->isChecked();
    options.uniqueCheck = m_unique;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_progress->setValue(0);
    m_progress->setVisible(true);
    if (m_grid)
        m_grid->setHoldFields(true);
    const auto outcome = sy_util::ImportXmlRows(*db, m_chosenFile, options, [this](int value) {
        m_progress->setValue(value);
        QApplication::processEvents();
    });
    QApplication::restoreOverrideCursor();
    switch (outcome.status) {
    case sy_util::ImportOutcome::NotOpened:
        QApplication::beep();
        break;
    case sy_util::ImportOutcome::NoKeyField:
    case sy_util::ImportOutcome::Failed:
        m_resultLabel->setText(sy_util::ImportResultText(outcome));
        break;
    case sy_util::ImportOutcome::Imported:
        m_progress->setValue(100);
        if (m_recordset)
            m_recordset->requery();
        if (m_grid)
            m_grid->reBind();
        m_resultLabel->setText(sy_util::ImportResultText(outcome));
        m_next->setVisible(false);
        break;
    }
}

void sy_dbimport::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void sy_util::ImportXmlRecords(const QString &proposedFile, core::Recordset &recordset)
{
    if (!sy_superadmin_login())
        return;
    const QString start = proposedFile.isEmpty()
                              ? core::app().programFolder
                              : QDir(core::app().programFolder).filePath(proposedFile);
    const QString chosen = QFileDialog::getOpenFileName(core::mainzorvu::instance(),
                                                        u"Učitaj podatke iz XML datoteke"_s, start,
                                                        u"XML Files (*.xml)"_s);
    if (chosen.isEmpty() || chosen == proposedFile || chosen == start)
        return;
    core::Recordset probe;
    if (!probe.openXml(chosen))
        return;
    probe.close();
    if (core::app().MessageService->MsgBox(
            u"\r\nOva operacija će dodati podatke na već postojeće podatke.\r\nJeste li sigurni da "
            "želite importirati podatke?\r\n"_s,
            StyleYesNoInformation, core::programTitle()) != core::ResultYes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AppendXmlRows(chosen, recordset);
    QApplication::restoreOverrideCursor();
}

} // namespace zorvu::common
