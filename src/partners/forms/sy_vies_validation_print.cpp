#include "sy_vies_validation_print.h"

#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>
#include <report/forms/reportpreview.h>

#include <common/engine/userrights.h>

#include <core/engine/appservices.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

sy_vies_validation_print::sy_vies_validation_print(const ViesPrintTexts &texts, QWidget *parent)
    : PrintWindow({.name = u"sy_vies_validation_print"_s,
                   .caption = u"VIES provjera - ispis"_s,
                   .placement = common::FormPlacement::TopRight},
                  u"IZV200164"_s, parent)
    , m_texts(texts)
{
    // A print without criteria: there is nothing to go back to.
    toolButton(3)->setEnabled(false);
    core::sy_util::SizePrintWindow(this);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void sy_vies_validation_print::Form_Init(const ViesPrintTexts &texts, QWidget *parent)
{
    const common::FormGate gate{
        .module = u"sy_vies_validation_print"_s,
        .right = [] { return common::sy_util::CheckAccessRight(QString()); },
        .checkAccess = false,
    };
    common::openModalForm<sy_vies_validation_print>(gate, texts, parent);
}

// The document is built once the window runs its own loop, not while it is still being shown.
void sy_vies_validation_print::onActivate()
{
    PrintWindow::onActivate();
    QTimer::singleShot(0, this, &sy_vies_validation_print::runQueuedReport);
}

void sy_vies_validation_print::changeEvent(QEvent *event)
{
    PrintWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Back from another window: the document is built again.
    if (!isActiveWindow())
        m_leftForAnother = isVisible();
    else if (m_leftForAnother && isVisible()) {
        m_leftForAnother = false;
        QTimer::singleShot(0, this, &sy_vies_validation_print::runQueuedReport);
    }
}

// A build queued for a window closed since then is dropped.
void sy_vies_validation_print::runQueuedReport()
{
    if (isVisible())
        RunReport();
}

// The confirmation is a single short page, built in one go: no event is let through while it
// is built. Otherwise a key pressed meanwhile would land in the middle of the building, where
// Esc only stops the building and leaves the window open, and anything let through could close
// the window under the building.
void sy_vies_validation_print::RunReport()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::ReportDocument &doc = document();
    doc.setProcessEventsWhileGenerating(false);
    doc.setStatusText(u"Kreiranje izvješća u toku..."_s);
    buildViesPrint(doc, m_texts, report::CurrentReportCompany());
    doc.setStatusText(QString());
    doc.setProcessEventsWhileGenerating(true);
    preview()->refresh();
    QApplication::restoreOverrideCursor();
}

} // namespace zorvu::partners
