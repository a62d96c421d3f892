/*
 * Checks an e-document's model and its written XML against a table of rules and collects a message
 * for each breach. ublRuleProblems builds one Checker and runs the rows of Rules in order; each
 * row names a check, the field it blames and an optional argument. The checks compare rounded
 * totals, line facts and VAT breakdowns, which ublTaxBreakdowns groups from the model's parallel
 * arrays. The empty-element row reads the problems already found, so that it does not name a field
 * twice, and must therefore stay last.
 */
#include "ublrulechecks.h"

#include "edocumentvalues.h"

#include <common/engine/controldigits.h>
#include <core/engine/textfiles.h>

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices {

namespace {

using core::Decimal;
using core::Money;

// The document type codes of UNTDID 1001 an invoice, and a credit note, may carry.
const QString InvoiceTypeCodes =
    u"71 80 81 82 84 102 130 202 203 204 211 218 219 295 325 326 331 380 382 383 384 385 386 "
    "387 388 389 390 393 394 395 456 457 471 472 473 500 501 527 553 575 623 633 751 780 817 "
    "870 875 876 877 935"_s;
// Code 81 stands in both lists, so a type code alone does not tell an invoice from a credit note;
// the checks go by the kind given in their input.
const QString CreditNoteTypeCodes = u"81 83 261 262 296 308 381 396 420 458 502 503 532"_s;
// The types whose lines need no product classification: advances and credit notes.
const QString TypesWithoutClassification = u"386 81 83 261 262 296 308 381 396 420 458 532"_s;
// ISO 4217 alpha-3.
const QString CurrencyCodes =
    u"AED AFN ALL AMD AOA ARS AUD AWG AZN BAM BBD BDT BHD BIF BMD BND BOB BOV BRL BSD BTN BWP "
    "BYN BZD CAD CDF CHE CHF CHW CLF CLP CNH CNY COP COU CRC CUP CVE CZK DJF DKK DOP DZD EGP ERN "
    "ETB EUR FJD FKP GBP GEL GHS GIP GMD GNF GTQ GYD HKD HNL HTG HUF IDR ILS INR IQD IRR ISK JMD "
    "JOD JPY KES KGS KHR KMF KPW KRW KWD KYD KZT LAK LBP LKR LRD LSL LYD MAD MDL MGA MKD MMK MNT "
    "MOP MRU MUR MVR MWK MXN MXV MYR MZN NAD NGN NIO NOK NPR NZD OMR PAB PEN PGK PHP PKR PLN PYG "
    "QAR RON RSD RUB RWF SAR SBD SCR SDG SEK SGD SHP SLE SOS SRD SSP STD SVC SYP SZL THB TJS TMT "
    "TND TOP TRY TTD TWD TZS UAH UGX USD USN UYI UYU UYW UZS VES VED VND VUV WST XAF XAG XAU XBA "
    "XBB XBC XBD XCD XCG XDR XOF XPD XPF XPT XSU XTS XUA XXX YER ZAR ZMW ZWG"_s;

// The tax categories of UNCL 5305 a Croatian e-invoice carries, and the Croatian names of the
// categories the exchange takes.
const QString TaxCategoryCodes = u"S Z E AE K G O"_s;
const QString TaxCategoryNames =
    u"HR:PDV25 HR:PDV13 HR:PDV5 HR:Z HR:K HR:G HR:AE HR:E HR:POVNAK HR:PP HR:PPMV HR:O HR:N"_s;

// Blanks around both the list and the value make whole codes match, so "38" is not found inside
// "380". The test for a blank in the value is needed because "380 382" stands in the invoice list
// as running text and would otherwise pass as one code. Lists need exactly one blank between
// codes, also where a literal is broken over two lines.
bool inCodeList(const QString &codes, const QString &value)
{
    return !value.isEmpty() && !value.contains(u' ') &&
           (u' ' + codes + u' ').contains(u' ' + value + u' ');
}

// An amount as it is written: two places, halves away from zero.
Decimal written(const Decimal &value)
{
    return value.rounded(2, core::Rounding::HalfAwayFromZero);
}
// Model totals take the same rounding as summed amounts, so the equality tests below compare
// values of like precision.
Decimal written(Money value)
{
    return written(value.toDecimal());
}

// The places after the decimal point of a number written as text.
qsizetype decimalPlaces(const QString &number)
{
    // Counts characters, not significant digits: "12.50" has two places and "12.500" has three,
    // although the value is the same. Only a point separates the places.
    const QString text = number.trimmed();
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? 0 : text.size() - point - 1;
}

// An index the array does not hold counts as zero. The loops run over the bounds of the rate
// array, and an amount array need not reach as far.
Decimal element(const EArray &array, int index)
{
    return array.contains(index) ? elementNumber(array.at(index)) : Decimal();
}

// One row per rule and the field it reads; a rule over two fields has a row for each.
// clang-format off
const UblRule Rules[] = {
    {u"HR-BR-1",    UblCheck::NoBlanks,           u"ERacun_racun_broj",        u"Broj računa",                     nullptr},
    {u"HR-BR-40",   UblCheck::IssueDate,          u"ERacun_racun_datum",       u"Datum izdavanja računa",          u"2026-01-01"},
    {u"HR-BR-2",    UblCheck::TimeOfDay,          u"ERacun_racun_vrijeme",     u"Vrijeme izdavanja računa",        u"^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$"},
    {u"HR-BR-4",    UblCheck::DueDateWhenPayable, u"ERacun_racun_dpla",        u"Datum dospijeća plaćanja",        nullptr},
    {u"BR-CL-01",   UblCheck::InvoiceTypeCode,    u"ERacun_racun_tip",         u"Vrsta računa",                    nullptr},
    {u"BR-CL-04",   UblCheck::CodeList,           u"ERacun_racun_val",         u"Valuta računa",                   nullptr},
    {u"HR-BR-34",   UblCheck::ProfileId,          u"ERacun_racun_profileid",   u"Oznaka poslovnog procesa",        u"^(P[1-9]|P1[0-2]|P99:.*)$"},
    {u"HR-BR-53",   UblCheck::Oib,                u"ERacun_dobavljac_oib",     u"OIB dobavljača",                  nullptr},
    {u"HR-BR-53",   UblCheck::Oib,                u"ERacun_kupac_oib",         u"OIB kupca",                       nullptr},
    {u"HR-BR-37",   UblCheck::Required,           u"ERacun_racun_oznoper",     u"Oznaka operatera",                nullptr},
    {u"HR-BR-9",    UblCheck::Oib,                u"ERacun_racun_oiboper",     u"OIB operatera",                   nullptr},
    {u"HR-BR-25",   UblCheck::LineClassification, u"PPRO_KPDART",              u"KPD šifra artikla",               nullptr},
    {u"HR-BR-CL-2", UblCheck::LineKpdCode,        u"PPRO_KPDART",              u"KPD šifra artikla",               nullptr},
    {u"BR-27",      UblCheck::LinePrice,          u"PPRO_PCBP",                u"Cijena artikla",                  nullptr},
    {u"HR-BR-36",   UblCheck::LineExemptReason,   u"DPOR_OOSL",                u"Razlog oslobođenja porezne grupe", nullptr},
    {u"BR-CO-10",   UblCheck::LinesTotal,         u"ERacun_racun_uk_vbp",      u"Ukupno bez PDV-a",                nullptr},
    {u"BR-CO-12",   UblCheck::ChargeTotal,        u"ERacun_racun_uk_pnp",      u"Ukupni porez na potrošnju",       nullptr},
    {u"BR-CO-14",   UblCheck::VatTotal,           u"ERacun_racun_uk_pdv",      u"Ukupni PDV",                      nullptr},
    {u"BR-CO-15",   UblCheck::TotalWithVat,       u"ERacun_racun_uk_vsp",      u"Ukupno s PDV-om",                 nullptr},
    {u"BR-S-08",    UblCheck::CategoryBase,       u"ERacun_racun_pdv_osnovica", u"Osnovica PDV-a",                 u"S"},
    {u"BR-Z-08",    UblCheck::CategoryBase,       u"ERacun_racun_pdv_osnovica", u"Osnovica PDV-a",                 u"Z"},
    {u"BR-E-08",    UblCheck::CategoryBase,       u"ERacun_racun_pdv_osnovica", u"Osnovica PDV-a",                 u"E"},
    {u"BR-AE-08",   UblCheck::CategoryBase,       u"ERacun_racun_pdv_osnovica", u"Osnovica PDV-a",                 u"AE"},
    {u"BR-IC-08",   UblCheck::CategoryBase,       u"ERacun_racun_pdv_osnovica", u"Osnovica PDV-a",                 u"K"},
    {u"BR-G-08",    UblCheck::CategoryBase,       u"ERacun_racun_pdv_osnovica", u"Osnovica PDV-a",                 u"G"},
    {u"BR-O-08",    UblCheck::CategoryBase,       u"ERacun_racun_pdv_osnovica", u"Osnovica PDV-a",                 u"O"},
    {u"BR-S-09",    UblCheck::CategoryTax,        u"ERacun_racun_pdv_iznos",   u"Iznos PDV-a",                     u"S"},
    {u"BR-Z-09",    UblCheck::CategoryTax,        u"ERacun_racun_pdv_iznos",   u"Iznos PDV-a",                     u"Z"},
    {u"BR-E-09",    UblCheck::CategoryTax,        u"ERacun_racun_pdv_iznos",   u"Iznos PDV-a",                     u"E"},
    {u"BR-AE-09",   UblCheck::CategoryTax,        u"ERacun_racun_pdv_iznos",   u"Iznos PDV-a",                     u"AE"},
    {u"BR-IC-09",   UblCheck::CategoryTax,        u"ERacun_racun_pdv_iznos",   u"Iznos PDV-a",                     u"K"},
    {u"BR-G-09",    UblCheck::CategoryTax,        u"ERacun_racun_pdv_iznos",   u"Iznos PDV-a",                     u"G"},
    {u"BR-O-09",    UblCheck::CategoryTax,        u"ERacun_racun_pdv_iznos",   u"Iznos PDV-a",                     u"O"},
    {u"BR-E-10",    UblCheck::CategoryReason,     u"ERacun_racun_pdv_oosl",    u"Razlog oslobođenja od PDV-a",     u"E"},
    {u"BR-AE-10",   UblCheck::CategoryReason,     u"ERacun_racun_pdv_oosl",    u"Razlog oslobođenja od PDV-a",     u"AE"},
    {u"BR-IC-10",   UblCheck::CategoryReason,     u"ERacun_racun_pdv_oosl",    u"Razlog oslobođenja od PDV-a",     u"K"},
    {u"BR-G-10",    UblCheck::CategoryReason,     u"ERacun_racun_pdv_oosl",    u"Razlog oslobođenja od PDV-a",     u"G"},
    {u"BR-O-10",    UblCheck::CategoryReason,     u"ERacun_racun_pdv_oosl",    u"Razlog oslobođenja od PDV-a",     u"O"},
    {u"BR-DEC-19",  UblCheck::AmountDecimals,     u"ERacun_racun_pdv_osnovica", u"Osnovica PDV-a",                 nullptr},
    {u"BR-DEC-20",  UblCheck::AmountDecimals,     u"ERacun_racun_pdv_iznos",   u"Iznos PDV-a",                     nullptr},
    {u"BR-DEC-05",  UblCheck::AmountDecimals,     u"ERacun_racun_pnp_iznos",   u"Iznos poreza na potrošnju",       nullptr},
    {u"BR-DEC-06",  UblCheck::AmountDecimals,     u"ERacun_racun_pnp_osnovica", u"Osnovica poreza na potrošnju",   nullptr},
    {u"BR-S-01",    UblCheck::CategoryPresent,    u"ERacun_racun_pdv_eracuntki", u"Kategorija PDV-a",              u"S"},
    {u"BR-Z-01",    UblCheck::CategoryPresent,    u"ERacun_racun_pdv_eracuntki", u"Kategorija PDV-a",              u"Z"},
    {u"BR-E-01",    UblCheck::CategoryPresent,    u"ERacun_racun_pdv_eracuntki", u"Kategorija PDV-a",              u"E"},
    {u"BR-AE-01",   UblCheck::CategoryPresent,    u"ERacun_racun_pdv_eracuntki", u"Kategorija PDV-a",              u"AE"},
    {u"BR-IC-01",   UblCheck::CategoryPresent,    u"ERacun_racun_pdv_eracuntki", u"Kategorija PDV-a",              u"K"},
    {u"BR-G-01",    UblCheck::CategoryPresent,    u"ERacun_racun_pdv_eracuntki", u"Kategorija PDV-a",              u"G"},
    {u"BR-O-01",    UblCheck::CategoryPresent,    u"ERacun_racun_pdv_eracuntki", u"Kategorija PDV-a",              u"O"},
    {u"BR-O-11",    UblCheck::CategoryAlone,      u"ERacun_racun_pdv_eracuntki", u"Kategorija PDV-a",              u"O"},
    {u"BR-CL-17",   UblCheck::CategoryCode,       u"ERacun_racun_pdv_eracuntki", u"Kategorija PDV-a",              nullptr},
    {u"BR-CL-18",   UblCheck::CategoryCode,       u"DPOR_ERACUNTKI1",          u"Kategorija PDV-a porezne grupe",  nullptr},
    {u"HR-BR-CL-1", UblCheck::CategoryName,       u"ERacun_racun_pdv_eracunhrtkn", u"Oznaka kategorije PDV-a",     nullptr},
    {u"HR-BR-CL-1", UblCheck::CategoryName,       u"DPOR_ERACUNHRTKN1",        u"Oznaka kategorije PDV-a porezne grupe", nullptr},
    {u"BR-S-05",    UblCheck::LineRate,           u"PPRO_STP",                 u"Stopa PDV-a stavke",              u"S"},
    {u"BR-Z-05",    UblCheck::LineRate,           u"PPRO_STP",                 u"Stopa PDV-a stavke",              u"Z"},
    {u"BR-E-05",    UblCheck::LineRate,           u"PPRO_STP",                 u"Stopa PDV-a stavke",              u"E"},
    {u"BR-AE-05",   UblCheck::LineRate,           u"PPRO_STP",                 u"Stopa PDV-a stavke",              u"AE"},
    {u"BR-IC-05",   UblCheck::LineRate,           u"PPRO_STP",                 u"Stopa PDV-a stavke",              u"K"},
    {u"BR-G-05",    UblCheck::LineRate,           u"PPRO_STP",                 u"Stopa PDV-a stavke",              u"G"},
    {u"HR-BR-S-10", UblCheck::CategoryRate,       u"ERacun_racun_pdv_stopa",   u"Stopa PDV-a",                     u"S"},
    {u"HR-BR-Z-10", UblCheck::CategoryRate,       u"ERacun_racun_pdv_stopa",   u"Stopa PDV-a",                     u"Z"},
    {u"HR-BR-E-10", UblCheck::CategoryRate,       u"ERacun_racun_pdv_stopa",   u"Stopa PDV-a",                     u"E"},
    {u"HR-BR-AE-10", UblCheck::CategoryRate,      u"ERacun_racun_pdv_stopa",   u"Stopa PDV-a",                     u"AE"},
    {u"BR-CO-17",   UblCheck::CategoryRate,       u"ERacun_racun_pdv_stopa",   u"Stopa PDV-a",                     u"K"},
    {u"BR-CO-17",   UblCheck::CategoryRate,       u"ERacun_racun_pdv_stopa",   u"Stopa PDV-a",                     u"G"},
    {u"HR-BR-56",   UblCheck::NumberDigits,       u"PPRO_KOL",                 u"Količina",                        nullptr},
    {u"HR-BR-56",   UblCheck::NumberDigits,       u"ERacun_racun_pdv_stopa",   u"Stopa PDV-a",                     nullptr},
    {u"BR-IC-11",   UblCheck::DeliveryDate,       u"ERacun_racun_dotp",        u"Datum isporuke",                  nullptr},
    {u"HR-BR-44",   UblCheck::DateRange,          u"ERacun_racun_dotp",        u"Datum isporuke",                  u"cbc:ActualDeliveryDate"},
    {u"HR-BR-44",   UblCheck::DateRange,          u"ERacun_racun_ddvo",        u"Datum isporuke (datum nastanka obveze PDV-a)", u"cbc:ActualDeliveryDate"},
    {u"HR-BR-48",   UblCheck::DateRange,          u"ERacun_racun_ddvo",        u"Datum nastanka obveze PDV-a",     u"cbc:TaxPointDate"},
    {u"HR-BR-33",   UblCheck::NoEmptyElement,     u"",                         u"",                                nullptr},
};

// The fields behind the elements a model's empty value leaves empty, by the element's path
// below the root (a credit note's lines named as an invoice's); an element not named here is
// named by its path.
struct ElementField
{
    // Compared as a whole and with its prefixes, so it must be spelled as the document writes it.
    // It carries no position: repeated subtotals or lines share one row. In FiscalFields the path
    // starts below FiscalSubtotal instead of below the root.
    const char16_t *path;
    const char16_t *field;
    const char16_t *caption;
};
// The closing slash matters: cutting this prefix off must leave a bare "cbc:ID" to compare with
// FiscalFields.
const QString FiscalSubtotal = u"ext:UBLExtensions/ext:UBLExtension/ext:ExtensionContent/"
                               "hrextac:HRFISK20Data/hrextac:HRTaxTotal/hrextac:HRTaxSubtotal/"
                               "hrextac:HRTaxCategory/"_s;
// With its closing slash this matches what is inside a line but not the line element itself.
const QString LinePath = u"cac:InvoiceLine/"_s;
// Several paths may lead to one field, as the supplier's EndpointID and CompanyID both do to
// ERacun_dobavljac_oib; emptyElement then reports the field once. A path should have a single row,
// since the search takes the last match.
const ElementField ElementFields[] = {
    {u"cbc:ProfileID",                                                          u"ERacun_racun_profileid", u"Oznaka poslovnog procesa"},
    {u"cbc:ID",                                                                 u"ERacun_racun_broj",      u"Broj računa"},
    {u"cbc:IssueDate",                                                          u"ERacun_racun_datum",     u"Datum izdavanja računa"},
    {u"cbc:InvoiceTypeCode",                                                    u"ERacun_racun_tip",       u"Vrsta računa"},
    {u"cbc:DocumentCurrencyCode",                                               u"ERacun_racun_val",       u"Valuta računa"},
    {u"cac:OrderReference/cbc:ID",                                              u"ERacun_racun_bnar",      u"Broj narudžbe"},
    {u"cac:DespatchDocumentReference/cbc:ID",                                   u"ERacun_racun_botp",      u"Broj otpremnice"},
    {u"cac:ContractDocumentReference/cbc:ID",                                   u"ERacun_kupac_ugovor",    u"Ugovor kupca"},
    {u"cac:AccountingSupplierParty/cac:Party/cbc:EndpointID",                   u"ERacun_dobavljac_oib",   u"OIB dobavljača"},
    {u"cac:AccountingSupplierParty/cac:Party/cac:PartyName/cbc:Name",           u"ERacun_dobavljac_naziv", u"Naziv dobavljača"},
    {u"cac:AccountingSupplierParty/cac:Party/cac:PostalAddress/cbc:StreetName", u"ERacun_dobavljac_ulica", u"Ulica dobavljača"},
    {u"cac:AccountingSupplierParty/cac:Party/cac:PostalAddress/cbc:CityName",   u"ERacun_dobavljac_mjesto", u"Mjesto dobavljača"},
    {u"cac:AccountingSupplierParty/cac:Party/cac:PostalAddress/cbc:PostalZone", u"ERacun_dobavljac_posta", u"Poštanski broj dobavljača"},
    {u"cac:AccountingSupplierParty/cac:Party/cac:PartyLegalEntity/cbc:RegistrationName", u"ERacun_dobavljac_naziv", u"Naziv dobavljača"},
    {u"cac:AccountingSupplierParty/cac:Party/cac:PartyLegalEntity/cbc:CompanyID", u"ERacun_dobavljac_oib", u"OIB dobavljača"},
    {u"cac:AccountingCustomerParty/cac:Party/cbc:EndpointID",                   u"ERacun_kupac_oib",       u"OIB kupca"},
    {u"cac:AccountingCustomerParty/cac:Party/cac:PartyName/cbc:Name",           u"ERacun_kupac_naziv",     u"Naziv kupca"},
    {u"cac:AccountingCustomerParty/cac:Party/cac:PostalAddress/cbc:StreetName", u"ERacun_kupac_ulica",     u"Ulica kupca"},
    {u"cac:AccountingCustomerParty/cac:Party/cac:PostalAddress/cbc:CityName",   u"ERacun_kupac_mjesto",    u"Mjesto kupca"},
    {u"cac:AccountingCustomerParty/cac:Party/cac:PostalAddress/cbc:PostalZone", u"ERacun_kupac_posta",     u"Poštanski broj kupca"},
    {u"cac:AccountingCustomerParty/cac:Party/cac:PartyLegalEntity/cbc:RegistrationName", u"ERacun_kupac_naziv", u"Naziv kupca"},
    {u"cac:AccountingCustomerParty/cac:Party/cac:PartyLegalEntity/cbc:CompanyID", u"ERacun_kupac_oib",   u"OIB kupca"},
    {u"cac:PaymentMeans/cac:PayeeFinancialAccount/cbc:ID",                      u"ERacun_dobavljac_iban",  u"IBAN dobavljača"},
    {u"cac:TaxTotal/cac:TaxSubtotal/cac:TaxCategory/cbc:ID",                    u"ERacun_racun_pdv_eracuntki", u"Kategorija PDV-a"},
    {u"cac:TaxTotal/cac:TaxSubtotal/cac:TaxCategory/cbc:Name",                  u"ERacun_racun_pdv_eracunhrtkn", u"Oznaka kategorije PDV-a"},
    {u"cac:TaxTotal/cac:TaxSubtotal/cac:TaxCategory/cbc:Percent",               u"ERacun_racun_pdv_stopa", u"Stopa PDV-a"},
    {u"cac:TaxTotal/cac:TaxSubtotal/cac:TaxCategory/cbc:TaxExemptionReason",    u"ERacun_racun_pdv_oosl",  u"Razlog oslobođenja od PDV-a"},
    {u"cac:InvoiceLine/cac:Item/cbc:Name",                                      u"PPRO_NART",              u"Naziv artikla"},
    {u"cac:InvoiceLine/cac:Item/cac:SellersItemIdentification/cbc:ID",         u"PPRO_ART",               u"Šifra artikla"},
    {u"cac:InvoiceLine/cac:Item/cac:ClassifiedTaxCategory/cbc:ID",             u"DPOR_ERACUNTKI1",        u"Kategorija PDV-a porezne grupe"},
    {u"cac:InvoiceLine/cac:Item/cac:ClassifiedTaxCategory/cbc:Name",           u"DPOR_ERACUNHRTKN1",      u"Oznaka kategorije PDV-a porezne grupe"},
    {u"cac:InvoiceLine/cac:Item/cac:ClassifiedTaxCategory/cbc:TaxExemptionReason", u"DPOR_OOSL",         u"Razlog oslobođenja porezne grupe"},
};
// The fiscal block's breakdown names the same fields as the tax total's.
const ElementField FiscalFields[] = {
    {u"cbc:ID",                 u"ERacun_racun_pdv_eracuntki",   u"Kategorija PDV-a"},
    {u"cbc:Name",               u"ERacun_racun_pdv_eracunhrtkn", u"Oznaka kategorije PDV-a"},
    {u"cbc:Percent",            u"ERacun_racun_pdv_stopa",       u"Stopa PDV-a"},
    {u"cbc:TaxExemptionReason", u"ERacun_racun_pdv_oosl",        u"Razlog oslobođenja od PDV-a"},
};
// clang-format on

// The model's text properties the table names.
QString property(const SyLibEDokument &d, const QString &name)
{
    // Holds just the fields whose checks use the value read at the top of Checker::check. A new
    // row with such a check needs its getter here: a field not found reads as empty text, so a
    // Required row would then fail for each document.
    static const std::map<QString, QString (SyLibEDokument::*)() const> getters = {
        {u"ERacun_racun_broj"_s, &SyLibEDokument::ERacun_racun_broj},
        {u"ERacun_racun_datum"_s, &SyLibEDokument::ERacun_racun_datum},
        {u"ERacun_racun_vrijeme"_s, &SyLibEDokument::ERacun_racun_vrijeme},
        {u"ERacun_racun_dpla"_s, &SyLibEDokument::ERacun_racun_dpla},
        {u"ERacun_racun_tip"_s, &SyLibEDokument::ERacun_racun_tip},
        {u"ERacun_racun_val"_s, &SyLibEDokument::ERacun_racun_val},
        {u"ERacun_dobavljac_oib"_s, &SyLibEDokument::ERacun_dobavljac_oib},
        {u"ERacun_kupac_oib"_s, &SyLibEDokument::ERacun_kupac_oib},
        {u"ERacun_racun_oznoper"_s, &SyLibEDokument::ERacun_racun_oznoper},
        {u"ERacun_racun_oiboper"_s, &SyLibEDokument::ERacun_racun_oiboper},
        {u"ERacun_racun_profileid"_s, &SyLibEDokument::ERacun_racun_profileid},
    };
    const auto found = getters.find(name);
    return found == getters.end() ? QString() : (d.*(found->second))();
}

// Checks one row of the table and adds what its field breaks.
class Checker
{
public:
    // Keeps references to both arguments, so they must outlive the checker. The breakdowns are
    // grouped once here and shared by the rows that follow.
    Checker(const SyLibEDokument &doc, const UblCheckInput &in)
        : d(doc)
        , m_in(in)
        , m_breakdowns(ublTaxBreakdowns(doc))
    {}

    void check(const UblRule &rule);
    // Moves the list out, so it belongs after the last row: a later empty-element check would no
    // longer see what was already reported.
    std::vector<UblRuleProblem> takeProblems() { return std::move(m_problems); }

private:
    void emptyElements(const UblRule &rule);
    void emptyElement(const UblRule &rule, const QString &where, const QString &prefix);
    // Puts the place first, then the caption and field, for example "Stavka 3 – KPD šifra artikla
    // (PPRO_KPDART): mora biti upisana (KPD 2025)". emptyElement recognises a line's earlier
    // messages by that beginning, so the place has to stay in front.
    void add(const UblRule &rule, const QString &what, const QString &where = QString())
    {
        const QString field = QString::fromUtf16(rule.field);
        m_problems.push_back(
            {QString::fromUtf16(rule.id), field,
             where + QString::fromUtf16(rule.caption) + u" ("_s + field + u"): "_s + what});
    }
    static QString quoted(const QString &value) { return u'"' + value + u'"'; }
    // Must be spelled exactly as the line prefix built in emptyElements, or a field already
    // reported for a line would be reported again as an empty element.
    static QString line(const UblLineFacts &l) { return u"Stavka "_s + l.position + u" – "_s; }

    bool invoice() const { return m_in.kind == UblDocument::Invoice; }
    // The type as a credit note would carry it: a model type of 380 on a credit note counts as 381
    // here, which in turn frees its lines from the classification rule.
    QString typeCode() const
    {
        return invoice() ? d.ERacun_racun_tip() : creditNoteTypeCode(d.ERacun_racun_tip());
    }
    // The breakdown's category, rate, base and VAT as written.
    QString category(const UblTaxBreakdown &b) const
    {
        // A negative element marks the combined exempt breakdown, which may stand for several
        // stored elements or for none, so its category cannot be read from the array.
        return b.element < 0 ? u"E"_s
                             : d.ERacun_racun_pdv_eracuntki().at(b.element).toString().trimmed();
    }
    Decimal rate(const UblTaxBreakdown &b) const
    {
        // The combined breakdown has no element of its own and takes the rate of its first exempt
        // element.
        return b.element < 0 ? element(d.ERacun_racun_pdv_stopa(), firstExempt(b))
                             : element(d.ERacun_racun_pdv_stopa(), b.element);
    }
    static int firstExempt(const UblTaxBreakdown &b)
    {
        // The list is sorted by ublTaxBreakdowns, so its front is the lowest index. It is empty
        // when only the deposit fee or the consumption tax makes up the breakdown.
        return b.exemptElements.empty() ? -1 : b.exemptElements.front();
    }
    // Rounds once, after the stored elements are summed: two merged elements of 0.004 give 0.008
    // and so 0.01, where rounding each first would give 0.00.
    Decimal base(const UblTaxBreakdown &b) const { return written(breakdownTaxableAmount(d, b)); }
    Decimal tax(const UblTaxBreakdown &b) const { return written(breakdownTaxAmount(d, b)); }
    QString reason(const UblTaxBreakdown &b) const { return breakdownReason(d, b); }
    // The document-level charges of a category: the deposit fee and the consumption tax.
    Decimal charges(const QString &code) const
    {
        Decimal sum;
        // Both charges are booked under category E, so any other category expects its lines alone.
        if (code != u"E"_s)
            return sum;
        if (!d.ERacun_racun_uk_vpn().isZero())
            sum = sum + written(d.ERacun_racun_uk_vpn());
        // The model's total only decides whether there is a charge; the amount comes from the
        // consumption-tax array.
        if (!d.ERacun_racun_uk_pnp().isZero())
            sum = sum + consumptionCharge();
        return sum;
    }
    Decimal consumptionCharge() const
    {
        // The rate array's lower bound picks the element, so the first rate's amount is the one
        // that counts. If the amount array lacks that index the charge is zero.
        const EArray rates = d.ERacun_racun_pnp_stopa();
        return written(element(d.ERacun_racun_pnp_iznos(), rates.lowerBound()));
    }
    // Without a rate the lines of a category are summed whatever their rate; with one, only lines
    // whose rate equals it count.
    Decimal linesOf(const QString &code, const std::optional<Decimal> &withRate) const
    {
        // Each line is rounded before it is added, as the document shows it: two lines of 0.005
        // make 0.02, not 0.01.
        Decimal sum;
        for (const UblLineFacts &l : m_in.lines)
            if (l.category == code && (!withRate || l.rate == *withRate))
                sum = sum + written(l.net);
        return sum;
    }
    // Calls f(index, category code) for each VAT breakdown element as stored: the fiscal block
    // writes each of them, the exempt ones too.
    template <typename F> void forEachElement(F &&f) const
    {
        // The rate array sets the bounds; codes and names are looked up by the same index. Unlike
        // m_breakdowns, nothing is merged here, so two elements with the same category and rate
        // are both visited.
        const EArray rates = d.ERacun_racun_pdv_stopa();
        const EArray codes = d.ERacun_racun_pdv_eracuntki();
        for (int i = rates.lowerBound(); i <= rates.upperBound(); ++i)
            f(i, codes.at(i).toString().trimmed());
    }
    // Only the standard rate is spelled out, since that category may occur at several rates: "PDV
    // S 25 % – " but "PDV K – ".
    QString elementName(int i, const QString &code) const
    {
        return u"PDV "_s + code +
               (code == u"S"_s
                    ? u" "_s + element(d.ERacun_racun_pdv_stopa(), i).normalized().toString() +
                          u" %"_s
                    : QString()) +
               u" – "_s;
    }
    // A rate as the argument's category takes it: above 0 for the standard rate, 0 otherwise.
    static std::optional<QString> wrongRate(const QString &category, const Decimal &rate)
    {
        // No value means the rate fits. A zero rate under S is refused, and so is any rate other
        // than zero, negative ones included, under the remaining categories.
        if (category == u"S"_s)
            return rate > Decimal() ? std::nullopt
                                    : std::optional(rate.normalized().toString() +
                                                    u" mora biti veća od 0 za kategoriju S"_s);
        return rate.isZero() ? std::nullopt
                             : std::optional(rate.normalized().toString() +
                                             u" mora biti 0 za kategoriju "_s + category);
    }
    static bool tooManyDigits(const QString &number)
    {
        // The limit of 30 counts the whole trimmed text, with sign and decimal point. A short
        // number can still fail on its places: "1.12345678901" has 11.
        return number.trimmed().size() > 30 || decimalPlaces(number) > 10;
    }
    // The same form as elementName, but for a grouped breakdown, which may stand for several
    // stored elements.
    QString breakdownName(const UblTaxBreakdown &b) const
    {
        const QString code = category(b);
        return u"PDV "_s + code +
               (code == u"S"_s ? u" "_s + rate(b).normalized().toString() + u" %"_s : QString()) +
               u" – "_s;
    }

    const SyLibEDokument &d;
    const UblCheckInput &m_in;
    // Here the exempt elements, the deposit fee and the consumption tax are one breakdown. Checks
    // that need the elements as stored go through forEachElement instead.
    const std::vector<UblTaxBreakdown> m_breakdowns;
    // Grows in the order of the rule table, and emptyElement searches it for fields already named.
    std::vector<UblRuleProblem> m_problems;
};

// Runs the one row it is given. Problems are only added, never returned, and a check that does not
// apply to this kind of document leaves the list as it was.
void Checker::check(const UblRule &rule)
{
    // Both are read for each row, even where the check ignores them. A row without an argument
    // gives an empty string, and so does a field that property does not know; checks on lines,
    // totals and breakdowns fetch their own data.
    const QString argument = rule.argument ? QString::fromUtf16(rule.argument) : QString();
    const QString value = property(d, QString::fromUtf16(rule.field));
    switch (rule.check) {
    // Tabs and line breaks count as blanks too. An empty number passes, because an empty cbc:ID is
    // a matter for the empty-element rule.
    case UblCheck::NoBlanks:
        if (value.contains(QRegularExpression(u"\\s"_s)))
            add(rule, quoted(value) + u" ne smije sadržavati razmake"_s);
        break;
    case UblCheck::IssueDate: {
        const QDate date = QDate::fromString(value, u"yyyy-MM-dd"_s);
        const QDate first = QDate::fromString(argument, u"yyyy-MM-dd"_s);
        // Validity is tested first, which also refuses an empty date. Both ends are allowed: with
        // the table's argument 2026-01-01 passes and 2025-12-31 does not. The lower end comes from
        // the row, the upper one is fixed here and in the message.
        if (!date.isValid() || date < first || date.year() > 2099)
            add(rule, quoted(value) + u" mora biti datum (gggg-mm-dd) od "_s +
                          first.toString(u"dd.MM.yyyy."_s) + u" do 31.12.2099."_s);
        break;
    }
    case UblCheck::TimeOfDay:
        // The pattern wants two digits in each part, so "9:05:00" and "24:00:00" fail while
        // "23:59:59" passes. An empty time fails as well and only gets a different message.
        if (!QRegularExpression(argument).match(value).hasMatch())
            add(rule, value.isEmpty() ? u"mora biti upisano u obliku hh:mm:ss"_s
                                      : quoted(value) + u" nije u obliku hh:mm:ss"_s);
        break;
    // An invoice needs a due date only while something is left to pay; a credit note has no place
    // for one, so there the total itself is at fault.
    case UblCheck::DueDateWhenPayable: {
        if (invoice()) {
            Decimal payable = written(d.ERacun_racun_uk_vsp());
            // With 21 nothing is left to pay. With 22 the other total is added before rounding:
            // 100.00 and -40.00 leave 60.00, which needs a due date, while 100.00 and -100.00
            // leave zero and need none.
            if (d.ERacun_racun_rac_za_predujam() == 21)
                payable = Decimal();
            else if (d.ERacun_racun_rac_za_predujam() == 22)
                payable = written(d.ERacun_racun_uk_vsp().toDecimal() +
                                  d.ERacun_racun_uk_21_vsp().toDecimal());
            if (payable > Decimal() && value.trimmed().isEmpty())
                add(rule, u"mora biti upisan kad račun ima iznos za plaćanje ("_s +
                              amountText(payable) + u"), a uvjeti plaćanja nisu navedeni"_s);
        } else {
            // A credit note carries no due date: it may pay out, never ask for payment.
            Decimal payable = written(d.ERacun_racun_uk_vsp());
            // A negative sign turns the total around before the test: a model total of -50.00
            // becomes 50.00 and passes, while 50.00 becomes -50.00 and is reported.
            if (m_in.sign < 0)
                payable = -payable;
            // Bypasses add because the row's own field is the due date, while the one to correct
            // is the total. The amount is negated again so that the message shows a positive sum.
            if (payable.isNegative())
                m_problems.push_back({QString::fromUtf16(rule.id), u"ERacun_racun_uk_vsp"_s,
                                      u"Ukupno s PDV-om (ERacun_racun_uk_vsp): odobrenje bi "
                                      "tražilo plaćanje ("_s +
                                          amountText(-payable) + u"), a nema datum dospijeća"_s});
        }
        break;
    }
    // A credit note is left out because creditNoteTypeCode replaces an unsuitable type with 381.
    case UblCheck::InvoiceTypeCode:
        if (invoice() && !inCodeList(InvoiceTypeCodes, value))
            add(rule, quoted(value) + u" nije vrsta računa (UNTDID 1001)"_s);
        break;
    // A row with this check is tested against the currency codes whatever field it names, so
    // another list needs a check of its own. Case counts: "eur" is not accepted.
    case UblCheck::CodeList:
        if (!inCodeList(CurrencyCodes, value))
            add(rule, (value.isEmpty() ? u"mora biti upisana"_s
                                       : quoted(value) + u" nije šifra valute"_s) +
                          u" (ISO 4217, npr. EUR)"_s);
        break;
    // Shared by supplier, buyer and operator. The number goes to CheckOib as it stands, without
    // trimming; whether it is empty only chooses the wording.
    case UblCheck::Oib:
        if (!common::sy_util::CheckOib(value))
            add(rule, value.isEmpty()
                          ? u"mora biti upisan"_s
                          : quoted(value) + u" nije ispravan OIB (11 znamenki s kontrolnom "
                                            "znamenkom)"_s);
        break;
    case UblCheck::Required:
        if (value.trimmed().isEmpty())
            add(rule, u"mora biti upisana"_s);
        break;
    case UblCheck::ProfileId:
        // A credit note always carries its own process.
        if (invoice() && !QRegularExpression(argument).match(value.simplified()).hasMatch())
            add(rule, (value.trimmed().isEmpty() ? u"mora biti upisana"_s
                                                 : quoted(value) + u" nije oznaka procesa"_s) +
                          u" (P1 do P12 ili P99:oznaka kupca)"_s);
        break;
    // Goes by the type the document will carry, not by the model's raw one. Where classification
    // is needed, each line without it gets its own message.
    case UblCheck::LineClassification:
        if (!inCodeList(TypesWithoutClassification, typeCode()))
            for (const UblLineFacts &l : m_in.lines)
                if (l.classification.isEmpty())
                    add(rule, u"mora biti upisana (KPD 2025)"_s, line(l));
        break;
    // An empty code belongs to the row before this one, so a line is not reported twice. The set
    // of known codes must have been loaded: with an empty set each classified line would be
    // refused.
    case UblCheck::LineKpdCode:
        for (const UblLineFacts &l : m_in.lines)
            if (!l.classification.isEmpty() && !m_in.kpdCodes.contains(l.classification))
                add(rule, quoted(l.classification) + u" nije šifra KPD 2025"_s, line(l));
        break;
    // The price is rounded before its sign is tested: -0.005 becomes -0.01 and is reported, while
    // -0.004 rounds to zero and passes.
    case UblCheck::LinePrice:
        for (const UblLineFacts &l : m_in.lines)
            if (written(l.price).isNegative())
                add(rule, amountText(l.price) + u" ne smije biti negativna"_s, line(l));
        break;
    // Looks at the lines alone; the reason on the VAT breakdown is a separate check, so a document
    // can break either one without the other.
    case UblCheck::LineExemptReason:
        for (const UblLineFacts &l : m_in.lines)
            if ((l.category == u"E"_s || l.category == u"O"_s) &&
                l.exemptionReason.trimmed().isEmpty())
                add(rule, u"mora biti upisan za kategoriju "_s + l.category, line(l));
        break;
    // There is no tolerance, and the lines are rounded one by one: three lines of 0.335 make 1.02,
    // so a total of 1.01, got by rounding 1.005 once, is reported.
    case UblCheck::LinesTotal: {
        Decimal lines;
        for (const UblLineFacts &l : m_in.lines)
            lines = lines + written(l.net);
        if (written(d.ERacun_racun_uk_vbp()) != lines)
            add(rule, amountText(d.ERacun_racun_uk_vbp().toDecimal()) +
                          u" nije jednako zbroju neto iznosa stavaka "_s + amountText(lines));
        break;
    }
    // A zero total means no charge and skips the check, whatever the array holds. Otherwise the
    // total must equal the first rate's amount exactly.
    case UblCheck::ChargeTotal:
        if (!d.ERacun_racun_uk_pnp().isZero() &&
            written(d.ERacun_racun_uk_pnp()) != consumptionCharge())
            add(rule, amountText(d.ERacun_racun_uk_pnp().toDecimal()) +
                          u" nije jednak iznosu poreza na potrošnju prve stope "
                          "(ERacun_racun_pnp_iznos) "_s +
                          amountText(consumptionCharge()));
        break;
    // The tax is rounded once per breakdown, after elements of the same category and rate are
    // merged. Two elements of 0.004 at one rate add 0.01, but at two different rates they add
    // nothing.
    case UblCheck::VatTotal: {
        Decimal sum;
        for (const UblTaxBreakdown &b : m_breakdowns)
            sum = sum + tax(b);
        if (written(d.ERacun_racun_uk_pdv()) != sum)
            add(rule, amountText(d.ERacun_racun_uk_pdv().toDecimal()) +
                          u" nije jednak zbroju PDV-a po stopama (ERacun_racun_pdv_iznos) "_s +
                          amountText(sum));
        break;
    }
    case UblCheck::TotalWithVat: {
        // Net total, deposit fee and consumption tax are added first and rounded as one sum; the
        // VAT is rounded by itself. With 100.00, 2.00 and 3.00 the sum is 105.00, and VAT of 25.00
        // makes 130.00 the only total accepted.
        const Decimal exclusive =
            written(d.ERacun_racun_uk_vbp().toDecimal() + d.ERacun_racun_uk_vpn().toDecimal() +
                    d.ERacun_racun_uk_pnp().toDecimal());
        const Decimal expected = exclusive + written(d.ERacun_racun_uk_pdv());
        if (written(d.ERacun_racun_uk_vsp()) != expected)
            add(rule, amountText(d.ERacun_racun_uk_vsp().toDecimal()) +
                          u" nije jednako iznosu bez PDV-a s naknadama "_s + amountText(exclusive) +
                          u" uvećanom za PDV "_s + amountText(written(d.ERacun_racun_uk_pdv())));
        break;
    }
    // A category that has no breakdown passes here without a word; CategoryPresent is the check
    // that notices lines left without one.
    case UblCheck::CategoryBase:
        for (const UblTaxBreakdown &b : m_breakdowns) {
            if (category(b) != argument)
                continue;
            // The standard category has a breakdown for each rate and is compared only with lines
            // at that rate. The others are compared with their lines at any rate.
            const bool byRate = argument == u"S"_s;
            const Decimal expected =
                linesOf(argument, byRate ? std::optional(rate(b)) : std::nullopt) +
                charges(argument);
            // For S a difference of 0.99 in either direction passes and 1.00 is reported. For the
            // other categories 0.01 is already too much.
            const Decimal difference = base(b) - expected;
            // The standard rate allows a difference below one unit, the others none.
            if (byRate ? (difference.isNegative() ? -difference : difference) >= Decimal::fromInt(1)
                       : !difference.isZero())
                add(rule,
                    amountText(base(b)) + u" nije jednaka zbroju neto iznosa stavaka"_s +
                        (argument == u"E"_s ? u", povratne naknade i poreza na potrošnju "_s
                                            : u" "_s) +
                        amountText(expected),
                    breakdownName(b));
        }
        break;
    case UblCheck::CategoryTax:
        for (const UblTaxBreakdown &b : m_breakdowns) {
            if (category(b) != argument)
                continue;
            // The tax is tested after rounding, so a stored 0.004 still counts as zero. The rate
            // plays no part here; CategoryRate looks at that.
            if (argument != u"S"_s) {
                if (!tax(b).isZero())
                    add(rule, amountText(tax(b)) + u" mora biti 0.00"_s, breakdownName(b));
                continue;
            }
            const Decimal base = this->base(b);
            // The last factor is 0.01, which turns the percentage into a fraction: a base of 80.00
            // at 25 gives 20.00. The base loses its sign first, so that corrections with negative
            // amounts round the same way as ordinary ones.
            const Decimal expected =
                written((base.isNegative() ? -base : base) * rate(b) * Decimal::fromScaled(1, 2));
            // The stored tax loses its sign too, and the two sizes are compared: -80.00 with
            // -20.00 passes just as 80.00 with 20.00 does. For an expected 20.00 a tax of 20.99
            // passes and 21.00 is reported.
            const Decimal paid = tax(b).isNegative() ? -tax(b) : tax(b);
            const Decimal difference = paid - expected;
            if ((difference.isNegative() ? -difference : difference) >= Decimal::fromInt(1))
                add(rule,
                    amountText(tax(b)) + u" nije osnovica pomnožena stopom ("_s +
                        amountText(expected) + u')',
                    breakdownName(b));
        }
        break;
    // Uses the joined reason, so for category E the marker of a deposit fee or of the consumption
    // tax is enough even when no stored element gives a reason.
    case UblCheck::CategoryReason:
        for (const UblTaxBreakdown &b : m_breakdowns)
            if (category(b) == argument && reason(b).trimmed().isEmpty())
                add(rule, u"mora biti upisan"_s, breakdownName(b));
        break;
    case UblCheck::AmountDecimals: {
        // A credit note writes these as amounts; an invoice puts a stored text in as it is.
        if (!invoice())
            break;
        // Only a value stored as text is tested: "12.345" is reported, while a value of a numeric
        // type or a missing index passes.
        const auto tooPrecise = [](const EArray &array, int index) {
            if (!array.contains(index) || array.at(index).typeId() != QMetaType::QString)
                return false;
            return decimalPlaces(array.at(index).toString()) > 2;
        };
        const QString field = QString::fromUtf16(rule.field);
        const auto tooMany = [&](const EArray &array, int index, const QString &where) {
            if (tooPrecise(array, index))
                add(rule,
                    quoted(array.at(index).toString()) + u" smije imati najviše dvije decimale"_s,
                    where);
        };
        // The field's prefix decides which array is read and which elements count, so a new row
        // with this check must name one of the four fields handled here.
        if (field.startsWith(u"ERacun_racun_pdv_"_s)) {
            const EArray amounts = field == u"ERacun_racun_pdv_osnovica"_s
                                       ? d.ERacun_racun_pdv_osnovica()
                                       : d.ERacun_racun_pdv_iznos();
            // Only a breakdown written as stored passes its element's text on. A merged one is
            // summed and rounded, so the places of its parts never reach the document.
            for (const UblTaxBreakdown &b : m_breakdowns)
                if (b.asStored())
                    tooMany(amounts, b.element, breakdownName(b));
        } else if (!d.ERacun_racun_uk_pnp().isZero()) {
            // Only the first consumption-tax element feeds the charge.
            tooMany(field == u"ERacun_racun_pnp_iznos"_s ? d.ERacun_racun_pnp_iznos()
                                                         : d.ERacun_racun_pnp_osnovica(),
                    d.ERacun_racun_pnp_stopa().lowerBound(), QString());
        }
        break;
    }
    // Works from the lines to the breakdowns: one breakdown of the category is enough, at whatever
    // rate. Otherwise the lines concerned share a single message, for example "stavke kategorije Z
    // (2, 5)".
    case UblCheck::CategoryPresent: {
        if (std::ranges::any_of(m_breakdowns,
                                [&](const UblTaxBreakdown &b) { return category(b) == argument; }))
            break;
        QStringList positions;
        for (const UblLineFacts &l : m_in.lines)
            if (l.category.trimmed() == argument)
                positions << l.position;
        if (!positions.isEmpty())
            add(rule, u"stavke kategorije "_s + argument + u" ("_s + positions.join(u", "_s) +
                          u") nemaju svoj redak u rekapitulaciji PDV-a"_s);
        break;
    }
    case UblCheck::CategoryAlone: {
        // The other categories are listed once each. The combined exempt breakdown counts among
        // them, so a deposit fee on a document of category O breaks the rule even when no stored
        // element has category E.
        QStringList others;
        bool present = false;
        for (const UblTaxBreakdown &b : m_breakdowns) {
            const QString code = category(b);
            if (code == argument)
                present = true;
            else if (!others.contains(code))
                others << code;
        }
        if (present && !others.isEmpty())
            add(rule, u"uz kategoriju "_s + argument +
                          u" rekapitulacija PDV-a ne smije imati druge kategorije ("_s +
                          others.join(u", "_s) +
                          u"; povratna naknada i porez na potrošnju su kategorija E)"_s);
        break;
    }
    case UblCheck::CategoryCode:
    case UblCheck::CategoryName: {
        // Code and name share one path; the flag picks the list, the wording and, further down,
        // which text of the line or element is tested.
        const bool code = rule.check == UblCheck::CategoryCode;
        const QString &list = code ? TaxCategoryCodes : TaxCategoryNames;
        // Trimmed before the lookup, so blanks around a code do not make it wrong, although the
        // message quotes the text with them.
        const auto wrong = [&](const QString &value) {
            // An empty one is the empty element's rule.
            return !value.trimmed().isEmpty() && !inCodeList(list, value.trimmed());
        };
        const QString message = code ? u" nije kategorija PDV-a e-računa ("_s
                                     : u" nije oznaka kategorije PDV-a e-računa ("_s;
        // The accepted codes are spelled out from the list itself, as "S, Z, E, AE, K, G, O)", so
        // the message follows any change of the list.
        const QString known = list.split(u' ').join(u", "_s) + u')';
        // Fields beginning with DPOR_ come from the tax group of each line; the others come from
        // the stored breakdown elements.
        if (QString::fromUtf16(rule.field).startsWith(u"DPOR_"_s)) {
            for (const UblLineFacts &l : m_in.lines) {
                const QString value = code ? l.category : l.categoryName;
                if (wrong(value))
                    add(rule, quoted(value) + message + known, line(l));
            }
            break;
        }
        const EArray names = d.ERacun_racun_pdv_eracunhrtkn();
        // Visits the elements unmerged, because a wrong name on the second of two equal elements
        // would be lost in a grouped breakdown.
        forEachElement([&](int i, const QString &category) {
            const QString value = code ? category : names.at(i).toString();
            if (wrong(value))
                add(rule, quoted(value) + message + known, elementName(i, category));
        });
        break;
    }
    // The table has no row of this check for category O, so the rate of such a line is not tested.
    case UblCheck::LineRate:
        for (const UblLineFacts &l : m_in.lines)
            if (l.category.trimmed() == argument)
                if (const auto wrong = wrongRate(argument, l.rate))
                    add(rule, *wrong, line(l));
        break;
    // Tests each stored element rather than the breakdowns: exempt elements disappear into one
    // combined breakdown, and a wrong rate on the second of them would go unseen.
    case UblCheck::CategoryRate:
        forEachElement([&](int i, const QString &category) {
            if (category == argument)
                if (const auto wrong = wrongRate(argument, element(d.ERacun_racun_pdv_stopa(), i)))
                    add(rule, *wrong, elementName(i, category));
        });
        break;
    // Works on the number as text, because converting it first could drop the very digits that are
    // counted.
    case UblCheck::NumberDigits: {
        const auto tooMany = [&](const QString &number, const QString &where) {
            if (tooManyDigits(number))
                add(rule, quoted(number) + u" smije imati najviše 10 decimala i 30 znakova"_s,
                    where);
        };
        // Quantities are read from the lines; any other field with this check is taken to be the
        // VAT rate.
        if (QString::fromUtf16(rule.field) == u"PPRO_KOL"_s) {
            for (const UblLineFacts &l : m_in.lines)
                tooMany(l.quantity, line(l));
            break;
        }
        const EArray rates = d.ERacun_racun_pdv_stopa();
        forEachElement([&](int i, const QString &category) {
            tooMany(rates.at(i).toString(), elementName(i, category));
        });
        break;
    }
    case UblCheck::DeliveryDate: {
        // Any stored element of category K is enough to require a date.
        bool intraCommunity = false;
        forEachElement([&](int, const QString &category) {
            intraCommunity = intraCommunity || category == u"K"_s;
        });
        if (!intraCommunity)
            break;
        // A credit note of this category is always reported, since it has no delivery date to fill
        // in. An invoice needs just one of the two dates, and the delivery-note date is asked for
        // first.
        if (!invoice())
            add(rule, u"odobrenje se piše bez datuma isporuke, a isporuka unutar EU "
                      "(kategorija K) ga traži"_s);
        else if (d.ERacun_racun_dotp().trimmed().isEmpty() &&
                 d.ERacun_racun_ddvo().trimmed().isEmpty())
            add(rule, u"mora biti upisan (ili datum nastanka obveze PDV-a, ERacun_racun_ddvo) "
                      "za isporuku unutar EU (kategorija K)"_s);
        break;
    }
    case UblCheck::DateRange: {
        // The date of supply is the delivery date only without a delivery-note date, and the
        // tax point only where VAT is dated by the supply.
        const bool supply = QString::fromUtf16(rule.field) == u"ERacun_racun_ddvo"_s;
        // Stays empty when the row's element would not be written from this field, and an empty
        // date ends the check. A credit note therefore skips both delivery-date rows but can still
        // be tested for the tax point.
        QString date;
        // The argument names the element, not a value: ERacun_racun_ddvo has one row as delivery
        // date and one as tax point. With both dates filled the delivery row tests only
        // ERacun_racun_dotp, and the other date is left to the tax-point row.
        if (argument == u"cbc:ActualDeliveryDate"_s) {
            if (invoice())
                date = supply
                           ? (d.ERacun_racun_dotp().isEmpty() ? d.ERacun_racun_ddvo() : QString())
                           : d.ERacun_racun_dotp();
        } else if (m_in.vatDateRule == 2) {
            date = d.ERacun_racun_ddvo();
            // Named once: the same date written as the delivery date was named already.
            if (invoice() && d.ERacun_racun_dotp().isEmpty())
                date.clear();
        }
        if (date.isEmpty())
            break;
        const QDate value = QDate::fromString(date, u"yyyy-MM-dd"_s);
        // Both years are included, so 1900-01-01 and 2099-12-31 pass. A date in another format is
        // invalid and reported with the same message.
        if (!value.isValid() || value.year() < 1900 || value.year() > 2099)
            add(rule, quoted(date) + u" mora biti datum (gggg-mm-dd) od 01.01.1900. do "
                                     "31.12.2099."_s);
        break;
    }
    case UblCheck::NoEmptyElement:
        emptyElements(rule);
        break;
    }
}

// A receiver refuses any element without content, whitespace counted as none; only the
// signature's are left empty for the signer.
void Checker::emptyElements(const UblRule &rule)
{
    // Walks the XML as written, not the model. The loop also ends at a syntax error; what was
    // found up to there is kept, and the error itself is not reported.
    QXmlStreamReader reader(m_in.document);
    // Qualified names from the root down to the current element. It grows and shrinks together
    // with open, so the last entries of both describe the same element.
    QStringList path;
    std::vector<std::pair<bool, QString>> open; // has child elements, text
    // The depth at which the signature block was opened, or -1 outside it.
    int signature = -1;
    QString linePosition; // the line being read, by its number
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // Marks the parent, so that indentation between child elements does not make it look
            // empty when it closes.
            if (!open.empty())
                open.back().first = true;
            path << reader.qualifiedName().toString();
            open.push_back({false, QString()});
            // A new line forgets the previous number, or an empty element ahead of the new line's
            // cbc:ID would be blamed on the line before. The ending covers both InvoiceLine and
            // CreditNoteLine, and the depth of two keeps out deeper elements with similar names.
            if (path.size() == 2 && reader.name().endsWith(u"Line"_s))
                linePosition.clear();
            if (signature < 0 && reader.name() == u"UBLDocumentSignatures"_s)
                signature = int(path.size());
        } else if (reader.isCharacters() && !open.empty()) {
            // Appended rather than assigned, since the reader may deliver one text in several
            // pieces.
            open.back().second += reader.text();
        } else if (reader.isEndElement()) {
            // A copy, because the entry is removed further down while its text is still in use.
            const auto [parent, content] = open.back();
            // Leaves out the root, whose name differs between the two kinds of document: the
            // number of an invoice line becomes "cac:InvoiceLine/cbc:ID".
            QString where = path.mid(1).join(u'/');
            static const QString creditLine = u"cac:CreditNoteLine/"_s;
            if (where.startsWith(creditLine))
                where.replace(0, creditLine.size(), LinePath);
            // The number is known once its element closes, so it serves the elements after it. In
            // a credit note this works because the path was renamed just before.
            if (where == LinePath + u"cbc:ID"_s)
                linePosition = content.trimmed();
            // Only the four blanks of XML count as nothing; a no-break space is content. An
            // element with no text at all matches too.
            static const QRegularExpression xmlSpaceOnly(u"^[ \\t\\r\\n]*$"_s);
            if (!parent && xmlSpaceOnly.match(content).hasMatch() && signature < 0)
                emptyElement(rule, where,
                             where.startsWith(LinePath) ? u"Stavka "_s + linePosition + u" – "_s
                                                        : QString());
            // Comes after the emptiness test, so the signature block itself is skipped along with
            // what it contains. The closing element is still on the path, which is why the depths
            // agree.
            if (signature == int(path.size()))
                signature = -1;
            // Both stacks shrink together; removing from only one would pair texts with the wrong
            // paths from here on.
            open.pop_back();
            path.removeLast();
        }
    }
}

