/*
 * Drives the partner editor and the dialogs opened from it by key presses, clicks and focus
 * changes, then checks inputs, work sets and stored rows. A ModalDriver gets a window name and a
 * lambda before the call that opens the window, so a dialog inside a dialog reads as a lambda
 * inside a lambda. The fixture keeps one recordset of partners, hands it by pointer to the
 * editor's entries and opens it again once a partner is stored or changed by SQL. Bank accounts
 * and addresses are read back from the editor's work sets, vehicles and notes from their tables.
 */
#include "fakeeontoclient.h"
#include "partnersfixture.h"

#include <partners/forms/partnereditorform.h>
#include <partners/forms/partnerentries.h>

#include <pickers/forms/sy_brsif.h>

#include <common/forms/datagrid.h>
#include <common/forms/dateinput.h>

#include <core/engine/entryregistry.h>
#include <core/engine/recordset.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace zorvu;
using namespace zorvu::partners;
using namespace Qt::Literals::StringLiterals;
using test::ModalDriver;

namespace {

// A gtest ASSERT can only leave a void function, so a missing input is recorded with EXPECT and
// null is still returned. Callers use the result at once, so the name has to be one the window
// really has.
QLineEdit *input(QWidget *w, const QString &name)
{
    auto *edit = w->findChild<QLineEdit *>(name);
    EXPECT_NE(edit, nullptr) << name.toStdString();
    return edit;
}

QString text(QWidget *w, const QString &name)
{
    return input(w, name)->text();
}

// The ASSERT leaves only this helper; the calling test goes on after a missing button and reports
// its own failures too.
void click(QWidget *w, const QString &name)
{
    auto *button = w->findChild<QPushButton *>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    button->click();
}

// Types into an input and leaves it for another, as the user does.
void typeAndLeave(QWidget *w, const QString &name, const QString &typed, const QString &next)
{
    // Focus only moves within the active window, so the window is activated before either input
    // asks for it.
    QApplication::setActiveWindow(w);
    QLineEdit *edit = input(w, name);
    edit->setFocus();
    edit->setText(typed);
    // Moving the focus is what ends the editing: setText alone does not make the input look
    // anything up or fill its neighbours.
    input(w, next)->setFocus();
    // Lets whatever the focus change has queued run before the caller reads the other inputs.
    QApplication::processEvents();
}

// findText matches the whole item text by default, so the item is given exactly as shown, such as
// "Berek/018" and not "Berek". An unknown item gives -1 and fails here instead of clearing the
// combo.
void choose(QWidget *w, const QString &combo, const QString &item)
{
    auto *box = w->findChild<QComboBox *>(combo);
    ASSERT_NE(box, nullptr) << combo.toStdString();
    const int at = box->findText(item);
    ASSERT_GE(at, 0) << item.toStdString();
    box->setCurrentIndex(at);
}

// Sends Shift+F2, the save key, to the widget in focus when it belongs to this window, as a real
// key press would arrive. With no focus, or with the focus in another window, the key goes to the
// window itself.
void save(QWidget *w)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && w->isAncestorOf(focus) ? focus : w, Qt::Key_F2, Qt::ShiftModifier);
}

// Each case starts with one country, one payment kind, one bank and a known postal code, so the
// pickers and look-ups have a single right answer.
class PartnerDialogsTest : public test::PartnersTest
{
protected:
    void SetUp() override
    {
        PartnersTest::SetUp();
        // A skip or a fatal failure in the base only leaves the base's own SetUp, so it is asked
        // for here; otherwise the statements below would run without a database.
        if (IsSkipped() || HasFatalFailure())
            return;
        makeLedger({"TABLE107", "TABLE115", "TABLE117", "TABLE118", "TABLE131", "TABLE138",
                    "TABLE167", "TABLE189", "TABLE743"});
        // Each list is emptied before its one row goes in, so a picker opened on it can only offer
        // that row and Enter must take it.
        run(u"DELETE FROM DZEM"_s);
        run(u"INSERT INTO DZEM (DZEM_OZN, DZEM_NAZ) VALUES ('HR', 'Hrvatska')"_s);
        run(u"DELETE FROM DVPL"_s);
        run(u"INSERT INTO DVPL (DVPL_SIF, DVPL_NAZ, DVPL_ORD) VALUES ('G', 'Gotovina', 1)"_s);
        run(u"DELETE FROM DBAN"_s);
        run(u"INSERT INTO DBAN (DBAN_SIF, DBAN_NAZ) VALUES ('PBZ', 'Privredna banka')"_s);
        // The date is bound as a value, so the statement needs no date text that only one engine
        // would read.
        run(u"INSERT INTO DPTT (DPTT_BROJ, DPTT_NAZIV, DPTT_NASELJE, DPTT_DATUM) "
            "VALUES ('10000', 'Zagreb', 'ZAGREB', ?)"_s,
            {QDate(2024, 1, 1)});
        // The first test relies on 1 for the filled IBAN and OIB, and sets 6 to see them stay
        // empty.
        services().services().settings.DcfgDrz = 1;
        installPartnerEntries();
        reopen();
    }

