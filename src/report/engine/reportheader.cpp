/*
 * Builds the texts that list reports print at the top and bottom of a page. The open company's
 * data are first copied out of the running application into a plain struct, which the header
 * builder turns into one string with "||" between its left and right halves. The date switch is
 * read from the application at the moment the header is built.
 */
#include "reportheader.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::report {

namespace {

QString trimLeft(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    return text.mid(i);
}

bool datedLists()
{
    return core::AppServices::exists() && core::app().options.OptIspisDatumListe != 0;
}

} // namespace

ReportCompany CurrentReportCompany()
{
    if (!core::AppServices::exists() || !core::app().CurrentCompany)
        return {};
    const core::SyLibClsCompany &c = *core::app().CurrentCompany;
    return {c.CompanyNaz,
            c.CompanyUli,
            c.CompanyDrz,
            c.CompanyPtt,
            c.CompanyMje,
            c.CompanyOib,
            core::app().settings.DcfgDrz};
}

QString MakeReportHeader(const QString &reportCode, const ReportCompany &company,
                         const QDateTime &now)
{
    Q_UNUSED(reportCode)
    const QString crlf = u"\r\n"_s;
    QString left = company.name + crlf;
    if (company.installationCountry >= 2 && company.installationCountry <= 5) {
        // Trimming on the left drops the blank that an empty postal code would leave before the
        // place.
        left += company.street + crlf + trimLeft(company.postalCode + u' ' + company.place);
    } else {
        const QString country = company.country.trimmed();
        const QString postal = company.postalCode.trimmed();
        const QString place = company.place.trimmed();
        // Each test below also counts the parts before it. "HR", "10000", "Zagreb" and "Ilica 1"
        // give "HR-10000 Zagreb, Ilica 1"; with the first three empty the line is just the street.
        if (!country.isEmpty())
            left += country + u'-';
        if (!(country + postal).trimmed().isEmpty())
            left += postal + u' ';
        if (!(country + postal + place).trimmed().isEmpty())
            left += place + u", "_s;
        left += company.street + crlf;
        const QString oib = company.oib.trimmed();
        if (!oib.isEmpty())
            left += u"OIB: "_s + oib;
    }

    const bool dated = datedLists();
    QString right;
    if (dated)
        right += u"Datum: "_s + now.toString(u"dd.MM.yyyy"_s);
    // The line breaks are added with or without the date, so the page number stays on the third
    // line.
    right += crlf;
    if (dated)
        right += u"Vrijeme: "_s + now.toString(u"HH:mm"_s);
    right += crlf + u"Stranica: %d"_s;
    return left + u"||"_s + right;
}

QString MakeReportFooter(const QString &reportCode)
{
    return reportCode + u'|' + programLegalNotice() + u'|';
}

QString programLegalNotice()
{
    return u"Copyright © "_s + core::programTitle();
}

} // namespace zorvu::report
