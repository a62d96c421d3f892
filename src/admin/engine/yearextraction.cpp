#include "yearextraction.h"

#include "companyalone.h"
#include "databasecopy.h"
#include "databaserestore.h"
#include "structurecheck.h"

#include <schema/engine/tablecatalogue.h>
#include <schema/engine/tableregistry.h>
#include <schema/engine/tradeordertables.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/companylock.h>
#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/transactionguard.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

const QString ExtractionModule = u"sy_exportyear"_s;
constexpr int RowsBetweenSteps = 100;

void logExtractionFailure(const QString &detail)
{
    if (core::app().ErrorLog && !detail.isEmpty())
        core::app().ErrorLog->Log(0, detail, core::programTitle(), ExtractionModule,
                                  u"RunExtraction"_s, ExtractionModule, false);
}

bool allDigits(const QString &text)
{
    return !text.isEmpty() &&
           std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

std::optional<qint64> rowCount(core::SyLibClsDataBase &db, const QString &table)
{
    core::SqlStatement q(db);
    if (!q.exec(u"SELECT COUNT(*) FROM "_s + table) || !q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

bool readTableColumns(core::SyLibClsDataBase &db, const QString &table, core::TableStruct *columns)
{
    QSqlError error;
    if (db.dialect().readColumns(db.Connection(), table, columns, &error))
        return true;
    logExtractionFailure(table + u": "_s + error.text());
    return false;
}

// How the copy of one table ended.
struct CopyEnd
{
    bool complete = false;   // every source row was read
    bool everyColumn = true; // every source column has its place in the target
    qint64 sourceRows = 0;
};

// Copies the rows of `table` from `company` into the same table of `target` by column name,
// in one transaction on the target; the target's columns the source lacks take their empty
// value, and its AUTOID its own. A row the target refuses is passed over.
CopyEnd copyTableRows(core::SyLibClsDataBase &company, core::SyLibClsDataBase &target,
                      const QString &table, const ExtractionEvents &events)
{
    CopyEnd end;
    core::TableStruct sourceColumns;
    core::TableStruct targetColumns;
    if (!readTableColumns(company, table, &sourceColumns) ||
        !readTableColumns(target, table, &targetColumns))
        return end;
    QStringList read;
    QStringList written;
    std::vector<int> sourceOf; // per written column: its place among the read ones, or -1
    std::vector<int> typeOf;
    for (const core::TableFieldDef &column : targetColumns) {
        if (column.name.compare(u"AUTOID"_s, Qt::CaseInsensitive) == 0 ||
            !core::isValidColumnName(column.name))
            continue;
        const auto found = std::find_if(
            sourceColumns.cbegin(), sourceColumns.cend(), [&](const core::TableFieldDef &c) {
                return c.name.compare(column.name, Qt::CaseInsensitive) == 0;
            });
        written << column.name;
        typeOf.push_back(column.type);
        if (found == sourceColumns.cend()) {
            sourceOf.push_back(-1);
        } else {
            sourceOf.push_back(int(read.size()));
            read << column.name;
        }
    }
    // A source column the target's definition lacks is not copied: its values live on only
    // in the company's table, which must then stay.
    for (const core::TableFieldDef &column : sourceColumns)
        if (column.name.compare(u"AUTOID"_s, Qt::CaseInsensitive) != 0 &&
            !read.contains(column.name, Qt::CaseInsensitive)) {
            end.everyColumn = false;
            logExtractionFailure(table + u"."_s + column.name + u": no such column in the copy"_s);
        }
    const std::optional<qint64> count = rowCount(company, table);
    if (!count || written.isEmpty())
        return end;
    end.sourceRows = *count;

    core::TransactionGuard transaction(target.Connection());
    core::SqlStatement insert(target);
    const QString marks = QStringList(written.size(), u"?"_s).join(u", "_s);
    if (!insert.prepare(u"INSERT INTO "_s + table + u" ("_s + written.join(u", "_s) +
                        u") VALUES ("_s + marks + u')')) {
        logExtractionFailure(table + u": "_s + insert.errorText());
        return end;
    }
    core::SqlStatement source(company);
    source.setForwardOnly(true);
    // One row read for each source row, also when no column but AUTOID is shared.
    const QString selected = read.isEmpty() ? u"1"_s : read.join(u", "_s);
    if (!source.exec(u"SELECT "_s + selected + u" FROM "_s + table)) {
        logExtractionFailure(table + u": "_s + source.errorText());
        return end;
    }
    const QString heading = table + u" - prijenos tabele "_s;
    qint64 done = 0;
    int shownPercent = 0;
    bool stopped = false;
    bool refusedLogged = false;
    while (!stopped && source.next()) {
        for (int i = 0; i < int(written.size()); ++i) {
            const QVariant value = sourceOf[std::size_t(i)] < 0
                                       ? ValueOrEmpty(typeOf[std::size_t(i)], QVariant())
                                       : source.value(sourceOf[std::size_t(i)]);
            insert.bindValue(i, target.dialect().bindValue(value));
        }
        if (!insert.exec() && !refusedLogged) {
            refusedLogged = true;
            logExtractionFailure(table + u": "_s + insert.errorText());
        }
        ++done;
        const int percent =
            end.sourceRows > 0 ? int(std::lround(double(done) * 100 / double(end.sourceRows))) : 0;
        if (percent != shownPercent) {
            shownPercent = percent;
            if (events.rewriteLast)
                events.rewriteLast(heading + QString(percent, u'.'));
        }
        if (done % RowsBetweenSteps == 0 && events.step && !events.step())
            stopped = true;
    }
    source.finish();
    if (!transaction.commit()) {
        logExtractionFailure(table + u": the copy was not committed"_s);
        return end;
    }
    end.complete = !stopped;
    return end;
}

// The target's year settings: the to-year and its first and last day.
void writeTargetYear(core::SyLibClsDataBase &target, const QString &to)
{
    const std::optional<qint64> rows = rowCount(target, u"DCFG"_s);
    if (!rows || *rows == 0)
        return;
    core::SqlStatement write(target);
    if (!write.prepare(
            u"UPDATE DCFG SET DCFG_FIRMA_GOD = ?, DCFG_FIRMA_ROD = ?, DCFG_FIRMA_RDO = ?"_s))
        return logExtractionFailure(write.errorText());
    write.addBindValue(to);
    write.addBindValue(u"01.01."_s + to);
    write.addBindValue(u"31.12."_s + to);
    if (!write.exec())
        logExtractionFailure(write.errorText());
}

// The temporary year files are partial files of this tag beside the year's own name.
const QString TemporaryYearTag = u"part"_s;

// A file beside the year's name that SQLite would read into a database of that name (a log,
// its shared memory, a journal left by an earlier file of the name); empty when there is none.
QString staleSideOf(const QString &target)
{
    for (const QString &side : {u"-wal"_s, u"-shm"_s, u"-journal"_s})
        if (QFileInfo::exists(target + side) || QFileInfo(target + side).isSymLink())
            return target + side;
    return QString();
}

// Removes what the connection to a temporary year file left beside it: SQLite's files, the
// lock file it opened with and, on a network folder, its use record (nothing looks for either
// beside a name no run will use again).
void removeYearFileSides(const QString &file)
{
    for (const QString &side : {u"-wal"_s, u"-shm"_s, u"-journal"_s})
        QFile::remove(file + side);
    QFile::remove(core::CompanyLock::lockFilePath(file));
    QFile::remove(core::CompanyLock::recordFilePath(file));
}

// Renames `from` to `to` unless `to` exists (a year file another workstation finished
// meanwhile is never replaced).
core::Status renameYearFileToFreeName(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return {};
    int error = errno;
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
        // A file system without that rename: a second name, refused when taken, then the
        // temporary one goes.
        if (::link(source.constData(), target.constData()) == 0) {
            ::unlink(source.constData());
            return {};
        }
        error = errno;
    }
    return core::Failure{QString(), from + u" -> "_s + to + u": "_s +
                                        QString::fromLocal8Bit(std::strerror(error))};
}

// The year file while a run writes it: a partial file beside its own name (owner-only from its
// first byte, and held so that no other run's clean-up takes it); put in place whole, or removed.
class TemporaryYearFile
{
public:
    explicit TemporaryYearFile(const QString &targetFile)
        : m_target(targetFile)
    {}
    ~TemporaryYearFile() { discard(); }
    TemporaryYearFile(const TemporaryYearFile &) = delete;
    TemporaryYearFile &operator=(const TemporaryYearFile &) = delete;

    core::SyLibClsDataBase &database() { return m_database; }

    bool open()
    {
        core::Result<PartialFile> made = PartialFile::create(m_target, TemporaryYearTag);
        if (!made) {
            logExtractionFailure(made.failure().detail);
            return false;
        }
        m_file.emplace(std::move(made.value()));
        m_database.DatabaseProvider = u"ACCESS"_s;
        m_database.DatabasePath = QFileInfo(m_file->path()).absolutePath();
        m_database.DatabaseName = QFileInfo(m_file->path()).fileName();
        return m_database.Connection_Open() && m_database.isOpen();
    }

    // Closes the file with its log folded in, checks it, flushes it and gives it its own name.
    // A failure removes it.
    core::Status putInPlace()
    {
        const QString file = m_file->path();
        if (QString error; !m_database.switchToRollbackJournal(&error))
            logExtractionFailure(file + u": "_s + error);
        m_database.Connection_Close();
        core::Status done;
        if (QFileInfo::exists(file + u"-wal"_s))
            done = core::Failure{QString(), file + u": the log was not folded in"_s};
        if (done)
            done = checkDatabaseFile(file);
        if (done)
            done = syncToDisk(file);
        if (const QString side = staleSideOf(m_target); done && !side.isEmpty())
            done = core::Failure{QString(), side + u": would be read into the year file"_s};
        if (done)
            done = renameYearFileToFreeName(file, m_target);
        if (!done) {
            discard();
            return done;
        }
        QFile::remove(core::CompanyLock::lockFilePath(file));
        m_file->release();
        m_file.reset();
        if (core::Status flushed = syncToDisk(QFileInfo(m_target).absolutePath()); !flushed)
            logExtractionFailure(flushed.failure().detail);
        return {};
    }

    void discard()
    {
        // The connection goes before the partial file's own descriptor: closing that one would
        // take SQLite's locks on the file along.
        m_database.Connection_Close();
        if (!m_file)
            return;
        removeYearFileSides(m_file->path());
        m_file.reset();
    }

private:
    QString m_target;
    std::optional<PartialFile> m_file;
    core::SyLibClsDataBase m_database;
};

// A table to drop once the year file stands, with what its copy found.
struct DropCandidate
{
    QString name;
    qint64 sourceRows = 0;
    std::optional<qint64> held; // its rows in the year file
    bool everyColumn = true;
};

// Tables whose drop was not committed: they stay in the company, and the log says so.
void keepDropped(const QStringList &dropped, const ExtractionEvents &events,
                 ExtractionResult &result)
{
    logExtractionFailure(u"the drop of the copied tables was not committed"_s);
    result.kept << dropped;
    if (events.log)
        events.log(u"Brisanje tabela nije uspjelo: tabele su ostale u osnovnoj bazi."_s);
}

// Drops the candidates from `company` in one transaction, each in a savepoint of its own after
// its rows are counted again: a table whose count differs, or whose drop fails, stays. Nothing
// is dropped when the transaction cannot be committed.
void dropCopiedTables(core::SyLibClsDataBase &company, const std::vector<DropCandidate> &candidates,
                      const ExtractionEvents &events, ExtractionResult &result)
{
    const auto log = [&](const QString &line) {
        if (events.log)
            events.log(line);
    };
    QStringList dropped;
    core::TransactionGuard dropping(company.Connection());
    if (!dropping.isActive()) {
        logExtractionFailure(company.Connection().lastError().text());
        for (const DropCandidate &table : candidates) {
            result.kept << table.name;
            log(table.name + u" - tabela nije obrisana"_s);
        }
        return;
    }
    for (const DropCandidate &table : candidates) {
        const QString &name = table.name;
        core::TransactionGuard one(company.Connection());
        // The count and the drop share the transaction, so that no row another workstation
        // adds in between is dropped uncopied: the server's table is locked first; the file
        // engine refuses the drop when anything was written since the count.
        if (company.isServerEngine()) {
            core::SqlStatement lock(company);
            if (!lock.exec(u"LOCK TABLE "_s + name + u" IN ACCESS EXCLUSIVE MODE"_s))
                logExtractionFailure(name + u": "_s + lock.errorText());
        }
        const std::optional<qint64> still = rowCount(company, name);
        if (!one.isActive() || !table.everyColumn || !table.held || !still ||
            *table.held != *still || *still != table.sourceRows) {
            result.kept << name;
            log(name + u" - tabela nije obrisana (nisu preneseni svi podaci)"_s);
            continue;
        }
        log(name + u" - brisanje tabele"_s);
        core::SqlStatement drop(company);
        if (!drop.exec(u"DROP TABLE "_s + name) || !one.commit()) {
            logExtractionFailure(name + u": "_s + drop.errorText());
            result.kept << name;
            log(name + u" - tabela nije obrisana"_s);
            continue;
        }
        dropped << name;
        if (events.reached)
            events.reached(ExtractionStep::TableDropped);
    }
    if (dropped.isEmpty())
        return;
    if (!dropping.commit()) {
        keepDropped(dropped, events, result);
        return;
    }
    result.dropped = dropped;
}

// Locks `table` of the server's company against other writers until the run's transaction ends
// (reading goes on), in a savepoint of its own; false, logged, when the lock could not be had.
bool lockAgainstWriters(core::SyLibClsDataBase &company, const QString &table)
{
    core::TransactionGuard locking(company.Connection());
    core::SqlStatement lock(company);
    if (locking.isActive() && lock.exec(u"LOCK TABLE "_s + table + u" IN SHARE MODE"_s) &&
        locking.commit())
        return true;
    logExtractionFailure(table + u": "_s + lock.errorText());
    return false;
}

} // namespace

ExtractionTable classifyExtractionTable(const QString &name, core::Recordset &catalogue)
{
    ExtractionTable table;
    if (!core::isValidTableName(name))
        return table;
    const bool known = catalogue.moveFirst() &&
                       catalogue.find(u"TMP_NAZTAB = '"_s + name + u"'"_s) && !catalogue.isEOF();
    if (!known) {
        // A day's receipt lines: "T" and six digits that read as a date.
        if (name.size() == 7 && name.at(0) == u'T' && allDigits(name.mid(1)) &&
            core::dayTableDate(name).isValid())
            table = {ExtractionKind::PerDay, u"TABLE245"_s, u"20"_s + name.mid(1, 2)};
        return table;
    }
    table.code = catalogue.text(u"TMP_SIFTAB"_s);
    const QString tail = name.right(4);
    const bool yearTail =
        name.size() > 4 && allDigits(tail) && tail.toInt() >= 1900 && tail.toInt() <= 2900;
    const bool chart = name.size() == 8 && name.startsWith(u"FKON"_s);
    if (table.code != u"TABLE245"_s && yearTail && !chart) {
        table.kind = ExtractionKind::PerYear;
        table.year = tail;
    } else {
        table.kind = ExtractionKind::Common;
    }
    return table;
}

bool extractionCopies(const ExtractionTable &table, const QString &from, const QString &to)
{
    switch (table.kind) {
    case ExtractionKind::Common:
        return true;
    case ExtractionKind::PerDay:
    case ExtractionKind::PerYear:
        return from <= table.year && table.year <= to;
    case ExtractionKind::NotInCatalogue:
        break;
    }
    return false;
}

QString extractionTargetName(const QString &databaseName, const QString &from, const QString &to,
                             bool range)
{
    const qsizetype point = databaseName.indexOf(u'.');
    const QString base = point < 0 ? databaseName : databaseName.left(point);
    return base + from.trimmed() + (range ? to.trimmed() : QString()) + u".MDB"_s;
}

QString extractionFolder()
{
    const core::AppServices &app = core::app();
    const core::SyLibClsDataBase &db = *app.CompanyDatabase;
    if (db.isServerEngine())
        return app.CurrentCompany->CompanyPath;
    return QFileInfo(db.databaseFilePath()).absolutePath();
}

core::Validation validateExtractionStart(const QString &from, const QString &to,
                                         const QString &targetPath)
{
    if (to.trimmed() < from.trimmed())
        return core::FieldProblem{u"cbox_krit_god_do"_s, QString()};
    QString taken;
    if (QFileInfo::exists(targetPath) || QFileInfo(targetPath).isSymLink())
        taken = targetPath;
    else
        taken = staleSideOf(targetPath);
    if (!taken.isEmpty())
        return core::FieldProblem{
            .message = u"KREIRANJE IZDVOJENE BAZE PODATAKA NIJE MOGUĆE!\r\nDatoteka: "_s +
                       taken.toUpper() + u" postoji!\r\n"_s};
    return std::nullopt;
}

ExtractionResult RunExtraction(core::SyLibClsDataBase &company, const QString &targetFile,
                               const QString &from, const QString &to, bool dropCopied,
                               const ExtractionEvents &events)
{
    ExtractionResult result;
    core::AppServices &app = core::app();
    // Every definition run here makes its table, whatever the company's switch says.
    schema::TableRunSettings settings = schema::TableRunSettings::current();
    settings.ScfgChecktableexist = 1;

    if (QFileInfo::exists(targetFile) || QFileInfo(targetFile).isSymLink() ||
        !staleSideOf(targetFile).isEmpty())
        return result;
    // The tables the drop takes are the company's alone from before their rows are read to the
    // drop's commit: nobody else has it open as the run begins, and the run's transaction keeps
    // out the writes of any workstation that opens it meanwhile.
    std::optional<core::TransactionGuard> holding;
    if (dropCopied) {
        if (core::Status alone = checkDatabaseAlone(company, u"RunExtraction"_s, ExtractionModule);
            !alone) {
            logExtractionFailure(alone.failure().detail);
            result.end = ExtractionResult::End::NotAlone;
            result.message = alone.failure().userText;
            return result;
        }
        holding.emplace(company.Connection());
        if (!holding->isActive()) {
            const core::Failure refused =
                core::transactionStepFailure(company.Connection(), DatabaseHeldOpenText);
            logExtractionFailure(refused.detail);
            result.end = ExtractionResult::End::NotAlone;
            result.message = DatabaseHeldOpenText;
            return result;
        }
    }
    removeLeftovers(QFileInfo(targetFile).absolutePath(), {TemporaryYearTag}, false);
    TemporaryYearFile year(targetFile);
    if (!year.open())
        return result;
    core::SyLibClsDataBase &target = year.database();

    const std::unique_ptr<core::Recordset> catalogue = schema::BuildTableCatalogue(
        2, company, core::FkonSettings{app.CurrentCompany->CompanyGod, app.settings.ScfgFinfkon16});
    QStringList names;
    QSqlError error;
    if (!catalogue || !company.dialect().tableNames(company.Connection(), &names, &error)) {
        logExtractionFailure(error.text());
        names.clear();
    }
    if (events.started)
        events.started(int(names.size()));

    std::vector<DropCandidate> toDrop;
    result.end = ExtractionResult::End::Done;
    for (const QString &name : std::as_const(names)) {
        if (events.table)
            events.table(name);
        const ExtractionTable table = classifyExtractionTable(name, *catalogue);
        if (extractionCopies(table, from, to)) {
            if (events.log)
                events.log(name + u" - prijenos tabele"_s);
            const bool made =
                table.kind == ExtractionKind::PerDay
                    ? schema::Table245(target, QDateTime(core::dayTableDate(name), QTime(0, 0)),
                                       settings)
                    : schema::TableByCode(target, table.code, name, settings);
            if (!made) {
                result.end = ExtractionResult::End::DefinitionFailed;
                break;
            }
            if (!target.DatabaseTable_Exist2(target.Connection(), name)) {
                // A catalogue row whose definition this program lacks makes nothing: the
                // table is neither copied nor dropped.
                logExtractionFailure(name + u": no definition made the table"_s);
                if (events.step && !events.step()) {
                    result.end = ExtractionResult::End::Interrupted;
                    break;
                }
                continue;
            }
            // Rows a definition seeds would stand beside the copied ones, or push them out.
            core::SqlStatement clear(target);
            if (!clear.exec(u"DELETE FROM "_s + name))
                logExtractionFailure(name + u": "_s + clear.errorText());
            const bool perYear =
                table.kind == ExtractionKind::PerYear || table.kind == ExtractionKind::PerDay;
            const bool locked = !holding || !perYear || !company.isServerEngine() ||
                                lockAgainstWriters(company, name);
            CopyEnd copied;
            {
                // Read in a savepoint of the run's transaction: a read that fails (which ends
                // the server's whole transaction) leaves the rest of the run its own.
                std::optional<core::TransactionGuard> reading;
                if (holding)
                    reading.emplace(company.Connection());
                copied = copyTableRows(company, target, name, events);
                if (reading && !reading->commit())
                    copied.complete = false;
            }
            if (copied.complete)
                result.copied << name;
            // Dropped only when nothing was passed over on the way, and only once the year
            // file stands.
            if (dropCopied && perYear && copied.complete && locked)
                toDrop.push_back({.name = name,
                                  .sourceRows = copied.sourceRows,
                                  .held = rowCount(target, name),
                                  .everyColumn = copied.everyColumn});
            if (events.reached)
                events.reached(ExtractionStep::TableCopied);
        }
        if (events.step && !events.step()) {
            result.end = ExtractionResult::End::Interrupted;
            break;
        }
    }
    if (result.end != ExtractionResult::End::Done) {
        // What was copied goes with its file; the company has lost nothing.
        year.discard();
        result.copied.clear();
        return result;
    }
    writeTargetYear(target, to);
    if (core::Status saved = year.putInPlace(); !saved) {
        logExtractionFailure(saved.failure().detail);
        result.end = ExtractionResult::End::NotSaved;
        result.copied.clear();
        return result;
    }
    if (events.reached)
        events.reached(ExtractionStep::FileInPlace);
    if (!toDrop.empty())
        dropCopiedTables(company, toDrop, events, result);
    if (holding && !holding->commit() && !result.dropped.isEmpty()) {
        keepDropped(result.dropped, events, result);
        result.dropped.clear();
    }
    return result;
}

} // namespace zorvu::admin
