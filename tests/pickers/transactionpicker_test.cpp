/*
 * Tests the transaction picker, sy_brtra, from its column layouts through sorting, filtering,
 * finding and marking to the values a pick writes into the calling form. Most window tests build a
 * small in-memory recordset, lay a picker over it, drive it with simulated keys, clicks and menu
 * keys, and then read the result back from that same recordset, since the picker works on the
 * caller's object. Modal windows block the call that opens them, so a ModalDriver is set up first
 * and acts from inside the window. The last group repeats date filtering, number correction and
 * row marking against real tables, with a second connection at hand to show what was committed.
 */
#include <pickers/engine/pickerfind.h>
#include <pickers/engine/transactionlayout.h>
#include <pickers/engine/transactionrules.h>
#include <pickers/forms/sy_brsif.h>
#include <pickers/forms/sy_brtra.h>
#include <pickers/forms/sy_brtraedit.h>

#include <common/forms/controlprops.h>
#include <common/forms/datagrid.h>
#include <common/forms/numberinput.h>
#include <common/forms/popupmenu.h>

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>

#include <schema/engine/tableregistry.h>
#include <schema/tablefixture.h>
#include <support/testsupport.h>

#include "pickerlists.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace zorvu::pickers;
using namespace zorvu::core;
using zorvu::common::DataGrid;
using zorvu::test::ModalDriver;
using zorvu::test::waitUntil;
using namespace Qt::Literals::StringLiterals;

namespace {

// The text must be a parsable amount with a decimal point, such as "1.5", because the parse result
// is unwrapped without a check.
QVariant money(const char *text)
{
    return QVariant::fromValue(Money::parse(QString::fromLatin1(text)).value());
}

// A date field's value is a date and time at midnight, so that two values of the same day compare
// equal.
QVariant day(int year, int month, int dayOfMonth)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0));
}

// Open items in the ledger's work recordset; each row gives RAC, DVO, VAL, DUG, POT, VPR,
// TXT, DAT and SEL, the rest is fixed or empty.
std::unique_ptr<Recordset> openItems(const QList<QVariantList> &rows)
{
    // Each short input row is spread over the first eighteen fields below, so the two orders must
    // stay in step: r.at(0) is the invoice number and lands in the eighth place, FOST_RAC, while
    // r.at(7) is the item's date and lands in the fourth, FOST_DAT.
    QList<QVariantList> full;
    for (const QVariantList &r : rows)
        full << QVariantList{u"TEM"_s, 5,       2,       r.at(7),    r.at(5),    u"1200"_s,
                             u"P1"_s,  r.at(0), r.at(1), r.at(2),    u""_s,      u""_s,
                             r.at(6),  r.at(3), r.at(4), money("0"), money("0"), r.at(8)};
    // The rows carry eighteen values for thirty-one fields; the thirteen after SLOG_SEL get none.
    // A new field with a value must therefore go before AUTOID, at the matching place in the row
    // above. The fixed TEM, 5, 2, 1200 and P1 are the same keys that ledgerLines() inserts, which
    // lets the correction find its ledger line.
    return zorvu::test::memoryList({{u"FOST_ISP"_s, FieldType::Text, 3},
                                    {u"FOST_RBR"_s, FieldType::Integer, 0},
                                    {u"FOST_POZ"_s, FieldType::Integer, 0},
                                    {u"FOST_DAT"_s, FieldType::Date, 0},
                                    {u"FOST_VPR"_s, FieldType::SmallInt, 0},
                                    {u"FOST_KON"_s, FieldType::Text, 8},
                                    {u"FOST_ANS"_s, FieldType::Text, 10},
                                    {u"FOST_RAC"_s, FieldType::Text, 20},
                                    {u"FOST_DVO"_s, FieldType::Date, 0},
                                    {u"FOST_VAL"_s, FieldType::Date, 0},
                                    {u"FOST_KOM"_s, FieldType::Text, 4},
                                    {u"FOST_MJT"_s, FieldType::Text, 10},
                                    {u"FOST_TXT"_s, FieldType::Text, 40},
                                    {u"FOST_DUG"_s, FieldType::Currency, 0},
                                    {u"FOST_POT"_s, FieldType::Currency, 0},
                                    {u"FOST_DDUG"_s, FieldType::Currency, 0},
                                    {u"FOST_DPOT"_s, FieldType::Currency, 0},
                                    {u"SLOG_SEL"_s, FieldType::SmallInt, 0},
                                    // The rest of the ledger's work recordset, left empty.
                                    {u"AUTOID"_s, FieldType::Integer, 0},
                                    {u"FOST_RTV"_s, FieldType::Text, 20},
                                    {u"FOST_DVAL"_s, FieldType::Text, 3},
                                    {u"FOST_DTEC"_s, FieldType::Single, 0},
                                    {u"FOST_IRAC"_s, FieldType::Currency, 0},
                                    {u"FOST_IPLA"_s, FieldType::Currency, 0},
                                    {u"FOST_DPLA"_s, FieldType::Date, 0},
                                    {u"FOST_DIRAC"_s, FieldType::Currency, 0},
                                    {u"FOST_DIPLA"_s, FieldType::Currency, 0},
                                    {u"FOST_PDV"_s, FieldType::Text, 1},
                                    {u"FOST_PRE"_s, FieldType::Single, 0},
                                    {u"FOST_USR"_s, FieldType::Text, 20},
                                    {u"FOST_NAP"_s, FieldType::Text, 25}},
                                   full);
}

// Three items, read in an order other than by date.
std::unique_ptr<Recordset> threeItems()
{
    // The values are picked so that each test can tell the rows apart. R-3 has the empty date
    // 30.12.1899, a negative debit and an apostrophe in its text; R-2 has both a debit and a
    // credit; "pla" occurs in the texts of R-1 and R-2 but not in that of R-3. The kinds 1, 3 and
    // 4 decide whether a correction is allowed.
    return openItems({
        {u"R-3"_s, day(2024, 3, 1), day(1899, 12, 30), money("-5"), money("0"), 1, u"a'b test"_s,
         day(2024, 3, 1), 0},
        {u"R-1"_s, day(2024, 1, 10), day(2024, 2, 10), money("100"), money("0"), 3, u"uplata"_s,
         day(2024, 1, 10), 0},
        {u"R-2"_s, day(2024, 2, 5), day(2024, 3, 5), money("7"), money("40"), 4, u"plaćeno"_s,
         day(2024, 2, 5), 0},
    });
}

// Reads the rows as the recordset now presents them, so the result shows the sort order and the
// filter in force at once. Rows are addressed by number, with no move of the current record asked
// for.
QStringList columnValues(const Recordset &rs, const QString &field)
{
    QStringList values;
    for (int row = 0; row < rs.viewRowCount(); ++row)
        values << rs.valueAt(row, rs.fieldIndex(field)).toString();
    return values;
}

// Rows count from 0 in the order on show, so the same index means another record after a sort.
QModelIndex cellIndex(const DataGrid &grid, int row, int column)
{
    return grid.view()->model()->index(row, column);
}

// The window must be on screen before this is called, as the sections need their real positions.
// The point lies four pixels inside the section, because a press right on a border can be taken as
// the start of a resize.
void clickHeading(DataGrid &grid, int column)
{
    QHeaderView *header = grid.view()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 4, 4));
}

// Gives the first column with exactly this caption, or -1. The tests look columns up by caption so
// that most of them don't depend on the layout's order.
int columnOf(const DataGrid &grid, const QString &caption)
{
    for (int i = 0; i < grid.columnCount(); ++i)
        if (grid.column(i).caption == caption)
            return i;
    return -1;
}

