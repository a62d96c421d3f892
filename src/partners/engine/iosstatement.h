#pragma once

#include <ledger/engine/openitems.h>

#include <schema/engine/documentkindrow.h>

#include <core/engine/fieldproblem.h>
#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::report {
class ReportDocument;
}

// The IOS statements of open items ("IOS obrazac - ispis", report IZV100365): the texts the
// window keeps in the document-kind rows 'IOS' and 'IOSENG', the partners and accounts a run
// covers, and the run that draws one statement per partner and account with open items and,
// when asked, a balance confirmation for the auditors after each partner's statements.
// Nothing here writes to PART or the ledger.
namespace zorvu::partners {

// The remark of a Croatian statement while none is stored.
inline const QString IosDefaultRemark = QStringLiteral(
    "MOLIMO VAS DA U ROKU 8 DANA POTVRDITE PRIMLJENI IOS. U PROTIVNOM, SMATRAT ĆEMO DA STE "
    "SUGLASNI S ISKAZANIM STANJEM.");

// The statement date of an entry that gives none: today's day and month in the working year,
// composed as a date, so 29 February of a year without it is 1 March.
QDate iosStatementDate(int workingYear, const QDate &today);

// The six lines of the auditors' address: name, street, postcode, place, telephone, e-mail.
inline constexpr int IosAuditorLines = 6;

// The row of the texts of one language: 'IOSENG' for English, else 'IOS'. Without the row a
// new one to be added. Fails when DOBR cannot be read.
core::Result<schema::DocumentKindRow> readIosRow(core::SyLibClsDataBase &db, bool english);

// What the 'IOS' row holds for the window; without the row the defaults below.
struct IosStoredTexts
{
    QString remark = IosDefaultRemark;                  // DOBR_BRTF (Croatian)
    QString stampRtf{};                                 // DOBR_FRTF
    bool confirmation = false;                          // DOBR_CHPZU
    QStringList auditor = QStringList(IosAuditorLines); // DOBR_HRTF2, split at CR LF
    bool english = false;                               // DOBR_CHKIR 1
};

// The texts of the 'IOS' row: the auditor text split by core::SplitQuoted at CR LF, cut or
// filled to six lines; a stored row without a remark gives the empty remark.
IosStoredTexts iosTextsOf(const schema::DocumentKindRow &row);

// The remark of a language's row: DOBR_BRTF; without the row the empty text (English) or the
// default remark (Croatian).
QString iosRemarkOf(const schema::DocumentKindRow &row, bool english);

// The six auditor lines joined by CR LF, no CR LF after the last.
QString joinIosAuditor(const QStringList &lines);

// What the window stores before each run.
struct IosTextsToStore
{
    QString remark{};
    QString stampRtf{};
    bool confirmation = false;
    QStringList auditor{};
    bool english = false; // the language chosen (only while foreign amounts are offered)
};

// Stores the texts in the rows as the window read them: `ios` gets the stamp, the check box
// and the auditor text, and the remark while Croatian is chosen, whenever one of them differs
// from what it holds (a new row is named "IOS", and made while English is chosen it gets the
// default remark); with English the remark goes to `english`
// (a new row named "IOSENG") when it differs. Each row is written only while the database
// still holds it as read (core::RowChangedText otherwise), both in one transaction; on
// success the rows hold what was written, on failure they are as before.
core::Status storeIosTexts(core::SyLibClsDataBase &db, schema::DocumentKindRow &ios,
                           schema::DocumentKindRow *english, const IosTextsToStore &texts);

// The criteria of a run, as the window holds them.
struct IosCriteria
{
    bool partnerRange = false; // "Od/Do"; otherwise every partner ("Sve")
    QString partnerFrom{};
    QString partnerTo{};
    bool oneAccount = true; // "="; otherwise every account kept by partner ("Sve")
    QString account{};
    QDate asOf{};         // "Na dan:"
    bool foreign = false; // "Devizni iznosi"
    bool english = false; // "Engleski jezik"
    bool dueOnly = false; // "Ispiši samo dospjele stavke:"
    bool confirmation = false;
    QString compiledBy{}; // "Izvod sastavio(la):"
    QString place{};      // "Mjesto sastavljanja:"
    QDate compiledOn{};   // "Datum sastavljanja:"
    QString remark{};
    QString stampRtf{};
    // The stamp's own height in twips where rich text is laid out (the forms); the
    // confirmation's stamp cell takes it, 2880 when 0. A statement's stamp box is always 2880.
    double stampHeight = 0;
    QStringList auditor{};

