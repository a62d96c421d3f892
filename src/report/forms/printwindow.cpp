/*
 * Runs a print form's window, where the criteria panel and the preview take turns under one
 * toolbar. The constructor builds the toolbar and preview and connects the document's signals; a
 * derived form then hands over its panel through attachCriteria and may replace the export
 * button's action. While a document is generated, its state signal drives the status text and the
 * buttons. Activation changes are followed separately, so that the form can react when the user
 * comes back from another window.
 */
#include "printwindow.h"

#include "reportpreview.h"
#include "reportroutes.h"

#include <report/engine/reportheader.h>

#include <core/engine/appservices.h>
#include <core/engine/twips.h>

#include <common/forms/formbuilder.h>

#include <QAction>
#include <QAbstractPrintDialog>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::report {

namespace {

const QString GeneratingText = u"Kreiranje izvješća u toku! Pritisnite tipku ESC za prekid..."_s;

} // namespace

PrintWindow::PrintWindow(const common::WorkFormSpec &spec, const QString &reportCode,
                         QWidget *parent)
    : WorkForm(spec, parent)
    , m_reportCode(reportCode)
    , m_generatingText(GeneratingText)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(u"tbar_vsp"_s);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The order matters: toolButton counts these from 1, while the connections below and
    // onGenerationState index them from 0.
    const std::pair<QString, QString> buttons[] = {
        {u"tbclose"_s, u"Zatvori"_s}, {u"tbpdf"_s, u"Pohrani"_s},    {u"tbopcije"_s, u"Opcije"_s},
        {u"tbprint"_s, u"Tisak"_s},   {u"tbsetup"_s, u"Stranica"_s}, {u"tbhhelp"_s, QString()},
    };
    for (const auto &[key, text] : buttons) {
        QAction *a = m_toolBar->addAction(text);
        a->setObjectName(key);
        m_buttons << a;
    }
    SetPreviewToolbarImages(m_toolBar);
    m_preview = new ReportPreview(this);
    // The fonts stored with the preview: text in Arial, header and footer in Courier New.
    m_preview->document().setFontName(u"Arial"_s);
    m_preview->document().setHeaderFontName(u"Courier New"_s);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // The toolbar stays at the top also while the criteria stand in place of the preview.
    box->addWidget(m_toolBar, 0, Qt::AlignTop);
    box->addWidget(m_preview, 1);

    connect(m_buttons[0], &QAction::triggered, this, &WorkForm::cancel);
    connect(m_buttons[1], &QAction::triggered, this,
            [this] { SaveReportAs(*m_preview, m_reportCode); });
    connect(m_buttons[2], &QAction::triggered, this, &PrintWindow::showCriteria);
    connect(m_buttons[3], &QAction::triggered, this, [this] { m_preview->printDocument(); });
    // The document is built again only when the page set-up reports success; otherwise the present
    // one stays.
    connect(m_buttons[4], &QAction::triggered, this, [this] {
        if (m_preview->pageSetup())
            rebuildDocument();
    });
    ReportDocument &doc = m_preview->document();
    connect(&doc, &ReportDocument::generationStateChanged, this, &PrintWindow::onGenerationState);
    // The footer line prints at 8 points; the rest of the page keeps 10.
    connect(&doc, &ReportDocument::beforeHeaderFooter, this, [&doc] { doc.setHeaderFontSize(8); });
    connect(&doc, &ReportDocument::afterHeaderFooter, this, [&doc] { doc.setHeaderFontSize(10); });
}

PrintWindow::~PrintWindow() = default;

ReportDocument &PrintWindow::document()
{
    return m_preview->document();
}

QAction *PrintWindow::toolButton(int position) const
{
    return position >= 1 && position <= m_buttons.size() ? m_buttons.at(position - 1) : nullptr;
}

// The pointers must be stored before setCriteriaVisible, which walks them. The panel starts hidden
// until showCriteria is called.
void PrintWindow::attachCriteria(QWidget *panel, QPushButton *ok, QPushButton *cancel)
{
    m_panel = panel;
    m_ok = ok;
    m_cancel = cancel;
    wireOkCancel(ok, cancel);
    setCriteriaVisible(false);
}

