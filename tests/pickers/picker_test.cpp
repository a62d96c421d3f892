/*
 * Drives the modal pickers sy_brsif and sy_find as a user would and checks what they leave behind
 * in the calling form, the record list and the message log. LookUpSif blocks until its window
 * closes, so a test first sets up a ModalDriver whose callback works the window, then makes the
 * call, then checks that the driver ran and what the call left. The picker works on the caller's
 * own Recordset, so its sort, filter and position can be read from both sides. Settings and
 * options go into the shared services before a picker is constructed. The picking tests run over
 * database tables and the window tests mostly over small lists in memory.
 */
#include <pickers/engine/pickerfind.h>
#include <pickers/engine/pickerrules.h>
#include <pickers/forms/sy_brsif.h>
#include <pickers/forms/sy_find.h>

#include <common/forms/controlprops.h>
#include <common/forms/datagrid.h>
#include <common/forms/popupmenu.h>

#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>
#include <core/engine/twips.h>

#include <schema/tablefixture.h>
#include <support/testsupport.h>

#include "pickerlists.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace zorvu::pickers;
using namespace zorvu::core;
using zorvu::common::DataGrid;
using zorvu::core::ScopedEntry;
using zorvu::test::ModalDriver;
using zorvu::test::waitUntil;
using namespace Qt::Literals::StringLiterals;

namespace {

// A calling form: the country field, a control array of three members and a count of the
// Enter presses that reach the country field.
class CallerForm : public QDialog
{
public:
    // The three array members share one object name and differ just in their control index, which
    // is how the tests tell a whole array from one of its members.
    CallerForm()
    {
        setObjectName(u"test_caller"_s);
        auto *box = new QVBoxLayout(this);
        field = new QLineEdit(this);
        field->setObjectName(u"tdbt_work_drz"_s);
        box->addWidget(field);
        for (int i = 0; i < 3; ++i) {
            auto *member = new QLineEdit(this);
            member->setObjectName(u"txt_arr"_s);
            zorvu::common::setControlIndex(member, i);
            members << member;
            box->addWidget(member);
        }
        // The form watches its own field, so an Enter the picker sends after closing is counted
        // where it arrives.
        field->installEventFilter(this);
    }

    // Counts the press without consuming it: the result comes from QDialog, so the key still goes
    // on to the field. Both Return and the keypad's Enter count.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == field && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                ++enters;
        }
        return QDialog::eventFilter(watched, event);
    }

    // Shown, active, with the focus in the country field.
    void open()
    {
        show();
        activateWindow();
        field->setFocus();
        // Activation is granted by the window system some time after the request, so the focus has
        // to be waited for. A failed ASSERT here leaves open() but not the test that called it.
        ASSERT_TRUE(waitUntil([this] { return field->hasFocus(); }));
    }

    QLineEdit *field = nullptr;
    QList<QLineEdit *> members;
    int enters = 0;
};

std::unique_ptr<Recordset> list(const QList<std::tuple<QString, int, int>> &fields,
                                const QList<QVariantList> &rows)
{
    return zorvu::test::memoryList(fields, rows);
}

// Four rows in the order of their codes, while the names are in another order (CRNA GORA comes
// last), so a sort by name visibly moves rows. The amounts cover a value with thousands and
// decimals as well as zero, and the flag covers both 1 and 0.
std::unique_ptr<Recordset> countries()
{
    return list(
        {{u"DZEM_OZN"_s, FieldType::Text, 3},
         {u"DZEM_NAZ"_s, FieldType::Text, 20},
         {u"DZEM_SIF"_s, FieldType::Text, 3},
         {u"DZEM_OZ3"_s, FieldType::Text, 3},
         {u"DZEM_VAL"_s, FieldType::Text, 3},
         {u"DZEM_VDN"_s, FieldType::Currency, 0},
         {u"DZEM_EUR"_s, FieldType::SmallInt, 0}},
        {{u"AT"_s, u"AUSTRIJA"_s, u"040"_s, u"AUT"_s, u"EUR"_s,
          QVariant::fromValue(Money::parse(u"1234.5"_s).value()), 1},
         {u"BA"_s, u"BOSNA I HERCEGOVINA"_s, u"070"_s, u"BIH"_s, u"BAM"_s,
          QVariant::fromValue(Money()), 0},
         {u"HR"_s, u"HRVATSKA"_s, u"191"_s, u"HRV"_s, u"EUR"_s,
          QVariant::fromValue(Money::fromUnits(30)), 1},
         {u"ME"_s, u"CRNA GORA"_s, u"499"_s, u"MNE"_s, u"EUR"_s, QVariant::fromValue(Money()), 0}});
}

// Keeps the layout's column order and leaves hidden columns out, so one comparison checks both
// which columns show and how they are ordered.
QStringList visibleCaptions(const DataGrid &grid)
{
    QStringList captions;
    for (const auto &c : grid.columns())
        if (c.visible)
            captions << c.caption;
    return captions;
}

// Row and column count from 0 in the view's model, and hidden columns keep their numbers. A cell
// without data for the role comes back as an empty string, the same as a blank text.
QString cell(const DataGrid &grid, int row, int column, int role = Qt::DisplayRole)
{
    return grid.view()->model()->index(row, column).data(role).toString();
}

// The picker's rows once it is active with them in the focus; null when that does not come.
QTableView *focusedRows(sy_brsif *picker)
{
    QTableView *rows = picker->grid()->view();
    // Both conditions are needed: keys sent before the window is active, or while another of its
    // widgets has the focus, would test a state the user does not start from.
    return waitUntil([picker, rows] { return picker->isActiveWindow() && rows->hasFocus(); })
               ? rows
               : nullptr;
}

// Clicks the heading of a column of a shown grid.
void clickHeading(DataGrid &grid, int column)
{
    // The click goes to the header's viewport, which is the widget that receives mouse events in a
    // Qt scroll area. The section position allows for scrolling, and 4 pixels inwards lands inside
    // the heading, not on its border.
    QHeaderView *header = grid.view()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 4, 4));
}

// GoogleTest builds a new fixture object for each test, so every test has its own TestServices to
// change settings, options and messages on.
class PickerFormTest : public ::testing::Test
{
protected:
    zorvu::test::TestServices services;
};

} // namespace

// ---- picking, on both engines

