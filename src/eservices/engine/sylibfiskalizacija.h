#pragma once

#include "fiscalcertificate.h"
#include "sylibedokument.h"

#include <common/engine/httpclient.h>
#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::eservices {

class CisSigner;

// What the client takes from its surroundings: the company connection (for `CERT`), the
// company folder (saved copies go to its TMP folder), the settings `DcfgFisCisPurl` and
// `ScfgFisCisSavexml`, the clock and the transport's limits.
struct FiskalizacijaContext
{
    core::SyLibClsDataBase *database = nullptr;
    QString companyPath;
    QString cisUrlSetting;
    int saveXml = 0;
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    common::HttpOptions http;
    // The open company's values; no database and no folder without process services.
    static FiskalizacijaContext current();
};

// The production endpoint of the 2012 fiscalization service.
inline constexpr char16_t FiskalizacijaProductionUrl[] =
    u"https://cis.porezna-uprava.hr:8449/FiskalizacijaService";

// Number and date texts of the fiscalization messages, with a point whatever the locale;
// halves round away from zero. Amount "-3.46", rate "5.00", quantity "2.000", unit price
// "1.500000", the 2012 message time "31.01.2024T14:05:09".
QString fiscalAmountText(const core::Decimal &value);
QString fiscalRateText(const core::Decimal &value);
QString fiscalQuantityText(const core::Decimal &value);
QString fiscalUnitPriceText(const core::Decimal &value);
QString fiscalMessageTime(const QDateTime &moment);
// A number of an array element (whole, floating, Money or decimal text); 0 otherwise.
core::Decimal fiscalNumber(const QVariant &value);

// The client of the tax administration's fiscalization service: one object for one piece of
// work. Construction sets every property to its default and reads the application certificate;
// the caller sets what a message needs, calls one operation and reads the answer properties.
// The PFX password is a secret: nothing logs it and no saved copy holds it.
class SyLibFiskalizacija
{
public:
    explicit SyLibFiskalizacija(FiskalizacijaContext context = FiskalizacijaContext::current());
    ~SyLibFiskalizacija();
    SyLibFiskalizacija(const SyLibFiskalizacija &) = delete;
    SyLibFiskalizacija &operator=(const SyLibFiskalizacija &) = delete;

    // Connection and last answer.
    std::int16_t Fiskalizacija_Cis_Fis = 1;
    QString Fiskalizacija_Cis_Url;
    QString Fiskalizacija_Cis_HttpWebRequest_ResponseText;
    QString Fiskalizacija_Cis_HttpWebRequest_Status;
    QString Fiskalizacija_Cis_HttpWebRequest_StatusText;

    // Application certificate, filled by Fiskalizacija_Cert_Read.
    std::int16_t Fiskalizacija_Cert_Apl_Store = 0;
    QString Fiskalizacija_Cert_Apl_Filename;
    QString Fiskalizacija_Cert_Apl_Filekey;
    QString Fiskalizacija_Cert_Apl_Subject;
    QString Fiskalizacija_Cert_Apl_SubjectName;
    QString Fiskalizacija_Cert_Apl_SubjectName_Oib;
    QString Fiskalizacija_Cert_Apl_Issuer;
    QString Fiskalizacija_Cert_Apl_IssuerName;
    QDateTime Fiskalizacija_Cert_Apl_ValidToDate;
    QString Fiskalizacija_Cert_Apl_PrivateKey_ContainerName;
    QString Fiskalizacija_Cert_Apl_PrivateKey_UniqueContainerName;
    QString Fiskalizacija_Cert_Apl_X509Certificate;
    QString Fiskalizacija_Cert_Apl_SerialNumber;
    std::shared_ptr<const FiscalCertificate> Fiskalizacija_Cert_Apl_Certificate;

    // Business premises.
    QString Fiskalizacija_PoslovniProstor_Oznaka;
    QString Fiskalizacija_PoslovniProstor_Ulica;
    QString Fiskalizacija_PoslovniProstor_KucniBroj;
    QString Fiskalizacija_PoslovniProstor_KucniBrojDodatak;
    QString Fiskalizacija_PoslovniProstor_BrojPoste;
    QString Fiskalizacija_PoslovniProstor_Naselje;
    QString Fiskalizacija_PoslovniProstor_Opcina;
    QString Fiskalizacija_PoslovniProstor_RadnoVrijeme;
    QString Fiskalizacija_PoslovniProstor_DatumPocetkaPrimjene;
    QString Fiskalizacija_PoslovniProstor_OznakaZatvaranja;
    QString Fiskalizacija_PoslovniProstor_SpecNamj;

