/*
 * Checks what surrounds a data grid: the filter bar, copying marked rows, the stored column layout
 * and the popup menu. Filter boxes become one condition text, which ApplyGridFilter puts on the
 * recordset behind the grid. Column layouts go the other way, from the grid into a database table
 * and back, and depend on a table link that can refuse or be absent. The fixture keeps a four-row
 * recordset in memory with a shown grid on it; the layout tests also open a company database and
 * close it at the end.
 */
#include <common/engine/gridfilter.h>
#include <common/forms/datagrid.h>
#include <common/forms/gridfilter.h>
#include <common/forms/popupmenu.h>

#include <schema/engine/tableregistry.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tablelinks.h>

#include <support/testsupport.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace zorvu::common;
using namespace Qt::Literals::StringLiterals;

namespace {

QList<RecordsetField> fieldsOf(std::initializer_list<std::pair<const char16_t *, int>> list)
{
    QList<RecordsetField> out;
    for (const auto &[name, type] : list) {
        // Only the name and type are filled in; the other members keep their defaults.
        RecordsetField f;
        f.name = QString::fromUtf16(name);
        f.type = type;
        out << f;
    }
    return out;
}

} // namespace

TEST(GridFilter, builds_one_literal_condition_per_filled_box)
{
    const auto fields = fieldsOf({{u"NAZ", FieldType::Text},
                                  {u"KOL", FieldType::Integer},
                                  {u"OPIS", FieldType::Memo},
                                  {u"DAT", FieldType::Date}});
    struct Case
    {
        QList<GridFilterBox> boxes;
        // Mode 0 means contains, 1 means begins with, and 3 leaves the choice to opt, where 1 is
        // begins with and 0 is contains.
        int mode;
        int opt;
        QString expected;
    };
    // The first row has opt 1 with mode 0 and still gets a contains pattern, since opt counts in
    // mode 3. The second shows that a memo field is searched by contains even in mode 1. A date
    // followed by a time is dropped just like a partial one, so its condition text is empty.
    const Case cases[] = {
        {{{u"NAZ"_s, u"abc"_s}, {u"KOL"_s, u"5"_s}}, 0, 1, u"NAZ LIKE '%abc%' AND KOL = 5"_s},
        {{{u"NAZ"_s, u"abc"_s}, {u"OPIS"_s, u"x"_s}},
         1,
         0,
         u"NAZ LIKE 'abc*' AND OPIS LIKE '%x%'"_s},
        // mode 3 follows the workstation option
        {{{u"NAZ"_s, u"abc"_s}}, 3, 1, u"NAZ LIKE 'abc*'"_s},
        {{{u"NAZ"_s, u"abc"_s}}, 3, 0, u"NAZ LIKE '%abc%'"_s},
        // blanks only, and a partial date, add nothing
        {{{u"NAZ"_s, u"   "_s}, {u"DAT"_s, u"12."_s}, {u"KOL"_s, u"7"_s}}, 0, 0, u"KOL = 7"_s},
        {{{u"DAT"_s, u"12.05.2026"_s}}, 0, 0, u"DAT = #12.05.2026#"_s},
        {{{u"DAT"_s, u"12.05.2026 10:00"_s}}, 0, 0, QString()},
        // quotes are doubled; a value that is no plain number is one quoted literal
        {{{u"NAZ"_s, u"O'B"_s}}, 0, 0, u"NAZ LIKE '%O''B%'"_s},
        {{{u"KOL"_s, u"1 OR NAZ = 'x'"_s}}, 0, 0, u"KOL = '1 OR NAZ = ''x'''"_s},
        // a box of an unknown field takes the type of the box before it
        {{{u"NAZ"_s, u"a"_s}, {u"PIC"_s, u"b"_s}}, 0, 0, u"NAZ LIKE '%a%' AND PIC LIKE '%b%'"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(buildGridFilterText(c.boxes, fields, c.mode, c.opt), c.expected);
}

namespace {

class GridFilterForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fields have to be there before the recordset opens, and the rows before the grid is
        // bound. The numbers run from 1 to 4 in the order of the cities, so Zagreb is 1 and
        // O'Brien is 4.
        rs.appendField(u"GRAD"_s, FieldType::Text, 40);
        rs.appendField(u"BROJ"_s, FieldType::Integer);
        ASSERT_TRUE(rs.openInMemory());
        int n = 1;
        for (const QString &city : {u"Zagreb"_s, u"Zadar"_s, u"Split"_s, u"O'Brien"_s}) {
            ASSERT_TRUE(rs.addNew());
            ASSERT_TRUE(rs.setValue(u"GRAD"_s, city));
            ASSERT_TRUE(rs.setValue(u"BROJ"_s, n++));
            ASSERT_TRUE(rs.update());
        }
        rs.moveFirst();
        grid.resize(600, 300);
        grid.setRecordset(&rs);
        grid.setFilterBar(true);
        grid.show();
        // The clicks in the tests are aimed by the drawn position of the cells, so the grid must
        // really be on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    // A grid still shown while it is destroyed draws its headings from columns already gone.
    void TearDown() override { grid.hide(); }

    // The process's company database, a new file in the program folder; null when it does
    // not open.
    SyLibClsDataBase *openCompany()
    {
        // The database belongs to the services and the pointer is only lent. A test that opens it
        // must close the connection again when done.
        SyLibClsDataBase &db = *t.services().CompanyDatabase;
        db.DatabaseProvider = u"ACCESS"_s;
        db.DatabasePath = t.programFolder() + u"/acme"_s;
        db.DatabaseName = u"VORAK.MDB"_s;
        return db.Connection_Open() ? &db : nullptr;
    }

    // Members are destroyed from last to first: the grid goes before the recordset it points to,
    // and the services outlive both.
    zorvu::test::TestServices t;
    Recordset rs;
    DataGrid grid;
};

} // namespace

TEST_F(GridFilterForm, filter_bar_filters_the_recordset_literally)
{
    // With this option 0, mode 3 means contains. Typing za then finds Zagreb and Zadar, which also
    // shows that case does not count.
    t.services().options.OptFilterText = 0;
    grid.setFilterText(0, u"za"_s);
    zorvu::common::sy_util::ApplyGridFilter(grid, rs, 3);
    EXPECT_EQ(rs.recordCount(), 2);
    // The grid's model must follow the recordset without being told again.
    EXPECT_EQ(grid.view()->model()->rowCount(), 2);

    // The new text replaces za. The quote must be searched for as a character and not end the
    // literal, which would bring up an error message.
    grid.setFilterText(0, u"O'B"_s);
    zorvu::common::sy_util::ApplyGridFilter(grid, rs, 3);
    EXPECT_TRUE(t.messages().shown.empty());
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text(u"GRAD"_s), u"O'Brien"_s);

    // Begins-with mode does not find "za" inside a name.
    grid.setFilterText(0, u"plit"_s);
    zorvu::common::sy_util::ApplyGridFilter(grid, rs, 1);
    EXPECT_EQ(rs.recordCount(), 0);
}