class PickerPick : public zorvu::test::SchemaTableTest
{
protected:
    void SetUp() override
    {
        SchemaTableTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be asked for here before a database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(run(u"TABLE107"_s)); // DZEM, seeded with the countries
        ASSERT_TRUE(run(u"TABLE004"_s)); // SFRM
        auto &app = services().services();
        app.CompanyDatabase = std::make_unique<SyLibClsDataBase>();
        ASSERT_TRUE(openSecondConnection(*app.CompanyDatabase));
        // The fixed order AT, DE, HR is what the tests count on: DE has a neighbour on both sides,
        // HR is last, and HR is the one code that contains an H.
        ASSERT_TRUE(rs.open(db(),
                            u"SELECT * FROM DZEM WHERE DZEM_OZN IN (?, ?, ?) ORDER BY DZEM_OZN"_s,
                            {u"AT"_s, u"DE"_s, u"HR"_s}))
            << rs.lastError().description.toStdString();
        // Stops here when the seeded table lacks one of the three countries, since the picks below
        // would then fail for an unrelated reason.
        ASSERT_EQ(rs.recordCount(), 3);
    }

    // Used by the test body and by the driver callbacks, which reach it through the captured
    // fixture. After LookUpSif returns it still holds the filter and position of the closed
    // picker.
    Recordset rs;
};

TEST_P(PickerPick, typed_country_is_picked_into_the_field_with_one_enter)
{
    CallerForm caller;
    caller.open();
    // Must exist before LookUpSif is called, because that call does not return until something
    // closes the picker.
    ModalDriver driver(u"sy_brsif"_s, [this](QWidget *window) {
        auto *picker = static_cast<sy_brsif *>(window);
        QTableView *rows = focusedRows(picker);
        ASSERT_NE(rows, nullptr);
        // What is typed in the rows goes on in the filter row, narrowing the list.
        QTest::keyClicks(rows, u"HR"_s);
        // Both letters were sent to the rows widget, although the focus moves to the filter row.
        // Finding HR there shows that neither letter was lost on the way.
        QLineEdit *filter = picker->grid()->filterEditor(0);
        EXPECT_EQ(QApplication::focusWidget(), filter);
        EXPECT_EQ(filter->text(), u"HR"_s);
        EXPECT_EQ(rs.recordCount(), 1);
        QTest::keyClick(filter, Qt::Key_Return); // no pick while typing a filter
        EXPECT_TRUE(picker->isVisible());
        // Down leaves the filter row for the rows, where Return does pick. The list is already
        // narrowed to HR, so that is the current row.
        QTest::keyClick(filter, Qt::Key_Down);
        QTest::keyClick(rows, Qt::Key_Return);
        EXPECT_TRUE(picker->picked());
    });
    // The target is named in capitals while the field's object name is in small letters, so the
    // test also holds the lookup to ignoring case.
    sy_brsif::LookUpSif(u"DZEM"_s, rs, &caller, {{u"TDBT_WORK_DRZ"_s, u"DZEM_OZN"_s}}, true, 3000,
                        2000, QString());
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(caller.field->text(), u"HR"_s);
    // The Enter for the caller arrives through the event loop after LookUpSif has returned, so it
    // is waited for.
    EXPECT_TRUE(waitUntil([&caller] { return caller.enters > 0; }));
    // Gives a second Enter the chance to arrive before the count is checked; without this a
    // doubled key could go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(caller.enters, 1);
    // The caller sees the filter and the position the picker left.
    EXPECT_EQ(rs.text(u"DZEM_OZN"_s), u"HR"_s);
}

// The picker opens on the calling field's value with the rows in the focus: Enter picks that
// row at once; "U redu" picks the current row, also while a filter is typed.
TEST_P(PickerPick, opens_on_the_fields_value_where_enter_and_ok_pick_the_current_row)
{
    CallerForm caller;
    caller.open();
    caller.field->setText(u"DE"_s);
    ModalDriver enter(u"sy_brsif"_s, [this](QWidget *window) {
        auto *picker = static_cast<sy_brsif *>(window);
        QTableView *rows = focusedRows(picker);
        ASSERT_NE(rows, nullptr);
        // DE is the middle row of AT, DE, HR, so a picker that merely stayed on the first or last
        // row would fail here.
        EXPECT_EQ(rs.text(u"DZEM_OZN"_s), u"DE"_s);
        EXPECT_EQ(rows->currentIndex().row(), rs.currentViewRow());
        // The current index and the selection are separate states in Qt, so the highlighted row is
        // checked as well as the current one.
        EXPECT_TRUE(rows->selectionModel()->isRowSelected(rs.currentViewRow(), {}));
        QTest::keyClick(rows, Qt::Key_Return);
        EXPECT_TRUE(picker->picked());
    });
    sy_brsif::LookUpSif(u"DZEM"_s, rs, &caller, {{u"tdbt_work_drz"_s, u"DZEM_OZN"_s}}, true, 0, 0,
                        QString());
    EXPECT_TRUE(enter.done());
    EXPECT_EQ(caller.field->text(), u"DE"_s);
    EXPECT_TRUE(waitUntil([&caller] { return caller.enters == 1; }));

    // The field now holds AT, so the HR expected at the end can come from neither the old value
    // nor the row the picker opens on.
    caller.field->setText(u"AT"_s);
    ModalDriver ok(u"sy_brsif"_s, [](QWidget *window) {
        auto *picker = static_cast<sy_brsif *>(window);
        QTableView *rows = focusedRows(picker);
        ASSERT_NE(rows, nullptr);
        // A small h narrows the list to HR, so the filter ignores case. The focus then stays in
        // the filter row, where Return would not pick but the button has to.
        QTest::keyClicks(rows, u"h"_s);
        ASSERT_EQ(QApplication::focusWidget(), picker->grid()->filterEditor(0));
        QWidget *button = picker->toolBar()->widgetForAction(picker->toolAction(u"IDOK"_s));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(picker->picked());
    });
    sy_brsif::LookUpSif(u"DZEM"_s, rs, &caller, {{u"tdbt_work_drz"_s, u"DZEM_OZN"_s}}, true, 0, 0,
                        QString());
    EXPECT_TRUE(ok.done());
    EXPECT_EQ(caller.field->text(), u"HR"_s);
}

