/*
 * Exercises the picker engine with no form on screen: column layouts and their sizes, window
 * placement, filter, sort, find and seek texts, per-list rules, row marks and the layout editor's
 * work set. Most tests build a small recordset in memory through list, run one engine function on
 * it, and read the outcome back with column or from the current row. The layouts come from one
 * shared registry, so its tables are checked for faults and against the table definitions as well.
 * One marking test opens an SQLite database in memory, because it needs a trigger that refuses an
 * update.
 */
#include <pickers/engine/layouteditor.h>
#include <pickers/engine/pickerfilter.h>
#include <pickers/engine/pickerfind.h>
#include <pickers/engine/pickerlayout.h>
#include <pickers/engine/pickerplacement.h>
#include <pickers/engine/pickerrules.h>

#include <schema/engine/tableregistry.h>

#include <core/engine/recordset.h>

#include <support/paramname.h>
#include <support/testsupport.h>

#include "pickerlists.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace zorvu::pickers;
using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// Goes through memoryList, which reports a refused field or value as a test failure at once, so a
// badly built list is not mistaken for a wrong engine result.
std::unique_ptr<Recordset> list(const QList<std::tuple<QString, int, int>> &fields,
                                const QList<QVariantList> &rows)
{
    return zorvu::test::memoryList(fields, rows);
}

// The values of one field over the rows in view.
QStringList column(const Recordset &rs, const QString &field)
{
    // Reads by view row and leaves the current record alone, so a test can compare a whole column
    // and still check afterwards where the list stands.
    QStringList values;
    for (int row = 0; row < rs.viewRowCount(); ++row)
        values << rs.valueAt(row, rs.fieldIndex(field)).toString();
    return values;
}

// Keeps the plan's own column order, so comparing the result checks both which columns show and
// how they follow one another.
QStringList visibleCaptions(const PickerGridPlan &plan)
{
    QStringList captions;
    for (const PickerColumn &c : plan.columns)
        if (c.visible)
            captions << c.caption;
    return captions;
}

} // namespace

// Loading faults are gathered by the registry and not thrown, so problems() must be looked at
// first; a broken table could otherwise surface as a puzzling null layout further down.
TEST(PickerLayouts, tables_load_without_a_fault_and_serve_the_travel_lists)
{
    const PickerLayoutRegistry &registry = PickerLayoutRegistry::instance();
    EXPECT_TRUE(registry.problems().isEmpty()) << registry.problems().join(u'\n').toStdString();
    for (const QString &code : {u"DZEM"_s, u"DVAL"_s, u"DREL"_s, u"DVPS"_s, u"DZAP"_s, u"DTXT"_s,
                                u"DVPL"_s, u"DPTT"_s, u"RISP"_s}) {
        const PickerLayout *layout = registry.forListCode(code);
        // An ASSERT, because the lines below read through the pointer.
        ASSERT_NE(layout, nullptr) << code.toStdString();
        EXPECT_EQ(layout->name, u"Setup_"_s + code);
        EXPECT_FALSE(layout->columns.isEmpty());
    }
    EXPECT_EQ(registry.forListCode(u"JOPPDZOBRXXXX"_s), nullptr); // a transaction list
    EXPECT_EQ(registry.forListCode(u"dzem"_s), nullptr);          // list codes compare exactly
}

