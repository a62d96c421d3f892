/*
 * Tests the data grid as a live view of a Recordset, driven by simulated mouse and key events and
 * checked through the inner table view and its model. The fixture fills three in-memory records,
 * binds them and waits for the window, because clicks need rows that are laid out. Control runs
 * both ways: moving the recordset moves the current row, and a click or key in the view moves the
 * recordset. View rows count from 0, record positions and bookmarks from 1. One test builds its
 * own recordset to check that secret fields stay out of cells and clipboard.
 */
#include <common/forms/datagrid.h>
#include <common/forms/gridfilter.h>

#include <support/testsupport.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace zorvu::common;
using namespace Qt::Literals::StringLiterals;

namespace {

class DataGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rs.appendField(u"SIF"_s, FieldType::Text, 10);
        rs.appendField(u"NAZ"_s, FieldType::Text, 40);
        rs.appendField(u"IZN"_s, FieldType::Currency);
        ASSERT_TRUE(rs.openInMemory());
        const char *const rows[][3] = {
            {"A1", "Alfa", "1327.5"}, {"B2", "Beta", "-2"}, {"C3", "Ćup", "0"}};
        for (const auto &r : rows) {
            ASSERT_TRUE(rs.addNew());
            ASSERT_TRUE(rs.setValue(u"SIF"_s, QString::fromUtf8(r[0])));
            ASSERT_TRUE(rs.setValue(u"NAZ"_s, QString::fromUtf8(r[1])));
            ASSERT_TRUE(rs.setValue(u"IZN"_s, QString::fromUtf8(r[2])));
            ASSERT_TRUE(rs.update());
        }
        // Adding leaves the last new record current, so go back to the first; the first test
        // expects view row 0 to be current right after binding.
        rs.moveFirst();
        grid.resize(600, 300);
        grid.setRecordset(&rs);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    QTableView *view() { return grid.view(); }
    QPoint rowCenter(int row)
    {
        // The result is in viewport coordinates, so events must be sent to view()->viewport(), not
        // to the view itself. Column 0 must be visible, or its rectangle is empty.
        return view()->visualRect(view()->model()->index(row, 0)).center();
    }
    QString cell(int row, int col) { return view()->model()->index(row, col).data().toString(); }

    // Declared before the grid so that it is destroyed after it; the grid is handed the address of
    // this object.
    Recordset rs;
    DataGrid grid;
};

TEST_F(DataGridTest, shows_the_rows_and_follows_the_recordset_both_ways)
{
    ASSERT_EQ(view()->model()->rowCount(), 3);
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(cell(2, 1), u"Ćup"_s);
    EXPECT_EQ(view()->currentIndex().row(), 0);

    rs.moveLast();
    EXPECT_EQ(view()->currentIndex().row(), 2);
    rs.movePrevious();
    EXPECT_EQ(view()->currentIndex().row(), 1);

    // The spy starts while B2 is current, so the click on row 0 has to report bookmark 2, the
    // one-based position of view row 1.
    QSignalSpy changes(&grid, &DataGrid::rowColChange);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, rowCenter(0));
    EXPECT_EQ(rs.absolutePosition(), 1);
    EXPECT_EQ(rs.text(u"SIF"_s), u"A1"_s);
    ASSERT_GE(changes.count(), 1);
    EXPECT_EQ(changes.last().at(0).toInt(), 2); // the previous row's bookmark

    QTest::keyClick(view(), Qt::Key_Down);
    EXPECT_EQ(rs.text(u"SIF"_s), u"B2"_s);

    // A filter on the recordset shows at once, without rebinding.
    ASSERT_TRUE(rs.setFilter(u"IZN >= 0"_s));
    // 1327.5 and 0 pass the filter and -2 drops out, so C3 moves up from row 2 to row 1. B2 was
    // current and is gone, so the first remaining row becomes current.
    EXPECT_EQ(view()->model()->rowCount(), 2);
    EXPECT_EQ(cell(1, 0), u"C3"_s);
    EXPECT_EQ(view()->currentIndex().row(), 0);

    // Rows added and deleted through the recordset appear and go at once.
    ASSERT_TRUE(rs.addNew());
    ASSERT_TRUE(rs.setValue(u"SIF"_s, u"D4"_s));
    ASSERT_TRUE(rs.update());
    EXPECT_EQ(view()->model()->rowCount(), 3);
    // D4 has no IZN value, yet it is listed after the two filtered rows and becomes current.
    EXPECT_EQ(cell(2, 0), u"D4"_s);
    EXPECT_EQ(view()->currentIndex().row(), 2);
    // Position 1 is A1 at view row 0. Deleting it pulls C3 up into row 0, and the current row
    // stays there.
    ASSERT_TRUE(rs.setAbsolutePosition(1));
    ASSERT_TRUE(rs.deleteRecord());
    EXPECT_EQ(view()->model()->rowCount(), 2);
    EXPECT_EQ(cell(0, 0), u"C3"_s);
    EXPECT_EQ(view()->currentIndex().row(), 0);
}

