/*
 * Drives the criteria page and the run of a print over a range of partners. setUpRunCriteria binds
 * the controls by name and fills them once the layout exists; the run itself, cmdb_uredu_Click and
 * buildDocument, belongs to the derived form, for which selectionUsable, startProgress,
 * showProgress and keepGoing are the building blocks. Esc and cancelling meet in the m_stop flag,
 * which takes effect when the run calls keepGoing. The automatic mode takes the same path but
 * sends its failures to the error log and gives its result through m_failed and m_written.
 */
#include "partnerrunwindow.h"

#include <ledger/engine/chartofaccounts.h>

#include <masterdata/forms/codeinput.h>
#include <masterdata/forms/registerlist.h>

#include <report/engine/reportdocument.h>
#include <report/forms/reportpreview.h>
#include <report/forms/reportrender.h>
#include <report/forms/reportroutes.h>

#include <common/forms/dateinput.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/sylibclsmsg.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

// Stores the run's settings and no more. The control pointers stay null until setUpRunCriteria is
// called, so that call has to come before anything that touches the criteria.
PartnerRunWindow::PartnerRunWindow(const common::WorkFormSpec &spec, const QString &reportCode,
                                   const QString &runProcedure, bool autoPdf,
                                   const QString &pdfFile, QWidget *parent)
    : PrintWindow(spec, reportCode, parent)
    , m_reportCode(reportCode)
    , m_runProcedure(runProcedure)
    , m_pdfFile(pdfFile)
    , m_autoPdf(autoPdf)
{}

void PartnerRunWindow::runGated(const QString &module, const QStringList &tables,
                                const std::function<void()> &open)
{
    common::FormGate gate;
    gate.module = module;
    // The list is copied into the check, so the stored function does not depend on the caller's
    // list.
    gate.ensureTables = [tables] { return masterdata::ensureMemberTables(tables, true); };
    common::runFormEntry(gate.module, gate.procedure, [&] {
        // When the gate refuses, `open` is not called, and the result in openRunWindow stays
        // false.
        if (common::passFormGate(gate))
            open();
    });
}

