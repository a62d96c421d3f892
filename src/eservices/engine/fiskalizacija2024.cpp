// The e-fiscalization and e-reporting messages of 2024: the e-invoice, the supply without an
// e-invoice, the payment and the rejection, and the readers of their answers.
#include "cis20signer.h"
#include "cissigner.h"
#include "fiscalmessagechecks.h"
#include "fiscaltransport.h"
#include "sylibfiskalizacija.h"

#include <core/engine/recordset.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zorvu::eservices {

using namespace Qt::Literals::StringLiterals;

namespace {

QString messageTime2024(const QDateTime &moment)
{
    // The fraction is fixed: the service wants four places and the clock gives none.
    return moment.toString(u"yyyy-MM-dd'T'HH:mm:ss"_s) + u".1234"_s;
}

// A request in the services' layout: declaration with standalone='no', two-space indent, CR LF
// after every line, only the two prefixes used declared on the envelope; every text escaped.
class Request2024Writer
{
public:
    Request2024Writer(const QString &ns, const QString &prefix, const QString &root,
                      const QString &uuid)
        : m_ns(ns)
        , m_writer(&m_text)
    {
        const QString soap = QString::fromUtf16(SoapEnvelopeNamespace);
        m_writer.setAutoFormatting(true);
        m_writer.setAutoFormattingIndent(2);
        m_writer.writeNamespace(soap, u"soapenv"_s);
        m_writer.writeNamespace(ns, prefix);
        m_writer.writeStartElement(soap, u"Envelope"_s);
        m_writer.writeEmptyElement(soap, u"Header"_s);
        m_writer.writeStartElement(soap, u"Body"_s);
        m_writer.writeStartElement(ns, root);
        m_writer.writeAttribute(ns, u"id"_s, u"id-"_s + uuid);
    }

    void open(const QString &name) { m_writer.writeStartElement(m_ns, name); }
    void close() { m_writer.writeEndElement(); }
    void text(const QString &name, const QString &value)
    {
        m_writer.writeTextElement(m_ns, name, value);
    }

    // A cell of the current row, by what its element needs: left out when the recordset lacks
    // the column; a Null (or empty text, or no date) in an optional column leaves it out too,
    // in a required one it refuses the request, the first such field named.
    enum class Need { Required, Optional };
    enum class Value { Text, Date, Amount, Rate, Quantity, UnitPrice };
    void cell(const QString &name, const core::Recordset &rs, const QString &column,
              Need need = Need::Required, Value kind = Value::Text)
    {
        if (rs.fieldIndex(column) < 0)
            return;
        if (!isSet(rs, column)) {
            if (need == Need::Required)
                refuse(field(name, column) + u" nije upisan."_s);
            return;
        }
        const QVariant value = rs.value(column);
        switch (kind) {
        case Value::Text:
            text(name, value.toString());
            break;
        case Value::Date:
            text(name, value.toDate().toString(u"yyyy-MM-dd"_s));
            break;
        case Value::Amount:
            text(name, fiscalAmountText(fiscalNumber(value)));
            break;
        case Value::Rate:
            text(name, fiscalRateText(fiscalNumber(value)));
            break;
        case Value::Quantity:
            text(name, fiscalQuantityText(fiscalNumber(value)));
            break;
        case Value::UnitPrice:
            text(name, fiscalUnitPriceText(fiscalNumber(value)));
            break;
        }
    }
    void dateCell(const QString &name, const core::Recordset &rs, const QString &column,
                  Need need = Need::Required)
    {
        cell(name, rs, column, need, Value::Date);
    }

    // Whether the column holds a value to write: not Null, not an empty text, a valid date.
    static bool isSet(const core::Recordset &rs, const QString &column)
    {
        if (rs.fieldIndex(column) < 0)
            return false;
        const QVariant value = rs.value(column);
        if (value.isNull())
            return false;
        if (value.typeId() == QMetaType::QString)
            return !value.toString().isEmpty();
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
            return value.toDate().isValid();
        return true;
    }

