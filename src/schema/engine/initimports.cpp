/*
 * Refills code list tables from tab-separated text files in SYSTEM/INIT. Each public function
 * describes its import in an ImportPlan, and runImport carries it out: it reads the file, runs the
 * table's definition, then empties the table and inserts the accepted lines in one transaction.
 * Everything that can be checked beforehand, such as the file, the definition and the mapped
 * columns, is checked before the old rows are deleted. Failures end in a false result.
 */
#include "initimports.h"

#include "tableregistry.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/textfiles.h>
#include <core/engine/transactionguard.h>

#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <vector>

namespace zorvu::schema {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kImportModule = u"sy_table_init"_s;

// One file column and the table column it fills, cut to `width` characters.
struct ImportColumn
{
    // Looked up with exact case among the table's columns; a name not found there stops the
    // import.
    const char *field;
    // Zero or less would take the text at its full length; the plans below all give a positive
    // width.
    int width;
};

// Values a file line adds besides its mapped columns; nullopt leaves the line out.
using DerivedValues =
    std::function<std::optional<std::vector<std::pair<QString, QVariant>>>(const QStringList &)>;

// The plan pairs by position: mapped[0] takes the line's first field, mapped[1] the second.
// `mapped` must not be empty, as its first name also identifies the header line, and `columns`
// must cover both the mapped fields and the ones `derived` reads.
struct ImportPlan
{
    QString procedure; // the name errors are logged under
    QString fileName;  // in SYSTEM/INIT
    QString table;     // the target table's name
    const TableDefinition *definition = nullptr;
    int columns = 0; // fields a line must have
    std::vector<ImportColumn> mapped;
    DerivedValues derived;
};

// Always returns false, so a caller can log and leave in one statement. A native code that is not
// a plain number, such as 42P01, or is absent, as in the errors built in this file, is logged as
// -1.
bool logImportFailure(const ImportPlan &plan, const QSqlError &error, const QString &source)
{
    if (core::AppServices::exists() && core::app().ErrorLog) {
        bool ok = false;
        const int number = error.nativeErrorCode().toInt(&ok);
        core::app().ErrorLog->Log(ok ? number : -1, error.text(), core::programTitle(), source,
                                  plan.procedure, kImportModule, true);
    }
    return false;
}

// Returns true only after the commit. A file without a usable line leaves the table empty and
// still counts as success.
bool runImport(core::SyLibClsDataBase &db, const ImportPlan &plan, const ImportProgress &progress)
{
    const QString folder = core::joinPath(core::resourcesFolder(), u"SYSTEM/INIT"_s);
    const QString path = core::findFileCaseBlind(folder, plan.fileName);
    // A missing file is told to the user in a message box, while the later read and database
    // errors go to the error log.
    if (!QFileInfo(path).isFile()) {
        if (core::AppServices::exists() && core::app().MessageService)
            core::app().MessageService->MsgBox(u"Init datoteka:"_s + path + u" nije pronađena!"_s,
                                               48, core::programTitle());
        return false;
    }
    QStringList lines;
    if (!core::readLineFile(path, lines))
        return logImportFailure(plan,
                                QSqlError(u"Datoteka se ne može pročitati: "_s + path, QString(),
                                          QSqlError::UnknownError),
                                path);

    // A local copy, so the changed setting holds for this run only.
    TableRunSettings settings = TableRunSettings::current();
    settings.ScfgChecktableexist = 1;
    // The null test comes first because the definition is dereferenced right after it.
    if (!plan.definition || !runTableDefinition(*plan.definition, db, plan.table, false, settings))
        return false;

    // Every column but AUTOID, in table order, starting from its empty value: "" for texts and
    // 0 for numbers, so no text or number of an imported row stays null. Dates stay null,
    // which reads as no date, as the old zero date did.
    const core::TableStruct fields = definitionFields(*plan.definition, db.DatabaseProvider);
    // `columns` and `initial` grow together: one position means the same column in both, in the
    // placeholders and in the bound values.
    QStringList columns;
    std::vector<QVariant> initial;
    for (const auto &field : fields) {
        if (field.name.compare(u"AUTOID"_s, Qt::CaseInsensitive) == 0)
            continue;
        columns << field.name;
        initial.push_back(core::emptyFieldValue(field.type));
    }
    std::vector<int> mappedAt;
    for (const auto &column : plan.mapped)
        mappedAt.push_back(int(columns.indexOf(QString::fromLatin1(column.field))));
    // Checked before the delete, so a mismatch between plan and table leaves the existing rows
    // alone.
    if (std::find(mappedAt.cbegin(), mappedAt.cend(), -1) != mappedAt.cend())
        return logImportFailure(plan,
                                QSqlError(u"Tabela nema sva polja datoteke: "_s + plan.table,
                                          QString(), QSqlError::UnknownError),
                                plan.table);
    const QString header = QString::fromLatin1(plan.mapped.front().field);

    // Covers the delete and all inserts; each early return below leaves it uncommitted.
    core::TransactionGuard transaction(db.Connection());
    QSqlQuery remove(db.Connection());
    const QString deleteStatement = db.dialect().deleteAll(plan.table);
    if (!remove.exec(deleteStatement))
        return logImportFailure(plan, remove.lastError(), deleteStatement);

    const QString insertStatement = u"INSERT INTO "_s + plan.table + u" ("_s + columns.join(u',') +
                                    u") VALUES ("_s +
                                    QStringList(columns.size(), u"?"_s).join(u',') + u')';
    const bool server = db.isServerEngine();
    QSqlQuery insert(db.Connection());
    if (!insert.prepare(insertStatement))
        return logImportFailure(plan, insert.lastError(), insertStatement);

    for (const QString &line : std::as_const(lines)) {
        const QStringList parts = core::SplitQuoted(line, u"\t"_s);
        // Short lines are skipped silently: four fields where the plan wants five are not an
        // error. The size test also protects front(), and the header is recognised on whichever
        // line it stands.
        const bool take = parts.size() >= plan.columns && parts.front() != header;
        std::optional<std::vector<std::pair<QString, QVariant>>> derived;
        // Called only for lines that are long enough, which is why the plans' functions may index
        // the fields without checking.
        if (take && plan.derived)
            derived = plan.derived(parts);
        if (take && (!plan.derived || derived)) {
            // A fresh copy for each line, so nothing carries over from the previous row.
            std::vector<QVariant> values = initial;
            for (std::size_t i = 0; i < plan.mapped.size(); ++i) {
                const int width = plan.mapped[i].width;
                const QString &text = parts.at(qsizetype(i));
                // Stored texts carry no trailing blanks, as every write of the data layer.
                values[std::size_t(mappedAt[i])] =
                    core::boundKey(text, width > 0 ? width : int(text.size()));
            }
            // Applied after the mapped fields, so a derived value wins over a mapped one; a name
            // the table lacks is ignored here.
            if (derived)
                for (const auto &[name, value] : *derived)
                    if (const qsizetype at = columns.indexOf(name); at >= 0)
                        values[std::size_t(at)] = value;
            for (std::size_t i = 0; i < values.size(); ++i)
                insert.bindValue(int(i), core::bindable(values[i], server));
            if (!insert.exec())
                return logImportFailure(plan, insert.lastError(), insertStatement);
        }
        // Counts lines read, not rows written: skipped lines report progress too.
        if (progress)
            progress();
    }
    if (!transaction.commit())
        return logImportFailure(plan, db.Connection().lastError(), plan.table);
    return true;
}

const TableDefinition *registered(const char *code)
{
    return TableRegistry::instance().byCode(QString::fromLatin1(code));
}

} // namespace

