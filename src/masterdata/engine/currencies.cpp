/*
 * Fetches the exchange rate list of one day as XML and stores it in the currency table DVAL.
 * downloadRateList runs the chain: build the address, fetch, parse, store; the first failing stage
 * ends it, and writing begins only after the whole list has been parsed. The rows are written in
 * one transaction, followed by a fixed row for the euro. The service address is state shared by
 * the whole process, but downloadRateList takes its address as an argument and does not read that
 * state. Checking a single currency's fields is separate from the download.
 */
#include "currencies.h"

#include "keyedrow.h"

#include <common/engine/webutil.h>

#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

#include <QRegularExpression>
#include <QSqlError>
#include <QXmlStreamReader>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

namespace {

constexpr int CurrencyExclamation = 48;
const QString DownloadFailed = u"Preuzimanje tečajne liste nije uspjelo!"_s;

// Returns a reference to the one stored address, so the setter can assign through it. As a local
// static it is created on first use and does not depend on the order in which global objects are
// built.
QString &serviceAddress()
{
    static QString address = u"https://api.hnb.hr"_s;
    return address;
}

core::Failure downloadFailure(const QString &reason, const QString &detail)
{
    // The reason becomes a second line under the general message, while the detail is kept apart
    // from the user's text.
    return core::Failure{DownloadFailed + u"\r\n"_s + reason, detail, 0, CurrencyExclamation};
}

// The child elements of one `item`, by their exact names.
RateListItem readItem(QXmlStreamReader &xml)
{
    RateListItem item;
    // The loop ends at the closing tag of the item. Reading an element's text also moves past its
    // end tag, which keeps the reader on the level of the children; elements with other names are
    // thereby passed over. A date such as 2024-03-15 loses its hyphens and becomes 20240315, the
    // form that the euro row uses too.
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (name == u"valuta")
            item.code = text.trimmed();
        else if (name == u"sifra_valute")
            item.numericCode = text.trimmed();
        else if (name == u"drzava")
            item.country = text;
        else if (name == u"kupovni_tecaj")
            item.buying = rateFromText(text);
        else if (name == u"srednji_tecaj")
            item.middle = rateFromText(text);
        else if (name == u"prodajni_tecaj")
            item.selling = rateFromText(text);
        else if (name == u"datum_primjene")
            item.date = QString(text).remove(u'-');
    }
    return item;
}

// Updates the currency's row, or adds it when the code is not there yet.
core::Status storeCurrency(core::SyLibClsDataBase &db, const QString &code,
                           const QString &numericCode, const FieldValues &values)
{
    core::Recordset rs;
    const core::Result<bool> existed =
        openKeyedRow(db, rs, u"DVAL"_s, u"DVAL_OZN"_s, core::boundKey(code, 3));
    if (!existed)
        return existed.failure();
    // The code and the numeric code are written only for a new row, so an existing row keeps the
    // numeric code it has.
    FieldValues all;
    if (!existed.value())
        all = {{u"DVAL_OZN"_s, code}, {u"DVAL_SIF"_s, numericCode}};
    all.insert(all.end(), values.begin(), values.end());
    return writeRow(rs, all, u"DVAL "_s + code, DownloadFailed);
}

} // namespace

// Reports the first problem only, in the order code, numeric code, name, unit, and names the field
// it belongs to.
core::Validation validateCurrency(const QString &code, const QString &numericCode,
                                  const QString &name, double unit)
{
    if (code.trimmed().isEmpty())
        return core::FieldProblem{u"DVAL_OZN"_s, u"Oznaka valute mora biti popunjena!"_s,
                                  CurrencyExclamation};
    if (numericCode.trimmed().isEmpty())
        return core::FieldProblem{u"DVAL_SIF"_s, u"Šifra valute mora biti popunjena!"_s,
                                  CurrencyExclamation};
    if (name.trimmed().isEmpty())
        return core::FieldProblem{u"DVAL_NAZ"_s, u"Naziv valute mora biti popunjen!"_s,
                                  CurrencyExclamation};
    // Zero is refused as well as a negative unit.
    if (unit <= 0)
        return core::FieldProblem{u"DVAL_JED"_s, u"Jedinica valute mora biti veća od nule!"_s,
                                  CurrencyExclamation};
    return std::nullopt;
}

QString rateServiceAddress()
{
    return serviceAddress();
}

void setRateServiceAddress(const QString &address)
{
    serviceAddress() = address;
}

QString rateListUrl(const QString &address, const QDate &date)
{
    QString base = address.trimmed();
    // Trailing slashes are dropped so that the path appended below starts with exactly one:
    // "host//" and "host" give the same address.
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + u"/tecajn-eur/v3?datum-primjene="_s + date.toString(u"yyyy-MM-dd"_s) +
           u"&format=xml"_s;
}