    // The row (from 1) of a walked recordset the cells come from; 0 for the header's.
    void setRow(int row) { m_row = row; }

    // A field as a refusal names it: its column, its row when it is one of a list, its element.
    QString field(const QString &name, const QString &column) const
    {
        return u"podatak "_s + column +
               (m_row > 0 ? u" u retku "_s + QString::number(m_row) : QString()) +
               u" (element »"_s + name + u"«)"_s;
    }
    // Refuses the request for what `problem` says; the first problem is the one told.
    void refuse(const QString &problem)
    {
        if (m_refusal.isEmpty())
            m_refusal = problem;
    }

    // The request's text; refused when a required field had no value or a rule was broken.
    core::Result<QByteArray> finish()
    {
        if (!m_refusal.isEmpty())
            return core::Failure{u"Zahtjev nije poslan: "_s + m_refusal,
                                 u"refused: "_s + m_refusal};
        m_writer.writeEndDocument();
        QString body = m_text.trimmed();
        body.replace(u"\r\n"_s, u"\n"_s);
        body.replace(u'\n', u"\r\n"_s);
        return QByteArray("<?xml version='1.0' encoding='UTF-8' standalone='no'?>\r\n" +
                          body.toUtf8() + "\r\n");
    }

private:
    QString m_ns;
    QString m_text;
    QXmlStreamWriter m_writer;
    int m_row = 0;
    QString m_refusal;
};

// Every row of a recordset that reports one or more, first to last, the writer told which row
// its cells come from; the recordset is left at its end.
template <typename Write> void forEachRow(Request2024Writer &w, core::Recordset &rs, Write write)
{
    if (!rs.isOpen() || rs.recordCount() < 1 || !rs.moveFirst())
        return;
    int row = 0;
    while (!rs.isEOF()) {
        w.setRow(++row);
        write();
        if (!rs.moveNext())
            break;
    }
    w.setRow(0);
}

// The exemption reason of a VAT row by the rules the schemas' notes give and cannot express
// themselves (with EN 16931): a reverse-charge row ("AE") gives its reason's text, a code
// needs its text, a text alone does (as the tax administration's own samples carry it), and a
// standard-rate row ("S") gives no reason at all.
void checkExemptionReason(Request2024Writer &w, const core::Recordset &pdv)
{
    static const QString codeColumn = u"PDV_RAZLOGOSLOBODENJA"_s;
    static const QString textColumn = u"PDV_TEKSTRAZLOGAOSLOBODENJA"_s;
    const QString codeField = w.field(u"razlogOslobodenja"_s, codeColumn);
    const QString textField = w.field(u"tekstRazlogaOslobodenja"_s, textColumn);
    const bool code = Request2024Writer::isSet(pdv, codeColumn);
    const bool text = Request2024Writer::isSet(pdv, textColumn);
    const QString category = Request2024Writer::isSet(pdv, u"PDV_KATEGORIJAPDV"_s)
                                 ? pdv.value(u"PDV_KATEGORIJAPDV"_s).toString().trimmed()
                                 : QString();
    if (category == u"S"_s) {
        const QString standard =
            u" ne smije biti upisan uz kategoriju PDV-a S (standardna stopa)."_s;
        if (code)
            w.refuse(codeField + standard);
        if (text)
            w.refuse(textField + standard);
        return;
    }
    const bool reverseCharge = category == u"AE"_s;
    if (!text && (reverseCharge || code))
        w.refuse(textField + u" nije upisan, a obavezan je uz "_s +
                 (reverseCharge ? u"kategoriju PDV-a AE"_s : u"šifru razloga oslobođenja"_s) +
                 u'.');
}

QString eFiskalizacijaNs()
{
    return QString::fromUtf16(EFiskalizacijaNamespace);
}

QString eIzvjestavanjeNs()
{
    return QString::fromUtf16(EIzvjestavanjeNamespace);
}

// The operator's OIB: the header's own column, else the client's operator, else the issuer's
// number (the request then names the issuer as its own operator).
void writeOperator(Request2024Writer &w, const core::Recordset &zag, const QString &clientOperator)
{
    using Need = Request2024Writer::Need;
    if (Request2024Writer::isSet(zag, u"ZAG_IZDAVATELJ_OIBOPERATERA"_s))
        w.cell(u"oibOperatera"_s, zag, u"ZAG_IZDAVATELJ_OIBOPERATERA"_s);
    else if (!clientOperator.trimmed().isEmpty())
        w.text(u"oibOperatera"_s, clientOperator.trimmed());
    else
        w.cell(u"oibOperatera"_s, zag, u"ZAG_IZDAVATELJ_OIBPOREZNIBROJ"_s, Need::Required);
}

// The invoice body shared by the e-invoice and the supply without one: `supply` picks the
// supply's element names and leaves out what that request has not. A group the schema allows to
// be left out is written only when its first column holds a value.
void writeInvoiceBody(Request2024Writer &w, core::Recordset &zag, core::Recordset &pdv,
                      core::Recordset &poz, bool supply, const QString &clientOperator)
{
    using Need = Request2024Writer::Need;
    using Value = Request2024Writer::Value;
    w.open(supply ? u"Racun"_s : u"ERacun"_s);
    w.cell(u"brojDokumenta"_s, zag, u"ZAG_BROJDOKUMENTA"_s);
    w.dateCell(u"datumIzdavanja"_s, zag, u"ZAG_DATUMIZDAVANJA"_s);
    w.cell(u"vrstaDokumenta"_s, zag, u"ZAG_VRSTADOKUMENTA"_s);
    w.cell(supply ? u"valutaRacuna"_s : u"valutaERacuna"_s, zag, u"ZAG_VALUTAERACUNA"_s);
    if (!supply)
        w.dateCell(u"datumDospijecaPlacanja"_s, zag, u"ZAG_DATUMDOSPIJECAPLACANJA"_s,
                   Need::Optional);
    w.cell(u"vrstaPoslovnogProcesa"_s, zag, u"ZAG_VRSTAPOSLOVNOGPROCESA"_s);
    // The invoice a credit note (or a correction) refers to.
    if (Request2024Writer::isSet(zag, u"ZAG_PRETHODNIERACUN_BROJDOKUMENTA"_s)) {
        w.open(supply ? u"PrethodniRacun"_s : u"PrethodniERacun"_s);
        w.cell(u"brojDokumenta"_s, zag, u"ZAG_PRETHODNIERACUN_BROJDOKUMENTA"_s);
        w.dateCell(u"datumIzdavanja"_s, zag, u"ZAG_PRETHODNIERACUN_DATUMIZDAVANJA"_s);
        w.close();
    }
    w.open(u"Izdavatelj"_s);
    w.cell(u"ime"_s, zag, u"ZAG_IZDAVATELJ_IME"_s);
    w.cell(u"oibPorezniBroj"_s, zag, u"ZAG_IZDAVATELJ_OIBPOREZNIBROJ"_s);
    // Both schemas require the operator's OIB.
    writeOperator(w, zag, clientOperator);
    w.close();
    w.open(u"Primatelj"_s);
    w.cell(u"ime"_s, zag, u"ZAG_PRIMATELJ_IME"_s);
    w.cell(u"oibPorezniBroj"_s, zag, u"ZAG_PRIMATELJ_OIBPOREZNIBROJ"_s);
    w.close();
    // A cash invoice has no account to pay to.
    if (!supply && Request2024Writer::isSet(zag, u"ZAG_IDENTIFIKATORRACUNAZAPLACANJE"_s)) {
        w.open(u"PrijenosSredstava"_s);
        w.cell(u"identifikatorRacunaZaPlacanje"_s, zag, u"ZAG_IDENTIFIKATORRACUNAZAPLACANJE"_s);
        w.close();
    }
    w.open(u"DokumentUkupanIznos"_s);
    w.cell(u"neto"_s, zag, u"ZAG_DOKUMENTUKUPANIZNOS_NETO"_s, Need::Required, Value::Amount);
    w.cell(u"iznosBezPdv"_s, zag, u"ZAG_DOKUMENTUKUPANIZNOS_IZNOSBEZPDV"_s, Need::Required,
           Value::Amount);
    w.cell(u"pdv"_s, zag, u"ZAG_DOKUMENTUKUPANIZNOS_PDV"_s, Need::Required, Value::Amount);
    w.cell(u"iznosSPdv"_s, zag, u"ZAG_DOKUMENTUKUPANIZNOS_IZNOSSPDV"_s, Need::Required,
           Value::Amount);
    if (!supply)
        w.cell(u"placeniIznos"_s, zag, u"ZAG_DOKUMENTUKUPANIZNOS_PLACENIIZNOS"_s, Need::Optional,
               Value::Amount);
    w.cell(u"iznosKojiDospijevaZaPlacanje"_s, zag,
           u"ZAG_DOKUMENTUKUPANIZNOS_IZNOSKOJIDOSPIJEVAZAPLACANJE"_s, Need::Required,
           Value::Amount);
    w.close();
    forEachRow(w, pdv, [&] {
        w.open(u"RaspodjelaPdv"_s);
        w.cell(u"kategorijaPdv"_s, pdv, u"PDV_KATEGORIJAPDV"_s);
        w.cell(u"oporeziviIznos"_s, pdv, u"PDV_OPOREZIVIIZNOS"_s, Need::Required, Value::Amount);
        w.cell(u"iznosPoreza"_s, pdv, u"PDV_IZNOSPOREZA"_s, Need::Required, Value::Amount);
        w.cell(u"stopa"_s, pdv, u"PDV_STOPA"_s, Need::Optional, Value::Rate);
        // An exempt or reverse-charge row says why.
        w.cell(u"razlogOslobodenja"_s, pdv, u"PDV_RAZLOGOSLOBODENJA"_s, Need::Optional);
        w.cell(u"tekstRazlogaOslobodenja"_s, pdv, u"PDV_TEKSTRAZLOGAOSLOBODENJA"_s, Need::Optional);
        checkExemptionReason(w, pdv);
        w.close();
    });
    forEachRow(w, poz, [&] {
        w.open(supply ? u"StavkaRacuna"_s : u"StavkaERacuna"_s);
        w.cell(u"kolicina"_s, poz, u"POZ_KOLICINA"_s, Need::Required, Value::Quantity);
        w.cell(u"jedinicaMjere"_s, poz, u"POZ_JEDINICAMJERE"_s);
        // The line's net amount: quantity times net price, to the cent.
        if (Request2024Writer::isSet(poz, u"POZ_KOLICINA"_s) &&
            Request2024Writer::isSet(poz, u"POZ_ARTIKLNETOCIJENA"_s))
            w.text(u"neto"_s, fiscalAmountText(fiscalNumber(poz.value(u"POZ_KOLICINA"_s)) *
                                               fiscalNumber(poz.value(u"POZ_ARTIKLNETOCIJENA"_s))));
        w.cell(u"artiklNetoCijena"_s, poz, u"POZ_ARTIKLNETOCIJENA"_s, Need::Required,
               Value::UnitPrice);
        if (!supply) {
            w.text(u"artiklOsnovnaKolicina"_s, u"1.000"_s);
            w.cell(u"artiklJedinicaMjereZaOsnovnuKolicinu"_s, poz, u"POZ_JEDINICAMJERE"_s,
                   Need::Optional);
        }
        w.cell(u"artiklKategorijaPdv"_s, poz, u"POZ_ARTIKLKATEGORIJAPDV"_s);
        w.cell(u"artiklStopaPdv"_s, poz, u"POZ_ARTIKLSTOPAPDV"_s, Need::Optional, Value::Rate);
        w.cell(u"artiklNaziv"_s, poz, u"POZ_ARTIKLNAZIV"_s);
        if (Request2024Writer::isSet(poz, u"POZ_IDENTIFIKATORKLASIFIKACIJE"_s)) {
            w.open(u"ArtiklIdentifikatorKlasifikacija"_s);
            w.cell(u"identifikatorKlasifikacije"_s, poz, u"POZ_IDENTIFIKATORKLASIFIKACIJE"_s);
            w.cell(u"identifikatorSheme"_s, poz, u"POZ_IDENTIFIKATORSHEME"_s);
            w.text(u"verzijaSheme"_s, u"1"_s);
            w.close();
        }
        w.close();
    });
    w.text(u"indikatorKopije"_s, u"false"_s);
    w.close();
}

// The texts of the first elements of these local names inside the first element named
// `answerElement`, whatever their prefix or namespace: an element's whole text; "" for one
// that is missing, every text "" when the answer is not well-formed.
QStringList answerTexts2024(const QString &answer, const QString &answerElement,
                            const QStringList &names)
{
    QStringList texts(names.size());
    QList<bool> seen(names.size(), false);
    QXmlStreamReader reader(answer);
    int depthInside = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (depthInside == 0) {
                if (reader.name() == answerElement)
                    depthInside = 1;
                continue;
            }
            const qsizetype at = names.indexOf(reader.name().toString());
            if (at >= 0 && !seen[at]) {
                seen[at] = true;
                texts[at] = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            } else {
                ++depthInside;
            }
        } else if (reader.isEndElement() && depthInside > 0) {
            if (--depthInside == 0)
                break;
        }
    }
    if (reader.hasError())
        return QStringList(names.size());
    return texts;
}

