/*
 * Asks an e-invoice intermediary about a partner over HTTP and turns the answer into text lines.
 * LoadIntermediarySettings fills the holder, the shared state of the later steps; amsCheckRequest
 * or subjectInformationRequest picks the request for the provider; checkIntermediaryRequest
 * reports the first missing setting; runIntermediaryRequest builds, sends and reads. The holder
 * must have been loaded for the provider the request belongs to, because a request reads only that
 * provider's properties.
 */
#include "intermediarylookup.h"

#include <common/engine/sy_json.h>
#include <common/engine/textconversion.h>

#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>

#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace zorvu::partners {

using namespace Qt::Literals::StringLiterals;

namespace {

// Starts with a line break so that the menu path stands on its own line below the message it is
// appended to.
const QString MenuPathLine = u"\r\n(Menu->Matični podaci->Podaci o firmi->e-Račun)"_s;
const QString MojeRacunSoftwareId = u"Tervok-001"_s;

// The SCFG rows whose key starts with `prefix`, as key and value; empty when they cannot be
// read (the settings then count as missing).
QList<std::pair<QString, QString>> scfgRowsOf(core::SyLibClsDataBase &db, const QString &prefix)
{
    QList<std::pair<QString, QString>> rows;
    core::Recordset set;
    // The compared length is taken from the prefix itself, so both sides are equally long:
    // FIRMAMOJERACUN has 14 characters, and FIRMAMOJERACUNURL cut to 14 matches it. The dialect
    // supplies the SQL for the cut.
    const QString statement = u"SELECT SCFG_SIFRA, SCFG_VALUE FROM SCFG WHERE "_s +
                              db.dialect().left(u"SCFG_SIFRA"_s, int(prefix.size())) + u" = ?"_s;
    if (!set.open(db, statement, {prefix}))
        return rows;
    for (bool more = set.moveFirst(); more && !set.isEOF(); more = set.moveNext())
        rows.append({set.text(u"SCFG_SIFRA"_s), set.text(u"SCFG_VALUE"_s)});
    return rows;
}

// A JSON body of text members in the given order, written compactly.
QByteArray jsonBody(const QList<std::pair<QString, QString>> &members)
{
    common::JsonObject object;
    for (const auto &[key, value] : members)
        object.Add(key, common::JsonValue(value));
    return common::sy_json::SerializeJson(common::JsonValue(std::move(object))).toUtf8();
}

// Only blanks around the address are removed. No slash is added or dropped, so `path` must bring
// its leading one and the address is expected to end without one.
QString joinPath(const QString &address, const QString &path)
{
    return address.trimmed() + path;
}

// A JSON answer, or the empty value when the body is not JSON.
common::JsonValue parseAnswer(const common::HttpResponse &answer)
{
    return common::sy_json::ParseJson(answer.text());
}

// Accepts a null object, so callers can pass the object() of an array element or of a whole answer
// without testing it first.
QString memberOf(const common::JsonObject *object, const QString &key)
{
    return object ? common::JsonMemberText(object->Item(key)) : QString();
}

// The one place here that sets `failed`. It serves requests that could not be built or sent and
// answers that had to be JSON and were not; an error the service itself reports becomes a line
// without this flag.
IntermediaryOutcome failedWith(const QString &text)
{
    IntermediaryOutcome outcome;
    outcome.lines.append({text, 2});
    outcome.failed = true;
    return outcome;
}

// Only the FINA branch can fail, and only it uses `companyOib`; the other requests that send the
// company's OIB take it from the holder, where LoadIntermediarySettings put it. Empty settings are
// not noticed here, which is why checkIntermediaryRequest has to come first.
core::Result<common::HttpRequest> buildRequest(IntermediaryRequest request,
                                               const eservices::SyLibEDokument &holder,
                                               const QString &companyOib, const QString &partnerOib)
{
    common::HttpRequest http;
    switch (request) {
    case IntermediaryRequest::AmsCheckMojeRacun:
        http.method = u"POST"_s;
        http.url = joinPath(holder.ERacun_mojeracun_url(), u"/api/mps/check"_s);
        http.headers = {{"Content-Type", "application/json; charset:utf-8"}};
        http.body = jsonBody({{u"Username"_s, holder.ERacun_mojeracun_id()},
                              {u"Password"_s, holder.ERacun_mojeracun_pass()},
                              {u"CompanyId"_s, holder.ERacun_mojeracun_oib()},
                              {u"SoftwareId"_s, holder.ERacun_mojeracun_softwareid()},
                              {u"identifierType"_s, u"0"_s},
                              {u"identifierValue"_s, partnerOib}});
        break;
    case IntermediaryRequest::AmsCheckEPoslovanje:
        http.method = u"POST"_s;
        http.url = joinPath(holder.ERacun_eposlovanje_url(), u"/api/v2/ams/check"_s);
        // The API key is the whole header value, with no scheme word in front of it.
        http.headers = {{"Authorization", holder.ERacun_eposlovanje_apikey().toUtf8()},
                        {"Content-Type", "application/json"}};
        http.body = jsonBody({{u"schema"_s, u"9934"_s}, {u"identifier"_s, partnerOib}});
        break;
    case IntermediaryRequest::SubjectInfoMojeRacun:
        http.method = u"POST"_s;
        http.url =
            joinPath(holder.ERacun_mojeracun_url(), u"/apis/v2/getsubjectgeneralinformation"_s);
        http.headers = {{"Content-Type", "application/json; charset:utf-8"}};
        http.body = jsonBody({{u"Username"_s, holder.ERacun_mojeracun_id()},
                              {u"Password"_s, holder.ERacun_mojeracun_pass()},
                              {u"CompanyId"_s, holder.ERacun_mojeracun_oib()},
                              {u"SoftwareId"_s, holder.ERacun_mojeracun_softwareid()},
                              {u"SubjectVatNumber"_s, partnerOib}});
        break;
    case IntermediaryRequest::BusinessUnitsEPoslovanje:
        // The service reads the body of this GET.
        http.method = u"GET"_s;
        // The OIB is part of the path here, so it is encoded; a slash or question mark typed into
        // it would otherwise change the address.
        http.url = joinPath(holder.ERacun_eposlovanje_url(),
                            u"/api/v2/businessunits/"_s + common::EncodePathPiece(partnerOib));
        http.headers = {{"Authorization", holder.ERacun_eposlovanje_apikey().toUtf8()},
                        {"Content-Type", "application/json"}};
        http.body = jsonBody({{u"CompanyVatId"_s, holder.ERacun_eposlovanje_oib()},
                              {u"Software"_s, holder.ERacun_eposlovanje_softwareid()}});
        break;
    case IntermediaryRequest::ReceiverListFina: {
        // Linux has no personal certificate store: the application certificate is the client
        // certificate.
        const auto signer = common::finaReceiverListSigner();
        // The signer has to be registered before this request is used. Without one the user gets
        // the first text, and the second stays in the failure as its technical detail.
        if (!signer)
            return core::Failure{u"Potpisna komponenta za FINA servis nije dostupna!"_s,
                                 u"no FinaReceiverListSigner registered"_s};
        const core::Result<QString> message = signer->receiverListRequest(
            holder.ERacun_finaeracun_certifikatdatoteka(),
            holder.ERacun_finaeracun_certifikatlozinka(), companyOib, partnerOib);
        if (!message)
            return message.failure();
        // The tokens are read only to find out whether the message is well-formed. atEnd() also
        // turns true at an error, so the loop ends either way and hasError() tells the two apart.
        // A malformed message is not sent.
        QXmlStreamReader check(message.value());
        while (!check.atEnd())
            check.readNext();
        if (check.hasError())
            return core::Failure{u"Zahtjev za FINA servis nije ispravan XML dokument!"_s,
                                 check.errorString()};
        http.method = u"POST"_s;
        http.url = joinPath(holder.ERacun_finaeracun_url(),
                            u"/B2BFinaInvoiceWebService/services/B2BFinaInvoiceWebService"_s);
        http.headers = {{"Content-Type", "text/xml"}};
        http.body = message.value().toUtf8();
        // The file and password handed to the signer serve a second time, to identify the client
        // on the connection.
        http.clientCertificateFile = holder.ERacun_finaeracun_certifikatdatoteka();
        http.clientCertificatePassword = holder.ERacun_finaeracun_certifikatlozinka();
        break;
    }
    }
    return http;
}

// The first text of each named element of an acknowledgement, matched with its prefix.
std::pair<QString, QString> finaAcknowledgement(const QByteArray &body)
{
    QXmlStreamReader xml(body);
    bool acknowledged = false;
    QString code, text;
    // Flags rather than a test for empty text: a first element that is present but empty still
    // counts as the first, and a later one must not replace it.
    bool haveCode = false, haveText = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.qualifiedName();
        if (name == u"iwsc:MessageAck"_s) {
            acknowledged = true;
        } else if (name == u"iwsc:AckStatusCode"_s && !haveCode) {
            // Reads up to the matching end tag and joins the text of nested elements, so the loop
            // goes on behind this element.
            code = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            haveCode = true;
        } else if (name == u"iwsc:AckStatusText"_s && !haveText) {
            text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            haveText = true;
        }
    }
    // Judged only after the whole body is read, so a body that breaks off late loses the texts
    // already found. An empty pair is also the result when no iwsc:MessageAck occurs.
    if (xml.hasError() || !acknowledged)
        return {};
    return {code, text};
}

