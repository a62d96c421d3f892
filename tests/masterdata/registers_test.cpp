/*
 * Drives the register lists and their editors as a user would, with key presses and mouse clicks,
 * and then checks prompts, focus, the error log and the stored rows. A test makes its tables,
 * opens a list with show() and sends a key or a tool click. A ModalDriver must already be in place
 * when that key opens a dialog, because its callback does the typing and has to leave the dialog
 * closed. Answers to questions are likewise queued before the action that asks them. The
 * parameterised tests share one fixture and run per engine; the last test builds its own services
 * around a company on a mounted folder.
 */
#include "masterdatafixture.h"

#include <support/faultdisk.h>

#include <masterdata/forms/masterdataentries.h>
#include <masterdata/forms/mp_e_vps0.h>
#include <masterdata/forms/mp_e_zap0.h>
#include <masterdata/forms/registerlist.h>

#include <pickers/forms/sy_brsif.h>

#include <common/engine/dataexport.h>

#include <common/forms/datagrid.h>
#include <common/forms/dateinput.h>
#include <common/forms/inputhelpers.h>
#include <common/forms/numberinput.h>
#include <common/forms/sy_ctrla.h>

#include <core/engine/companyopening.h>
#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/textfiles.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <cstdio>

using namespace zorvu;
using namespace zorvu::masterdata;
using namespace Qt::Literals::StringLiterals;
using core::ResultNo;
using core::ResultYes;
using test::ModalDriver;

namespace {

// The refusal the employee editor gives for a number already taken. The vehicle and text editors
// word theirs differently ("Šifra postoji u evidenciji!"), so this constant does not fit them.
const QString Exists = u"Šifra već postoji u evidenciji!"_s;

// Uses EXPECT because the ASSERT macros need a function returning void. After a recorded failure
// null comes back, which typeInto() checks before it goes on.
QLineEdit *input(QWidget *w, const QString &name)
{
    auto *edit = w->findChild<QLineEdit *>(name);
    EXPECT_NE(edit, nullptr) << name.toStdString();
    return edit;
}

// Replaces the whole content of a field: focus, select everything, Delete, then the new
// characters. An empty text therefore just clears the field. Taking the focus also makes the field
// that had it before lose it, as when the user moves on.
void typeInto(QWidget *w, const QString &name, const QString &text)
{
    QLineEdit *edit = input(w, name);
    if (!edit)
        return;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // QTest types ASCII only; other letters are put in as a paste would.
    for (const QChar c : text) {
        // In "Škoda" the Š is code 352 and goes through insert(); the four letters after it are
        // real key clicks.
        if (c.unicode() < 128)
            QTest::keyClick(edit, c.toLatin1());
        else
            edit->insert(QString(c));
    }
}

// Shift+F2 where the user is typing.
void save(QWidget *w)
{
    // The focus may be nowhere or in another window; the key then goes to the dialog itself.
    // isAncestorOf() is false for the widget itself, which also ends at w.
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && w->isAncestorOf(focus) ? focus : w, Qt::Key_F2, Qt::ShiftModifier);
}

// A modal dialog left open would hold up the test that waits for it, so the failure is recorded
// and the dialog is then rejected. The widget passed in must be a QDialog, as the cast is
// unchecked.
void expectClosed(QWidget *w)
{
    if (w->isVisible()) {
        ADD_FAILURE() << "the dialog stayed open";
        static_cast<QDialog *>(w)->reject();
    }
}

// Escape must close the dialog without a further question; one that stays open is recorded as a
// failure and rejected.
void cancel(QWidget *w)
{
    QTest::keyClick(w, Qt::Key_Escape);
    expectClosed(w);
}

// Adds to the company database fixture the opening of a register by its name, and the means to
// press keys and tool buttons in it.
class RegistersTest : public test::MasterDataTest
{
protected:
    struct Shown
    {
        // Declared before the form on purpose: members are destroyed in reverse order, so the form
        // goes first and does not outlive the recordset it was built over.
        core::Recordset list;
        std::unique_ptr<RegisterList> form;
    };

    // Fills the caller's Shown instead of returning one, since ASSERT needs a void function. The
    // order is fixed: the tables must exist before the statement is opened, and the recordset must
    // be open before a form is built on it.
    void show(Shown &shown, const QString &name)
    {
        const ListMember *member = listMember(name);
        ASSERT_NE(member, nullptr);
        ASSERT_TRUE(ensureMemberTables(member->tableCodes));
        ASSERT_TRUE(common::openRegisterList(shown.list, member->spec.statement));
        // These two registers have form classes of their own; the other lists opened here run on
        // the plain RegisterList, told apart by their ListMember alone.
        if (name == u"mp_e_zap0"_s)
            shown.form = std::make_unique<mp_e_zap0>(shown.list, *member);
        else if (name == u"mp_e_vps0"_s)
            shown.form = std::make_unique<mp_e_vps0>(shown.list, *member);
        else
            shown.form = std::make_unique<RegisterList>(shown.list, *member);
        shown.form->show();
        // QApplication::focusWidget() reports a widget of the active window, so the focus checks
        // and save() depend on this. The editor callbacks do the same for their dialog.
        QApplication::setActiveWindow(shown.form.get());
    }

    // Keys go to the table view inside the grid, not to the form. In the tests below F9 adds a
    // row, F4 edits the current one and F8 deletes it.
    static void key(RegisterList &form, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(form.grid()->view(), k, m);
    }
    // Clicks the button the toolbar made for the action instead of triggering the action, so the
    // button itself is exercised too.
    static void tool(RegisterList &form, const QString &key)
    {
        QAction *action = form.toolAction(key);
        ASSERT_NE(action, nullptr) << key.toStdString();
        QTest::mouseClick(form.toolBar()->widgetForAction(action), Qt::LeftButton);
    }

    // Reads the whole log file anew at each call. A test that wants just the new entries remembers
    // the size beforehand and looks behind it with mid().
    QByteArray errorLog() { return test::readFileBytes(services().services().ErrorLog->LogFile()); }
};

// ---- the list frame

