/*
 * Drives the page B editor and its list with key presses and mouse clicks and then compares the
 * input texts, the prompts, the working list and the database tables. Two recordsets run through
 * the tests: the register of forms, whose current record says which form is edited, and the
 * working list, which holds that form's rows in memory. The editor writes into the working list,
 * and the list dialog writes the working list to the database on Shift+F2. The list dialog takes
 * the working list over, so a test that opens a second dialog has to load a new one. Answers to
 * questions are queued, and drivers for modal dialogs set up, before the key or click that opens
 * them.
 */
#include "joppdfixture.h"

#include <joppd/engine/joppdforms.h>
#include <joppd/engine/pageb.h>
#include <joppd/forms/joppd_e_obr1_strb1.h>
#include <joppd/forms/joppd_e_obr1_strb2.h>
#include <joppd/forms/joppdentries.h>

#include <common/forms/datagrid.h>
#include <common/forms/dateinput.h>
#include <common/forms/keyedtoolbar.h>
#include <common/forms/numberinput.h>

#include <core/engine/entryregistry.h>
#include <core/engine/sylibclscompany.h>

#include <support/testsupport.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace zorvu;
using namespace zorvu::joppd;
using namespace Qt::Literals::StringLiterals;
using core::ResultNo;
using core::ResultYes;
using test::ModalDriver;

namespace {

using Editor = joppd_e_obr1_strb2;

// A name that is not found marks the test as failed but does not stop it. The result is null then,
// so a caller that uses it unchecked crashes at that point.
template <typename W = QLineEdit> W *find(QWidget *w, const QString &name)
{
    auto *control = w->findChild<W *>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
}

// Types into an input as the user would: the old text selected and replaced.
void typeInto(QWidget *w, const QString &name, const QString &text)
{
    // The prefix is added here, so callers pass the bare name, as n_joppdpobr_poz. Direct calls of
    // find() need the whole name, as tdbn_joppdpobr_sifdje.
    QLineEdit *edit = find(w, u"tdb"_s + name);
    if (!edit)
        return;
    edit->setFocus();
    edit->selectAll();
    // With the whole text selected, one Delete empties the input, so an empty text leaves it
    // empty.
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        // ASCII goes in as key events, through the input's own key handling. A letter such as the
        // Croatian ć has no Latin-1 code and would be sent as 0, so it is inserted as text.
        if (c.unicode() < 128)
            QTest::keyClick(edit, c.toLatin1());
        else
            edit->insert(QString(c));
    }
}

// Reads the text as displayed, with the decimal comma, so amounts are compared as 800,00. An empty
// string comes back for an input that was not found too, but find() has failed the test by then.
QString shown(QWidget *w, const QString &name)
{
    QLineEdit *edit = find(w, u"tdb"_s + name);
    return edit ? edit->text() : QString();
}

// Shift+F2 goes to the focused input when it belongs to this window, as it would from a keyboard,
// so the key has to get from the input to the dialog. With the focus elsewhere the window gets it
// directly.
void save(QWidget *w)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && w->isAncestorOf(focus) ? focus : w, Qt::Key_F2, Qt::ShiftModifier);
}

// The spaces before the line break belong to the text: the prompts are searched for an entry that
// equals this one entirely.
const QString Changed = u"OBRAZAC JE MIJENJAN!          \nŽelit li spremiti promjene?"_s;

