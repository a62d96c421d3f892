/*
 * Lets the user pick columns of a recordset, a format and a file name, then writes the export and
 * shows its outcome on a second wizard page. The constructor fills the left list with the fields
 * that may be exported, and moving rows to the right list makes the choice. Ticks only mark rows
 * for the next move: what is exported is every row of the right list, in its order. The Next
 * button drives the flow, from validation and confirmation to the export, and back again from the
 * result page. The recordset is held by pointer and read during the export, so it must outlive the
 * form.
 */
#include "sy_dbexport.h"

#include "controlprops.h"
#include "formbuilder.h"
#include "reportfailure.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/forms/mainzorvu.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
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

// 68 is 4 for the Yes and No buttons plus 64 for the information icon.
constexpr int StyleYesNoInformation = 68;

// The format options in their frame, with what the save dialog offers for each.
struct FormatOption
{
    ExportFormat format;
    QString name;
    QString caption;
    // Offset inside the frame. The options stand 1960 apart and are 1500 wide, so the last one
    // ends at 6120 + 1500 = 7620, within the frame's 8160.
    int left;
    QString dialogTitle;
    QString dialogFilter;
};

// clang-format off
const FormatOption FormatOptions[] = {
    {ExportFormat::Xml, u"optb_export_tip_xml"_s, u"XML"_s, 240, u"Exportiraj podatke kao XML datoteku"_s, u"XML Files (*.xml)"_s},
    {ExportFormat::Xls, u"optb_export_tip_xls"_s, u"XLS"_s, 2200, u"Exportiraj podatke kao XLS datoteku"_s, u"Excel Files (*.xlsx)"_s},
    {ExportFormat::Txt, u"optb_export_tip_txt"_s, u"TXT"_s, 4160, u"Exportiraj podatke kao TXT datoteku"_s, u"Text Files (*.txt)"_s},
    {ExportFormat::Json, u"optb_export_tip_json"_s, u"JSON"_s, 6120, u"Exportiraj podatke kao JSON datoteku"_s, u"JSON Files (*.json)"_s},
};
// clang-format on

const FormatOption &optionOf(ExportFormat format)
{
    for (const FormatOption &option : FormatOptions)
        if (option.format == format)
            return option;
    // A format without a row gets the XML entry, the same fallback that format() uses.
    return FormatOptions[0];
}

// The page has two columns of 3600 with the move buttons between them: the left one ends at 3720,
// the buttons run from 3840 to 4540, and the right one goes from 4680 to 8280. The browse button
// ends at 8280 too. Keep the list positions in the constructor in step with these.
std::vector<LayoutControl> exportControls()
{
    using K = LayoutKind;
    // The two field lists and the format options have no kind in the layout tables; they
    // are placed beside these.
    // clang-format off
    return {
        {.kind = K::Label, .name = u"label_export_listbox1"_s, .caption = u"Moguća polja za export:"_s, .left = 120, .top = 900, .width = 3600, .height = 255},
        {.kind = K::CheckBox, .name = u"chkbox_listbox1"_s, .caption = u"Oznči/Odznači"_s, .left = 120, .top = 4800, .width = 3600, .height = 255},
        {.kind = K::Button, .name = u"cmdb_send_lb1lb2"_s, .caption = u">>"_s, .left = 3840, .top = 2200, .width = 700, .height = 400},
        {.kind = K::Button, .name = u"cmdb_send_lb2lb1"_s, .caption = u"<<"_s, .left = 3840, .top = 2800, .width = 700, .height = 400},
        {.kind = K::Label, .name = u"label_export_listbox2"_s, .caption = u"Izabrana polja za eksport:"_s, .left = 4680, .top = 900, .width = 3600, .height = 255},
        {.kind = K::CheckBox, .name = u"chkbox_listbox2"_s, .caption = u"Označi/Odznači"_s, .left = 4680, .top = 4800, .width = 3600, .height = 255},
        {.kind = K::Frame, .name = u"frame_export_tip"_s, .caption = u"Tip exporta"_s, .left = 120, .top = 5200, .width = 8160, .height = 750},
        {.kind = K::TextBox, .name = u"tdbt_export_filename"_s, .left = 120, .top = 6100, .width = 7500, .height = 315},
        {.kind = K::Button, .name = u"cmdb_export_filename"_s, .caption = u"..."_s, .left = 7700, .top = 6100, .width = 580, .height = 315},
    };
    // clang-format on
}

