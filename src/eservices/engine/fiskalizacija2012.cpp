// The messages of the 2012 fiscalization service: business premises, invoice, tip, change of
// payment method and the echoes, and the readers of their answers.
#include "cissigner.h"
#include "fiscalmessagechecks.h"
#include "sylibfiskalizacija.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zorvu::eservices {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString XsiNamespace = u"http://www.w3.org/2001/XMLSchema-instance"_s;
const QString XsdNamespace = u"http://www.w3.org/2001/XMLSchema"_s;
const QString EchoSchemaLocation =
    u"http://www.apis-it.hr/fin/2012/types/f73 "
    u"http://www.apis-it.hr/fin/2012/types/f73/FiskalizacijaSchema.xsd"_s;

// A request in the service's layout: single-quoted declaration, two-space indent, CR LF after
// every line; the writer escapes every text.
class FiscalRequestWriter
{
public:
    explicit FiscalRequestWriter(const QString &root, bool declaresXsi)
        : m_writer(&m_text)
    {
        m_writer.setAutoFormatting(true);
        m_writer.setAutoFormattingIndent(2);
        m_writer.writeNamespace(ns(), u"tns"_s);
        if (declaresXsi)
            m_writer.writeNamespace(XsiNamespace, u"xsi"_s);
        m_writer.writeStartElement(ns(), root);
        m_writer.writeAttribute(u"Id"_s, u"signXmlId"_s);
    }

    static QString ns() { return QString::fromUtf16(FiscalNamespace2012); }

    void header(const QString &uuid, const QDateTime &moment)
    {
        open(u"Zaglavlje"_s);
        text(u"IdPoruke"_s, uuid);
        text(u"DatumVrijeme"_s, fiscalMessageTime(moment));
        close();
    }
    void open(const QString &name) { m_writer.writeStartElement(ns(), name); }
    void close() { m_writer.writeEndElement(); }
    void text(const QString &name, const QString &value)
    {
        m_writer.writeTextElement(ns(), name, value);
    }
    void textIfAny(const QString &name, const QString &value)
    {
        if (!value.isEmpty())
            text(name, value);
    }
    // An element of array `values` at `index`; left out when the index lies outside it.
    void arrayText(const QString &name, const EArray &values, int index,
                   QString (*format)(const core::Decimal &))
    {
        if (values.contains(index))
            text(name,
                 format ? format(fiscalNumber(values.at(index))) : values.at(index).toString());
    }

    QByteArray finish()
    {
        m_writer.writeEndDocument();
        QString body = m_text.trimmed();
        body.replace(u"\r\n"_s, u"\n"_s);
        body.replace(u'\n', u"\r\n"_s);
        if (!body.endsWith(u"\r\n"_s))
            body += u"\r\n"_s;
        return "<?xml version='1.0' encoding='UTF-8'?>\r\n" + body.toUtf8();
    }

private:
    QString m_text;
    QXmlStreamWriter m_writer;
};

// The three columns of a tax breakdown (Pdv, Pnp): one tns:Porez per index of the rates.
void writeTaxLines(FiscalRequestWriter &w, const QString &group, const EArray &rates,
                   const EArray &bases, const EArray &amounts)
{
    if (rates.isEmpty())
        return;
    w.open(group);
    for (int i = rates.lowerBound(); i <= rates.upperBound(); ++i) {
        w.open(u"Porez"_s);
        w.arrayText(u"Stopa"_s, rates, i, fiscalRateText);
        w.arrayText(u"Osnovica"_s, bases, i, fiscalAmountText);
        w.arrayText(u"Iznos"_s, amounts, i, fiscalAmountText);
        w.close();
    }
    w.close();
}

void writeAmountIfAny(FiscalRequestWriter &w, const QString &name, core::Money amount)
{
    if (!amount.isZero())
        w.text(name, fiscalAmountText(amount.toDecimal()));
}