TEST_F(DataGridTest, ctrl_click_marks_rows_as_bookmarks_in_marking_order)
{
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCenter(2));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCenter(0));
    // Row 2 was marked before row 0, so the list reads 3, 1 and not ascending order. A second
    // Ctrl+click takes out just that row, and a plain click empties the list.
    EXPECT_EQ(grid.selBookmarks(), (QList<int>{3, 1}));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCenter(2));
    EXPECT_EQ(grid.selBookmarks(), (QList<int>{1}));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, rowCenter(1));
    EXPECT_TRUE(grid.selBookmarks().isEmpty());
}

TEST_F(DataGridTest, typing_in_a_filter_box_raises_the_filter_event_with_column_and_text)
{
    grid.setFilterBar(true);
    QSignalSpy spy(&grid, &DataGrid::filterChange);
    QLineEdit *box = grid.filterEditor(1);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    QTest::keyClicks(box, u"Be"_s);
    // Each typed character raises one event: "B", then "Be". The arguments are the column index
    // and the whole text of the box, not the last key.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.last().at(0).toInt(), 1);
    EXPECT_EQ(spy.last().at(1).toString(), u"Be"_s);
    EXPECT_EQ(grid.column(1).filterText, u"Be"_s);

    // Filling the boxes from code raises nothing.
    grid.setFilterText(1, QString());
    EXPECT_EQ(spy.count(), 2);
    EXPECT_TRUE(box->text().isEmpty());
}

TEST_F(DataGridTest, columns_take_caption_field_width_visibility_and_number_format)
{
    // Binding has already given the grid one column per field; without clearing, the three added
    // below would come on top of those.
    grid.clearColumns();
    DataGridColumn amount;
    amount.caption = u"Iznos"_s;
    amount.dataField = u"IZN"_s;
    amount.width = 1500;
    amount.numberFormat = u"#,##0.00"_s;
    DataGridColumn code;
    code.caption = u"Šifra"_s;
    code.dataField = u"SIF"_s;
    code.visible = false;
    DataGridColumn picture;
    // The recordset has no such field, so the column must be accepted and its cells stay empty.
    picture.dataField = u"TMP_PIC"_s;
    grid.addColumn(amount);
    grid.addColumn(code);
    grid.addColumn(picture);
    // After the move the order is code at 0, amount at 1 and picture at 2; the indexes below rely
    // on it.
    grid.moveColumn(1, 0);

    ASSERT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.column(0).caption, u"Šifra"_s);
    EXPECT_EQ(view()->model()->headerData(1, Qt::Horizontal).toString(), u"Iznos"_s);
    // A hidden column keeps its index in the model and in the grid, so amount is still addressed
    // as 1.
    EXPECT_TRUE(view()->isColumnHidden(0));
    // Column widths are given in units of which 15 make one pixel: 1500 / 15 = 100.
    EXPECT_EQ(view()->horizontalHeader()->sectionSize(1), 100);
    // The pattern is written with a comma for groups and a point for decimals, but the output
    // swaps them: 1327.5 becomes 1.327,50.
    EXPECT_EQ(cell(0, 1), u"1.327,50"_s);
    EXPECT_EQ(cell(1, 1), u"-2,00"_s);
    EXPECT_TRUE(cell(0, 2).isEmpty());

    QSignalSpy heads(&grid, &DataGrid::headClick);
    const QHeaderView *header = view()->horizontalHeader();
    // Ten pixels in from the left edge lands inside the amount header, clear of its border. The
    // hidden column before it takes up no width.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
    ASSERT_EQ(heads.count(), 1);
    EXPECT_EQ(heads.first().at(0).toInt(), 1);

    grid.removeColumn(2);
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(view()->model()->columnCount(), 2);
}

