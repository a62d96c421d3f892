#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>
#include <common/forms/inputwidth.h>
#include <common/forms/numberinput.h>
#include <common/forms/workform.h>

#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/forms/formplacement.h>

#include <support/testsupport.h>

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace zorvu::common;
using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// Rows too narrow for their values, as a layout table: a country code with its list button,
// a caption and a postal code with room to spare, a place at the row's end; a code before a
// button that reaches nearly to the form's edge; a date; a code with room enough.
FormLayout rowsLayout()
{
    using K = LayoutKind;
    // clang-format off
    return FormLayout{4000, 2400, {
        {.kind = K::Title, .name = u"ElasticOne_Naslov"_s, .caption = u"podaci"_s, .left = 0, .top = 0, .width = 4000, .height = 300},
        {.kind = K::Label, .name = u"lbl_drz"_s, .caption = u"Drž:"_s, .left = 60, .top = 440, .width = 500, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_drz"_s, .left = 600, .top = 400, .width = 400, .height = 315, .field = u"T_DRZ"_s},
        {.kind = K::Label, .name = u"lbl_ptt"_s, .caption = u"Pošta:"_s, .left = 1060, .top = 440, .width = 900, .height = 285},
        {.kind = K::TextInput, .name = u"tdbt_ptt"_s, .left = 1960, .top = 400, .width = 1400, .height = 315, .field = u"T_PTT"_s},
        {.kind = K::TextInput, .name = u"tdbt_mje"_s, .left = 3400, .top = 400, .width = 500, .height = 315},
        {.kind = K::TextInput, .name = u"tdbt_kod"_s, .left = 600, .top = 900, .width = 600, .height = 315, .field = u"T_KOD"_s},
        {.kind = K::Button, .name = u"cmdb_trazi"_s, .caption = u"Traži"_s, .left = 1260, .top = 880, .width = 2600, .height = 360},
        {.kind = K::DateInput, .name = u"tdbd_dat"_s, .left = 600, .top = 1400, .width = 700, .height = 315},
        {.kind = K::TextInput, .name = u"tdbt_sif"_s, .left = 600, .top = 1800, .width = 2000, .height = 315, .field = u"T_SIF"_s},
    }};
    // clang-format on
}

class RowsForm : public WorkForm
{
public:
    explicit RowsForm(const Recordset &rs)
        : WorkForm({.name = u"test_e_rows"_s, .caption = u"Redovi"_s})
    {
        buildLayout(rowsLayout());
        // The code's list button, as a code input has it.
        control<QLineEdit>(u"tdbt_drz"_s)->addAction(QIcon(), QLineEdit::TrailingPosition);
        loadRecord(rs);
    }
};

std::unique_ptr<Recordset> fields()
{
    auto rs = std::make_unique<Recordset>();
    rs->appendField(u"T_DRZ"_s, FieldType::Text, 3);
    rs->appendField(u"T_PTT"_s, FieldType::Text, 5);
    rs->appendField(u"T_KOD"_s, FieldType::Text, 10);
    rs->appendField(u"T_SIF"_s, FieldType::Text, 2);
    EXPECT_TRUE(rs->openInMemory());
    EXPECT_TRUE(rs->addNew());
    EXPECT_TRUE(rs->update());
    return rs;
}

// The controls of `form` on the row of `top`, left to right.
std::vector<QWidget *> row(const QWidget *form, int top)
{
    std::vector<QWidget *> controls;
    for (QWidget *w : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->objectName().startsWith(u"qt_"_s) && w->y() <= top && top < w->y() + w->height())
            controls.push_back(w);
    std::sort(controls.begin(), controls.end(),
              [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
    return controls;
}

class InputWidthTest : public ::testing::Test
{
protected:
    zorvu::test::TestServices services;
};

TEST_F(InputWidthTest, the_widest_value_follows_the_field_the_format_and_the_mask)
{
    QWidget parent;
    const QFontMetrics metrics(parent.font());
    const auto widestOf = [&](QChar a, QChar b) {
        return metrics.horizontalAdvance(a) >= metrics.horizontalAdvance(b) ? a : b;
    };
    const QChar capital = widestOf(u'W', u'M');
    QLineEdit text(&parent);
    RecordsetField code;
    code.definedSize = 3;
    RecordsetField name;
    name.definedSize = 40;
    EXPECT_EQ(widestValue(&text, &code), QString(3, capital));
    EXPECT_EQ(widestValue(&text, &name), QString(12, capital)) << "twelve characters at most";
    EXPECT_EQ(widestValue(&text, nullptr), QString()) << "nothing says what it holds";
    text.setMaxLength(4);
    EXPECT_EQ(widestValue(&text, nullptr), QString(4, capital));
    QLineEdit masked(&parent);
    masked.setInputMask(u"99.99"_s);
    EXPECT_EQ(widestValue(&masked, nullptr).size(), 5);
    EXPECT_EQ(widestValue(&masked, nullptr).at(2), u'.');
    // A number input no field stands behind: an amount in its decimals, twelve characters
    // with the comma; a whole number says nothing until it is given its longest text.
    NumberInput amount(&parent);
    amount.setDecimals(2);
    const QString widestAmount = widestValue(&amount, nullptr);
    EXPECT_EQ(widestAmount.size(), 12);
    EXPECT_EQ(widestAmount.indexOf(u','), 9);
    EXPECT_EQ(widestAmount.count(widestAmount.front()), 11) << "all in the widest digit";
    NumberInput whole(&parent);
    whole.setDecimals(0);
    EXPECT_EQ(widestValue(&whole, nullptr), QString());
    whole.setMaxLength(6);
    EXPECT_EQ(widestValue(&whole, nullptr).size(), 6);
    DateInput date(&parent);
    EXPECT_EQ(widestValue(&date, nullptr), u"28.12.2026"_s);
    date.setShortYear(true);
    EXPECT_EQ(widestValue(&date, nullptr), u"28.12.26"_s);
}

TEST_F(InputWidthTest, inputs_widen_to_their_values_and_their_row_makes_room)
{
    const auto rs = fields();
    RowsForm form(*rs);
    const int designWidth = form.width();
    const QRect place = form.control(u"tdbt_mje"_s)->geometry();
    const QRect wide = form.control(u"tdbt_sif"_s)->geometry();
    form.show();
    QApplication::processEvents();

    // Each input bound to a field, and the date, shows its widest value whole.
    for (const char16_t *name : {u"tdbt_drz", u"tdbt_ptt", u"tdbt_kod", u"tdbd_dat", u"tdbt_sif"}) {
        QWidget *input = form.control(QString::fromUtf16(name));
        const QString value = widestValue(input, form.binder().fieldOf(input));
        ASSERT_FALSE(value.isEmpty()) << input->objectName().toStdString();
        EXPECT_GE(input->width(), widthShowing(input, value)) << input->objectName().toStdString();
    }
    EXPECT_EQ(form.control(u"tdbt_sif"_s)->geometry(), wide) << "an input never narrows itself";

    // The first row made room within itself: the caption and the postal code gave up what
    // they did not need, the place stayed where it was and the form kept its width.
    const std::vector<QWidget *> first = row(&form, form.control(u"tdbt_drz"_s)->y() + 5);
    ASSERT_EQ(first.size(), 5u);
    for (std::size_t i = 1; i < first.size(); ++i)
        EXPECT_GE(first[i]->x(), first[i - 1]->x() + first[i - 1]->width())
            << first[i]->objectName().toStdString() << " overlaps what stands before it";
    auto *caption = form.control<QLabel>(u"lbl_ptt"_s);
    EXPECT_GE(caption->contentsRect().width(),
              QFontMetrics(caption->font()).horizontalAdvance(caption->text()));
    EXPECT_EQ(form.control(u"tdbt_mje"_s)->geometry(), place);

    // The second row could not: the button moved on, whole, and the form and its title band
    // grew with it.
    auto *code = form.control(u"tdbt_kod"_s);
    auto *button = form.control(u"cmdb_trazi"_s);
    EXPECT_GE(button->x(), code->x() + code->width());
    EXPECT_EQ(button->width(), scaledTwips(&form, 2600));
    EXPECT_GE(form.width(), button->x() + button->width());
    EXPECT_GT(form.width(), designWidth);
    EXPECT_EQ(form.control(u"ElasticOne_Naslov"_s)->width(), form.width());
}

} // namespace
