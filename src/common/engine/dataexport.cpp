#include "dataexport.h"

#include "recordhelpers.h"
#include "sy_json.h"

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/textfiles.h>
#include <core/engine/transactionguard.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <xlsxwriter.h>

#include <cmath>
#include <map>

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

constexpr int StyleInformation = 64;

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
        return core::Decimal::fromFloatShortest(v.toFloat()).normalized().toString();
    case Double:
        return core::Decimal::fromDoubleShortest(v.toDouble()).normalized().toString();
    default:
        return QString::number(v.toLongLong());
    }
}

// The workstation's text of a value: Croatian decimal comma, dd.mm.yyyy dates (with the time
// when it is not midnight), True/False.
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

// A JSON member of a row, or empty when the field has no member (null non-text value).
QString jsonMember(const core::RecordsetField &f, const QVariant &v)
{
    const QString name = sy_json::QuoteJsonString(f.name) + u" : "_s;
    const bool text = f.type == Text || f.type == Memo;
    if (v.isNull())
        return text ? name + u"\"\""_s : QString();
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
QList<int> chosenFields(const core::Recordset &rs, const QStringList &chosen)
{
    QList<int> out;
    for (const QString &name : chosen) {
        const int i = rs.fieldIndex(name);
        if (i >= 0 && !out.contains(i) && !IsSecretColumn(rs.field(i).name))
            out << i;
    }
    return out;
}

int percent(int row, int count)
{
    return count > 0 ? int(std::lround(row * 100.0 / count)) : 0;
}

bool writeXml(core::Recordset &rs, const QList<int> &fields, const QString &path, int *rows,
              QString *error)
{
    core::Recordset out;
    for (const int i : fields) {
        const auto &f = rs.field(i);
        out.appendField(f.name, f.type, f.definedSize, true);
    }
    if (!out.openInMemory()) {
        *error = out.lastError().description;
        return false;
    }
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
        bool copied = out.addNew();
        for (int k = 0; copied && k < fields.size(); ++k)
            copied = out.setValue(k, rs.value(fields[k]));
        if (!copied || !out.update()) {
            *error = out.lastError().description;
            return false;
        }
        ++*rows;
    }
    if (!out.save(path)) {
        *error = out.lastError().description;
        return false;
    }
    return true;
}

QString sheetName(const QString &exportName)
{
    QString name = exportName;
    static const QRegularExpression bad(u"[\\[\\]:*?/\\\\]"_s);
    name.replace(bad, u"_"_s);
    name = name.left(31);
    return name.isEmpty() ? u"Sheet1"_s : name;
}

bool writeWorkbook(core::Recordset &rs, const QList<int> &chosen, const QString &path,
                   const QString &exportName, const std::function<void(int)> &progress, int *rows,
                   QString *error)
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
    const QString temp = path + u".tmp-"_s + QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QByteArray tempName = QFile::encodeName(temp);
    lxw_workbook *workbook = workbook_new(tempName.constData());
    if (!workbook) {
        *error = u"Datoteku %1 nije moguće kreirati."_s.arg(path);
        return false;
    }
    const QByteArray sheet = sheetName(exportName).toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(workbook, sheet.constData());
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
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        QFile::remove(temp);
        *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        *error = u"Datoteku %1 nije moguće zapisati."_s.arg(path);
        return false;
    }
    return true;
}

} // namespace

bool IsSecretColumn(const QString &name)
{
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

QStringList ExportableFields(const core::Recordset &recordset)
{
    QStringList out;
    for (const auto &f : recordset.fields())
        if (!IsSecretColumn(f.name))
            out << f.name;
    return out;
}

QString ExportFileName(const QString &folder, const QString &exportName, ExportFormat format)
{
    static const char16_t *const extensions[] = {u"xml", u"xlsx", u"txt", u"json"};
    return QDir(folder).filePath(exportName + u'.' + QString::fromUtf16(extensions[int(format)]));
}

core::Status CheckExportSource(const core::Recordset *recordset)
{
    if (!recordset || !recordset->isOpen())
        return core::Failure{u"Skup podataka nije otvoren."_s, QString()};
    return {};
}

core::Validation ValidateExportChoice(const QStringList &chosen)
{
    if (chosen.isEmpty())
        return core::FieldProblem{u"listbox2"_s,
                                  u"Nema izabranih polja za export - izaberite polja za export!"_s,
                                  StyleInformation};
    return std::nullopt;
}

core::Result<int> ExportRecordset(core::Recordset &recordset, const QStringList &chosen,
                                  ExportFormat format, const QString &path,
                                  const QString &exportName,
                                  const std::function<void(int)> &progress)
{
    if (const core::Status source = CheckExportSource(&recordset); !source)
        return source.failure();
    const auto failed = [&path](const QString &detail) {
        return core::Failure{u"Datoteku "_s + path + u" nije moguće zapisati!"_s, detail};
    };
    if (QFile::exists(path)) {
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
        if (!QFile::remove(path))
            return failed(u"cannot remove the earlier file "_s + path);
    }
    const QList<int> fields = chosenFields(recordset, chosen);
    const int count = recordset.recordCount();
    int rows = 0;
    QString error;
    bool written = false;
    switch (format) {
    case ExportFormat::Xml:
        written = writeXml(recordset, fields, path, &rows, &error);
        break;
    case ExportFormat::Xls:
        written = writeWorkbook(recordset, fields, path, exportName, progress, &rows, &error);
        break;
    case ExportFormat::Txt: {
        QString text;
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
        written = core::writeFileAtomically(path, core::toWindows1250(text), &error);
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
            if (!members.isEmpty())
                text += members.join(u",\r\n"_s) + u"\r\n"_s;
            text += rows == count ? u"}\r\n"_s : u"},\r\n"_s;
        }
        text += u"]\r\n"_s;
        written = core::writeFileAtomically(path, text.toUtf8(), &error);
        break;
    }
    }
    if (!written)
        return failed(error);
    return rows;
}

