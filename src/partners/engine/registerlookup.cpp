/*
 * Queries a web register of companies and turns its answers into texts for a window's inputs. The
 * search text is checked first, then built into an address and sent as a GET; askRegister does not
 * run the check itself, so the caller must. The raw response goes back to the caller, and separate
 * functions read a list of names or a single entity out of an answer. An entity is a plain array
 * indexed by the enum below, and that order ties together the input names, the filling and the
 * result list.
 */
#include "registerlookup.h"

#include <common/engine/sy_json.h>

namespace zorvu::partners {

using namespace Qt::Literals::StringLiterals;

namespace {

// The values are array positions: they must keep the order of registerEntityInputs() and stay
// within RegisterEntityFieldCount. Oib to Email must also stay the first fourteen, because
// registerResult copies that span.
enum RegisterInput {
    Oib,
    Mbs,
    Name,
    ShortName,
    Street,
    HouseNumber,
    CountyCode,
    CountyName,
    MunicipalityCode,
    MunicipalityName,
    PostalCode,
    SettlementCode,
    SettlementName,
    Email,
    LegalForm,
    ActivityCode,
    ActivityText,
    Capital,
    Court,
    Founded,
    Status,
};

// Written by applyRegisterEntity and compared by registerEntityInactive, so both must use this one
// constant.
const QString InactiveText = u"0-neaktivan"_s;

} // namespace

QString registerRequestUrl(const QString &baseUrl, RegisterPath path, const QString &text)
{
    QString base = baseUrl.trimmed();
    // Adds the slash only where it is lacking, so a base with or without one gives the same
    // address; an empty base stays empty.
    if (!base.isEmpty() && !base.endsWith(u'/'))
        base += u'/';
    const QString piece = path == RegisterPath::Find   ? u"business-entities/find/"_s
                          : path == RegisterPath::Name ? u"business-entities/name/"_s
                                                       : u"business-entities/oib/"_s;
    // Only the search text is encoded; encoding the whole address would also escape its own
    // slashes.
    return base + piece + common::EncodePathPiece(text);
}

core::Validation checkRegisterSearch(RegisterPath path, const QString &text)
{
    constexpr int Exclamation = 48;
    const qsizetype length = text.trimmed().size();
    if (path == RegisterPath::Oib && length != 11)
        return core::FieldProblem{u"tdbt_krit_oib"_s, u"Potrebno je upisati ispravan OIB!\r\n"_s,
                                  Exclamation};
    // Find and Name share this rule and the same input. Blanks at the ends do not count, so " ab "
    // has length 2 and is refused.
    if (path != RegisterPath::Oib && length < 3)
        return core::FieldProblem{u"tdbt_krit_naz"_s,
                                  u"Potrebno je upisati minimalno tri znaka!\r\n"_s, Exclamation};
    return std::nullopt;
}

core::Result<common::HttpResponse> askRegister(const QString &baseUrl, const QString &apiKey,
                                               RegisterPath path, const QString &text,
                                               const common::HttpOptions &options)
{
    common::HttpRequest request;
    request.method = u"GET"_s;
    request.url = registerRequestUrl(baseUrl, path, text);
    request.headers = {{"ApiKey", apiKey.toUtf8()}};
    return common::SendHttpRequest(request, options);
}

core::Result<QStringList> registerNames(const QString &answerText)
{
    const common::JsonValue answer = common::sy_json::ParseJson(answerText);
    if (answer.isEmpty())
        return core::Failure{u"Odgovor servisa nije ispravan JSON dokument."_s,
                             u"register: "_s + common::sy_json::GetJsonErrors()};
    QStringList names;
    // Valid JSON that is not an array gives an empty list, not a failure.
    if (const common::JsonArray *items = answer.array())
        for (const common::JsonValue &item : *items)
            names.append(common::JsonMemberText(item).left(255));
    return names;
}

const std::array<QString, RegisterEntityFieldCount> &registerEntityInputs()
{
    static const std::array<QString, RegisterEntityFieldCount> inputs{
        u"tdbt_sudreg_oib"_s,
        u"tdbt_sudreg_mbs"_s,
        u"tdbt_sudreg_tvrtka_ime"_s,
        u"tdbt_sudreg_skracena_tvrtka_ime"_s,
        u"tdbt_sudreg_sjediste_ulica"_s,
        u"tdbt_sudreg_sjediste_kucni_broj"_s,
        u"tdbt_sudreg_sjediste_sifra_zupanije"_s,
        u"tdbt_sudreg_sjediste_naziv_zupanije"_s,
        u"tdbt_sudreg_sjediste_sifra_opcine"_s,
        u"tdbt_sudreg_sjediste_naziv_opcine"_s,
        u"tdbt_sudreg_sjediste_ptt_naselja"_s,
        u"tdbt_sudreg_sjediste_sifra_naselja"_s,
        u"tdbt_sudreg_sjediste_naziv_naselja"_s,
        u"tdbt_sudreg_email_adrese_adresa"_s,
        u"tdbt_sudreg_pravni_oblik_naziv"_s,
        u"tdbt_sudreg_pretezite_djelatnosti_nac_klas_djelatnosti_id"_s,
        u"tdbt_sudreg_pretezite_djelatnosti_djelatnost_tekst"_s,
        u"tdbt_sudreg_temeljni_kapitali_iznos"_s,
        u"tdbt_sudreg_sud_sluzba_naziv"_s,
        u"tdbt_sudreg_datum_osnivanja"_s,
        u"tdbt_sudreg_status"_s,
    };
    return inputs;
}

void applyRegisterEntity(const common::JsonObject &answer, RegisterEntity &entity)
{
    // A null member keeps what the input holds; a missing one empties it.
    const auto take = [&answer, &entity](int input, const QString &member) {
        // Null and missing differ here: a null value is skipped, while a missing member passes the
        // test and writes its empty text.
        const common::JsonValue value = answer.Item(member);
        if (!value.isNull())
            entity[input] = common::JsonMemberText(value);
    };
    // The fallback depends on what the input holds, not on the answer alone: if the first member
    // is null and the input still has an old text, the fallback is not read.
    const auto takeOr = [&](int input, const QString &member, const QString &fallback) {
        take(input, member);
        if (entity[input].isEmpty())
            take(input, fallback);
    };
    take(Oib, u"oib"_s);
    take(Mbs, u"mbs"_s);
    take(Name, u"name"_s);
    take(ShortName, u"shortName"_s);
    // The legal form is joined to the short name, "ABC" and "d.o.o." giving "ABC d.o.o.". It must
    // run after ShortName is taken. With an empty form the joining blank is left at the end, and
    // the loop removes it.
    if (const common::JsonValue legal = answer.Item(u"legalFromShort"_s); !legal.isNull()) {
        const QString form = common::JsonMemberText(legal);
        QString shortName = entity[ShortName].isEmpty() ? form : entity[ShortName] + u' ' + form;
        while (shortName.endsWith(u' '))
            shortName.chop(1);
        entity[ShortName] = shortName;
    }
    takeOr(Street, u"headquatersAddress"_s, u"address"_s);
    entity[HouseNumber].clear();
    entity[CountyCode].clear();
    takeOr(CountyName, u"headquatersRegion"_s, u"country"_s);
    entity[MunicipalityCode].clear();
    takeOr(MunicipalityName, u"headquatersCity"_s, u"city"_s);
    // Cleared first, so a null first member cannot keep the old postal code and the fallback gets
    // its turn.
    entity[PostalCode].clear();
    takeOr(PostalCode, u"headquatersZip"_s, u"zip"_s);
    entity[SettlementCode].clear();
    takeOr(SettlementName, u"headquatersCity"_s, u"city"_s);
    take(Email, u"emailAddress"_s);
    take(LegalForm, u"legalForm"_s);
    entity[ActivityCode].clear();
    // The amount must start empty because the currency is appended to it: 2500 and "EUR" give
    // "2500 EUR", with nothing left from an earlier answer.
    entity[Capital].clear();
    take(Capital, u"foundingCapitalAmount"_s);
    if (const common::JsonValue currency = answer.Item(u"foundingCapitalCurrency"_s);
        !currency.isNull() && !currency.isEmpty())
        entity[Capital] += u' ' + common::JsonMemberText(currency);
    entity[Court].clear();
    take(Founded, u"datum_osnivanja"_s);
    take(Status, u"active"_s);
    // Only the text "false" is replaced; any other status stays as the service sent it.
    if (entity[Status] == u"false"_s)
        entity[Status] = InactiveText;
}

bool registerEntityInactive(const RegisterEntity &entity)
{
    return entity[Status] == InactiveText;
}

QStringList registerResult(const RegisterEntity &entity)
{
    QStringList result;
    // Relies on the enum order: positions 0 to 13 are copied, and the legal form, activity,
    // capital, court, founding date and status stay behind.
    for (int input = Oib; input <= Email; ++input)
        result.append(entity[input]);
    return result;
}

} // namespace zorvu::partners