TEST(PickerLayouts, every_column_names_a_field_of_its_list_s_table)
{
    // Work sets built in memory, not tables: the JOPPD page-B code lists, the payment-order
    // countries and purposes, the Intrastat code lists, the open items; the settlement types
    // of a weighing have no table yet.
    const QStringList workSets{u"JOPPDT71"_s, u"JOPPDT72"_s,  u"JOPPDT8"_s, u"JOPPDT9"_s,
                               u"NZPDZEM"_s,  u"NZPNAMPLA"_s, u"ISTORO"_s,  u"ISVROB"_s,
                               u"ISVRPO"_s,   u"ISVRIS"_s,    u"ISMJIS"_s,  u"ISVRPR"_s,
                               u"ISZEEU"_s,   u"ISZEWE"_s,    u"FOST"_s,    u"VAGATOBR"_s};
    // Lists joined from two tables, the batches of the year's stock lines, lists named apart
    // from their table; the general code lists all show the one table DSIF.
    static const QHash<QString, QStringList> sources{{u"DCZPDART"_s, {u"DCZP"_s, u"DART"_s}},
                                                     {u"DARTDCIJ"_s, {u"DART"_s, u"DCIJ"_s}},
                                                     {u"PDOKJOB"_s, {u"PDOK"_s}},
                                                     {u"DEPOZDOKREG"_s, {u"DEPOZDOK"_s}},
                                                     {u"ODTDJESEL"_s, {u"ODTDJE"_s}},
                                                     {u"PDVOXXXX"_s, {u"PDVO"_s}},
                                                     {u"ZPZOXXXX"_s, {u"ZPZO"_s}}};
    // Fields the calling module's statement names for a column its table keeps otherwise
    // (the address of a unit, the form's name, the waste register's identifiers and names).
    static const QHash<QString, QStringList> aliased{
        {u"OJED"_s, {u"OJED_ADR"_s}},
        {u"ZPZOXXXX"_s, {u"ZPZO_NAZ"_s}},
        {u"OTPADTFSO"_s, {u"OTPADTFSO_SIF"_s, u"OTPADTFSO_NAZ"_s}},
        {u"OTPADTHOO"_s, {u"OTPADTHOO_SIF"_s, u"OTPADTHOO_NAZ"_s}},
        {u"OTPADTTOT"_s, {u"OTPADTTOT_SIF"_s, u"OTPADTTOT_NAZ"_s}},
        {u"OTPADTNPO"_s, {u"OTPADTNPO_SIF"_s, u"OTPADTNPO_NAZ"_s}}};
    // One layout may serve several list codes, so its columns are checked once for each code, each
    // time against that code's own tables.
    for (const PickerLayout &layout : PickerLayoutRegistry::instance().layouts()) {
        for (const QString &code : layout.listCodes) {
            if (workSets.contains(code))
                continue;
            // A code with no entry in sources stands for the table of its own name, and a code
            // beginning with DSIF for the table DSIF. So DZEM looks in DZEM, DSIFPNAL in DSIF, and
            // DCZPDART in both DCZP and DART.
            const QStringList shown =
                sources.value(code, {code.startsWith(u"DSIF"_s) ? u"DSIF"_s : code});
            QList<const zorvu::schema::TableDefinition *> tables;
            for (const auto &definition : zorvu::schema::TableRegistry::instance().definitions())
                if (shown.contains(definition.baseName))
                    tables << &definition;
            // Each source table has to be found, two of them for DCZPDART. Without this check a
            // wrong table name would show up as a string of unknown fields; being an ASSERT, it
            // ends the whole test at the first such list.
            ASSERT_EQ(tables.size(), shown.size()) << code.toStdString();
            for (const PickerColumn &column : layout.columns) {
                // A filler or computed column shows no field. The group list's discount
                // column stays empty here: this product's group table keeps its discounts per
                // discount group (DGRU_R01 on), not in DGRU_SP1.
                if (column.field.isEmpty() || column.field == u"DGRU_SP1"_s ||
                    aliased.value(code).contains(column.field))
                    continue;
                // Fields bind without regard to case, as the recordset finds them
                // (FISSZB_PPPID shows FISSZB_pppId).
                const bool known =
                    std::any_of(tables.begin(), tables.end(), [&column](const auto *table) {
                        // One match in one of the tables is enough, so a column of a joined list
                        // may come from either side of the join.
                        return std::any_of(table->fields.begin(), table->fields.end(),
                                           [&column](const auto &field) {
                                               return column.field.compare(
                                                          QLatin1StringView(field.name),
                                                          Qt::CaseInsensitive) == 0;
                                           });
                    });
                // An EXPECT, so a single run names each unknown column together with its list
                // code.
                EXPECT_TRUE(known) << code.toStdString() << ": " << column.field.toStdString();
            }
        }
    }
}

// One list under one value of DcfgPnRelacija, with the size and the columns it has to give.
struct FitCase
{
    const char16_t *code;
    int pnRelacija;
    // In twips and without the extra 285 that the test passes to fitPickerGrid.
    int contentWidth;
    int rows;
    // Captions in display order; hidden columns are left out.
    QStringList visible;
};

class LayoutFit : public ::testing::TestWithParam<FitCase>
{
};

// Works in the two steps a picker needs: planPickerGrid turns layout and settings into columns,
// width and row count, then fitPickerGrid turns the plan into a size in twips.
TEST_P(LayoutFit, sums_the_counted_columns_and_shows_the_setting_s_columns)
{
    const FitCase &c = GetParam();
    const PickerLayout *layout =
        PickerLayoutRegistry::instance().forListCode(QString::fromUtf16(c.code));
    ASSERT_NE(layout, nullptr);
    // Just one setting is given; the other members of the context keep their defaults.
    const PickerGridPlan plan = planPickerGrid(*layout, {.DcfgPnRelacija = c.pnRelacija});
    EXPECT_EQ(plan.contentWidth, c.contentWidth);
    EXPECT_EQ(plan.rows, c.rows);
    EXPECT_EQ(visibleCaptions(plan), c.visible);
    // 285 is added to the content width and 380 is the height of a row. For DREL this gives 16400
    // + 285 = 16685 wide and 20 x 380 = 7600 high.
    const PickerGridSize size = fitPickerGrid(plan, 285, 380);
    EXPECT_EQ(size.width, c.contentWidth + 285);
    EXPECT_EQ(size.height, c.rows * 380);
}

// DREL comes twice: setting 2 shows the one column Opis where setting 1 shows Od and Do. Both
// expect a width of 16400, so the choice of columns must not change the size of the window.
INSTANTIATE_TEST_SUITE_P(
    Lists, LayoutFit,
    ::testing::Values(
        FitCase{u"DREL", 2, 16400, 20, {u"Šifra"_s, u"Opis"_s, u"Zemlja"_s, u"Udaljenost"_s}},
        FitCase{
            u"DREL", 1, 16400, 20, {u"Šifra"_s, u"Od"_s, u"Do"_s, u"Zemlja"_s, u"Udaljenost"_s}},
        FitCase{u"RISP",
                2,
                9000,
                16,
                {u"Šifra"_s, u"Naziv"_s, u"Opis"_s, u"Vrsta"_s, u"Tip"_s, u"Par"_s, u"Sys"_s,
                 u"AP"_s, u"Akt."_s}},
        FitCase{u"DZEM",
                2,
                9500,
                20,
                {u"Šifra (A)"_s, u"Naziv"_s, u"Šifra (N)"_s, u"Oznaka"_s, u"Valuta"_s,
                 u"Dnevnica"_s, u"Eu"_s}},
        FitCase{u"DVPL", 2, 8000, 20, {u"Naziv"_s, u"Tip"_s}}),
    [](const ::testing::TestParamInfo<FitCase> &info) {
        // GoogleTest wants each case name once in a suite, and DREL occurs twice, so the setting
        // goes into the name beside the code.
        return zorvu::test::caseName(info, info.param.code, info.param.pnRelacija);
    });

