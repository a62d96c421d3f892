/*
 * Drives the user register, its editor and the dialogs below them with keys, clicks and widget
 * values, then checks the tables, the prompts and the error log. SetUp() stores an administrator
 * and ana; openRegister() shows the register over m_list, and inEditor() opens the editor from it
 * with a key. The call that opens a modal form does not return until the form closes, so a
 * ModalDriver with the steps to run inside is created beforehand, and drivers are nested where one
 * dialog opens another. Answers to questions are likewise queued before the click that asks them.
 */
#include "adminfixture.h"

#include <admin/engine/worksets.h>
#include <admin/forms/mp_e_user0.h>
#include <admin/forms/mp_e_user1.h>

#include <pickers/forms/sy_brsif.h>

#include <common/forms/datagrid.h>
#include <common/forms/registerform.h>
#include <common/forms/rtfreader.h>
#include <common/forms/sy_dbimport.h>

#include <core/engine/fieldtype.h>
#include <core/engine/passwords.h>

#include <core/engine/sylibclserrorhandler.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

using namespace zorvu;
using namespace zorvu::admin;
using namespace Qt::Literals::StringLiterals;
using core::ResultNo;
using core::ResultYes;
using test::ModalDriver;

namespace {

// Replaces the content through the keyboard, so the widget's own key handling runs as it does for
// a user. The ASSERT leaves only this helper; the calling test goes on after a missing input.
void typeInto(QWidget *form, const QString &name, const QString &text)
{
    auto *edit = form->findChild<QLineEdit *>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    // The focus stays here afterwards, and save() sends its key to the focused widget.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // QTest types ASCII only; other letters go in as a paste would.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(edit, c.toLatin1());
        else
            edit->insert(QString(c));
    }
}

void chooseType(QWidget *form, int type)
{
    auto *combo = form->findChild<QComboBox *>(u"cbox_susr_typ"_s);
    ASSERT_NE(combo, nullptr);
    // The index in the list equals the type number, and -1 clears the choice.
    combo->setCurrentIndex(type); // as a pick in the drop-down does
}

void click(QWidget *form, const QString &button)
{
    auto *b = form->findChild<QPushButton *>(button);
    ASSERT_NE(b, nullptr) << button.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

// Shift+F2 where the user is typing.
void save(QWidget *form)
{
    // Without a focused widget inside the form, the key goes to the form itself.
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && form->isAncestorOf(focus) ? focus : form, Qt::Key_F2,
                    Qt::ShiftModifier);
}

// Empty if no widget has the focus, so a comparison fails instead of dereferencing null.
QString focusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// The R, W and D of the row of `module` in an editor's rights set, as "RWD".
QString grantsOf(core::Recordset *set, const QString &module)
{
    // Takes all rows of the set, including operations that the current module's filter hides from
    // the grid.
    const std::vector<RightRow> rows = rightsOf(*set);
    for (const RightRow &row : rows)
        if (row.module == module)
            return u"%1%2%3"_s.arg(row.read).arg(row.write).arg(row.del);
    // Differs from every flag string, so a missing row cannot pass for one without grants.
    return u"none"_s;
}

