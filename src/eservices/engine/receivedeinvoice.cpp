/*
 * Reads a received e-invoice in UBL XML into one SyLibEDokument. ReadReceivedEInvoice takes a path
 * and hands the bytes to readReceivedEInvoice, which parses them and picks by the root element's
 * name between a bare invoice and two kinds of envelope. Each invoice node then goes through
 * ReadUblInvoiceNode to a new InvoiceNodeReader, which walks the children in document order and
 * writes values into the document as it meets them. Because nothing is collected and weighed
 * first, the order of elements decides which value is passed on last. Failures travel up as
 * core::Failure and become a message box only in ReadReceivedEInvoice.
 */
#include "receivedeinvoice.h"

#include <common/engine/xml2ondemand.h>
#include <common/engine/xmlvalidation.h>
#include <core/engine/appservices.h>
#include <core/engine/heldfiles.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>

#include <QFile>
#include <QFileInfo>

#include <libxml/tree.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices {

namespace {

using core::Money;

const QString CrLf = u"\r\n"_s;

// The columns of the lines recordset: the point-of-sale line names, every one nullable.
struct ReceivedLineColumn
{
    // The size counts only for text columns; the others carry 0. InvoiceNodeReader::line cuts its
    // texts to these same sizes, for example 120 for PPOS_NART and 4 for PPOS_JART, so a size
    // changed here has to be changed there too.
    const char16_t *name;
    int type; // 202 text, 3 integer, 4 single, 6 amount
    int size;
};
constexpr ReceivedLineColumn ReceivedLineColumns[] = {
    {u"PPOS_PRI", 202, 10}, {u"PPOS_POZ", 3, 0},      {u"PPOS_VP", 202, 1},
    {u"PPOS_ART", 202, 25}, {u"PPOS_NART", 202, 120}, {u"PPOS_KART", 202, 40},
    {u"PPOS_JART", 202, 4}, {u"PPOS_PART", 4, 0},     {u"PPOS_KPDART", 202, 10},
    {u"PPOS_POR", 202, 3},  {u"PPOS_STP", 4, 0},      {u"PPOS_PAK", 4, 0},
    {u"PPOS_KOL", 4, 0},    {u"PPOS_PCBP", 6, 0},     {u"PPOS_PVBP", 6, 0},
    {u"PPOS_SR", 4, 0},     {u"PPOS_IR", 6, 0},       {u"PPOS_CBP", 6, 0},
    {u"PPOS_VBP", 6, 0},    {u"PPOS_IP", 6, 0},       {u"PPOS_CPN", 6, 0},
    {u"PPOS_VPN", 6, 0},    {u"PPOS_CSP", 6, 0},      {u"PPOS_VSP", 6, 0},
    {u"PPOS_MSR", 4, 0},    {u"PPOS_MIR", 6, 0},      {u"PPOS_MPVSP", 6, 0},
    {u"PPOS_MPIP", 6, 0},   {u"PPOS_MPVBP", 6, 0},
};

// The starting value of a column in a new line, by the type codes listed in ReceivedLineColumn.
// Every code other than 202, 3 and 4 falls to a zero Money, so a new column type needs its own
// case here.
QVariant emptyValueOf(int type)
{
    switch (type) {
    case 202:
        return QString();
    case 3:
        return 0;
    case 4:
        return 0.0f;
    default:
        return QVariant::fromValue(Money());
    }
}

// libxml2 keeps the namespace prefix apart from the name, so "cbc:ID" gives "ID" here. The
// namespace itself is not compared anywhere in this reading.
QString localName(const xmlNode *node)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(node->name));
}

// Names below the top level are matched without regard to case, whatever their prefix.
bool named(const xmlNode *node, const QString &name)
{
    return localName(node).compare(name, Qt::CaseInsensitive) == 0;
}