TEST_F(GridFilterForm, a_rejected_value_is_shown_and_clears_every_box_keeping_the_row)
{
    rs.moveNext();
    rs.moveNext(); // Split
    // A good value beside a bad one: abc cannot be compared with the integer field, and the whole
    // filter is given up, so the S box is emptied too.
    grid.setFilterText(0, u"S"_s);
    grid.setFilterText(1, u"abc"_s);
    const Recordset::Bookmark before = rs.bookmark();
    zorvu::common::sy_util::ApplyGridFilter(grid, rs, 0);
    ASSERT_EQ(t.messages().shown.size(), 1u);
    const MessageRequest &m = t.messages().shown[0];
    EXPECT_TRUE(m.prompt.contains(u":\r\n"_s));
    EXPECT_TRUE(m.prompt.contains(u"abc"_s) && m.prompt.contains(u"BROJ"_s))
        << m.prompt.toStdString();
    EXPECT_EQ(m.buttons, 0);
    // All four rows are back, so no part of the condition, not even the valid one, stays in force.
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(rs.bookmark(), before);
    EXPECT_EQ(rs.text(u"GRAD"_s), u"Split"_s);
    // The text is kept twice, in the column and in the editor on screen, and both must be cleared,
    // or the bar would show a filter that is not applied.
    for (int i = 0; i < grid.columnCount(); ++i) {
        EXPECT_TRUE(grid.column(i).filterText.isEmpty());
        EXPECT_TRUE(grid.filterEditor(i)->text().isEmpty());
    }
}

