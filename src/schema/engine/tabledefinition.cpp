#include "tabledefinition.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/identifiers.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/textfiles.h>
#include <core/engine/transactionguard.h>

#include <QHash>
#include <QSqlError>

#include <deque>

namespace zorvu::schema {

using namespace Qt::Literals::StringLiterals;
using core::SyLibClsDataBase;

namespace {

const QString kModule = u"sy_table"_s;

void notice(const QString &text, int style)
{
    if (core::AppServices::exists() && core::app().MessageService)
        core::app().MessageService->MsgBox(text, style, core::programTitle());
}

// A company file whose disk is full: SQLite says so in words of its own, or not at all (a
// failed statement rolls its transaction back, and what follows fails on that).
bool fileDiskFull(const SyLibClsDataBase &db)
{
    return !db.isServerEngine() && core::diskFullAt(db.databaseFilePath());
}

// The error goes to the log; the user reads it there too, unless the disk is full, which is
// said in Croatian, or the run is `quiet`: its caller tells the user what came of it.
bool logError(const TableDefinition &def, const SyLibClsDataBase &db, const QString &table,
              const TableError &error, bool quiet)
{
    const bool full = !table.isEmpty() && fileDiskFull(db);
    if (core::AppServices::exists() && core::app().ErrorLog)
        core::app().ErrorLog->Log(error.number, error.description, core::programTitle(),
                                  error.source, def.procedure, kModule, !full && !quiet);
    if (full && !quiet)
        notice(tableNotMadeText(table), 48);
    return false;
}

bool gateOpen(const TableDefinition &def, bool force, const TableRunSettings &settings)
{
    if (force && def.arguments != TableArguments::Name)
        return true;
    switch (def.gate) {
    case TableGate::Ungated:
        return true;
    case TableGate::CheckTableExist:
        return settings.ScfgChecktableexist != 0;
    case TableGate::CheckTableExistOrImages:
        return settings.ScfgChecktableexist != 0 || settings.ScfgVorakdimg == 1;
    case TableGate::DigitalRegistry:
        return settings.ScfgChecktableexist != 0 || settings.ScfgVorakdreg == 1;
    }
    return true;
}

} // namespace

TableRunSettings TableRunSettings::current()
{
    TableRunSettings settings;
    if (!core::AppServices::exists())
        return settings;
    const auto &app = core::app();
    // With a company open its loaded settings decide; before that the workstation's
    // default of the company setting stands in.
    const bool companyOpen = app.CurrentCompany && !app.CurrentCompany->CompanyNaz.isEmpty();
    settings.ScfgChecktableexist =
        companyOpen ? app.settings.ScfgChecktableexist : app.options.OptTableExist;
    settings.ScfgVorakdimg = companyOpen ? app.settings.ScfgVorakdimg : 0;
    settings.ScfgVorakdreg = companyOpen ? app.settings.ScfgVorakdreg : 0;
    settings.ScfgFinfkon16 = companyOpen ? app.settings.ScfgFinfkon16 : 0;
    settings.OptTableStructure = app.options.OptTableStructure;
    if (app.CurrentCompany)
        settings.CompanyGod =
            core::parseWorkingYear(app.CurrentCompany->CompanyGod.trimmed()).value_or(0);
    return settings;
}

QString tableNotMadeText(const QString &table)
{
    return u"Tabelu "_s + table + u" nije moguće kreirati!\r\n"_s + core::DiskFullText;
}

QString tableProcedureName(const QString &code)
{
    return u"Table"_s + code.right(3);
}

const char *madeName(const QByteArray &name)
{
    // Thousands of names are made while the table definitions are built: found by hash, not by
    // a look through every name made before.
    static std::deque<QByteArray> names;
    static QHash<QByteArray, const char *> made;
    if (const char *kept = made.value(name))
        return kept;
    names.push_back(name);
    const char *kept = names.back().constData();
    made.insert(names.back(), kept);
    return kept;
}

QString definitionTableName(const TableDefinition &def, const QString &name,
                            const TableRunSettings &settings)
{
    QString table;
    switch (def.nameRule) {
    case TableNameRule::Fixed:
        table = def.baseName;
        break;
    case TableNameRule::FixedUnlessGiven:
        table = name.isEmpty() ? def.baseName : name;
        break;
    case TableNameRule::PerYear:
        if (!name.isEmpty())
            table = name;
        else
            table = core::perYearTableName(def.baseName, settings.CompanyGod);
        break;
    case TableNameRule::PreviousYear:
        if (!name.isEmpty())
            table = name;
        else if (core::isWorkingYear(settings.CompanyGod))
            table = core::perYearTableName(def.baseName, settings.CompanyGod - 1);
        break;
    case TableNameRule::ChartOfAccounts:
        if (!name.isEmpty())
            table = name;
        else if (core::isWorkingYear(settings.CompanyGod))
            table =
                def.baseName + core::GetFkonSuffix(QString(), {QString::number(settings.CompanyGod),
                                                               settings.ScfgFinfkon16});
        break;
    }
    // A name passed in lower or mixed case names the same table: the catalogue holds it in
    // upper case, and so it is made and found.
    table = table.toUpper();
    return core::isValidTableName(table) ? table : QString();
}

core::TableStruct definitionFields(const TableDefinition &def, const QString &provider)
{
    core::TableStruct fields;
    fields.reserve(def.fields.size());
    const int dateType = core::dateTypeCode(provider);
    for (const auto &f : def.fields)
        fields.push_back({QString::fromLatin1(f.name), f.type == DateField ? dateType : f.type,
                          f.size, f.attributes});
    if (def.fieldTypes)
        def.fieldTypes(fields);
    return fields;
}

core::IndexStruct definitionIndexes(const TableDefinition &def, const QString &table)
{
    core::IndexStruct indexes;
    indexes.reserve(def.indexes.size());
    for (const auto &i : def.indexes)
        indexes.push_back(
            {table + QLatin1String(i.suffix), QString::fromLatin1(i.columns), i.primary, i.unique});
    return indexes;
}

bool runTableDefinition(const TableDefinition &def, SyLibClsDataBase &db, const QString &name,
                        bool force, const TableRunSettings &settings)
{
    if (!gateOpen(def, force, settings))
        return true;

    const QString table = definitionTableName(def, name, settings);
    if (table.isEmpty())
        return logError(def, db, QString(),
                        {5, u"Neispravan naziv tabele: "_s + (name.isEmpty() ? def.baseName : name),
                         def.procedure},
                        settings.quiet);
    const QString yearText = name.isEmpty() ? QString::number(settings.CompanyGod) : name.right(4);

    // The lists are made only when they are used: an existing table without the structure
    // comparison needs neither.
    if (db.DatabaseTable_Exist(table)) {
        if (settings.OptTableStructure == 0)
            return true;
        const bool changed = db.DatabaseTable_IsNewStruct(
            table, definitionFields(def, db.DatabaseProvider), definitionIndexes(def, table));
        return !changed || !def.structureVerdict;
    }
    const core::TableStruct fields = definitionFields(def, db.DatabaseProvider);
    const core::IndexStruct indexes = definitionIndexes(def, table);

    // The new table and its first rows are one unit: a seed that fails leaves no empty
    // table behind, so the next run creates and seeds it again.
    core::TransactionGuard transaction(db.Connection());
    QString creationError;
    const QMetaObject::Connection heard =
        QObject::connect(&db, &SyLibClsDataBase::Error,
                         [&creationError](int, const QString &text) { creationError = text; });
    const bool created = db.DatabaseTable_Create(table, fields, indexes);
    QObject::disconnect(heard);
    // Another connection made the table at the same moment, with its first rows: it stands
    // once, and this run uses it as it is after saying so.
    const bool madeElsewhere = !created && db.DatabaseTable_Exist(table);
    const bool result = created || madeElsewhere;
    bool seed = false;
    switch (def.creation) {
    case TableCreation::Plain:
    case TableCreation::CheckedAgain: // every failed creation is checked again above
        break;
    case TableCreation::WithMessage:
        if (!result && !settings.quiet)
            notice(fileDiskFull(db) ? tableNotMadeText(table) : u"Nije uspjelo kreiranje tabele!"_s,
                   48);
        break;
    case TableCreation::SeededAfterCheck:
    case TableCreation::Seeded:
        seed = created;
        break;
    }
    if (seed && def.seed) {
        if (const auto error = def.seed(db, table, yearText)) {
            transaction.rollback();
            return logError(def, db, table, *error, settings.quiet);
        }
    }
    if (!transaction.commit() && result)
        return logError(def, db, table,
                        {db.Connection().lastError().nativeErrorCode().toInt(),
                         db.Connection().lastError().text(), def.procedure},
                        settings.quiet);
    if (madeElsewhere && !creationError.isEmpty() && !settings.quiet)
        notice(creationError, 64);
    return result;
}

} // namespace zorvu::schema