// The order of the tests matters. FINA comes first because its answer is XML and gives its one
// line at any status; next, a status other than 200 shows the body as it came; the remaining
// answers are read by request, and only those past the AMS check of MOJERACUN must be JSON.
IntermediaryOutcome readAnswer(IntermediaryRequest request, const common::HttpResponse &answer)
{
    IntermediaryOutcome outcome;
    auto &lines = outcome.lines;
    if (request == IntermediaryRequest::ReceiverListFina) {
        // With another status, or without a valid acknowledgement, both texts are empty and the
        // line reads "AckStatusCode:;AckStatusText:".
        const auto [code, text] =
            answer.status == 200 ? finaAcknowledgement(answer.body) : std::pair<QString, QString>();
        lines.append({u"AckStatusCode:"_s + code + u";AckStatusText:"_s + text, 1});
        return outcome;
    }
    if (answer.status != 200) {
        lines.append({answer.text(), 2});
        return outcome;
    }
    // Status 200 alone decides here. The body is not looked at, so it does not matter whether it
    // is JSON.
    if (request == IntermediaryRequest::AmsCheckMojeRacun) {
        lines.append({u"publishedOnAms: True"_s, 1});
        lines.append({u"Kraj."_s, 1});
        return outcome;
    }
    const common::JsonValue parsed = parseAnswer(answer);
    if (parsed.isEmpty())
        return failedWith(answer.text());
    // Null when the answer is an array, which is what the business units request expects; that
    // case reads parsed.array() instead.
    const common::JsonObject *object = parsed.object();

    switch (request) {
    case IntermediaryRequest::AmsCheckEPoslovanje:
        // The four lines appear in this order even when the answer is not an object; then nothing
        // follows the colon.
        for (const QString &key :
             {u"schema"_s, u"identifier"_s, u"publishedOnAms"_s, u"mpsEndpoint"_s})
            lines.append({key + u": "_s + memberOf(object, key), 1});
        lines.append({u"Kraj."_s, 1});
        break;
    case IntermediaryRequest::SubjectInfoMojeRacun: {
        // An answer without members is shown raw and without the closing "Kraj." line.
        if (!object || object->Count() == 0) {
            lines.append({answer.text(), 2});
            break;
        }
        const QString type = memberOf(object, u"responseType"_s);
        const common::JsonObject *content = object->Item(u"responseContent"_s).object();
        const bool hasContent = content && content->Count() > 0;
        // responseType chooses the form of the output. A SubjectGeneralInformation without content
        // prints only "Kraj."; an ErrorResponse prints its message, or an empty line when it has
        // no content; other types show the raw answer.
        if (type == u"SubjectGeneralInformation"_s) {
            if (hasContent) {
                const common::JsonArray *units = content->Item(u"businessUnits"_s).array();
                // A missing list counts as 0. Three units give the text " 3" after the label's own
                // blank; none give an empty text.
                const int count = units ? units->Count() : 0;
                // The count reads as a number with a blank for its sign.
                const QString countText = count > 0 ? u' ' + QString::number(count) : QString();
                // The e-mail is the one value returned on its own besides the lines, and only this
                // branch fills it.
                outcome.email = memberOf(content, u"email"_s);
                lines.append({u"vatNumber: "_s + memberOf(content, u"vatNumber"_s), 1});
                lines.append({u"name: "_s + memberOf(content, u"name"_s), 1});
                lines.append({u"email: "_s + outcome.email, 1});
                lines.append({u"businessUnits: "_s + countText, 1});
                if (units)
                    for (const common::JsonValue &unit : *units)
                        lines.append({u"name: "_s + memberOf(unit.object(), u"name"_s) +
                                          u";id: "_s + memberOf(unit.object(), u"businessUnitId"_s),
                                      1});
            }
            lines.append({u"Kraj."_s, 1});
        } else if (type == u"ErrorResponse"_s) {
            lines.append({hasContent ? memberOf(content, u"message"_s) : QString(), 2});
        } else {
            lines.append({answer.text(), 2});
        }
        break;
    }
    case IntermediaryRequest::BusinessUnitsEPoslovanje: {
        lines.append({u"Poslovne jedinice:"_s, 1});
        const common::JsonArray *units = parsed.array();
        if (units && units->Count() > 0) {
            for (const common::JsonValue &unit : *units) {
                const QString code = memberOf(unit.object(), u"code"_s);
                // The prefix is searched for anywhere in the code, and it goes together with
                // whatever stands before it. "HR99:123" is found at 0, and mid(0 + 5) leaves
                // "123"; a code without the prefix is kept whole.
                const qsizetype prefix = code.indexOf(u"HR99:"_s);
                const QString id = prefix < 0 ? code : code.mid(prefix + 5);
                lines.append(
                    {u"name: "_s + memberOf(unit.object(), u"name"_s) + u";id: "_s + id, 1});
            }
        } else {
            lines.append({answer.text(), 1});
        }
        lines.append({u"Kraj."_s, 1});
        break;
    }
    // Both have returned further up; they are listed so that the switch names each request.
    case IntermediaryRequest::AmsCheckMojeRacun:
    case IntermediaryRequest::ReceiverListFina:
        break;
    }
    return outcome;
}

