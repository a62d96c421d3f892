/*
 * Composes an invoice or a despatch advice as OAGIS XML from an SyLibEDokument and writes it to
 * the document's file. The compose functions run one OagisWriter member over a local byte array,
 * the write functions pass the finished bytes to writeModelFile, and the two SyLibEDokument
 * methods call these with the current settings. XML goes out strictly forward through one stream
 * writer, so the order of calls is the order of elements, and each opened element needs its
 * matching close. Header values come from the document, while lines come from its recordset with
 * look-ups in the company database. A failure midway discards the bytes, so no half-written
 * document reaches the file.
 */
#include "editeloagis.h"

#include "edocumentvalues.h"
#include "taxgroups.h"
#include "ubl21invoice.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/textfiles.h>

#include <QTimeZone>
#include <QXmlStreamWriter>

#include <cstdlib>
#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices {

namespace {

using core::Decimal;
using core::Money;

// Used when an article or tax group look-up for a line cannot be made.
const QString OagisReadFailed = u"EDI dokument nije zapisan: čitanje šifarnika nije uspjelo!"_s;
// Document dates carry the fixed suffixes the intermediary expects, whatever the season.
const QString LocalMidnight = u"T00:00:00+01:00"_s;
// Goes on the dates of referenced orders and delivery notes; the invoice date and the lot date
// take LocalMidnight.
const QString UtcMidnight = u"T00:00:00Z"_s;

// A lot date: Croatian "dd.mm.yyyy" (with or without the closing point) or ISO "yyyy-mm-dd".
std::optional<QDate> oagisLotDate(const QString &text)
{
    QString trimmed = text.trimmed();
    // "5.3.2024." becomes "5.3.2024", so one format covers both spellings.
    if (trimmed.endsWith(u'.'))
        trimmed.chop(1);
    // The formats are tried in turn and the first valid date wins: "5.3.2024" and "2024-03-05"
    // both give 5 March 2024.
    for (const QString &format : {u"d.M.yyyy"_s, u"yyyy-MM-dd"_s}) {
        const QDate date = QDate::fromString(trimmed, format);
        if (date.isValid())
            return date;
    }
    // Not a failure: shipUnit just leaves the date element out.
    return std::nullopt;
}

// A party as the intermediary's blocks name it.
struct OagisParty
{
    // supplier(), buyer() and recipient() fill this struct by position, and most fields are
    // strings. A reordered or inserted field would compile and put values into the wrong elements.
    QString gln, name;
    // Without a value the element is left out; an empty string would still write an empty element.
    std::optional<QString> taxId;
    QString street, city, postalCode;
    // Read by invoiceParty; shipmentParty ignores both, and taxId as well.
    std::optional<QString> oib, contact;
};

// Writes one document per object: root() begins it and finish() ends it. The document, the
// settings and the output array are held by reference or pointer and must outlive the writer.
class OagisWriter
{
public:
    OagisWriter(const SyLibEDokument &doc, const OagisSettings &settings,
                core::SyLibClsDataBase *db, QByteArray *out)
        : d(doc)
        , s(settings)
        , m_db(db)
        , x(out)
        , m_currency(settings.currency())
        , m_now(oagisDateTime(settings.now.isValid() ? settings.now
                                                     : QDateTime::currentDateTimeUtc()))
    {
        x.setAutoFormatting(true);
        x.setAutoFormattingIndent(2);
    }

