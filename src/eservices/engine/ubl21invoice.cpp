/*
 * Turns an e-document model into a UBL 2.1 invoice or credit note, checks the result and writes it
 * to the model's file. The model's two methods at the end run through writeForModel and
 * writeValidated to compose, where one InvoiceWriter streams the XML from top to bottom and notes
 * facts about each line as it goes. Those facts and the finished bytes then pass the rule checks
 * and the schema check, and the file is written only after both. A failed look-up stops the
 * writing at once, while an amount out of range is remembered and reported at the end.
 */
#include "ubl21invoice.h"
#include "ublnamespaces.h"

#include "edocumentvalues.h"
#include "taxgroups.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/textfiles.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices {

namespace {

using core::Decimal;
using core::Money;

// The root's namespace declarations in their order; the document names elements by these
// prefixes.
std::vector<std::pair<QString, QString>> rootNamespaces()
{
    // The prefixes n0 and sig stand for this same namespace. In ublProblemDetail the earlier entry
    // replaces the address first, so signature elements show there as n0.
    const QString &signatureComponents = ublNamespace(UblModule::SignatureComponents);
    return {
        {u"xades"_s, u"http://uri.etsi.org/01903/v1.3.2#"_s},
        {u"ds"_s, u"http://www.w3.org/2000/09/xmldsig#"_s},
        {u"cac"_s, ublNamespace(UblModule::AggregateComponents)},
        {u"cbc"_s, ublNamespace(UblModule::BasicComponents)},
        {u"ext"_s, ublNamespace(UblModule::ExtensionComponents)},
        {u"hrextac"_s, HrExtensionNamespace},
        {u"n0"_s, signatureComponents},
        {u"qdt"_s, ublNamespace(UblModule::QualifiedDataTypes)},
        {u"sac"_s, ublNamespace(UblModule::SignatureAggregateComponents)},
        {u"sbc"_s, ublNamespace(UblModule::SignatureBasicComponents)},
        {u"udt"_s, ublNamespace(UblModule::UnqualifiedDataTypes)},
        {u"ccts-cct"_s, ublNamespace(UblModule::CoreComponentTypes)},
        {u"sig"_s, signatureComponents},
        {u"xsi"_s, u"http://www.w3.org/2001/XMLSchema-instance"_s},
    };
}

// The one text the user sees for a failed look-up or an unavailable database; the failure's detail
// tells the cases apart.
const QString InvoiceReadFailed = u"E-račun nije zapisan: čitanje šifarnika nije uspjelo!"_s;

// The tax categories that carry an exemption reason.
bool isExemptCategory(const QString &code)
{
    // The header breakdowns and the lines both ask this list, so they agree on which categories
    // get a TaxExemptionReason. The match is exact.
    static const QStringList exempt = {u"AE"_s, u"E"_s, u"O"_s, u"K"_s, u"G"_s};
    return exempt.contains(code);
}

// value / divisor rounded half to even to two places, written with both.
std::optional<QString> factorText(const Decimal &value, const Decimal &divisor)
{
    // A rate of 25 over 100 gives "0.25", and 12.5 over 100 is 0.125, which goes to the even
    // "0.12". When the division has no result the callers leave the factor element out. The
    // divisors in use are the constants 100 and 0.10, so zero does not occur.
    const std::optional<Decimal> factor = Decimal::divide(value, divisor, 2);
    if (!factor)
        return std::nullopt;
    return factor->withScale(2).toString();
}

// What the look-ups give one line.
struct LineLookups
{
    QString exemptionReason;
    QString categoryName;
    QString categoryCode;
    // Stays in place when the unit table gives an empty type, so the quantity's unitCode attribute
    // is not left empty.
    QString unitCode = u"H87"_s;
    QString ean;
};

// Binds the key to the statement's one placeholder and gives the values in the order of `columns`;
// callers read them by position, so a change to that list must be matched where the result is
// used.
core::Result<QStringList> lookUp(core::SyLibClsDataBase &db, const QString &statement,
                                 const QString &key, const QStringList &columns)
{
    return lookUpRow(db, statement, key, columns, InvoiceReadFailed);
}

// Writes an Invoice, or its twin the CreditNote: a credit note turns the standard parts'
// amounts by its sign, the fiscal block's with them, while prices, quantities and rates stay as
// stored.
class InvoiceWriter
{
public:
    // The document and the settings are held by reference, and the database, the buffer and the
    // line list by pointer, so all of them must outlive the writer. The list may be null, and then
    // no line facts are collected. One object writes one document: a second write() would append
    // to the same buffer.
    InvoiceWriter(const SyLibEDokument &doc, const UblSettings &settings,
                  core::SyLibClsDataBase *db, QByteArray *out,
                  UblDocument kind = UblDocument::Invoice, int sign = 1,
                  std::vector<UblLineFacts> *lines = nullptr)
        : d(doc)
        , s(settings)
        , m_db(db)
        , x(out)
        , m_credit(kind == UblDocument::CreditNote)
        , m_negate(sign < 0)
        , m_facts(lines)
    {
        x.setAutoFormatting(true);
        x.setAutoFormattingIndent(2);
    }

    core::Status write();

private:
    // --- elements ---------------------------------------------------------------------
    void open(const QString &name) { x.writeStartElement(name); }
    // Ends the innermost open element without naming it, so each open() needs its close() on the
    // same path; a missing one would nest everything after it too deep.
    void close() { x.writeEndElement(); }
    // Writes the element even for an empty value. Use textIf or cleanedIf where an empty element
    // must not appear; those two test for emptiness only, so a value of blanks is still written.
    void text(const QString &name, const QString &value) { x.writeTextElement(name, value); }
    void textIf(const QString &name, const QString &value)
    {
        if (!value.isEmpty())
            text(name, value);
    }
    void withAttribute(const QString &name, const QString &attribute, const QString &attrValue,
                       const QString &value)
    {
        open(name);
        // The stream writer takes attributes only directly after the start element, before any
        // text.
        x.writeAttribute(attribute, attrValue);
        x.writeCharacters(value);
        close();
    }
    QString clean(const QString &value) const { return cleanXmlText(value, s.cleaner); }
    void cleaned(const QString &name, const QString &value) { text(name, clean(value)); }
    // The test is made on the value as given, before cleaning.
    void cleanedIf(const QString &name, const QString &value)
    {
        if (!value.isEmpty())
            cleaned(name, value);
    }
    // Amounts of the header, the breakdowns and the lines all end here, so each carries the
    // document's currency. The value must already be in its final text form.
    void amountRaw(const QString &name, const QString &value)
    {
        withAttribute(name, u"currencyID"_s, d.ERacun_racun_val(), value);
    }
    void amount(const QString &name, const Decimal &value) { amountRaw(name, amountText(value)); }
    void amount(const QString &name, Money value) { amount(name, value.toDecimal()); }
    // An array element put in as it is stored; left out when the element cannot be read.
    void amountElement(const QString &name, const EArray &array, int index)
    {
        if (array.contains(index))
            amountRaw(name, storedAmountText(array.at(index)));
    }
    // An array element as a number turned by the sign, on a credit note's standard parts;
    // as stored elsewhere.
    void signedElement(const QString &name, const EArray &array, int index, bool signing)
    {
        if (!signing)
            amountElement(name, array, index);
        else if (array.contains(index))
            amount(name, signed_(elementNumber(array.at(index))));
    }
    // With a negative sign a stored -12.50 is written as 12.50 and a stored 12.50 as -12.50;
    // otherwise the value passes unchanged. Sums are made on the stored values first and turned
    // once, when written, so a value must not pass through here twice.
    Decimal signed_(const Decimal &value) const { return m_negate ? -value : value; }
    Money signed_(Money value) const { return m_negate ? -value : value; }
    // Leaves the element out when the array has no such index, but writes it for a stored empty
    // text.
    void textElement(const QString &name, const EArray &array, int index)
    {
        if (array.contains(index))
            text(name, array.at(index).toString());
    }
    // On overflow the failure goes to m_failure and the caller gets no value, so it skips its
    // element and writing carries on. The document is then refused at the end of write().
    std::optional<Money> sum(std::initializer_list<Money> amounts)
    {
        const std::optional<Money> total =
            Money::checkedSum(std::span<const Money>(amounts.begin(), amounts.size()));
        if (!total)
            m_failure = core::amountTooLarge(u"ERacun_Ubl21_CreateInvoiceXml: zbroj iznosa"_s);
        return total;
    }