TEST_P(RegistersTest, the_read_grant_gates_the_lists_by_their_module)
{
    make({"TABLE001", "TABLE003"});
    test::TestUser ana{u"ana"_s, u"Ana Anić"_s};
    ASSERT_EQ(test::insertTestUser(db(), ana), QString());
    // The row names module 200100 with all three flags 0. The country list is then refused while
    // the route list opens for the same user, so the grant goes by module and not by user alone.
    run(u"INSERT INTO SUSRRWD (SUSRRWD_USR, SUSRRWD_MOD, SUSRRWD_R, SUSRRWD_W, SUSRRWD_D) "
        "VALUES (?, ?, 0, 0, 0)"_s,
        {u"ana"_s, u"200100"_s});
    auto &user = services().services().user;
    user.SessionUserType = 1;
    user.SessionUserName = u"Ana Anić"_s;

    installMasterDataEntries();
    auto &entries = core::EntryRegistry::instance();
    // Watches for 300 ms and closes whatever window turns up, so a list that opened by mistake
    // would fail the test and not block it. stop() says whether there was one.
    ModalDriver nothing([](QWidget *w) { w->close(); }, std::chrono::milliseconds(300));
    // The call returns true for the refused list as well as for the one that opens, so its result
    // does not tell whether a form was shown; the prompt does.
    EXPECT_TRUE(entries.call({u"mp_e_drz0.Form_Init"_s, {}}));
    EXPECT_FALSE(nothing.stop()) << "the country list must not open";
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().front().startsWith(u"KONTROLA PRAVA KORISNIKA"_s));
    EXPECT_TRUE(prompts().front().contains(u"nema pravo pristupa!"_s));

    // Starts at -1 so that a callback that never ran cannot pass for an empty list, which gives 0.
    // The test makes neither TABLE107 nor TABLE109, which the route tests use, yet the list has to
    // open.
    int rows = -1;
    const ModalDriver routes(u"mp_e_rel0"_s, [&rows](QWidget *w) {
        auto *form = static_cast<RegisterList *>(w);
        EXPECT_EQ(w->windowTitle(), u"Relacije"_s);
        rows = form->grid()->view()->model()->rowCount();
        QTest::keyClick(form->grid()->view(), Qt::Key_Escape);
    });
    EXPECT_TRUE(entries.call({u"mp_e_rel0.Form_Init"_s, {}}));
    EXPECT_TRUE(routes.done());
    EXPECT_EQ(rows, 0);
    // Still the one prompt from the refused country list: the route list opened without a message.
    EXPECT_EQ(prompts().size(), 1);
}

TEST_P(RegistersTest, delete_needs_a_yes_and_headings_sort_up_down_up)
{
    make({"TABLE107", "TABLE109"});
    for (const char *code : {"ZAGREB-SPLIT", "OSIJEK", "RIJEKA"})
        run(u"INSERT INTO DREL (DREL_SIF, DREL_ZEM, DREL_UDA) VALUES (?, 'HR', 1)"_s,
            {QString::fromLatin1(code)});
    Shown r;
    show(r, u"mp_e_rel0"_s);
    // The codes went in with ZAGREB-SPLIT first, so OSIJEK as the current row shows that the
    // list's own statement sorts. It is also the row that F8 acts on below.
    ASSERT_EQ(r.list.text(u"DREL_SIF"_s), u"OSIJEK"_s);

    // The question is asked and answered inside the key press, so the answer has to be queued
    // first.
    services().answer({ResultNo});
    key(*r.form, Qt::Key_F8);
    EXPECT_EQ(prompts(), QStringList{u"Jeste li sigurni da želite obrisati ovu stavku?"_s});
    EXPECT_EQ(count(db(), u"DREL"_s), 3);

    services().answer({ResultYes});
    key(*r.form, Qt::Key_F8);
    // Yes removes the current row, OSIJEK, and leaves the other two.
    EXPECT_EQ(rows(u"SELECT DREL_SIF FROM DREL ORDER BY DREL_SIF"_s),
              (QStringList{u"RIJEKA"_s, u"ZAGREB-SPLIT"_s}));

    QHeaderView *header = r.form->grid()->view()->horizontalHeader();
    // One click on the first column's heading, returning the sort it led to. The header takes
    // mouse events on its viewport; the point lies 5 pixels inside the column's left edge, halfway
    // down.
    const auto click = [&] {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
        return r.list.sort();
    };
    EXPECT_EQ(click(), u"DREL_SIF ASC"_s);
    EXPECT_EQ(click(), u"DREL_SIF DESC"_s);
    // The current row need not be the top one after a sort, so the test moves there before
    // reading. The third click goes back to ASC: the heading toggles and has no unsorted state.
    r.list.moveFirst();
    EXPECT_EQ(r.list.text(u"DREL_SIF"_s), u"ZAGREB-SPLIT"_s);
    EXPECT_EQ(click(), u"DREL_SIF ASC"_s);
}

// ---- employees

TEST_P(RegistersTest, an_employee_is_proposed_the_next_number_and_checked_before_it_is_stored)
{
    make({"TABLE301", "TABLE321", "TABLE110"});
    // With 3, 7 and 12 taken the proposal is 13, the highest plus one. Filling the gap or counting
    // the rows would both give 4.
    for (int n : {3, 7, 12})
        run(u"INSERT INTO DZAP (DZAP_MB, DZAP_PRE) VALUES (?, 'X')"_s, {n});
    Shown r;
    show(r, u"mp_e_zap0"_s);
    // The spaces are deliberate. The stored row at the end has "Horvat" without them but " Zagreb"
    // with its leading one, so this editor trims some inputs and not others.
    const auto fill = [](QWidget *w, const QString &oib) {
        typeInto(w, u"tdbt_zap_pre"_s, u" Horvat "_s);
        typeInto(w, u"tdbt_zap_ime"_s, u"Ivo"_s);
        typeInto(w, u"tdbt_zap_mpr"_s, u" Zagreb"_s);
        typeInto(w, u"tdbt_zap_zan"_s, u"Vozač"_s);
        typeInto(w, u"tdbt_zap_rmj"_s, u"Prijevoz"_s);
        typeInto(w, u"tdbt_zap_oib"_s, oib);
    };
    {
        const ModalDriver editor(u"mp_e_zap1"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            auto *number = w->findChild<common::NumberInput *>(u"tdbn_zap_mb"_s);
            EXPECT_EQ(number->text(), u"13"_s);
            // Number 7 is taken, but this is reported last: the saves below are refused first for
            // the length of the OIB, then for its check digit, and then for the number.
            typeInto(w, u"tdbn_zap_mb"_s, u"7"_s);
            // Ten digits, one short of the eleven an OIB has.
            fill(w, u"6943515153"_s);
            save(w);
            EXPECT_EQ(prompts().back(), u"OIB zaposlenika mora biti duljine 11 znakova!"_s);
            EXPECT_EQ(QApplication::focusWidget(), input(w, u"tdbt_zap_oib"_s));
            // The length is right and the check digit wrong. Over 6943515153 the ISO 7064 MOD
            // 11,10 sum ends with remainder 1, and 11 - 1 = 10 is written as 0, so the number must
            // end in 0 and not 1.
            typeInto(w, u"tdbt_zap_oib"_s, u"69435151531"_s);
            save(w);
            EXPECT_EQ(prompts().back(), u"OIB zaposlenika nije točno upisan!"_s);
            typeInto(w, u"tdbt_zap_oib"_s, u"69435151530"_s);
            save(w);
            EXPECT_EQ(prompts().back(), Exists);
            // A duplicate number empties the number field and keeps the editor open, so 13 has to
            // be typed again; the other inputs stay as they were.
            EXPECT_EQ(number->value(), core::Decimal());
            EXPECT_TRUE(w->isVisible());
            typeInto(w, u"tdbn_zap_mb"_s, u"13"_s);
            save(w);
            expectClosed(w);
        });
        key(*r.form, Qt::Key_F9);
    }
    // One prompt for each refused save; the save that succeeds says nothing.
    EXPECT_EQ(prompts().size(), 3);
    EXPECT_EQ(rows(u"SELECT DZAP_PRE, DZAP_MPR, DZAP_OIB, DZAP_USR FROM DZAP WHERE DZAP_MB = 13"_s),
              QStringList{u"Horvat| Zagreb|69435151530|ana"_s});
    // After the save the list stands on the new record, not on the one that was current before F9.
    EXPECT_EQ(r.list.text(u"DZAP_MB"_s), u"13"_s);
}

