/*
 * Moves rich text between a stored string and a QTextDocument. The document's modified flag ties
 * the directions together: showing clears it, copying sets it, and storing reads it to decide
 * whether the old string can go back unchanged. Copying gathers the picture names first, so that
 * the picture data is in the target before the text that refers to it.
 */
#include "storedrichtext.h"

#include "rtfreader.h"
#include "rtfwriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QUrl>

namespace zorvu::common {

namespace {

// Every picture name the document's text refers to, in its blocks and its tables' cells.
void collectPictureNames(const QTextFrame *frame, QStringList *names)
{
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        // A table is a child frame, for which the iterator gives no valid block, so its cells are
        // reached by recursion.
        if (const QTextFrame *child = it.currentFrame()) {
            collectPictureNames(child, names);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        for (QTextBlock::iterator fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isImageFormat() && !names->contains(format.toImageFormat().name()))
                names->append(format.toImageFormat().name());
        }
    }
}

} // namespace

void showStoredRichText(QTextDocument *document, const QString &stored)
{
    if (RtfReader::isRtf(stored))
        RtfReader::read(stored, document);
    else if (Qt::mightBeRichText(stored))
        document->setHtml(stored);
    else
        document->setPlainText(stored);
    document->setModified(false);
}

QString richTextToStore(const QTextDocument &document, const QString &stored)
{
    // This comes before the empty test, so an untouched RTF that shows nothing keeps its string
    // instead of becoming the empty text.
    if (!document.isModified() && RtfReader::isRtf(stored))
        return stored;
    if (document.isEmpty())
        return QString();
    return RtfWriter::write(document);
}

void copyRichText(const QTextDocument &from, QTextDocument *to)
{
    QStringList pictures;
    collectPictureNames(from.rootFrame(), &pictures);
    // Clearing drops the document's pictures too: they are added back for the new text.
    to->clear();
    for (const QString &name : std::as_const(pictures)) {
        const QVariant picture = from.resource(QTextDocument::ImageResource, QUrl(name));
        if (picture.isValid())
            to->addResource(QTextDocument::ImageResource, QUrl(name), picture);
    }
    QTextCursor cursor(to);
    cursor.insertFragment(QTextDocumentFragment(&from));
    // Without the flag, richTextToStore could give back the old RTF and lose the copied text.
    to->setModified(true);
}

} // namespace zorvu::common
