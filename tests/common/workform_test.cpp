/*
 * Builds small forms in the test process, sends them key, mouse, focus and close events, and
 * checks what the form, the message service and the database show afterwards. The main subject is
 * an editor made from a layout table: its inputs go through the form's binder into a Recordset,
 * and its counters tell how often OK and Cancel ran. Tests that store rows run on an engine
 * fixture that first creates the table; the rest need just the test services, which record each
 * prompt. Where focus matters, a form is shown and made the active window before a control gets
 * the focus.
 */
#include <common/engine/shellexec.h>
#include <common/forms/dateinput.h>
#include <common/forms/formlayout.h>
#include <common/forms/keyedtoolbar.h>
#include <common/forms/numberinput.h>
#include <common/forms/sy_ctrla.h>
#include <common/forms/workform.h>

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>
#include <core/forms/sylibfrmmsg.h>

#include <support/enginefixture.h>
#include <support/testsupport.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace zorvu::common;
using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// A small editor made of nothing but a layout table: a name (10 characters), a note, a date,
// two amounts and their sum, on two tab pages.
FormLayout noteLayout()
{
    using K = LayoutKind;
    // One control a line, as the layout table reads best.
    // clang-format off
    return FormLayout{
        6000,
        4000,
        {
            {.kind = K::TabPanel, .name = u"TabOne1"_s, .left = 100, .top = 100, .width = 5800, .height = 3000},
            {.kind = K::TabPage, .name = u"tab_opci"_s, .caption = u"&Općenito"_s, .parent = u"TabOne1"_s},
            {.kind = K::TabPage, .name = u"tab_iznos"_s, .caption = u"&Iznosi"_s, .parent = u"TabOne1"_s},
            {.kind = K::Label, .name = u"lbl_naz"_s, .caption = u"Naziv:"_s, .left = 100, .top = 100, .width = 1200, .height = 285, .parent = u"tab_opci"_s},
            {.kind = K::TextInput, .name = u"tdbt_naz"_s, .left = 1400, .top = 100, .width = 3000, .height = 315, .parent = u"tab_opci"_s, .field = u"TNOT_NAZ"_s, .listOrder = 1},
            {.kind = K::MemoInput, .name = u"tdbt_opis"_s, .left = 1400, .top = 500, .width = 3000, .height = 900, .parent = u"tab_opci"_s, .field = u"TNOT_OPIS"_s, .listOrder = 2},
            {.kind = K::DateInput, .name = u"tdbd_dat"_s, .left = 1400, .top = 1500, .width = 1500, .height = 315, .parent = u"tab_opci"_s, .field = u"TNOT_DAT"_s, .listOrder = 3},
            {.kind = K::NumberInput, .name = u"tdbn_iz1"_s, .left = 1400, .top = 100, .width = 1500, .height = 315, .parent = u"tab_iznos"_s, .format = u"2"_s, .listOrder = 4},
            {.kind = K::NumberInput, .name = u"tdbn_iz2"_s, .left = 1400, .top = 500, .width = 1500, .height = 315, .parent = u"tab_iznos"_s, .format = u"2"_s, .listOrder = 5},
            {.kind = K::NumberInput, .name = u"tdbn_izn"_s, .left = 1400, .top = 900, .width = 1500, .height = 315, .parent = u"tab_iznos"_s, .field = u"TNOT_IZN"_s, .format = u"2"_s, .readOnly = true},
            {.kind = K::OkButton, .name = u"cmdb_uredu"_s, .left = 3600, .top = 3300, .width = 1100, .height = 400, .listOrder = 6},
            {.kind = K::CancelButton, .name = u"cmdb_odustani"_s, .left = 4800, .top = 3300, .width = 1100, .height = 400},
        }};
    // clang-format on
}

// The editor's own rule: the sum follows its two parts, in exact decimals.
class NoteEditor : public WorkForm
{
public:
    // The record set is held by reference, so it must outlive the editor; the tests declare it
    // first for that reason.
    explicit NoteEditor(Recordset &rs)
        : WorkForm({.name = u"test_e_note"_s, .caption = u"Bilješka"_s})
        , m_rs(rs)
    {
        // The layout comes first: the calls below look controls up by name, and those controls
        // exist only once the table has been built.
        buildLayout(noteLayout());
        wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s),
                     control<QPushButton>(u"cmdb_odustani"_s));
        // textChanged, unlike textEdited, is also emitted for setText(), so the sum follows
        // amounts set by the program as well as typed ones. The sum field itself is not connected,
        // so writing it does not start another round.
        for (const auto *name : {"tdbn_iz1", "tdbn_iz2"})
            connect(control<NumberInput>(QString::fromLatin1(name)), &QLineEdit::textChanged, this,
                    [this] { sum(); });
    }

    // Counts the calls of onOk(), those whose store fails included, so a test can tell "OK was
    // never reached" from "OK was reached and refused".
    int okCount = 0;
    int cancelCount = 0;
    // When true, Cancel is counted but the form stays open, which lets one test try several ways
    // to cancel in a row.
    bool refuseCancel = false;

protected:
    void onOk() override
    {
        // Counted before anything is stored, so tests with a record set that was never opened can
        // still see that OK got here.
        ++okCount;
        // The order of the && matters: update() runs only if the binder could store each value and
        // report() had nothing to refuse, and the dialog is accepted only if the update succeeded
        // too. On a refusal the editor stays open with its input intact.
        if (report(binder().store(m_rs), u"Pohrani"_s) && m_rs.update())
            accept();
    }
    void onCancel() override
    {
        // Escape, Shift+F10 and the close box all end up here, so this one counter covers every
        // way to cancel that the tests use.
        ++cancelCount;
        if (!refuseCancel)
            reject();
    }

private:
    // Runs on each change of either part. With "0,1" typed and the second part still empty the sum
    // is 0,1; once "0,2" follows it is 0,3.
    void sum()
    {
        // value() is empty for an input that holds no number; such a part counts as zero, so the
        // sum is defined from the first keystroke on.
        const Decimal a = control<NumberInput>(u"tdbn_iz1"_s)->value().value_or(Decimal());
        const Decimal b = control<NumberInput>(u"tdbn_iz2"_s)->value().value_or(Decimal());
        control<NumberInput>(u"tdbn_izn"_s)->setValue(a + b);
    }

    // Not owned. The row that onOk() writes is the one this record set stands on, so addNew() has
    // to be called before OK if a new row is wanted.
    Recordset &m_rs;
};