// A cash-slip editor's fields: the invoice number, the purpose, the amount; the invoice field
// counts the Enter presses that reach it.
class SlipForm : public QDialog
{
public:
    SlipForm()
    {
        // The layout and the fields have this dialog as parent, which deletes them, so the plain
        // pointers below stay valid for as long as the form does.
        auto *box = new QVBoxLayout(this);
        invoice = new QLineEdit(this);
        // The object names are what a field map refers to; the variable names play no part in a
        // pick.
        invoice->setObjectName(u"tdbt_pfbl_rac"_s);
        purpose = new QLineEdit(this);
        purpose->setObjectName(u"cbox_pfbl_za"_s);
        amount = new zorvu::common::NumberInput(this);
        amount->setObjectName(u"tdbn_pfbl_izn"_s);
        // Both members share one object name and differ by control index alone, as elements of a
        // control array do. The pick test uses them to show that the name decides and the index
        // does not.
        for (int i = 0; i < 2; ++i) {
            auto *member = new QLineEdit(this);
            member->setObjectName(u"txt_arr"_s);
            zorvu::common::setControlIndex(member, i);
            members << member;
        }
        for (QWidget *w : {static_cast<QWidget *>(invoice), static_cast<QWidget *>(purpose),
                           static_cast<QWidget *>(amount), static_cast<QWidget *>(members[0]),
                           static_cast<QWidget *>(members[1])})
            box->addWidget(w);
        // The form watches its own field, so a key press is seen before the line edit handles it.
        invoice->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Any key press on the invoice field is counted, whichever key it is. The event is then
        // passed on, so counting does not change how the field behaves.
        if (watched == invoice && event->type() == QEvent::KeyPress)
            ++keys;
        return QDialog::eventFilter(watched, event);
    }

    QLineEdit *invoice = nullptr;
    QLineEdit *purpose = nullptr;
    zorvu::common::NumberInput *amount = nullptr;
    QList<QLineEdit *> members;
    // Expected to stay 0 after a pick: the Enter that closes the picker must not be delivered
    // again to the field that gets the focus back.
    int keys = 0;
};

// The framework builds a new fixture for each test, so the list of prompts starts afresh and a
// test can compare it as a whole.
class TransactionPickerTest : public ::testing::Test
{
protected:
    zorvu::test::TestServices services;
};

} // namespace

// ---- layouts

TEST(TransactionLayouts, tables_load_without_a_fault)
{
    // The problems are joined into the failure text, so a broken table entry can be read straight
    // from the test output.
    EXPECT_TRUE(TransactionLayoutRegistry::instance().problems().isEmpty())
        << TransactionLayoutRegistry::instance().problems().join(u'\n').toStdString();
}

TEST(TransactionLayouts, each_list_code_gives_its_caption_columns_and_first_sort)
{
    struct Case
    {
        QString code;
        QString caption;
        qsizetype columns;
        QString first;
        QString last;
        QString firstSort; // empty: no sort choice
    };
    // The last two cases cover codes without a layout. Lower-case "fostxxxx" is one of them, which
    // pins the lookup as sensitive to letter case.
    const Case cases[] = {
        {u"FOSTXXXX"_s, u"Otvorene stavke"_s, 15, u"RAČUN"_s, u"Sel."_s, u"DATUM"_s},
        {u"PFBLXXXX2"_s, u"Isplatnice"_s, 5, u"BLAGAJNA"_s, u"IZNOS"_s, u"BLAGAJNA"_s},
        {u"JOPPDZOBRXXXX"_s, u"JOPPD obrasci"_s, 6, u"BROJ"_s, u"NAPOMENA"_s, u"BROJ"_s},
        {u"fostxxxx"_s, u"Transakcije"_s, 2, QString(), QString(), QString()},
        {u"NEPOZNATO"_s, u"Transakcije"_s, 2, QString(), QString(), QString()},
    };
    // Stands for the two columns a grid has before a layout is applied. An unknown code must hand
    // them back untouched, hence two columns with empty captions in the expected values.
    const QList<PickerColumn> starting{PickerColumn{}, PickerColumn{}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        const TransactionGridPlan plan = planTransactionGrid(
            TransactionLayoutRegistry::instance().forListCode(c.code), starting);
        EXPECT_EQ(plan.caption, c.caption);
        ASSERT_EQ(plan.columns.size(), c.columns);
        EXPECT_EQ(plan.columns.first().caption, c.first);
        EXPECT_EQ(plan.columns.last().caption, c.last);
        if (c.firstSort.isEmpty()) {
            // Without a layout there is nothing to sort by, and -1 says so; code that uses
            // firstSort as an index has to test for it first.
            EXPECT_TRUE(plan.sortChoices.isEmpty());
            EXPECT_EQ(plan.firstSort, -1);
        } else {
            EXPECT_EQ(plan.sortChoices.size(), c.columns);
            // Fatal on purpose: with a negative index the at() on the next line would go out of
            // bounds.
            ASSERT_GE(plan.firstSort, 0);
            EXPECT_EQ(plan.sortChoices.at(plan.firstSort), c.firstSort);
        }
    }
    // Only the row mark of the open items may be changed; amounts carry the red rule.
    const TransactionLayout *items =
        TransactionLayoutRegistry::instance().forListCode(u"FOSTXXXX"_s);
    // The lookup gives a pointer, and the loop below goes through it, so the test has to stop here
    // when there is no layout.
    ASSERT_TRUE(items);
    QStringList editable, red;
    for (const TransactionColumn &entry : items->columns) {
        const PickerColumn &c = entry.column;
        if (!c.readOnly)
            editable << c.field;
        if (c.negativeRed)
            red << c.field;
    }
    // Both lists are compared in column order, so moving a column within the layout can fail this
    // check as well as changing its flags.
    EXPECT_EQ(editable, QStringList{u"SLOG_SEL"_s});
    EXPECT_EQ(red, (QStringList{u"FOST_DUG"_s, u"FOST_POT"_s, u"FOST_DDUG"_s, u"FOST_DPOT"_s}));
}

TEST(TransactionLayouts, the_table_lists_show_fields_of_their_tables)
{
    struct List
    {
        QString code;
        QString base;
        QStringList joined; // fields the caller brings from another table
    };
    // Several codes may share one table, as PFBLXXXX1 and PFBLXXXX2 do. The base name carries no
    // year; the tables themselves do, as in PFBL2024. DZAP_PRE is not a field of PNAL and passes
    // because the list's query has to supply it.
    const List lists[] = {{u"PFBLXXXX2"_s, u"PFBL"_s, {}},
                          {u"PFBLXXXX1"_s, u"PFBL"_s, {}},
                          {u"JOPPDZOBRXXXX"_s, u"JOPPDZOBR"_s, {}},
                          {u"FZGPXXXX"_s, u"FZGP"_s, {}},
                          {u"FPGPXXXXVPR4"_s, u"FPGP"_s, {}},
                          {u"DPNP"_s, u"DPNP"_s, {}},
                          {u"PNALXXXX"_s, u"PNAL"_s, {u"DZAP_PRE"_s}},
                          {u"TRANDART"_s, u"DART"_s, {}}};
    for (const auto &[code, base, joined] : lists) {
        const TransactionLayout *layout = TransactionLayoutRegistry::instance().forListCode(code);
        ASSERT_TRUE(layout) << code.toStdString();
        // Stays null when no definition has the base name, which the assertion after the loop
        // turns into a failure naming that base.
        const zorvu::schema::TableDefinition *table = nullptr;
        for (const auto &definition : zorvu::schema::TableRegistry::instance().definitions())
            if (definition.baseName == base)
                table = &definition;
        ASSERT_TRUE(table) << base.toStdString();
        for (const TransactionColumn &entry : layout->columns) {
            const QString &field = entry.column.field;
            // A misspelt field in a layout would otherwise surface as a column without data. The
            // message gives the list code and the field, so the wrong entry can be found at once.
            EXPECT_TRUE(
                joined.contains(field) ||
                std::any_of(table->fields.begin(), table->fields.end(),
                            [&field](const auto &f) { return field == QLatin1StringView(f.name); }))
                << code.toStdString() << ": " << field.toStdString();
        }
    }
}

