/*
 * Turns rows of the image table into files under TEMP or into bytes in memory; each function first
 * asks which database keeps the table and gives its empty result when there is none.
 */
#include "articleimages.h"

#include <schema/engine/articletables.h>

#include <common/engine/storedimages.h>

#include <core/engine/appinfo.h>

#include <QDir>

namespace zorvu::trade {

using namespace Qt::Literals::StringLiterals;

namespace {

QString articleImageTempFolder()
{
    return QDir(core::programFolder()).filePath(u"TEMP"_s);
}

} // namespace

QString WriteArticleImageFile(const QString &article)
{
    core::SyLibClsDataBase *db = schema::imageTableDatabase();
    if (!db)
        return QString();
    // The fixed name means the next call overwrites this file, so a caller has to use or copy it
    // first.
    return common::writeStoredImage(*db, article.trimmed(), 0, articleImageTempFolder(),
                                    u"DIMGFILE.TMP"_s);
}

QString SaveStoredPdfToFile(const QString &documentKey, int number, const QString &fileName)
{
    core::SyLibClsDataBase *db = schema::imageTableDatabase();
    if (!db)
        return QString();
    return common::writeStoredImage(*db, u"DPDF:"_s + documentKey, number, articleImageTempFolder(),
                                    fileName);
}

QByteArray ReadArticleImageBytes(const QString &article)
{
    core::SyLibClsDataBase *db = schema::imageTableDatabase();
    return db ? common::readStoredImageBytes(*db, article.trimmed()) : QByteArray();
}

} // namespace zorvu::trade
