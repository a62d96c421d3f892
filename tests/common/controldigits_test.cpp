/*
 * Checks control digits and what is built on them: OIB, IBAN, EAN and payment references. Most
 * tests run a table of inputs through one function and compare the resulting text or verdict. The
 * weighted modulo 11 digits checked first turn up again inside the payment references, and the EAN
 * tests also watch the messages shown to the user.
 */
#include <common/engine/controldigits.h>

#include <core/engine/appinfo.h>

#include <support/testsupport.h>

#include <gtest/gtest.h>

using namespace zorvu::common::sy_util;
using namespace Qt::Literals::StringLiterals;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

TEST(ControlDigits, weighted_modulo_11)
{
    // The expected digits fit weights 2, 3, 4 and so on from the right, with K as 11 minus the
    // remainder. For "123" the sum is 3*2 + 2*3 + 1*4 = 16, the remainder 5 and K 6. For "6" the
    // sum is 12, which leaves 1 and a K of 10.
    const struct
    {
        const char *digits;
        const char *k;
    } cases[] = {
        {"123", "6"},     {"2024", "9"}, {"12345", "5"},
        {"1232024", "2"}, {"6", "0"}, // K of 10 gives 0
        {"0", "0"},                   // K of 11 gives 0
        {"1a3", "1"},                 // a non-digit counts as 0: same as "103"
        {"103", "1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetMod11ControlDigit(s(c.digits)), s(c.k)) << c.digits;
}

TEST(ControlDigits, iso7064_mod_11_10_and_the_oib)
{
    EXPECT_EQ(GetControlDigitFull(u"0000000000"_s), u"1"_s);
    // The running value of ISO 7064 ends at 1 here, and 11 - 1 = 10 is written as 0.
    EXPECT_EQ(GetControlDigitFull(u"6943515153"_s), u"0"_s);
    // Takes the complete number of eleven digits, unlike GetControlDigitFull, which is given the
    // first ten.
    EXPECT_EQ(GetControlDigit(u"69435151530"_s), u"0"_s);

    // Besides a wrong last digit, a number of ten or twelve digits and one with a letter in it are
    // refused.
    const struct
    {
        const char *oib;
        bool valid;
    } cases[] = {
        {"69435151530", true}, {"69435151531", false},  {"00000000001", true},
        {"6943515153", false}, {"694351515300", false}, {"6943515153a", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckOib(s(c.oib)), c.valid) << c.oib;
}

TEST(ControlDigits, oib_is_required_from_2010_in_croatia_only)
{
    // Both conditions must hold: the first argument 1 fails in 2009, and 3 fails even in 2024.
    EXPECT_FALSE(IsOibRequired(1, u"2009"_s));
    EXPECT_TRUE(IsOibRequired(1, u"2010"_s));
    EXPECT_FALSE(IsOibRequired(3, u"2024"_s));
}

TEST(Iban, makes_a_croatian_iban_that_checks)
{
    EXPECT_EQ(MakeIban(u"10010051863000160"_s), u"HR1210010051863000160"_s);
    EXPECT_EQ(GetIbanCheckDigits(u"23600001101234565"_s).size(), 2);
    const QString made = MakeIban(u"23600001101234565"_s);
    // HR, two check digits and the 17 digits passed in make 21 characters.
    EXPECT_EQ(made.size(), 21);
    EXPECT_EQ(GetIbanRemainder(made), u"1"_s);
    // An account with a hyphen gives an empty string, not a partial IBAN.
    EXPECT_EQ(MakeIban(u"1001-0051863"_s), QString());
}

TEST(Iban, remainder_follows_iso_13616_for_every_country)
{
    // The first four characters move to the end, letters become numbers from A = 10, and the
    // remainder by 97 is 1 for a valid IBAN. Raising the last account digit by one adds 1000000,
    // which leaves 27, hence 28. Spaces and lower case are accepted; a hyphen or a missing country
    // code gives an empty result.
    const struct
    {
        const char *iban;
        const char *remainder;
    } cases[] = {
        {"HR1210010051863000160", "1"},   {"HR12 1001 0051 8630 0016 0", "1"},
        {"HR1210010051863000161", "28"},  {"HR1210010051863000170", "77"},
        {"DE89370400440532013000", "1"},  {"DE89 3704 0044 0532 0130 00", "1"},
        {"GB82WEST12345698765432", "1"},  {"gb82west12345698765432", "1"},
        {"GB82WEST12345698765433", "28"}, {"HR12100100518630001-0", ""},
        {"1210010051863000160", ""},      {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetIbanRemainder(s(c.iban)), s(c.remainder)) << c.iban;
}

TEST(Ean, accepts_correct_codes_and_untested_short_ones)
{
    zorvu::test::TestServices services;
    // Leading spaces and digits after the thirteenth do not matter, and codes shorter than eight
    // characters, apart from the "0" refused in the next test, pass without a check.
    for (const char *code :
         {"4006381333931", "96385074", "  4006381333931", "4006381333931999", "1234567", ""})
        EXPECT_TRUE(CheckEanNumber(s(code))) << code;
    EXPECT_TRUE(services.messages().shown.empty());
}

TEST(Ean, refuses_a_wrong_check_digit_and_proposes_the_right_one)
{
    const struct
    {
        const char *code;
        const char *message;
    } cases[] = {
        {"4006381333932",
         "EAN broj artikla 4006381333932 nije korektan\r\nKorektan broj je 4006381333931"},
        {"96385075", "EAN broj artikla 96385075 nije korektan\r\nKorektan broj je 96385074"},
        {"0", "EAN broj artikla korektna"},
        {"ABC12345", "EAN broj artikla korektna"},
    };
    for (const auto &c : cases) {
        // New services for each code, so the count of one message belongs to that code alone.
        zorvu::test::TestServices services;
        EXPECT_FALSE(CheckEanNumber(s(c.code))) << c.code;
        ASSERT_EQ(services.messages().shown.size(), 1u) << c.code;
        EXPECT_EQ(services.messages().shown[0].prompt, s(c.message));
        EXPECT_EQ(services.messages().shown[0].buttons, 48);
        EXPECT_EQ(services.messages().shown[0].title, zorvu::core::programTitle());
    }
}

TEST(PaymentReference, builds_each_model_with_its_control_digits)
{
    // Model 01 puts the digit of both parts together at the end (1232024 gives 2), 02 takes it
    // from the second part (2024 gives 9) and 05 from the first (123 gives 6). Leading zeros and
    // separators are dropped, and empty or all-zero parts fall out before the digits are placed,
    // so 05 with an empty first part extends 2024 to 20249. Model 77 comes out as 99 without a
    // digit.
    const struct
    {
        const char *model;
        const char *p1;
        const char *p2;
        const char *p3;
        const char *reference;
    } cases[] = {
        {"01", "123", "2024", "", "01 123-20242"},
        {"02", "123", "2024", "", "02 123-20249"},
        {"05", "123", "2024", "", "05 1236-2024"},
        {"00", "0012", "77", "", "00 12-77"},
        {"67", "0012", "77", "", "67 12-77"},
        {"00", "", "", "345", "00 345"},
        {"00", "0", "000", "345", "00 345"},
        {"02", "", "2024", "123", "02 2024-1236"},
        {"05", "", "2024", "123", "05 20249-123"},
        {"05", "", "", "123", "05 1236"},
        {"01", "12/3", "20-24", "", "01 123-20242"},
        {"77", "123", "2024", "", "99 123-2024"},
        // Parts far beyond 64 bits keep every digit.
        {"00", "123456789012345678901234567890", "", "", "00 123456789012345678901234567890"},
        {"05", "98765432109876543210", "", "", "05 987654321098765432100"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BuildPaymentReference(s(c.model), s(c.p1), s(c.p2), s(c.p3)), s(c.reference))
            << c.model << " " << c.p1 << " " << c.p2 << " " << c.p3;
}

} // namespace
