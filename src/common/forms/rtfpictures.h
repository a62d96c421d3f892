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

// What the drawn pictures of one text may take together, in bytes. A few kilobytes of a
// compressed picture can unpack into hundreds of megabytes, and a stored text may hold any
// number of them: a picture beyond what is left is not drawn.
inline constexpr qsizetype RtfPictureBudget = 64 * 1024 * 1024;

struct RtfPicture
{
    QImage image;              // null when the picture cannot be drawn or is not drawn
    bool beyondBudget = false; // not drawn: it would take more than was left
    QSize size;                // its pixels: the drawn picture's, or as its header gives them
};

// The picture of an RTF picture group's bytes: PNG and JPEG as they are, a DIB given its file
// header, a Windows metafile (with or without its placeable header) by the one bitmap it
// draws (a pasted picture); any other metafile, or a metafile of anything else, gives none.
// Its pixels are counted from its header before it is drawn: it is drawn only when they fit
// in `budget`, which is then lessened by what it takes.
RtfPicture decodeRtfPicture(RtfPictureKind kind, const QByteArray &data, qsizetype *budget);

// The empty box that keeps a picture's place where it cannot be drawn: `width` x `height`
// pixels, a thin grey frame on nothing.
QImage emptyPictureBox(int width, int height);

} // namespace zorvu::common
