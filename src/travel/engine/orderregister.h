#pragma once

#include <core/engine/result.h>

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::travel {

// The open company's working year; 0 when no company is open.
int CurrentWorkingYear();

// The travel-order register's list: every order of the year in key order.
QString OrderListStatement(int year);

// "<Sve>", the entry of both filter combos that filters nothing.
inline constexpr char16_t AllItems[] = u"<Sve>";

// An employee of the filter combo: the whole number, padded with blanks to three places,
// " - ", the trimmed surname, a blank and the trimmed first name ("7   - Horvat Ivan",
// "1234 - Horvat Ivan").
QString EmployeeFilterItem(qint64 number, const QString &surname, const QString &firstName);
// The employee number of a combo entry (the number before " - "); nothing for "<Sve>" or
// an entry without a number.
std::optional<qint64> EmployeeOfFilterItem(const QString &item);
// "<Sve>" and one entry per employee of DZAP in number order.
core::Result<QStringList> EmployeeFilterItems(core::SyLibClsDataBase &db);

// "<Sve>", " 1 - Siječanj" ... "12 - Prosinac".
const QStringList &MonthFilterItems();
// The month of a month-combo entry; 0 for "<Sve>".
int MonthOfFilterItem(const QString &item);

enum class CountryFilter { All, Domestic, Foreign };

// The list's filter text (the recordset's filter language, never SQL) for the combos and the
// country option, parts joined by " AND ": the employee, the month of the working year as a
// date range by calendar day, domestic (country empty or "HR") or foreign. Empty: no filter.
QString OrderListFilter(std::optional<qint64> employee, int month, int year, CountryFilter country);

// How far an order has come: the payout date wins over the calculation date.
enum class OrderProgress { Open, Calculated, PaidOut };
OrderProgress ProgressOf(const QVariant &DATOBR, const QVariant &DATISP);

// The order categories of DSIF (kind "PNAL"): the code as text without blanks to its colour
// (BGR, as stored); categories without a colour are left out.
core::Result<QHash<QString, int>> CategoryColours(core::SyLibClsDataBase &db);
// The colour of a category code (as the list shows it, 0 for none); nothing when the code
// has no entry.
std::optional<int> CategoryColour(const QHash<QString, int> &colours, const QVariant &code);
// The colour of one category code typed as text (padded to DSIF_SIF's 10 places and trimmed);
// 0 when it has none or no entry.
core::Result<int> CategoryColourOf(core::SyLibClsDataBase &db, const QString &code);

// Copies the current order of `list` as a new row of `list` with the year's highest number
// plus 1 (1 in an empty year): every field but AUTOID and the number is taken over. In a
// transaction of the list's connection when `inTransaction`; a failure rolls back, leaves
// the list on a stored row and names the database's error. The new number.
core::Result<qint64> CloneOrder(core::SyLibClsDataBase &db, int year, core::Recordset &list,
                                bool inTransaction);

// Sets the current order's status (0 open, 1 locked) and writes the row.
core::Status SetOrderStatus(core::Recordset &list, int status);

// The status as a number; an empty status counts as open.
int OrderStatusOf(const QVariant &STA);

// The recipient of a mailed order: "<first name> <surname>" of DZAP and its address. An
// employee without an address takes the last non-empty address of the payroll employees
// (ODTDJE) with the same 11-character OIB and stores it in DZAP_EMA; an OIB of any other
// length is not looked up.
struct MailRecipient
{
    QString name;
    QString address;
};
core::Result<MailRecipient> OrderMailRecipient(core::SyLibClsDataBase &db, qint64 employee);

// Makes room for the mailed order's PDF: TEMP in `programFolder` (owner-only when made), an
// older file of that name removed and an empty owner-only file in its place. The path the
// print writes to; the print counts as written only when the file is no longer empty.
core::Result<QString> PrepareOrderPdf(const QString &programFolder, int year, qint64 number);
// Restricts the written PDF to its owner.
core::Status RestrictOrderPdf(const QString &path);

// The note dialog's save of the current order: the category as a number (0 when the text is
// not a whole number: "3.5" and "abc" give 0, a sign is allowed), the payment-slip link cut to
// 80 and the note to 250 characters. A field the list refuses is left out and the others are
// still stored; the answer then names the refused fields.
struct OrderNote
{
    QString category;
    QString paymentSlip;
    QString note;
};
core::Status SaveOrderNote(core::Recordset &list, const OrderNote &note);

} // namespace zorvu::travel
