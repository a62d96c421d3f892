#pragma once

#include "iosfixture.h"

#include <partners/engine/paymentreminders.h>

namespace zorvu::test {

// The open-items ledger with what the reminders add: a partner whose name holds Croatian
// letters and its OIB, the company look of the slip, and the criteria of a reminder as of
// 31.03.2024 on account 1200.
class ReminderFixture : public IosFixture
{
protected:
    static constexpr double SlipTop = 11280;

    // "P001", "Košarka Žuti d.o.o.", Ilica 1, 10000 Zagreb, OIB 33392005961.
    void payer(const QString &code = QStringLiteral("P001"),
               const QString &name = QStringLiteral("Košarka Žuti d.o.o."))
    {
        addressed(code, name, QStringLiteral("HR"));
        run(QStringLiteral("UPDATE PART SET PART_OIB = ? WHERE PART_SIF = ?"),
            {QStringLiteral("33392005961"), code});
    }

    // Two due invoices of P001: R-16 of 1 000,00 and R-17 of 234,56, printed in that order.
    void twoInvoices()
    {
        post({.partner = QStringLiteral("P001"),
              .invoice = QStringLiteral("R-16"),
              .debit = "1000.00",
              .due = QDate(2024, 2, 1),
              .invoiceDate = QDate(2024, 1, 2)});
        post({.partner = QStringLiteral("P001"),
              .invoice = QStringLiteral("R-17"),
              .debit = "234.56",
              .due = QDate(2024, 2, 15),
              .invoiceDate = QDate(2024, 1, 16)});
    }

    static partners::ReminderCriteria reminderCriteria()
    {
        partners::ReminderCriteria c;
        c.account = QStringLiteral("1200");
        c.asOf = asOf();
        c.subject = 0;
        c.texts = {partners::ReminderDefaultHeader, partners::ReminderDefaultBody,
                   QStringLiteral("Ana Anić")};
        return c;
    }

    // The slip form with the reference of the OIB and the last invoice.
    static partners::ReminderCriteria slipCriteria()
    {
        partners::ReminderCriteria c = reminderCriteria();
        c.slip = true;
        c.model = QStringLiteral("HR01");
        c.reference = QStringLiteral("&OIB&-&RAC&");
        c.description = QStringLiteral("Opomena R-17");
        return c;
    }

    static partners::ReminderLook reminderLook()
    {
        partners::ReminderLook l;
        l.companyName = QStringLiteral("Tvrtka d.o.o.");
        l.companyStreet = QStringLiteral("Glavna 2");
        l.companyPostcode = QStringLiteral("40000");
        l.companyPlace = QStringLiteral("Čakovec");
        l.companyOib = QStringLiteral("11111111111");
        l.companyPhone = QStringLiteral("040 123");
        l.companyIban = QStringLiteral("HR1210010051863000160");
        l.recipientIban = l.companyIban;
        l.homeCurrency = QStringLiteral("EUR");
        l.workingYear = Year;
        l.legalNotice = QStringLiteral("Zorvu");
        l.slipBarcode = true;
        return l;
    }

    // Selects and builds; the run must succeed.
    partners::ReminderOutcome remind(report::ReportDocument &doc,
                                     const partners::ReminderCriteria &c,
                                     const partners::ReminderLook &l = reminderLook())
    {
        const auto selection = partners::SelectPartners(db(), c, settings(), 0);
        EXPECT_TRUE(selection.ok());
        if (!selection.ok())
            return {};
        const auto built = partners::BuildList(doc, db(), c, selection.value(), settings(), 0, l);
        EXPECT_TRUE(built.ok());
        return built.ok() ? built.value() : partners::ReminderOutcome{};
    }

    // The lowest bottom edge of what a page's body holds outside the slip's boxes and barcode.
    static double contentBottom(const report::ReportPage &page)
    {
        double bottom = 0;
        for (const report::ReportElement &e : page.elements)
            if (e.region == report::ReportRegion::Body && e.textBox < 0 &&
                e.kind != report::ReportElementKind::Barcode)
                bottom = std::max(bottom, e.rect.y + std::max(0.0, e.rect.height));
        return bottom;
    }
};

} // namespace zorvu::test