TEST(TransactionLayouts, the_window_spans_a_wide_screen_and_stays_right_on_a_narrow_one)
{
    // The height is the screen's less 120: 16200 gives 16080 here, and 7200 gives 7080 below.
    const TransactionWindowRect wide = placeTransactionPicker(28800, 16200);
    EXPECT_EQ(wide.left, 0);
    EXPECT_EQ(wide.top, 0);
    EXPECT_EQ(wide.width, 28800);
    EXPECT_EQ(wide.height, 16080);
    const TransactionWindowRect narrow = placeTransactionPicker(9000, 7200);
    EXPECT_EQ(narrow.width, 9600);
    // On a screen of 9000 the width stays at 9600, so the left edge falls at -840 and the right
    // edge at 8760, which is 240 short of the screen's edge. The part that doesn't fit is lost on
    // the left.
    EXPECT_EQ(narrow.left, 9000 - 9600 - 240);
    EXPECT_EQ(narrow.height, 7080);
}

// ---- the open items in the picker

TEST_F(TransactionPickerTest, open_items_open_sorted_by_date_with_empty_due_dates_and_red_debts)
{
    // The recordset is declared before the picker so that it is destroyed after it; the picker
    // refers to it and does not own it.
    auto rs = threeItems();
    sy_brtra picker(u"FOSTXXXX"_s, *rs, nullptr, {});
    EXPECT_EQ(picker.windowTitle(), u"Otvorene stavke"_s);
    const DataGrid &grid = *picker.grid();
    ASSERT_EQ(grid.columnCount(), 15);
    EXPECT_EQ(grid.column(14).caption, u"Sel."_s);
    EXPECT_EQ(picker.sortChoice()->count(), 15);
    EXPECT_EQ(picker.sortChoice()->currentText(), u"DATUM"_s);
    // The sort is set on the caller's recordset itself, so the order remains visible from outside
    // the picker.
    EXPECT_EQ(rs->sort(), u"FOST_DVO ASC"_s);
    EXPECT_EQ(columnValues(*rs, u"FOST_RAC"_s), (QStringList{u"R-1"_s, u"R-2"_s, u"R-3"_s}));
    // Column 1 is DATUM, the sorted one, and the picture in its heading marks it.
    EXPECT_FALSE(grid.column(1).headingPicture.isNull());

    const int due = columnOf(grid, u"VALUTA"_s);
    const int debt = columnOf(grid, u"DUGUJE"_s);
    // After the sort by date, row 2 is R-3, whose due date is the day that stands for "no date";
    // it must show as blank instead of as a real date.
    EXPECT_EQ(cellIndex(grid, 2, due).data().toString(), QString()); // 30.12.1899
    EXPECT_EQ(cellIndex(grid, 0, due).data().toString(), u"10.02.2024"_s);
    EXPECT_EQ(cellIndex(grid, 2, debt).data().toString(), u"-5,00"_s);
    EXPECT_EQ(cellIndex(grid, 2, debt).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    // An amount that is not negative gives no colour at all, which reads back as an invalid
    // QColor, so the view keeps its normal text colour.
    EXPECT_FALSE(cellIndex(grid, 0, debt).data(Qt::ForegroundRole).value<QColor>().isValid());
    EXPECT_EQ(cellIndex(grid, 0, columnOf(grid, u"POTRAŽUJE"_s)).data().toString(),
              QString()); // zero is blank
}

TEST_F(TransactionPickerTest, filter_box_works_on_the_sort_choice_as_typed)
{
    auto rs = threeItems();
    sy_brtra picker(u"FOSTXXXX"_s, *rs, nullptr, {});
    // Choosing a column also sorts by it, which explains the order expected next: "plaćeno" of R-2
    // comes before "uplata" of R-1.
    picker.sortChoice()->setCurrentIndex(columnOf(*picker.grid(), u"OPIS"_s));
    // The keys arrive one by one, so the filter is rebuilt after "p", "pl" and "pla". The match
    // may lie inside the text, as "uplata" shows.
    QTest::keyClicks(picker.filterBox(), u"pla"_s);
    EXPECT_EQ(columnValues(*rs, u"FOST_RAC"_s), (QStringList{u"R-2"_s, u"R-1"_s})); // by text
    picker.filterBox()->clear();
    EXPECT_EQ(rs->recordCount(), 3);
    // An apostrophe would end a quoted text inside the criterion, so this checks that it is
    // searched for as an ordinary character and stays in the box as typed.
    QTest::keyClicks(picker.filterBox(), u"a'b"_s);
    EXPECT_EQ(picker.filterBox()->text(), u"a'b"_s);
    EXPECT_EQ(columnValues(*rs, u"FOST_RAC"_s), QStringList{u"R-3"_s});
    // Another sort choice empties the box, and with it the filter.
    picker.sortChoice()->setCurrentIndex(0);
    EXPECT_TRUE(picker.filterBox()->text().isEmpty());
    EXPECT_EQ(rs->recordCount(), 3);
    // On the date column a date not yet typed in full keeps the filter in force.
    picker.sortChoice()->setCurrentIndex(columnOf(*picker.grid(), u"DATUM"_s));
    // The sort choice just made has emptied the box, so all three rows are there while the date is
    // incomplete. The tenth character completes it and leaves R-2.
    QTest::keyClicks(picker.filterBox(), u"05.02.2024"_s);
    EXPECT_EQ(columnValues(*rs, u"FOST_RAC"_s), QStringList{u"R-2"_s});
    // The box now holds "05.02.202", which makes no criterion. R-2 alone must remain, because
    // dropping the filter would bring all three rows back.
    QTest::keyClick(picker.filterBox(), Qt::Key_Backspace);
    EXPECT_EQ(columnValues(*rs, u"FOST_RAC"_s), QStringList{u"R-2"_s});
}

TEST_F(TransactionPickerTest, the_filter_box_is_yellow_only_while_it_has_the_focus)
{
    auto rs = threeItems();
    sy_brtra picker(u"FOSTXXXX"_s, *rs, nullptr, {});
    picker.show();
    // Keyboard focus is given only within the active window, so waiting for the window merely to
    // be visible would not be enough here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    picker.filterBox()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return picker.filterBox()->hasFocus(); }));
    EXPECT_EQ(picker.filterBox()->palette().color(QPalette::Base), QColor(255, 255, 0));
    picker.grid()->view()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return picker.grid()->view()->hasFocus(); }));
    // The white is set back explicitly when the focus leaves; a missed focus-out would leave the
    // box yellow.
    EXPECT_EQ(picker.filterBox()->palette().color(QPalette::Base), QColor(255, 255, 255));
}

