/*
 * Shows the company list in a maximized print preview with a toolbar for export, printing and page
 * setup. On window activation buildDocument copies the print options into the preview's document,
 * has the list laid out there and, when the workbook option is 1, writes the same lines to a work
 * file. The two Export buttons draw on those results: one hands the preview to the chosen export
 * route, the other copies the work file. The m_building flag keeps builds from nesting, and the
 * preview's "Tag" property holds whether the reading line is shown.
 */
#include "sylibfrmcompanyprint.h"

#include "reportpreview.h"
#include "reportroutes.h"
#include "sy_cont.h"

#include <common/engine/companylistprint.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

namespace {

const QString ReportCode = u"IZV100261"_s;

// Copies through a temporary name in the target's folder, so a failed copy leaves any
// earlier file of that name whole.
bool replaceCopy(const QString &from, const QString &to, QString *error)
{
    const QFileInfo target(to);
    // For a target Lists/PopisFirmi.xlsx the temporary is Lists/.~PopisFirmi.xlsx. Being in the
    // same folder, it can take the final name by a rename, without a second copy.
    const QString temp = target.absoluteDir().filePath(u".~"_s + target.fileName());
    // QFile::copy refuses to overwrite, so a temporary left by an interrupted run would block the
    // next copy.
    QFile::remove(temp);
    if (!QFile::copy(from, temp)) {
        *error = u"cannot copy "_s + from + u" to "_s + temp;
        return false;
    }
    std::error_code ec;
    // This rename replaces an existing target; QFile::rename would refuse to.
    std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(to).toStdString(), ec);
    if (ec) {
        QFile::remove(temp);
        *error = u"cannot rename to "_s + to + u": "_s + QString::fromStdString(ec.message());
        return false;
    }
    return true;
}

} // namespace

syLibFrmCompanyPrint::syLibFrmCompanyPrint(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"syLibFrmCompanyPrint"_s);
    setWindowTitle(u"Popis firmi - ispis"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(u"tbr_print"_s);
    // The key becomes the object name by which toolAction finds the action, so two actions can
    // share the caption "Export". A key changed here must be changed in the toolAction calls as
    // well.
    const struct
    {
        const char16_t *key;
        const char16_t *caption;
    } buttons[] = {
        {u"tbclose", u"Zatvori"}, {u"tbpdf", u"Export"},    {u"tbxls", u"Export"},
        {u"tboptions", u"Opcije"}, {u"tbprint", u"Tisak"}, {u"tbsetup", u"Stranica"},
        {u"tbhelp", u"Pomoć"},
    };
    for (const auto &b : buttons) {
        QAction *a = m_toolBar->addAction(QString::fromUtf16(b.caption));
        a->setObjectName(QString::fromUtf16(b.key));
        if (QWidget *w = m_toolBar->widgetForAction(a))
            w->setObjectName(QString::fromUtf16(b.key));
    }
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    sy_util::SetPreviewToolbarImagesByKey(m_toolBar);

    m_preview = new ReportPreview(this);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_toolBar);
    box->addWidget(m_preview, 1);

    connect(toolAction(u"tbclose"_s), &QAction::triggered, this, &QDialog::reject);
    connect(toolAction(u"tbpdf"_s), &QAction::triggered, this, &syLibFrmCompanyPrint::exportPdf);
    connect(toolAction(u"tbxls"_s), &QAction::triggered, this, &syLibFrmCompanyPrint::copyWorkbook);
    connect(toolAction(u"tboptions"_s), &QAction::triggered, this, &syLibFrmCompanyPrint::showOptions);
    connect(toolAction(u"tbprint"_s), &QAction::triggered, this, [this] { m_preview->printDocument(); });
    // Margins and paper affect the layout, so the document is built again, but only if the page
    // setup reports a change to apply.
    connect(toolAction(u"tbsetup"_s), &QAction::triggered, this, [this] {
        if (m_preview->pageSetup())
            buildDocument();
    });

    // The line belongs to no layout: it floats over the dialog, and eventFilter gives it its
    // position when it is shown.
    m_readingLine = new QWidget(this);
    m_readingLine->setObjectName(u"line_red"_s);
    m_readingLine->setAutoFillBackground(true);
    m_readingLine->setStyleSheet(u"background-color: red;"_s);
    m_readingLine->hide();
    m_preview->setProperty("Tag", u"REDLINEFALSE"_s);
    m_preview->previewWidget()->installEventFilter(this);
    // Presses land on the inner widgets of the preview, so the filter also goes on each child
    // widget that exists at this point.
    for (QWidget *w : m_preview->previewWidget()->findChildren<QWidget *>())
        w->installEventFilter(this);

    sy_cont::ApplyFormStyle(this, 0);
    core::sy_util::CenterFormTop(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    setBuildingState(false);
}

syLibFrmCompanyPrint::~syLibFrmCompanyPrint() = default;

// Looks among the toolbar's direct children, which is where addAction puts its actions. The
// toolbar's buttons carry the same names, but the QAction type keeps them out. An unknown key
// gives null, and the callers use the result without a test.
QAction *syLibFrmCompanyPrint::toolAction(const QString &key) const
{
    return m_toolBar->findChild<QAction *>(key, Qt::FindDirectChildrenOnly);
}

