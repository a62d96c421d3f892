/*
 * Names, checks, prints, imports and renumbers the accounts of a chart-of-accounts table. The
 * statements here are built from table names joined as text and account numbers passed as bound
 * values, so names that come from a caller are matched against a pattern first. Numbers used as
 * keys are brought to AccountNumberWidth, since a shorter one has to equal the padded form in the
 * table. Printing takes the recordset that openChartSelection fills and hands it to
 * buildChartPrint. The import and the number change each do their writes under one
 * TransactionGuard and commit as the last step, so an early return leaves nothing committed.
 */
#include "chartofaccounts.h"

#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>

#include <codelists/engine/codechecks.h>

#include <common/engine/recordhelpers.h>
#include <common/engine/xlsxreader.h>

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/textfiles.h>
#include <core/engine/transactionguard.h>

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

// Table names reach statements as text: only the program's own names pass.
bool isChartTableName(const QString &name)
{
    // Four capital letters and up to four digits: "FKON" and "FPGP2024" pass, "fkon" and
    // "FKON20245" do not. The ledger lines table is checked with the same pattern.
    static const QRegularExpression pattern(u"^[A-Z]{4}[0-9]{0,4}$"_s);
    return pattern.match(name).hasMatch();
}

core::Failure chartTableFailure(const QString &name)
{
    return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                         u"chart of accounts: table name "_s + name};
}

QString accountStamp()
{
    // Local time as 14 digits of fixed width, so stamps compared as text sort by time.
    return QDateTime::currentDateTime().toString(u"yyyyMMddHHmmss"_s);
}

core::Result<bool> chartHolds(core::SyLibClsDataBase &db, const QString &chartTable,
                              const QString &number)
{
    if (!isChartTableName(chartTable))
        return chartTableFailure(chartTable);
    core::SqlStatement q(db);
    if (!q.prepare(u"SELECT FKON_SIF FROM "_s + chartTable + u" WHERE FKON_SIF = ?"_s))
        return q.failure(u"Otvaranje baze podataka nije uspjelo!"_s);
    // The key is padded to the column width; "1200" is looked up as "1200" and four blanks.
    q.addBindValue(core::boundKey(number, AccountNumberWidth));
    if (!q.exec())
        return q.failure(u"Otvaranje baze podataka nije uspjelo!"_s);
    return q.next();
}

core::FieldProblem accountProblem(const QString &field, const QString &message, int style = 48)
{
    return {field, message, style};
}

} // namespace

QString chartTableName(const core::FkonSettings &company, const QString &year)
{
    return u"FKON"_s + core::GetFkonSuffix(year, company);
}

QString currentChartTableName()
{
    // Without running services there are no settings to read, so the plain name is used. Without
    // an open company the year stays empty and goes into the settings like that.
    if (!core::AppServices::exists())
        return u"FKON"_s;
    const core::AppServices &app = core::app();
    const QString year = app.CurrentCompany ? app.CurrentCompany->CompanyGod : QString();
    return chartTableName({year, app.settings.ScfgFinfkon16});
}

QString chartCaption(const QString &chartTable)
{
    // Any name other than exactly "FKON" is shown in full: "FKON24" gives "Kontni plan(FKON24)".
    return chartTable == u"FKON"_s ? u"Kontni plan"_s : u"Kontni plan("_s + chartTable + u')';
}

bool isSyntheticAccount(const QString &number)
{
    // Blanks do not count here, unlike in validateAccount: "120" with a trailing blank is three
    // characters long and synthetic, while the editor's check sees four. An empty number is not
    // synthetic.
    const qsizetype length = number.trimmed().size();
    return length >= 1 && length <= 3;
}

