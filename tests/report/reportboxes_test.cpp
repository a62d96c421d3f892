/*
 * Checks page orientation, freely placed text boxes and the preview's reading line. Documents are
 * built through ReportDocument and then examined twice: as the page elements and box records it
 * keeps, and as PDF files read back with pdfinfo and pdftotext. The preview tests instead drive a
 * shown ReportPreview widget, listening to Qt's messages while it draws or sending it mouse
 * clicks. Page setters and box settings are document state, so the order of the calls in each test
 * is part of what is tested.
 */
#include <report/engine/reportdocument.h>
#include <report/forms/reportfonts.h>
#include <report/forms/reportpreview.h>
#include <report/forms/reportrender.h>

#include <support/testsupport.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFrame>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvu;
using namespace zorvu::report;
using namespace Qt::Literals::StringLiterals;

namespace {

// A4 in twips: 210 mm and 297 mm at 1440 twips to the inch.
constexpr double A4Width = 11906;
constexpr double A4Height = 16838;

// A4 portrait with half-inch margins (720 twips). The measurer has to stay declared before doc:
// members are built in that order, and doc is constructed from it.
struct Doc
{
    ReportFontMeasurer measurer;
    ReportDocument doc{measurer};
    Doc()
    {
        doc.setPaperSize(9);
        doc.setMarginLeft(720);
        doc.setMarginRight(720);
        doc.setMarginTop(720);
        doc.setMarginBottom(720);
        doc.setFontName(u"Arial"_s);
        doc.setFontSize(10);
    }
};

// Returns the program's output, or an empty string when it can't be started, takes over 30 seconds
// or exits with an error. A check that some text is absent would pass on that empty string, so
// pair it with one for text that must be there.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "Page    2 size: 841.89 x 595.276 pts (A4)" per page.
std::vector<bool> landscapePages(const QString &pdf)
{
    std::vector<bool> out;
    // A page range makes pdfinfo print one size line per page; pages after 99 would not be listed.
    const QString info = run(u"pdfinfo"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"99"_s, pdf});
    static const QRegularExpression size(u"Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+)"_s);
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        // For the sample line above 841.89 > 595.276, so the page counts as landscape. If pdfinfo
        // failed there are no matches and the list stays empty, which the callers' comparisons
        // then report.
        out.push_back(m.captured(1).toDouble() > m.captured(2).toDouble());
    }
    return out;
}

// Picks the elements of one kind that belong to one text box. Boxes are numbered from 1, while
// doc.textBoxes() is indexed from 0. The pointers lead into page.elements and hold only as long as
// that page is left unchanged.
std::vector<const ReportElement *> boxItems(const ReportPage &page, int box, ReportElementKind kind)
{
    std::vector<const ReportElement *> out;
    for (const ReportElement &e : page.elements)
        if (e.textBox == box && e.kind == kind)
            out.push_back(&e);
    return out;
}

TEST(ReportDocument, orientation_turns_between_pages_and_the_pdf_keeps_each_page_s)
{
    Doc d;
    ReportDocument &doc = d.doc;
    doc.startDoc();
    doc.paragraph(u"Uspravno"_s);
    EXPECT_DOUBLE_EQ(doc.pageWidth(), A4Width);
    doc.setOrientation(ReportOrientation::Landscape);
    // Until the next page the page being built keeps its measures.
    EXPECT_DOUBLE_EQ(doc.pageWidth(), A4Width);
    doc.newPage();
    EXPECT_DOUBLE_EQ(doc.pageWidth(), A4Height);
    EXPECT_DOUBLE_EQ(doc.pageHeight(), A4Width);
    // The two side margins of 720 are taken off the turned page: 16838 - 1440 = 15398.
    EXPECT_DOUBLE_EQ(doc.bodyWidth(), A4Height - 1440);
    doc.paragraph(u"Položeno"_s);
    doc.setOrientation(ReportOrientation::Portrait);
    doc.newPage();
    doc.paragraph(u"Opet uspravno"_s);
    doc.endDoc();

    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_LT(doc.pages()[0].width, doc.pages()[0].height);
    EXPECT_GT(doc.pages()[1].width, doc.pages()[1].height);
    EXPECT_LT(doc.pages()[2].width, doc.pages()[2].height);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"okret.pdf"_s);
    ASSERT_TRUE(writeReportPdf(doc, pdf));
    EXPECT_EQ(landscapePages(pdf), (std::vector<bool>{false, true, false}));

    // The printer draws a page range, each page in its own orientation.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString range = dir.filePath(u"raspon.pdf"_s);
    printer.setOutputFileName(range);
    // Page numbers count from 1 and the last one is included: 2 to 3 prints the landscape page and
    // the portrait page after it.
    ASSERT_TRUE(paintReportDocument(doc, printer, false, 2, 3));
    EXPECT_EQ(landscapePages(range), (std::vector<bool>{true, false}));
    const QString text = run(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, range, u"-"_s});
    EXPECT_TRUE(text.contains(u"Položeno"_s)) << text.toStdString();
    // The search is case-sensitive, so "Opet uspravno" on page 3 does not match; only page 1 has
    // the capital letter.
    EXPECT_FALSE(text.contains(u"Uspravno"_s)) << text.toStdString();
    // The document has three pages, so a range that starts at 4 has nothing to print and must be
    // reported as a failure.
    EXPECT_FALSE(paintReportDocument(doc, printer, false, 4, 5));
}

