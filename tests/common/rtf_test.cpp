// The RTF subset of the stored rich texts: what Windows programs wrote reads as they showed it,
// what the program writes reads back the same (in itself and in unrtf), and a text nobody
// touched is stored back as it came.

#include <common/forms/rtfpictures.h>
#include <common/forms/rtfreader.h>
#include <common/forms/rtfwriter.h>
#include <common/forms/storedrichtext.h>

#include <support/testsupport.h>

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

using namespace zorvu;
using namespace zorvu::common;
using namespace Qt::Literals::StringLiterals;

namespace {

// The formats of a document's text, fragment by fragment.
struct TextRun
{
    QString text;
    QTextCharFormat format;
};

std::vector<TextRun> runsOf(const QTextDocument &document)
{
    std::vector<TextRun> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            runs.push_back({it.fragment().text(), it.fragment().charFormat()});
    return runs;
}

QTextImageFormat firstPicture(const QTextDocument &document)
{
    for (const TextRun &run : runsOf(document))
        if (run.format.isImageFormat())
            return run.format.toImageFormat();
    return {};
}

QImage pictureOf(const QTextDocument &document, const QTextImageFormat &format)
{
    return document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
}

QString hexOf(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

void appendWord(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendDword(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// A device-independent bitmap: a BMP file without its file header.
QByteArray dibOf(const QImage &image)
{
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bmp.mid(14);
}

// A Windows metafile as a pasted picture comes: its header, the window's extent, one
// STRETCHDIB of the bitmap and the end record.
QByteArray metafileOf(const QImage &image)
{
    const QByteArray dib = dibOf(image);
    QByteArray records;
    appendDword(records, 5); // SETWINDOWEXT
    appendWord(records, 0x020C);
    appendWord(records, quint16(image.height()));
    appendWord(records, quint16(image.width()));
    QByteArray stretch;
    appendDword(stretch, 0x00CC0020); // SRCCOPY
    appendWord(stretch, 0);           // colour usage
    for (int i = 0; i < 8; ++i)
        appendWord(stretch, quint16(i % 2 ? image.width() : image.height()));
    stretch.append(dib);
    if (stretch.size() % 2)
        stretch.append('\0');
    appendDword(records, quint32(3 + stretch.size() / 2));
    appendWord(records, 0x0F43);
    records.append(stretch);
    appendDword(records, 3); // EOF
    appendWord(records, 0);
    QByteArray header;
    appendWord(header, 1); // in memory
    appendWord(header, 9); // header words
    appendWord(header, 0x0300);
    appendDword(header, quint32((18 + records.size()) / 2));
    appendWord(header, 0);
    appendDword(header, 0);
    appendWord(header, 0);
    return header + records;
}

QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QImage testImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    image.setPixelColor(0, 0, QColor(250, 0, 0));
    return image;
}

// An RTF text and the plain text it reads as.
struct ReadCase
{
    const char16_t *rtf;
    const char16_t *text;
};

template <size_t N> void expectTexts(const ReadCase (&cases)[N])
{
    for (const ReadCase &c : cases) {
        QTextDocument document;
        ASSERT_TRUE(RtfReader::read(QString::fromUtf16(c.rtf), &document));
        EXPECT_EQ(document.toPlainText(), QString::fromUtf16(c.text))
            << QString::fromUtf16(c.rtf).toStdString();
    }
}

TEST(RtfReader, a_windows_sample_reads_as_it_showed)
{
    const QString rtf =
        u"{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1050{\\fonttbl{\\f0\\fnil\\fcharset238 "
        u"Tahoma;}{\\f1\\fswiss\\fcharset0 Arial;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        u"{\\stylesheet{\\s0 Normal;}}{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
        u"\\pard\\qc\\b\\f0\\fs20\\'e8akovec\\b0\\tab kraj\\par\r\n"
        u"\\pard\\li720\\ri360\\fi-360\\sb120\\sa240\\i\\ul\\cf1 \\u268\\'c8azma{\\*\\unknown "
        u"skriveno}\\ulnone\\strike\\f1 x\\strike0\\line y\\par\r\n}\r\n"_s;
    QTextDocument document;
    ASSERT_TRUE(RtfReader::read(rtf, &document));
    EXPECT_FALSE(document.isModified());
    ASSERT_EQ(document.blockCount(), 2);
    EXPECT_EQ(document.begin().text(), u"čakovec\tkraj"_s);
    EXPECT_EQ(document.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);

    const std::vector<TextRun> runs = runsOf(document);
    ASSERT_GE(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, u"čakovec"_s);
    EXPECT_TRUE(runs[0].format.font().bold());
    EXPECT_EQ(runs[0].format.fontPointSize(), 10);
    EXPECT_EQ(runs[0].format.fontFamilies().toStringList(), QStringList{u"Tahoma"_s});
    EXPECT_EQ(runs[1].text, u"\tkraj"_s);
    EXPECT_FALSE(runs[1].format.font().bold());

    const QTextBlock second = document.begin().next();
    EXPECT_EQ(second.text(), u"Čazmax\u2028y"_s);
    const QTextBlockFormat indents = second.blockFormat();
    EXPECT_EQ(indents.leftMargin(), 48);
    EXPECT_EQ(indents.rightMargin(), 24);
    EXPECT_EQ(indents.textIndent(), -24);
    EXPECT_EQ(indents.topMargin(), 8);
    EXPECT_EQ(indents.bottomMargin(), 16);
    EXPECT_EQ(runs[2].text, u"Čazma"_s);
    EXPECT_TRUE(runs[2].format.fontItalic());
    EXPECT_TRUE(runs[2].format.fontUnderline());
    EXPECT_EQ(runs[2].format.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(runs[3].text, u"x"_s);
    EXPECT_TRUE(runs[3].format.fontStrikeOut());
    EXPECT_FALSE(runs[3].format.fontUnderline());
    EXPECT_EQ(runs[3].format.fontFamilies().toStringList(), QStringList{u"Arial"_s});
}

TEST(RtfReader, code_pages_follow_the_document_and_the_fonts_character_set)
{
    const ReadCase cases[] = {
        // No code page: Windows-1250.
        {u"{\\rtf1\\ansi \\'9a\\'e6}", u"šć"},
        {u"{\\rtf1\\ansi\\ansicpg1252 \\'e8}", u"è"},
        // A Central European font in a Western document.
        {u"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0 \\'e8}", u"č"},
        {u"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'c4\\'e0}", u"Да"},
        // \uc2 passes over two fallback characters; a group ends the count.
        {u"{\\rtf1\\uc2\\u353\\'9a\\'9ax{\\u263}y}", u"šxćy"},
        {u"{\\rtf1 a\\{b\\}c\\\\d\\emdash f}", u"a{b}c\\d\u2014f"},
        {u"{\\rtf1 a\\par\\par b\\par}", u"a\n\nb"},
    };
    expectTexts(cases);
    // A non-breaking space stays one (the plain text would show it as a blank).
    QTextDocument spaced;
    ASSERT_TRUE(RtfReader::read(u"{\\rtf1 1\\~000}"_s, &spaced));
    EXPECT_EQ(spaced.toRawText(), u"1\u00a0000"_s);
    // The bytes of a file are in the code page too.
    QTextDocument document;
    ASSERT_TRUE(RtfReader::read(QByteArray("{\\rtf1\\ansi\\ansicpg1250 \xe8"
                                           "a}"),
                                &document));
    EXPECT_EQ(document.toPlainText(), u"ča"_s);
}

TEST(RtfReader, a_text_that_is_not_rtf_is_refused)
{
    QTextDocument document;
    document.setPlainText(u"staro"_s);
    QString error;
    EXPECT_FALSE(RtfReader::read(u"<p>nije rtf</p>"_s, &document, &error));
    EXPECT_TRUE(document.isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(RtfReader::isRtf(u"  {\\rtf1 x}"_s));
    EXPECT_FALSE(RtfReader::isRtf(u"{\\rt"_s));
}

TEST(RtfReader, pictures_read_at_their_size_and_others_keep_their_place)
{
    const QImage image = testImage(3, 2);
    const QString metafile = hexOf(metafileOf(image));
    const struct
    {
        const char *name;
        QString rtf;
        QSize pixels; // the picture's own size; empty for a box kept in its place
        QSizeF shown; // its size in the text, in pixels (twips / 15)
    } cases[] = {
        {"wmetafile8 bitmap",
         u"{\\rtf1 a{\\pict\\wmetafile8\\picw79\\pich53\\picwgoal45\\pichgoal30 "_s + metafile +
             u"}b}"_s,
         QSize(3, 2), QSizeF(3, 2)},
        {"inside an object",
         u"{\\rtf1 {\\object\\objemb{\\*\\objclass Paint.Picture}\\objw45\\objh30"
         u"{\\*\\objdata 01050000}{\\result {\\pict\\wmetafile8\\picw79\\pich53\\picwgoal90"
         u"\\pichgoal60 "_s +
             metafile + u"}}}}"_s,
         QSize(3, 2), QSizeF(6, 4)},
        {"png, scaled",
         u"{\\rtf1 {\\pict\\pngblip\\picw3\\pich2\\picwgoal45\\pichgoal30"
         u"\\picscalex200\\picscaley50 "_s +
             hexOf(pngOf(image)) + u"}}"_s,
         QSize(3, 2), QSizeF(6, 1)},
        {"dib", u"{\\rtf1 {\\pict\\dibitmap0\\picw3\\pich2 "_s + hexOf(dibOf(image)) + u"}}"_s,
         QSize(3, 2), QSizeF(3, 2)},
        {"enhanced metafile",
         u"{\\rtf1 {\\pict\\emfblip\\picw100\\pich50\\picwgoal300"
         u"\\pichgoal150 0102030405}}"_s,
         QSize(), QSizeF(20, 10)},
    };
    for (const auto &c : cases) {
        QTextDocument document;
        ASSERT_TRUE(RtfReader::read(c.rtf, &document)) << c.name;
        const QTextImageFormat picture = firstPicture(document);
        ASSERT_TRUE(picture.isValid()) << c.name;
        EXPECT_EQ(QSizeF(picture.width(), picture.height()), c.shown) << c.name;
        const QImage drawn = pictureOf(document, picture);
        ASSERT_FALSE(drawn.isNull()) << c.name;
        if (c.pixels.isEmpty()) {
            EXPECT_TRUE(picture.hasProperty(RtfPictureSourceProperty)) << c.name;
            EXPECT_EQ(drawn.size(), QSize(20, 10)) << c.name;
            // A thin grey frame on nothing.
            for (const QPoint corner : {QPoint(0, 0), QPoint(19, 9), QPoint(10, 0), QPoint(0, 5)})
                EXPECT_EQ(drawn.pixelColor(corner), QColor(192, 192, 192)) << c.name;
            EXPECT_EQ(drawn.pixelColor(10, 5).alpha(), 0) << c.name;
        } else {
            EXPECT_EQ(drawn.size(), c.pixels) << c.name;
            EXPECT_EQ(drawn.pixelColor(0, 0), QColor(250, 0, 0)) << c.name;
            EXPECT_EQ(drawn.pixelColor(2, 1), QColor(10, 120, 200)) << c.name;
        }
    }
}

long peakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(RtfReader, damaged_texts_read_what_they_can_and_lay_out)
{
    // Sizes at the edge of a number: the picture is laid out no larger than a page can be.
    const QString png = hexOf(pngOf(testImage(3, 2)));
    for (const QString &words : {u"\\picwgoal2147483647\\pichgoal2147483647"_s,
                                 u"\\picwgoal900\\pichgoal600\\picscalex2147483647"
                                 u"\\picscaley2147483647"_s,
                                 u"\\picw2147483647\\pich-2147483647"_s}) {
        QTextDocument document;
        ASSERT_TRUE(RtfReader::read(
            u"{\\rtf1 a{\\pict\\pngblip"_s + words + u" "_s + png + u"}b}"_s, &document));
        EXPECT_EQ(document.toPlainText(), u"a\ufffcb"_s) << words.toStdString();
        const QTextImageFormat picture = firstPicture(document);
        EXPECT_GE(picture.width(), 1) << words.toStdString();
        EXPECT_LE(picture.width(), 22 * 96) << words.toStdString();
        EXPECT_GE(picture.height(), 1) << words.toStdString();
        EXPECT_LE(picture.height(), 22 * 96) << words.toStdString();
        document.setTextWidth(600);
        EXPECT_GT(document.size().height(), 0) << words.toStdString();
    }

    // Groups never closed, and closed more often than opened: the text is kept.
    const ReadCase cases[] = {
        {u"{\\rtf1{{{\\b x", u"x"},
        {u"{\\rtf1 a}}}b}", u"ab"},
        {u"{\\rtf1 a{\\pict\\pngblip 89504e47", u"a"},
        {u"{\\rtf1 a\\bin2147483647 bc", u"a"},
        {u"{\\rtf1 a\\'4", u"a4"},
        {u"{\\rtf1 a\\", u"a"},
        {u"{\\rtf1\\ansicpg2147483647\\uc2147483647 a\\u269 bcd{e}}", u"ače"},
    };
    expectTexts(cases);

    // Groups nested millions deep cost the reader no memory of their own.
    const qsizetype depth = 4'000'000;
    const QString nested =
        u"{\\rtf1 "_s + QString(depth, u'{') + u"\\b x"_s + QString(depth, u'}') + u"y}"_s;
    const long before = peakMemoryKb();
    QTextDocument document;
    ASSERT_TRUE(RtfReader::read(nested, &document));
    EXPECT_LT(peakMemoryKb() - before, 100'000);
    EXPECT_EQ(document.toPlainText(), u"xy"_s);
}

// Stored texts a user can fill at will: every picture group empty, and one paragraph of
// format runs alternating bold and plain.
QString emptyPictures(int count)
{
    QString rtf = u"{\\rtf1 "_s;
    for (int i = 0; i < count; ++i)
        rtf += u"{\\pict\\picwgoal31680\\pichgoal31680}"_s;
    return rtf + u"}"_s;
}

QString alternatingRuns(int runs)
{
    QString rtf = u"{\\rtf1 "_s;
    for (int i = 0; i < runs; ++i)
        rtf += i % 2 ? u"\\b0 y"_s : u"\\b x"_s;
    return rtf + u"}"_s;
}

// A font table of `fonts` fonts, each then used by one run: a text of many formats alike but
// for their font.
QString runsInTheirOwnFonts(int fonts)
{
    QString rtf = u"{\\rtf1{\\fonttbl"_s;
    for (int i = 0; i < fonts; ++i)
        rtf += u"{\\f%1 Font%1;}"_s.arg(i);
    rtf += u"}"_s;
    for (int i = 0; i < fonts; ++i)
        rtf += u"\\f%1 x"_s.arg(i);
    return rtf + u"}"_s;
}

// The sanitizers make each instruction several times slower and each allocation larger: the
// plain build's bounds, scaled.
#ifdef __SANITIZE_ADDRESS__
constexpr double BoundScale = 6;
#else
constexpr double BoundScale = 1;
#endif

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Reads the text and ends the process: 0 when the reading took under a second of processor
// time and under 100 MB more of memory at its peak, 1 (saying what it took) otherwise. Run as
// a child process of its own, so what other tests took before is not in its peak.
[[noreturn]] void readWithinBounds(const QString &rtf)
{
    const long before = peakMemoryKb();
    const double start = cpuSeconds();
    {
        QTextDocument document;
        RtfReader::read(rtf, &document);
    }
    const double seconds = cpuSeconds() - start;
    const long grownKb = peakMemoryKb() - before;
    if (seconds < 1.0 * BoundScale && grownKb < long(100'000 * BoundScale))
        std::_Exit(0);
    std::fprintf(stderr, "%.2f s, %ld KB\n", seconds, grownKb);
    std::_Exit(1);
}

// The places and bytes of a document's pictures: each distinct picture counted once.
struct PictureCost
{
    std::vector<QTextImageFormat> places;
    qsizetype bytes = 0;
};

PictureCost pictureCostOf(const QTextDocument &document)
{
    PictureCost cost;
    std::vector<qint64> seen;
    for (const TextRun &run : runsOf(document)) {
        if (!run.format.isImageFormat())
            continue;
        for (qsizetype i = 0; i < run.text.size(); ++i)
            cost.places.push_back(run.format.toImageFormat());
        const QImage image = pictureOf(document, run.format.toImageFormat());
        if (std::find(seen.cbegin(), seen.cend(), image.cacheKey()) != seen.cend())
            continue;
        seen.push_back(image.cacheKey());
        cost.bytes += image.sizeInBytes();
    }
    return cost;
}

TEST(RtfReader, pictures_without_data_cost_nothing_and_pictures_together_a_budget)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString empty = emptyPictures(200);
    EXPECT_EXIT(readWithinBounds(empty), testing::ExitedWithCode(0), "");

    // Each keeps its place, at its size, and goes back as it came.
    QTextDocument document;
    ASSERT_TRUE(RtfReader::read(empty, &document));
    EXPECT_EQ(document.toPlainText(), QString(200, QChar(0xfffc)));
    const PictureCost cost = pictureCostOf(document);
    ASSERT_EQ(cost.places.size(), 200u);
    EXPECT_LT(cost.bytes, 4096);
    for (const QTextImageFormat &place : cost.places) {
        EXPECT_EQ(QSizeF(place.width(), place.height()), QSizeF(2112, 2112));
        EXPECT_EQ(place.property(RtfPictureSourceProperty).toString(),
                  u"{\\pict\\picwgoal31680\\pichgoal31680}"_s);
    }

    // Six pictures of 17 MB each drawn: the first three fit the 64 MB of a text, the others
    // keep their place and their bytes for the writer, drawn as nothing.
    QImage large(2100, 2100, QImage::Format_RGB32);
    large.fill(QColor(10, 120, 200));
    const QString group = u"{\\pict\\pngblip\\picw2100\\pich2100 "_s + hexOf(pngOf(large)) + u"}"_s;
    QString six = u"{\\rtf1 "_s;
    for (int i = 0; i < 6; ++i)
        six += group;
    six += u"}"_s;
    QTextDocument pictures;
    ASSERT_TRUE(RtfReader::read(six, &pictures));
    const PictureCost budget = pictureCostOf(pictures);
    ASSERT_EQ(budget.places.size(), 6u);
    EXPECT_LE(budget.bytes, 64 * 1024 * 1024);
    for (size_t i = 0; i < budget.places.size(); ++i) {
        const QTextImageFormat &place = budget.places[i];
        EXPECT_EQ(QSizeF(place.width(), place.height()), QSizeF(2100, 2100)) << i;
        const QImage drawn = pictureOf(pictures, place);
        if (i < 3) {
            EXPECT_EQ(drawn.size(), QSize(2100, 2100)) << i;
            EXPECT_EQ(drawn.pixelColor(1, 1), QColor(10, 120, 200)) << i;
        } else {
            EXPECT_LE(drawn.sizeInBytes(), 64) << i;
            EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0) << i;
            EXPECT_TRUE(place.property(RtfPictureSourceProperty).toString() == group) << i;
        }
    }
    EXPECT_EQ(RtfWriter::write(pictures).count(group), 3);

    // Pictures the program cannot draw count as their boxes once shown, 17 MB each at the
    // largest size: three fit, the others keep their place as nothing.
    QString boxes = u"{\\rtf1 "_s;
    for (int i = 0; i < 10; ++i)
        boxes += u"{\\pict\\emfblip\\picwgoal31680\\pichgoal31680 0102}"_s;
    boxes += u"}"_s;
    QTextDocument undrawn;
    ASSERT_TRUE(RtfReader::read(boxes, &undrawn));
    const PictureCost boxCost = pictureCostOf(undrawn);
    ASSERT_EQ(boxCost.places.size(), 10u);
    int boxesShown = 0;
    for (const QTextImageFormat &place : boxCost.places) {
        EXPECT_EQ(QSizeF(place.width(), place.height()), QSizeF(2112, 2112));
        EXPECT_TRUE(place.hasProperty(RtfPictureSourceProperty));
        const QImage drawn = pictureOf(undrawn, place);
        if (drawn.size() == QSize(2112, 2112))
            ++boxesShown;
        else
            EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0);
    }
    EXPECT_EQ(boxesShown, 3);
}

TEST(RtfReader, format_runs_read_in_time_linear_in_their_number)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(readWithinBounds(alternatingRuns(40'000)), testing::ExitedWithCode(0), "");

    // A tenfold text takes about ten times as long: a reader that grows with the square of
    // the runs takes a hundred times (the best of three readings each, against stray load; a
    // loaded machine's shared caches can cost a large text up to some forty times).
    const auto fastest = [](const QString &rtf) {
        double best = 1e9;
        for (int i = 0; i < 3; ++i) {
            QTextDocument document;
            const double start = cpuSeconds();
            RtfReader::read(rtf, &document);
            best = std::min(best, cpuSeconds() - start);
        }
        return best;
    };
    const QString large = alternatingRuns(100'000);
    const double small = fastest(alternatingRuns(10'000));
    const double seconds = fastest(large);
    EXPECT_LT(seconds, 1.0 * BoundScale);
    EXPECT_LT(seconds, 60 * small + 0.1) << small << " s for a tenth";

    QTextDocument document;
    ASSERT_TRUE(RtfReader::read(large, &document));
    const std::vector<TextRun> runs = runsOf(document);
    ASSERT_EQ(runs.size(), 100'000u);
    for (size_t i : {size_t(0), size_t(1), size_t(50'001), size_t(99'999)}) {
        EXPECT_EQ(runs[i].text, i % 2 ? u"y"_s : u"x"_s) << i;
        EXPECT_EQ(runs[i].format.font().bold(), i % 2 == 0) << i;
    }
}

// Formats that differ in their font alone: as many as the text has runs, each found among the
// document's formats in constant time, and each font written once into the table.
TEST(RtfReader, runs_of_as_many_fonts_read_and_write_in_linear_time)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString rtf = runsInTheirOwnFonts(30'000);
    EXPECT_EXIT(readWithinBounds(rtf), testing::ExitedWithCode(0), "");

    QTextDocument document;
    ASSERT_TRUE(RtfReader::read(rtf, &document));
    const std::vector<TextRun> runs = runsOf(document);
    ASSERT_EQ(runs.size(), 30'000u);
    for (size_t i : {size_t(0), size_t(17'000), size_t(29'999)})
        EXPECT_EQ(runs[i].format.fontFamilies().toStringList(), QStringList{u"Font%1"_s.arg(i)})
            << i;
    const double start = cpuSeconds();
    const QString written = RtfWriter::write(document);
    EXPECT_LT(cpuSeconds() - start, 1.0 * BoundScale);
    EXPECT_EQ(written.count(u"Font29999;"_s), 1);
    QTextDocument again;
    ASSERT_TRUE(RtfReader::read(written, &again));
    EXPECT_EQ(runsOf(again).back().format.fontFamilies().toStringList(),
              QStringList{u"Font29999"_s});
}

// "Čakovec" bold at 14 points, a tab and a PNG picture of 40 x 20 shown at 30 x 15.
QTextDocument *sampleDocument(QObject *parent)
{
    auto *document = new QTextDocument(parent);
    QTextCursor cursor(document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(14);
    bold.setFontFamilies({u"Liberation Sans"_s});
    cursor.insertText(u"Čakovec"_s, bold);
    QTextCharFormat plain;
    plain.setFontPointSize(10);
    cursor.insertText(u"\tkraj "_s, plain);
    document->addResource(QTextDocument::ImageResource, QUrl(u"slika"_s), testImage(40, 20));
    QTextImageFormat picture;
    picture.setName(u"slika"_s);
    picture.setWidth(30);
    picture.setHeight(15);
    cursor.insertImage(picture);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    right.setLeftMargin(20);
    cursor.insertBlock(right);
    cursor.insertText(u"{drugi} \\ red"_s, plain);
    return document;
}

TEST(RtfWriter, what_it_writes_reads_back_with_its_formats_and_picture)
{
    QObject owner;
    const QTextDocument *document = sampleDocument(&owner);
    const QString rtf = RtfWriter::write(*document);
    EXPECT_TRUE(rtf.startsWith(u"{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl"_s))
        << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(u"\\u268\\'c8akovec"_s));
    EXPECT_TRUE(rtf.contains(u"\\uc1"_s));
    EXPECT_TRUE(rtf.contains(u"\\pngblip"_s));
    EXPECT_TRUE(rtf.contains(u"\\picwgoal450\\pichgoal225"_s));
    for (const QChar c : rtf)
        ASSERT_LT(c.unicode(), 0x80) << "not ASCII";

    QTextDocument again;
    ASSERT_TRUE(RtfReader::read(rtf, &again));
    EXPECT_EQ(again.toPlainText(), document->toPlainText());
    const std::vector<TextRun> runs = runsOf(again);
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, u"Čakovec"_s);
    EXPECT_TRUE(runs[0].format.font().bold());
    EXPECT_EQ(runs[0].format.fontPointSize(), 14);
    EXPECT_EQ(runs[0].format.fontFamilies().toStringList(), QStringList{u"Liberation Sans"_s});
    EXPECT_EQ(runs[1].text, u"\tkraj "_s);
    EXPECT_FALSE(runs[1].format.font().bold());
    EXPECT_EQ(runs[1].format.fontPointSize(), 10);
    const QTextImageFormat picture = firstPicture(again);
    EXPECT_EQ(QSizeF(picture.width(), picture.height()), QSizeF(30, 15));
    EXPECT_EQ(pictureOf(again, picture).size(), QSize(40, 20));
    const QTextBlockFormat second = again.lastBlock().blockFormat();
    EXPECT_EQ(second.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(second.leftMargin(), 20);
    // Written again it is the same text: nothing is lost or added on the way.
    EXPECT_EQ(RtfWriter::write(again), rtf);
}

TEST(RtfWriter, an_empty_paragraph_keeps_its_format_to_itself)
{
    // A bold, italic, red heading, an empty line in its format, then plain text: in a table
    // cell as on the page.
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    heading.setFontItalic(true);
    heading.setFontUnderline(true);
    heading.setForeground(QColor(255, 0, 0));
    cursor.insertText(u"Naslov"_s, heading);
    cursor.insertBlock();
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(u"tekst"_s, QTextCharFormat());
    QTextTable *table = cursor.insertTable(1, 2);
    QTextCursor first = table->cellAt(0, 0).firstCursorPosition();
    first.setBlockCharFormat(heading);
    table->cellAt(0, 1).firstCursorPosition().insertText(u"ćelija"_s, QTextCharFormat());

    QTextDocument again;
    ASSERT_TRUE(RtfReader::read(RtfWriter::write(document), &again));
    ASSERT_EQ(again.toPlainText(), u"Naslov\n\ntekst\n\tćelija\n"_s);
    const std::vector<TextRun> runs = runsOf(again);
    for (const TextRun &run : runs) {
        if (run.text == u"Naslov"_s)
            continue;
        EXPECT_FALSE(run.format.font().bold()) << run.text.toStdString();
        EXPECT_FALSE(run.format.fontItalic()) << run.text.toStdString();
        EXPECT_FALSE(run.format.fontUnderline()) << run.text.toStdString();
        EXPECT_FALSE(run.format.hasProperty(QTextFormat::ForegroundBrush))
            << run.text.toStdString();
    }
    // The empty line itself keeps the heading's format, which gives it its height.
    EXPECT_TRUE(again.begin().next().charFormat().font().bold());
}

TEST(RtfWriter, tables_and_page_breaks_of_a_generated_document)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(u"Naslov"_s);
    QTextTableFormat format;
    format.setBorder(1);
    format.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 200)});
    QTextTable *table = cursor.insertTable(2, 2, format);
    table->cellAt(0, 0).firstCursorPosition().insertText(u"Šifra"_s);
    table->cellAt(0, 1).firstCursorPosition().insertText(u"Naziv"_s);
    table->cellAt(1, 0).firstCursorPosition().insertText(u"1"_s);
    table->cellAt(1, 1).firstCursorPosition().insertText(u"Partner"_s);
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat newPage;
    newPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.insertBlock(newPage);
    cursor.insertText(u"Druga stranica"_s);
    const QString rtf = RtfWriter::write(document);
    EXPECT_TRUE(rtf.contains(u"\\trowd"_s));
    EXPECT_TRUE(rtf.contains(u"\\cellx1500"_s));
    EXPECT_TRUE(rtf.contains(u"\\cellx4500"_s));
    EXPECT_EQ(rtf.count(u"\\row"_s), 2);
    EXPECT_EQ(rtf.count(u"\\cell\n"_s), 4);
    EXPECT_TRUE(rtf.contains(u"\\page"_s));

    QTextDocument again;
    ASSERT_TRUE(RtfReader::read(rtf, &again));
    EXPECT_TRUE(again.toPlainText().contains(u"Šifra\tNaziv\n1\tPartner"_s))
        << again.toPlainText().toStdString();
    EXPECT_EQ(again.lastBlock().text(), u"Druga stranica"_s);
    EXPECT_TRUE(again.lastBlock().blockFormat().pageBreakPolicy() &
                QTextFormat::PageBreak_AlwaysBefore);
}

TEST(RtfWriter, unrtf_reads_the_letters_and_bold_of_what_it_writes)
{
    const QString unrtf = QStandardPaths::findExecutable(u"unrtf"_s);
    ASSERT_FALSE(unrtf.isEmpty()) << "unrtf is installed by scripts/setup-packages.sh";
    QObject owner;
    const QString rtf = RtfWriter::write(*sampleDocument(&owner));
    QTemporaryDir folder;
    QFile file(folder.filePath(u"ispis.rtf"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rtf.toLatin1());
    file.close();
    QProcess process;
    // unrtf writes the pictures it meets beside where it runs.
    process.setWorkingDirectory(folder.path());
    process.start(unrtf, {u"--html"_s, file.fileName()});
    ASSERT_TRUE(process.waitForFinished(20000));
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(html.contains(QRegularExpression(u"<b>[^<]*&#268;akovec"_s))) << html.toStdString();
    EXPECT_FALSE(html.contains(u"&#200;akovec"_s)) << "the fallback byte was shown too";
}

TEST(StoredRichText, an_untouched_text_is_stored_back_byte_for_byte)
{
    // An enhanced metafile the program cannot draw, between texts a word processor wrote.
    const QString stored =
        u"{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fnil\\fcharset238 Arial;}}\r\n"
        u"\\viewkind4\\uc1\\pard\\f0\\fs20 Memorandum {\\pict\\emfblip\\picw100\\pich50"
        u"\\picwgoal300\\pichgoal150 0a0b0c0d}\\par\r\n}\r\n"_s;
    QTextDocument document;
    showStoredRichText(&document, stored);
    EXPECT_EQ(richTextToStore(document, stored), stored);

    // Edited, it is written anew, and the picture goes back as it came.
    QTextCursor(&document).insertText(u"Novi "_s);
    const QString edited = richTextToStore(document, stored);
    EXPECT_NE(edited, stored);
    EXPECT_TRUE(
        edited.contains(u"{\\pict\\emfblip\\picw100\\pich50\\picwgoal300\\pichgoal150 0a0b0c0d}"_s))
        << edited.toStdString();
    QTextDocument again;
    ASSERT_TRUE(RtfReader::read(edited, &again));
    EXPECT_EQ(again.toPlainText(), u"Novi Memorandum \ufffc"_s);

    // A picture kept as raw bytes cannot go back as it came into ASCII: its box goes as a PNG.
    const QString binary = u"{\\rtf1 {\\pict\\emfblip\\picwgoal300\\pichgoal150\\bin3 "_s +
                           QChar(0xe8) + u"\u0001z}}"_s;
    QTextDocument withBytes;
    showStoredRichText(&withBytes, binary);
    QTextCursor(&withBytes).insertText(u"Novi "_s);
    const QString rewritten = richTextToStore(withBytes, binary);
    EXPECT_TRUE(std::all_of(rewritten.cbegin(), rewritten.cend(), [](QChar c) {
        return c.unicode() < 0x80;
    })) << rewritten.toStdString();
    EXPECT_TRUE(rewritten.contains(u"\\pngblip"_s)) << rewritten.toStdString();
    QTextDocument boxed;
    ASSERT_TRUE(RtfReader::read(rewritten, &boxed));
    const QTextImageFormat box = firstPicture(boxed);
    ASSERT_TRUE(box.isValid());
    EXPECT_EQ(QSizeF(box.width(), box.height()), QSizeF(20, 10));

    // A text kept as HTML or as plain text before is shown as such, and stored as RTF.
    const struct
    {
        const char16_t *stored;
        const char16_t *text;
    } older[] = {{u"<p>Ivo <b>Horvat</b></p>", u"Ivo Horvat"},
                 {u"Ivo Horvat, 1 < 2", u"Ivo Horvat, 1 < 2"}};
    for (const auto &c : older) {
        QTextDocument shown;
        showStoredRichText(&shown, QString::fromUtf16(c.stored));
        EXPECT_EQ(shown.toPlainText(), QString::fromUtf16(c.text));
        const QString rtf = richTextToStore(shown, QString::fromUtf16(c.stored));
        EXPECT_TRUE(RtfReader::isRtf(rtf));
    }
    QTextDocument empty;
    showStoredRichText(&empty, QString());
    EXPECT_EQ(richTextToStore(empty, QString()), QString());
}

} // namespace