// The handlers are connected before the starting values are set, so the handed-over values pass
// through the same rules as the user's own choices.
void PartnerRunWindow::setUpRunCriteria(const QString &partner, const QString &account,
                                        const QDate &date, const QDate &defaultDate)
{
    core::AppServices &app = core::app();
    cbox_par_tip = control<QComboBox>(u"cbox_par_tip"_s);
    tdbt_krit_par_od = control<QLineEdit>(u"tdbt_krit_par_od"_s);
    tdbt_krit_par_do = control<QLineEdit>(u"tdbt_krit_par_do"_s);
    cbox_kon_tip = control<QComboBox>(u"cbox_kon_tip"_s);
    tdbt_krit_kon = control<QLineEdit>(u"tdbt_krit_kon"_s);
    tdbd_krit_dan = control<common::DateInput>(u"tdbd_krit_dan"_s);
    ProgressBar1 = control<QProgressBar>(u"ProgressBar1"_s);
    label_progressbar = control<QLabel>(u"label_progressbar"_s);

    tdbt_krit_par_od->setMaxLength(10);
    tdbt_krit_par_do->setMaxLength(10);
    tdbt_krit_kon->setMaxLength(ledger::AccountNumberWidth);
    control<QComboBox>(u"cbox_dan_tip"_s)->setCurrentIndex(0);
    // The date type is fixed at its first entry; the combo stays visible but cannot be changed.
    control(u"cbox_dan_tip"_s)->setEnabled(false);
    attachCriteria(control(u"tabone_vsp"_s), control<QPushButton>(u"cmdb_uredu"_s),
                   control<QPushButton>(u"cmdb_odustani"_s));
    paintCriteriaHeaders(
        {u"lbl_krit_filter"_s, u"lbl_krit_tip"_s, u"lbl_krit_od"_s, u"lbl_krit_do"_s},
        app.UiColor1);
    ProgressBar1->hide();
    label_progressbar->hide();
    core::sy_util::SizePrintWindow(this);
    if (!m_autoPdf)
        setWindowState(windowState() | Qt::WindowMaximized);
    setGeneratingLook(u"Kreiranje liste u toku! Pritisnite tipku ESC za prekid..."_s, false);
    // Esc while the document is built asks the run to stop after the current partner.
    preview()->setEscapeWhileBuilding([this] { m_stop = true; });

    // The preview's toolbar: the PDF by the workstation's route, "Opcije" back to the
    // criteria with the document given up.
    QAction *pdf = toolButton(2);
    pdf->setText(u"Izvoz(pdf"_s + QString::number(app.options.OptIspisExportPdf) + u')');
    // Every handler already on the button is taken off first, or one click would run both the old
    // one and ExportPdf.
    QObject::disconnect(pdf, &QAction::triggered, nullptr, nullptr);
    connect(pdf, &QAction::triggered, this, &PartnerRunWindow::ExportPdf);
    QAction *options = toolButton(3);
    QObject::disconnect(options, &QAction::triggered, nullptr, nullptr);
    connect(options, &QAction::triggered, this, &PartnerRunWindow::ShowCriteria);
    toolButton(6)->setText(u"Pomoć"_s);

    connect(cbox_par_tip, &QComboBox::currentIndexChanged, this, [this] {
        rangeTypeChanged(cbox_par_tip, {tdbt_krit_par_od, tdbt_krit_par_do});
    });
    connect(cbox_kon_tip, &QComboBox::currentIndexChanged, this,
            [this] { rangeTypeChanged(cbox_kon_tip, {tdbt_krit_kon}); });
    // Leaving the lower bound copies it into an empty upper one: typing 15 and moving on gives the
    // range 15 to 15. An upper bound already filled is kept.
    onFocusLeft(tdbt_krit_par_od, [this] {
        if (tdbt_krit_par_do->text().isEmpty())
            tdbt_krit_par_do->setText(tdbt_krit_par_od->text());
    });
    for (QLineEdit *input : {tdbt_krit_par_od, tdbt_krit_par_do})
        masterdata::attachCodeInput(*this, input, [input] {
            // An input switched off by the range type has to stay empty, so the picker must not
            // fill it.
            if (!input->isEnabled())
                return;
            input->setFocus();
            masterdata::pickCode(input, u"PART"_s, u"SELECT * FROM PART ORDER BY PART_SIF"_s,
                                 u"PART_SIF"_s);
        });
    masterdata::attachCodeInput(*this, tdbt_krit_kon, [this] {
        if (!tdbt_krit_kon->isEnabled())
            return;
        tdbt_krit_kon->setFocus();
        // The chart's table name is asked for at each pick, not once at setup, so the list follows
        // the chart that is current at that moment.
        masterdata::pickCode(tdbt_krit_kon, u"FKON"_s,
                             u"SELECT * FROM "_s + ledger::currentChartTableName() +
                                 u" WHERE FKON_ANA = 1 ORDER BY FKON_SIF"_s,
                             u"FKON_SIF"_s);
    });

    // Going through -1 makes the second call a real change, so the signal fires and
    // rangeTypeChanged runs even if the wanted entry was already current. Without a partner entry
    // 1 switches the range off, with one entry 0 opens it. The texts have to follow, because -1
    // clears the inputs.
    cbox_par_tip->setCurrentIndex(-1);
    cbox_par_tip->setCurrentIndex(partner.isEmpty() ? 1 : 0);
    tdbt_krit_par_od->setText(partner);
    tdbt_krit_par_do->setText(partner);
    cbox_kon_tip->setCurrentIndex(-1);
    cbox_kon_tip->setCurrentIndex(0);
    tdbt_krit_kon->setText(account.isEmpty() ? u"1200"_s : account);
    tdbd_krit_dan->setDate(date.isValid() ? date : defaultDate);
}

void PartnerRunWindow::onActivate()
{
    PrintWindow::onActivate();
    // Activation comes back each time the window regains the focus. Only the first may go to the
    // criteria, since ShowCriteria gives up a finished document.
    if (m_activated)
        return;
    m_activated = true;
    ShowCriteria();
}

void PartnerRunWindow::onCancel()
{
    // The window stays while the document is built: it only asks the run to stop.
    if (m_running) {
        // The flag takes effect at the run's next call of keepGoing, not at once.
        m_stop = true;
        return;
    }
    PrintWindow::onCancel();
}

void PartnerRunWindow::setDocumentState(bool document)
{
    // "Opcije" is left alone here, so the way back to the criteria stays open without a document.
    toolButton(2)->setEnabled(document);
    toolButton(4)->setEnabled(document);
}

