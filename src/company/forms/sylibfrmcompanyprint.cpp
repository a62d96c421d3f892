/*
 * Previews a printed company list in a maximised window and sends it to PDF, to paper or to an
 * .xlsx copy. Activating the window starts buildDocument, which sets margins and font from the
 * application options and passes the document to the virtual buildContent; m_building stops builds
 * from nesting. A build can also leave a workbook work file, and the save dialog later copies that
 * file, so the build has to come first. A derived list print replaces the content and the proposed
 * file name and keeps the window, toolbar and reading line.
 */
#include "sylibfrmcompanyprint.h"

#include <company/engine/companylistprint.h>

#include <report/forms/reportpreview.h>
#include <report/forms/reportroutes.h>

#include <common/forms/controlprops.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appservices.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QEvent>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::company {

namespace {

// Derived list prints export under this code too, since exportPdf is not virtual.
const QString ReportCode = u"IZV100261"_s;

// Hands the mouse presses of the watched widgets on. The form itself watches the whole
// application for the shared keys, so the preview's clicks come through a filter of their own.
class PressWatcher : public QObject
{
public:
    using Handler = std::function<void(QWidget *, const QMouseEvent &)>;
    PressWatcher(QObject *parent, Handler handler)
        : QObject(parent)
        , m_handler(std::move(handler))
    {}

protected:
    // Returning false lets the press go on to the preview, which still reacts to it. The event
    // type and isWidgetType are checked first because both static_casts depend on them.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType())
            m_handler(static_cast<QWidget *>(watched), *static_cast<QMouseEvent *>(event));
        return false;
    }

private:
    Handler m_handler;
};

} // namespace

syLibFrmCompanyPrint::syLibFrmCompanyPrint(QWidget *parent)
    : syLibFrmCompanyPrint(u"syLibFrmCompanyPrint"_s, u"Popis firmi - ispis"_s, parent)
{}

syLibFrmCompanyPrint::syLibFrmCompanyPrint(const QString &name, const QString &caption,
                                           QWidget *parent)
    : common::WorkForm(
          {.name = name, .caption = caption, .placement = common::FormPlacement::CenterTop}, parent)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(u"tbr_print"_s);
    const struct
    {
        const char16_t *key;
        const char16_t *caption;
    } buttons[] = {
        {u"tbclose", u"Zatvori"},  {u"tbpdf", u"Export"},  {u"tbxls", u"Export"},
        {u"tboptions", u"Opcije"}, {u"tbprint", u"Tisak"}, {u"tbsetup", u"Stranica"},
        {u"tbhelp", u"Pomoć"},
    };
    // The action and its button get the same name; toolAction still finds the right one because it
    // looks for a QAction only.
    for (const auto &b : buttons) {
        QAction *a = m_toolBar->addAction(QString::fromUtf16(b.caption));
        a->setObjectName(QString::fromUtf16(b.key));
        if (QWidget *w = m_toolBar->widgetForAction(a))
            w->setObjectName(QString::fromUtf16(b.key));
    }
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    report::SetPreviewToolbarImagesByKey(m_toolBar);

    m_preview = new report::ReportPreview(this);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_toolBar);
    box->addWidget(m_preview, 1);

    connect(toolAction(u"tbclose"_s), &QAction::triggered, this, &common::WorkForm::cancel);
    connect(toolAction(u"tbpdf"_s), &QAction::triggered, this, &syLibFrmCompanyPrint::exportPdf);
    connect(toolAction(u"tbxls"_s), &QAction::triggered, this, &syLibFrmCompanyPrint::copyWorkbook);
    connect(toolAction(u"tboptions"_s), &QAction::triggered, this,
            &syLibFrmCompanyPrint::showOptions);
    connect(toolAction(u"tbprint"_s), &QAction::triggered, this,
            [this] { m_preview->printDocument(); });
    // Only an accepted set-up rebuilds, and the rebuild takes its margins from the options again.
    connect(toolAction(u"tbsetup"_s), &QAction::triggered, this, [this] {
        if (m_preview->pageSetup())
            buildDocument();
    });

    // The line stays out of the layout, so clickOnPreview can place it freely over the preview.
    m_readingLine = new QWidget(this);
    m_readingLine->setObjectName(u"line_red"_s);
    m_readingLine->setAutoFillBackground(true);
    m_readingLine->setStyleSheet(u"background-color: red;"_s);
    m_readingLine->hide();
    m_preview->setProperty("Tag", u"REDLINEFALSE"_s);
    auto *presses = new PressWatcher(
        this, [this](QWidget *target, const QMouseEvent &click) { clickOnPreview(target, click); });
    m_preview->previewWidget()->installEventFilter(presses);
    // A mouse press goes to the inner widget under the pointer, so the preview's children are
    // watched as well. Only those existing at this moment get the filter.
    for (QWidget *w : m_preview->previewWidget()->findChildren<QWidget *>())
        w->installEventFilter(presses);

    core::sy_util::SizePrintWindow(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    setBuildingState(false);
}