// ---- routes

TEST_P(RegistersTest, a_route_moves_code_description_country_distance_and_checks_them)
{
    make({"TABLE107", "TABLE109"});
    Shown r;
    show(r, u"mp_e_rel0"_s);
    {
        const ModalDriver editor(u"mp_e_rel1"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            auto *form = static_cast<common::WorkForm *>(w);
            // The control list gives the order in which Return moves. tdbt_rel_od is hidden and
            // missing from it, so Return cannot end up on a field the user does not see.
            QStringList order;
            for (QWidget *c : form->controlList()->controls())
                order << c->objectName();
            EXPECT_EQ(order, (QStringList{u"tdbt_rel_sif"_s, u"tdbt_rel_naz"_s, u"tdbt_rel_zem"_s,
                                          u"tdbn_rel_uda"_s, u"cmdb_uredu"_s}));
            EXPECT_FALSE(input(w, u"tdbt_rel_od"_s)->isVisible());

            typeInto(w, u"tdbt_rel_sif"_s, u"ZG-ST"_s);
            typeInto(w, u"tdbt_rel_naz"_s, u"Zagreb - Split"_s);
            save(w);
            // Saving with no country is refused with a different text than leaving the field with
            // an unknown one, and the focus is taken to the field to be filled.
            EXPECT_EQ(prompts().back(), u"Obvezan je ispravan unos oznake zemlje."_s);
            EXPECT_EQ(QApplication::focusWidget(), input(w, u"tdbt_rel_zem"_s));

            // Leaving the country with a code the register lacks empties it and stays.
            QTest::keyClicks(input(w, u"tdbt_rel_zem"_s), u"XX"_s);
            QTest::keyClick(input(w, u"tdbt_rel_zem"_s), Qt::Key_Return);
            EXPECT_EQ(prompts().back(), u"Šifra zemlje ne postoji u matičnim podacima!"_s);
            EXPECT_TRUE(input(w, u"tdbt_rel_zem"_s)->text().isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), input(w, u"tdbt_rel_zem"_s));

            // No row for HR is inserted in this test: the countries come with the tables.
            QTest::keyClicks(input(w, u"tdbt_rel_zem"_s), u"HR"_s);
            QTest::keyClick(input(w, u"tdbt_rel_zem"_s), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), input(w, u"tdbn_rel_uda"_s));
            QTest::keyClicks(input(w, u"tdbn_rel_uda"_s), u"-1"_s);
            save(w);
            EXPECT_EQ(prompts().back(), u"Udaljenost mora biti veća od nule!"_s);
            // Zero is accepted, unlike -1: Return moves on to the button, the save closes the
            // editor, and 0.0 is read back at the end.
            typeInto(w, u"tdbn_rel_uda"_s, u"0"_s);
            QTest::keyClick(input(w, u"tdbn_rel_uda"_s), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), w->findChild<QPushButton *>(u"cmdb_uredu"_s));
            save(w);
            expectClosed(w);
        });
        key(*r.form, Qt::Key_F9);
    }
    {
        const ModalDriver editor(u"mp_e_rel1"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            typeInto(w, u"tdbt_rel_sif"_s, u"OS"_s);
            typeInto(w, u"tdbt_rel_zem"_s, u"HR"_s);
            // The comma is the decimal sign: this is stored as 12.345, not as twelve thousand.
            typeInto(w, u"tdbn_rel_uda"_s, u"12,345"_s);
            save(w);
            expectClosed(w);
        });
        key(*r.form, Qt::Key_F9);
    }
    EXPECT_EQ(prompts().size(), 3);
    EXPECT_EQ(rows(u"SELECT DREL_SIF, DREL_NAZ, DREL_ZEM, DREL_USR FROM DREL ORDER BY DREL_SIF"_s),
              (QStringList{u"OS||HR|ana"_s, u"ZG-ST|Zagreb - Split|HR|ana"_s}));
    // The distance is read apart from the other columns because rows() compares text, while a
    // fraction needs the small tolerance of EXPECT_FLOAT_EQ. OS sorts before ZG-ST, so 12.345
    // comes first.
    QSqlQuery q(db().Connection());
    ASSERT_TRUE(q.exec(u"SELECT DREL_UDA FROM DREL ORDER BY DREL_SIF"_s));
    ASSERT_TRUE(q.next());
    EXPECT_FLOAT_EQ(q.value(0).toFloat(), 12.345f);
    ASSERT_TRUE(q.next());
    EXPECT_FLOAT_EQ(q.value(0).toFloat(), 0.0f);
}

