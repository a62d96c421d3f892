/*
 * Drives real Qt widgets through sy_ctrla, a list of form controls that reports focus, key, change
 * and drop-down events, and through sy_cont, which turns key presses into moves between the listed
 * controls. A case puts widgets on a form, adds them to a list, and then sends keys or sets focus
 * and reads back focus, colours and recorded signals. Focus checks depend on an active window, so
 * cases that move focus call showActive first. The navigation cases also need connectNavigation
 * before the first key.
 */
#include <common/forms/controlprops.h>
#include <common/forms/dateinput.h>
#include <common/forms/formbuilder.h>
#include <common/forms/sy_cont.h>
#include <common/forms/sy_ctrla.h>
#include <common/forms/textinput.h>
#include <common/forms/timeinput.h>

#include <support/testsupport.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvu::common;
using namespace Qt::Literals::StringLiterals;

namespace {

// The background expected on a listed control while it holds the focus.
const QColor kFocus(255, 255, 180);

// Qt gives widgets focus only in an active window, so the helper waits for activation. A failed
// ASSERT here returns from the helper alone; the calling case runs on.
void showActive(QWidget *form)
{
    form->show();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
}

// The form of the navigation cases: a text box, a disabled one, a read-only date and a
// combo box, listed in that order, with the usual key-down handling.
struct NavigationForm
{
    QWidget form;
    QLineEdit *a;
    QLineEdit *b;
    DateInput *c;
    QComboBox *d;
    sy_ctrla *list;
    // Focus changes in the order they were signalled, as "got a" or "lost a", built from the
    // object name.
    QStringList events;

