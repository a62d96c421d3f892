#pragma once

#include <ledger/engine/openitems.h>

#include <schema/engine/documentkindrow.h>

#include <core/engine/fieldproblem.h>
#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::report {
class ReportDocument;
}

// Payment reminders ("Opomene - ispis", report IZV100367): the texts kept in the document-kind
// rows 'OPO' and 'OPOENG', the partners and accounts a run covers, and the run that prints one
// reminder per partner and account with due items, each ending, when asked, with the filled-in
// HUB-3A payment slip and its HUB3 PDF417 barcode. Nothing here writes to PART or the ledger.
namespace zorvu::partners {

// The header text of a Croatian reminder while none is stored.
inline const QString ReminderDefaultHeader = QStringLiteral(
    "Uvidom u naše poslovne knjige ustanovili smo da niste podmirili sljedeće račune:");
// The body text of a Croatian reminder while none is stored (that of "OPOMENA").
extern const QString ReminderDefaultBody;

// The subject titles in list order, and the body text choosing one puts in (Croatian only);
// none for the titles that leave the body as it is.
struct ReminderSubject
{
    QString title;
    std::optional<QString> body;
};
const std::vector<ReminderSubject> &reminderSubjects();

// The row of the texts of one language: 'OPOENG' for English, else 'OPO'. Without the row a
// new one to be added. Fails when DOBR cannot be read.
core::Result<schema::DocumentKindRow> readReminderRow(core::SyLibClsDataBase &db, bool english);

// The three texts of a reminder.
struct ReminderTexts
{
    QString header{};
    QString body{};
    QString person{}; // the authorised person of the signature block

    bool operator==(const ReminderTexts &) const = default;
};

// The texts a language's row gives the window: header, body and person as stored; without the
// row the Croatian defaults of header and body (English: both empty) and `person` kept.
ReminderTexts reminderTextsOf(const schema::DocumentKindRow &row, bool english,
                              const QString &person);

// Stores the texts in the row of their language: a row not stored is added, named by its code
// in DOBR_SIF and DOBR_NAZ; a stored row is written only when one of the texts differs, and
// only while the database still holds it as read (core::RowChangedText otherwise). On success
// the row holds what was written, on failure it is as before.
core::Status storeReminderTexts(core::SyLibClsDataBase &db, schema::DocumentKindRow &row,
                                const ReminderTexts &texts);

// The order of the partners: by code, by name, or by place and name.
enum class ReminderSort { Code = 0, Name = 1, Place = 2 };

// The criteria of a run, as the window holds them.
struct ReminderCriteria
{
    bool partnerRange = false; // "Od/Do"; otherwise every partner ("Sve")
    QString partnerFrom{};
    QString partnerTo{};
    bool oneAccount = true; // "="; otherwise every account kept by partner ("Sve")
    QString account{};
    QDate asOf{};         // "Na dan:"
    int days = 0;         // "Za dospjele stavke starije od:" ... "dana."
    bool foreign = false; // "Devizni iznosi"
    bool english = false; // "Engleski jezik"
    bool slip = false;    // "HUB3A A4 obrazac"
    int subject = 0;      // position of the subject title
    ReminderTexts texts{};
    ReminderSort sort = ReminderSort::Code;
    QString model{};       // "Model:"
    QString reference{};   // "Poziv na broj:", with its placeholders
    QString description{}; // "Opis plaćanja"
};

// The checks of "&U redu", in their order: the partner range's codes and the account (each
// check shows its own message; the problem's message is then empty, the field the input's
// name) and the date ("Datum mora biti popunjen!").
core::Validation validateReminderCriteria(const ReminderCriteria &criteria);

// A partner of a run, as the reminders print it.
struct ReminderPartner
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
    QString fax{};
    QString email{};
};

struct ReminderSelection
{
    std::vector<ReminderPartner> partners{};
    QStringList accounts{};
};

// The partners of the criteria that have a ledger line in the working year, or in the year
// before while `openingOption` is not -1, in the chosen order, and the accounts kept by
// partner of the criteria. Each one bound statement; PART is only read. Fails with the
// database's error.
core::Result<ReminderSelection> SelectPartners(core::SyLibClsDataBase &db,
                                               const ReminderCriteria &criteria,
                                               const ledger::OpenItemsSettings &settings,
                                               int openingOption);

