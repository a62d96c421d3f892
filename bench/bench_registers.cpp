// What the user waits for in the travel-order register, beside a bare QSqlQuery doing the same
// work on the same open connection in the same process. The program's own table engine makes
// the per-year travel-order tables (every one of their 244 columns filled with values of a
// realistic length, the orders of one employee spread through the whole year), then each
// measurement runs one warm-up of both sides and alternates program and bare rounds, each round
// on a fresh recordset. Prints one line per measurement: the median and range of both sides,
// their ratio, the goal and whether the goal was met.
//
//   bench_registers [rounds]        (default 5; 3 in the quick mode)
//
// ZORVU_BENCH_QUICK=1 runs small tables (2 000 and 4 000 orders), to check that it runs. The
// server engine runs on the PostgreSQL that ZORVU_TEST_PG_HOST (with _PORT, _USER, _PASSWORD)
// names, or else on a throwaway server of its own, made and started as scripts/run-tests.sh
// does; ZORVU_BENCH_ENGINES=sqlite (or postgres) runs one engine only.

#include "benchkit.h"
#include "ledgerpaths.h"
#include "startup.h"

#include <common/engine/dataexport.h>
#include <common/engine/registerlist.h>
#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sessiondescriptions.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sy_log.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/transactionguard.h>
#include <schema/engine/logintables.h>
#include <schema/engine/tableregistry.h>
#include <travel/engine/orderregister.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using namespace zorvu;
using namespace zorvu::bench;
using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int SmallYear = 2023;   // the register of the first screen and the memory
constexpr int LargeYear = 2024;   // the register of the filter
constexpr int WriteYear = 2025;   // empty: written, updated and imported into
constexpr int MillionYear = 2022; // the first opening of a very long year, when asked for
constexpr int ScreenRows = 40;

struct Sizes
{
    int small = 50000;
    int large = 100000;
    int writes = 2000;
    int updates = 2000;
    int imports = 1000;
    int years = 12;  // of the company the opening reads: 600 tables and more
    int million = 0; // ZORVU_BENCH_MILLION=1: a year of 1 000 000 orders besides
};

Sizes sizes;

// About 300 orders of the large year are each employee's.
int employees()
{
    return std::max(1, sizes.large / 300);
}

// The employee whose orders the filter keeps.
int matchingEmployee()
{
    return std::min(17, employees());
}

QString table(int year)
{
    return u"PNAL"_s + QString::number(year);
}

// ---- data

// The value of `field` (column `column`) of order `row`, as an entry form sets it; the order
// number and the employee are the register's own, the employee's orders spread evenly through
// the year.
QVariant orderValue(const RecordsetField &field, int column, int row, int employees)
{
    if (field.name == u"PNAL_RBR"_s)
        return row;
    if (field.name == u"PNAL_RBRADD"_s)
        return u" "_s;
    if (field.name == u"PNAL_ZAP"_s)
        return int((qint64(row) * 7919) % employees) + 1;
    const QDate day = QDate(2024, 1, 1).addDays((row + column) % 366);
    switch (field.type) {
    case FieldType::Text:
        return textOf(field.definedSize, row, column);
    case FieldType::Memo:
        return textOf(400, row, column);
    case FieldType::SmallInt:
        return (row + column) % 100;
    case FieldType::Integer:
        return row * 3 + column;
    case FieldType::Single:
        return float((row + column) % 1000) * 0.25f;
    case FieldType::Double:
        return double(row % 100000) * 1.5 + column;
    case FieldType::Currency:
        return QVariant::fromValue(
            Money::fromRaw((qint64(row) * 37 + column * 101) % 1000000 * 100));
    case FieldType::Date:
    case FieldType::Timestamp:
        return day.startOfDay();
    case FieldType::Boolean:
        return row % 2 == 0;
    default:
        return QVariant();
    }
}

// The fields of the travel-order table as the program reads them, AUTOID left out.
QList<RecordsetField> orderFields(Engine &e)
{
    Recordset rs;
    QList<RecordsetField> fields;
    if (!rs.open(*e.db, u"SELECT * FROM "_s + table(WriteYear) + u" WHERE 1 = 0"_s))
        return fields;
    for (const RecordsetField &f : rs.fields())
        if (!f.autoIncrement)
            fields << f;
    return fields;
}

// An INSERT of `rows` rows of every column in `fields`.
QString insertInto(int year, const QList<RecordsetField> &fields, int rows = 1)
{
    QStringList columns;
    for (const RecordsetField &f : fields)
        columns << f.baseColumn;
    const QString row = u'(' + QStringList(columns.size(), u"?"_s).join(u',') + u')';
    return u"INSERT INTO "_s + table(year) + u" ("_s + columns.join(u',') + u") VALUES "_s +
           QStringList(rows, row).join(u',');
}