    core::Status invoice();
    core::Status desadv();

private:
    void open(const QString &name) { x.writeStartElement(name); }
    // Ends the innermost elements without checking their names, so a wrong count shifts everything
    // written after it to another level.
    void close(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            x.writeEndElement();
    }
    // Opens each name of a path in turn; close(n) ends them.
    int openPath(const QString &path)
    {
        // "Invoice/Header" opens two elements and returns 2. Names are written as they stand, so
        // an "agr:" prefix relies on the declaration made in root().
        const QStringList names = path.split(u'/');
        for (const QString &name : names)
            open(name);
        return int(names.size());
    }
    // A path whose last element holds `value`.
    void text(const QString &path, const QString &value)
    {
        // Opens and closes the full path on each call. Two calls with the same leading name
        // therefore give two separate parents; use openPath when values must share one.
        const int depth = openPath(path);
        x.writeCharacters(value);
        close(depth);
    }
    // The element is complete at once and must not be followed by a close() of its own.
    void empty(const QString &name) { x.writeEmptyElement(name); }
    void withAttributes(const QString &name,
                        const std::initializer_list<QXmlStreamAttribute> &attrs,
                        const QString &value)
    {
        // The attributes have to come before the characters, since the stream writer closes the
        // start tag with the first content.
        open(name);
        for (const QXmlStreamAttribute &a : attrs)
            x.writeAttribute(a.qualifiedName().toString(), a.value().toString());
        x.writeCharacters(value);
        close();
    }
    // For amounts that are already text; the amount() overloads format a number first.
    void amountRaw(const QString &name, const QString &value)
    {
        withAttributes(name, {{u"currency"_s, m_currency}}, value);
    }
    void amount(const QString &name, const Decimal &value) { amountRaw(name, amountText(value)); }
    void amount(const QString &name, Money value) { amount(name, value.toDecimal()); }
    // A missing value drops the element instead of showing zero.
    void amountIf(const QString &name, const std::optional<Decimal> &value)
    {
        if (value)
            amount(name, *value);
    }
    void description(const QString &value)
    {
        withAttributes(u"Description"_s, {{u"lang"_s, u"hr"_s}}, value);
    }
    // An order or delivery-note reference; its date only when there is one.
    void reference(const QString &element, const QString &id, const QString &date)
    {
        // The identifier is written even when it is empty. The date is joined to a time suffix, so
        // it must already be in the form "2024-03-05".
        open(element);
        text(u"DocumentIds/DocumentId/Id"_s, id);
        if (!date.isEmpty())
            text(u"DocumentDate"_s, date + UtcMidnight);
        close();
    }
    void root(const QString &name);
    void applicationArea(bool signature);
    void invoiceParty(const QString &element, const OagisParty &p);
    void shipmentParty(const QString &element, const OagisParty &p);
    OagisParty supplier() const
    {
        // The OIB fills two fields, so the supplier appears with the same number as TaxId and as
        // agr:OIB.
        return {d.ERacun_dobavljac_gln(),   d.ERacun_dobavljac_naziv(),  d.ERacun_dobavljac_oib(),
                d.ERacun_dobavljac_ulica(), d.ERacun_dobavljac_mjesto(), d.ERacun_dobavljac_posta(),
                d.ERacun_dobavljac_oib(),   d.ERacun_racun_oznoper()};
    }
    OagisParty buyer() const
    {
        // Here too the OIB serves as both TaxId and agr:OIB; there is no contact.
        return {d.ERacun_kupac_gln(),    d.ERacun_kupac_naziv(),
                d.ERacun_kupac_oib(),    d.ERacun_kupac_ulica(),
                d.ERacun_kupac_mjesto(), d.ERacun_kupac_posta(),
                d.ERacun_kupac_oib(),    std::nullopt};
    }
    OagisParty recipient() const
    {
        return {d.ERacun_primatelj_gln(),
                d.ERacun_primatelj_naziv(),
                std::nullopt,
                d.ERacun_primatelj_ulica(),
                d.ERacun_primatelj_mjesto(),
                d.ERacun_primatelj_posta(),
                std::nullopt,
                std::nullopt};
    }
    // Only the name, the identifier and the address.
    static OagisParty bare(OagisParty p)
    {
        // Works on its own copy, so the party passed in keeps its fields.
        p.taxId.reset();
        p.oib.reset();
        p.contact.reset();
        return p;
    }
    core::Result<QString> look(const QString &statement, const QString &key, int width,
                               const QString &column);
    // Walks the lines that are not text lines; `kindColumn` tells them apart.
    core::Status eachLine(const QString &kindColumn,
                          const std::function<core::Status(const LineCells &)> &write);
    core::Status invoiceLine(const LineCells &cells);
    core::Status shipUnit(const LineCells &cells);
    core::Status finish();