// Columns are picked by position, so a column put in front of them in the layout tables shifts
// these numbers and the test has to follow.
TEST(PickerLayouts, column_settings_come_from_the_tables)
{
    const PickerLayout *dzem = PickerLayoutRegistry::instance().forListCode(u"DZEM"_s);
    ASSERT_NE(dzem, nullptr);
    const PickerColumn &perDiem = dzem->columns.at(5);
    EXPECT_EQ(perDiem.field, u"DZEM_VDN"_s);
    EXPECT_EQ(perDiem.alignment, 1);
    EXPECT_EQ(perDiem.headingAlignment, 1);
    EXPECT_EQ(perDiem.numberFormat, u"###,###,##0.00;;#;#"_s);
    EXPECT_TRUE(dzem->columns.at(6).checkBox);
    // A column whose table entry gives no alignment must report DefaultAlignment, which sets it
    // apart from the explicit 1 and 2 seen here.
    EXPECT_EQ(dzem->columns.at(0).alignment, DefaultAlignment);

    const PickerLayout *risp = PickerLayoutRegistry::instance().forListCode(u"RISP"_s);
    ASSERT_NE(risp, nullptr);
    const PickerColumn &active = risp->columns.at(8);
    EXPECT_EQ(active.alignment, 2);
    EXPECT_EQ(active.headingAlignment, DefaultAlignment); // cell alignment only
    // Each pair is a stored value and the text shown for it: 0 shows nothing and 1 shows N. The
    // order of the pairs is compared too.
    const QList<QPair<QString, QString>> translation = {{u"0"_s, QString()}, {u"1"_s, u"N"_s}};
    EXPECT_EQ(active.values, translation);
}

// rateListCaption returns whether the list has a row to read, and hands back the caption and the
// cyan flag through its two pointers.
TEST(PickerLayouts, currency_list_caption_follows_the_first_row_s_rate_list_date)
{
    const QList<std::tuple<QString, int, int>> fields = {{u"DVAL_OZN"_s, FieldType::Text, 3},
                                                         {u"DVAL_DAT"_s, FieldType::Text, 8}};
    QString caption;
    bool cyan = false;
    // The two rows carry different dates on purpose: the caption has to use 20240115 from the
    // first row, written as 15.01.2024, and ignore 20231231 in the second.
    auto dated = list(fields, {{u"EUR"_s, u"20240115"_s}, {u"USD"_s, u"20231231"_s}});
    ASSERT_TRUE(rateListCaption(*dated, &caption, &cyan));
    EXPECT_EQ(caption, u"TEČAJNA LISTA HNB - PRIMJENJUJE SE OD: 15.01.2024"_s);
    EXPECT_TRUE(cyan);

    // An empty text and a null count alike as no date. The USD row does have one, which shows that
    // later rows are not searched for a replacement.
    for (const QVariant &empty : {QVariant(u""_s), QVariant()}) {
        auto undated = list(fields, {{u"EUR"_s, empty}, {u"USD"_s, u"20240115"_s}});
        ASSERT_TRUE(rateListCaption(*undated, &caption, &cyan));
        EXPECT_EQ(caption, u"#"_s);
        EXPECT_FALSE(cyan);
    }

    auto none = list(fields, {});
    // A marker text: with no rows the function returns false and must leave the caller's caption
    // as it was.
    caption = u"before"_s;
    EXPECT_FALSE(rateListCaption(*none, &caption, &cyan));
    EXPECT_EQ(caption, u"before"_s);
    const PickerLayout *dval = PickerLayoutRegistry::instance().forListCode(u"DVAL"_s);
    ASSERT_NE(dval, nullptr);
    // The plan takes its caption from the recordset named in the context, and a list without rows
    // leaves it empty. The context holds a plain pointer, so the recordset has to live through the
    // call.
    EXPECT_TRUE(planPickerGrid(*dval, {.recordset = none.get()}).caption.isEmpty());
    EXPECT_EQ(planPickerGrid(*dval, {.recordset = dated.get()}).caption,
              u"TEČAJNA LISTA HNB - PRIMJENJUJE SE OD: 15.01.2024"_s);
}

// The input of one placement and the rectangle it must give, all in twips.
struct PlacementCase
{
    const char16_t *name;
    PickerPlacementInput input;
    PickerWindowRect expected;
};

class Placement : public ::testing::TestWithParam<PlacementCase>
{
};

// The four numbers are compared one by one, so a failure names the edge or size that is off.
TEST_P(Placement, fits_the_screen_and_reaches_its_edges)
{
    const PickerWindowRect r = placePicker(GetParam().input);
    const PickerWindowRect &e = GetParam().expected;
    EXPECT_EQ(r.left, e.left);
    EXPECT_EQ(r.top, e.top);
    EXPECT_EQ(r.width, e.width);
    EXPECT_EQ(r.height, e.height);
}