// A refused request in Croatian, with the service's error when it gave one: its description
// (else its code) and the record of the request it concerns.
QString notAcceptedText(const QString &code, const QString &description, const QString &record)
{
    const QString said = description.trimmed().isEmpty() ? code.trimmed() : description.trimmed();
    if (said.isEmpty())
        return u"Zahtjev nije prihvaćen."_s;
    const QString where = record.trimmed();
    return u"Zahtjev nije prihvaćen. "_s +
           (where.isEmpty() ? QString() : u"Zapis "_s + where + u": "_s) + said;
}

// The most records (payments, rejections) one e-reporting request may carry, as its schema has it.
constexpr int MaxRecordsPerReport = 100;

const QStringList AnswerElements2024{u"datumVrijemeSlanja"_s, u"idZahtjeva"_s,
                                     u"prihvacenZahtjev"_s, u"greska"_s};
// The texts of an XML Schema boolean.
const QStringList BooleanTexts{u"true"_s, u"false"_s, u"1"_s, u"0"_s};

} // namespace

core::Result<QByteArray> SyLibFiskalizacija::eRacunZahtjevXml()
{
    Fiskalizacija_Sys_Uuid = CisSigner::GenerirajUuid();
    Request2024Writer w(eFiskalizacijaNs(), u"fis"_s, u"EvidentirajERacunZahtjev"_s,
                        Fiskalizacija_Sys_Uuid);
    w.open(u"Zaglavlje"_s);
    w.text(u"datumVrijemeSlanja"_s, messageTime2024(m_context.clock()));
    w.cell(u"vrstaERacuna"_s, *Fiskalizacija_eRacun_Zag, u"ZAG_VRSTAERACUNA"_s);
    w.close();
    writeInvoiceBody(w, *Fiskalizacija_eRacun_Zag, *Fiskalizacija_eRacun_Pdv,
                     *Fiskalizacija_eRacun_Poz, false, Fiskalizacija_Racun_OibOper);
    return w.finish();
}