bool ImportChartOfAccounts(core::SyLibClsDataBase &db, const core::FkonSettings &company,
                           const ImportProgress &progress)
{
    ImportPlan plan;
    plan.procedure = u"ImportChartOfAccounts"_s;
    plan.fileName = u"FKON.TXT"_s;
    // The suffix depends on the company's settings, so the same definition can serve differently
    // named tables.
    plan.table = u"FKON"_s + core::GetFkonSuffix(QString(), company);
    plan.definition = registered("TABLE102");
    plan.columns = 2;
    plan.mapped = {{"FKON_SIF", 8}, {"FKON_NAZ", 250}};
    const QString user =
        core::AppServices::exists() ? core::app().user.SessionUserLogin.left(20) : QString();
    plan.derived = [user](const QStringList &parts) {
        const QString &account = parts.front();
        // Judged by length alone: 120 gives 0, 1200 gives 1.
        const int type = account.trimmed().size() <= 3 ? 0 : 1; // synthetic : analytic
        // Compared untrimmed, so an account with surrounding blanks gets 0.
        const int partners = account == u"1200"_s || account == u"2200"_s ? 1 : 0;
        const QString stamp = QDateTime::currentDateTime().toString(u"yyyyMMddHHmmss"_s);
        return std::optional(std::vector<std::pair<QString, QVariant>>{
            {u"FKON_TIP"_s, type},
            {u"FKON_ANA"_s, partners},
            {u"FKON_USR"_s, user},
            {u"FKON_TIMESTAMP"_s, stamp},
        });
    };
    return runImport(db, plan, progress);
}