    // --- parts ------------------------------------------------------------------------
    void root();
    void extensions();
    void fiscalBlock();
    void header();
    void postalAddress(const QString &street, const QString &postalCode, const QString &city,
                       bool supplier);
    void partyTaxScheme(const QString &oib);
    void country();
    void supplier();
    void customer();
    void delivery();
    void paymentMeans();
    void charges();
    void taxSubtotals(bool extension);
    void taxTotal();
    void monetaryTotal();
    core::Status lines();
    core::Result<LineLookups> lookUps(const LineCells &line);
    core::Status line(const LineCells &cells);

    // One exempt breakdown is enough; it makes the fiscal totals necessary through withHrTotals.
    bool exempt() const
    {
        const EArray codes = d.ERacun_racun_pdv_eracuntki();
        for (int i = codes.lowerBound(); i <= codes.upperBound(); ++i)
            if (isExemptCategory(codes.at(i).toString()))
                return true;
        return false;
    }
    bool withCharges() const
    {
        return !d.ERacun_racun_uk_vpn().isZero() || !d.ERacun_racun_uk_pnp().isZero();
    }
    // Decides whether the fiscal block carries its tax and monetary totals. With accounting method
    // 0 it always does; with any other method, only for an exempt category, a deposit fee or a
    // consumption tax.
    bool withHrTotals() const { return exempt() || withCharges() || s.accountingMethod == 0; }
    // A document with a breakdown not subject to VAT ("O"): a receiver wants neither party's
    // VAT number on it and no rate on its lines of that category.
    bool notSubjectToVat() const
    {
        const EArray codes = d.ERacun_racun_pdv_eracuntki();
        for (int i = codes.lowerBound(); i <= codes.upperBound(); ++i)
            if (codes.at(i).toString().trimmed() == u"O"_s)
                return true;
        return false;
    }
    // The taxable amounts of the breakdowns not subject to VAT, as stored.
    Decimal notSubjectToVatBase()
    {
        // With categories S, O and O and bases 100.00, 20.00 and 5.00 the result is 25.00. A
        // breakdown without a base is passed over. The sum is unsigned, so the caller applies the
        // document's sign. On overflow the partial sum returned does no harm, since m_failure
        // already refuses the document.
        Decimal total;
        const EArray rates = d.ERacun_racun_pdv_stopa();
        const EArray codes = d.ERacun_racun_pdv_eracuntki();
        const EArray bases = d.ERacun_racun_pdv_osnovica();
        for (int i = rates.lowerBound(); i <= rates.upperBound(); ++i) {
            if (codes.at(i).toString().trimmed() != u"O"_s || !bases.contains(i))
                continue;
            const std::optional<Decimal> next =
                Decimal::checkedAdd(total, elementNumber(bases.at(i)));
            if (!next) {
                m_failure = core::amountTooLarge(u"ERacun_Ubl21_CreateInvoiceXml: osnovica"_s);
                return total;
            }
            total = *next;
        }
        return total;
    }

