#include "structureupgrade.h"

#include "tableregistry.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/identifiers.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/transactionguard.h>

#include <QSqlError>

namespace zorvu::schema {

using namespace Qt::Literals::StringLiterals;

namespace {

// The definitions whose older tables the company opening brings up to date.
constexpr const char *kUpgradedCodes[] = {"TABLE257", "TABLE221", "TABLE004"};

void logFailure(const QString &table, const QString &detail)
{
    if (core::AppServices::exists() && core::app().ErrorLog)
        core::app().ErrorLog->Log(-1, detail, core::programTitle(), table,
                                  u"UpgradeTableStructure"_s, u"sy_table"_s, false);
}

// The tables of the database that a definition names: its base name, or for a per-year
// definition the base name followed by a working year.
QStringList tablesOf(const TableDefinition &def, const QStringList &tables)
{
    if (def.nameRule != TableNameRule::PerYear)
        return tables.contains(def.baseName) ? QStringList{def.baseName} : QStringList();
    QStringList names;
    for (const QString &table : tables)
        if (table.startsWith(def.baseName) &&
            core::parseWorkingYear(table.mid(def.baseName.size())))
            names << table;
    return names;
}

} // namespace

core::TableStruct outdatedColumns(core::SyLibClsDataBase &db, const TableDefinition &def,
                                  const QString &table)
{
    core::TableStruct existing;
    if (!db.DatabaseTable_Columns(table, &existing))
        return {};
    core::TableStruct outdated;
    for (const auto &wanted : definitionFields(def, db.DatabaseProvider)) {
        for (const auto &column : existing) {
            if (column.name.compare(wanted.name, Qt::CaseInsensitive) != 0)
                continue;
            const bool otherType = column.type != wanted.type && !(core::isDateType(column.type) &&
                                                                   core::isDateType(wanted.type));
            const bool narrower =
                !otherType && wanted.type == core::TypeCode::Text && column.size < wanted.size;
            if (otherType || narrower)
                outdated.push_back(wanted);
        }
    }
    return outdated;
}

bool upgradeTableStructure(core::SyLibClsDataBase &db, const TableDefinition &def,
                           const QString &table)
{
    const core::TableStruct columns = outdatedColumns(db, def, table);
    if (columns.empty())
        return true;
    core::TransactionGuard transaction(db.Connection());
    QSqlError error;
    if (!db.dialect().changeColumnTypes(db.Connection(), table, columns, &error)) {
        transaction.rollback();
        logFailure(table, error.text());
        return false;
    }
    if (!transaction.commit()) {
        logFailure(table, db.Connection().lastError().text());
        return false;
    }
    return outdatedColumns(db, def, table).empty();
}

bool upgradeCompanyTables(core::SyLibClsDataBase &db)
{
    QStringList tables;
    QSqlError error;
    if (!db.dialect().tableNames(db.Connection(), &tables, &error)) {
        logFailure(QString(), error.text());
        return false;
    }
    bool all = true;
    for (const char *code : kUpgradedCodes) {
        const TableDefinition *def = TableRegistry::instance().byCode(QString::fromLatin1(code));
        if (!def) {
            logFailure(QString::fromLatin1(code), u"Definicija tabele nije dostupna."_s);
            all = false;
            continue;
        }
        for (const QString &table : tablesOf(*def, tables))
            all = upgradeTableStructure(db, *def, table) && all;
    }
    return all;
}

} // namespace zorvu::schema
