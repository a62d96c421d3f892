/*
 * Lets the user narrow the partner list by criteria, then prints the selection into the preview
 * and exports it as PDF or workbook. The constructor builds the controls from a layout table and
 * wires them. The OK path takes a snapshot of the controls, validates it, opens the rows and
 * stores both rows and snapshot as members before printing. Printing works from those two members
 * and not from the controls, so a rebuild of the document repeats the same selection. The output
 * buttons go off when the criteria return or printing starts, and come back on once a list is
 * finished.
 */
#include "mp_i_par.h"

#include <masterdata/forms/codeinput.h>
#include <masterdata/forms/registerlist.h>

#include <company/engine/companylistprint.h>
#include <company/forms/sylibfrmcompanyprint.h>

#include <codelists/engine/sy_array.h>

#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>
#include <report/forms/reportpreview.h>
#include <report/forms/reportroutes.h>

#include <common/engine/userrights.h>
#include <common/forms/controlprops.h>
#include <common/forms/formlayout.h>

#include <core/engine/appservices.h>
#include <core/engine/appinfo.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// The same module name goes to the window, to the opening gate and to the workbook save, so it
// must stay identical in the three places.
const QString ParModule = u"mp_i_par"_s;
const QString ParReportCode = u"IZV100163"_s;

// The table is built once, on the first call, and shared by later windows. Containers stand before
// the controls that name them as parent. A combo's caption holds its entries separated by '|', and
// the code reads them by index: in the type combos 0 is the condition and 1 is "Sve", while the
// sort and layout entries are cast from index to enum. Reordering entries therefore changes what a
// choice means.
const common::FormLayout &partnerCriteriaLayout()
{
    using K = common::LayoutKind;
    const QString frame = u"tabone_frame0"_s;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Frame, .name = u"tabone_vsp"_s, .caption = u"&Filter"_s, .left = 120, .top = 120, .width = 7335, .height = 5100},
        {.kind = K::Frame, .name = frame, .left = 60, .top = 300, .width = 7215, .height = 4700, .parent = u"tabone_vsp"_s},
        {.kind = K::Label, .name = u"lbl_krit_filter"_s, .caption = u"Filter"_s, .left = 240, .top = 360, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_tip"_s, .caption = u"Tip"_s, .left = 2520, .top = 360, .width = 1215, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_od"_s, .caption = u"Od"_s, .left = 3780, .top = 360, .width = 1575, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_do"_s, .caption = u"Do"_s, .left = 5400, .top = 360, .width = 1575, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_par"_s, .caption = u"Za šifre partnera:"_s, .left = 240, .top = 825, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_par_tip"_s, .caption = u"Od/Do|Sve"_s, .left = 2520, .top = 825, .width = 1215, .height = 315, .parent = frame, .listOrder = 2},
        {.kind = K::TextBox, .name = u"tdbt_krit_par_od"_s, .left = 3780, .top = 825, .width = 1575, .height = 315, .parent = frame, .listOrder = 3},
        {.kind = K::TextBox, .name = u"tdbt_krit_par_do"_s, .left = 5400, .top = 825, .width = 1575, .height = 315, .parent = frame, .listOrder = 4},
        {.kind = K::Label, .name = u"lbl_krit_gru"_s, .caption = u"Za grupu partnera:"_s, .left = 240, .top = 1290, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_gru_tip"_s, .caption = u"=|Sve"_s, .left = 2520, .top = 1290, .width = 1215, .height = 315, .parent = frame, .listOrder = 5},
        {.kind = K::ComboBox, .name = u"cbox_krit_gru"_s, .left = 3780, .top = 1290, .width = 3195, .height = 315, .parent = frame, .listOrder = 6},
        {.kind = K::Label, .name = u"lbl_krit_vrs"_s, .caption = u"Za vrstu partnera:"_s, .left = 240, .top = 1755, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_vrs_tip"_s, .caption = u"=|Sve"_s, .left = 2520, .top = 1755, .width = 1215, .height = 315, .parent = frame, .listOrder = 7},
        {.kind = K::ComboBox, .name = u"cbox_krit_vrs"_s, .left = 3780, .top = 1755, .width = 3195, .height = 315, .parent = frame, .listOrder = 8},
        {.kind = K::Label, .name = u"lbl_krit_vrn"_s, .caption = u"Za vrstu računa partnera:"_s, .left = 240, .top = 2220, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_vrn_tip"_s, .caption = u"=|Sve"_s, .left = 2520, .top = 2220, .width = 1215, .height = 315, .parent = frame, .listOrder = 9},
        {.kind = K::ComboBox, .name = u"cbox_krit_vrn"_s, .left = 3780, .top = 2220, .width = 3195, .height = 315, .parent = frame, .listOrder = 10},
        {.kind = K::CheckBox, .name = u"chkb_krit_akt"_s, .caption = u"Samo aktivni partneri?:"_s, .left = 240, .top = 2685, .width = 4500, .height = 315, .parent = frame},
        {.kind = K::CheckBox, .name = u"chkb_krit_web"_s, .caption = u"Samo web partneri?:"_s, .left = 240, .top = 3030, .width = 4500, .height = 315, .parent = frame},
        {.kind = K::CheckBox, .name = u"chkb_krit_eracun"_s, .caption = u"Samo e-račun partneri?:"_s, .left = 240, .top = 3375, .width = 4500, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_sort"_s, .caption = u"Sort partnera:"_s, .left = 240, .top = 3840, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_krit_sort"_s, .caption = u"1 - šifra partnera|2 - naziv partnera|3 - mjesto partnera|4 - grupa partnera"_s, .left = 2520, .top = 3840, .width = 3195, .height = 315, .parent = frame, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_krit_ispis"_s, .caption = u"Oblik ispisa:"_s, .left = 240, .top = 4305, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_krit_ispis"_s, .caption = u"1. Skraćena lista partnera|2. Proširena lista partnera|3. Adrese partnera"_s, .left = 2520, .top = 4305, .width = 3195, .height = 315, .parent = frame, .listOrder = 11},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 7600, .top = 240, .width = 1100, .height = 350, .listOrder = 12},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 7600, .top = 660, .width = 1100, .height = 350},
    }};
    // clang-format on
    return layout;
}

