/*
 * Checks how ApplyFormStyle turns the workstation's options into the look of a built form, how
 * BuildTabOrderList sorts and prunes keyboard focus, and how the date, number and time inputs read
 * typed text. The style tests first create TestServices, set options on it, build a form and then
 * style it, because the style call reads those options when it runs. The two form structs give
 * several tests the same controls, held by plain pointers that the form owns. The input tests work
 * through real key presses and focus changes, since leaving an input is what settles its text.
 */
#include <common/forms/controllook.h>
#include <common/forms/controlprops.h>
#include <common/forms/datagrid.h>
#include <common/forms/dateinput.h>
#include <common/forms/elasticpanel.h>
#include <common/forms/formbuilder.h>
#include <common/forms/numberinput.h>
#include <common/forms/sy_cont.h>
#include <common/forms/textinput.h>
#include <common/forms/timeinput.h>

#include <support/testsupport.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zorvu::common;
using namespace Qt::Literals::StringLiterals;

namespace {

// A form with a tab panel holding a frame, a frame on the form, a label and two inputs.
struct StyledForm
{
    // The form is a member by value and owns the controls through Qt's parent links, so the
    // pointers below stay valid exactly as long as the struct lives and must not be deleted.
    QWidget form;
    QTabWidget *tabs;
    QGroupBox *tabFrame;
    QGroupBox *frame;
    QLabel *label;
    DateInput *date;
    NumberInput *number;
    QPushButton *button;

    StyledForm()
    {
        FormBuilder fb(&form);
        tabs = fb.add<QTabWidget>(u"tab"_s, 0, 0, 4000, 3000);
        auto *page = new QWidget;
        tabs->addTab(page, u"Prva"_s);
        // The page is passed as parent, which puts this frame inside the tab panel; the next one
        // has no parent argument and lands on the form. The style colours the two differently.
        tabFrame = fb.add<QGroupBox>(u"fra_tab"_s, 100, 100, 2000, 1000, page);
        frame = fb.add<QGroupBox>(u"fra"_s, 4200, 0, 2000, 1000);
        label = fb.add<QLabel>(u"lbl"_s, 100, 200, 1000, 300, frame);
        date = fb.add<DateInput>(u"dat"_s, 4200, 1200, 1500, 300);
        number = fb.add<NumberInput>(u"num"_s, 4200, 1600, 1500, 300);
        button = fb.add<QPushButton>(u"cmd"_s, 4200, 2000, 1500, 300);
        // Filled before any styling, so a test can see whether the style changes the text of an
        // input that already holds a date.
        date->setDate(QDate(2025, 3, 5));
    }
};

TEST(FormStyle, scheme_colours_reach_form_tab_panel_and_its_frames)
{
    zorvu::test::TestServices services;
    // Scheme 3 has two distinct colours, 255, 0, 255 for the form and 255, 128, 255 for frames in
    // a tab panel, so a control that took the wrong one shows up.
    services.services().options.OptColorSheme = 3;
    StyledForm f;
    // Remembered before styling because the scheme must leave push buttons as they were.
    const QColor buttonBefore = f.button->palette().color(QPalette::Button);
    sy_cont::ApplyFormStyle(&f.form);
    EXPECT_EQ(f.form.palette().color(QPalette::Window), QColor(255, 0, 255));
    EXPECT_EQ(f.tabs->palette().color(QPalette::Window), QColor(255, 0, 255));
    EXPECT_EQ(f.tabFrame->palette().color(QPalette::Window), QColor(255, 128, 255));
    // Other frames and labels take their container's new colour.
    EXPECT_EQ(f.frame->palette().color(QPalette::Window), QColor(255, 0, 255));
    EXPECT_EQ(f.label->palette().color(QPalette::Window), QColor(255, 0, 255));
    EXPECT_EQ(f.label->font().family(), u"Microsoft Sans Serif"_s);
    EXPECT_EQ(f.button->palette().color(QPalette::Button), buttonBefore);
    // The scheme functions return the colour as one number with red in the lowest byte: 255 + 0 *
    // 256 + 255 * 65536 = 16711935.
    EXPECT_EQ(sy_cont::SchemeColorForm(), 255 + 0 * 256 + 255 * 65536);
    EXPECT_EQ(sy_cont::SchemeColorPanel(), 255 + 128 * 256 + 255 * 65536);
}

// A layout's title band stands in the first interface colour with white text through the
// style, while a label beside it takes its container's colour.
TEST(FormStyle, title_bands_keep_the_first_interface_colour_and_white_text)
{
    zorvu::test::TestServices services;
    services.services().options.OptColorSheme = 3;
    // Chosen unlike the scheme's form colour, so a title band recoloured along with the other
    // labels would fail the check.
    services.services().UiColor1 = zorvu::core::rgb(10, 20, 30);
    QWidget form;
    using K = LayoutKind;
    // clang-format off
    const FormLayout layout{4000, 2000, {
        {.kind = K::Title, .name = u"ElasticOne_Naslov"_s, .caption = u"valute"_s, .left = 0, .top = 0, .width = 4000, .height = 640},
        {.kind = K::Label, .name = u"lbl"_s, .caption = u"Naziv"_s, .left = 120, .top = 800, .width = 1000, .height = 300},
    }};
    // clang-format on
    FormBuilder(&form).build(layout);
    sy_cont::ApplyFormStyle(&form);
    auto *title = form.findChild<QLabel *>(u"ElasticOne_Naslov"_s);
    auto *label = form.findChild<QLabel *>(u"lbl"_s);
    // A QLabel paints its Window colour only with this flag on; without it the palette could be
    // right and the band still not be seen.
    EXPECT_TRUE(title->autoFillBackground());
    EXPECT_EQ(title->palette().color(QPalette::Window), QColor(10, 20, 30));
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 0, 255));
}