    // Invoice. The number is a 64-bit whole number, written as plain digits.
    QString Fiskalizacija_Racun_USustPdv;
    QString Fiskalizacija_Racun_OznSlijed;
    QDate Fiskalizacija_Racun_Dat;
    QString Fiskalizacija_Racun_Vrijeme;
    std::int64_t Fiskalizacija_Racun_BrOznRac = 0;
    QString Fiskalizacija_Racun_OznPosPr;
    QString Fiskalizacija_Racun_OznNapUr;
    EArray Fiskalizacija_Racun_Pdv_Stopa;
    EArray Fiskalizacija_Racun_Pdv_Osnovica;
    EArray Fiskalizacija_Racun_Pdv_Iznos;
    EArray Fiskalizacija_Racun_Pnp_Stopa;
    EArray Fiskalizacija_Racun_Pnp_Osnovica;
    EArray Fiskalizacija_Racun_Pnp_Iznos;
    EArray Fiskalizacija_Racun_OstaliPor_Naziv;
    EArray Fiskalizacija_Racun_OstaliPor_Stopa;
    EArray Fiskalizacija_Racun_OstaliPor_Osnovica;
    EArray Fiskalizacija_Racun_OstaliPor_Iznos;
    core::Money Fiskalizacija_Racun_IznosOslobPdv;
    core::Money Fiskalizacija_Racun_IznosMarza;
    core::Money Fiskalizacija_Racun_IznosNePodlOpor;
    EArray Fiskalizacija_Racun_Naknade_NazivN;
    EArray Fiskalizacija_Racun_Naknade_IznosN;
    core::Money Fiskalizacija_Racun_IznosUkupno;
    QString Fiskalizacija_Racun_NacinPlac;
    QString Fiskalizacija_Racun_OibOper;
    QString Fiskalizacija_Racun_ZastKod;
    bool Fiskalizacija_Racun_NakDost = false;
    QString Fiskalizacija_Racun_ParagonBrRac;
    QString Fiskalizacija_Racun_Specnamj;
    QString Fiskalizacija_Racun_OibPrimateljaRacuna;
    QString Fiskalizacija_Racun_Jir;
    QString Fiskalizacija_PromijeniNacPlac_PromijenjeniNacinPlac;
    core::Money Fiskalizacija_Napojnica_IznosNapojnice;
    QString Fiskalizacija_Napojnica_NacinPlacanjaNapojnice;

    // E-fiscalization and e-reporting: five recordsets, new and unopened at construction; a
    // caller's recordset set here is shared, not copied.
    std::shared_ptr<core::Recordset> Fiskalizacija_eRacun_Zag;
    std::shared_ptr<core::Recordset> Fiskalizacija_eRacun_Pdv;
    std::shared_ptr<core::Recordset> Fiskalizacija_eRacun_Poz;
    std::shared_ptr<core::Recordset> Fiskalizacija_eIzv_Naplata;
    std::shared_ptr<core::Recordset> Fiskalizacija_eIzv_Odbijanje;

    // The identifier of the last message built.
    QString Fiskalizacija_Sys_Uuid;
    // The HTTP status of the last signed request's answer; 0 when none came.
    int lastHttpStatus() const { return m_httpStatus; }

    // Reads the first `CERT` row's set chosen by Fiskalizacija_Cis_Fis (1 `CERT_FPC_`, 2
    // `CERT_FPC20_`, other: an empty set) and, with STORE 1, loads its PFX file. True when a
    // certificate with its private key was loaded. Any error (no table, a Null STORE or
    // VALIDTODATE, a wrong password) gives false with properties and certificate unchanged.
    bool Fiskalizacija_Cert_Read();
    // Posts the document to Fiskalizacija_Cis_Url as "text/xml" with no SOAPAction header and
    // keeps status, reason and answer. An HTTP error status is an answer (true); no answer
    // gives false and three empty texts.
    bool Fiskalizacija_HttpWebRequest_SendSoapMessage(const QByteArray &document);
    // The protective code of the invoice in the properties ("" on any failure); the property
    // Fiskalizacija_Racun_ZastKod stays as it is.
    QString Fiskalizacija_ZastitniKodIzracunaj();
    // The six inputs of the protective code joined, as they are signed.
    QString zastitniKodUlaz() const;
    // Signing happens as each request is sent; this one does nothing and answers true.
    static bool Fiskalizacija_DigitalSignature(const QByteArray &document);
    // The text passed through UTF-8 and back.
    static QString Fiskalizacija_Utf8(const QString &text);

    // The 2012 messages. Each builds its request, checks it against the shipped schema (the
    // premises request, which the current schema no longer has, excepted), signs it and sends
    // it. False when it could not be signed (nothing is sent) or no answer came; false too, with
    // StatusText saying why in Croatian, when the schema refuses it (nothing is signed or sent;
    // each failing element is named) or when the answer is not XML or gives no verdict (no
    // answer element with a JIR, a message or errors; the invoice's JIR is then empty). An
    // invoice whose certificate gives no protective code is not sent either: StatusText says
    // why, and the protective code, JIR and status an earlier invoice left are cleared.
    bool Fiskalizacija_Cis_PoslovniProstorZahtjev();
    bool Fiskalizacija_Cis_RacunZahtjev();
    bool Fiskalizacija_Cis_NapojnicaZahtjev();
    bool Fiskalizacija_Cis_PromijeniNacPlacZahtjev();
    bool Fiskalizacija_Cis_EchoZahtjev(const QString &text);
    bool Fiskalizacija_Cis_EchoZahtjev2(const QString &text);
    // Answer readers: the first tns:SifraPoruke, or the echoed text; "" when absent or not XML.
    static QString Fiskalizacija_Cis_NapojnicaOdgovor(const QString &answer);
    static QString Fiskalizacija_Cis_PromijeniNacPlacOdgovor(const QString &answer);
    static QString Fiskalizacija_Cis_EchoOdgovor(const QString &answer);