syLibFrmCompanyPrint::~syLibFrmCompanyPrint() = default;

// Gives null for an unknown key. The callers here use the result unchecked, so a key changed in
// the button table must change in them too.
QAction *syLibFrmCompanyPrint::toolAction(const QString &key) const
{
    return m_toolBar->findChild<QAction *>(key, Qt::FindDirectChildrenOnly);
}

void syLibFrmCompanyPrint::setBuildingState(bool building)
{
    const auto &options = core::app().options;
    toolAction(u"tbpdf"_s)->setEnabled(!building);
    toolAction(u"tbxls"_s)->setEnabled(!building && options.OptIspisCreateXls != 0);
    toolAction(u"tbprint"_s)->setEnabled(!building);
}

// The base class sees the event first and its answer is returned unchanged. Activation also comes
// back after a dialog over this window closes, so the list is built again then.
bool syLibFrmCompanyPrint::event(QEvent *e)
{
    const bool handled = common::WorkForm::event(e);
    if (e->type() == QEvent::WindowActivate && !m_building)
        buildDocument();
    return handled;
}

bool syLibFrmCompanyPrint::readingLineShown() const
{
    return m_preview->property("Tag").toString() == u"REDLINETRUE"_s;
}

void syLibFrmCompanyPrint::clickOnPreview(QWidget *target, const QMouseEvent &click)
{
    const bool draw = !readingLineShown() && click.button() == Qt::LeftButton &&
                      click.modifiers().testFlag(Qt::AltModifier);
    if (draw) {
        // The click is relative to the widget pressed, the line to the form: a press at 100 in a
        // widget that starts 40 below the form's top gives y = 140.
        const int y = target->mapTo(this, click.position().toPoint()).y();
        m_readingLine->setGeometry(0, y, width(), 2);
        m_readingLine->raise();
        m_readingLine->show();
        m_preview->setProperty("Tag", u"REDLINETRUE"_s);
    } else if (readingLineShown()) {
        m_readingLine->hide();
        m_preview->setProperty("Tag", u"REDLINEFALSE"_s);
    }
}

void syLibFrmCompanyPrint::buildDocument()
{
    // Events handled during a build could activate the window or trigger page set-up again; the
    // flag turns such a nested call into nothing.
    if (m_building)
        return;
    m_building = true;
    common::BusyPointer busy;
    core::AppServices &app = core::app();
    report::ReportDocument &doc = m_preview->document();
    doc.setMarginLeft(app.options.OptIspisMarginLeft);
    doc.setMarginRight(app.options.OptIspisMarginRight);
    doc.setMarginTop(app.options.OptIspisMarginTop);
    doc.setMarginBottom(app.options.OptIspisMarginBottom);
    doc.setFontName(app.options.OptIspisFont);
    doc.setStatusText(u"Kreiranje liste u toku! Pritisnite tipku ESC za prekid..."_s);
    buildContent(doc, app.options.OptIspisCreateXls == 1);
    doc.setStatusText(QString());
    m_preview->refresh();
    m_building = false;
}

void syLibFrmCompanyPrint::buildContent(report::ReportDocument &doc, bool workbook)
{
    const QString folder = core::app().programFolder;
    // The lines come back from the same call that fills the document, so preview and workbook show
    // the same list. A workbook that fails is reported and the document stays.
    const std::vector<CompanyListLine> lines =
        BuildCompanyListDocument(doc, CompanyListFolder(folder));
    if (workbook)
        report(WriteCompanyListWorkbook(CompanyListWorkFile(folder), lines), u"crTMPRECENT"_s);
}

QString syLibFrmCompanyPrint::workbookName() const
{
    return u"PopisFirmi.xlsx"_s;
}

void syLibFrmCompanyPrint::exportPdf()
{
    report::ExportPdfByOption(*m_preview, ReportCode);
}

void SaveListWorkbookAs(QWidget *parent, const QString &proposedName, const QString &procedure,
                        const QString &module)
{
    core::AppServices &app = core::app();
    QFileDialog dialog(parent, u"Pohrani listu kao"_s, app.programFolder);
    dialog.setObjectName(u"cdlg_xls"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The work file is always a new-style workbook, whatever version the options name.
    dialog.setNameFilter(u"Excel Files (*.xlsx)"_s);
    // A name typed without an extension gets this one: "popis" is saved as "popis.xlsx".
    dialog.setDefaultSuffix(u"xlsx"_s);
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    common::reportIfFailed(
        CopyCompanyListWorkFile(app.programFolder, dialog.selectedFiles().constFirst()), procedure,
        module);
}

void syLibFrmCompanyPrint::copyWorkbook()
{
    // No copy is offered while the preview is hidden, as it is after showOptions.
    if (!m_preview->isVisible())
        return;
    SaveListWorkbookAs(this, workbookName(), u"tbxls"_s, objectName());
}

void syLibFrmCompanyPrint::showOptions()
{
    setBuildingState(true);
    m_preview->hide();
}

} // namespace zorvu::company