TEST_P(RegistersTest, prom_id_renames_a_route_in_the_years_documents_or_changes_nothing)
{
    make({"TABLE107", "TABLE109", "TABLE220"});
    run(u"INSERT INTO DREL (DREL_SIF, DREL_ZEM) VALUES ('A', 'HR')"_s);
    // The document table carries the working year in its name. This row uses route A, so a rename
    // has to reach it as well as the register.
    run(u"INSERT INTO PNAL2024 (PNAL_RBR, PNAL_RBRADD, PNAL_REL) VALUES (1, 0, 'A')"_s);
    Shown r;
    show(r, u"mp_e_rel0"_s);
    {
        const ModalDriver dialog(u"mp_e_rel92"_s, [&](QWidget *w) {
            // The dialog opens with the code of the list's current row as the old one; the new one
            // is empty, which the first click is refused for.
            EXPECT_EQ(input(w, u"tdbt_krit_oldsif"_s)->text(), u"A"_s);
            auto *ok = w->findChild<QPushButton *>(u"cmdb_uredu"_s);
            QTest::mouseClick(ok, Qt::LeftButton);
            EXPECT_EQ(prompts().back(), u"Šifra mora biti popunjena!"_s);

            // A cleared old code is refused before any question is asked.
            typeInto(w, u"tdbt_krit_oldsif"_s, QString());
            typeInto(w, u"tdbt_krit_newsif"_s, u"B"_s);
            // No answer is queued here. Exactly one more prompt, and that one the refusal, shows
            // that the check comes before the yes/no question.
            const qsizetype asked = prompts().size();
            QTest::mouseClick(ok, Qt::LeftButton);
            EXPECT_EQ(prompts().size(), asked + 1);
            EXPECT_EQ(prompts().back(), u"Šifra mora biti popunjena!"_s);
            // Asks the dialog for its own focus widget, as this callback does not make the dialog
            // the active window and the application's focus may be elsewhere.
            EXPECT_EQ(w->focusWidget(), input(w, u"tdbt_krit_oldsif"_s));
            typeInto(w, u"tdbt_krit_oldsif"_s, u"A"_s);

            services().answer({ResultNo});
            QTest::mouseClick(ok, Qt::LeftButton);
            EXPECT_EQ(rows(u"SELECT DREL_SIF FROM DREL"_s), QStringList{u"A"_s});

            services().answer({ResultYes});
            QTest::mouseClick(ok, Qt::LeftButton);
            EXPECT_EQ(prompts().back(), u"Šifra isprave A promjenjena u B"_s);
            EXPECT_TRUE(input(w, u"tdbt_krit_newsif"_s)->text().isEmpty());
            EXPECT_TRUE(w->isVisible()) << "ready for the next pair of codes";

            // A failing step changes nothing and says so.
            exec(db(), u"CREATE TABLE PNEP2024 (PNEP_ZAP INTEGER)"_s);
            // PNEP2024 now exists but has no column besides PNEP_ZAP, so renaming B to C fails at
            // that table. The rename from A to B went through while the table did not exist.
            typeInto(w, u"tdbt_krit_oldsif"_s, u"B"_s);
            typeInto(w, u"tdbt_krit_newsif"_s, u"C"_s);
            services().answer({ResultYes});
            QTest::mouseClick(ok, Qt::LeftButton);
            EXPECT_EQ(prompts().back(), u"Promjena šifre nije uspjela!"_s);
            cancel(w);
        });
        tool(*r.form, u"tbkey"_s);
    }
    // Both tables still hold B from the rename that worked. The failed one to C left no trace in
    // either, so the change is made as a whole or not at all.
    EXPECT_EQ(rows(u"SELECT DREL_SIF FROM DREL"_s), QStringList{u"B"_s});
    EXPECT_EQ(rows(u"SELECT PNAL_REL FROM PNAL2024"_s), QStringList{u"B"_s});
    EXPECT_EQ(r.list.text(u"DREL_SIF"_s), u"B"_s) << "the list is read again";
    EXPECT_TRUE(errorLog().contains("PNEP2024"));
}

// ---- countries

TEST_P(RegistersTest, init_refills_the_countries_and_a_currency_must_exist)
{
    make({"TABLE108", "TABLE107"});
    // The table comes filled with countries. Leaving just XX makes it plain below whether the
    // initial data replaced the content.
    run(u"DELETE FROM DZEM"_s);
    run(u"INSERT INTO DZEM (DZEM_OZN, DZEM_NAZ, DZEM_VDN) VALUES ('XX', 'Moja', 12)"_s);
    Shown r;
    show(r, u"mp_e_drz0"_s);
    EXPECT_EQ(r.form->toolAction(u"tbprint"_s)->text(), u"Ispis"_s);
    // The administrator lock is asked first; refused, nothing else happens.
    int lockAsked = 0;
    bool lockOpens = false;
    // The callback counts the requests and lets the test decide the answer. It holds references to
    // two locals of this test, so it must not stay installed after them.
    common::sy_util::SetAdministratorLock([&] {
        ++lockAsked;
        return lockOpens;
    });
    // Declared after the locals, so it runs before they are destroyed, and also when an ASSERT
    // leaves the test early.
    const auto unlock = qScopeGuard([] { common::sy_util::SetAdministratorLock({}); });
    tool(*r.form, u"tbinit"_s);
    EXPECT_EQ(lockAsked, 1);
    // With the lock refused the question about losing the content is not asked either.
    EXPECT_TRUE(prompts().isEmpty());

    lockOpens = true;
    services().answer({ResultNo});
    tool(*r.form, u"tbinit"_s);
    EXPECT_EQ(lockAsked, 2);
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_EQ(prompts().back(), u"Ova operacija briše trenutni sadržaj u tabeli i puni tabelu "
                                "inicijalnim podacima!\r\nNastavak?\r\n"_s);
    EXPECT_EQ(rows(u"SELECT DZEM_OZN FROM DZEM"_s), QStringList{u"XX"_s}) << "No keeps the rows";
    EXPECT_EQ(r.list.recordCount(), 1);

    services().answer({ResultYes});
    tool(*r.form, u"tbinit"_s);
    // 33 rows means XX is gone: the initial data replaces the content and is not added to it. The
    // rows carry ADMIN as their user, not the session's "ana".
    EXPECT_EQ(r.list.recordCount(), 33);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM DZEM WHERE DZEM_USR = 'ADMIN'"_s), QStringList{u"33"_s});
    QAbstractItemModel *model = r.form->grid()->view()->model();
    // The column is looked up by its field, so the test does not depend on the column order; -1
    // stands for not found.
    int amount = -1;
    for (int c = 0; c < r.form->grid()->columnCount(); ++c)
        if (r.form->grid()->column(c).dataField == u"DZEM_VDN"_s)
            amount = c;
    ASSERT_GE(amount, 0);
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString code = model->index(row, 0).data().toString();
        const QString shown = model->index(row, amount).data().toString();
        // HR alone shows an amount. The others must show an empty cell and not "0,00".
        EXPECT_EQ(shown, code == u"HR"_s ? u"30,00"_s : QString()) << code.toStdString();
    }
    {
        const ModalDriver editor(u"mp_e_drz1"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            typeInto(w, u"tdbt_zem_ozn"_s, u"ZZ"_s);
            typeInto(w, u"tdbt_zem_sif"_s, u"999"_s);
            typeInto(w, u"tdbt_zem_naz"_s, u"Zemlja"_s);
            // Nothing is said while the unknown currency is typed; the check comes with the save
            // and leads the focus back to this field.
            typeInto(w, u"tdbt_zem_val"_s, u"XYZ"_s);
            save(w);
            EXPECT_EQ(prompts().back(), u"Oznaka valute ne postoji u matičnim podacima!"_s);
            EXPECT_EQ(QApplication::focusWidget(), input(w, u"tdbt_zem_val"_s));
            typeInto(w, u"tdbt_zem_val"_s, u"EUR"_s);
            QTest::mouseClick(w->findChild<QCheckBox *>(u"chkb_zem_eur"_s), Qt::LeftButton);
            save(w);
            expectClosed(w);
        });
        key(*r.form, Qt::Key_F9);
    }
    // The clicked box is stored as 1 and the untouched one as 0, not as null.
    EXPECT_EQ(rows(u"SELECT DZEM_VAL, DZEM_EUR, DZEM_DOM, DZEM_USR FROM DZEM WHERE DZEM_OZN = "
                   "'ZZ'"_s),
              QStringList{u"EUR|1|0|ana"_s});
}