// Each test starts with person 7, the form 240321 as the register's current record and an empty
// working list. Tests that need stored rows add them and load the list themselves.
class JoppdPageBFormsTest : public test::JoppdTest
{
protected:
    void SetUp() override
    {
        test::JoppdTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends just that function, so it has to be
        // asked for here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        make({"TABLE110", "TABLE301"});
        // Both municipalities of the person hold the code 133, which the next row maps to 01333.
        // The editor has to show the mapped code.
        run(u"INSERT INTO DZAP (DZAP_MB, DZAP_IME, DZAP_PRE, DZAP_OIB, DZAP_OPCPRE, "
            "DZAP_OPCRAD) VALUES (7, 'Ana', 'Anić', '69435151530', '133', '133')"_s);
        run(u"INSERT INTO ODTOPC (ODTOPC_SIF, ODTOPC_JOPPDSIF) VALUES ('133', '01333')"_s);
        addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s);
        // The register's list is on the company's connection, as the save's transaction.
        ASSERT_TRUE(m_forms.open(*services().services().CompanyDatabase, formsStatement(Year), {},
                                 core::LockType::Optimistic, core::Fetch::AsNeeded));
        // Leaves the register on 240321, the form whose identifier the editor puts on the rows it
        // saves.
        ASSERT_TRUE(m_forms.moveFirst());
        m_work = makeWorkList();
        ASSERT_NE(m_work, nullptr);
    }

    // Adds a row that has its first position as its OIB too. After a renumbering the OIB still
    // tells which row it was: 5:4 is the row that began at position 4.
    void addWork(int position)
    {
        ASSERT_TRUE(m_work->addNew());
        ASSERT_TRUE(m_work->setValue(u"JOPPDPOBR_POZ"_s, float(position)));
        ASSERT_TRUE(m_work->setValue(u"JOPPDPOBR_OIBDJE"_s, QString::number(position)));
        for (const auto &[field, code] : {std::pair{"OZNSPO", "0001"},
                                          {"OZNPOD", "0001"},
                                          {"OZNP71", "0"},
                                          {"OZNP72", "0"},
                                          {"OZNP8", "3"},
                                          {"OZNP9", "1"},
                                          {"OZNNPR", "0"},
                                          {"OZNNIO", "1"}})
            ASSERT_TRUE(m_work->setValue(u"JOPPDPOBR_"_s + QString::fromLatin1(field),
                                         QString::fromLatin1(code)));
        ASSERT_TRUE(m_work->update());
    }

    // Lists the rows by position as "position:OIB".
    QStringList workRows()
    {
        QStringList r;
        // The sort and the moves are done on a clone so that the current row of the working list
        // stays where it was. The insert test reads that current row after calling this.
        auto view = m_work->clone();
        (void)view->setSort(u"JOPPDPOBR_POZ"_s);
        for (bool more = view->moveFirst(); more && !view->isEOF(); more = view->moveNext())
            r << QString::number(view->value(u"JOPPDPOBR_POZ"_s).toDouble()) + u':' +
                     view->text(u"JOPPDPOBR_OIBDJE"_s);
        return r;
    }

    // The window is made active because focus and key presses depend on it:
    // QApplication::focusWidget(), which save() asks, knows just the active window's focus.
    std::unique_ptr<Editor> editor(Editor::Mode mode)
    {
        auto e = std::make_unique<Editor>(m_forms, *m_work, mode);
        e->show();
        QApplication::setActiveWindow(e.get());
        return e;
    }

    // Person 7 with a period in March 2024: a row that passes every check.
    static void fillValid(QWidget *w)
    {
        // Typing the number makes the editor look the person up and fill in the OIB, the name and
        // both municipalities, so those boxes are not typed here.
        typeInto(w, u"n_joppdpobr_sifdje"_s, u"7"_s);
        find<common::DateInput>(w, u"tdbd_joppdpobr_razradod"_s)->setDate(QDate(2024, 3, 1));
        find<common::DateInput>(w, u"tdbd_joppdpobr_razraddo"_s)->setDate(QDate(2024, 3, 31));
    }

    // The prompts pile up over the whole test. Tests therefore compare the last one, search the
    // list, or note the size before a step. Reading the last one with value() gives an empty
    // string when there is none.
    QStringList prompts() { return services().messages().prompts(); }

    void TearDown() override
    {
        // Both recordsets are let go before the base class takes its environment down. The pointer
        // may be null here, after a skipped SetUp or once a list dialog has taken the recordset,
        // and reset() accepts that.
        m_work.reset();
        m_forms.close();
        test::JoppdTest::TearDown();
    }

    core::Recordset m_forms;
    // Held by pointer because the list dialog takes ownership of it. After the std::move it is
    // null until makeWorkList() fills it again.
    std::unique_ptr<core::Recordset> m_work;
};