// Direct child elements in document order, without the whitespace text and comments between them;
// a leaf gives an empty list. The pointers still belong to the parsed tree and are valid only as
// long as it lives.
std::vector<const xmlNode *> elementsOf(const xmlNode *node)
{
    std::vector<const xmlNode *> out;
    for (const xmlNode *c = node->children; c != nullptr; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            out.push_back(c);
    return out;
}

// The element's own text and CDATA; entity references are never expanded.
QString textOf(const xmlNode *node)
{
    // The bytes are joined first and decoded once, so a value split between text and CDATA nodes
    // comes out whole. Text inside child elements is not included.
    QByteArray bytes;
    for (const xmlNode *c = node->children; c != nullptr; c = c->next)
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
            bytes += reinterpret_cast<const char *>(c->content);
    return QString::fromUtf8(bytes);
}

// The attribute name is compared exactly, unlike element names. A missing attribute and one
// without a value both give an empty string.
QString attributeOf(const xmlNode *node, const char *name)
{
    // The cast to xmlNode below holds because libxml2 gives xmlAttr and xmlNode the same leading
    // fields, children among them. textOf reads nothing beyond those from the node it is given,
    // and it must stay so for attributes to work.
    for (const xmlAttr *a = node->properties; a != nullptr; a = a->next)
        if (xmlStrcmp(a->name, reinterpret_cast<const xmlChar *>(name)) == 0 &&
            a->children != nullptr)
            return textOf(reinterpret_cast<const xmlNode *>(a));
    return {};
}

// Takes whichever attribute stands first in the element, whatever its name. The caller must
// therefore expect an element that carries just one, or one whose first attribute is the wanted
// one.
QString firstAttributeOf(const xmlNode *node)
{
    const xmlAttr *a = node->properties;
    return a == nullptr ? QString() : textOf(reinterpret_cast<const xmlNode *>(a));
}

// The shared failure for text that does not parse. The user's text names the element and quotes at
// most 40 characters, so a huge value cannot flood the message; the line in the XML goes to the
// detail.
core::Failure notANumber(const xmlNode *node)
{
    return core::Failure{u"Vrijednost elementa "_s + localName(node) + u" nije broj: \""_s +
                             textOf(node).left(40) + u"\"."_s,
                         u"line "_s + QString::number(xmlGetLineNo(node))};
}

// Amounts and rates are read with a point, as the file holds them.
core::Result<Money> amountOf(const xmlNode *node)
{
    if (const auto value = Money::parse(textOf(node).trimmed()))
        return *value;
    return notANumber(node);
}

core::Result<float> singleOf(const xmlNode *node)
{
    bool ok = false;
    // QString::toFloat follows the C locale whatever the user's settings are: "12.5" is read,
    // while "12,5" and an empty element leave ok false and end as notANumber.
    const float value = textOf(node).trimmed().toFloat(&ok);
    if (!ok)
        return notANumber(node);
    return value;
}

// Where embedded documents go: the first to the PDF, every later one to the attachment.
class EmbeddedDocuments
{
public:
    void take(const xmlNode *binary, SyLibEDokument &doc)
    {
        // The content is passed on as the text found in the file; no decoding happens here. A
        // third document goes to the same two attachment setters as the second.
        const QString name = attributeOf(binary, "filename");
        if (m_count++ == 0) {
            doc.ERacun_pdffile_binary(textOf(binary));
            doc.ERacun_pdffile_name(name);
        } else {
            doc.ERacun_attfile_binary(textOf(binary));
            doc.ERacun_attfile_name(name);
        }
    }

private:
    // Counts across all calls on one object, so how long the object lives decides what "first"
    // means: one invoice for InvoiceNodeReader, the whole file for the object readReceivedEInvoice
    // shares among its envelopes.
    int m_count = 0;
};

// The deposit fee and the consumption tax by their reason: the plain names, or the codes of
// the Croatian e-invoice ("#HR:POVNAK#...", "#HR:PP#...").
enum class ChargeKind { Other, Deposit, ConsumptionTax };
ChargeKind chargeKindOf(const QString &reason)
{
    // The plain names must be the whole text, while the codes need only start it: "#HR:PP#3.00" is
    // the consumption tax. The closing # belongs to the prefix, so a longer code that merely
    // begins with the same letters does not match.
    const QString r = reason.trimmed();
    if (r.compare(u"Povratna naknada"_s, Qt::CaseInsensitive) == 0 ||
        r.startsWith(u"#HR:POVNAK#"_s, Qt::CaseInsensitive))
        return ChargeKind::Deposit;
    if (r.compare(u"Porez na potrošnju"_s, Qt::CaseInsensitive) == 0 ||
        r.startsWith(u"#HR:PP#"_s, Qt::CaseInsensitive))
        return ChargeKind::ConsumptionTax;
    return ChargeKind::Other;
}

// The order of the fields matters: InvoiceNodeReader::child fills them by position from the
// document's getters. All five are strings, so a changed order would still compile and would put
// values in the wrong places.
struct PartyFields
{
    QString oib, name, street, city, postalCode;
};

// Overwrites only the fields the party mentions and leaves the rest of p as the caller filled it.
// Where two elements give the same field, the later one in the file stands, so a RegistrationName
// after a PartyName replaces it.
void readParty(const xmlNode *party, PartyFields &p)
{
    for (const xmlNode *c : elementsOf(party)) {
        for (const xmlNode *g : elementsOf(c)) {
            const QString text = textOf(g);
            // The 11 characters of the oib come from three places. "9934:12345678901" drops five
            // characters and "HR12345678901" drops two, both giving "12345678901"; other prefixes
            // are ignored. The CompanyID of PartyLegalEntity is only a fallback, used while p.oib
            // is still empty, and is cut to 11 characters without a prefix check.
            if (named(c, u"PartyIdentification"_s) && named(g, u"ID"_s)) {
                if (text.startsWith(u"9934:"_s))
                    p.oib = text.mid(5, 11);
            } else if (named(c, u"PartyName"_s) && named(g, u"Name"_s)) {
                p.name = text;
            } else if (named(c, u"PostalAddress"_s)) {
                if (named(g, u"StreetName"_s))
                    p.street = text;
                else if (named(g, u"CityName"_s))
                    p.city = text;
                else if (named(g, u"PostalZone"_s))
                    p.postalCode = text;
            } else if (named(c, u"PartyTaxScheme"_s) && named(g, u"CompanyID"_s)) {
                if (text.startsWith(u"HR"_s))
                    p.oib = text.mid(2, 11);
            } else if (named(c, u"PartyLegalEntity"_s)) {
                if (named(g, u"RegistrationName"_s))
                    p.name = text;
                else if (named(g, u"CompanyID"_s) && p.oib.isEmpty())
                    p.oib = text.left(11);
            }
        }
    }
}

// Serves one invoice. The tax lists and the embedded document count are not reset by read, so
// ReadUblInvoiceNode makes a new reader for each node; a reused one would carry the earlier
// invoice's tax entries into the next.
class InvoiceNodeReader
{
public:
    explicit InvoiceNodeReader(SyLibEDokument &doc)
        : d(doc)
    {}
    core::Status read(const xmlNode *invoice);

private:
    core::Status child(const xmlNode *c);
    core::Status allowanceCharge(const xmlNode *charge);
    core::Status taxTotal(const xmlNode *total);
    core::Status monetaryTotal(const xmlNode *total);
    core::Status line(const xmlNode *line);
    // Hands over the four lists together. The same index in each of them describes one
    // TaxSubtotal, so they must have equal length whenever this is called.
    void storeBreakdown()
    {
        d.ERacun_racun_pdv_oznaka(EArray(0, m_codes));
        d.ERacun_racun_pdv_osnovica(EArray(0, m_bases));
        d.ERacun_racun_pdv_iznos(EArray(0, m_amounts));
        d.ERacun_racun_pdv_stopa(EArray(0, m_rates));
    }

    SyLibEDokument &d;
    // Owned here only while read runs: created at its start and given to the document at its end.
    // line uses it without a check, so child must not be called outside read.
    std::unique_ptr<core::Recordset> m_lines;
    EmbeddedDocuments m_embedded;
    QVariantList m_codes, m_bases, m_amounts, m_rates;
};

core::Status InvoiceNodeReader::read(const xmlNode *invoice)
{
    // The columns must all be appended before the recordset is opened. If either step fails, the
    // reading ends before any element is looked at and the document receives no lines.
    m_lines = std::make_unique<core::Recordset>();
    for (const ReceivedLineColumn &column : ReceivedLineColumns)
        if (!m_lines->appendField(QString::fromUtf16(column.name), column.type, column.size))
            return core::Failure{u"Stavke e-računa nije moguće pripremiti."_s,
                                 u"appendField "_s + QString::fromUtf16(column.name)};
    if (!m_lines->openInMemory())
        return core::Failure{u"Stavke e-računa nije moguće pripremiti."_s, u"openInMemory"_s};
    core::Status status;
    for (const xmlNode *c : elementsOf(invoice))
        if (status = child(c); !status)
            break;
    // What was read stays, also when a value ended the reading.
    d.adoptLines(std::move(m_lines));
    return status;
}

// Sends one top-level element of the invoice to the field or method that takes it. Unknown
// elements are passed over as a success, so additions to the format do not stop the reading. Only
// the branches that parse numbers can fail.
core::Status InvoiceNodeReader::child(const xmlNode *c)
{
    const QString text = textOf(c);
    if (named(c, u"ID"_s)) {
        d.ERacun_racun_broj(text);
    } else if (named(c, u"IssueDate"_s) || named(c, u"TaxPointDate"_s)) {
        // Either date fills both fields, and the later element in the file stands. An
        // ActualDeliveryDate met afterwards replaces only ddvo and leaves datum as it is.
        d.ERacun_racun_datum(text);
        d.ERacun_racun_ddvo(text);
    } else if (named(c, u"DueDate"_s)) {
        d.ERacun_racun_dpla(text);
    } else if (named(c, u"DocumentCurrencyCode"_s)) {
        d.ERacun_racun_val(text);
    } else if (named(c, u"Delivery"_s)) {
        for (const xmlNode *g : elementsOf(c))
            if (named(g, u"ActualDeliveryDate"_s))
                d.ERacun_racun_ddvo(textOf(g));
    } else if (named(c, u"AccountingSupplierParty"_s) || named(c, u"AccountingCustomerParty"_s)) {
        const bool supplier = named(c, u"AccountingSupplierParty"_s);
        for (const xmlNode *party : elementsOf(c)) {
            if (!named(party, u"Party"_s))
                continue;
            // Starts from what the document already holds, because all five fields are written
            // back below. With an empty start, a party without a PostalAddress would wipe an
            // address stored earlier. It also means that an oib already held keeps the
            // PartyLegalEntity fallback from being used.
            PartyFields p;
            if (supplier)
                p = {d.ERacun_dobavljac_oib(), d.ERacun_dobavljac_naziv(),
                     d.ERacun_dobavljac_ulica(), d.ERacun_dobavljac_mjesto(),
                     d.ERacun_dobavljac_posta()};
            else
                p = {d.ERacun_kupac_oib(), d.ERacun_kupac_naziv(), d.ERacun_kupac_ulica(),
                     d.ERacun_kupac_mjesto(), d.ERacun_kupac_posta()};
            readParty(party, p);
            if (supplier) {
                d.ERacun_dobavljac_oib(p.oib);
                d.ERacun_dobavljac_naziv(p.name);
                d.ERacun_dobavljac_ulica(p.street);
                d.ERacun_dobavljac_mjesto(p.city);
                d.ERacun_dobavljac_posta(p.postalCode);
            } else {
                d.ERacun_kupac_oib(p.oib);
                d.ERacun_kupac_naziv(p.name);
                d.ERacun_kupac_ulica(p.street);
                d.ERacun_kupac_mjesto(p.city);
                d.ERacun_kupac_posta(p.postalCode);
            }
        }
    } else if (named(c, u"PaymentMeans"_s)) {
        for (const xmlNode *g : elementsOf(c)) {
            if (named(g, u"PayeeFinancialAccount"_s)) {
                for (const xmlNode *id : elementsOf(g))
                    if (named(id, u"ID"_s))
                        d.ERacun_dobavljac_iban(textOf(id));
            } else if (named(g, u"PaymentDueDate"_s) && !textOf(g).isEmpty()) {
                // Replaces the date taken from DueDate when PaymentMeans comes after it. An empty
                // PaymentDueDate is skipped by the condition above, so it cannot erase that date.
                d.ERacun_racun_dpla(textOf(g));
            }
        }
    } else if (named(c, u"AllowanceCharge"_s)) {
        return allowanceCharge(c);
    } else if (named(c, u"TaxTotal"_s)) {
        return taxTotal(c);
    } else if (named(c, u"LegalMonetaryTotal"_s)) {
        return monetaryTotal(c);
    } else if (named(c, u"AdditionalDocumentReference"_s)) {
        for (const xmlNode *attachment : elementsOf(c))
            if (named(attachment, u"Attachment"_s))
                for (const xmlNode *binary : elementsOf(attachment))
                    if (named(binary, u"EmbeddedDocumentBinaryObject"_s))
                        m_embedded.take(binary, d);
    } else if (named(c, u"InvoiceLine"_s)) {
        return line(c);
    }
    return {};
}

// The reason must come before the amount it names.
core::Status InvoiceNodeReader::allowanceCharge(const xmlNode *charge)
{
    // Each AllowanceCharge starts as Other, so a reason never carries over to the next one. The
    // amounts of ordinary allowances are not even parsed, and a malformed one there does not end
    // the reading.
    ChargeKind kind = ChargeKind::Other;
    for (const xmlNode *g : elementsOf(charge)) {
        if (named(g, u"AllowanceChargeReason"_s)) {
            kind = chargeKindOf(textOf(g));
        } else if (named(g, u"Amount"_s) && kind != ChargeKind::Other) {
            const core::Result<Money> value = amountOf(g);
            if (!value)
                return value.failure();
            if (kind == ChargeKind::Deposit)
                d.ERacun_racun_uk_vpn(value.value());
            else
                d.ERacun_racun_uk_pnp(value.value());
        }
    }
    return {};
}

// Reads the tax sum and one breakdown entry for each TaxSubtotal. The lists belong to the reader,
// so a second TaxTotal adds to them and storeBreakdown then passes the entries of both.
core::Status InvoiceNodeReader::taxTotal(const xmlNode *total)
{
    core::Status status;
    for (const xmlNode *g : elementsOf(total)) {
        if (named(g, u"TaxAmount"_s)) {
            const core::Result<Money> value = amountOf(g);
            if (!value) {
                status = value.failure();
                break;
            }
            d.ERacun_racun_uk_pdv(value.value());
        } else if (named(g, u"TaxSubtotal"_s)) {
            // All four lists grow by one blank entry before any value is read, which keeps them
            // aligned when an element is missing. With subtotals of 25% and 13%, last is 0 and
            // then 1; if the second has no Percent, its rate stays 0 and the first entry is
            // untouched.
            m_codes << QString();
            m_bases << QVariant::fromValue(Money());
            m_amounts << QVariant::fromValue(Money());
            m_rates << 0.0f;
            const auto last = m_codes.size() - 1;
            for (const xmlNode *v : elementsOf(g)) {
                if (named(v, u"TaxableAmount"_s) || named(v, u"TaxAmount"_s)) {
                    const core::Result<Money> value = amountOf(v);
                    if (!value) {
                        status = value.failure();
                        break;
                    }
                    (named(v, u"TaxableAmount"_s) ? m_bases : m_amounts)[last] =
                        QVariant::fromValue(value.value());
                } else if (named(v, u"TaxCategory"_s)) {
                    for (const xmlNode *category : elementsOf(v)) {
                        if (named(category, u"ID"_s)) {
                            m_codes[last] = textOf(category);
                        } else if (named(category, u"Percent"_s)) {
                            const core::Result<float> rate = singleOf(category);
                            if (!rate) {
                                status = rate.failure();
                                break;
                            }
                            m_rates[last] = rate.value();
                        }
                    }
                }
                // A break inside the category loop leaves only that loop. The failure is therefore
                // tested again here and once more below, so that no later value is read after a
                // bad one.
                if (!status)
                    break;
            }
            if (!status)
                break;
        }
    }
    // Reached after a failure too, which is why the loops break instead of returning: the entries
    // read up to the bad value are still stored.
    storeBreakdown();
    return status;
}

core::Status InvoiceNodeReader::monetaryTotal(const xmlNode *total)
{
    for (const xmlNode *g : elementsOf(total)) {
        // The pointer's type selects the setter taking a Money where the name is overloaded. The
        // amount is parsed only once a setter is chosen, so totals that are not kept cannot cause
        // a failure.
        void (SyLibEDokument::*setter)(const Money &) = nullptr;
        if (named(g, u"LineExtensionAmount"_s))
            setter = &SyLibEDokument::ERacun_racun_uk_vbp;
        else if (named(g, u"TaxInclusiveAmount"_s))
            setter = &SyLibEDokument::ERacun_racun_uk_vsp;
        else if (named(g, u"PrepaidAmount"_s))
            setter = &SyLibEDokument::ERacun_racun_uk_21_vsp;
        if (setter == nullptr)
            continue;
        const core::Result<Money> value = amountOf(g);
        if (!value)
            return value.failure();
        (d.*setter)(value.value());
    }
    return {};
}

core::Status InvoiceNodeReader::line(const xmlNode *line)
{
    // Two kinds of trouble are kept apart: status holds a value that is not a number, ok a refusal
    // by the recordset. Once ok is false, the && skips all further writes, and the row is reported
    // as not saved after the loop.
    core::Recordset &rs = *m_lines;
    bool ok = rs.addNew();
    // Every column gets an empty value of its type first, so those the invoice does not supply
    // hold an empty text or zero rather than null.
    for (const ReceivedLineColumn &column : ReceivedLineColumns)
        ok = ok && rs.setValue(QString::fromUtf16(column.name), emptyValueOf(column.type));
    // Writes only while ok still holds, so the first refused column is not covered up by a later
    // one that succeeds.
    const auto set = [&](const QString &name, const QVariant &value) {
        ok = ok && rs.setValue(name, value);
    };
    core::Status status;
    for (const xmlNode *c : elementsOf(line)) {
        if (named(c, u"InvoicedQuantity"_s)) {
            const core::Result<float> quantity = singleOf(c);
            if (!quantity) {
                status = quantity.failure();
                break;
            }
            set(u"PPOS_KOL"_s, quantity.value());
            // The unit is taken from the first attribute of the quantity, cut to the column's 4
            // characters: unitCode="KGM" gives "KGM". Without attributes the column keeps its
            // empty text.
            if (c->properties != nullptr)
                set(u"PPOS_JART"_s, firstAttributeOf(c).left(4));
        } else if (named(c, u"Price"_s)) {
            for (const xmlNode *g : elementsOf(c)) {
                if (!named(g, u"PriceAmount"_s))
                    continue;
                const core::Result<Money> price = amountOf(g);
                if (!price) {
                    status = price.failure();
                    break;
                }
                set(u"PPOS_CBP"_s, QVariant::fromValue(price.value()));
            }
        } else if (named(c, u"Item"_s)) {
            for (const xmlNode *g : elementsOf(c)) {
                if (named(g, u"Name"_s)) {
                    set(u"PPOS_NART"_s, textOf(g).left(120));
                } else if (named(g, u"CommodityClassification"_s)) {
                    for (const xmlNode *code : elementsOf(g))
                        if (named(code, u"ItemClassificationCode"_s))
                            set(u"PPOS_KPDART"_s, textOf(code).left(10));
                } else if (named(g, u"ClassifiedTaxCategory"_s)) {
                    for (const xmlNode *v : elementsOf(g)) {
                        if (named(v, u"ID"_s)) {
                            set(u"PPOS_POR"_s, textOf(v).left(3));
                        } else if (named(v, u"Percent"_s)) {
                            const core::Result<float> rate = singleOf(v);
                            if (!rate) {
                                status = rate.failure();
                                break;
                            }
                            set(u"PPOS_STP"_s, rate.value());
                        }
                    }
                }
                // Catches a bad Percent from the loop above, whose break left only the category.
                // The same test follows for the line's own loop.
                if (!status)
                    break;
            }
        }
        if (!status)
            break;
    }
    // Drops the half-filled row, so the recordset keeps only complete lines. Those saved earlier
    // remain, and read still hands them to the document.
    if (!status) {
        rs.cancelUpdate();
        return status;
    }
    if (!ok || !rs.update())
        return core::Failure{u"Stavku e-računa nije moguće spremiti."_s,
                             u"line "_s + QString::number(xmlGetLineNo(line))};
    return {};
}

// An intermediary's attached documents: each embedded document of each attachment.
void readAttachedDocuments(const xmlNode *envelope, EmbeddedDocuments &embedded,
                           SyLibEDokument &doc)
{
    for (const xmlNode *attached : elementsOf(envelope))
        if (named(attached, u"AttachedDocument"_s))
            for (const xmlNode *attachment : elementsOf(attached))
                if (named(attachment, u"Attachment"_s))
                    for (const xmlNode *binary : elementsOf(attachment))
                        if (named(binary, u"EmbeddedDocumentBinaryObject"_s))
                            embedded.take(binary, doc);
}

// One document of an envelope: its invoices (`invoiceName` inside `envelopeName`) and its
// attached documents.
core::Status readEnvelopeDocument(const xmlNode *document, const QString &envelopeName,
                                  const QString &invoiceName, EmbeddedDocuments &embedded,
                                  SyLibEDokument &doc)
{
    // All invoices of the envelope are read into the same document, one after another. The first
    // that fails ends the loop, and attached documents standing after it are not read.
    for (const xmlNode *part : elementsOf(document)) {
        if (named(part, envelopeName)) {
            for (const xmlNode *invoice : elementsOf(part))
                if (named(invoice, invoiceName))
                    if (const core::Status read = sy_util::ReadUblInvoiceNode(invoice, doc); !read)
                        return read;
        } else if (named(part, u"AttachedDocumentEnvelope"_s)) {
            readAttachedDocuments(part, embedded, doc);
        }
    }
    return {};
}

// Builds the full text shown to the user, with the problem's code and position and then the path.
// It serves both XML that does not parse and a file that cannot be read, where the position keeps
// the values XmlProblem starts with.
QString loadFailureText(const QString &path, const common::sy_util::XmlProblem &problem)
{
    return CrLf + u"ErrorCode: "_s + QString::number(problem.code) + CrLf + u"Reason: "_s +
           problem.reason + CrLf + u"FilePos: "_s + QString::number(problem.filePos) + CrLf +
           u"Linija: "_s + QString::number(problem.line) + CrLf + u"Kolona: "_s +
           QString::number(problem.column) + CrLf + CrLf + u"Učitavanje datoteke "_s + path +
           u" nije uspjelo!"_s;
}

} // namespace

