#pragma once

#include "joppdfixture.h"

#include <vector>

namespace zorvu::test {

// The JOPPD tables with the travel orders, their employees and municipalities: the submitter
// in DCFG and employee 7 (OIB 12345678903) living and working in municipality "133", whose
// JOPPD code is "01333".
class TravelOrdersTest : public JoppdTest
{
protected:
    void SetUp() override
    {
        JoppdTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE220", "TABLE110", "TABLE301"});
        run(QStringLiteral(
            "INSERT INTO DCFG (DCFG_SIF, DCFG_FIRMA_OIB, DCFG_FIRMA_NAZ, DCFG_FIRMA_MJE, "
            "DCFG_FIRMA_ULC, DCFG_FIRMA_KBR, DCFG_FIRMA_MAIL) VALUES ('1', '69435151530', "
            "'Firma d.o.o.', 'Zagreb', 'Ilica', '1', 'ured@firma.hr')"));
        run(QStringLiteral(
            "INSERT INTO ODTOPC (ODTOPC_SIF, ODTOPC_JOPPDSIF) VALUES ('133', '01333')"));
        addEmployee(7, QStringLiteral("Ivo"), QStringLiteral("Horvat"),
                    QStringLiteral("12345678903"), QStringLiteral("133"));
    }

    void addEmployee(int code, const QString &first, const QString &last, const QString &oib,
                     const QString &municipality)
    {
        run(QStringLiteral("INSERT INTO DZAP (DZAP_MB, DZAP_IME, DZAP_PRE, DZAP_OIB, DZAP_OPCPRE, "
                           "DZAP_OPCRAD) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {code, first, last, oib, municipality, municipality});
    }

    // A travel order paid out on `paid` with its cost lines given as (amount column, receipt
    // prefix, amount, receipt, payment).
    struct Line
    {
        QString amountColumn;
        QString prefix;
        double amount;
        QString receipt;
        QString payment;
    };
    void addOrder(int number, int employee, const QDate &paid, const std::vector<Line> &lines)
    {
        QString columns = QStringLiteral("PNAL_RBR, PNAL_RBRADD, PNAL_ZAP, PNAL_DATISP");
        QString marks = QStringLiteral("?, ' ', ?, ?");
        QVariantList values{number, employee, paid};
        for (const Line &l : lines) {
            columns += QStringLiteral(", ") + l.amountColumn + QStringLiteral(", ") + l.prefix +
                       QStringLiteral("JOPPD_OZNNPR, ") + l.prefix + QStringLiteral("JOPPD_OZNNIO");
            marks += QStringLiteral(", ?, ?, ?");
            values << l.amount << l.receipt << l.payment;
        }
        run(QStringLiteral("INSERT INTO PNAL2024 (") + columns + QStringLiteral(") VALUES (") +
                marks + QStringLiteral(")"),
            values);
    }
};

} // namespace zorvu::test