TEST_P(PickerPick, escape_changes_nothing_and_sends_nothing)
{
    CallerForm caller;
    caller.open();
    // A value is set beforehand so that a field which was cleared would show up as a change, just
    // like one that was overwritten.
    caller.field->setText(u"DE"_s);
    ModalDriver driver(u"sy_brsif"_s, [](QWidget *window) {
        QTableView *view = static_cast<sy_brsif *>(window)->grid()->view();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Escape);
    });
    sy_brsif::LookUpSif(u"DZEM"_s, rs, &caller, {{u"tdbt_work_drz"_s, u"DZEM_OZN"_s}}, true, 0, 0,
                        QString());
    EXPECT_TRUE(driver.done());
    // An Enter sent to the caller would arrive through the event loop, so pending events are
    // handled before the count is expected to be zero.
    QCoreApplication::processEvents();
    EXPECT_EQ(caller.field->text(), u"DE"_s);
    EXPECT_EQ(caller.enters, 0);
}

TEST_P(PickerPick, an_index_fills_only_that_member_of_a_control_array)
{
    CallerForm caller;
    caller.open();
    ModalDriver driver(u"sy_brsif"_s, [](QWidget *window) {
        auto *picker = static_cast<sy_brsif *>(window);
        // Moves the shared record list to HR, and Record_Pick then takes its current row without
        // any key or click in the grid.
        picker->recordset().moveLast();
        picker->grid()->view()->setFocus();
        picker->Record_Pick();
    });
    // The first target has no index and so covers all three members. The second names member 2 and
    // must win there, which gives HR, HR, HRVATSKA. The third names a field the list does not have
    // and must leave member 1 as the first target filled it.
    sy_brsif::LookUpSif(u"DZEM"_s, rs, &caller,
                        {{u"TXT_ARR"_s, u"DZEM_OZN"_s},
                         {u"txt_arr"_s, u"DZEM_NAZ"_s, 2},
                         {u"txt_arr"_s, u"NO_SUCH_FIELD"_s, 1}},
                        true, 0, 0, QString());
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(caller.members.at(0)->text(), u"HR"_s);
    EXPECT_EQ(caller.members.at(1)->text(), u"HR"_s); // a field the list lacks changes nothing
    EXPECT_EQ(caller.members.at(2)->text(), u"HRVATSKA"_s);
    // The country field belongs to the same form but is not among the targets, so it has to stay
    // empty.
    EXPECT_TRUE(caller.field->text().isEmpty());
}

TEST_P(PickerPick, initial_filter_text_opens_the_list_filtered_on_its_first_column)
{
    // Escape ends the picker at the close of the callback; without it LookUpSif would go on
    // waiting.
    ModalDriver driver(u"sy_brsif"_s, [this](QWidget *window) {
        auto *picker = static_cast<sy_brsif *>(window);
        EXPECT_EQ(picker->grid()->filterEditor(0)->text(), u"h"_s);
        EXPECT_EQ(rs.recordCount(), 1);
        picker->grid()->view()->setFocus();
        QTest::keyClick(picker->grid()->view(), Qt::Key_Escape);
    });
    // No caller and no targets: the picker can also be opened just for its list. The last argument
    // is the starting filter, and h leaves one row of AT, DE, HR.
    sy_brsif::LookUpSif(u"DZEM"_s, rs, nullptr, {}, false, 0, 0, u"h"_s);
    EXPECT_TRUE(driver.done());
}

// Supplies the engine parameters; a TEST_P suite runs nothing until it is instantiated.
ZORVU_ENGINE_TESTS(PickerPick);

// The travel lists' layouts over their real tables: every column shows a field of the list.
class PickerTables : public zorvu::test::SchemaTableTest
{
};

TEST_P(PickerTables, travel_layouts_bind_every_column_on_the_real_tables)
{
    // Each pair is the schema script that creates the table and the table's name. The same name
    // also selects the picker's layout, so a column renamed in one place but not the other is
    // found here.
    const std::pair<const char16_t *, const char16_t *> lists[] = {{u"TABLE107", u"DZEM"},
                                                                   {u"TABLE108", u"DVAL"},
                                                                   {u"TABLE109", u"DREL"},
                                                                   {u"TABLE110", u"DZAP"},
                                                                   {u"TABLE118", u"DVPS"}};
    for (const auto &[code, table] : lists) {
        const QString name = QString::fromUtf16(table);
        ASSERT_TRUE(run(QString::fromUtf16(code))) << name.toStdString();
        // Declared before the picker, so it is destroyed after it in each round; the picker works
        // on this object by reference.
        Recordset rs;
        ASSERT_TRUE(rs.open(db(), u"SELECT * FROM "_s + name)) << name.toStdString();
        sy_brsif picker(name, rs, nullptr, {}, true, 0, 0, QString());
        const DataGrid &grid = *picker.grid();
        // Guards the loop below, which would pass without checking anything if a layout came up
        // with no columns.
        ASSERT_GT(grid.columnCount(), 2) << name.toStdString();
        // A column whose field is missing from the table has no field index, which shows as a
        // negative number. The message names the table and the data field.
        for (int i = 0; i < grid.columnCount(); ++i)
            EXPECT_GE(grid.model()->fieldOfColumn(i), 0)
                << name.toStdString() << ": " << grid.column(i).dataField.toStdString();
    }
}

ZORVU_ENGINE_TESTS(PickerTables);

// ---- the window

TEST_F(PickerFormTest, toolbar_and_menu_follow_the_add_edit_switch)
{
    // Set before the picker is built. Together with the fifth constructor argument being true, it
    // gives the toolbar its IDNEW and IDEDIT buttons.
    services.services().settings.DcfgTrgBrsifadd = 1;
    auto rs = countries();
    sy_brsif withEdit(u"DZEM"_s, *rs, nullptr, {}, true, 0, 0, QString());
    QStringList keys;
    for (QAction *a : withEdit.toolBar()->actions())
        keys << a->objectName();
    // Comparing the whole list checks the order of the buttons too, not just their presence.
    EXPECT_EQ(keys, (QStringList{u"IDOK"_s, u"IDCANCEL"_s, u"IDNEW"_s, u"IDEDIT"_s, u"IDSORT"_s,
                                 u"IDFILTER_ON"_s, u"IDFIND"_s, u"IDHELP"_s}));
    EXPECT_TRUE(withEdit.popupMenu()->menu()->actions().at(0)->isEnabled());
    EXPECT_TRUE(withEdit.windowFlags().testFlag(Qt::Tool));

    sy_brsif readOnly(u"DVAL"_s, *rs, nullptr, {}, false, 0, 0, QString());
    keys.clear();
    for (QAction *a : readOnly.toolBar()->actions())
        keys << a->objectName();
    // With the fifth argument false the two editing buttons are gone although the setting is still
    // 1. The currency list adds IDTECLISTA at the end.
    EXPECT_EQ(keys, (QStringList{u"IDOK"_s, u"IDCANCEL"_s, u"IDSORT"_s, u"IDFILTER_ON"_s,
                                 u"IDFIND"_s, u"IDHELP"_s, u"IDTECLISTA"_s}));
    // The first four menu entries stay in the menu but are disabled, so the positions of the later
    // ones do not shift.
    const QList<QAction *> items = readOnly.popupMenu()->menu()->actions();
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(items.at(i)->isEnabled()) << i;
    EXPECT_EQ(items.last()->text(), u"&Osvježi prikaz"_s);
}