QString ExportResultText(const QString &path, ExportFormat format, const core::Result<int> &written)
{
    if (!written || !QFileInfo::exists(path))
        return u"Greška!"_s;
    const QString countText =
        format == ExportFormat::Xml ? u"Exportirano slogova: "_s : u"Exportirano slogova:"_s;
    return u"Kreirana je datoteka: "_s + path + u"\r\n"_s + countText +
           QString::number(written.value());
}

// ---- import

namespace {

AdministratorLock &administratorLock()
{
    static AdministratorLock lock;
    return lock;
}

QVariant bindDate(const QVariant &v)
{
    const QDateTime dt = v.toDateTime();
    return dt.time() == QTime(0, 0) ? dt.date().toString(u"yyyy-MM-dd"_s)
                                    : dt.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

QVariant bindMoney(core::Money m, bool server)
{
    return server ? QVariant(m.toPlain(4)) : QVariant(m.toDouble());
}

// One condition of the duplicate check for a key field of the table and the file's value.
QString keyCondition(const core::RecordsetField &key, const QVariant &value, bool server,
                     QVariantList &binds)
{
    const QString col = key.name;
    if (value.isNull())
        return col + u" IS NULL"_s;
    switch (key.type) {
    case Single:
    case Currency: {
        // Both engines: the stored value lies in the file value's whole hundredth.
        std::optional<core::Money> m;
        if (value.metaType() == QMetaType::fromType<core::Money>())
            m = value.value<core::Money>();
        else
            m = core::Money::fromDecimal(core::Decimal::fromDoubleShortest(value.toDouble()));
        const std::int64_t raw = m ? m->raw() : 0;
        const std::int64_t hundredths = raw >= 0 ? raw / 100 : -((-raw + 99) / 100);
        binds << bindMoney(core::Money::fromRaw(hundredths * 100), server)
              << bindMoney(core::Money::fromRaw((hundredths + 1) * 100), server);
        return u"("_s + col + u" >= ? AND "_s + col + u" < ?)"_s;
    }
    case Date:
    case Timestamp:
        binds << bindDate(value);
        return server ? col + u" = CAST(? AS TIMESTAMP)"_s
                      : u"julianday("_s + col + u") = julianday(?)"_s;
    case Text:
    case Memo: {
        QString text = value.toString();
        while (text.endsWith(u' '))
            text.chop(1);
        binds << text;
        return col + u" = ?"_s;
    }
    default:
        binds << (value.metaType() == QMetaType::fromType<core::Money>()
                      ? bindMoney(value.value<core::Money>(), server)
                      : value);
        return col + u" = ?"_s;
    }
}

// Fields copied from a file's rows: same name exactly (case counts), never AUTOID. Pairs of
// source and target index.
QList<std::pair<int, int>> sameNameFields(const core::Recordset &source,
                                          const core::Recordset &target)
{
    QList<std::pair<int, int>> mapping;
    for (int i = 0; i < source.fieldCount(); ++i) {
        const QString name = source.field(i).name;
        if (name == u"AUTOID"_s)
            continue;
        for (int t = 0; t < target.fieldCount(); ++t)
            if (target.field(t).name == name)
                mapping.append({i, t});
    }
    return mapping;
}

core::Failure importFailure(const QString &detail)
{
    return core::Failure{u"Import podataka nije uspio!"_s, detail};
}

} // namespace

void SetAdministratorLock(AdministratorLock lock)
{
    administratorLock() = std::move(lock);
}

bool sy_superadmin_login()
{
    if (administratorLock())
        return administratorLock()();
    return core::app().user.SessionUserType == 0;
}

core::Status CheckImportDatabase(const core::SyLibClsDataBase *db)
{
    if (!db || !db->isOpen())
        return core::Failure{u"Baza podataka firme nije otvorena."_s, QString()};
    return {};
}

core::Validation ValidateImportFile(const QString &file)
{
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return core::FieldProblem{u"tdbt_import_filename"_s, u"Datoteka nije pronadjena?"_s,
                                  StyleInformation};
    return std::nullopt;
}

bool IsXmlRowsetFile(const QString &file)
{
    core::Recordset probe;
    return probe.openXml(file);
}

core::Result<ImportOutcome> ImportXmlRows(core::SyLibClsDataBase &db, const QString &file,
                                          const ImportOptions &options,
                                          const std::function<void(int)> &progress)
{
    ImportOutcome outcome;
    core::Recordset source;
    if (!source.openXml(file)) {
        outcome.status = ImportOutcome::NotOpened;
        return outcome;
    }
    bool hasKey = false;
    for (const QString &key : options.keys)
        for (const auto &f : source.fields())
            hasKey = hasKey || f.name.toUpper() == key.trimmed().toUpper();
    if (!hasKey) {
        outcome.status = ImportOutcome::NoKeyField;
        return outcome;
    }
    if (!core::isValidTableName(options.table))
        return importFailure(u"Naziv tablice \"%1\" nije ispravan."_s.arg(options.table));

    core::TransactionGuard guard(db.Connection());
    if (!guard.isActive())
        return importFailure(db.Connection().lastError().text());
    if (options.deleteFirst) {
        QSqlQuery q(db.Connection());
        if (!q.exec(u"DELETE FROM "_s + options.table))
            return importFailure(q.lastError().text());
    }
    core::Recordset target;
    if (!target.open(db, u"SELECT * FROM "_s + options.table, {}, core::LockType::Optimistic))
        return importFailure(target.lastError().description);
    const bool checkDuplicates = target.recordCount() > 0 && options.uniqueCheck;

    const QList<std::pair<int, int>> mapping = sameNameFields(source, target);
    QList<std::pair<int, int>> keyFields; // target index, source index (-1: not in the file)
    QStringList keyNames;
    for (const QString &key : options.keys) {
        const int t = target.fieldIndex(key.trimmed());
        if (t < 0 || !core::isValidColumnName(target.field(t).name))
            return importFailure(u"Polje %1 ne postoji u tablici %2."_s.arg(key, options.table));
        keyFields.append({t, source.fieldIndex(target.field(t).name)});
        keyNames << target.field(t).name;
    }

    // The duplicate check's statement depends only on which key values are null: each
    // distinct condition text is prepared once.
    std::map<QString, QSqlQuery> duplicateChecks;
    const int count = source.recordCount();
    int row = 0;
    for (source.moveFirst(); !source.isEOF(); source.moveNext()) {
        if (progress)
            progress(percent(++row, count));
        if (checkDuplicates) {
            QStringList conditions;
            QVariantList binds;
            for (const auto &[t, s] : std::as_const(keyFields))
                conditions << keyCondition(target.field(t), s >= 0 ? source.value(s) : QVariant(),
                                           db.isServerEngine(), binds);
            const QString where = conditions.join(u" AND "_s);
            const auto [found, added] = duplicateChecks.try_emplace(where, db.Connection());
            QSqlQuery &q = found->second;
            if (added && !q.prepare(u"SELECT "_s + keyNames.join(u',') + u" FROM "_s +
                                    options.table + u" WHERE "_s + where))
                return importFailure(q.lastError().text());
            for (int b = 0; b < binds.size(); ++b)
                q.bindValue(b, binds.at(b));
            if (!q.exec())
                return importFailure(q.lastError().text());
            const bool duplicate = q.next();
            q.finish(); // no open cursor while the row is inserted
            if (duplicate)
                continue;
        }
        if (!target.addNew() || !InitRecordFields(target))
            return importFailure(target.lastError().description);
        for (const auto &[s, t] : std::as_const(mapping)) {
            if (!target.setValue(t, source.value(s)))
                return importFailure(target.lastError().description);
        }
        if (!target.update())
            return importFailure(target.lastError().description);
        ++outcome.imported;
    }
    if (!guard.commit())
        return importFailure(db.Connection().lastError().text());
    outcome.status = ImportOutcome::Imported;
    return outcome;
}

QString ImportResultText(const core::Result<ImportOutcome> &result)
{
    if (!result)
        return u"Greška!"_s;
    const ImportOutcome &outcome = result.value();
    switch (outcome.status) {
    case ImportOutcome::Imported:
        return u"Importirano slogova: "_s + QString::number(outcome.imported);
    case ImportOutcome::NoKeyField:
        return u"Greška - ulazna datoteka ne može se iportirati u tabelu"_s;
    case ImportOutcome::NotOpened:
        return {};
    }
    return {};
}

int AppendXmlRows(const QString &file, core::Recordset &target)
{
    core::Recordset source;
    if (!source.openXml(file))
        return -1;
    const QList<std::pair<int, int>> mapping = sameNameFields(source, target);
    int appended = 0;
    for (source.moveFirst(); !source.isEOF(); source.moveNext()) {
        if (!target.addNew())
            continue;
        // A row with a value its field refuses is left out, never appended half-filled.
        bool filled = InitRecordFields(target);
        for (const auto &[s, t] : std::as_const(mapping))
            filled = filled && target.setValue(t, source.value(s));
        if (filled && target.update())
            ++appended;
        else
            target.cancelUpdate();
    }
    return appended;
}

} // namespace zorvu::common::sy_util
