/*
 * Checks the layouts that PickerLayoutRegistry holds for list codes, at two levels. The first
 * tests need no window: settingsPlan turns a list code and some settings into a PickerGridPlan,
 * whose columns, widths, captions and formats are compared with expected values. The later tests
 * build sy_brsif pickers over in-memory recordsets and read the grid's cell texts through
 * shownText, or drive a whole lookup and see what reaches the calling form. The last one does the
 * same over a real database table. Expected values are written out literally, so a deliberate
 * change to a layout has to be repeated here.
 */
#include <pickers/engine/pickerlayout.h>
#include <pickers/forms/sy_brsif.h>

#include <common/forms/datagrid.h>

#include <core/engine/companysettings.h>
#include <core/engine/fieldtype.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>

#include <schema/tablefixture.h>
#include <support/testsupport.h>

#include "pickerlists.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zorvu::pickers;
using namespace zorvu::core;
using zorvu::common::DataGrid;
using zorvu::common::DataGridColumn;
using namespace Qt::Literals::StringLiterals;

namespace {

using Settings = zorvu::test::LayoutSettings;
using zorvu::test::settingsPlan;

// The text must be one that Money::parse accepts, because value() is taken at once without a
// check. The amounts are written with a decimal point, as in "1234.5", whatever the grid shows for
// them later.
QVariant amount(const char16_t *text)
{
    return QVariant::fromValue(Money::parse(QString::fromUtf16(text)).value());
}

// What the grid shows in a cell, by the column's field.
QString shownText(const DataGrid &grid, int row, const QString &field)
{
    // The comparison ignores case, so a caller may write FISSZB_PPPID for a column bound to
    // FISSZB_pppId. data() without a role asks for the display text, which is the formatted value
    // and may differ from the one stored.
    for (int c = 0; c < grid.columnCount(); ++c)
        if (grid.column(c).dataField.compare(field, Qt::CaseInsensitive) == 0)
            return grid.view()->model()->index(row, c).data().toString();
    // ADD_FAILURE records the failure but does not stop the test, so a missing column yields an
    // empty string and the caller carries on. The message is what tells a missing column from a
    // cell that is rightly blank.
    ADD_FAILURE() << "no column " << field.toStdString();
    return {};
}

} // namespace

// ---- the lists and their sizes

TEST(ModuleLayouts, every_list_of_the_family_has_its_layout)
{
    // The registry is a shared instance, and it collects its own list of problems. Joining them
    // into the failure message shows each one at once instead of a bare "not empty".
    const PickerLayoutRegistry &registry = PickerLayoutRegistry::instance();
    EXPECT_TRUE(registry.problems().isEmpty()) << registry.problems().join(u'\n').toStdString();
    // The adjacent literals are joined before the split, so every piece but the last must end in a
    // space. Without it two codes would fuse into one, and with a space after the last code the
    // split would add an empty entry.
    const QStringList codes = u"DART DCZPDART DARTDCIJ DOBPNAR DGRU DPGR DPPG DGSA DJMJ DPOR DKPR "
                              "DUGO PDOKJOB MINV TIPL DPOS DLOK DPRS DWAT DWAP DWKA DWOZ KOME DBRK "
                              "DKOS DAOT GSTS GSTG GSTT GSST DSTR SETZRN ZIOT VAGADODV VAGADVAG "
                              "VAGADART VAGATOBR VAGADIST MLJERCPT DNPRRCPT DEPOZDOKREG ODTPRI "
                              "ODTDOP ODTOLA ODTNIO ODTPOR ODTPRZ ODTNZP ODTGRU ODTKPD ODTDJESEL "
                              "ODOPAR ODAPAR ODSPAR ODUPAR ODVOBR ODVOBV ODVOSI ODVSTA NZPDZEM "
                              "NZPNAMPLA PNZP TOSK TSIK TOSJ TOSA TOSI ISNOME ISJMJE ISTORO ISVROB "
                              "ISVRPO ISVRIS ISMJIS ISVRPR ISZEEU ISZEWE OTPADTKBO OTPADTLOK "
                              "OTPADONTO OTPADTFSO OTPADTHOO OTPADTTOT OTPADTNPO GDPRIZV GDPRISP "
                              "GDPRAOOP FANA SUSR OJED FOST PDVOXXXX ZPZOXXXX DKST DPBL DZSKPD "
                              "FISSZB"_s.split(u' ');
    // Guards the list itself: a lost separator or a dropped code changes the count, which the loop
    // below could not notice for a code that is simply absent.
    EXPECT_EQ(codes.size(), 97);
    for (const QString &code : codes) {
        const PickerLayout *layout = registry.forListCode(code);
        // ASSERT rather than EXPECT, since the next line dereferences the pointer. The first code
        // without a layout therefore ends the test, and the later codes are not looked at.
        ASSERT_NE(layout, nullptr) << code.toStdString();
        // The layout's name is derived from the code, so DART must give Setup_DART. This catches a
        // code that is mapped to some other list's layout.
        EXPECT_EQ(layout->name, u"Setup_"_s + code);
    }
    // The VAT forms' codes are passed literally; a year in the code finds no layout.
    EXPECT_EQ(registry.forListCode(u"PDVO2024"_s), nullptr);
}

