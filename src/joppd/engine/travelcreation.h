#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::joppd {

// What the creation from travel orders is asked for: the orders by number and payout date,
// and the new form's date, label, kind, identifier and note.
struct CreationCriteria
{
    QDate from;
    QDate to;
    int firstOrder = 1;
    int lastOrder = 999999;
    QDate reportDate;
    QString label;
    QString kind;
    QString ident;
    QString note;
};

inline const QString NoTravelOrders = QStringLiteral("Nema slogova koji zadovoljavaju uvjete!");
inline const QString CreationFailed = QStringLiteral("Kreiranje obrasca JOPPD nije uspjelo!");
inline const QString CreationReadFailed =
    QStringLiteral("Podaci za kreiranje obrasca JOPPD ne mogu se pročitati!");
inline const QString OrderRangeTooLong =
    QStringLiteral("Oznaka rednih brojeva (PNL/od-do) može imati najviše 20 znakova!");
inline constexpr qsizetype OrderRangeWidth = 20;

// The criteria's own checks before any look-up: the payout period, the report date and the
// order range's length, by the inputs' names (tdbd_krit_raz_od, tdbd_krit_raz_do,
// tdbd_krit_joppd_dat, tdbn_krit_rbr_od).
core::Validation validateCreationCriteria(const CreationCriteria &criteria);

// "PNL/<first>-<last>": the form's note of the orders it was made from.
QString travelOrderRange(int firstOrder, int lastOrder);

// True when some order of `year` lies in the number range and was paid out in the period.
[[nodiscard]] core::Result<bool> travelOrdersSelected(core::SyLibClsDataBase &db, int year,
                                                      const CreationCriteria &criteria);

// One cost line of a travel order: the amount with its JOPPD receipt and payment codes.
struct CostLine
{
    QVariant amount; // Money, or null
    QString receipt;
    QString payment;
};
// A line is reported when its receipt code is "01" or above in text order and its amount is
// neither missing nor 0.
bool costLineReported(const CostLine &line);

// The twenty cost-line columns of a travel order, in reading order: amount, receipt code,
// payment-method code.
struct CostLineColumns
{
    QString amount;
    QString receipt;
    QString payment;
};
const std::vector<CostLineColumns> &costLineColumns();

// A page B row the creation writes: one person, receipt code and payment method.
struct CreatedRow
{
    int position = 0;
    std::int32_t employee = 0;
    QString oib;
    QString name;
    QString residence;
    QString work;
    QString receipt;
    QString payment;
    core::Money amount;
};

inline const QString SubmitterIncomplete =
    QStringLiteral("Obrazac JOPPD nije kreiran: podaci o podnositelju izvješća nisu potpuni.");

struct CreationOutcome
{
    // False when the submitter lacks data the tax administration's schema requires: nothing
    // was written, and `submitterProblems` says which and where they are entered.
    bool created = false;
    QStringList submitterProblems; // "GREŠKA - Podnositelj izvješća - ..." in order
    // The persons left off page B for a missing or wrong OIB or a missing work municipality,
    // each once, by name (the municipality with where it is entered).
    QStringList skippedPersons;
    std::vector<CreatedRow> rows;
    int persons = 0;
    core::Money total; // page A non-taxable receipts
};

// What the schema requires of the submitter that `oib`, `naz` ... lack: one line each, in
// the order OIB, name, street, place, e-mail, kind, naming where the value is entered.
QStringList submitterGaps(const QString &oib, const QString &naz, const QString &ime,
                          const QString &pre, const QString &ulc, const QString &mje,
                          const QString &mail, const QString &kind);

// Makes the form `criteria.ident` of `year` from the selected travel orders: header with the
// submitter of DCFG (kind from the year's last form, else "2" for `companyOrac` "2", else
// "1"), one page B row per person with a valid OIB (control digit checked), receipt code and
// payment method with the lines summed, the counts and page A. Persons without a valid OIB or
// without a work municipality get no row and are named in `skippedPersons`. Nothing is written
// while the submitter lacks what the schema requires (`created` false). An existing form of that
// identifier and its rows are replaced. One transaction: a failure leaves every table as it was.
[[nodiscard]] core::Result<CreationOutcome>
createFromTravelOrders(core::SyLibClsDataBase &db, int year, const CreationCriteria &criteria,
                       const QString &user, const QString &companyOrac);

} // namespace zorvu::joppd
