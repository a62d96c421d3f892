/*
 * Checks the pickers as their users meet them: first the planned layouts under different settings,
 * then the sy_brsif form with its cells, ticks, menu operations and dialogs, and last the
 * operations that read and write real tables on either database engine. The form tests hand the
 * picker an in-memory list and watch its grid, the recorded messages, and small functions
 * registered as the entry points of the owning forms. Settings and user rights live in shared
 * services, and tests set those that shape the grid before they build a picker. The engine tests
 * add a company database on a second connection and compare the stored rows afterwards.
 */
#include <pickers/engine/pickerlayout.h>
#include <pickers/engine/pickerupkeep.h>
#include <pickers/forms/rk_e_sfrm.h>
#include <pickers/forms/sy_brsif.h>
#include <pickers/forms/sy_find.h>

#include <common/engine/gridfilter.h>
#include <common/engine/shellexec.h>
#include <common/engine/storedimages.h>
#include <common/forms/datagrid.h>

#include <core/engine/entryregistry.h>
#include <core/engine/fieldtype.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <core/engine/twips.h>

#include <schema/tablefixture.h>
#include <support/testsupport.h>

#include "pickerlists.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvu::pickers;
using namespace zorvu::core;
using zorvu::common::DataGrid;
using zorvu::common::DataGridColumn;
using zorvu::test::ModalDriver;
using zorvu::test::waitUntil;
using namespace Qt::Literals::StringLiterals;

namespace {

// The refusal for an operation that a list does not have, such as the state of the currency list.
const QString NotHere = u"Operacija nije aktivna na ovom mjestu!"_s;
// The longer refusal for add, copy and delete. It is built from NotHere, so it must stay below it:
// constants of one file are initialised in the order in which they are written.
const QString NotOffered = NotHere + u"\r\nOperacija je aktivna u šifrarniku."_s;

// The form keeps a reference to such a list, so each test holds the returned pointer for as long
// as its picker lives.
std::unique_ptr<Recordset> list(const QList<std::tuple<QString, int, int>> &fields,
                                const QList<QVariantList> &rows)
{
    return zorvu::test::memoryList(fields, rows);
}

// Wraps a Money value, so that currency fields receive an amount and not a text they would have to
// convert.
QVariant money(const char16_t *text)
{
    return QVariant::fromValue(Money::parse(QString::fromUtf16(text)).value());
}

// What the grid shows in a cell (role as asked), by column caption.
QVariant cell(const DataGrid &grid, int row, const QString &caption, int role = Qt::DisplayRole)
{
    // Walks through the hidden columns too and takes the first one with the caption; data is read
    // through the view's model, so the result has the grid's formatting and translations applied.
    for (int c = 0; c < grid.columnCount(); ++c)
        if (grid.column(c).caption == caption)
            return grid.view()->model()->index(row, c).data(role);
    // An unknown caption counts as a failure in its own right, because the empty value returned
    // here would satisfy a test that expects an empty cell.
    ADD_FAILURE() << "no column " << caption.toStdString();
    return {};
}

using zorvu::test::visibleCaptions;

// Reads the live columns of the grid, so it reflects what the list rules or a saved layout did
// after the plan was made.
QStringList visibleCaptions(const DataGrid &grid)
{
    QStringList captions;
    for (const DataGridColumn &c : grid.columns())
        if (c.visible)
            captions << c.caption;
    return captions;
}

PickerGridPlan plan(const QString &code, const PickerLayoutContext &context = {})
{
    const PickerLayout *layout = PickerLayoutRegistry::instance().forListCode(code);
    EXPECT_NE(layout, nullptr) << code.toStdString();
    // A list without a layout gives an empty plan after the failure is recorded, so the test runs
    // on without a null pointer.
    return layout ? planPickerGrid(*layout, context) : PickerGridPlan{};
}

class PickerUpkeepForm : public ::testing::Test
{
protected:
    // GoogleTest builds the fixture anew for each test, so settings, user rights and recorded
    // messages do not carry over from one test to the next.
    zorvu::test::TestServices services;
};

} // namespace

// ---- layouts

struct PartnerCase
{
    // A plain char text, because it is returned as the GoogleTest name and may hold just letters,
    // digits and underscores.
    const char *name;
    PickerLayoutContext context;
    // The shown columns must begin with these captions and end with those in last; what lies
    // between is not compared.
    QStringList first;
    QStringList last;
    QStringList hidden;
    // Defaulted, so that a case without further columns to look for can leave it out.
    QStringList shownToo = {};
};

class PartnerLayout : public ::testing::TestWithParam<PartnerCase>
{
};

// Compares both ends of the shown columns and a few captions by presence, so a column added in the
// middle does not break the cases.
TEST_P(PartnerLayout, follows_the_settings_and_keeps_its_width)
{
    const PartnerCase &c = GetParam();
    const PickerGridPlan p = plan(u"PART"_s, c.context);
    const QStringList shown = visibleCaptions(p.columns);
    EXPECT_EQ(shown.mid(0, c.first.size()), c.first) << shown.join(u',').toStdString();
    EXPECT_EQ(shown.mid(shown.size() - c.last.size()), c.last) << shown.join(u',').toStdString();
    for (const QString &caption : c.hidden)
        EXPECT_FALSE(shown.contains(caption)) << caption.toStdString();
    for (const QString &caption : c.shownToo)
        EXPECT_TRUE(shown.contains(caption)) << caption.toStdString();
    // The width is the same in each case: showing or hiding columns by setting must not resize the
    // partner picker.
    EXPECT_EQ(p.contentWidth, 8920);
    EXPECT_EQ(p.rows, 20);
}

// Order 1 puts the code first and order 2 the name; with DcfgTrgParSn at 1 the short name takes
// the second place and the full name moves to the end. The third case gives no order and still
// expects the name first, so that is the default. With DcfgDrz at 2 the columns OIB, PDV broj and
// Matični broj give way to MB/JIB, which the last case, with 4, must not show.
INSTANTIATE_TEST_SUITE_P(
    Settings, PartnerLayout,
    ::testing::Values(
        PartnerCase{"code_first_short_names",
                    {.DcfgTrgPartOrder = 1, .DcfgTrgParSn = 1},
                    {u"Šifra"_s, u"Skr.naziv partnera"_s, u"Zemlja"_s, u"PTT"_s},
                    {u"Saldo(Pot)"_s, u"A"_s, u"Naziv partnera"_s},
                    {u"P/F"_s, u"eOnto"_s, u"Broj iskaznice"_s}},
        PartnerCase{"name_first",
                    {.DcfgTrgPartOrder = 2, .DcfgTrgParSn = 0},
                    {u"Naziv partnera"_s, u"Šifra"_s, u"Zemlja"_s},
                    {u"Saldo(Pot)"_s, u"A"_s},
                    {u"Skr.naziv partnera"_s}},
        PartnerCase{"waste_and_pesticide_columns",
                    {.ScfgTrgotpad = 1, .ScfgTrgpesticidi = 1},
                    {u"Naziv partnera"_s, u"Šifra"_s},
                    {u"A"_s, u"Broj iskaznice"_s},
                    {}},
        PartnerCase{"bosnia",
                    {.DcfgDrz = 2},
                    {u"Naziv partnera"_s},
                    {u"A"_s},
                    {u"OIB"_s, u"PDV broj"_s, u"Matični broj"_s},
                    {u"MB/JIB"_s}},
        PartnerCase{"denmark", {.DcfgDrz = 4}, {u"Naziv partnera"_s}, {u"A"_s}, {u"MB/JIB"_s}}),
    [](const ::testing::TestParamInfo<PartnerCase> &info) { return info.param.name; });

