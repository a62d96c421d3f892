#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::joppd {

// Width of the form identifier in its tables; identifiers are bound right-trimmed.
inline constexpr int IdentWidth = 10;
// The letters a correction or supplement of an existing identifier takes, in order.
inline constexpr char16_t IdentLetters[] = u"abcdefghijklmnoprstuvxyz";

inline const QString IdentExists =
    QStringLiteral("Identifikator obrasca već postoji u evidenciji!");
inline const QString DateRequired = QStringLiteral("Obvezan je ispravan unos datuma izvješća.");

// The per-year tables of a year's forms (header and page A) and of their page B rows; empty
// when the year is no working year.
QString formsTable(int year);
QString rowsTable(int year);
// The register's statement over a year's forms.
QString formsStatement(int year);

// The report label YYDDD: the date's two-digit year and its day of the year; empty for an
// invalid date.
QString reportLabel(const QDate &date);
// Label followed by the kind.
QString formIdentifier(const QString &label, const QString &kind);

// A kind of report with the text the new-form dialog offers it under.
struct ReportKind
{
    QString code;
    QString text;
};
// The kinds a new form is offered (six), or a clone (the first five: no "9").
std::vector<ReportKind> reportKinds(bool clone);

// The calculation a form was made from, by the first four characters of JOPPDZOBR_RBOBR.
struct CalculationLink
{
    QString prefix;
    QString table;
    QString field;
};
const std::vector<CalculationLink> &calculationLinks();
std::optional<CalculationLink> calculationLinkOf(const QString &rbobr);

// True when the year's form table holds the identifier. Fails when the table cannot be read.
[[nodiscard]] core::Result<bool> formExists(core::SyLibClsDataBase &db, int year,
                                            const QString &ident);

// The identifier a new form of `kind` gets in `year`: label + kind when free; otherwise, for
// kinds "2" and "3" only, the first free one of those six characters followed by a letter.
// Nothing when it is taken and no letter is free (or the kind takes none).
[[nodiscard]] core::Result<std::optional<QString>>
freeIdentifier(core::SyLibClsDataBase &db, int year, const QString &label, const QString &kind);

// Makes sure of the form and page B tables of `year` on db (created when missing).
[[nodiscard]] core::Status ensureYearTables(core::SyLibClsDataBase &db, int year);

// Deletes a form of `year`: the link in its calculation's table emptied, its page B rows and
// its row removed, in one transaction; a failure leaves every table as it was.
[[nodiscard]] core::Status deleteForm(core::SyLibClsDataBase &db, int year, const QString &ident,
                                      const QString &rbobr);

// A form the new-form dialog writes: its date, label, kind and (free) identifier.
struct NewForm
{
    QDate date;
    QString label;
    QString kind;
    QString ident;
};

// Adds a new form to the register's list `forms` (open on `year`'s table): its submitter from
// the company settings (DCFG), the submitter code of the year's last form ("1" when none), the
// user; everything else empty. The list stays on the new row.
[[nodiscard]] core::Status addNewForm(core::SyLibClsDataBase &db, core::Recordset &forms, int year,
                                      const NewForm &form, const QString &user);

// The fields a cancelling clone sets to 0 on every page B row.
const QStringList &cancelledRowFields();

// Clones the form `sourceIdent` of `year` (header and page B rows) as `target`; the target's
// year is that of its date. Into the same year the header is added to `forms` (which stays on
// it); into another year the target year's tables are made sure of first. With `cancel` the
// page B amounts and hours are 0 and both payment codes "0". One transaction.
[[nodiscard]] core::Status cloneForm(core::SyLibClsDataBase &db, core::Recordset &forms, int year,
                                     const QString &sourceIdent, const NewForm &target,
                                     bool cancel);
// "JOPPD obrazac kloniran je u evidenciju JOPPD obrazaca za <year> godinu".
QString clonedIntoYearText(int year);

// The identifier change: moves the form `oldIdent` of `year` (as stored, letter included) to
// the new date, label and kind, with its page B rows and the links of all five calculation
// tables, in one transaction. `progress` hears each of the seven steps' share (1..100).
// Gives false when no form row carried the old identifier (nothing is kept then).
struct IdentChange
{
    QString oldIdent;
    QDate newDate;
    QString newLabel;
    QString newKind;
};
QString newIdentifier(const IdentChange &change);
inline constexpr int IdentChangeSteps = 7;
[[nodiscard]] core::Result<bool> changeIdentifier(core::SyLibClsDataBase &db, int year,
                                                  const IdentChange &change,
                                                  const std::function<void(int)> &progress = {});
inline const QString IdentChangeFailed =
    QStringLiteral("Promjena broja identifikatora nije uspjela!");
QString identChangedText(const QString &oldIdent, const QString &newIdent);

// ---- the header

// Submitter codes that name a payer apart from the submitter.
bool submitterNamesPayer(const QString &code);

// The OIB check of the header: with `required` a value that is not 11 characters once trimmed
// is refused; otherwise an empty one passes. A filled one must be 11 digits whose last is the
// MOD 11,10 control digit. The message, or nothing.
std::optional<QString> oibProblem(const QString &oib, bool required);

// What the header editor checks, by the inputs' own names.
struct HeaderParty
{
    QString oib, naz, ime, pre, mje, ulc, mail;
};
// The first failing field of a party (submitter when `payer` is false): OIB, name, street,
// place, e-mail; `prefix` is the inputs' name prefix ("tdbt_joppdzobr_podizv_").
core::Validation validateHeaderParty(const HeaderParty &party, bool payer, bool oibRequired,
                                     const QString &prefix);

} // namespace zorvu::joppd