// Returns at the first problem, so the order of the checks decides which field the user is sent
// to. The look-up in the database comes last and runs only for an added account whose other fields
// have passed.
core::Validation validateAccount(core::SyLibClsDataBase &db, const QString &chartTable,
                                 const AccountEntry &entry)
{
    if (entry.number.isEmpty())
        return accountProblem(u"FKON_SIF"_s, u"Broj konta mora biti popunjen?"_s);
    if (entry.name.isEmpty())
        return accountProblem(u"FKON_NAZ"_s, u"Naziv konta mora biti popunjen!"_s);
    if (entry.type < 0)
        return accountProblem(u"FKON_TIP"_s, u"Tip konta mora biti definiran?"_s);
    // The number as typed decides the type, blanks included.
    if (entry.number.size() < 4 && entry.type == 1)
        return accountProblem(u"FKON_TIP"_s, u"Unešeni konto je sintetički konto!"_s);
    // Type 0 is synthetic and type 1 analytic: "120" with type 1 was refused above, "1200" with
    // type 0 is refused here.
    if (entry.number.size() >= 4 && entry.type == 0)
        return accountProblem(u"FKON_TIP"_s, u"Unešeni konto je analitički konto!"_s);
    if (entry.postingSide < 0)
        return accountProblem(u"FKON_VRS"_s, u"Vrsta konta mora biti definirana?"_s);
    if (entry.analytics < 0)
        return accountProblem(u"FKON_ANA"_s, u"Vrsta analitike mora biti definirana?"_s);
    // The message stays empty because the currency check has already shown its own; a second text
    // would tell the user twice.
    if (entry.foreignCurrency && !codelists::sy_util::CheckCurrencyCode(entry.currency))
        return accountProblem(u"FKON_VAL"_s, QString());
    // The book's fields count only when the book is kept; otherwise positions of -1 in them are
    // accepted.
    if (entry.book) {
        if (entry.bookSide < 0)
            return accountProblem(u"FKON_KPIGKDUGPOT"_s,
                                  u"Dugovna ili potražna strana mora biti definirana?"_s);
        // A missing book kind is a problem only with the additional book. Without it
        // storedBookKind supplies book 1, so the two conditions have to change together.
        if (entry.bookKind < 0 && entry.additionalBook)
            return accountProblem(u"FKON_KPIKPIX"_s, u"Knjiga mora biti definirana?"_s);
        if (entry.receiptOrExpenditure < 0)
            return accountProblem(
                u"FKON_KPIKPIPRIIZD"_s,
                u"Dali je knjiženje primitak ili izdatak mora biti definirano?"_s);
        if (entry.paymentMethod < 0)
            return accountProblem(u"FKON_KPIKPINACPLA"_s, u"Način plaćanja mora biti definiran?"_s);
    }
    if (entry.adding) {
        // The result is tested twice: the first test asks whether the look-up worked, the second
        // whether the number was found. A failed look-up is reported on the number field and is
        // not taken as "free".
        const core::Result<bool> exists = chartHolds(db, chartTable, entry.number);
        if (!exists)
            return accountProblem(u"FKON_SIF"_s, exists.failure().userText);
        if (exists.value())
            return accountProblem(u"FKON_SIF"_s, u"Konto postoji u evidenciji!"_s, 64);
    }
    return std::nullopt;
}

int storedBookKind(const AccountEntry &entry)
{
    // Position 0 is stored as 1 and position 1 as 2, which leaves 0 free to mean no book. A chosen
    // position is stored even when the book flag is off.
    if (entry.bookKind >= 0)
        return entry.bookKind + 1;
    return entry.book && !entry.additionalBook ? 1 : 0;
}

core::Result<bool> accountHasTurnover(core::SyLibClsDataBase &db, const QString &linesTable,
                                      const QString &account)
{
    if (!isChartTableName(linesTable))
        return chartTableFailure(linesTable);
    core::SqlStatement q(db);
    // One row is enough to prove turnover, so the dialect's row limit is put at the end of the
    // statement.
    if (!q.prepare(u"SELECT FPGP_KON FROM "_s + linesTable + u" WHERE FPGP_KON = ?"_s +
                   db.dialect().topN(1)))
        return q.failure(u"Otvaranje baze podataka nije uspjelo!"_s);
    q.addBindValue(core::boundKey(account, AccountNumberWidth));
    if (!q.exec())
        return q.failure(u"Otvaranje baze podataka nije uspjelo!"_s);
    return q.next();
}

// --- Print ---------------------------------------------------------------------------------