core::Result<QByteArray> SyLibFiskalizacija::isporukaZahtjevXml()
{
    Fiskalizacija_Sys_Uuid = CisSigner::GenerirajUuid();
    Request2024Writer w(eIzvjestavanjeNs(), u"eiz"_s,
                        u"EvidentirajIsporukuZaKojuNijeIzdanERacunZahtjev"_s,
                        Fiskalizacija_Sys_Uuid);
    w.open(u"Zaglavlje"_s);
    w.text(u"datumVrijemeSlanja"_s, messageTime2024(m_context.clock()));
    w.text(u"vrstaRacuna"_s, u"IR"_s);
    w.close();
    writeInvoiceBody(w, *Fiskalizacija_eRacun_Zag, *Fiskalizacija_eRacun_Pdv,
                     *Fiskalizacija_eRacun_Poz, true, Fiskalizacija_Racun_OibOper);
    return w.finish();
}

core::Result<QByteArray> SyLibFiskalizacija::naplataZahtjevXml()
{
    static const ReportColumn columns[] = {
        {u"brojDokumenta", u"NAPLATA_BROJDOKUMENTA", ReportValue::Text},
        {u"datumIzdavanja", u"NAPLATA_DATUMIZDAVANJA", ReportValue::Date},
        {u"oibPorezniBrojIzdavatelja", u"NAPLATA_OIBPOREZNIBROJIZDAVATELJA", ReportValue::Text},
        {u"oibPorezniBrojPrimatelja", u"NAPLATA_OIBPOREZNIBROJPRIMATELJA", ReportValue::Text},
        {u"datumNaplate", u"NAPLATA_DATUMNAPLATE", ReportValue::Date},
        {u"naplaceniIznos", u"NAPLATA_NAPLACENIIZNOS", ReportValue::Amount},
        {u"nacinPlacanja", u"NAPLATA_NACINPLACANJA", ReportValue::Text},
    };
    return reportXml(u"EvidentirajNaplatuZahtjev"_s, u"Naplata"_s, *Fiskalizacija_eIzv_Naplata,
                     columns);
}