// One expected result for a list code under given settings. The same code may appear in several
// rows when the settings change its columns, as GSST does.
struct ModuleSize
{
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char *name;
    const char16_t *code;
    // Empty braces mean that no setting is given, which suits the lists whose columns do not
    // depend on any.
    Settings settings;
    int width; // twips, without the record selector
    // Rows the grid is tall enough for, not rows of data: 16 rows at a height of 380 give 6080.
    int rows;
    // Counts hidden columns too. NZPDZEM expects 2 although only one of its columns is visible.
    int columns; // in the variant that runs
    // Caption of the first column in the plan, even when that column is hidden: GDPRAOOP expects
    // "Autoid" although the column has no width. ODTDJESEL starts with a column that has no
    // caption, hence its empty string.
    const char16_t *first;
};

// Needs no state of its own; it only names the suite and carries the parameter, which GetParam()
// returns.
class ModuleLayoutSize : public ::testing::TestWithParam<ModuleSize>
{
};

TEST_P(ModuleLayoutSize, fits_the_counted_columns_of_the_variant_that_runs)
{
    const ModuleSize &c = GetParam();
    const PickerGridPlan plan = settingsPlan(QString::fromUtf16(c.code), c.settings);
    // The plan's own width is checked before the fitted size, so that a wrong column width can be
    // told from a wrong addition in fitPickerGrid.
    EXPECT_EQ(plan.contentWidth, c.width);
    EXPECT_EQ(plan.columns.size(), c.columns);
    // first() on an empty list is not allowed, so the test has to stop here if the plan came back
    // without columns.
    ASSERT_FALSE(plan.columns.isEmpty());
    EXPECT_EQ(plan.columns.first().caption, QString::fromUtf16(c.first));
    // 285 is the width of the record selector and 380 the height of a row. For GSTS, 8000 wide
    // with 20 rows, the fitted size must be 8285 by 7600: the selector is added once to the width,
    // and the height is rows alone with nothing added for a heading.
    const PickerGridSize size = fitPickerGrid(plan, 285, 380);
    EXPECT_EQ(size.width, c.width + 285);
    EXPECT_EQ(size.height, c.rows * 380);
}

// The settings as the login loads them by default put names first.
const Settings NameFirst{{u"DcfgTrgPartOrder"_s, 2}};
// The value 1 puts the code first and 2 the name. This key governs the customers; the goods list
// VAGADART reads DcfgTrgDartOrder instead, so its rows below spell out their own settings.
const Settings CodeFirst{{u"DcfgTrgPartOrder"_s, 1}};
// The second key adds the identity card column at the end of the customers' list. It is
// independent of the order, so the rows below try it with both orders.
const Settings Pesticides{{u"DcfgTrgPartOrder"_s, 2}, {u"ScfgTrgpesticidi"_s, 1}};