core::Status openChartSelection(core::Recordset &rows, core::SyLibClsDataBase &db,
                                const QString &chartTable, const ChartPrintCriteria &criteria)
{
    if (!isChartTableName(chartTable))
        return chartTableFailure(chartTable);
    const core::SqlDialect &sql = db.dialect();
    const QString lower = criteria.lower.trimmed();
    const QString upper = criteria.upper.trimmed();
    QStringList conditions;
    QVariantList values;
    if (!criteria.includeInactive)
        conditions << u"(FKON_AKT IS NULL OR FKON_AKT <> 1)"_s;
    if (!lower.isEmpty()) {
        // Each bound is compared with only as many leading characters as it has. With bounds "12"
        // and "13", account 1399 is still selected, because its first two characters "13" are not
        // above the upper bound; a plain comparison would drop it.
        conditions << sql.left(u"FKON_SIF"_s, int(lower.size())) + u" >= ?"_s;
        values << lower;
    }
    if (!upper.isEmpty()) {
        conditions << sql.left(u"FKON_SIF"_s, int(upper.size())) + u" <= ?"_s;
        values << upper;
    }
    QString statement = u"SELECT * FROM "_s + chartTable;
    if (!conditions.isEmpty())
        statement += u" WHERE "_s + conditions.join(u" AND "_s);
    statement += u" ORDER BY FKON_SIF"_s;
    if (!rows.open(db, statement, values, core::LockType::ReadOnly))
        return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                             rows.lastError().description};
    return {};
}

namespace {

QString chartCell(const core::Recordset &rows, int row, const QString &field)
{
    // A null gives an empty text, and the blanks that pad stored numbers are cut off.
    // buildChartPrint relies on this, as it picks the row's look from the length of the number.
    const QVariant value = rows.valueAt(row, rows.fieldIndex(field));
    return value.isNull() ? QString() : value.toString().trimmed();
}

// The title and the column heading at the top of every page; later tables have no border.
void chartPageTop(report::ReportDocument &doc, bool groupColumn)
{
    doc.setFontSize(12);
    doc.paragraph(u"Kontni plan"_s);
    doc.setFontSize(10);
    doc.setTableBorder(report::ReportBorderBottom);
    // Without the group chart its heading has no room at all: it is left out.
    if (groupColumn)
        doc.addTableRow(u"<20%|<60%|<20%"_s, QString(), u"Broj konta|Opis konta|Konto(TIVALO)"_s);
    else
        doc.addTableRow(u"<20%|<80%"_s, QString(), u"Broj konta|Opis konta"_s);
    doc.setTableBorder(report::ReportBorderNone);
}

// How one account row is printed: blanks put before the number, font size, and bold or not.
struct ChartRowLook
{
    int indent = 0;
    double size = 7;
    bool bold = false;
};

ChartRowLook chartRowLook(qsizetype length)
{
    // The length of the number gives its level. "1" prints at size 10 and "12" at 9, both bold and
    // not indented; "120" is bold at 7 after 10 blanks; "1200" is plain at 7 after 18. An empty
    // number also falls to the default.
    switch (length) {
    case 1:
        return {0, 10, true};
    case 2:
        return {0, 9, true};
    case 3:
        return {10, 7, true};
    default:
        return {18, 7, false};
    }
}

} // namespace

