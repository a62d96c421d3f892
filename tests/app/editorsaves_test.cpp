// Every editor with an add path that the entry registry reaches saves a row it added, and
// again, and the row is deleted, all from the one open register (or the one list a picker
// hands its editor): what the editor read agrees with what its save stored.

#include "registryfixture.h"

#include <joppd/engine/joppdcodelists.h>

#include <core/engine/recordset.h>

#include <QComboBox>

#include <functional>
#include <map>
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
    QStringList seed{};  // rows of master lists the new row needs, beyond the company's own
    // An editor the program opens on a list of its own (a picker's) rather than from a
    // register: its entries "<editor>.Stavka_Add" and "<editor>.Stavka_Edit" are called with
    // that list, opened on this statement, and `arguments` after it, and the row is deleted
    // from the list as the picker deletes it; `registerForm` is empty then.
    QString list{};
    QVariantList arguments{};
    // What the two edits and the refused third one put into `input`.
    QStringList values{u"prvi"_s, u"drugi"_s, u"treći"_s};
    // An editor that may read its row afresh as it opens rather than take the list's as the
    // list last read it (the order editor, by when its list reads its rows' values): a change
    // made after the list was read is then no conflict but shown, and the real one is made
    // while the editor is open.
    struct Afresh
    {
        QString input{};     // where it shows the other workstation's change
        QString shows{};     // what it shows there
        QString whileOpen{}; // another change, made while the editor is open
    } afresh{};
};

