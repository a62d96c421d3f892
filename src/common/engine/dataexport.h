#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::common::sy_util {

enum class ExportFormat { Xml, Xls, Txt, Json };

// A column that holds a secret is never offered nor written by the export: a name part after
// the table prefix (parts split at "_"; the whole name when it has none) that ends in PAS,
// PASS, PASSWORD, PWD, LOZINKA, TOKEN, SECRET or KEY (SUSR_PAS, PART_WEBPAS, CERT_FINA_FILEKEY,
// DWAS_WEB_KEY).
bool IsSecretColumn(const QString &name);
// The recordset's fields the user may choose, in field order.
QStringList ExportableFields(const core::Recordset &recordset);
// "<folder>/<name>.<ext>": xml, txt, json; for workbooks always xlsx (the workbook writer
// makes only that kind, whatever version the options name).
QString ExportFileName(const QString &folder, const QString &exportName, ExportFormat format);

struct ExportOutcome
{
    bool ok = false;
    int rows = 0;  // rows written
    QString error; // technical detail when not ok
};

// Writes the recordset's rows from the first (it is left at its end) to `path`, whole or not
// at all (temporary file renamed). `chosen` names the fields in output order (matched without
// case; unknown names and secret columns are skipped). XML: the chosen fields as an XML rowset
// readable by ImportXmlRows. Workbook: a sheet named after `exportName` with a header row, the
// chosen fields in field order (AUTOID, yes/no and binary fields left out, dates as
// dd.mm.yyyy text). TXT: Windows-1250, TAB-separated, CR LF, a header when there are rows.
// JSON: UTF-8 without BOM, one object per row, texts escaped so that every character is kept.
// `progress` gets 0..100 before each row (not for XML).
ExportOutcome ExportRecordset(core::Recordset &recordset, const QStringList &chosen,
                              ExportFormat format, const QString &path, const QString &exportName,
                              const std::function<void(int)> &progress = {});

// The result label: "Kreirana je datoteka: <path>" CR LF and the count text, or "Greška!"
// when the file does not exist.
QString ExportResultText(const QString &path, ExportFormat format, int rows);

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

struct ImportOutcome
{
    enum Status { Imported, NotOpened, NoKeyField, Failed };
    Status status = Failed;
    int imported = 0;
    QString error;
};

// Puts the rows of an XML rowset file into the table, in one transaction: the optional
// delete and every insert are rolled back together on any failure, which is logged (module
// "sy_dbimport") and shown. Fields are copied by exact name, AUTOID never; the other fields
// start at their empty values. When the table held rows before and uniqueCheck is set, a row
// whose key values are already there is skipped (text keys compared as the columns compare,
// single and currency keys cut to whole hundredths, alike on both engines).
ImportOutcome ImportXmlRows(core::SyLibClsDataBase &db, const QString &file,
                            const ImportOptions &options,
                            const std::function<void(int)> &progress = {});

// The wizard's result text: "Importirano slogova: <n>" or the error label of the outcome.
QString ImportResultText(const ImportOutcome &outcome);

// Appends every row of the file to the caller's updatable recordset (fields by exact name,
// AUTOID never); a row that fails is skipped. The number of rows appended, -1 when the file
// is not a rowset.
int AppendXmlRows(const QString &file, core::Recordset &target);

} // namespace zorvu::common::sy_util