void buildChartPrint(report::ReportDocument &doc, const core::Recordset &rows,
                     const ChartPrintCriteria &criteria, bool groupColumn,
                     const report::ReportCompany &company)
{
    Q_UNUSED(company)
    doc.setPaperSize(9);
    doc.setFontSize(10);
    doc.setHeader(report::MakeReportHeader(QString(), company));
    doc.setFooter(report::MakeReportFooter(QString()));
    // Connected before startDoc, so that a page begun there already gets the title and heading.
    // The handler captures the document by reference and is disconnected at the end; otherwise a
    // later run on the same document would print the heading twice.
    const QMetaObject::Connection top =
        QObject::connect(&doc, &report::ReportDocument::pageBegin, &doc,
                         [&doc, groupColumn] { chartPageTop(doc, groupColumn); });
    doc.startDoc();
    const int inactive = rows.fieldIndex(u"FKON_AKT"_s);
    QString lastClass;
    bool printed = false;
    for (int row = 0; row < rows.viewRowCount() && !doc.isAborted(); ++row) {
        // Repeats the filter of openChartSelection for rows that were opened with a wider
        // selection. A null flag reads as 0, so the account counts as active, as it does in the
        // statement.
        if (!criteria.includeInactive && rows.valueAt(row, inactive).toInt() == 1)
            continue;
        const QString number = chartCell(rows, row, u"FKON_SIF"_s);
        const QString accountClass = number.left(1);
        // The first digit is the class. For 0, 01, 010, 1 the break comes once, before 1. Rows
        // must arrive in number order, or a class would be broken up several times.
        if (accountClass != lastClass) {
            // No break before the first printed row, which would otherwise leave an empty page or
            // line at the top.
            if (printed) {
                if (criteria.classOnNewPage)
                    doc.newPage();
                else
                    doc.paragraph(u" "_s);
            }
            lastClass = accountClass;
        }
        const ChartRowLook look = chartRowLook(number.size());
        const QString text =
            QString(look.indent, u' ') + number + u" - "_s + chartCell(rows, row, u"FKON_NAZ"_s);
        doc.startTable();
        doc.setTableCell(report::ReportTableSetting::Rows, 0, 0, 1);
        doc.setTableCell(report::ReportTableSetting::Cols, 0, 0, groupColumn ? 3 : 2);
        doc.setTableCell(report::ReportTableSetting::ColWidth, 0, 1, u"20%"_s);
        doc.setTableCell(report::ReportTableSetting::ColWidth, 0, 2,
                         groupColumn ? u"60%"_s : u"80%"_s);
        if (groupColumn) {
            doc.setTableCell(report::ReportTableSetting::ColWidth, 0, 3, u"20%"_s);
            doc.setTableCell(report::ReportTableSetting::Text, 1, 3,
                             chartCell(rows, row, u"FKON_CISKTO"_s));
        }
        // Number and name are one text laid over the first two columns. The widths repeat those of
        // chartPageTop, so the group number stands under its heading; change both places together.
        doc.setTableCell(report::ReportTableSetting::ColSpan, 1, 1, 2);
        doc.setTableCell(report::ReportTableSetting::Text, 1, 1, text);
        doc.setTableCell(report::ReportTableSetting::Align, 0, 0, int(report::ReportAlignLeftTop));
        doc.setTableCell(report::ReportTableSetting::FontSize, 1, 0, look.size);
        doc.setTableCell(report::ReportTableSetting::FontBold, 1, 0, look.bold);
        doc.endTable();
        printed = true;
    }
    doc.endDoc();
    QObject::disconnect(top);
}

// --- Import of the published chart ----------------------------------------------------------

std::optional<QString> publishedAccountNumber(const QString &cell)
{
    QString number = cell;
    // Blanks inside the number go too: "12 00" becomes "1200". Any other character, a letter or a
    // dot, rejects the cell, which is how heading and text rows of the sheet drop out.
    number.remove(u' ');
    if (number.isEmpty())
        return std::nullopt;
    // Compared with '0' to '9' because QChar::isDigit would also accept the digits of other
    // scripts.
    for (const QChar c : std::as_const(number))
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return number;
}

QList<PublishedAccount> publishedAccounts(const common::XlsxSheet &sheet)
{
    QList<PublishedAccount> accounts;
    for (const QStringList &row : sheet.rows) {
        if (row.isEmpty())
            continue;
        // Numbers are kept at full length here; the cut to the column width and the removal of
        // repeats happen in replaceChartOfAccounts. A row with only column A gets an empty name.
        if (const std::optional<QString> number = publishedAccountNumber(row.at(0)))
            accounts.append({*number, row.size() > 1 ? row.at(1) : QString()});
    }
    return accounts;
}

