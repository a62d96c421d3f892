#pragma once

#include <QString>

class QTextDocument;

namespace zorvu::common {

// Writes a QTextDocument as RTF that RtfReader, word processors and unrtf read: a whole
// generated document as well as a typed text.
class RtfWriter
{
public:
    // The document as RTF text, plain ASCII (toLatin1() gives a file's bytes): the header
    // "{\rtf1\ansi\ansicpg1250\deff0", the font and colour tables, every paragraph with its
    // alignment, indents and spacing, each ending in \par; bold, italic, underline,
    // strike-through, font, size in half points and colour; tabs, line breaks and page breaks;
    // tables as rows of cells sized in twips; each letter outside ASCII as \uN followed by its
    // Windows-1250 byte (\uc1); pictures as \pngblip sized in twips (a picture the reader could
    // not draw goes back as it came).
    static QString write(const QTextDocument &document);
};

} // namespace zorvu::common