// Each row becomes a test of its own, named by the lambda at the end from the row's name. The four
// customer rows belong together: the order changes the first caption, the identity card raises the
// count from 7 to 8, and the width stays at 12800 throughout, so the extra column must not widen
// the grid.
INSTANTIATE_TEST_SUITE_P(
    Lists, ModuleLayoutSize,
    ::testing::Values(
        ModuleSize{"technicians", u"GSTS", {}, 8000, 20, 4, u"Šifra"},
        ModuleSize{"warranties", u"GSTG", {}, 9000, 20, 2, u"Šifra"},
        ModuleSize{"equipment_kinds", u"GSTT", {}, 9000, 20, 2, u"Šifra"},
        ModuleSize{"customers_name_first", u"GSST", NameFirst, 12800, 20, 7, u"Ime i prezime"},
        ModuleSize{"customers_code_first", u"GSST", CodeFirst, 12800, 20, 7, u"Šifra"},
        ModuleSize{"customers_identity_card", u"GSST", Pesticides, 12800, 20, 8, u"Ime i prezime"},
        ModuleSize{"customers_code_first_identity_card",
                   u"GSST",
                   {{u"DcfgTrgPartOrder"_s, 1}, {u"ScfgTrgpesticidi"_s, 1}},
                   12800,
                   20,
                   8,
                   u"Šifra"},
        ModuleSize{"machines", u"DSTR", {}, 9320, 20, 3, u"Šifra"},
        ModuleSize{"work_orders", u"SETZRN", {}, 8120, 20, 4, u"Broj"},
        ModuleSize{"internal_delivery_notes", u"ZIOT", {}, 8120, 20, 4, u"Broj"},
        ModuleSize{"weighings", u"VAGADODV", {}, 11400, 20, 20, u"Broj odvage"},
        ModuleSize{"scales", u"VAGADVAG", {}, 7000, 20, 3, u"PJ"},
        ModuleSize{
            "goods_name_first", u"VAGADART", {{u"DcfgTrgDartOrder"_s, 2}}, 5000, 20, 2, u"Naziv"},
        ModuleSize{
            "goods_code_first", u"VAGADART", {{u"DcfgTrgDartOrder"_s, 1}}, 5000, 20, 2, u"Šifra"},
        ModuleSize{"settlement_types", u"VAGATOBR", {}, 3000, 20, 2, u"Šifra"},
        ModuleSize{"unloading_places", u"VAGADIST", {}, 5000, 20, 2, u"Šifra"},
        ModuleSize{"milling_recipes", u"MLJERCPT", {}, 11240, 10, 2, u"Šifra"},
        ModuleSize{"production_norms", u"DNPRRCPT", {}, 11240, 10, 2, u"Šifra"},
        ModuleSize{"registrations", u"DEPOZDOKREG", {}, 7720, 20, 2, u"Registracija"},
        ModuleSize{"pay_items", u"ODTPRI", {}, 5840, 20, 9, u"Šifra"},
        ModuleSize{"payment_templates", u"ODTNZP", {}, 8610, 20, 13, u"Šifra"},
        ModuleSize{"allowances", u"ODTNIO", {}, 10160, 20, 8, u"Šifra"},
        ModuleSize{"tax_brackets", u"ODTPOR", {}, 9120, 20, 4, u"Šifra"},
        ModuleSize{"surtaxes", u"ODTPRZ", {}, 7120, 20, 3, u"Šifra"},
        ModuleSize{"contributions", u"ODTDOP", {}, 7120, 20, 3, u"Šifra"},
        ModuleSize{"tax_allowances", u"ODTOLA", {}, 7120, 20, 3, u"Šifra"},
        ModuleSize{"employee_groups", u"ODTGRU", {}, 9240, 16, 4, u"Šifra"},
        ModuleSize{"loans", u"ODTKPD", {}, 10520, 20, 8, u"Šifra kredita"},
        ModuleSize{"employees_to_select", u"ODTDJESEL", {}, 12220, 20, 8, u""},
        ModuleSize{"salary_calculations", u"ODOPAR", {}, 9220, 20, 7, u"Redni broj"},
        ModuleSize{"author_contracts", u"ODAPAR", {}, 7120, 20, 2, u"Redni broj"},
        ModuleSize{"scholarships", u"ODSPAR", {}, 7120, 20, 2, u"Redni broj"},
        ModuleSize{"service_contracts", u"ODUPAR", {}, 7120, 20, 2, u"Redni broj"},
        ModuleSize{"kinds_of_calculation", u"ODVOBR", {}, 13120, 20, 2, u"Šifra"},
        ModuleSize{"kinds_of_obligor", u"ODVOBV", {}, 13120, 20, 2, u"Šifra"},
        ModuleSize{"insurance_bases", u"ODVOSI", {}, 13120, 20, 2, u"Šifra"},
        ModuleSize{"service_periods", u"ODVSTA", {}, 13120, 20, 2, u"Šifra"},
        ModuleSize{"countries", u"NZPDZEM", {}, 6120, 20, 2, u"Šifra"},
        ModuleSize{"payment_purposes", u"NZPNAMPLA", {}, 6120, 20, 2, u"Šifra"},
        ModuleSize{"payment_orders", u"PNZP", {}, 8120, 20, 4, u"Šifra"},
        ModuleSize{"fixed_assets", u"TOSK", {}, 14300, 20, 11, u"Šifra OS"},
        ModuleSize{"small_inventory", u"TSIK", {}, 15100, 20, 12, u"Šifra SI"},
        ModuleSize{"asset_units", u"TOSJ", {}, 10000, 16, 4, u"Šifra"},
        ModuleSize{"depreciation_groups", u"TOSA", {}, 7120, 20, 3, u"Šifra"},
        ModuleSize{"asset_document_kinds", u"TOSI", {}, 7000, 20, 3, u"Šifra"},
        ModuleSize{"nomenclature", u"ISNOME", {}, 8120, 20, 3, u"Šifra"},
        ModuleSize{"units_of_measure", u"ISJMJE", {}, 9120, 20, 3, u"Šifra"},
        ModuleSize{"flow_of_goods", u"ISTORO", {}, 7320, 20, 2, u"Šifra"},
        ModuleSize{"kind_of_form", u"ISVROB", {}, 7320, 20, 2, u"Šifra"},
        ModuleSize{"nature_of_transaction", u"ISVRPO", {}, 7320, 20, 2, u"Šifra"},
        ModuleSize{"delivery_terms", u"ISVRIS", {}, 7320, 20, 2, u"Šifra"},
        ModuleSize{"place_of_delivery", u"ISMJIS", {}, 7320, 20, 2, u"Šifra"},
        ModuleSize{"mode_of_transport", u"ISVRPR", {}, 7320, 20, 2, u"Šifra"},
        ModuleSize{"eu_countries", u"ISZEEU", {}, 7320, 20, 2, u"Šifra"},
        ModuleSize{"world_countries", u"ISZEWE", {}, 7320, 20, 2, u"Šifra"},
        ModuleSize{"waste_catalogue", u"OTPADTKBO", {}, 9560, 20, 4, u"Šifra"},
        ModuleSize{"partner_locations", u"OTPADTLOK", {}, 11000, 20, 6, u"Šifra partnera"},
        ModuleSize{"waste_registers", u"OTPADONTO", {}, 6560, 20, 3, u"KBO"},
        ModuleSize{"physical_properties", u"OTPADTFSO", {}, 9000, 20, 3, u"Šifra"},
        ModuleSize{"hazard_marks", u"OTPADTHOO", {}, 9000, 20, 3, u"Šifra"},
        ModuleSize{"waste_types", u"OTPADTTOT", {}, 9000, 20, 3, u"Šifra"},
        ModuleSize{"packaging_methods", u"OTPADTNPO", {}, 9000, 20, 3, u"Šifra"},
        ModuleSize{"processors", u"GDPRIZV", {}, 8240, 10, 2, u"Šifra"},
        ModuleSize{"data_subjects", u"GDPRISP", {}, 8240, 10, 2, u"Šifra"},
        ModuleSize{"processing_activities", u"GDPRAOOP", {}, 6240, 10, 2, u"Autoid"},
        ModuleSize{"analytics_kinds", u"FANA", {}, 7240, 20, 2, u"Šifra"},
        ModuleSize{"users", u"SUSR", {}, 8000, 12, 3, u"Korisničko ime"},
        ModuleSize{"organisational_units", u"OJED", {}, 7560, 16, 3, u"Šifra"},
        ModuleSize{"open_items", u"FOST", {}, 6400, 12, 6, u"Račun"},
        ModuleSize{"vat_returns", u"PDVOXXXX", {}, 4840, 13, 8, u"Broj"},
        ModuleSize{"vat_s_and_zp_forms", u"ZPZOXXXX", {}, 5000, 13, 3, u"Broj"},
        ModuleSize{"interest_rates", u"DKST", {}, 6000, 20, 2, u"Od datuma"},
        ModuleSize{"balance_grouping", u"DPBL", {}, 9000, 20, 2, u"Redni broj"},
        ModuleSize{"product_classification", u"DZSKPD", {}, 5440, 20, 2, u"Puna šifra"},
        ModuleSize{"plant_protection", u"FISSZB", {}, 9000, 20, 14, u"pppId"}),
    [](const ::testing::TestParamInfo<ModuleSize> &info) { return info.param.name; });