// Gives each engine test its own TNOT table, whose columns carry the field names used by
// noteLayout().
class WorkFormEngineTest : public zorvu::test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp() leaves only that function, not this one.
        // Without this check the code below would go on to use a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The type code for a date column depends on the database provider, so it is asked for
        // rather than written into the table below.
        const int date = dateTypeCode(db().DatabaseProvider);
        // The length of 10 on TNOT_NAZ is what the cut-off check relies on, and the columns bound
        // to inputs are nullable so that an emptied input can be stored as null.
        ASSERT_TRUE(
            db().DatabaseTable_Create(u"TNOT"_s,
                                      {{u"AUTOID"_s, TypeCode::Integer, 0, FieldAttr::Required},
                                       {u"TNOT_NAZ"_s, TypeCode::Text, 10, FieldAttr::Nullable},
                                       {u"TNOT_OPIS"_s, TypeCode::Memo, 0, FieldAttr::Nullable},
                                       {u"TNOT_DAT"_s, date, 0, FieldAttr::Nullable},
                                       {u"TNOT_IZN"_s, TypeCode::Currency, 0, FieldAttr::Nullable}},
                                      {{u"TNOT1"_s, u"AUTOID"_s, true, true}}));
    }

    // Opens the table for editing; the caller then adds a row through the same set. It returns
    // void because ASSERT_TRUE can be used only in a void function.
    void openSet(Recordset &rs)
    {
        ASSERT_TRUE(rs.open(db(), u"SELECT * FROM TNOT ORDER BY AUTOID"_s, {}, LockType::Optimistic,
                            Fetch::AsNeeded))
            << rs.lastError().description.toStdString();
    }
};

TEST_P(WorkFormEngineTest, editor_from_a_layout_table_saves_and_reads_back_exactly)
{
    // The new row is started before the editor is built, so the update() behind OK inserts it
    // instead of changing an existing one.
    Recordset rs;
    openSet(rs);
    ASSERT_TRUE(rs.addNew());
    NoteEditor editor(rs);
    editor.show();
    editor.loadRecord(rs);
    // Checked after loadRecord() and before the first key, since the keystrokes below are meant to
    // be what turns the flag on.
    EXPECT_FALSE(editor.isChangedByUser()) << "a program fill is no change by the user";

    auto *naz = editor.control<QLineEdit>(u"tdbt_naz"_s);
    naz->setFocus();
    QTest::keyClicks(naz, u"Zagreb-Sesvete  "_s); // 16 characters for a field of 10
    EXPECT_TRUE(editor.isChangedByUser());
    // The tab and the final line break must come back unchanged; a memo is not trimmed or
    // flattened to one line.
    editor.control<QPlainTextEdit>(u"tdbt_opis"_s)->setPlainText(u"a\tb\n"_s);
    // An invalid QDate stands for an empty date input, which is expected to reach the table as
    // null and not as some default day.
    editor.control<DateInput>(u"tdbd_dat"_s)->setDate(QDate());
    // The parts are typed with a decimal comma. They are bound to no field, so only their sum is
    // stored.
    editor.control<NumberInput>(u"tdbn_iz1"_s)->setText(u"0,1"_s);
    editor.control<NumberInput>(u"tdbn_iz2"_s)->setText(u"0,2"_s);
    // The key goes to the form itself, not to the focused input; the form's own key handling is
    // what is tested.
    QTest::keyClick(&editor, Qt::Key_F2, Qt::ShiftModifier); // release of Shift+F2 is OK
    EXPECT_EQ(editor.okCount, 1);
    EXPECT_EQ(editor.result(), QDialog::Accepted);

    // A second record set reads the row from the database, so the checks below do not merely see
    // values the first one still holds.
    Recordset back;
    ASSERT_TRUE(back.open(db(), u"SELECT * FROM TNOT"_s));
    ASSERT_EQ(back.recordCount(), 1);
    // "Zagreb-" is seven characters, so the field of ten has room for "Ses" and the remaining
    // "vete" and the blanks are lost.
    EXPECT_EQ(back.text(u"TNOT_NAZ"_s), u"Zagreb-Ses"_s);
    EXPECT_EQ(back.value(u"TNOT_OPIS"_s).toString(), u"a\tb\n"_s);
    EXPECT_TRUE(back.isNull(u"TNOT_DAT"_s));
    // Compared as text with four decimals: 0,1 + 0,2 must be exactly 0.3000, which binary floating
    // point does not guarantee along the way.
    EXPECT_EQ(back.money(u"TNOT_IZN"_s).toPlain(4), u"0.3000"_s);

    // Loading the stored row shows it again, as a program fill.
    NoteEditor again(back);
    // The new editor gets the stored row, so this covers the way back from table to inputs,
    // without any key being sent.
    again.loadRecord(back);
    EXPECT_EQ(again.control<QLineEdit>(u"tdbt_naz"_s)->text(), u"Zagreb-Ses"_s);
    EXPECT_EQ(again.control<QPlainTextEdit>(u"tdbt_opis"_s)->toPlainText(), u"a\tb\n"_s);
    EXPECT_TRUE(again.control<NumberInput>(u"tdbn_izn"_s)->value().has_value());
    // The layout gives this input the format "2", so the stored 0.3000 is shown with two decimals
    // and a comma.
    EXPECT_EQ(again.control<NumberInput>(u"tdbn_izn"_s)->text(), u"0,30"_s);
    EXPECT_FALSE(again.isChangedByUser());
}

TEST_P(WorkFormEngineTest, trailing_blanks_go_and_a_value_the_field_refuses_keeps_the_editor_open)
{
    Recordset rs;
    openSet(rs);
    ASSERT_TRUE(rs.addNew());
    NoteEditor editor(rs);
    // Set before the form is shown, with blanks on both sides, to be compared with the stored name
    // at the end of the test.
    editor.control<QLineEdit>(u"tdbt_naz"_s)->setText(u"  ab   "_s);
    editor.show();
    // Without an active window QApplication::focusWidget() would not report the input that the NUL
    // refusal is to focus.
    QApplication::setActiveWindow(&editor);
    // Past Money's range; past 2^128 ten-thousandths, which once wrapped to 0,8544; past the
    // digits a number holds, which once read as empty and so as 0.
    for (const QString &typed :
         {u"99999999999999999"_s, u"34028236692093846346337460743176822"_s, QString(40, u'9')}) {
        // Prompts pile up in the service, so the list is emptied each round; the check below then
        // sees this round's message alone, and sees that it came just once.
        services().messages().shown.clear();
        auto *amount = editor.control<NumberInput>(u"tdbn_izn"_s);
        // Written straight into the bound sum field, past sum(), so the typed digits themselves
        // reach the store.
        amount->setText(typed);
        // setText() does not emit this signal; in use it comes with Enter or on leaving the input.
        // Sending it by hand runs whatever the input does with a finished entry.
        Q_EMIT amount->editingFinished();
        // Shown with its decimals, or, when too long to read, left as typed for OK to refuse.
        EXPECT_TRUE(amount->text().startsWith(typed)) << amount->text().toStdString();
        editor.ok();
        EXPECT_NE(editor.result(), QDialog::Accepted);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(services().messages().prompts(), QStringList{u"Iznos je prevelik."_s})
            << typed.toStdString();
        // The row begun by addNew() must not have been inserted by a refused OK.
        EXPECT_EQ(count(db(), u"TNOT"_s), 0);
    }

    // A NUL, which no database text takes, is refused before the record is touched.
    services().messages().shown.clear();
    // The NUL is put between two letters so that the text does not simply end at it unnoticed.
    editor.control<QPlainTextEdit>(u"tdbt_opis"_s)->setPlainText(u"a"_s + QChar(u'\0') + u"b"_s);
    // Taken as a starting value because the refused amounts above may already have called onOk().
    const int oks = editor.okCount;
    editor.ok();
    // ok() stops before onOk() is called, so the binder and the record set are not involved in
    // this refusal.
    EXPECT_EQ(editor.okCount, oks);
    EXPECT_EQ(services().messages().prompts(),
              QStringList{u"Upisani tekst sadrži nedozvoljeni znak (NUL). Uklonite ga i pokušajte "
                          u"ponovo."_s});
    // The user is taken to the input to correct, which must be the memo with the NUL and not the
    // first input of the form.
    EXPECT_EQ(QApplication::focusWidget(), editor.control<QPlainTextEdit>(u"tdbt_opis"_s));
    editor.control<QPlainTextEdit>(u"tdbt_opis"_s)->setPlainText(u"ab"_s);

    // After all these refusals the same editor and the same pending row must still be usable: one
    // valid amount and a repaired note are enough to save.
    editor.control<NumberInput>(u"tdbn_izn"_s)->setText(u"1,5"_s);
    editor.ok();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // Read with a plain SQL query so that the blanks are seen as stored, without the Recordset
    // between them and the check.
    QSqlQuery q(db().Connection());
    // A QSqlQuery stands before its first row after exec(), so next() is needed before value() can
    // be read.
    ASSERT_TRUE(q.exec(u"SELECT TNOT_NAZ FROM TNOT"_s) && q.next());
    EXPECT_EQ(q.value(0).toString(), u"  ab"_s) << "leading blanks stay, trailing ones go";
}

