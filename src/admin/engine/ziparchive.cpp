#include "ziparchive.h"

#include "filesteps_p.h"
#include "partialfiles.h"

#include <QFile>

#include <zip.h>

#include <utility>

namespace zorvu::admin {

using namespace Qt::Literals::StringLiterals;

core::Status writeArchive(const QString &archive, const std::vector<ArchiveEntry> &entries)
{
    core::Result<PartialFile> made = PartialFile::create(archive, u"zip"_s);
    if (!made)
        return made.failure();
    PartialFile &partial = made.value();
    int error = 0;
    // Over the empty partial: libzip writes its own temporary file with the partial's mode.
    zip_t *zip =
        zip_open(QFile::encodeName(partial.path()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The system's error number of a failure libzip met in a system call (a full disk).
    const auto systemNumber = [](const zip_error_t *e) {
        return e && zip_error_system_type(e) == ZIP_ET_SYS ? zip_error_code_system(e) : 0;
    };
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString text = QString::fromUtf8(zip_error_strerror(&e));
        const int number = systemNumber(&e);
        zip_error_fini(&e);
        return fileFailure(archive + u": "_s + text, number);
    }
    const auto fail = [&](const QString &what) {
        const QString text = what + u": "_s + QString::fromUtf8(zip_strerror(zip));
        const int number = systemNumber(zip_get_error(zip));
        zip_discard(zip);
        return fileFailure(archive + u": "_s + text, number);
    };
    // libzip opens and closes each entry by its name: they are the backup's own copies, on
    // which no connection holds a lock (a database's own bytes are copied through SQLite first).
    for (const ArchiveEntry &entry : entries) {
        zip_source_t *source =
            zip_source_file(zip, QFile::encodeName(entry.file).constData(), 0, -1);
        if (!source)
            return fail(entry.file);
        const zip_int64_t index = zip_file_add(zip, entry.name.toUtf8().constData(), source,
                                               ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return fail(entry.name);
        }
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    }
    // libzip writes everything while it closes: the step is reached with its first progress.
    bool writing = false;
    const auto progress = [](zip_t *, double, void *state) {
        auto *reached = static_cast<std::pair<bool *, const QString *> *>(state);
        if (!*reached->first) {
            *reached->first = true;
            reachMaintenanceStep(MaintenanceStep::ArchiveWriting, *reached->second);
        }
    };
    std::pair<bool *, const QString *> state{&writing, &partial.path()};
    zip_register_progress_callback_with_state(zip, 0.0, progress, nullptr, &state);
    if (zip_close(zip) != 0)
        return fail(u"close"_s);
    // Said done only once it is on the disk under its name, as a single copy is.
    return partial.putInPlaceDurably(archive);
}

} // namespace zorvu::admin