// Covers three ways in which a column without data of its own, or without width, can stand in a
// plan: hidden, visible as a filler, and bound to a field but not shown. The column counts in the
// size table cannot tell these apart.
TEST(ModuleLayouts, one_column_lists_hide_or_keep_their_second_design_column)
{
    for (const char16_t *code : {u"NZPDZEM", u"NZPNAMPLA"}) {
        const PickerGridPlan plan = settingsPlan(QString::fromUtf16(code));
        // The column count is asserted because at(1) below reads the second column, which must
        // exist even though it is not visible.
        ASSERT_EQ(plan.columns.size(), 2);
        // visibleCaptions gives one entry here while the plan has two columns, so this line is the
        // one that proves the second column hidden.
        EXPECT_EQ(zorvu::test::visibleCaptions(plan.columns), QStringList{u"Šifra"_s});
        EXPECT_EQ(plan.columns.at(0).width, 6000);
        EXPECT_TRUE(plan.columns.at(1).field.isEmpty());
    }
    // The registrations keep an empty filler that counts in the width.
    const PickerGridPlan registrations = settingsPlan(u"DEPOZDOKREG"_s);
    ASSERT_EQ(registrations.columns.size(), 2);
    const PickerColumn &filler = registrations.columns.at(1);
    // Unlike the hidden column above, this one is visible yet has neither caption nor field. Its
    // 6000 leaves 1720 of the list's total of 7720 for everything else.
    EXPECT_TRUE(filler.visible);
    EXPECT_TRUE(filler.caption.isEmpty());
    EXPECT_TRUE(filler.field.isEmpty());
    EXPECT_EQ(filler.width, 6000);
    // The processing activities carry their AUTOID in a column of no width.
    const PickerGridPlan activities = settingsPlan(u"GDPRAOOP"_s);
    ASSERT_FALSE(activities.columns.isEmpty());
    const PickerColumn &autoId = activities.columns.at(0);
    EXPECT_EQ(autoId.field, u"AUTOID"_s);
    // Field, width and visibility are checked together: the column must stay bound to AUTOID, so
    // that the value remains available in the grid, while taking no room.
    EXPECT_EQ(autoId.width, 0);
    EXPECT_FALSE(autoId.visible);
}