ZORVU_ENGINE_TESTS(WorkFormEngineTest);

// A left-button event with its time, as the window system delivers it to `target`.
void sendLeftButton(QWidget *target, QEvent::Type type, ulong timestamp)
{
    // The buttons argument is the state after the event: nothing is held after a release, the left
    // button is after a press or double click. The local point is also mapped to the screen, so
    // the two positions agree for the target.
    QMouseEvent event(type, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    // An event built in code has no time of its own. The tests set it because the gap between two
    // clicks is part of what they describe.
    event.setTimestamp(timestamp);
    // Delivered at once, through the event filters, and without any press being made up for a lone
    // release.
    QApplication::sendEvent(target, &event);
}

// Counts the mouse releases that reach the watched control past the forms' own filters.
class MouseReleaseCounter : public QObject
{
public:
    int releases = 0;

protected:
    // Qt runs filters on the application before those on the object itself, so this one, installed
    // on a control, does not see a release that an application filter has stopped.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            ++releases;
        // False lets the event go on to the control; the counter only watches.
        return false;
    }
};

// Each test gets fresh services, so prompts, user rights and settings do not carry over. As a
// fixture member they also outlive the forms declared in the test body.
class WorkFormTest : public ::testing::Test
{
protected:
    zorvu::test::TestServices services;
};

TEST_F(WorkFormTest, shared_keys_and_close_box_run_ok_and_cancel)
{
    // Never opened: this test stops short of OK, so nothing is read or stored.
    Recordset rs;
    NoteEditor editor(rs);
    editor.refuseCancel = true;
    editor.show();
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_EQ(editor.cancelCount, 1);
    QTest::keyClick(&editor, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(editor.cancelCount, 2);
    // QWidget::close() sends a close event, which the form turns into a Cancel instead of simply
    // hiding itself.
    editor.close(); // the close box is Cancel, and this Cancel keeps the form open
    EXPECT_EQ(editor.cancelCount, 3);
    EXPECT_TRUE(editor.isVisible());
    QTest::keyClick(&editor, Qt::Key_F2); // plain F2 is no OK
    EXPECT_EQ(editor.okCount, 0);

    editor.refuseCancel = false;
    editor.close();
    // Exactly one more: rejecting the dialog from within the close must not start a second Cancel.
    EXPECT_EQ(editor.cancelCount, 4);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.result(), QDialog::Rejected);
}

TEST_F(WorkFormTest, shift_f1_opens_the_forms_help_topic_and_only_that_key_does)
{
    QStringList opened;
    // Records each help target instead of opening it on the desktop. The lambda refers to the
    // local list, so it must be taken out again before the test returns.
    setDesktopOpener([&opened](const QString &target) {
        opened << target;
        return true;
    });
    // The help context number is the only difference that matters between the two forms; without
    // one, Shift+F1 has nothing to open.
    WorkForm helped({.name = u"test_help"_s, .helpContext = 100901});
    auto *input = new QLineEdit(&helped);
    WorkForm silent({.name = u"test_no_help"_s});
    helped.show();
    silent.show();
    // Each row is one key click and whether help should open. The modifiers must match exactly:
    // plain F1 and Ctrl+Shift+F1 both open nothing.
    const struct
    {
        QWidget *target;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    } cases[] = {
        {&helped, Qt::Key_F1, Qt::ShiftModifier, true},
        {input, Qt::Key_F1, Qt::ShiftModifier, true}, // the form sees its controls' keys
        {&helped, Qt::Key_F1, Qt::NoModifier, false},
        {&helped, Qt::Key_F1, Qt::ShiftModifier | Qt::ControlModifier, false},
        {&helped, Qt::Key_F2, Qt::NoModifier, false},
        {&silent, Qt::Key_F1, Qt::ShiftModifier, false},
    };
    for (const auto &c : cases) {
        opened.clear();
        QTest::keyClick(c.target, c.key, c.modifiers);
        // The count is compared, not just the presence, so a key that opened the topic on both
        // press and release would fail.
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0)
            << c.target->objectName().toStdString() << " key " << c.key << " " << c.modifiers;
    }
    opened.clear();
    QTest::keyClick(&helped, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_EQ(opened.size(), 1);
    // The opener receives one string; as a URL it splits into the local help file and the place
    // within it.
    const QUrl topic(opened.front());
    EXPECT_TRUE(topic.isLocalFile());
    EXPECT_TRUE(topic.toLocalFile().endsWith(u"/HELP/zorvu.html"_s))
        << topic.toString().toStdString();
    // The form's helpContext, unchanged, is the fragment of the address.
    EXPECT_EQ(topic.fragment(), u"100901"_s);
    // Only the file can be checked this way; that the page holds this anchor is not covered here.
    EXPECT_TRUE(QFileInfo::exists(topic.toLocalFile())) << "the help file is shipped";
    EXPECT_TRUE(helped.isVisible()) << "help leaves the form open";
    // Removes the recorder, which would otherwise keep a reference to a list that is about to go.
    setDesktopOpener({});
}

TEST_F(WorkFormTest, enter_walks_the_control_list_across_tab_pages)
{
    Recordset rs;
    NoteEditor editor(rs);
    editor.show();
    QApplication::setActiveWindow(&editor);
    // The layout numbers six controls with listOrder: three inputs on the first page, two amounts
    // on the second, and OK. The read-only sum and Cancel have no number and are not walked.
    ASSERT_EQ(editor.controlList()->Count(), 6);
    auto *date = editor.control<DateInput>(u"tdbd_dat"_s);
    // The date is the last numbered control on its page, so the next step has to cross to the
    // other one.
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Return);
    // The page must be turned as part of the move, since Qt gives no focus to a control on a
    // hidden page.
    EXPECT_EQ(editor.control<QTabWidget>(u"TabOne1"_s)->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), editor.control<QWidget>(u"tdbn_iz1"_s));
}

