#pragma once

#include <QByteArray>
#include <QImage>

namespace zorvu::common {

// How an RTF picture's bytes are stored.
enum class RtfPictureKind {
    Other,         // a kind the program cannot draw
    Png,           // \pngblip
    Jpeg,          // \jpegblip
    Dib,           // \dibitmap: a device-independent bitmap without its file header
    Metafile,      // \wmetafile: a Windows metafile, drawn when it holds one bitmap
    OtherMetafile, // \emfblip, \pmmetafile
};

struct RtfPicture
{
    QImage image; // null when the picture cannot be drawn
};

// The picture of an RTF picture group's bytes: PNG and JPEG as they are, a DIB given its file
// header, a Windows metafile (with or without its placeable header) by the one bitmap it
// draws (a pasted picture); any other metafile, or a metafile of anything else, gives none.
RtfPicture decodeRtfPicture(RtfPictureKind kind, const QByteArray &data);

// The picture a DIB's bytes (BITMAPINFOHEADER or BITMAPCOREHEADER, palette, pixels) make.
QImage imageOfDib(const QByteArray &dib);

// The empty box that keeps a picture's place where it cannot be drawn: `width` x `height`
// pixels, a thin grey frame on nothing.
QImage emptyPictureBox(int width, int height);

} // namespace zorvu::common
