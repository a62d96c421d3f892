// Every register's editor saves a row it added, and again, and the register deletes it, all
// from the one open register: what the editor read agrees with what its save stored.

#include "registryfixture.h"

#include <core/engine/recordset.h>

#include <QComboBox>

#include <functional>
#include <vector>

namespace zorvu {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::ModalDriver;
using test::registerGrid;
using test::typeInto;

struct SaveCase
{
    const char *name;
    QString entry;        // the register's entry
    QString registerForm; // the register's form
    QString editor;       // the editor its F9 and F4 open
    // A valid new row, typed into the open editor.
    std::function<void(QWidget *)> fill;
    QString input;       // a text input each edit changes
    QString stored;      // the statement giving that input's column of the new row
    QString otherChange; // another workstation's change of the new row
};

const std::vector<SaveCase> &saveCases()
{
    static const std::vector<SaveCase> cases = {
        {"employee", u"mp_e_zap0.Form_Init"_s, u"mp_e_zap0"_s, u"mp_e_zap1"_s,
         [](QWidget *w) {
             typeInto(w, u"tdbt_zap_pre"_s, u"Babić"_s);
             typeInto(w, u"tdbt_zap_ime"_s, u"Ivan"_s);
             typeInto(w, u"tdbt_zap_mpr"_s, u"Zagreb"_s);
             typeInto(w, u"tdbt_zap_zan"_s, u"vozač"_s);
             typeInto(w, u"tdbt_zap_rmj"_s, u"prijevoz"_s);
             typeInto(w, u"tdbt_zap_oib"_s, u"69435151530"_s);
         },
         u"tdbt_zap_ime"_s, u"SELECT DZAP_IME FROM DZAP WHERE DZAP_PRE = 'Babić'"_s,
         u"UPDATE DZAP SET DZAP_MPR = 'Osijek' WHERE DZAP_PRE = 'Babić'"_s},
        {"vehicle", u"mp_e_vps0.Form_Init"_s, u"mp_e_vps0"_s, u"mp_e_vps1"_s,
         [](QWidget *w) {
             typeInto(w, u"tdbt_vps_sif"_s, u"QV-1"_s);
             typeInto(w, u"tdbt_vps_naz"_s, u"Kvazi auto"_s);
         },
         u"tdbt_vps_naz"_s, u"SELECT DVPS_NAZ FROM DVPS WHERE DVPS_SIF = 'QV-1'"_s,
         u"UPDATE DVPS SET DVPS_REG = 'OS-1' WHERE DVPS_SIF = 'QV-1'"_s},
        {"municipality", u"mp_e_topc0.Form_Init"_s, u"mp_e_topc0"_s, u"mp_e_topc1"_s,
         [](QWidget *w) {
             typeInto(w, u"tdbt_opc_sif"_s, u"999"_s);
             typeInto(w, u"tdbt_opc_naz"_s, u"Kvazi općina"_s);
             typeInto(w, u"tdbt_opc_drzsif"_s, u"999"_s);
             typeInto(w, u"tdbt_opc_rsmsif"_s, u"9999"_s);
             typeInto(w, u"tdbt_opc_joppdsif"_s, u"99999"_s);
         },
         u"tdbt_opc_naz"_s, u"SELECT ODTOPC_NAZ FROM ODTOPC WHERE ODTOPC_SIF = '999'"_s,
         u"UPDATE ODTOPC SET ODTOPC_NAP = 'drugi' WHERE ODTOPC_SIF = '999'"_s},
        {"user", u"mp_e_user0.Form_Init"_s, u"mp_e_user0"_s, u"mp_e_user1"_s,
         [](QWidget *w) {
             typeInto(w, u"tdbt_susr_log"_s, u"ivo"_s);
             typeInto(w, u"tdbt_susr_naz"_s, u"Ivo Ivić"_s);
             typeInto(w, u"tdbt_susr_pas"_s, u"tajna"_s);
         },
         u"tdbt_susr_naz"_s, u"SELECT SUSR_NAZ FROM SUSR WHERE SUSR_LOG = 'ivo'"_s,
         u"UPDATE SUSR SET SUSR_SBP = '42' WHERE SUSR_LOG = 'ivo'"_s},
        {"route", u"mp_e_rel0.Form_Init"_s, u"mp_e_rel0"_s, u"mp_e_rel1"_s,
         [](QWidget *w) {
             typeInto(w, u"tdbt_rel_sif"_s, u"QR-1"_s);
             typeInto(w, u"tdbt_rel_od"_s, u"Zagreb"_s);
             typeInto(w, u"tdbt_rel_do"_s, u"Sisak"_s);
             typeInto(w, u"tdbt_rel_naz"_s, u"Kvazi put"_s);
             typeInto(w, u"tdbn_rel_uda"_s, u"60"_s);
             typeInto(w, u"tdbt_rel_zem"_s, u"HR"_s);
         },
         u"tdbt_rel_naz"_s, u"SELECT DREL_NAZ FROM DREL WHERE DREL_SIF = 'QR-1'"_s,
         u"UPDATE DREL SET DREL_DO = 'Bjelovar' WHERE DREL_SIF = 'QR-1'"_s},
        {"country", u"mp_e_drz0.Form_Init"_s, u"mp_e_drz0"_s, u"mp_e_drz1"_s,
         [](QWidget *w) {
             typeInto(w, u"tdbt_zem_ozn"_s, u"QQ"_s);
             typeInto(w, u"tdbt_zem_sif"_s, u"999"_s);
             typeInto(w, u"tdbt_zem_oz3"_s, u"QQQ"_s);
             typeInto(w, u"tdbt_zem_naz"_s, u"Kvazija"_s);
             typeInto(w, u"tdbt_zem_val"_s, u"EUR"_s);
         },
         u"tdbt_zem_naz"_s, u"SELECT DZEM_NAZ FROM DZEM WHERE DZEM_OZN = 'QQ'"_s,
         u"UPDATE DZEM SET DZEM_OZ3 = 'QQB' WHERE DZEM_OZN = 'QQ'"_s},
        {"currency", u"mp_e_val0.Form_Init"_s, u"mp_e_val0"_s, u"mp_e_val1"_s,
         [](QWidget *w) {
             typeInto(w, u"tdbt_val_ozn"_s, u"QQQ"_s);
             typeInto(w, u"tdbt_val_sif"_s, u"999"_s);
             typeInto(w, u"tdbt_val_naz"_s, u"Kvazi kuna"_s);
         },
         u"tdbt_val_naz"_s, u"SELECT DVAL_NAZ FROM DVAL WHERE DVAL_OZN = 'QQQ'"_s,
         u"UPDATE DVAL SET DVAL_JED = 100 WHERE DVAL_OZN = 'QQQ'"_s},
        {"postal_place", u"mp_e_ptt0.Form_Init"_s, u"mp_e_ptt0"_s, u"mp_e_ptt1"_s,
         [](QWidget *w) {
             typeInto(w, u"tdbt_ptt_broj"_s, u"99999"_s);
             typeInto(w, u"tdbt_ptt_naziv"_s, u"Kvazigrad"_s);
             typeInto(w, u"tdbt_ptt_naselje"_s, u"Kvazi"_s);
         },
         u"tdbt_ptt_naziv"_s, u"SELECT DPTT_NAZIV FROM DPTT WHERE DPTT_BROJ = '99999'"_s,
         u"UPDATE DPTT SET DPTT_ZUPANIJA = 'Kvazijska' WHERE DPTT_BROJ = '99999'"_s},
        {"text", u"mp_e_txt0.Form_Init"_s, u"mp_e_txt0"_s, u"mp_e_txt1"_s,
         [](QWidget *w) {
             typeInto(w, u"tdbt_dtxt_sif"_s, u"QT"_s);
             typeInto(w, u"tdbt_dtxt_naz"_s, u"Tekst"_s);
         },
         u"tdbt_dtxt_naz"_s, u"SELECT DTXT_NAZ FROM DTXT WHERE DTXT_SIF = 'QT'"_s,
         u"UPDATE DTXT SET DTXT_MTXT = 'Dugi' WHERE DTXT_SIF = 'QT'"_s},
        {"cash_desk", u"mp_e_fbl0.Form_Init"_s, u"mp_e_fbl0"_s, u"mp_e_fbl1"_s,
         [](QWidget *w) {
             typeInto(w, u"tdbt_dfbl_sif"_s, u"BL9"_s);
             typeInto(w, u"tdbt_dfbl_naz"_s, u"Druga blagajna"_s);
             typeInto(w, u"tdbt_dfbl_val"_s, u"EUR"_s);
             typeInto(w, u"tdbt_dfbl_kon"_s, u"1020"_s);
         },
         u"tdbt_dfbl_naz"_s, u"SELECT DFBL_NAZ FROM DFBL WHERE DFBL_SIF = 'BL9'"_s,
         u"UPDATE DFBL SET DFBL_VAL = 'USD' WHERE DFBL_SIF = 'BL9'"_s},
        {"receipt_kind", u"mp_e_vui0.Form_Init"_s, u"mp_e_vui0"_s, u"mp_e_vui1"_s,
         [](QWidget *w) {
             typeInto(w, u"tdbt_dvui_sif"_s, u"U09"_s);
             typeInto(w, u"tdbt_dvui_naz"_s, u"Uplata pologa"_s);
             typeInto(w, u"tdbt_dvui_kon"_s, u"1200"_s);
         },
         u"tdbt_dvui_naz"_s, u"SELECT DVUI_NAZ FROM DVUI WHERE DVUI_SIF = 'U09'"_s,
         u"UPDATE DVUI SET DVUI_KON = '1020' WHERE DVUI_SIF = 'U09'"_s},
        {"account", u"mp_e_fkon0.Form_Init"_s, u"mp_e_fkon0"_s, u"mp_e_fkon1"_s,
         [](QWidget *w) {
             typeInto(w, u"tdbt_fkon_sif"_s, u"7000"_s);
             typeInto(w, u"tdbt_fkon_naz"_s, u"Prihodi od prodaje"_s);
             test::chooseIn(w, u"cbox_fkon_tip"_s, 1);
             test::chooseIn(w, u"cbox_fkon_vrs"_s, 0);
             test::chooseIn(w, u"cbox_fkon_ana"_s, 0);
         },
         u"tdbt_fkon_naz"_s, u"SELECT FKON_NAZ FROM FKON WHERE FKON_SIF = '7000'"_s,
         u"UPDATE FKON SET FKON_NEU = 'Sales' WHERE FKON_SIF = '7000'"_s},
        {"partner", u"mp_e_part0.Form_Init"_s, u"mp_e_part0"_s, u"mp_e_part1"_s,
         [](QWidget *w) {
             typeInto(w, u"tdbt_part_naz"_s, u"Alfa d.o.o."_s);
             typeInto(w, u"tdbt_part_oib"_s, u"00000000001"_s);
         },
         u"tdbt_part_tel"_s, u"SELECT PART_TEL FROM PART WHERE PART_NAZ = 'Alfa d.o.o.'"_s,
         u"UPDATE PART SET PART_FAX = '01 222' WHERE PART_NAZ = 'Alfa d.o.o.'"_s},
    };
    return cases;
}

const QString RowChanged = core::RowChangedText;

class EditorSaves : public test::RegistryTest
{
protected:
    // Opens the editor with `key` on the register's grid, runs `act` in it and, when it is
    // still open, cancels it; false when the editor stayed open.
    bool inEditor(QWidget *form, const SaveCase &c, Qt::Key key,
                  const std::function<void(QWidget *)> &act)
    {
        bool closed = false;
        const ModalDriver editor(c.editor, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            act(w);
            closed = !w->isVisible();
            if (!closed)
                static_cast<QDialog *>(w)->reject();
        });
        QTest::keyClick(registerGrid(form), key);
        return closed;
    }

