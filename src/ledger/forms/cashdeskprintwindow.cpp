/*
 * Adapts the general print window to the cash-desk prints by placing it, rerouting its PDF button
 * and adding an optional workbook button. The constructor changes the toolbar the base class has
 * already built, so it depends on that toolbar's button numbering. The report code is kept so that
 * the PDF export can pass it on with the preview.
 */
#include "cashdeskprintwindow.h"

#include <report/engine/reportdocument.h>
#include <report/forms/reportpreview.h>
#include <report/forms/reportroutes.h>

#include <core/engine/appservices.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

CashDeskPrintWindow::CashDeskPrintWindow(const common::WorkFormSpec &spec,
                                         const QString &reportCode, bool workbookButton,
                                         QWidget *parent)
    : PrintWindow(spec, reportCode, parent)
    , m_reportCode(reportCode)
{
    const core::AppServices &app = core::app();
    core::sy_util::SizePrintWindow(this);
    core::sy_util::PlaceFormRight(this);
    setWindowState(windowState() | Qt::WindowMaximized);

    m_pdf = toolButton(2);
    m_pdf->setText(u"Izvoz(pdf"_s + QString::number(app.options.OptIspisExportPdf) + u')');
    // Drops the connections made before on this button's trigger; otherwise one click would run
    // the earlier handler as well as exportPdf.
    QObject::disconnect(m_pdf, &QAction::triggered, nullptr, nullptr);
    connect(m_pdf, &QAction::triggered, this, &CashDeskPrintWindow::exportPdf);
    if (workbookButton) {
        m_xls = new QAction(u"Izvoz(xls)"_s, toolBar());
        m_xls->setObjectName(u"tbxls"_s);
        toolBar()->insertAction(toolButton(3), m_xls);
        // The lambda calls the virtual copyWorkbook at click time, so a derived window's override
        // is reached although the connection is made in this constructor.
        connect(m_xls, &QAction::triggered, this, [this] { copyWorkbook(); });
        toolButton(3)->setObjectName(u"tboptions"_s);
        toolButton(6)->setObjectName(u"tbhelp"_s);
        report::SetPreviewToolbarImagesByKey(toolBar());
        // With the copy the first five buttons are close, PDF, copy, options and print: the
        // page set-up stays usable while a document is built.
        connect(&document(), &report::ReportDocument::generationStateChanged, this,
                [this](int state) {
                    // Other states change nothing here.
                    if (state != report::ReportStateGenerating)
                        return;
                    m_xls->setEnabled(false);
                    toolButton(5)->setEnabled(true);
                });
    }
}

void CashDeskPrintWindow::exportPdf()
{
    report::ExportPdfByOption(*preview(), m_reportCode);
}

void CashDeskPrintWindow::onCancel()
{
    report::ReportDocument &doc = document();
    if (doc.isGenerating()) {
        // Aborting leaves the window open; a further Esc, once nothing is being built, closes it.
        doc.abort();
        return;
    }
    reject();
}

} // namespace zorvu::ledger
