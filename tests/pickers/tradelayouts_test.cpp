/*
 * Checks the lookup lists for articles, prices, taxes and the like at two levels: the plan worked
 * out from a list code and settings, and the sy_brsif picker that shows it. The plan tests go
 * through planOf and compare columns, widths, captions and colours without opening a window. The
 * TradePicker tests build a picker over an in-memory recordset and read the cells back from the
 * grid's model. Settings have to be changed on the fixture's services before the picker is built.
 * The stored values are checked as well as the shown texts, since the two differ by design.
 */
#include <pickers/engine/pickerlayout.h>
#include <pickers/engine/pickerrules.h>
#include <pickers/forms/sy_brsif.h>

#include <common/forms/datagrid.h>

#include <core/engine/companysettings.h>
#include <core/engine/fieldtype.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>

#include <support/paramname.h>
#include <support/testsupport.h>

#include "pickerlists.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTest>
#include <QDate>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QToolTip>
#include <QTableView>

#include <gtest/gtest.h>

using namespace zorvu::pickers;
using namespace zorvu::core;
using zorvu::common::DataGrid;
using zorvu::common::DataGridColumn;
using namespace Qt::Literals::StringLiterals;

namespace {

using Settings = zorvu::test::LayoutSettings;

// Without `values` nothing is changed from the settings the helper starts with; several tests
// compare such a plan with a changed one to show what a setting does.
PickerGridPlan planOf(const QString &code, const Settings &values = {})
{
    return zorvu::test::settingsPlan(code, values);
}

// Keeps the order of the list it is given, so the result follows the screen only when the caller
// passes displayedColumns(plan) and not plan.columns.
QStringList shownCaptions(const QList<PickerColumn> &columns)
{
    return zorvu::test::visibleCaptions(columns);
}

// The pointer refers into `plan.columns`, so the plan must outlive it; taken from a temporary plan
// it is good only within the same expression. The first match wins, and a field the plan lacks
// gives nullptr.
const PickerColumn *byField(const PickerGridPlan &plan, const QString &field)
{
    for (const PickerColumn &c : plan.columns)
        if (c.field == field)
            return &c;
    return nullptr;
}

} // namespace

// ---- sizes

struct SizeCase
{
    // Becomes part of the test's name through the generator at the end of the suite, so it may
    // hold only letters, digits and underscores and must differ from the other cases.
    const char *name;
    const char16_t *code;
    Settings settings;
    int width; // twips, without the record selector
    // The rows the fitted grid has room for, not rows of data.
    int rows;
};

class TradeLayoutSize : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(TradeLayoutSize, fits_the_counted_columns_of_the_variant_that_runs)
{
    const SizeCase &c = GetParam();
    const PickerGridPlan plan = planOf(QString::fromUtf16(c.code), c.settings);
    // Checked apart from the fitted size, so that a failure tells a wrong sum of columns from a
    // wrong fit.
    EXPECT_EQ(plan.contentWidth, c.width);
    // 285 is the record selector's width and 380 the height of a row. article_name_first must
    // therefore give 11760 + 285 = 12045 wide and 20 * 380 = 7600 high, while the taxes with 10
    // rows stop at 3800.
    const PickerGridSize size = fitPickerGrid(plan, 285, 380);
    EXPECT_EQ(size.width, c.width + 285);
    EXPECT_EQ(size.height, c.rows * 380);
}

// Order 2 puts the name before the code. The partner prices test below uses the same list, and
// there DART_NAZ becomes the first column.
const Settings NameFirst{{u"DcfgTrgDartOrder"_s, 2}};
// The short name adds 1400 to the article list, 13160 against 11760; the case with profile 7 shows
// that profile cancelling it.
const Settings ShortName{{u"DcfgTrgDartOrder"_s, 2}, {u"DcfgTrgArtSn"_s, 1}};

