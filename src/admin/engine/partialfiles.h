#pragma once

#include <core/engine/result.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace zorvu::admin {

// The files a maintenance step writes before they take their final names, and the clearing of
// what an interrupted step left: a copy is always made under a name of its own, checked, and
// only then renamed into place, so a failure leaves the old file whole.

// A name in the folder of `file` that no file has yet, `<name>.zorvu-<tag>-<random>`: the
// file's name, a mark no user picks, `tag` and 16 random hexadecimal digits, so that the
// clearing of interrupted runs never takes a user's file for one of the program's.
QString unusedNameBeside(const QString &file, const QString &tag);

// A file being written before it takes its final name: `<name>.zorvu-<tag>-<random>` beside it,
// made owner-only (0600) before a byte is written, and held while this object lives (an exclusive
// flock), so that the clearing of interrupted runs (removeLeftovers) passes it by. Removed when
// the object goes, unless it was put in place.
class PartialFile
{
public:
    [[nodiscard]] static core::Result<PartialFile> create(const QString &beside,
                                                          const QString &tag);
    PartialFile(PartialFile &&other) noexcept;
    PartialFile &operator=(PartialFile &&other) noexcept;
    PartialFile(const PartialFile &) = delete;
    PartialFile &operator=(const PartialFile &) = delete;
    ~PartialFile();

    const QString &path() const { return m_path; }
    int descriptor() const { return m_fd; }
    // Renames it over `target` (one file system); on failure it is removed and the failure
    // names both.
    [[nodiscard]] core::Status putInPlace(const QString &target);
    // The same for a finished file that must outlive a power cut once it is said done: the
    // bytes under its path flushed to the disk first, then the rename, then the folder's entries
    // flushed. A failure of any step leaves nothing under `target` (a file already renamed there
    // is removed again) and the failure keeps the system's error number.
    [[nodiscard]] core::Status putInPlaceDurably(const QString &target);
    // Lets the file go without removing it, once another step has moved it.
    void release();

private:
    PartialFile(QString path, int fd);
    void discard();

    QString m_path;
    int m_fd = -1;
};

// The hidden work folder of a backup beside its target, `.zorvu-backup-<random>` (owner-only),
// held like a PartialFile while this object lives and removed with everything in it when it
// goes.
class WorkFolder
{
public:
    explicit WorkFolder(const QString &beside);
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;
    ~WorkFolder();

    bool isValid() const { return m_fd >= 0; }
    QString errorString() const;
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    int m_fd = -1;
};

// Clears in `folder` what interrupted runs left: the partial files of the given tags, only of
// the exact form unusedNameBeside gives (with what libzip, SQLite and a connection's lock file
// put beside one) and, with `workFolders`, the backup's hidden work folders; whatever a running
// run still holds stays. Nothing else is touched: a user's file named like one of the program's
// without its mark ("Arhiva.zip-2", "Ponuda.pdf.part-a1") stays whatever its name.
void removeLeftovers(const QString &folder, const QStringList &tags, bool workFolders);

// The points of a backup or a restore at which the step hook is called, in their order, with
// the file or catalog concerned. A run cut off at any of them leaves only what the next run of
// its kind clears.
enum class MaintenanceStep {
    CopyWritten,        // a database copy written and checked, not yet in place (the copy)
    ArchiveWriting,     // the archive's partial being written (the partial)
    DumpWritten,        // a server dump written, not yet in place (the dump)
    SourceLogCopied,    // a source with a write-ahead log copied with its log beside the
                        // company file, the log not yet folded in (the copy)
    RestoreCopyWritten, // the restore's source copied beside the company file (the copy)
    SafetyCopyWritten,  // the safety copy written, not yet renamed (its partial)
    RestoredInPlace,    // the restored copy renamed over the company file, the folder not yet
                        // synchronised (the company file)
    CatalogStarted,     // a server restore's fresh catalog made under its starting name, not
                        // yet marked (that name)
    CatalogRestored,    // the fresh catalog of a server restore filled (its name)
    CatalogSetAside,    // in the swap's transaction, an existing target renamed aside, the
                        // fresh catalog not yet renamed (the fresh one)
};
using MaintenanceStepHook = std::function<void(MaintenanceStep, const QString &)>;
// Sets the hook (none: nothing is called); for tests that stop a run at a chosen point.
void setMaintenanceStepHook(MaintenanceStepHook hook);
void reachMaintenanceStep(MaintenanceStep step, const QString &what);
// Renames `from` over `to` in one step (both on one file system); the failure names both.
[[nodiscard]] core::Status replaceFile(const QString &from, const QString &to);
// Flushes a file, or a folder's entries, to the disk.
[[nodiscard]] core::Status syncToDisk(const QString &path);

} // namespace zorvu::admin
