// Export of a recordset's rows to an XML rowset, a workbook, a TAB-separated text or JSON.

#include "dataexport.h"

#include "dataexport_p.h"
#include "sy_json.h"
#include "workbookondemand.h"

#include <core/engine/heldfiles.h>
#include <core/engine/recordset.h>
#include <core/engine/tablelinks.h>
#include <core/engine/textfiles.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <xlsxwriter.h>

#include <cerrno>

namespace zorvu::common::sy_util {

using namespace Qt::Literals::StringLiterals;
using core::FieldType::Binary;
using core::FieldType::Boolean;
using core::FieldType::Currency;
using core::FieldType::Date;
using core::FieldType::Double;
using core::FieldType::Integer;
using core::FieldType::Memo;
using core::FieldType::Single;
using core::FieldType::SmallInt;
using core::FieldType::Text;
using core::FieldType::Timestamp;

namespace {

bool isDate(int type)
{
    return type == Date || type == Timestamp;
}

// Decimal text of a numeric value with a point ("1.5", "12.3456", "7").
QString plainNumber(const QVariant &v, int type)
{
    switch (type) {
    case Currency:
        return v.value<core::Money>().toDecimal().normalized().toString();
    case Single:
        // Read as a float, because widening 0.1 to a double first would bring out digits the field
        // never held.
        return core::Decimal::fromFloatShortest(v.toFloat()).normalized().toString();
    case Double:
        return core::Decimal::fromDoubleShortest(v.toDouble()).normalized().toString();
    default:
        return QString::number(v.toLongLong());
    }
}

} // namespace

// Used for the workbook's text cells, every value of the TAB-separated text and the quoted values
// JSON leaves to its default case. A null of any type gives an empty text.
QString displayText(const QVariant &v, int type)
{
    if (v.isNull())
        return {};
    switch (type) {
    case SmallInt:
    case Integer:
    case Single:
    case Double:
    case Currency:
        return plainNumber(v, type).replace(u'.', u',');
    case Date:
    case Timestamp: {
        const QDateTime dt = v.toDateTime();
        // The value decides, not the type: a Timestamp at exactly midnight prints like a Date,
        // without a time.
        return dt.time() == QTime(0, 0) ? dt.toString(u"dd.MM.yyyy"_s)
                                        : dt.toString(u"dd.MM.yyyy HH:mm:ss"_s);
    }
    case Boolean:
        return v.toBool() ? u"True"_s : u"False"_s;
    case Binary:
        return QString::fromLatin1(v.toByteArray().toHex());
    default:
        return v.toString();
    }
}

namespace {

// A JSON member of a row, or empty when the field has no member (null non-text value).
QString jsonMember(const core::RecordsetField &f, const QVariant &v)
{
    const QString name = sy_json::QuoteJsonString(f.name) + u" : "_s;
    const bool text = f.type == Text || f.type == Memo;
    if (v.isNull())
        return text ? name + u"\"\""_s : QString();
    // Numbers keep the decimal point, as JSON requires. Double, the date types and Binary fall to
    // the default and become quoted text: a Double 1.5 is written as "1,5" in quotes, a Single 1.5
    // as the bare number 1.5.
    switch (f.type) {
    case SmallInt:
    case Integer:
    case Single:
    case Currency:
        return name + plainNumber(v, f.type);
    case Boolean:
        return name + (v.toBool() ? u"true"_s : u"false"_s);
    case Text:
    case Memo:
        return name + sy_json::QuoteJsonString(v.toString());
    default:
        return name + sy_json::QuoteJsonString(displayText(v, f.type));
    }
}

// Indexes of the chosen fields in the chosen order: matched without case, unknown names
// and secret columns skipped, each field once.
bool exportWithholds(const QString &name, const QStringList &allowedSecrets)
{
    // Both the offered list (ExportableFields) and the export itself (chosenFields) ask this, so a
    // secret name handed straight to ExportRecordset is still dropped unless the caller allows it.
    return IsSecretColumn(name) && !allowedSecrets.contains(name, Qt::CaseInsensitive);
}

QList<int> chosenFields(const core::Recordset &rs, const QStringList &chosen,
                        const QStringList &allowedSecrets)
{
    QList<int> out;
    for (const QString &name : chosen) {
        const int i = rs.fieldIndex(name);
        // The secret test uses the recordset's own field name, and comparing indexes rather than
        // names also drops a repeat that differs only in case.
        if (i >= 0 && !out.contains(i) && !exportWithholds(rs.field(i).name, allowedSecrets))
            out << i;
    }
    return out;
}

// Copies the chosen columns row by row into a second, in-memory recordset and lets its save write
// the file, so all exported rows are held in memory at once. A column's number is its place k in
// the choice for out, and fields[k] for rs.
core::Status writeXml(core::Recordset &rs, const QList<int> &fields, const QString &path, int *rows)
{
    const auto failed = [&path](const QString &detail) {
        return core::fileWriteFailure(path, 0, detail);
    };
    core::Recordset out;
    for (const int i : fields) {
        const auto &f = rs.field(i);
        out.appendField(f.name, f.type, f.definedSize, true);
    }
    if (!out.openInMemory())
        return failed(out.lastError().description);
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
        // One failed setValue stops the row, and the error is then read from out, where it arose;
        // a row counts only after its update succeeded.
        bool copied = out.addNew();
        for (int k = 0; copied && k < fields.size(); ++k)
            copied = out.setValue(k, rs.value(fields[k]));
        if (!copied || !out.update())
            return failed(out.lastError().description);
        ++*rows;
    }
    return out.save(path);
}

// Keeps to the xlsx rules for a sheet name: none of the characters in the pattern and at most 31
// in all, so "A/B" becomes "A_B".
QString sheetName(const QString &exportName)
{
    QString name = exportName;
    static const QRegularExpression bad(u"[\\[\\]:*?/\\\\]"_s);
    name.replace(bad, u"_"_s);
    name = name.left(31);
    return name.isEmpty() ? u"Sheet1"_s : name;
}

core::Status writeWorkbook(core::Recordset &rs, const QList<int> &chosen, const QString &path,
                           const QString &exportName, const std::function<void(int)> &progress,
                           int *rows)
{
    // Workbook columns follow the field order; AUTOID, yes/no and binary fields are left out.
    QList<int> columns;
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const auto &f = rs.field(i);
        if (!chosen.contains(i) || f.name.toUpper().contains(u"AUTOID"_s) || f.type == Boolean ||
            f.type == Binary)
            continue;
        columns << i;
    }
    // The workbook is built under a random name in the target's folder, so a failed write leaves
    // nothing at path and the final rename stays within one folder.
    const QString temp = path + u".tmp-"_s + QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QByteArray tempName = QFile::encodeName(temp);
    lxw_workbook *workbook = workbook_new(tempName.constData());
    if (!workbook)
        return core::fileWriteFailure(path, 0, u"the workbook could not be made at "_s + temp);
    const QByteArray sheet = sheetName(exportName).toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(workbook, sheet.constData());
    // libxlsxwriter refuses some names that sheetName lets through, such as one beginning with an
    // apostrophe; a null name then takes the library's default.
    if (!ws)
        ws = workbook_add_worksheet(workbook, nullptr);
    for (int c = 0; c < columns.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), rs.field(columns[c]).name.toUtf8().constData(),
                               nullptr);
    const int count = rs.recordCount();
    lxw_row_t row = 1;
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext(), ++row) {
        if (progress)
            progress(percent(int(row), count));
        for (int c = 0; c < columns.size(); ++c) {
            const auto &f = rs.field(columns[c]);
            const QVariant v = rs.value(columns[c]);
            if (v.isNull())
                continue;
            if (f.type == Text || f.type == Memo || isDate(f.type)) {
                // The limits count characters before the UTF-8 conversion, so č counts once. Text
                // is cut at its defined size, Memo or a Text without a size at 255, and a date at
                // 10, the length of dd.MM.yyyy, which drops a Timestamp's time.
                const int size = f.type == Text && f.definedSize > 0 ? f.definedSize
                                 : isDate(f.type)                    ? 10
                                                                     : 255;
                const QByteArray text = displayText(v, f.type).left(size).toUtf8();
                worksheet_write_string(ws, row, lxw_col_t(c), text.constData(), nullptr);
            } else {
                const double number =
                    f.type == Currency ? v.value<core::Money>().toDouble() : v.toDouble();
                worksheet_write_number(ws, row, lxw_col_t(c), number, nullptr);
            }
        }
        ++*rows;
    }
    // The library's own words go to the log; a full disk its failed write left in errno is
    // told the user (any other number may be a step's of its own, which it went past).
    errno = 0;
    // Closing writes the whole file and frees the workbook on success and failure alike, so
    // neither workbook nor ws may be used afterwards.
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        // Taken before the remove, whose own system calls may change errno.
        const int error = errno;
        QFile::remove(temp);
        return core::fileWriteFailure(path, core::isDiskFull(error) ? error : 0,
                                      QString::fromUtf8(lxw_strerror(result)));
    }
    // QFile::rename does not replace an existing file, so the target must be gone first. Access is
    // narrowed while the file still has its temporary name, so it never stands at path with wider
    // rights.
    QFile::remove(path);
    if (!core::restrictToOwner(temp) || !QFile::rename(temp, path)) {
        const int error = errno;
        QFile::remove(temp);
        return core::fileWriteFailure(path, core::isDiskFull(error) ? error : 0,
                                      u"not renamed from "_s + temp);
    }
    return {};
}

} // namespace