    // One partner, "from" equal to "to" as typed: a statement even without open items.
    bool singlePartner() const { return partnerRange && partnerFrom == partnerTo; }
};

// The checks of "&U redu", in their order: the partner range's codes and the account (each
// check shows its own message; the problem's message is then empty, the field the input's
// name) and the date ("Datum mora biti popunjen!").
core::Validation validateIosCriteria(const IosCriteria &criteria);

// A partner of a run, as the statements print it.
struct IosPartner
{
    QString code{};
    QString name{};
    QString description{}; // PART_OPI
    QString street{};
    QString postcode{};
    QString place{};
    QString country{}; // PART_DRZ
    QString oib{};
    QString vatId{}; // PART_PDVID
};

struct IosSelection
{
    std::vector<IosPartner> partners{};
    QStringList accounts{};
};

// The partners of the criteria that have a ledger line in the working year, or in the year
// before while `openingOption` is not -1, in code order (a range without such partners falls
// back to every partner of the range), and the accounts kept by partner of the criteria. Each
// one bound statement; PART is only read. Fails with the database's error.
core::Result<IosSelection> selectIosPartnersAndAccounts(core::SyLibClsDataBase &db,
                                                        const IosCriteria &criteria,
                                                        const ledger::OpenItemsSettings &settings,
                                                        int openingOption);

// The company block and what the statements print beside the criteria.
struct IosLook
{
    QString companyName{};
    QString companySupplement{}; // CompanyOpi
    QString companyStreet{};
    QString companyPostcode{};
    QString companyPlace{};
    QString companyOib{};
    QString companyPhone{};
    QString companyFax{};
    QString companyMail{};
    QString companyIban{};
    QString companyAccount{}; // CompanyRac
    bool iban = false;        // DcfgNzpIban 1
    QString homeCurrency{};   // DcfgVal
    QString legalNotice{};
    bool printedAt = false; // OptIspisDatumListe 1: "Tiskano: " with `now`
    QDateTime now{};
    bool barcode = false;        // OptIspisBarcodeX 1
    bool replaceLetters = false; // an automatic-PDF run
};

struct IosHooks
{
    std::function<void(int partner, int partners)> partnerStarts{};
    // After each partner's statements, before its confirmation page: false stops the run.
    std::function<bool()> keepGoing{};
};

struct IosOutcome
{
    int statements = 0;    // statements closed
    int confirmations = 0; // confirmation pages
    bool stopped = false;
};

// Č and Ć become C, č and ć become c, đ becomes d, with `replace`; every other character, and
// the whole text without `replace`, stays.
QString ReplaceLetters(const QString &text, bool replace);

// The run into `doc` (start to end): for each partner and account the open items up to the
// date (ledger::sy_ufin::OtvoreneStavke1; due items only when asked; with foreign amounts the
// items without one left out), each statement on pages of its own with its head, items,
// totals and "SALDO", stamp, signature and remarks blocks, and after a partner's statements
// its confirmation page when asked. Fails, the document ended, when a sum does not fit or a
// partner's open items cannot be calculated (the calculation's own text; nothing logged or
// shown).
core::Result<IosOutcome> BuildStatements(report::ReportDocument &doc, core::SyLibClsDataBase &db,
                                         const IosCriteria &criteria, const IosSelection &selection,
                                         const ledger::OpenItemsSettings &settings,
                                         int openingOption, const IosLook &look,
                                         const IosHooks &hooks = {});

} // namespace zorvu::partners