    const SyLibEDokument &d;
    const UblSettings &s;
    core::SyLibClsDataBase *m_db;
    QXmlStreamWriter x;
    const bool m_credit;
    const bool m_negate;
    std::vector<UblLineFacts> *m_facts;
    // Holds an amount failure from the parts that return nothing. A later failure replaces an
    // earlier one, and write() returns it once the document is complete.
    std::optional<core::Failure> m_failure;
};

void InvoiceWriter::root()
{
    const QString rootNamespace =
        ublNamespace(m_credit ? UblModule::CreditNote : UblModule::Invoice);
    const QString name = m_credit ? u"CreditNote"_s : u"Invoice"_s;
    open(name);
    // The xsi prefix is declared a few lines below. That is valid XML, since declarations count
    // for the whole start tag whatever their order. All of these must be written before the first
    // child element, which closes the tag.
    x.writeAttribute(u"xsi:schemaLocation"_s,
                     rootNamespace + u" ../xsd/ubl/maindoc/UBL-"_s + name + u"-2.1.xsd"_s);
    x.writeDefaultNamespace(rootNamespace);
    // Elements are written by their prefixed names as plain text, so the stream writer does not
    // declare prefixes itself. A prefix used in the document must therefore be in this list, or
    // the XML cannot be resolved.
    for (const auto &[prefix, uri] : rootNamespaces())
        x.writeAttribute(u"xmlns:"_s + prefix, uri);
}

void InvoiceWriter::extensions()
{
    open(u"ext:UBLExtensions"_s);
    // The fiscal extension is written only when it would have content: totals, the cash accounting
    // text of method 2, or both. The signature extension below is always written.
    if (withHrTotals() || s.accountingMethod == 2) {
        open(u"ext:UBLExtension"_s);
        open(u"ext:ExtensionContent"_s);
        fiscalBlock();
        close();
        close();
    }
    open(u"ext:UBLExtension"_s);
    open(u"ext:ExtensionContent"_s);
    open(u"sig:UBLDocumentSignatures"_s);
    // Left empty: the element only holds the place for a signature.
    text(u"sac:SignatureInformation"_s, QString());
    close();
    close();
    close();
    close();
}

// Its two parts are independent: with method 2 and no exempt category or charge the block holds
// just the accounting text, and with method 0 just the totals.
void InvoiceWriter::fiscalBlock()
{
    open(u"hrextac:HRFISK20Data"_s);
    if (s.accountingMethod == 2)
        cleaned(u"hrextac:HRObracunPDVPoNaplati"_s, u"Obračun prema naplaćenoj naknadi"_s);
    if (withHrTotals()) {
        // A credit note's block carries its amounts as the tax total does: a receiver wants the
        // two totals equal.
        open(u"hrextac:HRTaxTotal"_s);
        amount(u"cbc:TaxAmount"_s, signed_(d.ERacun_racun_uk_pdv()));
        taxSubtotals(true);
        close();
        // What is not subject to VAT ("O") stands outside the VAT base, as the deposit fee and
        // the consumption tax do: a receiver wants the out-of-scope amount to be the sum of the
        // block's "O" breakdowns and the base to leave it out.
        open(u"hrextac:HRLegalMonetaryTotal"_s);
        // With a net total of 125.00, of which 25.00 is category "O", a deposit fee of 1.00 and a
        // consumption tax of 3.00, the base is 100.00 and the out-of-scope amount 29.00.
        const Decimal outside = notSubjectToVatBase();
        if (const auto base = Decimal::checkedSub(d.ERacun_racun_uk_vbp().toDecimal(), outside))
            amount(u"cbc:TaxExclusiveAmount"_s, signed_(*base));
        else
            m_failure = core::amountTooLarge(u"ERacun_Ubl21_CreateInvoiceXml: osnovica"_s);
        // No else branch is needed here: sum() has already recorded its own failure.
        if (const auto charges = sum({d.ERacun_racun_uk_vpn(), d.ERacun_racun_uk_pnp()})) {
            if (const auto outOfScope = Decimal::checkedAdd(charges->toDecimal(), outside))
                amount(u"hrextac:OutOfScopeOfVATAmount"_s, signed_(*outOfScope));
            else
                m_failure = core::amountTooLarge(u"ERacun_Ubl21_CreateInvoiceXml: zbroj iznosa"_s);
        }
        close();
    }
    close();
}

// The elements follow the sequence the UBL schemas fix, so a new one must go to its place in that
// sequence and not to the end. Where the invoice and credit note schemas differ, the code branches
// on m_credit.
void InvoiceWriter::header()
{
    text(u"cbc:CustomizationID"_s, HrCustomizationId);
    // A credit note has a fixed profile, whatever the model holds; an invoice takes the model's.
    text(u"cbc:ProfileID"_s, m_credit ? u"P9"_s : d.ERacun_racun_profileid());
    text(u"cbc:ID"_s, d.ERacun_racun_broj());
    if (d.ERacun_racun_kopija() == u"true"_s)
        text(u"cbc:CopyIndicator"_s, u"true"_s);
    // The issue date is always written: an empty one fails the schema check, as it must.
    text(u"cbc:IssueDate"_s, d.ERacun_racun_datum());
    // An empty date or time is no date: the element is left out.
    textIf(u"cbc:IssueTime"_s, d.ERacun_racun_vrijeme());
    // The two schemas place the date of supply differently: a credit note has it before its
    // type code, an invoice after its notes.
    if (m_credit) {
        if (s.vatDateRule == 2)
            textIf(u"cbc:TaxPointDate"_s, d.ERacun_racun_ddvo());
        text(u"cbc:CreditNoteTypeCode"_s, creditNoteTypeCode(d.ERacun_racun_tip()));
    } else {
        textIf(u"cbc:DueDate"_s, d.ERacun_racun_dpla());
        text(u"cbc:InvoiceTypeCode"_s, d.ERacun_racun_tip());
    }
    // Each note that is not blank gets its own element, so a document can have none, one or two.
    for (const QString &note : {d.ERacun_racun_note(), d.ERacun_racun_note_ibr()})
        if (!note.trimmed().isEmpty())
            cleaned(u"cbc:Note"_s, note);
    if (!m_credit && s.vatDateRule == 2)
        textIf(u"cbc:TaxPointDate"_s, d.ERacun_racun_ddvo());
    text(u"cbc:DocumentCurrencyCode"_s, d.ERacun_racun_val());
    const auto reference = [this](const QString &element, const QString &id) {
        open(element);
        text(u"cbc:ID"_s, id);
        close();
    };
    // A credit note writes a reference whose value is not empty, blanks included.
    const auto given = [this](const QString &value) {
        return m_credit ? !value.isEmpty() : !value.trimmed().isEmpty();
    };
    if (given(d.ERacun_racun_bnar()))
        reference(u"cac:OrderReference"_s, d.ERacun_racun_bnar());
    if (given(d.ERacun_racun_botp()))
        reference(u"cac:DespatchDocumentReference"_s, d.ERacun_racun_botp());
    // At most one contract reference is written. An invoice's own contract number comes first; an
    // invoice without one, and every credit note, takes the contract stored with the buyer, if
    // there is any.
    if (!m_credit && !d.ERacun_racun_bugo().trimmed().isEmpty())
        reference(u"cac:ContractDocumentReference"_s, d.ERacun_racun_bugo());
    else if (!d.ERacun_kupac_ugovor().isEmpty())
        reference(u"cac:ContractDocumentReference"_s, d.ERacun_kupac_ugovor());
    // An attachment without a name is left out, even when its content is set. The content is put
    // in as it stands, so it must already be base64 text, and the type is always given as PDF.
    const auto attachment = [&](const QString &id, const QString &name, const QString &binary) {
        if (!given(name))
            return;
        open(u"cac:AdditionalDocumentReference"_s);
        text(u"cbc:ID"_s, id);
        open(u"cac:Attachment"_s);
        open(u"cbc:EmbeddedDocumentBinaryObject"_s);
        x.writeAttribute(u"mimeCode"_s, u"application/pdf"_s);
        x.writeAttribute(u"filename"_s, name);
        x.writeCharacters(binary);
        close();
        close();
        close();
    };
    attachment(d.ERacun_racun_broj(), d.ERacun_pdffile_name(), d.ERacun_pdffile_binary());
    // The first attachment has the document number as its identifier, the second the fixed "2".
    attachment(u"2"_s, d.ERacun_attfile_name(), d.ERacun_attfile_binary());
}

// The supplier's address is always written whole, its postal code as it is; the buyer's
// leaves out what is empty and cleans its postal code.
void InvoiceWriter::postalAddress(const QString &street, const QString &postalCode,
                                  const QString &city, bool supplier)
{
    open(u"cac:PostalAddress"_s);
    if (supplier) {
        cleaned(u"cbc:StreetName"_s, street);
        cleaned(u"cbc:CityName"_s, city);
        text(u"cbc:PostalZone"_s, postalCode);
    } else {
        cleanedIf(u"cbc:StreetName"_s, street);
        cleanedIf(u"cbc:CityName"_s, city);
        cleanedIf(u"cbc:PostalZone"_s, postalCode);
    }
    open(u"cac:AddressLine"_s);
    // The whole address again on one line: "Street 1", "10000" and "Town" give "Street 1, 10000
    // Town", and without a street "10000 Town". It is written for both parties, also where the
    // separate elements above were left out.
    cleaned(u"cbc:Line"_s,
            street + (street.isEmpty() ? QString() : u", "_s) + postalCode + u' ' + city);
    close();
    country();
    close();
}

// Leaves out the whole tax scheme of both parties as soon as one breakdown is category "O". Here
// the number has the prefix HR, while the legal entity's CompanyID holds it bare.
void InvoiceWriter::partyTaxScheme(const QString &oib)
{
    if (notSubjectToVat())
        return;
    open(u"cac:PartyTaxScheme"_s);
    text(u"cbc:CompanyID"_s, u"HR"_s + oib);
    open(u"cac:TaxScheme"_s);
    text(u"cbc:ID"_s, u"VAT"_s);
    close();
    close();
}

// The country is fixed, for the supplier, the buyer and the place of delivery alike.
void InvoiceWriter::country()
{
    open(u"cac:Country"_s);
    text(u"cbc:IdentificationCode"_s, u"HR"_s);
    close();
}

void InvoiceWriter::supplier()
{
    const QString oib = d.ERacun_dobavljac_oib();
    open(u"cac:AccountingSupplierParty"_s);
    open(u"cac:Party"_s);
    // The number appears in two forms that must stay in step: here with the scheme as an
    // attribute, and in the party identification below with the scheme as a text prefix.
    withAttribute(u"cbc:EndpointID"_s, u"schemeID"_s, u"9934"_s, oib);
    open(u"cac:PartyIdentification"_s);
    text(u"cbc:ID"_s, u"9934:"_s + oib);
    close();
    open(u"cac:PartyName"_s);
    cleaned(u"cbc:Name"_s, d.ERacun_dobavljac_naziv());
    close();
    postalAddress(d.ERacun_dobavljac_ulica(), d.ERacun_dobavljac_posta(),
                  d.ERacun_dobavljac_mjesto(), true);
    partyTaxScheme(oib);
    open(u"cac:PartyLegalEntity"_s);
    cleaned(u"cbc:RegistrationName"_s, d.ERacun_dobavljac_naziv());
    text(u"cbc:CompanyID"_s, oib);
    // A credit note cleans the whole text once, its labels with it.
    const QStringList legalForm = {
        u"OIB: "_s + oib,
        u"MB: "_s + d.ERacun_dobavljac_mb(),
        m_credit ? u"Trgovački sud: "_s + d.ERacun_dobavljac_regsud()
                 : u"Trgovacki sud: "_s + clean(d.ERacun_dobavljac_regsud()),
        m_credit ? u"Članovi uprave društva: "_s + d.ERacun_dobavljac_regcud()
                 : u"Clanovi uprave drustva: "_s + clean(d.ERacun_dobavljac_regcud()),
        u"Temeljni kapital: "_s + d.ERacun_dobavljac_regtka(),
    };
    // An empty value keeps its label, so the text always has five parts separated by " | ".
    cleaned(u"cbc:CompanyLegalForm"_s, legalForm.join(u" | "_s));
    close();
    // The contact is opened only when it will hold a name or an address, since an empty one would
    // be left in the document otherwise.
    if (!d.ERacun_dobavljac_kos().isEmpty() || !d.ERacun_dobavljac_email().isEmpty()) {
        open(u"cac:Contact"_s);
        if (m_credit)
            textIf(u"cbc:Name"_s, d.ERacun_dobavljac_kos());
        else
            cleanedIf(u"cbc:Name"_s, d.ERacun_dobavljac_kos());
        textIf(u"cbc:ElectronicMail"_s, d.ERacun_dobavljac_email());
        close();
    }
    close();
    // The operator's contact belongs to the supplier party's outer element, so it comes after
    // cac:Party has been closed.
    if (!d.ERacun_racun_oiboper().isEmpty() || !d.ERacun_racun_oznoper().isEmpty()) {
        open(u"cac:SellerContact"_s);
        textIf(u"cbc:ID"_s, d.ERacun_racun_oiboper());
        textIf(u"cbc:Name"_s, d.ERacun_racun_oznoper());
        close();
    }
    close();
}

void InvoiceWriter::customer()
{
    const QString oib = d.ERacun_kupac_oib();
    const QString gln = d.ERacun_kupac_gln();
    open(u"cac:AccountingCustomerParty"_s);
    open(u"cac:Party"_s);
    // A GLN takes the place of the OIB both as endpoint and as identification. The buyer's tax
    // scheme and legal entity further down still use the OIB, so a GLN does not make it
    // unnecessary.
    if (!gln.isEmpty())
        withAttribute(u"cbc:EndpointID"_s, u"schemeID"_s, u"0088"_s, gln);
    else
        withAttribute(u"cbc:EndpointID"_s, u"schemeID"_s, u"9934"_s, oib);
    open(u"cac:PartyIdentification"_s);
    if (!gln.isEmpty())
        text(u"cbc:ID"_s, u"0088:"_s + gln);
    else
        text(u"cbc:ID"_s,
             u"9934:"_s + oib +
                 (d.ERacun_kupac_pj().isEmpty() ? QString()
                                                : u"::"_s + u"HR99:"_s + d.ERacun_kupac_pj()));
    close();
    open(u"cac:PartyName"_s);
    cleaned(u"cbc:Name"_s, d.ERacun_kupac_naziv());
    close();
    // A credit note writes the buyer's address whole, as the supplier's.
    postalAddress(d.ERacun_kupac_ulica(), d.ERacun_kupac_posta(), d.ERacun_kupac_mjesto(),
                  m_credit);
    partyTaxScheme(oib);
    open(u"cac:PartyLegalEntity"_s);
    cleaned(u"cbc:RegistrationName"_s, d.ERacun_kupac_naziv());
    text(u"cbc:CompanyID"_s, oib);
    close();
    if (!d.ERacun_kupac_email().isEmpty()) {
        open(u"cac:Contact"_s);
        text(u"cbc:ElectronicMail"_s, d.ERacun_kupac_email());
        close();
    }
    close();
    close();
}

// Called for invoices only. The delivery element is never empty, because its address always has a
// country.
void InvoiceWriter::delivery()
{
    open(u"cac:Delivery"_s);
    // The delivery date comes first and the date of supply stands in for it; with both empty the
    // element is left out.
    textIf(u"cbc:ActualDeliveryDate"_s,
           d.ERacun_racun_dotp().isEmpty() ? d.ERacun_racun_ddvo() : d.ERacun_racun_dotp());
    open(u"cac:DeliveryLocation"_s);
    if (!d.ERacun_primatelj_gln().isEmpty())
        withAttribute(u"cbc:ID"_s, u"schemeID"_s, u"0088"_s, d.ERacun_primatelj_gln());
    open(u"cac:Address"_s);
    cleanedIf(u"cbc:StreetName"_s, d.ERacun_primatelj_ulica());
    cleanedIf(u"cbc:CityName"_s, d.ERacun_primatelj_mjesto());
    textIf(u"cbc:PostalZone"_s, d.ERacun_primatelj_posta());
    country();
    close();
    close();
    close();
}

// Only the code and the instruction text depend on the document kind. The payment reference gets
// the prefix HR after its blanks are trimmed, so the model must hold it without that prefix.
void InvoiceWriter::paymentMeans()
{
    open(u"cac:PaymentMeans"_s);
    if (m_credit) {
        text(u"cbc:PaymentMeansCode"_s, u"42"_s);
        text(u"cbc:InstructionNote"_s, u"Odobrenje"_s);
    } else {
        text(u"cbc:PaymentMeansCode"_s, u"30"_s);
        cleaned(u"cbc:InstructionNote"_s, u"Plaćanje po računu"_s);
    }
    text(u"cbc:PaymentID"_s, u"HR"_s + d.ERacun_racun_mpla().trimmed());
    open(u"cac:PayeeFinancialAccount"_s);
    text(u"cbc:ID"_s, d.ERacun_dobavljac_iban());
    close();
    close();
}

// The deposit fee and the consumption tax as document-level charges outside the VAT base.
void InvoiceWriter::charges()
{
    // `amounts` is called between the factor and the tax category because the schema wants the two
    // amounts there. The reason is written twice, once for the charge and once as the exemption
    // reason of its category.
    const auto charge = [this](const QString &reason, const QString &name,
                               const std::optional<QString> &factor, auto &&amounts) {
        open(u"cac:AllowanceCharge"_s);
        text(u"cbc:ChargeIndicator"_s, u"true"_s);
        text(u"cbc:AllowanceChargeReason"_s, reason);
        if (factor)
            text(u"cbc:MultiplierFactorNumeric"_s, *factor);
        amounts();
        open(u"cac:TaxCategory"_s);
        text(u"cbc:ID"_s, u"E"_s);
        text(u"cbc:Name"_s, name);
        text(u"cbc:Percent"_s, u"0.00"_s);
        text(u"cbc:TaxExemptionReason"_s, reason);
        open(u"cac:TaxScheme"_s);
        text(u"cbc:ID"_s, u"VAT"_s);
        close();
        close();
        close();
    };
    // The sign is applied before the factor is worked out, so amount, base and factor agree: a
    // deposit of 1.40 gives the factor 14.00 on the fixed base 0.10. A credit note with a stored
    // -1.40 and a negative sign gives the same figures.
    const Money deposit = signed_(d.ERacun_racun_uk_vpn());
    if (!deposit.isZero())
        charge(u"#HR:POVNAK#"_s, u"HR:POVNAK"_s,
               factorText(deposit.toDecimal(), Decimal::fromScaled(10, 2)), [&] {
                   amount(u"cbc:Amount"_s, deposit);
                   amountRaw(u"cbc:BaseAmount"_s, u"0.10"_s);
               });
    // The factor is the rate over 100, so a stored rate of 3 gives "0.03". The number is read from
    // the start of the stored text, and without a first rate there is no factor.
    if (!d.ERacun_racun_uk_pnp().isZero()) {
        const EArray rates = d.ERacun_racun_pnp_stopa();
        const int first = rates.lowerBound();
        const std::optional<QString> factor =
            rates.contains(first)
                ? factorText(leadingNumber(rates.at(first).toString()), Decimal::fromInt(100))
                : std::nullopt;
        charge(u"#HR:PP#"_s, u"HR:PP"_s, factor, [&] {
            signedElement(u"cbc:Amount"_s, d.ERacun_racun_pnp_iznos(), first, m_credit);
            signedElement(u"cbc:BaseAmount"_s, d.ERacun_racun_pnp_osnovica(), first, m_credit);
        });
    }
}

// The VAT breakdown, one per category and rate, then the deposit fee and the consumption tax:
// the fiscal extension marks the two charges as out of scope ("O", scheme "LOC"); the tax total
// holds every exempt amount in one exempt breakdown ("E", "VAT"), as a receiver takes exactly
// one.
void InvoiceWriter::taxSubtotals(bool extension)
{
    // The fiscal block and the tax total share one layout under different element names, so a
    // change to the structure below reaches both.
    const QString subtotal = extension ? u"hrextac:HRTaxSubtotal"_s : u"cac:TaxSubtotal"_s;
    const QString category = extension ? u"hrextac:HRTaxCategory"_s : u"cac:TaxCategory"_s;
    const QString scheme = extension ? u"hrextac:HRTaxScheme"_s : u"cac:TaxScheme"_s;
    const auto schemeId = [&](const QString &id) {
        open(scheme);
        text(u"cbc:ID"_s, id);
        close();
    };
    // A credit note turns the amounts of its breakdowns, in the fiscal block too.
    const bool signing = m_credit;
    const EArray rates = d.ERacun_racun_pdv_stopa();
    const EArray codes = d.ERacun_racun_pdv_eracuntki();
    // Writes a breakdown straight from one index of the model's arrays. On an invoice the amounts
    // keep their stored text; on a credit note they are read as numbers and turned.
    const auto vatElement = [&](int i) {
        open(subtotal);
        signedElement(u"cbc:TaxableAmount"_s, d.ERacun_racun_pdv_osnovica(), i, signing);
        signedElement(u"cbc:TaxAmount"_s, d.ERacun_racun_pdv_iznos(), i, signing);
        open(category);
        textElement(u"cbc:ID"_s, codes, i);
        textElement(u"cbc:Name"_s, d.ERacun_racun_pdv_eracunhrtkn(), i);
        textElement(u"cbc:Percent"_s, rates, i);
        if (isExemptCategory(codes.at(i).toString()))
            textElement(u"cbc:TaxExemptionReason"_s, d.ERacun_racun_pdv_oosl(), i);
        schemeId(u"VAT"_s);
        close();
        close();
    };
    // Tax groups of one category and rate make one breakdown: their amounts added up, their
    // category, name and rate the first one's.
    const auto sumOf = [&](const UblTaxBreakdown &b) {
        open(subtotal);
        amount(u"cbc:TaxableAmount"_s, signed_(breakdownTaxableAmount(d, b)));
        amount(u"cbc:TaxAmount"_s, signed_(breakdownTaxAmount(d, b)));
        open(category);
        // A negative element marks the breakdown that gathers the exempt amounts. Its code is
        // always "E", while name and rate come from the first exempt tax group. With no such
        // group, the rate is 0.00 and there is no name.
        if (b.element >= 0) {
            textElement(u"cbc:ID"_s, codes, b.element);
            textElement(u"cbc:Name"_s, d.ERacun_racun_pdv_eracunhrtkn(), b.element);
            textElement(u"cbc:Percent"_s, rates, b.element);
            if (isExemptCategory(codes.at(b.element).toString()))
                text(u"cbc:TaxExemptionReason"_s, breakdownReason(d, b));
        } else {
            const int first = b.exemptElements.empty() ? -1 : b.exemptElements.front();
            text(u"cbc:ID"_s, u"E"_s);
            if (first >= 0) {
                textElement(u"cbc:Name"_s, d.ERacun_racun_pdv_eracunhrtkn(), first);
                textElement(u"cbc:Percent"_s, rates, first);
            } else {
                text(u"cbc:Percent"_s, u"0.00"_s);
            }
            text(u"cbc:TaxExemptionReason"_s, breakdownReason(d, b));
        }
        schemeId(u"VAT"_s);
        close();
        close();
    };
    for (const UblTaxBreakdown &b : extension ? ublVatBreakdowns(d) : ublTaxBreakdowns(d)) {
        if (b.asStored())
            vatElement(b.element);
        else
            sumOf(b);
    }
    // The tax total stops here, since its breakdowns already include the charges; adding them
    // again below would count them twice.
    if (!extension)
        return;
    // These subtotals carry no tax: the charge itself is the taxable amount and the tax is a fixed
    // 0.00.
    const auto charge = [&](const QString &name, auto &&taxable) {
        open(subtotal);
        taxable();
        amountRaw(u"cbc:TaxAmount"_s, u"0.00"_s);
        open(category);
        text(u"cbc:ID"_s, u"O"_s);
        text(u"cbc:Name"_s, name);
        text(u"cbc:Percent"_s, u"0.00"_s);
        schemeId(u"LOC"_s);
        close();
        close();
    };
    if (!d.ERacun_racun_uk_vpn().isZero())
        charge(u"HR:POVNAK"_s,
               [&] { amount(u"cbc:TaxableAmount"_s, signed_(d.ERacun_racun_uk_vpn())); });
    const EArray consumption = d.ERacun_racun_pnp_stopa();
    // Each consumption tax rate gets its own subtotal. The taxable amount is the tax itself and
    // not its base, because it is the tax that stands outside VAT.
    for (int i = consumption.lowerBound(); i <= consumption.upperBound(); ++i)
        charge(u"HR:PP"_s, [&] {
            signedElement(u"cbc:TaxableAmount"_s, d.ERacun_racun_pnp_iznos(), i, signing);
        });
}

void InvoiceWriter::taxTotal()
{
    open(u"cac:TaxTotal"_s);
    // The same signed total as in the fiscal block; change both together.
    amount(u"cbc:TaxAmount"_s, signed_(d.ERacun_racun_uk_pdv()));
    taxSubtotals(false);
    close();
}

void InvoiceWriter::monetaryTotal()
{
    const Money net = d.ERacun_racun_uk_vbp();
    const Money total = d.ERacun_racun_uk_vsp();
    open(u"cac:LegalMonetaryTotal"_s);
    amount(u"cbc:LineExtensionAmount"_s, signed_(net));
    // Here the charges are part of the amount before VAT, unlike in the fiscal block. With a net
    // of 100.00, a deposit fee of 1.00 and a consumption tax of 3.00, this is 104.00 and the
    // charge total below is 4.00.
    if (const auto exclusive = sum({net, d.ERacun_racun_uk_vpn(), d.ERacun_racun_uk_pnp()}))
        amount(u"cbc:TaxExclusiveAmount"_s, signed_(*exclusive));
    // Taken from the model as it is, not added up here, so the model's total must already include
    // the VAT and the charges.
    amount(u"cbc:TaxInclusiveAmount"_s, signed_(total));
    if (withCharges())
        if (const auto charges = sum({d.ERacun_racun_uk_vpn(), d.ERacun_racun_uk_pnp()}))
            amount(u"cbc:ChargeTotalAmount"_s, signed_(*charges));
    // A credit note is payable in full; the advance cases below are for invoices only.
    if (m_credit) {
        amount(u"cbc:PayableAmount"_s, signed_(total));
        close();
        return;
    }
    switch (d.ERacun_racun_rac_za_predujam()) {
    case 21: // an advance invoice paid in full
        amount(u"cbc:PrepaidAmount"_s, total);
        amountRaw(u"cbc:PayableAmount"_s, u"0.00"_s);
        break;
    case 22: // a final invoice: the advances, held negative, are deducted
        amount(u"cbc:PrepaidAmount"_s, -d.ERacun_racun_uk_21_vsp());
        // The advances are negative, so adding them deducts them: a total of 500.00 with advances
        // of -200.00 gives 200.00 prepaid and 300.00 payable.
        if (const auto payable = sum({total, d.ERacun_racun_uk_21_vsp()}))
            amount(u"cbc:PayableAmount"_s, *payable);
        break;
    default:
        amount(u"cbc:PayableAmount"_s, total);
    }
    close();
}

// Reads the tax group, the unit and the article of the current line, three queries for each line.
// The first that fails ends the whole document. A missing key cell is looked up as an empty key.
core::Result<LineLookups> InvoiceWriter::lookUps(const LineCells &line)
{
    LineLookups found;
    if (m_db == nullptr || !m_db->isOpen())
        return core::Failure{InvoiceReadFailed, u"no open company database for the lines"_s};
    const auto group = lookUp(*m_db, u"SELECT * FROM DPOR WHERE DPOR_SIF = ?"_s,
                              core::boundKey(line.text(u"PPRO_POR"_s).value_or(QString()), 3),
                              {u"DPOR_OOSL"_s, u"DPOR_ERACUNHRTKN1"_s, u"DPOR_ERACUNTKI1"_s});
    if (!group)
        return group.failure();
    // The positions follow the column list passed above: exemption reason, category name, category
    // code.
    found.exemptionReason = group.value().at(0);
    found.categoryName = group.value().at(1);
    found.categoryCode = group.value().at(2);
    const auto unit = lookUp(
        *m_db, u"SELECT DJMJ_SIF,DJMJ_ERACUNTIP FROM DJMJ WHERE DJMJ_SIF = ?"_s,
        core::boundKey(line.text(u"PPRO_JART"_s).value_or(QString()), 4), {u"DJMJ_ERACUNTIP"_s});
    if (!unit)
        return unit.failure();
    // An empty type keeps the default code set in LineLookups.
    if (!unit.value().at(0).isEmpty())
        found.unitCode = unit.value().at(0);
    const auto article =
        lookUp(*m_db, u"SELECT DART_SIF,DART_EAN FROM DART WHERE DART_SIF = ?"_s,
               core::boundKey(line.text(u"PPRO_ART"_s).value_or(QString()), 25), {u"DART_EAN"_s});
    if (!article)
        return article.failure();
    found.ean = article.value().at(0);
    return found;
}

// Writes one line from the recordset's current row. All reading from the database comes first and
// the elements after it, so a failed look-up ends the method before the line is opened. A Null
// cell mostly leaves out its element instead of failing.
core::Status InvoiceWriter::line(const LineCells &cells)
{
    const QString group = cells.text(u"PPRO_POR"_s).value_or(QString());
    std::optional<Decimal> rate = cells.number(u"PPRO_STP"_s);
    if (s.keepsConsumptionTax) {
        // Checked here because the rate look-up takes the database by reference, and the check in
        // lookUps comes only later.
        if (m_db == nullptr)
            return core::Failure{InvoiceReadFailed, u"no open company database for the lines"_s};
        const auto rates = sy_utrg::GetTaxGroupRates(*m_db, group);
        if (!rates)
            return rates.failure();
        // A group with a second tax gives the line its first rate alone: with rates 25 and 3 the
        // line says 25, whatever rate the row holds. Groups without a second tax keep the row's
        // rate.
        if (!rates.value().sp2.isZero())
            rate = rates.value().sp1;
    }
    const core::Result<LineLookups> found = lookUps(cells);
    if (!found)
        return found.failure();
    const LineLookups &l = found.value();
    const auto position = cells.number(u"PPRO_POZ"_s);
    // Positions are written as whole numbers, so 2.5 becomes 3. Without a position the line has no
    // ID and its facts hold an empty text.
    const QString positionText =
        position ? position->rounded(0, core::Rounding::HalfAwayFromZero).toString() : QString();
    const std::optional<Decimal> quantity = cells.number(u"PPRO_KOL"_s);
    if (m_facts)
        m_facts->push_back({positionText, quantity ? generalNumber(*quantity) : QString(),
                            cells.text(u"PPRO_KPDART"_s).value_or(QString()), l.categoryCode,
                            l.exemptionReason, l.categoryName, rate.value_or(Decimal()),
                            cells.number(u"PPRO_VBP"_s).value_or(Decimal()),
                            cells.number(u"PPRO_PCBP"_s).value_or(Decimal())});

    open(m_credit ? u"cac:CreditNoteLine"_s : u"cac:InvoiceLine"_s);
    if (position)
        text(u"cbc:ID"_s, positionText);
    if (quantity)
        withAttribute(m_credit ? u"cbc:CreditedQuantity"_s : u"cbc:InvoicedQuantity"_s,
                      u"unitCode"_s, l.unitCode, generalNumber(*quantity));
    if (const auto net = cells.number(u"PPRO_VBP"_s))
        amount(u"cbc:LineExtensionAmount"_s, signed_(*net));
    const Decimal hundred = Decimal::fromInt(100);
    const std::optional<Decimal> before = cells.number(u"PPRO_PVBP"_s);
    const std::optional<Decimal> firstDiscount = cells.number(u"PPRO_IR"_s);
    // Writes one discount of the line. The rate is a percentage, so 10 becomes the factor "0.10";
    // without a rate or a base that element is left out, but the amount is always written.
    const auto discount = [&](const std::optional<Decimal> &rate, const Decimal &value,
                              const std::optional<Decimal> &base) {
        open(u"cac:AllowanceCharge"_s);
        text(u"cbc:ChargeIndicator"_s, u"false"_s);
        text(u"cbc:AllowanceChargeReason"_s, u"POPUST"_s);
        if (const auto factor = rate ? factorText(*rate, hundred) : std::nullopt)
            text(u"cbc:MultiplierFactorNumeric"_s, *factor);
        amount(u"cbc:Amount"_s, signed_(value));
        if (base)
            amount(u"cbc:BaseAmount"_s, signed_(*base));
        close();
    };
    if (firstDiscount && !firstDiscount->isZero())
        discount(cells.number(u"PPRO_SR"_s), *firstDiscount, before);
    // The second discount is taken from what the first one left: 100.00 less a first discount of
    // 10.00 gives the base 90.00. If either of those cells is missing, the discount is written
    // without a base.
    if (const auto second = cells.number(u"PPRO_ISR"_s); second && !second->isZero()) {
        std::optional<Decimal> base;
        if (before && firstDiscount)
            if (const auto rest = Decimal::checkedSub(*before, *firstDiscount))
                base = rest->rounded(2);
        discount(cells.number(u"PPRO_SSR"_s), *second, base);
    }
    open(u"cac:Item"_s);
    if (const auto name = cells.text(u"PPRO_NART"_s))
        cleaned(u"cbc:Name"_s, *name);
    if (const auto article = cells.text(u"PPRO_ART"_s)) {
        open(u"cac:SellersItemIdentification"_s);
        text(u"cbc:ID"_s, *article);
        close();
    }
    // The article's bar code comes from the article table, not from the row, and an article
    // without one has no standard identification.
    if (!l.ean.isEmpty()) {
        open(u"cac:StandardItemIdentification"_s);
        withAttribute(u"cbc:ID"_s, u"schemeID"_s, u"0160"_s, l.ean);
        close();
    }
    if (const auto classification = cells.text(u"PPRO_KPDART"_s);
        classification && !classification->isEmpty()) {
        open(u"cac:CommodityClassification"_s);
        withAttribute(u"cbc:ItemClassificationCode"_s, u"listID"_s, u"CG"_s, *classification);
        close();
    }
    open(u"cac:ClassifiedTaxCategory"_s);
    text(u"cbc:ID"_s, l.categoryCode);
    text(u"cbc:Name"_s, l.categoryName);
    // The rate is left out for category "O"; the category's code and name are written all the
    // same.
    if (rate && l.categoryCode.trimmed() != u"O"_s)
        text(u"cbc:Percent"_s, generalNumber(*rate));
    if (isExemptCategory(l.categoryCode))
        text(u"cbc:TaxExemptionReason"_s, l.exemptionReason);
    open(u"cac:TaxScheme"_s);
    text(u"cbc:ID"_s, u"VAT"_s);
    close();
    close();
    // The line's deposit amount decides whether the property is written, but its value is the fee
    // for one unit.
    if (const auto deposit = cells.number(u"PPRO_VPN"_s); deposit && !deposit->isZero()) {
        open(u"cac:AdditionalItemProperty"_s);
        text(u"cbc:Name"_s, u"Povratna naknada"_s);
        if (const auto unitFee = cells.number(u"PPRO_CPN"_s))
            text(u"cbc:Value"_s, generalNumber(*unitFee));
        close();
    }
    close();
    open(u"cac:Price"_s);
    if (const auto price = cells.number(u"PPRO_PCBP"_s))
        amount(u"cbc:PriceAmount"_s, *price);
    // The price is for one unit, in the same unit as the quantity above, and it is not turned on a
    // credit note.
    withAttribute(u"cbc:BaseQuantity"_s, u"unitCode"_s, l.unitCode, u"1"_s);
    close();
    close();
    return {};
}

// Writes the document's lines in the order of the recordset and moves its cursor. A missing,
// closed or empty recordset is no failure at this point; the document simply gets no lines.
core::Status InvoiceWriter::lines()
{
    core::Recordset *rs = d.ERacun_racun_ppoz();
    if (rs == nullptr || !rs->isOpen() || rs->recordCount() == 0)
        return {};
    // Reads whichever row the recordset stands on, so this one object serves the whole loop.
    const LineCells cells(*rs);
    // Without the line kind no line can be told from a text line.
    if (!cells.has(u"PPRO_VP"_s)) {
        // Leaves the cursor after the last row, where the loop below would have left it.
        rs->moveLast();
        rs->moveNext();
        return {};
    }
    // On a final invoice the rows of kind "Z" are skipped, unless the recordset has a single row,
    // which is kept so that the invoice does not lose its only line. Text rows, kind "T", are
    // skipped on every document.
    const bool finalInvoice =
        !m_credit && d.ERacun_racun_rac_za_predujam() == 22 && rs->recordCount() > 1;
    for (bool more = rs->moveFirst(); more && !rs->isEOF(); more = rs->moveNext()) {
        const QString kind = rs->text(u"PPRO_VP"_s);
        if (kind == u"T"_s || (finalInvoice && kind == u"Z"_s))
            continue;
        if (const core::Status written = line(cells); !written)
            return written;
    }
    return {};
}

// The order of the calls is the order of the elements in the UBL schemas, so it must not change. A
// credit note has no delivery part.
core::Status InvoiceWriter::write()
{
    x.writeStartDocument(u"1.0"_s);
    root();
    extensions();
    header();
    supplier();
    customer();
    if (!m_credit)
        delivery();
    paymentMeans();
    charges();
    taxTotal();
    monetaryTotal();
    // A failure here leaves the root element open and the buffer incomplete, so the caller must
    // drop the bytes; compose does so by returning only the failure.
    if (const core::Status written = lines(); !written)
        return written;
    close();
    x.writeEndDocument();
    // Asked only now because most parts return nothing and cannot stop the writing themselves.
    // Without these two checks a document with missing amounts or a failed write would count as
    // complete.
    if (m_failure)
        return *m_failure;
    if (x.hasError())
        return core::Failure{InvoiceWriteFailed, u"the XML writer refused a value"_s};
    return {};
}

} // namespace