TEST_F(GridFilterForm, marked_rows_reach_the_clipboard_in_marking_order)
{
    const QTableView *view = grid.view();
    // Control with a click adds to the marks. The rows are picked out of order, 2, 0, 3, so that
    // copying by position instead of by marking would give a different text.
    for (int row : {2, 0, 3})
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view->visualRect(view->model()->index(row, 0)).center());
    ASSERT_EQ(grid.selBookmarks().size(), 3);
    // Taken after the clicks, as they may move the current row themselves; the copy must then
    // leave it where it is.
    const Recordset::Bookmark current = rs.bookmark();
    zorvu::common::sy_util::CopyGridRows(grid, rs);
    // A tab follows each cell, the last one included, and each row ends with a carriage return and
    // line feed.
    EXPECT_EQ(QApplication::clipboard()->text(),
              u"Split\t3\t\r\nZagreb\t1\t\r\nO'Brien\t4\t\r\n"_s);
    EXPECT_EQ(rs.bookmark(), current);
}

TEST_F(GridFilterForm, saved_layout_rebuilds_the_columns)
{
    ASSERT_TRUE(openCompany());
    SyLibClsDataBase &db = *t.services().CompanyDatabase;

    // The loader runs the table's definition first: with the existence check off it makes
    // nothing, and without the table the built-in columns stay.
    t.services().options.OptTableExist = 0;
    zorvu::common::sy_util::LoadGridLayout(u"GRADOVI"_s, grid);
    EXPECT_FALSE(db.DatabaseTable_Exist2(db.Connection(), u"SFRM"_s));
    ASSERT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.column(0).caption, u"GRAD"_s);
    // With the check on it makes the table; without saved rows the built-in columns stay.
    t.services().options.OptTableExist = 1;
    zorvu::common::sy_util::LoadGridLayout(u"GRADOVI"_s, grid);
    EXPECT_TRUE(db.DatabaseTable_Exist2(db.Connection(), u"SFRM"_s));
    ASSERT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.column(0).caption, u"GRAD"_s);

    QSqlQuery q(db.Connection());
    ASSERT_TRUE(q.prepare(
        u"INSERT INTO SFRM (SFRM_SIF, SFRM_POZ, SFRM_CAP, SFRM_FLD, SFRM_WIDTH, SFRM_ALIGN, SFRM_NFORMAT) VALUES (?, ?, ?, ?, ?, ?, ?)"_s));
    // Position 1 is inserted before position 0, so the columns come out right only if the loader
    // sorts by position. The widths lie on both sides of a limit: 99 hides a column, 100 shows it.
    const std::tuple<int, const char16_t *, const char16_t *, int> rows[] = {
        {1, u"Broj", u"BROJ", 100}, {0, u"Grad", u"GRAD", 99}};
    for (const auto &[pos, cap, fld, width] : rows) {
        // The values must follow the order of the question marks in the statement. After a run
        // QSqlQuery starts again at the first one, so the prepared statement serves both rows.
        for (const QVariant &v : QVariantList{u"GRADOVI"_s, pos, QString::fromUtf16(cap),
                                              QString::fromUtf16(fld), width, 1, u"0"_s})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
    }
    zorvu::common::sy_util::LoadGridLayout(u"GRADOVI"_s, grid);
    ASSERT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.column(0).caption, u"Grad"_s);
    EXPECT_FALSE(grid.column(0).visible);
    EXPECT_EQ(grid.column(1).dataField, u"BROJ"_s);
    EXPECT_TRUE(grid.column(1).visible);
    EXPECT_TRUE(grid.view()->isColumnHidden(0));
    EXPECT_FALSE(grid.view()->isColumnHidden(1));
    EXPECT_EQ(grid.column(1).alignment, 1);

    // A table dropped since is made again by the next load.
    ASSERT_TRUE(q.exec(u"DROP TABLE SFRM"_s));
    zorvu::common::sy_util::LoadGridLayout(u"GRADOVI"_s, grid);
    EXPECT_TRUE(db.DatabaseTable_Exist2(db.Connection(), u"SFRM"_s));
    // The new table has no rows, so the two columns of the load before stay on the grid.
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_TRUE(t.messages().shown.empty());
    db.Connection_Close();
}

