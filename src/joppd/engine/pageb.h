#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::joppd {

// ---- the work list: a form's page B rows in memory while its list is open

// Builds the work list: an in-memory set with the row fields of JOPPDPOBR (no AUTOID,
// JOPPDPOBR_STA or JOPPDPOBR_USR), every one nullable. Null when it cannot be built.
std::unique_ptr<core::Recordset> makeWorkList();
// The work list's fields in their order, the identifier first.
const QStringList &workListFields();
// Page B fields that hold codes or names and are copied as text.
bool isPageBTextField(const QString &field);

// The statement over a form's page B rows of a year, the identifier bound.
QString pageBRowsStatement(int year);

// Appends the form's stored rows, in position order, to the (empty) work list and puts it on
// the first row.
[[nodiscard]] core::Status loadWorkList(core::SyLibClsDataBase &db, int year, const QString &ident,
                                        core::Recordset &work);

// ---- page A from page B

// What page A and the counts take from one page B row.
struct PageBRow
{
    QString recipientCode; // 6.1, JOPPDPOBR_OZNSPO
    QString receiptCode;   // 6.2, JOPPDPOBR_OZNPOD
    QString oib;
    QHash<QString, core::Money> amounts; // by field name; a missing amount is 0

    core::Money amount(const QString &field) const { return amounts.value(field); }
};
// The work list's current row.
PageBRow pageBRowOf(const core::Recordset &work);

struct PageASum
{
    QString field;
    core::Money value;
};
// The 38 page A fields a page B save writes, in the order of the form row.
const QStringList &computedPageAFields();
// The page A sums of `rows` for a business year (the year decides box VI.4.2). Fails only
// when a sum leaves the currency range.
[[nodiscard]] core::Result<std::vector<PageASum>> computePageA(const std::vector<PageBRow> &rows,
                                                               int businessYear);

// Persons are the distinct OIBs (every row without one counting as one person together),
// rows are the rows.
struct PageBCounts
{
    int persons = 0;
    int rows = 0;
};
PageBCounts countPageB(const std::vector<PageBRow> &rows);

// Sorts the work list by position and numbers its rows from the lowest position on, one by
// one, keeping their order (gaps and repeated positions go).
[[nodiscard]] core::Status renumberWorkList(core::Recordset &work);

// The save of a page B list: the form's stored rows overwritten in place by the work list
// (renumbered first unless the form is of kind "2"), further rows appended, leftovers
// deleted, the counts and the page A sums written into `header` (the register's list on the
// form), all in one transaction. A failure leaves both tables as they were.
[[nodiscard]] core::Status savePageB(core::SyLibClsDataBase &db, int year, core::Recordset &header,
                                     core::Recordset &work, const QString &user);

// ---- the row editor

// Receipt codes whose boxes 13.3 and 16.2 follow from the amounts.
bool isFormulaReceiptCode(const QString &code);
// 11 - 13.1 - 13.2, and that less 14.1 and 14.2 plus 15.2; nullopt out of range.
std::optional<core::Money> incomeOf(core::Money receipt, core::Money outlay, core::Money pension);
std::optional<core::Money> payoutOf(core::Money income, core::Money tax, core::Money surtax,
                                    core::Money nonTaxable);

// The values of the row editor its own checks look at.
struct PageBEntry
{
    QString oib, name, municipality; // 4, 5, 2
    QString box71, box72, receiptCode;
    double hours = 0; // 10
    QDate from, to;   // 10.1, 10.2
    core::Money dopp126, dopp127, dopp129;
    core::Money receipt, outlay, pension, income; // 11, 13.1, 13.2, 13.3
    core::Money tax, surtax, nonTaxable, payout;  // 14.1, 14.2, 15.2, 16.2
};
// Boxes 4, 5 and 2 (the checks before the code lists).
core::Validation validateRecipient(const PageBEntry &entry);
// Boxes 10 to 13.3 (the checks between the fixed lists and box 15.1).
core::Validation validateHoursAndAmounts(const PageBEntry &entry, int businessYear);
// Box 16.2 (the last check).
core::Validation validatePayout(const PageBEntry &entry);

// An employee for page B: OIB, "first last", both municipalities as JOPPD codes (an
// employee's own code stays when ODTOPC does not map it). Nothing for an unknown code.
struct PageBPerson
{
    QString oib, name, residence, work;
};
[[nodiscard]] core::Result<std::optional<PageBPerson>> lookUpPerson(core::SyLibClsDataBase &db,
                                                                    int code);

// The next free position of a work list: the last row's position + 1, 1 when empty.
int nextWorkListPosition(const core::Recordset &work);

// ---- cloning and renumbering

// The year of the table a row cloned into `targetIdent` goes to, from the identifier's
// first two characters and the business year.
int cloneTargetYear(const QString &targetIdent, int businessYear);
// The next position of a stored form (last + 1, 1 without rows).
[[nodiscard]] core::Result<int> nextStoredPosition(core::SyLibClsDataBase &db, int year,
                                                   const QString &ident);
// Copies the work list's current row to its end with the next position; `clear` zeroes the
// hours and amounts and puts "0" into both payment codes.
[[nodiscard]] core::Status cloneRowInWorkList(core::Recordset &work, bool clear);
// Writes a copy of the work list's current row as the last row of another stored form of
// `year` (whose tables are made when missing).
[[nodiscard]] core::Status cloneRowIntoForm(core::SyLibClsDataBase &db, int year,
                                            const QString &targetIdent, const core::Recordset &work,
                                            bool clear);

// The target form of a clone as the clone dialog shows it: its date and next position;
// nothing when the year has no such form.
struct CloneTarget
{
    QDate date;
    int nextPosition = 1;
    int status = 0;
    QString user;
};
[[nodiscard]] core::Result<std::optional<CloneTarget>>
lookUpCloneTarget(core::SyLibClsDataBase &db, int year, const QString &ident);

// Numbers a stored form's rows from `start` on in the order of their positions, in one
// transaction. False when the form has no rows (nothing written).
[[nodiscard]] core::Result<bool> renumberStoredRows(core::SyLibClsDataBase &db, int year,
                                                    const QString &ident, int start);

} // namespace zorvu::joppd
