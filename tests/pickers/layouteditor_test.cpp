/*
 * Drives the column-layout editor of a picker's grid through the user's own keys and buttons and
 * compares three things: the rows stored in SFRM, the grid of the open picker and the grid of a
 * picker made later. The database cases open the editor with Shift+F12 and do their work in a
 * callback while it is open; once it has closed they read the rows back. A second fixture without
 * a database covers the window's height and focus.
 */
#include <pickers/forms/rk_e_sfrm.h>
#include <pickers/forms/sy_brsif.h>

#include <common/engine/gridfilter.h>
#include <common/forms/datagrid.h>

#include <core/engine/appinfo.h>
#include <core/engine/recordset.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <schema/tablefixture.h>
#include <support/testsupport.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvu::pickers;
using namespace zorvu::core;
using zorvu::common::DataGrid;
using zorvu::test::ModalDriver;
using zorvu::test::waitUntil;
using namespace Qt::Literals::StringLiterals;

namespace {

// The SFRM_SIF under which the layout of the DZEM picker is stored: the list's name behind
// "BRSIF_".
const QString Key = u"BRSIF_DZEM"_s;

// A stored layout row as the tests read it back: position, caption, field, width, colours.
struct StoredColumn
{
    // Counts from 0 without gaps, so a layout of seven columns has the positions 0 to 6.
    int position;
    QString caption;
    QString field;
    // A width of 0 hides the column but keeps it in the layout.
    int width;
    // Colours are red + green * 256 + blue * 65536.
    int foreColor;
    int backColor;
};

// Provides the DZEM list and an SFRM table for its layouts, with a recordset that the pickers
// show. A test wanting a layout in place stores it before it makes the picker, since the picker
// reads it while being built.
class LayoutEditorTest : public zorvu::test::SchemaTableTest
{
protected:
    void SetUp() override
    {
        SchemaTableTest::SetUp();
        // A skip or a fatal failure in the base leaves only the base's SetUp, so it has to be
        // asked for here before tables are created on a connection that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(run(u"TABLE107"_s)); // DZEM
        ASSERT_TRUE(run(u"TABLE004"_s)); // SFRM
        auto &app = services().services();
        // The services own the company database, and it needs a connection of its own beside db().
        app.CompanyDatabase = std::make_unique<SyLibClsDataBase>();
        ASSERT_TRUE(openSecondConnection(*app.CompanyDatabase));
        ASSERT_TRUE(rs.open(db(), u"SELECT * FROM DZEM ORDER BY DZEM_OZN"_s));
    }

    // Reads the layout straight from the table, in order of position. An empty result means that
    // no layout is stored for Key.
    std::vector<StoredColumn> stored()
    {
        std::vector<StoredColumn> rows;
        QSqlQuery q(db().Connection());
        q.prepare(u"SELECT SFRM_POZ, SFRM_CAP, SFRM_FLD, SFRM_WIDTH, SFRM_FCOLOR, SFRM_BCOLOR "
                  "FROM SFRM WHERE SFRM_SIF = ? ORDER BY SFRM_POZ"_s);
        q.addBindValue(Key);
        EXPECT_TRUE(q.exec());
        while (q.next())
            rows.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt()});
        return rows;
    }

    // Opens the column-layout editor with Shift+F12 on a shown picker and runs `action` on it.
    void editLayout(sy_brsif &picker, const std::function<void(QWidget *)> &action)
    {
        // The driver has to exist before the key is sent: the editor is modal and the action runs
        // inside the key click. done() then tells whether the editor really appeared.
        ModalDriver driver(u"rk_e_sfrm"_s, action);
        QTest::keyClick(picker.grid()->view(), Qt::Key_F12, Qt::ShiftModifier);
        EXPECT_TRUE(driver.done());
    }

    // Finds a field's row in the order shown, or -1. Moving a column changes the rows, so ask
    // again after each move instead of keeping a number.
    static int rowOf(const Recordset &set, const QString &field)
    {
        for (int row = 0; row < set.viewRowCount(); ++row)
            if (set.valueAt(row, set.fieldIndex(u"SFRM_FLD"_s)).toString() == field)
                return row;
        return -1;
    }

    Recordset rs;
};

} // namespace

