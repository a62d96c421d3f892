#include "rtfpictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <optional>

namespace zorvu::common {

namespace {

std::optional<quint32> readU32(const QByteArray &data, qsizetype at)
{
    if (at < 0 || at + 4 > data.size())
        return std::nullopt;
    return qFromLittleEndian<quint32>(data.constData() + at);
}

std::optional<quint16> readU16(const QByteArray &data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        return std::nullopt;
    return qFromLittleEndian<quint16>(data.constData() + at);
}

constexpr quint32 PlaceableKey = 0x9AC6CDD7;
constexpr qsizetype PlaceableHeaderSize = 22;

// The metafile records that carry a DIB, and where the DIB starts in the record (its size and
// function words, then the parameters before the bitmap).
qsizetype dibOffsetOfRecord(quint16 function)
{
    switch (function) {
    case 0x0940: // DIBBITBLT: raster operation, six coordinates
        return 6 + 4 + 12;
    case 0x0B41: // DIBSTRETCHBLT: raster operation, eight coordinates
        return 6 + 4 + 16;
    case 0x0F43: // STRETCHDIB: raster operation, colour usage, eight coordinates
        return 6 + 4 + 2 + 16;
    case 0x0D33: // SETDIBTODEV: colour usage, scan lines, seven coordinates
        return 6 + 2 + 2 + 14;
    default:
        return 0;
    }
}

// A picture file's pixels, read only when what they take fits in the budget; its header
// tells their number and format before any is read.
RtfPicture readWithinBudget(const QByteArray &file, const char *format, qsizetype *budget)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (size.isEmpty())
        return {};
    // A header that names no pixel format counts at the widest one pictures are read into.
    const QImage::Format pixelFormat = reader.imageFormat();
    const int bits = pixelFormat == QImage::Format_Invalid
                         ? 64
                         : QImage::toPixelFormat(pixelFormat).bitsPerPixel();
    if (double(size.width()) * size.height() * bits / 8 > double(*budget))
        return {QImage(), true, size};
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    *budget -= qMin(*budget, image.sizeInBytes());
    return {image, false, image.size()};
}

// The picture a DIB's bytes (BITMAPINFOHEADER or BITMAPCOREHEADER, palette, pixels) make.
RtfPicture pictureOfDib(const QByteArray &dib, qsizetype *budget)
{
    const auto headerSize = readU32(dib, 0);
    if (!headerSize || *headerSize < 12 || *headerSize > quint32(dib.size()))
        return {};
    const bool core = *headerSize == 12;
    const auto bits = readU16(dib, core ? 10 : 14);
    if (!bits)
        return {};
    const quint32 compression = core ? 0 : readU32(dib, 16).value_or(0);
    quint32 colours = core ? 0 : readU32(dib, 32).value_or(0);
    if (colours == 0 && *bits <= 8)
        colours = 1u << *bits;
    if (colours > 256)
        return {};
    // Three colour masks follow a plain information header under BI_BITFIELDS.
    const quint32 masks = !core && *headerSize == 40 && compression == 3 ? 12 : 0;
    const quint32 pixels = 14 + *headerSize + masks + colours * (core ? 3 : 4);
    QByteArray file("BM");
    char word[4];
    qToLittleEndian<quint32>(quint32(14 + dib.size()), word);
    file.append(word, 4);
    file.append(4, '\0');
    qToLittleEndian<quint32>(pixels, word);
    file.append(word, 4);
    file.append(dib);
    return readWithinBudget(file, "BMP", budget);
}

RtfPicture bitmapOfMetafile(const QByteArray &wmf, qsizetype *budget)
{
    qsizetype at = 0;
    if (readU32(wmf, 0) == PlaceableKey)
        at = PlaceableHeaderSize;
    const auto headerWords = readU16(wmf, at + 2);
    if (!headerWords || *headerWords < 9)
        return {};
    at += qsizetype(*headerWords) * 2;
    QByteArray dib;
    int bitmaps = 0;
    while (true) {
        const auto words = readU32(wmf, at);
        const auto function = readU16(wmf, at + 4);
        if (!words || !function || *words < 3 || *function == 0)
            break;
        const qsizetype size = qsizetype(*words) * 2;
        if (size > wmf.size() - at)
            return {};
        const qsizetype offset = dibOffsetOfRecord(*function);
        if (offset > 0 && size > offset) {
            ++bitmaps;
            dib = wmf.mid(at + offset, size - offset);
        }
        at += size;
    }
    return bitmaps == 1 ? pictureOfDib(dib, budget) : RtfPicture();
}

} // namespace

RtfPicture decodeRtfPicture(RtfPictureKind kind, const QByteArray &data, qsizetype *budget)
{
    switch (kind) {
    case RtfPictureKind::Png:
        return readWithinBudget(data, "PNG", budget);
    case RtfPictureKind::Jpeg:
        return readWithinBudget(data, "JPEG", budget);
    case RtfPictureKind::Dib:
        return pictureOfDib(data, budget);
    case RtfPictureKind::Metafile:
        return bitmapOfMetafile(data, budget);
    case RtfPictureKind::OtherMetafile:
    case RtfPictureKind::Other:
        break;
    }
    return {};
}

QImage emptyPictureBox(int width, int height)
{
    // A size from a damaged text draws no giant box.
    constexpr int Largest = 4000;
    // Two colours at a bit a pixel: a box as large as a page is half a megabyte.
    QImage box(qBound(1, width, Largest), qBound(1, height, Largest), QImage::Format_MonoLSB);
    box.setColorTable({qRgba(0, 0, 0, 0), qRgb(192, 192, 192)});
    box.fill(0);
    const int right = box.width() - 1;
    const int bottom = box.height() - 1;
    for (int x = 0; x <= right; ++x) {
        box.setPixel(x, 0, 1);
        box.setPixel(x, bottom, 1);
    }
    for (int y = 0; y <= bottom; ++y) {
        box.setPixel(0, y, 1);
        box.setPixel(right, y, 1);
    }
    return box;
}

} // namespace zorvu::common