    const SyLibEDokument &d;
    const OagisSettings &s;
    // May be null. It is tested where a line needs it, so a document without lines can be composed
    // without a database.
    core::SyLibClsDataBase *m_db;
    QXmlStreamWriter x;
    // Chosen once, so that the amounts in a document share one currency.
    const QString m_currency;
    // Taken once at construction, so the creation time and the shipping time of a despatch advice
    // are identical.
    const QString m_now;
};

void OagisWriter::root(const QString &name)
{
    x.writeStartDocument(u"1.0"_s);
    open(name);
    // The declarations are written as plain attributes because element names carry their prefixes
    // as text. They must follow the opening of the root directly, before any content.
    x.writeAttribute(u"xmlns:xsi"_s, u"http://www.w3.org/2001/XMLSchema-instance"_s);
    x.writeAttribute(u"xmlns:xsd"_s, u"http://www.w3.org/2001/XMLSchema"_s);
    x.writeAttribute(u"xmlns:agr"_s, s.extensionNamespace);
    x.writeAttribute(u"xmlns"_s, s.oagisNamespace);
}

void OagisWriter::applicationArea(bool signature)
{
    // The supplier is the sender and the buyer the receiver, each by its GLN.
    open(u"ApplicationArea"_s);
    text(u"Sender/LogicalId"_s, d.ERacun_dobavljac_gln());
    text(u"CreationDateTime"_s, m_now);
    // Written for the invoice and left out for the despatch advice; it is an empty placeholder
    // element, nothing is signed here.
    if (signature)
        empty(u"Signature"_s);
    text(u"UserArea/agr:Receiver/agr:LogicalId"_s, d.ERacun_kupac_gln());
    close();
}

void OagisWriter::invoiceParty(const QString &element, const OagisParty &p)
{
    open(element);
    text(u"PartyId/Id"_s, p.gln);
    text(u"Name"_s, p.name);
    if (p.taxId)
        text(u"TaxId"_s, *p.taxId);
    // Two levels stay open for the address lines. The country is fixed as Croatia for any party.
    openPath(u"Addresses/PrimaryAddress"_s);
    text(u"AddressLine"_s, p.street);
    text(u"City"_s, p.city);
    text(u"Country"_s, u"Hrvatska"_s);
    text(u"PostalCode"_s, p.postalCode);
    // This UserArea belongs to the address; the one with the OIB further down belongs to the
    // party.
    text(u"UserArea/agr:CountryCode"_s, u"HRV"_s);
    // Ends PrimaryAddress and Addresses, which returns to the party element.
    close(2);
    if (p.oib)
        text(u"UserArea/agr:OIB"_s, *p.oib);
    if (p.contact)
        text(u"Contacts/AccountingContact/Person/PersonName/FormattedName"_s, *p.contact);
    close();
}

void OagisWriter::shipmentParty(const QString &element, const OagisParty &p)
{
    open(element);
    text(u"PartyId/Id"_s, p.gln);
    text(u"Name"_s, p.name);
    openPath(u"Addresses/Address"_s);
    text(u"AddressLine"_s, p.street);
    text(u"City"_s, p.city);
    text(u"Country"_s, u"Hrvatska"_s);
    text(u"PostalCode"_s, p.postalCode);
    // Ends Address, Addresses and the party element itself.
    close(3);
}

core::Result<QString> OagisWriter::look(const QString &statement, const QString &key, int width,
                                        const QString &column)
{
    // Tested here because the look-up below dereferences the pointer.
    if (m_db == nullptr || !m_db->isOpen())
        return core::Failure{OagisReadFailed, u"no open company database for the lines"_s};
    // The key is bound to the statement's placeholder, not joined into the SQL; `width` is 25 for
    // articles and 3 for tax groups.
    const auto row =
        lookUpRow(*m_db, statement, core::boundKey(key, width), {column}, OagisReadFailed);
    if (!row)
        return row.failure();
    // One column was asked for, so the value is at index 0.
    return row.value().at(0);
}

core::Status OagisWriter::eachLine(const QString &kindColumn,
                                   const std::function<core::Status(const LineCells &)> &write)
{
    core::Recordset *rs = d.ERacun_racun_ppoz();
    // No recordset or no rows is a success: the document then has a header without lines.
    if (rs == nullptr || !rs->isOpen() || rs->recordCount() == 0)
        return {};
    // Created once before the loop and read again for each row, so it follows the recordset's
    // current position.
    const LineCells cells(*rs);
    // Moves the document's own recordset and does not restore its position, so code that reads it
    // afterwards has to position it again.
    for (bool more = rs->moveFirst(); more && !rs->isEOF(); more = rs->moveNext()) {
        // Text lines are marked "T". A row without a kind counts as an ordinary line.
        if (cells.text(kindColumn).value_or(QString()) == u"T"_s)
            continue;
        // The first line that fails ends the walk, and with it the whole document.
        if (const core::Status written = write(cells); !written)
            return written;
    }
    return {};
}

core::Status OagisWriter::invoiceLine(const LineCells &cells)
{
    // The look-ups are made before the Line element is opened. A missing group is looked up as an
    // empty key.
    const QString group = cells.text(u"PPRO_POR"_s).value_or(QString());
    std::optional<Decimal> rate = cells.number(u"PPRO_STP"_s);
    // A group that also carries the consumption tax shows its VAT rate; the line's tax amount
    // stays whole.
    if (s.keepsConsumptionTax) {
        // The rates are read through a reference to the database, so it must be there and open
        // first.
        if (m_db == nullptr || !m_db->isOpen())
            return core::Failure{OagisReadFailed, u"no open company database for the lines"_s};
        const auto rates = sy_utrg::GetTaxGroupRates(*m_db, group);
        if (!rates)
            return rates.failure();
        // With sp1 at 25 and sp2 at 3 the line shows 25, whatever PPRO_STP holds. With sp2 at 0
        // the rate from PPRO_STP stays.
        if (!rates.value().sp2.isZero())
            rate = rates.value().sp1;
    }
    const auto ean = look(u"SELECT DART_SIF,DART_EAN FROM DART WHERE DART_SIF = ?"_s,
                          cells.text(u"PPRO_ART"_s).value_or(QString()), 25, u"DART_EAN"_s);
    if (!ean)
        return ean.failure();
    const auto taxCode = look(u"SELECT DPOR_SIF,DPOR_ERACUNTKI1 FROM DPOR WHERE DPOR_SIF = ?"_s,
                              group, 3, u"DPOR_ERACUNTKI1"_s);
    if (!taxCode)
        return taxCode.failure();
    // Serves as unit for both the price and the quantity below.
    const QString unit = cells.text(u"PPRO_JART"_s).value_or(QString());

    open(u"Line"_s);
    // Rounded to a whole number with halves away from zero, so 2.5 gives 3; without a position the
    // element is left out.
    if (const auto position = cells.number(u"PPRO_POZ"_s))
        text(u"LineNumber"_s, position->rounded(0, core::Rounding::HalfAwayFromZero).toString());
    // Opens three levels. The close(2) after the codes ends ItemId and ItemIds, so the type and
    // the description still belong to OrderItem.
    openPath(u"OrderItem/ItemIds/ItemId"_s);
    if (const auto article = cells.text(u"PPRO_ART"_s))
        text(u"Id"_s, *article);
    text(u"EANUCC13"_s, ean.value());
    close(2);
    text(u"ItemType"_s, u"Goods"_s);
    if (const auto name = cells.text(u"PPRO_NART"_s))
        description(*name);
    close();
    // The same column, PPRO_VBP, also gives the tax base below.
    amountIf(u"ExtendedPrice"_s, cells.number(u"PPRO_VBP"_s));
    amountIf(u"TotalAmount"_s, cells.number(u"PPRO_VSP"_s));
    open(u"Tax"_s);
    amountIf(u"TaxAmount"_s, cells.number(u"PPRO_IP"_s));
    amountIf(u"TaxBaseAmount"_s, cells.number(u"PPRO_VBP"_s));
    // Without a rate the percentage is left out, while the rest of the tax block is still written.
    if (rate)
        withAttributes(u"PercentQuantity"_s, {{u"uom"_s, u"PCT"_s}}, generalNumber(*rate));
    description(u"PDV"_s);
    // Always 1, because a line has exactly one tax block.
    text(u"LineNumber"_s, u"1"_s);
    text(u"TaxCode"_s, taxCode.value());
    close();
    open(u"Price"_s);
    amountIf(u"Amount"_s, cells.number(u"PPRO_CBP"_s));
    // The price applies to one unit, hence the fixed quantity.
    withAttributes(u"PerQuantity"_s, {{u"uom"_s, unit}}, u"1.00"_s);
    close();
    if (const auto quantity = cells.number(u"PPRO_KOL"_s))
        withAttributes(u"ItemQuantity"_s, {{u"uom"_s, unit}}, amountText(*quantity));
    close();
    return {};
}

// Writes one ShipUnit per line. As in invoiceLine, the look-up comes before the first element.
core::Status OagisWriter::shipUnit(const LineCells &cells)
{
    const QString article = cells.text(u"POTP_ART"_s).value_or(QString());
    const auto ean = look(u"SELECT DART_SIF,DART_EAN FROM DART WHERE DART_SIF = ?"_s, article, 25,
                          u"DART_EAN"_s);
    if (!ean)
        return ean.failure();
    // Opens four levels. After the close(2) below, ShipUnit and ShipmentInventoryItem are still
    // open for the quantity, the amount and the lot.
    openPath(u"ShipUnit/ShipmentInventoryItem/ItemIds/ItemId"_s);
    if (const auto code = cells.text(u"POTP_ART"_s))
        text(u"Id"_s, *code);
    text(u"EANUCC13"_s, ean.value());
    close(2);
    if (const auto quantity = cells.number(u"POTP_KOL"_s))
        withAttributes(u"ItemQuantity"_s,
                       {{u"uom"_s, cells.text(u"POTP_JART"_s).value_or(QString())}},
                       amountText(*quantity));
    amountIf(u"ItemAmount"_s, cells.number(u"POTP_VBP"_s));
    if (const auto name = cells.text(u"POTP_NART"_s))
        description(*name);
    // The lot is always there, also when neither its number nor its date is known.
    openPath(u"LotSerial/Lot"_s);
    if (const QString lot = cells.text(u"POTP_A01"_s).value_or(QString()); !lot.isEmpty())
        text(u"LotId"_s, lot);
    // A text that oagisLotDate cannot read leaves the date out and does not fail the document.
    if (const auto date = oagisLotDate(cells.text(u"POTP_A03"_s).value_or(QString())))
        text(u"To"_s, date->toString(u"yyyy-MM-dd"_s) + LocalMidnight);
    // Ends Lot, LotSerial, ShipmentInventoryItem and ShipUnit.
    close(4);
    return {};
}

core::Status OagisWriter::finish()
{
    // Ends the root element. writeEndDocument would also end elements left open by mistake, so a
    // close() too few does not show up as an error.
    close();
    x.writeEndDocument();
    // The stream writer keeps its error state, so this one test covers the writes before it.
    if (x.hasError())
        return core::Failure{InvoiceWriteFailed, u"the XML writer refused a value"_s};
    return {};
}

core::Status OagisWriter::invoice()
{
    // The sequence below fixes the element order of the document; moving a call moves its element.
    root(u"ShowInvoice"_s);
    applicationArea(true);
    open(u"DataArea"_s);
    empty(u"Show"_s);
    // Invoice stays open after Header ends, because the lines are written beside the header and
    // not in it.
    openPath(u"Invoice/Header"_s);
    text(u"DocumentIds/DocumentId/Id"_s, d.ERacun_racun_broj());
    text(u"DocumentDateTime"_s, d.ERacun_racun_datum() + LocalMidnight);
    description(d.ERacun_racun_note());
    withAttributes(u"Note"_s,
                   {{u"lang"_s, u"en-us"_s},
                    {u"author"_s, u"String"_s},
                    {u"entryDateTime"_s, d.ERacun_racun_datum() + LocalMidnight}},
                   d.ERacun_racun_datum());
    open(u"DocumentReferences"_s);
    reference(u"PurchaseOrderDocumentReference"_s, d.ERacun_racun_bnar(), d.ERacun_racun_dnar());
    reference(u"ReceiptDocumentReference"_s, d.ERacun_racun_botp(), d.ERacun_racun_dotp());
    close();
    amount(u"ExtendedPrice"_s, d.ERacun_racun_uk_vbp());
    amount(u"TotalAmount"_s, d.ERacun_racun_uk_vsp());
    open(u"PaymentTerms"_s);
    text(u"TermId"_s, u"PT3"_s);
    withAttributes(u"Description"_s, {{u"lang"_s, u"en-us"_s}, {u"owner"_s, u"String"_s}},
                   d.ERacun_racun_mpla());
    text(u"LineNumber"_s, u"1"_s);
    text(u"DueDate"_s, d.ERacun_racun_dpla());
    close();
    open(u"Parties"_s);
    invoiceParty(u"SupplierParty"_s, supplier());
    // Without its tax number, OIB and contact; RemitToParty is cut down the same way for the
    // buyer.
    invoiceParty(u"ShipFromParty"_s, bare(supplier()));
    // The buyer is written twice in full, as the party billed and the party sold to.
    OagisParty billTo = buyer();
    invoiceParty(u"BillToParty"_s, billTo);
    invoiceParty(u"SoldToParty"_s, billTo);
    invoiceParty(u"ShipToParty"_s, recipient());
    invoiceParty(u"RemitToParty"_s, bare(buyer()));
    close();
    // Type code 381 is the credit note; any other code is written as a debit.
    text(u"Type"_s, d.ERacun_racun_tip() == u"381"_s ? u"Credit"_s : u"Debit"_s);
    text(u"PaymentMethod"_s, u"Other"_s);
    amountRaw(u"TotalAllowance"_s, u"0.00"_s);
    // The tax is derived from the totals, not added up from the rates below: with uk_vbp 100,
    // uk_vpn 20 and uk_vsp 145 the base is 120 and the tax 25.
    const auto base = Money::checkedAdd(d.ERacun_racun_uk_vbp(), d.ERacun_racun_uk_vpn());
    // An overflow in the addition carries through as an empty value, so one test covers both
    // steps.
    const auto tax = base ? Money::checkedSub(d.ERacun_racun_uk_vsp(), *base) : std::nullopt;
    if (!tax)
        return core::amountTooLarge(u"ERacun_EditelERacun_CreateInvoiceXml: TotalTax"_s);
    amount(u"TotalTax"_s, *tax);
    // Three parallel arrays: the same index means the same tax rate in each, and this one sets the
    // range of the loop.
    const EArray rates = d.ERacun_racun_pdv_stopa();
    const EArray amounts = d.ERacun_racun_pdv_iznos();
    const EArray bases = d.ERacun_racun_pdv_osnovica();
    // Both bounds are included.
    for (int i = rates.lowerBound(); i <= rates.upperBound(); ++i) {
        open(u"Tax"_s);
        // An index missing from the amounts leaves that element out; the bases are handled the
        // same way.
        if (amounts.contains(i))
            amountRaw(u"TaxAmount"_s, storedAmountText(amounts.at(i)));
        if (bases.contains(i))
            amountRaw(u"TaxBaseAmount"_s, storedAmountText(bases.at(i)));
        const QString rate = storedRateText(rates.at(i));
        withAttributes(u"PercentQuantity"_s, {{u"uom"_s, u"PCT"_s}}, rate);
        description(u"PDV stopa "_s + rate);
        // The number is the array index, so the count begins at the lower bound of the rates.
        text(u"LineNumber"_s, QString::number(i));
        // Fixed here, whereas the lines take their tax code from the DPOR table.
        text(u"TaxCode"_s, u"S"_s);
        close();
    }
    open(u"UserArea"_s);
    text(u"agr:FullCreditNote"_s, u"No"_s);
    text(u"agr:InvoiceTypeCode"_s, u"1"_s);
    open(u"agr:Payment"_s);
    text(u"agr:CountryCode"_s, u"HR"_s);
    text(u"agr:IBAN"_s, d.ERacun_dobavljac_iban());
    // The same value as the payment terms' description above.
    text(u"agr:Reference"_s, d.ERacun_racun_mpla());
    close();
    text(u"agr:OtherPaymentMethod"_s, u"Virman"_s);
    text(u"agr:InvoiceVATType"_s, u"R-1"_s);
    close(2); // UserArea, Header
    // Comes after Header is closed, so each Line becomes a direct child of Invoice.
    if (const core::Status lines =
            eachLine(u"PPRO_VP"_s, [this](const LineCells &c) { return invoiceLine(c); });
        !lines)
        return lines;
    close(2); // Invoice, DataArea
    return finish();
}

core::Status OagisWriter::desadv()
{
    root(u"ShowShipment"_s);
    applicationArea(false);
    open(u"DataArea"_s);
    empty(u"Show"_s);
    openPath(u"Shipment/Header"_s);
    text(u"DocumentId/Id"_s, d.ERacun_racun_broj());
    // The date stands alone here, without the midnight suffix the invoice uses.
    text(u"DocumentDate"_s, d.ERacun_racun_datum());
    description(d.ERacun_racun_note());
    open(u"DocumentReferences"_s);
    reference(u"PurchaseOrderDocumentReference"_s, d.ERacun_racun_bnar(), d.ERacun_racun_dnar());
    close();
    // The moment of composing is reported as the shipping time.
    text(u"ActualShippedDateTime"_s, m_now);
    open(u"Parties"_s);
    shipmentParty(u"SupplierParty"_s, supplier());
    shipmentParty(u"CustomerParty"_s, buyer());
    shipmentParty(u"ShipFromParty"_s, supplier());
    shipmentParty(u"ShipToParty"_s, recipient());
    close();
    text(u"UserArea/agr:DocumentType"_s, u"DeliveryNote"_s);
    // Ends Header only; Shipment stays open for the ship units.
    close();
    if (const core::Status lines =
            eachLine(u"POTP_VP"_s, [this](const LineCells &c) { return shipUnit(c); });
        !lines)
        return lines;
    close(2); // Shipment, DataArea
    return finish();
}

// The member to run is a template argument, so both documents share the set-up and the failure
// handling.
template <auto Member>
core::Result<QByteArray> composeOagis(const SyLibEDokument &doc, const OagisSettings &settings,
                                      core::SyLibClsDataBase *db)
{
    QByteArray out;
    OagisWriter writer(doc, settings, db, &out);
    // On failure the partly filled array is dropped and only the failure leaves the function.
    if (const core::Status written = (writer.*Member)(); !written)
        return written.failure();
    return out;
}

core::Status writeOagis(const core::Result<QByteArray> &document, const SyLibEDokument &doc)
{
    // Takes the result of composing as it is, so a failure passes through before the file is
    // touched.
    if (!document)
        return document.failure();
    return writeModelFile(doc, document.value());
}

} // namespace

