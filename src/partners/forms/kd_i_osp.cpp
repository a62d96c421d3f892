/*
 * Prints a partner's open or due items: criteria are gathered on two tabs, the matching partners
 * selected, and the list built into the preview, from which it can go out as a PDF or a workbook
 * copy. The path runs from `cmdb_uredu_Click` through `criteria` and the validation to
 * `SelectPartners` and then `BuildList`, which hand over through `m_selected` and `m_selection`.
 * While the list is built the window keeps handling events, so `m_running` bars the entry points
 * that would disturb the run and `m_stop` carries the wish to end it. `ShowCriteria` is the way
 * back: it drops the document and turns its outputs off.
 */
#include "kd_i_osp.h"

#include <partners/engine/partnerlistprint.h>

#include <ledger/engine/chartofaccounts.h>
#include <ledger/engine/sy_ufin.h>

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
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// The one module name for the window, the gate in `Form_Init` and the saving of the workbook; the
// three have to agree, so none of them spells it out.
const QString OspModule = u"kd_i_osp"_s;
const QString OspReportCode = u"IZV100364"_s;
// Stands for no restriction in the list of document kinds. `kindTicked` puts it in and `criteria`
// compares against it, so both must use this same text.
const QString AllKinds = u"<Sve>"_s;

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. The constructor finds each control by the name given here, so a renamed entry must be
// renamed there too. A combo box caption holds its items parted by "|", and their order is what
// the code tests by index: in "Od/Do|Sve", 0 is a range and 1 is everything.
const common::FormLayout &openItemsCriteriaLayout()
{
    using K = common::LayoutKind;
    // Containers are named once here because each name serves twice, as the container's own and as
    // the `parent` of what lies in it. Positions count from the parent: the boxes in all four
    // frames repeat left 120 and top 330 although the frames stand at different heights.
    const QString one = u"tab_krit_osn"_s;
    const QString two = u"tab_krit_dod"_s;
    const QString vrn = u"frame_krit_part_vrn"_s;
    const QString gru = u"frame_krit_part_gru"_s;
    const QString isp = u"frame_krit_isprac"_s;
    const QString rac = u"frame_krit_datrac"_s;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::TabPanel, .name = u"tabone_vsp"_s, .left = 120, .top = 120, .width = 7500, .height = 5400},
        {.kind = K::TabPage, .name = one, .caption = u"&Kriteriji"_s, .parent = u"tabone_vsp"_s},
        {.kind = K::Label, .name = u"lbl_krit_filter"_s, .caption = u"Filter"_s, .left = 120, .top = 180, .width = 2640, .height = 315, .parent = one},
        {.kind = K::Label, .name = u"lbl_krit_tip"_s, .caption = u"Tip"_s, .left = 2820, .top = 180, .width = 1215, .height = 315, .parent = one},
        {.kind = K::Label, .name = u"lbl_krit_od"_s, .caption = u"Od"_s, .left = 4095, .top = 180, .width = 1575, .height = 315, .parent = one},
        {.kind = K::Label, .name = u"lbl_krit_do"_s, .caption = u"Do"_s, .left = 5730, .top = 180, .width = 1575, .height = 315, .parent = one},
        {.kind = K::Label, .name = u"lbl_krit_par"_s, .caption = u"Za šifre partnera:"_s, .left = 120, .top = 600, .width = 2640, .height = 315, .parent = one},
        {.kind = K::ComboBox, .name = u"cbox_par_tip"_s, .caption = u"Od/Do|Sve"_s, .left = 2820, .top = 600, .width = 1215, .height = 315, .parent = one, .listOrder = 1},
        {.kind = K::TextBox, .name = u"tdbt_krit_par_od"_s, .left = 4095, .top = 600, .width = 1575, .height = 315, .parent = one, .listOrder = 2},
        {.kind = K::TextBox, .name = u"tdbt_krit_par_do"_s, .left = 5730, .top = 600, .width = 1575, .height = 315, .parent = one, .listOrder = 3},
        {.kind = K::Label, .name = u"lbl_krit_kon"_s, .caption = u"Za broj konta:"_s, .left = 120, .top = 1005, .width = 2640, .height = 315, .parent = one},
        {.kind = K::ComboBox, .name = u"cbox_kon_tip"_s, .caption = u"Od/Do|Sve"_s, .left = 2820, .top = 1005, .width = 1215, .height = 315, .parent = one, .listOrder = 4},
        {.kind = K::TextBox, .name = u"tdbt_krit_kon_od"_s, .left = 4095, .top = 1005, .width = 1575, .height = 315, .parent = one, .listOrder = 5},
        {.kind = K::TextBox, .name = u"tdbt_krit_kon_do"_s, .left = 5730, .top = 1005, .width = 1575, .height = 315, .parent = one, .listOrder = 6},
        {.kind = K::Label, .name = u"lbl_krit_dan"_s, .caption = u"Na dan:"_s, .left = 120, .top = 1410, .width = 2640, .height = 315, .parent = one},
        {.kind = K::ComboBox, .name = u"cbox_dan_tip"_s, .caption = u"="_s, .left = 2820, .top = 1410, .width = 1215, .height = 315, .parent = one},
        {.kind = K::DateInput, .name = u"tdbd_krit_dan"_s, .left = 4095, .top = 1410, .width = 1575, .height = 315, .parent = one, .listOrder = 7},
        {.kind = K::Label, .name = u"lbl_krit_otvdos"_s, .caption = u"Otvorene ili dospjele stavke:"_s, .left = 120, .top = 1815, .width = 2640, .height = 315, .parent = one},
        {.kind = K::ComboBox, .name = u"cbox_krit_otvdos"_s, .caption = u"Otvorene stavke|Dospjele stavke"_s, .left = 2820, .top = 1815, .width = 2850, .height = 315, .parent = one, .listOrder = 8},
        {.kind = K::DateInput, .name = u"tdbd_krit_dval"_s, .left = 5730, .top = 1815, .width = 1575, .height = 315, .parent = one},
        {.kind = K::Label, .name = u"lbl_krit_starac"_s, .caption = u"Sve stavke ili samo računi:"_s, .left = 120, .top = 2220, .width = 2640, .height = 315, .parent = one},
        {.kind = K::ComboBox, .name = u"cbox_krit_starac"_s, .caption = u"Sve stavke|Samo računi"_s, .left = 2820, .top = 2220, .width = 2850, .height = 315, .parent = one, .listOrder = 9},
        {.kind = K::Label, .name = u"lbl_krit_valuta"_s, .caption = u"Domicilni ili devizni iznosi:"_s, .left = 120, .top = 2625, .width = 2640, .height = 315, .parent = one},
        {.kind = K::ComboBox, .name = u"cbox_krit_valuta"_s, .caption = u"Domicilni iznosi|Devizni iznosi|Domicilni i devizni iznosi"_s, .left = 2820, .top = 2625, .width = 2850, .height = 315, .parent = one},
        {.kind = K::ProgressBar, .name = u"ProgressBar1"_s, .left = 120, .top = 3300, .width = 7185, .height = 255, .parent = one},
        {.kind = K::Label, .name = u"label_progressbar"_s, .left = 120, .top = 3615, .width = 7185, .height = 255, .parent = one},
        {.kind = K::TabPage, .name = two, .caption = u"&Dodatni kriteriji"_s, .parent = u"tabone_vsp"_s},
        {.kind = K::Frame, .name = vrn, .caption = u"Uzeti u obzir samo partnere s vrstom računa"_s, .left = 120, .top = 120, .width = 7185, .height = 780, .parent = two},
        {.kind = K::CheckBox, .name = u"chkb_krit_part_vrn"_s, .left = 120, .top = 330, .width = 255, .height = 255, .parent = vrn},
        {.kind = K::Label, .name = u"lbl_krit_part_vrn"_s, .caption = u"Za vrstu računa:"_s, .left = 480, .top = 300, .width = 2160, .height = 315, .parent = vrn},
        {.kind = K::ComboBox, .name = u"cbox_krit_part_vrn"_s, .left = 2700, .top = 300, .width = 4305, .height = 315, .parent = vrn},
        {.kind = K::Frame, .name = gru, .caption = u"Uzeti u obzir samo partnere iz grupe"_s, .left = 120, .top = 990, .width = 7185, .height = 780, .parent = two},
        {.kind = K::CheckBox, .name = u"chkb_krit_part_gru"_s, .left = 120, .top = 330, .width = 255, .height = 255, .parent = gru},
        {.kind = K::Label, .name = u"lbl_krit_part_gru"_s, .caption = u"Za grupu partnera:"_s, .left = 480, .top = 300, .width = 2160, .height = 315, .parent = gru},
        {.kind = K::ComboBox, .name = u"cbox_krit_part_gru"_s, .left = 2700, .top = 300, .width = 4305, .height = 315, .parent = gru},
        {.kind = K::Frame, .name = isp, .caption = u"Uzeti u obzir samo račune za vrstu isprave"_s, .left = 120, .top = 1860, .width = 7185, .height = 780, .parent = two},
        {.kind = K::CheckBox, .name = u"chkb_krit_isprac"_s, .left = 120, .top = 330, .width = 255, .height = 255, .parent = isp},
        {.kind = K::Label, .name = u"lbl_krit_isprac"_s, .caption = u"Za vrstu isprave:"_s, .left = 480, .top = 300, .width = 2160, .height = 315, .parent = isp},
        {.kind = K::ComboBox, .name = u"cbox_krit_isprac"_s, .left = 2700, .top = 300, .width = 4305, .height = 315, .parent = isp},
        {.kind = K::Frame, .name = rac, .caption = u"Uzeti u obzir samo račune za razdoblje"_s, .left = 120, .top = 2730, .width = 7185, .height = 780, .parent = two},
        {.kind = K::CheckBox, .name = u"chkb_krit_datrac"_s, .left = 120, .top = 330, .width = 255, .height = 255, .parent = rac},
        {.kind = K::DateInput, .name = u"tdbd_krit_datrac_od"_s, .left = 2700, .top = 300, .width = 1575, .height = 315, .parent = rac},
        {.kind = K::DateInput, .name = u"tdbd_krit_datrac_do"_s, .left = 4335, .top = 300, .width = 1575, .height = 315, .parent = rac},
        {.kind = K::CheckBox, .name = u"chkb_krit_par_ns"_s, .caption = u"Partner na posebnoj stranici?:"_s, .left = 240, .top = 3690, .width = 4500, .height = 315, .parent = two},
        {.kind = K::Label, .name = u"lbl_krit_ispis_usmjerenje"_s, .caption = u"Usmjerenje ispisa:"_s, .left = 240, .top = 4095, .width = 2400, .height = 315, .parent = two},
        {.kind = K::ComboBox, .name = u"cbox_krit_ispis_usmjerenje"_s, .caption = u"Okomito|Vodoravno"_s, .left = 2820, .top = 4095, .width = 2000, .height = 315, .parent = two},
        {.kind = K::Label, .name = u"lbl_sort_vsp"_s, .caption = u"Sort izvješća:"_s, .left = 240, .top = 4500, .width = 2400, .height = 315, .parent = two},
        {.kind = K::ComboBox, .name = u"cbox_sort_vsp"_s, .caption = u"Šifra partnera|Naziv partnera"_s, .left = 2820, .top = 4500, .width = 2000, .height = 315, .parent = two, .listOrder = 10},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 7740, .top = 240, .width = 1100, .height = 350, .listOrder = 11},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 7740, .top = 660, .width = 1100, .height = 350},
    }};
    // clang-format on
    return layout;
}