// ---- vehicles

TEST_P(RegistersTest, vehicles_get_proposed_codes_owner_names_and_no_user)
{
    make({"TABLE103", "TABLE118"});
    Shown r;
    show(r, u"mp_e_vps0"_s);
    {
        const ModalDriver editor(u"mp_e_vps1"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            // An empty register starts at 0001.
            EXPECT_EQ(input(w, u"tdbt_vps_sif"_s)->text(), u"0001"_s);
            typeInto(w, u"tdbt_vps_par"_s, u"P9"_s);
            // P9 belongs to no row this test inserts, so no name is filled in. That does not stop
            // the save: the row below has the code and an empty name.
            EXPECT_TRUE(input(w, u"tdbt_vps_npar"_s)->text().isEmpty());
            save(w);
            expectClosed(w);
        });
        key(*r.form, Qt::Key_F9);
    }
    // DVPS_USR stays empty although "ana" is logged in, unlike in the employee, route and country
    // registers.
    EXPECT_EQ(rows(u"SELECT DVPS_SIF, DVPS_PAR, DVPS_NPAR, DVPS_USR FROM DVPS"_s),
              QStringList{u"0001|P9||"_s});
    run(u"INSERT INTO DVPS (DVPS_SIF) VALUES ('0099')"_s);
    {
        const ModalDriver editor(u"mp_e_vps1"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            // 0099 is the highest code, so the next is 0100: counted as a number and padded back
            // to four characters.
            EXPECT_EQ(input(w, u"tdbt_vps_sif"_s)->text(), u"0100"_s);
            typeInto(w, u"tdbt_vps_sif"_s, u"0001"_s);
            typeInto(w, u"tdbt_vps_naz"_s, u"Škoda"_s);
            save(w);
            EXPECT_EQ(prompts().back(), u"Šifra postoji u evidenciji!"_s);
            // A duplicate vehicle code is emptied while the rest of the input stays. The text
            // editor further down keeps the refused code instead.
            EXPECT_TRUE(input(w, u"tdbt_vps_sif"_s)->text().isEmpty());
            EXPECT_EQ(input(w, u"tdbt_vps_naz"_s)->text(), u"Škoda"_s);
            cancel(w);
        });
        key(*r.form, Qt::Key_F9);
    }
    EXPECT_EQ(count(db(), u"DVPS"_s), 2);
}

// ---- postal places and texts

class PostalFileTest : public RegistersTest
{
protected:
    void SetUp() override
    {
        // A skip or fatal failure in the base only returns from the base's SetUp(), so it has to
        // be asked about here before going on.
        RegistersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The variable belongs to the process and outlives the test, so its old value is kept for
        // TearDown() to put back.
        m_previous = qgetenv("ZORVU_RESOURCES");
        qputenv("ZORVU_RESOURCES", m_resources.path().toUtf8());
        ASSERT_TRUE(QDir(m_resources.path()).mkpath(u"SYSTEM/INIT"_s));
    }
    void TearDown() override
    {
        qputenv("ZORVU_RESOURCES", m_previous);
        RegistersTest::TearDown();
    }
    QString initFile() const { return m_resources.filePath(u"SYSTEM/INIT/DPTT.TXT"_s); }

    QTemporaryDir m_resources;
    QByteArray m_previous;
};