// Neighbouring cases differ by one setting, so the difference in width belongs to that setting. A
// code length of 20 adds 1300 while 19 adds nothing; packaging adds 600 both to the partner prices
// (12080 to 12680) and to the price list (12400 to 13000). Settings that must not change the width
// are paired the same way, as with the two address orders at 10120.
INSTANTIATE_TEST_SUITE_P(
    Lists, TradeLayoutSize,
    ::testing::Values(
        SizeCase{"article_name_first", u"DART", NameFirst, 11760, 20},
        SizeCase{"article_short_name", u"DART", ShortName, 13160, 20},
        SizeCase{"article_short_name_not_in_profile_7",
                 u"DART",
                 {{u"DcfgTrgDartOrder"_s, 2}, {u"DcfgTrgArtSn"_s, 1}, {u"DcfgKor"_s, 7}},
                 11760,
                 20},
        SizeCase{"article_long_codes",
                 u"DART",
                 {{u"DcfgTrgDartOrder"_s, 2}, {u"ScfgTrgmaxlensifart"_s, 20}},
                 13060,
                 20},
        SizeCase{"article_codes_of_19",
                 u"DART",
                 {{u"DcfgTrgDartOrder"_s, 2}, {u"ScfgTrgmaxlensifart"_s, 19}},
                 11760,
                 20},
        SizeCase{"partner_prices_packaging", u"DCZPDART", {{u"DcfgTrgPakiranje"_s, 1}}, 12680, 20},
        SizeCase{"partner_prices_profile_57", u"DCZPDART", {{u"DcfgKor"_s, 57}}, 12680, 20},
        SizeCase{"partner_prices_no_packaging", u"DCZPDART", {}, 12080, 20},
        SizeCase{"price_list_packaging", u"DARTDCIJ", {{u"DcfgTrgPakiranje"_s, 1}}, 13000, 20},
        SizeCase{"price_list_packaging_hidden", u"DARTDCIJ", {}, 12400, 20},
        SizeCase{"batches", u"PDOKJOB", {}, 6360, 20},
        SizeCase{"cash_registers", u"DPOS", {}, 7000, 20},
        SizeCase{"categories", u"DWKA", {}, 8120, 20},
        SizeCase{"attribute_terms", u"DWAP", {}, 10120, 20},
        SizeCase{"representatives", u"KOME", {}, 10600, 20},
        SizeCase{"addresses_name_first", u"DAOT", {{u"DcfgTrgPartOrder"_s, 2}}, 10120, 20},
        SizeCase{"addresses_code_first", u"DAOT", {{u"DcfgTrgPartOrder"_s, 1}}, 10120, 20},
        SizeCase{"order_fulfilment", u"DOBPNAR", {}, 8840, 20},
        SizeCase{"taxes", u"DPOR", {}, 11840, 10},
        SizeCase{"taxes_consumption", u"DPOR", {{u"DcfgTrgPnp"_s, 1}}, 11840, 10},
        SizeCase{"inventory_lists", u"MINV", {}, 4560, 16},
        SizeCase{"groups", u"DGRU", {}, 8200, 20}),
    [](const ::testing::TestParamInfo<SizeCase> &info) { return info.param.name; });

TEST(TradeLayouts, all_twenty_six_lists_have_a_layout_and_the_tables_read_cleanly)
{
    const PickerLayoutRegistry &registry = PickerLayoutRegistry::instance();
    EXPECT_TRUE(registry.problems().isEmpty()) << registry.problems().join(u'\n').toStdString();
    // A code without a layout gives nullptr. EXPECT lets the loop go on after a failure, and the
    // printed code tells which of the lists it was.
    for (const char16_t *code :
         {u"DART", u"DCZPDART", u"DARTDCIJ", u"DOBPNAR", u"DGRU", u"DPGR",    u"DPPG",
          u"DGSA", u"DJMJ",     u"DPOR",     u"DKPR",    u"DUGO", u"PDOKJOB", u"MINV",
          u"TIPL", u"DPOS",     u"DLOK",     u"DPRS",    u"DWAT", u"DWAP",    u"DWKA",
          u"DWOZ", u"KOME",     u"DBRK",     u"DKOS",    u"DAOT"})
        EXPECT_NE(registry.forListCode(QString::fromUtf16(code)), nullptr)
            << QString::fromUtf16(code).toStdString();
}

