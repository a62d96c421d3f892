/*
 * Drives the JOPPD register, its dialogs and the code lists with simulated keys and clicks, then
 * checks the database rows, the shared recordset and the recorded prompts. A typical test seeds
 * rows with SQL, opens the register on m_forms, and arms a ModalDriver before the command that
 * opens a dialog, because that command does not return until the dialog closes. The driver's
 * callback works inside the open dialog and must leave it closed. Yes/No answers are likewise
 * queued before the command that asks. Identifiers in the expectations follow one pattern: two
 * digits of the year, three of the day in the year, then the kind, so 1.2.2024 of kind 1 gives
 * 240321.
 */
#include "joppdfixture.h"

#include <joppd/engine/joppdforms.h>
#include <joppd/forms/joppd_e_obr0.h>
#include <joppd/forms/joppdentries.h>

#include <pickers/forms/sy_brsif.h>

#include <common/engine/shellexec.h>
#include <common/forms/dateinput.h>
#include <common/forms/datagrid.h>
#include <common/forms/numberinput.h>
#include <common/forms/popupmenu.h>

#include <core/engine/entryregistry.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/textfiles.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>

using namespace zorvu;
using namespace zorvu::joppd;
using namespace Qt::Literals::StringLiterals;
using core::ResultNo;
using core::ResultYes;
using test::ModalDriver;

namespace {

// The prompt expected from each command that a form with status 1 refuses.
const QString Locked = u"Operacija nije dozvoljena! Slog je zaključan."_s;

// Looks a control up by object name and type. A missing name is recorded as a non-fatal failure
// and null is returned, so a caller that goes on after a miss must test the pointer first.
template <typename W = QLineEdit> W *find(QWidget *w, const QString &name)
{
    auto *control = w->findChild<W *>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
}

// Types into a text input as the user would: the old text selected and replaced.
void typeInto(QWidget *w, const QString &name, const QString &text)
{
    // Number boxes are typed into through here as well, so their controls have to be found as a
    // QLineEdit under the given name.
    QLineEdit *edit = find(w, name);
    if (!edit)
        return;
    edit->setFocus();
    edit->selectAll();
    // With everything selected, one Delete empties the input. An empty text therefore just clears
    // the field, which the payer test uses to blank a name.
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        // QTest turns only ASCII characters into key presses, so a letter such as č is inserted
        // directly. ASCII goes through real key events, so limits applied per keystroke take
        // effect.
        if (c.unicode() < 128)
            QTest::keyClick(edit, c.toLatin1());
        else
            edit->insert(QString(c));
    }
}

// Shift+F2 where the user is typing.
void save(QWidget *w)
{
    // The key goes to the focused control when it lies inside the dialog, otherwise to the dialog
    // itself. After a refused save the focus may have moved to the faulty field, and the next save
    // then starts from there.
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && w->isAncestorOf(focus) ? focus : w, Qt::Key_F2, Qt::ShiftModifier);
}

// Ends a callback that expects the dialog to have closed by itself. If it is still open, the test
// fails but the dialog is rejected anyway, since a modal dialog left open would keep the opening
// command from returning.
void closeIfOpen(QWidget *w)
{
    if (w->isVisible()) {
        ADD_FAILURE() << "the dialog stayed open";
        static_cast<QDialog *>(w)->reject();
    }
}

// Fixture for the tests below, holding the recordset and the register window that share one
// cursor. Tests move that cursor through m_forms and the register's commands act on the row it
// stands on.
class JoppdFormsTest : public test::JoppdTest
{
protected:
    // Adds the company settings row on top of the base database. New forms take the submitter's
    // name and mail from it.
    void SetUp() override
    {
        test::JoppdTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        run(u"INSERT INTO DCFG (DCFG_SIF, DCFG_FIRMA_OIB, DCFG_FIRMA_NAZ, DCFG_FIRMA_MJE, "
            u"DCFG_FIRMA_ULC, "
            "DCFG_FIRMA_MAIL, DCFG_OOSOBA_EMAIL) VALUES ('1', '69435151530', 'Firma d.o.o.', "
            "'Zagreb', 'Ilica 1', '', 'osoba@firma.hr')"_s);
    }

    // The recordset is opened before the register is built on it. Rows seeded before this call are
    // in the register from the start; rows changed by SQL afterwards need the register's refresh,
    // as the page A test does.
    void showRegister()
    {
        ASSERT_TRUE(common::openRegisterList(m_forms, formsStatement(Year)));
        m_register = std::make_unique<joppd_e_obr0>(m_forms);
        m_register->show();
        // Focus and key handling depend on the active window, so the register is activated
        // explicitly instead of waiting for the window system.
        QApplication::setActiveWindow(m_register.get());
    }

    // Sends a key to the grid's view, where the user's focus would be. The register is activated
    // again each time because a dialog may have been the active window since the last key.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QApplication::setActiveWindow(m_register.get());
        QTest::keyClick(m_register->grid()->view(), k, m);
    }

    // Clicks a register button by object name; a missing button fails the test without stopping
    // it.
    void click(const QString &button)
    {
        QPushButton *b = find<QPushButton>(m_register.get(), button);
        if (b)
            QTest::mouseClick(b, Qt::LeftButton);
    }

    // Puts the register on the form with this identifier.
    void select(const QString &ident)
    {
        // Walks the shared recordset from its first row, so the register's current form changes
        // with it. An unknown identifier ends at EOF and fails instead of leaving the register on
        // a wrong row.
        m_forms.moveFirst();
        while (!m_forms.isEOF() && m_forms.text(u"JOPPDZOBR_IDENT"_s) != ident)
            m_forms.moveNext();
        ASSERT_FALSE(m_forms.isEOF()) << ident.toStdString();
    }

    // Adds a form through the new-form dialog (F9) dated `date` of the kind at `kindIndex`.
    void addThroughDialog(const QDate &date, int kindIndex)
    {
        // The callback runs while the key press below is still being handled, so capturing the
        // arguments by reference holds. A refused save is not reported here: the dialog is
        // rejected quietly and the caller has to check the rows.
        const ModalDriver dialog(u"joppd_e_obr1"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            find<common::DateInput>(w, u"tdbd_joppdzobr_dat"_s)->setDate(date);
            // The argument is a position in the list, not the kind's code: index 0 is stored as
            // kind 1 and index 1 as kind 2.
            find<QComboBox>(w, u"cbox_joppdzobr_vrsizv"_s)->setCurrentIndex(kindIndex);
            save(w);
            if (w->isVisible())
                static_cast<QDialog *>(w)->reject();
        });
        key(Qt::Key_F9);
    }

    QStringList prompts() { return services().messages().prompts(); }
    // Returns the whole log. A test notes its size first and then looks only at the bytes added
    // after that point.
    QByteArray errorLog() { return test::readFileBytes(services().services().ErrorLog->LogFile()); }

    // Declared before the register so that it is destroyed after it: the register works on this
    // very object, not on a copy, and must not outlive it.
    core::Recordset m_forms;
    std::unique_ptr<joppd_e_obr0> m_register;
};