// Orders first..first+count-1 written on `db` by a prepared INSERT of every column, `batch` rows
// a statement.
bool fillOn(QSqlDatabase db, const SqlDialect &dialect, const QList<RecordsetField> &fields,
            int year, int count, int first, int batch)
{
    TransactionGuard guard(db);
    QSqlQuery full(db);
    if (!full.prepare(insertInto(year, fields, std::min(batch, count))))
        return false;
    for (int n = first; n < first + count;) {
        const int rows = std::min(batch, first + count - n);
        QSqlQuery tail(db);
        if (rows < batch && !tail.prepare(insertInto(year, fields, rows)))
            return false;
        QSqlQuery &q = rows < batch ? tail : full;
        for (int r = 0; r < rows; ++r, ++n)
            for (int i = 0; i < fields.size(); ++i)
                q.bindValue(r * int(fields.size()) + i,
                            dialect.columnValue(orderValue(fields.at(i), i, n, employees())));
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return false;
        }
    }
    return guard.commit();
}

// Orders first..first+count-1 of `year`. The server takes 200 rows a statement on four
// connections at once: it spends milliseconds a row fitting a row of 244 filled columns into
// its pages, which made a year of a million orders an hour's fill on one.
bool fill(Engine &e, const QList<RecordsetField> &fields, int year, int count, int first = 1)
{
    QSqlDatabase db = e.db->Connection();
    if (!e.server() || count < 20000)
        return fillOn(db, e.db->dialect(), fields, year, count, first, e.server() ? 200 : 1);
    constexpr int parts = 4;
    std::vector<std::thread> workers;
    std::vector<char> done(parts, 0);
    const QString source = db.connectionName();
    for (int p = 0; p < parts; ++p) {
        const int from = first + int(qint64(count) * p / parts);
        const int to = first + int(qint64(count) * (p + 1) / parts);
        workers.emplace_back([&, p, from, to] {
            const QString name = source + u"-fill-"_s + QString::number(p);
            {
                QSqlDatabase own = QSqlDatabase::cloneDatabase(source, name);
                done[p] =
                    own.open() && fillOn(own, e.db->dialect(), fields, year, to - from, from, 200);
                own.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
    }
    for (std::thread &w : workers)
        w.join();
    return std::all_of(done.begin(), done.end(), [](char d) { return d != 0; });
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
    const QList<RecordsetField> fields = orderFields(e);
    QElapsedTimer t;
    t.start();
    if (sizes.million > 0) {
        settings.CompanyGod = MillionYear;
        if (!schema::TableByCode(*e.db, u"TABLE220"_s, QString(), settings))
            return false;
    }
    const bool filled = fields.size() > 200 && fill(e, fields, SmallYear, sizes.small) &&
                        fill(e, fields, LargeYear, sizes.large) &&
                        (sizes.million == 0 || fill(e, fields, MillionYear, sizes.million));
    // A year of orders is written over a year, in which the server's autovacuum has long
    // marked its pages all-visible and taken the planner's figures; written in seconds here,
    // the tables are vacuumed at once, as they would be a minute later. The program's
    // connections stop a statement after a while, which a large table's vacuum may take
    // longer than.
    if (e.server() && exec(e, u"SET statement_timeout = 0"_s)) {
        exec(e, u"VACUUM ANALYZE"_s);
        exec(e, u"RESET statement_timeout"_s);
    }
    std::fprintf(stderr, "%s: %d columns, %d + %d orders written in %.0f s\n", qPrintable(e.name),
                 int(fields.size()), sizes.small, sizes.large, double(t.elapsed()) / 1000);
    return filled;
}

// The travel register's list opened as its form opens it: its statement through the
// registers' own opening, as a list shown first at its last row, moved there, and the grid
// model's first screen there read.
bool openRegister(Recordset &list, RecordsetModel &model, int year)
{
    const Result<bool> opened =
        common::openRegisterList(list, travel::OrderListStatement(year), true);
    if (!opened)
        return false;
    list.moveLast();
    model.setRecordset(&list);
    // The grid keeps the current row in sight: the screen it draws ends there.
    const int current = std::max(list.currentViewRow(), 0);
    return drawRows(model, std::max(0, current + 1 - ScreenRows), ScreenRows) > 0;
}

// ---- memory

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
        e.server() ? q.exec(u"SELECT pg_total_relation_size('"_s + table(year).toLower() + u"')"_s)
                   : q.exec(u"SELECT SUM(pgsize) FROM dbstat WHERE name IN (SELECT name FROM "
                            "sqlite_master WHERE tbl_name = '"_s +
                            table(year) + u"')"_s);
    return ok && q.next() ? q.value(0).toDouble() / (1024.0 * 1024.0) : 0;
}

// ---- the measurements

// The peak memory `use` takes beside the stored size of the smaller year's table.
void measurePeakMemory(Engine &e, const QString &what, const Work &use)
{
    malloc_trim(0);
    resetPeak();
    const qint64 before = statusKb("VmRSS:");
    const bool used = use();
    const double peakMb = double(statusKb("VmHWM:") - before) / 1024.0;
    const double stored = storedMegabytes(e, SmallYear);
    if (!used || stored <= 0)
        return failed(e, what);
    line(e, what, {peakMb, peakMb, peakMb}, {stored, stored, stored}, "MB", "table on disk", 2);
}

void measureMemory(Engine &e)
{
    measurePeakMemory(
        e, u"peak memory, register of %1 open (bare: stored size)"_s.arg(thousands(sizes.small)),
        [] {
            Recordset list;
            RecordsetModel model;
            return openRegister(list, model, SmallYear);
        });
}

void measureWholeMemory(Engine &e)
{
    measurePeakMemory(
        e, u"peak memory, whole read of %1 (bare: stored size)"_s.arg(thousands(sizes.small)),
        [&e] {
            Recordset rs;
            return rs.open(*e.db, travel::OrderListStatement(SmallYear)) &&
                   rs.recordCount() == sizes.small;
        });
}

void measureFirstScreen(Engine &e, int year, int orders)
{
    const QString statement = travel::OrderListStatement(year);
    const auto times = alternate(
        [&] {
            Recordset list;
            RecordsetModel model;
            return openRegister(list, model, year) && list.recordCount() == orders;
        },
        [&] {
            return bareRead(*e.db, statement + u" LIMIT "_s + QString::number(ScreenRows)) == 40;
        });
    const QString what = u"first screen of the travel register, %1 orders"_s.arg(thousands(orders));
    if (!times)
        return failed(e, what);
    line(e, what, times->first, times->second, "ms", "LIMIT 40", 2);
}

// The register's first opening in a session: the descriptions the company's session keeps
// are dropped before every round, as a company just opened has none. The bare side does the
// register's whole job: its count and its last rows.
void measureFirstOpening(Engine &e, int year, int orders)
{
    const QString counting = u"SELECT COUNT(*) FROM "_s + table(year);
    const QString lastRows = u"SELECT * FROM "_s + table(year) +
                             u" ORDER BY PNAL_RBR DESC, PNAL_RBRADD DESC LIMIT "_s +
                             QString::number(ScreenRows);
    const auto times = alternate(
        [&] {
            Recordset list;
            RecordsetModel model;
            return openRegister(list, model, year) && list.recordCount() == orders;
        },
        [&] {
            QSqlQuery count(e.db->Connection());
            if (!count.exec(counting) || !count.next() || count.value(0).toInt() != orders)
                return false;
            return bareRead(*e.db, lastRows) == ScreenRows;
        },
        [&] { forgetDescriptions(e.db->Connection()); });
    const QString what =
        u"first opening in a session, register of %1 orders"_s.arg(thousands(orders));
    if (!times)
        return failed(e, what);
    line(e, what, times->first, times->second, "ms", "count + LIMIT 40", orders > 500000 ? 3 : 2);
}

void measureFilter(Engine &e)
{
    const QString statement = travel::OrderListStatement(LargeYear);
    const QString where = u"SELECT * FROM "_s + table(LargeYear) +
                          u" WHERE PNAL_ZAP = ? ORDER BY PNAL_RBR,PNAL_RBRADD"_s;
    const qsizetype matches = bareRead(*e.db, where, {matchingEmployee()});
    // The register is open before the user filters it; a fresh one every round.
    std::unique_ptr<Recordset> list;
    std::unique_ptr<RecordsetModel> model;
    const auto times = alternate(
        [&] {
            if (!list->setFilter(u"PNAL_ZAP = %1"_s.arg(matchingEmployee())) ||
                list->recordCount() != matches)
                return false;
            return drawRows(*model, 0, int(matches)) > 0;
        },
        [&] { return bareRead(*e.db, where, {matchingEmployee()}) == matches; },
        [&] {
            model.reset();
            list = std::make_unique<Recordset>();
            model = std::make_unique<RecordsetModel>();
            openRegister(*list, *model, LargeYear);
        },
        [&] {
            model.reset();
            list.reset();
        });
    const QString what = u"filter of %1 matches in %2 orders, matches read"_s.arg(matches).arg(
        thousands(sizes.large));
    if (!times)
        return failed(e, what);
    line(e, what, times->first, times->second, "ms", "bare WHERE", 1.5);
}

void measureWholeRead(Engine &e)
{
    const QString statement = travel::OrderListStatement(SmallYear);
    const auto times = alternate(
        [&] {
            Recordset rs;
            if (!rs.open(*e.db, statement) || rs.recordCount() != sizes.small)
                return false;
            // Every value used once, as the bare side uses them.
            for (int r = 0; r < rs.viewRowCount(); ++r)
                for (int c = 0; c < rs.fieldCount(); ++c)
                    rs.valueAt(r, c);
            return true;
        },
        [&] { return bareRead(*e.db, statement) == sizes.small; });
    const QString what = u"whole read of %1 orders"_s.arg(thousands(sizes.small));
    if (!times)
        return failed(e, what);
    line(e, what, times->first, times->second, "ms", "forward-only", 1.5);
}

void measureInserts(Engine &e, const QList<RecordsetField> &fields)
{
    std::vector<std::vector<QVariant>> given; // as an entry form sets them
    std::vector<QVariantList> bound;          // as the bare insert binds them
    for (int n = 1; n <= sizes.writes; ++n) {
        std::vector<QVariant> row;
        QVariantList binds;
        for (int i = 0; i < fields.size(); ++i) {
            row.push_back(orderValue(fields.at(i), i, 300000 + n, employees()));
            binds << e.db->dialect().columnValue(row.back());
        }
        given.push_back(std::move(row));
        bound.push_back(std::move(binds));
    }
    const QString clear = u"DELETE FROM "_s + table(WriteYear);
    const auto times = alternate(
        [&] {
            Recordset rs;
            if (!rs.open(*e.db, u"SELECT * FROM "_s + table(WriteYear) + u" WHERE 1 = 0"_s, {},
                         LockType::Optimistic))
                return false;
            TransactionGuard guard(e.db->Connection());
            for (const auto &row : given) {
                if (!rs.addNew())
                    return false;
                for (int i = 0; i < fields.size(); ++i)
                    if (!rs.setValue(fields.at(i).name, row[std::size_t(i)]))
                        return false;
                if (!rs.update()) {
                    std::fprintf(stderr, "%s\n", qPrintable(rs.lastError().description));
                    return false;
                }
            }
            return guard.commit();
        },
        [&] {
            QSqlDatabase db = e.db->Connection();
            QSqlQuery q(db);
            TransactionGuard guard(db);
            if (!q.prepare(insertInto(WriteYear, fields)))
                return false;
            for (const QVariantList &row : bound) {
                for (int i = 0; i < row.size(); ++i)
                    q.bindValue(i, row.at(i));
                if (!q.exec())
                    return false;
            }
            return guard.commit();
        },
        [&] { exec(e, clear); }, [&] { exec(e, clear); });
    const QString what = u"%1 inserts, every column set"_s.arg(QString::number(sizes.writes));
    if (!times)
        return failed(e, what);
    line(e, what, times->first, times->second, "ms", "prepared INSERT", 2);
}

void measureUpdates(Engine &e, const QList<RecordsetField> &fields)
{
    exec(e, u"DELETE FROM "_s + table(WriteYear));
    if (!fill(e, fields, WriteYear, sizes.updates, 400001))
        return failed(e, u"updates"_s);
    const QString statement = u"SELECT * FROM "_s + table(WriteYear) + u" ORDER BY PNAL_RBR"_s;
    std::vector<qlonglong> keys;
    {
        QSqlQuery q(e.db->Connection());
        q.exec(u"SELECT AUTOID FROM "_s + table(WriteYear) + u" ORDER BY PNAL_RBR"_s);
        while (q.next())
            keys.push_back(q.value(0).toLongLong());
    }
    // Each round writes values no earlier round wrote, so every row really changes.
    int round = 0;
    const auto place = [](int round, std::size_t row) {
        return u"Mjesto %1-%2"_s.arg(round).arg(row);
    };
    const auto kilometres = [](int round, std::size_t row) { return int(row) * 10 + round; };
    const auto amount = [](int round, std::size_t row) {
        return Money::fromRaw((qint64(row) * 1000 + round) * 100);
    };
    std::unique_ptr<Recordset> rs;
    const auto times = alternate(
        [&] {
            TransactionGuard guard(e.db->Connection());
            std::size_t row = 0;
            for (rs->moveFirst(); !rs->isEOF(); rs->moveNext(), ++row) {
                if (!rs->setValue(u"PNAL_MJE"_s, place(round, row)) ||
                    !rs->setValue(u"PNAL_UDA"_s, kilometres(round, row)) ||
                    !rs->setValue(u"PNAL_VDN"_s, QVariant::fromValue(amount(round, row))) ||
                    !rs->update()) {
                    std::fprintf(stderr, "%s\n", qPrintable(rs->lastError().description));
                    return false;
                }
            }
            return guard.commit() && row == keys.size();
        },
        [&] {
            QSqlDatabase db = e.db->Connection();
            QSqlQuery q(db);
            TransactionGuard guard(db);
            if (!q.prepare(u"UPDATE "_s + table(WriteYear) +
                           u" SET PNAL_MJE = ?, PNAL_UDA = ?, PNAL_VDN = ? WHERE AUTOID = ?"_s))
                return false;
            for (std::size_t row = 0; row < keys.size(); ++row) {
                q.bindValue(0, place(round, row));
                q.bindValue(1, float(kilometres(round, row)));
                q.bindValue(2,
                            e.db->dialect().columnValue(QVariant::fromValue(amount(round, row))));
                q.bindValue(3, keys[row]);
                if (!q.exec())
                    return false;
            }
            return guard.commit();
        },
        [&] {
            ++round;
            rs = std::make_unique<Recordset>();
            rs->open(*e.db, statement, {}, LockType::Optimistic);
        },
        [&] {
            ++round;
            rs.reset();
        });
    const QString what = u"%1 updates of 3 columns"_s.arg(sizes.updates);
    if (!times)
        return failed(e, what);
    line(e, what, times->first, times->second, "ms", "UPDATE by AUTOID", 2);
}

void measureImport(Engine &e, const QList<RecordsetField> &fields, const QString &folder)
{
    const QString clearEmpty = u"DELETE FROM "_s + table(WriteYear);
    const QString what = u"%1 imported into %2 orders (bare: into an empty year)"_s.arg(
        thousands(sizes.imports), thousands(sizes.large));
    exec(e, clearEmpty);
    if (!fill(e, fields, WriteYear, sizes.imports, 500001))
        return failed(e, what);
    const QString file = QDir(folder).filePath(e.name + u"-import.xml"_s);
    {
        Recordset rs;
        if (!rs.open(*e.db, u"SELECT * FROM "_s + table(WriteYear)))
            return failed(e, what);
        const auto written =
            common::sy_util::ExportRecordset(rs, common::sy_util::ExportableFields(rs),
                                             common::sy_util::ExportFormat::Xml, file, u"PNAL"_s);
        if (!written || written.value() != sizes.imports)
            return failed(e, what);
    }
    const auto import = [&](int year) {
        const auto outcome = common::sy_util::ImportXmlRows(
            *e.db, file, {table(year), {u"PNAL_RBR"_s}, false, true});
        return outcome && outcome.value().imported == sizes.imports;
    };
    const QString clearFull = u"DELETE FROM "_s + table(LargeYear) + u" WHERE PNAL_RBR > 500000"_s;
    const auto times =
        alternate([&] { return import(LargeYear); }, [&] { return import(WriteYear); },
                  [&] { exec(e, clearFull); }, [&] { exec(e, clearEmpty); });
    exec(e, clearFull);
    if (!times)
        return failed(e, what);
    line(e, what, times->first, times->second, "ms", "program, empty", 1.2);
}

// ---- the ten-year company

bool openLike(Engine &e, SyLibClsDataBase &db, const QString &folder, const QString &catalog);

// A company of `sizes.years` years: its system tables made by a first login, then every
// per-year table of every year. The table count, or -1.
int makeTenYearCompany(SyLibClsDataBase &db)
{
    if (!sy_log::sy_login_susr(-1))
        return -1;
    schema::TableRunSettings settings;
    settings.ScfgChecktableexist = 1;
    for (int year = 2025 - sizes.years; year < 2025; ++year) {
        settings.CompanyGod = year;
        TransactionGuard guard(db.Connection());
        for (const schema::TableDefinition &def : schema::TableRegistry::instance().definitions())
            if (def.nameRule == schema::TableNameRule::PerYear)
                (void)schema::TableByCode(db, def.code, def.baseName + QString::number(year),
                                          settings);
        if (!guard.commit())
            return -1;
    }
    QStringList tables;
    QSqlError error;
    return db.dialect().tableNames(db.Connection(), &tables, &error) ? int(tables.size()) : -1;
}

// A look-up repeated row after row (a name by its key), each on a statement object of its own
// as per-row code makes it, against one QSqlQuery prepared once on the same connection; beside
// it, a QSqlQuery prepared anew for each look-up, as every look-up was before the connection kept
// its statements.
void measureLookups(Engine &e)
{
    const int rows = 5000;
    const int lookUps = 2000;
    const QString what = thousands(lookUps) + u" look-ups by key, a statement each"_s;
    SqlStatement ddl(*e.db);
    ddl.exec(u"DROP TABLE IF EXISTS BLOOK"_s);
    if (!ddl.exec(u"CREATE TABLE BLOOK (N integer PRIMARY KEY, NAZ varchar(60))"_s))
        return failed(e, what, ddl.errorText());
    {
        TransactionGuard guard(e.db->Connection());
        QSqlQuery insert(e.db->Connection());
        insert.prepare(u"INSERT INTO BLOOK (N, NAZ) VALUES (?, ?)"_s);
        for (int n = 0; n < rows; ++n) {
            insert.bindValue(0, n);
            insert.bindValue(1, textOf(60, n, 1));
            if (!insert.exec())
                return failed(e, what, insert.lastError().text());
        }
        if (!guard.commit())
            return failed(e, what);
    }
    const QString sql = u"SELECT NAZ FROM BLOOK WHERE N = ?"_s;
    const auto keyOf = [rows](int i) { return (i * 7919) % rows; };
    const auto program = [&] {
        int found = 0;
        for (int i = 0; i < lookUps; ++i) {
            SqlStatement q(*e.db);
            if (!q.prepare(sql))
                return false;
            q.addBindValue(keyOf(i));
            if (!q.exec())
                return false;
            found += q.next() && !q.value(0).toString().isEmpty();
        }
        return found == lookUps;
    };
    const auto bare = [&] {
        QSqlQuery q(e.db->Connection());
        if (!q.prepare(sql))
            return false;
        int found = 0;
        for (int i = 0; i < lookUps; ++i) {
            q.bindValue(0, keyOf(i));
            if (!q.exec())
                return false;
            found += q.next() && !q.value(0).toString().isEmpty();
        }
        return found == lookUps;
    };
    const auto eachPrepared = [&] {
        int found = 0;
        for (int i = 0; i < lookUps; ++i) {
            QSqlQuery q(e.db->Connection());
            if (!q.prepare(sql))
                return false;
            q.bindValue(0, keyOf(i));
            if (!q.exec())
                return false;
            found += q.next() && !q.value(0).toString().isEmpty();
        }
        return found == lookUps;
    };
    if (const auto t = alternate(program, bare))
        line(e, what + u", vs one prepared"_s, t->first, t->second, "ms", "prepared once", 1.5);
    else
        failed(e, what);
    if (const auto t = alternate(eachPrepared, bare))
        note(e, u"the same, a QSqlQuery prepared for each, vs one prepared"_s, t->first, t->second,
             "ms", "prepared once");
    else
        failed(e, u"look-ups prepared each time"_s);
    ddl.exec(u"DROP TABLE BLOOK"_s);
}

void measureOpening(Engine &e, const QString &folder)
{
    AppServices &s = app();
    auto company = std::make_unique<SyLibClsDataBase>();
    const QString what = u"opening a company of %1 years, %2 tables (bare: its catalogue)"_s;
    if (!openLike(e, *company, QDir(folder).filePath(e.name + u"-company"_s),
                  e.catalog + u"_company"_s))
        return failed(e, what.arg(sizes.years).arg(0), u"no company database"_s);
    std::unique_ptr<SyLibClsDataBase> registers =
        std::exchange(s.CompanyDatabase, std::move(company));
    SyLibClsDataBase &db = *s.CompanyDatabase;
    const sy_log::LoginHooks previous = sy_log::setLoginHooks({
        .ensureBaseTables = schema::ensureLoginTables,
        .ensureWorkTables = schema::ensureWorkTables,
        .login = [](SyLibClsDataBase &, const CompanySettings &) { return true; },
        .busyPointer = [](bool) {},
    });
    const int tables = makeTenYearCompany(db);
    // The statements the catalogue is read with, to run them bare.
    QStringList catalogue;
    {
        const auto observer = SqlDialect::setCatalogueObserver(
            [&catalogue](const QString &statement) { catalogue << statement; });
        std::vector<SqlDialect::CatalogueTable> read;
        QSqlError error;
        db.dialect().readCatalogue(db.Connection(), &read, &error);
        SqlDialect::setCatalogueObserver(observer);
    }
    const auto times = tables > 0 ? alternate([&] { return sy_log::sy_login_susr(-1); },
                                              [&] {
                                                  for (const QString &statement : catalogue)
                                                      if (bareRead(db, statement) <= 0)
                                                          return false;
                                                  return !catalogue.isEmpty();
                                              })
                                  : std::nullopt;
    sy_log::setLoginHooks(previous);
    std::unique_ptr<SyLibClsDataBase> made = std::exchange(s.CompanyDatabase, std::move(registers));
    made->Connection_Close();
    if (!times)
        return failed(e, what.arg(sizes.years).arg(tables));
    line(e, what.arg(sizes.years).arg(tables), times->first, times->second, "ms", "catalogue read",
         2);
}

// ---- engines

QString pgEnv(const char *name)
{
    return qEnvironmentVariable(name);
}

void configureServer(SyLibClsDataBase &db, const QString &catalog)
{
    db.DatabaseProvider = u"MSSQL"_s;
    db.DatabaseDataSource = pgEnv("ZORVU_TEST_PG_HOST") + u':' + pgEnv("ZORVU_TEST_PG_PORT");
    db.DatabaseInitCatalog = catalog;
    db.DatabaseUser = pgEnv("ZORVU_TEST_PG_USER");
    db.DatabasePass = pgEnv("ZORVU_TEST_PG_PASSWORD");
}

bool createCatalog(const QString &catalog)
{
    SyLibClsDataBase admin;
    configureServer(admin, u"postgres"_s);
    if (!admin.Connection_Open())
        return false;
    QSqlQuery q(admin.Connection());
    return q.exec(u"CREATE DATABASE "_s + catalog);
}

void dropCatalog(const QString &catalog)
{
    SyLibClsDataBase admin;
    configureServer(admin, u"postgres"_s);
    if (admin.Connection_Open()) {
        QSqlQuery q(admin.Connection());
        q.exec(u"DROP DATABASE IF EXISTS "_s + catalog + u" WITH (FORCE)"_s);
    }
}

// A second database of the engine of `e`: a company file in `folder`, or the catalog `catalog`.
bool openLike(Engine &e, SyLibClsDataBase &db, const QString &folder, const QString &catalog)
{
    if (!e.server()) {
        QDir().mkpath(folder);
        db.DatabasePath = folder;
        db.DatabaseName = u"VORAK.MDB"_s;
        return db.Connection_Open();
    }
    if (!createCatalog(catalog))
        return false;
    configureServer(db, catalog);
    return db.Connection_Open();
}

bool openFileEngine(Engine &e, const QString &folder)
{
    e.name = u"sqlite"_s;
    app().CompanyDatabase = std::make_unique<SyLibClsDataBase>();
    e.db = app().CompanyDatabase.get();
    e.db->DatabasePath = folder;
    e.db->DatabaseName = u"VORAK.MDB"_s;
    return e.db->Connection_Open();
}

bool openServerEngine(Engine &e)
{
    e.name = u"psql"_s;
    e.catalog = u"zv_bench_"_s + QUuid::createUuid().toString(QUuid::Id128);
    if (!createCatalog(e.catalog))
        return false;
    app().CompanyDatabase = std::make_unique<SyLibClsDataBase>();
    e.db = app().CompanyDatabase.get();
    configureServer(*e.db, e.catalog);
    return e.db->Connection_Open();
}

// A throwaway PostgreSQL server of the bench's own, as scripts/run-tests.sh starts one: a new
// data folder, a free local port, stopped at the end.
class OwnServer
{
public:
    bool start()
    {
        QDir versions(u"/usr/lib/postgresql"_s);
        QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(found.begin(), found.end(),
                  [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        if (found.isEmpty() || !m_dir.isValid())
            return false;
        m_bin = versions.filePath(found.last() + u"/bin"_s);
        if (::getuid() == 0) {
            QProcess::execute(u"chown"_s, {u"postgres:postgres"_s, m_dir.path()});
            m_runAs = {u"runuser"_s, u"-u"_s, u"postgres"_s, u"--"_s};
        }
        const int port = freePort();
        if (port <= 0 ||
            !run(u"initdb"_s, {u"-D"_s, data(), u"-U"_s, u"zorvu"_s, u"--auth=trust"_s, u"-E"_s,
                               u"UTF8"_s, u"--locale=C.UTF-8"_s}) ||
            !run(u"pg_ctl"_s,
                 {u"-D"_s, data(), u"-l"_s, m_dir.filePath(u"server.log"_s), u"-w"_s, u"-o"_s,
                  u"-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                  "-c synchronous_commit=off -c full_page_writes=off"_s.arg(port)
                      .arg(m_dir.path()),
                  u"start"_s}))
            return false;
        m_started = true;
        qputenv("ZORVU_TEST_PG_HOST", "127.0.0.1");
        qputenv("ZORVU_TEST_PG_PORT", QByteArray::number(port));
        qputenv("ZORVU_TEST_PG_USER", "zorvu");
        qputenv("ZORVU_TEST_PG_PASSWORD", "");
        return true;
    }
    ~OwnServer()
    {
        if (m_started)
            run(u"pg_ctl"_s, {u"-D"_s, data(), u"-m"_s, u"immediate"_s, u"stop"_s});
    }

private:
    QString data() const { return m_dir.filePath(u"data"_s); }
    bool run(const QString &tool, const QStringList &args)
    {
        QStringList command = m_runAs;
        command << QDir(m_bin).filePath(tool) << args;
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(command.takeFirst(), command);
        const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit &&
                        p.exitCode() == 0;
        if (!ok)
            std::fprintf(stderr, "%s\n", p.readAll().constData());
        return ok;
    }
    static int freePort()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0)
            return -1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = -1;
        if (::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(s);
        return port;
    }

    QTemporaryDir m_dir{QDir::tempPath() + u"/zorvu-bench-pg.XXXXXX"_s};
    QString m_bin;
    QStringList m_runAs;
    bool m_started = false;
};

} // namespace

int main(int argc, char **argv)
{
    useCachedTimeZone();
    QCoreApplication app(argc, argv);
    const bool quick = qEnvironmentVariableIntValue("ZORVU_BENCH_QUICK") == 1;
    LedgerSizes ledgerSizes;
    if (quick) {
        sizes = {2000, 4000, 200, 200, 100, 2};
        ledgerSizes = {4000, 400, 10, 100, 20, 20};
        rounds = 3;
    }
    // ZORVU_BENCH_PARTS: a comma-separated choice of startup, registers, first (the registers'
    // first openings alone), writes, opening, lookups, partners, cash, items; every part when
    // unset.
    const QStringList parts =
        qEnvironmentVariable("ZORVU_BENCH_PARTS").split(u',', Qt::SkipEmptyParts);
    const auto part = [&parts](const QString &name) {
        return parts.isEmpty() || parts.contains(name);
    };
    const bool registers =
        part(u"registers"_s) || part(u"first"_s) || part(u"writes"_s) || part(u"opening"_s);
    const bool ledger = part(u"partners"_s) || part(u"cash"_s) || part(u"items"_s);
    if (qEnvironmentVariableIntValue("ZORVU_BENCH_MILLION") == 1)
        sizes.million = quick ? 20000 : 1000000;
    if (argc > 1)
        rounds = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());
    const QString only = qEnvironmentVariable("ZORVU_BENCH_ENGINES");
    QTemporaryDir folder;
    qputenv("ZORVU_HOME", folder.path().toLocal8Bit());

    AppServices services(folder.path());
    AppServices::Scope scope(&services);
    services.startServices();
    services.MessageService->setScript(std::make_shared<MessageScript>());
    services.CurrentCompany->CompanyGod = u"2024"_s;
    services.CurrentCompany->CompanyGodROd = u"01.01.2024"_s;
    services.CurrentCompany->CompanyGodRDo = u"31.12.2024"_s;

    std::printf("rounds: %d after one warm-up, program and bare alternating%s\n", rounds,
                quick ? " (quick mode: small tables)" : "");
    header();
    if (part(u"startup"_s))
        measureStartup();
    if (!parts.isEmpty() && parts == QStringList{u"startup"_s}) {
        services.shutDownServices();
        return 0;
    }

    const auto measureAll = [&](Engine &e) {
        const QList<RecordsetField> fields = orderFields(e);
        if (part(u"registers"_s)) {
            measureMemory(e);
            measureFirstScreen(e, SmallYear, sizes.small);
            measureFirstScreen(e, LargeYear, sizes.large);
            measureFirstOpening(e, SmallYear, sizes.small);
            measureFirstOpening(e, LargeYear, sizes.large);
            if (sizes.million > 0)
                measureFirstOpening(e, MillionYear, sizes.million);
            measureFilter(e);
            measureWholeRead(e);
            measureWholeMemory(e);
        } else if (part(u"first"_s)) {
            // The registers' first openings alone, as a profile of them wants.
            measureFirstOpening(e, SmallYear, sizes.small);
            measureFirstOpening(e, LargeYear, sizes.large);
            if (sizes.million > 0)
                measureFirstOpening(e, MillionYear, sizes.million);
        }
        if (part(u"writes"_s)) {
            measureInserts(e, fields);
            measureUpdates(e, fields);
            measureImport(e, fields, folder.path());
        }
        if (part(u"partners"_s))
            measurePartnerList(e, ledgerSizes);
        if (part(u"cash"_s))
            measureCashPosting(e, ledgerSizes);
        if (part(u"items"_s))
            measureOpenItems(e, ledgerSizes);
        if (part(u"opening"_s))
            measureOpening(e, folder.path());
        if (part(u"lookups"_s))
            measureLookups(e);
    };
    const auto make = [&](Engine &e) {
        return (!registers || makeTables(e)) && (!ledger || makeLedgerTables(e, ledgerSizes));
    };

    if (only.isEmpty() || only == u"sqlite"_s) {
        Engine file;
        if (!openFileEngine(file, folder.path()) || !make(file)) {
            std::fprintf(stderr, "the file engine's tables could not be made\n");
            return 1;
        }
        measureAll(file);
        services.CompanyDatabase.reset();
    }

    if (only.isEmpty() || only == u"postgres"_s) {
        std::unique_ptr<OwnServer> own;
        if (pgEnv("ZORVU_TEST_PG_HOST").isEmpty()) {
            own = std::make_unique<OwnServer>();
            if (!own->start()) {
                std::fprintf(stderr, "no PostgreSQL server could be started\n");
                return 1;
            }
        }
        Engine server;
        if (!openServerEngine(server) || !make(server)) {
            std::fprintf(stderr, "the server engine's tables could not be made\n");
            return 1;
        }
        measureAll(server);
        const QString catalog = server.catalog;
        services.CompanyDatabase.reset();
        dropCatalog(catalog);
        dropCatalog(catalog + u"_company"_s);
    }
    services.shutDownServices();
    return 0;
}