// Item indexes start at 0 whatever the list's lower bound is: rows 1 to 3 become items 0 to 2.
// criteria() hands on the item index, so rows must be added in order and without gaps. A list
// whose upper bound lies below its lower bound adds nothing.
void fillFromCodeList(QComboBox *combo, const codelists::CodeListArray &list)
{
    for (int row = list.lowerBound(1); row <= list.upperBound(1); ++row)
        combo->addItem(list.text(row));
}

} // namespace

mp_i_par::mp_i_par(QWidget *parent)
    : PrintWindow({.name = ParModule,
                   .caption = u"Partneri - ispis"_s,
                   .placement = common::FormPlacement::CenterTop},
                  ParReportCode, parent)
{
    // The layout has to be built first, because the lookups below find the controls by the names
    // given in it.
    buildLayout(partnerCriteriaLayout());
    cbox_par_tip = control<QComboBox>(u"cbox_par_tip"_s);
    tdbt_krit_par_od = control<QLineEdit>(u"tdbt_krit_par_od"_s);
    tdbt_krit_par_do = control<QLineEdit>(u"tdbt_krit_par_do"_s);
    cbox_gru_tip = control<QComboBox>(u"cbox_gru_tip"_s);
    cbox_krit_gru = control<QComboBox>(u"cbox_krit_gru"_s);
    cbox_vrs_tip = control<QComboBox>(u"cbox_vrs_tip"_s);
    cbox_krit_vrs = control<QComboBox>(u"cbox_krit_vrs"_s);
    cbox_vrn_tip = control<QComboBox>(u"cbox_vrn_tip"_s);
    cbox_krit_vrn = control<QComboBox>(u"cbox_krit_vrn"_s);
    chkb_krit_akt = control<QCheckBox>(u"chkb_krit_akt"_s);
    chkb_krit_web = control<QCheckBox>(u"chkb_krit_web"_s);
    chkb_krit_eracun = control<QCheckBox>(u"chkb_krit_eracun"_s);
    cbox_krit_sort = control<QComboBox>(u"cbox_krit_sort"_s);
    cbox_krit_ispis = control<QComboBox>(u"cbox_krit_ispis"_s);
    attachCriteria(control(u"tabone_vsp"_s), control<QPushButton>(u"cmdb_uredu"_s),
                   control<QPushButton>(u"cmdb_odustani"_s));
    // The window can also be built without the application services. The header colour and the PDF
    // number then fall back to 0 and the group combo stays empty.
    const bool services = core::AppServices::exists();
    paintCriteriaHeaders(
        {u"lbl_krit_filter"_s, u"lbl_krit_tip"_s, u"lbl_krit_od"_s, u"lbl_krit_do"_s},
        services ? core::app().UiColor1 : 0);
    core::sy_util::SizePrintWindow(this);
    // Adding the flag with OR keeps the other window state bits as they are.
    setWindowState(windowState() | Qt::WindowMaximized);

    // The list's toolbar: the PDF by the workstation's route and the workbook copy beside it.
    QToolBar *bar = toolBar();
    QAction *tbpdf = toolButton(2);
    // This drops the connections the button already has to this window, so that a click runs
    // ExportPdf below and not an inherited handler as well.
    QObject::disconnect(tbpdf, &QAction::triggered, this, nullptr);
    // The workstation's PDF option becomes part of the button text: option 2 reads "Izvoz(pdf2)".
    tbpdf->setText(u"Izvoz(pdf"_s +
                   QString::number(services ? core::app().options.OptIspisExportPdf : 0) + u')');
    connect(tbpdf, &QAction::triggered, this, &mp_i_par::ExportPdf);
    toolButton(3)->setObjectName(u"tboptions"_s);
    toolButton(6)->setObjectName(u"tbhelp"_s);
    // Nothing is disconnected from this button first. The handler is added beside what it already
    // does and turns the output buttons off.
    connect(toolButton(3), &QAction::triggered, this, [this] { setListState(false); });
    tbxls = new QAction(u"Izvoz(xls)"_s, bar);
    tbxls->setObjectName(u"tbxls"_s);
    bar->insertAction(toolButton(3), tbxls);
    connect(tbxls, &QAction::triggered, this, &mp_i_par::SaveListAsExcel);
    report::SetPreviewToolbarImagesByKey(bar);

    // "Sve" empties, disables and greys the value inputs beside it.
    connect(cbox_par_tip, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Anything but entry 0 counts as no range, including the index -1 that the constructor
        // sets for a moment.
        const bool range = index == 0;
        if (!range) {
            tdbt_krit_par_od->clear();
            tdbt_krit_par_do->clear();
        }
        setCriterionUsable(tdbt_krit_par_od, range);
        setCriterionUsable(tdbt_krit_par_do, range);
    });
    // Group, kind and VAT status share one rule, so the handler is attached in a loop. The value
    // combo is captured as a copied pointer, because the loop's own pair is gone by the time the
    // signal fires.
    for (const auto &[type, value] :
         {std::pair{cbox_gru_tip, cbox_krit_gru}, std::pair{cbox_vrs_tip, cbox_krit_vrs},
          std::pair{cbox_vrn_tip, cbox_krit_vrn}}) {
        connect(type, &QComboBox::currentIndexChanged, this, [value](int index) {
            // Index -1 leaves the combo with no entry selected, which criteria() then reads as
            // index -1 and an empty text.
            if (index != 0)
                value->setCurrentIndex(-1);
            setCriterionUsable(value, index == 0);
        });
    }
    for (QLineEdit *input : {tdbt_krit_par_od, tdbt_krit_par_do}) {
        masterdata::holdKeysOf(input, u"PART_SIF"_s);
        // The code lookup does nothing while "Sve" keeps the input disabled, so no code can be
        // picked into a range that is not in use.
        masterdata::attachCodeInput(*this, input, [input] {
            if (!input->isEnabled())
                return;
            input->setFocus();
            masterdata::pickCode(input, u"PART"_s, u"SELECT * FROM PART ORDER BY PART_SIF"_s,
                                 u"PART_SIF"_s);
        });
    }

    if (core::SyLibClsDataBase *db = services ? common::sy_util::OpenCompanyDatabase() : nullptr)
        cbox_krit_gru->addItems(PartnerGroups(*db));
    fillFromCodeList(cbox_krit_vrs, codelists::sy_array::PartnerKindList());
    fillFromCodeList(cbox_krit_vrn, codelists::sy_array::VatStatusList());
    // Qt emits currentIndexChanged only on a real change. Going through -1 first makes sure that
    // the step to 1 ("Sve") fires the handlers above, which disable the value inputs. The loop
    // must therefore stay below the connections.
    for (QComboBox *type : {cbox_par_tip, cbox_gru_tip, cbox_vrs_tip, cbox_vrn_tip}) {
        type->setCurrentIndex(-1);
        type->setCurrentIndex(1);
    }
    cbox_krit_sort->setCurrentIndex(0);
    cbox_krit_ispis->setCurrentIndex(0);
    setListState(false);
}