// Kind 1 may occur once per date, while kind 2 gets a letter when its identifier is taken.
TEST_P(JoppdFormsTest, new_forms_get_labels_and_lettered_identifiers)
{
    showRegister();
    addThroughDialog(QDate(2024, 2, 1), 0);
    // 1 February is day 32, which gives the label 24032, and kind 1 makes it 240321. The remaining
    // values come from the settings row, the user and the status of an open form.
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_IDENT, JOPPDZOBR_OZNIZV, JOPPDZOBR_VRSIZV, "
                   "JOPPDZOBR_PODIZV_OZNPOD, JOPPDZOBR_PODIZV_NAZ, JOPPDZOBR_PODIZV_MAIL, "
                   "JOPPDZOBR_USR, JOPPDZOBR_STA FROM JOPPDZOBR2024"_s),
              QStringList{u"240321|24032|1|1|Firma d.o.o.|osoba@firma.hr|ana|0"_s});
    EXPECT_EQ(m_forms.text(u"JOPPDZOBR_IDENT"_s), u"240321"_s);

    {
        // Opens a second new form without choosing a kind, so the dialog proposes its first one
        // and reaches the identifier already in use.
        const ModalDriver dialog(u"joppd_e_obr1"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            EXPECT_EQ(w->windowTitle(), u"Obrazac JOPPD - dodavanje..."_s);
            EXPECT_EQ(find<QComboBox>(w, u"cbox_joppdzobr_vrsizv"_s)->count(), 6);
            // 2024 is a leap year, so its last day must give 366 and not 365.
            find<common::DateInput>(w, u"tdbd_joppdzobr_dat"_s)->setDate(QDate(2024, 12, 31));
            EXPECT_EQ(find(w, u"tdbt_joppdzobr_oznizv"_s)->text(), u"24366"_s);
            // The taken identifier is still shown as the proposal; the refusal comes only on save,
            // which leaves the dialog open for another date.
            find<common::DateInput>(w, u"tdbd_joppdzobr_dat"_s)->setDate(QDate(2024, 2, 1));
            EXPECT_EQ(find(w, u"tdbt_joppdzobr_ident"_s)->text(), u"240321"_s);
            save(w);
            EXPECT_EQ(prompts().back(), IdentExists);
            EXPECT_TRUE(w->isVisible());
            static_cast<QDialog *>(w)->reject();
        });
        key(Qt::Key_F9);
    }
    // Three forms of kind 2 on one date: the first gets the plain 240322, the next ones the
    // suffixes a and b.
    for (int i = 0; i < 3; ++i)
        addThroughDialog(QDate(2024, 2, 1), 1);
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_IDENT FROM JOPPDZOBR2024 WHERE JOPPDZOBR_VRSIZV = '2' "
                   "ORDER BY JOPPDZOBR_IDENT"_s),
              (QStringList{u"240322"_s, u"240322a"_s, u"240322b"_s}));
    // One form of kind 1 and three of kind 2; the refused attempt must have added nothing.
    EXPECT_EQ(m_forms.recordCount(), 4);
}

// Covers cloning within the year, with cancelling, and cloning into another year, where the new
// form does not belong in the open register.
TEST_P(JoppdFormsTest, clone_and_cancel_proposes_the_source_and_a_next_year_clone_says_so)
{
    // 15 March 2024 is day 31 + 29 + 15 = 75, hence 24075 and kind 1.
    addForm(u"240751"_s, QDate(2024, 3, 15), u"1"_s);
    addRow(u"240751"_s, 1, u"69435151530"_s);
    showRegister();
    {
        const ModalDriver dialog(u"joppd_e_obr1"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            EXPECT_EQ(w->windowTitle(), u"Obrazac JOPPD - kloniranje i poništavanje..."_s);
            EXPECT_EQ(find<common::DateInput>(w, u"tdbd_joppdzobr_dat"_s)->date(),
                      QDate(2024, 3, 15));
            // One kind fewer than the six offered for a new form. The proposal starts at kind 2,
            // so the clone becomes 240752 beside its source 240751.
            EXPECT_EQ(find<QComboBox>(w, u"cbox_joppdzobr_vrsizv"_s)->count(), 5);
            EXPECT_EQ(find(w, u"tdbt_joppdzobr_ident"_s)->text(), u"240752"_s);
            save(w);
            closeIfOpen(w);
        });
        click(u"cmdb_obrazac_clone_clear"_s);
    }
    // The first two fields of the joined row are dropped and only the two codes compared. The
    // source row was stored with 17 and 1, and the cancelling clone must carry 0 and 0.
    EXPECT_EQ(rows(u"SELECT JOPPDPOBR_OIBDJE, JOPPDPOBR_PRIMITAK, JOPPDPOBR_OZNNPR, "
                   "JOPPDPOBR_OZNNIO FROM JOPPDPOBR2024 WHERE JOPPDPOBR_IDENT = '240752'"_s)
                  .value(0)
                  .split(u'|')
                  .mid(2),
              (QStringList{u"0"_s, u"0"_s}));
    EXPECT_EQ(m_forms.text(u"JOPPDZOBR_IDENT"_s), u"240752"_s);

    // Cloning left the register on the new form, so the source has to be selected again before the
    // second clone.
    select(u"240751"_s);
    {
        const ModalDriver dialog(u"joppd_e_obr1"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            // 10 January 2025 is day 10 of another year, so the clone is written to JOPPDZOBR2025
            // as 250101.
            find<common::DateInput>(w, u"tdbd_joppdzobr_dat"_s)->setDate(QDate(2025, 1, 10));
            save(w);
            closeIfOpen(w);
        });
        key(Qt::Key_F2);
    }
    EXPECT_EQ(prompts().back(),
              u"JOPPD obrazac kloniran je u evidenciju JOPPD obrazaca za 2025 godinu"_s);
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_IDENT FROM JOPPDZOBR2025"_s), QStringList{u"250101"_s});
    // Still the two forms of 2024: the clone for 2025 must not show up in this register.
    EXPECT_EQ(m_forms.recordCount(), 2);
}

