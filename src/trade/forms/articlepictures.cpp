/*
 * Decodes article pictures; the look-up by article passes its whole byte block to the range
 * decoder, where an empty block gives a null image.
 */
#include "articlepictures.h"

#include <trade/engine/articleimages.h>

namespace zorvu::trade {

QImage LoadPictureFromBytes(const QByteArray &bytes, qsizetype start, qsizetype length)
{
    // Subtracts from the size because start + length could overflow.
    if (start < 0 || length <= 0 || start > bytes.size() || length > bytes.size() - start)
        return QImage();
    QImage picture;
    if (!picture.loadFromData(bytes.mid(start, length)))
        return QImage();
    return picture;
}

QImage GetArticleImagePicture(const QString &article)
{
    const QByteArray bytes = ReadArticleImageBytes(article);
    return LoadPictureFromBytes(bytes, 0, bytes.size());
}

} // namespace zorvu::trade