TEST_F(PickerFormTest, country_layout_shows_amounts_and_the_eu_flag_as_a_box)
{
    auto rs = countries();
    sy_brsif picker(u"DZEM"_s, *rs, nullptr, {}, true, 0, 0, QString());
    const DataGrid &grid = *picker.grid();
    ASSERT_EQ(grid.columnCount(), 7);
    // 1234.5 is shown with a point for thousands, a comma for decimals and always two decimals.
    EXPECT_EQ(cell(grid, 0, 5), u"1.234,50"_s);
    EXPECT_EQ(cell(grid, 1, 5), QString()); // zero is blank
    // The flag reaches the view as a check state: 1 for AT is checked, 0 for BA is not. The
    // display text is empty, so no digit stands beside the box.
    EXPECT_EQ(grid.view()->model()->index(0, 6).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(grid.view()->model()->index(1, 6).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(cell(grid, 0, 6), QString());
    // The box is for display; an editable item would let a click in the picker change the country.
    EXPECT_FALSE(grid.view()
                     ->model()
                     ->flags(grid.view()->model()->index(0, 6))
                     .testFlag(Qt::ItemIsEditable));
    // Column 5 holds the amounts, and its heading has to be aligned to the right like the numbers
    // below it.
    const auto heading = grid.view()
                             ->model()
                             ->headerData(5, Qt::Horizontal, Qt::TextAlignmentRole)
                             .value<Qt::Alignment>();
    EXPECT_TRUE(heading.testFlag(Qt::AlignRight));
}

TEST_F(PickerFormTest, route_layout_follows_the_transport_setting_at_one_width)
{
    auto rs = list({{u"DREL_SIF"_s, FieldType::Text, 40},
                    {u"DREL_OD"_s, FieldType::Text, 40},
                    {u"DREL_DO"_s, FieldType::Text, 40},
                    {u"DREL_NAZ"_s, FieldType::Text, 120},
                    {u"DREL_ZEM"_s, FieldType::Text, 3},
                    {u"DREL_UDA"_s, FieldType::Single, 0}},
                   {{u"ZG-ST"_s, u"Zagreb"_s, u"Split"_s, u"Zagreb - Split"_s, u"HR"_s, 410.0f}});
    // Value 2 shows the description in place of the two places; value 1 further down shows Od and
    // Do in place of Opis. Each picker is built after its value is set.
    services.services().settings.DcfgPnRelacija = 2;
    sy_brsif described(u"DREL"_s, *rs, nullptr, {}, true, 0, 0, QString());
    EXPECT_EQ(visibleCaptions(*described.grid()),
              (QStringList{u"Šifra"_s, u"Opis"_s, u"Zemlja"_s, u"Udaljenost"_s}));
    // Both layouts must come to the same 16400 twips plus the record selector, so the window does
    // not change size with the setting even though four columns show here and five there.
    EXPECT_EQ(described.gridWidthTwips(), 16400 + described.recordSelectorTwips());

    services.services().settings.DcfgPnRelacija = 1;
    sy_brsif twoWay(u"DREL"_s, *rs, nullptr, {}, true, 0, 0, QString());
    EXPECT_EQ(visibleCaptions(*twoWay.grid()),
              (QStringList{u"Šifra"_s, u"Od"_s, u"Do"_s, u"Zemlja"_s, u"Udaljenost"_s}));
    EXPECT_EQ(twoWay.gridWidthTwips(), 16400 + twoWay.recordSelectorTwips());
    // Makes sure the selector has a width at all; with zero the two sums above would not show
    // whether it was added.
    EXPECT_GT(twoWay.recordSelectorTwips(), 0);
}

TEST_F(PickerFormTest, document_kind_layout_counts_six_columns_and_sixteen_rows)
{
    auto rs = list({{u"RISP_SIF"_s, FieldType::Text, 3}, {u"RISP_AKT"_s, FieldType::SmallInt, 0}},
                   {{u"A"_s, 0}, {u"B"_s, 1}, {u"C"_s, 2}});
    // The grid height follows this option: 16 rows of 400 twips make 6400. It has to be set before
    // the picker is constructed.
    services.services().options.OptTdbgridRowheight = 400;
    sy_brsif picker(u"RISP"_s, *rs, nullptr, {}, true, 0, 0, QString());
    EXPECT_EQ(picker.gridWidthTwips(), 9000 + picker.recordSelectorTwips());
    EXPECT_EQ(picker.gridHeightTwips(), 16 * 400);
    const DataGrid &grid = *picker.grid();
    // The position counts every column of the layout, including those whose fields this two-field
    // list lacks, so the flag is at 8 and not at 1.
    ASSERT_EQ(grid.column(8).dataField, u"RISP_AKT"_s);
    // 0 is shown blank and 1 as N, while a value without a translation, here 2, appears as it is.
    EXPECT_EQ(cell(grid, 0, 8), QString());
    EXPECT_EQ(cell(grid, 1, 8), u"N"_s);
    EXPECT_EQ(cell(grid, 2, 8), u"2"_s);
}

TEST_F(PickerFormTest, currency_list_carries_its_rate_list_date_in_the_caption)
{
    auto rs = list({{u"DVAL_OZN"_s, FieldType::Text, 3}, {u"DVAL_DAT"_s, FieldType::Text, 8}},
                   {{u"EUR"_s, u"20240115"_s}, {u"USD"_s, u"20231201"_s}});
    // The caption takes the date of the EUR row, turning 20240115 into 15.01.2024. The other row
    // has a different date, so using the wrong row would show.
    sy_brsif dated(u"DVAL"_s, *rs, nullptr, {}, true, 0, 0, QString());
    EXPECT_EQ(dated.grid()->caption(), u"TEČAJNA LISTA HNB - PRIMJENJUJE SE OD: 15.01.2024"_s);

    auto empty =
        list({{u"DVAL_OZN"_s, FieldType::Text, 3}, {u"DVAL_DAT"_s, FieldType::Text, 8}}, {});
    // An empty list has no row to read a date from, so the caption stays empty instead of ending
    // in a blank date.
    sy_brsif none(u"DVAL"_s, *empty, nullptr, {}, true, 0, 0, QString());
    EXPECT_TRUE(none.grid()->caption().isEmpty());
}

TEST_F(PickerFormTest, window_takes_its_place_from_the_placement_mode)
{
    auto rs = countries();
    // In mode 2 the picker takes 95 percent of the screen's width at the top right, and the 3000
    // and 2000 passed in do not decide its place. On a screen 20000 twips wide that gives a width
    // of 19000 and a left edge at 1000.
    services.services().options.OptUnosViewBrSif = 2;
    sy_brsif picker(u"DZEM"_s, *rs, nullptr, {}, true, 3000, 2000, QString());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int screenWidth = pixelsToTwips(screen.width());
    EXPECT_EQ(picker.placement().width, int(screenWidth * 0.95));
    EXPECT_EQ(picker.placement().top, 0);
    EXPECT_EQ(picker.placement().left, screenWidth - picker.placement().width);
    // Placement is kept in twips and windows are placed in whole pixels, so the conversion may be
    // off by one.
    EXPECT_NEAR(picker.geometry().x(), twipsToPixels(picker.placement().left), 1);

    // Shown, the window with its frame ends at the screen's right edge, not a frame beyond.
    picker.show();
    ASSERT_TRUE(waitUntil([&picker] { return picker.isActiveWindow(); }));
    // Without a window frame the two rectangles would be equal and the checks below could not tell
    // whether the frame was counted.
    ASSERT_NE(picker.frameGeometry().size(), picker.geometry().size()); // a frame to count
    EXPECT_NEAR(picker.frameGeometry().x(), twipsToPixels(picker.placement().left), 1);
    // QRect::right() is the last pixel inside the rectangle, one less than the edge, hence the 1
    // added on both sides.
    EXPECT_NEAR(picker.frameGeometry().right() + 1, screen.right() + 1, 1);
}

// ---- sorting and filtering

TEST_F(PickerFormTest, heading_clicks_sort_up_and_down_and_move_the_marks)
{
    auto rs = countries();
    sy_brsif picker(u"DZEM"_s, *rs, nullptr, {}, true, 0, 0, QString());
    picker.show();
    DataGrid &grid = *picker.grid();
    // Loading sorted the first column ascending.
    EXPECT_EQ(rs->sort(), u"DZEM_OZN ASC"_s);
    EXPECT_EQ(grid.column(0).backColor, QColor(225, 225, 225));

    clickHeading(grid, 1);
    EXPECT_EQ(rs->sort(), u"DZEM_NAZ ASC"_s);
    // Copies of a QPixmap share a cache key, so equal keys mean the same picture without comparing
    // pixels. COLDOWN goes with an ascending sort and COLUP with a descending one.
    EXPECT_EQ(grid.column(1).headingPicture.cacheKey(),
              sy_brsif::columnPicture(u"COLDOWN"_s).cacheKey());
    EXPECT_EQ(grid.column(1).backColor, QColor(225, 225, 225));
    // The previous column has to lose both its grey background and its arrow, otherwise two
    // columns would look sorted at once.
    EXPECT_EQ(grid.column(0).backColor, QColor(255, 255, 255));
    EXPECT_TRUE(grid.column(0).headingPicture.isNull());
    EXPECT_EQ(cell(grid, 0, 1), u"AUSTRIJA"_s);

    // A second click on the same heading turns the order round, which brings HRVATSKA, the last of
    // the four names, to the top.
    clickHeading(grid, 1);
    EXPECT_EQ(rs->sort(), u"DZEM_NAZ DESC"_s);
    EXPECT_EQ(grid.column(1).headingPicture.cacheKey(),
              sy_brsif::columnPicture(u"COLUP"_s).cacheKey());
    EXPECT_EQ(cell(grid, 0, 1), u"HRVATSKA"_s);
    EXPECT_EQ(picker.sortedColumn(), 1);
}

TEST_F(PickerFormTest, never_resorted_lists_keep_their_order)
{
    // The rows are B before A on purpose: any sort by the column would put A first.
    auto rs = list({{u"ODOPAR_RBR"_s, FieldType::Text, 3}}, {{u"B"_s}, {u"A"_s}});
    sy_brsif picker(u"ODOPAR"_s, *rs, nullptr, {}, true, 0, 0, QString());
    picker.show();
    // Both ways of sorting are tried, the heading click and the direct call, since each has to
    // respect the list's own order.
    clickHeading(*picker.grid(), 0);
    picker.Sort_CurrentColumn();
    EXPECT_TRUE(rs->sort().isEmpty());
    EXPECT_EQ(cell(*picker.grid(), 0, 0), u"B"_s);
}

TEST_F(PickerFormTest, filter_modes_and_the_filter_row_switch)
{
    auto rs = list({{u"DZAP_MB"_s, FieldType::Integer, 0}, {u"DZAP_IME"_s, FieldType::Text, 15}},
                   {{1, u"12 Ana"_s}, {2, u"Iva 12"_s}, {3, u"Eva"_s}});
    // 0 starts the picker in the mode that finds the text anywhere. Typing 12 then matches "12
    // Ana" and "Iva 12"; matching from the beginning leaves "12 Ana" alone.
    services.services().options.OptFilterText = 0;
    sy_brsif picker(u"DZAP"_s, *rs, nullptr, {}, true, 0, 0, QString());
    picker.show();
    ASSERT_TRUE(waitUntil([&picker] { return picker.grid()->view()->hasFocus(); }));
    EXPECT_EQ(picker.filterMode(), 0);
    QLineEdit *name = picker.grid()->filterEditor(1);
    QTest::keyClicks(name, u"12"_s);
    EXPECT_EQ(rs->recordCount(), 2); // contains

    // "Tekst počima s..." clears the row for typing again in the new mode.
    picker.findChild<QAction *>(u"POCIMA"_s)->trigger();
    EXPECT_EQ(picker.filterMode(), 1);
    EXPECT_EQ(rs->recordCount(), 3);
    // Fetched again after the mode switch, so the test does not depend on the earlier editor still
    // being the one in use.
    name = picker.grid()->filterEditor(1);
    EXPECT_TRUE(name->text().isEmpty());
    QTest::keyClicks(name, u"12"_s);
    EXPECT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->text(u"DZAP_IME"_s), u"12 Ana"_s);

    // F2 hides the row and removes its filter; the button keeps its key.
    QTest::keyClick(name, Qt::Key_F2);
    EXPECT_FALSE(picker.filterRowShown());
    EXPECT_EQ(rs->recordCount(), 3);
    EXPECT_NE(picker.toolAction(u"IDFILTER_ON"_s), nullptr);
    // This F2 goes to the rows because the filter row is hidden at this point. Showing it again
    // also gives the current row its yellow highlight.
    QTest::keyClick(picker.grid()->view(), Qt::Key_F2);
    EXPECT_TRUE(picker.filterRowShown());
    EXPECT_EQ(picker.grid()->highlightRowColor(), QColor(255, 255, 0));

    // The button switches the row off by its key.
    picker.toolAction(u"IDFILTER_ON"_s)->trigger();
    EXPECT_FALSE(picker.filterRowShown());
    // Unlike F2, the button changes its own key when it switches the row off, so the action is now
    // found under IDFILTER_OFF.
    EXPECT_NE(picker.toolAction(u"IDFILTER_OFF"_s), nullptr);
}

TEST_F(PickerFormTest, chart_of_accounts_starts_filtering_by_the_beginning)
{
    auto rs = list({{u"FKON_SIF"_s, FieldType::Text, 8}}, {{u"1200"_s}});
    // The option asks for matching anywhere, yet the mode is 1: for this list the choice of
    // matching from the beginning goes before the option.
    services.services().options.OptFilterText = 0;
    sy_brsif picker(u"FKON"_s, *rs, nullptr, {}, true, 0, 0, QString());
    EXPECT_EQ(picker.filterMode(), 1);
}

// ---- keys

TEST_F(PickerFormTest, keys_reach_only_the_actions_the_picker_gives_them)
{
    auto rs = countries();
    int added = 0;
    // Stands in for the country editor, so the test counts the calls to it instead of opening a
    // form.
    const ScopedEntry adding(u"mp_e_drz1.Stavka_BrSif_Add"_s,
                             [&added](const QVariantList &) { ++added; });
    sy_brsif picker(u"DZEM"_s, *rs, nullptr, {}, true, 0, 0, QString());
    picker.show();
    ASSERT_TRUE(waitUntil([&picker] { return picker.isActiveWindow(); }));
    QTableView *view = picker.grid()->view();
    view->setFocus();
    // F3 and F7 each bring a refusal and F9 adds; F4 and F8 must stay silent. Since the whole
    // prompt list is compared later, an extra message from any key would fail the test.
    for (Qt::Key key : {Qt::Key_F4, Qt::Key_F8, Qt::Key_F9, Qt::Key_F3, Qt::Key_F7})
        QTest::keyClick(view, key);
    QTest::keyClick(view, Qt::Key_F9, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_F4, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier); // no close: not a picker key
    // F9 adds through the country editor; the country list offers no state (F3), card (F7)
    // or copy (Shift+F9).
    EXPECT_EQ(added, 1);
    const QString notHere = u"Operacija nije aktivna na ovom mjestu!"_s;
    // In the order the keys were sent: F3, F7, then Shift+F9, whose text also says where the
    // operation is available.
    EXPECT_EQ(
        services.messages().prompts(),
        (QStringList{notHere, notHere, notHere + u"\r\nOperacija je aktivna u šifrarniku."_s}));
    EXPECT_TRUE(picker.isVisible());

    // Tab sorts the current column again, downwards.
    QTest::keyClick(view, Qt::Key_Tab);
    // Loading had sorted the first column ascending, so sorting it again turns it to descending.
    // The focus must stay in the rows, although Tab normally moves it to the next widget.
    EXPECT_EQ(rs->sort(), u"DZEM_OZN DESC"_s);
    EXPECT_EQ(QApplication::focusWidget(), view);
}

TEST_F(PickerFormTest, grid_has_the_focus_whenever_the_picker_is_active_again)
{
    auto rs = countries();
    // An owning form shown over the picker and closed again; the window system then makes the
    // picker active again.
    sy_brsif *shownPicker = nullptr;
    // Registered before the picker exists, so the callback reaches it through shownPicker, which
    // is filled in right after construction and before anything calls the entry.
    const ScopedEntry owningForm(
        u"mp_e_drz1.Stavka_BrSif_Add"_s, [&shownPicker](const QVariantList &) {
            QDialog owning(shownPicker);
            // Set up before exec(), which blocks until the callback accepts the dialog.
            ModalDriver driver([](QWidget *shown) { static_cast<QDialog *>(shown)->accept(); });
            owning.exec();
            shownPicker->activateWindow();
        });
    sy_brsif picker(u"DZEM"_s, *rs, nullptr, {}, true, 0, 0, QString());
    shownPicker = &picker;
    picker.show();
    ASSERT_TRUE(waitUntil([&picker] { return picker.isActiveWindow(); }));
    QWidget *button = picker.toolBar()->widgetForAction(picker.toolAction(u"IDFIND"_s));
    // Puts the focus on a toolbar button first; otherwise the rows might still have it from before
    // and the checks would prove nothing.
    const auto focusAway = [button] {
        button->setFocus();
        ASSERT_TRUE(waitUntil([button] { return button->hasFocus(); }));
    };

    // With the filter row shown or not, the focus goes to the rows, also from the filter row.
    focusAway();
    picker.PopUpMenu1_ItemClick(u"add"_s);
    EXPECT_TRUE(waitUntil([&picker] { return picker.isActiveWindow(); }));
    EXPECT_TRUE(waitUntil([&picker] { return picker.grid()->view()->hasFocus(); }));
    // Starts from the filter editor instead of the button: having the focus already inside the
    // grid must not keep it from moving to the rows.
    picker.grid()->focusFilterBar();
    picker.PopUpMenu1_ItemClick(u"add"_s);
    EXPECT_TRUE(waitUntil([&picker] { return picker.grid()->view()->hasFocus(); }));
    picker.FilterBar_Off();
    focusAway();
    picker.PopUpMenu1_ItemClick(u"add"_s);
    EXPECT_TRUE(waitUntil([&picker] { return picker.grid()->view()->hasFocus(); }));

    // Marking gives the grid the focus even when the list refuses the marks.
    focusAway();
    // No waiting here: the marking calls have to move the focus themselves, before they return.
    picker.Records_MarkAll();
    EXPECT_TRUE(picker.grid()->view()->hasFocus());
    focusAway();
    picker.Record_Mark();
    EXPECT_TRUE(picker.grid()->view()->hasFocus());
}

TEST_F(PickerFormTest, another_window_of_the_program_closes_the_picker)
{
    auto rs = countries();
    QWidget other;
    other.setObjectName(u"test_other"_s);
    ModalDriver driver(u"sy_brsif"_s, [&other](QWidget *window) {
        ASSERT_TRUE(waitUntil([window] { return window->isActiveWindow(); }));
        // The picker is modal, so an ordinary window could not take over from it. The modality has
        // to be set before show(), as Qt does not apply a change to a visible window.
        other.setWindowModality(Qt::ApplicationModal);
        other.show();
        other.activateWindow();
        // The callback does nothing to close the picker; it has to hide itself once it loses its
        // activation to the other window.
        EXPECT_TRUE(waitUntil([window] { return !window->isVisible(); }));
        other.hide();
    });
    CallerForm caller;
    sy_brsif::LookUpSif(u"DZEM"_s, *rs, &caller, {{u"tdbt_work_drz"_s, u"DZEM_OZN"_s}}, true, 0, 0,
                        QString());
    EXPECT_TRUE(driver.done());
    // Closing this way counts as leaving without a pick, so the target stays empty.
    EXPECT_TRUE(caller.field->text().isEmpty());
}

// The window system may deliver an activation asked for before the picker showed (the caller's,
// the main window's) only once the picker is up: that is not the user leaving the picker.
TEST_F(PickerFormTest, an_activation_asked_for_before_the_picker_showed_leaves_it_open)
{
    auto rs = countries();
    QWidget other;
    other.setObjectName(u"test_other"_s);
    other.show();
    CallerForm caller;
    caller.open();
    // Asks for the other window's activation as the picker shows, before it is active.
    class LateActivation : public QObject
    {
    public:
        explicit LateActivation(QWidget &other)
            : m_other(other)
        {}
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // LookUpSif creates the picker itself, so it is recognised by its object name in a
            // filter on the whole application. The other window was shown earlier and therefore
            // has a window handle to ask with.
            if (event->type() == QEvent::Show && watched->objectName() == u"sy_brsif"_s)
                m_other.windowHandle()->requestActivate();
            // Nothing is swallowed: every event still reaches its receiver.
            return false;
        }

    private:
        QWidget &m_other;
    } late(other);
    qApp->installEventFilter(&late);
    // Starts as false, so a driver that did not run cannot pass for a picker that stayed open.
    bool stayed = false;
    ModalDriver driver(u"sy_brsif"_s, [&](QWidget *window) {
        // Removed as soon as the picker is up, so that later show events cause no further
        // requests.
        qApp->removeEventFilter(&late);
        stayed = waitUntil([window] { return window->isActiveWindow(); }) && window->isVisible();
        // Ends the call the test is waiting in, whether or not the picker became active.
        static_cast<QDialog *>(window)->reject();
    });
    sy_brsif::LookUpSif(u"DZEM"_s, *rs, &caller, {{u"tdbt_work_drz"_s, u"DZEM_OZN"_s}}, true, 0, 0,
                        QString());
    // Covers the case where the callback did not run. Qt ignores removing a filter that is not
    // installed, and the filter object must not stay registered once it goes out of scope.
    qApp->removeEventFilter(&late);
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(stayed);
}