// A screen of 28800 x 16200 twips; the DZEM grid is 9500 + 285 wide and 20 x 380 high.
constexpr PickerPlacementInput dzem(int left, int top, int mode)
{
    // Just the wanted position and the mode differ between the cases; the frame, grid, toolbar and
    // screen sizes stay the same so that the results can be compared.
    return {.wantedLeft = left,
            .wantedTop = top,
            .frameWidth = 120,
            .frameHeight = 400,
            .gridWidth = 9785,
            .gridHeight = 7600,
            .toolbarHeight = 720,
            .screenWidth = 28800,
            .screenHeight = 16200,
            .mode = mode};
}

// In each case left + width is 28800, the right screen edge, and top + height is 15720. Near the
// bottom, 12000 plus grid, toolbar and frame (7600 + 720 + 400) would end at 20720, so the top
// goes to 0. Near the right edge the window needs 9785 + 120 = 9905, so left falls back from 25000
// to 28800 - 9905 = 18895. Mode 2 starts at 1440, a twentieth of the screen width, and mode 3 at
// 11520, two fifths of it.
INSTANTIATE_TEST_SUITE_P(
    Screens, Placement,
    ::testing::Values(
        PlacementCase{u"below the field", dzem(3000, 2000, 1), {3000, 2000, 25800, 13720}},
        PlacementCase{u"near the bottom", dzem(3000, 12000, 1), {3000, 0, 25800, 15720}},
        PlacementCase{u"near the right edge", dzem(25000, 2000, 1), {18895, 2000, 9905, 13720}},
        PlacementCase{u"whole screen", dzem(3000, 2000, 2), {1440, 0, 27360, 15720}},
        PlacementCase{u"half screen", dzem(3000, 2000, 3), {11520, 0, 17280, 15720}}),
    [](const ::testing::TestParamInfo<PlacementCase> &info) {
        return zorvu::test::caseName(info, info.param.name);
    });

TEST(PickerPlacement, grid_fills_the_window_above_the_toolbar_while_it_fits)
{
    // The toolbar's 720 comes off the height: 8000 - 720 = 7280. A window 600 high has no room
    // left above the toolbar, so the second call reports that the grid does not fit.
    const PickerGridArea area = pickerGridArea(9000, 8000, 0, 0, 720);
    EXPECT_TRUE(area.fits);
    EXPECT_EQ(area.width, 9000);
    EXPECT_EQ(area.height, 7280);
    EXPECT_FALSE(pickerGridArea(9000, 600, 0, 0, 720).fits);
}

namespace {

// Four rows that the filter and find cases share. They hold an apostrophe, a percent sign, a star
// and an underscore, two null dates, and Single values such as 1.75 and 0.5 that binary floats
// store exactly, so equality can be tested.
std::unique_ptr<Recordset> partners()
{
    // The order counts: the find cases name their rows by position, 1 for code 120 up to 4 for
    // a*b. A new row belongs at the end.
    return list(
        {{u"PART_SIF"_s, FieldType::Text, 10},
         {u"PART_NAZ"_s, FieldType::Text, 40},
         {u"PART_DAT"_s, FieldType::Date, 0},
         {u"PART_RAB"_s, FieldType::Single, 0},
         {u"PART_TXT"_s, FieldType::Memo, 0}},
        {{u"120"_s, u"O'Brien d.o.o."_s, QDateTime(QDate(2024, 1, 15), QTime(0, 0)), 1.75f,
          u"popust 50% na ab"_s},
         {u"312"_s, u"Obrt 12"_s, QDateTime(QDate(2024, 2, 1), QTime(0, 0)), 1.5f, u"ništa"_s},
         {u"500"_s, u"50% popust"_s, QVariant(), 0.5f, u"xaby"_s},
         {u"a*b"_s, u"a_b"_s, QVariant(), 2.0f, u"ab"_s}});
}

// What is typed into one filter cell, and the codes of the rows that must stay.
struct FilterCase
{
    const char16_t *name;
    const char16_t *field;
    const char16_t *typed;
    // 1 keeps values that begin with the typed text, 0 those that contain it. A memo field is
    // searched inside in both modes.
    int mode;
    QStringList codes; // PART_SIF of the rows kept
};

class FilterRow : public ::testing::TestWithParam<FilterCase>
{
};

} // namespace

// The filter is built as text and then given to the recordset, so a case passes only if the text
// is right and the recordset can read it.
TEST_P(FilterRow, keeps_exactly_the_rows_that_match_the_typed_text)
{
    const FilterCase &c = GetParam();
    auto rs = partners();
    // The recordset is passed in because the condition depends on the field's type, and a field
    // the list lacks adds no condition.
    const QString filter =
        pickerFilterText({{QString::fromUtf16(c.field), QString::fromUtf16(c.typed)}}, *rs, c.mode);
    // Printing the filter text helps most here, since a wrongly escaped character usually shows as
    // a filter the recordset refuses.
    ASSERT_TRUE(rs->setFilter(filter))
        << filter.toStdString() << ": " << rs->lastError().description.toStdString();
    EXPECT_EQ(column(*rs, u"PART_SIF"_s), c.codes) << filter.toStdString();
}

// The result for a cell that filters nothing: the four partners in their original order.
const QStringList AllRows = {u"120"_s, u"312"_s, u"500"_s, u"a*b"_s};

