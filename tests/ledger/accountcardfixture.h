/*
 * Sets up one partner's account card in a test database and supplies what tests compare it with.
 * makeW5() creates the tables and master rows, then books lines through line(). criteria() builds
 * the request from the protected fields, so a test changes those fields before calling it.
 * w5Heading() holds the heading that belongs to the unchanged criteria, and documentText() turns a
 * built report into one searchable string.
 */
#pragma once

#include "../partners/partnersfixture.h"

#include <ledger/engine/accountcard.h>

#include <report/engine/reportdocument.h>
#include <support/fixedmeasurer.h>

#include <QDate>

namespace zorvu::test {

using CardMeasurer = FixedMeasurer;

// W5: account 1200 kept by partner, partner P001 in Zagreb, the lines of 2024 on it, and the
// card's criteria for March 2024.
class AccountCardFixture : public PartnersTest
{
protected:
    // The fixture's lines: the opening balance and two lines before March, two in it.
    void makeW5(bool withLines = true)
    {
        makeLedger({"TABLE164"});
        run(QStringLiteral("INSERT INTO FISP (FISP_SIF, FISP_TIP) VALUES ('PS', 0), ('IRA', 1), "
                           "('IZV', 1)"));
        run(QStringLiteral("INSERT INTO FKON (FKON_SIF, FKON_NAZ, FKON_ANA, FKON_DEV) VALUES "
                           "('1200', 'Kupci u zemlji', 1, 1), ('4000', 'Troškovi', 0, 0)"));
        run(QStringLiteral("INSERT INTO PART (PART_SIF, PART_NAZ, PART_ULI, PART_DRZ, PART_PTT, "
                           "PART_MJE, PART_OIB, PART_PDVID, PART_VRS, PART_AKT) VALUES "
                           "('P001', 'Kupac d.o.o.', 'Ilica 1', 'HR', '10000', 'Zagreb', "
                           "'69435151530', 'HR69435151530', 1, 0)"));
        // Stops after the master rows: account and partner exist, but no line is booked on them.
        if (!withLines)
            return;
        // Sums to check a card against: opening 500 debit; before March 300 debit and 200 credit;
        // March 100 debit and 900 credit. In all 900 debit and 1100 credit, a credit balance of
        // 200.
        line(QStringLiteral("PS"), QDate(2024, 1, 1), 500, 0);
        line(QStringLiteral("IRA"), QDate(2024, 2, 10), 300, 0);
        line(QStringLiteral("IZV"), QDate(2024, 2, 20), 0, 200);
        line(QStringLiteral("IRA"), QDate(2024, 3, 5), 100, 0, 0, 0, QStringLiteral("račun 4"));
        line(QStringLiteral("IZV"), QDate(2024, 3, 15), 0, 900, 0, 0, QStringLiteral("izvod 5"));
    }

    // A line of FPGP2024 on 1200/P001, numbered in the order written.
    void line(const QString &kind, const QDate &date, int debit, int credit, int foreignDebit = 0,
              int foreignCredit = 0, const QString &text = QString())
    {
        // Counted up before the insert, so the first line gets 1; a line that a test adds after
        // makeW5() gets 6 and follows the five booked there.
        ++m_number;
        run(QStringLiteral("INSERT INTO FPGP2024 (FPGP_ISP, FPGP_RBR, FPGP_POZ, FPGP_DAT, "
                           "FPGP_VPR, FPGP_KON, FPGP_ANS, FPGP_TXT, FPGP_DUG, FPGP_POT, "
                           "FPGP_DDUG, FPGP_DPOT) VALUES (?, ?, 1, ?, 0, '1200', 'P001', ?, ?, "
                           "?, ?, ?)"),
            {kind, m_number, date.toString(Qt::ISODate), text, debit, credit, foreignDebit,
             foreignCredit});
    }

    ledger::AccountCardCriteria criteria(ledger::AccountCardUse use)
    {
        return {.year = Year,
                .account = QStringLiteral("1200"),
                .analyticsKind = m_kind,
                .analytic = m_code,
                .from = QDate(2024, 3, 1),
                .to = m_to,
                .foreign = m_foreign,
                .use = use};
    }

    ledger::AccountCardHeading w5Heading() const
    {
        // Names, address and numbers must stay equal to the FKON and PART rows of makeW5(). The
        // dates are fixed, so a test that changes m_to has to adjust the end date in the result.
        ledger::AccountCardHeading h;
        h.account = QStringLiteral("1200");
        h.accountName = QStringLiteral("Kupci u zemlji");
        h.analyticsKind = 1;
        h.code = QStringLiteral("P001");
        h.analytic = {QStringLiteral("Kupac d.o.o."), QStringLiteral("Ilica 1"),
                      QStringLiteral("HR"),           QStringLiteral("10000"),
                      QStringLiteral("Zagreb"),       QStringLiteral("69435151530"),
                      QStringLiteral("HR69435151530")};
        h.from = QDate(2024, 3, 1);
        h.to = QDate(2024, 3, 31);
        h.homeCurrency = QStringLiteral("EUR");
        return h;
    }

    static QString documentText(const report::ReportDocument &doc)
    {
        // The newline after each page keeps a search from matching across a page break.
        QString text;
        for (const report::ReportPage &page : doc.pages())
            text += page.text() + u'\n';
        return text;
    }

    CardMeasurer m_measurer;
    int m_number = 0;
    int m_kind = 1;
    std::optional<QString> m_code = QStringLiteral("P001");
    QDate m_to = QDate(2024, 3, 31);
    bool m_foreign = false;
};

} // namespace zorvu::test
