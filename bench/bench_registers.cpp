// What a register costs on a year of travel orders, beside the bare tools on the same data in
// the same run: the program's own table engine makes the per-year travel-order tables (50 000
// and 100 000 orders, an empty year for writing), then the program and sqlite3 / psql (and a
// bare QSqlQuery: forward-only for the whole-set read, one prepared INSERT for the writes) do
// the same work. Prints one line per measurement with the
// median time of both and their ratio. The server engine runs when ZORVU_TEST_PG_HOST (with
// _PORT, _USER, _PASSWORD, as scripts/run-tests.sh sets them) names a server.
//
//   bench_registers [rounds]        (default 5)

#include <common/engine/dataexport.h>
#include <core/engine/appinfo.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>
#include <schema/engine/tableregistry.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace zorvu;
using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int SmallYear = 2023; // 50 000 orders
constexpr int LargeYear = 2024; // 100 000 orders
constexpr int WriteYear = 2025; // empty: written and imported into
constexpr int ScreenRows = 40;
constexpr int MatchingEmployee = 17; // 300 orders of the large year

int rounds = 5;

struct Engine
{
    QString name;
    std::unique_ptr<SyLibClsDataBase> db;
    QString file;     // file engine
    QStringList psql; // server engine: psql's connection arguments
    QString catalog;
};

QString table(int year)
{
    return u"PNAL"_s + QString::number(year);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Milliseconds of `work`, the median of the rounds; `reset` runs untimed before each round.
double timed(const std::function<bool()> &work, const std::function<void()> &reset = {})
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        if (reset)
            reset();
        QElapsedTimer t;
        t.start();
        if (!work())
            return -1;
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

void line(const Engine &e, const char *what, double program, double bare, const char *bareName,
          const char *target)
{
    std::printf("%-7s %-52s %10.1f ms %10.1f ms %-12s %6.2f  %s\n", qPrintable(e.name), what,
                program, bare, bareName, bare > 0 ? program / bare : 0.0, target);
    std::fflush(stdout);
}

// The values of one order: the header, the first per-diem block and two transport rows
// filled, the rest null, as a year's orders mostly are.
QVariantList orderValues(int number, bool server)
{
    const QDate day = QDate(2024, 1, 1).addDays(number % 366);
    const auto money = [server](qint64 cents) {
        const Money m = Money::fromRaw(cents * 100);
        return server ? QVariant(m.toPlain(2)) : QVariant(m.toDouble());
    };
    return {number,
            u" "_s,
            u"Zagreb"_s,
            day.toString(u"yyyy-MM-dd"_s),
            day.toString(u"yyyy-MM-dd"_s),
            day.addDays(3).toString(u"yyyy-MM-dd"_s),
            number / 300,
            u"Zagreb - Split - Šibenik - Zagreb"_s,
            2.5,
            u"Sastanak s partnerom br. %1, dogovor o isporuci"_s.arg(number),
            u"Tvrtka d.o.o."_s,
            u"Osobni automobil ZG-%1-AB"_s.arg(number % 10000),
            number * 1.0,
            number * 1.0 + 812.4,
            812.4,
            money(5310),
            money(30),
            money(24377 + number % 1000),
            u"HR"_s,
            u"EUR"_s,
            money(5310 * 2),
            u"Zagreb"_s,
            u"Split"_s,
            money(24377),
            u"Bilješka uz putni nalog čćžšđ"_s};
}

const QStringList OrderColumns = {
    u"PNAL_RBR"_s,    u"PNAL_RBRADD"_s, u"PNAL_MJE"_s,   u"PNAL_DAT"_s,   u"PNAL_DATOBR"_s,
    u"PNAL_DATISP"_s, u"PNAL_ZAP"_s,    u"PNAL_REL"_s,   u"PNAL_UDA"_s,   u"PNAL_ZAD"_s,
    u"PNAL_TERET"_s,  u"PNAL_VPS"_s,    u"PNAL_PKMPS"_s, u"PNAL_ZKMPS"_s, u"PNAL_LKMPS"_s,
    u"PNAL_VDN"_s,    u"PNAL_VCG"_s,    u"PNAL_PJM"_s,   u"PNAL_DNZOB"_s, u"PNAL_DNVAL"_s,
    u"PNAL_DNIZD"_s,  u"PNAL_PT1RO"_s,  u"PNAL_PT1RD"_s, u"PNAL_PT1IZ"_s, u"PNAL_NAP"_s};

QString insertStatement(int year)
{
    return u"INSERT INTO "_s + table(year) + u" ("_s + OrderColumns.join(u',') + u") VALUES ("_s +
           QStringList(OrderColumns.size(), u"?"_s).join(u',') + u')';
}

bool fill(Engine &e, int year, int count, int first = 1)
{
    QSqlQuery q(e.db->Connection());
    TransactionGuard guard(e.db->Connection());
    if (!q.prepare(insertStatement(year)))
        return false;
    for (int n = first; n < first + count; ++n) {
        const QVariantList values = orderValues(n, e.db->isServerEngine());
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return false;
        }
    }
    return guard.commit();
}