// The gate has the partner table ensured before the form opens. No right check of its own is set
// here, unlike in the administrator dialogs.
int mp_i_par::Form_Init(QWidget *parent)
{
    common::FormGate gate;
    gate.module = ParModule;
    gate.ensureTables = [] { return masterdata::ensureMemberTables({u"TABLE103"_s}); };
    return common::openModalForm<mp_i_par>(gate, parent);
}

// The base class activates first, then the window is put on its criteria, so it opens with the
// filter panel and not with an empty preview.
void mp_i_par::onActivate()
{
    PrintWindow::onActivate();
    ShowCriteria();
}

// Back from another window of the program, the form is on its criteria again.
void mp_i_par::onReturn()
{
    ShowCriteria();
}

// The name differs only by case from the inherited showCriteria(), which it calls after turning
// the output buttons off. The focus moves only when the code range is in use, since a disabled
// input cannot take it.
void mp_i_par::ShowCriteria()
{
    setListState(false);
    showCriteria();
    if (tdbt_krit_par_od->isEnabled())
        tdbt_krit_par_od->setFocus();
}

// The output buttons serve a finished list only; the workbook copy also needs its option.
void mp_i_par::setListState(bool finished)
{
    toolButton(2)->setEnabled(finished);
    toolButton(4)->setEnabled(finished);
    const bool workbook = core::AppServices::exists() && core::app().options.OptIspisCreateXls != 0;
    tbxls->setEnabled(finished && workbook);
}