class UsersFormsTest : public test::AdminTest
{
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        // A skip or fatal failure in the base SetUp() only returns from that function, so it has
        // to be checked before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        addAdministrator();
        test::TestUser ana{u"ana"_s, u"Ana Anić"_s};
        // The helper returns an error text; empty means the row was inserted.
        ASSERT_EQ(test::insertTestUser(db(), ana), QString());
        services().services().user.SessionUserLogin = u"admin"_s;
    }

    // The register on SUSR, shown; F9/F4/F8 go to its grid.
    void openRegister()
    {
        // Tests that call this twice must close m_list and drop the old register in between.
        ASSERT_TRUE(m_list.open(db().Connection(), u"SELECT * FROM SUSR ORDER BY SUSR_LOG"_s, {},
                                core::LockType::Optimistic, core::Fetch::AsNeeded));
        m_register = std::make_unique<mp_e_user0>(m_list);
        m_register->show();
        // Qt reports a focus widget only for the active window, and both focusName() and save()
        // depend on it.
        QApplication::setActiveWindow(m_register.get());
    }

    void key(Qt::Key k) { QTest::keyClick(m_register->grid()->view(), k); }

    // Opens the editor with `k` on the register and runs `action` in it.
    void inEditor(Qt::Key k, const std::function<void(mp_e_user1 &)> &action)
    {
        // Created before the key is sent, because the key press blocks while the editor is open.
        const ModalDriver editor(u"mp_e_user1"_s, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            action(*static_cast<mp_e_user1 *>(w));
            // Closes an editor that a refused save or a failed expectation left open; otherwise
            // the key press below would never return.
            if (w->isVisible())
                static_cast<QDialog *>(w)->reject();
        });
        key(k);
    }

    // Puts the register on a user, so that F4 or F8 acts on that row. The login goes into the
    // criterion as it is and therefore must not contain an apostrophe.
    void selectLogin(const QString &login)
    {
        ASSERT_TRUE(m_list.moveFirst());
        ASSERT_TRUE(m_list.find(u"SUSR_LOG = '%1'"_s.arg(login)));
        // A search without a match ends at EOF, so this catches a login that is not in the list.
        ASSERT_FALSE(m_list.isEOF());
        m_register->grid()->refresh();
    }

    // The (module, code) pairs of a login's rights rows, and those of the whole catalogue.
    QStringList rightsKeysOf(const QString &login)
    {
        // Doubles an apostrophe for the SQL literal: o'neil becomes o''neil.
        return trimmed(rows(
            u"SELECT SUSRRWD_PID, SUSRRWD_MOD FROM SUSRRWD WHERE SUSRRWD_USR = '"_s +
            QString(login).replace(u'\'', u"''"_s) + u"' ORDER BY SUSRRWD_PID, SUSRRWD_MOD"_s));
    }
    QStringList catalogueKeys()
    {
        return trimmed(rows(u"SELECT SRWD_PID, SRWD_MOD FROM SRWD ORDER BY SRWD_PID, SRWD_MOD"_s));
    }
    // Removes the blanks from each column of a row, so "200000 |200100 " becomes "200000|200100".
    // Padded codes then compare equal whichever table they come from.
    static QStringList trimmed(QStringList list)
    {
        for (QString &row : list)
            row = row.split(u'|').replaceInStrings(u" "_s, QString()).join(u'|');
        return list;
    }

    // Every row of the three user tables.
    QStringList everything()
    {
        return rows(u"SELECT * FROM SUSR ORDER BY SUSR_LOG"_s) +
               rows(u"SELECT * FROM SUSRRWD ORDER BY SUSRRWD_USR, SUSRRWD_MOD"_s) +
               rows(u"SELECT * FROM SUSRJED ORDER BY SUSRJED_USR, SUSRJED_JED"_s);
    }

    int errorEntries(const QString &procedure)
    {
        // Counts how often the name occurs in the log's text, not entries as such; an entry that
        // named it twice would count as two.
        return QString::fromUtf8(test::readFileBytes(services().services().ErrorLog->LogFile()))
            .count(procedure);
    }

    // Declared before m_register, so it is destroyed after the register that was constructed on
    // it.
    core::Recordset m_list;
    std::unique_ptr<mp_e_user0> m_register;
};

TEST_P(UsersFormsTest, opening_needs_an_administrator_once_users_exist)
{
    auto &user = services().services().user;
    // A session that is no administrator. It may open the register only while there are no users,
    // which the two deletes below prepare.
    user.SessionUserLogin = u"ana"_s;
    user.SessionUserName = u"Ana Anić"_s;
    user.SessionUserType = 1;
    user.SessionUserCanRead = 1;
    // Takes one row out of the catalogue to see that Form_Init() puts it back.
    run(u"DELETE FROM SRWD WHERE SRWD_MOD = '110000'"_s);
    run(u"DELETE FROM SUSR"_s);

    QStringList captions;
    {
        const ModalDriver shown(u"mp_e_user0"_s, [&](QWidget *w) {
            auto *grid = w->findChild<common::DataGrid *>(u"TDBGrid1"_s);
            ASSERT_NE(grid, nullptr);
            for (const common::DataGridColumn &c : grid->columns())
                if (c.visible)
                    captions << c.caption;
            // The empty register takes its first user from this session.
            {
                // The inner driver has to exist before F9 is sent, and it goes out of scope before
                // the register is closed.
                const ModalDriver editor(u"mp_e_user1"_s, [](QWidget *e) {
                    QApplication::setActiveWindow(e);
                    typeInto(e, u"tdbt_susr_log"_s, u"prvi"_s);
                    save(e);
                    // The editor closes by itself only after a successful save.
                    EXPECT_FALSE(e->isVisible());
                });
                QTest::keyClick(grid->view(), Qt::Key_F9);
            }
            static_cast<QDialog *>(w)->reject();
        });
        EXPECT_EQ(mp_e_user0::Form_Init(), int(QDialog::Rejected));
    }
    EXPECT_EQ(captions,
              (QStringList{u"Korisničko ime"_s, u"Ime i prezime"_s, u"OIB"_s, u"Tip"_s, u"R"_s,
                           u"W"_s, u"D"_s, u"ET"_s, u"RK"_s, u"NC"_s, u"Akt."_s}));
    EXPECT_EQ(rows(u"SELECT SRWD_TXT FROM SRWD WHERE SRWD_MOD = '110000'"_s),
              QStringList{u"Putni nalozi"_s});
    // The first user becomes type 0, an administrator, although the session is not one and no type
    // was chosen.
    EXPECT_EQ(rows(u"SELECT SUSR_LOG, SUSR_TYP FROM SUSR"_s), QStringList{u"prvi|0"_s});

    test::TestUser ana{u"ana"_s, u"Ana Anić"_s};
    ASSERT_EQ(test::insertTestUser(db(), ana), QString());
    // Waits for a register that must not appear. If it did, the callback would close it, so the
    // test fails instead of hanging.
    ModalDriver none(
        u"mp_e_user0"_s, [](QWidget *w) { static_cast<QDialog *>(w)->reject(); },
        std::chrono::milliseconds(300));
    // -1 says that the form was not shown at all, unlike Rejected, which is a form that was
    // closed.
    EXPECT_EQ(mp_e_user0::Form_Init(), -1);
    EXPECT_FALSE(none.stop());
    EXPECT_EQ(prompts().value(0),
              u"KONTROLA PRAVA KORISNIKA\r\nKorisnik ana-Ana Anić nema administratorska prava!"_s);
}

