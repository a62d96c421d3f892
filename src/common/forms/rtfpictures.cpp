#include "rtfpictures.h"

#include <QPainter>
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

QImage bitmapOfMetafile(const QByteArray &wmf)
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
    return bitmaps == 1 ? imageOfDib(dib) : QImage();
}

} // namespace

QImage imageOfDib(const QByteArray &dib)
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
    return QImage::fromData(file, "BMP");
}

RtfPicture decodeRtfPicture(RtfPictureKind kind, const QByteArray &data)
{
    switch (kind) {
    case RtfPictureKind::Png:
        return {QImage::fromData(data, "PNG")};
    case RtfPictureKind::Jpeg:
        return {QImage::fromData(data, "JPEG")};
    case RtfPictureKind::Dib:
        return {imageOfDib(data)};
    case RtfPictureKind::Metafile:
        return {bitmapOfMetafile(data)};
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
    QImage box(qBound(1, width, Largest), qBound(1, height, Largest), QImage::Format_ARGB32);
    box.fill(Qt::transparent);
    QPainter painter(&box);
    painter.setPen(QColor(192, 192, 192));
    painter.drawRect(0, 0, box.width() - 1, box.height() - 1);
    return box;
}

} // namespace zorvu::common