TEST_F(WorkFormTest, a_problem_is_shown_and_its_field_focused_on_its_page)
{
    Recordset rs;
    NoteEditor editor(rs);
    editor.show();
    QApplication::setActiveWindow(&editor);
    auto *tabs = editor.control<QTabWidget>(u"TabOne1"_s);
    // Starts on the page that does not hold the name, so the switch back to page 0 below is the
    // form's doing.
    tabs->setCurrentIndex(1);
    // The problem names a database field, not a control; the form has to find the input bound to
    // TNOT_NAZ by itself.
    editor.showProblem({u"TNOT_NAZ"_s, u"Naziv mora biti popunjen!"_s, 48}, u"Bilješka"_s);
    EXPECT_EQ(services.messages().prompts(), QStringList{u"Naziv mora biti popunjen!"_s});
    EXPECT_EQ(services.messages().shown.back().title, u"Bilješka"_s);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), editor.control<QWidget>(u"tdbt_naz"_s));
}

TEST_F(WorkFormTest, the_gate_keeps_the_form_closed_and_says_why)
{
    auto &app = services.services();
    int opened = 0;
    // Its constructor counts, so a gate that built the form before refusing it would show up in
    // `opened`.
    struct Counting : WorkForm
    {
        explicit Counting(int *opened)
            : WorkForm({.name = u"test_gate"_s})
        {
            ++*opened;
            // Queued, because the modal loop has not started while the constructor runs. The call
            // is carried out once that loop handles events, and ends it with Rejected.
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        }
    };

    // No read right: the right check's own refusal.
    app.user.SessionUserType = 1;
    app.user.SessionUserCanRead = 0;
    app.user.SessionUserLogin = u"ana"_s;
    // -1 means the form was never opened. It differs from QDialog::Rejected, which is 0 and comes
    // from a form that was opened and cancelled.
    EXPECT_EQ(openModalForm<Counting>(FormGate{.module = u"test_gate"_s}, &opened), -1);
    ASSERT_EQ(services.messages().prompts().size(), 1);
    EXPECT_TRUE(services.messages().prompts().front().contains(u"nema pravo pristupa!"_s));

    // Tables that cannot be made sure of.
    app.user.SessionUserCanRead = 1;
    // The read right is given back first, or the right check would refuse before the tables were
    // looked at.
    EXPECT_EQ(
        openModalForm<Counting>(
            FormGate{.module = u"test_gate"_s, .ensureTables = [] { return false; }}, &opened),
        -1);
    // Prompts are not cleared between these steps, so the newest one is read from the back.
    EXPECT_EQ(services.messages().prompts().back(), u"Otvaranje baze podataka nije uspjelo!"_s);

    // A failure while preparing is logged and shown; an exception shows no English.
    EXPECT_EQ(
        openModalForm<Counting>(
            FormGate{.module = u"test_gate"_s,
                     .prepare =
                         [] {
                             // A Failure carries two texts: the first is for the user, the second
                             // goes to the log.
                             return Result<bool>(Failure{u"Nema podataka!"_s, u"tehnički opis"_s});
                         }},
            &opened),
        -1);
    EXPECT_EQ(services.messages().prompts().back(), u"Nema podataka!"_s);
    // An exception from prepare must not escape openModalForm(); it counts as a refusal like the
    // others.
    EXPECT_EQ(openModalForm<Counting>(FormGate{.module = u"test_gate"_s,
                                               .prepare = []() -> Result<bool> {
                                                   throw std::runtime_error("disk on fire");
                                               }},
                                      &opened),
              -1);
    EXPECT_FALSE(services.messages().prompts().back().contains(u"disk on fire"_s));
    const QByteArray log = zorvu::test::readFileBytes(app.ErrorLog->LogFile());
    EXPECT_TRUE(log.contains("disk on fire"));
    // Only the ASCII start of the word is looked for, so the check does not depend on how the log
    // encodes the letter after it.
    EXPECT_TRUE(log.contains("tehni")); // the prepared failure's detail went to the log
    EXPECT_EQ(opened, 0);

    // A quiet "no" from preparing, then a pass.
    const qsizetype shown = services.messages().prompts().size();
    // A result of false is a decision, not a failure: the form stays closed and the number of
    // prompts does not change.
    EXPECT_EQ(openModalForm<Counting>(
                  FormGate{.module = u"test_gate"_s, .prepare = [] { return Result<bool>(false); }},
                  &opened),
              -1);
    EXPECT_EQ(services.messages().prompts().size(), shown);
    // With nothing to stop it the gate returns the dialog's own result, here from the queued
    // reject().
    EXPECT_EQ(openModalForm<Counting>(FormGate{.module = u"test_gate"_s}, &opened),
              QDialog::Rejected);
    EXPECT_EQ(opened, 1);
}

