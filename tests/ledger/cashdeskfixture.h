#pragma once

#include "accountcardfixture.h"

#include <ledger/engine/cashdeskprints.h>

#include <QDate>

namespace zorvu::test {

// A company in 2024 with the desk table and the slip table PFBL2024 made; the tests add the
// desks and slips they need.
class CashDeskTest : public AccountCardFixture
{
protected:
    void makeDesks() { make({"TABLE114", "TABLE221"}); }

    void desk(const QString &code, int format, const QString &currency,
              const QString &account = QStringLiteral("1020"), const QString &name = QString())
    {
        run(QStringLiteral("INSERT INTO DFBL (DFBL_SIF, DFBL_NAZ, DFBL_FOR, DFBL_VAL, DFBL_KON) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {code, name.isEmpty() ? code : name, format, currency, account});
    }

    // A slip of PFBL2024; the amount as decimal text.
    void slip(int kind, const QString &desk, int number, const QDate &date, const QString &amount,
              const QString &purpose = QStringLiteral("svrha"),
              const QString &account = QStringLiteral("1200"))
    {
        run(QStringLiteral("INSERT INTO PFBL2024 (PFBL_X, PFBL_FBL, PFBL_RBR, PFBL_DAT, "
                           "PFBL_VUI, PFBL_KON, PFBL_TKO, PFBL_ZA, PFBL_IZN, PFBL_STA) VALUES "
                           "(?, ?, ?, ?, '01', ?, 'Ivo Ivić', ?, ?, 0)"),
            {kind, desk, number, date.toString(Qt::ISODate), account, purpose, amount});
    }

    // W4: desk BL1 in euro with the slips of 2024 the journal tests read.
    void makeW4()
    {
        makeDesks();
        desk(QStringLiteral("BL1"), 1, QStringLiteral("EUR"), QStringLiteral("1020"),
             QStringLiteral("Glavna blagajna"));
        slip(3, QStringLiteral("BL1"), 1, QDate(2024, 1, 1), QStringLiteral("500.00"));
        slip(1, QStringLiteral("BL1"), 1, QDate(2024, 1, 15), QStringLiteral("200.00"));
        slip(2, QStringLiteral("BL1"), 1, QDate(2024, 1, 20), QStringLiteral("120.00"));
        slip(1, QStringLiteral("BL1"), 2, QDate(2024, 2, 3), QStringLiteral("300.00"));
        slip(2, QStringLiteral("BL1"), 2, QDate(2024, 3, 10), QStringLiteral("1000.00"));
        slip(1, QStringLiteral("BL1"), 3, QDate(2024, 3, 12), QStringLiteral("50.00"),
             QStringLiteral("O'Brien"));
    }

    // Every slip of the desk and kind as "number@dd.MM" in number order.
    QStringList numbers(const QString &desk, int kind)
    {
        QStringList result;
        for (const QString &row :
             rows(QStringLiteral("SELECT PFBL_RBR, PFBL_DAT FROM PFBL2024 WHERE PFBL_FBL = '") +
                  desk + QStringLiteral("' AND PFBL_X = ") + QString::number(kind) +
                  QStringLiteral(" ORDER BY PFBL_RBR"))) {
            const QStringList parts = row.split(u'|');
            result << parts.at(0) + u'@' +
                          QDate::fromString(parts.at(1).left(10), Qt::ISODate)
                              .toString(QStringLiteral("dd.MM"));
        }
        return result;
    }
};

} // namespace zorvu::test