// The amounts are typed one by one to show that boxes 13.3 and 16.2 are recalculated on the way,
// and that a value typed over the result is kept but checked at the save.
TEST_P(JoppdPageBFormsTest, boxes_13_3_and_16_2_follow_the_amounts_of_formula_codes)
{
    auto e = editor(Editor::Mode::Add);
    EXPECT_EQ(e->windowTitle(), u"Dodavanje..."_s);
    EXPECT_EQ(shown(e.get(), u"n_joppdpobr_poz"_s), u"1"_s);
    fillValid(e.get());
    EXPECT_EQ(shown(e.get(), u"t_joppdpobr_oibdje"_s), u"69435151530"_s);
    EXPECT_EQ(shown(e.get(), u"t_joppdpobr_nazdje"_s), u"Ana Anić"_s);
    EXPECT_EQ(shown(e.get(), u"t_joppdpobr_opcpre"_s), u"01333"_s);
    EXPECT_EQ(shown(e.get(), u"t_joppdpobr_opcrad"_s), u"01333"_s);
    typeInto(e.get(), u"n_joppdpobr_primitak"_s, u"1000"_s);
    typeInto(e.get(), u"n_joppdpobr_izdatakudmio"_s, u"200"_s);
    // 1000 − 200 = 800, worked out while typing, before any save.
    EXPECT_EQ(shown(e.get(), u"n_joppdpobr_dohodak"_s), u"800,00"_s);
    typeInto(e.get(), u"n_joppdpobr_porez"_s, u"50"_s);
    typeInto(e.get(), u"n_joppdpobr_prirez"_s, u"5"_s);
    typeInto(e.get(), u"n_joppdpobr_iznnpr"_s, u"20"_s);
    // 1000 − 200 − 50 − 5 + 20 = 765. The tax, the surtax and the non-taxable amount enter 16.2
    // and leave 13.3 at 800.
    EXPECT_EQ(shown(e.get(), u"n_joppdpobr_iznisp"_s), u"765,00"_s);
    EXPECT_EQ(shown(e.get(), u"n_joppdpobr_dohodak"_s), u"800,00"_s);

    // One unit off the formula. The save must show the rule, keep the editor open and put no row
    // in the working list; with 800 typed back the same editor saves.
    typeInto(e.get(), u"n_joppdpobr_dohodak"_s, u"801"_s);
    save(e.get());
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(prompts().value(prompts().size() - 1), u"13.3. = 11 - 13.1. - 13.2."_s);
    EXPECT_EQ(m_work->recordCount(), 0);
    typeInto(e.get(), u"n_joppdpobr_dohodak"_s, u"800"_s);
    save(e.get());
    EXPECT_FALSE(e->isVisible());
    ASSERT_EQ(m_work->recordCount(), 1);
    // The identifier was not typed: it comes from the register's current record.
    EXPECT_EQ(m_work->text(u"JOPPDPOBR_IDENT"_s), u"240321"_s);
    EXPECT_EQ(m_work->money(u"JOPPDPOBR_IZNISP"_s), core::Money::fromUnits(765));
    // Not typed either: the editor itself gives a new row this code.
    EXPECT_EQ(m_work->text(u"JOPPDPOBR_OZNP8"_s), u"3"_s);

    // Another receipt code: neither box follows nor is checked.
    auto other = editor(Editor::Mode::Add);
    // The row saved above has position 1, so the next one is offered 2.
    EXPECT_EQ(shown(other.get(), u"n_joppdpobr_poz"_s), u"2"_s);
    fillValid(other.get());
    // The code has to be changed before the amounts, so that they are typed with the formula
    // already switched off.
    typeInto(other.get(), u"t_joppdpobr_oznpod"_s, u"4002"_s);
    typeInto(other.get(), u"n_joppdpobr_primitak"_s, u"1000"_s);
    typeInto(other.get(), u"n_joppdpobr_izdatakudmio"_s, u"200"_s);
    // With a formula code this would be 800,00. It stays at zero and the save below still accepts
    // it.
    EXPECT_EQ(shown(other.get(), u"n_joppdpobr_dohodak"_s), u"0,00"_s);
    EXPECT_EQ(shown(other.get(), u"n_joppdpobr_iznisp"_s), u"0,00"_s);
    save(other.get());
    EXPECT_FALSE(other->isVisible());
    EXPECT_EQ(m_work->recordCount(), 2);
}