// Picks a text property's setter out of the getter and setter sharing its name.
constexpr void (eservices::SyLibEDokument::*setter(
    void (eservices::SyLibEDokument::*set)(const QString &)))(const QString &)
{
    return set;
}

} // namespace

// Values are set in layers, later ones over earlier ones: the missing-row values, the SCFG rows,
// then the company OIB, the fixed software id or the certificate. Properties of the other
// intermediaries are left as they were.
void LoadIntermediarySettings(core::SyLibClsDataBase &db, const QString &provider,
                              const QString &companyOib, eservices::SyLibEDokument &holder)
{
    using H = eservices::SyLibEDokument;
    using Setter = void (H::*)(const QString &);
    // Each intermediary's SCFG keys (all sharing its prefix), the holder's text each fills and
    // the value a missing row gives.
    struct HolderKey
    {
        const char16_t *key;
        Setter set;
        QString missing;
    };
    struct Intermediary
    {
        const char16_t *code;
        const char16_t *prefix;
        std::vector<HolderKey> keys;
        // Null for FINA, whose request gets the company's OIB as an argument instead; the call
        // below tests for it.
        Setter setCompanyOib;
    };
    // Built once, on the first call, and shared by later ones. A key added to an entry must begin
    // with that entry's prefix, or the SCFG query will not return its row.
    static const std::vector<Intermediary> intermediaries{
        {u"MOJERACUN",
         u"FIRMAMOJERACUN",
         {{u"FIRMAMOJERACUNID", setter(&H::ERacun_mojeracun_id), {}},
          {u"FIRMAMOJERACUNPASS", setter(&H::ERacun_mojeracun_pass), {}},
          {u"FIRMAMOJERACUNURL", setter(&H::ERacun_mojeracun_url), MojeRacunDefaultUrl}},
         setter(&H::ERacun_mojeracun_oib)},
        {u"EPOSLOVANJE",
         u"FIRMAEPOSLOVANJE",
         {{u"FIRMAEPOSLOVANJEID", setter(&H::ERacun_eposlovanje_id), {}},
          {u"FIRMAEPOSLOVANJEPASS", setter(&H::ERacun_eposlovanje_pass), {}},
          {u"FIRMAEPOSLOVANJESOFT", setter(&H::ERacun_eposlovanje_softwareid), u"TERVOK-001"_s},
          {u"FIRMAEPOSLOVANJEURL", setter(&H::ERacun_eposlovanje_url), EPoslovanjeDefaultUrl},
          {u"FIRMAEPOSLOVANJEAPIK", setter(&H::ERacun_eposlovanje_apikey), {}}},
         setter(&H::ERacun_eposlovanje_oib)},
        {u"FINA",
         u"FIRMAFINAERACUN",
         {{u"FIRMAFINAERACUNURL", setter(&H::ERacun_finaeracun_url), {}},
          {u"FIRMAFINAERACUNPJ", setter(&H::ERacun_finaeracun_pj), {}},
          {u"FIRMAFINAERACUNSCERT", setter(&H::ERacun_finaeracun_scert), {}}},
         nullptr},
    };

    // Set before the search, so an unknown provider is still recorded by name although none of its
    // settings are loaded.
    holder.ERacun_posrednik_naziv(provider);
    const auto found =
        std::find_if(intermediaries.begin(), intermediaries.end(),
                     [&provider](const Intermediary &i) { return provider == i.code; });
    if (found == intermediaries.end())
        return;
    // Resets each listed text first, so loading into a used holder does not keep a value whose row
    // has since gone.
    for (const HolderKey &key : found->keys)
        (holder.*key.set)(key.missing);
    // A row that exists wins even when its value is empty: an empty FIRMAMOJERACUNURL replaces the
    // default address. Rows that share the prefix but are not in the key list are ignored.
    for (const auto &[key, value] : scfgRowsOf(db, QString::fromUtf16(found->prefix)))
        for (const HolderKey &known : found->keys)
            if (key == QString::fromUtf16(known.key))
                (holder.*known.set)(value);
    if (found->setCompanyOib)
        (holder.*found->setCompanyOib)(companyOib);
    if (provider == u"MOJERACUN"_s) {
        holder.ERacun_mojeracun_softwareid(MojeRacunSoftwareId);
    } else if (provider == u"FINA"_s) {
        // Takes the first CERT row. If there is none or the table cannot be read, both certificate
        // texts keep what they held; when they are empty, checkIntermediaryRequest stops the
        // request.
        core::Recordset cert;
        if (cert.open(db, u"SELECT CERT_FINA_FILENAME, CERT_FINA_FILEKEY FROM CERT"_s) &&
            cert.moveFirst() && !cert.isEOF()) {
            holder.ERacun_finaeracun_certifikatdatoteka(cert.text(u"CERT_FINA_FILENAME"_s));
            holder.ERacun_finaeracun_certifikatlozinka(cert.text(u"CERT_FINA_FILEKEY"_s));
        }
    }
}