TEST_P(PostalFileTest, init_loads_the_file_in_its_order_and_a_missing_file_keeps_the_rows)
{
    make({"TABLE189"});
    // Tab-separated lines under a heading of column names. The Split line has four fields where
    // the heading has five, and 10000 comes twice, with the second one after 20000.
    ASSERT_TRUE(core::writeLineFile(
        initFile(), {
                        u"DPTT_BROJ\tDPTT_NAZIV\tDPTT_NASELJE\tDPTT_ZUPANIJA\tDPTT_DATUM"_s,
                        u"10000\tZagreb\tZagreb\tGrad Zagreb\t01.01.2020"_s,
                        u"21000\tSplit\tSplit\tSplitsko-dalmatinska"_s,
                        u"20000\tDubrovnik\tDubrovnik\tDubrovačko-neretvanska\t01.01.2020"_s,
                        u"10000\tZagreb\tSesvete\tGrad Zagreb\t01.01.2020"_s,
                    }));
    Shown r;
    show(r, u"mp_e_ptt0"_s);
    ASSERT_NE(r.form->toolAction(u"tbinit"_s), nullptr);
    EXPECT_EQ(r.form->toolAction(u"tbinit"_s)->toolTip(),
              u"Popunjavanje tabele inicijalnim podacima"_s);
    services().answer({ResultYes});
    tool(*r.form, u"tbinit"_s);
    // The Split line is left out, and the rest stand in the order of the file and not by number.
    // AUTOID gives the order in which they were stored.
    const QStringList loaded{u"10000|Zagreb"_s, u"20000|Dubrovnik"_s, u"10000|Sesvete"_s};
    EXPECT_EQ(rows(u"SELECT DPTT_BROJ, DPTT_NASELJE FROM DPTT ORDER BY AUTOID"_s), loaded);
    EXPECT_EQ(r.list.recordCount(), 3);

    // The user says Yes again, but the file is gone. The rows must survive, so the table may not
    // be emptied before the file has been found.
    ASSERT_TRUE(QFile::remove(initFile()));
    services().answer({ResultYes});
    tool(*r.form, u"tbinit"_s);
    // The path between these two parts lies in a temporary directory and differs from run to run.
    EXPECT_TRUE(prompts().back().startsWith(u"Init datoteka:"_s));
    EXPECT_TRUE(prompts().back().endsWith(u" nije pronađena!"_s));
    EXPECT_EQ(rows(u"SELECT DPTT_BROJ, DPTT_NASELJE FROM DPTT ORDER BY AUTOID"_s), loaded);

    // A place added by hand may share its number.
    {
        const ModalDriver editor(u"mp_e_ptt1"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            typeInto(w, u"tdbt_ptt_broj"_s, u"10000"_s);
            typeInto(w, u"tdbt_ptt_naziv"_s, u"Zagreb"_s);
            save(w);
            EXPECT_EQ(prompts().back(), u"Naziv naselja mora biti popunjen!"_s);
            typeInto(w, u"tdbt_ptt_naselje"_s, u"Markuševec"_s);
            save(w);
            // A save that fails is logged with this word, as the test of failed updates relies on;
            // it must not turn up for a number used twice.
            EXPECT_FALSE(errorLog().contains("Pohrani")) << errorLog().toStdString();
            expectClosed(w);
        });
        key(*r.form, Qt::Key_F9);
    }
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM DPTT WHERE DPTT_BROJ = '10000'"_s), QStringList{u"3"_s});

    // The date is the init file's: a place added by hand has none, a changed one keeps its own.
    const auto dated = [this] {
        // Reads the rows in the order they were stored and writes "-" for a null date, so that a
        // missing date differs visibly from a wrong one.
        core::Recordset rs;
        EXPECT_TRUE(rs.open(db(), u"SELECT DPTT_NASELJE, DPTT_DATUM FROM DPTT ORDER BY AUTOID"_s));
        QStringList out;
        for (int row = 0; row < rs.viewRowCount(); ++row) {
            const QVariant date = rs.valueAt(row, 1);
            out << rs.valueAt(row, 0).toString() + u'|' +
                       (date.isNull() ? u"-"_s : date.toDate().toString(u"dd.MM.yyyy"_s));
        }
        return out;
    };
    EXPECT_EQ(dated(), (QStringList{u"Zagreb|01.01.2020"_s, u"Dubrovnik|01.01.2020"_s,
                                    u"Sesvete|01.01.2020"_s, u"Markuševec|-"_s}));
    // The first row came from the file and has a date; the last was added by hand and has none.
    // Editing must keep both states.
    for (const bool first : {true, false}) {
        if (first)
            r.list.moveFirst();
        else
            r.list.moveLast();
        const ModalDriver editor(u"mp_e_ptt1"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            // The editor offers no field for the date, so the save has to leave the stored value
            // alone instead of writing an empty one.
            EXPECT_EQ(w->findChild<common::DateInput *>(), nullptr) << "no date input";
            typeInto(w, u"tdbt_ptt_naselje"_s, first ? u"Zagreb-centar"_s : u"Markuševec Gornji"_s);
            save(w);
            expectClosed(w);
        });
        key(*r.form, Qt::Key_F4);
    }
    EXPECT_EQ(dated(), (QStringList{u"Zagreb-centar|01.01.2020"_s, u"Dubrovnik|01.01.2020"_s,
                                    u"Sesvete|01.01.2020"_s, u"Markuševec Gornji|-"_s}));
}

TEST_P(RegistersTest, texts_are_stored_trimmed_and_a_null_flag_reads_clear)
{
    make({"TABLE126"});
    // DTXT_AKT is null here, which the editor must show as an unchecked box.
    run(u"INSERT INTO DTXT (DTXT_SIF, DTXT_NAZ, DTXT_AKT) VALUES ('MAIL', 'Pošta', NULL)"_s);
    Shown r;
    show(r, u"mp_e_txt0"_s);
    EXPECT_EQ(r.form->toolAction(u"tbprint"_s)->text(), u"Ispiši"_s);
    {
        const ModalDriver editor(u"mp_e_txt1"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            for (const QLabel *label : w->findChildren<QLabel *>(QRegularExpression(u"^lbl_"_s)))
                EXPECT_TRUE(label->text().endsWith(u" . ."_s)) << label->text().toStdString();
            EXPECT_FALSE(w->findChild<QCheckBox *>(u"chkb_dtxt_akt"_s)->isChecked());
            // The code of an existing text cannot be changed; the same field is typed into when a
            // text is added.
            EXPECT_FALSE(input(w, u"tdbt_dtxt_sif"_s)->isEnabled());
            cancel(w);
        });
        key(*r.form, Qt::Key_F4);
    }
    {
        const ModalDriver editor(u"mp_e_txt1"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            // Trimmed to "mail" this collides with the stored MAIL, so codes are compared without
            // regard to case. The field then shows the trimmed text.
            typeInto(w, u"tdbt_dtxt_sif"_s, u" mail "_s);
            save(w);
            EXPECT_EQ(prompts().back(), u"Šifra postoji u evidenciji!"_s);
            EXPECT_EQ(input(w, u"tdbt_dtxt_sif"_s)->text(), u"mail"_s) << "the code stays";
            typeInto(w, u"tdbt_dtxt_sif"_s, u" AB "_s);
            typeInto(w, u"tdbt_dtxt_naz"_s, u" Naziv "_s);
            auto *body = w->findChild<QPlainTextEdit *>(u"tdbt_dtxt_mtxt"_s);
            // The body is a plain text edit, which typeInto() does not handle. It is given the
            // focus so that Shift+F2 is pressed where the user would be typing.
            body->setFocus();
            body->insertPlainText(u"  Poštovani,  "_s);
            save(w);
            expectClosed(w);
        });
        key(*r.form, Qt::Key_F9);
    }
    // Code, name and body have lost their outer spaces, and the box nobody touched is stored as 0
    // and not null.
    EXPECT_EQ(rows(u"SELECT DTXT_SIF, DTXT_NAZ, DTXT_MTXT, DTXT_AKT, DTXT_USR FROM DTXT WHERE "
                   "DTXT_SIF = 'AB'"_s),
              QStringList{u"AB|Naziv|Poštovani,|0|ana"_s});
}