bool IsSecretColumn(const QString &name)
{
    // A column some table defines is a secret when its definition marks it; the name rule
    // below judges only what no table defines (a free statement's own column).
    if (const std::optional<bool> marked = core::markedSecretColumn(name))
        return *marked;
    // Only endings count: USR_APIKEY gives USR and APIKEY, and the second ends in KEY. KEY_ID is
    // no secret by this rule, because KEY is dropped as the prefix, while _TOKEN is one, because
    // the empty part before it is skipped and a single part is kept.
    QStringList parts = name.toUpper().split(u'_', Qt::SkipEmptyParts);
    if (parts.size() > 1)
        parts.removeFirst(); // the table prefix
    static const char16_t *const endings[] = {u"PAS",     u"PASS",  u"PASSWORD", u"PWD",
                                              u"LOZINKA", u"TOKEN", u"SECRET",   u"KEY"};
    for (const QString &part : std::as_const(parts))
        for (const char16_t *ending : endings)
            if (part.endsWith(QString::fromUtf16(ending)))
                return true;
    return false;
}

QStringList ExportableFields(const core::Recordset &recordset, const QStringList &allowedSecrets)
{
    QStringList out;
    for (const auto &f : recordset.fields())
        if (!exportWithholds(f.name, allowedSecrets))
            out << f.name;
    return out;
}