// The table is read only if the name or the OIB is empty, and then both are taken from the row, so
// a name that was already given is replaced too. If no row is found, the partner stays as it was.
void completeIntermediaryPartner(core::SyLibClsDataBase &db, IntermediaryPartner &partner)
{
    if (!partner.name.isEmpty() && !partner.oib.isEmpty())
        return;
    core::Recordset row;
    if (row.open(db, u"SELECT PART_SIF, PART_NAZ, PART_OIB FROM PART WHERE PART_SIF = ?"_s,
                 {core::boundKey(partner.code, 10)}) &&
        row.moveFirst() && !row.isEOF()) {
        partner.name = row.text(u"PART_NAZ"_s);
        partner.oib = row.text(u"PART_OIB"_s);
    }
}

// FINA and unknown providers have no such check; the empty result tells the caller so.
std::optional<IntermediaryRequest> amsCheckRequest(const QString &provider)
{
    if (provider == u"MOJERACUN"_s)
        return IntermediaryRequest::AmsCheckMojeRacun;
    if (provider == u"EPOSLOVANJE"_s)
        return IntermediaryRequest::AmsCheckEPoslovanje;
    return std::nullopt;
}

// Each provider answers the question through a different request: subject data from MOJERACUN,
// business units from EPOSLOVANJE and the receiver list from FINA.
std::optional<IntermediaryRequest> subjectInformationRequest(const QString &provider)
{
    if (provider == u"MOJERACUN"_s)
        return IntermediaryRequest::SubjectInfoMojeRacun;
    if (provider == u"EPOSLOVANJE"_s)
        return IntermediaryRequest::BusinessUnitsEPoslovanje;
    if (provider == u"FINA"_s)
        return IntermediaryRequest::ReceiverListFina;
    return std::nullopt;
}