// Copies the controls into a plain value, so that later edits in the panel do not affect a list
// already selected. A value counts only together with its filter flag: under "Sve" the code texts
// are empty and the kind and VAT indexes are -1. Group travels as text, kind and VAT status as
// both index and text.
PartnerListCriteria mp_i_par::criteria() const
{
    PartnerListCriteria c;
    c.codeRange = cbox_par_tip->currentIndex() == 0;
    c.codeFrom = tdbt_krit_par_od->text();
    c.codeTo = tdbt_krit_par_do->text();
    c.groupFilter = cbox_gru_tip->currentIndex() == 0;
    c.group = cbox_krit_gru->currentText();
    c.kindFilter = cbox_vrs_tip->currentIndex() == 0;
    c.kind = cbox_krit_vrs->currentIndex();
    c.kindText = cbox_krit_vrs->currentText();
    c.vatFilter = cbox_vrn_tip->currentIndex() == 0;
    c.vatStatus = cbox_krit_vrn->currentIndex();
    c.vatText = cbox_krit_vrn->currentText();
    c.onlyActive = chkb_krit_akt->isChecked();
    c.onlyWeb = chkb_krit_web->isChecked();
    c.onlyEInvoice = chkb_krit_eracun->isChecked();
    // The clamp keeps the enum casts in range: a combo with nothing selected gives -1, which
    // becomes 0, the first sort order or layout.
    c.sort = PartnerListSort(std::clamp(cbox_krit_sort->currentIndex(), 0, 3));
    c.layout = PartnerListLayout(std::clamp(cbox_krit_ispis->currentIndex(), 0, 2));
    return c;
}