// Status 1 is the lock. Six commands are tried against it, then unlocking by an ordinary user and
// by an administrator, and then two of the commands again.
TEST_P(JoppdFormsTest, a_locked_form_refuses_edits_and_only_an_administrator_unlocks_it)
{
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s, QString(), 1);
    int pageBCalls = 0;
    // Stands in for the page B window and counts its calls. A call with other than two arguments
    // adds 100, so it can never pass for the expected total of 2.
    const core::ScopedEntry pageB(
        u"joppd_e_obr1_strb1.Obrazac_Edit"_s,
        [&pageBCalls](const QVariantList &args) { pageBCalls += args.size() == 2 ? 1 : 100; });
    // Shares the counter with page B and also checks that the form's identifier and date are
    // handed over in that order.
    const core::ScopedEntry renumber(u"joppd_e_obr1_strb93.Form_Init"_s,
                                     [&pageBCalls](const QVariantList &args) {
                                         ++pageBCalls;
                                         EXPECT_EQ(args.value(0).toString(), u"240321"_s);
                                         EXPECT_EQ(args.value(1).toDate(), QDate(2024, 2, 1));
                                     });
    showRegister();
    // The status column's picture follows the lock: red while locked, green once open.
    common::DataGrid *grid = m_register->grid();
    int statusColumn = 0;
    // The column is looked up by its field, so the test does not depend on the column order.
    // Running off the end is caught by the assertion that follows.
    while (statusColumn < grid->columnCount() &&
           grid->column(statusColumn).dataField != u"JOPPDZOBR_STA"_s)
        ++statusColumn;
    ASSERT_LT(statusColumn, grid->columnCount());
    // Reads the icon from the grid's model, that is, what the view paints for the first row. It is
    // read anew on every call, so it can be compared before and after unlocking.
    const auto statusPicture = [&] {
        return grid->view()
            ->model()
            ->index(0, statusColumn)
            .data(Qt::DecorationRole)
            .value<QIcon>();
    };
    ASSERT_FALSE(statusPicture().isNull());
    // QIcon has no equality operator, so pictures are compared by cache key, which copies of the
    // same icon share.
    EXPECT_EQ(statusPicture().cacheKey(), common::statusPicture(u"ALERT_RED"_s).cacheKey());
    // Guards the test itself: if red and green were one picture, the status checks would prove
    // nothing.
    EXPECT_NE(common::statusPicture(u"ALERT_RED"_s).cacheKey(),
              common::statusPicture(u"ALERT_GREEN"_s).cacheKey());
    for (const char *button : {"cmdb_obrazac_edit_zag", "cmdb_obrazac_edit_stra",
                               "cmdb_obrazac_edit_strb", "cmdb_obrazac_del"})
        click(QString::fromLatin1(button));
    key(Qt::Key_F4, Qt::ShiftModifier);
    m_register->popupItem(u"edit_strbpoz"_s);
    // Four buttons, Shift+F4 and one pop-up item make six refusals. Comparing the whole list also
    // rules out other prompts, such as the delete question.
    EXPECT_EQ(prompts(), QStringList(6, Locked));
    EXPECT_EQ(pageBCalls, 0);
    EXPECT_EQ(count(db(), u"JOPPDZOBR2024"_s), 1);

    auto &user = services().services().user;
    // A user of type 1 is refused and one of type 0 may unlock.
    user.SessionUserType = 1;
    user.SessionUserName = u"Ana"_s;
    click(u"cmdb_obrazac_unlock"_s);
    EXPECT_TRUE(prompts().back().endsWith(u"nema administratorska prava!"_s))
        << prompts().back().toStdString();
    user.SessionUserType = 0;
    click(u"cmdb_obrazac_unlock"_s);
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_STA FROM JOPPDZOBR2024"_s), QStringList{u"0"_s});
    click(u"cmdb_obrazac_edit_strb"_s);
    m_register->popupItem(u"edit_strbpoz"_s);
    // One call from the edit button and one from the pop-up item, both of which were refused while
    // the form was locked.
    EXPECT_EQ(pageBCalls, 2);
    EXPECT_EQ(statusPicture().cacheKey(), common::statusPicture(u"ALERT_GREEN"_s).cacheKey());
    // F4 and F6 do nothing in the register.
    key(Qt::Key_F4);
    key(Qt::Key_F6);
    EXPECT_EQ(pageBCalls, 2);
}

