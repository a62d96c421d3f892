/*
 * Prepares ledger data, criteria and a company look for the statement tests and runs selection and
 * building in one call. A test adds partners with addressed(), posts lines through the base
 * fixture, adjusts the returned criteria or look, and passes them to build() with its own
 * document. The static readers then pick tables, footer texts or elements out of that document;
 * the pointers they return lead into it, so it has to outlive them.
 */
#pragma once

#include "openitemsfixture.h"

#include <partners/engine/iosstatement.h>

namespace zorvu::test {

// The open-items ledger of the list prints with what the statements add: partners with their
// address, a company look and the criteria of a statement as of 31.03.2024.
class IosFixture : public OpenItemsListFixture
{
protected:
    void SetUp() override
    {
        OpenItemsListFixture::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it is
        // checked here before more tables are made.
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE127"});
    }

    // The partner row is created first because the UPDATE fills an existing row and would change
    // nothing without one. Each partner gets both an OIB and a PDVID, so the number printed on a
    // statement shows which one the country selected.
    void addressed(const QString &code, const QString &name, const QString &country,
                   const QString &place = QStringLiteral("Zagreb"))
    {
        partner(code, name);
        run(QStringLiteral("UPDATE PART SET PART_ULI = ?, PART_PTT = ?, PART_MJE = ?, "
                           "PART_DRZ = ?, PART_OIB = ?, PART_PDVID = ? WHERE PART_SIF = ?"),
            {QStringLiteral("Ilica 1"), QStringLiteral("10000"), place, country,
             QStringLiteral("12345678903"), QStringLiteral("DE123456789"), code});
    }

    static partners::IosCriteria iosCriteria()
    {
        partners::IosCriteria c;
        c.oneAccount = true;
        c.account = QStringLiteral("1200");
        c.asOf = asOf();
        c.compiledBy = QStringLiteral("Ana Anić");
        c.place = QStringLiteral("Zagreb");
        c.compiledOn = QDate(2024, 4, 2);
        c.remark = partners::IosDefaultRemark;
        // Six entries in fixed order: name, street, postcode, place, phone, mail. The stored
        // auditor text has its lines in the same order.
        c.auditor = {QStringLiteral("Revizija d.o.o."), QStringLiteral("Savska 5"),
                     QStringLiteral("10000"),           QStringLiteral("Zagreb"),
                     QStringLiteral("01 111"),          QStringLiteral("rev@rev.hr")};
        return c;
    }

    static partners::IosLook look()
    {
        partners::IosLook l;
        l.companyName = QStringLiteral("Tvrtka d.o.o.");
        l.companyStreet = QStringLiteral("Glavna 2");
        l.companyPostcode = QStringLiteral("40000");
        l.companyPlace = QStringLiteral("Čakovec");
        l.companyOib = QStringLiteral("11111111111");
        l.companyPhone = QStringLiteral("040 123");
        l.companyAccount = QStringLiteral("HR1210010051863000160");
        l.homeCurrency = QStringLiteral("EUR");
        l.legalNotice = QStringLiteral("Zorvu");
        return l;
    }

    // Selects and builds; the run must succeed.
    partners::IosOutcome build(report::ReportDocument &doc, const partners::IosCriteria &c,
                               const partners::IosLook &l = look())
    {
        const auto selection = partners::selectIosPartnersAndAccounts(db(), c, settings(), 0);
        EXPECT_TRUE(selection.ok());
        // EXPECT_TRUE records a failure but does not stop, so the failed result is left here
        // before its value is read. The caller then sees an empty outcome.
        if (!selection.ok())
            return {};
        const auto built =
            partners::BuildStatements(doc, db(), c, selection.value(), settings(), 0, l);
        EXPECT_TRUE(built.ok());
        return built.ok() ? built.value() : partners::IosOutcome{};
    }

    // The tables of a page, in order.
    static std::vector<const report::ReportTableRecord *>
    tablesOn(const report::ReportDocument &doc, int page)
    {
        std::vector<const report::ReportTableRecord *> found;
        for (const report::ReportTableRecord &t : doc.tables())
            if (t.page == page)
                found.push_back(&t);
        return found;
    }

    // The footer's text of a page (its last region).
    static QString footerOf(const report::ReportPage &page)
    {
        // The texts keep their order on the page and are joined with a bar, so a test can check
        // the last one with endsWith.
        QStringList parts;
        for (const report::ReportElement &e : page.elements)
            if (e.region == report::ReportRegion::Footer &&
                e.kind == report::ReportElementKind::Text)
                parts << e.text;
        return parts.join(u'|');
    }

    static std::vector<const report::ReportElement *> elementsOf(const report::ReportPage &page,
                                                                 report::ReportElementKind kind)
    {
        std::vector<const report::ReportElement *> found;
        for (const report::ReportElement &e : page.elements)
            if (e.kind == kind)
                found.push_back(&e);
        return found;
    }
};

} // namespace zorvu::test