void setAllChecked(QListWidget *list, bool checked)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// The list draws a check box only for an item that has a check state, so the state is set even
// though it is Unchecked. The caller owns the item until it is added to a list.
QListWidgetItem *checkableItem(const QString &text)
{
    auto *item = new QListWidgetItem(text);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

} // namespace

sy_dbexport::sy_dbexport(const QString &p_filename, core::Recordset *recordset,
                         const QStringList &allowedSecrets, QWidget *parent)
    : WorkForm(wizardSpec(u"sy_dbexport"_s, u"Export (izvoz) podataka"_s), parent)
    , m_name(p_filename)
    , m_recordset(recordset)
    , m_allowedSecrets(allowedSecrets)
{
    // Has to come first: the frame, check boxes and buttons looked up by name below are created
    // here.
    m_page = buildWizard(
        *this,
        {.title = u"Export podataka..."_s,
         .firstInstruction =
             u"Izaberite tip i naziv datoteke za export, zatim pritisnite [Naprijed]."_s,
         .resultPanel = u"frame_create_export_file"_s,
         .resultLabel = u"label_create_export_file"_s},
        exportControls());
    m_page.resultLabel->setFont(QFont(u"Tahoma"_s, 9));

    FormBuilder builder(this);
    m_list1 = builder.add<QListWidget>(u"listbox1"_s, 120, 1200, 3600, 3500);
    m_list2 = builder.add<QListWidget>(u"listbox2"_s, 4680, 1200, 3600, 3500);
    auto *frame = control<QGroupBox>(u"frame_export_tip"_s);
    for (const FormatOption &option : FormatOptions) {
        // All options get the same frame as parent, which makes them mutually exclusive; format()
        // relies on at most one being checked.
        auto *button = builder.add<QRadioButton>(option.name, option.left, 330, 1500, 300, frame,
                                                 option.caption);
        m_options[option.format] = button;
        // The format is copied into the handler, since the loop variable is gone by the time of a
        // click.
        connect(button, &QRadioButton::clicked, this,
                [this, format = option.format] { chooseFormat(format); });
    }
    m_check1 = control<QCheckBox>(u"chkbox_listbox1"_s);
    m_check2 = control<QCheckBox>(u"chkbox_listbox2"_s);
    m_fileName = control<QLineEdit>(u"tdbt_export_filename"_s);
    auto *browse = control<QPushButton>(u"cmdb_export_filename"_s);
    browse->setDefault(true);

    auto *toRight = control<QPushButton>(u"cmdb_send_lb1lb2"_s);
    auto *toLeft = control<QPushButton>(u"cmdb_send_lb2lb1"_s);
    // The keyboard walks the page as it reads, the lists and the options placed apart included.
    QWidget *const tabOrder[] = {m_list1,
                                 m_check1,
                                 toRight,
                                 toLeft,
                                 m_list2,
                                 m_check2,
                                 m_options.at(ExportFormat::Xml),
                                 m_options.at(ExportFormat::Xls),
                                 m_options.at(ExportFormat::Txt),
                                 m_options.at(ExportFormat::Json),
                                 m_fileName,
                                 browse,
                                 m_page.next,
                                 m_page.cancel};
    // Links each widget to the one before it, so the 14 entries take 13 calls and must be linked
    // in this order to form one chain.
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(m_page.next, &QPushButton::clicked, this, &sy_dbexport::cmdb_next_Click);
    connect(browse, &QPushButton::clicked, this, &sy_dbexport::cmdb_export_filename_Click);
    connect(toRight, &QPushButton::clicked, this, &sy_dbexport::cmdb_send_lb1lb2_Click);
    connect(toLeft, &QPushButton::clicked, this, &sy_dbexport::cmdb_send_lb2lb1_Click);
    // The clicked signal comes from the user's action only. Setting the box in code leaves the
    // rows alone, which is why the code that does so also calls setAllChecked.
    connect(m_check1, &QCheckBox::clicked, this, [this](bool on) { setAllChecked(m_list1, on); });
    connect(m_check2, &QCheckBox::clicked, this, [this](bool on) { setAllChecked(m_list2, on); });

    // Form_Load
    m_options.at(ExportFormat::Xml)->setChecked(true);
    // XLS can be chosen only when the option is exactly 1; its button stays visible but disabled
    // otherwise.
    m_options.at(ExportFormat::Xls)->setEnabled(core::app().options.OptIspisCreateXls == 1);
    // Checking the XML button in code raises no click, so the file name and the save dialog's
    // texts are set up here.
    chooseFormat(ExportFormat::Xml);
    if (m_recordset) {
        // Secret columns are never offered.
        const QStringList fields = sy_util::ExportableFields(*m_recordset, m_allowedSecrets);
        for (const QString &name : fields)
            m_list1->addItem(checkableItem(name));
    }
    m_check1->setChecked(true);
    setAllChecked(m_list1, true);
    m_check2->setChecked(false);
}

