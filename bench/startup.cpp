#include "startup.h"

#include "benchkit.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace zorvu::bench {

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs `program` to its end with `home` as its program folder; false (with what it wrote on
// standard error) unless it ended by itself with 0.
bool startupRun(const QString &program, const QString &home)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"ZORVU_EXIT_AT_FIRST_PAINT"_s, u"1"_s);
    env.insert(u"ZORVU_HOME"_s, home);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    process.start(program, {});
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        std::fprintf(stderr, "%s did not end at its first paint\n", qPrintable(program));
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s ended with %d\n", qPrintable(program), process.exitCode());
        return false;
    }
    return true;
}

} // namespace

void measureStartup()
{
    const Engine none{u"SQLite"_s, nullptr, {}};
    const QString program = QString::fromUtf8(ZORVU_BENCH_PROGRAM);
    const QString bare = QString::fromUtf8(ZORVU_BENCH_BARE_WINDOW);
    QTemporaryDir kept;
    QTemporaryDir bareHome;
    const auto again = alternate([&] { return startupRun(program, kept.path()); },
                                 [&] { return startupRun(bare, bareHome.path()); });
    if (again)
        line(none, u"start-up to the main window's first paint, vs a bare window"_s, again->first,
             again->second, "ms", "bare QMainWindow", 1.5);
    else
        failed(none, u"start-up to the main window's first paint"_s);

    // Each round on an empty folder: the helper database and the settings files made anew.
    std::unique_ptr<QTemporaryDir> fresh;
    const auto first = alternate([&] { return startupRun(program, fresh->path()); },
                                 [&] { return startupRun(bare, bareHome.path()); },
                                 [&] { fresh = std::make_unique<QTemporaryDir>(); });
    if (first)
        note(none, u"the same, first start on an empty program folder"_s, first->first,
             first->second, "ms", "bare QMainWindow");
    else
        failed(none, u"first start on an empty program folder"_s);
}

} // namespace zorvu::bench