    void TearDown() override
    {
        // The factory is set through a free function and would outlive the test that installed it,
        // so it is taken out before the base clears up.
        setEontoClientFactory({});
        PartnersTest::TearDown();
    }

    void reopen()
    {
        ASSERT_TRUE(m_list.open(db(), u"SELECT * FROM PART ORDER BY PART_SIF"_s, {},
                                core::LockType::Optimistic));
        // Stavka_Edit works on the current row, so after a reopen that is the partner with the
        // lowest code.
        m_list.moveFirst();
    }

    // The editor opened on a new partner (or the list's current one), `action` run in it.
    void inEditor(const QString &entry, const std::function<void(QWidget *)> &action)
    {
        // The driver has to stand before the entry is called: the editor is modal, and the action
        // runs while that call is still waiting.
        const ModalDriver editor(u"mp_e_part1"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            action(w);
            // An action that saved has already closed the editor. One that did not leaves it open,
            // and Escape ends it so that the entry call can return.
            if (w->isVisible())
                QTest::keyClick(w, Qt::Key_Escape);
        });
        EXPECT_TRUE(core::EntryRegistry::instance().call(
            {u"mp_e_part1."_s + entry, {QVariant::fromValue(&m_list)}}));
        // Without this check a test whose editor never appeared would pass with none of the
        // action's expectations run.
        EXPECT_TRUE(editor.done());
    }

    // Fills the code, the name and the placeholder OIB 00000000001, which the validation accepts,
    // then reopens the list so that the new partner can be edited.
    void storePartner(const QString &code)
    {
        inEditor(u"Stavka_Add"_s, [&](QWidget *w) {
            input(w, u"tdbt_part_sif"_s)->setText(code);
            input(w, u"tdbt_part_naz"_s)->setText(u"Partner "_s + code);
            input(w, u"tdbt_part_oib"_s)->setText(u"00000000001"_s);
            save(w);
        });
        reopen();
    }

    // Passed to the entries by address, so it has to stay alive and open for as long as an editor
    // uses it.
    core::Recordset m_list;
};

