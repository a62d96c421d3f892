#pragma once

#include "reportfonts.h"

#include <report/engine/reportdocument.h>

#include <common/forms/sy_cont.h>

#include <core/engine/result.h>

#include <QPrinter>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QMenu;
class QPrintPreviewWidget;
class QToolBar;

namespace zorvu::report {

// The print preview a print form embeds in its own window: it owns the report document,
// shows its pages under a small navigation and zoom toolbar, prints them, sets the page up
// and writes them as PDF. While the document is built, Esc aborts the building.
class ReportPreview : public QWidget, public common::sy_cont::PrintPreviewStyleTarget
{
    Q_OBJECT

public:
    explicit ReportPreview(QWidget *parent = nullptr);
    ~ReportPreview() override;

    ReportDocument &document() { return m_document; }
    QPrintPreviewWidget *previewWidget() const { return m_view; }
    QToolBar *toolBar() const { return m_toolBar; }
    QPrinter &printer() { return m_printer; }

    // The print dialog; when confirmed, prints the pages chosen in it (all, or a range) of
    // the finished document. True when printed.
    bool printDocument();
    // Prints pages fromPage to toPage (from 1; 0 the last) without a dialog.
    bool printPages(int fromPage, int toPage);
    // Prints the finished document on the current printer without a dialog.
    bool printDocumentDirect();
    // The page set-up dialog; when confirmed, its paper becomes the document's default paper
    // (the form then builds the document again). True when confirmed.
    bool pageSetup();
    // Writes the finished document as a PDF (see writeReportPdf); the caller reports a failure.
    [[nodiscard]] core::Status writePdf(const QString &path);
    // Writes the finished document as RTF (see writeReportRtf), owner-only; the caller reports
    // a failure. The preview writes "report.rtf" in the program folder so whenever a document
    // is finished (a failure of that copy goes to the error log).
    [[nodiscard]] core::Status writeRtf(const QString &path);

    // Shows the current pages again (after the document was built).
    void refresh();

    // What Esc does while a document is built: by default it aborts the building; a list that
    // stops at its own pace (after a whole partner, still printing its totals) gives its own
    // stop request here instead. An empty function brings the abort back.
    void setEscapeWhileBuilding(std::function<void()> stop) { m_escapeStop = std::move(stop); }

    // Zoom modes: 0 the document's percentage, 1 page width, 2 whole page, 3 all pages small.
    void setZoomMode(int mode) { m_zoomMode = mode; }
    int zoomMode() const { return m_zoomMode; }
    // The texts of the printing progress ("Ispis u toku...", ...) and of the zoom menu.
    QStringList progressTexts() const { return m_progressTexts; }
    QStringList zoomMenuTexts() const;

    // The red reading line: an Alt+left click on the pages shows it across the preview at
    // the clicked height; any later click hides it. The tag tells which: "REDLINETRUE" while
    // it shows, else "REDLINEFALSE".
    QFrame *readingLine() const { return m_line; }
    QString tag() const { return m_tag; }
    // What a mouse press at `y` (pixels of the preview) does to the reading line.
    void readingLinePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int y);

    QString currentPrinterName() const override;
    // The workstation's print options (sy_cont::StylePrintPreview).
    void applyPrintStyle(const common::sy_cont::PrintPreviewStyle &style) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onStateChanged(int state);

    ReportFontMeasurer m_measurer;
    ReportDocument m_document;
    QPrinter m_printer;
    QToolBar *m_toolBar = nullptr;
    QPrintPreviewWidget *m_view = nullptr;
    QLabel *m_status = nullptr;
    QMenu *m_zoomMenu = nullptr;
    QFrame *m_line = nullptr;
    QString m_tag;
    QStringList m_progressTexts;
    int m_zoomMode = 0;
    bool m_filtering = false;
    std::function<void()> m_escapeStop;
};

} // namespace zorvu::report