// An empty element named by the field behind it, once a field: a field another rule already
// named is left to that rule's message.
void Checker::emptyElement(const UblRule &rule, const QString &where, const QString &prefix)
{
    // Finds the row for the path, first choosing the table: the fiscal block repeats the breakdown
    // under a longer path, and its names are compared without that beginning.
    const ElementField *known = nullptr;
    if (where.startsWith(FiscalSubtotal)) {
        const QString rest = where.mid(FiscalSubtotal.size());
        for (const ElementField &f : FiscalFields)
            if (rest == QString::fromUtf16(f.path))
                known = &f;
    } else {
        for (const ElementField &f : ElementFields)
            if (where == QString::fromUtf16(f.path))
                known = &f;
    }
    // Without a known field the path takes its place in both the problem and its message. These
    // are not checked for repeats, so an unknown element that is empty on three lines is reported
    // three times, without line numbers.
    if (known == nullptr) {
        m_problems.push_back({QString::fromUtf16(rule.id), where,
                              u"Element "_s + where + u": ne smije biti prazan"_s});
        return;
    }
    const QString field = QString::fromUtf16(known->field);
    const bool named = std::ranges::any_of(m_problems, [&](const UblRuleProblem &p) {
        return p.field == field && p.message.startsWith(prefix);
    });
    if (!named)
        m_problems.push_back({QString::fromUtf16(rule.id), field,
                              prefix + QString::fromUtf16(known->caption) + u" ("_s + field +
                                  u"): ne smije biti prazno"_s});
}

} // namespace