// Covers two kinds of help: inputs that open a picker, and inputs that fill another one when left.
// The second editor repeats the steps under other settings and expects the neighbours to stay
// empty.
TEST_P(PartnerDialogsTest, code_inputs_open_their_lists_and_leaving_inputs_fills_others)
{
    inEditor(u"Stavka_Add"_s, [&](QWidget *w) {
        auto *country = input(w, u"tdbt_part_drz"_s);
        country->setFocus();
        QString listShown;
        {
            // The block ends this driver before the payment picker's driver is made for the same
            // window name.
            const ModalDriver picker(u"sy_brsif"_s, [&](QWidget *p) {
                listShown = p->windowTitle();
                QTest::keyClick(static_cast<pickers::sy_brsif *>(p)->grid()->view(),
                                Qt::Key_Return);
            });
            QTest::keyClick(country, Qt::Key_Return);
            EXPECT_TRUE(picker.done()) << "Enter in the empty country opens its list";
        }
        EXPECT_EQ(country->text(), u"HR"_s);
        // The picker was the active window until now, so the editor is made active again before
        // its input takes the focus and the key.
        QApplication::setActiveWindow(w);
        country->setFocus();
        // The same key as before, but the input now holds HR, so no list opens and the focus goes
        // to the postal code.
        QTest::keyClick(country, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), input(w, u"tdbt_part_ptt"_s))
            << "Enter in a filled input moves on";

        auto *payment = input(w, u"tdbt_part_vpl"_s);
        {
            const ModalDriver picker(u"sy_brsif"_s, [](QWidget *p) {
                QTest::keyClick(static_cast<pickers::sy_brsif *>(p)->grid()->view(),
                                Qt::Key_Return);
            });
            // The drop-down is an action owned by the input itself, so it is looked up below the
            // input and triggered without a mouse position.
            payment->findChild<QAction *>(u"tdbt_part_vpl_dropdown"_s)->trigger();
        }
        EXPECT_EQ(payment->text(), u"Gotovina"_s) << "the payment kind's name, not its code";

        typeAndLeave(w, u"tdbt_part_ptt"_s, u"10000"_s, u"tdbt_part_uli"_s);
        EXPECT_EQ(text(w, u"tdbt_part_mje"_s), u"Zagreb"_s);

        // The account loses its hyphen and gets HR and the check digits in front:
        // 1001005-1863000160 becomes HR, 12, 10010051863000160.
        typeAndLeave(w, u"tdbt_part_zrn"_s, u"1001005-1863000160"_s, u"tdbt_part_uli"_s);
        EXPECT_EQ(text(w, u"tdbt_part_iban"_s), u"HR1210010051863000160"_s);
        // HR99 is no valid IBAN, yet it must survive: the account typed next would give
        // HR1723600001101234565, and only an empty IBAN input may take that.
        input(w, u"tdbt_part_iban"_s)->setText(u"HR99"_s);
        typeAndLeave(w, u"tdbt_part_zrn"_s, u"2360000-1101234565"_s, u"tdbt_part_uli"_s);
        EXPECT_EQ(text(w, u"tdbt_part_iban"_s), u"HR99"_s) << "a filled IBAN stays";

        click(w, u"cmdb_part_oib"_s);
        EXPECT_EQ(text(w, u"tdbt_part_oib"_s), u"00000000001"_s);
        // The button put the placeholder into an empty input above; with an OIB already there the
        // same click must change nothing.
        input(w, u"tdbt_part_oib"_s)->setText(u"12345678903"_s);
        click(w, u"cmdb_part_oib"_s);
        EXPECT_EQ(text(w, u"tdbt_part_oib"_s), u"12345678903"_s);
    });

    // Both settings are changed between two editors, so the next one opens with them already in
    // force.
    services().services().options.OptUnosAutoComplete = 1;
    services().services().settings.DcfgDrz = 6;
    inEditor(u"Stavka_Add"_s, [&](QWidget *w) {
        typeAndLeave(w, u"tdbt_part_ptt"_s, u"10000"_s, u"tdbt_part_uli"_s);
        EXPECT_EQ(text(w, u"tdbt_part_mje"_s), QString()) << "completion leaves the place alone";
        typeAndLeave(w, u"tdbt_part_zrn"_s, u"1001005-1863000160"_s, u"tdbt_part_uli"_s);
        EXPECT_EQ(text(w, u"tdbt_part_iban"_s), QString()) << "only for installation country 1";
        click(w, u"cmdb_part_oib"_s);
        EXPECT_EQ(text(w, u"tdbt_part_oib"_s), QString());
    });
}