// A locked form can still be viewed, printed and written out; each command reaches its
// window's entry with that window's arguments, through the pop-up as through the buttons.
TEST_P(JoppdFormsTest, a_locked_form_reaches_page_b_view_prints_and_the_file)
{
    // Seeded as locked, so each command that gets through below does so in spite of the lock.
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s, QString(), 1);
    showRegister();
    QStringList calls;
    // Turns an argument into text for comparison. Recordsets are recognised by address, which
    // proves that the window gets the register's own objects; other values are shown as strings.
    const auto describe = [this](const QVariant &v) {
        if (v.canConvert<core::Recordset *>()) {
            core::Recordset *r = v.value<core::Recordset *>();
            return r == &m_forms ? u"forms"_s : r == &m_register->pageB() ? u"pageB"_s : u"?"_s;
        }
        return v.toString();
    };
    // Keeps the replacement entries alive beyond the loop that makes them. Each handler copies its
    // entry name, since the loop's variable is gone by the time the handler is called.
    std::vector<std::unique_ptr<core::ScopedEntry>> entries;
    for (const char *name : {"joppd_e_obr1_strb1.Obrazac_View", "joppd_i_obr.Form_Init",
                             "joppd_i_rek.Form_Init", "joppd_c_xml.Form_Init"}) {
        const QString entry = QString::fromLatin1(name);
        entries.push_back(std::make_unique<core::ScopedEntry>(
            entry, [&calls, &describe, entry](const QVariantList &args) {
                QStringList shown;
                for (const QVariant &a : args)
                    shown << describe(a);
                calls << entry + u'(' + shown.join(u',') + u')';
            }));
    }
    // Each case gives the pop-up key, the button for the same command, if there is one, and the
    // exact call expected. A null button marks a command tested through the pop-up only.
    const struct
    {
        const char *popupKey;
        const char *button;
        QString call;
    } cases[] = {
        {"view_strb", nullptr, u"joppd_e_obr1_strb1.Obrazac_View(forms,pageB)"_s},
        {"print", "cmdb_obrazac_print", u"joppd_i_obr.Form_Init(240321,0)"_s},
        {"print_rek", "cmdb_obrazac_print_rek", u"joppd_i_rek.Form_Init()"_s},
        {"create_file", "cmdb_obrazac_create_file", u"joppd_c_xml.Form_Init(240321)"_s},
    };
    for (const auto &c : cases) {
        calls.clear();
        Q_EMIT m_register->popupMenu()->ItemClick(QString::fromLatin1(c.popupKey));
        if (c.button)
            click(QString::fromLatin1(c.button));
        // With a button the same call must arrive twice, once by each route; without one, once.
        EXPECT_EQ(calls, QStringList(c.button ? 2 : 1, c.call)) << c.popupKey;
    }

    // Shift+F5 and Shift+F9 are not keys of this register; F5 and the pop-up still print
    // and clone.
    calls.clear();
    {
        // Armed although no dialog is expected: if one did open it would be rejected instead of
        // blocking the test. A false result from stop() means that none came.
        ModalDriver noClone(u"joppd_e_obr1"_s,
                            [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        key(Qt::Key_F5, Qt::ShiftModifier);
        key(Qt::Key_F9, Qt::ShiftModifier);
        EXPECT_FALSE(noClone.stop());
    }
    EXPECT_EQ(calls, QStringList());
    key(Qt::Key_F5);
    EXPECT_EQ(calls, QStringList{u"joppd_i_obr.Form_Init(240321,0)"_s});
    // The title tells the plain clone from the clone that also cancels, since both use the same
    // dialog.
    const ModalDriver clone(u"joppd_e_obr1"_s, [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"Obrazac JOPPD - kloniranje..."_s);
        static_cast<QDialog *>(w)->reject();
    });
    Q_EMIT m_register->popupMenu()->ItemClick(u"clone"_s);
    EXPECT_TRUE(clone.done());
}

// The form belongs to ana, the user stored by the fixture. Only the login changes between the two
// attempts, so the creator decides the outcome.
TEST_P(JoppdFormsTest, locking_needs_the_write_right_for_the_forms_creator)
{
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s);
    showRegister();
    auto &user = services().services().user;
    // An ordinary user without the right to edit others' forms; with these two values the login is
    // compared with the form's creator.
    user.SessionUserType = 1;
    user.SessionUserCanEditOthers = 0;
    user.SessionUserLogin = u"marko"_s;
    click(u"cmdb_obrazac_lock"_s);
    ASSERT_FALSE(prompts().isEmpty());
    EXPECT_TRUE(prompts().back().endsWith(
        u" nema pravo upisivanja - transakciju kreirao drugi korisnik!"_s))
        << prompts().back().toStdString();
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_STA FROM JOPPDZOBR2024"_s), QStringList{u"0"_s});
    user.SessionUserLogin = u"ana"_s;
    click(u"cmdb_obrazac_lock"_s);
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_STA FROM JOPPDZOBR2024"_s), QStringList{u"1"_s});
}

// Checks the sort order and the heading pictures together over three clicks.
TEST_P(JoppdFormsTest, a_heading_click_marks_its_column_and_clears_the_previous_mark)
{
    // The two forms differ in date, so the first row after a sort shows its direction: 240321 when
    // ascending, 240601 when descending.
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s);
    addForm(u"240601"_s, QDate(2024, 2, 29), u"1"_s);
    showRegister();
    common::DataGrid &grid = *m_register->grid();
    const auto columnOf = [&grid](const QString &field) {
        for (int i = 0; i < grid.columnCount(); ++i)
            if (grid.column(i).dataField.compare(field, Qt::CaseInsensitive) == 0)
                return i;
        // Minus one means that the grid has no such column; the assertions below stop the test
        // before it is used as an index.
        return -1;
    };
    // Clicks the middle of the heading, because near the edges QHeaderView takes the mouse for
    // resizing. The position is in the header viewport's coordinates, which take scrolling into
    // account.
    const auto clickHeading = [&grid](int column) {
        QHeaderView *header = grid.view()->horizontalHeader();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                   header->height() / 2));
    };
    const auto mark = [&grid](int column) { return grid.column(column).headingPicture.cacheKey(); };
    // COLDOWN marks the ascending order of the first click and COLUP the descending order of the
    // second.
    const qint64 down = pickers::sy_brsif::columnPicture(u"COLDOWN"_s).cacheKey();
    const qint64 up = pickers::sy_brsif::columnPicture(u"COLUP"_s).cacheKey();
    const int ident = columnOf(u"JOPPDZOBR_IDENT"_s);
    const int date = columnOf(u"JOPPDZOBR_DAT"_s);
    ASSERT_GE(ident, 0);
    ASSERT_GE(date, 0);

    clickHeading(date);
    EXPECT_EQ(mark(date), down);
    m_forms.moveFirst();
    EXPECT_EQ(m_forms.text(u"JOPPDZOBR_IDENT"_s), u"240321"_s);
    clickHeading(date);
    EXPECT_EQ(mark(date), up);
    m_forms.moveFirst();
    EXPECT_EQ(m_forms.text(u"JOPPDZOBR_IDENT"_s), u"240601"_s);

    // Sorting by another column starts again at ascending and must take the mark off the date
    // heading.
    clickHeading(ident);
    EXPECT_EQ(mark(ident), down);
    EXPECT_TRUE(grid.column(date).headingPicture.isNull());
}