TEST(FormStyle, style_init_off_leaves_the_form_as_built)
{
    zorvu::test::TestServices services;
    // A scheme other than 0 and the flat style 2 passed below are both things that would change
    // the form, which shows that OptStyleInit = 0 stops the whole call and not just part of it.
    services.services().options.OptColorSheme = 1;
    services.services().options.OptStyleInit = 0;
    StyledForm f;
    const QColor before = f.form.palette().color(QPalette::Window);
    const QString font = f.label->font().family();
    sy_cont::ApplyFormStyle(&f.form, 2);
    EXPECT_EQ(f.form.palette().color(QPalette::Window), before);
    EXPECT_EQ(f.label->font().family(), font);
    EXPECT_FALSE(f.frame->isFlat());
    EXPECT_TRUE(f.number->hasFrame());
}

TEST(FormStyle, a_style_given_for_one_form_does_not_stay)
{
    zorvu::test::TestServices services;
    StyledForm flat;
    // The 2 applies to this call alone. The option must still read 1 afterwards, and the next
    // form, styled without an argument, must come out raised.
    sy_cont::ApplyFormStyle(&flat.form, 2);
    EXPECT_TRUE(flat.frame->isFlat());
    EXPECT_FALSE(flat.number->hasFrame());
    EXPECT_FALSE(flat.date->hasFrame());
    EXPECT_EQ(services.services().options.OptStyle, 1);

    StyledForm raised;
    const QColor before = raised.form.palette().color(QPalette::Window);
    sy_cont::ApplyFormStyle(&raised.form);
    EXPECT_FALSE(raised.frame->isFlat());
    EXPECT_TRUE(raised.number->hasFrame());
    // Scheme 0 leaves the form's own background.
    EXPECT_EQ(raised.form.palette().color(QPalette::Window), before);
}

TEST(FormStyle, date_inputs_follow_the_workstation_date_form)
{
    zorvu::test::TestServices services;
    // Form 2 writes the year with two digits. Only the text may change: the input must still hold
    // 2025 and not reread its own shortened text as another date.
    services.services().options.OptUnosDatum = 2;
    StyledForm f;
    sy_cont::ApplyFormStyle(&f.form);
    EXPECT_EQ(f.date->text(), u"05.03.25"_s);
    EXPECT_EQ(f.date->date(), QDate(2025, 3, 5));
}