const std::vector<SaveCase> &saveCases()
{
    static const std::vector<SaveCase> cases = [] {
        std::vector<SaveCase> cases = {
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
            {"code_list_item",
             u"mp_e_dsif1.Stavka_Add"_s,
             QString(),
             u"mp_e_dsif1"_s,
             [](QWidget *w) {
                 typeInto(w, u"tdbt_dsif_sif"_s, u"SP"_s);
                 typeInto(w, u"tdbt_dsif_naz"_s, u"Službeni put"_s);
             },
             u"tdbt_dsif_naz"_s,
             u"SELECT DSIF_NAZ FROM DSIF WHERE DSIF_SIF = 'SP'"_s,
             u"UPDATE DSIF SET DSIF_BCK = 5 WHERE DSIF_SIF = 'SP'"_s,
             {},
             u"SELECT * FROM DSIF WHERE DSIF_VRS = 'PNAL'"_s,
             {u"PNAL"_s}},
            {"partner_note",
             u"mp_e_part93.Stavka_Add"_s,
             QString(),
             u"mp_e_part93"_s,
             [](QWidget *w) { typeInto(w, u"tdbt_dbil_mtxt"_s, u"Nazvati"_s); },
             u"tdbt_dbil_mtxt"_s,
             u"SELECT DBIL_MTXT FROM DBIL"_s,
             u"UPDATE DBIL SET DBIL_DAT = '2025-01-02'"_s,
             {},
             u"SELECT * FROM DBIL WHERE DBIL_PAR = 'P1'"_s,
             {u"P1"_s, u"Alfa d.o.o."_s}},
            {"import_definition",
             u"mp_e_dxls1.Form_Init"_s,
             u"mp_e_dxls1"_s,
             u"mp_e_dxls2"_s,
             [](QWidget *w) {
                 test::chooseIn(w, u"cbox_dxls_xlscolumn"_s, 7);
                 test::chooseIn(w, u"cbox_dxls_fieldname"_s, 1);
             },
             u"cbox_dxls_xlscolumn"_s,
             u"SELECT DXLS_XLSCOLUMN FROM DXLS"_s,
             u"UPDATE DXLS SET DXLS_FIELDADV = 'tuđi'"_s,
             {},
             QString(),
             {},
             {u"8"_s, u"9"_s, u"10"_s}},
            {"slip",
             u"fb_e_fbl0.Form_Init"_s,
             u"fb_e_fbl0"_s,
             u"fb_e_fbl1"_s,
             [](QWidget *w) {
                 typeInto(w, u"tdbd_pfbl_dat"_s, u"20.03.2025"_s);
                 typeInto(w, u"tdbt_pfbl_vui"_s, u"U02"_s);
                 typeInto(w, u"tdbn_pfbl_izn"_s, u"12,50"_s);
             },
             u"cbox_pfbl_za"_s,
             u"SELECT PFBL_ZA FROM PFBL2025"_s,
             u"UPDATE PFBL2025 SET PFBL_IZN = 13"_s,
             {u"INSERT INTO DVUI (DVUI_SIF, DVUI_NAZ, DVUI_KON) VALUES ('U02', 'Polog', '1020')"_s}},
            {"locco_drive", u"locc_e_lv0.Form_Init"_s, u"locc_e_lv0"_s, u"locc_e_lv1"_s,
             [](QWidget *w) {
                 typeInto(w, u"tdbn_locc_zap"_s, u"7"_s);
                 typeInto(w, u"tdbt_locc_vps"_s, u"ZG-1"_s);
                 typeInto(w, u"tdbd_locc_dat"_s, u"05.03.2025"_s);
                 typeInto(w, u"tdbt_locc_rel"_s, u"grad"_s);
             },
             u"tdbt_locc_rel"_s, u"SELECT LOCC_REL FROM LOCC2025"_s,
             u"UPDATE LOCC2025 SET LOCC_UKM = 5"_s},
            {"trip", u"pn_e_ppd0.Form_Init"_s, u"pn_e_ppd0"_s, u"pn_e_ppd1"_s,
             [](QWidget *w) {
                 typeInto(w, u"tdbn_pnep_zap"_s, u"7"_s);
                 typeInto(w, u"tdbd_pnep_dat"_s, u"10.03.2025"_s);
                 typeInto(w, u"tdbt_pnep_rel"_s, u"ZG-ST"_s);
                 typeInto(w, u"tdbt_pnep_vps"_s, u"ZG-1"_s);
                 typeInto(w, u"tdbd_pnep_dndod"_s, u"10.03.2025"_s);
                 typeInto(w, u"tdbd_pnep_dnddo"_s, u"11.03.2025"_s);
                 typeInto(w, u"tdbv_pnep_dnvod"_s, u"08:00"_s);
                 typeInto(w, u"tdbv_pnep_dnvdo"_s, u"18:00"_s);
             },
             u"tdbt_pnep_zad"_s, u"SELECT PNEP_ZAD FROM PNEP2025"_s,
             u"UPDATE PNEP2025 SET PNEP_OT1OT = 'parking'"_s},
            {"travel_order",
             u"pn_e_pn0.Form_Init"_s,
             u"pn_e_pn0"_s,
             u"pn_e_pn1"_s,
             [](QWidget *w) {
                 typeInto(w, u"tdbd_pnal_dat"_s, u"03.03.2025"_s);
                 typeInto(w, u"tdbt_pnal_mje"_s, u"Zagreb"_s);
                 typeInto(w, u"tdbn_pnal_zap"_s, u"7"_s);
                 typeInto(w, u"tdbt_pnal_vps"_s, u"ZG-1"_s);
                 typeInto(w, u"tdbt_pnal_rel"_s, u"ZG-ST"_s);
                 typeInto(w, u"tdbt_pnal_zem"_s, u"HR"_s);
                 typeInto(w, u"tdbd_pnal_dod"_s, u"10.03.2025"_s);
                 typeInto(w, u"tdbd_pnal_ddo"_s, u"11.03.2025"_s);
             },
             u"tdbt_pnal_zad"_s,
             u"SELECT PNAL_ZAD FROM PNAL2025"_s,
             u"UPDATE PNAL2025 SET PNAL_MJE = 'Split'"_s,
             {},
             QString(),
             {},
             {u"prvi"_s, u"drugi"_s, u"treći"_s},
             {u"tdbt_pnal_mje"_s, u"Split"_s, u"UPDATE PNAL2025 SET PNAL_MJE = 'Rijeka'"_s}},
        };
        // The code lists of the JOPPD form share one editor over their own tables, each with a
        // code its list does not bring.
        for (const joppd::CodeListMember &m : joppd::codeListMembers()) {
            const QString code = m.numericCode ? u"99"_s : QString(m.codeLength, u'9');
            const QString key = m.numericCode ? code : u"'"_s + code + u"'"_s;
            const QString lower = m.table.toLower();
            cases.push_back(
                {"joppd_code_list", m.listForm + u".Form_Init"_s, m.listForm, m.editorForm,
                 [lower, code](QWidget *w) {
                     typeInto(w, u"tdbt_"_s + lower + u"_sif"_s, code);
                     typeInto(w, u"tdbt_"_s + lower + u"_naz"_s, u"Kvazi"_s);
                 },
                 u"tdbt_"_s + lower + u"_naz"_s,
                 u"SELECT %1 FROM %2 WHERE %3 = %4"_s.arg(m.textField(), m.table, m.codeField(),
                                                          key),
                 u"UPDATE %1 SET %2 = 'Tuđi' WHERE %3 = %4"_s.arg(m.table, m.textField(),
                                                                  m.codeField(), key)});
        }
        return cases;
    }();
    return cases;
}

const QString RowChanged = core::RowChangedText;