TEST(ModuleLayouts, marks_alignments_and_formats_come_from_the_tables)
{
    // One column picked out of a list to stand for a property: check box, alignment or number
    // format. Values not given by the layout are expected as DefaultAlignment or an empty format.
    struct Mark
    {
        const char16_t *code;
        QString field;
        // DefaultAlignment is a different expectation from 0, which OTPADTLOK uses as an explicit
        // alignment.
        int alignment; // cells and heading alike
        bool checkBox;
        // Holds date patterns as well as numeric ones, as FOST_VAL shows, and is compared
        // character by character.
        QString format;
    };
    const QList<Mark> marks{
        {u"GSTS", u"SLOG_SEL"_s, DefaultAlignment, true, QString()},
        {u"ODTDJESEL", u"ODTDJE_SEL"_s, 2, true, QString()},
        {u"ISNOME", u"ISNOME_JM"_s, 2, false, QString()},
        {u"OTPADTLOK", u"OTPADTLOK_ONTO_LOKACIJAID"_s, 0, false, QString()},
        {u"VAGADODV", u"VAGADODV_ODVNETO"_s, 1, false, QString()},
        {u"ODTOLA", u"ODTOLA_KFC"_s, 1, false, u"###,###,##0.00####"_s},
        {u"PDVOXXXX", u"PDVO_P_4"_s, 1, false, u"####,####,##0.00"_s},
        {u"FOST", u"FOST_VAL"_s, DefaultAlignment, false, u"dd.mm.yyyy"_s},
    };
    for (const Mark &m : marks) {
        const PickerGridPlan plan = settingsPlan(QString::fromUtf16(m.code));
        // This search is case-sensitive, unlike shownText, so the field must be spelled exactly as
        // in the plan. The iterator points into plan, which lives until the end of this pass of
        // the loop.
        const auto column =
            std::find_if(plan.columns.begin(), plan.columns.end(),
                         [&m](const PickerColumn &c) { return c.field == m.field; });
        // Stops before the end iterator could be dereferenced; the field's name in the message
        // shows which row of the table was at fault.
        ASSERT_NE(column, plan.columns.end()) << m.field.toStdString();
        EXPECT_EQ(column->alignment, m.alignment) << m.field.toStdString();
        EXPECT_EQ(column->headingAlignment, m.alignment) << m.field.toStdString();
        EXPECT_EQ(column->checkBox, m.checkBox) << m.field.toStdString();
        EXPECT_EQ(column->numberFormat, m.format) << m.field.toStdString();
    }
}

