#pragma once

#include <QString>

namespace zorvu::core {

// The program's title, "Zorvu".
QString programTitle();
// The name of the executable, the caption of a message whose title is empty.
QString executableName();
// Major, minor and revision joined by points: "5.26.220" (a revision stored as 0220
// shows without its leading zero).
QString versionText();
// "Zorvu 5.26.220": the main window's caption before the company part.
QString titleWithVersion();

// The writable program folder: $ZORVU_HOME, else the per-user data folder. Created when
// missing. Holds Options.dat, Recents.dat, ERRORLOG.TXT, PELSI.MDB and TEMP/.
QString programFolder();
// The read-only folder of shipped files (SYSTEM/INIT, SYSTEM/XSD, MURTA.xml, logos):
// $ZORVU_RESOURCES, else the installed share folder, else the source tree's resources/.
QString resourcesFolder();
// A file in `folder` whose name matches `name` without regard to case; the exact-case
// path when none exists yet (so a writer creates it under the given name).
QString findFileCaseBlind(const QString &folder, const QString &name);
// Joins a folder and a stored path that may use "\" as separator.
QString joinPath(const QString &folder, const QString &relative);

// Called first thing at start: with TZ unset, the C library looks at the system's time-zone
// file again for every local date and time it converts (a large list converts one per
// value); TZ set to that same file is read once and kept, and shows the same zone. A TZ
// already set, or a system without the file, is left as it is.
void useCachedTimeZone();

} // namespace zorvu::core
