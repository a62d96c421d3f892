#pragma once

#include "stockvaluation.h"
#include "tradebasics.h"

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>
#include <utility>
#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::trade {

// What one run of the purchase-value calculation is asked to do.
struct PurchaseValueRequest
{
    QString unit{};               // the business unit (its first 4 characters count)
    QDate from{};                 // lines before it are valued but only reported
    QDate to{};                   // last day read (modes 0 and 1), the calculated-up-to date
    QString method{};             // "PROS", "FIFO" or "PLAN"
    bool linkedDocuments = true;  // run pass 2
    bool noRetailRefresh = false; // pass 2 leaves the retail prices of transfers alone
    int mode = 0;                 // 0 interactive, 1 up to a date, 2 one document
    QString documentUnit{};       // mode 2: the document whose articles are calculated again
    QString documentKind{};
    int documentNumber = 0;
};

// What the window gives the run: its progress list, bar, the yield to the event loop and the
// running flag that its stop button clears. The run calls it only from the thread it runs on.
class PurchaseValueProgress
{
public:
    virtual ~PurchaseValueProgress() = default;
    // A line already stamped "[hh:mm:ss]   ", added at the end and selected.
    virtual void appendLine(const QString &line) = 0;
    // Overwrites the last line (or adds one to an empty list).
    virtual void replaceLastLine(const QString &line) = 0;
    virtual void setBar(int percent) = 0;
    // Lets the window handle what is pending (the stop button, repaints).
    virtual void yield() = 0;
    virtual bool running() const = 0;
};

// "[hh:mm:ss]" + three blanks + text.
QString progressLine(const QTime &time, const QString &text);
// counter × 100 / rows as a whole number, halves to even; 0 without rows.
int progressPercent(int counter, int rows);

// How a run ended: all passes done and the date recorded; stopped by the user (what was
// committed stays, nothing is recorded); or halted by a pass (mode 2 of pass 2).
enum class RunEnd { Completed, Stopped, Halted };

// A run under way, as its passes see it: the request, the settings, the document kinds, the
// progress and the pass counter behind the bar.
class PurchaseValueRun
{
public:
    PurchaseValueRun(core::SyLibClsDataBase &db, const TradeSettings &settings,
                     const PurchaseValueRequest &request, PurchaseValueProgress &progress);

    core::SyLibClsDataBase &db() const { return m_db; }
    const TradeSettings &settings() const { return m_settings; }
    const PurchaseValueRequest &request() const { return m_request; }
    // The unit of the run, cut to 4 and without trailing blanks, as statements bind it.
    const QString &unit() const { return m_unit; }
    // Prices to 2 places, from business year 2023 to 4.
    int pricePlaces() const { return m_settings.year >= 2023 ? 4 : 2; }
    // A document kind of RISP whose RISP_NOKUR is 1 or 2 (quotes, orders, inquiries); the
    // kinds are read once at the start of the run. A kind without a row is not excluded.
    bool isExcludedKind(const QString &kind) const;

    void appendLine(const QString &text);
    void replaceLastLine(const QString &text);
    // A new pass over `rows` items: the bar at 0, the counter at 0.
    void startPass(int rows);
    // After each item: count it, set the bar, yield; true while the run may go on.
    bool poll();
    bool running() const { return m_progress.running(); }

    // Reads the document kinds (RISP, in code order).
    [[nodiscard]] core::Status loadDocumentKinds();

private:
    core::SyLibClsDataBase &m_db;
    TradeSettings m_settings;
    PurchaseValueRequest m_request;
    PurchaseValueProgress &m_progress;
    QString m_unit;
    std::vector<std::pair<QString, int>> m_kinds;
    bool m_kindsExcluded = false;
    int m_rows = 0;
    int m_counter = 0;
};

// Runs the calculation of one business unit: pass 1 values the stock lines by the method and
// stores them (one transaction per article group), pass 2 carries them into the linked
// documents when asked, pass 3 sets each stock document's ZDOK_NV to the sum of its lines (one
// transaction per written header), and the calculated-up-to date is recorded. The progress
// lines tell each step. A stop between items rolls back the article group under way and ends
// the run with what was committed; a failure does the same and is returned, nothing recorded.
[[nodiscard]] core::Result<RunEnd> RunCalculation(core::SyLibClsDataBase &db,
                                                  const TradeSettings &settings,
                                                  const PurchaseValueRequest &request,
                                                  PurchaseValueProgress &progress);

// The progress texts of the run.
namespace runtext {
inline const QString Start = QStringLiteral("Početak obračuna.");
inline const QString Pass1 = QStringLiteral("Obračun nabavne vrijednosti u toku (1/3)...");
inline const QString Pass1Done = QStringLiteral("Obračun nabavne vrijednosti završen (1/3)...");
inline const QString Pass2 = QStringLiteral("Ažuriranje vezanih isprava u toku (2/3)...");
inline const QString Pass2Done = QStringLiteral("Ažuriranje vezanih isprava završeno (2/3)...");
inline const QString Pass3 = QStringLiteral("Ažuriranje zaglavlja isprava u toku (3/3)...");
inline const QString Pass3Done = QStringLiteral("Ažuriranje zaglavlja isprava završeno (3/3)...");
inline const QString End = QStringLiteral("Kraj obračuna.");
} // namespace runtext

// --- The business unit and its calculated-up-to date ------------------------------------------

// A unit of the window's list: "code padded to 4 - name".
struct UnitChoice
{
    QString code{};
    QString text{};
};

// The units the user may calculate: those of SUSRJED for `login` when there are any, else all
// of PJED, in code order. A failed read gives what was read.
QList<UnitChoice> purchaseValueUnits(core::SyLibClsDataBase &db, const QString &login);

// What the window shows of a unit: its method text, calculated-up-to date and the "Onvtrid?:"
// box. Without a row: "PROS", no date, not ticked. A unit whose PJED_TIP is not 5 always ticks
// the box. `method` stays empty when PJED_MNV cannot be read (the window keeps its text).
struct UnitCalculationState
{
    bool found = false;
    QString method{};
    QDate calculatedTo{};
    bool noRetailRefresh = false;
};
UnitCalculationState readUnitCalculationState(core::SyLibClsDataBase &db, const QString &unit);

// The period a unit's run proposes: from the day after its calculated-up-to date (the first day
// of `year` when it has none; the date itself when the next day is in another year), both ends
// kept in `year`, the end never before the start. `to` is the end shown so far.
std::pair<QDate, QDate> proposedPeriod(const QDate &calculatedTo, const QDate &to, int year);

// The run's dates: an empty start, or an empty end or one before the start, give
// "Datum mora biti popunjen!" on that input.
core::Validation validateRunPeriod(const QDate &from, const QDate &to);

namespace sy_utrg {

// True when the unit's purchase value is calculated up to `date`. Otherwise asks whether to
// run the calculation and, on Yes, opens it in mode 1 for the unit ("rk_o_onv.Form_Init");
// false then too. An empty or unknown unit is refused with its message.
bool CheckPurchaseValueDate(const QString &unit, const QDate &date);
bool CheckPurchaseValueDate(core::SyLibClsDataBase &db, const QString &unit, const QDate &date);

// Records the unit's calculated-up-to date and its note. With `force` always; without it only
// moves a recorded date back (an empty one stays empty). No unit row: nothing.
[[nodiscard]] core::Status SetPurchaseValueDate(core::SyLibClsDataBase &db, const QString &unit,
                                                const QDate &date, const QString &note, bool force);

} // namespace sy_utrg

} // namespace zorvu::trade
