/*
 * Checks two text builders for document lines: the attribute text joined from ten values, and the
 * pair of strings that puts variant names above their quantities. The attribute test builds its
 * settings in memory, while the variant test reads article rows that its fixture inserts
 * beforehand. The expected strings count exact dashes and spaces, because the two variant lines
 * must stay aligned column by column.
 */
#include "tradefixture.h"

#include <trade/engine/linetexts.h>

using namespace zorvu;
using namespace zorvu::core;
using namespace zorvu::trade;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(AttributeText, joins_labelled_values_and_leaves_out_empty_ones)
{
    TradeSettings settings;
    // The first three of the ten labels are set, so a value further on prints bare: index 8 adds
    // "; 9" with nothing before the 9. A label brings its own punctuation and trailing space.
    settings.DcfgTrgA = {u"Boja: "_s, u"Lot "_s, u"Veličina: "_s};
    std::array<QString, 10> values{};
    EXPECT_EQ(FormatAttributeText(settings, values), QString());
    values[0] = u"crvena"_s;
    values[2] = u"XL"_s;
    EXPECT_EQ(FormatAttributeText(settings, values), u"Boja: crvena; Veličina: XL"_s);
    values[8] = u"9"_s;
    EXPECT_EQ(FormatAttributeText(settings, values), u"Boja: crvena; Veličina: XL; 9"_s);
}

class VariantLines : public test::TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        if (IsSkipped())
            return;
        make({"TABLE124"});
        insert(u"DART"_s, {{u"DART_SIF"_s, u"SML"_s},
                           {u"DART_V01"_s, u"S"_s},
                           {u"DART_V02"_s, u"M"_s},
                           {u"DART_V03"_s, u"L"_s}});
        // This article exists but has no variant names, which is a different case from an article
        // that is not in the table.
        insert(u"DART"_s, {{u"DART_SIF"_s, u"BEZ"_s}});
        insert(u"DART"_s, {{u"DART_SIF"_s, u"DESET"_s},
                           {u"DART_V01"_s, u"V1"_s},
                           {u"DART_V02"_s, u"V2"_s},
                           {u"DART_V03"_s, u"V3"_s},
                           {u"DART_V04"_s, u"V4"_s},
                           {u"DART_V05"_s, u"V5"_s},
                           {u"DART_V06"_s, u"V6"_s},
                           {u"DART_V07"_s, u"V7"_s},
                           {u"DART_V08"_s, u"V8"_s},
                           {u"DART_V09"_s, u"V9"_s},
                           {u"DART_V10"_s, u"XXL"_s}});
    }
};

TEST_P(VariantLines, shows_labelled_or_given_variants_right_aligned_in_60)
{
    std::array<QString, 2> lines = FormatVariantLines(db(), u"SML"_s, {1, 0, 2});
    // A variant has a cell of six characters, so three cells take 18 and 42 dashes fill the rest
    // of the 60. The zero for M leaves its cell blank: 47 spaces and "1" end the S cell at column
    // 48, then 11 spaces and "2" end the L cell at column 60.
    EXPECT_EQ(lines[0], QString(42, u'-') + u"-----S-----M-----L"_s);
    EXPECT_EQ(lines[1], QString(47, u' ') + u'1' + QString(11, u' ') + u'2');

    // An unlabelled variant with a quantity shows dashes over it; a fraction has a comma.
    lines = FormatVariantLines(db(), u"SML"_s, {2.5f, 0, 0, 3});
    EXPECT_EQ(lines[0], QString(36, u'-') + u"-----S-----M-----L------"_s);
    EXPECT_EQ(lines[1], QString(39, u' ') + u"2,5"_s + QString(17, u' ') + u'3');

    lines = FormatVariantLines(db(), u"DESET"_s, {1, 1, 1, 1, 1, 1, 1, 1, 1, 10});
    EXPECT_EQ(lines[0].size(), 60);
    EXPECT_TRUE(lines[0].startsWith(u"----V1"_s) && lines[0].endsWith(u"---XXL"_s))
        << lines[0].toStdString();
    EXPECT_EQ(lines[1].size(), 60);
    EXPECT_TRUE(lines[1].endsWith(u"    10"_s));

    // Nothing to show, or no such article: two empty lines.
    for (const QString &article : {u"BEZ"_s, u"NEMA"_s}) {
        lines = FormatVariantLines(db(), article, {});
        EXPECT_EQ(lines[0], QString()) << article.toStdString();
        EXPECT_EQ(lines[1], QString()) << article.toStdString();
    }
    // Only unlabelled variants: the header of dashes alone prints as nothing.
    lines = FormatVariantLines(db(), u"BEZ"_s, {0, 4});
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], QString(59, u' ') + u'4');
}

ZORVU_ENGINE_TESTS(VariantLines);

} // namespace
