#include "tablecatalogue.h"

#include "definitionbuilder.h"

#include "sy_table_init.h"
#include "tableregistry.h"

#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>

#include <QHash>
#include <QSet>
#include <QSqlError>

namespace zorvu::schema {

using namespace defs;
using namespace Qt::Literals::StringLiterals;

namespace {

// How an entry names its table.
enum class Kind {
    Fixed,        // its own name
    PerYear,      // base name and the working year
    PreviousYear, // base name and the year before the working year
    FkonSuffix,   // "FKON" and the chart-of-accounts suffix; only when there is one
};

struct Entry
{
    QString code;
    QString base;
    Kind kind;
    QString description;
};

// The catalogue in its order, which is also the order in which a walk creates tables: the
// built-in list data/catalogue/catalogue.tsv (code, base name, kind, description).
const std::vector<Entry> &catalogueEntries()
{
    static const std::vector<Entry> entries = [] {
        static const QHash<QString, Kind> kinds = {{u"Fixed"_s, Kind::Fixed},
                                                   {u"PerYear"_s, Kind::PerYear},
                                                   {u"PreviousYear"_s, Kind::PreviousYear},
                                                   {u"FkonSuffix"_s, Kind::FkonSuffix}};
        std::vector<Entry> list;
        for (const QStringList &row : seedResourceRows(u":/catalogue/catalogue.tsv"_s, 4)) {
            const auto kind = kinds.constFind(row.at(2));
            // A row of an unknown kind is left out; the tests count the rows.
            if (kind != kinds.cend())
                list.push_back({row.at(0), row.at(1), *kind, row.at(3)});
        }
        return list;
    }();
    return entries;
}

const QString kDatabase = u"VORAK"_s;
const QString kDailyPosCode = u"TABLE245"_s;
const QString kNoEarlierYears = u"TABLE206"_s;

std::unique_ptr<core::Recordset> emptyCatalogue()
{
    auto set = std::make_unique<core::Recordset>();
    set->appendField(u"TMP_SIFTAB"_s, Text, 20);
    set->appendField(u"TMP_NAZTAB"_s, Text, 20);
    set->appendField(u"TMP_OPITAB"_s, Text, 255);
    set->appendField(u"TMP_DBATAB"_s, Text, 20);
    set->appendField(u"TMP_RNOTAB"_s, Single);
    set->appendField(u"TMP_CHKTAB"_s, SmallInt);
    set->appendField(u"TMP_STRTAB"_s, SmallInt);
    set->appendField(u"TMP_SELTAB"_s, SmallInt);
    set->appendField(u"TMP_NAPTAB"_s, Text, 20);
    set->openInMemory();
    return set;
}

} // namespace

bool AddCatalogueRow(core::Recordset &catalogue, const QString &code, const QString &name,
                     const QString &description, const QString &database, float rows, int check,
                     int structure, int select)
{
    if (!catalogue.addNew())
        return false;
    const bool filled =
        catalogue.setValue(u"TMP_SIFTAB"_s, code) && catalogue.setValue(u"TMP_NAZTAB"_s, name) &&
        catalogue.setValue(u"TMP_OPITAB"_s, description) &&
        catalogue.setValue(u"TMP_DBATAB"_s, database) &&
        catalogue.setValue(u"TMP_RNOTAB"_s, rows) && catalogue.setValue(u"TMP_CHKTAB"_s, check) &&
        catalogue.setValue(u"TMP_STRTAB"_s, structure) &&
        catalogue.setValue(u"TMP_SELTAB"_s, select) &&
        catalogue.setValue(u"TMP_NAPTAB"_s, QVariant());
    if (!filled) {
        // A row that cannot be filled is left out; the build goes on.
        catalogue.cancelUpdate();
        return false;
    }
    return catalogue.update();
}

namespace {

// The database's table names in upper case, as the earlier-year rows look them up.
QSet<QString> upperCaseNames(const QStringList &tableList)
{
    QSet<QString> present;
    present.reserve(tableList.size());
    for (const auto &table : tableList)
        present.insert(table.toUpper());
    return present;
}

// AddEarlierYearCatalogueRows with the names already in a set, made once per build.
void addEarlierYearRows(core::Recordset &catalogue, const QSet<QString> &present,
                        const QString &companyGod)
{
    if (catalogue.recordCount() == 0 || present.isEmpty() || companyGod.isEmpty())
        return;
    const QString code = catalogue.text(u"TMP_SIFTAB"_s);
    const QString name = catalogue.text(u"TMP_NAZTAB"_s);
    const QString description = catalogue.text(u"TMP_OPITAB"_s);
    const qsizetype at = name.indexOf(companyGod);
    if (at < 0)
        return;
    const QString base = name.left(at);
    bool ok = false;
    const int year = name.mid(at, 4).toInt(&ok);
    if (!ok)
        return;
    for (int n = 1; core::isWorkingYear(year - n); ++n) {
        const QString earlier = base + QString::number(year - n);
        if (!present.contains(earlier.toUpper()))
            break;
        if (!AddCatalogueRow(catalogue, code, earlier, description, kDatabase, 0, 0, 0, 1))
            break;
    }
}

} // namespace

void AddEarlierYearCatalogueRows(core::Recordset &catalogue, const QStringList &tableList,
                                 const QString &companyGod)
{
    if (catalogue.recordCount() == 0 || tableList.isEmpty() || companyGod.isEmpty())
        return;
    addEarlierYearRows(catalogue, upperCaseNames(tableList), companyGod);
}

std::unique_ptr<core::Recordset> BuildTableCatalogue(int mode, core::SyLibClsDataBase &db,
                                                     const core::FkonSettings &company)
{
    QStringList tableList;
    if (mode == 2 && db.isOpen()) {
        QSqlError error;
        if (!db.dialect().tableNames(db.Connection(), &tableList, &error))
            tableList.clear(); // an unreadable catalog adds no earlier-year rows
    }
    const QSet<QString> present = upperCaseNames(tableList);

    auto catalogue = emptyCatalogue();
    // Per-year names come from the identifier module: a year outside the working years gives
    // an empty name, which the walk's definition refuses, never a table of a made-up year.
    const QString year = company.CompanyGod.trimmed();
    const std::optional<int> workingYear = core::parseWorkingYear(year);
    const auto yearName = [&workingYear](const QString &base, int back) {
        return workingYear ? core::perYearTableName(base, *workingYear - back) : QString();
    };
    const QString suffix = core::GetFkonSuffix(QString(), company);

    for (const Entry &entry : catalogueEntries()) {
        const QString &code = entry.code;
        const QString &base = entry.base;
        const QString &description = entry.description;
        const int select = code == kDailyPosCode ? 0 : 1;
        switch (entry.kind) {
        case Kind::Fixed:
            AddCatalogueRow(*catalogue, code, base, description, kDatabase, 0, 0, 0, select);
            break;
        case Kind::PerYear:
            if (AddCatalogueRow(*catalogue, code, yearName(base, 0), description, kDatabase, 0, 0,
                                0, select) &&
                code != kNoEarlierYears)
                addEarlierYearRows(*catalogue, present, year);
            break;
        case Kind::PreviousYear:
            AddCatalogueRow(*catalogue, code, yearName(base, 1), description, kDatabase, 0, 0, 0,
                            select);
            break;
        case Kind::FkonSuffix:
            if (!suffix.isEmpty())
                AddCatalogueRow(*catalogue, code, base + suffix, description + u'(' + suffix + u')',
                                kDatabase, 0, 0, 0, select);
            break;
        }
    }
    catalogue->moveFirst();
    return catalogue;
}

CatalogueWalkResult WalkTableCatalogue(core::SyLibClsDataBase &db, core::Recordset &catalogue,
                                       TableRunSettings settings,
                                       const std::function<void(int done, int count)> &progress,
                                       WalkFailure onFailure)
{
    // The walk must have its tables whatever the company's check says; the forced value
    // lives in this copy only, so the caller's setting is back as it was afterwards.
    settings.ScfgChecktableexist = 1;
    const bool allOrNone = onFailure == WalkFailure::StopAndUndo;
    // A walk that keeps nothing of a failure tells its caller, who tells the user once.
    settings.quiet = settings.quiet || allOrNone;

    CatalogueWalkResult result;
    const auto &registry = TableRegistry::instance();
    core::TransactionGuard transaction(db.Connection());
    if (allOrNone && !transaction.isActive()) {
        // Without its transaction the walk could not take back what it made.
        result.allUsable = false;
        result.error = db.Connection().lastError().text();
        return result;
    }
    // The database's first words on a table that fails, for the error log; an existence
    // check's "missing" is no failure.
    static const int missingTable = core::missingTableError(QString()).nativeErrorCode().toInt();
    QString heard;
    const QMetaObject::Connection listening = QObject::connect(
        &db, &core::SyLibClsDataBase::Error, [&heard](int number, const QString &text) {
            if (number != missingTable && heard.isEmpty())
                heard = text;
        });
    const int count = catalogue.recordCount();
    int done = 0;
    for (bool more = catalogue.moveFirst() && !catalogue.isEOF(); more;
         more = catalogue.moveNext() && !catalogue.isEOF()) {
        const QString code = catalogue.text(u"TMP_SIFTAB"_s);
        const QString name = catalogue.text(u"TMP_NAZTAB"_s);
        if (progress)
            progress(++done, count);
        if (code == kDailyPosCode)
            continue;
        if (!registry.byCode(code)) {
            if (!result.unregisteredCodes.contains(code))
                result.unregisteredCodes << code;
            result.allUsable = false;
            if (allOrNone)
                break;
            continue;
        }
        heard.clear();
        if (!TableByCode(db, code, name, settings)) {
            result.failedTables << name;
            result.allUsable = false;
            if (result.error.isEmpty())
                result.error = heard;
            // Every later table would wait for the same lock or fail in the same aborted
            // transaction.
            if (allOrNone)
                break;
        }
    }
    QObject::disconnect(listening);
    if (!result.allUsable && allOrNone) {
        transaction.rollback();
    } else if (!transaction.commit()) {
        result.allUsable = false;
        result.error = db.Connection().lastError().text();
    }
    catalogue.moveFirst();
    return result;
}

QString CatalogueWalkResult::failureDetail() const
{
    QStringList detail = failedTables + unregisteredCodes;
    if (!error.isEmpty())
        detail << error;
    return detail.join(u"; "_s);
}

bool yearTablesExist(core::SyLibClsDataBase &db, int year)
{
    return core::isWorkingYear(year) &&
           db.DatabaseTable_Exist2(db.Connection(), core::perYearTableName(u"ZDOK"_s, year));
}

CatalogueWalkResult makeYearTables(core::SyLibClsDataBase &db, int year, TableRunSettings settings,
                                   const std::function<void(int done, int count)> &progress)
{
    CatalogueWalkResult result;
    if (!core::isWorkingYear(year)) {
        result.allUsable = false;
        result.error = u"no working year: "_s + QString::number(year);
        return result;
    }
    settings.CompanyGod = year;
    const core::FkonSettings fkon{QString::number(year), settings.ScfgFinfkon16};
    const std::unique_ptr<core::Recordset> catalogue = BuildTableCatalogue(1, db, fkon);
    if (!catalogue) {
        result.allUsable = false;
        result.error = u"the table catalogue could not be built"_s;
        return result;
    }
    const CatalogueWalkResult walked =
        WalkTableCatalogue(db, *catalogue, settings, progress, WalkFailure::StopAndUndo);
    // Another workstation that made the same year's tables at the same moment leaves this
    // walk refused (it waited for their lock, or read the database before they stood): the
    // tables stand all the same.
    if (!walked.allUsable && yearTablesExist(db, year))
        return {};
    return walked;
}

} // namespace zorvu::schema
