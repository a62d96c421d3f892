#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::ledger {

// Which slips choose the days a posting writes: every chosen day is then posted whole, from
// all its receipts and payment slips, since a day's ledger document is replaced as a whole.
enum class CashSlipKinds {
    All,
    Receipts,
    Payments,
};

// What the user asks of a cash-desk posting.
struct CashDeskPostingRequest
{
    QString desk; // as typed; the posting writes the code DFBL holds
    QDate first;
    QDate last;
    CashSlipKinds kinds = CashSlipKinds::All;
};

// What the posting reads of the open company; `current()` takes it from the process services.
struct CashDeskPostingSettings
{
    int year = 0;                     // CompanyGod: PFBL<year>, FZGP<year>, FPGP<year>
    QString chartTable;               // FKON<suffix> of the year
    std::int16_t DcfgKor = 0;         // customer profile 8 writes the slip's description
    std::int16_t DcfgPdvAprac = 0;    // 1: cash-basis VAT, the VAT book follows each day
    QString user;                     // SessionUserLogin
    std::function<QDateTime()> clock; // now; the system clock when empty

    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
    static CashDeskPostingSettings current();
};

// What a posting says when one of its statements failed before the days were posted: the
// desk, its days or its document kind could not be read, or the document kind not written.
inline const QString CashPostingReadFailedText =
    QStringLiteral("Podatke blagajne nije moguće pročitati iz baze podataka!");
inline const QString CashPostingWriteFailedText =
    QStringLiteral("Vrstu isprave blagajne nije moguće zapisati u bazu podataka!");

// Control names of the posting form the validator names as the field at fault.
inline constexpr char16_t CashPostingFirstDate[] = u"tdbd_krit_raz_od";
inline constexpr char16_t CashPostingLastDate[] = u"tdbd_krit_raz_do";

// The date checks before a posting: both dates present, the last not before the first.
core::Validation validateCashDeskPosting(const CashDeskPostingRequest &request);

// The date both criteria start at: today's day and month in the working year; 29 February
// of a year without it becomes 1 March.
QDate defaultCashPostingDate(const QDate &today, int year);

// The first cash desk by code, which the posting form proposes; empty without one or when DFBL
// cannot be read.
QString firstCashDeskCode(core::SyLibClsDataBase &db);

// The number of a day's ledger document: 1 January of `year` is 1.
int cashDayNumber(const QDate &day, int year);
// The reference of a day's ledger document: desk trimmed, "/", day number (BL1/65).
QString cashDocumentReference(const QString &desk, int dayNumber);

// The slips the request selects (receipts and payment slips of its kinds, on the desk, in the
// dates); 0 means nothing to post. Only reads.
[[nodiscard]] core::Result<int> CountCashSlips(core::SyLibClsDataBase &db,
                                               const CashDeskPostingSettings &settings,
                                               const CashDeskPostingRequest &request);

// The share of a run's slips done as the progress bar shows it: done × 100 / total as a whole
// number, halves to even; 0 without slips.
int cashPostingPercent(int done, int total);

enum class CashDeskPostingOutcome {
    Posted,
    PostedWithErrors,
};

// Progress of a run: each line already stamped "[hh:mm:ss]   ", and the share of the slips
// done as a whole percent (halves to even).
struct CashDeskProgress
{
    std::function<void(const QString &)> line;
    std::function<void(int)> percent;
};

// Posts the days the request chooses, each as one ledger document (kind = the desk code as DFBL
// holds it, number = the day number) of one line per slip and the summary line on the desk's
// account, and marks the slips posted. Adds the FISP row of the desk when it is missing. Each
// day runs in its own transaction, the VAT-book marks (DcfgPdvAprac 1) included: a day that
// fails is rolled back whole, logged and listed, and the run goes on with the next day. A
// failure before the first day (the slips or the document kind cannot be read or written) is
// the result's failure.
[[nodiscard]] core::Result<CashDeskPostingOutcome>
PostCashDesk(core::SyLibClsDataBase &db, const CashDeskPostingSettings &settings,
             const CashDeskPostingRequest &request, const CashDeskProgress &progress);

// The VAT-book payment marks of the posted cash day `desk`/`dayNumber` of `year`: empties the
// slots 1 to 12 that refer into the day's document, then rebuilds the VAT-book row of every
// invoice paid on a line of the day (posting kinds 1 to 4) from all its payment lines of the
// year, the books beside it following under their settings. Shows and logs nothing; runs under
// a transaction guard (a savepoint in the caller's) and returns false at the first failed
// write, everything it wrote then undone.
[[nodiscard]] bool MarkVatBookPayments(core::SyLibClsDataBase &db, int year, const QString &desk,
                                       int dayNumber);

} // namespace zorvu::ledger