core::Result<QByteArray> SyLibFiskalizacija::odbijanjeZahtjevXml()
{
    static const ReportColumn columns[] = {
        {u"brojDokumenta", u"ODBIJANJE_BROJDOKUMENTA", ReportValue::Text},
        {u"datumIzdavanja", u"ODBIJANJE_DATUMIZDAVANJA", ReportValue::Date},
        {u"oibPorezniBrojIzdavatelja", u"ODBIJANJE_OIBPOREZNIBROJIZDAVATELJA", ReportValue::Text},
        {u"oibPorezniBrojPrimatelja", u"ODBIJANJE_OIBPOREZNIBROJPRIMATELJA", ReportValue::Text},
        {u"datumOdbijanja", u"ODBIJANJE_DATUMODBIJANJA", ReportValue::Date},
        {u"vrstaRazlogaOdbijanja", u"ODBIJANJE_VRSTARAZLOGAODBIJANJA", ReportValue::Text},
        {u"razlogOdbijanja", u"ODBIJANJE_RAZLOGODBIJANJA", ReportValue::Text},
    };
    return reportXml(u"EvidentirajOdbijanjeZahtjev"_s, u"Odbijanje"_s,
                     *Fiskalizacija_eIzv_Odbijanje, columns);
}

core::Result<QByteArray> SyLibFiskalizacija::reportXml(const QString &root, const QString &group,
                                                       core::Recordset &rows,
                                                       std::span<const ReportColumn> columns)
{
    // The service takes at most so many records a request; more are refused before anything
    // is built, in words that say what to do, rather than by the schema naming what it expected
    // after the last record it allows.
    if (rows.isOpen() && rows.recordCount() > MaxRecordsPerReport) {
        const QString count = QString::number(rows.recordCount());
        return core::Failure{u"Zahtjev nije poslan: jedan zahtjev smije sadržavati najviše "_s +
                                 QString::number(MaxRecordsPerReport) +
                                 u" zapisa, a ovdje ih je "_s + count +
                                 u". Podijelite zapise u više zahtjeva."_s,
                             u"too many records for one request: "_s + count};
    }
    Fiskalizacija_Sys_Uuid = CisSigner::GenerirajUuid();
    Request2024Writer w(eIzvjestavanjeNs(), u"eiz"_s, root, Fiskalizacija_Sys_Uuid);
    w.open(u"Zaglavlje"_s);
    w.text(u"datumVrijemeSlanja"_s, messageTime2024(m_context.clock()));
    w.close();
    // Every element of a report row is required.
    forEachRow(w, rows, [&] {
        w.open(group);
        for (const ReportColumn &column : columns)
            w.cell(QString::fromUtf16(column.element), rows, QString::fromUtf16(column.column),
                   Request2024Writer::Need::Required,
                   column.value == ReportValue::Date     ? Request2024Writer::Value::Date
                   : column.value == ReportValue::Amount ? Request2024Writer::Value::Amount
                                                         : Request2024Writer::Value::Text);
        w.close();
    });
    return w.finish();
}