// Deleting covers the form, its page B rows and the link held by the calculation. A second form
// with its own row shows that nothing else is touched.
TEST_P(JoppdFormsTest, delete_asks_and_clears_the_calculation_link)
{
    // The form names PLA/5, and the ODOPAR calculation numbered 5 names 240321 in return.
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s, u"PLA/5"_s);
    addForm(u"240331"_s, QDate(2024, 2, 2), u"1"_s);
    addRow(u"240321"_s, 1, u"69435151530"_s);
    addRow(u"240331"_s, 1, u"69435151530"_s);
    addLink(u"ODOPAR"_s, u"5"_s, u"240321"_s);
    showRegister();
    services().answer({ResultNo});
    key(Qt::Key_F8);
    EXPECT_EQ(prompts(), QStringList{u"Jeste li sigurni da želite obrisati obrazac?"_s});
    EXPECT_EQ(count(db(), u"JOPPDZOBR2024"_s), 2);
    services().answer({ResultYes});
    key(Qt::Key_F8);
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_IDENT FROM JOPPDZOBR2024"_s), QStringList{u"240331"_s});
    EXPECT_EQ(rows(u"SELECT JOPPDPOBR_IDENT FROM JOPPDPOBR2024"_s), QStringList{u"240331"_s});
    // The calculation itself stays and only its reference to the deleted form is blanked.
    EXPECT_EQ(rows(u"SELECT ODOPAR_JOPPD FROM ODOPAR"_s), QStringList{QString()});
    EXPECT_EQ(m_forms.recordCount(), 1);
}

// One editing session goes through the checks in the order in which they appear, mending one field
// after each refusal. Nothing reaches the table until the last save.
TEST_P(JoppdFormsTest, the_submitter_code_rules_the_payer_box_and_oibs_are_checked)
{
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s);
    // The address and mail are filled in so that they cause no refusals. The OIB is left out,
    // which makes it the first check to fail.
    run(u"UPDATE JOPPDZOBR2024 SET JOPPDZOBR_PODIZV_NAZ = 'Firma', JOPPDZOBR_PODIZV_ULC = "
        "'Ilica 1', JOPPDZOBR_PODIZV_MJE = 'Zagreb', JOPPDZOBR_PODIZV_MAIL = 'a@b.hr', "
        "JOPPDZOBR_OBVPLA = 1, JOPPDZOBR_OBVPLA_NAZ = 'Platitelj'"_s);
    services().services().settings.DcfgDrz = 1;
    showRegister();
    const ModalDriver editor(u"joppd_e_obr1_zag"_s, [&](QWidget *w) {
        QApplication::setActiveWindow(w);
        auto *payer = find<QCheckBox>(w, u"chkb_joppdzobr_obvpla"_s);
        // Code "4" with a stored payer: the payer is shown as stored.
        EXPECT_TRUE(payer->isChecked());
        EXPECT_EQ(find(w, u"tdbt_joppdzobr_obvpla_naz"_s)->text(), u"Platitelj"_s);
        // Code 1 rules the payer out: the box is unticked and disabled, and the stored payer's
        // name is cleared along with it.
        typeInto(w, u"tdbt_joppdzobr_podizv_oznpod"_s, u"1"_s);
        EXPECT_FALSE(payer->isChecked());
        EXPECT_FALSE(payer->isEnabled());
        EXPECT_EQ(find(w, u"tdbt_joppdzobr_obvpla_naz"_s)->text(), QString());
        EXPECT_FALSE(find(w, u"tdbt_joppdzobr_obvpla_naz"_s)->isEnabled());

        save(w);
        EXPECT_EQ(prompts().back(), u"OIB mora biti duljine 11 znakova!"_s);
        EXPECT_EQ(QApplication::focusWidget(), find(w, u"tdbt_joppdzobr_podizv_oib"_s));
        // Eleven digits, so the length check passes, but the last one is wrong: for 1234567890 the
        // OIB check digit is 3, not 1.
        typeInto(w, u"tdbt_joppdzobr_podizv_oib"_s, u"12345678901"_s);
        save(w);
        EXPECT_EQ(prompts().back(), u"OIB nije točno upisan!"_s);
        typeInto(w, u"tdbt_joppdzobr_podizv_oib"_s, u"69435151530"_s);
        // The company name is emptied and the other name field filled. Later saves get past the
        // submitter, so one of the two is enough.
        typeInto(w, u"tdbt_joppdzobr_podizv_naz"_s, QString());
        typeInto(w, u"tdbt_joppdzobr_podizv_preobv"_s, u"Horvat"_s);

        // Code 7 does the opposite of code 1: the payer is ticked, cannot be unticked, and its
        // fields open for input.
        typeInto(w, u"tdbt_joppdzobr_podizv_oznpod"_s, u"7"_s);
        EXPECT_TRUE(payer->isChecked());
        EXPECT_FALSE(payer->isEnabled());
        EXPECT_TRUE(find(w, u"tdbt_joppdzobr_obvpla_naz"_s)->isEnabled());
        save(w);
        // The same message as before, now about the payer, whose details were cleared under code
        // 1. The focus shows which OIB is meant.
        EXPECT_EQ(prompts().back(), u"OIB mora biti duljine 11 znakova!"_s);
        EXPECT_EQ(QApplication::focusWidget(), find(w, u"tdbt_joppdzobr_obvpla_oib"_s));
        // Ends in 3, the right check digit for 1234567890, so the next refusal is about the
        // missing name.
        typeInto(w, u"tdbt_joppdzobr_obvpla_oib"_s, u"12345678903"_s);
        save(w);
        EXPECT_EQ(prompts().back(),
                  u"Naziv ili ime i prezime obveznika plaćanja mora biti upisan!"_s);
        EXPECT_EQ(QApplication::focusWidget(), find(w, u"tdbt_joppdzobr_obvpla_naz"_s));
        typeInto(w, u"tdbt_joppdzobr_obvpla_naz"_s, u"Platitelj d.o.o."_s);
        typeInto(w, u"tdbt_joppdzobr_obvpla_ulc"_s, u"Vukovarska 2"_s);
        typeInto(w, u"tdbt_joppdzobr_obvpla_mje"_s, u"Split"_s);
        typeInto(w, u"tdbt_joppdzobr_obvpla_mail"_s, u"p@p.hr"_s);
        save(w);
        closeIfOpen(w);
    });
    click(u"cmdb_obrazac_edit_zag"_s);
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_PODIZV_OIB, JOPPDZOBR_PODIZV_NAZ, JOPPDZOBR_PODIZV_PREOBV, "
                   "JOPPDZOBR_PODIZV_OZNPOD, JOPPDZOBR_OBVPLA, JOPPDZOBR_OBVPLA_NAZ, "
                   "JOPPDZOBR_USR FROM JOPPDZOBR2024"_s),
              QStringList{u"69435151530||Horvat|7|1|Platitelj d.o.o.|ana"_s});
}