// Typing 12 keeps 120 alone in mode 1, but 312 as well in mode 0. Characters with a meaning in
// patterns are matched as themselves: 50% finds one name and %x none. An unfinished date, a blank
// cell or an unknown field leaves the list whole, while a text that is no number in a number field
// keeps no row at all.
INSTANTIATE_TEST_SUITE_P(
    Cells, FilterRow,
    ::testing::Values(
        FilterCase{u"begins with", u"PART_SIF", u"12", 1, {u"120"_s}},
        FilterCase{u"contains", u"PART_SIF", u"12", 0, {u"120"_s, u"312"_s}},
        FilterCase{u"apostrophe", u"PART_NAZ", u"O'B", 0, {u"120"_s}},
        FilterCase{u"letter case", u"PART_NAZ", u"obrt", 1, {u"312"_s}},
        FilterCase{u"percent is a character", u"PART_NAZ", u"50%", 0, {u"500"_s}},
        FilterCase{u"star is a character", u"PART_SIF", u"a*", 1, {u"a*b"_s}},
        FilterCase{u"underscore is a character", u"PART_NAZ", u"a_", 0, {u"a*b"_s}},
        FilterCase{u"no row has the character", u"PART_NAZ", u"%x", 0, {}},
        FilterCase{u"memo always contains", u"PART_TXT", u"ab", 1, {u"120"_s, u"500"_s, u"a*b"_s}},
        FilterCase{u"short date filters nothing", u"PART_DAT", u"15.01.20", 0, AllRows},
        FilterCase{u"full date", u"PART_DAT", u"15.01.2024", 0, {u"120"_s}},
        FilterCase{u"number with a comma", u"PART_RAB", u"1,5", 0, {u"312"_s}},
        FilterCase{u"number with a point", u"PART_RAB", u"1.75", 0, {u"120"_s}},
        FilterCase{u"not a number", u"PART_RAB", u"x", 0, {}},
        FilterCase{u"blank cell", u"PART_NAZ", u"  ", 0, AllRows},
        FilterCase{u"field the list lacks", u"PART_XYZ", u"1", 0, AllRows}),
    [](const ::testing::TestParamInfo<FilterCase> &info) {
        return zorvu::test::caseName(info, info.param.name);
    });

TEST(FilterRow, cells_join_with_and)
{
    auto rs = partners();
    // The letter o alone would keep 120, 312 and 500, and the 3 alone just 312. Joined with AND
    // one row is left; with OR there would be three.
    ASSERT_TRUE(rs->setFilter(
        pickerFilterText({{u"PART_NAZ"_s, u"o"_s}, {u"PART_SIF"_s, u"3"_s}}, *rs, 0)));
    EXPECT_EQ(column(*rs, u"PART_SIF"_s), QStringList{u"312"_s});
}

// The function takes the sort text now in force and the field clicked, so the text itself carries
// the direction from one click to the next; no other state is needed.
TEST(PickerSort, same_field_flips_direction_other_field_starts_ascending)
{
    EXPECT_EQ(nextSortText(QString(), u"DZEM_NAZ"_s), u"DZEM_NAZ ASC"_s);
    EXPECT_EQ(nextSortText(u"DZEM_NAZ ASC"_s, u"DZEM_NAZ"_s), u"DZEM_NAZ DESC"_s);
    EXPECT_EQ(nextSortText(u"DZEM_NAZ DESC"_s, u"DZEM_NAZ"_s), u"DZEM_NAZ ASC"_s);
    EXPECT_EQ(nextSortText(u"DZEM_NAZ ASC"_s, u"DZEM_OZN"_s), u"DZEM_OZN ASC"_s);
}

TEST(PickerRules, list_codes_with_rules_of_their_own)
{
    // FKON starts in mode 1 although 0 is passed in; DZEM simply takes the value it is given.
    EXPECT_EQ(ListRules::startingFilterMode(u"FKON"_s, 0), 1);
    EXPECT_EQ(ListRules::startingFilterMode(u"DZEM"_s, 0), 0);
    EXPECT_EQ(ListRules::startingFilterMode(u"DZEM"_s, 1), 1);
    for (const QString &code :
         {u"ODOPAR"_s, u"ODUPAR"_s, u"ODAPAR"_s, u"ODSPAR"_s, u"JOPPDTSPO"_s, u"JOPPDTPOD"_s})
        EXPECT_TRUE(ListRules::isNeverResorted(code)) << code.toStdString();
    EXPECT_FALSE(ListRules::isNeverResorted(u"DZEM"_s));
    EXPECT_EQ(ListRules::fixedSortColumn(u"ODTDJESEL"_s), 1);
    // -1 says that the list has no fixed sort column, since 0 would be a real column.
    EXPECT_EQ(ListRules::fixedSortColumn(u"DZEM"_s), -1);
}

TEST(PickerRules, only_partner_and_article_picks_are_remembered)
{
    // The position given for DVAL is dropped, and reading it returns 0, the same answer as for a
    // list that was not stored.
    rememberPosition(u"DVAL"_s, 4);
    EXPECT_EQ(rememberedPosition(u"DVAL"_s), 0);
    rememberPosition(u"PART"_s, 3);
    rememberPosition(u"DARTDCIJ"_s, 7);
    EXPECT_EQ(rememberedPosition(u"PART"_s), 3);
    EXPECT_EQ(rememberedPosition(u"DARTDCIJ"_s), 7);
    // DART and DARTDCIJ are separate keys, so a position kept for the joined list does not leak
    // into the plain one. Nothing here clears the stored positions, so a later test in the same
    // process should not count on PART being at 0.
    EXPECT_EQ(rememberedPosition(u"DART"_s), 0);
}

