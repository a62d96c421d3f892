#include "sy_dbexport.h"

#include "wizardpage.h"

#include "formbuilder.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/forms/formplacement.h>
#include <core/forms/mainzorvu.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;
using sy_util::ExportFormat;

namespace {

constexpr int StyleInformation = 64;
constexpr int StyleYesNoInformation = 68;
const QString FirstInstruction =
    u"Izaberite tip i naziv datoteke za export, zatim pritisnite [Naprijed]."_s;

void setAllChecked(QListWidget *list, bool checked)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QListWidgetItem *checkableItem(const QString &text)
{
    auto *item = new QListWidgetItem(text);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

} // namespace

sy_dbexport::sy_dbexport(const QString &p_filename, core::Recordset *recordset, QWidget *parent)
    : QDialog(parent)
    , m_name(p_filename)
    , m_recordset(recordset)
{
    setObjectName(u"sy_dbexport"_s);
    setWindowTitle(u"Export (izvoz) podataka"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    FormBuilder fb(this);

    auto *title1 = fb.add<QLabel>(u"ElasticOne_Naslov_Label1"_s, 120, 60, 8200, 330, nullptr,
                                  u"Export podataka..."_s);
    title1->setFont(QFont(u"Tahoma"_s, 12, QFont::Bold));
    m_title2 = fb.add<QLabel>(u"ElasticOne_Naslov_Label2"_s, 120, 420, 8200, 300, nullptr,
                              FirstInstruction);

    fb.add<QLabel>(u"label_export_listbox1"_s, 120, 900, 3600, 255, nullptr,
                   u"Moguća polja za export:"_s);
    m_list1 = fb.add<QListWidget>(u"listbox1"_s, 120, 1200, 3600, 3500);
    m_check1 =
        fb.add<QCheckBox>(u"chkbox_listbox1"_s, 120, 4800, 3600, 255, nullptr, u"Oznči/Odznači"_s);
    auto *toRight =
        fb.add<QPushButton>(u"cmdb_send_lb1lb2"_s, 3840, 2200, 700, 400, nullptr, u">>"_s);
    auto *toLeft =
        fb.add<QPushButton>(u"cmdb_send_lb2lb1"_s, 3840, 2800, 700, 400, nullptr, u"<<"_s);
    fb.add<QLabel>(u"label_export_listbox2"_s, 4680, 900, 3600, 255, nullptr,
                   u"Izabrana polja za eksport:"_s);
    m_list2 = fb.add<QListWidget>(u"listbox2"_s, 4680, 1200, 3600, 3500);
    m_check2 = fb.add<QCheckBox>(u"chkbox_listbox2"_s, 4680, 4800, 3600, 255, nullptr,
                                 u"Označi/Odznači"_s);

    auto *frame =
        fb.add<QGroupBox>(u"frame_export_tip"_s, 120, 5200, 8160, 750, nullptr, u"Tip exporta"_s);
    m_xml = fb.add<QRadioButton>(u"optb_export_tip_xml"_s, 240, 330, 1500, 300, frame, u"XML"_s);
    m_xls = fb.add<QRadioButton>(u"optb_export_tip_xls"_s, 2200, 330, 1500, 300, frame, u"XLS"_s);
    m_txt = fb.add<QRadioButton>(u"optb_export_tip_txt"_s, 4160, 330, 1500, 300, frame, u"TXT"_s);
    m_json =
        fb.add<QRadioButton>(u"optb_export_tip_json"_s, 6120, 330, 1500, 300, frame, u"JSON"_s);

    m_fileName = fb.add<QLineEdit>(u"tdbt_export_filename"_s, 120, 6100, 7500, 315);
    auto *browse =
        fb.add<QPushButton>(u"cmdb_export_filename"_s, 7700, 6100, 580, 315, nullptr, u"..."_s);
    browse->setDefault(true);

    m_resultPanel = fb.add<QFrame>(u"frame_create_export_file"_s, -20000, 900, 8160, 5200);
    m_progress = fb.add<QProgressBar>(u"ProgressBar1"_s, 240, 1800, 7680, 300, m_resultPanel);
    m_progress->setRange(0, 100);
    m_resultLabel =
        fb.add<QLabel>(u"label_create_export_file"_s, 240, 2300, 7680, 1200, m_resultPanel);
    m_resultLabel->setAlignment(Qt::AlignCenter);
    m_resultLabel->setFont(QFont(u"Tahoma"_s, 9));
    m_resultLabel->setWordWrap(true);
    m_resultPanel->setAutoFillBackground(true);

    m_next = fb.add<QPushButton>(u"cmdb_next"_s, 5300, 7200, 1450, 400, nullptr, u"&Naprijed >"_s);
    m_cancel =
        fb.add<QPushButton>(u"cmdb_cancel"_s, 6850, 7200, 1450, 400, nullptr, u"&Odustani"_s);

    connect(m_next, &QPushButton::clicked, this, &sy_dbexport::cmdb_next_Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &sy_dbexport::cmdb_export_filename_Click);
    connect(toRight, &QPushButton::clicked, this, &sy_dbexport::cmdb_send_lb1lb2_Click);
    connect(toLeft, &QPushButton::clicked, this, &sy_dbexport::cmdb_send_lb2lb1_Click);
    connect(m_check1, &QCheckBox::clicked, this, [this](bool on) { setAllChecked(m_list1, on); });
    connect(m_check2, &QCheckBox::clicked, this, [this](bool on) { setAllChecked(m_list2, on); });
    connect(m_xml, &QRadioButton::clicked, this, [this] { chooseFormat(ExportFormat::Xml); });
    connect(m_xls, &QRadioButton::clicked, this, [this] { chooseFormat(ExportFormat::Xls); });
    connect(m_txt, &QRadioButton::clicked, this, [this] { chooseFormat(ExportFormat::Txt); });
    connect(m_json, &QRadioButton::clicked, this, [this] { chooseFormat(ExportFormat::Json); });

    // Form_Load
    core::sy_util::SizeForm(this, 8600, 8200, true);
    core::sy_util::CenterForm(this);
    m_xml->setChecked(true);
    m_xls->setEnabled(core::app().options.OptIspisCreateXls == 1);
    chooseFormat(ExportFormat::Xml);
    showResultPage(false);
    if (m_recordset) {
        // Secret columns are never offered.
        const QStringList fields = sy_util::ExportableFields(*m_recordset);
        for (const QString &name : fields)
            m_list1->addItem(checkableItem(name));
    }
    m_check1->setChecked(true);
    setAllChecked(m_list1, true);
    m_check2->setChecked(false);
}

void sy_dbexport::Form_Init(const QString &p_filename, core::Recordset *recordset)
{
    if (!recordset || !recordset->isOpen()) {
        core::app().ErrorLog->Log(-1, u"Skup podataka nije otvoren."_s, core::programTitle(),
                                  u"sy_dbexport"_s, u"Form_Init"_s, u"sy_dbexport"_s, true);
        return;
    }
    sy_dbexport form(p_filename, recordset, core::mainzorvu::instance());
    form.exec();
}

sy_util::ExportFormat sy_dbexport::format() const
{
    if (m_xls->isChecked())
        return ExportFormat::Xls;
    if (m_txt->isChecked())
        return ExportFormat::Txt;
    if (m_json->isChecked())
        return ExportFormat::Json;
    return ExportFormat::Xml;
}

void sy_dbexport::chooseFormat(ExportFormat format)
{
    m_fileName->setText(sy_util::ExportFileName(core::app().programFolder, m_name, format));
    switch (format) {
    case ExportFormat::Xml:
        m_dialogTitle = u"Exportiraj podatke kao XML datoteku"_s;
        m_dialogFilter = u"XML Files (*.xml)"_s;
        break;
    case ExportFormat::Xls:
        m_dialogTitle = u"Exportiraj podatke kao XLS datoteku"_s;
        m_dialogFilter = u"Excel Files (*.xlsx)"_s;
        break;
    case ExportFormat::Txt:
        m_dialogTitle = u"Exportiraj podatke kao TXT datoteku"_s;
        m_dialogFilter = u"Text Files (*.txt)"_s;
        break;
    case ExportFormat::Json:
        m_dialogTitle = u"Exportiraj podatke kao JSON datoteku"_s;
        m_dialogFilter = u"JSON Files (*.json)"_s;
        break;
    }
}

void sy_dbexport::cmdb_export_filename_Click()
{
    const QString chosen =
        QFileDialog::getSaveFileName(this, m_dialogTitle, m_fileName->text(), m_dialogFilter);
    if (!chosen.isEmpty())
        m_fileName->setText(chosen);
    m_fileName->setFocus();
}

void sy_dbexport::moveTicked(QListWidget *from, QListWidget *to, QCheckBox *fromBox)
{
    if (!from->currentItem())
        return;
    for (int i = 0; i < from->count();) {
        if (from->item(i)->checkState() == Qt::Checked) {
            QListWidgetItem *item = from->takeItem(i);
            to->addItem(item);
        } else {
            ++i;
        }
    }
    fromBox->setChecked(false);
    setAllChecked(from, false);
}

void sy_dbexport::cmdb_send_lb1lb2_Click()
{
    moveTicked(m_list1, m_list2, m_check1);
}

void sy_dbexport::cmdb_send_lb2lb1_Click()
{
    moveTicked(m_list2, m_list1, m_check2);
}

void sy_dbexport::showResultPage(bool shown)
{
    showWizardResultPage({m_next, m_cancel, m_title2, m_resultPanel, m_progress, m_resultLabel}, shown,
                         FirstInstruction);
}

void sy_dbexport::cmdb_next_Click()
{
    if (m_next->text() != u"&Naprijed >"_s) {
        showResultPage(false);
        return;
    }
    if (m_list2->count() == 0) {
        core::app().MessageService->MsgBox(
            u"Nema izabranih polja za export - izaberite polja za export!"_s, StyleInformation,
            core::programTitle());
        return;
    }
    if (core::app().MessageService->MsgBox(u"Jeste li sigurni da želite exportirati podatke?"_s,
                                           StyleYesNoInformation,
                                           core::programTitle()) != core::ResultYes)
        return;
    showResultPage(true);
    CreateExportFile();
}

void sy_dbexport::CreateExportFile()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString path = m_fileName->text();
    const ExportFormat kind = format();
    QStringList chosen;
    for (int i = 0; i < m_list2->count(); ++i)
        chosen << m_list2->item(i)->text();
    // A file left from an earlier export must not pass for this one's result.
    if (QFile::exists(path)) {
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
        QFile::remove(path);
    }
    if (kind != ExportFormat::Xml)
        m_progress->setVisible(true);
    const auto outcome =
        sy_util::ExportRecordset(*m_recordset, chosen, kind, path, m_name,
                                 [this](int value) { m_progress->setValue(value); });
    QApplication::restoreOverrideCursor();
    if (!outcome.ok) {
        core::app().ErrorLog->Log(-1, outcome.error, core::programTitle(), u"sy_dbexport"_s,
                                  u"CreateExportFile"_s, u"sy_dbexport"_s, true);
    }
    m_resultLabel->setText(sy_util::ExportResultText(path, kind, outcome.rows));
}

void sy_dbexport::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace zorvu::common
