#include "sy_table_init.h"

#include "joppdseeds.h"
#include "travelseeds.h"

#include <core/engine/money.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>

#include <QHash>
#include <QSqlQuery>

#include <exception>

namespace zorvu::schema {

using namespace Qt::Literals::StringLiterals;
using core::SyLibClsDataBase;

namespace {

QHash<QString, SeedProcedure> &seedRegistry()
{
    static QHash<QString, SeedProcedure> seeds = [] {
        QHash<QString, SeedProcedure> all;
        const SeedList lists[] = {
            travelSeeds(),
            joppdSeeds(),
        };
        for (const auto &list : lists)
            for (const auto &[name, procedure] : list) {
                Q_ASSERT(!all.contains(name));
                all.insert(name, procedure);
            }
        return all;
    }();
    return seeds;
}

std::function<QDateTime()> &seedClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

// The empty value of a column type, as a new row starts with it.
QVariant emptyValue(int type)
{
    switch (type) {
    case core::TypeCode::Text:
    case core::TypeCode::Memo:
        return u""_s;
    case core::TypeCode::SmallInt:
    case core::TypeCode::Integer:
    case core::TypeCode::Single:
    case core::TypeCode::Double:
    case core::TypeCode::Currency:
        return 0;
    default:
        return QVariant(); // dates and binary stay null
    }
}

// A value in the form bound to a statement: money as its exact text on the server engine.
QVariant bindable(const QVariant &value, bool server)
{
    if (value.metaType() == QMetaType::fromType<core::Money>()) {
        const core::Money money = value.value<core::Money>();
        return server ? QVariant(money.toPlain(4)) : QVariant(money.toDouble());
    }
    if (value.metaType() == QMetaType::fromType<QString>() && value.toString().isNull())
        return u""_s; // an empty text is stored as the empty text, never as null
    return value;
}

qsizetype indexOfName(const QStringList &names, const QString &name)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

const SeedProcedure *findSeed(const QString &name)
{
    const auto &seeds = seedRegistry();
    const auto it = seeds.constFind(name);
    return it == seeds.cend() ? nullptr : &*it;
}

SeedHook seedHook(const QString &name)
{
    return [name](SyLibClsDataBase &db, const QString &table,
                  const QString &) -> std::optional<TableError> {
        const SeedProcedure *seed = findSeed(name);
        if (!seed || !*seed)
            return TableError{5, u"Nepoznata procedura punjenja: "_s + name, name};
        (*seed)(db, table); // a seed reports true; its failed rows are left out
        return std::nullopt;
    };
}

ScopedSeedReplacement::ScopedSeedReplacement(const QString &name, SeedProcedure procedure)
    : m_name(name)
{
    auto &seeds = seedRegistry();
    m_previous = seeds.value(name);
    seeds.insert(name, std::move(procedure));
}

ScopedSeedReplacement::~ScopedSeedReplacement()
{
    auto &seeds = seedRegistry();
    if (m_previous)
        seeds.insert(m_name, m_previous);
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

SeedTable::SeedTable(SyLibClsDataBase &db, const QString &table)
    : m_db(db)
    , m_table(table)
{
    if (!core::isValidTableName(table) || !db.DatabaseTable_Columns(table, &m_columns))
        return;
    m_unit = std::make_unique<core::TransactionGuard>(db.Connection());
    // Emptying is its own step: when it fails the table keeps its rows and takes no others.
    core::TransactionGuard emptying(db.Connection());
    QSqlQuery q(db.Connection());
    if (!q.exec(db.dialect().deleteAll(table)) || !emptying.commit())
        return;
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
    if (m_unit)
        m_unit->commit();
    m_unit.reset();
}

bool SeedTable::addRow(const SeedValues &values, bool initRecordFields)
{
    if (!m_open)
        return false;
    QStringList names;
    QVariantList row;
    auto put = [&](const QString &name, const QVariant &value) {
        const qsizetype at = indexOfName(names, name);
        if (at < 0) {
            names << name;
            row << value;
        } else {
            row[at] = value;
        }
    };
    if (initRecordFields)
        for (const auto &column : m_columns)
            if (column.name.toUpper() != u"AUTOID"_s)
                put(column.name, emptyValue(column.type));
    for (const auto &[name, value] : values)
        put(name, value);
    QStringList given;
    for (const auto &value : values)
        given << value.first;
    for (const auto &column : m_columns)
        if (column.name.endsWith(u"_TIMESTAMP"_s, Qt::CaseInsensitive) &&
            indexOfName(given, column.name) < 0)
            put(column.name, seedTimestamp());
    for (const auto &name : std::as_const(names))
        if (!core::isValidColumnName(name))
            return false;

    const bool server = m_db.isServerEngine();
    // Each row on its own savepoint, so a refused row does not end the others.
    QSqlQuery q(m_db.Connection()); // outlives the savepoint: freed after its rollback
    core::TransactionGuard rowUnit(m_db.Connection());
    q.prepare(u"INSERT INTO "_s + m_table + u" ("_s + names.join(u", "_s) + u") VALUES ("_s +
              QStringList(names.size(), u"?"_s).join(u", "_s) + u')');
    for (qsizetype i = 0; i < row.size(); ++i)
        q.bindValue(int(i), bindable(row.at(i), server));
    return q.exec() && rowUnit.commit();
}

} // namespace zorvu::schema
