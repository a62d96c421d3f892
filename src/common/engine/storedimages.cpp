/*
 * Fetches pictures kept in the DIMG table, either into a file or as bytes in memory. Both ways go
 * through openStoredImage, which leaves the recordset on the row to use, and both give an empty
 * result on failure. writeStoredImage writes the whole DIMG_IMG field, while readStoredImageBytes
 * cuts it to the length in DIMG_LEN.
 */
#include "storedimages.h"

#include <core/engine/recordset.h>
#include <core/engine/tabledef.h>
#include <core/engine/textfiles.h>

#include <QDir>
#include <QVariantList>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

namespace {

// DIMG_ART is 25 wide; keys are bound as the column holds them.
constexpr int StoredImageKeyWidth = 25;

// The rows of `key` (only the one at `position` when that is not 0), lowest DIMG_POZ first.
bool openStoredImage(core::Recordset &rs, core::SyLibClsDataBase &db, const QString &key,
                     int position)
{
    QString statement = u"SELECT * FROM DIMG WHERE DIMG_ART = ? "_s;
    QVariantList values{core::boundKey(key, StoredImageKeyWidth)};
    // Without a position the ordering decides: the row with the key's lowest DIMG_POZ comes first
    // and is the one the callers read.
    if (position != 0) {
        statement += u"AND DIMG_POZ = ? "_s;
        values << position;
    }
    statement += u"ORDER BY DIMG_ART,DIMG_POZ"_s;
    return rs.open(db, statement, values) && rs.recordCount() > 0 && rs.moveFirst();
}

} // namespace

bool isPlainFileName(const QString &fileName)
{
    return !fileName.isEmpty() && fileName != u"."_s && fileName != u".."_s &&
           !fileName.contains(u'/') && !fileName.contains(u'\\');
}

QString writeStoredImage(core::SyLibClsDataBase &db, const QString &key, int position,
                         const QString &folder, const QString &fileName)
{
    if (!isPlainFileName(fileName))
        return QString();
    core::Recordset rs;
    if (!openStoredImage(rs, db, key, position))
        return QString();
    const QVariant picture = rs.value(u"DIMG_IMG"_s);
    // The folder is created only once a picture is known to exist, so a missing row leaves no new
    // folder behind.
    if (picture.isNull() || !QDir().mkpath(folder))
        return QString();
    const QString path = QDir(folder).filePath(fileName);
    if (!core::writeFileAtomically(path, picture.toByteArray()))
        return QString();
    return path;
}

QByteArray readStoredImageBytes(core::SyLibClsDataBase &db, const QString &key)
{
    core::Recordset rs;
    if (!openStoredImage(rs, db, key, 0))
        return QByteArray();
    const QByteArray stored = rs.value(u"DIMG_IMG"_s).toByteArray();
    const qint64 length = rs.value(u"DIMG_LEN"_s).toLongLong();
    // left() would return a shorter array without complaint, so a length above the stored size is
    // refused here.
    if (length <= 0 || length > stored.size())
        return QByteArray();
    return stored.left(length);
}

} // namespace zorvu::common