core::Result<int> replaceChartOfAccounts(core::SyLibClsDataBase &db, const QString &chartTable,
                                         const common::XlsxSheet &sheet, const QString &user,
                                         const std::function<void(int percent)> &progress)
{
    if (!isChartTableName(chartTable))
        return chartTableFailure(chartTable);
    const auto failed = [](const QString &detail) {
        return core::Failure{u"Uvoz podataka nije uspio!"_s, detail};
    };
    // The guard must be active before the delete, or a failure further down could not bring the
    // old accounts back.
    core::TransactionGuard guard(db.Connection());
    if (!guard.isActive())
        return failed(u"replaceChartOfAccounts: no transaction"_s);
    core::SqlStatement clear(db);
    if (!clear.exec(db.dialect().deleteAll(chartTable)))
        return failed(clear.errorText());
    core::Recordset accounts;
    // The condition is false for every row: the recordset starts empty and serves only to add new
    // rows.
    if (!accounts.open(db, u"SELECT * FROM "_s + chartTable + u" WHERE 1 = 0"_s, {},
                       core::LockType::Optimistic))
        return failed(accounts.lastError().description);
    QSet<QString> added;
    const qsizetype total = sheet.rows.size();
    const QString stamp = accountStamp();
    for (qsizetype i = 0; i < total; ++i) {
        // Reported for skipped rows as well, so it ends at 100. With three rows it gives 33, 67
        // and 100; with no rows the loop does not run and nothing is divided by zero.
        if (progress)
            progress(int(std::nearbyint(double(i + 1) * 100.0 / double(total))));
        const QStringList &row = sheet.rows.at(i);
        const std::optional<QString> cell =
            row.isEmpty() ? std::nullopt : publishedAccountNumber(row.at(0));
        if (!cell)
            continue;
        // Cut before the check for repeats: 123456781 and 123456789 both become 12345678, and only
        // the first is added. Checked on the full number, the two would be written under the same
        // key.
        const QString number = cell->left(AccountNumberWidth);
        if (added.contains(number))
            continue;
        added.insert(number);
        // The chain stops at the first step that fails, and update stores the row only after every
        // field is set. InitRecordFields has to come before the values, as it prepares the fields
        // of the new row.
        const bool written =
            accounts.addNew() && common::sy_util::InitRecordFields(accounts) &&
            accounts.setValue(u"FKON_SIF"_s, number) &&
            accounts.setValue(u"FKON_NAZ"_s, (row.size() > 1 ? row.at(1) : QString()).left(250)) &&
            accounts.setValue(u"FKON_TIP"_s, number.size() >= 4 ? 1 : 0) &&
            accounts.setValue(u"FKON_VRS"_s, 0) &&
            accounts.setValue(u"FKON_ANA"_s, number == u"1200"_s || number == u"2200"_s ? 1 : 0) &&
            accounts.setValue(u"FKON_USR"_s, user.left(20)) &&
            accounts.setValue(u"FKON_TIMESTAMP"_s, stamp) && accounts.update();
        if (!written) {
            // The error text is read before the cancel so that it describes the failed write.
            const QString detail = accounts.lastError().description;
            accounts.cancelUpdate();
            return failed(detail);
        }
    }
    if (!guard.commit())
        return failed(u"replaceChartOfAccounts: commit failed"_s);
    return int(added.size());
}

// --- Account number change -------------------------------------------------------------------

namespace {

// The columns that hold account numbers, in the order they change; per-year tables carry the
// year in their name and change in earlier years too. The chart itself comes last, apart.
struct AccountColumn
{
    const char16_t *table;
    const char16_t *column;
    bool perYear;
};

// Each entry is one progress step, so FZKM with its two columns takes two. Nine entries make the
// chart step 10; adding one shifts that number for whoever shows the progress.
constexpr AccountColumn kAccountColumns[] = {
    {u"DFBL", u"DFBL_KON", false},  {u"FPGP", u"FPGP_KON", true},   {u"KPII", u"KPII_KON", true},
    {u"FZKM", u"FZKM_D_KON", true}, {u"FZKM", u"FZKM_K_KON", true}, {u"PFBL", u"PFBL_KON", true},
    {u"KZOK", u"KZOK_KON", true},   {u"KPOK", u"KPOK_KON", true},   {u"TOSK", u"TOSK_KON", false},
};

// Table and column become part of the statement text, so they must be fixed or already checked
// names. `error` must not be null and is written only on failure.
bool renameAccountIn(core::SyLibClsDataBase &db, const QString &table, const QString &column,
                     const QString &oldNumber, const QString &newNumber, QString *error)
{
    core::SqlStatement q(db);
    const bool ok = q.prepare(u"UPDATE "_s + table + u" SET "_s + column + u" = ? WHERE "_s +
                              column + u" = ?"_s);
    if (ok) {
        // Bound in the order of the question marks: the new number for SET, then the old one for
        // WHERE.
        q.addBindValue(newNumber);
        q.addBindValue(oldNumber);
    }
    if (ok && q.exec())
        return true;
    *error = table + u'.' + column + u": "_s + q.errorText();
    return false;
}

} // namespace