void mp_i_par::cmdb_uredu_Click()
{
    const PartnerListCriteria wanted = criteria();
    // A filled result means a problem was found. The check runs before the database is opened, and
    // the criteria panel stays as it is for correction.
    if (const core::Validation problem = ValidatePartnerListCriteria(wanted)) {
        showProblem(*problem);
        return;
    }
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const bool numericCodes = core::app().settings.DcfgTrgTipsifpar == 2;
    // The lambda limits the busy pointer to the query, so the normal pointer is back before a
    // failure is reported.
    const core::Status opened = [&] {
        common::BusyPointer busy;
        return OpenPartnerList(m_rows, *db, wanted, numericCodes);
    }();
    if (!opened) {
        report(opened, u"BuildListQuery"_s);
        return;
    }
    // The snapshot is stored only after the rows were opened, which keeps m_selected and m_rows
    // describing the same selection for PrintList and later rebuilds.
    m_selected = wanted;
    showPreview();
    PrintList();
}

// Prints from the stored rows and criteria, so it needs a successful cmdb_uredu_Click before it.
// The output buttons stay off from the start of the run until the preview has been refreshed.
void mp_i_par::PrintList()
{
    core::AppServices &app = core::app();
    const bool workbook = app.options.OptIspisCreateXls == 1;
    const QString workFile = company::CompanyListWorkFile(app.programFolder);
    // A print never leaves an earlier list's workbook behind to pass for its own.
    if (workbook) {
        const QFileInfo info(workFile);
        // The file is looked up without regard to letter case, so a work file whose name is
        // written differently on disk is removed too.
        QFile::remove(core::findFileCaseBlind(info.absolutePath(), info.fileName()));
    }
    common::BusyPointer busy;
    setListState(false);
    setUpPage({720, 720, 720, 720});
    setGeneratingLook(u"Kreiranje liste u toku ..."_s, false);
    const PartnerListLook look{
        .showIban = app.settings.DcfgNzpIban == 1,
        .header = report::MakeReportHeader(QString(), report::CurrentReportCompany()),
        .footer = report::MakeReportFooter(QString()),
    };
    // The printing returns the printed partners as text rows, and the workbook is written from
    // these. With no partner printed no file is written, and SaveListAsExcel then reports it as
    // missing. A failed write is reported, but the printed list remains usable.
    const std::vector<QStringList> printed = PrintPartnerList(document(), m_rows, m_selected, look);
    if (workbook && !printed.empty())
        report(WritePartnerListWorkbook(workFile, printed), u"PrintListBody"_s);
    preview()->refresh();
    setListState(true);
}

// The report code is the one the window was constructed with.
void mp_i_par::ExportPdf()
{
    report::ExportPdfByOption(*preview(), ParReportCode);
}

void mp_i_par::SaveListAsExcel()
{
    // With the preview hidden there is no list on screen to copy, so the call ends without a
    // message.
    if (!preview()->isVisible())
        return;
    core::AppServices &app = core::app();
    const QFileInfo info(company::CompanyListWorkFile(app.programFolder));
    if (!QFile::exists(core::findFileCaseBlind(info.absolutePath(), info.fileName()))) {
        app.MessageService->MsgBox(u"Datoteka ne postoji!"_s, 48, core::programTitle());
        return;
    }
    company::SaveListWorkbookAs(this, u"Partneri"_s, u"SaveListAsExcel"_s, ParModule);
}

} // namespace zorvu::partners