// What Qt says while the test runs, for the tests that listen.
QStringList &qtWarnings()
{
    // A message handler is a plain function without an object of its own, so the messages are
    // collected in this one list, which lives until the program ends.
    static QStringList said;
    return said;
}

void keepQtWarning(QtMsgType, const QMessageLogContext &, const QString &message)
{
    qtWarnings() << message;
}

// The preview draws through a printer set to PDF output, on its own engine: a page of the other
// orientation is drawn turned on the first page's paper, and the printer is never asked for
// another paper while it draws (which it refuses with a warning).
TEST(ReportPreview, draws_pages_of_both_orientations_without_asking_for_new_paper)
{
    ReportPreview preview;
    preview.resize(800, 600);
    preview.show();
    ReportDocument &doc = preview.document();
    doc.setPaperSize(9);
    // The list outlives a test, so it is emptied before listening starts.
    qtWarnings().clear();
    // Keep ASSERT macros out of the stretch up to the restore below: they return from the test and
    // would leave this handler installed for the tests that follow.
    const QtMessageHandler previous = qInstallMessageHandler(keepQtWarning);
    doc.startDoc();
    doc.paragraph(u"Uspravno"_s);
    doc.setOrientation(ReportOrientation::Landscape);
    doc.newPage();
    doc.paragraph(u"Položeno"_s);
    doc.setOrientation(ReportOrientation::Portrait);
    doc.newPage();
    doc.paragraph(u"Opet uspravno"_s);
    doc.endDoc();
    preview.previewWidget()->updatePreview();
    // Lets queued paint events run while the handler still listens; a warning given after the
    // restore would be missed.
    QApplication::processEvents();
    qInstallMessageHandler(previous);
    EXPECT_EQ(preview.previewWidget()->pageCount(), 3);
    // Other Qt messages are tolerated; what counts is the refused change of page layout.
    EXPECT_EQ(qtWarnings().filter(u"setPageLayout"_s), QStringList());
}