TEST(PickerRules, field_map_matches_names_case_blind_and_indexes_exactly)
{
    // Entries 0 and 2 hold the same name in different case, and entry 1 carries the index 2. An
    // entry without a third value matches when -1 is asked for.
    const FieldMap map = {{u"TDBT_WORK_DRZ"_s, u"DZEM_OZN"_s},
                          {u"txt_arr"_s, u"DZEM_NAZ"_s, 2},
                          {u"tdbt_work_drz"_s, u"DZEM_NAZ"_s}};
    // The result lists the places in the map, not the fields, and holds more than one when a name
    // feeds several fields.
    EXPECT_EQ(fieldMapMatches(map, u"tdbt_work_drz"_s, -1), (QList<int>{0, 2}));
    EXPECT_EQ(fieldMapMatches(map, u"TXT_ARR"_s, 2), QList<int>{1});
    // The index must be equal: the entry for index 2 answers neither to 1 nor to -1, even though
    // its name matches.
    EXPECT_TRUE(fieldMapMatches(map, u"txt_arr"_s, 1).isEmpty());
    EXPECT_TRUE(fieldMapMatches(map, u"txt_arr"_s, -1).isEmpty());
    EXPECT_TRUE(fieldMapMatches(map, u"other"_s, -1).isEmpty());
}

// One search over the partners, with rows counted from 1 on both sides.
struct FindCase
{
    const char16_t *name;
    const char16_t *field;
    const char16_t *op;
    const char16_t *value;
    // 0 looks for the first match, 1 for the next after the current row, 2 for the previous one
    // and 3 for the last.
    int direction;
    int from;  // 1-based row to start on
    int found; // 1-based row found, 0 none
};

class FindRows : public ::testing::TestWithParam<FindCase>
{
};

// findRow hands back a bookmark and leaves moving there to the caller, so each case checks both
// the row found and the unchanged position.
TEST_P(FindRows, finds_the_typed_value_by_the_field_s_type)
{
    const FindCase &c = GetParam();
    auto rs = partners();
    ASSERT_TRUE(rs->setAbsolutePosition(c.from));
    const Recordset::Bookmark found =
        findRow(*rs, QString::fromUtf16(c.field), QString::fromUtf16(c.op),
                QString::fromUtf16(c.value), c.direction);
    // Bookmark 0 means that nothing was found. viewRowOf counts from 0, hence the added 1 to
    // compare with the case.
    EXPECT_EQ(found == 0 ? 0 : rs->viewRowOf(found) + 1, c.found);
    EXPECT_EQ(rs->absolutePosition(), c.from); // finding does not move the list
}

// Number values may use point or comma: above 1,75 there is just 2.0 in row 4. A memo is searched
// inside even with =, so xab finds xaby in row 3, while = on the code field does not take 50 for
// 500. Equality ignores letter case, as o'brien shows. An unfinished date finds nothing here,
// unlike in the filter, where it keeps the whole list.
INSTANTIATE_TEST_SUITE_P(
    Finds, FindRows,
    ::testing::Values(FindCase{u"like anywhere", u"PART_TXT", u"LIKE", u"ab", 0, 1, 1},
                      FindCase{u"like text", u"PART_NAZ", u"LIKE", u"b", 0, 1, 1},
                      FindCase{u"equal exact", u"PART_SIF", u"=", u"500", 0, 1, 3},
                      FindCase{u"equal not a part", u"PART_SIF", u"=", u"50", 0, 1, 0},
                      FindCase{u"memo any operator", u"PART_TXT", u"=", u"xab", 0, 1, 3},
                      FindCase{u"number point", u"PART_RAB", u">=", u"1.5", 0, 1, 1},
                      FindCase{u"number comma", u"PART_RAB", u">", u"1,75", 0, 1, 4},
                      FindCase{u"next", u"PART_RAB", u">=", u"1.5", 1, 1, 2},
                      FindCase{u"next after last", u"PART_RAB", u">=", u"1.5", 1, 4, 0},
                      FindCase{u"previous", u"PART_RAB", u"<", u"1", 2, 4, 3},
                      FindCase{u"last", u"PART_NAZ", u"LIKE", u"Obr", 3, 1, 2},
                      FindCase{u"date", u"PART_DAT", u">", u"20.01.2024", 0, 1, 2},
                      FindCase{u"short date", u"PART_DAT", u"=", u"15.01.20", 0, 1, 0},
                      FindCase{u"apostrophe", u"PART_NAZ", u"=", u"o'brien d.o.o.", 0, 1, 1},
                      FindCase{u"unknown operator", u"PART_NAZ", u"~", u"O", 0, 1, 0}),
    [](const ::testing::TestParamInfo<FindCase> &info) {
        return zorvu::test::caseName(info, info.param.name);
    });

TEST(FindRows, like_finds_the_value_inside_a_text_equal_only_the_text_itself)
{
    // The longer text stands first, so LIKE stops there, while = has to pass it over to reach ab.
    auto rs = list({{u"DZEM_NAZ"_s, FieldType::Text, 20}}, {{u"xaby"_s}, {u"ab"_s}});
    const auto foundRow = [&rs](const QString &op) {
        const Recordset::Bookmark found = findRow(*rs, u"DZEM_NAZ"_s, op, u"ab"_s, 0);
        // No match becomes an empty text, so a failed search shows as a plain difference and
        // bookmark 0 is not looked up.
        return found == 0 ? QString() : rs->valueAt(rs->viewRowOf(found), 0).toString();
    };
    EXPECT_EQ(foundRow(u"LIKE"_s), u"xaby"_s);
    EXPECT_EQ(foundRow(u"="_s), u"ab"_s);
}