// ---- columns by the settings

TEST(TradeLayouts, article_list_follows_order_code_width_and_catalogue_mode)
{
    // 20 is the length at which the code column widens, as the size cases for 19 and 20 show; here
    // the column's own width is read.
    const PickerGridPlan codeFirst = planOf(u"DART"_s, {{u"ScfgTrgmaxlensifart"_s, 20}});
    const QStringList shown = shownCaptions(displayedColumns(codeFirst));
    EXPECT_EQ(shown.mid(0, 3), (QStringList{u"Šifra"_s, u"Naziv"_s, u"JM"_s}));
    EXPECT_EQ(byField(codeFirst, u"DART_SIF"_s)->width, 2800);
    // Two columns share this caption, so a caption alone does not identify a column; byField is
    // used where one exact column matters.
    EXPECT_EQ(shown.count(u"Lokacija"_s), 2);
    EXPECT_EQ(shown.last(), u"Lokacija"_s);
    EXPECT_TRUE(shown.contains(u"Kat.broj"_s));
    EXPECT_FALSE(shown.contains(u"POS"_s));
    // The column stays in the plan though hidden, because the rows take their colour from its
    // field, as the picker test below shows.
    EXPECT_FALSE(byField(codeFirst, u"DART_BCK"_s)->visible);
    EXPECT_TRUE(codeFirst.rowStyling);
    EXPECT_FALSE(codeFirst.cellTips);

    // Catalogue mode: the catalogue text after the code, with tips; "Kat.broj" hidden.
    const PickerGridPlan catalogue = planOf(u"DART"_s, {{u"DcfgTrgAddkat"_s, 1}});
    const QList<PickerColumn> screen = displayedColumns(catalogue);
    EXPECT_EQ(screen.at(1).caption, u"Kataloški broj"_s);
    EXPECT_EQ(screen.at(1).field, u"DART_TXTEU"_s);
    EXPECT_FALSE(shownCaptions(screen).contains(u"Kat.broj"_s));
    EXPECT_TRUE(catalogue.cellTips);
    // The move changes the screen only: the column keeps its index near the end.
    EXPECT_EQ(catalogue.columns.at(1).field, u"DART_NAZ"_s);
    // Equal widths mean that showing the catalogue text and hiding "Kat.broj" leave the counted
    // width as it was.
    EXPECT_EQ(catalogue.contentWidth, planOf(u"DART"_s).contentWidth);

    // Profile 14: the catalogue number stays near the end and the name wraps.
    const PickerGridPlan profile14 =
        planOf(u"DART"_s, {{u"DcfgTrgAddkat"_s, 1}, {u"DcfgKor"_s, 14}});
    const QStringList late = shownCaptions(displayedColumns(profile14));
    // Second from the end. A caption that is absent gives -1 and fails here too.
    EXPECT_EQ(late.indexOf(u"Kataloški broj"_s), late.size() - 2);
    EXPECT_TRUE(byField(profile14, u"DART_NAZ"_s)->wrap);
    // This plan has the same DcfgTrgAddkat, so the wrapping above can come only from profile 14.
    EXPECT_FALSE(byField(catalogue, u"DART_NAZ"_s)->wrap);

    // One plan carries the three options together, which also shows that they do not shut each
    // other out. Only presence is asked, so the order of `columns` does not matter here.
    const QStringList options = shownCaptions(
        planOf(u"DART"_s, {{u"DcfgKor"_s, 51}, {u"ScfgTrgotpad"_s, 1}, {u"DcfgTrgUpicture"_s, 1}})
            .columns);
    for (const QString &caption : {u"POS"_s, u"Otpad-KBO"_s, u"Slika"_s})
        EXPECT_TRUE(options.contains(caption)) << caption.toStdString();
}