QString OagisSettings::currency() const
{
    // Croatia changed from the kuna to the euro in 2023, so a company working in 2022 still
    // reports in HRK. The working year decides, not the date of the document.
    return workingYear >= 2023 ? homeCurrency : u"HRK"_s;
}

OagisSettings OagisSettings::current()
{
    OagisSettings settings;
    settings.now = QDateTime::currentDateTimeUtc();
    // Without running services the remaining settings keep their defaults; only the time is set.
    if (!core::AppServices::exists())
        return settings;
    const core::AppServices &services = core::app();
    // A year that is not a number becomes 0, which makes currency() answer HRK.
    if (services.CurrentCompany)
        settings.workingYear = services.CurrentCompany->CompanyGod.trimmed().toInt();
    settings.homeCurrency = services.settings.DcfgVal;
    // Only the value 1 turns this on.
    settings.keepsConsumptionTax = services.settings.DcfgTrgPnp == 1;
    return settings;
}

QString oagisDateTime(const QDateTime &moment)
{
    // Built once and reused, since looking up a zone by name is comparatively costly.
    static const QTimeZone zagreb(QByteArrayLiteral("Europe/Zagreb"));
    // Falls back to the computer's own zone when the system has no data for Zagreb.
    const QDateTime local =
        moment.toTimeZone(zagreb.isValid() ? zagreb : QTimeZone::systemTimeZone());
    const int offset = local.offsetFromUtc();
    // The sign is written separately, so hours and minutes are taken from the absolute offset.
    const int minutes = std::abs(offset) / 60;
    // The offset follows the season: 10:00 UTC on 1 July 2024 has an offset of 7200 seconds, or
    // 120 minutes, and gives "2024-07-01T12:00:00+02:00"; in January the suffix is "+01:00".
    return local.toString(u"yyyy-MM-dd'T'HH:mm:ss"_s) + (offset < 0 ? u'-' : u'+') +
           u"%1:%2"_s.arg(minutes / 60, 2, 10, QChar(u'0')).arg(minutes % 60, 2, 10, QChar(u'0'));
}