    // OK as a user clicks it.
    static void clickOk(QWidget *editor)
    {
        auto *ok = editor->findChild<QPushButton *>(u"cmdb_uredu"_s);
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    }
};

// Add, change and save, change and save again, delete: the register's own list throughout,
// and no save or delete is taken for another user's change. A change another workstation
// made meanwhile is still refused.
TEST_P(EditorSaves, add_edit_edit_delete_from_one_open_register_and_a_real_conflict_refused)
{
    for (const SaveCase &c : saveCases()) {
        SCOPED_TRACE(c.name);
        services().messages().shown.clear();
        const ModalDriver registerForm(c.registerForm, [&](QWidget *form) {
            QApplication::setActiveWindow(form);
            EXPECT_TRUE(inEditor(form, c, Qt::Key_F9, [&](QWidget *w) {
                c.fill(w);
                clickOk(w);
            })) << prompts().join(u'\n').toStdString();
            for (const QString &value : {u"prvi"_s, u"drugi"_s}) {
                EXPECT_TRUE(inEditor(form, c, Qt::Key_F4,
                                     [&](QWidget *w) {
                                         typeInto(w, c.input, value);
                                         clickOk(w);
                                     }))
                    << value.toStdString() << ": " << prompts().join(u'\n').toStdString();
                EXPECT_EQ(rows(c.stored), QStringList{value});
            }
            services().answer({core::ResultYes});
            QTest::keyClick(registerGrid(form), Qt::Key_F8);
            EXPECT_EQ(rows(c.stored), QStringList{});
            // The delete's question is all the user was asked on the way.
            EXPECT_EQ(prompts().size(), 1) << prompts().join(u'\n').toStdString();

            // Added again, then changed by another workstation: this one's change is refused.
            EXPECT_TRUE(inEditor(form, c, Qt::Key_F9, [&](QWidget *w) {
                c.fill(w);
                clickOk(w);
            }));
            run(c.otherChange);
            EXPECT_FALSE(inEditor(form, c, Qt::Key_F4, [&](QWidget *w) {
                typeInto(w, c.input, u"treći"_s);
                clickOk(w);
                EXPECT_EQ(prompts().value(prompts().size() - 1), RowChanged);
            }));
            EXPECT_NE(rows(c.stored), QStringList{u"treći"_s});
            QTest::keyClick(registerGrid(form), Qt::Key_Escape);
        });
        EXPECT_TRUE(core::EntryRegistry::instance().call({c.entry, {}}));
        EXPECT_TRUE(registerForm.done());
    }
}

ZORVU_ENGINE_TESTS(EditorSaves);

} // namespace
} // namespace zorvu