// Reports one problem at a time, the access settings before the partner's OIB. Problems in the
// settings carry no input name, and their text ends with the menu path; only the missing OIB names
// the input to go to.
core::Validation checkIntermediaryRequest(IntermediaryRequest request,
                                          const eservices::SyLibEDokument &holder,
                                          const QString &partnerOib)
{
    constexpr int Exclamation = 48;
    QString first, second;
    QString third = u"OIB partnera nije definiran!"_s;
    switch (request) {
    case IntermediaryRequest::AmsCheckMojeRacun:
    case IntermediaryRequest::SubjectInfoMojeRacun:
        first = holder.ERacun_mojeracun_id();
        second = holder.ERacun_mojeracun_pass();
        break;
    case IntermediaryRequest::AmsCheckEPoslovanje:
    case IntermediaryRequest::BusinessUnitsEPoslovanje:
        first = holder.ERacun_eposlovanje_id();
        second = holder.ERacun_eposlovanje_pass();
        break;
    case IntermediaryRequest::ReceiverListFina:
        if (holder.ERacun_finaeracun_certifikatdatoteka().isEmpty())
            return core::FieldProblem{
                QString(),
                u"Aplikacijski certifikat za pristup servisu nije definiran!"_s + MenuPathLine,
                Exclamation};
        if (holder.ERacun_finaeracun_certifikatlozinka().isEmpty())
            return core::FieldProblem{
                QString(),
                u"Lozinka aplikacijskog certifukata za pristup servisu nije definirana!"_s +
                    MenuPathLine,
                Exclamation};
        // FINA uses a certificate instead of a user id and password. Any non-empty text lets it
        // pass the two shared tests below and reach the OIB test.
        first = second = u"set"_s;
        break;
    }
    // The AMS checks describe the same empty input with a different text.
    if (request == IntermediaryRequest::AmsCheckMojeRacun ||
        request == IntermediaryRequest::AmsCheckEPoslovanje)
        third = u"ID e-računa nije definiran!"_s;
    if (first.isEmpty())
        return core::FieldProblem{
            QString(), u"Korisnički id za pristup servisu nije definiran!"_s + MenuPathLine,
            Exclamation};
    if (second.isEmpty())
        return core::FieldProblem{
            QString(), u"Korisniča lozinka za pristup servisu nije definiran!"_s + MenuPathLine,
            Exclamation};
    if (partnerOib.isEmpty())
        return core::FieldProblem{u"tdbt_krit_subjectvatid"_s, third, Exclamation};
    return std::nullopt;
}

