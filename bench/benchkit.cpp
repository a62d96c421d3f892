#include "benchkit.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>

namespace zorvu::bench {

using namespace Qt::Literals::StringLiterals;

int rounds = 5;

namespace {

Spread spread(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

double msOf(const Work &work, bool *ok)
{
    QElapsedTimer t;
    t.start();
    *ok = work() && *ok;
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

std::optional<std::pair<Spread, Spread>> alternate(const Work &program, const Work &bare,
                                                   const Step &resetProgram, const Step &resetBare)
{
    bool ok = true;
    std::vector<double> p, b;
    for (int i = 0; i <= rounds; ++i) {
        if (resetProgram)
            resetProgram();
        const double tp = msOf(program, &ok);
        if (resetBare)
            resetBare();
        const double tb = msOf(bare, &ok);
        if (!ok)
            return std::nullopt;
        if (i > 0) { // the first is the warm-up
            p.push_back(tp);
            b.push_back(tb);
        }
    }
    return std::make_pair(spread(p), spread(b));
}

void header()
{
    std::printf("%-7s %-58s %-28s %-28s %-16s %7s %6s  %s\n", "engine", "measurement", "program",
                "bare", "bare is", "ratio", "goal", "");
    std::fflush(stdout);
}

void line(const Engine &e, const QString &what, const Spread &program, const Spread &bare,
          const char *unit, const char *bareName, double goal)
{
    const double ratio = bare.median > 0 ? program.median / bare.median : 0;
    const auto cell = [unit](const Spread &s) {
        return QString::asprintf("%9.1f %s [%.1f-%.1f]", s.median, unit, s.low, s.high);
    };
    std::printf("%-7s %-58s %-28s %-28s %-16s %7.2f %6s  %s\n", qPrintable(e.name),
                qPrintable(what), qPrintable(cell(program)), qPrintable(cell(bare)), bareName,
                ratio, qPrintable(u"<= "_s + QString::number(goal)),
                ratio > 0 && ratio <= goal ? "met" : "NOT met");
    std::fflush(stdout);
}

void note(const Engine &e, const QString &what, const Spread &program, const Spread &bare,
          const char *unit, const char *bareName)
{
    const double ratio = bare.median > 0 ? program.median / bare.median : 0;
    const auto cell = [unit](const Spread &s) {
        return QString::asprintf("%9.1f %s [%.1f-%.1f]", s.median, unit, s.low, s.high);
    };
    std::printf("%-7s %-58s %-28s %-28s %-16s %7.2f %6s  %s\n", qPrintable(e.name),
                qPrintable(what), qPrintable(cell(program)), qPrintable(cell(bare)), bareName,
                ratio, "", "(no goal)");
    std::fflush(stdout);
}

void failed(const Engine &e, const QString &what, const QString &why)
{
    std::printf("%-7s %-58s could not be measured%s\n", qPrintable(e.name), qPrintable(what),
                qPrintable(why.isEmpty() ? QString() : u": "_s + why));
    std::fflush(stdout);
}

QString thousands(int n)
{
    return n >= 1000 ? QString::number(n / 1000) + u" 000"_s : QString::number(n);
}

namespace {

const QString Phrase = u"Službeni put Zagreb - Split - Šibenik, sastanak s partnerom i "
                       u"dogovor o isporuci robe; smještaj, cestarina i parkiranje plaćeni "
                       u"gotovinom. Čćžšđ "_s;

} // namespace

QString textOf(int width, int row, int column)
{
    if (width <= 3)
        return QString::number((row + column) % 1000).left(width);
    const int cap = width <= 20 ? width : width <= 80 ? width * 2 / 3 : 120;
    const int length = cap / 2 + (row * 31 + column * 17) % (cap / 2 + 1);
    QString text = QString::number(row) + u' ';
    while (text.size() < length)
        text += Phrase;
    return text.left(length).trimmed();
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

qsizetype readAll(QSqlQuery &q)
{
    const int n = q.record().count();
    qsizetype rows = 0;
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            q.value(i);
        ++rows;
    }
    return rows;
}

qsizetype bareRead(core::SyLibClsDataBase &db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db.Connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return -1;
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    return q.exec() ? readAll(q) : -1;
}

qsizetype drawRows(core::RecordsetModel &model, int from, int count)
{
    qsizetype chars = 0;
    for (int r = from; r < std::min(from + count, model.rowCount()); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            chars += model.data(model.index(r, c)).toString().size();
    return chars;
}

} // namespace zorvu::bench