bool SyLibFiskalizacija::sendSigned2024(const core::Result<QByteArray> &built,
                                        const QString &requestName, const QString &schemaFile)
{
    Fiskalizacija_Cis_HttpWebRequest_ResponseText.clear();
    Fiskalizacija_Cis_HttpWebRequest_Status.clear();
    Fiskalizacija_Cis_HttpWebRequest_StatusText.clear();
    m_httpStatus = 0;
    // A request short of a required value, or one its schema refuses, is neither signed nor
    // sent: the tax administration would refuse it, and what is wrong is said here in words.
    if (!built) {
        Fiskalizacija_Cis_HttpWebRequest_StatusText = built.failure().userText;
        return false;
    }
    const QByteArray &request = built.value();
    saveCopy(requestName, QString::fromUtf8(request));
    if (const core::Status checked = checkFiscalRequest(request, schemaFile); !checked) {
        Fiskalizacija_Cis_HttpWebRequest_StatusText = checked.failure().userText;
        return false;
    }
    // Whatever the store setting says, the 2024 requests are signed with the PFX file; an
    // unsigned request is never sent.
    const core::Result<QByteArray> signedRequest =
        Cis20Signer::Fiskalizacija20PotpisiXmlDokumentCertifikatDatoteka(
            request, Fiskalizacija_Cert_Apl_Filename, Fiskalizacija_Cert_Apl_Filekey);
    if (!signedRequest) {
        Fiskalizacija_Cis_HttpWebRequest_StatusText = signedRequest.failure().userText;
        return false;
    }
    saveCopy(requestName + u"Sign"_s, QString::fromUtf8(signedRequest.value()));
    const core::Result<SoapExchange> exchange =
        PostSoapMessage(Fiskalizacija_Cis_Url, signedRequest.value(), QString(), m_context.http);
    if (!exchange) {
        Fiskalizacija_Cis_HttpWebRequest_StatusText = exchange.failure().userText;
        return false;
    }
    const SoapExchange &answer = exchange.value();
    m_httpStatus = answer.status;
    QString answerName = requestName;
    answerName.replace(u"Zahtjev"_s, u"Odgovor"_s);
    saveCopy(answerName, answer.body);
    Fiskalizacija_Cis_HttpWebRequest_ResponseText = answer.body;
    // Only an answer that says whether the request was taken is one: a proxy's page or a cut
    // answer says nothing of the sort.
    const FiscalAnswer state =
        readFiscalAnswer(answer.body, QString(), answerName, {u"prihvacenZahtjev"_s}, BooleanTexts);
    // The verdict, and the service's error when it names one: code, the record it concerns
    // and description inside "greska".
    const QStringList error =
        state == FiscalAnswer::Readable
            ? answerTexts2024(answer.body, answerName,
                              {u"sifra"_s, u"opis"_s, u"redniBrojZapisa"_s, u"prihvacenZahtjev"_s})
            : QStringList(4);
    if (answer.status != 200) {
        // Only an answer of 200 counts; the reason is said in the service's words or in ours,
        // never in the server's own words for its status.
        Fiskalizacija_Cis_HttpWebRequest_Status = QString::number(answer.status);
        const QString described = error[1].trimmed();
        Fiskalizacija_Cis_HttpWebRequest_StatusText =
            !described.isEmpty()
                ? described
                : fiscalAnswerProblemText(state == FiscalAnswer::Readable ? FiscalAnswer::NoStatus
                                                                          : state,
                                          answer.status);
        return false;
    }
    if (state != FiscalAnswer::Readable) {
        Fiskalizacija_Cis_HttpWebRequest_StatusText = fiscalAnswerProblemText(state, answer.status);
        return false;
    }
    Fiskalizacija_Cis_HttpWebRequest_Status = error[0].trimmed();
    const QString accepted = error[3].trimmed();
    if (accepted == u"true"_s || accepted == u"1"_s) {
        Fiskalizacija_Cis_HttpWebRequest_StatusText = error[1].trimmed();
        return true;
    }
    // Refused, whether or not the service said why.
    Fiskalizacija_Cis_HttpWebRequest_StatusText = notAcceptedText(error[0], error[1], error[2]);
    return false;
}