TEST(PickerLayoutsUpkeep, partner_extra_columns_sit_where_the_settings_put_them)
{
    const QStringList shown =
        visibleCaptions(plan(u"PART"_s, {.ScfgTrgotpad = 1, .ScfgTrgpesticidi = 1}).columns);
    // The slice begins at the PDV broj column, so the two waste columns must sit right behind it
    // and before IBAN, not merely be present.
    const qsizetype vat = shown.indexOf(u"PDV broj"_s);
    EXPECT_EQ(shown.mid(vat, 4), (QStringList{u"PDV broj"_s, u"P/F"_s, u"eOnto"_s, u"IBAN"_s}));
    EXPECT_EQ(shown.last(), u"Broj iskaznice"_s);
    // DcfgDrz 3 shows MB/JIB just as 2 does.
    EXPECT_TRUE(visibleCaptions(plan(u"PART"_s, {.DcfgDrz = 3}).columns).contains(u"MB/JIB"_s));
}

TEST(PickerLayoutsUpkeep, chart_of_accounts_names_its_kinds_and_starts_without_amounts)
{
    // The kinds of account are not in the layout tables; the caller supplies them in the context,
    // as pairs of number and name.
    const PickerGridPlan p =
        plan(u"FKON"_s, {.analyticsKinds = {{u"3"_s, u"Kupci"_s}, {u"5"_s, QString()}}});
    // Adds up to 17040 twips. The refresh test below relies on this width staying the same when
    // the amounts appear.
    EXPECT_EQ(p.contentWidth, 1000 + 6000 + 3 * 1400 + 1000 + 6 * 720 + 520);
    const QStringList shown = visibleCaptions(p.columns);
    for (const QString &amount : {u"Duguje"_s, u"Potražuje"_s, u"Saldo"_s})
        EXPECT_FALSE(shown.contains(amount));
    // Looked up by field, so the check does not depend on where the column stands or what it is
    // called.
    const auto kinds = std::find_if(p.columns.begin(), p.columns.end(),
                                    [](const PickerColumn &c) { return c.field == u"FKON_ANA"_s; });
    ASSERT_NE(kinds, p.columns.end());
    // The plan puts the pair that blanks 0 in front of the supplied kinds, and keeps kind 5
    // although its name is empty.
    const QList<QPair<QString, QString>> expected{
        {u"0"_s, QString()}, {u"3"_s, u"Kupci"_s}, {u"5"_s, QString()}};
    EXPECT_EQ(kinds->values, expected);
}

// The figures of one list with default settings.
struct FigureCase
{
    const char16_t *code;
    int width; // twips without the record selector
    int rows;
    int height; // with a row height of 380 where the list keeps the picker's
};

class LayoutFigures : public ::testing::TestWithParam<FigureCase>
{
};

// Runs the same two steps as the engine test, plan and then fit, over lists with different widths
// and row heights.
TEST_P(LayoutFigures, fit_the_grid_as_the_list_asks)
{
    const FigureCase &c = GetParam();
    const PickerGridPlan p = plan(QString::fromUtf16(c.code));
    EXPECT_EQ(p.contentWidth, c.width);
    EXPECT_EQ(p.rows, c.rows);
    // The 380 passed in is just the picker's usual row height, and a list may bring its own.
    // JOPPDTNPR gives 7500 for 10 rows, 750 each, and JOPPDT71 gives 5200, or 520 each, while PJED
    // uses the usual one: 16 x 380 = 6080.
    EXPECT_EQ(fitPickerGrid(p, 285, 380).height, c.height);
    EXPECT_EQ(fitPickerGrid(p, 285, 380).width, c.width + 285);
}

INSTANTIATE_TEST_SUITE_P(Lists, LayoutFigures,
                         ::testing::Values(FigureCase{u"JOPPDTNPR", 11240, 10, 7500},
                                           FigureCase{u"JOPPDT71", 11240, 10, 5200},
                                           FigureCase{u"JOPPDTPIZ", 11120, 10, 3800},
                                           FigureCase{u"JOPPDTNIO", 11240, 10, 3800},
                                           FigureCase{u"PJED", 8400, 16, 6080},
                                           FigureCase{u"DRTG", 3720, 10, 3800},
                                           FigureCase{u"DSIFPNAL", 7960, 20, 7600},
                                           FigureCase{u"DSIFPART_GRU", 7960, 20, 7600},
                                           FigureCase{u"ODTJED", 8280, 16, 6080},
                                           FigureCase{u"DVUI", 10560, 20, 7600}),
                         [](const ::testing::TestParamInfo<FigureCase> &info) {
                             // Each code occurs once and holds just letters, digits and
                             // underscores, so it can serve as the case name unchanged.
                             return QString::fromUtf16(info.param.code).toStdString();
                         });

// ---- what the lists show

TEST_F(PickerUpkeepForm, lists_translate_and_format_their_values)
{
    // The second row has 0, a value with no translation, to see what the grid does with it.
    auto units =
        list({{u"PJED_SIF"_s, FieldType::Text, 4}, {u"PJED_MNV"_s, FieldType::SmallInt, 0}},
             {{u"01"_s, 2}, {u"02"_s, 0}});
    sy_brsif unitPicker(u"PJED"_s, *units, nullptr, {}, true, 0, 0, QString());
    // 2 is translated to FIFO; in the next row the 0 has no translation and is shown as the number
    // itself.
    EXPECT_EQ(cell(*unitPicker.grid(), 0, u"Metoda"_s).toString(), u"FIFO"_s);
    EXPECT_EQ(cell(*unitPicker.grid(), 1, u"Metoda"_s).toString(), u"0"_s);

    auto towns =
        list({{u"ODTOPC_SIF"_s, FieldType::Text, 4}, {u"ODTOPC_PRZ"_s, FieldType::Currency, 0}},
             {{u"0001"_s, money(u"0")}, {u"0002"_s, money(u"24")}});
    sy_brsif townPicker(u"ODTOPC"_s, *towns, nullptr, {}, true, 0, 0, QString());
    // A zero amount leaves the cell blank, while 24 is written with two decimals and a comma.
    EXPECT_EQ(cell(*townPicker.grid(), 0, u"Prirez"_s).toString(), QString());
    EXPECT_EQ(cell(*townPicker.grid(), 1, u"Prirez"_s).toString(), u"24,00"_s);

    auto partners =
        list({{u"PART_SIF"_s, FieldType::Text, 10}, {u"PART_AKT"_s, FieldType::SmallInt, 0}},
             {{u"P1"_s, 1}, {u"P2"_s, 0}});
    sy_brsif partnerPicker(u"PART"_s, *partners, nullptr, {}, true, 0, 0, QString());
    // The mark goes to the inactive side: the stored 1 is shown as N and 0 as nothing.
    EXPECT_EQ(cell(*partnerPicker.grid(), 0, u"A"_s).toString(), u"N"_s);
    EXPECT_EQ(cell(*partnerPicker.grid(), 1, u"A"_s).toString(), QString());
}

TEST_F(PickerUpkeepForm, joppd_rows_are_taller_and_a_heading_click_keeps_the_caller_s_order)
{
    auto receipts =
        list({{u"JOPPDTNPR_SIF"_s, FieldType::Text, 4}, {u"JOPPDTNPR_NAZ"_s, FieldType::Text, 200}},
             {{u"17"_s, u"Naknada"_s}});
    sy_brsif receiptPicker(u"JOPPDTNPR"_s, *receipts, nullptr, {}, true, 0, 0, QString());
    // Ten rows of 750 twips. The row height is checked in the view as well, because a tall grid
    // with ordinary rows would just show more of them.
    EXPECT_EQ(receiptPicker.gridHeightTwips(), 7500);
    EXPECT_EQ(receiptPicker.grid()->view()->verticalHeader()->defaultSectionSize(),
              twipsToPixels(750));

    // The rows are neither ascending nor descending, so a sort in either direction would move 0002
    // off the first place.
    auto kinds =
        list({{u"JOPPDTSPO_SIF"_s, FieldType::Text, 4}, {u"JOPPDTSPO_NAZ"_s, FieldType::Text, 200}},
             {{u"0002"_s, u"b"_s}, {u"0001"_s, u"a"_s}, {u"0003"_s, u"c"_s}});
    sy_brsif kindPicker(u"JOPPDTSPO"_s, *kinds, nullptr, {}, true, 0, 0, QString());
    // Emits the header's signal directly, which is what a click on the first heading does, so no
    // window needs to be shown.
    kindPicker.grid()->view()->horizontalHeader()->sectionClicked(0);
    kinds->moveFirst();
    EXPECT_EQ(kinds->text(u"JOPPDTSPO_SIF"_s), u"0002"_s);
    // The sort text must stay empty too: JOPPDTSPO is one of the lists that are not resorted, and
    // the order of the caller's rows has to survive the click.
    EXPECT_TRUE(kinds->sort().isEmpty());
}

