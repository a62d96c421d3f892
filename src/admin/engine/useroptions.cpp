/*
 * Converts between stored user options and the positions shown in lists, and reads the scanning
 * tool's profile file. The option functions work in pairs, one for showing a stored value and one
 * for getting the value back from an entry or position. For scanning, scanProfilesPath finds the
 * file whose path readScanProfiles can then parse. Values that are not recognised fall back to a
 * default instead of raising an error.
 */
#include "useroptions.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

int spacingOfEntry(const QString &entry)
{
    // Blanks in front are skipped, so "50  - 1/2 reda" and "  50" both give 50. A text that does
    // not start with a number gives 0, as does one too large for an int.
    static const QRegularExpression leading(u"^\\s*(\\d+)"_s);
    const auto match = leading.match(entry);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

int spacingPosition(const QStringList &entries, int stored)
{
    // The first match wins when two entries carry the same number. A stored 0 also matches an
    // entry without a number, and an empty list gives 0 too.
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (spacingOfEntry(entries.at(i)) == stored)
            return int(i);
    return 0;
}

int xlsVersionPosition(int stored)
{
    // Must stay the inverse of xlsVersionOfPosition for 5, 8 and 12. A stored 9 is shown at
    // position 2, so saving it from there turns it into 12.
    switch (stored) {
    case 5:
        return 0;
    case 8:
        return 1;
    default:
        return 2;
    }
}

int xlsVersionOfPosition(int position)
{
    switch (position) {
    case 0:
        return 5;
    case 1:
        return 8;
    default:
        return 12;
    }
}

ScanProfiles readScanProfiles(const QString &path, const QString &chosen)
{
    ScanProfiles profiles;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return profiles;
    QXmlStreamReader xml(&file);
    // Depth: 1 ArrayOfScanProfile, 2 ScanProfile, 3 its fields.
    int depth = 0;
    bool inList = false;
    bool inProfile = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const auto name = xml.name();
            if (depth == 1)
                inList = name == u"ArrayOfScanProfile"_s;
            else if (depth == 2)
                inProfile = inList && name == u"ScanProfile"_s;
            else if (depth == 3 && inProfile) {
                // Fields are taken at depth 3 only, so an element of the same name nested deeper
                // in a profile is not mistaken for one of its own fields.
                QStringList *list = name == u"DisplayName"_s  ? &profiles.names
                                    : name == u"DriverName"_s ? &profiles.drivers
                                                              : nullptr;
                if (list) {
                    // Reading the text also reads the element's end.
                    list->append(xml.readElementText());
                    --depth;
                }
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    // A file that breaks off halfway gives no profiles at all, not the part gathered so far. A
    // child element inside a name also counts as an error, because readElementText accepts plain
    // text only.
    if (xml.hasError())
        return ScanProfiles{};
    // The name must match exactly, capitals included, and the first of two equal names is taken.
    profiles.chosen = int(profiles.names.indexOf(chosen));
    return profiles;
}

QString scanProfilesPath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The spellings matter on file systems that tell capitals from small letters; the first file
    // found is used. When none exists the first spelling is returned, and readScanProfiles gives
    // an empty result for a path it cannot open.
    for (const QString &folder : {u"NAPS2"_s, u"Naps2"_s, u"naps2"_s}) {
        const QString path = QDir(config).filePath(folder + u"/profiles.xml"_s);
        if (QFile::exists(path))
            return path;
    }
    return QDir(config).filePath(u"NAPS2/profiles.xml"_s);
}

bool scanToolInstalled()
{
    return !QStandardPaths::findExecutable(u"naps2"_s).isEmpty();
}

} // namespace zorvu::admin