TEST(TradeLayouts, partner_prices_caption_their_split_and_colour_by_the_settings)
{
    // The two background settings hold different values so that a swap would show: DCZP_CBP and
    // DCZP_SR take the first, DCZP_CSP the second.
    const PickerGridPlan plan = planOf(u"DCZPDART"_s, {{u"DcfgKor"_s, 55},
                                                       {u"DcfgTrgBackcolorCbp"_s, 0xC0FFC0},
                                                       {u"DcfgTrgBackcolorCsp"_s, 0xFFC0C0}});
    EXPECT_EQ(plan.caption, u"CJENIK ZA PARTNERA"_s);
    EXPECT_EQ(plan.captionColor, 0x00FF00);
    EXPECT_EQ(plan.headingColor, 0x00FF00);
    // Profile 55 gives DCZP_CBP and DCZP_CSP six decimals and leaves DCZP_A_CBP at two. The plan
    // without the profile, read further down, has two for DCZP_CBP as well.
    EXPECT_EQ(byField(plan, u"DCZP_CBP"_s)->numberFormat, u"###,###,##0.000000;;#;#"_s);
    EXPECT_EQ(byField(plan, u"DCZP_CSP"_s)->numberFormat, u"###,###,##0.000000;;#;#"_s);
    EXPECT_EQ(byField(plan, u"DCZP_A_CBP"_s)->numberFormat, u"###,###,##0.00;;#;#"_s);
    EXPECT_EQ(byField(plan, u"DCZP_CBP"_s)->backColor, 0xC0FFC0);
    EXPECT_EQ(byField(plan, u"DCZP_CSP"_s)->backColor, 0xFFC0C0);
    EXPECT_EQ(byField(plan, u"DCZP_SR"_s)->backColor, 0xC0FFC0);
    // -1 marks a column that neither background setting reaches.
    EXPECT_EQ(byField(plan, u"DCZP_AKCIJA"_s)->backColor, -1);
    EXPECT_EQ(byField(planOf(u"DCZPDART"_s), u"DCZP_CBP"_s)->numberFormat,
              u"###,###,##0.00;;#;#"_s);
    EXPECT_EQ(plan.columns.at(0).field, u"DCZP_ART"_s);
    EXPECT_EQ(planOf(u"DCZPDART"_s, NameFirst).columns.at(0).field, u"DART_NAZ"_s);
}

struct PackagingCase
{
    const char *name;
    Settings settings;
    // Expected of a hidden column too: the "neither" case still carries "Pak.".
    QString caption;
    bool shown;
};

class PriceListPackaging : public ::testing::TestWithParam<PackagingCase>
{
};

TEST_P(PriceListPackaging, takes_the_first_caption_that_applies)
{
    const PackagingCase &c = GetParam();
    const PickerGridPlan plan = planOf(u"DARTDCIJ"_s, c.settings);
    const PickerColumn *packaging = byField(plan, u"DART_PAK"_s);
    // Fatal, because the checks below follow the pointer.
    ASSERT_NE(packaging, nullptr);
    EXPECT_EQ(packaging->caption, c.caption);
    EXPECT_EQ(packaging->visible, c.shown);
    // A hidden column gives up its width as well as its visibility. The 600 is the step between
    // 13000 and 12400 in the size cases.
    EXPECT_EQ(packaging->width, c.shown ? 600 : 0);
    // The captions are alternatives for one field. byField stops at the first match and would not
    // notice a second DART_PAK column, so they are counted.
    EXPECT_EQ(std::count_if(plan.columns.begin(), plan.columns.end(),
                            [](const PickerColumn &col) { return col.field == u"DART_PAK"_s; }),
              1);
}

// With both settings on, "Kom." wins over "Pak."; profile 57 shows the column as "KG/M" although
// neither setting is on.
INSTANTIATE_TEST_SUITE_P(
    Settings, PriceListPackaging,
    ::testing::Values(PackagingCase{"both",
                                    {{u"DcfgTrgPakiranje"_s, 1}, {u"DcfgTrgKomadi"_s, 1}},
                                    u"Kom."_s,
                                    true},
                      PackagingCase{"packaging", {{u"DcfgTrgPakiranje"_s, 1}}, u"Pak."_s, true},
                      PackagingCase{"profile_57", {{u"DcfgKor"_s, 57}}, u"KG/M"_s, true},
                      PackagingCase{"neither", {}, u"Pak."_s, false}),
    [](const ::testing::TestParamInfo<PackagingCase> &info) { return info.param.name; });