// ---- remembered positions

TEST_F(PickerFormTest, second_partner_picker_opens_on_the_partner_picked_before)
{
    // Builds a new list on every call, so a position found again later must have been kept outside
    // the record list.
    const auto partners = [] {
        return list({{u"PART_SIF"_s, FieldType::Text, 10}, {u"PART_NAZ"_s, FieldType::Text, 80}},
                    {{u"1"_s, u"Alfa"_s}, {u"2"_s, u"Beta"_s}, {u"3"_s, u"Gama"_s}});
    };
    const auto pickRow = [](const QString &code, Recordset &rs, int row) {
        ModalDriver driver(u"sy_brsif"_s, [row](QWidget *window) {
            auto *picker = static_cast<sy_brsif *>(window);
            // Positions count from 1, so 3 is the last of the three partners.
            picker->recordset().setAbsolutePosition(row);
            picker->grid()->view()->setFocus();
            picker->Record_Pick();
        });
        sy_brsif::LookUpSif(code, rs, nullptr, {}, true, 0, 0, QString());
    };
    const auto openedOn = [](const QString &code, Recordset &rs) {
        // 0 is not a valid row, so it would show that the callback did not run. The reference
        // stays valid because LookUpSif returns after the callback has finished.
        int position = 0;
        ModalDriver driver(u"sy_brsif"_s, [&position](QWidget *window) {
            auto *picker = static_cast<sy_brsif *>(window);
            position = picker->recordset().absolutePosition();
            picker->reject();
        });
        sy_brsif::LookUpSif(code, rs, nullptr, {}, true, 0, 0, QString());
        return position;
    };
    auto first = partners();
    pickRow(u"PART"_s, *first, 3);
    auto second = partners();
    EXPECT_EQ(openedOn(u"PART"_s, *second), 3);

    auto currencies = partners();
    pickRow(u"DVAL"_s, *currencies, 3);
    auto again = partners();
    // The currency picker does not keep the last pick: after picking row 3 a new list opens on row
    // 1.
    EXPECT_EQ(openedOn(u"DVAL"_s, *again), 1);
}

