#include "reportrender.h"

#include "reportbarcode.h"
#include "reportfonts.h"

#include <common/forms/formbuilder.h>
#include <common/forms/rtfreader.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/heldfiles.h>
#include <core/engine/textfiles.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextDocument>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::report {

namespace {

constexpr double TwipsPerInch = 1440;

// A rich text laid out at 96 dots an inch (15 twips a dot), so its points keep their size on
// the twip painter; what does not fit the rect is cut.
void paintRichText(QPainter &painter, const QRectF &rect, const QString &rtf)
{
    constexpr double TwipsPerDot = 15;
    QTextDocument doc;
    if (!common::RtfReader::read(rtf, &doc))
        doc.setPlainText(rtf);
    doc.setDocumentMargin(0);
    doc.setTextWidth(rect.width() / TwipsPerDot);
    painter.save();
    painter.setClipRect(rect);
    painter.translate(rect.topLeft());
    painter.scale(TwipsPerDot, TwipsPerDot);
    doc.drawContents(&painter,
                     QRectF(0, 0, rect.width() / TwipsPerDot, rect.height() / TwipsPerDot));
    painter.restore();
}

bool paintBarcodeOrLog(QPainter &painter, const QRectF &rect, const ReportElement &e)
{
    QString error;
    if (paintBarcode(painter, rect, e.data, e.symbology, &error))
        return true;
    if (core::AppServices::exists() && core::app().ErrorLog)
        core::app().ErrorLog->Log(-1, u"Barkod %1 \"%2\": %3"_s.arg(e.symbology, e.text, error),
                                  core::programTitle(), u"paintBarcode"_s, u"paintReportPage"_s,
                                  u"reportrender"_s, false);
    return false;
}

QPageLayout layoutOf(const ReportPage &page)
{
    const double w = std::min(page.width, page.height) / TwipsPerInch;
    const double h = std::max(page.width, page.height) / TwipsPerInch;
    const auto orientation =
        page.width > page.height ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Inch), orientation,
                       QMarginsF(0, 0, 0, 0));
}

bool finished(const ReportDocument &document)
{
    return !document.isAborted() && !document.isGenerating() && document.pageCount() > 0;
}

} // namespace

void paintReportPage(QPainter &painter, const ReportPage &page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Header, body, footer: the PDF's text then reads in the page's order.
    for (ReportRegion region : {ReportRegion::Header, ReportRegion::Body, ReportRegion::Footer})
        for (const ReportElement &e : page.elements) {
            if (e.region != region)
                continue;
            const QRectF rect(e.rect.x, e.rect.y, e.rect.width, e.rect.height);
            switch (e.kind) {
            case ReportElementKind::Fill:
                painter.fillRect(rect, common::colorFromBgr(e.color));
                break;
            case ReportElementKind::Line:
                painter.setPen(QPen(Qt::black, e.lineWidth, Qt::SolidLine, Qt::FlatCap));
                painter.drawLine(QPointF(e.rect.x, e.rect.y),
                                 QPointF(e.rect.x + e.rect.width, e.rect.y + e.rect.height));
                break;
            case ReportElementKind::Text: {
                constexpr auto flags =
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine;
                painter.setPen(Qt::black);
                painter.setFont(reportQFont(e.font));
                if (e.angle == 0) {
                    painter.drawText(rect, flags, e.text);
                    break;
                }
                // A turned text turns round its top-left corner.
                painter.save();
                painter.translate(e.rect.x, e.rect.y);
                painter.rotate(-e.angle / 10.0);
                painter.drawText(QRectF(0, 0, e.rect.width, e.rect.height), flags, e.text);
                painter.restore();
                break;
            }
            case ReportElementKind::Image: {
                QImage image;
                if (image.loadFromData(e.imageData))
                    painter.drawImage(rect, image);
                break;
            }
            case ReportElementKind::RichText:
                paintRichText(painter, rect, e.text);
                break;
            case ReportElementKind::Barcode:
                // Data the symbology cannot hold shows as the item's frame with its data.
                if (paintBarcodeOrLog(painter, rect, e))
                    break;
                painter.setPen(QPen(Qt::black, 10));
                painter.drawRect(rect);
                painter.setFont(reportQFont(ReportFont{u"Arial"_s, 8, false}));
                painter.drawText(rect, Qt::AlignCenter | Qt::TextDontClip, e.text);
                break;
            }
        }
    painter.restore();
}

bool paintReportDocument(const ReportDocument &document, QPrinter &printer, bool partial,
                         int fromPage, int toPage)
{
    if (document.pageCount() == 0 || (!partial && !finished(document)) ||
        fromPage > document.pageCount())
        return false;
    const auto &pages = document.pages();
    const std::size_t first = std::size_t(std::clamp(fromPage, 1, document.pageCount()) - 1);
    const std::size_t last =
        std::size_t(toPage <= 0 ? document.pageCount() : std::min(toPage, document.pageCount()));
    if (first >= last)
        return false;
    printer.setFullPage(true);
    printer.setPageLayout(layoutOf(pages[first]));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double scale = printer.resolution() / TwipsPerInch;
    // A PDF file takes each page's own orientation; a printer and the preview keep the first
    // page's paper, on which a page of the other orientation is drawn turned. The preview draws
    // through a printer set to PDF output too, but with its own engine, which takes no new paper
    // between pages: what draws decides, not the output the printer is set to.
    const bool pageLayouts =
        printer.paintEngine() && printer.paintEngine()->type() == QPaintEngine::Pdf;
    bool paperLandscape = pages[first].width > pages[first].height;
    const double paperWidth = std::min(pages[first].width, pages[first].height);
    const double paperHeight = std::max(pages[first].width, pages[first].height);
    for (std::size_t i = first; i < last; ++i) {
        const bool landscape = pages[i].width > pages[i].height;
        if (i > first) {
            if (pageLayouts && printer.setPageLayout(layoutOf(pages[i])))
                paperLandscape = landscape;
            if (!printer.newPage())
                return false;
        }
        painter.save();
        painter.scale(scale, scale);
        if (landscape != paperLandscape) {
            // A quarter turn clockwise: the page's top runs down the paper's right edge.
            painter.translate(paperLandscape ? paperHeight : paperWidth, 0);
            painter.rotate(90);
        }
        paintReportPage(painter, pages[i]);
        painter.restore();
    }
    return painter.end();
}

core::Status writeReportPdf(const ReportDocument &document, const QString &path)
{
    if (core::Status target = core::checkWriteTarget(path); !target)
        return target;
    if (document.isAborted())
        return core::fileWriteFailure(path, 0, u"the document was aborted"_s);
    if (!finished(document))
        return core::fileWriteFailure(path, 0, u"the document is not finished"_s);
    // A report holds business data: readable by its owner only, from the first byte. The PDF
    // writer does not look at its device's writes: the device keeps a failed one, and the
    // commit gives it.
    core::WholeFileWriter file(path, core::FileAccess::OwnerOnly);
    if (core::Status begun = file.begin(); !begun)
        return begun;
    {
        QPdfWriter writer(&file);
        writer.setResolution(int(TwipsPerInch));
        writer.setCreator(core::programTitle());
        const auto &pages = document.pages();
        writer.setPageLayout(layoutOf(pages.front()));
        QPainter painter;
        if (!painter.begin(&writer))
            return file.abandon(u"the PDF writer could not start"_s);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                writer.setPageLayout(layoutOf(pages[i]));
                writer.newPage();
            }
            paintReportPage(painter, pages[i]);
        }
        if (!painter.end())
            return file.abandon(u"the PDF could not be finished"_s);
    }
    return file.commit();
}

} // namespace zorvu::report
