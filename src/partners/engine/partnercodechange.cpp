/*
 * Moves a partner from one code to another wherever the code is stored, and reads the text files
 * that list such changes. A change walks a fixed table of columns, replaces the old code in those
 * the database holds, and deals with the PART row last, all in one transaction. If the new code
 * already has a PART row the two partners are merged, otherwise the old row is renamed. A file is
 * read in two ways: one checks its lines against PART and notes the faults for each line, the
 * other gives just the pairs to run, without the database.
 */
#include "partnercodechange.h"

#include <core/engine/identifiers.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/textfiles.h>
#include <core/engine/transactionguard.h>

#include <QFile>
#include <QHash>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

const QString PartnerChangeFailed = u"Promjena šifre partnera nije uspjela!"_s;
// Built from PartnerCodeWidth, so the message follows the limit that partnerCodeTooLong tests.
const QString PartnerCodeTooLong = u"GREŠKA - nova šifra partnera duža je od "_s +
                                   QString::number(PartnerCodeWidth) + u" znakova"_s;

// A code wider than the code column would be cut to another partner's code: never run.
bool partnerCodeTooLong(const QString &code)
{
    // Trailing blanks do not count towards the width but leading ones do; a code of exactly the
    // full width passes.
    return core::rightTrimmed(code).size() > PartnerCodeWidth;
}
// Upper limit of the step number passed to the progress callback. A step is one row of the column
// table below, not one database table, so the tables of several years share a step.
constexpr int PartnerCodeSteps = 100;

// The bank accounts (`DZRN`) follow the delivery addresses: a changed partner keeps them.
constexpr PartnerCodeColumn kPartnerCodeColumns[] = {
    {u"DVPS", u"DVPS_PAR", false},       {u"DAOT", u"DAOT_PAR", false},
    {u"DZRN", u"DZRN_PAR", false},       {u"DBIL", u"DBIL_PAR", false},
    {u"DUGO", u"DUGO_PAR", false},       {u"DCZP", u"DCZP_PAR", false},
    {u"DRZP", u"DRZP_PAR", false},       {u"DPSK", u"DPSK_ANS", false},
    {u"DKPR", u"DKPR_PAR", false},       {u"FPGP", u"FPGP_ANS", true},
    {u"KPII", u"KPII_ANS", true},        {u"KPII", u"KPII_801ANS", true},
    {u"KPII", u"KPII_802ANS", true},     {u"KPII", u"KPII_803ANS", true},
    {u"KPII", u"KPII_804ANS", true},     {u"KPII", u"KPII_805ANS", true},
    {u"KPII", u"KPII_806ANS", true},     {u"KPII", u"KPII_807ANS", true},
    {u"KPII", u"KPII_808ANS", true},     {u"KPII", u"KPII_809ANS", true},
    {u"KPII", u"KPII_810ANS", true},     {u"KPID", u"KPII_ANS", true},
    {u"KPID", u"KPII_801ANS", true},     {u"KPID", u"KPII_802ANS", true},
    {u"KPID", u"KPII_803ANS", true},     {u"KPID", u"KPII_804ANS", true},
    {u"KPID", u"KPII_805ANS", true},     {u"KPID", u"KPII_806ANS", true},
    {u"KPID", u"KPII_807ANS", true},     {u"KPID", u"KPII_808ANS", true},
    {u"KPID", u"KPII_809ANS", true},     {u"KPID", u"KPII_810ANS", true},
    {u"PDVK", u"PDVK_PAR", true},        {u"PDVK", u"PDVK_801ANS", true},
    {u"PDVK", u"PDVK_802ANS", true},     {u"PDVK", u"PDVK_803ANS", true},
    {u"PDVK", u"PDVK_804ANS", true},     {u"PDVK", u"PDVK_805ANS", true},
    {u"PDVK", u"PDVK_806ANS", true},     {u"PDVK", u"PDVK_807ANS", true},
    {u"PDVK", u"PDVK_808ANS", true},     {u"PDVK", u"PDVK_809ANS", true},
    {u"PDVK", u"PDVK_810ANS", true},     {u"FZKM", u"FZKM_D_PAR", true},
    {u"FZKM", u"FZKM_K_PAR", true},      {u"KPIIP", u"KPIIP_ANS", true},
    {u"PFBL", u"PFBL_ANS", true},        {u"KZOK", u"KZOK_PAR", true},
    {u"KPOK", u"KPOK_PAR", true},        {u"ZNAB", u"ZNAB_PAR", true},
    {u"PNAB", u"PNAB_PAR", true},        {u"ZPRO", u"ZPRO_PAR", true},
    {u"PPRO", u"PPRO_PAR", true},        {u"ZPIS", u"ZPIS_PAR", true},
    {u"PPIS", u"PPIS_PAR", true},        {u"ZOTP", u"ZOTP_PAR", true},
    {u"POTP", u"POTP_PAR", true},        {u"ZDOK", u"ZDOK_PAR", true},
    {u"PDOK", u"PDOK_PAR", true},        {u"ZRNL", u"ZRNL_PAR", true},
    {u"SETSPR", u"SETSPR_SIFPAR", true}, {u"SETSIZ", u"SETSIZ_SIFPAR", true},
    {u"SETZRN", u"SETZRN_PAR", true},    {u"SETPRN", u"SETPRN_PAR", true},
    {u"UITZAK", u"UITZAK_PAR", true},    {u"UITDIS", u"UITDIS_PARZAK", true},
    {u"UITDIS", u"UITDIS_SPE", true},    {u"WEBZNAR", u"WEBZNAR_PAR", false},
    {u"WEBPNAR", u"WEBPNAR_PAR", false},
};