// The code must match exactly, without blanks around it; an empty one is not a credit note type.
bool isCreditNoteTypeCode(const QString &code)
{
    return inCodeList(CreditNoteTypeCodes, code);
}

// Keeps a type that suits a credit note, so 396 stays 396, and turns anything else, an empty type
// included, into 381.
QString creditNoteTypeCode(const QString &modelType)
{
    return isCreditNoteTypeCode(modelType) ? modelType : u"381"_s;
}

// Groups the stored elements by trimmed category and rate, in the order in which each pair first
// appears. With S 25, S 13 and S 25 at indexes 1, 2 and 3 the result is element 1 with 3 under
// sameRate, and then element 2. Exempt elements are not combined yet; ublTaxBreakdowns does that.
std::vector<UblTaxBreakdown> ublVatBreakdowns(const SyLibEDokument &doc)
{
    std::vector<UblTaxBreakdown> out;
    const EArray rates = doc.ERacun_racun_pdv_stopa();
    const EArray codes = doc.ERacun_racun_pdv_eracuntki();
    const auto code = [&](int i) { return codes.at(i).toString().trimmed(); };
    for (int i = rates.lowerBound(); i <= rates.upperBound(); ++i) {
        const auto same = std::ranges::find_if(out, [&](const UblTaxBreakdown &b) {
            return code(b.element) == code(i) && element(rates, b.element) == element(rates, i);
        });
        // The values are positional, so they have to follow the order of the members in
        // UblTaxBreakdown.
        if (same == out.end())
            out.push_back({i, {}, {}, false, {}});
        else
            same->sameRate.push_back(i);
    }
    return out;
}

