/*
 * Lets the user choose between the whole week and single days, then builds the planner's report
 * from that choice. The constructor turns the week's records into print rows and works out the
 * Monday, so later builds need neither the recordset nor the original date. Activation brings up
 * the criteria, and confirming them opens the preview and fills the document. A rebuild asked for
 * by the base window takes the same path and reads the options afresh.
 */
#include "sy_rokovnik_print.h"

#include <admin/engine/planner.h>

#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>

#include <common/engine/userrights.h>
#include <common/forms/formbuilder.h>
#include <common/forms/formlayout.h>

#include <core/engine/recordset.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

const QString Module = u"sy_rokovnik_print"_s;

const common::FormLayout &plannerPrintLayout()
{
    using K = common::LayoutKind;
    // The two option buttons are missing here because the constructor adds them itself. The day
    // boxes step 300 twips: day 1 stands at 840 and day 7 at 2640, ending at 2925 within the
    // frame's 3000. Their list order starts at 3, leaving the first places to the options.
    static const common::FormLayout layout = [] {
        const QString frame = u"tabone_frame0"_s;
        // clang-format off
        common::FormLayout l{0, 0, {
            {.kind = K::Frame, .name = u"tabone_vsp"_s, .caption = u"&Filter"_s, .left = 120, .top = 120, .width = 5400, .height = 3400},
            {.kind = K::Frame, .name = frame, .left = 60, .top = 300, .width = 5280, .height = 3000, .parent = u"tabone_vsp"_s},
            {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 5700, .top = 240, .width = 1100, .height = 350},
            {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 5700, .top = 660, .width = 1100, .height = 350},
        }};
        // clang-format on
        for (int day = 1; day <= PlannerDays; ++day)
            l.controls.push_back({.kind = K::CheckBox,
                                  .name = u"chkb_krit_dan_%1"_s.arg(day),
                                  .left = 600,
                                  .top = 840 + (day - 1) * 300,
                                  .width = 2400,
                                  .height = 285,
                                  .parent = frame,
                                  .listOrder = day + 2});
        return l;
    }();
    return layout;
}

} // namespace

sy_rokovnik_print::sy_rokovnik_print(const QDate &date, const core::Recordset &week,
                                     QWidget *parent)
    : PrintWindow({.name = Module,
                   .caption = u"Rokovnik - ispis"_s,
                   .placement = common::FormPlacement::CenterTop},
                  PlannerPrintReportCode, parent)
    , m_monday(plannerMonday(date))
    , m_rows(plannerPrintRows(week))
{
    buildLayout(plannerPrintLayout());
    QWidget *frame = control(u"tabone_frame0"_s);
    common::FormBuilder builder(this);
    m_wholeWeek = builder.add<QRadioButton>(u"optb_krit_tjedan"_s, 180, 120, 4900, 285, frame,
                                            u"Ispši rokovnik za cijeli tjedan"_s);
    m_byDays = builder.add<QRadioButton>(u"optb_krit_dan"_s, 180, 480, 4900, 285, frame,
                                         u"Ispiši rokovnik po danima"_s);
    listControls({m_wholeWeek, m_byDays});
    const std::array<QString, 7> captions = plannerDayCaptions(m_monday);
    for (int day = 1; day <= PlannerDays; ++day) {
        // Control names count days from 1, the arrays from 0. Both arrays hold seven entries, so
        // PlannerDays must not exceed that.
        m_days[size_t(day - 1)] = control<QCheckBox>(u"chkb_krit_dan_%1"_s.arg(day));
        m_days[size_t(day - 1)]->setText(captions[size_t(day - 1)]);
        // Disabled by hand, because checking the whole-week option below does not toggle the
        // by-days option, which is already off, and so the handler does not run at the start.
        m_days[size_t(day - 1)]->setEnabled(false);
    }
    // Listening to one option is enough: choosing the other unchecks it, which toggles it as well.
    // The ticks themselves are kept while the boxes are disabled.
    connect(m_byDays, &QRadioButton::toggled, this, [this](bool byDays) {
        for (QCheckBox *box : m_days)
            box->setEnabled(byDays);
    });
    m_wholeWeek->setChecked(true);
    attachCriteria(control(u"tabone_vsp"_s), control<QPushButton>(u"cmdb_uredu"_s),
                   control<QPushButton>(u"cmdb_odustani"_s));
    core::sy_util::SizePrintWindow(this);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void sy_rokovnik_print::Form_Init(const QDate &date, const core::Recordset &week, QWidget *parent)
{
    const common::FormGate gate{
        .module = Module,
        .right = [] { return common::sy_util::CheckAccessRight(QString()); },
        .checkAccess = false,
    };
    // The arguments after the gate are those of the constructor. The call is modal, and the week
    // is needed just while the window is being constructed.
    common::openModalForm<sy_rokovnik_print>(gate, date, week, parent);
}

void sy_rokovnik_print::onActivate()
{
    PrintWindow::onActivate();
    // Comes after the base window's own activation, so that the user meets the criteria first and
    // not a preview that has not been built.
    showCriteria();
}

void sy_rokovnik_print::cmdb_uredu_Click()
{
    // The preview is brought up before the document is filled; the Enter-style confirmation in
    // onOk() comes through here too.
    showPreview();
    BuildDocument();
}

void sy_rokovnik_print::BuildDocument()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpPage({720, 720, 720, 720});
    report::ReportDocument &doc = document();
    // Header and footer are made anew on each build, so the header follows the company current at
    // that moment.
    doc.setHeader(report::MakeReportHeader(PlannerPrintReportCode, report::CurrentReportCompany()));
    doc.setFooter(report::MakeReportFooter(PlannerPrintReportCode));
    doc.setHeaderFontSize(8);
    doc.setFontSize(10);
    // Index 0 is the first day box, matching m_days.
    std::array<bool, 7> days{};
    for (int day = 0; day < PlannerDays; ++day)
        days[size_t(day)] = m_days[size_t(day)]->isChecked();
    // Disabled boxes can still be ticked from an earlier choice, so the whole-week flag is passed
    // beside the day flags and they cannot stand for the choice alone.
    BuildPlannerPrint(doc, m_monday, m_rows, m_wholeWeek->isChecked(), days);
    QApplication::restoreOverrideCursor();
}

} // namespace zorvu::admin
