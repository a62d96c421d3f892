#pragma once

#include "sylibedokument.h"

#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QByteArray>
#include <QSet>
#include <QString>

#include <span>
#include <vector>

namespace zorvu::eservices {

enum class UblDocument { Invoice, CreditNote };

// The credit-note type codes of UNTDID 1001 that a credit note may carry.
bool isCreditNoteTypeCode(const QString &code);
// The type code a credit note is written with: the model's own when a credit note may carry
// it, otherwise 381 (a credit note), so the model's invoice default 380 never reaches one.
QString creditNoteTypeCode(const QString &modelType);

// One breakdown of the tax total as the writers write it: the VAT elements of one category and
// rate (a lone element as it is stored, several of them, from tax groups of one rate, added
// up), or the one exempt breakdown that holds every exempt amount (the exempt VAT elements, the
// deposit fee and the consumption tax), as a receiver allows only one.
struct UblTaxBreakdown
{
    int element = -1;                // the first VAT element of its category and rate; -1 for
                                     // the exempt one
    std::vector<int> sameRate;       // the further VAT elements of that category and rate
    std::vector<int> exemptElements; // the exempt one: its VAT elements
    bool depositFee = false;         // the exempt one: with the deposit fee
    std::vector<int> consumptionTax; // the exempt one: its consumption-tax elements
    // A lone VAT element, written as it is stored.
    bool asStored() const { return element >= 0 && sameRate.empty(); }
};
// The tax total's breakdowns in their order: one per category and rate in the place of its
// first element, the exempt one in the place of the first exempt element, or after the others
// when only charges are exempt.
std::vector<UblTaxBreakdown> ublTaxBreakdowns(const SyLibEDokument &doc);
// The VAT elements by category and rate alone, exempt ones too, as the fiscal block lists them.
std::vector<UblTaxBreakdown> ublVatBreakdowns(const SyLibEDokument &doc);
// A breakdown's taxable amount and tax amount (its elements' sum, with the exempt one's
// charges), and its exemption reason: a lone element's as stored, else its elements' distinct
// reasons and the charges' marks, joined by blanks.
core::Decimal breakdownTaxableAmount(const SyLibEDokument &doc, const UblTaxBreakdown &b);
core::Decimal breakdownTaxAmount(const SyLibEDokument &doc, const UblTaxBreakdown &b);
QString breakdownReason(const SyLibEDokument &doc, const UblTaxBreakdown &b);

// What the writer put into one line of a document, for the checks over its lines.
struct UblLineFacts
{
    QString position;        // the line's number as written
    QString quantity;        // PPRO_KOL as written
    QString classification;  // PPRO_KPDART; empty when the line has none
    QString category;        // the tax category code of the line's group (DPOR_ERACUNTKI1)
    QString exemptionReason; // DPOR_OOSL
    QString categoryName;    // the Croatian name of the line's category (DPOR_ERACUNHRTKN1)
    core::Decimal rate;      // the rate written
    core::Decimal net;       // PPRO_VBP, unsigned
    core::Decimal price;     // PPRO_PCBP
};

// What the checks read besides the model.
struct UblCheckInput
{
    UblDocument kind = UblDocument::Invoice;
    int sign = 1;        // a credit note's sign
    int vatDateRule = 0; // ScfgPdvdatumknjizenja: 2 writes the date of supply as the tax point
    std::vector<UblLineFacts> lines;
    QSet<QString> kpdCodes; // the six-digit KPD 2025 codes
    QByteArray document;    // the composed document
};

// The kinds of check; each row of the rule table names one with its field and argument.
enum class UblCheck {
    NoBlanks,           // the field holds no blank
    IssueDate,          // a date yyyy-mm-dd from the argument's date to 2099-12-31
    TimeOfDay,          // the field matches the argument's pattern of hh:mm:ss
    DueDateWhenPayable, // an invoice with an amount to pay has a due date
    CodeList,           // the field is one of the argument's codes
    InvoiceTypeCode,    // an invoice's type is one of the argument's codes
    Oib,                // eleven digits with the right check digit
    Required,           // the field is not blank
    ProfileId,          // an invoice's business process is P1 to P12 or P99:<buyer's own>
    LineClassification, // every line of an invoice (not an advance) has a KPD code
    LineKpdCode,        // every line's KPD code is one of KPD 2025
    LinePrice,          // no line's net price is negative
    LineExemptReason,   // a line of an exempt category has an exemption reason
    LinesTotal,         // the total without VAT is the sum of the lines
    VatTotal,           // the total VAT is the sum of the breakdowns
    TotalWithVat,       // the total with VAT is the total without it plus the VAT
    ChargeTotal,        // the consumption-tax total is the charge that is written
    CategoryBase,       // a breakdown's base is the sum of its category's lines and charges
    CategoryTax,        // a breakdown's VAT is its base times its rate (0 for the exempt ones)
    CategoryReason,     // a breakdown of an exempt category has a reason
    AmountDecimals,     // an amount an invoice writes as stored has at most two decimals
    CategoryPresent,    // the lines of the argument's category have a breakdown of it
    CategoryAlone,      // a breakdown of the argument's category stands alone
    CategoryCode,       // every breakdown's, or line's, category is one the exchange takes
    CategoryName,       // every breakdown's, or line's, Croatian category name is the exchange's
    LineRate,           // a line of the argument's category has a rate above 0 (S) or of 0
    CategoryRate,       // a breakdown element of the argument's category likewise
    NumberDigits,       // a number written as given has at most 30 characters and 10 decimals
    DeliveryDate,       // an intra-community supply names its date of delivery
    DateRange,          // the argument's date element, when written, lies in 1900 to 2099
    NoEmptyElement,     // no element of the document is empty but the signature's
};

// One rule of an exchange's rule sets that the model's own values can break.
struct UblRule
{
    const char16_t *id; // the rule's id in its rule set
    UblCheck check;
    const char16_t *field;   // the model's property or the lines' column
    const char16_t *caption; // the field as the user knows it
    const char16_t *argument;
};
// Checked before a document is written, in this order.
std::span<const UblRule> ublRules();

// A rule the document's values break: its id and a Croatian message naming the field.
struct UblRuleProblem
{
    QString rule;
    QString field;
    QString message;
};
// Every rule of ublRules() the document's values break; empty when none does.
std::vector<UblRuleProblem> ublRuleProblems(const SyLibEDokument &doc, const UblCheckInput &in);

// The six-digit codes of KPD 2025 from the shipped classification list SYSTEM/INIT/DZSKPD.TXT
// of `resourcesFolder`; fails when the list cannot be read or holds no code.
core::Result<QSet<QString>> kpd2025Codes(const QString &resourcesFolder);

} // namespace zorvu::eservices