// Takes the settings from the running process. Without process services the defaults of
// UblSettings stay, and without an open company only the accounting method keeps its default.
UblSettings UblSettings::current()
{
    UblSettings settings;
    if (!core::AppServices::exists())
        return settings;
    const core::AppServices &services = core::app();
    if (services.CurrentCompany)
        settings.accountingMethod =
            leadingNumber(services.CurrentCompany->CompanyOrac).rounded(0).toString().toInt();
    settings.vatDateRule = services.settings.ScfgPdvdatumknjizenja;
    settings.keepsConsumptionTax = services.settings.DcfgTrgPnp == 1;
    settings.cleaner = CleanerSettings::current();
    return settings;
}

namespace {

// A document with what the checks before writing read of it.
struct Composed
{
    QByteArray xml;
    UblCheckInput facts;
};

// Composes the XML and, in the same pass, collects the line facts the rule checks need, so both
// describe the same rows.
core::Result<Composed> compose(const SyLibEDokument &doc, const UblSettings &settings,
                               core::SyLibClsDataBase *db, UblDocument kind)
{
    Composed out;
    out.facts.kind = kind;
    out.facts.vatDateRule = settings.vatDateRule;
    if (kind == UblDocument::CreditNote) {
        // The sign must be known before the writer exists, as the writer keeps it unchanged. This
        // reads the first row and moves the recordset, which does no harm because lines() starts
        // again from the first row.
        const core::Result<int> sign = creditNoteSign(db, doc.ERacun_racun_ppoz());
        if (!sign)
            return sign.failure();
        out.facts.sign = sign.value();
    }
    InvoiceWriter writer(doc, settings, db, &out.xml, kind, out.facts.sign, &out.facts.lines);
    if (const core::Status written = writer.write(); !written)
        return written.failure();
    return out;
}

} // namespace

