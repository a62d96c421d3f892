/*
 * Supplies the program's title, version and folders, with path helpers for names that come from
 * Windows. Folder lookups try an environment variable first and then fall back step by step; they
 * are worked out anew at each call.
 */
#include "appinfo.h"

#include "version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

QString programTitle()
{
    return u"Zorvu"_s;
}

QString executableName()
{
    const QString path = QCoreApplication::applicationFilePath();
    return path.isEmpty() ? u"zorvu"_s : QFileInfo(path).fileName();
}

QString versionText()
{
    return u"%1.%2.%3"_s.arg(ZORVU_VERSION_MAJOR)
        .arg(ZORVU_VERSION_MINOR)
        .arg(ZORVU_VERSION_REVISION);
}

QString titleWithVersion()
{
    return programTitle() + u' ' + versionText();
}

QString programFolder()
{
    QString folder = qEnvironmentVariable("ZORVU_HOME");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + u"/.local/share/zorvu"_s;
    // The result is not checked, so the returned folder may be missing or not writable.
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

QString resourcesFolder()
{
    const QString fromEnv = qEnvironmentVariable("ZORVU_RESOURCES");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(fromEnv);
    const QString installed = QCoreApplication::applicationDirPath() + u"/../share/zorvu"_s;
    // Asks for the SYSTEM subfolder, so a share folder without the shipped files is passed over.
    if (QFileInfo(installed + u"/SYSTEM"_s).isDir())
        return QDir::cleanPath(installed);
    return QDir::cleanPath(QString::fromUtf8(ZORVU_SOURCE_RESOURCES_DIR));
}

QString findFileCaseBlind(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    // Reached only when the exact name is missing. Hidden entries and folders count too, and the
    // first match in the listing wins.
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return exact;
}

QString joinPath(const QString &folder, const QString &relative)
{
    QString r = relative;
    // "SYSTEM\INIT" under "/opt/z" becomes "/opt/z/SYSTEM/INIT"; a leading "\" still lands inside
    // the folder, as cleanPath merges the doubled slash.
    r.replace(u'\\', u'/');
    return QDir::cleanPath(folder + u'/' + r);
}

void useCachedTimeZone()
{
    static const char *const zoneFile = "/etc/localtime";
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QString::fromLatin1(zoneFile)))
        return;
    // A leading colon names the file itself, the zone it holds stays the one shown.
    qputenv("TZ", QByteArray(":") + zoneFile);
}

} // namespace zorvu::core