TEST_F(PickerUpkeepForm, colour_cells_show_a_plain_patch)
{
    // Colours are whole numbers with red in the lowest byte: 255 is pure red. The second row has
    // 0, which means no colour.
    auto marks = list({{u"DSIF_SIF"_s, FieldType::Text, 10},
                       {u"DSIF_NAZ"_s, FieldType::Text, 40},
                       {u"DSIF_BCK"_s, FieldType::Integer, 0}},
                      {{u"A"_s, u"Crvena"_s, 255}, {u"B"_s, u"Bez boje"_s, 0}});
    sy_brsif picker(u"DSIFPNAL"_s, *marks, nullptr, {}, true, 0, 0, QString());
    const DataGrid &grid = *picker.grid();
    EXPECT_EQ(cell(grid, 0, u"PB"_s, Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    // Text and background get the same colour, so the number disappears and a plain patch is left.
    EXPECT_EQ(cell(grid, 0, u"PB"_s, Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_FALSE(cell(grid, 1, u"PB"_s, Qt::ForegroundRole).value<QColor>().isValid());
    // Without a colour there is no patch to hide the number, so the 0 itself has to be blanked.
    EXPECT_EQ(cell(grid, 1, u"PB"_s).toString(), QString());
    // Only the colour column is painted.
    EXPECT_NE(cell(grid, 0, u"Naziv"_s, Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));

    // Articles: the row in the article's colour (none for 0), the catalogue text as a tip
    // in catalogue-number mode.
    services.services().settings.DcfgTrgAddkat = 1;
    // 0xFF0000 has its set byte in the highest place, which in this order is blue, so the first
    // article's row must turn to (0, 0, 255).
    auto articles = list({{u"DART_SIF"_s, FieldType::Text, 20},
                          {u"DART_TXTEU"_s, FieldType::Text, 200},
                          {u"DART_BCK"_s, FieldType::Integer, 0}},
                         {{u"A1"_s, u"Dugi kataloški tekst"_s, 0xFF0000}, {u"A2"_s, u"x"_s, 0}});
    sy_brsif articlePicker(u"DART"_s, *articles, nullptr, {}, true, 0, 0, QString());
    const DataGrid &articleGrid = *articlePicker.grid();
    EXPECT_EQ(cell(articleGrid, 0, u"Šifra"_s, Qt::BackgroundRole).value<QColor>(),
              QColor(0, 0, 255));
    EXPECT_NE(cell(articleGrid, 1, u"Šifra"_s, Qt::BackgroundRole).value<QColor>(),
              QColor(0, 0, 255));
    EXPECT_EQ(cell(articleGrid, 0, u"Kataloški broj"_s, Qt::ToolTipRole).toString(),
              u"Dugi kataloški tekst"_s);
    // The tip belongs to the catalogue number's column; the code column in the same row stays
    // without one.
    EXPECT_TRUE(cell(articleGrid, 0, u"Šifra"_s, Qt::ToolTipRole).toString().isEmpty());
}

TEST_F(PickerUpkeepForm, ticking_an_employee_stores_one_and_nothing_else_can_be_typed)
{
    // The rows are given with 0002 first, so the check of the opening order below can tell a
    // sorted list from an untouched one.
    auto employees = list({{u"ODTDJE_SEL"_s, FieldType::SmallInt, 0},
                           {u"ODTDJE_SIF"_s, FieldType::Text, 10},
                           {u"ODTDJE_PRE"_s, FieldType::Text, 40}},
                          {{0, u"0002"_s, u"Horvat"_s}, {0, u"0001"_s, u"Kovač"_s}});
    sy_brsif picker(u"ODTDJESEL"_s, *employees, nullptr, {}, true, 0, 0, QString());
    DataGrid &grid = *picker.grid();
    // The grid has eight columns though the list has three fields: the layout decides the columns.
    // The count is asserted before column 0 is read.
    ASSERT_EQ(grid.columnCount(), 8);
    ASSERT_EQ(grid.column(0).dataField, u"ODTDJE_SEL"_s);
    EXPECT_TRUE(grid.column(0).checkBox);
    EXPECT_TRUE(grid.column(0).caption.isEmpty());
    // The list opens by employee code, not by the mark in its first column.
    EXPECT_EQ(zorvu::test::viewValues(*employees, u"ODTDJE_SIF"_s),
              (QStringList{u"0001"_s, u"0002"_s}));
    // The test writes through the model, the same way the grid's own editors do.
    QAbstractItemModel *model = grid.view()->model();

    // A tick can arrive as a check state or as an edited value of -1; both have to end up as 1 in
    // the field. After the sort, row 0 is employee 0001.
    EXPECT_TRUE(model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model->setData(model->index(1, 0), -1, Qt::EditRole));
    EXPECT_EQ(employees->valueAt(0, 0).toInt(), 1);
    EXPECT_EQ(employees->valueAt(1, 0).toInt(), 1) << "True kept as 1, not -1";

    EXPECT_FALSE(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
    // A column that is not editable must also refuse a direct write, since flags alone would not
    // stop code that calls setData.
    EXPECT_FALSE(model->setData(model->index(0, 2), u"Novak"_s, Qt::EditRole));
    // Here 2 is the field's place in the list, the name, while in the model calls above it is a
    // grid column.
    EXPECT_EQ(employees->valueAt(0, 2).toString(), u"Kovač"_s);
}

// Adds a small price list and the means to lay out its grid for the two tests about the purchase
// price.
class PriceList : public PickerUpkeepForm
{
protected:
    std::unique_ptr<Recordset> prices()
    {
        // A1 has what the computed columns need: purchase price 80, wholesale price 100, retail
        // price 10 and no stock. A2 has a purchase price of 0 and a stock of 3, for the opposite
        // cases.
        return list({{u"DART_SIF"_s, FieldType::Text, 20},
                     {u"DCIJ_NC"_s, FieldType::Currency, 0},
                     {u"DCIJ_CBP"_s, FieldType::Currency, 0},
                     {u"DCIJ_CSP"_s, FieldType::Currency, 0},
                     {u"DCIJ_ZAL"_s, FieldType::Single, 0}},
                    {{u"A1"_s, money(u"80"), money(u"100"), money(u"10"), 0.0f},
                     {u"A2"_s, money(u"0"), money(u"100"), money(u"0"), 3.0f}});
    }

    // The price list's columns as its layout gives them, then its loading rules again.
    static void layOut(sy_brsif &picker)
    {
        QList<DataGridColumn> columns;
        // The two columns without a field are computed ones; the list rules know them by their
        // captions, so these have to match exactly.
        for (const auto &[caption, field] : {std::pair{u"Šifra"_s, u"DART_SIF"_s},
                                             {u"NC"_s, u"DCIJ_NC"_s},
                                             {u"VPC"_s, u"DCIJ_CBP"_s},
                                             {u"MPC"_s, u"DCIJ_CSP"_s},
                                             {u"Zaliha"_s, u"DCIJ_ZAL"_s},
                                             {u"Marža"_s, QString()},
                                             {u"MPC-5%"_s, QString()}}) {
            DataGridColumn c;
            c.caption = caption;
            c.dataField = field;
            columns << c;
        }
        // Replacing the columns drops what the rules had set on the old ones, so applyListRules
        // has to follow and not come before.
        picker.grid()->setColumns(columns);
        picker.applyListRules();
    }
};

TEST_F(PriceList, computes_margin_and_discounted_price_and_blanks_zero_stock)
{
    // Set before the picker is made and the rules run, because the rules decide then which columns
    // show.
    services.services().settings.DcfgKor = 14; // shows "MPC-5%"
    auto rs = prices();
    sy_brsif picker(u"DARTDCIJ"_s, *rs, nullptr, {}, true, 0, 0, QString());
    layOut(picker);
    const DataGrid &grid = *picker.grid();
    // The margin is measured on the purchase price: (100 - 80) / 80 = 25 percent.
    EXPECT_EQ(cell(grid, 0, u"Marža"_s).toString(), u"25,00"_s);
    // With a purchase price of 0 there is nothing to divide by, and the cell stays empty.
    EXPECT_EQ(cell(grid, 1, u"Marža"_s).toString(), QString());
    // Five percent off the retail price of 10 leaves 9,50.
    EXPECT_EQ(cell(grid, 0, u"MPC-5%"_s).toString(), u"9,50"_s);
    // No stock is shown as an empty cell and not as 0, while A2 with 3 in stock does show a
    // figure.
    EXPECT_EQ(cell(grid, 0, u"Zaliha"_s).toString(), QString());
    EXPECT_FALSE(cell(grid, 1, u"Zaliha"_s).toString().isEmpty());
    EXPECT_TRUE(visibleCaptions(grid).contains(u"NC"_s));
    EXPECT_TRUE(visibleCaptions(grid).contains(u"MPC-5%"_s));
}

TEST_F(PriceList, a_withheld_purchase_price_is_never_shown_offered_or_searchable)
{
    // The right is set before the picker is built, so both the constructor's own layout and the
    // one from layOut are made under it.
    services.services().user.SessionUserHidesPurchasePrice = 1;
    auto rs = prices();
    sy_brsif picker(u"DARTDCIJ"_s, *rs, nullptr, {}, true, 0, 0, QString());
    layOut(picker);
    const DataGrid &grid = *picker.grid();
    EXPECT_FALSE(visibleCaptions(grid).contains(u"NC"_s));
    EXPECT_EQ(cell(grid, 0, u"Marža"_s).toString(), QString()) << "it would reveal the price";
    EXPECT_FALSE(visibleCaptions(grid).contains(u"MPC-5%"_s)) << "profile 14 only";

    // The layout editor neither lists the column nor offers the field.
    rk_e_sfrm editor(u"BRSIF_DARTDCIJ"_s, picker.grid(), u"DARTDCIJ"_s, nullptr,
                     picker.withheldFields());
    // Reads the field names from the editor's work set: a withheld column must not even enter the
    // rows that a user could edit.
    QStringList fields;
    for (int r = 0; r < editor.workSet().viewRowCount(); ++r)
        fields
            << editor.workSet().valueAt(r, editor.workSet().fieldIndex(u"SFRM_FLD"_s)).toString();
    EXPECT_FALSE(fields.contains(u"DCIJ_NC"_s)) << fields.join(u',').toStdString();
    EXPECT_TRUE(fields.contains(u"DCIJ_CBP"_s));

    // The find dialog lists every column but the purchase price.
    QStringList listed;
    // Installed before Record_Find, because that call opens a modal dialog and comes back just
    // when it closes; the driver notes the listed captions and then presses the cancel button to
    // let it return.
    ModalDriver find(u"sy_find"_s, [&listed](QWidget *w) {
        auto *fieldList = w->findChild<QListWidget *>(u"lstFields"_s);
        // If the list widget is not found nothing is noted, and the check below that the list is
        // not empty reports it.
        for (int i = 0; fieldList && i < fieldList->count(); ++i)
            listed << fieldList->item(i)->text();
        w->findChild<QPushButton *>(u"cmdOdustani"_s)->click();
    });
    picker.show();
    picker.Record_Find();
    // Shows that the dialog really opened; without it the checks on the captions could speak of a
    // dialog that was not there.
    EXPECT_TRUE(find.done());
    EXPECT_FALSE(listed.isEmpty());
    EXPECT_FALSE(listed.contains(u"NC"_s));
    EXPECT_TRUE(listed.contains(u"VPC"_s));
}

// ---- add, copy, edit, state through the owning forms

TEST_F(PickerUpkeepForm, operations_go_to_the_owning_forms_as_the_lists_and_settings_allow)
{
    // Collects the names of the entries reached, in order. It is declared before the entries that
    // write to it, so it outlives them.
    QStringList called;
    // Registers an entry under the given name for as long as the returned object lives, so the
    // results have to be kept in variables; dropped at once, the entry would be gone before the
    // picker calls it.
    const auto fake = [&called](const QString &name) {
        return std::make_unique<ScopedEntry>(
            name, [&called, name](const QVariantList &) { called << name; });
    };
    const auto partnerAdd = fake(u"mp_e_part1.Stavka_Add"_s);
    const auto currencyAdd = fake(u"mp_e_val1.Stavka_BrSif_Add"_s);
    auto &settings = services.services().settings;
    auto &messages = services.messages();

    // The partner list's add waits for the setting: closed, nothing happens and nothing shows.
    settings.DcfgTrgBrsifadd = 0;
    auto partners = list({{u"PART_SIF"_s, FieldType::Text, 10}}, {{u"P1"_s}});
    sy_brsif partnerPicker(u"PART"_s, *partners, nullptr, {}, true, 0, 0, QString());
    // The setting is read when the operation runs, not when the picker is made: the same picker
    // does nothing at 0 and calls the partner form after the change to 1.
    partnerPicker.Record_Add();
    EXPECT_TRUE(called.isEmpty());
    EXPECT_TRUE(messages.prompts().isEmpty());
    settings.DcfgTrgBrsifadd = 1;
    partnerPicker.Record_Add();
    EXPECT_EQ(called, QStringList{u"mp_e_part1.Stavka_Add"_s});

    // The currency list's own add has no gate (its requery is seen on a real table below).
    settings.DcfgTrgBrsifadd = 0;
    // The gate is closed again just above, so that reaching the currency form shows that this list
    // does not ask for it.
    auto currencies = list({{u"DVAL_OZN"_s, FieldType::Text, 3}}, {{u"EUR"_s}, {u"USD"_s}});
    sy_brsif currencyPicker(u"DVAL"_s, *currencies, nullptr, {}, true, 0, 0, QString());
    currencyPicker.Record_Add();
    EXPECT_EQ(called.last(), u"mp_e_val1.Stavka_BrSif_Add"_s);

    // A list in neither table, and a copy the employee list does not offer: the message.
    auto receipts = list({{u"JOPPDTNPR_SIF"_s, FieldType::Text, 4}}, {{u"17"_s}});
    sy_brsif receiptPicker(u"JOPPDTNPR"_s, *receipts, nullptr, {}, true, 0, 0, QString());
    receiptPicker.Record_Add();
    auto employees = list({{u"DZAP_MB"_s, FieldType::Text, 10}}, {{u"1"_s}});
    sy_brsif employeePicker(u"DZAP"_s, *employees, nullptr, {}, true, 0, 0, QString());
    employeePicker.Record_Clone();
    // Both refusals use the same text, and the two silent cases before them have left nothing in
    // the list of prompts.
    EXPECT_EQ(messages.prompts(), (QStringList{NotOffered, NotOffered}));
    EXPECT_EQ(messages.shown.back().buttons, 48);

    // A list whose owning form is not part of this system: no effect and no message.
    auto units = list({{u"PJED_SIF"_s, FieldType::Text, 4}}, {{u"01"_s}, {u"02"_s}});
    sy_brsif unitPicker(u"PJED"_s, *units, nullptr, {}, true, 0, 0, QString());
    // Moves off the first row, so that a needless reading of the list would be noticed: it would
    // stand on row 1 again.
    units->moveLast();
    unitPicker.Record_Add();
    EXPECT_EQ(units->absolutePosition(), 2);
    // Still the two prompts from before; an owning form that is not registered is passed over
    // without a word.
    EXPECT_EQ(messages.prompts().size(), 2);

    // State: only the partner list has one here.
    const auto partnerState = fake(u"mp_e_part91.Form_Init"_s);
    partnerPicker.Show_State();
    EXPECT_EQ(called.last(), u"mp_e_part91.Form_Init"_s);
    currencyPicker.Show_State();
    // The refusal for a state is the short text, without the line that points to the code list.
    EXPECT_EQ(messages.prompts().last(), NotHere);
}

TEST_F(PickerUpkeepForm, general_code_lists_pass_their_kind_and_the_vehicles_their_owner)
{
    // Both entries store their arguments here, so the sizes are asserted before an item is read.
    QVariantList received;
    const ScopedEntry dsif(u"mp_e_dsif1.Stavka_Add"_s,
                           [&received](const QVariantList &arguments) { received = arguments; });
    const ScopedEntry vehicle(u"mp_e_vps1.Stavka_Edit"_s,
                              [&received](const QVariantList &arguments) { received = arguments; });
    auto marks = list({{u"DSIF_SIF"_s, FieldType::Text, 10}}, {{u"A"_s}});
    sy_brsif markPicker(u"DSIFPNAL"_s, *marks, nullptr, {}, true, 0, 0, QString());
    markPicker.Record_Add();
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(qvariant_cast<Recordset *>(received.at(0)), marks.get());
    // The kind is the list code without its leading DSIF: DSIFPNAL passes PNAL.
    EXPECT_EQ(received.at(1).toString(), u"PNAL"_s);

    // The vehicle list's edit is tested with the setting open.
    services.services().settings.DcfgTrgBrsifadd = 1;
    auto vehicles = list({{u"DVPS_SIF"_s, FieldType::Text, 10}}, {{u"V1"_s}});
    // The last constructor argument gives the owner, P001; the check below makes sure that editing
    // does not hand it on.
    sy_brsif vehiclePicker(u"DVPS"_s, *vehicles, nullptr, {}, true, 0, 0, u"P001"_s);
    vehiclePicker.Record_Edit();
    ASSERT_EQ(received.size(), 2);
    // The entry gets the caller's own recordset and not a copy, so what the owning form does to it
    // shows in the picker.
    EXPECT_EQ(qvariant_cast<Recordset *>(received.at(0)), vehicles.get());
    EXPECT_EQ(received.at(1).toString(), QString()) << "editing passes an empty owner";
}

TEST_F(PickerUpkeepForm, rate_list_runs_the_download_and_captions_the_grid)
{
    int downloads = 0;
    // Plays the part of the download form: it receives 1 and the list, and writes a date into the
    // first row as a real download would.
    const ScopedEntry download(u"mp_e_val91.Form_Init"_s, [&downloads](const QVariantList &a) {
        ASSERT_EQ(a.size(), 2);
        EXPECT_EQ(a.at(0).toInt(), 1);
        Recordset *rs = qvariant_cast<Recordset *>(a.at(1));
        ASSERT_NE(rs, nullptr);
        ++downloads;
        rs->moveFirst();
        // The change has to be committed with update, since the caption is worked out from the row
        // afterwards.
        ASSERT_TRUE(rs->setValue(u"DVAL_DAT"_s, u"20240301"_s));
        ASSERT_TRUE(rs->update());
    });
    auto currencies =
        list({{u"DVAL_OZN"_s, FieldType::Text, 3}, {u"DVAL_DAT"_s, FieldType::Text, 8}},
             {{u"EUR"_s, QString()}});
    sy_brsif picker(u"DVAL"_s, *currencies, nullptr, {}, true, 0, 0, QString());
    // The row has no date yet, so the grid starts with the placeholder caption.
    EXPECT_EQ(picker.grid()->caption(), u"#"_s);
    picker.RateList_Show();
    EXPECT_EQ(downloads, 1);
    // The caption is built again once the entry returns: 20240301 in the first row becomes
    // 01.03.2024.
    EXPECT_EQ(picker.grid()->caption(), u"TEČAJNA LISTA HNB - PRIMJENJUJE SE OD: 01.03.2024"_s);
}

// ---- on both engines: deletion, the chart's refresh, the article picture

// One column of a saved grid layout.
zorvu::common::GridLayoutRow layoutRow(const QString &caption, const QString &field, int width)
{
    // Alignment, format and colours keep their defaults, because the tests look just at caption,
    // field, width and order.
    zorvu::common::GridLayoutRow r;
    r.caption = caption;
    r.field = field;
    r.width = width;
    return r;
}

// Gives each test a fresh schema and a company database, with helpers to fill the chart of
// accounts and to read its balances back.
class PickerUpkeepEngine : public zorvu::test::SchemaTableTest
{
protected:
    void SetUp() override
    {
        SchemaTableTest::SetUp();
        // A skip or a fatal failure in the base SetUp just ends that function, so it has to be
        // checked here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &app = services().services();
        // The form code works through the company database, while the test's own statements go
        // through db(). As they are two connections, each sees just what the other has committed.
        app.CompanyDatabase = std::make_unique<SyLibClsDataBase>();
        ASSERT_TRUE(openSecondConnection(*app.CompanyDatabase));
        // The working year picks the ledger table, here FPGP2024.
        app.CurrentCompany->CompanyGod = u"2024"_s;
    }

    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(db().Connection());
        // An ASSERT in a helper leaves the helper alone; the test goes on, but the failure stays
        // recorded.
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString();
    }

    // The chart: 1200 and 1300, both with balances from before; 1200 has ledger lines of
    // 2024, one of them in foreign currency too.
    void makeChart()
    {
        ASSERT_TRUE(run(u"TABLE102"_s)); // FKON
        ASSERT_TRUE(run(u"TABLE163"_s)); // FANA
        ASSERT_TRUE(run(u"TABLE202"_s)); // FPGP2024
        // The balances start at 9, a value the ledger cannot give, so a refresh that skips an
        // account is seen. The kinds differ to cover a name, a bare number and none.
        for (const auto &[account, kind] :
             {std::pair{u"1200"_s, 3}, {u"1300"_s, 7}, {u"1400"_s, 0}})
            exec(u"INSERT INTO FKON (FKON_SIF, FKON_NAZ, FKON_ANA, FKON_DUG, FKON_POT, FKON_SAL, "
                 "FKON_DDUG, FKON_DPOT, FKON_DSAL) VALUES (?, ?, ?, 9, 9, 9, 9, 9, 9)"_s,
                 {account, u"Konto "_s + account, kind});
        // Just kind 3 gets a name, so kind 7 has to show as its number.
        exec(u"INSERT INTO FANA (FANA_SIF, FANA_NAZ) VALUES (3, 'Kupci')"_s);
        int line = 0;
        // Two lines for account 1200: debit 100 + 50 = 150, credit 30, balance 120, and 10 in
        // foreign currency. The other accounts have no lines.
        for (const auto &[debit, credit, foreignDebit] : {std::tuple{100, 30, 10}, {50, 0, 0}})
            exec(u"INSERT INTO FPGP2024 (FPGP_ISP, FPGP_RBR, FPGP_POZ, FPGP_DAT, FPGP_VPR, "
                 "FPGP_KON, FPGP_DUG, FPGP_POT, FPGP_DDUG, FPGP_DPOT) "
                 "VALUES ('TEM', 1, ?, ?, 0, '1200', ?, ?, ?, 0)"_s,
                 {++line, QDate(2024, 1, 15), debit, credit, foreignDebit});
    }

    // A statement without bound values, run as it is (definitions of functions and triggers).
    void define(const QString &sql)
    {
        // Not prepared first, because definitions with bodies of their own need not pass through a
        // prepared statement on each engine.
        QSqlQuery q(db().Connection());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
    }

    QStringList balances(const QString &chart = u"FKON"_s)
    {
        // One text for each account, as code, debit, credit, balance and foreign balance. Casting
        // to whole numbers removes the decimals, which the two engines could print differently.
        return column(u"SELECT FKON_SIF || '|' || CAST(FKON_DUG AS INTEGER) || '|' || "
                      "CAST(FKON_POT AS INTEGER) || '|' || CAST(FKON_SAL AS INTEGER) || '|' || "
                      "CAST(FKON_DSAL AS INTEGER) FROM "_s +
                      chart + u" ORDER BY FKON_SIF"_s);
    }

    int logEntries(const QString &procedure)
    {
        // Counts how often the name stands in the log file, so a test compares the numbers before
        // and after an action instead of expecting an empty log.
        const QString log = QString::fromLatin1(
            zorvu::test::readFileBytes(services().services().ErrorLog->LogFile()));
        return int(log.count(procedure));
    }
};

TEST_P(PickerUpkeepEngine, refresh_recomputes_the_chart_and_shows_the_amounts)
{
    makeChart();
    Recordset rs;
    // Opened by the test and lent to the picker, which has to leave it usable when it later
    // switches to a recordset of its own.
    ASSERT_TRUE(rs.open(db(), u"SELECT * FROM FKON ORDER BY FKON_SIF"_s));
    sy_brsif picker(u"FKON"_s, rs, nullptr, {}, true, 0, 0, QString());
    const DataGrid &grid = *picker.grid();
    // Kind 3 has a name in FANA, kind 7 has none and shows its number, and 0 shows nothing.
    EXPECT_EQ(cell(grid, 0, u"Analitika"_s).toString(), u"Kupci"_s);
    EXPECT_EQ(cell(grid, 1, u"Analitika"_s).toString(), u"7"_s);
    EXPECT_EQ(cell(grid, 2, u"Analitika"_s).toString(), QString());
    EXPECT_FALSE(visibleCaptions(grid).contains(u"Duguje"_s));
    // Taken before the refresh, to compare once the amount columns have appeared.
    const int width = picker.gridWidthTwips();

    picker.PopUpMenu1_ItemClick(u"refresh"_s);
    // Account 1200 gets the sums of its two lines, 150 - 30 = 120. The accounts without lines must
    // fall from 9 to 0 and not keep the old figures.
    EXPECT_EQ(balances(),
              (QStringList{u"1200|150|30|120|10"_s, u"1300|0|0|0|0"_s, u"1400|0|0|0|0"_s}));
    EXPECT_TRUE(visibleCaptions(grid).contains(u"Duguje"_s));
    EXPECT_TRUE(visibleCaptions(grid).contains(u"Saldo"_s));
    // The grid shows the new balance, so the picker has really read the chart again and not just
    // made the columns visible.
    EXPECT_EQ(cell(grid, 0, u"Saldo"_s).toString(), u"120,00"_s);
    EXPECT_EQ(cell(grid, 1, u"Duguje"_s).toString(), QString());
    EXPECT_EQ(picker.gridWidthTwips(), width);
    EXPECT_NE(&picker.recordset(), &rs) << "the picker shows the chart it read again";
    // The caller's recordset is still open with its three rows, though the picker no longer shows
    // it.
    EXPECT_EQ(rs.recordCount(), 3);
}

TEST_P(PickerUpkeepEngine, refresh_works_on_the_chart_the_working_year_names)
{
    makeChart();
    // Makes a second table from the chart's definition, under the name FKON2017.
    ASSERT_TRUE(run(u"TABLE102"_s, u"FKON2017"_s));
    exec(u"INSERT INTO FKON2017 (FKON_SIF, FKON_NAZ, FKON_ANA, FKON_DUG, FKON_POT, FKON_SAL, "
         "FKON_DDUG, FKON_DPOT, FKON_DSAL) SELECT FKON_SIF, FKON_NAZ, FKON_ANA, FKON_DUG, "
         "FKON_POT, FKON_SAL, FKON_DDUG, FKON_DPOT, FKON_DSAL FROM FKON"_s);
    // The setting names the chart of 2017, while the ledger lines still come from the working year
    // 2024; the refresh has to combine the two.
    services().services().settings.ScfgFinfkon16 = 2017;
    Recordset rs;
    ASSERT_TRUE(rs.open(db(), u"SELECT * FROM FKON2017 ORDER BY FKON_SIF"_s));
    sy_brsif picker(u"FKON"_s, rs, nullptr, {}, true, 0, 0, QString());
    picker.View_Refresh();
    EXPECT_EQ(balances(u"FKON2017"_s),
              (QStringList{u"1200|150|30|120|10"_s, u"1300|0|0|0|0"_s, u"1400|0|0|0|0"_s}));
    // The plain chart keeps its 9s, so the refresh wrote to the named table alone.
    EXPECT_EQ(balances().first(), u"1200|9|9|9|9"_s) << "the plain chart is not this year's";
    EXPECT_TRUE(visibleCaptions(*picker.grid()).contains(u"Duguje"_s));
}

TEST_P(PickerUpkeepEngine, a_failed_refresh_leaves_every_balance_as_it_was)
{
    makeChart();
    // The second account refuses its update.
    if (server()) {
        // PostgreSQL triggers need a function to call, while SQLite takes the body inside the
        // trigger; both refuse the update of 1300.
        define(u"CREATE FUNCTION refuse_1300() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "IF NEW.FKON_SIF = '1300' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; "
               "END $$"_s);
        define(u"CREATE TRIGGER refuse BEFORE UPDATE ON FKON FOR EACH ROW EXECUTE FUNCTION "
               "refuse_1300()"_s);
    } else {
        define(u"CREATE TRIGGER refuse BEFORE UPDATE ON FKON WHEN NEW.FKON_SIF = '1300' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    }
    // Account 1200 accepts its update and 1300 does not, so comparing the whole chart shows
    // whether the changes are taken back together.
    const QStringList before = balances();
    ASSERT_EQ(before.first(), u"1200|9|9|9|9"_s);
    // First the function by itself, to see the failure in its result; the picker further down
    // swallows the failure and just logs it.
    const auto chart =
        refreshChartOfAccounts(*services().services().CompanyDatabase, u"FKON"_s, u"FPGP2024"_s);
    EXPECT_FALSE(chart.ok());
    EXPECT_EQ(balances(), before);

    Recordset rs;
    ASSERT_TRUE(rs.open(db(), u"SELECT * FROM FKON ORDER BY FKON_SIF"_s));
    sy_brsif picker(u"FKON"_s, rs, nullptr, {}, true, 0, 0, QString());
    // The log may hold entries already, so the count is taken first and one more is expected.
    const int logged = logEntries(u"View_Refresh"_s);
    picker.View_Refresh();
    EXPECT_EQ(balances(), before);
    EXPECT_EQ(logEntries(u"View_Refresh"_s), logged + 1) << "logged once";
    EXPECT_TRUE(services().messages().prompts().isEmpty()) << "and never shown";
    // After a failure the picker stays on the caller's recordset and the amounts stay hidden, so
    // old figures do not pass for new ones.
    EXPECT_EQ(&picker.recordset(), &rs);
    EXPECT_FALSE(visibleCaptions(*picker.grid()).contains(u"Duguje"_s));
}

TEST_P(PickerUpkeepEngine, delete_in_place_asks_and_restores_the_highlight)
{
    ASSERT_TRUE(run(u"TABLE166"_s)); // DSIF
    // Two rows, so that a deletion leaves one and it can be seen which.
    for (const QString &code : {u"A"_s, u"B"_s})
        exec(u"INSERT INTO DSIF (DSIF_VRS, DSIF_SIF, DSIF_NAZ) VALUES ('PNAL', ?, ?)"_s,
             {code, u"Oznaka "_s + code});
    Recordset rs;
    ASSERT_TRUE(rs.open(db(),
                        u"SELECT * FROM DSIF WHERE DSIF_VRS = 'PNAL' ORDER BY DSIF_VRS,DSIF_SIF"_s,
                        {}, LockType::Optimistic));
    sy_brsif picker(u"DSIFPNAL"_s, rs, nullptr, {}, true, 0, 0, QString());
    // Remembered because the picker recolours the highlighted row for the time of the question and
    // has to put this colour back whatever the answer.
    const QColor highlight = picker.grid()->highlightRowColor();
    auto &messages = services().messages();

    // Answers are scripted before the call, because the question is asked inside it. No must leave
    // both rows in the table.
    messages.answers = {zorvu::core::ResultNo};
    picker.PopUpMenu1_ItemClick(u"del"_s);
    EXPECT_EQ(column(u"SELECT DSIF_SIF FROM DSIF ORDER BY DSIF_SIF"_s),
              (QStringList{u"A"_s, u"B"_s}));
    EXPECT_EQ(picker.grid()->highlightRowColor(), highlight);

    messages.answers = {zorvu::core::ResultYes};
    picker.PopUpMenu1_ItemClick(u"del"_s);
    // The list stood on its first row, so Yes removes A and keeps B, and the recordset counts one
    // row as well.
    EXPECT_EQ(column(u"SELECT DSIF_SIF FROM DSIF ORDER BY DSIF_SIF"_s), QStringList{u"B"_s});
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(picker.grid()->highlightRowColor(), highlight);
    // One question for each of the two attempts, the declined one included.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown.back().prompt, u"Jeste li sigurni da želite obrisati ovu stavku?"_s);
    EXPECT_EQ(messages.shown.back().buttons, 68);

    // While the question is asked the row is marked red.
    const std::shared_ptr<MessageScript> script = services().services().MessageService->script();
    QList<QColor> whileAsked;
    services().services().MessageService->setScript(nullptr);
    // With the script taken out, the presenter gets the question itself and can look at the grid
    // while the picker waits. It answers No, so the remaining row survives.
    services().services().MessageService->setPresenter([&](const MessageRequest &) {
        whileAsked << picker.grid()->highlightRowColor();
        return int(zorvu::core::ResultNo);
    });
    picker.Record_Delete();
    // Put back before the unit list is tried, or its refusal would go to the presenter and not be
    // recorded.
    services().services().MessageService->setScript(script);
    EXPECT_EQ(whileAsked, QList<QColor>{QColor(255, 0, 0)});
    EXPECT_EQ(picker.grid()->highlightRowColor(), highlight);
    EXPECT_EQ(rs.recordCount(), 1);

    // A list without deletion here says so and asks nothing.
    auto units = list({{u"PJED_SIF"_s, FieldType::Text, 4}}, {{u"01"_s}});
    sy_brsif unitPicker(u"PJED"_s, *units, nullptr, {}, true, 0, 0, QString());
    unitPicker.Record_Delete();
    EXPECT_EQ(messages.prompts().last(), NotOffered);
    EXPECT_EQ(units->recordCount(), 1);
}

TEST_P(PickerUpkeepEngine, article_picture_is_written_as_stored)
{
    ASSERT_TRUE(run(u"TABLE178"_s)); // DIMG
    // The lengths are given by hand: two bytes, a space and the word make 8 and 9. The space also
    // ends the hex escape; without it the f of first would be read as another hex digit.
    const QByteArray first("\xff\xd8 first", 8), second("\xff\xd8 second", 9);
    exec(u"INSERT INTO DIMG (DIMG_ART, DIMG_POZ, DIMG_IMG) VALUES ('ART1', 1, ?)"_s, {first});
    exec(u"INSERT INTO DIMG (DIMG_ART, DIMG_POZ, DIMG_IMG) VALUES ('ART1', 2, ?)"_s, {second});
    const QString folder = QDir(services().services().programFolder).filePath(u"TEMP"_s);
    SyLibClsDataBase &company = *services().services().CompanyDatabase;
    // Position 0 asks for the article's first picture; the call further down names position 2
    // directly.
    const QString path =
        zorvu::common::writeStoredImage(company, u"ART1"_s, 0, folder, u"DIMGFILE.TMP"_s);
    ASSERT_FALSE(path.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), first);
    file.close();
    const QString again =
        zorvu::common::writeStoredImage(company, u"ART1"_s, 2, folder, u"DIMGFILE.TMP"_s);
    // Both pictures go to the same file, so whoever needs the first one has to read it before
    // asking for the next.
    EXPECT_EQ(again, path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), second) << "the next picture replaces the file";
    // The program never writes over a file it holds open, this test's reading included.
    file.close();
    // An article without pictures gives an empty path, and no file is left behind under the
    // requested name.
    EXPECT_TRUE(
        zorvu::common::writeStoredImage(company, u"NONE"_s, 0, folder, u"X.TMP"_s).isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(u"X.TMP"_s)));

    // With no viewer to take the picture the user is told so; no picture, no word.
    auto articles = list({{u"DART_SIF"_s, FieldType::Text, 20}}, {{u"ART1"_s}});
    sy_brsif picker(u"DART"_s, *articles, nullptr, {}, true, 0, 0, QString());
    // Nothing to show, so there is no prompt; this separates the case from the next one, where a
    // picture exists but no viewer takes it.
    picker.ArticleImage_Show(u"NONE"_s);
    EXPECT_TRUE(services().messages().prompts().isEmpty());
    picker.ArticleImage_Show(u"ART1"_s);
    EXPECT_EQ(services().messages().prompts(), QStringList{u"Preglednik slika nije dostupan."_s});

    // A viewer takes the written file and nothing is said.
    QStringList opened;
    // The opener is shared by the whole process and refers to the local list opened, so it has to
    // be cleared before the test ends.
    zorvu::common::setDesktopOpener([&opened](const QString &file) {
        opened << file;
        return true;
    });
    picker.ArticleImage_Show(u"ART1"_s);
    EXPECT_EQ(opened, QStringList{path});
    // The count is still the one prompt from before, so a viewer that accepts the file adds none.
    EXPECT_EQ(services().messages().prompts().size(), 1);

    // With pictures kept apart they are read from the picture database alone.
    auto &app = services().services();
    app.settings.ScfgVorakdimg = 1;
    // The working connection becomes the picture database and the company gets one that is not
    // opened, so a picture can come just from the first.
    app.ImageDatabase = std::move(app.CompanyDatabase);
    app.CompanyDatabase = std::make_unique<SyLibClsDataBase>();
    file.close();
    // The old file is removed so that reading it afterwards proves that it was written anew.
    QFile::remove(path);
    picker.ArticleImage_Show(u"ART1"_s);
    EXPECT_EQ(opened.size(), 2);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), first);
    file.close();
    // With the setting off the picture is looked for in the company database, which has no
    // connection here, so the viewer must not be called a third time.
    app.settings.ScfgVorakdimg = 0;
    QFile::remove(path);
    picker.ArticleImage_Show(u"ART1"_s);
    EXPECT_EQ(opened.size(), 2) << "the company database holds no pictures here";
    zorvu::common::setDesktopOpener({});
    // The connection goes back to its place, so the services are as they were when the test is
    // torn down.
    app.CompanyDatabase = std::move(app.ImageDatabase);
}

TEST_P(PickerUpkeepEngine, adding_a_currency_reads_the_list_again_from_its_first_row)
{
    ASSERT_TRUE(run(u"TABLE108"_s)); // DVAL, with its own currencies
    // Adds the row that the owning form would have saved. Its code AAA is chosen to sort ahead of
    // the currencies the table comes with.
    const ScopedEntry add(u"mp_e_val1.Stavka_BrSif_Add"_s, [this](const QVariantList &) {
        exec(u"INSERT INTO DVAL (AUTOID, DVAL_OZN, DVAL_NAZ) VALUES (900, 'AAA', 'AAA')"_s);
    });
    Recordset rs;
    ASSERT_TRUE(rs.open(db(), u"SELECT * FROM DVAL ORDER BY DVAL_OZN"_s));
    sy_brsif picker(u"DVAL"_s, rs, nullptr, {}, true, 0, 0, QString());
    const int before = rs.recordCount();
    // Starting on the last row makes the return to the first visible.
    rs.moveLast();
    picker.Record_Add();
    // The new row is found in the caller's own recordset: it was read again in place, not replaced
    // as the chart's is.
    EXPECT_EQ(rs.recordCount(), before + 1);
    EXPECT_EQ(rs.absolutePosition(), 1);
    EXPECT_EQ(rs.text(u"DVAL_OZN"_s), u"AAA"_s);
}

TEST_P(PickerUpkeepEngine, a_layout_saved_without_the_purchase_price_keeps_it_for_everyone)
{
    ASSERT_TRUE(run(u"TABLE004"_s)); // SFRM
    // A stand-in for the price list's source, so that the editor has fields to offer.
    define(u"CREATE TABLE DARTDCIJ (DART_SIF VARCHAR(20), DCIJ_NC NUMERIC(19,4), "
           "DCIJ_CBP NUMERIC(19,4))"_s);
    SyLibClsDataBase &company = *services().services().CompanyDatabase;
    const QString key = u"BRSIF_DARTDCIJ"_s;
    // Saved under BRSIF_ and the list code, the key by which the picker finds it. The purchase
    // price is second, so a lost place would show in the order.
    ASSERT_TRUE(zorvu::common::saveGridLayout(
        company, key,
        {layoutRow(u"Šifra"_s, u"DART_SIF"_s, 1200), layoutRow(u"NC"_s, u"DCIJ_NC"_s, 1300),
         layoutRow(u"VPC"_s, u"DCIJ_CBP"_s, 1400), layoutRow(u"Marža"_s, QString(), 1000)}));
    // Field and width in stored order, enough to notice a column that was dropped, moved or
    // resized. The computed column has no field.
    const auto stored = [this] {
        return column(u"SELECT SFRM_FLD || '|' || CAST(SFRM_WIDTH AS INTEGER) FROM SFRM "
                      "ORDER BY SFRM_POZ"_s);
    };
    const QStringList before = stored();
    // Builds a new list for each of the two pickers: one for the user without the right, one for
    // the user with it.
    const auto prices = [] {
        return list({{u"DART_SIF"_s, FieldType::Text, 20},
                     {u"DCIJ_NC"_s, FieldType::Currency, 0},
                     {u"DCIJ_CBP"_s, FieldType::Currency, 0}},
                    {{u"A1"_s, money(u"80"), money(u"100")}});
    };

    // Set before the first picker is made; the layout it reads from the table contains the
    // purchase price, which it then has to hide.
    services().services().user.SessionUserHidesPurchasePrice = 1;
    auto rs = prices();
    sy_brsif picker(u"DARTDCIJ"_s, *rs, nullptr, {}, true, 0, 0, QString());
    QStringList offered, rows;
    // Has to be waiting before the key is pressed. It notes the fields on offer and the rows of
    // the work set, then saves without changing anything.
    ModalDriver editor(u"rk_e_sfrm"_s, [&](QWidget *w) {
        auto *form = qobject_cast<rk_e_sfrm *>(w);
        ASSERT_NE(form, nullptr);
        auto *fields = w->findChild<QComboBox *>(u"cbox_table_field"_s);
        // Upper case, because PostgreSQL folds unquoted names to lower case and the same
        // comparison has to hold on both engines.
        for (int i = 0; fields && i < fields->count(); ++i)
            offered << fields->itemText(i).toUpper();
        Recordset &set = form->workSet();
        for (int r = 0; r < set.viewRowCount(); ++r)
            rows << set.valueAt(r, set.fieldIndex(u"SFRM_FLD"_s)).toString();
        form->Layout_Save();
    });
    picker.show();
    // Shift+F12 in the grid opens the layout editor, so the key handling is tested along with it.
    QTest::keyClick(picker.grid()->view(), Qt::Key_F12, Qt::ShiftModifier);
    ASSERT_TRUE(editor.wait());
    EXPECT_TRUE(offered.contains(u"DCIJ_CBP"_s)) << offered.join(u',').toStdString();
    EXPECT_FALSE(offered.contains(u"DCIJ_NC"_s));
    // Three rows of the four saved: the withheld column is left out, and the computed one comes
    // with an empty field name.
    EXPECT_EQ(rows, (QStringList{u"DART_SIF"_s, u"DCIJ_CBP"_s, QString()}));
    // The editor saved just the three rows it was given, so the save itself has to carry the
    // withheld one over unchanged.
    EXPECT_EQ(stored(), before) << "the withheld column keeps its place and width";
    // The saved layout was applied and the list's rules ran again on it.
    EXPECT_EQ(visibleCaptions(*picker.grid()), (QStringList{u"Šifra"_s, u"VPC"_s, u"Marža"_s}));
    EXPECT_EQ(cell(*picker.grid(), 0, u"Marža"_s).toString(), QString());

    // The same stored layout for a user who may see the price: NC returns in second place, and the
    // margin is computed again as (100 - 80) / 80.
    services().services().user.SessionUserHidesPurchasePrice = 0;
    auto again = prices();
    sy_brsif allowed(u"DARTDCIJ"_s, *again, nullptr, {}, true, 0, 0, QString());
    EXPECT_EQ(visibleCaptions(*allowed.grid()),
              (QStringList{u"Šifra"_s, u"NC"_s, u"VPC"_s, u"Marža"_s}));
    EXPECT_EQ(cell(*allowed.grid(), 0, u"Marža"_s).toString(), u"25,00"_s);
}

TEST_P(PickerUpkeepEngine, a_saved_group_layout_replaces_every_built_in_column)
{
    ASSERT_TRUE(run(u"TABLE004"_s)); // SFRM
    // A new list for each picker, with a field for each built-in column so that none is absent for
    // want of data.
    const auto groups = [] {
        return list({{u"DGRU_SIF"_s, FieldType::Text, 4},
                     {u"DGRU_NAZ"_s, FieldType::Text, 40},
                     {u"DGRU_SP1"_s, FieldType::Currency, 0},
                     {u"DGRU_BCK"_s, FieldType::Integer, 0}},
                    {{u"1"_s, u"Crvena"_s, money(u"5"), 255}});
    };
    auto before = groups();
    sy_brsif builtIn(u"DGRU"_s, *before, nullptr, {}, true, 0, 0, QString());
    // The built-in columns come first as a reference; the saved layout below has other captions,
    // another order and fewer columns.
    EXPECT_EQ(visibleCaptions(*builtIn.grid()),
              (QStringList{u"Šifra"_s, u"Naziv"_s, u"Popust(%)"_s, u"PB"_s}));

    ASSERT_TRUE(zorvu::common::saveGridLayout(
        *services().services().CompanyDatabase, u"BRSIF_DGRU"_s,
        {layoutRow(u"Grupa"_s, u"DGRU_NAZ"_s, 3000), layoutRow(u"Kod"_s, u"DGRU_SIF"_s, 900)}));
    auto rs = groups();
    sy_brsif picker(u"DGRU"_s, *rs, nullptr, {}, true, 0, 0, QString());
    EXPECT_EQ(visibleCaptions(*picker.grid()), (QStringList{u"Grupa"_s, u"Kod"_s}));
    // Two columns in total and not four with two hidden: the saved layout takes the place of the
    // built-in one instead of being laid over it.
    EXPECT_EQ(picker.grid()->columnCount(), 2);
}

// Tests written with TEST_P run just when their suite is instantiated, so the engine tests depend
// on this line; inside them server() tells which engine they are on.
ZORVU_ENGINE_TESTS(PickerUpkeepEngine);