QAction *PrintWindow::exportByOption()
{
    // Without application services the route counts as 0 and the caption reads "Izvoz(pdf0)".
    const int route = core::AppServices::exists() ? core::app().options.OptIspisExportPdf : 0;
    QAction *pdf = toolButton(2);
    pdf->setText(u"Izvoz(pdf"_s + QString::number(route) + u')');
    // Drops every receiver of the button's signal, including the constructor's SaveReportAs
    // connection; otherwise one click would run both actions.
    QObject::disconnect(pdf, &QAction::triggered, nullptr, nullptr);
    connect(pdf, &QAction::triggered, this,
            [this] { ExportPdfByOption(*m_preview, m_reportCode); });
    return pdf;
}

QAction *PrintWindow::addListOutputs(const std::function<void()> &exportPdf,
                                     const std::function<void()> &copy)
{
    QAction *pdf = exportByOption();
    // exportByOption is called for its caption; the connection it has just made gives way to the
    // caller's export.
    QObject::disconnect(pdf, &QAction::triggered, nullptr, nullptr);
    connect(pdf, &QAction::triggered, this, exportPdf);
    auto *xls = new QAction(u"Izvoz(xls)"_s, m_toolBar);
    xls->setObjectName(u"tbxls"_s);
    // The new action goes into the toolbar but not into m_buttons, so toolButton(3) is still
    // "Opcije" and toolButton(6) still the help button.
    m_toolBar->insertAction(toolButton(3), xls);
    connect(xls, &QAction::triggered, this, copy);
    toolButton(3)->setObjectName(u"tboptions"_s);
    toolButton(6)->setObjectName(u"tbhelp"_s);
    toolButton(6)->setText(u"Pomoć"_s);
    // Comes after the object names are set, because those are the keys by which the pictures are
    // chosen.
    SetPreviewToolbarImagesByKey(m_toolBar);
    return xls;
}

void PrintWindow::setCriteriaVisible(bool visible)
{
    // The casts give the list a single element type, which a range-for over braces needs. Widgets
    // that were not attached are skipped.
    for (QWidget *w : {m_panel, static_cast<QWidget *>(m_ok), static_cast<QWidget *>(m_cancel)})
        if (w)
            w->setVisible(visible);
    placeControls();
}

void PrintWindow::clearDocument()
{
    ReportDocument &doc = document();
    // Starting and at once ending a document replaces the old pages with one that has no content;
    // with no pages there is nothing to replace.
    if (doc.pageCount() > 0) {
        doc.startDoc();
        doc.endDoc();
    }
}

void PrintWindow::showCriteria()
{
    m_preview->hide();
    setCriteriaVisible(true);
}

void PrintWindow::showPreview()
{
    m_preview->show();
    setCriteriaVisible(false);
}

bool PrintWindow::criteriaShown() const
{
    // isHidden asks for the panel's own state, so the answer holds even while the window itself is
    // not shown, when isVisible would be false.
    return m_panel && !m_panel->isHidden();
}

void PrintWindow::setCriterionUsable(QWidget *input, bool usable)
{
    input->setEnabled(usable);
    QPalette p = input->palette();
    // The colour comes from the application's palette, not the input's own, so making the input
    // usable again brings back the normal background instead of the grey set earlier.
    p.setColor(QPalette::Base,
               QApplication::palette().color(usable ? QPalette::Base : QPalette::Button));
    input->setPalette(p);
}

void PrintWindow::paintCriteriaHeaders(const QStringList &names, int bgrColor)
{
    for (const QString &name : names) {
        auto *header = findChild<QLabel *>(name);
        if (!header)
            continue;
        QPalette p = header->palette();
        p.setColor(QPalette::Window, common::colorFromBgr(bgrColor));
        header->setPalette(p);
        // Without this a label does not fill its background, and the colour set above would not
        // show.
        header->setAutoFillBackground(true);
    }
}

