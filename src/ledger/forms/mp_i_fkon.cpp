/*
 * Prints the chart of accounts from a window with a criteria panel and a preview. Pressing OK
 * turns the controls into one ChartPrintCriteria, opens the matching rows in m_rows and, once that
 * has succeeded, keeps the criteria in m_selected. BuildDocument works from these two members and
 * not from the controls, so the selection has to be opened before it runs, and later changes in
 * the panel do not reach the document until OK is pressed again.
 */
#include "mp_i_fkon.h"

#include <ledger/engine/chartofaccounts.h>

#include <masterdata/forms/registerlist.h>

#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>

#include <common/engine/userrights.h>
#include <common/forms/formlayout.h>

#include <core/engine/appservices.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

// Used both as the form name and as the module of the gate, so the two cannot drift apart.
const QString Module = u"mp_i_fkon"_s;
const QString ReportCode = u"IZV100162"_s;

// The outer frame holds the inner one, which holds the criteria, and a parent is listed before its
// children. The combo box caption gives its entries in order, and the constructor relies on that
// order: index 0 is the range "Od/Do", index 1 is "Sve". The two buttons have no parent and start
// at 7600, just right of the outer frame, which ends at 120 + 7335 = 7455.
const common::FormLayout &criteriaLayout()
{
    using K = common::LayoutKind;
    const QString frame = u"tabone_frame0"_s;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Frame, .name = u"tabone_vsp"_s, .caption = u"&Filter"_s, .left = 120, .top = 120, .width = 7335, .height = 2400},
        {.kind = K::Frame, .name = frame, .left = 60, .top = 300, .width = 7215, .height = 2000, .parent = u"tabone_vsp"_s},
        {.kind = K::Label, .name = u"lbl_krit_filter"_s, .caption = u"Filter"_s, .left = 240, .top = 360, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_tip"_s, .caption = u"Tip"_s, .left = 2520, .top = 360, .width = 1215, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_od"_s, .caption = u"Od"_s, .left = 3780, .top = 360, .width = 1575, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_do"_s, .caption = u"Do"_s, .left = 5400, .top = 360, .width = 1575, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_fkon"_s, .caption = u"Za brojeve konta:"_s, .left = 240, .top = 825, .width = 2235, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_fkon_tip"_s, .caption = u"Od/Do|Sve"_s, .left = 2520, .top = 825, .width = 1215, .height = 315, .parent = frame, .listOrder = 1},
        {.kind = K::TextBox, .name = u"tdbt_krit_fkon_od"_s, .left = 3780, .top = 825, .width = 1575, .height = 315, .parent = frame, .listOrder = 2},
        {.kind = K::TextBox, .name = u"tdbt_krit_fkon_do"_s, .left = 5400, .top = 825, .width = 1575, .height = 315, .parent = frame, .listOrder = 3},
        {.kind = K::CheckBox, .name = u"chkb_krit_krnns"_s, .caption = u"Ispis razreda na novoj strani?:"_s, .left = 240, .top = 1250, .width = 4500, .height = 315, .parent = frame},
        {.kind = K::CheckBox, .name = u"chkb_krit_ink"_s, .caption = u"Ispis neaktivnih konta?:"_s, .left = 240, .top = 1600, .width = 4500, .height = 315, .parent = frame},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 7600, .top = 240, .width = 1100, .height = 350},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 7600, .top = 660, .width = 1100, .height = 350},
    }};
    // clang-format on
    return layout;
}

} // namespace