// Gives the XML alone: no rule check, no schema check and no file. Use writeUbl21Invoice where
// those are needed.
core::Result<QByteArray> composeUbl21Invoice(const SyLibEDokument &doc, const UblSettings &settings,
                                             core::SyLibClsDataBase *db)
{
    const core::Result<Composed> composed = compose(doc, settings, db, UblDocument::Invoice);
    if (!composed)
        return composed.failure();
    return composed.value().xml;
}

core::Result<int> creditNoteSign(core::SyLibClsDataBase *db, core::Recordset *lines)
{
    // This comes before the database check, so a document without lines needs no database and gets
    // -1.
    if (lines == nullptr || !lines->isOpen() || lines->recordCount() == 0 || !lines->moveFirst())
        return -1;
    if (db == nullptr || !db->isOpen())
        return core::Failure{InvoiceReadFailed, u"no open company database for the kind"_s};
    // The kind of the first row decides for the whole credit note; the other rows are not looked
    // at.
    const QString kind = LineCells(*lines).text(u"PPRO_ISP"_s).value_or(QString());
    const auto type = lookUp(*db, u"SELECT RISP_SIF,RISP_TIP FROM RISP WHERE RISP_SIF = ?"_s,
                             core::boundKey(kind, 3), {u"RISP_TIP"_s});
    if (!type)
        return type.failure();
    // Type 4 leaves the amounts as stored and any other type turns them. The comparison is between
    // numbers, and a text that is no number counts as another type.
    return Decimal::parse(type.value().at(0)) == Decimal::fromInt(4) ? 1 : -1;
}