// A null node counts as a success and leaves the document untouched. On a failure the document
// keeps what was read up to that point, so a caller who wants all or nothing must discard it.
core::Status sy_util::ReadUblInvoiceNode(const _xmlNode *node, SyLibEDokument &doc)
{
    if (node == nullptr)
        return {};
    InvoiceNodeReader reader(doc);
    return reader.read(node);
}

core::Result<std::unique_ptr<SyLibEDokument>> readReceivedEInvoice(const QByteArray &document,
                                                                   const QString &path)
{
    common::sy_util::XmlProblem problem;
    const common::sy_util::XmlDocument xml = common::sy_util::parseXmlSafely(document, &problem);
    if (!xml) {
        QString detail;
        // A missing libxml2 also shows up as an empty XML document, so it is ruled out first.
        // Otherwise the user would be told that the file is at fault.
        if (const QString missing = common::xmlLibraryMissingText(&detail); !missing.isEmpty())
            return core::Failure{missing, u"libxml2 could not be loaded: "_s + detail};
        return core::Failure{loadFailureText(path, problem), problem.reason};
    }
    auto doc = std::make_unique<SyLibEDokument>();
    // One counter for the whole file, so only the first document attached through any envelope
    // goes to the PDF. Documents embedded inside an invoice are counted separately by its reader.
    EmbeddedDocuments embedded;
    // The top-level names are matched exactly, case included.
    for (const xmlNode *top = xml->children; top != nullptr; top = top->next) {
        // Comments and processing instructions may stand beside the root element and are skipped.
        // A root with none of the names below reads nothing, and the document is returned with its
        // schema not set here.
        if (top->type != XML_ELEMENT_NODE)
            continue;
        const QString name = localName(top);
        core::Status read;
        if (name == u"Invoice"_s || name == u"CreditNote"_s) {
            // A CreditNote root is recorded as "Invoice" as well, while the two envelopes are
            // recorded under their own names.
            doc->ERacun_xmlfile_ublshema(u"Invoice"_s);
            read = sy_util::ReadUblInvoiceNode(top, *doc);
        } else if (name == u"OutgoingInvoicesData"_s) {
            doc->ERacun_xmlfile_ublshema(name);
            for (const xmlNode *c : elementsOf(top)) {
                if (named(c, u"OutgoingInvoice"_s))
                    read =
                        readEnvelopeDocument(c, u"InvoiceEnvelope"_s, u"Invoice"_s, embedded, *doc);
                if (!read)
                    break;
            }
        } else if (name == u"OutgoingDocumentsData"_s) {
            doc->ERacun_xmlfile_ublshema(name);
            for (const xmlNode *c : elementsOf(top)) {
                if (named(c, u"CdnDocument"_s))
                    read = readEnvelopeDocument(c, u"CreditNoteEnvelope"_s, u"Invoice"_s, embedded,
                                                *doc);
                else if (named(c, u"ReminderNoteDocument"_s))
                    read = readEnvelopeDocument(c, u"ReminderNoteEnvelope"_s, u"Reminder"_s,
                                                embedded, *doc);
                if (!read)
                    break;
            }
        }
        // Adds the path to the user's text and passes the detail on unchanged. Returning here
        // destroys the partly filled document, so callers of this function get a whole reading or
        // a failure.
        if (!read)
            return core::Failure{read.failure().userText + CrLf + CrLf + u"Učitavanje datoteke "_s +
                                     path + u" nije uspjelo!"_s,
                                 read.failure().detail};
    }
    return doc;
}