TEST(TradeLayouts, price_list_builds_currency_captions_and_places_the_pesticide_columns)
{
    // The currency goes into the caption as text: EUR gives "Cij.s PDV(EUR)" here and HRK gives
    // "Cij.s PDV(HRK)" below.
    const PickerGridPlan plan =
        planOf(u"DARTDCIJ"_s, {{u"DcfgVal"_s, u"EUR"_s}, {u"ScfgTrgpesticidi"_s, 1}});
    const QStringList shown = shownCaptions(displayedColumns(plan));
    for (const QString &caption :
         {u"Cij.bez PDV(EUR)"_s, u"Cij.s PDV(EUR)"_s, u"Zad.nab.cij.(EUR)"_s})
        EXPECT_TRUE(shown.contains(caption)) << caption.toStdString();
    // Five captions from "VA" on fix both ends of the group, so the three added columns must sit
    // between "VA" and "Popust" in this order.
    const qsizetype kind = shown.indexOf(u"VA"_s);
    EXPECT_EQ(shown.mid(kind, 5),
              (QStringList{u"VA"_s, u"Fis"_s, u"pppId"_s, u"packagingId"_s, u"Popust"_s}));
    // In plan.columns the same three come last, so they do not shift the index of a column before
    // them.
    const qsizetype count = plan.columns.size();
    EXPECT_EQ(plan.columns.at(count - 3).field, u"DART_SBP"_s);
    EXPECT_EQ(plan.columns.at(count - 2).field, u"DART_SZBID"_s);
    EXPECT_EQ(plan.columns.at(count - 1).field, u"DART_SZBPACKID"_s);
    EXPECT_TRUE(plan.rowStyling);

    const QStringList plain =
        shownCaptions(planOf(u"DARTDCIJ"_s, {{u"DcfgVal"_s, u"HRK"_s}}).columns);
    EXPECT_TRUE(plain.contains(u"Cij.s PDV(HRK)"_s));
    EXPECT_FALSE(plain.contains(u"Fis"_s));
}

TEST(TradeLayouts, taxes_show_the_consumption_rate_only_when_the_company_keeps_it)
{
    // The width is 11840 with and without the consumption rate in the size cases, so it is the
    // count of captions that tells the two variants apart.
    EXPECT_EQ(shownCaptions(planOf(u"DPOR"_s).columns).size(), 7);
    const QStringList kept = shownCaptions(planOf(u"DPOR"_s, {{u"DcfgTrgPnp"_s, 1}}).columns);
    EXPECT_EQ(kept.size(), 8);
    EXPECT_TRUE(kept.contains(u"Stopa PNP"_s));
    EXPECT_EQ(shownCaptions(planOf(u"DAOT"_s, {{u"DcfgTrgPartOrder"_s, 1}}).columns).first(),
              u"Šifra"_s);
    EXPECT_EQ(shownCaptions(planOf(u"DAOT"_s, {{u"DcfgTrgPartOrder"_s, 2}}).columns).first(),
              u"Naziv primatelja"_s);
    EXPECT_EQ(planOf(u"DOBPNAR"_s).columns.at(3).caption, u"Nazov artikla"_s);
}

// ---- what the picker shows

class TradePicker : public ::testing::Test
{
protected:
    // gtest builds a new fixture, and with it a new TestServices, for each test.
    zorvu::test::TestServices services;

    // Returns a reference, so an assignment reaches the settings the pickers read and not a copy.
    CompanySettings &settings() { return services.services().settings; }

    // Reports with ADD_FAILURE because gtest's fatal checks can stand only in functions that
    // return void. The -1 is left for the caller to handle.
    static int columnOf(const DataGrid &grid, const QString &field)
    {
        for (int c = 0; c < grid.columnCount(); ++c)
            if (grid.column(c).dataField == field)
                return c;
        ADD_FAILURE() << "no column " << field.toStdString();
        return -1;
    }

