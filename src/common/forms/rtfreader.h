#pragma once

#include <QString>
#include <QTextFormat>

class QByteArray;
class QTextDocument;

namespace zorvu::common {

// The image property that holds a picture's own RTF group where the reader could not draw the
// picture (an enhanced metafile, a drawing): the writer puts the group back as it was, so a
// text edited elsewhere keeps the picture. A group that is not plain ASCII (raw \bin bytes) is
// not kept: its empty box is written as a picture of its own.
inline constexpr int RtfPictureSourceProperty = QTextFormat::UserProperty + 0x52;
// The character property that holds a run's font name once more, as text: a document finds
// its formats by a hash that counts a list of font names by its type alone, so that without
// it formats that differ in their font alone are told apart one by one, and a text of many
// fonts reads in time that grows with their square.
inline constexpr int RtfFontNameProperty = QTextFormat::UserProperty + 0x53;

// Reads the subset of RTF that the program's stored texts use into a QTextDocument: the code
// page (\ansicpgN, 1250 when none is given, or a font's \fcharsetN) of \'hh, \uN with \ucN,
// the font and colour tables, paragraphs, line breaks and tabs, alignment, indents and
// spacing, bold, italic, underline, strike-through, font, size and colour, and pictures
// (\pngblip, \jpegblip, \dibitmap, a \wmetafile that draws one bitmap, also inside
// \object ... \result). Any other picture keeps its place as an empty box of its size. The
// pictures of a text take at most RtfPictureBudget drawn (an empty box counted as it is shown);
// a picture beyond that, or one without bytes, keeps its place, and its group for the writer,
// but shows nothing. {\* ...} groups, other destinations and unknown words are passed over.
// Reading takes time linear in the text's length, however many runs a paragraph has and
// however many fonts they use. A damaged text reads as far as it goes: a group left open ends
// with the text, a picture is laid out no larger than 22 inches a side, and groups nested more
// than a thousand deep are read as the thousandth.
class RtfReader
{
public:
    // Replaces the document's content with the RTF text (as a database column holds it: a
    // character above 127 stands for itself). The document ends unmodified. False, and the
    // document left empty, when the text is not RTF ("{\rtf" must open it).
    static bool read(const QString &rtf, QTextDocument *document, QString *error = nullptr);
    // The same for the bytes of a file, where a byte above 127 is in the text's code page.
    static bool read(const QByteArray &rtf, QTextDocument *document, QString *error = nullptr);
    // Whether a stored text is RTF (it opens with "{\rtf", leading blanks aside).
    static bool isRtf(const QString &text);
};

} // namespace zorvu::common