// ---- find

TEST_F(PickerFormTest, find_dialog_searches_again_until_cancelled)
{
    // Two names contain "ab", in rows AB and AC, and the rows before and after them do not, so
    // first, next and no further match can be told apart.
    auto rs = list(
        {{u"DZEM_OZN"_s, FieldType::Text, 3}, {u"DZEM_NAZ"_s, FieldType::Text, 20}},
        {{u"AA"_s, u"nula"_s}, {u"AB"_s, u"xaby"_s}, {u"AC"_s, u"ab"_s}, {u"AD"_s, u"ništa"_s}});
    sy_brsif picker(u"DZEM"_s, *rs, nullptr, {}, true, 0, 0, QString());
    picker.show();
    // Narrows the list to "xaby". If the search kept this filter, AC could not be found later.
    QTest::keyClicks(picker.grid()->filterEditor(1), u"y"_s);
    ASSERT_EQ(rs->recordCount(), 1);

    // The picker opens the dialog again after each search, so each callback creates the driver for
    // the next round before it clicks the button. They are held out here because they must outlive
    // the callback that creates them.
    std::unique_ptr<ModalDriver> next, last, cancel;
    const auto choose = [](QWidget *dialog, int field, const QString &op, const QString &value,
                           int direction) {
        dialog->findChild<QListWidget *>(u"lstFields"_s)->setCurrentRow(field);
        const auto ops =
            dialog->findChild<QListWidget *>(u"lstOperators"_s)->findItems(op, Qt::MatchExactly);
        dialog->findChild<QListWidget *>(u"lstOperators"_s)->setCurrentItem(ops.first());
        auto *value_ = dialog->findChild<QLineEdit *>(u"txtExpression"_s);
        value_->clear();
        QTest::keyClicks(value_, value);
        // The option buttons share one object name, and the control index of each is the direction
        // it stands for.
        for (QRadioButton *option : dialog->findChildren<QRadioButton *>(u"optFindType"_s))
            if (zorvu::common::controlIndex(option) == direction)
                option->click();
    };
    ModalDriver first(u"sy_find"_s, [&](QWidget *dialog) {
        // The filter row was switched off: the search covers the whole list.
        EXPECT_FALSE(picker.filterRowShown());
        EXPECT_EQ(rs->recordCount(), 4);
        // Seven entries, as many as the country layout has columns, although this list has just
        // two fields.
        EXPECT_EQ(dialog->findChild<QListWidget *>(u"lstFields"_s)->count(), 7);
        choose(dialog, 1, u"LIKE"_s, u"ab"_s, FindDirection::First);
        next = std::make_unique<ModalDriver>(u"sy_find"_s, [&](QWidget *again) {
            EXPECT_EQ(rs->text(u"DZEM_OZN"_s), u"AB"_s);
            choose(again, 1, u"LIKE"_s, u"ab"_s, FindDirection::Next);
            last = std::make_unique<ModalDriver>(u"sy_find"_s, [&](QWidget *third) {
                EXPECT_EQ(rs->text(u"DZEM_OZN"_s), u"AC"_s);
                // The choices stay as the user left them.
                EXPECT_EQ(third->findChild<QLineEdit *>(u"txtExpression"_s)->text(), u"ab"_s);
                cancel = std::make_unique<ModalDriver>(u"sy_find"_s, [&](QWidget *fourth) {
                    // After the last match nothing more is found: the row stays.
                    EXPECT_EQ(rs->text(u"DZEM_OZN"_s), u"AC"_s);
                    fourth->findChild<QPushButton *>(u"cmdOdustani"_s)->click();
                });
                // The third dialog is confirmed unchanged, so it searches again for the next "ab"
                // after AC, where there is none.
                third->findChild<QPushButton *>(u"cmdURedu"_s)->click();
            });
            again->findChild<QPushButton *>(u"cmdURedu"_s)->click();
        });
        dialog->findChild<QPushButton *>(u"cmdURedu"_s)->click();
    });
    // Returns after the fourth dialog is cancelled; all the searches happen inside this one call.
    picker.toolAction(u"IDFIND"_s)->trigger();
    EXPECT_TRUE(first.done());
    ASSERT_TRUE(next && next->done());
    ASSERT_TRUE(last && last->done());
    ASSERT_TRUE(cancel && cancel->done());
    EXPECT_TRUE(findResults().FindCancelled);
    EXPECT_EQ(rs->text(u"DZEM_OZN"_s), u"AC"_s);
    EXPECT_TRUE(picker.isVisible());
}