    // Uses the grid's column number in the model, so the two must be numbered alike. An unknown
    // field gives an empty QVariant; a check for an empty text would then agree, but columnOf has
    // already failed the test.
    static QVariant cell(const DataGrid &grid, int row, const QString &field,
                         int role = Qt::DisplayRole)
    {
        const int c = columnOf(grid, field);
        return c < 0 ? QVariant() : grid.view()->model()->index(row, c).data(role);
    }
};

TEST_F(TradePicker, translations_show_texts_while_the_rows_keep_their_values)
{
    struct Case
    {
        const char16_t *code;
        // Name, type and size of each field. The field under test is the second one in every case,
        // which is why the loop reads index 1.
        QList<std::tuple<QString, int, int>> fields;
        QList<QVariantList> rows;
        QString field;
        QStringList shown;
    };
    // The day an OLE date of 0 stands for. The tax list shows it as blank, while 2024-03-01 shows
    // as 01.03.2024.
    const QDate zero(1899, 12, 30);
    const QList<Case> cases{
        {u"DART",
         {{u"DART_SIF"_s, FieldType::Text, 20}, {u"DART_AKT"_s, FieldType::SmallInt, 0}},
         {{u"A1"_s, 1}, {u"A2"_s, 0}},
         u"DART_AKT"_s,
         {u"N"_s, QString()}},
        {u"DPOR",
         {{u"DPOR_SIF"_s, FieldType::Text, 4}, {u"DPOR_DVA"_s, FieldType::Date, 0}},
         {{u"13"_s, zero}, {u"25"_s, QDate(2024, 3, 1)}},
         u"DPOR_DVA"_s,
         {QString(), u"01.03.2024"_s}},
        {u"DJMJ",
         {{u"DJMJ_SIF"_s, FieldType::Text, 4}, {u"DJMJ_INT"_s, FieldType::SmallInt, 0}},
         {{u"KG"_s, 1}, {u"KOM"_s, 0}},
         u"DJMJ_INT"_s,
         {u"CB"_s, QString()}},
        {u"DAOT",
         {{u"DAOT_SIF"_s, FieldType::Text, 4}, {u"DAOT_LIN"_s, FieldType::Integer, 0}},
         {{u"1"_s, 3}, {u"2"_s, 0}},
         u"DAOT_LIN"_s,
         {u"C"_s, QString()}},
        {u"KOME",
         {{u"KOME_SIF"_s, FieldType::Text, 4}, {u"KOME_AKT"_s, FieldType::SmallInt, 0}},
         {{u"1"_s, 1}, {u"2"_s, 0}},
         u"KOME_AKT"_s,
         {u"N"_s, QString()}},
    };
    for (const Case &c : cases) {
        // Declared before the picker and so destroyed after it.
        auto rs = zorvu::test::memoryList(c.fields, c.rows);
        sy_brsif picker(QString::fromUtf16(c.code), *rs, nullptr, {}, true, 0, 0, QString());
        for (int row = 0; row < c.shown.size(); ++row) {
            EXPECT_EQ(cell(*picker.grid(), row, c.field).toString(), c.shown.at(row))
                << c.field.toStdString() << " row " << row;
            // The row keeps the value stored (a date as the same day).
            const QVariant stored = rs->valueAt(row, 1);
            const QVariant given = c.rows.at(row).at(1);
            EXPECT_EQ(given.typeId() == QMetaType::QDate ? QVariant(stored.toDate()) : stored,
                      given)
                << c.field.toStdString();
        }
    }
}