core::Failure partnerChangeFailure(const QString &detail)
{
    return core::Failure{PartnerChangeFailed, detail, 0, 64};
}

// Puts the SQL text before the database's error in the detail. The style is set only while the
// general text still stands, so a more specific text from the calls above keeps the style it came
// with.
core::Failure partnerStatementFailure(const core::SqlStatement &q, const QString &sql)
{
    core::Failure failed = core::asSaveFailure(q.failure(PartnerChangeFailed));
    failed.detail = sql + u": "_s + failed.detail;
    if (failed.userText == PartnerChangeFailed)
        failed.style = 64;
    return failed;
}

// The upper-case column names of each table the change has looked at; none for a table the
// catalogue does not hold. Read once a table, so a change asks the catalogue per table only.
class PartnerCodeCatalogue
{
public:
    explicit PartnerCodeCatalogue(core::SyLibClsDataBase &db)
        : m_db(db)
    {}

    // The answer for a table is kept even when it is an empty set, so an absent table is not
    // looked up again for its other columns. Names are compared in upper case on both sides,
    // because the catalogue may return them in another letter case than the column table uses.
    bool holds(const QString &table, const QString &column)
    {
        auto known = m_columns.find(table);
        if (known == m_columns.end()) {
            QSet<QString> names;
            core::TableStruct columns;
            if (m_db.DatabaseTable_Exist(table) && m_db.DatabaseTable_Columns(table, &columns))
                for (const core::TableFieldDef &field : columns)
                    names.insert(field.name.toUpper());
            known = m_columns.insert(table, names);
        }
        return known->contains(column.toUpper());
    }

private:
    core::SyLibClsDataBase &m_db;
    QHash<QString, QSet<QString>> m_columns;
};

core::Status replacePartnerCode(core::SyLibClsDataBase &db, const QString &table,
                                const QString &column, const QString &oldCode,
                                const QString &newCode)
{
    // Table and column names cannot be bound as values and are joined into the statement text, so
    // they must pass as plain identifiers first. The two codes are bound.
    if (!core::isValidTableName(table) || !core::isValidColumnName(column))
        return partnerChangeFailure(u"Neispravno ime tabele ili polja: "_s + table + u'.' + column);
    core::SqlStatement q(db);
    const QString sql =
        u"UPDATE "_s + table + u" SET "_s + column + u" = ? WHERE "_s + column + u" = ?"_s;
    if (!q.prepare(sql))
        return partnerStatementFailure(q, sql);
    q.addBindValue(newCode);
    q.addBindValue(oldCode);
    if (!q.exec())
        return partnerStatementFailure(q, sql);
    // An UPDATE that matches no row also ends here: a table without the old code is no failure.
    return {};
}