// The header editor must keep the typed text when the database refuses the write, so that the user
// loses nothing.
TEST_P(JoppdFormsTest, a_failed_header_write_keeps_the_editor_open_and_logs_it)
{
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s);
    // Fills in what the editor demands, so that the save passes its checks and gets as far as the
    // write.
    run(u"UPDATE JOPPDZOBR2024 SET JOPPDZOBR_PODIZV_OIB = '69435151530', JOPPDZOBR_PODIZV_NAZ "
        "= 'Firma', JOPPDZOBR_PODIZV_ULC = 'Ilica 1', JOPPDZOBR_PODIZV_MJE = 'Zagreb', "
        "JOPPDZOBR_PODIZV_MAIL = 'a@b.hr'"_s);
    showRegister();
    const qsizetype logged = errorLog().size();
    const ModalDriver editor(u"joppd_e_obr1_zag"_s, [&](QWidget *w) {
        QApplication::setActiveWindow(w);
        typeInto(w, u"tdbt_joppdzobr_nap"_s, u"Nova napomena"_s);
        // Dropped only now, after the editor has loaded the form; dropping it earlier would break
        // the opening and not the save.
        exec(db(), u"DROP TABLE JOPPDZOBR2024"_s);
        save(w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(find(w, u"tdbt_joppdzobr_nap"_s)->text(), u"Nova napomena"_s);
        static_cast<QDialog *>(w)->reject();
    });
    click(u"cmdb_obrazac_edit_zag"_s);
    // Proves that the callback ran; without this, an editor that never opened would skip the
    // expectations inside it.
    EXPECT_TRUE(editor.done());
    ASSERT_FALSE(prompts().isEmpty());
    EXPECT_TRUE(prompts().back().startsWith(u"Podatak se ne može spremiti."_s))
        << prompts().back().toStdString();
    EXPECT_TRUE(errorLog().mid(logged).contains("Pohrani"));
}

// Box V.1 is the sum of its parts. It is worked out in the editing window and stored by its save,
// while the viewing window must leave even a wrong stored total alone.
TEST_P(JoppdFormsTest, page_a_sums_box_v1_and_a_view_writes_nothing)
{
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s);
    // The stored total of 999 deliberately disagrees with its parts, 100 + 20 = 120, so any
    // rewriting of it shows.
    run(u"UPDATE JOPPDZOBR2024 SET JOPPDZOBR_PORPRI_P1 = 999, JOPPDZOBR_PORPRI_P11 = 100, "
        "JOPPDZOBR_PORPRI_P12 = 20"_s);
    showRegister();
    {
        const ModalDriver view(u"joppd_e_obr1_stra"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            EXPECT_FALSE(find<QPushButton>(w, u"cmdb_uredu"_s)->isEnabled());
            // Typing and saving are tried in the viewing window as well. The save key just closes
            // it, and 999 has to remain in the table.
            typeInto(w, u"tdbn_joppdzobr_porpri_p11"_s, u"5"_s);
            save(w);
            closeIfOpen(w);
        });
        m_register->popupItem(u"view_stra"_s);
    }
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_PORPRI_P1 FROM JOPPDZOBR2024"_s).value(0).toDouble(), 999.0);
    {
        const ModalDriver edit(u"joppd_e_obr1_stra"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            auto *total = find<common::NumberInput>(w, u"tdbn_joppdzobr_porpri_p1"_s);
            // The total is already 120 on opening, before anything is typed, so the stored 999 is
            // not used.
            EXPECT_EQ(total->value(), core::Decimal::parse(u"120"_s));
            // A box takes nine digits either way; the tenth keystroke is refused.
            auto *part = find<common::NumberInput>(w, u"tdbn_joppdzobr_porpri_p11"_s);
            // Ten digits typed as 1000000000 leave 100000000. The minus sign does not count as a
            // digit, and 999999999 fits whole.
            for (const auto &[typed, kept] : {std::pair{u"1000000000"_s, u"100000000"_s},
                                              std::pair{u"-1000000000"_s, u"-100000000"_s},
                                              std::pair{u"999999999"_s, u"999999999"_s}}) {
                typeInto(w, u"tdbn_joppdzobr_porpri_p11"_s, typed);
                EXPECT_EQ(part->value(), core::Decimal::parse(kept)) << typed.toStdString();
            }
            // The total follows the typing at once: 150 + 20 = 170.
            typeInto(w, u"tdbn_joppdzobr_porpri_p11"_s, u"150"_s);
            EXPECT_EQ(total->value(), core::Decimal::parse(u"170"_s));
            EXPECT_EQ(find<common::NumberInput>(w, u"tdbn_joppdzobr_x_p1"_s)->decimals(), 0);
            save(w);
            closeIfOpen(w);
        });
        key(Qt::Key_F4, Qt::ShiftModifier);
    }
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_PORPRI_P1, JOPPDZOBR_PORPRI_P11 FROM JOPPDZOBR2024"_s)
                  .value(0)
                  .split(u'|')
                  .value(0)
                  .toDouble(),
              170.0);

    // Parts that load as the cleared inputs' zeros still replace a stale V.1.
    run(u"UPDATE JOPPDZOBR2024 SET JOPPDZOBR_PORPRI_P1 = 5, JOPPDZOBR_PORPRI_P11 = 0, "
        "JOPPDZOBR_PORPRI_P12 = 0"_s);
    // The row was changed by SQL behind the register's back, so the recordset has to be read again
    // before the window opens.
    m_register->popupItem(u"refresh"_s);
    {
        const ModalDriver edit(u"joppd_e_obr1_stra"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            // Zero parts must give 0 in place of the stored 5, even though no input changes its
            // value on loading.
            EXPECT_EQ(find<common::NumberInput>(w, u"tdbn_joppdzobr_porpri_p1"_s)->value(),
                      core::Decimal());
            save(w);
            closeIfOpen(w);
        });
        key(Qt::Key_F4, Qt::ShiftModifier);
    }
    EXPECT_EQ(rows(u"SELECT JOPPDZOBR_PORPRI_P1 FROM JOPPDZOBR2024"_s).value(0).toDouble(), 0.0);
}

