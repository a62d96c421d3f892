/*
 * Checks barcode drawing by looking at pixels. The first two tests put one barcode element on a
 * hand-made page, paint it into a white image and count dark pixels in and around the item: a real
 * symbol gives many light/dark changes, while data the symbology rejects gives a thin frame with
 * text and a log entry. The last test goes through ReportDocument, a PDF and pdftoppm, then looks
 * for the same changes at the matching place on the rasterised page.
 */
#include <report/engine/reportdocument.h>
#include <report/forms/reportbarcode.h>
#include <report/forms/reportfonts.h>
#include <report/forms/reportrender.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclserrorhandler.h>

#include <support/testsupport.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zorvu::report;
using namespace Qt::Literals::StringLiterals;

namespace {

// Pages are drawn at a tenth of a pixel per twip; the item sits at (50, 40) px, 400 x 160 px.
constexpr double Scale = 0.1;
// Both rectangles name the same area (500 twips * 0.1 = 50 px, 4000 * 0.1 = 400 px), so a change
// to one of them or to Scale has to be carried over to the other.
const ReportRect ItemTwips{500, 400, 4000, 1600};
const QRect ItemPixels(50, 40, 400, 160);

bool dark(QRgb c)
{
    return qGray(c) < 128;
}

// Builds the page by hand, without a ReportDocument, so layout plays no part in the result. The
// 5000 x 2400 twips of the page fill the 500 x 240 image exactly.
QImage render(const QString &data, const QString &symbology)
{
    ReportPage page;
    page.width = 5000;
    page.height = 2400;
    ReportElement e;
    e.kind = ReportElementKind::Barcode;
    e.rect = ItemTwips;
    e.text = data;
    e.data = data.toUtf8();
    e.symbology = symbology;
    page.elements.push_back(e);
    QImage image(500, 240, QImage::Format_RGB32);
    // A new QImage has undefined pixels; without the fill measure() would count leftovers as dark.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(Scale, Scale);
    paintReportPage(painter, page);
    painter.end();
    return image;
}

struct Darkness
{
    int inside = 0;
    int outside = 0;
    int rowChanges = 0; // light/dark changes along the item's middle row
};

Darkness measure(const QImage &image)
{
    Darkness d;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (dark(image.pixel(x, y)))
                ++(ItemPixels.contains(x, y) ? d.inside : d.outside);
    // The middle row is y = 119; the loop compares x = 51 to 449 with the left neighbour, 399
    // pairs.
    const int y = ItemPixels.center().y();
    for (int x = ItemPixels.left() + 1; x <= ItemPixels.right(); ++x)
        if (dark(image.pixel(x, y)) != dark(image.pixel(x - 1, y)))
            ++d.rowChanges;
    return d;
}

QString logText()
{
    // Latin-1 garbles UTF-8 letters outside ASCII, so search the result for plain ASCII text.
    return QString::fromLatin1(zorvu::test::readFileBytes(zorvu::core::app().ErrorLog->LogFile()));
}

} // namespace

TEST(ReportBarcode, symbols_are_drawn_as_bars_inside_the_item)
{
    zorvu::test::TestServices services;
    // An EAN13 number has 13 digits, so its "longer" entry is just another valid number. The entry
    // "code 39" checks that a lower-case name with a space is accepted.
    const struct
    {
        const char16_t *symbology, *data, *longer;
    } cases[] = {
        {u"PDF417", u"HRVHUB30\nEUR\n000000000012345\n",
         u"HRVHUB30\nEUR\n000000000012345\nIvo Ivić\nIlica 1\n10000 Zagreb\n"},
        {u"Code128", u"*1200*00123*", u"*1200*00123456789*"},
        {u"code 39", u"12-AB", u"12-AB-345-CD"},
        {u"EAN13", u"4006381333931", u"9780201379624"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.symbology).toStdString());
        const QImage image = render(QString::fromUtf16(c.data), QString::fromUtf16(c.symbology));
        const Darkness d = measure(image);
        const int area = ItemPixels.width() * ItemPixels.height();
        EXPECT_EQ(d.outside, 0);
        // Bars, not a frame with text and not a filled box.
        EXPECT_GT(d.inside, area / 10);
        // For the 64000 px item the two limits are 6400 and 57600 dark pixels.
        EXPECT_LT(d.inside, area * 9 / 10);
        EXPECT_GE(d.rowChanges, 20);
        const QImage other = render(QString::fromUtf16(c.longer), QString::fromUtf16(c.symbology));
        EXPECT_EQ(measure(other).outside, 0);
        EXPECT_NE(image, other) << "different data, same pattern";
    }
    EXPECT_FALSE(logText().contains(u"Barkod"_s)) << logText().toStdString();
}

