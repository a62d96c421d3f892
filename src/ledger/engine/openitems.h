#pragma once

#include <core/engine/result.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::ledger {

// What the open-items calculation and the partner balances read of the open company.
// `current()` takes it from the process services; tests and other callers fill it themselves.
struct OpenItemsSettings
{
    int year = 0;                     // CompanyGod: FPGP<year>, PPRO<year>
    QString chartSuffix;              // FKON<suffix> of the year
    bool euroChangeoverYear = false;  // the year's previous year is kept in kuna
    std::int16_t DcfgFinUdev = 0;     // 1: foreign-currency amounts are entered
    std::int16_t DcfgFinFostSort = 1; // 2: by due date, otherwise by document date
    std::int16_t DcfgKor = 0;         // customer profile (8 and 14 change the days)
    std::function<QDate()> clock;     // today; the system date when empty

    QDate today() const { return clock ? clock() : QDate::currentDate(); }
    static OpenItemsSettings current();
};

// The date a work set holds for "no date" (30.12.1899).
QDate zeroDate();

} // namespace zorvu::ledger

namespace zorvu::ledger::sy_ufin {

// The open items of `partner` on `account` up to `toDate` into `workSet` (a TmpRs901 set,
// opened; rows already in it take part in the merge): the lines of FPGP<year> to that day and,
// when the year has no opening balance (`openingBalanceMode` 0: none; 2: ask the ledger;
// anything else: one), every line of FPGP<year-1> (a year without a table gives none; in the
// changeover year its home amounts are divided by 7.5345, rounded to 6 places and held at 4).
// One row per invoice number (matched trimmed, without regard to case); `itemMode` 1 nets
// and drops settled rows, 2 also drops rows due after `toDate`, 3 keeps the totals; then rows
// sharing a reference join. `kindMode` 2 drops payment rows. Amounts round half to even.
// A document being edited (`docKind` not empty) is left out of the ledger and its
// `docLines` (FPGP_ fields) merged instead. Sorted by DcfgFinFostSort, on the first row.
// Only reads. A failure is logged ("OtvoreneStavke1", "sy_ufin") and shown, the work set is
// emptied and false returned.
[[nodiscard]] bool OtvoreneStavke1(core::Recordset &workSet, const QString &partner,
                                   const QString &account, const QDate &toDate,
                                   const QString &invoice, const QString &commercialist,
                                   std::int16_t itemMode, std::int16_t kindMode,
                                   std::int16_t openingBalanceMode, const QString &docKind,
                                   float docNumber, core::Recordset *docLines,
                                   core::SyLibClsDataBase &db, const OpenItemsSettings &settings);

// OtvoreneStavke1 for a caller that reports a failure itself, once for a whole run: the
// failure (its Croatian text and the technical detail) is handed back, neither logged nor
// shown; the work set is emptied.
[[nodiscard]] core::Status
calculateOpenItems(core::Recordset &workSet, const QString &partner, const QString &account,
                   const QDate &toDate, const QString &invoice, const QString &commercialist,
                   std::int16_t itemMode, std::int16_t kindMode, std::int16_t openingBalanceMode,
                   const QString &docKind, float docNumber, core::Recordset *docLines,
                   core::SyLibClsDataBase &db, const OpenItemsSettings &settings);

// The open items of each of `partners` (codes) on `account` up to `toDate`, as OtvoreneStavke1
// gives them for each one alone with no invoice, commercialist or edited document, the
// partners' rows one after another in the order given; the work set's rows are replaced.
// Each year's ledger is read once for many partners, not once a partner; the opening balance
// and the account's currency are settled once. `partnerRows`, when given, gets the number of
// rows of each partner, in the order given. Only reads. A failure is logged
// ("OtvoreneStavkePartnera", "sy_ufin") and shown, the work set is emptied and false returned.
[[nodiscard]] bool OtvoreneStavkePartnera(core::Recordset &workSet, const QStringList &partners,
                                          const QString &account, const QDate &toDate,
                                          std::int16_t itemMode, std::int16_t kindMode,
                                          std::int16_t openingBalanceMode,
                                          core::SyLibClsDataBase &db,
                                          const OpenItemsSettings &settings,
                                          std::vector<int> *partnerRows = nullptr);

// What a window or a run asks of the calculation on one account: no invoice, commercialist or
// edited document.
struct OpenItemsAsked
{
    QString account{};
    QDate toDate{};
    std::int16_t itemMode = 1;           // 1 open items, 2 due items
    std::int16_t kindMode = 1;           // 2 leaves the payments without an invoice out
    std::int16_t openingBalanceMode = 2; // OpenItemsOption
};

// `set` becomes a new open-items work set (sy_tmprs::TmpRs901, opened) holding the items of
// `partner` as calculateOpenItems gives them. A failure leaves the set empty (none when it
// cannot be made) and is returned with the calculation's Croatian text, its detail led by
// `run`, the partner and the account; neither logged nor shown: the caller says it once.
[[nodiscard]] core::Status openItemsInto(std::unique_ptr<core::Recordset> &set,
                                         core::SyLibClsDataBase &db,
                                         const OpenItemsSettings &settings, const QString &partner,
                                         const OpenItemsAsked &asked, const QString &run);

// The same for each of `partners` as OtvoreneStavkePartnera gives them, with `partnerRows`;
// the detail names the first and the last partner.
[[nodiscard]] core::Status partnersOpenItemsInto(std::unique_ptr<core::Recordset> &set,
                                                 core::SyLibClsDataBase &db,
                                                 const OpenItemsSettings &settings,
                                                 const QStringList &partners,
                                                 const OpenItemsAsked &asked, const QString &run,
                                                 std::vector<int> *partnerRows = nullptr);

// Whether the year counts as having an opening balance for `openingBalanceMode`.
bool YearHasOpeningBalance(core::SyLibClsDataBase &db, int year, int openingBalanceMode);

// The failure logged under `procedure` and the module "sy_ufin", and shown to the user.
void logLedgerFailure(const QString &procedure, const core::Failure &failure);

} // namespace zorvu::ledger::sy_ufin
