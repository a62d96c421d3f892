#pragma once

#include "reportfonts.h"

#include <report/engine/reportdocument.h>

#include <QPrinter>
#include <QWidget>

class QLabel;
class QPrintPreviewWidget;
class QToolBar;

namespace zorvu::report {

// The print preview a print form embeds in its own window: it owns the report document,
// shows its pages under a small navigation and zoom toolbar, prints them, sets the page up
// and writes them as PDF. While the document is built, Esc aborts the building.
class ReportPreview : public QWidget
{
    Q_OBJECT

public:
    explicit ReportPreview(QWidget *parent = nullptr);
    ~ReportPreview() override;

    ReportDocument &document() { return m_document; }
    QPrintPreviewWidget *previewWidget() const { return m_view; }
    QToolBar *toolBar() const { return m_toolBar; }
    QPrinter &printer() { return m_printer; }

    // The print dialog; when confirmed, prints the finished document. True when printed.
    bool printDocument();
    // Prints the finished document on the current printer without a dialog.
    bool printDocumentDirect();
    // The page set-up dialog; when confirmed, its paper becomes the document's default paper
    // (the form then builds the document again). True when confirmed.
    bool pageSetup();
    // Writes the finished document as a PDF (see writeReportPdf); failures go to the error log.
    bool writePdf(const QString &path);

    // Shows the current pages again (after the document was built).
    void refresh();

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
    bool m_filtering = false;
};

} // namespace zorvu::report