TEST_F(PickerFormTest, find_on_an_empty_list_does_nothing)
{
    auto rs = list({{u"DZEM_OZN"_s, FieldType::Text, 3}}, {});
    sy_brsif picker(u"DZEM"_s, *rs, nullptr, {}, true, 0, 0, QString());
    picker.show();
    // No driver is set up, because no dialog may open when there are no rows to search.
    picker.Record_Find();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(PickerFormTest, find_dialog_wants_a_field_an_operator_and_a_value)
{
    // Left at another direction on purpose: the results are shared between dialogs, so the
    // constructor has to reset this one.
    findResults().FindDirection = FindDirection::Last;
    sy_find dialog;
    EXPECT_EQ(findResults().FindDirection, FindDirection::First); // a new dialog starts first
    dialog.show();
    ASSERT_TRUE(waitUntil([&dialog] { return dialog.isActiveWindow(); }));
    auto *ok = dialog.findChild<QPushButton *>(u"cmdURedu"_s);
    auto *value = dialog.findChild<QLineEdit *>(u"txtExpression"_s);
    EXPECT_EQ(dialog.windowTitle(), u"Traži"_s);
    EXPECT_EQ(dialog.findChild<QListWidget *>(u"lstOperators"_s)->currentItem()->text(), u">="_s);
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(value, u"ab"_s);
    EXPECT_FALSE(ok->isEnabled()); // no field yet
    dialog.fieldList()->addItems({u"Šifra"_s, u"Naziv"_s});
    QListWidget *fields = dialog.fieldList();
    // Choosing a field with the mouse both completes the input and moves the focus on to the
    // value, so the user can type at once.
    QTest::mouseClick(fields->viewport(), Qt::LeftButton, {},
                      fields->visualItemRect(fields->item(1)).center());
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), value);
    value->clear();
    // The button follows the value in both directions: clearing the text disables it again even
    // though a field and an operator are chosen.
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(value, u"1.5"_s);
    dialog.findChildren<QRadioButton *>(u"optFindType"_s).at(2)->click();
    // Return in the value field works like the button, and the choices are then read from the
    // shared results, not from the closed dialog.
    QTest::keyClick(value, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(findResults().FindField, u"Naziv"_s);
    EXPECT_EQ(findResults().FindOperator, u">="_s);
    EXPECT_EQ(findResults().FindValue, u"1.5"_s);
    // The third option button, at position 2, has to be stored as direction 2.
    EXPECT_EQ(findResults().FindDirection, 2);

    // Reset first, so that the true expected below can come from nothing but Escape in the
    // reopened dialog.
    findResults().FindCancelled = false;
    dialog.show();
    QTest::keyClick(value, Qt::Key_Escape);
    EXPECT_TRUE(findResults().FindCancelled);
}