TEST_F(TransactionPickerTest, heading_clicks_sort_up_then_down_and_empty_the_filter_box)
{
    auto rs = threeItems();
    sy_brtra picker(u"FOSTXXXX"_s, *rs, nullptr, {});
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    DataGrid &grid = *picker.grid();
    const int debt = columnOf(grid, u"DUGUJE"_s);
    // Something has to be in the box first, or the check that a heading click empties it would
    // prove nothing.
    QTest::keyClicks(picker.filterBox(), u"1"_s);
    clickHeading(grid, debt);
    EXPECT_TRUE(picker.filterBox()->text().isEmpty());
    EXPECT_EQ(picker.sortChoice()->currentText(), u"DUGUJE"_s);
    EXPECT_EQ(rs->sort(), u"FOST_DUG ASC"_s);
    // Two pixmaps have equal cache keys when they share the same contents, so this works only
    // while columnPicture() hands out copies of one stored picture. Loading it anew on each call
    // would give another key for the same image.
    EXPECT_EQ(grid.column(debt).headingPicture.cacheKey(),
              sy_brsif::columnPicture(u"COLDOWN"_s).cacheKey());
    EXPECT_EQ(grid.column(debt).backColor, QColor(225, 225, 225));
    // The former sort column has to lose both its grey background and its picture; otherwise two
    // headings would look sorted.
    EXPECT_EQ(grid.column(1).backColor, QColor(255, 255, 255));
    EXPECT_TRUE(grid.column(1).headingPicture.isNull());
    clickHeading(grid, debt);
    EXPECT_EQ(rs->sort(), u"FOST_DUG DESC"_s);
    EXPECT_EQ(grid.column(debt).headingPicture.cacheKey(),
              sy_brsif::columnPicture(u"COLUP"_s).cacheKey());
    // The debits are 100, 7 and -5, so sorting downwards brings R-1 to the top. This shows that
    // the rows moved and not just the sort text.
    EXPECT_EQ(columnValues(*rs, u"FOST_RAC"_s).first(), u"R-1"_s);
}

TEST_F(TransactionPickerTest, only_the_row_mark_can_be_changed_and_a_tick_is_stored_as_one)
{
    auto rs = threeItems();
    sy_brtra picker(u"FOSTXXXX"_s, *rs, nullptr, {});
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    QTableView *view = picker.grid()->view();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    view->setFocus();
    // Column 14 is the row mark. Space toggles it on the current cell, so the cell has to be made
    // current before the key is sent.
    view->setCurrentIndex(cellIndex(*picker.grid(), 0, 14));
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(rs->value(u"SLOG_SEL"_s).toInt(), 1);
    // No edit may be left pending after the tick, since a later move or filter would then meet a
    // half-edited record.
    EXPECT_EQ(rs->editMode(), EditMode::None); // written at once
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(rs->value(u"SLOG_SEL"_s).toInt(), 0);
    // Typing into any other column opens no editor.
    view->setCurrentIndex(cellIndex(*picker.grid(), 0, 13));
    QTest::keyClicks(view, u"x"_s);
    EXPECT_EQ(QApplication::focusWidget(), view); // an editor would have taken the focus
    EXPECT_EQ(rs->text(u"FOST_TXT"_s), u"uplata"_s);
}

TEST_F(TransactionPickerTest, marking_all_under_a_filter_marks_the_filtered_rows_and_keeps_the_row)
{
    auto rs = threeItems();
    sy_brtra picker(u"FOSTXXXX"_s, *rs, nullptr, {});
    picker.sortChoice()->setCurrentIndex(columnOf(*picker.grid(), u"OPIS"_s));
    QTest::keyClicks(picker.filterBox(), u"pla"_s);
    // The filtered rows stand as R-2, R-1, so this makes R-1 current. Marking all has to walk over
    // the rows and come back to it, and ending on the last row would not show a failure if the
    // walk started at R-2 and stopped there.
    rs->moveLast();
    const QString current = rs->text(u"FOST_RAC"_s);
    picker.PopUpMenu1_ItemClick(u"selectall"_s);
    EXPECT_EQ(rs->text(u"FOST_RAC"_s), current);
    picker.filterBox()->clear();
    // Sets a known order directly on the recordset, so the marks below read as R-1, R-2, R-3. R-3
    // was hidden by the filter and has to keep its 0.
    rs->setSort(u"FOST_RAC ASC"_s);
    EXPECT_EQ(columnValues(*rs, u"SLOG_SEL"_s), (QStringList{u"1"_s, u"1"_s, u"0"_s}));
    // Makes R-1 current; "unselect" then clears that one mark and must leave the mark of R-2 in
    // place.
    rs->moveFirst();
    picker.PopUpMenu1_ItemClick(u"unselect"_s);
    EXPECT_EQ(columnValues(*rs, u"SLOG_SEL"_s), (QStringList{u"0"_s, u"1"_s, u"0"_s}));
    picker.PopUpMenu1_ItemClick(u"unselectall"_s);
    EXPECT_EQ(columnValues(*rs, u"SLOG_SEL"_s), (QStringList{u"0"_s, u"0"_s, u"0"_s}));
    EXPECT_TRUE(services.messages().prompts().isEmpty());
}

TEST_F(TransactionPickerTest, payment_slips_take_no_marks_and_say_nothing)
{
    // This recordset has no SLOG_SEL field, so there is nowhere to store a mark. It also lacks
    // some of the five fields the layout shows, and the picker has to open all the same.
    auto rs = zorvu::test::memoryList({{u"PFBL_X"_s, FieldType::Integer, 0},
                                       {u"PFBL_FBL"_s, FieldType::Text, 3},
                                       {u"PFBL_RBR"_s, FieldType::Integer, 0}},
                                      {{2, u"B02"_s, 7}, {2, u"B01"_s, 9}});
    sy_brtra picker(u"PFBLXXXX2"_s, *rs, nullptr, {});
    EXPECT_EQ(picker.windowTitle(), u"Isplatnice"_s);
    EXPECT_EQ(picker.sortChoice()->currentText(), u"BLAGAJNA"_s);
    EXPECT_EQ(columnValues(*rs, u"PFBL_FBL"_s), (QStringList{u"B01"_s, u"B02"_s}));
    EXPECT_EQ(picker.popupMenu()->keys().contains(u"fostxxxx_fost_rac_edit"_s), false);
    // Taken before the four menu actions, because an action that cannot mark must not move the
    // current record either.
    const int current = rs->absolutePosition();
    for (const QString &key : {u"select"_s, u"selectall"_s, u"unselect"_s, u"unselectall"_s})
        picker.PopUpMenu1_ItemClick(key);
    EXPECT_EQ(rs->editMode(), EditMode::None);
    EXPECT_EQ(rs->absolutePosition(), current);
    EXPECT_TRUE(services.messages().prompts().isEmpty());
}

TEST_F(TransactionPickerTest, an_unknown_code_keeps_the_design_caption_and_no_sort_choice)
{
    auto rs = threeItems();
    // The layouts are keyed by a pattern such as FZGPXXXX, so a table name with a real year finds
    // none.
    sy_brtra picker(u"FZGP2024"_s, *rs, nullptr, {});
    EXPECT_EQ(picker.windowTitle(), u"Transakcije"_s);
    EXPECT_EQ(picker.grid()->columnCount(), 2);
    EXPECT_EQ(picker.sortChoice()->count(), 0);
    // With no sort choice there is no field to filter on, so typing must leave all three rows in
    // view.
    QTest::keyClicks(picker.filterBox(), u"R-1"_s);
    EXPECT_EQ(rs->recordCount(), 3);
    EXPECT_FALSE(picker.popupMenu()->keys().contains(u"fostxxxx_fost_rac_edit"_s));
}

