/*
 * Asks for one cash desk and a date range, then prints that desk's journal. cmdb_uredu_Click
 * checks the inputs and keeps them in m_selected; RunPrint reads the slips by that copy, so a
 * rebuild repeats the accepted criteria, not what has since been typed. The rows PrintCashJournal
 * returns then feed the workbook, when the option asks for one. The output buttons follow the
 * state through setReady: off while the criteria are up, on after a print.
 */
#include "fb_i_dne.h"

#include <company/engine/companylistprint.h>
#include <company/forms/sylibfrmcompanyprint.h>

#include <masterdata/forms/codeinput.h>
#include <masterdata/forms/registerlist.h>

#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>

#include <common/engine/userrights.h>
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclsdatabase.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

const QString JournalModule = u"fb_i_dne"_s;
const QString JournalReportCode = u"IZV100662"_s;

// Built on the first call and shared by later windows. The constructor finds its controls by the
// names given here, so a renamed entry must be renamed there too. Entries with a parent are placed
// from the frame's corner: top 540 lies inside a frame that itself starts at 720.
const common::FormLayout &journalCriteriaLayout()
{
    using K = common::LayoutKind;
    const QString frame = u"fram_krit"_s;
    // clang-format off
    static const common::FormLayout layout{0, 0, {
        {.kind = K::Frame, .name = frame, .left = 120, .top = 720, .width = 7215, .height = 1380},
        {.kind = K::Label, .name = u"lbl_krit_filter"_s, .caption = u"Filter"_s, .left = 120, .top = 120, .width = 2355, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_tip"_s, .caption = u"Tip"_s, .left = 2520, .top = 120, .width = 1215, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_od"_s, .caption = u"Od"_s, .left = 3780, .top = 120, .width = 1575, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_do"_s, .caption = u"Do"_s, .left = 5400, .top = 120, .width = 1575, .height = 315, .parent = frame},
        {.kind = K::Label, .name = u"lbl_krit_fbl"_s, .caption = u"Za blagajnu:"_s, .left = 120, .top = 540, .width = 2355, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_fbl_tip"_s, .caption = u"="_s, .left = 2520, .top = 540, .width = 1215, .height = 315, .parent = frame},
        {.kind = K::TextBox, .name = u"tdbt_krit_fbl"_s, .left = 3780, .top = 540, .width = 1575, .height = 315, .parent = frame, .listOrder = 1},
        {.kind = K::Label, .name = u"lbl_krit_raz"_s, .caption = u"Za razdoblje:"_s, .left = 120, .top = 900, .width = 2355, .height = 315, .parent = frame},
        {.kind = K::ComboBox, .name = u"cbox_tip_raz"_s, .left = 2520, .top = 900, .width = 1215, .height = 315, .parent = frame},
        {.kind = K::DateInput, .name = u"tdbd_krit_raz_od"_s, .left = 3780, .top = 900, .width = 1575, .height = 315, .parent = frame, .listOrder = 2},
        {.kind = K::DateInput, .name = u"tdbd_krit_raz_do"_s, .left = 5400, .top = 900, .width = 1575, .height = 315, .parent = frame, .listOrder = 3},
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 7455, .top = 720, .width = 1100, .height = 350, .listOrder = 4},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 7455, .top = 1140, .width = 1100, .height = 350},
    }};
    // clang-format on
    return layout;
}

} // namespace

fb_i_dne::fb_i_dne(QWidget *parent)
    : CashDeskPrintWindow({.name = JournalModule,
                           .caption = u"Blagajnički dnevnik"_s,
                           .placement = common::FormPlacement::None},
                          JournalReportCode, true, parent)
{
    // Must come before the control() calls below, which look up what the layout created.
    buildLayout(journalCriteriaLayout());
    tdbt_krit_fbl = control<QLineEdit>(u"tdbt_krit_fbl"_s);
    cbox_tip_raz = control<QComboBox>(u"cbox_tip_raz"_s);
    tdbd_krit_raz_od = control<common::DateInput>(u"tdbd_krit_raz_od"_s);
    tdbd_krit_raz_do = control<common::DateInput>(u"tdbd_krit_raz_do"_s);
    // The comparison offers "=" alone, since a journal covers exactly one desk.
    control(u"cbox_fbl_tip"_s)->setEnabled(false);
    tdbt_krit_fbl->setMaxLength(3);
    attachCriteria(control(u"fram_krit"_s), control<QPushButton>(u"cmdb_uredu"_s),
                   control<QPushButton>(u"cmdb_odustani"_s));
    paintCriteriaHeaders(
        {u"lbl_krit_filter"_s, u"lbl_krit_tip"_s, u"lbl_krit_od"_s, u"lbl_krit_do"_s},
        core::app().UiColor1);
    masterdata::attachCodeInput(*this, tdbt_krit_fbl, [this] {
        masterdata::pickCode(tdbt_krit_fbl, u"DFBL"_s, u"SELECT * FROM DFBL ORDER BY DFBL_SIF"_s,
                             u"DFBL_SIF"_s);
    });

    // Without a database the desk input starts empty and the window still opens.
    if (core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase())
        tdbt_krit_fbl->setText(firstJournalDesk(*db));
    // The free range takes index 0, so that each month's index equals its number; periodChanged
    // relies on this. For 2024 the entry at index 3 reads "03/2024".
    cbox_tip_raz->addItem(u"Od/Do"_s);
    for (int month = 1; month <= 12; ++month)
        cbox_tip_raz->addItem(u"%1/%2"_s.arg(month, 2, 10, QChar(u'0')).arg(year()));
    cbox_tip_raz->setCurrentIndex(0);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so filling the box in
    // code never touches the dates.
    connect(cbox_tip_raz, &QComboBox::activated, this, &fb_i_dne::periodChanged);
    tdbd_krit_raz_od->setDate(QDate(year(), 1, 1));
    tdbd_krit_raz_do->setDate(QDate(year(), 12, 31));
    setReady(false);
}