TEST_P(JoppdPageBFormsTest, an_unknown_person_empties_the_recipient_and_stops_the_save_silently)
{
    auto e = editor(Editor::Mode::Add);
    fillValid(e.get());
    // There is no person 8. The number is typed over a valid 7, so the boxes hold Ana's data,
    // which must not stay beside another number.
    typeInto(e.get(), u"n_joppdpobr_sifdje"_s, u"8"_s);
    for (const char *box :
         {"t_joppdpobr_oibdje", "t_joppdpobr_nazdje", "t_joppdpobr_opcpre", "t_joppdpobr_opcrad"})
        EXPECT_EQ(shown(e.get(), QString::fromLatin1(box)), QString()) << box;
    // That no prompt came can be seen just from the count, as the list keeps the earlier ones.
    const qsizetype before = prompts().size();
    save(e.get());
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(prompts().size(), before);
    // In place of a prompt the focus goes to the person number, the input to be corrected.
    EXPECT_EQ(QApplication::focusWidget(), find(e.get(), u"tdbn_joppdpobr_sifdje"_s));
    // Person 0: the boxes are typed by hand and the OIB is checked as typed.
    typeInto(e.get(), u"n_joppdpobr_sifdje"_s, u"0"_s);
    // Ten characters, one too few. The name was emptied above and not typed again, yet the OIB's
    // message comes, so the OIB is checked before the name.
    typeInto(e.get(), u"t_joppdpobr_oibdje"_s, u"1234567890"_s);
    save(e.get());
    EXPECT_EQ(prompts().value(prompts().size() - 1),
              u"OIB djelatnika mora biti duljine 11 znakova!"_s);
    // The length is right now, but the control digit of 1234567890 is 3 and not 1, so the second
    // OIB check refuses it.
    typeInto(e.get(), u"t_joppdpobr_oibdje"_s, u"12345678901"_s);
    save(e.get());
    EXPECT_EQ(prompts().value(prompts().size() - 1), u"OIB djelatnika nije točno upisan!"_s);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(m_work->recordCount(), 0);
}

TEST_P(JoppdPageBFormsTest, a_person_look_up_that_fails_stops_the_save)
{
    auto e = editor(Editor::Mode::Add);
    fillValid(e.get());
    // The table goes after the boxes were filled from it. The failure can therefore come just from
    // a look-up that the save makes anew.
    exec(db(), u"DROP TABLE DZAP"_s);
    const qsizetype before = prompts().size();
    save(e.get());
    EXPECT_TRUE(e->isVisible());
    // Exactly one prompt: a failed look-up is reported to the user, while an unknown person is
    // not.
    EXPECT_EQ(prompts().size(), before + 1);
    EXPECT_EQ(m_work->recordCount(), 0);
    // The failure also has to reach the error log, with the dialog's name and the name of the
    // action in it.
    const QByteArray log = test::readFileBytes(services().services().ErrorLog->LogFile());
    EXPECT_TRUE(log.contains("joppd_e_obr1_strb2") && log.contains("Pohrani")) << log.toStdString();
}

