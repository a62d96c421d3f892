#include <common/engine/textconversion.h>

#include <support/testsupport.h>

#include <gtest/gtest.h>

using namespace zorvu::common::sy_util;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(CodeKeys, pads_and_cuts_to_the_column_width)
{
    struct Case
    {
        QString (*pad)(const QString &, int);
        QString text;
        int width;
        QString expected;
    };
    const Case cases[] = {
        {PadRight, u"12"_s, 4, u"12  "_s},     {PadRight, u"ABCDEFGH"_s, 3, u"ABC"_s},
        {PadRight, u"AB"_s, 0, QString()},     {PadRight, u"AB"_s, -2, QString()},
        {PadLeft, u"7"_s, 3, u"  7"_s},        {PadLeft, u"ABCDEFGH"_s, 3, u"ABC"_s},
        {PadLeft, u"7"_s, 0, QString()},       {PadCenter, u"AB"_s, 5, u"  AB "_s},
        {PadCenter, u"AB"_s, 7, u"  AB   "_s}, {PadCenter, u"AB"_s, 3, u"AB "_s},
        {PadCenter, u"AB"_s, 2, u"AB"_s},      {PadCenter, u"ABCD"_s, 3, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.pad(c.text, c.width), c.expected) << c.text.toStdString() << ' ' << c.width;
}

TEST(CodeKeys, increments_the_last_run_of_digits)
{
    const std::tuple<QString, int, QString> cases[] = {
        {u"0001      "_s, 10, u"0002"_s},
        {u"0999"_s, 4, u"1000"_s},
        {u"0009"_s, 4, u"0010"_s},
        {u"99"_s, 10, u"100"_s},
        {u"AB12"_s, 4, u"AB13"_s},
        {u"A1B2"_s, 4, u"A1B3"_s},
        {u"AB09"_s, 20, u"AB10"_s},
        {u"AB"_s, 4, QString()},
        {u"1A2"_s, 3, u"3"_s},    // a code that begins with a digit keeps only the number
        {u"AB12"_s, 3, u"AB2"_s}, // positions beyond the width are not looked at
        {u"X99999999999999999999"_s, 21, u"X100000000000000000000"_s},
    };
    for (const auto &[code, width, expected] : cases)
        EXPECT_EQ(IncrementCode(code, width), expected) << code.toStdString();
}

TEST(TextConversion, converts_for_each_printer_code_page)
{
    const std::pair<int, QString> cases[] = {
        {0, u"Caša"_s}, {9, u"Caša"_s}, {1, u"Caša"_s},
        {2, u"^a{a"_s}, {3, u"+aÜa"_s}, {4, u"Casa"_s},
    };
    for (const auto &[codePage, expected] : cases)
        EXPECT_EQ(ConvertForPrinter(u"Čaša"_s, codePage), expected) << codePage;

    const QString all = u"ŽŠĐĆČžšđćč x"_s;
    EXPECT_EQ(ConvertForCodePage852(all), u"ŽŠĐCCžšdcc x"_s);
    EXPECT_EQ(ConvertToNationalCharset(all), u"@[\\]^`{|}~ x"_s);
    EXPECT_EQ(ConvertForCodePage1250(all), u"ÄOdA+×Ü\u00ADŠR x"_s);
    EXPECT_EQ(StripDiacritics(all), u"ZSDCCzsdcc x"_s);
    EXPECT_EQ(StripDiacritics(u"[uma"_s), u"Suma"_s);
    EXPECT_EQ(ConvertFromNationalCharset(ConvertToNationalCharset(all)), all);
}

TEST(TextConversion, printer_conversion_follows_the_workstation_code_page)
{
    zorvu::test::TestServices services;
    services.services().options.OptIspisCodepage = 4;
    EXPECT_EQ(ConvertForPrinter(u"Čaša"_s), u"Casa"_s);
}

TEST(TextConversion, utf8_and_base64_byte_texts_round_trip)
{
    EXPECT_EQ(EncodeBase64(u"Čaša"_s), u"yGGaYQ=="_s);
    EXPECT_EQ(DecodeBase64(u"yGGaYQ=="_s), u"Čaša"_s);
    EXPECT_EQ(TextToBytes(u"Čaša"_s), QByteArray("\xC8\x61\x9A\x61"));

    // Đ is C4 90 in UTF-8, and 90 has no character in 1250: it must survive as a byte.
    const QString encoded = EncodeUtf8(u"Žuto&Đak"_s);
    EXPECT_EQ(byteTextToBytes(encoded), QByteArray("\xC5\xBDuto\xC4\x90"
                                                   "ak"));
    EXPECT_EQ(DecodeUtf8(encoded), u"ŽutoĐak"_s);
    EXPECT_EQ(EncodeUtf8(u"A&B"_s), u"AB"_s);
    EXPECT_EQ(EncodeCroatianUtf8(u"Đak & ćup"_s), EncodeUtf8(u"Đak & ćup"_s));
    EXPECT_TRUE(ContainsUtf8Croatian(EncodeUtf8(u"Žuto"_s)));
    EXPECT_FALSE(ContainsUtf8Croatian(u"Žuto"_s));
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        EXPECT_EQ(TextToBytes(BytesToText(one)), one) << b;
    }
}

TEST(TextConversion, binary_text_and_random_range)
{
    EXPECT_EQ(ToBinaryText(0), QString());
    EXPECT_EQ(ToBinaryText(6), u"110"_s);
    EXPECT_EQ(ToBinaryText(-3), u"11"_s);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 400; ++i) {
        const int r = RandomBetween(3, 5);
        ASSERT_GE(r, 3);
        ASSERT_LE(r, 5);
        sawLow |= r == 3;
        sawHigh |= r == 5;
    }
    EXPECT_TRUE(sawLow && sawHigh);
}

} // namespace
