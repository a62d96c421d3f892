// libzip (reading workbooks and writing backup archives) and libxlsxwriter (writing workbooks)
// are loaded when first called rather than with the program: with minizip and bzip2 beside
// them they made every start-up bind symbols that only imports, exports and backups use.
// These are the calls the program makes, each handing on to the library's own; where a
// library cannot be loaded a call fails as the library's own fails to open or make a file,
// and the library's error texts say in Croatian that it is missing.

#include "workbookondemand.h"

#include <core/engine/ondemandlibrary.h>

#include <xlsxwriter.h>
#include <zip.h>

#include <cstring>

namespace {

using zorvu::core::OnDemandLibrary;

// The object is created at the first call and never deleted, so calls made while static objects
// are destroyed at exit still find it. The list holds the names that the zip functions below pass
// to zipCall; a new function needs its name in both places.
OnDemandLibrary &libzip()
{
    // clang-format off
    static auto *library = new OnDemandLibrary(
        ZORVU_LIBZIP_SONAME, "libzip",
        {"zip_close", "zip_discard", "zip_error_code_system", "zip_error_fini", "zip_error_init",
         "zip_error_init_with_code", "zip_error_strerror", "zip_error_system_type", "zip_fclose",
         "zip_file_add", "zip_fopen", "zip_fread", "zip_get_error", "zip_get_num_entries",
         "zip_open", "zip_open_from_source",
         "zip_register_progress_callback_with_state", "zip_set_file_compression", "zip_source_buffer_create", "zip_source_file",
         "zip_source_file_create", "zip_source_free", "zip_stat", "zip_stat_index",
         "zip_stat_init", "zip_strerror"});
    // clang-format on
    return *library;
}

// Built like libzip(), with the names the libxlsxwriter functions below ask for. The two libraries
// are separate objects, so one can be missing while the other works.
OnDemandLibrary &libxlsxwriter()
{
    static auto *library = new OnDemandLibrary(
        ZORVU_XLSXWRITER_SONAME, "libxlsxwriter",
        {"format_set_num_format", "lxw_strerror", "workbook_add_format", "workbook_add_worksheet",
         "workbook_close", "workbook_new", "worksheet_write_number", "worksheet_write_string"});
    return *library;
}

// Callers keep the result in a function-local static, so each name is looked up once, with
// thread-safe initialisation. A null result is kept as well: once a function was not found, its
// calls fail until the program ends.
template <typename Function> Function zipCall(const char *name)
{
    return libzip().function<Function>(name);
}

// As zipCall, for libxlsxwriter. `Function` comes from decltype of the function in the library's
// header, so the pointer type follows that declaration.
template <typename Function> Function xlsxCall(const char *name)
{
    return libxlsxwriter().function<Function>(name);
}

// An error the caller owns, set as libzip sets one for a failure of its own.
void zipFailure(zip_error_t *error)
{
    // A caller may pass no error object. `str` is null because no text is allocated, which leaves
    // nothing for zip_error_fini to free.
    if (error) {
        error->zip_err = ZIP_ER_INTERNAL;
        error->sys_err = 0;
        error->str = nullptr;
    }
}

} // namespace

namespace zorvu::common {

// workbook_new has no error output and gives only null, so a caller that got null can take the
// words for a missing library from here.
QString workbookWriterMissingText()
{
    return libxlsxwriter().userText();
}

} // namespace zorvu::common