TEST_P(JoppdPageBFormsTest, box_12_9_and_the_7_2_list_follow_the_business_year)
{
    for (const int year : {2024, 2023}) {
        // The year is set before the editor is made, so each round gets the caption and the 7.2
        // list of its own year.
        services().services().CurrentCompany->CompanyGod = QString::number(year);
        auto e = editor(Editor::Mode::Add);
        // Read as a property, so that the test does not depend on the class of the caption's
        // widget.
        const QString caption =
            find<QWidget>(e.get(), u"lbl_joppdpobr_dopp129"_s)->property("text").toString();
        EXPECT_TRUE(caption.startsWith(year == 2024 ? u"12.9. Iznos umanj"_s : u"12.9. Pos.dop"_s))
            << caption.toStdString();
        fillValid(e.get());
        // Code 3 of box 7.2 exists for 2024 but not for 2023. The same entries are saved in the
        // first round and refused in the second.
        typeInto(e.get(), u"t_joppdpobr_oznp72"_s, u"3"_s);
        typeInto(e.get(), u"n_joppdpobr_dopp129"_s, u"10"_s);
        save(e.get());
        if (year == 2024) {
            EXPECT_FALSE(e->isVisible());
        } else {
            EXPECT_TRUE(e->isVisible());
            EXPECT_EQ(prompts().value(prompts().size() - 1),
                      u"Šifra ne postoji u matičnim podacima!"_s);
            // Code 0 is in the 2023 list, so the save gets past the look-up and stops at the next
            // rule: an amount in 12.9 needs code 1 or 2.
            typeInto(e.get(), u"t_joppdpobr_oznp72"_s, u"0"_s);
            save(e.get());
            EXPECT_EQ(prompts().value(prompts().size() - 1),
                      u"Podatak se upisuje samo ako je upisana oznaka 1 ili 2 pod 7.2."_s);
        }
    }
}

TEST_P(JoppdPageBFormsTest, positions_of_add_and_insert)
{
    // One row at position 7: the new row is offered 8, so it follows the position and not the
    // number of rows, which would give 2.
    addWork(7);
    EXPECT_EQ(shown(editor(Editor::Mode::Add).get(), u"n_joppdpobr_poz"_s), u"8"_s);
    m_work = makeWorkList();
    for (int p = 1; p <= 5; ++p)
        addWork(p);
    // The third row becomes the current one, and an insertion goes behind it, at position 4.
    ASSERT_TRUE(m_work->setAbsolutePosition(3));
    {
        auto cancelled = editor(Editor::Mode::Insert);
        EXPECT_EQ(shown(cancelled.get(), u"n_joppdpobr_poz"_s), u"4"_s);
        // Leaving the editor must not have moved the rows behind the gap: the check below finds 4
        // and 5 where they were. Room is made by the save.
        cancelled->reject();
    }
    EXPECT_EQ(workRows(), (QStringList{u"1:1"_s, u"2:2"_s, u"3:3"_s, u"4:4"_s, u"5:5"_s}));
    auto e = editor(Editor::Mode::Insert);
    EXPECT_EQ(e->windowTitle(), u"Umetanje..."_s);
    fillValid(e.get());
    save(e.get());
    EXPECT_FALSE(e->isVisible());
    // The new row takes 4, and the rows that began at 4 and 5 stand at 5 and 6 with their own
    // OIBs.
    EXPECT_EQ(workRows(),
              (QStringList{u"1:1"_s, u"2:2"_s, u"3:3"_s, u"4:69435151530"_s, u"5:4"_s, u"6:5"_s}));
    // The inserted row is the current one after the save.
    EXPECT_EQ(m_work->value(u"JOPPDPOBR_POZ"_s).toDouble(), 4.0);
}

