#pragma once

#include <QObject>

namespace zorvu::core {

// Makes every file dialog of the program tell a file's kind by its name alone. Qt's own dialog
// otherwise reads the first bytes of each file of the folder it shows whose name says nothing
// (a database's "-shm" and "-wal" files among them), through a descriptor it then closes, and
// on Linux that close drops every lock this process holds on the file: SQLite's locks on the
// shared memory of a database the program has open go with it, and other workstations take the
// database for closed. Installed once for the whole program (native file dialogs off); `owner`
// keeps it.
void tellFilesByNameInFileDialogs(QObject *owner);

} // namespace zorvu::core
