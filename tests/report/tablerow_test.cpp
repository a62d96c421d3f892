/*
 * Checks how a table row is laid out from a column format, cell texts and font sizes, by reading
 * the elements left in the document. A measurer with fixed sizes makes positions predictable
 * without real fonts. Each test prints into an opened document, closes it with endDoc and then
 * looks up cells by their text on the first page.
 */
#include <report/engine/reportdocument.h>
#include <report/engine/tablerow.h>

#include <support/testsupport.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zorvu::report;
using namespace Qt::Literals::StringLiterals;

namespace {

// Every character is 100 twips wide, every line 200 high.
class FixedMeasurer : public ReportTextMeasurer
{
public:
    double textWidth(const ReportFont &, const QString &text) const override
    {
        return 100.0 * text.size();
    }
    // Scales with the font: 10 points give 200 twips, 20 points give 400.
    double lineHeight(const ReportFont &font) const override { return 20.0 * font.pointSize; }
};

// Returns the first match on the first page, or null; the pointer refers into the document, which
// must outlive it.
const ReportElement *textElement(const ReportDocument &doc, const QString &text)
{
    for (const ReportElement &e : doc.pages().front().elements)
        if (e.kind == ReportElementKind::Text && e.text == text)
            return &e;
    return nullptr;
}

struct RowFixture
{
    // Must come before doc, whose constructor takes it.
    FixedMeasurer measurer;
    ReportDocument doc{measurer};
    RowFixture()
    {
        doc.setMarginLeft(1000);
        doc.setMarginRight(1000);
        doc.setFontSize(10);
        doc.startDoc();
    }
};

TEST(PrintTableRow, places_columns_by_percent_with_their_alignment)
{
    RowFixture f;
    const double middle = 1000 + f.doc.bodyWidth() / 2;
    const double right = 1000 + f.doc.bodyWidth();
    PrintTableRow(f.doc, u"<50%|>50"_s, u"AB|CD"_s, QString());
    f.doc.endDoc();
    const ReportElement *a = textElement(f.doc, u"AB"_s);
    const ReportElement *c = textElement(f.doc, u"CD"_s);
    ASSERT_TRUE(a && c);
    EXPECT_LT(a->rect.x, 1200);
    EXPECT_GE(c->rect.x, middle);
    EXPECT_NEAR(c->rect.x + c->rect.width, right, 200); // right-aligned: ends at the right edge
    // "CD" is only 200 wide, so a start this far into the column proves it was pushed right.
    EXPECT_GT(c->rect.x, middle + 1000);
}

TEST(PrintTableRow, next_output_starts_below_the_tallest_cell_and_the_font_stays)
{
    RowFixture f;
    // A 30 % column wraps "aaaa bbbb cccc" into lines; the second column is larger type.
    PrintTableRow(f.doc, u"30|^20|<10"_s, u"aaaa bbbb cccc dddd eeee ffff|x"_s, u"|20"_s);
    EXPECT_EQ(f.doc.font().pointSize, 10.0);
    f.doc.paragraph(u"after"_s);
    f.doc.endDoc();
    double lowest = 0;
    int texts = 0;
    // Leaves out "after", whose own bottom edge would otherwise become the lowest point and fail
    // the final check.
    for (const ReportElement &e : f.doc.pages().front().elements)
        if (e.kind == ReportElementKind::Text && e.text != u"after"_s &&
            e.region == ReportRegion::Body) {
            lowest = std::max(lowest, e.rect.y + e.rect.height);
            ++texts;
        }
    EXPECT_GE(texts, 3); // wrapped first cell plus "x"
    const ReportElement *x = textElement(f.doc, u"x"_s);
    ASSERT_TRUE(x);
    EXPECT_EQ(x->font.pointSize, 20.0);
    const ReportElement *after = textElement(f.doc, u"after"_s);
    ASSERT_TRUE(after);
    EXPECT_GE(after->rect.y, lowest);
}

TEST(PrintTableRow, empty_column_format_prints_nothing)
{
    RowFixture f;
    PrintTableRow(f.doc, QString(), u"A|B"_s, QString());
    f.doc.endDoc();
    EXPECT_EQ(textElement(f.doc, u"A"_s), nullptr);
}

} // namespace