TEST_P(JoppdPageBFormsTest, every_change_of_the_list_asks_before_closing_and_the_save_writes)
{
    addRow(u"240321"_s, 1, u"69435151530"_s);
    addRow(u"240321"_s, 2, u"12345678903"_s);
    ASSERT_TRUE(loadWorkList(db(), Year, u"240321"_s, *m_work));
    {
        // The last argument lets the list be changed and saved; the view tests pass false. The
        // block destroys this dialog before the second one is opened.
        joppd_e_obr1_strb1 list(m_forms, std::move(m_work), true);
        list.show();
        QApplication::setActiveWindow(&list);
        EXPECT_EQ(list.windowTitle(), u"Stranica B"_s);
        EXPECT_EQ(find(&list, u"tdbt_work_ident"_s)->text(), u"240321"_s);
        common::DataGrid *grid = list.grid();
        ASSERT_EQ(grid->columnCount(), 39);
        EXPECT_EQ(grid->column(0).caption, u"1. Redni broj"_s);
        EXPECT_EQ(grid->column(16).dataField, u"JOPPDPOBR_PRIMITAK"_s);
        EXPECT_EQ(grid->column(16).numberFormat, u"###,###,##0.00;;#;#"_s);
        EXPECT_EQ(grid->column(38).caption, u"17. Obrač. primitak od nesam. rada (plaća)"_s);
        // The filter button shows the filter bar and hides it again.
        common::findToolAction(list.toolBar(), u"tbfilter_off"_s)->trigger();
        EXPECT_TRUE(grid->filterBar());
        common::findToolAction(list.toolBar(), u"tbfilter_on"_s)->trigger();
        EXPECT_FALSE(grid->filterBar());
        EXPECT_EQ(list.workList().recordCount(), 2);
        {
            // The driver has to exist before the key press: the modal dialog opens inside
            // keyClick, which does not return until the dialog is closed. done() then tells that
            // the dialog really came up.
            const ModalDriver add(u"joppd_e_obr1_strb2"_s, [](QWidget *w) {
                QApplication::setActiveWindow(w);
                fillValid(w);
                save(w);
            });
            QTest::keyClick(&list, Qt::Key_F9);
            EXPECT_TRUE(add.done());
        }
        // Keypad plus adds as F9 does and F4 opens the current row, from the grid too; left
        // with Esc, neither changes the list.
        using KeyPress = std::pair<Qt::Key, Qt::KeyboardModifiers>;
        for (const auto &[key, modifiers] :
             {KeyPress{Qt::Key_Plus, Qt::KeypadModifier}, KeyPress{Qt::Key_F4, Qt::NoModifier}}) {
            const ModalDriver opened(u"joppd_e_obr1_strb2"_s, [](QWidget *w) {
                QApplication::setActiveWindow(w);
                QTest::keyClick(w, Qt::Key_Escape);
            });
            // Sent to the grid's view, which has key handling of its own, so this also shows that
            // the grid lets these keys through.
            QTest::keyClick(grid->view(), key, modifiers);
            EXPECT_TRUE(opened.done()) << key;
        }
        // Two loaded rows and the one added with F9.
        EXPECT_EQ(list.workList().recordCount(), 3);
        EXPECT_TRUE(find<QCheckBox>(&list, u"chkb_update"_s)->isChecked());
        // The question comes up during the Esc key press, so the answer has to be waiting.
        services().answer({ResultNo});
        QTest::keyClick(&list, Qt::Key_Escape);
        EXPECT_FALSE(list.isVisible());
        EXPECT_TRUE(prompts().contains(Changed));
    }
    // Answered with No, the added row is lost and the two stored rows remain.
    EXPECT_EQ(count(db(), u"JOPPDPOBR2024"_s), 2);

    // The first dialog took the old working list with it, so the stored rows are loaded into a new
    // one.
    m_work = makeWorkList();
    ASSERT_TRUE(loadWorkList(db(), Year, u"240321"_s, *m_work));
    joppd_e_obr1_strb1 list(m_forms, std::move(m_work), true);
    list.show();
    QApplication::setActiveWindow(&list);
    services().answer({ResultYes});
    // Deletes the current row, which after loading is the one at position 1. The stored rows still
    // have both until Shift+F2.
    QTest::keyClick(&list, Qt::Key_F8);
    EXPECT_TRUE(prompts().contains(u"Jeste li sigurni da želite obrisati stavku?"_s));
    EXPECT_EQ(list.workList().recordCount(), 1);
    QTest::keyClick(&list, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_FALSE(list.isVisible()) << prompts().join(u'/').toStdString();
    EXPECT_EQ(rows(u"SELECT JOPPDPOBR_OIBDJE FROM JOPPDPOBR2024"_s), QStringList{u"12345678903"_s});
    // The save also writes the number of persons and of rows to the form's own record.
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_BROSOBA, JOPPDZOBR_BRREDAKA FROM JOPPDZOBR2024"_s),
              QStringList{u"1|1"_s});
}