// Takes the groups of ublVatBreakdowns and joins those of category E, whatever their rates, with
// the deposit fee and the consumption tax into one breakdown. The remaining groups keep their
// order.
std::vector<UblTaxBreakdown> ublTaxBreakdowns(const SyLibEDokument &doc)
{
    std::vector<UblTaxBreakdown> out;
    UblTaxBreakdown exempt;
    // Where the first exempt group would have stood among the others; -1 while none has been met.
    int exemptAt = -1;
    const EArray codes = doc.ERacun_racun_pdv_eracuntki();
    for (const UblTaxBreakdown &b : ublVatBreakdowns(doc)) {
        if (codes.at(b.element).toString().trimmed() == u"E"_s) {
            if (exemptAt < 0)
                exemptAt = int(out.size());
            exempt.exemptElements.push_back(b.element);
            exempt.exemptElements.insert(exempt.exemptElements.end(), b.sameRate.begin(),
                                         b.sameRate.end());
        } else {
            out.push_back(b);
        }
    }
    // Groups of different rates can interleave: one with elements 1 and 3 followed by one with 2
    // gives 1, 3, 2. Sorting restores the stored order, on which the joined reasons and
    // firstExempt rely.
    std::ranges::sort(exempt.exemptElements);
    exempt.depositFee = !doc.ERacun_racun_uk_vpn().isZero();
    const EArray consumption = doc.ERacun_racun_pnp_stopa();
    // Takes each element of the array, also when the model's consumption-tax total is zero.
    for (int i = consumption.lowerBound(); i <= consumption.upperBound(); ++i)
        exempt.consumptionTax.push_back(i);
    // With nothing exempt and no charge there must be no E breakdown, or the document would gain
    // an empty one.
    if (exempt.exemptElements.empty() && !exempt.depositFee && exempt.consumptionTax.empty())
        return out;
    // Puts the joined breakdown where its first part was: S, E, Z stays in that order. When only
    // charges make it up, it goes to the end.
    out.insert(out.begin() + (exemptAt < 0 ? int(out.size()) : exemptAt), exempt);
    return out;
}