void PartnerRunWindow::ShowCriteria()
{
    // Giving up the document now would take it away from the run that is still filling it.
    if (m_running)
        return;
    ProgressBar1->hide();
    label_progressbar->hide();
    // The document is given up: an empty one takes its place. Its ending enables the toolbar,
    // so "Pohrani" and "Tisak" are switched off after it.
    report::ReportDocument &doc = document();
    if (doc.pageCount() > 0) {
        doc.startDoc();
        doc.endDoc();
    }
    setDocumentState(false);
    showCriteria();
    control<QTabWidget>(u"tabone_vsp"_s)->setCurrentIndex(0);
    // A disabled input cannot take the focus, so the type combo gets it when the range is off.
    if (tdbt_krit_par_od->isEnabled())
        tdbt_krit_par_od->setFocus();
    else
        cbox_par_tip->setFocus();
}

// Only the first entry works with typed bounds. For another one, or for none (-1), the inputs are
// emptied as well as switched off: after typing 10 to 20, choosing entry 1 leaves both empty, so
// no old bound stays behind.
void PartnerRunWindow::rangeTypeChanged(QComboBox *type, std::initializer_list<QLineEdit *> inputs)
{
    const bool usable = type->currentIndex() == 0;
    for (QLineEdit *input : inputs) {
        if (!usable)
            input->clear();
        setCriterionUsable(input, usable);
    }
}

void PartnerRunWindow::logRunFailure(const core::Failure &failure)
{
    // Raised in both modes, and also when there is no error log to write to, so RunPdf still
    // returns false.
    m_failed = true;
    if (m_autoPdf) {
        if (core::app().ErrorLog)
            core::app().ErrorLog->Log(failure.number, failure.userText + u": "_s + failure.detail,
                                      core::executableName(), objectName(), m_runProcedure,
                                      objectName(), false);
        return;
    }
    common::reportFailure(failure, m_runProcedure, objectName());
}

bool PartnerRunWindow::selectionUsable(bool anyPartner, bool anyAccount)
{
    if (m_autoPdf) {
        // A run that leaves no file behind says why in the error log.
        if (!anyAccount || !anyPartner) {
            logRunFailure({u"Nema slogova koji zadovoljavaju kriterije!"_s,
                           u"automatic PDF: no partner or account selected"_s});
            return false;
        }
        return true;
    }
    if (!anyAccount) {
        core::app().MessageService->MsgBox(u"Nema slogova koji zadovoljavaju kriterije!"_s, 48,
                                           core::programTitle());
        // ShowCriteria does nothing while m_running is set, so the way back works only if the
        // selection is judged outside that state.
        ShowCriteria();
        return false;
    }
    return anyPartner;
}

// The range is fixed at 0 to 100 because showProgress sets a rounded percentage and not the number
// of partners.
void PartnerRunWindow::startProgress()
{
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    label_progressbar->clear();
    label_progressbar->show();
}

void PartnerRunWindow::showProgress(int partner, int partners)
{
    // `partners` is the divisor and must be at least 1. Partner 1 of 3 gives 33.33, shown as 33;
    // partner 2 of 3 gives 66.67, shown as 67.
    ProgressBar1->setValue(int(std::lround(partner * 100.0 / partners)));
    label_progressbar->setText(QString::number(partner) + u'/' + QString::number(partners));
}

// Handling the waiting events is what lets Esc or a cancel reach m_stop, so a run has to call this
// between partners. Other handlers can run in here too, which is why onCancel, ShowCriteria and
// rebuildDocument look at m_running first.
bool PartnerRunWindow::keepGoing()
{
    QCoreApplication::processEvents();
    return !m_stop;
}

// m_written is raised only after the file was written; an empty run or a failed write is logged
// and leaves it false.
void PartnerRunWindow::writeAutomaticPdf(bool anything)
{
    if (!anything) {
        logRunFailure({u"Nema slogova koji zadovoljavaju kriterije!"_s,
                       u"automatic PDF: nothing to print"_s});
        return;
    }
    if (const core::Status written = report::writeReportPdf(document(), m_pdfFile); !written)
        logRunFailure(core::withCause(report::PdfNotWrittenText, written.failure()));
    else
        m_written = true;
}

// Both flags are cleared first, so an earlier run cannot colour the result. They are read right
// after cmdb_uredu_Click, which therefore has to finish the whole run before it returns. A logged
// failure outweighs a written file.
bool PartnerRunWindow::RunPdf()
{
    m_failed = false;
    m_written = false;
    cmdb_uredu_Click();
    return m_written && !m_failed;
}

void PartnerRunWindow::rebuildDocument()
{
    // On the criteria page the inputs may be half changed, and a second build started from within
    // a run would write into the same document.
    if (!criteriaShown() && !m_running)
        buildDocument();
}

void PartnerRunWindow::ExportPdf()
{
    report::ExportPdfByOption(*preview(), m_reportCode);
}

} // namespace zorvu::partners
