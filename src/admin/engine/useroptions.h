#pragma once

#include <QString>
#include <QStringList>

namespace zorvu::admin {

// The line-spacing entries start with their number ("50  - 1/2 reda"): the entry whose
// number is the stored value, else the first; the number an entry's text starts with.
int spacingPosition(const QStringList &entries, int stored);
int spacingOfEntry(const QString &entry);

// The spreadsheet versions "Excel 5.0", "Excel 8.0", "Excel 12.0": 5, 8 and 12; any other
// stored value shows as 12 and any other position saves 12.
int xlsVersionPosition(int stored);
int xlsVersionOfPosition(int position);

// The scanning tool's profiles: display names and driver names, in the file's order, and the
// position of `chosen` among the names (-1 when it is not there).
struct ScanProfiles
{
    QStringList names;
    QStringList drivers;
    int chosen = -1;
};
// Reads the profile list file of the scanning tool; a missing or unreadable file gives none.
ScanProfiles readScanProfiles(const QString &path, const QString &chosen);
// The profile list in the user's configuration folder, and whether the tool is on the path.
QString scanProfilesPath();
bool scanToolInstalled();

// The margins the reset of the page frame puts into its boxes (twips).
struct PrintMargins
{
    int left = 580;
    int right = 280;
    int top = 1200;
    int bottom = 900;
};

} // namespace zorvu::admin