// Like composeUbl21Invoice it skips the checks and the file, but it can also fail before any
// writing, when the sign cannot be read.
core::Result<QByteArray> composeUbl21CreditNote(const SyLibEDokument &doc,
                                                const UblSettings &settings,
                                                core::SyLibClsDataBase *db)
{
    const core::Result<Composed> composed = compose(doc, settings, db, UblDocument::CreditNote);
    if (!composed)
        return composed.failure();
    return composed.value().xml;
}

// Both kinds of slash are accepted and closing ones are dropped, so the folder "C:\out\" and the
// name "r.xml" give "C:/out/r.xml". An empty folder gives the bare name, which is then relative to
// the current directory.
QString ublOutputPath(const QString &folder, const QString &fileName)
{
    QString base = QDir::fromNativeSeparators(QString(folder).replace(u'\\', u'/'));
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    return base.isEmpty() ? fileName : base + u'/' + fileName;
}

QString ublSchemaRoot(const QString &xsdPath)
{
    // The root is the parent of the schema file's own folder, so "xsd/maindoc/a.xsd" gives "xsd".
    // The validator gets it as the root because the main schemas refer to files beside their
    // folder.
    QDir folder = QFileInfo(xsdPath).absoluteDir();
    folder.cdUp();
    return folder.absolutePath();
}

