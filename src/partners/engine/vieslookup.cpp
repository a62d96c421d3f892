/*
 * Checks one VAT number against the EU's VIES service and lays out the printed confirmation.
 * checkViesVatNumber runs the whole lookup: it splits the typed number, builds the address from
 * the two parts, sends one request and turns the JSON answer into a ViesCheck. buildViesPrint does
 * not call the service; it takes texts its caller has already gathered and writes them into a
 * report document. No state is kept here between calls.
 */
#include "vieslookup.h"

#include <report/engine/reportdocument.h>
#include <report/engine/reportheader.h>

#include <common/engine/sy_json.h>

namespace zorvu::partners {

using namespace Qt::Literals::StringLiterals;

// Cuts by position alone: " HR123 " gives "HR" and "123". Spaces inside the text stay, and a text
// of two characters or fewer ends up wholly in the country with an empty number.
ViesVatNumber splitViesVatNumber(const QString &vatNumber)
{
    const QString trimmed = vatNumber.trimmed();
    return {trimmed.left(2), trimmed.mid(2)};
}

QString viesRequestUrl(const QString &baseUrl, const ViesVatNumber &vat)
{
    QString base = baseUrl.trimmed();
    // A base set up with or without its closing slash gives the same address; the parts "HR" and
    // "123" then add "HR/vat/123".
    if (!base.endsWith(u'/'))
        base += u'/';
    return base + common::EncodePathPiece(vat.country) + u"/vat/"_s +
           common::EncodePathPiece(vat.number);
}

core::Result<ViesCheck> checkViesVatNumber(const QString &baseUrl, const QString &vatNumber,
                                           const common::HttpOptions &options)
{
    const ViesVatNumber vat = splitViesVatNumber(vatNumber);
    // The published interface answers the member-state path only for a GET.
    common::HttpRequest request;
    request.method = u"GET"_s;
    request.url = viesRequestUrl(baseUrl, vat);
    const core::Result<common::HttpResponse> sent = common::SendHttpRequest(request, options);
    if (!sent)
        return core::Failure{ViesConnectionError, sent.failure().detail};

    ViesCheck check;
    check.status = sent.value().status;
    check.responseText = sent.value().text();
    // This starting picture stays for every answer the two verdict tests further down do not
    // settle, and for a status other than 200.
    check.picture = u"WARNING"_s;
    // The country is filled in only at the end, so it is empty too on this way out; the status and
    // the raw text are already set.
    if (check.status != 200)
        return check;

    const common::JsonValue answer = common::sy_json::ParseJson(check.responseText);
    if (answer.isEmpty())
        return core::Failure{ViesConnectionError, u"VIES: the answer is not JSON: "_s +
                                                      common::sy_json::GetJsonErrors()};
    // An answer cut short, or one whose members are not of their kind, would show as a check
    // without a result: it is said to be malformed instead.
    const QString parseErrors = common::sy_json::GetJsonErrors();
    // Without an object at the top there are no members to read, so a null pointer here ends as a
    // malformed answer.
    const common::JsonObject *checked = answer.object();
    bool wellTyped = checked != nullptr;
    if (checked) {
        using Kind = common::JsonValue::Kind;
        // A missing isValid passes, but a null or a text such as "true" in quotes does not. The
        // five members below may also be null.
        const Kind valid = checked->Item(u"isValid"_s).kind();
        wellTyped = valid == Kind::Empty || valid == Kind::Boolean;
        for (const QString &key :
             {u"requestDate"_s, u"vatNumber"_s, u"name"_s, u"address"_s, u"userError"_s}) {
            const Kind kind = checked->Item(key).kind();
            wellTyped = wellTyped && (kind == Kind::Empty || kind == Kind::Null ||
                                      kind == Kind::Text || kind == Kind::DateTime);
        }
    }
    // Reached with parse errors when the parser still handed back part of an answer. The failure's
    // detail holds those errors and at most the first 200 characters of the raw text.
    if (!parseErrors.isEmpty() || !wellTyped)
        return core::Failure{ViesMalformedAnswer, u"VIES: malformed answer: "_s + parseErrors +
                                                      check.responseText.left(200)};
    QString isValid;
    if (const common::JsonObject *object = answer.object(); object && object->Count() > 0) {
        const auto member = [object](const QString &key) {
            return common::JsonMemberText(object->Item(key));
        };
        isValid = member(u"isValid"_s);
        check.requestDate = member(u"requestDate"_s);
        check.vatNumber = member(u"vatNumber"_s);
        check.name = member(u"name"_s);
        check.address = member(u"address"_s);
        check.userError = member(u"userError"_s);
    }
    // Both members must agree. True with "VALID" gives YES, and false or missing with "INVALID"
    // gives NO; true with "INVALID", or false with another userError, keeps WARNING and an empty
    // validity text.
    if (isValid == u"true"_s && check.userError == u"VALID"_s) {
        check.picture = u"YES"_s;
        check.validityText = u"Da, PDV id. broj je valjan"_s;
    } else if (isValid != u"true"_s && check.userError == u"INVALID"_s) {
        check.picture = u"NO"_s;
        check.validityText = u"Ne, PDV id. broj nije valjan"_s;
    }
    check.country = vat.country;
    // The prefix is the country as typed, not one from the answer; if the answer held no number,
    // the country code stands alone.
    check.vatNumber = vat.country + check.vatNumber;
    return check;
}

void buildViesPrint(report::ReportDocument &doc, const ViesPrintTexts &texts,
                    const report::ReportCompany &company)
{
    const QString reportCode = u"IZV200164"_s;
    doc.setMarginTop(1200);
    doc.setMarginBottom(720);
    doc.setMarginLeft(720);
    doc.setMarginRight(720);
    doc.setFontSize(10);
    doc.setHeader(report::MakeReportHeader(reportCode, company));
    doc.setFooter(report::MakeReportFooter(reportCode));
    doc.startDoc();
    doc.paragraph(u" "_s);

    using Setting = report::ReportTableSetting;
    doc.setTableBorder(report::ReportBorderNone);
    doc.startTable();
    doc.setTableCell(Setting::Rows, 0, 0, 1);
    doc.setTableCell(Setting::Cols, 0, 0, 1);
    doc.setTableCell(Setting::ColWidth, 0, 1, u"100%"_s);
    doc.setTableCell(Setting::FontSize, 0, 0, 14.0);
    doc.setTableCell(Setting::FontBold, 0, 0, true);
    doc.setTableCell(Setting::Text, 1, 1, u"Potvrđivanje VIES PDV id. broja"_s);
    doc.endTable();
    doc.paragraph(u" "_s);
    doc.paragraph(u" "_s);

    // The status word is handed on but not printed; the eighth row stays empty.
    const std::pair<QString, QString> rows[] = {
        {u"Valjanost:"_s, texts.isValid},
        {u"Država članica:"_s, texts.country},
        {u"PDV id. broj:"_s, texts.vatNumber},
        {u"Datum primitka zahtjeva:"_s, texts.requestDate},
        {u"Naziv:"_s, texts.name},
        {u"Adresa:"_s, texts.address},
        {u"Referentni broj:"_s, texts.requestIdentifier},
    };
    doc.setTableBorder(report::ReportBorderAll);
    doc.startTable();
    // The row count is fixed and not taken from the array: an eighth pair would fill the spare
    // row, a ninth would need a larger number here.
    doc.setTableCell(Setting::Rows, 0, 0, 8);
    doc.setTableCell(Setting::Cols, 0, 0, 2);
    doc.setTableCell(Setting::ColWidth, 0, 1, u"30%"_s);
    doc.setTableCell(Setting::ColWidth, 0, 2, u"70%"_s);
    doc.setTableCell(Setting::FontSize, 0, 0, 12.0);
    doc.setTableCell(Setting::FontBold, 0, 2, true);
    // Raised before its first use, since table cells count from 1: the seven pairs land in rows 1
    // to 7.
    int row = 0;
    for (const auto &[caption, value] : rows) {
        ++row;
        doc.setTableCell(Setting::Text, row, 1, caption);
        doc.setTableCell(Setting::Text, row, 2, value);
    }
    doc.endTable();
    doc.setTableBorder(report::ReportBorderNone);
    doc.endDoc();
}

} // namespace zorvu::partners