class EditorSaves : public test::RegistryTest
{
protected:
    // Runs `act` in the editor `show` opens and, when it is still open, cancels it; false
    // when the editor stayed open.
    bool inEditor(const SaveCase &c, const std::function<void(QWidget *)> &act,
                  const std::function<void()> &show)
    {
        bool closed = false;
        const ModalDriver editor(c.editor, [&](QWidget *w) {
            QApplication::setActiveWindow(w);
            act(w);
            closed = !w->isVisible();
            if (!closed)
                static_cast<QDialog *>(w)->reject();
        });
        show();
        EXPECT_TRUE(editor.done());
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
        SCOPED_TRACE(std::string(c.name) + " " + c.editor.toStdString());
        for (const QString &sql : c.seed)
            run(sql);
        services().messages().shown.clear();
        // The editor opened to add (F9) or to change (F4) and `act` run in it; false when it
        // stayed open. `remove` deletes the current row as the list's own form does.
        std::function<bool(Qt::Key, const std::function<void(QWidget *)> &)> open;
        std::function<void()> remove;
        int deleteQuestions = 1;
        const auto cycle = [&] {
            EXPECT_TRUE(open(Qt::Key_F9, [&](QWidget *w) {
                c.fill(w);
                clickOk(w);
            })) << prompts().join(u'\n').toStdString();
            for (const QString &value : c.values.mid(0, 2)) {
                EXPECT_TRUE(open(Qt::Key_F4,
                                 [&](QWidget *w) {
                                     typeInto(w, c.input, value);
                                     clickOk(w);
                                 }))
                    << value.toStdString() << ": " << prompts().join(u'\n').toStdString();
                EXPECT_EQ(rows(c.stored), QStringList{value});
            }
            services().answer({core::ResultYes});
            remove();
            EXPECT_EQ(rows(c.stored), QStringList{});
            // The delete's question is all the user was asked on the way.
            EXPECT_EQ(prompts().size(), deleteQuestions) << prompts().join(u'\n').toStdString();

            // Added again, then changed by another workstation after this one's list read it:
            // this one's change is refused. An editor that read its row afresh shows that
            // change instead, and refuses one made while it is open.
            EXPECT_TRUE(open(Qt::Key_F9, [&](QWidget *w) {
                c.fill(w);
                clickOk(w);
            }));
            run(c.otherChange);
            EXPECT_FALSE(open(Qt::Key_F4, [&](QWidget *w) {
                if (!c.afresh.input.isEmpty()) {
                    auto *shown = w->findChild<QLineEdit *>(c.afresh.input);
                    ASSERT_NE(shown, nullptr);
                    if (shown->text() == c.afresh.shows)
                        run(c.afresh.whileOpen);
                }
                typeInto(w, c.input, c.values.at(2));
                clickOk(w);
                EXPECT_EQ(prompts().value(prompts().size() - 1), RowChanged);
            }));
            EXPECT_NE(rows(c.stored), QStringList{c.values.at(2)});
        };
        if (c.registerForm.isEmpty()) {
            core::Recordset list;
            ASSERT_TRUE(
                list.open(*core::app().CompanyDatabase, c.list, {}, core::LockType::Optimistic));
            open = [&](Qt::Key key, const std::function<void(QWidget *)> &act) {
                const QString entry =
                    c.editor + (key == Qt::Key_F9 ? u".Stavka_Add"_s : u".Stavka_Edit"_s);
                return inEditor(c, act, [&] {
                    EXPECT_TRUE(core::EntryRegistry::instance().call(
                        {entry, QVariantList{QVariant::fromValue(&list)} + c.arguments}));
                });
            };
            remove = [&] {
                EXPECT_TRUE(list.deleteRecord()) << list.lastError().description.toStdString();
            };
            deleteQuestions = 0;
            cycle();
            continue;
        }
        const ModalDriver registerForm(c.registerForm, [&](QWidget *form) {
            QApplication::setActiveWindow(form);
            open = [&](Qt::Key key, const std::function<void(QWidget *)> &act) {
                return inEditor(c, act, [&] { QTest::keyClick(registerGrid(form), key); });
            };
            remove = [&] { QTest::keyClick(registerGrid(form), Qt::Key_F8); };
            cycle();
            QTest::keyClick(registerGrid(form), Qt::Key_Escape);
        });
        EXPECT_TRUE(core::EntryRegistry::instance().call({c.entry, {}}));
        EXPECT_TRUE(registerForm.done());
    }
}

// Editors of the registry no case above stands for, each with its reason.
const std::map<QString, QString> &saveExceptions()
{
    static const std::map<QString, QString> exceptions{
        {u"joppd_e_obr1"_s, u"it only makes a new form; the form's header and pages are changed "
                            u"in editors of their own, whose saves over another change the "
                            u"JOPPD tests refuse"_s},
        {u"rk_e_mtxt"_s, u"no add path: it changes a caller's text and writes no row"_s},
    };
    return exceptions;
}

// A register or editor entry added later is reached by the registry's own list, so it cannot
// be forgotten here: it needs a case or a reason.
TEST_P(EditorSaves, every_editor_the_registry_reaches_has_a_case_or_a_declared_reason)
{
    expectEveryEditorCovered(saveCases(), saveExceptions());
}

ZORVU_ENGINE_TESTS(EditorSaves);

} // namespace
} // namespace zorvu
