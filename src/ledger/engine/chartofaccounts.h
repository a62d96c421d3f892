#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/identifiers.h>
#include <core/engine/result.h>

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::common {
struct XlsxSheet;
}

namespace zorvu::report {
class ReportDocument;
struct ReportCompany;
} // namespace zorvu::report

namespace zorvu::ledger {

// Width of FKON_SIF: account numbers are bound cut or padded to it.
inline constexpr int AccountNumberWidth = 8;

// The chart-of-accounts table of a year (empty: the working year): "FKON" and the suffix of
// core::GetFkonSuffix.
QString chartTableName(const core::FkonSettings &company, const QString &year = QString());
// The same for the open company and its settings.
QString currentChartTableName();
// The register's caption: "Kontni plan", with "(FKON<suffix>)" right after it when the
// table carries a suffix.
QString chartCaption(const QString &chartTable);

// Numbers of 1 to 3 characters (trimmed) are synthetic accounts (class, group, synthetic),
// longer ones analytic.
bool isSyntheticAccount(const QString &number);

// The typed account of the editor; positions of the drop-downs, -1 where none is chosen.
struct AccountEntry
{
    bool adding = false; // add or copy: the number must not exist yet
    QString number{};
    QString name{};
    int type = -1;
    int postingSide = -1;
    int analytics = -1;
    bool foreignCurrency = false;
    QString currency{};
    bool book = false; // the receipts-and-expenditure book
    int bookSide = -1;
    int bookKind = -1;
    int receiptOrExpenditure = -1;
    int paymentMethod = -1;
    bool additionalBook = false; // the company keeps the additional book (DcfgKpiKpid)
};

// The editor's checks in their order, the first failing field (a FKON_ field name, or the
// control name of a drop-down) with its message. The currency check shows its own message
// (codelists::sy_util::CheckCurrencyCode) and gives the field with an empty text. A book
// without a chosen book kind passes when the company keeps no additional book: it is then
// stored as book 1 (storedBookKind). The duplicate look-up of a new number reads `chartTable`.
core::Validation validateAccount(core::SyLibClsDataBase &db, const QString &chartTable,
                                 const AccountEntry &entry);
// FKON_KPIKPIX as stored: the chosen position + 1; book 1 when the book is kept without a
// chosen kind and the company has no additional book; 0 otherwise.
int storedBookKind(const AccountEntry &entry);

// True when the chart of accounts `chartTable` holds the account (padded to its width).
core::Result<bool> chartHolds(core::SyLibClsDataBase &db, const QString &chartTable,
                              const QString &number);

// True when the ledger lines `linesTable` hold a line on `account`; a delete is refused then.
core::Result<bool> accountHasTurnover(core::SyLibClsDataBase &db, const QString &linesTable,
                                      const QString &account);

// --- Print ---------------------------------------------------------------------------------

struct ChartPrintCriteria
{
    QString lower{}; // each bound compares with as many leading characters as it has
    QString upper{};
    bool classOnNewPage = true;
    bool includeInactive = true;
};

// Opens the accounts the criteria select, in number order, read only; empty bounds do not
// limit. The bounds are bound values, so any text (an apostrophe too) only selects.
core::Status openChartSelection(core::Recordset &rows, core::SyLibClsDataBase &db,
                                const QString &chartTable, const ChartPrintCriteria &criteria);
// The printed chart (report "IZV100162"): the title and the column heading on every page,
// one row per account with the class breaks; `groupColumn` (customer profile 26) shows the
// group-chart number as a third column. Inactive rows are left out unless included.
void buildChartPrint(report::ReportDocument &doc, const core::Recordset &rows,
                     const ChartPrintCriteria &criteria, bool groupColumn,
                     const report::ReportCompany &company);

// --- Import of the published chart ----------------------------------------------------------

struct PublishedAccount
{
    QString number{}; // column A without blanks
    QString name{};   // column B
};

// Column A as an account number: without blanks, digits only; nothing otherwise.
std::optional<QString> publishedAccountNumber(const QString &cell);
// The usable rows of the sheet in its order (duplicates kept, as the preview lists them).
QList<PublishedAccount> publishedAccounts(const common::XlsxSheet &sheet);
// Replaces every account of `chartTable` by the sheet's accounts in one transaction: the
// number cut to 8, the name to 250, type by length, analytics 1 for 1200 and 2200, postings
// all, the user and the time stamp, the rest empty; a repeated number keeps its first row.
// `progress` gets the percentage of sheet rows done. On a failure nothing changes. The
// number of accounts added.
core::Result<int> replaceChartOfAccounts(core::SyLibClsDataBase &db, const QString &chartTable,
                                         const common::XlsxSheet &sheet, const QString &user,
                                         const std::function<void(int percent)> &progress = {});

// --- Account number change -------------------------------------------------------------------

struct AccountNumberChange
{
    QString oldNumber{};
    QString newNumber{};
    int year = 0;         // the business year of the per-year tables
    int earlierYears = 0; // the per-year tables of this many years before change too
    QString chartTable{};
};

// Puts the new number in place of the old one in every table that holds account numbers
// (cash desks, ledger lines, the receipts-and-expenditure book, compensations, cash slips,
// interest calculations and their lines, fixed assets), the earlier years' tables where they
// exist, and renames the chart's row when the new number is not in the chart yet. One
// transaction: any failing statement undoes all and fails with "Promjena broja konta nije
// uspjela!". An empty number fails with "Broj konta mora biti popunjen!" and writes nothing.
// `progress` gets the step (1 to 10) and the table it works on.
core::Status
changeAccountNumber(core::SyLibClsDataBase &db, const AccountNumberChange &change,
                    const std::function<void(int step, const QString &table)> &progress = {});

// One line of an account-number list as the dialog lists it.
struct AccountNumberListLine
{
    QString oldNumber{}; // as in the file
    QString newNumber{};
    QString shown{};   // the number as stored in the chart, else as in the file
    QString control{}; // the "Kontrola" texts
    bool found = false;
};

// The separator of a list as chosen: "{Tab}" stands for the tab character.
QString listSeparator(const QString &choice);
// Reads a list file (Windows-1250): each line split with core::SplitQuoted; the first line
// must give two fields, else "Prva linija datoteke mora sadržavati nazive polja tabele!";
// later lines of another count are left out. A missing file fails with "Tekst datoteka ne
// postoji!".
core::Result<QList<AccountNumberListLine>> readAccountNumberList(core::SyLibClsDataBase &db,
                                                                 const QString &chartTable,
                                                                 const QString &path,
                                                                 const QString &separator);

} // namespace zorvu::ledger
