/*
 * Takes a report preview through a save dialog to a PDF or RTF file and opens a written PDF in a
 * viewer. The dialog routes all end in saveWithDialog(), which asks for the name, has the preview
 * write the file and then either reports the failure or calls the viewer. The viewer is a
 * replaceable function pointer shared by these routes. Separate helpers give toolbar buttons their
 * icons, by object name or by position.
 */
#include "reportroutes.h"

#include "reportpreview.h"

#include <common/forms/reportfailure.h>

#include <core/engine/appservices.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QStyle>
#include <QToolBar>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::report {

namespace {

bool openInDesktopViewer(const QString &path)
{
    // A URL made from a local path keeps spaces and characters such as # as part of the file name.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Never null: setPdfViewerOpener() puts the desktop opener back when it is given null, so it is
// called without a check.
PdfViewerOpener s_viewer = &openInDesktopViewer;

// Only names the folder, under the program folder or, without application services, under the
// user's home; askReportFile() creates it.
QString tempFolder()
{
    const QString base = core::AppServices::exists() ? core::app().programFolder : QDir::homePath();
    return QDir(base).filePath(u"TEMP"_s);
}

// These texts are also compared with the dialog's chosen filter to tell RTF from PDF, so the
// dialog must be given these very strings.
const QString PdfFilter = u"Adobe PDF Files (*.pdf)"_s;
const QString RtfFilter = u"Rich Text Format (*.rtf)"_s;

struct ChosenReportFile
{
    QString path; // empty when cancelled
    bool rtf = false;
};

// The "Pohrani listu kao" dialog, the PDF entry chosen at first.
ChosenReportFile askReportFile(QWidget *parent, const QString &proposed)
{
    // Made before the dialog opens, so that the dialog can start in it; an existing folder is left
    // alone.
    QDir().mkpath(tempFolder());
    QFileDialog dialog(parent, u"Pohrani listu kao"_s, tempFolder());
    dialog.setObjectName(u"cdlg_vsp"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({PdfFilter, RtfFilter});
    dialog.selectNameFilter(PdfFilter);
    dialog.setDefaultSuffix(u"pdf"_s);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &f) {
        // The suffix is added only to a name typed without one: "R12" becomes "R12.rtf" under the
        // RTF entry and "R12.pdf" under the other.
        dialog.setDefaultSuffix(f == RtfFilter ? u"rtf"_s : u"pdf"_s);
    });
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The chosen entry decides the format, not the ending of the typed name.
    return {dialog.selectedFiles().constFirst(), dialog.selectedNameFilter() == RtfFilter};
}

// A cancelled dialog comes back as an empty path and ends the route without a message. The
// viewer's own result is not looked at.
void saveWithDialog(ReportPreview &preview, const QString &proposed)
{
    if (!preview.isVisible())
        return;
    const ChosenReportFile chosen = askReportFile(&preview, proposed);
    if (chosen.path.isEmpty())
        return;
    // The RTF copy is made from this preview's own document, so it is the report on screen.
    // A file that was not written is said so, and no viewer opens on what is not there.
    const core::Status written =
        chosen.rtf ? preview.writeRtf(chosen.path) : preview.writePdf(chosen.path);
    if (!written)
        common::reportFailure(written.failure(), u"SaveReportAs"_s, u"sy_util"_s);
    else if (!chosen.rtf)
        s_viewer(chosen.path);
}

// An unknown key gives a null icon, which SetPreviewToolbarImagesByKey() relies on to leave other
// buttons alone.
QIcon iconFor(const QString &key, QStyle *style)
{
    static const struct
    {
        const char16_t *key;
        QStyle::StandardPixmap pixmap;
    } icons[] = {
        {u"tbclose", QStyle::SP_DialogCloseButton},
        {u"tbpdf", QStyle::SP_DialogSaveButton},
        {u"tbxls", QStyle::SP_FileIcon},
        {u"tboptions", QStyle::SP_FileDialogDetailedView},
        {u"tbprint", QStyle::SP_FileDialogContentsView},
        {u"tbsetup", QStyle::SP_FileDialogListView},
        {u"tbhelp", QStyle::SP_DialogHelpButton},
    };
    for (const auto &i : icons)
        if (key == QString::fromUtf16(i.key))
            return style->standardIcon(i.pixmap);
    return QIcon();
}

} // namespace

void setPdfViewerOpener(PdfViewerOpener opener)
{
    s_viewer = opener ? opener : &openInDesktopViewer;
}

void SaveReportAs(ReportPreview &preview, const QString &reportCode)
{
    saveWithDialog(preview, reportCode);
}

void PrintToPdfPrinter(ReportPreview &preview)
{
    // With no proposal, askReportFile() does not preselect a file name.
    saveWithDialog(preview, QString());
}

void PrintToCutePdf(ReportPreview &preview, const QString &reportCode)
{
    saveWithDialog(preview, reportCode);
}

// Only success or failure comes back; the reason is not reported here, so a caller that needs it
// should use writePdf().
bool PrintToCutePdfFile(ReportPreview &preview, const QString &path)
{
    if (!preview.isVisible())
        return false;
    return preview.writePdf(path).ok();
}

void ExportPdfByOption(ReportPreview &preview, const QString &reportCode)
{
    // The option is read at each call, so a change takes effect at the next export. The
    // application services must exist by then.
    switch (core::app().options.OptIspisExportPdf) {
    case 2:
        PrintToCutePdf(preview, reportCode);
        break;
    case 1:
        PrintToPdfPrinter(preview);
        break;
    default:
        SaveReportAs(preview, reportCode);
        break;
    }
}

void SetPreviewToolbarImagesByKey(QToolBar *toolbar)
{
    if (!toolbar)
        return;
    for (QAction *action : toolbar->actions()) {
        const QIcon icon = iconFor(action->objectName(), toolbar->style());
        // An action named "vsp_first", for instance, matches no key and keeps the icon it has.
        if (!icon.isNull())
            action->setIcon(icon);
    }
}

// Goes by position and ignores object names, so the buttons must stand in the order of the list
// below.
void SetPreviewToolbarImages(QToolBar *toolbar)
{
    if (!toolbar)
        return;
    static const char16_t *order[] = {u"tbclose", u"tbpdf",   u"tboptions",
                                      u"tbprint", u"tbsetup", u"tbhelp"};
    int n = 0;
    for (QAction *action : toolbar->actions()) {
        // Separators use up no picture: in close, separator, PDF the third action still gets the
        // second picture.
        if (action->isSeparator())
            continue;
        // The limit is the length of `order`; the two must change together, or the index would run
        // past the array.
        if (n >= 6)
            break;
        action->setIcon(iconFor(QString::fromUtf16(order[n++]), toolbar->style()));
    }
}

} // namespace zorvu::report