core::Status
changeAccountNumber(core::SyLibClsDataBase &db, const AccountNumberChange &change,
                    const std::function<void(int step, const QString &table)> &progress)
{
    // Both numbers are padded to the column width: the old one to match the stored keys, the new
    // one to be stored in the same form. That is why emptiness is tested on the trimmed text.
    const QString oldNumber = core::boundKey(change.oldNumber, AccountNumberWidth);
    const QString newNumber = core::boundKey(change.newNumber, AccountNumberWidth);
    if (oldNumber.trimmed().isEmpty() || newNumber.trimmed().isEmpty())
        return core::Failure{u"Broj konta mora biti popunjen!"_s,
                             u"changeAccountNumber: empty account number"_s};
    if (!isChartTableName(change.chartTable))
        return chartTableFailure(change.chartTable);
    const auto failed = [](const QString &detail) {
        return core::Failure{u"Promjena broja konta nije uspjela!"_s, detail, 0, 64};
    };
    core::TransactionGuard guard(db.Connection());
    if (!guard.isActive())
        return failed(u"changeAccountNumber: no transaction"_s);
    QString error;
    int step = 0;
    for (const AccountColumn &target : kAccountColumns) {
        ++step;
        const QString base = QString::fromUtf16(target.table);
        const QString column = QString::fromUtf16(target.column);
        const QStringList tables =
            target.perYear ? core::perYearTableNames(base, change.year, change.earlierYears)
                           : QStringList{base};
        for (const QString &table : tables) {
            // Called before the table is looked up, so tables that turn out not to exist are
            // reported too.
            if (progress)
                progress(step, table);
            // A year without its table is passed over, found in the catalogue so that no
            // failing statement breaks the transaction.
            if (!db.DatabaseTable_Exist(table))
                continue;
            if (!renameAccountIn(db, table, column, oldNumber, newNumber, &error))
                return failed(error);
        }
    }
    // Looked up inside the transaction. If the new number is already in the chart, renaming the
    // old row would give two rows with one number, so both rows stay and only the references move
    // to the new account.
    const core::Result<bool> present = chartHolds(db, change.chartTable, newNumber);
    if (!present)
        return failed(present.failure().detail);
    if (!present.value()) {
        if (progress)
            progress(++step, change.chartTable);
        if (!renameAccountIn(db, change.chartTable, u"FKON_SIF"_s, oldNumber, newNumber, &error))
            return failed(error);
    }
    if (!guard.commit())
        return failed(u"changeAccountNumber: commit failed"_s);
    return {};
}

QString listSeparator(const QString &choice)
{
    return choice == u"{Tab}"_s ? u"\t"_s : choice;
}

core::Result<QList<AccountNumberListLine>> readAccountNumberList(core::SyLibClsDataBase &db,
                                                                 const QString &chartTable,
                                                                 const QString &path,
                                                                 const QString &separator)
{
    if (!QFile::exists(path))
        return core::Failure{u"Tekst datoteka ne postoji!"_s, path};
    QStringList lines;
    // A file that exists but cannot be read gives the same message as a missing one.
    if (!core::readLineFile(path, lines))
        return core::Failure{u"Tekst datoteka ne postoji!"_s, path};
    QList<AccountNumberListLine> list;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList fields = core::SplitQuoted(core::trimBlanks(lines.at(i)), separator);
        // Only the first line is strict, since a wrong field count there points to a wrong file or
        // separator. Later lines with another count, blank ones included, are dropped without a
        // message.
        if (fields.size() != 2) {
            if (i == 0)
                return core::Failure{u"Prva linija datoteke mora sadržavati nazive polja tabele!"_s,
                                     path};
            continue;
        }
        // The shown number starts as the text from the file and is replaced by the stored one once
        // the account is found.
        AccountNumberListLine line{fields.at(0), fields.at(1), fields.at(0), QString(), false};
        core::Recordset found;
        if (!isChartTableName(chartTable))
            return chartTableFailure(chartTable);
        if (!found.open(db, u"SELECT FKON_SIF FROM "_s + chartTable + u" WHERE FKON_SIF = ?"_s,
                        {core::boundKey(line.oldNumber, AccountNumberWidth)},
                        core::LockType::ReadOnly))
            return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                                 found.lastError().description};
        if (found.recordCount() > 0 && found.moveFirst()) {
            line.found = true;
            line.shown = found.text(u"FKON_SIF"_s);
        } else {
            line.control = u"GREŠKA - stara šifra nije pronađen u datoteci"_s;
        }
        // Appended, not assigned: a line with an unknown old number and a blank new one carries
        // both messages. Such lines stay in the list, so a caller has to look at `found` and
        // `control`.
        if (line.newNumber.trimmed().isEmpty())
            line.control += u"GREŠKA - nova šifra nepoznata"_s;
        list.append(line);
    }
    return list;
}

} // namespace zorvu::ledger
