#pragma once

#include <QString>

#include <array>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::common::sy_util {

// The parts of payment references that come from the database: a document kind's reference
// settings and the placeholders of payroll payment texts. Every key is bound; a statement
// that fails counts as a row that is not there.

// The model and the three parts of the reference of a document of `documentKind` (DOBR):
// element 0 the model (DOBR_PNB), elements 1 to 3 what DOBR_PNB1..3 name: 1 the business
// unit, 2 the document number, 3 the customer's code, 4 the customer's OIB (PART, code
// padded to 10), 5 the working year; anything else an empty part. Four empty texts when the
// kind has no row or no model.
std::array<QString, 4> GetPaymentReferenceParts(core::SyLibClsDataBase &db,
                                                const QString &documentKind,
                                                const QString &businessUnit, double documentNumber,
                                                const QString &customerCode,
                                                const QString &companyGod);
// The same on the open company's database and working year.
std::array<QString, 4> GetPaymentReferenceParts(const QString &documentKind,
                                                const QString &businessUnit, double documentNumber,
                                                const QString &customerCode);

// What the payroll placeholders take from the company.
struct PayrollCompany
{
    QString CompanyMbr; // "&MB&"
    QString CompanyOib; // "&OIB&"
    QString CompanyGod; // working year: the R-S form table of "&RS&" is ODZORS + year
    int DcfgDrz = 0;    // installation country, for IsOibRequired
};

// A payroll payment text with its placeholders filled, for the payroll `number` (padded to
// 7) of `kind` (3 service contracts ODUPAR, 4 author contracts ODAPAR, 5 and 6 scholarships
// ODSPAR, any other salaries ODOPAR): "&MB&" and "&OIB&" of the company, "&RS&" from the
// R-S form of the year, "&JO&" the first five characters of the JOPPD form's identifier,
// "&MMGG&" month and two-digit year of the payroll. A placeholder is looked for in any case
// but replaced only in upper case. A missing R-S form or payroll leaves its placeholder and
// sets `ok` false (a missing month leaves "&MMGG&" alone); `ok` is never set true.
QString FillPayrollPlaceholders(core::SyLibClsDataBase &db, const PayrollCompany &company, int kind,
                                const QString &text, const QString &number, bool &ok);
// The same with the open company, its settings and its database.
QString FillPayrollPlaceholders(int kind, const QString &text, const QString &number, bool &ok);

} // namespace zorvu::common::sy_util