// Rows added in the bank and address dialogs are only counted and read in the editor's work sets
// here; the partner itself is never saved.
TEST_P(PartnerDialogsTest, bank_accounts_and_delivery_addresses_go_into_the_work_sets)
{
    inEditor(u"Stavka_Add"_s, [&](QWidget *w) {
        auto *editor = qobject_cast<mp_e_part1 *>(w);
        ASSERT_NE(editor, nullptr);
        {
            const ModalDriver bank(u"mp_e_part3"_s, [&](QWidget *d) {
                QApplication::setActiveWindow(d);
                input(d, u"tdbt_dzrn_ban"_s)->setText(u"XYZ"_s);
                save(d);
                // value(0) gives an empty text when nothing was prompted, so a missing message
                // fails the comparison instead of reading past the list.
                EXPECT_EQ(prompts().value(0), u"Šifra banke ne postoji u matičnim podacima!"_s);
                EXPECT_TRUE(d->isVisible());
                input(d, u"tdbt_dzrn_ban"_s)->setText(u"PBZ"_s);
                // Leaving the account number fills the IBAN in this dialog as well, with 17 as the
                // check digits for this account.
                typeAndLeave(d, u"tdbt_dzrn_zrn"_s, u"2360000-1101234565"_s, u"tdbt_dzrn_ban"_s);
                EXPECT_EQ(text(d, u"tdbt_dzrn_iban"_s), u"HR1723600001101234565"_s);
                save(d);
                EXPECT_FALSE(d->isVisible());
            });
            click(w, u"cmdb_zrn_poz_add"_s);
        }
        // The bank dialog judges the IBAN by the country the editor holds at that moment, so DE is
        // typed before the second dialog opens.
        input(w, u"tdbt_part_drz"_s)->setText(u"DE"_s);
        {
            const ModalDriver bank(u"mp_e_part3"_s, [&](QWidget *d) {
                input(d, u"tdbt_dzrn_iban"_s)->setText(u"DE00 1"_s);
                save(d);
                EXPECT_FALSE(d->isVisible()) << "a foreign partner's IBAN is not checked";
            });
            click(w, u"cmdb_zrn_poz_add"_s);
        }
        // Two rows for three saves: the save refused for the unknown bank XYZ added none.
        EXPECT_EQ(editor->accountWorkSet()->recordCount(), 2);

        // Each call makes its own driver, which ends with the lambda, so the two address dialogs
        // can run different actions under one window name.
        const auto addAddress = [&](const std::function<void(QWidget *)> &action) {
            const ModalDriver address(u"mp_e_part4"_s, action);
            click(w, u"cmdb_aot_poz_add"_s);
        };
        addAddress([&](QWidget *d) {
            EXPECT_EQ(text(d, u"tdbt_daot_sif"_s), u"001"_s);
            input(d, u"tdbt_daot_naz"_s)->setText(u"Skladište"_s);
            // The item text carries both stored values: the part before the slash goes to
            // DAOT_NZUP and the part after it, 07, to DAOT_SZUP. The municipality is split in the
            // same way.
            choose(d, u"cbox_hr_zupanija"_s, u"Bjelovarsko-bilogorska županija/07"_s);
            choose(d, u"cbox_hr_opcina"_s, u"Berek/018"_s);
            choose(d, u"cbox_daot_ktg"_s, u"3 - Kategorija C"_s);
            save(d);
            EXPECT_FALSE(d->isVisible());
        });
        addAddress([&](QWidget *d) {
            // The proposal counts up from the work set: 001 for an empty set, 002 now that it
            // holds one address.
            EXPECT_EQ(text(d, u"tdbt_daot_sif"_s), u"002"_s);
            input(d, u"tdbt_daot_sif"_s)->setText(u"001"_s);
            input(d, u"tdbt_daot_naz"_s)->setText(u"Drugo"_s);
            save(d);
            EXPECT_EQ(prompts().last(), u"Šifra postoji u evidenciji!"_s)
                << "a code already in the work set";
            // The refused save left the dialog open, and Escape drops its input, so the set still
            // holds one address.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        core::Recordset *addresses = editor->addressWorkSet();
        ASSERT_EQ(addresses->recordCount(), 1);
        addresses->moveFirst();
        EXPECT_EQ(addresses->text(u"DAOT_SZUP"_s), u"07"_s);
        EXPECT_EQ(addresses->text(u"DAOT_NZUP"_s), u"Bjelovarsko-bilogorska županija"_s);
        EXPECT_EQ(addresses->text(u"DAOT_SOPC"_s), u"018"_s);
        EXPECT_EQ(addresses->text(u"DAOT_NOPC"_s), u"Berek"_s);
        // The stored category is the leading number of "3 - Kategorija C".
        EXPECT_EQ(addresses->value(u"DAOT_LIN"_s).toInt(), 3);
    });
}

// Unlike accounts and addresses, vehicles and notes reach their tables from their own dialogs.
// They need the key of a stored partner, so P1 is saved first and then opened for editing.
TEST_P(PartnerDialogsTest, vehicles_and_notes_are_stored_at_once_with_their_keys)
{
    storePartner(u"P1"_s);
    inEditor(u"Stavka_Edit"_s, [&](QWidget *w) {
        const auto addVehicle = [&](const std::function<void(QWidget *)> &action) {
            const ModalDriver vehicle(u"mp_e_part94"_s, action);
            click(w, u"cmdb_vozila_poz_add"_s);
        };
        addVehicle([&](QWidget *d) {
            EXPECT_EQ(text(d, u"tdbt_vps_sif"_s), u"0001"_s);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        // A vehicle of another owner still moves the numbering: the highest code is 0099, so the
        // next dialog proposes 0100 for P1.
        run(u"INSERT INTO DVPS (DVPS_SIF, DVPS_PAR) VALUES ('0099', 'FIRMA')"_s);
        addVehicle([&](QWidget *d) {
            EXPECT_EQ(text(d, u"tdbt_vps_sif"_s), u"0100"_s);
            input(d, u"tdbt_vps_sif"_s)->setText(u"0099"_s);
            save(d);
            EXPECT_EQ(prompts().last(), u"Šifra postoji u evidenciji!"_s);
            EXPECT_EQ(text(d, u"tdbt_vps_sif"_s), QString()) << "a code in use is emptied";
            input(d, u"tdbt_vps_sif"_s)->setText(u"0100"_s);
            // Five characters more than are stored: the row read at the end holds 40 of the 45.
            d->findChild<QComboBox *>(u"cbox_vps_naz"_s)->setEditText(QString(45, u'M'));
            save(d);
            EXPECT_FALSE(d->isVisible());
        });
        {
            const ModalDriver note(u"mp_e_part93"_s, [&](QWidget *d) {
                EXPECT_EQ(d->windowTitle(), u"Dodavanje bilješke..."_s);
                auto *date = d->findChild<common::DateInput *>(u"tdbd_dbil_dat"_s);
                date->setDate(QDate());
                save(d);
                EXPECT_TRUE(d->isVisible()) << "an empty date keeps the dialog open";
                date->setDate(QDate(2024, 3, 5));
                d->findChild<QPlainTextEdit *>(u"tdbt_dbil_mtxt"_s)->setPlainText(u"Zvati"_s);
                save(d);
                EXPECT_FALSE(d->isVisible());
            });
            click(w, u"cmdb_bilj_poz_add"_s);
        }
    });
    // The condition leaves out the 0099 row inserted by hand for another owner.
    EXPECT_EQ(rows(u"SELECT DVPS_SIF, DVPS_NAZ, DVPS_PAR, DVPS_NPAR FROM DVPS WHERE "
                   "DVPS_PAR = 'P1'"_s),
              QStringList{u"0100|"_s + QString(40, u'M') + u"|P1|Partner P1"_s});
    // The note's key is the partner code, an underscore, the date as year, month and day, and
    // 0000: P1 and 5 March 2024 give P1_202403050000.
    EXPECT_EQ(rows(u"SELECT DBIL_SIF, DBIL_PAR, DBIL_NPAR, DBIL_MTXT, DBIL_USR FROM DBIL"_s),
              QStringList{u"P1_202403050000|P1|Partner P1|Zvati|ana"_s});
}

// Calls the note dialog's own entries with a recordset, a partner code and a name, without the
// partner editor. The test stores no partner P7, so the name Sedmi in the row can only come from
// the argument.
TEST_P(PartnerDialogsTest, other_windows_open_the_note_dialog_on_their_own_notes)
{
    core::Recordset notes;
    ASSERT_TRUE(notes.open(db(),
                           u"SELECT * FROM DBIL WHERE DBIL_PAR = 'P7' ORDER BY DBIL_DAT DESC"_s, {},
                           core::LockType::Optimistic));
    const auto callNote = [&](const QString &entry, const std::function<void(QWidget *)> &action) {
        // Not const, because stop() ends the driver and tells whether the dialog appeared. That
        // lets the first call expect no dialog at all.
        ModalDriver note(u"mp_e_part93"_s, action);
        EXPECT_TRUE(core::EntryRegistry::instance().call(
            {u"mp_e_part93."_s + entry, {QVariant::fromValue(&notes), u"P7"_s, u"Sedmi"_s}}));
        return note.stop();
    };
    EXPECT_FALSE(callNote(u"Stavka_Edit"_s, [](QWidget *) {})) << "no note, no dialog";
    EXPECT_TRUE(callNote(u"Stavka_Add"_s, [&](QWidget *d) {
        d->findChild<common::DateInput *>(u"tdbd_dbil_dat"_s)->setDate(QDate(2024, 3, 5));
        d->findChild<QPlainTextEdit *>(u"tdbt_dbil_mtxt"_s)->setPlainText(u"Opomena"_s);
        save(d);
    }));
    // The edit below works on the current note, so the added row must be there before the set
    // moves to it.
    ASSERT_EQ(notes.recordCount(), 1);
    notes.moveFirst();
    EXPECT_TRUE(callNote(u"Stavka_Edit"_s, [&](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), u"Ispravak bilješke..."_s);
        EXPECT_EQ(d->findChild<QPlainTextEdit *>(u"tdbt_dbil_mtxt"_s)->toPlainText(), u"Opomena"_s);
        d->findChild<common::DateInput *>(u"tdbd_dbil_dat"_s)->setDate(QDate(2024, 4, 1));
        save(d);
    }));
    // A single row comes back, so the edit replaced the key of the stored note and did not add a
    // second one.
    EXPECT_EQ(rows(u"SELECT DBIL_SIF, DBIL_PAR, DBIL_NPAR, DBIL_MTXT FROM DBIL"_s),
              QStringList{u"P7_202404010000|P7|Sedmi|Opomena"_s})
        << "a changed date gives a new key";
}

// Three windows deep: the editor opens the list, F4 in the list opens the text, and each save
// hands its result one level up.
TEST_P(PartnerDialogsTest, extra_contract_numbers_are_edited_as_lines_and_joined_back)
{
    inEditor(u"Stavka_Add"_s, [&](QWidget *w) {
        const ModalDriver list(u"mp_e_part_bugo0"_s, [&](QWidget *l) {
            EXPECT_EQ(l->windowTitle(), u"Dodatni brojevi ugovora"_s);
            EXPECT_FALSE(input(l, u"tdbt_krit_par"_s)->isEnabled());
            {
                const ModalDriver lines(u"mp_e_part_bugo1"_s, [&](QWidget *e) {
                    // Three lines with an empty one in the middle. The list keeps it as a row, but
                    // the text joined for the editor leaves it out: A1|B2.
                    e->findChild<QPlainTextEdit *>(u"rtxt_krit_txt"_s)->setPlainText(u"A1\n\nB2"_s);
                    save(e);
                    EXPECT_FALSE(e->isVisible());
                });
                QTest::keyClick(l, Qt::Key_F4);
            }
            auto *grid = l->findChild<common::DataGrid *>(u"TDBGrid1"_s);
            ASSERT_NE(grid, nullptr);
            EXPECT_EQ(grid->recordset()->recordCount(), 3) << "the empty line is a row";
            save(l);
        });
        click(w, u"cmdb_part_bugo_addbugo"_s);
        // Checked while the editor is still open, before the joined text is read from its input.
        EXPECT_TRUE(list.done());
        EXPECT_EQ(text(w, u"tdbt_part_bugo_add"_s), u"A1|B2"_s);
    });
}

TEST_P(PartnerDialogsTest, the_eonto_button_shows_the_register_state_and_the_save_keeps_it)
{
    services().services().settings.ScfgTrgotpad = 1;
    storePartner(u"P1"_s);
    // The stored placeholder OIB is replaced by the one the fake register answers with, and the
    // reopen lets the editor see it.
    run(u"UPDATE PART SET PART_OIB = '12345678903'"_s);
    reopen();
    // Makes a new client for each request, so the subject is set inside the factory and not on one
    // shared object.
    setEontoClientFactory([] {
        auto client = std::make_unique<test::FakeEontoClient>();
        client->subject = QStringList{u"1"_s, u"12345678903"_s, QString()};
        return client;
    });
    inEditor(u"Stavka_Edit"_s, [&](QWidget *w) {
        EXPECT_TRUE(w->findChild<QPushButton *>(u"cmdb_part_orpad_eonto"_s)->isEnabled());
        click(w, u"cmdb_part_orpad_eonto"_s);
        ASSERT_FALSE(prompts().isEmpty());
        EXPECT_EQ(prompts().last(),
                  u"eOnto\r\nAktivan: Da\r\nOIB/MB: 12345678903\r\nPravnaOsobaObrt: 1\r\n"_s);
        EXPECT_TRUE(w->findChild<QCheckBox *>(u"chkb_part_otpad_eonto_aktivan"_s)->isChecked());
        EXPECT_EQ(w->findChild<QComboBox *>(u"cbox_part_otpad_poobrt"_s)->currentText(),
                  u"1-Pravna osoba"_s);
        // The list is opened with optimistic locking, so a row changed since it was read could
        // refuse the save. The button's own refresh must not cause that.
        save(w);
        EXPECT_FALSE(w->isVisible()) << "the refreshed row does not count as another's change";
    });
    EXPECT_EQ(rows(u"SELECT PART_OTPAD_POOBRT, PART_OTPAD_EONTO_AKTIVAN FROM PART"_s),
              QStringList{u"1|1"_s});
}

// gtest runs TEST_P cases only for a suite that is instantiated, so the fixture has to be named
// here after its last case.
ZORVU_ENGINE_TESTS(PartnerDialogsTest);

} // namespace