TEST(ModuleLayouts, customers_and_goods_put_name_or_code_first_by_the_settings)
{
    // Reduces a plan to its visible captions in order, so that the checks below compare sequences
    // and ignore hidden columns.
    const auto captions = [](const QString &code, const Settings &settings) {
        return zorvu::test::visibleCaptions(settingsPlan(code, settings).columns);
    };
    // Three captions are enough: the first two swap with the setting, and the third, "Ulica",
    // shows that the columns after them stay where they are.
    EXPECT_EQ(captions(u"GSST"_s, NameFirst).mid(0, 3),
              (QStringList{u"Ime i prezime"_s, u"Šifra"_s, u"Ulica"_s}));
    EXPECT_EQ(captions(u"GSST"_s, CodeFirst).mid(0, 3),
              (QStringList{u"Šifra"_s, u"Ime i prezime"_s, u"Ulica"_s}));
    // The pair of checks on last() belongs together. With the pesticide setting the list ends in
    // "Broj iskaznice", and with no settings at all it ends in "Telefon", so the added column goes
    // last and is absent by default.
    EXPECT_EQ(captions(u"GSST"_s, Pesticides).last(), u"Broj iskaznice"_s);
    EXPECT_EQ(captions(u"GSST"_s, {}).last(), u"Telefon"_s);
    EXPECT_EQ(captions(u"VAGADART"_s, {{u"DcfgTrgDartOrder"_s, 2}}),
              (QStringList{u"Naziv"_s, u"Šifra"_s}));
    EXPECT_EQ(captions(u"VAGADART"_s, {{u"DcfgTrgDartOrder"_s, 1}}),
              (QStringList{u"Šifra"_s, u"Naziv"_s}));
}

// ---- what the pickers show

class ModulePicker : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so every picker test gets its own services,
    // set up before its body runs and torn down after it.
    zorvu::test::TestServices services;
};