TEST_P(JoppdPageBFormsTest, a_view_saves_nothing_and_clones_ask_for_their_target)
{
    // The last argument locks the form, which the second clone below runs into.
    addForm(u"240331"_s, QDate(2024, 2, 2), u"1"_s, QString(), 1);
    addRow(u"240321"_s, 3, u"69435151530"_s);
    ASSERT_TRUE(loadWorkList(db(), Year, u"240321"_s, *m_work));
    // A view: the buttons for clones still work, but nothing of the working list is saved.
    joppd_e_obr1_strb1 list(m_forms, std::move(m_work), false);
    list.show();
    QApplication::setActiveWindow(&list);
    {
        // An identifier no form has: the dialog stays open.
        const ModalDriver target(u"joppd_e_obr1_strb92"_s, [](QWidget *w) {
            QApplication::setActiveWindow(w);
            // The dialog starts with the list's own form and the position after its last row, 3 +
            // 1. For an identifier without a form the position falls back to 1.
            EXPECT_EQ(shown(w, u"t_krit_ident"_s), u"240321"_s);
            EXPECT_EQ(shown(w, u"n_krit_poz"_s), u"4"_s);
            typeInto(w, u"t_krit_ident"_s, u"249999"_s);
            EXPECT_EQ(shown(w, u"n_krit_poz"_s), u"1"_s);
            QTest::mouseClick(find<QPushButton>(w, u"cmdb_uredu"_s), Qt::LeftButton);
            EXPECT_TRUE(w->isVisible());
            typeInto(w, u"t_krit_ident"_s, u"240321"_s);
            QTest::mouseClick(find<QPushButton>(w, u"cmdb_uredu"_s), Qt::LeftButton);
        });
        QTest::mouseClick(find<QPushButton>(&list, u"cmdb_poz_clone_clear"_s), Qt::LeftButton);
        EXPECT_TRUE(target.done());
    }
    // A clone into the form that is open goes into the working list, which makes two rows here
    // while the table keeps one.
    ASSERT_EQ(list.workList().recordCount(), 2);
    EXPECT_EQ(list.workList().value(u"JOPPDPOBR_POZ"_s).toDouble(), 4.0);
    // This button clears the codes and amounts of the clone, while addRow() fills them.
    EXPECT_EQ(list.workList().text(u"JOPPDPOBR_OZNNIO"_s), u"0"_s);
    {
        // A locked form takes no clone.
        const ModalDriver target(u"joppd_e_obr1_strb92"_s, [](QWidget *w) {
            typeInto(w, u"t_krit_ident"_s, u"240331"_s);
            QTest::mouseClick(find<QPushButton>(w, u"cmdb_uredu"_s), Qt::LeftButton);
        });
        QTest::mouseClick(find<QPushButton>(&list, u"cmdb_poz_clone"_s), Qt::LeftButton);
    }
    EXPECT_EQ(prompts().value(prompts().size() - 1),
              u"Operacija nije dozvoljena! Slog je zaključan."_s);
    // Neither clone has reached the table: the first is just in the working list, the second was
    // refused.
    EXPECT_EQ(count(db(), u"JOPPDPOBR2024"_s), 1);
    // In view mode Shift+F2 closes without saving and without a question.
    const qsizetype before = prompts().size();
    // The working list holds an unsaved clone at this point, and still there is no question and no
    // write.
    QTest::keyClick(&list, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(prompts().size(), before);
    EXPECT_EQ(count(db(), u"JOPPDPOBR2024"_s), 1);
}

TEST_P(JoppdPageBFormsTest, a_clone_into_another_form_needs_the_write_right_for_its_creator)
{
    addForm(u"240331"_s, QDate(2024, 2, 2), u"1"_s);
    addRow(u"240321"_s, 3, u"69435151530"_s);
    ASSERT_TRUE(loadWorkList(db(), Year, u"240321"_s, *m_work));
    joppd_e_obr1_strb1 list(m_forms, std::move(m_work), false);
    list.show();
    QApplication::setActiveWindow(&list);
    auto &user = services().services().user;
    // This user may write, but not to what somebody else has created.
    user.SessionUserType = 1;
    user.SessionUserCanWrite = 1;
    user.SessionUserCanEditOthers = 0;
    // The form was made by "ana": "marko" is refused, "ana" herself is not.
    for (const QString &login : {u"marko"_s, u"ana"_s}) {
        user.SessionUserLogin = login;
        const ModalDriver target(u"joppd_e_obr1_strb92"_s, [](QWidget *w) {
            typeInto(w, u"t_krit_ident"_s, u"240331"_s);
            QTest::mouseClick(find<QPushButton>(w, u"cmdb_uredu"_s), Qt::LeftButton);
        });
        QTest::mouseClick(find<QPushButton>(&list, u"cmdb_poz_clone"_s), Qt::LeftButton);
        EXPECT_TRUE(target.done());
    }
    // front() on an empty list is undefined, so the test has to stop here if no prompt came.
    ASSERT_FALSE(prompts().isEmpty());
    EXPECT_TRUE(prompts().front().endsWith(
        u" nema pravo upisivanja - transakciju kreirao drugi korisnik!"_s))
        << prompts().join(u'/').toStdString();
    // One row: the clone made as the creator. The refused attempt left nothing behind.
    EXPECT_EQ(
        rows(u"SELECT JOPPDPOBR_POZ FROM JOPPDPOBR2024 WHERE JOPPDPOBR_IDENT = '240331'"_s).size(),
        1);
}

TEST_P(JoppdPageBFormsTest, the_register_entries_open_page_b_and_the_renumbering)
{
    // Puts the dialogs into the entry registry, from which they are called by name below, with
    // their arguments as variants.
    installJoppdEntries();
    for (const auto &[p, oib] : {std::pair{3, "a"}, {8, "b"}, {20, "c"}})
        addRow(u"240321"_s, p, QString::fromLatin1(oib));
    // Never opened by the test: the entry still shows three rows, so it loads them itself for the
    // register's current form.
    core::Recordset pageB;
    {
        const ModalDriver list(u"joppd_e_obr1_strb1"_s, [](QWidget *w) {
            EXPECT_EQ(static_cast<joppd_e_obr1_strb1 *>(w)->workList().recordCount(), 3);
            // Nothing was changed, so the dialog closes without a question and needs no queued
            // answer.
            static_cast<QDialog *>(w)->reject();
        });
        core::EntryRegistry::instance().call(
            {u"joppd_e_obr1_strb1.Obrazac_View"_s,
             {QVariant::fromValue(&m_forms), QVariant::fromValue(&pageB)}});
        EXPECT_TRUE(list.done());
    }
    // Used up in this order: No at the first click, which leaves the dialog open, and Yes at the
    // second, which renumbers.
    services().answer({ResultNo, ResultYes});
    const ModalDriver renumber(u"joppd_e_obr1_strb93"_s, [](QWidget *w) {
        QApplication::setActiveWindow(w);
        typeInto(w, u"n_krit_poz"_s, u"101"_s);
        QTest::mouseClick(find<QPushButton>(w, u"cmdb_uredu"_s), Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());
        QTest::mouseClick(find<QPushButton>(w, u"cmdb_uredu"_s), Qt::LeftButton);
    });
    core::EntryRegistry::instance().call(
        {u"joppd_e_obr1_strb93.Form_Init"_s, {u"240321"_s, QDate(2024, 2, 1)}});
    EXPECT_TRUE(renumber.done());
    QStringList positions;
    for (const QString &r : rows(u"SELECT JOPPDPOBR_POZ, JOPPDPOBR_OIBDJE FROM JOPPDPOBR2024 "
                                 "ORDER BY JOPPDPOBR_POZ"_s))
        positions << QString::number(r.split(u'|').at(0).toDouble()) + r.split(u'|').at(1);
    // Positions 3, 8 and 20 become 101, 102 and 103 without gaps, and each OIB keeps its place in
    // the order.
    EXPECT_EQ(positions, (QStringList{u"101a"_s, u"102b"_s, u"103c"_s}));
    EXPECT_TRUE(prompts().contains(u"Ova operacija ažurira redne brojeve pozicija na stranici B\n"
                                   "od unešenog početnog broja nadalje!\nNastavak?\n"_s));
}

ZORVU_ENGINE_TESTS(JoppdPageBFormsTest);

} // namespace