TEST(ReportBarcode, data_the_symbology_cannot_hold_falls_back_to_frame_and_is_logged)
{
    zorvu::test::TestServices services;
    const struct
    {
        const char16_t *symbology, *data;
    } cases[] = {
        {u"EAN13", u"4006381333932"}, // wrong check digit
        {u"EAN13", u"40063AB"},
        {u"Code39", u"abc{}"},
        {u"Nepostojeći", u"123"},
    };
    for (const auto &c : cases) {
        const QString data = QString::fromUtf16(c.data);
        SCOPED_TRACE(data.toStdString());
        const QImage image = render(data, QString::fromUtf16(c.symbology));
        // The frame's corners are dark, the middle row crosses the frame and a few glyphs.
        EXPECT_TRUE(dark(image.pixel(ItemPixels.topLeft())));
        EXPECT_TRUE(dark(image.pixel(ItemPixels.bottomRight())));
        const Darkness d = measure(image);
        // The same 6400 px that a symbol has to exceed in the test above, so no drawing can pass
        // both.
        EXPECT_LT(d.inside, ItemPixels.width() * ItemPixels.height() / 10);
        EXPECT_TRUE(logText().contains(data)) << logText().toStdString();
    }

    QString error;
    // Left unfilled because no pixel is read here; the call is checked by its result and its error
    // text.
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    EXPECT_FALSE(paintBarcode(painter, QRectF(0, 0, 10, 10), QByteArrayLiteral("4006381333932"),
                              u"EAN13"_s, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ReportBarcode, pdf_with_a_barcode_page_is_written_with_the_bars)
{
    zorvu::test::TestServices services;
    ReportFontMeasurer measurer;
    ReportDocument doc(measurer);
    doc.setPaperSize(9);
    doc.startDoc();
    doc.paragraph(u"Nalog za plaćanje"_s);
    // 1440 twips = 1 inch: at 72 dpi the symbol covers (72, 144) to (360, 216) points.
    doc.drawBarcode(QByteArrayLiteral("HRVHUB30\nEUR\n000000000012345\n"), u"PDF417"_s,
                    {1440, 2880, 5760, 1440});
    doc.endDoc();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"opomena.pdf"_s);
    const zorvu::core::Status pdf = writeReportPdf(doc, path);
    ASSERT_TRUE(pdf) << pdf.failure().detail.toStdString();
    ASSERT_TRUE(zorvu::test::readFileBytes(path).startsWith("%PDF"));

    // The skip comes after the signature check, so writing the PDF is tested even where the tool
    // is missing.
    if (QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    QProcess p;
    p.start(u"pdftoppm"_s,
            {u"-r"_s, u"72"_s, u"-png"_s, u"-singlefile"_s, path, dir.filePath(u"s"_s)});
    ASSERT_TRUE(p.waitForFinished(30000));
    QImage page(dir.filePath(u"s.png"_s));
    // A failed pdftoppm run also ends here: it leaves no s.png to load.
    ASSERT_FALSE(page.isNull());
    // The twips of drawBarcode divided by 20, as one pixel at 72 dpi is one point.
    const QRect symbol(72, 144, 288, 72);
    int changes = 0;
    const int y = symbol.center().y();
    for (int x = symbol.left() + 1; x <= symbol.right(); ++x)
        if (dark(page.pixel(x, y)) != dark(page.pixel(x - 1, y)))
            ++changes;
    EXPECT_GE(changes, 20);
    // Ten pixels outside either edge, x = 62 and x = 369, the row must be light, so the bars keep
    // to their rectangle.
    EXPECT_FALSE(dark(page.pixel(symbol.left() - 10, y)));
    EXPECT_FALSE(dark(page.pixel(symbol.right() + 10, y)));
}
