#pragma once

#include <QDateTime>
#include <QString>

namespace zorvu::report {

// The company block of list-report headers, as the open company stores it.
struct ReportCompany
{
    QString name;
    QString street;
    QString country; // country code, "HR"
    QString postalCode;
    QString place;
    QString oib;
    int installationCountry = 1; // the installation's country setting; 2 to 5 print no OIB
};

// The open company's block as MakeReportHeader prints it: name, street, country, postal code,
// place and OIB of the company, the installation's country setting (DcfgDrz). Empty without
// an open company.
ReportCompany CurrentReportCompany();

// Page header of list reports: "left||right" for the report layer. Left is the company
// block; right is "Datum: " and "Vrijeme: " with `now` when the workstation option for
// dating lists is on (else two empty lines), then "Stranica: %d". The report code is not used.
QString MakeReportHeader(const QString &reportCode, const ReportCompany &company,
                         const QDateTime &now = QDateTime::currentDateTime());

// Page footer of list reports: the report code, "|", the legal notice, "|".
QString MakeReportFooter(const QString &reportCode);

// The legal notice of the program's version information.
QString programLegalNotice();

} // namespace zorvu::report