    // The request texts as they are signed (the header takes a fresh identifier each time).
    QByteArray poslovniProstorZahtjevXml();
    QByteArray racunZahtjevXml();
    QByteArray napojnicaZahtjevXml();
    QByteArray promijeniNacPlacZahtjevXml();
    QByteArray echoZahtjev2Xml(const QString &text) const;

    // The e-fiscalization and e-reporting requests of 2024, from the five recordsets above.
    // Each builds its envelope, checks its request against the shipped schema, signs it with
    // the PFX file of the certificate properties and posts it (no SOAPAction). True only with
    // HTTP 200 and an answer that says whether the request was taken. False, with StatusText
    // saying why in Croatian, when a required column is Null or the schema refuses the request
    // (neither signed nor sent; the column or element is named) or when the answer is not XML or
    // has no status; false as well when signing failed (nothing is sent), no answer came, or the
    // status was not 200 (Status and StatusText then hold the HTTP status and its reason). With
    // a readable answer, Status and StatusText hold the code and description of the service's
    // error, "" when it names none; an answer that does not accept the request is a failure,
    // StatusText "Zahtjev nije prihvaćen." followed by the error's record and description when
    // it names one. A payment or rejection report of more than 100 rows is refused before it
    // is built.
    // Optional columns: `PDV_RAZLOGOSLOBODENJA` and `PDV_TEKSTRAZLOGAOSLOBODENJA` (the exemption
    // reason and its text of a VAT row: both required on a reverse-charge row "AE", each
    // requiring the other, neither allowed on a standard-rate row "S"; a row that breaks this
    // refuses the request, naming its row and column), `ZAG_PRETHODNIERACUN_BROJDOKUMENTA` with
    // `ZAG_PRETHODNIERACUN_DATUMIZDAVANJA` (the invoice a credit note refers to) and
    // `ZAG_IZDAVATELJ_OIBOPERATERA` (the operator's OIB; without it Fiskalizacija_Racun_OibOper,
    // else the issuer's number).
    bool Fiskalizacija_Cis_EvidentirajERacunZahtjev();
    bool Fiskalizacija_Cis_EvidentirajIsporukuZaKojuNijeIzdanERacunZahtjev();
    bool Fiskalizacija_Cis_EvidentirajNaplatuZahtjev();
    bool Fiskalizacija_Cis_EvidentirajOdbijanjeZahtjev();
    // Readers of the answers: four texts, the answer's sending time, the request identifier,
    // whether it was accepted and the whole text of the error, each from the first element of
    // that local name inside the answer element, whatever its prefix; "" for a missing one,
    // four "" when the answer is not XML. The service answers a rejection report as it answers
    // the others, so its reader gives the same four texts.
    static QStringList Fiskalizacija_Cis_EvidentirajERacunOdgovor(const QString &answer);
    static QStringList Fiskalizacija_Cis_EvidentirajNaplatuOdgovor(const QString &answer);
    static QStringList
    Fiskalizacija_Cis_EvidentirajIsporukuZaKojuNijeIzdanERacunOdgovor(const QString &answer);
    static QStringList Fiskalizacija_Cis_EvidentirajOdbijanjeOdgovor(const QString &answer);

    // The 2024 envelopes as they are signed; each takes a fresh identifier. A Null (or empty
    // text) in an optional column leaves its element out; one in a required column refuses the
    // request, naming the first such column (and its row).
    core::Result<QByteArray> eRacunZahtjevXml();
    core::Result<QByteArray> isporukaZahtjevXml();
    core::Result<QByteArray> naplataZahtjevXml();
    core::Result<QByteArray> odbijanjeZahtjevXml();

private:
    // A column of an e-reporting row: its element, its column and how its value is written.
    enum class ReportValue { Text, Date, Amount };
    struct ReportColumn
    {
        const char16_t *element;
        const char16_t *column;
        ReportValue value;
    };
    core::Result<QByteArray> reportXml(const QString &root, const QString &group,
                                       core::Recordset &rows,
                                       std::span<const ReportColumn> columns);
    bool sendSigned2024(const core::Result<QByteArray> &built, const QString &requestName,
                        const QString &schemaFile);
    enum class RacunKind { Racun, Napojnica, PromijeniNacPlac };
    QByteArray racunRequestXml(RacunKind kind);
    bool sendSigned(const QByteArray &request, const QString &name, bool invoice,
                    const QString &schemaFile);
    void saveCopy(const QString &name, const QString &text) const;
    // The six inputs of the protective code, in their order.
    QStringList zastitniKodUlazi() const;
    // The protective code, or why the certificate could not give it.
    core::Result<QString> zastitniKod() const;

    FiskalizacijaContext m_context;
    int m_httpStatus = 0;
};

} // namespace zorvu::eservices
