#pragma once

#include <QString>

class QTextDocument;

namespace zorvu::common {

// A rich text kept in a text column (a signature, a print's template text) moves between the
// column and a QTextDocument through these two: the column holds RTF; a row written before
// holds HTML or plain text and is read as such once.

// Shows the stored text in `document`: RTF through RtfReader, else HTML where the text looks
// like it, else plain text. The document is left unmodified.
void showStoredRichText(QTextDocument *document, const QString &stored);

// What to store for a document shown from `stored`: `stored` itself, byte for byte, while the
// document is unmodified and `stored` is RTF; otherwise the document as RTF (RtfWriter), or
// the empty text for an empty document.
QString richTextToStore(const QTextDocument &document, const QString &stored);

// Puts `from`'s content, pictures included, into `to` in place of its own and marks `to`
// modified: an editor's copy handed back to the control it was made from.
void copyRichText(const QTextDocument &from, QTextDocument *to);

} // namespace zorvu::common