TEST(DataGridSecrets, secret_fields_are_never_shown)
{
    Recordset partners;
    partners.appendField(u"PART_SIF"_s, FieldType::Text, 10);
    partners.appendField(u"PART_WEBPAS"_s, FieldType::Text, 20);
    partners.appendField(u"PJED_FTP_UL_PASSWORD"_s, FieldType::Text, 20);
    partners.appendField(u"PART_NAZ"_s, FieldType::Text, 80);
    ASSERT_TRUE(partners.openInMemory());
    ASSERT_TRUE(partners.addNew());
    ASSERT_TRUE(partners.setValue(u"PART_SIF"_s, u"P1"_s));
    ASSERT_TRUE(partners.setValue(u"PART_WEBPAS"_s, u"tajna"_s));
    ASSERT_TRUE(partners.setValue(u"PJED_FTP_UL_PASSWORD"_s, u"tajna2"_s));
    ASSERT_TRUE(partners.update());

    // Without columns of its own the grid leaves them out.
    DataGrid grid;
    grid.setRecordset(&partners);
    // Four fields less the two password fields leave the code and the name, still in field order.
    ASSERT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.column(0).dataField, u"PART_SIF"_s);
    EXPECT_EQ(grid.column(1).dataField, u"PART_NAZ"_s);

    // A column that names one (a saved layout may) stays hidden and shows nothing.
    DataGridColumn password;
    password.caption = u"Lozinka"_s;
    password.dataField = u"PART_WEBPAS"_s;
    grid.addColumn(password);
    ASSERT_EQ(grid.columnCount(), 3);
    EXPECT_TRUE(grid.view()->isColumnHidden(2));
    // Goes through the model, not the view, because hiding a column only affects display and its
    // data could still be read from the model.
    for (int col = 0; col < grid.view()->model()->columnCount(); ++col)
        EXPECT_NE(grid.view()->model()->index(0, col).data().toString(), u"tajna"_s) << col;

    // Nor does copying the marked rows give them away.
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      grid.view()->visualRect(grid.view()->model()->index(0, 0)).center());
    ASSERT_EQ(grid.selBookmarks().size(), 1);
    // The column count decides how many fields are copied, and they are taken from the start of
    // the record, so PART_NAZ as the fourth is left out. Each place ends with a tab and the row
    // with CR LF.
    zorvu::common::sy_util::CopyGridRows(grid, partners);
    // Three grid columns copy the first three fields: the code and two empty places.
    EXPECT_EQ(QApplication::clipboard()->text(), u"P1\t\t\t\r\n"_s);
    grid.hide();
}

TEST_F(DataGridTest, double_click_and_right_button_raise_their_events)
{
    QSignalSpy dbl(&grid, &DataGrid::dblClick);
    QSignalSpy down(&grid, &DataGrid::mouseDown);
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, rowCenter(1));
    EXPECT_EQ(dbl.count(), 1);
    QTest::mousePress(view()->viewport(), Qt::RightButton, {}, rowCenter(2));
    // The double click before this may have raised mouseDown too, so only a minimum is required
    // and the last event is examined. Its fourth argument is the vertical position in fifteenths
    // of a pixel.
    ASSERT_GE(down.count(), 1);
    EXPECT_EQ(down.last().at(0).value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(down.last().at(3).toInt(), rowCenter(2).y() * 15);
}

} // namespace