// A form with one control of each kind whose look the style sets, on a dark background.
struct LookForm
{
    QWidget form;
    QToolBar *toolbar;
    QProgressBar *progress;
    QCheckBox *check;
    QRadioButton *option;
    ElasticPanel *panel;
    ElasticPanel *keypadPanel;
    DataGrid *grid;
    QWidget *barcode;

    LookForm()
    {
        FormBuilder fb(&form);
        fb.setSize(9000, 6000);
        toolbar = fb.add<QToolBar>(u"tbar"_s, 0, 0, 6000, 600);
        toolbar->addAction(u"Nova"_s);
        progress = fb.add<QProgressBar>(u"pbar"_s, 0, 700, 4000, 300);
        // A partly filled bar and set check marks give the two looks something to draw, which the
        // image comparison in the test relies on.
        progress->setValue(40);
        check = fb.add<QCheckBox>(u"chkb"_s, 0, 1100, 2000, 300);
        check->setChecked(true);
        option = fb.add<QRadioButton>(u"optb"_s, 0, 1500, 2000, 300);
        option->setChecked(true);
        panel = new ElasticPanel(2000, 1000, &form);
        keypadPanel = new ElasticPanel(2000, 1000, &form);
        grid = fb.add<DataGrid>(u"tdbg"_s, 0, 2000, 6000, 2000);
        barcode = fb.add<QWidget>(u"bcx"_s, 6500, 0, 2000, 1000);
        // This control is a plain QWidget, so the style cannot know its kind from the class and
        // reads it from this property.
        barcode->setProperty(sy_cont::ControlTypeProperty, u"BarcodeX"_s);
        for (QWidget *w : {static_cast<QWidget *>(panel), static_cast<QWidget *>(keypadPanel)}) {
            QPalette p = w->palette();
            // Both panels start with the same red, unlike the form's background, so the test can
            // tell which of them the style recoloured. A colour set on a widget's own palette is
            // not replaced by its parent's.
            p.setColor(QPalette::Window, QColor(200, 0, 0));
            w->setPalette(p);
        }
        // The one difference between the two panels: this flag must make the style leave the red
        // alone.
        keypadPanel->setOwnBackground(true);
        QPalette p = form.palette();
        p.setColor(QPalette::Window, QColor(10, 20, 30));
        form.setPalette(p);
    }
};