extern "C" {

// The functions from here on carry the libraries' own names and C linkage, so the program's calls
// to the declarations in zip.h and xlsxwriter.h are resolved here at link time. Each signature
// must therefore stay equal to its header's. -1 is libzip's failure value for closing.
int zip_close(zip_t *archive)
{
    static const auto call = zipCall<decltype(&zip_close)>("zip_close");
    return call ? call(archive) : -1;
}

// Doing nothing leaks nothing: without the library, zip_open and zip_open_from_source give null,
// so there is no archive to discard.
void zip_discard(zip_t *archive)
{
    static const auto call = zipCall<decltype(&zip_discard)>("zip_discard");
    if (call)
        call(archive);
}

// 0 together with ZIP_ET_NONE from zip_error_system_type tells the caller that no system error
// number lies behind the failure.
int zip_error_code_system(const zip_error_t *error)
{
    static const auto call = zipCall<decltype(&zip_error_code_system)>("zip_error_code_system");
    return call ? call(error) : 0;
}

int zip_error_system_type(const zip_error_t *error)
{
    static const auto call = zipCall<decltype(&zip_error_system_type)>("zip_error_system_type");
    return call ? call(error) : ZIP_ET_NONE;
}

// Without the library the error's text pointer was set to null by the fallbacks here, so nothing
// is left to release.
void zip_error_fini(zip_error_t *error)
{
    static const auto call = zipCall<decltype(&zip_error_fini)>("zip_error_fini");
    if (call)
        call(error);
}

// The error is the caller's own: it is set up even without the library.
void zip_error_init(zip_error_t *error)
{
    static const auto call = zipCall<decltype(&zip_error_init)>("zip_error_init");
    if (call)
        call(error);
    else
        std::memset(error, 0, sizeof *error);
}

// The fallback keeps the caller's code in zip_err, though zip_error_strerror will still answer
// with the missing-library text, whatever the code.
void zip_error_init_with_code(zip_error_t *error, int code)
{
    static const auto call =
        zipCall<decltype(&zip_error_init_with_code)>("zip_error_init_with_code");
    if (call) {
        call(error, code);
    } else {
        std::memset(error, 0, sizeof *error);
        error->zip_err = code;
    }
}

// The fallback text does not depend on `error`, so the null that zip_get_error gives without the
// library may be passed in. The caller must not free the returned text.
const char *zip_error_strerror(zip_error_t *error)
{
    static const auto call = zipCall<decltype(&zip_error_strerror)>("zip_error_strerror");
    return call ? call(error) : libzip().userTextUtf8();
}

// Unlike zip_close, failure here is an error code and 0 means success, so the fallback returns a
// code rather than -1.
int zip_fclose(zip_file_t *file)
{
    static const auto call = zipCall<decltype(&zip_fclose)>("zip_fclose");
    return call ? call(file) : ZIP_ER_INTERNAL;
}

// Success gives the new entry's index, which may be 0, so only a negative value means failure.
// After a failure the source still belongs to the caller, who has to free it.
zip_int64_t zip_file_add(zip_t *archive, const char *name, zip_source_t *source, zip_flags_t flags)
{
    static const auto call = zipCall<decltype(&zip_file_add)>("zip_file_add");
    return call ? call(archive, name, source, flags) : -1;
}

zip_file_t *zip_fopen(zip_t *archive, const char *name, zip_flags_t flags)
{
    static const auto call = zipCall<decltype(&zip_fopen)>("zip_fopen");
    return call ? call(archive, name, flags) : nullptr;
}

// 0 would mean the end of the entry and make a failed read look like an empty file, hence -1.
zip_int64_t zip_fread(zip_file_t *file, void *buffer, zip_uint64_t length)
{
    static const auto call = zipCall<decltype(&zip_fread)>("zip_fread");
    return call ? call(file, buffer, length) : -1;
}

// Null only when the library is missing, a state in which no archive could have been opened
// either.
zip_error_t *zip_get_error(zip_t *archive)
{
    static const auto call = zipCall<decltype(&zip_get_error)>("zip_get_error");
    return call ? call(archive) : nullptr;
}

// -1 keeps a failure apart from an archive without entries, which gives 0.
zip_int64_t zip_get_num_entries(zip_t *archive, zip_flags_t flags)
{
    static const auto call = zipCall<decltype(&zip_get_num_entries)>("zip_get_num_entries");
    return call ? call(archive, flags) : -1;
}

zip_t *zip_open(const char *path, int flags, int *errorp)
{
    static const auto call = zipCall<decltype(&zip_open)>("zip_open");
    if (call)
        return call(path, flags, errorp);
    // The code goes out through a plain int here, not a zip_error_t as in zip_open_from_source,
    // and the caller may pass null when the reason does not matter.
    if (errorp)
        *errorp = ZIP_ER_INTERNAL;
    return nullptr;
}

zip_t *zip_open_from_source(zip_source_t *source, int flags, zip_error_t *error)
{
    static const auto call = zipCall<decltype(&zip_open_from_source)>("zip_open_from_source");
    if (call)
        return call(source, flags, error);
    zipFailure(error);
    return nullptr;
}

// On the fallback path neither callback nor freeState is ever called, so `state` remains the
// caller's to release after -1.
int zip_register_progress_callback_with_state(zip_t *archive, double precision,
                                              zip_progress_callback callback,
                                              void (*freeState)(void *), void *state)
{
    static const auto call = zipCall<decltype(&zip_register_progress_callback_with_state)>(
        "zip_register_progress_callback_with_state");
    return call ? call(archive, precision, callback, freeState, state) : -1;
}

int zip_set_file_compression(zip_t *archive, zip_uint64_t index, zip_int32_t method,
                             zip_uint32_t flags)
{
    static const auto call =
        zipCall<decltype(&zip_set_file_compression)>("zip_set_file_compression");
    return call ? call(archive, index, method, flags) : -1;
}

// Even with freeWhenDone set, the fallback does not free `data`; when null comes back the buffer
// is still the caller's.
zip_source_t *zip_source_buffer_create(const void *data, zip_uint64_t length, int freeWhenDone,
                                       zip_error_t *error)
{
    static const auto call =
        zipCall<decltype(&zip_source_buffer_create)>("zip_source_buffer_create");
    if (call)
        return call(data, length, freeWhenDone, error);
    zipFailure(error);
    return nullptr;
}

// Has no error parameter, since libzip records the failure in the archive. The fallback can
// therefore report only null, while zip_source_file_create fills the caller's error.
zip_source_t *zip_source_file(zip_t *archive, const char *path, zip_uint64_t start,
                              zip_int64_t length)
{
    static const auto call = zipCall<decltype(&zip_source_file)>("zip_source_file");
    return call ? call(archive, path, start, length) : nullptr;
}

zip_source_t *zip_source_file_create(const char *path, zip_uint64_t start, zip_int64_t length,
                                     zip_error_t *error)
{
    static const auto call = zipCall<decltype(&zip_source_file_create)>("zip_source_file_create");
    if (call)
        return call(path, start, length, error);
    zipFailure(error);
    return nullptr;
}

// Only for a source that no archive has taken over; after a successful zip_file_add the archive
// owns it.
void zip_source_free(zip_source_t *source)
{
    static const auto call = zipCall<decltype(&zip_source_free)>("zip_source_free");
    if (call)
        call(source);
}

// On -1 the fallback leaves *stat unwritten, so the result must be tested before a field is read.
int zip_stat(zip_t *archive, const char *name, zip_flags_t flags, zip_stat_t *stat)
{
    static const auto call = zipCall<decltype(&zip_stat)>("zip_stat");
    return call ? call(archive, name, flags, stat) : -1;
}

int zip_stat_index(zip_t *archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t *stat)
{
    static const auto call = zipCall<decltype(&zip_stat_index)>("zip_stat_index");
    return call ? call(archive, index, flags, stat) : -1;
}

// Zeroing clears `valid`, the mask of filled fields, so a structure set up without the library
// claims to hold nothing.
void zip_stat_init(zip_stat_t *stat)
{
    static const auto call = zipCall<decltype(&zip_stat_init)>("zip_stat_init");
    if (call)
        call(stat);
    else
        std::memset(stat, 0, sizeof *stat);
}

// The archive is not touched on the fallback path, so null from a failed zip_open does no harm
// there.
const char *zip_strerror(zip_t *archive)
{
    static const auto call = zipCall<decltype(&zip_strerror)>("zip_strerror");
    return call ? call(archive) : libzip().userTextUtf8();
}

// Has no way to report failure; without the library workbook_add_format has already given null, so
// there is no format to change.
void format_set_num_format(lxw_format *format, const char *num_format)
{
    static const auto call = xlsxCall<decltype(&format_set_num_format)>("format_set_num_format");
    if (call)
        call(format, num_format);
}

// The header declares a writable char *, which is the only reason for the cast; the text must be
// neither changed nor freed.
char *lxw_strerror(lxw_error error_num)
{
    static const auto call = xlsxCall<decltype(&lxw_strerror)>("lxw_strerror");
    return call ? call(error_num) : const_cast<char *>(libxlsxwriter().userTextUtf8());
}

lxw_format *workbook_add_format(lxw_workbook *workbook)
{
    static const auto call = xlsxCall<decltype(&workbook_add_format)>("workbook_add_format");
    return call ? call(workbook) : nullptr;
}

lxw_worksheet *workbook_add_worksheet(lxw_workbook *workbook, const char *sheetname)
{
    static const auto call = xlsxCall<decltype(&workbook_add_worksheet)>("workbook_add_worksheet");
    return call ? call(workbook, sheetname) : nullptr;
}

// The fallback is an error other than LXW_NO_ERROR, so a caller that tests the result learns that
// no workbook file was made.
lxw_error workbook_close(lxw_workbook *workbook)
{
    static const auto call = xlsxCall<decltype(&workbook_close)>("workbook_close");
    return call ? call(workbook) : LXW_ERROR_CREATING_XLSX_FILE;
}

// The first call in writing a workbook and the place to notice a missing library: null here means
// there is nothing to add sheets to or to close.
lxw_workbook *workbook_new(const char *filename)
{
    static const auto call = xlsxCall<decltype(&workbook_new)>("workbook_new");
    return call ? call(filename) : nullptr;
}

// The fallback is libxlsxwriter's code for a null parameter, which fits the null sheet that
// workbook_add_worksheet gives without the library. The cell is not written.
lxw_error worksheet_write_number(lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t col,
                                 double number, lxw_format *format)
{
    static const auto call = xlsxCall<decltype(&worksheet_write_number)>("worksheet_write_number");
    return call ? call(worksheet, row, col, number, format) : LXW_ERROR_NULL_PARAMETER_IGNORED;
}

lxw_error worksheet_write_string(lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t col,
                                 const char *string, lxw_format *format)
{
    static const auto call = xlsxCall<decltype(&worksheet_write_string)>("worksheet_write_string");
    return call ? call(worksheet, row, col, string, format) : LXW_ERROR_NULL_PARAMETER_IGNORED;
}

} // extern "C"