TEST(PickerSeek, typing_a_letter_again_steps_through_the_rows_that_begin_with_it)
{
    auto rs =
        list({{u"DZEM_OZN"_s, FieldType::Text, 3}}, {{u"AT"_s}, {u"BE"_s}, {u"BG"_s}, {u"CZ"_s}});
    // The list stands on AT, so the first b goes to BE. The search then runs on from the current
    // row, which is why the same letter next gives BG, and why it does not wrap round at the end.
    EXPECT_TRUE(seekPrefix(*rs, u"DZEM_OZN"_s, u"b"_s));
    EXPECT_EQ(rs->text(u"DZEM_OZN"_s), u"BE"_s);
    EXPECT_TRUE(seekPrefix(*rs, u"DZEM_OZN"_s, u"b"_s));
    EXPECT_EQ(rs->text(u"DZEM_OZN"_s), u"BG"_s);
    EXPECT_FALSE(seekPrefix(*rs, u"DZEM_OZN"_s, u"b"_s)); // none after: the row stays
    EXPECT_EQ(rs->text(u"DZEM_OZN"_s), u"BG"_s);
    EXPECT_TRUE(seekPrefix(*rs, u"DZEM_OZN"_s, u"c"_s));
    EXPECT_EQ(rs->text(u"DZEM_OZN"_s), u"CZ"_s);

    // Goes to the first row not below the value: BE is before bf, BG after it. The list stood on
    // CZ, so this search starts from the top, unlike seekPrefix, and it counts on the rows being
    // in ascending order.
    seekCallerValue(*rs, u"DZEM_OZN"_s, u"bf"_s);
    EXPECT_EQ(rs->text(u"DZEM_OZN"_s), u"BG"_s);
    seekCallerValue(*rs, u"DZEM_OZN"_s, u"ZZ"_s);
    EXPECT_EQ(rs->text(u"DZEM_OZN"_s), u"CZ"_s); // none: the last row
}

TEST(PickerSeek, text_orders_as_the_sorted_list_shows_it)
{
    auto rs = list({{u"PART_NAZ"_s, FieldType::Text, 20}}, {{u"Zagreb"_s},
                                                            {u"Dubrava"_s},
                                                            {u"Čakovec"_s},
                                                            {u"Đakovo"_s},
                                                            {u"Cres"_s},
                                                            {u"Ćuprija"_s},
                                                            {u"Džakovo"_s}});
    ASSERT_TRUE(rs->setSort(u"PART_NAZ ASC"_s));
    // The sorted order is pinned down first because the cases below rest on it: Č and Ć follow C,
    // Dž follows the other D names, and Đ comes after Dž. By plain character codes Č and Đ would
    // land behind Zagreb.
    ASSERT_EQ(column(*rs, u"PART_NAZ"_s),
              (QStringList{u"Cres"_s, u"Čakovec"_s, u"Ćuprija"_s, u"Dubrava"_s, u"Džakovo"_s,
                           u"Đakovo"_s, u"Zagreb"_s}));
    struct Case
    {
        const char16_t *op; // "seek" for the caller's value
        const char16_t *value;
        int direction;
        const char16_t *found;
    };
    // Comparison has to use the same alphabet as the sort. The last row below D is then Ćuprija;
    // with plain character codes it would be Cres.
    const Case cases[] = {
        {u"seek", u"D", 0, u"Dubrava"},
        {u"seek", u"č", 0, u"Čakovec"},
        {u">=", u"Ć", FindDirection::First, u"Ćuprija"},
        {u"<", u"D", FindDirection::Last, u"Ćuprija"},
        {u"=", u"džakovo", FindDirection::First, u"Džakovo"},
    };
    for (const Case &c : cases) {
        const QString op = QString::fromUtf16(c.op), value = QString::fromUtf16(c.value);
        // Each case begins on the first row, so the place where the one before ended cannot help
        // it.
        rs->moveFirst();
        if (op == u"seek"_s) {
            seekCallerValue(*rs, u"PART_NAZ"_s, value);
        } else {
            const Recordset::Bookmark found = findRow(*rs, u"PART_NAZ"_s, op, value, c.direction);
            // With bookmark 0 there is no row to move to, so the test stops before setBookmark.
            ASSERT_GT(found, 0) << op.toStdString() << ' ' << value.toStdString();
            // findRow itself does not move the list; the bookmark has to be set before the current
            // row's text can be read.
            rs->setBookmark(found);
        }
        EXPECT_EQ(rs->text(u"PART_NAZ"_s), QString::fromUtf16(c.found))
            << op.toStdString() << ' ' << value.toStdString();
    }
}