// The company's year is kept as text, so it is trimmed and converted: " 2024 " gives 2024. With no
// company open, or text that is not a number, the result is 0, which callers have to take as no
// year.
int workingYear()
{
    const core::AppServices &app = core::app();
    return app.CurrentCompany ? app.CurrentCompany->CompanyGod.trimmed().toInt() : 0;
}

} // namespace

// The order in here matters: the layout first, then the pointers to its controls, then the signal
// connections, and the starting values last, because several of those rely on the handlers already
// being connected. `mode` and `kind` count from 1, the lists they set count from 0.
kd_i_osp::kd_i_osp(const QString &partner, const QString &account, const QDate &asOf, int mode,
                   int kind, QWidget *parent)
    : PrintWindow({.name = OspModule,
                   .caption = u"Otvorene stavke partnera - ispis"_s,
                   .placement = common::FormPlacement::CenterTop},
                  OspReportCode, parent)
{
    core::AppServices &app = core::app();
    // Has to come before the lookups below, which find the controls by the names in this layout.
    buildLayout(openItemsCriteriaLayout());
    cbox_par_tip = control<QComboBox>(u"cbox_par_tip"_s);
    tdbt_krit_par_od = control<QLineEdit>(u"tdbt_krit_par_od"_s);
    tdbt_krit_par_do = control<QLineEdit>(u"tdbt_krit_par_do"_s);
    cbox_kon_tip = control<QComboBox>(u"cbox_kon_tip"_s);
    tdbt_krit_kon_od = control<QLineEdit>(u"tdbt_krit_kon_od"_s);
    tdbt_krit_kon_do = control<QLineEdit>(u"tdbt_krit_kon_do"_s);
    tdbd_krit_dan = control<common::DateInput>(u"tdbd_krit_dan"_s);
    cbox_krit_otvdos = control<QComboBox>(u"cbox_krit_otvdos"_s);
    tdbd_krit_dval = control<common::DateInput>(u"tdbd_krit_dval"_s);
    cbox_krit_starac = control<QComboBox>(u"cbox_krit_starac"_s);
    cbox_krit_valuta = control<QComboBox>(u"cbox_krit_valuta"_s);
    chkb_krit_part_vrn = control<QCheckBox>(u"chkb_krit_part_vrn"_s);
    cbox_krit_part_vrn = control<QComboBox>(u"cbox_krit_part_vrn"_s);
    chkb_krit_part_gru = control<QCheckBox>(u"chkb_krit_part_gru"_s);
    cbox_krit_part_gru = control<QComboBox>(u"cbox_krit_part_gru"_s);
    chkb_krit_isprac = control<QCheckBox>(u"chkb_krit_isprac"_s);
    cbox_krit_isprac = control<QComboBox>(u"cbox_krit_isprac"_s);
    chkb_krit_par_ns = control<QCheckBox>(u"chkb_krit_par_ns"_s);
    cbox_krit_ispis_usmjerenje = control<QComboBox>(u"cbox_krit_ispis_usmjerenje"_s);
    chkb_krit_datrac = control<QCheckBox>(u"chkb_krit_datrac"_s);
    tdbd_krit_datrac_od = control<common::DateInput>(u"tdbd_krit_datrac_od"_s);
    tdbd_krit_datrac_do = control<common::DateInput>(u"tdbd_krit_datrac_do"_s);
    cbox_sort_vsp = control<QComboBox>(u"cbox_sort_vsp"_s);
    ProgressBar1 = control<QProgressBar>(u"ProgressBar1"_s);
    label_progressbar = control<QLabel>(u"label_progressbar"_s);
    // Ten characters is the limit for a partner code at either end of the range; the account boxes
    // take theirs from the ledger's own width.
    tdbt_krit_par_od->setMaxLength(10);
    tdbt_krit_par_do->setMaxLength(10);
    tdbt_krit_kon_od->setMaxLength(ledger::AccountNumberWidth);
    tdbt_krit_kon_do->setMaxLength(ledger::AccountNumberWidth);
    // This list has "=" as its sole entry, so it is shown for the look of the row and leaves
    // nothing to choose.
    control(u"cbox_dan_tip"_s)->setEnabled(false);
    attachCriteria(control(u"tabone_vsp"_s), control<QPushButton>(u"cmdb_uredu"_s),
                   control<QPushButton>(u"cmdb_odustani"_s));
    paintCriteriaHeaders(
        {u"lbl_krit_filter"_s, u"lbl_krit_tip"_s, u"lbl_krit_od"_s, u"lbl_krit_do"_s},
        app.UiColor1);
    ProgressBar1->hide();
    label_progressbar->hide();
    core::sy_util::SizePrintWindow(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    setGeneratingLook(u"Kreiranje liste u toku! Pritisnite tipku ESC za prekid..."_s, true);
    // Esc while the list is built asks it to stop after the current partner.
    preview()->setEscapeWhileBuilding([this] { m_stop = true; });

    // The preview's toolbar by the keys of this print: the PDF by the workstation's route and
    // the workbook copy beside it; "Opcije" goes back to the criteria, the list given up.
    m_pdf = toolButton(2);
    m_xls = addListOutputs([this] { ExportPdf(); }, [this] { SaveSpreadsheet(); });
    // The button arrives with the base window's own action. Passing null for receiver and slot
    // removes every connection of `triggered`, so that one press runs `ShowCriteria` alone and not
    // both.
    QAction *options = toolButton(3);
    QObject::disconnect(options, &QAction::triggered, nullptr, nullptr);
    connect(options, &QAction::triggered, this, &kd_i_osp::ShowCriteria);

    // The criteria's own behaviour.
    connect(cbox_par_tip, &QComboBox::currentIndexChanged, this,
            [this] { rangeTypeChanged(cbox_par_tip, tdbt_krit_par_od, tdbt_krit_par_do); });
    connect(cbox_kon_tip, &QComboBox::currentIndexChanged, this,
            [this] { rangeTypeChanged(cbox_kon_tip, tdbt_krit_kon_od, tdbt_krit_kon_do); });
    // Leaving the lower bound copies it into an empty upper one, so typing 120 and moving on
    // selects just partner 120. An upper bound already typed is kept.
    for (auto [from, to] : {std::pair{tdbt_krit_par_od, tdbt_krit_par_do},
                            std::pair{tdbt_krit_kon_od, tdbt_krit_kon_do}})
        onFocusLeft(from, [from, to] {
            if (to->text().isEmpty())
                to->setText(from->text());
        });
    for (QLineEdit *input : {tdbt_krit_par_od, tdbt_krit_par_do})
        masterdata::attachCodeInput(*this, input, [input] {
            // Under "Sve" the box is disabled and empty; a code picked into it then would
            // contradict the chosen kind of range.
            if (!input->isEnabled())
                return;
            // The box takes the focus before the register opens, so the user comes back to the
            // field being filled.
            input->setFocus();
            masterdata::pickCode(input, u"PART"_s, u"SELECT * FROM PART ORDER BY PART_SIF"_s,
                                 u"PART_SIF"_s);
        });
    // Both account boxes pick from the chart of accounts, limited to rows with `FKON_ANA` = 1.
    for (QLineEdit *input : {tdbt_krit_kon_od, tdbt_krit_kon_do})
        masterdata::attachCodeInput(*this, input, [input] {
            if (!input->isEnabled())
                return;
            input->setFocus();
            // The chart's table name is asked for at each pick and not when the window is made, so
            // the query follows whichever chart is current at that moment.
            masterdata::pickCode(input, u"FKON"_s,
                                 u"SELECT * FROM "_s + ledger::currentChartTableName() +
                                     u" WHERE FKON_ANA = 1 ORDER BY FKON_SIF"_s,
                                 u"FKON_SIF"_s);
        });
    // A choice made again in the list counts as its click too.
    connect(cbox_krit_otvdos, &QComboBox::currentIndexChanged, this, &kd_i_osp::openDueChanged);
    // `currentIndexChanged` stays silent when the same entry is chosen again, while `activated`
    // still fires. That matters when the window opens with "Dospjele stavke" already set: its date
    // box is hidden, and choosing the entry once more brings it out.
    connect(cbox_krit_otvdos, &QComboBox::activated, this, &kd_i_osp::openDueChanged);
    connect(chkb_krit_datrac, &QCheckBox::toggled, this, &kd_i_osp::periodTicked);
    connect(chkb_krit_isprac, &QCheckBox::toggled, this, &kd_i_osp::kindTicked);
    connect(chkb_krit_part_gru, &QCheckBox::toggled, this, &kd_i_osp::groupTicked);
    connect(chkb_krit_part_vrn, &QCheckBox::toggled, this, &kd_i_osp::vatTicked);

    // The handed-over values and the defaults.
    const bool foreignShown = app.settings.DcfgFinUdev == 1;
    // Hiding the list does not take it out of use: `criteria` still reads it, and the index 0 set
    // further down makes it answer "Domicilni iznosi".
    control(u"lbl_krit_valuta"_s)->setVisible(foreignShown);
    cbox_krit_valuta->setVisible(foreignShown);
    // Going through -1 makes sure the index really changes, since a combo box already at 0 would
    // emit nothing for 0 and `rangeTypeChanged` would not set up the boxes. That handler also
    // clears both boxes for -1, so the codes must be filled in after this. An empty partner means
    // "Sve", index 1.
    cbox_par_tip->setCurrentIndex(-1);
    cbox_par_tip->setCurrentIndex(partner.isEmpty() ? 1 : 0);
    tdbt_krit_par_od->setText(partner);
    tdbt_krit_par_do->setText(partner);
    // Without an account the list covers 1200 alone, as both ends of the range get the same
    // number.
    const QString wantedAccount = account.isEmpty() ? u"1200"_s : account;
    cbox_kon_tip->setCurrentIndex(-1);
    cbox_kon_tip->setCurrentIndex(0);
    tdbt_krit_kon_od->setText(wantedAccount);
    tdbt_krit_kon_do->setText(wantedAccount);
    // An invalid date handed over means today.
    const QDate day = asOf.isValid() ? asOf : QDate::currentDate();
    tdbd_krit_dan->setDate(day);
    // Turns the 1-based argument into an index and keeps strays inside the list: 1 gives 0, 2
    // gives 1, while 0 or less gives 0 and 5 gives 1. If the index changes, `openDueChanged` runs
    // at once and may show the due date, which is why that box is hidden again below.
    cbox_krit_otvdos->setCurrentIndex(std::clamp(mode - 1, 0, 1));
    cbox_krit_starac->setCurrentIndex(std::clamp(kind - 1, 0, 1));
    // Offered only once "Dospjele stavke" is chosen in the list.
    tdbd_krit_dval->setDate(day);
    // Also decides what `criteria` returns: a disabled box leaves `dueBy` unset, even when the
    // window was opened for due items.
    tdbd_krit_dval->setEnabled(false);
    tdbd_krit_dval->hide();
    cbox_krit_valuta->setCurrentIndex(0);
    cbox_krit_ispis_usmjerenje->setCurrentIndex(0);
    // The setting only picks the starting order, by name for 2 and by code for anything else; the
    // user can still change it.
    cbox_sort_vsp->setCurrentIndex(app.settings.DcfgTrgPartOrder == 2 ? 1 : 0);
    // Check boxes that start unticked emit no `toggled`, so the four handlers are called by hand
    // to bring their lists and dates into the matching empty, disabled state.
    vatTicked();
    groupTicked();
    kindTicked();
    periodTicked();

    // Stored in the shared application state and handed to both the selection and the build, so
    // the two work with the same option. It is -1 when the working year has an opening balance and
    // 0 when not; if the database does not open, the earlier value remains.
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
        app.OpenItemsOption = ledger::sy_ufin::HasOpeningBalance(*db, workingYear()) ? -1 : 0;
    // Comes last because it uses `m_pdf` and `m_xls`, which are set only once the toolbar is
    // arranged.
    setDocumentState(false);
}

// Opens the window modally behind a gate that carries the module name and the check of the tables.
// The arguments are passed on in the constructor's own order, so a change to one signature has to
// be made in the other.
void kd_i_osp::Form_Init(const QString &partner, const QString &account, const QDate &asOf,
                         int mode, int kind, QWidget *parent)
{
    common::FormGate gate;
    gate.module = OspModule;
    gate.ensureTables = [] {
        return masterdata::ensureMemberTables(
            {u"TABLE102"_s, u"TABLE103"_s, u"TABLE202"_s, u"TABLE204"_s}, true);
    };
    common::openModalForm<kd_i_osp>(gate, partner, account, asOf, mode, kind, parent);
}

// Only the first activation shows the criteria. Without the flag, coming back to the window later
// would call `ShowCriteria` again and throw away the finished list.
void kd_i_osp::onActivate()
{
    PrintWindow::onActivate();
    if (m_activated)
        return;
    m_activated = true;
    ShowCriteria();
}

void kd_i_osp::onCancel()
{
    // The window stays while the list is built: it only asks the run to stop.
    if (m_running) {
        // Nothing ends here yet: the flag is read when the build next asks `keepGoing`.
        m_stop = true;
        return;
    }
    PrintWindow::onCancel();
}

// The one place that decides which outputs can be used, depending on whether a document stands in
// the preview. The workbook button also needs `OptIspisCreateXls`, as without it there is no file
// to copy.
void kd_i_osp::setDocumentState(bool document)
{
    m_pdf->setEnabled(document);
    toolButton(4)->setEnabled(document);
    m_xls->setEnabled(document && core::app().options.OptIspisCreateXls != 0);
}

// Besides showing the criteria this gives up the current list, so printing again means another "U
// redu". The criteria themselves keep their values.
void kd_i_osp::ShowCriteria()
{
    // Events are handled during a run, so "Opcije" can arrive in the middle of one; clearing the
    // document then would take it from under the code still filling it.
    if (m_running)
        return;
    clearDocument();
    setDocumentState(false);
    showCriteria();
    control<QTabWidget>(u"tabone_vsp"_s)->setCurrentIndex(0);
    // Every partner: the criteria start at the kind of range.
    (tdbt_krit_par_od->isEnabled() ? static_cast<QWidget *>(tdbt_krit_par_od) : cbox_par_tip)
        ->setFocus();
}

// Shared by the partner and the account row. Anything but index 0, the passing -1 of the
// constructor included, counts as no range: the bounds are emptied so that no old code stays
// behind in a disabled box.
void kd_i_osp::rangeTypeChanged(QComboBox *type, QLineEdit *from, QLineEdit *to)
{
    const bool range = type->currentIndex() == 0;
    if (!range) {
        from->clear();
        to->clear();
    }
    setCriterionUsable(from, range);
    setCriterionUsable(to, range);
}

// The due date is enabled and shown together, and the enabled state is the one `criteria` goes by.
void kd_i_osp::openDueChanged()
{
    const bool due = cbox_krit_otvdos->currentIndex() == 1;
    tdbd_krit_dval->setEnabled(due);
    tdbd_krit_dval->setVisible(due);
}

// Ticking offers the whole working year, for 2024 from 1.1.2024 to 31.12.2024, and overwrites
// dates typed before. Unticking sets invalid dates. `QDate` has no year 0, so without a working
// year the two dates are invalid even when ticked.
void kd_i_osp::periodTicked()
{
    const bool ticked = chkb_krit_datrac->isChecked();
    const int year = workingYear();
    tdbd_krit_datrac_od->setDate(ticked ? QDate(year, 1, 1) : QDate());
    tdbd_krit_datrac_do->setDate(ticked ? QDate(year, 12, 31) : QDate());
    tdbd_krit_datrac_od->setEnabled(ticked);
    tdbd_krit_datrac_do->setEnabled(ticked);
}

// The list is filled anew on each change, and the database is asked only when the box is ticked.
// "<Sve>" goes in first, so the list has an entry to stand on even if the database does not open.
void kd_i_osp::kindTicked()
{
    const bool ticked = chkb_krit_isprac->isChecked();
    cbox_krit_isprac->clear();
    cbox_krit_isprac->addItem(AllKinds);
    if (ticked)
        if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
            cbox_krit_isprac->addItems(ledgerDocumentKinds(*db));
    cbox_krit_isprac->setCurrentIndex(0);
    control(u"lbl_krit_isprac"_s)->setEnabled(ticked);
    cbox_krit_isprac->setEnabled(ticked);
}

// Unlike the document kinds, the groups have no entry for all of them. The list starts with
// nothing chosen, so a tick alone gives `criteria` the filter with an empty group.
void kd_i_osp::groupTicked()
{
    const bool ticked = chkb_krit_part_gru->isChecked();
    cbox_krit_part_gru->clear();
    if (ticked)
        if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
            cbox_krit_part_gru->addItems(PartnerGroups(*db, true));
    cbox_krit_part_gru->setCurrentIndex(-1);
    control(u"lbl_krit_part_gru"_s)->setEnabled(ticked);
    cbox_krit_part_gru->setEnabled(ticked);
}

// These entries come from a code list and need no database. `criteria` hands over the position in
// the list as `vatStatus`, so the rows must stay in the order of the array; with nothing chosen
// the position is -1.
void kd_i_osp::vatTicked()
{
    const bool ticked = chkb_krit_part_vrn->isChecked();
    cbox_krit_part_vrn->clear();
    if (ticked) {
        const codelists::CodeListArray list = codelists::sy_array::VatStatusList();
        // The bounds are asked of the array, so the loop does not assume whether its rows start at
        // 0 or 1, and it includes the upper one.
        for (int row = list.lowerBound(1); row <= list.upperBound(1); ++row)
            cbox_krit_part_vrn->addItem(list.text(row));
    }
    cbox_krit_part_vrn->setCurrentIndex(-1);
    control(u"lbl_krit_part_vrn"_s)->setEnabled(ticked);
    cbox_krit_part_vrn->setEnabled(ticked);
}

// Takes a snapshot of the controls without checking it; `cmdb_uredu_Click` does that. Values
// belonging to an unticked filter are copied as well, so whoever reads the result must look at the
// filter's flag first.
OpenItemsListCriteria kd_i_osp::criteria() const
{
    OpenItemsListCriteria c;
    c.partnerRange = cbox_par_tip->currentIndex() == 0;
    c.partnerFrom = tdbt_krit_par_od->text();
    c.partnerTo = tdbt_krit_par_do->text();
    c.accountRange = cbox_kon_tip->currentIndex() == 0;
    c.accountFrom = tdbt_krit_kon_od->text();
    c.accountTo = tdbt_krit_kon_do->text();
    c.asOf = tdbd_krit_dan->date();
    // Back from index to the 1-based mode the constructor was given: index 1 becomes 2, and
    // everything else, no choice included, becomes 1. The kind of item below follows the same
    // rule.
    c.openDueMode = cbox_krit_otvdos->currentIndex() == 1 ? 2 : 1;
    c.itemKind = cbox_krit_starac->currentIndex() == 1 ? 2 : 1;
    if (tdbd_krit_dval->isEnabled())
        c.dueBy = tdbd_krit_dval->date();
    // The cast relies on the enumeration having the same order as the list, from 0 to 2. The clamp
    // turns -1, no choice, into 0.
    c.amounts = OpenItemsAmounts(std::clamp(cbox_krit_valuta->currentIndex(), 0, 2));
    c.vatFilter = chkb_krit_part_vrn->isChecked();
    c.vatStatus = cbox_krit_part_vrn->currentIndex();
    c.vatText = cbox_krit_part_vrn->currentText();
    c.groupFilter = chkb_krit_part_gru->isChecked();
    c.group = cbox_krit_part_gru->currentText();
    c.kindFilter = chkb_krit_isprac->isChecked();
    // With "<Sve>" the kind stays empty even though the filter is ticked, so the pair of a set
    // `kindFilter` and an empty `documentKind` means every kind.
    if (cbox_krit_isprac->currentText() != AllKinds)
        c.documentKind = cbox_krit_isprac->currentText();
    c.partnerPerPage = chkb_krit_par_ns->isChecked();
    c.landscape = cbox_krit_ispis_usmjerenje->currentIndex() == 1;
    c.invoicePeriod = chkb_krit_datrac->isChecked();
    c.invoiceFrom = tdbd_krit_datrac_od->date();
    c.invoiceTo = tdbd_krit_datrac_do->date();
    c.sortByName = cbox_sort_vsp->currentIndex() == 1;
    return c;
}

// The criteria are read once, and that same copy is checked and then used. `m_selected` is
// replaced only after the check passes, so a refused entry leaves the last accepted criteria as
// they were.
void kd_i_osp::cmdb_uredu_Click()
{
    if (m_running)
        return;
    const OpenItemsListCriteria wanted = criteria();
    if (const core::Validation problem = validateOpenItemsList(wanted)) {
        showProblem(*problem);
        return;
    }
    m_selected = wanted;
    if (SelectPartners())
        BuildList();
}

// True only when `m_selection` holds at least one partner, which is what `BuildList` needs. A
// failure is reported and an empty result gets a message, and both give false.
bool kd_i_osp::SelectPartners()
{
    // The progress bar and its label lie on the first tab, so it is brought forward before the
    // work starts.
    control<QTabWidget>(u"tabone_vsp"_s)->setCurrentIndex(0);
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return false;
    // The busy pointer lives inside the lambda, so it is gone before a failure report or the
    // message about no partners waits for the user.
    core::Result<OpenItemsListSelection> selected = [&] {
        common::BusyPointer busy;
        return selectOpenItemsPartners(*db, m_selected, ledger::OpenItemsSettings::current(),
                                       core::app().OpenItemsOption);
    }();
    if (!selected) {
        report(selected.failure(), u"SelectPartners"_s);
        return false;
    }
    m_selection = std::move(selected.value());
    if (m_selection.empty()) {
        core::app().MessageService->MsgBox(u"Nema slogova koji zadovoljavaju kriterije!"_s, 48,
                                           core::programTitle());
        ShowCriteria();
        return false;
    }
    return true;
}

// Works from the stored `m_selected` and `m_selection` and not from the controls, which lets
// `rebuildDocument` repeat the same list. The steps are the old work file removed, the run with
// its progress, the workbook written, and the preview shown with its outputs turned on.
void kd_i_osp::BuildList()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db || m_selection.empty())
        return;
    core::AppServices &app = core::app();
    // Both amounts need the width of the landscape page: the run turns the orientation list,
    // which then stays on "Vodoravno" for the runs after it.
    if (m_selected.amounts == OpenItemsAmounts::Both) {
        // The stored criteria have to be changed along with the list, because the build reads
        // `m_selected`, which was filled before this point.
        cbox_krit_ispis_usmjerenje->setCurrentIndex(1);
        m_selected.landscape = true;
    }
    const bool workbook = app.options.OptIspisCreateXls == 1;
    const QString workFile = company::CompanyListWorkFile(app.programFolder);
    // Each run starts a new work file; one that cannot be written leaves none behind.
    if (workbook) {
        // The file is looked up without regard to letter case, so a work file stored under another
        // spelling is removed too where the file system tells the two apart.
        const QFileInfo info(workFile);
        QFile::remove(core::findFileCaseBlind(info.absolutePath(), info.fileName()));
    }

    // A stop left over from an earlier run would end this one at its first `keepGoing`. Both flags
    // are set before the build, since that is when the first events can come in.
    m_stop = false;
    m_running = true;
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    label_progressbar->clear();
    label_progressbar->show();
    const OpenItemsListLook look{
        .header = report::MakeReportHeader(QString(), report::CurrentReportCompany()),
        .footer = report::MakeReportFooter(QString()),
        .homeCurrency = app.settings.DcfgVal.trimmed(),
        .customerProfile = app.settings.DcfgKor,
        .workbook = workbook,
    };
    const OpenItemsListHooks hooks{
        .partnerStarts =
            [this](int partner, int partners) {
                // Partner 3 of 8 is 37.5 percent, rounded to 38, and the label reads "3/8". The
                // factor 100.0 keeps the division out of whole numbers, where 3 / 8 would be 0.
                ProgressBar1->setValue(int(std::lround(partner * 100.0 / partners)));
                label_progressbar->setText(QString::number(partner) + u'/' +
                                           QString::number(partners));
            },
        .keepGoing =
            [this] {
                // Without this call the window would get neither Esc nor "Odustani" during the
                // run, and the progress bar would not be redrawn. The events come first, so a stop
                // asked for just now already counts in the answer.
                QCoreApplication::processEvents();
                return !m_stop;
            },
    };
    setUpPage({720, 720, 720, 720});
    core::Result<OpenItemsListOutcome> built = [&] {
        common::BusyPointer busy;
        return buildOpenItemsList(document(), *db, m_selected, m_selection,
                                  ledger::OpenItemsSettings::current(), app.OpenItemsOption, look,
                                  hooks);
    }();
    ProgressBar1->hide();
    label_progressbar->hide();
    // Must be cleared before the failure branch, because `ShowCriteria` returns at once while a
    // run is on and the user would be left without the criteria.
    m_running = false;
    if (!built) {
        report(built.failure(), u"BuildList"_s);
        ShowCriteria();
        return;
    }
    // The work file is the print's own: a failure to write it reaches the error log only.
    if (workbook)
        report(writeOpenItemsWorkbook(workFile, m_selected.amounts, built.value().sheet),
               u"BuildList"_s);
    showPreview();
    preview()->refresh();
    // The outputs are turned on only here, after a build that succeeded; a failed one has left
    // through `ShowCriteria`, which turns them off.
    setDocumentState(true);
}

// Repeats the list from the stored criteria and selection, without choosing the partners again.
// With the criteria on screen there is no list to renew, and during a run a second build would
// write into the same document.
void kd_i_osp::rebuildDocument()
{
    if (!criteriaShown() && !m_running)
        BuildList();
}

// The report code goes along so that the export is made for this report.
void kd_i_osp::ExportPdf()
{
    report::ExportPdfByOption(*preview(), OspReportCode);
}

void kd_i_osp::SaveSpreadsheet()
{
    // The work file belongs to a finished list: with the criteria shown there is none on screen,
    // and during a run the file has been removed and not yet written again.
    if (criteriaShown() || m_running)
        return;
    company::SaveListWorkbookAs(this, u"OtvoreneStavke"_s, u"SaveSpreadsheet"_s, OspModule);
}

} // namespace zorvu::partners