void PrintWindow::setUpPage(const Margins &margins)
{
    ReportDocument &doc = document();
    doc.setMarginLeft(margins.left);
    doc.setMarginTop(margins.top);
    doc.setMarginRight(margins.right);
    doc.setMarginBottom(margins.bottom);
    doc.setOrientation(ReportOrientation::Portrait);
    doc.setPaperSize(0);
    doc.setFontSize(10);
    // The same size that the afterHeaderFooter handler restores after the 8-point footer.
    doc.setHeaderFontSize(10);
    doc.setHeader(QString());
    doc.setFooter(programLegalNotice());
}

void PrintWindow::onActivate()
{
    // Once, after the form style: a zoom the user picks later survives every rebuild.
    if (m_zoomSet)
        return;
    m_zoomSet = true;
    // With no application services the width counts as 0 and the zoom becomes 75 %.
    const int screen = core::AppServices::exists() ? core::app().ScreenWidthPixels : 0;
    document().setZoom(screen >= 1024 ? 100 : 75);
    m_preview->setZoomMode(0);
}

void PrintWindow::onGenerationState(int state)
{
    // Other states change neither the status text nor the buttons.
    if (state != ReportStateGenerating && state != ReportStateComplete)
        return;
    const bool generating = state == ReportStateGenerating;
    document().setStatusText(generating ? m_generatingText : QString());
    for (int i = 0; i < 5; ++i)
        m_buttons[i]->setEnabled(!generating);
    // Help is disabled only when a document is being generated and setGeneratingLook asked for it;
    // on completion it is enabled in either case.
    m_buttons[5]->setEnabled(!(generating && m_helpDisabledWhileGenerating));
}

void PrintWindow::setGeneratingLook(const QString &text, bool helpDisabled)
{
    m_generatingText = text;
    m_helpDisabledWhileGenerating = helpDisabled;
}

void PrintWindow::resizeEvent(QResizeEvent *event)
{
    // The base class handles the new size first, then the panel is centred in it.
    WorkForm::resizeEvent(event);
    placeControls();
}

void PrintWindow::changeEvent(QEvent *event)
{
    WorkForm::changeEvent(event);
    // Qt sends this event both when the window gains activation and when it loses it; the branches
    // below tell the two apart.
    if (event->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow()) {
        // The window taking over is already the active one here. Choosing a file, a printer
        // or a page is part of the print itself, not a visit elsewhere.
        const QWidget *other = QApplication::activeWindow();
        const bool systemDialog = qobject_cast<const QFileDialog *>(other) ||
                                  qobject_cast<const QAbstractPrintDialog *>(other) ||
                                  qobject_cast<const QPageSetupDialog *>(other);
        // A window that loses activation because it was hidden or closed has not been left for
        // another one, so no return is awaited.
        m_leftForAnother = isVisible() && !systemDialog;
    } else if (m_leftForAnother) {
        // Cleared before the call is queued, so one departure leads to at most one onReturn.
        m_leftForAnother = false;
        // A zero timer runs once control is back in the event loop. Passing the window as context
        // cancels the call if it is destroyed first, and visibility is tested again because it may
        // have been hidden meanwhile.
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                onReturn();
        });
    }
}

// The panel centred with its buttons 120 twips to its right; the preview fills the window.
void PrintWindow::placeControls()
{
    // Resize events can arrive before a form has attached its panel.
    if (!m_panel)
        return;
    const int gap = core::twipsToPixels(120);
    const int buttonWidth = m_ok ? m_ok->width() : 0;
    // Panel, gap and buttons are centred as one block. A window 800 wide with a panel of 400,
    // buttons of 90 and a gap of 8 gives left = 151 and puts the buttons at 559. In a window too
    // narrow for the block it starts at 0.
    const int left = std::max(0, (width() - m_panel->width() - buttonWidth - gap) / 2);
    // Keeps the panel clear of the toolbar. Taking the larger value means that repeated calls do
    // not push it further down while the toolbar keeps its height.
    const int top = std::max(m_panel->y(), m_toolBar->sizeHint().height() + gap);
    m_panel->move(left, top);
    const int buttonsLeft = left + m_panel->width() + gap;
    if (m_ok)
        m_ok->move(buttonsLeft, top);
    if (m_cancel)
        m_cancel->move(buttonsLeft, top + core::twipsToPixels(420));
}

} // namespace zorvu::report