core::Result<QByteArray> composeEditelInvoice(const SyLibEDokument &doc,
                                              const OagisSettings &settings,
                                              core::SyLibClsDataBase *db)
{
    return composeOagis<&OagisWriter::invoice>(doc, settings, db);
}

core::Result<QByteArray> composeEditelDesadv(const SyLibEDokument &doc,
                                             const OagisSettings &settings,
                                             core::SyLibClsDataBase *db)
{
    return composeOagis<&OagisWriter::desadv>(doc, settings, db);
}

core::Status writeEditelInvoice(const SyLibEDokument &doc, const OagisSettings &settings,
                                core::SyLibClsDataBase *db)
{
    return writeOagis(composeEditelInvoice(doc, settings, db), doc);
}

core::Status writeEditelDesadv(const SyLibEDokument &doc, const OagisSettings &settings,
                               core::SyLibClsDataBase *db)
{
    return writeOagis(composeEditelDesadv(doc, settings, db), doc);
}

bool SyLibEDokument::ERacun_EditelERacun_CreateInvoiceXml()
{
    // The settings are gathered anew on each call, so a changed company or working year takes
    // effect with the next document.
    return logModelFailure(writeEditelInvoice(*this, OagisSettings::current(), modelDatabase()),
                           u"ERacun_EditelERacun_CreateInvoiceXml"_s);
}

bool SyLibEDokument::ERacun_EditelERacun_CreateDesadvXml()
{
    return logModelFailure(writeEditelDesadv(*this, OagisSettings::current(), modelDatabase()),
                           u"ERacun_EditelERacun_CreateDesadvXml"_s);
}

} // namespace zorvu::eservices