TEST_F(GridFilterForm, layout_editor_saves_and_resets_the_grid_columns)
{
    ASSERT_TRUE(openCompany());
    SyLibClsDataBase &db = *t.services().CompanyDatabase;
    ASSERT_TRUE(zorvu::schema::TableByCode(db, u"TABLE004"_s, QString(),
                                           zorvu::schema::TableRunSettings{}));

    // Three columns, the second hidden: saved as positions 0, 1, 2, the second of width 0,
    // and applied back the same way.
    QList<DataGridColumn> columns(3);
    // Two columns show the same field GRAD, so a layout must be told apart by position and not by
    // field name.
    const std::tuple<QString, QString, int> shown[] = {
        {u"Broj"_s, u"BROJ"_s, 900}, {u"Grad"_s, u"GRAD"_s, 2000}, {u"Grad 2"_s, u"GRAD"_s, 1500}};
    for (int i = 0; i < 3; ++i)
        std::tie(columns[i].caption, columns[i].dataField, columns[i].width) = shown[i];
    // Hiding is stored as width 0: the 2000 given above is not saved, and on loading the 0 is what
    // hides the column again.
    columns[1].visible = false;
    grid.setColumns(columns);
    ASSERT_TRUE(zorvu::common::sy_util::SaveGridLayout(u"GRADOVI"_s, grid));
    std::vector<GridLayoutRow> rows;
    ASSERT_TRUE(readGridLayout(db, u"GRADOVI"_s, &rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].width, 0);
    EXPECT_EQ(rows[2].caption, u"Grad 2"_s);

    // Takes the columns off the grid, so the three found afterwards can only come from the table.
    grid.clearColumns();
    zorvu::common::sy_util::LoadGridLayout(u"GRADOVI"_s, grid);
    ASSERT_EQ(grid.columnCount(), 3);
    EXPECT_TRUE(grid.view()->isColumnHidden(1));
    EXPECT_FALSE(grid.view()->isColumnHidden(2));

    ASSERT_TRUE(zorvu::common::sy_util::ResetGridLayout(u"GRADOVI"_s));
    // The vector still holds three rows from the first read, so this also shows that reading
    // replaces its contents.
    ASSERT_TRUE(readGridLayout(db, u"GRADOVI"_s, &rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(t.messages().shown.empty());
    db.Connection_Close();
}

TEST_F(GridFilterForm, without_its_table_no_layout_is_applied_saved_or_reset)
{
    ASSERT_TRUE(openCompany());
    SyLibClsDataBase &db = *t.services().CompanyDatabase;
    ASSERT_TRUE(zorvu::schema::TableByCode(db, u"TABLE004"_s, QString(),
                                           zorvu::schema::TableRunSettings{}));
    // Stored through the engine directly, before the links are changed, so that both cases have a
    // saved layout to ignore on loading and to leave alone on saving and resetting.
    GridLayoutRow saved;
    saved.caption = u"Grad"_s;
    saved.field = u"GRAD"_s;
    saved.width = 1500;
    ASSERT_TRUE(saveGridLayout(db, u"GRADOVI"_s, {saved}).ok());

    // The table's definition refusing, and a program built without the link: the grid keeps
    // its columns, and the editor says the database could not be opened and writes nothing.
    struct Case
    {
        const char *name;
        TableLinks links;
    };
    const Case cases[] = {
        {"refused", {.gridLayoutTable = [](SyLibClsDataBase &) { return false; }}},
        {"missing", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture collects messages for the whole test; emptied here, the count below covers
        // just the current case.
        t.messages().shown.clear();
        // Replaces the whole set of links, so the empty set of the second case also removes the
        // refusing function of the first.
        setTableLinks(c.links);
        zorvu::common::sy_util::LoadGridLayout(u"GRADOVI"_s, grid);
        ASSERT_EQ(grid.columnCount(), 2);
        EXPECT_EQ(grid.column(0).caption, u"GRAD"_s);

        EXPECT_FALSE(zorvu::common::sy_util::SaveGridLayout(u"GRADOVI"_s, grid));
        EXPECT_FALSE(zorvu::common::sy_util::ResetGridLayout(u"GRADOVI"_s));
        // Two prompts, one from saving and one from resetting. Loading fails without a message and
        // simply keeps the built-in columns.
        EXPECT_EQ(t.messages().prompts(),
                  QStringList(2, u"Otvaranje baze podataka nije uspjelo!"_s));
        std::vector<GridLayoutRow> rows;
        ASSERT_TRUE(readGridLayout(db, u"GRADOVI"_s, &rows));
        // The stored row is still there, so neither the refused save nor the refused reset touched
        // the table.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].caption, u"Grad"_s);
    }
    // The missing link is named in the error log.
    EXPECT_TRUE(QString::fromLatin1(zorvu::test::readFileBytes(t.services().ErrorLog->LogFile()))
                    .contains(u"Izrada tabele izgleda tablica nije ugra"_s));
    db.Connection_Close();
}

TEST(PopUpMenu, the_chosen_item_raises_its_key_and_escape_raises_nothing)
{
    QWidget owner;
    owner.resize(200, 200);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    syLibClsPopUpMenu menu;
    menu.AddItem(u"add"_s, u"&Dodaj novi slog [F9]"_s);
    menu.AddItem(u"edit"_s, u"&Ispravi označeni slog [F4]"_s);
    menu.AddItem(u"del"_s, u"&Obriši označeni slog [F8]"_s);
    // A separator has an empty key but still takes a place in the list of keys.
    menu.AddItem(QString(), QString(), syLibClsPopUpMenu::Separator);
    menu.AddItem(u"print"_s, u"&Ispiši [F5]"_s);
    EXPECT_EQ(menu.keys(), (QStringList{u"add"_s, u"edit"_s, u"del"_s, QString(), u"print"_s}));
    QSignalSpy spy(&menu, &syLibClsPopUpMenu::ItemClick);

    // Returns a function that runs later, while the menu is open, so the keys are copied into it;
    // the menu is held by reference and must outlive it.
    const auto driveMenu = [&menu](QList<int> keys) {
        return [&menu, keys](QWidget *popup) {
            EXPECT_EQ(popup, menu.menu());
            for (int key : keys)
                QTest::keyClick(menu.menu(), Qt::Key(key));
        };
    };
    // Set up before the menu opens, because PopupMenu returns only once the menu has closed. The
    // first Down marks the first item, so three of them reach del.
    const zorvu::test::ModalDriver choose(
        driveMenu({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}));
    menu.PopupMenu(&owner, QPoint(10, 10));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), u"del"_s);

    // An item is marked when Escape closes the menu, which shows that marking alone raises
    // nothing: the count stays at 1.
    const zorvu::test::ModalDriver escape(driveMenu({Qt::Key_Down, Qt::Key_Escape}));
    menu.PopupMenu(&owner, QPoint(10, 10));
    EXPECT_EQ(spy.count(), 1);
}

TEST(PopUpMenu, cut_at_nul)
{
    // The NUL and all that follows it are dropped; text without one comes back unchanged.
    EXPECT_EQ(sy_shf::CutAtNul(u"/home/a"_s + QChar(u'\0') + u"xx"_s), u"/home/a"_s);
    EXPECT_EQ(sy_shf::CutAtNul(u"/home/a"_s), u"/home/a"_s);
}