TEST_F(TradePicker, article_rows_take_their_colour_and_a_pick_hands_back_the_stored_flag)
{
    // DART_BCK holds a colour with red in the lowest byte, so 255 (0x0000FF) must paint
    // QColor(255, 0, 0).
    auto rs =
        zorvu::test::memoryList({{u"DART_SIF"_s, FieldType::Text, 20},
                                 {u"DART_NAZ"_s, FieldType::Text, 40},
                                 {u"DART_AKT"_s, FieldType::SmallInt, 0},
                                 {u"DART_BCK"_s, FieldType::Integer, 0}},
                                {{u"A1"_s, u"Crveni"_s, 1, 255}, {u"A2"_s, u"Obični"_s, 0, 0}});
    {
        // This picker has a block of its own so that it is gone before the lookup below opens
        // another sy_brsif for the driver.
        sy_brsif picker(u"DART"_s, *rs, nullptr, {}, true, 0, 0, QString());
        const DataGrid &grid = *picker.grid();
        // Read from DART_NAZ and not from DART_BCK, to show that the colour reaches the other
        // cells of the row.
        EXPECT_EQ(cell(grid, 0, u"DART_NAZ"_s, Qt::BackgroundRole).value<QColor>(),
                  QColor(255, 0, 0));
        EXPECT_NE(cell(grid, 1, u"DART_NAZ"_s, Qt::BackgroundRole).value<QColor>(),
                  QColor(255, 0, 0));
        EXPECT_EQ(cell(grid, 0, u"DART_AKT"_s).toString(), u"N"_s);
        EXPECT_EQ(cell(grid, 1, u"DART_BCK"_s).toString(), QString());
    }
    QWidget caller;
    // Owned by `caller`. The lookup is given the object name, paired with the field whose value
    // goes into the widget.
    auto *status = new QLineEdit(&caller);
    status->setObjectName(u"txt_akt"_s);
    caller.show();
    rs->moveFirst();
    // Set up before LookUpSif, because that call holds the test until the picker closes and the
    // driver has to act meanwhile. A failed ASSERT leaves only the lambda; the test body still
    // goes on.
    zorvu::test::ModalDriver driver(u"sy_brsif"_s, [](QWidget *window) {
        auto *picker = static_cast<sy_brsif *>(window);
        ASSERT_TRUE(zorvu::test::waitUntil([picker] { return picker->isVisible(); }));
        QTest::keyClick(picker->grid()->view(), Qt::Key_Return);
    });
    sy_brsif::LookUpSif(u"DART"_s, *rs, &caller, {{u"txt_akt"_s, u"DART_AKT"_s}}, true, 0, 0,
                        QString());
    EXPECT_TRUE(driver.done());
    // The stored 1, not the "N" that the grid shows for it.
    EXPECT_EQ(status->text(), u"1"_s);
    rememberPosition(u"DART"_s, 0); // the next picker in this process starts afresh
}

TEST_F(TradePicker, catalogue_mode_moves_the_text_after_the_code_and_tips_it)
{
    settings().DcfgTrgAddkat = 1;
    auto rs = zorvu::test::memoryList({{u"DART_SIF"_s, FieldType::Text, 20},
                                       {u"DART_KAT"_s, FieldType::Text, 20},
                                       {u"DART_TXTEU"_s, FieldType::Text, 200}},
                                      {{u"A1"_s, u"K1"_s, u"Dugi kataloški tekst"_s}});
    sy_brsif picker(u"DART"_s, *rs, nullptr, {}, true, 0, 0, QString());
    const DataGrid &grid = *picker.grid();
    EXPECT_EQ(grid.column(1).caption, u"Kataloški broj"_s);
    EXPECT_FALSE(grid.column(columnOf(grid, u"DART_KAT"_s)).visible);
    EXPECT_EQ(cell(grid, 0, u"DART_TXTEU"_s, Qt::ToolTipRole).toString(),
              u"Dugi kataloški tekst"_s);
    EXPECT_TRUE(cell(grid, 0, u"DART_SIF"_s, Qt::ToolTipRole).toString().isEmpty());

    // Resting on the text shows its tip after 100 ms, not after the platform's longer delay.
    EXPECT_EQ(grid.cellTipDelay(), 100);
    picker.show();
    QTableView &view = *grid.view();
    // visualRect answers in viewport coordinates, so the event is sent to the viewport and its
    // global position is mapped from the same point.
    const QPoint at = view.visualRect(view.model()->index(0, 1)).center();
    QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so a tip without any delay would already be up at the next
    // check.
    QCoreApplication::sendEvent(view.viewport(), &move);
    EXPECT_FALSE(QToolTip::isVisible()) << "shown before the pointer rested";
    QElapsedTimer waited;
    waited.start();
    // Polls for up to five seconds instead of sleeping 100 ms, so a slow machine does not fail the
    // test.
    while (!QToolTip::isVisible() && waited.elapsed() < 5000)
        QTest::qWait(10);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(u"Dugi kataloški tekst"_s))
        << QToolTip::text().toStdString();
    QToolTip::hideText();

    settings().DcfgTrgAddkat = 0;
    // Built after the setting went back to 0; without catalogue mode the grid sets no tip delay.
    sy_brsif plain(u"DART"_s, *rs, nullptr, {}, true, 0, 0, QString());
    EXPECT_EQ(plain.grid()->cellTipDelay(), 0);
}