TEST_F(TransactionPickerTest, toolbar_moves_stop_at_either_end)
{
    auto rs = threeItems();
    sy_brtra picker(u"FOSTXXXX"_s, *rs, nullptr, {});
    const QStringList keys = {u"IDOK"_s,       u"IDCANCEL"_s, u"IDFIND"_s, u"IDFIRST"_s,
                              u"IDPREVIOUS"_s, u"IDNEXT"_s,   u"IDLAST"_s, u"IDHELP"_s};
    for (const QString &key : keys)
        EXPECT_TRUE(picker.toolAction(key)) << key.toStdString();
    picker.toolAction(u"IDFIRST"_s)->trigger();
    // The step back from the first record has to stay on it and not move before the start, where
    // there would be no current record. Positions count from 1, so the expected value is 1.
    picker.toolAction(u"IDPREVIOUS"_s)->trigger();
    EXPECT_EQ(rs->absolutePosition(), 1);
    picker.toolAction(u"IDLAST"_s)->trigger();
    // The same rule at the other end: a step past the third record stays at 3, and the following
    // step back gives 2.
    picker.toolAction(u"IDNEXT"_s)->trigger();
    EXPECT_EQ(rs->absolutePosition(), 3);
    picker.toolAction(u"IDPREVIOUS"_s)->trigger();
    EXPECT_EQ(rs->absolutePosition(), 2);
}

// ---- picking

TEST_F(TransactionPickerTest, a_pick_fills_the_exactly_named_controls_and_sends_nothing)
{
    struct Case
    {
        const char *name;
        int slipKind;
        QString amount;
    };
    // The amount is the debit on a receipt and the credit on any other slip.
    const Case cases[] = {
        {"receipt", 1, u"7"_s}, {"payment slip", 2, u"40"_s}, {"opening balance", 3, u"40"_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new recordset and a new form for each slip kind, so no filled field or changed sort
        // carries over.
        auto rs = threeItems();
        SlipForm caller;
        caller.show();
        // The invoice field has the focus when the picker opens and gets it back afterwards, which
        // makes it the place where a stray Enter would show up in the key count.
        caller.invoice->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&caller));
        // The cash-slip editor's map, then the control array under its own name and, last, in
        // other letters: were letter case ignored, that last element would win.
        FieldMap map = openItemsFieldMap(c.slipKind);
        map << FieldMapEntry{u"txt_arr"_s, u"FOST_TXT"_s, 0}
            << FieldMapEntry{u"TXT_ARR"_s, u"FOST_RAC"_s};
        // Has to exist before LookUpTra is called, since that call does not return until the
        // picker has closed.
        ModalDriver driver(u"sy_brtra"_s, [](QWidget *window) {
            auto *picker = static_cast<sy_brtra *>(window);
            picker->toolAction(u"IDFIRST"_s)->trigger();
            picker->toolAction(u"IDNEXT"_s)->trigger(); // R-2, debit 7, credit 40
            QTest::keyClick(picker->grid()->view(), Qt::Key_Return);
        });
        sy_brtra::LookUpTra(u"FOSTXXXX"_s, *rs, &caller, map);
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(caller.invoice->text(), u"R-2"_s);
        EXPECT_EQ(caller.purpose->text(), u"plaćeno"_s);
        // The value is optional, and the next line dereferences it.
        ASSERT_TRUE(caller.amount->value());
        // Normalising drops trailing zeros, so the comparison is with "7" and does not depend on
        // how many decimals the amount carries.
        EXPECT_EQ(caller.amount->value()->normalized().toString(), c.amount);
        // A name in other letters fills nothing; an index is not looked at.
        EXPECT_EQ(caller.members.at(0)->text(), u"plaćeno"_s);
        EXPECT_EQ(caller.members.at(1)->text(), u"plaćeno"_s);
        // Gives events still in the queue time to arrive; checking the count at once could miss a
        // key delivered late.
        QTest::qWait(50);
        EXPECT_EQ(caller.keys, 0);
    }
}

TEST_F(TransactionPickerTest, a_pick_on_an_empty_filter_closes_without_filling)
{
    auto rs = threeItems();
    SlipForm caller;
    caller.invoice->setText(u"staro"_s);
    ModalDriver driver(u"sy_brtra"_s, [](QWidget *window) {
        auto *picker = static_cast<sy_brtra *>(window);
        // The picker opens on the date column, where "nema" would make no filter. On the first
        // column, the invoice number, the same text leaves no rows.
        picker->sortChoice()->setCurrentIndex(0);
        QTest::keyClicks(picker->filterBox(), u"nema"_s);
        // OK with no current record must close the picker and write nothing; the old text in the
        // invoice field proves that it wasn't replaced by an empty one.
        picker->toolAction(u"IDOK"_s)->trigger();
    });
    sy_brtra::LookUpTra(u"FOSTXXXX"_s, *rs, &caller, {{u"tdbt_pfbl_rac"_s, u"FOST_RAC"_s}});
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(caller.invoice->text(), u"staro"_s);
}

TEST_F(TransactionPickerTest, correction_is_refused_for_items_that_are_not_payments)
{
    auto rs = threeItems(); // sorted by date: R-1 (3), R-2 (4), R-3 (1)
    sy_brtra picker(u"FOSTXXXX"_s, *rs, nullptr, {});
    // Goes to R-3, whose kind is 1, while a correction takes kinds 3 and 4. No driver is set up,
    // because the refusal has to come before the dialog opens.
    rs->moveLast();
    picker.PopUpMenu1_ItemClick(u"fostxxxx_fost_rac_edit"_s);
    EXPECT_EQ(services.messages().prompts(),
              QStringList{u"Ispravak broja računa dozvoljen samo za stavke plaćanja (VP=3 ili "
                          "VP=4)!"_s});
    EXPECT_EQ(rs->text(u"FOST_RAC"_s), u"R-3"_s);
}

TEST_F(TransactionPickerTest,
       the_right_button_opens_the_menu_and_only_open_items_offer_the_correction)
{
    // An empty string stands for a separator, both in the keys and in the action texts, so the
    // comparison fixes the grouping of the menu as well as its items.
    const QStringList marks = {u"select"_s, u"unselect"_s, QString(), u"selectall"_s,
                               u"unselectall"_s};
    const QStringList texts = {u"&Označi odabrani slog"_s, u"&Odznači odabrani slog"_s, QString(),
                               u"&Označi sve slogove"_s, u"&Odznači sve slogove"_s};
    auto rs = threeItems();
    sy_brtra picker(u"FOSTXXXX"_s, *rs, nullptr, {});
    EXPECT_EQ(picker.popupMenu()->keys(),
              (marks + QStringList{QString(), u"fostxxxx_fost_rac_edit"_s}));
    QStringList shown;
    for (const QAction *action : picker.popupMenu()->menu()->actions())
        shown << action->text();
    EXPECT_EQ(shown, (texts + QStringList{QString(), u"&Ispravi broj računa"_s}));
    for (const QString &code : {u"PFBLXXXX2"_s, u"JOPPDZOBRXXXX"_s, u"NEPOZNATO"_s}) {
        // This picker works on the same recordset as the first one and is gone at the end of each
        // round, before the first picker is shown.
        sy_brtra other(code, *rs, nullptr, {});
        EXPECT_EQ(other.popupMenu()->keys(), marks) << code.toStdString();
    }

    // A right-button click on the grid opens the menu; its item marks the current row.
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    QTableView *view = picker.grid()->view();
    // The menu runs its own event loop inside the mouse click below, so the driver must be waiting
    // before the click is sent.
    ModalDriver menu(u"PopUpMenu1"_s, [](QWidget *window) {
        auto *popup = qobject_cast<QMenu *>(window);
        ASSERT_TRUE(popup);
        popup->setActiveAction(popup->actions().at(0));
        QTest::keyClick(popup, Qt::Key_Return);
    });
    QTest::mouseClick(view->viewport(), Qt::RightButton, {},
                      view->visualRect(cellIndex(*picker.grid(), 1, 0)).center());
    EXPECT_TRUE(menu.done());
    // The marked record is read from the recordset instead of being assumed, and before the new
    // sort is set. The check thus holds for whichever row the click leaves current.
    const QString current = rs->text(u"FOST_RAC"_s);
    rs->setSort(u"FOST_RAC ASC"_s);
    QStringList expected = {u"0"_s, u"0"_s, u"0"_s};
    // The digit after "R-" gives the position in the order by number: "R-2" gives 2, less 1 is
    // index 1, so the middle value is expected to be 1.
    expected[current.mid(2).toInt() - 1] = u"1"_s;
    EXPECT_EQ(columnValues(*rs, u"SLOG_SEL"_s), expected);
}

