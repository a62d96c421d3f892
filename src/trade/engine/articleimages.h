#pragma once

#include <QByteArray>
#include <QString>

namespace zorvu::trade {

// The files of the image table DIMG, read from the database that keeps it (the separate image
// database under ScfgVorakdimg 1, else the company database). Files are written into TEMP
// under the writable program folder, replacing one of the same name; every failure (no
// database, no row, an unwritable folder) gives the empty result, and nothing is reported.

// Writes the picture of an article (its code trimmed at both ends; the lowest DIMG_POZ) as
// TEMP/DIMGFILE.TMP, the one name every call shares. The full path, or an empty text.
QString WriteArticleImageFile(const QString &article);

// Writes the stored document "DPDF:" + `documentKey` (cut to the key column's 25 characters):
// the row numbered `number`, or its lowest DIMG_POZ when `number` is 0, as TEMP/`fileName`.
// Only a plain file name is accepted. The full path, or an empty text.
QString SaveStoredPdfToFile(const QString &documentKey, int number, const QString &fileName);

// The first DIMG_LEN bytes of an article's picture (code trimmed; lowest DIMG_POZ); empty when
// there is none or DIMG_LEN is above the bytes stored.
QByteArray ReadArticleImageBytes(const QString &article);

} // namespace zorvu::trade