QString intermediaryRequestLine(IntermediaryRequest request)
{
    return request == IntermediaryRequest::AmsCheckMojeRacun ||
                   request == IntermediaryRequest::AmsCheckEPoslovanje
               ? u"Slanje zahtjeva za provjeru postojanja partnera na AMS servisu..."_s
               : u"Slanje zahtjeva za preuzimanje podataka o organizaciji..."_s;
}

// Each stage starts only when the one before it succeeded. A failure to build or send becomes an
// outcome holding only its user text; an answer with an error status is not such a failure and
// goes on to readAnswer. The settings are not checked here, so the caller runs
// checkIntermediaryRequest beforehand.
IntermediaryOutcome runIntermediaryRequest(IntermediaryRequest request,
                                           const eservices::SyLibEDokument &holder,
                                           const QString &companyOib, const QString &partnerOib,
                                           const common::HttpOptions &options)
{
    const core::Result<common::HttpRequest> built =
        buildRequest(request, holder, companyOib, partnerOib);
    if (!built)
        return failedWith(built.failure().userText);
    const core::Result<common::HttpResponse> answer =
        common::SendHttpRequest(built.value(), options);
    if (!answer)
        return failedWith(answer.failure().userText);
    return readAnswer(request, answer.value());
}

} // namespace zorvu::partners