TEST_P(RegistersTest, a_failed_update_keeps_the_editor_open_and_logs_it)
{
    // Both editors that trim their inputs before the kit's save, each losing its table.
    struct Case
    {
        // The register and its editor, the statement that inserts the row to edit, the table to
        // drop, and the input that is changed with the column behind it.
        QString list, editor, row, table, input, field;
    };
    const Case cases[] = {
        {u"mp_e_txt0"_s, u"mp_e_txt1"_s,
         u"INSERT INTO DTXT (DTXT_SIF, DTXT_NAZ) VALUES ('AB', 'Staro')"_s, u"DTXT"_s,
         u"tdbt_dtxt_naz"_s, u"DTXT_NAZ"_s},
        {u"mp_e_zap0"_s, u"mp_e_zap1"_s,
         u"INSERT INTO DZAP (DZAP_MB, DZAP_PRE, DZAP_IME, DZAP_MPR, DZAP_ZAN, DZAP_RMJ) "
         "VALUES (1, 'Horvat', 'Staro', 'Zagreb', 'Vozač', 'Prijevoz')"_s,
         u"DZAP"_s, u"tdbt_zap_ime"_s, u"DZAP_IME"_s},
    };
    make({"TABLE126", "TABLE301", "TABLE321", "TABLE110"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.editor.toStdString());
        run(c.row);
        // Prompts and log run on through both cases, so each case measures from where the previous
        // one ended.
        const qsizetype shownBefore = prompts().size();
        const qsizetype loggedBefore = errorLog().size();
        Shown r;
        show(r, c.list);
        {
            const ModalDriver editor(c.editor, [&](QWidget *w) {
                QApplication::setActiveWindow(w);
                typeInto(w, c.input, u"Novo"_s);
                // The table goes after the editor has loaded its record, so opening succeeds and
                // the save is what fails.
                exec(db(), u"DROP TABLE "_s + c.table);
                save(w);
                EXPECT_TRUE(w->isVisible());
                EXPECT_EQ(input(w, c.input)->text(), u"Novo"_s);
                cancel(w);
            });
            key(*r.form, Qt::Key_F4);
        }
        // One prompt in total: the failed save reports once, and cancelling afterwards asks
        // nothing.
        ASSERT_EQ(prompts().size(), shownBefore + 1);
        EXPECT_TRUE(prompts().back().startsWith(u"Podatak se ne može spremiti."_s))
            << prompts().back().toStdString();
        EXPECT_TRUE(errorLog().mid(loggedBefore).contains("Pohrani")) << errorLog().toStdString();
        // The table no longer exists, so this is the value the recordset holds. The failed save
        // must not leave "Novo" in the list.
        EXPECT_EQ(r.list.text(c.field), u"Staro"_s);
    }
}

// ---- the code-list picker's call-backs

TEST_P(RegistersTest, the_picker_adds_through_the_owning_editors_as_its_settings_allow)
{
    make({"TABLE108", "TABLE107", "TABLE109"});
    installMasterDataEntries();
    core::Recordset countries;
    ASSERT_TRUE(common::openRegisterList(countries, u"SELECT * FROM DZEM ORDER BY DZEM_OZN"_s));
    pickers::sy_brsif picker(u"DZEM"_s, countries, nullptr, {}, true, 0, 0, QString());
    picker.show();
    // The picker has to be the active window before keys are sent to it.
    ASSERT_TRUE(test::waitUntil([&picker] { return picker.isActiveWindow(); }));
    {
        // The country list has no gate: its editor opens on a list of its own.
        const ModalDriver editor(u"mp_e_drz1"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            EXPECT_EQ(w->windowTitle(), u"Dodavanje..."_s);
            typeInto(w, u"tdbt_zem_ozn"_s, u"ZZ"_s);
            typeInto(w, u"tdbt_zem_sif"_s, u"999"_s);
            typeInto(w, u"tdbt_zem_naz"_s, u"Zemlja"_s);
            typeInto(w, u"tdbt_zem_val"_s, u"EUR"_s);
            save(w);
            expectClosed(w);
        });
        QTest::keyClick(picker.grid()->view(), Qt::Key_F9);
    }
    // 34 is the 33 countries the table comes with plus ZZ.
    EXPECT_EQ(countries.recordCount(), 34) << "the picker's list is read again";
    picker.close();

    // The route list is gated by the company setting.
    services().services().settings.DcfgTrgBrsifadd = 0;
    core::Recordset routes;
    ASSERT_TRUE(common::openRegisterList(routes, u"SELECT * FROM DREL ORDER BY DREL_SIF"_s));
    pickers::sy_brsif routePicker(u"DREL"_s, routes, nullptr, {}, true, 0, 0, QString());
    routePicker.show();
    ASSERT_TRUE(test::waitUntil([&] { return routePicker.isActiveWindow(); }));
    // With the setting at 0, F9 must open nothing. The driver waits 300 ms and would close an
    // editor that appeared.
    ModalDriver nothing([](QWidget *w) { w->close(); }, std::chrono::milliseconds(300));
    QTest::keyClick(routePicker.grid()->view(), Qt::Key_F9);
    EXPECT_FALSE(nothing.stop());
    // Changed while the same picker stays open, and the next F9 opens the editor: the setting is
    // read at the key press, not when the picker is made.
    services().services().settings.DcfgTrgBrsifadd = 1;
    {
        const ModalDriver editor(u"mp_e_rel1"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            typeInto(w, u"tdbt_rel_sif"_s, u"NOVA"_s);
            typeInto(w, u"tdbt_rel_zem"_s, u"HR"_s);
            save(w);
            expectClosed(w);
        });
        QTest::keyClick(routePicker.grid()->view(), Qt::Key_F9);
    }
    EXPECT_EQ(rows(u"SELECT DREL_SIF FROM DREL"_s), QStringList{u"NOVA"_s});
    EXPECT_EQ(routes.recordCount(), 1);
}

