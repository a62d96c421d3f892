/*
 * Drives the partner windows with keys and clicks and checks the widgets, the prompts shown and
 * the rows left in the database. The code list editor is modal: it opens through the entry
 * registry, and the checks to run inside it sit in a ModalDriver that has to exist before the
 * call. The list tests share one register form and its recordset, so moving the cursor in a test
 * also chooses the row the form acts on. Answers to yes/no questions are set before the key or
 * click that raises the question.
 */
#include "partnersfixture.h"

#include <partners/engine/partnerlist.h>
#include <partners/forms/mp_e_dsif1.h>
#include <partners/forms/partnerregister.h>
#include <partners/forms/partnerbatchform.h>
#include <partners/forms/partnerentries.h>

#include <common/forms/datagrid.h>
#include <common/forms/dateinput.h>
#include <common/forms/popupmenu.h>

#include <core/engine/entryregistry.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace zorvu;
using namespace zorvu::partners;
using namespace Qt::Literals::StringLiterals;
using core::ResultNo;
using core::ResultYes;
using test::ModalDriver;

namespace {

// Replaces the text of a line edit through key events, so that whatever the form hangs on typing
// runs as well. A missing widget fails the test but returns only from this helper; the caller goes
// on.
void typeInto(QWidget *w, const QString &name, const QString &text)
{
    auto *edit = w->findChild<QLineEdit *>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        // QTest takes a key as a plain char, which cannot carry letters such as č or đ, so those
        // are inserted directly.
        if (c.unicode() < 128)
            QTest::keyClick(edit, c.toLatin1());
        else
            edit->insert(QString(c));
    }
}

// Sends the key to the focused field when it lies inside the window, as a real key press would go,
// and to the window itself otherwise.
void saveWithShiftF2(QWidget *w)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && w->isAncestorOf(focus) ? focus : w, Qt::Key_F2, Qt::ShiftModifier);
}

class PartnerFormsTest : public test::PartnersTest
{
protected:
    // The prompts pile up over the whole test, so checks either look at the last one or compare
    // the complete list.
    QStringList prompts() { return services().messages().prompts(); }
};

TEST_P(PartnerFormsTest, a_code_list_item_is_added_trimmed_in_its_kind_and_keeps_its_code)
{
    make({"TABLE166"});
    installPartnerEntries();
    core::Recordset list;
    ASSERT_TRUE(list.open(db(),
                          u"SELECT * FROM DSIF WHERE DSIF_VRS = 'PART_GRU' ORDER BY "
                          "DSIF_VRS,DSIF_SIF"_s,
                          {}, core::LockType::Optimistic));
    // The entry gets a pointer to list, not a copy: the editor works on this recordset and its
    // current row, and list has to outlive the call.
    const auto call = [&](const QString &entry) {
        return core::EntryRegistry::instance().call(
            {entry, {QVariant::fromValue(&list), u"PART_GRU"_s}});
    };
    {
        const ModalDriver editor(u"mp_e_dsif1"_s, [](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), u"Dodavanje..."_s);
            EXPECT_EQ(w->findChild<QComboBox *>(u"icbox_dsif_bck"_s)->currentText(), u"White"_s);
            typeInto(w, u"tdbt_dsif_sif"_s, u" x "_s);
            typeInto(w, u"tdbt_dsif_naz"_s, u"Grupa X"_s);
            saveWithShiftF2(w);
            EXPECT_FALSE(w->isVisible());
        });
        // The checks on the dialog run inside this call; done then confirms that the editor really
        // appeared, since otherwise none of them would have been made.
        EXPECT_TRUE(call(u"mp_e_dsif1.Stavka_Add"_s));
        EXPECT_TRUE(editor.done());
    }
    // Only code and name were typed. The kind comes from the call argument, the blanks around x
    // are gone, and White is stored as 16777215.
    EXPECT_EQ(
        rows(u"SELECT DSIF_VRS, DSIF_SIF, DSIF_NAZ, DSIF_BCK, DSIF_AKT, DSIF_USR FROM DSIF"_s),
        QStringList{u"PART_GRU|x|Grupa X|16777215|0|ana"_s});

    // The same code again in the kind: refused, the code typed again, the dialog open.
    ASSERT_TRUE(list.requery());
    {
        const ModalDriver editor(u"mp_e_dsif1"_s, [](QWidget *w) {
            // X differs from the stored x only in case and still counts as the same code.
            typeInto(w, u"tdbt_dsif_sif"_s, u"X"_s);
            typeInto(w, u"tdbt_dsif_naz"_s, u"Druga"_s);
            saveWithShiftF2(w);
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(w->findChild<QLineEdit *>(u"tdbt_dsif_sif"_s)->text().isEmpty());
            QTest::keyClick(w, Qt::Key_Escape);
        });
        EXPECT_TRUE(call(u"mp_e_dsif1.Stavka_Add"_s));
    }
    // One prompt in the whole test so far, so the first save went through without a message.
    EXPECT_EQ(prompts(), QStringList{u"Šifra postoji u evidenciji!"_s});
    EXPECT_EQ(count(db(), u"DSIF"_s), 1);

    // A colour outside the list opens as White and is saved as White.
    run(u"UPDATE DSIF SET DSIF_BCK = 123, DSIF_AKT = 1"_s);
    // The update went past the recordset. Without a requery the editor would start from the old
    // values, and the optimistic save would be refused.
    ASSERT_TRUE(list.requery());
    list.moveFirst();
    {
        const ModalDriver editor(u"mp_e_dsif1"_s, [](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), u"Ispravak..."_s);
            EXPECT_FALSE(w->findChild<QLineEdit *>(u"tdbt_dsif_sif"_s)->isEnabled());
            EXPECT_EQ(w->findChild<QComboBox *>(u"icbox_dsif_bck"_s)->currentText(), u"White"_s);
            // Page Down saves and closes too. No field was touched, yet the row is written: the
            // colour goes from 123 to 16777215 and DSIF_AKT from 1 to 0.
            QTest::keyClick(w->findChild<QLineEdit *>(u"tdbt_dsif_naz"_s), Qt::Key_PageDown);
            EXPECT_FALSE(w->isVisible());
        });
        EXPECT_TRUE(call(u"mp_e_dsif1.Stavka_Edit"_s));
    }
    EXPECT_EQ(rows(u"SELECT DSIF_SIF, DSIF_BCK, DSIF_AKT FROM DSIF"_s),
              QStringList{u"x|16777215|0"_s});
}