double rateFromText(const QString &text)
{
    static const QRegularExpression leading(u"\\A\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"_s);
    const QRegularExpressionMatch match = leading.match(QString(text).replace(u',', u'.'));
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

core::Result<std::vector<RateListItem>> parseRateList(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    std::vector<RateListItem> items;
    bool isList = false;
    // The list has no document type: one is refused, so no entity it declares is expanded.
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
        // In XML a document type can stand only before the root element, so looking for it up to
        // the first start element is enough.
        if (reader.tokenType() == QXmlStreamReader::DTD)
            return downloadFailure(u"Odgovor nije tečajna lista."_s, u"DTD refused"_s);
    }
    if (reader.isStartElement() && reader.name() == u"tecajna_lista_eur") {
        isList = true;
        // Each pass has to consume its whole element, through readItem or the skip, or the next
        // call would step into that element's children.
        while (reader.readNextStartElement()) {
            if (reader.name() == u"item")
                items.push_back(readItem(reader));
            else
                reader.skipCurrentElement();
        }
    }
    // Tested after the loop because readNextStartElement returns false both at the end of the list
    // and on broken XML. Without this test a truncated answer would pass as a shorter list.
    if (reader.hasError() || !isList)
        return downloadFailure(u"Odgovor nije tečajna lista."_s,
                               reader.hasError() ? reader.errorString()
                                                 : u"tecajna_lista_eur missing"_s);
    // An empty list is a failure, so the store, which would still write the euro row, is not
    // reached.
    if (items.empty())
        return downloadFailure(u"Tečajna lista nema stavki."_s, u"no item"_s);
    // The code is the key under which a rate is stored, so a single item without one refuses the
    // whole list.
    for (const RateListItem &item : items)
        if (item.code.isEmpty())
            return downloadFailure(u"Odgovor nije tečajna lista."_s, u"item without valuta"_s);
    return items;
}

core::Status storeRateList(core::SyLibClsDataBase &db, const std::vector<RateListItem> &items,
                           const QDate &date)
{
    // A failure on any row returns before the commit, and the guard then drops the rows already
    // written.
    core::TransactionGuard transaction(db.Connection());
    if (!transaction.isActive())
        return downloadFailure(u"Baza podataka nije dostupna."_s,
                               db.Connection().lastError().text());
    for (const RateListItem &item : items) {
        // Rates are stored for one unit of the currency. The name comes from the item's country,
        // cut to 20 characters.
        const FieldValues values{{u"DVAL_JED"_s, 1},
                                 {u"DVAL_NAZ"_s, item.country.left(20)},
                                 {u"DVAL_KTEC"_s, item.buying},
                                 {u"DVAL_STEC"_s, item.middle},
                                 {u"DVAL_PTEC"_s, item.selling},
                                 {u"DVAL_DAT"_s, item.date}};
        if (const core::Status stored = storeCurrency(db, item.code, item.numericCode, values);
            !stored)
            return stored;
    }
    // The euro gets the rate 1.0 for buying, middle and selling. Its date is the requested day,
    // while the other rows carry the date given in their own item.
    const FieldValues euro{
        {u"DVAL_NAZ"_s, u"EMU"_s}, {u"DVAL_JED"_s, 1},
        {u"DVAL_KTEC"_s, 1.0},     {u"DVAL_STEC"_s, 1.0},
        {u"DVAL_PTEC"_s, 1.0},     {u"DVAL_DAT"_s, date.toString(u"yyyyMMdd"_s)}};
    if (const core::Status stored = storeCurrency(db, u"EUR"_s, u"978"_s, euro); !stored)
        return stored;
    if (!transaction.commit())
        return downloadFailure(u"Baza podataka nije dostupna."_s,
                               db.Connection().lastError().text());
    return {};
}

core::Status downloadRateList(core::SyLibClsDataBase &db, const QString &address, const QDate &date)
{
    common::sy_util::DownloadOptions options;
    // At most 4,194,304 bytes are accepted, which bounds the memory that an answer can take.
    options.maxBytes = 4 * 1024 * 1024;
    options.timeoutSeconds = 30;
    options.connectTimeoutSeconds = 10;
    options.allowLoopbackHttp = true; // a literal loopback address only
    const core::Result<QByteArray> answer =
        common::sy_util::FetchUrl(rateListUrl(address, date), options);
    // The fetch's own message becomes the reason line under the general download text.
    if (!answer)
        return downloadFailure(answer.failure().userText, answer.failure().detail);
    // Fetching and parsing are finished before storeRateList opens its transaction, so the
    // database is not held while waiting for the network.
    const core::Result<std::vector<RateListItem>> items = parseRateList(answer.value());
    if (!items)
        return items.failure();
    return storeRateList(db, items.value(), date);
}

} // namespace zorvu::masterdata
