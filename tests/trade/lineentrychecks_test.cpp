/*
 * Checks the questions and refusals raised while a document line is entered. Each check returns
 * whether entry may go on, and a setting or argument decides if it passes silently, asks or
 * refuses. The test services record the messages and hand out the queued answers in order, so
 * answers must be queued before the call that asks. Most checks need no database; the
 * whole-quantity check does and has a fixture of its own.
 */
#include "tradefixture.h"

#include <trade/engine/lineentrychecks.h>

#include <core/engine/appinfo.h>
#include <core/engine/fieldtype.h>
#include <core/engine/sylibclsmsg.h>

using namespace zorvu;
using namespace zorvu::core;
using namespace zorvu::trade;
using namespace Qt::Literals::StringLiterals;

namespace {

using test::amount;

class LineChecks : public testing::Test
{
protected:
    // The messages shown so far as "style: line|line|...", the CR LF breaks as "|".
    QStringList shown()
    {
        QStringList out;
        // The number in front is the message's button style, so a refusal (48 or 64) and a
        // question (68 or 52) can be told apart in the expected text.
        for (const MessageRequest &r : services.messages().shown)
            out << QString::number(r.buttons) + u": "_s +
                       QString(r.prompt).replace(u"\r\n"_s, u"|"_s);
        return out;
    }