TEST_F(ModulePicker, flags_show_their_texts_and_numbers_their_formats)
{
    // A column with two stored values and the texts expected for them, row by row. Both lists must
    // hold exactly two entries, because the loop below builds two rows and reads both.
    struct Case
    {
        const char16_t *code;
        QString field;
        int type;
        QVariantList stored;
        QStringList shown;
    };
    // Zero is the telling value in most rows. A flag's 0 shows as blank, as do the zero amounts of
    // DSTR and FOST, yet ODTNIO_IZN shows "0,0" and ODTPRI_TIP, a plain number, shows "0". The
    // texts use a comma for decimals and a dot for thousands, and round: 1234.56 at one place
    // becomes "1.234,6".
    const QList<Case> cases{
        {u"VAGADODV",
         u"VAGADODV_STA"_s,
         FieldType::SmallInt,
         {0, 1},
         {u"otvoreno"_s, u"zatvoreno"_s}},
        {u"ODTPRI", u"ODTPRI_RSAT"_s, FieldType::SmallInt, {1, 0}, {u"D"_s, QString()}},
        {u"ODTNZP", u"ODTNZP_SZB"_s, FieldType::SmallInt, {1, 0}, {u"DA"_s, QString()}},
        {u"ODTGRU", u"ODTGRU_NIZ"_s, FieldType::SmallInt, {1, 0}, {u"D"_s, QString()}},
        {u"ODTKPD", u"ODTKPD_AKT"_s, FieldType::SmallInt, {1, 0}, {u"DA"_s, QString()}},
        {u"TOSK", u"TOSK_AKT"_s, FieldType::SmallInt, {1, 0}, {u"DA"_s, QString()}},
        {u"TSIK", u"TSIK_AKT"_s, FieldType::SmallInt, {1, 0}, {u"DA"_s, QString()}},
        {u"PDVOXXXX", u"PDVO_OBR"_s, FieldType::Integer, {1, 0}, {u"DA"_s, QString()}},
        {u"ZPZOXXXX", u"ZPZO_OBR"_s, FieldType::Integer, {1, 0}, {u"DA"_s, QString()}},
        {u"ODTNIO", u"ODTNIO_IZN"_s, FieldType::Single, {1234.56f, 0.0f}, {u"1.234,6"_s, u"0,0"_s}},
        {u"ODTPRI", u"ODTPRI_KFC"_s, FieldType::Single, {1.25f, 0.0f}, {u"1,2500"_s, u"0,0000"_s}},
        // Two fixed places and four optional ones.
        {u"ODTOLA",
         u"ODTOLA_KFC"_s,
         FieldType::Single,
         {0.7f, 1.234567f},
         {u"0,70"_s, u"1,234567"_s}},
        {u"DSTR",
         u"DSTR_CSR"_s,
         FieldType::Currency,
         {amount(u"0"), amount(u"1234.5")},
         {QString(), u"1.234,50"_s}},
        {u"DKST", u"DKST_ST1"_s, FieldType::Single, {0.0f, 7.5f}, {QString(), u"7,50"_s}},
        {u"FOST",
         u"FOST_DUG"_s,
         FieldType::Currency,
         {amount(u"0"), amount(u"-12.5")},
         {QString(), u"-12,50"_s}},
        {u"ODTPRI", u"ODTPRI_TIP"_s, FieldType::SmallInt, {3, 0}, {u"3"_s, u"0"_s}},
        {u"ODOPAR",
         u"ODOPAR_DOBR"_s,
         FieldType::Date,
         {QDate(2024, 3, 1), QDate(2024, 12, 31)},
         {u"01.03.2024"_s, u"31.12.2024"_s}},
    };
    for (const Case &c : cases) {
        // The list's first column holds codes in order, so that the order the picker opens
        // in leaves the rows as given.
        const QString code = QString::fromUtf16(c.code);
        // Taken from the registered layout, so the test need not repeat each list's key field. The
        // pointer is used unchecked, which relies on every code in the table having a layout, as
        // the first test asserts.
        const QString key =
            PickerLayoutRegistry::instance().forListCode(code)->columns.first().field;
        // The key goes into column 0 and the tested field into column 1; the check at the end of
        // the loop relies on that position. The keys "1" and "2" rise with the rows, so stored and
        // shown values pair up by index.
        auto rs = zorvu::test::memoryList({{key, FieldType::Text, 4}, {c.field, c.type, 0}},
                                          {{u"1"_s, c.stored.at(0)}, {u"2"_s, c.stored.at(1)}});
        // The picker is built but not shown, as its grid can be read straight after construction.
        // The recordset is declared first and so is destroyed after the picker that was given it.
        sy_brsif picker(code, *rs, nullptr, {}, true, 0, 0, QString());
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(shownText(*picker.grid(), row, c.field), c.shown.at(row))
                << c.field.toStdString() << " row " << row;
        }
        // A flag's row keeps the number stored, not the text shown.
        if (c.type == FieldType::SmallInt || c.type == FieldType::Integer) {
            // Read from the recordset instead of the grid, after the grid has produced its texts.
            // For VAGADODV the cell says "otvoreno" while the row must still hold 0.
            EXPECT_EQ(rs->valueAt(0, 1).toInt(), c.stored.at(0).toInt()) << c.field.toStdString();
        }
    }
}

// Follows one value through the whole lookup: stored as 1, shown as "zatvoreno", and written into
// the caller's edit field as "1" again.
TEST_F(ModulePicker, a_picked_weighing_hands_back_its_stored_status)
{
    auto rs = zorvu::test::memoryList(
        {{u"VAGADODV_RBR"_s, FieldType::Integer, 0}, {u"VAGADODV_STA"_s, FieldType::SmallInt, 0}},
        {{7, 1}});
    QWidget caller;
    // The parent owns the edit field, so it needs no delete. Its object name is the link to the
    // lookup: the pair passed to LookUpSif names this control and the field whose value it is to
    // receive.
    auto *status = new QLineEdit(&caller);
    status->setObjectName(u"tdbt_sta"_s);
    caller.show();
    // Must exist before LookUpSif is called, because that call does not return until the picker is
    // closed; the lambda does its work while the call is still running.
    zorvu::test::ModalDriver driver(u"sy_brsif"_s, [](QWidget *window) {
        auto *picker = static_cast<sy_brsif *>(window);
        // A failed ASSERT in the lambda leaves only the lambda and not the test around it.
        ASSERT_TRUE(zorvu::test::waitUntil([picker] { return picker->isVisible(); }));
        EXPECT_EQ(shownText(*picker->grid(), 0, u"VAGADODV_STA"_s), u"zatvoreno"_s);
        // Return in the grid picks the current row, the only one here, and closes the picker,
        // which lets LookUpSif return.
        QTest::keyClick(picker->grid()->view(), Qt::Key_Return);
    });
    sy_brsif::LookUpSif(u"VAGADODV"_s, *rs, &caller, {{u"tdbt_sta"_s, u"VAGADODV_STA"_s}}, true, 0,
                        0, QString());
    // Shows that the lambda really ran; without it a picker that never opened would only be
    // noticed through the empty status field.
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(status->text(), u"1"_s);
}