core::Status renamePartnerRow(core::SyLibClsDataBase &db, const QString &oldCode,
                              const QString &newCode)
{
    core::SqlStatement q(db);
    // The row also records the old and the new code in the PART_CHID columns. Each code therefore
    // appears twice, and the four binds below must keep the order new, old, new, old.
    const QString sql = u"UPDATE PART SET PART_SIF = ?, PART_CHID_OLDSIF = ?, "
                        u"PART_CHID_NEWSIF = ? WHERE PART_SIF = ?"_s;
    if (!q.prepare(sql))
        return partnerStatementFailure(q, sql);
    const QString to = core::boundKey(newCode, PartnerCodeWidth);
    const QString from = core::boundKey(oldCode, PartnerCodeWidth);
    q.addBindValue(to);
    q.addBindValue(from);
    q.addBindValue(to);
    q.addBindValue(from);
    if (!q.exec())
        return partnerStatementFailure(q, sql);
    return {};
}

QList<QStringList> partnerCodeFileFields(const QStringList &lines, const QString &separator)
{
    // One entry for each line, none dropped, so that an index plus one is the line number the
    // messages show.
    QList<QStringList> fields;
    for (const QString &line : lines)
        fields << core::SplitQuoted(core::trimBlanks(line), separator);
    return fields;
}

// The names must match exactly, in upper case. Further fields after the two are allowed here;
// readPartnerCodeFile has already passed over such lines, while partnerCodeFilePairs has not.
bool isPartnerCodeHeader(const QStringList &fields)
{
    return fields.size() >= 2 && fields.at(0) == u"POLJE1"_s && fields.at(1) == u"POLJE2"_s;
}

core::Result<QStringList> readPartnerCodeLines(const QString &path)
{
    QStringList lines;
    // An empty path, a missing file and a failed read all give the same message, with the path as
    // the detail.
    if (path.isEmpty() || !QFile::exists(path) || !core::readLineFile(path, lines))
        return core::Failure{u"Tekst datoteka ne postoji!"_s, path, 0, 48};
    return lines;
}

} // namespace

std::span<const PartnerCodeColumn> partnerCodeColumns()
{
    return kPartnerCodeColumns;
}

const QList<QStringList> &partnerCodeTableGroups()
{
    // PART, DVPS, DAOT, DBIL, DUGO, DCZP, DRZP, DPSK, DKPR (with DZRN); the ledger and books of
    // the working year and FPGP of the year before; the trade, service and web tables.
    static const QList<QStringList> groups{
        {u"TABLE103"_s, u"TABLE118"_s, u"TABLE131"_s, u"TABLE167"_s, u"TABLE138"_s, u"TABLE141"_s,
         u"TABLE142"_s, u"TABLE147"_s, u"TABLE157"_s, u"TABLE162"_s},
        {u"TABLE202"_s, u"TABLE204"_s, u"TABLE208"_s, u"TABLE209"_s, u"TABLE210"_s, u"TABLE215"_s,
         u"TABLE218"_s, u"TABLE221"_s, u"TABLE225"_s, u"TABLE226"_s},
        {u"TABLE231"_s, u"TABLE232"_s, u"TABLE233"_s, u"TABLE234"_s, u"TABLE235"_s, u"TABLE236"_s,
         u"TABLE239"_s, u"TABLE240"_s, u"TABLE241"_s, u"TABLE242"_s, u"TABLE248"_s, u"TABLE258"_s,
         u"TABLE261"_s, u"TABLE262"_s, u"TABLE263"_s, u"TABLE264"_s, u"TABLE271"_s, u"TABLE275"_s,
         u"TABLE293"_s, u"TABLE295"_s, u"TABLE296"_s},
    };
    return groups;
}

