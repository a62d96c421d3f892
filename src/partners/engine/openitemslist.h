#pragma once

#include "balancesplit.h"

#include <company/engine/companylistprint.h>

#include <ledger/engine/openitems.h>

#include <core/engine/fieldproblem.h>
#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::report {
class ReportDocument;
}

// The open-items list of partners ("Otvorene stavke partnera - ispis", report IZV100364): the
// partners and accounts a run covers, the run over them with the shared open-items
// calculation, the printed list with its three levels of totals and the list's workbook copy.
// Nothing here writes to the company database.
namespace zorvu::partners {

// The amounts the list shows: the position in "Domicilni ili devizni iznosi:".
enum class OpenItemsAmounts { Home = 0, Foreign = 1, Both = 2 };

// What the list is asked for, as its criteria hold it.
struct OpenItemsListCriteria
{
    bool partnerRange = false; // "Od/Do"; otherwise every partner ("Sve")
    QString partnerFrom{};
    QString partnerTo{};
    bool accountRange = true; // "Od/Do"; otherwise every account kept by partner ("Sve")
    QString accountFrom{};
    QString accountTo{};
    QDate asOf{};                 // "Na dan:"
    int openDueMode = 1;          // 1 "Otvorene stavke", 2 "Dospjele stavke"
    int itemKind = 1;             // 1 "Sve stavke", 2 "Samo računi"
    std::optional<QDate> dueBy{}; // only while it is offered (due items): later items drop
    OpenItemsAmounts amounts = OpenItemsAmounts::Home;
    bool vatFilter = false;
    int vatStatus = -1; // PART_VRN; -1 when no entry is chosen, which selects no partner
    QString vatText{};  // the entry's text, for the criteria block
    bool groupFilter = false;
    QString group{}; // PART_GRU; empty selects the partners without a group
    bool kindFilter = false;
    QString documentKind{}; // FOST_ISP; empty for "<Sve>"
    bool partnerPerPage = false;
    bool landscape = false; // "Vodoravno"
    bool invoicePeriod = false;
    QDate invoiceFrom{};
    QDate invoiceTo{};
    bool sortByName = false; // "Naziv partnera", else by code

    // More than one account can occur ("Sve", or a range of two different accounts): the
    // list then heads and subtotals each account.
    bool manyAccounts() const;
    // The list for both amounts is always landscape.
    bool printsLandscape() const;
};

// The checks before a run, in their order: the partner range's codes and the account range's
// numbers (each check shows its own message, the problem's message is then empty; the field
// is the input's name), the as-of date ("Datum mora biti popunjen!") and the invoice period
// ("Razdoblje računa mora biti popunjeno!").
core::Validation validateOpenItemsList(const OpenItemsListCriteria &criteria);

// A partner of the run, as the list prints it.
struct ListPartner
{
    QString code{};
    QString name{};
    QString description{}; // PART_OPI
    QString place{};
    QString phone{};
    QString fax{};
    QString email{};
    QString status{}; // PART_ISTA
    QDate statusDate{};
    QString statusNote{}; // PART_NSTA
    QString currency{};   // PART_VAL, the code of the partner's foreign subtotals
};

struct ListAccount
{
    QString code{};
    QString name{};
};

struct OpenItemsListSelection
{
    std::vector<ListPartner> partners{};
    std::vector<ListAccount> accounts{};

    // A run needs a partner and an account ("Nema slogova koji zadovoljavaju kriterije!").
    bool empty() const { return partners.empty() || accounts.empty(); }
};

// The ledger document kinds (FISP_SIF) in code order, for the document-kind filter; none when
// they cannot be read.
QStringList ledgerDocumentKinds(core::SyLibClsDataBase &db);

// The partners of the criteria that have a line in the ledger of the working year, or of the
// year before while `openingOption` is not -1 (the working year has no opening balance), in
// code or name order; and, when there are some, the accounts kept by partner of the range.
// One statement each, every value bound; PART is only read. Fails with the database's error.
core::Result<OpenItemsListSelection>
selectOpenItemsPartners(core::SyLibClsDataBase &db, const OpenItemsListCriteria &criteria,
                        const ledger::OpenItemsSettings &settings, int openingOption);

// The sums of one level: all items, the due ones (FOST_PRE 0 or more) and the others, each in
// home and foreign currency, and the count of items.
struct OpenItemsSums
{
    core::Money debit{};
    core::Money credit{};
    core::Money foreignDebit{};
    core::Money foreignCredit{};
};

struct OpenItemsTotals
{
    int count = 0;
    OpenItemsSums all{};
    OpenItemsSums due{};
    OpenItemsSums notDue{};
};

// How the list is drawn beside its criteria.
struct OpenItemsListLook
{
    QString header{};        // the page header
    QString footer{};        // the page footer
    QString homeCurrency{};  // DcfgVal, under the home amount captions
    int customerProfile = 0; // DcfgKor: 23 titles the open items "Izvod iz poslovnih knjiga"
    bool workbook = false;   // collect the workbook rows (OptIspisCreateXls 1)
};

// What the run reports to its window once per partner: before the partner (its number from 1
// and the number of partners), and after it, where the window lets input through; `keepGoing`
// false stops the run after that partner.
struct OpenItemsListHooks
{
    std::function<void(int partner, int partners)> partnerStarts{};
    std::function<bool()> keepGoing{};
};

struct OpenItemsListOutcome
{
    OpenItemsTotals totals{};                  // the whole list
    int partnersDone = 0;                      // partners the run went through
    int partnersPrinted = 0;                   // partners with at least one item
    bool stopped = false;                      // stopped by keepGoing before the last partner
    std::vector<company::ListWorkRow> sheet{}; // with look.workbook: the workbook rows
};

// The list title for the item kind (1 all, 2 invoices), the mode (1 open, 2 due) and the
// customer profile: "Otvoreni računi", "Dospjeli računi", "Dospjele stavke", "Otvorene stavke"
// or, for profile 23, "Izvod iz poslovnih knjiga".
QString openItemsListTitle(int itemKind, int openDueMode, int customerProfile);

// Runs the list into `doc` (start to end): the page set-up of the criteria (landscape for both
// amounts), each partner's open items on each account of the selection up to the as-of date
// (ledger::sy_ufin::partnersOpenItemsInto), the invoice-period, document-kind and due-by
// filters, the partner and account headers, the item rows and the subtotals, and the list
// totals ("SVEUKUPNO") even after a stop. Fails, after ending the document, when a sum does not
// fit an amount or the open items cannot be calculated (the calculation's own text; nothing
// logged or shown).
core::Result<OpenItemsListOutcome>
buildOpenItemsList(report::ReportDocument &doc, core::SyLibClsDataBase &db,
                   const OpenItemsListCriteria &criteria, const OpenItemsListSelection &selection,
                   const ledger::OpenItemsSettings &settings, int openingOption,
                   const OpenItemsListLook &look, const OpenItemsListHooks &hooks = {});

// The column names of the list's workbook: 14, or 17 with foreign amounts.
QStringList openItemsSheetColumns(OpenItemsAmounts amounts);

// Writes the workbook rows to `path` as the list prints' work file (sheet REPORT, the column
// names as its first row, texts as text, amounts as numbers with two decimals). The failure
// carries only a detail for the error log.
core::Status writeOpenItemsWorkbook(const QString &path, OpenItemsAmounts amounts,
                                    const std::vector<company::ListWorkRow> &rows);

} // namespace zorvu::partners
