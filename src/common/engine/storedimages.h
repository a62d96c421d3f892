#pragma once

#include <QByteArray>
#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::common {

// Whether a caller's file name names a file of a folder and nothing else: not empty, not "."
// or "..", without "/" or "\".
bool isPlainFileName(const QString &fileName);

// Writes the file stored in DIMG under `key` (DIMG_IMG of the key's lowest DIMG_POZ, or of the
// row at `position` when that is not 0) unchanged into `folder`/`fileName`, replacing a file of
// that name (written whole, then renamed). The full path; an empty text when there is no such
// row or file, the name is not a plain file name, or the file cannot be written.
QString writeStoredImage(core::SyLibClsDataBase &db, const QString &key, int position,
                         const QString &folder, const QString &fileName);

// The first DIMG_LEN bytes of DIMG_IMG of the key's lowest DIMG_POZ; empty when there is no
// row, or DIMG_LEN is not above 0 or above the bytes stored.
QByteArray readStoredImageBytes(core::SyLibClsDataBase &db, const QString &key);

} // namespace zorvu::common