QString ublProblemDetail(const common::sy_util::XmlProblem &problem)
{
    QString reason = problem.reason;
    // The validator's message names elements by their full namespace in braces; the prefixes of
    // the document make it readable, so the name ID of the basic components becomes "cbc:ID". The
    // two root namespaces have no prefix and are just removed.
    for (const auto &[prefix, uri] : rootNamespaces())
        reason.replace(u'{' + uri + u'}', prefix + u':');
    reason.replace(u'{' + ublNamespace(UblModule::Invoice) + u'}', QString());
    reason.replace(u'{' + ublNamespace(UblModule::CreditNote) + u'}', QString());
    return problem.pathText() + u" (line "_s + QString::number(problem.line) + u"): "_s + reason;
}

namespace {

// Checks a composed document against the rules its model's values can break and against the
// schema set of `xsdPath`, and writes it, whole and only when it passes, to the model's folder
// and file name.
core::Status writeValidated(const SyLibEDokument &doc, const UblSettings &settings,
                            core::SyLibClsDataBase *db, UblDocument kind, const QString &xsdPath)
{
    core::Result<Composed> composed = compose(doc, settings, db, kind);
    if (!composed)
        return composed.failure();
    // A reference, since the document and the classification codes are added to the facts before
    // the rules read them.
    UblCheckInput &facts = composed.value().facts;
    facts.document = composed.value().xml;
    // The list of codes is loaded only when a line has a classification, so a document without any
    // does not depend on that file.
    const bool classified = std::ranges::any_of(
        facts.lines, [](const UblLineFacts &l) { return !l.classification.isEmpty(); });
    if (classified) {
        const core::Result<QSet<QString>> codes = kpd2025Codes(core::resourcesFolder());
        if (!codes)
            return codes.failure();
        facts.kpdCodes = codes.value();
    }
    // The rules come before the schema because their messages are written for the user, one on
    // each line, and all broken rules are reported together. The detail holds the rule names.
    if (const std::vector<UblRuleProblem> broken = ublRuleProblems(doc, facts); !broken.empty()) {
        QStringList lines{InvoiceRulesBroken}, rules;
        for (const UblRuleProblem &p : broken) {
            lines << p.message;
            rules << p.rule;
        }
        return core::Failure{lines.join(u'\n'), u"rules broken: "_s + rules.join(u", "_s)};
    }
    const QByteArray &document = composed.value().xml;
    const common::sy_util::XmlValidation checked =
        common::sy_util::validateXml(document, xsdPath, QString(), ublSchemaRoot(xsdPath));
    // A schema that cannot be loaded is a failure of its own, so a document is never written
    // unchecked.
    if (!checked.schemaLoaded)
        return core::Failure{common::sy_util::schemaNotLoadedText(xsdPath),
                             u"schema not loaded: "_s + xsdPath};
    // Only the first problem is reported, and nothing is written.
    if (!checked.problems.empty())
        return core::Failure{InvoiceNotValid, ublProblemDetail(checked.problems.front())};
    return writeModelFile(doc, document);
}

// The model's own writers: the open company's database, settings and shipped schemas.
bool writeForModel(const SyLibEDokument &doc, const QString &schemaFile, const QString &procedure,
                   auto &&write)
{
    // The schema name is relative to the resources folder. `write` is one of the two public
    // writers, and the database it gets may be null.
    const QString xsd = QDir(core::resourcesFolder()).filePath(schemaFile);
    return logModelFailure(write(doc, UblSettings::current(), modelDatabase(), xsd), procedure);
}

} // namespace