bool SyLibFiskalizacija::Fiskalizacija_Cis_EvidentirajERacunZahtjev()
{
    return sendSigned2024(eRacunZahtjevXml(), u"EvidentirajERacunZahtjev"_s,
                          EFiskalizacijaSchemaFile);
}

bool SyLibFiskalizacija::Fiskalizacija_Cis_EvidentirajIsporukuZaKojuNijeIzdanERacunZahtjev()
{
    return sendSigned2024(isporukaZahtjevXml(),
                          u"EvidentirajIsporukuZaKojuNijeIzdanERacunZahtjev"_s,
                          EIzvjestavanjeSchemaFile);
}

bool SyLibFiskalizacija::Fiskalizacija_Cis_EvidentirajNaplatuZahtjev()
{
    return sendSigned2024(naplataZahtjevXml(), u"EvidentirajNaplatuZahtjev"_s,
                          EIzvjestavanjeSchemaFile);
}

bool SyLibFiskalizacija::Fiskalizacija_Cis_EvidentirajOdbijanjeZahtjev()
{
    return sendSigned2024(odbijanjeZahtjevXml(), u"EvidentirajOdbijanjeZahtjev"_s,
                          EIzvjestavanjeSchemaFile);
}

QStringList SyLibFiskalizacija::Fiskalizacija_Cis_EvidentirajERacunOdgovor(const QString &answer)
{
    return answerTexts2024(answer, u"EvidentirajERacunOdgovor"_s, AnswerElements2024);
}

QStringList SyLibFiskalizacija::Fiskalizacija_Cis_EvidentirajNaplatuOdgovor(const QString &answer)
{
    return answerTexts2024(answer, u"EvidentirajNaplatuOdgovor"_s, AnswerElements2024);
}

QStringList SyLibFiskalizacija::Fiskalizacija_Cis_EvidentirajIsporukuZaKojuNijeIzdanERacunOdgovor(
    const QString &answer)
{
    return answerTexts2024(answer, u"EvidentirajIsporukuZaKojuNijeIzdanERacunOdgovor"_s,
                           AnswerElements2024);
}

QStringList SyLibFiskalizacija::Fiskalizacija_Cis_EvidentirajOdbijanjeOdgovor(const QString &answer)
{
    return answerTexts2024(answer, u"EvidentirajOdbijanjeOdgovor"_s, AnswerElements2024);
}

} // namespace zorvu::eservices