// The whole text of the first element in the 2012 namespace with that local name; "" when
// there is none or the answer is not well-formed.
QString firstFiscalText(const QString &answer, const QString &local)
{
    QXmlStreamReader reader(answer);
    QString found;
    bool seen = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!seen && reader.isStartElement() && reader.name() == local &&
            reader.namespaceUri() == FiscalRequestWriter::ns()) {
            found = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            seen = true;
        }
    }
    return reader.hasError() ? QString() : found;
}

// What an answer to each signed request carries as its verdict when it names no error: the
// invoice's JIR, the premises' header, the message of a tip or of a changed payment method.
QString verdictElement2012(const QString &request)
{
    if (request == u"Racun"_s)
        return u"Jir"_s;
    if (request == u"PoslovniProstor"_s)
        return u"Zaglavlje"_s;
    return u"PorukaOdgovora"_s;
}

} // namespace

QByteArray SyLibFiskalizacija::poslovniProstorZahtjevXml()
{
    Fiskalizacija_Sys_Uuid = CisSigner::GenerirajUuid();
    FiscalRequestWriter w(u"PoslovniProstorZahtjev"_s, false);
    w.header(Fiskalizacija_Sys_Uuid, m_context.clock());
    w.open(u"PoslovniProstor"_s);
    w.text(u"Oib"_s, Fiskalizacija_Cert_Apl_SubjectName_Oib);
    w.text(u"OznPoslProstora"_s, Fiskalizacija_PoslovniProstor_Oznaka);
    w.open(u"AdresniPodatak"_s);
    w.open(u"Adresa"_s);
    w.text(u"Ulica"_s, Fiskalizacija_PoslovniProstor_Ulica);
    w.textIfAny(u"KucniBroj"_s, Fiskalizacija_PoslovniProstor_KucniBroj);
    w.textIfAny(u"KucniBrojDodatak"_s, Fiskalizacija_PoslovniProstor_KucniBrojDodatak);
    w.textIfAny(u"BrojPoste"_s, Fiskalizacija_PoslovniProstor_BrojPoste);
    w.textIfAny(u"Naselje"_s, Fiskalizacija_PoslovniProstor_Naselje);
    w.textIfAny(u"Opcina"_s, Fiskalizacija_PoslovniProstor_Opcina);
    w.close();
    w.close();
    w.text(u"RadnoVrijeme"_s, Fiskalizacija_PoslovniProstor_RadnoVrijeme);
    w.text(u"DatumPocetkaPrimjene"_s, Fiskalizacija_PoslovniProstor_DatumPocetkaPrimjene);
    w.textIfAny(u"OznakaZatvaranja"_s, Fiskalizacija_PoslovniProstor_OznakaZatvaranja);
    w.textIfAny(u"SpecNamj"_s, Fiskalizacija_PoslovniProstor_SpecNamj);
    w.close();
    return w.finish();
}

