#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::report {
class ReportDocument;
}

// The partner analytic card: every ledger line of one partner on an account of one year, on
// screen (`kd_p_akp`: the lines of a period with their totals) and in print (`kd_i_akp`: a
// block per account with the turnover before the period, the lines with their running balance
// and the period's and total rows). Nothing here writes to the company database.
namespace zorvu::partners {

// --- Criteria both windows share -----------------------------------------------------------

// The partner's name (PART_NAZ) for the criteria; empty when the code is not found. Bound.
QString cardPartnerName(core::SyLibClsDataBase &db, const QString &partner);
// The account's name in `chartTable`, only for an account kept by partner (FKON_ANA 1);
// empty for any other or one not found. Bound.
QString cardAccountName(core::SyLibClsDataBase &db, const QString &chartTable,
                        const QString &account);

// --- The card on screen ----------------------------------------------------------------------

struct PartnerCardQuery
{
    int year = 0;
    QString partner{};
    QString account{};
    QDate from{};
    QDate to{};
};

// The checks of "&Prikaži" in their order, before anything is read: the year's ledger table
// (the working year needs none; "Tabela prometa FPGP<year> nije pronađena u bazi podataka!"),
// the partner ("Šifra partnera mora biti popunjena!"), the account ("Broj konta mora biti
// popunjen!") and both dates ("Datum mora biti popunjen!"). Fields: "tdbt_krit_par",
// "tdbt_krit_kon", "tdbd_krit_raz_od", "tdbd_krit_raz_do".
core::Validation validatePartnerCardQuery(core::SyLibClsDataBase &db, int workingYear,
                                          const PartnerCardQuery &query);

// Declares the work set TmpRs991 (the card's lines as the grid shows them; the dates as date
// values, so a sort orders them by day) and opens it empty. False with the set's error.
bool openPartnerCardWorkSet(core::Recordset &set);

struct PartnerCardTotals
{
    core::Money debit{};
    core::Money credit{};
};

// Reads the lines of FPGP<year> of the partner on the account from the from date to the to
// date (a date from after the date to gives none), in date order, every value bound, and
// appends them to `set` (open and empty). Returns the debit and credit totals; fails with a
// Croatian text when the lines cannot be read or written to the set, or a total does not fit.
core::Result<PartnerCardTotals> readPartnerCardLines(core::SyLibClsDataBase &db,
                                                     const PartnerCardQuery &query,
                                                     core::Recordset &set);

// The footers under "Duguje" and "Potražuje": each total, a line break and its side of the
// balance (the analytic card's split: the debit side holds the difference when the debit
// total is at least as large), all "###,###,##0.00". Nothing when a difference does not fit.
struct PartnerCardFooters
{
    QString debit{};
    QString credit{};
};
std::optional<PartnerCardFooters> partnerCardFooters(const PartnerCardTotals &totals);

// --- The printed card ------------------------------------------------------------------------

// The amounts the card prints: the position in "Domicilni ili devizni iznosi:".
enum class CardAmounts { Home = 0, Foreign = 1, Both = 2 };

struct PartnerCardCriteria
{
    int year = 0;
    QString partner{};
    QString account{};
    bool allAccounts = false; // "Sve": every account the partner has lines on
    QDate from{};
    QDate to{};
    CardAmounts amounts = CardAmounts::Home;
};

// The checks of "&U redu" in their order: the year's ledger table (field "tdbt_krit_par"), the
// partner code and, unless every account is asked for, the account number against their
// registers (the checks show their own messages, so the problem's message is empty; fields
// "tdbt_krit_par" and "tdbt_krit_kon"), and both dates ("Datum mora biti popunjen!").
core::Validation validatePartnerCardPrint(core::SyLibClsDataBase &db, int workingYear,
                                          const PartnerCardCriteria &criteria);

// How the card is drawn beside its criteria.
struct PartnerCardLook
{
    QString header{};       // the page header (the list prints' shared one)
    QString footer{};       // the page footer
    QString homeCurrency{}; // the home currency of the selected year, under the home captions
    QString chartTable{};   // the chart of accounts of the selected year, for account names
};

// What the card reports to its window: after every printed line, where the window lets input
// through; false ends the card at once.
struct PartnerCardHooks
{
    std::function<bool()> keepGoing{};
};

struct PartnerCardOutcome
{
    int blocks = 0;       // blocks begun
    int lines = 0;        // ledger lines read into the blocks
    bool stopped = false; // ended by keepGoing
};

// The top of every page: the title ("Analitička kartica partnera", the amounts' note, the
// period), an empty line and, from page 2 on, the column header with "MT" and "Kom". The
// border, font size and weight in force come back.
void PrintPageHeader(report::ReportDocument &doc, const PartnerCardCriteria &criteria,
                     const PartnerCardLook &look);

// The body: the partner's lines of FPGP<year> from 1 January of the from date's year up to the
// to date (on the account, or every account), one statement with every value bound, read and
// printed in order; per partner and account a block with the partner and account tables, the
// column header, the turnover before the period, each line of the period with its running
// balance (rounded half to even to two places), and the period's and total rows. Stops at once
// when `keepGoing` says so. Fails with a Croatian text when the lines cannot be read or a sum
// does not fit; what was printed by then stays in the document.
core::Result<PartnerCardOutcome> PrintCardBlocks(report::ReportDocument &doc,
                                                 core::SyLibClsDataBase &db,
                                                 const PartnerCardCriteria &criteria,
                                                 const PartnerCardLook &look,
                                                 const PartnerCardHooks &hooks = {});

// The whole document in `doc`: the page set-up (portrait for home or foreign amounts, landscape
// for both; text at 10 points, the header and footer of `look`), the page header on every page
// and the body between the start and the end of the document, which ends also when the body
// fails or stops. The body's outcome.
core::Result<PartnerCardOutcome> BuildDocument(report::ReportDocument &doc,
                                               core::SyLibClsDataBase &db,
                                               const PartnerCardCriteria &criteria,
                                               const PartnerCardLook &look,
                                               const PartnerCardHooks &hooks = {});

} // namespace zorvu::partners