TEST_F(ModulePicker, salary_calculations_keep_their_order_while_the_report_codes_sort)
{
    // Gives the first row's code after a click on the first heading. The rows start as 0002, 0001,
    // 0003, so an untouched order gives "0002", whereas sorting in either direction brings 0001 or
    // 0003 to the front.
    const auto firstAfterClick = [](const QString &code, const QString &field) {
        // left(6) serves as the field prefix, so the helper suits codes whose first six letters
        // are that prefix: ODOPAR gives ODOPAR_NAZ.
        auto rs = zorvu::test::memoryList(
            {{field, FieldType::Text, 7}, {code.left(6) + u"_NAZ"_s, FieldType::Text, 60}},
            {{u"0002"_s, u"b"_s}, {u"0001"_s, u"a"_s}, {u"0003"_s, u"c"_s}});
        sy_brsif picker(code, *rs, nullptr, {}, true, 0, 0, QString());
        // Emits the header's signal directly, so no mouse event and no visible window are needed.
        picker.grid()->view()->horizontalHeader()->sectionClicked(0);
        // The record position after the click is not relied upon; moving to the first row makes
        // text() read the top of the current order.
        rs->moveFirst();
        return rs->text(field);
    };
    EXPECT_EQ(firstAfterClick(u"ODOPAR"_s, u"ODOPAR_RBR"_s), u"0002"_s);
    EXPECT_EQ(firstAfterClick(u"ODAPAR"_s, u"ODAPAR_RBR"_s), u"0002"_s);
    // The report's code lists sort as every list does: the click orders them by the column.
    EXPECT_NE(firstAfterClick(u"ODVOBR"_s, u"ODVOBR_SIF"_s), u"0002"_s);
}

// ---- the plant-protection catalogue on both engines

class PlantProtectionList : public zorvu::test::SchemaTableTest
{
};

// Runs against a real table, since an in-memory list would not show how the database reports the
// mixed-case column names.
TEST_P(PlantProtectionList, shows_the_mixed_case_fields_of_its_table)
{
    // Creates the table that the insert below needs, so a failure here has to end the test.
    ASSERT_TRUE(run(u"TABLE187"_s)); // FISSZB
    {
        // The inner block ends the query before the recordset opens on the same connection.
        QSqlQuery q(db().Connection());
        ASSERT_TRUE(q.prepare(u"INSERT INTO FISSZB (FISSZB_pppId, FISSZB_productName, "
                              "FISSZB_packagingId, FISSZB_unitOfMeasure) VALUES (?, ?, ?, ?)"_s));
        // The values are bound by position, so their order must follow the column list of the
        // INSERT.
        for (const QVariant &v :
             {QVariant(4711), QVariant(u"Fungicid X"_s), QVariant(12), QVariant(u"L"_s)})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
    }
    Recordset rs;
    ASSERT_TRUE(rs.open(db(), u"SELECT * FROM FISSZB"_s));
    sy_brsif picker(u"FISSZB"_s, rs, nullptr, {}, true, 0, 0, QString());
    const DataGrid &grid = *picker.grid();
    // The upper-case names work with either spelling because shownText ignores case. What is
    // tested is the content: a layout column that failed to match its table column would not show
    // 4711.
    EXPECT_EQ(shownText(grid, 0, u"FISSZB_PPPID"_s), u"4711"_s);
    EXPECT_EQ(shownText(grid, 0, u"FISSZB_PRODUCTNAME"_s), u"Fungicid X"_s);
    EXPECT_EQ(shownText(grid, 0, u"FISSZB_PACKAGINGID"_s), u"12"_s);
    EXPECT_EQ(shownText(grid, 0, u"FISSZB_UNITOFMEASURE"_s), u"L"_s);
}

ZORVU_ENGINE_TESTS(PlantProtectionList);