// The page A counterpart of the failed header write: the window stays open and the typed 40 is
// still there.
TEST_P(JoppdFormsTest, a_failed_page_a_write_keeps_the_window_open_with_the_input)
{
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s);
    showRegister();
    const ModalDriver edit(u"joppd_e_obr1_stra"_s, [&](QWidget *w) {
        QApplication::setActiveWindow(w);
        typeInto(w, u"tdbn_joppdzobr_porpri_p12"_s, u"40"_s);
        // The window has loaded its values by now, so the missing table is met only by the save.
        exec(db(), u"DROP TABLE JOPPDZOBR2024"_s);
        save(w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(find<common::NumberInput>(w, u"tdbn_joppdzobr_porpri_p12"_s)->value(),
                  core::Decimal::parse(u"40"_s));
        static_cast<QDialog *>(w)->reject();
    });
    key(Qt::Key_F4, Qt::ShiftModifier);
    EXPECT_TRUE(edit.done());
    ASSERT_FALSE(prompts().isEmpty());
    EXPECT_TRUE(prompts().back().startsWith(u"Podatak se ne može spremiti."_s))
        << prompts().back().toStdString();
}

// Moving a form to another date renames it everywhere: in the form row, in its page B rows and in
// the calculation that links to it.
TEST_P(JoppdFormsTest, the_identifier_change_moves_a_form_to_its_new_date)
{
    addForm(u"240321"_s, QDate(2024, 2, 1), u"1"_s);
    addForm(u"240331"_s, QDate(2024, 2, 2), u"1"_s);
    addRow(u"240321"_s, 1, u"69435151530"_s);
    addLink(u"OTPADOBRPAR"_s, u"1"_s, u"240321"_s);
    showRegister();
    select(u"240321"_s);
    // Runs one attempt through the toolbar and queues its answers first. The attempt may be
    // refused or declined, so a dialog left open is closed without counting as a failure; the
    // caller judges by prompts and rows.
    const auto change = [&](const QDate &date, std::initializer_list<int> answers) {
        services().answer(answers);
        const ModalDriver dialog(u"joppd_e_obr92"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            EXPECT_EQ(find(w, u"tdbt_krit_old_joppd_oznizv"_s)->text(), u"24032"_s);
            find<common::DateInput>(w, u"tdbd_krit_new_joppd_dat"_s)->setDate(date);
            save(w);
            if (w->isVisible())
                static_cast<QDialog *>(w)->reject();
        });
        // The tool bar's own button for the action is clicked, so the route through the tool bar
        // is tested and not just the action.
        QAction *tbkey = m_register->toolAction(u"tbkey"_s);
        QTest::mouseClick(m_register->toolBar()->widgetForAction(tbkey), Qt::LeftButton);
    };
    // The form's present date counts as taken too: 240321 is its own identifier and 240331 belongs
    // to the other form. No question is asked in either case.
    for (const QDate &taken : {QDate(2024, 2, 1), QDate(2024, 2, 2)}) {
        change(taken, {});
        EXPECT_EQ(prompts().back(), u"Isti broj identifikatora obrasca već postoji!"_s);
    }
    // 3 February is day 34 and free, so the confirmation appears. Answering no must leave 240321
    // in place.
    change(QDate(2024, 2, 3), {ResultNo});
    EXPECT_EQ(count(db(), u"JOPPDZOBR2024 WHERE JOPPDZOBR_IDENT = '240321'"_s), 1);
    change(QDate(2024, 2, 3), {ResultYes});
    EXPECT_EQ(prompts().back(), u"Identifikator obrasca 240321 promjenjen je u 240341"_s);
    // The register stays on the moved form under its new identifier.
    EXPECT_EQ(m_forms.text(u"JOPPDZOBR_IDENT"_s), u"240341"_s);
    EXPECT_EQ(rows(u"SELECT JOPPDPOBR_IDENT FROM JOPPDPOBR2024"_s), QStringList{u"240341"_s});
    EXPECT_EQ(rows(u"SELECT OTPADOBRPAR_JOPPD FROM OTPADOBRPAR"_s), QStringList{u"240341"_s});
}

// Works in two nested dialogs, the list and its editor, so a second driver is armed inside the
// first one's callback.
TEST_P(JoppdFormsTest, a_code_list_refuses_blank_and_taken_codes_and_adds_new_ones)
{
    // Registers the windows under their entry names; the call further down finds the list by that
    // name.
    installJoppdEntries();
    const ModalDriver list(u"joppd_e_joppdtspo0"_s, [&](QWidget *l) {
        QApplication::setActiveWindow(l);
        EXPECT_EQ(l->windowTitle(), u"Obrazac JOPPD - Stjecatelji primitka/osiguranici"_s);
        auto *grid = l->findChild<common::DataGrid *>();
        const ModalDriver editor(u"joppd_e_joppdtspo1"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            save(w);
            EXPECT_EQ(prompts().back(), u"Šifra mora biti popunjena!"_s);
            // This code is already in the list that the fixture created. The refusal also empties
            // the input, so a new code is typed from scratch.
            typeInto(w, u"tdbt_joppdtspo_sif"_s, u"0001-0019"_s);
            save(w);
            EXPECT_EQ(prompts().back(), u"Šifra već postoji u evidenciji!"_s);
            EXPECT_EQ(find(w, u"tdbt_joppdtspo_sif"_s)->text(), QString());
            typeInto(w, u"tdbt_joppdtspo_sif"_s, u"9999"_s);
            typeInto(w, u"tdbt_joppdtspo_naz"_s, u"Novi"_s);
            save(w);
            closeIfOpen(w);
        });
        // F9 returns only once the editor has closed; Escape then closes the list, which lets the
        // call that opened it return.
        QTest::keyClick(grid->view(), Qt::Key_F9);
        QTest::keyClick(grid->view(), Qt::Key_Escape);
    });
    EXPECT_TRUE(core::EntryRegistry::instance().call({u"joppd_e_joppdtspo0.Form_Init"_s, {}}));
    EXPECT_TRUE(list.done());
    EXPECT_EQ(rows(u"SELECT JOPPDTSPO_NAZ, JOPPDTSPO_AKT, JOPPDTSPO_USR FROM JOPPDTSPO WHERE "
                   "JOPPDTSPO_SIF = '9999'"_s),
              QStringList{u"Novi|0|"_s});
}