mp_i_fkon::mp_i_fkon(QWidget *parent)
    : PrintWindow({.name = Module,
                   .caption = u"Kontni plan - ispis"_s,
                   .placement = common::FormPlacement::CenterTop},
                  ReportCode, parent)
{
    // The controls come into being here, so the look-ups by name below have to follow it.
    buildLayout(criteriaLayout());
    cbox_fkon_tip = control<QComboBox>(u"cbox_fkon_tip"_s);
    tdbt_krit_fkon_od = control<QLineEdit>(u"tdbt_krit_fkon_od"_s);
    tdbt_krit_fkon_do = control<QLineEdit>(u"tdbt_krit_fkon_do"_s);
    // A bound cannot be typed longer than an account number.
    for (QLineEdit *bound : {tdbt_krit_fkon_od, tdbt_krit_fkon_do})
        bound->setMaxLength(AccountNumberWidth);
    chkb_krit_krnns = control<QCheckBox>(u"chkb_krit_krnns"_s);
    chkb_krit_ink = control<QCheckBox>(u"chkb_krit_ink"_s);
    attachCriteria(control(u"tabone_vsp"_s), control<QPushButton>(u"cmdb_uredu"_s),
                   control<QPushButton>(u"cmdb_odustani"_s));
    // Without application services the header colour falls back to 0, so the window can be built
    // without them.
    paintCriteriaHeaders(
        {u"lbl_krit_filter"_s, u"lbl_krit_tip"_s, u"lbl_krit_od"_s, u"lbl_krit_do"_s},
        core::AppServices::exists() ? core::app().UiColor1 : 0);
    core::sy_util::SizePrintWindow(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    // Index 0 means a range. Any other index, the empty -1 included, clears both bounds as well as
    // disabling them, because criteria() reads the boxes whether or not they are enabled and a
    // leftover number would still narrow the list.
    connect(cbox_fkon_tip, &QComboBox::currentIndexChanged, this, [this](int index) {
        const bool range = index == 0;
        if (!range) {
            tdbt_krit_fkon_od->clear();
            tdbt_krit_fkon_do->clear();
        }
        setCriterionUsable(tdbt_krit_fkon_od, range);
        setCriterionUsable(tdbt_krit_fkon_do, range);
    });
    // The signal fires only when the index really changes, so passing through -1 makes sure that
    // the step to 1 runs the handler connected above. The window thus starts on "Sve" with both
    // bounds empty and disabled.
    cbox_fkon_tip->setCurrentIndex(-1);
    cbox_fkon_tip->setCurrentIndex(1);
    chkb_krit_krnns->setChecked(true);
    chkb_krit_ink->setChecked(true);
}

// Sets the module and the table check of the gate and leaves its other members at their defaults.
int mp_i_fkon::Form_Init(QWidget *parent)
{
    common::FormGate gate;
    gate.module = Module;
    gate.ensureTables = [] { return masterdata::ensureMemberTables({u"TABLE102"_s}); };
    return common::openModalForm<mp_i_fkon>(gate, parent);
}

void mp_i_fkon::onActivate()
{
    PrintWindow::onActivate();
    showCriteria();
    // Under "Sve", the starting choice, the lower bound is disabled, so the focus is left where it
    // is.
    if (tdbt_krit_fkon_od->isEnabled())
        tdbt_krit_fkon_od->setFocus();
}

// The bounds are passed on as typed, without trimming or padding. The combo box itself is not part
// of the result: "Sve" shows up as two empty bounds.
ChartPrintCriteria mp_i_fkon::criteria() const
{
    return {.lower = tdbt_krit_fkon_od->text(),
            .upper = tdbt_krit_fkon_do->text(),
            .classOnNewPage = chkb_krit_krnns->isChecked(),
            .includeInactive = chkb_krit_ink->isChecked()};
}

void mp_i_fkon::cmdb_uredu_Click()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    // Read once, so the rows selected and the document built from them share the same criteria.
    const ChartPrintCriteria wanted = criteria();
    const core::Status opened = openChartSelection(m_rows, *db, currentChartTableName(), wanted);
    if (!opened) {
        report(opened, u"cmdb_uredu_Click"_s);
        return;
    }
    // Set only after the rows have been opened, so a failed selection leaves the earlier criteria
    // in place. The preview and the document come last, since BuildDocument reads both members.
    m_selected = wanted;
    showPreview();
    BuildDocument();
}

void mp_i_fkon::BuildDocument()
{
    // Override cursors stack in Qt, so this call needs the matching restore at the end. An early
    // return added in between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpPage({720, 720, 720, 720});
    setGeneratingLook(u"Kreiranje liste u toku ..."_s, false);
    // The flag is true only for customer profile 26. The test for application services comes
    // first, so app() is not called when there are none and the flag is then false.
    buildChartPrint(document(), m_rows, m_selected,
                    core::AppServices::exists() && core::app().settings.DcfgKor == 26,
                    report::CurrentReportCompany());
    QApplication::restoreOverrideCursor();
}

} // namespace zorvu::ledger