core::Status writeModelFile(const SyLibEDokument &doc, const QByteArray &document)
{
    const QString path = ublOutputPath(doc.ERacun_xmlfile_path(), doc.ERacun_xmlfile_name());
    // Checked before writing, because with a blank name the path would point at the folder and not
    // at a file.
    if (doc.ERacun_xmlfile_name().trimmed().isEmpty())
        return core::Failure{InvoiceWriteFailed, path + u": no file name"_s};
    if (const core::Status written =
            core::writeFileAtomically(path, document, core::FileAccess::OwnerOnly);
        !written)
        return core::withCause(InvoiceWriteFailed, written.failure());
    return {};
}

// The pointer is borrowed from the process services and must not be deleted. It is null without
// services or a company database, and a database given here may still be closed, so users check
// isOpen() as well.
core::SyLibClsDataBase *modelDatabase()
{
    return core::AppServices::exists() && core::app().CompanyDatabase
               ? core::app().CompanyDatabase.get()
               : nullptr;
}

// Turns a result into the bool the model's methods return. The caller learns only that it failed;
// the reason goes to the error log, or nowhere when there is no log.
bool logModelFailure(const core::Status &written, const QString &procedure)
{
    if (written)
        return true;
    if (core::AppServices::exists() && core::app().ErrorLog)
        core::app().ErrorLog->Log(written.failure().number,
                                  written.failure().userText + u" "_s + written.failure().detail,
                                  core::programTitle(), u"SyLibEDokument"_s, procedure,
                                  u"SyLibEDokument"_s, false);
    return false;
}

core::Status writeUbl21Invoice(const SyLibEDokument &doc, const UblSettings &settings,
                               core::SyLibClsDataBase *db, const QString &xsdPath)
{
    return writeValidated(doc, settings, db, UblDocument::Invoice, xsdPath);
}

core::Status writeUbl21CreditNote(const SyLibEDokument &doc, const UblSettings &settings,
                                  core::SyLibClsDataBase *db, const QString &xsdPath)
{
    return writeValidated(doc, settings, db, UblDocument::CreditNote, xsdPath);
}

// The procedure name passed on is used for the error log only.
bool SyLibEDokument::ERacun_Ubl21_CreateInvoiceXml()
{
    return writeForModel(*this, Ubl21InvoiceSchemaFile, u"ERacun_Ubl21_CreateInvoiceXml"_s,
                         writeUbl21Invoice);
}

bool SyLibEDokument::ERacun_Ubl21_CreateCreditNoteXml()
{
    return writeForModel(*this, Ubl21CreditNoteSchemaFile, u"ERacun_Ubl21_CreateCreditNoteXml"_s,
                         writeUbl21CreditNote);
}

} // namespace zorvu::eservices
