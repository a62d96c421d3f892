/*
 * Shows a laid-out report on screen and sends the same document to a printer, a PDF or an RTF
 * file. The document is the shared state: when it signals that it is complete, the view is asked
 * to repaint, and that repaint has paintReportDocument() draw the pages. Screen and paper go
 * through one QPrinter. A print style hands its layout values to the document, while its zoom
 * reaches the view only at the next refresh. One event filter serves two ends: Esc during a build,
 * and the red reading line once no build is running.
 */
#include "reportpreview.h"

#include "reportrender.h"
#include "reportrtf.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QDir>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::report {

// Members are built in the order the class declares them, whatever the order written here: the
// measurer has to stand before the document that is given it.
ReportPreview::ReportPreview(QWidget *parent)
    : QWidget(parent)
    , m_document(m_measurer)
    , m_printer(QPrinter::HighResolution)
{
    setObjectName(u"vsp"_s);
    m_document.setProcessEventsWhileGenerating(true);
    const QPageLayout layout = m_printer.pageLayout();
    const QSizeF paper = layout.pageSize().size(QPageSize::Inch);
    // The document measures in twips, 1440 to the inch: Letter paper of 8.5 by 11 inches becomes
    // 12240 by 15840.
    m_document.setDefaultPaper(paper.width() * 1440, paper.height() * 1440);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(u"vsp_toolbar"_s);
    m_view = new QPrintPreviewWidget(&m_printer, this);
    m_view->setObjectName(u"vsp_view"_s);
    m_status = new QLabel(this);
    m_status->setObjectName(u"vsp_status"_s);

    // The view is the context object of these connections, so Qt drops them when the view goes.
    auto addAction = [this](const QString &name, const QString &text, auto slot) {
        QAction *a = m_toolBar->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, m_view, slot);
        return a;
    };
    addAction(u"vsp_first"_s, u"Prva stranica"_s, [this] { m_view->setCurrentPage(1); });
    // On page 1 this asks for page 0. The preview widget ignores a number outside its pages, so
    // neither this step nor the next-page one checks the ends.
    addAction(u"vsp_previous"_s, u"Prethodna stranica"_s,
              [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    addAction(u"vsp_next"_s, u"Sljedeća stranica"_s,
              [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
    addAction(u"vsp_last"_s, u"Zadnja stranica"_s,
              [this] { m_view->setCurrentPage(m_view->pageCount()); });
    m_toolBar->addSeparator();
    addAction(u"vsp_zoomin"_s, u"Povećaj"_s, [this] { m_view->zoomIn(); });
    addAction(u"vsp_zoomout"_s, u"Smanji"_s, [this] { m_view->zoomOut(); });
    addAction(u"vsp_fitwidth"_s, u"Širina stranice"_s, [this] { m_view->fitToWidth(); });
    addAction(u"vsp_fitpage"_s, u"Cijela stranica"_s, [this] { m_view->fitInView(); });

    // The zoom menu on the pages' context menu: whole page, page width, two pages, many small
    // pages.
    m_zoomMenu = new QMenu(this);
    m_zoomMenu->setObjectName(u"vsp_zoommenu"_s);
    // The position in this array is what ties an action to its text: entry i gets zoomMenu.at(i),
    // here and in applyPrintStyle(). A new zoom must therefore take the same place in both lists.
    // None of these actions changes m_zoomMode, so a refresh() goes back to the configured zoom.
    const std::function<void()> zooms[] = {
        [this] {
            m_view->setViewMode(QPrintPreviewWidget::SinglePageView);
            m_view->fitInView();
        },
        [this] {
            m_view->setViewMode(QPrintPreviewWidget::SinglePageView);
            m_view->fitToWidth();
        },
        [this] {
            m_view->setViewMode(QPrintPreviewWidget::FacingPagesView);
            m_view->fitInView();
        },
        [this] { m_view->setViewMode(QPrintPreviewWidget::AllPagesView); },
    };
    for (const auto &zoom : zooms)
        connect(m_zoomMenu->addAction(QString()), &QAction::triggered, this, zoom);
    // With this policy the view emits a signal instead of handling the context menu itself. The
    // signal gives a point in the view, while popup() wants one on the screen.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_zoomMenu->popup(m_view->mapToGlobal(at)); });
    // The menu's own texts stand from the start; the styling sets up the rest.
    const common::sy_cont::PrintPreviewStyle texts =
        common::sy_cont::PrintPreviewStyleOf({}, QString());
    // Both lengths are checked, so a shorter list of texts leaves the remaining actions blank and
    // a longer one is cut.
    for (int i = 0; i < texts.zoomMenu.size() && i < m_zoomMenu->actions().size(); ++i)
        m_zoomMenu->actions().at(i)->setText(texts.zoomMenu.at(i));
    m_progressTexts = texts.progressTexts;

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_toolBar);
    box->addWidget(m_view, 1);
    box->addWidget(m_status);

    // The view hands over m_printer itself. Drawing therefore also leaves that printer set to full
    // page and to the paper of the report's first page.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { paintReportDocument(m_document, *printer, true); });
    connect(&m_document, &ReportDocument::generationStateChanged, this,
            &ReportPreview::onStateChanged);
    connect(&m_document, &ReportDocument::statusTextChanged, m_status, &QLabel::setText);

    // The line is kept out of the layout below and placed by hand over the view. Without a frame
    // it would draw nothing, so the filled background in the Window colour is what makes it
    // visible.
    m_line = new QFrame(this);
    m_line->setObjectName(u"line_cursor"_s);
    m_line->setFrameShape(QFrame::NoFrame);
    m_line->setAutoFillBackground(true);
    QPalette red = m_line->palette();
    red.setColor(QPalette::Window, Qt::red);
    m_line->setPalette(red);
    m_line->hide();
    m_tag = u"REDLINEFALSE"_s;
    // The pages are drawn on the preview's scroll area; its viewport sees the clicks.
    for (QAbstractScrollArea *area : m_view->findChildren<QAbstractScrollArea *>())
        area->viewport()->installEventFilter(this);
}

void ReportPreview::readingLinePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int y)
{
    if (button == Qt::LeftButton && (modifiers & Qt::AltModifier) && m_tag != u"REDLINETRUE"_s) {
        m_tag = u"REDLINETRUE"_s;
        m_line->setGeometry(0, y - 1, width(), 2);
        // The line and the view are siblings, so the line has to lie on top to be seen.
        m_line->raise();
        m_line->show();
        return;
    }
    m_tag = u"REDLINEFALSE"_s;
    m_line->hide();
}

// The application filter is still in place only if the preview goes while a build is running.
ReportPreview::~ReportPreview()
{
    if (m_filtering)
        qApp->removeEventFilter(this);
}

// The flag keeps installing and removing in pairs, even if the same state is signalled twice.
void ReportPreview::onStateChanged(int state)
{
    // Esc belongs to the building only while it runs; afterwards the form has it again.
    if (state == ReportStateGenerating && !m_filtering) {
        // The filter sits on the application because the key may be meant for a widget outside
        // this preview, wherever the focus is.
        qApp->installEventFilter(this);
        m_filtering = true;
    } else if (state != ReportStateGenerating && m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    // The complete state alone is not enough for the RTF copy: an aborted document or one without
    // pages refreshes the view but leaves report.rtf as it was. The file name is fixed, so each
    // finished report replaces the copy before it.
    if (state == ReportStateComplete) {
        refresh();
        // The RTF copy of the finished report, as the saving of a print offers it.
        // It is nobody's saved file: a failure goes to the error log alone.
        if (core::AppServices::exists() && !m_document.isAborted() && m_document.pageCount() > 0)
            if (const core::Status written =
                    writeRtf(QDir(core::app().programFolder).filePath(u"report.rtf"_s));
                !written && core::app().ErrorLog)
                core::app().ErrorLog->Log(written.failure().number, written.failure().detail,
                                          core::programTitle(), u"ReportPreview"_s,
                                          u"onStateChanged"_s, u"reportpreview"_s, false);
    }
}

// Called for the view's viewports at any time, and for the whole application during a build. A
// press on the pages would then arrive twice and switch the line on and off again, which the check
// on isGenerating() also prevents. Only Esc is swallowed; a mouse press goes on to the view.
bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    // While a document is built the whole application passes through here too; the reading
    // line waits for the finished pages.
    if (event->type() == QEvent::MouseButtonPress && !m_document.isGenerating()) {
        auto *viewport = qobject_cast<QWidget *>(watched);
        if (viewport && m_view->isAncestorOf(viewport)) {
            const auto *press = static_cast<QMouseEvent *>(event);
            // The press is given in the viewport's coordinates, but the line is placed in those of
            // the preview, which also holds the toolbar above the view.
            const QPoint at = viewport->mapTo(this, press->position().toPoint());
            readingLinePress(press->button(), press->modifiers(), at.y());
        }
    }
    if (event->type() == QEvent::KeyPress && m_document.isGenerating() &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (m_escapeStop)
            m_escapeStop();
        else
            m_document.abort();
        // The key ends here with either kind of stop, so the form does not act on the same Esc.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Applies m_zoomMode, dropping a zoom picked by hand since the last call. A mode other than 1, 2
// or 3 counts as 0, the document's percentage.
void ReportPreview::refresh()
{
    m_view->setViewMode(m_zoomMode == 3 ? QPrintPreviewWidget::AllPagesView
                                        : QPrintPreviewWidget::SinglePageView);
    if (m_zoomMode == 1) {
        m_view->fitToWidth();
    } else if (m_zoomMode == 2) {
        m_view->fitInView();
    } else if (m_zoomMode != 3) {
        m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
        // The percentage becomes a factor and is held at 10 or more: 75 gives 0.75, while 0 or 5
        // gives 0.1.
        m_view->setZoomFactor(std::max(10, m_document.zoom()) / 100.0);
    }
    // This makes the view emit paintRequested, which draws the document's current pages.
    m_view->updatePreview();
}

// Read from the actions themselves, so the list is what the menu shows, in menu order.
QStringList ReportPreview::zoomMenuTexts() const
{
    QStringList texts;
    for (const QAction *a : m_zoomMenu->actions())
        texts << a->text();
    return texts;
}

QString ReportPreview::currentPrinterName() const
{
    return m_printer.printerName();
}

// An empty printer or font name and a font size of 0 or less keep the present setting; the other
// values are taken as they come, zeros included.
void ReportPreview::applyPrintStyle(const common::sy_cont::PrintPreviewStyle &style)
{
    // Qt switches a printer to PDF output when it is given an empty name, so the name is set only
    // when there is one.
    if (!style.printerName.isEmpty())
        m_printer.setPrinterName(style.printerName);
    if (!style.fontName.isEmpty()) {
        m_document.setFontName(style.fontName);
        m_document.setHeaderFontName(style.fontName);
    }
    if (style.fontSize > 0)
        m_document.setFontSize(style.fontSize);
    m_progressTexts = style.progressTexts;
    const QList<QAction *> zooms = m_zoomMenu->actions();
    for (int i = 0; i < zooms.size() && i < style.zoomMenu.size(); ++i)
        zooms[i]->setText(style.zoomMenu.at(i));
    m_document.setPageBorder(style.pageBorder);
    m_document.setMarginLeft(style.marginLeft);
    m_document.setMarginTop(style.marginTop);
    m_document.setMarginRight(style.marginRight);
    m_document.setMarginBottom(style.marginBottom);
    m_document.setLineSpacing(style.lineSpacing, style.fixedSpacing);
    m_document.setZoom(style.zoom);
    // Only stored here, like the document's zoom above; refresh() brings both to the view.
    m_zoomMode = style.zoomMode;
    QPalette p = m_view->palette();
    const int c = style.displayColor;
    // The colour holds red in its lowest byte, then green, then blue: 0x804020 gives red 32, green
    // 64, blue 128.
    p.setColor(QPalette::Dark, QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff));
    m_view->setPalette(p);
    m_document.setPenWidth(style.penWidth);
}

// The dialog works on m_printer directly, so a printer chosen in it stays chosen for later prints.
bool ReportPreview::printDocument()
{
    if (m_document.isAborted() || m_document.isGenerating() || m_document.pageCount() == 0)
        return false;
    QPrintDialog dialog(&m_printer, this);
    dialog.setObjectName(u"vsp_printdialog"_s);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, m_document.pageCount());
    // The printer outlives the dialog; without this a page range from an earlier print would still
    // be set.
    m_printer.setPrintRange(QPrinter::AllPages);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (m_printer.printRange() == QPrinter::PageRange)
        return printPages(m_printer.fromPage(), m_printer.toPage());
    return paintReportDocument(m_document, m_printer);
}

// Pages 3 to 5 become indexes 2 to 4 in paintReportDocument(), which also cuts a toPage beyond the
// end down to the last page and returns false when fromPage is beyond it.
bool ReportPreview::printPages(int fromPage, int toPage)
{
    if (m_document.isAborted() || m_document.isGenerating())
        return false;
    // The printer's own range would skip pages once more: the pages are chosen here.
    m_printer.setPrintRange(QPrinter::AllPages);
    // Zeros mean no range in Qt. The wanted pages are already held in the parameters, so clearing
    // the printer's values loses nothing.
    m_printer.setFromTo(0, 0);
    return paintReportDocument(m_document, m_printer, false, fromPage, toPage);
}

// Needs no check of its own: with `partial` left false, paintReportDocument() refuses an aborted,
// unfinished or empty document.
bool ReportPreview::printDocumentDirect()
{
    return paintReportDocument(m_document, m_printer);
}

// On cancel the document keeps its default paper. On acceptance only that default changes, and
// pages already laid out stay as they are.
bool ReportPreview::pageSetup()
{
    QPageSetupDialog dialog(&m_printer, this);
    dialog.setObjectName(u"vsp_pagesetup"_s);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QSizeF paper = m_printer.pageLayout().pageSize().size(QPageSize::Inch);
    m_document.setDefaultPaper(paper.width() * 1440, paper.height() * 1440);
    return true;
}

core::Status ReportPreview::writeRtf(const QString &path)
{
    return writeReportRtf(m_document, path);
}

// Does not go through m_printer: the PDF has a writer of its own, so the chosen printer and its
// page range play no part.
core::Status ReportPreview::writePdf(const QString &path)
{
    return writeReportPdf(m_document, path);
}

} // namespace zorvu::report
