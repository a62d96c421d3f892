#include "servertools.h"

#include "companydata.h"
#include "filesteps_p.h"

#include <core/engine/companylock.h>
#include <core/engine/sylibclsdatabase.h>

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

namespace zorvu::admin {

using namespace Qt::Literals::StringLiterals;

namespace {

QString &toolFolder()
{
    static QString folder;
    return folder;
}

} // namespace

void setServerToolFolder(const QString &folder)
{
    toolFolder() = folder;
}

QString serverToolPath(const QString &tool)
{
    if (!toolFolder().isEmpty()) {
        const QString path = QDir(toolFolder()).filePath(tool);
        return QFileInfo(path).isExecutable() ? path : QString();
    }
    if (const QString found = QStandardPaths::findExecutable(tool); !found.isEmpty())
        return found;
    QStringList versions =
        QDir(u"/usr/lib/postgresql"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    for (auto v = versions.crbegin(); v != versions.crend(); ++v) {
        const QString path = u"/usr/lib/postgresql/"_s + *v + u"/bin/"_s + tool;
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return QString();
}

namespace {

// How a run of a server client program went: its status, and whether the program ended by
// itself (it was found and started) or was stopped once its output had given what was wanted.
struct ServerToolRun
{
    core::Status status;
    bool ended = false;
};

// What a reading makes of a program's standard output, a piece at a time as it comes: false
// once it has what it wants, which stops the program.
using ToolOutput = std::function<bool(const QByteArray &)>;

// The most of a program's error text kept: a program may write without end.
constexpr qsizetype ToolMessageBytes = 64 * 1024;

// Runs the program as runServerTool does, its standard output given to `read` (none: thrown
// away) as it comes, a pipe's fill at a time, so that no more of it is ever held.
ServerToolRun runServerToolReading(const QString &tool, const core::SyLibClsDataBase &db,
                                   const QStringList &arguments, const ToolOutput &read)
{
    ServerToolRun run;
    const QString program = serverToolPath(tool);
    if (program.isEmpty()) {
        run.status = core::Failure{u"Program "_s + tool +
                                       u" nije pronađen. Instalirajte klijentske "
                                       "programe PostgreSQL servera."_s,
                                   tool + u": not found"_s};
        return run;
    }
    const core::ServerAddress address = core::serverAddress(db.DatabaseDataSource);
    QStringList all{u"--host="_s + address.host};
    if (address.port > 0)
        all << u"--port="_s + QString::number(address.port);
    if (!db.DatabaseUser.isEmpty())
        all << u"--username="_s + db.DatabaseUser;
    all << u"--no-password"_s << arguments;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"PGPASSWORD"_s);
    if (!db.DatabasePass.isEmpty())
        environment.insert(u"PGPASSWORD"_s, db.DatabasePass);
    environment.insert(u"PGCONNECT_TIMEOUT"_s, u"15"_s);
    QProcess process;
    process.setProcessEnvironment(environment);
    // What the tool writes (a dump of every secret of the company) is the owner's alone, and
    // the tool does not go on without this program: a killed program takes it along.
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::umask(077);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
    process.setProgram(program);
    process.setArguments(all);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (!read)
        process.setStandardOutputFile(QProcess::nullDevice());
    // Nothing to read: a tool never waits for input that will not come.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    const QString shown = program + u' ' + all.join(u' ');
    if (!process.waitForStarted()) {
        run.status = core::Failure{u"Program "_s + tool + u" nije moguće pokrenuti!"_s,
                                   shown + u": "_s + process.errorString()};
        return run;
    }
    QByteArray message;
    bool enough = false;
    const auto take = [&] {
        const QByteArray more = process.readAllStandardError();
        message += more.first(std::min(more.size(), ToolMessageBytes - message.size()));
        if (read && !enough) {
            const QByteArray piece = process.readAllStandardOutput();
            enough = !piece.isEmpty() && !read(piece);
        }
    };
    for (;;) {
        if (read)
            process.waitForReadyRead(100);
        else
            process.waitForFinished(100);
        take();
        if (enough || process.state() == QProcess::NotRunning)
            break;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    run.ended = true;
    if (enough) {
        // The rest of what it would write is not wanted.
        process.kill();
        process.waitForFinished(-1);
        return run;
    }
    const QString said = QString::fromLocal8Bit(message).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        run.status = core::Failure{
            said.isEmpty() ? u"Program "_s + tool + u" nije uspješno završio!"_s : said,
            shown + u": exit "_s + QString::number(process.exitCode()) + u"\r\n"_s + said,
            process.exitCode()};
    return run;
}

// One field of a row of COPY's text form: "\N" is null (empty here); a backslash before t, n,
// r, b, f or v is that control character, before any other character that character.
QString copyTextField(const QByteArray &field)
{
    if (field == "\\N")
        return QString();
    QByteArray text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        char c = field.at(i);
        if (c == '\\' && i + 1 < field.size()) {
            c = field.at(++i);
            for (const auto &[word, control] :
                 {std::pair{'t', '\t'}, std::pair{'n', '\n'}, std::pair{'r', '\r'},
                  std::pair{'b', '\b'}, std::pair{'f', '\f'}, std::pair{'v', '\v'}})
                if (c == word) {
                    c = control;
                    break;
                }
        }
        text += c;
    }
    return QString::fromUtf8(text);
}

// The whole lines of a program's output as it comes, keeping only the unfinished last one: each
// goes (without its end) to `line`, which says false once it has what it wants. Past
// `totalBytes` of output, or `lineBytes` of one line, the reading stops too, cut.
class OutputLines
{
public:
    OutputLines(qsizetype lineBytes, qsizetype totalBytes,
                std::function<bool(const QByteArray &)> line)
        : m_lineBytes(lineBytes)
        , m_totalBytes(totalBytes)
        , m_line(std::move(line))
    {}

    // A ToolOutput.
    bool take(const QByteArray &piece)
    {
        m_taken += piece.size();
        m_pending += piece;
        qsizetype start = 0;
        for (qsizetype end = 0; (end = m_pending.indexOf('\n', start)) >= 0; start = end + 1)
            if (!m_line(m_pending.sliced(start, end - start)))
                return false;
        m_pending.remove(0, start);
        m_cut = m_taken > m_totalBytes || m_pending.size() > m_lineBytes;
        return !m_cut;
    }
    bool cut() const { return m_cut; }

private:
    qsizetype m_lineBytes;
    qsizetype m_totalBytes;
    std::function<bool(const QByteArray &)> m_line;
    QByteArray m_pending;
    qsizetype m_taken = 0;
    bool m_cut = false;
};

// The columns of the line with which pg_restore begins a table's rows ("COPY <table>
// (<columns>) FROM stdin;"), in upper case; none for any other line.
QStringList copyColumns(const QByteArray &line)
{
    static const QRegularExpression copy(u"^COPY \\S+ \\(([^)]*)\\) FROM stdin;$"_s);
    const QRegularExpressionMatch m = copy.match(QString::fromUtf8(line));
    if (!m.hasMatch())
        return {};
    QStringList columns = m.captured(1).split(u", "_s);
    for (QString &column : columns)
        column = column.remove(u'"').toUpper();
    return columns;
}

// The company a row of a settings table names, in COPY's text form (fields parted by tabs),
// each value cut to its field's width.
CompanyIdentity companyOfCopyRow(const QStringList &columns, const QByteArray &row)
{
    const QList<QByteArray> fields = row.split('\t');
    const auto field = [&](const QString &name) {
        const qsizetype at = columns.indexOf(name);
        return at >= 0 && at < fields.size()
                   ? copyTextField(fields.at(at)).left(companyColumnWidth(name)).trimmed()
                   : QString();
    };
    return CompanyIdentity{field(u"DCFG_FIRMA_NAZ"_s), field(u"DCFG_FIRMA_OIB"_s)};
}

// How much of pg_restore's output for the settings table is read for its first row: the
// statements before it and a row of every setting take a few kilobytes.
constexpr qsizetype SettingsRowsBytes = 64 * 1024;

} // namespace

core::Status runServerTool(const QString &tool, const core::SyLibClsDataBase &db,
                           const QStringList &arguments)
{
    return runServerToolReading(tool, db, arguments, {}).status;
}

core::Result<DatabaseFileContents> readServerDump(const QString &dump,
                                                  const core::SyLibClsDataBase &db)
{
    // Given with its whole path, a dump whose name begins with "-" stays a file name.
    const QString path = QFileInfo(dump).absoluteFilePath();
    const auto failed = [&dump](const ServerToolRun &run) -> core::Failure {
        if (!run.ended)
            return run.status.failure();
        // A dump the system failed to read part-way is said so, never taken for no dump: the
        // tool says it in the system's words, which it takes from the same system and language.
        const core::Failure &said = run.status.failure();
        if (said.userText.contains(QString::fromLocal8Bit(std::strerror(EIO))))
            return core::Failure{unreadableSourceText(dump), said.detail, EIO};
        return fileFailure(said.detail);
    };
    // The list of what the dump holds is read from its head alone, a line at a time.
    DatabaseFileContents contents;
    QString settingsTable;
    static const QRegularExpression table(u"^\\d+; \\d+ \\d+ TABLE \\S+ (\\S+)(?: |$)"_s);
    // Only a line is bounded: a company has many tables.
    OutputLines list(SettingsRowsBytes, std::numeric_limits<qsizetype>::max(),
                     [&](const QByteArray &line) {
                         const QRegularExpressionMatch m = table.match(QString::fromUtf8(line));
                         if (!m.hasMatch())
                             return true;
                         const QString plain = m.captured(1).remove(u'"').toUpper();
                         contents.tables << plain;
                         if (plain == u"DCFG"_s)
                             settingsTable = m.captured(1).remove(u'"');
                         return true;
                     });
    const ServerToolRun listed =
        runServerToolReading(u"pg_restore"_s, db, {u"--list"_s, path},
                             [&](const QByteArray &piece) { return list.take(piece); });
    if (!listed.status)
        return failed(listed);
    if (list.cut())
        return fileFailure(path + u": a line of the list beyond "_s +
                           QString::number(SettingsRowsBytes) + u" bytes"_s);
    if (!holdsCompanyTables(contents.tables))
        return contents;

    // The first row alone, however many the table holds.
    std::optional<QStringList> columns;
    bool rowRead = false;
    OutputLines rowsOut(SettingsRowsBytes, SettingsRowsBytes, [&](const QByteArray &line) {
        if (!columns) {
            if (QStringList named = copyColumns(line); !named.isEmpty())
                columns = std::move(named);
            return true;
        }
        if (line != "\\.")
            contents.company = companyOfCopyRow(*columns, line);
        rowRead = true;
        return false;
    });
    const ServerToolRun rows = runServerToolReading(
        u"pg_restore"_s, db, {u"--data-only"_s, u"--table="_s + settingsTable, u"--file=-"_s, path},
        [&](const QByteArray &piece) { return rowsOut.take(piece); });
    if (!rows.status)
        return failed(rows);
    if (!rowRead && rowsOut.cut())
        return core::Failure{CompanyRowUnreadableText, path + u": no settings row within "_s +
                                                           QString::number(SettingsRowsBytes) +
                                                           u" bytes"_s};
    return contents;
}

} // namespace zorvu::admin