namespace {

// The breakdown's VAT elements, first to last.
std::vector<int> vatElementsOf(const UblTaxBreakdown &b)
{
    // Serves both kinds of breakdown: the combined one fills only exemptElements, an ordinary one
    // its element and sameRate.
    std::vector<int> elements = b.exemptElements;
    if (b.element >= 0)
        elements.push_back(b.element);
    elements.insert(elements.end(), b.sameRate.begin(), b.sameRate.end());
    return elements;
}

} // namespace

Decimal breakdownTaxableAmount(const SyLibEDokument &doc, const UblTaxBreakdown &b)
{
    Decimal sum;
    for (int i : vatElementsOf(b))
        sum = sum + element(doc.ERacun_racun_pdv_osnovica(), i);
    if (b.depositFee)
        sum = sum + doc.ERacun_racun_uk_vpn().toDecimal();
    // The amount of the consumption tax goes in, not its base, because the tax is treated as a
    // charge on the document.
    for (int i : b.consumptionTax)
        sum = sum + element(doc.ERacun_racun_pnp_iznos(), i);
    return sum;
}

// Only the VAT elements count; the deposit fee and the consumption tax add to the base but bring
// no VAT of their own. The sum is not rounded here either.
Decimal breakdownTaxAmount(const SyLibEDokument &doc, const UblTaxBreakdown &b)
{
    Decimal sum;
    for (int i : vatElementsOf(b))
        sum = sum + element(doc.ERacun_racun_pdv_iznos(), i);
    return sum;
}

