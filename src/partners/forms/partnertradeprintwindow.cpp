/*
 * Previews trade lines that the caller already holds in memory. The constructor only prepares the
 * window; its first activation queues the build, which passes the partner, the lines and the
 * border options to BuildTradePrint and then refreshes the preview. A rebuild runs the same path.
 * Both recordsets are held by reference, and the destructor still uses the lines, so they must
 * outlive the window.
 */
#include "partnertradeprintwindow.h"

#include <masterdata/forms/registerlist.h>

#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>
#include <report/forms/reportpreview.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsmsg.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QApplication>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

PartnerTradePrintWindow::PartnerTradePrintWindow(const QString &name, TradePrintKind kind,
                                                 core::Recordset &partners, core::Recordset &lines,
                                                 QWidget *parent)
    : PrintWindow({.name = name,
                   .caption = u"Prodaja - ispis"_s,
                   .placement = common::FormPlacement::TopRight},
                  u"IZV200161"_s, parent)
    , m_kind(kind)
    , m_partners(partners)
    , m_lines(lines)
{
    // "Opcije" has nothing to offer here.
    toolButton(3)->setEnabled(false);
    // These prints keep their page header at the size of the text; only the footer is small.
    connect(&document(), &report::ReportDocument::beforeHeaderFooter, this,
            [this] { document().setHeaderFontSize(10); });
    core::sy_util::SizePrintWindow(this);
    // Adding the flag to the current state keeps any other state bits that are already set.
    setWindowState(windowState() | Qt::WindowMaximized);
}

PartnerTradePrintWindow::~PartnerTradePrintWindow()
{
    // A set that is already closed is left as it is, since there is no row to go back to.
    if (m_lines.isOpen())
        m_lines.moveFirst();
}

bool ensureTradePrintTables()
{
    // The message appears only when the table can't be made ready; the result tells the caller
    // whether to go on.
    if (masterdata::ensureMemberTables({u"TABLE121"_s}))
        return true;
    core::app().MessageService->MsgBox(u"Otvaranje baze podataka nije uspjelo!"_s,
                                       core::StyleExclamationOk, core::programTitle());
    return false;
}

void PartnerTradePrintWindow::onActivate()
{
    PrintWindow::onActivate();
    if (!m_built) {
        // Set before the timer is queued, so a second activation that comes before the build runs
        // doesn't queue another one.
        m_built = true;
        // The zero timer lets the activation finish before the long build starts. With the window
        // as context, the call is dropped if the window is destroyed first, and the visibility
        // test skips one that was closed or hidden meanwhile.
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                RunReport();
        });
    }
}

void PartnerTradePrintWindow::RunReport()
{
    // Override cursors stack, so this call needs exactly one restore at the end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const core::AppServices &app = core::app();
    report::ReportDocument &doc = document();
    // Built in one go, as its lines are already in memory: a key pressed meanwhile waits for
    // the finished window instead of landing in the middle of the building.
    doc.setProcessEventsWhileGenerating(false);
    doc.setStatusText(u"Kreiranje izvješća u toku..."_s);
    BuildTradePrint(doc, m_kind, tradePrintPartner(m_partners), m_lines,
                    {.header = report::MakeReportHeader(QString(), report::CurrentReportCompany()),
                     .footer = report::MakeReportFooter(QString()),
                     .headerBorder = app.options.OptIspisBorderHeader,
                     .detailBorder = app.options.OptIspisBorderDetails});
    doc.setStatusText(QString());
    // Event processing is turned back on only after the build, before the preview is refreshed.
    doc.setProcessEventsWhileGenerating(true);
    preview()->refresh();
    QApplication::restoreOverrideCursor();
}

} // namespace zorvu::partners