core::Result<bool> partnerCodeExists(core::SyLibClsDataBase &db, const QString &code)
{
    core::SqlStatement q(db);
    const QString sql = u"SELECT PART_SIF FROM PART WHERE PART_SIF = ?"_s;
    if (!q.prepare(sql))
        return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s, q.errorText()};
    q.addBindValue(core::boundKey(code, PartnerCodeWidth));
    if (!q.exec())
        return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                             sql + u": "_s + q.errorText()};
    // A missing row is a normal answer, false; only a statement that cannot run is a failure.
    return q.next();
}

// Replaces the code in the other tables first, then looks whether the new code has a PART row and
// renames the old row if not. Each failure returns before the commit, so the replacements already
// made do not stay.
core::Result<PartnerCodeOutcome>
changePartnerCode(core::SyLibClsDataBase &db, const PartnerCodeChange &change,
                  const std::function<void(int step, const QString &table)> &progress)
{
    // A blank old code would match rows that have no partner at all and give them the new one; a
    // blank new code would strip the partner from its rows.
    if (change.oldCode.trimmed().isEmpty() || change.newCode.trimmed().isEmpty())
        return partnerChangeFailure(u"changePartnerCode: empty code"_s);
    if (partnerCodeTooLong(change.newCode))
        return core::Failure{PartnerCodeTooLong, u"changePartnerCode: "_s + change.newCode, 0, 48};
    QSqlDatabase &conn = db.Connection();
    // Whatever TRANSMOD says: a partner's change is whole or not at all.
    core::TransactionGuard transaction(conn);
    if (!transaction.isActive())
        return core::asSaveFailure(core::transactionStepFailure(conn, PartnerChangeFailed));
    PartnerCodeCatalogue catalogue(db);
    int step = 0;
    // The table and column are both taken from the row, since a column's prefix does not always
    // follow its table: the KPID rows name KPII columns.
    for (const PartnerCodeColumn &target : kPartnerCodeColumns) {
        ++step;
        const QString base = QString::fromUtf16(target.table);
        const QString column = QString::fromUtf16(target.column);
        // A table kept by year is worked through once for each name that perYearTableNames gives
        // for the year and the earlier years; the others have a single name.
        const QStringList tables =
            target.perYear ? core::perYearTableNames(base, change.year, change.earlierYears)
                           : QStringList{base};
        for (const QString &table : tables) {
            // Called before the catalogue check, so the caller also hears of tables that are then
            // passed over.
            if (progress)
                progress(std::min(step, PartnerCodeSteps), table);
            // Found in the catalogue first: a failing statement would end the transaction on
            // the server.
            if (!catalogue.holds(table, column))
                continue;
            if (const core::Status done =
                    replacePartnerCode(db, table, column, change.oldCode, change.newCode);
                !done)
                return done.failure();
        }
    }
    // This must be asked before the rename, after which the new code would be found every time. A
    // failure gets the text of the code change and keeps only the detail of the lookup.
    const core::Result<bool> merge = partnerCodeExists(db, change.newCode);
    if (!merge)
        return partnerChangeFailure(merge.failure().detail);
    // With a row for the new code already there, PART is left as it is: the old row stays, and
    // only the other tables now point to the new code.
    if (!merge.value()) {
        if (progress)
            progress(std::min(step, PartnerCodeSteps), u"PART"_s);
        if (const core::Status renamed = renamePartnerRow(db, change.oldCode, change.newCode);
            !renamed)
            return renamed.failure();
    }
    if (!transaction.commit())
        return core::asSaveFailure(core::transactionStepFailure(conn, PartnerChangeFailed));
    return merge.value() ? PartnerCodeOutcome::Merged : PartnerCodeOutcome::Renamed;
}

QString partnerCodeChangedText(const QString &oldCode, const QString &newCode)
{
    return u"Šifra partnera "_s + core::rightTrimmed(oldCode) + u" promjenjena u "_s +
           core::rightTrimmed(newCode);
}