TEST_F(TransactionPickerTest,
       enter_picks_and_esc_closes_wherever_the_focus_is_unless_a_modifier_is_held)
{
    // Picked means closed with the caller filled, Closed means closed with nothing written, and
    // Open means that the key had no effect on the window.
    enum class Outcome { Picked, Closed, Open };
    enum class Focus { Grid, Filter, Sort };
    struct Case
    {
        Focus focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Outcome outcome;
        bool pressOnly = false; // the key is pressed and not yet released
    };
    // Enter on the number pad arrives with KeypadModifier set. That flag tells where the key is
    // and must not count as a held modifier, so the third case still picks; Shift, Ctrl and Alt
    // block the key.
    const Case cases[] = {
        {Focus::Grid, Qt::Key_Return, {}, Outcome::Picked},
        {Focus::Filter, Qt::Key_Return, {}, Outcome::Picked},
        {Focus::Sort, Qt::Key_Enter, Qt::KeypadModifier, Outcome::Picked},
        {Focus::Grid, Qt::Key_Escape, {}, Outcome::Closed},
        {Focus::Filter, Qt::Key_Escape, {}, Outcome::Closed},
        {Focus::Sort, Qt::Key_Escape, {}, Outcome::Closed},
        {Focus::Grid, Qt::Key_Return, Qt::ShiftModifier, Outcome::Open},
        {Focus::Filter, Qt::Key_Return, Qt::ControlModifier, Outcome::Open},
        {Focus::Sort, Qt::Key_Return, Qt::AltModifier, Outcome::Open},
        {Focus::Filter, Qt::Key_Escape, Qt::ShiftModifier, Outcome::Open},
        {Focus::Grid, Qt::Key_Escape, Qt::ControlModifier, Outcome::Open},
        {Focus::Filter, Qt::Key_F3, {}, Outcome::Open},
        // Esc acts on its release only, and the picker has no OK and Cancel keys.
        {Focus::Grid, Qt::Key_Escape, {}, Outcome::Open, true},
        {Focus::Filter, Qt::Key_Escape, {}, Outcome::Open, true},
        {Focus::Grid, Qt::Key_F2, Qt::ShiftModifier, Outcome::Open},
        {Focus::Filter, Qt::Key_F10, Qt::ShiftModifier, Outcome::Open},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "focus " << int(c.focus) << ", key " << c.key << ", modifiers "
                     << c.modifiers.toInt() << (c.pressOnly ? ", pressed only" : ""));
        auto rs = threeItems();
        SlipForm caller;
        // The picker is built directly and shown without LookUpTra, so no modal loop runs and the
        // loop can test visibility after each key.
        sy_brtra picker(u"FOSTXXXX"_s, *rs, &caller, {{u"tdbt_pfbl_rac"_s, u"FOST_RAC"_s}});
        picker.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
        QWidget *target = c.focus == Focus::Grid     ? picker.grid()->view()
                          : c.focus == Focus::Filter ? static_cast<QWidget *>(picker.filterBox())
                                                     : picker.sortChoice();
        target->setFocus();
        ASSERT_TRUE(waitUntil([target] { return target->hasFocus(); }));
        // Remembers the current row before the key is sent, because a pick has to write exactly
        // this number into the caller.
        const QString current = rs->text(u"FOST_RAC"_s);
        ASSERT_FALSE(current.isEmpty());
        // Leaving out the release separates Esc, which must wait for it, from a key that acts as
        // soon as it goes down.
        if (c.pressOnly)
            QTest::keyPress(target, c.key, c.modifiers);
        else
            QTest::keyClick(target, c.key, c.modifiers);
        // Lets work queued by the key run, so that a delayed close or a delayed fill is seen by
        // the checks below.
        QApplication::processEvents();
        EXPECT_EQ(picker.isVisible(), c.outcome == Outcome::Open);
        EXPECT_EQ(picker.picked(), c.outcome == Outcome::Picked);
        EXPECT_EQ(caller.invoice->text(), c.outcome == Outcome::Picked ? current : QString());
    }
}

TEST_F(TransactionPickerTest,
       find_stops_on_a_match_asks_again_on_none_and_starts_afresh_after_cancel)
{
    auto rs = threeItems(); // by date: R-1 "uplata", R-2 "plaćeno", R-3 "a'b test"
    sy_brtra picker(u"FOSTXXXX"_s, *rs, nullptr, {});
    picker.show();
    const int text = columnOf(*picker.grid(), u"OPIS"_s);
    // Fills in the find dialog and presses OK. It must run inside a driver, with the dialog on
    // show, and it relies on the lists already holding their entries.
    const auto choose = [text](QWidget *dialog, const QString &value) {
        dialog->findChild<QListWidget *>(u"lstFields"_s)->setCurrentRow(text);
        auto *operators = dialog->findChild<QListWidget *>(u"lstOperators"_s);
        operators->setCurrentItem(operators->findItems(u"LIKE"_s, Qt::MatchExactly).first());
        dialog->findChild<QLineEdit *>(u"txtExpression"_s)->setText(value);
        // The direction buttons share one object name and are told apart by control index, so all
        // of them are fetched and the one for First is clicked.
        for (QRadioButton *option : dialog->findChildren<QRadioButton *>(u"optFindType"_s))
            if (zorvu::common::controlIndex(option) == FindDirection::First)
                option->click();
        dialog->findChild<QPushButton *>(u"cmdURedu"_s)->click();
    };
    // A guarded pointer becomes null when the dialog is destroyed. This lets the test tell a
    // hidden dialog, kept with its choices, from one that was really unloaded.
    QPointer<QWidget> firstDialog;
    ModalDriver found(u"sy_find"_s, [&](QWidget *dialog) {
        firstDialog = dialog;
        EXPECT_EQ(dialog->findChild<QListWidget *>(u"lstFields"_s)->count(), 15);
        EXPECT_EQ(dialog->findChild<QListWidget *>(u"lstFields"_s)->currentRow(), 0);
        // "plać" occurs in the text of R-2 only; "uplata" has a plain "t" after "pla".
        choose(dialog, u"plać"_s);
    });
    picker.toolAction(u"IDFIND"_s)->trigger();
    ASSERT_TRUE(found.done());
    EXPECT_EQ(rs->text(u"FOST_RAC"_s), u"R-2"_s);

    // Nothing matches: the dialog comes again over the row the find started on; Cancel there
    // leaves that row and unloads the dialog.
    std::unique_ptr<ModalDriver> again;
    ModalDriver none(u"sy_find"_s, [&](QWidget *dialog) {
        EXPECT_EQ(dialog, firstDialog.data()); // only hidden after OK, choices kept
        EXPECT_EQ(dialog->findChild<QListWidget *>(u"lstFields"_s)->currentRow(), text);
        // Created before OK is pressed, so that it is ready when the failed search brings the
        // dialog back.
        again = std::make_unique<ModalDriver>(u"sy_find"_s, [&](QWidget *shownAgain) {
            EXPECT_EQ(rs->text(u"FOST_RAC"_s), u"R-2"_s);
            shownAgain->findChild<QPushButton *>(u"cmdOdustani"_s)->click();
        });
        choose(dialog, u"nema"_s);
    });
    picker.toolAction(u"IDFIND"_s)->trigger();
    EXPECT_TRUE(none.done());
    ASSERT_TRUE(again && again->done());
    EXPECT_EQ(rs->text(u"FOST_RAC"_s), u"R-2"_s);
    // After OK the pointer was still set; after Cancel it has to be null, as the dialog is
    // destroyed and its choices go with it.
    EXPECT_TRUE(firstDialog.isNull());

    ModalDriver afresh(u"sy_find"_s, [](QWidget *dialog) {
        EXPECT_EQ(dialog->findChild<QListWidget *>(u"lstFields"_s)->count(), 15);
        // Row 0 instead of the OPIS row chosen earlier shows that a new dialog was made.
        EXPECT_EQ(dialog->findChild<QListWidget *>(u"lstFields"_s)->currentRow(), 0);
        dialog->findChild<QPushButton *>(u"cmdOdustani"_s)->click();
    });
    picker.toolAction(u"IDFIND"_s)->trigger();
    EXPECT_TRUE(afresh.done());
}

