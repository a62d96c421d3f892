#include "sy_table_init.h"

#include "formperiodseeds.h"
#include "joppdseeds.h"
#include "masterdataseeds.h"
#include "payrollcodelistseeds.h"
#include "payrollseeds.h"
#include "statementseeds.h"
#include "travelseeds.h"
#include "tradeseeds.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/sqlstatement.h>

#include <QFile>
#include <QHash>
#include <QSqlError>

#include <exception>

namespace zorvu::schema {

using namespace Qt::Literals::StringLiterals;
using core::SyLibClsDataBase;

namespace {

QStringList &duplicateSeeds()
{
    static QStringList names;
    return names;
}

// A registered seed: the procedure run by name, and for a seed whose errors reach its
// definition also the form that returns them.
struct RegisteredSeed
{
    SeedProcedure procedure;
    ReportingSeedProcedure reporting;
};

// Run by name, a reporting seed gives false on an error.
RegisteredSeed reportingSeed(ReportingSeedProcedure reporting)
{
    return {[reporting](SyLibClsDataBase &db, const QString &table) {
                return !reporting(db, table).has_value();
            },
            reporting};
}

QHash<QString, RegisteredSeed> &seedRegistry()
{
    static QHash<QString, RegisteredSeed> seeds = [] {
        QHash<QString, RegisteredSeed> all;
        auto add = [&all](const QString &name, RegisteredSeed seed) {
            if (all.contains(name))
                duplicateSeeds() << name; // the first one registered is kept
            else
                all.insert(name, std::move(seed));
        };
        const SeedList lists[] = {
            travelSeeds(),          joppdSeeds(),      masterDataSeeds(),
            tradeSeeds(),           formPeriodSeeds(), statementTemplateSeeds(),
            payrollCodeListSeeds(),
        };
        for (const auto &list : lists)
            for (const auto &[name, procedure] : list)
                add(name, {procedure, {}});
        const ReportingSeedList reportingLists[] = {
            payrollUnitSeeds(),
        };
        for (const auto &list : reportingLists)
            for (const auto &entry : list)
                add(entry.first, reportingSeed(entry.second));
        return all;
    }();
    return seeds;
}

std::function<QDateTime()> &seedClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

// A value in the form bound to a statement (core::bindable); an empty text is stored as the
// empty text, never as null.
QVariant seedBindable(const QVariant &value, bool server)
{
    if (value.metaType() == QMetaType::fromType<QString>() && value.toString().isNull())
        return u""_s;
    return core::bindable(value, server);
}

qsizetype indexOfName(const QStringList &names, const QString &name)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

SeedProcedure fixedTableSeed(bool (*seed)(SyLibClsDataBase &db))
{
    return [seed](SyLibClsDataBase &db, const QString &) { return seed(db); };
}

const SeedProcedure *findSeed(const QString &name)
{
    const auto &seeds = seedRegistry();
    const auto it = seeds.constFind(name);
    return it == seeds.cend() ? nullptr : &it->procedure;
}

const QStringList &duplicateSeedNames()
{
    seedRegistry();
    return duplicateSeeds();
}

SeedHook seedHook(const QString &name)
{
    return [name](SyLibClsDataBase &db, const QString &table,
                  const QString &) -> std::optional<TableError> {
        const auto &seeds = seedRegistry();
        const auto it = seeds.constFind(name);
        if (it == seeds.cend() || !it->procedure)
            return TableError{5, u"Nepoznata procedura punjenja: "_s + name, name};
        if (it->reporting)
            return it->reporting(db, table);
        it->procedure(db, table); // a seed reports true; its failed rows are left out
        return std::nullopt;
    };
}

ScopedSeedReplacement::ScopedSeedReplacement(const QString &name, SeedProcedure procedure)
    : m_name(name)
{
    auto &seeds = seedRegistry();
    const RegisteredSeed previous = seeds.value(name);
    m_previous = previous.procedure;
    m_previousReporting = previous.reporting;
    seeds.insert(name, {std::move(procedure), {}});
}

ScopedSeedReplacement::ScopedSeedReplacement(const QString &name, ReportingSeedProcedure procedure)
    : ScopedSeedReplacement(name, SeedProcedure())
{
    seedRegistry().insert(name, reportingSeed(std::move(procedure)));
}

ScopedSeedReplacement::~ScopedSeedReplacement()
{
    auto &seeds = seedRegistry();
    if (m_previous)
        seeds.insert(m_name, {m_previous, m_previousReporting});
    else
        seeds.remove(m_name);
}

void setSeedClock(std::function<QDateTime()> clock)
{
    seedClock() = std::move(clock);
}

QString seedTimestamp()
{
    const QDateTime now = seedClock() ? seedClock()() : QDateTime::currentDateTime();
    return now.toString(u"yyyyMMddHHmmss"_s);
}

QList<QStringList> seedResourceRows(const QString &path, qsizetype columns)
{
    QList<QStringList> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QStringList values = lines.at(i).split(u'\t');
        if (values.size() == columns)
            rows.append(std::move(values));
    }
    return rows;
}

SeedTable::SeedTable(SyLibClsDataBase &db, const QString &table)
    : m_db(db)
    , m_table(table)
{
    core::TableStruct columns;
    if (!core::isValidTableName(table) || !db.DatabaseTable_Columns(table, &columns)) {
        m_lastError = u"Tabela se ne može pročitati: "_s + table;
        return;
    }
    // What every row starts from: the empty value of each column but AUTOID, and the
    // _TIMESTAMP columns a row fills when it does not give them.
    for (const auto &column : columns) {
        if (column.name.toUpper() != u"AUTOID"_s) {
            m_emptyNames << column.name;
            m_emptyRow << core::emptyFieldValue(column.type);
        }
        if (column.name.endsWith(u"_TIMESTAMP"_s, Qt::CaseInsensitive))
            m_timestampColumns << column.name;
        if (column.type == core::TypeCode::Text && column.size > 0)
            m_textWidths.insert(column.name.toUpper(), column.size);
    }
    m_unit = std::make_unique<core::TransactionGuard>(db.Connection());
    // Emptying is its own step: when it fails the table keeps its rows and takes no others.
    core::TransactionGuard emptying(db.Connection());
    core::SqlStatement q(db);
    if (!q.exec(db.dialect().deleteAll(table)) || !emptying.commit()) {
        m_lastError = q.lastError().text();
        return;
    }
    m_open = true;
}

SeedTable::~SeedTable()
{
    if (std::uncaught_exceptions() > 0 && m_unit)
        m_unit->rollback(); // a run broken off writes nothing
    close();
}

void SeedTable::close()
{
    m_open = false;
    // The seeding procedures pass over failures, but a run that could not be made permanent
    // is not silent: the error log keeps it.
    if (m_unit && m_unit->isActive() && !m_unit->commit() && core::AppServices::exists() &&
        core::app().ErrorLog)
        core::app().ErrorLog->Log(-1, m_db.Connection().lastError().text(), core::programTitle(),
                                  m_table, u"SeedTable"_s, u"sy_table_init"_s, false);
    m_unit.reset();
    m_insert.reset();
    m_insertStatement.clear();
}

QString SeedTable::fitted(const QString &column, const QString &text) const
{
    const int width = m_textWidths.value(column.toUpper());
    return width > 0 ? text.left(width) : text;
}

bool SeedTable::addRow(const SeedValues &values, bool initRecordFields)
{
    if (!m_open)
        return false;
    QStringList names;
    QVariantList row;
    if (initRecordFields) {
        names = m_emptyNames;
        row = m_emptyRow;
    }
    auto put = [&](const QString &name, const QVariant &value) {
        const qsizetype at = indexOfName(names, name);
        if (at < 0) {
            names << name;
            row << value;
        } else {
            row[at] = value;
        }
    };
    for (const auto &[name, value] : values)
        put(name, value);
    QStringList given;
    for (const auto &value : values)
        given << value.first;
    for (const auto &column : std::as_const(m_timestampColumns))
        if (indexOfName(given, column) < 0)
            put(column, seedTimestamp());
    for (const auto &name : std::as_const(names))
        if (!core::isValidColumnName(name)) {
            m_lastError = u"Neispravan naziv polja: "_s + name;
            return false;
        }

    // Rows of one shape share one prepared statement.
    const QString statement = u"INSERT INTO "_s + m_table + u" ("_s + names.join(u", "_s) +
                              u") VALUES ("_s + QStringList(names.size(), u"?"_s).join(u", "_s) +
                              u')';
    const bool server = m_db.isServerEngine();
    bool written = false;
    {
        // Each row on its own savepoint, so a refused row does not end the others.
        core::TransactionGuard rowUnit(m_db.Connection());
        if (!m_insert || m_insertStatement != statement) {
            m_insert = std::make_unique<core::SqlStatement>(m_db);
            m_insertStatement = statement;
            m_insert->prepare(statement);
        }
        for (qsizetype i = 0; i < row.size(); ++i)
            m_insert->bindValue(int(i), seedBindable(row.at(i), server));
        written = m_insert->exec() && rowUnit.commit();
    }
    if (!written) {
        m_lastError = m_insert->lastError().text();
        // Freed only after the row's rollback, and prepared afresh for the next row.
        m_insert.reset();
        m_insertStatement.clear();
    }
    return written;
}

} // namespace zorvu::schema
