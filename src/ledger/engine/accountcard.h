#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>

#include <functional>
#include <utility>
#include <optional>
#include <vector>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::report {
class ReportDocument;
}

namespace zorvu::ledger {

// The screen card and the printed card share one rule and differ in two points: the print
// reads only from 1 January of the from date's year and looks each document kind up on its
// own, and its balance pair fills both sides when the two sums are equal in size.
enum class AccountCardUse { Screen, Print };

struct AccountCardCriteria
{
    int year = 0;
    QString account{};
    int analyticsKind = 0; // FKON_ANA of the account: 0 or less none, 1 partners, 2+ FANS
    // One analytic code, or every code (the print's "Sve"); ignored without analytics.
    std::optional<QString> analytic{};
    QDate from{};
    QDate to{};
    bool foreign = false; // FPGP_DDUG/FPGP_DPOT in place of FPGP_DUG/FPGP_POT
    AccountCardUse use = AccountCardUse::Screen;
};

struct BalancePair
{
    core::Money debit{};
    core::Money credit{};
};

// Screen: debit side D - P when |D| >= |P|, else 0; credit side P - D when |D| < |P|.
// Print: the credit side is filled whenever |P| >= |D|, so equal sizes fill both.
// Nothing when the difference does not fit.
std::optional<BalancePair> accountCardBalance(core::Money debit, core::Money credit,
                                              AccountCardUse use);

struct AccountCardLine
{
    QDate date{};
    QString kind{};
    int number = 0;
    int position = 0;
    int postingKind = 0;
    QString account{};
    QString analytic{};
    QString costCentre{};
    QString commercialist{};
    QString invoice{};
    QDate invoiceDate{};
    QDate dueDate{};
    QString trg{};
    QString text{};
    core::Money debit{};
    core::Money credit{};
    BalancePair balance{}; // of the running sums after this line
};

// A summary row: its label, the two sums and their balance pair.
struct AccountCardSum
{
    QString label{};
    core::Money debit{};
    core::Money credit{};
    BalancePair balance{};
};

struct AccountCard
{
    bool anyLine = false; // a line was read at all (lines before the period included)
    // "Početno stanje:" when opening lines came before the period, then "Promet(...):" when
    // other lines did.
    std::vector<AccountCardSum> summaries{};
    std::vector<AccountCardLine> lines{}; // the period's lines, running balance after each
    // The footer and the closing summary: the opening sums (opening kinds inside the period
    // too), the earlier turnover only when there was some, the period, and "Ukupno:".
    std::vector<AccountCardSum> closing{};
};

// The from and to dates for a chosen year: the business year's own for the working year,
// else its day and month in the chosen year, the end a year later when the business year
// runs across two calendar years.
std::pair<QDate, QDate> accountCardYearPeriod(int chosenYear, int workingYear,
                                              const QDate &businessStart, const QDate &businessEnd);

// The period kinds of the card prints for a year: "Od/Do", then "01/<year>" to "12/<year>".
QStringList accountCardPeriodKinds(int year);
// The period of month entry `month` (1 to 12) of `year`: its 1st to its last day.
std::pair<QDate, QDate> accountCardMonthPeriod(int year, int month);

// "Promet(01.01.2024-29.02.2024):".
QString accountCardTurnoverLabel(const QDate &from, const QDate &to);

// Reads the lines of FPGP<year> on the account (and code) up to the to date in date order
// and builds the card. Every code and date is bound. Fails with a Croatian text when the
// lines cannot be read or a sum does not fit.
core::Result<AccountCard> BuildAccountCard(core::SyLibClsDataBase &db,
                                           const AccountCardCriteria &criteria);

// The criteria checks in their order, before any line is read: the year's ledger table
// (the working year needs none), the account, the analytic code (empty with `oneCodeWanted`:
// "Analitička šifra mora biti popunjena!"; else the code checks with their own messages,
// which leave the problem's message empty) and both dates. Fields: "tdbt_krit_kon",
// "tdbt_krit_ans", "tdbd_krit_raz_od", "tdbd_krit_raz_do".
core::Validation validateAccountCard(core::SyLibClsDataBase &db, int workingYear,
                                     const AccountCardCriteria &criteria, bool oneCodeWanted);

// The account as the criteria look it up in the chart `chartTable`.
struct CardAccount
{
    QString name{};
    int type = 0;
    int analyticsKind = 0;
    int foreign = 0; // FKON_DEV
};
std::optional<CardAccount> lookUpCardAccount(core::SyLibClsDataBase &db, const QString &chartTable,
                                             const QString &account);

// A partner (kind 1) or a FANS code (kind 2 and above) with what the print's heading shows.
struct CardAnalytic
{
    QString name{};
    QString street{};
    QString country{};
    QString postcode{};
    QString place{};
    QString oib{};
    QString vatId{};
};
std::optional<CardAnalytic> lookUpCardAnalytic(core::SyLibClsDataBase &db, int kind,
                                               const QString &code);
// "HR-10000 Zagreb, Ilica 1" and "OIB: 69435151530 PDVID: HR69435151530", parts trimmed.
QString cardAddress(const CardAnalytic &partner);
QString cardTaxNumbers(const CardAnalytic &partner);

// --- Screen work set ---------------------------------------------------------------------

// Declares and opens the in-memory work set TmpRs991 (the fields of the card's grid).
bool openAccountCardWorkSet(core::Recordset &set);
// Appends the summary rows and the lines; false with the set's error when a row fails.
bool fillAccountCardWorkSet(core::Recordset &set, const AccountCard &card);

// --- Print -------------------------------------------------------------------------------

struct AccountCardHeading
{
    QString account{};
    QString accountName{};
    int analyticsKind = 0;
    bool allCodes = false; // "Sve"
    QString code{};
    CardAnalytic analytic{};
    QDate from{};
    QDate to{};
    bool foreign = false;
    QString homeCurrency{}; // under the amount titles with home amounts
};

// One worksheet row of the 17 columns; a summary row has only its label and amounts.
struct AccountCardSheetRow
{
    QStringList texts{}; // the 13 text columns
    core::Money debit{};
    core::Money credit{};
    BalancePair balance{};
};
QStringList accountCardSheetColumns();

// Prints the card's body: the heading on every page, the summary rows, each line (its sheet
// row to `sheet` when given) until the document is aborted, then the closing summary unless
// it was. A card without any line prints nothing. Returns the sheet rows in order.
std::vector<AccountCardSheetRow> PrintAccountCard(report::ReportDocument &doc,
                                                  const AccountCard &card,
                                                  const AccountCardHeading &heading,
                                                  const std::function<void()> &afterLine = {});

// Writes the sheet REPORT (17 columns, texts as text, amounts as numbers with two decimals)
// to `path` as the list prints' work file. The failure carries a log detail only.
core::Status WriteAccountCardWorkbook(const QString &path,
                                      const std::vector<AccountCardSheetRow> &rows);

} // namespace zorvu::ledger
