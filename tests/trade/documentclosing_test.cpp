/*
 * Checks the small lookups and status changes around trade documents. The auxiliary kinds are
 * plain index lookups and need no database. The four closing functions share one signature, so a
 * single loop runs the same scenario over each with its own header table. Tax rates and group
 * discounts are read from rows the test inserts.
 */
#include "tradefixture.h"

#include <trade/engine/documentclosing.h>

using namespace zorvu;
using namespace zorvu::core;
using namespace zorvu::trade;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(AuxDocumentKinds, index_1_to_9_else_empty)
{
    EXPECT_EQ(GetAuxDocumentKindCode(1), u"191"_s);
    EXPECT_EQ(GetAuxDocumentKindCode(2), u"192"_s);
    EXPECT_EQ(GetAuxDocumentKindMnemonic(9), u"PNA"_s);
    EXPECT_EQ(GetAuxDocumentKindTitle(9), u"POTVRDE NARUDŽBI"_s);
    EXPECT_EQ(GetAuxDocumentKindTitle(2), u"PREDRAČUNI"_s);
    // One below the range, one above and a negative index: the result is an empty string, not an
    // error.
    for (int index : {0, 10, -1}) {
        EXPECT_EQ(GetAuxDocumentKindCode(index), QString());
        EXPECT_EQ(GetAuxDocumentKindMnemonic(index), QString());
        EXPECT_EQ(GetAuxDocumentKindTitle(index), QString());
    }
}

using CloseFunction = core::Status (*)(core::SyLibClsDataBase &, int, const QString &,
                                       const QString &, int);

class DocumentClosing : public test::TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        if (IsSkipped())
            return;
        make({"TABLE231", "TABLE233", "TABLE235", "TABLE239", "TABLE123", "TABLE122"});
        // Leaves DGRU with just the rows a test inserts, so group G2 is sure to be missing.
        exec(db(), u"DELETE FROM DGRU"_s);
    }
};

TEST_P(DocumentClosing, sets_the_status_of_the_named_document_only)
{
    // Pairs the prefix of a header table with the function that closes its documents; the prefix
    // also builds the column names.
    const std::pair<const char *, CloseFunction> families[] = {
        {"ZNAB", ClosePurchaseDocument},
        {"ZOTP", CloseDeliveryNote},
        {"ZPRO", CloseInvoice},
        {"ZPIS", CloseAuxDocument},
    };
    for (const auto &[base, close] : families) {
        const QString h = QString::fromLatin1(base);
        const QString table = h + u"2024"_s;
        // Number 8 differs from 7 in nothing but its number, so it reveals an update that reaches
        // too far.
        for (int number : {7, 8})
            insert(table, {{h + u"_JED"_s, u"01"_s},
                           {h + u"_ISP"_s, u"10"_s},
                           {h + u"_RBR"_s, number},
                           {h + u"_STA"_s, 0}});
        const auto status = [&](int number) {
            return valueOf(u"SELECT %1_STA FROM %2 WHERE %1_RBR = %3"_s.arg(h, table).arg(number),
                           h + u"_STA"_s)
                .toInt();
        };
        // Closing a document that does not exist succeeds and changes nothing; the same holds for
        // number 7 under kind 11.
        EXPECT_TRUE(close(db(), Year, u"01"_s, u"10"_s, 9)) << base;
        EXPECT_TRUE(close(db(), Year, u"01"_s, u"11"_s, 7)) << base;
        EXPECT_EQ(status(7), 0) << base;
        EXPECT_TRUE(close(db(), Year, u"01"_s, u"10"_s, 7)) << base;
        // Closing twice is allowed and leaves the status at 1.
        EXPECT_TRUE(close(db(), Year, u"01"_s, u"10"_s, 7)) << base;
        EXPECT_EQ(status(7), 1) << base;
        EXPECT_EQ(status(8), 0) << base;
    }
    // Year 0 is refused, unlike a missing document.
    EXPECT_FALSE(CloseInvoice(db(), 0, u"01"_s, u"10"_s, 7));
}

TEST_P(DocumentClosing, reads_tax_group_rates_and_group_discounts)
{
    insert(u"DPOR"_s, {{u"DPOR_SIF"_s, u"P25"_s}, {u"DPOR_SP1"_s, 25.0f}, {u"DPOR_SP2"_s, 0.0f}});
    insert(u"DPOR"_s, {{u"DPOR_SIF"_s, u"P13"_s}, {u"DPOR_SP1"_s, 13.0f}, {u"DPOR_SP2"_s, 2.5f}});
    // Both rates are written with a decimal comma and two places, joined by a plus; an unknown
    // group gives an empty text.
    EXPECT_EQ(GetTaxGroupRatesText(db(), u"P25"_s), u"25,00+0,00"_s);
    EXPECT_EQ(GetTaxGroupRatesText(db(), u"P13"_s), u"13,00+2,50"_s);
    EXPECT_EQ(GetTaxGroupRatesText(db(), u"XXX"_s), QString());

    // R01 and R20 are the ends of the index range. A column left unset, an index of 0 or 21 and an
    // unknown group all read as 0.
    insert(u"DGRU"_s, {{u"DGRU_SIF"_s, u"G1"_s}, {u"DGRU_R01"_s, 5.0f}, {u"DGRU_R20"_s, 7.5f}});
    EXPECT_FLOAT_EQ(GetArticleGroupDiscountRate(db(), u"G1"_s, 1), 5.0f);
    EXPECT_FLOAT_EQ(GetArticleGroupDiscountRate(db(), u"G1"_s, 20), 7.5f);
    EXPECT_EQ(GetArticleGroupDiscountRate(db(), u"G1"_s, 2), 0.0f);
    EXPECT_EQ(GetArticleGroupDiscountRate(db(), u"G1"_s, 21), 0.0f);
    EXPECT_EQ(GetArticleGroupDiscountRate(db(), u"G1"_s, 0), 0.0f);
    EXPECT_EQ(GetArticleGroupDiscountRate(db(), u"G2"_s, 1), 0.0f);
}

ZORVU_ENGINE_TESTS(DocumentClosing);

} // namespace