// Hides one column and moves another, saves with OK, then checks the stored rows, the open picker
// and a new one.
TEST_P(LayoutEditorTest, saved_layout_is_stored_in_order_and_applied_at_once)
{
    sy_brsif picker(u"DZEM"_s, rs, nullptr, {}, true, 0, 0, QString());
    picker.show();
    editLayout(picker, [this](QWidget *window) {
        auto *editor = static_cast<rk_e_sfrm *>(window);
        EXPECT_EQ(editor->control<QLineEdit>(u"tdbt_sfrm_sif"_s)->text(), Key);
        EXPECT_TRUE(editor->windowTitle().isEmpty());
        auto *fields = editor->control<QComboBox>(u"cbox_table_field"_s);
        EXPECT_GE(fields->findText(u"DZEM_OZN"_s), 0);
        Recordset &set = editor->workSet();
        // Seven is the number of built-in columns. A fatal check in this callback leaves only the
        // callback; the test goes on after editLayout.
        ASSERT_EQ(set.recordCount(), 7);

        // "Eu" to width 0, typed into its cell.
        QTableView *view = editor->grid()->view();
        view->setFocus();
        // Column 3 of the editor's grid holds the width.
        view->setCurrentIndex(view->model()->index(rowOf(set, u"DZEM_EUR"_s), 3));
        QTest::keyClick(view, Qt::Key_F2);
        // The cell's line edit exists only while the cell is being edited, as a child of the
        // viewport, so it can be found only after F2.
        auto *cell = view->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(cell, nullptr);
        // Selected first, so that the typed 0 replaces the old width instead of being added to it.
        cell->selectAll();
        QTest::keyClicks(cell, u"0"_s);
        QTest::keyClick(cell, Qt::Key_Return);
        const int eu = rowOf(set, u"DZEM_EUR"_s);
        // The edited value may reach the recordset only after further events have run, so it is
        // waited for.
        EXPECT_TRUE(waitUntil(
            [&set, eu] { return set.valueAt(eu, set.fieldIndex(u"SFRM_WIDTH"_s)).toInt() == 0; }));

        // "Naziv" up to the first place.
        view->setCurrentIndex(view->model()->index(rowOf(set, u"DZEM_NAZ"_s), 1));
        // One click is enough because "Naziv" starts in the second place; the next click must
        // change nothing.
        editor->control<QPushButton>(u"cmdb_up"_s)->click();
        EXPECT_EQ(rowOf(set, u"DZEM_NAZ"_s), 0);
        editor->control<QPushButton>(u"cmdb_up"_s)->click(); // the first row stays first
        EXPECT_EQ(rowOf(set, u"DZEM_NAZ"_s), 0);

        editor->okButton()->click();
    });
    const std::vector<StoredColumn> rows = stored();
    ASSERT_EQ(rows.size(), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(rows[i].position, i);
    // Compared in upper case, so the test does not depend on the case in which field names are
    // stored.
    EXPECT_EQ(rows[0].field.toUpper(), u"DZEM_NAZ"_s);
    EXPECT_EQ(rows[0].caption, u"Naziv"_s);
    // The former first column has moved down one place and took its grey with it: the colour
    // belongs to the column, not to the position.
    EXPECT_EQ(rows[1].field.toUpper(), u"DZEM_OZN"_s);
    EXPECT_EQ(rows[6].caption, u"Eu"_s);
    EXPECT_EQ(rows[6].width, 0);
    // The colours as the grid showed them: the sorted column grey, the others white, text
    // black.
    EXPECT_EQ(rows[1].backColor, 225 + 225 * 256 + 225 * 65536);
    // White is 16777215 in this form, and the grey above 14803425.
    EXPECT_EQ(rows[0].backColor, 255 + 255 * 256 + 255 * 65536);
    EXPECT_EQ(rows[1].foreColor, 0);

    // The picker's grid shows the new layout at once, the hidden column hidden.
    const DataGrid &grid = *picker.grid();
    ASSERT_EQ(grid.columnCount(), 7);
    EXPECT_EQ(grid.column(0).caption, u"Naziv"_s);
    EXPECT_FALSE(grid.column(6).visible);

    // A new picker of the list applies it after its built-in layout.
    sy_brsif next(u"DZEM"_s, rs, nullptr, {}, true, 0, 0, QString());
    // Made from the same list and recordset, so the new order can only come from the stored rows.
    EXPECT_EQ(next.grid()->column(0).dataField.toUpper(), u"DZEM_NAZ"_s);
    EXPECT_FALSE(next.grid()->column(6).visible);
}

// Saving belongs to the release of Page Down, not to the press.
TEST_P(LayoutEditorTest, page_down_saves_the_layout_when_released)
{
    sy_brsif picker(u"DZEM"_s, rs, nullptr, {}, true, 0, 0, QString());
    picker.show();
    editLayout(picker, [this](QWidget *window) {
        auto *editor = static_cast<rk_e_sfrm *>(window);
        Recordset &set = editor->workSet();
        QTableView *view = editor->grid()->view();
        view->setFocus();
        view->setCurrentIndex(view->model()->index(rowOf(set, u"DZEM_NAZ"_s), 1));
        editor->control<QPushButton>(u"cmdb_up"_s)->click();
        // keyPress sends no release, so the editor must still be open and SFRM empty. The keyClick
        // below sends both and ends the editor.
        QTest::keyPress(view, Qt::Key_PageDown);
        EXPECT_TRUE(stored().empty()) << "the press alone saves nothing";
        EXPECT_TRUE(window->isVisible());
        QTest::keyClick(view, Qt::Key_PageDown);
        EXPECT_FALSE(window->isVisible());
    });
    const std::vector<StoredColumn> rows = stored();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].field.toUpper(), u"DZEM_NAZ"_s);
}

