/*
 * Shows the user list as a report in a maximised modal window. The static entry reads the user
 * lines from the company database before the window exists and hands them over, and the window
 * keeps them as its own copy. The first activation opens the preview and queues the build, and a
 * later rebuild runs the same build again on the same lines, without reading the users anew.
 */
#include "mp_i_kor.h"

#include <schema/engine/tableregistry.h>

#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>
#include <report/forms/reportpreview.h>

#include <common/engine/userrights.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QApplication>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {
const QString Module = u"mp_i_kor"_s;
} // namespace

mp_i_kor::mp_i_kor(std::vector<UserListLine> lines, QWidget *parent)
    : PrintWindow({.name = Module,
                   .caption = u"Korisnici - ispis"_s,
                   .placement = common::FormPlacement::None},
                  UserListReportCode, parent)
    , m_lines(std::move(lines))
{
    // A print without criteria: "Opcije" has nothing to go back to.
    toolButton(3)->setEnabled(false);
    core::sy_util::SizePrintWindow(this);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void mp_i_kor::Form_Init(QWidget *parent)
{
    std::vector<UserListLine> lines;
    common::FormGate gate{
        .module = Module,
        .right = [] { return common::sy_util::CheckAccessRight(QString()); },
        .checkAccess = false,
    };
    gate.ensureTables = [] {
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        return db && schema::TableByCode(*db, u"TABLE001"_s, QString());
    };
    // Two different stops: without a database the step answers false, while a failed read passes
    // its own failure on to the gate.
    gate.prepare = [&lines]() -> core::Result<bool> {
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        if (!db)
            return false;
        auto read = readUserListLines(*db);
        if (!read)
            return read.failure();
        lines = std::move(read.value());
        return true;
    };
    // std::move is only a cast: `lines` is still empty here and is filled by gate.prepare through
    // its reference capture. It must therefore be moved from only after prepare has run.
    common::openModalForm<mp_i_kor>(gate, std::move(lines), parent);
}

// Built once the window runs its own loop, not while it is still being shown.
void mp_i_kor::onActivate()
{
    PrintWindow::onActivate();
    showPreview();
    if (!m_built)
        QTimer::singleShot(0, this, [this] {
            // Checked again when the timer fires: the window may have been closed since, or an
            // earlier timer or a rebuild may have built the list already.
            if (isVisible() && !m_built)
                BuildReport();
        });
}

void mp_i_kor::BuildReport()
{
    // Set before the work starts, so an activation during the build queues no second one.
    m_built = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpPage({720, 720, 720, 720});
    report::ReportDocument &doc = document();
    doc.setHeader(report::MakeReportHeader(UserListReportCode, report::CurrentReportCompany()));
    doc.setFooter(report::MakeReportFooter(UserListReportCode));
    doc.setHeaderFontSize(8);
    const core::AppServices &app = core::app();
    // The list is built in one go: a key let through meanwhile could close the window under
    // the building.
    doc.setProcessEventsWhileGenerating(false);
    doc.setStatusText(u"Kreiranje izvješća u toku..."_s);
    BuildUserListDocument(doc, m_lines, app.options.OptIspisBorderHeader,
                          app.options.OptIspisBorderDetails);
    doc.setStatusText(QString());
    doc.setProcessEventsWhileGenerating(true);
    preview()->refresh();
    QApplication::restoreOverrideCursor();
}

} // namespace zorvu::admin