// Another workstation changed the item while it was open: the save is refused and shown,
// and the editor stays open with what was typed.
TEST_P(PartnerFormsTest, a_code_list_item_that_cannot_be_stored_keeps_its_editor_open)
{
    make({"TABLE166"});
    installPartnerEntries();
    run(u"INSERT INTO DSIF (DSIF_VRS, DSIF_SIF, DSIF_NAZ, DSIF_BCK, DSIF_AKT) "
        "VALUES ('PART_GRU', 'A', 'Prva', 255, 0)"_s);
    core::Recordset list;
    ASSERT_TRUE(list.open(db(), u"SELECT * FROM DSIF WHERE DSIF_VRS = 'PART_GRU'"_s, {},
                          core::LockType::Optimistic));
    list.moveFirst();
    const ModalDriver editor(u"mp_e_dsif1"_s, [&](QWidget *w) {
        // This has to run while the editor is open. Done before list read the row, it would be no
        // conflict, and the save would go through.
        run(u"UPDATE DSIF SET DSIF_NAZ = 'Tuđa'"_s);
        typeInto(w, u"tdbt_dsif_naz"_s, u"Moja"_s);
        saveWithShiftF2(w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(prompts().size(), 1) << "the failed store is shown";
        EXPECT_EQ(w->findChild<QLineEdit *>(u"tdbt_dsif_naz"_s)->text(), u"Moja"_s);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_TRUE(core::EntryRegistry::instance().call(
        {u"mp_e_dsif1.Stavka_Edit"_s, {QVariant::fromValue(&list), u"PART_GRU"_s}}));
    EXPECT_TRUE(editor.done());
    EXPECT_EQ(rows(u"SELECT DSIF_NAZ FROM DSIF"_s), QStringList{u"Tuđa"_s});
}

// Every test starts with the form open on three partners: P1 has abc in its name, P2 in its
// description and P3 in neither.
class PartnerListFormTest : public PartnerFormsTest
{
protected:
    void SetUp() override
    {
        PartnerFormsTest::SetUp();
        // The base SetUp may skip or fail, and a return from it does not stop this one. Going on
        // would use a database that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        makeLedger({"TABLE241", "TABLE166", "TABLE167", "TABLE131"});
        account(u"1200"_s, 1);
        // FKON_ANA is 0 here and 1 for account 1200; the delete test depends on that difference.
        account(u"4000"_s, 0);
        partner(u"P1"_s, u"ABC d.o.o."_s);
        partner(u"P2"_s, u"Other"_s, 2, 0, u"xabcx"_s);
        partner(u"P3"_s, u"Beta"_s);
        // The list opens with the empty statement and is filled once the form is up, which is why
        // the end of SetUp waits for three rows.
        ASSERT_TRUE(common::openRegisterList(m_list, PartnerEmptyListStatement()));
        m_form = std::make_unique<mp_e_part0>(m_list);
        m_form->show();
        // Line edits get the keyboard focus only in an active window, and typeInto and the key
        // shortcuts rely on it.
        QApplication::setActiveWindow(m_form.get());
        ASSERT_TRUE(test::waitUntil([&] { return m_list.recordCount() == 3; }));
    }

    void TearDown() override
    {
        // The form works on m_list and the database, so it must go before the base class takes the
        // test environment down.
        m_form.reset();
        PartnerFormsTest::TearDown();
    }

    // Walks the form's own recordset and so moves its current row. A test that acts on a certain
    // partner has to call selectPartner afterwards.
    QStringList shownCodes()
    {
        QStringList codes;
        for (bool more = m_list.moveFirst(); more && !m_list.isEOF(); more = m_list.moveNext())
            codes << m_list.text(u"PART_SIF"_s);
        return codes;
    }

    // Leaves the cursor on the partner found, which is the row F8 and the commands then use. An
    // unknown code is a failure, not a silent stay on another row.
    void selectPartner(const QString &code)
    {
        for (bool more = m_list.moveFirst(); more && !m_list.isEOF(); more = m_list.moveNext())
            if (m_list.text(u"PART_SIF"_s) == code)
                return;
        ADD_FAILURE() << "no partner " << code.toStdString();
    }

    // Declared before m_form so that it is destroyed after the form that refers to it.
    core::Recordset m_list;
    std::unique_ptr<mp_e_part0> m_form;
};

TEST_P(PartnerListFormTest, typing_the_name_filter_requeries_and_the_filter_bar_takes_its_place)
{
    auto *name = m_form->findChild<QLineEdit *>(u"tdbt_krit_npar"_s);
    ASSERT_NE(name, nullptr);
    typeInto(m_form.get(), u"tdbt_krit_npar"_s, u"abc"_s);
    EXPECT_EQ(shownCodes(), (QStringList{u"P1"_s, u"P2"_s}));

    // The key names the state the button shows, not what a click does: triggering tbfilter_off
    // turns the filter bar on, and the button is then found as tbfilter_on.
    QAction *filter = m_form->toolAction(u"tbfilter_off"_s);
    ASSERT_NE(filter, nullptr);
    filter->trigger();
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_FALSE(name->isEnabled());
    EXPECT_NE(m_form->toolAction(u"tbfilter_on"_s), nullptr);
    EXPECT_EQ(shownCodes().size(), 3);
    m_form->toolAction(u"tbfilter_on"_s)->trigger();
    EXPECT_TRUE(name->isEnabled());
}

TEST_P(PartnerListFormTest, a_click_on_the_grid_corner_marks_every_row)
{
    common::DataGrid *grid = m_form->grid();
    // Qt's table view has its corner button as an unnamed child, so it is looked up by type.
    auto *corner = grid->view()->findChild<QAbstractButton *>();
    ASSERT_NE(corner, nullptr);
    // A heading away from the corner sorts and marks nothing.
    QHeaderView *heading = grid->view()->horizontalHeader();
    // The click goes to the middle of the first heading, because near an edge it would grab the
    // resize handle instead of sorting.
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {},
                      QPoint(heading->sectionViewportPosition(0) + heading->sectionSize(0) / 2,
                             heading->height() / 2));
    EXPECT_TRUE(grid->selBookmarks().isEmpty());
    QTest::mouseClick(corner, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(grid->selBookmarks().size(), 3);
    QTest::mouseClick(corner, Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(grid->selBookmarks().size(), 3) << "only the left button marks";
}

TEST_P(PartnerListFormTest, a_posted_partner_is_refused_and_an_unposted_one_goes_with_its_rows)
{
    line(2024, u"P1"_s, u"1200"_s, 10, 0);
    run(u"INSERT INTO ZDOK2024 (ZDOK_JED, ZDOK_ISP, ZDOK_RBR, ZDOK_DAT, ZDOK_PAR) "
        "VALUES ('1', 'PRI', 1, '2024-01-02', 'P2')"_s);
    // P3 has a ledger line as well, but on 4000, whose FKON_ANA is 0. That does not count as
    // posted, so P3 can still be deleted, while P1 on 1200 cannot.
    line(2024, u"P3"_s, u"4000"_s, 10, 0);
    run(u"INSERT INTO DZRN (DZRN_PAR) VALUES ('P3')"_s);
    run(u"INSERT INTO DAOT (DAOT_PAR, DAOT_SIF) VALUES ('P3', '001')"_s);
    const QString refusal = u"Partner postoji u prometu!\r\nBrisanje partnera nije dozvoljeno!"_s;
    // P1 is held by its ledger line, P2 by its stock document alone. No answer is set because the
    // refusal comes instead of the question.
    for (const QString &code : {u"P1"_s, u"P2"_s}) {
        selectPartner(code);
        QTest::keyClick(m_form->grid()->view(), Qt::Key_F8);
        EXPECT_EQ(prompts().last(), refusal) << code.toStdString();
    }
    EXPECT_EQ(count(db(), u"PART"_s), 3);

    selectPartner(u"P3"_s);
    services().answer({ResultNo});
    QTest::keyClick(m_form->grid()->view(), Qt::Key_F8);
    EXPECT_EQ(prompts().last(), u"Jeste li sigurni da želite obrisati partnera?"_s);
    EXPECT_EQ(count(db(), u"PART"_s), 3);
    services().answer({ResultYes});
    // Answering no left the cursor on P3, so the second F8 needs no new selection.
    QTest::keyClick(m_form->grid()->view(), Qt::Key_F8);
    EXPECT_EQ(rows(u"SELECT PART_SIF FROM PART ORDER BY PART_SIF"_s),
              (QStringList{u"P1"_s, u"P2"_s}));
    EXPECT_EQ(count(db(), u"DZRN"_s), 0);
    EXPECT_EQ(count(db(), u"DAOT"_s), 0);
}

TEST_P(PartnerListFormTest, the_state_columns_show_after_the_computation)
{
    line(2024, u"P1"_s, u"1200"_s, 10, 4);
    // A column that does not exist also reads as hidden. The EXPECT_TRUE further down proves that
    // PART_SDUG is really among the columns.
    const auto stateShown = [&] {
        for (const common::DataGridColumn &c : m_form->grid()->columns())
            if (c.dataField == u"PART_SDUG"_s)
                return c.visible;
        return false;
    };
    EXPECT_FALSE(stateShown());
    services().answer({ResultNo});
    m_form->toolAction(u"tbgraph"_s)->trigger();
    EXPECT_FALSE(stateShown());
    services().answer({ResultYes});
    m_form->toolAction(u"tbgraph"_s)->trigger();
    EXPECT_EQ(prompts().last(), u"Prikaži kolone financijskog stanja partnera?"_s);
    EXPECT_TRUE(stateShown());
    // The line of 10 debit and 4 credit gives a turnover of 10.00/4.00 and a balance of 6.00 on
    // the debit side; nothing was carried in as opening.
    EXPECT_EQ(state(u"P1"_s), u"0.00/0.00 10.00/4.00 6.00/0.00"_s);
    EXPECT_EQ(shownCodes().size(), 3);
}

TEST_P(PartnerListFormTest, commands_of_windows_not_installed_are_disabled_and_name_their_entry)
{
    // Finds a menu action by its key: the action holds an index into the key list of the popup. A
    // separator has to be passed over, since a missing property reads as index 0 and would match
    // the first key.
    const auto item = [&](const QString &key) -> QAction * {
        common::syLibClsPopUpMenu *popup = m_form->popupMenu();
        for (QAction *action : popup->menu()->actions()) {
            const int index = action->property("itemKeyIndex").toInt();
            if (!action->isSeparator() && popup->keys().value(index) == key)
                return action;
        }
        return nullptr;
    };
    ASSERT_NE(item(u"stpp"_s), nullptr);
    EXPECT_FALSE(item(u"stpp"_s)->isEnabled());
    // The tooltip of a disabled command names the entry it is waiting for, so one can see what has
    // to be installed.
    EXPECT_TRUE(item(u"stpp"_s)->toolTip().contains(u"mp_e_part91.Form_Init"_s));
    EXPECT_TRUE(item(u"edit_ista"_s)->isEnabled());
    EXPECT_TRUE(item(u"copy"_s)->isEnabled());
    auto *button = m_form->findChild<QPushButton *>(u"cmdb_sta_osp"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());

    int calls = 0;
    {
        // Registers the entry for this block only. The button must follow at once in both
        // directions: enabled while the entry exists, disabled again after the closing brace.
        const core::ScopedEntry items(u"kd_p_osp.Form_Init"_s, [&](const QVariantList &args) {
            ++calls;
            // The code passed is that of the current row of the list, read here from the same
            // recordset the form uses.
            EXPECT_EQ(args, (QVariantList{1, m_list.text(u"PART_SIF"_s), u"1200"_s}));
        });
        EXPECT_TRUE(button->isEnabled());
        button->click();
    }
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(button->isEnabled());
}

TEST_P(PartnerFormsTest, the_batch_dialog_runs_the_page_of_its_mode_and_requeries_the_list)
{
    makeLedger();
    account(u"1200"_s, 1);
    for (const char *code : {"1", "10", "3"})
        partner(QString::fromLatin1(code), {}, 0);
    line(2024, u"3"_s, u"1200"_s, 1, 0);
    core::Recordset list;
    ASSERT_TRUE(
        list.open(db(), u"SELECT * FROM PART ORDER BY PART_SIF"_s, {}, core::LockType::Optimistic));
    // The cursor stands on 3, the last code in text order. The dialog takes its lower code from
    // this row, and the list must be back on it after the batch.
    list.moveLast();
    {
        // The dialog is shown without blocking, so its widgets can be used directly and no
        // ModalDriver is needed.
        mp_e_part98 status(u"status"_s, list);
        status.show();
        auto *tabs = status.findChild<QTabWidget *>(u"tab_part98"_s);
        EXPECT_TRUE(tabs->isTabEnabled(0));
        EXPECT_FALSE(tabs->isTabEnabled(1));
        EXPECT_EQ(status.findChild<QLineEdit *>(u"tdbt_status_krit_par_od"_s)->text(), u"3"_s);
        // As text 10 lies between 1 and 2 and 3 does not, so partners 1 and 10 get the status.
        typeInto(&status, u"tdbt_status_krit_par_od"_s, u"1"_s);
        typeInto(&status, u"tdbt_status_krit_par_do"_s, u"2"_s);
        status.findChild<QComboBox *>(u"cbox_status_krit_ista_new"_s)->setCurrentIndex(1);
        status.findChild<common::DateInput *>(u"tdbd_status_krit_dsta"_s)
            ->setDate(QDate(2024, 3, 1));
        status.findChild<QPushButton *>(u"cmdb_status_uredu"_s)->click();
        EXPECT_EQ(prompts().last(), u"Status partnera  promjenjen je u P"_s);
        EXPECT_TRUE(status.findChild<QLineEdit *>(u"tdbt_status_krit_par_od"_s)->text().isEmpty());
    }
    EXPECT_EQ(rows(u"SELECT PART_SIF, PART_ISTA FROM PART ORDER BY PART_SIF"_s),
              (QStringList{u"1|P"_s, u"10|P"_s, u"3|"_s}));
    EXPECT_EQ(list.text(u"PART_SIF"_s), u"3"_s) << "the list is back on its row";
    {
        mp_e_part98 kind(u"vrsta"_s, list);
        kind.show();
        // The line on account 1200 moves partner 3 from kind 0 to 1. The button stays disabled
        // after the run, so this dialog cannot start it twice.
        auto *ok = kind.findChild<QPushButton *>(u"cmdb_vrsta_uredu"_s);
        ok->click();
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_EQ(prompts().last(), u"Ažuriranje vrste partnera je završeno!"_s);
    }
    EXPECT_EQ(rows(u"SELECT PART_VRS FROM PART WHERE PART_SIF = '3'"_s), QStringList{u"1"_s});
    // The test does not requery here; the new value can only be seen because the dialog did.
    EXPECT_EQ(list.value(u"PART_VRS"_s).toInt(), 1) << "the list shows the new kind";
}

// Tests written with TEST_P belong to the class they name. PartnerListFormTest derives from
// PartnerFormsTest but still needs a line of its own.
ZORVU_ENGINE_TESTS(PartnerFormsTest);
ZORVU_ENGINE_TESTS(PartnerListFormTest);

} // namespace