TEST_F(WorkFormTest, a_form_key_table_runs_before_the_shared_keys)
{
    Recordset rs;
    NoteEditor editor(rs);
    // Escape is tried before Shift+F2 below, so the form must survive its Cancel.
    editor.refuseCancel = true;
    int pressed = 0;
    int released = 0;
    int withCtrl = 0;
    // An entry is a key, its exact modifiers, the phase it acts in and an action. F6 appears
    // twice, with and without Ctrl, to show that the entries are kept apart.
    editor.setKeys({
        {Qt::Key_F3, Qt::NoModifier, KeyPhase::Press, [&] { ++pressed; }},
        {Qt::Key_F6, Qt::NoModifier, KeyPhase::Release, [&] { ++released; }},
        {Qt::Key_F6, Qt::ControlModifier, KeyPhase::Release, [&] { ++withCtrl; }},
        {Qt::Key_F10, Qt::ShiftModifier, KeyPhase::Release, {}}, // this form has no Cancel key
    });
    editor.show();
    QApplication::setActiveWindow(&editor);
    // Keys come to an input first: the form sees what the input leaves.
    auto *input = editor.control<QLineEdit>(u"tdbt_naz"_s);
    input->setFocus();

    QTest::keyPress(input, Qt::Key_F3);
    EXPECT_EQ(pressed, 1) << "a press key acts on the press";
    QTest::keyRelease(input, Qt::Key_F3);
    EXPECT_EQ(pressed, 1);

    QTest::keyPress(input, Qt::Key_F6);
    EXPECT_EQ(released, 0) << "a release key waits for the release";
    QTest::keyRelease(input, Qt::Key_F6);
    EXPECT_EQ(released, 1);
    // The last argument marks the event as auto-repeat, as sent while a key is held down; it must
    // not count as letting go.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_F6, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(input, &repeat);
    EXPECT_EQ(released, 1) << "an auto-repeat is no release";

    QTest::keyClick(input, Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(withCtrl, 1);
    EXPECT_EQ(released, 1) << "Ctrl+F6 is not F6";
    QTest::keyClick(input, Qt::Key_F6, Qt::ShiftModifier);
    // One plain F6 and one Ctrl+F6 so far; the sum stays at 2 because Shift+F6 matches neither
    // entry.
    EXPECT_EQ(withCtrl + released, 2) << "Shift+F6 is in no entry";

    // An entry without an action switches a shared key off; the others still work.
    QTest::keyClick(input, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(editor.cancelCount, 0);
    QTest::keyClick(input, Qt::Key_Escape);
    EXPECT_EQ(editor.cancelCount, 1);
    QTest::keyClick(input, Qt::Key_F2, Qt::ShiftModifier);
    // The record set is not open, so this says only that Shift+F2 reached onOk(), which counts
    // before it stores.
    EXPECT_EQ(editor.okCount, 1);
}

TEST_F(WorkFormTest, a_control_bound_key_acts_before_the_control_list_in_that_control_only)
{
    Recordset rs;
    NoteEditor editor(rs);
    auto *name = editor.control<QLineEdit>(u"tdbt_naz"_s);
    auto *note = editor.control<QPlainTextEdit>(u"tdbt_opis"_s);
    int opened = 0;
    // The second function tells whether the input is empty, and only Enter depends on it: with "A"
    // in the input F4 still opens, while Enter is left to the control list.
    editor.bindKeys(name,
                    dropDownKeys([&] { ++opened; }, [name] { return name->text().isEmpty(); }));
    editor.show();
    QApplication::setActiveWindow(&editor);

    // The filled input with Enter has to stay the last row, because it moves the focus to the note
    // and the check after the loop looks for it there.
    const struct
    {
        QString text;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    } cases[] = {
        {QString(), Qt::Key_Return, Qt::NoModifier, true},
        {QString(), Qt::Key_Enter, Qt::KeypadModifier, true},
        {QString(), Qt::Key_F4, Qt::NoModifier, true},
        {QString(), Qt::Key_Down, Qt::AltModifier, true},
        {u"A"_s, Qt::Key_F4, Qt::NoModifier, true},
        {QString(), Qt::Key_F4, Qt::ShiftModifier, false},
        {QString(), Qt::Key_Down, Qt::NoModifier, false},
        {u"A"_s, Qt::Key_Return, Qt::NoModifier, false}, // a filled input moves on
    };
    for (const auto &c : cases) {
        // The text is set anew for each row, since the empty-input condition is asked at the
        // moment of the key.
        name->setText(c.text);
        name->setFocus();
        opened = 0;
        QTest::keyClick(name, c.key, c.modifiers);
        EXPECT_EQ(opened, c.opens ? 1 : 0) << "key " << c.key << " text " << c.text.toStdString();
        // A key the control takes goes no further: the control list leaves the focus there.
        if (c.opens) {
            EXPECT_EQ(QApplication::focusWidget(), name) << "key " << c.key;
        }
    }
    EXPECT_EQ(QApplication::focusWidget(), note) << "Enter in the filled input moved on";

    opened = 0;
    // The note has no bound keys of its own, so the same F4 that opened in the name does nothing
    // here.
    QTest::keyClick(note, Qt::Key_F4);
    EXPECT_EQ(opened, 0) << "the keys are the bound control's only";
}

TEST_F(WorkFormTest, leaving_an_input_runs_its_reaction_unless_another_window_takes_the_focus)
{
    Recordset rs;
    NoteEditor editor(rs);
    auto *name = editor.control<QLineEdit>(u"tdbt_naz"_s);
    QStringList left;
    // A control has one leave reaction. This first one must never run once the second has been
    // set.
    editor.onFocusLeft(name, [&] { left << u"first"_s; });
    editor.onFocusLeft(name, [&] { left << u"second"_s; }); // replaces the first
    editor.show();
    QApplication::setActiveWindow(&editor);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(left, QStringList{u"second"_s});

    left.clear();
    // These are the reasons Qt gives when another window or a pop-up takes the focus. The input
    // remains the form's focused control, so its check must wait until the user really moves on.
    for (const Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(name, &out);
    }
    EXPECT_TRUE(left.isEmpty()) << "a message or a pop-up over the input is no leaving";
    // The Enter above moved the focus to the note, so it is brought back before Tab is tried as a
    // second way of leaving.
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Tab);
    EXPECT_EQ(left, QStringList{u"second"_s});
}

// The program's own message dialog in place of the scripted answers; what it showed is
// counted in `shown`.
void showRealMessages(QStringList &shown)
{
    // Without a script the service no longer answers by itself and each message goes to the
    // presenter set next.
    app().MessageService->setScript(nullptr);
    // Keeps a reference to `shown`, so the caller's list must live as long as messages can be
    // shown.
    app().MessageService->setPresenter([&shown](const MessageRequest &request) {
        shown << request.prompt;
        // The active window becomes the parent, so the message lies over the form under test. The
        // call below blocks until it is answered.
        SyLibFrmMsg dialog(QApplication::activeWindow());
        return dialog.dwMessageBox(request.prompt, request.buttons, request.title);
    });
}

// The name's check on leaving refuses "XX": it says so and takes the focus back.
void checkNameOnLeaving(NoteEditor &editor)
{
    auto *name = editor.control<QLineEdit>(u"tdbt_naz"_s);
    // Runs while the focus is already on its way to another control, which is why the form has to
    // undo a move and not just prevent one.
    editor.onFocusLeft(name, [&editor, name] {
        if (name->text() != u"XX"_s)
            return;
        app().MessageService->MsgBox(u"Naziv ne postoji!"_s, 48, u"Zorvu"_s);
        // Called after the message is answered, since a real message dialog holds the focus while
        // it is open.
        editor.focusControl(name);
    });
}

TEST_F(WorkFormTest, a_field_check_that_shows_a_message_only_takes_the_focus_back)
{
    Recordset rs;
    NoteEditor editor(rs);
    checkNameOnLeaving(editor);
    auto *name = editor.control<QLineEdit>(u"tdbt_naz"_s);
    auto *note = editor.control<QWidget>(u"tdbt_opis"_s);
    int noteLeft = 0;
    // Watches the control that Enter would go to; bringing the focus back must not look like
    // leaving it.
    editor.onFocusLeft(note, [&] { ++noteLeft; });
    editor.show();
    QApplication::setActiveWindow(&editor);
    name->setFocus();
    name->setText(u"XX"_s);
    // Enter moves on to the note; the check brings the focus back before the note had it.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(services.messages().prompts(), QStringList{u"Naziv ne postoji!"_s});
    // Asks the form, not the application, so the answer is the form's own focus control even if
    // its window is not active.
    EXPECT_EQ(editor.focusWidget(), name);
    EXPECT_EQ(noteLeft, 0) << "the note was never entered, so it is not left";
    EXPECT_EQ(editor.okCount, 0) << "the Enter went no further: the default button stays";
    EXPECT_TRUE(editor.isVisible());

    // Leaving it by a click on OK: the message is the click's whole effect.
    QTest::mouseClick(editor.okButton(), Qt::LeftButton);
    // Two in all: one from Enter, one from the click, as the list was not cleared between them.
    EXPECT_EQ(services.messages().prompts().size(), 2);
    EXPECT_EQ(editor.focusWidget(), name);
    // The press moves the focus to the button and so runs the check; the release that follows must
    // not complete the click.
    EXPECT_EQ(editor.okCount, 0) << "the click that brought the message up does not press OK";

    // Without a refusal, Enter and the click act as ever.
    name->setText(u"Naziv"_s);
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(editor.focusWidget(), note);
    QTest::mouseClick(editor.okButton(), Qt::LeftButton);
    EXPECT_EQ(editor.okCount, 1);
}

TEST_F(WorkFormTest, a_release_acts_only_where_its_key_was_pressed_with_nothing_between)
{
    QStringList shown;
    // A real dialog is needed here: the test is about a key pressed in one window and released in
    // another.
    showRealMessages(shown);
    Recordset rs;
    NoteEditor editor(rs);
    int picked = 0;
    // F3 brings the message up from inside its own key event, and the Return entry waits for a
    // release, which is just what is left over when the message closes.
    editor.setKeys({
        {Qt::Key_F3, Qt::NoModifier, KeyPhase::Press,
         [] { app().MessageService->MsgBox(u"Poruka"_s, 48, u"Zorvu"_s); }},
        {Qt::Key_Return, Qt::NoModifier, KeyPhase::Release, [&] { ++picked; }},
    });
    editor.show();
    QApplication::setActiveWindow(&editor);
    auto *name = editor.control<QLineEdit>(u"tdbt_naz"_s);
    name->setFocus();
    // The message is answered by an Enter held down past its closing: the key's release
    // comes to the form under it.
    {
        // The driver must exist before the key is sent, because keyClick() does not return until
        // the message has been answered. Only a press is sent, and the wait makes sure the message
        // is gone before the release.
        const zorvu::test::ModalDriver message(u"SyLibFrmMsg"_s, [](QWidget *m) {
            QTest::keyPress(m->focusWidget() ? m->focusWidget() : m, Qt::Key_Return);
            EXPECT_TRUE(zorvu::test::waitUntil([m] { return !m->isVisible(); }));
        });
        QTest::keyClick(name, Qt::Key_F3);
    }
    // The form gets a release of Return whose press it never saw; its Return entry must not take
    // that as its own.
    QTest::keyRelease(name, Qt::Key_Return);
    EXPECT_EQ(shown, QStringList{u"Poruka"_s});
    EXPECT_EQ(picked, 0) << "the Enter that answered the message acts on nothing here";
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(picked, 1) << "an Enter pressed and released here acts";
}

TEST_F(WorkFormTest, the_second_click_of_a_double_click_that_closed_a_message_reaches_nothing)
{
    QStringList shown;
    showRealMessages(shown);
    Recordset rs;
    NoteEditor editor(rs);
    editor.setKeys({{Qt::Key_F3, Qt::NoModifier, KeyPhase::Press,
                     [] { app().MessageService->MsgBox(u"Poruka"_s, 48, u"Zorvu"_s); }}});
    int doubleClicked = 0;
    // Emitted by the control list, so it tells whether the double click got past the form's
    // filters to a listed control.
    QObject::connect(editor.controlList(), &sy_ctrla::DblClick, &editor,
                     [&](QWidget *) { ++doubleClicked; });
    editor.show();
    QApplication::setActiveWindow(&editor);
    auto *name = editor.control<QLineEdit>(u"tdbt_naz"_s);
    name->setFocus();
    // A double click on "U redu": the first click closes the message, the second lands on
    // the name under it, as the window system delivers it.
    const auto mouse = sendLeftButton;
    {
        // The first click falls entirely on the message's button, inside the modal loop that F3
        // started.
        const zorvu::test::ModalDriver message(u"SyLibFrmMsg"_s, [&](QWidget *m) {
            QWidget *ok = m->findChild<QPushButton *>(u"cmdButton_0"_s);
            mouse(ok, QEvent::MouseButtonPress, 100000);
            mouse(ok, QEvent::MouseButtonRelease, 100010);
        });
        QTest::keyClick(name, Qt::Key_F3);
    }
    EXPECT_EQ(shown, QStringList{u"Poruka"_s});
    // Comes 100 after the first press, as a double click would. There is no press on the name
    // before it, which marks it as the tail of a click made elsewhere.
    mouse(name, QEvent::MouseButtonDblClick, 100100);
    mouse(name, QEvent::MouseButtonRelease, 100110);
    EXPECT_EQ(doubleClicked, 0);
    // A double click of the form's own is one.
    mouse(name, QEvent::MouseButtonPress, 200000);
    // The new sequence begins at 200000, far from the earlier times, and has its own press on the
    // name, so the same kind of event now counts.
    mouse(name, QEvent::MouseButtonRelease, 200010);
    mouse(name, QEvent::MouseButtonDblClick, 200100);
    EXPECT_EQ(doubleClicked, 1);
}

TEST_F(WorkFormTest, a_mouse_release_reaches_a_control_only_when_its_press_came_to_the_form)
{
    Recordset rs;
    NoteEditor editor(rs);
    QDialog other;
    other.setObjectName(u"other"_s);
    // A second top-level window of the test's own, which plays the part of the message the press
    // fell on.
    other.show();
    editor.show();
    QApplication::setActiveWindow(&editor);
    auto *name = editor.control<QLineEdit>(u"tdbt_naz"_s);
    MouseReleaseCounter counter;
    // Installed on the control, so it counts what is left after the form has decided about the
    // event.
    name->installEventFilter(&counter);
    // The button went down over another window (a message that closed under it): letting it
    // go over the form does nothing there.
    sendLeftButton(&other, QEvent::MouseButtonPress, 300000);
    sendLeftButton(name, QEvent::MouseButtonRelease, 300050);
    // The press at 300000 went to the other window, so the release 50 later is stopped before it
    // reaches the input.
    EXPECT_EQ(counter.releases, 0);
    sendLeftButton(name, QEvent::MouseButtonPress, 400000);
    sendLeftButton(name, QEvent::MouseButtonRelease, 400050);
    EXPECT_EQ(counter.releases, 1) << "a click of the form's own comes through";
}

TEST_F(WorkFormTest, no_reaction_reaches_a_form_once_its_destruction_starts)
{
    // Set by the derived form's destructor: from there on its members are going. The
    // reactions keep to these, so a late one is seen rather than run on what is gone.
    static bool destroying = false;
    static QStringList reactions;
    static QStringList lateReactions;
    // The variables are static so that the local classes can use them, and static values survive
    // if the test is run again in the same process.
    destroying = false;
    reactions.clear();
    lateReactions.clear();
    // Goes with the form's first children, while the inputs still live, and takes the focus
    // from one as it goes: an input losing its focus while its window is destroyed.
    struct LateFocusOut : QObject
    {
        using QObject::QObject;
        // Runs while the form's children are being deleted, when the derived part of the form is
        // already gone.
        ~LateFocusOut() override
        {
            // The pointer turns null by itself if the input went first, in which case there is
            // nothing left to send to.
            if (input) {
                QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
                QApplication::sendEvent(input, &out);
            }
        }
        QPointer<QWidget> input;
    };
    struct ReactingForm : WorkForm
    {
        ReactingForm()
            : WorkForm({.name = u"test_reacting"_s})
        {
            // Created before the tab widget on purpose: Qt deletes children in the order they were
            // added, so this one goes while the input still exists.
            auto *late = new LateFocusOut(this);
            auto *tabs = new QTabWidget(this);
            tabs->setObjectName(u"tabs"_s);
            tabs->addTab(new QLineEdit, u"1"_s);
            tabs->addTab(new QLineEdit, u"2"_s);
            // Connected after the pages are added, so building the form puts nothing into the
            // list.
            connect(tabs, &QTabWidget::currentChanged, this, [] { react(u"page"_s); });
            connect(tabs->widget(0), &QObject::destroyed, this, [] { react(u"gone"_s); });
            connect(qApp, &QApplication::focusChanged, this, [] { react(u"focus"_s); });
            onFocusLeft(tabs->widget(1), [] { react(u"left"_s); });
            late->input = tabs->widget(1);
            (new QLineEdit(this))->setObjectName(u"other"_s);
        }
        // A derived destructor runs before that of its base, so whatever is signalled from
        // WorkForm's destructor on is noted as late.
        ~ReactingForm() override { destroying = true; }

        // Touches only static data, so even a call on a half-destroyed form would be recorded and
        // not crash.
        static void react(const QString &what) { (destroying ? lateReactions : reactions) << what; }
    };

    // Held by pointer so that the test decides when the destruction happens and can look at the
    // lists afterwards.
    auto form = std::make_unique<ReactingForm>();
    form->show();
    QApplication::setActiveWindow(form.get());
    auto *tabs = form->control<QTabWidget>(u"tabs"_s);
    // The page has to be shown before its input can take the focus. Going to `other` and back
    // gives one leave, and leaves the form to be destroyed with the focus inside the tab widget.
    tabs->setCurrentIndex(1);
    tabs->widget(1)->setFocus();
    form->control<QLineEdit>(u"other"_s)->setFocus();
    tabs->widget(1)->setFocus();
    // These two checks keep the last one honest: an empty late list would prove nothing if the
    // reactions had never worked.
    EXPECT_TRUE(reactions.contains(u"page"_s)) << "the reactions are connected";
    EXPECT_TRUE(reactions.contains(u"left"_s)) << "the leave reaction is watched";
    form.reset();
    EXPECT_EQ(lateReactions, QStringList());
}

// A member object that signals as it goes, connected to a reaction touching another member.
// Held as a child of the form, it goes after the kit has cut the form's reactions; held by
// value, C++ destroys it before the kit's destructor runs, so its signal still reaches the
// form (which is why such members are children).
TEST_F(WorkFormTest, a_member_signalling_as_it_goes_reaches_the_form_only_when_held_by_value)
{
    static int reached = 0;
    struct MemberForm : WorkForm
    {
        explicit MemberForm(bool asChild)
            : WorkForm({.name = u"test_members"_s})
        {
            QObject *member = asChild ? new QObject(this) : &byValue;
            // With `this` as context Qt cuts the connection at the latest in the form's QObject
            // destructor, which is too late for a value member but can be done earlier for a
            // child.
            connect(member, &QObject::destroyed, this, [this] {
                seen << u"gone"_s;
                ++reached;
            });
        }
        QStringList seen;
        // Members are destroyed in reverse order of declaration. Moved above `seen`, this object
        // would make the reaction write to a list that is already gone.
        QObject byValue; // after `seen`, so `seen` outlives it
    };
    for (const bool asChild : {true, false}) {
        SCOPED_TRACE(asChild ? "child" : "by value");
        reached = 0;
        auto form = std::make_unique<MemberForm>(asChild);
        form->show();
        form.reset();
        // Each round destroys one form, so the counts are exact: none for the child, one for the
        // value member.
        EXPECT_EQ(reached, asChild ? 0 : 1);
    }
}

// A form with both one-line text kinds of the layout table.
class LineForm : public WorkForm
{
public:
    LineForm()
        : WorkForm({.name = u"test_lines"_s})
    {
        using K = LayoutKind;
        buildLayout(FormLayout{
            4000,
            1200,
            {{.kind = K::TextInput, .name = u"txt_input"_s, .width = 3000, .height = 315},
             {.kind = K::TextBox,
              .name = u"txt_box"_s,
              .top = 400,
              .width = 3000,
              .height = 315}}});
    }

    // Only counted; the form is not accepted, so it stays open for the next attempt.
    int oks = 0;

protected:
    void onOk() override { ++oks; }
};

TEST_F(WorkFormTest, one_line_inputs_refuse_nul_and_line_breaks)
{
    const QString nulMessage =
        u"Upisani tekst sadrži nedozvoljeni znak (NUL). Uklonite ga i pokušajte ponovo."_s;
    const QString breakMessage = u"Upisani tekst sadrži prijelaz u novi red, a polje prima samo "
                                 u"jedan redak. Uklonite ga i pokušajte ponovo."_s;
    // The cases cover each line break form, among them a lone carriage return at the very end,
    // which is refused and not trimmed. The last row shows that letters beyond ASCII are taken.
    const struct
    {
        QString pasted;
        QString message; // empty: taken
    } cases[] = {
        {u"Za"_s + QChar(u'\0') + u"greb"_s, nulMessage},
        {u"Zagreb\nSplit"_s, breakMessage},
        {u"Zagreb\r\nSplit"_s, breakMessage},
        {u"Zagreb\r"_s, breakMessage},
        {u"Čakovec Đurđevac"_s, QString()},
    };
    LineForm form;
    form.show();
    QApplication::setActiveWindow(&form);
    for (const QString &name : {u"txt_input"_s, u"txt_box"_s}) {
        auto *input = form.control<QLineEdit>(name);
        for (const auto &c : cases) {
            SCOPED_TRACE(name.toStdString() + " " + c.pasted.toStdString());
            services.messages().shown.clear();
            input->setText(u"Ulica "_s);
            input->setFocus();
            // Puts the cursor at the end with nothing selected, so the paste is added to "Ulica "
            // and does not replace it.
            input->end(false);
            QApplication::clipboard()->setText(c.pasted);
            QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
            if (c.message.isEmpty()) {
                EXPECT_EQ(input->text(), u"Ulica "_s + c.pasted);
                EXPECT_EQ(services.messages().prompts(), QStringList());
            } else {
                // A refused paste is refused whole: not even the part before the bad character is
                // inserted.
                EXPECT_EQ(input->text(), u"Ulica "_s);
                EXPECT_EQ(services.messages().prompts(), QStringList{c.message});
            }
        }
    }

    // Text the program set is refused at OK, with the input focused.
    services.messages().shown.clear();
    auto *box = form.control<QLineEdit>(u"txt_box"_s);
    // setText() does not go through the paste check, so the text gets in and ok() has to look at
    // it again.
    box->setText(u"Zagreb\nSplit"_s);
    form.ok();
    // The check comes before onOk(), so the form's own saving code never sees the line break.
    EXPECT_EQ(form.oks, 0);
    EXPECT_EQ(services.messages().prompts(), QStringList{breakMessage});
    EXPECT_EQ(QApplication::focusWidget(), box);
    box->setText(u"Zagreb"_s);
    form.ok();
    EXPECT_EQ(form.oks, 1);
}

// A form of growToMainWindow takes the main window's inner height on first showing when that
// is taller than its own, and keeps its size when shown again; others keep their design size.
TEST_F(WorkFormTest, a_form_grows_to_the_main_windows_height_when_it_asks_to)
{
    struct Case
    {
        bool grows;
        int mainWindowTwips;
    };
    // A taller main window, a lower one, and a taller one with growing switched off; only the
    // first changes the height.
    for (const Case c : {Case{true, 12000}, Case{true, 3000}, Case{false, 12000}}) {
        // Set before the form is shown, as the height is taken on the first showing.
        services.services().MainWindowHeight = c.mainWindowTwips;
        WorkForm form({.name = u"frm_tall"_s,
                       .widthTwips = 4000,
                       .heightTwips = 4000,
                       .growToMainWindow = c.grows});
        form.show();
        const int design = scaledTwips(&form, 4000);
        // For 12000 the target is 12000 - 120 = 11880 twips, which at 96 dots an inch is 792
        // pixels. The larger of this and the design height counts, so a big form font never makes
        // the form lower than designed.
        const int expected = c.grows && c.mainWindowTwips > 4000
                                 ? std::max(design, twipsToPixels(c.mainWindowTwips - 120))
                                 : design;
        EXPECT_EQ(form.height(), expected) << c.grows << ' ' << c.mainWindowTwips;
        form.hide();
        form.show();
        EXPECT_EQ(form.height(), expected) << "shown again";
    }
}

// A column of buttons placed smaller than its buttons need, on a form shorter than the column:
// the bar and the form make room for every button, each as wide as the widest.
TEST_F(WorkFormTest, a_column_of_tool_buttons_sizes_its_bar_and_holds_the_form_open)
{
    static constexpr ToolButton buttons[] = {
        {u"IDOK", u"&U redu", QStyle::SP_DialogOkButton},
        {u"IDPREVIOUS", u"Prethodni", QStyle::SP_MediaSeekBackward},
        {u"IDLAST", u"Kraj", QStyle::SP_MediaSkipForward},
        {u"IDHELP", u"&Pomoć", QStyle::SP_DialogHelpButton},
    };
    WorkForm form({.name = u"frm_column"_s, .widthTwips = 6000, .heightTwips = 600});
    // The action is empty because no button is pressed; only sizes are looked at.
    QToolBar *bar = buildKeyedToolBar(
        &form, u"Toolbar1"_s, buttons, {u"IDOK"_s, u"IDPREVIOUS"_s, u"IDLAST"_s, u"IDHELP"_s},
        [](const QString &) {}, {Qt::Vertical, Qt::ToolButtonTextBesideIcon});
    // Far too small for four buttons, and reaching below the form, so both the bar and the form
    // have to grow.
    bar->setGeometry(0, 30, 20, 40);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Qt posts layout requests instead of acting on them at once; sending them now lets the sizes
    // settle before they are measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    int widest = 0;
    // Taken from the buttons' own hints and not written as a number, since the width depends on
    // font, style and icon size.
    for (QAction *action : bar->actions())
        widest = std::max(widest, bar->widgetForAction(action)->sizeHint().width());
    for (QAction *action : bar->actions()) {
        const QWidget *button = bar->widgetForAction(action);
        SCOPED_TRACE(action->objectName().toStdString());
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->width(), widest);
        EXPECT_GE(button->height(), button->sizeHint().height());
        // A tool bar that is too short hides the buttons that do not fit, so each must be visible
        // and lie within the bar.
        EXPECT_TRUE(bar->rect().contains(button->geometry()));
    }
    EXPECT_LE(bar->y() + bar->height(), form.height());
    // The minimum matters as well as the present height: otherwise the form could be made smaller
    // again and cut the column off.
    EXPECT_GE(form.minimumHeight(), bar->y() + bar->height());
}