// Runs the reset twice, answered first with No and then with Yes.
TEST_P(LayoutEditorTest, initialisation_asks_first_and_deletes_the_layout)
{
    // One stored column instead of the seven built in, so the column count tells which layout the
    // picker uses.
    ASSERT_TRUE(zorvu::common::saveGridLayout(db(), Key,
                                              {{u"Naziv"_s, u"DZEM_NAZ"_s, 4000, 0, QString()}}));
    sy_brsif picker(u"DZEM"_s, rs, nullptr, {}, true, 0, 0, QString());
    picker.show();
    ASSERT_EQ(picker.grid()->columnCount(), 1);
    const QString question =
        u"Ova operacija vraća na standardni izgled tabele.\r\n"
        "Novi izgled tabele biti će vidljiv nakon ponovnog ulaza u program!\r\n"
        "Nastavak?\r\n"_s;

    // The answer is queued before the editor opens, because the question comes up during the
    // button's click.
    services().answer({ResultNo});
    editLayout(picker, [](QWidget *window) {
        window->findChild<QPushButton *>(u"cmdb_obrisi"_s)->click();
        EXPECT_TRUE(window->isVisible());
        // After No the editor stays open, so the callback has to close it; after Yes it closes by
        // itself.
        static_cast<rk_e_sfrm *>(window)->cancelButton()->click();
    });
    EXPECT_EQ(stored().size(), 1u);

    services().answer({ResultYes});
    editLayout(picker, [](QWidget *window) {
        window->findChild<QPushButton *>(u"cmdb_obrisi"_s)->click();
        EXPECT_FALSE(window->isVisible());
    });
    EXPECT_TRUE(stored().empty());
    const auto &shown = services().messages().shown;
    // One question for each click on the button, with no further message after the deletion.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.back().prompt, question);
    EXPECT_EQ(shown.back().buttons, 68);
    EXPECT_EQ(shown.back().title, programTitle());
    // The grid keeps its columns until it is built again.
    EXPECT_EQ(picker.grid()->columnCount(), 1);
}

