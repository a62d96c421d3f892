#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>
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

// ---- the boxes of a page B row

// One box of the row: its field without the "JOPPDPOBR_" prefix, its caption and kind (t
// text, n number with its decimals, d date).
struct PageBBox
{
    const char16_t *field;
    const char16_t *caption;
    char kind;
    const char *decimals = "";
};

// In the row editor's entry order: the left column from the position to 12.2, the right one
// from 12.3 on. The captions of 7.2 and 12.9 follow the business year (pageBBoxCaption).
inline constexpr PageBBox PageBBoxes[] = {
    {u"POZ", u"1. Redni broj:", 'n', "0"},
    {u"SIFDJE", u"Šifra djelatnika:", 'n', "0"},
    {u"OIBDJE", u"4. OIB stjecatelja/osiguranika:", 't'},
    {u"NAZDJE", u"5. Ime i prezime stjecatelja/osiguranika:", 't'},
    {u"OPCPRE", u"2. Šifra općine/grada prebivališta/boravišta:", 't'},
    {u"OPCRAD", u"3. Šifra općine/grada rada:", 't'},
    {u"OZNSPO", u"6.1. Oznaka stjecatelja/osiguranika:", 't'},
    {u"OZNPOD", u"6.2. Oznaka primitka/obveze doprinosa:", 't'},
    {u"OZNP71", u"7.1. Obv.dod.dop.za MO za staž s pov.trajanjem:", 't'},
    {u"OZNP72", u"", 't'},
    {u"OZNP8", u"8. Oznaka prvog/zadnjeg mj.u osig.po istoj osnovi:", 't'},
    {u"OZNP9", u"9. Oznaka punog/nepunog radnog vremena:", 't'},
    {u"SATIRADA", u"10. Ukupni sati rada prema kojima se radi obračun:", 'n', "0"},
    {u"NOSATIRADA", u"10.0. Ukupni neodrađeni sati rada (10.-odrađeni sati rada):", 'n', "0"},
    {u"RAZRADOD", u"10.1. Razdoblje obračuna od:", 'd'},
    {u"RAZRADDO", u"10.2. Razdoblje obračuna do:", 'd'},
    {u"PRIMITAK", u"11. Iznos primitka (oporezivi):", 'n', "2"},
    {u"OSNOBRDOP", u"12. Osnovica za obračun doprinosa:", 'n', "2"},
    {u"DOPP121", u"12.1. Doprinos za mirovinsko osiguranje - I STUP: ", 'n', "2"},
    {u"DOPP122", u"12.2. Doprinos za mirovinsko osiguranje - II STUP:", 'n', "2"},
    {u"DOPP123", u"12.3. Doprinos za zdravstveno osiguranje:", 'n', "2"},
    {u"DOPP124", u"12.4. Doprinos za zaštitu zdravlja na radu:", 'n', "2"},
    {u"DOPP125", u"12.5. Doprinos za zapošljavanja:", 'n', "2"},
    {u"DOPP126", u"12.6. Dod.dop.za MO koji se rač.s pov.trajanjem:", 'n', "2"},
    {u"DOPP127", u"12.7. Dod.dop.za MO koji se rač.s pov.traj. - II STUP:", 'n', "2"},
    {u"DOPP128", u"12.8. Pos.dop.za korištenje zdrav.zaštite u inozemstvu:", 'n', "2"},
    {u"DOPP129", u"", 'n', "2"},
    {u"IZDATAK", u"13.1. Izdatak:", 'n', "2"},
    {u"IZDATAKUDMIO", u"13.2. Izdatak - uplaćeni doprinos za mirov.osiguranje:", 'n', "2"},
    {u"DOHODAK", u"13.3. Dohodak:", 'n', "2"},
    {u"ODBITAK", u"13.4. Osobni odbitak:", 'n', "2"},
    {u"POROSN", u"13.5. Porezna osnovica:", 'n', "2"},
    {u"POREZ", u"14.1. Iznos obračunanog poreza na dohodak:", 'n', "2"},
    {u"PRIREZ", u"14.2. Iznos obračunanog prireza porezu na dohodak:", 'n', "2"},
    {u"OZNNPR", u"15.1. Oznaka neoporezivog primitka:", 't'},
    {u"IZNNPR", u"15.2. Iznos neoporezivog primitka:", 'n', "2"},
    {u"OZNNIO", u"16.1. Oznaka načina isplate:", 't'},
    {u"IZNISP", u"16.2. Iznos za isplatu:", 'n', "2"},
    {u"PLACA", u"17. Obračunani primitak od nesam.rada (plaća):", 'n', "2"},
};

// The caption beside the box's input in the row editor of `year`.
QString pageBBoxCaption(const PageBBox &box, int year);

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
// the first row; `asRead`, when given, gets the stored rows as read, for the save's check.
[[nodiscard]] core::Status loadWorkList(core::SyLibClsDataBase &db, int year, const QString &ident,
                                        core::Recordset &work,
                                        std::vector<core::RowSnapshot> *asRead = nullptr);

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
// form), all in one transaction. With `asRead` (the stored rows as loadWorkList read them) the
// stored rows must still be those: when another workstation added, deleted or changed one
// since, nothing is written and the save fails with core::RowChangedText (RowDeletedText for
// a deleted row). A failure leaves both tables as they were.
[[nodiscard]] core::Status savePageB(core::SyLibClsDataBase &db, int year, core::Recordset &header,
                                     core::Recordset &work, const QString &user,
                                     const std::vector<core::RowSnapshot> *asRead = nullptr);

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
