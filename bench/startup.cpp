#include "startup.h"

#include "benchkit.h"

#include <core/engine/appinfo.h>
#include <core/engine/commandpictures.h>
#include <core/engine/maincommands.h>
#include <core/engine/statuspanels.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>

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
bool startupRun(const QString &program, const QString &home, const QStringList &arguments = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"ZORVU_EXIT_AT_FIRST_PAINT"_s, u"1"_s);
    env.insert(u"ZORVU_HOME"_s, home);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    process.start(program, arguments);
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

// The visible work of the program's way to its first paint, for the bare window to do in plain
// Qt: the program's font and icon theme, its splash, title, menu bar (the bar's menus shown with
// no company open: their items are made after the paint), toolbar and status panels with the
// texts they start with.
bool writeSameWork(const QString &path)
{
    QStringList lines;
    const auto add = [&lines](std::initializer_list<QString> fields) {
        lines << QStringList(fields).join(u'\t');
    };
    add({u"font"_s, u"Liberation Sans"_s, u"8.25"_s});
    add({u"theme"_s, QString::fromUtf16(core::IconThemeName),
         QString::fromUtf16(core::IconThemeFolder)});
    add({u"splash"_s, QDir(core::resourcesFolder()).filePath(u"zorvu-logo.svg"_s),
         core::programTitle()});
    add({u"title"_s, core::titleWithVersion()});
    // The program starts with no company open: the menus that need one are hidden or greyed.
    const auto companyMenu = [](const QString &name) -> const core::CompanyMenu * {
        for (const core::CompanyMenu &menu : core::companyMenus())
            if (menu.name == name)
                return &menu;
        return nullptr;
    };
    for (const core::MenuCommand &menu : core::mainMenuCommands()) {
        if (!menu.parent.isEmpty() || menu.isSeparator() ||
            menu.target.action != core::CommandAction::None)
            continue;
        const core::CompanyMenu *needsCompany = companyMenu(menu.name);
        if (needsCompany && !needsCompany->disableOnly)
            continue;
        add({u"menu"_s, menu.caption, needsCompany ? u"0"_s : u"1"_s});
    }
    // A button without a function is shown disabled.
    for (const core::ToolbarCommand &button : core::toolbarCommands())
        add({u"tool"_s, core::commandIconName(button.key), button.text,
             button.target.action == core::CommandAction::NoFunction ? u"0"_s : u"1"_s});
    add({u"statusfont"_s, u"Tahoma"_s, u"10"_s});
    const QDateTime now = QDateTime::currentDateTime();
    // The texts the panels show with no company open: the company's empty name, year and
    // calendar as the panels frame them.
    const QHash<QString, QString> noCompany = {
        {u"nf"_s, QString()}, {u"tg"_s, u"][-"_s}, {u"rk"_s, u"-"_s}, {u"us"_s, QString()}};
    for (const core::StatusPanelDef &panel : core::statusPanelDefs()) {
        const QString key = QString::fromUtf16(panel.key);
        const QString text = key == u"td"_s   ? now.toString(u"dd.MM.yyyy"_s)
                             : key == u"tv"_s ? now.toString(u"HH:mm"_s)
                             : noCompany.contains(key)
                                 ? core::statusPanelText(key, noCompany.value(key))
                                 : QString();
        add({u"panel"_s, core::commandIconName(key), text, panel.visible ? u"1"_s : u"0"_s,
             panel.centred ? u"1"_s : u"0"_s});
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(lines.join(u'\n').toUtf8()) > 0;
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

    // A bare window draws no text; the first text of any window sets up the fonts. Beside a
    // plain-Qt window doing the program's visible work, and that window beside the bare one.
    const QString description = QDir(bareHome.path()).filePath(u"same-work.txt"_s);
    if (!writeSameWork(description)) {
        failed(none, u"start-up vs the same window in plain Qt"_s, u"no description"_s);
    } else {
        const auto same =
            alternate([&] { return startupRun(program, kept.path()); },
                      [&] { return startupRun(bare, bareHome.path(), {description}); });
        if (same)
            // The goal stands against the bare window; this line says what of the gap is the
            // program's own.
            note(none, u"the same, vs a plain-Qt window doing the same visible work"_s, same->first,
                 same->second, "ms", "plain-Qt same window");
        else
            failed(none, u"start-up vs the same window in plain Qt"_s);
        const auto floor =
            alternate([&] { return startupRun(bare, bareHome.path(), {description}); },
                      [&] { return startupRun(bare, bareHome.path()); });
        if (floor)
            note(none, u"the plain-Qt same window itself, vs the bare window"_s, floor->first,
                 floor->second, "ms", "bare QMainWindow");
        else
            failed(none, u"the plain-Qt same window"_s);
    }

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
