#pragma once

#include <ledger/engine/openitems.h>

#include <core/engine/fieldproblem.h>
#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

// One partner's position in the books for the partner state window ("Stanje partnera") and
// the open items of a partner on screen ("Otvorene stavke partnera"): the balances per
// account, the open items per account, the trade lines of up to ten years, the advances and the
// notes. Everything here only reads, except the notes, which the window edits in place.
namespace zorvu::partners {

// --- Work sets -----------------------------------------------------------------------------
// Each declares its fields in order and opens empty; false with the set's error.

bool openBalanceSet(core::Recordset &set);  // T901: balances per account
bool openOpenItemSet(core::Recordset &set); // T902: open items per account, dates as text
bool openPurchaseSet(core::Recordset &set); // T903: purchase lines
bool openTradeLineSet(core::Recordset &set, // T904 sales, T907 auxiliary documents
                      const QString &prefix);
bool openAdvanceSet(core::Recordset &set); // T906: advances with their running balance

// --- Balances and open items ---------------------------------------------------------------

// T901 from the partner's ledger lines: while `openItemsOption` is not -1 every line of
// FPGP<year-1> counts as opening balance (debit and credit apart; in the changeover year each
// line's home amount divided by 7.5345 to 6 places and held at 4, half to even), then the
// working year's lines count as opening balance when their kind's FISP_TIP is 0, else as
// turnover. One row per account, the previous year's accounts first, each group in account
// order; the balance sides split by the partner state's rule. `set` must be open and empty.
// Fails with a Croatian text when a table cannot be read or a sum does not fit.
core::Status BuildBalances(core::SyLibClsDataBase &db, const QString &partner, int openItemsOption,
                           const ledger::OpenItemsSettings &settings, core::Recordset &set);

// T902: for every row of `balances`, in its order, the open items of its partner on its
// account as of today (all items, every kind), each a row, then the row "UKUPNO:" with the
// sums when the account has any. `set` must be open and empty; left on its first row. An
// account whose calculation fails adds nothing and the others go on; the first such failure
// (the calculation's Croatian text, neither logged nor shown) is returned after the last.
core::Status BuildOpenItems(core::SyLibClsDataBase &db, core::Recordset &balances,
                            int openItemsOption, const ledger::OpenItemsSettings &settings,
                            core::Recordset &set);

// --- Trade turnover over ten years ---------------------------------------------------------

// Year box k (0 to 9) stands for the working year less k; box 9 checked means every year.
using YearBoxes = std::array<bool, 10>;

// Each loader reads the checked years oldest first (a year whose table is missing, the working
// year's included, is skipped), fills `set` (open, empty) and sorts it. Every value is bound.
// Fails with a Croatian text when a table cannot be read.

// PNAB lines; customer profile 2 (`settings.DcfgKor`) keeps only the kind "PR ". Sorted by
// article, then date.
core::Status LoadPurchases(core::SyLibClsDataBase &db, const QString &partner,
                           const YearBoxes &years, const ledger::OpenItemsSettings &settings,
                           core::Recordset &set);
// Delivery-note lines whose header in ZOTP<working year> has no invoice number (one look-up
// per header), then every invoice line. Sorted by article, then date.
core::Status LoadSales(core::SyLibClsDataBase &db, const QString &partner, const YearBoxes &years,
                       const ledger::OpenItemsSettings &settings, core::Recordset &set);
// PPIS lines. Sorted by article, then date.
core::Status LoadAuxiliaryDocuments(core::SyLibClsDataBase &db, const QString &partner,
                                    const YearBoxes &years,
                                    const ledger::OpenItemsSettings &settings,
                                    core::Recordset &set);
// Advance lines (PPRO_VP "Z"): A = PPRO_VSP - PPRO_MPVSP rounded half to even to cents, received
// when positive, cancelled when negative; the running balance taken oldest year first and by
// date within a year, then the set sorted by date.
core::Status LoadAdvances(core::SyLibClsDataBase &db, const QString &partner,
                          const YearBoxes &years, const ledger::OpenItemsSettings &settings,
                          core::Recordset &set);

// --- Notes ---------------------------------------------------------------------------------

// The partner's DBIL rows, newest first, open for editing in place; on the first row.
bool openPartnerNotes(core::SyLibClsDataBase &db, const QString &partner, core::Recordset &notes);

// --- The open items of a partner on screen -------------------------------------------------

struct OpenItemsScreenQuery
{
    QString partner{};
    QString account{};
    QDate asOf{};
    bool dueOnly = false;      // "&Dospjele"
    bool invoicesOnly = false; // "&Računi"
};

// The checks of "&Prikaži" in their order: "Šifra partnera mora biti popunjena!" (field
// "tdbt_krit_par"), "Broj konta mora biti popunjen!" ("tdbt_krit_kon"), "Datum mora biti
// popunjen!" ("tdbd_krit_dan").
core::Validation validateOpenItemsScreen(const OpenItemsScreenQuery &query);

struct OpenItemsScreenFooters
{
    QString debit{};  // the debit total, a line break, the debit side of the balance
    QString credit{}; // the credit total, a line break, the credit side
};

struct OpenItemsScreen
{
    std::unique_ptr<core::Recordset> items{}; // a TmpRs901 set, on its first row
    std::optional<OpenItemsScreenFooters> footers{};
    std::optional<core::Failure> failure{}; // then no footers
};

// The open items of the query in a new set, with the footers (all "###,###,##0.00"; the debit
// side takes the balance when |debit| >= |credit|). A failed calculation leaves the set empty
// (none when it cannot be made) and a sum too large keeps its rows; either gives no footers but
// the failure, neither logged nor shown.
OpenItemsScreen ShowOpenItems(core::SyLibClsDataBase &db, const OpenItemsScreenQuery &query,
                              int openItemsOption, const ledger::OpenItemsSettings &settings);

} // namespace zorvu::partners