TEST(ReportDocument, text_boxes_stand_where_placed_with_border_fill_wrap_and_angle)
{
    Doc d;
    ReportDocument &doc = d.doc;
    doc.startDoc();
    doc.paragraph(u"Naslov"_s);
    const double afterTitle = doc.currentY();
    EXPECT_DOUBLE_EQ(doc.currentX(), 720);
    doc.setCurrentX(2000);
    doc.setCurrentY(5000);
    EXPECT_DOUBLE_EQ(doc.currentX(), 2000);
    EXPECT_DOUBLE_EQ(doc.currentY(), 5000);

    // Alignment, fill, font size and angle stay set until changed, and each box takes the values
    // in force when it is drawn. That is why the settings are switched between the three calls.
    doc.setTextAlign(ReportAlignCenterMiddle);
    doc.setFillColor(0xDDDDDD);
    doc.setFillOn(true);
    doc.setFontSize(5);
    const QString longText = u"12.6. Dodatni doprinos za mirovinsko osig. za staž osiguranja koji "
                             u"se računa s povećanim trajanjem"_s;
    // The box is 700 twips or 35 points wide, far too narrow for this caption even at 5 points, so
    // it has to wrap.
    doc.drawTextBox(longText, {2000, 5000, 700, 1600});
    doc.setTextAngle(900);
    doc.drawTextBox(u"1. Redni broj"_s, {2700, 5000, 350, 2160});
    doc.setTextAngle(0);
    doc.setFillOn(false);
    doc.setTextAlign(ReportAlignRightTop);
    doc.drawTextBox(u"0,00"_s, {3050, 5000, 1000, 720}, false, false);
    // Boxes leave the position where it was.
    EXPECT_DOUBLE_EQ(doc.currentY(), 5000);
    doc.setFontSize(10);
    doc.paragraph(u"Dalje"_s);
    // The paragraph goes back to the left margin although currentX had been set to 2000.
    EXPECT_DOUBLE_EQ(doc.currentX(), 720);
    doc.endDoc();
    EXPECT_GT(afterTitle, 720);

    ASSERT_EQ(doc.textBoxes().size(), 3u);
    const ReportTextBoxRecord &wrapped = doc.textBoxes()[0];
    EXPECT_EQ(wrapped.text, longText);
    EXPECT_EQ(wrapped.fill, 0xDDDDDD);
    EXPECT_TRUE(wrapped.border);
    // Still 5, although the document's size was set to 10 afterwards: the record keeps the value
    // of its own call.
    EXPECT_EQ(wrapped.fontSize, 5);
    EXPECT_EQ(doc.textBoxes()[1].angle, 900);
    // -1 stands for no fill, as filling was switched off before this box.
    EXPECT_EQ(doc.textBoxes()[2].fill, -1);
    EXPECT_FALSE(doc.textBoxes()[2].border);

    const ReportPage &page = doc.pages()[0];
    // The long caption wraps into several lines, each inside the box, centred.
    const auto lines = boxItems(page, 1, ReportElementKind::Text);
    ASSERT_GT(lines.size(), 3u);
    for (const ReportElement *e : lines) {
        EXPECT_GE(e->rect.x, 2000);
        EXPECT_LE(e->rect.x + e->rect.width, 2700 + 0.5) << e->text.toStdString();
        EXPECT_GE(e->rect.y, 5000);
        EXPECT_LE(e->rect.y + e->rect.height, 6600 + 0.5);
        // The box runs from 2000 to 2700, so each line must be centred on 2350.
        EXPECT_NEAR(e->rect.x + e->rect.width / 2, 2350, 1);
    }
    const auto fill = boxItems(page, 1, ReportElementKind::Fill);
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_EQ(fill[0]->color, 0xDDDDDD);
    EXPECT_EQ(boxItems(page, 1, ReportElementKind::Line).size(), 4u);

    // The turned text reads upwards from the bottom edge, inside the box.
    const auto turned = boxItems(page, 2, ReportElementKind::Text);
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_EQ(turned[0]->angle, 900);
    // The rectangle of turned text is not turned itself: x and y are where the text starts, its
    // width runs up the page and its height runs to the right. Hence x + height is checked against
    // the right edge 3050 and y - width against the top edge 5000.
    EXPECT_GT(turned[0]->rect.x, 2700);
    EXPECT_LT(turned[0]->rect.x + turned[0]->rect.height, 3050 + 0.5);
    EXPECT_LE(turned[0]->rect.y, 7160);
    EXPECT_GE(turned[0]->rect.y - turned[0]->rect.width, 5000 - 0.5);

    // No border, no fill, right-aligned.
    EXPECT_TRUE(boxItems(page, 3, ReportElementKind::Line).empty());
    EXPECT_TRUE(boxItems(page, 3, ReportElementKind::Fill).empty());
    const auto right = boxItems(page, 3, ReportElementKind::Text);
    ASSERT_EQ(right.size(), 1u);
    // The box ends at 3050 + 1000 = 4050, and the text keeps 60 twips away from the border side.
    EXPECT_NEAR(right[0]->rect.x + right[0]->rect.width, 4050 - 60, 1);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"kutije.pdf"_s);
    ASSERT_TRUE(writeReportPdf(doc, pdf));
    const QString text = run(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    EXPECT_TRUE(text.contains(u"Redni broj"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"0,00"_s));

    // A new document forgets the boxes of the last one.
    doc.startDoc();
    doc.endDoc();
    EXPECT_TRUE(doc.textBoxes().empty());
}

TEST(ReportPreview, alt_left_click_shows_the_red_reading_line_and_any_click_hides_it)
{
    ReportPreview preview;
    preview.resize(800, 600);
    preview.show();
    // The clicks and the geometry checks below need a window that is really on screen and laid
    // out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    ReportDocument &doc = preview.document();
    doc.startDoc();
    doc.paragraph(u"Stranica"_s);
    doc.endDoc();

    auto *line = preview.findChild<QFrame *>(u"line_cursor"_s);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isHidden());
    EXPECT_EQ(preview.tag(), u"REDLINEFALSE"_s);
    // Mouse events of a scroll area arrive at its viewport, so the clicks are sent there.
    QWidget *pages = preview.previewWidget()->findChild<QAbstractScrollArea *>()->viewport();
    ASSERT_NE(pages, nullptr);

    const QPoint at(100, 150);
    QTest::mouseClick(pages, Qt::LeftButton, Qt::AltModifier, at);
    EXPECT_EQ(preview.tag(), u"REDLINETRUE"_s);
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(line->width(), preview.width());
    EXPECT_EQ(line->height(), 2);
    // The click is given in viewport coordinates and the line lies in the preview's, so the point
    // is mapped first. One pixel of tolerance covers the centre of a line two pixels high.
    EXPECT_NEAR(line->geometry().center().y(), pages->mapTo(&preview, at).y(), 1);
    EXPECT_EQ(line->palette().color(QPalette::Window), QColor(Qt::red));

    // A second Alt+left click hides it; so does a plain click after a new Alt+left click.
    QTest::mouseClick(pages, Qt::LeftButton, Qt::AltModifier, at);
    EXPECT_EQ(preview.tag(), u"REDLINEFALSE"_s);
    EXPECT_TRUE(line->isHidden());
    QTest::mouseClick(pages, Qt::LeftButton, Qt::AltModifier, at);
    EXPECT_FALSE(line->isHidden());
    // Here the line is showing, and a right click without Alt is enough to hide it.
    QTest::mouseClick(pages, Qt::RightButton, Qt::NoModifier, at);
    EXPECT_TRUE(line->isHidden());
    EXPECT_EQ(preview.tag(), u"REDLINEFALSE"_s);
}

} // namespace