// A TEST_P body runs only once its suite is instantiated. PostalFileTest derives from
// RegistersTest but is a suite of its own, so it needs its own line.
ZORVU_ENGINE_TESTS(RegistersTest);
ZORVU_ENGINE_TESTS(PostalFileTest);

// The company on a network folder, taken over by another program while the vehicle editor is
// open (its user said this computer no longer works): the editor's save stores nothing and says
// who took the company, the editor keeps what was typed, and once the forms are closed the
// company closes and says why.
TEST(NetworkFolderRegister, a_save_after_the_company_was_taken_over_stores_nothing_and_closes_it)
{
    test::TestServices t;
    QTemporaryDir dir;
    // The program works through the mount, while the files themselves lie in the share directory.
    // Where no mount can be had the test is skipped.
    test::FaultDisk mount(dir.filePath(u"share"_s), dir.filePath(u"mount"_s));
    if (!mount.unavailable().isEmpty())
        GTEST_SKIP() << mount.unavailable().toStdString();
    core::SyLibClsCompany list;
    core::setCompanyEntries(list, {{u"Abc"_s, mount.folder() + u"/Abc"_s, u"ACCESS"_s,
                                    mount.folder() + u"/Abc\\VORAK.MDB"_s, QString(), QString(),
                                    QString(), u"0"_s, u"1"_s}});
    ASSERT_TRUE(list.WriteRecentFile(t.programFolder()));
    core::CompanyOpening::Hooks hooks;
    // Stands in for the login dialog. The second hook tells the opening whether a form still uses
    // the company, which decides when it may close.
    hooks.login = [] { return true; };
    hooks.onlySystemFormsOpen = [] { return common::sy_util::AreOnlySystemFormsOpen(); };
    core::CompanyOpening opening(hooks);
    ASSERT_TRUE(opening.chooseCompany(true)) << t.messages().prompts().join(u'|').toStdString();
    core::AppServices &app = t.services();
    app.CurrentCompany->CompanyGod = u"2024"_s;
    app.user.SessionUserLogin = u"ana"_s;
    const ListMember *member = listMember(u"mp_e_vps0"_s);
    ASSERT_NE(member, nullptr);
    schema::TableRunSettings tables;
    tables.CompanyGod = 2024;
    for (const char *code : {"TABLE103", "TABLE118"})
        ASSERT_TRUE(
            schema::TableByCode(*app.CompanyDatabase, QString::fromLatin1(code), QString(), tables))
            << code;
    // Held by pointer so that the test can destroy the form and then the recordset at a moment it
    // chooses, before it waits for the company to close.
    auto vehicles = std::make_unique<core::Recordset>();
    const core::Result<bool> listed = common::openRegisterList(*vehicles, member->spec.statement);
    ASSERT_TRUE(listed) << listed.failure().detail.toStdString();
    auto form = std::make_unique<mp_e_vps0>(*vehicles, *member);
    form->show();
    QApplication::setActiveWindow(form.get());

    // Reached through the share directory and not the mount, as another computer would write it
    // behind this program's back.
    const QString record = dir.filePath(u"share/Abc/VORAK.MDB.inuse"_s);
    // The prompts below are built from this record: the computer, the user, and since, where
    // 2024-03-01T08:30:00 becomes "01.03.2024. u 08:30".
    const QByteArray taker = "computer=RAČUNALO-2\nmachine=0f0f\nboot=b00t\nuser=ana\n"
                             "process=4242\nstarted=99\nsince=2024-03-01T08:30:00\n";
    // The company list names the file with a backslash; the prompts show it with a slash.
    const QString file = mount.folder() + u"/Abc/VORAK.MDB"_s;
    {
        const ModalDriver editor(u"mp_e_vps1"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            typeInto(w, u"tdbt_vps_naz"_s, u"Škoda"_s);
            {
                // Written under another name first, in a block of its own so that the file is
                // flushed and closed before it is renamed.
                QFile taken(record + u".new"_s);
                ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
                taken.write(taker);
            }
            // rename() puts the new record in place of the existing one in a single step, so no
            // half-written record can be read. QFile::rename() would refuse an existing target.
            ASSERT_EQ(::rename(QFile::encodeName(record + u".new"_s).constData(),
                               QFile::encodeName(record).constData()),
                      0);
            save(w);
            // value() gives an empty string when there are no prompts, where back() may not be
            // called on an empty list.
            EXPECT_EQ(t.messages().prompts().value(t.messages().prompts().size() - 1),
                      u"Promjena nije spremljena: bazu podataka "_s + file +
                          u" u međuvremenu je preuzeo program na računalu RAČUNALO-2 (korisnik "
                          u"ana, od 01.03.2024. u 08:30)."_s);
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(input(w, u"tdbt_vps_naz"_s)->text(), u"Škoda"_s);
            // Gives a closing that is already pending the chance to run. The company must still be
            // open, as the editor and the list are using it.
            QCoreApplication::processEvents();
            EXPECT_TRUE(app.CompanyDatabase->isOpen()) << "not while a form is open over it";
            cancel(w);
        });
        QTest::keyClick(form->grid()->view(), Qt::Key_F9);
    }
    // The form goes before the recordset it was built over. With both gone no form is left to hold
    // the company open.
    form.reset();
    vehicles.reset();
    // The closing comes through the event loop, so events are processed until the database is no
    // longer open.
    ASSERT_TRUE(test::waitUntil([&app] {
        QCoreApplication::processEvents();
        return !app.CompanyDatabase->isOpen();
    }));
    EXPECT_EQ(t.messages().prompts().value(t.messages().prompts().size() - 1),
              u"Bazu podataka "_s + file +
                  u" u međuvremenu je preuzeo program na računalu RAČUNALO-2 (korisnik ana, od "
                  u"01.03.2024. u 08:30). Ovaj program u nju više ništa ne sprema, pa se firma "
                  u"zatvara."_s);
    EXPECT_TRUE(app.CurrentCompany->CompanyNaz.isEmpty());
    // The record belongs to the other computer now, so closing must leave it byte for byte as it
    // was.
    EXPECT_EQ(test::readFileBytes(record), taker);
    // Counted in the file under the share directory, past the mount: the refused vehicle never
    // reached the disk.
    EXPECT_EQ(test::valueInDatabaseFile(dir.filePath(u"share/Abc/VORAK.MDB"_s),
                                        u"SELECT COUNT(*) FROM DVPS"_s)
                  .toInt(),
              0);
}

} // namespace
