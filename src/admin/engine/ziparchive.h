#pragma once

#include <core/engine/result.h>

#include <QString>

#include <vector>

namespace zorvu::admin {

// One file of a ZIP archive and the name it is stored under.
struct ArchiveEntry
{
    QString file;
    QString name;
};
// Writes the archive `archive` of `entries` (deflated), to an owner-only partial file beside it
// first (libzip's own temporary file takes its mode), flushed to the disk once libzip has closed
// it whole and only then renamed over `archive` (PartialFile::putInPlaceDurably). The entries
// are copies the caller made, which no database connection has open.
[[nodiscard]] core::Status writeArchive(const QString &archive,
                                        const std::vector<ArchiveEntry> &entries);

} // namespace zorvu::admin
