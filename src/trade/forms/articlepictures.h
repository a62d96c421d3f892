#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace zorvu::trade {

// The picture that `length` bytes of `bytes` from `start` on hold, in any format the image
// readers know; a null image for a range outside the bytes or bytes that are no picture.
QImage LoadPictureFromBytes(const QByteArray &bytes, qsizetype start, qsizetype length);

// The picture of an article (its code trimmed; the lowest DIMG_POZ, its first DIMG_LEN
// bytes); a null image when it has none or it cannot be read.
QImage GetArticleImagePicture(const QString &article);

} // namespace zorvu::trade