TEST(FormStyle, toolbars_progress_bars_check_and_option_boxes_are_3d_or_flat)
{
    zorvu::test::TestServices services;
    // Two identical forms under one set of options, so that the style number passed to each call
    // is the only cause of a difference.
    LookForm raised, flat;
    sy_cont::ApplyFormStyle(&raised.form, 1);
    sy_cont::ApplyFormStyle(&flat.form, 2);
    const std::pair<QWidget *, QWidget *> pairs[] = {
        {raised.toolbar, flat.toolbar},
        {raised.progress, flat.progress},
        {raised.check, flat.check},
        {raised.option, flat.option},
    };
    for (const auto &[r, f] : pairs) {
        SCOPED_TRACE(r->metaObject()->className());
        // Appearance 1 stands for the 3D look and 0 for the flat one, which matches the style
        // arguments 1 and 2.
        EXPECT_EQ(appearance(r), 1);
        EXPECT_EQ(appearance(f), 0);
        // The two looks are really drawn apart.
        EXPECT_NE(r->grab().toImage(), f->grab().toImage());
    }
    EXPECT_EQ(raised.grid->view()->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(flat.grid->view()->frameShadow(), QFrame::Plain);
    for (DataGrid *grid : {raised.grid, flat.grid})
        EXPECT_EQ(grid->groupByCaption(),
                  u"Povucite ovdje zaglavlje stupca po kojemu želite grupirati podatke"_s);

    // Elastic panels take their container's background in 3D only; a keypad keeps its own.
    EXPECT_EQ(raised.panel->palette().color(QPalette::Window), QColor(10, 20, 30));
    EXPECT_EQ(flat.panel->palette().color(QPalette::Window), QColor(200, 0, 0));
    EXPECT_EQ(raised.keypadPanel->palette().color(QPalette::Window), QColor(200, 0, 0));

    // Bar codes must be black on white in both styles, even on this form's dark background of 10,
    // 20, 30.
    for (QWidget *barcode : {raised.barcode, flat.barcode}) {
        EXPECT_EQ(barcode->palette().color(QPalette::Window), QColor(Qt::white));
        EXPECT_EQ(barcode->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
}

TEST(FormStyle, tab_order_list_keeps_the_inputs_in_keyboard_order_and_takes_the_rest_out)
{
    QWidget form;
    FormBuilder fb(&form);
    auto *text = fb.add<TextInput>(u"tdbt_a"_s, 0, 0, 1000, 300);
    auto *date = fb.add<DateInput>(u"tdbd_b"_s, 0, 400, 1000, 300);
    auto *combo = fb.add<QComboBox>(u"cbo_c"_s, 0, 800, 1000, 300);
    auto *number = fb.add<NumberInput>(u"tdbn_d"_s, 0, 1200, 1000, 300);
    auto *button = fb.add<QPushButton>(u"cmd"_s, 0, 1600, 1000, 300);
    auto *check = fb.add<QCheckBox>(u"chk"_s, 0, 2000, 1000, 300);
    // A disabled input gets no row but keeps its tab focus, unlike the button and the check box,
    // which lose theirs.
    number->setEnabled(false);
    // Order matters, as each call moves its second widget behind the first: after both calls the
    // chain runs combo, text, date, although they were added as text, date, combo.
    QWidget::setTabOrder(combo, text);
    QWidget::setTabOrder(text, date);

    // Building the list also changes the form: controls that are not inputs are taken out of the
    // Tab key's path.
    const std::vector<sy_cont::TabOrderRow> rows = sy_cont::BuildTabOrderList(&form);
    ASSERT_EQ(rows.size(), 3u);
    QStringList names;
    QList<int> ordinals;
    for (const auto &row : rows) {
        names << row.name;
        ordinals << row.ordinal;
    }
    EXPECT_EQ(names, (QStringList{u"cbo_c"_s, u"tdbt_a"_s, u"tdbd_b"_s}));
    // The rows come in keyboard order while the ordinal keeps the place by creation: the combo was
    // the third input added, so its row is first and carries 2.
    EXPECT_EQ(ordinals, (QList<int>{2, 0, 1}));
    EXPECT_LT(rows[0].tabIndex, rows[1].tabIndex);
    EXPECT_LT(rows[1].tabIndex, rows[2].tabIndex);
    EXPECT_FALSE(button->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(check->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(text->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(number->focusPolicy() & Qt::TabFocus); // only left out while disabled

    // A form without inputs still gives one row, with an empty name, so a caller must test the
    // name and not the size.
    QWidget empty;
    FormBuilder(&empty).add<QPushButton>(u"cmd"_s, 0, 0, 1000, 300);
    const auto none = sy_cont::BuildTabOrderList(&empty);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none.front().name.isEmpty());
}

TEST(InputControls, date_input_reads_typed_dates_and_may_be_empty)
{
    // Six and eight digits are read as day, month, year without separators. Two-digit years fall
    // in two centuries: 25 gives 2025 and 99 gives 1999. A day that does not exist, a missing part
    // and empty text all give a null date.
    const std::pair<QString, QDate> cases[] = {
        {u"05.03.2025"_s, QDate(2025, 3, 5)},
        {u"5.3.2025"_s, QDate(2025, 3, 5)},
        {u"05032025"_s, QDate(2025, 3, 5)},
        {u"050325"_s, QDate(2025, 3, 5)},
        {u"1.1.99"_s, QDate(1999, 1, 1)},
        {u"31.02.2025"_s, QDate()},
        {QString(), QDate()},
        {u"12.2025"_s, QDate()},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(DateInput::parse(text), expected) << text.toStdString();

    QWidget form;
    auto *date = new DateInput(&form);
    auto *other = new QLineEdit(&form);
    form.show();
    // Focus events reach the inputs only in an active window, and the input tidies its text when
    // focus leaves, so the checks below would run too early without this and the wait.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    date->setFocus();
    QTest::keyClicks(date, u"1.3.2025"_s);
    other->setFocus();
    EXPECT_EQ(date->text(), u"01.03.2025"_s);
    date->setFocus();
    date->selectAll();
    // Text that is no date is dropped on leaving and the last good date, 01.03.2025, comes back.
    QTest::keyClicks(date, u"45.13"_s);
    other->setFocus();
    EXPECT_EQ(date->text(), u"01.03.2025"_s);
    date->setFocus();
    date->selectAll();
    // Emptying the input is a valid entry, so this time the old date must not return.
    QTest::keyClick(date, Qt::Key_Delete);
    other->setFocus();
    EXPECT_TRUE(date->isEmpty());
    EXPECT_EQ(date->text(), QString());
}

TEST(InputControls, date_calendar_speaks_croatian_and_fills_the_input)
{
    QWidget form;
    auto *date = new DateInput(&form);
    form.show();
    date->setDate(QDate(2025, 1, 15));
    date->setFocus();
    QTest::keyClick(date, Qt::Key_F4);
    QCalendarWidget *cal = date->calendar();
    ASSERT_TRUE(cal->isVisible());
    EXPECT_EQ(cal->selectedDate(), QDate(2025, 1, 15));
    EXPECT_EQ(cal->locale().language(), QLocale::Croatian);
    // This is the object name Qt gives the month button inside its own calendar. The assert guards
    // the use below should a Qt release name it otherwise.
    auto *month = cal->findChild<QToolButton *>(u"qt_calendar_monthbutton"_s);
    ASSERT_TRUE(month);
    EXPECT_EQ(month->text().toLower(), u"siječanj"_s);
    // Raises the signal directly in place of a click, so the test need not know where the day's
    // cell is drawn.
    Q_EMIT cal->clicked(QDate(2025, 1, 20));
    EXPECT_EQ(date->text(), u"20.01.2025"_s);
    EXPECT_FALSE(cal->isVisible());

    // The calendar closed in the step before, so if it is visible after F4, the key opened it on a
    // read-only input.
    date->setReadOnly(true);
    QTest::keyClick(date, Qt::Key_F4);
    EXPECT_FALSE(cal->isVisible());
}

TEST(InputControls, number_and_time_inputs_take_croatian_input_and_may_be_empty)
{
    QWidget form;
    auto *number = new NumberInput(&form);
    auto *time = new TimeInput(&form);
    auto *other = new QLineEdit(&form);
    number->setDecimals(2);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    EXPECT_TRUE(number->isEmpty());
    number->setFocus();
    // The x and the point are dropped and the rest is kept, giving -1327,59 on screen, while the
    // value's own text uses a decimal point.
    QTest::keyClicks(number, u"-1327,5x.9"_s); // letters and points are refused
    other->setFocus();
    EXPECT_EQ(number->text(), u"-1327,59"_s);
    ASSERT_TRUE(number->value());
    EXPECT_EQ(number->value()->toString(), u"-1327.59"_s);
    // No value is not the same as zero: the input must become empty and not show 0,00.
    number->setValue(std::nullopt);
    EXPECT_TRUE(number->isEmpty());

    const std::pair<QString, QTime> cases[] = {
        {u"8:05"_s, QTime(8, 5)}, {u"0805"_s, QTime(8, 5)}, {u"8"_s, QTime(8, 0)},
        {u"24:00"_s, QTime()},    {QString(), QTime()},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(TimeInput::parse(text), expected) << text.toStdString();
    time->setFocus();
    // A single minute digit is padded on the left, so 7:3 becomes 07:03 and not 07:30.
    QTest::keyClicks(time, u"7:3"_s);
    other->setFocus();
    EXPECT_EQ(time->text(), u"07:03"_s);
    EXPECT_EQ(time->time(), QTime(7, 3));
}

TEST(InputControls, stored_colours_are_bgr)
{
    // Red sits in the lowest byte and blue in the third: 1 + 2 * 256 + 3 * 65536 = 197121 for the
    // colour 1, 2, 3. Swapping the ends would turn yellows into blues.
    EXPECT_EQ(colorFromBgr(255 + 255 * 256 + 180 * 65536), QColor(255, 255, 180));
    EXPECT_EQ(bgrFromColor(QColor(1, 2, 3)), 1 + 2 * 256 + 3 * 65536);
}

} // namespace
