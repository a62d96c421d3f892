#pragma once

#include <QString>

namespace zorvu::core {

// Whether this process holds `file` open through any descriptor of its own (a database
// connection above all), told by device and inode without opening the file. On Linux the closing
// of any descriptor of a file drops every POSIX lock the process holds on it, SQLite's among
// them: a file held so is never read through a descriptor of a reader's own.
bool openInThisProcess(const QString &file);

} // namespace zorvu::core
