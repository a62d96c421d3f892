#pragma once

#include <masterdata/masterdatafixture.h>

#include <QDate>

namespace zorvu::test {

// A company database of working year 2024 on either engine with the JOPPD tables, the five
// code lists, the calculation tables and the company settings made.
class JoppdTest : public MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &company = *services().services().CurrentCompany;
        company.CompanyGodROd = company.CompanyROd = QStringLiteral("01.01.2024");
        company.CompanyGodRDo = company.CompanyRDo = QStringLiteral("31.12.2024");
        make({"TABLE132", "TABLE857", "TABLE858", "TABLE851", "TABLE852", "TABLE853", "TABLE854",
              "TABLE855", "TABLE351", "TABLE352", "TABLE353", "TABLE354", "TABLE781"});
    }

    // A form row of 2024.
    void addForm(const QString &ident, const QDate &date, const QString &kind,
                 const QString &rbobr = QString(), int status = 0)
    {
        run(QStringLiteral("INSERT INTO JOPPDZOBR2024 (JOPPDZOBR_IDENT, JOPPDZOBR_DAT, "
                           "JOPPDZOBR_OZNIZV, JOPPDZOBR_VRSIZV, JOPPDZOBR_RBOBR, JOPPDZOBR_STA, "
                           "JOPPDZOBR_PODIZV_OZNPOD, JOPPDZOBR_PORPRI_P11, JOPPDZOBR_USR) "
                           "VALUES (?, ?, ?, ?, ?, ?, '4', 12.5, 'ana')"),
            {ident, date, ident.left(5), kind, rbobr, status});
    }

    // A calculation of `table` (ODOPAR ... OTPADOBRPAR) numbered `rbr` that names a form.
    void addLink(const QString &table, const QString &rbr, const QString &ident)
    {
        run(QStringLiteral("INSERT INTO %1 (%1_RBR, %1_JOPPD) VALUES (?, ?)").arg(table),
            {rbr, ident});
    }

    // A page B row of a 2024 form: position, OIB, period from 1.3.2024, amounts 100.
    void addRow(const QString &ident, int position, const QString &oib)
    {
        run(QStringLiteral("INSERT INTO JOPPDPOBR2024 (JOPPDPOBR_IDENT, JOPPDPOBR_POZ, "
                           "JOPPDPOBR_OIBDJE, JOPPDPOBR_RAZRADOD, JOPPDPOBR_SATIRADA, "
                           "JOPPDPOBR_PRIMITAK, JOPPDPOBR_POREZ, JOPPDPOBR_IZNNPR, "
                           "JOPPDPOBR_OZNNPR, JOPPDPOBR_OZNNIO, JOPPDPOBR_OZNSPO) "
                           "VALUES (?, ?, ?, ?, 8, 100, 100, 100, '17', '1', '0001')"),
            {ident, position, oib, QDate(2024, 3, 1)});
    }
};

} // namespace zorvu::test