// Replaces doc only on success; after a failure the caller's earlier document is still there. The
// result is false in every failing case, whether or not a message could be shown.
bool sy_util::ReadReceivedEInvoice(const QString &path, std::unique_ptr<SyLibEDokument> &doc)
{
    core::Result<std::unique_ptr<SyLibEDokument>> read = [&]() -> decltype(read) {
        // Never a database this program works on, nor a wait on a pipe.
        if (core::Status refused = core::checkReadSource(path); !refused)
            return refused.failure();
        QFile file(path);
        common::sy_util::XmlProblem problem;
        // Marks the problems found here, before any parser has run. The size is tested before
        // readAll so that an oversized file is never loaded into memory.
        problem.code = -1;
        if (!file.open(QIODevice::ReadOnly)) {
            problem.reason = u"Datoteka nije pronađena ili je nije moguće otvoriti."_s;
        } else if (file.size() > MaxReceivedEInvoiceBytes) {
            problem.reason = u"Datoteka je veća od dopuštenih "_s +
                             QString::number(MaxReceivedEInvoiceBytes / (1024 * 1024)) + u" MB."_s;
        } else {
            // readAll has no failure result of its own and may return only part of the data, so
            // the file's error state must be checked before the bytes are used.
            const QByteArray bytes = file.readAll();
            if (file.error() == QFileDevice::NoError)
                return readReceivedEInvoice(bytes, path);
            // The system's text, not the platform's English one: the clerk reads this.
            problem.reason = u"Datoteku nije moguće pročitati."_s;
        }
        return core::Failure{loadFailureText(path, problem), problem.reason};
    }();
    if (read) {
        doc = std::move(read.value());
        return true;
    }
    // Without running application services, or without a message service, nothing is shown and the
    // return value is the only sign of the failure.
    if (core::AppServices::exists() && core::app().MessageService)
        core::app().MessageService->MsgBox(read.failure().userText, 48, QString());
    return false;
}

} // namespace zorvu::eservices
