#pragma once

#include "../masterdata/masterdatafixture.h"

#include <core/engine/recordset.h>

#include <QDate>

namespace zorvu::test {

// A company in working year 2024 with the partner and ledger tables made, and the rows the
// partner tests write: partners, charts of accounts and ledger lines.
class PartnersTest : public MasterDataTest
{
protected:
    void makeLedger(std::initializer_list<const char *> more = {})
    {
        make({"TABLE101", "TABLE102", "TABLE103", "TABLE202", "TABLE204"});
        make(more);
    }

    void partner(const QString &code, const QString &name = QString(), int kind = 1,
                 const QVariant &active = 0, const QString &description = QString())
    {
        run(QStringLiteral("INSERT INTO PART (PART_SIF, PART_NAZ, PART_OPI, PART_VRS, PART_AKT) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {code, name.isEmpty() ? code : name, description, kind, active});
    }

    void account(const QString &code, int analytic)
    {
        run(QStringLiteral("INSERT INTO FKON (FKON_SIF, FKON_ANA) VALUES (?, ?)"),
            {code, analytic});
    }

    // A ledger line of FPGP<year>: partner, account, debit and credit in whole units.
    void line(int year, const QString &partner, const QString &account, int debit, int credit,
              const QString &kind = QStringLiteral("TEM"))
    {
        run(QStringLiteral("INSERT INTO FPGP") + QString::number(year) +
                QStringLiteral(
                    " (FPGP_ISP, FPGP_RBR, FPGP_POZ, FPGP_DAT, FPGP_VPR, FPGP_KON, FPGP_ANS, "
                    "FPGP_DUG, FPGP_POT) VALUES (?, 1, 1, ?, 0, ?, ?, ?, ?)"),
            {kind, QDate(year, 1, 1).toString(Qt::ISODate), account, partner, debit, credit});
    }

    // The six state fields of a partner as "opening debit/credit turnover ... balance ...".
    QString state(const QString &code)
    {
        core::Recordset rs;
        EXPECT_TRUE(rs.open(db(), QStringLiteral("SELECT * FROM PART WHERE PART_SIF = ?"), {code}));
        if (rs.recordCount() != 1)
            return QStringLiteral("no partner");
        const auto m = [&rs](const char *field) {
            return rs.money(QString::fromLatin1(field)).toPlain(2);
        };
        return m("PART_PSDUG") + u'/' + m("PART_PSPOT") + u' ' + m("PART_DUG") + u'/' +
               m("PART_POT") + u' ' + m("PART_SDUG") + u'/' + m("PART_SPOT");
    }
};

} // namespace zorvu::test
