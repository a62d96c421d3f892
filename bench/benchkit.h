#pragma once

// What the benchmark programs share: the engine under measurement, rounds that alternate the
// program and a bare QSqlQuery doing the same work, the printed lines, and realistic values.

#include <core/engine/recordsetmodel.h>
#include <core/engine/sylibclsdatabase.h>

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zorvu::bench {

// An engine under measurement: its database is the open company's (app().CompanyDatabase),
// on which the registers open.
struct Engine
{
    QString name;
    core::SyLibClsDataBase *db = nullptr;
    QString catalog; // server engine: the bench's own catalog
    bool server() const { return db->isServerEngine(); }
};

// Rounds after the warm-up.
extern int rounds;

struct Spread
{
    double median = 0;
    double low = 0;
    double high = 0;
};

using Work = std::function<bool()>;
using Step = std::function<void()>;

// One warm-up of each side, then rounds that alternate program and bare; `resetProgram` and
// `resetBare` run untimed before each of their side's runs. Nothing when a side failed.
std::optional<std::pair<Spread, Spread>> alternate(const Work &program, const Work &bare,
                                                   const Step &resetProgram = {},
                                                   const Step &resetBare = {});

void header();
// One measurement: both medians and ranges, their ratio, the goal and whether it was met.
void line(const Engine &e, const QString &what, const Spread &program, const Spread &bare,
          const char *unit, const char *bareName, double goal);
// A measurement printed without a goal: what the program does besides the measured path.
void note(const Engine &e, const QString &what, const Spread &program, const Spread &bare,
          const char *unit, const char *bareName);
void failed(const Engine &e, const QString &what, const QString &why = {});
// 50 000 as "50 000".
QString thousands(int n);

// A text of a realistic length for a column of `width`: codes fill their width, names and
// places take about two thirds of it, long remarks about a hundred characters.
QString textOf(int width, int row, int column);

// Runs a statement without values; false (with the driver's words on standard error) when it
// failed.
bool exec(Engine &e, const QString &sql);
// Every value of a query's rows read, as a bare program would use them; the number of rows.
qsizetype readAll(QSqlQuery &q);
// A forward-only read of `sql` with `binds`, every value read; the number of rows, -1 on failure.
qsizetype bareRead(core::SyLibClsDataBase &db, const QString &sql, const QVariantList &binds = {});
// Reads every value of the model's rows, as a grid draws them.
qsizetype drawRows(core::RecordsetModel &model, int from, int count);

} // namespace zorvu::bench