// Reads the file for display and checking: each line with two fields becomes an entry, and its
// faults go into the entry's control text instead of ending the read. An empty line, a first line
// without exactly two fields or a failing query ends it with a failure.
core::Result<QList<PartnerCodeLine>>
readPartnerCodeFile(core::SyLibClsDataBase &db, const QString &path, const QString &separator)
{
    const core::Result<QStringList> lines = readPartnerCodeLines(path);
    if (!lines)
        return lines.failure();
    const QList<QStringList> fields = partnerCodeFileFields(lines.value(), separator);
    QList<PartnerCodeLine> list;
    bool first = true;
    // The final line break ends the last line (it gives no line); any empty line is a fault.
    for (qsizetype at = 0; at < fields.size(); ++at) {
        const QStringList &line = fields.at(at);
        if (line.isEmpty()) {
            return core::Failure{u"Datoteka sadrži prazan red (red "_s + QString::number(at + 1) +
                                     u")!"_s,
                                 path, 0, 48};
        }
        // True for the first line only. A wrong number of fields there fails the whole file, while
        // on a later line it just leaves that line out of the list.
        const bool wasFirst = std::exchange(first, false);
        if (line.size() != 2) {
            if (wasFirst)
                return core::Failure{u"Prva linija datoteke mora sadržavati nazive polja tabele!"_s,
                                     path, 0, 48};
            continue;
        }
        // The shown code starts as the file has it and is replaced below by the spelling stored in
        // PART when the partner is found.
        PartnerCodeLine entry{line.at(0), line.at(1), line.at(0), QString(), false};
        core::SqlStatement q(db);
        if (!q.prepare(u"SELECT PART_SIF FROM PART WHERE PART_SIF = ? ORDER BY PART_SIF"_s))
            return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s, q.errorText()};
        q.addBindValue(core::boundKey(entry.oldCode, PartnerCodeWidth));
        if (!q.exec())
            return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s, q.errorText()};
        const bool found = q.next();
        if (found)
            entry.shown = q.value(0).toString();
        // A header line is listed but not checked, as its field names are no partner codes.
        if (isPartnerCodeHeader(line)) {
            entry.header = true;
        } else {
            if (!found)
                entry.control =
                    u"GREŠKA - stara šifra partnera nije pronađen u datoteci partnera"_s;
            // Appended, not assigned, so a line with an unknown old code and a bad new code shows
            // both faults.
            if (entry.newCode.isEmpty())
                entry.control += u"GREŠKA - nova šifra partnera nepoznata"_s;
            else if (partnerCodeTooLong(entry.newCode))
                entry.control += PartnerCodeTooLong;
        }
        list.append(entry);
    }
    return list;
}

// Gives the pairs to run, in file order and without asking whether the old codes exist. Lines of
// 2, 2 and 1 fields give two pairs and then a stop entry that names row 3; nothing after it is
// read.
core::Result<QList<PartnerCodeLine>> partnerCodeFilePairs(const QString &path,
                                                          const QString &separator)
{
    const core::Result<QStringList> lines = readPartnerCodeLines(path);
    if (!lines)
        return lines.failure();
    QList<PartnerCodeLine> pairs;
    const QList<QStringList> fields = partnerCodeFileFields(lines.value(), separator);
    for (qsizetype at = 0; at < fields.size(); ++at) {
        const QStringList &line = fields.at(at);
        // Only too few fields stop the list; fields beyond the second are ignored. The pairs
        // collected before the stop entry stay in the list.
        if (line.size() < 2) {
            PartnerCodeLine stop;
            stop.control = u"Red "_s + QString::number(at + 1) +
                           u" datoteke nema stare i nove šifre partnera!"_s;
            stop.stops = true;
            pairs.append(stop);
            break;
        }
        // A header is passed over on whatever line it stands, and so is a line without a new code,
        // which gives no entry and no message here.
        if (isPartnerCodeHeader(line) || line.at(1).isEmpty())
            continue;
        PartnerCodeLine pair{line.at(0), line.at(1), line.at(0), QString(), false};
        // Never run, lest it be cut to another partner's code; the run counts it as failed.
        if (partnerCodeTooLong(pair.newCode))
            pair.control = PartnerCodeTooLong;
        pairs.append(pair);
    }
    return pairs;
}

} // namespace zorvu::partners
