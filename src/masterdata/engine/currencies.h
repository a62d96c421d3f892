#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QByteArray>
#include <QDate>
#include <QString>

#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::masterdata {

// The currency editor's checks on its inputs, in order: letter code, numeric code, name and
// a unit above 0. The rates are not checked.
core::Validation validateCurrency(const QString &code, const QString &numericCode,
                                  const QString &name, double unit);

// One currency of the national bank's euro rate list: units of the currency per euro.
struct RateListItem
{
    QString code;        // "USD"
    QString numericCode; // "840"
    QString country;     // the country's name
    double buying = 0;
    double middle = 0;
    double selling = 0;
    QString date; // "yyyymmdd"
};

// The service's address (scheme and host, no trailing slash); "https://api.hnb.hr" unless
// set for this process (tests point it to a local server).
QString rateServiceAddress();
void setRateServiceAddress(const QString &address);

// "<address>/tecajn-eur/v3?datum-primjene=yyyy-mm-dd&format=xml"
QString rateListUrl(const QString &address, const QDate &date);

// A rate as the list writes it: "," taken as the decimal point, the leading number read
// ("7,534500" gives 7.5345); a text without a leading number gives 0.
double rateFromText(const QString &text);

// The items of a rate list (`tecajna_lista_eur`/`item`, element names exact, no DTD or
// entities). A document that is not the list or has no item is a failure.
core::Result<std::vector<RateListItem>> parseRateList(const QByteArray &xml);

// Writes the items into DVAL in one transaction: a missing currency is added with its codes
// (home flag 0), each gets unit 1, the country's name cut to 20, the three rates and the
// list's date; then the euro row 1/1/1 "EMU" with `date`. A failure leaves every row as it
// was.
core::Status storeRateList(core::SyLibClsDataBase &db, const std::vector<RateListItem> &items,
                           const QDate &date);

// The whole download for `date`: the list fetched from `address`, read and stored. Any
// failure ("Preuzimanje tečajne liste nije uspjelo!" and the reason) changes nothing.
core::Status downloadRateList(core::SyLibClsDataBase &db, const QString &address,
                              const QDate &date);

} // namespace zorvu::masterdata
