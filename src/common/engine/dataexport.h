#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::common::sy_util {

enum class ExportFormat { Xml, Xls, Txt, Json };

// A column that holds a secret is never offered nor written by the export. A column some table
// definition has (any letter case) is one when a definition marks it secret (the schema's
// table links answer). Any other column (a free statement's own) is judged by its name: a part
// after the table prefix (parts split at "_"; the whole name when it has none) that ends in PAS,
// PASS, PASSWORD, PWD, LOZINKA, TOKEN, SECRET or KEY.
bool IsSecretColumn(const QString &name);
// The workstation's text of a value of a recordset field type: Croatian decimal comma,
// dd.mm.yyyy dates (with the time when it is not midnight), True/False; null gives "".
QString displayText(const QVariant &value, int type);
// The recordset's fields the user may choose, in field order: no secret column unless
// `allowedSecrets` names it (matched without case).
QStringList ExportableFields(const core::Recordset &recordset,
                             const QStringList &allowedSecrets = {});
// "<folder>/<name>.<ext>": xml, txt, json; for workbooks always xlsx (the workbook writer
// makes only that kind, whatever version the options name).
QString ExportFileName(const QString &folder, const QString &exportName, ExportFormat format);

// The export needs an open recordset: "Skup podataka nije otvoren." otherwise.
core::Status CheckExportSource(const core::Recordset *recordset);
// The export needs at least one chosen field; the problem names the chosen list `listbox2`.
core::Validation ValidateExportChoice(const QStringList &chosen);

// Writes the recordset's rows from the first (it is left at its end) to `path` and gives the
// number of rows written. A file already at `path` is removed first (read-only too), so an
// earlier export never passes for this one's result; the new file is written whole or not at
// all (temporary file renamed). `chosen` names the fields in output order (matched without
// case; unknown names and secret columns are skipped, but for those `allowedSecrets` names). XML:
// the chosen fields as an XML rowset readable by ImportXmlRows. Workbook: a sheet named after
// `exportName` with a header row, the chosen fields in field order (AUTOID, yes/no and binary
// fields left out, dates as dd.mm.yyyy text). TXT: Windows-1250, TAB-separated, CR LF, a header
// when there are rows. JSON: UTF-8 without BOM, one object per row, texts escaped so that every
// character is kept. `progress` gets 0..100 before each row (not for XML). Fails with "Datoteku
// <path> nije moguće zapisati!" and the reason the user can act on (a full disk, a folder that
// cannot be written: core::fileNotWrittenText), no file then standing under the name; the
// technical detail goes with it. A database this program works on (or a file beside one) and
// the program's own files are refused before anything is removed (core::checkWriteTarget).
core::Result<int> ExportRecordset(core::Recordset &recordset, const QStringList &chosen,
                                  ExportFormat format, const QString &path,
                                  const QString &exportName,
                                  const std::function<void(int)> &progress = {},
                                  const QStringList &allowedSecrets = {});

// The result label: "Kreirana je datoteka: <path>" CR LF and the count text of the rows
// written, or "Greška!" when the export failed or the file does not exist.
QString ExportResultText(const QString &path, ExportFormat format,
                         const core::Result<int> &written);

// ---- import

// The administrator lock the import passes first; by default only an administrator
// (session user type 0) passes. The login layer installs the real lock.
using AdministratorLock = std::function<bool()>;
void SetAdministratorLock(AdministratorLock lock);
bool sy_superadmin_login();

struct ImportOptions
{
    QString table;    // a plain upper-case table name
    QStringList keys; // key fields for the file check and the duplicate check
    bool deleteFirst = false;
    bool uniqueCheck = true;
};

// The import needs the open company database: "Baza podataka firme nije otvorena." otherwise.
core::Status CheckImportDatabase(const core::SyLibClsDataBase *db);
// The chosen file must exist: "Datoteka nije pronadjena?" (information), naming the file input
// `tdbt_import_filename`; a file this program holds open or one that is no regular file is
// refused with core::checkReadSource's words (exclamation).
core::Validation ValidateImportFile(const QString &file);
// True when the file reads as an XML rowset.
bool IsXmlRowsetFile(const QString &file);

// How an import that ran to its end went: the file was no rowset, none of the key fields is
// in the file (nothing changed in either case), or the rows were imported.
struct ImportOutcome
{
    enum Status { Imported, NotOpened, NoKeyField };
    Status status = NotOpened;
    int imported = 0;
    // NotOpened: why the file did not read as a rowset (a value its field cannot hold is
    // named), in Croatian.
    QString reason;
};

// Puts the rows of an XML rowset file into the table, in one transaction: the optional
// delete and every insert are rolled back together on any failure, which gives
// "Import podataka nije uspio!" with the technical detail. Fields are copied by exact name,
// AUTOID never; the other fields start at their empty values. When the table held rows before
// and uniqueCheck is set, a row whose key values are already there is skipped (text keys
// compared as the columns compare, single and currency keys cut to whole hundredths, alike on
// both engines).
core::Result<ImportOutcome> ImportXmlRows(core::SyLibClsDataBase &db, const QString &file,
                                          const ImportOptions &options,
                                          const std::function<void(int)> &progress = {});

// The wizard's result text: "Importirano slogova: <n>", the refusal of a file without the key
// field, why a file did not read as a rowset, or "Greška!" for a failed import.
QString ImportResultText(const core::Result<ImportOutcome> &outcome);

// Appends every row of the file to the caller's updatable recordset (fields by exact name,
// AUTOID never); a row that fails is skipped. The number of rows appended, -1 when the file
// is not a rowset.
int AppendXmlRows(const QString &file, core::Recordset &target);

} // namespace zorvu::common::sy_util