QString ExportFileName(const QString &folder, const QString &exportName, ExportFormat format)
{
    // Indexed by the enum's numeric value, so the order here must match the order of
    // ExportFormat's values.
    static const char16_t *const extensions[] = {u"xml", u"xlsx", u"txt", u"json"};
    return QDir(folder).filePath(exportName + u'.' + QString::fromUtf16(extensions[int(format)]));
}

core::Status CheckExportSource(const core::Recordset *recordset)
{
    if (!recordset || !recordset->isOpen())
        return core::Failure{u"Skup podataka nije otvoren."_s, QString()};
    return {};
}

// Refuses only an empty choice. Unknown names and secret columns are dropped later in
// chosenFields, so a non-empty choice can still end up with no fields.
core::Validation ValidateExportChoice(const QStringList &chosen)
{
    if (chosen.isEmpty())
        return core::FieldProblem{u"listbox2"_s,
                                  u"Nema izabranih polja za export - izaberite polja za export!"_s,
                                  StyleInformation};
    return std::nullopt;
}

// The checks that can refuse run first, since the earlier file is removed before the new one is
// written. Returns the number of rows written; the recordset's current row moves, ending past the
// last row after a full pass.
core::Result<int> ExportRecordset(core::Recordset &recordset, const QStringList &chosen,
                                  ExportFormat format, const QString &path,
                                  const QString &exportName,
                                  const std::function<void(int)> &progress,
                                  const QStringList &allowedSecrets)
{
    if (const core::Status source = CheckExportSource(&recordset); !source)
        return source.failure();
    // Before anything at `path` is removed: a database this program works on, a file beside
    // one, or one of the program's own files is never written over.
    if (const core::Status target = core::checkWriteTarget(path); !target)
        return target.failure();
    // A workbook needs libxlsxwriter, loaded at the first one: without it the user is told so,
    // not that the file cannot be written, and an earlier file at `path` stays.
    if (format == ExportFormat::Xls) {
        if (const QString missing = workbookWriterMissingText(); !missing.isEmpty())
            return core::Failure{missing, u"libxlsxwriter could not be loaded"_s};
    }
    if (QFile::exists(path)) {
        // On Windows a file marked read-only cannot be deleted, so the owner's write permission is
        // added first.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
        if (!QFile::remove(path))
            return core::fileWriteFailure(path, 0, u"cannot remove the earlier file"_s);
    }
    const QList<int> fields = chosenFields(recordset, chosen, allowedSecrets);
    // Taken once before the loops: it is the base of the progress and tells JSON which row is the
    // last.
    const int count = recordset.recordCount();
    int rows = 0;
    core::Status written;
    switch (format) {
    case ExportFormat::Xml:
        written = writeXml(recordset, fields, path, &rows);
        break;
    case ExportFormat::Xls:
        written = writeWorkbook(recordset, fields, path, exportName, progress, &rows);
        break;
    case ExportFormat::Txt: {
        QString text;
        // With no rows the heading is left out too, so the file is empty.
        if (count > 0) {
            QStringList header;
            for (const int i : fields)
                header << recordset.field(i).name;
            text += header.join(u'\t') + u"\r\n"_s;
        }
        for (recordset.moveFirst(); !recordset.isEOF(); recordset.moveNext()) {
            if (progress)
                progress(percent(rows + 1, count));
            QStringList values;
            for (const int i : fields)
                values << displayText(recordset.value(i), recordset.field(i).type);
            text += values.join(u'\t') + u"\r\n"_s;
            ++rows;
        }
        written =
            core::writeFileAtomically(path, core::toWindows1250(text), core::FileAccess::OwnerOnly);
        break;
    }
    case ExportFormat::Json: {
        QString text = u"[\r\n"_s;
        for (recordset.moveFirst(); !recordset.isEOF(); recordset.moveNext()) {
            if (progress)
                progress(percent(rows + 1, count));
            QStringList members;
            for (const int i : fields) {
                const QString member = jsonMember(recordset.field(i), recordset.value(i));
                if (!member.isEmpty())
                    members << member;
            }
            ++rows;
            text += u"{\r\n"_s;
            // A row whose fields are all null and not text has no members and is written as an
            // empty object.
            if (!members.isEmpty())
                text += members.join(u",\r\n"_s) + u"\r\n"_s;
            // rows was already raised for this row, so it equals count at the last one: with two
            // rows the first ends in "},", the second in "}". JSON allows no comma after the last
            // element.
            text += rows == count ? u"}\r\n"_s : u"},\r\n"_s;
        }
        text += u"]\r\n"_s;
        written = core::writeFileAtomically(path, text.toUtf8(), core::FileAccess::OwnerOnly);
        break;
    }
    }
    if (!written)
        return written.failure();
    return rows;
}

QString ExportResultText(const QString &path, ExportFormat format, const core::Result<int> &written)
{
    // The file is looked for on disk as well, and a failure's own text is not shown here. Testing
    // written first also guards the value() call below.
    if (!written || !QFileInfo::exists(path))
        return u"Greška!"_s;
    const QString countText =
        format == ExportFormat::Xml ? u"Exportirano slogova: "_s : u"Exportirano slogova:"_s;
    return u"Kreirana je datoteka: "_s + path + u"\r\n"_s + countText +
           QString::number(written.value());
}

} // namespace zorvu::common::sy_util