TEST(PickerMarks, mark_every_row_and_keep_the_current_one)
{
    auto rs = list({{u"DZEM_OZN"_s, FieldType::Text, 3}, {u"SLOG_SEL"_s, FieldType::SmallInt, 0}},
                   {{u"AT"_s, 0}, {u"BE"_s, 0}, {u"CZ"_s, 0}});
    // Starting in the middle shows that marking all rows comes back to the row it began on and
    // stops neither at the first nor at the last.
    rs->setAbsolutePosition(2);
    EXPECT_TRUE(markAllRecords(*rs, true));
    EXPECT_EQ(column(*rs, u"SLOG_SEL"_s), (QStringList{u"1"_s, u"1"_s, u"1"_s}));
    EXPECT_EQ(rs->text(u"DZEM_OZN"_s), u"BE"_s);
    // Clears the mark of the current row alone, BE, which gives 1, 0, 1.
    EXPECT_TRUE(markRecord(*rs, false));
    EXPECT_EQ(column(*rs, u"SLOG_SEL"_s), (QStringList{u"1"_s, u"0"_s, u"1"_s}));

    auto unmarked = list({{u"DZEM_OZN"_s, FieldType::Text, 3}}, {{u"AT"_s}});
    EXPECT_FALSE(markRecord(*unmarked, true)); // a list without SLOG_SEL stays as it is
    EXPECT_EQ(unmarked->editMode(), EditMode::None);
    EXPECT_FALSE(markAllRecords(*unmarked, true));
    EXPECT_EQ(unmarked->editMode(), EditMode::None);
}

TEST(PickerMarks, a_row_that_refuses_its_mark_leaves_the_rows_after_it_marked)
{
    const QString connection = u"picker_marks"_s;
    {
        // A connection of its own name leaves the default one untouched, and its in-memory
        // database lasts just as long as the connection is open.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(u":memory:"_s);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString &sql :
             {u"CREATE TABLE DZEM (DZEM_OZN varchar(3) PRIMARY KEY, SLOG_SEL smallint)"_s,
              u"INSERT INTO DZEM VALUES ('AT', 0), ('BE', 0), ('CZ', 0)"_s,
              u"CREATE TRIGGER refuse_be BEFORE UPDATE ON DZEM WHEN OLD.DZEM_OZN = 'BE' "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s})
            ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        Recordset rs;
        ASSERT_TRUE(
            rs.open(db, u"SELECT * FROM DZEM ORDER BY DZEM_OZN"_s, {}, LockType::Optimistic));
        rs.setAbsolutePosition(3);
        // The result is false as soon as one row refuses, yet the pass goes on: AT and CZ are
        // stored with 1 and BE keeps 0.
        EXPECT_FALSE(markAllRecords(rs, true));
        EXPECT_EQ(rs.text(u"DZEM_OZN"_s), u"CZ"_s); // back on the row it stood on
        // The refused edit must be cancelled; left open, it would get in the way of the next move
        // or edit.
        EXPECT_EQ(rs.editMode(), EditMode::None);
        // Read with a separate query, so it shows what reached the table and not what the
        // recordset holds in memory.
        ASSERT_TRUE(q.exec(u"SELECT SLOG_SEL FROM DZEM ORDER BY DZEM_OZN"_s));
        QStringList stored;
        while (q.next())
            stored << q.value(0).toString();
        EXPECT_EQ(stored, (QStringList{u"1"_s, u"0"_s, u"1"_s}));
    }
    // Comes after the inner block, which has by then destroyed the query, the recordset and the
    // database handle; Qt warns when a connection is removed while still in use.
    QSqlDatabase::removeDatabase(connection);
}

TEST(LayoutEditor, work_set_takes_the_grid_s_columns_and_moves_them)
{
    Recordset set;
    // TmpRs991 gives the empty recordset its eight fields and has to run before fillWorkSet can
    // add rows.
    ASSERT_TRUE(TmpRs991(set));
    EXPECT_EQ(set.fieldCount(), 8);
    // Longer than the work set keeps: the 130 characters come back as 125.
    const QString longCaption(130, u'x');
    ASSERT_TRUE(fillWorkSet(set, {{u"Šifra"_s, u"DZEM_OZN"_s, 1000, 0, QString(), 0, 14803425},
                                  {longCaption, u"DZEM_NAZ"_s, 4000, 0, QString()},
                                  {u"Eu"_s, u"DZEM_EUR"_s, 0, 2, u"0"_s}}));
    // fillWorkSet numbers the columns from 1 in the order given and leaves the set on its first
    // row.
    EXPECT_EQ(column(set, u"SFRM_POZ"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(set.absolutePosition(), 1);
    EXPECT_FALSE(moveWorkSetRow(set, -1)); // the first row cannot move up

    set.setAbsolutePosition(2);
    EXPECT_TRUE(moveWorkSetRow(set, -1));
    EXPECT_EQ(set.absolutePosition(), 1); // on the moved column
    const auto rows = workSetRows(set);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].field, u"DZEM_NAZ"_s);
    EXPECT_EQ(rows[0].caption.size(), 125);
    EXPECT_EQ(rows[0].width, 4000);
    EXPECT_EQ(rows[1].field, u"DZEM_OZN"_s);
    EXPECT_EQ(rows[1].backColor, 14803425); // the colours move with their column
    EXPECT_EQ(rows[2].width, 0);
    EXPECT_EQ(rows[2].alignment, 2);
    // After the move the numbers still run 1, 2, 3 from the top: the columns change places, and
    // the numbering stays in step with the rows.
    EXPECT_EQ(column(set, u"SFRM_POZ"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s}));

    set.setAbsolutePosition(3);
    EXPECT_FALSE(moveWorkSetRow(set, 1)); // nor the last down
}
