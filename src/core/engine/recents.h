#pragma once

#include <QDate>
#include <QString>

namespace zorvu::core {

// The company list Recents.dat of a list folder (found without regard to case; the
// exact-case path when there is none yet). Read and written by SyLibClsCompany.
QString recentsFilePath(const QString &folder);
// The name of the list's back-up of `date`: "Recents20241231.dat".
QString recentsBackupName(const QDate &date);

} // namespace zorvu::core