TEST_F(WorkFormTest, twips_grow_with_a_larger_form_font)
{
    QWidget small;
    QFont f = small.font();
    // The two sizes are exactly one to two, so the expected factor is known without relying on a
    // particular font.
    f.setPointSizeF(8.25);
    small.setFont(f);
    QWidget large;
    f.setPointSizeF(16.5);
    large.setFont(f);
    // There are 1440 twips to an inch, so the result can be compared with the dots per inch.
    const int base = scaledTwips(&small, 1440);
    EXPECT_EQ(base, small.logicalDpiX()) << "an inch is the screen's logical resolution";
    // One pixel is allowed because each result is rounded on its own.
    EXPECT_NEAR(scaledTwips(&large, 1440), 2 * base, 1);
}

// A form whose page frames fill their tab pages, sized in layOutFrames as the kit asks.
class PagedForm : public WorkForm
{
public:
    PagedForm()
        : WorkForm({.name = u"frm_paged"_s, .widthTwips = 6000, .heightTwips = 4000})
    {
        tabs = new QTabWidget(this);
        tabs->setGeometry(10, 10, 300, 200);
        addPage(u"Prva"_s);
        addPage(u"Druga"_s);
    }

    QFrame *addPage(const QString &caption)
    {
        auto *page = new QWidget;
        auto *frame = new QFrame(page);
        // A deliberately wrong size: a frame that still measures 5 by 5 was never laid out.
        frame->setGeometry(0, 0, 5, 5);
        // Entered in the list before the page joins the tab widget, so a layout run started by
        // that step already covers it.
        frames.push_back(frame);
        tabs->addTab(page, caption);
        return frame;
    }