// The source check is handed over as the gate's prepare step, so a failure travels as a result
// instead of being shown here. The arguments after the gate are the constructor's, in its order,
// with the main window as parent.
void sy_dbexport::Form_Init(const QString &p_filename, core::Recordset *recordset,
                            const QStringList &allowedSecrets)
{
    const FormGate gate{.module = u"sy_dbexport"_s,
                        .checkAccess = false,
                        .prepare = [recordset]() -> core::Result<bool> {
                            if (const core::Status source = sy_util::CheckExportSource(recordset);
                                !source)
                                return source.failure();
                            return true;
                        }};
    openModalForm<sy_dbexport>(gate, p_filename, recordset, allowedSecrets,
                               core::mainzorvu::instance());
}

sy_util::ExportFormat sy_dbexport::format() const
{
    for (const auto &[format, button] : m_options)
        if (button->isChecked())
            return format;
    return ExportFormat::Xml;
}

// Writes a fresh proposed name for the format, replacing a name typed or browsed for earlier.
void sy_dbexport::chooseFormat(ExportFormat format)
{
    m_fileName->setText(sy_util::ExportFileName(core::app().programFolder, m_name, format));
    const FormatOption &option = optionOf(format);
    m_dialogTitle = option.dialogTitle;
    m_dialogFilter = option.dialogFilter;
}

void sy_dbexport::cmdb_export_filename_Click()
{
    // The result is empty when the user cancels, and the name in the box then stays.
    const QString chosen =
        QFileDialog::getSaveFileName(this, m_dialogTitle, m_fileName->text(), m_dialogFilter);
    if (!chosen.isEmpty())
        m_fileName->setText(chosen);
    m_fileName->setFocus();
}

// Moves the ticked rows to the end of the other list, keeping their relative order. The index
// advances only past rows that stay, because taking a row shifts the next one into its place. With
// A and C ticked out of A, B, C: A is taken at 0, B is passed at 0, C is taken at 1, and the loop
// ends with B left. An empty list has no current row, so nothing happens.
void sy_dbexport::moveTicked(QListWidget *from, QListWidget *to, QCheckBox *fromBox)
{
    if (!from->currentItem())
        return;
    for (int i = 0; i < from->count();) {
        if (from->item(i)->checkState() == Qt::Checked) {
            // takeItem releases the row from its list without deleting it, and addItem passes it
            // to the other one. The tick goes with it.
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

// Takes all rows of the right list, ticked or not. The fields come out in the order in which they
// were moved there.
QStringList sy_dbexport::chosenFields() const
{
    QStringList chosen;
    for (int i = 0; i < m_list2->count(); ++i)
        chosen << m_list2->item(i)->text();
    return chosen;
}

void sy_dbexport::cmdb_next_Click()
{
    // On the result page the same button leads back to the choices, which are kept, so another
    // export can follow.
    if (m_page.resultShown()) {
        m_page.show(false);
        return;
    }
    if (const core::Validation problem = sy_util::ValidateExportChoice(chosenFields())) {
        showProblem(*problem);
        return;
    }
    // Any answer but Yes leaves the user on the choice page with nothing written.
    if (core::app().MessageService->MsgBox(u"Jeste li sigurni da želite exportirati podatke?"_s,
                                           StyleYesNoInformation,
                                           core::programTitle()) != core::ResultYes)
        return;
    // The result page is shown before the export starts, since the progress bar and the result
    // text belong to it.
    m_page.show(true);
    CreateExportFile();
}

void sy_dbexport::CreateExportFile()
{
    const QString path = m_fileName->text();
    const ExportFormat kind = format();
    if (kind != ExportFormat::Xml)
        m_page.progress->setVisible(true);
    // The lambda is called on the spot and limits the busy pointer to the export: it is gone
    // before a failure is reported.
    const core::Result<int> written = [&] {
        BusyPointer busy;
        return sy_util::ExportRecordset(
            *m_recordset, chosenFields(), kind, path, m_name,
            [this](int value) { m_page.progress->setValue(value); }, m_allowedSecrets);
    }();
    if (!written)
        reportFailure(written.failure(), u"CreateExportFile"_s, objectName());
    // Runs after a failure too; the whole result is passed on so that the text can depend on the
    // outcome.
    m_page.resultLabel->setText(sy_util::ExportResultText(path, kind, written));
}

} // namespace zorvu::common
