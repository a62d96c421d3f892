#pragma once

#include "databasereading.h"

#include <core/engine/result.h>

#include <QString>
#include <QStringList>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::admin {

// The server's client programs (pg_dump, pg_restore): the folder set by setServerToolFolder,
// else the program found on PATH, else the newest /usr/lib/postgresql/<version>/bin. Empty
// when there is none.
QString serverToolPath(const QString &tool);
// The folder the server's client programs are taken from (empty: looked for as above).
void setServerToolFolder(const QString &folder);
// Runs a server client program with the server, port and login of `db` before `arguments`,
// its password only in the program's own environment, never prompting; the window stays
// painted meanwhile, without taking input. The program creates its files owner-only (umask
// 077) and is killed when this process ends, however it ends. Succeeds when the program ended by
// itself with code 0; the failure's text is the program's own error text (or why it did not start),
// its detail the program and its messages.
[[nodiscard]] core::Status runServerTool(const QString &tool, const core::SyLibClsDataBase &db,
                                         const QStringList &arguments);
// What a dump of pg_dump in its own format holds, read without restoring it: pg_restore lists
// its contents (from the dump's head) and writes out the rows of its settings table DCFG, each
// read as it comes: the list a line at a time, and the rows only up to the first, the tool
// stopped there or after a few kilobytes, however many rows the table holds. A file the tool
// cannot read fails with an empty text and the tool's words as detail; one whose first settings
// row does not come within those kilobytes with CompanyRowUnreadableText; a tool that cannot be
// run, as runServerTool.
[[nodiscard]] core::Result<DatabaseFileContents> readServerDump(const QString &dump,
                                                                const core::SyLibClsDataBase &db);

} // namespace zorvu::admin