TEST(TransactionRules, a_number_column_filters_only_on_a_number_typed_in_full)
{
    auto rs = zorvu::test::memoryList({{u"FOST_DUG"_s, FieldType::Currency, 0}},
                                      {{money("12")}, {money("1.5")}, {money("7")}, {money("1")}});
    struct Case
    {
        QString typed;
        int rows; // -1: no filter can be made, the one in force stays
    };
    // Comma and point both serve as the decimal sign, and spaces around the number are ignored.
    // "-7" is a complete number that matches no row, so it gives a filter with 0 rows, while "1,"
    // and "-" are unfinished and give none. "12" must not find the row with 1, as the amounts are
    // compared whole.
    const Case cases[] = {{u"12"_s, 1}, {u" 7 "_s, 1},    {u"1,5"_s, 1},       {u"1.5"_s, 1},
                          {u"-7"_s, 0}, {u"12abc"_s, -1}, {u"1.2.2024"_s, -1}, {u"1,"_s, -1},
                          {u"-"_s, -1}, {u"abc"_s, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const std::optional<QString> criterion = filterBoxCriterion(*rs, u"FOST_DUG"_s, c.typed);
        // Fatal, so that a criterion made for a refused text, or none for a good one, stops the
        // test before the filter is applied.
        ASSERT_EQ(criterion.has_value(), c.rows >= 0);
        if (!criterion)
            continue;
        ASSERT_TRUE(rs->setFilter(*criterion)) << criterion->toStdString();
        EXPECT_EQ(rs->recordCount(), c.rows);
        // Takes the filter off again, so that the next text is tried against all four rows.
        ASSERT_TRUE(rs->setFilter(QString()));
    }
    EXPECT_FALSE(filterFailureEmptiesBox(*rs, u"FOST_DUG"_s));
}

// ---- the date filter and the correction on both engines

class TransactionTables : public zorvu::test::SchemaTableTest
{
protected:
    void SetUp() override
    {
        // The base class prepares the test first; its services are used right after it.
        SchemaTableTest::SetUp();
        // A skip or a fatal failure inside the base SetUp returns from that function alone, so it
        // has to be asked for here, or the code below would go on with a test that is already
        // over.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &app = services().services();
        app.CompanyDatabase = std::make_unique<SyLibClsDataBase>();
        // A separate connection to the data, so that a test can read from outside the connection
        // under test. The marks test depends on this to see committed rows alone.
        ASSERT_TRUE(openSecondConnection(*app.CompanyDatabase));
    }

    // Runs the correction dialog from the picker on the first item, typing `number`.
    void correct(Recordset &items, const QString &number)
    {
        // The picker lives only as long as this call, while the recordset belongs to the caller,
        // who can check the item's number afterwards.
        sy_brtra picker(u"FOSTXXXX"_s, items, nullptr, {});
        items.moveFirst();
        // The number is captured by value. An empty one takes the second path, where the dialog
        // refuses it and has to be closed by Cancel.
        ModalDriver driver(u"sy_brtraedit"_s, [number](QWidget *window) {
            auto *dialog = static_cast<sy_brtraedit *>(window);
            auto *input = dialog->findChild<QLineEdit *>(u"tdbt_work_rac"_s);
            // The dialog opens with the item's present number filled in, so pressing OK at once
            // means an unchanged number.
            EXPECT_EQ(input->text(), u"R-1"_s);
            input->setText(number);
            auto *ok = dialog->findChild<QPushButton *>(u"cmdb_uredu"_s);
            // A simulated click does not move the focus. Setting it on the button first makes sure
            // that the later check sees the focus really return to the input.
            ok->setFocus();
            ok->click();
            if (!number.isEmpty()) {
                EXPECT_FALSE(dialog->isVisible());
                return;
            }
            // No number: the dialog stays, with the focus back in the input.
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(waitUntil([input] { return input->hasFocus(); }));
            // The dialog is modal, so without this the menu call below would never return.
            dialog->findChild<QPushButton *>(u"cmdb_odustani"_s)->click();
        });
        picker.PopUpMenu1_ItemClick(u"fostxxxx_fost_rac_edit"_s);
        EXPECT_TRUE(driver.done());
    }

    // Two ledger lines that both match the item, and one on another account.
    void ledgerLines()
    {
        // The table's year follows from the item's date: 30.12.2023 leads to FPGP2023. The values
        // inserted below repeat the keys of the item, except for the account 1201 in the third
        // line.
        ASSERT_TRUE(run(u"TABLE204"_s)); // FPGP2023
        for (const char *account : {"1200", "1200", "1201"})
            ASSERT_TRUE(
                tryExec(u"INSERT INTO FPGP2023 (FPGP_ISP, FPGP_RBR, FPGP_POZ, FPGP_DAT, "
                        "FPGP_VPR, FPGP_KON, FPGP_ANS, FPGP_RAC) VALUES ('TEM', 5, 2, "
                        "'2023-12-30', 3, '%1', 'P1', 'R-1')"_s.arg(QLatin1StringView(account))));
    }

    std::unique_ptr<Recordset> item(int kind)
    {
        // The kind is left to the caller because corrections depend on it; both 3 and 4 are used.
        // The date puts the item in 2023, the year of the ledger table.
        return openItems({{u"R-1"_s, day(2023, 12, 30), day(1899, 12, 30), money("0"), money("100"),
                           kind, u"uplata"_s, day(2023, 12, 30), 0}});
    }

    QStringList ledgerNumbers()
    {
        // Each row comes back as text joined by a bar, such as "1200|R-1". Sorting on both fields
        // fixes the order of the two lines on account 1200, which differ at most in their number.
        return statementRows(
            db(), u"SELECT FPGP_KON, FPGP_RAC FROM FPGP2023 ORDER BY FPGP_KON, FPGP_RAC"_s);
    }
};

TEST_P(TransactionTables, a_date_filters_the_slips_of_that_day)
{
    ASSERT_TRUE(run(u"TABLE221"_s)); // PFBL2024
    const QString insert = u"INSERT INTO PFBL2024 (PFBL_X, PFBL_FBL, PFBL_RBR, PFBL_DAT, PFBL_VUI, "
                           "PFBL_KON, PFBL_TKO) VALUES (2, 'B01', %1, '%2', 'ISP', '1020', 'x')"_s;
    // Slips 1 and 3 share a day and slip 2 falls on the next, so the filter has to let two rows
    // through and hold one back.
    ASSERT_TRUE(tryExec(insert.arg(1).arg(u"2024-01-15"_s)));
    ASSERT_TRUE(tryExec(insert.arg(2).arg(u"2024-01-16"_s)));
    ASSERT_TRUE(tryExec(insert.arg(3).arg(u"2024-01-15"_s)));
    Recordset rs;
    ASSERT_TRUE(rs.open(db(),
                        u"SELECT * FROM PFBL2024 WHERE PFBL_X = 2 ORDER BY "
                        "PFBL_FBL,PFBL_DAT,PFBL_X,PFBL_RBR"_s,
                        {}, LockType::Optimistic));
    sy_brtra picker(u"PFBLXXXX2"_s, rs, nullptr, {});
    picker.sortChoice()->setCurrentIndex(columnOf(*picker.grid(), u"DATUM"_s));
    QTest::keyClicks(picker.filterBox(), u"15.01.2024"_s);
    // The two remaining slips have the same date, so a sort by date would leave their order open;
    // the slip number settles it.
    rs.setSort(u"PFBL_RBR ASC"_s);
    EXPECT_EQ(columnValues(rs, u"PFBL_RBR"_s), (QStringList{u"1"_s, u"3"_s}));
    // No row mark on this table: the marks change nothing and say nothing.
    picker.PopUpMenu1_ItemClick(u"selectall"_s);
    EXPECT_EQ(rs.editMode(), EditMode::None);
    EXPECT_TRUE(services().messages().prompts().isEmpty());
}

TEST_P(TransactionTables, a_new_number_goes_into_the_first_ledger_line_of_the_items_year)
{
    ledgerLines();
    auto items = item(3);
    correct(*items, u"R-2"_s);
    EXPECT_TRUE(services().messages().prompts().isEmpty());
    // Two lines match the item, but exactly one may change. The other 1200 line and the 1201 line
    // keep R-1.
    EXPECT_EQ(ledgerNumbers(), (QStringList{u"1200|R-1"_s, u"1200|R-2"_s, u"1201|R-1"_s}));
    EXPECT_EQ(items->text(u"FOST_RAC"_s), u"R-2"_s);
}

TEST_P(TransactionTables, an_empty_or_unchanged_number_writes_nothing)
{
    ledgerLines();
    // Kind 4 is accepted for correction just like kind 3, so the dialog opens here as well.
    auto items = item(4);
    correct(*items, QString());
    EXPECT_EQ(services().messages().prompts(),
              QStringList{u"Novi broj računa mora biti popunjen!"_s});
    // With the table gone, any attempt to reach the ledger would fail. The prompt count staying at
    // 1, from the empty number before, shows that no such failure was reported.
    ASSERT_TRUE(tryExec(u"DROP TABLE FPGP2023"_s)); // the same number opens no table
    correct(*items, u"R-1"_s);
    EXPECT_EQ(services().messages().prompts().size(), 1);
    EXPECT_EQ(items->text(u"FOST_RAC"_s), u"R-1"_s);
}

TEST_P(TransactionTables, without_a_matching_ledger_line_the_item_keeps_its_number)
{
    ledgerLines();
    // The lines still have the item's other keys but another invoice number, so the number has to
    // be part of the match.
    ASSERT_TRUE(tryExec(u"UPDATE FPGP2023 SET FPGP_RAC = 'R-9'"_s));
    auto items = item(3);
    correct(*items, u"R-2"_s);
    EXPECT_EQ(services().messages().prompts(),
              QStringList{u"Broj računa nije ispravljen: stavka glavne knjige nije pronađena!"_s});
    // The item and the ledger must agree: when no line was changed, the new number may not appear
    // in the list either.
    EXPECT_EQ(items->text(u"FOST_RAC"_s), u"R-1"_s);
    EXPECT_EQ(ledgerNumbers(), (QStringList{u"1200|R-9"_s, u"1200|R-9"_s, u"1201|R-9"_s}));
}

TEST_P(TransactionTables, marks_under_a_filter_are_committed_and_a_read_only_list_keeps_its_own)
{
    ASSERT_TRUE(run(u"TABLE105"_s)); // KOME, with a row mark
    for (const char *code : {"A1", "B1", "B2"})
        ASSERT_TRUE(
            tryExec(u"INSERT INTO KOME (KOME_SIF, KOME_NAZ, SLOG_SEL) VALUES ('%1', 'x', 0)"_s.arg(
                QLatin1StringView(code))));
    const QString select = u"SELECT * FROM KOME ORDER BY KOME_SIF"_s;
    // Read on the other connection: only committed marks show there.
    const auto marks = [this] {
        return statementRows(*services().services().CompanyDatabase,
                             u"SELECT KOME_SIF, SLOG_SEL FROM KOME ORDER BY KOME_SIF"_s);
    };
    Recordset list;
    ASSERT_TRUE(list.open(db(), select, {}, LockType::Optimistic));
    const std::optional<QString> filter = filterBoxCriterion(list, u"KOME_SIF"_s, u"B"_s);
    // The first half guards the dereference in the second. The filter "B" leaves B1 and B2, and A1
    // must stay unmarked throughout.
    ASSERT_TRUE(filter && list.setFilter(*filter));
    list.moveLast();
    // The first flag is the mark to set and the second asks for all rows in view. The current row,
    // B2, has to be current again afterwards.
    EXPECT_TRUE(markTransactionRows(list, true, true));
    EXPECT_EQ(list.text(u"KOME_SIF"_s), u"B2"_s);
    EXPECT_EQ(marks(), (QStringList{u"A1|0"_s, u"B1|1"_s, u"B2|1"_s}));
    list.moveFirst();
    // With the second flag false, only the current row, B1, is cleared, and B2 keeps its mark.
    EXPECT_TRUE(markTransactionRows(list, false, false));
    EXPECT_EQ(marks(), (QStringList{u"A1|0"_s, u"B1|0"_s, u"B2|1"_s}));

    Recordset readOnly;
    ASSERT_TRUE(readOnly.open(db(), select, {}, LockType::ReadOnly));
    EXPECT_FALSE(takesRowMarks(readOnly));
    // A list that takes no marks counts as success, not as an error. The call returns true, starts
    // no edit and leaves the values as they were read.
    EXPECT_TRUE(markTransactionRows(readOnly, true, true));
    EXPECT_EQ(readOnly.editMode(), EditMode::None);
    EXPECT_EQ(columnValues(readOnly, u"SLOG_SEL"_s), (QStringList{u"0"_s, u"0"_s, u"1"_s}));
    EXPECT_EQ(marks(), (QStringList{u"A1|0"_s, u"B1|0"_s, u"B2|1"_s}));
    EXPECT_TRUE(services().messages().prompts().isEmpty());
}

// The TEST_P cases above do not run until their suite is instantiated with parameters, so this
// line has to name the same suite as they do.
ZORVU_ENGINE_TESTS(TransactionTables);
