/*
 * Prepares the data the analytic card tests share on top of the open-items company: a partner, an
 * account kept by partner, and helpers that post lines for that partner and build its card. A test
 * posts lines with card() first and then calls build(), which passes the criteria, look and hooks
 * to BuildDocument against the fixture's database.
 */
#pragma once

#include "openitemsfixture.h"

#include <partners/engine/analyticcard.h>

namespace zorvu::test {

// The open-items company with partner P001 in Zagreb and a third account kept by partner,
// 2200; the card asked for March 2024.
class AnalyticCardFixture : public OpenItemsListFixture
{
protected:
    void SetUp() override
    {
        OpenItemsListFixture::SetUp();
        // A skip or fatal failure in the base only leaves the base's own SetUp, so without this
        // check the statements below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE163", "TABLE164"});
        run(QStringLiteral("INSERT INTO FKON (FKON_SIF, FKON_NAZ, FKON_ANA) VALUES "
                           "('2200', 'Dobavljači', 1)"));
        run(QStringLiteral("INSERT INTO PART (PART_SIF, PART_NAZ, PART_ULI, PART_DRZ, PART_PTT, "
                           "PART_MJE, PART_OIB, PART_PDVID, PART_VRS, PART_AKT) VALUES "
                           "('P001', 'Kupac d.o.o.', 'Ilica 1', 'HR', '10000', 'Zagreb', "
                           "'69435151530', 'HR69435151530', 1, 0)"));
    }

    // A line of P001 on `account` dated `day`, amounts in whole units.
    void card(const QDate &day, const char *debit, const char *credit,
              const QString &account = QStringLiteral("1200"))
    {
        // Fields of the posting not named here keep their defaults.
        post({.partner = QStringLiteral("P001"),
              .debit = debit,
              .credit = credit,
              .account = account,
              .date = day});
    }

    static partners::PartnerCardCriteria
    march(partners::CardAmounts amounts = partners::CardAmounts::Home)
    {
        // The period is narrower than the year, so a line of 5 February 2024 falls before it.
        return {.year = 2024,
                .partner = QStringLiteral("P001"),
                .account = QStringLiteral("1200"),
                .from = QDate(2024, 3, 1),
                .to = QDate(2024, 3, 31),
                .amounts = amounts};
    }

    static partners::PartnerCardLook look()
    {
        return {.header = QString(),
                .footer = QString(),
                .homeCurrency = QStringLiteral("EUR"),
                .chartTable = QStringLiteral("FKON")};
    }

    // The document of `criteria` in a fresh document.
    core::Result<partners::PartnerCardOutcome> build(report::ReportDocument &doc,
                                                     const partners::PartnerCardCriteria &c,
                                                     const partners::PartnerCardHooks &hooks = {})
    {
        // The caller owns the document and can look at it even when the result is an error.
        return partners::BuildDocument(doc, db(), c, look(), hooks);
    }
};

} // namespace zorvu::test