// A save must be all or nothing: when one row is refused, the rows before it may not stay and the
// old layout must still be there.
TEST_P(LayoutEditorTest, a_save_that_fails_part_way_keeps_the_old_layout)
{
    ASSERT_TRUE(zorvu::common::saveGridLayout(db(), Key,
                                              {{u"Stara"_s, u"DZEM_OZN"_s, 1000, 0, QString()},
                                               {u"Druga"_s, u"DZEM_NAZ"_s, 2000, 0, QString()}}));
    // The fourth row written is refused.
    if (server()) {
        // PostgreSQL needs a function for the trigger to call, while SQLite takes the refusal in
        // the trigger itself. Both refuse position 3, the fourth row counted from 0.
        exec(db(), u"CREATE FUNCTION sfrm_refuse() RETURNS trigger AS $$ BEGIN "
                   "IF NEW.sfrm_poz = 3 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; "
                   "END $$ LANGUAGE plpgsql"_s);
        exec(db(), u"CREATE TRIGGER sfrm_refuse BEFORE INSERT ON sfrm FOR EACH ROW "
                   "EXECUTE FUNCTION sfrm_refuse()"_s);
    } else {
        exec(db(), u"CREATE TRIGGER sfrm_refuse BEFORE INSERT ON SFRM WHEN NEW.SFRM_POZ = 3 "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    }
    sy_brsif picker(u"DZEM"_s, rs, nullptr, {}, true, 0, 0, QString());
    picker.show();
    editLayout(picker, [](QWidget *window) {
        auto *editor = static_cast<rk_e_sfrm *>(window);
        // Four columns, so that the fourth row is written.
        editor->Row_Add();
        // Two stored columns and two added ones give the positions 0 to 3, so three rows pass
        // before the trigger refuses the last.
        editor->Row_Add();
        editor->grid()->view()->setFocus();
        editor->okButton()->click();
        EXPECT_TRUE(editor->isVisible()); // nothing was saved: the editor stays
        editor->cancelButton()->click();
    });
    const std::vector<StoredColumn> rows = stored();
    // Two rows with the old captions show that nothing of the four-column layout was kept.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].caption, u"Stara"_s);
    EXPECT_EQ(rows[1].caption, u"Druga"_s);
    ASSERT_FALSE(services().messages().shown.empty());
    EXPECT_EQ(services().messages().shown.back().prompt,
              u"Spremanje izgleda tablice nije uspjelo!"_s);
    // The open picker takes over a layout only when it was saved, so its grid still starts with
    // the old column.
    EXPECT_EQ(picker.grid()->column(0).caption, u"Stara"_s);
}

// Makes the editor directly on an empty grid, since only the list of fields matters here.
TEST_P(LayoutEditorTest, fields_are_offered_only_for_a_table_of_the_company)
{
    DataGrid grid;
    rk_e_sfrm codes(u"BRSIF_DSIFPNAL"_s, &grid, u"DSIFPNAL"_s);
    // DSIFPNAL yields no fields, and the editor opens with an empty list instead of failing.
    EXPECT_EQ(codes.control<QComboBox>(u"cbox_table_field"_s)->count(), 0);
    rk_e_sfrm countries(u"DZEM"_s, &grid, QString()); // the key itself is the table
    auto *fields = countries.control<QComboBox>(u"cbox_table_field"_s);
    EXPECT_EQ(fields->itemText(0), u"AUTOID"_s);
    EXPECT_EQ(fields->currentIndex(), 0);
    EXPECT_GE(fields->findText(u"DZEM_VDN"_s), 0);
}

ZORVU_ENGINE_TESTS(LayoutEditorTest);

// ---- the window, without a database

class LayoutEditorWindow : public ::testing::Test
{
protected:
    // Made anew for each test and before any window, so the height set in one test does not carry
    // over to the next.
    zorvu::test::TestServices services;
};

// Covers the outer height, which follows the main window, and the return of the focus to the grid.
TEST_F(LayoutEditorWindow, stays_as_tall_as_the_main_window_and_keeps_the_focus_in_the_grid)
{
    // In twips, and set before the editor is made.
    services.services().MainWindowHeight = 9000;
    DataGrid grid;
    rk_e_sfrm editor(Key, &grid, QString());
    // A font above the design font scales form measures, not the main window's height.
    editor.setFont(QFont(editor.font().family(), 12));
    editor.show();
    ASSERT_TRUE(waitUntil([&editor] { return editor.isActiveWindow(); }));
    // Only the 120 twips taken off follow the editor's font; the 9000 do not. At 96 dots an inch
    // 9000 twips are 600 pixels, whatever the font.
    const int outer = twipsToPixels(9000) - zorvu::core::scaledTwips(&editor, 120);
    EXPECT_EQ(editor.frameGeometry().height(), outer);

    // Only the width follows the user.
    const int wider = editor.width() + 40;
    // Asks for a new width and a height of 200; the width must be taken over and the height must
    // return to the old value.
    editor.resize(wider, 200);
    EXPECT_TRUE(waitUntil([&editor, outer, wider] {
        return editor.frameGeometry().height() == outer && editor.width() == wider;
    }));

    // Back from a dialog of its own, the grid has the focus again.
    auto *reset = editor.control<QPushButton>(u"cmdb_obrisi"_s);
    // The focus is first moved to the button, otherwise the last check would pass without the grid
    // getting the focus back.
    reset->setFocus();
    ASSERT_TRUE(waitUntil([reset] { return reset->hasFocus(); }));
    {
        QDialog own(&editor);
        // Set up before exec, which does not return until the driver has accepted the dialog.
        ModalDriver driver([](QWidget *shown) { static_cast<QDialog *>(shown)->accept(); });
        own.exec();
    }
    editor.activateWindow(); // as the window system does when the dialog has gone
    EXPECT_TRUE(waitUntil([&editor] { return editor.grid()->view()->hasFocus(); }));
}