QString breakdownReason(const SyLibEDokument &doc, const UblTaxBreakdown &b)
{
    const EArray texts = doc.ERacun_racun_pdv_oosl();
    // Returned untouched, with any blanks around it; only merged breakdowns have their reasons
    // trimmed and joined.
    if (b.asStored())
        return texts.at(b.element).toString();
    QStringList reasons;
    for (int i : vatElementsOf(b)) {
        const QString reason = texts.at(i).toString().trimmed();
        // Equal reasons appear once, so two elements with the same text and a deposit fee give
        // that text followed by the fee's marker.
        if (!reason.isEmpty() && !reasons.contains(reason))
            reasons << reason;
    }
    if (b.depositFee)
        reasons << u"#HR:POVNAK#"_s;
    if (!b.consumptionTax.empty())
        reasons << u"#HR:PP#"_s;
    return reasons.join(u' ');
}

// A view of the table itself, valid for the whole run and in the order in which the rules are
// checked.
std::span<const UblRule> ublRules()
{
    return Rules;
}

// Runs the whole table even after a breach, so one call returns the full list. An empty list means
// that no rule was broken.
std::vector<UblRuleProblem> ublRuleProblems(const SyLibEDokument &doc, const UblCheckInput &in)
{
    Checker checker(doc, in);
    for (const UblRule &rule : Rules)
        checker.check(rule);
    return checker.takeProblems();
}

// Reads the set that LineKpdCode looks codes up in. Both failures share the text for the user and
// differ only in the technical detail.
core::Result<QSet<QString>> kpd2025Codes(const QString &resourcesFolder)
{
    const QString path = QDir(resourcesFolder).filePath(u"SYSTEM/INIT/DZSKPD.TXT"_s);
    const QString failed = u"Popis šifara KPD 2025 "_s + path + u" nije moguće pročitati!"_s;
    QStringList lines;
    if (!core::readLineFile(path, lines))
        return core::Failure{failed, u"cannot read "_s + path};
    static const QRegularExpression code(u"^\\d\\d\\.\\d\\d\\.\\d\\d$"_s);
    QSet<QString> codes;
    // The code is the seventh tab-separated field. Shorter lines, headings and entries of another
    // shape are skipped silently: "01.11.20" is taken, "01.11" is not.
    for (const QString &line : lines) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() > 6 && code.match(fields[6].trimmed()).hasMatch())
            codes.insert(fields[6].trimmed());
    }
    // A file that can be read but holds no code is a failure too, since an empty set would make
    // each classified line look wrong.
    if (codes.isEmpty())
        return core::Failure{failed, u"no KPD code in "_s + path};
    return codes;
}

} // namespace zorvu::eservices
