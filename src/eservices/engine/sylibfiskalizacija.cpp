/*
 * Gathers what a fiscal message needs, computes the invoice's protective code and exchanges
 * messages with the configured address. A context carries the database, address, clock and HTTP
 * options into the object, whose constructor sets defaults and then reads the certificate columns.
 * The properties are the shared state: the code is built from the certificate's OIB and the
 * invoice properties, so these must be set before it is asked for. Sending overwrites the three
 * response properties, and the text helpers above the class give numbers and times their message
 * form.
 */
#include "sylibfiskalizacija.h"

#include "cissigner.h"
#include "fiscaltransport.h"

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/textfiles.h>

#include <QDir>
#include <QXmlStreamReader>

namespace zorvu::eservices {

using namespace Qt::Literals::StringLiterals;

namespace {

QString fiscalPlaces(const core::Decimal &value, int places)
{
    // Halves go away from zero, so at two places 2.345 becomes 2.35 and -2.345 becomes -2.35.
    // Rounding comes first, so that setting the scale has no further digits to deal with.
    return value.rounded(places, core::Rounding::HalfAwayFromZero).withScale(places).toString();
}

// The text columns of a certificate set and the properties they fill. The file name and
// its password come first: the reading loads the file by them.
struct CertificateColumn
{
    // Joined to the prefix of the chosen mode: FILENAME after CERT_FPC_ names the column
    // CERT_FPC_FILENAME.
    const char16_t *suffix;
    QString SyLibFiskalizacija::*property;
};
// Fiskalizacija_Cert_Read sizes its list from this table and walks it by index, so a new row needs
// no change there, but it must come after the first two, which are read as texts[0] and texts[1].
const CertificateColumn CertificateColumns[] = {
    {u"FILENAME", &SyLibFiskalizacija::Fiskalizacija_Cert_Apl_Filename},
    {u"FILEKEY", &SyLibFiskalizacija::Fiskalizacija_Cert_Apl_Filekey},
    {u"SUBJECT", &SyLibFiskalizacija::Fiskalizacija_Cert_Apl_Subject},
    {u"SUBJECTNAME", &SyLibFiskalizacija::Fiskalizacija_Cert_Apl_SubjectName},
    {u"SUBJECTNAME_OIB", &SyLibFiskalizacija::Fiskalizacija_Cert_Apl_SubjectName_Oib},
    {u"ISSUER", &SyLibFiskalizacija::Fiskalizacija_Cert_Apl_Issuer},
    {u"ISSUERNAME", &SyLibFiskalizacija::Fiskalizacija_Cert_Apl_IssuerName},
    {u"PRIVATEKEY_CONTAINERNAME",
     &SyLibFiskalizacija::Fiskalizacija_Cert_Apl_PrivateKey_ContainerName},
    {u"PRIVATEKEY_UNIQUECONTAINERNAME",
     &SyLibFiskalizacija::Fiskalizacija_Cert_Apl_PrivateKey_UniqueContainerName},
    {u"X509CERTIFICATE", &SyLibFiskalizacija::Fiskalizacija_Cert_Apl_X509Certificate},
    {u"SERIALNUMBER", &SyLibFiskalizacija::Fiskalizacija_Cert_Apl_SerialNumber},
};

} // namespace

QString fiscalAmountText(const core::Decimal &value)
{
    return fiscalPlaces(value, 2);
}

QString fiscalRateText(const core::Decimal &value)
{
    return fiscalPlaces(value, 2);
}

QString fiscalQuantityText(const core::Decimal &value)
{
    return fiscalPlaces(value, 3);
}

QString fiscalUnitPriceText(const core::Decimal &value)
{
    return fiscalPlaces(value, 6);
}

QString fiscalMessageTime(const QDateTime &moment)
{
    // The quoted T is a literal letter. The moment's own clock time is written without a zone
    // offset, as in 05.03.2025T09:07:00.
    return moment.toString(u"dd.MM.yyyy'T'HH:mm:ss"_s);
}

core::Decimal fiscalNumber(const QVariant &value)
{
    // Money and Decimal are compared by metatype because their type ids are given at run time and
    // cannot be case labels in the switch below.
    if (value.metaType() == QMetaType::fromType<core::Money>())
        return value.value<core::Money>().toDecimal();
    if (value.metaType() == QMetaType::fromType<core::Decimal>())
        return value.value<core::Decimal>();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
        return core::Decimal::fromInt(value.toLongLong());
    case QMetaType::Float:
        // A float is converted as a float: widened to double first, 0.1 would carry the digits
        // 0.10000000149.
        return core::Decimal::fromFloatShortest(value.toFloat());
    case QMetaType::Double:
        return core::Decimal::fromDoubleShortest(value.toDouble());
    case QMetaType::QString:
        // Text that does not parse gives the same default number as a null, so a caller that must
        // tell them apart has to check the text beforehand.
        return core::Decimal::parse(value.toString().trimmed()).value_or(core::Decimal());
    default:
        return core::Decimal();
    }
}