TEST_P(UsersFormsTest, save_refusals_name_their_input_and_write_nothing)
{
    openRegister();
    const QStringList before = rows(u"SELECT * FROM SUSR ORDER BY SUSR_LOG"_s);
    struct Case
    {
        QString login;
        QString oib;
        int type;
        QString message;
        QString focus;
    };
    // Each case ends with the input that must get the focus. The last two show how a login is
    // compared: "ANA" and " ana" both count as the stored "ana". "ANA" comes with a valid OIB and
    // a type, so nothing but the login can be refused.
    const std::vector<Case> cases{
        {u""_s, u""_s, 0, u"Korisničko ime mora biti popunjeno!"_s, u"tdbt_susr_log"_s},
        {u"ivo"_s, u"1234567890"_s, 0, u"OIB mora biti duljine 11 znakova!"_s, u"tdbt_susr_oib"_s},
        {u"ivo"_s, u"12345678901"_s, 0, u"OIB nije točno upisan!"_s, u"tdbt_susr_oib"_s},
        {u"ivo"_s, u""_s, -1, u"Tip korisnika mora biti popunjen!"_s, u"cbox_susr_typ"_s},
        {u"ANA"_s, u"12345678903"_s, 1, u"Šifra postoji u evidenciji!"_s, u"tdbt_susr_log"_s},
        {u" ana"_s, u""_s, 1, u"Šifra postoji u evidenciji!"_s, u"tdbt_susr_log"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Prompts pile up over the loop; cleared here, the list must hold exactly this case's
        // message.
        services().messages().shown.clear();
        inEditor(Qt::Key_F9, [&](mp_e_user1 &w) {
            typeInto(&w, u"tdbt_susr_log"_s, c.login);
            typeInto(&w, u"tdbt_susr_oib"_s, c.oib);
            chooseType(&w, c.type);
            save(&w);
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(prompts(), QStringList{c.message});
            EXPECT_EQ(focusName(), c.focus);
            // Only a duplicate login is emptied for retyping. After the other refusals the input
            // stays as it was.
            if (c.message == u"Šifra postoji u evidenciji!"_s) {
                EXPECT_EQ(w.findChild<QLineEdit *>(u"tdbt_susr_log"_s)->text(), QString());
            }
        });
    }
    EXPECT_EQ(rows(u"SELECT * FROM SUSR ORDER BY SUSR_LOG"_s), before);
    // Neither user from SetUp() has rights, so a single row here would come from a refused save.
    EXPECT_EQ(count(db(), u"SUSRRWD"_s), 0);
}

TEST_P(UsersFormsTest, a_new_user_gets_its_type_defaults_and_every_right_is_written)
{
    // With this value the ten-digit OIB typed further down is accepted.
    services().services().settings.DcfgDrz = 3; // no OIB check
    openRegister();
    inEditor(Qt::Key_F9, [&](mp_e_user1 &w) {
        EXPECT_EQ(w.windowTitle(), u"Dodavanje korisnika..."_s);
        EXPECT_EQ(grantsOf(w.moduleRights(), u"110000"_s), u"111"_s);
        // For a new user each choice of type reloads the default rights at once, without a
        // question. An existing user behaves differently, as the second half of the test shows.
        chooseType(&w, 2);
        EXPECT_EQ(grantsOf(w.moduleRights(), u"110000"_s), u"000"_s);
        chooseType(&w, 0);
        EXPECT_EQ(grantsOf(w.moduleRights(), u"110000"_s), u"111"_s);
        chooseType(&w, 2);

        // Another module row shows only its operations; the save still writes them all.
        auto *modules = w.findChild<common::DataGrid *>(u"TDBGridRwdPid"_s);
        ASSERT_NE(modules, nullptr);
        core::Recordset *set = w.moduleRights();
        // The row is chosen through the view, since it is the change of the current row that makes
        // the operations follow.
        for (int row = 0; row < set->viewRowCount(); ++row)
            if (set->valueAt(row, set->fieldIndex(u"SUSRRWD_MOD"_s)).toString() == u"200000"_s)
                modules->view()->setCurrentIndex(modules->model()->index(row, 0));
        ASSERT_EQ(set->text(u"SUSRRWD_MOD"_s), u"200000"_s);
        core::Recordset *operations = w.operationRights();
        ASSERT_GT(operations->viewRowCount(), 0);
        for (int row = 0; row < operations->viewRowCount(); ++row)
            EXPECT_EQ(operations->valueAt(row, operations->fieldIndex(u"SUSRRWD_PID"_s)),
                      QVariant(u"200000"_s));
        // The operations of other modules are only filtered out of view. They stay in the set,
        // which is why the save can still write them.
        EXPECT_LT(operations->viewRowCount(), int(rightsOf(*operations).size()));

        // Only the grants change in place: the first operation of the module loses its read.
        QAbstractItemModel *cells =
            w.findChild<common::DataGrid *>(u"TDBGridRwdMod"_s)->view()->model();
        EXPECT_FALSE(cells->flags(cells->index(0, 0)) & Qt::ItemIsEditable);
        // Column 2 holds the read flag. Type 2 starts with "100" on 200100, the module's first
        // operation, so unchecking it leaves "000".
        EXPECT_TRUE(cells->setData(cells->index(0, 2), Qt::Unchecked, Qt::CheckStateRole));
        EXPECT_EQ(grantsOf(operations, u"200100"_s), u"000"_s);

        typeInto(&w, u"tdbt_susr_log"_s, u"o'neil"_s);
        typeInto(&w, u"tdbt_susr_pas"_s, u"tajna"_s);
        typeInto(&w, u"tdbt_susr_oib"_s, u"1234567890"_s);
        w.findChild<QTextEdit *>(u"rtxt_susr_potpis"_s)->setPlainText(u"Ivo O'Neil, voditelj"_s);
        save(&w);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(rows(u"SELECT SUSR_TYP, SUSR_OIB, SUSR_USR FROM SUSR WHERE SUSR_LOG = 'o''neil'"_s),
              QStringList{u"2|1234567890|admin"_s});
    EXPECT_EQ(catalogueKeys().size(), 33);
    // Every catalogue row was written although the grid showed the operations of just one module
    // when saving.
    EXPECT_EQ(rightsKeysOf(u"o'neil"_s), catalogueKeys());
    // No login in the condition: o'neil is the only user with rights rows at this point.
    EXPECT_EQ(rows(u"SELECT SUSRRWD_R, SUSRRWD_W, SUSRRWD_D FROM SUSRRWD "
                   "WHERE SUSRRWD_MOD = '110000'"_s),
              QStringList{u"0|0|0"_s});
    EXPECT_EQ(rows(u"SELECT SUSRRWD_R, SUSRRWD_W, SUSRRWD_D FROM SUSRRWD "
                   "WHERE SUSRRWD_MOD = '200100'"_s),
              QStringList{u"0|0|0"_s});
    EXPECT_EQ(m_list.text(u"SUSR_LOG"_s), u"o'neil"_s); // the register stands on the new row

    // Edited again: the type change alone keeps the stored rights; "&Default" asks first.
    inEditor(Qt::Key_F4, [&](mp_e_user1 &w) {
        // The login identifies the stored row, so it is locked while a user is being changed.
        EXPECT_FALSE(w.findChild<QLineEdit *>(u"tdbt_susr_log"_s)->isEnabled());
        // The stored hash is never put into the input. Left empty, it tells the save to keep that
        // hash.
        EXPECT_EQ(w.findChild<QLineEdit *>(u"tdbt_susr_pas"_s)->text(), QString());
        EXPECT_EQ(w.findChild<QTextEdit *>(u"rtxt_susr_potpis"_s)->toPlainText(),
                  u"Ivo O'Neil, voditelj"_s);
        chooseType(&w, 0);
        EXPECT_EQ(grantsOf(w.moduleRights(), u"110000"_s), u"000"_s);
        // Answering No must leave the rights untouched; only the Yes below loads the defaults of
        // type 0, turning 000 into 111.
        services().answer({ResultNo});
        click(&w, u"cmdb_rwd_default"_s);
        EXPECT_EQ(grantsOf(w.moduleRights(), u"110000"_s), u"000"_s);
        services().answer({ResultYes});
        click(&w, u"cmdb_rwd_default"_s);
        EXPECT_EQ(grantsOf(w.moduleRights(), u"110000"_s), u"111"_s);
        EXPECT_TRUE(prompts().last().contains(u"NAPOMENA!"_s));

        // An administrator keeps every right whatever the boxes show.
        for (const QString &box :
             {u"chkb_susr_prr"_s, u"chkb_susr_prw"_s, u"chkb_susr_prd"_s, u"chkb_susr_prt"_s})
            w.findChild<QCheckBox *>(box)->setChecked(false);
        // Ticked as well but stored as 0, because it restricts the user. SUSR_NRK beside it is
        // kept as ticked.
        w.findChild<QCheckBox *>(u"chkb_susr_nnc"_s)->setChecked(true);
        w.findChild<QCheckBox *>(u"chkb_susr_nrk"_s)->setChecked(true);
        save(&w);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(rows(u"SELECT SUSR_TYP, SUSR_PRR, SUSR_PRW, SUSR_PRD, SUSR_PRT, SUSR_NNC, SUSR_NRK "
                   "FROM SUSR WHERE SUSR_LOG = 'o''neil'"_s),
              QStringList{u"0|1|1|1|1|0|1"_s});
    EXPECT_EQ(rows(u"SELECT SUSRRWD_R, SUSRRWD_W, SUSRRWD_D FROM SUSRRWD "
                   "WHERE SUSRRWD_MOD = '110000'"_s),
              QStringList{u"1|1|1"_s});
    // The empty password input kept the stored hash.
    EXPECT_TRUE(core::VerifyPassword(
        u"tajna"_s, rows(u"SELECT SUSR_PAS FROM SUSR WHERE SUSR_LOG = 'o''neil'"_s).value(0)));
}

TEST_P(UsersFormsTest, the_card_number_is_kept_unseen_unless_the_company_keeps_pesticide_data)
{
    run(u"UPDATE SUSR SET SUSR_SBP = ? WHERE SUSR_LOG = ?"_s, {u"K-77"_s, u"ana"_s});
    // Runs the same edit with the setting off and on; in both runs the stored number has to
    // survive the save.
    for (const int pesticides : {0, 1}) {
        SCOPED_TRACE(pesticides);
        services().services().settings.ScfgTrgpesticidi = std::int16_t(pesticides);
        openRegister();
        selectLogin(u"ana"_s);
        inEditor(Qt::Key_F4, [&](mp_e_user1 &w) {
            auto *card = w.findChild<QLineEdit *>(u"tdbt_susr_sbp"_s);
            EXPECT_EQ(card->isVisible(), pesticides == 1);
            auto *oib = w.findChild<QLineEdit *>(u"tdbt_susr_oib"_s);
            oib->setFocus();
            QTest::keyClick(oib, Qt::Key_Return);
            // Return moves on to the next visible input, so with the card number hidden it skips
            // straight to the button.
            EXPECT_EQ(focusName(), pesticides == 1 ? u"tdbt_susr_sbp"_s : u"cmdb_uredu"_s);
            save(&w);
            EXPECT_FALSE(w.isVisible());
        });
        // With the input hidden, the save still writes the number back and does not blank it.
        EXPECT_EQ(rows(u"SELECT SUSR_SBP FROM SUSR WHERE SUSR_LOG = 'ana'"_s),
                  QStringList{u"K-77"_s});
        // The register goes first because it works on m_list; the next round opens both anew.
        m_register.reset();
        m_list.close();
    }
}

TEST_P(UsersFormsTest, the_signature_is_stored_as_rtf_and_an_untouched_one_as_it_was)
{
    // A signature the editor kept as HTML before reads once as HTML.
    run(u"UPDATE SUSR SET SUSR_POTPIS = ? WHERE SUSR_LOG = 'ana'"_s, {u"<p>Ana <b>Anić</b></p>"_s});
    openRegister();
    selectLogin(u"ana"_s);
    inEditor(Qt::Key_F4, [&](mp_e_user1 &w) {
        EXPECT_EQ(w.findChild<QTextEdit *>(u"rtxt_susr_potpis"_s)->toPlainText(), u"Ana Anić"_s);
        save(&w);
        EXPECT_FALSE(w.isVisible());
    });
    const QString stored = rows(u"SELECT SUSR_POTPIS FROM SUSR WHERE SUSR_LOG = 'ana'"_s).value(0);
    // One save without any edit is enough to turn the old HTML into RTF.
    ASSERT_TRUE(common::RtfReader::isRtf(stored)) << stored.toStdString();
    QTextDocument read;
    ASSERT_TRUE(common::RtfReader::read(stored, &read));
    EXPECT_EQ(read.toPlainText(), u"Ana Anić"_s);
    bool boldName = false;
    // Walks the fragments of the first block. A change of format starts a new fragment, so the
    // bold word stands alone and can be found by its exact text.
    for (auto it = read.begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().text() == u"Anić"_s)
            boldName = it.fragment().charFormat().font().bold();
    EXPECT_TRUE(boldName);

    // Saved again untouched, the RTF stays as it was; edited, it is written anew.
    selectLogin(u"ana"_s);
    inEditor(Qt::Key_F4, [&](mp_e_user1 &w) {
        EXPECT_EQ(w.findChild<QTextEdit *>(u"rtxt_susr_potpis"_s)->toPlainText(), u"Ana Anić"_s);
        save(&w);
    });
    // Compared character by character: writing the RTF anew from an unchanged text would already
    // count as a change.
    EXPECT_EQ(rows(u"SELECT SUSR_POTPIS FROM SUSR WHERE SUSR_LOG = 'ana'"_s), QStringList{stored});
    selectLogin(u"ana"_s);
    inEditor(Qt::Key_F4, [&](mp_e_user1 &w) {
        auto *signature = w.findChild<QTextEdit *>(u"rtxt_susr_potpis"_s);
        // Moves behind the existing text first, so the addition lands at its end.
        signature->moveCursor(QTextCursor::End);
        signature->insertPlainText(u", voditeljica"_s);
        save(&w);
    });
    const QString edited = rows(u"SELECT SUSR_POTPIS FROM SUSR WHERE SUSR_LOG = 'ana'"_s).value(0);
    // Reads into the same document as before; the exact text below shows that the new content
    // replaced the old.
    ASSERT_TRUE(common::RtfReader::read(edited, &read));
    EXPECT_EQ(read.toPlainText(), u"Ana Anić, voditeljica"_s);
}

TEST_P(UsersFormsTest, units_are_added_through_their_dialog_and_cleared_by_default)
{
    openRegister();
    selectLogin(u"ana"_s);
    // Opens the unit dialog, types a code, checks the name shown for it and saves. A refused save
    // leaves the dialog open, so it is rejected here to let the click return.
    const auto addUnit = [&](mp_e_user1 &w, const QString &code, const QString &expectedName) {
        const ModalDriver unit(u"mp_e_user3"_s, [&](QWidget *d) {
            QApplication::setActiveWindow(d);
            typeInto(d, u"tdbt_susrjed_jed"_s, code);
            // Expected while the focus is still in the code input, so the name must follow the
            // typing and not wait for the input to be left.
            EXPECT_EQ(d->findChild<QLineEdit *>(u"tdbt_work_njed"_s)->text(), expectedName);
            save(d);
            if (d->isVisible())
                static_cast<QDialog *>(d)->reject();
        });
        click(&w, u"cmdb_jed_add"_s);
    };
    inEditor(Qt::Key_F4, [&](mp_e_user1 &w) {
        // An empty code is refused and adds no row: the list further down holds just the two units
        // that follow.
        addUnit(w, u""_s, QString());
        EXPECT_EQ(prompts().value(0), u"Šifra mora biti popunjena!"_s);
        addUnit(w, u"01"_s, u"Središnjica"_s);
        // The second one picked from the business units.
        const ModalDriver unit(u"mp_e_user3"_s, [&](QWidget *d) {
            QApplication::setActiveWindow(d);
            auto *code = d->findChild<QLineEdit *>(u"tdbt_susrjed_jed"_s);
            auto *dropDown = code->findChild<QAction *>(u"tdbt_susrjed_jed_dropdown"_s);
            ASSERT_NE(dropDown, nullptr);
            {
                // The picker is a third modal level above editor and unit dialog. Return takes the
                // row its grid stands on, which is unit 01.
                const ModalDriver picker(u"sy_brsif"_s, [](QWidget *p) {
                    QTest::keyClick(static_cast<pickers::sy_brsif *>(p)->grid()->view(),
                                    Qt::Key_Return);
                });
                dropDown->trigger();
            }
            EXPECT_EQ(code->text(), u"01"_s);
            EXPECT_EQ(d->findChild<QLineEdit *>(u"tdbt_work_njed"_s)->text(), u"Središnjica"_s);
            save(d);
            if (d->isVisible())
                static_cast<QDialog *>(d)->reject();
        });
        click(&w, u"cmdb_jed_add"_s);
        // The same unit typed once and picked once stays as two rows; the editor does not merge
        // duplicates.
        EXPECT_EQ(unitsOf(*w.units()), (QStringList{u"01"_s, u"01"_s}));
        save(&w);
        EXPECT_FALSE(w.isVisible());
    });
    // The units reach the table only with the editor's own save, not when their dialog closes.
    EXPECT_EQ(rows(u"SELECT SUSRJED_JED FROM SUSRJED WHERE SUSRJED_USR = 'ana'"_s),
              (QStringList{u"01"_s, u"01"_s}));

    inEditor(Qt::Key_F4, [&](mp_e_user1 &w) {
        EXPECT_EQ(unitsOf(*w.units()), (QStringList{u"01"_s, u"01"_s}));
        // The button asks before it clears the list, so the answer has to be waiting.
        services().answer({ResultYes});
        click(&w, u"cmdb_jed_default"_s);
        EXPECT_TRUE(unitsOf(*w.units()).isEmpty());
        save(&w);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(count(db(), u"SUSRJED"_s), 0);
}

TEST_P(UsersFormsTest, a_failed_save_keeps_the_editor_open_and_the_tables_as_they_were)
{
    openRegister();
    selectLogin(u"ana"_s);
    // Stored rights of every catalogue row first.
    inEditor(Qt::Key_F4, [&](mp_e_user1 &w) {
        services().answer({ResultYes});
        click(&w, u"cmdb_rwd_default"_s);
        save(&w);
    });
    ASSERT_EQ(rightsKeysOf(u"ana"_s), catalogueKeys());
    // Gives ana a unit too, so all three tables hold rows that a half-finished save could damage.
    run(u"INSERT INTO SUSRJED (SUSRJED_USR, SUSRJED_JED) VALUES (?, ?)"_s, {u"ana"_s, u"01"_s});
    // Comes after the save above, which needed every insert to succeed.
    failTwentiethRightsInsert();
    const QStringList before = everything();
    selectLogin(u"ana"_s);
    // Drops the question about the default rights, so that the first prompt below is the one from
    // the failed save.
    services().messages().shown.clear();
    inEditor(Qt::Key_F4, [&](mp_e_user1 &w) {
        typeInto(&w, u"tdbt_susr_naz"_s, u"Ana Promijenjena"_s);
        save(&w);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(prompts().value(0), u"Podatak se ne može spremiti."_s);
    });
    EXPECT_EQ(everything(), before);
    // The failure is shown to the user and also logged once, under the procedure that saved.
    EXPECT_EQ(errorEntries(u"Pohrani"_s), 1);
}

TEST_P(UsersFormsTest, a_user_whose_rights_or_units_were_not_read_is_not_saved_over_them)
{
    // Ana's stored restrictions: a cashier's rights and one unit.
    UserSave stored;
    stored.user = newUserDefaults();
    stored.units = {u"01"_s};
    stored.sessionLogin = u"admin"_s;
    stored.user.login = u"ana"_s;
    stored.user.type = 2;
    const core::Result<UserRights> cashier = catalogueRights(db(), 2);
    ASSERT_TRUE(cashier);
    stored.rights = cashier.value();
    // Stored through the engine, so the editor below starts from a complete user with rights and a
    // unit.
    ASSERT_TRUE(saveUser(db(), stored));
    const QStringList before = everything();
    openRegister();
    // The table is away while the editor loads the user and back before the save.
    for (const QString &table : {u"SUSRRWD"_s, u"SUSRJED"_s}) {
        SCOPED_TRACE(table.toStdString());
        selectLogin(u"ana"_s);
        // Both places of %1 are filled, so the first round renames SUSRRWD to SUSRRWD_AWAY and the
        // editor's read fails.
        exec(db(), u"ALTER TABLE %1 RENAME TO %1_AWAY"_s.arg(table));
        services().messages().shown.clear();
        inEditor(Qt::Key_F4, [&](mp_e_user1 &w) {
            // Back before anything is typed, so the database itself would accept the save. Only
            // the editor's knowledge that its data is incomplete can stop it from replacing the
            // stored rows with empty ones.
            exec(db(), u"ALTER TABLE %1_AWAY RENAME TO %1"_s.arg(table));
            EXPECT_EQ(prompts(), QStringList{u"Otvaranje baze podataka nije uspjelo!"_s});
            typeInto(&w, u"tdbt_susr_naz"_s, u"Ana Promijenjena"_s);
            save(&w);
            EXPECT_TRUE(w.isVisible());
            // The second prompt; the first was the failed load checked above.
            EXPECT_EQ(prompts().value(1), u"Podatak se ne može spremiti."_s);
        });
        EXPECT_EQ(everything(), before);
    }
    // One entry for each of the two tables. It is the failed load that is logged under this name.
    EXPECT_EQ(errorEntries(u"LoadUser"_s), 2);
}

TEST_P(UsersFormsTest, a_catalogue_that_cannot_be_rebuilt_is_reported_and_the_register_opens)
{
    // Makes the rebuild of the catalogue fail when the register opens.
    failEveryInsertInto(u"SRWD"_s);
    const QStringList catalogue = catalogueKeys();
    {
        const ModalDriver shown(u"mp_e_user0"_s,
                                [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        // Rejected is the result of the driver closing the form, which proves that the register
        // was shown despite the failure.
        EXPECT_EQ(mp_e_user0::Form_Init(), int(QDialog::Rejected));
    }
    EXPECT_EQ(prompts(), QStringList{u"Došlo je do neočekivane pogreške. Opis je zapisan u "
                                     "dnevnik pogrešaka."_s});
    EXPECT_EQ(errorEntries(u"Form_Init"_s), 1);
    EXPECT_EQ(catalogueKeys(), catalogue); // the old rows stay
}

TEST_P(UsersFormsTest, the_column_layout_editor_opens_when_shift_f12_is_released)
{
    openRegister();
    QWidget *view = m_register->grid()->view();
    const auto close = [](QWidget *w) { static_cast<QDialog *>(w)->reject(); };
    // Gives the editor 300 ms to appear on the press alone, which must not happen.
    ModalDriver onPress(u"rk_e_sfrm"_s, close, std::chrono::milliseconds(300));
    // Only the press, without a release; keyClick() further down sends both.
    QTest::keyPress(view, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_FALSE(onPress.stop());
    // Starts after the first driver has been stopped, so just one of them waits for this form.
    const ModalDriver onRelease(u"rk_e_sfrm"_s, close);
    QTest::keyClick(view, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_TRUE(onRelease.done());
}

TEST_P(UsersFormsTest, an_import_keeps_an_active_administrator_and_stores_passwords_hashed)
{
    services().services().user.SessionUserType = AdministratorType;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"susr.xml"_s);
    {
        using core::FieldType::Integer;
        using core::FieldType::Text;
        // Builds the import file from a recordset in memory: one user of type 1, so no
        // administrator, with the password in plain text.
        core::Recordset rs;
        ASSERT_TRUE(rs.appendField(u"SUSR_LOG"_s, Text, 20) &&
                    rs.appendField(u"SUSR_PAS"_s, Text, 100) &&
                    rs.appendField(u"SUSR_NAZ"_s, Text, 50) &&
                    rs.appendField(u"SUSR_TYP"_s, Integer) && rs.openInMemory());
        // The chain stops at the first step that fails, and the assertion then ends the test
        // before a bad file is written.
        ASSERT_TRUE(rs.addNew() && rs.setValue(u"SUSR_LOG"_s, u"ivo"_s) &&
                    rs.setValue(u"SUSR_PAS"_s, u"tajna"_s) &&
                    rs.setValue(u"SUSR_NAZ"_s, u"Ivo Ivić"_s) && rs.setValue(u"SUSR_TYP"_s, 1) &&
                    rs.update());
        ASSERT_TRUE(rs.save(file));
    }
    openRegister();
    // Runs the import wizard once, with or without emptying the table first. The file and the
    // answer are set before the step that uses them, and the final reject() lets the trigger below
    // return.
    const auto importFile = [&](bool emptyFirst) {
        services().messages().shown.clear();
        const ModalDriver wizard(u"sy_dbimport"_s, [&](QWidget *w) {
            auto *form = static_cast<common::sy_dbimport *>(w);
            form->setChosenFile(file);
            form->findChild<QCheckBox *>(u"chkb_opcije_del"_s)->setChecked(emptyFirst);
            services().answer({ResultYes});
            form->cmdb_next_Click();
            form->reject();
        });
        m_register->toolAction(u"tbimport"_s)->trigger();
    };

    // Emptied first, the table would hold only "ivo": the whole import is undone.
    const QStringList before = everything();
    importFile(true);
    // The last prompt is checked because the question about the import may come before it.
    EXPECT_EQ(prompts().value(prompts().size() - 1),
              u"Mora postojati barem jedan aktivni administrator!"_s);
    EXPECT_EQ(everything(), before);
    // The register still lists admin and ana after the import was undone.
    EXPECT_EQ(m_list.recordCount(), 2);

    // Without emptying, the administrator stays beside the imported user, so the same file is
    // accepted.
    importFile(false);
    EXPECT_EQ(rows(u"SELECT SUSR_TYP FROM SUSR WHERE SUSR_LOG = 'ivo'"_s), QStringList{u"1"_s});
    const QString password = rows(u"SELECT SUSR_PAS FROM SUSR WHERE SUSR_LOG = 'ivo'"_s).value(0);
    // The plain password from the file must not reach the table; it is hashed on the way and still
    // verifies.
    EXPECT_TRUE(core::IsPasswordHash(password)) << password.toStdString();
    EXPECT_TRUE(core::VerifyPassword(u"tajna"_s, password));
    EXPECT_EQ(m_list.recordCount(), 3);
}

TEST_P(UsersFormsTest, the_logged_in_user_and_the_last_administrator_stay)
{
    // Logged in as ana, so deleting admin is refused only for being the last administrator and not
    // for being the current user.
    services().services().user.SessionUserLogin = u"ana"_s;
    openRegister();
    for (const QString &login : {u"ana"_s, u"admin"_s}) {
        selectLogin(login);
        services().messages().shown.clear();
        key(Qt::Key_F8);
        // The refusal is the only prompt, so F8 does not ask for a confirmation first when the
        // user may not be deleted.
        EXPECT_EQ(prompts(),
                  QStringList{login == u"ana"_s
                                  ? u"Nije moguće obrisati prijavljenog korisnika!"_s
                                  : u"Mora postojati barem jedan aktivni administrator!"_s});
    }
    EXPECT_EQ(count(db(), u"SUSR"_s), 2);
}

ZORVU_ENGINE_TESTS(UsersFormsTest);

} // namespace