// Five fields are required but four mapped; the fifth, the date, is read by the derived function.
bool ImportPostalPlaces(core::SyLibClsDataBase &db, const ImportProgress &progress)
{
    ImportPlan plan;
    plan.procedure = u"ImportPostalPlaces"_s;
    plan.fileName = u"DPTT.TXT"_s;
    plan.table = u"DPTT"_s;
    plan.definition = registered("TABLE189");
    plan.columns = 5;
    plan.mapped = {
        {"DPTT_BROJ", 5}, {"DPTT_NAZIV", 40}, {"DPTT_NASELJE", 40}, {"DPTT_ZUPANIJA", 40}};
    plan.derived =
        [](const QStringList &parts) -> std::optional<std::vector<std::pair<QString, QVariant>>> {
        // A line whose date does not parse is left out entirely; 05.03.2010 is stored as
        // 2010-03-05.
        const QDate date = QDate::fromString(parts.at(4).trimmed(), u"dd.MM.yyyy"_s);
        if (!date.isValid())
            return std::nullopt;
        return std::vector<std::pair<QString, QVariant>>{
            {u"DPTT_DATUM"_s, date.toString(u"yyyy-MM-dd"_s)}};
    };
    return runImport(db, plan, progress);
}

// Without a derived function, each line with at least 11 fields goes in, except the header. The
// mapping must keep the file's field order.
bool ImportActivityClassification(core::SyLibClsDataBase &db, const ImportProgress &progress)
{
    ImportPlan plan;
    plan.procedure = u"ImportActivityClassification"_s;
    plan.fileName = u"DZSNKD.TXT"_s;
    plan.table = u"DZSNKD"_s;
    plan.definition = registered("TABLE190");
    plan.columns = 11;
    plan.mapped = {{"DZSNKD_R1", 1},     {"DZSNKD_R2", 2},     {"DZSNKD_R3", 3},
                   {"DZSNKD_R4", 4},     {"DZSNKD_R5", 5},     {"DZSNKD_SIF", 10},
                   {"DZSNKD_NAZ1", 125}, {"DZSNKD_NAZ2", 125}, {"DZSNKD_NAZ3", 125},
                   {"DZSNKD_NAZ4", 125}, {"DZSNKD_NAZ5", 125}};
    return runImport(db, plan, progress);
}

// Six R and six NAZ columns around the code make 13 fields, one level more than
// ImportActivityClassification.
bool ImportProductClassification(core::SyLibClsDataBase &db, const ImportProgress &progress)
{
    ImportPlan plan;
    plan.procedure = u"ImportProductClassification"_s;
    plan.fileName = u"DZSKPD.TXT"_s;
    plan.table = u"DZSKPD"_s;
    plan.definition = registered("TABLE191");
    plan.columns = 13;
    plan.mapped = {{"DZSKPD_R1", 1},     {"DZSKPD_R2", 2},     {"DZSKPD_R3", 3},
                   {"DZSKPD_R4", 4},     {"DZSKPD_R5", 5},     {"DZSKPD_R6", 6},
                   {"DZSKPD_SIF", 10},   {"DZSKPD_NAZ1", 125}, {"DZSKPD_NAZ2", 125},
                   {"DZSKPD_NAZ3", 125}, {"DZSKPD_NAZ4", 125}, {"DZSKPD_NAZ5", 125},
                   {"DZSKPD_NAZ6", 125}};
    return runImport(db, plan, progress);
}

} // namespace zorvu::schema
