#pragma once

#include "partnersfixture.h"

#include <partners/engine/openitemslist.h>

#include <report/engine/reportdocument.h>

#include <support/fixedmeasurer.h>

#include <common/engine/recordhelpers.h>

#include <core/engine/money.h>
#include <core/engine/recordset.h>

#include <QDate>
#include <QDateTime>
#include <QProcess>

namespace zorvu::test {

// A ledger line of the fixture: amounts as decimal text, dates left out where invalid.
struct LedgerLine
{
    QString partner{};
    QString invoice{};
    int postingKind = 1; // 1 and 2 invoices, 3 and 4 payments
    const char *debit = "0";
    const char *credit = "0";
    QDate due{};
    QDate invoiceDate{};
    QString account = QStringLiteral("1200");
    QString kind = QStringLiteral("IRA");
    int year = 2024;
    const char *foreignDebit = "0";
    const char *foreignCredit = "0";
    QString currency{};
    QString text{};
    QDate date{}; // the posting date; none: 15 January of `year`, else its year counts
};

// Working year 2024, the list as of 31.03.2024: the document kinds PS (opening balance), IRA
// and IZV; the accounts 1200 and 1201 kept by partner and 4000 not; lines written as the
// program writes them.
class OpenItemsListFixture : public PartnersTest
{
protected:
    static QDate asOf() { return QDate(2024, 3, 31); }

    void SetUp() override
    {
        PartnersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        makeLedger();
        run(QStringLiteral("INSERT INTO FISP (FISP_SIF, FISP_TIP) VALUES ('PS', 0), ('IRA', 1), "
                           "('IZV', 1)"));
        run(QStringLiteral("INSERT INTO FKON (FKON_SIF, FKON_NAZ, FKON_ANA) VALUES "
                           "('1200', 'Kupci u zemlji', 1), ('1201', 'Kupci u inozemstvu', 1), "
                           "('4000', 'Troškovi', 0)"));
    }

    void post(const LedgerLine &l)
    {
        const auto money = [](const char *text) {
            return QVariant::fromValue(core::Money::parse(QString::fromLatin1(text)).value());
        };
        const auto date = [](const QDate &day) {
            return day.isValid() ? QVariant(QDateTime(day, QTime(0, 0))) : QVariant();
        };
        const int year = l.date.isValid() ? l.date.year() : l.year;
        core::Recordset rs;
        ASSERT_TRUE(rs.open(db(),
                            QStringLiteral("SELECT * FROM FPGP") + QString::number(year) +
                                QStringLiteral(" WHERE 1 = 0"),
                            {}, core::LockType::Optimistic));
        ASSERT_TRUE(rs.addNew() && common::sy_util::InitRecordFields(rs));
        ++m_number;
        const std::pair<const char *, QVariant> values[] = {
            {"FPGP_ISP", l.kind},
            {"FPGP_RBR", m_number},
            {"FPGP_POZ", 1},
            {"FPGP_DAT", date(l.date.isValid() ? l.date : QDate(l.year, 1, 15))},
            {"FPGP_VPR", l.postingKind},
            {"FPGP_KON", l.account},
            {"FPGP_ANS", l.partner},
            {"FPGP_RAC", l.invoice},
            {"FPGP_DVO", date(l.invoiceDate)},
            {"FPGP_VAL", date(l.due)},
            {"FPGP_TXT", l.text},
            {"FPGP_DUG", money(l.debit)},
            {"FPGP_POT", money(l.credit)},
            {"FPGP_DDUG", money(l.foreignDebit)},
            {"FPGP_DPOT", money(l.foreignCredit)},
            {"FPGP_DVAL", l.currency},
        };
        for (const auto &[name, value] : values)
            ASSERT_TRUE(rs.setValue(QString::fromLatin1(name), value)) << name;
        ASSERT_TRUE(rs.update()) << rs.lastError().description.toStdString();
    }

    // Every column of every partner, to show that a run writes none of them.
    QStringList partnerRows()
    {
        return rows(QStringLiteral("SELECT * FROM PART ORDER BY PART_SIF"));
    }

    ledger::OpenItemsSettings settings() const
    {
        ledger::OpenItemsSettings s;
        s.year = Year;
        s.clock = [] { return asOf(); };
        return s;
    }

    // The criteria of a run over every partner on account 1200 as of 31.03.2024.
    static partners::OpenItemsListCriteria criteria()
    {
        partners::OpenItemsListCriteria c;
        c.accountFrom = QStringLiteral("1200");
        c.accountTo = QStringLiteral("1200");
        c.asOf = asOf();
        return c;
    }

    static QString documentText(const report::ReportDocument &doc)
    {
        QString text;
        for (const report::ReportPage &page : doc.pages())
            text += page.text() + u'\n';
        return text;
    }

    // The tables whose first cell is `text`.
    static std::vector<const report::ReportTableRecord *>
    tablesStarting(const report::ReportDocument &doc, const QString &text)
    {
        std::vector<const report::ReportTableRecord *> found;
        for (const report::ReportTableRecord &t : doc.tables())
            if (t.text(1, 1).startsWith(text))
                found.push_back(&t);
        return found;
    }

    static QStringList rowTexts(const report::ReportTableRecord &t, int row)
    {
        QStringList texts;
        for (int c = 1; c <= t.cols; ++c)
            texts << t.text(row, c);
        return texts;
    }

    // The cells of a workbook's first sheet as Debian's openpyxl reads them back, one line a
    // row: its sheet name first, then each row's values by repr() joined by tabs.
    static QStringList workbookAsRead(const QString &path)
    {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys, openpyxl\n"
                                     "book = openpyxl.load_workbook(sys.argv[1])\n"
                                     "sheet = book.worksheets[0]\n"
                                     "print(sheet.title)\n"
                                     "for row in sheet.iter_rows(values_only=True):\n"
                                     "    print('\\t'.join(repr(v) for v in row))\n"),
                      path});
        EXPECT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    FixedMeasurer m_measurer;
    int m_number = 0;
};

} // namespace zorvu::test