// One payment order as the HUB3 barcode carries it: the payer is the partner, the recipient
// the company.
struct Hub3Order
{
    QString currency{};
    core::Money amount{}; // above 0
    QString payerName{};
    QString payerStreet{};
    QString payerPostcode{};
    QString payerPlace{};
    QString recipientName{};
    QString recipientStreet{};
    QString recipientPostcode{};
    QString recipientPlace{};
    QString recipientIban{};
    QString model{};       // as typed; empty gives "HR99"
    QString reference{};   // the placeholders already replaced
    QString description{}; // as typed
};

// The HUB3 payload: fourteen elements, each followed by LF. Texts are cut to their element's
// length in characters (before the CR and LF they hold are removed), trimmed, the name,
// address and description elements without "&", and the whole made UTF-8. The amount is in
// cents, rounded half to even, 15 digits. Empty when the amount has more than 15 digits.
QByteArray Hub3Payload(const Hub3Order &order);

// The currency of the slip: "HRK" for a working year before 2023, else the home currency.
QString hub3Currency(int workingYear, const QString &homeCurrency);

// The payment reference with "&OIB&" and "&RAC&" replaced where written exactly so.
QString replaceSlipPlaceholders(const QString &reference, const QString &oib,
                                const QString &invoice);

// An IBAN in groups of four characters, blanks between.
QString ibanInGroups(const QString &iban);

// The company block, the settings and the workstation's slip position that the reminders
// print beside the criteria.
struct ReminderLook
{
    QString companyName{};
    QString companySupplement{}; // CompanyOpi
    QString companyStreet{};
    QString companyPostcode{};
    QString companyPlace{};
    QString companyOib{};
    QString companyRegistration{}; // CompanyMbr
    QString companyPhone{};
    QString companyFax{};
    QString companyMail{};
    QString companyIban{};
    QString homeCurrency{}; // DcfgVal
    int workingYear = 0;    // CompanyGod
    int profile = 0;        // DcfgKor
    int country = 0;        // DcfgDrz
    QString legalNotice{};
    bool printedAt = false; // OptIspisDatumListe 1: "Tiskano: " with `now`
    QDateTime now{};
    bool partnerBarcode = false; // OptIspisBarcodeX 1
    bool replaceLetters = false; // an automatic-PDF run
    double slipLeft = 0;         // OptNzpMarginLeft
    double slipMarginTop = 0;    // OptNzpMarginTop
    bool slipBarcode = false;    // ScfgNzpbarcode 1
    double barcodeWidth = 3288;  // ScfgNzpbarcodesirina
    double barcodeHeight = 1096; // ScfgNzpbarcodevisina
    QString recipientIban{};     // the slip's recipient IBAN
    bool ibanGrouped = false;    // printed in groups of four (profile 47)

    // Where the slip begins on its page: 11280 twips below the workstation's slip margin.
    double slipTop() const { return slipMarginTop + 11280; }
};

struct ReminderHooks
{
    std::function<void(int partner, int partners)> partnerStarts{};
    // After each partner's reminders: false stops the run.
    std::function<bool()> keepGoing{};
    // A slip's barcode was drawn: its payload and its size in twips (for the picture file).
    std::function<void(const QByteArray &payload, double width, double height)> slipBarcode{};
};

struct ReminderOutcome
{
    int reminders = 0;
    bool stopped = false;
    std::vector<QByteArray> payloads{}; // the barcodes drawn, in order
};

// The run into `doc` (start to end): for each partner and account the due items up to the
// date (ledger::sy_ufin::OtvoreneStavke1, item mode 2; with foreign amounts the items without
// one left out; with days the invoices due fewer days before the date left out), one reminder
// each with its head, items, totals, closing sentence and texts and, with the slip form, the
// slip below the content. Fails, the document ended, when a sum does not fit or a partner's
// open items cannot be calculated (the calculation's own text; nothing logged or shown).
core::Result<ReminderOutcome>
BuildList(report::ReportDocument &doc, core::SyLibClsDataBase &db, const ReminderCriteria &criteria,
          const ReminderSelection &selection, const ledger::OpenItemsSettings &settings,
          int openingOption, const ReminderLook &look, const ReminderHooks &hooks = {});

} // namespace zorvu::partners