QByteArray SyLibFiskalizacija::racunRequestXml(RacunKind kind)
{
    Fiskalizacija_Sys_Uuid = CisSigner::GenerirajUuid();
    const QString root = kind == RacunKind::Racun       ? u"RacunZahtjev"_s
                         : kind == RacunKind::Napojnica ? u"NapojnicaZahtjev"_s
                                                        : u"PromijeniNacPlacZahtjev"_s;
    FiscalRequestWriter w(root, true);
    w.header(Fiskalizacija_Sys_Uuid, m_context.clock());
    w.open(u"Racun"_s);
    w.text(u"Oib"_s, Fiskalizacija_Cert_Apl_SubjectName_Oib);
    w.text(u"USustPdv"_s, Fiskalizacija_Racun_USustPdv);
    w.text(u"DatVrijeme"_s,
           Fiskalizacija_Racun_Dat.toString(u"dd.MM.yyyy"_s) + u'T' + Fiskalizacija_Racun_Vrijeme);
    w.text(u"OznSlijed"_s, Fiskalizacija_Racun_OznSlijed);
    w.open(u"BrRac"_s);
    w.text(u"BrOznRac"_s, QString::number(Fiskalizacija_Racun_BrOznRac));
    w.text(u"OznPosPr"_s, Fiskalizacija_Racun_OznPosPr);
    w.text(u"OznNapUr"_s, Fiskalizacija_Racun_OznNapUr);
    w.close();
    writeTaxLines(w, u"Pdv"_s, Fiskalizacija_Racun_Pdv_Stopa, Fiskalizacija_Racun_Pdv_Osnovica,
                  Fiskalizacija_Racun_Pdv_Iznos);
    writeTaxLines(w, u"Pnp"_s, Fiskalizacija_Racun_Pnp_Stopa, Fiskalizacija_Racun_Pnp_Osnovica,
                  Fiskalizacija_Racun_Pnp_Iznos);
    if (!Fiskalizacija_Racun_OstaliPor_Naziv.isEmpty()) {
        const EArray &names = Fiskalizacija_Racun_OstaliPor_Naziv;
        w.open(u"OstaliPor"_s);
        for (int i = names.lowerBound(); i <= names.upperBound(); ++i) {
            w.open(u"Porez"_s);
            w.arrayText(u"Naziv"_s, names, i, nullptr);
            w.arrayText(u"Stopa"_s, Fiskalizacija_Racun_OstaliPor_Stopa, i, fiscalRateText);
            w.arrayText(u"Osnovica"_s, Fiskalizacija_Racun_OstaliPor_Osnovica, i, fiscalAmountText);
            w.arrayText(u"Iznos"_s, Fiskalizacija_Racun_OstaliPor_Iznos, i, fiscalAmountText);
            w.close();
        }
        w.close();
    }
    writeAmountIfAny(w, u"IznosOslobPdv"_s, Fiskalizacija_Racun_IznosOslobPdv);
    writeAmountIfAny(w, u"IznosMarza"_s, Fiskalizacija_Racun_IznosMarza);
    writeAmountIfAny(w, u"IznosNePodlOpor"_s, Fiskalizacija_Racun_IznosNePodlOpor);
    if (!Fiskalizacija_Racun_Naknade_NazivN.isEmpty()) {
        const EArray &names = Fiskalizacija_Racun_Naknade_NazivN;
        w.open(u"Naknade"_s);
        for (int i = names.lowerBound(); i <= names.upperBound(); ++i) {
            w.open(u"Naknada"_s);
            w.arrayText(u"NazivN"_s, names, i, nullptr);
            w.arrayText(u"IznosN"_s, Fiskalizacija_Racun_Naknade_IznosN, i, fiscalAmountText);
            w.close();
        }
        w.close();
    }
    w.text(u"IznosUkupno"_s, fiscalAmountText(Fiskalizacija_Racun_IznosUkupno.toDecimal()));
    w.text(u"NacinPlac"_s, Fiskalizacija_Racun_NacinPlac);
    w.text(u"OibOper"_s, Fiskalizacija_Racun_OibOper.isEmpty()
                             ? Fiskalizacija_Cert_Apl_SubjectName_Oib
                             : Fiskalizacija_Racun_OibOper);
    w.text(u"ZastKod"_s, Fiskalizacija_Racun_ZastKod);
    w.text(u"NakDost"_s, Fiskalizacija_Racun_NakDost ? u"true"_s : u"false"_s);
    if (kind == RacunKind::Napojnica) {
        w.open(u"Napojnica"_s);
        w.text(u"iznosNapojnice"_s,
               fiscalAmountText(Fiskalizacija_Napojnica_IznosNapojnice.toDecimal()));
        w.text(u"nacinPlacanjaNapojnice"_s, Fiskalizacija_Napojnica_NacinPlacanjaNapojnice);
        w.close();
    } else {
        w.textIfAny(u"ParagonBrRac"_s, Fiskalizacija_Racun_ParagonBrRac);
        w.textIfAny(u"SpecNamj"_s, Fiskalizacija_Racun_Specnamj);
        if (kind == RacunKind::Racun && Fiskalizacija_Racun_Dat.year() >= 2026)
            w.textIfAny(u"OibPrimateljaRacuna"_s, Fiskalizacija_Racun_OibPrimateljaRacuna);
        if (kind == RacunKind::PromijeniNacPlac)
            w.text(u"PromijenjeniNacinPlac"_s,
                   Fiskalizacija_PromijeniNacPlac_PromijenjeniNacinPlac);
    }
    w.close();
    return w.finish();
}