    NavigationForm()
    {
        FormBuilder fb(&form);
        fb.setSize(6000, 3000);
        a = fb.add<QLineEdit>(u"a"_s, 120, 120, 2000, 300);
        b = fb.add<QLineEdit>(u"b"_s, 120, 520, 2000, 300);
        c = fb.add<DateInput>(u"c"_s, 120, 920, 2000, 300);
        d = fb.add<QComboBox>(u"d"_s, 120, 1320, 2000, 300);
        a->setText(u"Zagreb"_s);
        // A grey unlike the focus colour, so a restored background can be told from one that was
        // merely left alone.
        setBackColor(a, QColor(230, 230, 230));
        b->setEnabled(false);
        c->setReadOnly(true);
        d->addItems({u"jedan"_s, u"dva"_s});
        list = new sy_ctrla(&form);
        // The order of Add is the order of the walk. The casts give the braced list one element
        // type.
        for (QWidget *w : {static_cast<QWidget *>(a), static_cast<QWidget *>(b),
                           static_cast<QWidget *>(c), static_cast<QWidget *>(d)})
            list->Add(w);
        sy_cont::connectNavigation(list);
        QObject::connect(list, &sy_ctrla::GotFocus, &form,
                         [this](QWidget *w) { events << u"got "_s + w->objectName(); });
        QObject::connect(list, &sy_ctrla::LostFocus, &form,
                         [this](QWidget *w) { events << u"lost "_s + w->objectName(); });
    }
};

// With b disabled and c read-only the walk has two stops: Enter on a reaches d, Enter on d wraps
// to a, and Up on a wraps backwards to d.
TEST(ControlList, enter_down_and_up_walk_the_usable_controls_and_wrap)
{
    NavigationForm f;
    showActive(&f.form);
    f.a->setFocus();
    ASSERT_TRUE(f.a->hasFocus());
    EXPECT_EQ(f.a->selectedText(), u"Zagreb"_s);
    EXPECT_EQ(backColor(f.a), kFocus);
    // While a is coloured, its tag keeps the old background as a number with red in the lowest
    // byte: 230 + 58880 + 15073280 = 15132390.
    EXPECT_EQ(controlTag(f.a), u"BCK:"_s + QString::number(230 + 230 * 256 + 230 * 65536));

    QTest::keyClick(f.a, Qt::Key_Return);
    EXPECT_TRUE(f.d->hasFocus());
    // Losing the focus brings the remembered grey back.
    EXPECT_EQ(backColor(f.a), QColor(230, 230, 230));
    EXPECT_EQ(backColor(f.d), kFocus);

    QTest::keyClick(f.d, Qt::Key_Return);
    EXPECT_TRUE(f.a->hasFocus());
    QTest::keyClick(f.a, Qt::Key_Up);
    EXPECT_TRUE(f.d->hasFocus());
    QTest::keyClick(f.d, Qt::Key_Down); // the combo keeps its arrows
    EXPECT_TRUE(f.d->hasFocus());
    EXPECT_EQ(f.d->currentIndex(), 1);
    f.a->setFocus();
    QTest::keyClick(f.a, Qt::Key_Down);
    EXPECT_TRUE(f.d->hasFocus());
    f.a->setFocus();
    // Shift with Enter is no navigation key, so the focus stays on a.
    QTest::keyClick(f.a, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(f.a->hasFocus());

    // Just the first four entries are compared, because the later moves append more. They also fix
    // the order: a control reports its loss before the next one reports its gain.
    EXPECT_EQ(f.events.mid(0, 4), (QStringList{u"got a"_s, u"lost a"_s, u"got d"_s, u"lost d"_s}));
    EXPECT_FALSE(f.events.contains(u"got c"_s));
}

TEST(ControlList, navigation_skips_hidden_controls_and_stays_when_nothing_is_usable)
{
    NavigationForm f;
    showActive(&f.form);
    // Hiding d leaves a as the one usable control, so the walk from a comes round to a again.
    f.d->hide();
    f.a->setFocus();
    QTest::keyClick(f.a, Qt::Key_Return);
    EXPECT_TRUE(f.a->hasFocus());

    // From a control outside the list, Enter goes to the first usable entry, Up to the last.
    f.d->show();
    // This box is a child of the form but is not added to the list, so it has no position to walk
    // from.
    auto *outside = new QLineEdit(&f.form);
    outside->setObjectName(u"outside"_s);
    outside->show();
    outside->setFocus();
    // Called directly with the key code and shift state, because connectNavigation serves the
    // listed controls and this box is not one of them.
    sy_cont::HandleNavigationKey(f.list, outside, 13, 0);
    EXPECT_TRUE(f.a->hasFocus());
    outside->setFocus();
    sy_cont::HandleNavigationKey(f.list, outside, 38, 0);
    EXPECT_TRUE(f.d->hasFocus());

    // An empty list offers no target, and the focus must stay where it was.
    sy_ctrla empty;
    sy_cont::HandleNavigationKey(&empty, f.d, 13, 0);
    EXPECT_TRUE(f.d->hasFocus());
}

TEST(ControlList, enter_presses_a_listed_command_button_once_and_arrows_pass_it)
{
    QWidget form;
    FormBuilder fb(&form);
    fb.setSize(6000, 3000);
    auto *input = fb.add<QLineEdit>(u"input"_s, 120, 120, 2000, 300);
    auto *ok = fb.add<QPushButton>(u"ok"_s, 120, 520, 1400, 400);
    auto *off = fb.add<QPushButton>(u"off"_s, 1600, 520, 1400, 400);
    // Disabled, so Down on ok must pass this button too and wrap to input.
    off->setEnabled(false);
    int pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, &form, [&pressed] { ++pressed; });
    auto *list = new sy_ctrla(&form);
    list->Add(input);
    list->Add(ok);
    list->Add(off);
    sy_cont::connectNavigation(list);
    showActive(&form);

    input->setFocus();
    // One key press does one thing: it moves the focus to ok and must not click it as well.
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(ok->hasFocus()) << "Enter in an input still moves on";
    EXPECT_EQ(pressed, 0);
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(ok->hasFocus());
    // The keypad's Enter is a different Qt key and arrives with KeypadModifier. It has to press
    // the button like Return, not count as Enter with a modifier.
    QTest::keyClick(ok, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(pressed, 2);
    QTest::keyClick(ok, Qt::Key_Down);
    EXPECT_TRUE(input->hasFocus()) << "the arrows move past the button as before";
    EXPECT_EQ(pressed, 2);
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(pressed, 2);
}

TEST(ControlList, keeps_each_control_once_and_names_array_members)
{
    QWidget form;
    auto *x = new QLineEdit(&form);
    x->setObjectName(u"txt"_s);
    auto *y = new QLineEdit(&form);
    y->setObjectName(u"cmd"_s);
    // The index turns the reported name into "cmd(3)", while txt has none and keeps its plain
    // name.
    setControlIndex(y, 3);
    sy_ctrla list;
    int changes = 0;
    QObject::connect(&list, &sy_ctrla::Change, [&](QWidget *) { ++changes; });

    list.Add(nullptr);
    EXPECT_EQ(list.Count(), 0);
    list.Add(x);
    list.Add(y);
    setControlTag(x, u"form's own"_s);
    // A second Add makes no new entry, yet it writes the BCK: tag again over the text the form had
    // put there.
    list.Add(x);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(controlTag(x).startsWith(u"BCK:"_s));
    x->setText(u"1"_s);
    // One change is counted although x was added twice, so the repeated Add must not connect the
    // signals again.
    EXPECT_EQ(changes, 1);

    // Positions start at 1. Position 0 and those past the end give null, or an empty name from
    // ControlName.
    EXPECT_EQ(list.Item(0), nullptr);
    EXPECT_EQ(list.Item(3), nullptr);
    EXPECT_EQ(list.Item(2), y);
    EXPECT_EQ(list.ControlName(1), u"txt"_s);
    EXPECT_EQ(list.ControlName(2), u"cmd(3)"_s);
    EXPECT_EQ(list.ControlName(5), QString());

    // Removal moves y from position 2 to 1 and cuts the signals of x, so the later text "2" leaves
    // the count at 1.
    list.Remove(x);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Item(1), y);
    list.Remove(7);
    EXPECT_EQ(list.Count(), 1);
    x->setText(u"2"_s);
    EXPECT_EQ(changes, 1);
    // A deleted widget leaves the list by itself, so no dangling pointer stays behind.
    delete y;
    EXPECT_EQ(list.Count(), 0);
}

// Read-only controls differ by kind: the date neither changes colour nor reports focus, while the
// time does both. The button keeps its colour and reports nothing.
TEST(ControlList, focus_colouring_by_kind)
{
    QWidget form;
    FormBuilder fb(&form);
    auto *start = fb.add<QLineEdit>(u"start"_s, 0, 0, 1500, 300);
    auto *date = fb.add<DateInput>(u"date"_s, 0, 400, 1500, 300);
    auto *time = fb.add<TimeInput>(u"time"_s, 0, 800, 1500, 300);
    auto *button = fb.add<QPushButton>(u"button"_s, 0, 1200, 1500, 300);
    auto *tagged = fb.add<QLineEdit>(u"tagged"_s, 0, 1600, 1500, 300);
    date->setReadOnly(true);
    time->setReadOnly(true);
    setBackColor(tagged, QColor(200, 200, 200));
    sy_ctrla list;
    for (QWidget *w :
         {static_cast<QWidget *>(start), static_cast<QWidget *>(date), static_cast<QWidget *>(time),
          static_cast<QWidget *>(button), static_cast<QWidget *>(tagged)})
        list.Add(w);
    QStringList got;
    QObject::connect(&list, &sy_ctrla::GotFocus, [&](QWidget *w) { got << w->objectName(); });
    QObject::connect(&list, &sy_ctrla::LostFocus,
                     [&](QWidget *w) { got << u"-"_s + w->objectName(); });
    showActive(&form);

    const QColor dateColour = backColor(date);
    const QColor buttonColour = backColor(button);
    // The round ends on start again so that tagged loses the focus inside the loop and its
    // restored colour can be checked.
    for (QWidget *w : {static_cast<QWidget *>(start), static_cast<QWidget *>(date),
                       static_cast<QWidget *>(time), static_cast<QWidget *>(button),
                       static_cast<QWidget *>(tagged), static_cast<QWidget *>(start)}) {
        w->setFocus();
        if (w == date) {
            EXPECT_EQ(backColor(date), dateColour);
        }
        if (w == time) {
            EXPECT_EQ(backColor(time), kFocus);
        }
        // Overwriting the tag during focus destroys the remembered grey of 200, so on leaving the
        // background becomes white instead.
        if (w == tagged)
            setControlTag(tagged, u"plain note"_s);
    }
    EXPECT_EQ(backColor(button), buttonColour);
    EXPECT_EQ(backColor(tagged), QColor(Qt::white));
    EXPECT_EQ(got, (QStringList{u"start"_s, u"-start"_s, u"time"_s, u"-time"_s, u"tagged"_s,
                                u"-tagged"_s, u"start"_s}));
}

TEST(ControlList, key_events_by_kind)
{
    QWidget form;
    auto *listBox = new QListWidget(&form);
    listBox->setObjectName(u"lst"_s);
    listBox->addItems({u"1"_s, u"2"_s, u"3"_s});
    listBox->setCurrentRow(0);
    auto *masked = new TextInput(&form);
    masked->setObjectName(u"txt"_s);
    auto *memo = new QPlainTextEdit(&form);
    memo->setObjectName(u"memo"_s);
    auto *plain = new QLineEdit(&form);
    plain->setObjectName(u"plain"_s);
    sy_ctrla list;
    for (QWidget *w : {static_cast<QWidget *>(listBox), static_cast<QWidget *>(masked),
                       static_cast<QWidget *>(memo), static_cast<QWidget *>(plain)})
        list.Add(w);
    sy_cont::connectNavigation(&list);
    QStringList downs;
    // Each report is kept as name, key code and shift state, for example "lst 13 0".
    QObject::connect(&list, &sy_ctrla::KeyDown, [&](QWidget *w, int &code, int &shift) {
        downs << u"%1 %2 %3"_s.arg(w->objectName()).arg(code).arg(shift);
    });
    // The handler may change the character through the reference: 0 swallows it and another value
    // replaces it. Typing "xaz" therefore leaves "Bz".
    QObject::connect(&list, &sy_ctrla::KeyPress, [&](QWidget *w, int &ascii) {
        if (w == plain && ascii == 'x')
            ascii = 0;
        if (w == plain && ascii == 'a')
            ascii = 'B';
    });
    showActive(&form);

    listBox->setFocus();
    // The list box uses Down for its own rows, and neither this key nor Shift+Enter is reported.
    // Plain Enter is reported and moves on to the next control.
    QTest::keyClick(listBox, Qt::Key_Down);
    EXPECT_EQ(listBox->currentRow(), 1);
    QTest::keyClick(listBox, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(downs.isEmpty());
    QTest::keyClick(listBox, Qt::Key_Return);
    EXPECT_EQ(downs, QStringList{u"lst 13 0"_s});
    EXPECT_TRUE(masked->hasFocus());

    downs.clear();
    // Escape in a TextInput reaches the handler as code 121.
    QTest::keyClick(masked, Qt::Key_Escape);
    EXPECT_EQ(downs, QStringList{u"txt 121 0"_s});

    memo->setFocus();
    // A multi-line box keeps Enter as a line break, so the focus must not move.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_TRUE(memo->hasFocus());
    EXPECT_EQ(memo->toPlainText(), u"\n"_s);

    plain->setFocus();
    QTest::keyClicks(plain, u"xaz"_s);
    EXPECT_EQ(plain->text(), u"Bz"_s);
}

TEST(ControlList, drop_down_paints_the_combo_before_it_is_reported)
{
    zorvu::test::TestServices services;
    services.services().options.OptUnosBackcolor = 0x00FF00; // green, stored BGR
    QWidget form;
    auto *combo = new QComboBox(&form);
    combo->addItems({u"a"_s, u"b"_s});
    sy_ctrla list;
    list.Add(combo);
    QColor seen;
    // The colour is read inside the handler, so painting after the signal would leave the old
    // colour in seen.
    QObject::connect(&list, &sy_ctrla::DropDown, [&](QWidget *w) { seen = backColor(w); });
    showActive(&form);
    combo->showPopup();
    EXPECT_EQ(seen, QColor(0, 255, 0));
    combo->hidePopup();
}

TEST(ControlList, confirms_only_enter_on_the_last_control)
{
    zorvu::test::TestServices services;
    QWidget form;
    auto *first = new QLineEdit(&form);
    first->setObjectName(u"first"_s);
    auto *last = new QLineEdit(&form);
    last->setObjectName(u"last"_s);
    sy_ctrla list;
    list.Add(first);
    list.Add(last);

    // Two answers are queued for two questions: 6 makes the first call return true, 7 makes the
    // second return false. The calls with another key or another control ask nothing, hence two
    // messages shown.
    services.answer({6, 7});
    EXPECT_TRUE(sy_cont::ConfirmOnLastControl(&list, last, 13, u"Pohrani?"_s));
    EXPECT_FALSE(sy_cont::ConfirmOnLastControl(&list, last, 13, u"Pohrani?"_s));
    EXPECT_FALSE(sy_cont::ConfirmOnLastControl(&list, last, 40, u"Pohrani?"_s));
    EXPECT_FALSE(sy_cont::ConfirmOnLastControl(&list, first, 13, u"Pohrani?"_s));
    ASSERT_EQ(services.messages().shown.size(), 2u);
    EXPECT_EQ(services.messages().shown[0].prompt, u"Pohrani?"_s);
    EXPECT_EQ(services.messages().shown[0].buttons, 68);
    EXPECT_EQ(services.messages().shown[0].title, u"Zorvu"_s);
    EXPECT_TRUE(sy_cont::IsEnterOnLastControl(&list, last, 13));
    EXPECT_FALSE(sy_cont::IsEnterOnLastControl(&list, first, 13));
}

} // namespace