TEST_F(TradePicker, partner_prices_open_under_a_green_caption_with_their_decimals)
{
    settings().DcfgKor = 55;
    auto rs =
        zorvu::test::memoryList({{u"DCZP_ART"_s, FieldType::Text, 20},
                                 {u"DCZP_CBP"_s, FieldType::Currency, 0},
                                 {u"DCZP_A_CBP"_s, FieldType::Currency, 0}},
                                {{u"A1"_s, QVariant::fromValue(Money::parse(u"12.5"_s).value()),
                                  QVariant::fromValue(Money::parse(u"12.5"_s).value())}});
    // Both price fields hold 12.5, so the difference between 12,500000 and 12,50 comes from the
    // column formats alone.
    sy_brsif picker(u"DCZPDART"_s, *rs, nullptr, {}, true, 0, 0, QString());
    const DataGrid &grid = *picker.grid();
    EXPECT_EQ(grid.caption(), u"CJENIK ZA PARTNERA"_s);
    EXPECT_EQ(grid.headingColor(), QColor(0, 255, 0));
    EXPECT_EQ(cell(grid, 0, u"DCZP_CBP"_s).toString(), u"12,500000"_s);
    EXPECT_EQ(cell(grid, 0, u"DCZP_A_CBP"_s).toString(), u"12,50"_s);
}

TEST_F(TradePicker, group_colours_paint_their_cell_and_marks_show_as_boxes)
{
    // Colour 0 counts as none: the second group's cell gets no text colour and stays blank, where
    // 255 paints red.
    auto groups = zorvu::test::memoryList({{u"DGRU_SIF"_s, FieldType::Text, 4},
                                           {u"DGRU_NAZ"_s, FieldType::Text, 40},
                                           {u"DGRU_BCK"_s, FieldType::Integer, 0}},
                                          {{u"1"_s, u"Crvena"_s, 255}, {u"2"_s, u"Bez"_s, 0}});
    sy_brsif groupPicker(u"DGRU"_s, *groups, nullptr, {}, true, 0, 0, QString());
    const DataGrid &grid = *groupPicker.grid();
    EXPECT_EQ(cell(grid, 0, u"DGRU_BCK"_s, Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_FALSE(cell(grid, 1, u"DGRU_BCK"_s, Qt::ForegroundRole).value<QColor>().isValid());
    EXPECT_EQ(cell(grid, 1, u"DGRU_BCK"_s).toString(), QString());

    auto people = zorvu::test::memoryList(
        {{u"DBRK_SIF"_s, FieldType::Text, 4}, {u"SLOG_SEL"_s, FieldType::SmallInt, 0}},
        {{u"1"_s, 1}, {u"2"_s, 0}});
    sy_brsif brokerPicker(u"DBRK"_s, *people, nullptr, {}, true, 0, 0, QString());
    // CheckStateRole is what a Qt view draws a check box from, so this shows a box and not the
    // number 1.
    EXPECT_EQ(cell(*brokerPicker.grid(), 0, u"SLOG_SEL"_s, Qt::CheckStateRole).toInt(),
              Qt::Checked);
    EXPECT_EQ(cell(*brokerPicker.grid(), 1, u"SLOG_SEL"_s, Qt::CheckStateRole).toInt(),
              Qt::Unchecked);
}