QByteArray SyLibFiskalizacija::racunZahtjevXml()
{
    return racunRequestXml(RacunKind::Racun);
}

QByteArray SyLibFiskalizacija::napojnicaZahtjevXml()
{
    return racunRequestXml(RacunKind::Napojnica);
}

QByteArray SyLibFiskalizacija::promijeniNacPlacZahtjevXml()
{
    return racunRequestXml(RacunKind::PromijeniNacPlac);
}

QByteArray SyLibFiskalizacija::echoZahtjev2Xml(const QString &text) const
{
    // Written out by hand: the echo element itself declares `tns` and `xsi`, which a stream
    // writer would have put on the enclosing Body. The caller's text is escaped all the same.
    const QString envelope =
        u"<?xml version='1.0' encoding='UTF-8'?>\r\n"
        u"<soapenv:Envelope xmlns:soapenv=\"%1\" xmlns:xsd=\"%2\" xmlns:xsi=\"%3\">\r\n"
        u"  <soapenv:Body>\r\n"
        u"    <tns:EchoRequest xmlns:tns=\"%4\" xmlns:xsi=\"%3\" xsi:schemaLocation=\"%5\">"
        u"%6</tns:EchoRequest>\r\n"
        u"  </soapenv:Body>\r\n"
        u"</soapenv:Envelope>"_s.arg(QString::fromUtf16(SoapEnvelopeNamespace), XsdNamespace,
                                     XsiNamespace, FiscalRequestWriter::ns(), EchoSchemaLocation,
                                     text.toHtmlEscaped());
    return envelope.toUtf8();
}

bool SyLibFiskalizacija::sendSigned(const QByteArray &request, const QString &name, bool invoice,
                                    const QString &schemaFile)
{
    m_httpStatus = 0;
    saveCopy(name + u"Zahtjev"_s, QString::fromUtf8(request));
    // A request the service's schema refuses is neither signed nor sent; what is wrong is said
    // in words. The premises request has no schema any longer and goes out as it is built.
    if (!schemaFile.isEmpty()) {
        if (const core::Status checked = checkFiscalRequest(request, schemaFile); !checked) {
            Fiskalizacija_Cis_HttpWebRequest_ResponseText.clear();
            Fiskalizacija_Cis_HttpWebRequest_Status.clear();
            Fiskalizacija_Cis_HttpWebRequest_StatusText = checked.failure().userText;
            return false;
        }
    }
    CisSigner signer(m_context.http);
    signer.CisUrl = Fiskalizacija_Cis_Url;
    const core::Result<QString> answer =
        Fiskalizacija_Cert_Apl_Store == 1
            ? signer.PosaljiSoapPorukuCertifikatDatoteka(request, Fiskalizacija_Cert_Apl_Filename,
                                                         Fiskalizacija_Cert_Apl_Filekey)
            : signer.PosaljiSoapPoruku(request, Fiskalizacija_Cert_Apl_Subject);
    const QString text = answer ? answer.value() : QString();
    m_httpStatus = answer ? signer.lastExchange().status : 0;
    saveCopy(name + u"Odgovor"_s, text);
    const QString answerName = name + u"Odgovor"_s;
    Fiskalizacija_Cis_HttpWebRequest_ResponseText = text;
    if (!answer) {
        // Why there is no answer, rather than what an earlier answer said.
        Fiskalizacija_Cis_HttpWebRequest_Status.clear();
        Fiskalizacija_Cis_HttpWebRequest_StatusText = answer.failure().userText;
        return false;
    }
    // An answer is one only when it is XML and its answer element gives a verdict: a JIR or a
    // message of the service, or its errors.
    const FiscalAnswer state =
        readFiscalAnswer(text, QString::fromUtf16(FiscalNamespace2012), answerName,
                         {verdictElement2012(name), u"Greske"_s});
    if (state != FiscalAnswer::Readable) {
        // The invoice went out and got no JIR: the one an earlier invoice left is not its own.
        if (invoice)
            Fiskalizacija_Racun_Jir.clear();
        Fiskalizacija_Cis_HttpWebRequest_Status.clear();
        Fiskalizacija_Cis_HttpWebRequest_StatusText = fiscalAnswerProblemText(state, m_httpStatus);
        return false;
    }
    if (invoice)
        Fiskalizacija_Racun_Jir = CisSigner::DohvatiJir(text);
    Fiskalizacija_Cis_HttpWebRequest_Status = CisSigner::DohvatiSifruGreske(text, answerName);
    Fiskalizacija_Cis_HttpWebRequest_StatusText = CisSigner::DohvatiPorukuGreske(text, answerName);
    return true;
}