bool makeTables(Engine &e)
{
    schema::TableRunSettings settings;
    settings.ScfgChecktableexist = 1;
    for (const int year : {SmallYear, LargeYear, WriteYear}) {
        settings.CompanyGod = year;
        if (!schema::TableByCode(*e.db, u"TABLE220"_s, QString(), settings)) {
            std::fprintf(stderr, "%s: the travel-order table of %d was not made\n",
                         qPrintable(e.name), year);
            return false;
        }
    }
    return fill(e, SmallYear, 50000) && fill(e, LargeYear, 100000);
}

bool exec(Engine &e, const QString &sql)
{
    QSqlQuery q(e.db->Connection());
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// The bare tool on the same data: sqlite3 with the company file, or psql.
bool bareTool(const Engine &e, const QString &sql, const QString &scriptFile = {})
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QStringList args;
    QString tool;
    if (e.db->isServerEngine()) {
        tool = u"psql"_s;
        args = e.psql;
        args << u"-q"_s << u"-X"_s;
        args << (scriptFile.isEmpty() ? QStringList{u"-c"_s, sql}
                                      : QStringList{u"-f"_s, scriptFile});
    } else {
        tool = u"sqlite3"_s;
        args << e.file;
        if (scriptFile.isEmpty())
            args << sql;
        else
            p.setStandardInputFile(scriptFile);
    }
    p.start(QStandardPaths::findExecutable(tool), args);
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Reads every value of the model's first rows, as a grid draws its first screen.
qsizetype drawRows(RecordsetModel &model, int from, int count)
{
    qsizetype chars = 0;
    for (int r = from; r < std::min(from + count, model.rowCount()); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            chars += model.data(model.index(r, c)).toString().size();
    return chars;
}

qint64 statusKb(const char *key)
{
    // /proc files report no size: read line by line until the end.
    std::FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char text[256];
    qint64 kb = 0;
    const size_t length = std::strlen(key);
    while (std::fgets(text, sizeof text, f))
        if (std::strncmp(text, key, length) == 0)
            kb = std::atoll(text + length);
    std::fclose(f);
    return kb;
}

void resetPeak()
{
    QFile f(u"/proc/self/clear_refs"_s);
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double storedMegabytes(Engine &e, int year)
{
    QSqlQuery q(e.db->Connection());
    const bool ok =
        e.db->isServerEngine()
            ? q.exec(u"SELECT pg_total_relation_size('"_s + table(year).toLower() + u"')"_s)
            : q.exec(u"SELECT SUM(pgsize) FROM dbstat WHERE name = '"_s + table(year) + u"'"_s);
    return ok && q.next() ? q.value(0).toDouble() / (1024.0 * 1024.0) : 0;
}

// Sets the values of order `number` into the pending new row of `rs`, as an entry form would.
bool setOrder(Recordset &rs, int number)
{
    const QVariantList values = orderValues(number, false);
    for (int i = 0; i < values.size(); ++i) {
        QVariant v = values.at(i);
        if (rs.field(rs.fieldIndex(OrderColumns.at(i))).type == FieldType::Currency)
            v = QVariant::fromValue(Money::fromStoredDouble(v.toDouble()));
        if (!rs.setValue(OrderColumns.at(i), v))
            return false;
    }
    return true;
}

QString sqlLiteral(const QVariant &v, bool server)
{
    if (v.isNull())
        return u"NULL"_s;
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return u'\'' + v.toString().replace(u'\'', u"''"_s) + u'\'';
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::Bool:
        return server ? (v.toBool() ? u"TRUE"_s : u"FALSE"_s) : (v.toBool() ? u"1"_s : u"0"_s);
    default:
        return v.toString();
    }
}

// What the program binds for the 2 000 writes: every column of the table but its AUTOID, the
// unset ones at their empty values, each value as the engine is given it.
struct Writes
{
    QStringList columns;
    std::vector<QVariantList> rows;
};

bool programWrites(Engine &e, Writes *writes)
{
    Recordset rs;
    if (!rs.open(*e.db, u"SELECT * FROM "_s + table(WriteYear) + u" WHERE 1 = 0"_s, {},
                 LockType::Optimistic))
        return false;
    QList<int> written;
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const RecordsetField &field = rs.field(i);
        if (!field.autoIncrement &&
            field.baseTable.compare(table(WriteYear), Qt::CaseInsensitive) == 0) {
            written << i;
            writes->columns << field.baseColumn;
        }
    }
    for (int n = 1; n <= 2000; ++n) {
        if (!rs.addNew() || !setOrder(rs, 300000 + n))
            return false;
        QVariantList values;
        for (const int i : written)
            values << bindable(rs.value(i), e.db->isServerEngine());
        writes->rows.push_back(values);
        rs.cancelUpdate();
    }
    return true;
}

QString insertInto(const Writes &writes, const QString &values)
{
    return u"INSERT INTO "_s + table(WriteYear) + u" ("_s + writes.columns.join(u',') +
           u") VALUES ("_s + values + u')';
}

// The bare tool's script of the same writes in one transaction: psql runs one prepared
// INSERT; sqlite3, which has no statement to prepare with, one INSERT per row.
QString writeScript(const Engine &e, const Writes &writes, const QString &folder)
{
    const QString path = QDir(folder).filePath(e.name + u"-writes.sql"_s);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    const bool server = e.db->isServerEngine();
    f.write("BEGIN;\n");
    if (server) {
        QStringList marks;
        for (int i = 1; i <= writes.columns.size(); ++i)
            marks << u'$' + QString::number(i);
        f.write((u"PREPARE w AS "_s + insertInto(writes, marks.join(u',')) + u";\n"_s).toUtf8());
    }
    for (const QVariantList &row : writes.rows) {
        QStringList literals;
        for (const QVariant &v : row)
            literals << sqlLiteral(v, server);
        f.write(((server ? u"EXECUTE w("_s + literals.join(u',') + u')'
                         : insertInto(writes, literals.join(u','))) +
                 u";\n"_s)
                    .toUtf8());
    }
    f.write("COMMIT;\n");
    return path;
}

// The same writes through a bare QSqlQuery: one prepared INSERT, its values bound, in one
// transaction.
bool bareWrites(Engine &e, const Writes &writes)
{
    QSqlDatabase db = e.db->Connection();
    QSqlQuery q(db);
    if (!db.transaction() ||
        !q.prepare(insertInto(writes, QStringList(writes.columns.size(), u"?"_s).join(u','))))
        return false;
    for (const QVariantList &row : writes.rows) {
        for (int i = 0; i < row.size(); ++i)
            q.bindValue(i, row.at(i));
        if (!q.exec())
            return false;
    }
    return db.commit();
}

bool writeOrders(Engine &e)
{
    Recordset rs;
    if (!rs.open(*e.db, u"SELECT * FROM "_s + table(WriteYear) + u" WHERE 1 = 0"_s, {},
                 LockType::Optimistic))
        return false;
    TransactionGuard guard(e.db->Connection());
    for (int n = 1; n <= 2000; ++n) {
        if (!rs.addNew() || !setOrder(rs, 300000 + n))
            return false;
        if (!rs.update()) {
            std::fprintf(stderr, "%s\n", qPrintable(rs.lastError().description));
            return false;
        }
    }
    return guard.commit();
}

void run(Engine &e, const QString &folder)
{
    const QString small = u"SELECT * FROM "_s + table(SmallYear) + u" ORDER BY PNAL_RBR"_s;
    const QString large = u"SELECT * FROM "_s + table(LargeYear) + u" ORDER BY PNAL_RBR"_s;

    // Peak memory of an open 50 000-order register against the table's stored size, measured
    // first: memory that later work frees stays resident in the process.
    malloc_trim(0);
    resetPeak();
    const qint64 before = statusKb("VmRSS:");
    {
        Recordset rs;
        rs.open(*e.db, small, {}, LockType::Optimistic, Fetch::AsNeeded);
        RecordsetModel model;
        model.setRecordset(&rs);
        drawRows(model, 0, ScreenRows);
        drawRows(model, 25000, ScreenRows);
    }
    const double registerMb = double(statusKb("VmHWM:") - before) / 1024.0;
    malloc_trim(0);
    resetPeak();
    const qint64 beforeWhole = statusKb("VmRSS:");
    {
        Recordset rs;
        rs.open(*e.db, small);
    }
    const double wholeMb = double(statusKb("VmHWM:") - beforeWhole) / 1024.0;
    const double stored = storedMegabytes(e, SmallYear);
    std::printf("%-7s %-52s %10.1f MB %10.1f MB %-12s %6.2f  %s\n", qPrintable(e.name),
                "peak memory of an open 50 000-order register", registerMb, stored, "stored size",
                stored > 0 ? registerMb / stored : 0.0, "<= 2");
    std::printf("%-7s %-52s %10.1f MB %10.1f MB %-12s %6.2f  %s\n", qPrintable(e.name),
                "peak memory of the whole set read", wholeMb, stored, "stored size",
                stored > 0 ? wholeMb / stored : 0.0, "(for reference)");
    std::fflush(stdout);

    // 1. A register of 50 000 orders opened to its first screen.
    const double first = timed([&] {
        Recordset rs;
        if (!rs.open(*e.db, small, {}, LockType::Optimistic, Fetch::AsNeeded))
            return false;
        RecordsetModel model;
        model.setRecordset(&rs);
        return drawRows(model, 0, ScreenRows) > 0;
    });
    const double firstBare =
        timed([&] { return bareTool(e, small + u" LIMIT "_s + QString::number(ScreenRows)); });
    line(e, "first screen of a 50 000-order register", first, firstBare,
         e.db->isServerEngine() ? "psql" : "sqlite3", "<= 2");

    // 2. The whole set read, when a caller asks for it.
    const double whole = timed([&] {
        Recordset rs;
        return rs.open(*e.db, small) && rs.recordCount() == 50000;
    });
    const double wholeBare = timed([&] {
        QSqlQuery q(e.db->Connection());
        q.setForwardOnly(true);
        if (!q.exec(small))
            return false;
        const int n = q.record().count();
        qsizetype rows = 0;
        while (q.next()) {
            for (int i = 0; i < n; ++i)
                q.value(i);
            ++rows;
        }
        return rows == 50000;
    });
    line(e, "whole 50 000-order set read", whole, wholeBare, "QSqlQuery", "<= 1.5");

    // 3. A filter with 300 matches over 100 000 orders, the matches read.
    {
        Recordset rs;
        if (!rs.open(*e.db, large, {}, LockType::Optimistic, Fetch::AsNeeded)) {
            std::fprintf(stderr, "%s\n", qPrintable(rs.lastError().description));
            return;
        }
        RecordsetModel model;
        model.setRecordset(&rs);
        const double filter = timed(
            [&] {
                if (!rs.setFilter(u"PNAL_ZAP = %1"_s.arg(MatchingEmployee)) ||
                    rs.recordCount() != 300)
                    return false;
                return drawRows(model, 0, 300) > 0;
            },
            [&] { (void)rs.setFilter(QString()); });
        const double filterBare = timed([&] {
            return bareTool(e,
                            u"SELECT * FROM "_s + table(LargeYear) +
                                u" WHERE PNAL_ZAP = %1 ORDER BY PNAL_RBR"_s.arg(MatchingEmployee));
        });
        line(e, "filter with 300 matches over 100 000 orders", filter, filterBare,
             e.db->isServerEngine() ? "psql" : "sqlite3", "<= 1.5");
    }

    // 4. 2 000 orders written in one transaction.
    const QString clearWrites = u"DELETE FROM "_s + table(WriteYear);
    const double writes = timed([&] { return writeOrders(e); }, [&] { exec(e, clearWrites); });
    Writes same;
    if (!programWrites(e, &same))
        return;
    const QString script = writeScript(e, same, folder);
    const double writesTool =
        timed([&] { return bareTool(e, QString(), script); }, [&] { exec(e, clearWrites); });
    const double writesQuery =
        timed([&] { return bareWrites(e, same); }, [&] { exec(e, clearWrites); });
    // sqlite3 cannot prepare a statement and reuse it; a prepared QSqlQuery is the bare tool
    // that writes as the program does.
    if (e.db->isServerEngine()) {
        line(e, "2 000 orders written", writes, writesTool, "psql", "<= 2");
        line(e, "2 000 orders written", writes, writesQuery, "QSqlQuery", "(for reference)");
    } else {
        line(e, "2 000 orders written", writes, writesQuery, "QSqlQuery", "<= 2");
        line(e, "2 000 orders written", writes, writesTool, "sqlite3", "(for reference)");
    }

    // 5. 1 000 orders imported into an empty year and into a year of 100 000.
    exec(e, clearWrites);
    if (!fill(e, WriteYear, 1000, 500001))
        return;
    const QString file = QDir(folder).filePath(e.name + u"-import.xml"_s);
    {
        Recordset rs;
        if (!rs.open(*e.db, u"SELECT * FROM "_s + table(WriteYear)))
            return;
        const auto written =
            common::sy_util::ExportRecordset(rs, common::sy_util::ExportableFields(rs),
                                             common::sy_util::ExportFormat::Xml, file, u"PNAL"_s);
        if (!written || written.value() != 1000)
            return;
    }
    const auto import = [&](int year) {
        const auto outcome = common::sy_util::ImportXmlRows(
            *e.db, file, {table(year), {u"PNAL_RBR"_s}, false, true});
        return outcome && outcome.value().imported == 1000;
    };
    const double intoEmpty =
        timed([&] { return import(WriteYear); }, [&] { exec(e, clearWrites); });
    const QString clearImported =
        u"DELETE FROM "_s + table(LargeYear) + u" WHERE PNAL_RBR > 500000"_s;
    const double intoFull =
        timed([&] { return import(LargeYear); }, [&] { exec(e, clearImported); });
    exec(e, clearImported);
    line(e, "1 000 imported: into 100 000 (bare: into empty year)", intoFull, intoEmpty, "program",
         "<= 1.2");

    std::fflush(stdout);
}

bool openFileEngine(Engine &e, const QString &folder)
{
    e.name = u"sqlite"_s;
    e.db = std::make_unique<SyLibClsDataBase>();
    e.db->DatabasePath = folder;
    e.db->DatabaseName = u"VORAK.MDB"_s;
    e.file = QDir(folder).filePath(u"VORAK.MDB"_s);
    return e.db->Connection_Open();
}

SyLibClsDataBase *serverAdmin(const QString &catalog)
{
    auto *admin = new SyLibClsDataBase;
    admin->DatabaseProvider = u"MSSQL"_s;
    admin->DatabaseDataSource = qEnvironmentVariable("ZORVU_TEST_PG_HOST") + u':' +
                                qEnvironmentVariable("ZORVU_TEST_PG_PORT");
    admin->DatabaseInitCatalog = catalog;
    admin->DatabaseUser = qEnvironmentVariable("ZORVU_TEST_PG_USER");
    admin->DatabasePass = qEnvironmentVariable("ZORVU_TEST_PG_PASSWORD");
    return admin;
}

bool openServerEngine(Engine &e)
{
    if (qEnvironmentVariable("ZORVU_TEST_PG_HOST").isEmpty())
        return false;
    std::unique_ptr<SyLibClsDataBase> admin(serverAdmin(u"postgres"_s));
    if (!admin->Connection_Open())
        return false;
    e.name = u"psql"_s;
    e.catalog = u"zv_bench_"_s + QUuid::createUuid().toString(QUuid::Id128);
    QSqlQuery q(admin->Connection());
    if (!q.exec(u"CREATE DATABASE "_s + e.catalog))
        return false;
    e.db.reset(serverAdmin(e.catalog));
    e.psql = {u"-h"_s, qEnvironmentVariable("ZORVU_TEST_PG_HOST"),
              u"-p"_s, qEnvironmentVariable("ZORVU_TEST_PG_PORT"),
              u"-U"_s, qEnvironmentVariable("ZORVU_TEST_PG_USER"),
              u"-d"_s, e.catalog};
    return e.db->Connection_Open();
}

void dropServerCatalog(Engine &e)
{
    if (e.catalog.isEmpty())
        return;
    e.db.reset();
    std::unique_ptr<SyLibClsDataBase> admin(serverAdmin(u"postgres"_s));
    if (admin->Connection_Open()) {
        QSqlQuery q(admin->Connection());
        q.exec(u"DROP DATABASE IF EXISTS "_s + e.catalog + u" WITH (FORCE)"_s);
    }
}

} // namespace

int main(int argc, char **argv)
{
    useCachedTimeZone();
    QCoreApplication app(argc, argv);
    if (argc > 1)
        rounds = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());
    QTemporaryDir folder;
    qputenv("ZORVU_HOME", folder.path().toLocal8Bit());
    std::printf("%-7s %-52s %13s %13s %-12s %6s  %s\n", "engine", "measurement (median of rounds)",
                "program", "bare", "bare is", "ratio", "target");

    Engine file;
    if (!openFileEngine(file, folder.path()) || !makeTables(file)) {
        std::fprintf(stderr, "the file engine's tables could not be made\n");
        return 1;
    }
    run(file, folder.path());
    file.db.reset();

    Engine server;
    if (openServerEngine(server) && makeTables(server))
        run(server, folder.path());
    else
        std::fprintf(stderr, "server engine skipped (ZORVU_TEST_PG_HOST unset or unreachable)\n");
    dropServerCatalog(server);
    return 0;
}