    QTabWidget *tabs = nullptr;
    // Pointers only; each frame belongs to its page and goes with it.
    std::vector<QFrame *> frames;

protected:
    void layOutFrames() override
    {
        // Goes over all frames, also those on hidden pages, and setting the same size twice does
        // no harm, so it may be called as often as the kit likes.
        for (QFrame *frame : frames)
            frame->setGeometry(frame->parentWidget()->rect());
    }
};

TEST_F(WorkFormTest, page_frames_take_their_pages_size_also_on_pages_shown_or_added_later)
{
    PagedForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Resized while the first page is showing, so the second page gets its new size only when it
    // is switched to.
    form.tabs->resize(400, 260);
    form.tabs->setCurrentIndex(1);
    // The resize and layout events that follow the switch have to be handled before the sizes mean
    // anything.
    QApplication::processEvents();
    const QWidget *second = form.tabs->widget(1);
    // Makes sure the page really is larger than the frame's starting width, or the comparison
    // below could pass without any layout.
    ASSERT_GT(second->width(), 5);
    EXPECT_EQ(form.frames[1]->geometry(), second->rect()) << "the page switched to";
    EXPECT_EQ(form.frames[0]->geometry(), form.tabs->widget(0)->rect()) << "the page left";

    // This frame did not exist when the form was first shown, so a layout done once at that time
    // would miss it.
    QFrame *later = form.addPage(u"Treća"_s);
    form.tabs->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_EQ(later->geometry(), form.tabs->widget(2)->rect()) << "a page added after showing";
}

} // namespace