FiskalizacijaContext FiskalizacijaContext::current()
{
    FiskalizacijaContext context;
    // Taken before the services check, so a context made without process services still has its
    // HTTP options.
    context.http = fiscalHttpOptions();
    if (!core::AppServices::exists())
        return context;
    core::AppServices &services = core::app();
    // The context only borrows this pointer, so the company database must outlive every object
    // built from the context.
    context.database = services.CompanyDatabase.get();
    // Without an open company the path stays unset, and saveCopy writes nothing for an empty path.
    if (services.CurrentCompany)
        context.companyPath = services.CurrentCompany->CompanyPath;
    context.cisUrlSetting = services.settings.DcfgFisCisPurl;
    context.saveXml = services.settings.ScfgFisCisSavexml;
    return context;
}

SyLibFiskalizacija::SyLibFiskalizacija(FiskalizacijaContext context)
    : m_context(std::move(context))
{
    // An empty setting means the production address, so an installation that is to send elsewhere
    // must have the setting filled.
    Fiskalizacija_Cis_Url = m_context.cisUrlSetting.isEmpty()
                                ? QString::fromUtf16(FiskalizacijaProductionUrl)
                                : m_context.cisUrlSetting;
    // The clock is read once so that date and time belong to the same moment; two reads around
    // midnight could pair one day with the other day's time.
    const QDateTime now = m_context.clock();
    Fiskalizacija_Racun_Dat = now.date();
    Fiskalizacija_Racun_Vrijeme = now.time().toString(u"HH:mm:ss"_s);
    // An empty certificate object keeps this pointer from being null until the read at the end of
    // the constructor loads a real one.
    Fiskalizacija_Cert_Apl_Certificate = std::make_shared<const FiscalCertificate>();
    Fiskalizacija_eRacun_Zag = std::make_shared<core::Recordset>();
    Fiskalizacija_eRacun_Pdv = std::make_shared<core::Recordset>();
    Fiskalizacija_eRacun_Poz = std::make_shared<core::Recordset>();
    Fiskalizacija_eIzv_Naplata = std::make_shared<core::Recordset>();
    Fiskalizacija_eIzv_Odbijanje = std::make_shared<core::Recordset>();
    (void)Fiskalizacija_Cert_Read();
}

SyLibFiskalizacija::~SyLibFiskalizacija() = default;

// Collects everything in locals and assigns the properties only after the last step that can fail,
// so a missing database, a failed query, a null column or an unreadable PFX file leaves them as
// they were. The answer is true only when a certificate was loaded from a file.
bool SyLibFiskalizacija::Fiskalizacija_Cert_Read()
{
    if (!m_context.database)
        return false;
    core::Recordset rs;
    if (!rs.open(*m_context.database, u"SELECT * FROM CERT"_s))
        return false;
    std::int16_t store = 0;
    QDateTime validTo;
    QStringList texts(qsizetype(std::size(CertificateColumns)));
    if (rs.recordCount() > 0 && rs.moveFirst()) {
        // The mode picks the column set: with 2 the store comes from CERT_FPC20_STORE. Any other
        // mode than 1 or 2 reads no columns and ends with store 0 and empty texts. After a change
        // of mode this method must run again, since the properties keep the earlier set.
        const QString prefix = Fiskalizacija_Cis_Fis == 1   ? u"CERT_FPC_"_s
                               : Fiskalizacija_Cis_Fis == 2 ? u"CERT_FPC20_"_s
                                                            : QString();
        if (!prefix.isEmpty()) {
            const QVariant storeValue = rs.value(prefix + u"STORE"_s);
            const QVariant validToValue = rs.value(prefix + u"VALIDTODATE"_s);
            // Store and expiry are required, while a null text column simply becomes an empty
            // text.
            if (storeValue.isNull() || validToValue.isNull())
                return false;
            store = std::int16_t(storeValue.toInt());
            validTo = validToValue.toDateTime();
            for (qsizetype i = 0; i < texts.size(); ++i)
                texts[i] =
                    rs.value(prefix + QString::fromUtf16(CertificateColumns[i].suffix)).toString();
        }
    }
    // This system has no personal certificate store: only a PFX file gives a certificate.
    std::shared_ptr<const FiscalCertificate> loaded;
    if (store == 1) {
        auto certificate = FiscalCertificate::fromPkcs12File(texts[0], texts[1]);
        if (!certificate)
            return false;
        loaded = certificate.value();
    }
    Fiskalizacija_Cert_Apl_Store = store;
    Fiskalizacija_Cert_Apl_ValidToDate = validTo;
    for (qsizetype i = 0; i < texts.size(); ++i)
        this->*CertificateColumns[i].property = texts[i];
    // The columns are already assigned here although the answer is false: with a store other than
    // 1, zastitniKod still needs the subject to name the certificate.
    if (!loaded)
        return false;
    Fiskalizacija_Cert_Apl_Certificate = loaded;
    return true;
}