TEST_P(JoppdFormsTest, the_refresh_renews_only_the_ticked_lists)
{
    installJoppdEntries();
    // Empties one list that will be refreshed and one that will not, so that a refill can be told
    // from rows that were there before.
    for (const char *table : {"JOPPDTPOD", "JOPPDTNIO"})
        run(u"DELETE FROM "_s + QString::fromLatin1(table));
    // The value is checked again at the end: the refresh must leave this setting as it found it.
    services().services().settings.ScfgChecktableexist = 0;
    const ModalDriver dialog(u"joppd_u_updatesif"_s, [&](QWidget *w) {
        QApplication::setActiveWindow(w);
        // Only the box for table 853 is left as it starts, ticked. That is JOPPDTPOD, which gets
        // its 244 rows back, while JOPPDTNIO stays empty.
        for (const char *box : {"chkb_krit_table851", "chkb_krit_table852", "chkb_krit_table854",
                                "chkb_krit_table855"})
            find<QCheckBox>(w, QString::fromLatin1(box))->setChecked(false);
        QTest::mouseClick(find<QPushButton>(w, u"cmdb_krit_uredu"_s), Qt::LeftButton);
        closeIfOpen(w);
    });
    EXPECT_TRUE(core::EntryRegistry::instance().call({u"joppd_u_updatesif.Form_Init"_s, {}}));
    EXPECT_TRUE(dialog.done());
    EXPECT_EQ(count(db(), u"JOPPDTPOD"_s), 244);
    EXPECT_EQ(count(db(), u"JOPPDTNIO"_s), 0);
    EXPECT_EQ(services().services().settings.ScfgChecktableexist, 0);
}

// Shift+F1 must open the help and nothing more; the emptied list would show a refresh started by
// mistake.
TEST_P(JoppdFormsTest, shift_f1_in_the_refresh_opens_its_help_topic_and_drops_nothing)
{
    installJoppdEntries();
    QStringList opened;
    // Replaces the opener with one that only records the target, so no browser starts during the
    // test.
    common::setDesktopOpener([&opened](const QString &target) {
        opened << target;
        return true;
    });
    const ModalDriver dialog(u"joppd_u_updatesif"_s, [&](QWidget *w) {
        QApplication::setActiveWindow(w);
        QTest::keyClick(find<QCheckBox>(w, u"chkb_krit_table853"_s), Qt::Key_F1, Qt::ShiftModifier);
        EXPECT_TRUE(w->isVisible());
        // Shift+F10 leaves the dialog without refreshing, as the empty list at the end confirms.
        QTest::keyClick(w, Qt::Key_F10, Qt::ShiftModifier);
        closeIfOpen(w);
    });
    run(u"DELETE FROM JOPPDTPOD"_s);
    services().services().settings.ScfgChecktableexist = 0;
    EXPECT_TRUE(core::EntryRegistry::instance().call({u"joppd_u_updatesif.Form_Init"_s, {}}));
    EXPECT_TRUE(dialog.done());
    // Taken out again because it holds a reference to the local list, which ends with this test.
    common::setDesktopOpener({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.front().endsWith(u"/HELP/zorvu.html#100901"_s))
        << opened.front().toStdString();
    EXPECT_EQ(count(db(), u"JOPPDTPOD"_s), 0) << "nothing was refreshed";
}

// The refresh is all or nothing: when one ticked list fails, the others must not keep their new
// rows.
TEST_P(JoppdFormsTest, a_failed_refresh_rolls_back_every_ticked_list_and_says_so)
{
    installJoppdEntries();
    run(u"DELETE FROM JOPPDTPOD"_s);
    const ModalDriver dialog(u"joppd_u_updatesif"_s, [&](QWidget *w) {
        QApplication::setActiveWindow(w);
        // A view in place of the payment methods' table: that list cannot be rebuilt.
        exec(db(), u"DROP TABLE JOPPDTNIO"_s);
        exec(db(), u"CREATE VIEW JOPPDTNIO AS SELECT 1 AS X"_s);
        // Leaves tables 853 and 855 ticked: one list that can be rebuilt and the one blocked by
        // the view.
        for (const char *box : {"chkb_krit_table851", "chkb_krit_table852", "chkb_krit_table854"})
            find<QCheckBox>(w, QString::fromLatin1(box))->setChecked(false);
        QTest::mouseClick(find<QPushButton>(w, u"cmdb_krit_uredu"_s), Qt::LeftButton);
        if (w->isVisible())
            static_cast<QDialog *>(w)->reject();
    });
    EXPECT_TRUE(core::EntryRegistry::instance().call({u"joppd_u_updatesif.Form_Init"_s, {}}));
    EXPECT_TRUE(dialog.done());
    ASSERT_FALSE(prompts().isEmpty());
    EXPECT_TRUE(prompts().back().startsWith(u"Obnova šifrarnika nije uspjela!"_s))
        << prompts().back().toStdString();
    // JOPPDTPOD was emptied before and could have been refilled on its own, so finding it still
    // empty shows that the failure undid the whole refresh.
    EXPECT_EQ(count(db(), u"JOPPDTPOD"_s), 0);
}

// TEST_P only defines the tests; they run once values for their parameter are supplied, here the
// database engines.
ZORVU_ENGINE_TESTS(JoppdFormsTest);

} // namespace