bool SyLibFiskalizacija::Fiskalizacija_Cis_PoslovniProstorZahtjev()
{
    return sendSigned(poslovniProstorZahtjevXml(), u"PoslovniProstor"_s, false, QString());
}

bool SyLibFiskalizacija::Fiskalizacija_Cis_RacunZahtjev()
{
    const core::Result<QString> code = zastitniKod();
    if (!code) {
        // Never sent, so no answer: what an earlier invoice was told, the JIR it got and its
        // protective code must not pass for this one's; why is said as the other requests say
        // it.
        m_httpStatus = 0;
        Fiskalizacija_Racun_ZastKod.clear();
        Fiskalizacija_Racun_Jir.clear();
        Fiskalizacija_Cis_HttpWebRequest_ResponseText.clear();
        Fiskalizacija_Cis_HttpWebRequest_Status.clear();
        Fiskalizacija_Cis_HttpWebRequest_StatusText = code.failure().userText;
        return false;
    }
    Fiskalizacija_Racun_ZastKod = code.value();
    return sendSigned(racunZahtjevXml(), u"Racun"_s, true, FiscalSchema2012File);
}

bool SyLibFiskalizacija::Fiskalizacija_Cis_NapojnicaZahtjev()
{
    return sendSigned(napojnicaZahtjevXml(), u"Napojnica"_s, false, FiscalSchema2012File);
}

bool SyLibFiskalizacija::Fiskalizacija_Cis_PromijeniNacPlacZahtjev()
{
    return sendSigned(promijeniNacPlacZahtjevXml(), u"PromijeniNacPlac"_s, false,
                      FiscalSchema2012File);
}

bool SyLibFiskalizacija::Fiskalizacija_Cis_EchoZahtjev(const QString &text)
{
    CisSigner signer(m_context.http);
    signer.CisUrl = Fiskalizacija_Cis_Url;
    const core::Result<QString> answer = signer.PosaljiEcho(text);
    Fiskalizacija_Cis_HttpWebRequest_ResponseText = answer ? answer.value() : QString();
    if (!answer)
        return false;
    Fiskalizacija_Cis_HttpWebRequest_Status =
        CisSigner::DohvatiSifruGreske(answer.value(), u"EchoOdgovor"_s);
    Fiskalizacija_Cis_HttpWebRequest_StatusText =
        CisSigner::DohvatiPorukuGreske(answer.value(), u"EchoOdgovor"_s);
    return !answer.value().isEmpty();
}

bool SyLibFiskalizacija::Fiskalizacija_Cis_EchoZahtjev2(const QString &text)
{
    return Fiskalizacija_HttpWebRequest_SendSoapMessage(echoZahtjev2Xml(text));
}

QString SyLibFiskalizacija::Fiskalizacija_Cis_NapojnicaOdgovor(const QString &answer)
{
    return firstFiscalText(answer, u"SifraPoruke"_s);
}

QString SyLibFiskalizacija::Fiskalizacija_Cis_PromijeniNacPlacOdgovor(const QString &answer)
{
    return firstFiscalText(answer, u"SifraPoruke"_s);
}

QString SyLibFiskalizacija::Fiskalizacija_Cis_EchoOdgovor(const QString &answer)
{
    // The text of every node under the root, blank runs between elements left out.
    QXmlStreamReader reader(answer);
    QString text;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isCharacters() && !reader.isWhitespace())
            text += reader.text();
    }
    return reader.hasError() ? QString() : text.trimmed();
}

} // namespace zorvu::eservices