bool SyLibFiskalizacija::Fiskalizacija_HttpWebRequest_SendSoapMessage(const QByteArray &document)
{
    // Cleared before sending, so that after a failure no caller takes the previous message's
    // response for this one's.
    Fiskalizacija_Cis_HttpWebRequest_ResponseText.clear();
    Fiskalizacija_Cis_HttpWebRequest_Status.clear();
    Fiskalizacija_Cis_HttpWebRequest_StatusText.clear();
    const core::Result<SoapExchange> exchange =
        PostSoapMessage(Fiskalizacija_Cis_Url, document, QString(), m_context.http);
    if (!exchange)
        return false;
    Fiskalizacija_Cis_HttpWebRequest_ResponseText = exchange.value().body;
    Fiskalizacija_Cis_HttpWebRequest_Status = QString::number(exchange.value().status);
    Fiskalizacija_Cis_HttpWebRequest_StatusText = exchange.value().statusText.trimmed();
    // True says only that an exchange took place. The HTTP status is not judged here; the caller
    // has to look at the status property.
    return true;
}

QStringList SyLibFiskalizacija::zastitniKodUlazi() const
{
    // zastitniKod hands these to the signer by position, so their order must not change. The date
    // and time form one element, and the amount has two decimals.
    return {Fiskalizacija_Cert_Apl_SubjectName_Oib,
            Fiskalizacija_Racun_Dat.toString(u"dd.MM.yyyy"_s) + u' ' + Fiskalizacija_Racun_Vrijeme,
            QString::number(Fiskalizacija_Racun_BrOznRac),
            Fiskalizacija_Racun_OznPosPr,
            Fiskalizacija_Racun_OznNapUr,
            fiscalAmountText(Fiskalizacija_Racun_IznosUkupno.toDecimal())};
}

QString SyLibFiskalizacija::zastitniKodUlaz() const
{
    // There is no separator: after the OIB, 05.03.2025 09:07:00, number 12, P1, 1 and 125.50 join
    // to "05.03.2025 09:07:0012P11125.50".
    return zastitniKodUlazi().join(QString());
}

QString SyLibFiskalizacija::Fiskalizacija_ZastitniKodIzracunaj()
{
    // A failure becomes an empty text here; a caller that needs the reason calls zastitniKod
    // instead.
    const core::Result<QString> code = zastitniKod();
    return code ? code.value() : QString();
}

core::Result<QString> SyLibFiskalizacija::zastitniKod() const
{
    const CisSigner signer(m_context.http);
    const QStringList in = zastitniKodUlazi();
    // Store 1 signs with the PFX file and its password, any other store with the certificate named
    // by its subject. Both branches pass the same six inputs.
    return Fiskalizacija_Cert_Apl_Store == 1
               ? signer.ZastitniKodIzracunCertifikatDatoteka(Fiskalizacija_Cert_Apl_Filename,
                                                             Fiskalizacija_Cert_Apl_Filekey, in[0],
                                                             in[1], in[2], in[3], in[4], in[5])
               : signer.ZastitniKodIzracun(Fiskalizacija_Cert_Apl_Subject, in[0], in[1], in[2],
                                           in[3], in[4], in[5]);
}

bool SyLibFiskalizacija::Fiskalizacija_DigitalSignature(const QByteArray &)
{
    return true;
}

QString SyLibFiskalizacija::Fiskalizacija_Utf8(const QString &text)
{
    return QString::fromUtf8(text.toUtf8());
}

void SyLibFiskalizacija::saveCopy(const QString &name, const QString &text) const
{
    if (m_context.saveXml != 1 || m_context.companyPath.isEmpty() || text.isEmpty())
        return;
    // Only a well-formed text is a copy of a message.
    QXmlStreamReader reader(text);
    // Errors show only once the parser reaches them, so the whole text is read; atEnd also turns
    // true on an error, which ends the loop.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        return;
    const QDir folder(m_context.companyPath);
    if (!folder.mkpath(u"TMP"_s))
        return;
    // The name gets the current time to the second, so X saved at 09:07:00 on 5 March 2025 goes to
    // TMP/X20250305090700.xml.
    const QString file = folder.filePath(
        u"TMP/"_s + name + m_context.clock().toString(u"yyyyMMddHHmmss"_s) + u".xml"_s);
    // A copy that cannot be saved is only a copy lost.
    (void)core::writeFileAtomically(file, text.toUtf8(), core::FileAccess::OwnerOnly);
}

} // namespace zorvu::eservices
