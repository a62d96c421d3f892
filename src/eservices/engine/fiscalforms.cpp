/*
 * Carries the rules of two fiscal forms, free of any window: the CIS connection test and the
 * business-premises request. The connection test draws on a web request, the CERT table and the
 * company settings. For the premises, a PremisesRecord is validated, copied into the client's
 * properties and, after a successful send, written to SFPP. The functions keep no state of their
 * own; the client carries the request and its answer, so premisesSendSucceeded and
 * premisesSendMessage mean something only after the caller's send.
 */
#include "fiscalforms.h"

#include "sylibfiskalizacija.h"

#include <core/engine/appservices.h>
#include <core/engine/companysettings.h>
#include <core/engine/recordset.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

#include <schema/engine/tableregistry.h>

#include <QHash>
#include <QSqlError>

namespace zorvu::eservices {

using namespace Qt::Literals::StringLiterals;

bool internetTestPasses(const QString &url, const common::HttpOptions &options)
{
    common::HttpRequest request;
    request.url = url;
    const core::Result<common::HttpResponse> answer = common::SendHttpRequest(request, options);
    // A 500 or 403 still proves that the network path works, so only 404 counts against an answer.
    // Testing the result first keeps value() from being read off a failed request.
    return answer && answer.value().status != 404;
}

CertificateTest applicationCertificateTest(core::SyLibClsDataBase *db, std::int16_t mode)
{
    // The prefix picks one of two parallel column sets in the same row: SUBJECT becomes
    // CERT_FPC_SUBJECT in mode 1 and CERT_FPC20_SUBJECT in mode 2. Any other mode leaves it empty
    // and ends the test before the database is touched.
    const QString prefix = mode == 1 ? u"CERT_FPC_"_s : mode == 2 ? u"CERT_FPC20_"_s : QString();
    if (!db || prefix.isEmpty())
        return {};
    core::Recordset rs;
    if (!rs.open(*db, u"SELECT * FROM CERT"_s) || rs.recordCount() < 1 || !rs.moveFirst())
        return {};
    // SUBJECT decides the test while SUBJECTNAME is what gets shown, so a passed test can still
    // carry an empty holder.
    if (rs.value(prefix + u"HASPRIVATEKEY"_s).toInt() != 1 ||
        rs.text(prefix + u"SUBJECT"_s).trimmed().isEmpty())
        return {};
    // A missing date turns into an empty text here and does not fail the test.
    return {true, rs.text(prefix + u"SUBJECTNAME"_s), rs.text(prefix + u"SUBJECTNAME_OIB"_s),
            rs.value(prefix + u"VALIDTODATE"_s).toDate().toString(u"dd.MM.yyyy"_s)};
}

QString echoServiceUrl(std::int16_t mode, const QString &clientUrl)
{
    if (mode == 1 || mode == 2) {
        // The settings hang on the application services, so their existence is confirmed before
        // app() is called.
        if (!core::AppServices::exists())
            return QString();
        const core::CompanySettings &settings = core::app().settings;
        return mode == 1 ? settings.DcfgFisCisPurl : settings.DcfgFisCis20Purl;
    }
    return clientUrl;
}

QString elapsedText(qint64 milliseconds)
{
    // A negative span, as after the clock was set back, counts as zero.
    const qint64 ms = milliseconds < 0 ? 0 : milliseconds;
    // 3723045 ms gives 01:02:03:045. The hours have no modulo, so a span of 100 hours or more
    // widens the first part instead of wrapping.
    return u"%1:%2:%3:%4"_s.arg(ms / 3600000, 2, 10, QChar(u'0'))
        .arg(ms / 60000 % 60, 2, 10, QChar(u'0'))
        .arg(ms / 1000 % 60, 2, 10, QChar(u'0'))
        .arg(ms % 1000, 3, 10, QChar(u'0'));
}

int premisesTextWidth(const QString &control)
{
    // The same widths stand as numbers in writePremisesLog; a change here needs the same change
    // there, or the row would hold another text than the form shows.
    static const QHash<QString, int> widths{
        {u"tdbt_work_ulica"_s, 100},          {u"tdbt_work_kucnibroj"_s, 4},
        {u"tdbt_work_kucnibrojdodatak"_s, 4}, {u"tdbt_work_brojposte"_s, 5},
        {u"tdbt_work_naselje"_s, 35},         {u"tdbt_work_opcina"_s, 35},
        {u"tdbt_work_radnovrijeme"_s, 200},
    };
    return widths.value(control, 0);
}

QString premisesSpecialPurpose(int distributorKind, const QString &makerOib)
{
    return distributorKind == 1 ? makerOib.trimmed() : QString();
}

core::Validation validatePremisesRequest(const PremisesRecord &record,
                                         const QString &certificateSubject,
                                         const QString &loadedSubject,
                                         const QString &certificateOib)
{
    // The first empty field ends the check, so one call reports one problem even when several
    // fields are missing.
    if (record.oznaka.isEmpty())
        return core::FieldProblem{u"tdbt_work_oznaka"_s,
                                  u"Oznaka (naziv) poslovnog prostora mora biti unešeno!"_s};
    if (record.radnoVrijeme.isEmpty())
        return core::FieldProblem{u"tdbt_work_radnovrijeme"_s,
                                  u"Radno vrijeme poslovnog prostora mora biti unešeno!"_s};
    if (record.datumPocetkaPrimjene.isEmpty())
        return core::FieldProblem{u"tdbt_work_datumpocetkaprimjene"_s,
                                  u"Datum početka primjene mora biti unešen!"_s};
    // One empty text of the three is enough to stop the send. They share a control and a message
    // because the remedy is the same: the certificate entry in the company data.
    if (certificateSubject.isEmpty() || loadedSubject.isEmpty() || certificateOib.isEmpty())
        return core::FieldProblem{u"tdbt_cert_subjectname"_s,
                                  u"Fiskalizacija - Aplikacijski certifikat nije pronađen "
                                  u"(Menu->Matični podaci->Podaci o firmi->Digitalni "
                                  u"certifikati)."_s};
    return std::nullopt;
}

void setPremisesProperties(SyLibFiskalizacija &client, const PremisesRecord &record)
{
    // All eleven are assigned, empty ones too, so that nothing of previously sent premises stays
    // in the client. The texts go over as they are; cutting them is up to whoever fills the
    // record.
    client.Fiskalizacija_PoslovniProstor_Oznaka = record.oznaka;
    client.Fiskalizacija_PoslovniProstor_Ulica = record.ulica;
    client.Fiskalizacija_PoslovniProstor_KucniBroj = record.kucniBroj;
    client.Fiskalizacija_PoslovniProstor_KucniBrojDodatak = record.kucniBrojDodatak;
    client.Fiskalizacija_PoslovniProstor_BrojPoste = record.brojPoste;
    client.Fiskalizacija_PoslovniProstor_Naselje = record.naselje;
    client.Fiskalizacija_PoslovniProstor_Opcina = record.opcina;
    client.Fiskalizacija_PoslovniProstor_RadnoVrijeme = record.radnoVrijeme;
    client.Fiskalizacija_PoslovniProstor_DatumPocetkaPrimjene = record.datumPocetkaPrimjene;
    client.Fiskalizacija_PoslovniProstor_OznakaZatvaranja = record.oznakaZatvaranja;
    client.Fiskalizacija_PoslovniProstor_SpecNamj = record.specNamj;
}

bool premisesSendSucceeded(const SyLibFiskalizacija &client, bool answered)
{
    // The client's Status text is the service's error code, not the HTTP status, hence the
    // separate lastHttpStatus. A 200 with an empty body or with a code in that text is still a
    // failure.
    return answered && client.lastHttpStatus() == 200 &&
           !client.Fiskalizacija_Cis_HttpWebRequest_ResponseText.isEmpty() &&
           client.Fiskalizacija_Cis_HttpWebRequest_Status.isEmpty();
}

QString premisesSendMessage(const SyLibFiskalizacija &client)
{
    const QString message = client.Fiskalizacija_Cis_HttpWebRequest_StatusText.trimmed();
    if (!message.isEmpty())
        return message;
    const int status = client.lastHttpStatus();
    // Status 0 stands for no answer. An empty result is therefore no proof of success: a 200
    // without a message gives one as well.
    return status != 0 && status != 200 ? u"HTTP "_s + QString::number(status) : QString();
}

bool ensureFiscalPremisesTables(core::SyLibClsDataBase &db)
{
    // The loop stops at the first table that cannot be had; those after it are not tried.
    for (const char16_t *code : {u"TABLE104", u"TABLE165", u"TABLE006"})
        if (!schema::TableByCode(db, QString::fromUtf16(code), QString()))
            return false;
    return true;
}

core::Status writePremisesLog(core::SyLibClsDataBase &db, const QString &unit,
                              const PremisesRecord &record, const QDateTime &sentAt)
{
    const auto cut = [](const QString &text, int width) { return core::boundKey(text, width); };
    core::SqlStatement insert(db);
    // Columns, question marks and the values bound below correspond by position, fourteen of each;
    // a new column needs its place in all three.
    if (!insert.prepare(u"INSERT INTO SFPP (SFPP_PJED_SIF, SFPP_DATUMSLANJA, SFPP_VRIJEMESLANJA, "
                        u"SFPP_OZNAKA, SFPP_ULICA, SFPP_KUCNIBROJ, SFPP_KUCNIBROJDODATAK, "
                        u"SFPP_BROJPOSTE, SFPP_NASELJE, SFPP_OPCINA, SFPP_RADNOVRIJEME, "
                        u"SFPP_DATUMPOCETKAPRIMJENE, SFPP_OZNAKAZATVARANJA, SFPP_SPECNAMJ) "
                        u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s))
        return core::Failure{u"Zapis o poslovnom prostoru nije spremljen."_s,
                             insert.lastError().text()};
    // The moment of sending is split into two texts: 5 March 2024 at 14:07:09 is stored as
    // 20240305 and 140709.
    for (const QString &value :
         {cut(unit, 4), sentAt.toString(u"yyyyMMdd"_s), sentAt.toString(u"HHmmss"_s),
          cut(record.oznaka, 6), cut(record.ulica, 100), cut(record.kucniBroj, 4),
          cut(record.kucniBrojDodatak, 4), cut(record.brojPoste, 5), cut(record.naselje, 35),
          cut(record.opcina, 35), cut(record.radnoVrijeme, 200),
          cut(record.datumPocetkaPrimjene, 10), cut(record.oznakaZatvaranja, 1),
          cut(record.specNamj, 20)})
        insert.addBindValue(value);
    // As with a failed prepare, the user's message stays general and the driver's own text travels
    // as the detail.
    if (!insert.exec())
        return core::Failure{u"Zapis o poslovnom prostoru nije spremljen."_s,
                             insert.lastError().text()};
    return core::Status::success();
}

} // namespace zorvu::eservices
