// Table engine figures on both engines: creating 300 missing tables from their definitions
// in one transaction, and checking the structure of 300 existing tables. The server engine
// needs ZORVU_TEST_PG_HOST, _PORT and _USER (as set by scripts/run-tests.sh).

#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>
#include <schema/engine/tabledefinition.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kTables = 300;

// Column names live as long as the definitions that point at them.
std::vector<QByteArray> &names()
{
    static std::vector<QByteArray> storage;
    return storage;
}

const char *keep(const QByteArray &text)
{
    names().push_back(text);
    return names().back().constData();
}

// 300 definitions of 20 columns each, of every type, with a primary key and a second index.
const std::vector<TableDefinition> &definitions()
{
    static const std::vector<TableDefinition> list = [] {
        names().reserve(kTables * 24);
        std::vector<TableDefinition> defs;
        const int types[] = {TypeCode::Text,     TypeCode::SmallInt, TypeCode::Integer,
                             TypeCode::Currency, DateField,          TypeCode::Double,
                             TypeCode::Memo,     TypeCode::Single};
        for (int t = 1; t <= kTables; ++t) {
            TableDefinition def;
            const QByteArray base = "BT" + QByteArray::number(t).rightJustified(3, '0');
            def.code = u"TABLE"_s + QString::fromLatin1(base.mid(2));
            def.procedure = u"Table"_s + QString::fromLatin1(base.mid(2));
            def.baseName = QString::fromLatin1(base);
            def.gate = TableGate::Ungated;
            def.fields.push_back({"AUTOID", TypeCode::Integer, 0, FieldAttr::Required});
            def.fields.push_back({keep(base + "_SIF"), TypeCode::Text, 10, FieldAttr::Required});
            for (int c = 2; c < 20; ++c) {
                const int type = types[c % 8];
                def.fields.push_back({keep(base + "_C" + QByteArray::number(c)), type,
                                      type == TypeCode::Text   ? 40
                                      : type == TypeCode::Memo ? 800
                                                               : 0,
                                      FieldAttr::Nullable});
            }
            def.indexes.push_back({"1", keep(base + "_SIF"), true, true});
            def.indexes.push_back({"2", keep(base + "_C2+" + base + "_C3"), false, false});
            defs.push_back(std::move(def));
        }
        return defs;
    }();
    return list;
}

// A new empty database of one engine, removed when the object goes.
class BenchDatabase
{
public:
    explicit BenchDatabase(bool server)
    {
        m_db = std::make_unique<SyLibClsDataBase>();
        if (!server) {
            m_db->DatabasePath = m_dir.path();
            m_db->DatabaseName = u"BENCH.MDB"_s;
            m_db->Connection_Open();
            return;
        }
        m_catalog = u"zb_"_s + QUuid::createUuid().toString(QUuid::Id128).left(16);
        m_admin = serverObject(u"postgres"_s);
        if (!m_admin->Connection_Open())
            return;
        QSqlQuery q(m_admin->Connection());
        if (!q.exec(u"CREATE DATABASE "_s + m_catalog))
            return;
        m_db = serverObject(m_catalog);
        m_db->Connection_Open();
    }

    ~BenchDatabase()
    {
        m_db.reset();
        if (m_admin && !m_catalog.isEmpty()) {
            QSqlQuery q(m_admin->Connection());
            q.exec(u"DROP DATABASE IF EXISTS "_s + m_catalog + u" WITH (FORCE)"_s);
        }
    }

    SyLibClsDataBase &db() { return *m_db; }
    bool ok() const { return m_db && m_db->isOpen(); }

private:
    static std::unique_ptr<SyLibClsDataBase> serverObject(const QString &catalog)
    {
        auto db = std::make_unique<SyLibClsDataBase>();
        db->DatabaseProvider = u"MSSQL"_s;
        db->DatabaseDataSource = qEnvironmentVariable("ZORVU_TEST_PG_HOST") + u':' +
                                 qEnvironmentVariable("ZORVU_TEST_PG_PORT");
        db->DatabaseInitCatalog = catalog;
        db->DatabaseUser = qEnvironmentVariable("ZORVU_TEST_PG_USER");
        db->DatabasePass = qEnvironmentVariable("ZORVU_TEST_PG_PASSWORD");
        return db;
    }

    QTemporaryDir m_dir;
    QString m_catalog;
    std::unique_ptr<SyLibClsDataBase> m_admin;
    std::unique_ptr<SyLibClsDataBase> m_db;
};

bool createAll(SyLibClsDataBase &db, const TableRunSettings &settings)
{
    TransactionGuard transaction(db.Connection());
    bool all = true;
    for (const auto &def : definitions())
        all = runTableDefinition(def, db, QString(), false, settings) && all;
    return transaction.commit() && all;
}

bool skipWithoutServer(benchmark::State &state, bool server)
{
    if (server && qEnvironmentVariable("ZORVU_TEST_PG_HOST").isEmpty()) {
        state.SkipWithError("no PostgreSQL server (ZORVU_TEST_PG_HOST)");
        return true;
    }
    return false;
}

void BM_CreateTables(benchmark::State &state)
{
    const bool server = state.range(0) == 1;
    if (skipWithoutServer(state, server))
        return;
    TableRunSettings settings;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<BenchDatabase>(server);
        if (!database->ok()) {
            state.SkipWithError("database not opened");
            return;
        }
        state.ResumeTiming();
        if (!createAll(database->db(), settings))
            state.SkipWithError("a table was not created");
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
    state.counters["tables"] = kTables;
    state.SetLabel(server ? "postgres" : "sqlite");
}

void BM_CheckTableStructures(benchmark::State &state)
{
    const bool server = state.range(0) == 1;
    if (skipWithoutServer(state, server))
        return;
    BenchDatabase database(server);
    TableRunSettings settings;
    if (!database.ok() || !createAll(database.db(), settings)) {
        state.SkipWithError("tables not created");
        return;
    }
    settings.OptTableStructure = 1;
    for (auto _ : state) {
        bool all = true;
        for (const auto &def : definitions())
            all = runTableDefinition(def, database.db(), QString(), false, settings) && all;
        if (!all)
            state.SkipWithError("a structure check failed");
    }
    state.counters["tables"] = kTables;
    state.SetLabel(server ? "postgres" : "sqlite");
}

BENCHMARK(BM_CreateTables)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CheckTableStructures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