void fb_i_dne::Form_Init(QWidget *parent)
{
    common::FormGate gate;
    gate.module = JournalModule;
    gate.ensureTables = [] {
        return masterdata::ensureMemberTables({u"TABLE114"_s, u"TABLE221"_s}, true);
    };
    common::openModalForm<fb_i_dne>(gate, parent);
}

// Gives 0 when no company is open, and also when its year text is not a number, as toInt does.
int fb_i_dne::year() const
{
    return core::app().CurrentCompany ? core::app().CurrentCompany->CompanyGod.toInt() : 0;
}

// Runs on a return from another window too, through onReturn. Each time the criteria come back and
// the output buttons go off until the next print.
void fb_i_dne::onActivate()
{
    CashDeskPrintWindow::onActivate();
    showCriteria();
    setReady(false);
    if (tdbt_krit_fbl->isEnabled())
        tdbt_krit_fbl->setFocus();
}

void fb_i_dne::setReady(bool ready)
{
    pdfButton()->setEnabled(ready);
    toolButton(4)->setEnabled(ready);
    workbookButton()->setEnabled(ready && core::app().options.OptIspisCreateXls != 0);
}

// Index 0, the free range, leaves the dates as they are for the user to edit. A month sets both
// bounds: index 2 in 2024 gives 1 to 29 February, as daysInMonth knows leap years.
void fb_i_dne::periodChanged(int index)
{
    if (index < 1 || index > 12)
        return;
    const QDate first(year(), index, 1);
    tdbd_krit_raz_od->setDate(first);
    tdbd_krit_raz_do->setDate(QDate(year(), index, first.daysInMonth()));
}

void fb_i_dne::cmdb_uredu_Click()
{
    const JournalCriteria wanted{.desk = tdbt_krit_fbl->text(),
                                 .from = tdbd_krit_raz_od->date(),
                                 .to = tdbd_krit_raz_do->date()};
    // A validation that holds a value is a problem. Leaving here keeps m_selected as it was, so
    // refused input never replaces the criteria of the last accepted print.
    if (const core::Validation problem = validateCashJournal(wanted)) {
        showProblem(*problem);
        return;
    }
    m_selected = wanted;
    showPreview();
    RunPrint();
}

void fb_i_dne::RunPrint()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    if (!db)
        return;
    const core::AppServices &app = core::app();
    // Qt stacks override cursors, so this call needs its one restore below; a return added between
    // the two would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto slips = readJournalSlips(*db, year(), m_selected);
    setUpPage({720, 720, 720, 720});
    report::ReportDocument &doc = document();
    doc.setHeader(report::MakeReportHeader(QString(), report::CurrentReportCompany()));
    doc.setFooter(report::MakeReportFooter(QString()));
    doc.setHeaderFontSize(8);
    doc.setFontSize(10);
    // Starts as a successful empty result, so after a failed read the rows hold no failure of
    // their own and the slips' failure is the one reported below.
    core::Result<std::vector<JournalSheetRow>> rows = std::vector<JournalSheetRow>{};
    if (slips) {
        rows = PrintCashJournal(
            doc, slips.value(), m_selected, lookUpJournalDesk(*db, m_selected.desk), year(),
            app.options.OptIspisBorderDetails, app.options.OptIspisBorderHeader);
    } else {
        // After a failed read the document is still opened and closed, with nothing printed
        // between.
        doc.startDoc();
        doc.endDoc();
    }
    QApplication::restoreOverrideCursor();
    setReady(true);
    // Reported after the cursor is restored. Past this check both results hold values, which the
    // workbook step needs before it calls rows.value().
    if (!slips || !rows) {
        report(!slips ? slips.failure() : rows.failure(), u"RunPrint"_s);
        return;
    }
    if (app.options.OptIspisCreateXls != 1)
        return;
    const QString workFile = company::CompanyListWorkFile(app.programFolder);
    // A build that read no slip leaves no work file behind, so no earlier journal is copied
    // as this one. The work file is the print's own: a failure reaches the error log only.
    if (rows.value().empty())
        QFile::remove(workFile);
    else
        report(WriteCashJournalWorkbook(workFile, rows.value()), u"PrintBody"_s);
}

// Does nothing while the criteria are up, as no journal is on view then.
void fb_i_dne::copyWorkbook()
{
    if (criteriaShown())
        return;
    company::SaveListWorkbookAs(this, u"BlagajnickiDnevnik.xlsx"_s, u"tbxls"_s, objectName());
}

} // namespace zorvu::ledger