// Export and print are off while building is true. Copying the workbook also needs the workbook
// option, since with 0 no work file is written.
void syLibFrmCompanyPrint::setBuildingState(bool building)
{
    const auto &options = core::app().options;
    toolAction(u"tbpdf"_s)->setEnabled(!building);
    toolAction(u"tbxls"_s)->setEnabled(!building && options.OptIspisCreateXls != 0);
    toolAction(u"tbprint"_s)->setEnabled(!building);
}

// The base class handles the event first. Building on activation, not in the constructor, means
// that options changed while another window was in front are picked up on return.
bool syLibFrmCompanyPrint::event(QEvent *e)
{
    const bool handled = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate && !m_building)
        buildDocument();
    return handled;
}

bool syLibFrmCompanyPrint::readingLineShown() const
{
    return m_preview->property("Tag").toString() == u"REDLINETRUE"_s;
}

// Alt with the left button draws the line if none is shown; with the line shown, a press of
// whatever kind removes it. So Alt+click draws, and a second Alt+click hides. The press itself is
// passed on to the base class, not swallowed here.
bool syLibFrmCompanyPrint::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(e);
        auto *widget = qobject_cast<QWidget *>(watched);
        const bool draw = widget && !readingLineShown() && mouse->button() == Qt::LeftButton
                          && mouse->modifiers().testFlag(Qt::AltModifier);
        if (draw) {
            // The position is relative to the pressed child, so it is mapped to the dialog, in
            // whose coordinates the line is placed.
            const int y = widget->mapTo(this, mouse->position().toPoint()).y();
            m_readingLine->setGeometry(0, y, width(), 2);
            m_readingLine->raise();
            m_readingLine->show();
            m_preview->setProperty("Tag", u"REDLINETRUE"_s);
        } else if (readingLineShown()) {
            m_readingLine->hide();
            m_preview->setProperty("Tag", u"REDLINEFALSE"_s);
        }
    }
    return QDialog::eventFilter(watched, e);
}

void syLibFrmCompanyPrint::buildDocument()
{
    // An activation that arrives during a build ends here, before the override cursor is set, so
    // each set cursor is matched by the restore below.
    if (m_building)
        return;
    m_building = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    core::AppServices &app = core::app();
    ReportDocument &doc = m_preview->document();
    doc.setMarginLeft(app.options.OptIspisMarginLeft);
    doc.setMarginRight(app.options.OptIspisMarginRight);
    doc.setMarginTop(app.options.OptIspisMarginTop);
    doc.setMarginBottom(app.options.OptIspisMarginBottom);
    doc.setFontName(app.options.OptIspisFont);
    doc.setStatusText(u"Kreiranje liste u toku! Pritisnite tipku ESC za prekid..."_s);

    // The call fills the document and also returns its lines, so the workbook below is written
    // from the same data as the preview.
    const std::vector<CompanyListLine> lines =
        sy_util::BuildCompanyListDocument(doc, sy_util::CompanyListFolder(app.programFolder));
    doc.setStatusText(QString());

    if (app.options.OptIspisCreateXls == 1) {
        const QString work = sy_util::CompanyListWorkFile(app.programFolder);
        QDir().mkpath(QFileInfo(work).absolutePath());
        // A failed workbook is only logged; the preview is still refreshed.
        QString error;
        if (!sy_util::WriteCompanyListWorkbook(work, lines, &error))
            app.ErrorLog->Log(0, error, core::executableName(), u"syLibFrmCompanyPrint"_s, u"crTMPRECENT"_s, u"syLibFrmCompanyPrint"_s, false);
    }
    m_preview->refresh();
    QApplication::restoreOverrideCursor();
    m_building = false;
}

// The option picks the route: 2 and 1 have their own, and other values, 0 included, fall to
// SaveReportAs. Two of the routes also take the report code.
void syLibFrmCompanyPrint::exportPdf()
{
    switch (core::app().options.OptIspisExportPdf) {
    case 2:
        sy_util::PrintToCutePdf(*m_preview, ReportCode);
        break;
    case 1:
        sy_util::PrintToPdfPrinter(*m_preview);
        break;
    default:
        sy_util::SaveReportAs(*m_preview, ReportCode);
        break;
    }
}

// Copies the workbook left by the last build and builds nothing itself. A missing work file makes
// replaceCopy fail, which goes to the error log.
void syLibFrmCompanyPrint::copyWorkbook()
{
    if (!m_preview->isVisible())
        return;
    core::AppServices &app = core::app();
    QFileDialog dialog(this, u"Pohrani listu kao"_s, app.programFolder);
    dialog.setObjectName(u"cdlg_xls"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(u"Excel Files (*.xlsx)"_s);
    dialog.setDefaultSuffix(u"xlsx"_s);
    dialog.selectFile(u"PopisFirmi.xlsx"_s);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The file is looked up in TEMP without regard to case, so a name stored in other letter case
    // is found on a case-sensitive file system too.
    const QString work = core::findFileCaseBlind(QDir(app.programFolder).filePath(u"TEMP"_s),
                                                 QFileInfo(sy_util::CompanyListWorkFile(app.programFolder)).fileName());
    QString error;
    if (!replaceCopy(work, dialog.selectedFiles().constFirst(), &error))
        app.ErrorLog->Log(0, error, core::executableName(), u"syLibFrmCompanyPrint"_s, u"tbxls"_s, u"syLibFrmCompanyPrint"_s, false);
}

void syLibFrmCompanyPrint::showOptions()
{
    setBuildingState(true);
    m_preview->hide();
}

} // namespace zorvu::common