    TradeSettings settings;
    test::TestServices services;
};

TEST_F(LineChecks, negative_stock_refuses_asks_or_passes_by_setting)
{
    // With 1 the check refuses without asking: an issue of 3 from a stock of 2 would leave -1.
    settings.DcfgTrgNegzal = 1;
    EXPECT_FALSE(CheckNegativeStock(settings, u"A1"_s, 2, 2, 3));
    EXPECT_EQ(shown(), QStringList({u"48: KONTROLA NEGATIVNE ZALIHE!|Način izračuna zalihe: "
                                    u"2-promet artikla|Stara zaliha: 2|Količina: -3|Nova zaliha: "
                                    u"-1|Zaliha artikla A1 ide u minus - negativna zaliha nije "
                                    u"dozvoljena!|"_s}));
    EXPECT_EQ(services.messages().shown.back().title, programTitle());

    // A receipt onto stock already below 0, and a direction outside 1 to 4, pass unasked.
    EXPECT_TRUE(CheckNegativeStock(settings, u"A1"_s, 1, -5, 2));
    EXPECT_TRUE(CheckNegativeStock(settings, u"A1"_s, 7, -5, 2));
    // Reaching exactly 0 is not negative: 2.5 - 2.5.
    EXPECT_TRUE(CheckNegativeStock(settings, u"A1"_s, 2, 2.5f, 2.5f));
    EXPECT_EQ(shown().size(), 1);

    // With 3 the same message becomes a question and the answer decides. DcfgTrgIzrzal changes the
    // calculation method named in the text; the stock itself is passed in.
    settings.DcfgTrgNegzal = 3;
    settings.DcfgTrgIzrzal = 1;
    services.answer({ResultYes, ResultNo});
    EXPECT_TRUE(CheckNegativeStock(settings, u"A1"_s, 3, 0.5f, 0.75f));
    EXPECT_FALSE(CheckNegativeStock(settings, u"A1"_s, 3, 0.5f, 0.75f));
    EXPECT_EQ(shown().at(1), u"68: KONTROLA NEGATIVNE ZALIHE!|Način izračuna zalihe: 1-cjenik "
                             u"artikla|Stara zaliha: 0,5|Količina: -0,75|Nova zaliha: "
                             u"-0,25|Zaliha artikla A1 ide u minus - negativna zaliha "
                             u"dozvoljena!|Nastavak?|"_s);

    // These settings let even 0 - 10 pass without a message, so the count stays at three.
    for (std::int16_t setting : {0, 2, 4}) {
        settings.DcfgTrgNegzal = setting;
        EXPECT_TRUE(CheckNegativeStock(settings, u"A1"_s, 2, 0, 10));
    }
    EXPECT_EQ(shown().size(), 3);
}

TEST_F(LineChecks, margin_and_price_checks_follow_their_settings)
{
    settings.ScfgTrgnegruc = 1;
    // Price equal to purchase price is no negative margin; it has to be lower.
    EXPECT_TRUE(CheckNegativeMargin(settings, amount("10.00"), amount("10.00")));
    EXPECT_FALSE(CheckNegativeMargin(settings, amount("1234.50"), amount("999.99")));
    settings.ScfgTrgnegruc = 3;
    services.answer({ResultYes});
    EXPECT_TRUE(CheckNegativeMargin(settings, amount("10.00"), amount("9.00")));

    settings.DcfgTrgPromcijul = 1;
    // An old price of zero means there is nothing to compare with, so any new price passes.
    EXPECT_TRUE(CheckPriceChangeIn(settings, Money(), amount("12.49")));
    EXPECT_TRUE(CheckPriceChangeIn(settings, amount("12.50"), amount("12.50")));
    EXPECT_FALSE(CheckPriceChangeIn(settings, amount("12.50"), amount("12.49")));
    // The setting for incoming prices does not bind outgoing ones: the change refused above passes
    // here.
    EXPECT_TRUE(CheckPriceChangeOut(settings, amount("12.50"), amount("12.49")));
    settings.DcfgTrgPromcijiz = 3;
    services.answer({ResultNo});
    EXPECT_FALSE(CheckPriceChangeOut(settings, amount("1500.00"), amount("12.49")));
    // Deletion follows DcfgTrgPromcijul: it is refused while that is 1, although DcfgTrgPromcijiz
    // is already 3, and passes once it becomes 3.
    EXPECT_FALSE(CheckPriceDeletion(settings));
    settings.DcfgTrgPromcijul = 3;
    EXPECT_TRUE(CheckPriceDeletion(settings));

    // Five messages for the whole test: the checks that passed unasked left no trace.
    EXPECT_EQ(shown(),
              QStringList({
                  u"48: KONTROLA NEGATIVNE MARŽE.|Cijena bez poreza: 999,99 je manja od nabavne "
                  u"cijene: 1.234,50.|Negativna marža nije dozvoljena!|"_s,
                  u"68: KONTROLA NEGATIVNE MARŽE.|Cijena bez poreza: 9,00 je manja od nabavne "
                  u"cijene: 10,00.|Nastavak?|"_s,
                  u"48: Stara cijena: 12,50|Nova cijena : 12,49|Cijena artikla je promijenjena - "
                  u"promijena cijene nije dozvoljena!|- unesite nepromijenjenu cijenu ili|- "
                  u"napravite zapisnik o promijeni cijena.|"_s,
                  u"68: Stara cijena: 1.500,00|Nova cijena : 12,49|Cijena artikla je promijenjena "
                  u"- promijena cijene je dozvoljena!|Nastavak?|"_s,
                  u"64: Brisanje cijene nije dozvoljeno!|"_s,
              }));
}

TEST_F(LineChecks, discount_checks_ask_and_name_the_margin)
{
    // The arguments are the margin, the allowed discount and the given one. An allowed discount of
    // 0 sets no limit, and a given discount equal to the allowed one passes.
    EXPECT_TRUE(CheckAllowedDiscount(20, 0, 15));
    EXPECT_TRUE(CheckAllowedDiscount(20, 10, 0));
    EXPECT_TRUE(CheckAllowedDiscount(20, 10, 10));
    EXPECT_TRUE(shown().isEmpty());
    services.answer({ResultYes, ResultNo});
    EXPECT_TRUE(CheckAllowedDiscount(20, 10, 15));
    // 25 exceeds both the allowed 10 and the margin 20, and the message then names the margin; 15
    // above exceeds just the allowed discount.
    EXPECT_FALSE(CheckAllowedDiscount(20, 10, 25));
    EXPECT_EQ(shown(), QStringList({u"68: KONTROLA DOZVOLJENOG RABATA.|Dozvoljeni rabat: "
                                    u"10,00%|Dati rabat: 15,00%|Dati rabat je veći od "
                                    u"dozvoljenog rabata!|Nastavak?|"_s,
                                    u"68: KONTROLA DOZVOLJENOG RABATA.|Dozvoljeni rabat: "
                                    u"10,00%|Dati rabat: 25,00%|Dati rabat je veći od "
                                    u"marže!|Nastavak?|"_s}));

    EXPECT_TRUE(CheckDiscountBan(0));
    services.answer({ResultNo});
    EXPECT_FALSE(CheckDiscountBan(1));
    EXPECT_EQ(shown().last(), u"68: KONTROLA ODOBRAVANJA POPUSTA.|Uključena je zabrana "
                              u"odobravanja popusta na ovaj artikl.|Nastavak?|"_s);
}

TEST_F(LineChecks, duplicate_article_leaves_out_the_current_line_unless_mode_2)
{
    Recordset lines;
    ASSERT_TRUE(lines.appendField(u"PPRO_ART"_s, FieldType::Text, 25) && lines.openInMemory());
    // An empty set has no duplicate and asks nothing.
    EXPECT_TRUE(CheckDuplicateArticle(u"A1"_s, lines, u"PPRO_ART"_s, 1));
    for (const char *article : {"B2", "A1"}) {
        ASSERT_TRUE(lines.addNew() && lines.setValue(u"PPRO_ART"_s, QString::fromLatin1(article)) &&
                    lines.update());
    }
    ASSERT_TRUE(lines.setAbsolutePosition(2));
    // The cursor stands on the A1 line itself, which mode 1 leaves out, so a line being edited
    // does not clash with itself.
    EXPECT_TRUE(CheckDuplicateArticle(u"A1"_s, lines, u"PPRO_ART"_s, 1));
    // Codes are compared with regard to case: a1 does not match A1 even in mode 2, which counts
    // the current line.
    EXPECT_TRUE(CheckDuplicateArticle(u"a1"_s, lines, u"PPRO_ART"_s, 2));
    EXPECT_TRUE(shown().isEmpty());
    services.answer({ResultNo});
    EXPECT_FALSE(CheckDuplicateArticle(u"A1"_s, lines, u"PPRO_ART"_s, 2));
    // The search must give the cursor back, or the caller would go on editing another line.
    EXPECT_EQ(lines.absolutePosition(), 2);
    // From the B2 line, the A1 line is another one, so mode 0 asks as well.
    ASSERT_TRUE(lines.setAbsolutePosition(1));
    services.answer({ResultYes});
    EXPECT_TRUE(CheckDuplicateArticle(u"A1"_s, lines, u"PPRO_ART"_s, 0));
    EXPECT_EQ(shown(),
              QStringList(2, u"68: KONTROLA UNOSA ISTOG ARTIKLA VIŠE PUTA.|Ista šifra "
                             u"artikla postoji unešena u pozicijama isprave!|Nastavak?|"_s));
}

// A barcode and what is expected of it. A null lastLine means no message is shown, whatever passes
// says: the empty code is refused silently.
struct BarcodeCase
{
    // Becomes the suffix of the test's name, so it must be unique and hold just letters, digits
    // and underscores.
    const char *name;
    const char *code;
    bool passes;
    const char *lastLine; // of the refusal
};

class Barcode : public LineChecks, public testing::WithParamInterface<BarcodeCase>
{
};

// The last digit must bring the weighted sum to a multiple of ten. For 400638133393, weights 1 and
// 3 in turn give 89, so the check digit is 1. A short code is not weighed and has to end in 0.
TEST_P(Barcode, checks_the_gs1_check_digit)
{
    const BarcodeCase &c = GetParam();
    EXPECT_EQ(CheckBarcode(QString::fromLatin1(c.code)), c.passes);
    if (c.lastLine == nullptr) {
        EXPECT_TRUE(shown().isEmpty());
        return;
    }
    // Stops here if there is no message, because front() on an empty list is undefined.
    ASSERT_EQ(services.messages().shown.size(), 1u);
    const MessageRequest &r = services.messages().shown.front();
    EXPECT_EQ(r.buttons, 64);
    EXPECT_EQ(r.title, u"Greška na disku programa"_s);
    // The last line offers the corrected code, which differs from the entered one in its final
    // character alone.
    EXPECT_EQ(r.prompt.split(u"\r\n"_s).last(), QString::fromUtf8(c.lastLine));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Barcode,
    testing::Values(
        BarcodeCase{"ean13", "4006381333931", true, nullptr},
        BarcodeCase{"ean8", "96385074", true, nullptr},
        BarcodeCase{"upca", "036000291452", true, nullptr},
        BarcodeCase{"ean13_wrong", "4006381333932", false, "Šifra mora biti 4006381333931"},
        BarcodeCase{"upca_wrong", "036000291450", false, "Šifra mora biti 036000291452"},
        BarcodeCase{"fourteen_judged_by_thirteen", "40063813339319", true, nullptr},
        BarcodeCase{"short_ending_in_0", "12340", true, nullptr},
        BarcodeCase{"short_not_ending_in_0", "12345", false, "Šifra mora biti 12340"},
        // Short once trimmed: kept with its blanks and weighed nothing, so it wants a last 0.
        BarcodeCase{"short_with_padding", "1234567    ", false, "Šifra mora biti 1234567   0"},
        BarcodeCase{"empty", "", false, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LineChecks, barcode_message_names_the_code_as_taken)
{
    // Of the fourteen characters the first thirteen are taken; the X is missing from the message
    // as well as from the judgement.
    EXPECT_FALSE(CheckBarcode(u"4006381333932X"_s));
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(services.messages().shown.front().prompt,
              u"Bar-code Šifra artikla 4006381333932 nije korektna!\r\nŠifra mora biti "
              u"4006381333931"_s);
}

TEST_F(LineChecks, return_fee_expected_by_business_year)
{
    // No fee is expected for 2022, so zero passes; for 2024 it is 0.07 and for 2025 it is 0.10.
    settings.year = 2022;
    EXPECT_TRUE(CheckReturnFee(settings, Money()));
    settings.year = 2025;
    EXPECT_TRUE(CheckReturnFee(settings, amount("0.10")));
    settings.year = 2024;
    EXPECT_TRUE(CheckReturnFee(settings, amount("0.07")));
    EXPECT_TRUE(shown().isEmpty());
    // Each year is now given the other's fee. The message names the fee expected for the year, and
    // the answer decides.
    services.answer({ResultNo, ResultYes});
    EXPECT_FALSE(CheckReturnFee(settings, amount("0.10")));
    settings.year = 2025;
    EXPECT_TRUE(CheckReturnFee(settings, amount("0.07")));
    EXPECT_EQ(shown(),
              QStringList({u"52: Za unešeni artikl uključeno je vođenje povratne "
                           u"naknade.|Povratna naknada od 0,07€ nije unešena.|Nastavak?"_s,
                           u"52: Za unešeni artikl uključeno je vođenje povratne "
                           u"naknade.|Povratna naknada od 0,10€ nije unešena.|Nastavak?"_s}));
}

TEST(MarginPercent, is_the_markup_over_the_purchase_price)
{
    // The difference is divided by the purchase price, not the selling price: (10 - 8) / 8 = 25 %
    // and (8 - 10) / 10 = -20 %.
    EXPECT_FLOAT_EQ(MarginPercent(amount("8.00"), amount("10.00")), 25.0f);
    EXPECT_FLOAT_EQ(MarginPercent(amount("10.00"), amount("8.00")), -20.0f);
    EXPECT_FLOAT_EQ(MarginPercent(amount("3.00"), amount("4.00")), 33.333332f);
    // A purchase price of zero gives 0 instead of a division by zero.
    EXPECT_EQ(MarginPercent(Money(), amount("10.00")), 0.0f);
}

class WholeQuantity : public test::TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        if (IsSkipped())
            return;
        make({"TABLE140"});
        exec(db(), u"DELETE FROM DJMJ"_s);
        // DJMJ_INT = 1 marks a unit that takes whole numbers only; KG allows fractions.
        insert(u"DJMJ"_s, {{u"DJMJ_SIF"_s, u"KOM"_s}, {u"DJMJ_INT"_s, 1}});
        insert(u"DJMJ"_s, {{u"DJMJ_SIF"_s, u"KG"_s}, {u"DJMJ_INT"_s, 0}});
    }
};

TEST_P(WholeQuantity, asks_for_a_fraction_of_a_whole_number_unit)
{
    services().answer({ResultNo, ResultNo});
    EXPECT_FALSE(CheckWholeQuantity(db(), 2.5f, u"KOM"_s));
    // The sign does not matter: a negative fraction is asked about too.
    EXPECT_FALSE(CheckWholeQuantity(db(), -2.5f, u"KOM"_s));
    EXPECT_TRUE(CheckWholeQuantity(db(), 2, u"KOM"_s));
    EXPECT_TRUE(CheckWholeQuantity(db(), 2.5f, u"KG"_s));
    // A unit missing from DJMJ carries no restriction, so the fraction passes.
    EXPECT_TRUE(CheckWholeQuantity(db(), 2.5f, u"XX"_s));
    ASSERT_EQ(services().messages().shown.size(), 2u);
    EXPECT_EQ(services().messages().shown.front().prompt,
              u"Unešena količina nije cijeli broj (jedinica mjere dozvoljava samo cijele "
              u"brojeve).\r\nNastavak?\r\n"_s);
}

ZORVU_ENGINE_TESTS(WholeQuantity);

} // namespace
